// The check box, drop list, arrow, ellipsis, note and progress cell types: drawing into memory
// and input through real messages to a shown grid.
#include "GridTestSupport.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "widgets/grid/UGEllipsisType.h"
#include "widgets/grid/UGLstBox.h"
#include "widgets/grid/UGNoteType.h"
#include "widgets/grid/UGProgressType.h"
#include <afxcoll.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using testsupport::MemoryCanvas;
using testsupport::PumpUntil;

namespace
{

const COLORREF kWhite = RGB(255, 255, 255);
// The colour in which the check box's frame and mark are looked for.
const COLORREF kDark = RGB(58, 58, 58);
// Differs from the white background and the black text, so counting it finds only highlighted
// pixels.
const COLORREF kHighlight = RGB(0, 0, 200);

// One call of OnCellTypeEvent. What param holds depends on the type and the code: a check box
// passes the new value, a drop list passes an index with code 102 and a pointer with 100, 101 and
// 103. Those pointers are to be followed only inside the answer hook, while the event is being
// raised.
struct Event
{
    int type;
    int col;
    long row;
    long code;
    LONG_PTR param;
};

// A grid that records cell-type events and clicks and answers events through a hook.
class EventGrid : public CUGCtrl
{
public:
    std::vector<Event> events;
    // The processed flag of each press, in order; true means that the cell type took the click for
    // itself.
    std::vector<BOOL> clickAnswers;
    std::function<int(const Event&)> answer;

    // The event is recorded before the hook is asked, so a refused event still shows up in the
    // list. Without a hook the answer is 1, which lets the action go on.
    int OnCellTypeEvent(int typeIndex, int col, long row, long eventCode, LONG_PTR param) override
    {
        const Event e{typeIndex, col, row, eventCode, param};
        events.push_back(e);
        return answer ? answer(e) : 1;
    }
    void OnCellLClick(int, long, int down, RECT*, POINT*, BOOL processed) override
    {
        if (down) clickAnswers.push_back(processed);
    }
};

// A shown host with a grid of plain colours: 4 columns of 80, rows of 30.
struct ShownGrid
{
    // Declared before the grid, which is its child window: members are destroyed in reverse order,
    // so the grid goes before its parent.
    testsupport::HostWindow host{testsupport::HostOptions().At(0, 0, 500, 400).Visible()};
    EventGrid grid;
    CFont font;

    explicit ShownGrid(long rows = 6)
    {
        // Without antialiasing the text brings no blended shades into the pixels.
        font.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"Tahoma");
        // These are the column defaults, which cells without colours of their own fall back on.
        grid.m_GI->m_colDefaultTemplate->SetBackColor(kWhite);
        grid.m_GI->m_colDefaultTemplate->SetTextColor(RGB(0, 0, 0));
        grid.m_GI->m_colDefaultTemplate->SetHighlightBackColor(kHighlight);
        grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 380), &host, 1000);
        grid.SetDefaultFont(&font);
        grid.SetColumnCount(4);
        for (int c = 0; c < 4; ++c) grid.SetColumnWidth(c, 80);
        grid.SetDefRowHeight(30);
        grid.SetRowCount(rows);
        for (long r = 0; r < rows; ++r) grid.SetRowHeight(r, 30);
        grid.RedrawAll();
        // Lets the creation and paint messages run out, so that a test starts from a settled grid.
        testsupport::PumpUntilIdle();
    }
    HWND area() const { return grid.m_CUGGrid.m_hWnd; }
    // The rectangle is in the coordinates of the cell area, the window that the mouse messages are
    // sent to.
    RECT Cell(int col, long row)
    {
        RECT rect = {};
        grid.GetCellRect(col, row, &rect);
        return rect;
    }
    // Sends press and release straight to the cell area. SendMessage returns once they are
    // handled, so results can be checked at once, and the real cursor does not move.
    void Click(int x, int y)
    {
        ::SendMessageW(area(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(area(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    std::wstring Text(int col, long row)
    {
        CString text;
        grid.GetTextAt(col, row, &text);
        return (LPCTSTR)text;
    }
    // The codes in the order the events arrived, for comparing a whole sequence in one go.
    std::vector<long> Codes() const
    {
        std::vector<long> codes;
        for (const Event& e : grid.events) codes.push_back(e.code);
        return codes;
    }
};

// Changes the cell that is already there, so properties set earlier, such as read-only, stay
// unless they are overwritten here. Index 2 is the check box, the same number its events report as
// their type.
void SetCheckBox(CUGCtrl& grid, int col, long row, long style, LPCTSTR text)
{
    CUGCell cell;
    grid.GetCell(col, row, &cell);
    cell.SetCellTypeIndex(2);
    cell.SetCellTypeStyle(style);
    cell.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
    cell.SetText(text);
    grid.SetCell(col, row, &cell);
}

// Calls the cell type's Draw directly on the memory canvas, so the grid needs no window. The
// composed cell is used, not the stored one, so that defaults such as the column's colours take
// part.
void DrawCell(CUGCtrl& grid, MemoryCanvas& canvas, int col, long row, RECT rect, int selected = 0, int current = 0)
{
    CUGCell cell;
    grid.GetCellComposed(col, row, &cell);
    grid.GetCellType(cell.GetCellTypeIndex())
        ->Draw(CDC::FromHandle(canvas.dc()), &rect, col, row, &cell, selected, current);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Check box

TEST(GridCheckBox, BoxIsPlacedByTheAlignmentOnAGridLinedRow)
{
    CUGCtrl grid;
    grid.SetColumnCount(1, FALSE);
    grid.SetRowCount(1, FALSE);
    grid.SetGridLines(TRUE);
    SetCheckBox(grid, 0, 0, UGCT_CHECKBOXUSEALIGN | UGCT_CHECKBOXCHECKMARK, L"0");
    for (int width : {60, 75, 100})
    {
        MemoryCanvas canvas(120, 40, kWhite);
        const RECT rect = {10, 5, 10 + width, 35};
        DrawCell(grid, canvas, 0, 0, rect);
        // The grid line takes one pixel of the width, and half of the 12-pixel box is subtracted
        // from the centre. For a width of 60 that is 10 + 59 / 2 - 6 = 33, for 75 it is 41. The
        // even and odd widths pin down the rounding.
        const int x = rect.left + (width - 1) / 2 - 6;
        // The same sum for the height of 30: 29 / 2 - 6 = 8.
        const int y = rect.top + 8;
        EXPECT_EQ(kDark, canvas.Pixel(x, y)) << width;
        EXPECT_EQ(kDark, canvas.Pixel(x + 12, y + 12)) << width; // a 12-pixel box
        EXPECT_NE(kDark, canvas.Pixel(x - 1, y)) << width;
        EXPECT_NE(kDark, canvas.Pixel(x, y - 1)) << width;
        // The rectangle leaves out the frame on all four sides, so a dark pixel in it could only
        // belong to a mark.
        EXPECT_EQ(0, canvas.CountColour(RECT{x + 1, y + 1, x + 12, y + 12}, kDark)) << width; // unchecked
    }
}

TEST(GridCheckBox, MarksAndPatternFollowTheValueAndStyle)
{
    CUGCtrl grid;
    grid.SetColumnCount(1, FALSE);
    grid.SetRowCount(1, FALSE);
    grid.SetGridLines(FALSE);
    const RECT rect = {0, 0, 80, 30};
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Gives the inside of a left-aligned box: it starts 3 pixels from the left and 30 / 2 - 6 = 9
    // from the top, and the added 1 and 12 cut off the frame. For the cell used here that is 4,10
    // to 15,21.
    auto box = [](const RECT& r)
    {
        return RECT{r.left + 3 + 1, r.top + 9 + 1, r.left + 3 + 12, r.top + 9 + 12};
    };
    struct Row
    {
        const wchar_t* name;
        long style;
        const wchar_t* text;
        BOOL readOnly;
        bool mark;
        bool pattern;
    };
    const Row rows[] = {
        {L"cross checked", 0, L"1", 0, true, false},    {L"tick checked", UGCT_CHECKBOXCHECKMARK, L"1", 0, true, false},
        {L"unchecked", 0, L"0", 0, false, false},       {L"third state", UGCT_CHECKBOX3STATE, L"2", 0, true, true},
        {L"read-only checked", 0, L"1", 1, true, true},
    };
    for (const Row& row : rows)
    {
        SetCheckBox(grid, 0, 0, row.style, row.text);
        // SetCheckBox centres the box, so the alignment is put back to the left, where the box
        // lambda expects it.
        grid.SetAlignmentAt(0, 0, UG_ALIGNLEFT | UG_ALIGNVCENTER);
        CUGCell cell;
        grid.GetCell(0, 0, &cell);
        // Written for every row, also when it is 0, because the rows share one stored cell and
        // would otherwise inherit the previous setting.
        cell.SetReadOnly(row.readOnly);
        grid.SetCell(0, 0, &cell);
        MemoryCanvas canvas(80, 30, kWhite);
        DrawCell(grid, canvas, 0, 0, rect);
        // The inside is 11 by 11, 121 pixels, so a checkerboard gives about 60 in the face colour.
        // The limit of 20 leaves room for a mark drawn over the pattern.
        const RECT inside = box(rect);
        EXPECT_EQ(row.mark, canvas.CountColour(inside, kDark) > 0) << row.name;
        // Half the checkerboard is the button face (the other half, the highlight, may be white).
        EXPECT_EQ(row.pattern, canvas.CountColour(inside, face) > 20) << row.name;
    }
}

TEST(GridCheckBox, ThreeDimensionalBoxesDrawTheirMarkInsideTheInnerFrame)
{
    CUGCtrl grid;
    grid.SetColumnCount(1, FALSE);
    grid.SetRowCount(1, FALSE);
    grid.SetGridLines(FALSE);
    // A 12-pixel box at (3, 9): its inside without the frames' lines.
    const RECT rect = {0, 0, 80, 30};
    const RECT inside = {5, 11, 14, 20};
    // Draws a checked box in the given style and returns the outermost dark pixels inside it as
    // "left,top,right,bottom", both ends inclusive.
    auto markBounds = [&](long style)
    {
        SetCheckBox(grid, 0, 0, style, L"1");
        grid.SetAlignmentAt(0, 0, UG_ALIGNLEFT | UG_ALIGNVCENTER);
        MemoryCanvas canvas(80, 30, kWhite);
        DrawCell(grid, canvas, 0, 0, rect);
        // The bounds start inside out, so the first dark pixel sets all four. With no mark the
        // result would be "14,20,4,10", which matches neither expectation.
        RECT bounds = {inside.right, inside.bottom, inside.left - 1, inside.top - 1};
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x)
                if (canvas.Pixel(x, y) == kDark)
                {
                    bounds.left = std::min<LONG>(bounds.left, x);
                    bounds.top = std::min<LONG>(bounds.top, y);
                    bounds.right = std::max<LONG>(bounds.right, x);
                    bounds.bottom = std::max<LONG>(bounds.bottom, y);
                }
        return std::to_string(bounds.left) + "," + std::to_string(bounds.top) + "," + std::to_string(bounds.right) +
               "," + std::to_string(bounds.bottom);
    };
    // A plain box is one pixel of frame; a three-dimensional one is two, so its cross is one
    // pixel smaller on every side.
    const std::string plain = markBounds(0);
    // The plain cross fills the 9 by 9 inside completely. The comparison below means nothing
    // without this, hence the assertion.
    ASSERT_EQ("5,11,13,19", plain);
    // One pixel less on each side leaves 7 by 7: 6 to 12 across and 12 to 18 down.
    for (long style : {0x100L, 0x200L}) EXPECT_EQ("6,12,12,18", markBounds(style)) << std::hex << style;
}

TEST(GridCheckBox, ClickInsideTheBoxTogglesAndRaisesEvent53)
{
    ShownGrid g;
    g.grid.SetGridLines(TRUE);
    SetCheckBox(g.grid, 1, 1, UGCT_CHECKBOXUSEALIGN | UGCT_CHECKBOXCHECKMARK, L"1");
    const RECT cell = g.Cell(1, 1);
    const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;

    // The box sits in the middle of the 80-pixel cell, about 33 pixels from its left edge, so 3
    // pixels in is well clear of it.
    g.Click(cell.left + 3, cy); // in the cell, beside the box
    ASSERT_EQ(1u, g.grid.clickAnswers.size());
    // A press beside the box is passed on as not processed, and neither the value nor the event
    // list changes.
    EXPECT_FALSE(g.grid.clickAnswers[0]);
    EXPECT_EQ(L"1", g.Text(1, 1));
    EXPECT_TRUE(g.grid.events.empty());

    g.Click(cx, cy);
    ASSERT_EQ(2u, g.grid.clickAnswers.size());
    EXPECT_TRUE(g.grid.clickAnswers[1]);
    EXPECT_EQ(L"0", g.Text(1, 1));
    CUGCell stored;
    g.grid.GetCell(1, 1, &stored);
    // Toggling stores the new value as a number, although it still reads back as the text "0".
    EXPECT_EQ(UGCELLDATA_NUMBER, stored.GetDataType());
    ASSERT_EQ(1u, g.grid.events.size());
    EXPECT_EQ(2, g.grid.events[0].type);
    EXPECT_EQ(1, g.grid.events[0].col);
    EXPECT_EQ(1, g.grid.events[0].row);
    EXPECT_EQ(53, g.grid.events[0].code);
    // The parameter is the value after the toggle: 1 has become 0.
    EXPECT_EQ(0, g.grid.events[0].param);

    // The release never toggles; a double click toggles again.
    POINT point = {cx, cy};
    // Called directly, with 0 for a release, so that its return value can be seen.
    EXPECT_FALSE(g.grid.m_checkBoxType.OnLClick(1, 1, 0, const_cast<RECT*>(&cell), &point));
    EXPECT_EQ(L"0", g.Text(1, 1));
    ::SendMessageW(g.area(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cx, cy));
    EXPECT_EQ(L"1", g.Text(1, 1));
    // The double click added one event to the first click's; the releases added none.
    EXPECT_EQ(2u, g.grid.events.size());
}

TEST(GridCheckBox, ThreeStatesCycleWithTheSpaceBar)
{
    ShownGrid g;
    SetCheckBox(g.grid, 0, 0, UGCT_CHECKBOX3STATE, L"0");
    // The key goes to the type of the current cell, so the check box has to be made current first.
    g.grid.GotoCell(0, 0);
    std::vector<std::wstring> seen;
    for (int i = 0; i < 4; ++i)
    {
        ::SendMessageW(g.area(), WM_CHAR, L' ', 1);
        seen.push_back(g.Text(0, 0));
    }
    // Starting from 0 the states run 1, 2 and back to 0; the fourth press shows that the cycle
    // goes round.
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"0", L"1"}), seen);
    ASSERT_EQ(4u, g.grid.events.size());
    // The second press led to state 2 and the third to 0: the event carries the new state.
    EXPECT_EQ(2, g.grid.events[1].param);
    EXPECT_EQ(0, g.grid.events[2].param);

    // Another character goes on untouched.
    ::SendMessageW(g.area(), WM_CHAR, L'x', 1);
    EXPECT_EQ(L"1", g.Text(0, 0));
}

TEST(GridCheckBox, ReadOnlyAndDisabledBoxesIgnoreClicksAndSpace)
{
    ShownGrid g;
    SetCheckBox(g.grid, 0, 0, UGCT_CHECKBOXUSEALIGN, L"1");
    CUGCell cell;
    g.grid.GetCell(0, 0, &cell);
    cell.SetReadOnly(TRUE);
    g.grid.SetCell(0, 0, &cell);
    // The second box is blocked by its style bit, the first by the cell's read-only property, so
    // both ways are covered.
    SetCheckBox(g.grid, 1, 0, UGCT_CHECKBOXUSEALIGN | UGCT_CHECKBOXDISABLED, L"0");
    for (int col : {0, 1})
    {
        const RECT r = g.Cell(col, 0);
        // The middle of the cell is where a live box with this style would toggle.
        g.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        g.grid.GotoCell(col, 0);
        ::SendMessageW(g.area(), WM_CHAR, L' ', 1);
    }
    EXPECT_EQ(L"1", g.Text(0, 0));
    EXPECT_EQ(L"0", g.Text(1, 0));
    EXPECT_TRUE(g.grid.events.empty());
}

TEST(GridCheckBox, BestSize)
{
    CUGCtrl grid;
    CUGCell cell;
    HDC dc = ::CreateCompatibleDC(NULL);
    CSize size(80, 20);
    cell.SetCellTypeStyle(UGCT_CHECKBOXUSEALIGN);
    grid.m_checkBoxType.GetBestSize(CDC::FromHandle(dc), &size, &cell);
    // With no text to measure, the answer depends on the box alone: the 80 by 20 passed in is
    // replaced, not enlarged.
    EXPECT_EQ(CSize(18, 2), size);
    cell.SetCellTypeStyle(0);
    grid.m_checkBoxType.GetBestSize(CDC::FromHandle(dc), &size, &cell);
    EXPECT_EQ(CSize(18, 2), size); // no text
    cell.SetText(L"1");
    cell.SetLabel(L"Caption");
    grid.m_checkBoxType.GetBestSize(CDC::FromHandle(dc), &size, &cell);
    // The caption's width depends on the font in the device context, so only a lower bound is
    // checked.
    EXPECT_GT(size.cx, 24);
    ::DeleteDC(dc);
}

// ---------------------------------------------------------------------------------------------
// Drop list

namespace
{
// Index 1 is the drop list. The label holds the choices and the text holds the value chosen; the
// default "old" is not among the choices, so an unchanged cell is easy to tell.
void SetDropList(CUGCtrl& grid, int col, long row, LPCTSTR label, LPCTSTR text = L"old")
{
    CUGCell cell;
    grid.GetCell(col, row, &cell);
    cell.SetCellTypeIndex(1);
    cell.SetLabel(label);
    cell.SetText(text);
    grid.SetCell(col, row, &cell);
}

// Each item, the last one too, ends in a line feed, because a piece without one is not listed.
CString Items(int count)
{
    CString label;
    for (int i = 0; i < count; ++i)
    {
        CString item;
        item.Format(L"Item %d\n", i);
        label += item;
    }
    return label;
}

// Opens the list of the current cell with Enter.
CUGLstBox* OpenWithEnter(ShownGrid& g, int col, long row)
{
    g.grid.GotoCell(col, row);
    ::SendMessageW(g.area(), WM_KEYDOWN, VK_RETURN, 1);
    // The list object stays with the cell type while its window comes and goes, so the handle is
    // checked before visibility. Null tells the caller that the list did not open.
    CUGLstBox* list = g.grid.m_dropListType.GetListBox();
    return (list->m_hWnd && list->IsWindowVisible()) ? list : nullptr;
}
} // namespace

TEST(GridDropList, ItemsAreTheLineFedPiecesOfTheLabel)
{
    ShownGrid g;
    SetDropList(g.grid, 1, 1, L"Red\nGreen");
    CUGLstBox* list = OpenWithEnter(g, 1, 1);
    ASSERT_NE(nullptr, list);
    // "Green" has no line feed after it and is left out, so only "Red" is listed.
    EXPECT_EQ(1, list->GetCount());
    CString item;
    list->GetText(0, item);
    EXPECT_EQ(CString(L"Red"), item);
    EXPECT_EQ(list->m_hWnd, ::GetFocus());
    EXPECT_NE(UG_EDIT_ID, ::GetDlgCtrlID(list->m_hWnd));
    EXPECT_NE(UG_MASKEDIT_ID, ::GetDlgCtrlID(list->m_hWnd));
    EXPECT_EQ(g.area(), ::GetParent(list->m_hWnd));
}

TEST(GridDropList, TwentyItemsShowFifteenRowsAndOpenHigherNearTheBottom)
{
    // Twelve rows of 30 nearly fill the grid's 380 pixels, which gives the second half of the test
    // a cell close to the bottom edge.
    ShownGrid g(12);
    SetDropList(g.grid, 0, 1, Items(20));
    CUGLstBox* list = OpenWithEnter(g, 0, 1);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(20, list->GetCount());
    const int itemHeight = (int)list->SendMessage(LB_GETITEMHEIGHT, 0, 0);
    CRect client;
    list->GetClientRect(&client);
    // Whole rows are counted; the division drops a remainder smaller than one item.
    EXPECT_EQ(15, client.Height() / itemHeight);
    CRect below;
    list->GetWindowRect(&below);
    ::MapWindowPoints(NULL, g.area(), (LPPOINT)&below, 2);
    const RECT cell = g.Cell(0, 1);
    EXPECT_EQ(cell.bottom, below.top);
    // The list hangs directly under the cell, 10 pixels in from its left edge.
    EXPECT_EQ(cell.left + 10, below.left);

    // Escape closes it; near the bottom of the cell area the list ends at the bottom edge.
    ::SendMessageW(list->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    // Holds whether the handle was cleared or still names a window that has been destroyed.
    EXPECT_FALSE(list->m_hWnd && ::IsWindow(list->m_hWnd));
    CRect area;
    g.grid.m_CUGGrid.GetClientRect(&area);
    // Ends up as the last row that fits completely into the cell area, since each fitting row
    // overwrites the one before.
    long lastShown = 0;
    for (long r = 0; r < 12; ++r)
        if (g.Cell(0, r).bottom <= area.bottom) lastShown = r;
    SetDropList(g.grid, 0, lastShown, Items(20));
    list = OpenWithEnter(g, 0, lastShown);
    ASSERT_NE(nullptr, list);
    CRect above;
    list->GetWindowRect(&above);
    ::MapWindowPoints(NULL, g.area(), (LPPOINT)&above, 2);
    EXPECT_LE(above.bottom, area.bottom);
    // The list cannot fit below this cell, so it is moved up and begins above the cell's top.
    EXPECT_LT(above.top, g.Cell(0, lastShown).top);
}

TEST(GridDropList, EscapeKeepsTheCellAndTheListOpensAgain)
{
    ShownGrid g;
    SetDropList(g.grid, 1, 1, L"Red\nGreen\nBlue\n");
    const RECT cell = g.Cell(1, 1);
    // A press on the button opens the list.
    ::SendMessageW(g.area(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.right - 3, cell.top + 5));
    CUGLstBox* list = g.grid.m_dropListType.GetListBox();
    ASSERT_TRUE(list->m_hWnd && list->IsWindowVisible());
    EXPECT_EQ(3, list->GetCount());
    // Selects "Blue" first, so that Escape has a pending choice to throw away.
    list->SetCurSel(2);
    ::SendMessageW(list->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(list->m_hWnd && ::IsWindow(list->m_hWnd));
    EXPECT_FALSE(list->m_HasFocus);
    EXPECT_EQ(L"old", g.Text(1, 1));
    // Escape leaves -2 here, whereas taking an item with Enter leaves -1.
    EXPECT_EQ(-2, g.grid.m_dropListType.GetDropCol());
    // Only the opening was announced; closing with Escape raises no event for a choice.
    EXPECT_TRUE(g.grid.events.size() == 1 && g.grid.events[0].code == 100);

    ::SendMessageW(g.area(), WM_LBUTTONUP, 0, MAKELPARAM(cell.right - 3, cell.top + 5));
    ::SendMessageW(g.area(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.right - 3, cell.top + 5));
    // The same list object opens again with a new window, so closing it must have left no state
    // that blocks this.
    EXPECT_TRUE(list->m_hWnd && list->IsWindowVisible());
    ::SendMessageW(g.area(), WM_LBUTTONUP, 0, MAKELPARAM(cell.right - 3, cell.top + 5));
}

TEST(GridDropList, EventsComeInOrderWithTheirPointers)
{
    ShownGrid g;
    SetDropList(g.grid, 2, 1, L"Red\nGreen\n");
    std::vector<std::wstring> seen;
    // Each branch notes what its event carried; the branches for 100 and 101 also change it
    // through the pointer, to show that the changes reach the list and the cell.
    g.grid.answer = [&](const Event& e)
    {
        if (e.code == 100)
        {
            // The list of items is still open to change here: an item added now becomes the third
            // line of the list box.
            CStringList* items = reinterpret_cast<CStringList*>(e.param);
            seen.push_back(L"items " + std::to_wstring(items->GetCount()));
            items->AddTail(L"Blue");
        }
        else if (e.code == 102)
        {
            seen.push_back(L"index " + std::to_wstring(e.param));
        }
        else if (e.code == 101)
        {
            // This is the text about to be written, so replacing it changes what the cell
            // receives.
            CString* text = reinterpret_cast<CString*>(e.param);
            seen.push_back(L"chosen " + std::wstring((LPCTSTR)*text));
            *text = L"Navy";
        }
        else if (e.code == 103)
        {
            seen.push_back(L"written " + std::wstring((LPCTSTR) * reinterpret_cast<CString*>(e.param)));
        }
        return 1;
    };
    CUGLstBox* list = OpenWithEnter(g, 2, 1);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(3, list->GetCount());
    // Index 2 is "Blue", which only the hook added.
    list->SetCurSel(2);
    ::SendMessageW(list->m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ((std::vector<long>{100, 102, 101, 103}), g.Codes());
    // "Blue" is chosen but "Navy" is written: the replacement made at event 101 is what event 103
    // reports and the cell keeps.
    EXPECT_EQ((std::vector<std::wstring>{L"items 2", L"index 2", L"chosen Blue", L"written Navy"}), seen);
    EXPECT_EQ(L"Navy", g.Text(2, 1));
    EXPECT_EQ(-1, g.grid.m_dropListType.GetDropCol());
    EXPECT_FALSE(list->m_hWnd && ::IsWindow(list->m_hWnd));
    // The focus returns to the cell area, so the keyboard works in the grid again.
    EXPECT_EQ(g.area(), ::GetFocus());
}

TEST(GridDropList, Event101AnsweringZeroKeepsTheTextAndEvent100ZeroKeepsItClosed)
{
    ShownGrid g;
    SetDropList(g.grid, 1, 2, L"Red\nGreen\n");
    g.grid.answer = [](const Event& e)
    {
        return e.code == 101 ? 0 : 1;
    };
    CUGLstBox* list = OpenWithEnter(g, 1, 2);
    ASSERT_NE(nullptr, list);
    list->SetCurSel(1);
    ::SendMessageW(list->m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    // Event 103 is missing because the refusal at 101 stops the text from being written.
    EXPECT_EQ((std::vector<long>{100, 102, 101}), g.Codes());
    EXPECT_EQ(L"old", g.Text(1, 2));

    // The first round's events have to go, or the exact comparison below would see them too.
    g.grid.events.clear();
    g.grid.answer = [](const Event& e)
    {
        return e.code == 100 ? 0 : 1;
    };
    EXPECT_EQ(nullptr, OpenWithEnter(g, 1, 2));
    // The refusal at 100 comes before a window is shown, so no later event follows.
    EXPECT_EQ((std::vector<long>{100}), g.Codes());
}

TEST(GridDropList, ReadOnlyCellNeverOpensAndDrawsAGreyArrow)
{
    ShownGrid g;
    SetDropList(g.grid, 1, 1, L"Red\n");
    CUGCell cell;
    g.grid.GetCell(1, 1, &cell);
    cell.SetReadOnly(TRUE);
    g.grid.SetCell(1, 1, &cell);
    // The key that opens an editable list does nothing here.
    EXPECT_EQ(nullptr, OpenWithEnter(g, 1, 1));

    MemoryCanvas canvas(80, 30, kWhite);
    // Without grid lines the button reaches the cell's edge, which the coordinates below assume.
    g.grid.SetGridLines(FALSE);
    DrawCell(g.grid, canvas, 1, 1, RECT{0, 0, 80, 30});
    const int width = ::GetSystemMetrics(SM_CXVSCROLL);
    // The button is as wide as a vertical scroll bar and ends at x = 80; the arrow, 5 wide and 3
    // high, is centred in it. For a width of 17, A = 63 + 6 = 69; B = 27 / 2 = 13.
    const int A = 80 - width + (width - 5) / 2, B = (30 - 3) / 2;
    const RECT arrow = {A, B, A + 5, B + 3};
    const COLORREF grey = RGB(128, 128, 128);
    EXPECT_EQ(grey, canvas.Pixel(A, B));
    // The arrow's tip: its last row is a single pixel under the middle of the first.
    EXPECT_EQ(grey, canvas.Pixel(A + 2, B + 2));
    EXPECT_EQ(kWhite, canvas.Pixel(A + 3, B + 2)); // the engraved edge
    EXPECT_EQ(0, canvas.CountColour(arrow, RGB(0, 0, 0)));

    // An editable cell draws the arrow in black.
    cell.SetReadOnly(FALSE);
    // The read-only flag takes effect in the drawing only once the changed cell is stored again.
    g.grid.SetCell(1, 1, &cell);
    MemoryCanvas plain(80, 30, kWhite);
    DrawCell(g.grid, plain, 1, 1, RECT{0, 0, 80, 30});
    EXPECT_EQ(9, plain.CountColour(arrow, RGB(0, 0, 0))); // rows of 5, 3 and 1 pixels
    EXPECT_EQ(RGB(0, 0, 0), plain.Pixel(A + 2, B + 2));
}

// ---------------------------------------------------------------------------------------------
// Arrows

TEST(GridArrow, StylesDrawTheirArrowsAroundTheCentre)
{
    CUGCtrl grid;
    grid.SetColumnCount(1, FALSE);
    grid.SetRowCount(1, FALSE);
    grid.SetGridLines(FALSE);
    grid.m_GI->m_colDefaultTemplate->SetTextColor(RGB(0, 0, 0));
    const RECT rect = {0, 0, 40, 21};
    const int cx = 20, cy = 10;
    struct Row
    {
        long style;
        // The tall column is the base of an arrowhead, so its x shows both where the arrow is and
        // which way it points.
        std::vector<int> tallColumns; // x of the 7-pixel columns
    };
    // Double arrows have two bases 6 pixels apart, for example x = 22 and 16 for the right-hand
    // pair. The last style, 0x100, selects no arrow and must leave the cell blank.
    const Row rows[] = {
        {UGCT_ARROWRIGHT, {cx - 1}},
        {UGCT_ARROWLEFT, {cx + 1}},
        {UGCT_ARROWDRIGHT, {cx + 2, cx - 4}},
        {UGCT_ARROWDLEFT, {cx + 4, cx - 2}},
        {0x100, {}},
    };
    for (const Row& row : rows)
    {
        CUGCell cell;
        grid.GetCell(0, 0, &cell);
        cell.SetCellTypeIndex(3);
        cell.SetCellTypeStyle(row.style);
        cell.SetBackColor(kWhite);
        grid.SetCell(0, 0, &cell);
        MemoryCanvas canvas(40, 21, kWhite);
        DrawCell(grid, canvas, 0, 0, rect);
        // Counts the pixels of the tall columns alone, 7 or 14; the arrow must have more than
        // these, since it narrows towards its tip.
        int inked = 0;
        for (int x : row.tallColumns)
        {
            for (int y = cy - 3; y <= cy + 3; ++y) EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(x, y)) << row.style << " " << x;
            inked += 7;
        }
        if (row.tallColumns.empty())
            EXPECT_EQ(0, canvas.CountColour(rect, RGB(0, 0, 0))) << row.style;
        else
            EXPECT_GT(canvas.CountColour(rect, RGB(0, 0, 0)), inked) << row.style;
    }
    CSize size(50, 20);
    CUGCell cell;
    cell.SetCellTypeStyle(UGCT_ARROWDLEFT);
    HDC dc = ::CreateCompatibleDC(NULL);
    grid.m_arrowType.GetBestSize(CDC::FromHandle(dc), &size, &cell);
    // Only the width is changed: a double arrow asks for 14 and the height of 20 is handed back.
    EXPECT_EQ(CSize(14, 20), size);
    cell.SetCellTypeStyle(UGCT_ARROWLEFT);
    grid.m_arrowType.GetBestSize(CDC::FromHandle(dc), &size, &cell);
    // The size still held 14 from the call before, so 10 shows that the width is set outright and
    // not just raised.
    EXPECT_EQ(CSize(10, 20), size);
    ::DeleteDC(dc);
    EXPECT_FALSE(grid.m_arrowType.GetEditPermission());
}

// ---------------------------------------------------------------------------------------------
// Progress

TEST(GridProgress, BarFillsItsShareInTheHighlightColour)
{
    CUGCtrl grid;
    CUGProgressType progress;
    const int index = grid.RegisterCellType(&progress);
    grid.SetColumnCount(1, FALSE);
    grid.SetRowCount(1, FALSE);
    grid.SetGridLines(FALSE);
    // With a width of 100 one percent is one pixel, so the expected edge can be read off the text.
    const RECT rect = {0, 0, 100, 40};
    const int y = 36; // below the caption, inside the bar
    struct Row
    {
        const wchar_t* text;
        int filledTo; // first x in the back colour
    };
    // Values outside 0 to 100 are clamped: 150 fills the whole bar and -5 none of it. A cell
    // without text counts as 0.
    const Row rows[] = {{L"30", 30}, {L"150", 100}, {L"-5", 0}, {nullptr, 0}, {L"100", 100}, {L"7", 7}};
    for (const Row& row : rows)
    {
        // Removes the previous row's cell, so that the row without text cannot show an earlier
        // value.
        grid.m_GI->m_defDataSource->DeleteCell(0, 0);
        CUGCell cell;
        cell.SetCellTypeIndex(index);
        cell.SetBackColor(kWhite);
        cell.SetHighlightBackColor(kHighlight);
        cell.SetTextColor(RGB(0, 0, 0));
        if (row.text) cell.SetText(row.text);
        grid.SetCell(0, 0, &cell);
        // The canvas starts in a colour that is used nowhere else, so a part the cell type failed
        // to paint would not pass for white.
        MemoryCanvas canvas(100, 40, RGB(1, 2, 3));
        DrawCell(grid, canvas, 0, 0, rect);
        const char* name = row.text ? "text" : "none";
        if (row.filledTo > 0)
        {
            // The edge is checked from both sides: for 30, x = 29 is still filled and x = 30 is
            // not.
            EXPECT_EQ(kHighlight, canvas.Pixel(row.filledTo - 1, y)) << name << row.filledTo;
        }
        // A full bar has no first unfilled pixel; x = 100 would lie outside the canvas.
        if (row.filledTo < 100)
        {
            EXPECT_EQ(kWhite, canvas.Pixel(row.filledTo, y)) << name << row.filledTo;
        }
        // Together with the edge checks the exact count rules out gaps and stray highlight
        // elsewhere on this line.
        EXPECT_EQ(row.filledTo, canvas.CountColour(RECT{0, y, 100, y + 1}, kHighlight)) << name << row.filledTo;
        EXPECT_EQ(kWhite, canvas.Pixel(50, 39)); // the bar leaves a line at the bottom
    }
}

TEST(GridProgress, CaptionIsThePercentOrTheLabel)
{
    CUGCtrl grid;
    CUGProgressType progress;
    grid.RegisterCellType(&progress);
    HDC dc = ::CreateCompatibleDC(NULL);
    // Measuring writes the caption into the cell's text, so reading the text afterwards shows
    // which caption was measured. The cell passed in is changed by this.
    auto measured = [&](CUGCell& cell)
    {
        CSize size(100, 20);
        progress.GetBestSize(CDC::FromHandle(dc), &size, &cell);
        return std::wstring(cell.GetText() ? cell.GetText() : L"");
    };
    CUGCell percent;
    percent.SetText(L"42");
    EXPECT_EQ(L"% 42", measured(percent));
    CUGCell none;
    // A cell without text is captioned like one with 0.
    EXPECT_EQ(L"% 0", measured(none));
    CUGCell labelled;
    labelled.SetText(L"42");
    labelled.SetLabel(L"Converting");
    // With this style the label takes the place of the percentage.
    labelled.SetCellTypeStyle(2);
    EXPECT_EQ(L"Converting", measured(labelled));
    ::DeleteDC(dc);
}

// ---------------------------------------------------------------------------------------------
// Note

TEST(GridNote, RedCornerOnlyWithALabel)
{
    CUGCtrl grid;
    CUGNoteType note;
    const int index = grid.RegisterCellType(&note);
    grid.SetColumnCount(1, FALSE);
    grid.SetRowCount(1, FALSE);
    grid.SetGridLines(FALSE);
    for (const wchar_t* label : {L"a note", L""})
    {
        grid.m_GI->m_defDataSource->DeleteCell(0, 0);
        CUGCell cell;
        cell.SetCellTypeIndex(index);
        cell.SetBackColor(kWhite);
        cell.SetText(L"x");
        // In the second round the label is not set at all, which is the state of an ordinary cell.
        if (*label) cell.SetLabel(label);
        grid.SetCell(0, 0, &cell);
        MemoryCanvas canvas(60, 20, kWhite);
        DrawCell(grid, canvas, 0, 0, RECT{0, 0, 60, 20});
        // Looks only at the 10 by 10 pixels in the top right corner, where the mark belongs.
        const int red = canvas.CountColour(RECT{50, 0, 60, 10}, RGB(255, 0, 0));
        if (*label)
        {
            EXPECT_GT(red, 10);
            EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(58, 1));
        }
        else
        {
            EXPECT_EQ(0, red);
        }
    }
}

TEST(GridNote, HoverShowsTheNoteBesideTheCellUntilTheCursorLeaves)
{
    ShownGrid g;
    // The test uses the real cursor, so the host must not be covered by another window.
    g.host.BringToFront();
    CUGNoteType note;
    const int index = g.grid.RegisterCellType(&note);
    CUGCell cell;
    cell.SetCellTypeIndex(index);
    cell.SetText(L"file.avi");
    cell.SetLabel(L"the note text");
    g.grid.SetCell(1, 2, &cell);
    g.grid.RedrawAll();
    testsupport::PumpUntilIdle();
    CUGNoteTypeEWnd* popup = note.GetPopup();
    // The popup's window exists once the grid has been drawn, but stays hidden until the cursor is
    // over the cell.
    ASSERT_TRUE(popup->m_hWnd != NULL);
    EXPECT_EQ(g.area(), ::GetParent(popup->m_hWnd));
    EXPECT_EQ(300, ::GetDlgCtrlID(popup->m_hWnd));
    EXPECT_FALSE(popup->IsWindowVisible());

    const RECT r = g.Cell(1, 2);
    POINT inside = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = inside;
    ::ClientToScreen(g.area(), &screen);
    // Both the real cursor and a mouse message are needed: the message shows the note, while the
    // timer looks at where the cursor really is and would hide the note again.
    ASSERT_TRUE(testsupport::MoveCursorTo(screen));
    ::SendMessageW(g.area(), WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    ASSERT_TRUE(popup->IsWindowVisible());
    CRect shown;
    popup->GetWindowRect(&shown);
    ::MapWindowPoints(NULL, g.area(), (LPPOINT)&shown, 2);
    // The note stands 5 pixels to the right of the cell and 15 above its top.
    EXPECT_EQ(r.right + 5, shown.left);
    EXPECT_EQ(r.top - 15, shown.top);
    CString text;
    popup->GetWindowText(text);
    EXPECT_EQ(CString(L"the note text"), text);

    // While the cursor stays in the cell the timer leaves the note up.
    testsupport::PumpFor(450);
    EXPECT_TRUE(popup->IsWindowVisible());

    // Leaving the cell, even without a mouse move reaching the grid, hides it at the next tick.
    POINT away = {r.left - 40, r.top - 25};
    ::ClientToScreen(g.area(), &away);
    ASSERT_TRUE(testsupport::MoveCursorTo(away));
    // The timer's ticks arrive as messages on this thread, so the wait has to pump them.
    EXPECT_TRUE(PumpUntil([&] { return !popup->IsWindowVisible(); }));

    // The next move inside shows it again; a point on the cell's edge counts as outside.
    ::SendMessageW(g.area(), WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    // The real cursor is still away from the cell; the check works because nothing is pumped
    // between the message and here.
    EXPECT_TRUE(popup->IsWindowVisible());
    ::SendMessageW(g.area(), WM_MOUSEMOVE, 0, MAKELPARAM(r.left, inside.y));
    // The point is on the cell's left edge, x = r.left, and here the move itself hides the note,
    // without waiting for a tick.
    EXPECT_FALSE(popup->IsWindowVisible());
}

TEST(GridNote, TheWheelPutsTheNoteAwayWhileTheCurrentCellIsInAnotherColumn)
{
    ShownGrid g(40);
    g.host.BringToFront();
    CUGNoteType note;
    const int index = g.grid.RegisterCellType(&note);
    // Column 1 holds a note in each row, so after scrolling another note cell lies under the
    // resting cursor.
    for (long r = 0; r < 40; ++r)
    {
        CUGCell cell;
        cell.SetCellTypeIndex(index);
        cell.SetText(L"file.avi");
        cell.SetLabel(L"the note text");
        g.grid.SetCell(1, r, &cell);
    }
    // Keeps the current cell out of the note's column, which is the case under test.
    g.grid.GotoCell(0, 0);
    g.grid.RedrawAll();
    testsupport::PumpUntilIdle();
    CUGNoteTypeEWnd* popup = note.GetPopup();
    ASSERT_TRUE(popup->m_hWnd != NULL);

    // The cursor rests inside the note's cell, so the hover timer keeps the note up.
    const RECT r = g.Cell(1, 2);
    const POINT inside = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = inside;
    ::ClientToScreen(g.area(), &screen);
    ASSERT_TRUE(testsupport::MoveCursorTo(screen));
    ::SendMessageW(g.area(), WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    ASSERT_TRUE(popup->IsWindowVisible());

    ::SendMessageW(g.area(), WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(screen.x, screen.y));
    // One notch down takes the top row from 0 to 3. This and the next line are preconditions:
    // without a scroll, or with the current cell moved, the last check would prove nothing.
    ASSERT_EQ(3, g.grid.GetTopRow());
    ASSERT_EQ(0, g.grid.GetCurrentCol());
    // Checked straight after the message, with no pumping in between, so it is the scroll that hid
    // the note and not the timer.
    EXPECT_FALSE(popup->IsWindowVisible());
    // Takes the real cursor off the grid, so that it does not hover over whatever is shown there
    // next.
    ASSERT_TRUE(testsupport::MoveCursorTo(testsupport::AwayFromEverything()));
}

// ---------------------------------------------------------------------------------------------
// Ellipsis

TEST(GridEllipsis, ReleaseOnTheButtonRaisesEvent100AndMovingOffCancelsIt)
{
    ShownGrid g;
    CUGEllipsisType ellipsis;
    const int index = g.grid.RegisterCellType(&ellipsis);
    g.grid.SetCellTypeAt(1, 1, index);
    g.grid.SetTextAt(1, 1, L"C:\\");
    const RECT r = g.Cell(1, 1);
    // The button lies at the cell's right end, as wide as a vertical scroll bar, so 4 pixels from
    // the edge is inside it.
    const int bx = r.right - 4, by = (r.top + r.bottom) / 2;

    ::SendMessageW(g.area(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bx, by));
    ::SendMessageW(g.area(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.left + 5, by));
    ::SendMessageW(g.area(), WM_LBUTTONUP, 0, MAKELPARAM(r.left + 5, by));
    // The press was on the button but the release was not, so the click is dropped.
    EXPECT_TRUE(g.grid.events.empty());

    ::SendMessageW(g.area(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bx, by));
    ::SendMessageW(g.area(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bx - 1, by));
    ::SendMessageW(g.area(), WM_LBUTTONUP, 0, MAKELPARAM(bx - 1, by));
    // A move of one pixel stays on the button and keeps the press alive; the event comes with the
    // release.
    ASSERT_EQ(1u, g.grid.events.size());
    EXPECT_EQ(index, g.grid.events[0].type);
    EXPECT_EQ(100, g.grid.events[0].code);
    EXPECT_EQ(0, g.grid.events[0].param);

    // A press beside the button is not the type's.
    ASSERT_FALSE(g.grid.clickAnswers.empty());
    ::SendMessageW(g.area(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, by));
    ::SendMessageW(g.area(), WM_LBUTTONUP, 0, MAKELPARAM(r.left + 5, by));
    // A press on the text part reaches the grid as not processed, so the grid can treat it as an
    // ordinary click.
    EXPECT_FALSE(g.grid.clickAnswers.back());
    EXPECT_EQ(1u, g.grid.events.size());

    RECT edit = r;
    ellipsis.AdjustEditRect(&edit);
    // The editor must leave the button free: its right edge stops one pixel before it.
    EXPECT_EQ(r.right - ::GetSystemMetrics(SM_CXVSCROLL) - 1, edit.right);
}
