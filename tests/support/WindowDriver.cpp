#include "support/WindowDriver.h"
#include <atomic>
#include <initializer_list>
#include "support/ExternalProcess.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include <cstdio>

namespace testsupport
{

namespace
{
struct EnumState
{
    const WindowQuery* query;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND window, LPARAM param)
{
    auto* state = reinterpret_cast<EnumState*>(param);
    const WindowQuery& q = *state->query;
    if (q.processId)
    {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        if (pid != q.processId) return TRUE;
    }
    if (q.visibleOnly && !::IsWindowVisible(window)) return TRUE;
    if (!q.title.empty() && WindowText(window) != q.title) return TRUE;
    if (!q.className.empty() && ClassName(window) != q.className) return TRUE;
    if (q.skipMessageBoxes && IsMessageBox(window)) return TRUE;
    state->found.push_back(window);
    return TRUE;
}

struct ControlSearch
{
    int id;
    HWND found;
};

BOOL CALLBACK FindChildById(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ControlSearch*>(param);
    if (::GetDlgCtrlID(window) == search->id)
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

std::vector<HWND> FindTopWindows(const WindowQuery& query)
{
    EnumState state{&query, {}};
    ::EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

HWND WaitForTopWindow(const WindowQuery& query, DWORD timeoutMs)
{
    HWND found = nullptr;
    PumpUntil(
        [&]
        {
            auto windows = FindTopWindows(query);
            found = windows.empty() ? nullptr : windows.front();
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

HWND FindControl(HWND dialog, int controlId)
{
    if (HWND direct = ::GetDlgItem(dialog, controlId)) return direct;
    ControlSearch search{controlId, nullptr};
    ::EnumChildWindows(dialog, FindChildById, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window)
{
    wchar_t buffer[1024] = {};
    DWORD_PTR length = 0;
    // Bounded, so a hung window cannot hang the test; not "abort if hung": Wine calls a window hung
    // once its thread has taken no message for five seconds, which a loaded machine reaches.
    if (!::SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL,
                               kHarnessTimeoutMs, &length))
        return std::wstring();
    return std::wstring(buffer);
}

std::wstring StoredText(HWND window)
{
    wchar_t buffer[1024] = {};
    ::InternalGetWindowText(window, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

std::wstring ClassName(HWND window)
{
    wchar_t buffer[256] = {};
    ::GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

std::string DescribeWindow(HWND window)
{
    if (!window) return "no window";
    auto utf8 = [](const std::wstring& text)
    {
        std::string bytes(text.size() * 4 + 1, '\0');
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0],
                                            static_cast<int>(bytes.size()), nullptr, nullptr);
        bytes.resize(n > 0 ? n : 0);
        return bytes;
    };
    char head[64];
    std::snprintf(head, sizeof head, "hwnd 0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    if (!::IsWindow(window)) return std::string(head) + " (destroyed)";
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    return std::string(head) + ", class \"" + utf8(ClassName(window)) + "\", caption \"" + utf8(WindowText(window)) +
           "\", process " + std::to_string(processId) + (::IsWindowVisible(window) ? ", visible" : ", hidden") +
           (IsMessageBox(window) ? ", a message box" : "");
}

void PressButton(HWND button) { ::PostMessageW(button, BM_CLICK, 0, 0); }

bool IsMessageBox(HWND window)
{
    if (ClassName(window) != L"#32770") return false;
    bool hasText = false, hasButton = false;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        const std::wstring cls = ClassName(child);
        const int id = ::GetDlgCtrlID(child) & 0xFFFF;
        if (_wcsicmp(cls.c_str(), L"Static") == 0)
        {
            if (id == 0xFFFF) hasText = true;
        }
        else if (_wcsicmp(cls.c_str(), L"Button") == 0)
        {
            if (id < IDOK || id > IDCONTINUE) return false;
            hasButton = true;
        }
        else
        {
            return false;
        }
    }
    return hasText && hasButton;
}

HWND WaitForMainWindow(DWORD processId, const std::wstring& title, DWORD timeoutMs)
{
    WindowQuery query;
    query.processId = processId;
    query.title = title;
    query.visibleOnly = true;
    query.skipMessageBoxes = true;
    return WaitForTopWindow(query, timeoutMs);
}

std::vector<MessageBoxInfo> FindMessageBoxes(DWORD processId)
{
    WindowQuery query;
    query.processId = processId;
    query.className = L"#32770";
    query.visibleOnly = true;
    std::vector<MessageBoxInfo> boxes;
    for (HWND window : FindTopWindows(query))
    {
        if (!IsMessageBox(window)) continue;
        // The stored texts, read without a message: a box of a busy thread answers WM_GETTEXT
        // late, and its text is set before the box is shown.
        boxes.push_back({window, StoredText(window), StoredText(::GetDlgItem(window, 0xFFFF))});
    }
    return boxes;
}

MessageBoxInfo WaitForMessageBox(DWORD processId, DWORD timeoutMs)
{
    // A box can be seen a moment before its text is in place; one that keeps an empty text is
    // still answered when the time is up.
    MessageBoxInfo box;
    PumpUntil(
        [&]
        {
            auto boxes = FindMessageBoxes(processId);
            if (boxes.empty()) return false;
            box = boxes.front();
            return !box.text.empty();
        },
        timeoutMs);
    return box;
}

bool DismissMessageBox(const MessageBoxInfo& box, int buttonId, DWORD timeoutMs)
{
    if (!box.window) return false;
    ::PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0);
    // The click only ends the box's modal loop; the window goes a moment later, and until then it
    // still looks like a window of the program.
    return PumpUntil([&] { return !::IsWindow(box.window); }, timeoutMs);
}

MessageBoxAnswer::MessageBoxAnswer(int button, DWORD timeoutMs)
    : m_thread(
          [this, button, timeoutMs]
          {
              MessageBoxInfo box = WaitForMessageBox(::GetCurrentProcessId(), timeoutMs);
              if (!box.window)
              {
                  // The test's thread may now sit in a box that comes later: say why it hangs.
                  fprintf(stderr, "MessageBoxAnswer: no message box within %lu ms\n", timeoutMs);
                  return;
              }
              m_text = box.text;
              m_caption = box.caption;
              m_boxes = static_cast<int>(FindMessageBoxes(::GetCurrentProcessId()).size());
              m_answered = DismissMessageBox(box, button, timeoutMs);
          })
{
}

MessageBoxAnswer::~MessageBoxAnswer() { Wait(); }

bool MessageBoxAnswer::Wait()
{
    if (m_thread.joinable()) m_thread.join();
    return m_answered;
}

bool WarpPointerFromHelper(POINT screen)
{
    const std::wstring helper = ThisExecutableFolder() + L"\\PointerWarp.exe";
    ExternalProcess process;
    if (!process.Start(helper, std::to_wstring(screen.x) + L" " + std::to_wstring(screen.y)))
    {
        fprintf(stderr, "Window driver: %ls could not be started (error %lu)\n", helper.c_str(), ::GetLastError());
        fflush(stderr);
        return false;
    }
    // The helper gives up on its own after a second; the process's end is the bound.
    return process.WaitForExit(kHarnessTimeoutMs) && process.ExitCode() == 0;
}

// Wine keeps the cursor position in its server and warps the display's pointer only when that
// position changes; GetCursorPos answers from the server for 100 ms after a change and asks the
// display after that. A warp the display did not take (seen on busy lanes, mostly at a process's
// first warp) leaves the server's position on the target while the display's pointer is elsewhere:
// a moment later the system reports the old position again, and a program that compares the two
// (the tooltip's show timer does) sees the pointer somewhere else. So the pointer counts as moved
// only once the display itself reports it there, and a warp that did not take is made again.
// A process whose own warps the display keeps refusing has them made by PointerWarp.exe.
static bool WarpPointerTo(POINT screen)
{
    const DWORD kServerAnswersMs = 100;
    const auto displayReports = [&]
    {
        // Without dispatching anything: the input a warp queued reaches the caller's pump.
        ::Sleep(kServerAnswersMs + 20);
        POINT now;
        return ::GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
    };
    // Where the display last reported the pointer after a warp of ours: a second move there (the
    // second click of a double click) needs no new confirmation, and must not wait for one.
    static thread_local POINT s_confirmed = {-1, -1};
    const auto confirmed = [&]
    {
        s_confirmed = screen;
        return true;
    };
    // Once the display has refused this process's own moves, every later move goes through the
    // helper at once.
    static std::atomic<bool> s_ownMovesRefused(false);
    const int kOwnTriesBeforeHelper = 4;
    int ownTries = 0;
    const ULONGLONG deadline = ::GetTickCount64() + kHarnessTimeoutMs;
    for (;;)
    {
        POINT now;
        const bool serverThere = ::GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
        if (serverThere && s_confirmed.x == screen.x && s_confirmed.y == screen.y) return true;
        if (s_ownMovesRefused || ownTries >= kOwnTriesBeforeHelper)
        {
            if (!WarpPointerFromHelper(screen))
            {
                // No helper to be had (or it gave up): the own moves go on, as before it existed.
                ownTries = 0;
                s_ownMovesRefused = false;
            }
            else if (displayReports())
            {
                if (!s_ownMovesRefused)
                {
                    fprintf(stderr,
                            "Window driver: the display took none of this process's pointer moves to %ld,%ld; "
                            "PointerWarp moves it from now on\n",
                            screen.x, screen.y);
                    fflush(stderr);
                }
                s_ownMovesRefused = true;
                return confirmed();
            }
        }
        else
        {
            ++ownTries;
            if (serverThere)
            {
                if (displayReports()) return confirmed();
                // The server keeps the target while the display's pointer is elsewhere: change the
                // server's position first, or Wine would not warp.
                ::SetCursorPos(screen.x == 0 ? 1 : screen.x - 1, screen.y);
            }
            ::SetCursorPos(screen.x, screen.y);
            if (displayReports()) return confirmed();
        }
        if (::GetTickCount64() >= deadline)
        {
            fprintf(stderr, "Window driver: the pointer could not be moved to %ld,%ld in %lu ms\n", screen.x, screen.y,
                    kHarnessTimeoutMs);
            fflush(stderr);
            return false;
        }
    }
}

bool MoveCursorTo(POINT screen)
{
    if (!WarpPointerTo(screen)) return false;
    PumpPending();
    return true;
}

void ParkCursor()
{
    const POINT parking = AwayFromEverything();
    POINT now;
    if (::GetCursorPos(&now) && now.x == parking.x && now.y == parking.y) return;
    WarpPointerTo(parking);
}

static bool SendLeftButton(std::initializer_list<DWORD> flags)
{
    INPUT inputs[2] = {};
    UINT count = 0;
    for (DWORD flag : flags)
    {
        inputs[count].type = INPUT_MOUSE;
        inputs[count].mi.dwFlags = flag;
        ++count;
    }
    return ::SendInput(count, inputs, sizeof(INPUT)) == count;
}

POINT AwayFromEverything()
{
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return POINT{work.right - 3, work.bottom - 3};
}

bool PressLeftButton() { return SendLeftButton({MOUSEEVENTF_LEFTDOWN}); }

bool ReleaseLeftButton() { return SendLeftButton({MOUSEEVENTF_LEFTUP}); }

bool ClickAt(POINT screen)
{
    return MoveCursorTo(screen) && SendLeftButton({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

bool ClickOnWindow(HWND window, POINT screen)
{
    if (!MoveCursorTo(screen)) return false;
    // WindowFromPoint asks the same window tree the server routes the pointer's input by.
    if (!PumpUntil([&] { return ::WindowFromPoint(screen) == window; })) return false;
    return SendLeftButton({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

} // namespace testsupport
