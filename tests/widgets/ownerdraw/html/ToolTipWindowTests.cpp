// The HTML tooltip window on real windows under Wine: tools and their lookup, the show and hide
// timers in their order, fading, the real cursor resting on a tool, link clicks and the key
// forwarding, notifications, placement on the screen and the pixels of a composed tip.
#include "ToolTipTestSupport.h"
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include <afxscrollview.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tiptest;
using testsupport::ExpectedMessage;
using testsupport::HostOptions;
using testsupport::kParent;
using testsupport::kPosted;
using testsupport::kSent;
using testsupport::kWParam;
using testsupport::MemoryCanvas;
using testsupport::MessageRecorder;
using testsupport::MoveCursorTo;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::PumpUntilIdle;

namespace
{

// Lies in the WM_APP range (0x8000 to 0xBFFF), so no system message can pass the owner's filter as
// this one.
const UINT kLinkMessage = 0x8075;

// Records the transparency of every frame it composes.
class RecordingTip : public ShowableTip<CPPToolTip>
{
public:
    // Holds one entry per change of transparency, not one per paint; tests that need only a later
    // show must clear it first.
    std::vector<int> frames;
    void DrawBorder(HDC hdc, HRGN region) override
    {
        // A repaint at an unchanged transparency adds nothing, so extra paints cannot upset an
        // exact comparison: paints at 100, 100, 80 leave 100, 80.
        if (frames.empty() || frames.back() != GetTransparency()) frames.push_back(GetTransparency());
        CPPToolTip::DrawBorder(hdc, region);
    }
    // Deletes the bitmap and clears the member together, so no later paint can pick up a dead
    // handle.
    void ForgetScreenCopy()
    {
        if (m_hScreenCopy != nullptr) ::DeleteObject(m_hScreenCopy);
        m_hScreenCopy = nullptr;
    }
};

// Members are destroyed in reverse order: the tip goes first, then the owner, then the hook. Keep
// the tip declared after the owner that it is created on. The two child windows are never
// destroyed by hand, since they go with their parent window.
struct ToolTipWindow : ::testing::Test
{
    // Without the hook the messages the pump takes off the queue would not reach
    // TipOwner::PreTranslateMessage, and the tip would never hear of mouse moves or keys.
    PreTranslateHook hook;
    TipOwner owner{HostOptions().Popup().Topmost().Visible().At(120, 140, 320, 200).Title(L"tip owner")};
    HWND first = nullptr;
    HWND second = nullptr;
    RecordingTip tip;

    void SetUp() override
    {
        ASSERT_TRUE(hook.Installed());
        ASSERT_TRUE(owner.m_hWnd != nullptr);
        // Covers (20, 20) to (140, 60) in the owner's client area, right and bottom excluded. The
        // lookup test depends on these numbers.
        first = ::CreateWindowExW(0, L"STATIC", L"first", WS_CHILD | WS_VISIBLE, 20, 20, 120, 40, owner.m_hWnd,
                                  reinterpret_cast<HMENU>(1134), nullptr, nullptr);
        // Covers (20, 110) to (140, 150), clear of the first window. Its 120 pixels of width are
        // later split into two tools at x = 60.
        second = ::CreateWindowExW(0, L"STATIC", L"second", WS_CHILD | WS_VISIBLE, 20, 110, 120, 40, owner.m_hWnd,
                                   reinterpret_cast<HMENU>(1133), nullptr, nullptr);
        ASSERT_TRUE(first != nullptr && second != nullptr);
        // The pointer is parked before the tip exists, so wherever an earlier test left it, it
        // does not begin on a tool.
        ASSERT_TRUE(MoveCursorTo(testsupport::AwayFromEverything()));
        owner.tip = &tip;
        ASSERT_TRUE(tip.Create(&owner, TRUE));
        tip.SetDelayTime(CPPToolTip::kDelayAnimation, 0); // no animation ticks in the recordings
        // Tests rely on this value: the first one measures that at least 200 ms pass, and the
        // settings test reads it back.
        tip.SetDelayTime(CPPToolTip::kDelayInitial, 200);
        // Messages left over from creating the windows are drained here, before a test attaches a
        // recorder.
        ASSERT_TRUE(PumpUntilIdle());
    }

    void TearDown() override
    {
        // The tip is destroyed before the owner, so the pointer is cleared first; the owner then
        // relays nothing to a tip that is gone.
        owner.tip = nullptr;
        MoveCursorTo(testsupport::AwayFromEverything());
    }

    // Builds a tool whose mask names only the behaviour. A test that wants its own direction must
    // add kMaskDirection as well, as the placement test does.
    static struToolInfo Tool(UINT id, const wchar_t* html, UINT behaviour = 0)
    {
        struToolInfo tool;
        tool.nIDTool = id;
        tool.sTooltip = html;
        tool.nMask = struToolInfo::kMaskBehaviour;
        tool.nBehaviour = behaviour;
        return tool;
    }

    // Gives the centre in screen coordinates, moved right by dx. The tools are 120 pixels wide, so
    // a small dx is a real move that stays inside the same tool.
    static POINT Centre(HWND window, int dx = 0)
    {
        RECT rect;
        ::GetWindowRect(window, &rect);
        return POINT{(rect.left + rect.right) / 2 + dx, (rect.top + rect.bottom) / 2};
    }

    // Rests the real cursor at a screen point and lets the owner's loop see the move there.
    void MoveOver(HWND window, POINT screen)
    {
        // A failed ASSERT here leaves only this helper, before the move is posted; the calling
        // test runs on and fails at a later check or wait.
        ASSERT_TRUE(MoveCursorTo(screen));
        // WM_MOUSEMOVE carries client coordinates of the window that receives it, as signed 16-bit
        // halves, so a point left of or above the window goes through as negative.
        POINT client = screen;
        ::ScreenToClient(window, &client);
        ::PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    }

    // Both the state and the real window must agree. During a fade neither this nor Hidden()
    // holds, so one is not the negation of the other.
    bool Shown() const { return tip.GetState() == CPPToolTip::kStateShown && ::IsWindowVisible(tip.m_hWnd); }
    bool Hidden() const { return tip.GetState() == CPPToolTip::kStateHidden && !::IsWindowVisible(tip.m_hWnd); }

    // Brings the tip up the way a user does, through a mouse move and the show timer, so it takes
    // at least the initial delay. The last pump empties the queue, so what a test posts afterwards
    // is not mixed with messages from the show.
    void ShowFirstTool(const struToolInfo& tool)
    {
        tip.AddTool(CWnd::FromHandle(first), &tool);
        MoveOver(first, Centre(first));
        ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
        ASSERT_TRUE(PumpUntilIdle());
    }
};

TEST_F(ToolTipWindow, WholeWindowToolShowsAfterTheInitialDelayAndAutoPopsInTimerOrder)
{
    tip.SetDelayTime(CPPToolTip::kDelayAutoPop, 300);
    const struToolInfo tool = Tool(7, L"<b>Tip</b> of the first tool");
    tip.AddTool(CWnd::FromHandle(first), &tool);
    // Attached before the mouse moves, so the show timer's message is in the record too.
    MessageRecorder timers(tip.m_hWnd);
    timers.RecordOnly({WM_TIMER});

    // Taken before the move: the show timer starts when the owner's loop sees the move, so the tip
    // shows no sooner than the initial delay after this, however slowly the machine runs.
    const ULONGLONG start = ::GetTickCount64();
    MoveOver(first, Centre(first));
    ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
    EXPECT_GE(::GetTickCount64() - start, 200u); // it waited out the initial delay
    EXPECT_EQ(first, tip.GetCurrentToolWindow());
    EXPECT_EQ(7u, tip.GetCurrentTool().nIDTool);
    EXPECT_EQ(tip.m_hWnd, ::GetCapture()); // the shown tip holds the mouse

    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
    EXPECT_MESSAGES(timers, {{WM_TIMER, kPosted | kWParam, CPPToolTip::kTimerShow},
                             {WM_TIMER, kPosted | kWParam, CPPToolTip::kTimerHide}});
    // Hiding must give the capture back, or the hidden tip would go on taking the mouse from other
    // windows.
    EXPECT_NE(tip.m_hWnd, ::GetCapture());
    // Resting on the same tool after the auto-pop shows nothing again (the tool has no 0x01).
    PumpFor(400);
    // A second show would come about 200 ms after the pop and stay for 300 ms, so at 400 ms it
    // would still be up and be caught here.
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
}

TEST_F(ToolTipWindow, FadingStepsTransparencyBothWays)
{
    tip.SetDelayTime(CPPToolTip::kDelayFadeIn, 30);
    tip.SetDelayTime(CPPToolTip::kDelayFadeOut, 30);
    // Longer than the five fade-in steps of 30 ms, which take 150 ms together, so the hide timer
    // belongs after the fade-in.
    tip.SetDelayTime(CPPToolTip::kDelayAutoPop, 200);
    const struToolInfo tool = Tool(7, L"fading tip");
    tip.AddTool(CWnd::FromHandle(first), &tool);
    MessageRecorder timers(tip.m_hWnd);
    timers.RecordOnly({WM_TIMER});

    MoveOver(first, Centre(first));
    // The waits go through the states in turn. Hidden() alone would be true at once, because the
    // tip has not come up yet.
    ASSERT_TRUE(PumpUntil([&] { return tip.GetState() != CPPToolTip::kStateHidden; }));
    ASSERT_TRUE(PumpUntil([&] { return tip.GetState() == CPPToolTip::kStateDisappearing; }));
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));

    // 100 is fully transparent and 0 opaque. The first frame is painted at 100 before any fade
    // tick, then five ticks of 20 lead to 0. On the way out four ticks paint 20 to 80, and the
    // fifth ends in hiding, so 100 is not painted again.
    const std::vector<int> expectedFrames = {100, 80, 60, 40, 20, 0, 20, 40, 60, 80};
    EXPECT_EQ(expectedFrames, tip.frames);
    std::vector<ExpectedMessage> expected = {{WM_TIMER, kPosted | kWParam, CPPToolTip::kTimerShow}};
    // Five ticks each way, though the frames split six and four: the show itself paints the first
    // frame, and the last fade-out tick hides the window instead of painting.
    for (int i = 0; i < 5; ++i) expected.push_back({WM_TIMER, kPosted | kWParam, CPPToolTip::kTimerFadeIn});
    expected.push_back({WM_TIMER, kPosted | kWParam, CPPToolTip::kTimerHide});
    for (int i = 0; i < 5; ++i) expected.push_back({WM_TIMER, kPosted | kWParam, CPPToolTip::kTimerFadeOut});
    EXPECT_MESSAGES(timers, expected);
}

TEST_F(ToolTipWindow, MovingInsideTheToolHidesOrKeepsTheTipByBehaviour)
{
    struct Case
    {
        UINT behaviour;
        bool keeps;
    };
    // The constant's name reads the other way round: with kCloseOverTool set the tip stays while
    // the mouse moves inside its tool, and without it the same move hides the tip.
    for (const Case& c : {Case{0, false}, Case{struToolInfo::kCloseOverTool, true}})
    {
        SCOPED_TRACE(testing::Message() << "behaviour " << c.behaviour);
        tip.RemoveAllTools();
        ShowFirstTool(Tool(7, L"moving inside", c.behaviour));
        MoveOver(first, Centre(first, 4));
        if (c.keeps)
        {
            // Nothing signals that a tip stayed up, so the test gives a wrong hide time to happen
            // before it looks.
            PumpFor(150);
            EXPECT_TRUE(Shown());
        }
        else
            EXPECT_TRUE(PumpUntil([&] { return Hidden(); }));
        // Each pass must start with the tip hidden and the cursor off the tool; otherwise the next
        // ShowFirstTool could find the old tip still shown and return at once.
        tip.Hide();
        MoveOver(owner.m_hWnd, testsupport::AwayFromEverything());
        ASSERT_TRUE(PumpUntilIdle());
    }
}

TEST_F(ToolTipWindow, BehaviourBitsDecideWhatTheSameToolDoes)
{
    // A short auto-pop where the case needs it to pass; a long one where the test must act while
    // the tip is up, which a busy machine may delay.
    tip.SetDelayTime(CPPToolTip::kDelayAutoPop, 150);
    // Puts the tip back to its starting state between the cases, which reuse the same window and
    // tool id. The auto-pop delay is not reset, so a case that depends on another value has to set
    // it.
    const auto leave = [&]
    {
        tip.Hide();
        tip.RemoveAllTools();
        MoveOver(owner.m_hWnd, testsupport::AwayFromEverything());
        ASSERT_TRUE(PumpUntilIdle());
    };

    // 0x10: no auto-pop.
    ShowFirstTool(Tool(7, L"stays up", struToolInfo::kDisableAutoPop | struToolInfo::kCloseOverTool));
    // 400 ms is well past the 150 ms auto-pop, so a tip that obeyed the timer would be gone. The
    // kCloseOverTool bit keeps a stray move inside the tool from being what hides it.
    PumpFor(400);
    EXPECT_TRUE(Shown());
    leave();

    // 0x02: the tip follows the mouse inside its tool.
    tip.SetDelayTime(CPPToolTip::kDelayAutoPop, 60000);
    ShowFirstTool(Tool(7, L"follows the mouse", struToolInfo::kTrackMouse));
    RECT before;
    ::GetWindowRect(tip.m_hWnd, &before);
    MoveOver(first, Centre(first, 5));
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            RECT now;
            ::GetWindowRect(tip.m_hWnd, &now);
            // The tip keeps its distance from the mouse: a move of 5 to the right with y unchanged
            // shifts the window by exactly 5 and leaves its top alone.
            return now.left == before.left + 5 && now.top == before.top;
        }));
    EXPECT_TRUE(Shown());
    leave();

    // 0x01: after the auto-pop a move inside the same tool shows the tip again. The tip may come
    // and go within one turn of the loop here, so its painting tells that it was up.
    tip.SetDelayTime(CPPToolTip::kDelayAutoPop, 150);
    const struToolInfo again = Tool(7, L"shows again", struToolInfo::kMultipleShow);
    // ShowFirstTool is not used here, because its wait for Shown() could miss a tip that comes and
    // goes within one turn of the loop.
    tip.AddTool(CWnd::FromHandle(first), &again);
    tip.frames.clear();
    MoveOver(first, Centre(first));
    ASSERT_TRUE(PumpUntil([&] { return !tip.frames.empty() && Hidden(); }));
    EXPECT_EQ(nullptr, tip.GetCurrentToolWindow()); // forgotten on hiding
    // Cleared again, so that any frame found after the next move must come from the second show.
    tip.frames.clear();
    MoveOver(first, Centre(first, 3));
    EXPECT_TRUE(PumpUntil([&] { return !tip.frames.empty(); })); // up again
    leave();
}

TEST_F(ToolTipWindow, AnotherToolReplacesTheTipAndNoToolHidesIt)
{
    tip.SetDelayTime(CPPToolTip::kDelayInitial, 50);
    const struToolInfo one = Tool(1, L"first tool", struToolInfo::kCloseOverTool);
    const struToolInfo two = Tool(2, L"second tool", struToolInfo::kCloseOverTool);
    tip.AddTool(CWnd::FromHandle(second), &two);
    ShowFirstTool(one);

    MoveOver(second, Centre(second));
    // Shown() is already true for the first tool's tip, so the wait has to ask for the window as
    // well.
    ASSERT_TRUE(PumpUntil([&] { return Shown() && tip.GetCurrentToolWindow() == second; }));
    EXPECT_EQ(2u, tip.GetCurrentTool().nIDTool);

    // The owner's own client area has no tool.
    POINT empty = {0, 0};
    ::ClientToScreen(owner.m_hWnd, &empty);
    // Client point (250, 80) lies to the right of both child windows, which end at x = 140.
    empty.x += 250;
    empty.y += 80;
    MoveOver(owner.m_hWnd, empty);
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
    EXPECT_EQ(nullptr, tip.GetCurrentToolWindow());
}

TEST_F(ToolTipWindow, MessageLinkClickCallsBackWithItsTextAndTheToolIdThenHides)
{
    std::wstring linkText;
    // Starts at a value that is no tool id used here, so a callback that never came cannot pass
    // for a right answer.
    LPARAM linkTool = -1;
    owner.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != kLinkMessage) return;
        linkText = reinterpret_cast<const wchar_t*>(wParam); // valid during the call only
        linkTool = lParam;
    };
    tip.SetLinkCallback(&owner, kLinkMessage, 0);
    ShowFirstTool(Tool(1134, L"Help text<br><a msg='F1'>Click here to get more help</a>",
                       struToolInfo::kCloseOverTool | struToolInfo::kCloseOverTip));
    ASSERT_FALSE(tip.GetDrawer().LinkAreas().empty());
    // A copy, so it stays good even if a later redraw changes the drawer's list.
    const HtmlLinkArea area = tip.GetDrawer().LinkAreas().front();
    RECT window;
    ::GetWindowRect(tip.m_hWnd, &window);
    // Link areas are measured from the tip window's corner. The posted move uses this point as it
    // is, while the real cursor and the click need the window's screen position added.
    const POINT inTip = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    const POINT onLink = {window.left + inTip.x, window.top + inTip.y};

    // Hovering the link tells the tip which link to show hovered.
    MessageRecorder hover(tip.m_hWnd);
    // Recording only this message keeps the tip's painting and mouse traffic out of the
    // comparison.
    hover.RecordOnly({CPPToolTip::kRedrawMessage});
    ASSERT_TRUE(MoveCursorTo(onLink));
    ::PostMessageW(tip.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(inTip.x, inTip.y));
    ASSERT_TRUE(PumpUntil([&] { return tip.GetDrawer().HoveredLink() == area.number; }));
    EXPECT_MESSAGES(hover, {{CPPToolTip::kRedrawMessage, kSent | kWParam, static_cast<WPARAM>(area.number)}});
    EXPECT_TRUE(Shown());
    // Over a link with a target the tip shows the hand.
    if (tip.GetDrawer().HandCursor() != nullptr)
    {
        ::SendMessageW(tip.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(tip.m_hWnd),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(tip.GetDrawer().HandCursor(), ::GetCursor());
    }

    ASSERT_TRUE(testsupport::ClickAt(onLink));
    ASSERT_TRUE(PumpUntil([&] { return !linkText.empty(); }));
    EXPECT_EQ(L"F1", linkText);
    // The callback's lParam is the id of the tool whose tip was clicked, the 1134 given to Tool()
    // above.
    EXPECT_EQ(1134, linkTool);
    EXPECT_TRUE(PumpUntil([&] { return Hidden(); }));
}

TEST_F(ToolTipWindow, ToolKeyWhileShownGoesToTheOwnerAsTheRegisteredMessageOnly)
{
    std::vector<MSG> reached;
    owner.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Counts only what really arrives at the owner's window. A message the tip consumes has
        // become WM_NULL by then and is not listed.
        if (message == WM_KEYDOWN || message == WM_KEYUP || message == 0x4D || message == WM_PPTOOLTIP_VIRTUAL_KEY_CODE)
            reached.push_back(MSG{owner.m_hWnd, message, wParam, lParam, 0, {}});
    };
    struToolInfo tool = Tool(7, L"press F1 for help");
    // The key and its parameter belong to the tool: while its tip is up, this key is turned into a
    // message that carries the parameter.
    tool.nVirtualKeyCode = VK_F1;
    tool.nVirtualKeyParam = 1134;
    ShowFirstTool(tool);

    testsupport::PostKey(owner.m_hWnd, VK_F1);
    ::PostMessageW(owner.m_hWnd, 0x4D, 0, 0);
    ASSERT_TRUE(PumpUntilIdle());
    // The key's own messages and 0x4D were all posted to the owner, yet only the message that
    // replaces them gets through: the tip consumed the rest in RelayEvent.
    ASSERT_EQ(1u, reached.size());
    EXPECT_EQ(WM_PPTOOLTIP_VIRTUAL_KEY_CODE, reached[0].message);
    EXPECT_EQ(1134u, reached[0].wParam);
    // wParam is the tool's nVirtualKeyParam and lParam its id, so the owner can tell which tool
    // the key was meant for.
    EXPECT_EQ(7, reached[0].lParam);
    EXPECT_TRUE(Shown());

    // Any other key reaches the owner and hides the tip at once.
    reached.clear();
    testsupport::PostKey(owner.m_hWnd, VK_SPACE);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(Hidden());
    // The tip hides but does not consume this key, so both of its messages still reach the owner.
    ASSERT_EQ(2u, reached.size());
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), reached[0].message);
}

TEST_F(ToolTipWindow, ClicksWheelAndDeactivationHideAtOnce)
{
    struct Case
    {
        UINT message;
        // The input messages are posted to the owner and reach the tip through RelayEvent.
        // WM_ACTIVATEAPP is one the system sends straight to a window, past the message loop, so
        // the test sends it to the tip itself, with FALSE for losing activation.
        bool toTip;
    };
    const Case cases[] = {{WM_RBUTTONDOWN, false},
                          {WM_MOUSEWHEEL, false},
                          {WM_NCLBUTTONDOWN, false},
                          {WM_MBUTTONDOWN, false},
                          {WM_ACTIVATEAPP, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testsupport::MessageName(c.message));
        tip.Hide();
        // Shown without the mouse and with no pump in between, so the message under test is what
        // takes the tip down.
        tip.ShowAt(Centre(first), first, Tool(7, L"hidden at once", struToolInfo::kCloseOverTool));
        ASSERT_TRUE(Shown());
        if (c.toTip)
            ::SendMessageW(tip.m_hWnd, c.message, FALSE, 0);
        else
            ::PostMessageW(owner.m_hWnd, c.message, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
    }
}

TEST_F(ToolTipWindow, OwnerNotificationMayChangeOrCancelTheTip)
{
    tip.SetNotify(TRUE);
    ASSERT_EQ(owner.m_hWnd, tip.GetNotifyTarget());
    HWND notifiedTool = nullptr;
    bool cancel = false;
    owner.onNotify = [&](NMHDR* header) -> LRESULT
    {
        // Other notifications are answered with 0 and left alone. The cast below is valid only for
        // the display code, whose structure starts with the NMHDR.
        if (header->code != CPPToolTip::kNotifyDisplay || header->hwndFrom != tip.m_hWnd) return 0;
        auto* display = reinterpret_cast<NM_PPTOOLTIP_DISPLAY*>(header);
        notifiedTool = display->hwndTool;
        // pt and ti point at data the tip reads back after the call, so what is written here
        // alters the tip about to be shown.
        display->pt->x += 40;
        display->ti->sTooltip = cancel ? L"" : L"changed by the owner";
        return 0;
    };
    const POINT anchor = Centre(first);
    tip.ShowAt(anchor, first, Tool(7, L"original"));
    ASSERT_TRUE(Shown());
    EXPECT_EQ(first, notifiedTool);
    EXPECT_EQ(CString(L"changed by the owner"), tip.GetCurrentTool().sTooltip);
    RECT window;
    ::GetWindowRect(tip.m_hWnd, &window);
    // layout.tip is the anchor's point measured from the window's corner. Added to the window's
    // left edge it gives a screen position, which must be the asked point moved by the owner's 40.
    EXPECT_EQ(anchor.x + 40, window.left + tip.GetLayout().tip.x);

    tip.Hide();
    cancel = true;
    tip.ShowAt(anchor, first, Tool(7, L"original"));
    EXPECT_TRUE(Hidden());
}

TEST_F(ToolTipWindow, PlacementOnTheScreenSwitchesSidesAndAddsTheShadow)
{
    tip.SetShadow(6, 5, 50, TRUE, 7, 7);
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int right = left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    // Half-way down the screen there is room above and below, so only the horizontal position
    // decides the side.
    const int middle = ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2;
    struct Case
    {
        POINT anchor;
        const wchar_t* text;
        UINT direction;
        // From 16 the tip turns to 17 near the right edge, and to 18 when the text is too wide for
        // either side; from 32 it flips to 48.
        UINT expected;
    };
    // Must outlive the table below, which keeps only a pointer to its characters.
    const std::wstring wide(400, L'W');
    const Case cases[] = {
        {{left + 300, middle}, L"fits where asked", 16, 16},
        {{right - 16, middle}, L"near the right edge of the screen", 16, 17},
        {{(left + right) / 2, middle}, wide.c_str(), 16, 18},
        {{right - 32, middle}, L"past the right edge", 32, 48},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction);
        tip.Hide();
        struToolInfo tool = Tool(7, c.text);
        tool.nMask |= struToolInfo::kMaskDirection;
        tool.nDirection = c.direction;
        tip.ShowAt(c.anchor, first, tool);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(c.expected, tip.GetDirection());
        const tipplacement::TipLayout& layout = tip.GetLayout();
        RECT window;
        ::GetWindowRect(tip.m_hWnd, &window);
        EXPECT_EQ(layout.window.right - layout.window.left, window.right - window.left);
        EXPECT_EQ(layout.window.bottom - layout.window.top, window.bottom - window.top);
        // The shadow: 6 wider and 5 taller than the body with its anchor.
        const bool alongTop = c.expected < 32;
        const int anchor = tip.GetSize(CPPToolTip::kSizeAnchorHeight);
        EXPECT_EQ(layout.body.right - layout.body.left + (alongTop ? 0 : anchor) + 6, window.right - window.left);
        EXPECT_EQ(layout.body.bottom - layout.body.top + (alongTop ? anchor : 0) + 5, window.bottom - window.top);
        if (c.expected != 18)
        {
            // The shadow's 6 pixels may hang over the edge of the screen, but the body may not.
            EXPECT_LE(window.right - 6, right);
        }
    }
}

TEST_F(ToolTipWindow, MarkupTallerThanTheScreenKeepsTheTipToTheScreen)
{
    std::wstring html = L"<font size=72pt>";
    // At 96 dpi, 72 points are 96 pixels, so sixty such lines would come to about 5760 pixels,
    // more than an ordinary screen is high.
    for (int i = 0; i < 60; ++i) html += L"line<br=100>";
    tip.ShowAt(Centre(first), first, Tool(7, html.c_str()));
    ASSERT_TRUE(Shown());
    RECT window;
    ::GetWindowRect(tip.m_hWnd, &window);
    const int margins = 2 * tip.GetSize(CPPToolTip::kSizeMarginY) + tip.GetSize(CPPToolTip::kSizeAnchorHeight) + 6;
    EXPECT_LE(window.bottom - window.top, ::GetSystemMetrics(SM_CYVIRTUALSCREEN) + margins);
    // The lower bound catches a tip that met the limit by collapsing instead of filling the
    // screen.
    EXPECT_GT(window.bottom - window.top, ::GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2);
    EXPECT_TRUE(PumpUntilIdle());
}

TEST_F(ToolTipWindow, ComposedTipShowsItsBackgroundBorderShadowAndOpacity)
{
    tip.SetBackColor(RGB(255, 0, 0));
    tip.SetBorder(RGB(0, 0, 255), 1, 1);
    tip.SetShadow(6, 6, 50, FALSE, 0, 0);
    tip.SetDefaultSizes(FALSE);
    tip.ShowAt(Centre(first), first, Tool(7, L"pixels"));
    ASSERT_TRUE(Shown());
    ASSERT_TRUE(PumpUntilIdle());
    const tipplacement::TipLayout& layout = tip.GetLayout();
    const int width = layout.window.right - layout.window.left, height = layout.window.bottom - layout.window.top;
    // A white background gives known values to blend with, so the shadow and the half-opaque
    // pixels can be worked out.
    MemoryCanvas canvas(width, height, RGB(255, 255, 255));
    tip.ForgetScreenCopy(); // what lies behind comes from the canvas, not from X11's screen
    tip.PaintTip(canvas.dc(), 0);
    // Half-way down, the body's left and right edges are straight, so the samples keep clear of
    // its corners.
    const int y = (layout.body.top + layout.body.bottom) / 2;
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(layout.body.left, y));     // the border
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(layout.body.left + 1, y)); // the background inside it
    const COLORREF shadow = canvas.Pixel(layout.body.right + 2, y);   // beside the body: the shadow
    EXPECT_LT(GetRValue(shadow), 255);
    // A grey shadow darkens white equally in every channel; a difference here would mean that the
    // red or blue of the tip had leaked in.
    EXPECT_EQ(GetRValue(shadow), GetBValue(shadow));
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(width - 1, 0)); // outside tip and shadow

    tip.PaintTip(canvas.dc(), 50); // the screen copy is kept: half red over white
    const COLORREF half = canvas.Pixel(layout.body.left + 1, y);
    EXPECT_NEAR(255, GetRValue(half), 1);
    // Red over white at 50 gives 255 in red and 127.5 in green and blue, hence the tolerance of 1.
    // Had the tip blended with the canvas, already red from the first paint, green would be 0.
    EXPECT_NEAR(127, GetGValue(half), 1);
    EXPECT_NEAR(127, GetBValue(half), 1);
}

TEST_F(ToolTipWindow, ToolsAreReplacedByEqualRectanglesAndFoundByPoint)
{
    struToolInfo whole = Tool(1, L"whole window");
    tip.AddTool(CWnd::FromHandle(first), &whole);
    whole.sTooltip = L"replaced";
    tip.AddTool(CWnd::FromHandle(first), &whole);
    // Both adds used the same default rectangle on the same window, so the second took the first
    // one's place.
    EXPECT_EQ(1u, tip.ToolCount(first));

    struToolInfo left = Tool(2, L"left half"), right = Tool(3, L"right half");
    left.rectBounds = RECT{0, 0, 60, 40};
    right.rectBounds = RECT{60, 0, 120, 40};
    tip.AddTool(CWnd::FromHandle(second), &left);
    tip.AddTool(CWnd::FromHandle(second), &right);
    EXPECT_EQ(2u, tip.ToolCount(second));

    struct Case
    {
        POINT ownerPoint;
        HWND window;
        UINT id;
    };
    // The points are in the owner's client area. (139, 59) is the last pixel of the first window.
    // Against the second window's corner at (20, 110), (30, 120) becomes (10, 10) in the left half
    // and (100, 120) becomes (80, 10) in the right.
    const Case cases[] = {
        {{30, 30}, first, 1},    {{139, 59}, first, 1},   {{30, 120}, second, 2},
        {{100, 120}, second, 3}, {{250, 30}, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        struToolInfo found;
        EXPECT_EQ(c.window, tip.ToolFromPoint(c.ownerPoint, found)) << c.ownerPoint.x << "," << c.ownerPoint.y;
        if (c.window != nullptr)
        {
            EXPECT_EQ(c.id, found.nIDTool);
        }
    }
    struToolInfo found;
    // The comma operator runs the lookup first and then reads the text it filled in; the outer
    // parentheses keep the macro from taking the comma as an argument separator.
    EXPECT_EQ(CString(L"replaced"), (tip.ToolFromPoint(POINT{30, 30}, found), found.sTooltip));

    // A scrolled view's tools lie in its document.
    CScrollView view;
    ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), L"view", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 160, 20, 140, 160,
                              owner.m_hWnd, nullptr));
    view.SetScrollRange(SB_VERT, 0, 400, FALSE);
    view.ScrollToPosition(POINT{0, 100});
    ASSERT_EQ(100, view.GetScrollPosition().y);
    struToolInfo low = Tool(4, L"low in the document"), high = Tool(5, L"high in the document");
    low.rectBounds = RECT{0, 110, 100, 130};
    // This one covers the unscrolled y of 15, so a lookup that ignored the scroll position would
    // answer with id 5.
    high.rectBounds = RECT{0, 0, 100, 20};
    tip.AddTool(&view, &high);
    tip.AddTool(&view, &low);
    EXPECT_EQ(view.m_hWnd, tip.ToolFromPoint(POINT{170, 35}, found)); // client (10, 15): document (10, 115)
    EXPECT_EQ(4u, found.nIDTool);
    // Clears the spot at (160, 20), where the combo box is created next.
    view.DestroyWindow();

    // Without the child lookup the edit box of a drop-down combo box stands for the combo box.
    HWND combo = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 160, 20, 140, 120,
                                   owner.m_hWnd, reinterpret_cast<HMENU>(1200), nullptr, nullptr);
    ASSERT_TRUE(combo != nullptr);
    struToolInfo comboTool = Tool(6, L"combo");
    tip.AddTool(CWnd::FromHandle(combo), &comboTool);
    tip.SetChildWindowLookup(FALSE);
    RECT comboRect;
    ::GetClientRect(combo, &comboRect);
    // Eight pixels in from the left and half-way down falls in the combo's edit box, away from its
    // drop-down button.
    POINT inEdit = {8, comboRect.bottom / 2};
    ::MapWindowPoints(combo, owner.m_hWnd, &inEdit, 1);
    EXPECT_EQ(combo, tip.ToolFromPoint(inEdit, found));
    EXPECT_EQ(6u, found.nIDTool);
    // With the child lookup the edit box itself is the window under the point, and it has no tool.
    tip.SetChildWindowLookup(TRUE);
    EXPECT_EQ(nullptr, tip.ToolFromPoint(inEdit, found));
    // Without asking for a tool the window under the point is answered anyway.
    EXPECT_EQ(first, tip.ToolFromPoint(POINT{30, 30}, found, FALSE));
    POINT inEditAgain = inEdit;
    // ChildWindowFromPoint expects the combo's own client coordinates, so the point mapped to the
    // owner cannot be used here.
    HWND edit = ::ChildWindowFromPoint(combo, POINT{8, comboRect.bottom / 2});
    EXPECT_EQ(edit, tip.ToolFromPoint(inEditAgain, found, FALSE));
}

TEST_F(ToolTipWindow, SettingsKeepTheirRanges)
{
    EXPECT_EQ(L"XSuperTooltip", testsupport::ClassName(tip.m_hWnd));
    EXPECT_EQ(static_cast<DWORD>(CS_SAVEBITS), ::GetClassLongW(tip.m_hWnd, GCL_STYLE) & CS_SAVEBITS);
    EXPECT_EQ(static_cast<LONG>(WS_EX_TOPMOST | WS_EX_TOOLWINDOW),
              ::GetWindowLongW(tip.m_hWnd, GWL_EXSTYLE) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
    // For a popup window GetParent answers with the owner window.
    EXPECT_EQ(owner.m_hWnd, ::GetParent(tip.m_hWnd));

    // Valid indices run from 0 to 8; a write to 9 is dropped and reading it gives 0.
    tip.SetSize(9, 77);
    EXPECT_EQ(0, tip.GetSize(9));
    const int balloon[] = {16, 16, 12, 12, 12, 16, 16, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(balloon[i], tip.GetSize(i)) << i;
    tip.SetDefaultSizes(FALSE);
    const int plain[] = {0, 0, 3, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(plain[i], tip.GetSize(i)) << i;
    tip.SetDelayTime(1, 1234); // no such delay
    EXPECT_EQ(5000u, tip.GetDelayTime(CPPToolTip::kDelayAutoPop));
    // Still the value from SetUp: the unknown index changed neither this delay nor the auto-pop
    // default of 5000.
    EXPECT_EQ(200u, tip.GetDelayTime(CPPToolTip::kDelayInitial));
    tip.SetDefaultTransparency(250);
    // Transparency is a percentage, and 250 is cut down to its upper end.
    EXPECT_EQ(100, tip.GetDefaults().nTransparency);
    EXPECT_EQ(16u, tip.GetDefaults().nDirection);
    EXPECT_EQ(::GetSysColor(COLOR_INFOBK), tip.GetDefaults().crMid);
}

TEST_F(ToolTipWindow, DebugModeDescribesTheWindowUnderTheMouse)
{
    // The title tests two rules of the description: a '<', which would open a tag, is shown as
    // '?', and long text is cut after 21 characters and followed by " ...".
    owner.SetWindowText(L"<owner> with a long title text");
    tip.SetDebugMode(TRUE);
    POINT bare = {250, 80}; // no child there: the owner is the window under the mouse
    ::ClientToScreen(owner.m_hWnd, &bare);
    MoveOver(owner.m_hWnd, bare);
    ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
    const CString html = tip.GetCurrentTool().sTooltip;
    // In debug mode the tip names itself as the tool window, not the window it describes.
    EXPECT_EQ(tip.m_hWnd, tip.GetCurrentToolWindow());
    EXPECT_NE(-1, html.Find(L"<tr><td width=70 bgcolor=buttonface>Title</td><td width=130 bgcolor=window>"
                            L"?owner> with a long t ...</td></tr>"));
    EXPECT_NE(-1, html.Find(L">Window Owner<"));
    EXPECT_NE(-1, html.Find(L">Mouse Cursor<"));
    EXPECT_NE(-1, html.Find(L">Has Tooltip<"));
}

TEST(ToolTipCreation, RefusedWindowReportsFalse)
{
    CWnd gone;
    ASSERT_TRUE(testsupport::CreateHostWindow(gone) != nullptr);
    // Saved first, because DestroyWindow clears m_hWnd; the number left over then names no window.
    HWND handle = gone.m_hWnd;
    gone.DestroyWindow();
    CWnd dead(handle);
    CPPToolTip tip;
    EXPECT_FALSE(tip.Create(&dead, TRUE));
    // Cleared before the destructor runs, so that it does not try to destroy a window that no
    // longer exists.
    dead.m_hWnd = nullptr;
}

} // namespace
