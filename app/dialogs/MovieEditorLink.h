#pragma once
// How the main window runs the movie editor: the editor (a lower layer) sees the source through
// struCMovieEditSource and the encoder pool through IMovieEditorPool; this file builds both from
// the application's source record and pool and stores the editor's results back.
#include "app/encoder/EncoderProxyPool.h"
#include "app/job/SourceInfo.h"
#include "editor/MovieEditorSource.h"

class CMovieEditorDlg;

// The application's encoder pool behind the editor's interface.
class CMovieEditorPool : public CEncoderProxyPool, public IMovieEditorPool
{
public:
    explicit CMovieEditorPool(CWnd* pOwner) : CEncoderProxyPool(pOwner) {}

    BOOL RestartEncoders() override { return CEncoderProxyPool::RestartEncoders(); }
    void RemoveAllEncoders() override { CEncoderProxyPool::RemoveAllEncoders(); }
    int GetPlayerState() override { return CEncoderProxyPool::GetPlayerState(); }
    int GetPlayerParam() override { return CEncoderProxyPool::GetPlayerParam(); }
    BOOL GrabMediaImage(LPCTSTR lpszMediaPath, LPCTSTR lpszImagePath, double dSeconds) override
    {
        return CEncoderProxyPool::GrabMediaImage(lpszMediaPath, lpszImagePath, dSeconds);
    }
    void StartPreviewPlayback(int nTaskId, LPCTSTR lpszMediaPath, HWND hRenderWnd, LPCTSTR lpszSnapshotFolder,
                              int nPlayerParam, int nFileFormat, const char* pszVideoCodec, int nAudioTrackId) override
    {
        CEncoderProxyPool::StartPreviewPlayback(nTaskId, lpszMediaPath, hRenderWnd, lpszSnapshotFolder, nPlayerParam,
                                                nFileFormat, pszVideoCodec, nAudioTrackId);
    }
    void SendPlayerControl(int nCode, float fSeconds) override
    {
        CEncoderProxyPool::SendPlayerControl(nCode, fSeconds);
    }
    BOOL CaptureScreenShot(CString& strPath) override { return CEncoderProxyPool::CaptureScreenShot(strPath); }
    CString GetSnapshotRefusal() override;
    void RemovePlayer() override;
    BOOL DispatchProxyReply(const COPYDATASTRUCT* pData) override
    {
        return CEncoderProxyPool::DispatchProxyReply(pData);
    }
};

// The editor's view of a source record, and the editor's results written back into the record.
struCMovieEditSource MovieEditSourceOf(struCSourceInfo& source);
void StoreMovieEditResult(const struCMovieEditSource& edited, struCSourceInfo& source);

// Runs the editor modally on a source; *ppEditor points at it while it runs.
INT_PTR RunMovieEditor(struCSourceInfo* source, CWnd* parent, CMovieEditorDlg** ppEditor);
// The editor's pool when its window is valid and it is not closing, else NULL.
CEncoderProxyPool* MovieEditorReplyPool(CMovieEditorDlg* editor);
