/*
 * Paints a window from canvases composed in advance: a still image, or video frames read from a
 * memory section that another process fills. SetImage builds the still and the plain playing
 * surface. Once SetPlaying has turned playing on, a frame notice makes OnFrameReady open the
 * sender's section, take over the newest frame and have ComposeVideo draw it on a third canvas.
 * CopyCanvas then picks the canvas for painting and erasing. The canvases and the frame source are
 * shared between threads under the canvas lock, which the private helpers expect their caller to
 * hold.
 */
#include "BGImageWindow.h"
#include "core/Log.h"

#include <utility>

using namespace Gdiplus;

namespace
{
const ARGB kPlayingBackground = 0xFF020202;
// Windows gives the same number to every process that registers the same string, so the sender
// needs just the name. The message map stores the address of this variable, so it cannot become a
// constant expression.
const UINT g_nPreviewFrameMessage = ::RegisterWindowMessageW(PREVIEW_FRAME_MESSAGE_NAME);
// How often a playing window looks whether the process that hands it frames still runs.
const UINT_PTR kWriterWatchTimer = 0x5046;
// The still comes back roughly this long, at the latest, after the playing process has ended.
const UINT kWriterWatchMs = 200;
} // namespace

BEGIN_MESSAGE_MAP(CBGImageWindow, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_REGISTERED_MESSAGE(g_nPreviewFrameMessage, &CBGImageWindow::OnFrameReady)
END_MESSAGE_MAP()

CBGImageWindow::CBGImageWindow() : m_bPlaying(FALSE) { LogPrintf(LOG_LEVEL_INFO, _T("Set m_backImage NULL 1!\n")); }

CBGImageWindow::~CBGImageWindow()
{
    // The lock object is released at the end of this body, before the critical section it refers
    // to is destroyed as a member.
    CSingleLock lock(&m_canvasLock, TRUE);
    ReleaseFrameSource();
}

// Frames are released in both directions. This puts the shown frame number back to 0, so a new
// playback that counts from 1 again is not refused by OnFrameReady as old. No repaint is requested
// here, and a watch timer still running stops itself at its next tick.
void CBGImageWindow::SetPlaying(BOOL playing)
{
    CSingleLock lock(&m_canvasLock, TRUE);
    m_bPlaying = playing;
    ReleaseFrameSource();
}

int CBGImageWindow::GetShownFrameNumber()
{
    CSingleLock lock(&m_canvasLock, TRUE);
    return m_frame.number;
}

void CBGImageWindow::ReleaseBackImage()
{
    if (m_backImage == nullptr) return;
    m_backImage.reset();
    LogPrintf(LOG_LEVEL_INFO, _T("Set m_backImage NULL 2!\n"));
}

// Both sizes are filled in even when the result is FALSE.
BOOL CBGImageWindow::PrepareClientSize(int& width, int& height)
{
    CRect client;
    GetClientRect(&client);
    width = client.right - client.left;
    height = client.bottom - client.top;
    // Only asks whether the window can be drawn in.
    try
    {
        CClientDC dc(this);
    }
    catch (CResourceException* e)
    {
        // MFC throws this exception by pointer, and the handler that ends it has to delete it.
        e->Delete();
        LogPrintf(LOG_LEVEL_ERROR, _T("[error] BG Image Window Get DC error.\n"));
        return FALSE;
    }
    return TRUE;
}

void CBGImageWindow::LoadStretched(CGDIPlusImage& holder, const CString& path, int width, int height)
{
    holder.LoadFromFile(path);
    holder.Resize(width, height);
}

// Works in two locked steps with the slow file loading between them, so painting can go on from
// the old canvases meanwhile. If the window has no device context, playing mode is already off but
// the old still stays.
void CBGImageWindow::SetImage(CString path)
{
    {
        CSingleLock lock(&m_canvasLock, TRUE);
        m_bPlaying = FALSE;
        ReleaseFrameSource();
    }
    int width = 0, height = 0;
    if (!PrepareClientSize(width, height)) return;
    CGDIPlusImage loaded;
    LoadStretched(loaded, path, width, height);

    // Declared after the loaded image, so the lock is released first and the previous bitmap,
    // swapped into that local, leaves outside it.
    CSingleLock lock(&m_canvasLock, TRUE);
    m_normalCarvan.Create(CSize(width, height));
    m_backgroundCarvan.Create(CSize(width, height));
    std::swap(m_image.m_pBitmap, loaded.m_pBitmap);
    m_image.m_nWidth = loaded.m_nWidth;
    m_image.m_nHeight = loaded.m_nHeight;
    DrawImageOnCanvases(nullptr);
}

void CBGImageWindow::DrawImageOnCanvases(const CRect* frame)
{
    // Remembered before any drawing, because ComposeVideo repeats this frame over later video
    // frames. The rectangle has a meaning only while the flag is set.
    m_bFramed = frame != nullptr;
    if (frame != nullptr) m_frameRect = *frame;
    Pen pen(Color(0xFFFF0000), 3.0f);
    Graphics* normal = m_normalCarvan.GetGraphics();
    if (normal == nullptr)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("[error] Get normal carvan graphics error.\n"));
        return;
    }
    m_image.DrawAt(normal, 0, 0);
    if (frame != nullptr) normal->DrawRectangle(&pen, frame->left, frame->top, frame->Width(), frame->Height());
    Graphics* background = m_backgroundCarvan.GetGraphics();
    if (background == nullptr)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("[error] Get background carvan graphics error.\n"));
        return;
    }
    // The playing background is the clear colour alone: the image drawn under it first would be
    // covered by the clear to the last pixel, so it is not drawn.
    m_backgroundCarvan.Clear(kPlayingBackground);
    // The playing surface carries the frame too, so it stays visible between the start of playing
    // and the first video frame.
    if (frame != nullptr) background->DrawRectangle(&pen, frame->left, frame->top, frame->Width(), frame->Height());
    if (m_frame.number != 0) ComposeVideo(); // a held frame keeps showing, under the new frame
    InvalidateRect(NULL, TRUE);
}

// The lock is held for the whole copy, so that a SetImage on another thread cannot recreate a
// canvas while it is being read.
void CBGImageWindow::CopyCanvas(CDC* pDC)
{
    CSingleLock lock(&m_canvasLock, TRUE);
    // Playing: the video once a frame came, the near-black surface before; the still again once
    // the process that played has ended.
    if (!m_bPlaying || m_bWriterGone)
        m_normalCarvan.Draw(pDC);
    else if (m_frame.number != 0 && m_videoCarvan.IsValid())
        m_videoCarvan.Draw(pDC);
    else
        m_backgroundCarvan.Draw(pDC);
}

// The new process and section are opened completely before the old source is released, so a
// failure leaves the current source and its frame as they were.
BOOL CBGImageWindow::OpenFrameSource(DWORD processId)
{
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
    // A notice that outlived its process (a playback ended in the meantime) changes nothing.
    if (process == NULL) return FALSE;
    // A process handle becomes signalled when the process ends; a timeout with zero wait therefore
    // means it is still running.
    if (::WaitForSingleObject(process, 0) != WAIT_TIMEOUT)
    {
        ::CloseHandle(process);
        return FALSE;
    }
    wchar_t name[64];
    // The name is built from the process id and this window's handle, so the writer must use the
    // same pair to be found.
    PreviewSectionName(name, processId, m_hWnd);
    HANDLE section = ::OpenFileMappingW(FILE_MAP_READ, FALSE, name);
    const void* view = section != NULL ? ::MapViewOfFile(section, FILE_MAP_READ, 0, 0, PREVIEW_SECTION_SIZE) : NULL;
    if (view == NULL)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("[error] No preview frames from process %lu (error %lu).\n"), processId,
                  ::GetLastError());
        if (section != NULL) ::CloseHandle(section);
        ::CloseHandle(process);
        return FALSE;
    }
    // This also resets the frame number, so the frames of the new writer are compared with 0 and
    // not with the last writer's count.
    ReleaseFrameSource();
    m_frameSection = section;
    m_frameView = static_cast<const struCPreviewSection*>(view);
    // Keeping this handle open stops Windows from reusing the id, which is why OnFrameReady can
    // tell writers apart by id alone.
    m_frameWriter = process;
    m_frameWriterId = processId;
    return TRUE;
}

// May be called repeatedly, since what is closed is set to NULL. The video canvas keeps its old
// pixels, but frame number 0 stops CopyCanvas from showing them.
void CBGImageWindow::ReleaseFrameSource()
{
    if (m_frameView != NULL) ::UnmapViewOfFile(m_frameView);
    m_frameView = NULL;
    if (m_frameSection != NULL) ::CloseHandle(m_frameSection);
    m_frameSection = NULL;
    if (m_frameWriter != NULL) ::CloseHandle(m_frameWriter);
    m_frameWriter = NULL;
    m_frameWriterId = 0;
    m_frame = PreviewFrame();
    m_bWriterGone = FALSE;
}

void CBGImageWindow::ComposeVideo()
{
    CRect client;
    GetClientRect(&client);
    const int clientW = client.Width(), clientH = client.Height();
    if (clientW <= 0 || clientH <= 0 || m_frame.number == 0) return;
    if (!m_videoCarvan.IsValid() || m_videoCarvan.m_nWidth != clientW || m_videoCarvan.m_nHeight != clientH)
        m_videoCarvan.Create(CSize(clientW, clientH));
    Graphics* graphics = m_videoCarvan.GetGraphics();
    if (graphics == nullptr) return;
    graphics->Clear(Color(kPlayingBackground));
    // Fitted into the window, keeping its proportions; the process scaled it to fit already, so it
    // is normally copied as it is.
    const int width = m_frame.width, height = m_frame.height;
    // Full width is tried first, then full height if that is too tall. A 320x240 frame in a
    // 400x200 window gives 400x300, which exceeds 200, so it becomes 266x200 and starts at x 67.
    // The 64-bit product avoids overflow.
    int drawW = clientW, drawH = static_cast<int>(static_cast<long long>(clientW) * height / width);
    if (drawH > clientH)
    {
        drawH = clientH;
        drawW = static_cast<int>(static_cast<long long>(clientH) * width / height);
    }
    // This bitmap uses the frame's memory without copying it, so the pixels must stay in place
    // until the drawing is done.
    Bitmap picture(width, height, width * 4, PixelFormat32bppRGB, m_frame.pixels.data());
    const bool asItIs = drawW == width && drawH == height;
    graphics->SetInterpolationMode(asItIs ? InterpolationModeNearestNeighbor : InterpolationModeBilinear);
    graphics->SetPixelOffsetMode(PixelOffsetModeHalf);
    graphics->DrawImage(&picture, Rect((clientW - drawW) / 2, (clientH - drawH) / 2, drawW, drawH), 0, 0, width, height,
                        UnitPixel);
    // Put back so that the red frame is drawn under the same mode as on the other canvases.
    graphics->SetPixelOffsetMode(PixelOffsetModeDefault);
    if (m_bFramed)
    {
        Pen pen(Color(0xFFFF0000), 3.0f);
        graphics->DrawRectangle(&pen, m_frameRect.left, m_frameRect.top, m_frameRect.Width(), m_frameRect.Height());
    }
    // No erase is needed: the canvas covers the whole client area.
    InvalidateRect(NULL, FALSE);
}

LRESULT CBGImageWindow::OnFrameReady(WPARAM wParam, LPARAM lParam)
{
    const DWORD processId = static_cast<DWORD>(wParam);
    CSingleLock lock(&m_canvasLock, TRUE);
    if (!m_bPlaying || processId == 0) return 0;
    // A notice from a different process means a new playback has taken over.
    if (m_frameView == NULL || processId != m_frameWriterId)
    {
        if (!OpenFrameSource(processId)) return 0;
        // Setting a timer with an id already in use replaces it, so a change of writer does not
        // add a second one.
        SetTimer(kWriterWatchTimer, kWriterWatchMs, NULL);
    }
    // Notices queue up when painting falls behind: each takes the latest frame, so the ones
    // behind it find it shown already.
    if (static_cast<int>(lParam) <= m_frame.number) return 0;
    // Read into a local first, so a failed or outdated read leaves the frame on show untouched.
    PreviewFrame frame;
    if (!ReadLatestPreviewFrame(*m_frameView, frame) || frame.number <= m_frame.number) return 0;
    std::swap(m_frame, frame);
    m_bWriterGone = FALSE;
    ComposeVideo();
    return 0;
}

void CBGImageWindow::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kWriterWatchTimer)
    {
        CStatic::OnTimer(nIDEvent);
        return;
    }
    CSingleLock lock(&m_canvasLock, TRUE);
    // Playing was ended, or its source released, since the last tick: the timer is stopped here,
    // not by SetPlaying or SetImage.
    if (!m_bPlaying || m_frameWriter == NULL)
    {
        KillTimer(kWriterWatchTimer);
        return;
    }
    if (::WaitForSingleObject(m_frameWriter, 0) == WAIT_TIMEOUT) return;
    // The process that played has ended (killed, crashed, or done): its frames go, the still shows.
    KillTimer(kWriterWatchTimer);
    ReleaseFrameSource();
    // Must follow the release, which clears this flag.
    m_bWriterGone = TRUE;
    InvalidateRect(NULL, TRUE);
}

void CBGImageWindow::OnPaint()
{
    // Constructing this object validates the update region; without it Windows would keep sending
    // paint messages.
    CPaintDC dc(this);
    CopyCanvas(&dc);
}

// Erasing copies the finished canvas and reports the job done, so no background brush shows
// through as flicker.
BOOL CBGImageWindow::OnEraseBkgnd(CDC* pDC)
{
    CopyCanvas(pDC);
    return TRUE;
}

CBGImageWindowEX::CBGImageWindowEX() : m_nCropX(0), m_nCropY(0), m_nCropWidth(0), m_nCropHeight(0) {}

// Hides the base method and is not virtual: a call through a base pointer runs the base version,
// which draws no crop frame.
void CBGImageWindowEX::SetImage(CString path)
{
    {
        CSingleLock lock(&m_canvasLock, TRUE);
        m_bPlaying = FALSE;
        ReleaseFrameSource();
    }
    CRect client;
    GetClientRect(&client);
    CGDIPlusImage loaded;
    LoadStretched(loaded, path, client.Width(), client.Height());
    {
        CSingleLock lock(&m_canvasLock, TRUE);
        std::swap(m_image.m_pBitmap, loaded.m_pBitmap);
        m_image.m_nWidth = loaded.m_nWidth;
        m_image.m_nHeight = loaded.m_nHeight;
    }
    Render();
}

void CBGImageWindowEX::SetCropFrame(int x, int y, int width, int height)
{
    m_nCropX = x;
    m_nCropY = y;
    m_nCropWidth = width;
    m_nCropHeight = height;
    Render();
}

// Changes the numbers alone; the window shows the full-size frame after the next Render.
void CBGImageWindowEX::ResetCropFrame()
{
    CRect client;
    GetClientRect(&client);
    m_nCropX = 0;
    m_nCropY = 0;
    m_nCropWidth = client.Width();
    m_nCropHeight = client.Height();
}

// Redraws from the kept image, so an earlier crop frame disappears. The canvases follow the
// current client size, while the image keeps the size it was loaded at.
void CBGImageWindowEX::Render()
{
    int width = 0, height = 0;
    if (!PrepareClientSize(width, height)) return;
    CSingleLock lock(&m_canvasLock, TRUE);
    m_normalCarvan.Create(CSize(width, height));
    m_backgroundCarvan.Create(CSize(width, height));
    const CRect crop(CPoint(m_nCropX, m_nCropY), CSize(m_nCropWidth, m_nCropHeight));
    DrawImageOnCanvases(&crop);
}
