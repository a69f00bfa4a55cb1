#include "GridTestSupport.h"

namespace gridtest
{

HostWindow::HostWindow()
{
    CreateEx(0, AfxRegisterWndClass(0), L"grid host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 500, 400, NULL,
             NULL);
}

HostWindow::~HostWindow()
{
    if (m_hWnd) DestroyWindow();
}

void RecordingGrid::OnInitialSetup()
{
    childrenExistedAtInitialSetup = m_CUGGrid.m_hWnd && ::GetDlgItem(m_hWnd, UG_GRID_ID) &&
                                    ::GetDlgItem(m_hWnd, UG_VSCROLL_ID) && ::GetDlgItem(m_hWnd, UG_HSCROLL_ID);
    calls.push_back(L"OnInitialSetup");
}

size_t RecordingGrid::Count(const std::wstring& prefix) const
{
    size_t n = 0;
    for (const auto& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

} // namespace gridtest
