// The customisation dialog's burning options (DVD profile), its disc gauge and its ID3 fields
// (profile 302). The writer search and the disc query run on the user-interface thread; the
// search's writer list arrives as a posted WM_BURN_DEVICE_LIST.
#include "app/dialogs/CustomizeSettingsDlg.h"
#include "app/dialogs/Id3Genres.h"
#include <afxwindowholds.h>
#include "app/dialogs/LoadingDlg.h"
#include "app/job/OutputSizeEstimate.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "dvd/FoxBurner.h"
#include "profiles/ProfileManager.h"

#include <algorithm>
#include <memory>
#include <shlobj.h>

namespace
{

// Defaults of the ID3 fields (the Default button).
const LPCTSTR kDefaultId3Author = _T("VQ Software Inc.");
const LPCTSTR kDefaultId3Album = _T("reelmill.example");
const LPCTSTR kDefaultId3Year = _T("2012");
const LPCTSTR kDefaultId3Comment = _T("Visit reelmill.example"); // 22 characters
const LPCTSTR kDefaultId3Track = _T("8");

// The storage the genre list reserves up front.
const UINT kGenreTextBytes = 18944;

// Copies a text into one of the settings record's fields, cut to the field.
void CopyToSetting(wchar_t (&field)[APP_SETTING_TEXT_CHARS], const CString& text)
{
    // _snwprintf adds no terminator when the text fills the count it is given, so the zero fill
    // supplies it: at most APP_SETTING_TEXT_CHARS - 1 characters are written and the last element
    // stays zero. The fill also wipes what is left of a longer earlier text.
    wmemset(field, 0, APP_SETTING_TEXT_CHARS);
    // The text goes in as an argument, not as the format, so a percent sign in a label or comment
    // is copied as it stands.
    _snwprintf(field, APP_SETTING_TEXT_CHARS - 1, L"%s", (LPCTSTR)text);
}

} // namespace

// ---- DVD options ----

void CCustomizeSettingsDlg::InitDvdOptions()
{
    // On the DVD profile the settings record wins: these values replace those
    // ShowCustomizeSettingsDialog put into the same members before DoModal.
    m_bBurnToDvd = g_appSetting.m_bBurnToDvd;
    m_strDvdFolder = g_appSetting.m_szDvdFolder;
    m_strBurnLabel = g_appSetting.m_szBurnLabel;
    m_nBurnEngineRow = g_appSetting.m_nBurnEngine;
    m_nWriterRow = g_appSetting.m_nWriterIndex;
    m_nWriteSpeedRow = g_appSetting.m_nWriteSpeed;

    // DoDataExchange binds controls and moves no values, so values are carried to the controls by
    // hand here and back again in ApplyBurnOptions.
    m_burnToDvdCheck.SetCheck(m_bBurnToDvd ? BST_CHECKED : BST_UNCHECKED);
    m_dvdFolderEdit.SetWindowText(m_strDvdFolder);
    m_discLabelEdit.SetWindowText(m_strBurnLabel);

    // The size is still the caller's estimate from the constructor. It is computed afresh when a
    // bit rate or a preset changes, in UpdateDvdSizeGauge.
    ShowDiscGauge(m_nDiscType, m_dDvdSizeMB, TRUE);
    FillBurnEngines();
    // Queued behind the search's writer list, so the writer list is filled before the disc is read.
    PostMessage(WM_REFRESH_DISC_INFO, 0, 0);
}

// Disc type 0 is measured against the D5 capacity and 1 against the D9 capacity; another value
// keeps the gauge and button as they are and shows 0.00%. bFullText adds the button's tip and the
// translated label; UpdateDvdSizeGauge passes FALSE, as a new size does not change the tip.
void CCustomizeSettingsDlg::ShowDiscGauge(int nDiscType, double dSizeMB, BOOL bFullText)
{
    double ratio = 0.0;
    if (nDiscType == 0)
    {
        ratio = dSizeMB / DVD5_CAPACITY_MB;
        m_btnDiscType.SetWindowText(_T("DVD-D5/4.7G"));
        if (bFullText)
            m_btnDiscType.SetTooltipText(GetLangString(4098, _T("Click me and switch to be D9 DVD Disc suitable")),
                                         TRUE);
        m_discGauge.SetRange32(0, DVD5_CAPACITY_MB);
        // The gauge stops at its upper end for an oversized movie, while ratio keeps the true
        // proportion for the message and the percentage. Fractions of a megabyte are dropped:
        // 812.9 becomes 812.
        m_discGauge.SetPos(std::min(static_cast<int>(dSizeMB), static_cast<int>(DVD5_CAPACITY_MB)));
    }
    else if (nDiscType == 1)
    {
        ratio = dSizeMB / DVD9_CAPACITY_MB;
        m_btnDiscType.SetWindowText(_T("DVD-D9/8.5G"));
        if (bFullText)
            m_btnDiscType.SetTooltipText(GetLangString(4099, _T("Click me and switch to be D5 DVD Disc suitable")),
                                         TRUE);
        m_discGauge.SetRange32(0, DVD9_CAPACITY_MB);
        m_discGauge.SetPos(static_cast<int>(dSizeMB));
    }

    // A movie that fits exactly gives 1.0 and no message. The test runs on each call, so an
    // oversized movie is reported again after each change of disc type or bit rate.
    if (ratio > 1.0)
    {
        if (nDiscType == 0)
            ShowInformation(GetLangString(4051, _T("The target DVD movie is over DVD-D5 size.")));
        else
            ShowInformation(GetLangString(
                4053, _T("The target DVD movie is over DVD-D9 size. Please remove some movie item from list.")));
    }

    CString text;
    if (bFullText)
        text.Format(_T("%s %.2f%%"), (LPCTSTR)GetLangSectionString(_T("PROFILE CUSTOM"), 10514, _T("Used Space:")),
                    ratio * 100);
    else
        text.Format(_T("Used space: %.2f%%"), ratio * 100);
    // The percentage is not capped: a ratio of 1.25 reads 125.00% although the gauge can only
    // stand full.
    m_usedSpaceText.SetWindowText(text);
}

void CCustomizeSettingsDlg::OnDiscTypeClicked()
{
    // Only 0 and 1 swap. The choice lives in this member until the dialog closes and reaches the
    // caller through request.bDvd9 after OK alone.
    if (m_nDiscType == 0)
        m_nDiscType = 1;
    else if (m_nDiscType == 1)
        m_nDiscType = 0;
    // The size stays the same and is judged against the other capacity, so switching to the
    // smaller disc can bring up the size message.
    ShowDiscGauge(m_nDiscType, m_dDvdSizeMB, TRUE);
}

void CCustomizeSettingsDlg::UpdateDvdSizeGauge()
{
    AVOutputProfile* profile = g_profileManager.GetProfile(m_nFormatRow);
    // The bit-rate and preset handlers call this for every profile; the check here confines the
    // gauge to the DVD profile.
    if (profile == NULL || profile->m_nID != PROFILE_ID_DVD) return;
    // Both bit rates must be chosen rows; a list without a valid selection leaves the gauge.
    const int videoRow = m_videoBitrateCombo.GetCurSel();
    // Rows are read from the lists, not from m_nVideoBitrateRow and m_nAudioBitrateRow: SelectRow
    // stores the row it was asked for even when the list has no such row.
    const int audioRow = m_audioBitrateCombo.GetCurSel();
    if (profile->m_videoBitrate.GetRow(videoRow) == NULL || profile->m_audioBitrate.GetRow(audioRow) == NULL) return;
    const double videoKbps = BitrateRowKbps(profile->m_videoBitrate, videoRow);
    const double audioKbps = BitrateRowKbps(profile->m_audioBitrate, audioRow);
    // The same estimate as the main window's at Start, so one job shows one figure.
    m_dDvdSizeMB = m_pSources != NULL ? EstimateJobOutputMB(*profile, videoKbps, audioKbps, *m_pSources) : 0.0;
    ShowDiscGauge(m_nDiscType, m_dDvdSizeMB, FALSE);
}

void CCustomizeSettingsDlg::FillBurnEngines()
{
    m_burnEngineCombo.ResetContent();
    m_burnEngineCombo.AddString(GetLangSectionString(_T("Burn DVD Disc"), 95012, _T("Build-in")));
    m_burnEngineCombo.SetCurSel(m_nBurnEngineRow);
    // Row 0 is the single engine listed. With any other stored row SetCurSel leaves the list
    // without a selection, no search starts and the writer list stays as it was.
    if (m_burnEngineCombo.GetCurSel() != 0) return;
    // The notify window is set before the search starts, because the search reports its writers to
    // it with WM_BURN_DEVICE_LIST, handled in OnBurnDeviceList.
    theBurner.SetNotifyWindow(this);
    theBurner.SearchDevice();
}

void CCustomizeSettingsDlg::OnBurnEngineChanged()
{
    m_nBurnEngineRow = m_burnEngineCombo.GetCurSel();
    FillBurnEngines();
}

LRESULT CCustomizeSettingsDlg::OnRefreshWriterList(WPARAM, LPARAM)
{
    // The row is saved first because FillBurnEngines empties the list and then selects
    // m_nBurnEngineRow again.
    m_nBurnEngineRow = m_burnEngineCombo.GetCurSel();
    FillBurnEngines();
    return 0;
}

LRESULT CCustomizeSettingsDlg::OnBurnDeviceList(WPARAM wParam, LPARAM)
{
    // The list is made for this message: the receiver frees it.
    std::unique_ptr<CStringList> names(reinterpret_cast<CStringList*>(wParam));
    // Emptying the list drops its selection, but m_nWriterRow still holds the earlier choice and
    // restores it below. A null list counts as no writers.
    m_writerCombo.ResetContent();
    if (names != NULL)
        for (POSITION pos = names->GetHeadPosition(); pos != NULL;) m_writerCombo.AddString(names->GetNext(pos));
    const int count = m_writerCombo.GetCount();
    if (count <= 0)
    {
        m_writerCombo.EnableWindow(FALSE);
        // Without a writer the tick is removed as well as disabled, since ApplyBurnOptions reads
        // the tick and would otherwise store a burn request.
        m_burnToDvdCheck.SetCheck(BST_UNCHECKED);
        m_burnToDvdCheck.EnableWindow(FALSE);
        return 0;
    }
    // Writers are remembered by row, not by name. A stored row 2 with two writers found falls back
    // to row 0.
    if (m_nWriterRow < 0 || m_nWriterRow >= count) m_nWriterRow = 0;
    m_writerCombo.SetCurSel(m_nWriterRow);
    m_writerCombo.EnableWindow(TRUE);
    // The box becomes usable again but is not ticked: a tick removed by an earlier empty search
    // stays off until the user sets it.
    m_burnToDvdCheck.EnableWindow(TRUE);
    return 0;
}

void CCustomizeSettingsDlg::OnWriterChanged() { m_nWriterRow = m_writerCombo.GetCurSel(); }

void CCustomizeSettingsDlg::OnWriteSpeedChanged() { m_nWriteSpeedRow = m_writeSpeedCombo.GetCurSel(); }

void CCustomizeSettingsDlg::OnRefresh()
{
    // SendMessage runs each handler to its end before returning: first the writer search is
    // started, then the disc is queried with the m_nWriterRow in force at that moment.
    SendMessage(WM_REFRESH_WRITER_LIST, 0, 0);
    SendMessage(WM_REFRESH_DISC_INFO, 0, 0);
}

LRESULT CCustomizeSettingsDlg::OnRefreshDiscInfo(WPARAM, LPARAM)
{
    RefreshDiscInfo();
    return 0;
}

void CCustomizeSettingsDlg::RefreshDiscInfo()
{
    // The busy window holds the main window disabled while it shows; this modal dialog holds it
    // too, so it stays disabled when the busy window goes (afxwindowholds.h).
    std::unique_ptr<CLoadingDlg> busy(new CLoadingDlg(NULL));
    busy->ShowLoading(_T("Refresh Disk info..."));

    struBurnerDiscInfo info;
    if (QueryDiscInfo(&info))
    {
        // The earlier row counts only if it belongs to a real speed list. On the first reading, or
        // after "N/A", the choice starts at row 0.
        int row = m_bSpeedsListed ? m_nWriteSpeedRow : 0;
        m_writeSpeedCombo.ResetContent();
        // Speeds are offered only when the drive reports some and a writable medium is present;
        // otherwise the list holds the single entry "N/A".
        if (!info.m_writeSpeeds.IsEmpty() && info.m_bMediumPresent && info.m_bWritable)
        {
            for (POSITION pos = info.m_writeSpeeds.GetHeadPosition(); pos != NULL;)
                m_writeSpeedCombo.AddString(info.m_writeSpeeds.GetNext(pos));
            const int count = m_writeSpeedCombo.GetCount();
            // A row past the end moves to the last speed: row 4 with three speeds becomes row 2.
            if (row < 0 || row >= count) row = count - 1;
            m_writeSpeedCombo.SetCurSel(row);
            m_nWriteSpeedRow = row;
            m_bSpeedsListed = 1;
        }
        else
        {
            m_writeSpeedCombo.AddString(_T("N/A"));
            m_writeSpeedCombo.SetCurSel(0);
            // The list shows row 0 here, but "N/A" is not a speed: -1 with the cleared flag makes
            // ApplyBurnOptions store -1.
            m_nWriteSpeedRow = -1;
            m_bSpeedsListed = 0;
        }
    }
    // Both outcomes of the query come through here, so the busy window closes after a failure too;
    // the speed list and its row then stay as they were.
    busy->CloseLoading();
    // The busy window was active: the dialog, not its disabled owner, is active again.
    if (IsWindowVisible()) SetActiveWindow();
}

BOOL CCustomizeSettingsDlg::QueryDiscInfo(struBurnerDiscInfo* pInfo)
{
    const int engine = m_burnEngineCombo.GetCurSel();
    LogPrintf(0, _T("DVD Device Info Dialog Begin to Get Device info burn core:%d, writer:%d\n"), engine, m_nWriterRow);
    if (engine != 0)
    {
        ShowInformation(GetLangString(4013, _T("No DVD Writer detected! Cannot burn DVD Disk!")));
        LogPrintf(0, _T("DVD Device Info Dialog Get Device info failed\n"));
        return FALSE;
    }
    // The burner answers for its current device, so the chosen writer must be set before the
    // query.
    theBurner.SetCurrentDevice(m_nWriterRow);
    if (!theBurner.GetDeviceDiscInfo(pInfo))
    {
        LogPrintf(0, _T("DVD Device Info Dialog Get Device info failed\n"));
        return FALSE;
    }
    // The six support digits stand for DVD-R, DVD-RW, DVD-R DL, DVD+R, DVD+RW and DVD+R DL in that
    // order. The space figure comes from m_strFreeSize.
    LogPrintf(0,
              _T("DVD Device Info Dialog Get Device info Successful \n        DeviceInfo: typename: %s, ReadSpeed:%s, ")
              _T("WriteSpeed, number:%d, \n        support:%d%d%d%d%d%d\n        DiscInfo: type:%s, totleSpace:%s, ")
              _T("m_bD9:%d, \n        DiscIsInserted:%d, CanSupport:%d, CanErase:%d, isEmpty:%d\n"),
              (LPCTSTR)pInfo->m_strDevice, (LPCTSTR)pInfo->m_strMaxReadSpeed,
              static_cast<int>(pInfo->m_writeSpeeds.GetCount()), pInfo->m_bDvdR, pInfo->m_bDvdRW, pInfo->m_bDvdRDL,
              pInfo->m_bDvdPlusR, pInfo->m_bDvdPlusRW, pInfo->m_bDvdPlusRDL, (LPCTSTR)pInfo->m_strMedium,
              (LPCTSTR)pInfo->m_strFreeSize, pInfo->m_bDualLayerMedium, pInfo->m_bMediumPresent, pInfo->m_bWritable,
              pInfo->m_bErasable, pInfo->m_bBlank);
    return TRUE;
}

void CCustomizeSettingsDlg::OnDetailInfo()
{
    CustomizeDialogHooks& hooks = GetCustomizeDialogHooks();
    // An empty hook makes the button do nothing; GetCustomizeDialogHooks starts with
    // ShowDriveInfoDialog in it.
    if (hooks.showDriveInfo) hooks.showDriveInfo(m_nBurnEngineRow, m_nWriterRow, this);
}

void CCustomizeSettingsDlg::OnBrowseDvdFolder()
{
    // One more than the settings record's field, so that a path of 259 characters is seen as too long.
    TCHAR current[APP_SETTING_TEXT_CHARS] = {};
    m_dvdFolderEdit.GetWindowText(current, 257);
    IMalloc* pMalloc = NULL;
    if (FAILED(::SHGetMalloc(&pMalloc)) || pMalloc == NULL) return;

    // info.lpszTitle points into this string, so it has to live until SHBrowseForFolder returns.
    const CString title = GetLangSectionString(_T("PROFILE CUSTOM"), 10524, _T("Select DVD-video output folder"));
    TCHAR displayName[MAX_PATH] = {};
    BROWSEINFO info = {};
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    // The new dialog style needs OLE initialised on this thread in a single-threaded apartment.
    info.ulFlags = BIF_NEWDIALOGSTYLE;
    // A box like the program's own: it holds the window it stands over.
    CWindowBoxHold hold(m_hWnd);
    LPITEMIDLIST pidl = ::SHBrowseForFolder(&info);
    hold.Release();
    if (pidl != NULL)
    {
        TCHAR path[MAX_PATH + 1] = {};
        // Fails for a shell item that is no file system folder; the edit then keeps its text.
        if (::SHGetPathFromIDList(pidl, path))
        {
            CString folder = path;
            // A drive root such as "D:\" already ends in a backslash, while "D:\Movies" gains one.
            // The length is checked after this step, so a 259-character path is refused at 260.
            if (folder.Right(1) != _T("\\")) folder += _T("\\");
            // The settings record holds 259 characters: a longer folder would be cut at OK.
            if (folder.GetLength() > TEXT_FIELD_CHARS)
                ShowInformation(GetLangSectionString(_T("PROFILE CUSTOM"), 10525,
                                                     _T("The folder path is too long. Please select a shorter one.")));
            else
                m_dvdFolderEdit.SetWindowText(folder);
        }
        // The shell hands the item list over to the caller, who frees it with the shell's own
        // allocator.
        pMalloc->Free(pidl);
        UpdateData(TRUE);
    }
    pMalloc->Release();
}

void CCustomizeSettingsDlg::ApplyBurnOptions()
{
    // The values go to the members as well as to the settings record, because
    // ShowCustomizeSettingsDialog reads the members after the window is gone.
    m_bBurnToDvd = m_burnToDvdCheck.GetCheck() == BST_CHECKED;
    m_dvdFolderEdit.GetWindowText(m_strDvdFolder);
    m_discLabelEdit.GetWindowText(m_strBurnLabel);

    g_appSetting.m_bBurnToDvd = m_bBurnToDvd;
    CopyToSetting(g_appSetting.m_szDvdFolder, m_strDvdFolder);
    CopyToSetting(g_appSetting.m_szBurnLabel, m_strBurnLabel);
    g_appSetting.m_nBurnEngine = m_nBurnEngineRow;
    g_appSetting.m_nWriterIndex = m_nWriterRow;
    // A row number means something only within a listed set of speeds, hence -1 when none was
    // shown.
    g_appSetting.m_nWriteSpeed = m_bSpeedsListed ? m_nWriteSpeedRow : -1;
}

// ---- ID3 fields ----

void CCustomizeSettingsDlg::InitId3Fields()
{
    // A genre number outside the list is corrected in the settings record itself, so it stays
    // corrected even after Cancel.
    if (g_appSetting.m_nGenreIndex < 0 || g_appSetting.m_nGenreIndex >= ID3_GENRE_COUNT)
        g_appSetting.m_nGenreIndex = ID3_DEFAULT_GENRE;
    m_strId3Author = g_appSetting.m_szId3Author;
    m_strId3Album = g_appSetting.m_szId3Album;
    m_strId3Genre = g_appSetting.m_szId3Genre;
    m_nGenreIndex = g_appSetting.m_nGenreIndex;
    m_strId3Year = g_appSetting.m_szId3Year;
    m_strId3Comment = g_appSetting.m_szId3Comment;
    m_strId3Track = g_appSetting.m_szId3Track;

    // The edits report every text set here back into the strings: set them from copies.
    const CString author = m_strId3Author, album = m_strId3Album, year = m_strId3Year;
    const CString comment = m_strId3Comment, track = m_strId3Track;
    m_id3AuthorEdit.SetWindowText(author);
    m_id3AlbumEdit.SetWindowText(album);
    m_id3YearEdit.SetWindowText(year);
    m_id3CommentEdit.SetWindowText(comment);
    m_id3TrackEdit.SetWindowText(track);

    m_id3GenreCombo.ResetContent();
    m_id3GenreCombo.InitStorage(ID3_GENRE_COUNT, kGenreTextBytes);
    // The row doubles as the genre number, here and in OnGenreChanged, so the list must keep the
    // order in which names are added.
    for (int genre = 0; genre < ID3_GENRE_COUNT; ++genre) m_id3GenreCombo.AddString(GetId3GenreName(genre));
    m_id3GenreCombo.SetCurSel(m_nGenreIndex);
}

void CCustomizeSettingsDlg::OnGenreChanged()
{
    m_nGenreIndex = m_id3GenreCombo.GetCurSel();
    LPCTSTR name = GetId3GenreName(m_nGenreIndex);
    // Without a selection GetCurSel gives -1; a genre number without a name leaves the genre text
    // empty.
    m_strId3Genre = name != NULL ? name : _T("");
}

void CCustomizeSettingsDlg::OnId3TextChanged(UINT nID)
{
    CString* target = NULL;
    // The message map routes a whole ID range here, so IDs without a string of their own are
    // ignored. Each edit updates its string at once, which is why ApplyId3Fields need not read the
    // controls.
    switch (nID)
    {
        case IDC_CUSTOM_ID3_AUTHOR: target = &m_strId3Author; break;
        case IDC_CUSTOM_ID3_ALBUM: target = &m_strId3Album; break;
        case IDC_CUSTOM_ID3_YEAR: target = &m_strId3Year; break;
        case IDC_CUSTOM_ID3_COMMENT: target = &m_strId3Comment; break;
        case IDC_CUSTOM_ID3_TRACK: target = &m_strId3Track; break;
        default: return;
    }
    GetDlgItemText(nID, *target);
}

void CCustomizeSettingsDlg::SetId3Defaults()
{
    m_strId3Author = kDefaultId3Author;
    m_strId3Album = kDefaultId3Album;
    // Selecting a row from code sends no CBN_SELCHANGE, so OnGenreChanged does not run and both
    // the number and the name are set by hand.
    m_nGenreIndex = ID3_DEFAULT_GENRE;
    m_strId3Genre = GetId3GenreName(ID3_DEFAULT_GENRE);
    m_strId3Year = kDefaultId3Year;
    m_strId3Comment = kDefaultId3Comment;
    m_strId3Track = kDefaultId3Track;
    m_id3AuthorEdit.SetWindowText(kDefaultId3Author);
    m_id3AlbumEdit.SetWindowText(kDefaultId3Album);
    m_id3GenreCombo.SetCurSel(ID3_DEFAULT_GENRE);
    m_id3YearEdit.SetWindowText(kDefaultId3Year);
    m_id3CommentEdit.SetWindowText(kDefaultId3Comment);
    m_id3TrackEdit.SetWindowText(kDefaultId3Track);
}

void CCustomizeSettingsDlg::ApplyId3Fields()
{
    // Reached from OK on profile 302 alone, so defaults or edits made in these fields on another
    // profile are not saved.
    CopyToSetting(g_appSetting.m_szId3Author, m_strId3Author);
    CopyToSetting(g_appSetting.m_szId3Album, m_strId3Album);
    CopyToSetting(g_appSetting.m_szId3Year, m_strId3Year);
    CopyToSetting(g_appSetting.m_szId3Comment, m_strId3Comment);
    CopyToSetting(g_appSetting.m_szId3Track, m_strId3Track);
    g_appSetting.m_nGenreIndex = m_nGenreIndex;
    CopyToSetting(g_appSetting.m_szId3Genre, m_strId3Genre);
}
