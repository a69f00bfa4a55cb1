/*
 * Drives a modal dialog that writes a chosen hard-disk folder to a DVD through the shared
 * theBurner object. RefreshWriters starts a device search whose answer comes back as a posted
 * message to OnDeviceList, which fills the writer combo and enables or disables Burn; ShowDiscInfo
 * shows a disc that was read and fits the speed row to it. BurnFolder checks a copy of the folder
 * Browse stored, has CheckWriterAndDisc read the disc anew, then burns. Meanwhile OnBurnProgress
 * feeds the window behind the global g_pProgressWnd, and OnBurnUserStop sets the flag that decides
 * the closing message. A CMainWindowStateKeeper has to be made before the small window opens.
 */
#include "app/dialogs/BurnDVDMovieDlg.h"
#include <afxwindowholds.h>
#include "app/dialogs/DialogDVDInfo.h"
#include "app/dialogs/LoadingDlg.h"
#include "app/dialogs/MainWindowDialogs.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/job/OutputSizeEstimate.h"
#include "core/AppSetting.h"
#include "core/BurnProgressText.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"
#include "dvd/FoxBurner.h"
#include "resources/resource.h"

#include <memory>
#include <vector>
#include <shlobj.h>

namespace
{

const LPCTSTR kSection = _T("Burn DVD Disc");
const LPCTSTR kRefreshDriverText = _T("Refresh DVD Driver info...");
const LPCTSTR kRefreshDiskText = _T("Refresh Disk info...");
const LPCTSTR kHintText =
    _T("Attention:\n    After insert new disk, please click 'refresh' button \n    to check disk info, before start ")
    _T("burning.");
const LPCTSTR kHelpTopic = _T("help.chm::overview.htm");

// The help tip's look: border, how long it stays, and its shade from top to bottom and text colour.
const COLORREF kHelpTipBorder = 0x6B6969;
// In milliseconds, so the tip stays for one minute.
const UINT kHelpTipShowMs = 60000;
const COLORREF kHelpTipColours[4] = {0xFFFFFF, 0xFBF6F2, 0xEFDACA, 0x4C4C4C};
const int kHelpTipWidth = 212;
// What the folder field's tip posts with its key: a fixed number, not the field's id.
const UINT kFolderTipKeyParam = 12345;

// Folder sizes in MB: below the smallest a folder holds no movie; above the single-layer limit it
// needs a dual-layer disc; above the dual-layer limit no disc takes it.
const double kSmallestFolderMB = 1.0;
// A folder of exactly this size still counts as single-layer, because BurnFolder compares with
// "greater than"; the same holds for the limit below.
const double kSingleLayerMB = 4250.0;
const double kDualLayerMB = 8100.0;

// The folder browser's flags: BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS.
const UINT kBrowseFlags = 9;
// Equal to MAX_PATH, the room SHBrowseForFolder requires behind pszDisplayName.
const int kFolderChars = 260;

LPCTSTR YesNo(BOOL value) { return value ? _T("yes") : _T("no"); }

// A new progress window, the previous one deleted first.
void StartProgressWindow(CWnd* pOwner, const CString& strCaption, int nMode)
{
    // Deleting NULL does nothing, so the first burn needs no test here. The window is created
    // without a parent and learns its owner in Start.
    delete g_pProgressWnd;
    g_pProgressWnd = new CProgressDlg(NULL);
    g_pProgressWnd->Start(strCaption, nMode, pOwner);
}

void EndProgressWindow()
{
    // Calling this without a progress window is harmless. Finish is called just while the window
    // still exists, but the object is deleted either way.
    if (g_pProgressWnd == NULL) return;
    if (::IsWindow(g_pProgressWnd->GetSafeHwnd())) g_pProgressWnd->Finish();
    delete g_pProgressWnd;
    // OnBurnProgress tests this pointer before it touches the window, and StartProgressWindow
    // deletes whatever it still holds, so it must not keep the old address.
    g_pProgressWnd = NULL;
}

// The visible windows from the dialog through its owners up to (not with) the main window, the
// dialog first.
std::vector<HWND> ShownOwnerChain(CWnd* pDialog, HWND hMainWnd)
{
    // Walks the GW_OWNER links. A visible dialog D opened from a visible dialog P that the main
    // window owns gives {D, P}. A hidden window is left out, but the walk goes on to its owner.
    // With a NULL hMainWnd the walk ends only at a window that has no owner.
    std::vector<HWND> shown;
    if (pDialog == NULL) return shown;
    for (HWND window = pDialog->m_hWnd; window != NULL && window != hMainWnd && ::IsWindow(window);
         window = ::GetWindow(window, GW_OWNER))
        if (::IsWindowVisible(window)) shown.push_back(window);
    return shown;
}

} // namespace

// ---- helpers both burn dialogs use ----

CMainWindowStateKeeper::CMainWindowStateKeeper(CWnd* pDialog)
    : m_pDialog(pDialog), m_hMainWnd(NULL), m_bMainWasEnabled(TRUE), m_bRestored(FALSE)
{
    // With no main window, or when the dialog is itself the main window, m_hMainWnd stays NULL and
    // Restore has nothing to do.
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != NULL && pMainWnd != pDialog && ::IsWindow(pMainWnd->m_hWnd))
    {
        m_hMainWnd = pMainWnd->m_hWnd;
        // A disabled main window is taken as the sign that a modal dialog holds it; that is the
        // one case in which Restore acts.
        m_bMainWasEnabled = ::IsWindowEnabled(m_hMainWnd);
    }
}

CMainWindowStateKeeper::~CMainWindowStateKeeper() { Restore(); }

void CMainWindowStateKeeper::Restore()
{
    if (m_bRestored) return;
    // Set before the work, so the destructor's call after an explicit Restore does nothing, and
    // neither does a call that comes in while the window functions below send their messages.
    m_bRestored = TRUE;
    if (m_hMainWnd == NULL || !::IsWindow(m_hMainWnd) || m_bMainWasEnabled) return;
    // The small window may have gone while the main window was enabled and been followed by it:
    // the windows between the main window and the dialog (a dialog opened from another one, the
    // dialog itself once shown) go back above it, the farthest owner first, and the nearest of them
    // on screen is activated.
    const std::vector<HWND> shown = ShownOwnerChain(m_pDialog, m_hMainWnd);
    // Each window is put on top of the one before it, so the list is walked backwards: for {D, P}
    // first P is raised, then D, and D ends up in front. SWP_NOACTIVATE leaves the activation to
    // the single call after the loop.
    for (auto window = shown.rbegin(); window != shown.rend(); ++window)
        ::SetWindowPos(*window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The front entry is the nearest visible window, which is the dialog itself once it has been
    // shown.
    if (!shown.empty()) ::SetActiveWindow(shown.front());
}

CBurnBusyWindow::CBurnBusyWindow(CWnd* pDialog, LPCTSTR lpszText)
    : m_keeper(pDialog), m_pDialog(pDialog), m_pBusy(new CLoadingDlg(NULL))
{
    // Shown in the body, after the initializers: m_keeper is the first member declared, so it has
    // noted the main window's state before the busy window appears.
    m_pBusy->ShowLoading(lpszText);
}

CBurnBusyWindow::~CBurnBusyWindow() { Close(); }

void CBurnBusyWindow::Close()
{
    // NULL marks the window as closed, so a caller may Close early, before a message box, and the
    // destructor's later call returns here.
    if (m_pBusy == NULL) return;
    // The busy window is the main window's: were it active when it goes, the system would activate
    // the main window, enabled again by then, above the dialogs it owns. The nearest dialog on
    // screen takes the activation first (the dialog itself before its first show is not).
    CWnd* pMainWnd = AfxGetMainWnd();
    const std::vector<HWND> shown = ShownOwnerChain(m_pDialog, pMainWnd != NULL ? pMainWnd->m_hWnd : NULL);
    if (!shown.empty()) ::SetActiveWindow(shown.front());
    // The order matters: the activation has already moved to a dialog, then the busy window closes
    // and is deleted, and last the keeper repairs the window order, which the closing may have
    // changed.
    m_pBusy->CloseLoading();
    delete m_pBusy;
    m_pBusy = NULL;
    m_keeper.Restore();
}

BOOL ReadWriterAndDisc(struBurnerDiscInfo* pInfo)
{
    // A FALSE from the service ends the read at once; the device count and name are looked at only
    // after a call that succeeded.
    if (!theBurner.GetDeviceDiscInfo(pInfo)) return FALSE;
    return theBurner.GetDeviceCount() > 0 && pInfo->m_strDevice != _T("No Info");
}

void LogBurnerDiscInfo(LPCTSTR lpszPrefix, const struBurnerDiscInfo& info)
{
    // The arguments must follow the format's order exactly, since nothing checks them. Strings are
    // cast to LPCTSTR because they pass through variable arguments, and the count is cast to int
    // because GetCount returns a pointer-sized number that %d does not match in a 64-bit build.
    // The six support digits stand for R, RW, RDL, PlusR, PlusRW and PlusRDL, so 110110 means all
    // but the two RDL kinds.
    LogPrintf(LOG_LEVEL_INFO,
              _T("%s \n        DeviceInfo: typename: %s, ReadSpeed:%s, WriteSpeed number:%d, \n        ")
              _T("support:%d%d%d%d%d%d\n        DiscInfo: type:%s, totleSpace:%s, m_bD9:%d, \n        ")
              _T("DiscIsInserted:%d, CanSupport:%d, CanErase:%d, isEmpty:%d\n"),
              lpszPrefix, (LPCTSTR)info.m_strDevice, (LPCTSTR)info.m_strMaxReadSpeed,
              static_cast<int>(info.m_writeSpeeds.GetCount()), info.m_bDvdR, info.m_bDvdRW, info.m_bDvdRDL,
              info.m_bDvdPlusR, info.m_bDvdPlusRW, info.m_bDvdPlusRDL, (LPCTSTR)info.m_strMedium,
              (LPCTSTR)info.m_strFreeSize, info.m_bDualLayerMedium, info.m_bMediumPresent, info.m_bWritable,
              info.m_bErasable, info.m_bBlank);
}

// ---- the dialog ----

CBurnDVDMovieDlg::CBurnDVDMovieDlg(int nEngineRow, int nWriterRow, CWnd* pParent)
    : CDialog(IDD, pParent), m_strDiscLabel(g_appSetting.m_szBurnLabel), m_nBurnEngineRow(nEngineRow),
      m_nWriterRow(nWriterRow), m_nSpeedRow(-1), m_bSpeedListValid(FALSE), m_bUserStop(FALSE), m_bPaintedOnce(FALSE)
{
}

CBurnDVDMovieDlg::~CBurnDVDMovieDlg() {}

// IDCANCEL has no entry here, so CDialog's own handler closes the dialog.
BEGIN_MESSAGE_MAP(CBurnDVDMovieDlg, CDialog)
    ON_BN_CLICKED(IDC_BURN_DVD_BROWSE, &CBurnDVDMovieDlg::OnBrowse)
    ON_BN_CLICKED(IDC_BURN_DVD_BURN, &CBurnDVDMovieDlg::OnBurn)
    ON_BN_CLICKED(IDC_BURN_DVD_DRIVE_INFO, &CBurnDVDMovieDlg::OnDriveInfo)
    ON_BN_CLICKED(IDC_BURN_DVD_REFRESH, &CBurnDVDMovieDlg::OnRefresh)
    ON_CBN_SELCHANGE(IDC_BURN_DVD_ENGINE, &CBurnDVDMovieDlg::OnEngineChanged)
    ON_CBN_SELCHANGE(IDC_BURN_DVD_WRITER, &CBurnDVDMovieDlg::OnWriterChanged)
    ON_CBN_SELCHANGE(IDC_BURN_DVD_SPEED, &CBurnDVDMovieDlg::OnSpeedChanged)
    ON_WM_PAINT()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_BURN_DEVICE_LIST, &CBurnDVDMovieDlg::OnDeviceList)
    ON_MESSAGE(WM_BURN_PROGRESS, &CBurnDVDMovieDlg::OnBurnProgress)
    ON_MESSAGE(WM_BURN_USER_STOP, &CBurnDVDMovieDlg::OnBurnUserStop)
    ON_MESSAGE(WM_HELP_LINK_CLICKED, &CBurnDVDMovieDlg::OnHelpLinkClicked)
    ON_MESSAGE(WM_REFRESH_WRITER_LIST, &CBurnDVDMovieDlg::OnRefreshWriterList)
    ON_MESSAGE(WM_REFRESH_DISC_INFO, &CBurnDVDMovieDlg::OnRefreshDiscInfo)
    ON_MESSAGE(WM_DEVICECHANGE, &CBurnDVDMovieDlg::OnDeviceChange)
END_MESSAGE_MAP()

void CBurnDVDMovieDlg::DoDataExchange(CDataExchange* pDX)
{
    // The controls are attached when CDialog::OnInitDialog first runs this; before that the
    // control members have no window. No text is exchanged: OnInitDialog writes the label itself
    // and BurnFolder reads it straight from its field.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BURN_DVD_ENGINE, m_burnEngineCombo);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_BURN_DVD_BURN, m_btnBurn);
    DDX_Control(pDX, IDC_BURN_DVD_DISC_LABEL, m_discLabelEdit);
    DDX_Control(pDX, IDC_BURN_DVD_BROWSE, m_btnBrowse);
    DDX_Control(pDX, IDC_BURN_DVD_WRITER, m_writerCombo);
    DDX_Control(pDX, IDC_BURN_DVD_FOLDER, m_sourceFolderEdit);
    DDX_Control(pDX, IDC_BURN_DVD_DRIVE_INFO, m_btnDriveInfo);
    DDX_Control(pDX, IDC_BURN_DVD_REFRESH, m_btnRefresh);
    DDX_Control(pDX, IDC_BURN_DVD_SPEED_CAPTION, m_speedLabel);
    DDX_Control(pDX, IDC_BURN_DVD_SPEED, m_speedCombo);
    DDX_Control(pDX, IDC_BURN_DVD_DISC_INFO_CAPTION, m_discInfoLabel);
    DDX_Control(pDX, IDC_BURN_DVD_DISC_INFO, m_discInfoText);
    DDX_Control(pDX, IDC_BURN_DVD_HINT, m_hintText);
}

// The base call has to come first, since it attaches the controls that the later steps fill. The
// writer list is not there yet when this returns: RefreshWriters only starts the search, and
// OnDeviceList fills the combo when the posted answer is handled.
BOOL CBurnDVDMovieDlg::OnInitDialog()
{
    // 1.
    CDialog::OnInitDialog();
    // 2.
    RefreshWriters();
    // 3.
    m_discLabelEdit.SetWindowText(m_strDiscLabel);
    // 4.
    SetButtonLooks();
    // 5.
    m_bSpeedListValid = FALSE;
    // 6.
    const CString refreshHint = GetLangString(4071, _T("Please press 'refresh' button after insert dvd disk."));
    // Writer, speed and Burn share this hint because inserting a disc updates nothing by itself:
    // OnDeviceChange ignores the system's message.
    m_writerCombo.SetTooltipText(refreshHint);
    m_speedCombo.SetTooltipText(refreshHint);
    m_btnBurn.SetTooltipText(refreshHint);
    m_btnRefresh.SetTooltipText(GetLangString(4069, _T("Refresh DVD Writer Device")));
    // 7.
    CreateHelpTip();
    // 8.
    ApplyLanguage();
    // 9. The writer list is asked for once more when the dialog shows.
    CenterWindow();
    // Posted rather than sent, so it is handled from the message loop after this method has
    // returned.
    PostMessage(WM_REFRESH_WRITER_LIST, 0, 0);
    // TRUE lets Windows give the focus to the first control that can take it.
    return TRUE;
}

void CBurnDVDMovieDlg::CreateHelpTip()
{
    // Without the tip the dialog still works: PreTranslateMessage tests for its window before
    // using it.
    if (!m_helpTip.Create(this, TRUE)) return;
    m_helpTip.RemoveAllTools();
    m_helpTip.SetDefaultSizes(TRUE);
    // Halves the margin that SetDefaultSizes has just set, so it has to come after that call.
    m_helpTip.SetSize(CPPToolTip::kSizeMarginY, m_helpTip.GetSize(CPPToolTip::kSizeMarginY) / 2);
    m_helpTip.SetBorder(kHelpTipBorder, 1, 1);
    m_helpTip.SetShadow(6, 5, 50, TRUE, 7, 7);
    m_helpTip.SetNotify(TRUE);
    m_helpTip.SetDelayTime(CPPToolTip::kDelayAutoPop, kHelpTipShowMs);
    m_helpTip.SetSize(CPPToolTip::kSizeAnchorWidth, 20);
    m_helpTip.SetSize(CPPToolTip::kSizeAnchorHeight, 20);
    m_helpTip.SetBackColor(::GetSysColor(COLOR_INFOBK));
    // A click on the link in the Browse tip comes back to this dialog as WM_HELP_LINK_CLICKED and
    // ends in OnHelpLinkClicked.
    m_helpTip.SetLinkCallback(this, WM_HELP_LINK_CLICKED, 0);
    m_helpTip.SetUpdateRedraw(TRUE);

    const CString header = GetLangSectionString(kSection, 9509, _T("How to select valid DVD Folder"));
    const CString body = GetLangSectionString(
        kSection, 95010,
        _T("DVD Folder must contain two folders, one is 'VIDEO_TS', another is 'AUDIO_TS'. Please select the folder ")
        _T("'VIDEO_TS'"));
    // Fills in what both tips have in common; the caller adds the extras. It captures the local
    // texts by reference, so it must not outlive this method.
    auto describe = [&](CWnd* pTool, UINT nToolId, UINT nKeyParam)
    {
        struSuperTipInfo info;
        info.pWnd = pTool;
        info.nToolId = nToolId;
        info.nWidth = kHelpTipWidth;
        info.sHeader = header;
        info.sBody = body;
        // A rule under the header; the body starts at the left margin.
        info.bHeaderRule = TRUE;
        info.nVirtualKeyCode = VK_F1;
        info.nVirtualKeyParam = nKeyParam;
        info.rgbBegin = kHelpTipColours[0];
        info.rgbMid = kHelpTipColours[1];
        info.rgbEnd = kHelpTipColours[2];
        info.rgbText = kHelpTipColours[3];
        return info;
    };
    // Browse: with the link to the help file below a separator line, after the help image.
    struSuperTipInfo browse = describe(&m_btnBrowse, IDC_BURN_DVD_BROWSE, IDC_BURN_DVD_BROWSE);
    // Only the Browse tip gets a footer; the folder field's tip below uses the common description
    // unchanged.
    browse.bFooterRule = TRUE;
    browse.nFooterImage = IDB_BURN_DVD_HELP;
    browse.sFooter.Format(_T("<a msg='F1'>%s</a>"),
                          (LPCTSTR)GetLangSectionString(kSection, 95013, _T("Click here to get more help")));
    m_helpTip.BuildHtml(browse);
    struSuperTipInfo folder = describe(&m_sourceFolderEdit, IDC_BURN_DVD_FOLDER, kFolderTipKeyParam);
    m_helpTip.BuildHtml(folder);
}

BOOL CBurnDVDMovieDlg::PreTranslateMessage(MSG* pMsg)
{
    // The window test covers messages that arrive before CreateHelpTip has run, and a tip whose
    // creation failed.
    if (::IsWindow(m_helpTip.GetSafeHwnd()) && m_helpTip.RelayEvent(pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CBurnDVDMovieDlg::SetButtonLooks()
{
    struct Look
    {
        CButtonST* button;
        UINT icon;
    };
    // The same five buttons are listed in RefreshButtonBackgrounds; a new icon button has to be
    // added in both places to look the same.
    const Look looks[] = {{&m_btnBrowse, IDI_BURN_DVD_BROWSE},
                          {&m_btnCancel, IDI_BURN_DVD_CANCEL},
                          {&m_btnBurn, IDI_BURN_DVD_BURN},
                          {&m_btnDriveInfo, IDI_BURN_DVD_DRIVE_INFO},
                          {&m_btnRefresh, IDI_BURN_DVD_REFRESH}};
    for (const Look& look : looks)
    {
        look.button->SetIcon(look.icon, 0);
        // Transparency is off at first. RefreshButtonBackgrounds turns it on with the first paint
        // or activation.
        look.button->SetTransparent(FALSE);
        look.button->SetBtnCursor(IDR_HAND_CURSOR, TRUE);
    }
}

void CBurnDVDMovieDlg::RefreshButtonBackgrounds()
{
    // A button that has no window, for instance one DoDataExchange has not attached yet, is passed
    // over.
    CButtonST* buttons[] = {&m_btnBrowse, &m_btnCancel, &m_btnBurn, &m_btnDriveInfo, &m_btnRefresh};
    for (CButtonST* button : buttons)
        if (::IsWindow(button->GetSafeHwnd())) button->SetTransparent(TRUE);
}

void CBurnDVDMovieDlg::ApplyLanguage()
{
    // The caption is looked up by a key name, the other texts by number; the last argument is the
    // English text given along as the default.
    SetWindowText(GetLangKeyString(kSection, _T("Caption"), _T("Burn DVD Disc")));
    m_btnBurn.SetWindowText(GetLangSectionString(kSection, 9508, _T("Burn")));
    m_btnCancel.SetWindowText(GetLangString(4002, _T("Cancel")));
    SetDlgItemText(IDC_BURN_DVD_FOLDER_CAPTION,
                   GetLangSectionString(kSection, 9500, _T("Select source DVD Movie on hard disk")));
    m_btnBrowse.SetWindowText(GetLangSectionString(kSection, 9505, _T("Broswer")));
    SetDlgItemText(IDC_BURN_DVD_WRITER_CAPTION, GetLangSectionString(kSection, 9506, _T("DVD Writer:")));
    SetDlgItemText(IDC_BURN_DVD_LABEL_CAPTION, GetLangSectionString(kSection, 9507, _T("DVD Disc Label:")));
    SetDlgItemText(IDC_BURN_DVD_ENGINE_CAPTION, GetLangSectionString(kSection, 9501, _T("Burn Engine:")));
    m_speedLabel.SetWindowText(GetLangString(4072, _T("Speed:")));
    m_hintText.SetWindowText(kHintText);
}

void CBurnDVDMovieDlg::ShowInformation(const CString& strText)
{
    // The box is modal and runs its own message loop, so posted messages such as a writer list can
    // be handled while it is open.
    SkinlessAfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
}

void CBurnDVDMovieDlg::OnPaint()
{
    CDialog::OnPaint();
    // One pass after the first paint is enough here; later ones come from OnActivate. Without the
    // flag the buttons would be set again at each repaint.
    if (m_bPaintedOnce) return;
    m_bPaintedOnce = TRUE;
    RefreshButtonBackgrounds();
}

void CBurnDVDMovieDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // Repeated on each activation change, both when the dialog gains and when it loses the
    // activation.
    RefreshButtonBackgrounds();
}

// ---- writers and disc ----

void CBurnDVDMovieDlg::RefreshWriters()
{
    CBurnBusyWindow busy(this, kRefreshDriverText);
    // Emptying the combo also drops its selection, so callers that want the user's choice must
    // copy GetCurSel into m_nBurnEngineRow before they call this method.
    m_burnEngineCombo.ResetContent();
    m_burnEngineCombo.AddString(GetLangSectionString(kSection, 95012, _T("Build-in")));
    // The combo has a single row. A stored row of 1 therefore selects nothing, GetCurSel then
    // answers -1, and the search below is skipped until the user picks row 0.
    m_burnEngineCombo.SetCurSel(m_nBurnEngineRow);
    if (m_nBurnEngineRow != 0) return;
    // The writer list comes back as a posted WM_BURN_DEVICE_LIST.
    theBurner.SetNotifyWindow(this);
    // The notify window is set before the search, because that window is where the answer is
    // posted.
    theBurner.SearchDevice();
    TellMissingWriters();
}

// The service posts no list when its search fails, as it does on a machine without any writer:
// the Burn button would stay enabled for a burn that can never start. Such a search is taken as an
// empty list, which says so and disables Burn. Only while Burn is enabled and no list is on its
// way, so that the user hears it once and not again for every search that finds nothing (the
// dialog searches twice as it opens).
void CBurnDVDMovieDlg::TellMissingWriters()
{
    // A disabled Burn button means the user has already been told; OnDeviceList enables it again
    // as soon as a list with a writer arrives.
    if (theBurner.GetDeviceCount() > 0 || !m_btnBurn.IsWindowEnabled()) return;
    MSG queued;
    // PM_NOREMOVE only looks: a list already waiting stays in the queue for OnDeviceList, and no
    // empty one is added behind it.
    if (::PeekMessageW(&queued, m_hWnd, WM_BURN_DEVICE_LIST, WM_BURN_DEVICE_LIST, PM_NOREMOVE)) return;
    CStringList* pNoNames = new CStringList;
    // Once posted, the list belongs to OnDeviceList, which frees it. If the post fails nobody will
    // receive it, so it is freed here.
    if (!PostMessage(WM_BURN_DEVICE_LIST, reinterpret_cast<WPARAM>(pNoNames), 0)) delete pNoNames;
}

LRESULT CBurnDVDMovieDlg::OnDeviceList(WPARAM wParam, LPARAM)
{
    // The list is made for this message: the receiver frees it.
    std::unique_ptr<CStringList> names(reinterpret_cast<CStringList*>(wParam));
    // A message without a list changes nothing, unlike an empty list, which disables Burn.
    if (names == NULL) return 0;
    CBurnBusyWindow busy(this, kRefreshDriverText);
    m_writerCombo.ResetContent();
    CString joined;
    for (POSITION pos = names->GetHeadPosition(); pos != NULL;)
    {
        // GetNext returns the current name and moves pos on, to NULL after the last one, which
        // ends the loop.
        const CString name = names->GetNext(pos);
        m_writerCombo.AddString(name);
        // Collected for the log line only: writers A and B give "A; B; ".
        joined += name + _T("; ");
    }
    const int count = m_writerCombo.GetCount();
    if (count <= 0)
    {
        // Closed by hand because the message box would otherwise open while the busy window is
        // still up; the destructor runs only after the box.
        busy.Close();
        // This also keeps TellMissingWriters quiet on later searches that find nothing.
        m_btnBurn.EnableWindow(FALSE);
        ShowInformation(GetLangString(4013, _T("No DVD Writer detected! Cannot burn DVD Disk!")));
        LogPrintf(LOG_LEVEL_INFO, _T("Burn DVD Movie Dialog no Detected dvd writer!\n"));
        return 0;
    }
    // A remembered row may no longer exist. With two writers, rows 0 and 1 are kept, while 2 or -1
    // becomes 0.
    if (m_nWriterRow < 0 || m_nWriterRow >= count) m_nWriterRow = 0;
    m_writerCombo.SetCurSel(m_nWriterRow);
    m_btnBurn.EnableWindow(TRUE);
    LogPrintf(LOG_LEVEL_INFO, _T("Burn DVD Movie Dialog Detected dvd writer Number: %d! name is: %s\n"), count,
              (LPCTSTR)joined);
    // Selecting a row from code sends no CBN_SELCHANGE, so OnWriterChanged does not run and the
    // service has to be told here.
    if (m_burnEngineCombo.GetCurSel() == 0) theBurner.SetCurrentDevice(m_nWriterRow);
    names->RemoveAll();
    return 0;
}

void CBurnDVDMovieDlg::RefreshDiscInfo()
{
    CBurnBusyWindow busy(this, kRefreshDiskText);
    LogPrintf(LOG_LEVEL_INFO, _T("DVD Device Info Dialog Begin to Get Device info burn core:%d, writer:%d\n"),
              m_nBurnEngineRow, m_nWriterRow);
    if (m_nBurnEngineRow != 0)
    {
        // As in OnDeviceList, the busy window goes before the box comes up.
        busy.Close();
        ShowInformation(GetLangString(4013, _T("No DVD Writer detected! Cannot burn DVD Disk!")));
        LogPrintf(LOG_LEVEL_INFO, _T("DVD Device Info Dialog Get Device info failed\n"));
        return;
    }
    // The service reads whichever device is current, so the chosen writer is set before the read.
    theBurner.SetCurrentDevice(m_nWriterRow);
    struBurnerDiscInfo info;
    if (!ReadWriterAndDisc(&info))
    {
        // A failed read is only logged: the speed list and the disc text keep what they showed
        // before.
        LogPrintf(LOG_LEVEL_INFO, _T("DVD Device Info Dialog Get Device info failed\n"));
        return;
    }
    LogBurnerDiscInfo(_T("DVD Device Info Dialog Get Device info Successful"), info);
    ShowDiscInfo(info);
}

void CBurnDVDMovieDlg::ShowDiscInfo(const struBurnerDiscInfo& info)
{
    // 1.
    int row = m_bSpeedListValid ? m_nSpeedRow : -1;
    // The old row was fetched first, and only if the list held real speeds; after an "N/A" list it
    // is -1, so the next real list starts at its first row.
    m_speedCombo.ResetContent();
    // 2. - 3.
    if (!info.m_writeSpeeds.IsEmpty() && info.m_bMediumPresent && info.m_bWritable)
    {
        for (POSITION pos = info.m_writeSpeeds.GetHeadPosition(); pos != NULL;)
            m_speedCombo.AddString(info.m_writeSpeeds.GetNext(pos));
        // Keeps the user's row if the new disc still has it. Row 3 survives in a list of five
        // speeds but falls back to 0 in a list of two.
        if (row < 0 || row >= m_speedCombo.GetCount()) row = 0;
        m_speedCombo.SetCurSel(row);
        // BurnFolder hands this row to the service, so it has to match what the combo now shows.
        m_nSpeedRow = row;
        m_bSpeedListValid = TRUE;
    }
    else
    {
        m_speedCombo.AddString(_T("N/A"));
        m_speedCombo.SetCurSel(0);
        // "N/A" is no speed: the cleared flag makes the next call disregard m_nSpeedRow, whatever
        // it holds by then.
        m_bSpeedListValid = FALSE;
    }
    // 4.
    CString text;
    if (info.m_bMediumPresent)
        text.Format(_T("Type: %s;  Size: %s;\nSupport: %s;\nIs Empty: %s;  Can Erase: %s"), (LPCTSTR)info.m_strMedium,
                    (LPCTSTR)info.m_strFreeSize, YesNo(info.m_bWritable), YesNo(info.m_bBlank),
                    YesNo(info.m_bErasable));
    else
        text = _T("No Disk Inserted");
    m_discInfoText.SetWindowText(text);
}

void CBurnDVDMovieDlg::OnRefresh()
{
    // Sent rather than posted, so the two steps run in this order before the handler returns. The
    // writer list itself is posted and may still be waiting when the disc is read; the read then
    // uses the m_nWriterRow known so far.
    SendMessage(WM_REFRESH_WRITER_LIST, 0, 0);
    SendMessage(WM_REFRESH_DISC_INFO, 0, 0);
}

LRESULT CBurnDVDMovieDlg::OnRefreshWriterList(WPARAM, LPARAM)
{
    // Read before RefreshWriters empties the combo and selects this row again.
    m_nBurnEngineRow = m_burnEngineCombo.GetCurSel();
    RefreshWriters();
    return 0;
}

LRESULT CBurnDVDMovieDlg::OnRefreshDiscInfo(WPARAM, LPARAM)
{
    RefreshDiscInfo();
    return 0;
}

// A new disc is seen only after Refresh.
LRESULT CBurnDVDMovieDlg::OnDeviceChange(WPARAM, LPARAM) { return TRUE; }

void CBurnDVDMovieDlg::OnEngineChanged()
{
    // A choice other than row 0 makes RefreshWriters stop before the search, so the writers listed
    // so far stay in their combo.
    m_nBurnEngineRow = m_burnEngineCombo.GetCurSel();
    RefreshWriters();
}

void CBurnDVDMovieDlg::OnWriterChanged()
{
    // Only the service's current device changes here. The speeds and the disc text still describe
    // the earlier writer until Refresh is pressed or a burn reads the disc.
    m_nWriterRow = m_writerCombo.GetCurSel();
    if (m_burnEngineCombo.GetCurSel() == 0) theBurner.SetCurrentDevice(m_nWriterRow);
}

void CBurnDVDMovieDlg::OnSpeedChanged() { m_nSpeedRow = m_speedCombo.GetCurSel(); }

void CBurnDVDMovieDlg::OnDriveInfo()
{
    // Gets the rows as they stand in the combos, which are -1 where nothing is selected.
    CDialogDVDInfo dialog(m_burnEngineCombo.GetCurSel(), m_writerCombo.GetCurSel(), this);
    dialog.DoModal();
    // The same message a click on Refresh sends, posted so that OnRefresh runs after this handler
    // has ended. Both the writers and the disc are read again once the info dialog has closed.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_BURN_DVD_REFRESH, BN_CLICKED), (LPARAM)m_btnRefresh.GetSafeHwnd());
}

// ---- the folder ----

void CBurnDVDMovieDlg::OnBrowse()
{
    // 1. The browser writes the chosen folder's name into this buffer.
    TCHAR buffer[kFolderChars + 1] = {};
    // The buffer is one character longer than the limit passed here, and the folder browser later
    // overwrites this text with its own.
    m_sourceFolderEdit.GetWindowText(buffer, kFolderChars);
    // 2.
    const CString title = GetLangSectionString(kSection, 95011, _T("Select Source DVD Movie Folder"));
    BROWSEINFO info = {};
    info.hwndOwner = m_hWnd;
    info.pidlRoot = NULL;
    info.pszDisplayName = buffer;
    info.lpszTitle = title;
    info.ulFlags = kBrowseFlags;
    // A box like the program's own: it holds the window it stands over.
    CWindowBoxHold hold(m_hWnd);
    LPITEMIDLIST pidl = ::SHBrowseForFolder(&info);
    // Released as soon as the browser has returned, ahead of the test for NULL, so it happens on
    // Cancel too.
    hold.Release();
    // Cancel leaves both the field and the stored folder as they were.
    if (pidl == NULL) return;
    // 3.
    TCHAR path[MAX_PATH + 1] = {};
    if (::SHGetPathFromIDList(pidl, path))
    {
        CString folder = path;
        // A drive root such as "D:\" already ends with a backslash; "D:\Movie" becomes
        // "D:\Movie\". CheckDVDFolder depends on this ending when it appends a subfolder name.
        if (folder.Right(1) != _T("\\")) folder += _T("\\");
        m_sourceFolderEdit.SetWindowText(folder);
        // BurnFolder works from this member and not from the field's text, so the two are set
        // together.
        m_strSourceFolder = folder;
    }
    IMalloc* pMalloc = NULL;
    // The caller owns the returned item list and must free it with the shell's allocator, whether
    // or not it could be turned into a path.
    if (SUCCEEDED(::SHGetMalloc(&pMalloc)) && pMalloc != NULL)
    {
        pMalloc->Free(pidl);
        pMalloc->Release();
    }
}

BOOL CBurnDVDMovieDlg::CheckDVDFolder(CString& strFolder)
{
    // 1.
    CString trimmed = strFolder;
    // For "D:\Movie\" the last part is "movie", so the folder becomes "D:\Movie\VIDEO_TS\" and the
    // answer depends on whether that exists. For "D:\Movie\Video_TS\" the lower-cased last part
    // matches, and the answer is TRUE at once with the folder unchanged and the disk not asked.
    if (trimmed.Right(1) == _T("\\")) trimmed = trimmed.Left(trimmed.GetLength() - 1);
    // Without a backslash ReverseFind gives -1, so Mid starts at 0 and takes the whole text.
    CString last = trimmed.Mid(trimmed.ReverseFind(_T('\\')) + 1);
    last.MakeLower();
    // 2.
    if (last == _T("video_ts")) return TRUE;
    // 3.
    strFolder += _T("VIDEO_TS\\");
    // The attributes are asked for without the closing backslash, while strFolder keeps it for the
    // caller.
    return ::GetFileAttributesW(strFolder.Left(strFolder.GetLength() - 1)) != INVALID_FILE_ATTRIBUTES;
}

// ---- the burn ----

void CBurnDVDMovieDlg::OnBurn() { BurnFolder(); }

void CBurnDVDMovieDlg::BurnFolder()
{
    // 1.
    ResetProgressShowState();
    // A flag left over from an earlier stopped burn would make OnBurnUserStop ignore a new stop
    // and have this burn reported as cancelled.
    m_bUserStop = FALSE;
    // A copy, because CheckDVDFolder appends to its argument even when it fails. Were the member
    // changed, a second press would find a path ending in VIDEO_TS and accept it without looking
    // at the disk.
    CString folder = m_strSourceFolder;
    CString label;
    m_discLabelEdit.GetWindowText(label);
    // 2.
    CBurnBusyWindow busy(this, kRefreshDriverText);
    // 3.
    if (folder.IsEmpty())
    {
        // Closing also puts the dialog back above the main window before the box opens; the other
        // refusals in this method do the same.
        busy.Close();
        ShowInformation(GetLangString(4027, _T("Folder is Empty! Please select valid Folder")));
        LogPrintf(LOG_LEVEL_INFO, _T("User select a empty folder\n"));
        return;
    }
    // 4. From here on the folder is the one the check names.
    if (!CheckDVDFolder(folder))
    {
        busy.Close();
        // The text shows the path with "VIDEO_TS\" appended, that is, the folder that was looked
        // for and not the one picked.
        ShowInformation(folder + _T(" ") + GetLangString(4028, _T("is Invalid! Please select valid Folder")));
        LogPrintf(LOG_LEVEL_INFO, _T("Burn DVD Movie Dialog no Check DVD Folder: '%s; invalid!\n"), (LPCTSTR)folder);
        return;
    }
    LogPrintf(LOG_LEVEL_INFO, _T("Burn DVD Movie Dialog no Check DVD Folder: '%s; valid!\n"), (LPCTSTR)folder);
    // 5.
    const double sizeMB = GetFolderSizeMB(folder);
    if (sizeMB < kSmallestFolderMB)
    {
        busy.Close();
        ShowInformation(
            GetLangString(4029, _T("Selected DVD File System is too small! Please check it and try again.")));
        LogPrintf(LOG_LEVEL_INFO, _T("Selected DVD File System is too small!\n"));
        return;
    }
    if (sizeMB > kDualLayerMB)
    {
        busy.Close();
        ShowInformation(GetLangString(4030, _T("Selected DVD File size is over DVD9_SIZE! It can not be burned.")));
        LogPrintf(LOG_LEVEL_INFO,
                  _T("Burn DVD Movie Dialog no Check DVD Folder Volume is %0.1f Mover DVD9_SIZE:%0.1f. Burn process ")
                  _T("return\n"),
                  sizeMB, kDualLayerMB);
        return;
    }
    // 4000 MB fits a single-layer disc, 5200 MB needs a dual-layer one, and anything above 8100 MB
    // has already been refused.
    const BOOL dualLayer = sizeMB > kSingleLayerMB;
    LogPrintf(LOG_LEVEL_INFO, _T("Burn DVD Movie Dialog Get DVD Folder Volume:%0.1f, dvd_type:%d\n"), sizeMB,
              dualLayer ? 1 : 0);
    // 6.
    if (!CheckWriterAndDisc(dualLayer, static_cast<int>(sizeMB))) return;
    // 7.
    LogPrintf(LOG_LEVEL_INFO,
              _T("Burn DVD Movie Dialog Start ProgressDialog burnCore:%d, \n        writer:%d, dvdPath:%s, ")
              _T("volume:%s\n"),
              m_burnEngineCombo.GetCurSel(), m_writerCombo.GetCurSel(), (LPCTSTR)folder, (LPCTSTR)label);
    // Closed before the keeper below is made and the progress window opens, so the two small
    // windows are never up together and each has its own keeper.
    busy.Close();
    // 8.
    CMainWindowStateKeeper keeper(this);
    StartProgressWindow(this, GetLangString(4073, _T("Burning Disc...")), PROGRESS_MODE_BURNING);
    // 9. The service's wait loop dispatches messages: progress and the user's stop arrive here.
    BOOL burned = FALSE;
    if (m_burnEngineCombo.GetCurSel() == 0)
    {
        theBurner.SetNotifyWindow(this);
        // The setting is in seconds and the service takes milliseconds: 120 becomes 120000. The
        // cast comes first, so the multiplication is done in DWORD.
        theBurner.SetWaitLimit(static_cast<DWORD>(g_appSetting.m_nBurnStallSeconds) * 1000);
        // If the folder cannot be added, Burn is not called and burned stays FALSE, which leads to
        // the failure message below.
        if (theBurner.AddFolder(folder))
        {
            theBurner.SetDiscFolder(_T("VIDEO_TS"));
            theBurner.SetVolumeLabel(label);
            // CheckWriterAndDisc has just called ShowDiscInfo, which fits this row to the disc's
            // list when the disc reports speeds.
            theBurner.SetCurSelWriteSpeed(m_nSpeedRow);
            burned = theBurner.Burn() != 0;
        }
    }
    // 10. The progress window shows the burn's last report before it goes.
    EndProgressWindow();
    // Called by hand because the result box opens before the keeper's destructor would run.
    keeper.Restore();
    // Written for every outcome, a stopped or failed burn included.
    LogPrintf(LOG_LEVEL_INFO, _T("Burn DVD Movie Dialog Burnning Complete!\n"));
    // 11. A stopped burn is reported as cancelled whatever the service answered.
    if (m_bUserStop)
        ShowInformation(GetLangString(4066, _T("Burn cancelled")));
    else if (burned)
        ShowInformation(GetLangString(4067, _T("Burn successful")));
    else
    {
        CString text = GetLangString(4068, _T("Burn failed"));
        const CString reason = theBurner.GetFailureReason();
        // A known reason is added after a colon; without one the plain failure text stands alone.
        if (!reason.IsEmpty()) text += _T(": ") + reason;
        ShowInformation(text);
    }
}

// Each test relies on the ones before it: the disc fields say something only after a successful
// read, and whether the disc is blank or large enough matters only for one that is present and
// writable. The first failing test tells the user and returns FALSE, so at most one refusal is
// shown.
BOOL CBurnDVDMovieDlg::CheckWriterAndDisc(BOOL bNeedDualLayer, int nFolderMB)
{
    const CString noWriter = GetLangString(4013, _T("No DVD Writer detected! Cannot burn DVD Disk!"));
    // 1.
    if (m_burnEngineCombo.GetCurSel() != 0)
    {
        ShowInformation(noWriter);
        return FALSE;
    }
    // 2.
    theBurner.SetNotifyWindow(this);
    theBurner.SetCurrentDevice(m_nWriterRow);
    struBurnerDiscInfo info;
    // Read anew on each burn, since the disc may have been changed since the last Refresh without
    // the dialog noticing.
    const BOOL read = ReadWriterAndDisc(&info);
    LogPrintf(LOG_LEVEL_INFO, _T("Burn DVD Movie Dialog Check Writer ready resault:%d\n"), read ? 1 : 0);
    if (!read)
    {
        ShowInformation(noWriter);
        return FALSE;
    }
    // 3.
    LogBurnerDiscInfo(_T("Burn DVD Movie Dialog Check Writer ready"), info);
    // Done before the tests, so the dialog already shows the disc a refusal speaks of, and the
    // speed row is fitted before the burn uses it.
    ShowDiscInfo(info);
    // 4.
    if (!info.m_bMediumPresent)
    {
        ShowInformation(GetLangString(4014, _T("No inserted disk! Please insert writable DVD!")));
        return FALSE;
    }
    // 5.
    if (!info.m_bWritable)
    {
        ShowInformation(GetLangString(4020, _T("The inserted disk is invalid! Please inserted writable DVD!")));
        return FALSE;
    }
    // 6. The burning service erases a rewritable disc before it writes.
    if (!info.m_bBlank)
    {
        // A blank disc skips this block. One with data on it is refused if it cannot be erased,
        // and otherwise needs the user's consent.
        if (!info.m_bErasable)
        {
            ShowInformation(GetLangString(
                4015, _T("The inserted media is writable disk, but it is not blank, and is not erasable!")));
            return FALSE;
        }
        // Anything but Yes ends the burn without a further message.
        if (SkinlessAfxMessageBox(GetLangString(4017, _T("The inserted media is rewritable disk, and is not blank!")),
                                  MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
    }
    // 7.
    if (bNeedDualLayer && !info.m_bDualLayerMedium)
    {
        // Only the need for two layers is tested: a small folder on a dual-layer disc passes.
        ShowInformation(
            GetLangString(4023, _T("Need a DVD9 type writable DVD Disk. The inserted disk is not DVD9 type!")));
        return FALSE;
    }
    // 8.
    if (nFolderMB > info.m_nFreeMB)
    {
        // Both numbers are whole MB: a folder of 4300 passes with 4300 free, while 4301 is refused
        // and both figures are shown.
        CString text;
        text.Format(_T("%s%dM %s%dM.\n%s"), (LPCTSTR)GetLangString(4024, _T("Inserted dvd disk volume:")),
                    info.m_nFreeMB, (LPCTSTR)GetLangString(4025, _T("is lower then video dvd file volume:")), nFolderMB,
                    (LPCTSTR)GetLangString(4026, _T("So cannot burn. Please remove some file in dvd.")));
        LogPrintf(LOG_LEVEL_INFO, _T("Inserted dvd disk volume:%dM is lower then video dvd file volume:%dM.\n"),
                  info.m_nFreeMB, nFolderMB);
        ShowInformation(text);
        return FALSE;
    }
    // 9.
    return TRUE;
}

// ---- messages ----

LRESULT CBurnDVDMovieDlg::OnBurnProgress(WPARAM wParam, LPARAM lParam)
{
    // Taken before the window test, so the text is fetched from the message even when no progress
    // window is left to show it.
    const CString text = TakeBurnProgressText(wParam);
    if (g_pProgressWnd != NULL && ::IsWindow(g_pProgressWnd->GetSafeHwnd()))
        g_pProgressWnd->SetProgress(static_cast<int>(lParam), text);
    return 0;
}

LRESULT CBurnDVDMovieDlg::OnBurnUserStop(WPARAM, LPARAM)
{
    // Further stop requests during the same burn are dropped, so Abort is called once at most;
    // BurnFolder clears the flag for the next burn.
    if (m_bUserStop) return 0;
    LogPrintf(LOG_LEVEL_INFO, _T("Burn DVD Movie Dialog User stop burn!\n"));
    // BurnFolder is still inside theBurner.Burn() while this runs. It reads the flag after that
    // call returns and then reports the burn as cancelled, even if the disc was finished in the
    // meantime.
    m_bUserStop = TRUE;
    if (m_burnEngineCombo.GetCurSel() == 0) theBurner.Abort();
    return 0;
}

LRESULT CBurnDVDMovieDlg::OnHelpLinkClicked(WPARAM wParam, LPARAM)
{
    if (wParam == 0) return 1;
    // No separator is added between the two parts, so the folder has to come with its closing
    // backslash.
    const CString topic = GetAppFolder() + kHelpTopic;
    // openHelp is an optional callback; if it is not set, the click does nothing. It takes the
    // topic as a multi-byte string, hence the conversion.
    if (GetMainWindowDialogs().openHelp) GetMainWindowDialogs().openHelp(VQWideCharToMultiByte(topic));
    return 1;
}

INT_PTR ShowBurnDvdFolderDialog(int nEngineRow, int nWriterRow, CWnd* pParent)
{
    CBurnDVDMovieDlg dialog(nEngineRow, nWriterRow, pParent);
    // The result tells only how the dialog was closed. BurnFolder never ends the dialog, so the
    // outcome of a burn cannot be read from it, and several burns can be made in one run.
    return dialog.DoModal();
}
