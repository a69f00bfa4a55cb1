// Test stand-in for a log viewer that hangs, copied over "VQLog.exe" by the tests of the
// program's link to its viewer. The environment variable REELMILL_HUNG_VIEWER picks how:
//   "no-window": never creates its window and never signals anything;
//   "copydata":  creates the viewer window and signals start-up, then blocks forever inside the
//                first WM_COPYDATA it receives;
//   "no-end":    takes every line but never signals the end event;
//   "slow":      shows its window and signals start-up only after REELMILL_HUNG_VIEWER_DELAY_MS
//                milliseconds (a process started on a loaded machine), then takes lines;
//   "late":      takes its first line only once the test sets the named event
//                "ReelmillHungViewerRelease" (at most the harness's patience; a viewer held up
//                on a loaded machine), then takes lines;
//   "dies":      ends without a window or a signal, once the test holds its process (the named
//                event "ReelmillHungViewerWatched", at most the harness's patience), so that its
//                end can be timed.
// Taking lines is the real viewer's part: each is appended to "Log\VQLog.txt" beside the stand-in
// in the real viewer's form, the records taken are counted for LOG_VIEWER_TAKEN_QUERY, and after
// the closing line (level 2) it signals the end event (except "no-end") and ends by itself (exit
// code 0).
// It announces itself by writing its process id into the named file mapping
// "ReelmillHungViewerPid" and setting the named event "ReelmillHungViewerStarted", both made by
// the test, so the test can watch the process end.
#include <windows.h>
#include <cwchar>
#include <string>
#include "protocol/LogFileLine.h"
#include "protocol/LogRecord.h"
#include "support/Patience.h"

namespace
{
ULONG_PTR g_taken = 0;

// The stand-in's own folder's "Log" folder, where the real viewer writes.
std::wstring LogFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + LOG_FILE_FOLDER;
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LOG_VIEWER_TAKEN_QUERY) return static_cast<LRESULT>(g_taken);
    if (message == WM_COPYDATA)
    {
        wchar_t mode[32] = L"";
        ::GetEnvironmentVariableW(L"REELMILL_HUNG_VIEWER", mode, 32);
        if (std::wcscmp(mode, L"copydata") == 0) ::Sleep(INFINITE);
        static bool s_firstLine = true;
        if (std::wcscmp(mode, L"late") == 0 && s_firstLine)
        {
            HANDLE release = ::OpenEventW(SYNCHRONIZE, FALSE, L"ReelmillHungViewerRelease");
            if (release != nullptr)
            {
                ::WaitForSingleObject(release, testsupport::kHarnessTimeoutMs);
                ::CloseHandle(release);
            }
        }
        s_firstLine = false;
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->cbData != sizeof(struCLogRecord)) return FALSE;
        const struCLogRecord* record = static_cast<const struCLogRecord*>(data->lpData);
        ++g_taken;
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        AppendLogFileLine(LogFolder(), LogFileLine(record->m_nLevel, record->m_szText, now));
        if (std::wcscmp(mode, L"no-end") == 0) return TRUE;
        if (record->m_nLevel == LOG_LEVEL_CLOSING)
        {
            HANDLE endEvent = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, LOG_VIEWER_END_EVENT);
            if (endEvent != nullptr)
            {
                ::SetEvent(endEvent);
                ::CloseHandle(endEvent);
            }
            ::PostQuitMessage(0);
        }
        return TRUE;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void Announce()
{
    HANDLE mapping = ::OpenFileMappingW(FILE_MAP_WRITE, FALSE, L"ReelmillHungViewerPid");
    if (mapping != nullptr)
    {
        DWORD* pid = static_cast<DWORD*>(::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(DWORD)));
        if (pid != nullptr)
        {
            *pid = ::GetCurrentProcessId();
            ::UnmapViewOfFile(pid);
        }
        ::CloseHandle(mapping);
    }
    HANDLE started = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, L"ReelmillHungViewerStarted");
    if (started != nullptr)
    {
        ::SetEvent(started);
        ::CloseHandle(started);
    }
}
} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    Announce();
    wchar_t mode[32] = L"";
    ::GetEnvironmentVariableW(L"REELMILL_HUNG_VIEWER", mode, 32);
    if (std::wcscmp(mode, L"no-window") == 0)
    {
        ::Sleep(INFINITE);
        return 0;
    }
    if (std::wcscmp(mode, L"dies") == 0)
    {
        HANDLE watched = ::OpenEventW(SYNCHRONIZE, FALSE, L"ReelmillHungViewerWatched");
        if (watched != nullptr)
        {
            ::WaitForSingleObject(watched, testsupport::kHarnessTimeoutMs);
            ::CloseHandle(watched);
        }
        return 3;
    }
    if (std::wcscmp(mode, L"slow") == 0)
    {
        wchar_t delay[16] = L"";
        ::GetEnvironmentVariableW(L"REELMILL_HUNG_VIEWER_DELAY_MS", delay, 16);
        ::Sleep(static_cast<DWORD>(std::wcstoul(delay, nullptr, 10)));
    }
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ViewerProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"ReelmillHungViewer";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, LOG_VIEWER_WINDOW_TEXT, WS_OVERLAPPED, 0, 0, 100, 100,
                                    nullptr, nullptr, instance, nullptr);
    HANDLE initEvent = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, LOG_VIEWER_INIT_EVENT);
    if (window == nullptr || initEvent == nullptr) return 1;
    ::SetEvent(initEvent);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    return 0;
}
