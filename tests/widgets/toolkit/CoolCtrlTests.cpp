// The cool-look template on real edits: hover and focus highlighting, the spin-button buddy, the
// tooltip, and the frame and scroll bars it paints into the window DC.
#include "widgets/toolkit/OXCoolCtrl.h"
#include "widgets/toolkit/OXEdit.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

#include <afxcmn.h>
#include <gtest/gtest.h>
#include <memory>

using testsupport::AwayFromEverything;
using testsupport::HostOptions;
using testsupport::HostWindow;
using testsupport::MoveCursorTo;
using testsupport::PumpUntil;

namespace
{

// Drives cool-look edits through focus changes, real cursor moves and hand-sent messages, then
// compares their highlight, tooltip and window pixels with what is expected. The highlight has two
// sources: the focus, and a hover that starts with a mouse message and ends at a timer tick that
// finds the cursor gone. Tests that clear one source therefore have to know the state of the
// other, which is why the fixture starts with the cursor away and the focus in a second edit. The
// scroll bar layout tests at the end need no window and feed plain numbers to the calculation.
const UINT kEditId = 301;
const UINT kOtherId = 302;
const UINT kSpinId = 303;

// An edit that counts the timer messages that reach it below the cool-look layer.
class TimerCountingEdit : public CEdit
{
public:
    int timersSeen = 0;

protected:
    // The cool-look template derives from this class, so a message arrives here only if the
    // template passes it on. Timers of every id are counted, hence the tests compare the count
    // before and after a step, and the message itself still goes to the edit.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER) ++timersSeen;
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

typedef COXCoolCtrl<TimerCountingEdit> CoolEdit;

// Screen coordinates, as MoveCursorTo needs them.
CPoint ScreenCentre(HWND window)
{
    CRect rect;
    ::GetWindowRect(window, &rect);
    return rect.CenterPoint();
}

// The window DC has its origin at the outer corner of the frame, so (0, 0) is the outermost border
// pixel; a client DC could not reach the frame at all.
COLORREF WindowPixel(HWND window, int x, int y)
{
    HDC dc = ::GetWindowDC(window);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return colour;
}

int ToolCount(CToolTipCtrl* tip) { return static_cast<int>(tip->SendMessage(TTM_GETTOOLCOUNT, 0, 0)); }

struct CoolEditFixture : public ::testing::Test
{
    // Declared before the edits, so the host object is destroyed after them.
    std::unique_ptr<HostWindow> host;
    CoolEdit edit;
    CEdit other;

    // The order matters: the cursor leaves and the other edit takes the focus before the edit
    // under test exists, so it starts neither hovered nor focused.
    void SetUp() override
    {
        ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
        host.reset(new HostWindow(HostOptions().Visible().Topmost().At(80, 80, 360, 220)));
        ASSERT_TRUE(::IsWindow(host->m_hWnd));
        ASSERT_TRUE(host->BringToFront());
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(10, 130, 150, 154), host.get(),
                                 kOtherId));
        other.SetFocus();
        ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, L"Edit", L"cool", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 150,
                                  26, host->m_hWnd, (HMENU)(UINT_PTR)kEditId));
        testsupport::PumpUntilIdle();
    }
    // Destroying the host also destroys its child windows while their C++ objects are still alive,
    // and this works too when SetUp stopped halfway.
    void TearDown() override
    {
        if (host) host->DestroyWindow();
    }

    // The cursor over the edit and a mouse message that the edit receives, as the hover starts.
    void HoverEdit()
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the cursor elsewhere.
        ASSERT_TRUE(MoveCursorTo(ScreenCentre(edit.m_hWnd)));
        edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    }
    void Repaint(CWnd& window)
    {
        // RDW_FRAME is needed because the sampled frame and scroll bars lie outside the client
        // area and would otherwise not be repainted.
        window.RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
};

TEST_F(CoolEditFixture, MouseOverHighlightsAndTheTimerStopsAtTheFirstTickAway)
{
    EXPECT_TRUE(edit.IsCoolCtrlInitialized());
    EXPECT_FALSE(edit.IsHighlighted());
    EXPECT_FALSE(edit.IsMouseOver());
    // Timer id 0 stands for no hover timer running.
    EXPECT_EQ(0u, edit.GetHoverTimerID());

    HoverEdit();
    EXPECT_TRUE(edit.IsMouseOver());
    EXPECT_TRUE(edit.IsHighlighted());
    EXPECT_EQ(static_cast<UINT>(OXCOOLCTRL_HOVER_TIMER), edit.GetHoverTimerID());

    // While the cursor stays, the ticks keep the state and never reach the edit below.
    const int timersBefore = edit.timersSeen;
    // Pumping is what lets timer messages be delivered; merely sleeping would test nothing.
    testsupport::PumpFor(400);
    EXPECT_TRUE(edit.IsHighlighted());
    EXPECT_EQ(timersBefore, edit.timersSeen);

    ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
    // Nothing tells the edit that the cursor has left, so the change appears only once a later
    // tick has been pumped.
    ASSERT_TRUE(PumpUntil([&] { return !edit.IsHighlighted(); }));
    EXPECT_FALSE(edit.IsMouseOver());
    EXPECT_EQ(0u, edit.GetHoverTimerID());
    // The id read above is only the edit's own record. KillTimer asks the system, and it fails for
    // a timer that does not exist.
    EXPECT_FALSE(::KillTimer(edit.m_hWnd, OXCOOLCTRL_HOVER_TIMER)); // no timer left running
}

TEST_F(CoolEditFixture, FocusBeforeTheMouseKeepsTheHighlightUntilTheFocusGoes)
{
    edit.SetFocus();
    EXPECT_TRUE(edit.IsHighlighted());
    HoverEdit();
    ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
    // The wait is on the timer id because the highlight, held by the focus, does not change when
    // the hover ends.
    ASSERT_TRUE(PumpUntil([&] { return edit.GetHoverTimerID() == 0; }));
    EXPECT_FALSE(edit.IsMouseOver());
    EXPECT_TRUE(edit.IsHighlighted());

    other.SetFocus();
    EXPECT_FALSE(edit.IsHighlighted());
}

TEST_F(CoolEditFixture, ItsSpinButtonCountsAsPartOfTheEdit)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(
        spin.Create(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT, CRect(0, 0, 0, 0), host.get(), kSpinId));
    // The spin button was created with an empty rectangle; attaching it with UDS_ALIGNRIGHT sizes
    // it and places it at the edit's right side.
    spin.SetBuddy(&edit);
    EXPECT_EQ(spin.m_hWnd, OXGetBuddyUpDown(edit.m_hWnd));

    edit.SetFocus();
    ASSERT_TRUE(edit.IsHighlighted());
    spin.SetFocus();
    EXPECT_EQ(spin.m_hWnd, ::GetFocus());
    // The edit has lost the focus, but to its own spin button, which must not end the highlight.
    EXPECT_TRUE(edit.IsHighlighted());
    // Leaving the spin button tells the edit nothing; its own next focus change does.
    other.SetFocus();
    EXPECT_TRUE(edit.IsHighlighted());
    // Giving the focus back and taking it away again makes the edit see a loss to a window that is
    // not its buddy, and this clears the highlight.
    edit.SetFocus();
    other.SetFocus();
    EXPECT_FALSE(edit.IsHighlighted());

    // The cursor over the spin button is over the edit.
    ASSERT_TRUE(MoveCursorTo(ScreenCentre(spin.m_hWnd)));
    // The message goes to the edit although the cursor is over the spin button, so the result
    // depends on the real cursor position, not on the coordinates in the message.
    edit.SendMessage(WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(edit.IsMouseOver());
    EXPECT_TRUE(edit.IsHighlighted());
    ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
    ASSERT_TRUE(PumpUntil([&] { return !edit.IsMouseOver(); }));

    // A spin button that is not aligned to its edit is no buddy.
    spin.ModifyStyle(UDS_ALIGNRIGHT, 0);
    EXPECT_EQ(nullptr, OXGetBuddyUpDown(edit.m_hWnd));
    spin.DestroyWindow();
}

TEST_F(CoolEditFixture, WithTheCoolLookOffNothingChangesTheHighlight)
{
    edit.SetCoolLook(FALSE);
    EXPECT_FALSE(edit.IsCoolLook());
    HoverEdit();
    EXPECT_FALSE(edit.IsMouseOver());
    EXPECT_FALSE(edit.IsHighlighted());
    EXPECT_EQ(0u, edit.GetHoverTimerID());
    edit.SetFocus();
    EXPECT_FALSE(edit.IsHighlighted());

    const int timersBefore = edit.timersSeen;
    // Even with the look off, a tick carrying the hover timer's id is answered with 0 and kept
    // from the edit, and it must not start a hover.
    EXPECT_EQ(0, edit.SendMessage(WM_TIMER, OXCOOLCTRL_HOVER_TIMER, 0));
    EXPECT_EQ(timersBefore, edit.timersSeen);
    EXPECT_FALSE(edit.IsMouseOver());
    // Another timer goes on to the edit.
    edit.SendMessage(WM_TIMER, 77, 0);
    EXPECT_EQ(timersBefore + 1, edit.timersSeen);

    // Switching back on takes the focus and the cursor into account at once.
    edit.SetCoolLook(TRUE);
    // Neither the mouse nor the focus moves here: the cursor has been over the edit since
    // HoverEdit, and the focus has been in it since SetFocus.
    EXPECT_TRUE(edit.IsMouseOver());
    EXPECT_TRUE(edit.IsHighlighted());
}

TEST_F(CoolEditFixture, TooltipHoldsOneToolOverTheClientArea)
{
    CoolEdit unborn;
    CString text;
    // An object without a window must refuse both calls, whereas a live edit without a text below
    // succeeds and returns an empty one.
    EXPECT_FALSE(unborn.SetTooltipText(L"early"));
    EXPECT_FALSE(unborn.GetTooltipText(text));

    CToolTipCtrl* tip = edit.GetToolTipCtrl();
    ASSERT_TRUE(::IsWindow(tip->m_hWnd));
    EXPECT_TRUE(edit.GetTooltipText(text));
    EXPECT_TRUE(text.IsEmpty());

    EXPECT_TRUE(edit.SetTooltipText(L"Where the files go"));
    // Setting the same text twice, like replacing it later, must reuse the existing tool; a second
    // one would raise the count to 2.
    EXPECT_TRUE(edit.SetTooltipText(L"Where the files go"));
    EXPECT_EQ(1, ToolCount(tip));
    ASSERT_TRUE(edit.GetTooltipText(text));
    EXPECT_STREQ(L"Where the files go", text);
    EXPECT_TRUE(edit.SetTooltipText(L"Another text"));
    EXPECT_EQ(1, ToolCount(tip));

    // The text was set at the old size, so the tool's rectangle has to follow the resize for the
    // comparison below to hold.
    edit.SetWindowPos(NULL, 0, 0, 220, 40, SWP_NOMOVE | SWP_NOZORDER);
    CToolInfo info;
    ASSERT_TRUE(tip->GetToolInfo(info, &edit, OXCOOLCTRL_TOOL_ID));
    CRect client;
    edit.GetClientRect(&client);
    EXPECT_EQ(client, CRect(info.rect));
    EXPECT_STREQ(L"Another text", info.lpszText);

    EXPECT_TRUE(edit.SetTooltipText(L""));
    EXPECT_EQ(0, ToolCount(tip));

    // Destroyed: no tooltip; a new window on the same object starts over.
    edit.DestroyWindow();
    // The window's end must reset the object's state, or the second CreateEx on it would start
    // with leftovers of the first.
    EXPECT_FALSE(edit.GetTooltipText(text));
    EXPECT_FALSE(edit.IsCoolCtrlInitialized());
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE, 10, 10, 150, 26, host->m_hWnd,
                              (HMENU)(UINT_PTR)kEditId));
    EXPECT_TRUE(edit.IsCoolCtrlInitialized());
    EXPECT_TRUE(edit.SetTooltipText(L"again"));
}

TEST_F(CoolEditFixture, SubclassedEditInitialisesFromTheFocus)
{
    HWND plain = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE, 170, 10, 150, 26,
                                   host->m_hWnd, (HMENU)(UINT_PTR)(kEditId + 10), NULL, NULL);
    ASSERT_NE(nullptr, plain);
    ::SetFocus(plain);
    COXCoolCtrl<CEdit> subclassed;
    // The window had the focus before the object was attached, so no focus message ever reached
    // the object. It has to ask for the current focus while subclassing.
    ASSERT_TRUE(subclassed.SubclassWindow(plain));
    EXPECT_TRUE(subclassed.IsCoolCtrlInitialized());
    EXPECT_TRUE(subclassed.IsHighlighted());
    EXPECT_TRUE(subclassed.SetTooltipText(L"subclassed"));
    other.SetFocus();
    EXPECT_FALSE(subclassed.IsHighlighted());
    subclassed.DestroyWindow();
}

TEST_F(CoolEditFixture, FramePixelsFlatHotAndDisabled)
{
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
    // If the two colours were equal, the flat and hot outer lines could not be told apart.
    ASSERT_NE(light, shadow);

    Repaint(edit);
    EXPECT_EQ(light, WindowPixel(edit.m_hWnd, 0, 0));
    // The frame is two pixels wide: (0, 0) lies on its outer line and (1, 1) on its inner one.
    EXPECT_EQ(light, WindowPixel(edit.m_hWnd, 1, 1));
    CRect window;
    edit.GetWindowRect(&window);
    // The last pixel is at width - 1 and height - 1, which is (149, 25) for this edit of 150 by
    // 26.
    EXPECT_EQ(light, WindowPixel(edit.m_hWnd, window.Width() - 1, window.Height() - 1));

    edit.SetFocus();
    Repaint(edit);
    EXPECT_EQ(shadow, WindowPixel(edit.m_hWnd, 0, 0));
    EXPECT_EQ(dark, WindowPixel(edit.m_hWnd, 1, 1));
    EXPECT_EQ(light, WindowPixel(edit.m_hWnd, window.Width() - 1, window.Height() - 1));

    other.SetFocus();
    // The focus has already moved away, so this state is disabled and not highlighted; the
    // combination of both follows separately.
    edit.EnableWindow(FALSE);
    Repaint(edit);
    EXPECT_EQ(light, WindowPixel(edit.m_hWnd, 0, 0));
    EXPECT_EQ(shadow, WindowPixel(edit.m_hWnd, 1, 1));

    // Highlighted but disabled is not hot.
    edit.SetHighlighted(TRUE);
    Repaint(edit);
    EXPECT_EQ(light, WindowPixel(edit.m_hWnd, 0, 0));
    EXPECT_EQ(shadow, WindowPixel(edit.m_hWnd, 1, 1));

    // The cool look off: the system's own sunken frame.
    edit.EnableWindow(TRUE);
    edit.SetHighlighted(FALSE);
    edit.SetCoolLook(FALSE);
    Repaint(edit);
    EXPECT_NE(light, WindowPixel(edit.m_hWnd, 0, 0));
}

TEST_F(CoolEditFixture, FlatScrollBarBoxesWhileNotHighlighted)
{
    COXCoolCtrl<CEdit> memo;
    ASSERT_TRUE(memo.CreateEx(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 170,
                              10, 160, 110, host->m_hWnd, (HMENU)(UINT_PTR)(kEditId + 20)));
    CString lines;
    // Forty lines are far more than the box can show, so the scroll bar has something to scroll.
    // The focus stays in the other edit, which leaves the memo unhighlighted.
    for (int i = 0; i < 40; ++i) lines += L"line\r\n";
    memo.SetWindowText(lines);
    Repaint(memo);

    CRect client;
    memo.GetClientRect(&client);
    // The client area starts inside the two-pixel frame; the bar lies right of it.
    const int barLeft = 2 + client.right;
    // The height of an arrow box on a vertical bar. With 17 the first box covers rows 2 to 18, and
    // its shadow line is at 2 + 17 - 1 = 18.
    const int arrow = ::GetSystemMetrics(SM_CYVSCROLL);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(light, WindowPixel(memo.m_hWnd, barLeft, 2));
    EXPECT_EQ(face, WindowPixel(memo.m_hWnd, barLeft + 1, 3));
    EXPECT_EQ(shadow, WindowPixel(memo.m_hWnd, barLeft, 2 + arrow - 1));
    // The last arrow box ends at the bar's end.
    EXPECT_EQ(shadow, WindowPixel(memo.m_hWnd, barLeft + 1, 2 + client.bottom - 1));
    memo.DestroyWindow();
}

TEST_F(CoolEditFixture, CoolFormattedEditKeepsItsTextModelAndTheLook)
{
    COXCoolCtrl<COXEdit> formatted;
    ASSERT_TRUE(formatted.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(170, 60, 330, 84), host.get(), kEditId + 30));
    EXPECT_TRUE(formatted.IsCoolCtrlInitialized());
    EXPECT_TRUE(formatted.SetMask(L"[#]s"));
    // The mask's brackets and the trailing s are kept as literals and the typed digits fill the
    // placeholder, so the mask logic still works beneath the cool look.
    EXPECT_TRUE(formatted.SetInputData(L"12"));
    CString text;
    formatted.GetWindowText(text);
    EXPECT_STREQ(L"[12]s", text);
    formatted.SetFocus();
    EXPECT_TRUE(formatted.IsHighlighted());
    other.SetFocus();
    EXPECT_FALSE(formatted.IsHighlighted());
    formatted.DestroyWindow();
}

struct ThumbCase
{
    int bar, arrow, max, page, pos;
    // When this is false, the two expected thumb values after it are not compared.
    bool thumb;
    int thumbOffset, thumbLength; // offset from the track's start
};

TEST(CoolScrollLayout, ThumbTable)
{
    // A maximum of 99 means 100 positions, so on a 100-pixel track one position is one pixel: page
    // 10 gives a length of 10, position 45 an offset of 45. The greatest offset is 100 - 10 = 90.
    // With 1000 positions and page 1 the share would be a tenth of a pixel, hence the minimum
    // length.
    const ThumbCase cases[] = {
        // Track 100 (bar 140 with 20-pixel arrows), maximum 99, page 10.
        {140, 20, 99, 10, 0, true, 0, 10},
        {140, 20, 99, 10, 45, true, 45, 10},
        {140, 20, 99, 10, 90, true, 90, 10},
        // A tiny page still gives an 8-pixel thumb.
        {140, 20, 999, 1, 0, true, 0, 8},
        // No page, or a page larger than the maximum: no thumb.
        {140, 20, 99, 0, 0, false, 0, 0},
        {140, 20, 99, 100, 0, false, 0, 0},
        // A track shorter than 8 pixels: no thumb.
        {46, 20, 99, 10, 0, false, 0, 0},
        // A position past the end keeps the thumb inside the track.
        {140, 20, 99, 10, 200, true, 90, 10},
    };
    for (const ThumbCase& c : cases)
    {
        SCROLLINFO info = {};
        info.cbSize = sizeof(SCROLLINFO);
        info.nMin = 0;
        info.nMax = c.max;
        info.nPage = static_cast<UINT>(c.page);
        info.nPos = c.pos;
        const OXCOOLSCROLLLAYOUT layout = OXCalcCoolScrollLayout(c.bar, c.arrow, info);
        SCOPED_TRACE(testing::Message() << "bar " << c.bar << " max " << c.max << " page " << c.page << " pos "
                                        << c.pos);
        EXPECT_EQ(c.arrow, layout.arrowSize);
        // The track is what the two arrows leave: 140 - 2 * 20 = 100, or 46 - 40 = 6 for the short
        // bar.
        EXPECT_EQ(c.bar - 2 * c.arrow, layout.trackLength);
        EXPECT_EQ(c.thumb, layout.bThumb != FALSE);
        if (c.thumb)
        {
            EXPECT_EQ(c.thumbLength, layout.thumbLength);
            // The table's offsets count from the track, while the layout counts thumbStart from
            // the same origin as trackStart, so the two are added.
            EXPECT_EQ(layout.trackStart + c.thumbOffset, layout.thumbStart);
        }
    }
}

TEST(CoolScrollLayout, BarShorterThanTwoArrowsGetsTwoHalfBoxes)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(SCROLLINFO);
    info.nMax = 99;
    info.nPage = 10;
    // Two arrows of 20 do not fit into 30, so each shrinks to 30 / 2 = 15 and no track remains.
    const OXCOOLSCROLLLAYOUT layout = OXCalcCoolScrollLayout(30, 20, info);
    EXPECT_EQ(15, layout.arrowSize);
    EXPECT_EQ(0, layout.trackLength);
    EXPECT_FALSE(layout.bThumb);
    // Half of 31 rounds down to 15, and the odd pixel becomes a track of length 1.
    const OXCOOLSCROLLLAYOUT odd = OXCalcCoolScrollLayout(31, 20, info);
    EXPECT_EQ(15, odd.arrowSize);
    EXPECT_EQ(1, odd.trackLength);
}

} // namespace
