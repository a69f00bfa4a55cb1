/*
 * Gives push buttons, check boxes and radio buttons a flatter look by letting the system draw them
 * and then painting over parts of their borders. The highlight state decides whether that overlay
 * is applied: an enabled, highlighted button keeps the system's look. SetHighlighted therefore
 * changes the state and forces a repaint, which ends in OnPaint.
 */
#include "widgets/toolkit/OXCoolButton.h"

BEGIN_MESSAGE_MAP(COXCoolButton, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace
{
const int kBoxSize = 13; // the system's check box and radio circle
} // namespace

BOOL COXCoolButton::IsPushButtonStyle(DWORD dwStyle)
{
    // The button kind is a number within the masked bits, not a set of flags: BS_AUTOCHECKBOX is 3
    // and BS_PUSHBUTTON is 0, so kinds must be compared whole and not tested bit by bit.
    const DWORD dwKind = dwStyle & BS_TYPEMASK;
    return dwKind == BS_PUSHBUTTON || dwKind == BS_DEFPUSHBUTTON;
}

BOOL COXCoolButton::IsCheckBoxStyle(DWORD dwStyle)
{
    const DWORD dwKind = dwStyle & BS_TYPEMASK;
    return dwKind == BS_CHECKBOX || dwKind == BS_AUTOCHECKBOX || dwKind == BS_3STATE || dwKind == BS_AUTO3STATE;
}

BOOL COXCoolButton::IsRadioButtonStyle(DWORD dwStyle)
{
    const DWORD dwKind = dwStyle & BS_TYPEMASK;
    return dwKind == BS_RADIOBUTTON || dwKind == BS_AUTORADIOBUTTON;
}

void COXCoolButton::RedrawButton()
{
    // RDW_UPDATENOW paints before the call returns, so the state must already be set when this is
    // called.
    if (::IsWindow(m_hWnd)) RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void COXCoolButton::SetHighlighted(BOOL bHighlighted)
{
    if (::IsWindow(m_hWnd) && IsRadioButtonStyle(GetStyle()))
    {
        // Only the mouse highlights a radio button: tabbing through a group must not light it up.
        if (bHighlighted == m_bHighlighted) return;
        // Only switching the highlight on depends on the mouse; switching it off always goes
        // through.
        if (bHighlighted && !IsMouseOver()) return;
        m_bHighlighted = bHighlighted;
        RedrawButton();
        return;
    }
    COXCoolCtrl<CButton>::SetHighlighted(bHighlighted);
    RedrawButton();
}

LRESULT COXCoolButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCPAINT) return CWnd::WindowProc(message, wParam, lParam);
    const LRESULT lResult = COXCoolCtrl<CButton>::WindowProc(message, wParam, lParam);
    // A radio button unchecked by a sibling loses its highlighted look.
    if (message == BM_SETCHECK && wParam == BST_UNCHECKED && ::IsWindow(m_hWnd) && IsRadioButtonStyle(GetStyle()))
        RedrawButton();
    return lResult;
}

void COXCoolButton::OnPaint()
{
    // The system draws first, which also validates the window. The overlay therefore uses a
    // CClientDC, as a paint DC would by now be clipped to an empty update region.
    Default();

    const DWORD dwStyle = GetStyle();
    const DWORD dwKind = dwStyle & BS_TYPEMASK;
    if (!IsCoolLook()) return;
    // A disabled button gets the overlay even if it is still marked as highlighted.
    if (IsWindowEnabled() && IsHighlighted()) return;
    if (dwKind == BS_GROUPBOX || dwKind == BS_USERBUTTON || dwKind == BS_OWNERDRAW || (dwStyle & BS_FLAT)) return;

    CClientDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    const BOOL bPushLike = (dwStyle & BS_PUSHLIKE) != 0;
    const BOOL bCheck = IsCheckBoxStyle(dwStyle);
    const BOOL bRadio = IsRadioButtonStyle(dwStyle);

    if (IsPushButtonStyle(dwStyle) || ((bCheck || bRadio) && bPushLike))
    {
        // Only the frame band is repainted; the face and text stay as the system drew them.
        CRect rectInner = rect;
        rectInner.DeflateRect(bPushLike ? 2 : 3, bPushLike ? 2 : 3);
        dc.ExcludeClipRect(&rectInner);
        dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
        if (dwKind == BS_DEFPUSHBUTTON)
        {
            const COLORREF clrDark = ::GetSysColor(COLOR_3DDKSHADOW);
            dc.Draw3dRect(&rect, clrDark, clrDark);
            // Moves the thin edge drawn below inside the dark default-button frame, so that it
            // does not overwrite it.
            rect.DeflateRect(1, 1);
        }
        // Any non-zero state counts as sunken, including the indeterminate one of a three-state
        // box.
        const BOOL bSunken = !IsPushButtonStyle(dwStyle) && SendMessage(BM_GETCHECK, 0, 0) != 0;
        if (bSunken)
            dc.Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        else
            dc.Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    }
    else if (bCheck || bRadio)
    {
        // Centres the box vertically: in a client height of 20, (20 - 13) / 2 = 3, so it spans 3
        // to 16.
        const int nTop = (rect.bottom + rect.top - kBoxSize) / 2;
        const int nLeft = (dwStyle & BS_LEFTTEXT) ? rect.right - kBoxSize : rect.left;
        CRect rectBox(nLeft, nTop, nLeft + kBoxSize, nTop + kBoxSize);
        if (bCheck)
        {
            // Covers the dark inner line of the system's sunken box.
            rectBox.DeflateRect(1, 1);
            const COLORREF clrLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
            dc.Draw3dRect(&rectBox, clrLight, clrLight);
        }
        else
        {
            // Whitens the upper-left half of the sunken circle.
            const int w = rectBox.Width();
            const int h = rectBox.Height();
            const CPoint centre = rectBox.CenterPoint();
            CPen pen(PS_SOLID, 2, ::GetSysColor(COLOR_BTNHIGHLIGHT));
            CPen* pOldPen = dc.SelectObject(&pen);
            ::SetArcDirection(dc.m_hDC, AD_COUNTERCLOCKWISE);
            // For a box at (0, 3) the arc runs counterclockwise from the direction of (10, 7),
            // upper right, over the top and left side to that of (4, 13), lower left.
            dc.Arc(rectBox.left + 2, rectBox.top + 1, rectBox.right, rectBox.bottom - 1, centre.x + w / 4 + 1,
                   rectBox.top + h / 4 + 1, rectBox.left + w / 4 + 1, centre.y + h / 4 + 1);
            dc.SelectObject(pOldPen);
        }
    }
    // Lifts the exclusion of the inner area set for push-like buttons.
    dc.SelectClipRgn(NULL);
}
