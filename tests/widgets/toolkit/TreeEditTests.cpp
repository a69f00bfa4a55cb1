// The tree's in-place editors: the list and date editors with their label-edit notifications, and
// the placement of the text editor in left- and right-aligned cells.
#include "widgets/toolkit/OXTreeCtrl.h"
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

using testsupport::HostOptions;
using testsupport::PumpUntil;
using treetest::ToScreen;
using treetest::TreeHost;

namespace
{

// Dispatches this thread's messages through the framework's pre-translation, as the program's
// message loop does (the editors take Enter and Escape there), until `done` holds.
bool PumpTranslatedUntil(const std::function<bool()>& done, DWORD timeoutMs = testsupport::kHarnessTimeoutMs)
{
    // The 64-bit tick count does not wrap round in practice, so the plain comparison with the
    // deadline holds.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    // Each round empties the queue before it asks `done`. The wait at the end lasts 10 ms at most,
    // so a condition that becomes true without a new message is noticed too.
    for (;;)
    {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
        {
            // A message taken by the pre-translation must not be dispatched as well, or the
            // editor's key would be handled twice.
            if (!AfxPreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        // Asked before the deadline, so success in the last round still counts and even a timeout
        // of 0 gets one full pass.
        if (done()) return true;
        if (::GetTickCount64() >= deadline) return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

// One row for each kind of cell: a list of choices, a date, an empty text and a right-aligned
// number. Each test opens an editor through StartEdit, ends it with a posted key and then looks at
// the host's record and the cell's text.
struct TreeEditFixture : public ::testing::Test
{
    std::unique_ptr<TreeHost> host;
    COXTreeCtrl tree;
    HTREEITEM colour = NULL, date = NULL, empty = NULL, number = NULL;
    COleDateTime firstDay{2024, 1, 1, 0, 0, 0};
    COleDateTime lastDay{2024, 12, 31, 0, 0, 0};

    void SetUp() override
    {
        ASSERT_TRUE(testsupport::MoveCursorTo(testsupport::AwayFromEverything()));
        host.reset(new TreeHost(HostOptions().Visible().Topmost().At(70, 70, 400, 260)));
        ASSERT_TRUE(host->BringToFront());
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS | TVS_HASBUTTONS | TVS_LINESATROOT,
                                CRect(10, 10, 380, 240), host.get(), treetest::kTreeId, OXTVS_COLUMNHEADER));
        // The widths 100, 120 and 100 put the column edges at 100, 220 and 320. The click
        // positions follow from them: 102 and 105 fall in column 1, and 316 falls in column 2.
        tree.SetColumnWidth(0, 100);
        tree.InsertColumn(1, L"Value", LVCFMT_LEFT, 120);
        tree.InsertColumn(2, L"Count", LVCFMT_RIGHT, 100);
        CStringArray choices;
        choices.Add(L"Red");
        choices.Add(L"Green");
        choices.Add(L"Blue");
        colour = tree.InsertItem(L"Colour");
        tree.SetItemText(colour, L"Red", 1);
        // The edit mode belongs to a single cell: the last argument is the column. The order of
        // the choices gives the combo its indexes, Red 0, Green 1 and Blue 2.
        tree.SetEditMode(colour, OXTREE_EDIT_LIST, choices, 1);

        CStringArray range;
        // The limits travel as strings. Formatting them the same way as the cell's own date keeps
        // all three in one notation, whatever the locale.
        range.Add(firstDay.Format());
        range.Add(lastDay.Format());
        date = tree.InsertItem(L"Date");
        tree.SetItemText(date, COleDateTime(2024, 6, 1, 0, 0, 0).Format(), 1);
        tree.SetEditMode(date, OXTREE_EDIT_DATE, range, 1);

        // Neither this item nor the next gets an edit mode, so their cells fall to the plain text
        // editor.
        empty = tree.InsertItem(L"Empty");
        tree.SetItemText(empty, L"", 1);
        number = tree.InsertItem(L"Number");
        tree.SetItemText(number, L"12", 2);
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    void TearDown() override
    {
        testsupport::MoveCursorTo(testsupport::AwayFromEverything());
        if (::IsWindow(tree.m_hWnd)) tree.DestroyWindow();
        host.reset();
    }
    // Clicks a cell (the tree remembers where) and has the list view start its label edit.
    void StartEdit(HTREEITEM item, int x)
    {
        // FALSE asks for the whole row; only its vertical centre is used, while x alone picks the
        // column.
        CRect row;
        ASSERT_TRUE(tree.GetItemRect(item, &row, FALSE));
        const CPoint point(x, row.CenterPoint().y);
        ASSERT_TRUE(testsupport::ClickAt(ToScreen(tree.m_hWnd, point)));
        // EditLabel is told a row but no column, so the click point has to be stored before it is
        // called. A failed ASSERT leaves only this helper, which is why the tests check the editor
        // themselves.
        ASSERT_TRUE(PumpUntil([&] { return tree.GetLastClickPoint() == point; }));
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        tree.EditLabel(tree.GetItemIndex(item));
    }
    CRect EditorRect(HWND editor)
    {
        CRect rect;
        ::GetWindowRect(editor, &rect);
        // Window rectangles are in screen coordinates; converted, they can be compared with the
        // tree's cells.
        tree.ScreenToClient(&rect);
        return rect;
    }
};

TEST_F(TreeEditFixture, EscapeInTheListEditorCancelsAndTheTextStays)
{
    StartEdit(colour, 105);
    COXTreeCombo& combo = tree.GetListEditor();
    ASSERT_TRUE(::IsWindow(combo.m_hWnd));
    EXPECT_EQ(&combo, tree.GetActiveEditor());
    EXPECT_EQ(3, combo.GetCount());
    EXPECT_EQ(0, combo.GetCurSel()); // the cell's text chosen
    EXPECT_EQ(combo.m_hWnd, ::GetFocus());
    EXPECT_EQ(nullptr, tree.GetEditControl()); // the list view's own edit was cancelled

    // Another choice is made first, so that an unchanged "Red" at the end proves that Escape
    // dropped it.
    combo.SetCurSel(1);
    testsupport::PostKey(combo.m_hWnd, VK_ESCAPE);
    // The combo object belongs to the tree and outlives its window, so the reference stays usable
    // and a null handle marks the end of the edit.
    ASSERT_TRUE(PumpTranslatedUntil([&] { return combo.m_hWnd == NULL; }));
    ASSERT_EQ(1u, host->endEdits.size());
    // A cancelled edit is still reported once, with -1 in place of the row but with the column it
    // was for.
    EXPECT_EQ(-1, host->endEdits[0].item);
    EXPECT_EQ(1, host->endEdits[0].subItem);
    EXPECT_EQ(CString(L"Red"), tree.GetItemText(colour, 1));
}

TEST_F(TreeEditFixture, EnterInTheListEditorStoresTheChoiceOnce)
{
    StartEdit(colour, 105);
    COXTreeCombo& combo = tree.GetListEditor();
    ASSERT_TRUE(::IsWindow(combo.m_hWnd));
    combo.SetCurSel(2);
    testsupport::PostKey(combo.m_hWnd, VK_RETURN);
    ASSERT_TRUE(PumpTranslatedUntil([&] { return combo.m_hWnd == NULL; }));
    // Draining the queue gives a second end-edit notification, if there were one, time to arrive
    // before the count is checked.
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_EQ(1u, host->endEdits.size());
    // Colour was inserted first, so a stored edit names row 0.
    EXPECT_EQ(0, host->endEdits[0].item);
    EXPECT_EQ(L"Blue", host->endEdits[0].text);
    EXPECT_EQ(CString(L"Blue"), tree.GetItemText(colour, 1));
}

TEST_F(TreeEditFixture, TwoChoicesLimitTheDateEditorToTheirYear)
{
    StartEdit(date, 105);
    COXTreeCal& calendar = tree.GetDateEditor();
    ASSERT_TRUE(::IsWindow(calendar.m_hWnd));
    EXPECT_EQ(&calendar, tree.GetActiveEditor());
    EXPECT_EQ(7, calendar.GetDlgCtrlID());
    COleDateTime lowest, highest;
    calendar.GetDateRange(lowest, highest);
    // With a date editor the two strings are not choices to pick from but the lowest and highest
    // date allowed.
    EXPECT_EQ(firstDay, lowest);
    EXPECT_EQ(lastDay, highest);
    CString shown;
    calendar.GetEdit().GetWindowText(shown);
    EXPECT_EQ(COleDateTime(2024, 6, 1, 0, 0, 0).Format(), shown);

    // Escape cancels here too.
    testsupport::PostKey(calendar.GetEdit().m_hWnd, VK_ESCAPE);
    // The key went to the edit inside the calendar, as that is where typing happens, and it must
    // close the whole calendar.
    ASSERT_TRUE(PumpTranslatedUntil([&] { return calendar.m_hWnd == NULL; }));
    ASSERT_EQ(1u, host->endEdits.size());
    EXPECT_EQ(-1, host->endEdits[0].item);
    EXPECT_EQ(COleDateTime(2024, 6, 1, 0, 0, 0).Format(), tree.GetItemText(date, 1));
}

TEST_F(TreeEditFixture, EmptyCellsTextEditorIsAWidePlusItsMargin)
{
    StartEdit(empty, 102);
    // The raw handle is kept because the checks after Escape ask whether this very window is gone.
    HWND editor = tree.GetTextEditor().m_hWnd;
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(&tree.GetTextEditor(), tree.GetActiveEditor());
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    CClientDC dc(&tree.GetTextEditor());
    // The editor's own font is measured, since the expected width depends on it. A W 11 pixels
    // wide gives an editor of 11 + 14 = 25.
    CFont* old = dc.SelectObject(tree.GetTextEditor().GetFont());
    const int w = dc.GetTextExtent(L"W").cx;
    dc.SelectObject(old);
    CRect row;
    tree.GetItemRect(empty, &row, FALSE);
    const CRect placed = EditorRect(editor);
    EXPECT_EQ(w + 14, placed.Width());
    EXPECT_EQ(row.top, placed.top);

    testsupport::PostKey(editor, VK_ESCAPE);
    ASSERT_TRUE(PumpTranslatedUntil([&] { return !::IsWindow(editor); }));
    EXPECT_EQ(CString(L""), tree.GetItemText(empty, 1));
}

TEST_F(TreeEditFixture, RightAlignedColumnsEditorGrowsLeftward)
{
    StartEdit(number, 316);
    HWND editor = tree.GetTextEditor().m_hWnd;
    ASSERT_NE(nullptr, editor);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    const CRect first = EditorRect(editor);
    // 100 + 120 + 100 = 320 is the right edge of column 2.
    EXPECT_EQ(320, first.right); // anchored at the cell's right edge
    ::SetWindowTextW(editor, L"123456789");
    ::SetWindowPos(editor, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The SetWindowPos call above asks for neither a move nor a new size, so whatever growth shows
    // here is the editor's own work. The right edge has to stay while the left one gives way.
    const CRect grown = EditorRect(editor);
    EXPECT_EQ(320, grown.right);
    EXPECT_LT(grown.left, first.left);

    // Enter stores what was typed in the cell's column.
    testsupport::PostKey(editor, VK_RETURN);
    ASSERT_TRUE(PumpTranslatedUntil([&] { return !::IsWindow(editor); }));
    EXPECT_EQ(CString(L"123456789"), tree.GetItemText(number, 2));
    // The label in column 0 must stay untouched, though it is the text a list view's own label
    // edit would change.
    EXPECT_EQ(CString(L"Number"), tree.GetItemText(number, 0));
}

TEST_F(TreeEditFixture, NotEditableCellsAndRefusalsOpenNothing)
{
    CStringArray none;
    // This replaces the list mode given in SetUp, so the same click that opens the combo in the
    // other tests must now open nothing.
    tree.SetEditMode(colour, OXTREE_EDIT_NONE, none, 1);
    StartEdit(colour, 105);
    EXPECT_EQ(nullptr, tree.GetActiveEditor());
    EXPECT_EQ(nullptr, tree.GetEditControl());

    // TRUE for TVN_BEGINLABELEDIT refuses the edit. The empty cell serves as the subject because
    // it does open a text editor when the host raises no objection.
    host->answerTree = [](NMHDR* header) -> LRESULT
    {
        return header->code == TVN_BEGINLABELEDIT ? TRUE : 0;
    };
    StartEdit(empty, 102);
    EXPECT_EQ(nullptr, tree.GetActiveEditor());
    EXPECT_EQ(nullptr, tree.GetEditControl());
}

} // namespace
