#include "core/Utilities.h"
#include <shlobj.h>
#include <new>
#include "core/Log.h"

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

int PumpMessages()
{
    MSG message;
    while (::PeekMessageW(&message, NULL, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
        {
            // Leave the quit request for the loop that owns it.
            ::PostQuitMessage(static_cast<int>(message.wParam));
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
    return slash < 0 ? strPath : strPath.Mid(slash + 1);
}

CString GetLogFolder() { return GetAppFolder() + _T("log\\"); }

static bool IsFolder(const CString& path)
{
    DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int CreateFolderPath(CString strFolder, CString* pFailed, DWORD* pError)
{
    if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] == _T('\\'))
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    if (strFolder.IsEmpty() || IsFolder(strFolder)) return -1;
    int slash = strFolder.ReverseFind(_T('\\'));
    // A parent that is a drive root ("C:") needs no creating.
    if (slash > 0 && strFolder[slash - 1] != _T(':')) CreateFolderPath(strFolder.Left(slash), pFailed, pError);
    const BOOL made = ::CreateDirectoryW(strFolder, NULL);
    const DWORD error = made ? ERROR_SUCCESS : ::GetLastError();
    if (made && IsFolder(strFolder)) return 0;
    if (!made && pFailed != NULL && pFailed->IsEmpty())
    {
        *pFailed = strFolder;
        if (pError != NULL) *pError = error;
    }
    return -1;
}

CString SystemErrorText(DWORD dwError)
{
    wchar_t text[256] = L"";
    DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, dwError, 0, text, 256, NULL);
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
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == _T('\\')) folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

CStringA VQWideCharToMultiByte(CString strText)
{
    int characters = strText.GetLength();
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
    if (::WaitForSingleObject(hThread, timeoutMs) != WAIT_OBJECT_0) return FALSE;
    ::CloseHandle(hThread);
    hThread = NULL;
    return TRUE;
}
