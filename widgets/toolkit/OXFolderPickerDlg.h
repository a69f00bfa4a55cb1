#pragma once
// COXFolderPickerDlg: a modal dialog for choosing a folder. A history combo holds the folder's
// path, a shell folder tree shows the namespace below a root, "->" opens the typed path in the
// tree, and check boxes switch the tree's options.
#include <afxwin.h>
#include "widgets/toolkit/OXFolderPickerRes.h"
#include "widgets/toolkit/OXHistoryCombo.h"
#include "widgets/toolkit/OXShellFolderTree.h"

class COXFolderPickerDlg : public CDialog
{
public:
    COXFolderPickerDlg(LPCTSTR lpszInitialFolder = NULL, LPCTSTR lpszRootFolder = NULL, BOOL bDisplayDesktopItem = TRUE,
                       BOOL bShowPopupMenu = TRUE, BOOL bOnlyFileSystemFolders = TRUE, BOOL bShowFiles = FALSE,
                       LPCTSTR lpszFileFilter = NULL, BOOL bNotifyError = TRUE, CWnd* pParentWnd = NULL,
                       UINT nCaptionID = IDS_OXFOLDERPICKER_CAPTION);
    ~COXFolderPickerDlg() override;

    CString GetSelectedFolder() const { return m_sSelectedFolder; }
    void SetCaptionText(LPCTSTR lpszCaption) { m_sCaption = lpszCaption != NULL ? lpszCaption : _T(""); }
    CString GetCaptionText() const { return m_sCaption; }

    COXHistoryCombo m_comboHistory;
    COXShellFolderTree m_tree;

    BOOL m_bOnlyFileSystemFolders;
    BOOL m_bShowPopupMenu;
    CString m_sSelectedFolder;
    BOOL m_bNotifyError;
    BOOL m_bDisplayDesktopItem;
    BOOL m_bShowFiles;
    CString m_sFileFilter;
    CString m_sRootFolder;
    CString m_sCaption;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The tree's options as the check boxes say.
    void ApplyTreeOptions();

    afx_msg void OnOpenFolder();
    afx_msg void OnOnlyFileSystem();
    afx_msg void OnShowFiles();
    afx_msg void OnDesktopItem();
    afx_msg void OnPopupMenu();
    afx_msg void OnNotifyErrors();
    afx_msg void OnRefresh();
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
