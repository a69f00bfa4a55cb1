/*
 * Reads the drive and the inserted disc, shows their details in a modal dialog and can erase the
 * disc. Opening the dialog posts a refresh message, and its handler makes the dialog the burner's
 * notify window, reads the data and fills the controls. An erase reads the disc again before
 * starting, then shows progress in the global progress window, which the burn progress handler
 * updates. A failed erase goes back through the same refresh message, while a successful one
 * changes the controls directly.
 */
#include "app/dialogs/DialogDVDInfo.h"
#include "app/dialogs/BurnDVDMovieDlg.h"
#include "app/dialogs/ProgressDlg.h"
#include "core/BurnProgressText.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "dvd/FoxBurner.h"

namespace
{

const LPCTSTR kSection = _T("DVD Driver Info");
const LPCTSTR kRefreshDiskText = _T("Refresh Disk info...");

// The order must match the supported array in ShowDiscInfo, because entry i here binds the
// checkbox that shows flag i there.
const int kSupportIds[CDialogDVDInfo::SUPPORT_KINDS] = {IDC_DVD_INFO_DVD_R,       IDC_DVD_INFO_DVD_RW,
                                                        IDC_DVD_INFO_DVD_R_DL,    IDC_DVD_INFO_DVD_PLUS_R,
                                                        IDC_DVD_INFO_DVD_PLUS_RW, IDC_DVD_INFO_DVD_PLUS_R_DL};
// ApplyLanguage sets these labels by index, so reordering the entries would put texts on the wrong
// controls: entry 0 gets the maximum write text and entry 4 the used size text.
const int kLabelIds[CDialogDVDInfo::LABELS] = {IDC_DVD_INFO_MAX_WRITE_LABEL, IDC_DVD_INFO_SUPPORT_LABEL,
                                               IDC_DVD_INFO_MEDIUM_LABEL, IDC_DVD_INFO_FREE_LABEL,
                                               IDC_DVD_INFO_USED_LABEL};

// A blank disc is refused even if it is rewritable, since there is nothing on it to erase.
BOOL CanErase(const struBurnerDiscInfo& info) { return info.m_bMediumPresent && info.m_bErasable && !info.m_bBlank; }

} // namespace

// The engine selection decides whether a read or an erase can run, as only 0 is accepted. The
// writer selection goes no further than the log line in GetDiscInfo.
CDialogDVDInfo::CDialogDVDInfo(int nEngineSelection, int nWriterSelection, CWnd* pParent)
    : CDialog(IDD, pParent), m_nEngineSelection(nEngineSelection), m_nWriterSelection(nWriterSelection)
{
}

CDialogDVDInfo::~CDialogDVDInfo() {}

BEGIN_MESSAGE_MAP(CDialogDVDInfo, CDialog)
    ON_BN_CLICKED(IDC_DVD_INFO_ERASE, &CDialogDVDInfo::OnErase)
    ON_MESSAGE(WM_REFRESH_DISC_INFO, &CDialogDVDInfo::OnRefreshDiscInfo)
    ON_MESSAGE(WM_BURN_PROGRESS, &CDialogDVDInfo::OnBurnProgress)
END_MESSAGE_MAP()

void CDialogDVDInfo::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DVD_INFO_DEVICE, m_deviceText);
    DDX_Control(pDX, IDC_DVD_INFO_MAX_READ, m_maxReadText);
    DDX_Control(pDX, IDC_DVD_INFO_MAX_WRITE, m_maxWriteText);
    for (int i = 0; i < SUPPORT_KINDS; ++i) DDX_Control(pDX, kSupportIds[i], m_supportChecks[i]);
    DDX_Control(pDX, IDC_DVD_INFO_MEDIUM, m_mediumText);
    DDX_Control(pDX, IDC_DVD_INFO_FREE, m_freeText);
    DDX_Control(pDX, IDC_DVD_INFO_USED, m_usedText);
    for (int i = 0; i < LABELS; ++i) DDX_Control(pDX, kLabelIds[i], m_labels[i]);
    DDX_Control(pDX, IDC_DVD_INFO_ERASE, m_btnErase);
}

BOOL CDialogDVDInfo::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members. They have no window
    // before it, so it must stay ahead of the calls below.
    CDialog::OnInitDialog();
    for (CButton& check : m_supportChecks) check.EnableWindow(FALSE);
    m_btnErase.EnableWindow(FALSE);
    ApplyLanguage();
    CenterWindow();
    // Posted rather than sent, so that OnInitDialog returns before the disc is read. Until a read
    // finds an erasable disc, the Erase button stays disabled.
    PostMessage(WM_REFRESH_DISC_INFO, 0, 0);
    return TRUE;
}

void CDialogDVDInfo::ApplyLanguage()
{
    SetWindowText(GetLangKeyString(kSection, _T("Caption"), _T("DVD Driver Info")));
    SetDlgItemText(IDOK, GetLangString(4000, _T("OK")));
    m_btnErase.SetWindowText(GetLangSectionString(kSection, 9008, _T("Erase Disc")));
    SetDlgItemText(IDC_DVD_INFO_DEVICE_GROUP, GetLangSectionString(kSection, 9000, _T("Device Info")));
    SetDlgItemText(IDC_DVD_INFO_DISC_GROUP, GetLangSectionString(kSection, 9005, _T("Disc Info")));
    SetDlgItemText(IDC_DVD_INFO_DEVICE_LABEL, GetLangSectionString(kSection, 9001, _T("Type")));
    SetDlgItemText(IDC_DVD_INFO_MAX_READ_LABEL, GetLangSectionString(kSection, 9002, _T("MaxRead")));
    m_labels[0].SetWindowText(GetLangSectionString(kSection, 9003, _T("MaxWrite")));
    m_labels[1].SetWindowText(GetLangSectionString(kSection, 9004, _T("Support Disk Type:")));
    m_labels[2].SetWindowText(GetLangSectionString(kSection, 9001, _T("Type")));
    m_labels[3].SetWindowText(GetLangSectionString(kSection, 9006, _T("Aviable Size(MB)")));
    m_labels[4].SetWindowText(GetLangSectionString(kSection, 9007, _T("Used Size(MB)")));
}

void CDialogDVDInfo::ShowInformation(const CString& strText)
{
    SkinlessAfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
}

// Returns TRUE only when engine 0 is selected and the read succeeds; callers must not use pInfo
// after FALSE. The busy window is a local object, so it lasts until any of the returns.
BOOL CDialogDVDInfo::GetDiscInfo(struBurnerDiscInfo* pInfo)
{
    // 1.
    CBurnBusyWindow busy(this, kRefreshDiskText);
    // 2.
    LogPrintf(LOG_LEVEL_INFO, _T("DVD Device Info Dialog Begin to Get Device info burn core:%d, writer:%d\n"),
              m_nEngineSelection, m_nWriterSelection);
    // 3.
    if (m_nEngineSelection != 0)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("DVD Device Info Dialog Get Device info failed\n"));
        return FALSE;
    }
    // 4. The writer is the one the service has selected.
    if (!ReadWriterAndDisc(pInfo))
    {
        LogPrintf(LOG_LEVEL_INFO, _T("DVD Device Info Dialog Get Device info failed\n"));
        return FALSE;
    }
    LogBurnerDiscInfo(_T("DVD Device Info Dialog Get Device info Successful"), *pInfo);
    return TRUE;
}

LRESULT CDialogDVDInfo::OnRefreshDiscInfo(WPARAM, LPARAM)
{
    // Set before the first read, and so before any erase: the Erase button is enabled only by
    // ShowDiscInfo, which this handler calls.
    theBurner.SetNotifyWindow(this);
    struBurnerDiscInfo info;
    if (!GetDiscInfo(&info))
        ShowInformation(GetLangString(4013, _T("No DVD Writer detected! Cannot burn DVD Disk!")));
    else
        ShowDiscInfo(info);
    return 0;
}

void CDialogDVDInfo::ShowDiscInfo(const struBurnerDiscInfo& info)
{
    // 1.
    m_deviceText.SetWindowText(info.m_strDevice);
    m_maxReadText.SetWindowText(info.m_strMaxReadSpeed);
    // GetHead needs a non-empty list, hence the test first. Only the first speed in the list is
    // shown.
    m_maxWriteText.SetWindowText(info.m_writeSpeeds.IsEmpty() ? CString(_T("N/A")) : info.m_writeSpeeds.GetHead());
    // 2.
    const BOOL supported[SUPPORT_KINDS] = {info.m_bDvdR,     info.m_bDvdRW,     info.m_bDvdRDL,
                                           info.m_bDvdPlusR, info.m_bDvdPlusRW, info.m_bDvdPlusRDL};
    for (int i = 0; i < SUPPORT_KINDS; ++i) m_supportChecks[i].SetCheck(supported[i] ? BST_CHECKED : BST_UNCHECKED);
    // 3.
    m_mediumText.SetWindowText(info.m_strMedium);
    m_freeText.SetWindowText(info.m_strFreeSize);
    m_usedText.SetWindowText(info.m_strUsedSize);
    // 4. Only an erase disables the button again.
    if (CanErase(info)) m_btnErase.EnableWindow(TRUE);
}

void CDialogDVDInfo::OnErase()
{
    // 1.
    ResetProgressShowState();
    // 2.
    struBurnerDiscInfo info;
    // The disc may have been changed since the button was enabled, so it is read again here. This
    // test also requires a writable disc, which enabling the button does not. A failed read ends
    // in the same message.
    if (!GetDiscInfo(&info) || !info.m_bWritable || !CanErase(info))
    {
        ShowInformation(GetLangString(4022, _T("The inserted disk cannot be erased!")));
        return;
    }
    // 3.
    CMainWindowStateKeeper keeper(this);
    // Deleting a null pointer does nothing, so this also works when no progress window is left
    // over.
    delete g_pProgressWnd;
    g_pProgressWnd = new CProgressDlg(NULL);
    g_pProgressWnd->Start(GetLangString(4060, _T("Erase Disc...")), PROGRESS_MODE_ERASING, this);
    // 4. The service dispatches messages while it waits, so its progress reaches the window.
    const BOOL erased = m_nEngineSelection == 0 && theBurner.EraseDisc() != 0;
    // 5. The progress window shows the erase's last report before it goes.
    if (::IsWindow(g_pProgressWnd->GetSafeHwnd())) g_pProgressWnd->Finish();
    // The pointer is cleared straight after the delete because OnBurnProgress tests it; a progress
    // message arriving later is then ignored instead of reaching a destroyed window.
    delete g_pProgressWnd;
    g_pProgressWnd = NULL;
    keeper.Restore();
    // 6. A failed erase leaves the disc as it was: it is read again rather than shown as empty.
    if (!erased)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("DVD Device Info Dialog Erase disc failed\n"));
        ShowInformation(GetLangString(4086, _T("Erase failed!")));
        // Sent rather than posted, so the disc is read again before this handler returns.
        SendMessage(WM_REFRESH_DISC_INFO, 0, 0);
        return;
    }
    ShowInformation(GetLangString(4032, _T("Erase accomplished!")));
    m_usedText.SetWindowText(_T("0"));
    // An erased disc no longer passes CanErase, so the button stays disabled until a refresh finds
    // an erasable disc.
    m_btnErase.EnableWindow(FALSE);
}

LRESULT CDialogDVDInfo::OnBurnProgress(WPARAM wParam, LPARAM lParam)
{
    // Taken before the window test, so the text is collected even when there is no progress window
    // to show it.
    const CString text = TakeBurnProgressText(wParam);
    if (g_pProgressWnd != NULL && ::IsWindow(g_pProgressWnd->GetSafeHwnd()))
        g_pProgressWnd->SetProgress(static_cast<int>(lParam), text);
    return 0;
}

INT_PTR ShowDriveInfoDialog(int nEngineSelection, int nWriterSelection, CWnd* pParent)
{
    CDialogDVDInfo dialog(nEngineSelection, nWriterSelection, pParent);
    return dialog.DoModal();
}
