#include "widgets/toolkit/OXFolderPickerDlg.h"

namespace
{
// The history of chosen folders, under the application's own registry keys.
const TCHAR kHistoryValueName[] = _T("Current Folder");
} // namespace

BEGIN_MESSAGE_MAP(COXFolderPickerDlg, CDialog)
    ON_BN_CLICKED(IDC_OXFOLDERPICKER_OPEN, &COXFolderPickerDlg::OnOpenFolder)
    ON_BN_CLICKED(IDC_OXFOLDERPICKER_ONLY_FILE_SYSTEM, &COXFolderPickerDlg::OnOnlyFileSystem)
    ON_BN_CLICKED(IDC_OXFOLDERPICKER_SHOW_FILES, &COXFolderPickerDlg::OnShowFiles)
    ON_BN_CLICKED(IDC_OXFOLDERPICKER_DESKTOP_ITEM, &COXFolderPickerDlg::OnDesktopItem)
    ON_BN_CLICKED(IDC_OXFOLDERPICKER_POPUP_MENU, &COXFolderPickerDlg::OnPopupMenu)
    ON_BN_CLICKED(IDC_OXFOLDERPICKER_NOTIFY_ERRORS, &COXFolderPickerDlg::OnNotifyErrors)
    ON_BN_CLICKED(IDC_OXFOLDERPICKER_REFRESH, &COXFolderPickerDlg::OnRefresh)
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_OXFOLDERPICKER_TREE, &COXFolderPickerDlg::OnTreeSelChanged)
END_MESSAGE_MAP()

COXFolderPickerDlg::COXFolderPickerDlg(LPCTSTR lpszInitialFolder, LPCTSTR lpszRootFolder, BOOL bDisplayDesktopItem,
                                       BOOL bShowPopupMenu, BOOL bOnlyFileSystemFolders, BOOL bShowFiles,
                                       LPCTSTR lpszFileFilter, BOOL bNotifyError, CWnd* pParentWnd, UINT nCaptionID)
    : CDialog(IDD_OXFOLDERPICKER, pParentWnd),
      m_comboHistory(COXHistoryCombo::TBPRightCenter, FALSE, IDR_OXHISTORY_COMBO_TOOLBAR),
      m_tree(TRUE, TRUE, TRUE, TRUE, FALSE, NULL), m_bOnlyFileSystemFolders(bOnlyFileSystemFolders),
      m_bShowPopupMenu(bShowPopupMenu), m_sSelectedFolder(lpszInitialFolder != NULL ? lpszInitialFolder : _T("")),
      m_bNotifyError(bNotifyError), m_bDisplayDesktopItem(bDisplayDesktopItem), m_bShowFiles(bShowFiles),
      m_sFileFilter(lpszFileFilter != NULL ? lpszFileFilter : _T("")),
      m_sRootFolder(lpszRootFolder != NULL ? lpszRootFolder : _T(""))
{
    if (nCaptionID != 0 && !m_sCaption.LoadString(nCaptionID)) m_sCaption.Empty();
}

COXFolderPickerDlg::~COXFolderPickerDlg() = default;

void COXFolderPickerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OXFOLDERPICKER_FOLDER, m_comboHistory);
    DDX_Control(pDX, IDC_OXFOLDERPICKER_TREE, m_tree);
    DDX_Check(pDX, IDC_OXFOLDERPICKER_ONLY_FILE_SYSTEM, m_bOnlyFileSystemFolders);
    DDX_Check(pDX, IDC_OXFOLDERPICKER_POPUP_MENU, m_bShowPopupMenu);
    DDX_Check(pDX, IDC_OXFOLDERPICKER_NOTIFY_ERRORS, m_bNotifyError);
    DDX_Check(pDX, IDC_OXFOLDERPICKER_DESKTOP_ITEM, m_bDisplayDesktopItem);
    DDX_Check(pDX, IDC_OXFOLDERPICKER_SHOW_FILES, m_bShowFiles);
    DDX_CBStringExact(pDX, IDC_OXFOLDERPICKER_FOLDER, m_sSelectedFolder);
}

void COXFolderPickerDlg::ApplyTreeOptions()
{
    m_tree.m_bOnlyFileSystem = m_bOnlyFileSystemFolders;
    m_tree.m_bShowPopupMenu = m_bShowPopupMenu;
    m_tree.m_bNotifyError = m_bNotifyError;
    m_tree.m_bShowDesktopItem = m_bDisplayDesktopItem;
    m_tree.m_bShowFiles = m_bShowFiles;
    m_tree.GetNavigator()->SetOwnerWnd(m_bNotifyError ? &m_tree : NULL);
}

BOOL COXFolderPickerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    CWinApp* pApp = AfxGetApp();
    m_comboHistory.SetAutoPersistent(kHistoryValueName, pApp != NULL ? pApp->m_pszRegistryKey : NULL,
                                     pApp != NULL ? pApp->m_pszProfileName : NULL);
    for (int i = 0; i < COXHistoryCombo::kButtonFlagCount; ++i) m_comboHistory.ShowButton(i, FALSE);
    m_comboHistory.RefreshToolbar();

    CString sTreeText;
    sTreeText.LoadString(IDS_OXFOLDERPICKER_TREE_TEXT);
    m_tree.SetWindowText(sTreeText);
    ApplyTreeOptions();
    m_tree.SetFileFilter(m_sFileFilter);
    m_tree.SetRootFolder(m_sRootFolder);
    m_tree.OpenFolder(m_sSelectedFolder, FALSE);

    CString sPrefix, sDesktop;
    sPrefix.LoadString(IDS_OXFOLDERPICKER_ROOT_PREFIX);
    sDesktop.LoadString(IDS_OXFOLDERPICKER_DESKTOP);
    SetWindowText(m_sCaption + sPrefix + (m_sRootFolder.IsEmpty() ? sDesktop : m_sRootFolder) + _T(" ]"));
    return TRUE;
}

void COXFolderPickerDlg::OnOpenFolder()
{
    UpdateData(TRUE);
    CWaitCursor wait;
    m_tree.SetRedraw(FALSE);
    const BOOL bOpened = m_tree.OpenFolder(m_sSelectedFolder, FALSE);
    m_tree.SetRedraw(TRUE);
    if (bOpened) m_tree.SetFocus();
}

void COXFolderPickerDlg::OnOnlyFileSystem()
{
    UpdateData(TRUE);
    m_tree.m_bOnlyFileSystem = m_bOnlyFileSystemFolders;
    m_tree.RefreshFolder(TVI_ROOT);
}

void COXFolderPickerDlg::OnShowFiles()
{
    UpdateData(TRUE);
    m_tree.m_bShowFiles = m_bShowFiles;
    m_tree.RefreshFolder(TVI_ROOT);
}

void COXFolderPickerDlg::OnDesktopItem()
{
    UpdateData(TRUE);
    m_tree.m_bShowDesktopItem = m_bDisplayDesktopItem;
    m_tree.RefreshFolder(TVI_ROOT);
}

void COXFolderPickerDlg::OnPopupMenu()
{
    UpdateData(TRUE);
    m_tree.m_bShowPopupMenu = m_bShowPopupMenu;
}

void COXFolderPickerDlg::OnNotifyErrors()
{
    UpdateData(TRUE);
    m_tree.m_bNotifyError = m_bNotifyError;
    if (::IsWindow(m_tree.m_hWnd)) m_tree.GetNavigator()->SetOwnerWnd(m_bNotifyError ? &m_tree : NULL);
}

void COXFolderPickerDlg::OnRefresh() { m_tree.RefreshFolder(TVI_ROOT); }

void COXFolderPickerDlg::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMTREEVIEWW* pInfo = reinterpret_cast<const NMTREEVIEWW*>(pNMHDR);
    if (pInfo->itemNew.hItem == NULL) return;
    m_sSelectedFolder = m_tree.GetFullPath(pInfo->itemNew.hItem);
    UpdateData(FALSE);
}
