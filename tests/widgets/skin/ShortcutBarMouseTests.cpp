// The shortcut bar's icon lists under the real mouse: pressing, selecting and hot items with the
// owner's vetoes, the drag threshold, the scroll buttons' repeat, item tooltips and label editing.
#include "ShortcutBarHost.h"
#include "support/Keyboard.h"
#include "support/WindowDriver.h"
#include <functional>

using shbtest::BarHost;
using shbtest::Note;

namespace
{

class ShortcutBarMouse : public BarHost
{
protected:
    void SetUp() override
    {
        BarHost::SetUp();
        testsupport::ParkCursor();
        AddThreeGroups();
        bar.ExpandGroup(groups[0]);
        list = bar.GetGroupListCtrl(groups[0]);
        ASSERT_NE(nullptr, list);
        // A drag the owner takes over: the test ends it by freeing the data.
        frame.onNote = [](NMSHORTCUTBAR* pNote, LRESULT* pResult)
        {
            if (pNote->hdr.code != SHBN_BEGINDRAGDROP) return false;
            delete (COleDataSource*)pNote->lParam;
            *pResult = 1;
            return true;
        };
        testsupport::PumpUntilIdle();
    }
    void TearDown() override
    {
        if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) testsupport::ReleaseLeftButton();
        testsupport::ParkCursor();
        BarHost::TearDown();
    }
    CRect ItemRect(int nItem, int nCode)
    {
        CRect rect;
        EXPECT_TRUE(list->GetItemRect(nItem, rect, nCode));
        return rect;
    }
    POINT Screen(CPoint point)
    {
        list->ClientToScreen(&point);
        return point;
    }
    // Moves the real cursor to a client point of the list and lets the list see it.
    void MoveTo(CPoint point)
    {
        ASSERT_TRUE(testsupport::MoveCursorTo(Screen(point)));
        testsupport::PumpUntilIdle();
    }
    void Press(CPoint point)
    {
        MoveTo(point);
        ASSERT_TRUE(testsupport::PressLeftButton());
        testsupport::PumpUntilIdle();
    }
    void Release()
    {
        ASSERT_TRUE(testsupport::ReleaseLeftButton());
        testsupport::PumpUntilIdle();
    }
    void AddItems(int nCount)
    {
        for (int i = 0; i < nCount; ++i) list->InsertItem(list->GetItemCount(), L"More", i % 3);
    }
    COXSHBListCtrl* list = nullptr;
};

TEST_F(ShortcutBarMouse, OnlyIconLabelAndTheBoxBetweenPress)
{
    const CRect icon = ItemRect(0, LVIR_ICON), label = ItemRect(0, LVIR_LABEL);
    // The cell's margin, left of everything.
    const CPoint margin(1, icon.CenterPoint().y);
    UINT nFlags = 0;
    ASSERT_EQ(0, list->HitTest(margin, &nFlags));
    ASSERT_EQ(SHBLC_ONITEM, nFlags);
    frame.Clear();
    Press(margin);
    Release();
    EXPECT_EQ(-1, list->GetPressedItem());
    EXPECT_EQ(0u, frame.Count(SHBN_PRESSITEM));

    // The box around icon and label, beside the narrower of the two.
    const CPoint box =
        label.Width() > icon.Width() ? CPoint(label.left + 1, icon.top + 1) : CPoint(icon.left + 1, label.top + 1);
    ASSERT_EQ(0, list->HitTest(box, &nFlags));
    ASSERT_EQ(SHBLC_ONIMAGEANDTEXTRECT, nFlags);
    Press(box);
    EXPECT_EQ(0, list->GetPressedItem());
    EXPECT_EQ(1u, frame.Count(SHBN_PRESSITEM));
    // The box makes no item hot.
    EXPECT_EQ(-1, list->GetHotItem());
    Release();
    EXPECT_EQ(0, list->GetSelectedItem());
}

TEST_F(ShortcutBarMouse, ReleasingOnAnotherItemSelectsNothing)
{
    Press(ItemRect(0, LVIR_ICON).CenterPoint());
    EXPECT_EQ(0, list->GetPressedItem());
    MoveTo(ItemRect(1, LVIR_ICON).CenterPoint());
    frame.Clear();
    Release();
    EXPECT_EQ(-1, list->GetSelectedItem());
    EXPECT_EQ(0u, frame.Count(SHBN_SELECTITEM));
    EXPECT_EQ(0u, frame.Count(SHBN_BEGINDRAGITEM));
    Press(ItemRect(1, LVIR_LABEL).CenterPoint());
    Release();
    EXPECT_EQ(1, list->GetSelectedItem());
    EXPECT_EQ((std::vector<Note>{Note{SHBN_PRESSITEM, groups[0], 1}, Note{SHBN_SELECTITEM, groups[0], 1}}),
              [&]
              {
                  std::vector<Note> picked;
                  for (const Note& note : frame.notes)
                      if (note.code == SHBN_PRESSITEM || note.code == SHBN_SELECTITEM) picked.push_back(note);
                  return picked;
              }());
}

TEST_F(ShortcutBarMouse, TheOwnerKeepsTheHotItemAndTheMouseLeavingClearsIt)
{
    MoveTo(ItemRect(0, LVIR_ICON).CenterPoint());
    EXPECT_EQ(0, list->GetHotItem());
    frame.answers[SHBN_HOTITEM] = 1;
    MoveTo(ItemRect(1, LVIR_ICON).CenterPoint());
    EXPECT_EQ(0, list->GetHotItem());
    frame.answers.erase(SHBN_HOTITEM);
    MoveTo(ItemRect(1, LVIR_LABEL).CenterPoint());
    EXPECT_EQ(1, list->GetHotItem());
    EXPECT_EQ(0, list->GetLastHotItem());
    // Off the list: the watch timer notices and the hot item goes.
    ASSERT_TRUE(testsupport::MoveCursorTo(testsupport::AwayFromEverything()));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return list->GetHotItem() == -1; }));
}

TEST_F(ShortcutBarMouse, ADragStartsOnlyBeyondEightPixels)
{
    const CPoint start = ItemRect(0, LVIR_ICON).CenterPoint();
    struct Case
    {
        CSize move;
        size_t drags;
    };
    for (const Case& c : {Case{CSize(4, 4), 0}, Case{CSize(-4, 4), 0}, Case{CSize(5, 4), 1}})
    {
        Press(start);
        frame.Clear();
        MoveTo(start + c.move);
        EXPECT_EQ(c.drags, frame.Count(SHBN_BEGINDRAGITEM)) << c.move.cx << "," << c.move.cy;
        Release();
        if (c.drags != 0)
        {
            for (const Note& note : frame.notes)
            {
                if (note.code == SHBN_BEGINDRAGITEM)
                {
                    EXPECT_EQ((Note{SHBN_BEGINDRAGITEM, groups[0], 0}), note);
                }
            }
            EXPECT_EQ(1u, frame.Count(SHBN_BEGINDRAGDROP));
            EXPECT_EQ(0, list->GetDragItem());
            list->BeginDragItem(-1);
        }
    }
}

TEST_F(ShortcutBarMouse, HoldingTheDownButtonScrollsItemByItemToTheEnd)
{
    AddItems(5);
    const CRect down = list->GetDownButtonRect();
    ASSERT_FALSE(down.IsRectEmpty());
    ASSERT_TRUE(list->GetUpButtonRect().IsRectEmpty());
    CRect client;
    list->GetClientRect(client);
    const int nCount = list->GetItemCount();
    // Where the origin may stand after each step: an item's top at the usable top, or the last
    // item's bottom at the usable bottom.
    auto cellTop = [&](int i)
    {
        CRect cell = ItemRect(i, SHBLC_ENTIREITEM);
        return cell.top + list->GetOrigin().y;
    };
    std::vector<int> allowed;
    for (int i = 1; i < nCount; ++i) allowed.push_back(cellTop(i) - 2);
    const CRect last = ItemRect(nCount - 1, SHBLC_ENTIREITEM);
    const int nEnd = last.bottom + list->GetOrigin().y - (client.bottom - 2);

    Press(down.CenterPoint());
    // One item at once.
    EXPECT_EQ(allowed[0], list->GetOrigin().y);
    EXPECT_TRUE(list->IsScrollingDown());
    std::vector<int> origins{list->GetOrigin().y};
    // Each tick is one step. On a loaded machine two ticks can be handled between two looks of
    // the pump, so the origin is also read each time a message is taken from the queue: a tick's
    // step shows before the next message is handled.
    static std::function<void()> s_lookAtOrigin;
    s_lookAtOrigin = [&]
    {
        if (list->GetOrigin().y != origins.back()) origins.push_back(list->GetOrigin().y);
    };
    HHOOK hook = ::SetWindowsHookExW(
        WH_GETMESSAGE,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT
        {
            if (code == HC_ACTION && s_lookAtOrigin) s_lookAtOrigin();
            return ::CallNextHookEx(NULL, code, wParam, lParam);
        },
        NULL, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    EXPECT_TRUE(testsupport::PumpUntil(
        [&]
        {
            s_lookAtOrigin();
            return !list->IsScrollingDown();
        }));
    ::UnhookWindowsHookEx(hook);
    s_lookAtOrigin = nullptr;
    Release();
    // Then one item per tick, until the last item's bottom shows and the button goes.
    ASSERT_GT(origins.size(), 2u);
    ASSERT_LE(origins.size(), allowed.size() + 1);
    for (size_t i = 0; i + 1 < origins.size(); ++i) EXPECT_EQ(allowed[i], origins[i]) << i;
    const size_t nLast = origins.size() - 1;
    EXPECT_TRUE(origins[nLast] == nEnd || (nLast < allowed.size() && origins[nLast] == allowed[nLast]))
        << origins[nLast];
    EXPECT_LE(ItemRect(nCount - 1, SHBLC_ENTIREITEM).bottom, client.bottom - 2);
    EXPECT_TRUE(list->GetDownButtonRect().IsRectEmpty());
    EXPECT_FALSE(list->GetUpButtonRect().IsRectEmpty());
    EXPECT_FALSE(list->IsScrollingDown());
}

// Resting the mouse on a scroll button scrolls only with the style; leaving the button stops it.
TEST_F(ShortcutBarMouse, HoverScrollingFollowsTheButtonUnderTheMouse)
{
    AddItems(5);
    const CRect down = list->GetDownButtonRect();
    ASSERT_FALSE(down.IsRectEmpty());
    CRect client;
    list->GetClientRect(client);
    const CPoint between(client.CenterPoint().x, down.top - 4);
    ASSERT_FALSE(down.PtInRect(between));
    MoveTo(down.CenterPoint());
    EXPECT_FALSE(list->IsScrollingDown());
    EXPECT_EQ(0, list->GetOrigin().y);
    MoveTo(between);
    bar.SetBarStyle(SHBS_HOVERSCROLL);
    MoveTo(down.CenterPoint());
    EXPECT_TRUE(list->IsScrollingDown());
    EXPECT_TRUE(list->IsAutoScrolling());
    // One item at once.
    EXPECT_GT(list->GetOrigin().y, 0);
    MoveTo(between);
    EXPECT_FALSE(list->IsScrollingDown());
    EXPECT_FALSE(list->IsAutoScrolling());
}

TEST_F(ShortcutBarMouse, ScrollingUpStopsAtTheFirstItem)
{
    AddItems(5);
    // At the top: nothing before the first item.
    list->StartScrolling(TRUE);
    EXPECT_EQ(CPoint(0, 0), list->GetOrigin());
    list->StopScrolling();
    // Two items down, then up twice: back at the top, and no further.
    list->StartScrolling(FALSE);
    list->StartScrolling(FALSE);
    list->StopScrolling();
    const int nSecond = list->GetOrigin().y;
    ASSERT_GT(nSecond, 0);
    list->StartScrolling(TRUE);
    list->StartScrolling(TRUE);
    list->StopScrolling();
    EXPECT_EQ(CPoint(0, 0), list->GetOrigin());
    list->StartScrolling(TRUE);
    list->StopScrolling();
    EXPECT_EQ(CPoint(0, 0), list->GetOrigin());
}

TEST_F(ShortcutBarMouse, ItemTooltipsAskTheOwner)
{
    const CPoint point = ItemRect(1, LVIR_ICON).CenterPoint();
    EXPECT_EQ(-1, list->OnToolHitTest(point, NULL));
    bar.SetBarStyle(SHBS_TOOLTIPS);
    EXPECT_EQ(1, list->OnToolHitTest(point, NULL));
    TOOLINFO info = {};
    info.cbSize = sizeof(info);
    EXPECT_EQ(2, list->OnToolHitTest(point, &info));
    EXPECT_EQ(list->m_hWnd, info.hwnd);
    EXPECT_EQ(2u, info.uId);
    EXPECT_EQ(ItemRect(1, LVIR_BOUNDS), CRect(info.rect));
    EXPECT_EQ(LPSTR_TEXTCALLBACK, info.lpszText);
    EXPECT_EQ(-1, list->OnToolHitTest(CPoint(1, point.y), &info));
    ::free(info.lpReserved);

    frame.onNote = [](NMSHORTCUTBAR* pNote, LRESULT*)
    {
        if (pNote->hdr.code == SHBN_GETITEMINFOTIP) lstrcpy(((SHBINFOTIP*)pNote->lParam)->szText, L"the tip");
        return false;
    };
    NMTTDISPINFOW tip = {};
    tip.hdr.code = TTN_NEEDTEXTW;
    tip.hdr.idFrom = 2;
    frame.Clear();
    list->SendMessage(WM_NOTIFY, 0, (LPARAM)&tip);
    EXPECT_EQ(CString(L"the tip"), CString(tip.lpszText));
    EXPECT_EQ((std::vector<Note>{Note{SHBN_GETITEMINFOTIP, groups[0], 1}}), frame.notes);
    tip.hdr.idFrom = 0;
    frame.Clear();
    list->SendMessage(WM_NOTIFY, 0, (LPARAM)&tip);
    EXPECT_TRUE(frame.notes.empty());
}

TEST_F(ShortcutBarMouse, LabelEditingNeedsAWholeLabelAndAsksTheOwner)
{
    EXPECT_EQ(nullptr, list->EditLabel(0));
    bar.SetBarStyle(SHBS_EDITITEMS);
    // Half scrolled out of view (the usable area starts 2 pixels below the client top): refused.
    AddItems(5);
    const CRect label = ItemRect(0, LVIR_LABEL);
    const int nHalf = label.top + label.Height() / 2 - 2;
    ASSERT_TRUE(list->Scroll(CSize(0, nHalf)));
    ASSERT_EQ(nHalf, list->GetOrigin().y);
    EXPECT_EQ(nullptr, list->EditLabel(0));
    list->Scroll(CSize(0, -nHalf));
    ASSERT_EQ(CPoint(0, 0), list->GetOrigin());
    frame.answers[SHBN_BEGINITEMEDIT] = 1;
    EXPECT_EQ(nullptr, list->EditLabel(0));
    frame.answers.erase(SHBN_BEGINITEMEDIT);

    struct Case
    {
        UINT vk;
        LRESULT answer;
        const wchar_t* text; // afterwards
        size_t endNotes;
    };
    for (const Case& c :
         {Case{VK_ESCAPE, 0, L"Item One", 0}, Case{VK_RETURN, 1, L"Item One", 1}, Case{VK_RETURN, 0, L"Renamed", 1}})
    {
        COXSHBEdit* pEdit = list->EditLabel(0);
        ASSERT_NE(nullptr, pEdit);
        EXPECT_EQ(0, list->GetEditItem());
        // The message answers the edit's window, as a list view does.
        EXPECT_EQ((LRESULT)pEdit->m_hWnd, list->SendMessage(LVM_EDITLABELW, 0, 0));
        // The edit lies over the label, centred in large-icon view.
        CRect rect;
        pEdit->GetWindowRect(rect);
        list->ScreenToClient(rect);
        EXPECT_LE(rect.left, ItemRect(0, LVIR_LABEL).left);
        EXPECT_EQ(ES_CENTER, pEdit->GetStyle() & ES_CENTER);
        pEdit->SetWindowText(L"Renamed");
        frame.answers[SHBN_ENDITEMEDIT] = c.answer;
        frame.Clear();
        testsupport::SendKey(pEdit->m_hWnd, c.vk);
        EXPECT_EQ(c.endNotes, frame.Count(SHBN_ENDITEMEDIT)) << c.vk;
        EXPECT_EQ(CString(c.text), list->GetItemText(0, 0)) << c.vk << " " << c.answer;
        EXPECT_EQ(-1, list->GetEditItem());
    }

    // In small icons the edit is one line, not centred, 2 pixels left of the label.
    ASSERT_TRUE(bar.SetGroupView(groups[0], SHB_VIEW_SMALLICON));
    testsupport::PumpUntilIdle();
    const CRect small = ItemRect(1, LVIR_LABEL);
    COXSHBEdit* pEdit = list->EditLabel(1);
    ASSERT_NE(nullptr, pEdit);
    EXPECT_EQ(0, pEdit->GetStyle() & (ES_CENTER | ES_MULTILINE));
    EXPECT_EQ(ES_AUTOHSCROLL, pEdit->GetStyle() & ES_AUTOHSCROLL);
    CRect rect;
    pEdit->GetWindowRect(rect);
    list->ScreenToClient(rect);
    EXPECT_EQ(small.left - 2, rect.left);
    EXPECT_EQ(small.top, rect.top);
    testsupport::SendKey(pEdit->m_hWnd, VK_ESCAPE);
}

TEST_F(ShortcutBarMouse, ItemFramesFollowTheMouseInClassic)
{
    const COLORREF back = RGB(0, 90, 90);
    ASSERT_TRUE(bar.SetGroupBkColor(groups[0], back));
    const COLORREF light = COXShortcutBar::UpdateColor(back, 64), dark = COXShortcutBar::UpdateColor(back, -128);
    const CRect icon = ItemRect(0, LVIR_ICON);
    CRect client;
    list->GetClientRect(client);
    testsupport::MemoryCanvas shot(client.Width(), client.Height(), RGB(0, 128, 0));
    MoveTo(icon.CenterPoint());
    testsupport::PrintClient(list->m_hWnd, shot);
    EXPECT_EQ(shbtest::Hex(light), shbtest::Hex(shot.Pixel(icon.left + 1, icon.top + 1)));
    EXPECT_EQ(shbtest::Hex(dark), shbtest::Hex(shot.Pixel(icon.right - 2, icon.bottom - 2)));
    Press(icon.CenterPoint());
    testsupport::PrintClient(list->m_hWnd, shot);
    EXPECT_EQ(shbtest::Hex(dark), shbtest::Hex(shot.Pixel(icon.left + 1, icon.top + 1)));
    EXPECT_EQ(shbtest::Hex(light), shbtest::Hex(shot.Pixel(icon.right - 2, icon.bottom - 2)));
    Release();
}

// The Office looks frame the item in the highlight border around the state's colour.
TEST_F(ShortcutBarMouse, ItemFramesFollowTheMouseInTheOfficeLooks)
{
    const CRect icon = ItemRect(0, LVIR_ICON);
    CRect client;
    list->GetClientRect(client);
    testsupport::MemoryCanvas shot(client.Width(), client.Height(), RGB(0, 128, 0));
    for (const wchar_t* look : {L"Office XP", L"Office 2003"})
    {
        ASSERT_TRUE(app.SetCurrentSkin(look));
        COXSkinXP* pLook = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
        ASSERT_NE(nullptr, pLook);
        const std::string border = shbtest::Hex(pLook->GetHighlightBorderColor());
        MoveTo(icon.CenterPoint());
        testsupport::PrintClient(list->m_hWnd, shot);
        EXPECT_EQ(border, shbtest::Hex(shot.Pixel(icon.left + 1, icon.top + 1)));
        EXPECT_EQ(shbtest::Hex(pLook->GetHotItemColor()), shbtest::Hex(shot.Pixel(icon.left + 2, icon.top + 2)));
        Press(icon.CenterPoint());
        testsupport::PrintClient(list->m_hWnd, shot);
        EXPECT_EQ(border, shbtest::Hex(shot.Pixel(icon.right - 2, icon.bottom - 2)));
        EXPECT_EQ(shbtest::Hex(pLook->GetPressedItemColor()), shbtest::Hex(shot.Pixel(icon.left + 2, icon.top + 2)));
        Release();
        // Released on the pressed item: selected, which shows with the style in the checked colour.
        bar.SetBarStyle(SHBS_SHOWSELECTION);
        MoveTo(ItemRect(1, LVIR_ICON).CenterPoint());
        testsupport::PrintClient(list->m_hWnd, shot);
        EXPECT_EQ(shbtest::Hex(pLook->GetCheckedItemColor()), shbtest::Hex(shot.Pixel(icon.left + 2, icon.top + 2)));
        bar.SetBarStyle(0);
        MoveTo(ItemRect(0, LVIR_LABEL).CenterPoint());
    }
}

} // namespace
