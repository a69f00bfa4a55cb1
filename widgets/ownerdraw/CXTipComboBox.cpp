#include "CXTipComboBox.h"

IMPLEMENT_DYNAMIC(CXTipComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CXTipComboBox, CComboBox)
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CXTipComboBox::CXTipComboBox() = default;

CXTipComboBox::~CXTipComboBox()
{
    if (m_list.m_hWnd) m_list.UnsubclassWindow();
    if (m_toolTip && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
    if (m_hWnd) DestroyWindow();
}

void CXTipComboBox::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    if (m_toolTip && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
    m_toolTip = CreateTrackingTip(m_hWnd, m_toolInfo, false);
}

HBRUSH CXTipComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_LISTBOX && !m_list.m_hWnd && pWnd && pWnd->m_hWnd) m_list.SubclassWindow(pWnd->m_hWnd);
    return CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CXTipComboBox::OnDestroy()
{
    if (m_list.m_hWnd) m_list.UnsubclassWindow();
    CComboBox::OnDestroy();
}

CRect CXTipComboBox::TextArea() const
{
    CRect area;
    GetClientRect(&area);
    area.right -= ::GetSystemMetrics(SM_CXHTHUMB) + 2;
    return area;
}

void CXTipComboBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect area = TextArea();
    if (!area.PtInRect(point))
    {
        ::SendMessageW(m_toolTip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_toolInfo);
    }
    else
    {
        ClientToScreen(&area);
        CString text;
        GetWindowText(text);
        HDC dc = ::GetDC(m_hWnd);
        HGDIOBJ old = ::SelectObject(dc, (HFONT)SendMessage(WM_GETFONT));
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
        if (extent.cx > area.Width() - 6)
        {
            const CPoint at(area.left + 1, area.top + 3);
            const bool focused = ::GetFocus() == m_hWnd;
            ::SendMessageW(m_toolTip, TTM_SETTIPBKCOLOR, ::GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_WINDOW), 0);
            ::SendMessageW(m_toolTip, TTM_SETTIPTEXTCOLOR,
                           ::GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), 0);
            m_toolInfo.lpszText = const_cast<LPWSTR>((LPCWSTR)text);
            ::SendMessageW(m_toolTip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&m_toolInfo);
            m_toolInfo.lpszText = const_cast<LPWSTR>(L"");
            ::SendMessageW(m_toolTip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
            ::SendMessageW(m_toolTip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&m_toolInfo);
            SetTimer(kTipTimer, 80, NULL);
        }
        else
        {
            ::SendMessageW(m_toolTip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_toolInfo);
        }
    }
    CComboBox::OnMouseMove(nFlags, point);
}

void CXTipComboBox::OnTimer(UINT_PTR nIDEvent)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (!TextArea().PtInRect(point))
    {
        KillTimer(nIDEvent);
        ::SendMessageW(m_toolTip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_toolInfo);
    }
}
