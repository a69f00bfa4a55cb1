/*
 * Runs the movie editor on a separate set of edit values taken from a source record. The values
 * are filled before the modal loop and stored back only when it ends with IDOK. While the editor
 * runs, its pointer is published to the caller, and MovieEditorReplyPool turns that pointer into
 * the encoder pool that should get the replies.
 */
#include "app/dialogs/MovieEditorLink.h"
#include "app/dialogs/SourceFileDialog.h"
#include "app/job/SourceRules.h"
#include "editor/MovieEditorDlg.h"

// Tests the longest name a snapshot can get, so the answer does not change with the time of day.
// Empty means no refusal.
CString CMovieEditorPool::GetSnapshotRefusal()
{
    const CString tooLong = FirstPathOverRecordLimit({LongestSnapshotPath(GetSnapshotFolder())});
    return tooLong.IsEmpty() ? CString() : SnapshotPathTooLongNotice(tooLong);
}

// Removes the first client that is playing or paused. The index is found under the client lock,
// which the inner block releases before RemoveEncoderAt is called; -1 means no player, and nothing
// is removed.
void CMovieEditorPool::RemovePlayer()
{
    int player = -1;
    {
        CSingleLock lock(&GetClientLock(), TRUE);
        for (int i = 0; i < GetCount(); ++i)
        {
            EncoderProxyClient* client = GetAt(i);
            if (client != NULL && (client->GetState() == ENCODER_PLAYING || client->GetState() == ENCODER_PLAY_PAUSED))
            {
                player = i;
                break;
            }
        }
    }
    if (player >= 0) RemoveEncoderAt(player);
}

struCMovieEditSource MovieEditSourceOf(struCSourceInfo& source)
{
    struCMovieEditSource edit;
    // Points at the live record, not a copy, so the record must outlive the edit values.
    edit.pOverlay = &source;
    edit.strSourcePath = source.m_strSourcePath;
    edit.dDuration = source.m_dDuration;
    edit.dTrimStart = source.m_dTrimStart;
    edit.dTrimEnd = source.m_dTrimEnd;
    edit.dSelectedLength = source.m_dSelectedLength;
    edit.bTrimEnabled = source.m_bTrimEnabled;
    edit.bCropEnabled = source.m_bCropEnabled;
    edit.bSubtitleEnabled = source.m_bSubtitleEnabled;
    edit.strSubtitleFont = source.m_szSubtitleFont;
    edit.nSubtitlePos = source.m_nSubtitlePos;
    edit.nSubtitleSize = source.m_nSubtitleSize;
    edit.crSubtitle = source.m_crSubtitle;
    edit.bHasVideo = source.m_bHasVideo;
    edit.nFileFormat = source.m_nFileFormat;
    edit.strVideoCodec = source.m_szVideoCodec;
    // Stays -1 when the default track is selected or the index lies outside the table. With
    // default 0 and selected 2, it becomes m_nTrackIds[2].
    edit.nAudioTrackId = -1;
    if (source.m_nSelectedTrack != source.m_nDefaultTrack && source.m_nSelectedTrack >= 0 &&
        source.m_nSelectedTrack < SOURCE_MAX_TRACK_IDS)
        edit.nAudioTrackId = source.m_nTrackIds[source.m_nSelectedTrack];
    edit.nDetailDurationMs = source.m_detail.nDurationMs;
    return edit;
}

// Writes back trim, crop switch, selected length and subtitle position only; the other copied
// values, such as font and colour, are not stored from here.
void StoreMovieEditResult(const struCMovieEditSource& edited, struCSourceInfo& source)
{
    source.m_dTrimStart = edited.dTrimStart;
    source.m_dTrimEnd = edited.dTrimEnd;
    source.m_dSelectedLength = edited.dSelectedLength;
    source.m_bTrimEnabled = edited.bTrimEnabled;
    source.m_bCropEnabled = edited.bCropEnabled;
    source.m_nSubtitlePos = edited.nSubtitlePos;
}

INT_PTR RunMovieEditor(struCSourceInfo* source, CWnd* parent, CMovieEditorDlg** ppEditor)
{
    if (source == NULL) return IDCANCEL;
    // The editor gets this local's address, which holds because the modal loop and the delete both
    // end before the function returns.
    struCMovieEditSource edit = MovieEditSourceOf(*source);
    CMovieEditorDlg* editor = new CMovieEditorDlg(
        &edit, parent, [](CWnd* owner) { return std::unique_ptr<IMovieEditorPool>(new CMovieEditorPool(owner)); });
    if (ppEditor != NULL) *ppEditor = editor;
    const INT_PTR result = editor->DoModal();
    // Cleared before the delete, so the caller's pointer never names a destroyed editor.
    if (ppEditor != NULL) *ppEditor = NULL;
    delete editor;
    if (result == IDOK) StoreMovieEditResult(edit, *source);
    return result;
}

CEncoderProxyPool* MovieEditorReplyPool(CMovieEditorDlg* editor)
{
    if (editor == NULL || !::IsWindow(editor->GetSafeHwnd()) || editor->m_bClosing) return NULL;
    // The cast relies on RunMovieEditor's factory, which makes only CMovieEditorPool objects. An
    // editor given another kind of pool must not come through here.
    return static_cast<CMovieEditorPool*>(editor->m_pool.get());
}
