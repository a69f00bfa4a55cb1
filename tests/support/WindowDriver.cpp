#include "support/WindowDriver.h"
#include "support/MessagePump.h"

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
    // Bounded, so a hung window cannot hang the test.
    if (!::SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                               SMTO_ABORTIFHUNG, 2000, &length))
        return std::wstring();
    return std::wstring(buffer);
}

static std::wstring StoredText(HWND window)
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

void PressButton(HWND button) { ::PostMessageW(button, BM_CLICK, 0, 0); }

std::vector<MessageBoxInfo> FindMessageBoxes(DWORD processId)
{
    WindowQuery query;
    query.processId = processId;
    query.className = L"#32770";
    query.visibleOnly = true;
    std::vector<MessageBoxInfo> boxes;
    for (HWND window : FindTopWindows(query))
    {
        HWND textControl = ::GetDlgItem(window, 0xFFFF);
        if (!textControl) continue;
        // The stored texts, read without a message: a box of a busy thread answers WM_GETTEXT
        // late, and its text is set before the box is shown.
        boxes.push_back({window, StoredText(window), StoredText(textControl)});
    }
    return boxes;
}

MessageBoxInfo WaitForMessageBox(DWORD processId, DWORD timeoutMs)
{
    MessageBoxInfo box;
    PumpUntil(
        [&]
        {
            auto boxes = FindMessageBoxes(processId);
            if (boxes.empty()) return false;
            box = boxes.front();
            return true;
        },
        timeoutMs);
    return box;
}

void DismissMessageBox(const MessageBoxInfo& box, int buttonId)
{
    if (box.window) ::PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0);
}

bool MoveCursorTo(POINT screen)
{
    ::SetCursorPos(screen.x, screen.y);
    return testsupport::PumpUntil(
        [&]
        {
            POINT now;
            ::GetCursorPos(&now);
            return now.x == screen.x && now.y == screen.y;
        },
        2000);
}

} // namespace testsupport
