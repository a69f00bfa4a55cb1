// The main window created in this process: its private messages' row checks, the refusal to close
// during a job, Enter and Escape, and the burn messages.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "core/AppSetting.h"
#include "core/BurnProgressText.h"
#include "core/PrivateMessages.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "editor/GDIPlusImage.h"
#include "support/Keyboard.h"
#include "support/PixelCapture.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/mainwindow/MainWindowTestSupport.h"
#include "support/FileDrop.h"
#include <afxwindowholds.h>

using namespace testsupport;

namespace
{

struct MainWindowFixture : ::testing::Test
{
    ProgramFolderScope scope;
    CreelmillDlg* dlg = nullptr;
    HWND window = nullptr;
    void SetUp() override
    {
        TestApp();
        g_appSetting.m_bConverting = false;
        g_appSetting.m_bStopRequested = 0;
        ASSERT_TRUE(OpenMainWindow(dlg, window)); // lets the posted start of the log viewer run
    }
    void TearDown() override
    {
        g_appSetting.m_bConverting = false;
        g_appSetting.m_bStopRequested = 0;
        if (::IsWindow(window)) dlg->DestroyWindow();
        delete dlg;
        TestApp().m_pMainWnd = nullptr;
    }
};

} // namespace

TEST_F(MainWindowFixture, RowsOutsideTheSourceArrayChangeNothingAndAnswerZero)
{
    ASSERT_EQ(0, dlg->m_sources.GetSize());
    for (WPARAM row : {WPARAM(0), WPARAM(1), WPARAM(-1), WPARAM(1000)})
    {
        EXPECT_EQ(0, ::SendMessageW(window, WM_GET_AUDIO_TRACK_COUNT, row, 0));
        ::PostMessageW(window, WM_SET_AUDIO_TRACK, row, 1);
        ::PostMessageW(window, WM_SHOW_MEDIA_INFO, row, 0);
    }
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(0, dlg->m_sources.GetSize());
    EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
    WindowQuery query;
    query.processId = ::GetCurrentProcessId();
    query.visibleOnly = true;
    EXPECT_EQ(1u, FindTopWindows(query).size()) << "no dialog opened for a missing row";
}

TEST_F(MainWindowFixture, EnterAndEscapeDoNothing)
{
    ::SendMessageW(window, WM_COMMAND, IDOK, 0);
    ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    ::SendMessageW(window, WM_COMMAND, IDC_MAIN_DEFAULT_COMMAND, 0);
    PostKey(window, VK_ESCAPE);
    PostKey(window, VK_RETURN);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowVisible(window));
}

TEST_F(MainWindowFixture, CloseDuringAJobIsRefused)
{
    g_appSetting.m_bConverting = true;
    MessageBoxAnswer answer(IDOK);
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(answer.Wait());
    EXPECT_EQ(L"Please stop convert process first.", answer.Text());
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowVisible(window));
}

TEST_F(MainWindowFixture, BurnStopIsRequestedOnce)
{
    ::SendMessageW(window, WM_BURN_USER_STOP, 0, 0);
    EXPECT_EQ(1, g_appSetting.m_bStopRequested);
    ::SendMessageW(window, WM_BURN_USER_STOP, 0, 0);
    EXPECT_EQ(1, g_appSetting.m_bStopRequested);
}

TEST_F(MainWindowFixture, BurnProgressShowsTheTextAsPostedEvenWhenTheSenderRewritesIt)
{
    ResetProgressShowState();
    g_pProgressWnd = new CProgressDlg(nullptr);
    g_pProgressWnd->Start(L"Burning Disc...", PROGRESS_MODE_BURNING, dlg);

    // The burning service's own buffer, rewritten by its thread right after each post.
    wchar_t serviceBuffer[64] = L"";
    std::thread service(
        [&]
        {
            lstrcpyW(serviceBuffer, L"Writing 37%");
            PostBurnProgress(window, serviceBuffer, 37);
            for (int i = 0; i < 1000; ++i) _snwprintf(serviceBuffer, 63, L"scribbled %d", i);
        });
    service.join();
    HWND status = ::GetDlgItem(g_pProgressWnd->GetSafeHwnd(), IDC_PROGRESS_STATUS);
    EXPECT_TRUE(PumpUntil([&] { return WindowText(status) == L"Writing 37%"; })) << WindowText(status);
    EXPECT_EQ(37, ::SendMessageW(::GetDlgItem(g_pProgressWnd->GetSafeHwnd(), IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0));
    g_pProgressWnd->Finish();
    delete g_pProgressWnd;
    g_pProgressWnd = nullptr;
}

// The two pictures are loaded on a worker while the window starts; they are on their canvases by
// the time the window's creation returns, before any message is pumped: each picture window
// erases with its file scaled to its client area.
TEST(MainWindowPictures, BothPicturesAreDrawnWhenTheWindowHasBeenCreated)
{
    ProgramFolderScope scope;
    TestApp();
    CreelmillDlg* dlg = new CreelmillDlg(nullptr);
    TestApp().m_pMainWnd = dlg;
    ASSERT_TRUE(dlg->Create(CreelmillDlg::IDD, nullptr));
    const struct
    {
        int id;
        const wchar_t* file;
    } pictures[] = {{IDC_PREVIEW_PICTURE, L"ScreenBackground.bmp"}, {IDC_EMPTY_LIST_PICTURE, L"ScreenGuid.bmp"}};
    for (const auto& picture : pictures)
    {
        HWND window = ::GetDlgItem(dlg->GetSafeHwnd(), picture.id);
        ASSERT_TRUE(window != nullptr);
        RECT client = {};
        ::GetClientRect(window, &client);
        ASSERT_GT(client.right, 8);
        ASSERT_GT(client.bottom, 8);
        CGDIPlusImage expected;
        ASSERT_TRUE(expected.LoadFromFile(scope.File(picture.file).c_str()));
        expected.Resize(client.right, client.bottom);
        ASSERT_TRUE(expected.IsLoaded());
        MemoryCanvas canvas(client.right, client.bottom, RGB(255, 0, 255));
        ::SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0);
        int different = 0, samples = 0;
        for (int y = 1; y < client.bottom; y += client.bottom / 7)
        {
            for (int x = 1; x < client.right; x += client.right / 7)
            {
                Gdiplus::Color colour;
                expected.m_pBitmap->GetPixel(x, y, &colour);
                const COLORREF drawn = canvas.Pixel(x, y);
                ++samples;
                if (abs(GetRValue(drawn) - colour.GetR()) > 2 || abs(GetGValue(drawn) - colour.GetG()) > 2 ||
                    abs(GetBValue(drawn) - colour.GetB()) > 2)
                    ++different;
            }
        }
        EXPECT_EQ(0, different) << "of " << samples << " points of " << picture.file;
    }
    dlg->DestroyWindow();
    delete dlg;
    TestApp().m_pMainWnd = nullptr;
}

TEST(ScreenSaveGuard, TimeoutsAreZeroWhileTheMainWindowLivesAndRestoredAfter)
{
    ProgramFolderScope scope;
    TestApp();
    const UINT get[3] = {SPI_GETLOWPOWERTIMEOUT, SPI_GETPOWEROFFTIMEOUT, SPI_GETSCREENSAVETIMEOUT};
    const UINT set[3] = {SPI_SETLOWPOWERTIMEOUT, SPI_SETPOWEROFFTIMEOUT, SPI_SETSCREENSAVETIMEOUT};
    int before[3] = {};
    BOOL supported[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        // Known non-zero values (in this process only), so that suppression shows.
        ::SystemParametersInfoW(set[i], 600 + 60 * i, nullptr, 0);
        supported[i] = ::SystemParametersInfoW(get[i], 0, &before[i], 0);
    }
    ASSERT_TRUE(supported[2]);
    ASSERT_EQ(720, before[2]);
    g_appSetting.m_bDisableScreenSaver = 0;
    {
        CreelmillDlg dlg(nullptr); // the constructor suppresses them, whatever the settings say
        for (int i = 0; i < 3; ++i)
        {
            int now = -1;
            if (supported[i] && ::SystemParametersInfoW(get[i], 0, &now, 0))
            {
                EXPECT_EQ(0, now) << "time-out " << i;
            }
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        int after = -1;
        if (supported[i] && ::SystemParametersInfoW(get[i], 0, &after, 0))
        {
            EXPECT_EQ(before[i], after) << "time-out " << i;
        }
    }
    g_appSetting.m_bDisableScreenSaver = 1;
}

namespace
{
// Read inside the box's modal loop by the timer below.
CreelmillDlg* s_boxDlg = nullptr;
std::wstring s_boxDropPath;
int s_boxTicks = 0;
unsigned s_statesInBox = 0;
int s_waitingInBox = -1;
BOOL s_workerInBox = TRUE;

void CALLBACK DropBehindTheBox(HWND, UINT, UINT_PTR, DWORD)
{
    const std::vector<MessageBoxInfo> boxes = FindMessageBoxes(::GetCurrentProcessId());
    if (boxes.empty()) return;
    // First the drop, then (once it has been handled) what became of it, then the answer.
    if (s_boxTicks == 0)
    {
        s_statesInBox = s_boxDlg->CurrentWindowStates();
        PostFileDrop(s_boxDlg->GetSafeHwnd(), {s_boxDropPath});
    }
    else if (s_boxTicks == 1)
    {
        s_waitingInBox = static_cast<int>(s_boxDlg->m_deferredDrops.GetSize());
        s_workerInBox = s_boxDlg->m_bAddBusy;
        ::PostMessageW(boxes.front().window, WM_COMMAND, IDOK, 0);
    }
    ++s_boxTicks;
}
} // namespace

// The states read back from the real window, and a drop made while a box stands over the window:
// it waits (no worker starts behind the box) and is taken when the box closes. Before: the drop
// was taken at once, its busy window and worker started behind the open box.
TEST_F(MainWindowFixture, ADropBehindAnOpenBoxWaitsAndIsTakenWhenTheBoxCloses)
{
    EXPECT_EQ(WINDOW_IDLE, dlg->CurrentWindowStates());
    s_boxDlg = dlg;
    s_boxDropPath = scope.File(L"no such clip.avi");
    s_boxTicks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, DropBehindTheBox);
    AfxMessageBox(L"A question of the program", MB_OK);
    ::KillTimer(nullptr, timer);
    EXPECT_GE(s_boxTicks, 2);
    EXPECT_EQ(WINDOW_BOX_OPEN, s_statesInBox);
    EXPECT_EQ(1, s_waitingInBox);
    EXPECT_FALSE(s_workerInBox);
    // The box has closed: the drop is taken (its worker then refuses the missing file; the close
    // of the window ends it).
    EXPECT_TRUE(PumpUntil([&] { return dlg->m_deferredDrops.GetSize() == 0 && dlg->m_pAddThread != nullptr; }));
}
