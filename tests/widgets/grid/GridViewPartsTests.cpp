// The headings' click table, hinted painting and scrolling, the grid windows' tips and help,
// the sheet tabs' and the back buffer's pixels, and the themed drawing path switched on.
#include "GridTestSupport.h"
#include "widgets/grid/GridTheme.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

using gridtest::HostWindow;
using testsupport::MemoryCanvas;

namespace
{

std::wstring Cell(int col, long row) { return std::to_wstring(col) + L"," + std::to_wstring(row); }

// A cell type that records the clicks it is told of and the cells it draws.
struct SpyType : CUGCellType
{
    std::vector<std::wstring>* log = nullptr;
    std::set<std::pair<int, long>> drawn;
    BOOL OnLClick(int col, long row, int down, RECT*, POINT*) override
    {
        log->push_back(L"type L " + Cell(col, row) + L" " + std::to_wstring(down));
        return 0;
    }
    BOOL OnRClick(int col, long row, int down, RECT*, POINT*) override
    {
        log->push_back(L"type R " + Cell(col, row) + L" " + std::to_wstring(down));
        return 0;
    }
    BOOL OnDblClick(int col, long row, RECT*, POINT*) override
    {
        log->push_back(L"type D " + Cell(col, row));
        return 0;
    }
    void Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override
    {
        drawn.insert({col, row});
        CUGCellType::Draw(dc, rect, col, row, cell, selected, current);
    }
};

class PartsGrid : public CUGCtrl
{
public:
    std::vector<std::wstring> log;
    std::vector<std::wstring> help;
    void OnTopHdgLClick(int col, long row, int down, RECT*, POINT*, BOOL) override
    {
        log.push_back(L"top L " + Cell(col, row) + L" " + std::to_wstring(down));
    }
    void OnTopHdgRClick(int col, long row, int down, RECT*, POINT*, BOOL) override
    {
        log.push_back(L"top R " + Cell(col, row) + L" " + std::to_wstring(down));
    }
    void OnTopHdgDblClick(int col, long row, RECT*, POINT*, BOOL) override
    {
        log.push_back(L"top D " + Cell(col, row));
    }
    void OnSideHdgLClick(int col, long row, int down, RECT*, POINT*, BOOL) override
    {
        log.push_back(L"side L " + Cell(col, row) + L" " + std::to_wstring(down));
    }
    void OnSideHdgRClick(int col, long row, int down, RECT*, POINT*, BOOL) override
    {
        log.push_back(L"side R " + Cell(col, row) + L" " + std::to_wstring(down));
    }
    void OnSideHdgDblClick(int col, long row, RECT*, POINT*, BOOL) override
    {
        log.push_back(L"side D " + Cell(col, row));
    }
    void OnCornerLClick(int down, RECT* rect, POINT*, BOOL processed) override
    {
        log.push_back(L"corner L " + std::to_wstring(down) + L" " + std::to_wstring(processed) + L" " +
                      std::to_wstring(rect->right - rect->left));
    }
    void OnCornerRClick(int down, RECT*, POINT*, BOOL processed) override
    {
        log.push_back(L"corner R " + std::to_wstring(down) + L" " + std::to_wstring(processed));
    }
    void OnCornerDblClick(RECT*, POINT*, BOOL processed) override
    {
        log.push_back(L"corner D " + std::to_wstring(processed));
    }
    int OnPopupStart(int col, long row, int section) override
    {
        log.push_back(L"popup " + Cell(col, row) + L" " + std::to_wstring(section));
        return 0;
    }
    DWORD OnHelpRequest(int col, long row, int section) override
    {
        help.push_back(Cell(col, row) + L" " + std::to_wstring(section));
        return 0;
    }
    int OnGetTipText(int col, long row, int section, CString* text) override
    {
        text->Format(L"tip %d %ld %d", col, row, section);
        return 1;
    }
};

// A shown grid: side heading 40, top heading 20, a cell area of `areaWidth` by `areaHeight`.
void Create(PartsGrid& grid, HostWindow& host, int cols, long rows, int areaWidth, int areaHeight)
{
    host.ShowWindow(SW_SHOWNA);
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 40 + areaWidth, 20 + areaHeight), &host, 1000));
    grid.SetColumnCount(cols);
    grid.SetRowCount(rows);
    grid.AdjustLayout();
    grid.UpdateWindow();
    testsupport::PumpPending();
}

LPARAM Point(int x, int y) { return MAKELPARAM((WORD)(short)x, (WORD)(short)y); }

void Press(CWnd& wnd, int x, int y)
{
    const LPARAM at = Point(x, y);
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    wnd.SendMessage(WM_LBUTTONUP, 0, at);
    wnd.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
    wnd.SendMessage(WM_RBUTTONUP, 0, at);
    wnd.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    wnd.SendMessage(WM_LBUTTONUP, 0, at);
}

} // namespace

TEST(GridHeadings, ClicksFollowEachSectionsTable)
{
    HostWindow host;
    PartsGrid grid;
    SpyType spy;
    spy.log = &grid.log;
    Create(grid, host, 2, 5, 300, 100);
    const int type = grid.RegisterCellType(&spy);
    CUGCell heading;
    grid.GetHeadingDefault(&heading);
    heading.SetCellTypeIndex(type);
    grid.SetHeadingDefault(&heading);
    grid.m_GI->m_enablePopupMenu = 1;
    ::ReleaseCapture();

    struct Case
    {
        CWnd* window;
        POINT at;
        std::vector<std::wstring> log;
    };
    const std::vector<Case> cases = {
        {&grid.m_CUGTopHdg,
         {80, 5},
         {L"type L 1,-1 1", L"top L 1,-1 1", L"type L 1,-1 0", L"top L 1,-1 0", L"type R 1,-1 0", L"top R 1,-1 1",
          L"popup 1,-1 2", L"type R 1,-1 0", L"top R 1,-1 0", L"type D 1,-1", L"top D 1,-1", L"type L 1,-1 0",
          L"top L 1,-1 0"}},
        // The side heading tells its cell type of every click as a left release.
        {&grid.m_CUGSideHdg,
         {5, 25},
         {L"type L -1,1 1", L"side L -1,1 1", L"type L -1,1 0", L"side L -1,1 0", L"type L -1,1 0", L"side R -1,1 1",
          L"popup -1,1 3", L"type L -1,1 0", L"side R -1,1 0", L"type L -1,1 0", L"side D -1,1", L"type L -1,1 0",
          L"side L -1,1 0"}},
        // Beside the last column: no cell, so only the menu, for no cell.
        {&grid.m_CUGTopHdg, {250, 5}, {L"popup -1,-1 2"}},
        {&grid.m_CUGCnrBtn,
         {5, 5},
         {L"corner L 1 0 40", L"corner L 0 0 40", L"corner R 1 0", L"popup -1,-1 4", L"corner R 0 0", L"corner D 0",
          L"corner L 0 0 40"}},
    };
    for (const Case& c : cases)
    {
        grid.log.clear();
        Press(*c.window, c.at.x, c.at.y);
        EXPECT_EQ(c.log, grid.log) << c.at.x << "," << c.at.y;
        EXPECT_EQ(NULL, ::GetCapture());
    }
    // Right presses on the headings give the cell area the keyboard focus too.
    ::SetFocus(host.m_hWnd);
    grid.m_CUGSideHdg.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, Point(5, 25));
    grid.m_CUGSideHdg.SendMessage(WM_RBUTTONUP, 0, Point(5, 25));
    EXPECT_EQ(grid.m_CUGGrid.m_hWnd, ::GetFocus());
}

TEST(GridHeadings, TheSideHeadingScrollsItsPictureAndRepaintsOnlyNewAndCurrentRows)
{
    HostWindow host;
    PartsGrid grid;
    SpyType spy;
    std::vector<std::wstring> log;
    spy.log = &log;
    Create(grid, host, 1, 100, 150, 100);
    const int type = grid.RegisterCellType(&spy);
    CUGCell heading;
    grid.GetHeadingDefault(&heading);
    heading.SetCellTypeIndex(type);
    grid.SetHeadingDefault(&heading);
    grid.m_CUGSideHdg.Invalidate();
    grid.m_CUGSideHdg.UpdateWindow();
    ASSERT_TRUE(spy.drawn.count({-1, 4})) << "a paint draws every row in view";

    // One row down: the picture moves, the row that came into view and the current rows repaint.
    spy.drawn.clear();
    ASSERT_EQ(0, grid.SetTopRow(1));
    EXPECT_TRUE(spy.drawn.count({-1, 5}));
    EXPECT_TRUE(spy.drawn.count({-1, 6}));
    for (long row = 1; row <= 4; ++row) EXPECT_FALSE(spy.drawn.count({-1, row})) << row;
    EXPECT_FALSE(::GetUpdateRect(grid.m_CUGSideHdg.m_hWnd, NULL, FALSE)) << "nothing left to paint";

    // A move of the current row alone repaints just the old and the new current row.
    grid.GotoRow(2);
    spy.drawn.clear();
    grid.GotoRow(3);
    EXPECT_EQ((std::set<std::pair<int, long>>{{-1, 2}, {-1, 3}}), spy.drawn);

    // The top heading repaints only when the left column moves.
    spy.drawn.clear();
    grid.GotoRow(4);
    EXPECT_FALSE(spy.drawn.count({0, -1}));
}

TEST(GridHeadings, HeadingCellsUnderThePointerAndTheirRectangles)
{
    HostWindow host;
    PartsGrid grid;
    Create(grid, host, 4, 20, 200, 100);
    ASSERT_EQ(0, grid.SetLockedColumns(1));
    grid.SetLeftCol(2);
    grid.UpdateWindow();
    struct Case
    {
        int col;
        long row;
        RECT rect;
        int result;
    };
    // Column 0 locked at 0..75, then from the left column 2: 75..150, column 3 150..225; column
    // 1 lies left of the view and gets an empty rectangle at the locked edge.
    for (const Case& c :
         {Case{0, -1, {0, 0, 75, 20}, 0}, Case{2, -1, {75, 0, 150, 20}, 0}, Case{1, -1, {75, 0, 75, 20}, 0},
          Case{3, -1, {150, 0, 225, 20}, 0}, Case{0, -2, {}, 1}, Case{4, -1, {}, 1}})
    {
        int col = c.col;
        long row = c.row;
        RECT rect = {};
        EXPECT_EQ(c.result, grid.m_CUGTopHdg.GetCellRect(&col, &row, &rect)) << c.col;
        if (c.result == 0)
        {
            EXPECT_TRUE(::EqualRect(&rect, &c.rect)) << c.col;
        }
    }
    int col = -1;
    long row = 3;
    RECT rect = {};
    ASSERT_EQ(0, grid.m_CUGSideHdg.GetCellRect(&col, &row, &rect));
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(60, rect.top);
    EXPECT_EQ(40, rect.right);
    EXPECT_EQ(80, rect.bottom);

    // Help by the cell under the point: the top heading's (2, -1), nothing beside the columns.
    grid.help.clear();
    grid.m_CUGTopHdg.SendMessage(0x0366, 0, Point(100, 5));
    grid.m_CUGTopHdg.SendMessage(0x0366, 0, Point(240, 5));
    grid.m_CUGCnrBtn.SendMessage(0x0366, 0, Point(3, 3));
    grid.m_CUGGrid.SendMessage(0x0366, 0, Point(100, 30));
    grid.m_CUGVScroll.SendMessage(0x0366, 0, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"2,-1 2", L"-1,-1 2", L"-1,-1 4", L"2,1 1", L"0,0 6"}), grid.help);

    // WM_HELP asks the same way for the cell under the mouse position.
    grid.help.clear();
    CPoint at(20, 50);
    grid.m_CUGSideHdg.ClientToScreen(&at);
    HELPINFO info = {};
    info.cbSize = sizeof(info);
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = grid.m_CUGSideHdg.m_hWnd;
    info.MousePos = at;
    EXPECT_TRUE(grid.m_CUGSideHdg.SendMessage(WM_HELP, 0, (LPARAM)&info));
    info.iContextType = HELPINFO_MENUITEM;
    EXPECT_FALSE(grid.m_CUGSideHdg.SendMessage(WM_HELP, 0, (LPARAM)&info));
    EXPECT_EQ((std::vector<std::wstring>{L"-1,2 3"}), grid.help);
}

namespace
{
// Pre-translates a mouse move over a point of a grid window, as the message loop does.
void MoveOver(CWnd& wnd, int x, int y)
{
    CPoint screen(x, y);
    wnd.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    MSG msg = {};
    msg.hwnd = wnd.m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = Point(x, y);
    msg.pt = screen;
    AfxPreTranslateMessage(&msg);
}

int ToolCount() { return (int)::SendMessageW(AfxGetThreadToolTip()->GetSafeHwnd(), TTM_GETTOOLCOUNT, 0, 0); }

std::wstring TipOf(CWnd& wnd)
{
    wchar_t text[128] = L"";
    TOOLINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = wnd.m_hWnd;
    info.uId = (UINT_PTR)wnd.m_hWnd;
    info.uFlags = TTF_IDISHWND;
    info.lpszText = text;
    ::SendMessageW(AfxGetThreadToolTip()->GetSafeHwnd(), TTM_GETTEXTW, _countof(text), (LPARAM)&info);
    return text;
}
} // namespace

TEST(GridTips, ACellsTipComesFromTheSecondHitTestOverIt)
{
    HostWindow host;
    PartsGrid grid;
    Create(grid, host, 3, 10, 300, 150);
    host.SetForegroundWindow();
    grid.EnableCellTips(TRUE);
    ASSERT_TRUE(grid.m_CUGGrid.m_nFlags & WF_TOOLTIPS);

    MoveOver(grid.m_CUGGrid, 100, 30); // cell (1, 1), first time: remembered, no tool
    ASSERT_NE(nullptr, AfxGetThreadToolTip());
    EXPECT_EQ(0, ToolCount());
    MoveOver(grid.m_CUGGrid, 110, 35); // the same cell again: the cell area is the tool
    ASSERT_EQ(1, ToolCount());
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    ::SendMessageW(AfxGetThreadToolTip()->m_hWnd, TTM_ENUMTOOLSW, 0, (LPARAM)&tool);
    EXPECT_EQ((UINT_PTR)grid.m_CUGGrid.m_hWnd, tool.uId);
    EXPECT_EQ(grid.m_CUGGrid.m_hWnd, tool.hwnd);
    EXPECT_EQ(L"tip 1 1 1", TipOf(grid.m_CUGGrid)) << "the text of the cell under the cursor";
    EXPECT_EQ(32767, (int)::SendMessageW(AfxGetThreadToolTip()->m_hWnd, TTM_GETMAXTIPWIDTH, 0, 0));
    EXPECT_EQ(200, (int)::SendMessageW(AfxGetThreadToolTip()->m_hWnd, TTM_GETDELAYTIME, TTDT_INITIAL, 0));

    MoveOver(grid.m_CUGGrid, 180, 30); // another cell: the tip goes first
    EXPECT_EQ(0, ToolCount());
    MoveOver(grid.m_CUGGrid, 280, 30); // beside the columns: no cell, no tool
    EXPECT_EQ(0, ToolCount());

    // The top heading's tips work the same way with their own section.
    MoveOver(grid.m_CUGTopHdg, 20, 5);
    MoveOver(grid.m_CUGTopHdg, 25, 6);
    ASSERT_EQ(1, ToolCount());
    EXPECT_EQ(L"tip 0 -1 2", TipOf(grid.m_CUGTopHdg));
    MoveOver(grid.m_CUGCnrBtn, 5, 5);
    MoveOver(grid.m_CUGCnrBtn, 6, 6);
    EXPECT_EQ(L"tip -1 -1 4", TipOf(grid.m_CUGCnrBtn));

    grid.EnableCellTips(FALSE);
    EXPECT_FALSE(grid.m_CUGGrid.m_nFlags & WF_TOOLTIPS);
}

TEST(GridTabs, TheStripPaintsTabsGripAndArrowEdge)
{
    HostWindow host;
    PartsGrid grid;
    Create(grid, host, 2, 3, 300, 100);
    CUGTab& tabs = grid.m_CUGTab;
    ASSERT_EQ(0, tabs.AddTab(L"", 1, RGB(0, 0, 0), RGB(200, 0, 0)));
    ASSERT_EQ(0, tabs.AddTab(L"", 2, RGB(0, 0, 0), RGB(0, 0, 200)));
    const int arrows = tabs.GetArrowWidth();
    MemoryCanvas canvas(arrows + 200, 18, RGB(1, 2, 3));
    // The canvas stands for a strip as wide as the canvas.
    tabs.MoveWindow(0, 0, canvas.width(), canvas.height(), FALSE);
    tabs.DrawTabs(CDC::FromHandle(canvas.dc()));

    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const int left0 = tabs.GetTabLeft(0), left1 = tabs.GetTabLeft(1);
    ASSERT_GT(left1, left0);
    EXPECT_EQ(RGB(0, 0, 200), canvas.Pixel(left1 + 20, 8)) << "the second tab is filled with its back colour";
    EXPECT_EQ(tabs.GetCurrentTab(), 0);
    // The current tab is drawn last with its current colours and its top edge erased.
    EXPECT_NE(RGB(0, 0, 0), canvas.Pixel(left0 + 20, 0)) << "the current tab joins the cells above";
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(1, 0)) << "the black line over the arrow area";
    // The grip from the outermost pixel column inwards.
    const int right = canvas.width() - 1;
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(right, 9));
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), canvas.Pixel(right - 1, 9));
    EXPECT_EQ(face, canvas.Pixel(right - 2, 9));
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(right - 4, 9));
    EXPECT_EQ(face, canvas.Pixel(right - 5, 9));
    EXPECT_EQ(face, canvas.Pixel(right - 20, 9)) << "the strip beside the tabs is button face";
}

TEST(GridCellArea, TheBackBufferHoldsThePictureAndIsCopiedToTheWindow)
{
    HostWindow host;
    PartsGrid grid;
    Create(grid, host, 2, 10, 200, 100);
    for (long row = 0; row < 10; ++row)
    {
        CUGCell cell;
        grid.GetCell(0, row, &cell);
        cell.SetBackColor(RGB(10 * row, 100, 50));
        grid.SetCell(0, row, &cell);
    }
    ASSERT_EQ(0, grid.m_CUGGrid.SetDoubleBufferMode(1));
    EXPECT_TRUE(grid.m_CUGGrid.GetDoubleBufferMode());

    MemoryCanvas window(200, 100, RGB(1, 2, 3));
    MemoryCanvas buffer(200, 100, RGB(4, 5, 6));
    grid.m_CUGGrid.m_drawHint.AddHint(0, 0, 2, 10);
    grid.m_CUGGrid.DrawCells(CDC::FromHandle(window.dc()), CDC::FromHandle(buffer.dc()));
    EXPECT_EQ(RGB(30, 100, 50), buffer.Pixel(30, 70)) << "cells are drawn off screen";
    EXPECT_EQ(RGB(30, 100, 50), window.Pixel(30, 70)) << "and copied to the window";

    // A one-row scroll moves the off-screen picture and shows it.
    grid.m_CUGGrid.Refresh();
    ASSERT_EQ(0, grid.SetTopRow(1));
    CClientDC dc(&grid.m_CUGGrid);
    for (long row = 1; row <= 5; ++row)
        EXPECT_EQ(RGB(10 * row, 100, 50), dc.GetPixel(30, (int)(row - 1) * 20 + 10)) << row;

    // A resize makes a buffer of the new size; off switches the buffer away.
    grid.MoveWindow(0, 0, 40 + 250, 20 + 120);
    grid.m_CUGGrid.Refresh();
    EXPECT_EQ(RGB(20, 100, 50), dc.GetPixel(30, 30));
    EXPECT_EQ(0, grid.m_CUGGrid.SetDoubleBufferMode(0));
    EXPECT_FALSE(grid.m_CUGGrid.GetDoubleBufferMode());
}

TEST(GridTheme, SwitchedOnTheThemedPathDrawsWhenTheSystemHasATheme)
{
    HostWindow host;
    PartsGrid grid;
    Create(grid, host, 1, 1, 100, 50);
    GridTheme::SetEnabled(true);
    MemoryCanvas canvas(60, 20, RGB(1, 2, 3));
    RECT rect = {0, 0, 60, 20};
    // Whether the themed form exists is the system's answer; the path must agree with it.
    const GridTheme::ThemeHandle theme = GridTheme::OpenTheme(grid.m_CUGGrid.m_hWnd, L"BUTTON");
    const bool drew = GridTheme::DrawBackground(canvas.dc(), 32768, GridTheme::StateNormal, &rect);
    EXPECT_EQ(theme != nullptr, drew);
    if (drew)
    {
        EXPECT_LT(canvas.CountColour(rect, RGB(1, 2, 3)), 60 * 20) << "the themed button left its ink";
    }

    // A theme change closes the cached handles; they open again on the next use.
    grid.m_CUGGrid.SendMessage(WM_THEMECHANGED);
    EXPECT_EQ(drew, GridTheme::DrawBackground(canvas.dc(), 32768, GridTheme::StateNormal, &rect));
    GridTheme::SetEnabled(false);
    GridTheme::CloseThemes();
}

TEST(GridHeadings, TheTopHeadingClipsItsSiblingsAndChildrenAsTheCellAreaDoes)
{
    HostWindow host;
    PartsGrid grid;
    Create(grid, host, 4, 20, 200, 100);
    const LONG clip = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    EXPECT_EQ(clip, ::GetWindowLongW(grid.m_CUGTopHdg.m_hWnd, GWL_STYLE) & clip);
    EXPECT_EQ(clip, ::GetWindowLongW(grid.m_CUGGrid.m_hWnd, GWL_STYLE) & clip);
}
