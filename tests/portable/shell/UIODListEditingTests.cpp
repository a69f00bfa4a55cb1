// The report list's commands, menus and in-place editors on real list views, and its column
// layout stored in an ini-backed profile and in an archive.
#include "portable/shell/UIODListCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ShellControlTesting.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

namespace
{

// Watches the list from inside: end-of-edit notifications, prepared menus and shortcut messages
// are recorded on their way through the overrides, and the base class still handles each of them.
class EditingList : public CUIODListCtrl
{
public:
    // One end-of-edit notification. An item of -1 stands for a heading. hasText tells a cancelled
    // edit, whose text pointer is null, from one that ended with an empty string; both would leave
    // text empty.
    struct EndEdit
    {
        int item, subItem;
        bool hasText;
        CString text;
    };
    // Filled before the base class sees the notification, so a rename that is then refused is
    // recorded too.
    std::vector<EndEdit> endEdits;
    // The answer to each rename question, whatever the cell or text; FALSE makes the list turn the
    // edit down.
    BOOL renameAnswer = TRUE;
    std::map<UINT, UINT> menuStates; // command -> MF_ state bits seen while the menu was open
    // Set when a popup is about to open and cleared once its states are read, so one opening is
    // read once.
    HMENU lastPopup = NULL;
    std::vector<UINT> shortcuts; // the shortcut keys' command messages that reached the list

    using CUIODListCtrl::m_nHeaderMenuColumn;
    using CUIODListCtrl::m_PopupPoint;

    BOOL CanRenameItem(int, int, const CString&) override { return renameAnswer; }
    BOOL OnEndLabelEdit(NMLVDISPINFO* pDispInfo, LRESULT* pResult) override
    {
        // The text is copied here, because the tests look at it long after the notification and
        // its editor are gone.
        endEdits.push_back({pDispInfo->item.iItem, pDispInfo->item.iSubItem, pDispInfo->item.pszText != NULL,
                            pDispInfo->item.pszText != NULL ? CString(pDispInfo->item.pszText) : CString()});
        return CUIODListCtrl::OnEndLabelEdit(pDispInfo, pResult);
    }

protected:
    // A popup menu runs its own modal loop inside the call that shows it, so a test cannot look at
    // the menu from outside. This procedure notes the handle on WM_INITMENUPOPUP, lets the base
    // class prepare the items, then reads and closes the menu at the first idle message.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITMENUPOPUP) lastPopup = reinterpret_cast<HMENU>(wParam);
        // Both ends of the range count, so the test depends on the numeric order of these message
        // constants.
        if (message >= WM_UI_CONTEXT_MENU && message <= WM_UI_PROPERTIES) shortcuts.push_back(message);
        LRESULT result = CUIODListCtrl::WindowProc(message, wParam, lParam);
        // The idle message comes once the menu loop has nothing left to process, which is after
        // WM_INITMENUPOPUP was handled, so the items already carry their final states.
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && lastPopup != NULL)
        {
            // The menu as prepared, read while it is open; then it closes.
            menuStates.clear();
            for (int i = 0; i < ::GetMenuItemCount(lastPopup); ++i)
            {
                UINT id = ::GetMenuItemID(lastPopup, i);
                // A separator gives id 0 and an item that opens a submenu gives -1; neither is a
                // command.
                if (id == 0 || id == static_cast<UINT>(-1)) continue;
                MENUITEMINFOW info = {};
                info.cbSize = sizeof(info);
                info.fMask = MIIM_STATE | MIIM_FTYPE;
                ::GetMenuItemInfoW(lastPopup, i, TRUE, &info);
                // State bits and the radio type bit do not overlap, so one number holds both: a
                // checked radio item reads 0x8 | 0x200 = 0x208.
                menuStates[id] = info.fState | (info.fType & MFT_RADIOCHECK);
            }
            // Without this reset, another idle message before the menu is gone would read it a
            // second time.
            lastPopup = NULL;
            ::EndMenu();
        }
        return result;
    }
};

// The profile tests need an application object, since the framework keeps the profile's name in
// it; they replace that name with the path of an ini file.
class PlainApp : public CWinApp
{
public:
    PlainApp() : CWinApp(L"Report List Tests") {}
};

// Offers two lists: most tests use one, and the profile test loads with the second what the first
// has saved.
class ListEditing : public shelltest::ShellHostTest
{
protected:
    ListEditing() : ShellHostTest(CRect(CPoint(40, 40), CSize(420, 320))) {}
    void TearDown() override
    {
        // A test may have destroyed its list already, which leaves a null handle. The remaining
        // list windows go before the base fixture's own teardown.
        for (EditingList* l : {&list, &second})
            if (l->m_hWnd != NULL) l->DestroyWindow();
        ShellHostTest::TearDown();
    }
    // Label editing is on by default because most tests open an editor; the menu test passes other
    // styles.
    void Create(EditingList& l, DWORD style = LVS_REPORT | LVS_EDITLABELS) { CreateReportList(l, style); }
    // Gives row 0 "alpha" and row 1 "beta", each with "12" and "clip". The expected strings in the
    // tests below are derived from these texts.
    void Fill(EditingList& l)
    {
        l.InitListCtrl(L"Name|Size|Type");
        for (const wchar_t* name : {L"alpha", L"beta"})
        {
            int row = l.AddStrItem();
            l.SetItemText(row, 0, name);
            l.SetItemText(row, 1, L"12");
            l.SetItemText(row, 2, L"clip");
        }
    }
    // Keys are virtual key codes without Shift, so 'M' arrives as "m" and the expected texts are
    // in lower case.
    static bool Type(std::initializer_list<WORD> keys) { return shelltest::TypeKeys(keys); }

    EditingList list, second;
};

TEST_F(ListEditing, EscapeCancelsAndEnterStoresTheCellAsText)
{
    Create(list);
    Fill(list);
    list.SetItemText(0, 1, L"12", e_NumericFormat);
    ASSERT_TRUE(host->BringToFront());
    CInPlaceEdit* edit = list.EditSubLabel(0, 1);
    ASSERT_NE(nullptr, edit);
    // The handle is kept because the wait below asks about the window after it is destroyed, when
    // the edit pointer is no longer used.
    HWND hEdit = edit->m_hWnd;
    // Typed keys go to the window that has the focus, so typing before the editor has it would
    // send them elsewhere.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == hEdit; }));
    // The letter comes first so that Escape has a change to throw away; the cell must still read
    // "12" afterwards.
    ASSERT_TRUE(Type({'Q', VK_ESCAPE}));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !::IsWindow(hEdit); }));
    ASSERT_EQ(1u, list.endEdits.size());
    EXPECT_EQ(0, list.endEdits[0].item);
    EXPECT_EQ(1, list.endEdits[0].subItem);
    EXPECT_FALSE(list.endEdits[0].hasText);
    EXPECT_STREQ(L"12", list.GetItemText(0, 1));

    edit = list.EditSubLabel(1, 2);
    ASSERT_NE(nullptr, edit);
    hEdit = edit->m_hWnd;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == hEdit; }));
    // The keys replace "clip" instead of being added to it, so the stored text is exactly "mp4".
    ASSERT_TRUE(Type({'M', 'P', '4', VK_RETURN}));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !::IsWindow(hEdit); }));
    ASSERT_EQ(2u, list.endEdits.size());
    EXPECT_STREQ(L"mp4", list.endEdits[1].text);
    EXPECT_STREQ(L"mp4", list.GetItemText(1, 2));
    EXPECT_EQ(e_Text, list.GetColumnType(2));

    // A refused rename leaves the cell.
    list.renameAnswer = FALSE;
    edit = list.EditSubLabel(0, 2);
    ASSERT_NE(nullptr, edit);
    hEdit = edit->m_hWnd;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == hEdit; }));
    ASSERT_TRUE(Type({'X', VK_RETURN}));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !::IsWindow(hEdit); }));
    EXPECT_STREQ(L"clip", list.GetItemText(0, 2));

    // No editor for a narrow column or without label editing.
    list.SetColumnWidth(1, 4);
    EXPECT_EQ(nullptr, list.EditSubLabel(0, 1));
    // Column 2 opened an editor a moment ago and its width is unchanged, so only this switch can
    // account for the null result.
    list.SetEditSubItems(FALSE);
    EXPECT_EQ(nullptr, list.EditSubLabel(0, 2));
}

TEST_F(ListEditing, TheEditorWidensUpToTheClientEdge)
{
    Create(list);
    Fill(list);
    CRect client;
    list.GetClientRect(&client);
    list.SetColumnWidth(0, 120);
    list.SetColumnWidth(1, 60);
    // The widths add up to 120 + 60 + (client - 200), which is 20 pixels less than the client
    // width. No horizontal scrolling is needed and the client edge stays a fixed limit.
    list.SetColumnWidth(2, client.Width() - 200);
    ASSERT_TRUE(host->BringToFront());
    CInPlaceEdit* edit = list.EditSubLabel(0, 1);
    ASSERT_NE(nullptr, edit);
    HWND hEdit = edit->m_hWnd;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == hEdit; }));
    // Measured in the list's client coordinates, so that it can be compared with client.right
    // directly.
    auto rightEdge = [&]
    {
        CRect rc;
        ::GetWindowRect(hEdit, &rc);
        list.ScreenToClient(&rc);
        return rc.right;
    };
    const int start = rightEdge();
    // The sum is 181, one pixel past the column's right edge at 120 + 60 = 180.
    EXPECT_EQ(120 + 4 + 60 - 3, start);
    // End drops the selection, so the letters are added after "12" and the text grows instead of
    // being replaced.
    ASSERT_TRUE(Type({VK_END, 'W', 'W', 'W', 'W', 'W', 'W'}));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return rightEdge() > start; }));
    // Another 72 wide letters are more than the space up to the client edge can show, so the
    // editor must come to rest there.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(Type({'W', 'W', 'W', 'W', 'W', 'W'}));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return rightEdge() == client.right; }));
    ASSERT_TRUE(Type({'W', 'W'}));
    // The edge is expected not to move, so there is no change to wait for; the queue is emptied
    // before measuring instead.
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(client.right, rightEdge());
    ASSERT_TRUE(Type({VK_ESCAPE}));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !::IsWindow(hEdit); }));
}

TEST_F(ListEditing, HidingAndShowingColumnsKeepsTheStoredWidths)
{
    Create(list);
    Fill(list);
    list.SetColumnWidth(1, 70);
    list.SendMessage(WM_UI_COLUMN_RESIZED, 0, 1); // as after tracking: the width is stored
    EXPECT_EQ(70, list.GetColumnWidths()[1]);
    // Stands in for a right click on the heading: the header commands act on the column stored
    // here.
    list.m_nHeaderMenuColumn = 1;
    list.SendMessage(WM_COMMAND, ID_HEADER_REMOVE_COL);
    EXPECT_EQ(0, list.GetColumnWidth(1));
    EXPECT_EQ(70, list.GetColumnWidths()[1]);
    // The command uses the column up and sets it back to -1, so it has to be set again before the
    // next one.
    EXPECT_EQ(-1, list.m_nHeaderMenuColumn);
    // Hiding it again: a 0 width does not overwrite the stored one.
    list.m_nHeaderMenuColumn = 1;
    list.SendMessage(WM_COMMAND, ID_HEADER_REMOVE_COL);
    EXPECT_EQ(70, list.GetColumnWidths()[1]);
    // Showing the columns takes their widths from the stored ones. Had hiding stored its 0, the
    // column would have no width to come back to.
    list.SendMessage(WM_COMMAND, ID_HEADER_RESET);
    EXPECT_EQ(70, list.GetColumnWidth(1));
}

TEST_F(ListEditing, MenusShowTheViewAndGreyWhatDoesNotApply)
{
    struct Row
    {
        DWORD style;
        UINT radio;
        bool reportOnly; // 42779, 42775, 42781, 42778 enabled
        bool editColumn;
        bool checkBoxes;
    };
    // The rows cover the four views, report view without label editing, and an owner-drawn report,
    // the one case here where check boxes are greyed.
    const Row rows[] = {
        {LVS_REPORT | LVS_EDITLABELS, ID_UI_VIEW_DETAILS, true, true, true},
        {LVS_REPORT, ID_UI_VIEW_DETAILS, true, false, true},
        {LVS_REPORT | LVS_OWNERDRAWFIXED, ID_UI_VIEW_DETAILS, true, false, false},
        {LVS_LIST | LVS_EDITLABELS, ID_UI_VIEW_LIST, false, false, true},
        {LVS_ICON, ID_UI_VIEW_LARGEICONS, false, false, true},
        {LVS_SMALLICON, ID_UI_VIEW_SMALLICONS, false, false, true},
    };
    ASSERT_TRUE(host->BringToFront());
    for (const Row& row : rows)
    {
        // A fresh list for each row, as the style is given at creation and the recorded menu
        // states must start out empty.
        EditingList l;
        Create(l, row.style);
        l.InitListCtrl(L"Name|Size");
        l.SetFullRowSelection(TRUE);
        // Returns only after the menu has closed, which the list's window procedure sees to; the
        // states are complete from here on.
        l.ShowPopupMenu(-1, 0, 100, 100);
        // Needed before the lookups below: indexing the map with a missing id adds a 0, which
        // would pass for an item that is enabled and unchecked.
        ASSERT_FALSE(l.menuStates.empty());
        for (UINT id : {ID_UI_VIEW_LARGEICONS, ID_UI_VIEW_SMALLICONS, ID_UI_VIEW_DETAILS, ID_UI_VIEW_LIST})
        {
            // Exactly one of the four views may carry the mark, and it must be the round radio
            // mark, not a tick.
            EXPECT_EQ(id == row.radio, (l.menuStates[id] & MFS_CHECKED) != 0) << id;
            EXPECT_EQ(id == row.radio, (l.menuStates[id] & MFT_RADIOCHECK) != 0) << id;
        }
        for (UINT id :
             {ID_UI_VIEW_FULL_ROW_SELECTION, ID_UI_VIEW_GRIDLINES, ID_UI_VIEW_COLUMN_SIZING, ID_UI_VIEW_HEADERDRAGDROP})
            EXPECT_EQ(!row.reportOnly, (l.menuStates[id] & MFS_GRAYED) != 0) << id;
        EXPECT_EQ(!row.editColumn, (l.menuStates[ID_UI_VIEW_EDIT_COLUMN] & MFS_GRAYED) != 0);
        EXPECT_EQ(!row.checkBoxes, (l.menuStates[ID_UI_VIEW_CHECKBOXES] & MFS_GRAYED) != 0);
        // The marks show the settings in every view, so they are expected even in the rows where
        // the item is grey.
        EXPECT_TRUE(l.menuStates[ID_UI_VIEW_FULL_ROW_SELECTION] & MFS_CHECKED);
        EXPECT_TRUE(l.menuStates[ID_UI_VIEW_COLUMN_SIZING] & MFS_CHECKED);
        EXPECT_TRUE(l.menuStates[ID_UI_VIEW_GRIDLINES] & MFS_CHECKED); // the default extended style
        EXPECT_FALSE(l.menuStates[ID_UI_VIEW_TRACK_SELECT] & MFS_CHECKED);
        EXPECT_EQ(CPoint(100, 100), l.m_PopupPoint);
        l.DestroyWindow();
    }

    // The header menu: without a column its rename and show-all are grey.
    Create(list);
    Fill(list);
    list.m_nHeaderMenuColumn = -1;
    list.m_PopupPoint = CPoint(5, 5);
    CMenu header;
    ASSERT_TRUE(header.LoadMenu(IDR_UI_HEADER_MENU));
    list.lastPopup = NULL;
    // The message is sent by hand, so the header menu is prepared without being shown and can be
    // asked for its states directly.
    list.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(header.GetSubMenu(0)->m_hMenu), 0);
    EXPECT_TRUE(header.GetMenuState(ID_HEADER_EDIT_TEXT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(header.GetMenuState(ID_HEADER_RESET, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(header.GetMenuState(ID_HEADER_REMOVE_COL, MF_BYCOMMAND) & MF_GRAYED);

    // View commands change the style; the toggles flip the extended style.
    list.SendMessage(WM_COMMAND, ID_UI_VIEW_LIST);
    EXPECT_EQ(static_cast<DWORD>(LVS_LIST), list.GetViewType());
    list.SetViewType(LVS_REPORT);
    EXPECT_EQ(static_cast<DWORD>(LVS_REPORT), list.GetViewType());
    const DWORD before = list.GetExtendedStyle();
    list.SendMessage(WM_COMMAND, ID_UI_VIEW_GRIDLINES);
    // The exclusive or expects the grid line bit to flip and all other extended bits to stay as
    // they were.
    EXPECT_EQ(before ^ LVS_EX_GRIDLINES, list.GetExtendedStyle());
    list.SendMessage(WM_COMMAND, ID_UI_VIEW_COLUMN_SIZING);
    // Column sizing is on at the start, as the menu marks above show, so one toggle turns it off.
    EXPECT_FALSE(list.GetColumnSizing());
}

TEST_F(ListEditing, RenamingAHeadingChangesTheHeadingsOnlyWhenAccepted)
{
    Create(list);
    Fill(list);
    NMLVDISPINFO info = {};
    // Item -1 makes this the end of a heading edit, with the column in iSubItem.
    info.item.iItem = -1;
    info.item.iSubItem = 1;
    wchar_t text[] = L"Length";
    info.item.pszText = text;
    // Starts as 1 so that the 0 checked below must have been written by the handler.
    LRESULT result = 1;
    list.renameAnswer = FALSE;
    list.OnEndLabelEdit(&info, &result);
    EXPECT_EQ(0, result);
    EXPECT_STREQ(L"Name|Size|Type", list.GetHeadings());
    list.renameAnswer = TRUE;
    list.OnEndLabelEdit(&info, &result);
    EXPECT_STREQ(L"Name|Length|Type", list.GetHeadings());
    // GetHeadings gives the list's own string. The header control's text is read as well, because
    // both must change together.
    wchar_t shown[32] = {};
    HDITEM hdi = {};
    hdi.mask = HDI_TEXT;
    hdi.pszText = shown;
    hdi.cchTextMax = 32;
    list.GetHeaderCtrl()->GetItem(1, &hdi);
    EXPECT_STREQ(L"Length", shown);
}

TEST_F(ListEditing, TheLayoutGoesThroughTheProfileAndAnArchive)
{
    PlainApp app;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    CString ini;
    // The process id in the name keeps test runs at the same time from sharing a file.
    ini.Format(L"%sreelmill-listlayout-%lu.ini", temp, ::GetCurrentProcessId());
    ::DeleteFileW(ini);
    // The framework allocates this name with malloc and frees it with the application object, so
    // the replacement has to come from the same heap, as _wcsdup's does.
    free(const_cast<wchar_t*>(app.m_pszProfileName));
    app.m_pszProfileName = _wcsdup(ini);

    Create(list);
    list.InitListCtrl(L"Name|Size|Type", L"Files");
    EXPECT_STREQ(L"UIODListControl\\Files", list.GetSection());
    // Column 2 is shown first, then 0, then 1. The order differs from the default, so a layout
    // that was not restored cannot pass.
    int order[] = {2, 0, 1};
    list.SetColumnOrderArray(3, order);
    const int widths[] = {150, 60, 90};
    for (int i = 0; i < 3; ++i)
    {
        list.SetColumnWidth(i, widths[i]);
        // Setting the width alone is not enough: this message makes the list store it, and the
        // stored widths are what is saved.
        list.SendMessage(WM_UI_COLUMN_RESIZED, 0, i);
    }
    list.SetExtendedStyleFlag(LVS_EX_CHECKBOXES, TRUE);
    list.SetSortColumn(2, TRUE);
    list.DestroyWindow(); // saves

    EXPECT_EQ(3u, ::GetPrivateProfileIntW(L"UIODListControl\\Files", L"Columns", 0, ini));
    // The numbered keys count from 1: ColumnOrder1 is the first position and holds column 2, and
    // ColumnWidths2 is the 60 of column 1. Each default differs from the expected value, so a
    // missing key fails.
    EXPECT_EQ(2u, ::GetPrivateProfileIntW(L"UIODListControl\\Files", L"ColumnOrder1", 9, ini));
    EXPECT_EQ(60u, ::GetPrivateProfileIntW(L"UIODListControl\\Files", L"ColumnWidths2", 0, ini));
    EXPECT_EQ(2u, ::GetPrivateProfileIntW(L"UIODListControl\\Files", L"SortColumn", 0, ini));

    Create(second);
    // The result is the number of columns. With the same section name the saved layout is applied
    // during this call.
    EXPECT_EQ(3, second.InitListCtrl(L"Name|Size|Type", L"Files"));
    int back[3] = {};
    second.GetColumnOrderArray(back, 3);
    EXPECT_EQ(std::vector<int>({2, 0, 1}), std::vector<int>(back, back + 3));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(widths[i], second.GetColumnWidth(i)) << i;
    EXPECT_TRUE(second.GetExtendedStyle() & LVS_EX_CHECKBOXES);
    EXPECT_EQ(2, second.GetSortColumn());

    // The archive: the window's order and widths, the styles; read into a list without a window.
    CMemFile file;
    {
        // The inner block matters: the archive writes its buffer to the file when it is destroyed,
        // so the length is right only after the closing brace.
        CArchive ar(&file, CArchive::store);
        second.Serialize(ar);
    }
    const ULONGLONG length = file.GetLength();
    // The bytes are kept apart from the file so that they can be loaded once in full and once cut
    // short.
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    CUIODListCtrl loaded;
    {
        CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&in, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_STREQ(L"Name|Size|Type", loaded.GetHeadings());
    ASSERT_NE(nullptr, loaded.GetColumnOrder());
    EXPECT_EQ(std::vector<int>({2, 0, 1}), std::vector<int>(loaded.GetColumnOrder(), loaded.GetColumnOrder() + 3));
    EXPECT_EQ(std::vector<int>({150, 60, 90}),
              std::vector<int>(loaded.GetColumnWidths(), loaded.GetColumnWidths() + 3));
    EXPECT_TRUE(loaded.GetFullRowSelection() == second.GetFullRowSelection());

    // A short archive is the framework's end of file, and changes nothing.
    CUIODListCtrl cut;
    // Three bytes are missing at the very end, so the headings and most of the data are still
    // there; the list must nevertheless keep none of it.
    CMemFile shortFile(bytes.data(), static_cast<UINT>(bytes.size() - 3));
    CArchive shortArchive(&shortFile, CArchive::load);
    // No exception at all would leave -1 here and fail the comparison below.
    int cause = -1;
    try
    {
        cut.Serialize(shortArchive);
    }
    catch (CArchiveException* e)
    {
        cause = e->m_cause;
        // The framework throws its exceptions as pointers, and whoever catches one has to release
        // it with Delete.
        e->Delete();
    }
    EXPECT_EQ(CArchiveException::endOfFile, cause);
    EXPECT_STREQ(L"", cut.GetHeadings());

    // Destroying the list saves its layout once more, so it must happen while the application
    // object exists and before the file is deleted; otherwise the file would be written again.
    second.DestroyWindow();
    ::DeleteFileW(ini);
}

TEST_F(ListEditing, TheDeleteCommandAsksEachRow)
{
    // Agrees to the deletion of any row except the one named "keep".
    class DeletingList : public EditingList
    {
    public:
        BOOL CanDeleteItem(int item) override { return GetItemText(item, 0) != L"keep"; }
    };
    DeletingList l;
    Create(l);
    l.InitListCtrl(L"Name");
    for (const wchar_t* name : {L"a", L"keep", L"b", L"c"})
    {
        int row = l.AddStrItem();
        l.SetItemText(row, 0, name);
    }
    // Rows "a", "keep" and "b" are selected and "c" is not. Two of the three may go, which leaves
    // "keep" at 0 and "c" at 1.
    for (int i : {0, 1, 2}) l.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    l.SendMessage(WM_UI_DELETE);
    ASSERT_EQ(2, l.GetItemCount());
    EXPECT_STREQ(L"keep", l.GetItemText(0, 0));
    EXPECT_STREQ(L"c", l.GetItemText(1, 0));
    // The list's own row count has to follow the control's item count.
    EXPECT_EQ(2, l.GetRowCount());
    // The last selected index (2) is past the end: nothing is selected there.
    EXPECT_EQ(0u, l.GetSelectedCount());
    l.DestroyWindow();

    // The base deletes nothing and clears the selection.
    Create(list);
    Fill(list);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SendMessage(WM_UI_DELETE);
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_EQ(1u, list.GetSelectedCount()); // the last selected row is selected again
}

// The in-place editor that is a child of the list now, or null.
CInPlaceEdit* OpenEditor(CWnd& list)
{
    // The header control is a child window too. Only permanent wrappers are looked up, so a child
    // without one gives null, and the cast passes over wrappers of other classes.
    for (HWND child = ::GetWindow(list.m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        if (CInPlaceEdit* edit = dynamic_cast<CInPlaceEdit*>(CWnd::FromHandlePermanent(child))) return edit;
    }
    return nullptr;
}

// Each editor of the list (the cell editor, the heading editor and the list's own label editor
// that F2 opens) takes the keys a text field takes, Backspace and Delete among them: End,
// Backspace, Home, Delete and a letter edit its text, none of them reaches the list as a shortcut,
// and Enter stores the edited text.
TEST_F(ListEditing, EveryEditorTakesTheKeysOfATextField)
{
    Create(list);
    Fill(list);
    ASSERT_TRUE(host->BringToFront());
    // One editor per row: how to open it and where its text ends up. The loop below then runs the
    // same keys through all of them.
    struct Row
    {
        const char* editor;
        std::function<HWND()> open;
        // For "clip", End and Backspace leave "cli", Home and Delete leave "li", and Q makes
        // "qli". In the same way "Size" becomes "qiz" and "beta" becomes "qet".
        std::wstring edited;                 // after End, Backspace, Home, Delete, Q
        std::function<CString()> afterEnter; // where the stored text shows
    };
    auto headerText = [&](int col)
    {
        wchar_t shown[32] = {};
        HDITEM hdi = {};
        hdi.mask = HDI_TEXT;
        hdi.pszText = shown;
        hdi.cchTextMax = 32;
        list.GetHeaderCtrl()->GetItem(col, &hdi);
        return CString(shown);
    };
    const Row rows[] = {
        {"cell",
         [&]
         {
             CInPlaceEdit* edit = list.EditSubLabel(0, 2);
             return edit != nullptr ? edit->m_hWnd : HWND(NULL);
         },
         L"qli",
         [&]
         {
             return list.GetItemText(0, 2);
         }},
        {"heading",
         [&]
         {
             list.m_nHeaderMenuColumn = 1;
             list.SendMessage(WM_COMMAND, ID_HEADER_EDIT_TEXT);
             // The command does not hand back the editor, so it is looked for among the list's
             // children.
             CInPlaceEdit* edit = OpenEditor(list);
             return edit != nullptr ? edit->m_hWnd : HWND(NULL);
         },
         L"qiz",
         [&]
         {
             return headerText(1);
         }},
        {"label",
         [&]
         {
             // F2 edits the focused row, so row 1 gets the item focus and the list the keyboard
             // focus before the key is pressed.
             list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
             list.SetFocus();
             HWND edit = NULL;
             if (testsupport::PumpUntil([&] { return ::GetFocus() == list.m_hWnd; }) && shelltest::PressKey({}, VK_F2))
                 testsupport::PumpThroughFrameworkUntil(
                     [&] { return (edit = reinterpret_cast<HWND>(list.SendMessage(LVM_GETEDITCONTROL))) != NULL; });
             return edit;
         },
         L"qet",
         [&]
         {
             return list.GetItemText(1, 0);
         }},
    };
    for (const Row& row : rows)
    {
        const HWND edit = row.open();
        ASSERT_NE(nullptr, edit) << row.editor;
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == edit; })) << row.editor;
        // Opening the editor may have sent messages of its own; from here on only the editing keys
        // count.
        list.shortcuts.clear();
        ASSERT_TRUE(Type({VK_END, VK_BACK, VK_HOME, VK_DELETE, 'Q'}));
        // Q is the last key, so a text that starts with "q" means all five were handled. The wait
        // also ends if the editor closes, for instance when a key wrongly ends the edit.
        ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil(
            [&] { return !::IsWindow(edit) || testsupport::WindowText(edit).compare(0, 1, L"q") == 0; }))
            << row.editor;
        EXPECT_EQ(row.edited, testsupport::WindowText(edit)) << row.editor;
        EXPECT_TRUE(list.shortcuts.empty()) << row.editor;
        ASSERT_TRUE(Type({VK_RETURN}));
        ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !::IsWindow(edit); })) << row.editor;
        EXPECT_STREQ(row.edited.c_str(), row.afterEnter()) << row.editor;
    }
    EXPECT_EQ(2, list.GetItemCount());
}

TEST_F(ListEditing, TheHeaderMenusRenameOpensAnEditorOverTheHeading)
{
    Create(list);
    Fill(list);
    list.SetColumnWidth(0, 90);
    list.SendMessage(WM_UI_COLUMN_RESIZED, 0, 0); // the stored width the editor is placed by
    list.SetColumnWidth(1, 70);
    ASSERT_TRUE(host->BringToFront());
    list.m_nHeaderMenuColumn = 1;
    list.SendMessage(WM_COMMAND, ID_HEADER_EDIT_TEXT);
    EXPECT_EQ(-1, list.m_nHeaderMenuColumn);
    CInPlaceEdit* edit = OpenEditor(list);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(-1, edit->GetItem());
    EXPECT_EQ(1, edit->GetSubItem());
    EXPECT_EQ(L"Size", testsupport::WindowText(edit->m_hWnd));
    CRect rc;
    edit->GetWindowRect(&rc);
    list.ScreenToClient(&rc);
    // The editor lies over the heading: from 90, where column 0 ends, to 160, and from the top of
    // the client area.
    EXPECT_EQ(CRect(90, 0, 90 + 70, ::GetSystemMetrics(SM_CXHSCROLL)), rc);

    // Typing replaces the selected heading; Enter ends it and the parent is told first.
    const HWND hEdit = edit->m_hWnd;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == hEdit; }));
    // Only codes that arrive from now on may count as the end of this edit.
    host->notifyCodes.clear();
    ASSERT_TRUE(Type({'L', 'E', 'N', VK_RETURN}));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !::IsWindow(hEdit); }));
    EXPECT_NE(host->notifyCodes.end(),
              std::find(host->notifyCodes.begin(), host->notifyCodes.end(), static_cast<UINT>(LVN_ENDLABELEDITW)));
    ASSERT_EQ(1u, list.endEdits.size());
    EXPECT_EQ(-1, list.endEdits[0].item);
    EXPECT_STREQ(L"len", list.endEdits[0].text);
    EXPECT_STREQ(L"Name|len|Type", list.GetHeadings());
    wchar_t shown[32] = {};
    HDITEM hdi = {};
    hdi.mask = HDI_TEXT;
    hdi.pszText = shown;
    hdi.cchTextMax = 32;
    list.GetHeaderCtrl()->GetItem(1, &hdi);
    EXPECT_STREQ(L"len", shown);

    // Without a header-menu column the command opens nothing.
    list.SendMessage(WM_COMMAND, ID_HEADER_EDIT_TEXT);
    EXPECT_EQ(nullptr, OpenEditor(list));
}

TEST_F(ListEditing, EditColumnOpensTheCellUnderTheMenusPointOnTheFocusedRow)
{
    Create(list);
    Fill(list);
    ASSERT_TRUE(host->BringToFront());
    // A point 5 pixels inside the cell's left edge, in screen coordinates like the point a menu is
    // opened at. For column 0 the bounds span the whole row, but the left edge still puts the
    // point in the first column.
    auto cellPoint = [&](int row, int col)
    {
        CRect cell;
        list.GetSubItemRect(row, col, LVIR_BOUNDS, cell);
        CPoint at(cell.left + 5, cell.CenterPoint().y);
        list.ClientToScreen(&at);
        return at;
    };
    CRect client;
    list.GetClientRect(&client);
    // Near the bottom of the client area, far below the two rows, so it hits no cell.
    CPoint belowRows(client.CenterPoint().x, client.bottom - 5);
    list.ClientToScreen(&belowRows);
    struct Row
    {
        CPoint at;
        int focused;
        bool opens;
    };
    const Row rows[] = {
        {cellPoint(1, 2), 1, true},
        {cellPoint(1, 0), 1, false}, // the first column is the label's
        {cellPoint(1, 2), 0, false}, // not the focused row
        {belowRows, 1, false},
    };
    for (const Row& r : rows)
    {
        // The focus is taken off every row first, so that the next line alone decides which row
        // has it.
        for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_FOCUSED);
        list.SetItemState(r.focused, LVIS_FOCUSED, LVIS_FOCUSED);
        list.m_PopupPoint = r.at;
        list.SendMessage(WM_COMMAND, ID_UI_VIEW_EDIT_COLUMN);
        CInPlaceEdit* edit = OpenEditor(list);
        EXPECT_EQ(r.opens, edit != nullptr) << r.at.x << "," << r.at.y << " focused " << r.focused;
        if (edit == nullptr) continue;
        // The one case that opens is row 1, column 2, which is why the expected values are
        // constants.
        EXPECT_EQ(1, edit->GetItem());
        EXPECT_EQ(2, edit->GetSubItem());
        EXPECT_EQ(L"clip", testsupport::WindowText(edit->m_hWnd));
        const HWND hEdit = edit->m_hWnd;
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == hEdit; }));
        // Escape leaves "clip" as it was and closes the editor, so the next case does not find
        // this one.
        ASSERT_TRUE(Type({VK_ESCAPE}));
        ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !::IsWindow(hEdit); }));
    }
}

TEST_F(ListEditing, ANewSectionTakesTheLayoutFromThereAndTheOldOneKeepsIt)
{
    PlainApp app;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    CString ini;
    ini.Format(L"%sreelmill-listsection-%lu.ini", temp, ::GetCurrentProcessId());
    ::DeleteFileW(ini);
    free(const_cast<wchar_t*>(app.m_pszProfileName));
    app.m_pszProfileName = _wcsdup(ini);
    // The default text tells a missing key from one that is stored but empty.
    auto stored = [&](LPCWSTR section, LPCWSTR key)
    {
        wchar_t text[128] = {};
        ::GetPrivateProfileStringW(section, key, L"<none>", text, 128, ini);
        return CString(text);
    };

    Create(list);
    list.InitListCtrl(L"Name|Size", L"First");
    EXPECT_STREQ(L"UIODListControl\\First", list.GetSection());
    // Initialising with a section that has no entries yet writes the layout there at once.
    EXPECT_STREQ(L"Name|Size", stored(L"UIODListControl\\First", L"Headings"));
    list.SetSortColumn(1, TRUE);
    // The new sort column is so far known to the list only; the file keeps the old value until the
    // next save.
    EXPECT_STREQ(L"0", stored(L"UIODListControl\\First", L"SortColumn"));

    // Moving to another section saves the layout under the one left.
    list.SetSection(L"Second");
    EXPECT_STREQ(L"UIODListControl\\Second", list.GetSection());
    EXPECT_STREQ(L"1", stored(L"UIODListControl\\First", L"SortColumn"));
    // Changing the section does not write to the new one; its first entries come from the save
    // below.
    EXPECT_STREQ(L"<none>", stored(L"UIODListControl\\Second", L"Headings"));
    list.SaveProfile();
    EXPECT_STREQ(L"Name|Size", stored(L"UIODListControl\\Second", L"Headings"));

    // Without a section nothing is saved or loaded any more.
    list.SetSection(NULL);
    EXPECT_STREQ(L"", list.GetSection());
    list.SetSortColumn(0, TRUE);
    list.DestroyWindow();
    // The sort column was set to 0 after the section was dropped, so a save on destruction would
    // have replaced this 1.
    EXPECT_STREQ(L"1", stored(L"UIODListControl\\Second", L"SortColumn"));
    ::DeleteFileW(ini);
}

} // namespace
