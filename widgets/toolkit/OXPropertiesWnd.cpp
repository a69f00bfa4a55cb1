// COXPropertiesWnd, its property tree and its description pane: creation and layout, categories
// and the two views, selection and editing, and painting with the frame skin.
#include "widgets/toolkit/OXPropertiesWnd.h"
#include "widgets/toolkit/OXEdit.h"
#include "widgets/toolkit/OXMaskedEdit.h"
#include "widgets/skin/OXFrameSkin.h"
#include "widgets/skin/OXSkins.h"
#include <vector>

namespace
{
constexpr int kToolBarHeight = 25;
constexpr int kPaneHeight = 50;
const DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
const DWORD kTreeExStyle = OXTVS_NOFOCUSRECT | OXTVS_FITCOLUMNS | OXTVS_NOSORTHEADER | OXTVS_FULLWIDTHGRID |
                           OXTVS_VGRID | OXTVS_HGRID | OXTVS_ROWSELECT | OXTVS_COLUMNHEADER;

// Tahoma at 8.5 points, bold or not.
void CreateTahoma(CFont& font, LONG lWeight)
{
    LOGFONT lf = {};
    // CreatePointFontIndirect reads this height in tenths of a point and converts it for the
    // screen: 85 means 8.5 points, about 11 pixels at 96 DPI.
    lf.lfHeight = 85;
    lf.lfWeight = lWeight;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy_s(lf.lfFaceName, L"Tahoma");
    font.CreatePointFontIndirect(&lf);
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// COXPropertyTree

IMPLEMENT_DYNAMIC(COXPropertyTree, COXTreeCtrl)

BEGIN_MESSAGE_MAP(COXPropertyTree, COXTreeCtrl)
    ON_WM_VSCROLL()
    ON_WM_LBUTTONDOWN()
    ON_EN_KILLFOCUS(IDC_OXPROPERTIES_EDITOR, &COXPropertyTree::OnEditorKillFocus)
END_MESSAGE_MAP()

COXPropertyTree::COXPropertyTree(COXPropertiesWnd* pPropertiesWnd) : m_pPropertiesWnd(pPropertiesWnd) {}

// The editor that BeginEditProperty creates is a child of the tree, so MFC offers its key messages
// to this method before the editor gets them. That lets Enter, Escape and Tab drive the edit from
// here instead of acting as ordinary input.
BOOL COXPropertyTree::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        CWnd* pEditor = m_pPropertiesWnd->m_pActiveEditor;
        // The focus may sit in a child window of the editor, so descendants count as the editor
        // too.
        const HWND hFocus = ::GetFocus();
        const bool bEditorFocus = pEditor != NULL && pEditor->m_hWnd != NULL && hFocus != NULL &&
                                  (hFocus == pEditor->m_hWnd || ::IsChild(pEditor->m_hWnd, hFocus));
        switch (pMsg->wParam)
        {
            case VK_RETURN:
            case VK_ESCAPE:
                // Only an edit takes these keys; otherwise they close or confirm the dialog around.
                if (!bEditorFocus) break;
                // Enter saves and Escape drops the text. EndEditProperty hides the editor, so the
                // focus is then given back to the tree explicitly.
                m_pPropertiesWnd->EndEditProperty(pMsg->wParam == VK_RETURN);
                SetFocus();
                return TRUE;
            case VK_TAB:
            {
                // Without an edit, Tab moves the focus between the dialog's controls.
                if (m_pPropertiesWnd->m_hEditProperty == NULL) break;
                // GetKeyState is negative while the key is down, so Shift+Tab goes up a row and
                // plain Tab goes down.
                const WPARAM vk = ::GetKeyState(VK_SHIFT) < 0 ? VK_UP : VK_DOWN;
                if (bEditorFocus)
                {
                    // The edit has to end before the arrow key is sent: selecting a row raises
                    // WM_OX_PROPERTY_EDIT, and OnPropertyEdit starts an edit only when none is
                    // open.
                    m_pPropertiesWnd->EndEditProperty(TRUE);
                    SendMessage(WM_KEYDOWN, vk, 0);
                }
                HTREEITEM hItem = m_pPropertiesWnd->GetSelectedProperty();
                // The selection change may already have started this edit through
                // OnTreeItemChanged; the comparison keeps it from being started twice.
                if (hItem != NULL && m_pPropertiesWnd->m_hEditProperty != hItem)
                    m_pPropertiesWnd->BeginEditProperty(hItem);
                // Read again because the calls above may have replaced or cleared the editor. A
                // category row, or a property without a registered editor, leaves none active, and
                // the else branch then sends one more arrow key to move on.
                CWnd* pNewEditor = m_pPropertiesWnd->m_pActiveEditor;
                if (pNewEditor != NULL && pNewEditor->m_hWnd != NULL)
                {
                    pNewEditor->SetFocus();
                    ::ShowCaret(pNewEditor->m_hWnd);
                }
                else
                    SendMessage(WM_KEYDOWN, vk, 0);
                return TRUE;
            }
            default: break;
        }
    }
    return COXTreeCtrl::PreTranslateMessage(pMsg);
}

void COXPropertyTree::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The editor is placed over a row's current rectangle and would stay there while the rows
    // move, so the edit is saved and closed before the tree scrolls.
    m_pPropertiesWnd->EndEditProperty(TRUE);
    COXTreeCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

void COXPropertyTree::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The base class handles the click first, so any selection change is done before the hit test.
    // A click that hits no item then just saves and closes the open edit.
    COXTreeCtrl::OnLButtonDown(nFlags, point);
    UINT uFlags = 0;
    if (HitTestItem(point, &uFlags) == NULL) m_pPropertiesWnd->EndEditProperty(TRUE);
}

// Losing the focus saves the text just as Enter does. After Escape nothing is saved here, because
// EndEditProperty has already cleared m_hEditProperty by the time the editor is hidden.
void COXPropertyTree::OnEditorKillFocus() { m_pPropertiesWnd->EndEditProperty(TRUE); }

/////////////////////////////////////////////////////////////////////////////
// COXPropertyDescriptionPane

BEGIN_MESSAGE_MAP(COXPropertyDescriptionPane, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

COXPropertyDescriptionPane::COXPropertyDescriptionPane()
{
    CreateTahoma(m_fontName, FW_BOLD);
    CreateTahoma(m_fontDescription, FW_NORMAL);
}

void COXPropertyDescriptionPane::SetDescription(LPCTSTR lpszName, LPCTSTR lpszDescription)
{
    m_strName = lpszName != NULL ? lpszName : L"";
    m_strDescription = lpszDescription != NULL ? lpszDescription : L"";
    // Before the pane has a window the strings are only stored; its first paint picks them up.
    if (m_hWnd != NULL) Invalidate();
}

void COXPropertyDescriptionPane::OnPaint()
{
    CPaintDC dc(this);
    COXPropertiesWnd* pParent = DYNAMIC_DOWNCAST(COXPropertiesWnd, GetParent());
    // This local skin is the fallback for a parent of another class. It stands at function scope
    // because pSkin may point to it until the end of the painting.
    COXFrameSkinClassic classic;
    COXFrameSkin* pSkin = pParent != NULL ? pParent->GetFrameSkin() : &classic;
    const COLORREF clrBack = pSkin->GetBackgroundColor();
    CRect rect;
    GetClientRect(rect);
    dc.FillSolidRect(rect, clrBack);
    CBrush brush(clrBack);
    CPen pen(PS_SOLID, 1, pSkin->GetBorderColor());
    // Rectangle fills with the selected brush and outlines with the selected pen. The old objects
    // must be selected back before brush and pen are destroyed, since GDI does not delete an
    // object that is still selected into a device context.
    CBrush* pOldBrush = dc.SelectObject(&brush);
    CPen* pOldPen = dc.SelectObject(&pen);
    CRect box(rect.left, rect.top + 4, rect.right, rect.bottom);
    dc.Rectangle(box);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);

    // With the pane 50 pixels high the box starts at 4 and the name at 7; adding 25 puts the
    // description at 32, which leaves it 15 pixels down to the text bottom at 47.
    CRect text(box.left + 5, box.top + 3, box.right - 5, box.bottom - 3);
    CFont* pOldFont = dc.SelectObject(&m_fontName);
    dc.DrawText(m_strName, text, DT_SINGLELINE | DT_TOP);
    text.top += 25;
    dc.SelectObject(&m_fontDescription);
    dc.DrawText(m_strDescription, text, DT_SINGLELINE | DT_TOP);
    dc.SelectObject(pOldFont);
}

/////////////////////////////////////////////////////////////////////////////
// COXPropertiesWnd

IMPLEMENT_DYNAMIC(COXPropertiesWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(COXPropertiesWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_COMMAND(ID_OXPROPERTIES_CATEGORIZED, &COXPropertiesWnd::OnCategorized)
    ON_COMMAND(ID_OXPROPERTIES_ALPHABETIC, &COXPropertiesWnd::OnAlphabetic)
    ON_UPDATE_COMMAND_UI(ID_OXPROPERTIES_CATEGORIZED, &COXPropertiesWnd::OnUpdateCategorized)
    ON_UPDATE_COMMAND_UI(ID_OXPROPERTIES_ALPHABETIC, &COXPropertiesWnd::OnUpdateAlphabetic)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_OXPROPERTIES_TREE, &COXPropertiesWnd::OnTreeItemChanged)
    ON_MESSAGE(WM_OX_TREE_ISPROPERTYLOOK, &COXPropertiesWnd::OnIsPropertyLook)
    ON_MESSAGE(WM_OX_TREE_FITCOLUMNS, &COXPropertiesWnd::OnFitColumns)
    ON_MESSAGE(WM_OX_PROPERTY_EDIT, &COXPropertiesWnd::OnPropertyEdit)
END_MESSAGE_MAP()

COXPropertiesWnd::COXPropertiesWnd()
    : m_lstCategories(10), m_pActiveEditor(NULL), m_hEditProperty(NULL), m_mapCategories(10), m_mapDescriptions(10),
      m_mapEditors(10), m_bCategorized(TRUE), m_bSortProperties(TRUE), m_tree(this), m_pFrameSkin(NULL)
{
    // The bucket count must be set while a map is still empty. The 10 given to the constructors is
    // a different thing, the number of entries allocated at a time.
    m_mapCategories.InitHashTable(17);
    m_mapDescriptions.InitHashTable(17);
    m_mapEditors.InitHashTable(17);
}

COXPropertiesWnd::~COXPropertiesWnd()
{
    m_mapCategories.RemoveAll();
    m_mapDescriptions.RemoveAll();
    // This drops pointers only. The editors belong to whoever passed them to InsertProperty and
    // are not deleted here.
    m_mapEditors.RemoveAll();
    m_lstCategories.RemoveAll();
    // Only the fallback skin made by GetFrameSkin is ever stored in this member, so the
    // application's own skin is not touched.
    delete m_pFrameSkin;
    m_pFrameSkin = NULL;
}

const AFX_MSGMAP* COXPropertiesWnd::GetBaseMessageMap() const { return CFrameWnd::GetThisMessageMap(); }

BOOL COXPropertiesWnd::PreTranslateMessage(MSG* pMsg) { return CFrameWnd::PreTranslateMessage(pMsg); }

// CFrameWnd's version deletes the object once its window is gone. This empty override keeps the
// C++ object alive, so it can be a member or a local, and whoever created it must release it.
void COXPropertiesWnd::PostNcDestroy() {}

// A derived class can override this to check or react to an edit; returning FALSE makes
// EndEditProperty leave the old value in the tree.
BOOL COXPropertiesWnd::OnPropertyChanged(HTREEITEM, LPCTSTR, LPCTSTR) { return TRUE; }

BOOL COXPropertiesWnd::OnDeleteProperty(HTREEITEM) { return TRUE; }

COXFrameSkin* COXPropertiesWnd::GetFrameSkin()
{
    // The application is asked on each call and its skin is not cached, so a change of skin shows
    // at the next paint. The caller must not delete the result: it belongs to the application's
    // skin or to this window.
    COXSkinnedApp* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetModuleState()->m_pCurrentWinApp);
    if (pApp != NULL && pApp->GetCurrentSkin() != NULL) return pApp->GetCurrentSkin()->GetFrameSkin();
    if (m_pFrameSkin == NULL) m_pFrameSkin = new COXFrameSkinClassic;
    return m_pFrameSkin;
}

int COXPropertiesWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Calls CWnd's handler rather than CFrameWnd's, which skips the frame's creation of a client
    // view; the child windows are made by hand below. Returning -1 at any step makes the creation
    // of the window fail.
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    if (!m_comboBox.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 0, 300), this, IDC_OXPROPERTIES_COMBO))
        return -1;
    if (!m_toolBar.Create(this, kToolBarStyle, IDR_OXPROPERTIES_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_OXPROPERTIES_TOOLBAR))
        return -1;
    m_toolBar.SetOwner(this);
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, CRect(0, 0, 0, 0),
                       this, IDC_OXPROPERTIES_TREE, kTreeExStyle))
        return -1;
    if (!m_pane.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_OXPROPERTIES_PANE)) return -1;

    m_tree.SetHorzGridColor(::GetSysColor(COLOR_BTNFACE));
    m_tree.SetVertGridColor(::GetSysColor(COLOR_BTNFACE));
    LVCOLUMN column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = 200;
    column.pszText = const_cast<LPWSTR>(L"Property");
    // Column 0 holds names and column 1 values; the rest of the class addresses cells by these two
    // indexes.
    m_tree.SetColumn(0, &column);
    if (m_tree.InsertColumn(1, L"Value", LVCFMT_LEFT, 200, 1) == -1) return -1;
    m_tree.GetTextEditor().SetAutoSize(FALSE);
    return 0;
}

void COXPropertiesWnd::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    // A size message can arrive while OnCreate is still running, before the tree exists, and there
    // is nothing to lay out then.
    if (m_tree.m_hWnd == NULL) return;
    CRect c;
    GetClientRect(c);
    int h1 = 0;
    // For a drop-down combo the height passed here governs the opened list, while the closed
    // control keeps its own height. That is why the height is read back below instead of being
    // taken from c.
    m_comboBox.MoveWindow(c);
    // The style bit is tested rather than IsWindowVisible, which would also need the parents to be
    // visible and so would give a wrong layout while the frame is hidden.
    if (m_comboBox.GetStyle() & WS_VISIBLE)
    {
        CRect rect;
        m_comboBox.GetClientRect(rect);
        h1 = rect.Height();
    }
    m_toolBar.MoveWindow(c.left, c.top + h1, c.Width(), kToolBarHeight);
    const int h2 = (m_toolBar.SendMessage(TB_GETSTYLE) & WS_VISIBLE) ? kToolBarHeight : 0;
    m_pane.MoveWindow(c.left, c.bottom - kPaneHeight, c.Width(), kPaneHeight);
    const int h3 = (m_pane.GetStyle() & WS_VISIBLE) ? kPaneHeight : 0;
    // In a client area 400 high with a combo of 21, the tool bar spans 21 to 46 and the pane 350
    // to 400. The tree gets 46 to 350, and 47 to 349 after the deflation, which leaves a one-pixel
    // ring for the border drawn by OnPaint.
    CRect rectTree(c.left, c.top + h1 + h2, c.right, c.bottom - h3);
    rectTree.DeflateRect(1, 1);
    m_tree.MoveWindow(rectTree);
    PlaceActiveEditor();
}

void COXPropertiesWnd::OnPaint()
{
    CPaintDC dc(this);
    COXFrameSkin* pSkin = GetFrameSkin();
    CRect c;
    GetClientRect(c);
    dc.FillSolidRect(c, pSkin->GetBackgroundColor());
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    dc.FrameRect(c, &face);
    CRect rectTree;
    m_tree.GetWindowRect(rectTree);
    ScreenToClient(rectTree);
    // Undoes the deflation made in OnSize, so the frame falls on the ring just outside the tree
    // and is not covered by it.
    rectTree.InflateRect(1, 1);
    CBrush border(pSkin->GetBorderColor());
    dc.FrameRect(rectTree, &border);
}

void COXPropertiesWnd::ShowComboBox(BOOL bShow)
{
    // Changes only the style bit. OnSize reads it to grant or withdraw the strip, so the layout
    // follows with the next size message; the tool bar and the description pane work the same way.
    m_comboBox.ModifyStyle(bShow ? 0 : WS_VISIBLE, bShow ? WS_VISIBLE : 0);
}

void COXPropertiesWnd::ShowToolBar(BOOL bShow)
{
    m_toolBar.ModifyStyle(bShow ? 0 : WS_VISIBLE, bShow ? WS_VISIBLE : 0);
}

void COXPropertiesWnd::ShowDescription(BOOL bShow)
{
    m_pane.ModifyStyle(bShow ? 0 : WS_VISIBLE, bShow ? WS_VISIBLE : 0);
}

/////////////////////////////////////////////////////////////////////////////
// Properties and categories

BOOL COXPropertiesWnd::IsProperty(HTREEITEM hItem) const
{
    CString category;
    // InsertProperty enters each property in this map, even one without a category, so presence in
    // the map is what tells a property row from a category row.
    return hItem != NULL && const_cast<COXPropertiesWnd*>(this)->m_mapCategories.Lookup(hItem, category);
}

HTREEITEM COXPropertiesWnd::FindCategory(LPCTSTR lpszName)
{
    // Categories live only at the root, next to properties that have none; the IsProperty test
    // keeps such a property from being taken for a category of the same name. The comparison is
    // case-sensitive.
    for (HTREEITEM hItem = m_tree.GetRootItem(); hItem != NULL; hItem = m_tree.GetNextSiblingItem(hItem))
        if (!IsProperty(hItem) && m_tree.GetItemText(hItem, 0) == lpszName) return hItem;
    return NULL;
}

HTREEITEM COXPropertiesWnd::AddCategory(LPCTSTR lpszName)
{
    HTREEITEM hItem = m_tree.InsertItem(lpszName, TVI_ROOT, TVI_LAST);
    if (hItem == NULL) return NULL;
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    m_tree.SetItemBkColor(hItem, clrFace, 0);
    m_tree.SetSubItem(hItem, 1, OXTSI_BKCOLOR, NULL, 0, NULL, 0, clrFace);
    CStringArray none;
    m_tree.SetEditMode(hItem, OXTREE_EDIT_NONE, none, 0);
    m_tree.SetEditMode(hItem, OXTREE_EDIT_NONE, none, 1);
    m_tree.Expand(hItem, TVE_EXPAND);
    return hItem;
}

HTREEITEM COXPropertiesWnd::InsertProperty(LPCTSTR lpszName, LPCTSTR lpszValue, LPCTSTR lpszDescription,
                                           LPCTSTR lpszCategory, CWnd* pEditor)
{
    HTREEITEM hParent = TVI_ROOT;
    if (lpszCategory != NULL)
    {
        hParent = FindCategory(lpszCategory);
        if (hParent == NULL)
        {
            hParent = AddCategory(lpszCategory);
            if (hParent == NULL) return NULL;
            // The name list outlives the category rows, which OnAlphabetic deletes. Find prevents
            // a second entry when a row is made again for a name already listed.
            if (m_lstCategories.Find(lpszCategory) == NULL) m_lstCategories.AddTail(lpszCategory);
        }
    }
    HTREEITEM hItem = m_tree.InsertItem(lpszName, hParent, TVI_LAST);
    if (hItem == NULL) return NULL;
    m_tree.SetSubItem(hItem, 1, 0, NULL);
    CStringArray none;
    // The tree's own cell editing is switched off in both columns, since values are edited through
    // the windows in m_mapEditors.
    m_tree.SetEditMode(hItem, OXTREE_EDIT_NONE, none, 0);
    m_tree.SetEditMode(hItem, OXTREE_EDIT_NONE, none, 1);
    if (lpszCategory == NULL)
    {
        if (m_bSortProperties)
            m_tree.SortChildren(NULL, 0, TRUE);
        else
            m_tree.MoveItem(hItem, NULL, TVI_FIRST); // the newest on top
    }
    // An empty category still has to be stored: IsProperty depends on the entry, and OnCategorized
    // reads the empty string as "stay at the root".
    m_mapCategories.SetAt(hItem, lpszCategory != NULL ? lpszCategory : L"");
    m_mapDescriptions.SetAt(hItem, lpszDescription != NULL ? lpszDescription : L"");
    // A property without an editor gets no entry, and BeginEditProperty then returns without
    // opening anything. The pointer is kept as it is, so the editor must live as long as it can be
    // used here.
    if (pEditor != NULL) m_mapEditors.SetAt(hItem, pEditor);
    if (lpszValue != NULL) m_tree.SetItemText(hItem, lpszValue, 1);
    return hItem;
}

CString COXPropertiesWnd::GetPropertyValue(HTREEITEM hItem) { return m_tree.GetItemText(hItem, 1); }

BOOL COXPropertiesWnd::SetPropertyValue(HTREEITEM hItem, LPCTSTR lpszValue)
{
    return m_tree.SetItemText(hItem, lpszValue, 1);
}

HTREEITEM COXPropertiesWnd::GetSelectedProperty()
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    return IsProperty(hItem) ? hItem : NULL;
}

void COXPropertiesWnd::OnCategorized()
{
    if (m_bCategorized) return;
    m_bCategorized = TRUE;
    m_tree.ModifyTreeStyle(0, TVS_LINESATROOT);
    // Rows are rebuilt from the list first, so categories come back in the order they were first
    // used, including those that hold no property.
    for (POSITION pos = m_lstCategories.GetHeadPosition(); pos != NULL;)
    {
        const CString& name = m_lstCategories.GetNext(pos);
        if (FindCategory(name) == NULL) AddCategory(name);
    }
    std::vector<HTREEITEM> touched;
    for (POSITION pos = m_mapCategories.GetStartPosition(); pos != NULL;)
    {
        HTREEITEM hItem = NULL;
        CString category;
        m_mapCategories.GetNextAssoc(pos, hItem, category);
        if (category.IsEmpty()) continue;
        HTREEITEM hCategory = FindCategory(category);
        if (hCategory == NULL) hCategory = AddCategory(category);
        // The maps are keyed by item handle and are not updated here, so this relies on hItem
        // staying valid after the move.
        m_tree.MoveItem(hItem, hCategory, TVI_LAST);
        touched.push_back(hCategory);
    }
    // Map order is arbitrary, so each category is sorted once filled. A handle appears once per
    // property moved: three properties in one category sort it three times with the same result.
    for (HTREEITEM hCategory : touched) m_tree.SortChildren(hCategory, 0, TRUE);
    if (m_bSortProperties) m_tree.SortChildren(NULL, 0, TRUE);
}

void COXPropertiesWnd::OnAlphabetic()
{
    if (!m_bCategorized) return;
    m_bCategorized = FALSE;
    m_tree.ModifyTreeStyle(TVS_LINESATROOT, 0);
    // The categories are collected before any is deleted, because the walk over siblings needs the
    // current row to still exist.
    std::vector<HTREEITEM> categories;
    for (HTREEITEM hItem = m_tree.GetRootItem(); hItem != NULL; hItem = m_tree.GetNextSiblingItem(hItem))
        if (!IsProperty(hItem)) categories.push_back(hItem);
    for (HTREEITEM hCategory : categories)
    {
        // Each move takes the first child out of the category, so the loop asks for the first
        // child again instead of the next sibling, which would now be a root row. A failed move
        // breaks off, or the same child would come up forever.
        for (HTREEITEM hChild = m_tree.GetChildItem(hCategory); hChild != NULL; hChild = m_tree.GetChildItem(hCategory))
            if (!m_tree.MoveItem(hChild, NULL, TVI_LAST)) break;
        m_tree.DeleteItem(hCategory);
    }
    // This view sorts regardless of m_bSortProperties, which otherwise decides the order at the
    // root.
    m_tree.SortChildren(NULL, 0, TRUE);
}

void COXPropertiesWnd::OnUpdateCategorized(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bCategorized ? 1 : 0); }

void COXPropertiesWnd::OnUpdateAlphabetic(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bCategorized ? 0 : 1); }

/////////////////////////////////////////////////////////////////////////////
// Selection and editing

void COXPropertiesWnd::OnTreeItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // Only a change of the selection counts: the focus moving along with it would otherwise end the
    // edit its selection has just started.
    const NMLISTVIEW* pNMLV = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // XOR leaves the state bits that changed. Going from 0 to selected and focused (3) changes bit
    // 2 and passes; going from selected (2) to 3 changes only the focus bit and returns.
    if (!(pNMLV->uChanged & LVIF_STATE) || !((pNMLV->uNewState ^ pNMLV->uOldState) & LVIS_SELECTED)) return;
    CString name, description;
    HTREEITEM hItem = GetSelectedProperty();
    if (hItem != NULL)
    {
        name = m_tree.GetItemText(hItem, 0);
        m_mapDescriptions.Lookup(hItem, description);
        // Sent synchronously, so the edit has been opened or closed before the pane is filled.
        // With no property selected both strings stay empty and the pane is cleared.
        SendMessage(WM_OX_PROPERTY_EDIT, 0, (LPARAM)hItem);
    }
    m_pane.SetDescription(name, description);
}

LRESULT COXPropertiesWnd::OnIsPropertyLook(WPARAM, LPARAM) { return TRUE; }

LRESULT COXPropertiesWnd::OnFitColumns(WPARAM, LPARAM)
{
    // New column widths move the value cell, so an open editor is moved along with it.
    PlaceActiveEditor();
    return 0;
}

LRESULT COXPropertiesWnd::OnPropertyEdit(WPARAM, LPARAM lParam)
{
    // Works as a toggle: an open edit is saved and closed, and lParam is used only when none was
    // open.
    if (m_hEditProperty != NULL)
        EndEditProperty(TRUE);
    else
        BeginEditProperty((HTREEITEM)lParam);
    return 0;
}

CRect COXPropertiesWnd::EditorRect(HTREEITEM hItem)
{
    CRect rect(0, 0, 0, 0);
    const int nRow = m_tree.GetItemIndex(hItem);
    // An item without a row has index -1 and keeps the empty rectangle. The qualified call takes
    // the list control's own cell rectangle, in the tree's client coordinates.
    if (nRow >= 0) m_tree.CListCtrl::GetSubItemRect(nRow, 1, LVIR_LABEL, rect);
    // Leaves the grid lines visible: a cell from (200, 20) to (400, 40) gives an editor ending at
    // (399, 39).
    rect.right -= 1;
    rect.bottom -= 1;
    return rect;
}

void COXPropertiesWnd::PlaceActiveEditor()
{
    if (m_pActiveEditor == NULL || m_pActiveEditor->m_hWnd == NULL) return;
    HTREEITEM hItem = GetSelectedProperty();
    if (hItem == NULL) hItem = m_hEditProperty;
    if (hItem != NULL) m_pActiveEditor->MoveWindow(EditorRect(hItem));
}

void COXPropertiesWnd::BeginEditProperty(HTREEITEM hItem)
{
    CWnd* pEditor = NULL;
    // Returns before any member changes, so a property without an editor leaves the state as it
    // was.
    if (hItem == NULL || !m_mapEditors.Lookup(hItem, pEditor) || pEditor == NULL) return;
    m_pActiveEditor = pEditor;
    const CRect rect = EditorRect(hItem);
    // An editor's window is made at its first use and only hidden afterwards, so later edits just
    // move and show it. Creation goes through CEdit, so an editor of another kind must already
    // have its window when it gets here.
    if (pEditor->m_hWnd != NULL)
    {
        pEditor->MoveWindow(rect);
        pEditor->ShowWindow(SW_SHOW);
    }
    else if (!static_cast<CEdit*>(pEditor)->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, &m_tree,
                                                   IDC_OXPROPERTIES_EDITOR))
    {
        m_pActiveEditor = NULL;
        return;
    }
    pEditor->SetOwner(&m_tree);
    pEditor->SetFont(m_tree.GetFont());
    const CString value = GetPropertyValue(hItem);
    if (COXMaskedEdit* pMasked = DYNAMIC_DOWNCAST(COXMaskedEdit, pEditor))
        pMasked->SetText(value);
    else if (COXEdit* pEdit = DYNAMIC_DOWNCAST(COXEdit, pEditor))
    {
        pEdit->EmptyData(FALSE);
        pEdit->SetInputData(value, 0);
    }
    else
        pEditor->SetWindowText(value);
    // Set last on purpose: while it is NULL, EndEditProperty returns at once, so a notification
    // raised during the filling cannot save a half-loaded value.
    m_hEditProperty = hItem;
}

void COXPropertiesWnd::EndEditProperty(BOOL bSave)
{
    // Enter, Tab, scrolling, clicks and loss of focus all lead here, often more than once for one
    // edit; only the first call finds an edit to end.
    if (m_hEditProperty == NULL) return;
    HTREEITEM hItem = m_hEditProperty;
    CWnd* pEditor = m_pActiveEditor;
    // Cleared first: hiding the editor takes its focus, which ends the edit again.
    m_hEditProperty = NULL;
    m_pActiveEditor = NULL;
    if (bSave && pEditor != NULL && pEditor->m_hWnd != NULL)
    {
        CString text;
        if (COXMaskedEdit* pMasked = DYNAMIC_DOWNCAST(COXMaskedEdit, pEditor))
            text = pMasked->GetText();
        else
            pEditor->GetWindowText(text);
        const CString old = GetPropertyValue(hItem);
        // OnPropertyChanged sees the old and the new text while the tree still shows the old one,
        // and it is called even when the two are equal.
        if (OnPropertyChanged(hItem, old, text)) SetPropertyValue(hItem, text);
    }
    if (pEditor != NULL && pEditor->m_hWnd != NULL) pEditor->ShowWindow(SW_HIDE);
    // With the selection cleared, clicking the same row again counts as a selection change and can
    // reopen its editor.
    m_tree.SelectItem(NULL);
}
