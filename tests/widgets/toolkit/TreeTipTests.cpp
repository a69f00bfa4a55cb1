// The tree's item-tip filler: a cut-off cell under the real cursor shows its whole text in the tip
// window, and the filler's results by where the point is.
#include "widgets/toolkit/OXTreeCtrl.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using testsupport::HostOptions;
using testsupport::PumpUntil;
using treetest::ToScreen;
using treetest::TreeHost;

namespace
{

// At 100 pixels the Value column cannot hold this text, so its cell counts as cut off.
const wchar_t kLongValue[] = L"A property value far longer than the column that shows it";

// Column 0 covers client x 0 to 119 and column 1 covers 120 to 219, so the tests pick a cell by x
// alone: 40 is the name, 150 the value and 300 lies past both. The three rows differ in their
// column 1 text: too long, short enough, and never set.
struct TreeTipFixture : public ::testing::Test
{
    std::unique_ptr<TreeHost> host;
    COXTreeCtrl tree;
    HTREEITEM name = NULL, shortOne = NULL, bare = NULL;
    std::wstring parentText;
    int parentResult = 0;
    int notices = 0;

    void SetUp() override
    {
        // The cursor leaves first, so that no tip starts for a row that happens to appear under
        // it.
        ASSERT_TRUE(testsupport::MoveCursorTo(testsupport::AwayFromEverything()));
        host.reset(new TreeHost(HostOptions().Visible().Topmost().At(50, 50, 420, 260)));
        ASSERT_TRUE(host->BringToFront());
        host->onMessage = [this](UINT message, WPARAM, LPARAM lParam)
        {
            if (message != WM_NOTIFY) return;
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code != OXITN_GETITEMTIPINFO) return;
            const NMOXITEMTIP* notify = reinterpret_cast<const NMOXITEMTIP*>(lParam);
            // The record is copied while the message is being handled; the tests read these copies
            // later, after pumping.
            parentText = notify->info.szText;
            parentResult = notify->info.result;
            ++notices;
        };
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(10, 10, 390, 230),
                                host.get(), treetest::kTreeId, OXTVS_COLUMNHEADER | OXTVS_ITEMTIPS));
        tree.SetColumnWidth(0, 120);
        tree.InsertColumn(1, L"Value", LVCFMT_LEFT, 100);
        name = tree.InsertItem(L"Name");
        tree.SetItemText(name, kLongValue, 1);
        shortOne = tree.InsertItem(L"Short");
        tree.SetItemText(shortOne, L"ok", 1);
        // No text is set for column 1 here, which is what makes the filler answer
        // OXITEMTIP_NOCELL.
        bare = tree.InsertItem(L"Bare");
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    void TearDown() override
    {
        testsupport::MoveCursorTo(testsupport::AwayFromEverything());
        // The tree goes before its parent window. If SetUp stopped before Create, the handle is
        // null and the check skips the call.
        if (::IsWindow(tree.m_hWnd)) tree.DestroyWindow();
        host.reset();
    }
    CPoint CellPoint(HTREEITEM item, int x)
    {
        // FALSE asks for the rectangle of the whole line, not only of the label, so the middle
        // height holds for each column.
        CRect row;
        tree.GetItemRect(item, &row, FALSE);
        return CPoint(x, row.CenterPoint().y);
    }
    // Calls the filler directly, without cursor or tip window. Row, column and colours start at
    // -1, so a test can tell a field the filler wrote from one it left alone. The result must
    // start as OXITEMTIP_SHOW, because a record with another answer is left as it is.
    OXITEMTIPINFO Fill(CPoint point)
    {
        OXITEMTIPINFO info = {};
        info.point = point;
        info.row = info.col = -1;
        info.nTextMax = OXITEMTIP_TEXT_CAPACITY;
        info.offset = OXITEMTIP_DEFAULT_OFFSET;
        info.clrText = info.clrBackground = static_cast<COLORREF>(-1);
        info.result = OXITEMTIP_SHOW;
        tree.GetItemTipInfo(&info);
        return info;
    }
    HWND TipWindow() { return tree.GetItemTip().GetItemTipWnd()->m_hWnd; }
};

TEST_F(TreeTipFixture, CutOffValueUnderTheCursorShowsItsWholeText)
{
    ASSERT_TRUE(tree.GetItemTip().IsHooked()); // attached once the window runs
    ASSERT_EQ(L"ItemTipWnd", testsupport::ClassName(TipWindow()));
    ASSERT_TRUE(testsupport::MoveCursorTo(ToScreen(tree.m_hWnd, CellPoint(name, 150))));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(TipWindow()) != FALSE; }));
    EXPECT_EQ(kLongValue, parentText);
    EXPECT_EQ(OXITEMTIP_SHOW, parentResult);
    CRect shown;
    ::GetWindowRect(TipWindow(), &shown);
    EXPECT_GT(shown.Width(), 100); // wider than the column
    // Client x 120 is where column 1 begins, so the tip must cover the cell from its left edge.
    // Only x is compared.
    CPoint cell(120, 0);
    ::ClientToScreen(tree.m_hWnd, &cell);
    EXPECT_EQ(cell.x, shown.left);
}

TEST_F(TreeTipFixture, RightOfAllColumnsAnswersAtOnce)
{
    // Counting from here keeps an earlier notice from ending the wait too soon.
    const int before = notices;
    ASSERT_TRUE(testsupport::MoveCursorTo(ToScreen(tree.m_hWnd, CellPoint(name, 300))));
    ASSERT_TRUE(PumpUntil([&] { return notices > before; }));
    EXPECT_EQ(OXITEMTIP_NOITEM, parentResult);
    EXPECT_FALSE(::IsWindowVisible(TipWindow()));

    // The filler itself, asked past the last column.
    EXPECT_EQ(OXITEMTIP_NOITEM, Fill(CellPoint(name, 300)).result);
}

TEST_F(TreeTipFixture, ResultsByWhereThePointIs)
{
    struct Case
    {
        const char* where;
        HTREEITEM item;
        int x;
        int result;
        int column;
    };
    // The column shows how far the filler got: it stays at the seeded -1 when there is no cell or
    // no column, but is set to 0 in the indentation, where a column was found and only the text
    // was missed.
    const Case cases[] = {
        {"cut-off value", name, 150, OXITEMTIP_SHOW, 1},
        {"value that fits", shortOne, 150, OXITEMTIP_TEXTVISIBLE, 1},
        {"name that fits", shortOne, 40, OXITEMTIP_TEXTVISIBLE, 0},
        {"row without the cell", bare, 150, OXITEMTIP_NOCELL, -1},
        {"in the indentation", name, 3, OXITEMTIP_NOTONTEXT, 0},
        {"past the last column", name, 300, OXITEMTIP_NOITEM, -1},
    };
    for (const Case& c : cases)
    {
        const OXITEMTIPINFO info = Fill(CellPoint(c.item, c.x));
        EXPECT_EQ(c.result, info.result) << c.where;
        EXPECT_EQ(c.column, info.col) << c.where;
    }
    const OXITEMTIPINFO shown = Fill(CellPoint(name, 150));
    EXPECT_EQ(kLongValue, std::wstring(shown.szText));
    EXPECT_EQ(2, shown.offset);
    EXPECT_EQ(120, shown.rectItem.left);
    // The background keeps its seeded -1, while the text colour is filled in from the list base
    // class.
    EXPECT_EQ(static_cast<COLORREF>(-1), shown.clrBackground);
    EXPECT_EQ(tree.CListCtrl::GetTextColor(), shown.clrText);

    // No row at all, and a record the list filler has already answered, stay as they are.
    EXPECT_EQ(OXITEMTIP_NOITEM, Fill(CPoint(40, 200)).result);
    OXITEMTIPINFO answered = {};
    answered.point = CellPoint(name, 150);
    answered.result = OXITEMTIP_NOTREPORT;
    tree.GetItemTipInfo(&answered);
    EXPECT_EQ(OXITEMTIP_NOTREPORT, answered.result);
}

} // namespace
