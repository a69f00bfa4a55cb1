#pragma once
// Driving windows from outside, as a user would: find them, read them, press their buttons.
#include <windows.h>
#include <string>
#include <thread>
#include <vector>
#include "MessagePump.h"

namespace testsupport
{

struct WindowQuery
{
    DWORD processId = 0;    // 0: any process
    std::wstring title;     // empty: any title
    std::wstring className; // empty: any class
    bool visibleOnly = false;
    bool skipMessageBoxes = false; // a message box may carry its owner's caption and class
};

// Top-level windows matching the query now.
std::vector<HWND> FindTopWindows(const WindowQuery& query);
// Waits (pumping this thread's messages) for a matching top-level window.
HWND WaitForTopWindow(const WindowQuery& query, DWORD timeoutMs = kHarnessTimeoutMs);
// A control of `dialog` by id, searching nested children too.
HWND FindControl(HWND dialog, int controlId);

// Moves the cursor to a screen point and waits until the display reports it there, then
// dispatches what is queued (the input the move made).
bool MoveCursorTo(POINT screen);
// Has the helper program PointerWarp.exe (beside the test program) move the display's pointer, and
// waits (bounded) for it to end: true once it has seen the pointer there. MoveCursorTo and
// ParkCursor fall back on it when the display takes none of the test process's own moves.
bool WarpPointerFromHelper(POINT screen);
// Moves the cursor to AwayFromEverything() without dispatching anything (every test case starts so).
void ParkCursor();
// A screen point near the work area's bottom-right corner, where no test puts a window: where the
// cursor goes when it must rest over nothing.
POINT AwayFromEverything();
// Real left-button input at the cursor, as a user's mouse gives it (SendInput).
bool PressLeftButton();
bool ReleaseLeftButton();
// Moves the cursor to a screen point and clicks there (press and release).
bool ClickAt(POINT screen);
// Clicks a point of `window` once the system routes input there to it. A window just hidden and
// shown again (a tip re-placed by a first click) is not hit by the pointer until Wine's display
// has mapped it anew, some tens of milliseconds later: a user sees the window before clicking it.
bool ClickOnWindow(HWND window, POINT screen);

std::wstring WindowText(HWND window);
// The window's text as stored, read without sending it a message (a busy thread answers late).
std::wstring StoredText(HWND window);
std::wstring ClassName(HWND window);
// "hwnd 0x..., class "...", caption "...", process n, visible/hidden, message box/window": for failure texts.
std::string DescribeWindow(HWND window);
// Clicks a button the way a user does (BM_CLICK), without waiting for what the click starts.
void PressButton(HWND button);

// Whether `window` is a message box: a dialog ("#32770") whose children are only statics and
// buttons, one static with the id 0xFFFF holding the text, and every button one of the answers
// (IDOK ... IDCONTINUE). A program dialog may share the class, the caption and an 0xFFFF static
// (IDC_STATIC labels), but not that make-up.
bool IsMessageBox(HWND window);

// The visible top-level window of a process with this caption that is not a message box: the
// program's main window, even while a box with the same caption and class is still on screen.
HWND WaitForMainWindow(DWORD processId, const std::wstring& title, DWORD timeoutMs = kHarnessTimeoutMs);

// Message boxes of a process (see IsMessageBox).
struct MessageBoxInfo
{
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
};
std::vector<MessageBoxInfo> FindMessageBoxes(DWORD processId);
MessageBoxInfo WaitForMessageBox(DWORD processId, DWORD timeoutMs = kHarnessTimeoutMs);
// Presses the box's button `buttonId` (IDOK, IDCANCEL, IDYES, ...) and waits until the box is gone
// (destroyed or hidden), so that no later search finds it. False when it is still there after
// `timeoutMs`.
bool DismissMessageBox(const MessageBoxInfo& box, int buttonId = IDOK, DWORD timeoutMs = kHarnessTimeoutMs);

// Answers the next message box of this process from its own thread (while the test's thread sits in
// the box's modal loop): waits for it (the harness's patience), notes its caption, text and the number of boxes
// open, presses `button` and waits for the box to go.
class MessageBoxAnswer
{
public:
    explicit MessageBoxAnswer(int button = IDOK, DWORD timeoutMs = kHarnessTimeoutMs);
    ~MessageBoxAnswer();
    MessageBoxAnswer(const MessageBoxAnswer&) = delete;
    MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;
    // Waits for the answer; true when a box was answered and went away.
    bool Wait();
    // What the box said (these wait for the answer too).
    std::wstring Text()
    {
        Wait();
        return m_text;
    }
    std::wstring Caption()
    {
        Wait();
        return m_caption;
    }
    int BoxesOpen()
    {
        Wait();
        return m_boxes;
    }

private:
    std::wstring m_text, m_caption;
    int m_boxes = 0;
    bool m_answered = false;
    std::thread m_thread; // last: it starts once the fields it writes exist
};

} // namespace testsupport
