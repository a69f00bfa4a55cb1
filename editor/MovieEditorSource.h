#pragma once
// What the movie editor needs of the application, which lives in a higher layer: the source being
// edited and the encoder pool the editor previews and grabs through.
//
// The application's source record is not visible here, so the editor works on a
// struCMovieEditSource: the overlay half of the record is the record itself (edited in place, like
// the canvas size the panel reports), the other values are copied in by the caller, and on OK the
// editor writes its results into this struct for the caller to store back in the record.
#include <afx.h>
#include <afxwin.h>
#include <functional>
#include <memory>
#include "OverlaySource.h"

struct struCMovieEditSource
{
    struCOverlaySource* pOverlay = NULL; // the record's overlay half, written in place
    CString strSourcePath;
    double dDuration = 0.0; // seconds
    double dTrimStart = 0.0;
    double dTrimEnd = 0.0;
    double dSelectedLength = 0.0;
    int bTrimEnabled = 0;
    int bCropEnabled = 0;
    int bSubtitleEnabled = 0;
    CString strSubtitleFont; // the subtitle's TrueType file
    int nSubtitlePos = 20;   // 0 bottom .. 180 top
    int nSubtitleSize = 10;
    COLORREF crSubtitle = RGB(0, 0, 255);
    int bHasVideo = 0;
    int nFileFormat = 0; // container id
    CStringA strVideoCodec;
    int nAudioTrackId = -1;    // -1 plays the default track
    int nDetailDurationMs = 0; // the media details' duration
};

// The encoder pool operations the editor uses; the application passes its pool behind this.
class IMovieEditorPool
{
public:
    virtual ~IMovieEditorPool() {}
    virtual BOOL RestartEncoders() = 0;
    virtual void RemoveAllEncoders() = 0;
    // The player process's state, or ENCODER_NO_PLAYER.
    virtual int GetPlayerState() = 0;
    // The player's parameter (the source's has-video flag), 0 without a player.
    virtual int GetPlayerParam() = 0;
    virtual BOOL GrabMediaImage(LPCTSTR lpszMediaPath, LPCTSTR lpszImagePath, double dSeconds) = 0;
    virtual void StartPreviewPlayback(int nTaskId, LPCTSTR lpszMediaPath, HWND hRenderWnd, LPCTSTR lpszSnapshotFolder,
                                      int nPlayerParam, int nFileFormat, const char* pszVideoCodec,
                                      int nAudioTrackId) = 0;
    virtual void SendPlayerControl(int nCode, float fSeconds) = 0;
    // Captures the shown frame; the path of the saved frame comes back in strPath.
    virtual BOOL CaptureScreenShot(CString& strPath) = 0;
    // Empty when the player can save a capture in the folder it was started with; else the notice
    // that says why it cannot (the folder's path is too long), and no capture is to be asked.
    virtual CString GetSnapshotRefusal() = 0;
    // Removes the player whose playback has ended (its process is done).
    virtual void RemovePlayer() = 0;
    // Hands an encoder process's reply (WM_COPYDATA to the editor) to the waiting client.
    virtual BOOL DispatchProxyReply(const COPYDATASTRUCT* pData) = 0;
};

// Makes the editor's own pool, with the editor as the owner of its processes.
typedef std::function<std::unique_ptr<IMovieEditorPool>(CWnd* pOwner)> MovieEditorPoolFactory;
