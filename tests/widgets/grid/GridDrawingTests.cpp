/*
 * Draws grid cells into in-memory canvases and checks the result pixel by pixel or by the extent
 * of the text ink. Most drawing tests use DrawingGrid, which composes a cell and calls its cell
 * type's Draw directly with a rectangle chosen by the test, so no window is created. The others
 * build a real grid under a HostWindow and have its cell area or heading windows paint into a
 * canvas. Exact colour comparison works because text is drawn without antialiasing. The theme test
 * changes an on/off setting outside any grid object and leaves it off when it ends.
 */
#include "GridTestSupport.h"
#include "support/PixelCapture.h"
#include "widgets/grid/GridTheme.h"
#include <algorithm>
#include <gtest/gtest.h>

using gridtest::HostWindow;
using testsupport::MemoryCanvas;

namespace
{

const COLORREF kWhite = RGB(255, 255, 255);
// The tests compare against this colour without setting it on the grid, so a changed default line
// colour shows up here.
const COLORREF kGridLine = RGB(220, 220, 220);

// A grid with plain colours so that ink is easy to find.
struct DrawingGrid
{
    CUGCtrl grid;
    // A member rather than a local of the constructor, since TextAlignmentPositions also measures
    // its text with this font.
    CFont font;
    DrawingGrid(int cols, long rows)
    {
        // Antialiasing would blend glyph edges into in-between colours, and InkBounds counts exact
        // matches only. The negative height asks for a character height of 14 pixels rather than a
        // line height.
        font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"Tahoma");
        grid.m_GI->m_colDefaultTemplate->SetBackColor(kWhite);
        grid.m_GI->m_colDefaultTemplate->SetTextColor(RGB(0, 0, 0));
        grid.SetDefaultFont(&font);
        grid.SetColumnCount(cols, FALSE);
        grid.SetRowCount(rows, FALSE);
    }
    // Takes the same steps for data and heading cells: compose the cell, look up its type by
    // index, let that type draw. The rectangle comes from the caller and not from the grid's
    // layout, so a test that depends on neighbouring columns must keep the two in agreement.
    void Draw(MemoryCanvas& canvas, int col, long row, RECT rect, int selected = 0, int current = 0)
    {
        CUGCell cell;
        grid.GetCellComposed(col, row, &cell);
        grid.GetCellType(cell.GetCellTypeIndex())
            ->Draw(CDC::FromHandle(canvas.dc()), &rect, col, row, &cell, selected, current);
    }
};

// Horizontal and vertical extent of pixels of `ink` colour inside a rectangle.
bool InkBounds(const MemoryCanvas& canvas, const RECT& area, COLORREF ink, RECT* bounds)
{
    bool any = false;
    // Starts inside out so that the first match sets all four sides: for an area of 0, 0, 40, 20
    // this is 40, 20, -1, -1. The result is inclusive, with right and bottom naming the last ink
    // pixel, while the area excludes its own right and bottom. Without a match the inverted values
    // are handed back, so bounds mean something only when the function returns true.
    RECT b = {area.right, area.bottom, area.left - 1, area.top - 1};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (canvas.Pixel(x, y) == ink)
            {
                any = true;
                // The template argument is spelled out because LONG and int are different types
                // and std::min could not deduce a common one.
                b.left = std::min<LONG>(b.left, x);
                b.top = std::min<LONG>(b.top, y);
                b.right = std::max<LONG>(b.right, x);
                b.bottom = std::max<LONG>(b.bottom, y);
            }
    *bounds = b;
    return any;
}

} // namespace

TEST(GridDrawing, GridLinesOnTheRightAndBottomInTheGridColour)
{
    DrawingGrid d(2, 2);
    // The fill is a colour the cell never uses, so pixel (60, 5) still holding it proves that
    // drawing stopped at the rectangle's right edge.
    MemoryCanvas canvas(100, 40, RGB(1, 2, 3));
    d.Draw(canvas, 0, 0, RECT{0, 0, 60, 20});
    // The rectangle excludes its right and bottom, so 0..60 by 0..20 has its last column at x 59
    // and its last row at y 19.
    for (int y : {0, 5, 18}) EXPECT_EQ(kGridLine, canvas.Pixel(59, y)) << y;
    for (int x : {0, 30, 58}) EXPECT_EQ(kGridLine, canvas.Pixel(x, 19)) << x;
    EXPECT_EQ(kWhite, canvas.Pixel(0, 0));
    EXPECT_EQ(kWhite, canvas.Pixel(58, 18));
    EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(60, 5));

    // Grid lines off and no border style: the whole rectangle is cell background.
    d.grid.SetGridLines(FALSE);
    // Uses the untouched lower half of the canvas, where a white pixel can only come from this
    // draw.
    d.Draw(canvas, 1, 0, RECT{0, 20, 60, 40});
    EXPECT_EQ(kWhite, canvas.Pixel(59, 25));
    EXPECT_EQ(kWhite, canvas.Pixel(30, 39));

    // A one-pixel left and top border in the cell's pen.
    CPen red;
    red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    CUGCell cell;
    // With no property flagged at first, the cell contributes only its border and pen; the white
    // background checked at the end comes from the column defaults when the cell is composed.
    cell.SetPropertyFlags(0);
    cell.SetBorder(UG_BDR_LTHIN | UG_BDR_TTHIN);
    cell.SetBorderColor(&red);
    d.grid.SetCell(1, 1, &cell);
    MemoryCanvas bordered(60, 20);
    d.Draw(bordered, 1, 1, RECT{0, 0, 60, 20});
    EXPECT_EQ(RGB(255, 0, 0), bordered.Pixel(0, 10));
    EXPECT_EQ(RGB(255, 0, 0), bordered.Pixel(30, 0));
    EXPECT_EQ(kWhite, bordered.Pixel(59, 10));
}

TEST(GridDrawing, TextAlignmentPositions)
{
    DrawingGrid d(1, 1);
    d.grid.SetGridLines(FALSE);
    d.grid.SetTextAt(0, 0, L"WWW");
    HDC measure = ::CreateCompatibleDC(NULL);
    // The width depends on the selected font, so the grid's own font is measured. The previous
    // object is selected back before the DC is deleted, which leaves the font free.
    HGDIOBJ old = ::SelectObject(measure, d.font.GetSafeHandle());
    SIZE extent = {};
    ::GetTextExtentPoint32W(measure, L"WWW", 3, &extent);
    ::SelectObject(measure, old);
    ::DeleteDC(measure);

    const RECT cellRect = {0, 0, 120, 40};
    struct Row
    {
        short alignment;
        int expectedLeft;
        int expectedTop;
    };
    // Text keeps 4 pixels from the sides and 1 from top and bottom. If the extent were 42 by 16,
    // right alignment would start at 120 - 4 - 42 = 74, centring at 39, vertical centring at 12
    // and bottom alignment at 40 - 16 - 1 = 23.
    const Row rows[] = {
        {UG_ALIGNLEFT, 4, 1},
        {UG_ALIGNRIGHT, 120 - 4 - (int)extent.cx, 1},
        {UG_ALIGNCENTER, (120 - (int)extent.cx) / 2, 1},
        {UG_ALIGNLEFT | UG_ALIGNVCENTER, 4, (40 - (int)extent.cy) / 2},
        {UG_ALIGNLEFT | UG_ALIGNBOTTOM, 4, 40 - (int)extent.cy - 1},
    };
    for (const Row& row : rows)
    {
        d.grid.SetAlignmentAt(0, 0, row.alignment);
        // A new canvas for each alignment, or ink from the previous one would widen the bounds.
        MemoryCanvas canvas(120, 40);
        d.Draw(canvas, 0, 0, cellRect);
        RECT ink;
        ASSERT_TRUE(InkBounds(canvas, cellRect, RGB(0, 0, 0), &ink)) << row.alignment;
        // Glyph ink starts within a few pixels of the text origin and stays inside its cell box.
        EXPECT_GE(ink.left, row.expectedLeft) << row.alignment;
        EXPECT_LE(ink.left, row.expectedLeft + 3) << row.alignment;
        // ink.right is inclusive, so this allows one pixel beyond the measured box: a start of 4
        // and a width of 42 cover 4..45, and 46 still passes.
        EXPECT_LE(ink.right, row.expectedLeft + extent.cx) << row.alignment;
        EXPECT_GE(ink.top, row.expectedTop) << row.alignment;
        EXPECT_LE(ink.bottom, row.expectedTop + extent.cy) << row.alignment;
    }
}

TEST(GridDrawing, HeadingCellsHaveARaisedFrameAndNoGridLines)
{
    DrawingGrid d(2, 1);
    // Row -1 is the heading row. The empty text keeps glyphs away from the centre pixel, which
    // must show the plain button face.
    d.grid.SetTextAt(1, -1, L"");
    MemoryCanvas canvas(60, 20, RGB(1, 2, 3));
    d.Draw(canvas, 1, -1, RECT{0, 0, 60, 20});
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(light, canvas.Pixel(0, 10));
    EXPECT_EQ(light, canvas.Pixel(30, 0));
    EXPECT_EQ(shadow, canvas.Pixel(59, 10));
    EXPECT_EQ(shadow, canvas.Pixel(30, 19));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), canvas.Pixel(30, 10));
    // Grid lines are still switched on for this grid, so a count of zero shows that the heading
    // frame replaces them.
    EXPECT_EQ(0, canvas.CountColour(RECT{0, 0, 60, 20}, kGridLine));

    // A sunken frame swaps the two colours.
    CUGCell cell;
    cell.SetPropertyFlags(0);
    cell.SetBorder(UG_BDR_RECESSED);
    d.grid.SetCell(0, 0, &cell);
    // Drawn over the raised heading on the same canvas, so both edge pixels must change colour to
    // pass.
    d.Draw(canvas, 0, 0, RECT{0, 0, 60, 20});
    EXPECT_EQ(shadow, canvas.Pixel(0, 10));
    EXPECT_EQ(light, canvas.Pixel(59, 10));
}

TEST(GridDrawing, LeftAlignedTextOverflowsIntoAnEmptyNeighbourOnly)
{
    DrawingGrid d(3, 1);
    d.grid.SetGridLines(FALSE);
    // Matches the 40-pixel rectangles passed to Draw below, so the grid's column widths and the
    // drawn positions describe the same layout.
    for (int c = 0; c < 3; ++c) d.grid.m_GI->m_colInfo[c].width = 40;
    d.grid.SetTextAt(0, 0, L"Overflowing text");
    MemoryCanvas canvas(120, 20);
    d.Draw(canvas, 0, 0, RECT{0, 0, 40, 20});
    // The empty neighbour is drawn after the long text, as in a left-to-right paint. The ink check
    // on 40..80 therefore also fails if the neighbour's own background wipes out the overflow.
    d.Draw(canvas, 1, 0, RECT{40, 0, 80, 20});
    d.Draw(canvas, 2, 0, RECT{80, 0, 120, 20});
    RECT ink;
    EXPECT_TRUE(InkBounds(canvas, RECT{0, 0, 40, 20}, RGB(0, 0, 0), &ink));
    EXPECT_TRUE(InkBounds(canvas, RECT{40, 0, 80, 20}, RGB(0, 0, 0), &ink));

    // Right-aligned text is clipped at its own cell.
    d.grid.SetAlignmentAt(0, 0, UG_ALIGNRIGHT);
    MemoryCanvas clipped(120, 20);
    d.Draw(clipped, 0, 0, RECT{0, 0, 40, 20});
    d.Draw(clipped, 1, 0, RECT{40, 0, 80, 20});
    EXPECT_FALSE(InkBounds(clipped, RECT{40, 0, 80, 20}, RGB(0, 0, 0), &ink));

    // A neighbour with its own text stops the overflow.
    d.grid.SetAlignmentAt(0, 0, UG_ALIGNLEFT);
    // A single space leaves no ink of its own but still counts as text, so a black pixel in 40..80
    // could only come from the overflow.
    d.grid.SetTextAt(1, 0, L" ");
    MemoryCanvas stopped(120, 20);
    d.Draw(stopped, 0, 0, RECT{0, 0, 40, 20});
    d.Draw(stopped, 1, 0, RECT{40, 0, 80, 20});
    EXPECT_FALSE(InkBounds(stopped, RECT{40, 0, 80, 20}, RGB(0, 0, 0), &ink));
}

TEST(GridDrawing, OverflowStopsAtTheNearestTextOfTheColumnsAsShown)
{
    DrawingGrid d(3, 1);
    d.grid.SetGridLines(FALSE);
    d.grid.EnableTextOverflow(TRUE);
    for (int c = 0; c < 3; ++c) d.grid.m_GI->m_colInfo[c].width = 40;
    d.grid.SetTextAt(0, 0, L"Overflowing text that runs on");
    d.grid.SetTextAt(2, 0, L"ab");
    // Data column 2, with its own text, now shows between the long text and the empty data column 1.
    ASSERT_EQ(0, d.grid.MoveColumn(2, 1, TRUE));
    MemoryCanvas canvas(120, 20);
    d.Draw(canvas, 0, 0, RECT{0, 0, 40, 20});
    d.Draw(canvas, 1, 0, RECT{40, 0, 80, 20});
    d.Draw(canvas, 2, 0, RECT{80, 0, 120, 20});
    RECT ink;
    // This ink may be the moved column's own "ab". The stop itself is shown by the next check, on
    // the empty column in third place, which the long text would otherwise reach.
    EXPECT_TRUE(InkBounds(canvas, RECT{40, 0, 80, 20}, RGB(0, 0, 0), &ink));
    EXPECT_FALSE(InkBounds(canvas, RECT{80, 0, 120, 20}, RGB(0, 0, 0), &ink));
}

TEST(GridDrawing, AShortenedTextRepaintsTheNeighbourItRanInto)
{
    // Declared before the grid so that it is destroyed after it; the parent window outlives its
    // child.
    HostWindow host;
    CUGCtrl grid;
    grid.m_GI->m_colDefaultTemplate->SetBackColor(kWhite);
    grid.m_GI->m_colDefaultTemplate->SetTextColor(RGB(0, 0, 0));
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1000));
    CFont font;
    font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"Tahoma");
    grid.SetDefaultFont(&font);
    grid.SetColumnCount(3, FALSE);
    grid.SetRowCount(2, FALSE);
    grid.SetGridLines(FALSE);
    grid.EnableTextOverflow(TRUE);
    for (int c = 0; c < 3; ++c) grid.SetColumnWidth(c, 40);
    // Puts the current cell outside the two cells checked in row 0, so its highlighting cannot
    // affect them.
    grid.GotoCell(2, 1);
    grid.SetTextAt(0, 0, L"Overflowing text that runs on");
    MemoryCanvas canvas(260, 180, RGB(1, 2, 3));
    // The first pass hints all three columns and both rows, which puts the overflow on the canvas.
    // The same canvas serves the second pass, because the old ink has to be there for the repaint
    // to remove.
    grid.m_CUGGrid.m_drawHint.AddHint(0, 0, 2, 1);
    grid.m_CUGGrid.DrawCells(CDC::FromHandle(canvas.dc()));
    RECT ink;
    const COLORREF text = RGB(0, 0, 0);
    // Stops the test here if nothing ran over, since the final check for missing ink would then
    // prove nothing.
    ASSERT_TRUE(InkBounds(canvas, RECT{40, 0, 80, 20}, text, &ink));

    // Only the shortened cell is asked for; the neighbour it ran into comes along.
    grid.SetTextAt(0, 0, L"ab");
    grid.m_CUGGrid.m_drawHint.AddHint(0, 0);
    grid.m_CUGGrid.DrawCells(CDC::FromHandle(canvas.dc()));
    EXPECT_TRUE(InkBounds(canvas, RECT{0, 0, 40, 20}, text, &ink));
    EXPECT_FALSE(InkBounds(canvas, RECT{40, 0, 80, 20}, text, &ink));
}

TEST(GridDrawing, SelectionColoursAndDisabledText)
{
    DrawingGrid d(1, 1);
    d.grid.SetGridLines(FALSE);
    MemoryCanvas canvas(60, 20);
    // The last two arguments are selected and current. Each is switched on alone, to tell their
    // effects apart.
    d.Draw(canvas, 0, 0, RECT{0, 0, 60, 20}, 1, 0);
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), canvas.Pixel(30, 10));
    d.Draw(canvas, 0, 0, RECT{0, 0, 60, 20}, 0, 1);
    EXPECT_EQ(kWhite, canvas.Pixel(30, 10)); // current alone keeps the normal colours
    // This bit makes the current cell take the highlight colours as well. It is added with OR so
    // that the other style bits keep their values.
    d.grid.m_GI->m_highlightStyle |= 2;
    d.Draw(canvas, 0, 0, RECT{0, 0, 60, 20}, 0, 1);
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), canvas.Pixel(30, 10));

    d.grid.SetTextAt(0, 0, L"WWW");
    d.grid.SetCellTypeStyleAt(0, 0, UGCT_DISABLED);
    MemoryCanvas grey(60, 20);
    // Neither selected nor current, so the highlight bit set above has no effect and the disabled
    // text colour stands on the normal background.
    d.Draw(grey, 0, 0, RECT{0, 0, 60, 20});
    RECT ink;
    EXPECT_TRUE(InkBounds(grey, RECT{0, 0, 60, 20}, RGB(140, 140, 140), &ink));
}

TEST(GridDrawing, TallBitmapsShrinkToTheRowKeepingTheirShape)
{
    DrawingGrid d(1, 1);
    HDC screen = ::GetDC(NULL);
    CBitmap bitmap;
    // Made from the screen DC because a new memory DC would yield a monochrome bitmap. Attach
    // hands the handle to the CBitmap, which deletes it. The pixels are never filled in, so only
    // the width returned by DrawBitmap is checked.
    bitmap.Attach(::CreateCompatibleBitmap(screen, 40, 80));
    ::ReleaseDC(NULL, screen);
    MemoryCanvas canvas(100, 20);
    RECT rect = {0, 0, 100, 20};
    // Height 20 - 4 = 16, width 16 * 40 / 80 = 8, plus the two margins.
    EXPECT_EQ(2 * 2 + 8, d.grid.m_normalCellType.DrawBitmap(CDC::FromHandle(canvas.dc()), &bitmap, &rect, kWhite));
    screen = ::GetDC(NULL);
    CBitmap small;
    small.Attach(::CreateCompatibleBitmap(screen, 10, 10));
    ::ReleaseDC(NULL, screen);
    // At 10 pixels high the bitmap fits the 16 available and is not enlarged: 4 for the margins
    // plus 10 gives 14.
    EXPECT_EQ(2 * 2 + 10, d.grid.m_normalCellType.DrawBitmap(CDC::FromHandle(canvas.dc()), &small, &rect, kWhite));
}

TEST(GridDrawing, TheCellAreaPaintsComposedCellsOfARealGrid)
{
    HostWindow host;
    CUGCtrl grid;
    ASSERT_TRUE(gridtest::CreateSmallGrid(grid, host, CRect(0, 0, 300, 200)));
    CUGCell cell;
    // Reads the cell, changes one colour and writes it back, so whatever else the cell holds is
    // kept.
    grid.GetCell(1, 1, &cell);
    cell.SetBackColor(RGB(0, 128, 0));
    grid.SetCell(1, 1, &cell);
    grid.GotoCell(0, 2);
    // The size of the cell area: 300 by 200 less the 40-pixel side heading and the 20-pixel top
    // heading.
    MemoryCanvas canvas(260, 180, RGB(1, 2, 3));
    grid.m_CUGGrid.m_drawHint.AddHint(0, 0, 2, 3);
    grid.m_CUGGrid.DrawCells(CDC::FromHandle(canvas.dc()));
    EXPECT_EQ(RGB(0, 128, 0), canvas.Pixel(100, 30));               // cell (1, 1): x 75..150, y 20..40
    EXPECT_EQ(kGridLine, canvas.Pixel(74, 5));                      // right grid line of column 0
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), canvas.Pixel(200, 100)); // beyond the last column
    // Every column and row fitted: the drawn range ends at the counts.
    EXPECT_EQ(2, grid.m_GI->m_rightCol);
    EXPECT_EQ(3, grid.m_GI->m_bottomRow);
}

TEST(GridTheme, SwitchedOffEveryThemedPathAnswersNo)
{
    // The setting belongs to GridTheme and not to a grid, so it carries over into later tests. The
    // ASSERT checks that can leave this test early all run while it is off.
    GridTheme::SetEnabled(false);
    MemoryCanvas canvas(10, 10);
    RECT rect = {0, 0, 10, 10};
    EXPECT_EQ(0, GridTheme::IsThemed());
    EXPECT_FALSE(GridTheme::DrawBackground(canvas.dc(), 16, 1, &rect));
    EXPECT_FALSE(GridTheme::DrawEdge(canvas.dc(), 16, 1, &rect, 0, BF_RECT));
    EXPECT_FALSE(GridTheme::DrawText(canvas.dc(), 16, 1, L"x", 1, 0, &rect));
    // The four flag pairs give four different states; with neither flag set the result is 1, not
    // 0.
    EXPECT_EQ(6, GridTheme::StateFromFlags(TRUE, TRUE));
    EXPECT_EQ(4, GridTheme::StateFromFlags(TRUE, FALSE));
    EXPECT_EQ(2, GridTheme::StateFromFlags(FALSE, TRUE));
    EXPECT_EQ(1, GridTheme::StateFromFlags(FALSE, FALSE));
    // Lookup works while theming is off. The state asked for is not always the one stored in the
    // entry: 4 finds an entry with state 2, while the ticked entry below keeps its 8.
    const GridTheme::ThemeEntry* cell = GridTheme::LookupEntry(16, 4);
    ASSERT_NE(nullptr, cell);
    EXPECT_STREQ(L"TAB", cell->className);
    EXPECT_EQ(1, cell->part);
    EXPECT_EQ(2, cell->state);
    EXPECT_EQ(nullptr, GridTheme::LookupEntry(128, 2)); // headings have a normal state only
    const GridTheme::ThemeEntry* ticked = GridTheme::LookupEntry(1024, 8);
    ASSERT_NE(nullptr, ticked);
    EXPECT_EQ(8, ticked->state);
    GridTheme::CloseThemes();
    EXPECT_NE(nullptr, GridTheme::LookupEntry(16, 1)); // the table loads again after a theme change

    // Switched on, the system version decides (only 5.1 uses visual styles).
    GridTheme::SetEnabled(true);
    OSVERSIONINFOW version = {};
    // GetVersionExW fails unless the structure's size is filled in first.
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExW(&version);
#pragma GCC diagnostic pop
    // On version 5.1 nothing is checked, because the answer there depends on the machine's own
    // theme settings.
    if (!(version.dwMajorVersion == 5 && version.dwMinorVersion == 1))
    {
        EXPECT_EQ(0, GridTheme::IsThemed());
    }
    GridTheme::SetEnabled(false);
}

TEST(GridDrawing, HeadingWindowsPaintRaisedHeadingCells)
{
    HostWindow host;
    CUGCtrl grid;
    ASSERT_TRUE(gridtest::CreateSmallGrid(grid, host, CRect(0, 0, 300, 200)));
    grid.SetTextAt(0, -1, L"Input File");
    grid.AdjustLayout();
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);

    MemoryCanvas top(260, 20, RGB(1, 2, 3));
    grid.m_CUGTopHdg.DrawSection(CDC::FromHandle(top.dc()));
    EXPECT_EQ(light, top.Pixel(0, 10)); // column 0's heading: x 0..75
    EXPECT_EQ(shadow, top.Pixel(74, 10));
    // Light directly after the shadow at x 74 shows that each heading has a frame of its own, with
    // no shared or missing edge between them.
    EXPECT_EQ(light, top.Pixel(75, 10));                         // column 1's heading starts
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), top.Pixel(200, 10)); // beyond the last column
    RECT ink;
    // Inset by one pixel on every side of the 75-pixel heading, so the frame's own colours cannot
    // be taken for text.
    EXPECT_TRUE(InkBounds(top, RECT{1, 1, 74, 19}, ::GetSysColor(COLOR_WINDOWTEXT), &ink));

    MemoryCanvas side(40, 180, RGB(1, 2, 3));
    grid.m_CUGSideHdg.DrawSection(CDC::FromHandle(side.dc()));
    // Sampled at x 10, clear of the left and right frame edges, so the light and shadow found are
    // the top and bottom edges of the row headings.
    EXPECT_EQ(light, side.Pixel(10, 0)); // row 0: y 0..20
    EXPECT_EQ(shadow, side.Pixel(10, 19));
    EXPECT_EQ(light, side.Pixel(10, 20));

    MemoryCanvas corner(40, 20, RGB(1, 2, 3));
    grid.m_CUGCnrBtn.DrawSection(CDC::FromHandle(corner.dc()));
    EXPECT_EQ(light, corner.Pixel(0, 10));
    // The corner button is 40 pixels wide, so its shadow edge is at x 39.
    EXPECT_EQ(shadow, corner.Pixel(39, 10));
}
