/*
 * Adds an overlay tip to a combo box for text too long for its edit part. Mouse moves over that
 * part measure the text and show or hide the tip, while a timer hides it after the pointer has
 * left. The drop-down list is a separate window, subclassed when it first asks for its colours,
 * and from then on it handles its own tip.
 */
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
    m_tip.Destroy(); // before the window it covers
    if (m_hWnd) DestroyWindow();
}

void CXTipComboBox::PreSubclassWindow()
{
    // The tip's window (a pop-up) is made when the pointer first comes over the text: a window
    // that opens many of these boxes pays for none before it shows.
    CComboBox::PreSubclassWindow();
}

HBRUSH CXTipComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The list asks its combo box for colours before it draws, which gives access to its handle.
    // The m_hWnd test keeps it from being subclassed twice.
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
    // With a client width of 120 and a thumb width of 17, the text area is 101 wide.
    area.right -= ::GetSystemMetrics(SM_CXHTHUMB) + 2;
    return area;
}

void CXTipComboBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect area = TextArea();
    if (!area.PtInRect(point))
    {
        if (m_tip.Window()) m_tip.Hide();
    }
    else
    {
        if (!m_tip.Window()) m_tip.Create(*this, false);
        // Converted only after the hit test, which compares in client coordinates; the tip is
        // placed in screen ones.
        ClientToScreen(&area);
        CString text;
        GetWindowText(text);
        // The margin of 6 counts as unusable: in an area 101 wide, text of 96 gets a tip and text
        // of 95 does not.
        if (m_tip.TextWidth(text) > area.Width() - 6)
        {
            const bool focused = ::GetFocus() == m_hWnd;
            // Follows the look of the selection, which is highlighted only while the box has the
            // focus.
            m_tip.SetColours(::GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_WINDOW),
                             ::GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            m_tip.ShowAt(text, CPoint(area.left + 1, area.top + 3));
        }
        else
        {
            m_tip.Hide();
        }
    }
    CComboBox::OnMouseMove(nFlags, point);
}

void CXTipComboBox::OnTimer(UINT_PTR nIDEvent)
{
    // The tip takes its own timer first; other timers reach the combo box.
    if (!m_tip.OnOwnerTimer(nIDEvent, TextArea())) CComboBox::OnTimer(nIDEvent);
}
