// File-list benchmark (run by hand, not a test): appends rows to the main window's file grid, shown
// at its size in the main window, as adding files does, and times each append together with the
// painting and messages it leaves behind; then times a full repaint of the grid with few and with
// many rows (most of them scrolled out). Usage: file_list_bench [rows]
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "app/mainwindow/CellTypeGrid.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"

using namespace testsupport;

namespace
{

double NowMs()
{
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0) ::QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struCGridRow MakeRow(int i)
{
    struCGridRow row;
    row.ticked = 1;
    row.input.Format(L"clip_%03d.avi", i);
    row.info = L"Total: 00:00:01; Not Trimed; Size:160x120; Output File:0.12M;";
    row.detail = L"Total: 00:00:01;\nNot Trimed;\nSize:160x120;\nOutput File:0.12M;\nAudio Streams: 1;\n"
                 L"  Audio Stream #0: aac, \n    2 channels, \n    und;\nCurrent Audio: 0;";
    row.output.Format(L"clip_%03d.mp4", i);
    row.status = L"Ready";
    return row;
}

void Report(const wchar_t* what, std::vector<double> times)
{
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    wprintf(L"%-28ls n=%4zu  median %7.2f ms  90%% %7.2f ms  max %7.2f ms  mean %7.2f ms\n", what, times.size(),
            times[times.size() / 2], times[times.size() * 9 / 10], times.back(), sum / times.size());
}

// A full repaint of every part window, painted before it returns, timed over a few runs.
std::vector<double> TimeRepaints(CCellTypeGrid& grid, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const double start = NowMs();
        grid.RedrawAll();
        PumpPending();
        times.push_back(NowMs() - start);
    }
    return times;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rows = argc > 1 ? std::max(10, _wtoi(argv[1])) : 500;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);

    // The grid's size in the main window.
    HostWindow host(HostOptions().At(40, 40, 700, 260));
    host.ShowWindow(SW_SHOWNA);
    CCellTypeGrid grid;
    if (!grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 650, 220), &host, 1000))
    {
        fwprintf(stderr, L"cannot create the grid\n");
        return 1;
    }
    grid.UpdateWindow();
    PumpPending();

    std::vector<double> appends, firstRows, lastRows, calls;
    std::vector<double> fewRepaints;
    double total = 0;
    for (int i = 0; i < rows; ++i)
    {
        struCGridRow row = MakeRow(i);
        const double before = NowMs();
        grid.AddSourceRow(row);
        calls.push_back(NowMs() - before);
        PumpPending(); // what the append left to paint and to tell the parent
        const double took = NowMs() - before;
        appends.push_back(took);
        total += took;
        if (i < 50) firstRows.push_back(took);
        if (i >= rows - 50) lastRows.push_back(took);
        if (i == 4) fewRepaints = TimeRepaints(grid, 20);
    }
    const std::vector<double> manyRepaints = TimeRepaints(grid, 20);

    wprintf(L"%d rows appended in %.0f ms\n", rows, total);
    Report(L"append, every row", appends);
    Report(L"append, first 50 rows", firstRows);
    Report(L"append, last 50 rows", lastRows);
    Report(L"append call alone", calls);
    Report(L"full repaint, 5 rows", fewRepaints);
    Report(L"full repaint, all rows", manyRepaints);
    fflush(stdout);
    grid.DestroyWindow();
    host.DestroyWindow();
    ::TerminateProcess(::GetCurrentProcess(), 0);
    return 0;
}
