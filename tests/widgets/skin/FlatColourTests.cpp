// The flat looks' colour tables and painters: the colour arithmetic, both looks' nineteen-colour
// tables against the system colours read now, the 2003 look without a theme and through a stand-in
// visual-styles library with fixed colours, the gradients, the gripper dots, the colour-keyed copy
// and the caption button, drawn into memory canvases.
#include "widgets/skin/OXSkinXP.h"
#include "widgets/skin/OXFrameSkin.h"
#include "support/HostWindow.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{

// Canvases start filled with this colour, so a pixel that still has it was not drawn on. Colours
// passed to the painters must differ from it, or the counts of untouched pixels mean nothing.
const COLORREF kBackground = RGB(0, 128, 0);
// Must stay equal to what GetThemeSysColor in FixedTheme.cpp returns for COLOR_HIGHLIGHT; the
// expected themed colours are mixed from it.
const COLORREF kThemeHighlight = RGB(40, 80, 200);
const COLORREF kThemeCaption = RGB(100, 150, 250);

// Reads the colour at each call, so expected values follow the colour scheme of the machine
// running the tests instead of assuming one.
COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

// A blend as the looks define it: single-precision weights, summed exactly, truncated.
COLORREF Mix(COLORREF a, float wa, COLORREF b = 0, float wb = 0.0f, COLORREF c = 0, float wc = 0.0f)
{
    // Takes one channel getter and applies it to all three colours. The lambdas passed below
    // capture nothing, so they convert to the plain function pointer it expects.
    auto channel = [&](int (*get)(COLORREF))
    {
        // The float weights are widened before multiplying, so their own rounding survives into
        // the sum. 0.42f + 0.48f + 0.1f is slightly under 1, so three whites give 254.99... and
        // truncate to 254, while 0.7f + 0.3f is exactly 1 and keeps 255. Double literals or
        // rounding to nearest would shift some expected channels by one.
        const long double v = (long double)wa * get(a) + (long double)wb * get(b) + (long double)wc * get(c);
        return (int)std::min<long double>(255, v);
    };
    return RGB(channel([](COLORREF x) { return (int)GetRValue(x); }),
               channel([](COLORREF x) { return (int)GetGValue(x); }),
               channel([](COLORREF x) { return (int)GetBValue(x); }));
}

// Moves the three channels by the same amount, darker when d is negative. It goes through
// AddToColor, so results stop at 0 and 255; ArithmeticTruncatesAndClamps checks that function
// against literal values.
COLORREF Offset(COLORREF clr, int d) { return COXSkinXP::AddToColor(clr, d, d, d); }

// Gives the channels in decimal, so a failed comparison prints readable colours instead of one
// integer. The high byte of the COLORREF is not part of the text. The longest result,
// "(255,255,255)", is 13 characters and fits the buffer.
std::string Hex(COLORREF clr)
{
    char text[32];
    snprintf(text, sizeof(text), "(%d,%d,%d)", GetRValue(clr), GetGValue(clr), GetBValue(clr));
    return text;
}

// The stand-in library beside the test: its open-handle count.
LONG OpenThemeHandles()
{
    // GetModuleHandleW finds only a library already loaded in the process and takes no reference
    // on it. The -1 results keep "not loaded" or "no such export" apart from a true count of 0, so
    // a check for 0 also proves that the library is there.
    HMODULE hModule = ::GetModuleHandleW(L"FixedTheme.dll");
    if (hModule == NULL) return -1;
    typedef LONG(WINAPI * Fn)();
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(hModule, "FixedThemeOpenHandles")));
    return fn != NULL ? fn() : -1;
}

TEST(FlatColours, ArithmeticTruncatesAndClamps)
{
    struct BlendCase
    {
        COLORREF c1, c2, c3;
        float w1, w2, w3;
        COLORREF expected;
    };
    // The cases cover an ordinary blend, weights that sum to just under 1, a single weighted
    // colour, and overflow. In the third, 40 * 0.7f is 27.99..., which truncates to 27; in the
    // last, 200 + 200 is 400 and is held at 255.
    const BlendCase blends[] = {
        {RGB(255, 255, 255), RGB(49, 106, 197), 0, 0.7f, 0.3f, 0.0f, RGB(193, 210, 237)},
        {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), 0.42f, 0.48f, 0.1f, RGB(254, 254, 254)},
        {RGB(40, 80, 200), 0, 0, 0.7f, 0.0f, 0.0f, RGB(27, 55, 139)},
        {RGB(200, 200, 200), RGB(200, 200, 200), 0, 1.0f, 1.0f, 0.0f, RGB(255, 255, 255)},
    };
    for (const BlendCase& c : blends)
        EXPECT_EQ(Hex(c.expected), Hex(COXSkinXP::BlendColors(c.c1, c.c2, c.c3, c.w1, c.w2, c.w3)));
    // Both ends of the clamp in one call: 10 - 20 stops at 0, 100 is unchanged and 250 + 20 stops
    // at 255.
    EXPECT_EQ(Hex(RGB(0, 100, 255)), Hex(COXSkinXP::AddToColor(RGB(10, 100, 250), -20, 0, 20)));
    EXPECT_EQ(Hex(RGB(255, 127, 0)), Hex(COXSkinXP::InvertColor(RGB(0, 128, 255))));
    // 250 * 1.2 is 300 and stops at 255; 200 and 10 scale to 240 and 12 without reaching the
    // limit.
    EXPECT_EQ(Hex(RGB(255, 240, 12)), Hex(COXSkinXP::ScaleColor(RGB(250, 200, 10), 1.2f)));
}

// Each getter of a table with the colour it must give now.
struct TableRow
{
    // The getter's own name, spelled by ROW. It labels failures and is also the key by which the
    // unthemed 2003 test finds the rows it changes.
    const char* name;
    // Takes the base class, so one table type serves both looks. A COXSkin2003 getter is reached
    // through this reference only if it is virtual in COXSkinXP.
    std::function<COLORREF(COXSkinXP&)> get;
    // Computed when the table is built, so a table should be built right before it is checked, not
    // kept across a change of system colours.
    COLORREF expected;
};

// Uses EXPECT, so one wrong colour does not hide the rows after it; the row name tells which
// getter failed.
void CheckTable(COXSkinXP& skin, const std::vector<TableRow>& rows)
{
    for (const TableRow& row : rows) EXPECT_EQ(Hex(row.expected), Hex(row.get(skin))) << row.name;
}

// Builds a TableRow from a getter name: the name as text, a lambda calling it, and the expected
// colour. Commas inside Mix(...) are protected by its parentheses, so a whole call can be given as
// the second argument.
#define ROW(getter, expected)        \
    TableRow                         \
    {                                \
#getter, [](COXSkinXP & s) { \
            return s.getter();       \
        }, expected                  \
    }

std::vector<TableRow> XPTable()
{
    const COLORREF W = Sys(COLOR_WINDOW), H = Sys(COLOR_HIGHLIGHT), F = Sys(COLOR_BTNFACE);
    const COLORREF S = Sys(COLOR_BTNSHADOW);
    // With a white window and a highlight of (49,106,197), the hot item row gives (193,210,237),
    // the same blend the arithmetic test checks literally. Mix is used instead of BlendColors so
    // that the expected values do not come from the code under test.
    return {
        ROW(GetHotItemColor, Mix(W, 0.7f, H, 0.3f)),
        ROW(GetCheckedItemColor, Mix(F, 0.42f, W, 0.48f, H, 0.1f)),
        ROW(GetPressedItemColor, Mix(W, 0.5f, H, 0.5f)),
        ROW(GetHighlightBorderColor, H),
        ROW(GetMenuBackgroundColor, Mix(W, 0.86f, F, 0.14f)),
        ROW(GetMenuBorderColor, S),
        ROW(GetToolbarBackgroundColor, Mix(W, 0.16f, F, 0.84f)),
        ROW(GetDockbarBackgroundColor, F),
        ROW(GetTabColor, COXSkinXP::AddToColor(Sys(COLOR_GRAYTEXT), -8, -12, -22)),
        ROW(GetSeparatorColor, Offset(S, 38)),
        ROW(GetBorderColor, S),
        ROW(GetGripperColor, Offset(S, 32)),
        ROW(GetCaptionBackgroundColor, S),
        ROW(GetCaptionTextColor, Sys(COLOR_CAPTIONTEXT)),
        ROW(GetMiniFrameBorderColor, Offset(S, -9)),
        ROW(GetMiniFrameBackgroundColor, Mix(W, 0.16f, F, 0.84f)),
        ROW(GetDisabledTextColor, Sys(COLOR_GRAYTEXT)),
        ROW(GetMenuDisabledTextColor, Offset(S, 38)),
    };
}

TEST(FlatColours, OfficeXPBlendsTheSystemColours)
{
    COXSkinXP skin;
    EXPECT_EQ(CString(L"Office XP"), skin.GetName());
    EXPECT_EQ(OXSkinOfficeXP, skin.GetSkinType());
    CheckTable(skin, XPTable());
    // The three channels move by different amounts here: a face of (236,233,216) would give
    // (253,245,232).
    EXPECT_EQ(Hex(COXSkinXP::AddToColor(Sys(COLOR_BTNFACE), 17, 12, 16)), Hex(skin.GetPaneBorderColor()));
    EXPECT_EQ(Hex(Offset(Sys(COLOR_BTNFACE), -8)), Hex(skin.GetDarkerFaceColor()));
}

TEST(FlatColours, Office2003WithoutAThemeTakesTheFallbacks)
{
    // No library of this name is expected to load, so the skin has no theme to read and its
    // colours must come from the system colours alone.
    COXSkin2003 skin(L"NoSuchThemeLibrary.dll");
    EXPECT_EQ(CString(L"Office 2003"), skin.GetName());
    // The 2003 look reports the same type value as the XP look, so the type cannot tell them
    // apart; the name can.
    EXPECT_EQ(OXSkinOfficeXP, skin.GetSkinType());
    const COLORREF W = Sys(COLOR_WINDOW), F = Sys(COLOR_BTNFACE), S = Sys(COLOR_BTNSHADOW);
    // Starts from the XP expectations and changes only the rows that differ, so the other rows
    // also check that the unthemed 2003 look agrees with XP.
    std::vector<TableRow> rows = XPTable();
    // The rows where 2003 differs from XP even without a theme.
    for (TableRow& row : rows)
    {
        // Copied to a std::string so that == compares text and not pointers. A name that matches
        // no row changes nothing, and that row would go on expecting the XP colour.
        const std::string name = row.name;
        if (name == "GetTabColor") row.expected = Sys(COLOR_BTNTEXT);
        if (name == "GetBorderColor") row.expected = Offset(S, 38);  // not BTNSHADOW
        if (name == "GetMiniFrameBackgroundColor") row.expected = F; // the dock bar's colour
    }
    CheckTable(skin, rows);
    struct Extra
    {
        const char* name;
        // These getters are called on COXSkin2003 itself, so they are held as member pointers
        // instead of going through the COXSkinXP reference of a TableRow.
        COLORREF (COXSkin2003::*get)();
        COLORREF expected;
    };
    // Without a theme the hot gradient starts at the XP hot item colour and the pressed gradient
    // ends at the XP pressed item colour, the same blends as in XPTable.
    const Extra extras[] = {
        {"ToolbarGradientStart", &COXSkin2003::GetToolbarGradientStartColor, Mix(W, 0.78f, F, 0.22f)},
        {"ToolbarGradientEnd", &COXSkin2003::GetToolbarGradientEndColor, Mix(W, 0.04f, F, 0.96f)},
        {"CaptionGradientStart", &COXSkin2003::GetCaptionGradientStartColor, Mix(W, 0.73f, F, 0.27f)},
        {"CaptionGradientEnd", &COXSkin2003::GetCaptionGradientEndColor, F},
        {"DockAreaGradientStart", &COXSkin2003::GetDockAreaGradientStartColor, F},
        {"DockAreaGradientEnd", &COXSkin2003::GetDockAreaGradientEndColor, Mix(W, 0.8f, F, 0.2f)},
        {"StatusbarBackground", &COXSkin2003::GetStatusbarBackgroundColor, Mix(W, 0.5f, F, 0.5f)},
        {"StatusbarBottomEdge", &COXSkin2003::GetStatusbarBottomEdgeColor, Mix(W, 0.2f, F, 0.8f)},
        {"StatusbarTopEdge", &COXSkin2003::GetStatusbarTopEdgeColor, S},
        {"HotGradientStart", &COXSkin2003::GetHotGradientStartColor, Mix(W, 0.7f, Sys(COLOR_HIGHLIGHT), 0.3f)},
        {"PressedGradientEnd", &COXSkin2003::GetPressedGradientEndColor, Mix(W, 0.5f, Sys(COLOR_HIGHLIGHT), 0.5f)},
        {"MenuColumnLight", &COXSkin2003::GetMenuColumnLightColor, Mix(W, 0.86f, F, 0.14f)},
        {"MenuColumnDark", &COXSkin2003::GetMenuColumnDarkColor, Mix(W, 0.08f, F, 0.92f)},
        {"MenuConnection", &COXSkin2003::GetMenuConnectionColor, Mix(W, 0.58f, F, 0.42f)},
    };
    for (const Extra& e : extras) EXPECT_EQ(Hex(e.expected), Hex((skin.*e.get)())) << e.name;
}

TEST(FlatColours, Office2003ReadsTheButtonThemeAndClosesEveryHandle)
{
    COXSkin2003 skin(L"FixedTheme.dll");
    // Fails with -1 if constructing the skin did not leave the library loaded, and with a positive
    // count if it left a handle open. It stops the test, since the themed colours below would have
    // no meaning.
    ASSERT_EQ(0, OpenThemeHandles()) << "the stand-in library is not loaded";
    const COLORREF W = Sys(COLOR_WINDOW), H = kThemeHighlight;
    // Literal rows do not depend on the machine's colours; the Mix rows with W still follow the
    // live window colour. The border (20,40,100) is half of each channel of the fixed highlight,
    // and the gripper (27,55,139) is 0.7f of it, truncated.
    std::vector<TableRow> rows = {
        ROW(GetHotItemColor, RGB(255, 238, 194)),
        ROW(GetCheckedItemColor, RGB(255, 192, 111)),
        ROW(GetPressedItemColor, RGB(254, 128, 62)),
        ROW(GetHighlightBorderColor, RGB(100, 66, 151)),
        ROW(GetMenuBackgroundColor, RGB(246, 246, 246)),
        ROW(GetMenuBorderColor, RGB(55, 82, 137)),
        ROW(GetToolbarBackgroundColor, Mix(W, 0.16f, Sys(COLOR_BTNFACE), 0.84f)),
        ROW(GetDockbarBackgroundColor, Mix(W, 0.7f, H, 0.3f)),
        ROW(GetTabColor, Sys(COLOR_BTNTEXT)),
        ROW(GetSeparatorColor, Mix(W, 0.2f, H, 0.8f)),
        ROW(GetBorderColor, RGB(20, 40, 100)),
        ROW(GetGripperColor, RGB(27, 55, 139)),
        ROW(GetCaptionBackgroundColor, H),
        ROW(GetCaptionTextColor, Sys(COLOR_CAPTIONTEXT)),
        ROW(GetMiniFrameBorderColor, H),
        ROW(GetMiniFrameBackgroundColor, Mix(W, 0.7f, H, 0.3f)),
        ROW(GetDisabledTextColor, RGB(141, 141, 141)),
        ROW(GetMenuDisabledTextColor, RGB(141, 141, 141)),
    };
    CheckTable(skin, rows);
    struct Extra
    {
        const char* name;
        COLORREF (COXSkin2003::*get)();
        COLORREF expected;
    };
    // The top edge of the status bar has black as its third colour, so that weight of 0.4 only
    // darkens: with a white window the result is (88,100,136).
    const Extra extras[] = {
        {"ToolbarGradientStart", &COXSkin2003::GetToolbarGradientStartColor, Mix(W, 0.95f, H, 0.05f)},
        {"ToolbarGradientEnd", &COXSkin2003::GetToolbarGradientEndColor, Mix(W, 0.2f, H, 0.8f)},
        {"CaptionGradientEnd", &COXSkin2003::GetCaptionGradientEndColor, Mix(W, 0.2f, H, 0.8f)},
        {"DockAreaGradientStart", &COXSkin2003::GetDockAreaGradientStartColor, Mix(W, 0.5f, H, 0.5f)},
        {"DockAreaGradientEnd", &COXSkin2003::GetDockAreaGradientEndColor, Mix(W, 0.7f, H, 0.3f)},
        {"StatusbarTopEdge", &COXSkin2003::GetStatusbarTopEdgeColor, Mix(W, 0.3f, H, 0.3f, 0, 0.4f)},
        {"HotGradientStart", &COXSkin2003::GetHotGradientStartColor, RGB(255, 244, 204)},
        {"HotGradientEnd", &COXSkin2003::GetHotGradientEndColor, RGB(255, 208, 145)},
        {"CheckedGradientStart", &COXSkin2003::GetCheckedGradientStartColor, RGB(255, 213, 140)},
        {"CheckedGradientEnd", &COXSkin2003::GetCheckedGradientEndColor, RGB(255, 173, 85)},
        {"PressedGradientStart", &COXSkin2003::GetPressedGradientStartColor, RGB(254, 145, 78)},
        {"PressedGradientEnd", &COXSkin2003::GetPressedGradientEndColor, RGB(255, 211, 142)},
        {"MenuColumnDark", &COXSkin2003::GetMenuColumnDarkColor, Mix(W, 0.2f, H, 0.8f)},
    };
    for (const Extra& e : extras) EXPECT_EQ(Hex(e.expected), Hex((skin.*e.get)())) << e.name;
    // The colours were read through many getters by now, so a single OpenThemeData without its
    // CloseThemeData would leave the count above 0.
    EXPECT_EQ(0, OpenThemeHandles());
    // The frame skin of the look answers the look's colours.
    COXFrameSkin2003 frame(&skin);
    // The frame's background is the skin's dock bar colour and its border the skin's border
    // colour, both as in the themed table above.
    EXPECT_EQ(Hex(Mix(W, 0.7f, H, 0.3f)), Hex(frame.GetBackgroundColor()));
    EXPECT_EQ(Hex(RGB(20, 40, 100)), Hex(frame.GetBorderColor()));
    EXPECT_EQ(0, OpenThemeHandles());
}

TEST(FlatColours, FrameSkinsOfTheFlatLooks)
{
    COXSkinXP xp;
    COXFrameSkinXP frame(&xp);
    EXPECT_EQ(Sys(COLOR_BTNFACE), frame.GetBackgroundColor());
    EXPECT_EQ(Sys(COLOR_BTNSHADOW), frame.GetBorderColor());
    CRect rect(10, 20, 30, 40);
    frame.AdjustClientRect(rect, FALSE);
    // The rectangle grows by one pixel on each side, the room taken by the 1-pixel border.
    EXPECT_EQ(CRect(9, 19, 31, 41), rect);
    COXSkin2003 unthemed(L"NoSuchThemeLibrary.dll");
    COXFrameSkin2003 frame2003(&unthemed);
    EXPECT_EQ(Sys(COLOR_BTNFACE), frame2003.GetBackgroundColor());
    EXPECT_EQ(Hex(Offset(Sys(COLOR_BTNSHADOW), 38)), Hex(frame2003.GetBorderColor()));

    // The border: a 1-pixel frame of the window in the look's border colour.
    testsupport::HostWindow host(
        testsupport::HostOptions().ShownWithoutActivation().Style(WS_POPUP).At(30, 30, 60, 40));
    ASSERT_NE(nullptr, host.m_hWnd);
    frame.DrawBorder(&host);
    // The canvas has the size of the host window, so window and canvas coordinates match one to
    // one.
    testsupport::MemoryCanvas canvas(60, 40, kBackground);
    // A window DC has its origin at the window's corner and covers the non-client area too, so the
    // copy includes the frame wherever the window keeps it.
    HDC hWindow = ::GetWindowDC(host.m_hWnd);
    ::BitBlt(canvas.dc(), 0, 0, 60, 40, hWindow, 0, 0, SRCCOPY);
    ::ReleaseDC(host.m_hWnd, hWindow);
    // One point each for the top left corner, the right edge and the bottom edge; 59 and 39 are
    // the last column and row of a 60 by 40 window.
    EXPECT_EQ(Hex(Sys(COLOR_BTNSHADOW)), Hex(canvas.Pixel(0, 0)));
    EXPECT_EQ(Hex(Sys(COLOR_BTNSHADOW)), Hex(canvas.Pixel(59, 20)));
    EXPECT_EQ(Hex(Sys(COLOR_BTNSHADOW)), Hex(canvas.Pixel(30, 39)));
}

TEST(FlatColours, GradientsReachTheirColoursExactly)
{
    {
        testsupport::MemoryCanvas canvas(3, 4, kBackground);
        CDC* pDC = CDC::FromHandle(canvas.dc());
        EXPECT_TRUE(COXSkin2003::DrawGradientByLines(pDC, CRect(0, 0, 3, 4), RGB(0, 0, 0), RGB(0, 0, 255), TRUE));
        const int blues[] = {0, 63, 127, 191};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(Hex(RGB(0, 0, blues[y])), Hex(canvas.Pixel(x, y))) << x << "," << y;
    }
    {
        // Left to right, and an empty rectangle draws nothing.
        testsupport::MemoryCanvas canvas(4, 2, kBackground);
        CDC* pDC = CDC::FromHandle(canvas.dc());
        COXSkin2003::DrawGradientByLines(pDC, CRect(0, 0, 4, 2), RGB(0, 0, 0), RGB(255, 0, 0), FALSE);
        // The same steps counted by column: column 3 of 4 has 191 and column 1 has 63.
        EXPECT_EQ(Hex(RGB(191, 0, 0)), Hex(canvas.Pixel(3, 1)));
        EXPECT_EQ(Hex(RGB(63, 0, 0)), Hex(canvas.Pixel(1, 0)));
        // Removes the gradient just drawn, so that the count of 8 below, all of the 4 by 2 canvas,
        // can only mean that the empty rectangle drew nothing.
        canvas.Fill(kBackground);
        EXPECT_TRUE(COXSkin2003::DrawGradientByLines(pDC, CRect(0, 0, 4, 0), 0, RGB(255, 0, 0), TRUE));
        EXPECT_EQ(8, canvas.CountColour(CRect(0, 0, 4, 2), kBackground));
    }
    {
        // Through "GradientFill": white to white stays white, each channel 255.
        COXSkin2003 skin(L"NoSuchThemeLibrary.dll");
        testsupport::MemoryCanvas canvas(20, 10, kBackground);
        CDC* pDC = CDC::FromHandle(canvas.dc());
        // GradientFill takes 16-bit channels, so a channel scaled wrongly or overflowing on the
        // way there would show as a pixel that is not white.
        ASSERT_TRUE(skin.DrawGradient(pDC, CRect(0, 0, 20, 10), RGB(255, 255, 255), RGB(255, 255, 255), TRUE));
        EXPECT_EQ(200, canvas.CountColour(CRect(0, 0, 20, 10), RGB(255, 255, 255)));
        ASSERT_TRUE(skin.DrawGradient(pDC, CRect(0, 0, 20, 10), RGB(255, 0, 0), RGB(0, 0, 255), FALSE));
        EXPECT_EQ(Hex(RGB(255, 0, 0)), Hex(canvas.Pixel(0, 5)));
        // The last column lies just before the end of the blend, at about 255 * 19 / 20 = 242, so
        // the test asks for nearly full blue and leaves room for rounding.
        EXPECT_GT(GetBValue(canvas.Pixel(19, 5)), 230);
    }
}

TEST(FlatColours, GripperDotsAreDarkSquaresWithALightEdgeRightAndBelow)
{
    COXSkin2003 skin(L"NoSuchThemeLibrary.dll");
    const COLORREF dark = skin.GetGripperColor();
    const COLORREF light = Sys(COLOR_WINDOW);
    // If the two colours were equal, the checks of the light edge could not tell it from the dark
    // square, so the test stops here.
    ASSERT_NE(dark, light);
    for (BOOL bColumn : {TRUE, FALSE})
    {
        testsupport::MemoryCanvas canvas(20, 20, kBackground);
        CDC* pDC = CDC::FromHandle(canvas.dc());
        // A 2-pixel-wide column from (4, 2) to y 10, or a 2-pixel-high row from x 2 to 10 at y 4.
        const CRect rect = bColumn ? CRect(4, 2, 6, 10) : CRect(2, 4, 10, 6);
        skin.DrawGripperDots(pDC, rect, bColumn);
        // The strip runs from 2 to 10 with a dot every 4 pixels. The third dot starts at 10, the
        // exclusive end of the rectangle, so its pixels lie beyond it; the canvas is large enough
        // to show them.
        for (int dot = 0; dot < 3; ++dot)
        {
            // Along the strip at 2, 6, 10; u runs along the strip, v across it.
            auto pixel = [&](int u, int v)
            {
                // For example, dot 1 with u = 2 is at 2 + 4 + 2 = 8. Swapping x and y in the
                // return lets the same checks serve the column and the row.
                const int along = 2 + 4 * dot + u;
                return bColumn ? canvas.Pixel(4 + v, along) : canvas.Pixel(along, 4 + v);
            };
            const std::string where = std::string(bColumn ? "column" : "row") + " dot " + std::to_string(dot);
            for (int u = 0; u < 2; ++u)
                for (int v = 0; v < 2; ++v) EXPECT_EQ(Hex(dark), Hex(pixel(u, v))) << where;
            // These three pixels are what remains of a light 2 by 2 square one pixel further along
            // and across when the dark square covers their shared pixel (1, 1).
            EXPECT_EQ(Hex(light), Hex(pixel(1, 2))) << where;
            EXPECT_EQ(Hex(light), Hex(pixel(2, 1))) << where;
            EXPECT_EQ(Hex(light), Hex(pixel(2, 2))) << where;
            // The light edge is shifted, not an outline, so the two corners beside it keep the
            // background. At u = 3 there is the one-pixel gap before the next dot: 3 pixels of dot
            // in a step of 4.
            EXPECT_EQ(Hex(kBackground), Hex(pixel(0, 2))) << where;
            EXPECT_EQ(Hex(kBackground), Hex(pixel(2, 0))) << where;
            EXPECT_EQ(Hex(kBackground), Hex(pixel(3, 0))) << where;
        }
    }
}

TEST(FlatColours, TransparentBitmapLeavesTheKeyColourOut)
{
    testsupport::MemoryCanvas canvas(12, 12, kBackground);
    CDC* pDC = CDC::FromHandle(canvas.dc());
    CBitmap bitmap;
    // Attach hands the bitmap to the CBitmap, which deletes it at the end of the test. It is red
    // with a blue 4 by 4 square inside, and red is the key colour passed below.
    bitmap.Attach(testsupport::MakeBitmap(8, 8, RGB(255, 0, 0), RECT{2, 2, 6, 6}, RGB(0, 0, 255)));
    COXSkinXP::DrawTransparentBitmap(&bitmap, pDC, 2, 2, 8, 8, RGB(255, 0, 0));
    // Drawn at (2, 2), the blue square starts at 2 + 2 = 4 in both directions and covers 16
    // pixels. The other 128 keep the background, so no red was copied.
    EXPECT_EQ(16, canvas.CountColour(CRect(0, 0, 12, 12), RGB(0, 0, 255)));
    EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(canvas.Pixel(4, 4)));
    EXPECT_EQ(12 * 12 - 16, canvas.CountColour(CRect(0, 0, 12, 12), kBackground));
    // The target's colours are restored.
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(::GetBkColor(canvas.dc())));
}

// Draws a caption button onto a memory canvas while a real window, the host, supplies the position
// for the mouse test. The host is at (200, 200) on the screen and has no frame, so the button
// covers 210 to 225 there: the cursor at (212, 212) is on it and at (5, 5) is away from it. Draw
// places the cursor first, because the look depends on where it is at that moment.
class CaptionButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.reset(new testsupport::HostWindow(
            testsupport::HostOptions().ShownWithoutActivation().Style(WS_POPUP).At(200, 200, 60, 40)));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the host
        // without checking it again.
        ASSERT_NE(nullptr, host->m_hWnd);
    }
    // The button (10, 10, 26, 26) of the host drawn onto a canvas, the cursor at a screen point.
    void Draw(COXSkinXP& skin, CPoint cursor, BOOL bTone, BOOL bLight, COLORREF clrBack)
    {
        ::SetCursorPos(cursor.x, cursor.y);
        // Each drawing starts from a fresh canvas, so a count never includes pixels of an earlier
        // state.
        canvas.Fill(kBackground);
        skin.DrawCaptionButton(CDC::FromHandle(canvas.dc()), CRect(10, 10, 26, 26), 0, bTone, bLight, clrBack,
                               host.get());
    }
    // Counts exact matches inside the button only; a glyph colour must therefore differ from the
    // fill and the frame for the count to be the glyph's.
    int Count(COLORREF clr) { return canvas.CountColour(CRect(10, 10, 26, 26), clr); }

    std::unique_ptr<testsupport::HostWindow> host;
    testsupport::MemoryCanvas canvas{40, 40, kBackground};
};

TEST_F(CaptionButton, PlainHotAndToned)
{
    COXSkinXP skin;
    const COLORREF back = RGB(10, 200, 10);
    // Away from the button: the background colour with the close glyph on it.
    Draw(skin, CPoint(5, 5), FALSE, FALSE, back);
    EXPECT_EQ(Hex(back), Hex(canvas.Pixel(10, 10)));
    EXPECT_EQ(Hex(back), Hex(canvas.Pixel(25, 25)));
    // The glyph's ink, the button text colour.
    const int glyph = Count(::GetSysColor(COLOR_BTNTEXT));
    // The count serves as a measure of the glyph's shape: the toned drawings must give the same
    // number in another colour. The bound only rules out a missing glyph, without fixing its size.
    EXPECT_GT(glyph, 10);
    // The button is 16 by 16, so 256 pixels may change and the other 1344 must not.
    EXPECT_EQ(40 * 40 - 256, canvas.CountColour(CRect(0, 0, 40, 40), kBackground)); // only the button

    // Hot: a frame in the highlight border colour around the hot fill.
    Draw(skin, CPoint(200 + 12, 200 + 12), FALSE, FALSE, back);
    EXPECT_EQ(Hex(skin.GetHighlightBorderColor()), Hex(canvas.Pixel(10, 10)));
    EXPECT_EQ(Hex(skin.GetHighlightBorderColor()), Hex(canvas.Pixel(25, 25)));
    // One pixel inside the corner is already the fill, so the frame is one pixel wide.
    EXPECT_EQ(Hex(skin.GetHotItemColor()), Hex(canvas.Pixel(11, 11)));

    // Toned: never highlighted, the glyph in a darker tone of the background.
    Draw(skin, CPoint(200 + 12, 200 + 12), TRUE, FALSE, back);
    EXPECT_EQ(Hex(back), Hex(canvas.Pixel(10, 10)));
    // The background (10,200,10) less 96 is (0,104,0), its first and last channels stopped at 0.
    EXPECT_EQ(glyph, Count(COXSkinXP::AddToColor(back, -96, -96, -96)));
    Draw(skin, CPoint(5, 5), TRUE, TRUE, back);
    // With the light flag the tone goes up instead: adding 64 gives (74,255,74), the middle
    // channel stopped at 255.
    EXPECT_EQ(glyph, Count(COXSkinXP::AddToColor(back, 64, 64, 64)));
}

TEST_F(CaptionButton, PressedWhileTheMouseIsHeldAndLightInvertsOnlyWhenNotHot)
{
    COXSkinXP skin;
    const COLORREF back = RGB(10, 200, 10);
    // With black button text the inverted ink is white. Both are taken from the live colour, so
    // the test holds for other schemes where the two differ from the fills.
    const COLORREF ink = ::GetSysColor(COLOR_BTNTEXT), inverted = COXSkinXP::InvertColor(ink);
    Draw(skin, CPoint(5, 5), FALSE, FALSE, back);
    const int glyph = Count(ink);
    // Needed before the comparisons below: with a count of 0, a glyph that was never drawn would
    // pass them all.
    ASSERT_GT(glyph, 10);

    // The mouse held on the button (a window of the thread has the capture): pressed fill, the
    // glyph inverted.
    host->SetCapture();
    Draw(skin, CPoint(200 + 12, 200 + 12), FALSE, FALSE, back);
    EXPECT_EQ(Hex(skin.GetHighlightBorderColor()), Hex(canvas.Pixel(10, 10)));
    EXPECT_EQ(Hex(skin.GetHighlightBorderColor()), Hex(canvas.Pixel(25, 25)));
    EXPECT_EQ(Hex(skin.GetPressedItemColor()), Hex(canvas.Pixel(11, 11)));
    // The same number of pixels in the inverted colour shows that the glyph kept its shape and
    // that no ink was left in the old colour's place.
    EXPECT_EQ(glyph, Count(inverted));
    // Captured but the cursor elsewhere: neither hot nor pressed.
    Draw(skin, CPoint(5, 5), FALSE, FALSE, back);
    EXPECT_EQ(Hex(back), Hex(canvas.Pixel(10, 10)));
    EXPECT_EQ(glyph, Count(ink));
    ::ReleaseCapture();

    // Light: inverted on the background while the mouse is away, plain when it is on the button.
    Draw(skin, CPoint(5, 5), FALSE, TRUE, back);
    EXPECT_EQ(Hex(back), Hex(canvas.Pixel(10, 10)));
    EXPECT_EQ(glyph, Count(inverted));
    // The capture was released above, so this point counts as hot and not pressed; still captured,
    // the fill would be the pressed colour. Being hot also overrides the light flag, and the ink
    // returns to the plain text colour.
    Draw(skin, CPoint(200 + 12, 200 + 12), FALSE, TRUE, back);
    EXPECT_EQ(Hex(skin.GetHotItemColor()), Hex(canvas.Pixel(11, 11)));
    EXPECT_EQ(glyph, Count(ink));
}

} // namespace
