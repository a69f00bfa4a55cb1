#pragma once
// Who holds a window disabled: the one owner of a window's enabled state. Every window that
// disables another while it shows takes a hold on it instead of calling EnableWindow itself: the
// framework's boxes (AfxMessageBox, CWnd::MessageBox, CDialog::DoModal and the common dialogs) and
// the system's own dialogs the program opens (the open-file dialog, the folder browser: a
// CWindowBoxHold around them) hold their owner and its top-level window, and a small modeless window (a busy or progress window) holds its owner and
// the main window. The first hold disables the window and notes whether it was enabled (while a
// release is still on its way to the window's thread, what that release asked for); further
// holds only count; each change applies the state again (a system box that enabled its owner as it
// closed leaves it disabled when another hold remains). The window is enabled again when the last
// hold goes, and only when it was enabled as the first was taken. So a window that closes while
// another still stands over the same window leaves it disabled, in whichever order they close.
//
// A holder is named by an address of its own: it holds a window once however often it takes it,
// and gives back only what it holds, so a release that comes twice counts once.
//
// Any thread may take and give back holds. The state is applied outside the lock (EnableWindow
// sends the window messages, which its thread may answer only after taking a hold of its own), and
// applied again until no change came meanwhile, so the window always ends in the state of the
// holds. A framework window of another thread is set by its own thread, through a message that
// the framework's window procedure answers (AfxApplyWindowHolds); the thread that changed the
// holds waits for it only a bounded time.
#include <windows.h>

// Disables the window for the holder (nothing more when the holder holds it already).
void HoldWindowDisabled(HWND hWnd, const void* pHolder);
// The same for a box (a message box or a modal dialog the user must answer): counted apart, so
// that the window can tell whether a box stands over it.
void HoldWindowForBox(HWND hWnd, const void* pHolder);
// Gives the holder's hold on the window back; the last hold enables the window if it was enabled
// when the first was taken. When the last box over a window goes, the window is posted
// AfxBoxesClosedMessage().
void ReleaseWindowHold(HWND hWnd, const void* pHolder);
// Gives back every hold of the holder.
void ReleaseWindowHolds(const void* pHolder);
// The number of holders that hold the window disabled, and of those the boxes.
int WindowHoldCount(HWND hWnd);
int WindowBoxCount(HWND hWnd);
// The message (registered, wParam and lParam 0) posted to a window when the last box over it has
// closed.
UINT AfxBoxesClosedMessage();

// The framework's window procedure passes every message here first: the message that applies the
// holds is answered (nonzero) on the window's own thread; any other gives 0.
LRESULT AfxApplyWindowHolds(HWND hWnd, UINT nMsg);

// A box's holds: the owner and, when it differs, the owner's top-level window (nothing for no
// owner or the desktop).
void HoldBoxOwners(HWND hOwner, const void* pHolder);

// A box's holds for its life (HoldBoxOwners).
class CWindowBoxHold
{
public:
    explicit CWindowBoxHold(HWND hOwner) { HoldBoxOwners(hOwner, this); }
    ~CWindowBoxHold() { Release(); }
    CWindowBoxHold(const CWindowBoxHold&) = delete;
    CWindowBoxHold& operator=(const CWindowBoxHold&) = delete;
    void Release() { ReleaseWindowHolds(this); }
};

// The owner of a box the framework shows for the application (AfxMessageBox): the last active
// popup of the main window, passing over modeless windows (a busy or progress window, which their
// own work closes) and over the boxes and dialogs of other threads to their owners, so that the box
// stays until the user answers it and holds disabled no box that another thread waits on. From any
// thread.
HWND AfxGetBoxOwner();
// Marks a window as modeless for AfxGetBoxOwner (the framework's modeless dialogs are marked as
// they are created).
void AfxMarkModelessWindow(HWND hWnd);
