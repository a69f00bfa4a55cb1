// The HTML drawer's layout engine, tables, links and animated strips: sizes measured against
// GetTextExtentPoint32 in a face the style sheet names, pixels drawn into a memory DC, and hover
// messages received by a real window.
#include "support/HostWindow.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "widgets/ownerdraw/html/CPPHtmlDrawer.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using testsupport::MemoryCanvas;

namespace
{

// Every test lays out in Tahoma (Wine ships it; Verdana, the default sheet's face, is missing).
const wchar_t kSheet[] = L"body {font-size: 12pt; color:black; font-family:Tahoma}\r\n"
                         L"a:hover {color:red}\r\n";

// Reaches the engine's internals for the cases that are about one of its steps.
class TestDrawer : public CPPHtmlDrawer
{
public:
    // Loading kSheet here gives each test the same face and size as BodyFont, on which the
    // expected extents rest.
    TestDrawer() { LoadStyleSheet(kSheet); }
    using CPPHtmlDrawer::AdvanceTab;
    // Sets the layout rectangle without a measuring pass, so that AdvanceTab can be called on its
    // own with a known left edge.
    void SetRect(const RECT& rect) { m_rect = rect; }
};

// A font like the one the engine builds from the sheet's "body" rule (and the given weight).
class BodyFont
{
public:
    // Runs the drawer's own style steps on a probe and takes the font height from the result, so a
    // new size in kSheet is followed here. The face is repeated as a literal and must be changed
    // together with the sheet. The font stays selected in the DC for the life of the object, so
    // the canvas must outlive it.
    BodyFont(HDC hdc, int weight = FW_NORMAL) : m_dc(hdc)
    {
        CPPHtmlDrawer probe;
        probe.LoadStyleSheet(kSheet);
        probe.SetDC(hdc);
        probe.SetDefaultTextStyle();
        probe.ApplyStyleRule(L"body", probe.CurrentStyle());
        m_font =
            ::CreateFontW(probe.CurrentStyle().size, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
        m_old = ::SelectObject(hdc, m_font);
    }
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // DC.
    ~BodyFont()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_font);
    }
    SIZE Extent(const std::wstring& text) const
    {
        SIZE size = {};
        ::GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

// The size starts at -1 so that a MeasureHtml that leaves it untouched fails the tests that expect
// 0.
SIZE Measure(CPPHtmlDrawer& drawer, HDC hdc, const std::wstring& html)
{
    SIZE size = {-1, -1};
    drawer.MeasureHtml(hdc, html.c_str(), size);
    return size;
}

// Counts ink as everything that is not the given background, so blended glyph edges count too. The
// tests pass white, the colour a new canvas starts with.
int CountNotColour(const MemoryCanvas& canvas, COLORREF colour)
{
    const RECT all = {0, 0, canvas.width(), canvas.height()};
    return canvas.width() * canvas.height() - canvas.CountColour(all, colour);
}

TEST(HtmlLayout, EmptyAndUnknownMarkupMeasuresNothingAndDrawsNothing)
{
    MemoryCanvas canvas(100, 40);
    // The canvas is shared, so a stray pixel from one case would also fail those after it.
    for (const wchar_t* html : {L"", L"<nosuchtag><other x=1></nosuchtag>", L"<b></b>"})
    {
        TestDrawer drawer;
        const SIZE size = Measure(drawer, canvas.dc(), html);
        EXPECT_EQ(0, size.cx) << html;
        EXPECT_EQ(0, size.cy) << html;
        EXPECT_TRUE(drawer.MeasuredText().empty()) << html;
        drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 100, 40});
        EXPECT_EQ(0, CountNotColour(canvas, RGB(255, 255, 255))) << html;
    }
}

TEST(HtmlLayout, TextMeasuresItsExtentPlusOne)
{
    MemoryCanvas canvas(200, 60);
    TestDrawer drawer;
    BodyFont font(canvas.dc());
    struct Case
    {
        const wchar_t* html;
        const wchar_t* shown;
    };
    // A doubled "<" shows one, and a "<" at the very end shows as itself. The nested italic tags
    // must not change the extent, which is compared with that of an upright font.
    const Case cases[] = {{L"abc", L"abc"}, {L"a<<b", L"a<b"}, {L"x<", L"x<"}, {L"<i><em>Wide</em></i>", L"Wide"}};
    for (const Case& c : cases)
    {
        const SIZE size = Measure(drawer, canvas.dc(), c.html);
        const SIZE extent = font.Extent(c.shown);
        EXPECT_EQ(extent.cx + 1, size.cx) << c.html;
        EXPECT_EQ(extent.cy + 1, size.cy) << c.html;
    }
    // Drawing uses the last measured markup, which after the loop is the italic case, so "abc" is
    // measured again first.
    Measure(drawer, canvas.dc(), L"abc");
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 200, 60});
    EXPECT_GT(canvas.CountColour(RECT{0, 0, 200, 60}, RGB(0, 0, 0)), 10);
}

TEST(HtmlLayout, LineBreaksMoveByLineHeights)
{
    MemoryCanvas canvas(200, 200);
    TestDrawer drawer;
    BodyFont font(canvas.dc());
    const int line = font.Extent(L"a").cy;
    struct Case
    {
        const wchar_t* html;
        int lines;
    };
    // A count works only behind "=": "<br=3>" gives three breaks and so four lines, while "<br 3>"
    // gives one break. A count of 0 still breaks once, and "</br>" and a newline act like "<br>".
    // The height is lines times line height, plus the usual extra pixel.
    const Case cases[] = {
        {L"a<br=3>b", 4}, {L"a<br 3>b", 2}, {L"a</br>b", 2}, {L"a<br>b", 2}, {L"a\nb", 2}, {L"a<br=0>b", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.lines * line + 1, Measure(drawer, canvas.dc(), c.html).cy) << c.html;
}

TEST(HtmlLayout, TabsMoveToTheNextStop)
{
    TestDrawer drawer;
    drawer.SetRect(RECT{10, 0, 300, 0});
    struct Case
    {
        LONG x;
        int count;
        LONG expected;
    };
    // Stops lie 32 pixels apart, counted from the rectangle's left edge of 10: 42, 74 and so on.
    // From 41 the next stop is 42, one pixel on; from 11 two tabs reach 74. A count of 0 moves
    // like 1.
    const Case cases[] = {{10, 1, 42}, {11, 1, 42}, {41, 1, 42}, {10, 2, 74}, {11, 2, 74}, {10, 0, 42}};
    for (const Case& c : cases)
    {
        LONG x = c.x;
        drawer.AdvanceTab(x, c.count);
        EXPECT_EQ(c.expected, x) << c.x << " count " << c.count;
    }
    MemoryCanvas canvas(200, 40);
    BodyFont font(canvas.dc());
    // Measured from a left edge of 0, the first stop is at 32 and the second at 64; the word's
    // extent and the extra pixel follow.
    EXPECT_EQ(32 + font.Extent(L"x").cx + 1, Measure(drawer, canvas.dc(), L"<t>x").cx);
    EXPECT_EQ(64 + font.Extent(L"x").cx + 1, Measure(drawer, canvas.dc(), L"<t=2>x").cx);
}

// Ink of a word drawn by the drawer and by TextOutW in a font of the given weight: the count of
// pixels it darkens, which tells a bold run from a normal one at any width.
int DrawerInk(const std::wstring& html)
{
    MemoryCanvas canvas(400, 40);
    TestDrawer drawer;
    const SIZE size = Measure(drawer, canvas.dc(), html);
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
    return CountNotColour(canvas, RGB(255, 255, 255));
}

// Draws at the origin, where DrawerInk's rectangle starts too, on a canvas of the same size. Both
// counts must come from the same glyph shapes for equality to mean equal weight.
int ReferenceInk(const std::wstring& text, int weight)
{
    MemoryCanvas canvas(400, 40);
    BodyFont font(canvas.dc(), weight);
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    ::TextOutW(canvas.dc(), 0, 0, text.c_str(), static_cast<int>(text.size()));
    return CountNotColour(canvas, RGB(255, 255, 255));
}

TEST(HtmlLayout, NestedBoldCapsTheWeightAndClosingTagsMustMatch)
{
    const std::wstring word = L"WWWWWWWW";
    // If the face rendered both weights alike, the comparisons below would hold whatever the
    // drawer did.
    ASSERT_NE(ReferenceInk(word, 900), ReferenceInk(word, 400));
    // Each "b" doubles the weight: 400 becomes 800, and the second would make 1600 but is held at
    // 900.
    EXPECT_EQ(ReferenceInk(word, 900), DrawerInk(L"<b><b>" + word + L"</b></b>"));
    // A closing tag with nothing open leaves the normal weight of 400.
    EXPECT_EQ(ReferenceInk(word, 400), DrawerInk(L"</b>" + word));
    // A closing "i" inside a bold stretch is ignored: the text after it stays bold.
    EXPECT_EQ(ReferenceInk(word + word, 800), DrawerInk(L"<b>" + word + L"</i>" + word + L"</b>"));
}

// The long word has no break character, so it must be cut inside. One case starts the line with an
// indent; the other puts "xx " before the word.
TEST(HtmlLayout, LongWordsBreakInsideOnIndentedAndCentredLines)
{
    MemoryCanvas canvas(200, 400);
    for (const wchar_t* html : {L"<indent size=2>abcdefghijklmnopqrstuvwxyzabcdefghijklmnop",
                                L"<center>xx abcdefghijklmnopqrstuvwxyzabcdefghijklmnop</center>"})
    {
        TestDrawer drawer;
        drawer.SetWrapWidth(60);
        const SIZE size = Measure(drawer, canvas.dc(), html);
        EXPECT_LE(size.cx, 61) << html;
        ASSERT_GE(drawer.Lines().size(), 3u) << html;
        // Checks that no recorded line is left without content, as would happen if the whole word
        // were pushed on to the next line. The last record is left out by the bound.
        for (size_t i = 0; i + 1 < drawer.Lines().size(); ++i)
        {
            if (drawer.Lines()[i].height == 0) continue; // the trailing open record
            EXPECT_GT(drawer.Lines()[i].width, 0) << html << " line " << i;
        }
        drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 60, 400});
    }
}

TEST(HtmlLayout, FontBackgroundFillsBehindItsRunOnlyWhenOpaque)
{
    struct Case
    {
        const wchar_t* html;
        bool red;
    };
    const Case cases[] = {
        {L"<font bkgnd=#ff0000>abc</font>", true},
        {L"<font bkgnd=transparent>abc</font>", false},
        {L"abc", false},
    };
    for (const Case& c : cases)
    {
        // A new canvas for each case, so that red from the first cannot be counted in the ones
        // that expect none.
        MemoryCanvas canvas(100, 40);
        TestDrawer drawer;
        const SIZE size = Measure(drawer, canvas.dc(), c.html);
        drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
        const int red = canvas.CountColour(RECT{0, 0, 100, 40}, RGB(255, 0, 0));
        if (c.red)
            EXPECT_GT(red, (size.cx - 1) * (size.cy - 1) / 2) << c.html;
        else
            EXPECT_EQ(0, red) << c.html;
    }
}

TEST(HtmlLayout, ARuleOfFullWidthSpansTheRectangle)
{
    MemoryCanvas canvas(300, 60);
    TestDrawer drawer;
    BodyFont font(canvas.dc());
    // With no width given, the rule hardly counts while measuring: the line of text decides, plus
    // two pixels in all. Its real length comes from the rectangle passed to the drawing call.
    const SIZE size = Measure(drawer, canvas.dc(), L"abcdef<br><hr color=#0000ff>");
    EXPECT_EQ(font.Extent(L"abcdef").cx + 1 + 1, size.cx);
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 300, 60});
    // Looks for the rule's row in the middle column rather than assuming a height, then checks
    // that the same row is blue near both edges of the 300-pixel rectangle.
    int blueRow = -1;
    for (int y = 0; y < 60 && blueRow < 0; ++y)
        if (canvas.Pixel(150, y) == RGB(0, 0, 255)) blueRow = y;
    ASSERT_GE(blueRow, 0);
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(1, blueRow));
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(298, blueRow));
}

TEST(HtmlLayout, DrawingPastTheMeasuredLinesDrawsNothingMore)
{
    MemoryCanvas canvas(300, 400);
    TestDrawer drawer;
    drawer.SetWrapWidth(60);
    const std::wstring html = L"<a href=\"http://x\">aaaa bbbb cccc dddd eeee</a>";
    Measure(drawer, canvas.dc(), html);
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 60, 400});
    const size_t measuredPieces = drawer.LinkAreas().size();
    // Records of height 0 are not finished lines, so they are left out of the limit for link
    // pieces.
    size_t recordedLines = 0;
    for (const HtmlLineInfo& line : drawer.Lines()) recordedLines += line.height != 0;
    ASSERT_GE(measuredPieces, 3u);
    // A font with other metrics between the passes lays out more pieces than were measured.
    LOGFONTW big = {};
    big.lfHeight = -40;
    lstrcpyW(big.lfFaceName, L"Tahoma");
    // Changed after measuring and with no second measuring pass, so the line records still
    // describe the small font while the text is laid out at 40 pixels.
    drawer.SetCallerFont(&big);
    canvas.Fill(RGB(255, 255, 255));
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 60, 400});
    // The drawing pass must stop when the measured lines run out, so it cannot leave more link
    // pieces than there were lines.
    EXPECT_LE(drawer.LinkAreas().size(), recordedLines);
    for (const HtmlLinkArea& area : drawer.LinkAreas()) EXPECT_LT(area.top, 400);
}

TEST(HtmlLayout, ImagesTakeTheirSizeAndAShadowReservesFourPixels)
{
    MemoryCanvas canvas(100, 60);
    HBITMAP image = testsupport::MakeBitmap(20, 10, RGB(0, 0, 255));
    // The markup takes a handle as decimal text; INT_PTR keeps its full width on 64-bit builds.
    const std::wstring handle = std::to_wstring(reinterpret_cast<INT_PTR>(image));
    struct Case
    {
        std::wstring html;
        LONG cx, cy;
    };
    // Expected sizes without the extra pixel. A strip's frame is a square of the bitmap's height,
    // so the 20 x 10 image gives 10 x 10, and 14 x 14 with a shadow. Percentages refer to the
    // bitmap: 50% of 20 is 10 and 200% of 10 is 20. A huge width is held at kMaxExtent.
    const Case cases[] = {
        {L"<bmp handle=" + handle + L">", 20, 10},
        // A shadow widens every image's box; only strips count it in the line's height.
        {L"<bmp handle=" + handle + L" style=s>", 24, 10},
        {L"<ilst handle=" + handle + L" style=s>", 14, 14},
        {L"<ilst handle=" + handle + L" index=1>", 10, 10},
        {L"<bmp handle=" + handle + L" width=50% height=200%>", 10, 20},
        {L"<bmp handle=" + handle + L" width=2147483647>", CPPHtmlDrawer::kMaxExtent, 10},
    };
    for (const Case& c : cases)
    {
        TestDrawer drawer;
        const SIZE size = Measure(drawer, canvas.dc(), c.html);
        EXPECT_EQ(c.cx + 1, size.cx) << c.html;
        EXPECT_EQ(c.cy + 1, size.cy) << c.html;
    }
    TestDrawer drawer;
    Measure(drawer, canvas.dc(), cases[0].html);
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 100, 60});
    // Exactly 20 x 10 = 200 pixels: the image is drawn once and unscaled. The measuring loop above
    // left nothing on the canvas.
    EXPECT_EQ(200, canvas.CountColour(RECT{0, 0, 100, 60}, RGB(0, 0, 255)));
    ::DeleteObject(image); // the drawer never frees a handle it was given
}

// Neither the tag's text colour nor its background may appear; the text itself must still be
// drawn, in the system's button shadow colour.
TEST(HtmlLayout, ADisabledDrawerPaintsTagColoursInTheShadowColour)
{
    MemoryCanvas canvas(200, 40);
    TestDrawer drawer;
    drawer.EnableDrawer(FALSE);
    const SIZE size = Measure(drawer, canvas.dc(), L"<font color=#ff0000 bkgnd=#00ff00>WWWW</font>");
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
    const RECT all = {0, 0, 200, 40};
    EXPECT_EQ(0, canvas.CountColour(all, RGB(255, 0, 0)));
    EXPECT_EQ(0, canvas.CountColour(all, RGB(0, 255, 0)));
    EXPECT_GT(canvas.CountColour(all, ::GetSysColor(COLOR_BTNSHADOW)), 10);
}

// ---- tables ----

TEST(HtmlTables, OuterWidthsAddUpAndSpareWidthGoesToLooseColumns)
{
    MemoryCanvas canvas(300, 100);
    TestDrawer drawer;
    // Cell padding is 2 on each side, so rules of 36 and 56 make columns of 40 and 60. One pixel
    // between the two columns gives 101, and the measured size adds its usual one.
    const SIZE size =
        Measure(drawer, canvas.dc(), L"<table><tr><td><hr width=36></td><td><hr width=56></td></tr></table>");
    ASSERT_EQ(1u, drawer.Tables().size());
    EXPECT_EQ(101 + 1, size.cx);
    EXPECT_EQ((std::vector<int>{40, 60}), drawer.Tables()[0].columnWidths);
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 200, 100});
    // Drawing into 200 pixels leaves 200 - 101 = 99 to share out: 99 / 2 = 49 for the first column
    // and the remaining 50 for the last. The widths stored by measuring are changed by the drawing
    // pass.
    EXPECT_EQ((std::vector<int>{40 + 49, 60 + 50}), drawer.Tables()[0].columnWidths);
}

// A width on the cell makes its column fixed: 36 + 4 = 40 stays, and the loose column takes all 99
// spare pixels.
TEST(HtmlTables, FixedColumnsKeepTheirWidth)
{
    MemoryCanvas canvas(300, 100);
    TestDrawer drawer;
    Measure(drawer, canvas.dc(), L"<table><tr><td width=36></td><td><hr width=56></td></tr></table>");
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 200, 100});
    EXPECT_EQ((std::vector<int>{40, 60 + 99}), drawer.Tables()[0].columnWidths);
}

TEST(HtmlTables, SpansShareTheirExcess)
{
    MemoryCanvas canvas(300, 300);
    TestDrawer drawer;
    Measure(drawer, canvas.dc(),
            L"<table><tr><td width=36></td><td width=56></td></tr>"
            L"<tr><td colspan=2 width=103></td></tr></table>");
    // The columns start at 40 and 60. The spanning cell needs 103 + 4 = 107, 7 more than their
    // sum, shared as 3 and 4 with the odd pixel going to the last column. Fixed columns grow too
    // when a span needs it.
    EXPECT_EQ((std::vector<int>{43, 64}), drawer.Tables()[0].columnWidths);
    Measure(drawer, canvas.dc(),
            L"<table><tr><td height=16></td><td rowspan=2 height=43></td></tr>"
            L"<tr><td height=16></td></tr></table>");
    // The rows start at 20 each and the spanning cell needs 43 + 4 = 47. Again 7 are missing, but
    // here the odd pixel goes to the first row: 24 and 23.
    EXPECT_EQ((std::vector<int>{24, 23}), drawer.Tables()[0].rowHeights);
}

// The second row holds no text, so a drawing loop that ended with the last line of text would
// leave its background out.
TEST(HtmlTables, CellBackgroundsAreDrawnAfterTheLastLineOfText)
{
    MemoryCanvas canvas(200, 100);
    TestDrawer drawer;
    const SIZE size = Measure(drawer, canvas.dc(),
                              L"<table><tr><td>x</td></tr><tr><td bgcolor=#00ff00 width=30 height=20></td></tr>"
                              L"</table>");
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
    // The fill includes the padding, 34 x 24 = 816 pixels for this cell, so it must exceed the 600
    // of the content alone.
    EXPECT_GT(canvas.CountColour(RECT{0, 0, 200, 100}, RGB(0, 255, 0)), 30 * 20);
}

// The block covers columns 0 and 1 in both rows, so the single cell written in the second row must
// land in column 2, with an outer width of 77 + 4 = 81.
TEST(HtmlTables, ABlockSpanPushesTheNextRowsFirstCell)
{
    MemoryCanvas canvas(300, 300);
    TestDrawer drawer;
    Measure(drawer, canvas.dc(),
            L"<table><tr><td colspan=2 rowspan=2></td><td></td></tr><tr><td width=77></td></tr></table>");
    const HtmlTableInfo& table = drawer.Tables()[0];
    ASSERT_EQ(3u, table.columnWidths.size());
    ASSERT_EQ(2u, table.rows.size());
    ASSERT_EQ(1u, table.rows[1].cells.size());
    EXPECT_EQ(2, table.rows[1].cells[0].column);
    EXPECT_EQ(81, table.rows[1].cells[0].outerWidth);
    // The reach of a row is that of its longest row span, here two rows.
    EXPECT_EQ(2, table.rows[0].reach);
}

// Cells repeating one text are laid out alike only where their style, width and font agree: a
// narrow cell wraps the text, and an unclosed tag's bold reaches the cells after it.
TEST(HtmlTables, RepeatedCellTextsFollowTheirOwnWidthAndStyle)
{
    MemoryCanvas canvas(400, 200);
    // Each BodyFont is a temporary that ends with its statement, so the DC has its old font back
    // before the next one is selected.
    const SIZE plain = BodyFont(canvas.dc()).Extent(L"ab cd");
    const SIZE head = BodyFont(canvas.dc()).Extent(L"ab");
    const SIZE tail = BodyFont(canvas.dc()).Extent(L"cd");
    const SIZE bold = BodyFont(canvas.dc(), 800).Extent(L"ab cd"); // "b" doubles the weight
    ASSERT_GT(bold.cx, plain.cx);
    // One pixel too narrow for "ab cd", which forces a break at the space and gives two lines.
    const int narrow = plain.cx - 1;
    TestDrawer drawer;
    drawer.SetWrapWidth(400);
    const std::wstring text = L"ab cd";
    // The same text appears plain, in a narrow cell, plain again, and after a "b" that is left
    // open. A layout reused from an earlier cell without comparing width and font would show up in
    // the later ones.
    Measure(drawer, canvas.dc(),
            L"<table><tr><td>" + text + L"</td><td width=" + std::to_wstring(narrow) + L">" + text + L"</td><td>" +
                text + L"</td><td><b>q</td><td>" + text + L"</td></tr><tr><td>" + text + L"</td></tr></table>");
    ASSERT_EQ(1u, drawer.Tables().size());
    const HtmlTableInfo& table = drawer.Tables()[0];
    ASSERT_EQ(2u, table.rows.size());
    ASSERT_EQ(5u, table.rows[0].cells.size());
    ASSERT_EQ(1u, table.rows[1].cells.size());
    struct Expected
    {
        int outerWidth;
        int contentHeight;
    };
    // Cell padding 2 on each side; -1 for the cell of the bold "q", which is not compared.
    const Expected expected[] = {
        {plain.cx + 4, plain.cy}, {std::max<int>(narrow, std::max(head.cx, tail.cx)) + 4, 2 * plain.cy},
        {plain.cx + 4, plain.cy}, {-1, -1},
        {bold.cx + 4, bold.cy},
    };
    for (size_t c = 0; c < 5; ++c)
    {
        const HtmlCellInfo& cell = table.rows[0].cells[c];
        EXPECT_EQ(static_cast<int>(c), cell.column) << c;
        EXPECT_EQ(1, cell.colspan) << c;
        EXPECT_EQ(1, cell.rowspan) << c;
        if (expected[c].outerWidth < 0) continue;
        EXPECT_EQ(expected[c].outerWidth, cell.outerWidth) << c;
        EXPECT_EQ(expected[c].contentHeight, cell.contentHeight) << c;
    }
    // The bold stays open into the next row.
    EXPECT_EQ(bold.cx + 4, table.rows[1].cells[0].outerWidth);
    // The narrow cell with its two lines is the tallest, and padding adds 2 above and below.
    EXPECT_EQ(2 * plain.cy + 4, table.rowHeights[0]);
    // One line for each cell and two for the narrow one: 1 + 2 + 1 + 1 + 1 = 6. The second row
    // adds the seventh record.
    EXPECT_EQ(6, table.rows[0].lines);
    ASSERT_EQ(7u, drawer.Lines().size());
    // Line records follow the cells in the order they are written, so the narrow cell puts its two
    // words at positions 1 and 2.
    const int widths[] = {plain.cx, head.cx, tail.cx, plain.cx, -1, bold.cx, bold.cx};
    for (size_t i = 0; i < 7; ++i)
    {
        if (widths[i] < 0) continue; // the bold "q"
        EXPECT_EQ(widths[i], drawer.Lines()[i].width) << i;
    }
}

// A table repeating one cell text under changing rows, fonts and widths lays out and draws the
// same as the table whose every other cell tag is written differently (so that no two cells in a
// row read alike): a repeated cell is sized, lined, placed and coloured by its own state, not by
// the cell before it.
TEST(HtmlTables, RepeatedCellsLayOutAndDrawLikeCellsWrittenApart)
{
    MemoryCanvas probe(10, 10);
    const SIZE ab = BodyFont(probe.dc()).Extent(L"ab");
    const std::wstring narrow = L"<td width=" + std::to_wstring(ab.cx) + L">ab ab ab</td>"; // a word a line
    // Each row changes one thing between equal cells: a background, the row's colour and
    // alignment, the width, the font, a column span, or empty cells before the text. The "b" in
    // the fourth row is left open on purpose, so the rows after it are bold.
    const std::vector<std::wstring> rows = {
        L"<tr><td>ab</td><td bgcolor=#ff0000>ab</td><td>ab</td></tr>",
        L"<tr bgcolor=#0000ff align=right><td>ab</td><td>ab</td><td>ab</td></tr>",
        L"<tr><td>ab</td>" + narrow + narrow + L"</tr>",
        L"<tr><td>ab</td><td><b>ab</td><td>ab</td></tr>",
        L"<tr><td colspan=2>ab</td><td>ab</td></tr>",
        L"<tr><td></td><td></td><td>ab</td></tr>",
    };
    auto markup = [&rows](bool apart)
    {
        std::wstring text = L"<table cellspacing=1 border=1>";
        // Declared outside the row loop, so the alternation runs on across rows. It flips only
        // when cells are written apart, because && skips the assignment otherwise.
        bool odd = false;
        for (const std::wstring& row : rows)
        {
            std::wstring written = row;
            // The inserted blank makes "<td >" from "<td>", which means the same but reads
            // differently. Searching on from at + 3 skips the tag just handled, so none is found
            // twice.
            for (size_t at = written.find(L"<td"); at != std::wstring::npos; at = written.find(L"<td", at + 3))
                if (apart && (odd = !odd)) written.insert(at + 3, L" ");
            text += written;
        }
        return text + L"</table>";
    };
    struct Result
    {
        SIZE size;
        std::vector<HtmlLineInfo> lines;
        HtmlTableInfo table;
        std::vector<COLORREF> pixels;
    };
    auto run = [](const std::wstring& text)
    {
        MemoryCanvas canvas(320, 400);
        TestDrawer drawer;
        drawer.SetWrapWidth(400);
        Result result;
        result.size = Measure(drawer, canvas.dc(), text);
        // Lines are copied after measuring, the table after drawing. The column widths compared
        // below are therefore those already spread over the 320-pixel canvas.
        result.lines = drawer.Lines();
        drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, canvas.width(), canvas.height()});
        // Otherwise the result keeps an empty table, and the check for six rows reports it instead
        // of an index out of range.
        if (drawer.Tables().size() == 1) result.table = drawer.Tables()[0];
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) result.pixels.push_back(canvas.Pixel(x, y));
        return result;
    };
    const std::wstring together = markup(false), apart = markup(true);
    // Were both texts the same, comparing the two runs would prove nothing.
    ASSERT_NE(together, apart);
    const Result a = run(together), b = run(apart);

    // The repeated table against values of its own: six rows, the red and blue cells drawn, the
    // unclosed bold reaching the cells after it, the narrow cells wrapped into three lines each.
    ASSERT_EQ(6u, a.table.rows.size());
    ASSERT_EQ(3u, a.table.rows[0].cells.size());
    EXPECT_EQ(ab.cx + 6, a.table.rows[0].cells[0].outerWidth); // padding 2 and a one-pixel border each side
    EXPECT_EQ(ab.cx + 6, a.table.rows[1].cells[2].outerWidth);
    ASSERT_GE(a.lines.size(), 6u);
    // The first row has one line for each of its three cells, so record 2 is its last cell and
    // record 3 the first cell of the right-aligned row. The row's alignment must not leak
    // backwards.
    EXPECT_EQ(0, a.lines[2].align);
    EXPECT_EQ(2, a.lines[3].align); // the row's alignment reaches its cells' lines
    // One line for the plain cell and three for each narrow one, which is exactly as wide as one
    // "ab".
    EXPECT_EQ(1 + 3 + 3, a.table.rows[2].lines);
    EXPECT_EQ(3 * ab.cy, a.table.rows[2].cells[2].contentHeight);
    // In the fourth row, cell 0 comes before the open "b" and cell 2 after it, so the same text
    // must be wider there.
    EXPECT_GT(a.table.rows[3].cells[2].outerWidth, a.table.rows[3].cells[0].outerWidth);
    // The bold is still open in the next row. That row's second cell stands in column 2, since the
    // first spans two.
    EXPECT_EQ(a.table.rows[3].cells[2].outerWidth, a.table.rows[4].cells[1].outerWidth);
    EXPECT_EQ(2, a.table.rows[4].cells[0].colspan);
    EXPECT_EQ(2, a.table.rows[4].cells[1].column);
    auto count = [](const Result& result, COLORREF colour)
    {
        return std::count(result.pixels.begin(), result.pixels.end(), colour);
    };
    // Half of a text box is a cautious floor, as the glyphs hide part of the fill. The blue check
    // asks for three times as much because the whole row is coloured.
    EXPECT_GT(count(a, RGB(255, 0, 0)), ab.cx * ab.cy / 2);
    EXPECT_GT(count(a, RGB(0, 0, 255)), 3 * ab.cx * ab.cy / 2);

    // And against the table written apart, record by record and pixel by pixel.
    EXPECT_EQ(b.size.cx, a.size.cx);
    EXPECT_EQ(b.size.cy, a.size.cy);
    ASSERT_EQ(b.lines.size(), a.lines.size());
    for (size_t i = 0; i < a.lines.size(); ++i)
    {
        EXPECT_EQ(b.lines[i].width, a.lines[i].width) << i;
        EXPECT_EQ(b.lines[i].height, a.lines[i].height) << i;
        EXPECT_EQ(b.lines[i].descent, a.lines[i].descent) << i;
        EXPECT_EQ(b.lines[i].breaks, a.lines[i].breaks) << i;
        EXPECT_EQ(b.lines[i].align, a.lines[i].align) << i;
        EXPECT_EQ(b.lines[i].wrapped, a.lines[i].wrapped) << i;
    }
    EXPECT_EQ(b.table.columnWidths, a.table.columnWidths);
    EXPECT_EQ(b.table.rowHeights, a.table.rowHeights);
    ASSERT_EQ(b.table.rows.size(), a.table.rows.size());
    for (size_t r = 0; r < a.table.rows.size(); ++r)
    {
        const HtmlRowInfo &ra = a.table.rows[r], &rb = b.table.rows[r];
        EXPECT_EQ(rb.lines, ra.lines) << r;
        EXPECT_EQ(rb.reach, ra.reach) << r;
        ASSERT_EQ(rb.cells.size(), ra.cells.size()) << r;
        for (size_t c = 0; c < ra.cells.size(); ++c)
        {
            const HtmlCellInfo &ca = ra.cells[c], &cb = rb.cells[c];
            EXPECT_EQ(cb.column, ca.column) << r << "," << c;
            EXPECT_EQ(cb.colspan, ca.colspan) << r << "," << c;
            EXPECT_EQ(cb.rowspan, ca.rowspan) << r << "," << c;
            EXPECT_EQ(cb.contentHeight, ca.contentHeight) << r << "," << c;
            EXPECT_EQ(cb.outerWidth, ca.outerWidth) << r << "," << c;
            EXPECT_EQ(cb.outerHeight, ca.outerHeight) << r << "," << c;
            EXPECT_EQ(cb.fixed, ca.fixed) << r << "," << c;
        }
    }
    // Compares all 320 x 400 = 128000 pixels, which also covers colours and positions that the
    // records do not hold.
    EXPECT_TRUE(a.pixels == b.pixels);
}

TEST(HtmlTables, NestedTablesAdvanceTheCellAndStopAtAFixedDepth)
{
    MemoryCanvas canvas(300, 300);
    TestDrawer drawer;
    Measure(drawer, canvas.dc(),
            L"<table><tr><td><table><tr><td width=20 height=10></td></tr></table></td></tr></table>");
    // The outer table is recorded first, at index 0, and the nested one at index 1.
    ASSERT_EQ(2u, drawer.Tables().size());
    const int inner = drawer.Tables()[1].rowHeights[0] + 0 /* spacing */ + 0 /* rows - 1 */;
    // Height 10 plus 2 of padding above and below. The outer cell's content is then 14, and its
    // row 14 + 4 = 18.
    EXPECT_EQ(14, inner);
    EXPECT_EQ(inner, drawer.Tables()[0].rows[0].cells[0].contentHeight);
    EXPECT_EQ(inner + 4, drawer.Tables()[0].rowHeights[0]);

    std::wstring deep;
    // Far more levels than the drawer accepts, none of them closed. Tables beyond kMaxTableDepth
    // must not be recorded, and drawing the same markup must finish as well.
    for (int i = 0; i < 5000; ++i) deep += L"<table><tr><td>";
    deep += L"x";
    Measure(drawer, canvas.dc(), deep);
    EXPECT_EQ(static_cast<size_t>(CPPHtmlDrawer::kMaxTableDepth), drawer.Tables().size());
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 300, 300});
}

// ---- links and animation ----

TEST(HtmlLinks, HoverSendsTheLinkNumberOncePerLinkAndMinusTwoOnLeaving)
{
    testsupport::HostWindow host;
    MemoryCanvas canvas(300, 60);
    TestDrawer drawer;
    drawer.SetHoverTarget(host.GetSafeHwnd(), 0x465, 7);
    const SIZE size = Measure(drawer, canvas.dc(), L"<a href=\"http://a\">one two</a> gap <a msg=\"F1\">three</a>");
    // Link areas are filled in by drawing, not by measuring, so this has to come before any hover
    // call.
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
    const auto& links = drawer.LinkAreas();
    ASSERT_GE(links.size(), 2u);
    // Copies, not references, as a later draw sets the drawer's list anew. A link can have several
    // pieces, so the first and last areas are used to be sure of two different links.
    const HtmlLinkArea first = links.front(), last = links.back();
    EXPECT_EQ(0, first.number);
    EXPECT_EQ(1, last.number);
    EXPECT_EQ(L"F1", last.text);

    // Created after the drawing, so it holds what the five hover calls send.
    testsupport::MessageRecorder recorder(host.GetSafeHwnd());
    recorder.RecordOnly({0x465});
    drawer.TrackLinkHover(POINT{first.left + 1, first.top + 1});
    drawer.TrackLinkHover(POINT{first.right, first.bottom}); // an edge still hits, same link: no message
    drawer.TrackLinkHover(POINT{last.left + 1, last.top + 1});
    // Outside all links the number becomes -2 and is sent once; the next point is outside too, so
    // nothing changes and no further message goes out.
    drawer.TrackLinkHover(POINT{size.cx + 50, size.cy + 50});
    drawer.TrackLinkHover(POINT{size.cx + 60, size.cy + 50});
    EXPECT_MESSAGES(recorder, {{0x465, testsupport::kSent | testsupport::kWParam | testsupport::kLParam, 0, 7},
                               {0x465, testsupport::kSent | testsupport::kWParam | testsupport::kLParam, 1, 7},
                               {0x465, testsupport::kSent | testsupport::kWParam | testsupport::kLParam,
                                static_cast<WPARAM>(-2), 7}});
    EXPECT_EQ(-2, drawer.HoveredLink());
}

TEST(HtmlLinks, TheHoveredLinkAloneTakesTheHoverRule)
{
    MemoryCanvas canvas(300, 40);
    TestDrawer drawer;
    const SIZE size = Measure(drawer, canvas.dc(), L"<a href=\"http://a\">WWW</a> <a href=\"http://b\">MMM</a>");
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
    const RECT all = {0, 0, 300, 40};
    // Before any hover, no link may use the sheet's red a:hover colour.
    EXPECT_EQ(0, canvas.CountColour(all, RGB(255, 0, 0)));
    const HtmlLinkArea second = drawer.LinkAreas().back();
    drawer.TrackLinkHover(POINT{second.left + 1, second.top + 1});
    // Clears the first drawing, so that the counts below describe the second one alone.
    canvas.Fill(RGB(255, 255, 255));
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
    // The canvas is split at the second link's left edge: red on the left would mean that the rule
    // reached the wrong link.
    const RECT firstBox = {0, 0, second.left, 40};
    const RECT secondBox = {second.left, 0, 300, 40};
    EXPECT_EQ(0, canvas.CountColour(firstBox, RGB(255, 0, 0)));
    EXPECT_GT(canvas.CountColour(secondBox, RGB(255, 0, 0)), 10);
}

TEST(HtmlLinks, MessageLinksCallBackWithTheirText)
{
    testsupport::HostWindow host;
    std::wstring received;
    LPARAM receivedParam = 0;
    host.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != 0x466) return;
        // WPARAM carries a pointer to the link's text, so the handler copies the characters while
        // the message is being handled.
        received = reinterpret_cast<const wchar_t*>(wParam);
        receivedParam = lParam;
    };
    MemoryCanvas canvas(300, 60);
    TestDrawer drawer;
    drawer.SetLinkClickTarget(host.GetSafeHwnd(), 0x466, 0);
    const SIZE size = Measure(drawer, canvas.dc(), L"<a msg=\"F1\">help</a> <a msg=\"\">empty</a>");
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
    const HtmlLinkArea help = drawer.LinkAreas().front(), empty = drawer.LinkAreas().back();
    drawer.ActivateLinkAt(POINT{empty.left + 1, empty.top + 1}, 5);
    EXPECT_EQ(L"", received);
    // The second argument arrives as the message's LPARAM: 42 here, not the 0 given to
    // SetLinkClickTarget.
    drawer.ActivateLinkAt(POINT{help.left + 1, help.top + 1}, 42);
    EXPECT_EQ(L"F1", received);
    EXPECT_EQ(42, receivedParam);
}

TEST(HtmlLinks, OnlyWebAndMailTargetsAreOpened)
{
    for (const wchar_t* target : {L"calc.exe", L"file:///c:/windows/notepad.exe", L"\"http://x\" & calc"})
        EXPECT_EQ(SE_ERR_ACCESSDENIED,
                  static_cast<int>(reinterpret_cast<INT_PTR>(CPPHtmlDrawer::OpenLinkTarget(target, SW_HIDE))))
            << target;
}

TEST(HtmlLinks, StripsAdvanceEveryThirdStep)
{
    MemoryCanvas canvas(100, 40);
    TestDrawer drawer;
    HBITMAP strip = testsupport::MakeBitmap(64, 16, RGB(0, 128, 0));
    const std::wstring html = L"<ilst handle=" + std::to_wstring(reinterpret_cast<INT_PTR>(strip)) + L" speed=3>";
    Measure(drawer, canvas.dc(), html);
    ASSERT_EQ(1u, drawer.Animations().size());
    // Frames are squares of the strip's height: 64 / 16 = 4.
    EXPECT_EQ(4, drawer.Animations()[0].frameCount);
    std::vector<int> movedAt;
    // With speed=3 the frame moves on each third call, and StepAnimations returns true just on
    // those. Twelve steps make four moves, 0 to 1, 2, 3 and back to 0, which the frame check below
    // confirms.
    for (int step = 1; step <= 12; ++step)
        if (drawer.StepAnimations()) movedAt.push_back(step);
    EXPECT_EQ((std::vector<int>{3, 6, 9, 12}), movedAt);
    EXPECT_EQ(0, drawer.Animations()[0].frame);
    drawer.DrawMeasuredHtml(canvas.dc(), RECT{0, 0, 100, 40});
    // One frame has 16 x 16 = 256 pixels. The strip is deleted after this draw, since the drawer
    // needs the handle until then and the test owns it.
    EXPECT_GT(canvas.CountColour(RECT{0, 0, 100, 40}, RGB(0, 128, 0)), 100);
    ::DeleteObject(strip);
}

} // namespace
