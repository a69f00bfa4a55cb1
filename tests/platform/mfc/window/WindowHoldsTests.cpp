// The holds on a window's enabled state (afxwindowholds.h), taken and given back by another
// thread while the window's own thread does not answer.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <afxwindowholds.h>
#include "support/HostWindow.h"
#include "support/MessagePump.h"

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
