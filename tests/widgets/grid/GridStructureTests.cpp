/*
 * Checks the grid's stored structure rather than its behaviour on screen: counts and their limits,
 * column records, cell types, sheets, and the way a cell is put together when it is read. None of
 * the tests calls CreateGrid. A cell travels through the control, which maps the grid column to a
 * data column, into a CUGMem data source; on the way back the defaults, the read hook, the style
 * cell and the format object can shape it. Many tests reuse one grid for several steps, so the
 * order of those steps matters.
 */
#include "GridTestSupport.h"
#include <gtest/gtest.h>

using gridtest::RecordingGrid;

TEST(GridCounts, RowAndColumnLimits)
{
    CUGCtrl grid;
    struct Row
    {
        long rows;
        int expected;
    };
    // The cases share one grid, and 64000 comes last: the checks below rely on that count, the
    // largest that still has a height for each row.
    for (const Row& row : {Row{-1, 1}, Row{0, 0}, Row{64000, 0}})
        EXPECT_EQ(row.expected, grid.SetRowCount(row.rows, FALSE)) << row.rows;
    EXPECT_FALSE(grid.m_GI->m_uniformRowHeightFlag);
    EXPECT_NE(nullptr, grid.m_GI->m_rowHeights);
    // One row more switches to a single common height, and the list of heights is released, which
    // leaves a null pointer.
    EXPECT_EQ(0, grid.SetRowCount(64001, FALSE));
    EXPECT_TRUE(grid.m_GI->m_uniformRowHeightFlag);
    EXPECT_EQ(nullptr, grid.m_GI->m_rowHeights);
    EXPECT_EQ(0, grid.SetRowCount(10, FALSE));
    EXPECT_TRUE(grid.m_GI->m_uniformRowHeightFlag); // for good
    EXPECT_EQ(10, grid.GetRowCount());

    struct ColRow
    {
        int cols;
        int expected;
        int countAfter;
    };
    // The refused counts 32001 and -1 must leave the 32000 from the first case, so the order of
    // the cases matters.
    for (const ColRow& row : {ColRow{32000, 0, 32000}, ColRow{32001, 1, 32000}, ColRow{-1, 1, 32000}, ColRow{5, 0, 5}})
    {
        EXPECT_EQ(row.expected, grid.SetColumnCount(row.cols, FALSE)) << row.cols;
        EXPECT_EQ(row.countAfter, grid.GetColumnCount()) << row.cols;
    }
}

TEST(GridCounts, NewColumnsTakeTheDefaultsAndShrinkingMovesTheCurrentColumn)
{
    CUGCtrl grid;
    // Set before any column exists, because the test looks for this colour in the default cell of
    // the columns added next.
    grid.m_GI->m_colDefaultTemplate->SetBackColor(RGB(1, 2, 3));
    grid.SetColumnCount(5, FALSE);
    grid.SetRowCount(3, FALSE);
    EXPECT_EQ(0, grid.GetCurrentCol());
    EXPECT_EQ(0, grid.GetCurrentRow());
    for (int c = 0; c < 5; ++c)
    {
        EXPECT_EQ(75, grid.GetColumnWidth(c));
        EXPECT_EQ(c, grid.m_GI->m_colInfo[c].dataColumn);
        EXPECT_EQ(RGB(1, 2, 3), grid.m_GI->m_colInfo[c].colDefault->GetBackColor());
    }
    EXPECT_EQ(0, grid.GotoCell(4, 2));
    grid.SetColumnCount(2, FALSE);
    // The current cell stood at (4,2). With two columns left it moves to the last one, 1, and with
    // one row left to row 0, so it never points outside the sheet.
    EXPECT_EQ(1, grid.GetCurrentCol());
    grid.SetRowCount(1, FALSE);
    EXPECT_EQ(0, grid.GetCurrentRow());
}

TEST(GridCounts, MoveColumnMovesWholeRecords)
{
    CUGCtrl grid;
    grid.SetColumnCount(5, FALSE);
    // The different widths, 10 to 14, mark the columns, so each one can be followed through the
    // moves.
    for (int c = 0; c < 5; ++c) grid.m_GI->m_colInfo[c].width = 10 + c;
    struct Row
    {
        int from, to;
        BOOL before;
        int result;
        // The original column number at each position after the move. The moves build on each
        // other, and a refused one repeats the order before it.
        int order[5];
    };
    const Row rows[] = {
        {0, 3, 1, 0, {1, 2, 0, 3, 4}}, // just before the old column 3
        {3, 3, 0, 0, {1, 2, 0, 3, 4}}, // already there
        {4, 0, 1, 0, {4, 1, 2, 0, 3}}, {5, 0, 1, 1, {4, 1, 2, 0, 3}},
        {0, 5, 1, 0, {1, 2, 0, 3, 4}}, {0, 6, 1, 1, {1, 2, 0, 3, 4}},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.result, grid.MoveColumn(row.from, row.to, row.before)) << row.from << "->" << row.to;
        for (int c = 0; c < 5; ++c)
        {
            EXPECT_EQ(10 + row.order[c], grid.GetColumnWidth(c)) << row.from << "->" << row.to << " at " << c;
            // The data column moves with the width, so the whole record has travelled.
            EXPECT_EQ(row.order[c], grid.m_GI->m_colInfo[c].dataColumn);
        }
    }
    // A moved column still reads and writes its own data column.
    grid.SetRowCount(1, FALSE);
    // After the moves grid column 2 belongs to data column 0, so the text must be found at column
    // 0 in the data source.
    grid.SetTextAt(2, 0, L"moved");
    CString text;
    grid.GetTextAt(2, 0, &text);
    EXPECT_EQ(CString(L"moved"), text);
    CUGCell stored;
    EXPECT_EQ(0, grid.m_GI->m_defDataSource->GetCell(0, 0, &stored));
}

TEST(GridCellTypes, RegistrationNumbersAndLookups)
{
    CUGCtrl grid;
    // The four built-in types take 0 to 3, so the first type registered by a caller gets 4.
    EXPECT_EQ(4, grid.GetCellTypeCount());
    EXPECT_STREQ(L"Normal Cell Type (default)", grid.GetCellType(0)->GetName());
    EXPECT_STREQ(L"DropList", grid.GetCellType(1)->GetName());
    EXPECT_STREQ(L"CheckBox", grid.GetCellType(2)->GetName());
    EXPECT_STREQ(L"Side Arrows", grid.GetCellType(3)->GetName());
    CUGCellType types[12];
    EXPECT_EQ(-1, grid.RegisterCellType(nullptr));
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(4 + i, grid.RegisterCellType(&types[i]));
        EXPECT_EQ(4 + i, types[i].GetID());
        EXPECT_EQ(&grid, types[i].GetControl());
    }
    // 4 + 12 = 16 entries need a second block of ten slots.
    EXPECT_EQ(20, grid.m_cellTypeList.GetCapacity());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(&types[i], grid.GetCellType(4 + i));
    // An index that names no type gives the normal type and not null, the same as index 0.
    for (int index : {0, -1, 99}) EXPECT_EQ(&grid.m_normalCellType, grid.GetCellType(index)) << index;

    grid.SetColumnCount(2, FALSE);
    grid.SetRowCount(1, FALSE);
    grid.SetCellTypeAt(1, 0, 5);
    // Index 5 is the second registered type, since numbering starts at 4. A cell without a type of
    // its own uses the normal one.
    EXPECT_EQ(&types[1], grid.GetCellTypeAt(1, 0));
    EXPECT_EQ(&grid.m_normalCellType, grid.GetCellTypeAt(0, 0));
}

TEST(GridPtrList, GrowsByTenAndReturnsNullForFreeSlots)
{
    CUGPtrList list;
    int items[25];
    // AddItem answers the index of the new entry and keeps a number with it, here twice the index,
    // so entry 24 holds 48.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(i, list.AddItem(&items[i], i * 2));
    EXPECT_EQ(30, list.GetCapacity());
    EXPECT_EQ(25, list.GetCount());
    EXPECT_EQ(&items[24], list.GetItem(24));
    EXPECT_EQ(48, list.GetParam(24));
    // Slot 25 lies within the capacity of 30 but holds nothing; -1 and 30 lie outside the list.
    // All three give null.
    EXPECT_EQ(nullptr, list.GetItem(25));
    EXPECT_EQ(nullptr, list.GetItem(-1));
    EXPECT_EQ(nullptr, list.GetItem(30));
}

TEST(GridSheets, CountsNumbersAndInitialisation)
{
    RecordingGrid grid;
    EXPECT_EQ(1, grid.SetSheetCount(1025));
    EXPECT_EQ(1, grid.SetSheetCount(0));
    EXPECT_EQ(0, grid.SetSheetCount(3));
    // Sheet 0 exists from the start, so only the two new sheets are initialised.
    EXPECT_EQ((std::vector<std::wstring>{L"OnInitSheet(1)", L"OnInitSheet(2)"}), grid.calls);
    EXPECT_EQ(0, grid.GetSheetNumber());
    EXPECT_EQ(grid.m_GIList[0].get(), grid.m_GI);
    EXPECT_EQ(1, grid.SetSheetNumber(3));
    EXPECT_EQ(1, grid.SetSheetNumber(-1));
    EXPECT_EQ(0, grid.SetSheetNumber(2));
    EXPECT_EQ(grid.m_GIList[2].get(), grid.m_CUGGrid.m_GI);
    EXPECT_TRUE(grid.m_GIList[1]->m_paintMode);

    // Removing the current sheet moves everything to a surviving one before it is freed.
    EXPECT_EQ(0, grid.SetSheetCount(1));
    EXPECT_EQ(0, grid.GetSheetNumber());
    // The control and its parts each hold their own pointer to the current sheet. One that was not
    // switched would still point to the freed sheet 2.
    for (CUGGridInfo* pointer :
         {grid.m_GI, grid.m_CUGGrid.m_GI, grid.m_CUGTopHdg.m_GI, grid.m_CUGSideHdg.m_GI, grid.m_CUGCnrBtn.m_GI,
          grid.m_CUGVScroll.m_GI, grid.m_CUGHScroll.m_GI, grid.m_CUGTab.m_GI, grid.m_CUGPrint.m_GI})
        EXPECT_EQ(grid.m_GIList[0].get(), pointer);
    grid.SetColumnCount(2, FALSE); // the current sheet is usable
    EXPECT_EQ(2, grid.GetColumnCount());
}

TEST(GridCells, HeadingsRowsAndComposition)
{
    CUGCtrl grid;
    grid.SetColumnCount(5, FALSE);
    grid.SetRowCount(0, FALSE);
    // Heading row -1 can be written even while the sheet has no rows.
    EXPECT_EQ(0, grid.SetTextAt(1, -1, L"Input File"));
    CString text;
    EXPECT_EQ(0, grid.GetTextAt(1, -1, &text));
    EXPECT_EQ(CString(L"Input File"), text);

    CUGCell cell;
    cell.SetText(L"x");
    // Cell (0,0) is refused only because there are no rows yet; the same write succeeds after
    // AppendRow. Row -2, column -2 and column 5 lie outside the headings and the five columns.
    EXPECT_EQ(1, grid.SetCell(0, 0, &cell));
    EXPECT_EQ(1, grid.SetCell(0, -2, &cell));
    EXPECT_EQ(1, grid.SetCell(-2, -1, &cell));
    EXPECT_EQ(1, grid.SetCell(5, -1, &cell));
    EXPECT_EQ(0, grid.AppendRow());
    EXPECT_EQ(1, grid.GetRowCount());

    CUGCell read;
    // A cell that was never written answers a value other than 0 and leaves no property set.
    EXPECT_NE(0, grid.GetCell(0, 0, &read));
    EXPECT_EQ(0u, read.GetPropertyFlags());
    EXPECT_EQ(1, grid.GetCell(5, 0, &read));

    grid.m_GI->m_colInfo[0].colDefault->SetBackColor(RGB(9, 8, 7));
    CUGCell composed;
    EXPECT_EQ(0, grid.GetCellComposed(0, 0, &composed));
    // The cell itself is still unwritten, so the colour comes from the default of its column; the
    // text stays null because no layer supplies one.
    EXPECT_EQ(RGB(9, 8, 7), composed.GetBackColor());
    EXPECT_EQ(nullptr, composed.GetText());

    EXPECT_EQ(0, grid.SetCell(0, 0, &cell));
    // Changing one property must keep the others: the text "x" is still there afterwards.
    grid.SetAlignmentAt(0, 0, UG_ALIGNRIGHT);
    grid.GetCell(0, 0, &read);
    EXPECT_EQ(CString(L"x"), CString(read.GetText()));
    EXPECT_EQ(UG_ALIGNRIGHT, read.GetAlignment());

    // Heading cells start from the heading default with their theme codes.
    CUGCell heading;
    grid.GetCellComposed(2, -1, &heading);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), heading.GetBackColor());
    EXPECT_EQ(UG_BDR_RAISED, heading.GetBorder());
    EXPECT_EQ(UG_ALIGNCENTER | UG_ALIGNVCENTER, heading.GetAlignment());
    EXPECT_EQ(32, heading.GetXPStyle());
    grid.GetCellComposed(-1, 0, &heading);
    EXPECT_EQ(64, heading.GetXPStyle());
    // Column 7 is past the last column, 4, and gets a theme code of its own, different from the
    // top heading's 32 and the side heading's 64.
    grid.GetCellComposed(7, 0, &heading);
    EXPECT_EQ(128, heading.GetXPStyle());

    // The style cell's set properties are laid over last.
    CUGCell style;
    // Cleared first, so that the text colour is the only property the style cell lays over the
    // others.
    style.SetPropertyFlags(0);
    style.SetTextColor(RGB(200, 0, 0));
    CUGCell styled;
    styled.SetStyleCell(&style);
    grid.SetCell(1, 0, &styled);
    grid.GetCellComposed(1, 0, &composed);
    EXPECT_EQ(RGB(200, 0, 0), composed.GetTextColor());

    CUGCell heads;
    heads.SetPropertyFlags(0);
    heads.SetBackColor(RGB(50, 60, 70));
    grid.SetHeadingDefault(&heads);
    CUGCell back;
    grid.GetHeadingDefault(&back);
    // Only the background was set, so reading the heading default back gives that one flag and
    // nothing filled in.
    EXPECT_EQ(UGCELL_BACKCOLOR_SET, back.GetPropertyFlags());
}

TEST(GridCells, DeleteRowKeepsHeightsWithTheirRows)
{
    CUGCtrl grid;
    grid.SetColumnCount(1, FALSE);
    grid.SetRowCount(4, FALSE);
    for (long r = 0; r < 4; ++r)
    {
        grid.SetRowHeight(r, 10 + (int)r);
        grid.SetTextAt(0, r, std::to_wstring(r).c_str());
    }
    EXPECT_EQ(1, grid.DeleteRow(4));
    EXPECT_EQ(1, grid.DeleteRow(-1));
    EXPECT_EQ(0, grid.DeleteRow(1));
    EXPECT_EQ(3, grid.GetRowCount());
    const wchar_t* texts[] = {L"0", L"2", L"3"};
    for (long r = 0; r < 3; ++r)
    {
        // The heights were 10, 11, 12 and 13. Without row 1 they are 10, 12 and 13, so rows after
        // the first have 11 + r.
        EXPECT_EQ(r == 0 ? 10 : 11 + (int)r, grid.GetRowHeight(r)) << r;
        CString text;
        grid.GetTextAt(0, r, &text);
        EXPECT_EQ(CString(texts[r]), text);
    }
    grid.SetRowCount(5, FALSE);
    // The data source holds nothing for row 4, yet the delete succeeds and the row count falls to
    // 4.
    EXPECT_EQ(0, grid.DeleteRow(4)); // never written
    EXPECT_EQ(4, grid.GetRowCount());
}

TEST(GridMem, RowNumbersInsertionAndColumns)
{
    CUGMem mem;
    EXPECT_EQ(0, mem.GetRowCount());
    CUGCell cell;
    for (long r = 0; r < 10; ++r)
    {
        cell.SetText(std::to_wstring(r).c_str());
        // Each row gets one cell, at column r % 3: row 5 has it in column 2, row 0 in column 0.
        // That is why (2,0) is not found below.
        EXPECT_EQ(0, mem.SetCell(r % 3, r, &cell));
    }
    // The answer is the highest row number, 9, and not the number of rows, 10.
    EXPECT_EQ(9, mem.GetRowCount());
    cell.SetText(L"heading");
    mem.SetCell(-1, -1, &cell);
    CUGCell read;
    read.SetPropertyFlags(0);
    EXPECT_EQ(0, mem.GetCell(-1, -1, &read));
    EXPECT_EQ(CString(L"heading"), CString(read.GetText()));
    EXPECT_EQ(1, mem.GetCell(2, 0, &read));
    EXPECT_EQ(0, mem.InsertRow(5));
    // Clearing the flags before a read keeps the result of the previous read from being taken for
    // the new one.
    read.SetPropertyFlags(0);
    EXPECT_EQ(0, mem.GetCell(2, 6, &read)); // row 5 moved down
    EXPECT_EQ(CString(L"5"), CString(read.GetText()));
    // A row far past the end can't be inserted. Deleting row 5 next removes the blank row put in
    // before, so the old row 5 returns to its place.
    EXPECT_EQ(1, mem.InsertRow(50));
    EXPECT_EQ(0, mem.DeleteRow(5));
    read.SetPropertyFlags(0);
    EXPECT_EQ(0, mem.GetCell(2, 5, &read));
    EXPECT_EQ(CString(L"5"), CString(read.GetText()));
    EXPECT_EQ(0, mem.DeleteCell(2, 5));
    EXPECT_EQ(1, mem.GetCell(2, 5, &read));
    EXPECT_EQ(0, mem.Empty());
    EXPECT_EQ(0, mem.GetRowCount());
    EXPECT_EQ(1, mem.GetCell(0, 0, &read));
}

TEST(GridMem, PreviousNonBlankColumn)
{
    CUGMem mem;
    CUGCell cell;
    cell.SetText(L"long text");
    mem.SetCell(1, 0, &cell);
    CUGCell empty;
    empty.SetPropertyFlags(0);
    // A stored cell without any property counts as blank, so column 3 tests more than a missing
    // cell would.
    mem.SetCell(3, 0, &empty);
    int col = 3;
    // The search goes left from column 3, passes the unwritten column 2 and stops at 1. From
    // column 1 it finds nothing, because the starting column itself is not considered. Row 4 has
    // no cells, so it answers 1 too.
    EXPECT_EQ(0, mem.GetPrevNonBlankCol(&col, 0));
    EXPECT_EQ(1, col);
    col = 1;
    EXPECT_EQ(1, mem.GetPrevNonBlankCol(&col, 0));
    col = 3;
    EXPECT_EQ(1, mem.GetPrevNonBlankCol(&col, 4));
}

namespace
{

struct UpperCaseFormat : CUGCellFormat
{
    void ApplyDisplayFormat(CUGCell* cell) override
    {
        CString text = cell->GetText();
        text.MakeUpper();
        cell->SetText(text);
    }
};

struct HookGrid : CUGCtrl
{
    std::vector<std::pair<int, long>> reads, writes;
    void OnCellRead(int col, long row, CUGCell* cell) override
    {
        reads.push_back({col, row});
        // The hook changes the cell in place, which lets the test see that the change reaches the
        // composed cell.
        if (col == 0 && row == 0) cell->SetTextColor(RGB(0, 0, 255));
    }
    void OnCellWrite(int col, long row, CUGCell*) override { writes.push_back({col, row}); }
};

} // namespace

TEST(GridCells, ReadAndWriteHooksAndTheFormatObject)
{
    HookGrid grid;
    grid.SetColumnCount(3, FALSE);
    grid.SetRowCount(2, FALSE);
    // The data columns now stand in the order 2,0,1, so grid and data numbers differ and the
    // checks can tell which one each hook receives.
    grid.MoveColumn(2, 0, TRUE); // grid column 0 now shows data column 2
    grid.SetTextAt(0, 1, L"abc");
    ASSERT_EQ(1u, grid.writes.size());
    EXPECT_EQ(std::make_pair(0, 1L), grid.writes[0]); // the grid column

    CUGCell cell;
    grid.GetCellComposed(0, 1, &cell);
    EXPECT_EQ(std::make_pair(2, 1L), grid.reads.back()); // the data column
    grid.GetCellComposed(1, 0, &cell);
    EXPECT_EQ(RGB(0, 0, 255), cell.GetTextColor()); // data column 0 is grid column 1

    // Rows past the end read nothing and call no hook.
    const size_t readsBefore = grid.reads.size();
    grid.GetCellComposed(1, 5, &cell);
    EXPECT_EQ(readsBefore, grid.reads.size());

    UpperCaseFormat format;
    grid.GetCell(0, 1, &cell);
    cell.SetFormatObject(&format);
    grid.SetCell(0, 1, &cell);
    EXPECT_STREQ(L"ABC", grid.GetComposedText(0, 1));
    CUGCell stored;
    grid.GetCell(0, 1, &stored);
    EXPECT_STREQ(L"abc", stored.GetText()); // only the composed cell is formatted
}

TEST(GridCellTypes, NotifyControlReachesTheCellTypeEvent)
{
    struct EventGrid : CUGCtrl
    {
        std::vector<long> events;
        int OnCellTypeEvent(int typeIndex, int col, long row, long eventCode, LONG_PTR param) override
        {
            // Replaces the list on each call, so it holds the arguments of the last event and not
            // a history.
            events = {typeIndex, col, row, eventCode, (long)param};
            return 42;
        }
    } grid;
    CUGCellType type;
    // Registration comes first, because it gives the type the control that NotifyControl reports
    // to.
    const int index = grid.RegisterCellType(&type);
    // The 42 from the handler comes back unchanged, so a cell type can act on the control's
    // answer.
    EXPECT_EQ(42, type.NotifyControl(index, 3, 7, 100, -5));
    EXPECT_EQ((std::vector<long>{index, 3, 7, 100, -5}), grid.events);
    CUGCtrl plain;
    CUGCellType other;
    plain.RegisterCellType(&other);
    EXPECT_EQ(1, other.NotifyControl(4, 0, 0, 1, 0)); // the default allows
}

TEST(GridCellTypes, OverflowPermission)
{
    CUGCellType type;
    CUGCell cell;
    EXPECT_EQ(1, type.CanOverflow(&cell));
    cell.SetAlignment(UG_ALIGNRIGHT);
    EXPECT_EQ(0, type.CanOverflow(&cell));
    // Each step undoes the previous obstacle before it adds the next, so every 0 has a single
    // cause: right alignment, the ellipsis style, a join.
    cell.SetAlignment(UG_ALIGNLEFT);
    cell.SetCellTypeStyle(UGCT_NORMALELLIPSIS);
    EXPECT_EQ(0, type.CanOverflow(&cell));
    cell.SetCellTypeStyle(0);
    cell.SetJoinInfo(TRUE, 1, 1);
    EXPECT_EQ(0, type.CanOverflow(&cell));
    CUGCell unaligned;
    // Without any property set the cell has no alignment of its own, and that alone is enough to
    // forbid overflow.
    unaligned.SetPropertyFlags(0);
    EXPECT_EQ(0, type.CanOverflow(&unaligned));
}
