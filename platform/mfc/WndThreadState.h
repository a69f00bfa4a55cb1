// WndThreadState.h - private to the layer: what the window machinery keeps per thread.
#pragma once
#include <windows.h>

class CWnd;
class CWinThread;

struct AfxWndThreadState
{
    MSG m_lastSentMsg;           // message being handled by the innermost window procedure
    CWnd* m_pWndInit;            // object waiting for its window (creation hook)
    HHOOK m_hHookOldCbtFilter;   // the creation hook while installed
    HWND m_hLockoutNotifyWindow; // window whose control notifications are ignored (UpdateData)
    CWinThread* m_pCurrentWinThread;
    int m_nWndProcDepth; // nesting of framework window procedures on this thread
    MSG m_msgCur;        // current message of a loop run without a CWinThread
};

AfxWndThreadState* AfxGetWndThreadState();

// The message the calling thread's loop pumped last (the thread object's m_msgCur).
MSG* AfxGetCurrentLoopMessage();
// Takes the next message into the current loop message and dispatches it as AfxPumpMessage does,
// but never waits: bPumped is FALSE when no message was there. FALSE on WM_QUIT.
BOOL AfxPumpWaitingMessage(BOOL& bPumped);

// Tooltips for child windows (ToolTips.cpp): the pre-translation step of a window, the end of a
// window that may hold the thread's tool or be its tooltip control, and the default tip text
// for a TTN_NEEDTEXT that no message map answered.
void AfxToolTipFilter(CWnd* pWnd, MSG* pMsg);
void AfxToolTipWindowGone(HWND hWnd);
// Frees the calling thread's tooltip state (and its tooltip window) as a framework thread ends.
void AfxEndThreadToolTips();
BOOL AfxDefaultToolTipText(HWND hWndSelf, NMHDR* pNMHDR, LRESULT* pResult);
