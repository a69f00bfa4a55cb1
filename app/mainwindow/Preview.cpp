// The main window's preview: the current source plays in the preview picture through one fresh
// encoder process, which reports its position back; the play/pause, stop and snapshot buttons, the
// position slider and the time edit drive it. Everything here runs on the user-interface thread.
#include "app/mainwindow/ReelmillDlg.h"
#include "app/dialogs/SourceFileDialog.h"
#include "app/job/JobFailure.h"
#include "app/job/SourceRules.h"
#include "app/job/SourceInfo.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"

// 0 while the user drags the position slider: position reports then leave it where the user holds it.
int g_bSliderFollowsPlayer = 1;

namespace
{
const COLORREF kButtonKey = RGB(255, 0, 255);
// Slider units per second: one unit is a tenth of a second.
const int kUnitsPerSecond = 10;
} // namespace

void CreelmillDlg::SetPlayButtonLook(BOOL bPauseLook)
{
    if (m_btnPlay.GetSafeHwnd() == NULL) return;
    const UINT bitmap = bPauseLook ? IDB_PAUSE : IDB_PLAY;
    const UINT disabled = bPauseLook ? IDB_PAUSE_DISABLED : IDB_PLAY_DISABLED;
    m_btnPlay.SetBitmaps(bitmap, kButtonKey, bitmap, kButtonKey, disabled, kButtonKey);
    m_btnPlay.SetPressedBitmap(bPauseLook ? IDB_PAUSE_PRESSED : IDB_PLAY_PRESSED, kButtonKey);
    m_btnPlay.SetTooltipText(bPauseLook ? GetLangSectionString(_T("Movie Editor"), 10005, _T("Pause"))
                                        : GetLangSectionString(_T("Movie Editor"), 10004, _T("Play")),
                             TRUE);
}

void CreelmillDlg::ShowPreviewTime(int nPositionSeconds)
{
    if (m_timeEdit.GetSafeHwnd() == NULL) return;
    m_timeEdit.SetInputData(FormatHMSPair(nPositionSeconds, m_nPreviewLength / kUnitsPerSecond), 0, TRUE);
}

BOOL CreelmillDlg::IsPlayerAlive()
{
    EncoderProxyClient* pPlayer = NULL;
    if (!m_encoderPool.GetPlayer(&pPlayer)) return FALSE;
    HANDLE hProcess = pPlayer->GetProcessHandle();
    return hProcess != NULL && ::WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT;
}

void CreelmillDlg::OnPlayPause()
{
    if (m_encoderPool.GetPlayerState() != ENCODER_NO_PLAYER)
    {
        TogglePreviewPause();
        return;
    }
    const long row = GetCurrentRow();
    if (row < 0 || row >= m_sources.GetSize() || row >= m_fileGrid.GetRowCount()) return;
    struCSourceInfo* source = m_sources[row];
    // A file gone since it was added is named as gone, not left to fail as unplayable.
    if (SourceFailureReason(JOB_FAILURE_UNREADABLE, source->m_strSourcePath) == JOB_FAILURE_SOURCE_GONE)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("Preview of %s: the file no longer exists\n"), (LPCTSTR)source->m_strSourcePath);
        SkinlessAfxMessageBox(SourceGoneNotice(source->m_strSourcePath), MB_OK | MB_ICONWARNING);
        return;
    }

    if (!m_encoderPool.RestartEncoders())
    {
        CString text;
        text.Format(_T("%s\n%s"), (LPCTSTR)GetLangString(4010, _T("Encoder Proxy setup error!")),
                    (LPCTSTR)GetLangString(4012, _T("Please reinstalled this software, or contact Support.")));
        SkinlessAfxMessageBox(text, MB_OK);
        return;
    }

    int nAudioTrackId = -1;
    if (source->m_nSelectedTrack != source->m_nDefaultTrack && source->m_nSelectedTrack >= 0 &&
        source->m_nSelectedTrack < SOURCE_MAX_TRACK_IDS)
        nAudioTrackId = source->m_nTrackIds[source->m_nSelectedTrack];
    // Snapshots go into the output folder as the user gave it: a folder longer than the settings'
    // field is passed whole, and a snapshot is refused there rather than saved under its cut text.
    m_encoderPool.StartPreviewPlayback(static_cast<int>(row), source->m_strSourcePath, m_previewWnd.GetSafeHwnd(),
                                       g_appSetting.OutputFolder(), source->m_bHasVideo, source->m_nFileFormat,
                                       source->m_szVideoCodec, nAudioTrackId);

    m_nPreviewLength = source->m_detail.nDurationMs / 100;
    if (m_positionSlider.GetSafeHwnd() != NULL)
    {
        m_positionSlider.SetRange(0, m_nPreviewLength, FALSE);
        m_positionSlider.SetPos(0);
    }
    SetPlayButtonLook(TRUE);
    m_previewWnd.SetPlaying(1);
    Invalidate();
}

void CreelmillDlg::TogglePreviewPause()
{
    switch (m_encoderPool.GetPlayerState())
    {
        case ENCODER_PLAYING:
            SetPlayButtonLook(FALSE);
            m_encoderPool.SendPlayerControl(PLAYER_PAUSE, 0.0f);
            break;
        case ENCODER_PLAY_PAUSED:
            SetPlayButtonLook(TRUE);
            m_encoderPool.SendPlayerControl(PLAYER_PAUSE, 0.0f);
            break;
        default: break;
    }
}

void CreelmillDlg::OnStopPlay()
{
    if (m_encoderPool.GetPlayerState() != ENCODER_NO_PLAYER) m_encoderPool.SendPlayerControl(PLAYER_STOP, 0.0f);
    // Every process of the pool goes, not only the player; but while a job runs the pool holds
    // the job's processes (and no player: Start stopped the preview), which only the job ends.
    if (!IsJobRunning()) m_encoderPool.RemoveAllEncoders();
    m_previewWnd.SetPlaying(0);
    if (m_timeEdit.GetSafeHwnd() != NULL) m_timeEdit.SetInputData(FormatHMSPair(0, 0), 0, TRUE);
    if (m_positionSlider.GetSafeHwnd() != NULL) m_positionSlider.SetPos(0);
    SetPlayButtonLook(FALSE);
    if (GetSafeHwnd() != NULL) Invalidate();
}

void CreelmillDlg::OnSeek(UINT nScrollCode)
{
    if (m_encoderPool.GetPlayerState() == ENCODER_NO_PLAYER) return;
    const UINT position = static_cast<UINT>(m_positionSlider.SendMessage(TBM_GETPOS, 0, 0));
    g_bSliderFollowsPlayer = 0;
    const float seconds = static_cast<float>(position / 10.0);
    ShowPreviewTime(static_cast<int>(seconds));
    // Dragging only moves the time text; the process seeks once, when the drag or click ends.
    if (nScrollCode != SB_ENDSCROLL)
    {
        m_bSliderMoved = TRUE;
        return;
    }
    g_bSliderFollowsPlayer = 1;
    // One release, one seek: the trackbar may end a drag twice (on the button's release and again
    // when it loses the mouse capture), and only the first end follows a move.
    if (!m_bSliderMoved) return;
    m_bSliderMoved = FALSE;
    if (m_encoderPool.GetPlayerParam() == 0) return; // nothing to seek in a source without video
    if (m_encoderPool.GetPlayerState() == ENCODER_PLAY_PAUSED) SetPlayButtonLook(TRUE);
    m_encoderPool.SendPlayerControl(PLAYER_SEEK, seconds);
}

LRESULT CreelmillDlg::OnPlayerReport(WPARAM wParam, LPARAM)
{
    const struCPlayerInfo* info = reinterpret_cast<const struCPlayerInfo*>(wParam);
    if (info == NULL) return 0;
    switch (info->nResult)
    {
        case PLAYER_REPORT_POSITION:
            if (g_bSliderFollowsPlayer == 1)
            {
                const int seconds = static_cast<int>(info->dPosition);
                if (m_positionSlider.GetSafeHwnd() != NULL) m_positionSlider.SetPos(seconds * kUnitsPerSecond);
                ShowPreviewTime(seconds);
            }
            break;
        case PLAYER_REPORT_ENDED:
            // The ended process goes now; the stop resets the window once this report is done.
            m_encoderPool.RemoveEncoderAt(0);
            PostMessage(WM_COMMAND, IDC_STOP_PLAY, reinterpret_cast<LPARAM>(m_hWnd));
            break;
        default: break; // a saved snapshot is the pool's answer to the waiting capture
    }
    return 0;
}

LRESULT CreelmillDlg::OnPlayerFailed(WPARAM, LPARAM)
{
    OnStopPlay();
    AfxMessageBox(_T("Play this file failed."), MB_OK);
    return 0;
}

void CreelmillDlg::OnSnapshot()
{
    // The capture's wait dispatches messages: a second press meanwhile is not a second capture.
    if (m_bCapturing) return;
    const int state = m_encoderPool.GetPlayerState();
    if (state == ENCODER_NO_PLAYER) return;
    // A snapshot whose path the encoder's records cannot carry whole is not asked for: the encoder
    // would save it under a cut path, or in no folder of the user's.
    const CString tooLong = FirstPathOverRecordLimit({LongestSnapshotPath(m_encoderPool.GetSnapshotFolder())});
    if (!tooLong.IsEmpty())
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("Path too long (%d characters, at most %d): %s, no snapshot taken\n"),
                  tooLong.GetLength(), RECORD_PATH_MAX_CHARS, (LPCTSTR)tooLong);
        SkinlessAfxMessageBox(SnapshotPathTooLongNotice(tooLong), MB_OK | MB_ICONWARNING);
        return;
    }
    // A capture resumes a paused preview.
    if (state == ENCODER_PLAY_PAUSED) SetPlayButtonLook(TRUE);

    CString path;
    m_bCapturing = TRUE;
    const BOOL bSaved = m_encoderPool.CaptureScreenShot(path);
    m_bCapturing = FALSE;
    if (!bSaved)
    {
        // Nothing was written (the process failed or ended, or did not answer in time): say so
        // rather than naming a file that does not exist. A player whose process is gone plays
        // no more: the preview stops, and the window can play again.
        LogPrintf(LOG_LEVEL_ERROR, _T("Capture of the preview failed\n"));
        if (!IsPlayerAlive()) OnStopPlay();
        AfxMessageBox(_T("Capture failed, no image was saved."), MB_OK);
        return;
    }
    wchar_t* buffer = new wchar_t[MAX_PATH];
    ZeroMemory(buffer, MAX_PATH * sizeof(wchar_t));
    lstrcpynW(buffer, path, MAX_PATH);
    if (!PostMessage(WM_SNAPSHOT_SAVED, reinterpret_cast<WPARAM>(buffer), 0)) delete[] buffer;
}

LRESULT CreelmillDlg::OnSnapshotSaved(WPARAM wParam, LPARAM)
{
    wchar_t* buffer = reinterpret_cast<wchar_t*>(wParam);
    if (buffer == NULL) return 0;
    CString text = CString(_T("Capture complete, saved as ")) + buffer;
    delete[] buffer;
    AfxMessageBox(text, MB_OK);
    return 0;
}
