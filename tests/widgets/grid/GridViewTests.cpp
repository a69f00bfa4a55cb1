// The cell area, the scroll bars and the hint on real grid windows driven by their messages.
#include "GridTestSupport.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

using gridtest::HostWindow;

namespace
{

// A cell type that records the cells it draws.
struct DrawSpy : CUGCellType
{
    // Repeated draws of a row fold into one entry and the column is dropped, so a check can tell
    // whether a row was drawn, not how often.
    std::set<long> rows;
    void Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override
    {
        rows.insert(row);
        CUGCellType::Draw(dc, rect, col, row, cell, selected, current);
    }
};

// Logs cell clicks and focus marks; the mark itself is still drawn by the base class.
class ViewGrid : public CUGCtrl
{
public:
    // An entry reads col,row,down,processed: "1,1,1,0" is a press on column 1, row 1, and
    // "1,1,0,0" its release.
    std::vector<std::wstring> clicks;
    std::vector<RECT> focusMarks;
    void OnCellLClick(int col, long row, int down, RECT*, POINT*, BOOL processed) override
    {
        clicks.push_back(std::to_wstring(col) + L"," + std::to_wstring(row) + L"," + std::to_wstring(down) + L"," +
                         std::to_wstring(processed));
    }
    int DrawFocus(CDC* dc, RECT* rect) override
    {
        focusMarks.push_back(*rect);
        return CUGCtrl::DrawFocus(dc, rect);
    }
};

// A shown grid whose cell area is `areaWidth` by `areaHeight` (side heading 40, top heading 20).
void Create(ViewGrid& grid, HostWindow& host, int cols, long rows, int areaWidth, int areaHeight)
{
    // The host is shown first, without being activated, because a child of a hidden window is not
    // visible and gets no paint.
    host.ShowWindow(SW_SHOWNA);
    // The headings add to the size: an area of 300 by 100 makes a control of 340 by 120. With
    // columns of 75 and rows of 20, that area shows four columns and five rows.
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 40 + areaWidth, 20 + areaHeight), &host, 1000));
    grid.SetColumnCount(cols);
    grid.SetRowCount(rows);
    grid.AdjustLayout();
    // Painting at once and then draining the queue leaves nothing pending, so a test that clears
    // its records starts from a quiet window.
    grid.UpdateWindow();
    testsupport::PumpPending();
}

// The casts keep the low 16 bits of a negative coordinate: -5 becomes 0xFFFB, which the receiver
// extends back to -5. A drag past the left edge needs this.
LPARAM Point(int x, int y) { return MAKELPARAM((WORD)(short)x, (WORD)(short)y); }

// Ends a held drag from inside its loop after a few timer ticks, the one way or the other.
int g_ticks = 0;
// The window that gets the posted button release. The test sets it to the host, so the grid sees
// no release of its own.
HWND g_releaseTarget = NULL;
// Set when a drag went on for the harness's whole patience after its end: both ends are then
// given, so that the test fails instead of hanging.
ULONGLONG g_endedAt = 0;
bool g_rescued = false;
// Called on each tick. It does nothing until the third tick has set the end time, and g_rescued
// keeps it from acting twice and tells the test that the drag did not stop by itself.
void Rescue()
{
    if (g_endedAt == 0 || g_rescued || ::GetTickCount64() - g_endedAt < testsupport::kHarnessTimeoutMs) return;
    g_rescued = true;
    ::PostMessageW(g_releaseTarget, WM_LBUTTONUP, 0, 0);
    ::ReleaseCapture();
}
// Runs inside the drag's own message loop, while the test still waits in SendMessage. The third
// tick, about 90 ms in, posts the release; later ticks only check for the rescue.
void CALLBACK ReleaseElsewhere(HWND, UINT, UINT_PTR, DWORD)
{
    if (++g_ticks == 3)
    {
        ::PostMessageW(g_releaseTarget, WM_LBUTTONUP, 0, 0);
        g_endedAt = ::GetTickCount64();
    }
    Rescue();
}
// The other way to end a drag: the capture goes away and no button message arrives at all.
void CALLBACK LoseCapture(HWND, UINT, UINT_PTR, DWORD)
{
    if (++g_ticks == 3)
    {
        ::ReleaseCapture();
        g_endedAt = ::GetTickCount64();
    }
    Rescue();
}

} // namespace

TEST(GridCellArea, TheWheelScrollsThreeRowsPerNotch)
{
    HostWindow host;
    ViewGrid grid;
    Create(grid, host, 1, 100, 150, 100);
    grid.SetTopRow(10);
    struct Case
    {
        short delta;
        long top;
    };
    // Each case goes on from the top row the last one left: 10 - 3 = 7, then two notches the other
    // way give 7 + 6 = 13. Half a notch, 60 or -60, moves nothing.
    for (const Case& c : {Case{120, 7}, Case{-240, 13}, Case{60, 13}, Case{-60, 13}})
    {
        // WM_MOUSEWHEEL carries screen coordinates, unlike the button messages, so the point is
        // converted first.
        CPoint at(10, 10);
        grid.m_CUGGrid.ClientToScreen(&at);
        grid.m_CUGGrid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)c.delta), MAKELPARAM(at.x, at.y));
        EXPECT_EQ(c.top, grid.GetTopRow()) << c.delta;
    }
}

TEST(GridCellArea, AClickBesideTheColumnsReportsNoCell)
{
    HostWindow host;
    ViewGrid grid;
    Create(grid, host, 2, 3, 300, 100);
    // Two columns end at 150, so x = 250 hits no cell and is reported as -1,-1. The point (80, 25)
    // lies in column 1, 75 to 150, and row 1, 20 to 40.
    grid.m_CUGGrid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(250, 10));
    grid.m_CUGGrid.SendMessage(WM_LBUTTONUP, 0, Point(250, 10));
    grid.m_CUGGrid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(80, 25));
    grid.m_CUGGrid.SendMessage(WM_LBUTTONUP, 0, Point(80, 25));
    EXPECT_EQ((std::vector<std::wstring>{L"-1,-1,1,0", L"-1,-1,0,0", L"1,1,1,0", L"1,1,0,0"}), grid.clicks);
    EXPECT_EQ(1, grid.GetCurrentCol());
    EXPECT_EQ(1, grid.GetCurrentRow());
    EXPECT_EQ(NULL, ::GetCapture());
}

TEST(GridCellArea, AOneRowScrollRedrawsOnlyTheRowsThatCameIntoView)
{
    HostWindow host;
    ViewGrid grid;
    DrawSpy spy;
    Create(grid, host, 1, 100, 150, 100);
    const int type = grid.RegisterCellType(&spy);
    CUGCell cell;
    grid.GetColDefault(0, &cell);
    // The type goes into the column default, so the rows of column 0 use the spy without being
    // written one by one.
    cell.SetCellTypeIndex(type);
    grid.SetColDefault(0, &cell);
    grid.m_CUGGrid.Refresh();
    testsupport::PumpPending();
    ASSERT_TRUE(spy.rows.count(4));

    spy.rows.clear();
    // The view goes from rows 0 to 4 to rows 1 to 5. No messages are pumped before the checks, so
    // row 5 must be drawn inside this call.
    ASSERT_EQ(0, grid.SetTopRow(1));
    EXPECT_TRUE(spy.rows.count(5));
    for (long row = 1; row <= 4; ++row) EXPECT_FALSE(spy.rows.count(row)) << row;

    // A window that is active and covers part of the cell area forces a whole repaint.
    CWnd cover;
    CRect area;
    grid.m_CUGGrid.GetWindowRect(&area);
    ASSERT_TRUE(cover.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), L"cover", WS_POPUP | WS_VISIBLE, area.left + 10,
                               area.top + 10, 40, 30, NULL, NULL));
    cover.SetActiveWindow();
    // The whole repaint is expected only with the cover active, so its activation is waited for.
    // The pump after it takes the paints its appearance caused before the record is cleared.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetActiveWindow() == cover.m_hWnd; }));
    testsupport::PumpPending();
    spy.rows.clear();
    ASSERT_EQ(0, grid.SetTopRow(2));
    // Rows 2 to 5 were already in view, yet here they must be drawn again along with row 6.
    for (long row = 2; row <= 6; ++row) EXPECT_TRUE(spy.rows.count(row)) << row;
    cover.DestroyWindow();
}

TEST(GridCellArea, TheFullWidthFocusMarkReachesTheRightEdge)
{
    HostWindow host;
    ViewGrid grid;
    Create(grid, host, 2, 3, 300, 100);
    // The second argument decides the width of the mark: 1 gives the area's full 300 pixels, 0
    // below gives the two columns, 2 * 75 = 150. The last mark is compared, as one focus message
    // may draw several.
    grid.SetRowHighlight(1, 1);
    grid.focusMarks.clear();
    grid.m_CUGGrid.SendMessage(WM_SETFOCUS, 0, 0);
    ASSERT_FALSE(grid.focusMarks.empty());
    EXPECT_EQ(CRect(0, 0, 300, 20), CRect(grid.focusMarks.back()));

    grid.SetRowHighlight(1, 0);
    grid.focusMarks.clear();
    grid.m_CUGGrid.SendMessage(WM_SETFOCUS, 0, 0);
    ASSERT_FALSE(grid.focusMarks.empty());
    EXPECT_EQ(CRect(0, 0, 150, 20), CRect(grid.focusMarks.back()));
}

TEST(GridCellArea, AHeldDragLeftOfTheAreaScrollsUntilAReleaseElsewhereOrALostCapture)
{
    HostWindow host;
    ViewGrid grid;
    Create(grid, host, 20, 3, 300, 100);
    for (TIMERPROC end : {&ReleaseElsewhere, &LoseCapture})
    {
        SCOPED_TRACE(end == &ReleaseElsewhere ? "a release elsewhere" : "a lost capture");
        // Starting at column 12 leaves columns to the left for the drag to scroll over; the check
        // on the left column below makes sure of that room.
        grid.GotoCol(12);
        const int left = grid.GetLeftCol();
        ASSERT_GT(left, 5);
        // Any move still waiting ends a drag at once, as it should: none may be left from before.
        testsupport::PumpPending();
        grid.m_CUGGrid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 10));
        ASSERT_EQ(grid.m_CUGGrid.m_hWnd, ::GetCapture());
        const int start = grid.GetCurrentCol();
        g_ticks = 0;
        g_releaseTarget = host.m_hWnd;
        g_endedAt = 0;
        g_rescued = false;
        // The timer has to be set before the move is sent, because that call returns only when the
        // drag is over. Without a window it is a thread timer, so the drag's own loop calls back.
        const UINT_PTR timer = ::SetTimer(NULL, 0, 30, end);
        grid.m_CUGGrid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(-5, 10));
        ::KillTimer(NULL, timer);
        // An end time still at zero means that the loop returned before the third tick, so the
        // scrolling stopped too early. The rescue flag shows the opposite failure.
        EXPECT_NE(0u, g_endedAt) << "the drag ended before its release";
        EXPECT_FALSE(g_rescued) << "the drag went on after its release";
        EXPECT_LT(grid.GetCurrentCol(), start);
        EXPECT_LT(grid.GetLeftCol(), left);
        // The grid has not been sent a release in this pass, so it gets one here before the next
        // pass presses again.
        grid.m_CUGGrid.SendMessage(WM_LBUTTONUP, 0, Point(10, 10));
        // A capture's release makes a mouse move of its own (Wine's, for whoever missed one), which
        // is taken here rather than by the next drag.
        ::ReleaseCapture();
        testsupport::PumpPending();
    }
}

// The vertical bar's range follows the rows' heights: its end is the largest top row, where the
// last row shows whole, and a height that changes sets the range again and draws the bar again,
// also when the largest top row stays. Rows take the default height of the last one written, as
// the file list gives them. Before: the page was the view's height in rows of the default height,
// so a default taller than the view gave a range the bar could not move in (the rows below out of
// reach but by the wheel), and a row made taller left the bar as it was drawn (after a window
// had covered it, blank).
TEST(GridScrollBars, TheVerticalRangeFollowsTheRowsHeights)
{
    HostWindow host;
    ViewGrid grid;
    Create(grid, host, 1, 4, 150, 100);
    const HWND bar = grid.m_CUGVScroll.GetSafeHwnd();
    // Heights carry over from step to step in a view 100 high. First, rows 1 to 3 take 60 and row
    // 0 adds 150, so the largest top row is 1. Then rows 2 and 3 take 20 + 70 = 90 and row 1 would
    // make 110, so it is 2. Last, row 1 at 30 would make 120, so it stays 2.
    const struct
    {
        const char* name;
        long row;
        int height;
        long largestTop;
    } steps[] = {
        {"a row taller than the view", 0, 150, 1},
        {"the last row made taller", 3, 70, 2},
        {"a row made taller, the end as it was", 1, 30, 2},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        ::ValidateRect(bar, NULL);
        grid.SetDefRowHeight(step.height);
        grid.SetRowHeight(step.row, step.height);
        grid.AdjustLayout();
        ASSERT_EQ(step.largestTop, grid.m_GI->m_maxTopRow);
        RECT pending = {};
        // The bar was validated before the heights changed and nothing was pumped since, so an
        // update region here comes from this step.
        EXPECT_TRUE(::GetUpdateRect(bar, &pending, FALSE)) << "the bar is not drawn again";
        RECT barRect;
        ::GetWindowRect(bar, &barRect);
        ASSERT_TRUE(::IsWindowVisible(bar) && barRect.right > barRect.left) << "no bar";
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        ASSERT_TRUE(grid.m_CUGVScroll.GetScrollInfo(&info));
        EXPECT_EQ(4 - step.largestTop, static_cast<long>(info.nPage)) << "the rows shown at the end";
        // A Windows scroll bar's thumb stops at nMax - (nPage - 1). With nMax 3, a page of 3 ends
        // at 1 and a page of 2 at 2; the max covers a page of 0, which takes nothing off.
        const int end = info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0);
        EXPECT_EQ(step.largestTop, end);
        // Sent to the control with the bar's handle, as a scroll bar tells its parent. Going to
        // the computed end must show the last row whole.
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, end), reinterpret_cast<LPARAM>(bar));
        testsupport::PumpPending();
        EXPECT_EQ(step.largestTop, grid.GetTopRow());
        RECT last = {};
        grid.GetCellRect(0, 3, &last);
        EXPECT_LE(last.bottom, grid.m_GI->m_gridHeight) << "the last row is cut off at the end of the range";
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), reinterpret_cast<LPARAM>(bar));
        testsupport::PumpPending();
    }
}

TEST(GridScrollBars, TheVerticalBarSwitchesToThousandthsAboveAThousandRows)
{
    HostWindow host;
    ViewGrid grid;
    Create(grid, host, 1, 1005, 150, 100);
    // 1005 rows less the five that fit give 1000, the largest top row still counted in rows: the
    // position is then the top row itself.
    ASSERT_EQ(1000, grid.m_GI->m_maxTopRow);
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    grid.SetTopRow(500);
    grid.m_CUGVScroll.GetScrollInfo(&info);
    EXPECT_EQ(1004, info.nMax);
    EXPECT_EQ(5u, info.nPage);
    EXPECT_EQ(500, info.nPos);

    grid.SetRowCount(1006);
    grid.AdjustLayout();
    ASSERT_EQ(1001, grid.m_GI->m_maxTopRow);
    // The top row was set to 500 above, so going to 400 first makes the next call a real move. Out
    // of 1001 it gives 500 * 1000 / 1001 = 499.5, cut to 499.
    grid.SetTopRow(400);
    grid.SetTopRow(500);
    grid.m_CUGVScroll.GetScrollInfo(&info);
    EXPECT_EQ(1000, info.nMax);
    EXPECT_EQ(499, info.nPos);

    grid.SetVScrollMode(2);
    grid.SetTopRow(900);
    EXPECT_EQ(1, grid.m_CUGVScroll.GetScrollPos());
    int low = -1, high = -1;
    grid.m_CUGVScroll.GetScrollRange(&low, &high);
    EXPECT_EQ(0, low);
    EXPECT_EQ(2, high);
}

TEST(GridScrollBars, ScrollCodesMoveTheTopRowAsTheViewMovesDo)
{
    HostWindow host;
    ViewGrid grid;
    Create(grid, host, 1, 100, 150, 100);
    struct Case
    {
        UINT code;
        long from;
        long top;
    };
    // A page is the five rows in view, and the bottom is 100 - 5 = 95. Each case sets its own
    // starting row, so their order does not matter.
    for (const Case& c : {Case{SB_PAGEDOWN, 0, 5}, Case{SB_PAGEUP, 10, 5}, Case{SB_LINEDOWN, 3, 4},
                          Case{SB_LINEUP, 3, 2}, Case{SB_BOTTOM, 0, 95}, Case{SB_TOP, 50, 0}})
    {
        grid.SetTopRow(c.from);
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, 0), (LPARAM)grid.m_CUGVScroll.m_hWnd);
        EXPECT_EQ(c.top, grid.GetTopRow()) << c.code;
    }
}

TEST(GridHint, TheHintStaysInsideTheControlAndFitsItsText)
{
    HostWindow host;
    ViewGrid grid;
    Create(grid, host, 1, 3, 300, 100);
    CUGHint& hint = grid.m_CUGHint;
    // Turns the hint's screen rectangle into the control's client coordinates, in which the
    // expected places below are given.
    auto placed = [&]
    {
        CRect rect;
        hint.GetWindowRect(&rect);
        grid.ScreenToClient(&rect);
        return rect;
    };
    hint.SetText(L"x", FALSE);
    hint.SetPlacement(UG_HINT_ALIGNCENTER);
    // Centred on 5, a hint 40 wide would start at 5 - 20 = -15; it is moved to 0 and keeps its
    // width.
    hint.MoveHintWindow(5, 10, 40);
    EXPECT_EQ(0, placed().left);
    EXPECT_EQ(40, placed().Width());
    EXPECT_TRUE(hint.IsWindowVisible());

    hint.SetPlacement(UG_HINT_ALIGNRIGHT | UG_HINT_ALIGNBOTTOM);
    // With these flags the point is the hint's bottom right corner, so the left edge is 200 - 40 =
    // 160.
    hint.MoveHintWindow(200, 60, 40);
    EXPECT_EQ(160, placed().left);
    EXPECT_EQ(60, placed().bottom);

    const CString wide = L"a hint text much wider than forty pixels";
    hint.SetText(wide, FALSE);
    // The width asked for is too small for this text, so the hint takes the text's width plus 4
    // instead of 40.
    hint.MoveHintWindow(150, 10, 40);
    CClientDC dc(&hint);
    EXPECT_EQ(dc.GetTextExtent(wide, wide.GetLength()).cx + 4, placed().Width());
    hint.Hide();
    EXPECT_FALSE(hint.IsWindowVisible());
}

namespace
{

// Keeps the drop question and the move notice in one list, so that a test can check their order
// too.
class HeadingGrid : public CUGCtrl
{
public:
    std::vector<std::wstring> moves;
    void OnColumnMoved(int fromCol, int toCol) override
    {
        moves.push_back(L"OnColumnMoved(" + std::to_wstring(fromCol) + L"," + std::to_wstring(toCol) + L")");
    }
    int OnCanDropColumn(int fromCol, int toCol) override
    {
        moves.push_back(L"OnCanDropColumn(" + std::to_wstring(fromCol) + L"," + std::to_wstring(toCol) + L")");
        // A return of 1 lets the drop go ahead.
        return 1;
    }
};

void CreateHeadings(HeadingGrid& grid, HostWindow& host, int cols, long rows)
{
    host.ShowWindow(SW_SHOWNA);
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 340, 120), &host, 1000));
    grid.SetColumnCount(cols);
    grid.SetRowCount(rows);
    grid.AdjustLayout();
    testsupport::PumpPending();
}

HCURSOR CursorAfterMove(CWnd& window, int x, int y)
{
    // A sent move does not make the system ask for a cursor, so WM_SETCURSOR follows by hand. The
    // move comes first because the answer depends on where the pointer was last seen.
    window.SendMessage(WM_MOUSEMOVE, 0, Point(x, y));
    window.SendMessage(WM_SETCURSOR, (WPARAM)window.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
}

} // namespace

TEST(GridHeadings, ADividerIsHotWithinTwoPixelsAndColdAtThree)
{
    HostWindow host;
    HeadingGrid grid;
    CreateHeadings(grid, host, 3, 3);
    const HCURSOR sizing = ::LoadCursorW(NULL, IDC_SIZEWE);
    const HCURSOR arrow = ::LoadCursorW(NULL, IDC_ARROW);
    struct Case
    {
        int x;
        HCURSOR cursor;
    };
    // Column 0 ends at 75, so the sizing cursor shows from 73 to 77, and 72 and 78 are the first
    // pixels outside.
    for (const Case& c :
         {Case{73, sizing}, Case{77, sizing}, Case{75, sizing}, Case{72, arrow}, Case{78, arrow}, Case{40, arrow}})
        EXPECT_EQ(c.cursor, CursorAfterMove(grid.m_CUGTopHdg, c.x, 10)) << c.x;
    // The corner's edges: the last three pixels, the width taking precedence.
    CRect corner;
    grid.m_CUGCnrBtn.GetClientRect(&corner);
    EXPECT_EQ(sizing, CursorAfterMove(grid.m_CUGCnrBtn, corner.right - 3, corner.bottom - 1));
    EXPECT_EQ(::LoadCursorW(NULL, IDC_SIZENS), CursorAfterMove(grid.m_CUGCnrBtn, 5, corner.bottom - 3));
    EXPECT_EQ(arrow, CursorAfterMove(grid.m_CUGCnrBtn, corner.right - 4, corner.bottom - 4));
}

TEST(GridHeadings, DraggingDividersSizesColumnsAndUniformRows)
{
    HostWindow host;
    HeadingGrid grid;
    CreateHeadings(grid, host, 3, 64001);
    // The side heading's part rests on this flag: one height serves all rows, which is why the
    // first and the last row are both read after a single drag.
    ASSERT_TRUE(grid.m_GI->m_uniformRowHeightFlag);
    CUGSideHdg& side = grid.m_CUGSideHdg;
    // The divider under row 2 is at 3 * 20 = 60. Dragged to 90, the three rows above it share the
    // distance, 90 / 3 = 30 each, rather than row 2 growing alone to 50.
    side.SendMessage(WM_MOUSEMOVE, 0, Point(10, 60));
    side.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(10, 60));
    side.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(10, 90));
    side.SendMessage(WM_LBUTTONUP, 0, Point(10, 90));
    EXPECT_EQ(30, grid.GetRowHeight(0));
    EXPECT_EQ(30, grid.GetRowHeight(64000));

    CUGTopHdg& top = grid.m_CUGTopHdg;
    top.SendMessage(WM_MOUSEMOVE, 0, Point(150, 10));
    top.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(150, 10));
    // The width follows the pointer before the release: 75 + 20 = 95. At -40, left of the column's
    // start at 75, it would be -115 and is held at 0.
    top.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(170, 10));
    EXPECT_EQ(95, grid.GetColumnWidth(1));
    top.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(-40, 10));
    top.SendMessage(WM_LBUTTONUP, 0, Point(-40, 10));
    EXPECT_EQ(0, grid.GetColumnWidth(1));
    EXPECT_EQ(NULL, ::GetCapture());
}

TEST(GridHeadings, ADropOnTheRightHalfOfTheNextColumnAnnouncesThatColumn)
{
    HostWindow host;
    HeadingGrid grid;
    CreateHeadings(grid, host, 3, 3);
    grid.SetTextAt(0, 0, L"first");
    grid.EnableColumnMoving(TRUE);
    CUGTopHdg& top = grid.m_CUGTopHdg;
    top.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 10));
    // Column 1 spans 75 to 150, so 140 is in its right half. The drop question comes before the
    // move notice, and the text goes along to column 1.
    top.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(140, 10));
    top.SendMessage(WM_LBUTTONUP, 0, Point(140, 10));
    EXPECT_EQ((std::vector<std::wstring>{L"OnCanDropColumn(0,1)", L"OnColumnMoved(0,1)"}), grid.moves);
    CString text;
    grid.GetTextAt(1, 0, &text);
    EXPECT_EQ(CString(L"first"), text);

    // A press and release on one column moves nothing and announces the target -1.
    grid.moves.clear();
    // Both notifications still come, so a handler has to expect -1 as the target. The text stays
    // in column 1, where the first drop put it.
    top.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 10));
    top.SendMessage(WM_LBUTTONUP, 0, Point(30, 10));
    EXPECT_EQ((std::vector<std::wstring>{L"OnCanDropColumn(0,-1)", L"OnColumnMoved(0,-1)"}), grid.moves);
    grid.GetTextAt(1, 0, &text);
    EXPECT_EQ(CString(L"first"), text);
}

namespace
{
// Keeps the ids that the strip reports for selected tabs.
struct TabGrid : CUGCtrl
{
    std::vector<int> selected;
    void OnSheetTabSelected(int id) override { selected.push_back(id); }
};
} // namespace

TEST(GridTabs, TheStripHoldsSixtyFourTabsAndScrollsAClickedTabIntoView)
{
    HostWindow host;
    host.ShowWindow(SW_SHOWNA);
    TabGrid grid;
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 340, 120), &host, 1000));
    grid.SetColumnCount(20);
    grid.SetRowCount(3);
    grid.SetTabWidth(200);
    CUGTab& tabs = grid.m_CUGTab;
    CRect strip;
    tabs.GetClientRect(&strip);
    ASSERT_EQ(200, strip.Width());

    // The ids start at 10, so an id can't be mistaken for an index: the tab at index 1 has id 11.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(0, tabs.AddTab(L"Sheet", 10 + i));
    const int arrows = tabs.GetArrowWidth();
    const int firstWidth = tabs.GetTabLeft(1) - tabs.GetTabLeft(0);
    tabs.SetScrollOffset(firstWidth + 10); // the second tab starts 10 pixels under the arrows
    ASSERT_EQ(arrows - 10, tabs.GetTabLeft(1));
    // The press lands 12 pixels into the second tab, whose start is hidden. It alone, without a
    // release, selects the tab and scrolls it to 5 pixels right of the arrows.
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(arrows + 2, 5));
    EXPECT_EQ(1, tabs.GetCurrentTab());
    EXPECT_EQ(arrows + 5, tabs.GetTabLeft(1));
    EXPECT_EQ(std::vector<int>{11}, grid.selected);

    // Five tabs exist already, so this fills the strip exactly. The next AddTab must return 1 and
    // leave the count as it is.
    for (int i = 5; i < CUGTab::MaxTabs; ++i) ASSERT_EQ(0, tabs.AddTab(L"Sheet", 10 + i));
    EXPECT_EQ(1, tabs.AddTab(L"One too many", 99));
    EXPECT_EQ(CUGTab::MaxTabs, tabs.GetTabCount());
}

TEST(GridCellArea, KeysMoveTheCurrentCellByCellsPagesAndEnds)
{
    HostWindow host;
    ViewGrid grid;
    Create(grid, host, 3, 100, 250, 100);
    struct Case
    {
        UINT key;
        bool control;
        int col;
        long row;
    };
    // Each key starts from the cell the one before it left. A page is five rows, so row 1 goes to
    // 6 and back; Control+End reaches row 99 in column 0. Up and Left at 0,0 stay there, and F5
    // moves nothing.
    const Case cases[] = {
        {VK_DOWN, false, 0, 1}, {VK_RIGHT, false, 1, 1}, {VK_NEXT, false, 1, 6}, {VK_PRIOR, false, 1, 1},
        {VK_END, false, 2, 1},  {VK_HOME, false, 0, 1},  {VK_END, true, 0, 99},  {VK_HOME, true, 0, 0},
        {VK_UP, false, 0, 0},   {VK_LEFT, false, 0, 0},  {VK_F5, false, 0, 0},
    };
    BYTE keys[256] = {};
    for (const Case& c : cases)
    {
        ::GetKeyboardState(keys);
        // Sent key messages do not change the key state, so Control is written into the thread's
        // table, where 0x80 means held. The table is read again for each case to keep the other
        // keys as they are.
        keys[VK_CONTROL] = c.control ? 0x80 : 0;
        ::SetKeyboardState(keys);
        grid.m_CUGGrid.SendMessage(WM_KEYDOWN, c.key, 1);
        grid.m_CUGGrid.SendMessage(WM_KEYUP, c.key, 0xC0000001);
        EXPECT_EQ(c.col, grid.GetCurrentCol()) << c.key;
        EXPECT_EQ(c.row, grid.GetCurrentRow()) << c.key;
    }
    // Leaves Control up for the tests that run later on this thread.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
}
