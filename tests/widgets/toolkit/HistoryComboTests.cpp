/*
 * Runs a history drop-down and its attached toolbar as live windows inside a host window and
 * checks list order, deletion notices, registry storage, toolbar placement and button commands.
 * The fixture supplies the host, an application object whose section key is used for stored
 * values, and helpers that read the list and registry independently of the control's own load and
 * save code. Each test calls MakeCombo before touching the combo, because the fixture leaves that
 * pointer empty. Raw registry writes feed the restore tests with data the control would not save
 * itself, and cleanup destroys the combo's window while host and application still exist.
 */
#include "widgets/toolkit/OXHistoryCombo.h"
#include "ToolkitProfile.h"
#include "ToolkitTestHost.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using toolkittest::HostWindow;

namespace
{

// Identifies the combo in the WM_COMMAND messages the host records; the extra edit in the focus
// test takes 311 so the two stay distinct.
const UINT kComboId = 310;

class HistoryComboTest : public ::testing::Test
{
protected:
    // Returns void because ASSERT_TRUE leaves a function with a plain return.
    void MakeCombo(int position = COXHistoryCombo::TBPRightCenter)
    {
        combo.reset(new COXHistoryCombo(position, FALSE));
        // For a drop-down style the rectangle's height covers the opened list too, so the closed
        // control is shorter than 200. Tests that need its bounds ask the window.
        ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                  CRect(120, 100, 260, 300), &host, kComboId));
    }
    void TearDown() override
    {
        // The window may never have been created, or a test may have destroyed it already, so the
        // handle is checked before destroying.
        if (combo && ::IsWindow(combo->m_hWnd)) combo->DestroyWindow();
        combo.reset();
    }
    std::vector<CString> Entries() const
    {
        // Reads the control from index 0 down, so comparisons cover order as well as content.
        std::vector<CString> entries;
        for (int i = 0; i < combo->GetCount(); ++i)
        {
            CString text;
            combo->GetLBText(i, text);
            entries.push_back(text);
        }
        return entries;
    }
    CString RegistryKey() const { return app.SectionKey(L"HistoryCombo"); }
    CString StoredValue(LPCWSTR name) const
    {
        WCHAR text[512] = {};
        DWORD size = sizeof(text);
        if (::RegGetValueW(HKEY_CURRENT_USER, RegistryKey(), name, RRF_RT_REG_SZ, NULL, text, &size) != ERROR_SUCCESS)
            return L"<none>";
        return text;
    }
    // Stores exactly the given type and byte count, adding no terminator, so a test can write
    // values that are malformed as text.
    void StoreRaw(LPCWSTR name, DWORD type, const void* data, DWORD size) const
    {
        HKEY key = NULL;
        // Opens the key or creates it, so a value can be planted before the combo has saved
        // anything.
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKey(), 0, NULL, 0, KEY_WRITE, NULL, &key, NULL));
        ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        ::RegCloseKey(key);
    }
    // The toolbar's rectangle in the host's client coordinates.
    CRect ToolbarRect() const
    {
        CRect rect;
        combo->GetToolbar()->GetWindowRect(&rect);
        host.ScreenToClient(&rect);
        return rect;
    }

    // Members are destroyed in reverse order: combo, then its parent window, then the application
    // object. Keep this order when adding members.
    toolkittest::TestProfileApp app;
    HostWindow host{toolkittest::VisibleHost().At(0, 0, 500, 420)};
    std::unique_ptr<COXHistoryCombo> combo;
};

} // namespace

TEST_F(HistoryComboTest, NewestFirstAtMostSix)
{
    MakeCombo();
    EXPECT_FALSE(combo->AddNewItem(L"")); // and no window text either
    EXPECT_EQ(0, combo->GetCount());
    for (const wchar_t* text : {L"a", L"b", L"c"}) EXPECT_TRUE(combo->AddNewItem(text));
    EXPECT_EQ((std::vector<CString>{L"c", L"b", L"a"}), Entries());

    // FALSE means no new entry was made, not that nothing changed: c, b, a becomes a, c, b and the
    // count stays at three.
    EXPECT_FALSE(combo->AddNewItem(L"a")); // there already: moved to the top
    EXPECT_EQ((std::vector<CString>{L"a", L"c", L"b"}), Entries());
    EXPECT_EQ(0, combo->GetCurSel());
    // The packed result holds the selection's start in the low word and its end in the high word,
    // so (0, 1) is the whole one-letter text.
    DWORD selection = combo->GetEditSel();
    CString text;
    combo->GetWindowText(text);
    EXPECT_EQ(CString(L"a"), text);
    EXPECT_EQ(MAKELONG(0, 1), static_cast<LONG>(selection));

    for (const wchar_t* more : {L"d", L"e", L"f"}) combo->AddNewItem(more);
    EXPECT_EQ(6, combo->GetCount());
    // Before this the list is f, e, d, a, c, b. The entry at the bottom goes, and that is "b"
    // although "a" was added earlier, because adding "a" again renewed its place.
    combo->AddNewItem(L"g");
    EXPECT_EQ((std::vector<CString>{L"g", L"f", L"e", L"d", L"a", L"c"}), Entries()); // "b" dropped

    combo->SetWindowText(L"typed");
    EXPECT_TRUE(combo->AddNewItem()); // the current text
    EXPECT_EQ(CString(L"typed"), Entries().front());
}

TEST_F(HistoryComboTest, DeletingTellsTheParentUnlessTheLastWent)
{
    MakeCombo();
    // Added in reverse, so the list reads a, b, c from the top.
    for (const wchar_t* text : {L"c", L"b", L"a"}) combo->AddNewItem(text);
    host.commands.clear();

    // Selecting from code sends no CBN_SELCHANGE, so the one counted below comes from the
    // deletion. The index stays 1 and now means "c".
    combo->SetCurSel(1);
    ASSERT_TRUE(combo->DeleteHistoryItem()); // the selection, "b"
    EXPECT_EQ((std::vector<CString>{L"a", L"c"}), Entries());
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_EQ(1, host.CountCommands(kComboId, CBN_SELCHANGE));

    ASSERT_TRUE(combo->DeleteHistoryItem(1)); // the last: the one before is selected silently
    EXPECT_EQ((std::vector<CString>{L"a"}), Entries());
    EXPECT_EQ(0, combo->GetCurSel());
    // The recorded commands were not cleared in between, so an unchanged total of 1 proves this
    // deletion sent nothing.
    EXPECT_EQ(1, host.CountCommands(kComboId, CBN_SELCHANGE));

    EXPECT_FALSE(combo->DeleteHistoryItem(5));
    // Without an argument the selection is deleted, so having none makes the call fail.
    combo->SetCurSel(-1);
    EXPECT_FALSE(combo->DeleteHistoryItem());
}

TEST_F(HistoryComboTest, HistoryRoundTripsThroughTheRegistry)
{
    MakeCombo();
    for (const wchar_t* text : {L"a", L"b", L"c"}) combo->AddNewItem(text);
    // With no text in the edit, the save has nothing to put in front and the value is just the
    // three entries.
    combo->SetWindowText(L"");
    ASSERT_TRUE(combo->SaveContents(L"Recent", NULL, NULL, HKEY_CURRENT_USER, TRUE));
    EXPECT_EQ(CString(L"c|b|a"), StoredValue(L"Recent"));

    // Emptied first, so whatever is listed afterwards must have come from the registry.
    combo->ResetContent();
    ASSERT_TRUE(combo->RestoreContents(L"Recent"));
    EXPECT_EQ((std::vector<CString>{L"c", L"b", L"a"}), Entries());
    EXPECT_EQ(0, combo->GetCurSel());

    // Saving adds the current text first when asked.
    combo->SetWindowText(L"new");
    ASSERT_TRUE(combo->SaveContents(L"Recent"));
    EXPECT_EQ(CString(L"new|c|b|a"), StoredValue(L"Recent"));

    // An empty history deletes the value.
    combo->ResetContent();
    combo->SetWindowText(L"");
    ASSERT_TRUE(combo->SaveContents(L"Recent", NULL, NULL, HKEY_CURRENT_USER, FALSE));
    EXPECT_EQ(CString(L"<none>"), StoredValue(L"Recent"));

    // Names that allow no registry access.
    EXPECT_FALSE(combo->SaveContents(L""));
    EXPECT_FALSE(combo->RestoreContents(NULL));
    // A missing value is an empty history, still a successful read.
    combo->AddNewItem(L"x");
    // The "x" added just before disappears: restoring replaces the list instead of merging into
    // it.
    EXPECT_TRUE(combo->RestoreContents(L"Missing"));
    EXPECT_EQ(0, combo->GetCount());
}

TEST_F(HistoryComboTest, RestoringSelectsTheWholeTextWhenTheFocusIsInTheCombosEdit)
{
    MakeCombo();
    const std::wstring stored = L"first entry|second";
    // Registry sizes are in bytes and include the terminator: 18 characters plus one, times two,
    // is 38.
    StoreRaw(L"Recent", REG_SZ, stored.c_str(), static_cast<DWORD>((stored.size() + 1) * sizeof(wchar_t)));
    COMBOBOXINFO info = {};
    // GetComboBoxInfo fails unless the structure's size is filled in first.
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetComboBoxInfo(combo->m_hWnd, &info));
    ASSERT_TRUE(host.BringToFront());
    CEdit elsewhere;
    ASSERT_TRUE(elsewhere.Create(WS_CHILD | WS_VISIBLE, CRect(300, 10, 400, 30), &host, 311));
    const struct
    {
        const char* focus;
        HWND window;
        bool selected;
    } cases[] = {
        {"in the combo's edit", info.hwndItem, true}, // where a drop-down combo hands its focus on
        {"elsewhere", elsewhere.m_hWnd, false},
    };
    for (const auto& c : cases)
    {
        // Focus goes to the combo rather than straight to its edit, so the system's own hand-over
        // is part of the case; the assertion below confirms where it ended up.
        if (c.window == info.hwndItem)
            combo->SetFocus();
        else
            ::SetFocus(c.window);
        ASSERT_EQ(c.window, ::GetFocus()) << c.focus;
        // The combo asks for the whole text itself; the system's combo may select it as well.
        testsupport::MessageRecorder recorder(combo->m_hWnd);
        // Recording starts after the focus change, so selection messages caused by gaining focus
        // are not counted against the restore.
        recorder.RecordOnly({CB_SETEDITSEL});
        ASSERT_TRUE(combo->RestoreContents(L"Recent")) << c.focus;
        CString text;
        combo->GetWindowText(text);
        EXPECT_EQ(CString(L"first entry"), text) << c.focus;
        if (c.selected)
        {
            // Start 0 and end -1 ask for the whole text. Reading it back gives the real end, 11,
            // the length of "first entry".
            EXPECT_MESSAGES(recorder, {{CB_SETEDITSEL, testsupport::kSent | testsupport::kLParam, 0,
                                        static_cast<LPARAM>(MAKELONG(0, -1))}});
            EXPECT_EQ(MAKELONG(0, 11), combo->GetEditSel()) << c.focus;
        }
        else
            EXPECT_EQ("", recorder.Compare({})) << c.focus;
    }
}

TEST_F(HistoryComboTest, StoredValuesAreReadOnlyAsTerminatedText)
{
    MakeCombo();
    const struct
    {
        const char* what;
        DWORD type;
        std::wstring data;
        DWORD bytes; // 0: the whole string with its terminator
        // Empty pieces between separators vanish, while a value of the wrong type or without a
        // terminator yields no entries at all.
        std::vector<CString> expected;
    } cases[] = {
        {"two separators", REG_SZ, L"a||b", 0, {L"a", L"b"}},
        {"separators at the ends", REG_SZ, L"|a|", 0, {L"a"}},
        {"binary", REG_BINARY, L"a|b", 0, {}},
        {"expandable", REG_EXPAND_SZ, L"a|b", 0, {}},
        {"no terminator within", REG_SZ, L"abcdefgh", 8, {}}, // text follows: nothing adds one
    };
    for (const auto& c : cases)
    {
        // The explicit 8 bytes cover four characters, "abcd", so the stored data ends without a
        // terminator.
        const DWORD bytes = c.bytes != 0 ? c.bytes : static_cast<DWORD>((c.data.size() + 1) * sizeof(wchar_t));
        StoreRaw(L"Value", c.type, c.data.c_str(), bytes);
        // Gives the list something to lose, so an expected empty result cannot pass merely because
        // nothing was loaded.
        combo->AddNewItem(L"before");
        // Even a rejected value counts as a successful read, in the same way as a missing one.
        EXPECT_TRUE(combo->RestoreContents(L"Value")) << c.what;
        EXPECT_EQ(c.expected, Entries()) << c.what;
    }
}

TEST_F(HistoryComboTest, AutoPersistentLoadsNowAndSavesWhenDestroyed)
{
    MakeCombo();
    // Eight bytes are the three characters of "x|y" plus the terminator.
    StoreRaw(L"Folders", REG_SZ, L"x|y", 8);
    ASSERT_TRUE(combo->SetAutoPersistent(L"Folders"));
    EXPECT_EQ((std::vector<CString>{L"x", L"y"}), Entries());
    combo->SetWindowText(L"z");
    // Only the window goes; the C++ object stays and remembers the value name. The text "z", never
    // added to the list, is saved in front of x and y.
    combo->DestroyWindow();
    EXPECT_EQ(CString(L"z|x|y"), StoredValue(L"Folders"));

    // Created again: the new window restores what the old one saved.
    ASSERT_TRUE(
        combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, CRect(120, 100, 260, 300), &host, kComboId));
    // No second SetAutoPersistent call was needed: creating the window was enough to load the
    // entries.
    EXPECT_EQ((std::vector<CString>{L"z", L"x", L"y"}), Entries());
    EXPECT_TRUE(::IsWindow(combo->GetToolbar()->m_hWnd));
}

TEST_F(HistoryComboTest, ToolbarSitsWhereThePositionTableSays)
{
    MakeCombo(COXHistoryCombo::TBPRightCenter);
    CMFCToolBar* bar = combo->GetToolbar();
    ASSERT_TRUE(::IsWindow(bar->m_hWnd));
    EXPECT_EQ(host.m_hWnd, ::GetParent(bar->m_hWnd));
    // The toolbar is a child of the host, yet the combo is its owner, which is how button commands
    // and state queries reach the combo first.
    EXPECT_EQ(combo.get(), bar->GetOwner());
    EXPECT_EQ(3, bar->GetCount()); // Add, Delete, Browse
    EXPECT_EQ(static_cast<UINT>(ID_OXHISTORY_COMBO_BROWSE), bar->GetItemID(2));
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_FALSE(combo->IsTouching()); // every placement after the first overlaps by a border

    CRect window;
    combo->GetWindowRect(&window);
    host.ScreenToClient(&window);
    // All positions below are in the host's client coordinates, the same system ToolbarRect uses.
    const int L = window.left, T = window.top, R = window.right, B = window.bottom;
    const CSize size = bar->CalcFixedLayout(FALSE, TRUE);
    const int W = size.cx, H = size.cy;
    // Without touching, the bar is pushed over the combo by the border on the facing side, so the
    // border does not show as a gap.
    const int bl = bar->m_cxLeftBorder, br = bar->m_cxRightBorder, bt = bar->m_cyTopBorder, bb = bar->m_cyBottomBorder;
    const struct
    {
        int position;
        BOOL touching;
        // Centred positions halve the height difference, which may be negative: a 24-high combo
        // with a 30-high bar gives -3, so the bar starts 3 above the combo's top.
        CPoint topLeft;
    } cases[] = {
        {COXHistoryCombo::TBPTopLeft, TRUE, CPoint(L - bl, T - H)},
        {COXHistoryCombo::TBPTopLeft, FALSE, CPoint(L - bl, T - H + bt)},
        {COXHistoryCombo::TBPBottomRight, TRUE, CPoint(R - W + br, B)},
        {COXHistoryCombo::TBPBottomRight, FALSE, CPoint(R - W + br, B - bb)},
        {COXHistoryCombo::TBPLeftCenter, TRUE, CPoint(L - W, T + (B - T - H) / 2)},
        {COXHistoryCombo::TBPLeftCenter, FALSE, CPoint(L - W + bl, T + (B - T - H) / 2)},
        {COXHistoryCombo::TBPRightCenter, TRUE, CPoint(R, T + (B - T - H) / 2)},
        {COXHistoryCombo::TBPRightCenter, FALSE, CPoint(R - br, T + (B - T - H) / 2)},
    };
    for (const auto& c : cases)
    {
        combo->PositionToolbar(c.position, c.touching);
        EXPECT_EQ(CRect(c.topLeft, size), ToolbarRect()) << c.position << " touching " << c.touching;
        EXPECT_TRUE(bar->IsWindowVisible());
    }

    // Moving the combo moves the toolbar with it (overlapping).
    combo->PositionToolbar(COXHistoryCombo::TBPTopLeft, TRUE);
    combo->MoveWindow(40, 200, 140, 200);
    // The constants above describe the place before the move, so the rectangle is read again.
    combo->GetWindowRect(&window);
    host.ScreenToClient(&window);
    EXPECT_EQ(CPoint(window.left - bl, window.top - H + bt), ToolbarRect().TopLeft());

    // Hides the bar but keeps its window, so choosing a real position later shows it again.
    combo->PositionToolbar(COXHistoryCombo::TBPNone, FALSE);
    EXPECT_FALSE(bar->IsWindowVisible());
    combo->PositionToolbar(COXHistoryCombo::TBPRightCenter, FALSE);
    EXPECT_TRUE(bar->IsWindowVisible());
    for (int i = 0; i < COXHistoryCombo::kButtonFlagCount; ++i) combo->ShowButton(i, FALSE);
    // With no button left to show, the refresh hides the whole bar; one visible button brings it
    // back.
    combo->RefreshToolbar();
    EXPECT_FALSE(bar->IsWindowVisible());
    combo->ShowButton(1, TRUE);
    combo->RefreshToolbar();
    EXPECT_TRUE(bar->IsWindowVisible());
    ASSERT_EQ(1, bar->GetCount());
    UINT id = 0, style = 0;
    // Starts at a value that differs from the expected image, so a call that fills in nothing is
    // noticed.
    int image = -1;
    bar->GetButtonInfo(0, id, style, image);
    EXPECT_EQ(static_cast<UINT>(ID_OXHISTORY_COMBO_DELETE), id);
    EXPECT_EQ(1, image); // its own image kept
}

TEST_F(HistoryComboTest, ButtonsAddAndDeleteAndFollowTheCombosState)
{
    MakeCombo();
    CMFCToolBar* bar = combo->GetToolbar();
    // Sends the idle update by hand, since no message loop runs here to do it, then reads the
    // state the button was given. Each call therefore reflects the combo as it is at that moment.
    const auto enabled = [&](UINT id)
    {
        bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        return (bar->SendMessage(TB_GETSTATE, id) & TBSTATE_ENABLED) != 0;
    };
    // A click on the button, as the toolbar control sees it.
    const auto click = [&](UINT id)
    {
        CRect button;
        bar->GetItemRect(bar->CommandToIndex(id), button);
        const LPARAM at = MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y);
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        bar->SendMessage(WM_LBUTTONUP, 0, at);
    };
    EXPECT_FALSE(enabled(ID_OXHISTORY_COMBO_ADD));    // no text
    EXPECT_FALSE(enabled(ID_OXHISTORY_COMBO_DELETE)); // no selection
    EXPECT_TRUE(enabled(ID_OXHISTORY_COMBO_BROWSE));

    combo->SetWindowText(L"clip folder");
    EXPECT_TRUE(enabled(ID_OXHISTORY_COMBO_ADD));
    click(ID_OXHISTORY_COMBO_ADD);
    EXPECT_EQ((std::vector<CString>{L"clip folder"}), Entries());
    // Adding also selected the new entry, which is what makes deletion available.
    EXPECT_TRUE(enabled(ID_OXHISTORY_COMBO_DELETE));
    click(ID_OXHISTORY_COMBO_DELETE);
    EXPECT_EQ(0, combo->GetCount());

    combo->SetWindowText(L"x");
    combo->EnableWindow(FALSE);
    EXPECT_FALSE(bar->IsWindowEnabled());
    EXPECT_FALSE(enabled(ID_OXHISTORY_COMBO_ADD));
    combo->EnableWindow(TRUE);
    EXPECT_TRUE(bar->IsWindowEnabled());

    // A command the combo does not know goes on to the parent, from the toolbar.
    host.commands.clear();
    // BN_CLICKED is 0, which is the notification code counted below.
    combo->SendMessage(WM_COMMAND, MAKEWPARAM(4321, BN_CLICKED), reinterpret_cast<LPARAM>(bar->m_hWnd));
    EXPECT_EQ(1, host.CountCommands(4321, 0));
}

TEST_F(HistoryComboTest, TooltipsShowTheSecondPartOfTheCommandString)
{
    MakeCombo();
    // By MFC convention a command's string resource holds the status bar prompt, a newline and
    // then the tooltip. The reserved command has no button on the default bar, yet gets its text,
    // so the lookup goes by command ID.
    const struct
    {
        UINT id;
        const wchar_t* tip;
    } cases[] = {{ID_OXHISTORY_COMBO_ADD, L"Add"},
                 {ID_OXHISTORY_COMBO_DELETE, L"Delete (Delete)"},
                 {ID_OXHISTORY_COMBO_BROWSE, L"Browse"},
                 {ID_OXHISTORY_COMBO_RESERVED2, L"Reserved"}};
    for (const auto& c : cases)
    {
        NMTTDISPINFOW info = {};
        info.hdr.hwndFrom = combo->GetToolbar()->m_hWnd; // a window of the thread, as the tooltip is
        info.hdr.idFrom = c.id;
        info.hdr.code = TTN_NEEDTEXTW;
        combo->SendMessage(WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&info));
        EXPECT_STREQ(c.tip, info.lpszText) << c.id;
    }
    // Zeroed, so the text pointer starts as null and must still be null after a request for an ID
    // without a string.
    NMTTDISPINFOW missing = {};
    missing.hdr.hwndFrom = combo->GetToolbar()->m_hWnd;
    missing.hdr.idFrom = 4999; // no such string
    missing.hdr.code = TTN_NEEDTEXTW;
    combo->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&missing));
    EXPECT_EQ(nullptr, missing.lpszText);
}
