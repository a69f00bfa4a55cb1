#pragma once
// An overlay object: a rectangle in panel pixels that draws itself and is hit-tested and moved.
#include <afxwin.h>
#include <windows.h>
#include <gdiplus.h>

class CMyBaseObject : public CObject
{
    DECLARE_SERIAL(CMyBaseObject)
public:
    CMyBaseObject();
    ~CMyBaseObject() override;

    virtual void DrawGDI(CDC* pDC, int dx, int dy);
    virtual BOOL IntersectsRect(RECT rect);
    virtual int HitTestHandle(POINT point);
    virtual BOOL PtInObject(int x, int y);
    virtual void DrawSelection(Gdiplus::Graphics* pGraphics);
    virtual void DrawOutline(CDC* pDC, int, int, BOOL);
    virtual void Offset(int dx, int dy);

    int m_nX;
    int m_nY;
    int m_nWidth;
    int m_nHeight;
};
