#include "CXTipListBox.h"

IMPLEMENT_DYNAMIC(CXTipListBox, CListBox)

HWND CreateTrackingTip(HWND owner, TOOLINFOW& toolInfo, bool withoutBorder)
{
    HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, NULL, NULL, NULL);
    if (!tip) return NULL;
    // The record's size is the real structure's, so 64-bit Windows accepts it.
    toolInfo = TOOLINFOW{};
    toolInfo.cbSize = sizeof(TOOLINFOW);
    toolInfo.uFlags = TTF_TRACK | TTF_TRANSPARENT;
    toolInfo.hwnd = owner;
    toolInfo.lpszText = const_cast<LPWSTR>(L"");
    ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 0x7FFF);
    ::SendMessageW(tip, TTM_ADDTOOLW, 0, (LPARAM)&toolInfo);
    ::SendMessageW(tip, TTM_SETTIPBKCOLOR, ::GetSysColor(COLOR_HIGHLIGHT), 0);
    ::SendMessageW(tip, TTM_SETTIPTEXTCOLOR, ::GetSysColor(COLOR_HIGHLIGHTTEXT), 0);
    RECT margin = {0, -1, 0, -1};
    ::SendMessageW(tip, TTM_SETMARGIN, 0, (LPARAM)&margin);
    ::SendMessageW(tip, WM_SETFONT, (WPARAM)::SendMessageW(owner, WM_GETFONT, 0, 0), FALSE);
    if (withoutBorder) ::SetWindowLongPtrW(tip, GWL_STYLE, ::GetWindowLongPtrW(tip, GWL_STYLE) & ~(LONG_PTR)WS_BORDER);
    return tip;
}

BEGIN_MESSAGE_MAP(CXTipListBox, CListBox)
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CXTipListBox::CXTipListBox() = default;

CXTipListBox::~CXTipListBox()
{
    if (m_toolTip && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
}

void CXTipListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    if (m_toolTip && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
    m_toolTip = CreateTrackingTip(m_hWnd, m_toolInfo, true);
}

void CXTipListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
    {
        ::SendMessageW(m_toolTip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_toolInfo);
    }
    else
    {
        const DWORD hit = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
        if (HIWORD(hit) == 0)
        { // on an item
            const int item = LOWORD(hit);
            CString text;
            GetText(item, text);
            CRect itemRect;
            SendMessage(LB_GETITEMRECT, (WPARAM)item, (LPARAM)&itemRect);
            ClientToScreen(&itemRect);
            HDC dc = ::GetDC(m_hWnd);
            HGDIOBJ old = ::SelectObject(dc, (HFONT)SendMessage(WM_GETFONT));
            SIZE extent = {};
            ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
            ::SelectObject(dc, old);
            ::ReleaseDC(m_hWnd, dc);
            if (extent.cx > itemRect.Width() - 3)
            {
                m_toolInfo.lpszText = const_cast<LPWSTR>((LPCWSTR)text);
                ::SendMessageW(m_toolTip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&m_toolInfo);
                m_toolInfo.lpszText = const_cast<LPWSTR>(L"");
                ::SendMessageW(m_toolTip, TTM_TRACKPOSITION, 0, MAKELPARAM(itemRect.left, itemRect.top));
                ::SendMessageW(m_toolTip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&m_toolInfo);
                SetTimer(kTipTimer, 80, NULL);
            }
            else
            {
                ::SendMessageW(m_toolTip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_toolInfo);
            }
        }
    }
    CListBox::OnMouseMove(nFlags, point);
}

void CXTipListBox::OnTimer(UINT_PTR nIDEvent)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point) || !(GetStyle() & WS_VISIBLE))
    {
        KillTimer(nIDEvent);
        ::SendMessageW(m_toolTip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_toolInfo);
    }
}
