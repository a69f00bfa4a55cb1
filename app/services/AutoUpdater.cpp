/*
 * Checks an update folder for a newer version on a worker thread and posts a pop-up when there is
 * one. UpdateCheckThreadProc waits out a delay and calls CheckForUpdate, which opens the remote
 * INI file, downloads it over the local copy and compares version numbers; a failure in an earlier
 * step returns its own code before the next one runs. The notice text travels through
 * g_strUpdateMessage, which is filled before UPDATE_AVAILABLE is returned and read only after that
 * result.
 */
#include "app/services/AutoUpdater.h"
#include <memory>
#include <vector>
#include "app/services/TaskbarNotifier.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Utilities.h"

CString g_strUpdateMessage;

namespace
{
const wchar_t kDefaultUpdateLocation[] = L"https://www.reelmill.example/configure/";
const wchar_t kRemoteFileName[] = L"reelmill_configure.ini";
const wchar_t kLocalFileName[] = L"configure.ini";

struct InternetHandle
{
    HINTERNET handle;
    explicit InternetHandle(HINTERNET h) : handle(h) {}
    ~InternetHandle()
    {
        if (handle != NULL) ::InternetCloseHandle(handle);
    }
};

// Closes the file at scope end, or earlier through Close, which resets the handle so that the
// destructor does not close it a second time.
struct FileHandle
{
    HANDLE handle;
    explicit FileHandle(HANDLE h) : handle(h) {}
    ~FileHandle() { Close(); }
    void Close()
    {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
};

// HTTP_QUERY_FLAG_NUMBER has WinINet convert the header to a DWORD; false also means that the
// answer lacks the header, as a chunked one lacks its length.
bool QueryNumber(HINTERNET hUrl, DWORD query, DWORD& value)
{
    DWORD size = sizeof(value);
    DWORD index = 0;
    return ::HttpQueryInfoW(hUrl, query | HTTP_QUERY_FLAG_NUMBER, &value, &size, &index) != FALSE;
}
} // namespace

CAutoUpdater::CAutoUpdater()
{
    m_hSession = ::InternetOpenW(L"AutoUpdateAgent", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0);
    if (m_hSession != NULL)
    {
        // Handles opened from the session inherit these time-outs, so they are set once here and
        // not for each request.
        DWORD timeout = kNetworkTimeoutMs;
        for (DWORD option :
             {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
            ::InternetSetOptionW(m_hSession, option, &timeout, sizeof(timeout));
    }
}

CAutoUpdater::~CAutoUpdater()
{
    if (m_hSession != NULL) ::InternetCloseHandle(m_hSession);
}

int CAutoUpdater::CheckForUpdate(LPCWSTR lpszLocation)
{
    DWORD state = 0;
    if (m_hSession == NULL || !::InternetGetConnectedState(&state, 0)) return UPDATE_NO_CONNECTION;

    const CString localPath = GetAppFolder() + kLocalFileName;
    CString url = CString(lpszLocation) + kRemoteFileName;
    HINTERNET hUrl = OpenUrl(url);
    if (hUrl == NULL) return UPDATE_OPEN_FAILED;
    const bool downloaded = DownloadFile(hUrl, localPath);
    ::InternetCloseHandle(hUrl);
    if (!downloaded) return UPDATE_DOWNLOAD_FAILED;

    wchar_t localVersion[260] = {};
    ReadLinkIni(L"Version", localVersion);
    // The server version starts as the local one, so a downloaded file without a Version value
    // compares as equal and gives UPDATE_NONE.
    wchar_t serverVersion[260] = {};
    ::lstrcpynW(serverVersion, localVersion, 260);
    wchar_t downloadedVersion[260] = {};
    if (::GetPrivateProfileStringW(L"UpdateInfo", L"Version", L"", downloadedVersion, 260, localPath) > 0)
        ::lstrcpynW(serverVersion, downloadedVersion, 260);

    // Only 1 announces an update: the malformed codes -21 and -22 end as UPDATE_NONE, just like an
    // equal or older version.
    if (CompareVersions(serverVersion, localVersion) == 1)
    {
        g_strUpdateMessage.Format(_T("The latest copy version %s is now available.\nThe update is free for you.\n")
                                  _T("Download from official hosting now?"),
                                  serverVersion);
        return UPDATE_AVAILABLE;
    }
    return UPDATE_NONE;
}

HINTERNET CAutoUpdater::OpenUrl(CString& strUrl)
{
    wchar_t canonical[1024] = {};
    DWORD length = 1024;
    // A canonical form that does not fit the 1024 characters fails here, before any request is
    // made.
    if (!::InternetCanonicalizeUrlW(strUrl, canonical, &length, ICU_BROWSER_MODE)) return NULL;
    HINTERNET hUrl = ::InternetOpenUrlW(
        m_hSession, canonical, NULL, 0,
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_RESYNCHRONIZE | INTERNET_FLAG_HYPERLINK | INTERNET_FLAG_NEED_FILE, 0);
    strUrl = canonical;
    return hUrl;
}

bool CAutoUpdater::DownloadFile(HINTERNET hUrl, LPCWSTR lpszLocalPath)
{
    // An error page is an answer too: only the file itself may replace the local copy.
    DWORD status = 0;
    if (!QueryNumber(hUrl, HTTP_QUERY_STATUS_CODE, status) || status != 200) return false;
    DWORD expected = 0;
    const bool lengthKnown = QueryNumber(hUrl, HTTP_QUERY_CONTENT_LENGTH, expected);

    // The temporary file lies in the target's own folder, so the final move is a rename within one
    // volume and not a copy that could stop halfway.
    const CString tempPath = CString(lpszLocalPath) + _T(".download");
    FileHandle file(::CreateFileW(tempPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, NULL));
    if (file.handle == INVALID_HANDLE_VALUE) return false;

    ULONGLONG total = 0;
    bool complete = false;
    for (;;)
    {
        BYTE buffer[4096];
        DWORD read = 0;
        if (!::InternetReadFile(hUrl, buffer, sizeof(buffer), &read)) break;
        // A successful read of zero bytes is how WinINet reports the end of the data.
        if (read == 0)
        {
            // A connection closed before the announced length is a cut transfer, not the end.
            complete = !lengthKnown || total == expected;
            break;
        }
        DWORD written = 0;
        // A write error or a short write leaves complete false, so the partial file is deleted
        // below.
        if (!::WriteFile(file.handle, buffer, read, &written, NULL) || written < read) break;
        total += read;
    }
    // The file was opened without FILE_SHARE_DELETE, so it cannot be renamed or deleted while this
    // handle is open.
    file.Close();
    if (complete && ::MoveFileExW(tempPath, lpszLocalPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(tempPath);
    return false;
}

// An empty text passes; ParseVersion drops empty pieces before it asks.
bool CAutoUpdater::IsAllDigits(CString strText)
{
    for (int i = 0; i < strText.GetLength(); ++i)
    {
        if (strText[i] < _T('0') || strText[i] > _T('9')) return false;
    }
    return true;
}

bool CAutoUpdater::ParseVersion(const CString& strText, int numbers[4])
{
    numbers[0] = numbers[1] = numbers[2] = numbers[3] = 0;
    // Like the standard tokenizer: runs of dots separate, empty pieces do not count.
    std::vector<CString> pieces;
    CString piece;
    // The loop runs one step past the last character so that the final piece, which no dot
    // follows, is stored too.
    for (int i = 0; i <= strText.GetLength(); ++i)
    {
        if (i == strText.GetLength() || strText[i] == _T('.'))
        {
            if (!piece.IsEmpty()) pieces.push_back(piece);
            piece.Empty();
        }
        else
        {
            piece += strText[i];
        }
    }
    // "5..2" gives 5, 2, 0, 0, while "1.2.3.4.5" and a text of dots alone are malformed.
    if (pieces.empty() || pieces.size() > 4) return false;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (!IsAllDigits(pieces[i])) return false;
        numbers[i] = _wtoi(pieces[i]);
    }
    return true;
}

// Pieces compare as numbers from the left and missing ones count as 0: "1.10" against "1.9" gives
// 1 because 10 > 9, and "2" equals "2.0".
int CAutoUpdater::CompareVersions(CString strFirst, CString strSecond)
{
    int first[4], second[4];
    if (!ParseVersion(strFirst, first)) return -21;
    if (!ParseVersion(strSecond, second)) return -22;
    for (int i = 0; i < 4; ++i)
    {
        if (first[i] != second[i]) return first[i] > second[i] ? 1 : -1;
    }
    return 0;
}

CString GetUpdateLocation()
{
    wchar_t location[1024] = {};
    ::GetPrivateProfileStringW(L"Link", L"Update location", kDefaultUpdateLocation, location, 1024,
                               GetAppFolder() + _T("link.ini"));
    return location;
}

UINT UpdateCheckThreadProc(LPVOID pParam)
{
    // Ownership is taken before the first return, so the request is freed on every way out.
    std::unique_ptr<struUpdateCheckRequest> request(static_cast<struUpdateCheckRequest*>(pParam));
    if (!request || !g_appSetting.m_bCheckUpdate) return 0;
    // The attempt counts for today whatever it brings, also when the program closes during it.
    g_appSetting.m_tLastUpdateCheck = static_cast<__int64>(time(NULL));
    CAutoUpdater updater;
    if (request->hCancel != NULL)
    {
        // The wait serves as the start delay too: it returns early only when the window signals
        // that it is closing, and a time-out lets the check go on.
        if (::WaitForSingleObject(request->hCancel, request->nDelayMs) == WAIT_OBJECT_0) return 0;
    }
    else
    {
        ::Sleep(request->nDelayMs);
    }
    if (updater.CheckForUpdate(request->strLocation) == CAutoUpdater::UPDATE_AVAILABLE)
        CTaskbarNotifier::PostShow(request->hNotifier, g_strUpdateMessage, 500, 3000, 500);
    return 0;
}
