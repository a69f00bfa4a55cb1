// The shortcut bar's icon lists: their cells, geometry, hit testing, scrolling, the item indices
// kept across insertions and deletions, and the list-view messages they answer themselves.
#include "ShortcutBarHost.h"
#include "support/WindowDriver.h"

using shbtest::BarHost;
using shbtest::Hex;

namespace
{

// Every test here starts with three groups, the first one expanded, and its list control in
// `list`. The tests count on that list holding three items, so AddItems(6) gives indices 0 to 8.
class ShortcutBarList : public BarHost
{
protected:
    void SetUp() override
    {
        BarHost::SetUp();
        AddThreeGroups();
        bar.ExpandGroup(groups[0]);
        list = bar.GetGroupListCtrl(groups[0]);
        // A fatal failure in SetUp makes Google Test skip the test body, which is why the tests
        // use `list` without checking it again.
        ASSERT_NE(nullptr, list);
    }
    // The height of one line of the group's text font.
    int TextHeight()
    {
        LOGFONT lf;
        EXPECT_TRUE(bar.GetGroupTextFont(groups[0], lf));
        CFont font;
        font.CreateFontIndirect(&lf);
        CClientDC dc(list);
        CFont* pOld = dc.SelectObject(&font);
        CRect calc(0, 0, 1000, 0);
        // DT_CALCRECT draws nothing and only resizes the rectangle. A width of 1000 keeps the two
        // words on one line despite DT_WORDBREAK, so the height is that of a single line.
        dc.DrawText(CString(L"Item One"), calc, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_VCENTER | DT_EDITCONTROL);
        dc.SelectObject(pOld);
        return calc.Height();
    }
    CRect Cell(int nItem)
    {
        CRect rect(0, 0, 0, 0);
        // LVM_GETITEMRECT reads the wanted part from rect.left and then overwrites the whole
        // rectangle, so the code has to be set before each call. The tests do the same with
        // CRect(LVIR_ICON, 0, 0, 0).
        rect.left = SHBLC_ENTIREITEM;
        list->SendMessage(LVM_GETITEMRECT, nItem, (LPARAM)&rect);
        return rect;
    }
    void AddItems(int nCount)
    {
        // The count is read again on each pass, so every item goes to the end and existing indices
        // stay as they are. The image index cycles through 0, 1, 2.
        for (int i = 0; i < nCount; ++i) list->InsertItem(list->GetItemCount(), L"More", i % 3);
    }
    COXSHBListCtrl* list = nullptr;
};

TEST_F(ShortcutBarList, LargeIconCellsAreStackedSixPixelsApart)
{
    // A cell is the 38 pixel icon area, one text line and 4 more pixels. With a text height of 13,
    // h is 55 and the cells start at 2, 63 and 124.
    const int h = 38 + TextHeight() + 4;
    CRect client;
    list->GetClientRect(client);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(CRect(0, 2 + i * (h + 6), client.right, 2 + i * (h + 6) + h), Cell(i)) << i;
        // The icon, 32 x 32 grown by 3 on every side, centred.
        CRect icon(LVIR_ICON, 0, 0, 0);
        ASSERT_TRUE(list->SendMessage(LVM_GETITEMRECT, i, (LPARAM)&icon));
        // In a client area 150 wide, the icon runs from 56 to 94.
        const int left = (client.Width() - 38) / 2;
        EXPECT_EQ(CRect(left, 2 + i * (h + 6), left + 38, 2 + i * (h + 6) + 38), icon) << i;
        POINT position = {};
        ASSERT_TRUE(list->SendMessage(LVM_GETITEMPOSITION, i, (LPARAM)&position));
        // The item position is the corner of the cell, not of the centred icon, hence x is 0.
        EXPECT_EQ(CPoint(0, 2 + i * (h + 6)), CPoint(position));
    }
    EXPECT_EQ(3, list->SendMessage(LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_EQ(0, list->SendMessage(LVM_GETTOPINDEX, 0, 0));
}

TEST_F(ShortcutBarList, SmallIconsPutTheLabelBesideTheIcon)
{
    list->SetImageList(&images, LVSIL_SMALL);
    ASSERT_TRUE(bar.SetGroupView(groups[0], SHB_VIEW_SMALLICON));
    CRect icon(LVIR_ICON, 0, 0, 0), label(LVIR_LABEL, 0, 0, 0);
    ASSERT_TRUE(list->SendMessage(LVM_GETITEMRECT, 1, (LPARAM)&icon));
    ASSERT_TRUE(list->SendMessage(LVM_GETITEMRECT, 1, (LPARAM)&label));
    EXPECT_EQ(0, icon.left);
    EXPECT_EQ(38, icon.Height());
    EXPECT_EQ(icon.right, label.left);
    // With the label beside the icon no text line is added below, so the cell is exactly as high
    // as the icon. The gap of 6 stays the same as with large icons.
    EXPECT_EQ(Cell(1).Height(), 38);
    EXPECT_EQ(Cell(0).bottom + 6, Cell(1).top);
}

TEST_F(ShortcutBarList, ScrollingMovesEveryRectangleAndTheButtons)
{
    // Everything fits: no buttons.
    EXPECT_TRUE(list->GetUpButtonRect().IsRectEmpty());
    EXPECT_TRUE(list->GetDownButtonRect().IsRectEmpty());
    AddItems(6);
    // At the top with more below: only the down button.
    EXPECT_TRUE(list->GetUpButtonRect().IsRectEmpty());
    CRect client;
    list->GetClientRect(client);
    // The button is 16 x 16, flush right and 2 above the bottom edge. In a client area of 150 x
    // 200 it is (134, 182, 150, 198).
    EXPECT_EQ(CRect(client.right - 16, client.bottom - 2 - 16, client.right, client.bottom - 2),
              list->GetDownButtonRect());

    CRect before(LVIR_ICON, 0, 0, 0), after(LVIR_ICON, 0, 0, 0);
    ASSERT_TRUE(list->SendMessage(LVM_GETITEMRECT, 2, (LPARAM)&before));
    // One step is a cell plus its gap, so scrolling by it puts item 1 exactly where item 0 was,
    // and the top index becomes 1.
    const int nStep = Cell(1).top - Cell(0).top;
    ASSERT_TRUE(list->SendMessage(LVM_SCROLL, 0, nStep));
    ASSERT_TRUE(list->SendMessage(LVM_GETITEMRECT, 2, (LPARAM)&after));
    EXPECT_EQ(before - CPoint(0, nStep), after);
    POINT origin = {};
    ASSERT_TRUE(list->SendMessage(LVM_GETORIGIN, 0, (LPARAM)&origin));
    EXPECT_EQ(CPoint(0, nStep), CPoint(origin));
    EXPECT_EQ(1, list->SendMessage(LVM_GETTOPINDEX, 0, 0));
    EXPECT_EQ(CRect(client.right - 16, 2, client.right, 18), list->GetUpButtonRect());

    // The hit test: the up button, above the visible area, between two cells.
    LVHITTESTINFO hit = {};
    // This point also lies in cell 1, which now starts at 2 and spans the full width. The button
    // takes precedence, so no item is reported.
    hit.pt = CPoint(client.right - 8, 8);
    EXPECT_EQ(-1, list->SendMessage(LVM_HITTEST, 0, (LPARAM)&hit));
    EXPECT_EQ(SHBLC_ONUPBUTTON, hit.flags);
    // The cells start 2 pixels down, so y = 1 falls in the margin above them.
    hit.pt = CPoint(5, 1);
    EXPECT_EQ(-1, list->SendMessage(LVM_HITTEST, 0, (LPARAM)&hit));
    EXPECT_EQ((UINT)LVHT_ABOVE, hit.flags);
    // Three pixels below the cell is the middle of the 6 pixel gap.
    hit.pt = CPoint(5, Cell(2).bottom + 3);
    EXPECT_EQ(-1, list->SendMessage(LVM_HITTEST, 0, (LPARAM)&hit));
    EXPECT_EQ((UINT)LVHT_NOWHERE, hit.flags);
    CRect icon(LVIR_ICON, 0, 0, 0);
    list->SendMessage(LVM_GETITEMRECT, 2, (LPARAM)&icon);
    hit.pt = icon.CenterPoint();
    EXPECT_EQ(2, list->SendMessage(LVM_HITTEST, 0, (LPARAM)&hit));
    EXPECT_EQ((UINT)LVHT_ONITEMICON, hit.flags);

    // Back to the top, and no further.
    ASSERT_TRUE(list->SendMessage(LVM_SCROLL, 0, -nStep));
    // A scroll that cannot move anything returns FALSE; the loop further down relies on this to
    // stop at the end.
    EXPECT_FALSE(list->SendMessage(LVM_SCROLL, 0, -nStep));
    EXPECT_TRUE(list->GetUpButtonRect().IsRectEmpty());

    // Ensuring the last item visible scrolls it to the bottom.
    ASSERT_TRUE(list->EnsureVisible(8, FALSE));
    EXPECT_LE(Cell(8).bottom, client.bottom - 2);
    EXPECT_GE(Cell(8).top, 2);
    // Scrolled to the end, the down button goes.
    for (int i = 0; i < 3 && list->SendMessage(LVM_SCROLL, 0, nStep); ++i)
    {
    }
    // The loop above stops at the first refused scroll and makes at most three attempts, so it
    // cannot hang. This further refusal shows that the end was really reached.
    EXPECT_FALSE(list->SendMessage(LVM_SCROLL, 0, nStep));
    EXPECT_TRUE(list->GetDownButtonRect().IsRectEmpty());
    EXPECT_FALSE(list->GetUpButtonRect().IsRectEmpty());
}

TEST_F(ShortcutBarList, FindItemLooksInTheGivenDirection)
{
    const CRect second = Cell(1);
    LVFINDINFO find = {};
    find.flags = LVFI_NEARESTXY;
    find.pt = CPoint(5, second.top + 2);
    // A start index of -1 searches from the first item.
    EXPECT_EQ(1, list->SendMessage(LVM_FINDITEMW, (WPARAM)-1, (LPARAM)&find));
    // In the gap above the second cell: down finds it, up finds the first.
    find.pt = CPoint(5, second.top - 3);
    find.vkDirection = VK_DOWN;
    EXPECT_EQ(1, list->SendMessage(LVM_FINDITEMW, (WPARAM)-1, (LPARAM)&find));
    find.vkDirection = VK_UP;
    EXPECT_EQ(0, list->SendMessage(LVM_FINDITEMW, (WPARAM)-1, (LPARAM)&find));
    // Starting after the item: not found without wrapping.
    find.pt = CPoint(5, Cell(0).top + 2);
    // The direction is reset because VK_UP from the previous search would otherwise still apply.
    find.vkDirection = 0;
    // The search starts after item 0, so only items 1 and 2 are looked at, and neither contains
    // the point.
    EXPECT_EQ(-1, list->SendMessage(LVM_FINDITEMW, 0, (LPARAM)&find));
    find.flags |= LVFI_WRAP;
    EXPECT_EQ(0, list->SendMessage(LVM_FINDITEMW, 0, (LPARAM)&find));
}

TEST_F(ShortcutBarList, SelectionAndPressFollowInsertionsAndDeletions)
{
    AddItems(2);
    // SetSelectedItem and SetPressedItem return the previous index, here -1 for none.
    ASSERT_EQ(-1, list->SetSelectedItem(3));
    ASSERT_EQ(-1, list->SetPressedItem(1));
    frame.Clear();
    list->InsertItem(0, L"First", 0);
    // Inserting at 0 moves both indices up by one: 3 becomes 4 and 1 becomes 2.
    EXPECT_EQ(4, list->GetSelectedItem());
    EXPECT_EQ(2, list->GetPressedItem());
    EXPECT_EQ((std::vector<shbtest::Note>{shbtest::Note{SHBN_INSERTITEM, groups[0], 0}}), frame.notes);
    frame.Clear();
    // Item 1 lies before both, so they move back to 3 and 1.
    ASSERT_TRUE(list->DeleteItem(1));
    EXPECT_EQ(3, list->GetSelectedItem());
    EXPECT_EQ(1, list->GetPressedItem());
    EXPECT_EQ((std::vector<shbtest::Note>{shbtest::Note{SHBN_DELETEITEM, groups[0], 1}}), frame.notes);
    // This deletes the selected item itself, which clears the selection. The pressed item 1 lies
    // before it and keeps its index.
    ASSERT_TRUE(list->DeleteItem(3));
    EXPECT_EQ(-1, list->GetSelectedItem());
    EXPECT_EQ(1, list->GetPressedItem());
    frame.Clear();
    ASSERT_TRUE(list->DeleteAllItems());
    EXPECT_EQ(-1, list->GetPressedItem());
    EXPECT_EQ(SHBN_DELETEALLITEMS, frame.notes.front().code);
    EXPECT_EQ(0, list->SendMessage(LVM_GETCOUNTPERPAGE, 0, 0));
    // The owner may refuse a selection.
    list->InsertItem(0, L"Again", 0);
    frame.answers[SHBN_SELECTITEM] = 1;
    // The return value alone proves little, since -1 also means that nothing was selected before.
    // The next check shows that the selection was refused.
    EXPECT_EQ(-1, list->SetSelectedItem(0));
    EXPECT_EQ(-1, list->GetSelectedItem());
}

TEST_F(ShortcutBarList, ColoursAndTheEditorComeFromTheBar)
{
    // Inside a bar the list rejects a text background of its own and reports the group's
    // background instead. The standalone list below accepts one.
    EXPECT_FALSE(list->SendMessage(LVM_SETTEXTBKCOLOR, 0, RGB(1, 2, 3)));
    EXPECT_EQ(Hex(bar.GetGroupBkColor(groups[0])), Hex(list->SendMessage(LVM_GETTEXTBKCOLOR, 0, 0)));
    EXPECT_TRUE(list->SendMessage(LVM_SETTEXTCOLOR, 0, RGB(7, 8, 9)));
    EXPECT_EQ(Hex(RGB(7, 8, 9)), Hex(bar.GetGroupTextColor(groups[0])));
    // The editor's window, as the list view answers.
    const HWND hEdit = (HWND)list->SendMessage(LVM_GETEDITCONTROL, 0, 0);
    // The editor window already exists although no item is being edited.
    ASSERT_TRUE(::IsWindow(hEdit));
    EXPECT_EQ(list->m_hWnd, ::GetParent(hEdit));
    EXPECT_EQ(CString(L"Edit"), CString(testsupport::ClassName(hEdit).c_str()));
    EXPECT_EQ(list->GetEditControl()->m_hWnd, hEdit);
}

TEST_F(ShortcutBarList, PaintsIconsLabelsAndTheHotFrame)
{
    const COLORREF back = RGB(0, 90, 90);
    ASSERT_TRUE(bar.SetGroupBkColor(groups[0], back));
    CRect client;
    list->GetClientRect(client);
    // The canvas starts in a colour other than the group's background, so an area the list fails
    // to paint does not pass for background.
    testsupport::MemoryCanvas shot(client.Width(), client.Height(), RGB(0, 128, 0));
    testsupport::PrintClient(list->m_hWnd, shot);
    CRect icon(LVIR_ICON, 0, 0, 0);
    list->SendMessage(LVM_GETITEMRECT, 1, (LPARAM)&icon);
    EXPECT_EQ(Hex(RGB(30, 160, 30)), Hex(shot.Pixel(icon.CenterPoint().x, icon.CenterPoint().y)));
    // One pixel inside the corner is in the 3 pixel border around the image, where only the
    // background shows until a frame is drawn.
    EXPECT_EQ(Hex(back), Hex(shot.Pixel(icon.left + 1, icon.top + 1)));
    EXPECT_EQ(Hex(back), Hex(shot.Pixel(1, client.bottom - 3)));
    CRect label(LVIR_LABEL, 0, 0, 0);
    list->SendMessage(LVM_GETITEMRECT, 1, (LPARAM)&label);
    // The exact number of text pixels depends on the font and its rendering, so only a lower bound
    // is checked.
    EXPECT_GT(shot.CountColour(label, bar.GetGroupTextColor(groups[0])), 10);

    // The hot item is raised, the pressed selected one sunken (Classic: list colour +64 / -128).
    list->SetHotItem(1);
    testsupport::PrintClient(list->m_hWnd, shot);
    const COLORREF light = COXShortcutBar::UpdateColor(back, 64), dark = COXShortcutBar::UpdateColor(back, -128);
    EXPECT_EQ(Hex(light), Hex(shot.Pixel(icon.left + 1, icon.top + 1)));
    // The right and bottom edges are exclusive, so -2 mirrors the +1 at the top left: for an icon
    // from 56 to 94 these are pixels 57 and 92.
    EXPECT_EQ(Hex(dark), Hex(shot.Pixel(icon.right - 2, icon.bottom - 2)));
    // The hot item is cleared first, so the sunken frame below can only come from the selection.
    list->SetHotItem(-1);
    bar.SetBarStyle(SHBS_SHOWSELECTION);
    list->SetSelectedItem(1);
    testsupport::PrintClient(list->m_hWnd, shot);
    EXPECT_EQ(Hex(dark), Hex(shot.Pixel(icon.left + 1, icon.top + 1)));
    EXPECT_EQ(Hex(light), Hex(shot.Pixel(icon.right - 2, icon.bottom - 2)));
}

TEST_F(ShortcutBarList, TheInsertionMarkBetweenItems)
{
    list->SetInsertMark(1);
    CRect client;
    list->GetClientRect(client);
    testsupport::MemoryCanvas shot(client.Width(), client.Height(), RGB(0, 128, 0));
    testsupport::PrintClient(list->m_hWnd, shot);
    // Centred on the gap above the second cell: a line across, triangles at the ends.
    const int y = Cell(1).top - 3;
    // The mark is black, or white when the group's background is too close to black for it to be
    // seen.
    const COLORREF clr =
        COXShortcutBar::IsColorCloseTo(0, bar.GetGroupBkColor(groups[0]), 64) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    EXPECT_EQ(Hex(clr), Hex(shot.Pixel(client.Width() / 2, y)));
    EXPECT_EQ(Hex(clr), Hex(shot.Pixel(5, y - 1)));
    // One row above the line the middle is free of the mark, while at x = 5 the triangle still
    // covers it. This tells the thin line from the thicker ends.
    EXPECT_NE(Hex(clr), Hex(shot.Pixel(client.Width() / 2, y - 1)));
    list->SetInsertMark(-1);
}

// A list on its own: its window styles decide.
class StandaloneShortcutList : public BarHost
{
};

TEST_F(StandaloneShortcutList, StylesComeFromTheListView)
{
    COXSHBListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_SHOWSELALWAYS | LVS_SMALLICON, CRect(0, 0, 150, 200), &frame, 55));
    EXPECT_EQ(nullptr, list.GetShortcutBar());
    // LVS_SHOWSELALWAYS turns into SHBS_SHOWSELECTION, while LVS_SMALLICON adds nothing to the bar
    // style.
    EXPECT_EQ((DWORD)SHBS_SHOWSELECTION, list.GetBarStyle());
    // The list view's extended styles, not the window's, give tips and hot underlining.
    list.ModifyStyleEx(0, 0x0400 | 0x0800);
    EXPECT_EQ((DWORD)SHBS_SHOWSELECTION, list.GetBarStyle());
    list.SetExtendedStyle(LVS_EX_INFOTIP | LVS_EX_UNDERLINEHOT);
    EXPECT_EQ((DWORD)(SHBS_SHOWSELECTION | SHBS_TOOLTIPS | SHBS_UNDERLINEHOT), list.GetBarStyle());
    // Its own colours; its notifications go to its parent with its own id.
    EXPECT_TRUE(list.SetBkColor(RGB(9, 9, 9)));
    EXPECT_EQ(Hex(RGB(9, 9, 9)), Hex(list.GetBkColor()));
    EXPECT_TRUE(list.SetTextBkColor(RGB(9, 9, 9)));
    frame.Clear();
    list.InsertItem(0, L"Alone");
    // The list belongs to no group, so the notification carries NULL in its place.
    EXPECT_EQ((std::vector<shbtest::Note>{shbtest::Note{SHBN_INSERTITEM, NULL, 0}}), frame.notes);
    // The window is destroyed while the list object is still whole. Left to the CWnd destructor,
    // it would go after the derived part, and overridden handlers would no longer be reached.
    list.DestroyWindow();
}

} // namespace
