// COleDropSource and COleDataSource: the source side of an OLE drag. Both objects live as long as
// their owner; their COM interfaces do not count references.
#include "afxole.h"
#include <shlobj.h>

// Shared by all drop sources. OnBeginDrag uses this horizontal system distance for both axes.
UINT COleDropSource::nDragMinDist = (UINT)::GetSystemMetrics(SM_CXDRAG);
// In milliseconds, as it is compared with GetTickCount.
UINT COleDropSource::nDragDelay = 200;

COleDropSource::COleDropSource()
    : m_rectStartDrag(0, 0, 0, 0), m_bDragStarted(FALSE), m_dwButtonCancel(0), m_dwButtonDrop(0)
{
}

COleDropSource::~COleDropSource() = default;

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    // Cancelling is tested first, so it wins when Escape and the release of the drag button arrive
    // together.
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel)) return DRAGDROP_S_CANCEL;
    // Releasing the button drops only if OnBeginDrag saw a real drag begin.
    if (!(dwKeyState & m_dwButtonDrop)) return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

BOOL COleDropSource::OnBeginDrag(CWnd* pWnd)
{
    m_bDragStarted = FALSE;
    // Without a window there is nothing to capture the mouse with, so the drag starts at once.
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
    {
        m_bDragStarted = TRUE;
        return TRUE;
    }
    CRect rect = m_rectStartDrag;
    // Null means that all four edges are zero, as when DoDragDrop got no start rectangle. The
    // cursor position then takes its place.
    if (rect.IsRectNull())
    {
        POINT pt;
        ::GetCursorPos(&pt);
        rect.SetRect(pt.x, pt.y, pt.x, pt.y);
    }
    // An empty rectangle contains no point, so without this the first mouse move would start the
    // drag. With x at 100 and a distance of 4 the edges are 96 and 104; PtInRect leaves out the
    // right one, so 96 to 103 still count as inside.
    rect.InflateRect((int)nDragMinDist, (int)nDragMinDist);
    // The unsigned difference taken from this stays right when the tick count wraps to zero.
    const DWORD dwStart = ::GetTickCount();
    // Capture brings in mouse moves from outside the window too. Losing it ends the loop with no
    // drag started.
    pWnd->SetCapture();
    // Bounded by the drag delay: after it the drag starts wherever the mouse is.
    while (!m_bDragStarted && ::GetCapture() == pWnd->m_hWnd)
    {
        MSG msg;
        // Only mouse messages are taken out; other posted ones stay queued. The delay is checked
        // when no mouse message is waiting.
        if (::PeekMessageW(&msg, NULL, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
        {
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_LBUTTONDOWN ||
                msg.message == WM_RBUTTONDOWN)
                break;
            if (msg.message == WM_MOUSEMOVE)
            {
                // msg.pt is in screen coordinates like GetCursorPos; the position in lParam would
                // be relative to the window.
                POINT pt = msg.pt;
                if (!rect.PtInRect(pt)) m_bDragStarted = TRUE;
            }
        }
        else if (::GetTickCount() - dwStart >= nDragDelay)
            m_bDragStarted = TRUE;
        else
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_MOUSE);
    }
    // Released only while still held here, so that another window does not lose a capture it has
    // taken since.
    if (::GetCapture() == pWnd->m_hWnd) ::ReleaseCapture();
    return m_bDragStarted;
}

HRESULT STDMETHODCALLTYPE COleDropSource::DropSource::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource))
    {
        *ppv = static_cast<IDropSource*>(this);
        // No AddRef is needed, as the count is fixed; the owner must outlive the pointer given
        // out.
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE COleDropSource::DropSource::AddRef() { return 1; }
ULONG STDMETHODCALLTYPE COleDropSource::DropSource::Release() { return 1; }

HRESULT STDMETHODCALLTYPE COleDropSource::DropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState)
{
    return m_owner->QueryContinueDrag(fEscapePressed, grfKeyState);
}

HRESULT STDMETHODCALLTYPE COleDropSource::DropSource::GiveFeedback(DWORD dwEffect)
{
    return m_owner->GiveFeedback(dwEffect);
}

/////////////////////////////////////////////////////////////////////////////
// COleDataSource

COleDataSource::COleDataSource() = default;

// Frees the memory blocks still held.
COleDataSource::~COleDataSource() { Empty(); }

// Takes over hGlobal, which Empty or a later call for the same format frees, so the caller must
// not free it.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc)
{
    Entry entry;
    if (lpFormatEtc != NULL)
        entry.format = *lpFormatEtc;
    else
        entry.format = {cfFormat, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // These override lpFormatEtc, so each entry is a global memory block under the format passed
    // in.
    entry.format.cfFormat = cfFormat;
    entry.format.tymed = TYMED_HGLOBAL;
    entry.hGlobal = hGlobal;
    // A format offered again replaces the old data.
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i)
        if (m_entries[i].format.cfFormat == cfFormat)
        {
            ::GlobalFree(m_entries[i].hGlobal);
            // Entries are matched by clipboard format alone, so each format has at most one entry,
            // whatever its aspect.
            m_entries[i] = entry;
            return;
        }
    m_entries.Add(entry);
}

void COleDataSource::Empty()
{
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) ::GlobalFree(m_entries[i].hGlobal);
    m_entries.RemoveAll();
}

const COleDataSource::Entry* COleDataSource::Find(const FORMATETC* pFormat) const
{
    if (pFormat == NULL) return NULL;
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i)
    {
        const Entry& entry = m_entries[i];
        // tymed is a set of bits, so a caller who accepts several media still matches. An aspect
        // of 0 matches any entry; the target device and lindex are not compared.
        if (entry.format.cfFormat == pFormat->cfFormat && (pFormat->tymed & TYMED_HGLOBAL) &&
            (pFormat->dwAspect == entry.format.dwAspect || pFormat->dwAspect == 0))
            return &entry;
    }
    return NULL;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource)
{
    // Serves when the caller has no source of its own. It can be local because the OLE call
    // returns only after the drag has ended.
    COleDropSource dropSource;
    if (pDropSource == NULL) pDropSource = &dropSource;
    if (lpRectStartDrag != NULL)
        pDropSource->m_rectStartDrag = *lpRectStartDrag;
    else
        pDropSource->m_rectStartDrag.SetRectEmpty();
    // The button held now drags; the other one cancels.
    const bool bRight = ::GetKeyState(VK_RBUTTON) < 0 && ::GetKeyState(VK_LBUTTON) >= 0;
    // Must be set before the OLE loop runs: with the constructor's zero mask, QueryContinueDrag
    // would take the button as released at once. If both buttons or neither are down, the left one
    // drags.
    pDropSource->m_dwButtonDrop = bRight ? MK_RBUTTON : MK_LBUTTON;
    pDropSource->m_dwButtonCancel = bRight ? MK_LBUTTON : MK_RBUTTON;
    // A plain click ends here, before OLE is involved.
    if (!pDropSource->OnBeginDrag(AfxGetMainWnd())) return DROPEFFECT_NONE;
    DWORD dwResult = DROPEFFECT_NONE;
    const HRESULT hr = ::DoDragDrop(&m_xDataObject, pDropSource->GetInterface(), dwEffects, &dwResult);
    // The effect counts only after a real drop; a cancelled drag or an error reports none.
    return hr == DRAGDROP_S_DROP ? dwResult : DROPEFFECT_NONE;
}

HRESULT STDMETHODCALLTYPE COleDataSource::DataObject::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject))
    {
        *ppv = static_cast<IDataObject*>(this);
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE COleDataSource::DataObject::AddRef() { return 1; }
ULONG STDMETHODCALLTYPE COleDataSource::DataObject::Release() { return 1; }

HRESULT STDMETHODCALLTYPE COleDataSource::DataObject::GetData(FORMATETC* pFormat, STGMEDIUM* pMedium)
{
    if (pMedium == NULL) return E_POINTER;
    const Entry* pEntry = m_owner->Find(pFormat);
    if (pEntry == NULL) return DV_E_FORMATETC;
    // The receiver gets a copy of its own to free.
    const SIZE_T cb = ::GlobalSize(pEntry->hGlobal);
    // A movable block of size zero has no memory to lock, so at least one byte is requested.
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, cb ? cb : 1);
    if (hCopy == NULL) return E_OUTOFMEMORY;
    const void* from = ::GlobalLock(pEntry->hGlobal);
    void* to = ::GlobalLock(hCopy);
    if (from != NULL && to != NULL && cb != 0) memcpy(to, from, cb);
    if (to != NULL) ::GlobalUnlock(hCopy);
    if (from != NULL) ::GlobalUnlock(pEntry->hGlobal);
    pMedium->tymed = TYMED_HGLOBAL;
    pMedium->hGlobal = hCopy;
    // With NULL here, ReleaseStgMedium frees the handle itself.
    pMedium->pUnkForRelease = NULL;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDataSource::DataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE COleDataSource::DataObject::QueryGetData(FORMATETC* pFormat)
{
    // Uses the same search as GetData, so both accept the same formats.
    return m_owner->Find(pFormat) != NULL ? S_OK : DV_E_FORMATETC;
}

HRESULT STDMETHODCALLTYPE COleDataSource::DataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut)
{
    // The data does not depend on a target device, so the formats with and without one are
    // equivalent.
    if (pOut != NULL) pOut->ptd = NULL;
    return DATA_S_SAMEFORMATETC;
}

HRESULT STDMETHODCALLTYPE COleDataSource::DataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE COleDataSource::DataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum)
{
    if (ppEnum == NULL) return E_POINTER;
    *ppEnum = NULL;
    // Only formats to fetch can be listed, as SetData accepts none.
    if (dwDirection != DATADIR_GET) return E_NOTIMPL;
    CArray<FORMATETC, const FORMATETC&> formats;
    // The formats are listed in the order in which they were first cached.
    for (INT_PTR i = 0; i < m_owner->m_entries.GetSize(); ++i) formats.Add(m_owner->m_entries[i].format);
    return ::SHCreateStdEnumFmtEtc((UINT)formats.GetSize(), formats.GetSize() ? formats.GetData() : NULL, ppEnum);
}

HRESULT STDMETHODCALLTYPE COleDataSource::DataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE COleDataSource::DataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT STDMETHODCALLTYPE COleDataSource::DataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }
