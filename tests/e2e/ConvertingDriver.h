#pragma once
// Reelmill.exe driven through a conversion from outside, as a user does it: a private program
// folder with its settings, files added through the open-file dialog, Start pressed. Shared by the
// converting tests and the conversion benchmark.
#include <windows.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "support/ExternalProcess.h"
#include "support/Patience.h"
#include "support/ProgramFolder.h"

const int kMp4ProfileId = 0; // "MP4 - MPEG-4 Video (H.264)", size "Original"
const int kDvdProfileId = 10;

// Generated clips (testsrc picture, a tone), made once per test process in its media folder:
// `<stem><i>.avi` for i = 1..count, MPEG-4 video and MP3 audio.
std::vector<std::wstring> MakeClips(const std::wstring& stem, int count, int seconds, const std::wstring& size);

// A left-button message to a window's client point, sent: handled before the call returns.
void SendMouse(HWND window, UINT message, int x, int y);
// A client point of a window in screen coordinates.
POINT ScreenPoint(HWND window, int x, int y);

class ConvertingProgram
{
public:
    ConvertingProgram();
    ~ConvertingProgram(); // terminates the program if it still runs

    // Settings.ini with the output folder "<program folder>\out\", the profile and MultiTask;
    // `extraOutputKeys` are more "key=value" entries of section "Output Setting".
    void WriteSettings(int profileId, int multiTask, const std::vector<std::wstring>& extraOutputKeys = {});
    // Sets the DVD profile's TV mode in the program folder's copy of the profile ("PAL", "NTSC").
    bool SetDvdTvMode(const std::wstring& mode);
    // Starts the program and waits for its main window (NULL when it does not show).
    HWND Start();
    // Presses Add, chooses the files in the open-file dialog and waits until every one has been
    // probed and the add has ended. The files must lie in one folder.
    bool AddFiles(HWND main, const std::vector<std::wstring>& paths);
    // Drops the files on the main window as the shell does and waits for the add to end.
    bool DropFiles(HWND main, const std::vector<std::wstring>& paths);
    bool WaitForAdded(HWND main, const std::vector<std::wstring>& paths);
    void PressStart(HWND main);
    // The box a job ends with, waited for at most `timeoutMs`: its text goes to `text`, `whileShown`
    // runs while it stands (checks of what the end has left), then it is dismissed with OK. Fails,
    // with the log, when no box shows or it does not go.
    ::testing::AssertionResult DismissJobEnd(DWORD timeoutMs, std::wstring& text,
                                             const std::function<void()>& whileShown = nullptr);
    // The same, and the box says `expected`: a box that says something else is a failed check of
    // its own, which lets the test go on.
    ::testing::AssertionResult FinishJob(const std::wstring& expected, DWORD timeoutMs,
                                         const std::function<void()>& whileShown = nullptr);
    // Presses Start and sees the job to its end box as FinishJob does.
    ::testing::AssertionResult RunJob(HWND main, const std::wstring& expected, DWORD timeoutMs,
                                      const std::function<void()>& whileShown = nullptr);
    // A visible top-level window of the program with this title (message boxes aside), once it
    // shows; NULL when it does not.
    HWND WaitForWindow(const std::wstring& title) const;
    // Picks the first row with a press on its cells and presses Edit, as the user opens the movie
    // editor; returns the editor's window once it shows (NULL when it does not).
    HWND OpenMovieEditorOnFirstRow(HWND main) const;
    // The output path the program gives a source (no name was taken before).
    std::wstring OutputFor(const std::wstring& source, const std::wstring& extension) const;
    // After "Mission accomplished!" the program opens the output (or DVD) folder with the shell: waits
    // for that folder's window, whose title names `folder`, closes it and waits for the process
    // showing it to end (it would outlive the test otherwise). False when no such window showed.
    bool CloseOpenedFolder(const std::wstring& folder, DWORD timeoutMs = testsupport::kHarnessTimeoutMs);
    // Closes the main window as its close box does; a success when the program then ended with 0,
    // otherwise a failure that says what was left (a box, windows, a status).
    ::testing::AssertionResult Close(HWND main, DWORD timeoutMs = testsupport::kProgramEndPatienceMs);
    void ReportProgramWindows(HWND main) const;
    std::string Log() const;
    // The names of the files (not folders) in the output folder.
    std::vector<std::wstring> OutputFiles() const;
    // How many lines of "Log\VQLog.txt" hold `text` (and `alsoHolding`).
    size_t CountLogLines(const std::string& text, const std::string& alsoHolding = std::string()) const;

    testsupport::TempProgramFolder folder;
    // How many of the jobs' ends in the log DismissJobEnd has seen.
    size_t jobEndsLogged = 0;
    testsupport::ExternalProcess program;
    std::wstring outputFolder; // with a trailing backslash
};

// A test that starts the program from a private program folder: the program is ended after the
// test if it still runs.
struct ProgramFixture : ::testing::Test
{
    ConvertingProgram app;
    HWND main = nullptr;

    void SetUp() override { ASSERT_TRUE(app.folder.Valid()); }
    void TearDown() override
    {
        if (app.program.Running()) app.program.Terminate();
    }
    std::string LogText() const { return app.Log(); }
};

// A copy of the short test clip under `name` in a folder `folderName` of its own of the media
// folder.
std::wstring ClipCopy(const std::wstring& folderName, const std::wstring& name);
