// Searching and sorting the in-memory source, the find dialog's message, pasting and dropping text.
#include "GridTestSupport.h"
#include "support/MessagePump.h"
#include <afxdlgs.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{

// A grid without a window, filled with texts.
struct TextGrid
{
    CUGCtrl grid;
    TextGrid(int cols, long rows)
    {
        grid.SetColumnCount(cols, FALSE);
        grid.SetRowCount(rows, FALSE);
    }
    // The cast is unchecked, so this holds only while the grid's default data source is a CUGMem.
    CUGMem* source() { return static_cast<CUGMem*>(grid.m_GI->m_defDataSource); }
    void Set(int col, long row, LPCTSTR text) { grid.SetTextAt(col, row, text); }
    std::wstring Text(int col, long row)
    {
        CString text;
        grid.GetTextAt(col, row, &text);
        return (LPCTSTR)text;
    }
    // Fills every cell so that every row is stored.
    void FillAll(LPCTSTR text)
    {
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            for (long r = 0; r < grid.GetRowCount(); ++r) Set(c, r, text);
    }
    // The position works both ways: it holds the start cell on entry and the match on return. The
    // result is 0 for a match and 1 for none. As the tests below show, flag 0x1 matches part of a
    // text, 0x2 ignores case, 0x4 goes backwards and 0x8 goes along rows before columns.
    int Find(LPCTSTR what, int* col, long* row, int flags)
    {
        CString text = what;
        return source()->FindNext(&text, col, row, flags);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// FindNext

TEST(GridFind, DownFromTheLastRowWrapsAndChecksTheStartCellLast)
{
    TextGrid t(3, 5);
    t.FillAll(L"-");
    t.Set(1, 4, L"only here");
    int col = 1;
    long row = 4;
    // The start cell holds the only match. The search goes past it, wraps through rows 0 to 3 and
    // finds it as the last cell checked.
    ASSERT_EQ(0, t.Find(L"only here", &col, &row, 0));
    EXPECT_EQ(1, col);
    EXPECT_EQ(4, row);

    t.Set(1, 0, L"only here");
    col = 1;
    row = 4;
    ASSERT_EQ(0, t.Find(L"only here", &col, &row, 0));
    EXPECT_EQ(0, row); // row 0 comes before the start cell

    col = 1;
    row = 2;
    EXPECT_EQ(1, t.Find(L"nowhere", &col, &row, 0));
    // Backwards from row 1 the next match is row 0, then (wrapping) row 4.
    col = 1;
    row = 1;
    ASSERT_EQ(0, t.Find(L"only here", &col, &row, 0x4));
    EXPECT_EQ(0, row);
    // Goes on from row 0, which the call before left in row.
    ASSERT_EQ(0, t.Find(L"only here", &col, &row, 0x4));
    EXPECT_EQ(4, row);
}

TEST(GridFind, AcrossBackwardsFromTheFirstCellGoesOnAtTheLastCell)
{
    TextGrid t(4, 3);
    t.FillAll(L"-");
    t.Set(3, 2, L"t");
    t.Set(0, 2, L"t");
    int col = 0;
    long row = 0;
    // The cell before (0, 0) is the last one, (3, 2), which matches at once. The next call walks
    // back from there through columns 2 and 1 to (0, 2).
    ASSERT_EQ(0, t.Find(L"t", &col, &row, 0x8 | 0x4));
    EXPECT_EQ(3, col);
    EXPECT_EQ(2, row);
    ASSERT_EQ(0, t.Find(L"t", &col, &row, 0x8 | 0x4));
    EXPECT_EQ(0, col);
    EXPECT_EQ(2, row);

    // Across forwards goes along the row first.
    t.Set(2, 0, L"t");
    col = 0;
    row = 0;
    // Going down column 0 first would reach the match at (0, 2); going along row 0 reaches (2, 0)
    // instead.
    ASSERT_EQ(0, t.Find(L"t", &col, &row, 0x8));
    EXPECT_EQ(2, col);
    EXPECT_EQ(0, row);
}

TEST(GridFind, MatchRulesOfTheFlags)
{
    TextGrid t(1, 3);
    // The searches start on row 0, so this cell keeps the start apart from the match expected on
    // row 1.
    t.Set(0, 0, L"start");
    t.Set(0, 1, L"Hello World");
    struct Row
    {
        const wchar_t* search;
        int flags;
        bool found;
    };
    // Without 0x1 the whole text must be equal, so "World" does not match "Hello World". "WORLD"
    // with 0x1 still fails on case, and 0x3 joins both rules. An empty search text finds nothing
    // here without 0x1.
    const Row rows[] = {
        {L"Hello World", 0, true}, {L"hello world", 0, false}, {L"hello world", 0x2, true}, {L"World", 0, false},
        {L"World", 0x1, true},     {L"WORLD", 0x1, false},     {L"world", 0x3, true},       {L"", 0, false},
        {L"", 0x2, false},
    };
    for (const Row& row : rows)
    {
        // Set afresh for each case, because a match overwrites the start position.
        int col = 0;
        long r = 0;
        EXPECT_EQ(row.found ? 0 : 1, t.Find(row.search, &col, &r, row.flags)) << row.flags;
        if (row.found)
        {
            EXPECT_EQ(1, r);
        }
    }
}

TEST(GridFind, AnEmptyTextMatchesTheNextStoredCellOnlyAsPartOfIt)
{
    TextGrid t(2, 4);
    CUGCell coloured;
    coloured.SetBackColor(RGB(1, 2, 3)); // a stored cell without text
    t.grid.SetCell(0, 2, &coloured);
    t.Set(1, 3, L"x");
    int col = 0;
    long row = 0;
    // Cell (0, 1) was never stored, so it is passed over and the first match is the coloured cell
    // on row 2.
    ASSERT_EQ(0, t.Find(L"", &col, &row, 0x1));
    EXPECT_EQ(0, col);
    EXPECT_EQ(2, row);
    col = 0;
    row = 0;
    // Compared as a whole text, the empty string does not even match the stored cell that has no
    // text.
    EXPECT_EQ(1, t.Find(L"", &col, &row, 0));

    // FindFirst starts before the first cell.
    CString x = L"x";
    col = 1;
    row = 3;
    ASSERT_EQ(0, t.source()->FindFirst(&x, &col, &row, 0x8));
    EXPECT_EQ(1, col);
    EXPECT_EQ(3, row);
}

// ---------------------------------------------------------------------------------------------
// Find dialog

namespace
{
// Global because RecordBox has no parameter through which a test's own list could reach it.
// FindHost empties it for each test.
std::vector<std::wstring> g_boxes;
// Stands in for the message box and answers at once, so no modal box holds up the run. An entry
// joins text, caption and type, as in "Item not found|Not Found|0".
int RecordBox(HWND, LPCTSTR text, LPCTSTR caption, UINT type)
{
    g_boxes.push_back(std::wstring(text) + L"|" + caption + L"|" + std::to_wstring(type));
    return IDOK;
}

struct FindHost
{
    testsupport::HostWindow host{testsupport::HostOptions().At(0, 0, 500, 400).Visible()};
    CUGCtrl grid;
    CFindReplaceDialog* dialog = nullptr;
    CUGCtrl::FindMessageBoxFn previousBox = nullptr;

    FindHost()
    {
        grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 380), &host, 1000);
        grid.SetColumnCount(2);
        grid.SetRowCount(5);
        g_boxes.clear();
        // The hook is shared by the grids, not held by one of them, so the previous one is kept
        // and put back by the destructor.
        previousBox = CUGCtrl::SetFindMessageBox(RecordBox);
    }
    ~FindHost()
    {
        CUGCtrl::SetFindMessageBox(previousBox);
        // Cleared before the dialog is destroyed, so the grid is not left with a pointer to an
        // object that has deleted itself.
        grid.m_findDialog = nullptr;
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow(); // the dialog deletes itself
    }
    bool Open(LPCTSTR find, LPCTSTR replace)
    {
        // Must come from the heap, because the dialog deletes itself when its window goes. FALSE
        // asks for the replace form of the dialog, which has both a search and a replacement text.
        dialog = new CFindReplaceDialog;
        if (!dialog->Create(FALSE, find, replace, FR_DOWN, &grid))
        {
            delete dialog;
            dialog = nullptr;
            return false;
        }
        grid.m_findDialog = dialog;
        return true;
    }
    LRESULT Send(DWORD flags)
    {
        // The flags tell the grid which button was pressed. They are rebuilt for each call,
        // keeping only FR_ENABLEHOOK, so that an FR_REPLACEALL from one call cannot act in the
        // next.
        dialog->m_fr.Flags = (dialog->m_fr.Flags & FR_ENABLEHOOK) | flags;
        return grid.SendMessage(UG_FINDREPLACE_MESSAGE, 0, (LPARAM)&dialog->m_fr);
    }
    std::wstring Text(int col, long row)
    {
        CString text;
        grid.GetTextAt(col, row, &text);
        return (LPCTSTR)text;
    }
};
} // namespace

TEST(GridFindDialog, ReplaceAllEndsWhenTheReplacementMatchesAgain)
{
    FindHost f;
    // Odd rows get the search text, so rows 1 and 3 match.
    for (long r = 0; r < 5; ++r) f.grid.SetTextAt(1, r, r % 2 ? L"abc" : L"other");
    f.grid.GotoCell(1, 0);
    ASSERT_TRUE(f.Open(L"abc", L"ABC"));
    // FR_MATCHCASE is not set, so "ABC" still matches "abc" after it is written. The run replaces
    // rows 1 and 3, wraps, meets row 1 again and has to stop there instead of going round for
    // ever.
    EXPECT_EQ(0, f.Send(FR_DOWN | FR_WHOLEWORD | FR_REPLACEALL));
    EXPECT_EQ(L"ABC", f.Text(1, 1));
    EXPECT_EQ(L"ABC", f.Text(1, 3));
    EXPECT_EQ(L"other", f.Text(1, 2));
    // The run ends on the first cell it replaced, and without a not-found message, since matches
    // were still there.
    EXPECT_EQ(1, f.grid.GetCurrentRow());
    EXPECT_TRUE(g_boxes.empty());
}

TEST(GridFindDialog, FindGoesToTheCellAndReportsItemNotFound)
{
    FindHost f;
    f.grid.SetTextAt(0, 3, L"needle");
    f.grid.GotoCell(0, 0);
    ASSERT_TRUE(f.Open(L"needle", L""));
    EXPECT_EQ(0, f.Send(FR_DOWN | FR_FINDNEXT));
    EXPECT_EQ(3, f.grid.GetCurrentRow());
    EXPECT_EQ(0, f.grid.GetCurrentCol());

    // Changes the search text inside the dialog's own buffer, which the structure sent to the grid
    // points to.
    lstrcpyW(f.dialog->m_szFindWhat, L"missing");
    EXPECT_EQ(0, f.Send(FR_DOWN | FR_FINDNEXT));
    EXPECT_EQ((std::vector<std::wstring>{L"Item not found|Not Found|0"}), g_boxes);
    // A failed search leaves the current cell where the last match put it.
    EXPECT_EQ(3, f.grid.GetCurrentRow());

    // The dialog's closing clears the find state and lets the dialog go.
    f.grid.m_findDialogRunning = 1;
    // The closing message is answered with 1, unlike the served requests above, which give 0.
    EXPECT_EQ(1, f.Send(FR_DIALOGTERM));
    EXPECT_FALSE(f.grid.m_findDialogRunning);
    EXPECT_EQ(nullptr, f.grid.m_findDialog);
    EXPECT_EQ(1, f.grid.SendMessage(UG_FINDREPLACE_MESSAGE, 0, 0)); // no dialog
}

TEST(GridFindDialog, ReplaceWritesTheCurrentCellFirst)
{
    FindHost f;
    f.grid.SetTextAt(0, 1, L"one");
    f.grid.SetTextAt(0, 2, L"one");
    f.grid.GotoCell(0, 1);
    ASSERT_TRUE(f.Open(L"one", L"two"));
    // The current cell already matches, so it is rewritten in place, and only then does the search
    // go on, to row 2.
    EXPECT_EQ(0, f.Send(FR_DOWN | FR_WHOLEWORD | FR_REPLACE));
    EXPECT_EQ(L"two", f.Text(0, 1));
    EXPECT_EQ(L"one", f.Text(0, 2));
    EXPECT_EQ(2, f.grid.GetCurrentRow());

    // A replacement that holds the search text stops before searching.
    lstrcpyW(f.dialog->m_szReplaceWith, L"one more");
    // Without FR_WHOLEWORD a search for "one" would match the "one more" just written, so Replace
    // would keep finding its own result.
    EXPECT_EQ(0, f.Send(FR_DOWN | FR_REPLACE));
    EXPECT_EQ(L"one more", f.Text(0, 2));
    EXPECT_EQ(2, f.grid.GetCurrentRow());
}

// ---------------------------------------------------------------------------------------------
// Comparing and sorting

TEST(GridSort, CompareCells)
{
    CUGCtrl grid;
    CUGCell ten, nine;
    ten.SetNumber(10);
    nine.SetNumber(9);
    EXPECT_EQ(1, grid.CompareCells(&ten, &nine, 0));
    // Flag 0x2 sorts descending, which turns the sign of the answer round.
    EXPECT_EQ(-1, grid.CompareCells(&ten, &nine, 0x2));
    EXPECT_EQ(0, grid.CompareCells(&ten, &ten, 0));

    CUGCell a, b, none;
    a.SetText(L"B");
    b.SetText(L"a");
    EXPECT_EQ(-1, grid.CompareCells(&a, &b, 0)); // code units: 'B' < 'a'
    EXPECT_EQ(1, grid.CompareCells(&b, &a, 0));
    CUGCell high;
    // 0xE9 is above the code of 'a', 0x61, so this text sorts after "a".
    high.SetText(L"\xE9");
    EXPECT_EQ(-1, grid.CompareCells(&b, &high, 0));
    EXPECT_EQ(1, grid.CompareCells(&none, &a, 0)); // a first cell without text sorts after
    EXPECT_EQ(-1, grid.CompareCells(&a, &none, 0));
    // A null pointer compares like a cell without text: after a text, and equal to another null.
    EXPECT_EQ(1, grid.CompareCells(nullptr, &a, 0));
    EXPECT_EQ(0, grid.CompareCells(nullptr, nullptr, 0));
    EXPECT_EQ(-1, grid.CompareCells(&a, nullptr, 0));
    // Text "10" as a string compares as text, "9" > "10".
    CUGCell t10, t9;
    t10.SetText(L"10");
    t9.SetText(L"9");
    EXPECT_EQ(-1, grid.CompareCells(&t10, &t9, 0));
}

namespace
{
// One row as read back: the sort key and the row number it had before the sort. The id shows
// whether a row's cells moved together and in which order equal keys ended up.
struct SortRow
{
    int key;
    int id;
};

// Writes keyOf(r) to column 0 and r to column 1, sorts by column 0, and reads both columns back in
// their new order.
std::vector<SortRow> SortAndRead(int rows, const std::function<int(int)>& keyOf, int flags)
{
    TextGrid t(2, rows);
    for (int r = 0; r < rows; ++r)
    {
        CUGCell key;
        key.SetNumber(keyOf(r));
        t.grid.SetCell(0, r, &key);
        CUGCell id;
        id.SetNumber(r);
        t.grid.SetCell(1, r, &id);
    }
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(0, t.source()->SortByColumn(0, flags));
    std::vector<SortRow> out;
    for (int r = 0; r < rows; ++r)
    {
        CUGCell key, id;
        t.grid.GetCell(0, r, &key);
        t.grid.GetCell(1, r, &id);
        out.push_back({(int)key.GetNumber(), (int)id.GetNumber()});
    }
    // The source's count is one less than the number of rows, 49 for 50 rows. Checking it after
    // the sort shows that no row was added or lost.
    EXPECT_EQ(rows, t.source()->GetRowCount() + 1);
    return out;
}

std::vector<SortRow> Reference(int rows, const std::function<int(int)>& keyOf, bool descending)
{
    std::vector<SortRow> out;
    for (int r = 0; r < rows; ++r) out.push_back({keyOf(r), r});
    // Descending uses its own strict comparison instead of reversing an ascending result. Two rows
    // with key 4 and ids 0 and 1 stay in the order 0, 1 either way, whereas a reversal would swap
    // them.
    std::stable_sort(out.begin(), out.end(),
                     [descending](const SortRow& x, const SortRow& y)
                     { return descending ? x.key > y.key : x.key < y.key; });
    return out;
}

// Comparing the ids as well as the keys is what makes the check sensitive to the order of equal
// keys.
bool Same(const std::vector<SortRow>& a, const std::vector<SortRow>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].id != b[i].id) return false;
    return true;
}
} // namespace

TEST(GridSort, SortsAgreeWithAStableReferenceSort)
{
    // The fixed seed gives the same keys in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::vector<int> noise(700);
    // 700 values fall on only seven keys, 0 to 6, so ties are frequent and an unstable sort would
    // show.
    for (int& n : noise) n = (int)(random() % 7);
    struct Case
    {
        const char* name;
        int rows;
        std::function<int(int)> key;
    };
    // The lambdas that use noise hold it by reference and index it by row, so a case may have at
    // most 700 rows. In the wide-key case, noise 2 on row 10 gives (262 + 70) % 97 = 41.
    const Case cases[] = {
        {"all equal", 50,
         [](int)
         {
             return 4;
         }},
        {"few distinct keys, several jumps", 350,
         [&](int r)
         {
             return noise[r];
         }},
        {"ascending input", 260,
         [](int r)
         {
             return r;
         }},
        {"descending input", 260,
         [](int r)
         {
             return 1000 - r;
         }},
        {"many rows, wide keys", 700,
         [&](int r)
         {
             return (noise[r] * 131 + r * 7) % 97;
         }},
        {"two rows", 2,
         [](int r)
         {
             return 1 - r;
         }},
    };
    for (const Case& c : cases)
    {
        // 0 sorts ascending and 0x2 descending, and the reference takes its direction from whether
        // the flags are zero.
        for (int flags : {0, 0x2})
        {
            const auto sorted = SortAndRead(c.rows, c.key, flags);
            EXPECT_TRUE(Same(Reference(c.rows, c.key, flags != 0), sorted)) << c.name << " flags " << flags;
        }
    }
}

TEST(GridSort, NothingToSortAndPartialSorts)
{
    CUGCtrl grid;
    CUGMem empty;
    empty.SetControl(&grid);
    int col = 0;
    EXPECT_EQ(1, empty.SortRows(0, 10, &col, 1, 0));

    TextGrid t(2, 3);
    t.Set(0, 0, L"c");
    t.Set(0, 1, L"b");
    t.Set(0, 2, L"a");
    // Column 1 keeps each row's first position, so a row can still be recognised after it has
    // moved.
    for (long r = 0; r < 3; ++r) t.Set(1, r, std::to_wstring(r).c_str());
    // A range of one row is answered like an empty source, with 1 for nothing to sort.
    EXPECT_EQ(1, t.source()->SortRows(1, 1, &col, 1, 0));
    EXPECT_EQ(0, t.source()->SortRows(0, 1, &col, 1, 0)); // rows 0 and 1; row 2 stays after them
    EXPECT_EQ(L"b", t.Text(0, 0));
    EXPECT_EQ(L"c", t.Text(0, 1));
    EXPECT_EQ(L"a", t.Text(0, 2));

    // A row without a cell in the sort column sorts as an empty cell: last.
    t.source()->DeleteCell(0, 0);
    // The sort above left b, c, a with the ids 1, 0, 2, and deleting "b" leaves the row with id 1
    // without a sort cell. Rows a and c move up in order, and that row goes to the end.
    EXPECT_EQ(0, t.source()->SortByColumn(0, 0));
    EXPECT_EQ(L"a", t.Text(0, 0));
    EXPECT_EQ(L"c", t.Text(0, 1));
    EXPECT_EQ(L"", t.Text(0, 2));
    EXPECT_EQ(L"1", t.Text(1, 2)); // the row keeps its other cells
}

// ---------------------------------------------------------------------------------------------
// Pasting and dropping

namespace
{
struct PasteHost
{
    testsupport::HostWindow host{testsupport::HostOptions().At(0, 0, 500, 400).Visible()};
    struct Grid : CUGCtrl
    {
        // What OnDrop answers. DROPEFFECT_NONE refuses the drop, so no text is pasted.
        DROPEFFECT dropAnswer = DROPEFFECT_COPY;
        // -9 is no cell of the grid, so a test can tell a position that was reported from one that
        // was never set.
        int dropCol = -9;
        long dropRow = -9;
        DROPEFFECT OnDrop(COleDataObject*, int col, long row) override
        {
            dropCol = col;
            dropRow = row;
            return dropAnswer;
        }
    } grid;
    PasteHost()
    {
        grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 380), &host, 1000);
        grid.SetColumnCount(4);
        grid.SetRowCount(4);
    }
    std::wstring Text(int col, long row)
    {
        CString text;
        grid.GetTextAt(col, row, &text);
        return (LPCTSTR)text;
    }
    bool Selected(int col, long row) { return grid.m_GI->m_multiSelect.IsSelected(col, row) != 0; }
};

// A data object that offers one CF_UNICODETEXT block of exactly the given characters.
class TextData : public IDataObject
{
public:
    explicit TextData(const std::wstring& text) : m_text(text) {}
    // Hands out a counted reference for the two interfaces it supports and clears the pointer for
    // others, as COM requires.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject))
        {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Only counts and never deletes, because the tests keep this object on the stack. The count
    // starts at 1 for the test's own reference.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        // No terminator is added: "p\tq" gives exactly three characters, 6 bytes, so a reader has
        // to take its limit from the size of the block.
        const SIZE_T bytes = m_text.size() * sizeof(wchar_t);
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        memcpy(::GlobalLock(block), m_text.data(), bytes);
        ::GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        // A null pUnkForRelease hands the block over to the receiver, who has to free it.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        // tymed is a set of bits, so the test is for the global-memory bit and not for equality.
        // GetData relies on this check to refuse other formats.
        return (format->cfFormat == CF_UNICODETEXT && (format->tymed & TYMED_HGLOBAL)) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    ULONG refs() const { return m_refs; }

private:
    std::wstring m_text;
    ULONG m_refs = 1;
};
} // namespace

TEST(GridPaste, TabsAndLinesFillCellsAndSelectWhatWasFilled)
{
    PasteHost p;
    // Block selection on, as a grid that shows selections has it.
    p.grid.m_GI->m_multiSelectFlag = UG_MULTISELECT_CELL;
    p.grid.m_GI->m_multiSelect.SetMode(UG_MULTISELECT_CELL);
    p.grid.GotoCell(1, 1);
    // Tabs move one column right, and a line end goes back to the starting column one row down: a
    // lands on (1, 1), b on (2, 1) and c on (1, 2).
    EXPECT_EQ(0, p.grid.PasteText(L"a\tb\r\nc"));
    EXPECT_EQ(2, p.grid.m_GI->m_dragCol);
    EXPECT_EQ(2, p.grid.m_GI->m_dragRow);
    EXPECT_EQ(L"a", p.Text(1, 1));
    EXPECT_EQ(L"b", p.Text(2, 1));
    EXPECT_EQ(L"c", p.Text(1, 2));
    // The second line has one field, so (2, 2) gets no text. It is still selected below, because
    // the selection is the whole rectangle from (1, 1) to (2, 2).
    EXPECT_EQ(L"", p.Text(2, 2));
    for (int col = 1; col <= 2; ++col)
        for (long row = 1; row <= 2; ++row) EXPECT_TRUE(p.Selected(col, row)) << col << "," << row;
    EXPECT_FALSE(p.Selected(3, 2));
    EXPECT_FALSE(p.Selected(1, 3));
}

TEST(GridPaste, EmptyFieldsClearAndReadOnlyCellsAndCellsOutsideAreKept)
{
    PasteHost p;
    p.grid.SetTextAt(2, 2, L"was");
    p.grid.SetTextAt(3, 2, L"locked");
    CUGCell cell;
    p.grid.GetCell(3, 2, &cell);
    cell.SetReadOnly(TRUE);
    p.grid.SetCell(3, 2, &cell);
    p.grid.GotoCell(1, 2);
    // The first line starts at (1, 2): x is written, the empty field clears "was", "new" meets the
    // read-only cell and "beyond" would need column 4, past the last. y goes to row 3, and the
    // remaining lines fall below the grid.
    p.grid.PasteText(L"x\t\tnew\tbeyond\ny\n\nz\nw");
    EXPECT_EQ(L"x", p.Text(1, 2));
    EXPECT_EQ(L"", p.Text(2, 2));
    EXPECT_EQ(L"locked", p.Text(3, 2));
    EXPECT_EQ(L"y", p.Text(1, 3));
    EXPECT_EQ(4, p.grid.GetRowCount()); // rows past the last are not made
}

TEST(GridDrop, DroppedTextIsPastedAtTheCellUnderThePoint)
{
    PasteHost p;
    RECT cell;
    p.grid.GetCellRect(2, 1, &cell);
    // The middle of the cell keeps the point clear of its borders.
    const CPoint point((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    TextData data(L"p\tq"); // no terminating NUL in the block
    {
        COleDataObject object;
        // FALSE means that the wrapper does not take over the caller's reference. The inner block
        // ends the wrapper's life before the count is checked.
        object.Attach(&data, FALSE);
        EXPECT_TRUE(p.grid.m_dropTarget.OnDrop(&p.grid.m_CUGGrid, &object, DROPEFFECT_COPY, point));
    }
    EXPECT_EQ(2, p.grid.dropCol);
    EXPECT_EQ(1, p.grid.dropRow);
    EXPECT_EQ(L"p", p.Text(2, 1));
    EXPECT_EQ(L"q", p.Text(3, 1));
    // The drop also makes its target the current cell.
    EXPECT_EQ(2, p.grid.GetCurrentCol());
    // Back at the starting count, so each reference taken during the drop was released.
    EXPECT_EQ(1u, data.refs());

    // A refused drop pastes nothing.
    p.grid.dropAnswer = DROPEFFECT_NONE;
    TextData other(L"zzz");
    COleDataObject object;
    object.Attach(&other, FALSE);
    EXPECT_FALSE(p.grid.m_dropTarget.OnDrop(&p.grid.m_CUGGrid, &object, DROPEFFECT_COPY, point));
    EXPECT_EQ(L"p", p.Text(2, 1));
}

TEST(GridDrop, TextOfABlockStopsAtItsEndOrItsFirstNul)
{
    const wchar_t chars[] = {L'a', L'b', L'c'};
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(chars));
    memcpy(::GlobalLock(block), chars, sizeof(chars));
    ::GlobalUnlock(block);
    // GlobalAlloc may hand out more than the 6 bytes asked for. The text may therefore run on past
    // "abc", so only its first three characters and an upper limit are checked.
    const SIZE_T size = ::GlobalSize(block);
    const CString text = CUGDropTarget::TextOfBlock(block);
    EXPECT_LE(text.GetLength(), (int)(size / sizeof(wchar_t)));
    EXPECT_EQ(CString(L"abc"), text.Left(3));
    ::GlobalFree(block);

    // The array also holds "cd" and a second NUL, so the block is longer than the text that should
    // come back.
    const wchar_t withNul[] = L"ab\0cd";
    block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(withNul));
    memcpy(::GlobalLock(block), withNul, sizeof(withNul));
    ::GlobalUnlock(block);
    EXPECT_EQ(CString(L"ab"), CUGDropTarget::TextOfBlock(block));
    ::GlobalFree(block);
    EXPECT_EQ(CString(), CUGDropTarget::TextOfBlock(NULL));
}

TEST(GridDrop, HoldingADragNearAnEdgeScrollsOneStepPerCall)
{
    PasteHost p;
    // Far more rows and columns than fit in the window, so there is room to scroll both ways.
    p.grid.SetRowCount(60);
    p.grid.SetColumnCount(30);
    CRect area;
    p.grid.m_CUGGrid.GetClientRect(&area);
    const CPoint nearBottom(area.Width() / 2, area.Height() - 5);
    // The answer is DROPEFFECT_NONE although the grid did scroll, so the scroll has to be read
    // from the top row.
    EXPECT_EQ(DROPEFFECT_NONE, p.grid.m_dropTarget.OnDragScroll(&p.grid.m_CUGGrid, 0, nearBottom));
    EXPECT_EQ(1, p.grid.GetTopRow());
    p.grid.m_dropTarget.OnDragScroll(&p.grid.m_CUGGrid, 0, nearBottom);
    EXPECT_EQ(2, p.grid.GetTopRow());
    p.grid.m_dropTarget.OnDragScroll(&p.grid.m_CUGGrid, 0, CPoint(area.Width() - 5, 5)); // right wins over top
    EXPECT_EQ(1, p.grid.GetLeftCol());
    EXPECT_EQ(2, p.grid.GetTopRow());
    p.grid.m_dropTarget.OnDragScroll(&p.grid.m_CUGGrid, 0, CPoint(area.Width() / 2, 5));
    EXPECT_EQ(1, p.grid.GetTopRow());
    // A point in the middle is near no edge, so neither the top row nor the left column changes.
    p.grid.m_dropTarget.OnDragScroll(&p.grid.m_CUGGrid, 0, CPoint(area.Width() / 2, area.Height() / 2));
    EXPECT_EQ(1, p.grid.GetTopRow());
    EXPECT_EQ(1, p.grid.GetLeftCol());
}

TEST(GridDrop, DragEnterAndOverAskTheControl)
{
    testsupport::HostWindow host(testsupport::HostOptions().At(0, 0, 500, 400).Visible());
    struct Over : CUGCtrl
    {
        int col = -9;
        long row = -9;
        DROPEFFECT OnDragOver(COleDataObject*, int c, long r) override
        {
            col = c;
            row = r;
            return DROPEFFECT_MOVE;
        }
        DROPEFFECT OnDragEnter(COleDataObject*) override { return DROPEFFECT_LINK; }
    } grid;
    grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 380), &host, 1000);
    grid.SetColumnCount(3);
    grid.SetRowCount(3);
    RECT cell;
    grid.GetCellRect(2, 1, &cell);
    // Nothing is attached to this object. The two overrides ignore it, and only their answers and
    // the cell position matter.
    COleDataObject object;
    EXPECT_EQ(DROPEFFECT_LINK, grid.m_dropTarget.OnDragEnter(&grid.m_CUGGrid, &object, 0, CPoint(1, 1)));
    // A point two pixels inside cell (2, 1) has to reach the hook as that column and row, and the
    // hook's answer has to come back as the result.
    EXPECT_EQ(DROPEFFECT_MOVE,
              grid.m_dropTarget.OnDragOver(&grid.m_CUGGrid, &object, 0, CPoint(cell.left + 2, cell.top + 2)));
    EXPECT_EQ(2, grid.col);
    EXPECT_EQ(1, grid.row);
}
