#pragma once
// An off-screen GDI+ canvas that a window draws into and copies to the screen in one blit.
#include <afxwin.h>
#include <windows.h>
#include <gdiplus.h>
#include <memory>

class CCarvan
{
public:
    CCarvan();
    virtual ~CCarvan();

    BOOL Create(SIZE size, CDC* pDC = nullptr);
    void Clear(Gdiplus::ARGB color);
    Gdiplus::Graphics* GetGraphics() const { return m_pGraphics.get(); }
    void Draw(CDC* pDC);
    BOOL IsValid() const { return m_pBitmap != nullptr || m_pGraphics != nullptr; }

    std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;
    std::unique_ptr<Gdiplus::Graphics> m_pGraphics; // draws into m_pBitmap: released before it
    int m_nWidth;
    int m_nHeight;

private:
    void Release();
    // Copies a canvas without alpha straight from its pixels; FALSE when it has another format.
    BOOL DrawOpaquePixels(HDC hdc);
};
