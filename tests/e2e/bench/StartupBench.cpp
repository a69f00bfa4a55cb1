// Start-up benchmark (run by hand, not a test): starts programs several times and measures the
// time from process creation to a visible main window that answers a message, then closes each
// the way a user does. With two programs the rounds alternate their order (the first program
// first in odd rounds, the second first in even ones), so that both bear the machine's drift
// alike; the ratio of the medians and the median of the rounds' ratios are printed.
// Usage: startup_bench <runs> <program.exe> <window title> [<program2.exe> <window title 2>]
//        startup_bench <program.exe> <window title> <runs>            (the earlier form)
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "support/ExternalProcess.h"
#include "support/WindowDriver.h"

using namespace testsupport;

namespace
{

struct Program
{
    std::wstring path;
    std::wstring title;
    std::vector<double> times;
};

// One start; the time in ms, negative when the program showed no answering window.
double TimeOneStart(const Program& program)
{
    ExternalProcess process;
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    if (!process.Start(program.path)) return -1;
    HWND window = WaitForMainWindow(process.Id(), program.title, kHarnessTimeoutMs);
    DWORD_PTR result = 0;
    if (window == NULL || !::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kHarnessTimeoutMs, &result))
        return -1;
    ::QueryPerformanceCounter(&end);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    if (!process.WaitForExit(kProgramEndPatienceMs)) process.Terminate();
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<Program> programs;
    int runs = 0;
    if (argc == 4 && _wtoi(argv[3]) > 0 && _wtoi(argv[1]) == 0)
    {
        programs.push_back({argv[1], argv[2], {}});
        runs = _wtoi(argv[3]);
    }
    else if (argc == 4 || argc == 6)
    {
        runs = _wtoi(argv[1]);
        for (int i = 2; i + 1 < argc; i += 2) programs.push_back({argv[i], argv[i + 1], {}});
    }
    if (runs <= 0 || programs.empty())
    {
        fwprintf(stderr, L"usage: startup_bench <runs> <program.exe> <window title> [<program2.exe> <title2>]\n");
        return 2;
    }
    std::vector<double> ratios;
    for (int round = 1; round <= runs; ++round)
    {
        std::vector<size_t> order;
        for (size_t i = 0; i < programs.size(); ++i) order.push_back(i);
        if (round % 2 == 0) std::reverse(order.begin(), order.end());
        for (size_t index : order)
        {
            const double ms = TimeOneStart(programs[index]);
            if (ms < 0)
            {
                fwprintf(stderr, L"round %d: %ls showed no responsive main window\n", round,
                         programs[index].path.c_str());
                return 1;
            }
            programs[index].times.push_back(ms);
            wprintf(L"round %d: %ls %.0f ms\n", round, programs[index].title.c_str(), ms);
        }
        if (programs.size() == 2) ratios.push_back(programs[0].times.back() / programs[1].times.back());
        fflush(stdout);
    }
    for (const Program& program : programs)
    {
        const auto range = std::minmax_element(program.times.begin(), program.times.end());
        wprintf(L"%ls: median %.0f ms, min %.0f ms, max %.0f ms\n", program.title.c_str(), Median(program.times),
                *range.first, *range.second);
    }
    if (programs.size() == 2)
        wprintf(L"ratio %ls / %ls: of the medians %.2f, median of the rounds %.2f\n", programs[0].title.c_str(),
                programs[1].title.c_str(), Median(programs[0].times) / Median(programs[1].times), Median(ratios));
    return 0;
}
