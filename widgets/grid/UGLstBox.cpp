/*
 * Turns a list box into a one-shot picker for a grid cell. Gaining the focus captures the mouse
 * and clears the chosen flag; releasing the button or pressing Return over a selection runs
 * Select, which notifies the cell type and writes the text. Select then hands the focus to the
 * grid, and the resulting focus loss destroys the window. The cell's column and row live outside
 * the list and are reached through pointers, which also carry the outcome back.
 */
#include "UGLstBox.h"
#include "UGCtrl.h"

BEGIN_MESSAGE_MAP(CUGLstBox, CListBox)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEACTIVATE()
    ON_WM_GETDLGCODE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUGLstBox::~CUGLstBox() { Close(); }

void CUGLstBox::Close()
{
    // Destroying the focused list sends it WM_KILLFOCUS, whose handler closes the list too.
    if (m_closing || !m_hWnd || !::IsWindow(m_hWnd)) return;
    m_closing = true;
    DestroyWindow();
    m_closing = false;
}

void CUGLstBox::OnDestroy()
{
    m_closing = true;
    CListBox::OnDestroy();
}

// Clears the flag set in OnDestroy, so that a window created again on this object can be closed.
void CUGLstBox::PostNcDestroy() { m_closing = false; }

void CUGLstBox::OnSetFocus(CWnd* oldWnd)
{
    CListBox::OnSetFocus(oldWnd);
    SetCapture();
    m_HasFocus = 1;
    m_selected = 0;
}

void CUGLstBox::OnKillFocus(CWnd* newWnd)
{
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    CListBox::OnKillFocus(newWnd);
    Close();
    m_HasFocus = 0;
    // Dismissing the list at cell (3, 7) leaves (-2, -2); after a choice, Select has already
    // stored (-1, -1), which stays.
    if (!m_selected && m_col && m_row)
    {
        *m_col = -2;
        *m_row = -2;
    }
    m_selected = 0;
    if (m_ctrl && m_ctrl->m_CUGGrid.m_hWnd) m_ctrl->m_CUGGrid.SendMessage(WM_PAINT, 0, 0);
}

int CUGLstBox::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message)
{
    (void)topParent;
    (void)hitTest;
    (void)message;
    return MA_ACTIVATE;
}

UINT CUGLstBox::OnGetDlgCode() { return CListBox::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

void CUGLstBox::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (GetCurSel() != LB_ERR) Select();
}

void CUGLstBox::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_ESCAPE)
    {
        Close();
    }
    else if (key == VK_RETURN)
    {
        if (GetCurSel() == LB_ERR)
        {
            m_HasFocus = 0;
            Close();
        }
        else
        {
            Select();
        }
    }
    // The list may be gone now; only a live list moves its selection.
    if (m_hWnd && ::IsWindow(m_hWnd)) CListBox::OnKeyDown(key, repeat, flags);
}

void CUGLstBox::Select()
{
    // Must be set before the focus moves, or OnKillFocus would treat the choice as a dismissal.
    m_selected = 1;
    if (!m_ctrl || !m_cellType || !m_col || !m_row) return;
    const int col = *m_col;
    const long row = *m_row;
    CUGCell cell;
    m_ctrl->GetCellComposed(col, row, &cell);
    if (!cell.GetReadOnly())
    {
        const int index = GetCurSel();
        CString text;
        if (index != LB_ERR) GetText(index, text);
        m_cellType->NotifyControl(m_cellTypeId, col, row, UGCT_DROPLISTSELECTEX, index);
        // A zero answer vetoes the write; the text goes by pointer, so a handler can alter what is
        // stored.
        if (m_cellType->NotifyControl(m_cellTypeId, col, row, UGCT_DROPLISTSELECT, (LONG_PTR)&text) != 0)
        {
            // Read afresh, because the notifications may have changed the cell.
            cell.ClearAll();
            m_ctrl->GetCellComposed(col, row, &cell);
            cell.SetText(text);
            m_ctrl->SetCell(col, row, &cell);
            m_cellType->NotifyControl(m_cellTypeId, col, row, UGCT_DROPLISTPOSTSELECT, (LONG_PTR)&text);
            m_ctrl->RedrawCell(col, row);
        }
    }
    m_HasFocus = 0;
    *m_col = -1;
    *m_row = -1;
    if (m_ctrl->m_CUGGrid.m_hWnd) m_ctrl->m_CUGGrid.SetFocus();
}
