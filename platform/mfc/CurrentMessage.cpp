// CCurrentMessageScope: the public way to set the message the thread's window machinery is handling.
#include "afxcurmsg.h"
#include "WndThreadState.h"

CCurrentMessageScope::CCurrentMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG& current = AfxGetWndThreadState()->m_lastSentMsg;
    m_previous = current;
    current.hwnd = hWnd;
    current.message = message;
    current.wParam = wParam;
    current.lParam = lParam;
}

// The state is per thread and the scope is not copyable, so it always closes on the thread that opened it.
CCurrentMessageScope::~CCurrentMessageScope() { AfxGetWndThreadState()->m_lastSentMsg = m_previous; }
