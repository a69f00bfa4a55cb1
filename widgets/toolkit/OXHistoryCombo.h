#pragma once
// COXHistoryCombo: an editable combo box keeping the texts entered in it, newest first, which it
// can save in the registry and read back, with a small toolbar beside it (add the current text,
// delete the selected entry, browse for a file).
#include <afxwin.h>
#include <afxdlgs.h>
#include "widgets/toolkit/MFCToolBar.h"
#include "widgets/toolkit/OXFolderPickerRes.h"

class COXHistoryCombo : public CComboBox
{
    DECLARE_DYNAMIC(COXHistoryCombo)
public:
    // Where the toolbar sits beside the combo.
    enum EToolbarPosition
    {
        TBPNone = 1,
        TBPTopLeft = 2,
        TBPTopCenter = 3,
        TBPTopRight = 4,
        TBPBottomLeft = 5,
        TBPBottomCenter = 6,
        TBPBottomRight = 7,
        TBPLeftTop = 8,
        TBPLeftCenter = 9,
        TBPLeftBottom = 10,
        TBPRightTop = 11,
        TBPRightCenter = 12,
        TBPRightBottom = 13
    };
    enum
    {
        kButtonFlagCount = 10,
        kDefaultMaxHistoryCount = 6
    };

    // What the Browse button's file dialog is opened with.
    struct FileDialogParams
    {
        BOOL bOpenFileDialog = TRUE;
        CString sDefExt;
        CString sFileName = _T("*.*");
        DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        CString sFilter = _T("All Files (*.*)| *.* ||");
        CWnd* pParentWnd = NULL;
        CString sInitialDir;
    };

    COXHistoryCombo(int nToolbarPosition = TBPRightCenter, BOOL bTouching = FALSE,
                    UINT nToolbarResourceID = IDR_OXHISTORY_COMBO_TOOLBAR);
    ~COXHistoryCombo() override;

    // Added virtual operations, in slot order.
    virtual void InitializeHistoryCombo(CWnd* pParentWnd = NULL);
    virtual BOOL AddNewItem(LPCTSTR lpszItem = NULL);
    virtual BOOL DeleteHistoryItem(int nIndex = -1);
    virtual BOOL BrowseItem();
    virtual BOOL CanAddItem() const;
    virtual BOOL CanDeleteItem() const;
    virtual BOOL CanBrowseItem() const;

    BOOL SetAutoPersistent(LPCTSTR lpszValueName, LPCTSTR lpszCompany = NULL, LPCTSTR lpszApplication = NULL);
    BOOL IsAutoPersistent() const { return m_bAutoPersistent; }
    BOOL SaveContents(LPCTSTR lpszValueName, LPCTSTR lpszCompany = NULL, LPCTSTR lpszApplication = NULL,
                      HKEY hRootKey = HKEY_CURRENT_USER, BOOL bAddCurrentItem = TRUE);
    BOOL RestoreContents(LPCTSTR lpszValueName, LPCTSTR lpszCompany = NULL, LPCTSTR lpszApplication = NULL,
                         HKEY hRootKey = HKEY_CURRENT_USER, BOOL bSelectFirst = TRUE);

    void ShowButton(int nIndex, BOOL bShow = TRUE);
    BOOL IsButtonShown(int nIndex) const;
    void SetToolbarResourceID(UINT nID) { m_nToolbarResourceID = nID; }
    UINT GetToolbarResourceID() const { return m_nToolbarResourceID; }
    void RefreshToolbar();
    void PositionToolbar(int nPosition, BOOL bTouching);
    int GetToolbarPosition() const { return m_nToolbarPosition; }
    BOOL IsTouching() const { return m_bTouching; }
    CMFCToolBar* GetToolbar() const { return m_pToolbar; }
    void SetMaxHistoryCount(int nCount) { m_nMaxHistoryCount = nCount; }
    int GetMaxHistoryCount() const { return m_nMaxHistoryCount; }
    FileDialogParams& GetFileDialogParams() { return m_fileDialog; }

    using CWnd::CreateEx;
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL) override;

protected:
    void PreSubclassWindow() override;
    // Company and application keys with the application's own in place of empty ones; FALSE when
    // the names allow no registry access.
    BOOL ResolveKeys(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication, CString& sCompany,
                     CString& sApplication) const;
    // The parent's client coordinates of a window rectangle.
    CRect ToParentClient(const CRect& rect) const;
    void SendToParent(UINT nCode);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAdd();
    afx_msg void OnUpdateAdd(CCmdUI* pCmdUI);
    afx_msg void OnDelete();
    afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
    afx_msg void OnBrowse();
    afx_msg void OnUpdateBrowse(CCmdUI* pCmdUI);
    afx_msg void OnReserved(UINT nID);
    afx_msg void OnUpdateReserved(CCmdUI* pCmdUI);
    afx_msg void OnOtherCommand(UINT nID);
    afx_msg void OnUpdateOtherCommand(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    int m_nToolbarPosition;
    BOOL m_bTouching;
    int m_nMaxHistoryCount;
    CMFCToolBar* m_pToolbar;
    BOOL m_bShowButtons[kButtonFlagCount];
    UINT m_nToolbarResourceID;
    BOOL m_bAutoPersistent;
    CString m_sCompany;
    CString m_sApplication;
    CString m_sValueName;
    FileDialogParams m_fileDialog;
    BOOL m_bCreating;
};
