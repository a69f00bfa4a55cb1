#pragma once
// The list of the drop list cell type: a list box under the cell that holds the mouse while it has
// the focus, writes the chosen item into the cell and closes itself when it loses the focus.
#include <afxwin.h>

class CUGCtrl;
class CUGCellType;

// Child window id of the list; the in-place editors have 123 and 124.
enum
{
    UG_LISTBOX_ID = 125
};

class CUGLstBox : public CListBox
{
public:
    CUGLstBox() = default;
    ~CUGLstBox() override;

    // Writes the selected item into the drop cell (events 102, 101 and 103) and closes the list.
    void Select();
    // Destroys the window unless it is gone or already being destroyed.
    void Close();

    CUGCtrl* m_ctrl = nullptr;
    BOOL m_HasFocus = 0; // the list is active
    int* m_col = nullptr;
    long* m_row = nullptr;
    BOOL m_selected = 0; // an item was chosen
    CUGCellType* m_cellType = nullptr;
    int m_cellTypeId = 0;

protected:
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    // A list destroyed with its parent is not destroyed again by its own focus loss.
    afx_msg void OnDestroy();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    bool m_closing = false;
};
