#include "Carvan.h"

using namespace Gdiplus;

CCarvan::CCarvan() : m_pBitmap(nullptr), m_pGraphics(nullptr), m_nWidth(0), m_nHeight(0) {}

CCarvan::~CCarvan() { Release(); }

void CCarvan::Release()
{
    delete m_pGraphics;
    m_pGraphics = nullptr;
    delete m_pBitmap;
    m_pBitmap = nullptr;
}

BOOL CCarvan::Create(SIZE size, CDC* pDC)
{
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    Release();
    if (size.cx <= 0 || size.cy <= 0) return FALSE;
    if (pDC == nullptr)
    {
        m_pBitmap = new Bitmap(size.cx, size.cy, PixelFormat24bppRGB);
        if (m_pBitmap->GetLastStatus() != Ok)
        {
            Release();
            return FALSE;
        }
        m_pGraphics = new Graphics(m_pBitmap);
        if (m_pGraphics->GetLastStatus() != Ok)
        {
            delete m_pGraphics;
            m_pGraphics = nullptr;
        }
        return m_pBitmap != nullptr && m_pGraphics != nullptr;
    }
    m_pGraphics = new Graphics(pDC->GetSafeHdc());
    m_pBitmap = new Bitmap(size.cx, size.cy, m_pGraphics);
    if (m_pBitmap->GetLastStatus() != Ok)
    {
        delete m_pBitmap;
        m_pBitmap = nullptr;
    }
    return m_pBitmap != nullptr;
}

void CCarvan::Clear(ARGB color)
{
    if (m_pGraphics != nullptr) m_pGraphics->Clear(Color(color));
}

void CCarvan::Draw(CDC* pDC)
{
    if (pDC == nullptr || m_pBitmap == nullptr) return;
    HBITMAP gdiBitmap = NULL;
    if (m_pBitmap->GetHBITMAP(Color(0xFF000000), &gdiBitmap) != Ok || gdiBitmap == NULL) return;
    HDC memory = ::CreateCompatibleDC(pDC->GetSafeHdc());
    HGDIOBJ previous = ::SelectObject(memory, gdiBitmap);
    ::BitBlt(pDC->GetSafeHdc(), 0, 0, (int)m_pBitmap->GetWidth(), (int)m_pBitmap->GetHeight(), memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ::DeleteObject(gdiBitmap);
}
