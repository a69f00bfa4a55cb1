// How a job ends, in this process on a real main window with the real encoder processes: the
// preview's stop leaves a running job's processes alone, processes taken from under a job fail
// their rows (the end never calls such a job accomplished), and "Shutdown Computer" follows no job
// the user stopped, nor a burn the user cancelled. Shutdown goes through the test's handler.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "app/dialogs/ProgressDlg.h"
#include "app/job/SourceInfo.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Utilities.h"
#include "dvd/FoxBurner.h"
#include "profiles/ProfileManager.h"
#include "companions/burner/BurnTestFixture.h"
#include "companions/burner/VirtualWriters.h"
#include "companions/encoder/ToolProcess.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/mainwindow/MainWindowTestSupport.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/core/LogRecorder.h"

using namespace testsupport;

namespace
{

const int kMp4ProfileId = 0;
const int kDvdProfileId = 10;
const int kProgressBar = 1063, kProgressCancel = 1064;

int g_shutdowns = 0;
void RecordShutdown(UINT) { ++g_shutdowns; }

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct JobEndingFixture : ::testing::Test
{
    // Before the window: its burner start-up reads the virtual writers (E, a blank DVD+RW).
    burntest::VirtualWriterConfig writers;
    ProgramFolderScope scope;
    struCAppSetting saved = g_appSetting;
    int savedProfile = g_profileManager.m_nCurrent;
    ShutdownHandler previousShutdown = nullptr;
    CreelmillDlg* dlg = nullptr;
    HWND window = nullptr;
    std::unique_ptr<LogRecorder> log;

    // Shows what the program did when a case hangs in a modal loop past ctest's limit.
    HANDLE watchdogDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread watchdog;

    void SetUp() override
    {
        watchdog = std::thread(
            [this]
            {
                if (::WaitForSingleObject(watchdogDone, 150000) != WAIT_TIMEOUT) return;
                std::string text = log ? Logged() : "(no log yet)";
                for (const MessageBoxInfo& box : FindMessageBoxes(::GetCurrentProcessId()))
                    text += "\nmessage box: " + WideToUtf8(box.text);
                WindowQuery query;
                query.processId = ::GetCurrentProcessId();
                query.visibleOnly = true;
                for (HWND top : FindTopWindows(query)) text += "\nwindow: " + WideToUtf8(WindowText(top));
                fprintf(stderr, "still running after 150 s:\n%s\n", text.c_str());
                fflush(stderr);
            });
        // E's burns stop reporting at 40 % until the user stops them (read as the burner starts).
        std::vector<std::wstring> writerE = burnertest::kWriterE;
        writerE.push_back(L"StallAt=40");
        writers.Write({writerE});
        TestApp();
        wcscpy(g_szLanguageFile, L"english.ini");
        g_shutdowns = 0;
        previousShutdown = SetShutdownHandler(RecordShutdown);
        ASSERT_TRUE(OpenMainWindow(dlg, window));
        ASSERT_TRUE(dlg->m_pBurnerThread != nullptr);
        ASSERT_TRUE(
            PumpUntil([&] { return ::WaitForSingleObject(dlg->m_pBurnerThread->m_hThread, 0) == WAIT_OBJECT_0; }));
        // After the window has found its log viewer: the test's recorder takes the lines.
        log.reset(new LogRecorder);
        ASSERT_TRUE(g_profileManager.GetProfile(0) != nullptr) << "the shipped profiles did not load";
        // The window's own settings were loaded from the program folder; the test sets its own.
        wcscpy(g_appSetting.m_szOutputFolder, scope.File(L"out\\").c_str());
        wcscpy(g_appSetting.m_szDvdFolder, scope.File(L"out\\DVD\\").c_str());
        g_appSetting.m_bConverting = false;
        g_appSetting.m_bStopRequested = 0;
        g_appSetting.m_bCombine = 0;
        g_appSetting.m_nSplitOption = 0;
        g_appSetting.m_bBurnToDvd = 0;
        g_appSetting.m_bShutdownComputer = 0;
        g_appSetting.m_nMultiTask = 1;
        g_appSetting.m_nMultiThread = 1;
        g_appSetting.m_nWriterIndex = 0;
        g_appSetting.m_nWriteSpeed = -1;
        dlg->m_bDvd9 = 0;
        // The workstation counts as locked: the end of a job shows no box, the test reads the result.
        dlg->m_nSessionState = 7;
    }
    void TearDown() override
    {
        if (dlg != nullptr && g_appSetting.m_bConverting)
        {
            dlg->OnStopAll();
            PumpUntil([&] { return !g_appSetting.m_bConverting && !dlg->IsJobRunning(); }, kJobPatienceMs);
        }
        for (const MessageBoxInfo& box : FindMessageBoxes(::GetCurrentProcessId()))
            ADD_FAILURE() << "a message box is open: " << WideToUtf8(box.text);
        ::SetEvent(watchdogDone);
        watchdog.join();
        ::CloseHandle(watchdogDone);
        log.reset();
        if (::IsWindow(window)) dlg->DestroyWindow();
        delete dlg;
        TestApp().m_pMainWnd = nullptr;
        SetShutdownHandler(previousShutdown);
        g_profileManager.m_nCurrent = savedProfile;
        g_appSetting = saved;
        EXPECT_TRUE(encodertest::RunningEncoderChildren().empty());
    }

    // A ticked row of a probed file, as adding it makes it, converting into "out\<outputName>".
    struCSourceInfo* AddSource(const std::wstring& path, const std::wstring& outputName)
    {
        ProbeResult probe;
        EXPECT_TRUE(encodertest::Probe(path, probe));
        struCMediaInfo info = {};
        FillMediaInfo(probe, path, info);
        struCSourceInfo* s = new struCSourceInfo;
        s->m_strSourcePath = path.c_str();
        s->m_strOutputPath = (scope.File(L"out\\") + outputName).c_str();
        s->m_strStatus = L"Ready";
        s->m_dDuration = s->m_dSelectedLength = info.dDuration;
        s->m_dTrimEnd = info.dDuration;
        s->m_nWidth = info.nWidth;
        s->m_nHeight = info.nHeight;
        s->m_fAspect = info.fAspect;
        s->m_nFileFormat = info.nFileFormat;
        s->m_fProbeValue = info.fProbeValue;
        s->m_fFrameRate = info.fFrameRate;
        s->m_bHasVideo = info.bHasVideo;
        s->m_rcCrop = {0, 0, info.nWidth, info.nHeight};
        s->m_nAudioTracks = info.nAudioTracks;
        s->m_nDefaultTrack = s->m_nSelectedTrack = info.nDefaultTrack;
        memcpy(s->m_nTrackIds, info.nTrackIds, sizeof(s->m_nTrackIds));
        memcpy(s->m_szVideoCodec, info.szSrcVideoCodec, sizeof(s->m_szVideoCodec));
        memcpy(s->m_szAudioCodec, info.szSrcAudioCodec, sizeof(s->m_szAudioCodec));
        dlg->m_sources.Add(s);
        struCGridRow row;
        row.ticked = TRUE;
        row.input = GetFileNameFromPath(s->m_strSourcePath);
        row.output = GetFileNameFromPath(s->m_strOutputPath);
        row.status = s->m_strStatus;
        dlg->m_fileGrid.AddSourceRow(row);
        return s;
    }
    // Start pressed; true once the first conversion's tool runs.
    bool StartUntilConverting()
    {
        dlg->OnStartStop();
        if (!g_appSetting.m_bConverting) return false;
        return PumpUntil([&] { return Lines(L"EncoderProxy: ffmpeg ") > 0; }, kHarnessTimeoutMs);
    }
    // True once the job's end has restored the window.
    bool WaitForTheEnd()
    {
        return PumpUntil(
            [&]
            {
                return !g_appSetting.m_bConverting && !dlg->IsJobRunning() &&
                       ::IsWindowEnabled(::GetDlgItem(window, IDC_ADD_FILES));
            },
            kJobPatienceMs);
    }
    size_t Lines(const std::wstring& part) const
    {
        size_t n = 0;
        for (const LoggedLine& line : log->Lines())
            if (line.text.find(part) != std::wstring::npos) ++n;
        return n;
    }
    std::string Logged() const
    {
        std::wstring text;
        for (const LoggedLine& line : log->Lines()) text += std::to_wstring(line.level) + L" " + line.text;
        return WideToUtf8(text);
    }
    std::wstring Status(int row) const { return std::wstring(dlg->m_sources[row]->m_strStatus); }
};

} // namespace

// Before: the preview's stop ended every process of the pool, a running job's too; the job then
// ended at once, its row frozen at its last percent, and was called accomplished.
TEST_F(JobEndingFixture, TheStopOfThePreviewLeavesARunningJobsEncoderProcesses)
{
    g_profileManager.SelectProfileByID(kMp4ProfileId);
    AddSource(encodertest::LongClip(), L"long.mp4");
    ASSERT_TRUE(StartUntilConverting()) << Logged();
    ASSERT_EQ(1, dlg->m_encoderPool.GetCount());

    // What the preview's stop button sends (a preview that ends posts the same).
    ::SendMessageW(window, WM_COMMAND, IDC_STOP_PLAY, 0);
    EXPECT_EQ(1, dlg->m_encoderPool.GetCount());
    EXPECT_EQ(1u, encodertest::RunningEncoderChildren().size());
    EXPECT_TRUE(g_appSetting.m_bConverting);

    // The job goes on until the user stops it.
    ASSERT_TRUE(PumpUntil([&] { return Status(0).find(L"Converting") != std::wstring::npos; }, kHarnessTimeoutMs))
        << Logged();
    dlg->OnStartStop();
    ASSERT_TRUE(WaitForTheEnd()) << Logged();
    EXPECT_EQ(L"Stopped", Status(0));
    EXPECT_EQ(1u, Lines(L"stop code:1"));
}

// Before: a job whose encoder processes were ended by something else than the job ended as soon
// as none converted, its rows frozen at their last progress, "Mission accomplished!" (a DVD job
// first authored titles that were never converted and failed at it).
TEST_F(JobEndingFixture, EncoderProcessesTakenFromUnderAJobFailTheirRowsAndTheEndSaysSo)
{
    for (int profile : {kMp4ProfileId, kDvdProfileId})
    {
        SCOPED_TRACE(profile);
        log->Clear();
        for (int i = static_cast<int>(dlg->m_sources.GetSize()) - 1; i >= 0; --i)
        {
            delete dlg->m_sources[i];
            dlg->m_sources.RemoveAt(i);
            dlg->m_fileGrid.DeleteSourceRow(i);
        }
        g_profileManager.SelectProfileByID(profile);
        const std::wstring output = profile == kDvdProfileId ? L"taken.mpg" : L"taken.mp4";
        AddSource(encodertest::LongClip(), output);
        ASSERT_TRUE(StartUntilConverting()) << Logged();

        dlg->m_encoderPool.RemoveAllEncoders();
        ASSERT_TRUE(WaitForTheEnd()) << Logged();
        EXPECT_EQ(L"Failed", Status(0)) << Logged();
        EXPECT_EQ(L"Files that could not be converted: 1\nlong.avi: encoder stopped",
                  std::wstring(dlg->FormatJobResultText()));
        EXPECT_EQ(1u, Lines(L"its encoder process went before it told the end of the conversion")) << Logged();
        EXPECT_EQ(0u, Lines(L"Begin DVD Author"));
        EXPECT_TRUE(dlg->m_bAuthorOk);
        // Nothing is left under the output's name.
        EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(scope.File(L"out")), kHarnessTimeoutMs));
        EXPECT_FALSE(Exists(scope.File(L"out\\") + output));
    }
}

namespace
{
// A title as a DVD job converts it: 4 s of PAL DVD video with sound, noisy so that it takes about
// 3 MB (a burn takes a folder of 1 MB at least).
const std::wstring& DvdTitle()
{
    static std::wstring path;
    if (path.empty())
    {
        path = encodertest::MediaFolder() + L"title.mpg";
        encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i", L"testsrc=size=720x576:rate=25", L"-f", L"lavfi", L"-i",
                                L"sine=frequency=500:sample_rate=48000", L"-t", L"4", L"-ac", L"2", L"-vf",
                                L"noise=alls=100:allf=t", L"-target", L"pal-dvd", encodertest::LinuxPath(path)});
    }
    return path;
}

// Waits for the burn's progress window, until the writer has stalled at 40 %, then presses its
// Cancel and answers the question Yes; the text of the question, empty when there was none.
std::wstring CancelTheStalledBurn()
{
    WindowQuery query;
    query.processId = ::GetCurrentProcessId();
    query.title = L"Burning Disc...";
    query.visibleOnly = true;
    query.skipMessageBoxes = true;
    HWND progress = WaitForTopWindow(query, kHarnessTimeoutMs);
    if (progress == nullptr) return L"";
    const HWND bar = ::GetDlgItem(progress, kProgressBar);
    if (!PumpUntil([&] { return ::SendMessageW(bar, PBM_GETPOS, 0, 0) >= 40; }, kHarnessTimeoutMs)) return L"";
    PressButton(::GetDlgItem(progress, kProgressCancel));
    MessageBoxInfo box;
    if (!PumpUntil(
            [&]
            {
                for (const MessageBoxInfo& open : FindMessageBoxes(::GetCurrentProcessId()))
                    if (open.text == L"Are you sure to cancel burning?") box = open;
                return box.window != nullptr;
            },
            kHarnessTimeoutMs) ||
        !DismissMessageBox(box, IDYES))
        return L"";
    return box.text;
}
} // namespace

// Before: the end of a job decided on the shutdown with what it knew before the burn, so a burn
// the user cancelled was followed by the shutdown all the same.
TEST_F(JobEndingFixture, ShutdownFollowsNoJobTheUserStoppedNorABurnTheUserCancelled)
{
    g_profileManager.SelectProfileByID(kDvdProfileId);
    ResetProgressShowState();
    struct Row
    {
        const char* name;
        bool stopped;          // the user stopped the conversions
        bool cancelBurn;       // the user cancels the burn
        const wchar_t* result; // of a job that was not stopped
    } rows[] = {
        {"stopped", true, false, nullptr},
        {"burn cancelled", false, true, L"Burn cancelled"},
    };
    const std::wstring converted = scope.File(L"out\\title.mpg");
    CreateFolderPath(scope.File(L"out\\DVD\\").c_str());
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // The converted title of a job that has just ended, authored and burned by its end.
        ASSERT_TRUE(::CopyFileW(DvdTitle().c_str(), converted.c_str(), FALSE));
        if (dlg->m_sources.GetSize() == 0) AddSource(converted, L"title.mpg");
        g_appSetting.m_bBurnToDvd = 1;
        g_appSetting.m_bShutdownComputer = 1;
        g_appSetting.m_bStopRequested = r.stopped;
        // A burn the test failed to cancel ends as stalled, within the case's time.
        g_appSetting.m_nBurnStallSeconds = 90;
        g_shutdowns = 0;
        dlg->EnableControls(FALSE);
        std::wstring question;
        std::thread canceller;
        if (r.cancelBurn) canceller = std::thread([&] { question = CancelTheStalledBurn(); });
        ::SendMessageW(window, WM_JOB_FINISHED, 0, 0);
        if (canceller.joinable()) canceller.join();
        if (r.cancelBurn)
        {
            EXPECT_EQ(L"Are you sure to cancel burning?", question);
        }
        EXPECT_EQ(0, g_shutdowns) << Logged();
        if (r.result != nullptr)
        {
            EXPECT_EQ(r.result, std::wstring(dlg->FormatJobResultText())) << Logged();
        }
        EXPECT_EQ(r.stopped ? 0u : 1u, Lines(L"Begin DVD Burn"));
        EXPECT_EQ(0, g_appSetting.m_bStopRequested);
        log->Clear();
        ::DeleteFileW(converted.c_str());
        DeleteDirectroy(scope.File(L"out\\DVD\\VIDEO_TS").c_str());
    }
}

namespace
{
// What a press of the Start/Stop button sends the main window.
void PressStartStop(HWND main)
{
    ::SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_START, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(main, IDC_START)));
}

// Presses Start/Stop on the window's own thread, once, as a window of the title shows: the
// authoring window shows as the authoring starts, so the press comes while it runs.
struct PressWhenShown
{
    static PressWhenShown* s_current;
    HWND main;
    std::wstring title;
    bool pressed = false;
    HHOOK hook = nullptr;
    PressWhenShown(HWND mainWindow, const std::wstring& windowTitle) : main(mainWindow), title(windowTitle)
    {
        s_current = this;
        hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, Proc, nullptr, ::GetCurrentThreadId());
    }
    ~PressWhenShown()
    {
        if (hook != nullptr) ::UnhookWindowsHookEx(hook);
        s_current = nullptr;
    }
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPRETSTRUCT* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        PressWhenShown* self = s_current;
        if (code == HC_ACTION && self != nullptr && !self->pressed && sent->message == WM_SHOWWINDOW &&
            sent->wParam != 0 && WindowText(sent->hwnd) == self->title)
        {
            self->pressed = true;
            PressStartStop(self->main);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
};
PressWhenShown* PressWhenShown::s_current = nullptr;
} // namespace

// Before: from the end of the conversions to the end box Start/Stop started a second job (the
// converting flag was clear by then): it asked to delete the VIDEO_TS folder being made, converted
// the rows again and authored and burned again; the end of the first job then cleared the second
// job's stop request. Now the press stops the running job at each of its steps.
TEST_F(JobEndingFixture, StartStopAtEveryStepOfTheJobsEndStopsItAndStartsNoOther)
{
    g_profileManager.SelectProfileByID(kDvdProfileId);
    ResetProgressShowState();
    enum Phase
    {
        BEFORE_THE_END, // the conversions have ended, their end is still to be handled
        AUTHORING,
        BURNING,
        END_BOX,
    };
    struct Row
    {
        const char* name;
        Phase phase;
        std::vector<std::wstring> boxes; // the message boxes the job shows
        const wchar_t* result;           // of a job that was not stopped before its end
        size_t authored, burned;         // "Begin DVD Author" and "Begin DVD Burn" lines
    } rows[] = {
        {"before the end", BEFORE_THE_END, {}, nullptr, 0, 0},
        {"authoring", AUTHORING, {}, L"Burn not started", 1, 0},
        {"burning", BURNING, {}, L"Burn cancelled", 1, 1},
        {"end box", END_BOX, {L"Mission Stopped"}, nullptr, 0, 0},
    };
    const std::wstring converted = scope.File(L"out\\title.mpg");
    CreateFolderPath(scope.File(L"out\\DVD\\").c_str());
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(::CopyFileW(DvdTitle().c_str(), converted.c_str(), FALSE));
        if (dlg->m_sources.GetSize() == 0) AddSource(converted, L"title.mpg");
        g_appSetting.m_bBurnToDvd = 1;
        g_appSetting.m_bShutdownComputer = 0;
        g_appSetting.m_nBurnStallSeconds = 90;
        // The end box's job was stopped: its box is "Mission Stopped" and nothing is authored.
        g_appSetting.m_bStopRequested = r.phase == END_BOX;
        dlg->m_nSessionState = r.phase == END_BOX ? 0 : 7;
        // The job as Start leaves it once its conversions have ended.
        dlg->EnableControls(FALSE);
        dlg->m_nJobRowCount = static_cast<int>(dlg->m_sources.GetSize());

        // Every box is noted and answered (a second job's questions are refused); during the end
        // box Start/Stop is pressed first. For the burn: pressed once the writer has stalled.
        std::vector<std::wstring> boxes;
        std::atomic<bool> ended(false), userDone(false);
        bool pressedDuringBurn = false;
        std::thread user(
            [&]
            {
                WindowQuery query;
                query.processId = ::GetCurrentProcessId();
                query.title = L"Burning Disc...";
                query.visibleOnly = true;
                query.skipMessageBoxes = true;
                while (!ended)
                {
                    for (const MessageBoxInfo& box : FindMessageBoxes(::GetCurrentProcessId()))
                    {
                        boxes.push_back(box.text);
                        if (r.phase == END_BOX) PressStartStop(window);
                        DismissMessageBox(box, IDCANCEL);
                    }
                    if (r.phase == BURNING && !pressedDuringBurn)
                    {
                        const std::vector<HWND> found = FindTopWindows(query);
                        if (!found.empty() &&
                            ::SendMessageW(::GetDlgItem(found[0], kProgressBar), PBM_GETPOS, 0, 0) >= 40)
                        {
                            pressedDuringBurn = true;
                            PressStartStop(window);
                        }
                    }
                    ::Sleep(20);
                }
                userDone = true;
            });
        {
            std::unique_ptr<PressWhenShown> press;
            if (r.phase == AUTHORING) press.reset(new PressWhenShown(window, L"DVD authoring"));
            if (r.phase == BEFORE_THE_END) PressStartStop(window);
            ::SendMessageW(window, WM_JOB_FINISHED, 0, 0);
            if (press)
            {
                EXPECT_TRUE(press->pressed);
            }
        }
        // The user's thread may be sending this thread a message: it is answered until it ends.
        ended = true;
        PumpUntil([&] { return userDone.load(); });
        user.join();

        EXPECT_EQ(0u, Lines(L"Begin Make convert process")) << Logged();
        EXPECT_EQ(0u, Lines(L"Start Convert Process")) << Logged();
        EXPECT_EQ(r.boxes, boxes) << Logged();
        EXPECT_EQ(r.authored, Lines(L"Begin DVD Author")) << Logged();
        EXPECT_EQ(r.burned, Lines(L"Begin DVD Burn")) << Logged();
        if (r.result != nullptr)
        {
            EXPECT_EQ(r.result, std::wstring(dlg->FormatJobResultText())) << Logged();
        }
        if (r.phase == BURNING)
        {
            EXPECT_TRUE(pressedDuringBurn);
            EXPECT_EQ(1u, Lines(L"[CFoxBurner]::Abort -> Abort successful;")) << Logged();
        }
        if (r.phase == AUTHORING)
        {
            EXPECT_EQ(1u, Lines(L"DVD Burn not started: the job was stopped")) << Logged();
            EXPECT_TRUE(Exists(scope.File(L"out\\DVD\\VIDEO_TS\\VIDEO_TS.IFO")));
        }
        // The job is over, and its end left nothing behind for the next one.
        EXPECT_FALSE(dlg->IsJobRunning());
        EXPECT_FALSE(g_appSetting.m_bConverting);
        EXPECT_EQ(0, g_appSetting.m_bStopRequested);
        EXPECT_TRUE(encodertest::RunningEncoderChildren().empty());
        log->Clear();
        ::DeleteFileW(converted.c_str());
        DeleteDirectroy(scope.File(L"out\\DVD\\VIDEO_TS").c_str());
    }
    dlg->m_nSessionState = 7;
}

// Before: the close was refused only while the conversions ran and while the disc was made; from
// the end of the conversions to the end of the job it closed the window under the job's end.
TEST_F(JobEndingFixture, TheCloseIsRefusedUntilTheJobHasEnded)
{
    g_profileManager.SelectProfileByID(kMp4ProfileId);
    dlg->m_nJobRowCount = 0; // the conversions have ended, their end is still to be handled
    MessageBoxAnswer answer(IDOK);
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(answer.Wait());
    EXPECT_EQ(L"Please stop convert process first.", answer.Text());
    EXPECT_TRUE(::IsWindow(window) && ::IsWindowVisible(window));
    ::SendMessageW(window, WM_JOB_FINISHED, 0, 0);
    EXPECT_FALSE(dlg->IsJobRunning());
}

namespace
{
void FailingShutdown(UINT) { throw std::runtime_error("the shutdown failed"); }
} // namespace

// An error in a step of the job's end (the framework swallows it at the window procedure, after
// telling the user) still ends the job: Start is Start again, the controls are enabled and the
// close is taken. Before: the job stayed running for good, Start stopped nothing and the close was
// refused with "Please stop convert process first."
TEST_F(JobEndingFixture, AnErrorInTheJobsEndStillEndsTheJob)
{
    g_profileManager.SelectProfileByID(kMp4ProfileId);
    SetShutdownHandler(FailingShutdown);
    g_appSetting.m_bShutdownComputer = 1;
    dlg->m_nJobRowCount = 0; // the conversions have ended, their end is still to be handled
    dlg->EnableControls(FALSE);
    dlg->SetStartButtonLook(TRUE);
    {
        MessageBoxAnswer answer(IDOK);
        ::SendMessageW(window, WM_JOB_FINISHED, 0, 0);
        ASSERT_TRUE(answer.Wait());
        EXPECT_EQ(L"Internal application error.", answer.Text());
    }
    EXPECT_FALSE(dlg->IsJobRunning());
    EXPECT_EQ(CreelmillDlg::DISC_WORK_NONE, dlg->m_discWork);
    EXPECT_EQ(0, g_appSetting.m_bStopRequested);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDC_ADD_FILES)));
    EXPECT_EQ(1u, Lines(L"The end of the job was cut short by an error")) << Logged();
    EXPECT_EQ(WINDOW_IDLE, dlg->CurrentWindowStates());
    EXPECT_EQ(INPUT_TAKEN, DecideWindowInput(dlg->CurrentWindowStates(), INPUT_CLOSE).outcome);
    g_appSetting.m_bShutdownComputer = 0;
    SetShutdownHandler(RecordShutdown);
}
