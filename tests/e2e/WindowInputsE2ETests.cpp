// What Reelmill.exe takes while it is busy, driven from outside as a user does it: files dropped
// while an earlier drop is still probed wait for it and all become rows; a drop while a box waits
// for an answer neither closes nor answers it and is added once the box is answered; the job's
// end box stays until the user answers it while a drop's probe ends behind it. Probes and
// conversions are held at gates in front of the tools until the test opens them, so every step
// lands where the test wants it however fast the machine is.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "companions/encoder/ToolProcess.h"
#include "support/FileDrop.h"
#include "support/LinuxTools.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

const DWORD kJobTimeoutMs = kJobPatienceMs;
const int kAboutButton = 1006;
const int kOutputFolderField = 1028;

struct WindowInputsFixture : ProgramFixture
{
    size_t Added(const std::wstring& path) const
    {
        return app.CountLogLines("Add File:" + WideToUtf8(path) + " Successful");
    }
    size_t AllAdded(const std::vector<std::wstring>& paths) const
    {
        size_t n = 0;
        for (const std::wstring& path : paths) n += Added(path);
        return n;
    }
};

} // namespace

// Before: a drop that came while an earlier drop was still being probed was thrown away without a
// word; its files never became rows.
TEST_F(WindowInputsFixture, DropsWhileADropIsProbedDuringAJobWaitForItAndAllBecomeRows)
{
    const std::vector<std::wstring> clips = MakeClips(L"wijob", 1, 2, L"160x120");
    const std::wstring held = MakeClips(L"wiheld", 1, 2, L"160x120")[0];
    const std::vector<std::wstring> second = MakeClips(L"wisecond", 3, 2, L"160x120");
    const std::vector<std::wstring> third = MakeClips(L"withird", 2, 2, L"160x120");
    app.WriteSettings(kMp4ProfileId, 1, {L"Burn To DVD=0"});
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"wijob"));
    ASSERT_TRUE(PutProbeGate(app.folder.Path(), L"wiheld"));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; }, kJobTimeoutMs)) << LogText();
    // The job converts; a first drop is probed (held), two more drops come meanwhile.
    ASSERT_TRUE(PostFileDropToProcess(main, {held}));
    ASSERT_TRUE(PumpUntil([&] { return ProbeGateArrivals(app.folder.Path()) > 0; }, kJobTimeoutMs)) << LogText();
    ASSERT_TRUE(PostFileDropToProcess(main, second));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Drop of 3 file(s) deferred") == 1; }, kJobTimeoutMs))
        << LogText();
    ASSERT_TRUE(PostFileDropToProcess(main, third));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Drop of 2 file(s) deferred") == 1; }, kJobTimeoutMs))
        << LogText();
    EXPECT_EQ(1u, app.CountLogLines("files are still being added; 5 file(s) wait to be added")) << LogText();
    EXPECT_EQ(0u, AllAdded(second) + AllAdded(third)) << LogText();

    // The held probe ends: the waiting files are taken as one drop, each becomes a row.
    ASSERT_TRUE(OpenProbeGate(app.folder.Path()));
    ASSERT_TRUE(
        PumpUntil([&] { return Added(held) == 1 && AllAdded(second) == 3 && AllAdded(third) == 2; }, kJobTimeoutMs))
        << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Deferred drop taken: 5 file(s)")) << LogText();
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Add files ended") == 3; }, kJobTimeoutMs)) << LogText();

    // The job ends as it would have: its one file, then its box.
    ASSERT_TRUE(OpenConversionGate(app.folder.Path()));
    ASSERT_TRUE(app.FinishJob(L"Mission accomplished!\nFiles added during the job, waiting for Start: 6", kJobTimeoutMs,
                              [&] { EXPECT_EQ(1u, app.CountLogLines("Begin convert file:")) << LogText(); }));
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(main) != FALSE; })) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Before: a file dropped while Start asked whether to erase the rewritable disc closed the
// question unanswered; the row was added and no job started, without a word.
TEST_F(WindowInputsFixture, ADropWhileStartAsksNeitherClosesNorAnswersTheQuestion)
{
    const std::vector<std::wstring> clips = MakeClips(L"wiquestion", 1, 2, L"160x120");
    const std::wstring late = MakeClips(L"wiasklate", 1, 2, L"160x120")[0];
    app.WriteSettings(kDvdProfileId, 1, {L"Burn To DVD=1"});
    ASSERT_TRUE(app.SetDvdTvMode(L"PAL"));
    // Writer E holds a rewritable disc that is not blank: Start asks before erasing it.
    const std::wstring fox = app.folder.File(L"FoxSDK.ini");
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Device0", L"MediumStatus", L"1", fox.c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Device0", L"MediumUsedBytes", L"104857600", fox.c_str()));
    // The job's conversion waits at its start until the test has seen the drop through.
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"wiquestion"));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    const MessageBoxInfo question = WaitForMessageBox(app.program.Id(), kJobTimeoutMs);
    ASSERT_NE(nullptr, question.window) << LogText();
    EXPECT_NE(std::wstring::npos, question.text.find(L"The inserted media is rewritable disk, and is not blank!"));

    ASSERT_TRUE(PostFileDropToProcess(main, {late}));
    ASSERT_TRUE(
        PumpUntil([&] { return app.CountLogLines("Drop of 1 file(s) deferred: a box waits") == 1; }, kJobTimeoutMs))
        << LogText();
    // The question stays, unanswered; the file waits for it.
    EXPECT_TRUE(::IsWindow(question.window) && ::IsWindowVisible(question.window));
    EXPECT_EQ(1u, FindMessageBoxes(app.program.Id()).size());
    EXPECT_EQ(0u, Added(late)) << LogText();
    EXPECT_EQ(0u, app.CountLogLines("Start Convert Process")) << LogText();

    // Yes starts the job; then the file is added.
    ASSERT_TRUE(DismissMessageBox(question, IDYES));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Start Convert Process") == 1; }, kJobTimeoutMs)) << LogText();
    ASSERT_TRUE(PumpUntil([&] { return Added(late) == 1; }, kJobTimeoutMs)) << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Deferred drop taken: 1 file(s)")) << LogText();
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; }, kJobTimeoutMs)) << LogText();

    // Stop ends the job (no disc is made); its box, then the window takes input again.
    app.PressStart(main);
    ASSERT_TRUE(OpenConversionGate(app.folder.Path()));
    ASSERT_TRUE(app.FinishJob(L"Mission Stopped\nFiles added during the job, waiting for Start: 1", kJobTimeoutMs));
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(main) != FALSE; })) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Before: a file dropped behind the open About box was added while the box stood.
TEST_F(WindowInputsFixture, AFileDroppedBehindTheAboutBoxWaitsForTheBox)
{
    const std::wstring file = MakeClips(L"wiabout", 1, 2, L"160x120")[0];
    app.WriteSettings(kMp4ProfileId, 1, {L"Burn To DVD=0"});
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kAboutButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(main, kAboutButton)));
    HWND about = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            WindowQuery query;
            query.processId = app.program.Id();
            query.visibleOnly = true;
            // The About box has a text and an OK button, as a message box has.
            for (HWND top : FindTopWindows(query))
                if (top != main && ::GetWindow(top, GW_OWNER) == main) about = top;
            return about != nullptr;
        }))
        << LogText();
    ASSERT_TRUE(PostFileDropToProcess(main, {file}));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Drop of 1 file(s) deferred: a box waits") == 1; }))
        << LogText();
    EXPECT_TRUE(::IsWindowVisible(about));
    EXPECT_EQ(0u, Added(file)) << LogText();
    ::PostMessageW(about, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(about) || !::IsWindowVisible(about); })) << LogText();
    ASSERT_TRUE(app.WaitForAdded(main, {file})) << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Deferred drop taken: 1 file(s)")) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Before: the end box was owned by the busy window of a drop made during the job, and went with
// it, unanswered, when the drop's probe ended.
TEST_F(WindowInputsFixture, TheJobsEndBoxStaysWhileADropsProbeEndsBehindIt)
{
    const std::vector<std::wstring> clips = MakeClips(L"wiendjob", 1, 2, L"160x120");
    const std::wstring late = MakeClips(L"wiendlate", 1, 2, L"160x120")[0];
    app.WriteSettings(kMp4ProfileId, 1, {L"Burn To DVD=0"});
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"wiendjob"));
    ASSERT_TRUE(PutProbeGate(app.folder.Path(), L"wiendlate"));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; }, kJobTimeoutMs)) << LogText();
    ASSERT_TRUE(PostFileDropToProcess(main, {late}));
    ASSERT_TRUE(PumpUntil([&] { return ProbeGateArrivals(app.folder.Path()) > 0; }, kJobTimeoutMs)) << LogText();

    // The job ends while the drop is still probed: its box shows.
    ASSERT_TRUE(OpenConversionGate(app.folder.Path()));
    const MessageBoxInfo end = WaitForMessageBox(app.program.Id(), kJobTimeoutMs);
    ASSERT_NE(nullptr, end.window) << LogText();
    EXPECT_EQ(L"Mission accomplished!\nFiles dropped during the job, still being added: 1", end.text) << LogText();
    EXPECT_EQ(main, ::GetWindow(end.window, GW_OWNER));

    // The drop's probe ends and its busy window goes: the box stays until it is answered.
    ASSERT_TRUE(OpenProbeGate(app.folder.Path()));
    ASSERT_TRUE(PumpUntil([&] { return Added(late) == 1 && app.CountLogLines("Add files ended") == 2; }, kJobTimeoutMs))
        << LogText();
    EXPECT_TRUE(::IsWindow(end.window) && ::IsWindowVisible(end.window)) << LogText();
    EXPECT_FALSE(::IsWindowEnabled(main));
    ASSERT_TRUE(DismissMessageBox(end, IDOK));
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(main) != FALSE; })) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

namespace
{

// The system's folder browser of this program over its main window, once it shows.
HWND WaitForFolderBrowser(DWORD processId, HWND main)
{
    HWND browser = nullptr;
    PumpUntil(
        [&]
        {
            WindowQuery query;
            query.processId = processId;
            query.className = L"#32770";
            query.visibleOnly = true;
            for (HWND top : FindTopWindows(query))
                if (::GetWindow(top, GW_OWNER) == main && !IsMessageBox(top)) browser = top;
            return browser != nullptr;
        });
    return browser;
}

} // namespace

// The user opens the output folder's browser ("...") and drops a file on the window meanwhile: the
// file waits for the browser as for any box, and becomes a row once the browser is closed; the
// busy window of its probe keeps the window disabled. Before: the browser was not a box for the
// window: the drop was taken at once, under it.
TEST_F(WindowInputsFixture, AFileDroppedWhileTheFolderBrowserIsOpenWaitsForIt)
{
    const std::wstring file = MakeClips(L"wibrowser", 1, 2, L"160x120")[0];
    app.WriteSettings(kMp4ProfileId, 1, {L"Burn To DVD=0"});
    ASSERT_TRUE(PutProbeGate(app.folder.Path(), L"wibrowser"));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    // The "..." button is the field's frame right of its text: a click there, as the field takes it.
    HWND field = ::GetDlgItem(main, kOutputFolderField);
    ASSERT_NE(nullptr, field);
    RECT frame, text;
    ASSERT_TRUE(::GetWindowRect(field, &frame));
    ASSERT_TRUE(::GetClientRect(field, &text));
    POINT textEnd = {text.right, text.bottom / 2};
    ASSERT_TRUE(::ClientToScreen(field, &textEnd));
    const LPARAM button = MAKELPARAM((textEnd.x + frame.right) / 2, textEnd.y);
    ::PostMessageW(field, WM_NCLBUTTONDOWN, HTBORDER, button);
    ::PostMessageW(field, WM_NCLBUTTONUP, HTBORDER, button);
    const HWND browser = WaitForFolderBrowser(app.program.Id(), main);
    ASSERT_NE(nullptr, browser) << LogText();
    EXPECT_FALSE(::IsWindowEnabled(main));

    ASSERT_TRUE(PostFileDropToProcess(main, {file}));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Drop of 1 file(s) deferred: a box waits") == 1; }))
        << LogText();
    EXPECT_EQ(0, ProbeGateArrivals(app.folder.Path()));
    EXPECT_TRUE(::IsWindowVisible(browser));

    // The browser closes: the file is probed (held at the gate) under the busy window.
    ::PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return ProbeGateArrivals(app.folder.Path()) > 0; })) << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Deferred drop taken: 1 file(s)")) << LogText();
    EXPECT_FALSE(::IsWindowEnabled(main));
    ASSERT_TRUE(OpenProbeGate(app.folder.Path()));
    ASSERT_TRUE(app.WaitForAdded(main, {file})) << LogText();
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(main) != FALSE; })) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// The notice at start-up that the saved output profile no longer loads holds the main window as
// every box does: a drop waits for it, and the window takes input once it is answered. Before: the
// notice was owned by no window and held none: a job ran under it, and a close waited for it.
TEST_F(WindowInputsFixture, TheStartUpNoticeHoldsTheMainWindowAsEveryBoxDoes)
{
    const std::wstring file = MakeClips(L"wistartup", 1, 2, L"160x120")[0];
    app.WriteSettings(99999, 1, {L"Burn To DVD=0"});
    ASSERT_TRUE(app.program.Start(app.folder.File(L"Reelmill.exe")));
    const MessageBoxInfo notice = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, notice.window) << LogText();
    EXPECT_EQ(0u, notice.text.find(L"The saved output profile could not be loaded. Its number: 99999\n"))
        << WideToUtf8(notice.text);
    WindowQuery query;
    query.processId = app.program.Id();
    query.title = L"Reelmill";
    query.skipMessageBoxes = true;
    main = WaitForTopWindow(query);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(main, ::GetWindow(notice.window, GW_OWNER));
    EXPECT_FALSE(::IsWindowEnabled(main));

    ASSERT_TRUE(PostFileDropToProcess(main, {file}));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Drop of 1 file(s) deferred: a box waits") == 1; }))
        << LogText();
    EXPECT_EQ(0u, Added(file)) << LogText();
    EXPECT_TRUE(::IsWindow(notice.window) && ::IsWindowVisible(notice.window));

    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    ASSERT_TRUE(app.WaitForAdded(main, {file})) << LogText();
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(main) != FALSE; })) << LogText();
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty()) << "said once";
    EXPECT_TRUE(app.Close(main)) << LogText();
}
