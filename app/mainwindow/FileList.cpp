// The main window's operations on the rows of the file list: delete, move, edit, tick boxes,
// statuses, the rows' texts, the progress refresh during a job, audio streams and media details.
#include <cmath>
#include <memory>
#include "app/dialogs/MainWindowDialogs.h"
#include "app/mainwindow/MainWindowHelpers.h"
#include "app/job/OutputSizeEstimate.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "app/job/SourceInfo.h"
#include "app/job/SourceRules.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/Utilities.h"
#include "profiles/ProfileManager.h"

// Gives -1 both before the grid window exists and when nothing is selected, so callers need one
// test for the two cases.
long CreelmillDlg::GetCurrentRow()
{
    if (m_fileGrid.GetSafeHwnd() == NULL) return -1;
    return m_fileGrid.GetCurrentSourceRow();
}

// Exactly one of the two windows is shown, chosen by the record count. The handle tests let it run
// before either window has been created.
void CreelmillDlg::ShowFileListOrPicture()
{
    const BOOL empty = m_sources.GetSize() == 0;
    if (m_fileGrid.GetSafeHwnd() != NULL) m_fileGrid.ShowWindow(empty ? SW_HIDE : SW_SHOW);
    if (m_emptyListWnd.GetSafeHwnd() != NULL) m_emptyListWnd.ShowWindow(empty ? SW_SHOW : SW_HIDE);
}

void CreelmillDlg::OnDeleteSource()
{
    // The add worker appends to the array: rows keep still until it has added its last file.
    if (m_bAddingRows) return;
    const long row = GetCurrentRow();
    // The row is checked against both the array and the grid, because OnAddSourceRow puts a record
    // in the array before its row reaches the grid.
    if (row >= 0 && row < m_sources.GetSize() && row < m_fileGrid.GetRowCount())
    {
        struCSourceInfo* deleted = m_sources[row];
        {
            CSingleLock lock(&m_sourcesLock, TRUE);
            // Taken out under the lock and deleted afterwards, so a later SourceAt call cannot
            // return the deleted record. The grid row goes last, which makes row n stand for
            // element n again.
            m_sources.RemoveAt(row);
        }
        delete deleted;
        m_fileGrid.DeleteSourceRow(row);
    }
    if (m_sources.GetSize() == 0) ShowFileListOrPicture();
}

void CreelmillDlg::OnMoveUp()
{
    if (m_bAddingRows) return;
    const long row = GetCurrentRow();
    // Refuses both no selection (-1) and the top row (0), which has no row above it to swap with.
    if (row < 1 || row >= m_sources.GetSize()) return;
    {
        // Halfway through the swap one record is in the array twice and the other not at all; the
        // lock keeps SourceAt from reading that state.
        CSingleLock lock(&m_sourcesLock, TRUE);
        struCSourceInfo* moved = m_sources[row];
        m_sources[row] = m_sources[row - 1];
        m_sources[row - 1] = moved;
    }
    // Every row's text is rewritten from the swapped array first; the grid is then told the row's
    // old index, not its new one.
    RefreshSourceRow();
    m_fileGrid.MoveCurrentRowUp(row);
}

void CreelmillDlg::OnMoveDown()
{
    if (m_bAddingRows) return;
    const long row = GetCurrentRow();
    // The last row has nothing below it: with three records, rows 0 and 1 can move down and row 2
    // cannot.
    if (row < 0 || row >= m_sources.GetSize() - 1) return;
    {
        CSingleLock lock(&m_sourcesLock, TRUE);
        struCSourceInfo* moved = m_sources[row];
        m_sources[row] = m_sources[row + 1];
        m_sources[row + 1] = moved;
    }
    RefreshSourceRow();
    m_fileGrid.MoveCurrentRowDown(row);
}

void CreelmillDlg::OnEditMovie()
{
    // Playback stops before the row is checked, so it ends even when no row is selected and no
    // editor opens.
    OnStopPlay();
    const long row = GetCurrentRow();
    if (row < 0 || row >= m_sources.GetSize() || !GetMainWindowDialogs().runMovieEditor) return;
    GetMainWindowDialogs().runMovieEditor(m_sources[row], this, &m_pMovieEditor);
    // The editor call was given the address of this pointer; it is cleared on return so that
    // nothing uses an editor that has finished.
    m_pMovieEditor = NULL;
    RefreshSourceRow();
    // The editor covered the list: its scroll bars are drawn again with it, which the uncovering
    // alone left blank.
    m_fileGrid.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE);
}

// Copies the tick column back into the records, relying on grid row n being element n. The cell
// text is read as a number, so "1" means ticked, while "0" or an empty cell means unticked.
void CreelmillDlg::ReadCheckBoxes()
{
    for (int i = 0; i < m_sources.GetSize(); ++i)
    {
        CString text;
        m_fileGrid.GetTextAt(CCellTypeGrid::COL_TICK, i, &text);
        m_sources[i]->m_bChecked = _wtoi(text) != 0 ? 1 : 0;
    }
}

// Updates a single record at the moment of the click, where ReadCheckBoxes goes through the whole
// list. Any nonzero value is stored as 1.
void CreelmillDlg::OnSourceTicked(long nRow, int bTicked)
{
    if (IsSourceRow(static_cast<WPARAM>(nRow))) m_sources[nRow]->m_bChecked = bTicked ? 1 : 0;
}

void CreelmillDlg::ResetStatuses()
{
    const CString ready = GetLangSectionString(_T("MainDialog"), 7036, _T("Ready"));
    for (int i = 0; i < m_sources.GetSize(); ++i)
    {
        struCSourceInfo* source = m_sources[i];
        // Unticked rows keep the status, percentage and frame count they had.
        if (!source->m_bChecked) continue;
        source->m_strStatus = ready;
        source->m_nPercent = 0;
        source->m_nFrames = 0;
    }
    RefreshSourceRow();
}

// Gathers one record's values for the grid. The index is not checked here, so callers pass one
// inside m_sources.
void CreelmillDlg::BuildRow(int nIndex, struCGridRow& row, BOOL bFormatInfo)
{
    struCSourceInfo* source = m_sources[nIndex];
    row.ticked = source->m_bChecked;
    row.input = GetFileNameFromPath(source->m_strSourcePath);
    // Must come before the detail text is copied: FormatSourceInfo also rebuilds m_strDetailText.
    // Without bFormatInfo the info stays empty and the detail is the one stored last.
    if (bFormatInfo) row.info = FormatSourceInfo(source);
    row.detail = source->m_strDetailText;
    row.output = GetFileNameFromPath(source->m_strOutputPath);
    row.status = source->m_strStatus;
    row.percent = source->m_nPercent;
}

// Rewrites all rows, not just the current one, and does nothing until the grid window exists.
void CreelmillDlg::RefreshSourceRow()
{
    if (m_fileGrid.GetSafeHwnd() == NULL) return;
    for (int i = 0; i < m_sources.GetSize(); ++i)
    {
        struCGridRow row;
        BuildRow(i, row, TRUE);
        m_fileGrid.UpdateSourceRow(i, row);
    }
}

LRESULT CreelmillDlg::OnRefreshSources(WPARAM, LPARAM)
{
    for (int i = 0; i < m_sources.GetSize(); ++i)
    {
        struCGridRow row;
        // Formatting the info also renews each record's stored detail text, although the grid is
        // updated here through UpdateProgressCell alone.
        BuildRow(i, row, TRUE);
        m_fileGrid.UpdateProgressCell(i, row);
    }
    m_fileGrid.RedrawColumn(CCellTypeGrid::COL_STATUS);
    PumpMessages();
    return 0;
}

// Builds two texts from the same values: the one-line summary is returned, and the multi-line
// detail is stored in the record for BuildRow. Without a source or a current profile it returns an
// empty text and leaves the stored detail as it was.
CString CreelmillDlg::FormatSourceInfo(struCSourceInfo* pSource)
{
    if (pSource == NULL || g_profileManager.GetCurrentProfile() == NULL) return CString();
    const CString T = GetLangSectionString(_T("MainDialog"), 7031, _T("Total:"));
    const CString D = GetLangSectionString(_T("MainDialog"), 7032, _T("Trimed duration:"));
    const CString S = GetLangSectionString(_T("MainDialog"), 7033, _T("Size:"));
    const CString O = GetLangSectionString(_T("MainDialog"), 7034, _T("Output File:"));
    const CString N = GetLangSectionString(_T("MainDialog"), 7035, _T("Not Trimed"));
    const CString A = GetLangSectionString(_T("MainDialog"), 7063, _T("Audio Streams:"));
    const CString C = GetLangSectionString(_T("MainDialog"), 7064, _T("Current Audio:"));
    // The cast drops the fraction before formatting, so 61.9 is shown as 61.
    const CString total = FormatDuration(static_cast<int>(pSource->m_dDuration));
    const CString length = FormatDuration(static_cast<int>(pSource->m_dSelectedLength));
    const double size = EstimateSourceSizeMB(pSource);
    const int w = pSource->m_nWidth;
    const int h = pSource->m_nHeight;
    // Small differences do not count as a trim: 60.0 against 59.95 differs by 0.05 and is
    // untrimmed, while 60.0 against 59.5 differs by 0.5 and is trimmed.
    const BOOL trimmed = std::fabs(pSource->m_dDuration - pSource->m_dSelectedLength) > 0.1;
    // The audio streams the probe found: the record counts at least one track (a task always names
    // one), while a file without sound has none, and its details hold none.
    const int audioStreams = pSource->AudioStreamCount() > 0 ? pSource->m_nAudioTracks : 0;

    CString result, detail;
    if (trimmed)
    {
        // The arguments must follow the order and types of the format string, which Format cannot
        // check at run time. The untrimmed branch has one value fewer, as it shows a fixed phrase
        // instead of a length.
        result.Format(_T("%s %s; %s %s; %s%dx%d; %s%.2fM;"), (LPCTSTR)T, (LPCTSTR)total, (LPCTSTR)D, (LPCTSTR)length,
                      (LPCTSTR)S, w, h, (LPCTSTR)O, size);
        detail.Format(_T("%s %s;\n%s%s;\n%s%dx%d;\n%s%.2fM;\n%s %d;\n"), (LPCTSTR)T, (LPCTSTR)total, (LPCTSTR)D,
                      (LPCTSTR)length, (LPCTSTR)S, w, h, (LPCTSTR)O, size, (LPCTSTR)A, audioStreams);
    }
    else
    {
        result.Format(_T("%s %s; %s; %s%dx%d; %s%.2fM;"), (LPCTSTR)T, (LPCTSTR)total, (LPCTSTR)N, (LPCTSTR)S, w, h,
                      (LPCTSTR)O, size);
        detail.Format(_T("%s %s;\n%s;\n%s%dx%d;\n%s%.2fM;\n%s %d;\n"), (LPCTSTR)T, (LPCTSTR)total, (LPCTSTR)N,
                      (LPCTSTR)S, w, h, (LPCTSTR)O, size, (LPCTSTR)A, audioStreams);
    }
    const int streams = pSource->AudioStreamCount();
    for (int i = 0; i < streams; ++i)
    {
        const struCAudioStreamInfo& stream = pSource->m_detail.audioStream(i);
        CString line;
        line.Format(_T("  Audio Stream #%d: %s, \n    %s, \n    %s;\n"), i, stream.szFormat, stream.szChannel,
                    stream.szLanguage);
        detail += line;
    }
    CString current;
    // The number counts from 0, like the stream numbers in the lines above, so 1 means the second
    // stream.
    current.Format(_T("%s %d;"), (LPCTSTR)C, pSource->m_nSelectedTrack);
    detail += current;
    pSource->m_strDetailText = detail;
    return result;
}

double CreelmillDlg::EstimateSourceSizeMB(struCSourceInfo* pSource)
{
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    // Returns 0 silently, since this runs for each row that is formatted; EstimateOutputSizeMB,
    // which covers the list in one call, shows a message instead.
    if (profile == NULL || pSource == NULL) return 0.0;
    return EstimateSourceOutputMB(*profile, CurrentBitrateKbps(profile->m_videoBitrate),
                                  CurrentBitrateKbps(profile->m_audioBitrate), *pSource);
}

double CreelmillDlg::EstimateOutputSizeMB()
{
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    if (profile == NULL)
    {
        AfxMessageBox(GetLangString(5007, _T("Failed of Getting current profile, Please restart software!")), MB_OK);
        return 0.0;
    }
    return EstimateJobOutputMB(*profile, CurrentBitrateKbps(profile->m_videoBitrate),
                               CurrentBitrateKbps(profile->m_audioBitrate), m_sources);
}

// Changes the names in the records only; the grid shows them after its rows are next rewritten, as
// RefreshSourceRow does. Without a current profile the names stay as they are.
void CreelmillDlg::ChangeOutputExtensions()
{
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    if (profile == NULL) return;
    for (int i = 0; i < m_sources.GetSize(); ++i)
    {
        // The row's own name is no collision with itself: a profile change back and forth gives the
        // row its old name again instead of a new number each time.
        struCSourceInfo* source = m_sources[i];
        source->m_strOutputPath =
            MakeUniqueOutputName(WithOutputExtension(source->m_strOutputPath, profile->m_strExt), source);
    }
}

// Gives NULL for a row outside the list. The lock covers the lookup and is released on return, so
// the record must stay alive for as long as the caller uses the pointer.
struCSourceInfo* CreelmillDlg::SourceAt(int nRow)
{
    CSingleLock lock(&m_sourcesLock, TRUE);
    return nRow >= 0 && nRow < m_sources.GetSize() ? m_sources[nRow] : NULL;
}

LRESULT CreelmillDlg::OnAddSourceRow(WPARAM wParam, LPARAM lParam)
{
    // The message hands over both objects. Holding them in unique_ptr from the start frees
    // whichever one did arrive if the other is NULL.
    std::unique_ptr<struCRowText> text(reinterpret_cast<struCRowText*>(wParam));
    std::unique_ptr<struCSourceInfo> source(reinterpret_cast<struCSourceInfo*>(lParam));
    if (text == NULL || source == NULL) return 1;
    // Named here, where every other name is given and changed: the names of all rows are read on
    // this thread only.
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    const CString ext = profile != NULL ? profile->m_strExt : CString();
    source->m_strOutputPath =
        MakeUniqueOutputName(PlainOutputPath(g_appSetting.OutputFolder(), source->m_strSourcePath, ext));
    // The grid's copy is cut to 259 characters and a terminator; m_strOutputPath keeps the whole
    // path.
    lstrcpynW(text->szOutput, GetFileNameFromPath(source->m_strOutputPath), 260);
    const CString ready = GetLangSectionString(_T("MainDialog"), 7036, _T("Ready"));
    lstrcpynW(text->szStatus, ready, 100);

    // The record is in the array before its row reaches the grid.
    struCSourceInfo* added = source.release();
    {
        CSingleLock lock(&m_sourcesLock, TRUE);
        m_sources.Add(added);
    }
    // The test keeps the count of files still to come from going below 0.
    if (m_nAddFilesLeft > 0) ::InterlockedDecrement(&m_nAddFilesLeft);
    struCGridRow gridRow;
    gridRow.ticked = added->m_bChecked;
    gridRow.input = text->szInput;
    gridRow.info = text->szInfo;
    gridRow.output = text->szOutput;
    gridRow.detail = added->m_strDetailText;
    gridRow.status = text->szStatus;
    gridRow.percent = added->m_nPercent;
    m_fileGrid.AddSourceRow(gridRow);
    ShowFileListOrPicture();
    return 1;
}

LRESULT CreelmillDlg::OnSourceSelected(WPARAM wParam, LPARAM)
{
    // Emptied before the row is checked, so a selection that is no source row leaves no streams of
    // the previous one behind.
    m_audioStreamCombo.ResetContent();
    if (!IsSourceRow(wParam)) return 0;
    struCSourceInfo* source = m_sources[static_cast<INT_PTR>(wParam)];
    const int streams = source->AudioStreamCount();
    for (int i = 0; i < streams; ++i)
    {
        const struCAudioStreamInfo& stream = source->m_detail.audioStream(i);
        CString text;
        text.Format(_T("Audio Stream #%d: %s, %s, %s;"), i, stream.szFormat, stream.szChannel, stream.szLanguage);
        m_audioStreamCombo.AddString(text);
    }
    // The track is used directly as a list index, here and in OnAudioTrackChanged, so entry n has
    // to be stream n.
    m_audioStreamCombo.SetCurSel(source->m_nSelectedTrack);
    return 0;
}

void CreelmillDlg::OnAudioTrackChanged()
{
    const long row = GetCurrentRow();
    // GetCurSel gives -1 when nothing is chosen; BuildEncodeTask sends a negative selection as
    // track id -1, the same as for the default track.
    if (IsSourceRow(static_cast<WPARAM>(row))) m_sources[row]->m_nSelectedTrack = m_audioStreamCombo.GetCurSel();
    RefreshSourceRow();
}

LRESULT CreelmillDlg::OnGetAudioTrackCount(WPARAM wParam, LPARAM)
{
    if (!IsSourceRow(wParam)) return 0;
    // The grid offers one menu item per track: a count from a probe reply stays within the
    // record's track ids.
    const int tracks = m_sources[static_cast<INT_PTR>(wParam)]->m_nAudioTracks;
    // A negative count becomes 0, the same answer as for a row that is not in the list.
    return tracks < 0 ? 0 : (tracks > SOURCE_MAX_TRACK_IDS ? SOURCE_MAX_TRACK_IDS : tracks);
}

LRESULT CreelmillDlg::OnSetAudioTrack(WPARAM wParam, LPARAM lParam)
{
    if (IsSourceRow(wParam))
    {
        m_sources[static_cast<INT_PTR>(wParam)]->m_nSelectedTrack = static_cast<int>(lParam);
        // Posted, so the combo box is refilled after this handler has returned and the new track
        // is already in the record.
        PostMessage(WM_SOURCE_SELECTED, wParam, 0);
    }
    LogPrintf(LOG_LEVEL_INFO, _T("Set auduo stream iIndex:%d, iSel:%d\n"), static_cast<int>(wParam),
              static_cast<int>(lParam));
    RefreshSourceRow();
    return 0;
}

LRESULT CreelmillDlg::OnShowMediaInfo(WPARAM wParam, LPARAM)
{
    if (!IsSourceRow(wParam) || !GetMainWindowDialogs().showMediaInfo) return 0;
    // Rows are rewritten only after IDOK; any other result leaves the list as it is.
    if (GetMainWindowDialogs().showMediaInfo(m_sources[static_cast<INT_PTR>(wParam)]) == IDOK)
    {
        RefreshSourceRow();
        // Sends the row that is current now, which need not be the one in wParam, because the
        // combo box belongs to the selected row.
        PostMessage(WM_SOURCE_SELECTED, static_cast<WPARAM>(GetCurrentRow()), 0);
    }
    return 0;
}
