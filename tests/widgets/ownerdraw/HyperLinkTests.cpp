/*
 * Checks the CHyperLink and CLabel controls, first through static helpers that need no window
 * (error texts, handler command lines, address screening) and then on live windows. The window
 * tests create a bare STATIC child of a host window, subclass it and read the outcome back from
 * its text, rectangle, fonts, tooltip and WM_CTLCOLORSTATIC replies. Link colours are judged by
 * printing the client area into a memory canvas and counting reddish and bluish pixels. Messages
 * are sent straight to the control, but the hover timer goes by the real cursor, so the hover test
 * parks that cursor first.
 */
#include <gtest/gtest.h>
#include "OwnerDrawTestSupport.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "widgets/ownerdraw/CHyperLink.h"
#include <shellapi.h>
#include <functional>

using namespace odtest;
using testsupport::MemoryCanvas;
using testsupport::PumpUntil;

namespace
{

// Visits every pixel without stopping early, so one helper serves both the "more than 10" and the
// "exactly 0" checks.
int CountPixels(const MemoryCanvas& canvas, const std::function<bool(COLORREF)>& match)
{
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (match(canvas.Pixel(x, y))) ++count;
    return count;
}

// No colour can satisfy both tests, since each wants its own channel above 150 and the others
// below 90. White fails both: its other two channels are 255.
bool Reddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90; }
bool Bluish(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 90 && GetGValue(c) < 90; }

BOOL IsUnderlined(HFONT font)
{
    // Zeroed first, so a font that GetObjectW cannot describe reads as not underlined.
    LOGFONTW description = {};
    ::GetObjectW(font, sizeof(description), &description);
    return description.lfUnderline;
}

// Gives the pixel size of the text in an underlined DEFAULT_GUI_FONT; the fitted link's window is
// compared with it.
SIZE TextExtentUnderlined(const wchar_t* text)
{
    LOGFONTW description = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
    description.lfUnderline = TRUE;
    HFONT font = ::CreateFontIndirectW(&description);
    HDC dc = ::GetDC(NULL);
    // The previous font is remembered so that it can go back into the DC before DeleteObject,
    // because a font still selected into a DC must not be deleted.
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, text, (int)wcslen(text), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(NULL, dc);
    ::DeleteObject(font);
    return size;
}

struct LinkFixture : ::testing::Test
{
    // Declared before the link, so it is destroyed after it: the control's object goes while its
    // parent still exists.
    HostWindow host{OwnerDrawHost()};
    CHyperLink link;

    // A plain static made by the system, subclassed afterwards as dialog data exchange does.
    HWND MakeStatic(const wchar_t* text, DWORD alignment, RECT rect)
    {
        return ::CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | alignment, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, host.m_hWnd, (HMENU)(INT_PTR)300, NULL,
                                 NULL);
    }

    // Turns the window's screen rectangle into host client coordinates, the same ones MakeStatic
    // takes, so that before and after can be compared directly.
    CRect RectInHost(HWND window)
    {
        CRect rect;
        ::GetWindowRect(window, &rect);
        host.ScreenToClient(&rect);
        return rect;
    }
};

} // namespace

TEST(HyperLinkTest, ErrorTextTable)
{
    // Texts must match exactly, including the line breaks and the trailing space of code 26. Codes
    // 1 and 99 have no text of their own and come back with the number inside the message.
    const struct
    {
        int code;
        const wchar_t* text;
    } rows[] = {
        {0, L"The operating system is out\nof memory or resources."},
        {2, L"The specified file was not found."},
        {3, L"The specified path was not found."},
        {5, L"The operating system denied\naccess to the specified file."},
        {8, L"There was not enough memory to complete the operation."},
        {11, L"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, L"A sharing violation occurred. "},
        {27, L"The filename association is\nincomplete or invalid."},
        {28, L"The DDE transaction could not\nbe completed because the request timed out."},
        {29, L"The DDE transaction failed."},
        {30, L"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {31, L"There is no application associated\nwith the given filename extension."},
        {32, L"The specified dynamic-link library was not found."},
        {1, L"Unknown Error (1) occurred."},
        {99, L"Unknown Error (99) occurred."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.code);
        EXPECT_STREQ(row.text, CHyperLink::OpenErrorText(row.code));
    }
}

TEST(HyperLinkTest, HandlerCommandIsCutBeforeItsPlaceholderAndGetsTheQuotedAddress)
{
    const wchar_t* url = L"http://example.org/a?b=1";
    // The first row is cut before the quoted placeholder and keeps the space in front of it; a
    // further space and the quoted address follow, hence two spaces. With no placeholder there is
    // just one. In the third row the cut is at the quoted placeholder, so the unquoted one before
    // it stays as it stands.
    const struct
    {
        const wchar_t* handler;
        const wchar_t* expected;
    } rows[] = {
        {L"\"C:\\web\\browser.exe\" -nohome \"%1\"", L"\"C:\\web\\browser.exe\" -nohome  \"http://example.org/a?b=1\""},
        {L"C:\\web\\browser.exe %1", L"C:\\web\\browser.exe  \"http://example.org/a?b=1\""},
        {L"C:\\web\\browser.exe -url %1 \"%1\"", L"C:\\web\\browser.exe -url %1  \"http://example.org/a?b=1\""},
        {L"C:\\web\\browser.exe", L"C:\\web\\browser.exe \"http://example.org/a?b=1\""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.handler);
        CString command;
        ASSERT_TRUE(CHyperLink::BuildHandlerCommand(row.handler, url, command));
        EXPECT_STREQ(row.expected, command);
    }
    // A line that would not fit the handler's buffer is refused rather than cut.
    CString command;
    // The address alone is 19 + 600 = 619 characters long, before the handler and the quotes are
    // added.
    std::wstring longAddress = L"http://example.org/" + std::wstring(600, L'a');
    EXPECT_FALSE(CHyperLink::BuildHandlerCommand(L"browser.exe %1", longAddress.c_str(), command));
}

TEST(HyperLinkTest, OnlyWebAndMailAddressesAreOpened)
{
    // The scheme is matched regardless of case, and a bare scheme with nothing after it is
    // refused. So is an address containing a quote: the handler command puts the address between
    // quotes, and an inner one would end them early.
    const struct
    {
        const wchar_t* address;
        bool openable;
    } rows[] = {
        {L"http://www.example.com", true},     {L"HTTPS://www.example.com/x", true},
        {L"mailto:someone@example.com", true}, {L"file:///C:/windows/system32/calc.exe", false},
        {L"C:\\windows\\notepad.exe", false},  {L"http://", false},
        {L"http://x\" -evil \"", false},       {L"", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(row.openable, (bool)CHyperLink::IsOpenableAddress(row.address));
    }
    // A refused address gives the error code 5, which OpenErrorText turns into the "denied access"
    // message.
    EXPECT_EQ(SE_ERR_ACCESSDENIED, (int)(INT_PTR)CHyperLink::GotoURL(L"C:\\windows\\notepad.exe", SW_SHOW));
}

TEST_F(LinkFixture, EmptyStaticShowsAndFitsItsUrl)
{
    const wchar_t* url = L"http://reelmill.example/download";
    const SIZE extent = TextExtentUnderlined(url);
    const struct
    {
        DWORD alignment;
        const char* name;
    } rows[] = {{SS_LEFT, "left"}, {SS_CENTER, "centre"}, {SS_RIGHT, "right"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const RECT before = {20, 20, 380, 60};
        HWND window = MakeStatic(L"", row.alignment, before);
        CHyperLink fitted;
        // The URL is set before subclassing, because the text and the size are expected to be
        // right as soon as SubclassWindow returns.
        fitted.SetURL(url);
        ASSERT_TRUE(fitted.SubclassWindow(window));
        CString text;
        fitted.GetWindowText(text);
        EXPECT_STREQ(url, text);
        // The static starts 360 pixels wide. For a centred text of 201 pixels the difference is
        // 159, half of it truncates to 79, and taking 79 off both sides leaves 202.
        CRect after = RectInHost(window);
        // Centring shrinks both sides by half the difference, truncated: one pixel may remain.
        EXPECT_NEAR(extent.cx, after.Width(), row.alignment == SS_CENTER ? 1 : 0);
        EXPECT_EQ(extent.cy, after.Height());
        EXPECT_EQ(before.top, after.top);
        // The alignment decides which edge stays put: left keeps x = 20, right keeps x = 380, and
        // centre keeps the middle near (20 + 380) / 2 = 200.
        if (row.alignment == SS_LEFT)
        {
            EXPECT_EQ(before.left, after.left);
        }
        if (row.alignment == SS_RIGHT)
        {
            EXPECT_EQ(before.right, after.right);
        }
        if (row.alignment == SS_CENTER)
        {
            EXPECT_NEAR((before.left + before.right) / 2, after.CenterPoint().x, 1);
        }
        // The window goes before its object leaves scope, and before the next pass makes another
        // child with the same id.
        fitted.DestroyWindow();
    }
}

TEST_F(LinkFixture, HoverColourWhileHoveringAndUnderlineStays)
{
    // The host starts at (40, 40), so this point lies outside it and no real hover can colour the
    // first print.
    ASSERT_TRUE(MoveCursorTo({2, 2}));
    HWND window = MakeStatic(L"Visit the home page", SS_LEFT, {20, 20, 300, 50});
    ASSERT_TRUE(link.SubclassWindow(window));
    link.SetURL(L"http://reelmill.example/");
    link.SetUnderline(CHyperLink::ulAlways);
    EXPECT_TRUE(IsUnderlined(link.CurrentFont()));
    EXPECT_TRUE(link.LinkCursor() != NULL);
    // MakeStatic does not give this style, so the control must add it; without it a static is
    // transparent to the mouse and gets no moves or clicks.
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);

    CRect client;
    link.GetClientRect(&client);
    MemoryCanvas canvas(client.Width(), client.Height());
    testsupport::PrintClient(link.m_hWnd, canvas);
    EXPECT_GT(CountPixels(canvas, Bluish), 10);
    EXPECT_EQ(0, CountPixels(canvas, Reddish));

    // Sent rather than posted, so the hover has begun by the next line although the real cursor is
    // still at (2, 2).
    link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(link.IsHovering());
    // Wipes the first print, so that no blue left over from it can be counted.
    canvas.Fill(RGB(255, 255, 255));
    testsupport::PrintClient(link.m_hWnd, canvas);
    EXPECT_GT(CountPixels(canvas, Reddish), 10);
    EXPECT_EQ(0, CountPixels(canvas, Bluish));
    EXPECT_TRUE(IsUnderlined(link.CurrentFont()));

    // The cursor is outside: the hover timer ends the hover, the underline stays.
    ASSERT_TRUE(PumpUntil([&] { return !link.IsHovering(); }));
    EXPECT_TRUE(IsUnderlined(link.CurrentFont()));
    EXPECT_EQ(RGB(0, 0, 238), link.CurrentTextColour());
}

TEST_F(LinkFixture, TooltipCarriesTheUrlOrTheGivenText)
{
    HWND window = MakeStatic(L"Home", SS_LEFT, {20, 20, 300, 50});
    ASSERT_TRUE(link.SubclassWindow(window));
    link.SetURL(L"http://reelmill.example/home");
    CString text;
    // The tip is looked up by the link window and tool id 1. Giving it another text must leave the
    // URL itself unchanged, as the last check shows.
    link.ToolTip().GetText(text, &link, 1);
    EXPECT_STREQ(L"http://reelmill.example/home", text);
    link.UpdateTipText(L"Open the home page");
    link.ToolTip().GetText(text, &link, 1);
    EXPECT_STREQ(L"Open the home page", text);
    EXPECT_STREQ(L"http://reelmill.example/home", link.GetURL());
}

TEST_F(LinkFixture, LabelColoursFontAndBlinking)
{
    CLabel label;
    HWND window = MakeStatic(L"Reelmill", SS_LEFT, {20, 60, 200, 80});
    ASSERT_TRUE(label.SubclassWindow(window));
    MemoryCanvas canvas(10, 10);
    // A static asks its parent for colours with this message. The host has to pass the request
    // back to the label, which sets the DC's text colour and font and returns its brush.
    HBRUSH brush = (HBRUSH)host.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)canvas.dc(), (LPARAM)window);
    EXPECT_EQ(label.BackgroundBrush(), brush);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), ::GetTextColor(canvas.dc()));
    EXPECT_EQ(label.Font().m_hObject, ::GetCurrentObject(canvas.dc(), OBJ_FONT));
    LOGFONTW description = {};
    ::GetObjectW(label.Font().m_hObject, sizeof(description), &description);
    EXPECT_STREQ(L"Arial", description.lfFaceName);
    EXPECT_EQ(956, description.lfWeight);

    // The long interval leaves the phase changes to the WM_TIMER messages sent by hand. Colour
    // blinking shows the second brush at once, and one tick brings back the normal one.
    label.SetBlink(CLabel::BlinkColour, 10000);
    EXPECT_EQ(label.SecondBackgroundBrush(),
              (HBRUSH)host.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)canvas.dc(), (LPARAM)window));
    label.SendMessage(WM_TIMER, CLabel::kBlinkTimer);
    EXPECT_EQ(label.BackgroundBrush(),
              (HBRUSH)host.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)canvas.dc(), (LPARAM)window));

    // Text blinking empties the window text on the first tick, so the label has to remember the
    // text to restore it on the second.
    label.SetBlink(CLabel::BlinkText, 10000);
    CString text;
    label.SendMessage(WM_TIMER, CLabel::kBlinkTimer);
    label.GetWindowText(text);
    EXPECT_STREQ(L"", text);
    label.SendMessage(WM_TIMER, CLabel::kBlinkTimer);
    label.GetWindowText(text);
    EXPECT_STREQ(L"Reelmill", text);
    label.SetBlink(CLabel::BlinkNone);
    label.DestroyWindow();
}
