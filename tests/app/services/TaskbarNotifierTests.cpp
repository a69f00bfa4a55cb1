// The taskbar pop-up on real windows: the edge choice, the slide at the bottom edge step by step
// with its timers and states, a show while it disappears, the left edge, the skin's region, the
// click, hover and cursor, and a pop-up without a usable skin.
#include <gtest/gtest.h>
#include <vector>
#include "app/services/TaskbarNotifier.h"
#include "core/PrivateMessages.h"
#include "resources/resource.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"

using namespace testsupport;

namespace
{

// Drives a real pop-up window and checks what it does on screen. Each fixture test starts with a
// skinned pop-up on a visible owner, calls Show and pumps messages, because the slide advances by
// timer messages handled on this thread. A subclass notes state and window position after each
// timer tick, so a whole slide can be checked afterwards step by step. The expected numbers follow
// from a skin of 240 by 100 pixels moved two pixels a step. The work area is shared with the whole
// desktop, so the test that changes it puts it back.
const COLORREF kTransparent = RGB(0, 0, 200);

// A pop-up that notes, after each of its timer ticks, the timer, its state and its position.
struct RecordingNotifier : CTaskbarNotifier
{
    struct Tick
    {
        UINT_PTR timer;
        int state;
        POINT position;
        bool visible;
    };
    std::vector<Tick> ticks;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class handles the tick first, so the entry holds the state and position the
        // tick led to, not those before it.
        const LRESULT result = CTaskbarNotifier::WindowProc(message, wParam, lParam);
        if (message == WM_TIMER)
        {
            // Screen coordinates of the window itself, so the ticks show where it really stands
            // and not only what the notifier's fields say.
            RECT rect = {};
            ::GetWindowRect(m_hWnd, &rect);
            ticks.push_back({wParam, m_nState, {rect.left, rect.top}, ::IsWindowVisible(m_hWnd) != FALSE});
        }
        return result;
    }
};

// The desktop without the taskbar, asked for anew at each call because the left edge test changes
// it while running.
RECT WorkArea()
{
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

struct NotifierFixture : ::testing::Test
{
    // Declared before the notifier and so destroyed after it: the pop-up goes while its owner
    // still exists.
    HostWindow owner{HostOptions().Visible().At(20, 20, 300, 200).Title(L"owner")};
    RecordingNotifier notifier;

    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(notifier.Create(&owner));
        // The last three arguments are the red, green and blue of the transparent colour, the same
        // value as kTransparent.
        ASSERT_EQ(1, notifier.LoadSkin(IDB_NOTIFIER_SKIN, 0, 0, 200));
        notifier.SetFonts(L"Tahoma", 90, 0, CTaskbarNotifier::STYLE_UNDERLINE);
        // A COLORREF keeps red in its low byte: 0xC80000 is a blue and 0x0000C8 a red.
        notifier.SetTextColors(0xC80000, 0x0000C8);
        // Needs the skin's size, so it must follow LoadSkin. With 240 by 100 the text area is 30,
        // 10 to 230, 75.
        notifier.SetTextArea(RECT{30, 10, notifier.m_nSkinWidth - 10, notifier.m_nSkinHeight - 25});
    }
    // Pumps messages while it waits: timer messages are handled only when this thread dispatches
    // them, so a plain sleep would leave the pop-up where it is. False means the state was not
    // seen in time.
    bool WaitForState(int state, DWORD timeoutMs = kHarnessTimeoutMs)
    {
        return PumpUntil([&] { return notifier.m_nState == state; }, timeoutMs);
    }
};

} // namespace

TEST(TaskbarNotifierEdge, ChosenFromTheWorkArea)
{
    // The screen is 1280 by 1024. A work area narrower than that means a side edge: left when its
    // left is above 0, otherwise right. Only at full width does the height count, so {0, 30, 1280,
    // 1024} gives the top, while {60, 30, 1280, 1024} gives the left.
    const struct
    {
        RECT work;
        int expected;
    } cases[] = {
        {{0, 0, 1280, 1024}, CTaskbarNotifier::EDGE_BOTTOM}, // no taskbar at all
        {{0, 0, 1280, 994}, CTaskbarNotifier::EDGE_BOTTOM},  {{0, 30, 1280, 1024}, CTaskbarNotifier::EDGE_TOP},
        {{0, 0, 1220, 1024}, CTaskbarNotifier::EDGE_RIGHT},  {{60, 0, 1280, 1024}, CTaskbarNotifier::EDGE_LEFT},
        {{60, 30, 1280, 1024}, CTaskbarNotifier::EDGE_LEFT}, // narrower decides before lower
        {{0, 30, 1220, 1024}, CTaskbarNotifier::EDGE_RIGHT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CTaskbarNotifier::ChooseEdge(c.work, 1280, 1024))
            << c.work.left << "," << c.work.top << "," << c.work.right << "," << c.work.bottom;
}

TEST_F(NotifierFixture, BottomEdgeSlidesOutInFiftyStepsWaitsAndSlidesBack)
{
    const RECT work = WorkArea();
    // The positions below hold only for a pop-up at the bottom, so a desktop with its taskbar
    // elsewhere stops the test here.
    ASSERT_EQ(CTaskbarNotifier::EDGE_BOTTOM,
              CTaskbarNotifier::ChooseEdge(work, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
    // Attached before Show, so that the very first tick is counted.
    MessageRecorder recorder(notifier.GetSafeHwnd());
    recorder.RecordOnly({WM_TIMER});

    // The update check's timings, with a short stay to keep the test short.
    const DWORD started = ::GetTickCount();
    notifier.Show(L"A newer version", 500, 300, 500);
    // 100 pixels of height at 2 a step are 50 steps, and 500 ms over 50 steps is 10 ms a tick.
    EXPECT_EQ(10, notifier.m_nAppearTick);
    EXPECT_EQ(10, notifier.m_nHideTick);
    EXPECT_EQ(CTaskbarNotifier::EDGE_BOTTOM, notifier.m_nEdge);
    EXPECT_EQ(work.right - 240, notifier.m_ptStart.x);
    // The top of the pop-up starts on the work area's lower border, so none of it is inside yet.
    EXPECT_EQ(work.bottom, notifier.m_ptStart.y);
    EXPECT_TRUE(::IsWindowVisible(notifier.GetSafeHwnd()));
    ASSERT_TRUE(WaitForState(CTaskbarNotifier::STATE_WAITING));
    // Taken before the wait for the hidden state, so that it covers the slide out alone and not
    // the stay or the way back.
    const DWORD slidOut = ::GetTickCount() - started;
    ASSERT_TRUE(WaitForState(CTaskbarNotifier::STATE_HIDDEN));

    // Timer 1 moves the pop-up out, timer 2 ends the stay with a single tick, timer 3 moves it
    // back: 50 + 1 + 50 = 101 messages.
    std::vector<ExpectedMessage> expected;
    for (int i = 0; i < 50; ++i) expected.push_back({WM_TIMER, kPosted | kWParam, 1});
    expected.push_back({WM_TIMER, kPosted | kWParam, 2});
    for (int i = 0; i < 50; ++i) expected.push_back({WM_TIMER, kPosted | kWParam, 3});
    EXPECT_MESSAGES(recorder, expected);
    // 50 ticks of at least 10 ms each.
    EXPECT_GE(slidOut, 450u);

    ASSERT_EQ(101u, notifier.ticks.size());
    for (int i = 0; i < 50; ++i)
    {
        const auto& tick = notifier.ticks[i];
        EXPECT_EQ(work.right - 240, tick.position.x) << i;
        EXPECT_EQ(work.bottom - 2 * (i + 1), tick.position.y) << i;
        // The fiftieth tick makes the last step and changes the state in one go; no further tick
        // is spent on arriving.
        EXPECT_EQ(i < 49 ? CTaskbarNotifier::STATE_APPEARING : CTaskbarNotifier::STATE_WAITING, tick.state) << i;
    }
    EXPECT_EQ(work.bottom - 100, notifier.ticks[49].position.y);
    // Index 50 is the stay's tick, so the way back starts at 51. Only 49 steps are compared, the
    // last at 2 pixels above the border; the fiftieth hides the window and is checked on its own
    // below.
    for (int i = 0; i < 49; ++i)
    {
        const auto& tick = notifier.ticks[51 + i];
        EXPECT_EQ(work.bottom - 100 + 2 * (i + 1), tick.position.y) << i;
        EXPECT_EQ(CTaskbarNotifier::STATE_DISAPPEARING, tick.state) << i;
    }
    const auto& last = notifier.ticks.back();
    EXPECT_EQ(CTaskbarNotifier::STATE_HIDDEN, last.state);
    EXPECT_FALSE(last.visible);
    // States in order: appearing, waiting, disappearing, hidden.
    std::vector<int> states;
    // Runs of the same state are folded into one entry, which leaves just the order of the
    // changes.
    for (const auto& tick : notifier.ticks)
        if (states.empty() || states.back() != tick.state) states.push_back(tick.state);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), states);
}

TEST_F(NotifierFixture, ShowWhileDisappearingIsFullyOutAtOnceAndWaitsAgain)
{
    const RECT work = WorkArea();
    // The way back is given 2000 ms, 40 ms a step, which leaves time to catch the pop-up halfway.
    notifier.Show(L"first", 100, 50, 2000);
    ASSERT_TRUE(WaitForState(CTaskbarNotifier::STATE_DISAPPEARING));
    // Above -96 means at least three steps back, to -94, so the jump to -100 after the second Show
    // can be told from standing still.
    ASSERT_TRUE(PumpUntil([&] { return notifier.m_ptCurrent.y > work.bottom - 96; }));
    ASSERT_NE(CTaskbarNotifier::STATE_HIDDEN, notifier.m_nState);

    // From here the indexes count only the ticks after the second Show.
    notifier.ticks.clear();
    notifier.Show(L"second", 100, 200, 100);
    // Read before any message is pumped: the position comes from Show itself and not from a tick.
    RECT rect = {};
    ::GetWindowRect(notifier.GetSafeHwnd(), &rect);
    EXPECT_EQ(work.bottom - 100, rect.top);
    // The state stays at disappearing even during the new stay, so the test waits for the hidden
    // state next and not for the waiting one.
    EXPECT_EQ(CTaskbarNotifier::STATE_DISAPPEARING, notifier.m_nState);
    EXPECT_EQ(CString(L"second"), notifier.m_strText);
    ASSERT_TRUE(WaitForState(CTaskbarNotifier::STATE_HIDDEN));
    // The stay again (timer 2), then the way back from the fully shown position.
    ASSERT_GE(notifier.ticks.size(), 3u);
    EXPECT_EQ(2u, notifier.ticks[0].timer);
    EXPECT_EQ(work.bottom - 100, notifier.ticks[0].position.y);
    EXPECT_EQ(3u, notifier.ticks[1].timer);
    EXPECT_EQ(work.bottom - 98, notifier.ticks[1].position.y);
}

TEST_F(NotifierFixture, LeftEdgeSlidesInFromTheLeftAtTheBottomOfTheWorkArea)
{
    const RECT original = WorkArea();
    RECT left = original;
    left.left = 80;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_SETWORKAREA, 0, &left, 0));
    const RECT work = WorkArea();
    // FAIL leaves the test at once, so the work area is put back before it.
    if (work.left != 80)
    {
        ::SystemParametersInfoW(SPI_SETWORKAREA, 0, const_cast<RECT*>(&original), 0);
        FAIL() << "the work area did not change";
    }
    notifier.Show(L"left", 240, 50, 240);
    EXPECT_EQ(CTaskbarNotifier::EDGE_LEFT, notifier.m_nEdge);
    EXPECT_EQ(2, notifier.m_nAppearTick); // 120 steps across the width
    // One full skin width left of the work area: the pop-up's right side touches 80 and nothing of
    // it is inside.
    EXPECT_EQ(80 - 240, notifier.m_ptStart.x);
    EXPECT_EQ(work.bottom - 100, notifier.m_ptStart.y);
    // Kept in a variable and asserted only after the work area is restored, since a failed ASSERT
    // would return and leave the desktop changed.
    const bool out = WaitForState(CTaskbarNotifier::STATE_WAITING);
    RECT rect = {};
    ::GetWindowRect(notifier.GetSafeHwnd(), &rect);
    notifier.HideNow();
    ::SystemParametersInfoW(SPI_SETWORKAREA, 0, const_cast<RECT*>(&original), 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(80, rect.left);
    EXPECT_EQ(work.bottom - 100, rect.top);
    EXPECT_EQ(CTaskbarNotifier::STATE_HIDDEN, notifier.m_nState);
    EXPECT_FALSE(::IsWindowVisible(notifier.GetSafeHwnd()));
}

TEST_F(NotifierFixture, TransparentSkinPixelsAreOutsideTheRegionAndClickThrough)
{
    // The region follows the skin pixel by pixel.
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(NULL));
    CBitmap* old = memory.SelectObject(&notifier.m_bmpSkin);
    // GetWindowRgn copies into a region that must already exist; it returns ERROR for a window
    // without one.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(notifier.GetSafeHwnd(), region));
    int transparent = 0, mismatches = 0;
    for (int y = 0; y < notifier.m_nSkinHeight; ++y)
        for (int x = 0; x < notifier.m_nSkinWidth; ++x)
        {
            const bool clear = memory.GetPixel(x, y) == kTransparent;
            transparent += clear;
            // A pixel is wrong when it is transparent yet inside the region, or opaque yet outside
            // it; both make the two sides equal.
            mismatches += clear == (::PtInRegion(region, x, y) != FALSE);
        }
    // A bitmap can be selected into only one device context at a time, so the skin is released
    // before the pop-up is shown and has to draw it.
    memory.SelectObject(old);
    ::DeleteObject(region);
    // Without a single transparent pixel the comparison would prove little.
    EXPECT_GT(transparent, 0);
    EXPECT_EQ(0, mismatches);

    // Over a transparent corner the window beneath is hit, over the card the pop-up.
    notifier.Show(L"click-through", 100, 5000, 100);
    ASSERT_TRUE(WaitForState(CTaskbarNotifier::STATE_WAITING));
    RECT rect = {};
    ::GetWindowRect(notifier.GetSafeHwnd(), &rect);
    // Which window lies beneath depends on the desktop, so only the pop-up is ruled out.
    EXPECT_NE(notifier.GetSafeHwnd(), ::WindowFromPoint(POINT{rect.left, rect.top}));
    EXPECT_EQ(notifier.GetSafeHwnd(), ::WindowFromPoint(POINT{rect.left + 120, rect.top + 50}));
    notifier.HideNow();
}

TEST_F(NotifierFixture, ClickPostsTheMessageToTheOwnerOnly)
{
    notifier.Show(L"click", 100, 5000, 100);
    ASSERT_TRUE(WaitForState(CTaskbarNotifier::STATE_WAITING));
    // The pop-up and its owner (its parent in the window tree): the message reaches the owner only.
    ASSERT_EQ(owner.GetSafeHwnd(), ::GetParent(notifier.GetSafeHwnd()));
    MessageRecorder recorder(notifier.GetSafeHwnd(), true);
    recorder.RecordOnly({WM_NOTIFIER_CLICKED});
    ::SendMessageW(notifier.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 50));
    ::SendMessageW(notifier.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(120, 50));
    // The click is posted, not sent, so it arrives only once the queue is pumped.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_MESSAGES(recorder, {{WM_NOTIFIER_CLICKED, kPosted | kParent | kWParam | kLParam, 0, 0}});
    // A click does not end the stay: the pop-up remains until its timer or HideNow.
    EXPECT_EQ(CTaskbarNotifier::STATE_WAITING, notifier.m_nState);
    EXPECT_TRUE(::IsWindowVisible(notifier.GetSafeHwnd()));
    notifier.HideNow();
}

TEST_F(NotifierFixture, HoverChangesTheTextLookAndTheCursorIsAHand)
{
    ::SendMessageW(notifier.GetSafeHwnd(), WM_MOUSEHOVER, 0, MAKELPARAM(120, 50));
    EXPECT_EQ(1, notifier.m_bHover);
    ::SendMessageW(notifier.GetSafeHwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(0, notifier.m_bHover);

    ::SendMessageW(notifier.GetSafeHwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(notifier.GetSafeHwnd()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // System cursors are shared, so loading the hand again gives the same handle and the two can
    // be compared.
    EXPECT_EQ(::LoadCursorW(NULL, IDC_HAND), ::GetCursor());

    // The background is the skin, drawn at 0, 0.
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(NULL));
    CBitmap target;
    CClientDC screen(NULL);
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and a bitmap
    // compatible with it would lose the colours.
    ASSERT_TRUE(target.CreateCompatibleBitmap(&screen, 240, 100));
    CBitmap* old = memory.SelectObject(&target);
    // A colour of the test's own, so that the pixel read later must have been drawn by the pop-up.
    memory.FillSolidRect(0, 0, 240, 100, RGB(1, 2, 3));
    EXPECT_NE(0,
              ::SendMessageW(notifier.GetSafeHwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.GetSafeHdc()), 0));
    const COLORREF drawn = memory.GetPixel(120, 90);
    memory.SelectObject(old);
    CDC skin;
    ASSERT_TRUE(skin.CreateCompatibleDC(NULL));
    CBitmap* oldSkin = skin.SelectObject(&notifier.m_bmpSkin);
    EXPECT_EQ(skin.GetPixel(120, 90), drawn);
    skin.SelectObject(oldSkin);
}

TEST(TaskbarNotifierSkin, WithoutAUsableSkinShowDoesNothing)
{
    TestApp();
    HostWindow owner(HostOptions().At(0, 0, 100, 100));
    {
        CTaskbarNotifier notifier;
        ASSERT_TRUE(notifier.Create(&owner));
        // No skin has this resource number, so loading reports 0.
        EXPECT_EQ(0, notifier.LoadSkin(4242, 0, 0, 200));
        notifier.Show(L"no skin", 500, 3000, 500);
        EXPECT_EQ(CTaskbarNotifier::STATE_HIDDEN, notifier.m_nState);
        EXPECT_FALSE(::IsWindowVisible(notifier.GetSafeHwnd()));
    }
    {
        // A skin narrower than one step.
        CTaskbarNotifier notifier;
        ASSERT_TRUE(notifier.Create(&owner));
        // Set by hand, without LoadSkin: the width of 1 is refused although the height of 100
        // would give fifty steps.
        notifier.m_nSkinWidth = 1;
        notifier.m_nSkinHeight = 100;
        notifier.Show(L"too small", 500, 3000, 500);
        EXPECT_EQ(CTaskbarNotifier::STATE_HIDDEN, notifier.m_nState);
        EXPECT_FALSE(::IsWindowVisible(notifier.GetSafeHwnd()));
    }
    {
        // No transparent colour: no region.
        CTaskbarNotifier notifier;
        ASSERT_TRUE(notifier.Create(&owner));
        EXPECT_EQ(1, notifier.LoadSkin(IDB_NOTIFIER_SKIN, -1, 0, 0));
        EXPECT_EQ(nullptr, notifier.m_hRegion);
        EXPECT_EQ(240, notifier.m_nSkinWidth);
        EXPECT_EQ(100, notifier.m_nSkinHeight);
    }
}
