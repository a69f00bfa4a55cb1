#pragma once
// Picture windows over static items: an image scaled to the client area, drawn from an
// off-screen canvas; in playing mode a near-black surface beneath the video the encoder draws.
#include <afxwin.h>
#include <afxmt.h>
#include <memory>
#include "Carvan.h"
#include "GDIPlusImage.h"

class CBGImageWindow : public CStatic
{
public:
    CBGImageWindow();
    ~CBGImageWindow() override;

    void SetImage(CString path);
    void SetPlaying(BOOL playing) { m_bPlaying = playing; }
    BOOL IsPlaying() const { return m_bPlaying; }
    void ReleaseBackImage();

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    // The client size, or FALSE (logged) when no device context can be had for the window.
    BOOL PrepareClientSize(int& width, int& height);
    // Loads a file outside the canvas lock, stretched to exactly width x height.
    static void LoadStretched(CGDIPlusImage& holder, const CString& path, int width, int height);
    void CopyCanvas(CDC* pDC);
    // Draws the image on both canvases (with the red frame when given) and repaints; the caller
    // holds the canvas lock.
    void DrawImageOnCanvases(const CRect* frame);

    std::unique_ptr<Gdiplus::Image> m_backImage;
    BOOL m_bPlaying;
    CCarvan m_normalCarvan;
    CCarvan m_backgroundCarvan;
    CGDIPlusImage m_image;
    // The editor's start-up worker sets the image while the user-interface thread paints.
    CCriticalSection m_canvasLock;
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
