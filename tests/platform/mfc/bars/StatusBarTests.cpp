// CStatusBar on a real frame: panes from indicator ids, their widths, texts and styles in the
// status control, the fly-by text in the message pane, command updates and the bar's layout.
#include <afxext.h>
#include "support/DialogTemplate.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The first two ids have strings in the resources, CAP and NUM. The third must stay without one,
// as a test needs the lookup to fail.
const UINT kIndicatorCaps = 28140;
const UINT kIndicatorNum = 28141;
const UINT kIndicatorMissing = 28149;

class StatusFrame : public CFrameWnd
{
public:
    // Starts FALSE so that the first idle update disables the pane; the test then switches it to
    // see the text return.
    BOOL capsEnabled = FALSE;
    void PostNcDestroy() override {}

protected:
    afx_msg void OnUpdateCaps(CCmdUI* pCmdUI) { pCmdUI->Enable(capsEnabled); }
    afx_msg void OnUpdateNum(CCmdUI* pCmdUI) { pCmdUI->SetText(L"NUM!"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StatusFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(kIndicatorCaps, &StatusFrame::OnUpdateCaps)
    ON_UPDATE_COMMAND_UI(kIndicatorNum, &StatusFrame::OnUpdateNum)
END_MESSAGE_MAP()

class StatusBarOnFrame : public ::testing::Test
{
protected:
    // The indicators and the pane window exist before the frame gets its size, so the one layout
    // run by MoveWindow places everything. ID_SEPARATOR in first position makes the message pane,
    // which stretches.
    void SetUp() override
    {
        testsupport::DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION, 0, 0, 240, 180, L"status host");
        dialogTemplate.Font(8, L"Tahoma");
        ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get()));
        ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &dialog));
        ASSERT_TRUE(bar.Create(&frame));
        ASSERT_TRUE(pane.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &frame, AFX_IDW_PANE_FIRST));
        const UINT indicators[] = {ID_SEPARATOR, kIndicatorCaps, kIndicatorNum};
        ASSERT_TRUE(bar.SetIndicators(indicators, 3));
        frame.MoveWindow(0, 0, 400, 200);
    }
    void TearDown() override
    {
        if (dialog.m_hWnd != NULL) dialog.DestroyWindow();
    }
    // Returns the right edge of each part in client coordinates, not its width. The control
    // reports how many parts it has, and that number must stay within the eight slots.
    std::vector<int> Parts()
    {
        int rights[8] = {};
        int n = static_cast<int>(bar.SendMessage(SB_GETPARTS, 8, reinterpret_cast<LPARAM>(rights)));
        return std::vector<int>(rights, rights + n);
    }
    // Reads what the control shows, while GetPaneText reads what the bar has stored; several tests
    // depend on the two differing. SB_GETTEXTW takes no buffer size, so test texts must stay below
    // 256 characters.
    CString ControlText(int index)
    {
        wchar_t text[256] = {};
        bar.SendMessage(SB_GETTEXTW, index, reinterpret_cast<LPARAM>(text));
        return CString(text);
    }
    // The low word of the result is the text length, the high word the drawing flags.
    UINT ControlFlags(int index) { return HIWORD(bar.SendMessage(SB_GETTEXTLENGTHW, index, 0)); }
    CRect ChildRect(CWnd& child)
    {
        CRect rect;
        child.GetWindowRect(rect);
        frame.ScreenToClient(rect);
        return rect;
    }

    CDialog dialog;
    StatusFrame frame;
    CStatusBar bar;
    CWnd pane;
};

TEST_F(StatusBarOnFrame, PanesComeFromTheIndicatorStrings)
{
    ASSERT_EQ(3, bar.GetCount());
    EXPECT_EQ((UINT)ID_SEPARATOR, bar.GetItemID(0));
    EXPECT_EQ(2, bar.CommandToIndex(kIndicatorNum));
    EXPECT_EQ(-1, bar.CommandToIndex(kIndicatorMissing));
    EXPECT_STREQ(L"CAP", bar.GetPaneText(1));
    EXPECT_STREQ(L"CAP", ControlText(1));
    EXPECT_STREQ(L"NUM", ControlText(2));
    UINT nID, nStyle;
    int cxWidth;
    bar.GetPaneInfo(0, nID, nStyle, cxWidth);
    EXPECT_EQ((UINT)(SBPS_NOBORDERS | SBPS_STRETCH), nStyle);
    // The mask keeps the SBT_ drawing bits, to compare the control's state with the bar's own
    // style above.
    EXPECT_EQ((UINT)SBT_NOBORDERS, ControlFlags(0) & 0xFF00);
    bar.GetPaneInfo(1, nID, nStyle, cxWidth);
    EXPECT_EQ(kIndicatorCaps, nID);
    EXPECT_GT(cxWidth, 0);

    // A missing string fails the call but keeps the pane.
    const UINT missing[] = {ID_SEPARATOR, kIndicatorMissing};
    // The call replaces the three panes with two before it reports failure, so nothing of the
    // earlier set is left after this point.
    EXPECT_FALSE(bar.SetIndicators(missing, 2));
    EXPECT_EQ(2, bar.GetCount());
    EXPECT_STREQ(L"", bar.GetPaneText(1));
}

TEST_F(StatusBarOnFrame, TheStretchingPaneTakesWhatTheOthersLeave)
{
    CRect client;
    bar.GetClientRect(client);
    std::vector<int> parts = Parts();
    ASSERT_EQ(3u, parts.size());
    UINT nID, nStyle;
    int cxCaps, cxNum;
    bar.GetPaneInfo(1, nID, nStyle, cxCaps);
    bar.GetPaneInfo(2, nID, nStyle, cxNum);
    // Filled with the horizontal border, the vertical border and the gap between parts, in that
    // order.
    int borders[3] = {};
    bar.SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // The fixed panes are their text and a margin wide; the last ends at the inner border.
    EXPECT_EQ(client.Width() - borders[0], parts[2]);
    // Differences of right edges give widths. With a text 24 wide and a gap of 2, the edges would
    // lie 24 + 6 + 2 = 32 apart.
    EXPECT_EQ(cxNum + 6 + borders[2], parts[2] - parts[1]);
    EXPECT_EQ(cxCaps + 6 + borders[2], parts[1] - parts[0]);

    // Wider pane, then a wider frame: the message pane absorbs the change.
    bar.SetPaneInfo(1, kIndicatorCaps, SBPS_NORMAL, cxCaps + 40);
    std::vector<int> wider = Parts();
    // The message pane begins at the left, so its right edge moves by exactly the 40 pixels the
    // other pane gained.
    EXPECT_EQ(parts[0] - 40, wider[0]);
    frame.MoveWindow(0, 0, 500, 200);
    std::vector<int> resized = Parts();
    // The frame grows from 400 to 500. Borders and fixed panes keep their sizes, so all 100 pixels
    // go to the first part.
    EXPECT_EQ(wider[0] + 100, resized[0]);
}

TEST_F(StatusBarOnFrame, TheFrameFlyByTextGoesToTheMessagePane)
{
    // With id 0 the text comes from lParam. The frame finds its status bar and passes the text on
    // to pane 0.
    frame.SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(L"Copying videos"));
    EXPECT_STREQ(L"Copying videos", bar.GetPaneText(0));
    EXPECT_STREQ(L"Copying videos", ControlText(0));
    wchar_t text[64] = {};
    // The window text of the bar is that of pane 0, so code that knows only a window handle reads
    // the same message.
    bar.GetWindowText(text, 64);
    EXPECT_STREQ(L"Copying videos", text);
    EXPECT_EQ(14, bar.GetWindowTextLength());
}

TEST_F(StatusBarOnFrame, IdleUpdatesDisableAndRetextPanes)
{
    // The frame sends the message down to its children, as an idle pass would. The last two
    // arguments ask for all levels and only for windows with a permanent C++ object.
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_TRUE(bar.GetPaneStyle(1) & SBPS_DISABLED);
    EXPECT_STREQ(L"", ControlText(1)); // a disabled pane shows no text
    // SetText changes the stored text itself, while disabling the caps pane leaves its stored text
    // in place; that is why CAP can come back below.
    EXPECT_STREQ(L"NUM!", bar.GetPaneText(2));
    frame.capsEnabled = TRUE;
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_FALSE(bar.GetPaneStyle(1) & SBPS_DISABLED);
    EXPECT_STREQ(L"CAP", ControlText(1));

    // The check state pops a pane out.
    CStatusCmdUI state;
    // Filled in by hand as the bar does during an update: the bar itself and the index of the pane
    // the calls act on.
    state.m_pOther = &bar;
    state.m_nIndex = 2;
    state.SetCheck(1);
    EXPECT_TRUE(bar.GetPaneStyle(2) & SBPS_POPOUT);
    EXPECT_EQ((UINT)SBT_POPOUT, ControlFlags(2) & SBT_POPOUT);
}

TEST_F(StatusBarOnFrame, TheFrameLaysTheBarOutAtTheBottom)
{
    frame.RecalcLayout();
    CRect client;
    frame.GetClientRect(client);
    CSize size = bar.CalcFixedLayout(TRUE, TRUE);
    // A stretched bar asks for this width to mean all there is; the layout cuts it to the frame,
    // so only the height is a real measure.
    EXPECT_EQ(32767, size.cx);
    CRect barRect = ChildRect(bar);
    EXPECT_EQ(client.bottom, barRect.bottom);
    EXPECT_EQ(size.cy, barRect.Height());
    // The pane ends where the bar begins, with neither gap nor overlap.
    EXPECT_EQ(barRect.top, ChildRect(pane).bottom);
    bar.SendMessage(SB_SETMINHEIGHT, 60, 0);
    // The new minimum already counts in the calculation, without a layout pass in between.
    EXPECT_EQ(60, bar.CalcFixedLayout(TRUE, TRUE).cy);
}

} // namespace

namespace
{

TEST_F(StatusBarOnFrame, TextWithoutUpdateWaitsForTheNextUpdateOfAllPanes)
{
    bar.SetPaneText(2, L"later", FALSE);
    EXPECT_STREQ(L"later", bar.GetPaneText(2));
    // The control still has the text from SetIndicators; only the bar's copy has changed.
    EXPECT_STREQ(L"NUM", ControlText(2));
    // The same text again is not "unchanged" while it still waits.
    bar.SetPaneText(2, L"later", FALSE);
    // FALSE leaves the part edges alone, TRUE sends the waiting texts to the control.
    bar.UpdateAllPanes(FALSE, TRUE);
    EXPECT_STREQ(L"later", ControlText(2));
    // Without the third argument the text goes to the control at once.
    bar.SetPaneText(1, L"now");
    EXPECT_STREQ(L"now", ControlText(1));
}

// Has no handlers of its own, so whatever updates the lock-key panes must come from CFrameWnd.
class KeyFrame : public CFrameWnd
{
public:
    void PostNcDestroy() override {}
};

// The lock-key panes take the framework's texts and are enabled while their key is toggled on.
TEST(StatusBarLockKeys, IndicatorsFollowTheToggleStateOfTheirKeys)
{
    testsupport::DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION, 0, 0, 240, 180, L"keys host");
    dialogTemplate.Font(8, L"Tahoma");
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get()));
    KeyFrame frame;
    ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &dialog));
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    ASSERT_TRUE(bar.SetIndicators(indicators, 4));
    EXPECT_STREQ(L"CAP", bar.GetPaneText(1));
    EXPECT_STREQ(L"NUM", bar.GetPaneText(2));
    EXPECT_STREQ(L"SCRL", bar.GetPaneText(3));

    BYTE saved[256];
    // SetKeyboardState replaces the thread's table for all 256 keys, so the full state is saved
    // and only three entries of a copy are changed.
    ASSERT_TRUE(::GetKeyboardState(saved));
    BYTE keys[256];
    memcpy(keys, saved, sizeof(keys));
    // The low bit of an entry is the toggle state; the high bit, for a key held down, stays clear.
    // Over the three rows each key is seen both on and off.
    const struct
    {
        BYTE caps, num, scroll;
    } cases[] = {{1, 0, 0}, {0, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        keys[VK_CAPITAL] = c.caps;
        keys[VK_NUMLOCK] = c.num;
        keys[VK_SCROLL] = c.scroll;
        ASSERT_TRUE(::SetKeyboardState(keys));
        frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        // Both sides are reduced to a bool: the pane must be disabled exactly when its key is not
        // toggled.
        EXPECT_EQ(c.caps == 0, (bar.GetPaneStyle(1) & SBPS_DISABLED) != 0);
        EXPECT_EQ(c.num == 0, (bar.GetPaneStyle(2) & SBPS_DISABLED) != 0);
        EXPECT_EQ(c.scroll == 0, (bar.GetPaneStyle(3) & SBPS_DISABLED) != 0);
    }
    ::SetKeyboardState(saved);
    // Done while the frame and bar objects still exist, since their windows go down with the
    // dialog.
    dialog.DestroyWindow();
}

} // namespace
