/*
 * Text overlay records in frame pixels and the list that owns them. FromTextObject brings an
 * edited text object from panel pixels back to frame pixels through the global zoom factors, which
 * must be set beforehand. The list deletes its records on removal and destruction, and Copy clones
 * each one.
 */
#include "CommonTextData.h"
#include "GDIText.h"

float g_fZoomX = 1.0f;
float g_fZoomY = 1.0f;

// The shared default text of a new overlay.
static const TCHAR kDefaultOverlayText[] = _T("Double");

CCommonTextData::CCommonTextData()
    : m_nX(0), m_nY(0), m_nWidth(100), m_nHeight(20), m_nFontSize(32), m_crColor(RGB(255, 255, 255)), m_bBold(0),
      m_bItalic(0), m_bStrikeOut(0), m_bUnderline(0), m_strFaceName(_T("SimHei")), m_strText(kDefaultOverlayText),
      m_fVerticalPos(0.0f)
{
}

// A copy takes every field but the vertical position, which starts at 0 (it is only meaningful
// once the text has been dragged in a panel).
CCommonTextData::CCommonTextData(const CCommonTextData& other)
    : m_nX(other.m_nX), m_nY(other.m_nY), m_nWidth(other.m_nWidth), m_nHeight(other.m_nHeight),
      m_nFontSize(other.m_nFontSize), m_crColor(other.m_crColor), m_bBold(other.m_bBold), m_bItalic(other.m_bItalic),
      m_bStrikeOut(other.m_bStrikeOut), m_bUnderline(other.m_bUnderline), m_strFaceName(other.m_strFaceName),
      m_strText(other.m_strText), m_fVerticalPos(0.0f)
{
}

void CCommonTextData::SetRect(int x, int y, int width, int height)
{
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
}

void CCommonTextData::FromTextObject(const CGDIText& text)
{
    m_nX = (int)(text.m_nX / g_fZoomX);
    m_nY = (int)(text.m_nY / g_fZoomY);
    m_nWidth = (int)(text.m_nWidth / g_fZoomX);
    m_nHeight = (int)(text.m_nHeight / g_fZoomY);
    m_nFontSize = (int)(text.m_logFont.lfHeight / g_fZoomY);
    m_crColor = text.m_crColor;
    // Only the exact weight FW_BOLD counts as bold; other heavy weights become 0.
    m_bBold = text.m_logFont.lfWeight == FW_BOLD ? 1 : 0;
    m_bItalic = text.m_logFont.lfItalic;
    m_bStrikeOut = text.m_logFont.lfStrikeOut;
    m_bUnderline = text.m_logFont.lfUnderline;
    m_strFaceName = text.m_logFont.lfFaceName;
    m_strText = text.m_strText;
}

CCommonTextDataList::~CCommonTextDataList() { RemoveAll(); }

// The list deletes the record later, so it must come from new.
void CCommonTextDataList::Add(CCommonTextData* record) { m_records.Add(record); }

// An index out of range throws instead of returning NULL.
CCommonTextData* CCommonTextDataList::GetAt(INT_PTR index) const
{
    ENSURE_ARG(index >= 0 && index < m_records.GetSize());
    return m_records.GetAt(index);
}

// Later records move down by one, so indexes held elsewhere change meaning.
void CCommonTextDataList::RemoveAt(INT_PTR index)
{
    ENSURE_ARG(index >= 0 && index < m_records.GetSize());
    delete m_records.GetAt(index);
    m_records.RemoveAt(index);
}

void CCommonTextDataList::RemoveAll()
{
    for (INT_PTR i = 0; i < m_records.GetSize(); ++i) delete m_records.GetAt(i);
    m_records.RemoveAll();
}

void CCommonTextDataList::Copy(const CCommonTextDataList& other)
{
    // Copying a list onto itself would first delete its own source.
    if (&other == this) return;
    RemoveAll();
    for (INT_PTR i = 0; i < other.m_records.GetSize(); ++i)
        m_records.Add(new CCommonTextData(*other.m_records.GetAt(i)));
}
