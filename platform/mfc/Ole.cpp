// OLE drag and drop: the data object reader and the drop target.
#include "afxole.h"

/////////////////////////////////////////////////////////////////////////////
// COleDataObject

COleDataObject::COleDataObject() = default;

COleDataObject::~COleDataObject() { Release(); }

// With bAutoRelease TRUE the caller's reference passes to this object, which releases it later.
// With FALSE the data object is only borrowed and must outlive its use here.
void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease)
{
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

// No reference is released: whatever this object held passes to the caller. The enumerator belongs
// to the old data object, so it is dropped.
LPDATAOBJECT COleDataObject::Detach()
{
    if (m_lpEnumerator)
    {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    LPDATAOBJECT object = m_lpDataObject;
    m_lpDataObject = NULL;
    m_bAutoRelease = FALSE;
    return object;
}

void COleDataObject::Release()
{
    if (m_lpEnumerator)
    {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    if (m_lpDataObject && m_bAutoRelease) m_lpDataObject->Release();
    m_lpDataObject = NULL;
    m_bAutoRelease = FALSE;
}

BOOL COleDataObject::AttachClipboard()
{
    LPDATAOBJECT object = NULL;
    if (FAILED(::OleGetClipboard(&object)) || !object) return FALSE;
    // OleGetClipboard returns a reference that the caller must release, hence TRUE.
    Attach(object, TRUE);
    return TRUE;
}

// Starts again from the first format on each call. Without a data object the enumerator stays
// NULL, and GetNextFormat returns FALSE at once.
void COleDataObject::BeginEnumFormats()
{
    if (m_lpEnumerator)
    {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    if (m_lpDataObject) m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc)
{
    if (!m_lpEnumerator || !lpFormatEtc) return FALSE;
    ULONG fetched = 0;
    // The end of the list is reported as S_FALSE, which SUCCEEDED would accept, so the result is
    // compared with S_OK.
    if (m_lpEnumerator->Next(1, lpFormatEtc, &fetched) != S_OK || fetched != 1) return FALSE;
    // The caller has no use for the target device.
    if (lpFormatEtc->ptd)
    {
        ::CoTaskMemFree(lpFormatEtc->ptd);
        lpFormatEtc->ptd = NULL;
    }
    return TRUE;
}

namespace
{
const DWORD kAnyMedium =
    TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI | TYMED_MFPICT | TYMED_ENHMF;

// A format supplied by the caller wins outright, and cfFormat and tymed are then ignored.
// Otherwise the request is for the full content, with -1 as the index meaning all of the data.
FORMATETC FormatFor(CLIPFORMAT cfFormat, LPFORMATETC given, DWORD tymed)
{
    if (given) return *given;
    FORMATETC format = {cfFormat, NULL, DVASPECT_CONTENT, -1, tymed};
    return format;
}
} // namespace

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (!m_lpDataObject) return FALSE;
    FORMATETC format = FormatFor(cfFormat, lpFormatEtc, kAnyMedium);
    return m_lpDataObject->QueryGetData(&format) == S_OK;
}

// On success the caller owns the medium and must release it with ReleaseStgMedium. It is cleared
// beforehand so that a failed call does not leave old handles in it.
BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc)
{
    if (!m_lpDataObject || !lpStgMedium) return FALSE;
    FORMATETC format = FormatFor(cfFormat, lpFormatEtc, kAnyMedium);
    memset(lpStgMedium, 0, sizeof(*lpStgMedium));
    return SUCCEEDED(m_lpDataObject->GetData(&format, lpStgMedium));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (!m_lpDataObject) return NULL;
    FORMATETC format = FormatFor(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    // A format given by the caller may name other media, but the code below can only return global
    // memory.
    format.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium = {};
    if (FAILED(m_lpDataObject->GetData(&format, &medium))) return NULL;
    if (medium.tymed != TYMED_HGLOBAL || !medium.hGlobal)
    {
        ::ReleaseStgMedium(&medium);
        return NULL;
    }
    // Memory the source still owns is copied, so that the caller always owns what it gets.
    if (!medium.pUnkForRelease) return medium.hGlobal;
    const SIZE_T size = ::GlobalSize(medium.hGlobal);
    // A movable block of size 0 is created in a discarded state and cannot be locked, so an empty
    // source still gets 1 byte.
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (copy)
    {
        const void* from = ::GlobalLock(medium.hGlobal);
        void* to = ::GlobalLock(copy);
        if (from && to && size) memcpy(to, from, size);
        if (to) ::GlobalUnlock(copy);
        if (from) ::GlobalUnlock(medium.hGlobal);
    }
    ::ReleaseStgMedium(&medium);
    return copy;
}

// With bAddRef FALSE the pointer is good only while this object keeps the data object; with TRUE
// the caller must release it.
LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef)
{
    if (m_lpDataObject && bAddRef) m_lpDataObject->AddRef();
    return m_lpDataObject;
}

/////////////////////////////////////////////////////////////////////////////
// COleDropTarget

int COleDropTarget::nScrollInset = 11;
UINT COleDropTarget::nScrollDelay = 50;
UINT COleDropTarget::nScrollInterval = 50;

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    if (!pWnd || !pWnd->GetSafeHwnd()) return FALSE;
    // OLE must already be initialised on this thread. m_hWnd is set only after success, so Revoke
    // acts only on a window that was really registered.
    if (FAILED(::RegisterDragDrop(pWnd->GetSafeHwnd(), &m_xDropTarget))) return FALSE;
    m_hWnd = pWnd->GetSafeHwnd();
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (!m_hWnd) return;
    ::RevokeDragDrop(m_hWnd);
    // Clearing the handle lets the destructor call Revoke again after an explicit call without
    // effect.
    m_hWnd = NULL;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

// The value -1 means not handled and makes Drop fall back to OnDrop.
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) { return (DROPEFFECT)-1; }

void COleDropTarget::OnDragLeave(CWnd*) {}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

// OLE reports screen coordinates, while the handlers expect client ones. With the client area
// starting at (200, 100), the point (250, 130) becomes (50, 30).
CPoint COleDropTarget::ClientPoint(POINTL pt) const
{
    POINT point = {pt.x, pt.y};
    if (m_hWnd) ::ScreenToClient(m_hWnd, &point);
    return CPoint(point);
}

HRESULT STDMETHODCALLTYPE COleDropTarget::DropTarget::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget))
    {
        *ppv = static_cast<IDropTarget*>(this);
        // No AddRef is needed here because the count is fixed.
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

// The target lives as long as its owner, which revokes it before it goes.
ULONG STDMETHODCALLTYPE COleDropTarget::DropTarget::AddRef() { return 1; }
ULONG STDMETHODCALLTYPE COleDropTarget::DropTarget::Release() { return 1; }

HRESULT STDMETHODCALLTYPE COleDropTarget::DropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect)
{
    if (!effect) return E_INVALIDARG;
    COleDropTarget* o = m_owner;
    // The caller's reference covers only this call. The extra one keeps the object usable during
    // DragOver and is given back by the Release in DragLeave or Drop.
    if (data) data->AddRef();
    o->m_dataObject.Attach(data, TRUE);
    CWnd* wnd = CWnd::FromHandle(o->m_hWnd);
    const CPoint point = o->ClientPoint(pt);
    // Scrolling is asked about first; if it is under way, the ordinary handler is skipped for this
    // call.
    DROPEFFECT result = o->OnDragScroll(wnd, keys, point);
    if (!(result & DROPEFFECT_SCROLL)) result = o->OnDragEnter(wnd, &o->m_dataObject, keys, point);
    // Only effects that the source allows survive: a handler asking for copy (1) when only move
    // (2) is allowed gives 0, no drop. The scroll flag is added back separately, since the mask
    // may remove it. Drop later uses the saved value.
    o->m_lastEffect = result & *effect;
    *effect = (result & DROPEFFECT_SCROLL) | o->m_lastEffect;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::DropTarget::DragOver(DWORD keys, POINTL pt, DWORD* effect)
{
    if (!effect) return E_INVALIDARG;
    COleDropTarget* o = m_owner;
    CWnd* wnd = CWnd::FromHandle(o->m_hWnd);
    const CPoint point = o->ClientPoint(pt);
    DROPEFFECT result = o->OnDragScroll(wnd, keys, point);
    if (!(result & DROPEFFECT_SCROLL)) result = o->OnDragOver(wnd, &o->m_dataObject, keys, point);
    o->m_lastEffect = result & *effect;
    *effect = (result & DROPEFFECT_SCROLL) | o->m_lastEffect;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::DropTarget::DragLeave()
{
    COleDropTarget* o = m_owner;
    o->OnDragLeave(CWnd::FromHandle(o->m_hWnd));
    // A drag over the window ends in either DragLeave or Drop, so each lets go of the data object
    // itself.
    o->m_dataObject.Release();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDropTarget::DropTarget::Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect)
{
    if (!effect) return E_INVALIDARG;
    COleDropTarget* o = m_owner;
    (void)keys;
    if (data) data->AddRef();
    // Attaching again releases the object held since DragEnter.
    o->m_dataObject.Attach(data, TRUE);
    CWnd* wnd = CWnd::FromHandle(o->m_hWnd);
    const CPoint point = o->ClientPoint(pt);
    // On entry effect holds what the source allows, and on return it holds the outcome, so the
    // first value is saved before it is overwritten.
    const DROPEFFECT allowed = *effect;
    DROPEFFECT result = o->OnDropEx(wnd, &o->m_dataObject, o->m_lastEffect, allowed, point);
    // OnDrop only reports success or failure, so success is turned into the effect last shown to
    // the user. If that was copy, TRUE yields copy and FALSE yields none.
    if (result == (DROPEFFECT)-1)
        result = o->OnDrop(wnd, &o->m_dataObject, o->m_lastEffect, point) ? o->m_lastEffect : DROPEFFECT_NONE;
    *effect = result & allowed;
    o->m_dataObject.Release();
    return S_OK;
}

/////////////////////////////////////////////////////////////////////////////
// The application as an OLE server: no class factories are registered, so the lock count only
// moves through AfxOleLockApp/AfxOleUnlockApp.

namespace
{
LONG g_nOleObjectCount = 0;
BOOL g_bOleUserCtrl = TRUE;
} // namespace

void AFXAPI AfxOleLockApp() { ::InterlockedIncrement(&g_nOleObjectCount); }

void AFXAPI AfxOleUnlockApp()
{
    // An unlock without a matching lock would take the count from 0 to -1. It is put back to 0
    // because AfxOleCanExitApp tests for exactly that value.
    if (::InterlockedDecrement(&g_nOleObjectCount) < 0) ::InterlockedExchange(&g_nOleObjectCount, 0);
}

BOOL AFXAPI AfxOleCanExitApp() { return g_nOleObjectCount == 0; }

void AFXAPI AfxOleSetUserCtrl(BOOL bUserCtrl) { g_bOleUserCtrl = bUserCtrl; }

BOOL AFXAPI AfxOleGetUserCtrl() { return g_bOleUserCtrl; }
