// The toolkit's toolbars on real windows: the base toolbar's alignment, the cool toolbar's
// creation, texts, command updates and layout, and the menu bar's item texts.
#include "widgets/toolkit/MFCToolBar.h"
#include "widgets/toolkit/OXCoolToolBar.h"
#include "widgets/toolkit/OXMenuBar.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// This id names both the toolbar resource that is loaded and the bar's own control id. The
// resource's two buttons have consecutive command ids, which lets one call to SetButtonTextFromID
// name both of them as a range.
const UINT kToolBarId = 28134;
const UINT kCategorized = 28135;
const UINT kAlphabetic = 28136;

// Stands for the owner that the bar asks for its button states. Only the categorized command has
// an update handler, so the alphabetic button shows what happens to a command that nobody answers.
class TestFrame : public CFrameWnd
{
public:
    // Takes the values of CCmdUI::SetCheck: 0 for unchecked, 1 for checked, 2 for indeterminate.
    int nCheck = 1;
    BOOL bEnable = TRUE;
    // CFrameWnd's own PostNcDestroy deletes the object. This frame is a member of the fixture, so
    // the empty override keeps the end of the window from freeing memory that was not allocated on
    // its own.
    void PostNcDestroy() override {}

protected:
    afx_msg void OnUpdateCategorized(CCmdUI* pCmdUI)
    {
        pCmdUI->SetCheck(nCheck);
        pCmdUI->Enable(bEnable);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(kCategorized, &TestFrame::OnUpdateCategorized)
END_MESSAGE_MAP()

// The layout operations are the bar's own; the tests call them on records.
class TestCoolBar : public COXCoolToolBar
{
public:
    using COXCoolToolBar::m_hIcon;
};

// Builds a chain of parents: a host window, a child frame inside it, and the bar inside the frame.
// SetUp stops at the frame, so a test that needs the loaded bar calls CreateBar first.
class CoolToolBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, testsupport::CreateHostWindow(host));
        ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host));
    }
    // The ASSERT macros return only from this helper, so after a failure here the calling test
    // still goes on.
    void CreateBar(DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC)
    {
        ASSERT_TRUE(bar.Create(&frame, dwStyle, kToolBarId));
        ASSERT_TRUE(bar.LoadToolBar(kToolBarId));
    }
    static TBBUTTON Button(int id, BYTE style = TBSTYLE_BUTTON, int width = 0, BYTE state = TBSTATE_ENABLED)
    {
        TBBUTTON button = {};
        button.idCommand = id;
        button.fsStyle = style;
        button.fsState = state;
        // For a separator iBitmap is the width in pixels and not an image index. Button(0,
        // TBSTYLE_SEP, 6) is a gap of 6, while for an ordinary button the width argument is
        // ignored and image 0 is used.
        button.iBitmap = (style & TBSTYLE_SEP) ? width : 0;
        button.iString = -1;
        return button;
    }

    // Members are destroyed in reverse order, so the bar goes before its frame and the frame
    // before its host.
    CWnd host;
    TestFrame frame;
    TestCoolBar bar;
};

TEST(ComCtlVersion, IsReadFromTheLibraryAndAtLeastTheDropDownVersion)
{
    DWORD dwMajor = 0, dwMinor = 0;
    ASSERT_EQ(S_OK, COXCoolToolBar::GetComCtlVersion(&dwMajor, &dwMinor));
    // Packing the major number into the high word lets one comparison order by major first and
    // minor second: version 4.71 would be 0x00040047.
    EXPECT_GE((dwMajor << 16) | dwMinor, (DWORD)OX_COMCTL_DROPDOWN_VERSION);
    EXPECT_EQ(E_INVALIDARG, COXCoolToolBar::GetComCtlVersion(NULL, &dwMinor));
    EXPECT_EQ(E_INVALIDARG, COXCoolToolBar::GetComCtlVersion(&dwMajor, NULL));
    COXCoolToolBar first; // the first bar measures it for the process
    EXPECT_EQ((dwMajor << 16) | dwMinor, COXCoolToolBar::GetComCtlVersionValue());
}

TEST_F(CoolToolBar, TheBaseBarIsAlignedToTheTopOnly)
{
    struct Case
    {
        DWORD dwStyle;
        DWORD dwExpected;
    };
    // CBRS_LEFT and CBRS_BOTTOM each combine an alignment bit with a border bit on the opposite
    // side. Only the alignment is replaced, so CBRS_LEFT ends up aligned to the top with its right
    // border kept, and CBRS_BOTTOM keeps its top border.
    const Case cases[] = {
        {CBRS_ALIGN_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_GRIPPER,
         CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_GRIPPER},
        {CBRS_LEFT | CBRS_SIZE_DYNAMIC, CBRS_ALIGN_TOP | CBRS_BORDER_RIGHT | CBRS_SIZE_DYNAMIC},
        {CBRS_BOTTOM | CBRS_BORDER_3D, CBRS_ALIGN_TOP | CBRS_BORDER_TOP | CBRS_BORDER_3D},
    };
    for (const Case& c : cases)
    {
        CMFCToolBar viaCreateEx;
        ASSERT_TRUE(viaCreateEx.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | c.dwStyle));
        EXPECT_EQ(c.dwExpected, viaCreateEx.GetBarStyle()) << std::hex << c.dwStyle;
        // Create goes through the same CreateEx.
        CMFCToolBar viaCreate;
        ASSERT_TRUE(viaCreate.Create(&frame, WS_CHILD | WS_VISIBLE | c.dwStyle));
        EXPECT_EQ(c.dwExpected, viaCreate.GetBarStyle()) << std::hex << c.dwStyle;
    }
}

TEST_F(CoolToolBar, IsCreatedFlatTransparentWithDropDownArrows)
{
    CreateBar();
    EXPECT_EQ((DWORD)(TBSTYLE_FLAT | TBSTYLE_TRANSPARENT), bar.GetStyle() & (TBSTYLE_FLAT | TBSTYLE_TRANSPARENT));
    EXPECT_TRUE(bar.GetStyle() & WS_CLIPCHILDREN);
    EXPECT_TRUE(bar.SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
    EXPECT_TRUE(bar.IsDropDownArrowStyle());
    EXPECT_EQ(CRect(0, 0, 0, 0), bar.GetBorders());
    // CBRS_TOP brings the bottom border along with the top alignment. The window styles passed in
    // the same argument do not appear in the bar style.
    EXPECT_EQ(CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
              (LONG)bar.GetBarStyle());
    // Turning the arrows off clears the control's extended style and what the bar reports, but the
    // arrow width can still be asked for.
    bar.SetDropDownArrow(FALSE);
    EXPECT_FALSE(bar.SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
    EXPECT_FALSE(bar.IsDropDownArrowStyle());
    EXPECT_GT(bar.GetArrowWidth(), 0);
    EXPECT_EQ(TTID_NOTSET, bar.GetTextType());
}

TEST_F(CoolToolBar, TakesItsButtonTextsByType)
{
    CreateBar();
    struct Case
    {
        int nType;
        // Differs from nType only for the unknown type 7, which is stored as TTID_NONE.
        int nStoredType;
        const wchar_t* first;
        const wchar_t* second;
    };
    // The rows run in order on one bar and build on each other. TTID_NOTSET keeps the texts of the
    // TTID_PLAIN row before it, and the texts cleared by TTID_NONE have to come back in the row
    // after. The last row leaves both texts empty, which the range check below relies on.
    const Case cases[] = {
        {TTID_PLAIN, TTID_PLAIN, L"Categorized", L"Alphabetic"},
        {TTID_TOOLTIP, TTID_TOOLTIP, L"Show categorized", L"Show alphabetic"},
        {TTID_NONE, TTID_NONE, L"", L""},
        {TTID_PLAIN, TTID_PLAIN, L"Categorized", L"Alphabetic"},
        {TTID_NOTSET, TTID_NOTSET, L"Categorized", L"Alphabetic"}, // left alone
        {7, TTID_NONE, L"", L""},
        {TTID_MENU, TTID_MENU, L"", L""}, // no main window with a menu
    };
    for (const Case& c : cases)
    {
        bar.SetButtonTextFromID(kCategorized, kAlphabetic, c.nType);
        EXPECT_EQ(c.nStoredType, bar.GetTextType()) << c.nType;
        EXPECT_EQ(CString(c.first), bar.GetButtonText(0)) << c.nType;
        EXPECT_EQ(CString(c.second), bar.GetButtonText(1)) << c.nType;
    }
    // Outside the range nothing changes.
    bar.SetButtonTextFromID(kCategorized, kCategorized, TTID_TOOLTIP);
    EXPECT_EQ(CString(L"Show categorized"), bar.GetButtonText(0));
    EXPECT_EQ(CString(L""), bar.GetButtonText(1));
}

TEST_F(CoolToolBar, TakesMenuTextsFromTheMainWindowsMenu)
{
    CreateBar();
    // Menu texts are looked up through the application's main window, so the test supplies an
    // application object and a second window apart from the fixture's host.
    CWinApp app;
    CWnd mainWnd;
    ASSERT_NE(nullptr, testsupport::CreateHostWindow(mainWnd));
    // The command sits in a popup one level below the menu bar, so the search has to enter
    // submenus. Once SetMenu has attached the menu, the window destroys it along with itself,
    // which is why nothing here calls DestroyMenu.
    HMENU hMenu = ::CreateMenu();
    HMENU hView = ::CreatePopupMenu();
    ::AppendMenuW(hView, MF_STRING, kCategorized, L"&Categorized\tCtrl+1");
    ::AppendMenuW(hMenu, MF_POPUP, (UINT_PTR)hView, L"&View");
    ::SetMenu(mainWnd.m_hWnd, hMenu);
    app.m_pMainWnd = &mainWnd;
    bar.SetButtonTextFromID(kCategorized, kAlphabetic, TTID_MENU);
    // The text ends at the tab that separates the label from its shortcut, and the ampersand
    // stays.
    EXPECT_EQ(CString(L"&Categorized"), bar.GetButtonText(0));
    EXPECT_EQ(CString(L""), bar.GetButtonText(1)); // not in the menu
    // Cleared first, so that the application is not left pointing at a window that is gone.
    app.m_pMainWnd = NULL;
    mainWnd.DestroyWindow();
}

TEST_F(CoolToolBar, UpdatesButtonStatesFromTheFramesHandlers)
{
    CreateBar();
    // The wParam says whether commands without a handler are to be disabled. FALSE leaves the
    // alphabetic button alone until the last update of this test passes TRUE.
    bar.SendMessage(WM_IDLEUPDATECMDUI, FALSE, 0);
    EXPECT_EQ(TBSTATE_ENABLED | TBSTATE_CHECKED, bar.SendMessage(TB_GETSTATE, kCategorized));
    // The button's style is not touched: it stays a plain button.
    TBBUTTON button = {};
    bar.SendMessage(TB_GETBUTTON, 0, (LPARAM)&button);
    EXPECT_EQ(TBSTYLE_BUTTON, button.fsStyle);

    frame.nCheck = 2;
    frame.bEnable = FALSE;
    bar.SendMessage(WM_IDLEUPDATECMDUI, FALSE, 0);
    // The exact comparison shows that the earlier checked bit is gone: indeterminate replaces it,
    // and the disabled button loses TBSTATE_ENABLED as well.
    EXPECT_EQ(TBSTATE_INDETERMINATE, bar.SendMessage(TB_GETSTATE, kCategorized));
    frame.nCheck = 0;
    frame.bEnable = TRUE;
    bar.SendMessage(WM_IDLEUPDATECMDUI, FALSE, 0);
    EXPECT_EQ(TBSTATE_ENABLED, bar.SendMessage(TB_GETSTATE, kCategorized));
    // Without any handler the button is disabled when the idle update asks for it.
    EXPECT_TRUE(bar.SendMessage(TB_GETSTATE, kAlphabetic) & TBSTATE_ENABLED);
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_FALSE(bar.SendMessage(TB_GETSTATE, kAlphabetic) & TBSTATE_ENABLED);
}

TEST_F(CoolToolBar, WrapsRowsAtPlainSeparatorsAndNeverAtControls)
{
    CreateBar();
    const int cx = bar.GetButtonSize().cx;
    const TBBUTTON b = Button(1);
    const TBBUTTON sep = Button(0, TBSTYLE_SEP, 6);
    // The id tells the two kinds apart: a plain separator has id 0, a control's placeholder has
    // the control's own id.
    const TBBUTTON control = Button(500, TBSTYLE_SEP, 40); // a window placed over a separator
    TBBUTTON hidden = Button(2);
    hidden.fsState |= TBSTATE_HIDDEN;
    struct Case
    {
        const char* name;
        std::vector<TBBUTTON> buttons;
        int nWidth;
        // One more than the number of entries in wraps, because the last row ends without a mark.
        int nRows;
        std::vector<int> wraps; // indexes with TBSTATE_WRAP
    };
    // A plain separator wins over a nearer button: b, sep, b, b, b reaches 3 * cx + 6 at index 3,
    // too much for 3 * cx, and the wrap goes back to index 1. Without a separator it goes on the
    // last button that fits, index 1 of three buttons in 2 * cx. A control is passed over: cx + 40
    // exceeds cx + 10, so the wrap lands on index 0.
    const Case cases[] = {
        {"fits", {b, sep, b}, 2 * cx + 6, 1, {}},
        {"separator preferred", {b, sep, b, b, b}, 3 * cx, 2, {1}},
        {"separator at the break", {b, b, sep, b}, 2 * cx + 3, 2, {2}},
        {"button before the break", {b, b, b}, 2 * cx, 2, {1}},
        {"never at a control", {b, control, b}, cx + 10, 2, {0}},
        {"a control's own separator of id 0", {b, control, sep, b}, cx + 40 + 3, 2, {2}},
        {"hidden buttons take no room", {b, hidden, hidden, b}, 2 * cx, 1, {}},
        {"width 0: every button its row", {b, b, b}, 0, 3, {0, 1}},
    };
    for (const Case& c : cases)
    {
        // WrapToolBar marks the records it is given, so each case works on a copy of the constant
        // table.
        std::vector<TBBUTTON> buttons = c.buttons;
        EXPECT_EQ(c.nRows, bar.WrapToolBar(buttons.data(), (int)buttons.size(), c.nWidth)) << c.name;
        std::vector<int> wraps;
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].fsState & TBSTATE_WRAP) wraps.push_back((int)i);
        EXPECT_EQ(c.wraps, wraps) << c.name;
    }
}

TEST_F(CoolToolBar, MeasuresRowsWithTheirGapsAndTheIndent)
{
    CreateBar();
    const CSize button = bar.GetButtonSize();
    TBBUTTON buttons[] = {Button(1), Button(0, TBSTYLE_SEP, 6), Button(2), Button(3)};
    EXPECT_EQ(CSize(3 * button.cx + 6, button.cy), bar.CalcSize(buttons, 4));
    // A wrapping separator adds its width below its row (flat bar, current common controls).
    buttons[1].fsState |= TBSTATE_WRAP;
    // The first row now holds one button and the second holds two, which sets the width. The
    // separator's 6 pixels move from the width to the height.
    EXPECT_EQ(CSize(2 * button.cx, 2 * button.cy + 6), bar.CalcSize(buttons, 4));
    ASSERT_TRUE(bar.SetIndent(10));
    EXPECT_EQ(CSize(2 * button.cx + 10, 2 * button.cy + 6), bar.CalcSize(buttons, 4));
    // A drop-down button gets the arrow.
    TBBUTTON dropDown[] = {Button(1, TBSTYLE_DROPDOWN)};
    // The indent of 10 set above is still in force, hence the last term.
    EXPECT_EQ(button.cx + bar.GetArrowWidth() + 10, bar.CalcSize(dropDown, 1).cx);
}

TEST_F(CoolToolBar, ReportsItsSizeToTheFrame)
{
    CreateBar();
    const CSize button = bar.GetButtonSize();
    // Docked at the top: the whole width, a button high plus the bottom border line.
    const CSize size = bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_STRETCH);
    // 32767 is the framework's width for a stretched bar, which the frame then cuts to the room it
    // has.
    EXPECT_EQ(CSize(32767, button.cy + 1), size);
    EXPECT_EQ(CSize(2 * button.cx, button.cy + 1), bar.CalcFixedLayout(FALSE, TRUE));
    // Without buttons the bar keeps half a button's height.
    while (bar.GetCount() > 0) bar.DeleteButton(0);
    // The message packs the width into the low word and the height into the high word. Halving is
    // an integer division and the border line is added afterwards, so a height of 23 gives 11 + 1
    // = 12.
    const DWORD dwSize = (DWORD)bar.SendMessage(TB_GETBUTTONSIZE);
    EXPECT_EQ(CSize(LOWORD(dwSize), HIWORD(dwSize) / 2 + 1), bar.CalcFixedLayout(FALSE, TRUE));
}

TEST_F(CoolToolBar, CommitsWrapsToTheControlAndSkipsUnchangedRecords)
{
    CreateBar();
    // A length of 0 leaves no room for two buttons side by side, so the first one gets the wrap
    // and the bar becomes two rows high. LM_COMMIT has the result written to the control, where
    // the next line reads it.
    const CSize committed = bar.CalcDynamicLayout(0, LM_COMMIT);
    EXPECT_TRUE(bar.SendMessage(TB_GETSTATE, kCategorized) & TBSTATE_WRAP);
    EXPECT_EQ(2 * bar.GetButtonSize().cy + 1, committed.cy);
    TBBUTTON record;
    // Reading inverts the enabled bit and writing inverts it back, so a state of zero means an
    // enabled button. A record filled in the control's own convention would disable the button it
    // meant to enable.
    ASSERT_TRUE(bar.GetButtonRecord(1, &record));
    EXPECT_EQ(0, record.fsState & TBSTATE_ENABLED); // enabled reads as 0
    // Writing the same record back changes nothing, whatever its reserved bytes hold.
    HWND hBefore = bar.m_hWnd;
    memset(record.bReserved, 0xAB, sizeof(record.bReserved));
    const LRESULT countBefore = bar.SendMessage(TB_BUTTONCOUNT);
    bar.SetButtonRecord(1, &record);
    EXPECT_EQ(countBefore, bar.SendMessage(TB_BUTTONCOUNT));
    EXPECT_EQ(hBefore, bar.m_hWnd);
    record.fsState |= TBSTATE_ENABLED; // disabled in the framework's view
    bar.SetButtonRecord(1, &record);
    EXPECT_EQ(0, bar.SendMessage(TB_GETSTATE, kAlphabetic) & TBSTATE_ENABLED);
    EXPECT_EQ(kAlphabetic, bar.GetItemID(1));
}

// An owner whose own handler opens a drop-down button's menu under the button.
class DropDownFrame : public CFrameWnd
{
public:
    std::vector<int> items; // the item of each TBN_DROPDOWN the handler got
    void PostNcDestroy() override {}

protected:
    afx_msg void OnDropDown(NMHDR* pNMHDR, LRESULT* pResult)
    {
        const NMTOOLBARW* pToolBar = reinterpret_cast<const NMTOOLBARW*>(pNMHDR);
        // Noted before the menu opens, because TrackPopupMenu returns only when the menu has
        // closed.
        items.push_back(pToolBar->iItem);
        // rcButton is in the bar's client coordinates, while TrackPopupMenu expects screen
        // coordinates.
        CPoint below(pToolBar->rcButton.left, pToolBar->rcButton.bottom);
        ::ClientToScreen(pNMHDR->hwndFrom, &below);
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 1, L"Only item");
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN, below.x, below.y, this);
        *pResult = TBDDRET_DEFAULT;
    }
    // The owner of an open menu gets WM_ENTERIDLE when the menu's own message loop has nothing
    // left to do. Ending the menu there lets TrackPopupMenu return with no user present; otherwise
    // the test would wait inside it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The menu closes as soon as it waits for the user.
        if (message == WM_ENTERIDLE) ::EndMenu();
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

// The notification is matched by control id, so the bar has to be created with kToolBarId to reach
// this handler.
BEGIN_MESSAGE_MAP(DropDownFrame, CFrameWnd)
    ON_NOTIFY(TBN_DROPDOWN, kToolBarId, &DropDownFrame::OnDropDown)
END_MESSAGE_MAP()

TEST(CoolToolBarDropDown, APressOnTheArrowOpensTheOwnersMenu)
{
    testsupport::ParkCursor();
    // The click is made at a screen position, so the window has to be visible and above the
    // others.
    testsupport::HostWindow host(testsupport::HostOptions().Popup().Visible().Topmost().At(60, 60, 400, 120));
    ASSERT_NE(nullptr, host.m_hWnd);
    DropDownFrame frame;
    ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 120), &host));
    COXCoolToolBar bar;
    ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, kToolBarId));
    ASSERT_TRUE(bar.LoadToolBar(kToolBarId));
    // The drop-down style is added to the loaded button, and the frame then lays the bar out again
    // with it before any rectangle is read.
    bar.SetButtonStyle(0, bar.GetButtonStyle(0) | TBSTYLE_DROPDOWN);
    frame.RecalcLayout();
    ASSERT_TRUE(host.BringToFront());
    ASSERT_TRUE(testsupport::PumpUntilIdle());

    CRect button;
    bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&button);
    bar.ClientToScreen(button);
    // The arrow is the right end of the button.
    const CPoint arrow(button.right - 3, button.CenterPoint().y);
    testsupport::MessageRecorder recorder(bar.m_hWnd, true);
    // The frame owns the menu and is the bar's parent, so the message is expected at the parent
    // and not at the bar.
    recorder.RecordOnly({WM_INITMENUPOPUP});
    ASSERT_TRUE(testsupport::ClickOnWindow(bar.m_hWnd, arrow));
    // The bar keeps the item for its skin and lets its owner see the notification.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bar.m_nDropDownItem != -1 && ::GetKeyState(VK_LBUTTON) >= 0; }));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ((int)kCategorized, bar.m_nDropDownItem);
    EXPECT_EQ((std::vector<int>{(int)kCategorized}), frame.items);
    EXPECT_MESSAGES(recorder, {{WM_INITMENUPOPUP, testsupport::kSent | testsupport::kParent}});
    testsupport::ParkCursor();
}

// No window is created: GetItemText works from m_hMenu alone. The command ids 1 and 2 differ from
// the positions 0 and 1, so a lookup by id would give wrong texts. Positions outside the menu, 5
// and -1, give an empty string.
TEST(MenuBar, GivesTopLevelItemTextsWithTheirAmpersands)
{
    COXMenuBar menuBar;
    EXPECT_TRUE(menuBar.IsKindOf(RUNTIME_CLASS(COXCoolToolBar)));
    EXPECT_STREQ("COXMenuBar", menuBar.GetRuntimeClass()->m_lpszClassName);
    menuBar.m_hMenu = ::CreateMenu();
    ::AppendMenuW(menuBar.m_hMenu, MF_STRING, 1, L"&File");
    ::AppendMenuW(menuBar.m_hMenu, MF_STRING, 2, L"&Edit");
    struct Case
    {
        int nPosition;
        const wchar_t* text;
    };
    for (const Case& c : {Case{0, L"&File"}, Case{1, L"&Edit"}, Case{5, L""}, Case{-1, L""}})
        EXPECT_EQ(CString(c.text), menuBar.GetItemText(c.nPosition)) << c.nPosition;
    // The menu is neither changed nor destroyed.
    EXPECT_TRUE(::IsMenu(menuBar.m_hMenu));
    EXPECT_EQ(2, ::GetMenuItemCount(menuBar.m_hMenu));
    ::DestroyMenu(menuBar.m_hMenu);
}

} // namespace
