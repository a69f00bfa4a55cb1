// Faults and bad input on Reelmill.exe, driven from outside: names too long for the open-file
// dialog, an encoder process that stops answering, a tool killed mid-conversion, a damaged source,
// an output folder the user may not write to. Each case checks what the user sees, what the log
// says and what is left on disk. Bad files are made at test time with ffmpeg and the shell.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "companions/encoder/ToolProcess.h"
#include "support/ExternalProcess.h"
#include "support/FileDrop.h"
#include "support/Keyboard.h"
#include "support/LinuxTools.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"
#include "tests/e2e/RefusalChecks.h"

using namespace testsupport;

namespace
{

const DWORD kJobTimeoutMs = kJobPatienceMs;
const int kAddButton = 1001;
const int kFileNameCombo = 0x47C; // the open-file dialog's file name box

struct BadInputFixture : ::testing::Test
{
    ConvertingProgram app;

    void SetUp() override { ASSERT_TRUE(app.folder.Valid()); }
    void TearDown() override
    {
        if (app.program.Running()) app.program.Terminate();
    }

    size_t CountLines(const std::string& text) const { return app.CountLogLines(text); }
    std::string LogText() const { return app.Log(); }

    // Closes the program, which saves its settings: no box shows and the log says nothing of them.
    void ExpectACloseThatSaysNothingOfTheSettings(HWND main)
    {
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !app.program.Running() || !FindMessageBoxes(app.program.Id()).empty(); }))
            << LogText();
        const std::vector<MessageBoxInfo> boxes = FindMessageBoxes(app.program.Id());
        for (const MessageBoxInfo& box : boxes) DismissMessageBox(box, IDOK);
        EXPECT_TRUE(boxes.empty()) << WideToUtf8(boxes[0].text);
        EXPECT_TRUE(app.program.WaitForExit(kHarnessTimeoutMs));
        EXPECT_EQ(0u, app.program.ExitCode());
        EXPECT_EQ(0u, CountLines("Settings not saved")) << LogText();
    }

    // Presses Add and waits for the open-file dialog.
    HWND OpenAddDialog(HWND main)
    {
        PressButton(::GetDlgItem(main, kAddButton));
        WindowQuery query;
        query.processId = app.program.Id();
        query.title = L"Open";
        query.visibleOnly = true;
        HWND dialog = nullptr;
        PumpUntil(
            [&]
            {
                for (HWND window : FindTopWindows(query))
                    if (FindControl(window, kFileNameCombo) != nullptr) dialog = window;
                return dialog != nullptr;
            },
            kHarnessTimeoutMs);
        return dialog;
    }

    // The file has grown past its first few kilobytes (a tool writes it).
    static bool Written(const std::wstring& path)
    {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        return ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 4096;
    }
    bool WaitForWriting(const std::wstring& path)
    {
        return PumpUntil([&] { return Written(path); }, kHarnessTimeoutMs);
    }

    // The window answers messages again within `timeoutMs`; how long it took in `tookMs`.
    bool Answers(HWND window, DWORD timeoutMs, ULONGLONG* tookMs = nullptr)
    {
        const ULONGLONG start = ::GetTickCount64();
        const bool answered = PumpUntil(
            [&]
            {
                DWORD_PTR result = 0;
                return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
            },
            timeoutMs);
        if (tookMs) *tookMs = ::GetTickCount64() - start;
        return answered;
    }
};

// A message box's text with the lines of a long path joined again.
std::wstring Unwrapped(std::wstring text)
{
    text.erase(std::remove(text.begin(), text.end(), L'\n'), text.end());
    return text;
}

// A copy of the short test clip whose full path has exactly `chars` characters.
std::wstring ClipWithPathLength(size_t chars, const wchar_t* stem)
{
    const std::wstring name = std::wstring(stem) + L".avi";
    const std::wstring base = encodertest::MediaFolder();
    const size_t folderChars = chars - base.size() - 1 - name.size();
    const std::wstring folder = base + std::wstring(folderChars, L'd');
    ::CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    const std::wstring path = folder + L"\\" + name;
    if (!FileExists(path)) ::CopyFileW(encodertest::ClipAvi().c_str(), (L"\\\\?\\" + path).c_str(), FALSE);
    return path;
}

TEST_F(BadInputFixture, APathTooLongForTheOpenFileDialogIsRefusedThereAndByADrop)
{
    const std::wstring tooLong = ClipWithPathLength(270, L"toolong");
    const std::wstring longest = ClipWithPathLength(259, L"longest");
    ASSERT_EQ(270u, tooLong.size());
    ASSERT_TRUE(FileExists(L"\\\\?\\" + tooLong));
    ASSERT_TRUE(FileExists(longest));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);

    // Open with the full name typed in: refused with a notice over the dialog, each time.
    HWND dialog = OpenAddDialog(main);
    ASSERT_NE(nullptr, dialog);
    HWND nameBox = FindControl(dialog, kFileNameCombo);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        ::SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(tooLong.c_str()));
        PressButton(::GetDlgItem(dialog, IDOK));
        const MessageBoxInfo notice = WaitForMessageBox(app.program.Id());
        ASSERT_NE(nullptr, notice.window) << "attempt " << attempt << "\n" << LogText();
        EXPECT_NE(std::wstring::npos, Unwrapped(notice.text).find(tooLong)) << WideToUtf8(notice.text);
        EXPECT_NE(std::wstring::npos, notice.text.find(L"too long")) << WideToUtf8(notice.text);
        EXPECT_NE(std::wstring::npos, notice.text.find(L"270")) << WideToUtf8(notice.text);
        EXPECT_EQ(dialog, ::GetWindow(notice.window, GW_OWNER));
        ASSERT_TRUE(DismissMessageBox(notice, IDOK));
        ASSERT_TRUE(::IsWindow(dialog));
    }
    PressButton(::GetDlgItem(dialog, IDCANCEL));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(dialog) && CountLines("Add files ended") == 1; }));
    EXPECT_TRUE(app.program.Running());
    EXPECT_TRUE(Answers(main, kHarnessTimeoutMs));
    EXPECT_EQ(2u, CountLines("refused in the open-file dialog, the path has 270 characters")) << LogText();

    // A drop hands the whole name over; it is refused with the same notice, nothing is probed.
    ASSERT_TRUE(PostFileDropToProcess(main, {tooLong}));
    const MessageBoxInfo notice = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, notice.window) << LogText();
    EXPECT_NE(std::wstring::npos, Unwrapped(notice.text).find(tooLong)) << WideToUtf8(notice.text);
    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    // ... and the drop's add ends (its encoder process goes).
    ASSERT_TRUE(PumpUntil(
        [&] {
            return CountLines("Failed the path is too long (270 characters)") == 1 &&
                   CountLines("Add files ended") == 2;
        }))
        << LogText();
    EXPECT_EQ(0u, CountLines("Successful")) << LogText();

    // The longest name that fits comes back and is added.
    ASSERT_TRUE(app.AddFiles(main, {longest})) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Conversions that end in a fault: what the user is told, and that nothing of the failed file is
// left under its output name (the next run then takes the same name again).
struct Fault
{
    const char* name;
    const char* reason; // as the end-of-job summary gives it
};

void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }

class ConversionFaultTest : public BadInputFixture, public ::testing::WithParamInterface<Fault>
{
};

TEST_P(ConversionFaultTest, FailsTheFileWithItsReasonAndLeavesNoPartialOutput)
{
    const Fault fault = GetParam();
    const std::vector<std::wstring> clips = MakeClips(L"fault", 1, 120, L"640x360");
    // The bound on progress, made short for the test, but not shorter than a tool's start on a
    // loaded machine, which counts against it as well (under two busy cores one took over 4 s).
    app.WriteSettings(kMp4ProfileId, 1, {L"Encoder Silence Seconds=" + std::to_wstring(kToolRunPatienceMs / 1000)});
    // The conversion runs as long as the clip: it is still writing when the fault comes.
    ASSERT_TRUE(PutRealTimeConversions(app.folder.Path()));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    const std::wstring output = app.OutputFor(clips[0], L"mp4");
    const std::wstring unfinished = app.OutputFor(clips[0], L"reelmill-unfinished.mp4");
    app.PressStart(main);
    // The tool writes the output under its unfinished name.
    ASSERT_TRUE(WaitForWriting(unfinished)) << LogText();
    EXPECT_FALSE(FileExists(output)) << "an unfinished conversion under the final name";
    const ULONGLONG faultAt = ::GetTickCount64();
    std::string hit;
    if (std::string(fault.name) == "stopped encoder")
        hit = encodertest::SignalPrefixProcesses("STOP", L"EncoderProxy.exe");
    else if (std::string(fault.name) == "killed tool")
        hit = encodertest::SignalPrefixProcesses("KILL", encodertest::LinuxPath(unfinished));
    ASSERT_NE(std::string::npos, hit.find("signalled ")) << "no process to " << fault.name << ":\n" << hit;

    const std::string reason = fault.reason;
    ULONGLONG tookMs = 0;
    ASSERT_TRUE(app.FinishJob(L"Files that could not be converted: 1\nfault1.avi: " +
                                  std::wstring(reason.begin(), reason.end()),
                              kJobTimeoutMs, [&] { tookMs = ::GetTickCount64() - faultAt; }));
    fprintf(stderr, "%s: the job ended %llu ms after the fault\n", fault.name, tookMs);
    EXPECT_FALSE(FileExists(output)) << "the failed file's partial output is left";
    EXPECT_FALSE(FileExists(unfinished)) << "the failed file's partial output is left";
    // An encoder that reports the failure removes what it made itself; one that fell silent is
    // ended, and the program removes the task's file.
    const size_t programRemoved = std::string(fault.name) == "stopped encoder" ? 1u : 0u;
    EXPECT_EQ(programRemoved, CountLines("Removed the unfinished output of a conversion that did not complete: " +
                                         WideToUtf8(unfinished)))
        << LogText();
    EXPECT_TRUE(encodertest::RunningEncoderChildren(app.program.Id()).empty());
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(app.outputFolder), kHarnessTimeoutMs));
    EXPECT_TRUE(app.OutputFiles().empty());
    EXPECT_TRUE(app.Close(main)) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Faults, ConversionFaultTest,
                         ::testing::Values(Fault{"stopped encoder", "encoder stopped"},
                                           Fault{"killed tool", "the converter ended unexpectedly"}),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name) == "stopped encoder" ? "StoppedEncoder" : "KilledTool";
                         });

// A source cut short whose header still gives its whole length: ten seconds with the index at the
// front (MP4), or a Matroska file whose cut ends its clusters early.
struct Cut
{
    const char* name;
    const wchar_t* file;
    const wchar_t* container; // ffmpeg's muxer
    int percent;              // of the bytes kept
};

void PrintTo(const Cut& cut, std::ostream* os) { *os << cut.name; }

class DamagedSourceTest : public BadInputFixture, public ::testing::WithParamInterface<Cut>
{
};

TEST_P(DamagedSourceTest, IsAFailedFileNotACompletedOne)
{
    const Cut cut = GetParam();
    const std::wstring whole = encodertest::MediaFolder() + L"whole_" + cut.file;
    const std::wstring damaged = encodertest::MediaFolder() + cut.file;
    std::vector<std::wstring> args = {L"-f",      L"lavfi",     L"-i",   L"testsrc=size=320x240:rate=25",
                                      L"-f",      L"lavfi",     L"-i",   L"sine=frequency=500:sample_rate=44100",
                                      L"-t",      L"10",        L"-c:v", L"libx264",
                                      L"-preset", L"ultrafast", L"-c:a", L"aac",
                                      L"-f",      cut.container};
    if (std::wstring(cut.container) == L"mp4") args.insert(args.end(), {L"-movflags", L"+faststart"});
    args.push_back(encodertest::LinuxPath(whole));
    ASSERT_TRUE(encodertest::RunFfmpeg(args));
    const std::string wholeLinux = encodertest::ShellQuoted(encodertest::LinuxPath(whole));
    ASSERT_TRUE(encodertest::RunShell("head -c $(( $(stat -c %s " + wholeLinux + ") * " + std::to_string(cut.percent) +
                                      " / 100 )) " + wholeLinux + " >" +
                                      encodertest::ShellQuoted(encodertest::LinuxPath(damaged))));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {damaged})) << LogText();
    EXPECT_EQ(1u, CountLines("duration:10.")) << "probed at its full length\n" << LogText();
    ASSERT_TRUE(app.RunJob(
        main, L"Files that could not be converted: 1\n" + std::wstring(cut.file) + L": damaged source", kJobTimeoutMs));
    EXPECT_EQ(1u, CountLines("EncoderProxy: conversion failed: damaged source: the output holds ")) << LogText();
    EXPECT_FALSE(FileExists(app.OutputFor(damaged, L"mp4")));
    EXPECT_TRUE(app.OutputFiles().empty());
    EXPECT_TRUE(app.Close(main)) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Cuts, DamagedSourceTest,
                         ::testing::Values(Cut{"Mp4", L"damaged.mp4", L"mp4", 30},
                                           Cut{"Mkv", L"damaged.mkv", L"matroska", 60}),
                         [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

} // namespace

namespace
{

TEST_F(BadInputFixture, AnOutputFolderThatRefusesWritingIsRefusedAtStart)
{
    // A folder that exists but takes no file, for every user: the kernel's own.
    const std::wstring refusing = L"Z:\\sys\\";
    const DWORD attributes = ::GetFileAttributesW(refusing.c_str());
    ASSERT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    app.outputFolder = refusing;
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {encodertest::ClipAvi()})) << LogText();
    e2echeck::ExpectOutputFolderRefusedAtStart(app, main, refusing, "is not writable");
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(BadInputFixture, WithoutTheProfileFolderStartUpSaysSoOnceAndStartRefuses)
{
    const std::wstring profiles = app.folder.File(L"profile");
    ASSERT_TRUE(DeleteFolder(profiles));
    app.WriteSettings(kMp4ProfileId, 1);
    ASSERT_TRUE(app.program.Start(app.folder.File(L"Reelmill.exe")));
    const MessageBoxInfo notice = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, notice.window) << LogText();
    EXPECT_NE(std::wstring::npos, notice.text.find(profiles)) << WideToUtf8(notice.text);
    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    HWND main = WaitForMainWindow(app.program.Id(), L"Reelmill");
    ASSERT_NE(nullptr, main);
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty()) << "said once";
    ASSERT_TRUE(app.DropFiles(main, {encodertest::ClipAvi()})) << LogText();
    app.PressStart(main);
    const MessageBoxInfo refusal = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, refusal.window) << LogText();
    EXPECT_EQ(L"The folder of the output profiles is missing:\n" + profiles +
                  L"\nWithout it no output format can be chosen and no conversion can start. Please reinstall the "
                  L"program to put the folder back, then start it again.",
              refusal.text);
    ASSERT_TRUE(DismissMessageBox(refusal, IDOK));
    EXPECT_TRUE(Answers(main, kHarnessTimeoutMs));
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty()) << "refused once, and no job ran";
    EXPECT_TRUE(encodertest::RunningEncoderChildren(app.program.Id()).empty());
    EXPECT_TRUE(app.Close(main)) << LogText();
    // No job ran after the refusal either: read once the log holds its last line (the log viewer
    // writes every line a while after it is logged).
    ASSERT_TRUE(PumpUntil([&] { return CountLines("Abort Normal") == 1; })) << LogText();
    EXPECT_EQ(0u, CountLines("Start Convert Process")) << LogText();
}

TEST_F(BadInputFixture, ASavedProfileThatNoLongerLoadsIsNamedWithItsReplacement)
{
    app.WriteSettings(99999, 1);
    ASSERT_TRUE(app.program.Start(app.folder.File(L"Reelmill.exe")));
    const MessageBoxInfo notice = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, notice.window) << LogText();
    EXPECT_EQ(
        0u, notice.text.find(L"The saved output profile could not be loaded. Its number: 99999\nIt was replaced by: "))
        << WideToUtf8(notice.text);
    EXPECT_LT(
        std::wstring(L"The saved output profile could not be loaded. Its number: 99999\nIt was replaced by: ").size(),
        notice.text.size())
        << "the replacement is named";
    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    HWND main = WaitForMainWindow(app.program.Id(), L"Reelmill");
    ASSERT_NE(nullptr, main);
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty()) << "said once";
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(BadInputFixture, AJobStartsNoMoreEncoderProcessesThanItHasTickedFiles)
{
    const std::vector<std::wstring> clips = MakeClips(L"few", 3, 2, L"160x120");
    // A count far above the job's files (loaded as the most the program allows).
    app.WriteSettings(kMp4ProfileId, 999999);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    size_t most = 0;
    MessageBoxInfo end;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            most = std::max(most, encodertest::RunningEncoderChildren(app.program.Id()).size());
            const std::vector<MessageBoxInfo> boxes = FindMessageBoxes(app.program.Id());
            if (!boxes.empty()) end = boxes[0];
            return !boxes.empty();
        },
        kJobTimeoutMs))
        << LogText();
    EXPECT_EQ(L"Mission accomplished!", end.text) << LogText();
    ASSERT_TRUE(DismissMessageBox(end, IDOK));
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    EXPECT_GE(3u, most) << "encoder processes at once";
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// The progress window's text, read from outside.
std::wstring ProgressText(DWORD processId)
{
    WindowQuery query;
    query.processId = processId;
    query.title = L"Burning Disc...";
    query.visibleOnly = true;
    for (HWND window : FindTopWindows(query))
        if (HWND status = FindControl(window, 1059)) return WindowText(status);
    return std::wstring();
}

TEST_F(BadInputFixture, ABurnThatStallsKeepsItsClockAndFailsWithItsReason)
{
    const std::vector<std::wstring> clips = MakeClips(L"stall", 1, 10, L"160x120");
    app.WriteSettings(kDvdProfileId, 1, {L"Burn To DVD=1", L"Burn Stall Seconds=6"});
    ASSERT_TRUE(app.SetDvdTvMode(L"PAL"));
    // The virtual writer falls silent once it has written everything.
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Device0", L"StallAt", L"100", app.folder.File(L"FoxSDK.ini").c_str()));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    // At 100 % and silent, the elapsed time still moves.
    std::wstring first;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            first = ProgressText(app.program.Id());
            return first.find(L"Finished: 100.00%") != std::wstring::npos;
        },
        kJobTimeoutMs))
        << LogText();
    std::wstring later;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            later = ProgressText(app.program.Id());
            return later != first && later.find(L"Finished: 100.00%") != std::wstring::npos;
        },
        kHarnessTimeoutMs))
        << WideToUtf8(first) << " never moved";
    ASSERT_TRUE(app.FinishJob(L"Burn failed: the writer made no progress for 6 s", kJobTimeoutMs));
    // The authored folder stays for another burn.
    EXPECT_TRUE(FileExists(app.outputFolder + L"DVD\\VIDEO_TS\\VIDEO_TS.IFO"));
    // The engine reports the abort as the user's; the log says whose it was.
    EXPECT_EQ(1u, CountLines("The abort was the program's own: the writer made no progress for 6 s.")) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

} // namespace

namespace
{

TEST_F(BadInputFixture, SettingsThatCannotBeSavedAreSaidOnceNamingTheFile)
{
    app.WriteSettings(kMp4ProfileId, 1);
    const std::wstring ini = app.folder.File(L"Settings.ini");
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    // Another program holds the file and lets others only read it (as root the read-only
    // attribute stops no write under Wine).
    HANDLE holder = ::CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    const std::string before = ReadFileBytes(ini);
    e2echeck::ExpectSettingsNotSavedAtClose(app, main, ini, before);
    ::CloseHandle(holder);
}

} // namespace

namespace
{

// The time now in milliseconds since 1970, the clock the Linux side reads too.
long long EpochMs()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER value;
    value.LowPart = now.dwLowDateTime;
    value.HighPart = now.dwHighDateTime;
    return static_cast<long long>(value.QuadPart / 10000ULL) - 11644473600000LL;
}

// The work folders of the encoder processes the program runs now (named after the process number
// and its start), added to `seen` without their common "EncoderProxy" prefix.
void NoteEncoders(DWORD programId, std::set<std::string>& seen)
{
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    for (DWORD id : encodertest::RunningEncoderChildren(programId))
    {
        WIN32_FIND_DATAW found;
        const std::wstring pattern = std::wstring(temp) + L"EncoderProxy_" + std::to_wstring(id) + L"_*";
        HANDLE find = ::FindFirstFileW(pattern.c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) continue;
        do seen.insert(WideToUtf8(found.cFileName).substr(12) + "/");
        while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
}

// Looks through the Linux processes for 3 s from now for any started by the encoder processes
// `encoders` (each runs its tools from a work folder named after its process number), and returns
// the latest time (ms since 1970) at which a look found one, 0 when none did. `report` gets what
// was seen. False when the look could not be made.
bool LatestToolSeen(const std::set<std::string>& encoders, long long& latest, std::string& report)
{
    // The names go through a file: no command line of the look itself holds them.
    std::string names;
    for (const std::string& root : encoders) names += " \"${a}" + root + "\"";
    const std::string script = "a=EncoderProxy; p=/tmp/reelmill-linger.$$; printf '%s\\n'" + names +
                               " >$p; end=$(( $(date +%s%N) / 1000000 + 3000 )); while :; do "
                               "t=$(( $(date +%s%N) / 1000000 )); n=0; "
                               "for f in $(grep -l -a -F -f $p /proc/[0-9]*/cmdline 2>/dev/null); do "
                               "c=$(tr '\\0' ' ' <$f 2>/dev/null); [ -n \"$c\" ] || continue; n=$((n + 1)); "
                               "echo \"seen $t $c\"; done; echo \"pass $t $n\"; [ $t -ge $end ] && break; "
                               "sleep 0.05; done; rm -f $p";
    if (!encodertest::RunShell(script, &report)) return false;
    latest = 0;
    std::istringstream lines(report);
    std::string word;
    long long when = 0;
    int found = 0;
    std::string line;
    while (std::getline(lines, line))
    {
        if (sscanf(line.c_str(), "pass %lld %d", &when, &found) == 2 && found > 0) latest = std::max(latest, when);
    }
    return report.find("pass ") != std::string::npos;
}

TEST_F(BadInputFixture, AStoppedConversionLeavesNoOutputAndNoToolOutlivesTheProgram)
{
    const std::vector<std::wstring> clips = MakeClips(L"stopheld", 1, 3, L"640x360");
    app.WriteSettings(kMp4ProfileId, 1);
    // The conversion, once it has written its output, is held before its tool ends until the Stop:
    // the Stop lands while it converts however fast the machine converts.
    ASSERT_TRUE(PutConversionEndGate(app.folder.Path(), L"stopheld"));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    const std::wstring output = app.OutputFor(clips[0], L"mp4");
    const std::wstring unfinished = app.OutputFor(clips[0], L"reelmill-unfinished.mp4");
    std::set<std::string> encoders;
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            NoteEncoders(app.program.Id(), encoders);
            return ConversionGateArrivals(app.folder.Path()) == 1 && Written(unfinished);
        },
        kJobPatienceMs))
        << LogText();
    NoteEncoders(app.program.Id(), encoders);
    EXPECT_FALSE(FileExists(output)) << "an unfinished conversion under the final name";

    // Start again is Stop.
    ASSERT_TRUE(app.RunJob(main, L"Mission Stopped", kJobTimeoutMs));
    EXPECT_EQ(0, ConversionGateLetThrough(app.folder.Path())) << "the conversion ended before the Stop";
    EXPECT_FALSE(FileExists(output));
    EXPECT_FALSE(FileExists(unfinished));
    EXPECT_TRUE(app.OutputFiles().empty());
    // The encoder removed what its conversion made: the program finds nothing left to remove.
    EXPECT_EQ(0u, CountLines("Removed the unfinished output")) << LogText();

    ASSERT_TRUE(app.Close(main)) << LogText();
    const long long endedAt = EpochMs();
    ASSERT_FALSE(encoders.empty());
    long long latest = 0;
    std::string report;
    ASSERT_TRUE(LatestToolSeen(encoders, latest, report)) << report;
    EXPECT_TRUE(latest == 0 || latest - endedAt < 1000)
        << "a process the program started was still there " << (latest - endedAt) << " ms after its end:\n"
        << report;
}

TEST_F(BadInputFixture, AProgramEndedMidJobLeavesNoFileAndTheNextJobWritesBesideAnotherUnfinishedName)
{
    const std::vector<std::wstring> clips = MakeClips(L"ended", 1, 60, L"640x360");
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    const std::wstring output = app.OutputFor(clips[0], L"mp4");
    const std::wstring unfinished = app.OutputFor(clips[0], L"reelmill-unfinished.mp4");
    std::set<DWORD> encoders;
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (DWORD id : encodertest::RunningEncoderChildren(app.program.Id())) encoders.insert(id);
            return Written(unfinished);
        }))
        << LogText();
    for (DWORD id : encodertest::RunningEncoderChildren(app.program.Id())) encoders.insert(id);

    // Ended as a task manager ends it; its encoder processes follow it.
    app.program.Terminate();
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (DWORD id : encoders)
            {
                HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
                if (process == nullptr) continue;
                const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
                ::CloseHandle(process);
                if (running) return false;
            }
            return true;
        }));
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(app.outputFolder), kHarnessTimeoutMs));
    EXPECT_FALSE(FileExists(output)) << "an unfinished conversion under the final name";
    // The encoder stopped as its program went, and removed what its conversion had made.
    EXPECT_TRUE(app.OutputFiles().empty()) << LogText();

    // The next job into the folder: a file that bears an unfinished name of its task is not the
    // program's (a file of that name may be anyone's), so it stays and the new conversion writes
    // beside it.
    const std::wstring other = app.outputFolder + L"ended1.reelmill-unfinished.mp4";
    ASSERT_TRUE(WriteFileBytes(other, "not the program's"));
    const std::wstring shortFolder = encodertest::MediaFolder() + L"short";
    ::CreateDirectoryW(shortFolder.c_str(), nullptr);
    const std::wstring shortClip = shortFolder + L"\\ended1.avi";
    ASSERT_TRUE(::CopyFileW(encodertest::ClipAvi().c_str(), shortClip.c_str(), FALSE));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {shortClip})) << LogText();
    ASSERT_TRUE(app.RunJob(main, L"Mission accomplished!", kJobTimeoutMs));
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    EXPECT_EQ(0u, CountLines("Removed")) << LogText();
    std::vector<std::wstring> files = app.OutputFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::wstring>{L"ended1.mp4", L"ended1.reelmill-unfinished.mp4"}), files);
    EXPECT_LE(1u, CountLines("ended1.reelmill-unfinished-1.mp4")) << "written beside it\n" << LogText();
    EXPECT_EQ("not the program's", ReadFileBytes(other));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(BadInputFixture, AFileWithNoMediaInItIsNamedAsSuchNotSentForADecoder)
{
    const std::wstring folder = encodertest::MediaFolder() + L"nomedia";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring text = folder + L"\\notes.txt";
    ASSERT_TRUE(WriteFileBytes(text, "not a video\r\n"));
    const std::wstring noise = folder + L"\\noise.mp4";
    std::mt19937 random(1234);
    std::string bytes(65536, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    ASSERT_TRUE(WriteFileBytes(noise, bytes));
    // A real video whose codec no decoder knows (its four-character code made up).
    const std::wstring odd = folder + L"\\odd codec.avi";
    const std::wstring made = folder + L"\\made.avi";
    ASSERT_TRUE(encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i", L"testsrc=size=160x120:rate=10", L"-t", L"1", L"-c:v",
                                        L"mpeg4", L"-an", encodertest::LinuxPath(made)}));
    ASSERT_TRUE(encodertest::RunShell("LC_ALL=C sed 's/FMP4/QQQQ/g' " +
                                      encodertest::ShellQuoted(encodertest::LinuxPath(made)) + " >" +
                                      encodertest::ShellQuoted(encodertest::LinuxPath(odd))));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(PostFileDropToProcess(main, {text, noise, odd}));
    for (const std::wstring& path : {text, noise})
    {
        const MessageBoxInfo notice = WaitForMessageBox(app.program.Id());
        ASSERT_NE(nullptr, notice.window) << LogText();
        EXPECT_EQ(L"Cannot open file:\n" + path + L"\nIt holds no video or audio stream: it is not a media file.",
                  notice.text);
        ASSERT_TRUE(DismissMessageBox(notice, IDOK));
        // Logged before the notice shows; the log viewer writes it a while later.
        EXPECT_TRUE(PumpUntil(
            [&] {
                return CountLines("Add File:" + WideToUtf8(path) + " Failed the file holds no video or audio stream") ==
                       1;
            }))
            << LogText();
    }
    // The media file that no decoder reads still gets the decoder notice.
    HWND decoder = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            WindowQuery query;
            query.processId = app.program.Id();
            query.className = L"#32770";
            query.title = L"Information";
            query.visibleOnly = true;
            const std::vector<HWND> found = FindTopWindows(query);
            decoder = found.empty() ? nullptr : found[0];
            return decoder != nullptr;
        }))
        << LogText();
    EXPECT_EQ(odd, WindowText(::GetDlgItem(decoder, 1123)));
    PressButton(::GetDlgItem(decoder, 107));
    ASSERT_TRUE(PumpUntil([&] { return CountLines("Add files ended") == 1; })) << LogText();
    EXPECT_EQ(1u, CountLines("Add File:" + WideToUtf8(odd) + " Failed the file is not supported")) << LogText();
    EXPECT_EQ(0u, CountLines("Successful")) << LogText();
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty());
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Whether a Linux probe of `path` runs.
bool ProbeOfRuns(const std::wstring& path)
{
    // pgrep takes an extended regular expression: the path's own characters are matched literally.
    std::wstring pattern = L"ffprobe.*";
    for (wchar_t c : encodertest::LinuxPath(path))
    {
        if (wcschr(L"\\.^$*+?()[]{}|", c) != nullptr) pattern += L'\\';
        pattern += c;
    }
    std::string output;
    return CToolHost::RunToEnd(L"/usr/bin/pgrep", {L"-f", pattern}, kToolRunPatienceMs, &output);
}

TEST_F(BadInputFixture, AProbeThatNeverEndsIsCancelledFromTheBusyWindow)
{
    // A named pipe called .mp4: nothing ever writes to it, so reading it never ends.
    const std::wstring pipe = encodertest::MediaFolder() + L"never.mp4";
    if (!FileExists(pipe))
    {
        ASSERT_TRUE(encodertest::RunShell("mkfifo " + encodertest::ShellQuoted(encodertest::LinuxPath(pipe))));
    }
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(PostFileDropToProcess(main, {pipe}));
    // The busy window shows while the probe waits on the pipe.
    HWND busy = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            WindowQuery query;
            query.processId = app.program.Id();
            query.visibleOnly = true;
            for (HWND top : FindTopWindows(query))
                if (WindowText(::GetDlgItem(top, 1058)) == L"Loading media files,please wait...") busy = top;
            return busy != nullptr && ProbeOfRuns(pipe);
        }))
        << LogText();
    const ULONGLONG pressedAt = ::GetTickCount64();
    PostKey(busy, VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return CountLines("Add files ended") == 1; }, kHarnessTimeoutMs))
        << "the add went on after Cancel\n"
        << LogText();
    fprintf(stderr, "the add ended %llu ms after Cancel\n", ::GetTickCount64() - pressedAt);
    EXPECT_FALSE(::IsWindow(busy));
    const std::string log = LogText();
    const size_t cancelled = log.find("Probe of the current file cancelled in the busy window");
    ASSERT_NE(std::string::npos, cancelled) << log;
    EXPECT_NE(std::string::npos,
              log.find("Add File:" + WideToUtf8(pipe) + " Failed the probe did not finish", cancelled))
        << log;
    EXPECT_EQ(0u, CountLines("encoder proxy crashed")) << LogText();
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty()) << "no notice after a Cancel";
    EXPECT_TRUE(Answers(main, kHarnessTimeoutMs));
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(pipe), kHarnessTimeoutMs));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

} // namespace

namespace
{

// Before: a missing output folder that could not be made (its parent takes no folder) was refused
// with "... is not a valid folder!" alone, and the busy window said "Loading media files" while
// Start checked the job, with no file being loaded.
TEST_F(BadInputFixture, AnOutputFolderThatCannotBeMadeIsRefusedNamingTheFolderNotMadeAndWhy)
{
    // A folder that takes no folder, for every user: the kernel's own.
    const std::wstring notMade = L"Z:\\sys\\reelmill missing";
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(notMade.c_str()));
    app.outputFolder = notMade + L"\\out\\";
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {encodertest::ClipAvi()})) << LogText();
    app.PressStart(main);
    const MessageBoxInfo refusal = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, refusal.window) << LogText();
    // Start's checks are under way while the refusal stands: the busy window says so.
    std::vector<std::wstring> busyTexts;
    WindowQuery query;
    query.processId = app.program.Id();
    query.visibleOnly = true;
    for (HWND top : FindTopWindows(query))
        if (::GetDlgItem(top, 1058) != nullptr) busyTexts.push_back(WindowText(::GetDlgItem(top, 1058)));
    EXPECT_EQ(std::vector<std::wstring>{L"Checking the job before it starts, please wait..."}, busyTexts);
    const std::wstring said = L"The output folder cannot be made:\n" + app.outputFolder +
                              L"\nThis folder in its path could not be created:\n" + notMade + L"\n(";
    EXPECT_EQ(0u, refusal.text.find(said)) << WideToUtf8(refusal.text);
    // The system's reason closes the text.
    EXPECT_GT(refusal.text.size(), said.size() + 1) << WideToUtf8(refusal.text);
    EXPECT_EQ(L')', refusal.text.back()) << WideToUtf8(refusal.text);
    ASSERT_TRUE(DismissMessageBox(refusal, IDOK));
    EXPECT_TRUE(Answers(main, kHarnessTimeoutMs));
    EXPECT_EQ(1u, CountLines("Folder '" + WideToUtf8(notMade) + "' could not be created: ")) << LogText();
    EXPECT_EQ(0u, CountLines("Start Convert Process")) << LogText();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(notMade.c_str()));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

namespace
{
// The local day of a time, as the update check compares them.
int LocalDay(std::time_t time)
{
    std::tm local = {};
    localtime_s(&local, &time);
    return (local.tm_year + 1900) * 400 + local.tm_yday;
}
} // namespace

// Before: with a Settings.ini that could not be written, every close said that the settings could
// not be saved, though nothing in them had changed since the last save.
TEST_F(BadInputFixture, ASettingsFileThatCannotBeWrittenIsNoFaultWhileNothingInItChanges)
{
    app.WriteSettings(kMp4ProfileId, 1);
    const std::wstring ini = app.folder.File(L"Settings.ini");
    // Start-up ends with the writer search on a thread of its own, which sets values the close
    // saves: each run is closed only once its search is done, so that both save the same values.
    const auto writersSearched = [&](size_t runs)
    {
        return PumpUntil([&] { return CountLines("[CFoxBurner] End Get DVD Writer Info.") == runs; });
    };
    // A first run saves every value it holds.
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(writersSearched(1)) << LogText();
    ASSERT_TRUE(app.Close(main)) << LogText();
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(writersSearched(2)) << LogText();
    // Another program holds the file and lets others only read it.
    HANDLE holder = ::CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    const std::string before = ReadFileBytes(ini);
    ExpectACloseThatSaysNothingOfTheSettings(main);
    ::CloseHandle(holder);
    EXPECT_EQ(before, ReadFileBytes(ini));
}

// Before: a Settings.ini that lacked keys and could not be written said "29 values could not be
// written" at every close though nothing had changed: each key it lacked counted as a change.
TEST_F(BadInputFixture, ASettingsFileThatLacksKeysAndCannotBeWrittenIsNoFaultWhileNothingChanges)
{
    app.WriteSettings(kMp4ProfileId, 1);
    const std::wstring ini = app.folder.File(L"Settings.ini");
    // Checked for an update today: the start makes no check, which would set the date it saves.
    const std::time_t now = std::time(nullptr);
    ASSERT_TRUE(::WritePrivateProfileStringW(L"General Setting", L"Auto Update Last Check Date",
                                             std::to_wstring(static_cast<long long>(now)).c_str(), ini.c_str()));
    ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, ini.c_str());
    // Another program holds the file and lets others only read it.
    HANDLE holder = ::CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    const std::string before = ReadFileBytes(ini);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    if (LocalDay(now) != LocalDay(std::time(nullptr)))
    {
        ::CloseHandle(holder);
        GTEST_SKIP() << "the day changed while the program read its settings";
    }
    // Start-up ends with the writer search, which sets values the close saves.
    ASSERT_TRUE(PumpUntil([&] { return CountLines("[CFoxBurner] End Get DVD Writer Info.") == 1; })) << LogText();
    ExpectACloseThatSaysNothingOfTheSettings(main);
    ::CloseHandle(holder);
    EXPECT_EQ(before, ReadFileBytes(ini));
}

} // namespace
