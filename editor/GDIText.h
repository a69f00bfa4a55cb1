/*
 * Declares a text overlay whose position, size and font height are in panel pixels, while its
 * record holds unscaled values. Font, format and brush are derived state that the private methods
 * rebuild.
 */
#pragma once
// A text overlay object drawn with GDI+, linked to its record.
#include "MyBaseObject.h"
#include <memory>

class CCommonTextData;

class CGDIText : public CMyBaseObject
{
    DECLARE_DYNAMIC(CGDIText)
public:
    explicit CGDIText(CCommonTextData* record);
    ~CGDIText() override;

    void DrawGDI(CDC* pDC, int dx, int dy) override;
    BOOL PtInObject(int x, int y) override;
    void Offset(int dx, int dy) override;
    virtual void DrawPlus(Gdiplus::Graphics* pGraphics);
    using CMyBaseObject::DrawOutline;
    using CMyBaseObject::IntersectsRect;
    // Takes a pointer where the base class takes a reference; the using declarations keep the base
    // overloads from being hidden.
    virtual BOOL IntersectsRect(const RECT* rect);
    virtual void DrawOutline(CDC* pDC, int x, int y);

    void SetText(const CString& text);
    void SetColor(COLORREF color);
    void SetLogFont(const LOGFONTW& logFont);
    void SetFaceName(const CString& face);
    void SetFontHeight(int height);
    void UpdateVerticalPos(int panelHeight);

    COLORREF m_crColor;
    CString m_strText;
    LOGFONTW m_logFont;
    std::unique_ptr<Gdiplus::FontFamily> m_pFontFamily;
    std::unique_ptr<Gdiplus::Font> m_pFont; // made from m_pFontFamily: released before it
    std::unique_ptr<Gdiplus::StringFormat> m_pStringFormat;
    Gdiplus::SolidBrush m_brush;
    // Not owned and may be null; otherwise it must outlive this object, which writes changes into
    // it.
    CCommonTextData* m_pRecord;

private:
    void BuildFontObjects();
    void MeasureText();
    void ReleaseFontObjects();
};
