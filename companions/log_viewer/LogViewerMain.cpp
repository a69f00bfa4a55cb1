// VQLog.exe: the log viewer. A hidden window titled "VQLogAPP" receives log records by WM_COPYDATA
// and appends each one as a line to "Log\VQLog.txt" beside this executable, in the form of
// protocol/LogFileLine.h. It answers LOG_VIEWER_TAKEN_QUERY with the number of records it has taken.
// It signals "VQLogAppInitEvent" once its window exists and "VQLogAppVQVideoConvertEndEvent"
// after it has written a level-2 (closing) record; it ends when the program it serves is gone.
#include <windows.h>
#include <tlhelp32.h>
#include <string>
#include "protocol/LogFileLine.h"
#include "protocol/LogRecord.h"

namespace
{

const wchar_t kWindowClass[] = L"ReelmillLogViewer";

std::wstring g_logFolder;
// Records of the right shape taken so far, written or not.
ULONG_PTR g_taken = 0;
HANDLE g_programProcess = nullptr;
DWORD g_programProcessId = 0;

std::wstring ExecutableFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    size_t slash = folder.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

DWORD ParentProcessId()
{
    DWORD self = GetCurrentProcessId(), parent = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    {
        if (entry.th32ProcessID == self)
        {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return parent;
}

void WatchProgram(DWORD processId)
{
    if (processId == 0 || processId == g_programProcessId) return;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) return;
    if (g_programProcess) CloseHandle(g_programProcess);
    g_programProcess = process;
    g_programProcessId = processId;
}

void SignalEvent(const wchar_t* name)
{
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
    if (event)
    {
        SetEvent(event);
        CloseHandle(event);
    }
}

LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data)
{
    if (!data || data->dwData != 0 || data->cbData != sizeof(struCLogRecord) || !data->lpData) return FALSE;
    struCLogRecord record;
    memcpy(&record, data->lpData, sizeof(record));
    record.m_szText[LOG_TEXT_MAX_LENGTH] = 0;

    DWORD senderProcess = 0;
    if (sender && GetWindowThreadProcessId(sender, &senderProcess)) WatchProgram(senderProcess);

    ++g_taken;
    SYSTEMTIME now;
    GetLocalTime(&now);
    bool written = AppendLogFileLine(g_logFolder, LogFileLine(record.m_nLevel, record.m_szText, now));
    if (record.m_nLevel == LOG_LEVEL_CLOSING) SignalEvent(LOG_VIEWER_END_EVENT);
    return written ? TRUE : FALSE;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_COPYDATA:
            return OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        case LOG_VIEWER_TAKEN_QUERY: return static_cast<LRESULT>(g_taken);
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    g_logFolder = ExecutableFolder() + LOG_FILE_FOLDER;

    // The program that started us; when it ends, so do we.
    WatchProgram(ParentProcessId());

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass)) return 1;
    HWND window = CreateWindowExW(0, kWindowClass, LOG_VIEWER_WINDOW_TEXT, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 400, 300, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    SignalEvent(LOG_VIEWER_INIT_EVENT);

    for (;;)
    {
        DWORD count = g_programProcess ? 1 : 0;
        DWORD wait = MsgWaitForMultipleObjects(count, count ? &g_programProcess : nullptr, FALSE, 1000, QS_ALLINPUT);
        if (count && wait == WAIT_OBJECT_0) break; // the program is gone
        MSG message;
        bool quit = false;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            if (message.message == WM_QUIT)
            {
                quit = true;
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (quit) break;
    }
    if (IsWindow(window)) DestroyWindow(window);
    if (g_programProcess) CloseHandle(g_programProcess);
    return 0;
}
