// The super tooltip: the markup it builds from a tip description (snapshots), the look it
// resets before every tip, and a help tip built as the burn dialog builds it, shown on a real
// window, whose "msg" link calls back with "F1".
#include "ToolTipTestSupport.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include <gtest/gtest.h>
#include <string>

using namespace tiptest;
using testsupport::HostOptions;
using testsupport::PumpUntil;
using testsupport::PumpUntilIdle;

namespace
{

// Members are destroyed in reverse order, so the tip goes before the control wrapper and the owner
// it refers to, and the hook goes last.
struct SuperTooltip : ::testing::Test
{
    PreTranslateHook hook;
    TipOwner owner{HostOptions().Popup().Topmost().Visible().At(160, 160, 300, 200).Title(L"super tip owner")};
    CWnd control;
    ShowableTip<CXSuperTooltip> tip;

    void SetUp() override
    {
        ASSERT_TRUE(hook.Installed());
        // Covers x 20 to 139 and y 20 to 59 of the owner's client area. The points the tests probe
        // depend on this.
        HWND window = ::CreateWindowExW(0, L"STATIC", L"help", WS_CHILD | WS_VISIBLE, 20, 20, 120, 40, owner.m_hWnd,
                                        reinterpret_cast<HMENU>(1134), nullptr, nullptr);
        ASSERT_TRUE(window != nullptr);
        control.Attach(window);
        owner.tip = &tip;
        ASSERT_TRUE(tip.Create(&owner, TRUE));
        // No time is spent on animation steps, so a tip that is shown reaches its final state at
        // once.
        tip.SetDelayTime(CPPToolTip::kDelayAnimation, 0);
    }

    void TearDown() override
    {
        // The owner outlives the tip, so its pointer is cleared first. Detaching the control
        // leaves the window itself to be destroyed with its parent.
        owner.tip = nullptr;
        tip.RemoveAllTools();
        control.Detach();
        // A cursor left over the control or the tip could set off mouse handling in the next test.
        testsupport::MoveCursorTo(testsupport::AwayFromEverything());
    }

    // Fills in what a tip needs at least; the tests then change single fields. pWnd points at the
    // fixture's member, so a record must not outlive the fixture.
    struSuperTipInfo Info(const wchar_t* header, const wchar_t* body)
    {
        struSuperTipInfo info;
        info.pWnd = &control;
        info.nToolId = 1134;
        info.sHeader = header;
        info.sBody = body;
        return info;
    }
};

TEST_F(SuperTooltip, MarkupSnapshots)
{
    struct Case
    {
        const char* name;
        const wchar_t* header;
        const wchar_t* body;
        BOOL headerRule;
        COLORREF begin;
        const wchar_t* expected;
    };
    // Without a header, lines are parted by a blank line; with one, each body line is indented,
    // except the first when a header rule stands above it. The rule is a darker shade of rgbBegin:
    // 0xEFDACA holds blue EF, green DA and red CA, and comes out in red, green, blue order as
    // #9AA7B7. In header and body "<" is doubled while ">" stays.
    const Case cases[] = {
        {"two lines without a header", L"", L"line one\nline two", FALSE, RGB(255, 255, 255),
         L"<font color=#000000>line one\r\n\r\nline two</font>"},
        {"header without rules", L"Head", L"line one\nline two", FALSE, RGB(255, 255, 255),
         L"<font color=#000000><b>Head</b>\r\n<indent>\r\nline one</indent>\r\n<indent>\r\nline two</indent></font>"},
        {"header rule on white", L"Head", L"line one\nline two", TRUE, RGB(255, 255, 255),
         L"<font color=#000000><b>Head</b><br><hr color=#C3C3C3>\r\nline one\r\n<indent>\r\nline two</indent></font>"},
        {"header rule on the burn dialog's colour", L"Head", L"one", TRUE, 0xEFDACA,
         L"<font color=#000000><b>Head</b><br><hr color=#9AA7B7>\r\none</font>"},
        {"carriage returns become spaces and are trimmed", L"", L"first\r\nsecond", FALSE, RGB(255, 255, 255),
         L"<font color=#000000>first\r\n\r\nsecond</font>"},
        {"plain text keeps its angle brackets", L"a<b", L"x < y\n<b>not bold</b>", FALSE, RGB(255, 255, 255),
         L"<font color=#000000><b>a<<b</b>\r\n<indent>\r\nx << y</indent>\r\n<indent>\r\n<<b>not bold<</b></indent>"
         L"</font>"},
        {"empty lines keep their breaks", L"", L"a\n\n  \nb", FALSE, RGB(255, 255, 255),
         L"<font color=#000000>a\r\n\r\n\r\n\r\nb</font>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        struSuperTipInfo info = Info(c.header, c.body);
        info.bHeaderRule = c.headerRule;
        info.rgbBegin = c.begin;
        // BuildHtml does two things: it returns the markup and registers the tool for the control,
        // which the count after the loop depends on.
        EXPECT_EQ(std::wstring(c.expected), std::wstring(tip.BuildHtml(info)));
    }
    EXPECT_EQ(1u, tip.ToolCount(control.m_hWnd)); // every build replaced the one whole-window tool
}

TEST_F(SuperTooltip, FooterAndImagesSnapshots)
{
    struSuperTipInfo info = Info(L"", L"body");
    info.rgbText = 0x4C4C4C;
    // Unlike header and body, the footer is passed through as markup, which is what makes its link
    // work.
    info.sFooter = L"<a msg='F1'>Click here to get more help</a>";
    info.bFooterRule = TRUE;
    // The footer's rule takes its shade from rgbEnd, giving the same #9AA7B7 that the header's
    // rule gave for this colour in rgbBegin.
    info.rgbEnd = 0xEFDACA;
    info.nFooterImage = 187;
    EXPECT_EQ(std::wstring(L"<font color=#4C4C4C>body</font><br><hr color=#9AA7B7>\r\n<table>\r\n<tr>\r\n"
                           L"<td width=20><ilst idres=187 mask cx=16 cy=16 width=100% height=100%></td><br>\r\n"
                           L"<td><b><font color=#4C4C4C><a msg='F1'>Click here to get more help</a></b></td></font>"
                           L"</tr></table>"),
              std::wstring(tip.BuildHtml(info)));
    EXPECT_EQ(CXSuperTooltip::kDefaultWidth, tip.GetDrawer().GetWrapWidth());

    info = Info(L"", L"body");
    // With neither rule nor image, the footer needs no table and is set in bold after a blank
    // line.
    info.sFooter = L"plain <i>footer</i>";
    EXPECT_EQ(std::wstring(L"<font color=#000000>body</font>\r\n\r\n<b>plain <i>footer</i></b>\r\n"),
              std::wstring(tip.BuildHtml(info)));

    info = Info(L"", L"body");
    // A body image puts image and text side by side in a table, and the wrap width grows by 100 to
    // make room for it.
    info.nBodyImage = 201;
    EXPECT_EQ(std::wstring(L"<font color=#000000><br><table><tr><td width=98><bmp idres=201></td><td width=190>"
                           L"body</font></td></tr></table>\r\n"),
              std::wstring(tip.BuildHtml(info)));
    EXPECT_EQ(CXSuperTooltip::kDefaultWidth + 100, tip.GetDrawer().GetWrapWidth());

    info = Info(L"", L"body");
    // A width in the record replaces the default. The wrap width is set by each of these builds,
    // so the larger value from the image above does not linger.
    info.nWidth = 150;
    tip.BuildHtml(info);
    EXPECT_EQ(150, tip.GetDrawer().GetWrapWidth());
}

TEST_F(SuperTooltip, ToolRecordAndTheLookOfEveryTip)
{
    // Settings made before a build are replaced by the shared look.
    tip.SetSize(CPPToolTip::kSizeMarginX, 30);
    tip.SetDelayTime(CPPToolTip::kDelayAutoPop, 10);
    struSuperTipInfo info = Info(L"Head", L"body\r\nmore");
    info.nVirtualKeyCode = VK_F1;
    info.nVirtualKeyParam = 1134;
    info.rgbBegin = 0xFFFFFF;
    info.rgbMid = 0xFBF6F2;
    info.rgbEnd = 0xEFDACA;
    ASSERT_FALSE(tip.BuildHtml(info).IsEmpty());
    // The record is passed by reference and changed: each "\r" becomes a blank, which the markup
    // then trims at the end of a line.
    EXPECT_EQ(CString(L"body \nmore"), info.sBody); // the record's texts lose their carriage returns

    // Listed in the order of the size indexes, so a new or moved index shifts this table.
    const int sizes[] = {2, 2, 6, 4, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sizes[i], tip.GetSize(i)) << i;
    EXPECT_EQ(60000u, tip.GetDelayTime(CPPToolTip::kDelayAutoPop));
    EXPECT_EQ(owner.m_hWnd, tip.GetNotifyTarget());
    // Fading follows the user's system setting, so the expected delay is worked out from the
    // setting at run time.
    BOOL fading = FALSE;
    ::SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, &fading, 0);
    EXPECT_EQ(fading ? 80u : 0u, tip.GetDelayTime(CPPToolTip::kDelayFadeOut));
    EXPECT_EQ(RGB(255, 0, 0), tip.GetDefaults().crBegin); // never painted: every tool brings its own

    struToolInfo tool;
    POINT inControl = {30, 30};
    ASSERT_EQ(control.m_hWnd, tip.ToolFromPoint(inControl, tool));
    EXPECT_EQ(1134u, tool.nIDTool);
    EXPECT_EQ(0x1Eu, tool.nMask);
    EXPECT_EQ(0x20u, tool.nDirection);
    EXPECT_EQ(static_cast<UINT>(CPPDrawManager::kFillHShade), tool.nEffect);
    // 13 contains the bit 0x08, which keeps a tip open while the mouse is over it.
    EXPECT_EQ(13u, tool.nBehaviour);
    EXPECT_EQ(0xFBF6F2u, tool.crMid);
    EXPECT_EQ(static_cast<UINT>(VK_F1), tool.nVirtualKeyCode);
    EXPECT_EQ(1134u, tool.nVirtualKeyParam);
    EXPECT_TRUE(tool.bAnchorAtControl);
}

TEST_F(SuperTooltip, HeaderOnlyKindAndWhatAddsNothing)
{
    tip.m_nTipKind = CXSuperTooltip::kHeaderOnly;
    struSuperTipInfo info = Info(L"Only\r the <header>", L"");
    // The header alone is returned, without the font tags of a super tip. The "\r" becomes a blank
    // next to the one already there, hence two.
    EXPECT_EQ(CString(L"Only  the <<header>"), tip.BuildHtml(info));
    struToolInfo tool;
    ASSERT_EQ(control.m_hWnd, tip.ToolFromPoint(POINT{30, 30}, tool));
    EXPECT_EQ(0x18u, tool.nMask);
    EXPECT_EQ(0x21u, tool.nDirection);
    // 29 is the super tip's 13 plus 16.
    EXPECT_EQ(29u, tool.nBehaviour);
    // The record still carries the id 1134, but this kind does not hand it on to the tool.
    EXPECT_EQ(0u, tool.nIDTool);
    EXPECT_FALSE(tool.bAnchorAtControl);
    EXPECT_EQ(4, tip.GetSize(CPPToolTip::kSizeMarginX));
    EXPECT_EQ(2, tip.GetSize(CPPToolTip::kSizeMarginY));
    EXPECT_EQ(40, tip.GetSize(CPPToolTip::kSizeAnchorMargin));
    EXPECT_EQ(8, tip.GetSize(CPPToolTip::kSizeAnchorHeight));
    EXPECT_EQ(::GetSysColor(COLOR_INFOBK), tip.GetDefaults().crEnd);

    // The first build added a tool. Without this call the count of 0 further down could not show
    // that the failed builds added nothing.
    tip.RemoveAllTools();
    info.sHeader.Empty();
    EXPECT_TRUE(tip.BuildHtml(info).IsEmpty());
    // A kind that is neither of the two known ones builds nothing, even with both texts filled in.
    // A super tip needs a body; its header alone is not enough.
    tip.m_nTipKind = 2;
    info.sHeader = L"header";
    info.sBody = L"body";
    EXPECT_TRUE(tip.BuildHtml(info).IsEmpty());
    tip.m_nTipKind = CXSuperTooltip::kSuperTip;
    info.sBody.Empty();
    EXPECT_TRUE(tip.BuildHtml(info).IsEmpty());
    EXPECT_EQ(0u, tip.ToolCount(control.m_hWnd));

    // A destroyed tool window adds nothing.
    HWND doomed = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, owner.m_hWnd, nullptr, nullptr, nullptr);
    // The wrapper still holds the handle after the window is gone, so pWnd is not null and the tip
    // has to find out that the window no longer exists. Detaching at the end drops the dead
    // handle.
    CWnd gone;
    gone.Attach(doomed);
    ::DestroyWindow(doomed);
    info = Info(L"Head", L"body");
    info.pWnd = &gone;
    EXPECT_TRUE(tip.BuildHtml(info).IsEmpty());
    EXPECT_EQ(0u, tip.ToolCount(doomed));
    gone.Detach();
}

TEST_F(SuperTooltip, BurnDialogsHelpTipShowsAndItsLinkAsksForTheHelpFile)
{
    std::wstring linkText;
    // Starts at a value that is not the expected id, so a message that never came cannot pass for
    // one.
    LPARAM linkTool = -1;
    owner.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != 0x8075) return;
        // wParam carries a pointer to the link's text, so the characters are copied while the
        // message is being handled.
        linkText = reinterpret_cast<const wchar_t*>(wParam);
        linkTool = lParam;
    };
    tip.SetLinkCallback(&owner, 0x8075, 0);
    struSuperTipInfo info = Info(L"Burning", L"Writes the converted videos\nto a disc in the chosen writer.");
    info.nWidth = 212;
    info.bHeaderRule = TRUE;
    info.bFooterRule = TRUE;
    info.rgbBegin = 0xFFFFFF;
    info.rgbMid = 0xFBF6F2;
    info.rgbEnd = 0xEFDACA;
    info.rgbText = 0x4C4C4C;
    info.nVirtualKeyCode = VK_F1;
    info.nVirtualKeyParam = 1134;
    info.sFooter = L"<a msg='F1'>Click here to get more help</a>";
    ASSERT_FALSE(tip.BuildHtml(info).IsEmpty());
    // Set after BuildHtml because a build can replace delays chosen before it, as the auto-pop
    // time in the tool record test shows. The short delay keeps the wait brief.
    tip.SetDelayTime(CPPToolTip::kDelayInitial, 50);

    RECT rect;
    control.GetWindowRect(&rect);
    const POINT over = {rect.left + 30, rect.top + 20};
    // The cursor is really moved and a mouse message is posted as well. (30, 20) in the message is
    // the same spot as the screen point, counted from the control's corner.
    ASSERT_TRUE(testsupport::MoveCursorTo(over));
    ::PostMessageW(control.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(30, 20));
    ASSERT_TRUE(PumpUntil([&] { return tip.GetState() == CPPToolTip::kStateShown; }));
    // The state can change before the tip has been painted, and the link areas read below have to
    // be in place first.
    ASSERT_TRUE(PumpUntilIdle());
    // Anchored at the control: the tip's top-left corner at its bottom-left corner + 1.
    RECT window;
    tip.GetWindowRect(&window);
    // GetWindowRect gives a bottom one past the last row, so the corner pixel is (left, bottom -
    // 1), and one step each way lands on (left + 1, bottom).
    EXPECT_EQ(rect.left + 1, window.left);
    EXPECT_EQ(rect.bottom, window.top);
    // An upper limit of 230 pixels around the wrap width of 212, not an exact size.
    EXPECT_LE(window.right - window.left, 212 + 2 * 6 + 1 + 5);

    ASSERT_FALSE(tip.GetDrawer().LinkAreas().empty());
    // Areas are relative to the tip's window, so its corner is added to get a screen point. The
    // middle of the area avoids its edges.
    const HtmlLinkArea area = tip.GetDrawer().LinkAreas().back();
    const POINT onLink = {window.left + (area.left + area.right) / 2, window.top + (area.top + area.bottom) / 2};
    ASSERT_TRUE(testsupport::MoveCursorTo(onLink));
    ::PostMessageW(tip.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(onLink.x - window.left, onLink.y - window.top));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(CPPToolTip::kStateShown, tip.GetState()); // over the tip with behaviour 0x08 it stays
    ASSERT_TRUE(testsupport::ClickAt(onLink));
    ASSERT_TRUE(PumpUntil([&] { return !linkText.empty(); }));
    // What arrives is the value of the link's "msg" attribute, not the words shown in the tip.
    EXPECT_EQ(L"F1", linkText);
    EXPECT_EQ(1134, linkTool);
    // Following the link also closes the tip, though the mouse is still over it.
    EXPECT_TRUE(PumpUntil([&] { return !tip.IsWindowVisible(); }));
}

} // namespace
