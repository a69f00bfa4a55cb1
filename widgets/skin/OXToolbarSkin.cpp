// The Classic toolbar skin: raised gripper bars, a BTNFACE non-client background, sunken separator
// lines and the drag frame; the common control draws the buttons and the skin only recolours them
// with the bar's per-state colours.
#include "widgets/skin/OXToolbarSkin.h"
#include "widgets/toolkit/OXCoolToolBar.h"
#include "widgets/toolkit/OXMenuBar.h"

namespace
{
// The colour set of a button state: 0 default, 1 hot, 2 selected, 3 checked.
int ColourSet(UINT uItemState)
{
    const bool bChecked = (uItemState & CDIS_CHECKED) != 0;
    const bool bHot = (uItemState & CDIS_HOT) != 0;
    const bool bSelected = (uItemState & CDIS_SELECTED) != 0;
    // A checked button that is also hot shares set 2 with a pressed one. A button that is checked
    // and pressed but not hot fails both halves of this test and gets set 3 below.
    if ((bChecked && bHot) || (bSelected && !bChecked)) return 2;
    if (bChecked) return 3;
    if (bHot && !bSelected) return 1;
    return 0;
}

// Decides how per-state colours reach the control: newer versions take them through the
// notification's fields and TBCDRF_ result flags, older ones only through the device context.
bool IsNewComCtl() { return COXCoolToolBar::GetComCtlVersionValue() >= OX_COMCTL_DROPDOWN_VERSION; }

void FrameWith(CDC* pDC, const CRect& rect, COLORREF clr)
{
    CBrush brush(clr);
    pDC->FrameRect(rect, &brush);
}
} // namespace

// *pResult is written only when TRUE is returned, so callers must set their own result after a
// FALSE. A bar without a live frame window also yields FALSE and is painted by the skin.
BOOL COXToolbarSkin::NotifyFrame(NMTBCUSTOMDRAW* pCustomDraw, LRESULT* pResult, COXCoolToolBar* pBar)
{
    CWnd* pReceiver = pBar->IsFloating() ? pBar->GetTopLevelParent() : pBar->GetParentFrame();
    if (pReceiver == NULL || pReceiver->m_hWnd == NULL) return FALSE;
    NMCTBCUSTOMDRAW record = {};
    record.hdr.hwndFrom = pCustomDraw->nmcd.hdr.hwndFrom;
    record.hdr.idFrom = pCustomDraw->nmcd.hdr.idFrom;
    record.hdr.code = OXCTBN_CUSTOMDRAW;
    record.pCustomDraw = pCustomDraw;
    record.result = 0;
    // Preset so that a frame which ignores the notification leaves the stage to the skin.
    record.bDoDefault = TRUE;
    // The record lives on this stack frame. That works because SendMessage returns only after the
    // receiver has finished, so a receiver must not keep the pointer.
    pReceiver->SendMessage(WM_NOTIFY, pCustomDraw->nmcd.hdr.idFrom, (LPARAM)&record);
    if (record.bDoDefault) return FALSE;
    *pResult = record.result;
    return TRUE;
}

// Works on a copy, so the caller's rectangle is unchanged. On a horizontal bar with a dock
// context, (0,0,100,26) gives two touching raised bars, (3,2,6,24) and (6,2,9,24).
void COXToolbarSkinClassic::DrawGripper(CDC* pDC, CRect& rect, COXCoolToolBar* pBar)
{
    const DWORD dwStyle = pBar->GetBarStyle();
    if (dwStyle & CBRS_FLOATING) return;
    const COLORREF clrLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    CRect bar = rect;
    if (dwStyle & CBRS_ORIENT_HORZ)
    {
        bar.DeflateRect(1, 1);
        bar.OffsetRect(0, 1);
        if (pBar->GetDockContext() != NULL)
        {
            bar.left += 2;
            bar.bottom -= 2;
        }
        else if (dwStyle & CBRS_BORDER_BOTTOM)
        {
            // Both edges move by the same amount, so the gripper keeps its height and shifts up 2
            // pixels.
            bar.top -= 2;
            bar.bottom -= 2;
        }
        bar.right = bar.left + 3;
        pDC->Draw3dRect(bar, clrLight, clrShadow);
        bar.OffsetRect(3, 0);
        pDC->Draw3dRect(bar, clrLight, clrShadow);
    }
    else
    {
        // The vertical case stacks the two bars downwards: with a dock context (0,0,26,100) gives
        // (2,2,24,5) and (2,5,24,8).
        bar.right -= 2;
        bar.top += 1;
        bar.bottom -= 1;
        bar.OffsetRect(0, 1);
        if (pBar->GetDockContext() != NULL)
            bar.left += 2;
        else
            bar.right += 2;
        bar.bottom = bar.top + 3;
        pDC->Draw3dRect(bar, clrLight, clrShadow);
        bar.OffsetRect(0, 3);
        pDC->Draw3dRect(bar, clrLight, clrShadow);
    }
}

// Measures the bar itself and ignores the rectangle passed in. The device context must use window
// coordinates, with the window's top left corner at (0,0).
void COXToolbarSkinClassic::DrawNonClientBackground(CDC* pDC, CRect& rect, COXCoolToolBar* pBar)
{
    (void)rect;
    CRect rectClient;
    pBar->GetClientRect(rectClient);
    CRect rectWindow;
    pBar->GetWindowRect(rectWindow);
    pBar->ScreenToClient(rectWindow);
    // The client rectangle has to move first, because the next line zeroes the offsets it needs.
    // With a 4 pixel border the window starts at (-4,-4), so the client area lands at (4,4).
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    if (!pBar->IsCool())
    {
        pBar->DrawBorders(pDC, rectWindow);
        if (!(pBar->GetBarStyle() & CBRS_BORDER_3D)) rectWindow.InflateRect(1, 1);
    }
    // The two clip calls confine the fill to the ring between window and client area. Without the
    // exclusion it would paint over the buttons.
    pDC->IntersectClipRect(rectWindow);
    pDC->ExcludeClipRect(rectClient);
    pDC->FillSolidRect(rectWindow, ::GetSysColor(COLOR_BTNFACE));
}

void COXToolbarSkinClassic::DrawSeparator(CDC* pDC, CRect& rect, COXCoolToolBar* pBar)
{
    // Wider items are not treated as lines and stay blank.
    if (rect.Width() > 8) return;
    CRect line;
    if (pBar->GetBarStyle() & CBRS_ORIENT_HORZ)
    {
        // An item (10,2,18,24) gives x = 14 and the line (13,2,15,24): one shadow column beside
        // one highlight column, which reads as a groove.
        const int x = (rect.left + rect.right) / 2;
        line.SetRect(x - 1, rect.top, x + 1, rect.bottom);
    }
    else
    {
        // The low word of TB_GETBUTTONSIZE is the button width. The line lies under the item and
        // one button width to its left: with w = 23, an item (23,18,31,40) gives (0,41,23,43).
        const int w = LOWORD(pBar->SendMessage(TB_GETBUTTONSIZE, 0, 0));
        const int y = (2 * rect.bottom + 5) / 2;
        line.SetRect(rect.left - w, y - 1, rect.left, y + 1);
    }
    pDC->Draw3dRect(line, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

void COXToolbarSkinClassic::DrawDragFrame(CDC* pDC, CRect& rect, COXCoolToolBar*)
{
    // A NULL last rectangle means there is no earlier frame to erase, so this call only adds one.
    pDC->DrawDragRect(rect, CSize(2, 2), NULL, CSize(0, 0));
}

// The frame is offered every stage first. Otherwise pre-paint lays the background, item pre-paint
// sets the colours before the control draws a button, and item post-paint adds what must lie on
// top of it.
void COXToolbarSkinClassic::OnCustomDrawButton(NMHDR** ppNotify, LRESULT** ppResult, COXCoolToolBar* pBar)
{
    NMTBCUSTOMDRAW* pCustomDraw = reinterpret_cast<NMTBCUSTOMDRAW*>(*ppNotify);
    LRESULT* pResult = *ppResult;
    LRESULT lFrameResult = 0;
    if (NotifyFrame(pCustomDraw, &lFrameResult, pBar))
    {
        *pResult = lFrameResult;
        return;
    }
    const bool bNew = IsNewComCtl();
    CDC dc;
    // The context belongs to the control and is only borrowed. Every stage must leave the switch
    // by break to reach Detach, since a CDC destroyed while attached deletes its handle.
    dc.Attach(pCustomDraw->nmcd.hdc);
    *pResult = CDRF_DODEFAULT;
    switch (pCustomDraw->nmcd.dwDrawStage)
    {
        case CDDS_PREPAINT:
        {
            CRect rectClient;
            pBar->GetClientRect(rectClient);
            dc.FillSolidRect(rectClient, ::GetSysColor(COLOR_BTNFACE));
            // Only older controls with flat bars get their separators here, before any button is
            // drawn.
            if (!bNew && (pBar->GetStyle() & TBSTYLE_FLAT) && pBar->IsDrawSeparators())
            {
                const int nCount = pBar->GetCount();
                for (int i = 0; i < nCount; ++i)
                {
                    UINT nID = 0, nStyle = 0;
                    int iImage = 0;
                    pBar->GetButtonInfo(i, nID, nStyle, iImage);
                    // GetButtonInfo packs the style into the low word and the state into the high
                    // word.
                    if (LOWORD(nStyle) != TBSTYLE_SEP || HIWORD(nStyle) == TBSTATE_HIDDEN) continue;
                    CRect rect;
                    pBar->GetItemRect(i, rect);
                    if (HIWORD(nStyle) & TBSTATE_WRAP)
                        dc.FillSolidRect(rect, ::GetSysColor(COLOR_BTNFACE));
                    else
                    {
                        rect.top -= 1;
                        pBar->DrawSeparator(&dc, rect);
                    }
                }
            }
            const int nCurrent = pBar->GetCurrentButton();
            // Custom buttons get their customisation frame here; the others get it at item
            // post-paint, after the control has drawn them.
            if (nCurrent >= 0 && pBar->IsCustomButton(nCurrent))
            {
                CRect rect;
                pBar->GetItemRect(nCurrent, rect);
                pBar->DrawDragFrame(&dc, rect);
            }
            *pResult = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
            break;
        }
        case CDDS_ITEMPREPAINT:
        {
            *pResult = CDRF_NOTIFYPOSTPAINT;
            // Post-paint has already been requested, so that stage tests for hidden buttons again.
            if (pBar->SendMessage(TB_ISBUTTONHIDDEN, pCustomDraw->nmcd.dwItemSpec, 0)) break;
            const int nSet = ColourSet(pCustomDraw->nmcd.uItemState);
            // The set number is added to the base index of each colour group. CLR_DEFAULT in a
            // group leaves that part to the control.
            const COLORREF clrText = pBar->GetButtonColor(OXCTB_CLR_TEXT + nSet);
            const COLORREF clrBack = pBar->GetButtonColor(OXCTB_CLR_BACK + nSet);
            const COLORREF clrBorder = pBar->GetButtonColor(OXCTB_CLR_BORDER + nSet);
            if (clrText != CLR_DEFAULT)
            {
                if (bNew)
                    pCustomDraw->clrText = clrText;
                else
                    dc.SetTextColor(clrText);
            }
            CRect rect(pCustomDraw->nmcd.rc);
            if (clrBorder != CLR_DEFAULT)
            {
                FrameWith(&dc, rect, clrBorder);
                // Shrinking keeps the fill below off the border just drawn. TBCDRF_NOEDGES then
                // stops the control from drawing its own edge over it.
                rect.DeflateRect(1, 1);
                if (bNew) *pResult |= TBCDRF_NOEDGES;
            }
            if (clrBack != CLR_DEFAULT)
            {
                dc.FillSolidRect(rect, clrBack);
                if (bNew && (pCustomDraw->nmcd.uItemState & CDIS_CHECKED) && (nSet == 2 || nSet == 3))
                    *pResult |= TBCDRF_NOETCHEDEFFECT;
            }
            break;
        }
        case CDDS_ITEMPOSTPAINT:
        {
            const UINT nID = (UINT)pCustomDraw->nmcd.dwItemSpec;
            const int nIndex = pBar->CommandToIndex(nID);
            // The command may no longer match a button; the index is needed for the style lookup
            // and the comparison below.
            if (nIndex < 0) break;
            if (!pBar->SendMessage(TB_ISBUTTONHIDDEN, nID, 0) && pBar->IsDropDownArrowStyle() &&
                (LOWORD(pBar->GetButtonStyle(nIndex)) & TBSTYLE_DROPDOWN))
            {
                const COLORREF clrBorder =
                    pBar->GetButtonColor(OXCTB_CLR_BORDER + ColourSet(pCustomDraw->nmcd.uItemState));
                if (clrBorder != CLR_DEFAULT)
                {
                    // Only the arrow part at the right end is framed, in the same state colour as
                    // the button's border.
                    CRect rect(pCustomDraw->nmcd.rc);
                    rect.left = rect.right - pBar->GetArrowWidth();
                    FrameWith(&dc, rect, clrBorder);
                }
            }
            if (nIndex == pBar->GetCurrentButton() && !pBar->IsCustomButton(nIndex))
            {
                CRect rect(pCustomDraw->nmcd.rc);
                pBar->DrawDragFrame(&dc, rect);
            }
            break;
        }
        default: break;
    }
    dc.Detach();
}

// Default passes on the message being handled, so this must be called from within the combo box's
// paint handler.
void COXToolbarSkinClassic::PaintComboBox(CWnd* pComboBox) { pComboBox->Default(); }

void COXToolbarSkinClassic::DrawComboBox(CWnd*) {}

void COXToolbarSkinClassic::DrawEditFrame(CWnd*) {}

void COXToolbarSkinClassic::DrawMDIButtons(CDC* pDC, COXMenuBar* pMenuBar)
{
    if (pMenuBar->m_pFrameWnd == NULL) return;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pChild = pMenuBar->m_pFrameWnd->MDIGetActive(&bMaximized);
    // The buttons exist only while the active child is maximized and the menu bar has laid out a
    // close button.
    if (pChild == NULL || !bMaximized || pMenuBar->m_rectCloseBtn.IsRectEmpty()) return;
    const DWORD dwChildStyle = pChild->GetStyle();
    // Codes as compared below: -4 close, -3 restore, -2 minimize. Only the matching button is
    // drawn pushed.
    const int nPressed = pMenuBar->m_nPressedMDIButton;
    CRect rect = pMenuBar->m_rectCloseBtn;
    pDC->DrawFrameControl(rect, DFC_CAPTION, DFCS_CAPTIONCLOSE | (nPressed == -4 ? DFCS_PUSHED : 0));
    if (!pMenuBar->m_rectRestoreBtn.IsRectEmpty())
    {
        rect = pMenuBar->m_rectRestoreBtn;
        // A child without the matching box style still shows the button, but drawn inactive.
        pDC->DrawFrameControl(rect, DFC_CAPTION,
                              DFCS_CAPTIONRESTORE | ((dwChildStyle & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE) |
                                  (nPressed == -3 ? DFCS_PUSHED : 0));
    }
    if (!pMenuBar->m_rectMinimizeBtn.IsRectEmpty())
    {
        rect = pMenuBar->m_rectMinimizeBtn;
        pDC->DrawFrameControl(rect, DFC_CAPTION,
                              DFCS_CAPTIONMIN | ((dwChildStyle & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE) |
                                  (nPressed == -2 ? DFCS_PUSHED : 0));
    }
}

BOOL COXToolbarSkinClassic::IsDefaultBackground() { return TRUE; }
