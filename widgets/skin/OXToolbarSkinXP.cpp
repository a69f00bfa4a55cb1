// The flat toolbar skins. Unlike the Classic skin they paint every button themselves: at the
// pre-paint stage the whole client area goes into a memory bitmap (background, buttons, separators,
// the customisation frame and the insert mark) and the control is told to skip its own painting.
#include "widgets/skin/OXToolbarSkin.h"
#include "widgets/skin/OXSkinXP.h"
#include "widgets/toolkit/OXCoolToolBar.h"
#include "widgets/toolkit/OXMenuBar.h"

#include <algorithm>

namespace
{
COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

void FrameWith(CDC* pDC, const CRect& rect, COLORREF clr)
{
    // FrameRect draws a border 1 pixel thick inside the rectangle, whatever pen is selected.
    CBrush brush(clr);
    pDC->FrameRect(rect, &brush);
}

bool IsMenuBar(CWnd* pWnd) { return pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(COXMenuBar)); }

DWORD ExtendedStyle(COXCoolToolBar* pBar) { return (DWORD)pBar->SendMessage(TB_GETEXTENDEDSTYLE, 0, 0); }

// Both flags are needed for a separate arrow part. A drop-down button on a bar without the
// extended style, such as a menu bar item, opens as a whole and has no arrow area to measure,
// frame or keep text away from.
bool HasDropDownArrow(const TBBUTTON* pButton, DWORD dwExStyle)
{
    return (pButton->fsStyle & TBSTYLE_DROPDOWN) && (dwExStyle & TBSTYLE_EX_DRAWDDARROWS);
}

// The window of `pWnd`'s parent in pWnd's client coordinates (the area a gradient is aligned to).
CRect ParentRectInClient(CWnd* pWnd)
{
    CRect rect;
    CWnd* pParent = pWnd->GetParent();
    if (pParent == NULL)
    {
        // Without a parent, the window's own client area serves as the gradient's extent.
        pWnd->GetClientRect(rect);
        return rect;
    }
    pParent->GetWindowRect(rect);
    pWnd->ScreenToClient(rect);
    return rect;
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// COXToolbarSkinXP

void COXToolbarSkinXP::DrawGripperLines(CDC* pDC, CRect rect, BOOL bRow)
{
    // Both loops include the far edge, while LineTo leaves out its end pixel. A rectangle
    // (4,6,7,19) with bRow thus gives lines at y = 6, 8, up to 18, each covering x = 4 to 6.
    CPen pen(PS_SOLID, 1, m_pSkin->GetGripperColor());
    CPen* pOldPen = pDC->SelectObject(&pen);
    if (bRow)
        for (int y = rect.top; y <= rect.bottom; y += 2)
        {
            pDC->MoveTo(rect.left, y);
            pDC->LineTo(rect.right, y);
        }
    else
        for (int x = rect.left; x <= rect.right; x += 2)
        {
            pDC->MoveTo(x, rect.top);
            pDC->LineTo(x, rect.bottom);
        }
    // The pen is a local object and must leave the context before it is destroyed at the end of
    // the method.
    pDC->SelectObject(pOldPen);
}

// Reduces the bar rectangle to a 3 pixel strip and has it striped across its short side. On a
// horizontal bar with a dock context, (0,0,100,26) becomes (4,6,7,19), which makes seven short
// lines.
void COXToolbarSkinXP::DrawGripper(CDC* pDC, CRect& rect, COXCoolToolBar* pBar)
{
    const DWORD dwStyle = pBar->GetBarStyle();
    if (dwStyle & CBRS_FLOATING) return;
    CRect gripper = rect;
    if (dwStyle & CBRS_ORIENT_HORZ)
    {
        gripper.top += 6;
        gripper.bottom -= 5;
        gripper.left += 2;
        if (pBar->GetDockContext() != NULL)
        {
            gripper.left += 2;
            gripper.bottom -= 2;
        }
        else if (dwStyle & CBRS_BORDER_BOTTOM)
        {
            // Without a dock context, a bar with a bottom border gets a strip that starts 2 pixels
            // higher and ends 2 pixels higher.
            gripper.top = rect.top + 4;
            gripper.bottom -= 2;
        }
        gripper.right = gripper.left + 3;
        DrawGripperLines(pDC, gripper, TRUE);
    }
    else
    {
        // The vertical strip is 3 pixels high: (0,0,26,100) becomes (5,4,19,7) with a dock context
        // and (3,4,21,7) without one, striped by vertical lines at every second x.
        gripper.left += 3;
        gripper.top += 4;
        gripper.right -= 7;
        if (pBar->GetDockContext() != NULL)
            gripper.left = rect.left + 5;
        else
            gripper.right = rect.right - 5;
        gripper.bottom = gripper.top + 3;
        DrawGripperLines(pDC, gripper, FALSE);
    }
}

// Fills the rectangle with the bar colour, then covers its outer 2 pixels with face-coloured
// frames, so the body seems to sit inside a margin. Nothing here clips out the client area; the
// fill reaches whatever the rectangle and the context's clip allow.
void COXToolbarSkinXP::DrawNonClientBackground(CDC* pDC, CRect& rect, COXCoolToolBar* pBar)
{
    const COLORREF clrFace = Sys(COLOR_BTNFACE);
    pDC->FillSolidRect(rect, IsMenuBar(pBar) ? clrFace : m_pSkin->GetToolbarBackgroundColor());
    CBrush brush(clrFace);
    CRect inner = rect;
    pDC->FrameRect(inner, &brush);
    inner.DeflateRect(1, 1);
    pDC->FrameRect(inner, &brush);
    inner.DeflateRect(1, 1);
    // Rounded corners.
    pDC->SetPixel(inner.left, inner.top, clrFace);
    // Right and bottom are exclusive, hence the -1. For (0,0,100,26) the inner rectangle is
    // (2,2,98,24) and its corner pixels are (2,2), (97,2), (2,23) and (97,23).
    pDC->SetPixel(inner.right - 1, inner.top, clrFace);
    pDC->SetPixel(inner.left, inner.bottom - 1, clrFace);
    pDC->SetPixel(inner.right - 1, inner.bottom - 1, clrFace);
}

void COXToolbarSkinXP::DrawSeparator(CDC* pDC, CRect& rect, COXCoolToolBar*)
{
    // The direction follows the rectangle's shape, not the bar's orientation, so a caller chooses
    // a horizontal line by passing a wide rectangle. A square one counts as horizontal. For
    // (30,0,38,22) the line is the single column x = 33.
    if (rect.Width() < rect.Height())
    {
        const int x = (rect.left + rect.right) / 2 - 1;
        pDC->FillSolidRect(x, rect.top, 1, rect.Height(), m_pSkin->GetSeparatorColor());
    }
    else
    {
        const int y = (rect.top + rect.bottom) / 2 - 1;
        pDC->FillSolidRect(rect.left, y, rect.Width(), 1, m_pSkin->GetSeparatorColor());
    }
}

// Two nested 1 pixel frames make a solid 2 pixel border that lies wholly inside the button.
void COXToolbarSkinXP::DrawDragFrame(CDC* pDC, CRect& rect, COXCoolToolBar*)
{
    CBrush brush(Sys(COLOR_BTNTEXT));
    pDC->FrameRect(rect, &brush);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    pDC->FrameRect(inner, &brush);
}

// All painting happens once, at pre-paint, and later item stages are only answered with a refusal.
// The frame may take over any stage first; if it takes pre-paint, nothing below runs and the skin
// paints no button in that cycle.
void COXToolbarSkinXP::OnCustomDrawButton(NMHDR** ppNotify, LRESULT** ppResult, COXCoolToolBar* pBar)
{
    NMTBCUSTOMDRAW* pCustomDraw = reinterpret_cast<NMTBCUSTOMDRAW*>(*ppNotify);
    LRESULT* pResult = *ppResult;
    LRESULT lFrameResult = 0;
    if (NotifyFrame(pCustomDraw, &lFrameResult, pBar))
    {
        *pResult = lFrameResult;
        return;
    }
    *pResult = CDRF_DODEFAULT;
    if (pCustomDraw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
    {
        // A control that still asks for its buttons after the whole bar was painted (comctl32 of
        // Wine does) is told again to leave them alone.
        *pResult = CDRF_SKIPDEFAULT;
        return;
    }
    if (pCustomDraw->nmcd.dwDrawStage != CDDS_PREPAINT) return;

    CDC dc;
    // The borrowed context must be detached before this object is destroyed, or the CDC would
    // delete the control's handle. The checks that return early therefore stand above this line.
    dc.Attach(pCustomDraw->nmcd.hdc);
    CRect rectClient;
    pBar->GetClientRect(rectClient);
    CDC dcMemory;
    dcMemory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // The bitmap is made from the control's context because a fresh memory context holds a
    // monochrome bitmap and would pass that format on. The lower bound of 1 covers an empty client
    // area, for which GDI would otherwise hand back a monochrome bitmap.
    bitmap.CreateCompatibleBitmap(&dc, std::max(1, rectClient.Width()), std::max(1, rectClient.Height()));
    CBitmap* pOldBitmap = dcMemory.SelectObject(&bitmap);

    // This has to come first: an idle button paints no background of its own and relies on what is
    // already in the bitmap.
    DrawBackground(&dcMemory, pBar);
    const int nCount = (int)pBar->SendMessage(TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < nCount; ++i)
    {
        TBBUTTON button = {};
        // Items that cannot be read and hidden ones are skipped before their rectangle is used.
        if (!pBar->SendMessage(TB_GETBUTTON, i, (LPARAM)&button) || (button.fsState & TBSTATE_HIDDEN)) continue;
        CRect rect;
        pBar->SendMessage(TB_GETITEMRECT, i, (LPARAM)&rect);
        if (!(button.fsStyle & TBSTYLE_SEP))
            DrawButton(&dcMemory, &button, rect, pBar, TRUE);
        else if (button.fsState & TBSTATE_WRAP)
        {
            // The line between two rows runs across the whole bar.
            CRect line(rectClient.left, rect.bottom - rect.Width(), rectClient.right, rect.bottom);
            // The wide rectangle makes DrawSeparator choose a horizontal line. With a client area
            // 200 wide, a wrapping item (60,0,68,30) gives (0,22,200,30) and, in the XP look, a
            // line at y = 25.
            pBar->DrawSeparator(&dcMemory, line);
        }
        else if (rect.Height() > rect.Width())
            pBar->DrawSeparator(&dcMemory, rect);
        // Drawn after the item so that the frame lies on top of it. Custom buttons are left out.
        if (i == pBar->GetCurrentButton() && !pBar->IsCustomButton(i)) pBar->DrawDragFrame(&dcMemory, rect);
    }
    // Comes after all buttons, since the mark covers the edge of one and would be painted over by
    // it.
    DrawInsertMark(&dcMemory, pBar);
    *pResult = CDRF_SKIPDEFAULT | CDRF_NOTIFYITEMDRAW;

    // The single copy puts the finished bar on screen at once, so no half-painted state shows.
    dc.BitBlt(0, 0, rectClient.Width(), rectClient.Height(), &dcMemory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before dcMemory, and GDI does not delete a bitmap that is still
    // selected, so the old one goes back first.
    dcMemory.SelectObject(pOldBitmap);
    dc.Detach();
}

// The control paints itself first because DrawComboBox leaves the text area alone and depends on
// the text being there already. Default resends the message being handled, so this belongs in the
// combo box's paint handler.
void COXToolbarSkinXP::PaintComboBox(CWnd* pComboBox)
{
    pComboBox->Default();
    CPaintDC dc(pComboBox);
    DrawComboBox(pComboBox);
}

void COXToolbarSkinXP::PaintEdit(CWnd*) {}

void COXToolbarSkinXP::FillComboBackground(CDC* pDC, CWnd*, const CRect& rectClient)
{
    pDC->FillSolidRect(rectClient, m_pSkin->GetToolbarBackgroundColor());
}

void COXToolbarSkinXP::FillHotArrowButton(CDC* pDC, CRect rect, BOOL bPressed)
{
    CBrush brush(bPressed ? m_pSkin->GetPressedItemColor() : m_pSkin->GetHotItemColor());
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    // The outline takes whatever pen the caller has selected; DrawComboBox selects the highlight
    // border pen before calling.
    pDC->Rectangle(rect);
    pDC->SelectObject(pOldBrush);
}

// Repaints all of the combo box except its text: background, window-coloured surround, arrow
// button and, when hot or open, the highlight frames. It opens its own client context, so it can
// also be called outside a paint message.
void COXToolbarSkinXP::DrawComboBox(CWnd* pComboBox)
{
    CClientDC dc(pComboBox);
    CRect rectClient;
    pComboBox->GetClientRect(rectClient);
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    pComboBox->ScreenToClient(&ptCursor);

    // The identifier is registered once and kept. A combo box that does not know the message
    // normally answers 0 and keeps the narrower text area.
    static const UINT s_nQueryWide = ::RegisterWindowMessageW(OX_QUERYWIDECOMBOTEXT_MSG);
    // For a client area (0,0,120,22) the text area is (3,3,100,19), the client height standing in
    // for the arrow button's width. A wide answer moves the right edge to 103.
    CRect rectText(rectClient.left + 3, rectClient.top + 3, rectClient.right - rectClient.Height() + 2,
                   rectClient.bottom - 3);
    if (pComboBox->SendMessage(s_nQueryWide, 0, 0) != 0) rectText.right += 3;
    // Everything drawn from here on misses the text, including the filled Rectangle around it
    // further down. The exclusion must come before the rectangle grows by 1 pixel, so that its rim
    // can still be painted.
    dc.ExcludeClipRect(rectText);
    rectText.InflateRect(1, 1);
    // Continuing the example, the text rectangle is now (2,2,101,20) and the arrow area
    // (101,2,117,20), so the two meet at x = 101.
    CRect rectArrow(rectText.right, rectClient.top + 2, rectClient.right - 3, rectClient.bottom - 2);

    FillComboBackground(&dc, pComboBox, rectClient);
    CRect rectWindowArea = rectText;
    rectWindowArea.left -= 1;
    rectWindowArea.top -= 1;
    dc.FillSolidRect(rectWindowArea, Sys(COLOR_WINDOW));
    CRect rectArrowFrame = rectArrow;
    rectArrowFrame.left -= 1;
    rectArrowFrame.top -= 1;
    FrameWith(&dc, rectArrowFrame, Sys(COLOR_WINDOW));

    COLORREF clrArrow = Sys(COLOR_BTNTEXT);
    BOOL bPressed = FALSE, bHot = FALSE;
    // An open list counts as pressed and takes precedence, so the cursor and focus are only
    // examined while it is closed.
    if (pComboBox->SendMessage(CB_GETDROPPEDSTATE, 0, 0))
    {
        bPressed = TRUE;
        clrArrow = Sys(COLOR_HIGHLIGHTTEXT);
    }
    else
    {
        HWND hFocus = ::GetFocus();
        // The focus may be in the combo box itself or in a direct child such as its edit control;
        // both keep it highlighted after the mouse leaves.
        bHot = rectClient.PtInRect(ptCursor) || hFocus == pComboBox->m_hWnd ||
               (hFocus != NULL && ::GetParent(hFocus) == pComboBox->m_hWnd);
    }
    if (bHot || bPressed)
    {
        // The highlighted parts grow over the window-coloured rim: in the example the text frame
        // becomes (1,1,101,21) and the arrow button (101,1,118,21).
        rectText.left -= 1;
        rectText.top -= 1;
        rectText.bottom += 1;
        rectArrow.top -= 1;
        rectArrow.right += 1;
        rectArrow.bottom += 1;
        CPen pen(PS_SOLID, 1, m_pSkin->GetHighlightBorderColor());
        CPen* pOldPen = dc.SelectObject(&pen);
        FillHotArrowButton(&dc, rectArrow, bPressed);
        dc.Rectangle(rectText);
        dc.SelectObject(pOldPen);
    }
    // The arrow is three shrinking rows, 5, 3 and 1 pixels wide. For a centre of (109,11) they
    // cover x = 107 to 111 at y = 10, 108 to 110 at y = 11, and 109 at y = 12; LineTo leaves out
    // its end point, hence the +3 and +2.
    const CPoint centre = rectArrow.CenterPoint();
    CPen penArrow(PS_SOLID, 1, clrArrow);
    CPen* pOldPen = dc.SelectObject(&penArrow);
    dc.MoveTo(centre.x - 2, centre.y - 1);
    dc.LineTo(centre.x + 3, centre.y - 1);
    dc.MoveTo(centre.x - 1, centre.y);
    dc.LineTo(centre.x + 2, centre.y);
    dc.SelectObject(pOldPen);
    dc.SetPixel(centre.x, centre.y + 1, clrArrow);
}

void COXToolbarSkinXP::FillEditBackground(CDC* pDC, CWnd*, const CRect& rectWindow)
{
    pDC->FillSolidRect(rectWindow, m_pSkin->GetToolbarBackgroundColor());
}

// Paints the edit's border area through a window context, so all rectangles are first converted to
// window coordinates. The layers go from outside in: background over the whole window, window
// colour 1 pixel further in, then the highlight frame on the outermost pixel when hot.
void COXToolbarSkinXP::DrawEditFrame(CWnd* pEdit)
{
    CWindowDC dc(pEdit);
    CRect rectWindow, rectClient;
    pEdit->GetWindowRect(rectWindow);
    pEdit->GetClientRect(rectClient);
    pEdit->ClientToScreen(rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    // The cursor test below needs screen coordinates, and the next line moves rectWindow to the
    // origin.
    const CRect rectScreen = rectWindow;
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    // Keeps both fills off the edit's text. For a window at (100,50,200,72) with its client area
    // at (103,53,197,69) on screen, the excluded part is (3,3,97,19).
    dc.ExcludeClipRect(rectClient);
    FillEditBackground(&dc, pEdit, rectWindow);
    CRect inner = rectWindow;
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(inner, Sys(COLOR_WINDOW));
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    if (rectScreen.PtInRect(ptCursor) || ::GetFocus() == pEdit->m_hWnd)
        FrameWith(&dc, rectWindow, m_pSkin->GetHighlightBorderColor());
}

void COXToolbarSkinXP::DrawMDIButtons(CDC* pDC, COXMenuBar* pMenuBar)
{
    if (pMenuBar->m_pFrameWnd == NULL) return;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pChild = pMenuBar->m_pFrameWnd->MDIGetActive(&bMaximized);
    // The same conditions as in the Classic skin: without an active maximized child and a laid-out
    // close button nothing is drawn, and the other two buttons are tested one by one below.
    if (pChild == NULL || !bMaximized || pMenuBar->m_rectCloseBtn.IsRectEmpty()) return;
    const COLORREF clrFace = Sys(COLOR_BTNFACE);
    m_pSkin->DrawCaptionButton(pDC, pMenuBar->m_rectCloseBtn, DFCS_CAPTIONCLOSE, FALSE, FALSE, clrFace, pMenuBar);
    if (!pMenuBar->m_rectRestoreBtn.IsRectEmpty())
        m_pSkin->DrawCaptionButton(pDC, pMenuBar->m_rectRestoreBtn, DFCS_CAPTIONRESTORE, FALSE, FALSE, clrFace,
                                   pMenuBar);
    if (!pMenuBar->m_rectMinimizeBtn.IsRectEmpty())
        m_pSkin->DrawCaptionButton(pDC, pMenuBar->m_rectMinimizeBtn, DFCS_CAPTIONMIN, FALSE, FALSE, clrFace, pMenuBar);
}

BOOL COXToolbarSkinXP::IsDefaultBackground() { return FALSE; }

void COXToolbarSkinXP::DrawBackground(CDC* pDC, COXCoolToolBar* pBar)
{
    CRect rect;
    pBar->GetClientRect(rect);
    // The menu bar takes the same face colour here as in DrawNonClientBackground, so its client
    // area and its margin do not differ.
    pDC->FillSolidRect(rect, IsMenuBar(pBar) ? Sys(COLOR_BTNFACE) : m_pSkin->GetToolbarBackgroundColor());
}

void COXToolbarSkinXP::EraseButtonBackground(CDC* pDC, CRect rect)
{
    pDC->FillSolidRect(rect, m_pSkin->GetToolbarBackgroundColor());
}

void COXToolbarSkinXP::DrawButton(CDC* pDC, TBBUTTON* pButton, CRect rect, COXCoolToolBar* pBar, BOOL bDrawBackground)
{
    DrawButtonInLook(pDC, pButton, rect, pBar, bDrawBackground, FALSE);
}

// Picks one appearance from the button's state; the first match wins. The order is: menu just
// closed, hot together with pressed or checked, checked, idle, and last hot or pressed alone. Each
// branch lays the background first, then the image, then the text, as each would cover the one
// before.
void COXToolbarSkinXP::DrawButtonInLook(CDC* pDC, TBBUTTON* pButton, CRect rect, COXCoolToolBar* pBar,
                                        BOOL bDrawBackground, BOOL bGradient)
{
    COXSkin2003* pSkin2003 = bGradient ? dynamic_cast<COXSkin2003*>(m_pSkin) : NULL;
    // Without a 2003 skin the solid fills are used. This also guarantees that pSkin2003 is not
    // null wherever bGradient is still true.
    if (bGradient && pSkin2003 == NULL) bGradient = FALSE;
    const DWORD dwExStyle = ExtendedStyle(pBar);
    const BOOL bPressed = (pButton->fsState & TBSTATE_PRESSED) != 0;
    const BOOL bChecked = (pButton->fsState & TBSTATE_CHECKED) != 0;
    const BOOL bDisabled = (pButton->fsState & TBSTATE_ENABLED) == 0;
    const int nIndex = (int)pBar->SendMessage(TB_COMMANDTOINDEX, pButton->idCommand, 0);
    // The index test matters because TB_GETHOTITEM returns -1 when no button is hot. A command
    // that is not found also gives -1, and the two would otherwise match.
    const BOOL bHot = nIndex >= 0 && nIndex == (int)pBar->SendMessage(TB_GETHOTITEM, 0, 0);
    const COLORREF clrBorder = m_pSkin->GetHighlightBorderColor();
    const BOOL bShadow = !bGradient; // hot images float above a shadow only in the XP look

    if (pButton->idCommand == pBar->m_nDropDownItem)
    {
        // The menu it opened has just closed: painted once without highlight.
        pBar->m_nDropDownItem = -1;
        if (bDrawBackground) EraseButtonBackground(pDC, rect);
        DrawButtonImage(pDC, pButton, dwExStyle, rect, bShadow, TRUE, FALSE, pBar);
        DrawButtonText(pDC, pButton, dwExStyle, rect, Sys(COLOR_BTNTEXT), pBar);
    }
    else if ((bPressed && bHot) || (bChecked && bHot))
    {
        if (bDrawBackground)
        {
            if (bGradient)
                DrawButtonGradientBackground(pDC, pButton, dwExStyle, rect, clrBorder,
                                             pSkin2003->GetPressedGradientStartColor(),
                                             pSkin2003->GetPressedGradientEndColor());
            else
                DrawButtonBackground(pDC, pButton, dwExStyle, rect, clrBorder, m_pSkin->GetPressedItemColor());
        }
        // Pressed and checked images lie flat: they come from the hot list but get no shadow.
        DrawButtonImage(pDC, pButton, dwExStyle, rect, FALSE, TRUE, FALSE, pBar);
        DrawButtonText(pDC, pButton, dwExStyle, rect, Sys(COLOR_HIGHLIGHTTEXT), pBar);
    }
    else if (bChecked)
    {
        if (bDrawBackground)
        {
            if (bGradient)
                DrawButtonGradientBackground(pDC, pButton, dwExStyle, rect, clrBorder,
                                             pSkin2003->GetCheckedGradientStartColor(),
                                             pSkin2003->GetCheckedGradientEndColor());
            else
                DrawButtonBackground(pDC, pButton, dwExStyle, rect, clrBorder, m_pSkin->GetCheckedItemColor());
        }
        // A checked button without the mouse uses the normal image list, and an idle one below
        // does too.
        DrawButtonImage(pDC, pButton, dwExStyle, rect, FALSE, FALSE, FALSE, pBar);
        DrawButtonText(pDC, pButton, dwExStyle, rect, Sys(COLOR_BTNTEXT), pBar);
    }
    else if (!bHot && !bPressed)
    {
        // No background is painted here, even when asked for. The bar's background must already be
        // in the context.
        DrawButtonImage(pDC, pButton, dwExStyle, rect, FALSE, FALSE, bDisabled, pBar);
        const COLORREF clrText =
            !bDisabled ? Sys(COLOR_BTNTEXT) : (bGradient ? m_pSkin->GetDisabledTextColor() : Sys(COLOR_GRAYTEXT));
        DrawButtonText(pDC, pButton, dwExStyle, rect, clrText, pBar);
    }
    else
    {
        if (!bHot)
        {
            // Pressed while the mouse is elsewhere.
            if (bDrawBackground)
            {
                // One row at the top and bottom is left as it is, and no border or state fill is
                // drawn, though the image and text below are the same as for a hot button.
                CRect rectErase = rect;
                rectErase.DeflateRect(0, 1);
                EraseButtonBackground(pDC, rectErase);
            }
        }
        else if (bDrawBackground)
        {
            if (bGradient)
                DrawButtonGradientBackground(pDC, pButton, dwExStyle, rect, clrBorder,
                                             pSkin2003->GetHotGradientStartColor(),
                                             pSkin2003->GetHotGradientEndColor());
            else
                DrawButtonBackground(pDC, pButton, dwExStyle, rect, clrBorder, m_pSkin->GetHotItemColor());
        }
        DrawButtonImage(pDC, pButton, dwExStyle, rect, bShadow, TRUE, FALSE, pBar);
        DrawButtonText(pDC, pButton, dwExStyle, rect, Sys(COLOR_BTNTEXT), pBar);
    }
}

void COXToolbarSkinXP::FrameButton(CDC* pDC, TBBUTTON* pButton, DWORD dwExStyle, CRect rect, COLORREF clrBorder)
{
    // Marks a text-only button that opens as a whole, the menu item case. Its frame is 1 pixel
    // lower at the top and higher at the bottom: (0,0,40,22) is framed as (0,1,40,21).
    if (pButton->iBitmap == -1 && (pButton->fsStyle & TBSTYLE_DROPDOWN) && !(dwExStyle & TBSTYLE_EX_DRAWDDARROWS))
        rect.DeflateRect(0, 1);
    FrameWith(pDC, rect, clrBorder);
    // The arrow part is cut from the same rectangle, so both frames share the right, top and
    // bottom edges and only one dividing line is added.
    if (HasDropDownArrow(pButton, dwExStyle)) FrameWith(pDC, GetDropDownArrowRect(pDC, rect), clrBorder);
}

void COXToolbarSkinXP::DrawButtonBackground(CDC* pDC, TBBUTTON* pButton, DWORD dwExStyle, CRect rect,
                                            COLORREF clrBorder, COLORREF clrFill)
{
    // The fill goes in before the frame because the two can overlap. For a menu item (0,0,40,22)
    // the fill is (1,1,39,21) and the frame (0,1,40,21), so the frame has to cover the fill's top
    // and bottom rows.
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    pDC->FillSolidRect(inner, clrFill);
    FrameButton(pDC, pButton, dwExStyle, rect, clrBorder);
}

void COXToolbarSkinXP::DrawButtonGradientBackground(CDC* pDC, TBBUTTON* pButton, DWORD dwExStyle, CRect rect,
                                                    COLORREF clrBorder, COLORREF clrStart, COLORREF clrEnd)
{
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    COXSkin2003* pSkin2003 = dynamic_cast<COXSkin2003*>(m_pSkin);
    // Any other skin can still use this method through the static line-by-line painter, which
    // needs no 2003 object.
    if (pSkin2003 != NULL)
        pSkin2003->DrawGradient(pDC, inner, clrStart, clrEnd, TRUE);
    else
        COXSkin2003::DrawGradientByLines(pDC, inner, clrStart, clrEnd, TRUE);
    FrameButton(pDC, pButton, dwExStyle, rect, clrBorder);
}

// The image, text and frame painters all take the arrow's width from here, so they agree on where
// the button's main part ends. The rectangle arrives by value, and the result is its right-hand
// slice.
CRect COXToolbarSkinXP::GetDropDownArrowRect(CDC* pDC, CRect rectButton)
{
    CFont font;
    // CreatePointFont counts in tenths of a point, so this is 8 point. In Marlett the character 6
    // is the down arrow.
    font.CreatePointFont(80, L"Marlett");
    CFont* pOldFont = pDC->SelectObject(&font);
    CRect rectText(0, 0, 0, 0);
    pDC->DrawText(L"6", 1, rectText, DT_CALCRECT | DT_SINGLELINE);
    pDC->SelectObject(pOldFont);
    // The 4 extra pixels surround the glyph. If it measures 11 wide, a button (0,0,40,22) has its
    // arrow part at (25,0,40,22).
    rectButton.left = rectButton.right - rectText.Width() - 4;
    return rectButton;
}

// The result is the image's place inside the image list's bitmap, not on the bar, so only its
// width and height are useful to the callers. It stays empty for an unknown command, a button
// without an image or a bar without a normal image list.
CRect COXToolbarSkinXP::GetButtonImageRect(UINT nID, COXCoolToolBar* pBar)
{
    CRect rect(0, 0, 0, 0);
    const int nIndex = pBar->CommandToIndex(nID);
    if (nIndex < 0) return rect;
    UINT nButtonID = 0, nStyle = 0;
    int iImage = -1;
    pBar->GetButtonInfo(nIndex, nButtonID, nStyle, iImage);
    if (iImage < 0) return rect;
    HIMAGELIST hImages = (HIMAGELIST)pBar->SendMessage(TB_GETIMAGELIST, 0, 0);
    IMAGEINFO info = {};
    if (hImages != NULL && ImageList_GetImageInfo(hImages, iImage, &info)) rect = info.rcImage;
    return rect;
}

void COXToolbarSkinXP::DrawButtonImage(CDC* pDC, TBBUTTON* pButton, DWORD dwExStyle, CRect rect, BOOL bShadow,
                                       BOOL bHot, BOOL bDisabled, COXCoolToolBar* pBar)
{
    // This also skips the arrow glyph, which is drawn only for buttons with an image.
    if (IsMenuBar(pBar) || pButton->iBitmap < 0) return;
    if (HasDropDownArrow(pButton, dwExStyle))
    {
        const CRect rectArrow = GetDropDownArrowRect(pDC, rect);
        // From here on the rectangle is only the main part, so the image is centred beside the
        // arrow and not across the whole button.
        rect.right = rectArrow.left;
        CFont font;
        font.CreatePointFont(80, L"Marlett");
        CFont* pOldFont = pDC->SelectObject(&font);
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF clrOld = pDC->SetTextColor(bDisabled ? m_pSkin->GetDisabledTextColor() : Sys(COLOR_BTNTEXT));
        CRect rectGlyph = rectArrow;
        pDC->DrawText(L"6", 1, rectGlyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->SetTextColor(clrOld);
        pDC->SetBkMode(nOldMode);
        pDC->SelectObject(pOldFont);
    }
    const CRect rectImage = GetButtonImageRect(pButton->idCommand, pBar);
    const int cx = rectImage.Width(), cy = rectImage.Height();
    const int nIndex = pBar->CommandToIndex(pButton->idCommand);
    const CString text = nIndex >= 0 ? pBar->GetButtonText(nIndex) : CString();
    int x, y;
    if (text.IsEmpty())
    {
        // Without text the image is centred both ways: a 16 by 16 image in (0,0,23,22) lands at
        // (3,3). With text it keeps 3 pixels from the left in list style, or from the top
        // otherwise; DrawButtonText relies on these distances.
        x = rect.left + (rect.Width() - cx) / 2;
        y = rect.top + (rect.Height() - cy) / 2;
    }
    else if (pBar->SendMessage(TB_GETSTYLE, 0, 0) & TBSTYLE_LIST)
    {
        x = rect.left + 3;
        y = rect.top + (rect.Height() - cy) / 2;
    }
    else
    {
        x = rect.left + (rect.Width() - cx) / 2;
        y = rect.top + 3;
    }
    HIMAGELIST hNormal = (HIMAGELIST)pBar->SendMessage(TB_GETIMAGELIST, 0, 0);
    if (hNormal == NULL) return;
    if (bHot)
    {
        // A bar without a hot image list shows its normal images. The size used for centring
        // always comes from the normal list.
        HIMAGELIST hHot = (HIMAGELIST)pBar->SendMessage(TB_GETHOTIMAGELIST, 0, 0);
        HIMAGELIST hImages = hHot != NULL ? hHot : hNormal;
        if (bShadow)
        {
            // The image's mask in BTNSHADOW 1 pixel right and down, the image 1 pixel left and up.
            COXSkinXP::DrawImageShadow(pDC, hImages, pButton->iBitmap, x + 1, y + 1, Sys(COLOR_BTNSHADOW));
            ImageList_Draw(hImages, pButton->iBitmap, pDC->GetSafeHdc(), x - 1, y - 1, ILD_TRANSPARENT);
        }
        else
            ImageList_Draw(hImages, pButton->iBitmap, pDC->GetSafeHdc(), x, y, ILD_TRANSPARENT);
    }
    else if (bDisabled)
    {
        HIMAGELIST hDisabled = (HIMAGELIST)pBar->SendMessage(TB_GETDISABLEDIMAGELIST, 0, 0);
        if (hDisabled != NULL)
            ImageList_Draw(hDisabled, pButton->iBitmap, pDC->GetSafeHdc(), x, y, ILD_TRANSPARENT);
        else
        {
            // With no disabled list, the shape of the normal image is drawn in the disabled
            // colour. ImageList_GetIcon creates a new icon, which this code has to destroy.
            HICON hIcon = ImageList_GetIcon(hNormal, pButton->iBitmap, ILD_NORMAL);
            if (hIcon != NULL)
            {
                CBrush brush(m_pSkin->GetDisabledTextColor());
                pDC->DrawState(CPoint(x, y), CSize(cx, cy), hIcon, DSS_MONO, &brush);
                ::DestroyIcon(hIcon);
            }
        }
    }
    else
        ImageList_Draw(hNormal, pButton->iBitmap, pDC->GetSafeHdc(), x, y, ILD_TRANSPARENT);
}

// Works out the room that DrawButtonImage leaves. Without an image the measured size is zero, so
// the same formulas also place the text of a text-only button.
void COXToolbarSkinXP::DrawButtonText(CDC* pDC, TBBUTTON* pButton, DWORD dwExStyle, CRect rect, COLORREF clrText,
                                      COXCoolToolBar* pBar)
{
    CString text;
    COXMenuBar* pMenuBar = DYNAMIC_DOWNCAST(COXMenuBar, pBar);
    // Menu items take their text from the menu bar by a zero-based position, and their command
    // numbers start at 1: command 1 is item 0.
    if (pMenuBar != NULL && (pButton->fsStyle & TBSTYLE_DROPDOWN) && !(dwExStyle & TBSTYLE_EX_DRAWDDARROWS))
        text = pMenuBar->GetItemText(pButton->idCommand - 1);
    else
    {
        const int nIndex = pBar->CommandToIndex(pButton->idCommand);
        if (nIndex >= 0) text = pBar->GetButtonText(nIndex);
    }
    if (text.IsEmpty()) return;
    if (HasDropDownArrow(pButton, dwExStyle)) rect.right = GetDropDownArrowRect(pDC, rect).left;
    const CRect rectImage = GetButtonImageRect(pButton->idCommand, pBar);
    const BOOL bList = (pBar->SendMessage(TB_GETSTYLE, 0, 0) & TBSTYLE_LIST) != 0;
    if (bList)
    {
        rect.right -= 3;
        // The image starts 3 pixels in, so one 16 wide ends at 19 and the text begins at 22, again
        // 3 pixels further.
        rect.left += rectImage.Width() + 6;
    }
    else
    {
        // Under an image 16 high, which spans 3 to 19, the text starts at 1 + 16 + 3 = 20. The 3
        // pixel margin also applies at the sides and the bottom.
        rect.top += rectImage.Height() + 1;
        rect.DeflateRect(3, 3);
    }
    UINT nFormat = DT_END_ELLIPSIS | DT_WORDBREAK;
    // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so list-style text is centred
    // vertically only when the bar allows a single text row.
    if (pBar->SendMessage(TB_GETTEXTROWS, 0, 0) == 1) nFormat |= DT_SINGLELINE;
    nFormat |= bList ? DT_VCENTER : DT_CENTER;
    // WM_GETFONT may return NULL when the control uses the system font; the context then keeps the
    // font it has. The font belongs to the control and is not deleted here.
    CFont* pFont = CFont::FromHandle((HFONT)pBar->SendMessage(WM_GETFONT, 0, 0));
    CFont* pOldFont = pFont != NULL && pFont->GetSafeHandle() != NULL ? pDC->SelectObject(pFont) : NULL;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    pDC->DrawText(text, rect, nFormat);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    if (pOldFont != NULL) pDC->SelectObject(pOldFont);
}

void COXToolbarSkinXP::DrawInsertMark(CDC* pDC, COXCoolToolBar* pBar)
{
    // Starting from -1 means that a control which does not fill in the structure counts as having
    // no mark.
    TBINSERTMARK mark = {-1, 0};
    pBar->SendMessage(TB_GETINSERTMARK, 0, (LPARAM)&mark);
    if (mark.iButton == -1) return;
    CRect rect;
    if (!pBar->SendMessage(TB_GETITEMRECT, mark.iButton, (LPARAM)&rect)) return;
    // Flags of 0 put the mark before the button, TBIMHT_AFTER behind it. For (46,0,69,22) that is
    // (46,0,49,22) or (66,0,69,22); any other flag draws nothing.
    if (mark.dwFlags == 0)
        rect.right = rect.left + 3;
    else if (mark.dwFlags == TBIMHT_AFTER)
        rect.left = rect.right - 3;
    else
        return;
    pDC->FillSolidRect(rect, Sys(COLOR_BTNTEXT));
}

/////////////////////////////////////////////////////////////////////////////
// COXToolbarSkin2003

COXToolbarSkin2003::COXToolbarSkin2003(COXSkin2003* pSkin) : COXToolbarSkinXP(pSkin), m_pSkin2003(pSkin) {}

// Follows the XP gripper's steps but narrows the strip to 2 pixels and passes it to the skin's dot
// painter. On a horizontal bar with a dock context, (0,0,100,26) becomes (5,6,7,19).
void COXToolbarSkin2003::DrawGripper(CDC* pDC, CRect& rect, COXCoolToolBar* pBar)
{
    const DWORD dwStyle = pBar->GetBarStyle();
    if (dwStyle & CBRS_FLOATING) return;
    CRect gripper = rect;
    if (dwStyle & CBRS_ORIENT_HORZ)
    {
        gripper.top += 6;
        gripper.bottom -= 5;
        gripper.left += 2;
        gripper.right -= 2;
        gripper.OffsetRect(1, 0);
        if (pBar->GetDockContext() != NULL)
        {
            gripper.left += 2;
            gripper.bottom -= 2;
        }
        else if (dwStyle & CBRS_BORDER_BOTTOM)
        {
            gripper.top -= 2;
            gripper.bottom -= 2;
        }
        gripper.right = gripper.left + 2;
        m_pSkin2003->DrawGripperDots(pDC, gripper, TRUE);
    }
    else
    {
        // On a vertical bar (0,0,26,100) becomes (5,5,19,7) with a dock context and (3,5,21,7)
        // without one.
        gripper.left += 3;
        gripper.right -= 7;
        gripper.top += 4;
        gripper.bottom -= 4;
        gripper.OffsetRect(0, 1);
        if (pBar->GetDockContext() != NULL)
            gripper.left += 2;
        else
            gripper.right += 2;
        gripper.bottom = gripper.top + 2;
        m_pSkin2003->DrawGripperDots(pDC, gripper, FALSE);
    }
}

void COXToolbarSkin2003::DrawBodyGradient(CDC* pDC, const CRect& rect, BOOL bVertical, BOOL bByLinesOn9x)
{
    const COLORREF clrStart = m_pSkin2003->GetToolbarGradientStartColor();
    const COLORREF clrEnd = m_pSkin2003->GetToolbarGradientEndColor();
    // Only callers that pass bByLinesOn9x, the non-client and edit painters, switch to line
    // drawing on Windows 9x; the client area and combo box painters keep DrawGradient there.
    if (bByLinesOn9x && COXSkin2003::IsWin9x())
        COXSkin2003::DrawGradientByLines(pDC, rect, clrStart, clrEnd, bVertical);
    else
        m_pSkin2003->DrawGradient(pDC, rect, clrStart, clrEnd, bVertical);
}

// Positions depend on the frame and not on the bar, so bars docked side by side show parts of one
// continuous gradient. Much of it may fall outside the bar, where the context clips it.
void COXToolbarSkin2003::DrawDockAreaGradient(CDC* pDC, CWnd* pBar, int nBarLeft)
{
    CRect rectBar;
    pBar->GetWindowRect(rectBar);
    CWnd* pFrame = pBar->GetParentFrame();
    // The fallbacks are the direct parent and then the bar's own rectangle.
    if (pFrame == NULL) pFrame = pBar->GetParent();
    CRect rectFrame = rectBar;
    if (pFrame != NULL) pFrame->GetWindowRect(rectFrame);
    const int w = std::max(::GetSystemMetrics(SM_CXSCREEN), rectFrame.Width());
    // With a 1920 wide screen, an 800 wide frame at 100 and nBarLeft 104, x0 is -4. The gradient
    // then runs from -4 to 956 and the solid end colour from there to 1916.
    const int x0 = rectFrame.left - nBarLeft;
    const int h = rectBar.Height();
    m_pSkin2003->DrawGradient(pDC, CRect(x0, 0, x0 + w / 2, h), m_pSkin2003->GetDockAreaGradientStartColor(),
                              m_pSkin2003->GetDockAreaGradientEndColor(), FALSE);
    pDC->FillSolidRect(CRect(x0 + w / 2, 0, x0 + w, h), m_pSkin2003->GetDockAreaGradientEndColor());
}

// Paints in two layers, the dock area behind the bar and then the bar's body 2 pixels further in.
// The context must use window coordinates.
void COXToolbarSkin2003::DrawNonClientBackground(CDC* pDC, CRect& rect, COXCoolToolBar* pBar)
{
    CRect rectWindow, rectClient;
    pBar->GetWindowRect(rectWindow);
    pBar->GetClientRect(rectClient);
    pBar->ClientToScreen(rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    // The client area is painted separately by DrawBackground and must not be overwritten here.
    pDC->ExcludeClipRect(rectClient);
    if (pBar->GetDockBar() != NULL && !(pBar->GetBarStyle() & CBRS_FLOATING))
        DrawDockAreaGradient(pDC, pBar, rectWindow.left);
    else
        pDC->FillSolidRect(rect, m_pSkin2003->GetDockbarBackgroundColor());
    // A menu bar has no body of its own and shows the dock area gradient up to its edges.
    if (IsMenuBar(pBar)) return;
    CRect body = rect;
    body.DeflateRect(2, 2);
    const CPoint corners[4] = {CPoint(body.left, body.top), CPoint(body.right - 1, body.top),
                               CPoint(body.left, body.bottom - 1), CPoint(body.right - 1, body.bottom - 1)};
    COLORREF saved[4];
    // The corners are read after the dock area is painted and before the body covers them. Putting
    // them back afterwards rounds the body with whatever colour the gradient has at each corner,
    // which no fixed colour could match.
    for (int i = 0; i < 4; ++i) saved[i] = pDC->GetPixel(corners[i]);
    DrawBodyGradient(pDC, body, (pBar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0, TRUE);
    for (int i = 0; i < 4; ++i) pDC->SetPixel(corners[i], saved[i]);
}

void COXToolbarSkin2003::DrawSeparator(CDC* pDC, CRect& rect, COXCoolToolBar*)
{
    CRect line;
    if (rect.Width() < rect.Height())
    {
        const int x = (rect.left + rect.right) / 2 - 1;
        // Both ends stop 4 pixels short. An item (30,0,38,22) gives the dark line (33,4,34,18),
        // and the white one below it, moved by (1,1), is (34,5,35,19).
        line.SetRect(x, rect.top + 4, x + 1, rect.bottom - 4);
    }
    else
    {
        const int y = (rect.top + rect.bottom) / 2 - 1;
        line.SetRect(rect.left + 4, y, rect.right - 4, y + 1);
    }
    pDC->FillSolidRect(line, m_pSkin->GetSeparatorColor());
    line.OffsetRect(1, 1);
    pDC->FillSolidRect(line, RGB(255, 255, 255));
}

void COXToolbarSkin2003::DrawBackground(CDC* pDC, COXCoolToolBar* pBar)
{
    if (IsMenuBar(pBar))
    {
        CRect rectBar;
        pBar->GetWindowRect(rectBar);
        // Here x = 0 is the client area's left edge, whereas the non-client painter counts from
        // the window's. The 2 bridges that difference, so it has to match the menu bar's left
        // border for the two gradients to join.
        DrawDockAreaGradient(pDC, pBar, rectBar.left + 2);
        return;
    }
    CRect rect;
    // The gradient is measured over the whole window in client coordinates, not over the client
    // area alone, so it starts outside the bitmap and is cut off at its edges.
    pBar->GetWindowRect(rect);
    pBar->ScreenToClient(rect);
    DrawBodyGradient(pDC, rect, (pBar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0, FALSE);
}

void COXToolbarSkin2003::DrawButton(CDC* pDC, TBBUTTON* pButton, CRect rect, COXCoolToolBar* pBar, BOOL bDrawBackground)
{
    DrawButtonInLook(pDC, pButton, rect, pBar, bDrawBackground, TRUE);
}

// Nothing to erase: DrawBackground has already laid the gradient under the button in the same
// bitmap, and a solid fill would leave a visible patch in it.
void COXToolbarSkin2003::EraseButtonBackground(CDC*, CRect) {}

void COXToolbarSkin2003::FillComboBackground(CDC* pDC, CWnd* pComboBox, const CRect&)
{
    // Graded over the parent's whole window, so the combo box shows the slice that belongs to its
    // position on the bar. The direction is top to bottom even on a vertical bar.
    DrawBodyGradient(pDC, ParentRectInClient(pComboBox), TRUE, FALSE);
}

void COXToolbarSkin2003::FillHotArrowButton(CDC* pDC, CRect rect, BOOL bPressed)
{
    // With the null brush, Rectangle draws only the outline in the caller's pen; the gradient then
    // fills the inside, 1 pixel in from each edge.
    CBrush* pOldBrush = (CBrush*)pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(rect);
    pDC->SelectObject(pOldBrush);
    rect.DeflateRect(1, 1);
    if (bPressed)
        m_pSkin2003->DrawGradient(pDC, rect, m_pSkin2003->GetPressedGradientStartColor(),
                                  m_pSkin2003->GetPressedGradientEndColor(), TRUE);
    else
        m_pSkin2003->DrawGradient(pDC, rect, m_pSkin2003->GetHotGradientStartColor(),
                                  m_pSkin2003->GetHotGradientEndColor(), TRUE);
}

void COXToolbarSkin2003::FillEditBackground(CDC* pDC, CWnd* pEdit, const CRect&)
{
    // Aligned with the parent, in window coordinates of the edit.
    CRect rectParent;
    CWnd* pParent = pEdit->GetParent();
    CRect rectWindow;
    pEdit->GetWindowRect(rectWindow);
    if (pParent != NULL)
        pParent->GetWindowRect(rectParent);
    else
        rectParent = rectWindow;
    // Both rectangles are in screen coordinates, so subtracting the edit's corner gives the parent
    // relative to the edit. An edit 30 pixels right of and 4 below its parent's corner sees the
    // gradient start at (-30,-4).
    rectParent.OffsetRect(-rectWindow.left, -rectWindow.top);
    DrawBodyGradient(pDC, rectParent, TRUE, TRUE);
}
