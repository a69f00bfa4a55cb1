#pragma once
// The properties window: a child frame listing named properties with their values in a two-column
// tree ("Property", "Value"), grouped under category items or listed alphabetically, with a
// drop-down list at the top, a two-button toolbar (categorized, alphabetic) below it and a pane at
// the bottom that describes the selected property. A property may have an editor window, which the
// window places over the value cell while the property is edited.
#include <afxext.h>
#include <afxcmn.h>
#include <afxtempl.h>
#include "widgets/toolkit/OXCoolToolBar.h"
#include "widgets/toolkit/OXTreeCtrl.h"

class COXFrameSkinClassic;
class COXFrameSkin;
class COXPropertiesWnd;

#define WM_OX_PROPERTY_EDIT (WM_USER + 0x5E) // lParam: the property item

// The toolbar (and its bitmap) and its two commands.
#define IDR_OXPROPERTIES_TOOLBAR 28134
#define ID_OXPROPERTIES_CATEGORIZED 28135
#define ID_OXPROPERTIES_ALPHABETIC 28136

// Child ids of the window.
#define IDC_OXPROPERTIES_COMBO 1000
#define IDC_OXPROPERTIES_TREE 1001
#define IDC_OXPROPERTIES_PANE 1002
#define IDC_OXPROPERTIES_EDITOR 1003

// The tree with the editing keys: Enter and Escape end an edit while its editor has the focus, Tab
// and Shift+Tab save and move to the next or previous property while a property is edited; any
// other key is the tree's.
class COXPropertyTree : public COXTreeCtrl
{
    DECLARE_DYNAMIC(COXPropertyTree)
public:
    explicit COXPropertyTree(COXPropertiesWnd* pPropertiesWnd);
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnEditorKillFocus();

    COXPropertiesWnd* m_pPropertiesWnd;

    DECLARE_MESSAGE_MAP()
};

class COXPropertyDescriptionPane : public CWnd
{
public:
    COXPropertyDescriptionPane();
    // NULL stands for "".
    void SetDescription(LPCTSTR lpszName, LPCTSTR lpszDescription);
    const CString& GetName() const { return m_strName; }
    const CString& GetDescription() const { return m_strDescription; }

protected:
    afx_msg void OnPaint();

    CFont m_fontName;        // Tahoma 8.5 pt bold
    CFont m_fontDescription; // Tahoma 8.5 pt
    CString m_strDescription;
    CString m_strName;

    DECLARE_MESSAGE_MAP()
};

class COXPropertiesWnd : public CFrameWnd
{
    DECLARE_DYNAMIC(COXPropertiesWnd)
    friend class COXPropertyTree;

public:
    COXPropertiesWnd();
    ~COXPropertiesWnd() override;

    // A property under its category (created when missing; NULL: none), with its value,
    // description and editor (not owned; NULL: not editable). NULL when the tree refuses it.
    HTREEITEM InsertProperty(LPCTSTR lpszName, LPCTSTR lpszValue, LPCTSTR lpszDescription, LPCTSTR lpszCategory,
                             CWnd* pEditor);
    HTREEITEM AddCategory(LPCTSTR lpszName);
    // The first top-level category item of exactly that name (properties do not count).
    HTREEITEM FindCategory(LPCTSTR lpszName);
    CString GetPropertyValue(HTREEITEM hItem);
    BOOL SetPropertyValue(HTREEITEM hItem, LPCTSTR lpszValue);
    HTREEITEM GetSelectedProperty();
    BOOL IsProperty(HTREEITEM hItem) const;
    void BeginEditProperty(HTREEITEM hItem);
    void EndEditProperty(BOOL bSave);

    CComboBoxEx* GetComboBox() { return &m_comboBox; }
    COXCoolToolBar* GetToolBar() { return &m_toolBar; }
    COXPropertyTree* GetPropertyTree() { return &m_tree; }
    COXPropertyDescriptionPane* GetDescriptionPane() { return &m_pane; }
    CWnd* GetActiveEditor() const { return m_pActiveEditor; }
    HTREEITEM GetEditedProperty() const { return m_hEditProperty; }
    BOOL IsCategorized() const { return m_bCategorized; }

    // Each shows or hides its part by style; the layout follows at the next WM_SIZE.
    void ShowComboBox(BOOL bShow);
    void ShowToolBar(BOOL bShow);
    void ShowDescription(BOOL bShow);
    // Whether properties without a category keep the tree sorted; nothing is re-sorted now.
    void SetSortProperties(BOOL bSort) { m_bSortProperties = bSort; }

    // The current look's frame skin, else the window's own Classic one.
    COXFrameSkin* GetFrameSkin();

    // Accepts (TRUE) or refuses a new value typed into a property's editor.
    virtual BOOL OnPropertyChanged(HTREEITEM hItem, LPCTSTR lpszOldValue, LPCTSTR lpszNewValue);
    // Asked before a property is deleted by a derived window; the window itself deletes none.
    virtual BOOL OnDeleteProperty(HTREEITEM hItem);
    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A member of its owner: nothing is deleted when the window goes.
    void PostNcDestroy() override;

protected:
    // The value cell of a property's row, less a pixel at the right and the bottom.
    CRect EditorRect(HTREEITEM hItem);
    void PlaceActiveEditor();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnCategorized();
    afx_msg void OnAlphabetic();
    afx_msg void OnUpdateCategorized(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlphabetic(CCmdUI* pCmdUI);
    afx_msg void OnTreeItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnIsPropertyLook(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFitColumns(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPropertyEdit(WPARAM wParam, LPARAM lParam);

    CList<CString, LPCTSTR> m_lstCategories;
    CWnd* m_pActiveEditor;
    HTREEITEM m_hEditProperty;
    CMap<HTREEITEM, HTREEITEM, CString, LPCTSTR> m_mapCategories;
    CMap<HTREEITEM, HTREEITEM, CString, LPCTSTR> m_mapDescriptions;
    CMap<HTREEITEM, HTREEITEM, CWnd*, CWnd*> m_mapEditors;
    BOOL m_bCategorized;
    BOOL m_bSortProperties;
    COXCoolToolBar m_toolBar;
    COXPropertyDescriptionPane m_pane;
    CComboBoxEx m_comboBox;
    COXPropertyTree m_tree;
    COXFrameSkinClassic* m_pFrameSkin;

    DECLARE_MESSAGE_MAP()
};
