// Conversion benchmark, run by hand (not a ctest test): eight generated clips of 60 s converted by
// Reelmill.exe with MultiTask 4 (dropped, Start pressed, timed until the end-of-job box), next to
// the same ffmpeg commands the encoder processes ran (read from the log) run directly, four at a
// time. Prints both wall times and their ratio.
#include <windows.h>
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

} // namespace

int wmain()
{
    const int clips = 8, seconds = 60, parallel = 4;
    encodertest::EnsureToolHost();
    std::printf("making %d clips of %d s...\n", clips, seconds);
    const std::vector<std::wstring> sources = MakeClips(L"bench", clips, seconds, L"640x360");

    // Through the program.
    ConvertingProgram app;
    app.WriteSettings(kMp4ProfileId, parallel);
    HWND main = app.Start();
    if (main == nullptr || !app.DropFiles(main, sources))
    {
        std::printf("the program did not take the files\n%s\n", app.Log().c_str());
        return 1;
    }
    const ULONGLONG programStart = ::GetTickCount64();
    app.PressStart(main);
    const MessageBoxInfo end = WaitForMessageBox(app.program.Id(), 1800000);
    const double programSeconds = Seconds(programStart);
    if (end.window == nullptr || end.text != L"Mission accomplished!")
    {
        std::printf("the job did not end well\n%s\n", app.Log().c_str());
        return 1;
    }
    DismissMessageBox(end, IDOK);
    app.CloseOpenedFolder(app.outputFolder);

    // The same tool commands, run directly four at a time into another folder.
    std::vector<std::vector<std::wstring>> commands;
    for (const LogLine& line : ReadLog(app.folder.File(L"Log\\VQLog.txt")))
    {
        const std::string prefix = "EncoderProxy: ffmpeg ";
        if (line.level != 3 || line.text.compare(0, prefix.size(), prefix) != 0) continue;
        std::vector<std::wstring> args = SplitArgs(Wide(line.text.substr(prefix.size())));
        if (args.empty()) continue;
        args.back() += L".direct.mp4"; // the output path is the last argument
        // The encoder's progress file lay in its own work folder, gone with the process.
        for (size_t a = 0; a + 1 < args.size(); ++a)
            if (args[a] == L"-progress")
                args[a + 1] = encodertest::LinuxPath(encodertest::MediaFolder()) + L"progress" +
                              std::to_wstring(commands.size()) + L".txt";
        commands.push_back(args);
    }
    app.Close(main);
    if (commands.size() != static_cast<size_t>(clips))
    {
        std::printf("found %d tool commands in the log, expected %d\n", static_cast<int>(commands.size()), clips);
        return 1;
    }
    const std::wstring ffmpeg = LoadProxySettings().ffmpeg;
    std::atomic<int> next(0), failed(0);
    const ULONGLONG directStart = ::GetTickCount64();
    std::vector<std::thread> workers;
    for (int w = 0; w < parallel; ++w)
        workers.emplace_back(
            [&]
            {
                for (int i = next++; i < clips; i = next++)
                {
                    std::string output;
                    if (CToolHost::RunToEnd(ffmpeg, commands[i], 1800000, &output)) continue;
                    ++failed;
                    std::printf("direct run %d failed:\n%s\n", i, output.c_str());
                }
            });
    for (std::thread& worker : workers) worker.join();
    const double directSeconds = Seconds(directStart);

    std::printf("program: %.1f s, direct: %.1f s, ratio %.2f%s\n", programSeconds, directSeconds,
                programSeconds / directSeconds, failed ? " (some direct runs failed)" : "");
    return failed ? 1 : 0;
}
