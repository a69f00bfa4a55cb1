// The drag-and-drop relays: every OLE callback becomes a message with a record, answered by the
// window that handles it, else the framework's default.
#include "widgets/toolkit/OXDragDropRelays.h"
#include <cstring>

namespace
{
LRESULT SendRecord(CWnd* pWnd, UINT message, void* pRecord)
{
    // SendMessageW returns only after the receiver has handled the message, so the record can live
    // on the caller's stack and its nResult can be read straight afterwards. A missing or
    // destroyed window gives 0, the same as a window that does not answer, so callers need no
    // check of their own.
    return pWnd != NULL && pWnd->m_hWnd != NULL ? ::SendMessageW(pWnd->m_hWnd, message, 0, (LPARAM)pRecord) : 0;
}

// Zeroes the whole record first, so the effects a caller does not set, and nResult, reach the
// receiver as 0.
OXDROPTARGETRECORD TargetRecord(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    OXDROPTARGETRECORD record = {};
    record.pWnd = pWnd;
    record.pDataObject = pDataObject;
    record.dwKeyState = dwKeyState;
    record.x = point.x;
    record.y = point.y;
    return record;
}

DROPEFFECT ScrollEffect(DWORD dwKeyState)
{
    // The combined test has to come first. With Ctrl and Shift both down, either of the later
    // single-key tests would match and report a copy or a move instead of a link.
    if ((dwKeyState & MK_CONTROL) && (dwKeyState & MK_SHIFT)) return DROPEFFECT_SCROLL | DROPEFFECT_LINK;
    if (dwKeyState & MK_CONTROL) return DROPEFFECT_SCROLL | DROPEFFECT_COPY;
    if (dwKeyState & (MK_ALT | MK_SHIFT)) return DROPEFFECT_SCROLL | DROPEFFECT_MOVE;
    return DROPEFFECT_SCROLL;
}

// Whether a window can scroll along one bar: its style says so unless the bar's range says
// otherwise.
bool CanScroll(CWnd* pWnd, int nBar, DWORD dwStyleBit)
{
    bool bCan = (pWnd->GetStyle() & dwStyleBit) != 0;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // With a range of 0 to 99 and a page of 100, nMax 99 is below 100 and everything already fits,
    // so the answer is false; with a page of 20 it is true. If the call fails, the style bit
    // decides.
    if (::GetScrollInfo(pWnd->m_hWnd, nBar, &info))
        bCan = info.nMax != 0 && info.nPage != 0 && info.nMax >= (int)info.nPage;
    return bCan;
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// COXSHBDropSource

SCODE COXSHBDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    OXDROPSOURCERECORD record = {};
    record.dwKeyState = dwKeyState;
    record.bEscapePressed = bEscapePressed;
    // The return value says only whether the owner answered; the verdict travels in nResult. They
    // must stay apart because S_OK, which lets the drag go on, is 0 and would look like no answer.
    if (SendRecord(m_pOwner, WM_OXQUERYCONTINUEDRAG, &record)) return (SCODE)record.nResult;
    return COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
}

SCODE COXSHBDropSource::GiveFeedback(DROPEFFECT dropEffect)
{
    OXDROPSOURCERECORD record = {};
    record.dropEffect = dropEffect;
    if (SendRecord(m_pOwner, WM_OXGIVEFEEDBACK, &record)) return (SCODE)record.nResult;
    return COleDropSource::GiveFeedback(dropEffect);
}

BOOL COXSHBDropSource::OnBeginDrag(CWnd* pWnd)
{
    OXDROPSOURCERECORD record = {};
    record.pWnd = pWnd;
    if (SendRecord(m_pOwner, WM_OXBEGINDRAG, &record))
    {
        // The framework's OnBeginDrag records the start of the drag in m_bDragStarted itself. An
        // answered message bypasses it, so the flag has to be set here from the owner's result.
        m_bDragStarted = (BOOL)record.nResult;
        return m_bDragStarted;
    }
    return COleDropSource::OnBeginDrag(pWnd);
}

/////////////////////////////////////////////////////////////////////////////
// COXSHBDropTarget

DROPEFFECT COXSHBDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    // GetIDataObject(FALSE) adds no reference, so the pointer is borrowed and must not be released
    // here. OnDragScroll uses it to replay an entry, because its own arguments carry no data
    // object.
    m_lpCurrentData = pDataObject != NULL ? pDataObject->GetIDataObject(FALSE) : NULL;
    OXDROPTARGETRECORD record = TargetRecord(pWnd, pDataObject, dwKeyState, point);
    if (SendRecord(pWnd, WM_OXDRAGENTER, &record)) return (DROPEFFECT)record.nResult;
    return DROPEFFECT_NONE;
}

DROPEFFECT COXSHBDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    OXDROPTARGETRECORD record = TargetRecord(pWnd, pDataObject, dwKeyState, point);
    if (SendRecord(pWnd, WM_OXDRAGOVER, &record)) return (DROPEFFECT)record.nResult;
    return DROPEFFECT_NONE;
}

BOOL COXSHBDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    OXDROPTARGETRECORD record = TargetRecord(pWnd, pDataObject, 0, point);
    record.dropEffect = dropEffect;
    // A drop ends the drag, so the scroll state goes back to none before the window is told.
    // Otherwise the next drag would seem to begin inside a scroll zone.
    m_nScrollCode = 0xFFFF;
    if (SendRecord(pWnd, WM_OXDROP, &record)) return (BOOL)record.nResult;
    return FALSE;
}

// The framework calls this before OnDrop, and a result of (DROPEFFECT)-1 makes it go on to OnDrop.
// A window that wants only the simple drop can therefore leave this message unanswered.
DROPEFFECT COXSHBDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                      DROPEFFECT dropList, CPoint point)
{
    OXDROPTARGETRECORD record = TargetRecord(pWnd, pDataObject, 0, point);
    record.dropEffect = dropDefault;
    record.dropList = dropList;
    if (SendRecord(pWnd, WM_OXDROPEX, &record)) return (DROPEFFECT)record.nResult;
    return COleDropTarget::OnDropEx(pWnd, pDataObject, dropDefault, dropList, point);
}

// Besides the framework, OnDragScroll calls this when the pointer enters the scroll zone, so a
// window can get a leave while the pointer is still over it.
void COXSHBDropTarget::OnDragLeave(CWnd* pWnd)
{
    OXDROPTARGETRECORD record = {};
    record.pWnd = pWnd;
    if (!SendRecord(pWnd, WM_OXDRAGLEAVE, &record)) COleDropTarget::OnDragLeave(pWnd);
}

// The framework asks this before OnDragEnter or OnDragOver and skips them when the result contains
// DROPEFFECT_SCROLL. That is why the leave and enter notifications around a scroll are produced
// here.
DROPEFFECT COXSHBDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point)
{
    OXDROPTARGETRECORD record = {};
    record.pWnd = pWnd;
    record.dwKeyState = dwKeyState;
    record.x = point.x;
    record.y = point.y;
    // The return value is not needed: an unanswered message leaves nResult at 0, which is
    // DROPEFFECT_NONE and means no scrolling.
    SendRecord(pWnd, WM_OXDRAGSCROLL, &record);
    // Only a window that asks for scrolling scrolls.
    if ((DROPEFFECT)record.nResult != DROPEFFECT_SCROLL) return (DROPEFFECT)record.nResult;
    if (pWnd == NULL || pWnd->m_hWnd == NULL) return DROPEFFECT_NONE;
    // Views scroll the framework's way.
    for (const CRuntimeClass* pClass = pWnd->GetRuntimeClass(); pClass != NULL; pClass = pClass->m_pBaseClass)
        if (strcmp(pClass->m_lpszClassName, "CView") == 0) return COleDropTarget::OnDragScroll(pWnd, dwKeyState, point);

    CRect rectClient;
    pWnd->GetClientRect(rectClient);
    CRect rect = rectClient;
    // The scroll zone is the strip between the client edge and this inner rectangle. For a 200 by
    // 100 client and an inset of 11, the inner rectangle runs from (11, 11) to (189, 89), and x =
    // 189 already belongs to the right strip.
    rect.InflateRect(-nScrollInset, -nScrollInset);
    UINT nCode = 0xFFFF;
    if (rectClient.PtInRect(point) && !rect.PtInRect(point))
    {
        UINT nHorz = 0xFF, nVert = 0xFF;
        if (CanScroll(pWnd, SB_HORZ, WS_HSCROLL))
        {
            if (point.x < rect.left)
                nHorz = SB_LINEUP;
            else if (point.x >= rect.right)
                nHorz = SB_LINEDOWN;
        }
        if (CanScroll(pWnd, SB_VERT, WS_VSCROLL))
        {
            if (point.y < rect.top)
                nVert = SB_LINEUP;
            else if (point.y >= rect.bottom)
                nVert = SB_LINEDOWN;
        }
        // In the left strip alone the code is 0x00FF, in the right strip alone 0x01FF. If neither
        // bar can scroll, both bytes stay 0xFF and the code equals the "none" value 0xFFFF.
        nCode = MAKEWORD(nVert, nHorz);
    }

    if (nCode != 0xFFFF)
    {
        const DWORD dwNow = ::GetTickCount();
        // A new direction restarts the wait with the initial delay; after the first scroll step
        // the repeat interval applies. The unsigned subtraction below stays correct when the tick
        // count wraps to 0.
        if (nCode != m_nScrollCode)
        {
            m_dwLastTick = dwNow;
            m_nScrollDelay = nScrollDelay;
        }
        if (dwNow - m_dwLastTick > m_nScrollDelay)
        {
            // One message is sent per step and vertical wins: in a corner where both bars can
            // scroll, only WM_VSCROLL goes out.
            if (LOBYTE(nCode) != 0xFF)
                pWnd->SendMessage(WM_VSCROLL, MAKEWPARAM(LOBYTE(nCode), 0), 0);
            else
                pWnd->SendMessage(WM_HSCROLL, MAKEWPARAM(HIBYTE(nCode), 0), 0);
            m_dwLastTick = dwNow;
            m_nScrollDelay = nScrollInterval;
        }
        // Must run before m_nScrollCode is overwritten, since the old value shows that the pointer
        // has only just entered the zone. The window gets one leave, not one per callback.
        if (m_nScrollCode == 0xFFFF) OnDragLeave(pWnd);
        m_nScrollCode = nCode;
        return ScrollEffect(dwKeyState);
    }

    // Leaving the scroll zone is a fresh entry over the window.
    if (m_nScrollCode != 0xFFFF)
    {
        COleDataObject dataObject;
        // FALSE keeps the wrapper from releasing the borrowed pointer, and Detach lets go of it
        // before the wrapper is destroyed. The effect OnDragEnter returns is dropped, because
        // returning DROPEFFECT_NONE below lets the framework ask OnDragOver next.
        dataObject.Attach(m_lpCurrentData, FALSE);
        OnDragEnter(pWnd, &dataObject, dwKeyState, point);
        dataObject.Detach();
        m_nScrollCode = 0xFFFF;
    }
    return DROPEFFECT_NONE;
}
