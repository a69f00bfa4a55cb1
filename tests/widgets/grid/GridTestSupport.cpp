/*
 * Creates small grids for the tests and backs a grid that logs its notifications; its setup hook
 * also notes whether the child windows exist by then.
 */
#include "GridTestSupport.h"

namespace gridtest
{

void RecordingGrid::OnInitialSetup()
{
    childrenExistedAtInitialSetup = m_CUGGrid.m_hWnd && ::GetDlgItem(m_hWnd, UG_GRID_ID) &&
                                    ::GetDlgItem(m_hWnd, UG_VSCROLL_ID) && ::GetDlgItem(m_hWnd, UG_HSCROLL_ID);
    calls.push_back(L"OnInitialSetup");
}

bool CreateSmallGrid(CUGCtrl& grid, CWnd& host, const RECT& rect)
{
    if (!grid.CreateGrid(WS_CHILD | WS_VISIBLE, rect, &host, 1000)) return false;
    grid.SetColumnCount(2, FALSE);
    grid.SetRowCount(3, FALSE);
    return true;
}

size_t RecordingGrid::Count(const std::wstring& prefix) const
{
    size_t n = 0;
    // Matches from the start: "OnCellLClick(1," counts clicks in column 1, an empty prefix every
    // call.
    for (const auto& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

} // namespace gridtest
