// The profile chooser: the profile button (COXComboBoxVQ), its pop-up (CDialogProfileMenu) and the
// pop-up's lists (CProfileMenuListCtrl), on real windows with the shipped profiles. Clicks and
// pointer moves are real input; keys go through the framework's pre-translation as in the
// program's message loop, so the pop-up's dialog manager sees Tab and Escape.
#include "app/mainwindow/DialogProfileMenu.h"
#include "app/mainwindow/ProfileButton.h"
#include "app/mainwindow/ProfileMenuListCtrl.h"
#include "core/PrivateMessages.h"
#include "profiles/ProfileManager.h"
#include "support/HostWindow.h"
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <vector>

using testsupport::ClickAt;
using testsupport::ExpectedMessage;
using testsupport::HostOptions;
using testsupport::HostWindow;
using testsupport::kLParam;
using testsupport::kParent;
using testsupport::kSent;
using testsupport::kWParam;
using testsupport::MemoryCanvas;
using testsupport::MessageRecorder;
using testsupport::MoveCursorTo;

namespace
{

// Exercises the profile chooser at three levels: the button with its pop-up, the pop-up without a
// button, and one list without either. The fixtures share a visible host window that records what
// reaches it, and they read the shipped profiles from the global profile manager, whose recent
// list and current profile are reset for the button and pop-up tests. A pick travels from a list
// to the pop-up, on to the button and then, as a posted message, to the host. A list places its
// rows when it paints, so tests that use row positions first wait for a paint or paint into
// memory.
const UINT kButtonId = 1250;
const int kButtonWidth = 260;
const int kButtonHeight = 22;
const int kMenuWidth = 480;
const int kMenuHeight = 180;

// The expected colours are written out as literals, so a changed colour in the controls fails the
// pixel checks instead of changing both sides together.
const COLORREF kFaceColour = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kFaceMenuShownColour = RGB(0x8C, 0xB4, 0xD2);
const COLORREF kOutlineColour = RGB(0xB1, 0xC3, 0xCA);
const COLORREF kListBackground = RGB(0xF3, 0xFE, 0xFF);
const COLORREF kListBorder = RGB(0xC8, 0xC8, 0xC8);
const COLORREF kSelectedRowFill = RGB(0x28, 0x9F, 0xD4);

// GDI+ and the shipped profiles in g_profileManager, once per test process.
class ChooserEnvironment : public ::testing::Environment
{
public:
    // GDI+ is started before the profiles are loaded and before any test draws. A failed ASSERT
    // here leaves the later steps undone.
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
        ASSERT_TRUE(g_profileManager.LoadAllProfiles(CString((testsupport::BuildProgramFolder() + L"\\").c_str())));
        // ResetProfiles selects the first profile by index, so an empty set has to be caught here.
        ASSERT_GT(g_profileManager.m_profiles.GetSize(), 0);
    }

private:
    ULONG_PTR m_token = 0;
};
::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new ChooserEnvironment);

// Only for checking that something does not happen within a time.
void PumpAppFor(DWORD ms)
{
    // The condition is never met, so this pumps for the whole time through the framework's own
    // message handling.
    testsupport::PumpThroughFrameworkUntil([] { return false; }, ms);
}

// WM_MOUSEWHEEL's wParam: the delta in the high word.
WPARAM WheelWParam(int delta) { return MAKEWPARAM(0, (WORD)(short)delta); }

CRect WindowRectOf(HWND window)
{
    CRect rect;
    ::GetWindowRect(window, &rect);
    return rect;
}

// The profiles a visible category row shows, up to the first recent ID without a profile.
std::vector<const AVOutputProfile*> ProfilesShown(int nCategoryRow)
{
    // Works out the expected rows from the manager and not from the list under test. The first
    // null entry ends the row, so anything after a recent ID without a profile is left out as
    // well.
    AVOutputProfileArray profiles;
    g_profileManager.GetProfilesOfType(nCategoryRow, &profiles);
    std::vector<const AVOutputProfile*> shown;
    for (INT_PTR i = 0; i < profiles.GetSize() && profiles[i] != NULL; ++i) shown.push_back(profiles[i]);
    return shown;
}

int VisibleCategoryCount()
{
    // Categories not marked as used get no row in the pop-up, so row numbers count only the used
    // ones.
    int count = 0;
    for (INT_PTR i = 0; i < g_profileManager.m_categories.GetSize(); ++i)
        if (g_profileManager.m_categories[i]->m_bUsed) ++count;
    return count;
}

// The row texts of a list.
std::vector<CString> RowTexts(const CProfileMenuListCtrl& list)
{
    std::vector<CString> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItem(i)->m_strText);
    return texts;
}

std::vector<CString> ShortDescriptions(const std::vector<const AVOutputProfile*>& profiles)
{
    std::vector<CString> texts;
    for (const AVOutputProfile* profile : profiles) texts.push_back(profile->m_strDescShort);
    return texts;
}

void ResetProfiles()
{
    // -1 marks a free slot in the recent list. Without this reset, a pick made in one test would
    // show up in the recent category of the next.
    std::fill(std::begin(g_profileManager.m_recent), std::end(g_profileManager.m_recent), -1);
    g_profileManager.SelectProfileByID(g_profileManager.m_profiles[0]->m_nID);
}

// Opens the members the tests set directly.
class TestChooser : public COXComboBoxVQ
{
public:
    using COXComboBoxVQ::m_bMenuShown;
    using COXComboBoxVQ::m_nArrowWidth;
};

// The main window's stand-in: counts the button's clicks that reach its own handlers (after the
// button had its reflected turn), as a dialog's ON_BN_CLICKED would see them.
class ChooserHost : public HostWindow
{
public:
    // The window is topmost because real clicks go to whatever lies under the pointer. Its place
    // leaves room above the button, whose top is more than 500 pixels down, for a menu 180 pixels
    // high.
    ChooserHost() : HostWindow(HostOptions().Popup().Topmost().Visible().At(300, 420, 420, 200).Title(L"chooser host"))
    {
    }
    int buttonClicks = 0;

protected:
    // The framework also calls this with handler info only to ask whether a handler exists; a null
    // pointer marks a real dispatch. Counting just those keeps queries out of the number of
    // clicks.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (pHandlerInfo == NULL && nID == kButtonId && nCode == BN_CLICKED) ++buttonClicks;
        return HostWindow::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// One visible top-level host for the process: destroying a visible top-level window costs Wine
// seconds, and the process's end takes it down anyway.
ChooserHost& SharedHost()
{
    static ChooserHost* host = new ChooserHost;
    return *host;
}

struct ProfileButtonTest : ::testing::Test
{
    ChooserHost& host = SharedHost();
    TestChooser button;

    void SetUp() override
    {
        // Done before the button is created, so a button that reads the current profile finds the
        // first one. The host outlives the tests, so its records are cleared here too.
        ResetProfiles();
        host.messages.clear();
        host.commands.clear();
        host.notifyCodes.clear();
        host.buttonClicks = 0;
        ASSERT_TRUE(button.Create(_T("button"), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  CRect(40, 100, 40 + kButtonWidth, 100 + kButtonHeight), &host, kButtonId));
        // Delivers what creating the button has queued, so that it isn't mixed up with the
        // messages a test causes.
        testsupport::PumpPending();
    }
    // The mouse capture belongs to the thread and not to the fixture. A test that stops between
    // press and release would otherwise pass it on.
    void TearDown() override { ::ReleaseCapture(); }

    CDialogProfileMenu& Menu() { return button.GetProfileMenu(); }
    // The pop-up's window is made only when it is first opened, so the handle has to be checked
    // before its visibility.
    bool MenuVisible() { return ::IsWindow(Menu().m_hWnd) && Menu().IsWindowVisible(); }
    // Counts arrivals at the host, not selections in the lists, so it tells both that a pick was
    // reported and that it was reported once.
    int SelectionsPosted() const
    {
        return (int)std::count(host.messages.begin(), host.messages.end(), (UINT)WM_PROFILE_SELECTED);
    }

    // A real click on the button's middle, with the host in front.
    void PressButton() { ASSERT_TRUE(ClickAt(WindowRectOf(button.m_hWnd).CenterPoint())); }
    void OpenMenu()
    {
        ASSERT_TRUE(host.BringToFront());
        PressButton();
        // Both the window and the button's own flag are awaited, because they needn't change at
        // the same moment.
        ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return MenuVisible() && button.IsMenuShown(); }));
        // Painted, so the rows have their rectangles.
        ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil(
            [&]
            {
                // An empty rectangle on the first row means that no paint has placed it yet. With
                // no rows there is nothing to wait for.
                return Menu().m_listCategories.GetItemCount() == 0 ||
                       !::IsRectEmpty(&Menu().m_listCategories.GetItem(0)->m_rcItem);
            }));
    }
    // Row rectangles are in client coordinates while real input needs screen coordinates. The row
    // must have been painted, or its rectangle is still empty.
    CPoint RowCentre(CProfileMenuListCtrl& list, int row)
    {
        CPoint centre = CRect(list.GetItemRect(row)).CenterPoint();
        list.ClientToScreen(&centre);
        return centre;
    }
    HWND FocusedWindow() { return ::GetFocus(); }
    // The face through a real WM_DRAWITEM to the parent, reflected to the button.
    void DrawFace(MemoryCanvas& canvas)
    {
        // An owner-drawn button gets its drawing request through the parent. Sending it to the
        // host takes that route, with a memory DC in place of the screen.
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = kButtonId;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = button.m_hWnd;
        item.hDC = canvas.dc();
        item.rcItem = CRect(0, 0, kButtonWidth, kButtonHeight);
        host.SendMessage(WM_DRAWITEM, kButtonId, (LPARAM)&item);
    }
};

/////////////////////////////////////////////////////////////////////////////
// The button

TEST_F(ProfileButtonTest, SetProfileTextKeepsCategoriesOfTheIconTableOnly)
{
    // Icons exist for categories 0 to 17. 18, -1 and 1000 all lie outside and fall back to icon 0.
    struct Row
    {
        int category;
        int icon;
    } rows[] = {{0, 0}, {5, 5}, {17, 17}, {18, 0}, {-1, 0}, {1000, 0}};
    for (const Row& row : rows)
    {
        // Starting from icon 3 shows that a result of 0 was set by the second call and was not
        // simply there before.
        button.SetProfileText(_T("text"), 3); // a different icon first
        button.SetProfileText(_T("MPEG-4 Video"), row.category);
        EXPECT_EQ(row.icon, button.GetCategoryIcon()) << "category " << row.category;
        EXPECT_EQ(std::wstring(L"MPEG-4 Video"), testsupport::WindowText(button.m_hWnd));
    }
}

TEST_F(ProfileButtonTest, ArrowSizeAndDropDownStyle)
{
    EXPECT_TRUE(button.HasDropDownArrow());
    EXPECT_EQ(CSize(button.m_nArrowWidth + 2, 7), button.GetDropDownArrowSize());
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(COXComboBoxVQ)));
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(COXBitmapButton)));
}

TEST_F(ProfileButtonTest, SpaceBarAndClickNeverMakeBnClicked)
{
    // A space bar press is a click to the native button only if it has the focus.
    button.SetFocus();
    testsupport::SendKey(button.m_hWnd, VK_SPACE);
    testsupport::PumpPending();
    // The two counters look at different points. The host window receives the command once, but
    // the button handles it in its reflected turn, so the host's own routing doesn't see it.
    EXPECT_EQ(1, host.CountCommands(kButtonId, BN_CLICKED)) << "the native button clicked";
    EXPECT_EQ(0, host.buttonClicks) << "the profile button consumed the click";
    EXPECT_FALSE(MenuVisible()) << "the space bar opens nothing";
    EXPECT_TRUE(host.notifyCodes.empty()) << "no OXBBN_DROPDOWN";

    OpenMenu();
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return ::GetCapture() == NULL; }))
        << "the button ends its capture";
    // Still the single command from the space bar. The press on the button opened the menu without
    // adding a second one.
    EXPECT_EQ(1, host.CountCommands(kButtonId, BN_CLICKED)) << "a mouse click makes none";
    EXPECT_EQ(0, host.buttonClicks);
}

TEST_F(ProfileButtonTest, DisabledButtonOpensNothing)
{
    button.EnableButton(FALSE);
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    // Not even the pop-up's window has been created, which is a stronger result than one that is
    // merely hidden.
    EXPECT_FALSE(::IsWindow(Menu().m_hWnd));
    EXPECT_FALSE(button.IsMenuShown());
    EXPECT_EQ(NULL, ::GetCapture());
}

/////////////////////////////////////////////////////////////////////////////
// Opening, hover, picking and closing on the real windows

TEST_F(ProfileButtonTest, PressOpensTheMenuAboveTheButtonAtTheCurrentProfile)
{
    // The current profile: the second of a category row other than the first.
    const int categoryRow = 2;
    const std::vector<const AVOutputProfile*> shown = ProfilesShown(categoryRow);
    ASSERT_GE(shown.size(), 2u);
    // Two profiles are needed in the category because the second is made current. Row 1 can't be
    // confused with the default highlight on row 0.
    g_profileManager.SelectProfileByID(shown[1]->m_nID);
    int expectedCategory = 0, expectedRow = 0;
    // The expected rows are asked of the manager and not taken from the numbers above, since it
    // decides in which category the current profile is shown.
    g_profileManager.GetCurrentPosition(&expectedCategory, &expectedRow);

    OpenMenu();
    const CRect buttonRect = WindowRectOf(button.m_hWnd);
    const CRect menuRect = WindowRectOf(Menu().m_hWnd);
    EXPECT_EQ(kMenuWidth, menuRect.Width());
    EXPECT_EQ(kMenuHeight, menuRect.Height());
    // The menu's right edge lies 2 pixels inside the button's, and its bottom 2 pixels above the
    // button's top.
    EXPECT_EQ(buttonRect.right - 2, menuRect.right);
    EXPECT_EQ(buttonRect.top - 2, menuRect.bottom);
    EXPECT_EQ(button.m_hWnd, Menu().m_pOwner->m_hWnd);

    EXPECT_EQ(VisibleCategoryCount(), Menu().m_listCategories.GetItemCount());
    EXPECT_EQ(expectedCategory, Menu().m_listCategories.GetSelected());
    EXPECT_EQ(expectedRow, Menu().m_listProfiles.GetSelected());
    EXPECT_EQ(ShortDescriptions(ProfilesShown(expectedCategory)), RowTexts(Menu().m_listProfiles));
    const HWND focus = FocusedWindow();
    // Either list may hold the focus. What matters is that it is inside the menu, since losing it
    // closes the menu.
    EXPECT_TRUE(focus == Menu().m_listCategories.m_hWnd || focus == Menu().m_listProfiles.m_hWnd);
}

TEST_F(ProfileButtonTest, PlacedAboveTheButtonEvenWithoutRoomThere)
{
    // The host near the top of the screen: the menu's top leaves it.
    const CRect home = WindowRectOf(host.m_hWnd);
    // At 20 from the top of the screen the button starts at about 120 plus the host's frame. A
    // menu of 180 pixels ending 2 above that has to start at a negative position.
    host.SetWindowPos(NULL, home.left, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Called directly, without a mouse press, because only the placement is of interest here.
    button.OnDropDown();
    const CRect buttonRect = WindowRectOf(button.m_hWnd);
    const CRect menuRect = WindowRectOf(Menu().m_hWnd);
    // The host is shared with later tests, so it goes back as soon as both rectangles have been
    // read.
    host.SetWindowPos(NULL, home.left, home.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(button.IsMenuShown());
    EXPECT_EQ(buttonRect.top - 2, menuRect.bottom);
    EXPECT_EQ(buttonRect.right - 2, menuRect.right);
    EXPECT_LT(menuRect.top, 0);
}

TEST_F(ProfileButtonTest, HoverSwitchesTheCategoryAndAClickPicksAProfile)
{
    OpenMenu();
    CProfileMenuListCtrl& categories = Menu().m_listCategories;
    CProfileMenuListCtrl& profiles = Menu().m_listProfiles;
    const int current = categories.GetSelected();
    // A row that is neither highlighted nor the list's first hover row.
    const int target = current == 3 ? 4 : 3;
    const std::vector<const AVOutputProfile*> shown = ProfilesShown(target);
    ASSERT_GE(shown.size(), 2u);

    ASSERT_TRUE(MoveCursorTo(RowCentre(categories, target)));
    // The selection changes only after the hover timer has fired, so it has to be waited for
    // through the message loop.
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return categories.GetSelected() == target; }))
        << "the hover timer switches the category";
    // The switch uses up the hover: the timer is stopped and the row returns to -1, ready for the
    // next move.
    EXPECT_FALSE(categories.IsHoverTimerRunning());
    EXPECT_EQ(-1, categories.GetHoverRow());
    EXPECT_EQ(ShortDescriptions(shown), RowTexts(profiles));
    EXPECT_EQ(0, profiles.GetSelected()) << "a switch highlights the first profile";
    EXPECT_TRUE(MenuVisible());

    // Switching the category refilled this list, so its rows have no rectangles until the next
    // paint. A click before that would have no place to go.
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !::IsRectEmpty(&profiles.GetItem(1)->m_rcItem); }));
    ASSERT_TRUE(ClickAt(RowCentre(profiles, 1)));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return SelectionsPosted() > 0; }));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !button.IsMenuShown(); }))
        << "the focus left the hidden menu";
    // A second report of the same pick, for example from the menu closing, would arrive within
    // this time.
    PumpAppFor(100);
    EXPECT_EQ(1, SelectionsPosted());
    EXPECT_FALSE(MenuVisible());

    const AVOutputProfile* picked = shown[1];
    ASSERT_EQ(picked, g_profileManager.GetCurrentProfile());
    // The pick takes the first recent slot and leaves the second free, so one click adds one
    // entry.
    EXPECT_EQ(picked->m_nID, g_profileManager.m_recent[0]);
    EXPECT_EQ(-1, g_profileManager.m_recent[1]);
    EXPECT_EQ(std::wstring(picked->m_strDescShort), testsupport::WindowText(button.m_hWnd));
    // The cast turns a negative category into a very large number, so one comparison sends both
    // negative ones and those above 17 to icon 0.
    EXPECT_EQ((unsigned)picked->m_nCategory <= 17 ? picked->m_nCategory : 0, button.GetCategoryIcon());
    EXPECT_EQ(1, Menu().m_nProfileRow);
    EXPECT_EQ(target, Menu().m_nCategoryRow);
}

TEST_F(ProfileButtonTest, LeavingARowWithin50MsSwitchesNothing)
{
    OpenMenu();
    CProfileMenuListCtrl& categories = Menu().m_listCategories;
    const int current = categories.GetSelected();
    const int target = current == 3 ? 4 : 3;
    const std::vector<CString> before = RowTexts(Menu().m_listProfiles);

    // The pointer rests outside the menu while the list hears of a move over another row.
    ASSERT_TRUE(MoveCursorTo(WindowRectOf(host.m_hWnd).BottomRight() - CSize(5, 5)));
    const CRect row = categories.GetItemRect(target);
    // The list is told of a move while the real pointer rests elsewhere. The timer starts from the
    // message, but when it fires the pointer isn't over the row, and the switch is dropped.
    categories.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(row.CenterPoint().x, row.CenterPoint().y));
    EXPECT_TRUE(categories.IsHoverTimerRunning());
    EXPECT_EQ(target, categories.GetHoverRow());
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !categories.IsHoverTimerRunning(); }));
    // The hover row is cleared just as after a real switch, so the highlight and the profile rows
    // are what tell the two outcomes apart.
    EXPECT_EQ(-1, categories.GetHoverRow());
    EXPECT_EQ(current, categories.GetSelected());
    EXPECT_EQ(before, RowTexts(Menu().m_listProfiles));
}

TEST_F(ProfileButtonTest, PressingAgainWhileOpenClosesAndTheNextPressOpens)
{
    OpenMenu();
    EXPECT_TRUE(button.IsMenuShown());
    // This press both takes the focus from the menu and clicks the button. The menu has to close
    // without the same press opening it again.
    PressButton();
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !MenuVisible() && !button.IsMenuShown(); }));
    // Leaves time for a menu that wrongly reopens to become visible before the check.
    PumpAppFor(100);
    EXPECT_FALSE(MenuVisible()) << "the second press closes and stays closed";

    PressButton();
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return MenuVisible() && button.IsMenuShown(); }))
        << "the third press opens";
    EXPECT_EQ(0, SelectionsPosted());
}

TEST_F(ProfileButtonTest, EscapeClosesWithoutAPick)
{
    const AVOutputProfile* before = g_profileManager.GetCurrentProfile();
    OpenMenu();
    // Posted, so the key passes through the message loop, where the dialog handling sees it. A
    // sent key would go straight to the list.
    testsupport::PostKey(FocusedWindow(), VK_ESCAPE);
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !MenuVisible() && !button.IsMenuShown(); }));
    PumpAppFor(100);
    EXPECT_EQ(0, SelectionsPosted());
    EXPECT_EQ(before, g_profileManager.GetCurrentProfile());
    // Closing without a pick leaves the recent list as untouched as the current profile.
    EXPECT_EQ(-1, g_profileManager.m_recent[0]);
}

TEST_F(ProfileButtonTest, FocusMovingToAnotherWindowCloses)
{
    // Kept for the life of the process, as the shared host is, so its static pointer is not
    // deleted.
    static HostWindow* other =
        new HostWindow(HostOptions().Popup().Topmost().Visible().At(900, 700, 120, 80).Title(L"other window"));
    OpenMenu();
    ASSERT_TRUE(other->BringToFront());
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !MenuVisible() && !button.IsMenuShown(); }));
    EXPECT_EQ(0, SelectionsPosted());
}

TEST_F(ProfileButtonTest, TabMovesBetweenTheListsAndKeepsTheMenuOpen)
{
    OpenMenu();
    CProfileMenuListCtrl& categories = Menu().m_listCategories;
    CProfileMenuListCtrl& profiles = Menu().m_listProfiles;
    // The menu may open with the focus in either list, so the starting point is set before the
    // order of Tab is tested.
    categories.SetFocus();
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return FocusedWindow() == categories.m_hWnd; }));

    testsupport::PostKey(categories.m_hWnd, VK_TAB);
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return FocusedWindow() == profiles.m_hWnd; }));
    testsupport::PostKey(profiles.m_hWnd, VK_TAB);
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return FocusedWindow() == categories.m_hWnd; }));
    // Moving between the lists means that one of them loses the focus each time. The wait shows
    // that this isn't taken for leaving the menu.
    PumpAppFor(100);
    EXPECT_TRUE(MenuVisible());
    EXPECT_TRUE(button.IsMenuShown());
}

TEST_F(ProfileButtonTest, ArrowKeysSwitchCategoriesButPickNothing)
{
    OpenMenu();
    CProfileMenuListCtrl& categories = Menu().m_listCategories;
    categories.SetFocus();
    const int current = categories.GetSelected();
    // Down needs a row below the current one, otherwise the highlight would stay and the wait
    // would time out.
    ASSERT_LT(current + 1, categories.GetItemCount());
    testsupport::PostKey(categories.m_hWnd, VK_DOWN);
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return categories.GetSelected() == current + 1; }));
    EXPECT_EQ(ShortDescriptions(ProfilesShown(current + 1)), RowTexts(Menu().m_listProfiles));
    testsupport::PostKey(categories.m_hWnd, VK_RETURN);
    // Enter closes the menu but reports nothing: moving through categories with the keys shows
    // their profiles and is not a pick.
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !MenuVisible(); })) << "Enter ends the dialog";
    PumpAppFor(100);
    EXPECT_EQ(0, SelectionsPosted());
}

/////////////////////////////////////////////////////////////////////////////
// The face, drawn into a memory DC

TEST_F(ProfileButtonTest, FaceFillOutlineAndIcon)
{
    // With an empty text the sample points near column 120 show only the fill, not parts of
    // letters.
    button.SetProfileText(_T(""), 1);
    struct Row
    {
        BOOL menuShown;
        COLORREF fill;
    } rows[] = {{FALSE, kFaceColour}, {TRUE, kFaceMenuShownColour}};
    for (const Row& row : rows)
    {
        // Set directly so that the face can be drawn in both states without opening a menu.
        button.m_bMenuShown = row.menuShown;
        // The canvas starts in magenta, which the face doesn't use, so a pixel that was not
        // painted fails the comparison.
        MemoryCanvas canvas(kButtonWidth, kButtonHeight, RGB(255, 0, 255));
        DrawFace(canvas);
        SCOPED_TRACE(row.menuShown ? "menu shown" : "menu hidden");
        // Between the icon and the arrow, inside the outline.
        EXPECT_EQ(row.fill, canvas.Pixel(120, 2));
        EXPECT_EQ(row.fill, canvas.Pixel(120, kButtonHeight - 2));
        for (CPoint outline :
             {CPoint(0, 10), CPoint(120, 0), CPoint(kButtonWidth - 1, 3), CPoint(120, kButtonHeight - 1)})
            EXPECT_EQ(kOutlineColour, canvas.Pixel(outline.x, outline.y)) << outline.x << "," << outline.y;
        // The 16-pixel icon at (4, 3).
        const RECT icon = {4, 3, 20, 19};
        // All 256 pixels in the fill colour would mean that no icon was drawn. Any other colour
        // among them is enough here; the test below tells the icons apart.
        EXPECT_LT(canvas.CountColour(icon, row.fill), 16 * 16) << "the category icon is drawn";
        // The arrow glyph, right of the separator.
        const RECT arrow = {kButtonWidth - button.m_nArrowWidth, 5, kButtonWidth - 2, kButtonHeight - 5};
        EXPECT_LT(canvas.CountColour(arrow, row.fill), (arrow.right - arrow.left) * (arrow.bottom - arrow.top));
    }
    // The flag was forced without a menu being open, so it is put back before the button is
    // destroyed.
    button.m_bMenuShown = FALSE;
}

// Each category's icon is decoded the first time the face shows it: every one of the eighteen is
// drawn, each its own, and going back to one shown before draws it the same way.
TEST_F(ProfileButtonTest, EachCategoryDrawsItsOwnIcon)
{
    const RECT icon = {4, 3, 20, 19};
    // Draws the face for one category and returns the 256 icon pixels row by row, so that whole
    // icons can be compared with one operator.
    auto drawIcon = [&](int category)
    {
        button.SetProfileText(_T(""), category);
        MemoryCanvas canvas(kButtonWidth, kButtonHeight, RGB(255, 0, 255));
        DrawFace(canvas);
        EXPECT_LT(canvas.CountColour(icon, kFaceColour), 16 * 16) << "category " << category << " draws an icon";
        std::vector<COLORREF> pixels;
        for (int y = icon.top; y < icon.bottom; ++y)
            for (int x = icon.left; x < icon.right; ++x) pixels.push_back(canvas.Pixel(x, y));
        return pixels;
    };
    std::vector<std::vector<COLORREF>> icons;
    // Runs downwards, so index 0 holds category 17 and index a holds 17 - a, which the messages
    // below use.
    for (int category = 17; category >= 0; --category) icons.push_back(drawIcon(category));
    // Compares each pair once, 153 pairs for 18 icons. Two categories falling back to the same
    // icon would be found here.
    for (size_t a = 0; a < icons.size(); ++a)
        for (size_t b = a + 1; b < icons.size(); ++b)
            EXPECT_NE(icons[a], icons[b]) << "categories " << 17 - a << " and " << 17 - b;
    EXPECT_EQ(icons.front(), drawIcon(17)) << "shown again";
}

TEST_F(ProfileButtonTest, FaceBlueFromOpeningUntilTheCloseMessage)
{
    OpenMenu();
    MemoryCanvas shown(kButtonWidth, kButtonHeight);
    DrawFace(shown);
    EXPECT_EQ(kFaceMenuShownColour, shown.Pixel(120, 2));
    // Sent directly, to show that this message alone hides the menu and returns the face to its
    // normal colour.
    button.SendMessage(WM_PROFILE_MENU_CLOSE, 0, 0);
    EXPECT_FALSE(MenuVisible());
    EXPECT_FALSE(button.IsMenuShown());
    MemoryCanvas closed(kButtonWidth, kButtonHeight);
    DrawFace(closed);
    EXPECT_EQ(kFaceColour, closed.Pixel(120, 2));
}

/////////////////////////////////////////////////////////////////////////////
// The pop-up on its own

struct ProfileMenuTest : ::testing::Test
{
    // Here the pop-up is made as a child of the host without any button, so it has no owner to
    // report picks to. That leaves its own bookkeeping to be tested.
    ChooserHost& host = SharedHost();
    CDialogProfileMenu menu{&host};

    void SetUp() override
    {
        // Goes first because the lists are filled from the manager when the dialog is created.
        ResetProfiles();
        ASSERT_TRUE(menu.Create(IDD_PROFILE_MENU, &host));
    }
};

TEST_F(ProfileMenuTest, CategoriesAreTheVisibleOnesInOrder)
{
    std::vector<CString> expected;
    for (INT_PTR i = 0; i < g_profileManager.m_categories.GetSize(); ++i)
        if (g_profileManager.m_categories[i]->m_bUsed) expected.push_back(g_profileManager.m_categories[i]->m_strName);
    EXPECT_EQ(expected, RowTexts(menu.m_listCategories));
    for (int i = 0; i < menu.m_listCategories.GetItemCount(); ++i)
    {
        EXPECT_EQ(HTMLLIST_KIND_CATEGORY, menu.m_listCategories.GetItem(i)->m_nKind);
        EXPECT_EQ(22, menu.m_listCategories.GetItem(i)->m_nHeight);
    }
    CRect rect;
    menu.GetWindowRect(&rect);
    EXPECT_EQ(CSize(kMenuWidth, kMenuHeight), rect.Size());
    menu.m_listCategories.GetWindowRect(&rect);
    menu.ScreenToClient(&rect);
    // The category list takes the left 150 pixels and the profile list the remaining 330, so
    // together they fill the 480 without a gap.
    EXPECT_EQ(CRect(0, 0, 150, kMenuHeight), rect);
    menu.m_listProfiles.GetWindowRect(&rect);
    menu.ScreenToClient(&rect);
    EXPECT_EQ(CRect(150, 0, kMenuWidth, kMenuHeight), rect);
}

TEST_F(ProfileMenuTest, RecentCategoryStopsAtAnIdWithoutAProfile)
{
    const int first = g_profileManager.m_profiles[3]->m_nID;
    const int second = g_profileManager.m_profiles[7]->m_nID;
    const int third = g_profileManager.m_profiles[9]->m_nID;
    const int missing = 99999;
    // The missing ID hides whatever follows it: with the third ID behind it only two rows are
    // shown, and with it in front there are none.
    struct Row
    {
        std::vector<int> recent;
        std::vector<int> shown;
    } rows[] = {
        {{first, second, third}, {first, second, third}},
        {{first, second, missing, third}, {first, second}},
        {{missing, first}, {}},
        {{}, {}},
    };
    for (const Row& row : rows)
    {
        // Clears all slots before copying, so a shorter row doesn't keep IDs of the one before it.
        std::fill(std::begin(g_profileManager.m_recent), std::end(g_profileManager.m_recent), -1);
        std::copy(row.recent.begin(), row.recent.end(), g_profileManager.m_recent);
        // Category row 0 is the recent list. Setting the position refills the profile list from
        // the slots just written.
        menu.SetPosition(0, 0);
        std::vector<CString> expected;
        for (int id : row.shown)
        {
            // Selecting is just a way to turn an ID into its profile. It comes after the list was
            // filled, so it can't influence the rows being checked.
            g_profileManager.SelectProfileByID(id);
            expected.push_back(g_profileManager.GetCurrentProfile()->m_strDescShort);
        }
        EXPECT_EQ(expected, RowTexts(menu.m_listProfiles)) << row.recent.size() << " recent IDs";
        // An empty list has no row 0 to highlight, so the requested row becomes -1.
        EXPECT_EQ(row.shown.empty() ? -1 : 0, menu.m_listProfiles.GetSelected());
        EXPECT_EQ(0, menu.m_listCategories.GetSelected());
    }
}

TEST_F(ProfileMenuTest, SetPositionHighlightsRowsInRangeOnly)
{
    // Valid rows are set first, so the call with 1000 shows the different outcomes: the category
    // highlight stays at 2, while the refilled profile list loses its own.
    menu.SetPosition(2, 1);
    EXPECT_EQ(2, menu.m_listCategories.GetSelected());
    EXPECT_EQ(1, menu.m_listProfiles.GetSelected());
    menu.SetPosition(1000, 1000); // no such category: the recent list, no highlight there
    EXPECT_EQ(2, menu.m_listCategories.GetSelected()) << "the category list keeps its highlight";
    EXPECT_EQ(-1, menu.m_listProfiles.GetSelected());
}

TEST_F(ProfileMenuTest, RefillingKeepsTheScrollPositionWithinTheNewRange)
{
    // Looks for the category with the most profiles, starting at 1 because row 0 is the recent
    // list, which is empty after the reset. On a tie the earlier row stays.
    int longest = 1;
    for (int row = 1; row < VisibleCategoryCount(); ++row)
        if (ProfilesShown(row).size() > ProfilesShown(longest).size()) longest = row;
    CProfileMenuListCtrl& profiles = menu.m_listProfiles;
    for (int category = 1; category < VisibleCategoryCount(); ++category)
    {
        // Every round starts from the longest list scrolled to 100, so the list being filled meets
        // a position that may be too far down for it.
        menu.SetPosition(longest, 0);
        profiles.SetScrollPos(SB_VERT, 100, TRUE);
        ASSERT_EQ(100, profiles.GetScrollPos(SB_VERT));
        menu.SetPosition(category, 1000); // no row to show: nothing scrolls it into view
        // Each insertion's range clamps it.
        EXPECT_LE(profiles.GetScrollPos(SB_VERT), std::max(profiles.GetScrollLimit(SB_VERT), 0))
            << "category row " << category;
        EXPECT_GE(profiles.GetScrollPos(SB_VERT), 0);
    }
    // A row to show is scrolled into view: the last one at the bottom.
    const int last = (int)ProfilesShown(longest).size() - 1;
    menu.SetPosition(longest, last);
    CRect client;
    profiles.GetClientRect(&client);
    EXPECT_EQ(last, profiles.GetSelected());
    // With the last row at the bottom, the offset is the total height minus the visible height.
    EXPECT_EQ(profiles.GetTotalHeight() - client.Height(), profiles.GetScrollPos(SB_VERT));
}

TEST_F(ProfileMenuTest, HotRowsAndPicksByList)
{
    menu.SetPosition(1, 2);
    menu.SendMessage(WM_PROFILE_LIST_HOT, IDC_PROFILE_LIST, 4);
    EXPECT_EQ(1, menu.m_nCategoryRow) << "hot rows of the profile list are ignored";
    EXPECT_EQ(2, menu.m_nProfileRow);
    // A hot category resets the profile row to 0 as well, since the earlier row number belonged to
    // another category's list.
    menu.SendMessage(WM_PROFILE_LIST_HOT, IDC_PROFILE_CATEGORY_LIST, 3);
    EXPECT_EQ(3, menu.m_nCategoryRow);
    EXPECT_EQ(0, menu.m_nProfileRow);
    EXPECT_EQ(ShortDescriptions(ProfilesShown(3)), RowTexts(menu.m_listProfiles));
    // The list's ID in wParam decides. The same message with the profile list's ID is accepted
    // below.
    menu.SendMessage(WM_PROFILE_SELECTED, IDC_PROFILE_CATEGORY_LIST, 5);
    EXPECT_EQ(0, menu.m_nProfileRow) << "picks of the category list are ignored";
    // Without an owner a pick only records the row.
    menu.SendMessage(WM_PROFILE_SELECTED, IDC_PROFILE_LIST, 5);
    EXPECT_EQ(5, menu.m_nProfileRow);
}

/////////////////////////////////////////////////////////////////////////////
// The list on its own

// Answers the measurer seam with a fixed extent and records the boxes asked for.
struct FixedMeasurer
{
    // 13 pixels in one line, a short description that leaves a profile row at its minimum height.
    HtmlListTextExtent extent = {13.0f, 1};
    std::vector<float> widths, heights;
    // The function keeps a pointer to this object. A later change to extent therefore applies at
    // the next measurement, without installing the measurer again.
    HtmlListMeasurer Seam()
    {
        return [this](const CString&, float width, float height)
        {
            widths.push_back(width);
            heights.push_back(height);
            return extent;
        };
    }
};

struct ProfileMenuListTest : ::testing::Test
{
    // The list is created as a child of the shared host, so the notifications it sends to its
    // parent can be recorded there.
    ChooserHost& host = SharedHost();
    CProfileMenuListCtrl list;
    FixedMeasurer measurer;
    static const UINT kListId = 1260;

    void SetUp() override
    {
        host.messages.clear();
        host.notifyCodes.clear();
        // Installed before the window exists, so the first row inserted is already measured by it.
        list.SetMeasurer(measurer.Seam());
    }
    void TearDown() override
    {
        // These callbacks capture locals of a test while the host lives on, so they are removed
        // before a later message can call them.
        host.onNotify = nullptr;
        host.onMessage = nullptr;
    }
    // Apart from SetUp, so that a test can change the measurer first or choose another size.
    void Create(int width = 330, int height = kMenuHeight)
    {
        ASSERT_TRUE(
            list.Create(&host, CRect(0, 0, width, height), kListId, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP));
    }
    void AddProfiles(int count, int height)
    {
        // A height other than 0 is taken as fixed, so these rows don't depend on the measurer and
        // row i starts at i times the height.
        for (int i = 0; i < count; ++i)
        {
            CString text;
            text.Format(_T("Profile %d"), i);
            list.InsertItem(text, _T("description ") + text, i, HTMLLIST_KIND_PROFILE, height);
        }
    }
    // Paints into a memory canvas (which also places the rows).
    void PaintInto(MemoryCanvas& canvas) { testsupport::PrintClient(list.m_hWnd, canvas); }
    // Read from the window each time, because a vertical scroll bar takes its width from the 330
    // the list was created with.
    int ClientWidth()
    {
        CRect client;
        list.GetClientRect(&client);
        return client.Width();
    }
};

TEST_F(ProfileMenuListTest, RowHeightsFromTheMeasuredText)
{
    Create();
    struct Row
    {
        HtmlListTextExtent extent;
        int height;
    } rows[] = {
        {{13.0f, 1}, 48},              // one line: the minimum
        {{0.0f, 0}, 48},               // no description
        {{26.9f, 2}, 26 + 22 + 2 + 0}, // two lines: truncated, 2 more
        {{40.5f, 3}, 62},              // three lines: no extra
        {{30.0f, 2}, 54},
    };
    // The measured height is cut to a whole number, 22 is added and two lines get 2 more; the
    // result is at least 48. So 40.5 in three lines gives 40 + 22 = 62, and 30 in two lines gives
    // 30 + 22 + 2 = 54.
    for (const Row& row : rows)
    {
        measurer.extent = row.extent;
        EXPECT_EQ(row.height, list.CalcItemHeight(_T("text"), HTMLLIST_KIND_PROFILE, 0, 330))
            << row.extent.height << " px, " << row.extent.lines << " lines";
        EXPECT_EQ(row.height, CProfileMenuListCtrl::ProfileRowHeight(row.extent));
    }
    EXPECT_EQ(22, list.CalcItemHeight(_T("text"), HTMLLIST_KIND_CATEGORY, 0, 330));

    measurer.widths.clear();
    measurer.heights.clear();
    list.CalcItemHeight(_T("text"), HTMLLIST_KIND_PROFILE, 0, 330);
    list.CalcItemHeight(_T("text"), HTMLLIST_KIND_PROFILE, 0, 40); // narrower than the margins
    // The margins take 90 pixels: 330 leaves 240, while 40 would leave -50 and is raised to 0. The
    // height offered is 200 both times.
    EXPECT_EQ((std::vector<float>{240.0f, 0.0f}), measurer.widths);
    EXPECT_EQ((std::vector<float>{200.0f, 200.0f}), measurer.heights);
}

TEST_F(ProfileMenuListTest, InsertMeasuresAtTheClientWidthAndSizeChangesRemeasure)
{
    Create();
    measurer.extent = {30.0f, 2};
    EXPECT_EQ(0, list.InsertItem(_T("a"), _T("b"), 0, HTMLLIST_KIND_PROFILE, 0));
    // 0 in the row before asks for a measured height, while 70 here is kept as given. The total of
    // 124 is 54 + 70.
    EXPECT_EQ(1, list.InsertItem(_T("c"), _T("d"), 0, HTMLLIST_KIND_PROFILE, 70));
    EXPECT_EQ(54, list.GetItem(0)->m_nHeight);
    EXPECT_FALSE(list.GetItem(0)->m_bFixedHeight);
    EXPECT_EQ(70, list.GetItem(1)->m_nHeight);
    EXPECT_TRUE(list.GetItem(1)->m_bFixedHeight);
    EXPECT_EQ(124, list.GetTotalHeight());
    EXPECT_EQ((float)(ClientWidth() - 90), measurer.widths.back());

    // Five lines of 60 pixels give 60 + 22 = 82. Only the first row takes this, so the total
    // becomes 82 + 70 = 152.
    measurer.extent = {60.0f, 5};
    list.SetWindowPos(NULL, 0, 0, 200, kMenuHeight, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ((float)(ClientWidth() - 90), measurer.widths.back());
    EXPECT_EQ(82, list.GetItem(0)->m_nHeight) << "re-measured";
    EXPECT_EQ(70, list.GetItem(1)->m_nHeight) << "fixed";
    EXPECT_EQ(152, list.GetTotalHeight());
    SCROLLINFO info = {};
    ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &info, SIF_RANGE | SIF_PAGE));
    EXPECT_EQ(152, info.nMax);
    // A range from 0 to 152 has 153 positions, and the system doesn't keep a page larger than
    // that, although the client area is 180 high.
    EXPECT_EQ(153u, info.nPage) << "the client height, cut by the system to the range";

    list.DeleteAllItems();
    EXPECT_EQ(0, list.GetItemCount());
    EXPECT_EQ(0, list.GetTotalHeight());
    EXPECT_EQ(-1, list.GetSelected());
    EXPECT_EQ(0, list.InsertItem(_T("e"), _T("f"), 0, HTMLLIST_KIND_PROFILE, 0)) << "indexes start again";
}

TEST_F(ProfileMenuListTest, TheRealMeasureGrowsWithTheText)
{
    // An empty function puts the list back on its own text measurement.
    list.SetMeasurer(HtmlListMeasurer());
    Create();
    CString longText;
    for (int i = 0; i < 60; ++i) longText += _T("Long description words ");
    // The text has 60 times 23 characters, 1380 in all, far above the 260 of a common fixed
    // buffer.
    ASSERT_GT(longText.GetLength(), 260);
    list.InsertItem(_T("short"), _T("One line."), 0, HTMLLIST_KIND_PROFILE, 0);
    list.InsertItem(_T("long"), longText, 0, HTMLLIST_KIND_PROFILE, 0);
    EXPECT_EQ(48, list.GetItem(0)->m_nHeight);
    EXPECT_GT(list.GetItem(1)->m_nHeight, 100);
    EXPECT_EQ(longText, list.GetItem(1)->m_strDescription) << "texts of any length are kept whole";
}

TEST_F(ProfileMenuListTest, PaintFillsBackgroundBorderAndSelectedRow)
{
    Create();
    AddProfiles(3, 50);
    list.SetSelected(1);
    // The rows end at 150, so the 180-pixel canvas also shows the empty area below them. The
    // magenta start reveals unpainted pixels.
    MemoryCanvas canvas(ClientWidth(), kMenuHeight, RGB(255, 0, 255));
    PaintInto(canvas);
    EXPECT_EQ(kListBorder, canvas.Pixel(0, 25));
    EXPECT_EQ(kListBorder, canvas.Pixel(200, 0));
    EXPECT_EQ(kListBackground, canvas.Pixel(3, 25)) << "row 0 is not selected";
    EXPECT_EQ(kListBackground, canvas.Pixel(1, 75)) << "the fill starts 2 pixels in";
    // Row 1 covers 50 to 100. Its fill runs from column 2 to the client width minus 3, leaving a
    // strip of background on each side.
    EXPECT_EQ(kSelectedRowFill, canvas.Pixel(3, 75));
    EXPECT_EQ(kSelectedRowFill, canvas.Pixel(ClientWidth() - 3, 75));
    EXPECT_EQ(kListBackground, canvas.Pixel(ClientWidth() - 2, 75));
    EXPECT_EQ(kListBackground, canvas.Pixel(3, 125));
    EXPECT_EQ(kListBackground, canvas.Pixel(3, 170)) << "below the rows";
    // Rows are placed at paint.
    EXPECT_EQ(CRect(0, 50, ClientWidth(), 100), CRect(list.GetItemRect(1)));
    // The 35-pixel icon of row 0 at (5, 7).
    const RECT icon = {5, 7, 40, 42};
    // Fewer than half of the icon's 1225 pixels may be background. The icon is centred in its row:
    // (50 - 35) / 2 gives the top of 7.
    EXPECT_LT(canvas.CountColour(icon, kListBackground), 35 * 35 / 2);
}

TEST_F(ProfileMenuListTest, IconIndexesOutsideTheTablesAreClamped)
{
    Create();
    // Rows 0 and 2 use the last and the first valid icon as references for rows 1 and 3. Four rows
    // of 40 make 160, so all fit without scrolling.
    list.InsertItem(_T("x"), _T(""), PROFILE_ICON_COUNT - 1, HTMLLIST_KIND_PROFILE, 40);
    list.InsertItem(_T("x"), _T(""), 5000, HTMLLIST_KIND_PROFILE, 40);
    list.InsertItem(_T("x"), _T(""), 0, HTMLLIST_KIND_PROFILE, 40);
    list.InsertItem(_T("x"), _T(""), -7, HTMLLIST_KIND_PROFILE, 40);
    MemoryCanvas canvas(ClientWidth(), kMenuHeight);
    PaintInto(canvas);
    // Icons sit at (5, row top + 2); row 1 shows the last icon, row 3 the first.
    const RECT first = {5, 2, 40, 37};
    EXPECT_LT(canvas.CountColour(first, kListBackground), 35 * 35 / 2) << "the icons are loaded";
    // With tops at 2, 42, 82 and 122, row 1 is compared with row 0 and row 3 with row 2, pixel by
    // pixel. ASSERT stops at the first difference instead of reporting up to 1225.
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 35; ++x)
        {
            ASSERT_EQ(canvas.Pixel(5 + x, 2 + y), canvas.Pixel(5 + x, 42 + y)) << x << "," << y;
            ASSERT_EQ(canvas.Pixel(5 + x, 82 + y), canvas.Pixel(5 + x, 122 + y)) << x << "," << y;
        }
}

TEST_F(ProfileMenuListTest, ArrowKeysMoveTheHighlight)
{
    Create();
    AddProfiles(5, 40);
    // Without a highlight, Down goes to the last row and reports it, while Up goes to row 0
    // without a report. At either end the highlight stays and no hot row is sent.
    struct Row
    {
        UINT key;
        int from;
        int to;
        bool hot; // WM_PROFILE_LIST_HOT sent
    } rows[] = {
        {VK_DOWN, -1, 4, true}, {VK_UP, -1, 0, false}, {VK_UP, 0, 0, false},
        {VK_DOWN, 4, 4, false}, {VK_UP, 3, 2, true},   {VK_DOWN, 1, 2, true},
    };
    for (const Row& row : rows)
    {
        list.SetSelected(row.from);
        // Created after the starting row is set, so only what the key causes is recorded.
        MessageRecorder recorder(list.m_hWnd, true);
        recorder.RecordOnly({WM_PROFILE_LIST_HOT, WM_NOTIFY});
        testsupport::SendKey(list.m_hWnd, row.key);
        SCOPED_TRACE(testing::Message() << (row.key == VK_UP ? "up" : "down") << " from " << row.from);
        EXPECT_EQ(row.to, list.GetSelected());
        std::vector<ExpectedMessage> expected;
        if (row.hot)
            expected.push_back({WM_PROFILE_LIST_HOT, kSent | kParent | kWParam | kLParam, kListId, (LPARAM)row.to});
        // This notification comes for each key in the table, even when the highlight doesn't move,
        // and it follows the hot-row message.
        expected.push_back({WM_NOTIFY, kSent | kParent | kWParam, kListId});
        EXPECT_MESSAGES(recorder, expected);
    }
    // The list asks for arrows and characters but not for Tab, which leaves Tab to the dialog for
    // moving between the lists.
    EXPECT_EQ(DLGC_WANTARROWS | DLGC_WANTCHARS, (int)list.SendMessage(WM_GETDLGCODE));
}

TEST_F(ProfileMenuListTest, ClickNotifiesThenReportsTheRow)
{
    Create();
    AddProfiles(3, 50);
    MemoryCanvas canvas(ClientWidth(), kMenuHeight);
    // Places the rows. Without it no rectangle would contain the click.
    PaintInto(canvas);

    std::vector<NMHTMLLIST> records;
    host.onNotify = [&](NMHDR* header)
    {
        // Copied during the call, because the record belongs to the sender and may be gone once
        // the notification returns.
        records.push_back(*reinterpret_cast<NMHTMLLIST*>(header));
        return (LRESULT)0;
    };
    MessageRecorder recorder(list.m_hWnd, true);
    recorder.RecordOnly({WM_PROFILE_LIST_HOT, WM_PROFILE_SELECTED, WM_NOTIFY});
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 120)); // row 2
    // The order is part of the contract: the parent hears of the click and the hot row through
    // WM_NOTIFY before the row itself is reported. Row 2 covers 100 to 150, so the click at 120 is
    // inside it.
    EXPECT_MESSAGES(recorder, {{WM_NOTIFY, kSent | kParent | kWParam, kListId},
                               {WM_NOTIFY, kSent | kParent | kWParam, kListId},
                               {WM_PROFILE_LIST_HOT, kSent | kParent | kWParam | kLParam, kListId, 2},
                               {WM_PROFILE_SELECTED, kSent | kParent | kWParam | kLParam, kListId, 2}});
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ((UINT)HTMLLIST_NOTIFY_CLICK, records[0].hdr.code);
    // The click record is sent without a row; only the hot record after it carries the row number
    // and the description.
    EXPECT_EQ(-1, records[0].nItemNo);
    EXPECT_EQ((UINT)HTMLLIST_NOTIFY_HOT, records[1].hdr.code);
    EXPECT_EQ(list.m_hWnd, records[1].hdr.hwndFrom);
    EXPECT_EQ((UINT_PTR)kListId, records[1].hdr.idFrom);
    EXPECT_EQ(2, records[1].nItemNo);
    EXPECT_EQ(CString(_T("description Profile 2")), records[1].sItemText);
    EXPECT_EQ(2, list.GetSelected());
    EXPECT_EQ(list.m_hWnd, ::GetFocus());

    // Outside every row: -1 and an empty text, nothing reported.
    records.clear();
    recorder.Clear();
    // 170 is below the last row, which ends at 150. Both notifications are still sent, but no row
    // is reported and the highlight is removed.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 170));
    EXPECT_MESSAGES(recorder, {{WM_NOTIFY, kSent | kParent, 0}, {WM_NOTIFY, kSent | kParent, 0}});
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ((UINT)HTMLLIST_NOTIFY_HOT, records[1].hdr.code);
    EXPECT_EQ(-1, records[1].nItemNo);
    EXPECT_TRUE(records[1].sItemText.IsEmpty());
    EXPECT_EQ(-1, list.GetSelected());

    records.clear();
    // The right button and the double click send a single notification each, unlike the left press
    // with its two.
    list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 20));
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 20));
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ((UINT)HTMLLIST_NOTIFY_RCLICK, records[0].hdr.code);
    EXPECT_EQ((UINT)HTMLLIST_NOTIFY_DBLCLICK, records[1].hdr.code);
    // The callback refers to the local records vector, so it must not remain when the test
    // returns.
    host.onNotify = nullptr;
}

TEST_F(ProfileMenuListTest, HoverStartsNoTimerOnRowZeroRightAfterCreation)
{
    Create();
    AddProfiles(3, 50);
    MemoryCanvas canvas(ClientWidth(), kMenuHeight);
    PaintInto(canvas);
    // A new list already has 0 as its hover row, so a move over row 0 looks like no change and
    // starts nothing. Row 1 is the first that does.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 20));
    EXPECT_FALSE(list.IsHoverTimerRunning());
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 70));
    EXPECT_TRUE(list.IsHoverTimerRunning());
    EXPECT_EQ(1, list.GetHoverRow());
    // The move to row 2 is ignored because that row is highlighted, so the hover row remains 1.
    // Nothing is pumped in this test, which gives the timer no chance to fire and change it.
    list.SetSelected(2);
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 120));
    EXPECT_EQ(1, list.GetHoverRow()) << "the highlighted row starts no hover";
}

TEST_F(ProfileMenuListTest, ScrollByLinePageThumbAndWheel)
{
    Create();
    AddProfiles(10, 50); // 500 pixels in a page of 180: the limit is 500 - 179 = 321
    // The limit is the largest offset at which the page still ends within the range. It needs the
    // fixed row heights, as measured ones would change the total.
    const int limit = list.GetScrollLimit(SB_VERT);
    ASSERT_EQ(321, limit);
    // A page moves by the same 50 as a line. The wheel moves by 40 whatever the number of notches,
    // so only its direction counts: three notches take 100 to 140. Results stop at 0 and at the
    // limit, so 300 + 40 gives 321. Codes other than line and page, such as SB_TOP here, change
    // nothing.
    struct Row
    {
        const char* name;
        int from;
        std::function<void()> act;
        int to;
    } rows[] = {
        {"line down", 0, [&] { list.SendMessage(WM_VSCROLL, SB_LINEDOWN); }, 50},
        {"page down", 50, [&] { list.SendMessage(WM_VSCROLL, SB_PAGEDOWN); }, 100},
        {"line down near the limit", 300, [&] { list.SendMessage(WM_VSCROLL, SB_LINEDOWN); }, limit},
        {"line down at the limit", limit, [&] { list.SendMessage(WM_VSCROLL, SB_LINEDOWN); }, limit},
        {"line up", 120, [&] { list.SendMessage(WM_VSCROLL, SB_LINEUP); }, 70},
        {"page up near 0", 30, [&] { list.SendMessage(WM_VSCROLL, SB_PAGEUP); }, 0},
        {"line up at 0", 0, [&] { list.SendMessage(WM_VSCROLL, SB_LINEUP); }, 0},
        {"other codes", 80, [&] { list.SendMessage(WM_VSCROLL, SB_TOP); }, 80},
        {"wheel down", 100, [&] { list.SendMessage(WM_MOUSEWHEEL, WheelWParam(-WHEEL_DELTA * 3)); }, 140},
        {"wheel down near the limit", 300, [&] { list.SendMessage(WM_MOUSEWHEEL, WheelWParam(-WHEEL_DELTA)); }, limit},
        {"wheel up", 100, [&] { list.SendMessage(WM_MOUSEWHEEL, WheelWParam(WHEEL_DELTA * 5)); }, 60},
        {"wheel up near 0", 10, [&] { list.SendMessage(WM_MOUSEWHEEL, WheelWParam(WHEEL_DELTA)); }, 0},
    };
    for (const Row& row : rows)
    {
        // Each case starts from its own offset, so a failed one doesn't spoil the next.
        list.SetScrollPos(SB_VERT, row.from, TRUE);
        row.act();
        EXPECT_EQ(row.to, list.GetScrollPos(SB_VERT)) << row.name;
    }
    // Painting starts at the scrolled offset.
    list.SetScrollPos(SB_VERT, 60, TRUE);
    MemoryCanvas canvas(ClientWidth(), kMenuHeight);
    PaintInto(canvas);
    // An offset of 60 moves row 0, 50 pixels high, to between -60 and -10, completely above the
    // visible area.
    EXPECT_EQ(CRect(0, -60, ClientWidth(), -10), CRect(list.GetItemRect(0)));
}

TEST_F(ProfileMenuListTest, EnsureVisibleScrollsOnlyWhenTheRowIsOutside)
{
    Create();
    AddProfiles(10, 50);
    // Row 4 ends at 250, so the offset becomes 250 - 180 = 70. Row 1 starts at 50, which becomes
    // the offset when it lay above the view. Row 2 starts exactly at the offset 100 and needs no
    // move.
    struct Row
    {
        int from;
        int index;
        int to;
    } rows[] = {
        {0, 1, 0},     // inside
        {0, 4, 70},    // below: at the bottom (250 - 180)
        {200, 1, 50},  // above: at the top
        {100, 2, 100}, // exactly inside
        {0, 42, 0},    // no such row
    };
    for (const Row& row : rows)
    {
        list.SetScrollPos(SB_VERT, row.from, TRUE);
        list.EnsureVisible(row.index);
        EXPECT_EQ(row.to, list.GetScrollPos(SB_VERT)) << "row " << row.index << " from " << row.from;
    }
}

TEST_F(ProfileMenuListTest, FocusLossIsForwardedToTheParent)
{
    Create();
    // Focus can be given reliably only while the host is the active window.
    ASSERT_TRUE(host.BringToFront());
    std::vector<WPARAM> forwarded;
    // Gives the list the focus, runs the given change of focus and leaves the forwarded messages
    // in the vector. It can be used repeatedly because the vector is cleared each time.
    auto forwardedWhen = [&](const std::function<void()>& moveFocus)
    {
        list.SetFocus();
        EXPECT_EQ(list.m_hWnd, ::GetFocus());
        forwarded.clear();
        // Installed once the list has the focus: the host's own focus loss is not recorded.
        host.onMessage = [&](UINT message, WPARAM wParam, LPARAM)
        {
            if (message == WM_KILLFOCUS) forwarded.push_back(wParam);
        };
        moveFocus();
        // Removed right after the change, so that giving the list its focus back in the next round
        // is not recorded.
        host.onMessage = nullptr;
    };
    forwardedWhen([&] { host.SetFocus(); });
    // The forwarded wParam names the window that gets the focus, which lets the parent tell a move
    // inside the menu from one that leaves it.
    EXPECT_EQ(std::vector<WPARAM>{(WPARAM)host.m_hWnd}, forwarded) << "to the parent";
    forwardedWhen([&] { ::SetFocus(NULL); });
    // When no window gets the focus, the desktop's handle is forwarded in place of null, so the
    // parent still receives a real window handle.
    EXPECT_EQ(std::vector<WPARAM>{(WPARAM)::GetDesktopWindow()}, forwarded) << "to no window";
    // TRUE means that the list has set the cursor itself and the parent's default handling is
    // skipped.
    EXPECT_EQ(TRUE, (BOOL)list.SendMessage(WM_SETCURSOR, (WPARAM)list.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
}

} // namespace
