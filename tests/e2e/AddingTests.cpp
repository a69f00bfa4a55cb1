// Adding files to Reelmill.exe as a user does, driven from outside: the Add button and the real
// open-file dialog, a drop of several files, a second add while one runs, and a cancelled dialog.
// Clips are made with ffmpeg at test time; what the program probed is read from its log.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>
#include <string>
#include <vector>
#include "companions/encoder/ToolProcess.h"
#include "support/ExternalProcess.h"
#include "support/FileDrop.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"

using namespace testsupport;

namespace
{

const int kAddButton = 1001;
const int kLoadingText = 1058;
const int kNoticeFileEdit = 1123;
const int kNoticeOk = 107;
const int kFileNameCombo = 0x47C; // the open-file dialog's file name box

std::vector<DWORD> EncodersOf(DWORD parent)
{
    std::vector<DWORD> found;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == parent && _wcsicmp(entry.szExeFile, L"EncoderProxy.exe") == 0)
            found.push_back(entry.th32ProcessID);
    ::CloseHandle(snapshot);
    return found;
}

HWND FindDescendant(HWND parent, const wchar_t* className)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        if (ClassName(child) == className) return child;
        if (HWND inner = FindDescendant(child, className)) return inner;
    }
    return nullptr;
}

struct AddingFixture : ::testing::Test
{
    TempProgramFolder folder;
    ExternalProcess program;
    std::wstring media;
    HWND main = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(folder.Valid());
        media = MakeTempFolder(L"adding");
        ASSERT_FALSE(media.empty());
    }
    void TearDown() override
    {
        if (program.Running()) program.Terminate();
        DeleteFolder(media);
    }

    void Start()
    {
        ASSERT_TRUE(program.Start(folder.File(L"Reelmill.exe")));
        main = WaitForMainWindow(program.Id(), L"Reelmill");
        ASSERT_TRUE(main);
        // The log viewer starts once the main loop runs; the log holds what the program probes.
        ASSERT_TRUE(PumpUntil([&] { return FileExists(folder.File(L"Log\\VQLog.txt")); }));
    }

    std::wstring Clip(const std::wstring& name, const std::vector<std::wstring>& args)
    {
        const std::wstring path = media + L"\\" + name;
        std::vector<std::wstring> all = args;
        all.push_back(encodertest::LinuxPath(path));
        EXPECT_TRUE(encodertest::RunFfmpeg(all)) << WideToUtf8(name);
        return path;
    }
    // Two audio tracks, 2 s of 320x240 at 30 fps.
    std::wstring TwoTrackClip(const std::wstring& name)
    {
        return Clip(name, {L"-f",   L"lavfi",   L"-i",       L"testsrc=size=320x240:rate=30",
                           L"-f",   L"lavfi",   L"-i",       L"sine=frequency=440:sample_rate=48000",
                           L"-f",   L"lavfi",   L"-i",       L"sine=frequency=660:sample_rate=22050",
                           L"-t",   L"2",       L"-map",     L"0:v",
                           L"-map", L"1:a",     L"-map",     L"2:a",
                           L"-c:v", L"libx264", L"-pix_fmt", L"yuv420p",
                           L"-c:a", L"aac"});
    }
    std::wstring AudioOnlyClip(const std::wstring& name)
    {
        return Clip(name,
                    {L"-f", L"lavfi", L"-i", L"sine=frequency=330:sample_rate=44100", L"-t", L"3", L"-c:a", L"aac"});
    }
    std::wstring SmallClip(const std::wstring& name)
    {
        return Clip(name, {L"-f", L"lavfi", L"-i", L"testsrc=size=160x120:rate=25", L"-t", L"1", L"-c:v", L"mpeg4"});
    }
    // A video whose codec no decoder knows (its four-character code made up).
    std::wstring UndecodableVideo(const std::wstring& name)
    {
        const std::wstring made = Clip(L"made " + name, {L"-f", L"lavfi", L"-i", L"testsrc=size=160x120:rate=10", L"-t",
                                                         L"1", L"-c:v", L"mpeg4", L"-an", L"-f", L"avi"});
        const std::wstring path = media + L"\\" + name;
        EXPECT_TRUE(encodertest::RunShell("LC_ALL=C sed 's/FMP4/QQQQ/g' " +
                                          encodertest::ShellQuoted(encodertest::LinuxPath(made)) + " >" +
                                          encodertest::ShellQuoted(encodertest::LinuxPath(path))));
        ::DeleteFileW(made.c_str());
        return path;
    }

    std::vector<LogLine> Log() { return ReadLog(folder.File(L"Log\\VQLog.txt")); }
    int addsEnded = 0; // the adds WaitForAddEnd has seen end
    int CountLog(const std::string& prefix)
    {
        int n = 0;
        for (const LogLine& line : Log())
            if (line.text.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }
    std::vector<std::string> MediaInfoLines()
    {
        std::vector<std::string> lines;
        for (const LogLine& line : Log())
            if (line.text.compare(0, 15, "Get Media info,") == 0) lines.push_back(line.text);
        return lines;
    }

    HWND TopWindow(const wchar_t* title)
    {
        WindowQuery query;
        query.processId = program.Id();
        query.className = L"#32770";
        query.title = title;
        query.visibleOnly = true;
        std::vector<HWND> found = FindTopWindows(query);
        return found.empty() ? nullptr : found[0];
    }
    // The busy window: its one line of text.
    bool BusyWindowShown()
    {
        WindowQuery query;
        query.processId = program.Id();
        query.visibleOnly = true;
        for (HWND top : FindTopWindows(query))
            if (WindowText(::GetDlgItem(top, kLoadingText)) == L"Loading media files,please wait...") return true;
        return false;
    }

    // Waits until an add has ended: no busy window, no encoder process, the main window answers.
    // Notices met meanwhile are answered with OK; their files are returned in order.
    std::vector<std::wstring> WaitForAddEnd(bool& busySeenWithNotice, bool& openDialogSeen)
    {
        std::vector<std::wstring> notices;
        HWND answered = nullptr;
        const bool ended = PumpUntil(
            [&]
            {
                if (TopWindow(L"Open")) openDialogSeen = true;
                HWND notice = TopWindow(L"Information");
                if (notice && notice != answered)
                {
                    notices.push_back(WindowText(::GetDlgItem(notice, kNoticeFileEdit)));
                    busySeenWithNotice = BusyWindowShown();
                    answered = notice;
                    PressButton(::GetDlgItem(notice, kNoticeOk));
                    return false;
                }
                // The worker hides the busy window and ends its encoders before it takes the next
                // add; its last log line says it has.
                DWORD_PTR result = 0;
                return !BusyWindowShown() && EncodersOf(program.Id()).empty() && ::IsWindowEnabled(main) &&
                       ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) &&
                       CountLog("Add files ended") > addsEnded;
            },
            kAddPatienceMs);
        EXPECT_TRUE(ended) << "the add did not end; encoders: " << EncodersOf(program.Id()).size();
        addsEnded = CountLog("Add files ended");
        return notices;
    }

    void CloseProgram()
    {
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.WaitForExit(kHarnessTimeoutMs));
        EXPECT_EQ(0u, program.ExitCode());
    }
};

} // namespace

TEST_F(AddingFixture, AddButtonOpenDialogAddsEachSupportedFileOnce)
{
    const std::wstring twoTracks = TwoTrackClip(L"two tracks \u00e9t\u00e9.mp4");
    const std::wstring audioOnly = AudioOnlyClip(L"audio only.mp4");
    const std::wstring text = UndecodableVideo(L"notes.avi");
    Start();
    const int linesBefore = static_cast<int>(MediaInfoLines().size());

    PressButton(::GetDlgItem(main, kAddButton));
    HWND open = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (open = TopWindow(L"Open")) != nullptr; }));
    EXPECT_EQ(main, ::GetWindow(open, GW_OWNER));
    EXPECT_EQ(1u, EncodersOf(program.Id()).size()) << "one encoder process waits for the probes";

    // Into the media folder, then the three names at once, as typed into the file name box.
    HWND nameBox = FindControl(open, kFileNameCombo);
    ASSERT_TRUE(nameBox);
    ::SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(media.c_str()));
    PressButton(::GetDlgItem(open, IDOK));
    HWND list = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            list = FindDescendant(open, L"SysListView32");
            return list && ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 3;
        },
        kHarnessTimeoutMs))
        << "the dialog did not show the media folder";
    const std::wstring names = L"\"two tracks \u00e9t\u00e9.mp4\" \"notes.avi\" \"audio only.mp4\"";
    ::SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(names.c_str()));
    PressButton(::GetDlgItem(open, IDOK));

    bool busyWithNotice = false, openAgain = false;
    std::vector<std::wstring> notices = WaitForAddEnd(busyWithNotice, openAgain);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(text, notices[0]);
    EXPECT_TRUE(busyWithNotice) << "the busy window shows while files are added";

    // One row per supported file, with what the probe found, in the order chosen.
    ASSERT_TRUE(PumpUntil([&] { return MediaInfoLines().size() == static_cast<size_t>(linesBefore + 2); }));
    const std::vector<std::string> info = MediaInfoLines();
    const std::string& video = info[linesBefore];
    EXPECT_NE(std::string::npos, video.find("fps:30.000000, size:320x240, duration:2.0")) << video;
    EXPECT_NE(std::string::npos, video.find("audio streams:2,")) << video;
    const std::string& audio = info[linesBefore + 1];
    EXPECT_NE(std::string::npos, audio.find("size:0x0, duration:3.0")) << audio;
    EXPECT_NE(std::string::npos, audio.find("audio streams:1,")) << audio;
    EXPECT_EQ(1, CountLog("Add File:" + WideToUtf8(twoTracks) + " Successful"));
    EXPECT_EQ(1, CountLog("Add File:" + WideToUtf8(audioOnly) + " Successful"));
    EXPECT_EQ(1, CountLog("Add File:" + WideToUtf8(text) + " Failed the file is not supported"));
    EXPECT_TRUE(EncodersOf(program.Id()).empty());
    CloseProgram();
}

TEST_F(AddingFixture, ADropOfThreeFilesAddsThemASecondDropWaitsForThemAndAddIsRefused)
{
    const std::wstring a = SmallClip(L"first clip.avi");
    const std::wstring b = TwoTrackClip(L"second.mp4");
    const std::wstring c = AudioOnlyClip(L"third.mp4");
    const std::wstring late = SmallClip(L"late.avi");
    Start();

    // The second drop and the Add command are queued behind the first drop: they arrive while
    // its worker runs. The drop waits for it and is added after it; the command is refused, as
    // the log says.
    ASSERT_TRUE(PostFileDropToProcess(main, {a, b, c}));
    ASSERT_TRUE(PostFileDropToProcess(main, {late}));
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kAddButton, BN_CLICKED), 0);
    bool busyWithNotice = false, openSeen = false;
    // The late file is added by the second add; then that add ends too.
    ASSERT_TRUE(
        PumpUntil([&] { return CountLog("Add File:" + WideToUtf8(late) + " Successful") == 1; }, kAddPatienceMs));
    EXPECT_TRUE(WaitForAddEnd(busyWithNotice, openSeen).empty());
    EXPECT_TRUE(PumpUntil([&] { return CountLog("Add files ended") == 2; }));
    EXPECT_FALSE(openSeen) << "Add while adding opened the open-file dialog";
    ASSERT_TRUE(PumpUntil([&] { return MediaInfoLines().size() == 4; }));
    for (const std::wstring& path : {a, b, c, late})
        EXPECT_EQ(1, CountLog("Add File:" + WideToUtf8(path) + " Successful"));
    EXPECT_EQ(1, CountLog("Drop of 1 file(s) deferred: files are still being added"));
    EXPECT_EQ(1, CountLog("Deferred drop taken: 1 file(s)"));
    EXPECT_EQ(1, CountLog("Input refused: add while files are still being added"));
    CloseProgram();
}

TEST_F(AddingFixture, CancellingTheOpenFileDialogLeavesNoEncoderAndNoRow)
{
    Start();
    PressButton(::GetDlgItem(main, kAddButton));
    HWND open = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (open = TopWindow(L"Open")) != nullptr; }));
    PressButton(::GetDlgItem(open, IDCANCEL));
    ASSERT_TRUE(PumpUntil([&] { return TopWindow(L"Open") == nullptr && EncodersOf(program.Id()).empty(); }));
    EXPECT_EQ(0, CountLog("Add File:"));
    // Add works again after a cancel.
    PressButton(::GetDlgItem(main, kAddButton));
    ASSERT_TRUE(PumpUntil([&] { return (open = TopWindow(L"Open")) != nullptr; }));
    PressButton(::GetDlgItem(open, IDCANCEL));
    ASSERT_TRUE(PumpUntil([&] { return TopWindow(L"Open") == nullptr && EncodersOf(program.Id()).empty(); }));
    CloseProgram();
}
