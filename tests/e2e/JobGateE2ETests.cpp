// A DVD job that burns, driven from outside: a file dropped on Reelmill.exe while the disc is
// burned (and one whose probe outlasts the conversions and ends during the burn) adds its row, the
// main window stays disabled while the burn's progress window stands over it, and a press of
// Start/Stop stops the burn instead of starting a second job: the VIDEO_TS folder being burned
// stays, and the job ends with its box. The virtual writer stalls half way until the burn is
// stopped, and the probe of the late file is held at a gate in front of ffprobe until the test
// opens it, so every step lands where the test wants it however fast the machine is. A held probe
// counts against the encoder's bound on a probe: a drop made while the job converts is made once
// the conversion has done its work and is held before its end, so that the probe is held only for
// the job's tail, never for a conversion's whole run.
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
const int kProgressStatus = 1059;
const int kLoadingText = 1058;

struct JobGateFixture : ProgramFixture
{
    bool HoldProbes(const std::wstring& stem) { return PutProbeGate(app.folder.Path(), stem); }
    bool ProbeHeld() const { return ProbeGateArrivals(app.folder.Path()) > 0; }
    bool OpenProbeGate() const { return testsupport::OpenProbeGate(app.folder.Path()); }

    // The burn's progress window once its writer reports (its text gives the time and percent).
    HWND BurningProgressWindow() const
    {
        WindowQuery query;
        query.processId = app.program.Id();
        query.title = L"Burning Disc...";
        query.visibleOnly = true;
        query.skipMessageBoxes = true;
        for (HWND window : FindTopWindows(query))
            if (WindowText(::GetDlgItem(window, kProgressStatus)).find(L"Finished:") != std::wstring::npos)
                return window;
        return nullptr;
    }
    bool BusyWindowShown() const
    {
        WindowQuery query;
        query.processId = app.program.Id();
        query.visibleOnly = true;
        for (HWND top : FindTopWindows(query))
            if (::GetDlgItem(top, kLoadingText) != nullptr &&
                WindowText(::GetDlgItem(top, kLoadingText)) == L"Loading media files,please wait...")
                return true;
        return false;
    }

    // A DVD job of one clip that burns on a writer stalling at 50 %; `late` is dropped during the
    // conversion (its probe held until the burn runs) or during the burn. Then Start/Stop.
    void DropThenPressStartStop(bool dropDuringTheConversion);
};

void JobGateFixture::DropThenPressStartStop(bool dropDuringTheConversion)
{
    // Long enough for a DVD folder above the 1 MB that a burn needs at least.
    const std::vector<std::wstring> clips = MakeClips(L"gatejob", 1, 8, L"160x120");
    const std::wstring late = MakeClips(L"gatelate", 1, 2, L"160x120")[0];
    app.WriteSettings(kDvdProfileId, 1, {L"Burn To DVD=1"});
    ASSERT_TRUE(app.SetDvdTvMode(L"PAL"));
    // The virtual writer stops half way and stays there until the burn is stopped.
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Device0", L"StallAt", L"50", app.folder.File(L"FoxSDK.ini").c_str()));
    ASSERT_TRUE(HoldProbes(L"gatelate"));
    if (dropDuringTheConversion)
    {
        ASSERT_TRUE(PutConversionEndGate(app.folder.Path(), L"gatejob"));
    }
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    if (dropDuringTheConversion)
    {
        ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) > 0; }, kJobTimeoutMs))
            << LogText();
        EXPECT_EQ(1u, app.CountLogLines("Begin convert file:")) << LogText();
        ASSERT_TRUE(PostFileDropToProcess(main, {late}));
        ASSERT_TRUE(PumpUntil([&] { return ProbeHeld(); }, kJobTimeoutMs)) << LogText();
        ASSERT_TRUE(OpenConversionGate(app.folder.Path()));
    }
    HWND progress = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (progress = BurningProgressWindow()) != nullptr; }, kJobTimeoutMs)) << LogText();
    EXPECT_FALSE(::IsWindowEnabled(main));
    if (!dropDuringTheConversion)
    {
        ASSERT_TRUE(PostFileDropToProcess(main, {late}));
        ASSERT_TRUE(PumpUntil([&] { return ProbeHeld(); }, kJobTimeoutMs)) << LogText();
    }
    EXPECT_TRUE(BusyWindowShown());
    // The probe ends while the disc is burned: the row is added and the busy window goes.
    ASSERT_TRUE(OpenProbeGate());
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            return app.CountLogLines("Add File:" + WideToUtf8(late) + " Successful") == 1 &&
                   app.CountLogLines("Add files ended") == 2 && !BusyWindowShown();
        },
        kJobTimeoutMs))
        << LogText();
    // The burn's progress window still stands over the main window: it stays disabled.
    EXPECT_TRUE(::IsWindowVisible(progress));
    EXPECT_FALSE(::IsWindowEnabled(main));
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty());

    // Start/Stop pressed: the burn stops, without a question, and no second job starts.
    ASSERT_TRUE(app.RunJob(main, L"Burn cancelled\nFiles added during the job, waiting for Start: 1", kJobTimeoutMs,
                           [&]
                           {
                               // The dropped file was no part of the job: it waits for the next Start.
                               EXPECT_EQ(1u, app.CountLogLines("Stop pressed during the DVD burn")) << LogText();
                               EXPECT_EQ(1u, app.CountLogLines("[CFoxBurner]::Abort -> Abort successful;"))
                                   << LogText();
                               EXPECT_EQ(1u, app.CountLogLines("Start Convert Process")) << LogText();
                               EXPECT_EQ(1u, app.CountLogLines("Begin Make convert process")) << LogText();
                               EXPECT_EQ(0u, app.CountLogLines("Found vob or ifo files")) << LogText();
                               EXPECT_EQ(1u, app.CountLogLines("Begin convert file:")) << LogText();
                               EXPECT_EQ(1u, app.CountLogLines("Begin DVD Burn")) << LogText();
                               // The folder that was being burned stays whole; no disc image was made.
                               EXPECT_TRUE(FileExists(app.outputFolder + L"DVD\\VIDEO_TS\\VIDEO_TS.IFO"));
                               EXPECT_TRUE(FileExists(app.outputFolder + L"DVD\\VIDEO_TS\\VTS_01_1.VOB"));
                               EXPECT_FALSE(FileExists(app.folder.File(L"burned\\E_disc.iso")));
                           }));
    // The job is over: the window takes input again and closes.
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(main) != FALSE; })) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

} // namespace

// Before: when the drop's busy window closed it enabled the main window under the burn's progress
// window, and Start then began a second job: it offered to delete the VIDEO_TS folder being
// burned, converted the rows again and tried a second burn on the busy writer.
TEST_F(JobGateFixture, AFileDroppedDuringTheBurnLeavesTheWindowDisabledAndStartStopStopsTheBurn)
{
    DropThenPressStartStop(false);
}

// Before: the same with a drop made while the job converted whose probe ended only after the
// conversions.
TEST_F(JobGateFixture, ADropWhoseProbeOutlastsTheConversionsLeavesTheWindowDisabledAndStartStopStopsTheBurn)
{
    DropThenPressStartStop(true);
}

// A drop made during a job leaves the window usable while the job runs (Stop stays within reach);
// once the job has ended, its probes still running are an add like any other: the window waits
// for them. Before: the window took input at the job's end while the drop's rows were still
// coming, and a Start then replaced the drop's busy window with its own.
TEST_F(JobGateFixture, ADropWhoseProbeOutlastsTheJobHoldsTheWindowUntilItsRowIsAdded)
{
    const std::vector<std::wstring> clips = MakeClips(L"gatemp4", 1, 2, L"160x120");
    const std::wstring late = MakeClips(L"gatelate", 1, 2, L"160x120")[0];
    app.WriteSettings(kMp4ProfileId, 1, {L"Burn To DVD=0"});
    ASSERT_TRUE(HoldProbes(L"gatelate"));
    ASSERT_TRUE(PutConversionEndGate(app.folder.Path(), L"gatemp4"));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) > 0; }, kJobTimeoutMs)) << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Begin convert file:")) << LogText();
    ASSERT_TRUE(PostFileDropToProcess(main, {late}));
    ASSERT_TRUE(PumpUntil([&] { return ProbeHeld(); }, kJobTimeoutMs)) << LogText();
    // While the job runs, the drop's probe leaves the window (and its Stop) usable.
    EXPECT_TRUE(BusyWindowShown());
    EXPECT_TRUE(::IsWindowEnabled(main));
    ASSERT_TRUE(OpenConversionGate(app.folder.Path()));

    ASSERT_TRUE(
        app.FinishJob(L"Mission accomplished!\nFiles dropped during the job, still being added: 1", kJobTimeoutMs));
    // The job is over and the probe still runs: the window waits for it, its busy window shows.
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("still being added: the window waits") == 1; })) << LogText();
    EXPECT_FALSE(::IsWindowEnabled(main));
    EXPECT_TRUE(BusyWindowShown());
    EXPECT_EQ(0u, app.CountLogLines("Add File:" + WideToUtf8(late) + " Successful")) << LogText();

    ASSERT_TRUE(OpenProbeGate());
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            return app.CountLogLines("Add File:" + WideToUtf8(late) + " Successful") == 1 && !BusyWindowShown() &&
                   ::IsWindowEnabled(main) != FALSE;
        },
        kJobTimeoutMs))
        << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Start Convert Process")) << LogText();
    // The output folder the job's end opened, once the probe is no longer held.
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    EXPECT_TRUE(app.Close(main)) << LogText();
}
