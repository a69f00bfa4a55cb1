#pragma once
// The grid's OLE drop target: it asks the control about the drag, scrolls the cell area while the
// drag is held at one of its edges and pastes dropped text at the cell under the point. The control
// holds one but does not register it; a derived class may register it for the cell area window.
#include <afxole.h>

class CUGCtrl;

class CUGDropTarget : public COleDropTarget
{
public:
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point) override;

    // The text of a CF_UNICODETEXT memory block: up to its first NUL, never past its end.
    static CString TextOfBlock(HGLOBAL block);

    CUGCtrl* m_ctrl = nullptr;
};
