// The shortcut bar's in-place editor driven by keys and real mouse input: how an edit ends and
// what its parent hears, the click outside that reaches the window under it, the checks of the
// edit-info record, and the edit growing and shrinking with its text.
#include "ShortcutBarHost.h"
#include "support/Keyboard.h"
#include "support/WindowDriver.h"

#include <windowsx.h>

using shbtest::BarHost;

namespace
{

// A window beside the editor that notes the mouse messages it gets.
class Sibling : public CWnd
{
public:
    // The point is the message's lParam as it came: client coordinates for WM_LBUTTONDOWN and
    // WM_MOUSEMOVE, screen coordinates for WM_NCLBUTTONDOWN.
    struct Mouse
    {
        UINT message;
        WPARAM wParam;
        CPoint point;
    };
    std::vector<Mouse> received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only these three messages are kept, so an empty list means that none of them has come,
        // and the tests' waits rest on that. The signed GET_X_LPARAM and GET_Y_LPARAM keep
        // coordinates left of or above the origin negative.
        if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_NCLBUTTONDOWN)
            received.push_back(Mouse{message, wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))});
        // A press on the frame would start the system's sizing loop: noted only.
        if (message == WM_NCLBUTTONDOWN) return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Adds an editor and a sibling to the host, both children of the frame, so the editor's closing
// notice lands in frame.finishedEdits and the sibling stands for a window outside the edit.
class ShortcutBarEdit : public BarHost
{
protected:
    void SetUp() override
    {
        testsupport::ParkCursor();
        BarHost::SetUp();
        // The bar covers (10,10) to (210,310) of the frame, which takes in the edit's rectangle
        // and most of the sibling. Left visible, it could take the mouse input meant for them.
        bar.ShowWindow(SW_HIDE);
        // Created empty and without WS_VISIBLE: the place and the showing come from StartEdit.
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), &frame, SHB_IDCEDIT));
        ASSERT_TRUE(sibling.Create(AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), L"", WS_CHILD | WS_VISIBLE,
                                   CRect(20, 200, 220, 280), &frame, 66));
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    // Releases a capture that a failed test may have left, then destroys the children before the
    // base class destroys their parent. The IsWindow checks let this run after a SetUp that
    // stopped halfway.
    void TearDown() override
    {
        testsupport::ParkCursor();
        if (::GetCapture() != NULL) ::ReleaseCapture();
        if (::IsWindow(edit.m_hWnd)) edit.DestroyWindow();
        if (::IsWindow(sibling.m_hWnd)) sibling.DestroyWindow();
        BarHost::TearDown();
    }
    // A record that StartEdit accepts as it stands; tests add mask bits and overwrite fields. It
    // holds the text by pointer, so the string has to outlive the record, as the literals passed
    // here do.
    SHB_EDITINFO Info(const wchar_t* text)
    {
        SHB_EDITINFO info = {};
        info.nMask = SHBEIF_TEXT | SHBEIF_RECT | SHBEIF_STYLE;
        info.pszText = text;
        info.rect = CRect(20, 40, 180, 62);
        info.dwStyle = WS_CHILD | WS_BORDER | ES_AUTOHSCROLL;
        return info;
    }
    // The outer rectangle, border included, in the frame's client coordinates, so that it compares
    // directly with the rect of the edit-info record.
    CRect EditRect()
    {
        CRect rect;
        edit.GetWindowRect(rect);
        frame.ScreenToClient(rect);
        return rect;
    }
    CPoint ScreenOf(CWnd& wnd, CPoint point)
    {
        wnd.ClientToScreen(&point);
        return point;
    }

    COXSHBEdit edit;
    Sibling sibling;
};

TEST_F(ShortcutBarEdit, KeysEndTheEditAndSayWhetherToSave)
{
    struct Case
    {
        UINT vk;
        BOOL bSave;
    };
    for (const Case& c : {Case{VK_ESCAPE, FALSE}, Case{VK_RETURN, TRUE}})
    {
        // Emptied each round, so that comparing with a one-element list also proves that a key
        // sends the notice exactly once.
        frame.finishedEdits.clear();
        SHB_EDITINFO info = Info(L"name");
        ASSERT_TRUE(edit.StartEdit(&info));
        EXPECT_TRUE(edit.IsEditing());
        EXPECT_TRUE(edit.IsWindowVisible());
        EXPECT_EQ(edit.m_hWnd, ::GetFocus());
        EXPECT_EQ(edit.m_hWnd, ::GetCapture());
        EXPECT_EQ(CRect(20, 40, 180, 62), EditRect());
        testsupport::SendKey(edit.m_hWnd, c.vk);
        EXPECT_EQ(std::vector<BOOL>{c.bSave}, frame.finishedEdits) << c.vk;
        EXPECT_FALSE(edit.IsEditing());
        EXPECT_FALSE(edit.IsWindowVisible());
        EXPECT_NE(edit.m_hWnd, ::GetCapture());
    }
}

TEST_F(ShortcutBarEdit, AClickOutsideSavesAndReachesTheWindowThere)
{
    SHB_EDITINFO info = Info(L"name");
    ASSERT_TRUE(edit.StartEdit(&info));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    // Moving over the sibling: the move reaches it with no button down.
    ASSERT_TRUE(testsupport::MoveCursorTo(ScreenOf(sibling, CPoint(30, 20))));
    // The editor holds the capture, so the system hands the move to it and not to the sibling. The
    // sibling hears of it only if the editor passes it on, with the point converted to the
    // sibling's client coordinates.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !sibling.received.empty(); }));
    EXPECT_EQ((UINT)WM_MOUSEMOVE, sibling.received.front().message);
    EXPECT_EQ(0u, sibling.received.front().wParam);
    EXPECT_EQ(CPoint(30, 20), sibling.received.front().point);
    EXPECT_TRUE(edit.IsEditing());
    EXPECT_TRUE(frame.finishedEdits.empty());

    // Drops the earlier moves, so that the checks below see only what the click brings.
    sibling.received.clear();
    ASSERT_TRUE(testsupport::ClickAt(ScreenOf(sibling, CPoint(40, 25))));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !frame.finishedEdits.empty(); }));
    EXPECT_EQ(std::vector<BOOL>{TRUE}, frame.finishedEdits);
    // Waited for separately from the notice, as the order of the two is not fixed here. The list
    // is searched because moves may stand before the press.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            for (const Sibling::Mouse& m : sibling.received)
                if (m.message == WM_LBUTTONDOWN) return true;
            return false;
        }));
    for (const Sibling::Mouse& m : sibling.received)
        if (m.message == WM_LBUTTONDOWN)
        {
            EXPECT_EQ(CPoint(40, 25), m.point);
            EXPECT_EQ((WPARAM)MK_LBUTTON, m.wParam);
        }
    EXPECT_FALSE(edit.IsWindowVisible());
}

TEST_F(ShortcutBarEdit, AClickOnAnotherWindowsBorderArrivesAsNonClient)
{
    Sibling framed;
    ASSERT_TRUE(framed.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), L"",
                                WS_CHILD | WS_VISIBLE | WS_THICKFRAME, CRect(20, 100, 220, 180), &frame, 67));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    SHB_EDITINFO info = Info(L"name");
    ASSERT_TRUE(edit.StartEdit(&info));
    CRect window;
    framed.GetWindowRect(window);
    // One pixel inside the left edge at half height, away from the corners, which have hit codes
    // of their own.
    const CPoint border(window.left + 1, window.CenterPoint().y);
    // Makes sure the point really is on the sizing border before clicking. The message is sent
    // straight to the window, so the editor's capture plays no part.
    ASSERT_EQ(HTLEFT, ::SendMessage(framed.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(border.x, border.y)));
    ASSERT_TRUE(testsupport::ClickAt(border));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !framed.received.empty(); }));
    EXPECT_EQ(std::vector<BOOL>{TRUE}, frame.finishedEdits);
    // The hit code in wParam, the screen point in lParam.
    const Sibling::Mouse& first = framed.received.front();
    EXPECT_EQ((UINT)WM_NCLBUTTONDOWN, first.message);
    EXPECT_EQ((WPARAM)HTLEFT, first.wParam);
    EXPECT_EQ(border, first.point);
    framed.DestroyWindow();
}

TEST_F(ShortcutBarEdit, AClickInsideKeepsTheCapture)
{
    SHB_EDITINFO info = Info(L"some text");
    ASSERT_TRUE(edit.StartEdit(&info));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    // (10,5) lies well within the edit, which is 160 by 22 with its border.
    ASSERT_TRUE(testsupport::ClickAt(ScreenOf(edit, CPoint(10, 5))));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    // The system's edit let the capture go on the button's release; the editor took it back.
    EXPECT_EQ(edit.m_hWnd, ::GetCapture());
    EXPECT_TRUE(edit.IsEditing());
    EXPECT_TRUE(frame.finishedEdits.empty());
    // Losing the focus ends the edit with the text kept.
    sibling.SetFocus();
    // SetFocus sends WM_KILLFOCUS before it returns, so no pumping is needed before this check.
    EXPECT_EQ(std::vector<BOOL>{TRUE}, frame.finishedEdits);
}

TEST_F(ShortcutBarEdit, TheInfoRecordIsChecked)
{
    SHB_EDITINFO info = Info(L"abcd");
    info.nMask |= SHBEIF_SELRANGE;
    info.nSelStart = 2;
    // "abcd" has four characters, so an end of 5 lies past the text and the edit must not start.
    info.nSelEnd = 5;
    EXPECT_FALSE(edit.StartEdit(&info));
    EXPECT_FALSE(edit.IsEditing());
    info.nSelStart = 0;
    // An end of -1 stands for the end of the text: 0 to -1 reads back as 0 to 4.
    info.nSelEnd = -1;
    ASSERT_TRUE(edit.StartEdit(&info));
    // Starting at -1, so that values left unset could not pass for a selection from 0.
    int nStart = -1, nEnd = -1;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(0, nStart);
    EXPECT_EQ(4, nEnd);
    edit.FinishEdit(FALSE);

    struct Case
    {
        const char* what;
        UINT nMask;
        RECT rect, bound, min;
    };
    // Rectangles left as {} belong to fields whose mask bit is not set. Each record breaks one
    // rule: {5,5,5,20} has no width, a right edge of 50 passes the bound's 40, and so does a
    // minimum 60 wide.
    for (const Case& c :
         {Case{"unknown mask bit", SHBEIF_RECT | 0x400, {0, 0, 10, 10}, {}, {}},
          Case{"growing without a bound", SHBEIF_RECT | SHBEIF_ENLARGE, {0, 0, 10, 10}, {}, {}},
          Case{"empty rectangle", SHBEIF_RECT, {5, 5, 5, 20}, {}, {}},
          Case{"rectangle outside its bound", SHBEIF_RECT | SHBEIF_BOUNDRECT, {0, 0, 50, 10}, {0, 0, 40, 40}, {}},
          Case{"minimum outside the bound",
               SHBEIF_RECT | SHBEIF_BOUNDRECT | SHBEIF_MINRECT,
               {0, 0, 10, 10},
               {0, 0, 40, 40},
               {0, 0, 60, 10}},
          Case{"empty minimum", SHBEIF_RECT | SHBEIF_MINRECT, {0, 0, 10, 10}, {}, {0, 0, 0, 10}}})
    {
        // Zeroed afresh for each case, so bEnlarge stays FALSE and the growing case has to be
        // refused on its mask bit alone.
        SHB_EDITINFO bad = {};
        bad.nMask = c.nMask;
        bad.rect = c.rect;
        bad.rectBound = c.bound;
        bad.rectMin = c.min;
        EXPECT_FALSE(edit.IsValidEditInfo(&bad)) << c.what;
    }
}

TEST_F(ShortcutBarEdit, ACentredEditGrowsWithinItsBound)
{
    SHB_EDITINFO info = Info(L"");
    info.nMask |= SHBEIF_BOUNDRECT | SHBEIF_ENLARGE | SHBEIF_MINRECT;
    info.dwStyle = WS_CHILD | WS_BORDER | ES_CENTER | ES_AUTOHSCROLL;
    info.rect = CRect(90, 40, 110, 62);
    info.rectMin = CRect(90, 40, 110, 62);
    // As high as the edit itself, so there is room to grow only sideways: from 20 pixels around x
    // = 100 to at most 200.
    info.rectBound = CRect(0, 40, 200, 62);
    info.bEnlarge = TRUE;
    ASSERT_TRUE(edit.StartEdit(&info));
    testsupport::SendText(edit.m_hWnd, L"abc");
    const CRect grown = EditRect();
    // Wider than the minimum, centred in the bound (the odd pixel to the left).
    EXPECT_GT(grown.Width(), 20);
    EXPECT_LT(grown.Width(), 200);
    // Compares the gaps on both sides. An odd remainder cannot be halved: a width of 35 would
    // leave 165, split into 82 and 83, hence the tolerance of 1.
    EXPECT_LE(abs((grown.left - 0) - (200 - grown.right)), 1) << grown.left << ".." << grown.right;
    EXPECT_EQ(40, grown.top);
    EXPECT_EQ(62, grown.bottom);
    // Without text it goes back to the minimum.
    edit.SetSel(0, -1);
    // With the whole text selected, a single backspace empties the edit.
    testsupport::SendChar(edit.m_hWnd, L'\b');
    EXPECT_EQ(CRect(90, 40, 110, 62), EditRect());
    // Much text stops at the bound.
    testsupport::SendText(edit.m_hWnd, L"a long text that is wider than the bounding rectangle");
    EXPECT_EQ(CRect(0, 40, 200, 62), EditRect());
    edit.FinishEdit(FALSE);
}

} // namespace
