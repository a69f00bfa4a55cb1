// The main window's look and texts: button images and tooltips, pictures, the time edit, the
// language list and switch, the quick-quality list, enabling around a job, and the commands that
// open other windows.
#include "app/mainwindow/ReelmillDlg.h"
#include <shellapi.h>
#include "app/dialogs/MainWindowDialogs.h"
#include "app/dialogs/SourceFileDialog.h"
#include "app/services/StartupTrace.h"
#include "app/job/SourceInfo.h"
#include "app/job/SourceRules.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"
#include "profiles/ProfileManager.h"
#include "widgets/ownerdraw/CHyperLink.h"

namespace
{
const COLORREF kBlueKey = RGB(0, 0, 255);
const COLORREF kMagentaKey = RGB(255, 0, 255);
// Selecting the profile with this id opens the customise dialog at once, and filling its quick
// settings clears the split option.
const int kDvdProfileId = 10;

enum Look
{
    LOOK_ICON,
    LOOK_BITMAPS,
    LOOK_TEXT
};
// Bit flags, so a row can join them: transparent, flat and hand together are 1 + 2 + 4 = 7.
// SetupButtons tests each bit by itself.
enum Extras
{
    EXTRA_TRANSPARENT = 1,
    EXTRA_FLAT = 2,
    EXTRA_HAND = 4,
    EXTRA_NO_SKIN = 8,
};

// One button's pictures, tooltip and extras. SetupButtons reads the pictures and extras, while
// SetNextTooltip and ApplyLanguage read the texts. A NULL section means that the table gives the
// button no tooltip.
struct ButtonLook
{
    int id;
    Look look;
    UINT in, out, disabled; // icon: in only
    // One key colour serves all three bitmaps of a button; icon and text rows leave it 0 because
    // it is not read for them.
    COLORREF key;
    LPCTSTR section;
    int key1;
    LPCTSTR default1;
    int key2; // a second text joined below the first (0: none)
    LPCTSTR default2;
    int extras;
};

// The row order matters beyond looks: m_nTooltipsPending is an index into this table, and the rows
// before it already have their tooltips. A new row also needs a case in LookButton, or it is
// skipped without a message.
const ButtonLook kButtons[] = {
    {IDC_ADD_FILES, LOOK_ICON, IDI_ADD_FILES, 0, 0, 0, _T("MainDialog"), 7011, _T("Add Video File(s)"), 0, NULL,
     EXTRA_TRANSPARENT | EXTRA_NO_SKIN},
    {IDC_DELETE_FILE, LOOK_ICON, IDI_DELETE_FILE, 0, 0, 0, _T("MainDialog"), 7012, _T("Delete Video File"), 0, NULL,
     EXTRA_TRANSPARENT | EXTRA_NO_SKIN},
    {IDC_MOVE_UP, LOOK_ICON, IDI_MOVE_UP, 0, 0, 0, _T("MainDialog"), 7013, _T("Move up"), 0, NULL,
     EXTRA_TRANSPARENT | EXTRA_NO_SKIN},
    {IDC_MOVE_DOWN, LOOK_ICON, IDI_MOVE_DOWN, 0, 0, 0, _T("MainDialog"), 7014, _T("Move down"), 0, NULL,
     EXTRA_TRANSPARENT | EXTRA_NO_SKIN},
    {IDC_EDIT_MOVIE, LOOK_ICON, IDI_EDIT_MOVIE, 0, 0, 0, _T("MainDialog"), 7061, _T("Edit Movie"), 0, NULL,
     EXTRA_TRANSPARENT | EXTRA_NO_SKIN},
    {IDC_OPEN_OUTPUT_FOLDER, LOOK_ICON, IDI_OUTPUT_FOLDER, 0, 0, 0, _T("MainDialog"), 7016, _T("Select output folder"),
     0, NULL, EXTRA_TRANSPARENT | EXTRA_NO_SKIN},
    {IDC_ABOUT, LOOK_BITMAPS, IDB_ABOUT_IN, IDB_ABOUT_OUT, IDB_ABOUT_DISABLED, kBlueKey, _T("MainDialog"), 7000,
     _T("About"), 0, NULL, EXTRA_TRANSPARENT | EXTRA_FLAT | EXTRA_HAND},
    {IDC_HELP_BUTTON, LOOK_BITMAPS, IDB_HELP_IN, IDB_HELP_OUT, IDB_HELP_DISABLED, kBlueKey, _T("MainDialog"), 7001,
     _T("Help"), 0, NULL, EXTRA_TRANSPARENT | EXTRA_FLAT | EXTRA_HAND},
    {IDC_HOME_PAGE, LOOK_BITMAPS, IDB_HOME_IN, IDB_HOME_OUT, IDB_HOME_DISABLED, kBlueKey, _T("MainDialog"), 7002,
     _T("Visit Our Homepage"), 0, NULL, EXTRA_TRANSPARENT | EXTRA_FLAT | EXTRA_HAND},
    {IDC_PSP_MANAGER, LOOK_BITMAPS, IDB_PSP_IN, IDB_PSP_OUT, IDB_PSP_DISABLED, kBlueKey, _T("MainDialog"), 7046,
     _T("PSP Movie Manger"), 0, NULL, EXTRA_TRANSPARENT | EXTRA_FLAT | EXTRA_HAND},
    {IDC_START, LOOK_BITMAPS, IDB_START_IN, IDB_START_OUT, IDB_START_DISABLED, kMagentaKey, _T("MainDialog"), 7017,
     _T("Start now"), 0, NULL, EXTRA_TRANSPARENT | EXTRA_FLAT | EXTRA_HAND},
    {IDC_PLAY, LOOK_BITMAPS, IDB_PLAY, IDB_PLAY, IDB_PLAY_DISABLED, kMagentaKey, _T("Movie Editor"), 10004, _T("Play"),
     0, NULL, EXTRA_TRANSPARENT | EXTRA_HAND | EXTRA_FLAT},
    {IDC_STOP_PLAY, LOOK_BITMAPS, IDB_STOP_PLAY, IDB_STOP_PLAY, IDB_STOP_PLAY_DISABLED, kMagentaKey, _T("Movie Editor"),
     10006, _T("Stop"), 0, NULL, EXTRA_TRANSPARENT | EXTRA_HAND},
    {IDC_SNAPSHOT, LOOK_BITMAPS, IDB_SNAPSHOT, IDB_SNAPSHOT, IDB_SNAPSHOT_DISABLED, kMagentaKey, _T("MainDialog"), 7018,
     _T("Snapshot, grab imag and save to output folder."), 7019, _T("Grabbing image when playback movie."),
     EXTRA_TRANSPARENT | EXTRA_HAND},
    {IDC_CUSTOMIZE_PROFILE, LOOK_TEXT, 0, 0, 0, 0, _T("MainDialog"), 7020,
     _T("Customize profile, such as video size, video codec and so on."), 0, NULL, 0},
    {IDC_BURN_EXISTING_DVD, LOOK_BITMAPS, IDB_BURN_IN, IDB_BURN_OUT, IDB_BURN_DISABLED, kBlueKey, _T("MainDialog"),
     7021, _T("Burn Exist DVD File"), 0, NULL, EXTRA_TRANSPARENT | EXTRA_FLAT | EXTRA_HAND},
    {IDC_GENERAL_SETTINGS, LOOK_BITMAPS, IDB_SETTINGS_IN, IDB_SETTINGS_OUT, IDB_SETTINGS_DISABLED, kBlueKey, NULL, 0,
     NULL, 0, NULL, EXTRA_TRANSPARENT | EXTRA_FLAT | EXTRA_HAND},
};

// The texts are looked up on each call and not kept, which lets ApplyLanguage call this again
// after a language switch. Callers check that the section is not NULL first. With a second key,
// the two texts are joined by a line break, as for the snapshot button.
CString TooltipText(const ButtonLook& b)
{
    CString text = GetLangSectionString(b.section, b.key1, b.default1);
    if (b.key2 != 0)
    {
        CString joined;
        joined.Format(_T("%s\n%s"), (LPCTSTR)text, (LPCTSTR)GetLangSectionString(b.section, b.key2, b.default2));
        text = joined;
    }
    return text;
}

// The signature of the function that CheckWmfRuntime fetches from wmvcore.dll by name. Binding at
// run time lets the program start on systems without that library.
typedef HRESULT(WINAPI* WMCreateProfileManagerProc)(IUnknown**);
} // namespace

// The ids EnableControls switches, in its order (the profile button, the tick boxes and the
// invalidation have their places in it too).
const int CreelmillDlg::s_enabledControls[] = {
    IDC_ADD_FILES,      IDC_DELETE_FILE,       IDC_MOVE_UP,          IDC_MOVE_DOWN,   IDC_EDIT_MOVIE,
    IDC_ABOUT,          IDC_HELP_BUTTON,       IDC_HOME_PAGE,        IDC_PSP_MANAGER, IDC_BURN_EXISTING_DVD,
    IDC_PROFILE_BUTTON, IDC_QUICK_SETTING,     IDC_OUTPUT_FOLDER,    IDC_PLAY,        IDC_STOP_PLAY,
    IDC_SNAPSHOT,       IDC_CUSTOMIZE_PROFILE, IDC_PREVIEW_POSITION, IDC_LANGUAGE,    IDC_FILE_GRID,
    IDC_AUDIO_STREAM,   IDC_GENERAL_SETTINGS,
};
// Derived from the array, so an id added to the list is switched by EnableControls with no other
// change.
const int CreelmillDlg::s_enabledControlCount = sizeof(s_enabledControls) / sizeof(s_enabledControls[0]);

// Ties the ids in kButtons to the dialog's button members. An id without a case gives NULL, which
// the loops over the table treat as a row to skip.
CButtonST* CreelmillDlg::LookButton(int id)
{
    switch (id)
    {
        case IDC_ADD_FILES: return &m_btnAddFiles;
        case IDC_DELETE_FILE: return &m_btnDeleteFile;
        case IDC_MOVE_UP: return &m_btnMoveUp;
        case IDC_MOVE_DOWN: return &m_btnMoveDown;
        case IDC_EDIT_MOVIE: return &m_btnEditMovie;
        case IDC_OPEN_OUTPUT_FOLDER: return &m_btnOpenOutputFolder;
        case IDC_ABOUT: return &m_btnAbout;
        case IDC_HELP_BUTTON: return &m_btnHelp;
        case IDC_HOME_PAGE: return &m_btnHomePage;
        case IDC_PSP_MANAGER: return &m_btnPspManager;
        case IDC_START: return &m_btnStart;
        case IDC_PLAY: return &m_btnPlay;
        case IDC_STOP_PLAY: return &m_btnStopPlay;
        case IDC_SNAPSHOT: return &m_btnSnapshot;
        case IDC_CUSTOMIZE_PROFILE: return &m_btnCustomize;
        case IDC_BURN_EXISTING_DVD: return &m_btnBurnExistingDvd;
        case IDC_GENERAL_SETTINGS: return &m_btnGeneralSettings;
        default: return NULL;
    }
}

// Needs the button windows to exist, since a row whose button has none is passed over in both
// loops and gets neither pictures nor extras. The first loop sets the pictures, the second the
// extras. LOOK_TEXT rows get no picture.
void CreelmillDlg::SetupButtons()
{
    for (const ButtonLook& b : kButtons)
    {
        CButtonST* button = LookButton(b.id);
        if (button == NULL || button->GetSafeHwnd() == NULL) continue;
        if (b.look == LOOK_ICON)
            button->SetIcon(b.in, 0);
        else if (b.look == LOOK_BITMAPS)
            button->SetBitmaps(b.in, b.key, b.out, b.key, b.disabled, b.key);
    }
    // The preview's play and stop show one picture idle and under the pointer: held down, they
    // show a pressed one of their own.
    if (m_btnPlay.GetSafeHwnd() != NULL) m_btnPlay.SetPressedBitmap(IDB_PLAY_PRESSED, kMagentaKey);
    if (m_btnStopPlay.GetSafeHwnd() != NULL) m_btnStopPlay.SetPressedBitmap(IDB_STOP_PLAY_PRESSED, kMagentaKey);
    // The tooltips (a window each) are not seen before the window shows and the pointer rests on
    // a button: they are made once it shows, one button at a time (SetNextTooltip).
    m_nTooltipsPending = 0;
    for (const ButtonLook& b : kButtons)
    {
        CButtonST* button = LookButton(b.id);
        if (button == NULL || button->GetSafeHwnd() == NULL) continue;
        if (b.extras & EXTRA_TRANSPARENT) button->SetTransparent(FALSE);
        if (b.extras & EXTRA_NO_SKIN) ExcludeWindowFromSkin(button->GetSafeHwnd());
        if (b.extras & EXTRA_FLAT) button->SetDrawBorder(FALSE, TRUE);
        if (b.extras & EXTRA_HAND) button->SetBtnCursor(IDR_HAND_CURSOR, TRUE);
    }
    ShowProfileText();
}

void CreelmillDlg::ShowProfileText()
{
    if (m_profileButton.GetSafeHwnd() == NULL) return;
    // There may be no current profile; the button then shows an empty text and category 0.
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    m_profileButton.SetProfileText(profile != NULL ? profile->m_strDescShort : CString(),
                                   profile != NULL ? profile->m_nCategory : 0);
}

void CreelmillDlg::EnableProfileButton(BOOL bEnable)
{
    if (m_profileButton.GetSafeHwnd() != NULL) m_profileButton.EnableWindow(bEnable);
}

// Prepares the controls around the buttons. The quick-setting list is filled from the current
// profile, so a profile has to be selected before this runs for the list to have entries.
void CreelmillDlg::SetupBackgrounds()
{
    m_quickSettingCombo.SendMessage(CB_SETEXTENDEDUI, TRUE, 0);
    m_quickSettingCombo.SendMessage(CB_SETDROPPEDWIDTH, 290, 0);
    FillQuickSettingCombo();

    // The field is read-only: its "..." button is the one way to choose a folder here. A folder
    // longer than the settings' field shows whole.
    m_outputFolderEdit.SetButtonOnReadOnly(TRUE);
    m_outputFolderEdit.SetWindowText(g_appSetting.OutputFolder());

    // Without WS_CLIPCHILDREN, painting a picture would also draw over the child windows lying on
    // it.
    m_previewWnd.ModifyStyle(0, WS_CLIPCHILDREN);
    m_emptyListWnd.ModifyStyle(0, WS_CLIPCHILDREN);
    // The empty-list picture takes the file list's rectangle, and the grid is hidden so that the
    // two do not cover each other.
    m_emptyListWnd.MoveWindow(FILE_LIST_X, FILE_LIST_Y, FILE_LIST_CX, FILE_LIST_CY, TRUE);
    m_fileGrid.ShowWindow(SW_HIDE);

    CStartupTrace::Instance().Step(_T("quick settings and output folder"));
    StartPictures();
    CStartupTrace::Instance().Step(_T("pictures handed to a worker"));

    m_timeEdit.SetMask(_T("##:##:##//##:##:##"));
    m_timeEdit.SetPromptSymbol(_T('0'));
}

// Runs on a worker thread with the dialog's address as its parameter. The dialog and its picture
// window must outlive the thread, which JoinPictures makes it possible to wait for.
DWORD WINAPI CreelmillDlg::SetPreviewPictureThreadProc(LPVOID dialog)
{
    // The picture windows take their images under their canvas locks and only invalidate.
    static_cast<CreelmillDlg*>(dialog)->m_previewWnd.SetImage(GetAppFolder() + _T("ScreenBackground.bmp"));
    return 0;
}

DWORD WINAPI CreelmillDlg::SetEmptyListPictureThreadProc(LPVOID dialog)
{
    static_cast<CreelmillDlg*>(dialog)->m_emptyListWnd.SetImage(GetAppFolder() + _T("ScreenGuid.bmp"));
    return 0;
}

void CreelmillDlg::StartPictures()
{
    // A worker each: the two are independent, and each takes a few hundredths of a second.
    LPTHREAD_START_ROUTINE procs[2] = {&CreelmillDlg::SetPreviewPictureThreadProc,
                                       &CreelmillDlg::SetEmptyListPictureThreadProc};
    for (int i = 0; i < 2; ++i)
    {
        // A handle already held means that this picture's worker was started. Starting another
        // would overwrite the handle, and the first thread could no longer be joined or closed.
        if (m_hPicturesThreads[i] != NULL) continue;
        m_hPicturesThreads[i] = ::CreateThread(NULL, 0, procs[i], this, 0, NULL);
        // The procedure is an ordinary function, so it can be called directly. The handle stays
        // NULL, and the picture is set before this method returns.
        if (m_hPicturesThreads[i] == NULL) procs[i](this); // no thread to be had: here, then
    }
}

// Each worker is given the full timeout in turn, so with 200 ms the two waits can add up to about
// 400 ms. The result is TRUE only when both joins succeed.
BOOL CreelmillDlg::JoinPictures(DWORD timeoutMs)
{
    const BOOL previewJoined = JoinThread(m_hPicturesThreads[0], timeoutMs);
    // The second join stands to the left of && on purpose: the other way round, a first worker
    // that timed out would keep the second from being joined at all.
    return JoinThread(m_hPicturesThreads[1], timeoutMs) && previewJoined;
}

// Lists the files of the language folder by name without extension and selects the one in use.
// Both sides of the comparison are lower case, so the case of the file name on disk does not
// matter.
void CreelmillDlg::FillLanguageList()
{
    CString current = g_szLanguageFile;
    current.MakeLower();
    m_languageCombo.ResetContent();

    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(GetAppFolder() + _T("language\\*.*"), &found);
    if (find != INVALID_HANDLE_VALUE)
    {
        do {
            if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            CString name = found.cFileName;
            // Cuts the last four characters, whatever they are: "German.ini" is listed as
            // "German". A name of four characters or fewer becomes an empty entry, since a
            // negative length must not reach Left.
            m_languageCombo.AddString(name.Left(name.GetLength() > 4 ? name.GetLength() - 4 : 0));
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    // With the folder absent or without files, the list still offers one entry.
    if (m_languageCombo.GetCount() == 0) m_languageCombo.AddString(_T("English"));

    int selection = 0;
    const int count = m_languageCombo.GetCount();
    for (; selection < count; ++selection)
    {
        CString text;
        m_languageCombo.GetLBText(selection, text);
        text.MakeLower();
        // The extension removed for display is put back for the comparison: "German" becomes
        // "german.ini", the form in which OnLanguageChanged stores the name.
        if (text + _T(".ini") == current) break;
    }
    // The loop ends with selection equal to count when nothing matched; -1 then leaves the list
    // without a selection.
    m_languageCombo.SetCurSel(selection < count ? selection : -1);
}

void CreelmillDlg::OnLanguageChanged()
{
    const int selection = m_languageCombo.GetCurSel();
    // GetCurSel gives CB_ERR, which is -1, when nothing is selected; the language in use is kept
    // then.
    if (selection < 0) return;
    CString text;
    m_languageCombo.GetLBText(selection, text);
    text.MakeLower();
    text += _T(".ini");
    // wcsncpy writes no terminator when the source has 511 characters or more, so the last place
    // is set by hand. The name is stored before ApplyLanguage looks up the texts.
    wcsncpy(g_szLanguageFile, text, 511);
    g_szLanguageFile[511] = 0;
    ApplyLanguage();
    Invalidate(TRUE);
    UpdateWindow();
}

// Gives at most one button its tooltip per call and returns TRUE while rows are left, so the
// caller repeats it until it returns FALSE. That spreads the cost of making the tooltip windows
// over many calls.
BOOL CreelmillDlg::SetNextTooltip()
{
    const int count = static_cast<int>(sizeof(kButtons) / sizeof(kButtons[0]));
    while (m_nTooltipsPending >= 0 && m_nTooltipsPending < count)
    {
        // The index moves on before the row is checked, so a skipped row is not met again and the
        // loop must end.
        const ButtonLook& b = kButtons[m_nTooltipsPending++];
        CButtonST* button = LookButton(b.id);
        if (button == NULL || button->GetSafeHwnd() == NULL || b.section == NULL) continue;
        button->SetTooltipText(TooltipText(b), TRUE);
        // With 17 rows, the call that handles row 15 leaves the index at 16 and returns TRUE. The
        // next call skips row 16, which has no section, sets -1 and returns FALSE.
        return m_nTooltipsPending < count;
    }
    m_nTooltipsPending = -1;
    return FALSE;
}

// Renews the texts that are already on show after a language switch: tooltips, labels, grid
// headings and the source row. It can run while SetNextTooltip is still part way through the
// table.
void CreelmillDlg::ApplyLanguage()
{
    // Tooltips still to be made get the current texts when they are made.
    for (int i = 0; i < static_cast<int>(sizeof(kButtons) / sizeof(kButtons[0])); ++i)
    {
        const ButtonLook& b = kButtons[i];
        CButtonST* button = LookButton(b.id);
        // With the index at 5, rows 0 to 4 are renewed and the loop stops at row 5. After -1 the
        // test does not apply, and the whole table is gone through.
        if (m_nTooltipsPending >= 0 && i >= m_nTooltipsPending) break;
        if (button != NULL && button->GetSafeHwnd() != NULL && b.section != NULL)
            button->SetTooltipText(TooltipText(b), TRUE);
    }
    SetDlgItemText(IDC_OUTPUT_SETTINGS_GROUP, GetLangSectionString(_T("PROFILE CUSTOM"), 10500, _T("Output Settings")));
    SetDlgItemText(IDC_OUTPUT_FORMAT_LABEL, GetLangSectionString(_T("PROFILE CUSTOM"), 10525, _T("Output Format:")));
    SetDlgItemText(IDC_PROFILE_SETTINGS_LABEL,
                   GetLangSectionString(_T("PROFILE CUSTOM"), 10502, _T("Profile Settings:")));
    SetDlgItemText(IDC_CUSTOMIZE_PROFILE, GetLangSectionString(_T("MainDialog"), 7053, _T("Setting")));
    SetDlgItemText(IDC_OUTPUT_FOLDER_LABEL, GetLangSectionString(_T("MainDialog"), 7059, _T("Output Folder:")));
    if (m_fileGrid.GetSafeHwnd() != NULL) m_fileGrid.ReloadHeadings();
    RefreshSourceRow();
}

// Rebuilds the list from the current profile, and does more than fill it: it also turns combining
// off and, for the DVD profile, resets the split option. Each caller gets these effects, including
// the customise dialog's OK. Without a profile, nothing changes.
void CreelmillDlg::FillQuickSettingCombo()
{
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    if (profile == NULL) return;
    m_quickSettingCombo.ResetContent();
    QuickSettings& presets = profile->m_quickSettings;
    for (int i = 0; i < presets.m_items.GetSize(); ++i) m_quickSettingCombo.AddString(presets.m_items[i]->m_strName);
    // The current preset's id is used as a list position, so the presets' ids must follow the
    // order in which they were added, counting from 0.
    m_quickSettingCombo.SetCurSel(presets.m_current.m_nID);
    // A list style other than these two leaves the box enabled or disabled as it was.
    if (presets.m_nStyle == PROFILE_LIST_FIXED)
        m_quickSettingCombo.EnableWindow(FALSE);
    else if (presets.m_nStyle == PROFILE_LIST_SELECTABLE)
        m_quickSettingCombo.EnableWindow(TRUE);
    g_appSetting.m_bCombine = 0;
    if (profile->m_nID == kDvdProfileId) g_appSetting.m_nSplitOption = 0;
}

void CreelmillDlg::OnQuickSettingChanged()
{
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    const int selection = m_quickSettingCombo.GetCurSel();
    // The selection is checked against the profile's rows as well as for -1, since the list on
    // show and the current profile are separate things.
    if (profile == NULL || selection < 0 || selection >= profile->m_quickSettings.GetRowCount()) return;
    g_profileManager.SelectQuickSetting(selection);
    // Bound after SelectQuickSetting has run, so the bitrate rows below are taken from the preset
    // just chosen.
    const struQuickSettingItem& preset = profile->m_quickSettings.m_current;
    // A preset need not name a bitrate: a row outside the profile's list, such as -1, leaves the
    // present choice alone. The audio row below follows the same rule.
    if (preset.m_nVB >= 0 && preset.m_nVB < profile->m_videoBitrate.GetRowCount())
        g_profileManager.SelectVideoBitrate(preset.m_nVB);
    if (preset.m_nAB >= 0 && preset.m_nAB < profile->m_audioBitrate.GetRowCount())
        g_profileManager.SelectAudioBitrate(preset.m_nAB);
    RefreshSourceRow();
    profile->m_fVolume = 100.0f;
}

// Brings the window in line with a newly chosen profile. The new index is stored first, then the
// button, the presets, the output extensions and the source row are renewed from the current
// profile.
LRESULT CreelmillDlg::OnProfileSelected(WPARAM, LPARAM)
{
    g_appSetting.m_nProfileIndex = g_profileManager.GetCurrentProfileID();
    ShowProfileText();
    FillQuickSettingCombo();
    ChangeOutputExtensions();
    RefreshSourceRow();
    // SendMessage and not PostMessage: the customise command is handled before this method
    // returns, after the window already shows the new profile.
    if (g_profileManager.GetCurrentProfileID() == kDvdProfileId) SendMessage(WM_COMMAND, IDC_CUSTOMIZE_PROFILE, 0);
    return 0;
}

void CreelmillDlg::OnCustomizeProfile()
{
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    // The dialog edits the current profile: without one there is nothing to customise.
    if (profile == NULL || !GetMainWindowDialogs().showCustomize) return;

    // The dialog works on this copy of the disc options. They are written back only after IDOK, so
    // any other answer leaves the dialog's fields and the settings below as they were.
    struCCustomizeRequest request;
    request.bDvd9 = m_bDvd9;
    request.dEstimatedSizeMB = EstimateOutputSizeMB();
    request.bBurnToDvd = g_appSetting.m_bBurnToDvd;
    request.strDvdFolder = g_appSetting.m_szDvdFolder;
    request.strBurnLabel = g_appSetting.m_szBurnLabel;
    request.nBurnEngine = g_appSetting.m_nBurnEngine;
    request.nWriterIndex = g_appSetting.m_nWriterIndex;
    request.pParent = this;
    request.pSources = &m_sources;
    if (GetMainWindowDialogs().showCustomize(request) != IDOK) return;

    // Fetched again because the pointer taken before the dialog may no longer be the current
    // profile.
    profile = g_profileManager.GetCurrentProfile();
    if (profile == NULL) return;
    // The bitrate rows are noted before the quick-setting list is refilled and selected again
    // afterwards, so they end up as the dialog left them.
    const int videoRow = profile->m_videoBitrate.m_current.m_nIndex;
    const int audioRow = profile->m_audioBitrate.m_current.m_nIndex;
    m_bDvd9 = request.bDvd9;
    FillQuickSettingCombo();
    m_quickSettingCombo.SetCurSel(profile->m_quickSettings.m_current.m_nID);
    profile->m_videoBitrate.SelectRow(videoRow);
    profile->m_audioBitrate.SelectRow(audioRow);
    g_appSetting.m_bBurnToDvd = request.bBurnToDvd;
    // The "%s" keeps a percent sign in a folder name from being read as a format. _snwprintf
    // writes no terminator when the text fills the space it is given, hence the explicit zero
    // after it; the label below is handled alike.
    _snwprintf(g_appSetting.m_szDvdFolder, APP_SETTING_TEXT_CHARS - 1, L"%s", (LPCTSTR)request.strDvdFolder);
    g_appSetting.m_szDvdFolder[APP_SETTING_TEXT_CHARS - 1] = 0;
    _snwprintf(g_appSetting.m_szBurnLabel, APP_SETTING_TEXT_CHARS - 1, L"%s", (LPCTSTR)request.strBurnLabel);
    g_appSetting.m_szBurnLabel[APP_SETTING_TEXT_CHARS - 1] = 0;
    g_appSetting.m_nBurnEngine = request.nBurnEngine;
    g_appSetting.m_nWriterIndex = request.nWriterIndex;
    RefreshSourceRow();
}

// Switches the listed controls together. The start and open-folder buttons are not in the list, so
// their state is not touched here.
void CreelmillDlg::EnableControls(BOOL bEnable)
{
    for (int i = 0; i < s_enabledControlCount; ++i)
    {
        const int id = s_enabledControls[i];
        if (id == IDC_PROFILE_BUTTON)
            EnableProfileButton(bEnable);
        else if (id == IDC_FILE_GRID)
            m_fileGrid.SetChecksReadOnly(!bEnable);
        else if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(bEnable);
    }
    Invalidate(TRUE);
}

void CreelmillDlg::CheckWmfRuntime()
{
    // The test only decides whether the notice shows; loading the runtime costs seconds on a
    // fresh system, so without the notice in this build it is not loaded at all.
    if (!GetMainWindowDialogs().showWmfNotice) return;
    IUnknown* manager = NULL;
    // Starts as a failure, so a missing library and a missing export both lead to the notice, just
    // as a failed call does.
    HRESULT result = E_FAIL;
    HMODULE module = ::LoadLibraryW(L"wmvcore.dll");
    if (module != NULL)
    {
        WMCreateProfileManagerProc create = reinterpret_cast<WMCreateProfileManagerProc>(
            reinterpret_cast<void*>(::GetProcAddress(module, "WMCreateProfileManager")));
        if (create != NULL) result = create(&manager);
    }
    if (FAILED(result)) GetMainWindowDialogs().showWmfNotice();
    // Released before FreeLibrary, because the object's code lives in the library and must still
    // be loaded when Release runs.
    if (manager != NULL) manager->Release();
    if (module != NULL) ::FreeLibrary(module);
}

// Gives 2 for a folder, 1 for a file, 0 when nothing is there and -1 when Windows cannot tell, for
// instance because access is denied.
int CreelmillDlg::GetPathKind(CString strPath)
{
    const DWORD attributes = ::GetFileAttributesW(strPath);
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        // Only these two errors mean that the path does not exist; any other says nothing about it
        // and must not be taken for absence.
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : -1;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
}

void CreelmillDlg::OnAbout()
{
    // An entry in the dialogs table can be empty; the command then does nothing. The handlers
    // below test their own entries in the same way.
    if (GetMainWindowDialogs().showAbout) GetMainWindowDialogs().showAbout();
}

void CreelmillDlg::OnHelp() { OpenHelpTopic(); }

void CreelmillDlg::OnHomePage()
{
    wchar_t url[1024] = {};
    if (ReadLinkIni(L"Home page", url) == 0) CHyperLink::GotoURL(url, SW_SHOW);
}

// A folder too long for the program's paths is refused as Start refuses it, named whole: using
// it would make the folder its cut text names instead. `lpszRefused` says in the log what was not
// done. FALSE when it was refused.
static BOOL OutputFolderFits(const CString& strFolder, LPCTSTR lpszRefused)
{
    // The folder is measured with its closing backslash, as it stands in front of a file name:
    // "D:\Out" counts as 7 characters, not 6. The empty test comes first because an empty text has
    // no last character to look at.
    CString named = strFolder;
    if (named.IsEmpty() || named[named.GetLength() - 1] != _T('\\')) named += _T('\\');
    // An empty answer means that no path in the list is over the limit.
    if (FirstPathOverRecordLimit({named}).IsEmpty()) return TRUE;
    LogPrintf(LOG_LEVEL_ERROR, _T("Path too long (%d characters, at most %d): %s, %s\n"), named.GetLength(),
              RECORD_PATH_MAX_CHARS, (LPCTSTR)named, lpszRefused);
    SkinlessAfxMessageBox(OutputFolderTooLongNotice(named), MB_OK | MB_ICONWARNING);
    return FALSE;
}

void CreelmillDlg::OnOpenOutputFolder()
{
    CString folder = g_appSetting.OutputFolder();
    if (!OutputFolderFits(folder, _T("output folder not opened"))) return;
    // Any answer but 2 leads to an attempt to create the folder, including -1 for a path that
    // could not be examined. The length check above must come first, so that no folder is made
    // from a refused path.
    if (GetPathKind(folder) != 2) CreateFolderPath(folder);
    ::ShellExecuteW(NULL, GetLangString(4008, _T("open")), folder, NULL, NULL, SW_SHOWNORMAL);
}

void CreelmillDlg::OnGeneralSettings()
{
    if (!GetMainWindowDialogs().showGeneralSettings) return;
    // A copy, since the dialog may change the setting itself and the old value is needed for the
    // comparison.
    const CString before = g_appSetting.OutputFolder();
    GetMainWindowDialogs().showGeneralSettings();
    // A new output folder saved there is shown here and taken as the folder field takes one: the
    // DVD folder and the rows' output names follow it now, not at the next start.
    if (before != g_appSetting.OutputFolder() && m_outputFolderEdit.GetSafeHwnd() != NULL)
    {
        // The field gets the new text before OnOutputFolderChanged is called, so the handler finds
        // field and setting in agreement.
        m_outputFolderEdit.SetWindowText(g_appSetting.OutputFolder());
        OnOutputFolderChanged(0, 0);
        RefreshSourceRow();
    }
}

void CreelmillDlg::OnPspManager()
{
    if (!GetMainWindowDialogs().showPlayerManager) return;
    // The player manager shows the output folder and copies into it: whole, or not at all.
    const CString folder = g_appSetting.OutputFolder();
    // Checked before the manager opens, and the same copy of the folder is then handed over, so
    // the path that was checked is the path it receives.
    if (!OutputFolderFits(folder, _T("player manager not opened"))) return;
    GetMainWindowDialogs().showPlayerManager(folder, this);
}

void CreelmillDlg::OnBurnExistingDvd()
{
    // The engine and writer are read from the settings at the click, so the last choice confirmed
    // in the customise dialog applies here too.
    if (GetMainWindowDialogs().showBurnDvdFolder)
        GetMainWindowDialogs().showBurnDvdFolder(g_appSetting.m_nBurnEngine, g_appSetting.m_nWriterIndex);
}
