/*
 * Turns one owner-drawn button into a tab strip that switches between dialog pages. A click is
 * turned into a tab index from its x position, and SelectPage then hides the old page, loads the
 * strip bitmap for that tab and shows the new page. DrawItem writes the page captions over the
 * bitmap. SetTabBitmaps and AddPage have to come before the first SelectPage, because it needs the
 * bitmap base and the pages.
 */
#include "BitmapTab.h"

namespace
{
const COLORREF kStripTransparent = RGB(0xFF, 0x00, 0xFF);
// The strip pictures' geometry: a tab's face keeps this far from its zone's sides, the others'
// faces start lower than the selected one's, and a line along the bottom marks the strip's edge.
const int kCaptionSideInset = 4;
const int kSelectedFaceTop = 1;
const int kOtherFaceTop = 5;
const int kBottomEdge = 2;
const COLORREF kSelectedCaption = RGB(40, 60, 110);
const COLORREF kOtherCaption = RGB(100, 105, 120);
} // namespace

BEGIN_MESSAGE_MAP(CBitmapTab, CButtonST)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CBitmapTab::OnClicked)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CBitmapTab::CBitmapTab() : m_nBitmapBase(0), m_nCurrentPage(-1), m_nTabCount(0), m_nPageCount(0) {}

CBitmapTab::~CBitmapTab()
{
    m_pages.RemoveAll(); // the pages belong to the parent
}

// The first bitmap id doubles as the base for the strips, so their resource ids must be
// consecutive in tab order. The tab count sets the zones, while SelectPage checks against the
// number of pages added.
DWORD CBitmapTab::SetTabBitmaps(UINT in, COLORREF transIn, UINT out, COLORREF transOut, UINT disabled,
                                COLORREF transDisabled, int tabCount)
{
    DWORD result = SetBitmaps(in, transIn, out, transOut, disabled, transDisabled);
    m_nBitmapBase = in;
    m_nTabCount = tabCount;
    return result;
}

// The order of the calls decides the tab index. A null page is accepted and keeps its place, as
// the other methods check for it.
void CBitmapTab::AddPage(CDialog* page)
{
    m_pages.Add(page);
    m_nPageCount = (int)m_pages.GetSize();
}

// Leaves every page hidden, the current one included. SelectPage does not show it again when given
// the same index, because it returns early.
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
    // On the first selection there is no old page; using the new index avoids reading the array at
    // -1.
    if (m_nCurrentPage == -1) m_nCurrentPage = index;
    CDialog* current = m_pages.GetAt(m_nCurrentPage);
    if (current != nullptr) current->ShowWindow(SW_HIDE);
    m_nCurrentPage = index;
    const UINT strip = m_nBitmapBase + (UINT)index;
    // The same strip serves the three button states, so hovering or pressing does not change the
    // look. With base 200, tab 2 uses bitmap 202.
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
    // In a strip 300 pixels wide with 4 tabs a zone is 75 wide, so x 160 gives tab 2.
    return (x - client.left) / tabWidth;
}

CString CBitmapTab::GetTabCaption(int index) const
{
    CString caption;
    if (index < 0 || index >= m_pages.GetSize()) return caption;
    CDialog* page = m_pages.GetAt(index);
    // A page whose window does not exist yet has no text to ask for; its caption stays empty and
    // DrawItem skips it.
    if (page != nullptr && page->GetSafeHwnd() != NULL) page->GetWindowText(caption);
    return caption;
}

CRect CBitmapTab::CaptionRect(int index) const
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    if (m_nTabCount <= 0 || index < 0 || index >= m_nTabCount) return CRect();
    const int tabWidth = client.Width() / m_nTabCount;
    const int left = client.left + index * tabWidth;
    const int top = client.top + (index == m_nCurrentPage ? kSelectedFaceTop : kOtherFaceTop);
    // For a 300x30 strip with 4 tabs, tab 1 starts at 75 and gets the rectangle 79, 5, 146, 28;
    // when selected its top is 1.
    return CRect(left + kCaptionSideInset, top, left + tabWidth - kCaptionSideInset, client.bottom - kBottomEdge);
}

void CBitmapTab::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The base class paints the strip first, since it would otherwise cover the captions. The
    // font, text colour and background mode changed below are restored at the end, because the
    // device context is not owned here.
    CButtonST::DrawItem(lpDrawItemStruct);
    HDC dc = lpDrawItemStruct->hDC;
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    // A control without a font of its own returns NULL, and the context's current font is then
    // used.
    HGDIOBJ oldFont = font != NULL ? ::SelectObject(dc, font) : NULL;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::GetTextColor(dc);
    for (int i = 0; i < m_nTabCount; ++i)
    {
        const CString caption = GetTabCaption(i);
        if (caption.IsEmpty()) continue;
        CRect rect = CaptionRect(i);
        ::SetTextColor(dc, i == m_nCurrentPage ? kSelectedCaption : kOtherCaption);
        ::DrawTextW(dc, caption, caption.GetLength(), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    if (oldFont != NULL) ::SelectObject(dc, oldFont);
}

BOOL CBitmapTab::OnClicked()
{
    // The click notice carries no coordinates, so the screen position of the last retrieved
    // message is used.
    const DWORD position = ::GetMessagePos();
    // The casts keep the sign: on a monitor left of the primary one, 0xFFF6 means -10 and not
    // 65526.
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
    // Shows the current page even if the selection did not change, for example after MovePages hid
    // it.
    if (m_nCurrentPage >= 0 && m_nCurrentPage < m_pages.GetSize() && m_pages.GetAt(m_nCurrentPage) != nullptr)
        m_pages.GetAt(m_nCurrentPage)->ShowWindow(SW_SHOW);
    return FALSE; // the parent also reacts to the change of page
}

// Runs for a button made with Create; a control subclassed from a dialog template has had its
// creation message already. Returning -1 makes the creation fail.
int CBitmapTab::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CButtonST::OnCreate(lpCreateStruct) == -1) return -1;
    SetTransparent(FALSE);
    SetDrawBorder(FALSE, TRUE);
    return 0;
}
