// afxole.h - OLE drag and drop of the MFC-compatible layer: COleDataObject (reading an IDataObject)
// and COleDropTarget (an IDropTarget registered for a window, with overridable handlers).
#pragma once
#include "afxwin.h"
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
