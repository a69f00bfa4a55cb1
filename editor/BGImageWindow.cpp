#include "BGImageWindow.h"
#include "core/Log.h"

using namespace Gdiplus;

namespace
{
const ARGB kPlayingBackground = 0xFF020202;
}

BEGIN_MESSAGE_MAP(CBGImageWindow, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBGImageWindow::CBGImageWindow() : m_bPlaying(FALSE) { LogPrintf(LOG_LEVEL_INFO, _T("Set m_backImage NULL 1!\n")); }

CBGImageWindow::~CBGImageWindow() {}

void CBGImageWindow::ReleaseBackImage()
{
    if (m_backImage == nullptr) return;
    m_backImage.reset();
    LogPrintf(LOG_LEVEL_INFO, _T("Set m_backImage NULL 2!\n"));
}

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

void CBGImageWindow::SetImage(CString path)
{
    m_bPlaying = FALSE;
    int width = 0, height = 0;
    if (!PrepareClientSize(width, height)) return;
    CGDIPlusImage loaded;
    LoadStretched(loaded, path, width, height);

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
    if (frame != nullptr) background->DrawRectangle(&pen, frame->left, frame->top, frame->Width(), frame->Height());
    InvalidateRect(NULL, TRUE);
}

void CBGImageWindow::CopyCanvas(CDC* pDC)
{
    CSingleLock lock(&m_canvasLock, TRUE);
    (m_bPlaying ? m_backgroundCarvan : m_normalCarvan).Draw(pDC);
}

void CBGImageWindow::OnPaint()
{
    CPaintDC dc(this);
    CopyCanvas(&dc);
}

BOOL CBGImageWindow::OnEraseBkgnd(CDC* pDC)
{
    CopyCanvas(pDC);
    return TRUE;
}

CBGImageWindowEX::CBGImageWindowEX() : m_nCropX(0), m_nCropY(0), m_nCropWidth(0), m_nCropHeight(0) {}

void CBGImageWindowEX::SetImage(CString path)
{
    m_bPlaying = FALSE;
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

void CBGImageWindowEX::ResetCropFrame()
{
    CRect client;
    GetClientRect(&client);
    m_nCropX = 0;
    m_nCropY = 0;
    m_nCropWidth = client.Width();
    m_nCropHeight = client.Height();
}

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
