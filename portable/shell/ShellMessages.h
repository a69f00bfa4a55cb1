// The private messages of the shell controls and the record their drag messages carry.
#pragma once
#include <afxwin.h>
#include <afxole.h>
#include <commctrl.h>

// Notices a control sends its parent (wParam says which; 1001: a new tree selection, lParam the
// selection object).
#define WM_SHELL_FOLDER_NOTIFY (WM_APP + 1001)

// Column layout: posted by a list to itself after a column was resized by hand (wParam the header,
// lParam the column), and sent on to the parent (wParam the list, lParam the column).
#define WM_UI_COLUMN_RESIZED (WM_APP + 1020)
#define WM_UI_COLUMN_WIDTH_CHANGED (WM_APP + 1021)

// Keyboard commands, posted by a list or tree to itself (both parameters 0).
#define WM_UI_CONTEXT_MENU (WM_APP + 1100) // Shift+F10
#define WM_UI_BACKSPACE (WM_APP + 1101)    // Backspace
#define WM_UI_RENAME (WM_APP + 1102)       // F2
#define WM_UI_REFRESH (WM_APP + 1103)      // F5
#define WM_UI_DELETE (WM_APP + 1104)       // Delete
#define WM_UI_PROPERTIES (WM_APP + 1105)   // Alt+Enter

// Drag messages: wParam a CDD_OleDropTargetInfo (WM_DD_PREPAREDRAG: the dragged rows or the tree's
// begin-drag notification, lParam the data source to fill). Sent to the control first and to its
// parent when the control answers 0.
#define WM_DD_DRAGENTER (WM_APP + 2001)
#define WM_DD_DRAGLEAVE (WM_APP + 2002)
#define WM_DD_DROP (WM_APP + 2003)
#define WM_DD_DRAGOVER (WM_APP + 2004)
#define WM_DD_PREPAREDRAG (WM_APP + 2005)

// Posted by a tree to itself once the key that moved its selection is released.
#define WM_UI_DELAYED_SELCHANGE (WM_APP + 4007)

// One drag event, as the controls and their parents see it.
class CDD_OleDropTargetInfo : public CObject
{
    DECLARE_DYNAMIC(CDD_OleDropTargetInfo)
public:
    CDD_OleDropTargetInfo(HWND hWnd, const CPoint& point, COleDataObject* pDataObject);
    explicit CDD_OleDropTargetInfo(HWND hWnd);
    ~CDD_OleDropTargetInfo() override;

    HWND GetWnd() const { return m_hWnd; }
    CPoint GetPoint() const { return m_point; }
    COleDataObject* GetDataObject() const { return m_pDataObject; }
    DROPEFFECT GetDropEffect() const { return m_dropEffect; }
    void SetDropEffect(DROPEFFECT effect) { m_dropEffect = effect; }
    DWORD GetKeyboardState() const { return m_dwKeyboardState; }
    void SetKeyboardState(DWORD dwKeyState) { m_dwKeyboardState = dwKeyState; }
    HTREEITEM GetTreeItem() const { return m_hTreeItem; }
    void SetTreeItem(HTREEITEM hItem) { m_hTreeItem = hItem; }
    int GetItem() const { return m_nItem; }
    void SetItem(int nItem) { m_nItem = nItem; }

private:
    HWND m_hWnd;
    CPoint m_point;
    DROPEFFECT m_dropEffect;
    COleDataObject* m_pDataObject;
    DWORD m_dwKeyboardState;
    HTREEITEM m_hTreeItem;
    int m_nItem;
};

// Sends a drag message to the control and, when it answers 0, to the control's parent.
LRESULT SendDragMessage(CWnd* pControl, UINT message, WPARAM wParam, LPARAM lParam);
