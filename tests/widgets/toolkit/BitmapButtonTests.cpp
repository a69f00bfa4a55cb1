/*
 * Sends mouse, keyboard, focus and text messages to a real owner-drawn button and checks its
 * state, the order of its notifications, its layout and the pixels it paints. The button is a
 * child of a visible host window that all tests of the process share. Host and button write into
 * the host's one log, so a test can compare the order of parent messages and the button's own
 * virtual calls. Painting is checked by sending the host a WM_DRAWITEM whose DC belongs to a
 * memory canvas, then counting or locating exact colours. A test calls Create before it uses the
 * window, and the fixture resets the host around each test because the host outlives it.
 */
#include "widgets/toolkit/OXBitmapButton.h"
#include "widgets/toolkit/OXGlobals.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using testsupport::MemoryCanvas;
using testsupport::MoveCursorTo;
using testsupport::PumpFor;
using testsupport::PumpPending;
using testsupport::PumpUntil;

namespace
{

// The host finds the button by this id and compares it with both the header and the wParam of each
// drop-down or toggle notification.
const UINT kButtonId = 301;
// Entry i is the solid colour of image i, so the colour found on a canvas tells which image index
// the button chose.
const COLORREF kImageColours[3] = {RGB(230, 20, 20), RGB(20, 200, 20), RGB(20, 20, 230)};
// Differs from the three image colours and from the yellow canvas fill, so text can be located by
// colour alone.
const COLORREF kTextColour = RGB(255, 0, 255);
const int kImageSize = 16;

// Opens the protected members a derived class would set, and counts what the button does.
class TestButton : public COXBitmapButton
{
public:
    using COXBitmapButton::CheckHover;
    using COXBitmapButton::m_animation;
    using COXBitmapButton::m_bAnimationPlaying;
    using COXBitmapButton::m_bAutoTabStop;
    using COXBitmapButton::m_bBackgroundCaptured;
    using COXBitmapButton::m_bEnabled;
    using COXBitmapButton::m_bHot;
    using COXBitmapButton::m_bMouseDown;
    using COXBitmapButton::m_bPseudoDisableMode;
    using COXBitmapButton::m_bSeparator;
    using COXBitmapButton::m_bTrackLook;
    using COXBitmapButton::m_bTransparent;
    using COXBitmapButton::m_clrText;
    using COXBitmapButton::m_hCursor;
    using COXBitmapButton::m_hDisabledCursor;
    using COXBitmapButton::m_imageList;
    using COXBitmapButton::m_nArrowWidth;
    using COXBitmapButton::m_palette;
    using COXBitmapButton::m_toolTip;
    using COXBitmapButton::RefreshBackground;

    // Counts DrawItem calls. It is not reset, so tests remember a value and compare the
    // difference.
    int draws = 0;
    // Not owned. It stays null until the fixture's Create points it at the host's log, and the
    // overrides below skip logging while it is null.
    std::vector<std::string>* log = nullptr;
    std::vector<UINT> native; // messages passed on to the native button

    // Records the message before passing it on. A message that a handler swallows does not get
    // here, which is how the tests tell blocked input from forwarded input.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        native.push_back(message);
        return COXBitmapButton::DefWindowProc(message, wParam, lParam);
    }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        ++draws;
        COXBitmapButton::DrawItem(lpDrawItemStruct);
    }
    // Stands in for the derived class's drop-down action and does not call the base. Its place in
    // the shared log shows whether it ran after the parent's notification or was skipped.
    void OnDropDown() override
    {
        if (log != nullptr) log->push_back("OnDropDown");
    }
    void OnToggle() override
    {
        if (log != nullptr) log->push_back("OnToggle");
    }

    // Three solid images: 0 red, 1 green, 2 blue (only the first `count`).
    void FillImageList(int count = 3)
    {
        // Drops the old list first so that a test can refill the button; CImageList::Create
        // expects an object without a list attached.
        m_imageList.DeleteImageList();
        // Colour without a mask keeps the solid colours exact, which the pixel counts depend on.
        ASSERT_TRUE(m_imageList.Create(kImageSize, kImageSize, ILC_COLOR24, 0, 3));
        for (int i = 0; i < count; i++)
        {
            // The CBitmap takes over the handle and deletes it at the end of the turn; the image
            // list keeps its own copy of the pixels.
            CBitmap bitmap;
            bitmap.Attach(testsupport::MakeBitmap(kImageSize, kImageSize, kImageColours[i]));
            // Add answers the index of the new image, so this also proves that image i holds
            // colour i.
            ASSERT_EQ(i, m_imageList.Add(&bitmap, (CBitmap*)NULL));
        }
    }
};

// A visible top-level parent (no WS_CLIPCHILDREN, so it paints under a transparent button) that
// logs what reaches it: notifications with the configured reply, and BN_CLICKED after reflection.
class Host : public testsupport::HostWindow
{
public:
    // The pump lets the window's creation and first paint finish before a test starts counting
    // messages or draws.
    Host()
        : HostWindow(testsupport::HostOptions()
                         .Style(WS_POPUP)
                         .Topmost()
                         .Visible()
                         .At(100, 100, 320, 200)
                         .Title(L"bitmap button host"))
    {
        PumpPending();
    }

    // Shared with the button through TestButton::log, so its entries are in the true order across
    // both windows.
    std::vector<std::string> log;
    // What the host answers to OXBBN_DROPDOWN. Zero means unhandled and lets the button run
    // OnDropDown; the tests use 1 for handled.
    LRESULT dropDownReply = 0;
    LRESULT toggleReply = 0;
    // When set, it replaces the window's own WM_PAINT handling. The transparent-face test uses it
    // to give the parent a known picture.
    std::function<void(HDC, const RECT&)> paint;
    // Runs inside the notification, after the log entry and before the reply, so a test can look
    // at the button in the middle of its action.
    std::function<void()> onNotify;

protected:
    // Sees messages before the base does. It answers the two button notifications itself, notes
    // control commands before they are reflected, and leaves the rest to the base.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY)
        {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == OXBBN_DROPDOWN || header->code == OXBBN_TOGGLE)
            {
                const bool dropDown = header->code == OXBBN_DROPDOWN;
                // The id must agree in the header and in wParam, and the sender must be the child
                // that the host finds under that id.
                EXPECT_EQ(kButtonId, header->idFrom);
                EXPECT_EQ((UINT_PTR)kButtonId, (UINT_PTR)wParam);
                EXPECT_EQ(::GetDlgItem(m_hWnd, kButtonId), header->hwndFrom);
                log.push_back(dropDown ? "OXBBN_DROPDOWN" : "OXBBN_TOGGLE");
                if (onNotify) onNotify();
                // Returned directly, without the base, so the button receives exactly the reply
                // that the test configured.
                return dropDown ? dropDownReply : toggleReply;
            }
        }
        // lParam holds the control's window for a control's command and is zero for menus and
        // accelerators. The entry is made before the base reflects the command, so WM_COMMAND
        // comes first in the expected logs.
        if (message == WM_COMMAND && (HWND)lParam != NULL) log.push_back("WM_COMMAND");
        if (message == WM_PAINT && paint)
        {
            // BeginPaint and EndPaint validate the update region; without them Windows would keep
            // sending WM_PAINT.
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            paint(dc, client);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        return HostWindow::WindowProc(message, wParam, lParam);
    }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // MFC passes handler info when it merely asks whether a handler exists, so the null test
        // counts real dispatches. A child that eats the reflected command stops it before this
        // point, and then BN_CLICKED is missing from the log.
        if (pHandlerInfo == NULL && nID == kButtonId && nCode == BN_CLICKED) log.push_back("BN_CLICKED");
        return HostWindow::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// One parent for the whole process: destroying a visible top-level window costs Wine two seconds
// here, and the process's end takes it down anyway.
Host& SharedHost()
{
    // Created at the first call and deliberately not deleted. Later tests get the same window, so
    // whatever one test sets on it must be undone by Reset.
    static Host* host = new Host;
    return *host;
}

// Test framework rules give each test a new fixture, hence a new button, while the host stays the
// same. The button goes away with the fixture, before the host and the log it points to.
struct BitmapButtonTest : ::testing::Test
{
    Host& host = SharedHost();
    TestButton button;
    HFONT font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);

    void SetUp() override { Reset(); }
    // Resets after the test as well as before it, because the host's callbacks may refer to locals
    // of the test that has just ended. Releasing the capture keeps a hovering button from holding
    // the mouse into the next test.
    void TearDown() override
    {
        Reset();
        ::ReleaseCapture();
    }
    void Reset()
    {
        host.log.clear();
        host.dropDownReply = 0;
        host.toggleReply = 0;
        // The lambdas stored here capture test locals by reference, so they must not survive the
        // test; a later paint or notification would read dead variables.
        host.paint = nullptr;
        host.onNotify = nullptr;
        // Has the host paint again, so a picture left by an earlier paint callback does not stay
        // on screen.
        host.Invalidate(TRUE);
    }

    // The default rectangle gives a client area of 120 x 60, which is the size of most canvases
    // below. Members that must already count during creation, such as m_bTransparent, are set
    // before this call.
    void Create(LPCTSTR text, DWORD style = 0, CRect rect = CRect(20, 20, 140, 80))
    {
        ASSERT_TRUE(host.m_hWnd != NULL);
        ASSERT_TRUE(button.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, rect, &host, kButtonId));
        // The same font as in TextExtent and Draw, so measured and drawn text agree. FALSE avoids
        // an extra redraw.
        button.SetFont(CFont::FromHandle(font), FALSE);
        button.log = &host.log;
        // Handles the pending messages of creation, so that the test begins with a painted button.
        PumpPending();
    }

    // In client coordinates: (60, 30) for the default button.
    CPoint Centre() const
    {
        CRect client;
        button.GetClientRect(&client);
        return client.CenterPoint();
    }

    // Alignment style, the text "Ab" or none, one image or none.
    void SetContent(DWORD alignment, bool hasText, bool hasImage)
    {
        // BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is BS_TOP and BS_BOTTOM
        // together. Removing these two therefore clears the whole alignment left by the previous
        // case before the new one is added.
        button.ModifyStyle(BS_CENTER | BS_VCENTER, alignment);
        button.SetWindowText(hasText ? L"Ab" : L"");
        if (hasImage)
            button.FillImageList(1);
        else
            button.m_imageList.DeleteImageList();
    }

    // Puts the cursor on the button's centre and tells the button of the move.
    bool HoverOverCentre()
    {
        // Moves the real cursor and also sends the message, so a check by cursor position and one
        // by message point agree. It answers false when the cursor could not be moved, and the
        // callers then stop.
        const CPoint inside = Centre();
        CPoint insideScreen = inside;
        button.ClientToScreen(&insideScreen);
        if (!MoveCursorTo(insideScreen)) return false;
        button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
        return true;
    }

    // Takes both points in client coordinates. The release may lie outside the client area, as
    // happens to a window holding the capture. The pump afterwards runs whatever the click posted.
    void Click(CPoint down, CPoint up)
    {
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
        PumpPending();
    }
    void Click() { Click(Centre(), Centre()); }

    // Paints the button through a real WM_DRAWITEM to its parent, into the canvas.
    void Draw(MemoryCanvas& canvas, UINT state)
    {
        // Yellow marks pixels that the drawing did not touch, and wipes the result of the previous
        // draw.
        canvas.Fill(RGB(255, 255, 0));
        CRect client;
        button.GetClientRect(&client);
        // Zeroed first, so fields not set below are null. itemState carries just what the caller
        // asks for; a disabled button is not marked ODS_DISABLED here, so its look must come from
        // the button itself.
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = kButtonId;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = button.m_hWnd;
        item.hDC = canvas.dc();
        item.rcItem = client;
        // The DC of a native owner-draw request carries the control's font, so the canvas gets it
        // too; the old font goes back before the canvas is used again.
        HGDIOBJ old = ::SelectObject(canvas.dc(), font);
        // Goes to the parent, which reflects it to the button. This exercises the same path as a
        // paint request from Windows.
        host.SendMessage(WM_DRAWITEM, kButtonId, (LPARAM)&item);
        ::SelectObject(canvas.dc(), old);
    }

    // The single-line extent of a text in the test font, measured apart from the button.
    CSize TextExtent(LPCTSTR text)
    {
        // The screen DC serves for measuring alone: DT_CALCRECT grows the rectangle and draws
        // nothing.
        HDC dc = ::GetDC(NULL);
        HGDIOBJ old = ::SelectObject(dc, font);
        RECT rect = {0, 0, 0, 0};
        ::DrawTextW(dc, text, -1, &rect, DT_CALCRECT | DT_SINGLELINE);
        ::SelectObject(dc, old);
        ::ReleaseDC(NULL, dc);
        return CSize(rect.right - rect.left, rect.bottom - rect.top);
    }
};

// Bounding box of the pixels of exactly one colour (empty when there is none).
CRect BoundsOf(const MemoryCanvas& canvas, COLORREF colour)
{
    // Right and bottom are exclusive, as in other Windows rectangles: a single pixel at (5, 7)
    // gives (5, 7, 6, 8).
    CRect bounds(0, 0, 0, 0);
    // Tells the first match from later ones. Without it the starting point (0, 0) would be counted
    // into the box.
    bool any = false;
    for (int y = 0; y < canvas.height(); y++)
        for (int x = 0; x < canvas.width(); x++)
            if (canvas.Pixel(x, y) == colour)
            {
                if (!any)
                    bounds.SetRect(x, y, x + 1, y + 1);
                else
                {
                    bounds.left = std::min<LONG>(bounds.left, x);
                    bounds.top = std::min<LONG>(bounds.top, y);
                    bounds.right = std::max<LONG>(bounds.right, x + 1);
                    bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
                }
                any = true;
            }
    return bounds;
}

// Gives left, top, right, bottom for the failure messages of the rectangle comparisons.
std::string Describe(const CRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Clicks, states and notifications

TEST_F(BitmapButtonTest, ToggleAndThreeStateCyclesOnRealClicks)
{
    // One extended style and the state expected after each of its clicks, starting from state 0.
    struct Case
    {
        DWORD styleEx;
        std::vector<DWORD> statesAfterClicks;
    };
    const DWORD C = OXBB_STATE_CHECKED, I = OXBB_STATE_INDETERMINATE;
    // A three-state toggle goes 0, checked, checked with indeterminate, and back to 0, so its
    // fourth click gives checked again. A two-state toggle alternates.
    const Case cases[] = {
        {OXBBS_TOGGLE | OXBBS_THREESTATE, {C, C | I, 0, C}},
        {OXBBS_TOGGLE, {C, 0, C, 0}},
        {0, {0, 0, 0, 0}}, // a plain button never changes state
    };
    Create(L"Toggle");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.styleEx);
        // The first case ends checked, so the state is put back to 0 before each style is tried.
        button.SetState(0, FALSE);
        button.SetStyleEx(c.styleEx, FALSE);
        host.log.clear();
        for (size_t i = 0; i < c.statesAfterClicks.size(); i++)
        {
            Click();
            EXPECT_EQ(c.statesAfterClicks[i], button.GetState()) << "after click " << i + 1;
        }
        // Every click reaches the parent.
        EXPECT_EQ(4, std::count(host.log.begin(), host.log.end(), "BN_CLICKED"));
    }
}

TEST_F(BitmapButtonTest, ReleasingOutsideKeepsTheState)
{
    Create(L"Toggle");
    button.SetStyleEx(OXBBS_TOGGLE, FALSE);
    CRect client;
    button.GetClientRect(&client);
    // For the 120 x 60 button the release is at (150, 90). The press must end without a click, and
    // the capture must be given up although the cursor is outside.
    Click(Centre(), CPoint(client.right + 30, client.bottom + 30));
    EXPECT_EQ(0u, button.GetState());
    EXPECT_EQ(0, std::count(host.log.begin(), host.log.end(), "BN_CLICKED"));
    EXPECT_NE(button.m_hWnd, ::GetCapture());
    // A normal click afterwards still works, so the abandoned press left nothing behind.
    Click();
    EXPECT_EQ((DWORD)OXBB_STATE_CHECKED, button.GetState());
}

TEST_F(BitmapButtonTest, SpaceTogglesOnKeyUpEnterOnKeyDown)
{
    Create(L"Toggle");
    button.SetStyleEx(OXBBS_TOGGLE, FALSE);
    button.SetFocus();
    // Low word 1 is the repeat count and 0x39 the scan code of the space bar. The release below
    // also sets the two top bits, for a key that was down and is now going up.
    button.SendMessage(WM_KEYDOWN, VK_SPACE, 0x00390001);
    EXPECT_EQ(0u, button.GetState());
    button.SendMessage(WM_KEYUP, VK_SPACE, 0xC0390001);
    EXPECT_EQ((DWORD)OXBB_STATE_CHECKED, button.GetState());
    EXPECT_EQ(1, std::count(host.log.begin(), host.log.end(), "BN_CLICKED"));

    // The button is checked by now, so Enter takes it back to 0 at once on the key press. The
    // release that follows must not toggle a second time.
    button.SendMessage(WM_KEYDOWN, VK_RETURN, 0x001C0001);
    EXPECT_EQ(0u, button.GetState());
    button.SendMessage(WM_KEYUP, VK_RETURN, 0xC01C0001);
    EXPECT_EQ(0u, button.GetState());
}

TEST_F(BitmapButtonTest, DoubleClickCountsAsTwoPresses)
{
    Create(L"Toggle");
    button.SetStyleEx(OXBBS_TOGGLE, FALSE);
    const CPoint c = Centre();
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    // Windows sends this in place of a second WM_LBUTTONDOWN. If the button ignored it, a fast
    // second click would be lost.
    button.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    // Two toggles end at 0, which no toggle at all would give too. The count of two clicks in the
    // next check tells them apart.
    EXPECT_EQ(0u, button.GetState());
    EXPECT_EQ(2, std::count(host.log.begin(), host.log.end(), "BN_CLICKED"));
}

TEST_F(BitmapButtonTest, DropDownNotificationHandledAndUnhandled)
{
    Create(L"Profile");
    button.SetStyleEx(OXBBS_DROPDOWN, FALSE);
    struct Case
    {
        LRESULT reply;
        std::vector<std::string> expected;
    };
    // The whole log is compared, so the order matters: the notification goes out while WM_COMMAND
    // is being reflected, and therefore comes before BN_CLICKED. A reply of 1 drops the OnDropDown
    // entry and leaves the rest alone.
    const Case cases[] = {
        {0, {"WM_COMMAND", "OXBBN_DROPDOWN", "OnDropDown", "BN_CLICKED"}},
        {1, {"WM_COMMAND", "OXBBN_DROPDOWN", "BN_CLICKED"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        host.dropDownReply = c.reply;
        host.log.clear();
        Click();
        EXPECT_EQ(c.expected, host.log);
        // Pushed by the release, popped out again after the drop-down action.
        EXPECT_EQ(0u, button.GetState());
    }
}

TEST_F(BitmapButtonTest, DropDownLooksPushedWhileItsActionRuns)
{
    Create(L"Profile");
    button.SetStyleEx(OXBBS_DROPDOWN, FALSE);
    host.dropDownReply = 1;
    DWORD stateDuringNotification = 0;
    // The state has to be read inside the notification, because it is back at 0 by the time Click
    // returns.
    host.onNotify = [&]
    {
        stateDuringNotification = button.GetState();
    };
    testsupport::MessageRecorder recorder(button.m_hWnd, true);
    // Narrowed to these two, so the mouse, paint and capture traffic of a click does not enter the
    // comparison.
    recorder.RecordOnly({WM_COMMAND, WM_NOTIFY});
    Click();
    EXPECT_MESSAGES(recorder, {{WM_COMMAND, testsupport::kSent | testsupport::kParent},
                               {WM_NOTIFY, testsupport::kSent | testsupport::kParent}});
    // Checked while the parent handles the notification, and 0 afterwards: the pushed look lasts
    // as long as the action.
    EXPECT_EQ((DWORD)OXBB_STATE_CHECKED, stateDuringNotification);
    EXPECT_EQ(0u, button.GetState());
}

TEST_F(BitmapButtonTest, ToggleNotificationHandledAndUnhandled)
{
    Create(L"Toggle");
    button.SetStyleEx(OXBBS_TOGGLE, FALSE);
    struct Case
    {
        LRESULT reply;
        std::vector<std::string> expected;
    };
    // Same contract as the drop-down: reply 0 leads to OnToggle, and 1 skips it. BN_CLICKED
    // reaches the parent in both cases.
    const Case cases[] = {
        {0, {"WM_COMMAND", "OXBBN_TOGGLE", "OnToggle", "BN_CLICKED"}},
        {1, {"WM_COMMAND", "OXBBN_TOGGLE", "BN_CLICKED"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        host.toggleReply = c.reply;
        host.log.clear();
        Click();
        EXPECT_EQ(c.expected, host.log);
    }
    EXPECT_EQ(0u, button.GetState()); // two clicks: checked, then unchecked
}

TEST_F(BitmapButtonTest, StyleAndStateSettersRedrawOnlyOnChange)
{
    Create(L"Redraw");
    // Paints still waiting from creation must be over, or they would be counted as redraws caused
    // by the setters.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    const int before = button.draws;
    button.SetState(0, TRUE);   // unchanged
    button.SetStyleEx(0, TRUE); // unchanged
    EXPECT_EQ(before, button.draws);
    // No messages are pumped between the call and the count, so the button has to paint inside
    // SetState. A mere invalidation would leave the count unchanged.
    button.SetState(OXBB_STATE_CHECKED, TRUE); // drawn at once
    EXPECT_EQ(before + 1, button.draws);
    button.SetStyleEx(OXBBS_TOGGLE, TRUE);
    EXPECT_EQ(before + 2, button.draws);
    button.SetState(0, FALSE);
    // FALSE suppresses the redraw even though the state does change here.
    EXPECT_EQ(before + 2, button.draws);
    EXPECT_TRUE(button.IsToggleButton());
    EXPECT_FALSE(button.IsDropDownButton());
    // Hiding the arrow does not change the kind of button: it is still a drop-down, but it
    // reserves no room for an arrow.
    button.SetStyleEx(OXBBS_DROPDOWN | OXBBS_NOARROW, FALSE);
    EXPECT_TRUE(button.IsDropDownButton());
    EXPECT_FALSE(button.HasDropDownArrow());
    EXPECT_EQ(CSize(0, 0), button.GetDropDownArrowSize());
    button.SetStyleEx(OXBBS_DROPDOWN, FALSE);
    // The reserved width is the arrow plus 2 pixels. The height of 0 means that the base takes
    // nothing off the content's height; the derived button at the end of the tests changes that.
    EXPECT_EQ(CSize(button.GetArrowWidth() + 2, 0), button.GetDropDownArrowSize());
}

/////////////////////////////////////////////////////////////////////////////
// Pseudo-disabled mode, cursors, texts

TEST_F(BitmapButtonTest, PseudoDisabledSwallowsInputButStaysEnabled)
{
    Create(L"Toggle");
    button.SetStyleEx(OXBBS_TOGGLE, FALSE);
    // In this mode the window itself stays enabled and keeps receiving input. The button has to
    // discard that input by its own flag m_bEnabled.
    button.m_bPseudoDisableMode = TRUE;
    button.m_bEnabled = TRUE;
    button.m_bAutoTabStop = TRUE;
    EXPECT_TRUE(testsupport::PumpUntilIdle());

    // Taken before the switch, so the redraw that it causes can be seen as an increase.
    int drawsBefore = button.draws;
    EXPECT_TRUE(button.EnableButton(FALSE)); // answers the previous state
    EXPECT_FALSE(button.IsButtonEnabled());
    // The window is still enabled, so Windows itself blocks nothing. What follows tests the
    // button's own filtering.
    EXPECT_TRUE(button.IsWindowEnabled());
    EXPECT_EQ(0u, button.GetStyle() & WS_TABSTOP);
    EXPECT_TRUE(PumpUntil([&] { return button.draws > drawsBefore; })); // invalidated

    ::SetFocus(host.m_hWnd);
    // Mouse and both keyboard paths are tried together. Any one that got through would show as a
    // changed state, a log entry, a held capture or a moved focus.
    Click();
    button.SendMessage(WM_KEYDOWN, VK_RETURN, 0x001C0001);
    button.SendMessage(WM_KEYDOWN, VK_SPACE, 0x00390001);
    button.SendMessage(WM_KEYUP, VK_SPACE, 0xC0390001);
    EXPECT_EQ(0u, button.GetState());
    EXPECT_TRUE(host.log.empty());
    EXPECT_NE(button.m_hWnd, ::GetCapture());
    EXPECT_NE(button.m_hWnd, ::GetFocus()); // the native button never saw the press

    // Drawn as disabled (image 2) though the window is enabled.
    button.FillImageList();
    MemoryCanvas canvas(120, 60);
    // Item state 0 has no disabled flag, so image 2 can come only from the button's own enabled
    // state.
    Draw(canvas, 0);
    EXPECT_GT(canvas.CountColour(CRect(0, 0, 120, 60), kImageColours[2]), 0);
    EXPECT_EQ(0, canvas.CountColour(CRect(0, 0, 120, 60), kImageColours[0]));

    drawsBefore = button.draws;
    // EnableButton answers the previous state. It is already disabled here, hence FALSE and no new
    // draw.
    EXPECT_FALSE(button.EnableButton(FALSE)); // no change: no redraw
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(drawsBefore, button.draws);
    EXPECT_FALSE(button.EnableButton(TRUE));
    // With m_bAutoTabStop set, the tab stop removed by disabling comes back on enabling, so
    // keyboard users skip the button only while it is disabled.
    EXPECT_NE(0u, button.GetStyle() & WS_TABSTOP);
    Click();
    EXPECT_EQ((DWORD)OXBB_STATE_CHECKED, button.GetState());

    // Without tab-stop switching the tab order stays.
    button.m_bAutoTabStop = FALSE;
    button.EnableButton(FALSE);
    EXPECT_NE(0u, button.GetStyle() & WS_TABSTOP);

    // Outside the mode it is the window's own enabled state.
    button.m_bPseudoDisableMode = FALSE;
    // The button was just disabled in the pseudo mode, yet the answer is TRUE: once the mode is
    // off, the previous state is read from the window, which stayed enabled throughout.
    EXPECT_TRUE(button.EnableButton(FALSE));
    EXPECT_FALSE(button.IsWindowEnabled());
    EXPECT_FALSE(button.IsButtonEnabled());
    EXPECT_FALSE(button.EnableButton(TRUE));
    EXPECT_TRUE(button.IsWindowEnabled());
}

TEST_F(BitmapButtonTest, InputReachesTheNativeButtonOnlyWhenEnabled)
{
    struct Input
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The order forms complete gestures: a press is followed by its release and a double click by
    // another one. The WM_SYS key values also set bit 29, which says that Alt is down.
    const Input inputs[] = {
        {WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)},
        {WM_LBUTTONUP, 0, MAKELPARAM(5, 5)},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5)},
        {WM_LBUTTONUP, 0, MAKELPARAM(5, 5)},
        {WM_MBUTTONUP, 0, MAKELPARAM(5, 5)},
        {WM_KEYDOWN, VK_SHIFT, 0x002A0001},
        {WM_KEYUP, VK_SHIFT, 0xC02A0001},
        {WM_SYSKEYDOWN, VK_SHIFT, 0x202A0001},
        {WM_SYSKEYUP, VK_SHIFT, 0xE02A0001},
        {WM_KILLFOCUS, 0, 0},
    };
    Create(L"Gate");
    button.m_bPseudoDisableMode = TRUE;
    for (BOOL enabled : {FALSE, TRUE})
    {
        SCOPED_TRACE(enabled);
        // Set directly rather than through EnableButton, so no change of style or redraw takes
        // part in the test.
        button.m_bEnabled = enabled;
        for (const Input& input : inputs)
        {
            // Emptied for each input, so a hit belongs to the message just sent.
            button.native.clear();
            button.SendMessage(input.message, input.wParam, input.lParam);
            // Searches instead of comparing the whole list, since handling one input may pass
            // further messages to the native button.
            const bool passed =
                std::find(button.native.begin(), button.native.end(), input.message) != button.native.end();
            EXPECT_EQ(enabled == TRUE, passed) << testsupport::MessageName(input.message);
        }
        ::ReleaseCapture();
    }
    // A double click presses again before the native button sees it.
    button.native.clear();
    // The native button must see a press and then the double click. Handling the second click as a
    // full press is what makes two fast clicks count as two.
    button.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    // Keeps the two kinds of press in their order and leaves out other messages that the button
    // passes on.
    std::vector<UINT> presses;
    for (UINT message : button.native)
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) presses.push_back(message);
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), presses);
    // Ends the press just begun, so the button is not left pushed with the mouse captured.
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

TEST_F(BitmapButtonTest, OwnCursorsForEnabledAndDisabled)
{
    Create(L"Cursor");
    // System cursors are shared resources, so the test does not destroy them.
    HCURSOR hand = ::LoadCursor(NULL, IDC_HAND);
    HCURSOR no = ::LoadCursor(NULL, IDC_NO);
    button.m_hCursor = hand;
    button.m_hDisabledCursor = no;
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    // The low word says that the cursor is over the client area and the high word names the mouse
    // message behind it. TRUE tells Windows that the cursor has been set. The arrow was set
    // beforehand, so the hand must come from the button.
    EXPECT_TRUE(button.SendMessage(WM_SETCURSOR, (WPARAM)button.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(hand, ::GetCursor());
    button.m_bPseudoDisableMode = TRUE;
    // The window remains enabled and still gets WM_SETCURSOR. The choice of cursor must therefore
    // follow m_bEnabled.
    button.m_bEnabled = FALSE;
    EXPECT_TRUE(button.SendMessage(WM_SETCURSOR, (WPARAM)button.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(no, ::GetCursor());
}

TEST_F(BitmapButtonTest, TextAndToolTipPartsOfTheWindowText)
{
    struct Case
    {
        const wchar_t* windowText;
        const wchar_t* text;
        const wchar_t* tip;
    };
    // Lines of the window text have fixed roles: the first is the caption, the second the tip, and
    // further lines are ignored. Either of the first two may be empty.
    const Case cases[] = {
        {L"Convert", L"Convert", L""},
        {L"Convert\nStart the job", L"Convert", L"Start the job"},
        {L"Convert\nStart\nmore", L"Convert", L"Start"},
        {L"\nOnly a tip", L"", L"Only a tip"},
    };
    Create(L"");
    for (const Case& c : cases)
    {
        button.SetWindowText(c.windowText);
        EXPECT_EQ(CString(c.text), button.GetText());
        EXPECT_EQ(CString(c.tip), button.GetToolTipText());
    }
}

TEST_F(BitmapButtonTest, ToolTipTakesTheTextAfterTheNewlineOnlyWhenItsWindowExists)
{
    Create(L"Convert\nStart the job");
    // Text after a newline does not create the tooltip by itself; that takes SetToolTip.
    EXPECT_FALSE(::IsWindow(button.m_toolTip.m_hWnd));
    button.SetWindowText(L"Convert\nStill no tooltip");
    EXPECT_FALSE(::IsWindow(button.m_toolTip.m_hWnd));
    EXPECT_EQ(nullptr, button.m_toolTip.FindTool(&button, OXBB_TOOLTIP_ID));

    ASSERT_TRUE(button.SetToolTip(TRUE));
    ASSERT_TRUE(::IsWindow(button.m_toolTip.m_hWnd));
    EXPECT_NE(0u, button.m_toolTip.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_TRUE(button.m_toolTip.IsActive());
    COXToolTipInfo* tool = button.m_toolTip.FindTool(&button, OXBB_TOOLTIP_ID);
    ASSERT_NE(nullptr, tool);
    // The new tooltip takes the text that the window has now, not the one that the button was
    // created with.
    EXPECT_EQ(CString(L"Still no tooltip"), tool->m_strText);
    CRect client;
    button.GetClientRect(&client);
    EXPECT_EQ(client, CRect(tool->m_rectTool));
    EXPECT_TRUE(button.SetToolTip(TRUE)); // already there: nothing more
    // A second SetToolTip(TRUE) succeeds without registering the button twice.
    EXPECT_EQ(1, button.m_toolTip.GetToolCount());

    button.SetWindowText(L"Convert\nStart the job\nignored");
    // Looked up again after each change of text, since the button also removes and adds the tool,
    // as the next steps show.
    tool = button.m_toolTip.FindTool(&button, OXBB_TOOLTIP_ID);
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(CString(L"Start the job"), tool->m_strText);
    EXPECT_EQ(CString(L"Convert"), button.GetText());

    button.SetWindowText(L"Convert");
    // An empty tip removes the tool instead of leaving one without text, and a later tip puts it
    // back.
    EXPECT_EQ(nullptr, button.m_toolTip.FindTool(&button, OXBB_TOOLTIP_ID));
    button.SetWindowText(L"Convert\nBack");
    ASSERT_NE(nullptr, button.m_toolTip.FindTool(&button, OXBB_TOOLTIP_ID));

    // The tool follows the client area.
    button.SetWindowPos(NULL, 0, 0, 60, 30, SWP_NOMOVE | SWP_NOZORDER);
    tool = button.m_toolTip.FindTool(&button, OXBB_TOOLTIP_ID);
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(CRect(0, 0, 60, 30), CRect(tool->m_rectTool));

    // Relayed input marks the tooltip active.
    button.m_toolTip.Activate(FALSE);
    // Built by hand because SendMessage bypasses PreTranslateMessage, where the button relays
    // input to the tooltip.
    MSG msg = {button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), ::GetTickCount(), {0, 0}};
    button.PreTranslateMessage(&msg);
    EXPECT_TRUE(button.m_toolTip.IsActive());

    EXPECT_TRUE(button.SetToolTip(FALSE));
    EXPECT_FALSE(::IsWindow(button.m_toolTip.m_hWnd));
    button.SetWindowText(L"Convert\nNot taken");
    // The window is gone, so the new text must not bring a tool back.
    EXPECT_EQ(nullptr, button.m_toolTip.FindTool(&button, OXBB_TOOLTIP_ID));
}

TEST_F(BitmapButtonTest, TextFontFollowsTheWindowFont)
{
    Create(L"Font");
    LOGFONT expected;
    ::GetObject(font, sizeof(expected), &expected);
    CFont* copy = button.GetTextFont();
    ASSERT_NE(nullptr, copy->m_hObject);
    // Same attributes but another handle: the button works with its own copy, so the font that the
    // window was given is not altered or owned by it.
    EXPECT_NE((HGDIOBJ)font, copy->m_hObject);
    LOGFONT got;
    copy->GetLogFont(&got);
    EXPECT_EQ(expected.lfHeight, got.lfHeight);
    EXPECT_STREQ(expected.lfFaceName, got.lfFaceName);
    // Remembered to show that asking again does not build another font while the window's font is
    // unchanged.
    HGDIOBJ firstHandle = copy->m_hObject;
    EXPECT_EQ(firstHandle, button.GetTextFont()->m_hObject); // unchanged font: same copy

    CFont big;
    // The size is in tenths of a point, so this is 20 points, clearly different from the default
    // font. The next GetTextFont must notice the change and rebuild its copy.
    big.CreatePointFont(200, L"Arial");
    button.SetFont(&big, FALSE);
    button.GetTextFont()->GetLogFont(&got);
    LOGFONT bigLog;
    big.GetLogFont(&bigLog);
    EXPECT_EQ(bigLog.lfHeight, got.lfHeight);

    // A null font leaves nothing to copy. GetTextFont then still answers an object, but one
    // without a handle.
    button.SendMessage(WM_SETFONT, 0, FALSE);
    EXPECT_EQ(nullptr, button.GetTextFont()->m_hObject);
}

TEST_F(BitmapButtonTest, SysColorChangeReadsTheButtonFaceAgain)
{
    Create(L"Colour");
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The function answers a reference to one cached colour that the drawing code shares. A wrong
    // value is planted so that reading the system colour again can be seen.
    OXButtonFaceColor() = RGB(1, 2, 3);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    const int before = button.draws;
    button.SendMessage(WM_SYSCOLORCHANGE);
    // The cache is corrected within the message itself, while the redraw may follow later, so that
    // is waited for below.
    EXPECT_EQ(face, OXButtonFaceColor());
    EXPECT_TRUE(PumpUntil([&] { return button.draws > before; }));
}

/////////////////////////////////////////////////////////////////////////////
// Hover tracking

TEST_F(BitmapButtonTest, TrackLookRedrawsOnceOnEnteringAndOnceOnLeaving)
{
    Create(L"Hover");
    button.m_bTrackLook = TRUE;
    CRect window;
    button.GetWindowRect(&window);
    // Forty pixels beyond the lower right corner. In client coordinates of the 120 x 60 button
    // this becomes (160, 100).
    const CPoint outsideScreen(window.right + 40, window.bottom + 40);
    // The hover must start from outside; otherwise the button could already be hot and entering
    // would change nothing.
    ASSERT_TRUE(MoveCursorTo(outsideScreen));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    const CPoint inside = Centre();
    CPoint insideScreen = inside;
    button.ClientToScreen(&insideScreen);
    CPoint outside = outsideScreen;
    button.ScreenToClient(&outside);

    int before = button.draws;
    ASSERT_TRUE(MoveCursorTo(insideScreen));
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    EXPECT_TRUE(button.m_bHot);
    // With the capture the button keeps getting moves beyond its edge, which is how it learns that
    // the cursor has left.
    EXPECT_EQ(button.m_hWnd, ::GetCapture()); // leaving will be seen
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(before + 1, button.draws);
    // A move within the hot button must not redraw; one draw per mouse move would flicker.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x + 1, inside.y));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(before + 1, button.draws);

    ASSERT_TRUE(MoveCursorTo(outsideScreen));
    // A captured window gets positions relative to its own client area, so points outside it are
    // normal here. The button cools down and must let go of the capture.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(outside.x, outside.y));
    EXPECT_FALSE(button.m_bHot);
    EXPECT_NE(button.m_hWnd, ::GetCapture());
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(before + 2, button.draws);

    // A focused indeterminate button is not redrawn on entering, nor on leaving.
    button.SetFocus();
    // Changed without a redraw, and the pump lets the paint from the focus change finish before
    // the count is taken.
    button.SetState(OXBB_STATE_CHECKED | OXBB_STATE_INDETERMINATE, FALSE);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    before = button.draws;
    ASSERT_TRUE(MoveCursorTo(insideScreen));
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    // The hover is still tracked; just the redraw is left out for this combination.
    EXPECT_TRUE(button.m_bHot);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(before, button.draws);
    ASSERT_TRUE(MoveCursorTo(outsideScreen));
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(outside.x, outside.y));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(before, button.draws);
}

TEST_F(BitmapButtonTest, HoverIsCheckedAgainAfterAClick)
{
    Create(L"Hover");
    button.m_bTrackLook = TRUE;
    ASSERT_TRUE(HoverOverCentre());
    ASSERT_TRUE(button.m_bHot);
    // Before the click the button is hot and holds the capture. The release gives the capture up,
    // so without a second look the button would miss the cursor leaving.
    Click();
    // The release gave up the capture; the posted check finds the cursor still over the button.
    EXPECT_TRUE(PumpUntil([&] { return button.m_bHot && ::GetCapture() == button.m_hWnd; }));
    EXPECT_FALSE(button.m_bMouseDown);
    ::ReleaseCapture();
}

TEST_F(BitmapButtonTest, AnimationPlaysOnceWhileHotAndSitsOnTheImage)
{
    Create(L"Anim", BS_LEFT | BS_TOP);
    ASSERT_TRUE(button.m_animation.Create(WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT, CRect(0, 0, 20, 18), &button, 1));
    // 20 x 18 grows by one pixel on each side to 22 x 20. The layout then treats the animation
    // like an image of that size.
    EXPECT_EQ(CSize(22, 20), button.GetImageSize()); // the window and one pixel around it

    testsupport::MessageRecorder recorder(button.m_animation.m_hWnd);
    // The recorder watches the animation's window, so this shows what the button asks it to play.
    recorder.RecordOnly({ACM_PLAY});
    CRect window;
    button.GetWindowRect(&window);
    const CPoint inside = Centre();
    CPoint insideScreen = inside;
    button.ClientToScreen(&insideScreen);
    ASSERT_TRUE(MoveCursorTo(insideScreen));
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    EXPECT_TRUE(button.m_bHot);
    EXPECT_TRUE(button.m_bAnimationPlaying);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x + 1, inside.y));
    // Two moves lead to one play command: once, from frame 0 to 0xFFFF, which stands for the last
    // frame. m_bAnimationPlaying keeps the second move from starting it again.
    EXPECT_MESSAGES(recorder, {{ACM_PLAY, testsupport::kSent | testsupport::kWParam | testsupport::kLParam, 1,
                                MAKELPARAM(0, 0xFFFF)}});
    const CPoint outsideScreen(window.right + 40, window.bottom + 40);
    ASSERT_TRUE(MoveCursorTo(outsideScreen));
    CPoint outside = outsideScreen;
    button.ScreenToClient(&outside);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(outside.x, outside.y));
    EXPECT_FALSE(button.m_bHot);
    EXPECT_FALSE(button.m_bAnimationPlaying);

    // Drawing puts the animation one pixel inside the image rectangle.
    MemoryCanvas canvas(120, 60);
    Draw(canvas, 0);
    CRect animation;
    button.m_animation.GetWindowRect(&animation);
    button.ScreenToClient(&animation);
    // Comes to (6, 6): a left and top aligned image begins at (5, 5), and the animation sits one
    // pixel further in.
    EXPECT_EQ(CPoint(-(-5) + 1, -(-5) + 1), animation.TopLeft());
}

/////////////////////////////////////////////////////////////////////////////
// Drawing

TEST_F(BitmapButtonTest, PushedContentMovesTwoPixelsCheckedOne)
{
    Create(L"Go");
    button.FillImageList();
    button.m_clrText = kTextColour;
    MemoryCanvas canvas(120, 60);

    Draw(canvas, 0);
    // Taken as the reference for the moved positions below, so the test does not depend on where
    // exactly the font puts its pixels.
    const CRect imageNormal = BoundsOf(canvas, kImageColours[0]);
    const CRect textNormal = BoundsOf(canvas, kTextColour);
    // The exact size proves that the image is drawn whole, neither clipped nor scaled, before its
    // movement is judged.
    ASSERT_EQ(CSize(kImageSize, kImageSize), imageNormal.Size());
    ASSERT_FALSE(textNormal.IsRectEmpty());
    EXPECT_GT(textNormal.left, imageNormal.right); // side by side, text after the image

    Draw(canvas, ODS_SELECTED);
    // Adding a point moves the rectangle: two pixels right and two down while pushed. Image and
    // text must move together.
    EXPECT_EQ(imageNormal + CPoint(2, 2), BoundsOf(canvas, kImageColours[0]));
    EXPECT_EQ(textNormal + CPoint(2, 2), BoundsOf(canvas, kTextColour));

    button.SetState(OXBB_STATE_CHECKED, FALSE);
    Draw(canvas, 0);
    // Checked but not pushed moves by one pixel, halfway between normal and pushed.
    EXPECT_EQ(imageNormal + CPoint(1, 1), BoundsOf(canvas, kImageColours[0]));
    EXPECT_EQ(textNormal + CPoint(1, 1), BoundsOf(canvas, kTextColour));
    // Indeterminate keeps the shift of the checked state, but uses another image and another text
    // colour.
    button.SetState(OXBB_STATE_CHECKED | OXBB_STATE_INDETERMINATE, FALSE);
    Draw(canvas, 0);
    EXPECT_EQ(imageNormal + CPoint(1, 1), BoundsOf(canvas, kImageColours[1])); // image 1 when indeterminate
    EXPECT_EQ(0, canvas.CountColour(CRect(0, 0, 120, 60), kTextColour));       // shadow-coloured text
}

TEST_F(BitmapButtonTest, TrackLookNotHotIsFlatWithImageOneAndBlackText)
{
    Create(L"Flat");
    button.FillImageList();
    button.m_clrText = kTextColour;
    button.m_bTrackLook = TRUE;
    // The cached face colour is shared by the whole process, so it is read afresh before pixels
    // are compared with it.
    OXRefreshButtonFaceColor();
    MemoryCanvas canvas(120, 60);
    Draw(canvas, 0);
    const CRect all(0, 0, 120, 60);
    // Exactly 16 * 16 = 256 pixels: the whole image is visible, with no text over it.
    EXPECT_EQ(kImageSize * kImageSize, canvas.CountColour(all, kImageColours[1]));
    EXPECT_EQ(0, canvas.CountColour(all, kImageColours[0]));
    EXPECT_EQ(0, canvas.CountColour(all, kTextColour));
    EXPECT_GT(canvas.CountColour(all, RGB(0, 0, 0)), 0);
    // No frame: every edge pixel is the cached face colour.
    for (int x = 0; x < 120; x++)
    {
        EXPECT_EQ(OXButtonFaceColor(), canvas.Pixel(x, 0)) << x;
        EXPECT_EQ(OXButtonFaceColor(), canvas.Pixel(x, 59)) << x;
    }
    for (int y = 0; y < 60; y++)
    {
        EXPECT_EQ(OXButtonFaceColor(), canvas.Pixel(0, y)) << y;
        EXPECT_EQ(OXButtonFaceColor(), canvas.Pixel(119, y)) << y;
    }

    // Hot: the framed look with image 0 and the text colour.
    button.m_bHot = TRUE;
    Draw(canvas, 0);
    EXPECT_EQ(kImageSize * kImageSize, canvas.CountColour(all, kImageColours[0]));
    EXPECT_GT(canvas.CountColour(all, kTextColour), 0);
    EXPECT_NE(canvas.Pixel(0, 0), canvas.Pixel(60, 2)); // a raised frame
    button.m_bHot = FALSE;
}

TEST_F(BitmapButtonTest, ImageByStateAndMissingIndexFallsBackToImageZero)
{
    Create(L"");
    MemoryCanvas canvas(120, 60);
    const CRect all(0, 0, 120, 60);
    // The number of images in the list, the button's state and the image index that must appear.
    // The last three fields default to off, so a row names them only where they matter.
    struct Case
    {
        int images;
        bool disabled;
        DWORD state;
        int expected;
        bool transparent = false;
        bool trackLook = false;
        UINT itemState = 0;
    };
    // Disabled asks for image 2 and indeterminate for image 1. If the list is too short, image 0
    // is taken: with two images the indexes are 0 and 1, so a disabled button falls back to 0.
    const Case cases[] = {
        {3, false, 0, 0},
        {3, true, 0, 2},
        {3, false, OXBB_STATE_CHECKED | OXBB_STATE_INDETERMINATE, 1},
        {1, true, 0, 0}, // a disabled button whose list has one image
        {2, true, 0, 0},
        {1, false, OXBB_STATE_CHECKED | OXBB_STATE_INDETERMINATE, 0},
        // The item state's disabled flag gives way to the button's own enabled state.
        {3, false, 0, 0, false, false, ODS_DISABLED},
        // A transparent face shows no disabled or inactive image.
        {3, true, 0, 0, true},
        {3, false, 0, 0, true, true},
        // The track look shows the inactive image while not hot, unless pushed.
        {3, false, 0, 1, false, true},
        {3, false, 0, 0, false, true, ODS_SELECTED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.images) + " images, disabled " + std::to_string(c.disabled) + ", transparent " +
                     std::to_string(c.transparent) + ", track look " + std::to_string(c.trackLook) + ", item state " +
                     std::to_string(c.itemState));
        button.FillImageList(c.images);
        button.SetState(c.state, FALSE);
        // Sets the real enabled state, while itemState below is what the draw request claims. The
        // two disagree on purpose in the row with ODS_DISABLED.
        button.EnableWindow(!c.disabled);
        button.m_bTransparent = c.transparent;
        button.m_bTrackLook = c.trackLook;
        Draw(canvas, c.itemState);
        // Checks the three colours in turn: the expected image must be there in full and the other
        // two must not leave a single pixel.
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(i == c.expected ? kImageSize * kImageSize : 0, canvas.CountColour(all, kImageColours[i])) << i;
    }
    button.m_bTransparent = FALSE;
    button.m_bTrackLook = FALSE;
    button.EnableWindow(TRUE);
}

TEST_F(BitmapButtonTest, DropDownArrowAndSeparator)
{
    Create(L"", 0, CRect(20, 20, 80, 60));
    button.SetStyleEx(OXBBS_DROPDOWN, FALSE);
    const int w = 60, h = 40;
    // Asked from the button because it depends on the arrow's font. The positions below are
    // derived from it.
    const int arrowWidth = button.GetArrowWidth();
    ASSERT_GT(arrowWidth, 0);
    EXPECT_EQ(arrowWidth, button.m_nArrowWidth);
    MemoryCanvas canvas(w, h);
    Draw(canvas, 0);
    // Glyph pixels (black) inside the arrow rectangle, none in the content area left of the separator.
    const int arrowLeft = w - (arrowWidth + 2);
    const CRect arrowRect(arrowLeft - 1, 5, w - 2, h - 5);
    EXPECT_GT(canvas.CountColour(arrowRect, RGB(0, 0, 0)), 0);
    // With an empty caption, black left of the arrow could only be a misplaced glyph.
    EXPECT_EQ(0, canvas.CountColour(CRect(3, 3, arrowLeft - 4, h - 3), RGB(0, 0, 0)));
    // The etched line: shadow, then highlight, from 5 pixels below the top.
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF, canvas.Pixel(arrowLeft - 3, h / 2));
    // The mask keeps the three colour bytes, which is the form that Pixel is compared in.
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF, canvas.Pixel(arrowLeft - 2, h / 2));
    // At y = 3 the line has not begun, which proves that it stops short of the button's edge.
    EXPECT_NE(::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF, canvas.Pixel(arrowLeft - 3, 3));

    // Pushed: the glyph moves with the content.
    const CRect glyph = BoundsOf(canvas, RGB(0, 0, 0)) & arrowRect;
    Draw(canvas, ODS_SELECTED);
    // The search area moves with the glyph; in the old one its moved part could be cut off.
    CRect pushedArea = arrowRect + CPoint(2, 2);
    const CRect pushedGlyph = BoundsOf(canvas, RGB(0, 0, 0)) & pushedArea;
    EXPECT_EQ(glyph.TopLeft() + CPoint(2, 2), pushedGlyph.TopLeft());

    // Without the separator no etched line.
    button.m_bSeparator = FALSE;
    Draw(canvas, 0);
    EXPECT_NE(::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF, canvas.Pixel(arrowLeft - 3, h / 2));
    // No arrow style: nothing there.
    button.SetStyleEx(OXBBS_DROPDOWN | OXBBS_NOARROW, FALSE);
    Draw(canvas, 0);
    EXPECT_EQ(0, canvas.CountColour(arrowRect, RGB(0, 0, 0)));
}

TEST_F(BitmapButtonTest, FocusFrameAndDefaultButtonFrame)
{
    Create(L"");
    MemoryCanvas canvas(120, 60);
    Draw(canvas, ODS_FOCUS);
    // Default-button frame: black outline all round.
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(60, 59));
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(119, 30));
    // Focus rectangle 4 pixels inside (dotted: some pixels on its line differ from the face).
    int dotted = 0;
    // Columns 4 to 115 are 112 pixels. About every second one of a focus rectangle is inverted, so
    // more than 20 shows a line without depending on the exact pattern. The centre pixel serves as
    // the face colour, since there is no text.
    for (int x = 4; x < 116; x++)
        if (canvas.Pixel(x, 4) != canvas.Pixel(60, 30)) ++dotted;
    EXPECT_GT(dotted, 20);

    // Checked: focus rectangle but no default frame.
    button.SetState(OXBB_STATE_CHECKED, FALSE);
    Draw(canvas, ODS_FOCUS);
    // A checked button must not also look like the dialog's default button.
    EXPECT_NE(RGB(0, 0, 0), canvas.Pixel(60, 0));
}

TEST_F(BitmapButtonTest, DisabledTextIsEmbossed)
{
    Create(L"Disabled");
    button.m_clrText = kTextColour;
    button.EnableWindow(FALSE);
    MemoryCanvas canvas(120, 60);
    Draw(canvas, 0);
    const CRect all(0, 0, 120, 60);
    EXPECT_EQ(0, canvas.CountColour(all, kTextColour));
    // Looks four pixels inside the edge because the frame uses the same two system colours. Shadow
    // and highlight found there must come from the text.
    EXPECT_GT(canvas.CountColour(CRect(4, 4, 116, 56), ::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF), 0);
    EXPECT_GT(canvas.CountColour(CRect(4, 4, 116, 56), ::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF), 0);
}

TEST_F(BitmapButtonTest, TransparentFaceIsTheParentsBackground)
{
    const COLORREF left = RGB(200, 40, 0), right = RGB(0, 40, 200);
    host.paint = [&](HDC dc, const RECT& client)
    {
        // The parent paints itself in two colours that meet at x = 80, so a background taken from
        // the wrong place shows at once.
        RECT half = client;
        half.right = 80;
        HBRUSH brush = ::CreateSolidBrush(left);
        ::FillRect(dc, &half, brush);
        ::DeleteObject(brush);
        half.left = 80;
        half.right = client.right;
        brush = ::CreateSolidBrush(right);
        ::FillRect(dc, &half, brush);
        ::DeleteObject(brush);
    };
    host.Invalidate(TRUE);
    // The parent's picture has to be on screen before the button is created, because the button
    // takes its background from it.
    host.UpdateWindow();
    // Set before Create, so the button is already transparent when it is first painted.
    button.m_bTransparent = TRUE;
    Create(L"", 0, CRect(40, 20, 120, 60)); // straddles the colour boundary at x = 80
    // The capture needs the parent to paint first, so it finishes some messages after creation and
    // must be waited for.
    ASSERT_TRUE(PumpUntil([&] { return button.m_bBackgroundCaptured == TRUE; }));
    EXPECT_TRUE(testsupport::PumpUntilIdle());

    MemoryCanvas canvas(80, 40);
    Draw(canvas, 0);
    EXPECT_EQ(left, canvas.Pixel(2, 2));
    // The button starts at x = 40, so the parent's boundary is at 40 in its own coordinates.
    // Column 39 must still be the left colour and column 40 already the right one.
    EXPECT_EQ(left, canvas.Pixel(39, 37));
    EXPECT_EQ(right, canvas.Pixel(40, 2));
    EXPECT_EQ(right, canvas.Pixel(77, 37));

    // Moved onto one colour: captured afresh.
    button.SetWindowPos(NULL, 150, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(PumpUntil([&] { return button.m_bBackgroundCaptured == TRUE; }));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    Draw(canvas, 0);
    EXPECT_EQ(right, canvas.Pixel(2, 2));
    EXPECT_EQ(right, canvas.Pixel(77, 37));

    // A hidden transparent button that moves stays hidden, and captures once shown.
    button.ShowWindow(SW_HIDE);
    button.SetWindowPos(NULL, 40, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(button.IsWindowVisible());
    // Moving makes the old background invalid, and a hidden button cannot take a new one, so the
    // flag must stay off until it is shown.
    EXPECT_FALSE(button.m_bBackgroundCaptured);
    button.ShowWindow(SW_SHOWNA);
    EXPECT_TRUE(PumpUntil([&] { return button.m_bBackgroundCaptured == TRUE; }));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    Draw(canvas, 0);
    EXPECT_EQ(left, canvas.Pixel(2, 2));
    EXPECT_EQ(right, canvas.Pixel(77, 37));

    // Hot in transparent mode shifts the content up-left by one pixel.
    CRect b, i, t;
    button.SetWindowText(L"Text");
    // The position while not hot is the reference for the two calls below.
    button.CalcImageTextRects(0, CRect(0, 0, 80, 40), &b, &i, &t);
    button.m_bHot = TRUE;
    CRect hotText;
    button.CalcImageTextRects(0, CRect(0, 0, 80, 40), &b, &i, &hotText);
    EXPECT_EQ(t - CPoint(1, 1), hotText);
    // m_bHot is still set, but a disabled item does not react to the cursor, so the text stays at
    // its normal place.
    button.CalcImageTextRects(ODS_DISABLED, CRect(0, 0, 80, 40), &b, &i, &hotText);
    EXPECT_EQ(t, hotText);
    button.m_bHot = FALSE;
}

/////////////////////////////////////////////////////////////////////////////
// Layout

TEST_F(BitmapButtonTest, ImageAndTextRectanglesByAlignment)
{
    const int W = 120, H = 60, iw = kImageSize, ih = kImageSize;
    // Measured apart from the button, so the expected rectangles do not rest on the code under
    // test.
    const CSize text = TextExtent(L"Ab");
    const int tw = text.cx, th = text.cy;
    struct Case
    {
        const char* name;
        DWORD style;
        bool image;
        bool hasText;
        CRect expectedImage;
        CRect expectedText;
    };
    // Side by side, the text fills the width the image leaves: 120 - 14 - (16 + 3).
    const int sideWidth = W - 14 - (iw + 3);
    // Keeps 6 pixels above and below the line. With a line of 13 pixels this is (60 - 13 - 12) / 2
    // + 6 = 23, with the half pixel dropped as the layout does.
    const int sideTextTop = (H - th - 12) / 2 + 6;
    // Stacked with the image, the text gets the height the image leaves: 60 - 12 - (16 + 4).
    const int stackHeight = H - 12 - (ih + 4);
    // Centres the text together with its margins of 7 on each side: a text 14 wide begins at (120
    // - 28) / 2 + 7 = 53.
    const int centredTextLeft = (W - (tw + 14)) / 2 + 7;
    const CRect none(0, 0, 0, 0);
    // Images keep 5 pixels from the edge, so W - 21 is the left side of a right-aligned one.
    // Centred images begin at (120 - 16) / 2 = 52 and (60 - 16) / 2 = 22. With the image after the
    // text it begins at 7 + 87 + 5 = 99 and ends at 115.
    const Case cases[] = {
        {"image only, centre", 0, true, false, CRect(52, 22, 52 + iw, 22 + ih), none},
        {"image only, left top", BS_LEFT | BS_TOP, true, false, CRect(5, 5, 5 + iw, 5 + ih), none},
        {"image only, right bottom", BS_RIGHT | BS_BOTTOM, true, false, CRect(W - 21, H - 21, W - 5, H - 5), none},
        {"text only, centre", 0, false, true, none,
         CRect(centredTextLeft, (H - th - 12) / 2 + 6, centredTextLeft + tw, (H - th - 12) / 2 + 6 + th)},
        {"text only, left top", BS_LEFT | BS_TOP, false, true, none, CRect(7, 6, 7 + tw, 6 + th)},
        {"text only, right bottom", BS_RIGHT | BS_BOTTOM, false, true, none,
         CRect(W - 7 - tw, H - 6 - th, W - 7, H - 6)},
        {"image over text", BS_TOP, true, true, CRect(52, 5, 52 + iw, 5 + ih),
         CRect(centredTextLeft, 26, centredTextLeft + tw, 26 + stackHeight)},
        {"text over image", BS_BOTTOM, true, true, CRect(52, H - 5 - ih, 52 + iw, H - 5),
         CRect(centredTextLeft, 6, centredTextLeft + tw, 6 + stackHeight)},
        {"image over text, left", BS_TOP | BS_LEFT, true, true, CRect(5, 5, 5 + iw, 5 + ih),
         CRect(7, 26, 7 + tw, 26 + stackHeight)},
        {"image over text, right", BS_TOP | BS_RIGHT, true, true, CRect(W - 21, 5, W - 5, 5 + ih),
         CRect(W - 7 - tw, 26, W - 7, 26 + stackHeight)},
        {"side by side", 0, true, true, CRect(5, 22, 5 + iw, 22 + ih),
         CRect(26, sideTextTop, 26 + sideWidth, sideTextTop + th)},
        {"side by side, left", BS_LEFT, true, true, CRect(5, 22, 5 + iw, 22 + ih),
         CRect(26, sideTextTop, 26 + sideWidth, sideTextTop + th)},
        {"side by side, image after text", BS_RIGHT, true, true,
         CRect(7 + sideWidth + 5, 22, 7 + sideWidth + 5 + iw, 22 + ih),
         CRect(7, sideTextTop, 7 + sideWidth, sideTextTop + th)},
    };
    Create(L"", 0, CRect(10, 10, 10 + W, 10 + H));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetContent(c.style, c.hasText, c.image);
        CRect b, i, t;
        button.CalcImageTextRects(0, CRect(0, 0, W, H), &b, &i, &t);
        // The button rectangle is the given area, whatever the content and its alignment.
        EXPECT_EQ(CRect(0, 0, W, H), b);
        EXPECT_EQ(c.expectedImage, i) << Describe(i);
        EXPECT_EQ(c.expectedText, t) << Describe(t);
        // Pushed and checked move both, empty rectangles stay put.
        CRect pi, pt;
        button.CalcImageTextRects(ODS_SELECTED, CRect(0, 0, W, H), &b, &pi, &pt);
        // A missing part has an empty rectangle at the origin. It must stay there; moved by two
        // pixels it would no longer equal the empty one.
        EXPECT_EQ(i.IsRectEmpty() ? none : i + CPoint(2, 2), pi);
        EXPECT_EQ(t.IsRectEmpty() ? none : t + CPoint(2, 2), pt);
        button.SetState(OXBB_STATE_CHECKED, FALSE);
        button.CalcImageTextRects(0, CRect(0, 0, W, H), &b, &pi, &pt);
        EXPECT_EQ(i.IsRectEmpty() ? none : i + CPoint(1, 1), pi);
        EXPECT_EQ(t.IsRectEmpty() ? none : t + CPoint(1, 1), pt);
        // The next case measures its unmoved rectangles first, so the checked state must not last.
        button.SetState(0, FALSE);
    }
}

TEST_F(BitmapButtonTest, NarrowButtonClipsTheTextRectangle)
{
    const CSize text = TextExtent(L"A rather long caption");
    Create(L"A rather long caption", 0, CRect(10, 10, 40, 40));
    struct Case
    {
        int width;
        int expectedTextWidth;
    };
    // Width 30 leaves 30 - 14 = 16 for the text. At 14 the margins use up everything, and below
    // that the result must stop at 0 and not turn negative.
    const Case cases[] = {{30, 30 - 14}, {14, 0}, {10, 0}, {0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        // The caption must be wider than the button, or the width would come from the text and no
        // clipping would be tested.
        ASSERT_LT(c.width, text.cx);
        button.SetWindowPos(NULL, 0, 0, c.width, 30, SWP_NOMOVE | SWP_NOZORDER);
        CRect b, i, t;
        button.CalcImageTextRects(0, CRect(0, 0, c.width, 30), &b, &i, &t);
        EXPECT_EQ(c.expectedTextWidth, t.Width());
        EXPECT_GE(t.Width(), 0);
        EXPECT_GE(t.Height(), 0);
        if (c.expectedTextWidth > 0)
            EXPECT_EQ(7, t.left);
        else
            EXPECT_TRUE(t.IsRectEmpty());
    }
    // With an image beside it, the image is clipped too and never gets a negative size.
    button.FillImageList(1);
    // At width 20 the image would need 5 + 16 = 21 pixels even without its right margin. Image and
    // text must both give way.
    button.SetWindowPos(NULL, 0, 0, 20, 30, SWP_NOMOVE | SWP_NOZORDER);
    CRect b, i, t;
    button.CalcImageTextRects(0, CRect(0, 0, 20, 30), &b, &i, &t);
    EXPECT_GE(i.Width(), 0);
    EXPECT_GE(t.Width(), 0);
    EXPECT_LE(t.right, 20);
}

TEST_F(BitmapButtonTest, FitButtonSizeByContent)
{
    const CSize text = TextExtent(L"Convert");
    const int tw = text.cx, th = text.cy;
    struct Case
    {
        const char* name;
        DWORD style;
        DWORD styleEx;
        const wchar_t* caption;
        bool image;
        CSize expected;
    };
    Create(L"");
    // The room an arrow adds to the fitted width, equal to the cx of GetDropDownArrowSize.
    const int arrow = button.GetArrowWidth() + 2;
    // An image needs 16 + 2 * 5 = 26 in each direction, and text 14 more across and 12 more down.
    // Side by side the widths add up but share the gap between them, which gives 26 + tw + 7, and
    // the taller part sets the height. Stacked, the same holds with the directions exchanged.
    const Case cases[] = {
        {"empty drop-down", 0, OXBBS_DROPDOWN, L"", false, CSize(14 + arrow, 12)},
        {"empty drop-down, top", BS_TOP, OXBBS_DROPDOWN, L"", false, CSize(14 + arrow, 12)},
        {"empty", BS_TOP, 0, L"", false, CSize(14, 12)},
        {"text only", 0, 0, L"Convert", false, CSize(tw + 14, th + 12)},
        {"text only, top", BS_TOP, 0, L"Convert", false, CSize(tw + 14, th + 12)},
        {"image only", 0, 0, L"", true, CSize(26, 26)},
        {"image only, bottom", BS_BOTTOM, 0, L"", true, CSize(26, 26)},
        {"side by side", 0, 0, L"Convert", true, CSize(26 + tw + 7, std::max(26, th + 12))},
        {"stacked", BS_TOP, 0, L"Convert", true, CSize(std::max(26, tw + 14), 26 + th + 6)},
        {"side by side drop-down", 0, OXBBS_DROPDOWN, L"Convert", true,
         CSize(26 + tw + 7 + arrow, std::max(26, th + 12))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the alignment of the previous case first, since the vertical alignment decides
        // between side by side and stacked.
        button.ModifyStyle(BS_CENTER | BS_VCENTER, c.style);
        button.SetStyleEx(c.styleEx, FALSE);
        button.SetWindowText(c.caption);
        if (c.image)
            button.FillImageList(1);
        else
            button.m_imageList.DeleteImageList();
        EXPECT_EQ(c.expected, button.GetFitButtonSize());
    }
}

TEST_F(BitmapButtonTest, SizeToContentResizesAndRepaintsTheParent)
{
    Create(L"Convert", 0, CRect(20, 20, 200, 90));
    // Empties the host's update region, so what is found in it later comes from SizeToContent.
    host.UpdateWindow();
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    CRect old;
    button.GetWindowRect(&old);
    // Turned into host coordinates, because the update region is reported in those.
    host.ScreenToClient(&old);
    const CSize fit = button.GetFitButtonSize();
    button.SizeToContent();
    CRect now;
    button.GetWindowRect(&now);
    host.ScreenToClient(&now);
    EXPECT_EQ(fit, now.Size());
    EXPECT_EQ(old.TopLeft(), now.TopLeft());
    CRect update;
    // Read before any messages are pumped, as painting would empty the region. FALSE leaves the
    // background alone.
    ASSERT_TRUE(host.GetUpdateRect(&update, FALSE));
    CRect both;
    // The parent has to repaint the old and the new area together; with the old one left out, the
    // remains of the larger button would stay visible.
    both.UnionRect(&old, &now);
    EXPECT_EQ(both, update);
}

TEST_F(BitmapButtonTest, MultiLineTextFitsAPleasantShape)
{
    Create(L"Convert the ticked files into the output folder with the current profile", BS_MULTILINE);
    const CSize single = TextExtent(L"Convert the ticked files into the output folder with the current profile");
    const CSize fit = button.CalcTextSize(TRUE);
    ASSERT_GT(fit.cy, 0);
    // Width over height. The accepted shape is wider than high, but no more than 2.6 times as
    // wide.
    const double ratio = (double)fit.cx / fit.cy;
    EXPECT_GT(ratio, 1.0);
    EXPECT_LT(ratio, 2.6);
    // The text must really have been wrapped; a single line of this length is wider than the
    // result.
    EXPECT_LT(fit.cx, single.cx);
    // Without BS_MULTILINE the text stays on one line.
    button.ModifyStyle(BS_MULTILINE, 0);
    EXPECT_EQ(single, button.CalcTextSize(TRUE));
}

TEST_F(BitmapButtonTest, SwingingMultiLineFitEndsWithTheBestShape)
{
    // A condensed font (tall lines, narrow letters) and "i <long word> i": one line is too wide,
    // the narrower width puts the three parts on three lines (too tall), and a quarter wider is
    // one line again. The reflow would swing between the two for ever.
    CFont condensed;
    condensed.CreateFont(24, 4, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Liberation Sans");
    Create(L"", BS_MULTILINE);
    button.SetFont(&condensed, FALSE);
    HDC dc = ::GetDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, condensed.m_hObject);
    // Wraps at word ends within the width and answers the size reached. It can be wider than asked
    // for when a single word does not fit.
    auto measure = [&](const CString& s, int width)
    {
        RECT r = {0, 0, width, 0};
        ::DrawTextW(dc, s, -1, &r, DT_CALCRECT | DT_WORDBREAK);
        return CRect(r);
    };
    CString swinging;
    CRect wide, tall;
    // Searches for the number of letters because it depends on the font that the system supplies.
    // The loop ends at the first text that swings, or after 79 letters.
    for (int letters = 4; letters < 80 && swinging.IsEmpty(); letters++)
    {
        CString s = L"i " + CString(L'm', letters) + L" i";
        RECT single = {0, 0, 0, 0};
        ::DrawTextW(dc, s, -1, &single, DT_CALCRECT | DT_SINGLELINE);
        const CRect a = measure(s, single.right);
        const CRect b = measure(s, a.Width() - a.Width() / 3);
        const CRect back = measure(s, b.Width() + b.Width() / 4);
        const double ra = (double)a.Width() / a.Height(), rb = (double)b.Width() / b.Height();
        // Swings if the first shape is too wide, the second too tall and the way back gives the
        // first shape again.
        if (ra >= 2.6 && rb <= 1.0 && back == a)
        {
            swinging = s;
            wide = a;
            tall = b;
        }
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(NULL, dc);
    ASSERT_FALSE(swinging.IsEmpty()) << "no swinging text found for this font";

    button.SetWindowText(swinging);
    // Without a way out of the cycle this call would not come back, so returning is the first half
    // of the test.
    const CSize fit = button.CalcTextSize(TRUE); // returns at all
    // The closer of the two shapes to the band 1.0 .. 2.6.
    const double wideDistance = ((double)wide.Width() / wide.Height()) / 2.6;
    const double tallDistance = 1.0 / ((double)tall.Width() / tall.Height());
    EXPECT_EQ(wideDistance <= tallDistance ? wide.Size() : tall.Size(), fit);
}

TEST_F(BitmapButtonTest, TransparentFocusIsASmallEllipseOnTheImage)
{
    Create(L"");
    button.m_bTransparent = TRUE;
    MemoryCanvas canvas(80, 40);
    CDC* dc = CDC::FromHandle(canvas.dc());
    // Called directly with its own image rectangle, so the ellipse is the sole thing drawn in
    // black.
    button.DrawFocusFrame(dc, ODS_FOCUS, CRect(0, 0, 80, 40), CRect(10, 10, 31, 30));
    // 21 x 20 shrinks by (21 - 7) / 2 and (20 - 6) / 2 on each side.
    const CRect ellipse = BoundsOf(canvas, RGB(0, 0, 0));
    EXPECT_FALSE(ellipse.IsRectEmpty());
    // A rectangle equal to its intersection lies inside the other one. The limits are 10 + 7 = 17
    // and 31 - 7 = 24 across, and 17 to 30 - 7 = 23 down.
    EXPECT_EQ(ellipse, ellipse & CRect(17, 17, 24, 23)) << Describe(ellipse);

    // Without an image the ellipse sits in the middle of the button.
    canvas.Fill(RGB(255, 255, 255));
    // An empty image rectangle means that there is no image, and the whole button takes its place.
    button.DrawFocusFrame(dc, ODS_FOCUS, CRect(0, 0, 80, 40), CRect(0, 0, 0, 0));
    const CRect middle = BoundsOf(canvas, RGB(0, 0, 0));
    EXPECT_FALSE(middle.IsRectEmpty());
    // (80 - 7) / 2 = 36 from each side leaves 8 pixels across.
    EXPECT_EQ(middle, middle & CRect(36, 17, 44, 23)) << Describe(middle);
}

TEST_F(BitmapButtonTest, PaletteIsSelectedWhileDrawingAndRestored)
{
    Create(L"Palette");
    MemoryCanvas canvas(120, 60);
    CDC* dc = CDC::FromHandle(canvas.dc());
    // A recognisable wrong value: the method must overwrite it with null even if there is no
    // palette to select. RestoreButtonPalette takes this pointer later.
    CPalette* old = reinterpret_cast<CPalette*>(1);
    button.SelectButtonPalette(dc, 0, CRect(0, 0, 120, 60), &old);
    EXPECT_EQ(nullptr, old); // no palette: nothing selected

    HDC screen = ::GetDC(NULL);
    ASSERT_TRUE(button.m_palette.CreateHalftonePalette(CDC::FromHandle(screen)));
    ::ReleaseDC(NULL, screen);
    // The canvas's own palette, which must be selected again after the restore and after a
    // complete drawing.
    const HGDIOBJ before = ::GetCurrentObject(canvas.dc(), OBJ_PAL);
    button.SelectButtonPalette(dc, 0, CRect(0, 0, 120, 60), &old);
    ASSERT_NE(nullptr, old);
    EXPECT_EQ(button.m_palette.m_hObject, ::GetCurrentObject(canvas.dc(), OBJ_PAL));
    button.RestoreButtonPalette(dc, 0, CRect(0, 0, 120, 60), old);
    EXPECT_EQ(before, ::GetCurrentObject(canvas.dc(), OBJ_PAL));

    // A whole drawing with the palette leaves the item DC's palette as it was.
    Draw(canvas, 0);
    EXPECT_EQ(before, ::GetCurrentObject(canvas.dc(), OBJ_PAL));
    // The black caption shows that the drawing took place and the palette check above was not
    // passed by doing nothing.
    EXPECT_GT(canvas.CountColour(CRect(0, 0, 120, 60), RGB(0, 0, 0)), 0);
}

/////////////////////////////////////////////////////////////////////////////
// Frames, focus, arrow and text by state

namespace
{

// Positions of the pixels of one colour inside a rectangle.
std::vector<CPoint> PixelsOf(const MemoryCanvas& canvas, const CRect& rect, COLORREF colour)
{
    // Goes row by row from the top, so two canvases with the same pixels give equal lists that can
    // be compared directly. The rectangle is first cut to the canvas.
    std::vector<CPoint> points;
    for (int y = std::max<int>(0, rect.top); y < std::min<int>(canvas.height(), rect.bottom); y++)
        for (int x = std::max<int>(0, rect.left); x < std::min<int>(canvas.width(), rect.right); x++)
            if (canvas.Pixel(x, y) == colour) points.push_back(CPoint(x, y));
    return points;
}

// Number of pixels that differ between two canvases of the same size; the first one in `where`.
int DifferingPixels(const MemoryCanvas& a, const MemoryCanvas& b, CPoint* where)
{
    int count = 0;
    for (int y = 0; y < a.height(); y++)
        for (int x = 0; x < a.width(); x++)
            if (a.Pixel(x, y) != b.Pixel(x, y))
            {
                // Written at the first difference only; with equal canvases the caller's point
                // stays as it was.
                if (count == 0 && where != nullptr) *where = CPoint(x, y);
                ++count;
            }
    return count;
}

} // namespace

TEST_F(BitmapButtonTest, FrameFollowsStateStyleAndHover)
{
    const DWORD C = OXBB_STATE_CHECKED, I = OXBB_STATE_INDETERMINATE;
    // A marker that none of the frame flags in the table equals, so the same field can ask for a
    // plain filled face.
    const UINT kFlat = (UINT)-1; // no frame: the cached face colour
    struct Case
    {
        const char* name;
        DWORD styleEx;
        DWORD state;
        bool trackLook;
        bool hot;
        bool disabled;
        UINT itemState;
        UINT expectedFrame;
        bool deflated; // one pixel left for the default-button frame
    };
    // Checked gives the checked frame on a toggle, but the pushed one on a drop-down, on an
    // indeterminate button and on a hot track look. A disabled button loses the track look's frame
    // even while m_bHot is set.
    const Case cases[] = {
        {"normal", 0, 0, false, false, false, 0, DFCS_BUTTONPUSH, false},
        {"pushed", 0, 0, false, false, false, ODS_SELECTED, DFCS_BUTTONPUSH | DFCS_PUSHED, false},
        {"toggle checked", OXBBS_TOGGLE, C, false, false, false, 0, DFCS_BUTTONPUSH | DFCS_CHECKED, false},
        {"toggle checked while pushed", OXBBS_TOGGLE, C, false, false, false, ODS_SELECTED,
         DFCS_BUTTONPUSH | DFCS_CHECKED, false},
        {"toggle checked, hot track look", OXBBS_TOGGLE, C, true, true, false, 0, DFCS_BUTTONPUSH | DFCS_PUSHED, false},
        {"toggle checked, track look not hot", OXBBS_TOGGLE, C, true, false, false, 0, DFCS_BUTTONPUSH | DFCS_CHECKED,
         false},
        {"drop-down checked", OXBBS_DROPDOWN | OXBBS_NOARROW, C, false, false, false, 0, DFCS_BUTTONPUSH | DFCS_PUSHED,
         false},
        {"indeterminate", OXBBS_TOGGLE | OXBBS_THREESTATE, C | I, false, false, false, 0, DFCS_BUTTONPUSH | DFCS_PUSHED,
         false},
        {"disabled", 0, 0, false, false, true, 0, DFCS_BUTTONPUSH | DFCS_INACTIVE, false},
        {"disabled while pushed", 0, 0, false, false, true, ODS_SELECTED, DFCS_BUTTONPUSH | DFCS_PUSHED, false},
        {"track look hot", 0, 0, true, true, false, 0, DFCS_BUTTONPUSH, false},
        {"track look hot but disabled", 0, 0, true, true, true, 0, kFlat, false},
        {"focused", 0, 0, false, false, false, ODS_FOCUS, DFCS_BUTTONPUSH, true},
        {"focused, hot track look", 0, 0, true, true, false, ODS_FOCUS, DFCS_BUTTONPUSH, false},
    };
    const int w = 90, h = 40;
    Create(L"", 0, CRect(20, 20, 20 + w, 20 + h));
    OXRefreshButtonFaceColor();
    // The expected canvas gets the frame straight from the system, and the two are then compared
    // pixel by pixel.
    MemoryCanvas canvas(w, h), expected(w, h);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Enabling first: a change of the enabled state ends the hover.
        button.EnableWindow(!c.disabled);
        button.SetStyleEx(c.styleEx, FALSE);
        button.SetState(c.state, FALSE);
        button.m_bTrackLook = c.trackLook;
        // Follows EnableWindow for the reason above; set earlier, the flag could be cleared again.
        button.m_bHot = c.hot;
        if ((c.itemState & ODS_FOCUS) != 0)
        {
            // The frame alone: a focused drawing adds the focus rectangle over it.
            canvas.Fill(RGB(255, 255, 0));
            button.DrawButtonFrame(CDC::FromHandle(canvas.dc()), c.itemState, CRect(0, 0, w, h));
        }
        else
            Draw(canvas, c.itemState);

        // Both canvases start with the same yellow, so pixels that neither drawing touches compare
        // equal. The outer ring left free for the default-button frame is checked in this way.
        expected.Fill(RGB(255, 255, 0));
        RECT rect = {0, 0, w, h};
        if (c.expectedFrame == kFlat)
        {
            HBRUSH brush = ::CreateSolidBrush(OXButtonFaceColor());
            ::FillRect(expected.dc(), &rect, brush);
            ::DeleteObject(brush);
        }
        else
        {
            if (c.deflated) ::InflateRect(&rect, -1, -1);
            ::DrawFrameControl(expected.dc(), &rect, DFC_BUTTON, c.expectedFrame);
        }
        CPoint first;
        EXPECT_EQ(0, DifferingPixels(canvas, expected, &first)) << "first at (" << first.x << "," << first.y << ")";
    }
    button.EnableWindow(TRUE);
    button.m_bTrackLook = FALSE;
    button.m_bHot = FALSE;
}

TEST_F(BitmapButtonTest, DefaultButtonFrameOnlyForAPlainFocusedButton)
{
    const DWORD C = OXBB_STATE_CHECKED, I = OXBB_STATE_INDETERMINATE;
    struct Case
    {
        const char* name;
        DWORD styleEx;
        DWORD state;
        bool trackLook;
        UINT itemState;
        bool defaultFrame;
        bool shadowInside; // pushed: a shadow line inside the default frame
    };
    // The default-button frame needs focus without track look and without the indeterminate state.
    // Being pushed keeps it and adds the shadow line inside.
    const Case cases[] = {
        {"focused and pushed", 0, 0, false, ODS_FOCUS | ODS_SELECTED, true, true},
        {"focused, track look", 0, 0, true, ODS_FOCUS, false, false},
        {"focused, indeterminate", OXBBS_TOGGLE | OXBBS_THREESTATE, C | I, false, ODS_FOCUS, false, false},
    };
    const int w = 120, h = 60;
    Create(L"", 0, CRect(20, 20, 20 + w, 20 + h));
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
    MemoryCanvas canvas(w, h);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        button.SetStyleEx(c.styleEx, FALSE);
        button.SetState(c.state, FALSE);
        button.m_bTrackLook = c.trackLook;
        // Hot along with the track look, so the button has its raised frame and the missing black
        // outline is not due to the flat look.
        button.m_bHot = c.trackLook;
        Draw(canvas, c.itemState);
        // The top edge and the bottom edge all round.
        int black = 0, shadowed = 0;
        for (int x = 0; x < w; x++)
        {
            // A column counts only if its top and bottom pixels both match, so a full outline
            // gives 120 and a missing one must give exactly 0.
            black += canvas.Pixel(x, 0) == RGB(0, 0, 0) && canvas.Pixel(x, h - 1) == RGB(0, 0, 0);
            // The outermost columns belong to the black outline, so a complete shadow line gives
            // 120 - 2 = 118.
            if (x > 0 && x < w - 1) shadowed += canvas.Pixel(x, 1) == shadow && canvas.Pixel(x, h - 2) == shadow;
        }
        EXPECT_EQ(c.defaultFrame ? w : 0, black);
        if (c.shadowInside)
        {
            EXPECT_EQ(w - 2, shadowed);
        }
        // The focus rectangle four pixels inside is drawn in every case.
        int dotted = 0;
        for (int x = 4; x < w - 4; x++)
            if (canvas.Pixel(x, 4) != canvas.Pixel(x, 8)) ++dotted;
        EXPECT_GT(dotted, 20);
    }
    button.m_bTrackLook = FALSE;
    button.m_bHot = FALSE;
}

TEST_F(BitmapButtonTest, ArrowGlyphColourAndSeparatorByStyleAndState)
{
    const int w = 60, h = 40;
    Create(L"", 0, CRect(20, 20, 20 + w, 20 + h));
    const int arrowWidth = button.GetArrowWidth();
    ASSERT_GT(arrowWidth, 0);
    const int arrowLeft = w - (arrowWidth + 2);
    // The arrow box: from the arrow area, one pixel further left, 5 pixels off top and bottom.
    const CRect arrowRect(arrowLeft - 1, 5, w - 2, h - 5);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;

    // The glyph as the system draws it alone, in the arrow box.
    auto reference = [&](LPCWSTR glyph, COLORREF colour)
    {
        MemoryCanvas canvas(w, h);
        HFONT marlett =
            ::CreateFontW(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Marlett");
        HGDIOBJ old = ::SelectObject(canvas.dc(), marlett);
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        ::SetTextColor(canvas.dc(), colour);
        // A copy, since DrawText takes a rectangle that it may change.
        RECT rect = arrowRect;
        ::DrawTextW(canvas.dc(), glyph, 1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SelectObject(canvas.dc(), old);
        ::DeleteObject(marlett);
        return PixelsOf(canvas, arrowRect, colour);
    };
    const std::vector<CPoint> down = reference(L"6", RGB(0, 0, 0));
    const std::vector<CPoint> alternative = reference(L"8", RGB(0, 0, 0));
    ASSERT_FALSE(down.empty());
    // The two glyphs must differ, or the alternative-arrow case would pass with the ordinary arrow
    // too.
    ASSERT_NE(down, alternative);

    struct Case
    {
        const char* name;
        DWORD styleEx;
        bool disabled;
        bool trackLook;
        bool hot;
        LPCWSTR glyph;
        COLORREF colour;
        bool separator;
    };
    // A disabled arrow turns to the shadow colour but keeps its separator. The track look drops
    // the separator until the button is hot, while the glyph stays.
    const Case cases[] = {
        {"down arrow", OXBBS_DROPDOWN, false, false, false, L"6", RGB(0, 0, 0), true},
        {"alternative arrow", OXBBS_DROPDOWN | OXBBS_ALTARROW, false, false, false, L"8", RGB(0, 0, 0), true},
        {"disabled", OXBBS_DROPDOWN, true, false, false, L"6", shadow, true},
        {"track look, not hot", OXBBS_DROPDOWN, false, true, false, L"6", RGB(0, 0, 0), false},
        {"track look, hot", OXBBS_DROPDOWN, false, true, true, L"6", RGB(0, 0, 0), true},
    };
    MemoryCanvas canvas(w, h);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        button.SetStyleEx(c.styleEx, FALSE);
        // Comes before m_bHot is set, as a change of the enabled state ends the hover.
        button.EnableWindow(!c.disabled);
        button.m_bTrackLook = c.trackLook;
        button.m_bHot = c.hot;
        Draw(canvas, 0);
        EXPECT_EQ(reference(c.glyph, c.colour), PixelsOf(canvas, arrowRect, c.colour));
        if (c.disabled)
        {
            // The shadow-coloured glyph must replace the black one, not be drawn beside it.
            EXPECT_TRUE(PixelsOf(canvas, arrowRect, RGB(0, 0, 0)).empty());
        }
        // The etched line left of the arrow, between the box's top and bottom.
        const bool etched = canvas.Pixel(arrowLeft - 3, h / 2) == shadow &&
                            canvas.Pixel(arrowLeft - 2, h / 2) == (::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF);
        EXPECT_EQ(c.separator, etched);
    }
    button.EnableWindow(TRUE);
    button.m_bTrackLook = FALSE;
    button.m_bHot = FALSE;
}

TEST_F(BitmapButtonTest, TextIsAlignedInItsRectangleByTheButtonStyle)
{
    const int W = 120, H = 60;
    const CSize text = TextExtent(L"Ab");
    // Side by side the text rectangle is wider than the text: 120 - 14 - (16 + 3).
    const int sideWidth = W - 14 - (kImageSize + 3);
    struct Case
    {
        const char* name;
        DWORD style;
        int rectLeft; // of the text rectangle
        DWORD align;  // where the text sits in it
    };
    // The text rectangle runs from 26 to 113 when the image is in front and from 7 to 94 when it
    // comes after the text. BS_RIGHT thus moves the rectangle and also the text within it.
    const Case cases[] = {
        {"left", BS_LEFT, 26, BS_LEFT},
        {"centre", 0, 26, BS_CENTER},
        {"right, image after the text", BS_RIGHT, 7, BS_RIGHT},
    };
    Create(L"Ab", 0, CRect(10, 10, 10 + W, 10 + H));
    button.FillImageList(1);
    button.m_clrText = kTextColour;
    MemoryCanvas canvas(W, H);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        button.ModifyStyle(BS_CENTER | BS_VCENTER, c.style);
        Draw(canvas, 0);
        const CRect drawn = BoundsOf(canvas, kTextColour);
        ASSERT_FALSE(drawn.IsRectEmpty());
        // The letters' pixels can take less than the measured width. That is why the positions
        // below are compared with a tolerance of a few pixels.
        EXPECT_LE(drawn.Width(), text.cx);
        const int rectRight = c.rectLeft + sideWidth;
        // For the centred case this is (26 + 113) / 2 = 69.
        const int expectedEdge = c.align == BS_LEFT    ? c.rectLeft
                                 : c.align == BS_RIGHT ? rectRight
                                                       : (c.rectLeft + rectRight) / 2;
        const int drawnEdge = c.align == BS_LEFT    ? drawn.left
                              : c.align == BS_RIGHT ? drawn.right
                                                    : (drawn.left + drawn.right) / 2;
        EXPECT_NEAR(expectedEdge, drawnEdge, 2);
        // Always centred vertically on the button.
        EXPECT_NEAR(H / 2, (drawn.top + drawn.bottom) / 2, 3);
    }

    // A multi-line button wraps its text inside the rectangle instead of cutting it off.
    button.m_imageList.DeleteImageList();
    button.ModifyStyle(BS_CENTER | BS_VCENTER, BS_MULTILINE | BS_LEFT | BS_TOP);
    button.SetWindowText(L"Ab Ab Ab Ab Ab Ab Ab Ab Ab Ab Ab Ab Ab Ab Ab");
    Draw(canvas, 0);
    const CRect wrapped = BoundsOf(canvas, kTextColour);
    EXPECT_GT(wrapped.Height(), text.cy);
    // Wrapping must keep the margins of 7 pixels on both sides.
    EXPECT_GE(wrapped.left, 7);
    EXPECT_LE(wrapped.right, W - 7);
    button.ModifyStyle(BS_MULTILINE, 0);
    Draw(canvas, 0);
    // The same long text is now limited to one line, which shows that BS_MULTILINE made the
    // difference.
    EXPECT_LE(BoundsOf(canvas, kTextColour).Height(), text.cy);
}

TEST_F(BitmapButtonTest, ShortButtonClipsHeightsAndDropsWhatDoesNotFit)
{
    const int W = 120;
    const CSize text = TextExtent(L"Ab");
    const int tw = text.cx;
    ASSERT_GT(text.cy, 8); // the cases below assume a line taller than what is left
    // The horizontal layout is unaffected by the height, so this is the same centring as on the
    // taller button.
    const int centredTextLeft = (W - (tw + 14)) / 2 + 7;
    const CRect none(0, 0, 0, 0);
    struct Case
    {
        const char* name;
        DWORD style;
        bool image;
        bool hasText;
        int height;
        CRect expectedImage;
        CRect expectedText;
    };
    // The image has 20 - 2 * 5 = 10 pixels at height 20, from 5 to 15, and nothing at height 8. In
    // the stacked row the text would get 30 - 12 - (16 + 4) = -2 pixels, so it becomes empty and
    // the image stays at 30 - 5 - 16 = 9.
    const Case cases[] = {
        // 20 - 2 * 6 pixels of margin leave 8 for the text.
        {"text only", 0, false, true, 20, none, CRect(centredTextLeft, 6, centredTextLeft + tw, 14)},
        {"text only, no room", 0, false, true, 12, none, none},
        // Beside the text the image keeps its width but loses what the margins do not leave.
        {"side by side", 0, true, true, 20, CRect(5, 5, 5 + kImageSize, 15), CRect(26, 6, W - 7, 14)},
        {"image only", BS_TOP, true, false, 20, CRect(52, 5, 52 + kImageSize, 15), none},
        {"image only, no room", BS_TOP, true, false, 8, none, none},
        // Under an image there is no room left for the text: the image alone is drawn.
        {"text over image", BS_BOTTOM, true, true, 30, CRect(52, 9, 52 + kImageSize, 25), none},
    };
    Create(L"", 0, CRect(10, 10, 10 + W, 70));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Resized before the content is set, so that the window and the area passed to the
        // calculation have the same height.
        button.SetWindowPos(NULL, 0, 0, W, c.height, SWP_NOMOVE | SWP_NOZORDER);
        SetContent(c.style, c.hasText, c.image);
        CRect b, i, t;
        button.CalcImageTextRects(0, CRect(0, 0, W, c.height), &b, &i, &t);
        EXPECT_EQ(c.expectedImage, i) << Describe(i);
        EXPECT_EQ(c.expectedText, t) << Describe(t);
    }
}

TEST_F(BitmapButtonTest, DisablingAHotButtonDropsTheHover)
{
    Create(L"Hover");
    button.m_bTrackLook = TRUE;
    ASSERT_TRUE(HoverOverCentre());
    ASSERT_TRUE(button.m_bHot);
    // The capture is held at this point; a disabled button that kept it would go on taking the
    // mouse from the other windows.
    ASSERT_EQ(button.m_hWnd, ::GetCapture());
    EXPECT_TRUE(testsupport::PumpUntilIdle());

    const int before = button.draws;
    button.EnableWindow(FALSE);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(button.m_bHot);
    EXPECT_NE(button.m_hWnd, ::GetCapture());
    // At least one redraw is needed to remove the hot look. The exact number is left open, because
    // disabling redraws for its own sake too.
    EXPECT_GT(button.draws, before);

    // Enabled again under a still cursor it waits for the mouse to move.
    button.EnableWindow(TRUE);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(button.m_bHot);
    // The cursor has not moved since HoverOverCentre, so a move message at the same point is
    // enough to make the button hot again.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(Centre().x, Centre().y));
    EXPECT_TRUE(button.m_bHot);
    button.m_bTrackLook = FALSE;
    ::ReleaseCapture();
}

/////////////////////////////////////////////////////////////////////////////
// A derived button in the shape of the application's profile button: it paints through the base's
// routines with a taller arrow area, presses without producing clicks and suppresses the
// notifications by answering the reflected click itself.

namespace
{

// Overrides the size, layout, arrow and click hooks, and notes what the base passes to them. The
// tests thereby see whether the base's painting and input code go through these hooks.
class ProfileStyleButton : public COXBitmapButton
{
public:
    // Not owned, and used below without a null check, so it must be set before the button can be
    // clicked.
    std::vector<std::string>* log = nullptr;
    // This and the next rectangle hold the arguments of the last call, so they are read directly
    // after a draw.
    CRect arrowRect;
    CRect area;

    CSize GetDropDownArrowSize() override
    {
        CSize size = COXBitmapButton::GetDropDownArrowSize();
        // The extra height applies only while there is an arrow. A size of (0, 0) stays unchanged,
        // so a button without one loses no content height.
        if (size.cx != 0) size.cy += 7;
        return size;
    }
    void CalcImageTextRects(UINT nState, CRect rectArea, CRect* pButtonRect, CRect* pImageRect,
                            CRect* pTextRect) override
    {
        area = rectArea;
        COXBitmapButton::CalcImageTextRects(nState, rectArea, pButtonRect, pImageRect, pTextRect);
    }
    void DrawDropDownArrow(CDC* pDC, UINT nState, CRect rect) override
    {
        arrowRect = rect;
        COXBitmapButton::DrawDropDownArrow(pDC, nState, rect);
    }
    void OnDropDown() override { log->push_back("OnDropDown"); }
    // Runs for the reflected click. TRUE says that it is dealt with, so the drop-down notification
    // is not sent and BN_CLICKED does not reach the host.
    BOOL OnClicked() override
    {
        log->push_back("OnClicked");
        return TRUE;
    }
    const AFX_MSGMAP* GetBaseMessageMap() const override { return COXBitmapButton::GetThisMessageMap(); }

    BOOL MouseDown() const { return m_bMouseDown; }
    int ArrowWidth() const { return m_nArrowWidth; }

protected:
    // Replaces the base's handler and does not call it, so the native button does not see the
    // release and produces no click. It must therefore undo the press itself by giving up the
    // capture and clearing the flag.
    afx_msg void OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/)
    {
        // A disabled button leaves the capture alone, as it did not take it.
        if (!IsButtonEnabled()) return;
        ::ReleaseCapture();
        m_bMouseDown = FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProfileStyleButton, COXBitmapButton)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

} // namespace

TEST_F(BitmapButtonTest, DerivedProfileStyleButtonKeepsTheBaseServices)
{
    const int w = 150, h = 30;
    ProfileStyleButton profile;
    // Takes the id that the fixture's own button would use. That one is not created in this test,
    // so the host's lookup by id stays unambiguous.
    ASSERT_TRUE(profile.Create(L"Profile", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 20, 20 + w, 20 + h), &host,
                               kButtonId));
    profile.SetFont(CFont::FromHandle(font), FALSE);
    profile.log = &host.log;
    profile.SetStyleEx(OXBBS_DROPDOWN, TRUE);
    PumpPending();
    // The low four bits of the style hold the button type. The button must be owner-drawn, or the
    // host would get no WM_DRAWITEM for it.
    EXPECT_EQ((UINT)BS_OWNERDRAW, profile.GetButtonStyle() & 0xF);
    const int arrowWidth = profile.ArrowWidth();
    ASSERT_GT(arrowWidth, 0);

    // The base's painting asks the derived sizes: the content area and the arrow box both lose the
    // taller arrow area.
    MemoryCanvas canvas(w, h);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = kButtonId;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = profile.m_hWnd;
    item.hDC = canvas.dc();
    item.rcItem = CRect(0, 0, w, h);
    host.SendMessage(WM_DRAWITEM, kButtonId, (LPARAM)&item);
    // The content area loses the arrow's width on the right and 7 rows at the bottom: 30 - 7 = 23.
    EXPECT_EQ(CRect(0, 0, w - (arrowWidth + 2), h - 7), profile.area);
    // The box keeps 5 pixels of distance at the top and above the 7 extra rows, so it ends at 30 -
    // 7 - 5 = 18.
    EXPECT_EQ(CRect(w - (arrowWidth + 2), 5, w - 2, h - 7 - 5), profile.arrowRect);
    // An empty caption leaves the margins of 14 x 12 plus the arrow area, now with its 7 extra
    // rows. The caption is taken away just for this measurement and put back before the value is
    // compared.
    EXPECT_EQ(CSize(14 + arrowWidth + 2, 12 + 7),
              [&]
              {
                  profile.SetWindowText(L"");
                  CSize size = profile.GetFitButtonSize();
                  profile.SetWindowText(L"Profile");
                  return size;
              }());

    // A press goes through the base (the left-button flag), the release through the derived handler:
    // no pushed state, no click.
    const CPoint c(w / 2, h / 2);
    profile.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    // The flag is set by the base's press handler, and the derived class clears it. Both halves
    // must use the same member for the release to work.
    EXPECT_TRUE(profile.MouseDown());
    profile.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    PumpPending();
    EXPECT_FALSE(profile.MouseDown());
    EXPECT_NE(profile.m_hWnd, ::GetCapture());
    EXPECT_TRUE(host.log.empty());

    // The keyboard still clicks, but the derived answer keeps the notification and BN_CLICKED away.
    profile.SetFocus();
    profile.SendMessage(WM_KEYDOWN, VK_SPACE, 0x00390001);
    profile.SendMessage(WM_KEYUP, VK_SPACE, 0xC0390001);
    PumpPending();
    // The native button clicks on the key release. WM_COMMAND is logged before the reflection, and
    // OnClicked then stops everything after it, so neither OnDropDown nor BN_CLICKED follows.
    EXPECT_EQ((std::vector<std::string>{"WM_COMMAND", "OnClicked"}), host.log);
    // The window is destroyed while its C++ object is still complete, so the overridden handlers
    // are available for the last messages.
    profile.DestroyWindow();
}
