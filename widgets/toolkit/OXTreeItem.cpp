/*
 * Keeps the nodes of the tree as a hierarchy of parent, sibling and first-child pointers, and
 * mirrors the visible part of it into list rows through a COXTreeRowService. Linking, unlinking
 * and sorting change only the pointers; expanding and the row methods bring the rows in line with
 * them. Nodes store no row numbers, so a row is looked up when it is needed. A node owns its
 * children, its cells and its column-0 text, and its destructor frees them without touching rows,
 * so the rows must be removed first.
 */
#include "widgets/toolkit/OXTreeItem.h"

#include <cwchar>

namespace
{

LPTSTR CopyText(LPCTSTR lpszText)
{
    // LPSTR_TEXTCALLBACK is a marker, not a string: it is handed on as it is, and FreeText leaves
    // it alone in the same way.
    if (lpszText == NULL || lpszText == LPSTR_TEXTCALLBACK) return const_cast<LPTSTR>(lpszText);
    const size_t nLength = wcslen(lpszText);
    LPTSTR pCopy = new TCHAR[nLength + 1];
    wmemcpy(pCopy, lpszText, nLength + 1);
    return pCopy;
}

} // namespace

// ---- the row service's own deletion -----------------------------------------------------------

void COXTreeRowService::DeleteChildItems(COXTreeItem* pItem)
{
    // Ends because each deleted child makes its next sibling the first child.
    while (pItem->m_pFirstChild != NULL)
    {
        COXTreeItem* pChild = pItem->m_pFirstChild;
        // The rows of the whole subtree go before the node, since its destructor frees the
        // descendants and their rows could no longer be found.
        pChild->RemoveChildRows(this);
        const int nRow = FindItemRow(pChild);
        if (nRow != -1) DeleteItemRow(nRow);
        delete pChild; // unlinks itself
    }
    pItem->m_tvItem.cChildren = 0;
}

// ---- cells --------------------------------------------------------------------------------------

COXTreeSubItem::COXTreeSubItem(int nColumn)
    : m_nColumn(nColumn), m_uMask(0), m_nImage(0), m_uTextFormat(DT_END_ELLIPSIS), m_nEditMode(OXTREE_EDIT_TEXT),
      m_clrText(::GetSysColor(COLOR_WINDOWTEXT)), m_clrBackground(::GetSysColor(COLOR_WINDOW))
{
}

void COXTreeSubItem::SetFont(CFont* pFont)
{
    // A CFont must hold no GDI font when CreateFontIndirect attaches a new one. The mask bit is
    // set only if that succeeds, so a NULL or unusable pFont takes the cell back to having no font
    // of its own.
    m_font.DeleteObject();
    LOGFONT lf;
    if (pFont != NULL && pFont->GetSafeHandle() != NULL && pFont->GetLogFont(&lf) != 0 &&
        m_font.CreateFontIndirect(&lf))
        m_uMask |= OXTSI_FONT;
    else
        m_uMask &= ~OXTSI_FONT;
}

// ---- construction -------------------------------------------------------------------------------

COXTreeItem::COXTreeItem() { Init(); }

COXTreeItem::COXTreeItem(LPCTSTR lpszText)
{
    Init();
    m_tvItem.mask = TVIF_TEXT | TVIF_HANDLE;
    m_tvItem.pszText = CopyText(lpszText);
    // Init leaves 0 here, which is a valid image index; -1 stands for no image.
    m_tvItem.iImage = -1;
    m_tvItem.iSelectedImage = -1;
}

void COXTreeItem::Init()
{
    m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_clrBackground = ::GetSysColor(COLOR_WINDOW);
    ::ZeroMemory(&m_tvItem, sizeof(m_tvItem));
    m_tvItem.mask = TVIF_HANDLE;
    // The handle is the node's own address, so a node must stay at one place in memory for its
    // whole life.
    m_tvItem.hItem = reinterpret_cast<HTREEITEM>(this);
    m_uTextFormat = DT_END_ELLIPSIS;
    // A node starts out shown; with this bit clear IsHidden would be true.
    m_uAttributes = OXTIA_SHOWN;
    m_bExpand = FALSE;
    m_bExpandedOnce = FALSE;
    m_pParent = m_pNext = m_pPrev = m_pFirstChild = NULL;
    m_nEditMode = OXTREE_EDIT_TEXT;
}

COXTreeItem::~COXTreeItem()
{
    // The parent and the siblings are relinked first, so no pointer to this node stays behind. The
    // loop below relies on the same step in each child's destructor to move m_pFirstChild on.
    Unlink();
    while (m_pFirstChild != NULL) delete m_pFirstChild;
    FreeText();
    for (INT_PTR i = 0; i < m_arrSubItems.GetSize(); ++i) delete m_arrSubItems[i];
    m_arrSubItems.RemoveAll();
}

void COXTreeItem::FreeText()
{
    if (m_tvItem.pszText != NULL && m_tvItem.pszText != LPSTR_TEXTCALLBACK) delete[] m_tvItem.pszText;
    m_tvItem.pszText = NULL;
}

void COXTreeItem::SetText(LPCTSTR lpszText)
{
    // The copy is made before the old text is freed, so lpszText may point into the node's current
    // text.
    LPTSTR pCopy = CopyText(lpszText);
    FreeText();
    m_tvItem.pszText = pCopy;
}

// ---- links --------------------------------------------------------------------------------------

COXTreeItem* COXTreeItem::Unlink()
{
    // Saved for the return value, as the links are cleared below. The children stay attached to
    // this node.
    COXTreeItem* pNext = m_pNext;
    if (m_pParent != NULL && m_pParent->m_pFirstChild == this) m_pParent->m_pFirstChild = m_pNext;
    if (m_pPrev != NULL) m_pPrev->m_pNext = m_pNext;
    if (m_pNext != NULL) m_pNext->m_pPrev = m_pPrev;
    m_pParent = m_pNext = m_pPrev = NULL;
    return pNext;
}

// Takes TVI_FIRST, TVI_LAST, NULL or a sibling as the place; NULL, or an item of another parent,
// means the end. Any other value is dereferenced and must be a live item. The child must not be
// linked elsewhere, because its old neighbours are not updated. No row is inserted and cChildren
// is not changed.
void COXTreeItem::AddChild(COXTreeItem* pChild, COXTreeItem* pInsertAfter)
{
    pChild->m_pParent = this;
    pChild->m_pNext = pChild->m_pPrev = NULL;
    if (m_pFirstChild == NULL)
    {
        m_pFirstChild = pChild;
        return;
    }
    if (pInsertAfter == reinterpret_cast<COXTreeItem*>(TVI_FIRST))
    {
        pChild->m_pNext = m_pFirstChild;
        m_pFirstChild->m_pPrev = pChild;
        m_pFirstChild = pChild;
        return;
    }
    if (pInsertAfter == NULL || pInsertAfter == reinterpret_cast<COXTreeItem*>(TVI_LAST) ||
        pInsertAfter->m_pParent != this)
        pInsertAfter = GetLastChild();
    pChild->m_pPrev = pInsertAfter;
    pChild->m_pNext = pInsertAfter->m_pNext;
    if (pInsertAfter->m_pNext != NULL) pInsertAfter->m_pNext->m_pPrev = pChild;
    pInsertAfter->m_pNext = pChild;
}

// Turns A B C D into A C B D when pChild is B. A last child stays where it is. m_pFirstChild is
// not updated here: a caller that swaps the first child has to set it, as SortChildren does.
void COXTreeItem::SwapWithNext(COXTreeItem* pChild)
{
    COXTreeItem* pNext = pChild->m_pNext;
    if (pNext == NULL) return;
    COXTreeItem* pBefore = pChild->m_pPrev;
    COXTreeItem* pAfter = pNext->m_pNext;
    if (pBefore != NULL) pBefore->m_pNext = pNext;
    pNext->m_pPrev = pBefore;
    pNext->m_pNext = pChild;
    pChild->m_pPrev = pNext;
    pChild->m_pNext = pAfter;
    if (pAfter != NULL) pAfter->m_pPrev = pChild;
}

COXTreeItem* COXTreeItem::GetLastChild() const
{
    COXTreeItem* pChild = m_pFirstChild;
    while (pChild != NULL && pChild->m_pNext != NULL) pChild = pChild->m_pNext;
    return pChild;
}

// Counts the ancestors: a node without a parent is at level 0, its children at level 1.
int COXTreeItem::GetLevel() const
{
    int nLevel = 0;
    for (const COXTreeItem* p = m_pParent; p != NULL; p = p->m_pParent) ++nLevel;
    return nLevel;
}

int COXTreeItem::GetChildrenCount() const
{
    int nCount = 0;
    for (const COXTreeItem* p = m_pFirstChild; p != NULL; p = p->m_pNext) ++nCount;
    return nCount;
}

BOOL COXTreeItem::NeedsButton() const
{
    // A positive cChildren asks for a button even before any child has been added, as with
    // children filled in on the first expansion. Otherwise one child that is not hidden is enough.
    if (m_tvItem.cChildren > 0) return TRUE;
    for (const COXTreeItem* p = m_pFirstChild; p != NULL; p = p->m_pNext)
        if (!p->IsHidden()) return TRUE;
    return FALSE;
}

void COXTreeItem::SetHidden(BOOL bHidden)
{
    if (bHidden)
        m_uAttributes &= ~OXTIA_SHOWN;
    else
        m_uAttributes |= OXTIA_SHOWN;
}

// Tells whether the node belongs among the rows: it and all its ancestors are shown, and all
// ancestors are expanded. Its own expanded state does not count, nor does the scroll position.
BOOL COXTreeItem::IsVisible() const
{
    if (IsHidden()) return FALSE;
    for (const COXTreeItem* p = m_pParent; p != NULL; p = p->m_pParent)
        if (p->IsHidden() || !p->m_bExpand) return FALSE;
    return TRUE;
}

// Unlike IsVisible, this looks only at the expanded state and ignores hidden nodes.
BOOL COXTreeItem::HasCollapsedAncestor() const
{
    for (const COXTreeItem* p = m_pParent; p != NULL; p = p->m_pParent)
        if (!p->m_bExpand) return TRUE;
    return FALSE;
}

BOOL COXTreeItem::IsLastShownSibling() const
{
    for (const COXTreeItem* p = m_pNext; p != NULL; p = p->m_pNext)
        if (!p->IsHidden()) return FALSE;
    return TRUE;
}

// Depth-first order over all nodes, hidden and collapsed ones included. With A holding A1 and A2,
// followed by B, the order is A, A1, A2, B: from A2 the loop climbs to A and takes its next
// sibling.
COXTreeItem* COXTreeItem::GetNextInOrder() const
{
    if (m_pFirstChild != NULL) return m_pFirstChild;
    for (const COXTreeItem* p = this; p != NULL; p = p->m_pParent)
        if (p->m_pNext != NULL) return p->m_pNext;
    return NULL;
}

COXTreeItem* COXTreeItem::GetPrevInOrder() const
{
    // A first child comes right after its parent. Otherwise the predecessor is the deepest last
    // descendant of the previous sibling, so in A (A1, A2), B the node before B is A2.
    if (m_pPrev == NULL) return m_pParent;
    COXTreeItem* p = m_pPrev;
    while (p->m_pFirstChild != NULL) p = p->GetLastChild();
    return p;
}

// ---- cells --------------------------------------------------------------------------------------

COXTreeSubItem* COXTreeItem::FindSubItem(int nColumn) const
{
    for (INT_PTR i = 0; i < m_arrSubItems.GetSize(); ++i)
        if (m_arrSubItems[i]->m_nColumn == nColumn) return m_arrSubItems[i];
    return NULL;
}

BOOL COXTreeItem::SetSubItem(int nColumn, UINT uMask, LPCTSTR lpszText, int nImage, CFont* pFont, COLORREF clrText,
                             COLORREF clrBackground)
{
    // Column 0 is kept in the node itself and never has a cell.
    if (nColumn == 0 || nColumn == -1) return FALSE;
    COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    if (pSubItem == NULL)
    {
        // A missing cell is created even if uMask is 0. In an existing cell only the fields named
        // in uMask change.
        pSubItem = new COXTreeSubItem(nColumn);
        m_arrSubItems.Add(pSubItem);
    }
    if (uMask & OXTSI_IMAGE)
    {
        pSubItem->m_nImage = nImage;
        pSubItem->m_uMask |= OXTSI_IMAGE;
    }
    if (uMask & OXTSI_TEXT)
    {
        pSubItem->m_sText = lpszText != NULL ? lpszText : _T("");
        pSubItem->m_uMask |= OXTSI_TEXT;
    }
    // SetFont keeps the OXTSI_FONT bit itself, because creating the font can fail.
    if (uMask & OXTSI_FONT) pSubItem->SetFont(pFont);
    if (uMask & OXTSI_TEXTCOLOR)
    {
        pSubItem->m_clrText = clrText;
        pSubItem->m_uMask |= OXTSI_TEXTCOLOR;
    }
    if (uMask & OXTSI_BKCOLOR) pSubItem->SetBkColor(clrBackground);
    return TRUE;
}

BOOL COXTreeItem::SetSubItemText(LPCTSTR lpszText, int nColumn)
{
    if (nColumn < 1) return FALSE;
    return SetSubItem(nColumn, OXTSI_TEXT, lpszText);
}

CString COXTreeItem::GetSubItemText(int nColumn) const
{
    const COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    return pSubItem != NULL ? pSubItem->m_sText : CString();
}

int COXTreeItem::GetItemImage(int nColumn, int nFlag) const
{
    // For column 0 an nFlag of 0 selects the selected-state image and any other value the normal
    // one. Further columns have a single image, so nFlag is ignored there.
    if (nColumn == 0) return nFlag == 0 ? m_tvItem.iSelectedImage : m_tvItem.iImage;
    return GetSubItemImage(nColumn);
}

int COXTreeItem::GetSubItemImage(int nColumn) const
{
    const COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    return pSubItem != NULL && (pSubItem->m_uMask & OXTSI_IMAGE) ? pSubItem->m_nImage : -1;
}

BOOL COXTreeItem::HasOwnTextColor(int nColumn) const
{
    if (nColumn == 0) return FALSE;
    const COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    return pSubItem != NULL && (pSubItem->m_uMask & OXTSI_TEXTCOLOR) != 0;
}

BOOL COXTreeItem::HasOwnBkColor(int nColumn) const
{
    if (nColumn == 0) return (m_uAttributes & OXTIA_OWNBKCOLOR) != 0;
    const COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    return pSubItem != NULL && (pSubItem->m_uMask & OXTSI_BKCOLOR) != 0;
}

BOOL COXTreeItem::HasOwnFont(int nColumn) const
{
    if (nColumn == 0) return FALSE;
    const COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    return pSubItem != NULL && (pSubItem->m_uMask & OXTSI_FONT) != 0;
}

COLORREF COXTreeItem::GetTextColor(int nColumn) const
{
    if (nColumn == 0) return m_clrText;
    const COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    // 0 is also the colour black, so the result does not tell whether the cell exists;
    // HasOwnTextColor tells whether a colour was set.
    return pSubItem != NULL ? pSubItem->m_clrText : 0;
}

COLORREF COXTreeItem::GetBkColor(int nColumn) const
{
    if (nColumn == 0) return m_clrBackground;
    const COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    return pSubItem != NULL ? pSubItem->m_clrBackground : 0;
}

void COXTreeItem::SetBkColor(COLORREF clr)
{
    m_uAttributes |= OXTIA_OWNBKCOLOR;
    m_clrBackground = clr;
}

CFont* COXTreeItem::GetFont(int nColumn) const
{
    if (nColumn == 0) return NULL;
    COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    return pSubItem != NULL && (pSubItem->m_uMask & OXTSI_FONT) ? &pSubItem->m_font : NULL;
}

UINT COXTreeItem::GetTextFormat(int nColumn) const
{
    if (nColumn == 0) return m_uTextFormat;
    const COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    return pSubItem != NULL ? pSubItem->m_uTextFormat : DT_END_ELLIPSIS;
}

// Replaces the choices even when nMode is out of range; the mode is then left as it was. A further
// column without a cell is ignored. The array is emptied before the copy, so arrChoices must not
// be the one GetEditChoices returns for the same column.
void COXTreeItem::SetEditMode(int nMode, const CStringArray& arrChoices, int nColumn)
{
    CStringArray* pChoices = NULL;
    int* pMode = NULL;
    if (nColumn == 0)
    {
        pChoices = &m_arrEditChoices;
        pMode = &m_nEditMode;
    }
    else
    {
        COXTreeSubItem* pSubItem = FindSubItem(nColumn);
        if (pSubItem == NULL) return;
        pChoices = &pSubItem->m_arrEditChoices;
        pMode = &pSubItem->m_nEditMode;
    }
    if (nMode >= OXTREE_EDIT_TEXT && nMode <= OXTREE_EDIT_NONE) *pMode = nMode;
    pChoices->RemoveAll();
    for (INT_PTR i = 0; i < arrChoices.GetSize(); ++i) pChoices->Add(arrChoices[i]);
}

int COXTreeItem::GetEditMode(int nColumn) const
{
    if (nColumn == 0) return m_nEditMode;
    const COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    return pSubItem != NULL ? pSubItem->m_nEditMode : OXTREE_EDIT_TEXT;
}

CStringArray* COXTreeItem::GetEditChoices(int nColumn)
{
    if (nColumn == 0) return &m_arrEditChoices;
    COXTreeSubItem* pSubItem = FindSubItem(nColumn);
    return pSubItem != NULL ? &pSubItem->m_arrEditChoices : NULL;
}

// ---- rows ---------------------------------------------------------------------------------------

int COXTreeItem::AddVisibleChildRows(COXTreeRowService* pTree, int nRow)
{
    // Returns the row after the last one inserted, so siblings continue behind a whole subtree.
    // Starting at row 5 with children A (expanded, holding A1) and B, A gets 5, A1 gets 6, B gets
    // 7 and the result is 8.
    if (IsHidden() || !m_bExpand) return nRow;
    for (COXTreeItem* pChild = m_pFirstChild; pChild != NULL; pChild = pChild->m_pNext)
    {
        if (pChild->IsHidden()) continue;
        pTree->InsertItemRow(nRow++, pChild);
        nRow = pChild->AddVisibleChildRows(pTree, nRow);
    }
    return nRow;
}

void COXTreeItem::RemoveChildRows(COXTreeRowService* pTree)
{
    for (COXTreeItem* pChild = m_pFirstChild; pChild != NULL; pChild = pChild->m_pNext)
    {
        const int nRow = pTree->FindItemRow(pChild);
        // A child without a row has no rows below it either, so its subtree is skipped.
        if (nRow == -1) continue;
        pChild->RemoveChildRows(pTree);
        pTree->DeleteItemRow(pTree->FindItemRow(pChild));
    }
}

void COXTreeItem::RefreshRows(COXTreeRowService* pTree)
{
    // The rows are inserted without checking for existing ones, so an expanded node must not have
    // its child rows yet. For the root FindItemRow gives -1, and its children start at row 0.
    if (m_bExpand)
        AddVisibleChildRows(pTree, pTree->FindItemRow(this) + 1);
    else
        RemoveChildRows(pTree);
}

// ---- expanding ----------------------------------------------------------------------------------

BOOL COXTreeItem::Expand(UINT nCode, COXTreeRowService* pTree)
{
    const BOOL bWasVisible = IsVisible();
    switch (nCode)
    {
        case TVE_COLLAPSE:
            // Returning early when the state already fits keeps RefreshRows from inserting the
            // same rows twice.
            if (!m_bExpand) return TRUE;
            m_bExpand = FALSE;
            break;
        case TVE_EXPAND:
            if (m_bExpand) return TRUE;
            m_bExpand = TRUE;
            break;
        case TVE_TOGGLE: m_bExpand = !m_bExpand; break;
        case TVE_COLLAPSERESET:
            // This removes the rows together with the nodes, so no refresh follows. Clearing
            // m_bExpandedOnce makes the next expansion count as the first again.
            pTree->DeleteChildItems(this);
            m_bExpand = FALSE;
            m_bExpandedOnce = FALSE;
            m_tvItem.cChildren = 0;
            return TRUE;
        default: return FALSE;
    }
    if (m_bExpand) m_bExpandedOnce = TRUE;
    // A node that is not visible has no child rows to remove, so the new state is enough.
    if (!bWasVisible && !m_bExpand) return TRUE;
    if (bWasVisible || !m_bExpand)
        RefreshRows(pTree);
    else if (m_pParent != NULL)
        // Expanded behind a collapsed ancestor: unfolding the ancestors shows these children too.
        m_pParent->Expand(TVE_EXPAND, pTree);
    return TRUE;
}

// ---- sorting ------------------------------------------------------------------------------------

BOOL COXTreeItem::TextGreater(const COXTreeItem* p, int nColumn, BOOL bAscending) const
{
    const COXTreeItem* q = p->m_pNext;
    // A callback text is not known here, so such an item never swaps with a neighbour. It keeps
    // its position, and the items on either side of it are sorted separately.
    if (q == NULL || p->IsTextCallback() || q->IsTextCallback()) return FALSE;
    CString sP, sQ;
    if (nColumn == 0)
    {
        sP = p->GetText() != NULL ? p->GetText() : _T("");
        sQ = q->GetText() != NULL ? q->GetText() : _T("");
    }
    else
    {
        sP = p->GetSubItemText(nColumn);
        sQ = q->GetSubItemText(nColumn);
    }
    // Compares by the collation rules of the current C locale. Equal texts give FALSE in both
    // directions, so they keep their order and the sort can end.
    return wcscoll(sP, sQ) * (bAscending ? 1 : -1) > 0;
}

// Bubble sort over the links, repeated until a pass swaps nothing. C A B becomes A C B and then A
// B C in the first pass, as p stays on C; the second pass finds nothing to do. With pfnCompare,
// nColumn is unused and the lParam values are compared. The function must give a consistent order,
// or the passes never end. Rows are not moved, so they have to be rebuilt afterwards.
BOOL COXTreeItem::SortChildren(int nColumn, BOOL bNonRecursive, BOOL bAscending, PFNTVCOMPARE pfnCompare, LPARAM lParam)
{
    if (m_pFirstChild == NULL) return TRUE;
    BOOL bSwapped = TRUE;
    while (bSwapped)
    {
        bSwapped = FALSE;
        COXTreeItem* p = m_pFirstChild;
        while (p != NULL && p->m_pNext != NULL)
        {
            COXTreeItem* q = p->m_pNext;
            BOOL bMove;
            if (pfnCompare != NULL)
                bMove = pfnCompare(p->m_tvItem.lParam, q->m_tvItem.lParam, lParam) * (bAscending ? 1 : -1) > 0;
            else
                bMove = TextGreater(p, nColumn, bAscending);
            if (bMove)
            {
                // Read before the swap, since SwapWithNext leaves m_pFirstChild pointing at p,
                // which is then second.
                const BOOL bFirst = m_pFirstChild == p;
                SwapWithNext(p);
                if (bFirst) m_pFirstChild = q;
                bSwapped = TRUE;
                // p goes on with its new successor.
            }
            else
            {
                p = q;
            }
        }
    }
    if (!bNonRecursive)
        for (COXTreeItem* pChild = m_pFirstChild; pChild != NULL; pChild = pChild->m_pNext)
            if (pChild->HasChildren()) pChild->SortChildren(nColumn, bNonRecursive, bAscending, pfnCompare, lParam);
    return TRUE;
}

// Finds the place for a new column-0 text among children already sorted in the same direction, in
// a form AddChild accepts. With a, c, e and the text d the result is c; with nothing smaller it is
// TVI_FIRST. Only strictly smaller texts count, so a new item goes before its equals.
COXTreeItem* COXTreeItem::GetSortedInsertAfter(LPCTSTR lpszText, BOOL bAscending) const
{
    const CString sText = lpszText != NULL && lpszText != LPSTR_TEXTCALLBACK ? lpszText : _T("");
    COXTreeItem* pAfter = reinterpret_cast<COXTreeItem*>(TVI_FIRST);
    for (COXTreeItem* pChild = m_pFirstChild; pChild != NULL; pChild = pChild->m_pNext)
    {
        if (pChild->IsTextCallback()) continue;
        const CString sChild = pChild->GetText() != NULL ? pChild->GetText() : _T("");
        if (wcscoll(sChild, sText) * (bAscending ? 1 : -1) < 0) pAfter = pChild;
    }
    return pAfter;
}
