// Frames and control bars of the MFC layer on real windows: a frame child of a dialog laying out
// its toolbar and pane, a toolbar loaded from RT_TOOLBAR, command updates on idle, fly-by texts,
// button styles as the framework sees them, and the extended combo box.
#include <afxext.h>
#include <afxcmn.h>
#include "support/DialogTemplate.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

// All three ids must match the test program's resources: the toolbar is loaded by the last one,
// and its buttons and prompt strings carry the first two.
const UINT kCategorized = 28135;
const UINT kAlphabetic = 28136;
const UINT kToolBarId = 28134;

// A frame that is a member of its test (not deleted with its window) and answers one command.
class TestFrame : public CFrameWnd
{
public:
    // Handed to SetCheck as it is: 0 is unchecked, 1 checked, 2 indeterminate.
    int nCheck = 1;
    int updates = 0;
    // The base version runs delete this, which must not happen to a fixture member.
    void PostNcDestroy() override {}

protected:
    // Empty, but its map entry matters: the automatic disabling looks for a command handler, and
    // finding one keeps the button enabled.
    afx_msg void OnCategorized() {}
    afx_msg void OnUpdateCategorized(CCmdUI* pCmdUI)
    {
        ++updates;
        pCmdUI->SetCheck(nCheck);
    }
    DECLARE_MESSAGE_MAP()
};

// kAlphabetic has no entry here, and the idle test depends on that to see its button disabled.
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(kCategorized, &TestFrame::OnCategorized)
    ON_UPDATE_COMMAND_UI(kCategorized, &TestFrame::OnUpdateCategorized)
END_MESSAGE_MAP()

// A modeless dialog holding a frame child with a toolbar and a pane.
class FrameInDialog : public ::testing::Test
{
protected:
    // Parents come before children. The frame starts with an empty rectangle, so the first
    // MoveWindow in a test is a real size change and runs the layout.
    void SetUp() override
    {
        testsupport::DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION, 0, 0, 240, 180, L"frame host");
        dialogTemplate.Font(8, L"Tahoma");
        ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get()));
        ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &dialog));
        ASSERT_TRUE(bar.Create(&frame));
        ASSERT_TRUE(bar.LoadToolBar(kToolBarId));
        // The id AFX_IDW_PANE_FIRST marks the window that gets the space left over by the bars.
        ASSERT_TRUE(pane.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &frame, AFX_IDW_PANE_FIRST));
    }
    // Destroying the dialog takes the frame, bar and pane windows with it while their C++ objects
    // still exist. The check covers a SetUp that stopped before the dialog was created.
    void TearDown() override
    {
        if (dialog.m_hWnd != NULL) dialog.DestroyWindow();
    }
    // Gives the child's window rectangle in the frame's client coordinates, the system in which
    // the layout places it.
    CRect ChildRect(CWnd& child)
    {
        CRect rect;
        child.GetWindowRect(rect);
        frame.ScreenToClient(rect);
        return rect;
    }

    CDialog dialog;
    TestFrame frame;
    CToolBar bar;
    CWnd pane;
};

TEST_F(FrameInDialog, LaysOutTheTopBarAndGivesThePaneTheRest)
{
    frame.MoveWindow(0, 0, 300, 200);
    CRect client;
    frame.GetClientRect(client);
    // A frame is sunk by its client edge.
    EXPECT_TRUE(frame.GetExStyle() & WS_EX_CLIENTEDGE);
    // The edge takes two pixels on each side: 300 - 4 = 296 and 200 - 4 = 196.
    EXPECT_EQ(CSize(296, 196), client.Size());

    // Buttons 23 x 22, one pixel above and below, and the bottom border line.
    EXPECT_EQ(CRect(0, 0, 296, 25), ChildRect(bar));
    // The bar's height is 22 + 2 + 1 = 25, so the pane starts at 25 and ends at the client's
    // bottom.
    EXPECT_EQ(CRect(0, 25, 296, 196), ChildRect(pane));

    // A hidden bar gives its side back.
    bar.ShowWindow(SW_HIDE);
    // Hiding the bar does not resize the frame, so the layout has to be asked for.
    frame.RecalcLayout();
    EXPECT_EQ(CRect(0, 0, 296, 196), ChildRect(pane));
}

TEST_F(FrameInDialog, KeepsTheBordersAskedForAroundThePane)
{
    // Set before the move, because the layout that reads it runs on the size change.
    frame.m_rectBorder.SetRect(3, 4, 5, 6);
    frame.MoveWindow(0, 0, 300, 200);
    // The borders come off what the bar leaves: left 3, top 25 + 4 = 29, right 296 - 5 = 291,
    // bottom 196 - 6 = 190.
    EXPECT_EQ(CRect(3, 29, 291, 190), ChildRect(pane));
}

TEST_F(FrameInDialog, LoadsTheToolBarResource)
{
    ASSERT_EQ(3, bar.GetCount());
    EXPECT_EQ(kCategorized, bar.GetItemID(0));
    EXPECT_EQ((UINT)ID_SEPARATOR, bar.GetItemID(1));
    EXPECT_EQ(kAlphabetic, bar.GetItemID(2));
    EXPECT_EQ(2, bar.CommandToIndex(kAlphabetic));
    EXPECT_EQ(CSize(16, 15), bar.GetImageSize());
    // Seven pixels more than the image each way: 16 + 7 and 15 + 7.
    EXPECT_EQ(CSize(23, 22), bar.GetButtonSize());
    EXPECT_EQ((UINT)TBBS_BUTTON, bar.GetButtonStyle(0));
    EXPECT_EQ((UINT)TBBS_SEPARATOR, bar.GetButtonStyle(1));
    UINT nID = 0, nStyle = 0;
    int iImage = -1;
    bar.GetButtonInfo(2, nID, nStyle, iImage);
    EXPECT_EQ(kAlphabetic, nID);
    EXPECT_EQ(1, iImage); // the separator takes no image
    EXPECT_EQ(CBRS_TOP, bar.GetBarStyle() & CBRS_ALL);
}

TEST_F(FrameInDialog, ButtonClicksGoToTheOwnerTheBarWasGiven)
{
    testsupport::HostWindow owner;
    frame.MoveWindow(0, 0, 300, 200);
    bar.SetOwner(&owner);
    EXPECT_EQ(&owner, bar.GetOwner());
    CRect button;
    bar.GetItemRect(0, button);
    // Mouse messages carry client coordinates, x in the low word and y in the high word.
    const LPARAM at = MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The toolbar sends its command on release over the button that was pressed, so both messages
    // are needed.
    bar.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(1, owner.CountCommands(kCategorized, BN_CLICKED));
}

TEST_F(FrameInDialog, ShowsDisabledAsAnInvertedEnabledBit)
{
    bar.SetButtonStyle(0, TBBS_DISABLED);
    EXPECT_EQ(0, bar.SendMessage(TB_GETSTATE, kCategorized) & TBSTATE_ENABLED);
    EXPECT_EQ((UINT)TBBS_DISABLED, bar.GetButtonStyle(0));
    // The new style replaces the old one, so leaving out TBBS_DISABLED enables the button again.
    bar.SetButtonStyle(0, TBBS_CHECKBOX | TBBS_CHECKED);
    EXPECT_EQ(TBSTATE_ENABLED | TBSTATE_CHECKED, bar.SendMessage(TB_GETSTATE, kCategorized));
    EXPECT_TRUE(bar.SetButtonText(2, L"Alphabetic"));
    EXPECT_EQ(CString(L"Alphabetic"), bar.GetButtonText(2));
}

TEST_F(FrameInDialog, IdleUpdateRunsTheFramesUpdateHandlers)
{
    // Sent directly, so no idle loop has to run. wParam says whether buttons without a handler are
    // disabled.
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(1, frame.updates);
    const LRESULT categorized = bar.SendMessage(TB_GETSTATE, kCategorized);
    EXPECT_TRUE(categorized & TBSTATE_CHECKED);
    EXPECT_TRUE(categorized & TBSTATE_ENABLED); // a command handler exists
    // No handler at all: disabled when asked to, left alone otherwise.
    EXPECT_EQ(0, bar.SendMessage(TB_GETSTATE, kAlphabetic) & TBSTATE_ENABLED);

    frame.nCheck = 2;
    // Clears the disabled state left by the first update; otherwise the FALSE pass could not show
    // that it leaves the button alone.
    bar.SetButtonStyle(2, TBBS_BUTTON);
    bar.SendMessage(WM_IDLEUPDATECMDUI, FALSE, 0);
    EXPECT_EQ(TBSTATE_ENABLED | TBSTATE_INDETERMINATE, bar.SendMessage(TB_GETSTATE, kCategorized));
    EXPECT_TRUE(bar.SendMessage(TB_GETSTATE, kAlphabetic) & TBSTATE_ENABLED);

    // A hidden bar is not updated.
    bar.ShowWindow(SW_HIDE);
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    // Still 2, one for each of the two updates made while the bar was visible.
    EXPECT_EQ(2, frame.updates);
}

TEST_F(FrameInDialog, ShowsPromptsAsFlyByTexts)
{
    struct Case
    {
        WPARAM id;
        LPARAM text;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {kCategorized, 0, L"Categorized"},
        {kAlphabetic, 0, L"Alphabetic"},
        {0, (LPARAM)L"own text", L"own text"},
        {AFX_IDS_IDLEMESSAGE, 0, L"Ready"},
        {4711, 0, L""},
    };
    // The message returns the id set before it, so each round expects the id of the previous row,
    // starting from 0.
    UINT last = 0;
    for (const Case& c : cases)
    {
        EXPECT_EQ((LRESULT)last, frame.SendMessage(WM_SETMESSAGESTRING, c.id, c.text));
        EXPECT_EQ(CString(c.expected), frame.GetMessageText()) << c.id;
        last = (UINT)c.id;
    }
    frame.SendMessage(WM_POPMESSAGESTRING, 0, 0);
    EXPECT_EQ(CString(L"Ready"), frame.GetMessageText());
}

TEST_F(FrameInDialog, FindsItsFrameAndItsBars)
{
    EXPECT_EQ(&frame, bar.GetParentFrame());
    EXPECT_EQ(&frame, pane.GetParentFrame());
    // The search begins at the parent, and the dialog above this frame is not a frame.
    EXPECT_EQ(nullptr, frame.GetParentFrame());
    EXPECT_EQ(&bar, frame.GetControlBar(AFX_IDW_TOOLBAR));
    EXPECT_TRUE(frame.IsFrameWnd());
    EXPECT_FALSE(dialog.IsFrameWnd());
}

TEST(ComboBoxEx, TakesItemsThroughInsertItemAndSelectsThemAsACombo)
{
    testsupport::HostWindow host;
    CComboBoxEx combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 150, 200), &host, 1000));
    const wchar_t* texts[] = {L"Audio 1", L"Audio 2"};
    for (int i = 0; i < 2; ++i)
    {
        COMBOBOXEXITEMW item = {};
        item.mask = CBEIF_TEXT;
        item.iItem = i;
        // The structure also serves for reading items back, so its text pointer is not const;
        // inserting only reads it.
        item.pszText = const_cast<wchar_t*>(texts[i]);
        EXPECT_EQ(i, combo.InsertItem(&item));
    }
    EXPECT_EQ(2, combo.GetCount());
    combo.SetCurSel(1);
    EXPECT_EQ(1, combo.GetCurSel());
    ASSERT_NE(nullptr, combo.GetComboBoxCtrl());
    EXPECT_EQ(1, combo.GetComboBoxCtrl()->GetCurSel());
    // The result is the number of items left, 2 - 1 = 1, not an index.
    EXPECT_EQ(1, combo.DeleteItem(0));
    EXPECT_EQ(1, combo.GetCount());
}

} // namespace
