// Real drags of cool toolbar buttons under OLE, made with SendInput: the modifier that starts
// them, moving and copying between two bars, deleting by dragging off every bar, and the parent
// refusing the drag.
#include "CoolToolBarTestSupport.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using toolkittest::NotifyFrame;
using toolkittest::TestBar;

const UINT kCommands[] = {100, 101, 102, 103, 104, 105};

void SendMouse(DWORD flags, CPoint at = CPoint(-1, -1))
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (at.x >= 0)
    {
        in.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        in.mi.dx = (at.x * 65535 + ::GetSystemMetrics(SM_CXSCREEN) / 2) / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = (at.y * 65535 + ::GetSystemMetrics(SM_CYSCREEN) / 2) / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    ::SendInput(1, &in, sizeof(INPUT));
}

// A key pressed or released as a keyboard gives it; waits until this thread sees the new state.
bool SendKey(WORD vk, bool down)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(INPUT));
    return testsupport::PumpUntil([&] { return (::GetKeyState(vk) < 0) == down; });
}

// Sends a key as a held key of a keyboard repeats it (a press without a release).
void RepeatKeys(const std::vector<WORD>& keys)
{
    for (WORD vk : keys)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.wScan = (WORD)::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
        ::SendInput(1, &in, sizeof(INPUT));
    }
}

// The left button from a helper thread, so that OLE's drag loop on the test's thread sees real
// input: pressed at `from` and moved to `to` in steps, then released once `release` is set, or
// at once when there is nothing to wait for. The held keys repeat before every move and while
// the cursor rests, as a keyboard repeats a held key: Wine takes the key state from the display
// (which knows nothing of keys sent here) when the pointer moves under the drag's capture.
class MouseDrag
{
public:
    MouseDrag(CPoint from, CPoint to, std::vector<WORD> keys, bool releaseOnArrival)
        : m_release(::CreateEventW(NULL, TRUE, releaseOnArrival, NULL))
    {
        m_thread = std::thread([this, from, to, keys] { Run(from, to, keys); });
    }
    ~MouseDrag()
    {
        Release();
        m_thread.join();
        ::CloseHandle(m_release);
    }
    MouseDrag(const MouseDrag&) = delete;
    MouseDrag& operator=(const MouseDrag&) = delete;
    HANDLE ReleaseEvent() const { return m_release; }
    void Release() { ::SetEvent(m_release); }
    bool Arrived() const { return m_arrived; }
    bool Finished() const { return m_finished; }

private:
    void Run(CPoint from, CPoint to, const std::vector<WORD>& keys)
    {
        SendMouse(0, from);
        ::Sleep(30); // pacing of the input, as a hand gives it
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        for (int step = 1; step <= 8; ++step)
        {
            RepeatKeys(keys);
            SendMouse(0, CPoint(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8));
            ::Sleep(30);
        }
        m_arrived = true;
        // Until the release the held keys go on repeating, or small moves keep OLE's loop going
        // (each move makes the display report the keys up again).
        for (DWORD i = 0;
             ::WaitForSingleObject(m_release, 50) != WAIT_OBJECT_0 && i * 50 < testsupport::kHarnessTimeoutMs; ++i)
        {
            if (keys.empty())
                SendMouse(0, (i % 2) ? to : CPoint(to.x, to.y + 1));
            else
                RepeatKeys(keys);
        }
        SendMouse(MOUSEEVENTF_LEFTUP);
        m_finished = true;
    }

    HANDLE m_release;
    std::atomic<bool> m_arrived{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

class CoolToolBarDrags : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        testsupport::ParkCursor();
        host = std::make_unique<testsupport::HostWindow>(
            testsupport::HostOptions().Popup().Visible().Topmost().At(60, 60, 600, 240));
        ASSERT_NE(nullptr, host->m_hWnd);
        ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 240), host.get()));
        Make(a, 4000, {100, 101, 102});
        Make(b, 4001, {103, 104});
        frame.RecalcLayout();
        ASSERT_TRUE(host->BringToFront());
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    void TearDown() override
    {
        for (WORD vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
            if (::GetKeyState(vk) < 0) SendKey(vk, false);
        for (TestBar* bar : {&a, &b})
        {
            bar->GetDropTarget()->Revoke();
            bar->DestroyWindow();
        }
        frame.DestroyWindow();
        host.reset();
        testsupport::ParkCursor();
        ::OleUninitialize();
    }
    void Make(TestBar& bar, UINT id, std::vector<UINT> buttons)
    {
        ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, id));
        ASSERT_TRUE(bar.SetButtons(buttons.data(), (int)buttons.size()));
        bar.SetCustomizableCommands(kCommands, 6);
        bar.SetCustomizable(TRUE, TRUE);
    }
    static std::vector<int> Ids(TestBar& bar)
    {
        std::vector<int> ids;
        for (int i = 0; i < bar.GetCount(); ++i) ids.push_back((int)bar.GetItemID(i));
        return ids;
    }
    // A screen point in button `index` of `bar`, `fraction` of its width from the left.
    static CPoint InButton(TestBar& bar, int index, double fraction = 0.5)
    {
        CRect rect;
        bar.GetItemRect(index, rect);
        bar.ClientToScreen(rect);
        return CPoint(rect.left + (int)(rect.Width() * fraction), rect.CenterPoint().y);
    }
    // Drags from `from` to `to` with the modifier keys held. With `releaseOn` the button goes up
    // once that event is set (by a bar seeing the drag), otherwise right after the moves: the
    // input arrives in order, so the release comes with the cursor at `to`. Returns when bar A
    // has handled the press (and the drag it started) and the button is up. The keys go down once
    // the cursor is over the window: Wine takes the key state from the display when the pointer
    // enters a window.
    void Drag(CPoint from, CPoint to, std::vector<WORD> keys, HANDLE* releaseOn)
    {
        ASSERT_TRUE(testsupport::MoveCursorTo(from));
        for (WORD vk : keys) ASSERT_TRUE(SendKey(vk, true));
        {
            MouseDrag mouse(from, to, keys, releaseOn == nullptr);
            if (releaseOn != nullptr) *releaseOn = mouse.ReleaseEvent();
            // Only a drag-over after the last move counts: every move is taken from the queue.
            b.signalReady = [&]
            {
                return mouse.Arrived() && (HIWORD(::GetQueueStatus(QS_MOUSEMOVE | QS_MOUSEBUTTON)) == 0);
            };
            EXPECT_TRUE(testsupport::PumpUntil(
                [&] { return a.pressesHandled > 0 && mouse.Finished() && ::GetKeyState(VK_LBUTTON) >= 0; }));
            b.signalReady = nullptr;
            if (releaseOn != nullptr) *releaseOn = NULL;
        }
        for (WORD vk : keys) EXPECT_TRUE(SendKey(vk, false));
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }

    std::unique_ptr<testsupport::HostWindow> host;
    NotifyFrame frame;
    TestBar a, b;
};

TEST_F(CoolToolBarDrags, ShiftMovesAButtonToAnotherBar)
{
    Drag(InButton(a, 1), InButton(b, 1, 0.8), {VK_SHIFT}, &b.signalOnDragOver);
    EXPECT_EQ((std::vector<int>{100, 102}), Ids(a));
    EXPECT_EQ((std::vector<int>{103, 104, 101}), Ids(b));
    EXPECT_EQ(-1, a.GetCurrentButton());
}

TEST_F(CoolToolBarDrags, CtrlCopiesIt)
{
    // Released once the target has seen the drag over it with Ctrl held.
    b.signalKeys = MK_CONTROL;
    Drag(InButton(a, 1), InButton(b, 0, 0.2), {VK_SHIFT, VK_CONTROL}, &b.signalOnDragOver);
    EXPECT_EQ((std::vector<int>{100, 101, 102}), Ids(a));
    EXPECT_EQ((std::vector<int>{101, 103, 104}), Ids(b));
}

TEST_F(CoolToolBarDrags, ReleasedOffEveryBarItIsDeleted)
{
    CRect client;
    frame.GetClientRect(client);
    CPoint below(client.CenterPoint().x, client.bottom - 10);
    frame.ClientToScreen(&below);
    Drag(InButton(a, 1), below, {VK_SHIFT}, nullptr);
    EXPECT_EQ((std::vector<int>{100, 102}), Ids(a));
    EXPECT_EQ((std::vector<int>{103, 104}), Ids(b));
}

TEST_F(CoolToolBarDrags, WithAltDragOnlyAltStartsIt)
{
    a.ModifyStyle(0, TBSTYLE_ALTDRAG);
    Drag(InButton(a, 1), InButton(b, 1, 0.8), {VK_SHIFT}, nullptr);
    EXPECT_EQ(0, b.dragEnters);
    EXPECT_EQ((std::vector<int>{100, 101, 102}), Ids(a));
    EXPECT_EQ((std::vector<int>{103, 104}), Ids(b));

    a.pressesHandled = 0;
    Drag(InButton(a, 1), InButton(b, 1, 0.8), {VK_MENU}, &b.signalOnDragOver);
    EXPECT_EQ((std::vector<int>{100, 102}), Ids(a));
    EXPECT_EQ((std::vector<int>{103, 104, 101}), Ids(b));
}

TEST_F(CoolToolBarDrags, AParentRefusingTheDeleteCancelsTheDrag)
{
    frame.onNotify = [](NMHDR* header, LRESULT& result)
    {
        result = 0;
        return header->code == TBN_QUERYDELETE;
    };
    Drag(InButton(a, 1), InButton(b, 1, 0.8), {VK_SHIFT}, nullptr);
    EXPECT_EQ(0, b.dragEnters);
    EXPECT_EQ((std::vector<int>{100, 101, 102}), Ids(a));
    EXPECT_EQ((std::vector<int>{103, 104}), Ids(b));
}

} // namespace
