/*
 * Passes OLE drag events to the grid control, turning the point into a cell where one is needed.
 * Without a control the drag is refused. On a drop the control decides first; when it accepts and
 * the data holds Unicode text, the cell under the point is made current and the text is pasted.
 */
#include "UGDropTarget.h"
#include "UGCtrl.h"

DROPEFFECT CUGDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point)
{
    (void)wnd;
    (void)keyState;
    (void)point;
    return m_ctrl ? m_ctrl->OnDragEnter(data) : DROPEFFECT_NONE;
}

DROPEFFECT CUGDropTarget::OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point)
{
    (void)wnd;
    (void)keyState;
    if (!m_ctrl) return DROPEFFECT_NONE;
    int col;
    long row;
    m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row);
    return m_ctrl->OnDragOver(data, col, row);
}

CString CUGDropTarget::TextOfBlock(HGLOBAL block)
{
    CString text;
    if (!block) return text;
    // The block need not end in a NUL, so its size in wide characters bounds the scan.
    const SIZE_T characters = ::GlobalSize(block) / sizeof(wchar_t);
    const wchar_t* memory = static_cast<const wchar_t*>(::GlobalLock(block));
    if (!memory) return text;
    SIZE_T length = 0;
    while (length < characters && memory[length] != 0) ++length;
    text = CString(memory, (int)length);
    ::GlobalUnlock(block);
    return text;
}

BOOL CUGDropTarget::OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    (void)wnd;
    (void)effect;
    if (!m_ctrl) return FALSE;
    int col;
    long row;
    m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row);
    const DROPEFFECT result = m_ctrl->OnDrop(data, col, row);
    if (result == 0) return FALSE;
    if (data && data->IsDataAvailable(CF_UNICODETEXT))
    {
        m_ctrl->GotoCell(col, row);
        if (HGLOBAL block = data->GetGlobalData(CF_UNICODETEXT))
        {
            // GetGlobalData hands over the block, so the text is copied out first and the block is
            // freed here.
            const CString text = TextOfBlock(block);
            ::GlobalFree(block);
            m_ctrl->PasteText(text);
        }
    }
    return (BOOL)result;
}

// Scrolls by one column or row per call when the point is within 10 pixels of an edge. Columns are
// tested first, so a corner scrolls sideways. As no scroll effect is returned, MFC goes on to
// OnDragOver.
DROPEFFECT CUGDropTarget::OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point)
{
    (void)wnd;
    (void)keyState;
    if (!m_ctrl || !m_ctrl->m_CUGGrid.m_hWnd) return DROPEFFECT_NONE;
    CRect area;
    m_ctrl->m_CUGGrid.GetClientRect(&area);
    if (point.x < 10)
        m_ctrl->SetLeftCol(m_ctrl->GetLeftCol() - 1);
    else if (point.x > area.Width() - 10)
        m_ctrl->SetLeftCol(m_ctrl->GetLeftCol() + 1);
    else if (point.y < 10)
        m_ctrl->SetTopRow(m_ctrl->GetTopRow() - 1);
    else if (point.y > area.Height() - 10)
        m_ctrl->SetTopRow(m_ctrl->GetTopRow() + 1);
    return DROPEFFECT_NONE;
}
