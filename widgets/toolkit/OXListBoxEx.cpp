/*
 * Runs an owner-drawn list box in which a row can have its own font, colours, image, indent and
 * tooltip, and whose first rows can form a most-recently-used part closed by a separator. The
 * extra data sits in records keyed by row index, so each insertion or deletion must shift the keys
 * in step with the list. Changes then flow in a fixed order: records first, then row heights and
 * the rectangles kept in the records, then the tooltip areas built from those rectangles. Rows 0
 * to m_nLastMRUIndex are the MRU part, and -1 means that it is empty.
 */
#include "widgets/toolkit/OXListBoxEx.h"
#include "widgets/toolkit/OXGlobals.h"

#include <algorithm>
#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(COXListBoxEx, CListBox)

_tagOXLISTBOXITEM::_tagOXLISTBOXITEM()
    : _tagOXLISTBOXITEM(NULL, ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW), _T(""), -1, 0,
                        ::GetSysColor(COLOR_HIGHLIGHTTEXT), ::GetSysColor(COLOR_HIGHLIGHT))
{
}

// The rectangles start empty and are filled by CalcItemRects. An MRU position of -1 means that the
// item is outside the MRU part.
_tagOXLISTBOXITEM::_tagOXLISTBOXITEM(CFont* pFont, COLORREF clrText, COLORREF clrBackground, LPCTSTR lpszTooltipText,
                                     int nImageIndex, int nIndent, COLORREF clrSelText, COLORREF clrSelBackground)
    : m_pFont(pFont), m_clrText(clrText), m_clrSelText(clrSelText), m_clrBackground(clrBackground),
      m_clrSelBackground(clrSelBackground), m_sTooltipText(lpszTooltipText != NULL ? lpszTooltipText : _T("")),
      m_nImageIndex(nImageIndex), m_nIndent(nIndent), m_rectItem(), m_rectImage(), m_rectText(), m_nMRUPosition(-1)
{
}

BEGIN_MESSAGE_MAP(COXListBoxEx, CListBox)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_SHOWWINDOW()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

COXListBoxEx::COXListBoxEx()
    : m_mapItems(10), m_pImageList(NULL), m_nMaxMRU(0), m_nLastMRUIndex(-1), m_nWidestItem(-1), m_nLastTopIndex(-1),
      m_clrBackground(::GetSysColor(COLOR_WINDOW)), m_bHighlightOnlyText(FALSE), m_bSaveRestoreMRU(FALSE),
      m_bMRULoaded(FALSE), m_bCreating(FALSE), m_nDeletingIndex(-1)
{
    m_mapItems.InitHashTable(17);
}

COXListBoxEx::~COXListBoxEx()
{
    // A window still alive goes through this class's WM_DESTROY (the MRU part is saved).
    if (::IsWindow(m_hWnd)) DestroyWindow();
    // Frees what is left when the window went without emptying the map; on an empty map it does
    // nothing.
    FreeAllRecords();
}

BOOL COXListBoxEx::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // PreSubclassWindow runs inside creation too; only a subclassed window initialises itself there.
    m_bCreating = TRUE;
    const BOOL bResult = CListBox::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                            hWndParent, nIDorHMenu, lpParam);
    // Cleared after a failed creation too, so that subclassing a window later still initialises
    // the list.
    m_bCreating = FALSE;
    return bResult;
}

// ---- accessors ---------------------------------------------------------------------------------

CString COXListBoxEx::GetToolTipText() const { return m_sToolTipText; }
COLORREF COXListBoxEx::GetBkColor() const { return m_clrBackground; }
BOOL COXListBoxEx::GetHighlightOnlyText() const { return m_bHighlightOnlyText; }
CToolTipCtrl* COXListBoxEx::GetToolTipCtrl() { return &m_toolTip; }
CImageList* COXListBoxEx::GetImageList() const { return m_pImageList; }

// Gives NULL for a row without a record, which happens when a string was put in without this
// class's operations. The map owns the record: the pointer is good only until the row is deleted
// or moved in or out of the MRU part.
_tagOXLISTBOXITEM* COXListBoxEx::GetItemInfo(int nIndex) const
{
    _tagOXLISTBOXITEM* pItem = NULL;
    return m_mapItems.Lookup(nIndex, pItem) ? pItem : NULL;
}

CFont* COXListBoxEx::GetItemFont(int nIndex) const
{
    const _tagOXLISTBOXITEM* pItem = GetItemInfo(nIndex);
    return pItem != NULL ? pItem->m_pFont : NULL;
}

// This colour fills the area the rows leave free; the rows themselves take the background from
// their records.
void COXListBoxEx::SetBkColor(COLORREF clrBackground, BOOL bRedraw)
{
    m_clrBackground = clrBackground;
    if (bRedraw && ::IsWindow(m_hWnd)) Invalidate();
}

// The tooltip areas are rebuilt because they narrow to image and text in this mode.
void COXListBoxEx::SetHighlightOnlyText(BOOL bHighlightOnlyText, BOOL bRedraw)
{
    m_bHighlightOnlyText = bHighlightOnlyText;
    if (!::IsWindow(m_hWnd)) return;
    UpdateToolTips();
    if (bRedraw) Invalidate();
}

// Only the pointer is kept, so the image list must outlive its use here. Heights come before
// tooltips, since a new image size moves the text rectangles that the tooltip areas are taken
// from.
void COXListBoxEx::SetImageList(CImageList* pImageList)
{
    m_pImageList = pImageList;
    if (!::IsWindow(m_hWnd)) return;
    UpdateItemHeight(-1);
    UpdateToolTips();
    Invalidate();
}

// Sets the tip for the list as a whole. Before the tooltip window exists the text is only stored,
// and AddListTool picks it up later.
void COXListBoxEx::SetToolTipText(LPCTSTR lpszText)
{
    m_sToolTipText = lpszText != NULL ? lpszText : _T("");
    if (::IsWindow(m_toolTip.m_hWnd)) m_toolTip.UpdateTipText(m_sToolTipText, this, OXLBEX_LISTTOOL_ID);
}

// Switching this on loads at once only if the list has strings, because LoadMRU can do no more
// than move strings that are already there. OnDestroy saves only when both this flag and
// m_bMRULoaded are set.
void COXListBoxEx::SetSaveRestoreMRU(BOOL bSaveRestore)
{
    m_bSaveRestoreMRU = bSaveRestore;
    // A list that was filled before keeping was asked for would otherwise never see the stored part,
    // and would write its own empty part over it when it goes.
    if (bSaveRestore && !m_bMRULoaded && ::IsWindow(m_hWnd) && GetCount() > 0) LoadMRU(OXLISTBOXEX_MRU_SECTION);
}

// ---- records -----------------------------------------------------------------------------------

int COXListBoxEx::ListIndex(int nIndex) const
{
    // During a deletion the records have already moved down while the list box still holds the
    // row. When row 3 goes, record 3 is the former record 4 and still belongs to list row 4,
    // whereas record 2 stays with row 2.
    return (m_nDeletingIndex >= 0 && nIndex >= m_nDeletingIndex) ? nIndex + 1 : nIndex;
}

// Shifts the keys from nFrom upwards by nDelta. For a shift of -1 the record just below nFrom must
// have been removed first, as CleanUpItem does, or it would be overwritten and lost.
void COXListBoxEx::MoveRecords(int nFrom, int nDelta)
{
    // The keys are gathered first because the map must not change while it is being walked.
    std::vector<int> keys;
    POSITION pos = m_mapItems.GetStartPosition();
    while (pos != NULL)
    {
        int key = 0;
        _tagOXLISTBOXITEM* pItem = NULL;
        m_mapItems.GetNextAssoc(pos, key, pItem);
        if (key >= nFrom) keys.push_back(key);
    }
    // Move the keys in the order that never lands on one still to be moved.
    std::sort(keys.begin(), keys.end());
    // For a shift of +1 the keys 3, 4, 5 go as 5 to 6, 4 to 5, 3 to 4. Starting with 3 would
    // overwrite record 4.
    if (nDelta > 0) std::reverse(keys.begin(), keys.end());
    for (int key : keys)
    {
        _tagOXLISTBOXITEM* pItem = NULL;
        m_mapItems.Lookup(key, pItem);
        m_mapItems.RemoveKey(key);
        m_mapItems.SetAt(key + nDelta, pItem);
    }
}

// Touches neither the MRU index nor the widest row; the caller has to reset those.
void COXListBoxEx::FreeAllRecords()
{
    POSITION pos = m_mapItems.GetStartPosition();
    while (pos != NULL)
    {
        int key = 0;
        _tagOXLISTBOXITEM* pItem = NULL;
        m_mapItems.GetNextAssoc(pos, key, pItem);
        delete pItem;
    }
    m_mapItems.RemoveAll();
}

BOOL COXListBoxEx::SetItemInfo(int nIndex, UINT nMask, const _tagOXLISTBOXITEM& item)
{
    return SetItemInfo(nIndex, nMask, item.m_pFont, item.m_clrText, item.m_clrBackground, item.m_sTooltipText,
                       item.m_nImageIndex, item.m_nIndent, item.m_clrSelText, item.m_clrSelBackground);
}

// The mask selects fields only when the row already has a record; a new record takes all the
// values given. An index of -1 applies the call to each row in turn and reports TRUE even for an
// empty list.
BOOL COXListBoxEx::SetItemInfo(int nIndex, UINT nMask, CFont* pFont, COLORREF clrText, COLORREF clrBackground,
                               LPCTSTR lpszTooltipText, int nImageIndex, int nIndent, COLORREF clrSelText,
                               COLORREF clrSelBackground)
{
    if (nIndex == -1)
    {
        const int nCount = GetCount();
        for (int i = 0; i < nCount; ++i)
            SetItemInfo(i, nMask, pFont, clrText, clrBackground, lpszTooltipText, nImageIndex, nIndent, clrSelText,
                        clrSelBackground);
        return TRUE;
    }
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;

    _tagOXLISTBOXITEM* pItem = GetItemInfo(nIndex);
    if (pItem == NULL)
    {
        pItem = new _tagOXLISTBOXITEM(pFont, clrText, clrBackground, lpszTooltipText, nImageIndex, nIndent, clrSelText,
                                      clrSelBackground);
        m_mapItems.SetAt(nIndex, pItem);
        // The height comes first because it fills the rectangles that UpdateToolTips reads.
        UpdateItemHeight(nIndex);
        UpdateToolTips();
    }
    else
    {
        // The changes are collected, so that several new fields cost one layout and one rebuild of
        // the tooltips. An image index needs neither, as the first image's size is used for all
        // rows.
        BOOL bLayout = FALSE;
        BOOL bTools = FALSE;
        if ((nMask & OXLBI_FONT) && pItem->m_pFont != pFont)
        {
            pItem->m_pFont = pFont;
            bLayout = bTools = TRUE;
        }
        if (nMask & OXLBI_TEXTCOLOR) pItem->m_clrText = clrText;
        if (nMask & OXLBI_BKCOLOR) pItem->m_clrBackground = clrBackground;
        if (nMask & OXLBI_TOOLTIP)
        {
            const CString sText = lpszTooltipText != NULL ? lpszTooltipText : _T("");
            if (sText != pItem->m_sTooltipText)
            {
                pItem->m_sTooltipText = sText;
                bTools = TRUE;
            }
        }
        if (nMask & OXLBI_IMAGE) pItem->m_nImageIndex = nImageIndex;
        if ((nMask & OXLBI_INDENT) && pItem->m_nIndent != nIndent)
        {
            pItem->m_nIndent = nIndent;
            bLayout = bTools = TRUE;
        }
        if (nMask & OXLBI_SELTEXTCOLOR) pItem->m_clrSelText = clrSelText;
        if (nMask & OXLBI_SELBKCOLOR) pItem->m_clrSelBackground = clrSelBackground;
        if (bLayout) UpdateItemHeight(nIndex);
        if (bTools) UpdateToolTips();
    }

    CRect rectItem;
    // The whole client area is redrawn, not just the row, because a new height moves the rows
    // below it. A row scrolled out of view causes no redraw.
    if (GetItemRect(ListIndex(nIndex), rectItem) != LB_ERR)
    {
        CRect rectClient;
        GetClientRect(rectClient);
        CRect rectCommon;
        if (rectCommon.IntersectRect(rectItem, rectClient))
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return TRUE;
}

// ---- adding and removing -----------------------------------------------------------------------

int COXListBoxEx::AddString(LPCTSTR lpszText) { return AddString(lpszText, OXLBI_ALL, _tagOXLISTBOXITEM()); }

int COXListBoxEx::AddString(LPCTSTR lpszText, UINT nMask, const _tagOXLISTBOXITEM& item)
{
    return AddString(lpszText, nMask, item.m_pFont, item.m_clrText, item.m_clrBackground, item.m_sTooltipText,
                     item.m_nImageIndex, item.m_nIndent, item.m_clrSelText, item.m_clrSelBackground);
}

int COXListBoxEx::AddString(LPCTSTR lpszText, UINT nMask, CFont* pFont, COLORREF clrText, COLORREF clrBackground,
                            LPCTSTR lpszTooltipText, int nImageIndex, int nIndent, COLORREF clrSelText,
                            COLORREF clrSelBackground)
{
    const int nIndex = CListBox::AddString(lpszText);
    // Negative values are the list box's error codes; they are passed on and no record is made.
    if (nIndex < 0) return nIndex;
    // A sorted list box may place the string before existing ones.
    if (nIndex != GetCount() - 1) MoveRecords(nIndex, 1);
    // The slot must be free by now, or this would change the neighbour's record instead of making
    // a new one. If a sorted list of three places the string at 1, records 1 and 2 have just
    // become 2 and 3.
    SetItemInfo(nIndex, nMask, pFont, clrText, clrBackground, lpszTooltipText, nImageIndex, nIndent, clrSelText,
                clrSelBackground);
    return nIndex;
}

int COXListBoxEx::InsertString(int nIndex, LPCTSTR lpszText)
{
    return InsertString(nIndex, lpszText, OXLBI_ALL, _tagOXLISTBOXITEM());
}

int COXListBoxEx::InsertString(int nIndex, LPCTSTR lpszText, UINT nMask, const _tagOXLISTBOXITEM& item)
{
    return InsertString(nIndex, lpszText, nMask, item.m_pFont, item.m_clrText, item.m_clrBackground,
                        item.m_sTooltipText, item.m_nImageIndex, item.m_nIndent, item.m_clrSelText,
                        item.m_clrSelBackground);
}

int COXListBoxEx::InsertString(int nIndex, LPCTSTR lpszText, UINT nMask, CFont* pFont, COLORREF clrText,
                               COLORREF clrBackground, LPCTSTR lpszTooltipText, int nImageIndex, int nIndent,
                               COLORREF clrSelText, COLORREF clrSelBackground)
{
    // Here -1 means adding, so a sorted list box chooses the place itself.
    if (nIndex == -1)
        return AddString(lpszText, nMask, pFont, clrText, clrBackground, lpszTooltipText, nImageIndex, nIndent,
                         clrSelText, clrSelBackground);
    const int nResult = CListBox::InsertString(nIndex, lpszText);
    // If the list box refuses the index, the records stay as they are and its error code is
    // returned.
    if (nResult == nIndex)
    {
        MoveRecords(nIndex, 1);
        SetItemInfo(nIndex, nMask, pFont, clrText, clrBackground, lpszTooltipText, nImageIndex, nIndent, clrSelText,
                    clrSelBackground);
    }
    return nResult;
}

int COXListBoxEx::AddItem(LPCTSTR lpszText, UINT nMask, const _tagOXLISTBOXITEM& item)
{
    return AddString(lpszText, nMask, item);
}

// On Windows NT the record is released in DeleteItem, when the list box reports the deletion. On
// other systems it is done here, before the row goes, with the same marking of the row being
// deleted.
int COXListBoxEx::DeleteString(UINT nIndex)
{
    if (!OXIsWindowsNT() && (int)nIndex >= 0 && (int)nIndex < GetCount())
    {
        m_nDeletingIndex = (int)nIndex;
        CleanUpItem((int)nIndex);
        m_nDeletingIndex = -1;
    }
    return CListBox::DeleteString(nIndex);
}

// Empties the list and all the bookkeeping that refers to row indexes.
void COXListBoxEx::ResetContent()
{
    if (!OXIsWindowsNT())
    {
        FreeAllRecords();
        m_nLastMRUIndex = -1;
        m_nWidestItem = -1;
        m_nLastTopIndex = -1;
        UpdateItemHeight(-1);
        UpdateToolTips();
    }
    CListBox::ResetContent();
    // Items whose WM_DELETEITEM did not come back to this object (a parent that does not reflect it,
    // a combo box already on its way out) leave no record behind.
    if (!m_mapItems.IsEmpty()) FreeAllRecords();
    m_nLastMRUIndex = -1;
    m_nWidestItem = -1;
    // The part now empty has not been loaded, so OnDestroy will not write it over the stored one.
    m_bMRULoaded = FALSE;
}

// Reached for each deleted item while the list box still counts it. m_nDeletingIndex is set only
// around the clean-up, so that ListIndex can translate record indexes in the meantime.
void COXListBoxEx::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (!OXIsWindowsNT() || lpDeleteItemStruct == NULL) return;
    const int nIndex = (int)lpDeleteItemStruct->itemID;
    if (nIndex < 0) return;
    m_nDeletingIndex = nIndex;
    CleanUpItem(nIndex);
    m_nDeletingIndex = -1;
}

// Releases one row's record and closes the gap. Callers set m_nDeletingIndex first, since the
// heights are recomputed here while the list box still holds the old row.
void COXListBoxEx::CleanUpItem(int nIndex)
{
    _tagOXLISTBOXITEM* pItem = GetItemInfo(nIndex);
    if (pItem != NULL)
    {
        m_mapItems.RemoveKey(nIndex);
        delete pItem;
    }
    MoveRecords(nIndex + 1, -1);
    // Noted before the index is adjusted, as the comparison needs the numbering from before the
    // deletion.
    const BOOL bWidest = nIndex == m_nWidestItem;
    if (m_nWidestItem > nIndex) --m_nWidestItem;
    if (nIndex <= m_nLastMRUIndex)
    {
        // The records have already moved down, so these are the MRU entries that followed the
        // deleted one. With entries 0 to 3 and row 1 deleted, records 1 and 2 still carry
        // positions 2 and 3 and get 1 and 2.
        for (int i = nIndex; i < m_nLastMRUIndex; ++i)
        {
            _tagOXLISTBOXITEM* pMRUItem = GetItemInfo(i);
            if (pMRUItem != NULL && pMRUItem->m_nMRUPosition > 0) --pMRUItem->m_nMRUPosition;
        }
        --m_nLastMRUIndex;
        // Another row is now the last of the MRU part, or none is, so the extra height for the
        // separator has to move.
        UpdateItemHeight(-1);
    }
    else if (bWidest)
        UpdateItemHeight(-1);
    // While a deletion is marked this only requests a later refresh.
    UpdateToolTips();
}

// ---- layout ------------------------------------------------------------------------------------

void COXListBoxEx::GetItemImageSize(int /*nIndex*/, int& cx, int& cy)
{
    cx = cy = 0;
    // Without a usable image the size stays 0 by 0, and CalcItemRects then leaves out the gap as
    // well.
    if (m_pImageList == NULL || m_pImageList->GetSafeHandle() == NULL) return;
    if (m_pImageList->GetImageCount() < 1) return;
    IMAGEINFO info = {};
    // The first image stands for the whole list, so text starts at the same distance from the
    // indent in all rows.
    if (!::ImageList_GetImageInfo(m_pImageList->GetSafeHandle(), 0, &info)) return;
    cx = info.rcImage.right - info.rcImage.left;
    cy = info.rcImage.bottom - info.rcImage.top;
}

void COXListBoxEx::GetItemTextSize(int nIndex, int& cx, int& cy)
{
    cx = cy = 0;
    if (!::IsWindow(m_hWnd) || (GetStyle() & LBS_HASSTRINGS) == 0) return;
    CString sText;
    // The text is fetched by list index but the font by record index; the two differ during a
    // deletion.
    GetText(ListIndex(nIndex), sText);
    CFont* pFont = GetItemFont(nIndex);
    if (pFont == NULL) pFont = GetFont();
    CClientDC dc(this);
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    CRect rect(0, 0, 0, 0);
    dc.DrawText(sText, rect, DT_CALCRECT | DT_SINGLELINE);
    if (pOldFont != NULL) dc.SelectObject(pOldFont);
    cx = rect.Width();
    cy = rect.Height();
}

// Computes the rectangles relative to the row's own top left corner; DrawItem moves them to the
// real place. They are also stored in the record, if there is one, for drawing and for the tooltip
// areas.
void COXListBoxEx::CalcItemRects(int nIndex, CRect& rectItem, CRect& rectVisible, CRect& rectImage, CRect& rectText)
{
    rectItem.SetRectEmpty();
    rectVisible.SetRectEmpty();
    rectImage.SetRectEmpty();
    rectText.SetRectEmpty();
    int cxImage = 0, cyImage = 0, cxText = 0, cyText = 0;
    GetItemImageSize(nIndex, cxImage, cyImage);
    GetItemTextSize(nIndex, cxText, cyText);
    _tagOXLISTBOXITEM* pItem = GetItemInfo(nIndex);
    const int nIndent = pItem != NULL ? pItem->m_nIndent : 0;
    const int nGap = cxImage > 0 ? 2 : 0;

    // With indent 10, an image of 16 by 16 and text of 50 by 13 the row is 10 + 2 + 16 + 50 + 4 =
    // 82 wide and max(17, 20) = 20 high. The image then starts at 12 and the text runs from 30 to
    // 80, with its top at 3.
    rectItem.SetRect(0, 0, nIndent + nGap + cxImage + cxText + 4, std::max(cyText + 4, cyImage + 4));
    const int nHeight = rectItem.Height();
    if (cxImage > 0)
    {
        const int nTop = (nHeight - cyImage) / 2;
        rectImage.SetRect(nIndent + 2, nTop, nIndent + 2 + cxImage, nTop + cyImage);
    }
    const int nTextLeft = nIndent + cxImage + nGap + 2;
    const int nTextTop = (nHeight - cyText) / 2;
    rectText.SetRect(nTextLeft, nTextTop, nTextLeft + cxText, nTextTop + cyText);
    // Added after the centring, so image and text stay centred in the part above the separator.
    if (nIndex == m_nLastMRUIndex) rectItem.bottom += OXLBEX_SEPARATOR_HEIGHT;

    rectVisible = rectItem;
    if (::IsWindow(m_hWnd))
    {
        CRect rectClient;
        GetClientRect(rectClient);
        rectVisible.right = std::min(rectVisible.right, (LONG)rectClient.Width());
    }
    if (pItem != NULL)
    {
        pItem->m_rectItem = rectItem;
        pItem->m_rectImage = rectImage;
        pItem->m_rectText = rectText;
    }
}

// Recomputes one row, or with -1 each row that has a record. As CalcItemRects stores the
// rectangles on the way, this must run before UpdateToolTips whenever the layout changes.
void COXListBoxEx::UpdateItemHeight(int nIndex)
{
    if (!::IsWindow(m_hWnd)) return;
    if (nIndex == -1)
    {
        // Every record in index order; while an item is being deleted the list still counts it.
        const int nCount = GetCount();
        for (int i = 0; i < nCount; ++i)
            if (GetItemInfo(i) != NULL) UpdateItemHeight(i);
        return;
    }
    const int nExtent = GetHorizontalExtent();
    CRect rectItem, rectVisible, rectImage, rectText;
    CalcItemRects(nIndex, rectItem, rectVisible, rectImage, rectText);
    SetItemHeight(ListIndex(nIndex), (UINT)rectItem.Height());
    // A row wider than the current scroll extent raises it and becomes the widest row.
    if (rectItem.Width() > nExtent)
    {
        m_nWidestItem = nIndex;
        SetHorizontalExtent(rectItem.Width());
    }
}

// ---- drawing -----------------------------------------------------------------------------------

void COXListBoxEx::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (GetCount() == 0) return;
    const int nIndex = (int)lpDrawItemStruct->itemID;
    std::unique_ptr<_tagOXLISTBOXITEM> temporary;
    _tagOXLISTBOXITEM* pItem = nIndex == -1 ? NULL : GetItemInfo(nIndex);
    if (pItem == NULL)
    {
        // The focus item of an empty list, or an item put in without the class's operations: drawn
        // with the default values, laid out as a record of its own would be.
        temporary.reset(new _tagOXLISTBOXITEM());
        pItem = temporary.get();
        if (nIndex != -1)
        {
            CRect rectItem, rectVisible, rectImage, rectText;
            CalcItemRects(nIndex, rectItem, rectVisible, rectImage, rectText);
            pItem->m_rectItem = rectItem;
            pItem->m_rectImage = rectImage;
            pItem->m_rectText = rectText;
        }
    }
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const UINT nAction = lpDrawItemStruct->itemAction;
    const UINT nState = lpDrawItemStruct->itemState;

    CRect rectItem(lpDrawItemStruct->rcItem);
    if (nIndex != -1 && nIndex == m_nLastMRUIndex)
    {
        if (nAction & ODA_DRAWENTIRE)
        {
            const CRect rectStrip(rectItem.left, rectItem.bottom - OXLBEX_SEPARATOR_HEIGHT, rectItem.right,
                                  rectItem.bottom);
            DrawMRUSeparator(pDC, rectStrip, pItem);
        }
        // Taking the strip off the row keeps highlight and focus rectangle clear of the separator.
        rectItem.bottom -= OXLBEX_SEPARATOR_HEIGHT;
    }
    CRect rectImage(pItem->m_rectImage);
    CRect rectText(pItem->m_rectText);
    rectImage.OffsetRect(rectItem.TopLeft());
    rectText.OffsetRect(rectItem.TopLeft());

    // The same rectangle serves for background, focus frame and its removal, so the three always
    // match.
    const CRect rectPaint = m_bHighlightOnlyText ? rectText : rectItem;
    const BOOL bSelected = (nState & ODS_SELECTED) != 0;
    CBrush brush(bSelected ? pItem->m_clrSelBackground : pItem->m_clrBackground);
    if (nAction & (ODA_DRAWENTIRE | ODA_SELECT))
        pDC->FillRect(rectPaint, &brush);
    else if ((nAction & ODA_FOCUS) && !(nState & ODS_FOCUS))
        pDC->FrameRect(rectPaint, &brush); // takes the old focus rectangle away

    if (nAction & (ODA_DRAWENTIRE | ODA_SELECT))
    {
        // An index of -1 draws nothing, but the room for the image stays reserved and the texts
        // remain aligned.
        if (!rectImage.IsRectEmpty() && pItem->m_nImageIndex != -1)
        {
            UINT nStyle = ILD_TRANSPARENT;
            // When only the text is highlighted, the image has to show the selection by itself.
            if (bSelected && m_bHighlightOnlyText) nStyle |= ILD_SELECTED;
            DrawItemImage(pDC, rectImage, nStyle, pItem);
        }
        if (GetStyle() & LBS_HASSTRINGS)
        {
            CString sText;
            if (nIndex != -1) GetText(nIndex, sText);
            DrawItemText(pDC, sText, rectText, bSelected ? pItem->m_clrSelText : pItem->m_clrText, pItem->m_pFont);
        }
    }
    // Drawn last, because the background fill would otherwise cover it.
    if ((nAction & (ODA_DRAWENTIRE | ODA_FOCUS)) && (nState & ODS_FOCUS)) pDC->DrawFocusRect(rectPaint);
}

void COXListBoxEx::DrawMRUSeparator(CDC* pDC, const CRect& rect, const _tagOXLISTBOXITEM* pItem)
{
    CBrush brush(pItem != NULL ? pItem->m_clrBackground : ::GetSysColor(COLOR_WINDOW));
    pDC->FillRect(rect, &brush);
    // A line two pixels high, one pixel below the top of the strip: with the top at 20 it covers
    // rows 21 and 22.
    const CRect rectLine(rect.left, rect.top + 1, rect.right, rect.top + 3);
    ::FillRect(pDC->GetSafeHdc(), rectLine, ::GetSysColorBrush(COLOR_BTNSHADOW));
}

void COXListBoxEx::DrawItemImage(CDC* pDC, const CRect& rectImage, UINT nStyle, const _tagOXLISTBOXITEM* pItem)
{
    if (m_pImageList == NULL || m_pImageList->GetSafeHandle() == NULL || pItem == NULL) return;
    ::ImageList_Draw(m_pImageList->GetSafeHandle(), pItem->m_nImageIndex, pDC->GetSafeHdc(), rectImage.left,
                     rectImage.top, nStyle);
}

// Without a font of its own the item uses the one already in the DC. Mode, colour and font are put
// back, since the DC is borrowed from the list box.
void COXListBoxEx::DrawItemText(CDC* pDC, LPCTSTR lpszText, const CRect& rectText, COLORREF clrText, CFont* pFont)
{
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    CFont* pOldFont = pFont != NULL ? pDC->SelectObject(pFont) : NULL;
    CRect rect(rectText);
    pDC->DrawText(lpszText, rect, DT_SINGLELINE | DT_VCENTER);
    if (pOldFont != NULL) pDC->SelectObject(pOldFont);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
}

// Orders by MRU position, with items outside the MRU part last: positions 0, 2 and -1 come in that
// order. A missing record or equal positions count as equal.
int COXListBoxEx::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    const _tagOXLISTBOXITEM* pFirst = GetItemInfo((int)lpCompareItemStruct->itemID1);
    const _tagOXLISTBOXITEM* pSecond = GetItemInfo((int)lpCompareItemStruct->itemID2);
    if (pFirst == NULL || pSecond == NULL || pFirst->m_nMRUPosition == pSecond->m_nMRUPosition) return 0;
    if (pFirst->m_nMRUPosition == -1) return 1;
    if (pSecond->m_nMRUPosition == -1) return -1;
    return pFirst->m_nMRUPosition < pSecond->m_nMRUPosition ? -1 : 1;
}

// ---- the MRU part ------------------------------------------------------------------------------

void COXListBoxEx::SetMaxMRU(int nMaxMRU)
{
    m_nMaxMRU = nMaxMRU;
    // A maximum of -1 means no limit; otherwise there is work only if the part is longer than
    // allowed.
    if (nMaxMRU == -1 || m_nLastMRUIndex < nMaxMRU) return;
    // Runs from the end, so the entries still to be handled keep their indexes. With five entries
    // and a new maximum of 3, rows 4 and 3 return to the ordinary part and the last index becomes
    // 2.
    for (int i = m_nLastMRUIndex; i >= std::max(nMaxMRU, 0); --i) RemoveItemFromMRU(i);
    m_nLastMRUIndex = nMaxMRU - 1;
    if (!::IsWindow(m_hWnd)) return;
    UpdateItemHeight(-1);
    UpdateToolTips();
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Moves a row to a place in the MRU part and returns that place, or -1 if it was refused. The
// place may be at most one past the last entry, which keeps the part free of gaps. bForce lets an
// outside item push out the last entry of a full part.
int COXListBoxEx::MoveItemToMRU(int nIndex, int nPosition, BOOL bForce)
{
    if (!::IsWindow(m_hWnd)) return -1;
    if (nIndex < 0 || nIndex >= GetCount()) return -1;
    if (nPosition < 0 || nPosition > m_nLastMRUIndex + 1) return -1;
    // Positions run from 0 to the maximum - 1.
    if (m_nMaxMRU != -1 && nPosition >= m_nMaxMRU) return -1;
    const BOOL bFull = m_nMaxMRU != -1 && m_nLastMRUIndex + 1 >= m_nMaxMRU;
    // An item already in the part does not make it longer, so being full matters only for one from
    // outside.
    if (bFull && nIndex > m_nLastMRUIndex)
    {
        if (!bForce) return -1;
        const int nOldest = m_nLastMRUIndex;
        const int nNewIndex = RemoveItemFromMRU(nOldest);
        if (nNewIndex == -1) return -1;
        // The oldest entry left a place above the item and came back somewhere in the ordinary part.
        --nIndex;
        // With entries 0 to 2 and the item at 5, removing entry 2 moves the item to 4. If the old
        // entry comes back at row 3, the item is pushed to 5 again; at row 7 it stays at 4.
        if (nNewIndex <= nIndex) ++nIndex;
        nPosition = std::min(nPosition, m_nLastMRUIndex + 1);
    }
    // The code below uses the record without checking, so a row that lacks one gets the default
    // values here.
    if (GetItemInfo(nIndex) == NULL) SetItemInfo(nIndex, OXLBI_ALL, _tagOXLISTBOXITEM());

    // The string need not move. If the row lies directly below the part, it is enough to extend
    // the part by one.
    if (nPosition == nIndex)
    {
        if (nIndex > m_nLastMRUIndex)
        {
            GetItemInfo(nIndex)->m_nMRUPosition = nIndex;
            ++m_nLastMRUIndex;
            UpdateItemHeight(-1);
            UpdateToolTips();
            Invalidate();
        }
        return nPosition;
    }

    // Everything is copied beforehand because DeleteString destroys the record along with the
    // row's text, data and selection.
    const _tagOXLISTBOXITEM copy = *GetItemInfo(nIndex);
    CString sText;
    GetText(nIndex, sText);
    const DWORD_PTR dwData = GetItemData(nIndex);
    const BOOL bMultiple = (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    const BOOL bSelected = bMultiple ? GetSel(nIndex) > 0 : GetCurSel() == nIndex;
    const BOOL bCaret = bMultiple && GetCaretIndex() == nIndex;
    const BOOL bWasInMRU = nIndex <= m_nLastMRUIndex;

    DeleteString(nIndex);
    // Deleting an entry shortens the part through CleanUpItem. Moving row 1 of entries 0 to 3 to
    // position 4 therefore ends at position 3.
    if (bWasInMRU) nPosition = std::min(nPosition, m_nLastMRUIndex + 1);
    // Raised while the records still have their old keys; InsertString then moves the keys up by
    // one, and key and position agree again.
    for (int i = nPosition; i <= m_nLastMRUIndex; ++i)
    {
        _tagOXLISTBOXITEM* pItem = GetItemInfo(i);
        if (pItem != NULL) ++pItem->m_nMRUPosition;
    }
    // Set before the insertion, so that the height computed for the new row already takes the
    // separator into account.
    ++m_nLastMRUIndex;
    if (InsertString(nPosition, sText, OXLBI_ALL, copy) != nPosition)
    {
        --m_nLastMRUIndex;
        UpdateItemHeight(-1);
        UpdateToolTips();
        return -1;
    }
    // The copy still carries the position from before the move.
    GetItemInfo(nPosition)->m_nMRUPosition = nPosition;
    SetItemData(nPosition, dwData);
    if (bMultiple)
    {
        SetSel(nPosition, bSelected);
        if (bCaret) SetCaretIndex(nPosition);
    }
    else if (bSelected)
        SetCurSel(nPosition);
    UpdateItemHeight(-1);
    UpdateToolTips();
    Invalidate();
    return nPosition;
}

// Takes an entry out of the MRU part by deleting the string and adding it again, so it lands at
// its sorted place or at the end. Returns the new index, or -1. The caller need not lower
// m_nLastMRUIndex, as the deletion does that.
int COXListBoxEx::RemoveItemFromMRU(int nIndex)
{
    if (!::IsWindow(m_hWnd) || nIndex < 0 || nIndex > m_nLastMRUIndex) return -1;
    const _tagOXLISTBOXITEM* pItem = GetItemInfo(nIndex);
    const _tagOXLISTBOXITEM copy = pItem != NULL ? *pItem : _tagOXLISTBOXITEM();
    CString sText;
    GetText(nIndex, sText);
    const DWORD_PTR dwData = GetItemData(nIndex);
    const BOOL bMultiple = (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    const BOOL bSelected = bMultiple ? GetSel(nIndex) > 0 : GetCurSel() == nIndex;

    DeleteString(nIndex);
    const int nNewIndex = AddItem(sText, OXLBI_ALL, copy);
    if (nNewIndex < 0) return -1;
    _tagOXLISTBOXITEM* pNew = GetItemInfo(nNewIndex);
    // The copied record still holds its old MRU position.
    if (pNew != NULL) pNew->m_nMRUPosition = -1;
    SetItemData(nNewIndex, dwData);
    if (bMultiple)
        SetSel(nNewIndex, bSelected);
    else if (bSelected)
        SetCurSel(nNewIndex);
    UpdateItemHeight(-1);
    UpdateToolTips();
    return nNewIndex;
}

// Stores the maximum, the count and the texts only, so LoadMRU has to find the items again by
// their text. Three entries are written as MRU_Entry_0 to MRU_Entry_2.
BOOL COXListBoxEx::SaveMRU(LPCTSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || !::IsWindow(m_hWnd)) return FALSE;
    pApp->WriteProfileInt(lpszSection, _T("MRU_MaxNumber"), m_nMaxMRU);
    pApp->WriteProfileInt(lpszSection, _T("MRU_Count"), m_nLastMRUIndex + 1);
    for (int i = 0; i <= m_nLastMRUIndex; ++i)
    {
        CString sEntry;
        sEntry.Format(_T("MRU_Entry_%d"), i);
        CString sText;
        GetText(i, sText);
        pApp->WriteProfileString(lpszSection, sEntry, sText);
    }
    return TRUE;
}

// Rebuilds the MRU part from the stored texts. The list must be filled beforehand, since a text
// that it does not contain is passed over.
BOOL COXListBoxEx::LoadMRU(LPCTSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || !::IsWindow(m_hWnd)) return FALSE;
    const int nMax = (int)pApp->GetProfileInt(lpszSection, _T("MRU_MaxNumber"), m_nMaxMRU);
    SetMaxMRU(nMax);
    // If no count was stored, the maximum bounds the loop and the first empty entry ends it.
    const int nCount = (int)pApp->GetProfileInt(lpszSection, _T("MRU_Count"), nMax);
    for (int i = m_nLastMRUIndex; i >= 0; --i) RemoveItemFromMRU(i);
    for (int i = 0; i < nCount; ++i)
    {
        CString sEntry;
        sEntry.Format(_T("MRU_Entry_%d"), i);
        const CString sText = pApp->GetProfileString(lpszSection, sEntry, _T(""));
        if (sText.IsEmpty()) break;
        const int nFound = FindStringExact(-1, sText);
        // Each found item goes directly behind the last one, so skipped texts leave no gap. A part
        // that is already full is not changed.
        if (nFound != LB_ERR) MoveItemToMRU(nFound, m_nLastMRUIndex + 1, FALSE);
    }
    m_bMRULoaded = TRUE;
    return TRUE;
}

// ---- tooltips ----------------------------------------------------------------------------------

void COXListBoxEx::AddListTool()
{
    CRect rectClient;
    GetClientRect(rectClient);
    // Keeps the area at least one pixel wide and high for a list that has no size yet; OnSize sets
    // the real one later.
    rectClient.right = std::max(rectClient.right, rectClient.left + 1);
    rectClient.bottom = std::max(rectClient.bottom, rectClient.top + 1);
    m_toolTip.AddTool(this, GetToolTipText(), rectClient, OXLBEX_LISTTOOL_ID);
}

// Called from OnCreate for a created window and from PreSubclassWindow for a subclassed one. The
// tooltip window is made only if it does not exist.
BOOL COXListBoxEx::InitializeListBox()
{
    const BOOL bTopmost = (GetExStyle() & WS_EX_TOPMOST) != 0;
    if (!::IsWindow(m_toolTip.m_hWnd)) m_toolTip.Create(this, bTopmost ? TTS_ALWAYSTIP : 0);
    if (::IsWindow(m_toolTip.m_hWnd))
    {
        // Tips of a topmost list must be topmost too, or they would appear behind it.
        if (bTopmost) m_toolTip.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        AddListTool();
    }
    m_nLastTopIndex = -1;
    UpdateToolTips();
    return TRUE;
}

void COXListBoxEx::UpdateToolTips()
{
    if (!::IsWindow(m_hWnd) || !::IsWindow(m_toolTip.m_hWnd)) return;
    if (m_nDeletingIndex >= 0)
    {
        // The list box still holds the item being deleted: the next pre-translated message
        // refreshes the tools against the final rows.
        m_nLastTopIndex = -2;
        return;
    }
    // Row tools are numbered from 1 without gaps and the count includes the tool of the list
    // itself: with 4 tools, IDs 1 to 3 are removed.
    const int nTools = m_toolTip.GetToolCount();
    for (int nId = 1; nId < nTools; ++nId) m_toolTip.DelTool(this, nId);

    CRect rectClient;
    GetClientRect(rectClient);
    const int nCount = GetCount();
    const int nTop = GetTopIndex();
    int nId = 1;
    for (int i = std::max(nTop, 0); i < nCount; ++i)
    {
        CRect rectRow;
        if (GetItemRect(i, rectRow) == LB_ERR || rectRow.top >= rectClient.bottom) break;
        const _tagOXLISTBOXITEM* pItem = GetItemInfo(i);
        // Skipped rows use up no ID, which keeps the numbering dense for the next removal.
        if (pItem == NULL || pItem->m_sTooltipText.IsEmpty()) continue;
        CRect rectTool(rectClient.left, rectRow.top, rectClient.right, rectRow.bottom);
        if (m_bHighlightOnlyText)
        {
            // The stored rectangles are relative to the row. The area runs from the image, or from
            // the text if there is no image, to the end of the text.
            const CRect rectImage(pItem->m_rectImage);
            rectTool.left = rectRow.left + (!rectImage.IsRectEmpty() ? rectImage.left : pItem->m_rectText.left);
            rectTool.right = std::min(rectTool.right, rectRow.left + pItem->m_rectText.right);
        }
        m_toolTip.AddTool(this, pItem->m_sTooltipText, rectTool, nId++);
    }
    m_nLastTopIndex = nTop;
}

BOOL COXListBoxEx::PreTranslateMessage(MSG* pMsg)
{
    if (::IsWindow(m_toolTip.m_hWnd))
    {
        // Catches scrolling by keyboard, wheel or code. It has to come before RelayEvent, so that
        // the tooltip judges the mouse position by the current rows.
        if (GetTopIndex() != m_nLastTopIndex) UpdateToolTips();
        m_toolTip.Activate(TRUE);
        m_toolTip.RelayEvent(pMsg);
    }
    return CListBox::PreTranslateMessage(pMsg);
}

// ---- window life and messages ------------------------------------------------------------------

BOOL COXListBoxEx::PreCreateWindow(CREATESTRUCT& cs)
{
    // Rows differ in height, at least by the separator, so the fixed style gives way to the
    // variable one. Subclassing does not pass through here; such a window must bring the style
    // with it.
    cs.style &= ~LBS_OWNERDRAWFIXED;
    cs.style |= LBS_OWNERDRAWVARIABLE;
    return CListBox::PreCreateWindow(cs);
}

void COXListBoxEx::PreSubclassWindow()
{
    if (!m_bCreating) InitializeListBox();
    CListBox::PreSubclassWindow();
}

int COXListBoxEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListBox::OnCreate(lpCreateStruct) == -1) return -1;
    return InitializeListBox() ? 0 : -1;
}

void COXListBoxEx::OnDestroy()
{
    // Saving has to come first: ResetContent removes the rows and clears the loaded mark.
    if (m_bSaveRestoreMRU && m_bMRULoaded) SaveMRU(OXLISTBOXEX_MRU_SECTION);
    ResetContent();
    if (::IsWindow(m_toolTip.m_hWnd)) m_toolTip.DestroyWindow();
    CListBox::OnDestroy();
}

BOOL COXListBoxEx::OnEraseBkgnd(CDC* pDC)
{
    CRect rectClient;
    GetClientRect(rectClient);
    CBrush brush(GetBkColor());
    const int nCount = GetCount();
    // When only texts are highlighted the rows do not paint their full width, so the whole area is
    // filled here. Otherwise the rows cover themselves and just the space below the last one is
    // left: with a client height of 200 and a last row ending at 120, that is 120 to 200.
    if (m_bHighlightOnlyText || nCount == 0)
    {
        pDC->FillRect(rectClient, &brush);
        return TRUE;
    }
    CRect rectLast;
    if (GetItemRect(nCount - 1, rectLast) != LB_ERR && rectLast.bottom < rectClient.bottom)
    {
        CRect rectBelow(rectClient);
        rectBelow.top = std::max(rectLast.bottom, rectClient.top);
        pDC->FillRect(rectBelow, &brush);
    }
    return TRUE;
}

HBRUSH COXListBoxEx::CtlColor(CDC* /*pDC*/, UINT /*nCtlColor*/)
{
    // With rows present the colour request is left to the parent's handling.
    if (GetCount() > 0) return NULL;
    // One brush for the whole process, made anew for the colour asked each time.
    static HBRUSH s_hBackground = NULL;
    // The handle given out is therefore good only until the next call, whichever list makes it.
    if (s_hBackground != NULL) ::DeleteObject(s_hBackground);
    s_hBackground = ::CreateSolidBrush(GetBkColor());
    return s_hBackground;
}

void COXListBoxEx::OnSize(UINT nType, int cx, int cy)
{
    CListBox::OnSize(nType, cx, cy);
    // A size message can arrive before the tooltip window has been created.
    if (!::IsWindow(m_toolTip.m_hWnd)) return;
    CRect rectClient;
    GetClientRect(rectClient);
    rectClient.right = std::max(rectClient.right, rectClient.left + 1);
    rectClient.bottom = std::max(rectClient.bottom, rectClient.top + 1);
    CToolInfo info;
    if (m_toolTip.GetToolInfo(info, this, OXLBEX_LISTTOOL_ID))
    {
        info.rect = rectClient;
        m_toolTip.SetToolInfo(&info);
    }
    // Row tools span the client width and the visible rows, so they are rebuilt for the new size.
    UpdateToolTips();
}

void COXListBoxEx::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
    // Waits for the end of the scrolling instead of rebuilding the tools at each step of a drag.
    if (nSBCode == SB_ENDSCROLL) UpdateToolTips();
}

void COXListBoxEx::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CListBox::OnShowWindow(bShow, nStatus);
    if (::IsWindow(m_toolTip.m_hWnd) && (GetExStyle() & WS_EX_TOPMOST))
        m_toolTip.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    UpdateToolTips();
}

BOOL COXListBoxEx::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/)
{
    // Moves one row per message, whatever the size of the delta: -120 and -240 both go down by
    // one.
    SetTopIndex(GetTopIndex() + (zDelta <= 0 ? 1 : -1));
    return TRUE;
}
