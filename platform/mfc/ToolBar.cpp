// CToolBar: a common-controls toolbar inside a control bar. The framework keeps every button with
// TBSTATE_ENABLED inverted (a button whose state is 0 is enabled), lays the buttons out in rows
// itself and paints the borders and gripper around the control.
#include "afxext.h"
#include <algorithm>
#include <vector>

// Runs a common-controls toolbar whose buttons come from an array of command ids or from a toolbar
// resource. Once SetButtons has filled the control, changes to a button's style, state or image
// pass through _GetButton and _SetButton, which translate the enabled bit in both directions.
// Layout works on a copy of the buttons: it sets the row breaks, measures the rows, and writes the
// copy back only on commit. Command updates reach the same pair through CToolCmdUI, which finds
// its button by index. Image sizes must be set before the bitmap, whose image count depends on
// them.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace
{
// RT_TOOLBAR: version 1, image width and height, item count, then the command ids (0 = separator).
struct ToolBarResource
{
    // Four WORDs without padding, 8 bytes, so the address just after the structure is the first
    // command id.
    WORD wVersion;
    WORD wWidth;
    WORD wHeight;
    WORD wItemCount;
};
const LPCWSTR kRtToolbar = MAKEINTRESOURCEW(241);
// Works as no limit for LayoutWrap: 1424 buttons of 23 pixels still fit in one row.
constexpr int kMaxWidth = 32767;
} // namespace

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CToolBar::CToolBar() : m_sizeButton(23, 22), m_sizeImage(16, 15), m_hbmImageWell(NULL), m_bDelayedButtonLayout(TRUE)
{
    m_cyTopBorder = m_cyBottomBorder = 1;
}

CToolBar::~CToolBar()
{
    // The window goes before the bitmap, which the control may still be using.
    DestroyWindow();
    if (m_hbmImageWell != NULL) ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    SetBorders(rcBorders);
    m_dwStyle = dwStyle & CBRS_ALL;
    // A frame window as parent also becomes the bar's dock site.
    if (pParentWnd != NULL && pParentWnd->IsFrameWnd()) m_pDockSite = static_cast<CFrameWnd*>(pParentWnd);
    // The bar bits share the low word with the control's styles: the control gets only its own, and
    // the framework places and sizes it.
    const DWORD dwWndStyle =
        (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create(TOOLBARCLASSNAMEW, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    // The control must know the structure size before it receives any button.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Sizes chosen before the window existed were only stored; this hands them to the control.
    SetSizes(m_sizeButton, m_sizeImage);
    if (m_dwStyle & CBRS_TOOLTIPS) EnableToolTips(TRUE);
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd == NULL) return;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(sizeButton.cx, sizeButton.cy));
    Invalidate();
}

void CToolBar::SetHeight(int cyHeight)
{
    // The bottom border takes up what the buttons do not fill.
    const int nHeight = cyHeight - m_cyTopBorder - m_cyBottomBorder;
    // With borders of 1 and 1 and a button height of 22, a height of 30 leaves 28, so the bottom
    // border grows by 6 to 7. Repeating the call changes nothing, and a smaller height never
    // shrinks the border.
    if (nHeight > m_sizeButton.cy) m_cyBottomBorder += nHeight - m_sizeButton.cy;
    if (m_hWnd != NULL) Invalidate();
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceW(hInst, lpszResourceName, kRtToolbar);
    if (hRsrc == NULL) return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const DWORD cbSize = ::SizeofResource(hInst, hRsrc);
    const ToolBarResource* pData = hGlobal != NULL ? (const ToolBarResource*)::LockResource(hGlobal) : NULL;
    // The header size is tested before wVersion and wItemCount are read, and the full length
    // before the ids are.
    if (pData == NULL || cbSize < sizeof(ToolBarResource) || pData->wVersion != 1 ||
        cbSize < sizeof(ToolBarResource) + pData->wItemCount * sizeof(WORD))
        return FALSE;
    const WORD* pItems = reinterpret_cast<const WORD*>(pData + 1);
    std::vector<UINT> ids(pItems, pItems + pData->wItemCount);
    if (!SetButtons(ids.data(), (int)ids.size())) return FALSE;
    const CSize sizeImage(pData->wWidth, pData->wHeight);
    // Seven pixels around the image: 16 by 15 gives the constructor's default button of 23 by 22.
    // This has to precede LoadBitmap, since SetBitmap divides by the image width.
    SetSizes(CSize(sizeImage.cx + 7, sizeImage.cy + 7), sizeImage);
    return LoadBitmap(lpszResourceName);
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    // The greys of the image well become the button colours of the system.
    HBITMAP hbm =
        (HBITMAP)::LoadImageW(AfxGetResourceHandle(), lpszResourceName, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
    if (hbm == NULL) return FALSE;
    // SetBitmap takes ownership only when it succeeds, so after a failure the bitmap is still ours
    // to delete.
    if (!SetBitmap(hbm))
    {
        ::DeleteObject(hbm);
        return FALSE;
    }
    return TRUE;
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    BITMAP bm = {};
    // An image width of 0 would divide by zero below.
    if (hbmImageWell == NULL || !::GetObjectW(hbmImageWell, sizeof(bm), &bm) || m_sizeImage.cx <= 0) return FALSE;
    // Images lie side by side: a bitmap 160 pixels wide with 16-pixel images holds 10.
    const int nCount = bm.bmWidth / m_sizeImage.cx;
    if (m_hbmImageWell != NULL)
    {
        TBREPLACEBITMAP replace = {NULL, (UINT_PTR)m_hbmImageWell, NULL, (UINT_PTR)hbmImageWell, nCount};
        // The old bitmap is deleted only after the control has switched over; on failure the bar
        // keeps it.
        if (!SendMessage(TB_REPLACEBITMAP, 0, (LPARAM)&replace)) return FALSE;
        ::DeleteObject(m_hbmImageWell);
    }
    else
    {
        TBADDBITMAP add = {NULL, (UINT_PTR)hbmImageWell};
        if (SendMessage(TB_ADDBITMAP, nCount, (LPARAM)&add) == -1) return FALSE;
    }
    m_hbmImageWell = hbmImageWell;
    Invalidate();
    return TRUE;
}

void CToolBar::SetOwner(CWnd* pOwnerWnd)
{
    // TB_SETPARENT redirects the control's notifications to the new owner; a NULL owner passes a
    // NULL handle.
    if (m_hWnd != NULL) DefWindowProc(TB_SETPARENT, (WPARAM)pOwnerWnd->GetSafeHwnd(), 0);
    CControlBar::SetOwner(pOwnerWnd);
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    // Replaced through the control itself, so that a derived bar's own bookkeeping of inserted and
    // deleted buttons stays out of it.
    while (DefWindowProc(TB_BUTTONCOUNT, 0, 0) > 0) DefWindowProc(TB_DELETEBUTTON, 0, 0);
    // An empty list is a valid request and leaves the bar without buttons.
    if (nIDCount <= 0) return TRUE;
    std::vector<TBBUTTON> buttons((size_t)nIDCount);
    // For a separator iBitmap holds the width in pixels, not an image index; the layout code
    // relies on this.
    const int nSeparator = (GetStyle() & TBSTYLE_FLAT) ? 6 : 8;
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i)
    {
        TBBUTTON& button = buttons[(size_t)i];
        button = TBBUTTON();
        button.iString = -1;
        // Without an array this makes nIDCount separators, to be filled in later.
        button.idCommand = lpIDArray != NULL ? (int)lpIDArray[i] : 0;
        button.fsState = TBSTATE_ENABLED; // a state of 0 in the framework's view
        if (button.idCommand == 0)
        {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = nSeparator;
        }
        else
        {
            button.fsStyle = TBSTYLE_BUTTON;
            // Separators use up no image: ids 100, 0, 101 get images 0 and 1 for the two buttons.
            button.iBitmap = iImage++;
        }
    }
    if (!DefWindowProc(TB_ADDBUTTONSW, (WPARAM)nIDCount, (LPARAM)buttons.data())) return FALSE;
    m_bDelayedButtonLayout = TRUE;
    return TRUE;
}

int CToolBar::GetCount() const { return (int)::SendMessageW(m_hWnd, TB_BUTTONCOUNT, 0, 0); }

int CToolBar::CommandToIndex(UINT nIDFind) const { return (int)::SendMessageW(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0); }

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button;
    _GetButton(nIndex, &button);
    // _GetButton clears the structure first, so an invalid index gives 0, the same as a separator.
    return (UINT)button.idCommand;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // The control refuses a hidden button or a bad index; the caller then gets an empty rectangle
    // instead of stale values.
    if (!::SendMessageW(m_hWnd, TB_GETITEMRECT, nIndex, (LPARAM)lpRect)) ::SetRectEmpty(lpRect);
}

void CToolBar::_GetButton(int nIndex, TBBUTTON* pButton) const
{
    *pButton = TBBUTTON();
    // DefWindowProc is not const, though reading changes nothing. It talks to the control
    // directly, past any message handlers of a derived bar.
    CToolBar* pThis = const_cast<CToolBar*>(this);
    pThis->DefWindowProc(TB_GETBUTTON, nIndex, (LPARAM)pButton);
    // XOR works in both directions: an enabled button reads as 0 here, and _SetButton flips the
    // bit back before writing.
    pButton->fsState ^= TBSTATE_ENABLED;
}

void CToolBar::_SetButton(int nIndex, TBBUTTON* pButton)
{
    TBBUTTON old;
    _GetButton(nIndex, &old);
    TBBUTTON button = *pButton;
    // Leaves unchanged buttons without a message or a repaint, which matters because a layout
    // commit writes back the whole bar. Only these four members are compared, so a change to
    // dwData or iString alone is ignored.
    if (old.idCommand == button.idCommand && old.iBitmap == button.iBitmap && old.fsState == button.fsState &&
        old.fsStyle == button.fsStyle)
        return;
    const bool bSepBefore = (old.fsStyle & TBSTYLE_SEP) != 0;
    const bool bSepAfter = (button.fsStyle & TBSTYLE_SEP) != 0;
    // Must follow the comparison, which needs both states in the framework's view.
    button.fsState ^= TBSTATE_ENABLED;
    if (bSepBefore == bSepAfter)
    {
        TBBUTTONINFOW info = {};
        info.cbSize = sizeof(info);
        // Addressed by index because ids need not be unique; separators share 0.
        info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STATE | TBIF_STYLE;
        info.idCommand = button.idCommand;
        info.fsState = button.fsState;
        info.fsStyle = button.fsStyle;
        if (bSepAfter)
        {
            // The same iBitmap value goes out as a width for a separator and as an image index for
            // a button.
            info.dwMask |= TBIF_SIZE;
            info.cx = (WORD)button.iBitmap;
        }
        else
        {
            info.dwMask |= TBIF_IMAGE;
            info.iImage = button.iBitmap;
        }
        DefWindowProc(TB_SETBUTTONINFOW, nIndex, (LPARAM)&info);
    }
    else
    {
        // Between separator and button the control needs the button anew; its text goes with it.
        CString text = GetButtonText(nIndex);
        // The text has to be fetched before the deletion, and the string must live until the
        // insertion has been sent.
        button.iString = text.IsEmpty() ? -1 : (INT_PTR)(LPCWSTR)text;
        DefWindowProc(TB_DELETEBUTTON, nIndex, 0);
        DefWindowProc(TB_INSERTBUTTONW, nIndex, (LPARAM)&button);
    }
    // A new kind, separator width, row break or visibility moves other buttons, so the whole bar
    // is laid out and painted again. Other changes repaint just this button.
    if (bSepBefore != bSepAfter || (bSepAfter && old.iBitmap != pButton->iBitmap) ||
        ((old.fsState ^ pButton->fsState) & (TBSTATE_WRAP | TBSTATE_HIDDEN)))
    {
        m_bDelayedButtonLayout = TRUE;
        Invalidate();
    }
    else
    {
        CRect rect;
        GetItemRect(nIndex, rect);
        InvalidateRect(rect);
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON button;
    _GetButton(nIndex, &button);
    // Style in the low word, state in the high word; SetButtonStyle takes them apart the same way,
    // so a caller can read, alter and write back one value.
    return MAKELONG(button.fsStyle, button.fsState);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON button;
    _GetButton(nIndex, &button);
    button.fsStyle = (BYTE)LOWORD(nStyle);
    button.fsState = (BYTE)HIWORD(nStyle);
    _SetButton(nIndex, &button);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON button;
    _GetButton(nIndex, &button);
    nID = (UINT)button.idCommand;
    nStyle = MAKELONG(button.fsStyle, button.fsState);
    // For a separator this is its width.
    iImage = button.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON button;
    _GetButton(nIndex, &button);
    button.idCommand = (int)nID;
    button.fsStyle = (BYTE)LOWORD(nStyle);
    button.fsState = (BYTE)HIWORD(nStyle);
    button.iBitmap = iImage;
    // Handing over all four values at once lets _SetButton see a change between separator and
    // button and rebuild the item.
    _SetButton(nIndex, &button);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    // NULL clears the text.
    info.pszText = const_cast<LPWSTR>(lpszText != NULL ? lpszText : L"");
    if (!SendMessage(TB_SETBUTTONINFOW, nIndex, (LPARAM)&info)) return FALSE;
    // A new text can change the space a button needs.
    m_bDelayedButtonLayout = TRUE;
    Invalidate();
    return TRUE;
}

void CToolBar::GetButtonText(int nIndex, CString& rString) const
{
    // Texts longer than 511 characters are cut to fit.
    WCHAR buffer[512] = L"";
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = buffer;
    info.cchText = (int)(sizeof(buffer) / sizeof(buffer[0]));
    if (::SendMessageW(m_hWnd, TB_GETBUTTONINFOW, nIndex, (LPARAM)&info) < 0) buffer[0] = 0;
    rString = buffer;
}

CString CToolBar::GetButtonText(int nIndex) const
{
    CString text;
    GetButtonText(nIndex, text);
    return text;
}

/////////////////////////////////////////////////////////////////////////////
// Layout

int CToolBar::ButtonWidth(const TBBUTTON& button) const
{
    return (button.fsStyle & TBSTYLE_SEP) ? button.iBitmap : m_sizeButton.cx;
}

// Marks the last item of each row with TBSTATE_WRAP and returns the number of rows. Five 23-pixel
// buttons in a width of 50 break after the second and fourth, giving 3. A width of 0 puts each
// button in a row of its own.
int CToolBar::LayoutWrap(TBBUTTON* pData, int nCount, int nWidth) const
{
    int x = 0;
    int nWraps = 0;
    // Searches for a break stop at this index, so each new break lies beyond the last and the loop
    // ends.
    int iLastWrap = -1;
    for (int i = 0; i < nCount; ++i)
    {
        // Old breaks are cleared before the hidden test, so a hidden button does not keep one.
        pData[i].fsState &= ~TBSTATE_WRAP;
        if (pData[i].fsState & TBSTATE_HIDDEN) continue;
        x += ButtonWidth(pData[i]);
        if (x <= nWidth) continue;
        // A separator takes the break; else the button before this one.
        int iWrap = -1;
        // Looks backwards from the overflowing item itself, so the nearest visible separator in
        // the row wins.
        for (int j = i; j > iLastWrap && iWrap < 0; --j)
            if ((pData[j].fsStyle & TBSTYLE_SEP) && !(pData[j].fsState & TBSTATE_HIDDEN)) iWrap = j;
        for (int j = i - 1; j > iLastWrap && iWrap < 0; --j)
            if (!(pData[j].fsState & TBSTATE_HIDDEN)) iWrap = j;
        // The first item of a row has nothing before it to break at, so one that is too wide stays
        // there and sticks out.
        if (iWrap < 0) continue;
        pData[iWrap].fsState |= TBSTATE_WRAP;
        ++nWraps;
        iLastWrap = iWrap;
        x = 0;
        // Goes back to the break, and the items after it are measured again as the start of the
        // next row.
        i = iWrap;
    }
    return nWraps + 1;
}

CSize CToolBar::LayoutSize(const TBBUTTON* pData, int nCount) const
{
    CPoint cur(0, 0);
    CSize size(0, 0);
    for (int i = 0; i < nCount; ++i)
    {
        if (pData[i].fsState & TBSTATE_HIDDEN) continue;
        const int cx = ButtonWidth(pData[i]);
        const bool bSep = (pData[i].fsStyle & TBSTYLE_SEP) != 0;
        // A separator that ends a row does not count towards the width.
        if (!(bSep && (pData[i].fsState & TBSTATE_WRAP))) size.cx = std::max(size.cx, (LONG)(cur.x + cx));
        size.cy = std::max(size.cy, (LONG)(cur.y + m_sizeButton.cy));
        cur.x += cx;
        if (pData[i].fsState & TBSTATE_WRAP)
        {
            cur.x = 0;
            // Its width becomes the gap between the rows instead: with 22-pixel buttons and a
            // separator of 8, the next row starts at 30.
            cur.y += m_sizeButton.cy + (bSep ? pData[i].iBitmap : 0);
        }
    }
    return size;
}

CSize CToolBar::LayoutCalc(DWORD dwMode, int nLength)
{
    const int nCount = GetCount();
    std::vector<TBBUTTON> buttons((size_t)std::max(nCount, 0));
    for (int i = 0; i < nCount; ++i) _GetButton(i, &buttons[(size_t)i]);
    const BOOL bHorz = (dwMode & LM_HORZ) != 0;

    // A fixed-size bar skips the wrapping and is measured with the row breaks its buttons already
    // carry.
    if (!(m_dwStyle & CBRS_SIZE_FIXED))
    {
        // Bars that are not dynamic get one row when horizontal and one column when vertical.
        int nWidth = bHorz ? kMaxWidth : 0;
        if (m_dwStyle & CBRS_SIZE_DYNAMIC)
        {
            // The order decides: a remembered width beats a docking mode, and both beat an
            // explicit length.
            if (dwMode & LM_MRUWIDTH)
                nWidth = (int)m_nMRUWidth;
            else if (dwMode & LM_HORZDOCK)
                nWidth = kMaxWidth;
            else if (dwMode & LM_VERTDOCK)
                nWidth = 0;
            else if (nLength != -1)
            {
                CRect rect(0, 0, 0, 0);
                CalcInsideRect(rect, bHorz);
                // Insetting an empty rectangle leaves a negative width, so adding it takes the
                // borders off: with 6 pixels of borders, a length of 200 leaves 194 for buttons.
                nWidth = nLength + rect.Width();
            }
            else if (m_dwStyle & CBRS_FLOATING)
                nWidth = (int)m_nMRUWidth;
        }
        LayoutWrap(buttons.data(), nCount, nWidth);
    }
    CSize size = LayoutSize(buttons.data(), nCount);

    // Without this flag the call is a pure query, and the new row breaks stay in the copy.
    if (dwMode & LM_COMMIT)
    {
        // Only a floating dynamic bar stores its width, for later LM_MRUWIDTH requests and for
        // floating layouts without a length.
        if ((m_dwStyle & (CBRS_FLOATING | CBRS_SIZE_DYNAMIC)) == (CBRS_FLOATING | CBRS_SIZE_DYNAMIC))
            m_nMRUWidth = (UINT)size.cx;
        for (int i = 0; i < nCount; ++i) _SetButton(i, &buttons[(size_t)i]);
    }
    if (nCount == 0)
    {
        // An empty bar keeps a strip of half a button.
        size = bHorz ? CSize(m_sizeButton.cx, m_sizeButton.cy / 2) : CSize(m_sizeButton.cx / 2, m_sizeButton.cy);
    }
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, bHorz);
    // The width and height of the inset rectangle are negative, so subtracting them adds the
    // borders back.
    size.cx -= rect.Width();
    size.cy -= rect.Height();
    const CSize sizeStretch = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, bHorz);
    // The base class supplies the stretched extent; the larger value wins, so stretching never
    // cuts off buttons.
    size.cx = std::max(size.cx, sizeStretch.cx);
    size.cy = std::max(size.cy, sizeStretch.cy);
    return size;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return LayoutCalc((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0), -1);
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // A plain query for a docked size takes the fixed layout. A commit must go on to LayoutCalc,
    // since CalcFixedLayout never writes the breaks back.
    if (nLength == -1 && !(dwMode & (LM_MRUWIDTH | LM_COMMIT)) && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return LayoutCalc(dwMode, nLength);
}

void CToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    CControlBar::OnBarStyleChange(dwOldStyle, dwNewStyle);
    // These bits change the borders or gripper; SWP_FRAMECHANGED makes Windows ask for the client
    // area again without moving or sizing the bar.
    if (m_hWnd != NULL && ((dwOldStyle ^ dwNewStyle) &
                           (CBRS_BORDER_ANY | CBRS_BORDER_3D | CBRS_GRIPPER | CBRS_ALIGN_ANY | CBRS_FLOATING)))
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

/////////////////////////////////////////////////////////////////////////////
// Command updates and tooltips

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    // CToolCmdUI finds its button through this pointer and m_nIndex, so both must be set before a
    // handler runs.
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex)
    {
        TBBUTTON button;
        _GetButton((int)state.m_nIndex, &button);
        if (button.fsStyle & TBSTYLE_SEP) continue;
        state.m_nID = (UINT)button.idCommand;
        // The bar's own handlers come first, then the target's.
        if (CWnd::OnCmdMsg(0, MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE), &state, NULL)) continue;
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL)) continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // Dialog controls placed on the bar are not toolbar buttons and need their own update pass.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    const int nCount = GetCount();
    for (int i = 0; i < nCount; ++i)
    {
        TBBUTTON button;
        _GetButton(i, &button);
        // Separators and hidden buttons have no tooltip.
        if ((button.fsStyle & TBSTYLE_SEP) || (button.fsState & TBSTATE_HIDDEN)) continue;
        CRect rect;
        GetItemRect(i, rect);
        if (!rect.PtInRect(point)) continue;
        // The structure is filled only if the caller's size covers the fields written here.
        if (pTI != NULL && pTI->cbSize >= TTTOOLINFOW_V1_SIZE)
        {
            pTI->hwnd = m_hWnd;
            pTI->rect = rect;
            pTI->uId = (UINT_PTR)button.idCommand;
            // The text is not supplied now; the tooltip asks for it by notification when it is
            // about to show.
            pTI->lpszText = LPSTR_TEXTCALLBACKW;
        }
        // Returns the command id, not the index; -1 means no button was hit.
        return button.idCommand;
    }
    return -1;
}

void CToolCmdUI::Enable(BOOL bOn)
{
    m_bEnableChanged = TRUE;
    CToolBar* pToolBar = static_cast<CToolBar*>(m_pOther);
    // The state sits in the high word of the style value; clearing the bit first makes enabling
    // the default.
    UINT nNewStyle = pToolBar->GetButtonStyle((int)m_nIndex) & ~TBBS_DISABLED;
    if (!bOn)
    {
        nNewStyle |= TBBS_DISABLED;
        nNewStyle &= ~TBBS_PRESSED; // a disabled button cannot stay pressed
    }
    pToolBar->SetButtonStyle((int)m_nIndex, nNewStyle);
}

void CToolCmdUI::SetCheck(int nCheck)
{
    CToolBar* pToolBar = static_cast<CToolBar*>(m_pOther);
    // Both marks are cleared first because they exclude each other; any value other than 1 or 2
    // leaves the button unchecked.
    UINT nNewStyle = pToolBar->GetButtonStyle((int)m_nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1)
        nNewStyle |= TBBS_CHECKED;
    else if (nCheck == 2)
        nNewStyle |= TBBS_INDETERMINATE;
    // The first call also turns a plain push button into a check button.
    pToolBar->SetButtonStyle((int)m_nIndex, nNewStyle | TBBS_CHECKBOX);
}

// Toolbar buttons show their image; an update handler's text does not reach them.
void CToolCmdUI::SetText(LPCTSTR) {}

/////////////////////////////////////////////////////////////////////////////
// Non-client area and painting

void CToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    RECT& rc = lpncsp->rgrc[0];
    // The inset rectangle has positive left and top and negative right and bottom, so adding moves
    // all four edges inwards.
    rc.left += rect.left;
    rc.top += rect.top;
    // In a window smaller than its borders the client area becomes empty rather than inverted.
    rc.right = std::max(rc.left, rc.right + rect.right);
    rc.bottom = std::max(rc.top, rc.bottom + rect.bottom);
}

void CToolBar::OnNcPaint() { EraseNonClient(); }

void CToolBar::OnPaint()
{
    // Clears the pending-layout mark, then lets the control paint its buttons itself.
    m_bDelayedButtonLayout = FALSE;
    Default();
}

// The borders belong to the bar: a click there is a click on the bar.
LRESULT CToolBar::OnNcHitTest(CPoint) { return HTCLIENT; }
