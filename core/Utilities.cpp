/*
 * Answers small questions about folders, paths, times and error codes, and carries out waits and
 * folder work. The little state kept between calls is a test override of the program folder and
 * one static buffer for each time text, so such a text must be used or copied before the same
 * function runs again. Folder creation goes from CreateFolderPath into a recursion that makes
 * parents first and notes the first folder that failed; the clean-up recurses the other way, down
 * into sub-folders.
 */
#include "core/Utilities.h"
#include <shlobj.h>
#include <new>
#include "core/Log.h"

// While its first character is 0, GetAppFolder asks the system for the executable's path instead.
static TCHAR s_szAppFolderOverride[MAX_PATH];

void SetAppFolderForTesting(LPCTSTR lpszFolder)
{
    lstrcpyn(s_szAppFolderOverride, lpszFolder ? lpszFolder : _T(""), MAX_PATH);
}

void GetAppFolder(LPTSTR szFolder)
{
    if (s_szAppFolderOverride[0] != 0)
    {
        lstrcpyn(szFolder, s_szAppFolderOverride, MAX_PATH);
        return;
    }
    TCHAR path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameW(NULL, path, MAX_PATH);
    // A path that does not fit is cut, and some Windows versions then write no final zero; the
    // search for the last backslash needs one.
    if (length >= MAX_PATH) path[MAX_PATH - 1] = 0;
    LPTSTR lastSlash = _tcsrchr(path, _T('\\'));
    if (lastSlash)
        lastSlash[1] = 0;
    else
        path[0] = 0;
    lstrcpyn(szFolder, path, MAX_PATH);
}

CString GetAppFolder()
{
    TCHAR folder[MAX_PATH];
    GetAppFolder(folder);
    return CString(folder);
}

// Handlers run inside this call, so the caller must expect the state of its windows to have
// changed when it returns.
int PumpMessages()
{
    MSG message;
    while (::PeekMessageW(&message, NULL, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
        {
            // Leave the quit request for the loop that owns it.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            // PostQuitMessage makes a later PeekMessageW report WM_QUIT again, so going on with
            // the loop would fetch the same request without end.
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}

LPCTSTR FormatHMS(int nSeconds)
{
    static TCHAR s_text[32];
    // 3661 seconds give "010101". _snwprintf adds no final zero when the text fills its limit,
    // hence the zero set by hand below.
    _snwprintf(s_text, 31, L"%02d%02d%02d", nSeconds / 3600, nSeconds % 3600 / 60, nSeconds % 60);
    s_text[31] = 0;
    return s_text;
}

LPCTSTR FormatHMSPair(int nSeconds1, int nSeconds2)
{
    static TCHAR s_text[32];
    _snwprintf(s_text, 31, L"%02d%02d%02d//%02d%02d%02d", nSeconds1 / 3600, nSeconds1 % 3600 / 60, nSeconds1 % 60,
               nSeconds2 / 3600, nSeconds2 % 3600 / 60, nSeconds2 % 60);
    s_text[31] = 0;
    return s_text;
}

CString GetFileNameFromPath(CString strPath)
{
    int slash = strPath.ReverseFind(_T('\\'));
    // "C:\a\b.avi" gives "b.avi", and a path that ends in a backslash gives an empty text. A
    // forward slash does not count as a separator.
    return slash < 0 ? strPath : strPath.Mid(slash + 1);
}

CString GetLogFolder() { return GetAppFolder() + _T("log\\"); }

static bool IsFolder(const CString& path)
{
    DWORD attributes = ::GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so a missing path would
    // pass as a folder without the first test.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace
{

// The length of the part of a path that is never made: its drive ("C:"), its share
// ("\\server\share"), either behind the long-path prefix ("\\?\C:", "\\?\UNC\server\share"), or
// the volume after that prefix; 0 for a path without one (relative, or from the current drive's root).
int PathRootLength(const CString& path)
{
    if (path.Left(2) != _T("\\\\")) return path.GetLength() >= 2 && path[1] == _T(':') ? 2 : 0;
    int start = 2;
    bool share = true;
    if (path.GetLength() >= 4 && (path[2] == _T('?') || path[2] == _T('.')) && path[3] == _T('\\'))
    {
        start = 4;
        share = path.Mid(4, 4).CompareNoCase(_T("UNC\\")) == 0;
        if (share) start = 8;
    }
    // The root ends before this backslash or the next one: "\\?\C:\x" gives 6, while a share also
    // takes in its second name, so "\\server\share\x" gives 14 and "\\?\UNC\server\share\x" gives
    // 20.
    const int first = path.Find(_T('\\'), start);
    if (first < 0) return path.GetLength();
    if (!share) return first;
    const int second = path.Find(_T('\\'), first + 1);
    return second < 0 ? path.GetLength() : second;
}

void NoteNotMade(const CString& folder, DWORD error, CString* pFailed, DWORD* pError)
{
    // The first failure is kept, also across several calls with the same string. The error code is
    // stored only together with a folder name, so a caller that wants it must pass pFailed too.
    if (pFailed == NULL || !pFailed->IsEmpty()) return;
    *pFailed = folder;
    if (pError != NULL) *pError = error;
}

// Makes `folder` (no trailing backslash) after its missing parents; whether it is a folder now,
// and in `made` whether this call made it.
bool MakeFolderPath(const CString& folder, bool& made, CString* pFailed, DWORD* pError)
{
    made = false;
    // An existing folder ends the recursion with `made` still false; an empty path fails without
    // being noted.
    if (folder.IsEmpty() || IsFolder(folder)) return !folder.IsEmpty();
    if (folder.GetLength() <= PathRootLength(folder))
    {
        // A drive or a share is not made here: one that cannot be reached is what failed (a drive
        // named as its root folder).
        const DWORD attributes = ::GetFileAttributesW(folder + _T("\\"));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
        const DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? ::GetLastError() : ERROR_DIRECTORY;
        NoteNotMade(folder[folder.GetLength() - 1] == _T(':') ? folder + _T("\\") : folder, error, pFailed, pError);
        return false;
    }
    // "C:\a\b" first goes through "C:\a" and then "C:". A relative "a" has no backslash and "\a"
    // has it at 0, so neither has a parent to make.
    const int slash = folder.ReverseFind(_T('\\'));
    bool parentMade = false;
    // A folder whose parent could not be made cannot be made either: the parent is named.
    if (slash > 0 && !MakeFolderPath(folder.Left(slash), parentMade, pFailed, pError)) return false;
    const BOOL created = ::CreateDirectoryW(folder, NULL);
    // The error is read before IsFolder runs, because its system call can overwrite the thread's
    // last error.
    const DWORD error = created ? ERROR_SUCCESS : ::GetLastError();
    made = created && IsFolder(folder);
    // One made by another meanwhile is there all the same.
    if (made || IsFolder(folder)) return true;
    if (!created) NoteNotMade(folder, error, pFailed, pError);
    return false;
}

} // namespace

int CreateFolderPath(CString strFolder, CString* pFailed, DWORD* pError)
{
    // Only one trailing backslash is taken off. Since -1 covers both an existing folder and a
    // failure, a caller tells them apart by passing an empty pFailed and looking whether it was
    // filled.
    if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] == _T('\\'))
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    bool made = false;
    MakeFolderPath(strFolder, made, pFailed, pError);
    return made ? 0 : -1;
}

CString SystemErrorText(DWORD dwError)
{
    wchar_t text[256] = L"";
    DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, dwError, 0, text, 256, NULL);
    // System messages end in a line break, which would split a log line or a message box text.
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' '))
        text[--length] = 0;
    CString result;
    if (length == 0)
        result.Format(_T("error %lu"), static_cast<unsigned long>(dwError));
    else
        result = text;
    return result;
}

int DeleteDirectroy(LPCTSTR lpszFolder)
{
    LogPrintf(LOG_LEVEL_INFO, _T("[DeleteDirectroy] Begin Delete Directory:%s;\n"), lpszFolder);
    CString pattern;
    pattern.Format(_T("%s\\*.*"), lpszFolder);
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return 1;
    do {
        // In a do-while loop, continue jumps to the FindNextFileW test, so a skipped entry still
        // moves the search on.
        if (lstrcmp(data.cFileName, _T(".")) == 0 || lstrcmp(data.cFileName, _T("..")) == 0) continue;
        CString path;
        path.Format(_T("%s\\%s"), lpszFolder, data.cFileName);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // A link or junction leads outside this tree: leave what it points to alone.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            LogPrintf(LOG_LEVEL_INFO, _T("[DeleteDirectroy] Real Delete Directory:%s;\n"), (LPCTSTR)path);
            DeleteDirectroy(path);
        }
        else
        {
            LogPrintf(LOG_LEVEL_INFO, _T("[DeleteDirectroy] Delete File:%s;\n"), (LPCTSTR)path);
            ::DeleteFileW(path);
        }
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return 1;
}

CString GetSpecialFolder(CString /*strDescription*/, int nCsidl)
{
    TCHAR path[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathW(NULL, path, nCsidl, FALSE)) return CString();
    CString folder(path);
    // A drive root "D:\" becomes "D:", so callers can add a backslash and a name in every case.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == _T('\\')) folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

CStringA VQWideCharToMultiByte(CString strText)
{
    int characters = strText.GetLength();
    // Four bytes for each UTF-16 unit plus a final zero: 10 characters get 41 bytes. The
    // conversion is given the length without the terminator and so writes none; the zeroed buffer,
    // with its last byte held back from the call, supplies it.
    size_t bytes = 4 * static_cast<size_t>(characters) + 1;
    char* buffer = new (std::nothrow) char[bytes];
    if (!buffer)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("VQWideCharToMultiByte new memory:%d, failed.\n"), static_cast<int>(bytes));
        return CStringA();
    }
    ZeroMemory(buffer, bytes);
    if (characters > 0)
        ::WideCharToMultiByte(CP_ACP, 0, strText, characters, buffer, static_cast<int>(bytes - 1), NULL, NULL);
    CStringA result(buffer);
    delete[] buffer;
    return result;
}

BOOL JoinThread(HANDLE& hThread, DWORD timeoutMs)
{
    if (hThread == NULL) return TRUE;
    // A timeout and a failed wait both give FALSE and leave the handle open for another try. This
    // wait dispatches nothing, so a thread that is itself sending a message to a window of the
    // caller's thread cannot end during it; short waits with PumpMessages between them let it go
    // on.
    if (::WaitForSingleObject(hThread, timeoutMs) != WAIT_OBJECT_0) return FALSE;
    ::CloseHandle(hThread);
    hThread = NULL;
    return TRUE;
}
