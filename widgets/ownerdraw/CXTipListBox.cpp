/*
 * Shows an overlay tip on a list item whose text is wider than its row. Each mouse move finds the
 * item under the pointer and compares widths, and a timer removes the tip when the pointer leaves
 * or the list is hidden.
 */
#include "CXTipListBox.h"

IMPLEMENT_DYNAMIC(CXTipListBox, CListBox)

BEGIN_MESSAGE_MAP(CXTipListBox, CListBox)
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CXTipListBox::CXTipListBox() = default;

CXTipListBox::~CXTipListBox() = default;

void CXTipListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    // The window is already attached here, so the tip can take its handle and font.
    m_tip.Create(*this, true);
}

void CXTipListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
    {
        m_tip.Hide();
    }
    else
    {
        const DWORD hit = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
        // The high word is nonzero when the point lies outside the items, where the low word names
        // merely the nearest one.
        if (HIWORD(hit) == 0)
        { // on an item
            const int item = LOWORD(hit);
            CString text;
            GetText(item, text);
            CRect itemRect;
            SendMessage(LB_GETITEMRECT, (WPARAM)item, (LPARAM)&itemRect);
            ClientToScreen(&itemRect);
            if (m_tip.TextWidth(text) > itemRect.Width() - 3)
                m_tip.ShowAt(text, itemRect.TopLeft());
            else
                m_tip.Hide();
        }
    }
    CListBox::OnMouseMove(nFlags, point);
}

void CXTipListBox::OnTimer(UINT_PTR nIDEvent)
{
    CRect client;
    GetClientRect(&client);
    // The list's own timers (it scrolls on one while the button is held) stay the list's.
    if (!m_tip.OnOwnerTimer(nIDEvent, client, (GetStyle() & WS_VISIBLE) != 0)) CListBox::OnTimer(nIDEvent);
}
