// In-cell editing through real key and character messages to the editors of a shown grid.
#include "GridTestSupport.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>
#include <string>

namespace
{

// Drives a shown grid with sent key and character messages, then checks what the cell stores,
// where the edit went and which window holds the focus. A test opens an editor with StartEdit and
// sends input straight to the editor's window, so the editor's own handlers decide whether the
// edit stores, moves on, stays open or ends. This grid class steers those decisions: its answers
// to OnEditDone and OnCanEditNext are plain fields that must be set before the key is sent. Sent
// messages are handled before the call returns, so pumping is needed only where the outcome can
// depend on queued messages.
class EditGrid : public CUGCtrl
{
public:
    // 1 accepts the text. 0 rejects it, which keeps the editor open on the same cell with the
    // typed text still in it.
    int editDoneAnswer = 1;
    // 0 ends the edit once the text is stored, instead of opening the editor on the next cell.
    int editNextAnswer = 1;
    // Lets a test show that the hook was not asked at all, or not asked again and again.
    int editDoneCalls = 0;
    int OnEditDone(int, long, CWnd*, CString*, BOOL) override
    {
        ++editDoneCalls;
        return editDoneAnswer;
    }
    int OnCanEditNext(int, long, int*, long*) override { return editNextAnswer; }
};

struct EditHost
{
    // Declared before grid: members are destroyed in reverse order, so the grid goes first, while
    // its parent object still lives.
    testsupport::HostWindow host{testsupport::HostOptions().At(0, 0, 500, 400).Visible()};
    EditGrid grid;

    EditHost()
    {
        grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 380), &host, 1000);
        grid.SetColumnCount(3);
        grid.SetRowCount(3);
        // Each text names its own cell, for example "c1r0" for column 1, row 0, so the text in an
        // editor tells which cell it was opened on.
        for (int c = 0; c < 3; ++c)
            for (long r = 0; r < 3; ++r)
                grid.SetTextAt(c, r, (L"c" + std::to_wstring(c) + L"r" + std::to_wstring(r)).c_str());
        // The tests compare against GetFocus, so the host is brought forward and the messages from
        // creating the windows are drained before a test starts.
        host.BringToFront();
        testsupport::PumpUntilIdle();
    }
    HWND editor() const { return grid.m_editCtrl.m_hWnd; }
    HWND masked() const { return grid.m_maskedEditCtrl.m_hWnd; }
    std::wstring Text(int col, long row)
    {
        CString text;
        grid.GetTextAt(col, row, &text);
        return (LPCTSTR)text;
    }
    static std::wstring WindowText(HWND window)
    {
        // Zeroed, so a failed read gives an empty string; texts longer than 255 characters would
        // be cut.
        wchar_t buffer[256] = {};
        ::GetWindowTextW(window, buffer, 256);
        return buffer;
    }
    // Sends a press and its release to the same window, even if the press moved the focus
    // elsewhere. SendMessage bypasses the message loop, so TranslateMessage makes no WM_CHAR from
    // the key and PreTranslateMessage is not called. The release's lParam has the two top bits
    // set, as a real key-up has.
    static void Key(HWND window, UINT vk)
    {
        ::SendMessageW(window, WM_KEYDOWN, vk, 1);
        ::SendMessageW(window, WM_KEYUP, vk, 0xC0000001);
    }
    // Sends one WM_CHAR per UTF-16 unit with no key-down before it, so only the editor's character
    // handling is exercised.
    static void Type(HWND window, const wchar_t* text)
    {
        for (; *text; ++text) ::SendMessageW(window, WM_CHAR, *text, 1);
    }
};

} // namespace

TEST(GridEdit, EditorCoversTheCellWithItsTextAndTheFocus)
{
    EditHost h;
    ASSERT_EQ(0, h.grid.StartEdit(1, 1, 0));
    EXPECT_TRUE(h.grid.m_editInProgress);
    EXPECT_TRUE(::IsWindowVisible(h.editor()));
    EXPECT_EQ(h.editor(), ::GetFocus());
    EXPECT_EQ(h.grid.m_CUGGrid.m_hWnd, ::GetParent(h.editor()));
    EXPECT_EQ(L"c1r1", EditHost::WindowText(h.editor()));
    RECT cell;
    h.grid.GetCellRect(1, 1, &cell);
    // GetWindowRect answers in screen coordinates and GetCellRect in those of the cell area.
    // Mapping the rectangle as two points converts both corners, so the two can be compared.
    CRect window;
    ::GetWindowRect(h.editor(), &window);
    ::MapWindowPoints(NULL, h.grid.m_CUGGrid.m_hWnd, (LPPOINT)&window, 2);
    EXPECT_EQ(cell.left, window.left);
    EXPECT_EQ(cell.top, window.top);
    // The editor ends one pixel above the cell's bottom. Its right edge has only a lower bound,
    // because the editor may be wider than its cell.
    EXPECT_EQ(cell.bottom - 1, window.bottom);
    EXPECT_GE(window.right, cell.right - 1);
    EXPECT_EQ(1, h.grid.StartEdit(0, 0, 0)); // already editing
}

TEST(GridEdit, EnterStoresAndMovesDown)
{
    EditHost h;
    ASSERT_EQ(0, h.grid.StartEdit(1, 0, 0));
    // The typed text replaces "c1r0" rather than being added to it, so the stored result is
    // exactly "new".
    EditHost::Type(h.editor(), L"new");
    EditHost::Key(h.editor(), VK_RETURN);
    EXPECT_EQ(L"new", h.Text(1, 0));
    EXPECT_TRUE(h.grid.m_editInProgress);
    EXPECT_EQ(1, h.grid.m_editCol);
    EXPECT_EQ(1, h.grid.m_editRow);
    // The editor has been refilled from the cell below: the same window now edits (1, 1), and the
    // current row has followed it.
    EXPECT_EQ(L"c1r1", EditHost::WindowText(h.editor()));
    EXPECT_EQ(h.editor(), ::GetFocus());
    EXPECT_EQ(1, h.grid.GetCurrentRow());
}

TEST(GridEdit, MovesWrapAtTheEdges)
{
    struct Row
    {
        const char* name;
        int col;
        long row;
        UINT key;
        int nextCol;
        long nextRow;
    };
    // The grid is 3 by 3, so index 2 is the last. A wrap stays in its own row or column: Tab from
    // (2, 1) goes to (0, 1), not to the start of row 2.
    const Row rows[] = {
        {"Tab on the last column", 2, 1, VK_TAB, 0, 1},
        {"Up on row 0", 1, 0, VK_UP, 1, 2},
        {"Down on the last row", 1, 2, VK_DOWN, 1, 0},
        {"Right at the end of the text", 2, 2, VK_RIGHT, 0, 2},
    };
    for (const Row& row : rows)
    {
        EditHost h;
        ASSERT_EQ(0, h.grid.StartEdit(row.col, row.row, 0)) << row.name;
        // Right leaves the cell only from the end of the text. "c2r2" has four characters, so a
        // selection of 4 to 4 puts the caret behind the last one.
        if (row.key == VK_RIGHT) ::SendMessageW(h.editor(), EM_SETSEL, 4, 4);
        EditHost::Key(h.editor(), row.key);
        EXPECT_TRUE(h.grid.m_editInProgress) << row.name;
        EXPECT_EQ(row.nextCol, h.grid.m_editCol) << row.name;
        EXPECT_EQ(row.nextRow, h.grid.m_editRow) << row.name;
    }

    // Left inside the text only moves the caret.
    EditHost h;
    ASSERT_EQ(0, h.grid.StartEdit(1, 1, 0));
    ::SendMessageW(h.editor(), EM_SETSEL, 2, 2);
    EditHost::Key(h.editor(), VK_LEFT);
    EXPECT_EQ(1, h.grid.m_editCol);
    EXPECT_EQ(h.editor(), ::GetFocus());
}

TEST(GridEdit, EscapeStoresNothing)
{
    EditHost h;
    ASSERT_EQ(0, h.grid.StartEdit(0, 1, 0));
    EditHost::Type(h.editor(), L"changed");
    EXPECT_EQ(L"changed", EditHost::WindowText(h.editor()));
    EditHost::Key(h.editor(), VK_ESCAPE);
    EXPECT_FALSE(h.grid.m_editInProgress);
    EXPECT_FALSE(::IsWindowVisible(h.editor()));
    EXPECT_EQ(L"c0r1", h.Text(0, 1));
    // The focus goes back to the cell area, the editor's parent, and does not stay with the hidden
    // editor.
    EXPECT_EQ(h.grid.m_CUGGrid.m_hWnd, ::GetFocus());

    // The framework's PreTranslateMessage path of Escape ends the edit the same way.
    ASSERT_EQ(0, h.grid.StartEdit(0, 1, L'z'));
    // A character as the third argument opens the editor with just that character in place of the
    // cell's text; 0 keeps the text.
    EXPECT_EQ(L"z", EditHost::WindowText(h.editor()));
    // Built by hand because a sent message would never pass through PreTranslateMessage. A TRUE
    // answer means the message is used up and must not be dispatched.
    MSG msg = {h.editor(), WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    EXPECT_TRUE(h.grid.m_editCtrl.PreTranslateMessage(&msg));
    EXPECT_FALSE(h.grid.m_editInProgress);
    EXPECT_EQ(L"c0r1", h.Text(0, 1));
}

TEST(GridEdit, RejectedTextKeepsTheEditorOpen)
{
    EditHost h;
    h.grid.editDoneAnswer = 0;
    ASSERT_EQ(0, h.grid.StartEdit(1, 1, 0));
    EditHost::Type(h.editor(), L"bad");
    EditHost::Key(h.editor(), VK_RETURN);
    // The focus may return to the editor only after queued messages have run, so this waits for it
    // instead of checking at once.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == h.editor(); }));
    EXPECT_TRUE(h.grid.m_editInProgress);
    EXPECT_TRUE(::IsWindowVisible(h.editor()));
    EXPECT_EQ(1, h.grid.m_editRow);
    EXPECT_EQ(L"bad", EditHost::WindowText(h.editor()));
    EXPECT_EQ(L"c1r1", h.Text(1, 1));

    h.grid.editDoneAnswer = 1;
    EditHost::Key(h.editor(), VK_ESCAPE);
    EXPECT_FALSE(h.grid.m_editInProgress);
}

TEST(GridEdit, TwoGridsThatBothRejectDoNotPassTheFocusToAndFro)
{
    testsupport::HostWindow host(testsupport::HostOptions().At(0, 0, 600, 300).Visible());
    EditGrid a, b;
    a.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 290, 280), &host, 1000);
    b.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(300, 0, 590, 280), &host, 1001);
    for (EditGrid* g : {&a, &b})
    {
        g->SetColumnCount(2);
        g->SetRowCount(2);
        g->editDoneAnswer = 0;
    }
    host.BringToFront();
    ASSERT_EQ(0, b.StartEdit(0, 0, 0));
    ASSERT_EQ(0, a.StartEdit(1, 1, 0)); // takes the focus from b's editor, which rejects
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    // If each rejection simply took the focus back, each editor would make the other reject again
    // without end. The bound covers both grids together, and which of them ends with the focus is
    // left open.
    EXPECT_LE(a.editDoneCalls + b.editDoneCalls, 3);
    const HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == a.m_editCtrl.m_hWnd || focus == b.m_editCtrl.m_hWnd);
    EXPECT_TRUE(a.m_editInProgress);
    EXPECT_TRUE(b.m_editInProgress);
}

TEST(GridEdit, OnCanEditNextZeroEndsAfterEnter)
{
    EditHost h;
    // Only the move is refused: Enter still stores "kept" before the edit ends.
    h.grid.editNextAnswer = 0;
    ASSERT_EQ(0, h.grid.StartEdit(2, 0, 0));
    EditHost::Type(h.editor(), L"kept");
    EditHost::Key(h.editor(), VK_RETURN);
    EXPECT_FALSE(h.grid.m_editInProgress);
    EXPECT_FALSE(::IsWindowVisible(h.editor()));
    EXPECT_EQ(L"kept", h.Text(2, 0));
}

TEST(GridEdit, RefusalsLeaveTheGridAsItWas)
{
    EditHost h;
    CUGCell cell;
    h.grid.GetCell(0, 0, &cell);
    cell.SetReadOnly(TRUE);
    h.grid.SetCell(0, 0, &cell);
    // StartEdit answers 1 when the cell cannot be edited, and 2 further down when the current cell
    // may not move there.
    EXPECT_EQ(1, h.grid.StartEdit(0, 0, 0));
    h.grid.SetCellTypeAt(1, 0, 2); // check boxes are never edited
    EXPECT_EQ(1, h.grid.StartEdit(1, 0, 0));
    EXPECT_FALSE(h.grid.m_editInProgress);
    EXPECT_FALSE(::IsWindowVisible(h.editor()));

    struct Refusing : EditGrid
    {
        // Refuses row 2 alone, so the StartEdit on (0, 2) fails at the move, before an editor
        // opens.
        int OnCanMoveCell(int, long, int, long newRow) override { return newRow == 2 ? 0 : 1; }
    };
    testsupport::HostWindow host(testsupport::HostOptions().At(0, 0, 300, 300).Visible());
    Refusing r;
    r.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 280), &host, 1000);
    r.SetColumnCount(2);
    r.SetRowCount(3);
    EXPECT_EQ(2, r.StartEdit(0, 2, 0));
    EXPECT_FALSE(r.m_editInProgress);
}

TEST(GridEdit, MaskedEditorFillsLiteralsAndRefusesWhatDoesNotFit)
{
    struct Row
    {
        const wchar_t* mask;
        const wchar_t* typed;
        const wchar_t* expected;
    };
    // For "000-0000" the fourth digit meets the literal, so "-" is put in first and then 4. In
    // "12a3" the letter is dropped and its place stays open for 3. Digits after the seventh find
    // the mask full. In the fourth row the backslash makes the first 0 a literal, so typing 5
    // gives "05".
    const Row rows[] = {
        {L"000-0000", L"1234567", L"123-4567"},
        {L"000-0000", L"12a3", L"123"},
        {L"000-0000", L"123456789", L"123-4567"},
        {L"\\00", L"5", L"05"},
        // Only one literal is typed per character: the next lands on the second literal's place.
        {L"0--0", L"123", L"1-23"},
        {L"LL#", L"a1b+", L"ab+"},
        {L"(999)", L" 9", L"( 9"},
    };
    for (const Row& row : rows)
    {
        EditHost h;
        CUGCell cell;
        h.grid.GetCell(1, 1, &cell);
        cell.SetMask(row.mask);
        // Emptied so that the expected text comes from the typed characters alone.
        cell.SetText(L"");
        h.grid.SetCell(1, 1, &cell);
        ASSERT_EQ(0, h.grid.StartEdit(1, 1, 0));
        // A mask on the cell selects the other editor window, so the keys must go to masked() from
        // here on.
        ASSERT_EQ(h.masked(), ::GetFocus());
        EditHost::Type(h.masked(), row.typed);
        EXPECT_EQ(row.expected, EditHost::WindowText(h.masked())) << row.mask << " " << row.typed;
        EditHost::Key(h.masked(), VK_RETURN);
        EXPECT_EQ(row.expected, h.Text(1, 1)) << row.mask;
    }
}

TEST(GridEdit, MaskFiltersTheCellTextWhenTheEditStarts)
{
    EditHost h;
    CUGCell cell;
    h.grid.GetCell(0, 2, &cell);
    cell.SetMask(L"00-00");
    cell.SetText(L"1x234");
    h.grid.SetCell(0, 2, &cell);
    ASSERT_EQ(0, h.grid.StartEdit(0, 2, 0));
    // Traced through "00-00": 1 fits, x is dropped, 2 fits, the literal is put in, then 3 and 4
    // follow.
    EXPECT_EQ(L"12-34", EditHost::WindowText(h.masked()));
    // A literal that stands where the mask wants one is taken once. In "9-8-7-6" only the middle
    // dash fits, and the other two are dropped.
    CString filtered = h.grid.m_maskedEditCtrl.FilterText(L"9-8-7-6");
    EXPECT_EQ(CString(L"98-76"), filtered);
}

TEST(GridEdit, EditKeysCanDropCharacters)
{
    struct NoDigits : EditGrid
    {
        // 0 drops the character before it reaches the text and 1 lets it through, so "a1b2" leaves
        // "ab".
        int OnEditKey(int, long, CWnd*, UINT* key) override { return (*key >= L'0' && *key <= L'9') ? 0 : 1; }
    };
    testsupport::HostWindow host(testsupport::HostOptions().At(0, 0, 300, 300).Visible());
    NoDigits g;
    g.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 280), &host, 1000);
    g.SetColumnCount(1);
    g.SetRowCount(1);
    host.BringToFront();
    ASSERT_EQ(0, g.StartEdit(0, 0, 0));
    EditHost::Type(g.m_editCtrl.m_hWnd, L"a1b2");
    EXPECT_EQ(L"ab", EditHost::WindowText(g.m_editCtrl.m_hWnd));
}

TEST(GridEdit, EditorGrowsOverEmptyNeighboursAsTheTextGrows)
{
    EditHost h;
    // The host filled these cells. Emptying both gives the editor free cells to its right to grow
    // over.
    h.grid.SetTextAt(1, 0, L"");
    h.grid.SetTextAt(2, 0, L"");
    ASSERT_EQ(0, h.grid.StartEdit(0, 0, 0));
    RECT cell;
    h.grid.GetCellRect(0, 0, &cell);
    EditHost::Type(h.editor(), L"a text far too long for one column of the grid");
    CRect window;
    ::GetWindowRect(h.editor(), &window);
    ::MapWindowPoints(NULL, h.grid.m_CUGGrid.m_hWnd, (LPPOINT)&window, 2);
    EXPECT_GT(window.right, cell.right);
    EXPECT_EQ(cell.left, window.left);
    EditHost::Key(h.editor(), VK_ESCAPE);
}

TEST(GridEdit, ARightPressInTheCellAreaLeavesTheEditAlone)
{
    EditHost h;
    ASSERT_EQ(0, h.grid.StartEdit(1, 1, 0));
    EditHost::Type(h.editor(), L"typed");
    RECT other;
    h.grid.GetCellRect(2, 2, &other);
    const HWND area = h.grid.m_CUGGrid.m_hWnd;
    ::SendMessageW(area, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(other.left + 5, other.top + 5));
    ::SendMessageW(area, WM_RBUTTONUP, 0, MAKELPARAM(other.left + 5, other.top + 5));
    EXPECT_TRUE(h.grid.m_editInProgress);
    // Stronger than the edit still being open: the grid did not even ask whether the edit may end.
    EXPECT_EQ(0, h.grid.editDoneCalls);
    EXPECT_EQ(h.editor(), ::GetFocus());
    EXPECT_EQ(L"typed", EditHost::WindowText(h.editor()));
    EXPECT_EQ(L"c1r1", h.Text(1, 1));
    EXPECT_EQ(1, h.grid.GetCurrentCol());
    EXPECT_EQ(1, h.grid.GetCurrentRow());
}
