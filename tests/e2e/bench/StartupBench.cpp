// Start-up benchmark (run by hand, not a test): starts a program several times and measures the
// time from process creation to a visible main window that answers a message, then closes it the
// way a user does. Usage: startup_bench <program.exe> <window title> <runs>
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "support/ExternalProcess.h"
#include "support/WindowDriver.h"

using namespace testsupport;

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4)
    {
        fwprintf(stderr, L"usage: startup_bench <program.exe> <window title> <runs>\n");
        return 2;
    }
    const int runs = _wtoi(argv[3]);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        ExternalProcess program;
        LARGE_INTEGER frequency, start, end;
        ::QueryPerformanceFrequency(&frequency);
        ::QueryPerformanceCounter(&start);
        if (!program.Start(argv[1]))
        {
            fwprintf(stderr, L"cannot start %ls\n", argv[1]);
            return 1;
        }
        HWND window = WaitForMainWindow(program.Id(), argv[2], 60000);
        DWORD_PTR result = 0;
        if (window == NULL || !::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 60000, &result))
        {
            fwprintf(stderr, L"run %d: no responsive main window\n", i + 1);
            return 1;
        }
        ::QueryPerformanceCounter(&end);
        const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
        times.push_back(ms);
        wprintf(L"run %d: %.0f ms\n", i + 1, ms);
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        if (!program.WaitForExit(60000)) program.Terminate();
    }
    std::sort(times.begin(), times.end());
    wprintf(L"median %.0f ms, min %.0f ms, max %.0f ms\n", times[times.size() / 2], times.front(), times.back());
    return 0;
}
