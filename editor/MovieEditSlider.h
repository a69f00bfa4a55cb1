#pragma once
// The movie editor's timeline: a track with an in thumb and an out thumb below it, the blue
// selected part between them and a position marker above it. Every change goes to the parent
// through two registered messages; the values are the parent's own unit.
#include <afxwin.h>
#include <windows.h>
#include <gdiplus.h>
#include <memory>

// The slider's two registered messages, obtained once for the process at static initialisation,
// before any other global object of the program (the application links them first). wParam
// carries the bits of what a message concerns: 1 in thumb, 2 out thumb, 4 position marker;
// lParam is 0.
struct MovieEditSliderMessages
{
    MovieEditSliderMessages();
    UINT nRangeChanging; // a handle was pressed or moved
    UINT nRangeChanged;  // a drag ended: wParam is the dragged handle
};
extern const MovieEditSliderMessages g_movieEditSliderMessages;

#define MOVIE_EDIT_SLIDER_CLASS _T("MFCMovieEditSlider")

class CMovieEditSlider : public CWnd
{
public:
    enum Handle
    {
        kNone = 0,
        kInThumb = 1,
        kOutThumb = 2,
        kPositionMarker = 4
    };
    static const int kHeight = 32; // the window is always this high
    static const int kMargin = 15; // the track starts and ends this far from the sides

    CMovieEditSlider();
    ~CMovieEditSlider() override;

    void SetRange(double a, double b);
    void SetSelection(double in, double out);
    void SetPos(double pos);

    // The pixel of a value on a track of `trackWidth` pixels. A range of zero width (a source
    // without duration) puts every value at the track's start.
    static int ValueToPixel(double value, double min, double max, int trackWidth);

    // Read by the parent when a message arrives.
    double m_dMin;
    double m_dMax;
    double m_dIn;
    double m_dOut;
    double m_dPos;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    int Pixel(double value) const { return ValueToPixel(value, m_dMin, m_dMax, m_nTrackWidth); }
    // Rebuilds the three handle outlines and their hit regions from the current values.
    void BuildShapes();
    void Repaint();
    void Notify(UINT message, WPARAM bits);

    BOOL m_bDragging;
    int m_nDragTarget;
    int m_nGrabOffsetX;
    int m_nGrabOffsetY;
    int m_nTrackWidth;

    // One outline and one hit region per handle: in thumb, out thumb, position marker.
    std::unique_ptr<Gdiplus::GraphicsPath> m_paths[3];
    std::unique_ptr<Gdiplus::Region> m_regions[3];
    // The back buffer, made at the first paint and kept; the graphics draws into the bitmap.
    std::unique_ptr<Gdiplus::Bitmap> m_pBackBuffer;
    std::unique_ptr<Gdiplus::Graphics> m_pBackGraphics;
};
