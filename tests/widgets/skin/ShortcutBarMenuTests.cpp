// The shortcut bar under the mouse: header presses and releases, header dragging, expansion by
// hovering and under an OLE drag, the context menu with its commands and header editing.
#include "ShortcutBarHost.h"
#include "widgets/skin/OXShortcutBarRes.h"
#include "support/Keyboard.h"
#include "support/WindowDriver.h"

using shbtest::BarHost;
using shbtest::Note;

namespace
{

// One menu entry as the owner sees it: its text ("-" for a separator) and whether it is checked.
struct Entry
{
    std::wstring text;
    bool checked;
    bool operator==(const Entry& other) const { return text == other.text && checked == other.checked; }
};
std::ostream& operator<<(std::ostream& out, const Entry& entry)
{
    return out << "\"" << CString(entry.text.c_str()).GetString() << "\"" << (entry.checked ? "*" : "");
}

std::vector<Entry> ReadMenu(HMENU hMenu)
{
    std::vector<Entry> entries;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        wchar_t text[64] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 63;
        ::GetMenuItemInfoW(hMenu, i, TRUE, &info);
        entries.push_back(Entry{(info.fType & MFT_SEPARATOR) ? L"-" : text, (info.fState & MFS_CHECKED) != 0});
    }
    return entries;
}

class ShortcutBarMouseAndMenu : public BarHost
{
protected:
    void SetUp() override
    {
        BarHost::SetUp();
        testsupport::ParkCursor();
        // The owner reads the menu and keeps it from being tracked.
        frame.onNote = [this](NMSHORTCUTBAR* pNote, LRESULT* pResult)
        {
            if (pNote->hdr.code != SHBN_CONTEXTMENU) return false;
            const SHBCONTEXTMENU* pRecord = (const SHBCONTEXTMENU*)pNote->lParam;
            menu = ReadMenu(pRecord->pMenu->GetSafeHmenu());
            menuGroup = pRecord->hGroup;
            *pResult = 1;
            return true;
        };
    }
    void TearDown() override
    {
        if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) testsupport::ReleaseLeftButton();
        testsupport::ParkCursor();
        BarHost::TearDown();
    }
    POINT Screen(CPoint point)
    {
        bar.ClientToScreen(&point);
        return point;
    }
    // The host's three groups, the first expanded (adding groups expands none).
    void AddThreeGroupsFirstExpanded()
    {
        AddThreeGroups();
        bar.ExpandGroup(groups[0]);
        ASSERT_EQ(groups[0], bar.GetExpandedGroup());
        testsupport::PumpUntilIdle();
    }
    CPoint HeaderCentre(HSHBGROUP hGroup)
    {
        CRect rect;
        EXPECT_TRUE(bar.GetGroupHeaderRect(hGroup, rect));
        return rect.CenterPoint();
    }
    void ContextMenuAt(CPoint client)
    {
        menu.clear();
        menuGroup = NULL;
        const POINT screen = Screen(client);
        bar.SendMessage(WM_CONTEXTMENU, (WPARAM)bar.m_hWnd, MAKELPARAM(screen.x, screen.y));
    }
    void MoveTo(CPoint client)
    {
        ASSERT_TRUE(testsupport::MoveCursorTo(Screen(client)));
        testsupport::PumpUntilIdle();
    }
    std::vector<Entry> menu;
    HSHBGROUP menuGroup = NULL;
};

TEST_F(ShortcutBarMouseAndMenu, ContextMenusPerPlaceStyleAndView)
{
    AddThreeGroupsFirstExpanded();
    ASSERT_EQ(groups[0], bar.GetExpandedGroup());
    ASSERT_TRUE(bar.SetGroupView(groups[1], SHB_VIEW_SMALLICON));
    const CRect child = bar.GetChildRect();
    const std::wstring add = L"Add New Group", large = L"Large Icons", small = L"Small Icons", remove = L"Remove Group",
                       rename = L"Rename Group";
    struct Case
    {
        const char* place;
        CPoint point;
        DWORD style;
        HSHBGROUP group;
        std::vector<Entry> entries;
    };
    const std::vector<Case> cases = {
        // The collapsed second group in small icons: the checks show the expanded group's view, which
        // the view commands change.
        {"header", HeaderCentre(groups[1]), 0, groups[1], {{large, true}, {small, false}}},
        {"header",
         HeaderCentre(groups[1]),
         SHBS_EDITGROUPS,
         groups[1],
         {{add, false}, {L"-", false}, {large, true}, {small, false}, {L"-", false}, {remove, false}, {rename, false}}},
        {"child", child.CenterPoint(), 0, groups[0], {{large, true}, {small, false}}},
        {"child",
         child.CenterPoint(),
         SHBS_EDITGROUPS,
         groups[0],
         {{add, false}, {L"-", false}, {large, true}, {small, false}, {L"-", false}, {remove, false}, {rename, false}}},
        // The margin around the child window: the expanded group.
        {"margin", CPoint(1, child.top + 1), 0, groups[0], {{large, true}, {small, false}}},
    };
    for (const Case& c : cases)
    {
        bar.SetBarStyle(c.style);
        ContextMenuAt(c.point);
        EXPECT_EQ(c.group, menuGroup) << c.place;
        EXPECT_EQ(c.entries, menu) << c.place << " style " << c.style;
    }

    // The checks follow the expanded group, not the one clicked.
    bar.SetBarStyle(0);
    ASSERT_TRUE(bar.SetGroupView(groups[0], SHB_VIEW_SMALLICON));
    ContextMenuAt(HeaderCentre(groups[2]));
    EXPECT_EQ(groups[2], menuGroup);
    EXPECT_EQ((std::vector<Entry>{{large, false}, {small, true}}), menu);
}

// Without an expanded group: off the headers there is no group to offer, on a header the checks
// show that group's view, and the view commands, which act on the expanded group, do nothing.
TEST_F(ShortcutBarMouseAndMenu, ContextMenusWithoutAnExpandedGroup)
{
    const std::wstring add = L"Add New Group", large = L"Large Icons", small = L"Small Icons";
    const CPoint inside(kWidth / 2, kHeight / 2);
    struct Case
    {
        DWORD style;
        std::vector<Entry> entries;
    };
    for (const Case& c : {Case{0, {}}, Case{SHBS_EDITGROUPS, {{add, false}}}})
    {
        bar.SetBarStyle(c.style);
        frame.Clear();
        ContextMenuAt(inside);
        EXPECT_EQ((std::vector<Note>{Note{SHBN_CONTEXTMENU, NULL, -1}}), frame.notes) << c.style;
        EXPECT_EQ(c.entries, menu) << c.style;
    }

    AddThreeGroups();
    ASSERT_EQ(NULL, bar.GetExpandedGroup());
    ASSERT_TRUE(bar.SetGroupView(groups[1], SHB_VIEW_SMALLICON));
    bar.SetBarStyle(0);
    int nWhere = 0;
    ASSERT_EQ(NULL, bar.HitTest(CPoint(1, kHeight - 2), &nWhere));
    ContextMenuAt(CPoint(1, kHeight - 2));
    EXPECT_EQ(NULL, menuGroup);
    EXPECT_TRUE(menu.empty());
    ContextMenuAt(HeaderCentre(groups[1]));
    EXPECT_EQ((std::vector<Entry>{{large, false}, {small, true}}), menu);
    ContextMenuAt(HeaderCentre(groups[0]));
    EXPECT_EQ((std::vector<Entry>{{large, true}, {small, false}}), menu);
    bar.SendMessage(WM_COMMAND, ID_SHB_SMALLICONS, 0);
    EXPECT_EQ(SHB_VIEW_LARGEICON, bar.GetGroupView(groups[0]));
    EXPECT_EQ(SHB_VIEW_SMALLICON, bar.GetGroupView(groups[1]));
    EXPECT_EQ(NULL, bar.GetExpandedGroup());
}

// Removing and renaming a group take the group the menu was opened for.
TEST_F(ShortcutBarMouseAndMenu, GroupCommandsActOnTheGroupOfTheMenu)
{
    AddThreeGroupsFirstExpanded();
    bar.SetBarStyle(SHBS_EDITGROUPS);
    ContextMenuAt(HeaderCentre(groups[1]));
    bar.SendMessage(WM_COMMAND, ID_SHB_RENAMEGROUP, 0);
    EXPECT_EQ(groups[1], bar.GetEditGroup());
    ASSERT_TRUE(bar.GetEditCtrl()->IsEditing());
    testsupport::SendKey(bar.GetEditCtrl()->m_hWnd, VK_ESCAPE);
    EXPECT_EQ(NULL, bar.GetEditGroup());
    ContextMenuAt(HeaderCentre(groups[2]));
    bar.SendMessage(WM_COMMAND, ID_SHB_REMOVEGROUP, 0);
    ASSERT_EQ(2, bar.GetGroupCount());
    EXPECT_EQ(CString(L"One"), bar.GetGroupText(bar.FindGroupByOrder(0)));
    EXPECT_EQ(CString(L"Two"), bar.GetGroupText(bar.FindGroupByOrder(1)));
    EXPECT_EQ(groups[0], bar.GetExpandedGroup());
}

// The view commands change the expanded group's view, whichever header the menu was opened on.
TEST_F(ShortcutBarMouseAndMenu, ViewCommandsActOnTheExpandedGroup)
{
    AddThreeGroupsFirstExpanded();
    ContextMenuAt(HeaderCentre(groups[1]));
    ASSERT_EQ(groups[1], bar.GetContextMenuGroup());
    bar.SendMessage(WM_COMMAND, ID_SHB_SMALLICONS, 0);
    EXPECT_EQ(SHB_VIEW_SMALLICON, bar.GetGroupView(groups[0]));
    EXPECT_EQ(SHB_VIEW_LARGEICON, bar.GetGroupView(groups[1]));
    // The update handlers check the expanded group's view.
    CCmdUI state;
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    ::AppendMenuW(popup.GetSafeHmenu(), MF_STRING, ID_SHB_SMALLICONS, L"Small Icons");
    state.m_nID = ID_SHB_SMALLICONS;
    state.m_nIndex = 0;
    state.m_nIndexMax = 1;
    state.m_pMenu = &popup;
    EXPECT_TRUE(state.DoUpdate(&bar, FALSE));
    EXPECT_EQ(MF_CHECKED, ::GetMenuState(popup.GetSafeHmenu(), 0, MF_BYPOSITION) & MF_CHECKED);
    bar.SendMessage(WM_COMMAND, ID_SHB_LARGEICONS, 0);
    EXPECT_EQ(SHB_VIEW_LARGEICON, bar.GetGroupView(groups[0]));
    EXPECT_TRUE(state.DoUpdate(&bar, FALSE));
    EXPECT_EQ(0u, ::GetMenuState(popup.GetSafeHmenu(), 0, MF_BYPOSITION) & MF_CHECKED);
    // With a small-icon group expanded the entry is checked, whatever group the menu was for.
    ASSERT_TRUE(bar.SetGroupView(groups[2], SHB_VIEW_SMALLICON));
    bar.ExpandGroup(groups[2]);
    ASSERT_EQ(groups[2], bar.GetExpandedGroup());
    EXPECT_TRUE(state.DoUpdate(&bar, FALSE));
    EXPECT_EQ(MF_CHECKED, ::GetMenuState(popup.GetSafeHmenu(), 0, MF_BYPOSITION) & MF_CHECKED);
}

TEST_F(ShortcutBarMouseAndMenu, ItemEntriesFollowTheBarsOnAnItemWithItemEditing)
{
    AddThreeGroupsFirstExpanded();
    COXSHBListCtrl* list = bar.GetGroupListCtrl(groups[0]);
    CRect icon;
    ASSERT_TRUE(list->GetItemRect(1, icon, LVIR_ICON));
    CPoint point = icon.CenterPoint();
    list->ClientToScreen(&point);
    bar.ScreenToClient(&point);
    bar.SetBarStyle(SHBS_EDITGROUPS);
    ContextMenuAt(point);
    EXPECT_EQ(7u, menu.size());
    bar.SetBarStyle(SHBS_EDITGROUPS | SHBS_EDITITEMS);
    ContextMenuAt(point);
    ASSERT_EQ(10u, menu.size());
    EXPECT_EQ((std::vector<Entry>{{L"-", false}, {L"Rename Item", false}, {L"Remove Item", false}}),
              std::vector<Entry>(menu.begin() + 7, menu.end()));
    // Beside the items nothing is added.
    ContextMenuAt(CPoint(bar.GetChildRect().left + 1, point.y));
    EXPECT_EQ(7u, menu.size());
    // After the view entries alone too.
    bar.SetBarStyle(SHBS_EDITITEMS);
    ContextMenuAt(point);
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ((std::vector<Entry>{{L"-", false}, {L"Rename Item", false}, {L"Remove Item", false}}),
              std::vector<Entry>(menu.end() - 3, menu.end()));

    // The item commands take the hot item, else the one last hot.
    list->SetHotItem(1);
    list->SetHotItem(-1);
    bar.SendMessage(WM_COMMAND, ID_SHB_REMOVEITEM, 0);
    ASSERT_EQ(2, list->GetItemCount());
    list->SetHotItem(0);
    bar.SendMessage(WM_COMMAND, ID_SHB_RENAMEITEM, 0);
    EXPECT_EQ(0, list->GetEditItem());
    EXPECT_TRUE(list->GetEditControl()->IsEditing());
    testsupport::SendKey(list->GetEditControl()->m_hWnd, VK_ESCAPE);
}

// A real right click on an item of the expanded list opens the bar's menu with the item entries.
TEST_F(ShortcutBarMouseAndMenu, ARealRightClickOnAnItemOffersTheItemEntries)
{
    AddThreeGroupsFirstExpanded();
    bar.SetBarStyle(SHBS_EDITGROUPS | SHBS_EDITITEMS);
    COXSHBListCtrl* list = bar.GetGroupListCtrl(groups[0]);
    CRect icon;
    ASSERT_TRUE(list->GetItemRect(1, icon, LVIR_ICON));
    CPoint point = icon.CenterPoint();
    list->ClientToScreen(&point);
    menu.clear();
    menuGroup = NULL;
    ASSERT_TRUE(testsupport::MoveCursorTo(point));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::WindowFromPoint(point) == list->m_hWnd; }));
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ASSERT_EQ(2u, ::SendInput(2, clicks, sizeof(INPUT)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !menu.empty(); }));
    EXPECT_EQ(groups[0], menuGroup);
    EXPECT_EQ(groups[0], bar.GetContextMenuGroup());
    ASSERT_EQ(10u, menu.size());
    EXPECT_EQ((std::vector<Entry>{{L"-", false}, {L"Rename Item", false}, {L"Remove Item", false}}),
              std::vector<Entry>(menu.begin() + 7, menu.end()));
    // The item entries take the item the click was on.
    bar.SendMessage(WM_COMMAND, ID_SHB_RENAMEITEM, 0);
    EXPECT_EQ(1, list->GetEditItem());
    ASSERT_TRUE(list->GetEditControl()->IsEditing());
    testsupport::SendKey(list->GetEditControl()->m_hWnd, VK_ESCAPE);
}

TEST_F(ShortcutBarMouseAndMenu, AddingAGroupToAnEmptyBarOpensItsHeaderEditor)
{
    bar.SetBarStyle(SHBS_EDITGROUPS);
    frame.Clear();
    bar.SendMessage(WM_COMMAND, ID_SHB_ADDNEWGROUP, 0);
    ASSERT_EQ(1, bar.GetGroupCount());
    const HSHBGROUP hGroup = bar.FindGroupByOrder(0);
    EXPECT_EQ(hGroup, bar.GetExpandedGroup());
    EXPECT_EQ(hGroup, bar.GetEditGroup());
    COXSHBEdit* pEdit = bar.GetEditCtrl();
    ASSERT_TRUE(pEdit->IsEditing());
    CString text;
    pEdit->GetWindowText(text);
    EXPECT_EQ(CString(), text);
    CRect header, rect;
    bar.GetGroupHeaderRect(hGroup, header);
    pEdit->GetWindowRect(rect);
    bar.ScreenToClient(rect);
    EXPECT_EQ(header, rect);

    // Enter answered 0 names the group; answered 1 keeps the name; Escape tells the name kept.
    struct Case
    {
        UINT vk;
        LRESULT answer;
        const wchar_t* text;
    };
    for (const Case& c : {Case{VK_RETURN, 0, L"Named"}, Case{VK_RETURN, 1, L"Named"}, Case{VK_ESCAPE, 0, L"Named"}})
    {
        if (!pEdit->IsEditing())
        {
            ASSERT_EQ(pEdit, bar.EditGroupHeader(hGroup));
        }
        pEdit->SetWindowText(c.answer == 0 && c.vk == VK_RETURN ? L"Named" : L"Other");
        frame.answers[SHBN_ENDHEADEREDIT] = c.answer;
        frame.Clear();
        testsupport::SendKey(pEdit->m_hWnd, c.vk);
        EXPECT_EQ(1u, frame.Count(SHBN_ENDHEADEREDIT));
        EXPECT_EQ(CString(c.text), bar.GetGroupText(hGroup));
        EXPECT_EQ(NULL, bar.GetEditGroup());
    }
    bar.SetBarStyle(0);
    EXPECT_EQ(nullptr, bar.EditGroupHeader(hGroup));
}

TEST_F(ShortcutBarMouseAndMenu, CommandsGoToTheParentFirst)
{
    bar.SetBarStyle(SHBS_EDITGROUPS);
    std::vector<UINT> seen;
    frame.onCommand = [&](UINT nID, int nCode)
    {
        if (nCode != CN_COMMAND || nID != ID_SHB_ADDNEWGROUP) return false;
        seen.push_back(nID);
        return true;
    };
    bar.SendMessage(WM_COMMAND, ID_SHB_ADDNEWGROUP, 0);
    EXPECT_EQ(std::vector<UINT>{ID_SHB_ADDNEWGROUP}, seen);
    EXPECT_EQ(0, bar.GetGroupCount());
    frame.onCommand = nullptr;
    bar.SendMessage(WM_COMMAND, ID_SHB_ADDNEWGROUP, 0);
    EXPECT_EQ(1, bar.GetGroupCount());
}

// A group's own window that handles one command of its own and, if asked, "Add New Group".
class CommandWindow : public CListBox
{
public:
    std::vector<UINT> seen;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == CN_COMMAND && (nID == kOwnCommand || nID == ID_SHB_ADDNEWGROUP))
        {
            seen.push_back(nID);
            return TRUE;
        }
        return CListBox::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    static const UINT kOwnCommand = 40123;
};

// After the parent and the bar itself, commands go to the expanded group's own window.
TEST_F(ShortcutBarMouseAndMenu, CommandsReachTheExpandedGroupsOwnWindowAfterTheBar)
{
    AddThreeGroupsFirstExpanded();
    bar.SetBarStyle(SHBS_EDITGROUPS | SHBS_EDITITEMS);
    CommandWindow child;
    ASSERT_TRUE(child.Create(WS_CHILD | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 10, 10), &bar, 78));
    SHB_GROUPINFO info;
    info.nMask = SHBIF_TEXT | SHBIF_CHILDWND;
    info.pszText = const_cast<LPTSTR>(L"Own window");
    info.cchTextMax = 10;
    info.hwndChild = child.m_hWnd;
    const HSHBGROUP hOwn = bar.InsertGroup(&info);
    ASSERT_NE(nullptr, hOwn);

    // Not expanded: nobody takes the group window's command.
    bar.SendMessage(WM_COMMAND, CommandWindow::kOwnCommand, 0);
    EXPECT_TRUE(child.seen.empty());
    bar.ExpandGroup(hOwn);
    ASSERT_EQ(hOwn, bar.GetExpandedGroup());
    bar.SendMessage(WM_COMMAND, CommandWindow::kOwnCommand, 0);
    EXPECT_EQ(std::vector<UINT>{CommandWindow::kOwnCommand}, child.seen);
    // The bar comes first with its own commands.
    bar.SendMessage(WM_COMMAND, ID_SHB_ADDNEWGROUP, 0);
    EXPECT_EQ(std::vector<UINT>{CommandWindow::kOwnCommand}, child.seen);
    EXPECT_EQ(5, bar.GetGroupCount());
    if (bar.GetEditCtrl()->IsEditing()) testsupport::SendKey(bar.GetEditCtrl()->m_hWnd, VK_ESCAPE);
    // The item commands are for lists only.
    COXSHBListCtrl* pList = bar.GetGroupListCtrl(groups[0]);
    pList->SetHotItem(1);
    bar.SendMessage(WM_COMMAND, ID_SHB_REMOVEITEM, 0);
    EXPECT_EQ(3, pList->GetItemCount());
    bar.ExpandGroup(groups[0]);
    bar.SendMessage(WM_COMMAND, ID_SHB_REMOVEITEM, 0);
    EXPECT_EQ(2, pList->GetItemCount());
}

TEST_F(ShortcutBarMouseAndMenu, HotHeadersExpandOnReleaseOverTheSameHeader)
{
    AddThreeGroupsFirstExpanded();
    bar.SetBarStyle(SHBS_HOTHEADERS | SHBS_NODRAGGROUPS);
    MoveTo(HeaderCentre(groups[1]));
    ASSERT_TRUE(testsupport::PressLeftButton());
    testsupport::PumpUntilIdle();
    EXPECT_EQ(groups[1], bar.GetPressedGroup());
    EXPECT_EQ(groups[0], bar.GetExpandedGroup());
    MoveTo(bar.GetChildRect().CenterPoint());
    ASSERT_TRUE(testsupport::ReleaseLeftButton());
    testsupport::PumpUntilIdle();
    EXPECT_EQ(groups[0], bar.GetExpandedGroup());
    // The release went to the list; the bar's next tick with the button up clears the press.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bar.GetPressedGroup() == NULL; }));
    EXPECT_EQ(groups[0], bar.GetExpandedGroup());

    MoveTo(HeaderCentre(groups[2]));
    ASSERT_TRUE(testsupport::PressLeftButton());
    testsupport::PumpUntilIdle();
    ASSERT_TRUE(testsupport::ReleaseLeftButton());
    testsupport::PumpUntilIdle();
    EXPECT_EQ(groups[2], bar.GetExpandedGroup());
}

// The hot header follows the mouse over the headers; once the mouse has left the bar's own window,
// the bar's periodic check clears it (no message of the bar tells the leaving).
TEST_F(ShortcutBarMouseAndMenu, TheHotHeaderFollowsTheMouseAndGoesWhenItLeaves)
{
    AddThreeGroupsFirstExpanded();
    bar.SetBarStyle(SHBS_HOTHEADERS);
    MoveTo(HeaderCentre(groups[1]));
    EXPECT_EQ(groups[1], bar.GetHotGroup());
    // Over the group's list, a window of its own, and off the screen's windows: the check clears it.
    MoveTo(bar.GetChildRect().CenterPoint());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bar.GetHotGroup() == NULL; }));
    MoveTo(HeaderCentre(groups[2]));
    EXPECT_EQ(groups[2], bar.GetHotGroup());
    ASSERT_TRUE(testsupport::MoveCursorTo(testsupport::AwayFromEverything()));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bar.GetHotGroup() == NULL; }));
}

// Header dragging: the move that starts it must come after the drag delay.
class ShortcutBarHeaderDrag : public ShortcutBarMouseAndMenu
{
protected:
    void SetUp() override
    {
        ShortcutBarMouseAndMenu::SetUp();
        AddThreeGroupsFirstExpanded();
        groups.push_back(AddGroup(L"Four"));
        ASSERT_NE(nullptr, groups.back());
    }
    // Presses the header of order 0 and waits out the drag delay.
    void PressFirstHeader()
    {
        MoveTo(HeaderCentre(groups[0]));
        ASSERT_TRUE(testsupport::PressLeftButton());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return bar.GetPressedGroup() == groups[0]; }));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.IsHeaderDragDelayRunning(); }));
    }
    // Drags the header of order 0 onto the header of order 3 and drops it there.
    void DragFirstOntoLast()
    {
        PressFirstHeader();
        MoveTo(HeaderCentre(groups[0]) + CPoint(3, 0));
        ASSERT_EQ(groups[0], bar.GetDragGroup());
        MoveTo(HeaderCentre(groups[3]));
        EXPECT_EQ(groups[3], bar.GetDropTargetGroup());
        ASSERT_TRUE(testsupport::ReleaseLeftButton());
        testsupport::PumpUntilIdle();
        EXPECT_EQ(NULL, bar.GetDragGroup());
        EXPECT_NE(bar.m_hWnd, ::GetCapture());
    }
};

TEST_F(ShortcutBarHeaderDrag, AMoveBeforeTheDelayStartsNoDrag)
{
    // The press arrives as the bar's own message, so that no timer can come between it and the move.
    ASSERT_TRUE(testsupport::PressLeftButton());
    const CPoint centre = HeaderCentre(groups[0]);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    ASSERT_TRUE(bar.IsHeaderDragDelayRunning());
    frame.Clear();
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(centre.x + 3, centre.y));
    EXPECT_EQ(NULL, bar.GetDragGroup());
    EXPECT_EQ(0u, frame.Count(SHBN_BEGINDRAGHEADER));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.IsHeaderDragDelayRunning(); }));
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(centre.x + 4, centre.y));
    EXPECT_EQ(groups[0], bar.GetDragGroup());
    EXPECT_EQ((std::vector<Note>{Note{SHBN_BEGINDRAGHEADER, groups[0], -1}}), frame.notes);
    ASSERT_TRUE(testsupport::ReleaseLeftButton());
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x + 4, centre.y));
    EXPECT_EQ(NULL, bar.GetDragGroup());
    // The end of the drag is told with no group.
    EXPECT_EQ((Note{SHBN_BEGINDRAGHEADER, NULL, -1}), frame.notes[1]);
    testsupport::PumpUntilIdle();
}

TEST_F(ShortcutBarHeaderDrag, DroppingOrderZeroOnOrderThreeSwapsThem)
{
    DragFirstOntoLast();
    EXPECT_EQ(3, bar.GetGroupOrder(groups[0]));
    EXPECT_EQ(0, bar.GetGroupOrder(groups[3]));
    EXPECT_EQ(1, bar.GetGroupOrder(groups[1]));
    EXPECT_EQ(2, bar.GetGroupOrder(groups[2]));
}

TEST_F(ShortcutBarHeaderDrag, TheOwnerMayRefuseTheDrop)
{
    frame.answers[SHBN_DROPHEADER] = 1;
    DragFirstOntoLast();
    EXPECT_EQ(0, bar.GetGroupOrder(groups[0]));
    EXPECT_EQ(3, bar.GetGroupOrder(groups[3]));
    EXPECT_EQ(1u, frame.Count(SHBN_DROPHEADER));
}

TEST_F(ShortcutBarHeaderDrag, WithADragImageTheHeaderIsPaintedIntoIt)
{
    bar.SetBarStyle(SHBS_GROUPDRAGIMAGE);
    std::unique_ptr<CImageList> image(bar.CreateGroupDragImage(groups[1]));
    ASSERT_NE(nullptr, image);
    IMAGEINFO info = {};
    ASSERT_TRUE(image->GetImageInfo(0, &info));
    CRect header;
    bar.GetGroupHeaderRect(groups[1], header);
    EXPECT_EQ(header.Size(), CRect(info.rcImage).Size());
    DragFirstOntoLast();
    EXPECT_EQ(3, bar.GetGroupOrder(groups[0]));
}

// Expansion by resting: the mouse only with the style, after the whole delay; an OLE drag after a
// quarter of it. Which of the two comes first, the expansion or a timer of half the delay, shows
// which wait ran, however late a loaded machine delivers both.
class ShortcutBarRestingExpansion : public ShortcutBarMouseAndMenu
{
protected:
    void SetUp() override
    {
        ShortcutBarMouseAndMenu::SetUp();
        AddThreeGroupsFirstExpanded();
        bar.SetAutoExpandDelay(1200);
    }
    void StartReference(HSHBGROUP hGroup)
    {
        reference.reset(new shbtest::ReferenceTimer(bar.GetAutoExpandDelay() / 2,
                                                    [this, hGroup] { return bar.GetExpandedGroup() == hGroup; }));
        ASSERT_TRUE(reference->Started());
    }
    // Pumps until the group expands; whether that came before the reference timer.
    bool ExpandsBeforeTheReference(HSHBGROUP hGroup)
    {
        EXPECT_TRUE(testsupport::PumpUntil([&] { return bar.GetExpandedGroup() == hGroup; }));
        const bool bBefore = reference->EventFirst();
        reference.reset();
        return bBefore;
    }
    std::unique_ptr<shbtest::ReferenceTimer> reference;
};

TEST_F(ShortcutBarRestingExpansion, AnOleDragExpandsAfterAQuarterOfTheDelay)
{
    MoveTo(HeaderCentre(groups[2]));
    OXDROPTARGETRECORD record = {};
    record.pWnd = &bar;
    const CPoint point = HeaderCentre(groups[2]);
    record.x = point.x;
    record.y = point.y;
    record.nResult = DROPEFFECT_COPY;
    EXPECT_EQ(1, bar.SendMessage(WM_OXDRAGOVER, 0, (LPARAM)&record));
    EXPECT_EQ(DROPEFFECT_NONE, (DROPEFFECT)record.nResult);
    EXPECT_EQ(groups[2], bar.GetPendingGroup());
    StartReference(groups[2]);
    EXPECT_TRUE(ExpandsBeforeTheReference(groups[2]));
    EXPECT_EQ(groups[2], bar.GetExpandedGroup());
    // Leaving the bar drops a pending expansion.
    record.x = HeaderCentre(groups[1]).x;
    record.y = HeaderCentre(groups[1]).y;
    bar.SendMessage(WM_OXDRAGOVER, 0, (LPARAM)&record);
    EXPECT_EQ(groups[1], bar.GetPendingGroup());
    bar.SendMessage(WM_OXDRAGLEAVE, 0, (LPARAM)&record);
    EXPECT_EQ(NULL, bar.GetPendingGroup());
}

TEST_F(ShortcutBarRestingExpansion, TheMouseAloneNeedsTheStyleAndTheWholeDelay)
{
    MoveTo(HeaderCentre(groups[1]));
    EXPECT_EQ(NULL, bar.GetPendingGroup());
    MoveTo(HeaderCentre(groups[2]));
    EXPECT_EQ(NULL, bar.GetPendingGroup());
    bar.SetBarStyle(SHBS_HOVEREXPAND);
    StartReference(groups[1]);
    MoveTo(HeaderCentre(groups[1]));
    EXPECT_EQ(groups[1], bar.GetPendingGroup());
    EXPECT_FALSE(ExpandsBeforeTheReference(groups[1]));
}

} // namespace
