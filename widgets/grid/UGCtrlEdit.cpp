// In-cell editing: starting an edit over a cell and ending it, optionally moving on.
#include "UGCtrl.h"

// Runs an in-cell edit from start to end: StartEdit lays an editor window over a cell, and
// FinishEdit takes the text back and may start the next edit itself. The two share
// m_editInProgress, m_editCol, m_editRow, m_editCtrlActive and m_editParent, so FinishEdit works
// on whatever StartEdit last recorded. In both, the column's data source is asked first and the
// control's own hook second, and either can refuse. StartEdit returns 0 when the editor is up, 1
// when an edit is running or the cell may not be edited, and 2 when the current cell can't move
// there.
int CUGCtrl::StartEdit(int col, long row, int key)
{
    CUGGridInfo* g = m_GI;
    if (m_editInProgress) return 1;
    m_editInProgress = 1;
    m_editCol = col;
    m_editRow = row;
    m_editCell.ClearAll();

    // The edit replaces any selection; a selection of more than the edited cell is repainted.
    int left = g->m_currentCol, right = g->m_currentCol;
    long top = g->m_currentRow, bottom = g->m_currentRow;
    g->m_multiSelect.GetTotalRange(&left, &top, &right, &bottom);
    g->m_multiSelect.ClearAll();
    // With the drag cell left elsewhere, GotoCell could find its target equal to it and return 0
    // without moving the current cell.
    g->m_dragCol = g->m_currentCol;
    g->m_dragRow = g->m_currentRow;
    if ((left != col || right != col || top != row || bottom != row) && m_CUGGrid.m_hWnd)
        m_CUGGrid.RedrawRange(left, top, right, bottom);

    // The flag is set already, so UpdateCurrentCell makes the drag cell the current cell directly
    // and leaves the selection alone.
    if ((col != g->m_currentCol || row != g->m_currentRow) && GotoCell(col, row) != 0)
    {
        m_editInProgress = 0;
        return 2;
    }

    GetCellComposed(col, row, &m_editCell);
    CUGCellType* type = &m_normalCellType;
    if (m_editCell.IsPropertySet(UGCELL_CELLTYPE_SET)) type = GetCellType(m_editCell.GetCellTypeIndex());
    if (!type->GetEditPermission())
    {
        // Each refusal clears the flag again; left set, it would make the next StartEdit return 1.
        m_editInProgress = 0;
        return 1;
    }

    RECT rect = {0, 0, 0, 0};
    if (col >= 0 && row >= 0)
    {
        GetCellRect(col, row, &rect);
        m_editParent = &m_CUGGrid;
    }
    else if (col >= 0)
    {
        int c = col;
        long r = row;
        m_CUGTopHdg.GetCellRect(&c, &r, &rect);
        m_editParent = &m_CUGTopHdg;
    }
    else if (row >= 0)
    {
        int c = col;
        long r = row;
        m_CUGSideHdg.GetCellRect(&c, &r, &rect);
        m_editParent = &m_CUGSideHdg;
    }
    rect.right -= 1;
    rect.bottom -= 1;
    type->AdjustEditRect(&rect);

    if (m_editCell.GetReadOnly())
    {
        m_editInProgress = 0;
        return 1;
    }

    // The sheet's editors; an editor the owner put in place of the control's own wins.
    CWnd* editor = g->m_editCtrl;
    if (m_editCell.IsPropertySet(UGCELL_MASK_SET))
    {
        // The choices run from weakest to strongest: the masked editor, then a plain editor the
        // owner supplied, then a masked editor the owner supplied.
        editor = g->m_maskedEditCtrl;
        if (g->m_editCtrl != &m_editCtrl) editor = g->m_editCtrl;
        if (g->m_maskedEditCtrl != &m_maskedEditCtrl) editor = g->m_maskedEditCtrl;
    }
    // Both hooks get the address of editor and can swap in another window, so the window is tested
    // after them.
    if (GetDataSourceForColumn(col)->OnCanStartEdit(col, row, &editor) == 0 || OnCanStartEdit(col, row, &editor) == 0 ||
        !editor || !editor->m_hWnd)
    {
        m_editInProgress = 0;
        RedrawCell(col, row);
        return 1;
    }

    m_editInProgress = 1;
    m_editCtrlActive = editor;
    LPCTSTR text = m_editCell.GetText();
    editor->SetWindowText(text ? text : L"");
    CFont* font = m_editCell.GetFont() ? m_editCell.GetFont() : g->m_defFont;
    if (font && font->GetSafeHandle()) editor->SendMessage(WM_SETFONT, (WPARAM)font->GetSafeHandle(), TRUE);
    // The rectangle is in client coordinates of m_editParent and SetWindowPos reads it relative to
    // the parent, so the parent must change first.
    if (m_editParent && m_editParent->m_hWnd && ::GetParent(editor->m_hWnd) != m_editParent->m_hWnd)
        editor->SetParent(m_editParent);
    editor->SetWindowPos(&CWnd::wndTop, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                         SWP_SHOWWINDOW);
    editor->ShowWindow(SW_SHOW);
    editor->BringWindowToTop();
    editor->SetFocus();
    if (key > 0) editor->SendMessage(WM_CHAR, (WPARAM)key, 0);
    return 0;
}

int CUGCtrl::FinishEdit(CString* text, BOOL cancelled, BOOL move, int nextCol, long nextRow)
{
    CUGGridInfo* g = m_GI;
    // Without a running edit the call counts as cancelled, so nothing is stored.
    const BOOL cancel = cancelled || !m_editInProgress;
    CWnd* editor = m_editCtrlActive;
    CString edited = text ? *text : CString();

    // The hooks run for a cancelled edit too. The source must answer exactly 1, the control
    // anything but 0, and both may change edited before it is stored.
    const bool accepted =
        GetDataSourceForColumn(m_editCol)->OnEditDone(m_editCol, m_editRow, editor, &edited, cancel) == 1 &&
        OnEditDone(m_editCol, m_editRow, editor, &edited, cancel) != 0;
    if (!accepted)
    {
        // A refusal during an edit leaves the editor open and the flag set, so the edit goes on.
        if (m_editInProgress) return 0;
        RedrawCell(m_editCol, m_editRow);
        return 1;
    }

    if (editor && editor->m_hWnd) editor->ShowWindow(SW_HIDE);

    if (!cancel)
    {
        CUGCell cell;
        GetCellComposed(m_editCol, m_editRow, &cell);
        const short dataType = cell.GetDataType();
        cell.SetText(edited);
        if (dataType >= UGCELLDATA_NUMBER && dataType <= UGCELLDATA_CURRENCY) cell.SetDataType(dataType);
        SetCell(m_editCol, m_editRow, &cell);

        // Text that now runs on into an empty neighbour needs the neighbours repainted too.
        RECT client = {0, 0, 0, 0};
        if (editor && editor->m_hWnd) editor->GetClientRect(&client);
        const int width = GetColumnWidth(m_editCol);
        if (width <= client.right - client.left && g->m_enableExcelBorders && m_editCol + 1 < g->m_numberCols)
        {
            LPCTSTR next = GetComposedText(m_editCol + 1, m_editRow);
            if (!next || !*next)
            {
                RECT measured = {0, 0, 0, 0};
                GetCellRect(m_editCol, m_editRow, &measured);
                UGMeasureWindowText(editor, edited, &measured, 0);
                if (measured.right - measured.left > width) RedrawAll();
            }
        }
    }

    // StartEdit below returns 1 at once while this is set.
    m_editInProgress = 0;
    if (move && m_editParent == &m_CUGGrid)
    {
        int col = nextCol;
        long row = nextRow;
        int originCol = col;
        long originRow = row;
        if (g->m_enableJoins && col >= 0 && row >= 0 && col < g->m_numberCols && row < g->m_numberRows &&
            GetJoinStart(&originCol, &originRow) == 0)
        {
            if (m_editCol != originCol || m_editRow != originRow)
            {
                col = originCol;
                row = originRow;
            }
            else
            {
                // The edit was in this block already: go past it in the direction of the move.
                int startCol = originCol, endCol = originCol;
                long startRow = originRow, endRow = originRow;
                GetJoinRange(&startCol, &startRow, &endCol, &endRow);
                // With a block over columns 2 to 4 and the edit in column 2, a move to column 3
                // goes to column 5. A change of column decides before a change of row.
                if (nextCol > m_editCol)
                    col = endCol + 1;
                else if (nextCol < m_editCol)
                    col = startCol - 1;
                else if (nextRow > m_editRow)
                    row = endRow + 1;
                else if (nextRow < m_editRow)
                    row = startRow - 1;
            }
        }
        // A move past an edge wraps within its own row or column: with 5 columns, 5 becomes 0 and
        // -1 becomes 4.
        if (col < 0) col = g->m_numberCols - 1;
        if (col >= g->m_numberCols) col = 0;
        if (row < 0) row = g->m_numberRows - 1;
        if (row >= g->m_numberRows) row = 0;
        if (GetDataSourceForColumn(m_editCol)->OnCanEditNext(m_editCol, m_editRow, &col, &row) == 1 &&
            OnCanEditNext(m_editCol, m_editRow, &col, &row) != 0)
        {
            StartEdit(col, row, 0);
            return 1;
        }
    }
    RedrawCell(m_editCol, m_editRow);
    return 1;
}
