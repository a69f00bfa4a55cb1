// Close benchmark (run by hand, not a test): brings Reelmill.exe into an idle state as a user
// does (untouched, after a preview, after the movie editor, after a finished or a stopped job,
// after a DVD job, after a DVD job with a burn), then posts WM_CLOSE to its main window and
// measures from there to the end of its process; 1 s later it counts the companion processes the
// program started (its child processes) that still run. Each state gets a fresh program folder.
// Usage: close_bench <rounds> [state...]   (states: untouched preview editor job stopped dvd burn)
#include <windows.h>
#include <tlhelp32.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "support/ExternalProcess.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

const int kFileGrid = 1000, kGridCells = 1, kEditButton = 1005, kPlayButton = 1044, kStopPlayButton = 1045;
const DWORD kJobTimeoutMs = kJobPatienceMs;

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

// The processes below `root` (children, their children, ...) that run now, with their names.
std::map<DWORD, std::wstring> Descendants(DWORD root)
{
    std::map<DWORD, std::wstring> found;
    std::vector<PROCESSENTRY32W> all;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
        all.push_back(entry);
    ::CloseHandle(snapshot);
    std::vector<DWORD> parents = {root};
    while (!parents.empty())
    {
        const DWORD parent = parents.back();
        parents.pop_back();
        for (const PROCESSENTRY32W& process : all)
        {
            if (process.th32ParentProcessID != parent || found.count(process.th32ProcessID)) continue;
            found[process.th32ProcessID] = process.szExeFile;
            parents.push_back(process.th32ProcessID);
        }
    }
    return found;
}

void Click(HWND main, int id)
{
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(main, id)));
}

void ClickFirstRow(HWND main)
{
    HWND cells = ::GetDlgItem(::GetDlgItem(main, kFileGrid), kGridCells);
    RECT area;
    ::GetClientRect(cells, &area);
    const LPARAM at = MAKELPARAM(area.right / 2, 10);
    ::SendMessageW(cells, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(cells, WM_LBUTTONUP, 0, at);
}

bool LogHas(ConvertingProgram& app, const std::string& text) { return app.Log().find(text) != std::string::npos; }

HWND WaitForProgramWindow(ConvertingProgram& app, const std::wstring& title, DWORD timeoutMs)
{
    WindowQuery query;
    query.processId = app.program.Id();
    query.title = title;
    query.visibleOnly = true;
    query.skipMessageBoxes = true;
    return WaitForTopWindow(query, timeoutMs);
}

// The end of a job: its box answered, and the folder the shell then opens closed again.
bool EndJob(ConvertingProgram& app, const std::wstring& expected, const std::wstring& openedFolder)
{
    const MessageBoxInfo end = WaitForMessageBox(app.program.Id(), kJobTimeoutMs);
    if (end.window == nullptr || end.text != expected)
    {
        fwprintf(stderr, L"the job ended with \"%ls\"\n", end.text.c_str());
        return false;
    }
    if (!DismissMessageBox(end, IDOK)) return false;
    return openedFolder.empty() || app.CloseOpenedFolder(openedFolder);
}

// Brings the program into the state; false (with a reason on stderr) when that failed.
bool Prepare(ConvertingProgram& app, const std::string& state, HWND& main)
{
    const bool dvd = state == "dvd" || state == "burn";
    std::vector<std::wstring> extra;
    if (state == "burn") extra = {L"Burn To DVD=1", L"Burn Label String=REELMILL"};
    app.WriteSettings(dvd ? kDvdProfileId : kMp4ProfileId, 1, extra);
    if (dvd && !app.SetDvdTvMode(L"PAL")) return false;
    main = app.Start();
    if (main == nullptr) return false;
    // Idle: the start-up has ended, its log viewer included (it has written the first lines).
    if (!PumpUntil([&] { return !app.Log().empty(); }, kHarnessTimeoutMs)) return false;
    if (state == "untouched") return true;
    // A disc needs a DVD folder of some size: three clips, as the converting tests burn.
    const std::vector<std::wstring> clips = state == "stopped" ? MakeClips(L"closelong", 1, 60, L"640x360")
                                                               : MakeClips(L"closeshort", dvd ? 3 : 1, 3, L"160x120");
    if (!app.DropFiles(main, clips)) return false;
    if (state == "preview")
    {
        ClickFirstRow(main);
        Click(main, kPlayButton);
        if (!PumpUntil([&] { return LogHas(app, "EncoderProxy: frame at "); }, kHarnessTimeoutMs)) return false;
        Click(main, kStopPlayButton);
        return PumpUntil([&] { return encodertest::RunningEncoderChildren(app.program.Id()).empty(); },
                         kHarnessTimeoutMs);
    }
    if (state == "editor")
    {
        ClickFirstRow(main);
        Click(main, kEditButton);
        HWND editor = WaitForProgramWindow(app, L"Movie Editor", kHarnessTimeoutMs);
        if (editor == nullptr) return false;
        if (!PumpUntil([&] { return LogHas(app, "EncoderProxy: frame at "); }, kHarnessTimeoutMs)) return false;
        ::PostMessageW(editor, WM_CLOSE, 0, 0);
        return PumpUntil([&] { return !::IsWindow(editor); }, kHarnessTimeoutMs);
    }
    app.PressStart(main);
    if (state == "stopped")
    {
        if (!PumpUntil([&] { return LogHas(app, "EncoderProxy: ffmpeg "); }, kHarnessTimeoutMs)) return false;
        app.PressStart(main);
        return EndJob(app, L"Mission Stopped", L"");
    }
    return EndJob(app, L"Mission accomplished!", dvd ? app.outputFolder + L"DVD" : app.outputFolder);
}

struct Result
{
    double closeMs = -1;
    int companionsLeft = 0;
    std::wstring names;
};

bool MeasureClose(ConvertingProgram& app, HWND main, Result& result)
{
    PumpFor(500); // idle: whatever the last step started has settled
    std::map<DWORD, std::wstring> companions = Descendants(app.program.Id());
    const double start = Now();
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(app.program.Handle(), kProgramEndPatienceMs) != WAIT_OBJECT_0) return false;
    result.closeMs = Now() - start;
    // Companions started during the close count as well.
    for (const auto& late : Descendants(app.program.Id())) companions.insert(late);
    std::vector<HANDLE> handles;
    std::vector<std::wstring> names;
    for (const auto& companion : companions)
    {
        HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, companion.first);
        if (process == nullptr) continue;
        handles.push_back(process);
        names.push_back(companion.second);
    }
    ::Sleep(1000);
    for (size_t i = 0; i < handles.size(); ++i)
    {
        if (::WaitForSingleObject(handles[i], 0) != WAIT_OBJECT_0)
        {
            ++result.companionsLeft;
            result.names += L" " + names[i];
            ::TerminateProcess(handles[i], 1);
        }
        ::CloseHandle(handles[i]);
    }
    return true;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
    {
        fwprintf(stderr, L"usage: close_bench <rounds> [untouched|preview|editor|job|stopped|dvd|burn]...\n");
        return 2;
    }
    const int rounds = std::max(1, _wtoi(argv[1]));
    std::vector<std::string> states;
    for (int i = 2; i < argc; ++i)
    {
        std::wstring name = argv[i];
        states.push_back(std::string(name.begin(), name.end()));
    }
    if (states.empty()) states = {"untouched", "preview", "editor", "job", "stopped", "dvd", "burn"};
    encodertest::EnsureToolHost();

    std::vector<double> all;
    int companionsLeft = 0;
    for (const std::string& state : states)
    {
        std::vector<double> times;
        for (int round = 1; round <= rounds; ++round)
        {
            ConvertingProgram app;
            HWND main = nullptr;
            if (!app.folder.Valid() || !Prepare(app, state, main))
            {
                fprintf(stderr, "%s, round %d: the state was not reached\n%s\n", state.c_str(), round,
                        app.Log().c_str());
                return 1;
            }
            Result result;
            if (!MeasureClose(app, main, result))
            {
                fprintf(stderr, "%s, round %d: the program did not end within 60 s of WM_CLOSE\n", state.c_str(),
                        round);
                return 1;
            }
            times.push_back(result.closeMs);
            all.push_back(result.closeMs);
            companionsLeft += result.companionsLeft;
            wprintf(L"%hs, round %d: WM_CLOSE to process end %.0f ms, companions alive 1 s later: %d%ls\n",
                    state.c_str(), round, result.closeMs, result.companionsLeft, result.names.c_str());
            fflush(stdout);
        }
        wprintf(L"%hs: median %.0f ms\n", state.c_str(), Median(times));
    }
    wprintf(L"all states: median %.0f ms, max %.0f ms, companions alive 1 s later: %d\n", Median(all),
            *std::max_element(all.begin(), all.end()), companionsLeft);
    return 0;
}
