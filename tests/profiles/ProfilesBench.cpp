// Load time of a program folder's profile folder, the way the program loads it at start-up.
// Usage: profiles_bench.exe [program folder] [rounds]; the default folder is the build's "bin".
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <vector>

#include "profiles/ProfileManager.h"

// Times LoadAllProfiles once per round and prints the spread in milliseconds. The profile count
// and the exit code come from the last round.
int wmain(int argc, wchar_t** argv)
{
    CString folder;
    if (argc > 1)
    {
        folder = argv[1];
    }
    else
    {
        wchar_t path[MAX_PATH * 4] = {};
        ::GetModuleFileNameW(NULL, path, MAX_PATH * 4);
        folder = path;
        // Cuts the program's name off its own path; the next line replaces the folder with its
        // sibling, so C:\out\tests-bin\x.exe leads to C:\out\bin.
        folder = folder.Left(folder.ReverseFind(L'\\')); // tests-bin
        folder = folder.Left(folder.ReverseFind(L'\\') + 1) + L"bin";
    }
    if (folder.Right(1) != L"\\") folder += L"\\";
    // _wtoi gives 0 for text that is no number, and the lower limit of 1 keeps the list of times
    // from being empty, which front() and back() need.
    const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 20;

    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    int profiles = 0;
    BOOL result = FALSE;
    for (int i = 0; i < rounds; ++i)
    {
        // A new manager each round, so no load finds profiles from the one before. Its
        // construction and destruction fall outside the timed span.
        ProfileManager manager;
        LARGE_INTEGER start, end;
        ::QueryPerformanceCounter(&start);
        result = manager.LoadAllProfiles(folder);
        ::QueryPerformanceCounter(&end);
        profiles = static_cast<int>(manager.m_profiles.GetSize());
        times.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                        static_cast<double>(frequency.QuadPart));
    }
    // Minimum, median and maximum are read by position and need this order. With 20 rounds the
    // median is element 10, the upper of the middle two.
    std::sort(times.begin(), times.end());
    double total = 0;
    for (double t : times) total += t;
    printf("profile folder %ls: %d profiles, result %s\n", folder.GetString(), profiles, result ? "TRUE" : "FALSE");
    printf("load time over %d rounds: min %.2f ms, median %.2f ms, mean %.2f ms, max %.2f ms\n", rounds, times.front(),
           times[times.size() / 2], total / static_cast<double>(times.size()), times.back());
    return result ? 0 : 1;
}
