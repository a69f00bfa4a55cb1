/*
 * Gives an overlay rectangle its default bounds test, handle hit test, selection frame, outline
 * and move, all computed from one shared left, top, width and height. Those are kept unzoomed;
 * HitTestHandle alone multiplies them by the global zoom factors, so its point must be in zoomed
 * coordinates. DrawGDI draws nothing and PtInObject reports a miss, so a derived type must
 * override them to appear or be hit.
 */
#include "MyBaseObject.h"
#include "CommonTextData.h"

IMPLEMENT_SERIAL(CMyBaseObject, CObject, 0)

CMyBaseObject::CMyBaseObject() : m_nX(0), m_nY(0), m_nWidth(0), m_nHeight(0) {}

CMyBaseObject::~CMyBaseObject() {}

void CMyBaseObject::DrawGDI(CDC*, int, int) {}

BOOL CMyBaseObject::IntersectsRect(RECT rect)
{
    // Right and bottom are exclusive: rectangles that merely share an edge do not intersect, and
    // an empty one intersects nothing.
    RECT own = {m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight};
    RECT common;
    return ::IntersectRect(&common, &own, &rect);
}

int CMyBaseObject::HitTestHandle(POINT point)
{
    const int left = (int)(m_nX * g_fZoomX);
    const int right = (int)((m_nX + m_nWidth) * g_fZoomX);
    const int top = (int)(m_nY * g_fZoomY);
    const int bottom = (int)((m_nY + m_nHeight) * g_fZoomY);
    const int midX = left + (right - left) / 2;
    const int midY = top + (bottom - top) / 2;
    const POINT centres[8] = {{left, top},     {midX, top},    {right, top},   {right, midY},
                              {right, bottom}, {midX, bottom}, {left, bottom}, {left, midY}};
    // Handles run clockwise from the top left, so for a 100 by 50 object at the origin and zoom 1,
    // point (98, 27) gives 3. Where squares of a small object overlap, the lowest index wins.
    for (int i = 0; i < 8; ++i)
    {
        // Inclusive squares reaching 3 pixels each way from the centre.
        if (point.x >= centres[i].x - 3 && point.x <= centres[i].x + 3 && point.y >= centres[i].y - 3 &&
            point.y <= centres[i].y + 3)
            return i;
    }
    return -1;
}

BOOL CMyBaseObject::PtInObject(int, int) { return FALSE; }

void CMyBaseObject::DrawSelection(Gdiplus::Graphics* pGraphics)
{
    if (pGraphics == nullptr) return;
    Gdiplus::Pen pen(Gdiplus::Color(0xFFFFFF00), 2.0f);
    pen.SetDashStyle(Gdiplus::DashStyleDashDot);
    pen.SetDashOffset((Gdiplus::REAL)(m_nX + m_nY));
    pGraphics->DrawRectangle(&pen, m_nX, m_nY, m_nWidth, m_nHeight);
}

void CMyBaseObject::DrawOutline(CDC* pDC, int, int, BOOL)
{
    if (pDC == nullptr) return;
    CPen pen(PS_SOLID, 2, RGB(0xDD, 0xDD, 0xDD));
    CPen* previous = pDC->SelectObject(&pen);
    pDC->MoveTo(m_nX, m_nY);
    pDC->LineTo(m_nX + m_nWidth, m_nY);
    pDC->LineTo(m_nX + m_nWidth, m_nY + m_nHeight);
    pDC->LineTo(m_nX, m_nY + m_nHeight);
    pDC->LineTo(m_nX, m_nY);
    pDC->SelectObject(previous);
}

void CMyBaseObject::Offset(int dx, int dy)
{
    m_nX += dx;
    m_nY += dy;
}
