// CDriveInfo: the space query, the two-slice pie and the legend.
#include "portable/DriveInfo.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CDriveInfo, CStatic)

BEGIN_MESSAGE_MAP(CDriveInfo, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDriveInfo::CDriveInfo() : m_nUsed(0), m_nTotal(0), m_nFree(0) {}

CDriveInfo::~CDriveInfo() {}

void CDriveInfo::SetDrive(LPCTSTR lpszPath)
{
    m_strDrive = lpszPath == NULL ? _T("") : lpszPath;
    QuerySpace(&m_nTotal, &m_nUsed, &m_nFree);
    if (GetSafeHwnd() != NULL) Invalidate(TRUE);
}

void CDriveInfo::QuerySpace(ULONGLONG* pTotal, ULONGLONG* pUsed, ULONGLONG* pFree)
{
    *pTotal = *pUsed = *pFree = 0;
    ULARGE_INTEGER callerFree, total, free;
    if (!::GetDiskFreeSpaceExW(m_strDrive, &callerFree, &total, &free)) return;
    *pTotal = total.QuadPart;
    *pFree = free.QuadPart;
    *pUsed = *pTotal - *pFree;
}

void CDriveInfo::OnPaint()
{
    CPaintDC dc(this);
    DrawPie(&dc);
    DrawLegend(&dc);
}

void CDriveInfo::DrawPie(CDC* pDC)
{
    if (m_strDrive.IsEmpty()) return;
    CRect rect;
    GetClientRect(&rect);
    rect.DeflateRect(1, 1);
    CBrush background(BACKGROUND_COLOUR);
    pDC->FillRect(&rect, &background);
    if (m_nTotal == 0) return;

    const int w = rect.Width(), h = rect.Height();
    const int cx = rect.left + w / 4, cy = rect.top + h / 2;
    const int r = std::min(h, w / 2) / 2;
    const CRect box(cx - r, cy - r, cx + r, cy + r);

    // Fractions of the byte counts, so that a drive under one mebibyte still has a pie.
    const double total = static_cast<double>(m_nTotal);
    const struct
    {
        double fraction;
        COLORREF colour;
    } slices[] = {{static_cast<double>(m_nUsed) / total, USED_COLOUR},
                  {static_cast<double>(m_nFree) / total, FREE_COLOUR}};

    CPoint start(cx + r, cy);
    double accumulated = 0.0;
    for (const auto& slice : slices)
    {
        // An empty slice draws nothing (a pie whose ends meet would be a whole disc).
        if (slice.fraction <= 0.0) continue;
        accumulated += slice.fraction;
        const double angle = accumulated * 2 * 3.141592;
        const CPoint end(cx + static_cast<int>(std::cos(angle) * r), cy - static_cast<int>(std::sin(angle) * r));
        CBrush brush(slice.colour);
        CPen pen(PS_SOLID, 1, slice.colour);
        CBrush* oldBrush = pDC->SelectObject(&brush);
        CPen* oldPen = pDC->SelectObject(&pen);
        // GDI measures a pie by the directions of its two points from the centre: when they agree,
        // it draws the whole disc.
        const int ax = start.x - cx, ay = start.y - cy, bx = end.x - cx, by = end.y - cy;
        const bool sameDirection = ax * by - ay * bx == 0 && ax * bx + ay * by > 0;
        if (!sameDirection)
            pDC->Pie(&box, start, end);
        else if (slice.fraction > 0.5) // the whole disc, or all of it but a sliver too thin to draw
            pDC->Ellipse(&box);
        pDC->SelectObject(oldPen);
        pDC->SelectObject(oldBrush);
        start = end;
    }
}

CString CDriveInfo::FormatSize(LPCTSTR lpszLabel, ULONGLONG nBytes)
{
    double value;
    LPCTSTR unit;
    if (nBytes > 0x40000000ULL)
    {
        value = static_cast<double>(nBytes / 0x100000ULL) / 1024.0;
        unit = _T("GB");
    }
    else if (nBytes > 0x100000ULL)
    {
        value = static_cast<double>(nBytes / 1024ULL) / 1024.0;
        unit = _T("MB");
    }
    else
    {
        value = static_cast<double>(nBytes) / 1024.0;
        unit = _T("KB");
    }
    CString text;
    text.Format(_T("%s: %2.2f %s"), lpszLabel, value, unit);
    return text;
}

void CDriveInfo::DrawLegend(CDC* pDC)
{
    if (m_strDrive.IsEmpty() || m_nTotal == 0) return;
    CRect rect;
    GetClientRect(&rect);
    rect.DeflateRect(5, 0);
    const int x0 = rect.left + rect.Width() / 2;

    CFont font;
    font.CreateFontW(14, 0, 0, 0, 0, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0x10, _T("Tahoma"));
    CFont* oldFont = pDC->SelectObject(&font);
    const CString capacity = FormatSize(_T("Capacity"), m_nTotal);
    const CString used = FormatSize(_T("Used"), m_nUsed);
    const CString free = FormatSize(_T("Free"), m_nFree);
    pDC->TextOut(x0, rect.top + 5, capacity);
    pDC->TextOut(x0 + 10, rect.top + 24, used);
    pDC->TextOut(x0 + 10, rect.top + 43, free);
    // FillRect leaves the device context's colours as the caller set them.
    CBrush usedBrush(USED_COLOUR), freeBrush(FREE_COLOUR);
    pDC->FillRect(CRect(x0, rect.top + 24, x0 + 8, rect.top + 37), &usedBrush);
    pDC->FillRect(CRect(x0, rect.top + 43, x0 + 8, rect.top + 56), &freeBrush);
    pDC->SelectObject(oldFont);
}
