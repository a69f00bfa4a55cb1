// The shell list's and tree's hand-over of drag events to the shell's drop handlers.
#include "portable/shell/IEShellDragDrop.h"

// Passes drag events to the shell through an IDropTarget that is fetched for one event and
// released before the method returns. Since no handler lives from one event to the next, each
// event plays the OLE sequence by itself: enter, over where needed, then leave or drop. The
// desktop folder taken here stands in when a caller names no folder; if it could not be had, such
// events are refused.
CIEShellDragDrop::CIEShellDragDrop() : m_psfDesktop(NULL) { ::SHGetDesktopFolder(&m_psfDesktop); }

CIEShellDragDrop::~CIEShellDragDrop()
{
    if (m_psfDesktop != NULL) m_psfDesktop->Release();
}

DROPEFFECT CIEShellDragDrop::ProposedEffect(DWORD dwKeyState)
{
    const bool bCtrl = (dwKeyState & MK_CONTROL) != 0, bShift = (dwKeyState & MK_SHIFT) != 0;
    if (bCtrl && bShift) return DROPEFFECT_LINK;
    if (bCtrl) return DROPEFFECT_COPY;
    if (bShift) return DROPEFFECT_MOVE;
    return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
}

IDropTarget* CIEShellDragDrop::GetDropTarget(CDD_OleDropTargetInfo* pInfo, IShellFolder* psfFolder, LPCITEMIDLIST pidl)
{
    IShellFolder* psf = psfFolder != NULL ? psfFolder : m_psfDesktop;
    // Covers a missing event too, so callers may use pInfo freely once they have a target.
    if (psf == NULL || pInfo == NULL || pidl == NULL) return NULL;
    IDropTarget* pTarget = NULL;
    if (FAILED(
            psf->GetUIObjectOf(pInfo->GetWnd(), 1, &pidl, IID_IDropTarget, NULL, reinterpret_cast<void**>(&pTarget))))
        return NULL;
    // The reference passes to the caller, who must release it.
    return pTarget;
}

POINTL CIEShellDragDrop::ScreenPoint(CDD_OleDropTargetInfo* pInfo)
{
    POINT pt = pInfo->GetPoint();
    // Drop handlers expect screen coordinates, while the event's point is relative to its window.
    if (pInfo->GetWnd() != NULL) ::ClientToScreen(pInfo->GetWnd(), &pt);
    POINTL ptl = {pt.x, pt.y};
    return ptl;
}

IDataObject* CIEShellDragDrop::DataObjectOf(CDD_OleDropTargetInfo* pInfo)
{
    COleDataObject* pData = pInfo->GetDataObject();
    // FALSE asks for no extra reference: the pointer is lent and must not be released.
    return pData != NULL ? pData->GetIDataObject(FALSE) : NULL;
}

BOOL CIEShellDragDrop::DragEnter(CDD_OleDropTargetInfo* pInfo, IShellFolder* psfFolder, LPCITEMIDLIST pidl)
{
    IDropTarget* pTarget = GetDropTarget(pInfo, psfFolder, pidl);
    if (pTarget == NULL) return FALSE;
    DWORD dwEffect = DROPEFFECT_NONE;
    pTarget->DragEnter(DataObjectOf(pInfo), pInfo->GetKeyboardState(), ScreenPoint(pInfo), &dwEffect);
    // Closes the DragEnter above, as this handler is released without seeing another event.
    pTarget->DragLeave();
    pInfo->SetDropEffect(dwEffect);
    pTarget->Release();
    return TRUE;
}

BOOL CIEShellDragDrop::DragOver(CDD_OleDropTargetInfo* pInfo, IShellFolder* psfFolder, LPCITEMIDLIST pidl)
{
    if (pInfo == NULL) return FALSE;
    // Set first, so that an item without a drop handler shows that nothing can be dropped.
    pInfo->SetDropEffect(DROPEFFECT_NONE);
    IDropTarget* pTarget = GetDropTarget(pInfo, psfFolder, pidl);
    if (pTarget == NULL) return FALSE;
    const DWORD dwKeys = pInfo->GetKeyboardState();
    const POINTL pt = ScreenPoint(pInfo);
    DWORD dwEffect = ProposedEffect(dwKeys);
    // The handler is new for this event and must be entered before it can be asked about the
    // position.
    pTarget->DragEnter(DataObjectOf(pInfo), dwKeys, pt, &dwEffect);
    pTarget->DragOver(dwKeys, pt, &dwEffect);
    pTarget->DragLeave();
    pInfo->SetDropEffect(dwEffect);
    pTarget->Release();
    return TRUE;
}

BOOL CIEShellDragDrop::Drop(CDD_OleDropTargetInfo* pInfo, IShellFolder* psfFolder, LPCITEMIDLIST pidl)
{
    IDropTarget* pTarget = GetDropTarget(pInfo, psfFolder, pidl);
    if (pTarget == NULL) return FALSE;
    IDataObject* pData = DataObjectOf(pInfo);
    const DWORD dwKeys = pInfo->GetKeyboardState();
    const POINTL pt = ScreenPoint(pInfo);
    DWORD dwEffect = DROPEFFECT_MOVE;
    pTarget->DragEnter(pData, dwKeys, pt, &dwEffect);
    // DragEnter has written its answer into the variable, so the proposal is put back before the
    // next call.
    dwEffect = DROPEFFECT_MOVE;
    pTarget->DragOver(dwKeys, pt, &dwEffect);
    dwEffect = m_ShellPidl.GetDataObjectAttributes(pData);
    pTarget->Drop(pData, dwKeys, pt, &dwEffect);
    // No DragLeave here: in OLE a Drop ends the sequence itself.
    pTarget->Release();
    return TRUE;
}

// No handler is kept between events, so there is nothing to take leave of.
BOOL CIEShellDragDrop::DragLeave(CDD_OleDropTargetInfo*, IShellFolder*, LPCITEMIDLIST) { return FALSE; }
