// The owner-drawn report list on real list views: headings and columns, cell texts and their
// formatting, sorting by real header clicks, the header's triangle and owner-drawn rows in
// memory-DC pixels, cell tips, and the shortcut keys pressed on the keyboard.
#include "portable/shell/UIODListCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "portable/shell/ShellUtilities.h"
#include "ShellControlTesting.h"
#include "support/FileDrop.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"

namespace
{

// A list that records the command messages and the keys that reach its window procedure.
class RecordingList : public CUIODListCtrl
{
public:
    // Drag and drop is off unless a test asks for it, as the drag-over test does through its
    // derived class.
    explicit RecordingList(BOOL dragDrop = FALSE) : CUIODListCtrl(dragDrop) {}
    std::vector<UINT> commands;
    std::vector<UINT> keys;
    std::vector<CString> droppedFiles;
    int menusShown = 0;
    BOOL renameAnswer = FALSE;

    void OnDropFile(int, LPCTSTR path, UINT) override { droppedFiles.push_back(path); }

    // Refuses unless a test sets renameAnswer, so no label changes by accident.
    BOOL CanRenameItem(int, int, const CString&) override { return renameAnswer; }
    using CUIODListCtrl::m_nHeaderMenuColumn;
    using CUIODListCtrl::m_PopupPoint;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The range test relies on the context-menu command having the lowest number and the
        // properties command the highest. The shortcut test pins both values.
        if (message >= WM_UI_CONTEXT_MENU && message <= WM_UI_PROPERTIES) commands.push_back(message);
        // Modifiers arrive as key-downs of their own when a chord such as Alt+Enter is pressed.
        // Leaving them out lets an empty `keys` mean that the main key was consumed.
        if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && wParam != VK_SHIFT && wParam != VK_MENU &&
            wParam != VK_CONTROL)
            keys.push_back(static_cast<UINT>(wParam));
        // A menu's modal loop sends WM_ENTERIDLE to its owner once it waits for input. Without
        // EndMenu here the call that opened the menu would not return and the test would hang.
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU)
        {
            ++menusShown;
            ::EndMenu(); // a menu the keys or a click opened closes
        }
        return CUIODListCtrl::WindowProc(message, wParam, lParam);
    }
};

// The list is a member, but its window is made by Create in the test body, so a test can set
// options such as cell tips before the window exists.
class ReportList : public shelltest::ShellHostTest
{
protected:
    ReportList() : ShellHostTest(CRect(CPoint(40, 40), CSize(420, 320))) {}
    void Create(DWORD extraStyle = 0) { CreateReportList(list, LVS_REPORT | extraStyle); }
    void TearDown() override
    {
        // The list goes before the base class tears down the host. The check covers tests that
        // never called Create or made another list.
        if (list.m_hWnd != NULL) list.DestroyWindow();
        ShellHostTest::TearDown();
    }
    // The first column is text; `type` is the others'.
    int AddRow(std::initializer_list<const wchar_t*> texts, int type = e_Text)
    {
        int row = list.AddStrItem();
        int col = 0;
        for (const wchar_t* text : texts)
        {
            // The type given with a text becomes the type of the whole column, which sorting later
            // uses, so rows of one table should be added with the same `type`.
            list.SetItemText(row, col, text, col == 0 ? e_Text : type);
            ++col;
        }
        return row;
    }
    // Reads the rows from top to bottom as they now stand, so comparing the result with a literal
    // list checks the sort order.
    std::vector<std::wstring> Column(int col)
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(static_cast<LPCWSTR>(list.GetItemText(i, col)));
        return texts;
    }
    CPoint HeaderItemCentre(int col) { return ShellHostTest::HeaderItemCentre(list, col); }

    RecordingList list;
};

using Texts = std::vector<std::wstring>;

// The list has no window here: both formatting methods work on the string they are given and write
// the result back into it.
TEST(ReportListTexts, NumbersRegroupAndSecondsBecomeMinutes)
{
    const CLocaleInfo& locale = CLocaleInfo::Instance();
    // The expected strings below are spelled with these signs. Under another locale the test stops
    // here instead of reporting every row as wrong.
    ASSERT_STREQ(L",", locale.GroupSeparator());
    ASSERT_STREQ(L".", locale.DecimalSeparator());
    ASSERT_STREQ(L"-", locale.NegativeSign());
    CUIODListCtrl list;
    struct Row
    {
        std::wstring in, out;
    };
    // The last two rows mark the length limit: 129 digits come back unchanged, while 128 are still
    // grouped. An empty `out` means that the row is checked by length instead of by a written-out
    // string.
    const Row numbers[] = {{L"1234", L"1,234"},
                           {L"1234.5", L"1,234.5"},
                           {L"123", L"123"},
                           {L"-123", L"-123"},
                           {L"-123.5", L"-123.5"},
                           {L"-1234", L"-1,234"},
                           {L"1234567", L"1,234,567"},
                           {std::wstring(129, L'9'), std::wstring(129, L'9')},
                           {std::wstring(128, L'1'), L""}};
    for (const Row& row : numbers)
    {
        CString text = row.in.c_str();
        list.FormatNumberText(text);
        if (row.out.empty())
        {
            // 128 digits still group: 42 separators.
            EXPECT_EQ(128 + 42, text.GetLength());
            // 128 digits make 42 full groups of three, 126 digits, with two left over in front.
            // The first separator therefore stands at index 2.
            EXPECT_EQ(L',', text[2]);
        }
        else
            EXPECT_STREQ(row.out.c_str(), text) << row.in;
    }
    // Minutes and seconds are not padded and there are no hours: 65 gives "1:5" and 3600 gives
    // "60:0". Fractions are dropped, so 90.9 counts as 90 seconds, and a plain zero stays "0".
    const Row times[] = {{L"0", L"0"}, {L"59", L"0:59"}, {L"65", L"1:5"}, {L"3600", L"60:0"}, {L"90.9", L"1:30"}};
    for (const Row& row : times)
    {
        CString text = row.in.c_str();
        list.FormatTimeText(text);
        EXPECT_STREQ(row.out.c_str(), text) << row.in;
    }
}

TEST(ReportListTexts, ShortStringsKeepTheFirstCharacter)
{
    CUIODListCtrl list;
    testsupport::MemoryCanvas canvas(100, 20);
    ::SelectObject(canvas.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
    CDC* dc = CDC::FromHandle(canvas.dc());
    // Measured with the font just selected, so the limits below follow the machine's font instead
    // of fixed pixel counts.
    const int width = dc->GetTextExtent(L"Hello").cx;
    // The last argument is a margin added to the text's width. With 4, the text fits in width + 4
    // exactly, and one pixel less cuts it.
    EXPECT_STREQ(L"Hello", list.MakeShortString(dc, L"Hello", width + 4, 4));
    CString cut = list.MakeShortString(dc, L"Hello", width + 3, 4);
    EXPECT_EQ(0, cut.Find(L"H"));
    // The dots add three characters, so a result shorter than 5 + 3 shows that at least one letter
    // of the five was dropped.
    EXPECT_LT(cut.GetLength(), 5 + 3);
    EXPECT_EQ(cut.GetLength() - 3, cut.Find(L"..."));
    // Even one pixel of room keeps the first character and the dots, so the result can be wider
    // than its cell. Only an empty text stays empty.
    EXPECT_STREQ(L"W...", list.MakeShortString(dc, L"W", 1, 4));
    EXPECT_STREQ(L"", list.MakeShortString(dc, L"", 0, 4));
    // Texts longer than any buffer are cut without harm.
    CString longText(L'x', 2000);
    CString shortened = list.MakeShortString(dc, longText, 60, 4);
    // Each x takes at least one pixel, so a text that fits in 60 pixels has fewer than 60
    // characters, dots included.
    EXPECT_LT(shortened.GetLength(), 60);
    EXPECT_EQ(shortened.GetLength() - 3, shortened.Find(L"..."));
}

TEST_F(ReportList, HeadingsMakeTheColumns)
{
    Create();
    EXPECT_EQ(0, list.InitListCtrl(L""));
    EXPECT_EQ(0, list.GetHeaderCtrl()->GetItemCount());
    // An empty part between two bars is still a column, one with an empty heading. Only a wholly
    // empty string gives no columns.
    EXPECT_EQ(3, list.InitListCtrl(L"a||b"));
    ASSERT_EQ(3, list.GetHeaderCtrl()->GetItemCount());
    EXPECT_STREQ(L"", list.GetItemText(-1, 0)); // nothing for no row
    wchar_t text[64] = {};
    HDITEM hdi = {};
    hdi.mask = HDI_TEXT;
    hdi.pszText = text;
    hdi.cchTextMax = 64;
    list.GetHeaderCtrl()->GetItem(1, &hdi);
    EXPECT_STREQ(L"", text);
    list.GetHeaderCtrl()->GetItem(2, &hdi);
    EXPECT_STREQ(L"b", text);

    // 600 characters: the second heading is cut where the text reaches 511.
    CString longHeadings = L"Name|" + CString(L'L', 595);
    EXPECT_EQ(2, list.InitListCtrl(longHeadings));
    // Larger than the whole heading string, so the length found below is the list's cut and not
    // one made by this buffer.
    std::vector<wchar_t> buffer(1024);
    hdi.pszText = buffer.data();
    hdi.cchTextMax = 1024;
    list.GetHeaderCtrl()->GetItem(1, &hdi);
    // The first heading and its bar take 5 of the 511 characters, which leaves 506 of the 595 for
    // the second.
    EXPECT_EQ(506u, wcslen(buffer.data()));

    // The same headings again keep the rows; others rebuild everything.
    EXPECT_EQ(2, list.InitListCtrl(L"Name|Size"));
    AddRow({L"one", L"1"});
    AddRow({L"two", L"2"});
    EXPECT_EQ(2, list.InitListCtrl(L"Name|Size"));
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_EQ(3, list.InitListCtrl(L"Name|Size|Type"));
    // The control's item count and the list's own row count are both checked, as a rebuild has to
    // empty the two together.
    EXPECT_EQ(0, list.GetItemCount());
    EXPECT_EQ(0, list.GetRowCount());
}

TEST_F(ReportList, CellTextsNeedRowsWithColumnStrings)
{
    Create();
    EXPECT_FALSE(list.SetItemText(0, 0, L"no rows"));
    list.InitListCtrl(L"Name|Size");
    // The value needs more than 32 bits, so it comes back whole only if the user data is kept at
    // full width.
    int plain = list.AddItem(0x123456789ABCull);
    int strings = list.AddStrItem();
    EXPECT_EQ(0x123456789ABCull, list.GetItemUserData(plain));
    EXPECT_FALSE(list.SetItemText(plain, 0, L"text"));       // no column strings: refused
    EXPECT_FALSE(list.SetItemDescription(plain, L"second")); // the same
    EXPECT_FALSE(list.SetItemText(strings, 0, L"first"));    // replaced an empty text
    EXPECT_TRUE(list.SetItemText(strings, 0, L"again"));
    // Two columns have the indexes 0 and 1, so 2 is refused even though the row does hold strings.
    EXPECT_FALSE(list.SetItemText(strings, 2, L"past the columns"));
    // The description is kept apart from the column texts: the name read next is still "again",
    // not "second".
    EXPECT_TRUE(list.SetItemDescription(strings, L"second"));
    EXPECT_STREQ(L"again", list.GetItemText(strings, 0)); // through LVN_GETDISPINFO
    // The number overload formats the value on the way in and sets the column's type, so the cell
    // holds "1,234" and no longer the bare number.
    list.SetItemText(strings, 1, 1234, e_NumericFormatGroup);
    EXPECT_STREQ(L"1,234", list.GetItemText(strings, 1));
    EXPECT_EQ(e_NumericFormatGroup, list.GetColumnType(1));
    list.SetItemText(strings, 1, 2.5);
    EXPECT_STREQ(L"2.5", list.GetItemText(strings, 1));

    // A column added after rows grows every row's arrays, so colours and drawing reach it.
    EXPECT_EQ(0, list.AddColumn(L"name")); // first occurrence, any case
    EXPECT_EQ(1, list.FindColumn(L"iz"));  // inside a longer heading
    // Neither earlier call added a column: "name" was found at index 0 and "iz" inside "Size" at
    // index 1. Only this heading is new, so it gets the next index.
    EXPECT_EQ(2, list.AddColumn(L"Type"));
    EXPECT_STREQ(L"Name|Size|Type", list.GetHeadings());
    // One row has column strings and one has none. Both must have grown to three columns, with the
    // system colours in the new cell.
    for (int row : {plain, strings})
    {
        CUIListCtrlData* data = list.GetRowData(row);
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(3, data->GetColumnCount());
        EXPECT_EQ(::GetSysColor(COLOR_WINDOW), data->GetBkColour(2));
        EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), data->GetTextColour(2));
    }
    // SetItemText answers FALSE when it replaces an empty text, so on a new cell the second
    // operand does the check by reading the text back.
    EXPECT_TRUE(list.SetItemText(strings, 2, L"video") || list.GetItemText(strings, 2) == L"video");
    EXPECT_TRUE(list.SetItemTextColour(strings, 2, RGB(1, 2, 3)));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
}

TEST_F(ReportList, HeaderClicksSortAndReverse)
{
    Create();
    list.InitListCtrl(L"Name|Amount");
    // As texts these amounts would sort differently: "1,200.5" comes before "999" because 1 is
    // less than 9. The expected order comes out only if they are compared as numbers.
    AddRow({L"b", L"1,200.5"}, e_DoubleFormat);
    AddRow({L"a", L"999"}, e_DoubleFormat);
    AddRow({L"c", L"-3"}, e_DoubleFormat);
    // The clicks are real input and go to whatever window lies under the pointer, so the host has
    // to be in front.
    ASSERT_TRUE(host->BringToFront());
    ASSERT_TRUE(testsupport::ClickAt(HeaderItemCentre(1)));
    // The click is handled while messages are pumped. Waiting for the header's sort column avoids
    // reading the rows before the sort has happened.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return list.GetODHeader().GetSortColumn() == 1; }));
    EXPECT_EQ(Texts({L"-3", L"999", L"1,200.5"}), Column(1));
    EXPECT_TRUE(list.IsSortAscending());
    // Longer than the default double-click time of 500 ms. A second click that came sooner would
    // arrive as a double click and might not reverse the order.
    testsupport::PumpFor(600); // not a double click
    ASSERT_TRUE(testsupport::ClickAt(HeaderItemCentre(1)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !list.IsSortAscending(); }));
    EXPECT_EQ(Texts({L"1,200.5", L"999", L"-3"}), Column(1));
    EXPECT_FALSE(list.GetODHeader().IsSortAscending());
    // Another column sorts ascending again, as text.
    list.SetSortColumn(0, TRUE);
    list.Sort();
    EXPECT_EQ(Texts({L"a", L"b", L"c"}), Column(0));
    EXPECT_EQ(0, list.GetODHeader().GetSortColumn());
    testsupport::ParkCursor();
}

TEST_F(ReportList, ComparisonsByColumnType)
{
    // `sign` is the expected result in ascending order. Each row is run in both directions, and
    // descending must give the opposite sign, with zero staying zero.
    struct Row
    {
        int type;
        const wchar_t *a, *b;
        int sign;
    };
    // The pairs tell the types apart. "10x" is above "9" only as the number 10, and "1,200" is
    // above "999" only once the comma is skipped. An empty date sorts before a real one, while an
    // unreadable date compares equal. The time type orders "b" after "a", which a purely numeric
    // comparison could not do.
    const Row rows[] = {
        {e_Text, L"a", L"A", 0},
        {e_Text, L"a", L"b", -1},
        {e_NumericFormat, L"10x", L"9", 1},
        {e_NumericFormatComma, L"1,200", L"999", 1},
        {e_Double, L"2.5", L"2.25", 1},
        {e_DoubleFormat, L"999", L"1,200.5", -1},
        {e_DateTime, L"2024-01-02", L"2023-12-31", 1},
        {e_DateTime, L"", L"2023-12-31", -1},
        {e_DateTime, L"not a date", L"2023-12-31", 0},
        {e_NumericFormatTime, L"b", L"a", 1},
    };
    for (const Row& row : rows)
    {
        // Rows of one column are enough, and no list window is needed, because the comparison gets
        // everything it uses through its three LPARAMs, as a list view's sort callback does.
        CUIStrListCtrlData one(1), two(1);
        one.SetText(0, row.a);
        two.SetText(0, row.b);
        for (BOOL ascending : {TRUE, FALSE})
        {
            CUIODListCtrlSortInfo info(0, ascending, row.type);
            int result = CUIODListCtrl::CompareItems(reinterpret_cast<LPARAM>(&one), reinterpret_cast<LPARAM>(&two),
                                                     reinterpret_cast<LPARAM>(&info));
            // Only the sign of a comparison matters to a sort, so its size is dropped before
            // checking.
            int sign = result > 0 ? 1 : (result < 0 ? -1 : 0);
            EXPECT_EQ(ascending ? row.sign : -row.sign, sign)
                << row.type << " " << static_cast<const char*>(CStringA(row.a));
        }
    }
}

TEST_F(ReportList, TheHeaderDrawsItsTriangleInBothDirections)
{
    Create();
    list.InitListCtrl(L"Name|Size");
    CHeaderCtrl* header = list.GetHeaderCtrl();
    HFONT font = reinterpret_cast<HFONT>(header->SendMessage(WM_GETFONT));
    for (BOOL ascending : {TRUE, FALSE})
    {
        list.GetODHeader().SetSortImage(1, ascending);
        testsupport::MemoryCanvas canvas(120, 24, RGB(1, 2, 3));
        // The space is measured in the header's own font, because the triangle is sized from it.
        // The font is put back before the drawing so that DrawItem starts with an untouched DC.
        HGDIOBJ old = ::SelectObject(canvas.dc(), font != NULL ? font : ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE space;
        ::GetTextExtentPoint32W(canvas.dc(), L" ", 1, &space);
        ::SelectObject(canvas.dc(), old);
        // All positions below are counted from the right edge in units of s, two spaces wide. With
        // a space of 3 pixels s is 6, the apex lies at x = 120 - 12 = 108, and the base runs from
        // 105 to 111.
        const int s = space.cx * 2, R = 120, B = 24;
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_HEADER;
        dis.itemID = 1;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = header->m_hWnd;
        dis.hDC = canvas.dc();
        dis.rcItem = {0, 0, R, B};
        list.GetODHeader().DrawItem(&dis);
        const COLORREF light = ::GetSysColor(COLOR_3DHILIGHT), shadow = ::GetSysColor(COLOR_3DSHADOW);
        // The canvas starts in RGB(1, 2, 3), so button face in the corner shows that DrawItem
        // filled the background itself.
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), canvas.Pixel(1, 1));
        if (ascending)
        {
            // The light right side, the shadowed left side (which ends at the apex).
            EXPECT_LT(0, canvas.CountColour({R - 2 * s + 1, 0, R - 3 * s / 2 + 1, B}, light));
            EXPECT_LT(0, canvas.CountColour({R - 5 * s / 2 - 2, 0, R - 2 * s, B}, shadow));
            // Right of the apex no shadow may appear, which tells the upward triangle from one
            // with its light and shadow swapped.
            EXPECT_EQ(0, canvas.CountColour({R - 2 * s + 1, 0, R, B}, shadow));
            EXPECT_EQ(light, canvas.Pixel(R - 2 * s - s / 2, B - s)); // the light base
            EXPECT_EQ(shadow, canvas.Pixel(R - 5 * s / 2 - 1, B - s - 1));
        }
        else
        {
            // The flat side is now on top at y = s - 1 and the apex at the bottom near y = B - s.
            // With s = 6 these are rows 5 and 18.
            EXPECT_EQ(light, canvas.Pixel(R - 3 * s / 2, s - 1));
            EXPECT_EQ(shadow, canvas.Pixel(R - 2 * s - 1, B - s)); // apex down
            EXPECT_EQ(shadow, canvas.Pixel(R - 2 * s, s - 1));     // the shadowed top
        }
        // Another column has no triangle.
        testsupport::MemoryCanvas plain(120, 24, RGB(1, 2, 3));
        dis.itemID = 0;
        dis.hDC = plain.dc();
        list.GetODHeader().DrawItem(&dis);
        // Every pixel of the strip where the triangle would be must be button face. With s = 6
        // that is 18 x 24 = 432 pixels.
        EXPECT_EQ(3 * s * B, plain.CountColour({R - 3 * s, 0, R, B}, ::GetSysColor(COLOR_BTNFACE)));
    }
}

TEST_F(ReportList, OwnerDrawnRowsFillWithFocusAndFrameWithout)
{
    Create(LVS_OWNERDRAWFIXED);
    list.InitListCtrl(L"Name|Size");
    int row = AddRow({L"first", L"1"});
    AddRow({L"second", L"2"});
    // Column -1 stands for all columns of the row, so the colour is also expected at the far right
    // end.
    list.GetRowData(row)->SetBkColour(RGB(200, 220, 240), -1);
    list.SelectItem(row);
    ASSERT_TRUE(host->BringToFront());
    CRect bounds, label;
    list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    list.GetItemRect(row, &label, LVIR_LABEL);
    // Ten pixels more than the row needs, so that its right and bottom edges lie inside the canvas
    // and can be read.
    const int width = bounds.right + 10, height = bounds.bottom + 10;
    // Draws the row straight into memory. itemState stays zero, so whether the row is selected and
    // focused has to come from the list itself, not from this structure.
    auto draw = [&](testsupport::MemoryCanvas& canvas)
    {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTVIEW;
        dis.itemID = row;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = list.m_hWnd;
        dis.hDC = canvas.dc();
        dis.rcItem = bounds;
        list.DrawItem(&dis);
    };
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const int midY = (bounds.top + bounds.bottom) / 2;

    list.SetFocus();
    // The drawing depends on which window has the focus at that moment, so each phase waits for
    // the change before it draws.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == list.m_hWnd; }));
    testsupport::MemoryCanvas focused(width, height, RGB(1, 2, 3));
    draw(focused);
    // Three pixels inside the right edge, clear of a frame. The same point is read again without
    // focus to tell a filled row from a framed one.
    EXPECT_EQ(highlight, focused.Pixel(bounds.right - 3, midY));
    EXPECT_EQ(highlight, focused.Pixel(label.left + 1, bounds.top + 1));

    host->SetFocus(); // the selection stays shown (LVS_SHOWSELALWAYS), framed
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() != list.m_hWnd; }));
    testsupport::MemoryCanvas unfocused(width, height, RGB(1, 2, 3));
    draw(unfocused);
    // The inside now shows the row's own colour. The highlight is left on the right edge, on the
    // top edge and where the label begins.
    EXPECT_EQ(RGB(200, 220, 240), unfocused.Pixel(bounds.right - 3, midY));
    EXPECT_EQ(highlight, unfocused.Pixel(bounds.right - 1, midY)); // the frame
    EXPECT_EQ(highlight, unfocused.Pixel(label.left, midY));
    EXPECT_EQ(highlight, unfocused.Pixel(bounds.right - 3, bounds.top));

    // A row that is not selected: its own colours, no frame.
    list.SetItemState(row, 0, LVIS_SELECTED);
    // The focus is still elsewhere, so compared with the previous drawing only the selection has
    // changed. The right edge, framed before, must now have the row's colour.
    testsupport::MemoryCanvas plain(width, height, RGB(1, 2, 3));
    draw(plain);
    EXPECT_EQ(RGB(200, 220, 240), plain.Pixel(bounds.right - 1, midY));
}

TEST_F(ReportList, CellTipsForCutTexts)
{
    list.EnableCellTips(TRUE);
    Create();
    list.InitListCtrl(L"Name|Size");
    list.SetColumnWidth(0, 60);
    int row = AddRow({L"a name far too long for sixty pixels of column", L"1"});
    AddRow({L"short", L"2"});
    CRect cell;
    list.GetItemRect(row, &cell, LVIR_BOUNDS);
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    INT_PTR id = list.OnToolHitTest(CPoint(cell.left + 10, (cell.top + cell.bottom) / 2), &ti);
    // A tip's id packs the cell as row * 1024 + column + 1. Row 0, column 0 gives 1, and row 2,
    // column 1 would give 2050. The added 1 keeps the first cell from having the id 0.
    EXPECT_EQ(static_cast<INT_PTR>((row << 10) + 0 + 1), id);
    // The hit test hands over no text, only the marker that makes the tooltip ask for it later
    // with the id.
    EXPECT_EQ(LPSTR_TEXTCALLBACKW, ti.lpszText);
    EXPECT_EQ(60, ti.rect.right - ti.rect.left);
    CRect second;
    list.GetItemRect(1, &second, LVIR_BOUNDS);
    // "short" fits in its 60 pixels, so there is nothing to reveal and no tip.
    EXPECT_EQ(-1, list.OnToolHitTest(CPoint(second.left + 10, (second.top + second.bottom) / 2), &ti));
    // Column 0 is 60 pixels wide, so an offset of 70 falls into column 1.
    EXPECT_EQ(-1, list.OnToolHitTest(CPoint(cell.left + 70, (cell.top + cell.bottom) / 2), &ti)); // "1" fits

    // The tooltip asks for the text of the decoded cell.
    NMTTDISPINFOW info = {};
    // Built by hand in place of a real tooltip. The cell is found from idFrom alone, which has to
    // be the id that the hit test returned.
    info.hdr.hwndFrom = list.m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(id);
    info.hdr.code = TTN_NEEDTEXTW;
    list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(nullptr, info.lpszText);
    EXPECT_STREQ(L"a name far too long for sixty pixels of column", info.lpszText);

    // Hit tests: the header answers -2, a cell its row and column.
    int col = -1;
    // The header covers the top of the list's client area, so a point two pixels down is on it and
    // not on a row.
    EXPECT_EQ(-2, list.HitTestEx(CPoint(5, 2), &col));
    EXPECT_EQ(row, list.HitTestEx(CPoint(cell.left + 70, cell.top + 2), &col));
    EXPECT_EQ(1, col);
    EXPECT_EQ(row, list.CellRectFromPoint(CPoint(cell.left + 70, cell.top + 2), &cell, &col));
    EXPECT_EQ(1, col);
}

TEST_F(ReportList, ShortcutKeysPostTheCommandsAndAreConsumed)
{
    // The label style is needed for F2 further down: without it the native control opens no
    // editor.
    Create(LVS_EDITLABELS);
    list.InitListCtrl(L"Name|Size");
    AddRow({L"one", L"1"});
    list.SelectItem(0);
    ASSERT_TRUE(host->BringToFront());
    list.SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == list.m_hWnd; }));
    struct Row
    {
        std::initializer_list<WORD> held;
        WORD vk;
        UINT command;
    };
    const Row rows[] = {
        {{VK_SHIFT}, VK_F10, WM_UI_CONTEXT_MENU},
        {{}, VK_BACK, WM_UI_BACKSPACE},
        {{}, VK_F5, WM_UI_REFRESH},
        {{}, VK_DELETE, WM_UI_DELETE},
        {{VK_MENU}, VK_RETURN, WM_UI_PROPERTIES},
    };
    for (const Row& row : rows)
    {
        // Cleared before each key, because the check below asks for exactly one command and no key
        // left over from the row before.
        list.commands.clear();
        list.keys.clear();
        ASSERT_TRUE(shelltest::PressKey(row.held, row.vk));
        // The command is posted, not sent, so it arrives only while messages are pumped. Waiting
        // for it also gives the key time to show up in `keys` if it was not consumed.
        ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !list.commands.empty(); }))
            << std::hex << row.command;
        EXPECT_EQ(std::vector<UINT>({row.command}), list.commands);
        EXPECT_TRUE(list.keys.empty()) << row.vk; // consumed before the list saw it
    }
    // The two ends span six consecutive numbers, 0x844C to 0x8451. Moving either one changes what
    // RecordingList counts as a command.
    EXPECT_EQ(0x844Cu, static_cast<UINT>(WM_UI_CONTEXT_MENU));
    EXPECT_EQ(0x8451u, static_cast<UINT>(WM_UI_PROPERTIES));
    // F2 renames in place (the native label editor), Ctrl+Enter is not special.
    list.commands.clear();
    ASSERT_TRUE(shelltest::PressKey({}, VK_F2));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !list.commands.empty(); }));
    EXPECT_EQ(std::vector<UINT>({static_cast<UINT>(WM_UI_RENAME)}), list.commands);
    // The editor opens only after the rename command has been handled, so it needs a wait of its
    // own after the command was seen.
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return list.GetEditControl() != NULL; }));
    list.SendMessage(LVM_CANCELEDITLABEL);
    testsupport::PumpPending();
    // The label editor held the focus, so it is given back to the list before the next key is
    // pressed.
    list.SetFocus();
    list.commands.clear();
    list.keys.clear();
    ASSERT_TRUE(shelltest::PressKey({VK_CONTROL}, VK_RETURN));
    // Here the wait is for the key itself: Ctrl+Enter has to reach the list's window procedure,
    // and no command may come with it.
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !list.keys.empty(); }));
    EXPECT_TRUE(list.commands.empty());
}

// A cell object of the test: fills its cell with one colour.
class SolidCell : public CUIListCellObject
{
public:
    explicit SolidCell(COLORREF colour) : m_colour(colour) {}
    // Fills the whole cell and ignores the last argument, so the test can find its colour whatever
    // state the row is in.
    void Draw(CDC* pDC, CRect rcCell, bool) override
    {
        CBrush brush(m_colour);
        pDC->FillRect(rcCell, &brush);
    }

private:
    COLORREF m_colour;
};

TEST_F(ReportList, CustomDrawnCellsAndTheEmptyListText)
{
    Create();
    list.InitListCtrl(L"Name|Size");
    int row = AddRow({L"first", L"1"});
    AddRow({L"second", L"2"});
    list.GetRowData(row)->SetBkColour(RGB(0, 200, 0), 1);
    // The row data takes the new object over, and the test never deletes it.
    list.GetRowData(row)->SetCellObject(0, new SolidCell(RGB(200, 0, 200)));
    EXPECT_TRUE(list.SetCellValue(row, 0, 5));
    EXPECT_EQ(5u, list.GetRowData(row)->GetCellObject(0)->GetValue());
    // Row 7 does not exist. The refusal is the return value, so callers need not check the index
    // first.
    EXPECT_FALSE(list.SetCellValue(7, 0, 5));
    list.Invalidate();
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    CRect client;
    list.GetClientRect(&client);
    testsupport::MemoryCanvas canvas(client.Width(), client.Height());
    ASSERT_TRUE(testsupport::CaptureClient(list.m_hWnd, canvas));
    CRect cell0, bounds;
    list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    cell0 = bounds;
    cell0.right = cell0.left + list.GetColumnWidth(0);
    // Counted over the cell instead of read at one point, since only the presence of the colour
    // matters and not the exact margins.
    EXPECT_LT(0, canvas.CountColour(cell0, RGB(200, 0, 200))); // the cell object painted its cell
    CRect cell1(cell0.right, bounds.top, cell0.right + list.GetColumnWidth(1), bounds.bottom);
    EXPECT_LT(0, canvas.CountColour(cell1, RGB(0, 200, 0))); // the cell's own background

    // Without rows: the empty-list text under the header, drawn on the screen after the default
    // painting.
    auto screen = [&](testsupport::MemoryCanvas& into)
    {
        HDC dc = ::GetDC(list.m_hWnd);
        ::BitBlt(into.dc(), 0, 0, into.width(), into.height(), dc, 0, 0, SRCCOPY);
        ::ReleaseDC(list.m_hWnd, dc);
    };
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    list.DeleteAllItems();
    EXPECT_EQ(0, list.GetRowCount());
    list.Invalidate();
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    screen(canvas);
    CRect header;
    list.GetHeaderCtrl()->GetClientRect(&header);
    // Starts ten pixels under the header, so that the headings, which may have the same text
    // colour, are not counted.
    CRect below(0, header.bottom + 10, client.right, client.bottom);
    // The same area without a text set gives zero, so the pixels counted after SetEmptyListText
    // can come only from that text.
    EXPECT_EQ(0, canvas.CountColour(below, text));
    list.SetEmptyListText(L"Nothing to show in this folder");
    list.Invalidate();
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    screen(canvas);
    // More than 20 pixels is a low bound for a sentence of this length. It proves that text was
    // drawn without depending on the font.
    EXPECT_LT(20, canvas.CountColour(below, text));
}

TEST_F(ReportList, HeaderTrackingTheHeaderMenuAndDroppedFiles)
{
    Create();
    list.InitListCtrl(L"Name|Size|Type");
    CHeaderCtrl* header = list.GetHeaderCtrl();
    // A header notification made by hand, used for both the start and the end of tracking. Only
    // its code changes between the sends.
    NMHEADERW nmh = {};
    nmh.hdr.hwndFrom = header->m_hWnd;
    nmh.hdr.idFrom = 0;
    HDITEMW item = {};
    item.mask = HDI_WIDTH;
    item.cxy = 77;
    nmh.pitem = &item;
    nmh.iItem = 1;
    // Sizing off: tracking is refused.
    list.SendMessage(WM_COMMAND, ID_UI_VIEW_COLUMN_SIZING);
    ASSERT_FALSE(list.GetColumnSizing());
    nmh.hdr.code = HDN_BEGINTRACKW;
    // A nonzero answer to the begin-track notification forbids the drag. The command is a toggle,
    // so sending it again allows sizing and the answer becomes 0.
    EXPECT_EQ(1, list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nmh)));
    list.SendMessage(WM_COMMAND, ID_UI_VIEW_COLUMN_SIZING);
    EXPECT_EQ(0, list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nmh)));
    // The end of tracking stores the width and tells the parent.
    list.SetColumnWidth(1, 77);
    // Earlier messages are dropped so that the wait below can be satisfied only by this end of
    // tracking.
    host->messages.clear();
    nmh.hdr.code = HDN_ENDTRACKW;
    list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nmh));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            return std::find(host->messages.begin(), host->messages.end(),
                             static_cast<UINT>(WM_UI_COLUMN_WIDTH_CHANGED)) != host->messages.end();
        }));
    EXPECT_EQ(77, list.GetColumnWidths()[1]);

    // A real right click on a heading opens the header menu for that column.
    ASSERT_TRUE(host->BringToFront());
    ASSERT_TRUE(testsupport::MoveCursorTo(HeaderItemCentre(2)));
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    // SendInput returns how many events it queued. Fewer than two would leave the button down or
    // never pressed, so the test stops.
    ASSERT_EQ(2u, ::SendInput(2, clicks, sizeof(INPUT)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return list.menusShown > 0; }));
    // The menu has closed again by now, but the column it was opened for is still stored, and it
    // must be the one under the pointer.
    EXPECT_EQ(2, list.m_nHeaderMenuColumn);
    testsupport::ParkCursor();

    // Files dropped from the shell go to the hook one by one.
    ASSERT_TRUE(testsupport::PostFileDrop(list.m_hWnd, {L"C:\\clips\\one.avi", L"C:\\clips\\two.mp4"}));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return list.droppedFiles.size() == 2; }));
    EXPECT_STREQ(L"C:\\clips\\two.mp4", list.droppedFiles[1]);
}

TEST_F(ReportList, RowMenusFontsIconsAndTheAnsiTip)
{
    // Set before the window exists, as in the cell tip test, so that the tips are ready for the
    // ANSI request at the end.
    list.EnableCellTips(TRUE);
    Create();
    list.InitListCtrl(L"Name|Size");
    EXPECT_EQ(-1, list.SelectItem(0)); // no rows
    AddRow({L"a name far too long for the narrow column here", L"1"});
    AddRow({L"b", L"2"});
    list.SetColumnWidth(0, 60);
    CRect first, second;
    list.GetItemRect(0, &first, LVIR_BOUNDS);
    list.GetItemRect(1, &second, LVIR_BOUNDS);
    auto contextMenuAt = [&](const CRect& row)
    {
        // WM_CONTEXTMENU carries screen coordinates, so the point inside the row is converted
        // before it is packed.
        CPoint pt(row.left + 10, (row.top + row.bottom) / 2);
        list.ClientToScreen(&pt);
        list.menusShown = 0;
        // The send returns only after any menu has closed, which the list's window procedure sees
        // to, so the count is final when it is read.
        list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), MAKELPARAM(pt.x, pt.y));
        return list.menusShown;
    };
    // One row selected, no application menu: the list menu. Several: no menu at all.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(1, contextMenuAt(first));
    EXPECT_NE(CPoint(0, 0), list.m_PopupPoint);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(0, contextMenuAt(first));
    // With application menus: the several-rows menu for column 0, tracked for the list.
    list.SetPopupMenuIds(IDR_UI_HEADER_MENU, IDR_UI_LISTCTRL_MENU);
    EXPECT_EQ(1, contextMenuAt(second));
    EXPECT_EQ(CPoint(0, 0), list.m_PopupPoint); // not the base's own menu
    // On the header: nothing.
    CPoint onHeader(5, 2);
    list.ClientToScreen(&onHeader);
    list.menusShown = 0;
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), MAKELPARAM(onHeader.x, onHeader.y));
    EXPECT_EQ(0, list.menusShown);

    // Bold rows copy the list's font into every cell.
    EXPECT_TRUE(list.SetItemBold(1, TRUE));
    ASSERT_TRUE(list.GetRowData(1)->IsFontSet(-1));
    LOGFONT lf;
    const_cast<CFont*>(list.GetRowData(1)->GetFont(1))->GetLogFont(&lf);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    // This overload takes a column and changes one cell only. The row was made bold first, so a
    // normal weight in cell 0 shows that its font was replaced.
    EXPECT_TRUE(list.SetItemBold(1, 0, FALSE));
    const_cast<CFont*>(list.GetRowData(1)->GetFont(0))->GetLogFont(&lf);
    EXPECT_EQ(FW_NORMAL, lf.lfWeight);
    EXPECT_FALSE(list.SetItemBold(9, TRUE));

    // Icons by id, in both image lists.
    HICON icon = ::LoadIcon(NULL, IDI_APPLICATION);
    int index = list.AddIcon(icon, 77);
    EXPECT_LE(0, index);
    EXPECT_EQ(index, list.GetIconIndex(77));
    EXPECT_EQ(-1, list.GetIconIndex(78));
    // GetIconIndex and the normal list's count agree on the position: index + 1 images there mean
    // that the icon went into that list as well.
    EXPECT_EQ(index + 1, list.GetImageList(LVSIL_NORMAL)->GetImageCount());

    // The ANSI tip request gets the text in the code page.
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    INT_PTR id = list.OnToolHitTest(CPoint(first.left + 10, (first.top + first.bottom) / 2), &ti);
    // The column was narrowed to 60 pixels above, so the first row's text is cut and the cell has
    // a tip.
    ASSERT_NE(-1, id);
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = list.m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(id);
    info.hdr.code = TTN_NEEDTEXTA;
    list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(nullptr, info.lpszText);
    // The whole text comes back, not the shortened one drawn in the cell.
    EXPECT_STREQ("a name far too long for the narrow column here", info.lpszText);
}

// An image of the suite: a 16 x 16 square of `fill`, or a square of which only `inner` is drawn
// (the rest is the mask colour magenta).
int AddImage(CImageList* images, COLORREF fill, RECT inner = RECT{}, COLORREF innerColour = 0)
{
    // Magenta serves as the mask colour, so an image that itself used it would have holes there.
    const COLORREF key = RGB(255, 0, 255);
    // The default rectangle is empty and gives a plain square. An `inner` with some width switches
    // the ground to the mask colour, and `fill` is then not used.
    const bool masked = inner.right > inner.left;
    HBITMAP bitmap = testsupport::MakeBitmap(16, 16, masked ? key : fill, inner, innerColour);
    CBitmap wrapped;
    wrapped.Attach(bitmap);
    // The image list copies the pixels, so the bitmap can be deleted right after. The index is -1
    // if adding fails, which the callers' checks would catch.
    const int index = images->Add(&wrapped, key);
    wrapped.DeleteObject();
    return index;
}

TEST_F(ReportList, OwnerDrawnRowsShowTheirStateAndOverlayImages)
{
    Create(LVS_OWNERDRAWFIXED);
    list.InitListCtrl(L"Name|Size");
    CImageList* small = NULL;
    CImageList* normal = NULL;
    list.GetImageLists(&small, &normal);
    ASSERT_NE(nullptr, small);
    const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    ASSERT_EQ(0, AddImage(small, blue));
    ASSERT_EQ(1, AddImage(small, RGB(255, 0, 255), {0, 8, 8, 16}, red)); // the lower left quarter only
    // Makes image 1 the overlay number 1. Overlay numbers start at 1, and 0 means none.
    ASSERT_TRUE(small->SetOverlayImage(1, 1));
    CImageList states;
    ASSERT_TRUE(states.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    ASSERT_EQ(0, AddImage(&states, green));
    list.SetImageList(&states, LVSIL_STATE);

    const int plain = AddRow({L"plain", L"1"});
    const int marked = AddRow({L"marked", L"2"});
    // State images are also counted from 1, so state 1 shows image 0 of `states`, the green
    // square. The two masks limit the change to the overlay and state bits.
    list.SetItemState(marked, INDEXTOOVERLAYMASK(1) | INDEXTOSTATEIMAGEMASK(1), LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK);
    // itemState is again left at zero, so DrawItem has to get the overlay and the state image from
    // the list's item.
    auto draw = [&](int row, testsupport::MemoryCanvas& canvas)
    {
        CRect bounds;
        list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTVIEW;
        dis.itemID = row;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = list.m_hWnd;
        dis.hDC = canvas.dc();
        dis.rcItem = bounds;
        list.DrawItem(&dis);
    };
    CRect client;
    list.GetClientRect(&client);
    for (int row : {plain, marked})
    {
        CRect bounds, icon;
        list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        list.GetItemRect(row, &icon, LVIR_ICON);
        testsupport::MemoryCanvas canvas(client.Width(), client.Height(), RGB(1, 2, 3));
        draw(row, canvas);
        const bool isMarked = row == marked;
        // The row's own image everywhere its overlay leaves it; the overlay's quarter on it.
        EXPECT_EQ(blue, canvas.Pixel(icon.left + 12, icon.top + 3)) << row;
        EXPECT_EQ(isMarked ? red : blue, canvas.Pixel(icon.left + 3, icon.top + 12)) << row;
        // The state image at the row's top left corner.
        EXPECT_EQ(isMarked, canvas.Pixel(bounds.left + 2, bounds.top + 2) == green) << row;
    }
    // `states` is a local and is destroyed before TearDown destroys the list, so it is taken out
    // of the list first.
    list.SetImageList(NULL, LVSIL_STATE);
}

TEST_F(ReportList, CellFontsAreSelectedForTheirCellAndPutBackAfter)
{
    Create();
    list.InitListCtrl(L"Name|Size");
    const int row = AddRow({L"first", L"WWW"});
    CFont big;
    // The size is in tenths of a point, so 200 is a 20-point font.
    ASSERT_TRUE(big.CreatePointFont(200, L"Tahoma"));
    ASSERT_TRUE(list.SetItemFont(row, 1, &big));
    const CFont* cellFont = list.GetRowData(row)->GetFont(1);
    ASSERT_NE(nullptr, cellFont);
    EXPECT_NE(big.m_hObject, cellFont->m_hObject); // the row keeps a copy

    testsupport::MemoryCanvas canvas(50, 50);
    HGDIOBJ listFont = ::GetStockObject(DEFAULT_GUI_FONT);
    ::SelectObject(canvas.dc(), listFont);
    struct Row
    {
        int subItem;
        bool newFont;
    };
    // Cell 1 has a font of its own and cell 0 has none, so the second pass shows that the DC's
    // font is left alone when there is nothing to select.
    const Row rows[] = {{1, true}, {0, false}};
    for (const Row& r : rows)
    {
        // The stages are called directly with a memory DC, so the selected font can be looked at
        // between them, which a real paint would not allow.
        NMLVCUSTOMDRAW cd = {};
        cd.nmcd.hdr.hwndFrom = list.m_hWnd;
        cd.nmcd.hdr.code = NM_CUSTOMDRAW;
        cd.nmcd.dwDrawStage = CDDS_SUBITEM | CDDS_ITEMPREPAINT;
        cd.nmcd.hdc = canvas.dc();
        cd.nmcd.dwItemSpec = row;
        cd.nmcd.lItemlParam = reinterpret_cast<LPARAM>(list.GetRowData(row));
        cd.iSubItem = r.subItem;
        LRESULT result = 0;
        list.OnCustomDrawSubItemPrePaint(&cd, &result);
        EXPECT_EQ(r.newFont, (result & CDRF_NEWFONT) != 0) << r.subItem;
        // Asked for in both cases. Without the post-paint call the cell's font would stay selected
        // and be used for the cells drawn after it.
        EXPECT_NE(0, result & CDRF_NOTIFYPOSTPAINT);
        EXPECT_EQ(r.newFont ? cellFont->m_hObject : listFont, ::GetCurrentObject(canvas.dc(), OBJ_FONT)) << r.subItem;
        cd.nmcd.dwDrawStage = CDDS_SUBITEM | CDDS_ITEMPOSTPAINT;
        list.OnCustomDrawSubItemPostPaint(&cd, &result);
        EXPECT_EQ(listFont, ::GetCurrentObject(canvas.dc(), OBJ_FONT)) << r.subItem;
    }

    // On the screen the big font's cell holds more ink than the same text in the list's font.
    const int other = AddRow({L"second", L"WWW"});
    // Both cells get black text, so that only the font makes a difference in the count.
    list.GetRowData(row)->SetTextColour(RGB(0, 0, 0), 1);
    list.GetRowData(other)->SetTextColour(RGB(0, 0, 0), 1);
    // Wide enough for the big letters. A cell that cut them would lose ink and weaken the
    // comparison.
    list.SetColumnWidth(1, 150);
    list.Invalidate();
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    CRect client;
    list.GetClientRect(&client);
    testsupport::MemoryCanvas screen(client.Width(), client.Height());
    ASSERT_TRUE(testsupport::CaptureClient(list.m_hWnd, screen));
    auto ink = [&](int r)
    {
        CRect cell;
        list.GetSubItemRect(r, 1, LVIR_BOUNDS, cell);
        // Sampled near the right edge, where the left-aligned text does not reach. Every pixel
        // that differs from it counts as ink, smoothed edges included.
        const COLORREF background = screen.Pixel(cell.right - 2, cell.top + 1);
        int count = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) count += screen.Pixel(x, y) != background;
        return count;
    };
    // A factor of two leaves room for differences between fonts and still fails if both rows are
    // drawn in the same one.
    EXPECT_GT(ink(row), 2 * ink(other));
}

TEST_F(ReportList, DatesAreWrittenInTheUsersFormatAndSortAsDates)
{
    Create();
    list.InitListCtrl(L"Name|Modified");
    // Only the names are given here, so the dates below replace empty texts, and SetItemText
    // answers FALSE for that.
    const int later = AddRow({L"later"});
    const int earlier = AddRow({L"earlier"});
    const COleDateTime laterDate(2024, 1, 2, 15, 4, 5), earlierDate(2023, 12, 31, 9, 0, 0);
    ASSERT_FALSE(list.SetItemText(later, 1, laterDate)); // replaced an empty text
    list.SetItemText(earlier, 1, earlierDate);
    EXPECT_EQ(e_DateTime, list.GetColumnType(1));
    // The user's short date and long time.
    auto expected = [](const COleDateTime& when)
    {
        SYSTEMTIME st = {};
        when.GetAsSystemTime(st);
        wchar_t date[64] = {}, time[64] = {};
        ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, NULL, date, 64);
        ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, NULL, time, 64);
        // The date and the time are joined by one space, as the list is expected to join them.
        // Both come from the user's locale, so the check holds for any date format.
        return std::wstring(date) + L" " + time;
    };
    EXPECT_EQ(expected(laterDate), std::wstring(list.GetItemText(later, 1)));
    EXPECT_EQ(expected(earlierDate), std::wstring(list.GetItemText(earlier, 1)));
    // As texts "1/2/2024" comes before "12/31/2023"; as dates after it.
    ASSERT_LT(0, std::wstring(list.GetItemText(earlier, 1)).compare(list.GetItemText(later, 1)));
    // The sort uses the date type set together with the texts. Sorted as texts the rows would come
    // out the other way round, as just asserted.
    list.SetSortColumn(1, TRUE);
    list.Sort();
    EXPECT_EQ(Texts({L"earlier", L"later"}), Column(0));
}

TEST_F(ReportList, DragOverAsksTheRowUnderThePointThenTheParent)
{
    class DropList : public RecordingList
    {
    public:
        DropList() : RecordingList(TRUE) {}
        BOOL accept = FALSE;
        // Holds the row as the hook saw it, which shows that the row was already worked out when
        // the hook was called.
        std::vector<int> askedRows;
        BOOL OnDragOver(CDD_OleDropTargetInfo* pInfo) override
        {
            askedRows.push_back(pInfo->GetItem());
            if (accept) pInfo->SetDropEffect(DROPEFFECT_LINK);
            return accept;
        }
    };
    DropList dropList;
    CreateReportList(dropList, LVS_REPORT);
    dropList.InitListCtrl(L"Name");
    for (const wchar_t* name : {L"first", L"second"}) dropList.SetItemText(dropList.AddStrItem(), 0, name);
    CRect second;
    dropList.GetItemRect(1, &second, LVIR_BOUNDS);
    CRect client;
    dropList.GetClientRect(&client);
    struct Row
    {
        CPoint at;
        BOOL accept;
        int row;
        DROPEFFECT effect;
        bool parentAsked;
    };
    // The first two differ only in the hook's answer: accepting keeps its effect and spares the
    // parent, refusing passes the question on. As the parent does not accept, the effect is then
    // none.
    const Row rows[] = {
        {second.CenterPoint(), TRUE, 1, DROPEFFECT_LINK, false},
        {second.CenterPoint(), FALSE, 1, DROPEFFECT_NONE, true},
        {CPoint(10, client.bottom - 5), TRUE, -1, DROPEFFECT_LINK, false}, // below the rows: the hook decides
    };
    for (const Row& r : rows)
    {
        dropList.accept = r.accept;
        dropList.askedRows.clear();
        host->messages.clear();
        // Starts with the window and the point alone. OnDragOverItem fills in the row, which is
        // read back below.
        CDD_OleDropTargetInfo info(dropList.m_hWnd, r.at, NULL);
        EXPECT_EQ(r.effect, dropList.OnDragOverItem(&info));
        EXPECT_EQ(r.row, info.GetItem());
        EXPECT_EQ(std::vector<int>({r.row}), dropList.askedRows);
        EXPECT_EQ(r.parentAsked, std::find(host->messages.begin(), host->messages.end(),
                                           static_cast<UINT>(WM_DD_DRAGOVER)) != host->messages.end());
    }
    // TearDown destroys only `list`, so this window is closed here, before its local object goes
    // out of scope.
    dropList.DestroyWindow();

    // With drag and drop off the list answers for itself: the effect stays, the parent is not asked.
    Create();
    list.InitListCtrl(L"Name");
    host->messages.clear();
    CDD_OleDropTargetInfo info(list.m_hWnd, CPoint(5, 5), NULL);
    // Given a value beforehand, so the test can tell an effect that was left alone from one that
    // was reset to none.
    info.SetDropEffect(DROPEFFECT_COPY);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY), list.OnDragOverItem(&info));
    EXPECT_TRUE(host->messages.empty());
}

TEST_F(ReportList, TheParentHearsTheListsNoticesAndWidths)
{
    Create();
    list.InitListCtrl(L"Name|Size");
    std::vector<std::pair<WPARAM, LPARAM>> notices, widths;
    // The handler writes to vectors of this test through references, so it has to be removed
    // before they go out of scope.
    host->onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SHELL_FOLDER_NOTIFY) notices.emplace_back(wParam, lParam);
        if (message == WM_UI_COLUMN_WIDTH_CHANGED) widths.emplace_back(wParam, lParam);
    };
    list.NotifyParent(7, 0x1234);
    // Checked without pumping, so the notice must have been sent, not posted, with both parameters
    // unchanged.
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{7, 0x1234}}), notices);

    // Set before the resize message, which names only the header and the column. The new width is
    // then found in the stored widths below.
    list.SetColumnWidth(1, 64);
    list.SendMessage(WM_UI_COLUMN_RESIZED, reinterpret_cast<WPARAM>(list.GetHeaderCtrl()->m_hWnd), 1);
    // The parent is told which list it was: the header's handle in wParam is replaced by the
    // list's, while the column index stays in lParam.
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{reinterpret_cast<WPARAM>(list.m_hWnd), 1}}), widths);
    EXPECT_EQ(64, list.GetColumnWidths()[1]);
    // TearDown still destroys windows, and messages to the host during that time must not reach
    // vectors that no longer exist.
    host->onMessage = nullptr;
}

} // namespace
