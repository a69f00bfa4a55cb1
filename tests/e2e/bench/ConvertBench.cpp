// Conversion benchmark, run by hand (not a ctest test): eight generated clips of 60 s converted by
// Reelmill.exe with MultiTask 4 (dropped, Start pressed, timed until the end-of-job box), next to
// the same ffmpeg commands the encoder processes ran (read from the log) run directly, four at a
// time. Prints both wall times and their ratio.
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"
#include "support/LogFile.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

// A run of the benchmark's eight minute-long clips, by the program or directly: the bench's own
// allowance, far past any run it measured.
const DWORD kRunAllowanceMs = 1800000;

double Seconds(ULONGLONG from) { return (::GetTickCount64() - from) / 1000.0; }

std::wstring Wide(const std::string& text)
{
    std::wstring out(::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0), 0);
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], static_cast<int>(out.size()));
    out.resize(out.size() - 1);
    return out;
}

// The arguments of a logged command line (double quotes group, as the encoder wrote them).
std::vector<std::wstring> SplitArgs(const std::wstring& line)
{
    std::vector<std::wstring> args;
    std::wstring current;
    bool quoted = false, any = false;
    for (wchar_t c : line)
    {
        if (c == L'"')
        {
            quoted = !quoted;
            any = true;
        }
        else if (c == L' ' && !quoted)
        {
            if (any) args.push_back(current);
            current.clear();
            any = false;
        }
        else
        {
            current += c;
            any = true;
        }
    }
    if (any) args.push_back(current);
    return args;
}

// One run through the program: the time from Start to the end-of-job box, and the tool commands
// its encoder processes ran (from the log). The log is copied to `keepLog` when that is given.
struct ProgramRun
{
    bool ok = false;
    double seconds = 0;
    std::vector<std::vector<std::wstring>> commands;
};

ProgramRun RunThroughProgram(const std::vector<std::wstring>& sources, int parallel, const std::wstring& keepLog)
{
    ProgramRun run;
    ConvertingProgram app;
    app.WriteSettings(kMp4ProfileId, parallel);
    HWND main = app.Start();
    if (main == nullptr || !app.DropFiles(main, sources))
    {
        std::printf("the program did not take the files\n%s\n", app.Log().c_str());
        return run;
    }
    const ULONGLONG programStart = ::GetTickCount64();
    app.PressStart(main);
    const MessageBoxInfo end = WaitForMessageBox(app.program.Id(), kRunAllowanceMs);
    run.seconds = Seconds(programStart);
    if (end.window == nullptr || end.text != L"Mission accomplished!")
    {
        std::printf("the job did not end well\n%s\n", app.Log().c_str());
        return run;
    }
    DismissMessageBox(end, IDOK);
    app.CloseOpenedFolder(app.outputFolder);
    const std::wstring log = app.folder.File(L"Log\\VQLog.txt");
    for (const LogLine& line : ReadLog(log))
    {
        const std::string prefix = "EncoderProxy: ffmpeg ";
        if (line.level != 3 || line.text.compare(0, prefix.size(), prefix) != 0) continue;
        std::vector<std::wstring> args = SplitArgs(Wide(line.text.substr(prefix.size())));
        if (!args.empty()) run.commands.push_back(args);
    }
    app.Close(main);
    if (!keepLog.empty()) ::CopyFileW(log.c_str(), keepLog.c_str(), FALSE);
    run.ok = run.commands.size() == sources.size();
    if (!run.ok)
        std::printf("found %d tool commands in the log, expected %d\n", static_cast<int>(run.commands.size()),
                    static_cast<int>(sources.size()));
    return run;
}

// The program's tool commands run directly, `parallel` at a time, each writing its output and
// progress file into the media folder (the program's own folder is gone by then). Negative when a
// run failed.
double RunDirectly(const std::vector<std::vector<std::wstring>>& programCommands, int parallel)
{
    std::vector<std::vector<std::wstring>> commands = programCommands;
    for (size_t c = 0; c < commands.size(); ++c)
    {
        std::vector<std::wstring>& args = commands[c];
        const std::wstring stem = encodertest::MediaFolder() + L"direct" + std::to_wstring(c);
        ::DeleteFileW((stem + L".mp4").c_str());
        args.back() = encodertest::LinuxPath(stem + L".mp4"); // the output path is the last argument
        for (size_t a = 0; a + 1 < args.size(); ++a)
            if (args[a] == L"-progress") args[a + 1] = encodertest::LinuxPath(stem + L".progress.txt");
    }
    const std::wstring ffmpeg = LoadProxySettings().ffmpeg;
    const int count = static_cast<int>(commands.size());
    std::atomic<int> next(0), failed(0);
    const ULONGLONG directStart = ::GetTickCount64();
    std::vector<std::thread> workers;
    for (int w = 0; w < parallel; ++w)
        workers.emplace_back(
            [&]
            {
                for (int i = next++; i < count; i = next++)
                {
                    std::string output;
                    if (CToolHost::RunToEnd(ffmpeg, commands[i], kRunAllowanceMs, &output)) continue;
                    ++failed;
                    std::printf("direct run %d failed:\n%s\n", i, output.c_str());
                }
            });
    for (std::thread& worker : workers) worker.join();
    const double seconds = Seconds(directStart);
    return failed ? -1.0 : seconds;
}

std::wstring EnvironmentText(const wchar_t* name)
{
    wchar_t value[1024] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, 1023);
    return length > 0 && length < 1023 ? value : L"";
}

} // namespace

// Arguments: the number of rounds (default 1). Each round times both ways; the order alternates
// (program first in odd rounds, directly first in even ones, with the previous round's commands)
// so that a change of the machine's load does not always fall on the same side.
// REELMILL_CONVERT_BENCH_LOG=<Windows path prefix> keeps each round's log as <prefix><round>.txt.
int wmain(int argc, wchar_t** argv)
{
    const int clips = 8, seconds = 60, parallel = 4;
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 1;
    const std::wstring keepLog = EnvironmentText(L"REELMILL_CONVERT_BENCH_LOG");
    encodertest::EnsureToolHost();
    std::printf("making %d clips of %d s...\n", clips, seconds);
    const std::vector<std::wstring> sources = MakeClips(L"bench", clips, seconds, L"640x360");

    std::vector<std::vector<std::wstring>> commands;
    std::vector<double> programTimes, directTimes;
    for (int round = 1; round <= rounds; ++round)
    {
        const bool directFirst = round % 2 == 0 && !commands.empty();
        double direct = 0;
        if (directFirst) direct = RunDirectly(commands, parallel);
        const ProgramRun run =
            RunThroughProgram(sources, parallel, keepLog.empty() ? L"" : keepLog + std::to_wstring(round) + L".txt");
        if (!run.ok) return 1;
        commands = run.commands;
        if (!directFirst) direct = RunDirectly(commands, parallel);
        if (direct < 0) return 1;
        programTimes.push_back(run.seconds);
        directTimes.push_back(direct);
        std::printf("round %d (%s first): program %.1f s, direct %.1f s, ratio %.2f\n", round,
                    directFirst ? "direct" : "program", run.seconds, direct, run.seconds / direct);
        std::fflush(stdout);
    }
    auto median = [](std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    const double p = median(programTimes), d = median(directTimes);
    std::printf("median of %d round(s): program %.1f s, direct %.1f s, ratio %.2f\n", rounds, p, d, p / d);
    return 0;
}
