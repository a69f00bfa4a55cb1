// The encoder-process client and pool with the real encoder process, and their reply handling.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include "core/AppSetting.h"
#include "app/encoder/EncoderProxyPool.h"
#include "protocol/PreviewFrames.h"
#include "companions/encoder/FrameGrab.h"
#include "companions/encoder/ToolProcess.h"
#include "companions/encoder/EncoderTestMedia.h"
#include "support/LinuxTools.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/core/LogRecorder.h"

using namespace encodertest;

namespace
{

// The window that owns a pool: records what the clients send it and hands WM_COPYDATA to the pool.
class OwnerWindow
{
public:
    OwnerWindow()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &OwnerWindow::Proc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"EncoderPoolTestOwner";
        windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        ::RegisterClassW(&windowClass);
        m_hwnd = ::CreateWindowExW(0, L"EncoderPoolTestOwner", L"owner", WS_OVERLAPPEDWINDOW, 10, 10, 400, 320, nullptr,
                                   nullptr, ::GetModuleHandleW(nullptr), this);
        m_wnd.Attach(m_hwnd);
    }
    ~OwnerWindow()
    {
        m_wnd.Detach();
        ::DestroyWindow(m_hwnd);
    }
    CWnd* Wnd() { return &m_wnd; }
    HWND Handle() const { return m_hwnd; }

    CEncoderProxyPool* pool = nullptr;
    std::vector<struCProgressInfo> progress;
    std::vector<struCPlayerInfo> playerReports;
    int playerFailures = 0;
    int frameNotices = 0; // frames the playing process handed to this window
    // Called inside WM_ENCODER_PROGRESS, as the main window replaces finished processes there.
    std::function<void(const struCProgressInfo&)> onProgress;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<OwnerWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self)
        {
            switch (message)
            {
                case WM_COPYDATA:
                    if (self->pool) self->pool->DispatchProxyReply(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
                    return TRUE;
                case WM_ENCODER_PROGRESS:
                {
                    struCProgressInfo info = *reinterpret_cast<const struCProgressInfo*>(wParam);
                    self->progress.push_back(info);
                    if (self->onProgress) self->onProgress(info);
                    return 0;
                }
                case WM_PLAYER_REPORT:
                    self->playerReports.push_back(*reinterpret_cast<const struCPlayerInfo*>(wParam));
                    return 0;
                case WM_PLAYER_FAILED: ++self->playerFailures; return 0;
                default:
                    if (message == ::RegisterWindowMessageW(PREVIEW_FRAME_MESSAGE_NAME))
                    {
                        ++self->frameNotices;
                        return 0;
                    }
                    break;
            }
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HWND m_hwnd = nullptr;
    CWnd m_wnd;
};

class EncoderPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolHost();
        ASSERT_TRUE(folder.Valid());
        // The bare command line "EncoderProxy.exe" is found in the current folder.
        ::GetCurrentDirectoryW(MAX_PATH, m_oldDirectory);
        ::SetCurrentDirectoryW(folder.Path().c_str());
        wcscpy(g_appSetting.m_szOutputFolder, MediaFolder().c_str());
        g_appSetting.m_strTempFolder = (folder.Path() + L"\\temp\\").c_str();
        m_oldStartup = EncoderProxyClient::s_nStartupTimeoutMs;
        m_oldRequest = EncoderProxyClient::s_nRequestTimeoutMs;
        m_oldSend = EncoderProxyClient::s_nSendTimeoutMs;
    }
    void TearDown() override
    {
        EncoderProxyClient::s_nStartupTimeoutMs = m_oldStartup;
        EncoderProxyClient::s_nRequestTimeoutMs = m_oldRequest;
        EncoderProxyClient::s_nSendTimeoutMs = m_oldSend;
        ::SetCurrentDirectoryW(m_oldDirectory);
        EXPECT_TRUE(WaitNoEncoderLeft(LinuxPath(MediaFolder()), testsupport::kHarnessTimeoutMs))
            << "an encoder process was left running";
    }

    static HANDLE KeepHandle(HANDLE process)
    {
        HANDLE copy = nullptr;
        ::DuplicateHandle(::GetCurrentProcess(), process, ::GetCurrentProcess(), &copy, SYNCHRONIZE | PROCESS_TERMINATE,
                          FALSE, 0);
        return copy;
    }

    // Fills a client's record as the task builder does for a plain conversion.
    static void BuildTask(EncoderProxyClient* client, const std::wstring& input, const std::wstring& output, int row)
    {
        struCProxyRecord& record = client->GetRecord();
        memset(&record, 0, sizeof(record));
        record.hdr.nType = PROXY_CONVERT;
        struCEncodeTask& task = record.task;
        WideCharToMultiByte(CP_ACP, 0, input.c_str(), -1, task.szInputPaths, 259, nullptr, nullptr);
        SetRecordText(task.szOutputPath, output.c_str());
        SetRecordText(task.szFormat, L"mp4");
        SetRecordText(task.szVideoCodec, L"h264");
        SetRecordText(task.szVideoBitrate, L"768");
        SetRecordText(task.szAspect, L"Keep original aspect rate");
        SetRecordText(task.szPictureSize, L"320x240");
        SetRecordText(task.szFrameSize, L"320x240");
        SetRecordText(task.szFrameRate, L"25");
        SetRecordText(task.szAudioCodec, L"aac");
        SetRecordText(task.szAudioBitrate, L"128");
        SetRecordText(task.szSampleRate, L"44100");
        SetRecordText(task.szChannels, L"Stereo");
        SetRecordText(task.szCompany, L"VQ Software");
        task.fVolume = 100.0f;
        task.nOutWidth = 320;
        task.nOutHeight = 240;
        task.nAlwaysOne = 1;
        task.nAudioTrackId = -1;
        task.nThreads = 1;
        client->SetState(ENCODER_CONVERTING);
        client->SetTaskId(row);
    }

    testsupport::TempProgramFolder folder;
    OwnerWindow owner;

private:
    wchar_t m_oldDirectory[MAX_PATH] = {};
    DWORD m_oldStartup = 0, m_oldRequest = 0, m_oldSend = 0;
};

TEST_F(EncoderPoolTest, SetEncoderCountLeavesExactlyTheWantedFreshProcesses)
{
    std::vector<HANDLE> oldProcesses;
    {
        CEncoderProxyPool pool(owner.Wnd());
        owner.pool = &pool;
        ASSERT_TRUE(pool.SetEncoderCount(2));
        ASSERT_EQ(2, pool.GetCount());
        EXPECT_EQ(0, pool.GetAt(0)->GetEncoderId());
        EXPECT_EQ(1, pool.GetAt(1)->GetEncoderId());
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(ENCODER_IDLE, pool.GetAt(i)->GetState());
            EXPECT_TRUE(::IsWindow(pool.GetAt(i)->GetProxyWindow()));
            oldProcesses.push_back(KeepHandle(pool.GetAt(i)->GetProcessHandle()));
        }

        ASSERT_TRUE(pool.SetEncoderCount(3));
        ASSERT_EQ(3, pool.GetCount());
        EXPECT_EQ(3, pool.GetWantedCount());
        std::vector<DWORD> ids;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(2 + i, pool.GetAt(i)->GetEncoderId());
            EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(pool.GetAt(i)->GetProcessHandle(), 0));
            ids.push_back(pool.GetAt(i)->GetProcessId());
        }
        for (HANDLE old : oldProcesses)
            EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(old, testsupport::kHarnessTimeoutMs));
        std::vector<DWORD> running = RunningEncoderChildren();
        std::sort(running.begin(), running.end());
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, running);
        EXPECT_TRUE(pool.HasIdleEncoder());

        // A second pool (the movie editor's) starts the ids again at 0; the first continues from there.
        {
            CEncoderProxyPool editorPool(owner.Wnd());
            ASSERT_TRUE(editorPool.AddEncoderProxy());
            EXPECT_EQ(0, editorPool.GetAt(0)->GetEncoderId());
        }
        ASSERT_TRUE(pool.AddEncoderProxy());
        EXPECT_EQ(1, pool.GetAt(3)->GetEncoderId());
        owner.pool = nullptr;
    }
    EXPECT_TRUE(RunningEncoderChildren().empty() || WaitNoEncoderLeft(L"", testsupport::kHarnessTimeoutMs));
    for (HANDLE old : oldProcesses) ::CloseHandle(old);
}

TEST_F(EncoderPoolTest, ProbesReturnEachFilesOwnRealValues)
{
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.RestartEncoders());
    EncoderProxyClient* client = pool.GetAt(0);
    struCMediaInfo* info = nullptr;
    ASSERT_TRUE(pool.CheckMediaFile(ClipAvi().c_str(), L"", &info));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(&client->GetRecord().mediaInfo.info, info);
    EXPECT_NE(0, info->bSupported);
    EXPECT_NEAR(3.0, info->dDuration, 0.15);
    EXPECT_EQ(160, info->nWidth);
    EXPECT_EQ(120, info->nHeight);
    EXPECT_EQ(ENCODER_WAITING, client->GetState());

    // The same client, another file: its own values, never the previous file's.
    info = nullptr;
    ASSERT_TRUE(pool.CheckMediaFile(ClipMp4().c_str(), L"", &info));
    ASSERT_EQ(client, pool.GetAt(0));
    EXPECT_NEAR(2.0, info->dDuration, 0.15);
    EXPECT_EQ(320, info->nWidth);
    EXPECT_EQ(240, info->nHeight);
    EXPECT_EQ(2, info->nAudioTracks);
    EXPECT_STREQ("h264", info->szSrcVideoCodec);

    // An unreadable file is answered, not failed.
    std::wstring text = MediaFolder() + L"pool_notes.avi";
    testsupport::WriteFileBytes(text, "not a movie");
    ASSERT_TRUE(pool.CheckMediaFile(text.c_str(), L"", &info));
    EXPECT_EQ(0, info->bSupported);
    owner.pool = nullptr;
}

TEST_F(EncoderPoolTest, KillingTheProcessDuringAProbeFailsWithinTheBound)
{
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.RestartEncoders());
    EncoderProxyClient* client = pool.GetAt(0);
    int oldId = client->GetEncoderId();
    HANDLE process = KeepHandle(client->GetProcessHandle());
    // Killed once its probe runs (the tool waits on the pipe), so that the kill lands in the wait.
    std::atomic<bool> probeRan{false};
    std::thread killer(
        [process, &probeRan]
        {
            const ULONGLONG until = ::GetTickCount64() + testsupport::kHarnessTimeoutMs;
            while (!(probeRan = BlockingPipeProbeRuns()) && ::GetTickCount64() < until) ::Sleep(100);
            ::TerminateProcess(process, 1);
        });
    ULONGLONG start = ::GetTickCount64();
    struCMediaInfo* info = nullptr;
    // A pipe that nobody writes: the probe never ends by itself.
    EXPECT_FALSE(pool.CheckMediaFile(BlockingPipe().c_str(), L"", &info));
    ULONGLONG elapsed = ::GetTickCount64() - start;
    killer.join();
    ::CloseHandle(process);
    EXPECT_TRUE(probeRan) << "the probe never ran";
    // The process's end, not the bound, ended the wait.
    EXPECT_LT(elapsed, EncoderProxyClient::s_nRequestTimeoutMs);
    EXPECT_EQ(EncoderProxyClient::REQUEST_FAILED, pool.GetLastProbeOutcome());
    // The pool restarted itself with one fresh process.
    ASSERT_EQ(1, pool.GetCount());
    EXPECT_NE(oldId, pool.GetAt(0)->GetEncoderId());
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(pool.GetAt(0)->GetProcessHandle(), 0));

    // Without the kill, the bound ends the wait.
    EncoderProxyClient::s_nRequestTimeoutMs = 3000;
    start = ::GetTickCount64();
    EXPECT_FALSE(pool.CheckMediaFile(BlockingPipe().c_str(), L"", &info));
    elapsed = ::GetTickCount64() - start;
    EXPECT_GE(elapsed, 3000u);
    EXPECT_LT(elapsed, 15000u);
    // A probe that did not finish is not a crash.
    EXPECT_EQ(EncoderProxyClient::REQUEST_UNFINISHED, pool.GetLastProbeOutcome());
    owner.pool = nullptr;
}

// A probe that never ends is cancelled by its stop flag, or by the pool's closing, as soon as
// either is set; a closing pool then starts no process, not even the fresh one a failed probe
// leaves for the next file.
TEST_F(EncoderPoolTest, AStuckProbeIsCancelledAndAClosingPoolStartsNoProcess)
{
    enum Cancel
    {
        BY_STOP_FLAG,
        BY_SHUTDOWN
    };
    for (Cancel cancel : {BY_STOP_FLAG, BY_SHUTDOWN})
    {
        SCOPED_TRACE(cancel == BY_STOP_FLAG ? "stop flag" : "shutdown");
        CEncoderProxyPool pool(owner.Wnd());
        owner.pool = &pool;
        ASSERT_TRUE(pool.RestartEncoders());
        const std::wstring pipe = BlockingPipe();
        volatile LONG stop = 0;
        std::atomic<int> result{-1};
        std::thread worker(
            [&]
            {
                struCMediaInfo* info = nullptr;
                result = pool.CheckMediaFile(pipe.c_str(), L"", &info, &stop) ? 1 : 0;
            });
        // The probe waits for the pipe.
        EXPECT_TRUE(testsupport::PumpUntil([] { return encodertest::BlockingPipeProbeRuns(); }));
        if (cancel == BY_STOP_FLAG)
            ::InterlockedExchange(&stop, 1);
        else
            pool.Shutdown();
        // Far below the request bound (two minutes).
        EXPECT_TRUE(testsupport::PumpUntil([&] { return result != -1; }, testsupport::kHarnessTimeoutMs));
        worker.join();
        EXPECT_EQ(0, result);
        EXPECT_EQ(EncoderProxyClient::REQUEST_UNFINISHED, pool.GetLastProbeOutcome());
        EXPECT_EQ(0, pool.GetCount());
        EXPECT_TRUE(
            testsupport::PumpUntil([&] { return RunningEncoderChildren().empty(); }, testsupport::kHarnessTimeoutMs));
        if (cancel == BY_SHUTDOWN)
        {
            EXPECT_TRUE(pool.IsClosing());
            EXPECT_FALSE(pool.AddEncoderProxy());
            EXPECT_FALSE(pool.SetEncoderCount(2, FALSE));
            EXPECT_EQ(0, pool.GetCount());
            EXPECT_TRUE(RunningEncoderChildren().empty());
        }
        owner.pool = nullptr;
    }
}

TEST_F(EncoderPoolTest, ConversionReportsRiseToTheEndAndTheProcessIsReplaced)
{
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.SetEncoderCount(1));
    EncoderProxyClient* client = nullptr;
    ASSERT_TRUE(pool.GetIdleEncoder(&client));
    int id = client->GetEncoderId();
    std::wstring output = MediaFolder() + L"pool_out.mp4";
    {
        CSingleLock lock(&pool.GetClientLock(), TRUE);
        BuildTask(client, ClipAvi(), output, 7);
        ASSERT_TRUE(client->SendRecord());
    }
    EXPECT_FALSE(pool.HasIdleEncoder());
    EXPECT_TRUE(pool.IsAnyConverting());
    EXPECT_FALSE(pool.GetIdleEncoder(&client));
    // The owner replaces a finished process inside the report, as the main window does.
    bool replaced = false;
    owner.onProgress = [&](const struCProgressInfo& info)
    {
        if (info.nState == ENCODER_FINISHED) replaced = pool.OnEncoderFinished(info.nEncoderId) != FALSE;
    };
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !owner.progress.empty() && owner.progress.back().nState == ENCODER_FINISHED; },
        testsupport::kConversionPatienceMs));
    float last = -1.0f;
    int running = 0;
    for (const struCProgressInfo& info : owner.progress)
    {
        EXPECT_EQ(7, info.nRow);
        EXPECT_EQ(0, info.nOrdinal);
        EXPECT_EQ(id, info.nEncoderId);
        if (info.nState != ENCODER_CONVERTING) continue;
        EXPECT_GE(info.fPercent, last);
        last = info.fPercent;
        if (info.nSubState == CONVERT_RUNNING) ++running;
    }
    EXPECT_FLOAT_EQ(100.0f, last);
    EXPECT_GE(running, 2);
    EXPECT_GT(owner.progress[owner.progress.size() - 2].nFrames, 70);
    EXPECT_TRUE(replaced);
    ASSERT_EQ(1, pool.GetCount());
    EXPECT_NE(id, pool.GetAt(0)->GetEncoderId());
    EXPECT_EQ(ENCODER_IDLE, pool.GetAt(0)->GetState());
    ProbeResult result;
    ASSERT_TRUE(encodertest::Probe(output, result));
    EXPECT_EQ("h264", result.Video()->codec);
    EXPECT_EQ(320, result.Video()->width);
    EXPECT_EQ(240, result.Video()->height);
    owner.onProgress = nullptr;
    owner.pool = nullptr;
}

TEST_F(EncoderPoolTest, PauseThenStopEndsTheConversionAsStopped)
{
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.SetEncoderCount(1));
    EncoderProxyClient* client = nullptr;
    ASSERT_TRUE(pool.GetIdleEncoder(&client));
    std::wstring output = MediaFolder() + L"pool_stopped.mp4";
    {
        CSingleLock lock(&pool.GetClientLock(), TRUE);
        BuildTask(client, LongClip(), output, 3);
        ASSERT_TRUE(client->SendRecord());
    }
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            for (const struCProgressInfo& info : owner.progress)
                if (info.nSubState == CONVERT_RUNNING) return true;
            return false;
        },
        testsupport::kHarnessTimeoutMs));
    const size_t reportsBeforePause = owner.progress.size();
    EXPECT_TRUE(pool.PauseAllEncoders());
    // The pause request waits for its answer with messages pumped: a report the process sent
    // before it read the pause may arrive meanwhile and, like every report, set its state.
    EXPECT_EQ(owner.progress.size() == reportsBeforePause ? ENCODER_PAUSED : owner.progress.back().nState,
              client->GetState());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return owner.progress.back().nState == ENCODER_PAUSED; }));
    EXPECT_EQ(ENCODER_PAUSED, client->GetState());
    EXPECT_TRUE(pool.PauseAllEncoders()); // a second pause sends nothing more and resumes nothing
    EXPECT_TRUE(pool.IsAnyConverting());
    // (A paused report still on its way may set the state once more before the stop arrives.)
    pool.StopAllEncoders();
    // The stopped report, then the finish, which leaves the client stopped.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            return owner.progress.size() >= 2 && owner.progress.back().nState == ENCODER_STOPPED &&
                   owner.progress.back().nSubState == 0 && owner.progress.back().fPercent == 0.0f;
        },
        testsupport::kHarnessTimeoutMs));
    testsupport::PumpFor(500); // a late report that must not change the state would come within this
    EXPECT_EQ(ENCODER_STOPPED, owner.progress.back().nState);
    EXPECT_EQ(ENCODER_STOPPED, client->GetState());
    EXPECT_FALSE(pool.IsAnyConverting());
    bool sawStoppedProgress = false;
    for (const struCProgressInfo& info : owner.progress)
        if (info.nState == ENCODER_STOPPED && info.fPercent > 0.0f) sawStoppedProgress = true;
    EXPECT_TRUE(sawStoppedProgress);
    owner.pool = nullptr;
}

TEST_F(EncoderPoolTest, GrabWritesTheStillThroughAFreshProcess)
{
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.SetEncoderCount(2));
    std::wstring image = folder.Path() + L"\\grabimage.bmp";
    ASSERT_TRUE(pool.GrabMediaImage(ClipAvi().c_str(), image.c_str(), 2.0));
    EXPECT_EQ(1, pool.GetCount());
    int width = 0, height = 0;
    ASSERT_TRUE(ReadBitmapSize(image, width, height));
    EXPECT_EQ(160, width);
    EXPECT_EQ(120, height);
    owner.pool = nullptr;
}

// What the pool and the encoder process logged, for the message of a request that failed.
std::string LoggedText(const testsupport::LogRecorder& log)
{
    std::string text = "log:\n";
    for (const testsupport::LoggedLine& line : log.Lines()) text += CStringA(line.text.c_str()).GetString();
    return text;
}

// The process logs seconds with three decimals.
const double kLoggedSecond = 0.001;

// LongClip plays at 25 frames a second.
const double kOneFrameOfTheClip = 1.0 / 25;

// The seconds that follow `marker` in the last log line holding it.
bool LoggedPosition(const testsupport::LogRecorder& log, const wchar_t* marker, double& position)
{
    bool found = false;
    for (const testsupport::LoggedLine& line : log.Lines())
    {
        const size_t at = line.text.find(marker);
        if (at != std::wstring::npos && swscanf(line.text.c_str() + at + wcslen(marker), L"%lf", &position) == 1)
            found = true;
    }
    return found;
}

// The position at which the encoder process said it holds playback (the last such line).
bool HeldAt(const testsupport::LogRecorder& log, double& position)
{
    return LoggedPosition(log, L"playback held at ", position);
}

TEST_F(EncoderPoolTest, PreviewPlaysIntoTheWindowWithPauseSeekCaptureAndEnd)
{
    testsupport::LogRecorder log;
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ::ShowWindow(owner.Handle(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(owner.Handle());
    ASSERT_TRUE(pool.RestartEncoders());
    EXPECT_EQ(ENCODER_NO_PLAYER, pool.GetPlayerState());
    // Long enough that playback is still under way when the test pauses it, however slowly the
    // screen is read on a busy machine.
    pool.StartPreviewPlayback(5, LongClip().c_str(), owner.Handle(), MediaFolder().c_str(), 1, 1, "mpeg4", -1);
    EXPECT_EQ(ENCODER_PLAYING, pool.GetPlayerState());
    EXPECT_EQ(1, pool.GetPlayerParam());
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !owner.playerReports.empty() && owner.playerReports.back().dPosition > 0.5; },
        testsupport::kHarnessTimeoutMs));
    EXPECT_EQ(5, owner.playerReports.back().nTaskId);
    EXPECT_EQ(PLAYER_REPORT_POSITION, owner.playerReports.back().nResult);
    // Real frames are handed to the window.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return owner.frameNotices > 0; }));

    pool.SendPlayerControl(PLAYER_PAUSE, 0.0f);
    EXPECT_EQ(ENCODER_PLAY_PAUSED, pool.GetPlayerState());
    // The process says when it holds playback, after every report of the running playback.
    double held = -1;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return HeldAt(log, held); })) << LoggedText(log);
    const size_t count = owner.playerReports.size();
    ASSERT_LT(0u, count);
    EXPECT_LE(owner.playerReports.back().dPosition, held + kLoggedSecond);
    testsupport::PumpFor(1000); // reports that must not come would come within this
    EXPECT_EQ(count, owner.playerReports.size());

    CString snapshot;
    ASSERT_TRUE(pool.CaptureScreenShot(snapshot)) << LoggedText(log);
    EXPECT_EQ(ENCODER_PLAYING, pool.GetPlayerState());
    EXPECT_EQ(0, wcsncmp(MediaFolder().c_str(), snapshot, MediaFolder().size()));
    int width = 0, height = 0;
    EXPECT_TRUE(ReadBitmapSize((LPCTSTR)snapshot, width, height));
    EXPECT_EQ(640, width);
    EXPECT_EQ(360, height);
    EXPECT_EQ(PLAYER_REPORT_SNAPSHOT, owner.playerReports.back().nResult);
    // The capture counts as playing again: the process plays on from where it was held.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            return owner.playerReports.back().nResult == PLAYER_REPORT_POSITION &&
                   owner.playerReports.back().dPosition > held + kLoggedSecond;
        },
        testsupport::kHarnessTimeoutMs))
        << LoggedText(log);

    pool.SendPlayerControl(PLAYER_SEEK, 28.0f);
    EXPECT_EQ(ENCODER_PLAYING, pool.GetPlayerState());
    size_t before = owner.playerReports.size();
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            return owner.playerReports.size() > before &&
                   owner.playerReports.back().nResult == PLAYER_REPORT_POSITION &&
                   owner.playerReports.back().dPosition >= 28.0;
        },
        testsupport::kHarnessTimeoutMs));
    // Playback runs to its end.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return owner.playerReports.back().nResult == PLAYER_REPORT_ENDED; },
                                       testsupport::kHarnessTimeoutMs));
    EXPECT_GE(owner.playerReports.back().dPosition, 29.5);
    EXPECT_EQ(0, owner.playerFailures);
    ::DeleteFileW(snapshot);
    owner.pool = nullptr;
}

// Pause, then play again: the picture goes on from the frame it was held at. Positions, not times,
// are compared: the first report that moves on lies one frame past the held one, not seconds ahead.
TEST_F(EncoderPoolTest, PreviewResumesFromTheHeldFrame)
{
    testsupport::LogRecorder log;
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ::ShowWindow(owner.Handle(), SW_SHOWNOACTIVATE);
    ASSERT_TRUE(pool.RestartEncoders());
    pool.StartPreviewPlayback(3, LongClip().c_str(), owner.Handle(), MediaFolder().c_str(), 1, 1, "mpeg4", -1);
    // Held late enough that a restart from the wrong place would show as a jump of seconds.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !owner.playerReports.empty() && owner.playerReports.back().dPosition > 2.0; }))
        << LoggedText(log);
    pool.SendPlayerControl(PLAYER_PAUSE, 0.0f);
    double held = -1;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return HeldAt(log, held); })) << LoggedText(log);
    EXPECT_GT(held, 2.0);
    EXPECT_LE(owner.playerReports.back().dPosition, held + kLoggedSecond);

    const size_t resumedFrom = owner.playerReports.size();
    pool.SendPlayerControl(PLAYER_PAUSE, 0.0f);
    EXPECT_EQ(ENCODER_PLAYING, pool.GetPlayerState());
    size_t moved = 0;
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            for (size_t i = resumedFrom; i < owner.playerReports.size(); ++i)
                if (owner.playerReports[i].dPosition > held + kLoggedSecond)
                {
                    moved = i;
                    return true;
                }
            return false;
        }))
        << LoggedText(log);
    // Until then the reports stay on the held frame; the first move is to the frame after it.
    for (size_t i = resumedFrom; i < moved; ++i)
        EXPECT_NEAR(held, owner.playerReports[i].dPosition, kLoggedSecond) << "report " << i;
    EXPECT_EQ(PLAYER_REPORT_POSITION, owner.playerReports[moved].nResult);
    EXPECT_LT(owner.playerReports[moved].dPosition, held + kOneFrameOfTheClip + kLoggedSecond) << LoggedText(log);
    EXPECT_EQ(0, owner.playerFailures);
    owner.pool = nullptr;
}

// Playback may end before the user's capture arrives (a short clip on a slow machine): the process
// still answers it with the frame left on screen instead of leaving the capture to its time bound.
TEST_F(EncoderPoolTest, ACaptureAfterPlaybackEndedSavesTheLastFrame)
{
    testsupport::LogRecorder log;
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ::ShowWindow(owner.Handle(), SW_SHOWNOACTIVATE);
    ASSERT_TRUE(pool.RestartEncoders());
    pool.StartPreviewPlayback(2, ShortClip().c_str(), owner.Handle(), MediaFolder().c_str(), 1, 1, "mpeg4", -1);
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !owner.playerReports.empty() && owner.playerReports.back().nResult == PLAYER_REPORT_ENDED; },
        testsupport::kHarnessTimeoutMs))
        << LoggedText(log);
    // The pool still counts the process as its player (the main window removes it on the report).
    EXPECT_EQ(ENCODER_PLAYING, pool.GetPlayerState());
    EncoderProxyClient::s_nRequestTimeoutMs = 60000;
    const ULONGLONG start = ::GetTickCount64();
    CString snapshot;
    ASSERT_TRUE(pool.CaptureScreenShot(snapshot)) << LoggedText(log);
    EXPECT_LT(::GetTickCount64() - start, 60000u);
    int width = 0, height = 0;
    ASSERT_TRUE(ReadBitmapSize((LPCTSTR)snapshot, width, height));
    EXPECT_EQ(176, width);
    EXPECT_EQ(144, height);
    // Other player commands after the end change nothing and are said to be ignored.
    pool.SendPlayerControl(PLAYER_SEEK, 0.5f);
    EXPECT_TRUE(testsupport::PumpUntil(
        [&]
        {
            for (const testsupport::LoggedLine& line : log.Lines())
                if (line.text.find(L"after the end of playback ignored") != std::wstring::npos) return true;
            return false;
        },
        testsupport::kHarnessTimeoutMs));
    EXPECT_EQ(PLAYER_REPORT_SNAPSHOT, owner.playerReports.back().nResult);
    ::DeleteFileW(snapshot);
    owner.pool = nullptr;
}

TEST_F(EncoderPoolTest, RepliesAreRoutedAndTurnedIntoReports)
{
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.SetEncoderCount(2));
    EncoderProxyClient* first = pool.GetAt(0);
    EncoderProxyClient* second = pool.GetAt(1);
    first->SetTaskId(4);
    first->SetState(ENCODER_CONVERTING);
    std::unique_ptr<struCProxyRecord> record(new struCProxyRecord);
    auto reset = [&](int type, int id)
    {
        memset(record.get(), 0, sizeof(struCProxyRecord));
        record->hdr.nType = type;
        record->hdr.nEncoderId = id;
    };

    // Progress of the task's own source (-1 or -2) and of a combined input.
    for (int item : {-1, -2, 3})
    {
        reset(PROXY_PROGRESS, first->GetEncoderId());
        record->progress.nItem = item;
        record->progress.nState = ENCODER_CONVERTING;
        record->progress.nSubState = CONVERT_RUNNING;
        record->progress.fFraction = 0.25f;
        record->progress.nFrames = 40;
        owner.progress.clear();
        pool.DispatchProxyReply(record.get());
        ASSERT_EQ(1u, owner.progress.size());
        const struCProgressInfo& info = owner.progress[0];
        EXPECT_EQ(item < 0 ? 4 : -3, info.nRow);
        EXPECT_EQ(item < 0 ? 0 : 3, info.nOrdinal);
        EXPECT_EQ(first->GetEncoderId(), info.nEncoderId);
        EXPECT_EQ(ENCODER_CONVERTING, info.nState);
        EXPECT_EQ(CONVERT_RUNNING, info.nSubState);
        EXPECT_FLOAT_EQ(25.0f, info.fPercent);
        EXPECT_EQ(40, info.nFrames);
    }

    // An input of a combined task done: the client's state stays.
    reset(PROXY_ITEM_DONE, first->GetEncoderId());
    record->itemDone.nOrdinal = 2;
    owner.progress.clear();
    pool.DispatchProxyReply(record.get());
    ASSERT_EQ(1u, owner.progress.size());
    EXPECT_EQ(-3, owner.progress[0].nRow);
    EXPECT_EQ(2, owner.progress[0].nOrdinal);
    EXPECT_EQ(ENCODER_ITEM_DONE, owner.progress[0].nState);
    EXPECT_EQ(ENCODER_CONVERTING, first->GetState());

    // A report of progress sent before the stop was taken, arriving after it: the stop stands
    // and the row hears nothing of it; the process's own stop report passes.
    first->SetState(ENCODER_STOPPED);
    reset(PROXY_PROGRESS, first->GetEncoderId());
    record->progress.nItem = -1;
    record->progress.nState = ENCODER_CONVERTING;
    owner.progress.clear();
    pool.DispatchProxyReply(record.get());
    EXPECT_TRUE(owner.progress.empty());
    EXPECT_EQ(ENCODER_STOPPED, first->GetState());
    record->progress.nState = ENCODER_STOPPED;
    pool.DispatchProxyReply(record.get());
    ASSERT_EQ(1u, owner.progress.size());
    EXPECT_EQ(ENCODER_STOPPED, owner.progress[0].nState);

    // A finish after a stop stays "stopped".
    reset(PROXY_FINISHED, first->GetEncoderId());
    owner.progress.clear();
    pool.DispatchProxyReply(record.get());
    ASSERT_EQ(1u, owner.progress.size());
    EXPECT_EQ(ENCODER_STOPPED, owner.progress[0].nState);
    EXPECT_EQ(4, owner.progress[0].nRow);
    EXPECT_EQ(ENCODER_STOPPED, first->GetState());

    // An exception outside a request: crashed. During playback: the player failed.
    reset(PROXY_EXCEPTION, second->GetEncoderId());
    owner.progress.clear();
    pool.DispatchProxyReply(record.get());
    ASSERT_EQ(1u, owner.progress.size());
    EXPECT_EQ(ENCODER_CRASHED, owner.progress[0].nState);
    EXPECT_EQ(ENCODER_CRASHED, second->GetState());
    second->SetState(ENCODER_PLAY_PAUSED);
    owner.progress.clear();
    pool.DispatchProxyReply(record.get());
    EXPECT_TRUE(owner.progress.empty());
    EXPECT_EQ(1, owner.playerFailures);

    // A reply for an id no client has is dropped; so is a short WM_COPYDATA.
    reset(PROXY_FINISHED, 77);
    owner.progress.clear();
    pool.DispatchProxyReply(record.get());
    EXPECT_TRUE(owner.progress.empty());
    COPYDATASTRUCT shortData = {0, 100, record.get()};
    EXPECT_FALSE(pool.DispatchProxyReply(&shortData));

    // Texts are forced to end within their fields.
    reset(PROXY_MEDIA_INFO, first->GetEncoderId());
    memset(record->mediaInfo.info.szSrcVideoCodec, 'A', sizeof(record->mediaInfo.info.szSrcVideoCodec));
    wmemset(record->mediaInfo.info.detail.videoStream[0].szWidth, L'W', 100);
    pool.DispatchProxyReply(record.get());
    EXPECT_EQ(99u, strlen(first->GetRecord().mediaInfo.info.szSrcVideoCodec));
    EXPECT_EQ(99u, wcslen(first->GetRecord().mediaInfo.info.detail.videoStream[0].szWidth));
    reset(PROXY_LOG_TEXT, first->GetEncoderId());
    wmemset(record->logText.szText, L'L', sizeof(record->logText.szText) / sizeof(wchar_t));
    pool.DispatchProxyReply(record.get()); // must not read past the record

    // A snapshot report: passed on, and kept as the last snapshot path.
    first->SetState(ENCODER_PLAYING);
    reset(PROXY_PLAYER_REPORT, first->GetEncoderId());
    record->playerReport.nResult = PLAYER_REPORT_SNAPSHOT;
    record->playerReport.dPosition = 1.5;
    SetRecordText(record->playerReport.szSnapshotPath, L"C:\\shots\\one.bmp");
    pool.DispatchProxyReply(record.get());
    ASSERT_FALSE(owner.playerReports.empty());
    EXPECT_EQ(4, owner.playerReports.back().nTaskId);
    EXPECT_EQ(1, owner.playerReports.back().nResult);
    EXPECT_DOUBLE_EQ(1.5, owner.playerReports.back().dPosition);
    EXPECT_STREQ(L"C:\\shots\\one.bmp", owner.playerReports.back().szSnapshotPath);
    EXPECT_EQ(CString(L"C:\\shots\\one.bmp"), first->GetLastSnapshotPath());

    // No idle client while all work; a finish for an unknown id only tops the pool up.
    second->SetState(ENCODER_CONVERTING);
    first->SetState(ENCODER_CONVERTING);
    EncoderProxyClient* idle = nullptr;
    EXPECT_FALSE(pool.GetIdleEncoder(&idle));
    EXPECT_EQ(nullptr, idle);
    pool.RemoveEncoderAt(1);
    ASSERT_TRUE(pool.OnEncoderFinished(999));
    EXPECT_EQ(2, pool.GetCount());
    EXPECT_TRUE(pool.GetIdleEncoder(&idle));
    EXPECT_EQ(pool.GetAt(1), idle);
    owner.pool = nullptr;
}

TEST_F(EncoderPoolTest, RemovingClientsWhileAnotherThreadProbesIsSafe)
{
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.RestartEncoders());
    std::wstring pipe = BlockingPipe();
    std::atomic<int> result{-1};
    std::thread worker(
        [&]
        {
            struCMediaInfo* info = nullptr;
            result = pool.CheckMediaFile(pipe.c_str(), L"", &info) ? 1 : 0;
        });
    // The worker waits on its client once the probe runs.
    ASSERT_TRUE(testsupport::PumpUntil([] { return BlockingPipeProbeRuns(); }, testsupport::kHarnessTimeoutMs));
    ULONGLONG start = ::GetTickCount64();
    // The user-interface thread empties the pool while the worker waits on its client.
    pool.RemoveAllEncoders();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return result != -1; }));
    worker.join();
    EXPECT_EQ(0, result);
    EXPECT_LT(::GetTickCount64() - start, 15000u);
    // The failed probe restarted the pool with one fresh process.
    EXPECT_EQ(1, pool.GetCount());
    owner.pool = nullptr;
}

TEST_F(EncoderPoolTest, AProcessWhoseWindowNeverAppearsIsEnded)
{
    std::wstring stubFolder = MediaFolder() + L"stub";
    ::CreateDirectoryW(stubFolder.c_str(), nullptr);
    ASSERT_TRUE(::CopyFileW((testsupport::ThisExecutableFolder() + L"\\encoder_no_window_stub.exe").c_str(),
                            (stubFolder + L"\\EncoderProxy.exe").c_str(), FALSE));
    ::SetCurrentDirectoryW(stubFolder.c_str());
    EncoderProxyClient::s_nStartupTimeoutMs = 2000;
    CEncoderProxyPool pool(owner.Wnd());
    ULONGLONG start = ::GetTickCount64();
    EXPECT_FALSE(pool.AddEncoderProxy());
    ULONGLONG elapsed = ::GetTickCount64() - start;
    EXPECT_GE(elapsed, 2000u);
    EXPECT_LT(elapsed, 12000u);
    EXPECT_EQ(0, pool.GetCount());
    EXPECT_TRUE(testsupport::FindMessageBoxes(::GetCurrentProcessId()).empty());
    // Terminated, not left behind.
    EXPECT_TRUE(testsupport::PumpUntil([] { return RunningEncoderChildren().empty(); }));
}

TEST_F(EncoderPoolTest, AProcessThatCannotStartIsReportedAndNotAdded)
{
    // A folder without the encoder process.
    std::wstring empty = MediaFolder() + L"no_encoder";
    ::CreateDirectoryW(empty.c_str(), nullptr);
    ::SetCurrentDirectoryW(empty.c_str());
    CEncoderProxyPool pool(owner.Wnd());
    testsupport::MessageBoxAnswer answer(IDOK, testsupport::kHarnessTimeoutMs);
    EXPECT_FALSE(pool.AddEncoderProxy());
    EXPECT_TRUE(answer.Wait());
    EXPECT_EQ(L"Encoder Proxy setup error!,\nPlease reinstalled this software, or contact Support.", answer.Text());
    EXPECT_EQ(0, pool.GetCount());
    EXPECT_TRUE(pool.SetEncoderCount(0));

    // A job's start that cannot create its processes says so the same way, and keeps none.
    testsupport::MessageBoxAnswer again(IDOK, testsupport::kHarnessTimeoutMs);
    EXPECT_FALSE(pool.SetEncoderCount(2, FALSE));
    EXPECT_TRUE(again.Wait());
    EXPECT_EQ(L"Encoder Proxy setup error!,\nPlease reinstalled this software, or contact Support.", again.Text());
    EXPECT_FALSE(pool.IsStartingEncoder());
    EXPECT_EQ(0, pool.PollStartingEncoders());
    EXPECT_EQ(0, pool.GetCount());
}

// The ids of the pool's clients, in the pool's order.
std::vector<int> ClientIds(CEncoderProxyPool& pool)
{
    std::vector<int> ids;
    for (int i = 0; i < pool.GetCount(); ++i) ids.push_back(pool.GetAt(i)->GetEncoderId());
    return ids;
}

// Polls the starting processes (as the job's dispatcher does) until the condition holds.
bool PollUntil(CEncoderProxyPool& pool, const std::function<bool()>& condition,
               DWORD timeoutMs = testsupport::kHarnessTimeoutMs)
{
    return testsupport::PumpUntil(
        [&]
        {
            pool.PollStartingEncoders();
            return condition();
        },
        timeoutMs);
}

TEST_F(EncoderPoolTest, AJobsProcessesStartSideBySideAndJoinInTheOrderTheyWereCreated)
{
    testsupport::LogRecorder recorder;
    auto logged = [&](const std::wstring& prefix)
    {
        for (const testsupport::LoggedLine& line : recorder.Lines())
            if (line.text.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    };
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    // Created at once, none a client before it has been looked at.
    ASSERT_TRUE(pool.SetEncoderCount(3, FALSE));
    EXPECT_EQ(3, pool.GetWantedCount());
    EXPECT_EQ(0, pool.GetCount());
    EXPECT_TRUE(pool.IsStartingEncoder());
    EXPECT_TRUE(pool.IsReplacingEncoder());
    EXPECT_FALSE(pool.HasIdleEncoder());
    EXPECT_EQ(3u, RunningEncoderChildren().size());

    ASSERT_TRUE(PollUntil(pool, [&] { return pool.GetCount() == 3; }));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), ClientIds(pool));
    EXPECT_FALSE(pool.IsStartingEncoder());
    EXPECT_FALSE(pool.IsReplacingEncoder());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ENCODER_IDLE, pool.GetAt(i)->GetState());
        EXPECT_TRUE(::IsWindow(pool.GetAt(i)->GetProxyWindow()));
    }
    EncoderProxyClient* first = nullptr;
    ASSERT_TRUE(pool.GetIdleEncoder(&first));
    EXPECT_EQ(0, first->GetEncoderId());
    // Each was attached under its own id, and its first reply found its client, even one that
    // came before the client joined.
    EXPECT_TRUE(testsupport::PumpUntil(
        [&]
        {
            return logged(L"EncoderProxy: attached, encoder id 0,") &&
                   logged(L"EncoderProxy: attached, encoder id 1,") && logged(L"EncoderProxy: attached, encoder id 2,");
        },
        testsupport::kHarnessTimeoutMs));
    EXPECT_FALSE(logged(L"Get Bad encoder proxy info"));
    owner.pool = nullptr;
}

TEST_F(EncoderPoolTest, AFinishedProcessIsReplacedBySpareAtOnceOrInTheBackground)
{
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.SetEncoderCount(2));
    ASSERT_EQ((std::vector<int>{0, 1}), ClientIds(pool));

    // One spare: it starts once nothing else starts, and stands aside.
    pool.SetSpareCount(1);
    ASSERT_TRUE(PollUntil(pool, [&] { return RunningEncoderChildren().size() == 3 && !pool.IsStartingEncoder(); }));
    EXPECT_EQ(2, pool.GetCount());

    // The finished process goes; the spare takes its place at once, idle, at the end.
    HANDLE finished = KeepHandle(pool.GetAt(0)->GetProcessHandle());
    ASSERT_TRUE(pool.OnEncoderFinished(0, FALSE));
    EXPECT_EQ((std::vector<int>{1, 2}), ClientIds(pool));
    EXPECT_EQ(ENCODER_IDLE, pool.GetAt(1)->GetState());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(finished, testsupport::kHarnessTimeoutMs));
    ::CloseHandle(finished);
    // ... and the next spare starts.
    ASSERT_TRUE(PollUntil(pool, [&] { return RunningEncoderChildren().size() == 3 && !pool.IsStartingEncoder(); }));

    // Without a spare, the replacement starts in the background and joins when it is up.
    pool.SetSpareCount(0);
    ASSERT_TRUE(PollUntil(
        pool, [&] { return RunningEncoderChildren().size() == 2; }, testsupport::kHarnessTimeoutMs));
    ASSERT_TRUE(pool.OnEncoderFinished(1, FALSE));
    EXPECT_EQ((std::vector<int>{2}), ClientIds(pool));
    EXPECT_TRUE(pool.IsStartingEncoder());
    EXPECT_TRUE(pool.IsReplacingEncoder());
    ASSERT_TRUE(PollUntil(pool, [&] { return pool.GetCount() == 2; }));
    EXPECT_EQ((std::vector<int>{2, 4}), ClientIds(pool));
    EXPECT_EQ(ENCODER_IDLE, pool.GetAt(1)->GetState());

    // A job whose sources have all gone out replaces nothing.
    pool.SetWantedCount(0);
    ASSERT_TRUE(pool.OnEncoderFinished(2, FALSE));
    EXPECT_FALSE(pool.IsStartingEncoder());
    EXPECT_EQ((std::vector<int>{4}), ClientIds(pool));
    owner.pool = nullptr;
}

TEST_F(EncoderPoolTest, EmptyingThePoolEndsStartingAndSpareProcessesToo)
{
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.SetEncoderCount(1));
    pool.SetSpareCount(1);
    ASSERT_TRUE(PollUntil(pool, [&] { return RunningEncoderChildren().size() == 2 && !pool.IsStartingEncoder(); }));
    // A replacement starts (the spare took the first place), then everything is removed.
    ASSERT_TRUE(pool.OnEncoderFinished(pool.GetAt(0)->GetEncoderId(), FALSE));
    pool.SetSpareCount(1);
    pool.PollStartingEncoders(); // begins the next spare
    EXPECT_TRUE(pool.IsStartingEncoder());
    pool.RemoveAllEncoders();
    EXPECT_TRUE(RunningEncoderChildren().empty());
    EXPECT_FALSE(pool.IsStartingEncoder());
    // Nothing that was starting joins later.
    pool.SetSpareCount(0);
    testsupport::PumpFor(1000);
    pool.PollStartingEncoders();
    EXPECT_EQ(0, pool.GetCount());
    EXPECT_TRUE(RunningEncoderChildren().empty());
    owner.pool = nullptr;
}

// Signals the Linux tools this test process started whose command line names `marker` (the
// ffmpeg converting into a file of this test's media folder); true when one was signalled.
bool SignalTools(const wchar_t* signal, const std::wstring& marker)
{
    // pgrep/pkill take an extended regular expression: the path's own characters are matched literally.
    std::wstring pattern = L"ffmpeg.*";
    for (wchar_t c : LinuxPath(marker))
    {
        if (wcschr(L"\\.^$*+?()[]{}|", c) != nullptr) pattern += L'\\';
        pattern += c;
    }
    return CToolHost::RunToEnd(L"/usr/bin/pkill", {std::wstring(L"-") + signal, L"-f", pattern},
                               testsupport::kToolRunPatienceMs);
}

// A conversion whose tool stands still while its encoder goes on answering (a report of the same
// fraction every interval) is ended by the bound on progress, named in the log; the count is of
// progress, not of replies.
TEST_F(EncoderPoolTest, AConversionThatMakesNoProgressIsEndedByTheBoundThoughItsEncoderAnswers)
{
    testsupport::LogRecorder log;
    // The conversion runs as long as its clip: the tool is still under way when it is stopped.
    ASSERT_TRUE(testsupport::PutRealTimeConversions(folder.Path()));
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.SetEncoderCount(1));
    EncoderProxyClient* client = nullptr;
    ASSERT_TRUE(pool.GetIdleEncoder(&client));
    const int id = client->GetEncoderId();
    HANDLE process = KeepHandle(client->GetProcessHandle());
    const std::wstring output = MediaFolder() + L"pool_stall.mp4";
    {
        CSingleLock lock(&pool.GetClientLock(), TRUE);
        BuildTask(client, LongClip(), output, 5);
        ASSERT_TRUE(client->SendRecord());
    }
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            for (const struCProgressInfo& info : owner.progress)
                if (info.nSubState == CONVERT_RUNNING && info.nFrames > 0) return true;
            return false;
        },
        testsupport::kHarnessTimeoutMs));
    // Long enough that an answering encoder's reports, seconds late on a loaded machine, still come
    // within its last half (an encoder quiet for that long counts as silent).
    const ULONGLONG boundMs = 10000;
    ASSERT_TRUE(SignalTools(L"STOP", MediaFolder() + L"pool_stall"));
    std::vector<CEncoderProxyPool::StalledConversion> ended;
    const size_t reportsAtStop = owner.progress.size();
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            ended = pool.EndStalledConversions(boundMs);
            return !ended.empty();
        },
        testsupport::kHarnessTimeoutMs));
    // The encoder went on answering meanwhile: a bound on its replies would not have fired.
    EXPECT_GT(owner.progress.size(), reportsAtStop);
    ASSERT_EQ(1u, ended.size());
    EXPECT_EQ(5, ended[0].nTaskId);
    EXPECT_EQ(id, ended[0].nEncoderId);
    EXPECT_FALSE(ended[0].bSilent);
    EXPECT_EQ(ENCODER_CRASHED, client->GetState());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, testsupport::kHarnessTimeoutMs))
        << "the stalled conversion's encoder still runs";
    ::CloseHandle(process);
    size_t named = 0;
    for (const testsupport::LoggedLine& line : log.Lines())
        if (line.text.find(L"made no progress for ") != std::wstring::npos &&
            line.text.find(L"(Encoder Silence Seconds: 10 s) while its encoder answered, ended") != std::wstring::npos)
            ++named;
    EXPECT_EQ(1u, named);
    // The stopped tool goes with the test (the tools' own watchdog would end it later).
    SignalTools(L"KILL", MediaFolder() + L"pool_stall");
    owner.pool = nullptr;
}

// Before: the judge counted the time since the last progress it had taken on the clock, so a judge
// that slept (the program stopped, its window's thread held) while the encoder went on reporting
// found the conversion stalled at its next look, before it had taken a single one of the reports
// that waited for it. Only time in which the judge ran counts.
TEST_F(EncoderPoolTest, TimeInWhichTheJudgeSleptIsNotCountedAgainstAConversion)
{
    testsupport::LogRecorder log;
    ASSERT_TRUE(testsupport::PutRealTimeConversions(folder.Path()));
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.SetEncoderCount(1));
    EncoderProxyClient* client = nullptr;
    ASSERT_TRUE(pool.GetIdleEncoder(&client));
    {
        CSingleLock lock(&pool.GetClientLock(), TRUE);
        BuildTask(client, LongClip(), MediaFolder() + L"pool_judge_slept.mp4", 4);
        ASSERT_TRUE(client->SendRecord());
    }
    const ULONGLONG boundMs = 10000;
    // The judge looks as it does while the conversion runs, taking every report before each look.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            EXPECT_TRUE(pool.EndStalledConversions(boundMs).empty());
            for (const struCProgressInfo& info : owner.progress)
                if (info.nSubState == CONVERT_RUNNING && info.nFrames > 0) return true;
            return false;
        }));
    // Then it sleeps past the bound, taking nothing, while the conversion goes on.
    ::Sleep(static_cast<DWORD>(boundMs + 5000));
    EXPECT_TRUE(pool.EndStalledConversions(boundMs).empty());
    EXPECT_EQ(ENCODER_CONVERTING, client->GetState());
    EXPECT_LE(client->AwakeMsWithoutProgress(), boundMs / 2);
    size_t slept = 0;
    for (const testsupport::LoggedLine& line : log.Lines())
        if (line.text.find(L"counted (the judge tick bound), the rest it slept") != std::wstring::npos) ++slept;
    EXPECT_EQ(1u, slept);
    // Awake again, it takes the reports that waited: the conversion moves on.
    const size_t reports = owner.progress.size();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return owner.progress.size() > reports + 2; }));
    EXPECT_TRUE(pool.EndStalledConversions(boundMs).empty());
    EXPECT_EQ(ENCODER_CONVERTING, client->GetState());
    pool.RemoveAllEncoders();
    owner.pool = nullptr;
}

// Before: a Stop went to each encoder in turn, each send waiting out its bound under the pool's
// lock on the window's thread, so with frozen encoders the last heard it the sum of their bounds
// late (and, under Wine, a record not taken in time is dropped: the frozen ones never heard it).
// Now it goes to every encoder at once, the window's thread waits for none, and one that does not
// take it within the bound is ended, which stops it as surely.
TEST_F(EncoderPoolTest, AStopReachesEveryEncoderAtOnceAndOneThatCannotTakeItIsEnded)
{
    testsupport::LogRecorder log;
    EncoderProxyClient::s_nSendTimeoutMs = 4000;
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    const int kEncoders = 3;
    ASSERT_TRUE(pool.SetEncoderCount(kEncoders));
    std::vector<HANDLE> processes, threads;
    for (int k = 0; k < kEncoders; ++k)
    {
        EncoderProxyClient* client = pool.GetAt(k);
        ASSERT_NE(nullptr, client);
        // Converting, as far as the pool knows; each window thread frozen as a starved machine can.
        client->SetState(ENCODER_CONVERTING);
        processes.push_back(KeepHandle(client->GetProcessHandle()));
        HANDLE thread =
            ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, ::GetWindowThreadProcessId(client->GetProxyWindow(), nullptr));
        ASSERT_NE(nullptr, thread);
        ASSERT_NE(static_cast<DWORD>(-1), ::SuspendThread(thread));
        threads.push_back(thread);
    }
    const ULONGLONG tStop = ::GetTickCount64();
    pool.StopAllEncoders();
    // The caller waited for none of the sends: not even one send's bound has passed.
    EXPECT_LT(::GetTickCount64() - tStop, static_cast<ULONGLONG>(EncoderProxyClient::s_nSendTimeoutMs));
    for (int k = 0; k < kEncoders; ++k) EXPECT_EQ(ENCODER_STOPPED, pool.GetAt(k)->GetState());
    EXPECT_FALSE(pool.IsAnyConverting());
    // Each frozen encoder is ended by its own delivery.
    for (HANDLE process : processes)
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, testsupport::kHarnessTimeoutMs));
    for (HANDLE thread : threads)
    {
        ::ResumeThread(thread);
        ::CloseHandle(thread);
    }
    for (HANDLE process : processes) ::CloseHandle(process);
    size_t ended = 0;
    for (const testsupport::LoggedLine& line : log.Lines())
        if (line.text.find(L"did not take the stop within 4000 ms (the record send bound): it is ended") !=
            std::wstring::npos)
            ++ended;
    EXPECT_EQ(static_cast<size_t>(kEncoders), ended);
    pool.RemoveAllEncoders();
    owner.pool = nullptr;
}

// A step's movement is progress though the fraction and frames stand still (an input probed, the
// tool's start), a repeated report is not, and a report's step bound is what the judge goes by.
TEST_F(EncoderPoolTest, AReportIsProgressWhenItsStepsGrewAndCarriesItsStepsBound)
{
    EncoderProxyClient client(owner.Wnd(), 9);
    client.SetTaskId(2);
    client.SetState(ENCODER_CONVERTING);
    struct Report
    {
        int subState;
        float fraction;
        int frames;
        int steps;
        unsigned stepBoundMs;
        bool progress;
    } reports[] = {
        {CONVERT_SEEKING, 0.0f, 0, 1, 45000, true},  // the first report
        {CONVERT_SEEKING, 0.0f, 0, 1, 45000, false}, // repeated while the probe runs
        {CONVERT_SEEKING, 0.0f, 0, 2, 45000, true},  // the next input probed
        {CONVERT_SEEKING, 0.0f, 0, 3, 20000, true},  // the tool shell's start under way
        {CONVERT_SEEKING, 0.0f, 0, 3, 0, false},     // same step, its bound over: not movement
        {CONVERT_RUNNING, 0.0f, 0, 4, 0, true},      // the tool runs
        {CONVERT_RUNNING, 0.1f, 12, 4, 0, true},     // frames
        {CONVERT_RUNNING, 0.1f, 12, 4, 0, false},    // repeated
    };
    for (const Report& r : reports)
    {
        client.CountJudgedTime(1000);
        std::unique_ptr<struCProxyRecord> record(new struCProxyRecord);
        memset(record.get(), 0, sizeof(struCProxyRecord));
        record->hdr.nType = PROXY_PROGRESS;
        record->progress.nItem = -1;
        record->progress.nState = ENCODER_CONVERTING;
        record->progress.nSubState = r.subState;
        record->progress.fFraction = r.fraction;
        record->progress.nFrames = r.frames;
        record->progress.nSteps = r.steps;
        record->progress.nStepBoundMs = r.stepBoundMs;
        const ULONGLONG before = client.AwakeMsWithoutProgress();
        OnProxyReply(&client, record.get());
        EXPECT_EQ(r.progress ? 0u : before, client.AwakeMsWithoutProgress()) << r.steps << " " << r.frames;
        EXPECT_EQ(0u, client.AwakeMsWithoutReport());
        EXPECT_EQ(r.stepBoundMs, client.GetStepBoundMs());
    }
}

// An encoder sends the reply that ends its conversion again when it was not taken in time; under
// Wine the first may have been taken all the same. The conversion ends once: the owner is told once.
TEST_F(EncoderPoolTest, TheEndOfAConversionToldAgainIsTakenOnce)
{
    for (const int type : {PROXY_FINISHED, PROXY_EXCEPTION})
    {
        owner.progress.clear();
        EncoderProxyClient client(owner.Wnd(), 11);
        client.SetTaskId(5);
        client.SetState(ENCODER_CONVERTING);
        std::unique_ptr<struCProxyRecord> record(new struCProxyRecord);
        memset(record.get(), 0, sizeof(struCProxyRecord));
        record->hdr.nType = type;
        OnProxyReply(&client, record.get());
        OnProxyReply(&client, record.get());
        ASSERT_EQ(1u, owner.progress.size()) << type;
        EXPECT_EQ(type == PROXY_FINISHED ? ENCODER_FINISHED : ENCODER_CRASHED, owner.progress[0].nState);
        EXPECT_EQ(5, owner.progress[0].nRow);
    }
}

// A process that does not take a task within the send bound never gets to start it: the pool ends
// it (its end seen) before the task goes elsewhere, and a replacement takes the task and converts it.
TEST_F(EncoderPoolTest, ATaskNotTakenInTimeIsNeverLeftToItsProcessAndAReplacementConvertsIt)
{
    testsupport::LogRecorder log;
    EncoderProxyClient::s_nSendTimeoutMs = 2000;
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.SetEncoderCount(1));
    EncoderProxyClient* client = nullptr;
    ASSERT_TRUE(pool.GetIdleEncoder(&client));
    const int id = client->GetEncoderId();
    HANDLE process = KeepHandle(client->GetProcessHandle());
    // The process's window thread, frozen as a starved machine can freeze it.
    HANDLE thread =
        ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, ::GetWindowThreadProcessId(client->GetProxyWindow(), nullptr));
    ASSERT_NE(nullptr, thread);
    ASSERT_NE(static_cast<DWORD>(-1), ::SuspendThread(thread));
    const std::wstring output = MediaFolder() + L"pool_untaken.mp4";
    {
        CSingleLock lock(&pool.GetClientLock(), TRUE);
        BuildTask(client, ClipAvi(), output, 6);
        EXPECT_FALSE(client->SendRecord());
    }
    EXPECT_TRUE(pool.EndUntakenTask(id));
    // Ended before anything else happens: the record on its way can never be taken now.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 0));
    ::ResumeThread(thread);
    ::CloseHandle(thread);
    ::CloseHandle(process);
    size_t named = 0;
    for (const testsupport::LoggedLine& line : log.Lines())
        if (line.text.find(L"not taken within 2000 ms (the record send bound)") != std::wstring::npos) ++named;
    EXPECT_EQ(1u, named);

    // The replacement takes the task.
    ASSERT_TRUE(PollUntil(pool, [&] { return pool.HasIdleEncoder(); }));
    ASSERT_TRUE(pool.GetIdleEncoder(&client));
    EXPECT_NE(id, client->GetEncoderId());
    const int replacement = client->GetEncoderId();
    {
        CSingleLock lock(&pool.GetClientLock(), TRUE);
        BuildTask(client, ClipAvi(), output, 6);
        ASSERT_TRUE(client->SendRecord());
    }
    owner.onProgress = [&](const struCProgressInfo& info)
    {
        if (info.nState == ENCODER_FINISHED) pool.OnEncoderFinished(info.nEncoderId, FALSE);
    };
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !owner.progress.empty() && owner.progress.back().nState == ENCODER_FINISHED; },
        testsupport::kConversionPatienceMs));
    for (const struCProgressInfo& info : owner.progress) EXPECT_EQ(replacement, info.nEncoderId);
    ProbeResult result;
    EXPECT_TRUE(encodertest::Probe(output, result));
    owner.onProgress = nullptr;
    pool.RemoveAllEncoders();
    owner.pool = nullptr;
}

// How many lines of the log hold `text`.
size_t LoggedLines(const testsupport::LogRecorder& log, const wchar_t* text)
{
    size_t count = 0;
    for (const testsupport::LoggedLine& line : log.Lines())
        if (line.text.find(text) != std::wstring::npos) ++count;
    return count;
}

// Before: a process frozen when its attach was sent joined the pool all the same; the attach was
// dropped, so its replies came under no encoder id and a conversion it was given never reported.
TEST_F(EncoderPoolTest, AProcessThatDoesNotTakeItsAttachInTimeIsEndedAndAnotherStartsInItsPlace)
{
    testsupport::LogRecorder log;
    EncoderProxyClient::s_nSendTimeoutMs = 2000;
    CEncoderProxyPool pool(owner.Wnd());
    owner.pool = &pool;
    ASSERT_TRUE(pool.SetEncoderCount(1, FALSE));
    // The new process's window, found before the pool looks for it; then its thread freezes.
    HWND window = nullptr;
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            for (DWORD id : RunningEncoderChildren())
            {
                testsupport::WindowQuery query;
                query.processId = id;
                query.title = ENCODER_PROXY_WINDOW_TEXT;
                const std::vector<HWND> found = testsupport::FindTopWindows(query);
                if (!found.empty()) window = found.front();
            }
            return window != nullptr;
        }));
    DWORD processId = 0;
    HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, ::GetWindowThreadProcessId(window, &processId));
    ASSERT_NE(nullptr, thread);
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
    ASSERT_NE(nullptr, process);
    ASSERT_NE(static_cast<DWORD>(-1), ::SuspendThread(thread));
    EXPECT_EQ(0, pool.PollStartingEncoders()) << "a start in its place is no failure";
    EXPECT_EQ(0, pool.GetCount());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, testsupport::kHarnessTimeoutMs)) << "the frozen one ended";
    ::ResumeThread(thread);
    ::CloseHandle(thread);
    ::CloseHandle(process);
    EXPECT_EQ(1u, LoggedLines(log, L"did not take its attach within 2000 ms (the record send bound): it is ended, "
                                   L"and another starts in its place"));

    ASSERT_TRUE(pool.WaitForStartingEncoders());
    ASSERT_EQ(1, pool.GetCount());
    EncoderProxyClient* client = nullptr;
    ASSERT_TRUE(pool.GetIdleEncoder(&client));
    const int replacement = client->GetEncoderId();
    EXPECT_NE(0, replacement);
    // Attached: its conversion reports under its id, to the end.
    const std::wstring output = MediaFolder() + L"pool_attach_replaced.mp4";
    {
        CSingleLock lock(&pool.GetClientLock(), TRUE);
        BuildTask(client, ClipAvi(), output, 4);
        ASSERT_TRUE(client->SendRecord());
    }
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !owner.progress.empty() && owner.progress.back().nState == ENCODER_FINISHED; },
        testsupport::kJobPatienceMs));
    for (const struCProgressInfo& info : owner.progress) EXPECT_EQ(replacement, info.nEncoderId);
    EXPECT_EQ(0u, LoggedLines(log, L"Get Bad encoder proxy info"));
    pool.RemoveAllEncoders();
    owner.pool = nullptr;
    ::DeleteFileW(output.c_str());
}

// A process that never takes a message: each start tries a few processes, then gives up, and
// leaves none running.
TEST_F(EncoderPoolTest, AStartWhoseProcessesNeverTakeTheirAttachIsGivenUpAfterAFewTries)
{
    const std::wstring stubFolder = MediaFolder() + L"deafstub";
    ::CreateDirectoryW(stubFolder.c_str(), nullptr);
    ASSERT_TRUE(::CopyFileW((testsupport::ThisExecutableFolder() + L"\\encoder_deaf_window_stub.exe").c_str(),
                            (stubFolder + L"\\EncoderProxy.exe").c_str(), FALSE));
    ::SetCurrentDirectoryW(stubFolder.c_str());
    EncoderProxyClient::s_nSendTimeoutMs = 1000;
    testsupport::LogRecorder log;
    CEncoderProxyPool pool(owner.Wnd());
    // The start that waits for its process (the add worker's)...
    EXPECT_FALSE(pool.AddEncoderProxy());
    EXPECT_EQ(0, pool.GetCount());
    EXPECT_EQ(2u, LoggedLines(log, L"(the record send bound): it is ended, and another starts in its place"));
    EXPECT_EQ(1u, LoggedLines(log, L"(the record send bound): it is ended, and the start is given up"));
    // ...and a job's, polled.
    EXPECT_FALSE(pool.SetEncoderCount(1));
    EXPECT_EQ(0, pool.GetCount());
    EXPECT_FALSE(pool.IsStartingEncoder());
    EXPECT_EQ(4u, LoggedLines(log, L"(the record send bound): it is ended, and another starts in its place"));
    EXPECT_EQ(2u, LoggedLines(log, L"(the record send bound): it is ended, and the start is given up"));
    EXPECT_TRUE(testsupport::FindMessageBoxes(::GetCurrentProcessId()).empty());
    pool.RemoveAllEncoders();
    EXPECT_TRUE(testsupport::PumpUntil([] { return RunningEncoderChildren().empty(); }));
}

} // namespace
