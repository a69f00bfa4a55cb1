// CFileBrowserDlg: finding the player, the two panes, and copying between them.
#include "portable/FileBrowserDlg.h"

#include <afxwindowholds.h>
#include <shlobj.h>

#include "core/Language.h"
#include "core/SkinMessageBox.h"
#include "portable/ShellFileOperation.h"

namespace
{
const TCHAR SECTION[] = _T("PSP DOWNLOADER");
const TCHAR FILE_SPEC[] = _T("*.mp4,*.thm");
// FOF_RENAMEONCOLLISION, FOF_NOCONFIRMATION, FOF_FILESONLY and FOF_NOCONFIRMMKDIR.
const FILEOP_FLAGS COPY_FLAGS = 0x298;

CString PSPText(int nId, LPCTSTR lpszDefault) { return GetLangSectionString(SECTION, nId, lpszDefault); }

// Makes the folder and every missing folder above it.
BOOL MakeFolderTree(const CString& strPath)
{
    // An existing entry ends the recursion: a folder counts as success, a file of that name as
    // failure, since no folder can be made in its place.
    const DWORD attributes = ::GetFileAttributesW(strPath);
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CString path = strPath;
    path.TrimRight(L'\\');
    const int slash = path.ReverseFind(L'\\');
    // The parent keeps its trailing backslash: for "F:\VIDEO" it is "F:\", the root, whereas "F:"
    // alone would mean the drive's current folder. If the drive is missing, the next level trims
    // to "F:", finds no backslash, and fails in CreateDirectoryW, so each level above returns
    // FALSE without making anything.
    if (slash > 0 && !MakeFolderTree(path.Left(slash + 1))) return FALSE;
    // A folder that appeared between the attribute test above and this call counts as made.
    return ::CreateDirectoryW(path, NULL) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}
} // namespace

BEGIN_MESSAGE_MAP(CFileBrowserDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_PSP_BROWSE_VIDEO_FOLDER, &CFileBrowserDlg::OnBrowseVideoFolder)
    ON_BN_CLICKED(IDC_PSP_DETECT, &CFileBrowserDlg::DetectPSP)
    ON_BN_CLICKED(IDC_PSP_UPLOAD, &CFileBrowserDlg::OnUpload)
    ON_BN_CLICKED(IDC_PSP_DOWNLOAD, &CFileBrowserDlg::OnDownload)
    ON_BN_CLICKED(IDC_PSP_VERSION_LATER, &CFileBrowserDlg::OnVersionLater)
    ON_BN_CLICKED(IDC_PSP_VERSION_PRE, &CFileBrowserDlg::OnVersionPre)
END_MESSAGE_MAP()

CFileBrowserDlg::CFileBrowserDlg(LPCTSTR lpszComputerFolder, CWnd* pParent) : CDialog(IDD, pParent)
{
    if (lpszComputerFolder != NULL) m_strComputerFolder = lpszComputerFolder;
}

CFileBrowserDlg::~CFileBrowserDlg() {}

// DDX_Control attaches each member to its window on the first pass, which CDialog::OnInitDialog
// starts. Before that the control members have no window, so nothing may send them messages.
void CFileBrowserDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PSP_BROWSE_VIDEO_FOLDER, m_btnBrowse);
    DDX_Control(pDX, IDC_PSP_DRIVES, m_comboDrives);
    DDX_Control(pDX, IDC_PSP_VIDEO_FOLDER, m_editVideoFolder);
    DDX_Control(pDX, IDC_PSP_PLAYER_TREE, m_treePlayer);
    DDX_Control(pDX, IDC_PSP_COMPUTER_TREE, m_treeComputer);
    DDX_Control(pDX, IDC_PSP_PLAYER_LIST, m_listPlayer);
    DDX_Control(pDX, IDC_PSP_COMPUTER_LIST, m_listComputer);
    DDX_Control(pDX, IDC_PSP_DRIVE_INFO, m_driveInfo);
    DDX_Control(pDX, IDC_PSP_VERSION_LATER, m_radioLater);
    DDX_Control(pDX, IDC_PSP_VERSION_PRE, m_radioPre);
}

UINT CFileBrowserDlg::QueryDriveType(LPCTSTR lpszRoot) { return ::GetDriveTypeW(lpszRoot); }

// Also serves as the test for a readable medium: an empty card reader slot fails here and
// ScanDrives leaves it out. A volume without a label still succeeds, with an empty strLabel.
BOOL CFileBrowserDlg::QueryVolumeLabel(LPCTSTR lpszRoot, CString& strLabel)
{
    wchar_t label[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationW(lpszRoot, label, MAX_PATH + 1, NULL, NULL, NULL, NULL, 0)) return FALSE;
    strLabel = label;
    return TRUE;
}

// True for a file as well as for a folder; only the existence of the name is tested.
BOOL CFileBrowserDlg::PathExists(LPCTSTR lpszPath) { return ::GetFileAttributesW(lpszPath) != INVALID_FILE_ATTRIBUTES; }

void CFileBrowserDlg::BeepRefusal() { ::MessageBeep(0); }

BOOL CFileBrowserDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    m_btnBrowse.SetIcon(IDI_BROWSE_VIDEO_FOLDER, 0);
    m_btnBrowse.SetTooltipText(PSPText(11000, _T("Select Video Folder")), TRUE);
    m_btnBrowse.SetTransparent(FALSE);

    // The radio state must be set before InitFolders, because ScanDrives reads m_radioLater to
    // choose which video folder to look for.
    m_radioLater.SetCheck(BST_CHECKED);
    m_radioPre.SetCheck(BST_UNCHECKED);

    InitFolders();
    InitTexts();
    return TRUE;
}

// Shared by InitFolders and DetectPSP. It only reads the drives and makes no folder; what to do
// about a missing candidate is left to the caller.
int CFileBrowserDlg::ScanDrives(CArray<DriveEntry>& entries)
{
    entries.RemoveAll();
    const bool later = m_radioLater.GetCheck() != 0;
    int selected = 0;
    for (TCHAR letter = L'A'; letter <= L'Z'; ++letter)
    {
        CString root;
        root.Format(_T("%c:\\"), letter);
        CString label;
        // The order matters: the volume is read only for removable drives, so fixed, network and
        // optical drives are not touched beyond the type query.
        if (QueryDriveType(root) != DRIVE_REMOVABLE || !QueryVolumeLabel(root, label)) continue;
        DriveEntry entry;
        if (label.IsEmpty())
            entry.display = root;
        else
            entry.display.Format(_T("%s (%s)"), (LPCTSTR)root, (LPCTSTR)label);
        // With drive F: the candidate is "F:\VIDEO" for the later generation and
        // "F:\MP_ROOT\100MNV01" otherwise.
        entry.candidate = root + (later ? _T("VIDEO") : _T("MP_ROOT\\100MNV01"));
        entry.exists = PathExists(entry.candidate);
        entries.Add(entry);
        // Taken after Add, so the size is this entry's number counted from 1. If E: lacks the
        // folder and F: and G: have it, the entries are numbered 1 to 3 and the result is 3.
        if (entry.exists) selected = static_cast<int>(entries.GetSize());
    }
    return selected;
}

int CFileBrowserDlg::CreateFolderPath(LPCTSTR lpszPath)
{
    const CString path = lpszPath;
    const int slash = path.ReverseFind(L'\\');
    if (slash < 0) return -1;
    if (!::CreateDirectoryW(path.Left(slash), NULL)) return -1;
    return ::CreateDirectoryW(path, NULL) ? 0 : -1;
}

void CFileBrowserDlg::ShowInformation(const CString& strText) { SkinlessAfxMessageBox(strText, MB_ICONINFORMATION); }

// Runs once, from OnInitDialog, and fills both panes. Unlike DetectPSP it tries to make missing
// video folders, lists candidates only, and falls back to the first drive when none had its
// folder.
void CFileBrowserDlg::InitFolders()
{
    m_comboDrives.ResetContent();
    CArray<DriveEntry> entries;
    int selected = ScanDrives(entries);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
    {
        // The result is not looked at: the candidate is listed either way, and CopySelectedRows
        // makes a missing destination folder before it copies.
        if (!entries[i].exists) CreateFolderPath(entries[i].candidate);
        m_comboDrives.AddString(entries[i].candidate);
    }
    // No candidate existed at the scan, so the first entry is chosen. With an empty box the
    // selection simply fails, and the branch below deals with that case.
    if (selected == 0) selected = 1;
    m_comboDrives.SetCurSel(selected - 1);

    if (entries.GetSize() > 0)
        m_comboDrives.GetWindowText(m_strPlayerFolder);
    else
    {
        m_strPlayerFolder.Empty();
        CString text;
        // One message is shown, for the likelier cause: if the computer folder exists, the player
        // is what is missing; if not, the computer folder is named as invalid.
        if (PathExists(m_strComputerFolder))
            text = PSPText(11001, _T("Please confirm you have connected PSP successfully."));
        else
            // Formatted into a string of its own length: a long folder name is shown whole.
            text.Format(_T("%s %s"), (LPCTSTR)m_strComputerFolder,
                        (LPCTSTR)GetLangString(4028, _T("is Invalid! Please select valid Folder")));
        ShowInformation(text);
    }

    m_driveInfo.SetDrive(m_strPlayerFolder);

    m_listComputer.SetFileSpec(FILE_SPEC);
    m_listPlayer.SetFileSpec(FILE_SPEC);
    m_listComputer.SetViewType(LVS_REPORT, 0);
    m_listPlayer.SetViewType(LVS_REPORT, 0);

    m_treeComputer.SetListWnd(m_listComputer.GetSafeHwnd());
    m_treeComputer.LoadFolder(m_strComputerFolder);
    m_editVideoFolder.SetWindowText(m_strComputerFolder);

    m_treePlayer.SetListWnd(m_listPlayer.GetSafeHwnd());
    m_treePlayer.LoadFolder(m_strPlayerFolder);
}

// Repeats the drive search for the player side only; the computer pane stays as it is. It is the
// handler of the detect button, and both version handlers call it after they have settled the
// radio buttons.
void CFileBrowserDlg::DetectPSP()
{
    m_comboDrives.ResetContent();
    CArray<DriveEntry> entries;
    const int selected = ScanDrives(entries);
    // A drive without the video folder is listed by its root and label. That text is no usable
    // path, which is why the player folder is read from the box only when selected is above 0.
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        m_comboDrives.AddString(entries[i].exists ? entries[i].candidate : entries[i].display);
    // When no candidate exists this passes -1, which clears the selection.
    m_comboDrives.SetCurSel(selected - 1);

    if (entries.GetSize() > 0 && selected > 0)
        m_comboDrives.GetWindowText(m_strPlayerFolder);
    else
    {
        m_strPlayerFolder.Empty();
        ShowInformation(PSPText(11001, _T("Please confirm you have connected PSP successfully.")));
    }

    m_driveInfo.SetDrive(m_strPlayerFolder);
    m_listPlayer.SetFileSpec(FILE_SPEC);
    m_treePlayer.SetListWnd(m_listPlayer.GetSafeHwnd());
    m_treePlayer.LoadFolder(m_strPlayerFolder);
    Invalidate(TRUE);
}

// The other button is set by hand, and before DetectPSP, so that the scan and the display agree on
// one generation.
void CFileBrowserDlg::OnVersionLater()
{
    m_radioPre.SetCheck(m_radioLater.GetCheck() ? BST_UNCHECKED : BST_CHECKED);
    DetectPSP();
}

void CFileBrowserDlg::OnVersionPre()
{
    // This must come before DetectPSP: ScanDrives looks at m_radioLater alone, so a stale check
    // there would search for the wrong folder.
    m_radioLater.SetCheck(m_radioPre.GetCheck() ? BST_UNCHECKED : BST_CHECKED);
    DetectPSP();
}

void CFileBrowserDlg::OnBrowseVideoFolder()
{
    wchar_t path[MAX_PATH] = {};
    m_editVideoFolder.GetWindowText(path, 256);

    LPMALLOC pMalloc = NULL;
    if (SUCCEEDED(::SHGetMalloc(&pMalloc)))
    {
        const CString title = PSPText(11000, _T("Select Video Folder"));
        BROWSEINFOW info = {};
        info.hwndOwner = GetSafeHwnd();
        info.pidlRoot = NULL;
        info.pszDisplayName = path;
        info.lpszTitle = title;
        info.ulFlags = 0x49; // BIF_RETURNONLYFSDIRS, BIF_RETURNFSANCESTORS, BIF_NEWDIALOGSTYLE
        // A box like the program's own: it holds the window it stands over.
        CWindowBoxHold hold(info.hwndOwner);
        LPITEMIDLIST pidl = ::SHBrowseForFolderW(&info);
        hold.Release();
        if (pidl != NULL)
        {
            ::SHGetPathFromIDListW(pidl, path);
            const size_t length = wcslen(path);
            // Adds the closing backslash if the path lacks one: "D:\Clips" becomes "D:\Clips\",
            // while "D:\" stays. The count leaves room for the terminator; a path of 259
            // characters gets nothing added.
            if (length == 0 || path[length - 1] != L'\\') wcsncat(path, L"\\", MAX_PATH - length - 1);
            m_editVideoFolder.SetWindowText(path);
            // The id list belongs to the caller of SHBrowseForFolderW and has to go back to the
            // shell's allocator, so pMalloc is released only after this.
            pMalloc->Free(pidl);
        }
        pMalloc->Release();
    }
    // The computer folder stays the one the dialog was opened with: downloads go there.
    m_treeComputer.LoadFolder(path);
}

// Both copy directions end here. The selected rows become the sources of one shell operation with
// a single destination, and ShellFileOperation::Run works out new names for files that already
// exist there.
void CFileBrowserDlg::CopySelectedRows(CIEShellListCtrl& list, const CString& strDestination)
{
    ShellFileOperation operation;
    operation.SetOperation(FO_COPY, this, COPY_FLAGS);
    const int count = static_cast<int>(list.SendMessage(LVM_GETITEMCOUNT));
    int sources = 0;
    for (int row = 0; row < count; ++row)
    {
        if (list.SendMessage(LVM_GETITEMSTATE, row, LVIS_SELECTED) != LVIS_SELECTED) continue;
        operation.AddSource(list.GetPathName(row));
        ++sources;
    }
    // With nothing selected it returns silently, before the destination folder could be made for
    // no purpose.
    if (sources == 0) return;
    // The shell would copy a single clip into a missing folder as a file of the folder's name.
    if (!MakeFolderTree(strDestination))
    {
        BeepRefusal();
        return;
    }
    // Added once the folder exists: Run appends each file name only if the destination is a folder
    // at that moment.
    operation.AddDestination(strDestination);
    operation.Run(NULL, NULL, NULL);
}

void CFileBrowserDlg::OnUpload()
{
    const LRESULT count = m_listComputer.SendMessage(LVM_GETITEMCOUNT);
    // An empty player folder means no player was found. Three characters is the length of the
    // shortest full root, such as "F:\".
    if (count == 0 || m_strPlayerFolder.GetLength() < 3)
    {
        BeepRefusal();
        return;
    }
    CopySelectedRows(m_listComputer, m_strPlayerFolder);
}

void CFileBrowserDlg::OnDownload()
{
    const LRESULT count = m_listPlayer.SendMessage(LVM_GETITEMCOUNT);
    // The player folder is tested here too, although it is the source. The destination is the
    // computer folder, which CopySelectedRows makes or refuses.
    if (count == 0 || m_strPlayerFolder.GetLength() < 3)
    {
        BeepRefusal();
        return;
    }
    CopySelectedRows(m_listPlayer, m_strComputerFolder);
}

void CFileBrowserDlg::OnPaint()
{
    // Needed even though nothing is drawn with it: CPaintDC validates the update region, and
    // without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    // Each repaint of the dialog asks for the drive's space again. SetDrive invalidates only the
    // child control, so this does not bring the dialog's own WM_PAINT back.
    m_driveInfo.SetDrive(m_strPlayerFolder);
}

void CFileBrowserDlg::OnClose() { OnCancel(); }

void CFileBrowserDlg::InitTexts()
{
    const struct
    {
        int control, key;
        LPCTSTR text;
    } texts[] = {
        {IDC_PSP_UPLOAD, 11002, _T("Upload to PSP")},     {IDC_PSP_DETECT, 11003, _T("Detect PSP connection")},
        {IDC_PSP_DRIVE_INFO, 11004, _T("Driver info")},   {IDC_PSP_VIDEO_FOLDER_LABEL, 11006, _T("Video folder:")},
        {IDC_PSP_FOLDER_LABEL, 11007, _T("PSP Folder:")}, {IDC_PSP_VERSION_GROUP, 11008, _T("PSP Version")},
    };
    for (const auto& entry : texts)
    {
        CWnd* pControl = GetDlgItem(entry.control);
        // A control that the dialog template does not contain is skipped.
        if (pControl != NULL) pControl->SetWindowText(PSPText(entry.key, entry.text));
    }
    m_radioLater.SetWindowText(PSPText(11009, _T("3.0 or later")));
    m_radioPre.SetWindowText(PSPText(11010, _T("Pre 3.0")));
}
