/*
 * Paints a combo box with a flat or sunken frame and its own drop button inside the client area,
 * and attaches its edit field and list so that they react together. Initialisation creates the
 * tooltip, measures the font and attaches the children that exist; OnParentNotify and OnCtlColor
 * attach those that appear later. Mouse and focus changes reach SetHighlighted, which redraws
 * through OnPaint. DrawItem serves both the system's owner-draw requests and OnPaint's closed
 * selection field. The heights from MeasureFont must be current before item heights are set, so a
 * font change measures again first.
 */
#include "widgets/toolkit/OXCoolComboBox.h"

namespace
{
const TCHAR kSampleText[] = _T("ygaQ!|"); // ascenders, descenders and a full-height bar
} // namespace

// Passes the edit field's focus changes on to the combo box. This comes before the base call,
// because the base may flip the edit field's own highlight flag, which both tests read.
void COXCoolComboEdit::OnFocusChange(CWnd* pWndGain, CWnd* pWndLose)
{
    if (m_pCombo != NULL && ::IsWindow(m_pCombo->m_hWnd))
    {
        if (pWndGain != NULL && pWndGain->m_hWnd == m_hWnd && !IsHighlighted())
            m_pCombo->SetHighlighted(TRUE);
        else if (pWndLose != NULL && pWndLose->m_hWnd == m_hWnd && IsHighlighted())
            m_pCombo->SetHighlighted(FALSE);
    }
    COXCoolCtrl<CEdit>::OnFocusChange(pWndGain, pWndLose);
}

// Chains straight to CWnd: the template base has no message map and handles its messages in
// WindowProc.
BEGIN_MESSAGE_MAP(COXCoolComboBox, CWnd)
    ON_WM_PAINT()
    ON_WM_PARENTNOTIFY()
    ON_WM_CTLCOLOR()
    ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, OnCloseUp)
    ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

COXCoolComboBox::COXCoolComboBox() : m_nTextHeight(0), m_nSampleHeight(0) {}

COXCoolComboBox::~COXCoolComboBox()
{
    // The children go first, as their windows belong to the combo box's.
    if (::IsWindow(m_listBox.m_hWnd)) m_listBox.UnsubclassWindow();
    if (::IsWindow(m_edit.m_hWnd)) m_edit.UnsubclassWindow();
}

BOOL COXCoolComboBox::IsOwnerDraw() const { return (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

CString COXCoolComboBox::GetItemText(int nIndex) const
{
    CString sText;
    if (nIndex < 0 || nIndex >= GetCount()) return sText;
    // Owner-drawn items without CBS_HASSTRINGS hold the caller's data, not characters.
    if (IsOwnerDraw() && !(GetStyle() & CBS_HASSTRINGS)) return sText;
    GetLBText(nIndex, sText);
    return sText;
}

// Reads the font's line height and the sample's extent, from which the item heights are set. The
// window must exist, since both the DC and WM_GETFONT need it.
void COXCoolComboBox::MeasureFont()
{
    CClientDC dc(this);
    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
    HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(dc.m_hDC, hFont) : NULL;
    TEXTMETRIC tm;
    ::ZeroMemory(&tm, sizeof(tm));
    ::GetTextMetrics(dc.m_hDC, &tm);
    m_nTextHeight = tm.tmHeight;
    SIZE size = {0, 0};
    ::GetTextExtentPoint32(dc.m_hDC, kSampleText, static_cast<int>(_tcslen(kSampleText)), &size);
    m_nSampleHeight = size.cy;
    if (hOldFont != NULL) ::SelectObject(dc.m_hDC, hOldFont);
}

// Returns TRUE also when there is no edit field (a drop-down list has none), when it is not
// created yet or when it is already attached; only a failed subclassing gives FALSE.
BOOL COXCoolComboBox::SubclassEditChild()
{
    HWND hWndEdit = ::GetDlgItem(m_hWnd, OXCOOLCOMBO_EDIT_ID);
    if (hWndEdit == NULL || hWndEdit == m_edit.m_hWnd) return TRUE;
    m_edit.m_pCombo = this;
    if (!m_edit.SubclassWindow(hWndEdit)) return FALSE;
    CString sText;
    // Subclassing has just run the edit field's own initialisation, which creates its tooltip, so
    // the text can be handed over at once.
    if (GetTooltipText(sText)) m_edit.SetTooltipText(sText);
    return TRUE;
}

// Finds the list only if it is a child of the combo box, as with CBS_SIMPLE; a list that drops
// down is caught in OnCtlColor. Owner-drawn combo boxes keep their list unattached.
BOOL COXCoolComboBox::SubclassListChild()
{
    if (IsOwnerDraw()) return TRUE;
    HWND hWndList = ::GetDlgItem(m_hWnd, OXCOOLCOMBO_LIST_ID);
    if (hWndList == NULL || hWndList == m_listBox.m_hWnd) return TRUE;
    if (!m_listBox.SubclassWindow(hWndList)) return FALSE;
    CString sText;
    if (GetTooltipText(sText)) m_listBox.SetTooltipText(sText);
    return TRUE;
}

BOOL COXCoolComboBox::InitializeCoolCtrl()
{
    // The base goes first because it creates the tooltip whose text both children copy. On
    // WM_CREATE the children may not exist yet; their steps then succeed without effect and
    // OnParentNotify repeats them.
    if (!COXCoolCtrl<CComboBox>::InitializeCoolCtrl()) return FALSE;
    MeasureFont();
    if (!SubclassEditChild()) return FALSE;
    return SubclassListChild();
}

void COXCoolComboBox::PreSubclassWindow()
{
    COXCoolCtrl<CComboBox>::PreSubclassWindow();
    // Item -1 is the selection field. The base call has measured the font by now, so a text height
    // of 16 gives a field height of 17.
    if (m_bInitialized && IsOwnerDraw() && !m_bCreatingCoolCtrl)
        SendMessage(CB_SETITEMHEIGHT, (WPARAM)-1, m_nTextHeight + 1);
}

LRESULT COXCoolComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame is painted in WM_PAINT, inside the client area.
    if (message == WM_NCPAINT) return CWnd::WindowProc(message, wParam, lParam);
    return COXCoolCtrl<CComboBox>::WindowProc(message, wParam, lParam);
}

void COXCoolComboBox::OnParentNotify(UINT message, LPARAM lParam)
{
    CWnd::OnParentNotify(message, lParam);
    if (LOWORD(message) != WM_CREATE) return;
    switch (HIWORD(message))
    {
        case OXCOOLCOMBO_LIST_ID: SubclassListChild(); break;
        case OXCOOLCOMBO_EDIT_ID: SubclassEditChild(); break;
        default: break;
    }
}

// Attaches a list that SubclassListChild could not find as a child. Once attached, its non-NULL
// handle stops a second attempt; the brush from CWnd is returned unchanged.
HBRUSH COXCoolComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    // The drop-down list exists only once it asks for its colours.
    if (nCtlColor == CTLCOLOR_LISTBOX && !IsOwnerDraw() && m_listBox.m_hWnd == NULL && pWnd != NULL &&
        m_listBox.SubclassWindow(pWnd->m_hWnd))
    {
        CString sText;
        if (GetTooltipText(sText)) m_listBox.SetTooltipText(sText);
        m_listBox.RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
    }
    return hBrush;
}

BOOL COXCoolComboBox::OnCloseUp()
{
    CheckMouseOver(TRUE);
    // SetHighlighted skips its redraw while the list is down, so the whole control is repainted
    // here even if the highlight has not changed.
    RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    return TRUE; // the parent does not hear of it
}

LRESULT COXCoolComboBox::OnSetFont(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The control must hold the new font before MeasureFont asks for it with WM_GETFONT.
    Default();
    MeasureFont();
    if (SendMessage(CB_GETITEMHEIGHT, (WPARAM)-1, 0) != m_nTextHeight + 1)
        SendMessage(CB_SETITEMHEIGHT, (WPARAM)-1, m_nTextHeight + 1);
    return 0;
}

void COXCoolComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = m_nSampleHeight + 1;
}

int COXCoolComboBox::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    const CString sFirst = GetItemText(static_cast<int>(lpCompareItemStruct->itemID1));
    const CString sSecond = GetItemText(static_cast<int>(lpCompareItemStruct->itemID2));
    return sFirst.CompareNoCase(sSecond);
}

void COXCoolComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    // -1 stands for the selection field; with nothing selected GetCurSel gives -1 again and the
    // text comes back empty.
    if (nItem == -1) nItem = GetCurSel();
    const CString sText = GetItemText(nItem);

    const BOOL bEnabled = IsWindowEnabled();
    // Focus alone counts as selected, so the closed field that OnPaint passes with ODS_FOCUS gets
    // the highlight colours.
    const BOOL bSelected = (lpDrawItemStruct->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    CRect rect(lpDrawItemStruct->rcItem);
    const int nBackground = !bEnabled ? COLOR_BTNFACE : bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    ::FillRect(pDC->m_hDC, &rect, ::GetSysColorBrush(nBackground));
    if (sText.IsEmpty()) return;

    if (lpDrawItemStruct->itemState & ODS_FOCUS) pDC->DrawFocusRect(&rect);
    CFont* pOldFont = pDC->SelectObject(GetFont());
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrText = ::GetSysColor(bSelected  ? COLOR_HIGHLIGHTTEXT
                                           : bEnabled ? COLOR_WINDOWTEXT
                                                      : COLOR_BTNSHADOW);
    const COLORREF clrOldText = pDC->SetTextColor(clrText);
    CRect rectText = rect;
    rectText.DeflateRect(1, 1);
    pDC->DrawText(sText, &rectText, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    pDC->SetTextColor(clrOldText);
    pDC->SetBkMode(nOldMode);
    if (pOldFont != NULL) pDC->SelectObject(pOldFont);
}

void COXCoolComboBox::SetHighlighted(BOOL bHighlighted)
{
    // While its edit field has the focus the combo box stays highlighted.
    if (!bHighlighted && ::IsWindow(m_edit.m_hWnd) && ::GetFocus() == m_edit.m_hWnd) return;
    COXCoolCtrl<CComboBox>::SetHighlighted(bHighlighted);
    // The base only invalidates, whereas this paints at once. While the list is down the redraw is
    // left to OnCloseUp.
    if (::IsWindow(m_hWnd) && !GetDroppedState()) RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

BOOL COXCoolComboBox::OnChangeTooltipText(const CString& sNewText)
{
    BOOL bResult = TRUE;
    // The call stands before "&& bResult" in both lines, so the list is still given the text when
    // the edit field refuses it. A FALSE result makes SetTooltipText leave the combo box's own tip
    // unchanged.
    if (::IsWindow(m_edit.m_hWnd)) bResult = m_edit.SetTooltipText(sNewText) && bResult;
    if (::IsWindow(m_listBox.m_hWnd)) bResult = m_listBox.SetTooltipText(sNewText) && bResult;
    return bResult;
}

CRect COXCoolComboBox::GetDropButtonRect() const
{
    if ((GetStyle() & 0x3) == CBS_SIMPLE) return CRect(0, 0, 0, 0);
    CRect rectClient;
    GetClientRect(&rectClient);
    // With a client width of 120 and a scroll bar width of 17 the button runs from 101 to 118. A
    // very narrow window would give a negative left edge, which becomes 0.
    int nLeft = rectClient.right - ::GetSystemMetrics(SM_CXVSCROLL) - 2;
    if (nLeft < 0) nLeft = 0;
    return CRect(nLeft, rectClient.top + 2, rectClient.right - 2, rectClient.bottom - 2);
}

void COXCoolComboBox::OnPaint()
{
    if (!IsCoolLook())
    {
        Default();
        return;
    }
    // Made at the first paint with the colours of that moment, and kept.
    static CPen penHighlight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    static CPen penShadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    static CPen penFace(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    static CPen penDarkShadow(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));

    const BOOL bEnabled = IsWindowEnabled();
    const BOOL bHot = bEnabled && IsHighlighted();
    const BOOL bSimple = (GetStyle() & 0x3) == CBS_SIMPLE;
    const BOOL bDropped = GetDroppedState();
    CPaintDC dc(this);
    HDC hDC = dc.m_hDC;

    CRect rectFrame;
    GetClientRect(&rectFrame);
    HWND hWndEdit = ::GetDlgItem(m_hWnd, OXCOOLCOMBO_EDIT_ID);
    if (bSimple)
    {
        CRect rectEdit(0, 0, 0, 0);
        if (hWndEdit != NULL) ::GetWindowRect(hWndEdit, &rectEdit);
        // The frame of a CBS_SIMPLE box surrounds the edit field and not the list below it: an
        // edit field 20 high gives a frame 25 high.
        rectFrame.bottom = rectFrame.top + rectEdit.Height() + 5;
    }
    const CRect rectButton = GetDropButtonRect();
    const BOOL bButton = !rectButton.IsRectEmpty();

    CRect rectInner = rectFrame;
    rectInner.DeflateRect(2, 2);
    CRect rectFill = rectInner;
    if (bButton) rectFill.right = rectButton.left;
    ::FillRect(hDC, &rectFill, ::GetSysColorBrush(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));

    if (hWndEdit == NULL)
    {
        // A drop-down list shows its selection as an owner-drawn item would.
        DRAWITEMSTRUCT dis;
        ::ZeroMemory(&dis, sizeof(dis));
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
        const int nSel = GetCurSel();
        dis.itemID = static_cast<UINT>(nSel);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (::GetFocus() == m_hWnd && !bDropped) ? ODS_FOCUS : 0;
        dis.hwndItem = m_hWnd;
        dis.hDC = hDC;
        dis.rcItem.left = 3;
        dis.rcItem.top = 3;
        dis.rcItem.right = rectButton.left - 1;
        dis.rcItem.bottom = rectFrame.bottom - 3;
        dis.itemData = nSel != CB_ERR ? GetItemData(nSel) : 0;
        DrawItem(&dis);
    }

    // Limits the next fills and lines to a ring two pixels wide, so that they cannot cover the
    // field just drawn.
    dc.ExcludeClipRect(&rectInner);
    if (bHot)
    {
        CRect rect = rectFrame;
        rect.DeflateRect(1, 1);
        ::FillRect(hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
        CPen* pOldPen = dc.SelectObject(&penShadow);
        dc.MoveTo(0, 0);
        dc.LineTo(rectFrame.right, 0);
        dc.MoveTo(0, 0);
        dc.LineTo(0, rectFrame.bottom - 1);
        dc.SelectObject(&penHighlight);
        dc.LineTo(rectFrame.right - 1, rectFrame.bottom - 1);
        dc.LineTo(rectFrame.right - 1, rectFrame.top);
        dc.SelectObject(pOldPen);
    }
    else
    {
        ::FillRect(hDC, &rectFrame, ::GetSysColorBrush(bSimple ? COLOR_WINDOW : COLOR_BTNFACE));
        CRect rectColumn(rectFrame.left + 1, rectFrame.top + 2, rectFrame.left + 2, rectFrame.bottom - 2);
        ::FillRect(hDC, &rectColumn, ::GetSysColorBrush(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    // The button lies inside the excluded area, so the clipping must go before it is drawn.
    dc.SelectClipRgn(NULL);

    if (!bEnabled)
    {
        CRect rect = rectInner;
        rect.InflateRect(1, 1);
        CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
        CPen* pOldPen = dc.SelectObject(&penHighlight);
        dc.Rectangle(&rect);
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
    }

    if (!bButton) return;

    // Ends with the stock black pen selected, so that the DC no longer holds a static pen when it
    // is released.
    auto pressedEdge = [&](const CRect& b)
    {
        dc.SelectObject(&penShadow);
        dc.MoveTo(b.left, b.top);
        dc.LineTo(b.right, b.top);
        dc.MoveTo(b.left, b.top);
        dc.LineTo(b.left, b.bottom);
        dc.SelectStockObject(BLACK_PEN);
    };
    // The order matters: the shadow line comes last and covers the lower ends of the highlight and
    // face columns.
    auto raisedEdge = [&](const CRect& b)
    {
        dc.SelectObject(&penHighlight);
        dc.MoveTo(b.right, b.top);
        dc.LineTo(b.left + 1, b.top);
        dc.LineTo(b.left + 1, b.bottom);
        dc.SelectObject(&penFace);
        dc.MoveTo(b.left, b.top);
        dc.LineTo(b.left, b.bottom);
        dc.SelectObject(&penShadow);
        dc.MoveTo(b.left, b.bottom - 1);
        dc.LineTo(b.right - 1, b.bottom - 1);
        dc.LineTo(b.right - 1, b.top);
        dc.SelectStockObject(BLACK_PEN);
    };
    if (bHot)
    {
        CRect rect = rectButton;
        rect.right += 1;
        rect.bottom -= 1;
        ::FillRect(hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
        if (bDropped)
            pressedEdge(rectButton);
        else
            raisedEdge(rectButton);
    }
    else if (bDropped)
    {
        ::FillRect(hDC, &rectButton, ::GetSysColorBrush(COLOR_BTNFACE));
        pressedEdge(rectButton);
    }
    else if (bEnabled)
    {
        CPen* pOldPen = dc.SelectObject(&penHighlight);
        HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetSysColorBrush(COLOR_BTNFACE));
        dc.Rectangle(&rectButton);
        ::SelectObject(hDC, hOldBrush);
        dc.SelectObject(pOldPen);
    }
    else
        ::FillRect(hDC, &rectButton, ::GetSysColorBrush(COLOR_BTNFACE));

    // The arrow: a small dark triangle in the middle third of the button.
    const int w = rectButton.Width();
    // For a button 17 wide x1 is left + 5 and x2 is left + 12; the odd distance of 7 is cut to 6
    // so that the tip falls exactly midway, at left + 8.
    const int x1 = rectButton.left + w / 3;
    int x2 = rectButton.left + 2 * w / 3 + 1;
    if ((x2 - x1) % 2 != 0) --x2;
    const int d = x2 - x1;
    const int xm = (x1 + x2) / 2;
    // The button keeps 2 pixels from the client's top and bottom, so this centres the triangle. A
    // client height of 24 with d = 6 gives 2 + 11 - 1 - 1 = 11, and the tip lies at 14.
    const int y = rectButton.top + rectButton.bottom / 2 - d / 4 - 1;
    POINT points[3] = {{x1, y}, {x2, y}, {xm, y + d / 2}};
    // While the list is down the arrow moves one pixel right and down, to go with the pressed
    // edge.
    if (bDropped)
        for (POINT& point : points)
        {
            ++point.x;
            ++point.y;
        }
    CPen* pOldPen = dc.SelectObject(&penDarkShadow);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetSysColorBrush(COLOR_3DDKSHADOW));
    dc.Polygon(points, 3);
    ::SelectObject(hDC, hOldBrush);
    dc.SelectObject(pOldPen);
}
