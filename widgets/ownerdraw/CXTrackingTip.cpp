/*
 * Wraps a tracking tooltip that its owner places by hand over clipped text. The owner calls Create
 * once it has a window, compares TextWidth with the room it has, then calls ShowAt or Hide. ShowAt
 * also starts a timer on the owner's window, so the owner must pass its timer messages to
 * OnOwnerTimer, which takes the tip away.
 */
#include "CXTrackingTip.h"

namespace
{
const UINT kWatchPeriodMs = 80;
}

void CXTrackingTip::Create(CWnd& owner, bool withoutBorder)
{
    Destroy();
    // Kept as a bare pointer, so the owner must outlive its use here.
    m_owner = &owner;
    m_window = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner.m_hWnd, NULL, NULL, NULL);
    if (!m_window) return;
    // The record's size is the real structure's, so 64-bit Windows accepts it.
    m_toolInfo = TOOLINFOW{};
    m_toolInfo.cbSize = sizeof(TOOLINFOW);
    // Tracking lets the code set position and visibility; transparency passes mouse messages on to
    // the window below, so the owner still gets moves under the tip.
    m_toolInfo.uFlags = TTF_TRACK | TTF_TRANSPARENT;
    m_toolInfo.hwnd = owner.m_hWnd;
    m_toolInfo.lpszText = const_cast<LPWSTR>(L"");
    ::SendMessageW(m_window, TTM_SETMAXTIPWIDTH, 0, 0x7FFF);
    ::SendMessageW(m_window, TTM_ADDTOOLW, 0, (LPARAM)&m_toolInfo);
    SetColours(::GetSysColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT margin = {0, -1, 0, -1};
    ::SendMessageW(m_window, TTM_SETMARGIN, 0, (LPARAM)&margin);
    ::SendMessageW(m_window, WM_SETFONT, (WPARAM)owner.SendMessage(WM_GETFONT), FALSE);
    if (withoutBorder)
        ::SetWindowLongPtrW(m_window, GWL_STYLE, ::GetWindowLongPtrW(m_window, GWL_STYLE) & ~(LONG_PTR)WS_BORDER);
}

void CXTrackingTip::Destroy()
{
    // The system destroys an owned window along with its owner, so the handle may already be dead.
    if (m_window && ::IsWindow(m_window)) ::DestroyWindow(m_window);
    m_window = NULL;
}

int CXTrackingTip::TextWidth(const CString& text) const
{
    CClientDC dc(m_owner);
    CFont* font = CFont::FromHandle((HFONT)m_owner->SendMessage(WM_GETFONT));
    CFont* old = dc.SelectObject(font);
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
}

void CXTrackingTip::SetColours(COLORREF back, COLORREF text)
{
    ::SendMessageW(m_window, TTM_SETTIPBKCOLOR, back, 0);
    ::SendMessageW(m_window, TTM_SETTIPTEXTCOLOR, text, 0);
}

void CXTrackingTip::ShowAt(const CString& text, CPoint screenTopLeft)
{
    m_toolInfo.lpszText = const_cast<LPWSTR>((LPCWSTR)text);
    ::SendMessageW(m_window, TTM_UPDATETIPTEXTW, 0, (LPARAM)&m_toolInfo);
    m_toolInfo.lpszText = const_cast<LPWSTR>(L""); // the text is the caller's: no pointer kept to it
    ::SendMessageW(m_window, TTM_TRACKPOSITION, 0, MAKELPARAM(screenTopLeft.x, screenTopLeft.y));
    ::SendMessageW(m_window, TTM_TRACKACTIVATE, TRUE, (LPARAM)&m_toolInfo);
    // A repeated call restarts the same timer instead of adding one.
    m_owner->SetTimer(kTimer, kWatchPeriodMs, NULL);
}

// Leaves the watch timer running; OnOwnerTimer ends it at a tick that finds the pointer outside.
void CXTrackingTip::Hide() { ::SendMessageW(m_window, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_toolInfo); }

bool CXTrackingTip::OnOwnerTimer(UINT_PTR timer, const CRect& clientArea, bool ownerShown)
{
    if (timer != kTimer) return false;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    m_owner->ScreenToClient(&cursor);
    if (clientArea.PtInRect(cursor) && ownerShown) return true;
    m_owner->KillTimer(kTimer);
    Hide();
    // skip
    return true;
}
