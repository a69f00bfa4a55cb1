#pragma once
// COXTreeItem: one node of the multi-column tree, with the cells of its further columns
// (COXTreeSubItem). The tree keeps its whole hierarchy in these objects; the list view under it
// holds rows only for the visible items, and an HTREEITEM is the address of its COXTreeItem.
#include <afxwin.h>
#include <afxcoll.h>
#include <afxtempl.h>
#include <commctrl.h>

// Attribute flags of a node.
#define OXTIA_SHOWN 0x01
#define OXTIA_DISABLED 0x02
#define OXTIA_OWNTEXTCOLOR 0x04
#define OXTIA_OWNFONT 0x08
#define OXTIA_OWNBKCOLOR 0x10

// Mask bits of a further column's cell.
#define OXTSI_IMAGE 0x01
#define OXTSI_FONT 0x02
#define OXTSI_TEXTCOLOR 0x04
#define OXTSI_TEXT 0x08
#define OXTSI_BKCOLOR 0x10

// In-place editor of a cell.
#define OXTREE_EDIT_TEXT 0
#define OXTREE_EDIT_LIST 1
#define OXTREE_EDIT_DATE 2
#define OXTREE_EDIT_NONE 3

class COXTreeItem;

// What a node needs of the control that shows it: the rows of the list view. The control is the
// one implementation; tests stand a recorder in its place.
class COXTreeRowService
{
public:
    virtual ~COXTreeRowService() {}
    // The row of an item, -1 when it has none (always for the root).
    virtual int FindItemRow(const COXTreeItem* pItem) = 0;
    virtual void InsertItemRow(int nRow, COXTreeItem* pItem) = 0;
    virtual void DeleteItemRow(int nRow) = 0;
    // Deletes every child of the item with their rows, depth first, and clears its cChildren.
    virtual void DeleteChildItems(COXTreeItem* pItem);
};

class COXTreeSubItem
{
public:
    explicit COXTreeSubItem(int nColumn);

    CString m_sText;
    int m_nColumn;
    UINT m_uMask;
    int m_nImage;
    UINT m_uTextFormat;
    CStringArray m_arrEditChoices;
    int m_nEditMode;
    CFont m_font;
    COLORREF m_clrText;
    COLORREF m_clrBackground;

    void SetFont(CFont* pFont);
    void SetBkColor(COLORREF clr)
    {
        m_uMask |= OXTSI_BKCOLOR;
        m_clrBackground = clr;
    }

private:
    COXTreeSubItem(const COXTreeSubItem&) = delete;
    COXTreeSubItem& operator=(const COXTreeSubItem&) = delete;
};

class COXTreeItem
{
public:
    COXTreeItem();
    explicit COXTreeItem(LPCTSTR lpszText);
    virtual ~COXTreeItem();

    // Links.
    COXTreeItem* Unlink();
    void AddChild(COXTreeItem* pChild, COXTreeItem* pInsertAfter = NULL);
    void SwapWithNext(COXTreeItem* pChild);
    COXTreeItem* GetLastChild() const;
    int GetLevel() const;
    int GetChildrenCount() const;
    BOOL HasChildren() const { return m_pFirstChild != NULL; }
    BOOL NeedsButton() const;
    BOOL IsHidden() const { return (m_uAttributes & OXTIA_SHOWN) == 0; }
    void SetHidden(BOOL bHidden);
    BOOL IsVisible() const;
    BOOL HasCollapsedAncestor() const;
    BOOL IsLastShownSibling() const;
    COXTreeItem* GetNextInOrder() const;
    COXTreeItem* GetPrevInOrder() const;
    BOOL IsExpanded() const { return m_bExpand; }
    BOOL IsExpandedOnce() const { return m_bExpandedOnce; }
    void SetExpanded(BOOL bExpanded)
    {
        m_bExpand = bExpanded;
        if (bExpanded) m_bExpandedOnce = TRUE;
    }
    void ClearExpanded()
    {
        m_bExpand = FALSE;
        m_bExpandedOnce = FALSE;
    }

    // Column-0 text: a heap copy, NULL or LPSTR_TEXTCALLBACK.
    LPCTSTR GetText() const { return m_tvItem.pszText; }
    BOOL IsTextCallback() const { return m_tvItem.pszText == LPSTR_TEXTCALLBACK; }
    void SetText(LPCTSTR lpszText);

    // Cells.
    COXTreeSubItem* FindSubItem(int nColumn) const;
    BOOL SetSubItem(int nColumn, UINT uMask, LPCTSTR lpszText, int nImage = 0, CFont* pFont = NULL,
                    COLORREF clrText = 0, COLORREF clrBackground = 0);
    BOOL SetSubItemText(LPCTSTR lpszText, int nColumn);
    CString GetSubItemText(int nColumn) const;
    int GetSubItemsCount() const { return static_cast<int>(m_arrSubItems.GetSize()); }
    int GetItemImage(int nColumn, int nFlag) const;
    int GetSubItemImage(int nColumn) const;
    BOOL HasOwnTextColor(int nColumn) const;
    BOOL HasOwnBkColor(int nColumn) const;
    BOOL HasOwnFont(int nColumn) const;
    COLORREF GetTextColor(int nColumn) const;
    COLORREF GetBkColor(int nColumn) const;
    void SetBkColor(COLORREF clr);
    CFont* GetFont(int nColumn) const;
    UINT GetTextFormat(int nColumn) const;
    void SetEditMode(int nMode, const CStringArray& arrChoices, int nColumn);
    int GetEditMode(int nColumn) const;
    // Column 0's choices, or the cell's; NULL for a column without a cell.
    CStringArray* GetEditChoices(int nColumn);

    // The expand state machine; the rows are kept through the row service.
    BOOL Expand(UINT nCode, COXTreeRowService* pTree);
    BOOL SortChildren(int nColumn, BOOL bNonRecursive, BOOL bAscending, PFNTVCOMPARE pfnCompare, LPARAM lParam);
    COXTreeItem* GetSortedInsertAfter(LPCTSTR lpszText, BOOL bAscending) const;

    // Row maintenance.
    int AddVisibleChildRows(COXTreeRowService* pTree, int nRow);
    void RemoveChildRows(COXTreeRowService* pTree);
    void RefreshRows(COXTreeRowService* pTree);

    CFont m_font;
    COLORREF m_clrText;
    COLORREF m_clrBackground;
    TVITEM m_tvItem;
    UINT m_uTextFormat;
    UINT m_uAttributes;
    BOOL m_bExpand;
    BOOL m_bExpandedOnce;
    COXTreeItem* m_pParent;
    COXTreeItem* m_pNext;
    COXTreeItem* m_pPrev;
    COXTreeItem* m_pFirstChild;
    CArray<COXTreeSubItem*, COXTreeSubItem*> m_arrSubItems;
    CStringArray m_arrEditChoices;
    int m_nEditMode;

private:
    void Init();
    void FreeText();
    // Whether p must move after its next sibling in a text sort.
    BOOL TextGreater(const COXTreeItem* p, int nColumn, BOOL bAscending) const;
    COXTreeItem(const COXTreeItem&) = delete;
    COXTreeItem& operator=(const COXTreeItem&) = delete;
};
