// Find and replace driven by the common find dialog, and pasting text into cells.
#include "UGCtrl.h"
#include <algorithm>
#include <set>
#include <utility>

// Handles the messages of the common find dialog and pastes tabbed text into cells. The dialog
// reports through this message, whose number Windows hands out at run time. OnFindReplace reads
// the dialog, turns its options into flags for the data source's FindNext and moves or replaces
// from the current cell on, while the notice for a failed search goes through a function that
// SetFindMessageBox can swap. PasteText stands apart and writes from the current cell rightwards
// and down.
const UINT UG_FINDREPLACE_MESSAGE = ::RegisterWindowMessageW(FINDMSGSTRING);

namespace
{
int DefaultFindMessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type)
{
    return ::MessageBoxW(owner, text, caption, type);
}

CUGCtrl::FindMessageBoxFn g_findMessageBox = DefaultFindMessageBox;
} // namespace

// One function serves all grids, since it is held outside the class. Null brings back the default,
// and the previous function is returned so that a caller can restore it.
CUGCtrl::FindMessageBoxFn CUGCtrl::SetFindMessageBox(FindMessageBoxFn fn)
{
    FindMessageBoxFn previous = g_findMessageBox;
    g_findMessageBox = fn ? fn : DefaultFindMessageBox;
    return previous;
}

LRESULT CUGCtrl::OnFindReplace(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    if (!m_findDialog || !m_findDialog->m_hWnd) return 1;
    if (m_findDialog->IsTerminating())
    {
        m_findDialogRunning = 0;
        m_findDialogStarted = 0;
        Invalidate();
        // The dialog object goes with its window.
        m_findDialog = nullptr;
        return 1;
    }

    const int currentCol = m_GI->m_currentCol;
    const long currentRow = m_GI->m_currentRow;
    CString find = m_findDialog->GetFindString();
    const CString replace = m_findDialog->GetReplaceString();
    int flags = 0;
    // The first two bits mean the opposite of the dialog's options: a downward search without case
    // or whole words gives 0x2 | 0x1 = 3.
    if (!m_findDialog->MatchCase()) flags |= 0x2;
    if (!m_findDialog->MatchWholeWord()) flags |= 0x1;
    if (!m_findDialog->SearchDown()) flags |= 0x4;
    if (m_findInAllCols) flags |= 0x8;
    m_findDialogStarted = 0;

    if (m_findDialog->ReplaceCurrent())
    {
        SetTextAt(currentCol, currentRow, replace);
        RedrawCell(currentCol, currentRow);
    }
    // Replacing would find its own replacement.
    if (find == replace || ((flags & 0x1) && !find.IsEmpty() && replace.Find(find) >= 0)) return 0;

    CUGDataSource* source = m_GI->m_defDataSource;
    // FindNext counts in data columns and the grid in grid columns, so the column is translated
    // before the search and back after it.
    int col = DataColumnOf(currentCol);
    long row = currentRow;
    if (source->FindNext(&find, &col, &row, flags) != 0)
    {
        g_findMessageBox(m_findDialog->m_hWnd, L"Item not found", L"Not Found", MB_OK);
        // The message box runs its own message loop, in which the dialog may have gone.
        if (m_findDialog && m_findDialog->m_hWnd) m_findDialog->SetFocus();
        return 0;
    }
    auto gridColumn = [this](int dataCol)
    {
        const int gridCol = GridColumnOfDataColumn(dataCol);
        return gridCol >= 0 ? gridCol : dataCol;
    };
    GotoCell(gridColumn(col), row);
    if (!m_findDialog->ReplaceAll()) return 0;

    // Each cell is replaced once: a replacement that matches again (the same text in another case)
    // must not keep the loop going.
    std::set<std::pair<int, long>> replaced;
    do {
        if (!replaced.insert({col, row}).second) break;
        SetTextAt(gridColumn(col), row, replace);
        RedrawCell(gridColumn(col), row);
    } while (source->FindNext(&find, &col, &row, flags) == 0);
    return 0;
}

int CUGCtrl::PasteText(LPCTSTR text)
{
    CUGGridInfo* g = m_GI;
    const int startCol = g->m_currentCol;
    int col = startCol;
    long row = g->m_currentRow;
    int highestCol = g->m_currentCol;
    long highestRow = g->m_currentRow;
    CString field;
    auto store = [&]()
    {
        if (col >= 0 && row >= 0 && col < g->m_numberCols && row < g->m_numberRows)
        {
            CUGCell cell;
            GetCell(col, row, &cell);
            if (!cell.GetReadOnly())
            {
                cell.SetText(field);
                SetCell(col, row, &cell);
            }
            // Empty fields are written but don't stretch the final selection.
            if (!field.IsEmpty())
            {
                highestCol = std::max(highestCol, col);
                highestRow = std::max(highestRow, row);
            }
        }
        field.Empty();
    };
    for (LPCTSTR p = text ? text : L""; *p; ++p)
    {
        if (*p == L'\t')
        {
            store();
            ++col;
        }
        else if (*p == L'\r' || *p == L'\n')
        {
            store();
            if (*p == L'\r' && p[1] == L'\n') ++p;
            ++row;
            col = startCol;
        }
        else
        {
            field += *p;
        }
    }
    // Text ending in a tab leaves the next cell as it was, and a closing line break doesn't clear
    // a cell in the row below.
    if (!field.IsEmpty()) store();

    g->m_multiSelect.ClearAll();
    g->m_dragCol = g->m_currentCol;
    g->m_dragRow = g->m_currentRow;
    SelectRange(g->m_currentCol, g->m_currentRow, highestCol, highestRow);
    RedrawAll();
    return 0;
}
