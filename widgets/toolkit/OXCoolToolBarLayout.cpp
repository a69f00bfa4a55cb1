// The cool toolbar's layout: it answers the framework's size questions, wraps the buttons into
// rows (never at a control placed on the bar, preferably at a plain separator) and measures them
// with their drop-down arrows, auto sizes and the indent.
#include "widgets/toolkit/OXCoolToolBar.h"
#include <algorithm>
#include <vector>

namespace
{
// A width treated as unlimited: wrapping to it leaves a bar of ordinary length in one row, for
// horizontal docking and for the wide end of the search in SizeToolBar.
constexpr int kMaxLength = 32767;

bool IsHidden(const TBBUTTON& button) { return (button.fsState & TBSTATE_HIDDEN) != 0; }
bool IsSeparator(const TBBUTTON& button) { return (button.fsStyle & TBSTYLE_SEP) != 0; }
} // namespace

// Records handed out here carry the enabled bit inverted and SetButtonRecord inverts it back, so a
// record must pass through both methods or neither.
BOOL COXCoolToolBar::GetButtonRecord(int nIndex, TBBUTTON* pButton)
{
    *pButton = TBBUTTON();
    if (!DefWindowProc(TB_GETBUTTON, nIndex, (LPARAM)pButton)) return FALSE;
    pButton->fsState ^= TBSTATE_ENABLED;
    return TRUE;
}

// Swaps the button by deleting and inserting it at the same index. An unchanged record returns
// early, so a commit that changes nothing neither rebuilds nor repaints it.
void COXCoolToolBar::SetButtonRecord(int nIndex, TBBUTTON* pButton)
{
    TBBUTTON current = {};
    DefWindowProc(TB_GETBUTTON, nIndex, (LPARAM)&current);
    TBBUTTON button = *pButton;
    // The current record was read raw, so the bit is turned back before the comparison; otherwise
    // no record would match.
    button.fsState ^= TBSTATE_ENABLED;
    // Reserved bytes carry nothing; the whole record is compared without them.
    memset(current.bReserved, 0, sizeof(current.bReserved));
    memset(button.bReserved, 0, sizeof(button.bReserved));
    if (memcmp(&current, &button, sizeof(TBBUTTON)) == 0) return;

    // A text the control owns goes with the old button: keep a copy for the new one.
    CString text;
    // -1 and small values, such as a string index of 3, are not pointers and must not be read as
    // text.
    if (current.iString != -1 && !IS_INTRESOURCE(current.iString) && current.iString == button.iString)
    {
        text = (LPCWSTR)current.iString;
        button.iString = (INT_PTR)(LPCWSTR)text;
    }
    const bool bVisible = (GetStyle() & WS_VISIBLE) != 0;
    // With the visible style off, the control does not paint the moment between the delete and the
    // insert.
    if (bVisible) ModifyStyle(WS_VISIBLE, 0);
    DefWindowProc(TB_DELETEBUTTON, nIndex, 0);
    DefWindowProc(TB_INSERTBUTTON, nIndex, (LPARAM)&button);
    if (bVisible) ModifyStyle(0, WS_VISIBLE);

    // A separator's iBitmap is its width, so a change there shifts the buttons after it and the
    // whole bar needs painting.
    if (IsSeparator(current) != IsSeparator(button) || (IsSeparator(button) && current.iBitmap != button.iBitmap))
        Invalidate();
    else
    {
        CRect rect;
        if (DefWindowProc(TB_GETITEMRECT, nIndex, (LPARAM)&rect)) InvalidateRect(rect, FALSE);
    }
}

// nIndex must also be the index in the control, where an auto-sized button is measured. With a
// button width of 23 and an arrow of 13, a drop-down button counts 36; an auto-sized one gets no
// arrow added.
int COXCoolToolBar::LayoutButtonWidth(int nIndex, const TBBUTTON& button)
{
    if (IsSeparator(button)) return button.iBitmap;
    int cx = m_sizeButton.cx;
    if (button.fsStyle & TBSTYLE_AUTOSIZE)
    {
        CRect rect(0, 0, 0, 0);
        if (DefWindowProc(TB_GETITEMRECT, nIndex, (LPARAM)&rect)) cx = rect.Width();
    }
    else if ((button.fsStyle & TBSTYLE_DROPDOWN) && IsDropDownArrowStyle() && !(IsFlat() && !IsNewComCtl()))
    {
        if (!IsNewComCtl()) MeasureArrowWidth();
        cx += m_nArrowWidth;
    }
    return cx;
}

// The extra height under a row that ends in a separator: an iBitmap of 8 gives 8 on a flat bar
// with the newer control, else 8 * 2 / 3 = 5.
int COXCoolToolBar::RowGap(const TBBUTTON& button) const
{
    if ((GetStyle() & TBSTYLE_FLAT) && IsNewComCtl()) return button.iBitmap;
    return button.iBitmap * 2 / 3;
}

// Marks the last button of a full row with TBSTATE_WRAP, in pData only, and returns the number of
// breaks plus one. Three 23-wide buttons at nWidth 50 reach 69 on the third, so the second gets
// the flag and the result is 2.
int COXCoolToolBar::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth)
{
    int x = 0;
    int nWraps = 0;
    int iLastWrap = -1;
    for (int i = 0; i < nCount; ++i)
    {
        pData[i].fsState &= ~TBSTATE_WRAP;
        if (IsHidden(pData[i])) continue;
        x += LayoutButtonWidth(i, pData[i]);
        if (x <= nWidth) continue;
        // A plain separator takes the break first; else any button that is not a control.
        int iWrap = -1;
        // The search starts at the overflowing item itself, because a separator that ends a row
        // becomes a gap and needs no width.
        for (int j = i; j > iLastWrap && iWrap < 0; --j)
            if (IsSeparator(pData[j]) && pData[j].idCommand == 0 && !IsHidden(pData[j])) iWrap = j;
        for (int j = i - 1; j > iLastWrap && iWrap < 0; --j)
            if (!IsHidden(pData[j]) && !(IsSeparator(pData[j]) && pData[j].idCommand != 0)) iWrap = j;
        // With nowhere to break, as when the row so far is one wide button, it runs past nWidth
        // and the next button searches again.
        if (iWrap < 0) continue;
        pData[iWrap].fsState |= TBSTATE_WRAP;
        ++nWraps;
        x = 0;
        iLastWrap = iWrap;
        for (int k = iWrap + 1; k <= i; ++k) pData[k].fsState &= ~TBSTATE_WRAP;
        // Counting resumes right after the break; iLastWrap rises with each break, so going back
        // cannot loop for ever.
        i = iWrap;
    }
    return nWraps + 1;
}

// Relies on the wrap flags already in pData. Two rows of two 23 by 22 buttons, the first ended by
// a separator with a gap of 5, give 46 plus the indent by 22 + 5 + 22 = 49.
CSize COXCoolToolBar::CalcSize(TBBUTTON* pData, int nCount)
{
    CPoint cur(0, 0);
    CSize size(0, 0);
    for (int i = 0; i < nCount; ++i)
    {
        if (IsHidden(pData[i])) continue;
        const int cx = LayoutButtonWidth(i, pData[i]);
        const bool bSep = IsSeparator(pData[i]);
        const bool bWrap = (pData[i].fsState & TBSTATE_WRAP) != 0;
        if (bSep && bWrap)
            size.cy = std::max(size.cy, (LONG)(cur.y + m_sizeButton.cy + RowGap(pData[i])));
        else
        {
            size.cx = std::max(size.cx, (LONG)(cur.x + cx));
            size.cy = std::max(size.cy, (LONG)(cur.y + m_sizeButton.cy));
        }
        cur.x += cx;
        if (bWrap)
        {
            cur.x = 0;
            cur.y += m_sizeButton.cy + (bSep ? RowGap(pData[i]) : 0);
        }
    }
    size.cx += m_nIndent;
    return size;
}

// The result is the wrap flags left in pData. nLength is a width to fit, or with bVert a height to
// approach.
void COXCoolToolBar::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert)
{
    if (!bVert)
    {
        const int nRows = WrapToolBar(pData, nCount, nLength);
        if (WrapToolBar(pData, nCount, 0) != nRows)
        {
            // The narrowest width that keeps the same number of rows.
            int nMin = 0, nMax = nLength;
            // nMax keeps the row count and nMin does not. For three 23-wide buttons and a length
            // of 100 the search closes in on 69, then wraps again because the last probe may have
            // used nMin.
            while (true)
            {
                const int nMid = (nMin + nMax) / 2;
                if (nMid == nMin)
                {
                    WrapToolBar(pData, nCount, nMax);
                    break;
                }
                if (WrapToolBar(pData, nCount, nMid) == nRows)
                    nMax = nMid;
                else
                    nMin = nMid;
            }
        }
        WrapToolBar(pData, nCount, CalcSize(pData, nCount).cx);
        return;
    }
    WrapToolBar(pData, nCount, 0);
    CSize sizeMin = CalcSize(pData, nCount);
    WrapToolBar(pData, nCount, kMaxLength);
    CSize sizeMax = CalcSize(pData, nCount);
    while (sizeMin.cx < sizeMax.cx)
    {
        const int nMid = (sizeMin.cx + sizeMax.cx) / 2;
        WrapToolBar(pData, nCount, nMid);
        const CSize sizeMid = CalcSize(pData, nCount);
        if (sizeMid.cy > nLength)
        {
            // Getting sizeMin again means the range no longer shrinks, so the search settles for
            // the wide end.
            if (sizeMid == sizeMin)
            {
                WrapToolBar(pData, nCount, sizeMax.cx);
                return;
            }
            sizeMin = sizeMid;
        }
        else if (sizeMid.cy < nLength)
            sizeMax = sizeMid;
        else
            return;
    }
}

// CalcLayout passes an empty rectangle and gets back a negative width and height, so subtracting
// them adds the borders.
void COXCoolToolBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    CControlBar::CalcInsideRect(rect, bHorz);
    if (m_hIcon != NULL)
    {
        if (bHorz)
            rect.left += ::GetSystemMetrics(SM_CXSMICON) + 2;
        else
            rect.top += ::GetSystemMetrics(SM_CYSMICON) + 2;
    }
    CRect extra(0, 0, 0, 0);
    const_cast<COXCoolToolBar*>(this)->GetExtraBorders(extra, bHorz ? 2 : 0);
    rect.left += extra.left;
    rect.top += extra.top;
    rect.right -= extra.right;
    rect.bottom -= extra.bottom;
}

CSize COXCoolToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0), -1);
}

CSize COXCoolToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    if (nLength == -1 && !(dwMode & (LM_MRUWIDTH | LM_COMMIT)) && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return CalcLayout(dwMode, nLength);
}

// Measures copies of the button records, so a size question leaves the buttons alone; LM_COMMIT
// writes the chosen wraps back.
CSize COXCoolToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    const int nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    const int nDockState = (dwMode & LM_HORZDOCK)   ? OXCBD_SHOWHORZ
                           : (dwMode & LM_VERTDOCK) ? OXCBD_SHOWVERT
                                                    : OXCBD_SHOWFLOAT;
    std::vector<TBBUTTON> buttons((size_t)std::max(nCount, 0));
    std::vector<TBBUTTON> kept((size_t)std::max(nCount, 0));
    std::vector<bool> replaced((size_t)std::max(nCount, 0), false);
    for (int i = 0; i < nCount; ++i)
    {
        GetButtonRecord(i, &buttons[(size_t)i]);
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        if (m_mapCustomButtons.Lookup(i, descriptor) && !(descriptor.m_nFlags & nDockState))
        {
            // Where its window is not shown, a custom button is a plain button.
            kept[(size_t)i] = buttons[(size_t)i];
            replaced[(size_t)i] = true;
            // Without the separator style, LayoutButtonWidth no longer takes iBitmap for a width.
            // The original record waits in kept for the commit.
            buttons[(size_t)i].fsStyle &= ~TBSTYLE_SEP;
            buttons[(size_t)i].iBitmap = descriptor.m_nImage;
        }
    }
    TBBUTTON* pData = buttons.empty() ? NULL : buttons.data();

    if (!(m_dwStyle & CBRS_SIZE_FIXED))
    {
        const BOOL bDynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
        if (bDynamic && (dwMode & LM_MRUWIDTH))
            SizeToolBar(pData, nCount, (int)m_nMRUWidth);
        else if (bDynamic && (dwMode & LM_HORZDOCK))
            SizeToolBar(pData, nCount, kMaxLength);
        else if (bDynamic && (dwMode & LM_VERTDOCK))
            SizeToolBar(pData, nCount, 0);
        else if (bDynamic && nLength != -1)
        {
            CRect rect(0, 0, 0, 0);
            CalcInsideRect(rect, (dwMode & LM_HORZ) != 0);
            const BOOL bVert = (dwMode & LM_LENGTHY) != 0;
            // rect has negative sizes here: borders of 5 on both sides turn a length of 200 into
            // 190 for the buttons.
            SizeToolBar(pData, nCount, nLength + (bVert ? rect.Height() : rect.Width()), bVert);
        }
        else if (bDynamic && (m_dwStyle & CBRS_FLOATING))
            SizeToolBar(pData, nCount, (int)m_nMRUWidth);
        else
            SizeToolBar(pData, nCount, (dwMode & LM_HORZ) ? kMaxLength : 0);
    }

    CSize size = CalcSize(pData, nCount);

    if (dwMode & LM_COMMIT)
    {
        const BOOL bDelayed = m_bDelayedButtonLayout;
        m_bDelayedButtonLayout = FALSE;
        // Controls placed on the bar follow their separators.
        struct Control
        {
            int nIndex;
            CRect rect;
        };
        std::vector<Control> controls;
        for (int i = 0; i < nCount; ++i)
            if (IsSeparator(buttons[(size_t)i]) && buttons[(size_t)i].idCommand != 0)
            {
                Control control = {i, CRect(0, 0, 0, 0)};
                // The old place must be read before the records are rewritten, since the control
                // is later moved by the difference.
                DefWindowProc(TB_GETITEMRECT, i, (LPARAM)&control.rect);
                controls.push_back(control);
            }
        // Docked layouts leave the remembered floating width as it was.
        if ((m_dwStyle & (CBRS_FLOATING | CBRS_SIZE_DYNAMIC)) == (CBRS_FLOATING | CBRS_SIZE_DYNAMIC))
            m_nMRUWidth = (UINT)size.cx;
        for (int i = 0; i < nCount; ++i)
        {
            if (replaced[(size_t)i])
            {
                TBBUTTON record = kept[(size_t)i];
                // Only the wrap flag is taken from the layout; the style and image changed for
                // measuring must not reach the control.
                record.fsState = (BYTE)((record.fsState & ~TBSTATE_WRAP) | (buttons[(size_t)i].fsState & TBSTATE_WRAP));
                SetButtonRecord(i, &record);
            }
            else
                SetButtonRecord(i, &buttons[(size_t)i]);
        }
        for (const Control& control : controls)
        {
            CWnd* pControl = GetDlgItem(buttons[(size_t)control.nIndex].idCommand);
            CRect rectNew(0, 0, 0, 0);
            DefWindowProc(TB_GETITEMRECT, control.nIndex, (LPARAM)&rectNew);
            if (pControl == NULL) continue;
            CRect rectWnd;
            pControl->GetWindowRect(rectWnd);
            ScreenToClient(rectWnd);
            // Moving by the difference keeps the control's offset within its separator: from (50,
            // 0) to (4, 22) it moves by (-46, 22).
            const CPoint offset = rectNew.TopLeft() - control.rect.TopLeft();
            pControl->SetWindowPos(NULL, rectWnd.left + offset.x, rectWnd.top + offset.y, 0, 0,
                                   SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER);
        }
        m_bDelayedButtonLayout = bDelayed;
    }

    if (nCount == 0)
    {
        // An empty bar still shows: half a button across its docked side.
        const DWORD dwSize = (DWORD)DefWindowProc(TB_GETBUTTONSIZE, 0, 0);
        const int cx = LOWORD(dwSize), cy = HIWORD(dwSize);
        if (dwMode & LM_HORZ)
            size = CSize(cx, IsFloating() ? cy : cy / 2);
        else
            size = IsFloating() ? CSize(cx, cy) : CSize(cx / 2, cy);
    }

    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, (dwMode & LM_HORZ) != 0);
    size.cx -= rect.Width();
    size.cy -= rect.Height();
    const CSize sizeStretch = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    size.cx = std::max(size.cx, sizeStretch.cx);
    size.cy = std::max(size.cy, sizeStretch.cy);
    return size;
}
