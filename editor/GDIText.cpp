/*
 * Keeps one text overlay in panel pixels, converting from its record through g_fZoomX and g_fZoomY
 * when it is built and back again when it moves. m_logFont is the source from which both drawing
 * routes work: BuildFontObjects makes the GDI+ font for DrawPlus, while DrawGDI creates a GDI font
 * from it on each call. A change of text or font has to be followed by MeasureText, since the box
 * it computes is used for drawing and for hit tests. The setters update the object first and the
 * record last, and they also work without a record.
 */
#include "GDIText.h"
#include "CommonTextData.h"

using namespace Gdiplus;

// The runtime class lets CMenuEditPanel check an object with IsKindOf before it casts the base
// pointer to CGDIText.
IMPLEMENT_DYNAMIC(CGDIText, CMyBaseObject)

namespace
{
// A face name longer than 31 characters is cut, because lstrcpynW counts the terminating null
// within LF_FACESIZE.
void CopyFace(LOGFONTW& logFont, LPCWSTR face) { lstrcpynW(logFont.lfFaceName, face, LF_FACESIZE); }
}

// Scales the record into panel pixels: at a zoom of 0.5 a record at x = 101 is placed at 50, the
// fraction being dropped. The record's width and height serve only until MeasureText succeeds at
// the end.
CGDIText::CGDIText(CCommonTextData* record) : m_crColor(0xFF000000), m_brush(Color(0xFF000000)), m_pRecord(record)
{
    ZeroMemory(&m_logFont, sizeof(m_logFont));
    if (record != nullptr)
    {
        m_nX = (int)(record->m_nX * g_fZoomX);
        m_nY = (int)(record->m_nY * g_fZoomY);
        m_nWidth = (int)(record->m_nWidth * g_fZoomX);
        m_nHeight = (int)(record->m_nHeight * g_fZoomY);
        m_crColor = record->m_crColor | 0xFF000000;
        m_strText = record->m_strText;
        CopyFace(m_logFont, record->m_strFaceName);
        m_logFont.lfHeight = (LONG)(record->m_nFontSize * g_fZoomY);
        m_logFont.lfCharSet = DEFAULT_CHARSET;
        m_logFont.lfWeight = record->m_bBold ? FW_BOLD : FW_NORMAL;
        m_logFont.lfItalic = (BYTE)record->m_bItalic;
        m_logFont.lfUnderline = (BYTE)record->m_bUnderline;
        m_logFont.lfStrikeOut = (BYTE)record->m_bStrikeOut;
    }
    BuildFontObjects();
    MeasureText();
}

CGDIText::~CGDIText() { ReleaseFontObjects(); }

void CGDIText::ReleaseFontObjects()
{
    // The font goes before the family it was made from.
    m_pFont.reset();
    m_pFontFamily.reset();
    m_pStringFormat.reset();
}

void CGDIText::BuildFontObjects()
{
    ReleaseFontObjects();
    m_pFontFamily.reset(new FontFamily(m_logFont.lfFaceName));
    if (m_pFontFamily->GetLastStatus() != Ok)
    {
        // The substitute name goes into m_logFont too, so that DrawGDI asks for the same face as
        // DrawPlus.
        CopyFace(m_logFont, L"Arial");
        m_pFontFamily.reset(new FontFamily(L"Arial"));
        // A system without Arial still draws text, in its own sans-serif face.
        if (m_pFontFamily->GetLastStatus() != Ok) m_pFontFamily.reset(FontFamily::GenericSansSerif()->Clone());
    }
    INT style = FontStyleRegular;
    // Only a weight of exactly FW_BOLD gives bold here; any other weight is drawn as regular.
    if (m_logFont.lfWeight == FW_BOLD) style |= FontStyleBold;
    if (m_logFont.lfItalic) style |= FontStyleItalic;
    if (m_logFont.lfUnderline) style |= FontStyleUnderline;
    if (m_logFont.lfStrikeOut) style |= FontStyleStrikeout;
    // LOGFONT heights may be negative, but a GDI+ size must be positive: -24 and 24 both give a
    // font of 24 pixels.
    m_pFont.reset(new Font(m_pFontFamily.get(), (REAL)abs(m_logFont.lfHeight), style, UnitPixel));
    m_pStringFormat.reset(new StringFormat(0, 0x1000));
    // COLORREF and ARGB store red and blue in opposite order, so the channels are passed one by
    // one: 0x000000FF becomes opaque red, not blue.
    m_brush.SetColor(Color(0xFF, GetRValue(m_crColor), GetGValue(m_crColor), GetBValue(m_crColor)));
}

// Fits the box to the text. If there is no usable font or the measuring fails, the previous width
// and height stay in force.
void CGDIText::MeasureText()
{
    if (m_pFont == nullptr || m_pFont->GetLastStatus() != Ok) return;
    // Measured as the main window's graphics would; threads without one use the screen's.
    CWnd* mainWnd = AfxGetMainWnd();
    HWND window = mainWnd != nullptr ? mainWnd->GetSafeHwnd() : NULL;
    std::unique_ptr<CClientDC> screen;
    std::unique_ptr<Graphics> graphics; // released before the screen's DC
    if (window != NULL)
    {
        graphics.reset(new Graphics(window));
    }
    else
    {
        screen.reset(new CClientDC(NULL));
        graphics.reset(new Graphics(screen->GetSafeHdc()));
    }
    RectF bounds;
    const CStringW text(m_strText);
    if (graphics->GetLastStatus() == Ok &&
        graphics->MeasureString(text, text.GetLength(), m_pFont.get(), RectF(0, 0, 0, 0), m_pStringFormat.get(),
                                &bounds) == Ok)
    {
        // The cast drops the fraction, and the 2 added keeps the box wider than the measured text:
        // 57.8 becomes 59.
        m_nWidth = (int)bounds.Width + 2;
        m_nHeight = (int)bounds.Height + 2;
    }
}

void CGDIText::DrawPlus(Graphics* pGraphics)
{
    if (pGraphics == nullptr || m_pFont == nullptr) return;
    const CStringW text(m_strText);
    pGraphics->DrawString(text, text.GetLength(), m_pFont.get(),
                          RectF((REAL)m_nX, (REAL)m_nY, (REAL)m_nWidth, (REAL)m_nHeight), m_pStringFormat.get(),
                          &m_brush);
}

// Draws through plain GDI, shifted by dx and dy, and puts the DC's font, colour and background
// mode back afterwards.
void CGDIText::DrawGDI(CDC* pDC, int dx, int dy)
{
    if (pDC == nullptr) return;
    CRect rect(m_nX + dx, m_nY + dy, m_nX + dx + m_nWidth, m_nY + dy + m_nHeight);
    int previousMode = pDC->SetBkMode(TRANSPARENT);
    // The constructor sets the top byte of m_crColor to 0xFF, which is not part of a plain RGB
    // COLORREF, so it is masked off.
    COLORREF previousColor = pDC->SetTextColor(m_crColor & 0x00FFFFFF);
    CFont font;
    if (!font.CreateFontIndirect(&m_logFont))
    {
        // The fallback replaces m_logFont itself, so later calls start from it; the GDI+ font
        // stays as it was built.
        ZeroMemory(&m_logFont, sizeof(m_logFont));
        CopyFace(m_logFont, L"Arial");
        m_logFont.lfHeight = 24;
        m_logFont.lfCharSet = DEFAULT_CHARSET;
        m_logFont.lfWeight = FW_NORMAL;
        font.CreateFontIndirect(&m_logFont);
    }
    CFont* previousFont = pDC->SelectObject(&font);
    pDC->DrawText(m_strText, &rect, DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
    // The DC must let go of the font before the local CFont is destroyed, since a font that is
    // still selected must not be deleted.
    pDC->SelectObject(previousFont);
    pDC->SetBkMode(previousMode);
    pDC->SetTextColor(previousColor);
}

BOOL CGDIText::PtInObject(int x, int y)
{
    // The right and bottom edges lie outside: with m_nX = 10 and m_nWidth = 50, x hits from 10 to
    // 59.
    return x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
}

BOOL CGDIText::IntersectsRect(const RECT* rect) { return rect != nullptr && CMyBaseObject::IntersectsRect(*rect); }

void CGDIText::DrawOutline(CDC* pDC, int x, int y) { CMyBaseObject::DrawOutline(pDC, x, y, TRUE); }

void CGDIText::Offset(int dx, int dy)
{
    // The base class moves the object first, so the record receives the new position, divided by
    // the zoom: panel x = 50 at a zoom of 0.5 is stored as 100.
    CMyBaseObject::Offset(dx, dy);
    if (m_pRecord != nullptr)
        m_pRecord->SetRect((int)(m_nX / g_fZoomX), (int)(m_nY / g_fZoomY), (int)(m_nWidth / g_fZoomX),
                           (int)(m_nHeight / g_fZoomY));
}

void CGDIText::SetText(const CString& text)
{
    m_strText = text;
    MeasureText();
    if (m_pRecord != nullptr) m_pRecord->m_strText = text;
}

void CGDIText::SetColor(COLORREF color)
{
    // The top byte of the colour has no effect on drawing, as the brush gets a fixed alpha of 0xFF
    // and DrawGDI masks it.
    m_crColor = color;
    m_brush.SetColor(Color(0xFF, GetRValue(color), GetGValue(color), GetBValue(color)));
    if (m_pRecord != nullptr) m_pRecord->m_crColor = color;
}

void CGDIText::SetLogFont(const LOGFONTW& logFont)
{
    // The order matters: measuring needs the rebuilt font, and the record is handed this object
    // only when both are up to date.
    m_logFont = logFont;
    BuildFontObjects();
    MeasureText();
    if (m_pRecord != nullptr) m_pRecord->FromTextObject(*this);
}

void CGDIText::SetFaceName(const CString& face)
{
    // Works on a copy, so size and style are kept and the change takes the full path through
    // SetLogFont.
    LOGFONTW logFont = m_logFont;
    CopyFace(logFont, face);
    SetLogFont(logFont);
}

// The height is in panel pixels, already multiplied by the zoom, unlike the record's font size.
void CGDIText::SetFontHeight(int height)
{
    LOGFONTW logFont = m_logFont;
    logFont.lfHeight = height;
    SetLogFont(logFont);
}

void CGDIText::UpdateVerticalPos(int panelHeight)
{
    // Stored as a fraction of the panel: y = 90 in a panel 360 high gives 0.25. A height of zero
    // is skipped, as it would divide by zero.
    if (m_pRecord != nullptr && panelHeight != 0) m_pRecord->m_fVerticalPos = (float)m_nY / (float)panelHeight;
}
