// The basic Windows controls and their owner-draw entry points reached through reflection.
#include "afxwin.h"

// Creates the standard Windows controls under their system class names and wraps some of their
// messages in typed calls. For statics, buttons, list boxes and combo boxes, owner-draw messages
// arrive at OnChildNotify, which casts lParam to the matching structure and calls a method such as
// DrawItem that a derived class overrides. The answer travels back through pResult, and TRUE as
// return value means the message was handled. Messages without a case go on to
// CWnd::OnChildNotify. The objects keep no state of their own here; everything works on the window
// behind m_hWnd.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

// Each wrapper destroys its control with it, as a CWnd does.
CStatic::~CStatic() { DestroyWindow(); }
CButton::~CButton() { DestroyWindow(); }
// Inside a destructor, virtual calls reach no further than this class. A derived list box whose
// DeleteItem frees item data must therefore destroy the window in its own destructor, or the
// WM_DELETEITEM messages sent during destruction end in the empty default.
CListBox::~CListBox() { DestroyWindow(); }
CComboBox::~CComboBox() { DestroyWindow(); }
CEdit::~CEdit() { DestroyWindow(); }
CScrollBar::~CScrollBar() { DestroyWindow(); }

/////////////////////////////////////////////////////////////////////////////
// CStatic

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("STATIC"), lpszText, dwStyle, rect, pParentWnd, nID);
}

// A static with the owner-draw style stays unpainted until a derived class overrides this.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    // The caller may pass NULL when it has no use for the result.
    if (pResult != NULL) *pResult = TRUE;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// CButton

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("BUTTON"), lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult != NULL) *pResult = TRUE;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// CListBox

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("LISTBOX"), NULL, dwStyle, rect, pParentWnd, nID);
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The point is in client coordinates. The reply packs the nearest item's index in the low word
    // and an outside flag in the high word: 0x00010004 means item 4 is nearest, but the point lies
    // outside the client area.
    DWORD dw = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(dw) != 0;
    return LOWORD(dw);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    // The length is asked for first to size the buffer; an invalid index gives LB_ERR and leaves
    // the caller with an empty string.
    int nLength = GetTextLen(nIndex);
    if (nLength == LB_ERR)
    {
        rString.Empty();
        return;
    }
    nLength = GetText(nIndex, rString.GetBuffer(nLength + 1));
    // LB_ERR is -1, which ReleaseBuffer would take as a request to look for the terminator, so a
    // failed read is turned into length 0.
    rString.ReleaseBuffer(nLength == LB_ERR ? 0 : nLength);
}

// Owner-drawn list boxes must override the entry points their styles use; the defaults do nothing.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Returning 0 declares any two items equal, so a sorted owner-drawn list without strings gets no
// useful order until this is overridden.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
// For both key hooks, -1 asks the list box to carry out its default action for the key; 0 or more
// would name an item to act on.
int CListBox::VKeyToItem(UINT, UINT) { return -1; }
int CListBox::CharToItem(UINT, UINT) { return -1; }

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // TRUE is the answer for the draw, measure and delete messages; the compare and key cases
    // replace it with the value their method returns.
    LRESULT lResult = TRUE;
    switch (message)
    {
        case WM_DRAWITEM: DrawItem((LPDRAWITEMSTRUCT)lParam); break;
        case WM_MEASUREITEM: MeasureItem((LPMEASUREITEMSTRUCT)lParam); break;
        case WM_COMPAREITEM: lResult = CompareItem((LPCOMPAREITEMSTRUCT)lParam); break;
        case WM_DELETEITEM: DeleteItem((LPDELETEITEMSTRUCT)lParam); break;
        // The low word holds the key and the high word the caret position.
        case WM_VKEYTOITEM: lResult = VKeyToItem(LOWORD(wParam), HIWORD(wParam)); break;
        case WM_CHARTOITEM: lResult = CharToItem(LOWORD(wParam), HIWORD(wParam)); break;
        default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult != NULL) *pResult = lResult;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// CComboBox

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("COMBOBOX"), NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBox::GetComboBoxInfo(PCOMBOBOXINFO pcbi) const
{
    // The API rejects the structure unless its size is filled in, so callers need not set it. The
    // pointer must not be NULL.
    pcbi->cbSize = sizeof(COMBOBOXINFO);
    return ::GetComboBoxInfo(m_hWnd, pcbi);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    int nLength = GetLBTextLen(nIndex);
    if (nLength == CB_ERR)
    {
        rString.Empty();
        return;
    }
    // One extra character makes room for the terminator, which the reported length leaves out.
    nLength = GetLBText(nIndex, rString.GetBuffer(nLength + 1));
    rString.ReleaseBuffer(nLength == CB_ERR ? 0 : nLength);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = TRUE;
    switch (message)
    {
        case WM_DRAWITEM: DrawItem((LPDRAWITEMSTRUCT)lParam); break;
        case WM_MEASUREITEM: MeasureItem((LPMEASUREITEMSTRUCT)lParam); break;
        case WM_COMPAREITEM: lResult = CompareItem((LPCOMPAREITEMSTRUCT)lParam); break;
        case WM_DELETEITEM: DeleteItem((LPDELETEITEMSTRUCT)lParam); break;
        default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult != NULL) *pResult = lResult;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// CEdit

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("EDIT"), NULL, dwStyle, rect, pParentWnd, nID);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    // Must come before the size is written: a buffer without room for one character has no room
    // for that word either.
    if (nMaxLength <= 0) return 0;
    // EM_GETLINE reads the buffer size from the buffer's first word.
    *(LPWORD)lpszBuffer = (WORD)nMaxLength;
    return (int)SendMessage(EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // Start sits in the low word and end in the high word, so neither can exceed 65535.
    // MAKELONG(2, 5) selects the characters at 2, 3 and 4.
    SendMessage(EM_SETSEL, LOWORD(dwSelection), HIWORD(dwSelection));
    // EM_SETSEL does not scroll by itself; this brings the caret into view.
    if (!bNoScroll) SendMessage(EM_SCROLLCARET, 0, 0);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    // Full-width positions, so the special values work as well: 0 and -1 select the whole text.
    SendMessage(EM_SETSEL, nStartChar, nEndChar);
    if (!bNoScroll) SendMessage(EM_SCROLLCARET, 0, 0);
}

/////////////////////////////////////////////////////////////////////////////
// CScrollBar

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("SCROLLBAR"), NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    // The API returns the thumb position, where 0 is a valid value, so its result cannot serve as
    // a success flag.
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO info;
    info.cbSize = sizeof(SCROLLINFO);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &info)) return 0;
    int nMax = info.nMax;
    // With a proportional thumb the last reachable position is nMax - (nPage - 1): a range of 0 to
    // 99 with a page of 10 stops at 90. A page of 0 or 1 takes nothing off.
    if (info.nPage > 1) nMax -= (int)info.nPage - 1;
    return nMax;
}
