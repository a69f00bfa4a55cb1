// The holds on a window's enabled state (afxwindowholds.h), taken and given back by another
// thread while the window's own thread does not answer.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <afxwindowholds.h>
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

using namespace testsupport;

// A worker's box closes while the window's thread does not answer (its change is only posted), and
// the worker's next box holds the window at once, before that change is applied. The window is
// enabled once its thread takes its messages again. Before: the second box's hold noted the window
// as disabled (it still showed the first box's hold), and gave it back so when it went: no hold
// left, and the window disabled for good.
TEST(WindowHolds, TwoBoxesOfAWorkerWhileTheWindowsThreadIsBusyLeaveTheWindowToTheHolds)
{
    HostWindow window(HostOptions().Visible().At(10, 10, 300, 200).Title(L"held"));
    const HWND hWnd = window.GetSafeHwnd();
    ASSERT_TRUE(::IsWindowEnabled(hWnd));
    int firstBox = 0, secondBox = 0;

    // The first box shows: its hold is applied by this thread, which answers.
    std::atomic<bool> held(false);
    std::thread showing(
        [&]
        {
            HoldWindowForBox(hWnd, &firstBox);
            held = true;
        });
    EXPECT_TRUE(PumpUntil([&] { return held.load(); }));
    showing.join();
    ASSERT_FALSE(::IsWindowEnabled(hWnd));

    // This thread answers nothing until the worker is done: the first box closes, the second shows
    // and closes.
    std::thread worker(
        [&]
        {
            ReleaseWindowHold(hWnd, &firstBox);
            HoldWindowForBox(hWnd, &secondBox);
            ReleaseWindowHold(hWnd, &secondBox);
        });
    worker.join();
    EXPECT_EQ(0, WindowHoldCount(hWnd));

    // Every posted change is taken once this thread is idle.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(::IsWindowEnabled(hWnd));
}

namespace
{

class CHoldsTestApp : public CWinApp
{
};

// The message box of this process that says `text`, once it shows; null when none does.
HWND WaitForBoxSaying(const std::wstring& text)
{
    HWND found = nullptr;
    PumpUntil(
        [&]
        {
            for (const MessageBoxInfo& box : FindMessageBoxes(::GetCurrentProcessId()))
                if (box.text == text) found = box.window;
            return found != nullptr;
        });
    return found;
}

} // namespace

// A box of the window's thread, shown while a box of a worker stands over the main window (its
// last active popup), is owned by the main window: the worker's box stays enabled and can be
// answered on its own thread while this one stands. Before: the box took the worker's box as its
// owner and held it disabled until the box itself was answered (a job's end box over the notice of
// a file the add refused).
TEST(WindowHolds, ABoxOfTheWindowsThreadPassesOverTheBoxOfAWorker)
{
    CHoldsTestApp app;
    HostWindow main(HostOptions().Visible().At(10, 10, 300, 200).Title(L"main"));
    const HWND hMain = main.GetSafeHwnd();
    app.m_pMainWnd = &main;
    std::atomic<int> noticeAnswer(0);
    std::thread worker(
        [&]
        {
            CWindowBoxHold hold(hMain);
            noticeAnswer = ::MessageBoxW(hMain, L"the worker's notice", L"notice", MB_OK);
        });
    const HWND notice = WaitForBoxSaying(L"the worker's notice");
    EXPECT_NE(nullptr, notice);
    EXPECT_TRUE(PumpUntil([&] { return ::GetLastActivePopup(hMain) == notice; }))
        << "the notice is the popup a box would go to";

    struct Seen
    {
        HWND owner = nullptr;
        BOOL noticeEnabled = FALSE;
        bool answered = false;
    } seen;
    std::thread user(
        [&]
        {
            MessageBoxInfo box;
            box.window = WaitForBoxSaying(L"the window's box");
            if (box.window == nullptr) return;
            seen.owner = ::GetWindow(box.window, GW_OWNER);
            seen.noticeEnabled = ::IsWindowEnabled(notice);
            seen.answered = DismissMessageBox(box, IDOK);
        });
    EXPECT_EQ(IDOK, AfxMessageBox(L"the window's box", MB_OK));
    user.join();
    EXPECT_TRUE(seen.answered);
    EXPECT_EQ(hMain, seen.owner);
    EXPECT_TRUE(seen.noticeEnabled);

    MessageBoxInfo noticeBox;
    noticeBox.window = notice;
    EXPECT_TRUE(DismissMessageBox(noticeBox, IDOK));
    EXPECT_TRUE(PumpUntil([&] { return noticeAnswer.load() != 0; }));
    worker.join();
    EXPECT_EQ(IDOK, noticeAnswer.load());
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(hMain) != FALSE; }));
    EXPECT_EQ(0, WindowHoldCount(hMain));
    app.m_pMainWnd = nullptr;
}
