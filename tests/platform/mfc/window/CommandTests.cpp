// Command routing: ranges, extended handlers, notifications and command-UI updates.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include "support/WindowDriver.h"

using namespace windowtests;

namespace
{

// Each handler logs its call, so the tests can check which handlers ran, in what order, and which
// stayed silent.
class CCommandWnd : public CWnd
{
public:
    std::vector<UINT> commands;
    std::vector<std::string> calls;
    // What OnEx returns; a test sets it to FALSE to make the extended handler decline the command.
    BOOL exResult = TRUE;
    bool disable300 = true;

protected:
    afx_msg void OnRange(UINT nID) { commands.push_back(nID); }
    afx_msg void OnSingle() { calls.push_back("single"); }
    afx_msg BOOL OnEx(UINT nID)
    {
        calls.push_back("ex " + std::to_string(nID));
        return exResult;
    }
    afx_msg void OnUpdate300(CCmdUI* pCmdUI)
    {
        pCmdUI->Enable(!disable300);
        pCmdUI->SetCheck(1);
    }
    afx_msg void OnCommand300() { calls.push_back("command 300"); }
    afx_msg void OnCommand301() { calls.push_back("command 301"); }
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->SetText(pCmdUI->m_nID == 310 ? L"ten" : L"eleven"); }
    afx_msg void OnNotifyRange(UINT nID, NMHDR*, LRESULT* pResult)
    {
        calls.push_back("notify-range " + std::to_string(nID));
        *pResult = 3;
    }
    afx_msg BOOL OnNotifyEx(UINT nID, NMHDR*, LRESULT*)
    {
        calls.push_back("notify-ex " + std::to_string(nID));
        // Reports the notification as not handled. OnNotifyAfterEx is registered for the same code
        // and id, so the log tells whether the map search goes on to the next entry.
        return FALSE;
    }
    afx_msg void OnNotifyAfterEx(NMHDR*, LRESULT*) { calls.push_back("notify-after-ex"); }
    DECLARE_MESSAGE_MAP()
};

// Order counts for control 410: the extended entry stands before the plain one. The search in a
// map stops at the first match, so OnNotifyAfterEx stays uncalled even though OnNotifyEx returned
// FALSE.
BEGIN_MESSAGE_MAP(CCommandWnd, CWnd)
    ON_COMMAND_RANGE(200, 210, &CCommandWnd::OnRange)
    ON_COMMAND(220, &CCommandWnd::OnSingle)
    ON_COMMAND_EX(230, &CCommandWnd::OnEx)
    ON_UPDATE_COMMAND_UI(300, &CCommandWnd::OnUpdate300)
    ON_COMMAND(300, &CCommandWnd::OnCommand300)
    ON_COMMAND(301, &CCommandWnd::OnCommand301)
    ON_UPDATE_COMMAND_UI_RANGE(310, 311, &CCommandWnd::OnUpdateRange)
    ON_NOTIFY_RANGE(NM_CLICK, 400, 409, &CCommandWnd::OnNotifyRange)
    ON_NOTIFY_EX(NM_DBLCLK, 410, &CCommandWnd::OnNotifyEx)
    ON_NOTIFY(NM_DBLCLK, 410, &CCommandWnd::OnNotifyAfterEx)
END_MESSAGE_MAP()

HWND AddButton(CWnd& parent, int id, DWORD style)
{
    // Made with the plain API, so the buttons have no wrapper objects and the framework has to
    // work from their handles. For a child window the menu argument carries the control id.
    return ::CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD | style, 0, 0, 40, 20, parent.m_hWnd, (HMENU)(INT_PTR)id,
                             NULL, NULL);
}

} // namespace

TEST(WndCommandRouting, CommandRangeGetsEveryIdInItsRangeOnly)
{
    CCommandWnd wnd;
    ASSERT_NE(nullptr, CreateHost(wnd));
    struct
    {
        UINT id;
        // Both ends of the range 200 to 210 belong to it, and 199 and 211 are the nearest ids
        // outside.
        bool handled;
    } cases[] = {{199, false}, {200, true}, {205, true}, {210, true}, {211, false}};
    for (const auto& c : cases)
    {
        wnd.commands.clear();
        ::SendMessageW(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(c.handled ? std::vector<UINT>{c.id} : std::vector<UINT>{}, wnd.commands) << c.id;
    }
    // With null extra and handler-info arguments OnCmdMsg runs the handler it finds, so this both
    // reports and carries out the command.
    EXPECT_TRUE(wnd.OnCmdMsg(220, CN_COMMAND, NULL, NULL));
    EXPECT_FALSE(wnd.OnCmdMsg(221, CN_COMMAND, NULL, NULL));
    EXPECT_EQ((std::vector<std::string>{"single"}), wnd.calls);
    wnd.DestroyWindow();
}

TEST(WndCommandRouting, CommandExReportsWhetherItHandledTheCommand)
{
    CCommandWnd wnd;
    ASSERT_NE(nullptr, CreateHost(wnd));
    EXPECT_TRUE(wnd.OnCmdMsg(230, CN_COMMAND, NULL, NULL));
    wnd.exResult = FALSE;
    EXPECT_FALSE(wnd.OnCmdMsg(230, CN_COMMAND, NULL, NULL));
    EXPECT_EQ((std::vector<std::string>{"ex 230", "ex 230"}), wnd.calls);
    wnd.DestroyWindow();
}

TEST(WndCommandRouting, UpdateCommandUiEnablesChecksAndRenamesControls)
{
    CCommandWnd wnd;
    ASSERT_NE(nullptr, CreateHost(wnd));
    // BS_CHECKBOX does not toggle by itself, so a check mark found on it must come from the update
    // handler's SetCheck.
    HWND h300 = AddButton(wnd, 300, BS_CHECKBOX);
    HWND h301 = AddButton(wnd, 301, BS_PUSHBUTTON);
    HWND h302 = AddButton(wnd, 302, BS_PUSHBUTTON);
    HWND h303 = AddButton(wnd, 303, BS_AUTOCHECKBOX);
    HWND h310 = AddButton(wnd, 310, BS_PUSHBUTTON);
    HWND h311 = AddButton(wnd, 311, BS_PUSHBUTTON);

    // TRUE also disables push buttons that have no command handler. This is what separates 301,
    // which has one, from 302, which has none.
    wnd.UpdateDialogControls(&wnd, TRUE);
    EXPECT_FALSE(::IsWindowEnabled(h300)); // its update handler disabled it
    EXPECT_EQ(BST_CHECKED, ::SendMessageW(h300, BM_GETCHECK, 0, 0));
    EXPECT_TRUE(::IsWindowEnabled(h301));  // has a command handler
    EXPECT_FALSE(::IsWindowEnabled(h302)); // push button without any handler
    EXPECT_TRUE(::IsWindowEnabled(h303));  // check boxes are left alone
    EXPECT_STREQ(L"ten", testsupport::WindowText(h310).c_str());
    EXPECT_STREQ(L"eleven", testsupport::WindowText(h311).c_str());

    wnd.disable300 = false;
    wnd.UpdateDialogControls(&wnd, FALSE);
    EXPECT_TRUE(::IsWindowEnabled(h300));

    // A menu command whose user interface is disabled is not carried out.
    wnd.disable300 = true;
    ::SendMessageW(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(300, 0), 0);
    // Before running a command the window asks its update handler, which disables 300 here. The
    // update handler logs nothing, so the list stays empty.
    EXPECT_TRUE(wnd.calls.empty());
    wnd.disable300 = false;
    ::SendMessageW(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(300, 0), 0);
    EXPECT_EQ((std::vector<std::string>{"command 300"}), wnd.calls);
    wnd.DestroyWindow();
}

TEST(WndCommandRouting, NotifyRangeAndNotifyExRouteByControlId)
{
    CCommandWnd wnd;
    ASSERT_NE(nullptr, CreateHost(wnd));
    HWND h405 = AddButton(wnd, 405, BS_PUSHBUTTON);
    HWND h410 = AddButton(wnd, 410, BS_PUSHBUTTON);
    HWND h420 = AddButton(wnd, 420, BS_PUSHBUTTON);

    // The fields are the sending window, its id and the code. Id 405 lies in the mapped range 400
    // to 409, and the 3 the handler puts into the result becomes SendMessage's answer.
    NMHDR nm = {h405, 405, (UINT)NM_CLICK};
    EXPECT_EQ(3, ::SendMessageW(wnd.m_hWnd, WM_NOTIFY, 405, (LPARAM)&nm));
    // An _EX handler returning FALSE leaves the notification unhandled by this window.
    NMHDR dbl = {h410, 410, (UINT)NM_DBLCLK};
    ::SendMessageW(wnd.m_hWnd, WM_NOTIFY, 410, (LPARAM)&dbl);
    // The code is the one the range entry listens for, but 420 is outside its ids, so no handler
    // runs and the answer is 0.
    NMHDR other = {h420, 420, (UINT)NM_CLICK};
    EXPECT_EQ(0, ::SendMessageW(wnd.m_hWnd, WM_NOTIFY, 420, (LPARAM)&other));
    EXPECT_EQ((std::vector<std::string>{"notify-range 405", "notify-ex 410"}), wnd.calls);
    wnd.DestroyWindow();
}
