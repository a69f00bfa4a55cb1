#pragma once
// OLE drag and drop as window messages: the drop target sends every callback to the window it is
// registered on, the drop source to its owner window, each with a record whose last field the
// receiver fills. A window that does not answer (returns 0) gets the framework's default.
#include <afxole.h>

#define WM_OXDRAGENTER 0x80AD
#define WM_OXDRAGLEAVE 0x80AE
#define WM_OXDRAGOVER 0x80AF
#define WM_OXDRAGSCROLL 0x80B0
#define WM_OXDROP 0x80B1
#define WM_OXDROPEX 0x80B2
#define WM_OXGIVEFEEDBACK 0x80B3
#define WM_OXBEGINDRAG 0x80B4
#define WM_OXQUERYCONTINUEDRAG 0x80B5

// Passed by address in lParam (wParam 0), zeroed before use; pointers keep their full size.
struct OXDROPTARGETRECORD
{
    CWnd* pWnd;
    COleDataObject* pDataObject;
    DWORD dwKeyState;
    LONG x; // client coordinates
    LONG y;
    DROPEFFECT dropEffect; // drop: the effect; drop-ex: the default effect
    DROPEFFECT dropList;   // drop-ex: the effects allowed
    LRESULT nResult;       // written by the receiver
};

struct OXDROPSOURCERECORD
{
    CWnd* pWnd; // begin-drag
    DWORD dwKeyState;
    BOOL bEscapePressed;
    DROPEFFECT dropEffect; // feedback
    LRESULT nResult;
};

class COXSHBDropSource : public COleDropSource
{
public:
    COXSHBDropSource() : m_pOwner(NULL) {}
    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }
    CWnd* GetOwner() const { return m_pOwner; }

    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override;
    SCODE GiveFeedback(DROPEFFECT dropEffect) override;
    BOOL OnBeginDrag(CWnd* pWnd) override;

protected:
    CWnd* m_pOwner;
};

class COXSHBDropTarget : public COleDropTarget
{
public:
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

protected:
    // The scroll state of the current drag: high byte horizontal, low byte vertical, 0xFF none.
    UINT m_nScrollCode = 0xFFFF;
    DWORD m_dwLastTick = 0;
    UINT m_nScrollDelay = 0;
    LPDATAOBJECT m_lpCurrentData = NULL;
};
