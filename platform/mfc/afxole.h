// afxole.h - OLE drag and drop of the MFC-compatible layer: COleDataObject (reading an IDataObject),
// COleDropTarget (an IDropTarget registered for a window, with overridable handlers), COleDropSource
// (the source side of a drag, with overridable answers) and COleDataSource (data offered to a drag
// or the clipboard).
#pragma once
#include "afxwin.h"
#include "afxtempl.h"
#include <ole2.h>
#include <oleidl.h>

typedef DWORD DROPEFFECT;

class COleDataObject
{
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Reads `lpDataObject`; with bAutoRelease the object releases it when it lets it go.
    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    // Reads what the clipboard holds now; FALSE when it cannot be read.
    BOOL AttachClipboard();

    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC lpFormatEtc);
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
    // The data as global memory the caller owns and frees with GlobalFree; NULL when the format is
    // not offered or not readable as memory.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    LPDATAOBJECT GetIDataObject(BOOL bAddRef);

protected:
    LPDATAOBJECT m_lpDataObject = NULL;
    LPENUMFORMATETC m_lpEnumerator = NULL;
    BOOL m_bAutoRelease = FALSE;
};

class COleDropTarget : public CCmdTarget
{
public:
    COleDropTarget();
    ~COleDropTarget() override;
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Registers the target for the window (OLE must be initialised on the thread); FALSE on failure.
    BOOL Register(CWnd* pWnd);
    virtual void Revoke();

    // Points are in the window's client coordinates.
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // (DROPEFFECT)-1: not handled, OnDrop decides.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    // DROPEFFECT_SCROLL in the answer means the window scrolled and the drag handlers are skipped.
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    HWND GetTargetWindow() const { return m_hWnd; }

    // Automatic scrolling of drop targets: the margin (pixels) that scrolls, the wait (ms) before
    // the first step and between steps.
    static int nScrollInset;
    static UINT nScrollDelay;
    static UINT nScrollInterval;

protected:
    HWND m_hWnd = NULL;

private:
    class DropTarget : public IDropTarget
    {
    public:
        explicit DropTarget(COleDropTarget* owner) : m_owner(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;
        HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;
        HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override;
        HRESULT STDMETHODCALLTYPE DragLeave() override;
        HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override;

    private:
        COleDropTarget* m_owner;
    };
    friend class DropTarget;

    CPoint ClientPoint(POINTL pt) const;
    DropTarget m_xDropTarget{this};
    COleDataObject m_dataObject;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};

class COleDropSource : public CCmdTarget
{
public:
    COleDropSource();
    ~COleDropSource() override;
    COleDropSource(const COleDropSource&) = delete;
    COleDropSource& operator=(const COleDropSource&) = delete;

    // Escape or the other button cancels; releasing the button that drags drops once the drag
    // has started.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    // Waits until the mouse leaves the start rectangle (or the drag delay passes) with the button
    // held: TRUE starts the drag. Without a window the drag starts at once.
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    LPDROPSOURCE GetInterface() { return &m_xDropSource; }

    CRect m_rectStartDrag; // screen coordinates; empty: around the cursor at the start
    BOOL m_bDragStarted;
    DWORD m_dwButtonCancel; // the other button: a press cancels
    DWORD m_dwButtonDrop;   // the dragging button: its release drops

    static UINT nDragMinDist; // pixels the mouse must move before a drag starts
    static UINT nDragDelay;   // milliseconds after which a drag starts anyway

private:
    class DropSource : public IDropSource
    {
    public:
        explicit DropSource(COleDropSource* owner) : m_owner(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;
        HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
        HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) override;

    private:
        COleDropSource* m_owner;
    };
    DropSource m_xDropSource{this};
};

class COleDataSource : public CCmdTarget
{
public:
    COleDataSource();
    ~COleDataSource() override;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Offers global memory in a format; the data source owns it from then on.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = NULL);
    void Empty();
    // Runs an OLE drag of this data: the effect the target chose, DROPEFFECT_NONE when the drag
    // was cancelled or never started.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = NULL, COleDropSource* pDropSource = NULL);
    LPDATAOBJECT GetInterface() { return &m_xDataObject; }

private:
    struct Entry
    {
        FORMATETC format;
        HGLOBAL hGlobal;
    };
    class DataObject : public IDataObject
    {
    public:
        explicit DataObject(COleDataSource* owner) : m_owner(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;
        HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
        HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
        HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pFormat) override;
        HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* pIn, FORMATETC* pOut) override;
        HRESULT STDMETHODCALLTYPE SetData(FORMATETC* pFormat, STGMEDIUM* pMedium, BOOL fRelease) override;
        HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum) override;
        HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
        HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override;
        HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override;

    private:
        COleDataSource* m_owner;
    };
    const Entry* Find(const FORMATETC* pFormat) const;

    CArray<Entry, const Entry&> m_entries;
    DataObject m_xDataObject{this};
};
