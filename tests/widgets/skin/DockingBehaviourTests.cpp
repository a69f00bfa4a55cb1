// Docking behaviours on real windows: a sizable bar's context menu and its commands, moving tabs in
// a dock bar's tab strip, the splitters of a dock bar in use, the captions' painters in each look
// (grip lines, button backgrounds, titles along a vertical strip) and the cool toolbar moved live
// out of its dock bar and back with the mouse. Menus are read from their windows while they show
// and answered with keys; pixels are read from memory DCs and from the screen.
#include "DockingHost.h"
#include "widgets/skin/OXDockbarSkin.h"
#include "widgets/skin/OXFrameSkin.h"
#include "widgets/skin/OXSkinXP.h"
#include "widgets/toolkit/OXCoolToolBar.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

namespace
{

using namespace dockhost;

// A bar side and title the caption drawing tests go through.
struct CaptionCase
{
    DWORD dwAlign;
    const wchar_t* title;
};

class DockingBehaviour : public DockingHost
{
protected:
    void SetUp() override
    {
        DockingHost::SetUp();
        testsupport::ParkCursor();
    }
    void TearDown() override
    {
        // A case that stopped half-way leaves no button or key down for the next one.
        if (::GetKeyState(VK_LBUTTON) < 0) testsupport::ReleaseLeftButton();
        if (::GetKeyState(VK_CONTROL) < 0)
        {
            INPUT key = {};
            key.type = INPUT_KEYBOARD;
            key.ki.wVk = VK_CONTROL;
            key.ki.dwFlags = KEYEVENTF_KEYUP;
            ::SendInput(1, &key, sizeof(INPUT));
        }
        testsupport::ParkCursor();
        DockingHost::TearDown();
    }
    // A point of the bar's client area in screen coordinates, away from its caption and buttons.
    static CPoint ClientPoint(CWnd* pWnd)
    {
        CRect client;
        pWnd->GetClientRect(client);
        CPoint pt = client.CenterPoint();
        pWnd->ClientToScreen(&pt);
        return pt;
    }
};

// A popup menu of this thread as it showed: its items and where it opened.
struct ShownMenu
{
    bool seen = false;
    CRect where;
    std::vector<UINT> ids;
    std::vector<CString> texts;
    std::vector<bool> checked;
};

// Runs `act`, then dispatches until idle while a thread timer watches for this thread's popup menu:
// the first one that shows is read, `whileShown` runs, then its item `choose` (an index) is chosen
// with the keys a user presses, or the menu is closed (-1).
ShownMenu WatchMenu(const std::function<void()>& act, int choose = -1, std::function<void()> whileShown = nullptr)
{
    static ShownMenu* s_pShown;
    static int s_nChoose;
    static std::function<void()> s_whileShown;
    ShownMenu shown;
    s_pShown = &shown;
    s_nChoose = choose;
    s_whileShown = std::move(whileShown);
    const UINT_PTR timer = ::SetTimer(
        nullptr, 0, 20,
        [](HWND, UINT, UINT_PTR, DWORD)
        {
            if (s_pShown == nullptr || s_pShown->seen) return;
            for (HWND menu = ::FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu != nullptr;
                 menu = ::FindWindowExW(nullptr, menu, L"#32768", nullptr))
            {
                if (!::IsWindowVisible(menu) || ::GetWindowThreadProcessId(menu, nullptr) != ::GetCurrentThreadId())
                    continue;
                HMENU hMenu = reinterpret_cast<HMENU>(::SendMessageW(menu, MN_GETHMENU, 0, 0));
                s_pShown->seen = true;
                ::GetWindowRect(menu, &s_pShown->where);
                for (int i = 0; hMenu != nullptr && i < ::GetMenuItemCount(hMenu); ++i)
                {
                    wchar_t text[64] = L"";
                    ::GetMenuStringW(hMenu, i, text, 64, MF_BYPOSITION);
                    s_pShown->ids.push_back(::GetMenuItemID(hMenu, i));
                    s_pShown->texts.push_back(text);
                    s_pShown->checked.push_back((::GetMenuState(hMenu, i, MF_BYPOSITION) & MF_CHECKED) != 0);
                }
                if (s_whileShown) s_whileShown();
                if (s_nChoose < 0)
                    ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
                else
                {
                    for (int i = 0; i <= s_nChoose; ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
                    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
                }
                break;
            }
        });
    act();
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ::KillTimer(nullptr, timer);
    s_pShown = nullptr;
    s_whileShown = nullptr;
    return shown;
}

// A right click at a screen point of `pWnd`, once the system routes the pointer's input there.
void RightClickOn(CWnd* pWnd, CPoint pt)
{
    ASSERT_TRUE(testsupport::MoveCursorTo(pt));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::WindowFromPoint(pt) == pWnd->m_hWnd; }));
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ASSERT_EQ(2u, ::SendInput(2, inputs, sizeof(INPUT)));
}

std::string Describe(const ShownMenu& menu)
{
    std::string text;
    for (size_t i = 0; i < menu.texts.size(); ++i)
        text += std::string(CStringA(menu.texts[i])) + (menu.checked[i] ? " (checked)" : "") + "; ";
    return text;
}

TEST_F(DockingBehaviour, ContextMenuOffersTheBarsCommandsAtTheCursor)
{
    struct Case
    {
        const char* what;
        int nStyle;
        DWORD dwDockStyle;
        std::vector<UINT> ids;
        std::vector<bool> checked;
    };
    const Case cases[] = {
        {"docking allowed", OXSCB_CONTEXT_MENU, CBRS_ALIGN_ANY, {ID_OX_ALLOW_DOCKING, ID_OX_HIDE_BAR}, {true, false}},
        {"with the MDI item",
         OXSCB_CONTEXT_MENU | OXSCB_MDI_FLOAT_ITEM,
         CBRS_ALIGN_LEFT,
         {ID_OX_MDI_FLOAT, ID_OX_ALLOW_DOCKING, ID_OX_HIDE_BAR},
         {false, true, false}},
        {"never docking", OXSCB_CONTEXT_MENU, 0, {ID_OX_HIDE_BAR}, {false}},
    };
    UINT nID = 0xE840;
    for (const Case& c : cases)
    {
        COXSizeControlBar* pBar = NewBar(L"menu", nID++, c.dwDockStyle, c.nStyle);
        if (c.dwDockStyle != 0) frame.DockControlBar(pBar, AFX_IDW_DOCKBAR_LEFT);
        Layout();
        const CPoint pt = ClientPoint(pBar);
        const ShownMenu menu = WatchMenu([&] { RightClickOn(pBar, pt); });
        ASSERT_TRUE(menu.seen) << c.what;
        EXPECT_EQ(c.ids, menu.ids) << c.what << ": " << Describe(menu);
        EXPECT_EQ(c.checked, menu.checked) << c.what << ": " << Describe(menu);
        EXPECT_EQ(pt, menu.where.TopLeft()) << c.what;
        for (size_t i = 0; i < menu.ids.size(); ++i)
        {
            CString text;
            text.LoadString(menu.ids[i]);
            EXPECT_EQ(text, menu.texts[i]) << c.what;
        }
        EXPECT_TRUE(pBar->IsWindowVisible()) << c.what << ": closing the menu changes nothing";
        pBar->DestroyWindow();
        Layout();
    }

    // From the keyboard (no point): at the cursor all the same.
    COXSizeControlBar* pBar = NewBar(L"keys", nID++, CBRS_ALIGN_ANY, OXSCB_CONTEXT_MENU);
    frame.DockControlBar(pBar, AFX_IDW_DOCKBAR_LEFT);
    Layout();
    const CPoint pt = ClientPoint(pBar) + CPoint(5, 7);
    ASSERT_TRUE(testsupport::MoveCursorTo(pt));
    ShownMenu menu = WatchMenu([&] { pBar->SendMessage(WM_CONTEXTMENU, (WPARAM)pBar->m_hWnd, MAKELPARAM(-1, -1)); });
    ASSERT_TRUE(menu.seen);
    EXPECT_EQ(pt, menu.where.TopLeft());

    // A bar without the menu style shows none.
    COXSizeControlBar* pPlain = NewBar(L"plain", nID++, CBRS_ALIGN_ANY, 0);
    frame.DockControlBar(pPlain, AFX_IDW_DOCKBAR_RIGHT);
    Layout();
    menu = WatchMenu([&] { RightClickOn(pPlain, ClientPoint(pPlain)); });
    EXPECT_FALSE(menu.seen) << Describe(menu);
}

TEST_F(DockingBehaviour, ContextMenuCommandsHideAndSwitchDocking)
{
    COXSizeControlBar* pBar = NewBar(L"commands", 0xE848, CBRS_ALIGN_ANY, OXSCB_CONTEXT_MENU);
    frame.DockControlBar(pBar, AFX_IDW_DOCKBAR_LEFT);
    Layout();

    // "Allow docking" on a docked bar: it floats and can no longer dock.
    ShownMenu menu = WatchMenu([&] { RightClickOn(pBar, ClientPoint(pBar)); }, 0);
    ASSERT_TRUE(menu.seen);
    ASSERT_EQ((UINT)ID_OX_ALLOW_DOCKING, menu.ids.at(0));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(pBar->IsFloating());
    EXPECT_TRUE(pBar->GetParentFrame()->IsKindOf(RUNTIME_CLASS(COXSizableMiniDockFrameWnd)));
    EXPECT_EQ(0u, pBar->m_dwDockStyle & CBRS_ALIGN_ANY);
    EXPECT_EQ((DWORD)CBRS_ALIGN_ANY, pBar->m_dwSavedDockStyle);
    CFrameWnd* pFloat = pBar->GetParentFrame();
    pFloat->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(testsupport::PumpUntilIdle());

    // Offered again unchecked; choosing it allows docking again, the bar staying where it floats.
    const CRect floating = ScreenRect(pBar);
    menu = WatchMenu([&] { RightClickOn(pBar, ClientPoint(pBar)); }, 0);
    ASSERT_TRUE(menu.seen);
    EXPECT_EQ((std::vector<UINT>{ID_OX_ALLOW_DOCKING, ID_OX_HIDE_BAR}), menu.ids);
    EXPECT_EQ((std::vector<bool>{false, false}), menu.checked);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ((DWORD)CBRS_ALIGN_ANY, pBar->m_dwDockStyle & CBRS_ALIGN_ANY);
    EXPECT_TRUE(pBar->IsFloating());
    EXPECT_EQ(floating, ScreenRect(pBar));

    // "Hide": the bar and its floating frame go.
    menu = WatchMenu([&] { RightClickOn(pBar, ClientPoint(pBar)); }, 1);
    ASSERT_TRUE(menu.seen);
    EXPECT_EQ((std::vector<bool>{true, false}), menu.checked);
    ASSERT_EQ((UINT)ID_OX_HIDE_BAR, menu.ids.at(1));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_FALSE(::IsWindowVisible(pFloat->m_hWnd));

    // Hiding a docked bar gives its room back to the frame.
    COXSizeControlBar* pDocked = NewBar(L"docked", 0xE849, CBRS_ALIGN_ANY, OXSCB_CONTEXT_MENU);
    frame.DockControlBar(pDocked, AFX_IDW_DOCKBAR_TOP);
    Layout();
    ASSERT_GT(ScreenRect(Dock(AFX_IDW_DOCKBAR_TOP)).Height(), 0);
    menu = WatchMenu([&] { RightClickOn(pDocked, ClientPoint(pDocked)); }, 1);
    ASSERT_TRUE(menu.seen);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(pDocked->IsWindowVisible());
    EXPECT_LT(ScreenRect(Dock(AFX_IDW_DOCKBAR_TOP)).Height(), 10);
}

// A floating frame of a sizable bar under a press on its non-client parts.
class FloatingFrameButtons : public DockingBehaviour
{
protected:
    void SetUp() override
    {
        DockingBehaviour::SetUp();
        pBar = NewBar(L"floating", 0xE84A);
        frame.FloatControlBar(pBar, CPoint(300, 300));
        pFloat = DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, pBar->GetParentFrame());
        ASSERT_NE(nullptr, pFloat);
        pFloat->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Layout();
    }
    void NcPress(UINT nHitTest, CPoint screen)
    {
        pFloat->SendMessage(WM_NCLBUTTONDOWN, nHitTest, MAKELPARAM(screen.x, screen.y));
    }
    // A point of the frame's caption, left of its buttons.
    CPoint CaptionPoint()
    {
        CRect window = ScreenRect(pFloat), client;
        pFloat->GetClientRect(client);
        pFloat->ClientToScreen(client);
        return CPoint(window.left + 10, (window.top + client.top) / 2);
    }
    COXSizeControlBar* pBar = nullptr;
    COXSizableMiniDockFrameWnd* pFloat = nullptr;
};

// The system menu opens at the client area's top-left corner; what is chosen there is carried out.
// Opening it ends the mode of a combo box dropped in the bar.
TEST_F(FloatingFrameButtons, TheSystemMenuClosesADroppedComboBoxAndCarriesOutTheCommand)
{
    CRect client;
    pBar->GetClientRect(client);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                             CRect(client.left + 4, client.top + 4, client.left + 120, client.top + 150), pBar, 77));
    for (const wchar_t* text : {L"one", L"two", L"three"}) combo.AddString(text);
    combo.SetFocus();
    ASSERT_EQ(combo.m_hWnd, ::GetFocus());
    combo.ShowDropDown(TRUE);
    ASSERT_TRUE(combo.GetDroppedState());

    CPoint corner(0, 0);
    pFloat->ClientToScreen(&corner);
    BOOL bDroppedWhileShown = TRUE;
    ShownMenu menu = WatchMenu([&] { NcPress(HTSYSMENU, CaptionPoint()); }, -1,
                               [&] { bDroppedWhileShown = combo.GetDroppedState(); });
    ASSERT_TRUE(menu.seen);
    EXPECT_FALSE(bDroppedWhileShown);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(corner, menu.where.TopLeft());
    // Close, as "&Hide", among what the system adds of its own.
    const auto close = std::find(menu.ids.begin(), menu.ids.end(), (UINT)SC_CLOSE);
    ASSERT_NE(menu.ids.end(), close) << Describe(menu);
    const int nClose = (int)(close - menu.ids.begin());
    EXPECT_EQ(CString(L"&Hide"), menu.texts[nClose]);
    EXPECT_TRUE(pBar->IsWindowVisible());

    // "Hide" chosen: the bar and its frame go out of sight.
    menu = WatchMenu([&] { NcPress(HTSYSMENU, CaptionPoint()); }, nClose);
    ASSERT_TRUE(menu.seen);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_FALSE(pFloat->IsWindowVisible());
    combo.DestroyWindow();
}

// With live dragging, a press on the caption hands the bar the mouse at the offset of the press.
TEST_F(FloatingFrameButtons, ACaptionPressStartsALiveDragAtThePressedPoint)
{
    frame.liveDrag = 1;
    const CPoint press = CaptionPoint();
    NcPress(HTCAPTION, press);
    EXPECT_TRUE(pBar->IsLiveDragging());
    EXPECT_EQ(pBar->m_hWnd, ::GetCapture());
    // The press inside the frame, as the bar's own floating drag offset takes it: x scaled from
    // the bar's width to its float width (kept 5 pixels in), y from the bar's top.
    const CRect bar = ScreenRect(pBar), window = ScreenRect(pFloat);
    CPoint inFrame = press;
    pBar->ScreenToClient(&inFrame);
    inFrame.Offset(bar.left - window.left, bar.top - window.top);
    CRect rect = bar;
    pBar->ScreenToClient(rect);
    int x = (int)((double)pBar->m_sizeFloat.cx / rect.Width() * (inFrame.x - rect.left));
    x = std::min(std::max(x, 5), (int)pBar->m_sizeFloat.cx - 20);
    EXPECT_EQ(CPoint(x, inFrame.y - rect.top), pBar->GetDragOffset());
    Post(pBar, WM_LBUTTONUP, CPoint(0, 0));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(pBar->IsLiveDragging());
    EXPECT_NE(pBar->m_hWnd, ::GetCapture());
}

// A look that draws its own close button closes on the release over it, not on the press.
TEST_F(FloatingFrameButtons, TheCloseButtonOfALookThatDrawsItClosesOnRelease)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_TRUE(pFloat->GetMiniFrameSkin()->DrawCloseButton(pFloat));
    const CPoint point = CaptionPoint();
    NcPress(HTCLOSE, point);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(pFloat->IsWindowVisible());
    EXPECT_TRUE(pBar->IsWindowVisible());
    pFloat->SendMessage(WM_NCLBUTTONUP, HTCLOSE, MAKELPARAM(point.x, point.y));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_FALSE(pFloat->IsWindowVisible());
}

// Three sizable bars stacked as tabs of the left dock bar.
class DockTabs : public DockingBehaviour
{
protected:
    void SetUp() override
    {
        DockingBehaviour::SetUp();
        pA = NewBar(L"Alpha", 0xE850);
        pB = NewBar(L"Beta", 0xE851);
        pC = NewBar(L"Gamma", 0xE852);
        // Wide enough for all three tabs side by side: none is scrolled out of the strip.
        for (COXSizeControlBar* pBar : {pA, pB, pC})
        {
            pBar->m_sizeVert = CSize(300, 200);
            pBar->m_sizeFloat = CSize(300, 100);
        }
        frame.DockControlBar(pA, AFX_IDW_DOCKBAR_LEFT);
        frame.DockControlBar(pB, AFX_IDW_DOCKBAR_TOP);
        frame.DockControlBar(pC, AFX_IDW_DOCKBAR_TOP);
        Layout();
        pLeft = Dock(AFX_IDW_DOCKBAR_LEFT);
        ASSERT_EQ(ScreenRect(pA).left, ScreenRect(pB).left) << "the first bar to drop is aligned";
        for (COXSizeControlBar* pBar : {pB, pC})
        {
            // Dropped with the top-left in the dock bar's bottom band (the second one on no tab).
            const CRect left = ScreenRect(pLeft);
            CRect drop = ScreenRect(pBar);
            drop.OffsetRect(left.left - drop.left, left.bottom - 20 - drop.top);
            if (Strip().GetTabCount() > 0) drop.OffsetRect(left.Width() - 5, 0);
            pLeft->DockControlBar(pBar, drop);
            Layout();
        }
        ASSERT_EQ(3, Strip().GetTabCount());
        CRect last, strip;
        Strip().SendMessage(TCM_GETITEMRECT, 2, (LPARAM)&last);
        Strip().GetClientRect(strip);
        ASSERT_LE(last.right, strip.right) << "every tab shows";
    }
    COXDockTabStrip& Strip() { return pLeft->m_wndTabStrip; }
    std::vector<CControlBar*> Order()
    {
        std::vector<CControlBar*> order;
        for (int i = 0; i < Strip().GetTabCount(); ++i) order.push_back(Strip().GetTabBar(i));
        return order;
    }
    std::vector<CString> Titles()
    {
        std::vector<CString> titles;
        for (int i = 0; i < Strip().GetTabCount(); ++i)
        {
            wchar_t text[64] = L"";
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            Strip().SendMessage(TCM_GETITEMW, i, (LPARAM)&item);
            titles.push_back(text);
        }
        return titles;
    }
    // A screen point on tab `nTab` at `dx` from its middle.
    CPoint OnTab(int nTab, int dx)
    {
        CRect rect;
        Strip().SendMessage(TCM_GETITEMRECT, nTab, (LPARAM)&rect);
        CPoint pt(rect.CenterPoint().x + dx, rect.CenterPoint().y);
        Strip().ClientToScreen(&pt);
        return pt;
    }

    COXSizeControlBar *pA = nullptr, *pB = nullptr, *pC = nullptr;
    COXSizeDockBar* pLeft = nullptr;
};

TEST_F(DockTabs, ATabMovesOncePastTheMiddleOfTheTabItGoesTo)
{
    struct Case
    {
        int from, to, dx;
        bool moves;
    };
    // Rightwards the point has to be right of the middle, leftwards left of it.
    const Case cases[] = {
        {0, 2, 0, false}, {0, 2, 1, true}, {2, 0, 0, false}, {2, 0, -1, true}, {1, 1, 5, false},
    };
    for (const Case& c : cases)
    {
        const std::vector<CControlBar*> before = Order();
        const std::vector<CString> titlesBefore = Titles();
        Strip().MoveTab(c.from, c.to, OnTab(c.to, c.dx));
        std::vector<CControlBar*> expected = before;
        std::vector<CString> expectedTitles = titlesBefore;
        if (c.moves)
        {
            expected.erase(expected.begin() + c.from);
            expected.insert(expected.begin() + c.to, before[c.from]);
            expectedTitles.erase(expectedTitles.begin() + c.from);
            expectedTitles.insert(expectedTitles.begin() + c.to, titlesBefore[c.from]);
        }
        EXPECT_EQ(expected, Order()) << c.from << " to " << c.to << " at " << c.dx;
        EXPECT_EQ(expectedTitles, Titles()) << c.from << " to " << c.to << " at " << c.dx;
    }
}

TEST_F(DockTabs, DraggingTheShownBarOverAnotherTabMovesItsTabAndKeepsItShown)
{
    frame.liveDrag = 1;
    COXSizeControlBar* pShown = DYNAMIC_DOWNCAST(COXSizeControlBar, Strip().GetTabBar(Strip().GetCurSel()));
    ASSERT_NE(nullptr, pShown);
    ASSERT_TRUE(pShown->IsWindowVisible());
    const int nFrom = Strip().GetCurSel();
    const int nTo = nFrom == 0 ? 2 : 0;
    const CRect shown = ScreenRect(pShown);
    std::vector<CControlBar*> expected = Order();
    expected.erase(expected.begin() + nFrom);
    expected.insert(expected.begin() + nTo, pShown);

    // The live drag goes to the far side of the target tab's middle.
    CPoint press = ClientPoint(pShown);
    pShown->ScreenToClient(&press);
    CPoint target = OnTab(nTo, nTo > nFrom ? 4 : -4);
    pShown->ScreenToClient(&target);
    Post(pShown, WM_LBUTTONDOWN, press, MK_LBUTTON);
    Post(pShown, WM_MOUSEMOVE, press + CPoint(10, 0), MK_LBUTTON);
    Post(pShown, WM_MOUSEMOVE, target, MK_LBUTTON);
    Post(pShown, WM_LBUTTONUP, target);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    Layout();
    EXPECT_FALSE(pShown->IsLiveDragging());
    EXPECT_EQ(expected, Order());
    EXPECT_EQ(pLeft, pShown->m_pDockBar);
    EXPECT_EQ(nTo, Strip().GetCurSel());
    EXPECT_TRUE(pShown->IsWindowVisible());
    EXPECT_EQ(shown, ScreenRect(pShown)) << "the bar stays above the strip";
    for (CControlBar* pBar : Order())
    {
        if (pBar != pShown)
        {
            EXPECT_FALSE(pBar->IsWindowVisible());
        }
    }
}

TEST_F(DockTabs, AHiddenTabComesBackAtItsIndex)
{
    // The middle tab is the one shown, then hidden and shown again.
    Strip().SendMessage(TCM_SETCURSEL, 1, 0);
    Strip().ShowSelectedTab();
    Layout();
    const std::vector<CControlBar*> before = Order();
    COXSizeControlBar* pMiddle = static_cast<COXSizeControlBar*>(before[1]);
    ASSERT_TRUE(pMiddle->IsWindowVisible());
    pMiddle->ShowBar(FALSE);
    Layout();
    EXPECT_EQ((std::vector<CControlBar*>{before[0], before[2]}), Order());
    EXPECT_FALSE(pMiddle->IsWindowVisible());
    EXPECT_EQ(1, pMiddle->m_nHiddenTabIndex);
    pMiddle->ShowBar(TRUE);
    Layout();
    EXPECT_EQ(before, Order());
    EXPECT_EQ(1, Strip().GetCurSel());
    EXPECT_TRUE(pMiddle->IsWindowVisible());
    EXPECT_FALSE(before[0]->IsWindowVisible());
    EXPECT_FALSE(before[2]->IsWindowVisible());
}

TEST_F(DockingBehaviour, SplitterBetweenTwoBarsOfARowIsPaintedAndDraggedWithTheMouse)
{
    COXSizeControlBar* pA = NewBar(L"a", 0xE858);
    COXSizeControlBar* pB = NewBar(L"b", 0xE859);
    frame.DockControlBar(pA, AFX_IDW_DOCKBAR_TOP);
    Layout();
    CRect rect = ScreenRect(pA);
    rect.OffsetRect(rect.Width() + 20, 0);
    frame.DockControlBar(pB, AFX_IDW_DOCKBAR_TOP, rect);
    Layout();
    COXSizeDockBar* pTop = Dock(AFX_IDW_DOCKBAR_TOP);
    const CRect a = ScreenRect(pA), b = ScreenRect(pB);
    ASSERT_EQ(a.top, b.top);
    ASSERT_EQ(8, b.left - a.right);
    frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pTop->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    const CRect gap(a.right, a.top, b.left, a.bottom);
    testsupport::MemoryCanvas canvas(gap.Width(), gap.Height());
    ASSERT_TRUE(testsupport::CaptureScreen(gap, canvas));
    const int colours[] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_WINDOWFRAME};
    const int columns[] = {1, 2, 6, 7};
    for (int i = 0; i < 4; ++i)
        for (int y : {0, gap.Height() / 2, gap.Height() - 1})
            EXPECT_EQ(Hex(::GetSysColor(colours[i])), Hex(canvas.Pixel(columns[i], y)))
                << "column " << columns[i] << " row " << y;

    // Over the splitter the cursor shows the way it moves; dragging it shares the two lengths anew.
    const CPoint press = gap.CenterPoint();
    ASSERT_TRUE(testsupport::MoveCursorTo(press));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::WindowFromPoint(press) == pTop->m_hWnd; }));
    ASSERT_TRUE(testsupport::MoveCursorTo(press + CPoint(0, 1)));
    EXPECT_TRUE(testsupport::PumpUntil([] { return ::GetCursor() == ::LoadCursorW(NULL, IDC_SIZEWE); }));
    ASSERT_TRUE(testsupport::PressLeftButton());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetCapture() == pTop->m_hWnd; }));
    struct Step
    {
        int dx;
        int a, b;
    };
    // Neither neighbour gets shorter than a collapsed bar.
    const Step steps[] = {
        {30, a.Width() + 30, b.Width() - 30},
        {-50, a.Width() - 50, b.Width() + 50},
        {-a.Width(), 21, a.Width() + b.Width() - 21},
    };
    for (const Step& step : steps)
    {
        ASSERT_TRUE(testsupport::MoveCursorTo(press + CPoint(step.dx, 1)));
        // Lengths are shared by integer division: a pixel may go to either bar.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return std::abs(ScreenRect(pA).Width() - step.a) <= 1; }))
            << step.dx << ": " << ScreenRect(pA).Width();
        EXPECT_NEAR(step.b, ScreenRect(pB).Width(), 1) << step.dx;
        EXPECT_EQ(ScreenRect(pA).right + 8, ScreenRect(pB).left) << step.dx;
        EXPECT_EQ(a.top, ScreenRect(pB).top) << step.dx;
    }
    ASSERT_TRUE(testsupport::MoveCursorTo(press + CPoint(30, 1)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return std::abs(ScreenRect(pA).Width() - a.Width() - 30) <= 1; }));
    ASSERT_TRUE(testsupport::ReleaseLeftButton());
    ASSERT_TRUE(testsupport::PumpUntil([] { return ::GetCapture() == NULL; }));
    // The new lengths stay through a later layout and a move after the release changes nothing.
    const int nA = ScreenRect(pA).Width(), nB = ScreenRect(pB).Width();
    ASSERT_TRUE(testsupport::MoveCursorTo(press + CPoint(80, 1)));
    Layout();
    EXPECT_EQ(nA, ScreenRect(pA).Width());
    EXPECT_EQ(nB, ScreenRect(pB).Width());
}

// The pixels of one colour in a canvas: their bounding box (empty when there are none).
CRect PixelsOf(const testsupport::MemoryCanvas& canvas, COLORREF clr)
{
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.Pixel(x, y) == clr)
            {
                box.left = std::min(box.left, (LONG)x);
                box.top = std::min(box.top, (LONG)y);
                box.right = std::max(box.right, (LONG)x + 1);
                box.bottom = std::max(box.bottom, (LONG)y + 1);
            }
    return box.left == INT_MAX ? CRect(0, 0, 0, 0) : box;
}

// A rectangle as a failure message shows it.
std::string Str(const CRect& rect)
{
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom) + ")";
}

TEST_F(DockingBehaviour, ClassicCaptionGripLinesFillTheStripAfterTheTitle)
{
    const COLORREF clrLight = ::GetSysColor(COLOR_BTNHIGHLIGHT), clrDark = ::GetSysColor(COLOR_BTNSHADOW);
    CFont arial;
    ASSERT_TRUE(arial.CreatePointFont(100, L"Arial"));
    const CaptionCase cases[] = {
        {CBRS_ALIGN_TOP, L"Grip"},
        {CBRS_ALIGN_TOP, L""},
        {CBRS_ALIGN_LEFT, L"Grip"},
        {CBRS_ALIGN_LEFT, L""},
        {CBRS_ALIGN_TOP, L"A title much longer than the caption strip of the bar"},
    };
    for (const CaptionCase& c : cases)
    {
        const BOOL bVerticalStrip = c.dwAlign == CBRS_ALIGN_TOP;
        const std::string what = std::string(CStringA(c.title)) + (bVerticalStrip ? " top" : " left");
        COXSizeControlBar bar(0);
        ASSERT_TRUE(bar.Create(&frame, c.title, 0xE863, WS_CHILD | WS_VISIBLE | c.dwAlign, CRect(0, 0, 200, 100)));
        bar.RecalcButtonRects();
        CRect strip = InWindow(&bar, bar.m_rectCaption);
        strip.DeflateRect(2, 2);
        testsupport::MemoryCanvas canvas(200, 100, RGB(1, 2, 3));
        bar.GetDockbarSkin()->DrawCaption(CDC::FromHandle(canvas.dc()), &bar);
        const CRect light = PixelsOf(canvas, clrLight), dark = PixelsOf(canvas, clrDark);
        // The title starts 6 pixels into the strip and is cut at the strip's end.
        CSize extent(0, 0);
        if (wcslen(c.title) > 0)
        {
            testsupport::MemoryCanvas measure(8, 8);
            HGDIOBJ old = ::SelectObject(measure.dc(), arial.GetSafeHandle());
            ::GetTextExtentPoint32W(measure.dc(), c.title, (int)wcslen(c.title), &extent);
            ::SelectObject(measure.dc(), old);
        }
        if (bVerticalStrip)
        {
            // Upwards: the lines run from 3 pixels above the title's end to the strip's top.
            const int nTitleEnd = strip.bottom - 6 - std::min((int)extent.cx, (int)strip.Height() - 6);
            const int nEnd = extent.cx > 0 ? nTitleEnd - 3 : strip.bottom;
            if (nEnd - strip.top <= 5)
            {
                EXPECT_TRUE(dark.IsRectEmpty()) << what << ": no room left";
                EXPECT_TRUE(light.IsRectEmpty()) << what << ": no room left";
            }
            else
            {
                // Two raised lines 3 pixels thick, the second 4 pixels to the right of the first.
                EXPECT_EQ(Str(CRect(strip.left, strip.top, strip.left + 7, nEnd)), Str(dark)) << what;
                EXPECT_EQ(Str(CRect(strip.left, strip.top, strip.left + 6, nEnd - 1)), Str(light)) << what;
            }
        }
        else
        {
            const int nStart = extent.cx > 0 ? strip.left + 6 + (int)extent.cx + 3 : strip.left;
            EXPECT_EQ(Str(CRect(nStart, strip.top, strip.right, strip.top + 7)), Str(dark)) << what;
            EXPECT_EQ(Str(CRect(nStart, strip.top, strip.right - 1, strip.top + 6)), Str(light)) << what;
        }
        bar.DestroyWindow();
    }
}

TEST_F(DockingBehaviour, XPCaptionGripLinesFollowTheTitle)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    COXSkinXP* pLook = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    COXDockbarSkin* pSkin = pLook->GetDockbarSkin();
    const COLORREF clrGrip = pLook->GetGripperColor(), clrText = ::GetSysColor(COLOR_WINDOWTEXT);
    ASSERT_NE(clrGrip, clrText);
    const CaptionCase cases[] = {
        {CBRS_ALIGN_LEFT, L"Grip"},
        {CBRS_ALIGN_LEFT, L""},
        {CBRS_ALIGN_TOP, L"Grip"},
        {CBRS_ALIGN_TOP, L""},
        {CBRS_ALIGN_LEFT, L"A title much longer than the caption strip of the bar"},
    };
    for (const CaptionCase& c : cases)
    {
        const std::string what = std::string(CStringA(c.title)) + (c.dwAlign == CBRS_ALIGN_TOP ? " top" : " left");
        COXSizeControlBar bar(0);
        ASSERT_TRUE(bar.Create(&frame, c.title, 0xE860, WS_CHILD | WS_VISIBLE | c.dwAlign, CRect(0, 0, 200, 100)));
        bar.RecalcButtonRects();
        const CRect caption = InWindow(&bar, bar.m_rectCaption);
        testsupport::MemoryCanvas canvas(200, 100, RGB(1, 2, 3));
        pSkin->DrawCaption(CDC::FromHandle(canvas.dc()), &bar);
        const CRect text = PixelsOf(canvas, clrText), grip = PixelsOf(canvas, clrGrip);
        const BOOL bVerticalStrip = c.dwAlign == CBRS_ALIGN_TOP;
        if (wcslen(c.title) > 20)
        {
            EXPECT_TRUE(grip.IsRectEmpty()) << what << ": no room left";
            bar.DestroyWindow();
            continue;
        }
        ASSERT_FALSE(grip.IsRectEmpty()) << what;
        // Four lines of one pixel, two pixels apart, across the strip.
        std::vector<int> lines;
        const int nAcross = bVerticalStrip ? canvas.width() : canvas.height();
        for (int i = 0; i < nAcross; ++i)
        {
            const CRect line =
                bVerticalStrip ? CRect(i, 0, i + 1, canvas.height()) : CRect(0, i, canvas.width(), i + 1);
            if (canvas.CountColour(line, clrGrip) > 5) lines.push_back(i);
        }
        ASSERT_EQ(4u, lines.size()) << what;
        for (int k = 1; k < 4; ++k) EXPECT_EQ(lines[0] + 2 * k, lines[k]) << what;
        // Within the strip, 3 pixels in from its inflated edge, starting 3 pixels after the title.
        CRect strip = caption;
        strip.InflateRect(3, 3);
        if (bVerticalStrip)
        {
            strip.DeflateRect(2, 0);
            EXPECT_EQ(strip.left + 3, lines[0]) << what;
            EXPECT_EQ(strip.top + 3, grip.top) << what;
            if (text.IsRectEmpty())
                EXPECT_EQ(strip.bottom - 3, grip.bottom) << what;
            else
                EXPECT_LE(grip.bottom + 3, text.top) << what;
        }
        else
        {
            strip.DeflateRect(4, 2);
            EXPECT_EQ(strip.top + 3, lines[0]) << what;
            EXPECT_EQ(strip.right - 3, grip.right) << what;
            if (text.IsRectEmpty())
                EXPECT_EQ(strip.left + 3, grip.left) << what;
            else
                EXPECT_GE(grip.left, text.right + 3) << what;
        }
        bar.DestroyWindow();
    }
}

TEST_F(DockingBehaviour, Office2003CaptionButtonsContinueTheCaptionGradient)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office 2003"));
    COXSkin2003* pLook = dynamic_cast<COXSkin2003*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    COXDockbarSkin* pSkin = pLook->GetDockbarSkin();
    for (DWORD dwAlign : {(DWORD)CBRS_ALIGN_LEFT, (DWORD)CBRS_ALIGN_TOP})
    {
        COXSizeControlBar bar(OXSCB_NO_TITLE);
        ASSERT_TRUE(bar.Create(&frame, L"", 0xE861, WS_CHILD | WS_VISIBLE | dwAlign, CRect(0, 0, 200, 100)));
        bar.RecalcButtonRects();
        const CRect caption = InWindow(&bar, bar.m_rectCaption);
        testsupport::MemoryCanvas reference(200, 100, RGB(1, 2, 3));
        pLook->DrawGradient(CDC::FromHandle(reference.dc()), caption, pLook->GetCaptionGradientStartColor(),
                            pLook->GetCaptionGradientEndColor(), dwAlign == CBRS_ALIGN_LEFT);
        testsupport::MemoryCanvas canvas(200, 100, RGB(1, 2, 3));
        CDC* pDC = CDC::FromHandle(canvas.dc());
        pSkin->DrawCaption(pDC, &bar);
        pSkin->DrawCloseButton(pDC, &bar);
        pSkin->DrawExpandButton(pDC, &bar);
        // Around the glyph (2 pixels on every side of the button, corners included) the button shows
        // the caption's gradient pixel for pixel, not a plain fill: the colours change along it.
        for (const CRect& button : {bar.m_rectCloseBtn, bar.m_rectExpandBtn})
        {
            CRect rect = InWindow(&bar, button);
            rect.InflateRect(1, 1, 2, 2);
            CRect glyph = rect;
            glyph.DeflateRect(2, 2);
            std::vector<COLORREF> seen;
            int nDiffering = 0;
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x)
                {
                    if (glyph.PtInRect(CPoint(x, y))) continue;
                    const COLORREF clr = reference.Pixel(x, y);
                    if (std::find(seen.begin(), seen.end(), clr) == seen.end()) seen.push_back(clr);
                    if (clr != canvas.Pixel(x, y) && nDiffering++ < 4)
                        ADD_FAILURE() << (dwAlign == CBRS_ALIGN_LEFT ? "left " : "top ") << x << "," << y << ": "
                                      << Hex(canvas.Pixel(x, y)) << " for " << Hex(clr);
                }
            EXPECT_EQ(0, nDiffering);
            EXPECT_GT(seen.size(), 2u) << "the gradient changes across the button";
        }
        bar.DestroyWindow();
    }
}

// The height of a title's text cell in a font: its extent across a vertical strip.
int CellHeight(CFont& font, const wchar_t* title)
{
    testsupport::MemoryCanvas canvas(8, 8);
    HGDIOBJ old = ::SelectObject(canvas.dc(), font.GetSafeHandle());
    RECT rect = {0, 0, 0, 0};
    ::DrawTextW(canvas.dc(), title, -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(canvas.dc(), old);
    return rect.bottom - rect.top;
}

// Where a title drawn upwards in a font turned by 90 degrees shows its pixels of `clr`, when its
// text cell starts at x (its side towards the strip's left) and at yStart (the end it reads from).
CRect UpwardTitleInk(CFont& font, const wchar_t* title, int x, int yStart, COLORREF clr, CSize size)
{
    LOGFONTW lf = {};
    font.GetLogFont(&lf);
    lf.lfEscapement = lf.lfOrientation = 900;
    CFont turned;
    turned.CreateFontIndirect(&lf);
    testsupport::MemoryCanvas canvas(size.cx, size.cy, RGB(1, 2, 3));
    HGDIOBJ old = ::SelectObject(canvas.dc(), turned.GetSafeHandle());
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    ::SetTextColor(canvas.dc(), clr);
    ::SetTextAlign(canvas.dc(), TA_LEFT | TA_TOP);
    ::TextOutW(canvas.dc(), x, yStart, title, (int)wcslen(title));
    ::SelectObject(canvas.dc(), old);
    return PixelsOf(canvas, clr);
}

TEST_F(DockingBehaviour, TitlesRunUpwardsAlongAVerticalStrip)
{
    const COLORREF clrMarker = RGB(250, 0, 250);
    const wchar_t* const title = L"Title";
    // The caption fonts of the looks: Arial 10 and 8 points (Classic, the smaller one with a solid
    // caption), Tahoma bold 8.5 points (XP and 2003).
    CFont arial, arialSmall, tahomaBold;
    ASSERT_TRUE(arial.CreatePointFont(100, L"Arial"));
    ASSERT_TRUE(arialSmall.CreatePointFont(80, L"Arial"));
    LOGFONTW lf = {};
    HDC hScreen = ::GetDC(NULL);
    lf.lfHeight = -::MulDiv(85, ::GetDeviceCaps(hScreen, LOGPIXELSY), 720);
    ::ReleaseDC(NULL, hScreen);
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"Tahoma");
    ASSERT_TRUE(tahomaBold.CreateFontIndirect(&lf));
    struct Case
    {
        const wchar_t* look;
        DWORD dwAlign;
        int nStyle;
    };
    const Case cases[] = {
        {L"Classic", CBRS_ALIGN_TOP, 0},      {L"Classic", CBRS_ALIGN_TOP, OXSCB_SOLID_CAPTION},
        {L"Office XP", CBRS_ALIGN_TOP, 0},    {L"Office 2003", CBRS_ALIGN_TOP, 0},
        {L"Classic", CBRS_ALIGN_LEFT, 0},     {L"Office XP", CBRS_ALIGN_LEFT, 0},
        {L"Office 2003", CBRS_ALIGN_LEFT, 0},
    };
    for (const Case& c : cases)
    {
        const std::string what = std::string(CStringA(c.look)) + (c.dwAlign == CBRS_ALIGN_TOP ? " top" : " left") +
                                 (c.nStyle != 0 ? " solid" : "");
        ASSERT_TRUE(app.SetCurrentSkin(c.look));
        COXSizeControlBar bar(c.nStyle);
        ASSERT_TRUE(bar.Create(&frame, title, 0xE862, WS_CHILD | WS_VISIBLE | c.dwAlign, CRect(0, 0, 200, 100)));
        bar.m_bActive = TRUE;
        bar.RecalcButtonRects();
        const CRect caption = InWindow(&bar, bar.m_rectCaption);
        const CRect expand = InWindow(&bar, bar.m_rectExpandBtn);
        // The title's colour per look; the 2003 title takes the DC's.
        const BOOL bClassic = wcscmp(c.look, L"Classic") == 0, b2003 = wcscmp(c.look, L"Office 2003") == 0;
        const BOOL bSolid = (c.nStyle & OXSCB_SOLID_CAPTION) != 0;
        const COLORREF clrText = b2003       ? clrMarker
                                 : !bClassic ? ::GetSysColor(COLOR_WINDOWTEXT)
                                 : bSolid    ? ::GetSysColor(COLOR_CAPTIONTEXT)
                                             : ::GetSysColor(COLOR_ACTIVECAPTION);
        testsupport::MemoryCanvas canvas(200, 100, RGB(1, 2, 3));
        ::SetTextColor(canvas.dc(), clrMarker);
        bar.GetDockbarSkin()->DrawCaption(CDC::FromHandle(canvas.dc()), &bar);
        const CRect text = PixelsOf(canvas, clrText);
        ASSERT_FALSE(text.IsRectEmpty()) << what;
        if (c.dwAlign == CBRS_ALIGN_LEFT)
        {
            EXPECT_GT(text.Width(), text.Height()) << what << ": upright";
            bar.DestroyWindow();
            continue;
        }
        EXPECT_GT(text.Height(), text.Width() * 3 / 2) << what << ": turned";
        EXPECT_GT(text.top, expand.bottom) << what << ": below the buttons";
        // Where the text cell lies. Classic and XP: centred across the strip, starting 6 pixels in
        // (Classic), 4 with a solid caption (XP) or at the strip's end. 2003: 6 pixels from the
        // window's left, put at the bottom of a rectangle ending 2 pixels below the strip, as an
        // upright text would be, so that it starts one cell above that and clear of the gripper.
        CFont& font = bClassic ? (bSolid ? arialSmall : arial) : tahomaBold;
        const int nCell = CellHeight(font, title);
        CPoint cell;
        if (b2003)
            cell = CPoint(6, caption.bottom + 2 - nCell);
        else
        {
            CRect strip = caption;
            if (bClassic && !bSolid) strip.DeflateRect(2, 2);
            if (!bClassic) strip.InflateRect(1, 3);
            const int nIndent = bClassic ? 6 : bSolid ? 4 : 0;
            // What is left over across the strip is shared with the odd pixel on the far side, also
            // when the text is wider than the strip.
            cell = CPoint(strip.left + (strip.Width() - nCell) / 2, strip.bottom - nIndent);
        }
        EXPECT_EQ(Str(UpwardTitleInk(font, title, cell.x, cell.y, clrText, CSize(200, 100))), Str(text))
            << what << ": the text cell at " << cell.x << "," << cell.y << ", " << nCell << " high";
        if (b2003)
        {
            // The gripper's dots lie in the two rows 5 pixels above the strip's bottom.
            EXPECT_LE(text.bottom, caption.bottom - 7) << what << ": clear of the gripper";
        }
        bar.DestroyWindow();
    }
}

TEST_F(DockingBehaviour, CoolToolBarMovesLiveOutToFloatAndBackToDock)
{
    frame.liveDrag = 1;
    COXCoolToolBar cool;
    ASSERT_TRUE(cool.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE870));
    const UINT ids[] = {kButtonIds[0], ID_SEPARATOR, kButtonIds[1]};
    ASSERT_TRUE(cool.SetButtons(ids, 3));
    cool.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&cool, AFX_IDW_DOCKBAR_TOP);
    Layout();
    COXSizeDockBar* pTop = Dock(AFX_IDW_DOCKBAR_TOP);
    ASSERT_EQ(pTop, cool.m_pDockBar);
    frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(testsupport::PumpUntilIdle());

    // Pressed on the separator, where no button is.
    CRect separator;
    cool.GetItemRect(1, separator);
    CPoint press = separator.CenterPoint();
    cool.ClientToScreen(&press);
    ASSERT_TRUE(testsupport::MoveCursorTo(press));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::WindowFromPoint(press) == cool.m_hWnd; }));
    CRect window = ScreenRect(&cool);
    const CSize offset = press - window.TopLeft();
    ASSERT_TRUE(testsupport::PressLeftButton());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return cool.IsMoving(); }));
    EXPECT_EQ(cool.m_hWnd, ::GetCapture());

    // Out into the frame's middle: the bar floats with the pressed point under the cursor.
    CRect client;
    frame.GetClientRect(client);
    frame.ClientToScreen(client);
    for (CPoint pt : {client.CenterPoint(), client.CenterPoint() + CPoint(-40, 30)})
    {
        ASSERT_TRUE(testsupport::MoveCursorTo(pt));
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return cool.IsFloating() && ScreenRect(cool.GetParentFrame()).TopLeft() == pt - offset; }))
            << pt.x << "," << pt.y;
        EXPECT_TRUE(cool.GetParentFrame()->IsKindOf(RUNTIME_CLASS(COXSizableMiniDockFrameWnd)));
        EXPECT_TRUE(cool.IsMoving());
    }
    const HWND hFloat = cool.GetParentFrame()->m_hWnd;

    // Ctrl held over the top dock bar: it keeps floating.
    const CPoint overTop(client.left + 150, client.top + 5);
    INPUT key = {};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_CONTROL;
    ASSERT_EQ(1u, ::SendInput(1, &key, sizeof(INPUT)));
    ASSERT_TRUE(testsupport::MoveCursorTo(overTop));
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return ScreenRect(cool.GetParentFrame()).TopLeft() == overTop - offset; }));
    EXPECT_TRUE(cool.IsFloating());
    key.ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(1u, ::SendInput(1, &key, sizeof(INPUT)));
    ASSERT_TRUE(testsupport::PumpUntil([] { return ::GetKeyState(VK_CONTROL) >= 0; }));

    // Back over the top dock bar: docked there, at the cursor.
    ASSERT_TRUE(testsupport::MoveCursorTo(overTop + CPoint(1, 0)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return cool.m_pDockBar == pTop; }));
    EXPECT_FALSE(cool.IsFloating());
    EXPECT_EQ(pTop->m_hWnd, ::GetParent(cool.m_hWnd));
    ASSERT_TRUE(testsupport::ReleaseLeftButton());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !cool.IsMoving(); }));
    Layout();
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_FALSE(::IsWindow(hFloat) && ::IsWindowVisible(hFloat)) << "the emptied floating frame goes";
    EXPECT_NEAR(ScreenRect(pTop).top, ScreenRect(&cool).top, 2) << "in the dock bar's first row";
    EXPECT_GT(ScreenRect(&cool).Height(), 0);

    // A move after the release moves nothing.
    const CRect docked = ScreenRect(&cool);
    ASSERT_TRUE(testsupport::MoveCursorTo(client.CenterPoint()));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(docked, ScreenRect(&cool));
    cool.DestroyWindow();
}

} // namespace
