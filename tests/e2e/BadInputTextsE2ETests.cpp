// What the user reads when an input goes bad, read from the screen of Reelmill.exe driven from
// outside: a file whose probe never ends (a named pipe) given up with the busy window's own Cancel
// button while the other files of the drop are still added, and a source deleted after it was
// added, met at the preview and in the end-of-job box.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>
#include "companions/encoder/ToolProcess.h"
#include "resources/resource.h"
#include "support/ExternalProcess.h"
#include "support/FileDrop.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

const DWORD kJobTimeoutMs = kJobPatienceMs;

struct BadInputTextsFixture : ::testing::Test
{
    ConvertingProgram app;

    void SetUp() override { ASSERT_TRUE(app.folder.Valid()); }
    void TearDown() override
    {
        if (app.program.Running()) app.program.Terminate();
    }

    size_t CountLines(const std::string& text) const { return app.CountLogLines(text); }
    std::string LogText() const { return app.Log(); }

    // The program's visible busy window, or NULL.
    HWND BusyWindow() const
    {
        WindowQuery query;
        query.processId = app.program.Id();
        query.visibleOnly = true;
        for (HWND top : FindTopWindows(query))
            if (WindowText(::GetDlgItem(top, IDC_LOADING_TEXT)) == L"Loading media files,please wait...") return top;
        return nullptr;
    }
    // The program's notice dialogs ("Information": the decoder and unsupported-file notices).
    std::vector<HWND> Notices() const
    {
        WindowQuery query;
        query.processId = app.program.Id();
        query.className = L"#32770";
        query.title = L"Information";
        query.visibleOnly = true;
        return FindTopWindows(query);
    }
};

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

// The rectangle `inner` lies wholly inside `outer`.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

TEST_F(BadInputTextsFixture, TheBusyWindowsCancelButtonGivesUpANeverEndingProbeAndTheOtherFilesAreAdded)
{
    // A named pipe called .mp4: nothing ever writes to it, so reading it never ends.
    const std::wstring pipe = encodertest::MediaFolder() + L"endless.mp4";
    if (!FileExists(pipe))
    {
        ASSERT_TRUE(encodertest::RunShell("mkfifo " + encodertest::ShellQuoted(encodertest::LinuxPath(pipe))));
    }
    const std::wstring clip = encodertest::ClipAvi();
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(PostFileDropToProcess(main, {pipe, clip}));

    HWND busy = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            busy = BusyWindow();
            return busy != nullptr && ProbeOfRuns(pipe);
        }))
        << LogText();
    // The button is there to be seen: shown, enabled, named, and inside the window on the screen.
    HWND cancel = ::GetDlgItem(busy, IDCANCEL);
    ASSERT_NE(nullptr, cancel);
    EXPECT_TRUE(::IsWindowVisible(cancel));
    EXPECT_TRUE(::IsWindowEnabled(cancel));
    EXPECT_EQ(L"Cancel", WindowText(cancel));
    RECT buttonRect = {}, clientRect = {};
    ::GetWindowRect(cancel, &buttonRect);
    ::GetClientRect(busy, &clientRect);
    ::MapWindowPoints(busy, nullptr, reinterpret_cast<POINT*>(&clientRect), 2);
    EXPECT_TRUE(Inside(buttonRect, clientRect)) << "the button lies inside the busy window";
    RECT textRect = {};
    ::GetWindowRect(::GetDlgItem(busy, IDC_LOADING_TEXT), &textRect);
    EXPECT_GE(buttonRect.top, textRect.bottom) << "below the text";

    const ULONGLONG clickedAt = ::GetTickCount64();
    ASSERT_TRUE(
        ClickOnWindow(cancel, {(buttonRect.left + buttonRect.right) / 2, (buttonRect.top + buttonRect.bottom) / 2}));
    // The pipe is given up, the clip after it is still probed and added.
    ASSERT_TRUE(PumpUntil([&] { return CountLines("Add files ended") == 1; }, kAddPatienceMs))
        << "the add did not end after Cancel\n"
        << LogText();
    fprintf(stderr, "the add ended %llu ms after Cancel\n", ::GetTickCount64() - clickedAt);
    const std::string log = LogText();
    const size_t cancelled = log.find("Probe of the current file cancelled in the busy window");
    ASSERT_NE(std::string::npos, cancelled) << log;
    const size_t givenUp = log.find("Add File:" + WideToUtf8(pipe) + " Failed the probe did not finish", cancelled);
    EXPECT_NE(std::string::npos, givenUp) << log;
    EXPECT_NE(std::string::npos, log.find("Add File:" + WideToUtf8(clip) + " Successful", givenUp)) << log;
    EXPECT_EQ(1u, CountLines(" Successful")) << log;
    EXPECT_EQ(0u, CountLines("encoder proxy crashed")) << log;
    // A file the user gave up gets no notice.
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty());
    EXPECT_TRUE(Notices().empty());
    EXPECT_FALSE(::IsWindow(busy));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(main, IDC_FILE_GRID))) << "the clip's row shows";
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(pipe), kHarnessTimeoutMs));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// A click on the first row of the file list, which makes it the current row.
void ClickFirstRow(HWND main)
{
    HWND grid = ::GetDlgItem(main, IDC_FILE_GRID);
    HWND cells = nullptr;
    long largest = 0;
    for (HWND child = ::GetWindow(grid, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        RECT rect;
        ::GetClientRect(child, &rect);
        if (::IsWindowVisible(child) && rect.right * rect.bottom > largest)
        {
            largest = rect.right * rect.bottom;
            cells = child;
        }
    }
    ASSERT_NE(nullptr, cells);
    SendMouse(cells, WM_LBUTTONDOWN, 60, 8);
    SendMouse(cells, WM_LBUTTONUP, 60, 8);
}

TEST_F(BadInputTextsFixture, ASourceDeletedAfterAddingIsNamedAsGoneAtThePreviewAndAtTheEndOfTheJob)
{
    const std::wstring source = encodertest::MediaFolder() + L"vanishing.avi";
    ASSERT_TRUE(::CopyFileW(encodertest::ClipAvi().c_str(), source.c_str(), FALSE));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {source})) << LogText();
    ASSERT_TRUE(::DeleteFileW(source.c_str()));
    const std::wstring gone = L"This file no longer exists:\n" + source +
                              L"\nIt was moved, renamed or deleted after it was added. Please remove it from the "
                              L"list, or add it again from where it is now.";

    // Play on its row.
    ClickFirstRow(main);
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_PLAY, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(main, IDC_PLAY)));
    const MessageBoxInfo preview = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, preview.window) << LogText();
    EXPECT_EQ(gone, preview.text);
    ASSERT_TRUE(DismissMessageBox(preview, IDOK));
    // Logged before the notice shows; the log viewer writes it a while later.
    EXPECT_TRUE(
        PumpUntil([&] { return CountLines("Preview of " + WideToUtf8(source) + ": the file no longer exists") == 1; }))
        << LogText();

    // Start: the job runs and its end names the file as gone.
    ASSERT_TRUE(
        app.RunJob(main, L"Files that could not be converted: 1\nvanishing.avi: no longer exists", kJobTimeoutMs));
    // Nothing was played after the notice either: read once the job's end, a later line, is in the log.
    EXPECT_EQ(0u, CountLines("start play media")) << "nothing was played\n" << LogText();
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty());
    EXPECT_TRUE(app.OutputFiles().empty());
    EXPECT_TRUE(app.Close(main)) << LogText();
}

} // namespace

namespace
{
struct DamagedFileE2EFixture : BadInputTextsFixture
{
};
} // namespace

TEST_F(DamagedFileE2EFixture, ADamagedMediaFileIsNamedDamagedNotAFileWithoutMedia)
{
    // An MP4 whose index lay at its end, cut short: its container is known, but it cannot be read.
    const std::wstring cut = encodertest::CutShortMp4();
    ASSERT_TRUE(FileExists(cut));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(PostFileDropToProcess(main, {cut}));
    const MessageBoxInfo notice = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, notice.window) << LogText();
    EXPECT_EQ(L"Cannot open file:\n" + cut +
                  L"\nThe file is damaged: it is cut short or part of it is missing, so it cannot be read.",
              notice.text);
    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    ASSERT_TRUE(PumpUntil([&] { return CountLines("Add files ended") == 1; })) << LogText();
    EXPECT_EQ(1u, CountLines("Add File:" + WideToUtf8(cut) + " Failed the file is damaged")) << LogText();
    EXPECT_TRUE(Notices().empty()) << "no decoder is blamed";
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty());
    EXPECT_TRUE(app.Close(main)) << LogText();
}
