// ShellFileOperation: the double-NUL path buffers, the refusals, and the names of copies that
// would otherwise replace a file.
#include "portable/ShellFileOperation.h"

#include <vector>

namespace
{
// NULL stands for SHFileOperationW. The value is shared by all objects in the process and read at
// the moment Run makes its call.
ShellFileOperation::ShellCall g_shellCall = NULL;

// Each path, its NUL, and one more NUL after the last.
std::vector<wchar_t> DoubleNulBuffer(const CStringList& paths)
{
    // The paths "C:\a" and "C:\b" become C:\a NUL C:\b NUL NUL, the list form SHFileOperationW
    // expects. An empty path in the list would put two NULs together and so end the list early.
    std::vector<wchar_t> buffer;
    for (POSITION pos = paths.GetHeadPosition(); pos != NULL;)
    {
        const CString& path = paths.GetNext(pos);
        buffer.insert(buffer.end(), (LPCTSTR)path, (LPCTSTR)path + path.GetLength());
        buffer.push_back(L'\0');
    }
    buffer.push_back(L'\0');
    return buffer;
}

bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// "D:\v\a.mp4" gives "a.mp4"; a name without a backslash is returned whole, and a path that ends
// in one gives an empty name.
CString FileNamePart(const CString& path)
{
    const int slash = path.ReverseFind(L'\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString Upper(CString text)
{
    text.MakeUpper();
    return text;
}

CString JoinPath(const CString& folder, const CString& name)
{
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == L'\\') return folder + name;
    return folder + L"\\" + name;
}
} // namespace

ShellFileOperation::ShellCall ShellFileOperation::SetShellCall(ShellCall call)
{
    // The default is returned as the real function and not as NULL, so the caller can call the
    // result directly or pass it back later to restore it.
    ShellCall previous = g_shellCall == NULL ? &::SHFileOperationW : g_shellCall;
    g_shellCall = call;
    return previous;
}

ShellFileOperation::ShellFileOperation()
    : m_bOperationSet(FALSE), m_bStarted(FALSE), m_sources(10), m_destinations(10), m_op()
{
}

ShellFileOperation::~ShellFileOperation() {}

// The string is copied into the list. Order counts: with several destinations, source and
// destination pair up by position. Run does not clear the lists, so a second Run works on the same
// paths again.
BOOL ShellFileOperation::AddSource(LPCTSTR lpszPath)
{
    m_sources.AddTail(lpszPath);
    return TRUE;
}

BOOL ShellFileOperation::AddDestination(LPCTSTR lpszPath)
{
    m_destinations.AddTail(lpszPath);
    return TRUE;
}

// Nothing is checked here; Run refuses an unknown wFunc. The owner's window handle is taken now,
// so the window must already exist to become the owner.
void ShellFileOperation::SetOperation(UINT wFunc, CWnd* pOwner, FILEOP_FLAGS fFlags)
{
    m_op.wFunc = wFunc;
    m_op.hwnd = pOwner == NULL ? NULL : pOwner->GetSafeHwnd();
    m_op.fFlags = fFlags;
    m_bOperationSet = TRUE;
}

CString ShellFileOperation::FreeCollisionName(const CString& strTarget, const CString& strTaken)
{
    CString taken = strTaken;
    taken.MakeUpper();
    const int slash = strTarget.ReverseFind(L'\\');
    const int dot = strTarget.ReverseFind(L'.');
    // The dot must lie in the file name and not be its first character. In "F:\VIDEO\a.mp4" the
    // slash is at 8 and the dot at 10, so ".mp4" is the extension. "F:\VIDEO\.thm" (dot at 9) and
    // "F:\my.dir\clip" count as having none.
    const bool hasExtension = dot > slash + 1;
    const CString stem = hasExtension ? strTarget.Left(dot) : strTarget;
    const CString extension = hasExtension ? strTarget.Mid(dot) : CString();
    CString candidate = stem + L" - Copy" + extension;
    // Both sides are in upper case, since Windows file names ignore case, and the bars make only
    // whole paths match. "|" cannot occur in a file name, so it is free to act as separator.
    for (int n = 2; Exists(candidate) || taken.Find(L"|" + Upper(candidate) + L"|") >= 0; ++n)
        candidate.Format(L"%s - Copy (%d)%s", (LPCTSTR)stem, n, (LPCTSTR)extension);
    return candidate;
}

// On a refused request only *pbStarted is written, as FALSE; *pnShellResult and *pbAborted keep
// whatever the caller had in them.
BOOL ShellFileOperation::Run(BOOL* pbStarted, int* pnShellResult, BOOL* pbAborted)
{
    m_bStarted = FALSE;
    if (pbStarted != NULL) *pbStarted = FALSE;

    if (!m_bOperationSet) return FALSE;
    if (m_op.wFunc != FO_MOVE && m_op.wFunc != FO_COPY && m_op.wFunc != FO_DELETE && m_op.wFunc != FO_RENAME)
        return FALSE;
    const INT_PTR sources = m_sources.GetCount();
    if (sources == 0) return FALSE;
    const bool withTargets = m_op.wFunc != FO_DELETE;
    const INT_PTR destinations = m_destinations.GetCount();
    // Three sources take one destination or three; two would leave the pairing undefined. A delete
    // ignores its destinations.
    if (withTargets && destinations != 1 && destinations != sources) return FALSE;

    // One target per source for this run only: the stored flags stay as the caller set them.
    CStringList targets(10);
    FILEOP_FLAGS runFlags = m_op.fFlags;
    if (withTargets)
    {
        targets.AddTail(&m_destinations);
        if (destinations > 1) runFlags |= FOF_MULTIDESTFILES;
    }

    // Wine copies over an existing file despite FOF_RENAMEONCOLLISION, so each colliding copy is
    // given its free name here and the run passes one target per source.
    if ((m_op.fFlags & FOF_RENAMEONCOLLISION) != 0 && (m_op.wFunc == FO_COPY || m_op.wFunc == FO_MOVE))
    {
        // The new names are gathered in a separate list because `destination` below refers into
        // `targets`, which must not change during the loop.
        CStringList named(10);
        CString taken = L"|"; // the targets of this run so far, each closed by "|"
        bool renamed = false;
        POSITION target = targets.GetHeadPosition();
        for (POSITION pos = m_sources.GetHeadPosition(); pos != NULL;)
        {
            const CString& source = m_sources.GetNext(pos);
            const CString& destination = destinations > 1 ? targets.GetNext(target) : targets.GetHead();
            CString path = IsFolder(destination) ? JoinPath(destination, FileNamePart(source)) : destination;
            // The second test catches clashes within the run, which are not on disk yet:
            // "D:\a\x.mp4" and "D:\b\x.mp4" copied to "F:\VIDEO" become "x.mp4" and "x -
            // Copy.mp4".
            if (Exists(path) || taken.Find(L"|" + Upper(path) + L"|") >= 0)
            {
                path = FreeCollisionName(path, taken);
                renamed = true;
            }
            named.AddTail(path);
            taken += Upper(path) + L"|";
        }
        // With no collision the caller's destinations go to the shell unchanged. After one, every
        // source needs its own full target, including those that kept their name.
        if (renamed)
        {
            targets.RemoveAll();
            targets.AddTail(&named);
            runFlags |= FOF_MULTIDESTFILES;
        }
    }

    std::vector<wchar_t> from = DoubleNulBuffer(m_sources);
    std::vector<wchar_t> to;
    if (withTargets) to = DoubleNulBuffer(targets);

    // The run works on a copy, so m_op never keeps pointers into the local buffers, which must
    // live until the call returns.
    SHFILEOPSTRUCTW op = m_op;
    op.pFrom = from.data();
    op.pTo = withTargets ? to.data() : NULL;
    op.lpszProgressTitle = m_strTitle;
    op.fFlags = runFlags;
    op.fAnyOperationsAborted = FALSE;

    m_bStarted = TRUE;
    if (pbStarted != NULL) *pbStarted = TRUE;
    ShellCall call = g_shellCall == NULL ? &::SHFileOperationW : g_shellCall;
    const int result = call(&op);
    m_op.fAnyOperationsAborted = op.fAnyOperationsAborted;
    m_op.hNameMappings = op.hNameMappings;
    if (pnShellResult != NULL) *pnShellResult = result;
    if (pbAborted != NULL) *pbAborted = op.fAnyOperationsAborted;
    // TRUE says only that the call returned 0; whether operations were aborted is told by
    // *pbAborted.
    return result == 0;
}
