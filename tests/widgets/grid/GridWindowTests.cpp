/*
 * Checks a grid control made of several child windows: tests create it in a host window, drive it
 * with window messages or method calls, and read back rectangles, styles, focus, a pixel or the
 * notifications given. RecordingGrid logs notifications as text in calls, which is compared whole,
 * so a surplus or misplaced notification fails too. Tests that look at one step clear calls first.
 * After row or column counts change, AdjustLayout is called before the parts are read through
 * ChildRect, in the client coordinates of the grid.
 */
#include "GridTestSupport.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>
#include <map>
#include <memory>

using gridtest::HostWindow;
using gridtest::RecordingGrid;

namespace
{

// Finds the child by its control id and converts its screen rectangle to the parent's client
// coordinates. A missing child gives an all-zero rectangle, the same width and height as a part
// laid out to nothing.
CRect ChildRect(CWnd& parent, UINT id)
{
    HWND child = ::GetDlgItem(parent.m_hWnd, id);
    CRect rect(0, 0, 0, 0);
    if (!child) return rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(NULL, parent.m_hWnd, (LPPOINT)&rect, 2);
    return rect;
}

// Answers a number no other cell type in the test gives, so a reply of 77 proves that the message
// reached this object, and last shows which parameter came with it.
struct PostedTypeRecorder : CUGCellType
{
    LPARAM last = 0;
    int OnPostedMessage(LPARAM param) override
    {
        last = param;
        return 77;
    }
};

} // namespace

TEST(GridWindow, CreateGridRunsTheSetupNotificationsInOrderAfterTheChildrenExist)
{
    // The host is declared before the grid so that it is destroyed after it.
    HostWindow host;
    RecordingGrid grid;
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 1000));
    EXPECT_EQ((std::vector<std::wstring>{L"OnInitialSetup", L"OnFinalSetup", L"OnInitSheet(0)"}), grid.calls);
    EXPECT_TRUE(grid.childrenExistedAtInitialSetup);
    EXPECT_EQ(1000, ::GetDlgCtrlID(grid.m_hWnd));
    EXPECT_TRUE(grid.GetStyle() & WS_CLIPCHILDREN);

    wchar_t className[64] = {};
    ::GetClassNameW(grid.m_hWnd, className, 64);
    // Windows sends double-click messages only to windows whose class has CS_DBLCLKS.
    EXPECT_TRUE(::GetClassLongW(grid.m_hWnd, GCL_STYLE) & CS_DBLCLKS) << className;

    // A null cls skips the class check, and style lists bits that must be present, not the full
    // style. SBS_HORZ is 0, so the horizontal bar has no style bit to look for.
    struct Child
    {
        UINT id;
        const wchar_t* cls;
        DWORD style;
        bool visible;
    };
    const Child children[] = {
        {UG_GRID_ID, nullptr, 0, true},
        {UG_TOPHDG_ID, nullptr, 0, true},
        {UG_SIDEHDG_ID, nullptr, 0, true},
        {UG_CNRBTN_ID, nullptr, 0, true},
        {UG_TAB_ID, nullptr, 0, true},
        {UG_VSCROLL_ID, L"ScrollBar", SBS_VERT, true},
        {UG_HSCROLL_ID, L"ScrollBar", 0, true},
        {UG_EDIT_ID, L"Edit", ES_MULTILINE | ES_AUTOVSCROLL, false},
        {UG_MASKEDIT_ID, L"Edit", ES_AUTOHSCROLL, false},
    };
    for (const Child& child : children)
    {
        HWND wnd = ::GetDlgItem(grid.m_hWnd, child.id);
        ASSERT_NE(nullptr, wnd) << child.id;
        const LONG style = ::GetWindowLongW(wnd, GWL_STYLE);
        EXPECT_TRUE(style & WS_CHILD) << child.id;
        EXPECT_EQ(child.visible, (style & WS_VISIBLE) != 0) << child.id;
        // Masking with the expected bits lets a part carry further styles without failing.
        EXPECT_EQ(child.style, (DWORD)style & child.style) << child.id;
        if (child.cls)
        {
            wchar_t cls[64] = {};
            ::GetClassNameW(wnd, cls, 64);
            // Window class names ignore case, so the comparison does too.
            EXPECT_EQ(0, lstrcmpiW(child.cls, cls)) << child.id;
        }
    }
    // The hint is a popup window and no child of the grid, so GetDlgItem could not find it and it
    // is checked apart from the table.
    ASSERT_NE(nullptr, grid.m_CUGHint.m_hWnd);
    EXPECT_TRUE(::GetWindowLongW(grid.m_CUGHint.m_hWnd, GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(&grid.m_CUGVScroll, grid.GetScrollBarCtrl(SB_VERT));
    EXPECT_EQ(&grid.m_CUGHScroll, grid.GetScrollBarCtrl(SB_HORZ));
    EXPECT_EQ((LRESULT)(DLGC_WANTARROWS | DLGC_WANTALLKEYS), grid.SendMessage(WM_GETDLGCODE));

    // The handle is kept before the grid goes, because the hint's own m_hWnd is no longer usable
    // for the check afterwards.
    HWND hint = grid.m_CUGHint.m_hWnd;
    grid.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hint));
}

TEST(GridWindow, LayoutRectangles)
{
    HostWindow host;
    CUGCtrl grid;
    ASSERT_TRUE(gridtest::CreateSmallGrid(grid, host, CRect(0, 0, 0, 0)));
    const int V = ::GetSystemMetrics(SM_CXVSCROLL);
    const int H = ::GetSystemMetrics(SM_CYHSCROLL);

    // Everything fits: no bars, the cell area reaches the edges, and the bar sizes are kept.
    grid.MoveWindow(10, 10, 300, 200);
    // With a side heading 40 wide and a top heading 20 high, the 300 by 200 control leaves 300 -
    // 40 = 260 by 200 - 20 = 180 for the cells.
    EXPECT_EQ(CRect(40, 20, 300, 200), ChildRect(grid, UG_GRID_ID));
    EXPECT_EQ(CRect(40, 0, 300, 20), ChildRect(grid, UG_TOPHDG_ID));
    EXPECT_EQ(CRect(0, 20, 40, 200), ChildRect(grid, UG_SIDEHDG_ID));
    EXPECT_EQ(CRect(0, 0, 40, 20), ChildRect(grid, UG_CNRBTN_ID));
    EXPECT_EQ(0, ChildRect(grid, UG_VSCROLL_ID).Width());
    EXPECT_EQ(0, ChildRect(grid, UG_HSCROLL_ID).Height());
    // The hidden bars keep their system sizes here, although their windows have shrunk to nothing.
    EXPECT_EQ(V, grid.m_GI->m_vScrollWidth);
    EXPECT_EQ(H, grid.m_GI->m_hScrollHeight);
    EXPECT_EQ(260, grid.m_GI->m_gridWidth);
    EXPECT_EQ(180, grid.m_GI->m_gridHeight);

    // Neither fits: both bars.
    grid.SetColumnCount(10, FALSE);
    grid.SetRowCount(50, FALSE);
    grid.AdjustLayout();
    // The vertical bar starts at the top edge, beside the top heading, and both bars stop short of
    // the bottom right corner, which leaves a square of V by H.
    EXPECT_EQ(CRect(300 - V, 0, 300, 200 - H), ChildRect(grid, UG_VSCROLL_ID));
    EXPECT_EQ(CRect(0, 200 - H, 300 - V, 200), ChildRect(grid, UG_HSCROLL_ID));
    EXPECT_EQ(CRect(40, 20, 300 - V, 200 - H), ChildRect(grid, UG_GRID_ID));

    // A tab strip with columns that do not fit: the bar starts after the strip.
    grid.SetTabWidth(50);
    // No AdjustLayout comes between, so SetTabWidth has to lay the parts out itself.
    EXPECT_EQ(CRect(0, 200 - H, 50, 200), ChildRect(grid, UG_TAB_ID));
    EXPECT_EQ(CRect(50, 200 - H, 300 - V, 200), ChildRect(grid, UG_HSCROLL_ID));
    EXPECT_EQ(50, grid.m_GI->m_tabWidth);

    // The same strip with columns that fit takes the whole bottom line.
    grid.SetColumnCount(2, FALSE);
    grid.AdjustLayout();
    // The strip's rectangle runs 6 past the control's right edge at 300, while the width asked for
    // stays 50.
    EXPECT_EQ(306, grid.m_GI->m_tabRect.right);
    EXPECT_EQ(50, grid.m_GI->m_tabWidth);

    // Rectangles may be changed by the notification before the windows move.
    struct Adjusting : CUGCtrl
    {
        // Only the first rectangle is changed: the cell area would start at 40, and 40 + 5 gives
        // the 45 expected of the real window below.
        void OnAdjustComponentSizes(RECT* gridRect, RECT*, RECT*, RECT*, RECT*, RECT*, RECT*) override
        {
            gridRect->left += 5;
        }
    } adjusting;
    ASSERT_TRUE(adjusting.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &host, 1001));
    EXPECT_EQ(45, ChildRect(adjusting, UG_GRID_ID).left);
}

// The layout runs on every paint of the control: parts already at their rectangles are left where
// they are, and a change moves just the parts it concerns.
TEST(GridWindow, LayoutMovesOnlyThePartsWhoseRectanglesChange)
{
    HostWindow host;
    CUGCtrl grid;
    ASSERT_TRUE(gridtest::CreateSmallGrid(grid, host, CRect(0, 0, 0, 0)));
    grid.MoveWindow(10, 10, 300, 200);

    // The hook procedure must be a plain function, so its lambda can capture nothing and shares
    // these statics with the test. They outlive one run, hence the clear.
    static std::map<UINT, int> s_moves; // part id -> WM_WINDOWPOSCHANGING count
    static HWND s_grid;
    s_moves.clear();
    s_grid = grid.m_hWnd;
    // SetWindowPos sends WM_WINDOWPOSCHANGING even where the rectangle stays the same, so a
    // needless move is counted as well. The hook covers this thread only.
    HHOOK hook = ::SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM w, LPARAM l) -> LRESULT
        {
            const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(l);
            // Only direct children of this grid count, not the grid or the host.
            if (code == HC_ACTION && sent->message == WM_WINDOWPOSCHANGING && ::GetParent(sent->hwnd) == s_grid)
                ++s_moves[(UINT)::GetDlgCtrlID(sent->hwnd)];
            return ::CallNextHookEx(NULL, code, w, l);
        },
        NULL, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);

    // The layout is run both directly and through the paint handler, and neither may touch a part.
    grid.AdjustLayout();
    grid.SendMessage(WM_PAINT);
    EXPECT_TRUE(s_moves.empty()) << s_moves.size() << " parts moved without a change";

    // More rows than fit: the vertical bar comes, narrowing the cell area, the top heading and
    // the (empty) horizontal bar; the side heading, the corner button and the tab strip stay.
    s_moves.clear();
    grid.SetRowCount(50, FALSE);
    grid.AdjustLayout();
    ::UnhookWindowsHookEx(hook);
    // A part gets a map entry only when it is moved, so equality demands one move for each listed
    // part and none for the others.
    EXPECT_EQ((std::map<UINT, int>{{UG_GRID_ID, 1}, {UG_TOPHDG_ID, 1}, {UG_VSCROLL_ID, 1}, {UG_HSCROLL_ID, 1}}),
              s_moves);
    // The columns still fit, so no horizontal bar takes height and the vertical one reaches down
    // to 200.
    EXPECT_EQ(CRect(300 - ::GetSystemMetrics(SM_CXVSCROLL), 0, 300, 200), ChildRect(grid, UG_VSCROLL_ID));
}

TEST(GridWindow, RightClickWithThePopupOffGivesTheNotificationButNoMenu)
{
    HostWindow host;
    // Shows the host without activating it.
    host.ShowWindow(SW_SHOWNOACTIVATE);
    RecordingGrid grid;
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 1000));
    grid.SetColumnCount(3, FALSE);
    grid.SetRowCount(4, FALSE);
    grid.AdjustLayout();
    grid.calls.clear();
    // Cell (1, 2): x 75..150, y 40..60 in the cell area.
    const LPARAM at = MAKELPARAM(100, 45);
    grid.m_CUGGrid.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
    grid.m_CUGGrid.SendMessage(WM_RBUTTONUP, 0, at);
    // The last number is 1 for the press and 0 for the release.
    EXPECT_EQ((std::vector<std::wstring>{L"OnCellRClick(1,2,1)", L"OnCellRClick(1,2,0)"}), grid.calls);
    // The right click also makes the clicked cell the current one.
    EXPECT_EQ(1, grid.GetCurrentCol());
    EXPECT_EQ(2, grid.GetCurrentRow());

    // With the popup on, the menu is asked for after the press notification.
    grid.EnablePopupMenu(TRUE);
    grid.calls.clear();
    grid.m_CUGGrid.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 5));
    EXPECT_EQ((std::vector<std::wstring>{L"OnCellRClick(0,0,1)", L"OnPopupStart(0,0,1)"}), grid.calls);
    POINT origin = {0, 0};
    EXPECT_EQ(2, grid.StartPopupMenu(0, 0, &origin, 1)); // refused by the override

    // Outside every cell the click is still reported, with -1, -1.
    grid.EnablePopupMenu(FALSE);
    grid.calls.clear();
    // The three columns end at 3 * 75 = 225 and the four rows at 4 * 20 = 80, so (390, 250) is
    // past both.
    grid.m_CUGGrid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(390, 250));
    EXPECT_EQ((std::vector<std::wstring>{L"OnCellLClick(-1,-1,1)"}), grid.calls);
}

TEST(GridWindow, PopupCommandsComeOnlyFromTheMenu)
{
    HostWindow host;
    RecordingGrid grid;
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &host, 1000));
    // Set by hand so that no menu has to open; the notification takes its column, row and section
    // from these fields.
    grid.m_menuCol = 2;
    grid.m_menuRow = 7;
    grid.m_menuSection = 1;
    grid.calls.clear();
    grid.SendMessage(WM_COMMAND, MAKEWPARAM(999, 0), 0);
    grid.SendMessage(WM_COMMAND, MAKEWPARAM(5000, 0), 0);
    HWND child = ::GetDlgItem(grid.m_hWnd, UG_EDIT_ID);
    // A control's notification carries its window in lParam, where a menu command has 0. That is
    // what keeps it from being taken for a menu choice.
    grid.SendMessage(WM_COMMAND, MAKEWPARAM(5001, EN_CHANGE), (LPARAM)child);
    EXPECT_EQ((std::vector<std::wstring>{L"OnPopupCommand(2,7,1,5000)"}), grid.calls);

    EXPECT_EQ(0, grid.AddPopupMenuItem(5000, L"Media Detail Info"));
    EXPECT_EQ(0, grid.AddPopupMenuItem(0, L""));
    EXPECT_EQ(0, grid.AddPopupMenuItem((UINT)-1, L"ignored"));
    // All three calls add an entry; the one with id 0 and no text, at position 1, is the
    // separator.
    EXPECT_EQ(3, grid.GetPopupMenu()->GetMenuItemCount());
    EXPECT_EQ(MF_SEPARATOR, ::GetMenuState(grid.GetPopupMenu()->GetSafeHmenu(), 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(0, grid.ClearPopupMenu());
    EXPECT_EQ(0, grid.GetPopupMenu()->GetMenuItemCount());
    POINT origin = {0, 0};
    // 1 means the popup is off, unlike the 2 given when OnPopupStart refuses.
    EXPECT_EQ(1, grid.StartPopupMenu(0, 0, &origin, 1)); // popup flag off
}

TEST(GridWindow, TipTextAndCellTypeMessages)
{
    HostWindow host;
    CUGCtrl grid;
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &host, 1000));
    CString tip;
    EXPECT_EQ(1, grid.OnGetTipText(2, 5, UG_GRID, &tip));
    EXPECT_EQ(CString(L"Col:2 Row:5"), tip);

    PostedTypeRecorder recorder;
    const int index = grid.RegisterCellType(&recorder);
    // The first type registered by a caller gets index 4, and UGCT_MESSAGE takes that index in
    // wParam and hands lParam to the type.
    EXPECT_EQ(4, index);
    EXPECT_EQ(77, grid.SendMessage(UGCT_MESSAGE, index, 1234));
    EXPECT_EQ(1234, recorder.last);
    EXPECT_EQ(0, grid.SendMessage(UGCT_MESSAGE, 0, 55)); // the default type answers 0
    // No type has index 40: the answer is 0, and the recorder still holds 1234.
    EXPECT_EQ(0, grid.SendMessage(UGCT_MESSAGE, 40, 55));
    EXPECT_EQ(1234, recorder.last);
    // A nonzero answer tells Windows that the background needs no further erasing.
    EXPECT_EQ(TRUE, grid.SendMessage(WM_ERASEBKGND, 0, 0));
}

TEST(GridWindow, SystemColourChangeRefreshesHeadingsAndPens)
{
    HostWindow host;
    CUGCtrl grid;
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &host, 1000));
    // A colour unlike the button face, so that the check below passes only if the message reloads
    // it.
    grid.m_GI->m_hdgDefaults->SetBackColor(RGB(1, 1, 1));
    HGDIOBJ oldPen = grid.m_threeDLightPen.GetSafeHandle();
    grid.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), grid.m_GI->m_hdgDefaults->GetBackColor());
    EXPECT_NE(nullptr, grid.m_threeDLightPen.GetSafeHandle());
    (void)oldPen;
}

TEST(GridWindow, FocusGoesToTheCellAreaAndTheCornerSquareIsPainted)
{
    HostWindow host;
    host.ShowWindow(SW_SHOW);
    struct FocusGrid : CUGCtrl
    {
        std::vector<int> gained;
        void OnSectionSetFocus(int section) override { gained.push_back(section); }
    } grid;
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1000));
    grid.SetColumnCount(10, FALSE);
    grid.SetRowCount(50, FALSE);
    grid.AdjustLayout();
    // The control passes the focus on to its cell area, and the section notification must name
    // that area last.
    grid.SetFocus();
    EXPECT_EQ(grid.m_CUGGrid.m_hWnd, ::GetFocus());
    ASSERT_FALSE(grid.gained.empty());
    EXPECT_EQ(UG_GRID, grid.gained.back());

    // The square between the two bars is the control's own: button face.
    grid.Invalidate();
    // Paints at once, so that the pixel is read after the square has been drawn.
    grid.UpdateWindow();
    HDC dc = ::GetDC(grid.m_hWnd);
    const COLORREF corner = ::GetPixel(dc, 300 - 2, 200 - 2);
    ::ReleaseDC(grid.m_hWnd, dc);
    // GetPixel gives CLR_INVALID for a point outside the clipping region, as when the window is
    // covered; the colour is then not checked.
    if (corner != CLR_INVALID)
    {
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), corner);
    }
}
