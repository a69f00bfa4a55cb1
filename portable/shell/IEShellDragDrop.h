// Hands a drag event on a shell list or tree to the shell's own drop handler of the folder item
// under it, so that the shell copies, moves or links what is dropped.
#pragma once
#include <afxwin.h>
#include <afxole.h>
#include <shlobj.h>

#include "portable/shell/ShellMessages.h"
#include "portable/shell/ShellPidl.h"

class CIEShellDragDrop
{
public:
    CIEShellDragDrop();
    virtual ~CIEShellDragDrop();
    CIEShellDragDrop(const CIEShellDragDrop&) = delete;
    CIEShellDragDrop& operator=(const CIEShellDragDrop&) = delete;

    // Each takes the event, the folder holding the target item (NULL: the desktop) and the
    // item's id relative to it; FALSE when the item offers no drop handler.
    virtual BOOL Drop(CDD_OleDropTargetInfo* pInfo, IShellFolder* psfFolder, LPCITEMIDLIST pidl);
    virtual BOOL DragOver(CDD_OleDropTargetInfo* pInfo, IShellFolder* psfFolder, LPCITEMIDLIST pidl);
    virtual BOOL DragEnter(CDD_OleDropTargetInfo* pInfo, IShellFolder* psfFolder, LPCITEMIDLIST pidl);
    virtual BOOL DragLeave(CDD_OleDropTargetInfo* pInfo, IShellFolder* psfFolder, LPCITEMIDLIST pidl);

    // The effect proposed to the shell for a key state: Ctrl+Shift link, Ctrl copy, Shift move,
    // neither all three.
    static DROPEFFECT ProposedEffect(DWORD dwKeyState);

protected:
    IDropTarget* GetDropTarget(CDD_OleDropTargetInfo* pInfo, IShellFolder* psfFolder, LPCITEMIDLIST pidl);
    static POINTL ScreenPoint(CDD_OleDropTargetInfo* pInfo);
    static IDataObject* DataObjectOf(CDD_OleDropTargetInfo* pInfo);

    CShellPidl m_ShellPidl;
    IShellFolder* m_psfDesktop;
};
