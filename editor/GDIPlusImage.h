#pragma once
// An image overlay object, and the program's general holder of 32-bit ARGB images loaded
// from files or "PNG" resources.
#include <memory>
#include "MyBaseObject.h"

class CCommonImageData;

class CGDIPlusImage : public CMyBaseObject
{
    DECLARE_DYNAMIC(CGDIPlusImage)
public:
    CGDIPlusImage();
    explicit CGDIPlusImage(CCommonImageData* record);
    ~CGDIPlusImage() override;

    using CMyBaseObject::DrawOutline;
    using CMyBaseObject::IntersectsRect;
    virtual BOOL IntersectsRect(const RECT* rect);
    virtual void DrawOutline(CDC* pDC, int x, int y);
    BOOL PtInObject(int x, int y) override;
    void Offset(int dx, int dy) override;

    // A file that GDI+ cannot decode is no error here: it gives a 0 x 0 image, which Resize
    // turns into an opaque black picture. Only a bitmap that cannot be made shows the message.
    BOOL LoadFromFile(const CString& path);
    BOOL LoadFromResource(UINT id, LPCTSTR type);
    void Resize(int width, int height);
    int GetWidth() const;
    int GetHeight() const;
    BOOL IsLoaded() const { return m_pBitmap != nullptr; }
    void DrawAt(Gdiplus::Graphics* pGraphics, int dx, int dy);
    void DrawBlended(Gdiplus::Graphics* pGraphics);
    void SetTransparency(float alpha);
    void SetScale(float scale);

    std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;
    CCommonImageData* m_pRecord;
    float m_fAlpha;
    float m_fImageSize;
    int m_nOrgWidth;
    int m_nOrgHeight;

private:
    bool m_bZeroSizeImage; // LoadFromFile met an undecodable file: a 0 x 0 image, no bitmap
    void ReleaseBitmap();
    void WriteBackRecord();
    static void ShowLoadError();
};
