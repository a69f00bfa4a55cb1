#pragma once
// Picture windows over static items: an image scaled to the client area, drawn from an
// off-screen canvas. In playing mode they show the video an encoder process hands them frame by
// frame (protocol/PreviewFrames.h) over a near-black surface, hold the last frame while no new one
// comes, and go back to the still when that process ends.
#include <afxwin.h>
#include <afxmt.h>
#include <memory>
#include "Carvan.h"
#include "GDIPlusImage.h"
#include "protocol/PreviewFrames.h"

class CBGImageWindow : public CStatic
{
public:
    CBGImageWindow();
    ~CBGImageWindow() override;

    void SetImage(CString path);
    // Starting or ending playing mode also lets go of the frames of an earlier playback.
    void SetPlaying(BOOL playing);
    BOOL IsPlaying() const { return m_bPlaying; }
    void ReleaseBackImage();
    // The number of the video frame on show, 0 when none is (tests and diagnostics).
    int GetShownFrameNumber();

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // The notice of a new frame: wParam the writing process's id, lParam the frame's number.
    afx_msg LRESULT OnFrameReady(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    // The client size, or FALSE (logged) when no device context can be had for the window.
    BOOL PrepareClientSize(int& width, int& height);
    // Loads a file outside the canvas lock, stretched to exactly width x height.
    static void LoadStretched(CGDIPlusImage& holder, const CString& path, int width, int height);
    void CopyCanvas(CDC* pDC);
    // Draws the image on both canvases (with the red frame when given) and repaints; the caller
    // holds the canvas lock.
    void DrawImageOnCanvases(const CRect* frame);
    // Opens the frame section of a writing process for this window; the caller holds the lock.
    BOOL OpenFrameSource(DWORD processId);
    // Closes the frame section and forgets its frames; the caller holds the lock.
    void ReleaseFrameSource();
    // Draws the held frame, fitted and centred, over the playing surface (with the red frame when
    // one was drawn on the canvases) and repaints; the caller holds the lock.
    void ComposeVideo();

    std::unique_ptr<Gdiplus::Image> m_backImage;
    BOOL m_bPlaying;
    CCarvan m_normalCarvan;
    CCarvan m_backgroundCarvan;
    CGDIPlusImage m_image;
    // The editor's start-up worker sets the image while the user-interface thread paints.
    CCriticalSection m_canvasLock;

    // The red frame last drawn on the canvases, also drawn over the video.
    BOOL m_bFramed = FALSE;
    CRect m_frameRect;
    // The frames of the playing encoder process: its section, mapped for reading, and its process
    // (watched, so that the still comes back when it ends).
    HANDLE m_frameSection = NULL;
    const struCPreviewSection* m_frameView = NULL;
    HANDLE m_frameWriter = NULL;
    DWORD m_frameWriterId = 0;
    PreviewFrame m_frame; // the frame on show; its number is 0 when none is
    BOOL m_bWriterGone = FALSE;
    CCarvan m_videoCarvan; // the playing surface with the frame on it
};

// The editor's preview: the same picture window with a red crop frame over the image.
class CBGImageWindowEX : public CBGImageWindow
{
public:
    CBGImageWindowEX();

    void SetImage(CString path);
    void SetCropFrame(int x, int y, int width, int height);
    void ResetCropFrame();
    void Render();

    int m_nCropX;
    int m_nCropY;
    int m_nCropWidth;
    int m_nCropHeight;
};
