#pragma once
// Driving windows from outside, as a user would: find them, read them, press their buttons.
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport
{

struct WindowQuery
{
    DWORD processId = 0;    // 0: any process
    std::wstring title;     // empty: any title
    std::wstring className; // empty: any class
    bool visibleOnly = false;
};

// Top-level windows matching the query now.
std::vector<HWND> FindTopWindows(const WindowQuery& query);
// Waits (pumping this thread's messages) for a matching top-level window.
HWND WaitForTopWindow(const WindowQuery& query, DWORD timeoutMs = 10000);
// A control of `dialog` by id, searching nested children too.
HWND FindControl(HWND dialog, int controlId);

// Moves the cursor to a screen point and waits until the system reports it there.
bool MoveCursorTo(POINT screen);

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// Clicks a button the way a user does (BM_CLICK), without waiting for what the click starts.
void PressButton(HWND button);

// Message boxes of a process (dialog class "#32770" with a static 0xFFFF holding the text).
struct MessageBoxInfo
{
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
};
std::vector<MessageBoxInfo> FindMessageBoxes(DWORD processId);
MessageBoxInfo WaitForMessageBox(DWORD processId, DWORD timeoutMs = 10000);
// Presses the box's button `buttonId` (IDOK, IDCANCEL, IDYES, ...).
void DismissMessageBox(const MessageBoxInfo& box, int buttonId = IDOK);

} // namespace testsupport
