// Adding benchmark (run by hand, not a test): starts Reelmill.exe, drops every clip of a folder on
// its main window in one go and measures the time until the last row is added and the busy window
// has gone, while another thread of this process pings the main window every 20 ms and keeps the
// longest answer (and, as a control, that of an idle window of its own). Usage:
// add_bench <program.exe> <clips folder>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include "support/ExternalProcess.h"
#include "support/FileDrop.h"
#include "support/LogFile.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

using namespace testsupport;

namespace
{

double Now()
{
    static LARGE_INTEGER frequency = []
    {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool BusyWindowShown(DWORD processId)
{
    WindowQuery query;
    query.processId = processId;
    query.visibleOnly = true;
    for (HWND top : FindTopWindows(query))
        if (WindowText(::GetDlgItem(top, 1058)) == L"Loading media files,please wait...") return true;
    return false;
}

int CountAdded(const std::wstring& logPath)
{
    int n = 0;
    for (const LogLine& line : ReadLog(logPath))
        if (line.text.compare(0, 15, "Get Media info,") == 0) ++n;
    return n;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
    {
        fwprintf(stderr, L"usage: add_bench <program.exe> <clips folder>\n");
        return 2;
    }
    const std::wstring exe = argv[1];
    const std::wstring logPath = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"Log\\VQLog.txt";
    std::vector<std::wstring> clips;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((std::wstring(argv[2]) + L"\\*.avi").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do clips.push_back(std::wstring(argv[2]) + L"\\" + found.cFileName);
        while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    std::sort(clips.begin(), clips.end());
    if (clips.empty())
    {
        fwprintf(stderr, L"no clips in %ls\n", argv[2]);
        return 1;
    }

    ExternalProcess program;
    if (!program.Start(exe))
    {
        fwprintf(stderr, L"cannot start %ls\n", exe.c_str());
        return 1;
    }
    HWND main = WaitForMainWindow(program.Id(), L"Reelmill", kHarnessTimeoutMs);
    DWORD_PTR result = 0;
    if (!main || !::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kHarnessTimeoutMs, &result))
    {
        fwprintf(stderr, L"no responsive main window\n");
        return 1;
    }
    const double logWaitStart = Now();
    while (!FileExists(logPath) && Now() - logWaitStart < 30000) ::Sleep(50);
    const int before = CountAdded(logPath);

    // The control, only with REELMILL_ADD_BENCH_CONTROL=1: a window of an idle thread of this
    // process, pinged the same way by a thread of its own. What it takes is the machine's
    // (scheduling, the wineserver), not the program's. Off by default: its pings, its window and
    // the wineserver's share of them run beside the probes, which the direct probes never bear.
    const wchar_t* controlSetting = _wgetenv(L"REELMILL_ADD_BENCH_CONTROL");
    const bool withControl = controlSetting && wcscmp(controlSetting, L"1") == 0;
    std::atomic<HWND> control(nullptr);
    std::atomic<DWORD> controlThreadId(0);
    std::thread controlThread;
    if (withControl)
    {
        controlThread = std::thread(
            [&]
            {
                controlThreadId = ::GetCurrentThreadId();
                control =
                    ::CreateWindowExW(0, L"STATIC", L"control", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
                MSG msg;
                while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
                if (control) ::DestroyWindow(control);
            });
        while (!control && Now() - logWaitStart < 60000) ::Sleep(10);
    }

    std::atomic<bool> stop(false);
    double longest = 0.0, controlLongest = 0.0;
    int pings = 0, slow = 0, controlSlow = 0;
    // The local times of the slow answers, to be matched with the log's times, with the control's
    // longest answer while each one waited.
    struct SlowAnswer
    {
        SYSTEMTIME sent;
        double start, took;
    };
    std::vector<SlowAnswer> slowAnswers;
    struct Sample
    {
        double start, took;
    };
    std::vector<Sample> controlSamples; // written by the control's pinger alone
    std::thread pinger(
        [&]
        {
            while (!stop)
            {
                SYSTEMTIME sent;
                ::GetLocalTime(&sent);
                const double start = Now();
                DWORD_PTR answer = 0;
                ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
                const double took = Now() - start;
                longest = std::max(longest, took);
                ++pings;
                if (took > 100.0)
                {
                    ++slow;
                    slowAnswers.push_back(SlowAnswer{sent, start, took});
                }
                ::Sleep(20);
            }
        });
    // Pinged side by side with the main window, on the same schedule.
    std::thread controlPinger;
    if (withControl)
        controlPinger = std::thread(
            [&]
            {
                while (!stop)
                {
                    const double start = Now();
                    DWORD_PTR answer = 0;
                    ::SendMessageTimeoutW(control, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
                    const double took = Now() - start;
                    controlSamples.push_back(Sample{start, took});
                    controlLongest = std::max(controlLongest, took);
                    if (took > 100.0) ++controlSlow;
                    ::Sleep(20);
                }
            });
    const auto endPinging = [&]
    {
        stop = true;
        pinger.join();
        if (controlThread.joinable())
        {
            controlPinger.join();
            ::PostThreadMessageW(controlThreadId, WM_QUIT, 0, 0);
            controlThread.join();
        }
    };

    SYSTEMTIME dropped;
    ::GetLocalTime(&dropped);
    const double start = Now();
    if (!PostFileDropToProcess(main, clips))
    {
        fwprintf(stderr, L"the drop failed\n");
        endPinging();
        return 1;
    }
    // The add has ended when the busy window has come and gone and every clip has its log line.
    bool busySeen = false;
    double end = 0.0;
    for (;;)
    {
        const bool busy = BusyWindowShown(program.Id());
        busySeen = busySeen || busy;
        if (busySeen && !busy && CountAdded(logPath) - before >= static_cast<int>(clips.size()))
        {
            end = Now();
            break;
        }
        if (Now() - start > 30 * 60 * 1000.0)
        {
            fwprintf(stderr, L"the add did not end (%d of %zu added)\n", CountAdded(logPath) - before, clips.size());
            break;
        }
        ::Sleep(busy ? 100 : 10);
    }
    endPinging();
    if (end == 0.0) return 1;
    const double total = end - start;
    wprintf(L"files: %zu\nadd total: %.0f ms (%.1f ms per file)\nmain window answers: %d pings, longest %.0f ms, "
            L"%d over 100 ms\n",
            clips.size(), total, total / clips.size(), pings, longest, slow);
    if (withControl) wprintf(L"control window answers: longest %.0f ms, %d over 100 ms\n", controlLongest, controlSlow);
    wprintf(L"dropped at %02u:%02u:%02u.%03u\n", dropped.wHour, dropped.wMinute, dropped.wSecond,
            dropped.wMilliseconds);
    for (const SlowAnswer& answer : slowAnswers)
    {
        double controlThen = 0.0;
        for (const Sample& sample : controlSamples)
            if (sample.start < answer.start + answer.took && sample.start + sample.took > answer.start)
                controlThen = std::max(controlThen, sample.took);
        wprintf(L"slow answer: sent %02u:%02u:%02u.%03u, took %.0f ms", answer.sent.wHour, answer.sent.wMinute,
                answer.sent.wSecond, answer.sent.wMilliseconds, answer.took);
        if (withControl) wprintf(L" (the control meanwhile: at most %.0f ms)", controlThen);
        wprintf(L"\n");
    }
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    if (!program.WaitForExit(kProgramEndPatienceMs)) program.Terminate();
    return 0;
}
