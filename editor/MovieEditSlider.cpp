/*
 * Draws a time track with three draggable handles and turns mouse drags into new values for the
 * parent. The values are doubles in the parent's unit; Pixel maps them to the window through the
 * track width, which painting and pressing refresh from the client area first, and OnMouseMove
 * maps back. A press hit-tests the handle regions and captures the mouse, moves clamp and store
 * the values, and the release ends the drag, with the parent told at each stage. The setters
 * repaint without telling the parent, so it can call them from its own handlers.
 */
#include "MovieEditSlider.h"

using namespace Gdiplus;

// Windows gives the same number to every caller that registers the same string, so the two strings
// must stay different or the parent could not tell a move from a release.
MovieEditSliderMessages::MovieEditSliderMessages()
    : nRangeChanging(::RegisterWindowMessageW(L"RANGE_CHANGING{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CMovieEditSlider")),
      nRangeChanged(::RegisterWindowMessageW(L"RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CF}CMovieEditSlider"))
{
}

// Built before every other global object of the program, so that whatever is built after finds
// the numbers in place: the priority runs it ahead of every object of default priority (lower
// numbers stay free for the framework's own objects), and the application asks the linker for it
// by name so that it is part of the program even before a window of the program uses it.
__attribute__((init_priority(1000))) const MovieEditSliderMessages g_movieEditSliderMessages;

namespace
{
const ARGB kWhite = 0xFFFFFFFF;
const ARGB kBlack = 0xFF000000;
const ARGB kSelectedBar = 0xFF0000FF;
const ARGB kHandle = 0xFFD3D3D3;
const ARGB kHandleHeld = 0xFF808080;
const int kTrackTop = 15;
const int kThumbTop = 21;
const int kThumbBottom = 36;

enum ShapeIndex
{
    kInShape,
    kOutShape,
    kMarkerShape
};

// The class has to exist before a dialog template that names it creates its controls; constructing
// the slider as a member of the dialog is early enough. The window procedure is only the default
// one, since MFC puts its own in front when the control is attached.
void RegisterSliderClass()
{
    WNDCLASSW existing = {};
    // A second slider finds the class in place; registering it again would fail and throw.
    if (::GetClassInfoW(AfxGetInstanceHandle(), MOVIE_EDIT_SLIDER_CLASS, &existing)) return;
    WNDCLASSW wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
    wc.lpszClassName = MOVIE_EDIT_SLIDER_CLASS;
    if (!::RegisterClassW(&wc)) AfxThrowResourceException();
}
}

BEGIN_MESSAGE_MAP(CMovieEditSlider, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CMovieEditSlider::CMovieEditSlider()
    : m_dMin(0.0), m_dMax(1.0), m_dIn(0.0), m_dOut(1.0), m_dPos(0.0), m_bDragging(FALSE), m_nDragTarget(kInThumb),
      m_nGrabOffsetX(0), m_nGrabOffsetY(0), m_nTrackWidth(0)
{
    for (int n = 0; n < 3; ++n)
    {
        m_paths[n].reset(new GraphicsPath());
        m_regions[n].reset(new Region());
        m_regions[n]->MakeEmpty(); // hits nothing until the shapes are built
    }
    RegisterSliderClass();
}

CMovieEditSlider::~CMovieEditSlider()
{
    // The graphics draws into the bitmap, so it has to go first.
    m_pBackGraphics.reset();
    m_pBackBuffer.reset();
    for (int n = 0; n < 3; ++n)
    {
        m_regions[n].reset();
        m_paths[n].reset();
    }
}

// Scales linearly and cuts to a whole pixel: on a 570 pixel track with the range 0 to 600, the
// value 300 gives 285 + 15 = 300. The negated test also catches a range that is not a number.
int CMovieEditSlider::ValueToPixel(double value, double min, double max, int trackWidth)
{
    const double range = max - min;
    if (!(range > 0.0)) return kMargin;
    return (int)(trackWidth * (value - min) / range + kMargin);
}

void CMovieEditSlider::SetRange(double a, double b)
{
    // The ends may come in either order. The selection and position are not pulled into the new
    // range.
    m_dMin = a < b ? a : b;
    m_dMax = a < b ? b : a;
    Repaint();
}

void CMovieEditSlider::SetSelection(double in, double out)
{
    m_dIn = in;
    m_dOut = out;
    Repaint();
}

void CMovieEditSlider::SetPos(double pos)
{
    m_dPos = pos;
    Repaint();
}

void CMovieEditSlider::Repaint()
{
    // Without a window the new values just wait for the first paint.
    if (m_hWnd != NULL) Invalidate(FALSE);
}

void CMovieEditSlider::Notify(UINT message, WPARAM bits)
{
    // SendMessage returns only after the parent's handler has run, and that handler reads the
    // public values, so they must be up to date before this call.
    HWND parent = ::GetParent(m_hWnd);
    if (parent != NULL) ::SendMessageW(parent, message, bits, 0);
}

void CMovieEditSlider::BuildShapes()
{
    const int in = Pixel(m_dIn), out = Pixel(m_dOut), pos = Pixel(m_dPos);
    // The upright side of each thumb stands on its value, the in thumb spreading 15 pixels to the
    // left and the out thumb 15 to the right. Equal values therefore leave both free to grab, and
    // kMargin leaves just enough room at the track's ends.
    const Point inThumb[] = {Point(in, kThumbTop), Point(in - 15, kThumbBottom), Point(in, kThumbBottom)};
    const Point outThumb[] = {Point(out, kThumbTop), Point(out + 15, kThumbBottom), Point(out, kThumbBottom)};
    const Point marker[] = {Point(pos, kTrackTop), Point(pos - 7, 11), Point(pos - 7, 1), Point(pos + 7, 1),
                            Point(pos + 7, 11)};
    const Point* shapes[] = {inThumb, outThumb, marker};
    const int counts[] = {3, 3, 5};
    for (int n = 0; n < 3; ++n)
    {
        m_paths[n]->Reset();
        m_paths[n]->AddPolygon(shapes[n], counts[n]);
        m_regions[n].reset(new Region(m_paths[n].get()));
    }
}

void CMovieEditSlider::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Only the client area is brought to kHeight, with the borders kept: a window of 40 pixels
    // with a client area of 36 becomes 40 - 36 + 32 = 36.
    if (client.Height() != kHeight)
    {
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(NULL, 0, 0, window.Width(), window.Height() - client.Height() + kHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetClientRect(&client);
    }
    // A bitmap that could not be made is dropped again, so the next paint makes another try.
    if (m_pBackBuffer == nullptr && client.Width() > 0 && client.Height() > 0)
    {
        m_pBackBuffer.reset(new Bitmap(client.Width(), client.Height(), PixelFormat24bppRGB));
        if (m_pBackBuffer->GetLastStatus() == Ok)
            m_pBackGraphics.reset(new Graphics(m_pBackBuffer.get()));
        else
            m_pBackBuffer.reset();
    }
    if (m_pBackGraphics == nullptr) return;

    Graphics& g = *m_pBackGraphics;
    g.Clear(Color(kWhite));
    // Pixel reads this width, so it is set before the first position is worked out.
    m_nTrackWidth = client.Width() - 2 * kMargin;
    const Pen black{Color(kBlack), 1.0f};
    g.DrawRectangle(&black, kMargin, kTrackTop, m_nTrackWidth, 6);
    const SolidBrush selected{Color(kSelectedBar)};
    const int in = Pixel(m_dIn);
    g.FillRectangle(&selected, in, kTrackTop + 1, Pixel(m_dOut) - in, 5);

    BuildShapes();
    const int targets[] = {kInThumb, kOutThumb, kPositionMarker};
    for (int n = 0; n < 3; ++n)
    {
        g.DrawPath(&black, m_paths[n].get());
        const SolidBrush fill{Color(m_bDragging && m_nDragTarget == targets[n] ? kHandleHeld : kHandle)};
        g.FillRegion(&fill, m_regions[n].get());
    }

    Graphics screen(dc.GetSafeHdc());
    // Giving the size in pixels keeps GDI+ from scaling the bitmap by its resolution.
    screen.DrawImage(m_pBackBuffer.get(), 0, 0, (INT)m_pBackBuffer->GetWidth(), (INT)m_pBackBuffer->GetHeight());
}

void CMovieEditSlider::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    Repaint();
    int hit = kNone;
    if (!m_bDragging)
    {
        CRect client;
        GetClientRect(&client);
        m_nTrackWidth = client.Width() - 2 * kMargin;
        BuildShapes();
        if (m_regions[kInShape]->IsVisible((INT)point.x, (INT)point.y))
        {
            hit = kInThumb;
            // The distance from the handle's value to the pointer is kept for the whole drag;
            // without it the handle would jump to the pointer at the first move.
            m_nGrabOffsetX = point.x - Pixel(m_dIn);
            m_nGrabOffsetY = point.y - kThumbTop;
            // The marker goes to the pressed thumb at once, but the message sent below carries the
            // thumb's bit alone.
            if (m_dPos != m_dIn) m_dPos = m_dIn;
        }
        else if (m_regions[kOutShape]->IsVisible((INT)point.x, (INT)point.y))
        {
            hit = kOutThumb;
            m_nGrabOffsetX = point.x - Pixel(m_dOut);
            m_nGrabOffsetY = point.y - kThumbTop;
            if (m_dPos != m_dOut) m_dPos = m_dOut;
        }
        else if (m_regions[kMarkerShape]->IsVisible((INT)point.x, (INT)point.y))
        {
            hit = kPositionMarker;
            m_nGrabOffsetX = point.x - Pixel(m_dPos);
            m_nGrabOffsetY = point.y - kTrackTop;
        }
        if (hit != kNone)
        {
            m_nDragTarget = hit;
            m_bDragging = TRUE;
            SetCapture();
            Repaint();
        }
    }
    Notify(g_movieEditSliderMessages.nRangeChanging, (WPARAM)hit);
}

void CMovieEditSlider::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging)
    {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int w = client.Width() - 2 * kMargin;
    // Undoes ValueToPixel: a pointer at 300 with no grab offset gives 285, half of a 570 pixel
    // track. The captured mouse may be outside the window, so x can be negative or beyond w; the
    // clamps below deal with that.
    const int x = point.x - m_nGrabOffsetX - kMargin;
    // A track of no length maps every point to the range's start.
    const double v = w > 0 ? m_dMin + (double)x / w * (m_dMax - m_dMin) : m_dMin;
    int bits = 0;
    switch (m_nDragTarget)
    {
        case kInThumb:
        {
            const double before = m_dIn;
            m_dIn = v;
            if (v >= m_dOut) m_dIn = m_dOut;
            if (m_dMin >= m_dIn) m_dIn = m_dMin;
            if (m_dIn != before) bits |= kInThumb;
            if (m_dIn != m_dPos)
            {
                m_dPos = m_dIn;
                // A dragged thumb takes the marker along, so such a move of the in thumb reports 1
                // + 4 = 5.
                bits |= kPositionMarker;
            }
            break;
        }
        case kOutThumb:
        {
            const double before = m_dOut;
            m_dOut = v;
            if (v <= m_dIn) m_dOut = m_dIn;
            if (m_dMax <= m_dOut) m_dOut = m_dMax;
            if (m_dOut != before) bits |= kOutThumb;
            if (m_dOut != m_dPos)
            {
                m_dPos = m_dOut;
                bits |= kPositionMarker;
            }
            break;
        }
        case kPositionMarker:
        {
            const double before = m_dPos;
            m_dPos = v;
            if (m_dMin >= v) m_dPos = m_dMin;
            if (m_dMax <= m_dPos) m_dPos = m_dMax;
            if (m_dPos != before) bits |= kPositionMarker;
            break;
        }
        default: break;
    }
    Notify(g_movieEditSliderMessages.nRangeChanging, (WPARAM)bits);
    Repaint();
}

void CMovieEditSlider::OnLButtonUp(UINT, CPoint)
{
    if (!m_bDragging) return;
    m_bDragging = FALSE;
    ::ReleaseCapture();
    // The target goes out before it is reset below.
    Notify(g_movieEditSliderMessages.nRangeChanged, (WPARAM)m_nDragTarget);
    m_nDragTarget = kInThumb;
    Repaint();
}

void CMovieEditSlider::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    Repaint();
}

void CMovieEditSlider::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    Repaint();
}

// Asks for the arrow keys, which the dialog would otherwise use to move the focus.
UINT CMovieEditSlider::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CMovieEditSlider::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { CWnd::OnKeyDown(nChar, nRepCnt, nFlags); }
