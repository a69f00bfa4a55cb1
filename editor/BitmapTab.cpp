#include "BitmapTab.h"

namespace
{
const COLORREF kStripTransparent = RGB(0xFF, 0x00, 0xFF);
}

BEGIN_MESSAGE_MAP(CBitmapTab, CButtonST)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CBitmapTab::OnClicked)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CBitmapTab::CBitmapTab() : m_nBitmapBase(0), m_nCurrentPage(-1), m_nTabCount(0), m_nPageCount(0) {}

CBitmapTab::~CBitmapTab()
{
    m_pages.RemoveAll(); // the pages belong to the parent
}

DWORD CBitmapTab::SetTabBitmaps(UINT in, COLORREF transIn, UINT out, COLORREF transOut, UINT disabled,
                                COLORREF transDisabled, int tabCount)
{
    DWORD result = SetBitmaps(in, transIn, out, transOut, disabled, transDisabled);
    m_nBitmapBase = in;
    m_nTabCount = tabCount;
    return result;
}

void CBitmapTab::AddPage(CDialog* page)
{
    m_pages.Add(page);
    m_nPageCount = (int)m_pages.GetSize();
}

void CBitmapTab::MovePages(const RECT& rect)
{
    for (INT_PTR i = 0; i < m_pages.GetSize(); ++i)
    {
        CDialog* page = m_pages.GetAt(i);
        if (page == nullptr) continue;
        page->ShowWindow(SW_HIDE);
        page->SetWindowPos(NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                           SWP_NOZORDER | SWP_HIDEWINDOW);
    }
}

void CBitmapTab::SelectPage(int index)
{
    if (index < 0 || index >= m_nPageCount || index == m_nCurrentPage) return;
    if (m_nCurrentPage == -1) m_nCurrentPage = index;
    CDialog* current = m_pages.GetAt(m_nCurrentPage);
    if (current != nullptr) current->ShowWindow(SW_HIDE);
    m_nCurrentPage = index;
    const UINT strip = m_nBitmapBase + (UINT)index;
    SetBitmaps(strip, kStripTransparent, strip, kStripTransparent, strip, kStripTransparent);
    CDialog* page = m_pages.GetAt(index);
    if (page != nullptr) page->ShowWindow(SW_SHOW);
}

int CBitmapTab::TabFromX(int x) const
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    // No tabs, or more tabs than pixels, leave no zone to select.
    if (m_nTabCount <= 0 || client.Width() / m_nTabCount == 0) return -1;
    if (x < client.left || x >= client.right) return -1;
    const int tabWidth = client.Width() / m_nTabCount;
    return (x - client.left) / tabWidth;
}

BOOL CBitmapTab::OnClicked()
{
    const DWORD position = ::GetMessagePos();
    CPoint point((short)LOWORD(position), (short)HIWORD(position));
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
    {
        const int index = TabFromX(point.x);
        if (index >= 0) SelectPage(index);
    }
    Invalidate(TRUE);
    if (m_nCurrentPage >= 0 && m_nCurrentPage < m_pages.GetSize() && m_pages.GetAt(m_nCurrentPage) != nullptr)
        m_pages.GetAt(m_nCurrentPage)->ShowWindow(SW_SHOW);
    return FALSE; // the parent also reacts to the change of page
}

int CBitmapTab::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CButtonST::OnCreate(lpCreateStruct) == -1) return -1;
    SetTransparent(FALSE);
    SetDrawBorder(FALSE, TRUE);
    return 0;
}
