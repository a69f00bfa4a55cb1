// Adding sources on the real main window of this process with the real encoder process: dropped
// files probed on the worker and shown as rows, the notices for files that cannot be read, an add
// that ignores a second one, the open-file dialog cancelled, output names kept apart on disk and
// among the rows, and the two notice dialogs themselves.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "app/dialogs/DisplayUnsupportInfo.h"
#include "app/dialogs/DownloadDecoderDlg.h"
#include "app/dialogs/LoadingDlg.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "app/job/EncodeTaskInputs.h"
#include "app/job/SourceInfo.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "profiles/ProfileManager.h"
#include "support/FileDrop.h"
#include "support/LinuxTools.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/mainwindow/MainWindowTestSupport.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/core/LogRecorder.h"

using namespace testsupport;

namespace
{

// An audio-only clip, 2 s of AAC in MP4, made once per test process.
const std::wstring& AudioOnlyClip()
{
    static std::wstring path = []
    {
        std::wstring target = encodertest::MediaFolder() + L"audio only.mp4";
        encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i", L"sine=frequency=330:sample_rate=44100", L"-t", L"2", L"-c:a",
                                L"aac", encodertest::LinuxPath(target)});
        return target;
    }();
    return path;
}

// A text file that claims to be a video.
// A video that opens but whose codec no decoder knows: its four-character code is made up.
std::wstring NotAVideo()
{
    const std::wstring made = encodertest::MediaFolder() + L"notes made.avi";
    const std::wstring path = encodertest::MediaFolder() + L"notes.avi";
    EXPECT_TRUE(encodertest::RunFfmpeg({L"-y", L"-f", L"lavfi", L"-i", L"testsrc=size=160x120:rate=10", L"-t", L"1",
                                        L"-c:v", L"mpeg4", L"-an", L"-f", L"avi", encodertest::LinuxPath(made)}));
    EXPECT_TRUE(encodertest::RunShell("LC_ALL=C sed 's/FMP4/QQQQ/g' " +
                                      encodertest::ShellQuoted(encodertest::LinuxPath(made)) + " >" +
                                      encodertest::ShellQuoted(encodertest::LinuxPath(path))));
    ::DeleteFileW(made.c_str());
    return path;
}

std::wstring CopyOf(const std::wstring& from, const std::wstring& folder, const std::wstring& name)
{
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring to = folder + L"\\" + name;
    ::CopyFileW(from.c_str(), to.c_str(), FALSE);
    return to;
}

std::wstring Text(HWND window) { return WindowText(window); }

struct Notice
{
    std::wstring file;
    int id = 0; // the dialog's identity: 160 with its link, 162 without
    bool busyShown = false;
};

struct AddSourcesFixture : ::testing::Test
{
    ProgramFolderScope scope;
    CreelmillDlg* dlg = nullptr;
    HWND window = nullptr;
    std::wstring outFolder;
    CString ext;

    void SetUp() override
    {
        TestApp();
        g_appSetting.m_bConverting = false;
        wcscpy(g_szLanguageFile, L"English.ini");
        ASSERT_TRUE(OpenMainWindow(dlg, window));
        outFolder = MakeTempFolder(L"addout") + L"\\";
        wcscpy(g_appSetting.m_szOutputFolder, outFolder.c_str());
        ASSERT_NE(nullptr, g_profileManager.GetCurrentProfile());
        ext = g_profileManager.GetCurrentProfile()->m_strExt;
    }
    void TearDown() override
    {
        if (::IsWindow(window)) dlg->DestroyWindow();
        delete dlg;
        TestApp().m_pMainWnd = nullptr;
        DeleteFolder(outFolder.substr(0, outFolder.size() - 1));
    }

    std::wstring Output(const wchar_t* base) const { return outFolder + base + L"." + (LPCTSTR)ext; }

    bool WorkerDone() const
    {
        return !dlg->m_bAddBusy && (dlg->m_pAddThread == nullptr ||
                                    ::WaitForSingleObject(dlg->m_pAddThread->m_hThread, 0) == WAIT_OBJECT_0);
    }

    // Pumps until the add worker has ended, answering every notice it shows with its OK button;
    // the notices in the order they came. Fails when an open-file dialog shows.
    std::vector<Notice> FinishAdd()
    {
        std::vector<Notice> notices;
        HWND answered = nullptr;
        bool sawOpenDialog = false;
        const bool done = PumpUntil(
            [&]
            {
                WindowQuery query;
                query.processId = ::GetCurrentProcessId();
                query.className = L"#32770";
                query.visibleOnly = true;
                for (HWND top : FindTopWindows(query))
                {
                    if (Text(top) == L"Open") sawOpenDialog = true;
                    if (Text(top) != L"Information" || top == answered) continue;
                    Notice notice;
                    notice.file = Text(::GetDlgItem(top, IDC_NOTICE_FILE_EDIT));
                    notice.id = ::GetDlgItem(top, IDC_DECODER_LINK) ? IDD_DOWNLOAD_DECODER : IDD_DISPLAY_UNSUPPORT_INFO;
                    notice.busyShown = dlg->m_pLoadingDlg && ::IsWindowVisible(dlg->m_pLoadingDlg->GetSafeHwnd());
                    notices.push_back(notice);
                    answered = top;
                    HWND ok = ::GetDlgItem(top, IDC_DECODER_OK);
                    PressButton(ok ? ok : ::GetDlgItem(top, IDOK));
                }
                return WorkerDone();
            },
            kAddPatienceMs);
        EXPECT_TRUE(done) << "the add worker did not end";
        EXPECT_FALSE(sawOpenDialog);
        return notices;
    }

    std::wstring Cell(int col, long row)
    {
        CString text;
        dlg->m_fileGrid.GetTextAt(col, row, &text);
        return (LPCTSTR)text;
    }
};

} // namespace

TEST_F(AddSourcesFixture, DroppedFilesBecomeRowsWithTheProbedValues)
{
    const std::wstring twoTracks = encodertest::ClipMp4();
    const std::wstring audioOnly = AudioOnlyClip();
    const std::wstring notes = NotAVideo();
    LogRecorder log;
    ASSERT_TRUE(PostFileDrop(window, {twoTracks, notes, audioOnly}));
    std::vector<Notice> notices = FinishAdd();

    // The unreadable file: one notice, the codec-download one (no codec pack registered), shown
    // over the busy window.
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(notes, notices[0].file);
    EXPECT_EQ(IDD_DOWNLOAD_DECODER, notices[0].id);
    EXPECT_TRUE(notices[0].busyShown);

    ASSERT_EQ(2, dlg->m_sources.GetSize());
    ASSERT_EQ(2, dlg->m_fileGrid.GetRowCount());
    const struCSourceInfo* video = dlg->m_sources[0];
    EXPECT_EQ(twoTracks, (LPCTSTR)video->m_strSourcePath);
    EXPECT_NEAR(2.0, video->m_dDuration, 0.2);
    EXPECT_EQ(video->m_dDuration, video->m_dSelectedLength);
    EXPECT_NEAR(video->m_dTrimStart + video->m_dDuration, video->m_dTrimEnd, 1e-9);
    EXPECT_EQ(320, video->m_nWidth);
    EXPECT_EQ(240, video->m_nHeight);
    EXPECT_NEAR(30.0, video->m_fFrameRate, 0.05);
    EXPECT_NEAR(320.0 / 240.0, video->m_fAspect, 0.01);
    EXPECT_EQ(1, video->m_bHasVideo);
    EXPECT_EQ(2, video->m_nAudioTracks);
    EXPECT_EQ(video->m_nDefaultTrack, video->m_nSelectedTrack);
    EXPECT_EQ(2, video->m_detail.nAudioStreams);
    EXPECT_EQ(1, video->m_bChecked);
    EXPECT_EQ(0, video->m_rcCrop.left);
    EXPECT_EQ(320, video->m_rcCrop.right);
    EXPECT_EQ(240, video->m_rcCrop.bottom);
    EXPECT_EQ(20, video->m_nSubtitlePos);
    EXPECT_EQ(RGB(0, 0, 255), video->m_crSubtitle);
    EXPECT_EQ(Output(L"other"), (LPCTSTR)video->m_strOutputPath);

    const struCSourceInfo* audio = dlg->m_sources[1];
    EXPECT_EQ(0, audio->m_bHasVideo);
    EXPECT_EQ(1, audio->m_nAudioTracks);
    EXPECT_NEAR(2.0, audio->m_dDuration, 0.2);
    EXPECT_TRUE(std::isfinite(audio->m_fAspect));
    EXPECT_TRUE(std::isfinite(audio->m_fFrameRate));
    EXPECT_EQ(Output(L"audio only"), (LPCTSTR)audio->m_strOutputPath);

    // The rows as the user sees them: name, media information, output name, status.
    EXPECT_EQ(L"other.mp4", Cell(CCellTypeGrid::COL_INPUT, 0));
    const std::wstring info = Cell(CCellTypeGrid::COL_INFO, 0);
    EXPECT_NE(std::wstring::npos, info.find(L"Total: 00:00:02")) << info;
    EXPECT_NE(std::wstring::npos, info.find(L"Size:320x240")) << info;
    EXPECT_NE(std::wstring::npos, std::wstring((LPCTSTR)video->m_strDetailText).find(L"Audio Streams: 2"));
    EXPECT_EQ(std::wstring(L"other.") + (LPCTSTR)ext, Cell(CCellTypeGrid::COL_OUTPUT, 0));
    EXPECT_EQ(L"audio only.mp4", Cell(CCellTypeGrid::COL_INPUT, 1));
    CUGCell status;
    dlg->m_fileGrid.GetCell(CCellTypeGrid::COL_STATUS, 1, &status);
    EXPECT_STREQ(L"Ready", status.GetLabel());

    // The busy window has gone, the drop list is empty and no encoder process is left.
    EXPECT_EQ(nullptr, dlg->m_pLoadingDlg.get());
    EXPECT_EQ(0, dlg->m_droppedFiles.GetSize());
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(L"", kHarnessTimeoutMs));

    int supported = 0, refused = 0;
    for (const LoggedLine& line : log.Lines())
    {
        if (line.text.find(L"Add File:") != 0) continue;
        if (line.text.find(L"Successful") != std::wstring::npos) ++supported;
        if (line.text == L"Add File:" + notes + L" Failed the file is not supported\n")
        {
            EXPECT_EQ(LOG_LEVEL_INFO, line.level);
            ++refused;
        }
    }
    EXPECT_EQ(2, supported);
    EXPECT_EQ(1, refused);
}

TEST_F(AddSourcesFixture, ADropWhileAddingWaitsForTheAddAndAnAddIsRefused)
{
    const std::wstring first = encodertest::ClipAvi();
    const std::wstring second = encodertest::ClipMp4();
    // Both drops and the Add command queue up before the first drop is handled: the second drop
    // and the command arrive while its worker runs. The drop waits and is added after the first;
    // the command opens nothing.
    ASSERT_TRUE(PostFileDrop(window, {first}));
    ASSERT_TRUE(PostFileDrop(window, {second}));
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_ADD_FILES, BN_CLICKED), 0);
    EXPECT_TRUE(FinishAdd().empty());
    ASSERT_TRUE(PumpUntil([&] { return dlg->m_sources.GetSize() == 2; }));
    EXPECT_TRUE(FinishAdd().empty());
    ASSERT_EQ(2, dlg->m_sources.GetSize());
    EXPECT_EQ(first, (LPCTSTR)dlg->m_sources[0]->m_strSourcePath);
    EXPECT_EQ(second, (LPCTSTR)dlg->m_sources[1]->m_strSourcePath);
    EXPECT_EQ(0, dlg->m_deferredDrops.GetSize());
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(L"", kHarnessTimeoutMs));
}

namespace
{

// Takes the encoder pool's lock while the main window hides the busy window at the worker's
// request: the worker, waiting for that answer, then stays in its last step, ending its encoder
// process, until the lock is given back.
struct HoldWorkerAfterBusyWindow
{
    static HoldWorkerAfterBusyWindow* s_active;
    HWND window;
    CCriticalSection& lock;
    WNDPROC original = nullptr;
    bool held = false;

    HoldWorkerAfterBusyWindow(HWND hWnd, CCriticalSection& poolLock) : window(hWnd), lock(poolLock)
    {
        s_active = this;
        original = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HoldWorkerAfterBusyWindow::Proc)));
    }
    ~HoldWorkerAfterBusyWindow()
    {
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        Release();
        s_active = nullptr;
    }
    void Release()
    {
        if (held) lock.Unlock();
        held = false;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        HoldWorkerAfterBusyWindow* self = s_active;
        const LRESULT result = ::CallWindowProcW(self->original, hWnd, message, wParam, lParam);
        if (message == WM_HIDE_LOADING && !self->held) self->held = self->lock.Lock() != FALSE;
        return result;
    }
};
HoldWorkerAfterBusyWindow* HoldWorkerAfterBusyWindow::s_active = nullptr;

} // namespace

TEST_F(AddSourcesFixture, RowsMoveAndGoAsSoonAsTheBusyWindowHasGone)
{
    const std::wstring first = encodertest::ClipAvi();
    const std::wstring second = encodertest::ClipMp4();
    // The busy window goes once the last file is a row; the worker still ends its encoder process
    // after that (held there by the test), and the rows it has finished with are the user's again.
    HoldWorkerAfterBusyWindow hold(window, dlg->m_encoderPool.GetClientLock());
    ASSERT_TRUE(PostFileDrop(window, {first, second}));
    ASSERT_TRUE(PumpUntil([&] { return hold.held; }, kAddPatienceMs));
    ASSERT_EQ(nullptr, dlg->m_pLoadingDlg.get());
    ASSERT_EQ(2, dlg->m_sources.GetSize());
    dlg->m_fileGrid.GotoRow(1);
    ::SendMessageW(window, WM_COMMAND, IDC_MOVE_UP, 0);
    EXPECT_EQ(second, (LPCTSTR)dlg->m_sources[0]->m_strSourcePath) << "the move was ignored";
    EXPECT_EQ(0, dlg->m_fileGrid.GetCurrentRow());
    ::SendMessageW(window, WM_COMMAND, IDC_DELETE_FILE, 0);
    ASSERT_EQ(1, dlg->m_sources.GetSize()) << "the delete was ignored";
    EXPECT_EQ(first, (LPCTSTR)dlg->m_sources[0]->m_strSourcePath);
    EXPECT_EQ(1, dlg->m_fileGrid.GetRowCount());
    hold.Release();
    EXPECT_TRUE(FinishAdd().empty());
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(L"", kHarnessTimeoutMs));
}

namespace
{

// Watches the main window's WM_ADD_SOURCE_ROW: for each, the array's size as it arrives and once it
// is handled, the handling thread, and the grid's rows then.
struct RowArrivals
{
    struct Arrival
    {
        INT_PTR before, after;
        long gridRows;
        DWORD thread;
    };
    static RowArrivals* s_active;
    HWND window;
    CreelmillDlg* dlg;
    WNDPROC original = nullptr;
    std::vector<Arrival> arrivals;

    RowArrivals(HWND hWnd, CreelmillDlg* pDlg) : window(hWnd), dlg(pDlg)
    {
        s_active = this;
        original = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RowArrivals::Proc)));
    }
    ~RowArrivals()
    {
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        s_active = nullptr;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        RowArrivals* self = s_active;
        if (message != WM_ADD_SOURCE_ROW) return ::CallWindowProcW(self->original, hWnd, message, wParam, lParam);
        Arrival arrival;
        arrival.before = self->dlg->m_sources.GetSize();
        const LRESULT result = ::CallWindowProcW(self->original, hWnd, message, wParam, lParam);
        arrival.after = self->dlg->m_sources.GetSize();
        arrival.gridRows = self->dlg->m_fileGrid.GetRowCount();
        arrival.thread = ::GetCurrentThreadId();
        self->arrivals.push_back(arrival);
        return result;
    }
};
RowArrivals* RowArrivals::s_active = nullptr;

} // namespace

// Before: the worker appended each record to the array itself, then announced its row; the job's
// dispatcher read the array meanwhile, unguarded, while it grew and moved its block.
TEST_F(AddSourcesFixture, DroppedRecordsEnterTheListOnTheWindowsThreadWhileAnotherThreadReadsIt)
{
    const std::wstring clip = encodertest::ClipAvi();
    const int kFiles = 20;
    const std::vector<std::wstring> paths(kFiles, clip);
    RowArrivals rows(window, dlg);
    // A reader on another thread, as the dispatcher reads the list: the ticked rows and their records.
    std::atomic<bool> stop(false);
    std::atomic<long> reads(0), faults(0);
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                const int ticked = dlg->CountCheckedSources();
                for (int i = 0; i < ticked; ++i)
                {
                    const struCSourceInfo* source = dlg->SourceAt(dlg->GetCheckedSourceIndex(i));
                    if (source == nullptr || source->m_strSourcePath != clip.c_str()) ++faults;
                }
                for (const struCSourceInfo* source : dlg->JobCheckedSources(ENCODER_MAX_COMBINED_INPUTS))
                    if (source->m_strSourcePath != clip.c_str()) ++faults;
                ++reads;
            }
        });
    ASSERT_TRUE(PostFileDrop(window, paths));
    const std::vector<Notice> notices = FinishAdd();
    stop = true;
    reader.join();
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(0, faults.load());
    EXPECT_GT(reads.load(), 0);

    ASSERT_EQ(static_cast<size_t>(kFiles), rows.arrivals.size());
    for (int k = 0; k < kFiles; ++k)
    {
        SCOPED_TRACE(k);
        // Not in the list until the window's thread takes its row, then in it before its grid row.
        EXPECT_EQ(k, rows.arrivals[k].before);
        EXPECT_EQ(k + 1, rows.arrivals[k].after);
        EXPECT_EQ(k + 1, rows.arrivals[k].gridRows);
        EXPECT_EQ(::GetCurrentThreadId(), rows.arrivals[k].thread);
    }
    // Named on that thread, each apart from the names before it.
    ASSERT_EQ(kFiles, dlg->m_sources.GetSize());
    EXPECT_EQ(Output(L"clip"), (LPCTSTR)dlg->m_sources[0]->m_strOutputPath);
    for (int k = 1; k < kFiles; ++k)
    {
        SCOPED_TRACE(k);
        const std::wstring name = L"clip_" + std::to_wstring(k - 1);
        EXPECT_EQ(Output(name.c_str()), (LPCTSTR)dlg->m_sources[k]->m_strOutputPath);
        EXPECT_EQ(name + L"." + (LPCTSTR)ext, Cell(CCellTypeGrid::COL_OUTPUT, k));
    }
}

// Before: a Cancel pressed while no probe ran was kept, and the next file's probe was given up at
// its start: that file was silently left out.
TEST_F(AddSourcesFixture, ACancelWhileNoProbeRunsGivesUpNoFile)
{
    const std::wstring first = encodertest::ClipAvi();
    const std::wstring second = encodertest::ClipMp4();
    LogRecorder log;
    // The worker waits for the pool before its encoder starts, so no probe runs until the test
    // lets it go.
    CCriticalSection& poolLock = dlg->m_encoderPool.GetClientLock();
    ASSERT_TRUE(poolLock.Lock());
    struct Unlock
    {
        CCriticalSection& lock;
        bool held = true;
        void Release()
        {
            if (held) lock.Unlock();
            held = false;
        }
        ~Unlock() { Release(); }
    } unlock{poolLock};
    ASSERT_TRUE(PostFileDrop(window, {first, second}));
    HWND cancel = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            if (dlg->m_pAddThread == nullptr || !dlg->m_pLoadingDlg) return false;
            cancel = ::GetDlgItem(dlg->m_pLoadingDlg->GetSafeHwnd(), IDCANCEL);
            return cancel != nullptr && ::IsWindowVisible(cancel);
        }));
    ::SendMessageW(cancel, BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil(
        [&] {
            return log.Contains(LOG_LEVEL_INFO, L"Cancel in the busy window while no probe runs: nothing given up\n");
        }));
    unlock.Release();

    EXPECT_TRUE(FinishAdd().empty());
    ASSERT_EQ(2, dlg->m_sources.GetSize());
    EXPECT_EQ(first, (LPCTSTR)dlg->m_sources[0]->m_strSourcePath);
    EXPECT_EQ(second, (LPCTSTR)dlg->m_sources[1]->m_strSourcePath);
    EXPECT_FALSE(log.Contains(LOG_LEVEL_INFO, L"Probe of the current file cancelled in the busy window\n"));
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(L"", kHarnessTimeoutMs));
}

TEST_F(AddSourcesFixture, SameNamedSourcesNeverShareAnOutputFile)
{
    const std::wstring folder = encodertest::MediaFolder();
    const std::wstring a = CopyOf(encodertest::ClipAvi(), folder + L"first take", L"clip.avi");
    const std::wstring b = CopyOf(encodertest::ClipAvi(), folder + L"second take", L"clip.avi");
    // An output of that name already exists.
    ASSERT_TRUE(WriteFileBytes(Output(L"clip"), "old"));
    ASSERT_TRUE(PostFileDrop(window, {a, b, a}));
    FinishAdd();
    ASSERT_EQ(3, dlg->m_sources.GetSize());
    EXPECT_EQ(Output(L"clip_0"), (LPCTSTR)dlg->m_sources[0]->m_strOutputPath);
    EXPECT_EQ(Output(L"clip_1"), (LPCTSTR)dlg->m_sources[1]->m_strOutputPath);
    EXPECT_EQ(Output(L"clip_2"), (LPCTSTR)dlg->m_sources[2]->m_strOutputPath);

    // A new output folder: names are made again from the sources, still apart from each other.
    const std::wstring newFolder = MakeTempFolder(L"addout2") + L"\\";
    dlg->m_outputFolderEdit.SetWindowText(newFolder.c_str());
    EXPECT_EQ(0, ::SendMessageW(window, WM_OUTPUT_FOLDER_CHANGED, 0, 0));
    EXPECT_EQ(newFolder, g_appSetting.m_szOutputFolder);
    EXPECT_EQ(newFolder + L"DVD", g_appSetting.m_szDvdFolder);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(newFolder +
                      (i == 0   ? L"clip."
                       : i == 1 ? L"clip_0."
                                : L"clip_1.") +
                      (LPCTSTR)ext,
                  (LPCTSTR)dlg->m_sources[i]->m_strOutputPath);
    // Back to the first folder, where "clip" exists: recomputing keeps rows apart only; the
    // files on disk are Start's to avoid.
    wcscpy(g_appSetting.m_szOutputFolder, outFolder.c_str());
    dlg->RecomputeOutputNames();
    EXPECT_EQ(Output(L"clip"), (LPCTSTR)dlg->m_sources[0]->m_strOutputPath);
    EXPECT_EQ(Output(L"clip_0"), (LPCTSTR)dlg->m_sources[1]->m_strOutputPath);
    EXPECT_EQ(Output(L"clip_1"), (LPCTSTR)dlg->m_sources[2]->m_strOutputPath);

    // At Start: a ticked row whose output exists moves on; unticked rows stay.
    dlg->m_sources[2]->m_bChecked = 0;
    ASSERT_TRUE(WriteFileBytes(Output(L"clip_0"), "old"));
    EXPECT_TRUE(dlg->MakeOutputNamesUnique());
    const std::wstring row0 = (LPCTSTR)dlg->m_sources[0]->m_strOutputPath;
    const std::wstring row1 = (LPCTSTR)dlg->m_sources[1]->m_strOutputPath;
    EXPECT_EQ(Output(L"clip_2"), row0); // clip exists; clip_0 and clip_1 are rows' names
    EXPECT_EQ(Output(L"clip_3"), row1);
    EXPECT_EQ(Output(L"clip_1"), (LPCTSTR)dlg->m_sources[2]->m_strOutputPath);
    EXPECT_EQ(std::wstring(L"clip_2.") + (LPCTSTR)ext, Cell(CCellTypeGrid::COL_OUTPUT, 0));

    // A profile change with the same extension keeps every name: a row's own name is no collision.
    dlg->ChangeOutputExtensions();
    EXPECT_EQ(Output(L"clip_2"), (LPCTSTR)dlg->m_sources[0]->m_strOutputPath);
    EXPECT_EQ(Output(L"clip_3"), (LPCTSTR)dlg->m_sources[1]->m_strOutputPath);
    DeleteFolder(newFolder);
}

namespace
{
DWORD WINAPI NoShortName(LPCWSTR, LPWSTR, DWORD)
{
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}
} // namespace

TEST_F(AddSourcesFixture, APathOutsideTheCodePageIsAddedByItsShortNameUnderItsOwnName)
{
    const std::wstring odd = CopyOf(
        encodertest::ClipAvi(), encodertest::MediaFolder() + L"\u0444\u0438\u043b\u044c\u043c", L"\u6620\u753b.avi");
    ASSERT_TRUE(PostFileDrop(window, {odd}));
    EXPECT_TRUE(FinishAdd().empty());
    ASSERT_EQ(1, dlg->m_sources.GetSize());
    EXPECT_EQ(odd, (LPCTSTR)dlg->m_sources[0]->m_strSourcePath);
    EXPECT_EQ(Output(L"\u6620\u753b"), (LPCTSTR)dlg->m_sources[0]->m_strOutputPath);
    EXPECT_EQ(L"\u6620\u753b.avi", Cell(CCellTypeGrid::COL_INPUT, 0));
}

TEST_F(AddSourcesFixture, APathOutsideTheCodePageWithoutAShortNameGetsANoticeAndNoRow)
{
    const std::wstring odd = CopyOf(
        encodertest::ClipAvi(), encodertest::MediaFolder() + L"\u0444\u0438\u043b\u044c\u043c", L"\u6620\u753b.avi");
    const std::wstring plain = CopyOf(encodertest::ClipAvi(), encodertest::MediaFolder() + L"plain", L"with space.avi");
    // Short names off on the volume.
    const ShortPathFunction previous = SetShortPathFunction(NoShortName);
    struct Restore
    {
        ShortPathFunction pfn;
        ~Restore() { SetShortPathFunction(pfn); }
    } restore{previous};
    LogRecorder log;
    MessageBoxAnswer answer(IDOK, kAddPatienceMs);
    ASSERT_TRUE(PostFileDrop(window, {odd, plain}));
    EXPECT_TRUE(FinishAdd().empty());
    ASSERT_TRUE(answer.Wait());
    EXPECT_NE(std::wstring::npos, answer.Text().find(odd)) << answer.Text();
    EXPECT_NE(std::wstring::npos, answer.Text().find(L"Cannot support file:"));
    ASSERT_EQ(1, dlg->m_sources.GetSize());
    EXPECT_EQ(plain, (LPCTSTR)dlg->m_sources[0]->m_strSourcePath);
    bool logged = false;
    for (const LoggedLine& line : log.Lines())
        logged = logged || (line.level == LOG_LEVEL_ERROR &&
                            line.text == L"Add File:" + odd + L" Failed the path cannot be passed to the encoder\n");
    EXPECT_TRUE(logged);
}

TEST_F(AddSourcesFixture, AFileThatCannotBeOpenedIsNamedAsSuchNotSentForADecoder)
{
    const std::wstring missing = encodertest::MediaFolder() + L"gone away.avi";
    ::DeleteFileW(missing.c_str());
    const std::wstring notes = NotAVideo();
    const std::wstring locked = CopyOf(encodertest::ClipAvi(), encodertest::MediaFolder() + L"locked", L"held.avi");
    const std::wstring plain = CopyOf(encodertest::ClipAvi(), encodertest::MediaFolder() + L"plain", L"with space.avi");
    LogRecorder log;
    struct Case
    {
        const std::wstring& path;
        bool opens;
    } cases[] = {{missing, false}, {locked, false}, {notes, true}, {plain, true}};
    // Another program holds the file open without sharing it.
    HANDLE hold = ::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(CStringA(c.path.c_str())));
        std::unique_ptr<MessageBoxAnswer> answer;
        if (!c.opens) answer.reset(new MessageBoxAnswer(IDOK, kAddPatienceMs));
        ASSERT_TRUE(PostFileDrop(window, {c.path}));
        const std::vector<Notice> notices = FinishAdd();
        if (!c.opens)
        {
            // Its own box, with its name; no decoder notice.
            ASSERT_TRUE(answer->Wait());
            EXPECT_NE(std::wstring::npos, answer->Text().find(L"Cannot open file:\n" + c.path + L"\n"))
                << answer->Text();
            EXPECT_TRUE(notices.empty());
        }
        else if (&c.path == &notes)
        {
            // It opens, but no decoder reads it: the decoder notice stays.
            ASSERT_EQ(1u, notices.size());
            EXPECT_EQ(notes, notices[0].file);
            EXPECT_EQ(IDD_DOWNLOAD_DECODER, notices[0].id);
        }
        else
        {
            EXPECT_TRUE(notices.empty());
        }
    }
    ::CloseHandle(hold);
    ASSERT_EQ(1, dlg->m_sources.GetSize());
    EXPECT_EQ(plain, (LPCTSTR)dlg->m_sources[0]->m_strSourcePath);
    int cannotOpen = 0;
    for (const LoggedLine& line : log.Lines())
        if (line.level == LOG_LEVEL_ERROR && line.text.find(L" Failed the file cannot be opened") != std::wstring::npos)
            ++cannotOpen;
    EXPECT_EQ(2, cannotOpen);
}

TEST_F(AddSourcesFixture, AProbeThatDoesNotFinishInTheBoundIsNamedAsSuchAndTheNextFileIsAdded)
{
    // A named pipe called .mp4: nothing writes to it, so its probe never ends. The bound of the
    // wait for an answer is shortened from its two minutes.
    const std::wstring pipe = encodertest::MediaFolder() + L"never ending.mp4";
    if (!FileExists(pipe))
    {
        ASSERT_TRUE(encodertest::RunShell("mkfifo " + encodertest::ShellQuoted(encodertest::LinuxPath(pipe))));
    }
    const std::wstring clip = encodertest::ClipAvi();
    const DWORD bound = EncoderProxyClient::s_nRequestTimeoutMs;
    EncoderProxyClient::s_nRequestTimeoutMs = 3000;
    struct BoundBack
    {
        DWORD ms;
        ~BoundBack() { EncoderProxyClient::s_nRequestTimeoutMs = ms; }
    } boundBack{bound};
    LogRecorder log;
    ASSERT_TRUE(PostFileDrop(window, {pipe, clip}));
    // The worker waits in the notice: the clip after the pipe is probed with the usual bound.
    const MessageBoxInfo notice = WaitForMessageBox(::GetCurrentProcessId(), kHarnessTimeoutMs);
    EncoderProxyClient::s_nRequestTimeoutMs = bound;
    ASSERT_NE(nullptr, notice.window);
    EXPECT_EQ(L"The probe of this file did not finish within 3 seconds:\n" + pipe +
                  L"\nIt was not added. Reading it never ended: it may be a pipe or a device, or lie on a drive "
                  L"that does not answer. Please check the file, or copy it to a local folder, and add it again.",
              notice.text);
    EXPECT_EQ(1u, FindMessageBoxes(::GetCurrentProcessId()).size());
    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    const std::vector<Notice> notices = FinishAdd();
    EXPECT_TRUE(notices.empty()) << "no decoder is blamed";
    EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
    ASSERT_EQ(1, dlg->m_sources.GetSize());
    EXPECT_EQ(clip, (LPCTSTR)dlg->m_sources[0]->m_strSourcePath);
    EXPECT_TRUE(log.Contains(LOG_LEVEL_ERROR, L"Add File:" + pipe + L" Failed the probe did not finish\n"));
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(pipe), kHarnessTimeoutMs));
}

TEST_F(AddSourcesFixture, AProbeTheEncoderGivesUpWithinItsBoundIsNamedWithItsReason)
{
    // The file states no length and counting its packets never ends; the encoder's bound is
    // shortened from its two minutes, the program waits as it always does. The bound also covers
    // the first reading (handed back at once, but by a tool run of its own), which must end within
    // it however slow the machine for the count to be the reason.
    const unsigned boundSeconds = kToolRunPatienceMs / 1000;
    const std::wstring clip = encodertest::ClipAvi();
    ASSERT_TRUE(PutSlowProbe(scope.Folder().Path(), clip, "*show_entries*", boundSeconds));
    LogRecorder log;
    ASSERT_TRUE(PostFileDrop(window, {clip}));
    // Long before the program's own wait would run out.
    const MessageBoxInfo notice = WaitForMessageBox(::GetCurrentProcessId(), boundSeconds * 1000 + kHarnessTimeoutMs);
    ASSERT_NE(nullptr, notice.window);
    EXPECT_EQ(L"The probe of this file was given up:\n" + clip +
                  L"\nThe encoder says: its length could not be counted within " + std::to_wstring(boundSeconds) +
                  L" seconds: the file states no length, or only an estimate, and reading all of it took "
                  L"longer.\nIt was not added. Please check the file, or copy it to a local folder, and add it "
                  L"again.",
              notice.text);
    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    const std::vector<Notice> notices = FinishAdd();
    EXPECT_TRUE(notices.empty()) << "no decoder is blamed";
    EXPECT_EQ(0, dlg->m_sources.GetSize());
    EXPECT_TRUE(log.Contains(LOG_LEVEL_ERROR, L"Add File:" + clip + L" Failed the probe did not finish\n"));
}

TEST_F(AddSourcesFixture, CancellingTheOpenFileDialogLeavesNoRowAndNoEncoder)
{
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_ADD_FILES, BN_CLICKED), 0);
    HWND open = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            WindowQuery query;
            query.processId = ::GetCurrentProcessId();
            query.className = L"#32770";
            query.title = L"Open";
            query.visibleOnly = true;
            std::vector<HWND> found = FindTopWindows(query);
            open = found.empty() ? nullptr : found[0];
            return open != nullptr;
        },
        kHarnessTimeoutMs));
    // Owned by the main window, on the worker's thread; an encoder process waits meanwhile.
    EXPECT_EQ(window, ::GetWindow(open, GW_OWNER));
    EXPECT_NE(::GetCurrentThreadId(), ::GetWindowThreadProcessId(open, nullptr));
    EXPECT_EQ(1u, encodertest::RunningEncoderChildren().size());
    EXPECT_TRUE(dlg->m_bAddBusy);
    ::PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return WorkerDone(); }, kHarnessTimeoutMs));
    EXPECT_EQ(0, dlg->m_sources.GetSize());
    EXPECT_EQ(nullptr, dlg->m_pLoadingDlg.get());
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(L"", kHarnessTimeoutMs));
}

TEST_F(AddSourcesFixture, ClosingTheWindowEndsAnOpenFileDialogOfTheWorker)
{
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_ADD_FILES, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            WindowQuery query;
            query.processId = ::GetCurrentProcessId();
            query.title = L"Open";
            query.visibleOnly = true;
            return !FindTopWindows(query).empty();
        },
        kHarnessTimeoutMs));
    dlg->DestroyWindow();
    EXPECT_EQ(nullptr, dlg->m_pAddThread);
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(L"", kHarnessTimeoutMs));
}

// ---- the two notices ------------------------------------------------------------------------------

namespace
{

// Runs `inspect` on the dialog titled "Information" of this process from another thread while the
// caller's thread shows it modally; `inspect` ends it.
class NoticeWatcher
{
public:
    explicit NoticeWatcher(std::function<void(HWND)> inspect)
        : m_thread(
              [inspect]
              {
                  WindowQuery query;
                  query.processId = ::GetCurrentProcessId();
                  query.title = L"Information";
                  query.visibleOnly = true;
                  HWND notice = WaitForTopWindow(query, kHarnessTimeoutMs);
                  if (notice) inspect(notice);
              })
    {
    }
    ~NoticeWatcher() { m_thread.join(); }

private:
    std::thread m_thread;
};

struct NoticeTexts
{
    std::wstring caption, file, texts, link, url;
    bool underlined = false;
};

} // namespace

TEST_F(AddSourcesFixture, DownloadDecoderNoticeShowsItsTextsAndClosesThreeWays)
{
    struct Case
    {
        UINT message;
        WPARAM wParam;
        INT_PTR result;
    } cases[] = {{WM_COMMAND, IDC_DECODER_OK, IDOK},
                 {WM_COMMAND, IDC_DECODER_CANCEL_COMMAND, IDCANCEL},
                 {WM_CLOSE, 0, IDCANCEL}};
    for (const Case& c : cases)
    {
        NoticeTexts seen;
        INT_PTR result = 0;
        {
            NoticeWatcher watcher(
                [&](HWND notice)
                {
                    seen.caption = Text(notice);
                    seen.file = Text(::GetDlgItem(notice, IDC_NOTICE_FILE_EDIT));
                    seen.texts = Text(::GetDlgItem(notice, IDC_DECODER_NO_DECODER_TEXT)) + L"|" +
                                 Text(::GetDlgItem(notice, IDC_DECODER_DOWNLOAD_TEXT)) + L"|" +
                                 Text(::GetDlgItem(notice, IDC_DECODER_INSTALL_TEXT)) + L"|" +
                                 Text(::GetDlgItem(notice, IDC_DECODER_OK));
                    seen.link = Text(::GetDlgItem(notice, IDC_DECODER_LINK));
                    ::PostMessageW(notice, c.message, c.wParam, 0);
                });
            CDownloadDecoderDlg notice(L"C:\\in\\my clip.xyz", dlg);
            result = notice.DoModal();
            seen.url = (LPCTSTR)notice.m_link.GetURL();
            seen.underlined = notice.m_link.GetUnderline() == CHyperLink::ulAlways;
        }
        EXPECT_EQ(c.result, result) << c.message << " " << c.wParam;
        EXPECT_EQ(L"Information", seen.caption);
        EXPECT_EQ(L"C:\\in\\my clip.xyz", seen.file);
        EXPECT_EQ(
            L"No decoder to decode file:|To solve this problem, please download Mediacrate|And then install it.|OK",
            seen.texts);
        EXPECT_EQ(L"https://reelmill.example/decoder", seen.url);
        EXPECT_EQ(seen.url, seen.link);
        EXPECT_TRUE(seen.underlined);
    }
}

TEST_F(AddSourcesFixture, CodecHintPicksTheNoticeByTheRegisteredCodecPath)
{
    const wchar_t* keyPath = L"Software\\Reelmill\\codec\\path";
    struct Case
    {
        const wchar_t* registered; // nullptr: no key
        int shown;                 // dialog id, 0: none
        int flag;
    } cases[] = {
        {nullptr, IDD_DOWNLOAD_DECODER, 1},
        {L"Reelmill.exe", IDD_DISPLAY_UNSUPPORT_INFO, 1}, // a file that exists (in the program folder)
        {L"missing.dll", IDD_DOWNLOAD_DECODER, 1},
        {L"Reelmill.exe", 0, 0},
    };
    for (const Case& c : cases)
    {
        ::RegDeleteKeyW(HKEY_CURRENT_USER, keyPath);
        if (c.registered)
        {
            HKEY key = nullptr;
            ASSERT_EQ(ERROR_SUCCESS,
                      ::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
            const std::wstring value = scope.File(c.registered);
            ::RegSetValueExW(key, L"path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
            ::RegCloseKey(key);
        }
        int shown = 0;
        std::wstring file, label;
        if (c.shown)
        {
            NoticeWatcher watcher(
                [&](HWND notice)
                {
                    shown = ::GetDlgItem(notice, IDC_DECODER_LINK) ? IDD_DOWNLOAD_DECODER : IDD_DISPLAY_UNSUPPORT_INFO;
                    file = Text(::GetDlgItem(notice, IDC_NOTICE_FILE_EDIT));
                    label = Text(::GetDlgItem(notice, IDC_UNSUPPORT_TEXT));
                    ::PostMessageW(notice, WM_COMMAND, ::GetDlgItem(notice, IDOK) ? IDOK : IDC_DECODER_OK, 0);
                });
            dlg->ShowCodecHint(L"C:\\in\\odd.avi", c.flag);
        }
        else
        {
            dlg->ShowCodecHint(L"C:\\in\\odd.avi", c.flag);
        }
        EXPECT_EQ(c.shown, shown) << (c.registered ? c.registered : L"no key");
        if (c.shown)
        {
            EXPECT_EQ(L"C:\\in\\odd.avi", file);
        }
        if (c.shown == IDD_DISPLAY_UNSUPPORT_INFO)
        {
            EXPECT_EQ(L"Cannot support file:", label);
        }
    }
    ::RegDeleteKeyW(HKEY_CURRENT_USER, keyPath);
}

namespace
{
// What the media information and the notices say of files that are read in part or not at all.
struct ProbedFileTextsFixture : AddSourcesFixture
{
};
} // namespace

TEST_F(ProbedFileTextsFixture, AFileThatCannotBeReadIsNamedDamagedOrNoMediaByWhatItHolds)
{
    const std::wstring words = encodertest::MediaFolder() + L"words only.mp4";
    ASSERT_TRUE(WriteFileBytes(words, "not a video\r\n"));
    struct Case
    {
        std::wstring path;
        const wchar_t* reason; // the notice's last line
        const wchar_t* logged; // after "Add File:<path> Failed "
    } cases[] = {
        {encodertest::CutShortMp4(),
         L"The file is damaged: it is cut short or part of it is missing, so it cannot be read.",
         L"the file is damaged"},
        {words, L"It holds no video or audio stream: it is not a media file.",
         L"the file holds no video or audio stream"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(CStringA(c.path.c_str())));
        LogRecorder log;
        MessageBoxAnswer answer(IDOK, kAddPatienceMs);
        ASSERT_TRUE(PostFileDrop(window, {c.path}));
        const std::vector<Notice> notices = FinishAdd();
        ASSERT_TRUE(answer.Wait());
        EXPECT_EQ(L"Cannot open file:\n" + c.path + L"\n" + c.reason, answer.Text());
        EXPECT_TRUE(notices.empty()) << "no decoder is blamed";
        EXPECT_TRUE(log.Contains(LOG_LEVEL_INFO, L"Add File:" + c.path + L" Failed " + c.logged + L"\n"));
        EXPECT_EQ(0, dlg->m_sources.GetSize());
    }
}

TEST_F(ProbedFileTextsFixture, AFileWithoutSoundShowsTheNoAudioStreamItsProbeFound)
{
    const std::wstring picture = encodertest::PictureNamedMkv();
    LogRecorder log;
    ASSERT_TRUE(PostFileDrop(window, {picture}));
    EXPECT_TRUE(FinishAdd().empty());
    ASSERT_EQ(1, dlg->m_sources.GetSize());
    const struCSourceInfo* source = dlg->m_sources[0];
    EXPECT_EQ(1, source->m_bHasVideo);
    // A task still names one track, but the media information says what the file holds.
    EXPECT_EQ(1, source->m_nAudioTracks);
    const std::wstring detail = (LPCTSTR)source->m_strDetailText;
    EXPECT_NE(std::wstring::npos, detail.find(L"\nAudio Streams: 0;\n")) << detail;
    EXPECT_EQ(std::wstring::npos, detail.find(L"Audio Stream #")) << detail;
    bool logged = false;
    for (const LoggedLine& line : log.Lines())
        if (line.text.find(L"Get Media info,") == 0)
        {
            EXPECT_NE(std::wstring::npos, line.text.find(L" audio streams:0, default streams:0,")) << line.text;
            logged = true;
        }
    EXPECT_TRUE(logged);
}

// Files still waiting for an add under way when the window goes are not added: the log says so.
// Before: the drop was thrown away without a word.
TEST_F(AddSourcesFixture, FilesStillWaitingWhenTheWindowClosesAreNamedInTheLog)
{
    LogRecorder log;
    // The first drop's probe is held at a gate until the window has gone.
    const std::wstring held = scope.File(L"heldclip.avi");
    ASSERT_TRUE(::CopyFileW(encodertest::ClipAvi().c_str(), held.c_str(), FALSE));
    ASSERT_TRUE(PutProbeGate(scope.Folder().Path(), L"heldclip"));
    ASSERT_TRUE(PostFileDrop(window, {held}));
    ASSERT_TRUE(PumpUntil([&] { return ProbeGateArrivals(scope.Folder().Path()) > 0; }));
    ASSERT_TRUE(PostFileDrop(window, {encodertest::ClipMp4(), encodertest::ClipAvi()}));
    ASSERT_TRUE(PumpUntil([&] { return dlg->m_deferredDrops.GetSize() == 2; }));
    dlg->DestroyWindow();
    OpenProbeGate(scope.Folder().Path());
    size_t named = 0;
    for (const LoggedLine& line : log.Lines())
        if (line.text == L"Drop of 2 file(s) not added: the window closed before it could take them\n") ++named;
    EXPECT_EQ(1u, named);
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(L"", kHarnessTimeoutMs));
}

namespace
{
// Workers that clear their flags at once, as a worker does before its last lines: one ends, the
// other runs on until the test lets it go.
HANDLE g_lingerRelease = NULL;

UINT ClearAddFlags(LPVOID pParam)
{
    CreelmillDlg* dlg = static_cast<CreelmillDlg*>(pParam);
    ::InterlockedExchange(&dlg->m_bAddingRows, 0);
    dlg->m_bAddBusy = 0;
    return 0;
}

UINT LingeringWorker(LPVOID pParam)
{
    ClearAddFlags(pParam);
    ::WaitForSingleObject(g_lingerRelease, kHarnessTimeoutMs);
    return 0;
}
} // namespace

// A worker still running when the wait for it ends keeps its thread object: the next add's start
// and the close each wait their bound, say so, and free the object only once its thread has ended.
// Before: the next add's start deleted the object after 5 s whether or not its thread still ran.
TEST_F(AddSourcesFixture, AWorkerRunningPastTheWaitForItKeepsItsThreadObjectUntilItHasEnded)
{
    struct Case
    {
        const char* name;
        std::wstring said;
        std::function<void()> wait;
    } cases[] = {
        {"the next add's start",
         L"The previous add worker had not ended within " + std::to_wstring(ADD_WORKER_START_WAIT_BOUND_MS / 1000) +
             L" s (the add worker's start wait)",
         [&]
         {
             EXPECT_TRUE(dlg->StartAddWorker(ClearAddFlags));
         }},
        {"the close",
         L"The add worker had not ended within " + std::to_wstring(ADD_WORKER_CLOSE_WAIT_BOUND_MS / 1000) +
             L" s of the close (the add worker's close wait)",
         [&]
         {
             dlg->EndAddWorker();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_lingerRelease = ::CreateEventW(NULL, TRUE, FALSE, NULL);
        ASSERT_NE(nullptr, g_lingerRelease);
        LogRecorder log;
        ASSERT_TRUE(dlg->StartAddWorker(LingeringWorker));
        CWinThread* lingering = dlg->m_pAddThread;
        ASSERT_TRUE(PumpUntil([&] { return !dlg->m_bAddBusy; }));
        c.wait();
        size_t said = 0;
        for (const LoggedLine& line : log.Lines())
            if (line.text.find(c.said) == 0) ++said;
        EXPECT_EQ(1u, said);
        const bool kept = std::find(dlg->m_endingAddThreads.begin(), dlg->m_endingAddThreads.end(), lingering) !=
                          dlg->m_endingAddThreads.end();
        ::SetEvent(g_lingerRelease);
        ASSERT_TRUE(kept) << "the object of a thread that runs on was freed";
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(lingering->m_hThread, kHarnessTimeoutMs));
        // The next look frees it.
        dlg->EndAddWorker();
        EXPECT_TRUE(dlg->m_endingAddThreads.empty());
        ::CloseHandle(g_lingerRelease);
        g_lingerRelease = NULL;
    }
}
