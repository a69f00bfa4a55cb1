// afxcurmsg.h - the message CWnd::GetCurrentMessage reports, for window procedures of our own.
#pragma once
#include <windows.h>

// For the scope's life, CWnd::GetCurrentMessage on this thread reports the given message.
// The framework's own window procedure does this for every message it dispatches; a window
// procedure that reaches framework code another way (a subclassing hook chain, for one) opens
// a scope so that handlers it calls see the message being handled, not an older one.
// Scopes nest: each restores the message that was current when it opened.
class CCurrentMessageScope
{
public:
    CCurrentMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    ~CCurrentMessageScope();
    CCurrentMessageScope(const CCurrentMessageScope&) = delete;
    CCurrentMessageScope& operator=(const CCurrentMessageScope&) = delete;

private:
    MSG m_previous;
};
