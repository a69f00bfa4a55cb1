// CFile over a Win32 file handle, CStdioFile's line reading and writing, CFileFind.
#include "afx.h"

#include "StringFormat.h"

// Wraps Win32 file handles in objects that report most failures by throwing, adds buffered line
// reading in three text formats, and enumerates folders. Open stores the handle, marks it as owned
// and records the full path, which later errors name. The line reader fetches blocks ahead, so the
// system file pointer may stand past the position the caller sees; writes, seeks and length
// changes first move it back through DropReadAhead. A folder search starts with FindFile and steps
// with FindNextFile, which keeps one entry in advance.
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CFileFind, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace
{

CString FullPath(LPCTSTR lpszFileName)
{
    TCHAR buffer[MAX_PATH * 2];
    DWORD n = ::GetFullPathNameW(lpszFileName, _countof(buffer), buffer, NULL);
    // Zero means failure, and a result as large as the buffer is the size that would have been
    // needed. Both fall back to the name as given, so callers still get a usable string.
    if (n == 0 || n >= _countof(buffer)) return CString(lpszFileName);
    return CString(buffer);
}

// The part after the last path separator.
CString NamePart(const CString& path)
{
    // A missing separator gives -1, so a bare name ends up as Mid(0), the whole string. In
    // "C:\dir/a.txt" the finds are 2, 6 and 1, and the cut at 6 leaves "a.txt". The colon covers
    // drive-relative names such as "C:a.txt".
    int slash = path.ReverseFind(_T('\\'));
    int forward = path.ReverseFind(_T('/'));
    int colon = path.ReverseFind(_T(':'));
    int cut = slash > forward ? slash : forward;
    if (colon > cut) cut = colon;
    return path.Mid(cut + 1);
}

CString WithoutExtension(const CString& name)
{
    int dot = name.ReverseFind(_T('.'));
    // Only the last extension goes: "a.tar.gz" becomes "a.tar". A dot at index 0 is part of the
    // name, so ".profile" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

CTime TimeOrZero(const FILETIME& ft)
{
    // An all-zero FILETIME marks a time the file system does not supply. It and values CTime
    // cannot hold become a default CTime.
    if ((ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) || !CTime::IsValidFILETIME(ft)) return CTime();
    return CTime(ft);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CFile
// ---------------------------------------------------------------------------------------------
CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// Attaches to a handle without owning it: the destructor leaves it open, though an explicit Close
// or Abort still closes it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    // A constructor has no return value, so the error details collected by Open are rethrown as an
    // exception.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // Abort is used because, unlike Close, it does not throw, and a destructor must not. A caller
    // who needs to know about a failed close has to call Close first.
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pException)
{
    // Opening over an open file closes the old handle first and ignores any error from that.
    if (m_hFile != hFileNull) Abort();
    if (lpszFileName == NULL) AfxThrowInvalidArgException();
    nOpenFlags &= ~static_cast<UINT>(typeText | typeBinary | typeUnicode);

    DWORD access;
    // The access mode is a two-bit number and not a set of flags; modeRead is zero and could not
    // be tested with a single AND. The value 3 is no mode and throws.
    switch (nOpenFlags & 3)
    {
        case modeRead: access = GENERIC_READ; break;
        case modeWrite: access = GENERIC_WRITE; break;
        case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
        default: AfxThrowInvalidArgException();
    }
    DWORD share;
    // The flags name what others are denied, while Win32 wants what they are allowed, so the two
    // are crossed: denying write gives FILE_SHARE_READ. Compatibility mode is treated as
    // exclusive.
    switch (nOpenFlags & 0x70)
    {
        case shareCompat:
        case shareExclusive: share = 0; break;
        case shareDenyWrite: share = FILE_SHARE_READ; break;
        case shareDenyRead: share = FILE_SHARE_WRITE; break;
        case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
        default: AfxThrowInvalidArgException();
    }
    // The handle is inheritable by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, (nOpenFlags & modeNoInherit) == 0};
    DWORD creation = OPEN_EXISTING;
    // modeCreate alone empties an existing file; with modeNoTruncate an existing file keeps its
    // content and a missing one is created. Without modeCreate a missing file is an error.
    if (nOpenFlags & modeCreate) creation = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    // Win32 then requires sector-aligned offsets, sizes and buffer addresses, and Read and Write
    // here pass the caller's values through unchanged.
    if (nOpenFlags & osNoBuffer) flags |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & osWriteThrough) flags |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess) flags |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan) flags |= FILE_FLAG_SEQUENTIAL_SCAN;

    HANDLE hFile = ::CreateFileW(lpszFileName, access, share, &sa, creation, flags, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        // The error is read at once, because the string assignment below may change the thread's
        // last error. It is put back before returning, so GetLastError works for callers who pass
        // no exception object.
        LONG error = static_cast<LONG>(::GetLastError());
        if (pException != NULL)
        {
            pException->m_lOsError = error;
            pException->m_cause = CFileException::OsErrorToException(error);
            pException->m_strFileName = lpszFileName;
        }
        ::SetLastError(static_cast<DWORD>(error));
        return FALSE;
    }
    m_hFile = hFile;
    m_bCloseOnDelete = TRUE;
    // The full path is kept so that a later change of the current folder does not alter which file
    // GetStatus looks up by name.
    m_strFileName = FullPath(lpszFileName);
    return TRUE;
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero = {}, position;
    // Moving by zero from the current position reports the pointer without changing it.
    if (!::SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // The accepted values go to SetFilePointerEx unconverted, so begin, current and end must equal
    // FILE_BEGIN, FILE_CURRENT and FILE_END.
    if (nFrom != begin && nFrom != current && nFrom != end) AfxThrowInvalidArgException();
    LARGE_INTEGER distance, position;
    distance.QuadPart = lOff;
    if (!::SetFilePointerEx(m_hFile, distance, &position, nFrom))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // SetEndOfFile cuts or extends the file at the current pointer, so the seek must come first.
    // The position is left at the new end.
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!::SetEndOfFile(m_hFile)) CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    // The count is tested before the pointer, so a null buffer is accepted when nothing is to be
    // read. At the end of the file the result is short or zero, without an exception.
    if (nCount == 0) return 0;
    if (lpBuf == NULL) AfxThrowInvalidArgException();
    DWORD read = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &read, NULL))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0) return;
    if (lpBuf == NULL) AfxThrowInvalidArgException();
    DWORD written = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &written, NULL))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    // Windows can report success yet write fewer bytes. That is raised as diskFull, with -1
    // because there is no system error code to pass on.
    if (written != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    // Win32 takes each 64-bit value as a low and a high half: position 0x100000010 is passed as
    // 0x10 and 1.
    if (!::LockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                    static_cast<DWORD>(dwCount >> 32)))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    // The range must match one that was locked; Windows does not release just a part of a locked
    // region.
    if (!::UnlockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                      static_cast<DWORD>(dwCount >> 32)))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull) return;
    if (!::FlushFileBuffers(m_hFile)) CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::Close()
{
    // The error is saved and the object reset before anything is thrown, so it counts as closed
    // even when CloseHandle fails. The name is copied first because the exception still needs it.
    BOOL bError = FALSE;
    LONG error = 0;
    if (m_hFile != hFileNull)
    {
        bError = !::CloseHandle(m_hFile);
        if (bError) error = static_cast<LONG>(::GetLastError());
    }
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (bError) CFileException::ThrowOsError(error, name);
}

// Closes like Close but swallows the error, which suits the destructor and a reopening Open.
void CFile::Abort()
{
    if (m_hFile != hFileNull) ::CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

// Both handles refer to one open file object and share its file pointer, so reading through one
// moves the other. The caller must delete the returned object.
CFile* CFile::Duplicate() const
{
    if (m_hFile == hFileNull) AfxThrowInvalidArgException();
    HANDLE hDuplicate;
    if (!::DuplicateHandle(::GetCurrentProcess(), m_hFile, ::GetCurrentProcess(), &hDuplicate, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    CFile* pFile = new CFile(hDuplicate);
    pFile->m_bCloseOnDelete = m_bCloseOnDelete;
    pFile->m_strFileName = m_strFileName;
    return pFile;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    lstrcpynW(rStatus.m_szFullName, m_strFileName, _countof(rStatus.m_szFullName));
    // An object without an open file still succeeds, with only the recorded name filled in.
    if (m_hFile == hFileNull) return TRUE;
    FILETIME created, accessed, modified;
    LARGE_INTEGER size;
    if (!::GetFileTime(m_hFile, &created, &accessed, &modified) || !::GetFileSizeEx(m_hFile, &size)) return FALSE;
    rStatus.m_size = static_cast<ULONGLONG>(size.QuadPart);
    // Attributes are looked up by name, so a handle attached without a path reports 0. The failure
    // value is tested first, since cutting it to a byte would give 0xFF, every attribute set.
    DWORD attributes = m_strFileName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(m_strFileName);
    rStatus.m_attribute = attributes == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<BYTE>(attributes);
    rStatus.m_ctime = TimeOrZero(created);
    rStatus.m_atime = TimeOrZero(accessed);
    rStatus.m_mtime = TimeOrZero(modified);
    return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    if (lpszFileName == NULL) AfxThrowInvalidArgException();
    rStatus = CFileStatus();
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The query goes by name and opens no handle here, so it also works for folders.
    if (!::GetFileAttributesExW(lpszFileName, GetFileExInfoStandard, &data)) return FALSE;
    lstrcpynW(rStatus.m_szFullName, FullPath(lpszFileName), _countof(rStatus.m_szFullName));
    // FILE_ATTRIBUTE_NORMAL only says that no other attribute is set; clearing it makes a plain
    // file report 0. Attributes above the low byte are lost in the cast.
    rStatus.m_attribute = static_cast<BYTE>(data.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
    rStatus.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    rStatus.m_ctime = TimeOrZero(data.ftCreationTime);
    rStatus.m_atime = TimeOrZero(data.ftLastAccessTime);
    rStatus.m_mtime = TimeOrZero(data.ftLastWriteTime);
    return TRUE;
}

CString CFile::GetFileName() const { return NamePart(m_strFileName); }

CString CFile::GetFileTitle() const { return WithoutExtension(GetFileName()); }

CString CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(LPCTSTR lpszNewName)
{
    if (lpszNewName == NULL) AfxThrowInvalidArgException();
    // Only the recorded name changes; the open handle and the file on disk are untouched. Later
    // errors and GetStatus use the new name.
    m_strFileName = lpszNewName;
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (!::MoveFileW(lpszOldName, lpszNewName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName)
{
    if (!::DeleteFileW(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszFileName);
}

// ---------------------------------------------------------------------------------------------
// CStdioFile
// ---------------------------------------------------------------------------------------------
CStdioFile::CStdioFile() : m_format(LineFormat::Ansi), m_readPos(0), m_readEnd(0), m_pushedBack(-2) {}

// Starts from the empty CFile constructor, so that the Open below chooses the format before the
// file is opened. In m_pushedBack, -2 means no unit is held, because -1 is what NextUnit returns
// at the end.
CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags)
    : m_format(LineFormat::Ansi), m_readPos(0), m_readEnd(0), m_pushedBack(-2)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() {}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_readPos = m_readEnd = 0;
    m_pushedBack = -2;
    // typeBinary is tested first and wins over typeUnicode when both are given.
    if (nOpenFlags & typeBinary)
        m_format = LineFormat::Utf16Raw;
    else if (nOpenFlags & typeUnicode)
        m_format = LineFormat::Utf16Text;
    else
        m_format = LineFormat::Ansi;
    return CFile::Open(lpszFileName, nOpenFlags, pError);
}

void CStdioFile::DropReadAhead()
{
    // Counts bytes fetched but not yet delivered and steps the file pointer back over them: with
    // 100 fetched and 30 used it seeks by -70. A pushed-back unit has left the buffer but not
    // reached the caller, so its one or two bytes count too.
    LONGLONG unread = static_cast<LONGLONG>(m_readEnd - m_readPos);
    if (m_pushedBack != -2) unread += m_format == LineFormat::Ansi ? 1 : 2;
    m_readPos = m_readEnd = 0;
    m_pushedBack = -2;
    if (unread > 0) CFile::Seek(-unread, current);
}

ULONGLONG CStdioFile::GetPosition() const
{
    // The same sum as in DropReadAhead, but nothing moves and the buffer stays usable.
    ULONGLONG unread = m_readEnd - m_readPos;
    if (m_pushedBack != -2) unread += m_format == LineFormat::Ansi ? 1 : 2;
    return CFile::GetPosition() - unread;
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // This must come first, since an offset relative to current counts from the caller's position
    // and not from the read-ahead's end.
    DropReadAhead();
    return CFile::Seek(lOff, nFrom);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0) return 0;
    if (lpBuf == NULL) AfxThrowInvalidArgException();
    // A pushed-back unit is no longer in the buffer, so it is returned to the file by seeking back
    // and read again from there.
    if (m_pushedBack != -2) DropReadAhead();
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT fromBuffer = m_readEnd - m_readPos;
    if (fromBuffer > nCount) fromBuffer = nCount;
    memcpy(out, m_readAhead + m_readPos, fromBuffer);
    m_readPos += fromBuffer;
    if (fromBuffer == nCount) return nCount;
    // The buffer is empty by now and the rest goes straight into the caller's memory. With 10
    // bytes buffered and 25 wanted, 10 are copied and 15 read.
    return fromBuffer + CFile::Read(out + fromBuffer, nCount - fromBuffer);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    DropReadAhead();
    CFile::Write(lpBuf, nCount);
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    // Without this, bytes buffered from beyond a shortened end could still be read.
    DropReadAhead();
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Close()
{
    m_readPos = m_readEnd = 0;
    m_pushedBack = -2;
    CFile::Close();
}

void CStdioFile::Abort()
{
    m_readPos = m_readEnd = 0;
    m_pushedBack = -2;
    CFile::Abort();
}

int CStdioFile::NextUnit()
{
    // Yields one byte in ANSI format or one little-endian 16-bit unit otherwise, and -1 at the
    // end. A pushed-back unit comes out first.
    if (m_pushedBack != -2)
    {
        int unit = m_pushedBack;
        m_pushedBack = -2;
        return unit;
    }
    UINT size = m_format == LineFormat::Ansi ? 1 : 2;
    BYTE bytes[2];
    for (UINT i = 0; i < size; ++i)
    {
        // The buffer is checked for each byte, so a unit split between two blocks is still put
        // together.
        if (m_readPos == m_readEnd)
        {
            m_readPos = 0;
            m_readEnd = CFile::Read(m_readAhead, sizeof m_readAhead);
            if (m_readEnd == 0) return -1; // an odd trailing byte of a UTF-16 file is dropped
        }
        bytes[i] = m_readAhead[m_readPos++];
    }
    // The low byte comes first: bytes 0x41, 0x00 give 0x0041.
    return size == 1 ? bytes[0] : bytes[0] | (bytes[1] << 8);
}

BOOL CStdioFile::ReadLine(CString& rLine, UINT nMax)
{
    // Looks for a byte order mark at the very start of the file and drops it; any other first unit
    // is put back as text. A unit already held there has been through this test.
    if (m_format == LineFormat::Utf16Text && m_pushedBack == -2 && GetPosition() == 0)
    {
        int first = NextUnit();
        if (first != 0xFEFF && first != -1) m_pushedBack = first;
    }
    const bool translate = m_format != LineFormat::Utf16Raw;
    std::string ansi;
    std::wstring wide;
    UINT count = 0;
    // nMax includes room for the terminator, so 5 allows at most 4 units, and a "\r\n" pair counts
    // as one.
    while (count + 1 < nMax)
    {
        int unit = NextUnit();
        if (unit < 0) break;
        // A "\r\n" pair becomes "\n". A lone '\r' is kept, and the unit read after it is pushed
        // back; the slot is free because NextUnit has just emptied it.
        if (translate && unit == '\r')
        {
            int next = NextUnit();
            if (next == '\n')
                unit = '\n';
            else if (next >= 0)
                m_pushedBack = next;
        }
        if (m_format == LineFormat::Ansi)
            ansi.push_back(static_cast<char>(unit));
        else
            wide.push_back(static_cast<wchar_t>(unit));
        ++count;
        if (unit == '\n') break;
    }
    // The bytes are converted together at the end, because one character may take several bytes in
    // a multibyte code page.
    if (m_format == LineFormat::Ansi) wide = AfxStringDetail::AnsiToWide(ansi.c_str(), static_cast<int>(ansi.size()));
    rLine.SetString(wide.c_str(), static_cast<int>(wide.size()));
    return count != 0;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    // With nMax of 1 there is room only for the terminator, so nothing is read and the result is
    // NULL. Otherwise the line keeps its '\n'.
    if (lpsz == NULL || nMax == 0) AfxThrowInvalidArgException();
    CString line;
    if (!ReadLine(line, nMax))
    {
        *lpsz = 0;
        return NULL;
    }
    // An ANSI line may widen to fewer characters, never more.
    lstrcpynW(lpsz, line, static_cast<int>(nMax));
    return lpsz;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    if (!ReadLine(rString, UINT_MAX))
    {
        rString.Empty();
        return FALSE;
    }
    int length = rString.GetLength();
    // Only the '\n' goes, so an empty line returns TRUE with an empty string and differs from the
    // end of the file. In raw format a '\r' before it stays.
    if (length > 0 && rString[length - 1] == _T('\n')) rString.Truncate(length - 1);
    return TRUE;
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (lpsz == NULL) AfxThrowInvalidArgException();
    DropReadAhead();
    if (m_format == LineFormat::Utf16Raw)
    {
        CFile::Write(lpsz, static_cast<UINT>(wcslen(lpsz) * sizeof(wchar_t)));
        return;
    }
    // Text mode: every '\n' is written as "\r\n", as the C runtime does.
    std::wstring text;
    for (LPCTSTR p = lpsz; *p; ++p)
    {
        if (*p == L'\n') text.push_back(L'\r');
        text.push_back(*p);
    }
    if (m_format == LineFormat::Utf16Text)
    {
        // The byte order mark is written just once, into an empty file; appending or overwriting
        // adds none. ReadLine skips it again.
        if (CFile::GetPosition() == 0 && CFile::GetLength() == 0)
        {
            static const BYTE bom[2] = {0xFF, 0xFE};
            CFile::Write(bom, 2);
        }
        CFile::Write(text.c_str(), static_cast<UINT>(text.size() * sizeof(wchar_t)));
    }
    else
    {
        std::string ansi = AfxStringDetail::WideToAnsi(text.c_str(), static_cast<int>(text.size()));
        CFile::Write(ansi.c_str(), static_cast<UINT>(ansi.size()));
    }
}

// ---------------------------------------------------------------------------------------------
// CFileFind
// ---------------------------------------------------------------------------------------------
CFileFind::CFileFind() : m_pFoundInfo(NULL), m_pNextInfo(NULL), m_hContext(NULL), m_chDirSeparator(_T('\\')) {}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close()
{
    delete m_pFoundInfo;
    m_pFoundInfo = NULL;
    delete m_pNextInfo;
    m_pNextInfo = NULL;
    if (m_hContext != NULL)
    {
        // A failed FindFirstFileW leaves INVALID_HANDLE_VALUE here, which must not go to
        // FindClose.
        if (m_hContext != INVALID_HANDLE_VALUE) ::FindClose(m_hContext);
        m_hContext = NULL;
    }
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD)
{
    Close();
    if (pstrName == NULL) pstrName = _T("*.*");
    // The first entry is stored as the next one, so the getters return nothing until FindNextFile
    // has been called once.
    m_pNextInfo = new WIN32_FIND_DATAW;
    m_hContext = ::FindFirstFileW(pstrName, m_pNextInfo);
    if (m_hContext == INVALID_HANDLE_VALUE)
    {
        // Saved because the cleanup in Close may change the last error.
        DWORD error = ::GetLastError();
        Close();
        ::SetLastError(error);
        return FALSE;
    }
    // The root is the folder part of the full pattern, without a trailing separator.
    CString full = FullPath(pstrName);
    int slash = full.ReverseFind(_T('\\'));
    int forward = full.ReverseFind(_T('/'));
    int cut = slash > forward ? slash : forward;
    // "C:\dir\*.txt" gives "C:\dir" and "C:\*.*" gives "C:"; GetFilePath adds the separator again.
    m_strRoot = cut >= 0 ? full.Left(cut) : full;
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_hContext == NULL) return FALSE;
    if (m_pFoundInfo == NULL) m_pFoundInfo = new WIN32_FIND_DATAW;
    // The entry fetched earlier becomes the current one, and its old buffer takes the next. With
    // files a and b the first call shows a and returns TRUE, the second shows b and returns FALSE.
    // A loop must therefore still handle the entry after FALSE, and then stop calling.
    WIN32_FIND_DATAW* pTemp = m_pFoundInfo;
    m_pFoundInfo = m_pNextInfo;
    m_pNextInfo = pTemp;
    return ::FindNextFileW(m_hContext, m_pNextInfo);
}

// NULL before the first FindNextFile and after Close; the getters turn that into an empty, zero or
// FALSE result.
const WIN32_FIND_DATAW* CFileFind::Found() const { return m_hContext != NULL ? m_pFoundInfo : NULL; }

ULONGLONG CFileFind::GetLength() const
{
    const WIN32_FIND_DATAW* p = Found();
    return p == NULL ? 0 : (static_cast<ULONGLONG>(p->nFileSizeHigh) << 32) | p->nFileSizeLow;
}

CString CFileFind::GetFileName() const
{
    const WIN32_FIND_DATAW* p = Found();
    return p == NULL ? CString() : CString(p->cFileName);
}

CString CFileFind::GetFilePath() const
{
    if (Found() == NULL) return CString();
    CString result = m_strRoot;
    if (result.IsEmpty() || (result[result.GetLength() - 1] != _T('\\') && result[result.GetLength() - 1] != _T('/')))
        result += m_chDirSeparator;
    result += GetFileName();
    return result;
}

CString CFileFind::GetFileTitle() const { return WithoutExtension(GetFileName()); }

CString CFileFind::GetFileURL() const
{
    if (Found() == NULL) return CString();
    return _T("file://") + GetFilePath();
}

CString CFileFind::GetRoot() const { return m_hContext != NULL ? m_strRoot : CString(); }

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    const WIN32_FIND_DATAW* p = Found();
    if (p == NULL || pTimeStamp == NULL) return FALSE;
    *pTimeStamp = p->ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    const WIN32_FIND_DATAW* p = Found();
    if (p == NULL || pTimeStamp == NULL) return FALSE;
    *pTimeStamp = p->ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const
{
    const WIN32_FIND_DATAW* p = Found();
    if (p == NULL || pTimeStamp == NULL) return FALSE;
    *pTimeStamp = p->ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    FILETIME ft;
    // On failure refTime keeps its old value; a time outside CTime's range also counts as failure.
    if (!GetLastWriteTime(&ft) || !CTime::IsValidFILETIME(ft)) return FALSE;
    refTime = CTime(ft);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    FILETIME ft;
    if (!GetLastAccessTime(&ft) || !CTime::IsValidFILETIME(ft)) return FALSE;
    refTime = CTime(ft);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    FILETIME ft;
    if (!GetCreationTime(&ft) || !CTime::IsValidFILETIME(ft)) return FALSE;
    refTime = CTime(ft);
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    const WIN32_FIND_DATAW* p = Found();
    // One matching bit is enough; the mask need not match in full.
    return p != NULL && (p->dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const
{
    const WIN32_FIND_DATAW* p = Found();
    if (p == NULL || !IsDirectory()) return FALSE;
    const wchar_t* name = p->cFileName;
    // Matches exactly "." and "..", so folders such as ".git" or "..." are not taken for them.
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}
