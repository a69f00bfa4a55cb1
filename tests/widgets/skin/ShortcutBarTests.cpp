// The shortcut bar on real windows: its groups and records, the layout of headers and the expanded
// group's window in the stacked and the bottom layout, expansion, and the three looks' pixels.
#include "ShortcutBarHost.h"
#include "support/WindowDriver.h"

using shbtest::BarHost;
using shbtest::Hex;
using shbtest::Note;

namespace
{

// Adds nothing to BarHost. GoogleTest builds a new fixture object for each test, so every test
// starts with its own bar, and the literal handle numbers below can be relied on.
class ShortcutBarGroups : public BarHost
{
};

// Handles count up from 1 in order of creation, while orders are positions from 0 that shift as
// groups come and go. The test follows both through one bar, so each step depends on the groups
// left by the step before.
TEST_F(ShortcutBarGroups, InsertNumbersHandlesAndPlacesOrders)
{
    const HSHBGROUP hFirst = AddGroup(L"C");
    EXPECT_EQ((HSHBGROUP)1, hFirst);
    EXPECT_EQ(0, bar.GetGroupOrder(hFirst));
    // Added without an order, "b" goes behind "C". The sorted insertion that follows therefore has
    // to exchange two existing groups as well as place its own. A comparison that minded case
    // would leave "C" in front, since capitals come before small letters in character code.
    const HSHBGROUP hB = AddGroup(L"b");
    // Sorted insertion appends and sorts all groups by text, case ignored.
    const HSHBGROUP hA = AddGroup(L"a", SHB_ORDER_SORTED);
    EXPECT_EQ(0, bar.GetGroupOrder(hA));
    EXPECT_EQ(1, bar.GetGroupOrder(hB));
    EXPECT_EQ(2, bar.GetGroupOrder(hFirst));
    EXPECT_EQ(CString(L"a"), bar.GetGroupText(bar.FindGroupByOrder(0)));

    // An explicit order moves the groups at and after it down by one.
    const HSHBGROUP hNew = AddGroup(L"new", 1);
    // The orders go from a, b, C to a, new, b, C: the group before the requested position keeps
    // its order, and the two from it onwards rise by one.
    EXPECT_EQ(1, bar.GetGroupOrder(hNew));
    EXPECT_EQ(0, bar.GetGroupOrder(hA));
    EXPECT_EQ(2, bar.GetGroupOrder(hB));
    EXPECT_EQ(3, bar.GetGroupOrder(hFirst));
    // First and last.
    const HSHBGROUP hTop = AddGroup(L"top", SHB_ORDER_FIRST);
    EXPECT_EQ(0, bar.GetGroupOrder(hTop));
    // The bar now reads top, a, new, b, C, so the group that was created first has been pushed to
    // order 4.
    EXPECT_EQ(4, bar.GetGroupOrder(hFirst));
    EXPECT_EQ(5, bar.GetGroupCount());
    // Handles are never reused.
    ASSERT_TRUE(bar.DeleteGroup(hNew));
    // Five handles have been given out and four groups remain. The next handle is 6, so it comes
    // neither from the current count nor from the freed handle 4.
    EXPECT_EQ((HSHBGROUP)6, AddGroup(L"later"));
}

// The owner is told of the insertion before the record is checked, so a refused record still
// produces SHBN_INSERTGROUP. No other notification follows, and the group count stays as it was.
TEST_F(ShortcutBarGroups, InvalidInfoIsRefusedAfterTheInsertNotificationOnly)
{
    AddGroup(L"existing");
    CWnd stranger; // a child of the frame, not of the bar
    // The window is real, so the refusal in its case comes from its parent being the frame and not
    // from a bad handle. The last case covers a handle that names no window.
    ASSERT_TRUE(stranger.Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 10, 10), &frame, 99));
    struct Case
    {
        const char* what;
        UINT nMask;
        int nView;
        HWND hwndChild;
    };
    // Each mask leads to one fault at a time. The fields outside the mask are filled in too, but
    // they are not what the case is about.
    for (const Case& c :
         {Case{"mask bit outside the group bits", SHBIF_TEXT | 0x1, 0, NULL}, Case{"view 4", SHBIF_VIEW, 4, NULL},
          Case{"a child of another window", SHBIF_CHILDWND, 0, stranger.m_hWnd},
          Case{"no window at all", SHBIF_CHILDWND, 0, (HWND)0x1234}})
    {
        // Without this, the codes compared below would include those of the earlier cases.
        frame.Clear();
        SHB_GROUPINFO info;
        info.nMask = c.nMask;
        info.pszText = const_cast<LPTSTR>(L"x");
        info.cchTextMax = 1;
        info.nView = c.nView;
        info.hwndChild = c.hwndChild;
        EXPECT_EQ(nullptr, bar.InsertGroup(&info)) << c.what;
        EXPECT_EQ((std::vector<UINT>{SHBN_INSERTGROUP}), frame.Codes()) << c.what;
        EXPECT_EQ(1, bar.GetGroupCount()) << c.what;
    }
    stranger.DestroyWindow();
}

// A nonzero answer from the owner stops the action. The answers are kept by notification code and
// hold until they are overwritten, so the deletion can be refused first and then allowed on the
// same group.
TEST_F(ShortcutBarGroups, TheOwnerVetoesInsertAndDelete)
{
    const HSHBGROUP hGroup = AddGroup(L"kept");
    ASSERT_NE(nullptr, hGroup);
    frame.answers[SHBN_INSERTGROUP] = 1;
    EXPECT_EQ(nullptr, AddGroup(L"vetoed"));
    EXPECT_EQ(1, bar.GetGroupCount());
    frame.answers[SHBN_DELETINGGROUP] = 1;
    frame.Clear();
    EXPECT_FALSE(bar.DeleteGroup(hGroup));
    // A refused deletion sends its question and nothing more. The group's text is read next to
    // show that the record itself survived.
    EXPECT_EQ((std::vector<Note>{Note{SHBN_DELETINGGROUP, hGroup, -1}}), frame.notes);
    EXPECT_EQ(CString(L"kept"), bar.GetGroupText(hGroup));
    frame.answers[SHBN_DELETINGGROUP] = 0;
    EXPECT_TRUE(bar.DeleteGroup(hGroup));
    EXPECT_EQ(0, bar.GetGroupCount());
}

// Unlike an insertion, which shifts the groups behind it, SetGroupOrder swaps two groups. Moving
// the group at 2 to 0 sends the holder of 0 to 2, and the middle group keeps order 1; a shift
// would have given the orders 0, 2, 1 instead.
TEST_F(ShortcutBarGroups, SetGroupOrderExchangesWithTheHolder)
{
    AddThreeGroups();
    ASSERT_TRUE(bar.SetGroupOrder(groups[2], 0));
    EXPECT_EQ(0, bar.GetGroupOrder(groups[2]));
    EXPECT_EQ(1, bar.GetGroupOrder(groups[1]));
    EXPECT_EQ(2, bar.GetGroupOrder(groups[0]));
    // With three groups the valid orders are 0 to 2, so 3 is refused.
    EXPECT_FALSE(bar.SetGroupOrder(groups[0], 3));
}

// First, last and sorted only place a new group: a kept group refuses them, and every header stays.
TEST_F(ShortcutBarGroups, SetGroupInfoRefusesTheOrdersOfInsertion)
{
    AddThreeGroups();
    bar.ExpandGroup(groups[0]);
    // Taken after an expansion, so the rectangles are those of a finished layout and can be
    // compared after each refused call.
    const std::vector<CRect> before = Headers();
    for (int nOrder : {SHB_ORDER_FIRST, SHB_ORDER_LAST, SHB_ORDER_SORTED})
    {
        SHB_GROUPINFO info;
        info.nMask = SHBIF_ORDER;
        info.nOrder = nOrder;
        EXPECT_FALSE(bar.SetGroupInfo(groups[1], &info)) << nOrder;
        // AddThreeGroups puts the groups in the order of the array, so the index is also the
        // expected order.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(i, bar.GetGroupOrder(groups[i])) << nOrder;
        EXPECT_EQ(before, Headers()) << nOrder;
        // Equality with the earlier rectangles would also hold if both sets were empty, so the
        // headers are checked for having an area.
        for (const CRect& header : Headers()) EXPECT_FALSE(header.IsRectEmpty()) << nOrder;
    }
}

// The bar keeps a group expanded as long as it has one. The replacement is the group that now
// holds the deleted group's order or, when there is none, the group at order 0.
TEST_F(ShortcutBarGroups, DeletingTheExpandedGroupExpandsAnother)
{
    AddThreeGroups();
    bar.ExpandGroup(groups[2]);
    ASSERT_EQ(groups[2], bar.GetExpandedGroup());
    // Drops the notes from adding and expanding, so that the list below is exactly what the
    // deletion sends.
    frame.Clear();
    ASSERT_TRUE(bar.DeleteGroup(groups[2]));
    // It had the highest order: the group at order 0 takes its place.
    EXPECT_EQ(groups[0], bar.GetExpandedGroup());
    // The replacement is announced through the same pair of notifications as an ordinary
    // expansion, after the deletion has been announced.
    EXPECT_EQ((std::vector<Note>{Note{SHBN_DELETINGGROUP, groups[2], -1}, Note{SHBN_GROUPEXPANDING, groups[0], -1},
                                 Note{SHBN_GROUPEXPANDED, groups[0], -1}}),
              frame.notes);
    // A middle group hands over to the group that moves into its order.
    bar.ExpandGroup(groups[0]);
    ASSERT_TRUE(bar.DeleteGroup(groups[0]));
    // The group at order 0 is gone and this one has moved from 1 to 0, which makes it the
    // successor.
    EXPECT_EQ(groups[1], bar.GetExpandedGroup());
    // The handover has to show the window as well as change the expanded handle.
    EXPECT_TRUE(::IsWindowVisible(bar.GetGroupWindow(groups[1])));
    ASSERT_TRUE(bar.DeleteGroup(groups[1]));
    // With the last group gone there is no successor, and the expanded group becomes null.
    EXPECT_EQ(nullptr, bar.GetExpandedGroup());
    EXPECT_EQ(0, bar.GetGroupCount());
}

// A null group handle addresses all groups at once. Setting one colour that way must merge into
// each group's descriptor and must not replace it, or the header and text colours given to the
// first group would be lost.
TEST_F(ShortcutBarGroups, ColourSettersForEveryGroupKeepTheOtherDescriptorFields)
{
    AddThreeGroups();
    SHB_DESCRIPTOR descriptor = {};
    descriptor.clrHeaderBackground = RGB(1, 2, 3);
    descriptor.clrText = RGB(4, 5, 6);
    // The mask names the fields that count. The background colour is left out of it, so the group
    // must not report one afterwards, although it now has a descriptor.
    descriptor.nMask = SHBDM_CLRHEADERBACK | SHBDM_CLRTEXT;
    ASSERT_TRUE(bar.SetGroupDescriptor(groups[0], &descriptor));
    EXPECT_FALSE(bar.HasGroupBkColor(groups[0]));
    ASSERT_TRUE(bar.SetGroupBkColor(NULL, RGB(10, 20, 30)));
    for (HSHBGROUP hGroup : groups)
    {
        EXPECT_TRUE(bar.HasGroupBkColor(hGroup));
        EXPECT_EQ(Hex(RGB(10, 20, 30)), Hex(bar.GetGroupBkColor(hGroup)));
    }
    EXPECT_EQ(Hex(RGB(1, 2, 3)), Hex(bar.GetGroupHeaderBkColor(groups[0])));
    EXPECT_EQ(Hex(RGB(4, 5, 6)), Hex(bar.GetGroupTextColor(groups[0])));
    // The others keep their defaults.
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNFACE)), Hex(bar.GetGroupHeaderBkColor(groups[1])));
    // A text colour that was never set is answered by the current skin, so the expected value is
    // asked from the skin too.
    EXPECT_EQ(Hex(bar.GetShortcutBarSkin()->GetTextColor(&bar)), Hex(bar.GetGroupTextColor(groups[1])));
    // A list inside the bar sets its group's colour and refuses a text background.
    COXSHBListCtrl* pList = bar.GetGroupListCtrl(groups[1]);
    EXPECT_TRUE(pList->SetBkColor(RGB(40, 50, 60)));
    EXPECT_EQ(Hex(RGB(40, 50, 60)), Hex(bar.GetGroupBkColor(groups[1])));
    // The qualified call reads the colour held by the list control itself, which shows that the
    // setting reached the native control as well as the group's record.
    EXPECT_EQ(Hex(RGB(40, 50, 60)), Hex(pList->CListCtrl::GetBkColor()));
    EXPECT_FALSE(pList->SetTextBkColor(RGB(1, 1, 1)));
}

// UpdateColor adds the offset to each channel and clamps the result to 0..255: 250 + 10 gives 255,
// 5 - 128 gives 0, and 200 + 64 gives 255. No channel wraps round or carries into its neighbour.
TEST_F(ShortcutBarGroups, ColourArithmetic)
{
    struct Case
    {
        COLORREF clr;
        int nOffset;
        COLORREF expected;
    };
    for (const Case& c : {Case{RGB(250, 10, 128), 10, RGB(255, 20, 138)}, Case{RGB(5, 10, 128), -128, RGB(0, 0, 0)},
                          Case{RGB(100, 200, 0), 64, RGB(164, 255, 64)}})
        EXPECT_EQ(Hex(c.expected), Hex(COXShortcutBar::UpdateColor(c.clr, c.nOffset)));
    // Each channel is taken from 255: 255 - 250 = 5, 255 - 10 = 245, 255 - 128 = 127.
    EXPECT_EQ(Hex(RGB(5, 245, 127)), Hex(COXShortcutBar::InvertColor(RGB(250, 10, 128))));
    // The mean distance of the channels, rounded down.
    EXPECT_TRUE(COXShortcutBar::IsColorCloseTo(RGB(255, 0, 0), RGB(255, 64, 128), 64));
    // The distances 0, 65 and 130 have a mean of 65, just over the limit. The pair before it has
    // 0, 64 and 128 with a mean of exactly 64, which still counts as close.
    EXPECT_FALSE(COXShortcutBar::IsColorCloseTo(RGB(255, 0, 0), RGB(255, 65, 130), 64));
}

TEST_F(ShortcutBarGroups, FontGettersFillTheCallersRecord)
{
    AddThreeGroups();
    SHB_DESCRIPTOR descriptor = {};
    // Only the header font is named, so the zeroed colours and heights in the record are not taken
    // as settings.
    descriptor.nMask = SHBDM_HEADERFONT;
    descriptor.lfHeader.lfHeight = -20;
    lstrcpy(descriptor.lfHeader.lfFaceName, L"Arial");
    ASSERT_TRUE(bar.SetGroupDescriptor(groups[0], &descriptor));

    // Two fonts asked one after the other stay what they were.
    LOGFONT first = {}, second = {};
    // The group with the default font is asked first and its record is checked after the second
    // call. A buffer shared between the calls would show Arial at -20 in both.
    ASSERT_TRUE(bar.GetGroupHeaderFont(groups[1], first));
    ASSERT_TRUE(bar.GetGroupHeaderFont(groups[0], second));
    EXPECT_EQ(-11, first.lfHeight);
    EXPECT_EQ(CString(L"MS Sans Serif"), CString(first.lfFaceName));
    EXPECT_EQ(-20, second.lfHeight);
    EXPECT_EQ(CString(L"Arial"), CString(second.lfFaceName));
    // The text font of a list group is its window's.
    CFont font;
    // CreatePointFont counts in tenths of a point, so this is 12 points. The height in pixels
    // depends on the screen, which is why the expected value is read back from the font.
    font.CreatePointFont(120, L"Tahoma");
    bar.GetGroupListCtrl(groups[2])->SetFont(&font);
    LOGFONT text = {}, expected = {};
    font.GetLogFont(&expected);
    ASSERT_TRUE(bar.GetGroupTextFont(groups[2], text));
    EXPECT_EQ(expected.lfHeight, text.lfHeight);
    // A handle that no group has makes the getter return false.
    EXPECT_FALSE(bar.GetGroupHeaderFont((HSHBGROUP)99, text));
}

// A group can show a window supplied by the caller in place of the list the bar makes. The test
// follows such a group through insertion, expansion, search and the return to a list.
TEST_F(ShortcutBarGroups, AChildWindowGroupLearnsItsGroup)
{
    AddThreeGroups();
    CListBox child;
    // The parent has to be the bar, because a child of any other window is refused.
    // LBS_NOINTEGRALHEIGHT keeps the list box from trimming its height to whole rows, which would
    // spoil the exact rectangle comparison below.
    ASSERT_TRUE(child.Create(WS_CHILD | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 10, 10), &bar, 77));
    SHB_GROUPINFO info;
    info.nMask = SHBIF_TEXT | SHBIF_CHILDWND;
    info.pszText = const_cast<LPTSTR>(L"Own window");
    info.cchTextMax = 10;
    info.hwndChild = child.m_hWnd;
    const HSHBGROUP hGroup = bar.InsertGroup(&info);
    ASSERT_NE(nullptr, hGroup);
    EXPECT_EQ(child.m_hWnd, bar.GetGroupWindow(hGroup));
    // The group has a window but no list control, so code that wants the list must be ready for
    // null here.
    EXPECT_EQ(nullptr, bar.GetGroupListCtrl(hGroup));
    bar.ExpandGroup(hGroup);
    EXPECT_TRUE(child.IsWindowVisible());
    CRect rect;
    child.GetWindowRect(rect);
    bar.ScreenToClient(rect);
    EXPECT_EQ(bar.GetChildRect(), rect);
    // Found by its window.
    SHB_GROUPINFO find;
    find.nMask = SHBIF_CHILDWND;
    find.hwndChild = child.m_hWnd;
    EXPECT_EQ(hGroup, bar.FindGroup(&find));
    // Taking the child away gives the group a list.
    SHB_GROUPINFO none;
    // The mask names the child while the field keeps its default, which is how a group gives up
    // its own window.
    none.nMask = SHBIF_CHILDWND;
    ASSERT_TRUE(bar.SetGroupInfo(hGroup, &none));
    ASSERT_NE(nullptr, bar.GetGroupListCtrl(hGroup));
    EXPECT_EQ(bar.GetGroupListCtrl(hGroup)->m_hWnd, bar.GetGroupWindow(hGroup));
    // The replacement list must be tied to its bar, just like a list made at insertion.
    EXPECT_EQ(&bar, bar.GetGroupListCtrl(hGroup)->GetShortcutBar());
}

/////////////////////////////////////////////////////////////////////////////
// Layout and expansion

class ShortcutBarLayout : public BarHost
{
};

// In this look the headers up to and including the expanded one stack from the top, the rest stack
// from the bottom, and the window takes the space between. With 18-pixel headers and a height of
// 300, the space runs from 36 to 282, and a margin of 5 on each side leaves 41 to 277.
TEST_F(ShortcutBarLayout, ClassicStacksTheWindowUnderItsHeader)
{
    AddThreeGroups();
    bar.ExpandGroup(groups[1]);
    const std::vector<CRect> headers = Headers();
    EXPECT_EQ(CRect(0, 0, kWidth, 18), headers[0]);
    EXPECT_EQ(CRect(0, 18, kWidth, 36), headers[1]);
    EXPECT_EQ(CRect(0, 282, kWidth, 300), headers[2]);
    EXPECT_EQ(CRect(5, 41, kWidth - 5, 277), bar.GetChildRect());
    // The expanded list sits in it; the others are hidden.
    CRect list;
    bar.GetGroupListCtrl(groups[1])->GetWindowRect(list);
    bar.ScreenToClient(list);
    EXPECT_EQ(bar.GetChildRect(), list);
    EXPECT_TRUE(bar.GetGroupListCtrl(groups[1])->IsWindowVisible());
    EXPECT_FALSE(bar.GetGroupListCtrl(groups[0])->IsWindowVisible());

    int nWhere = 0;
    // The point lies in the last header, which covers 282 to 300. The next point falls in the
    // expanded window, and the third, at x = 2, in the margin beside it, which belongs to no
    // group.
    EXPECT_EQ(groups[2], bar.HitTest(CPoint(50, 290), &nWhere));
    EXPECT_EQ(SHB_ONHEADER, nWhere);
    EXPECT_EQ(groups[1], bar.HitTest(CPoint(50, 100), &nWhere));
    EXPECT_EQ(SHB_ONCHILD, nWhere);
    EXPECT_EQ(nullptr, bar.HitTest(CPoint(2, 100), &nWhere));
    EXPECT_EQ(SHB_NOWHERE, nWhere);
}

// All headers sit together at the bottom whichever group is expanded: three of 32 pixels take 96,
// so they begin at 300 - 96 = 204. The window ends 5 above that, and its top at 30 leaves room for
// the caption band.
TEST_F(ShortcutBarLayout, Office2003PutsTheHeadersAtTheBottom)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office 2003"));
    AddThreeGroups();
    bar.ExpandGroup(groups[1]);
    const std::vector<CRect> headers = Headers();
    EXPECT_EQ(CRect(0, 204, kWidth, 236), headers[0]);
    EXPECT_EQ(CRect(0, 236, kWidth, 268), headers[1]);
    EXPECT_EQ(CRect(0, 268, kWidth, 300), headers[2]);
    EXPECT_EQ(CRect(5, 30, kWidth - 5, 199), bar.GetChildRect());

    // Headers taller than the bar: no window, the headers from the top.
    SHB_DESCRIPTOR descriptor = {};
    descriptor.nHeaderHeight = 120;
    descriptor.nMask = SHBDM_HEADERHEIGHT;
    // The null handle sets the height for every group. Three headers of 120 need 360 pixels of the
    // 300 available, so the last one runs 60 past the bottom edge.
    ASSERT_TRUE(bar.SetGroupDescriptor(NULL, &descriptor));
    EXPECT_TRUE(bar.GetChildRect().IsRectEmpty());
    const std::vector<CRect> tall = Headers();
    EXPECT_EQ(CRect(0, 0, kWidth, 120), tall[0]);
    EXPECT_EQ(CRect(0, 240, kWidth, 360), tall[2]);
}

TEST_F(ShortcutBarLayout, ExpansionAsksTheOwner)
{
    AddThreeGroups();
    frame.Clear();
    // ExpandGroup returns the group that was expanded before the call, which is null the first
    // time.
    EXPECT_EQ(nullptr, bar.ExpandGroup(groups[0]));
    EXPECT_EQ((std::vector<Note>{Note{SHBN_GROUPEXPANDING, groups[0], -1}, Note{SHBN_GROUPEXPANDED, groups[0], -1}}),
              frame.notes);
    // The expanded group again: nothing sent.
    frame.Clear();
    EXPECT_EQ(groups[0], bar.ExpandGroup(groups[0]));
    EXPECT_TRUE(frame.notes.empty());
    // Refused: the old group stays.
    frame.answers[SHBN_GROUPEXPANDING] = 1;
    // The return value alone does not tell a refusal from a success: both give groups[0], the
    // group expanded before the call. Only GetExpandedGroup shows which of the two happened.
    EXPECT_EQ(groups[0], bar.ExpandGroup(groups[2]));
    EXPECT_EQ(groups[0], bar.GetExpandedGroup());
    // SHBN_GROUPEXPANDED is missing, since it is sent only once the expansion has taken place.
    EXPECT_EQ((std::vector<UINT>{SHBN_GROUPEXPANDING}), frame.Codes());
    EXPECT_TRUE(bar.GetGroupListCtrl(groups[0])->IsWindowVisible());
}

// The layout is checked straight after the call with no messages pumped, so the animation has to
// be finished by the time ExpandGroup returns.
TEST_F(ShortcutBarLayout, AnimatedExpansionEndsInTheSameLayout)
{
    AddThreeGroups();
    bar.ExpandGroup(groups[0]);
    // Set after the first expansion, so only the change from one open group to another runs with
    // the style on.
    bar.SetBarStyle(SHBS_ANIMATE);
    EXPECT_EQ(groups[0], bar.ExpandGroup(groups[2]));
    const std::vector<CRect> headers = Headers();
    EXPECT_EQ(CRect(0, 18, kWidth, 36), headers[1]);
    EXPECT_EQ(CRect(0, 36, kWidth, 54), headers[2]);
    // With the last group expanded, all three headers stack at the top and end at 54. The window
    // fills the rest: 54 + 5 = 59 to 300 - 5 = 295.
    EXPECT_EQ(CRect(5, 59, kWidth - 5, 295), bar.GetChildRect());
    EXPECT_FALSE(bar.GetGroupListCtrl(groups[0])->IsWindowVisible());
    EXPECT_TRUE(bar.GetGroupListCtrl(groups[2])->IsWindowVisible());
}

TEST_F(ShortcutBarLayout, ACreatedBarInitialisesItself)
{
    // The editor, a child of the bar with the owners' id, hidden.
    COXSHBEdit* pEdit = bar.GetEditCtrl();
    ASSERT_TRUE(::IsWindow(pEdit->m_hWnd));
    EXPECT_EQ(bar.m_hWnd, ::GetParent(pEdit->m_hWnd));
    EXPECT_EQ(SHB_IDCEDIT, ::GetDlgCtrlID(pEdit->m_hWnd));
    EXPECT_FALSE(pEdit->IsWindowVisible());
    // The hot-check timer runs (killing it answers whether it was there).
    EXPECT_TRUE(::KillTimer(bar.m_hWnd, SHB_IDTCHECKHOT));
    // A subclassed window gets the subclassing style word.
    shbtest::TestBar other;
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD, CRect(0, 0, 50, 50), &frame, 12));
    // The handle is detached because MFC allows only one permanent CWnd for a window, and
    // SubclassWindow is about to attach the other bar to it.
    const HWND hPlain = plain.Detach();
    ASSERT_TRUE(other.SubclassWindow(hPlain));
    EXPECT_EQ((DWORD)0x020F, other.GetBarStyle());
    // A subclassed window never passes through the bar's own Create call, yet it must end up with
    // an editor as well.
    EXPECT_TRUE(::IsWindow(other.GetEditCtrl()->m_hWnd));
    other.DestroyWindow();
}

TEST_F(ShortcutBarLayout, TheHeaderUnderTheMouseTurnsHot)
{
    AddThreeGroups();
    bar.ExpandGroup(groups[0]);
    bar.SetBarStyle(SHBS_HOTHEADERS);
    // Lets the messages left from setting up run out before the cursor moves.
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    const CRect header = Headers()[2];
    CPoint point = header.CenterPoint();
    bar.ClientToScreen(&point);
    ASSERT_TRUE(testsupport::MoveCursorTo(point));
    // The hot group changes while messages are handled, not at the moment the cursor moves, so the
    // test pumps until it sees the change. Leaving the header is awaited in the same way.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar.GetHotGroup() == groups[2]; }));
    // Drawn hot: the inner frame's top-left in the header colour.
    PaintBar();
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNFACE)), Hex(canvas->Pixel(header.left + 5, header.top + 1)));
    testsupport::ParkCursor();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar.GetHotGroup() == nullptr; }));
}

TEST_F(ShortcutBarLayout, HeaderTooltipsAskTheOwner)
{
    AddThreeGroups();
    bar.ExpandGroup(groups[0]);
    TOOLINFO info = {};
    info.cbSize = sizeof(info);
    EXPECT_EQ(-1, bar.OnToolHitTest(CPoint(50, 290), &info)); // no SHBS_TOOLTIPS
    bar.SetBarStyle(SHBS_TOOLTIPS);
    // The group's handle serves as the hit code and as the tool's id. The id comes back in the
    // text request, and that is how the bar knows which header is meant.
    EXPECT_EQ((INT_PTR)groups[2], bar.OnToolHitTest(CPoint(50, 290), &info));
    EXPECT_EQ((UINT_PTR)groups[2], info.uId);
    EXPECT_EQ(bar.m_hWnd, info.hwnd);
    EXPECT_EQ(CRect(0, 282, kWidth, 300), CRect(info.rect));
    EXPECT_EQ(-1, bar.OnToolHitTest(CPoint(50, 100), &info)); // the list, not a header

    // The number has no meaning of its own. It shows that the owner's answer comes back as the
    // result of WM_NOTIFY.
    frame.answers[SHBN_GETHEADERINFOTIP] = 7;
    // From a tooltip window, as the framework's tooltip asks.
    const HWND hTips = ::CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, WS_POPUP, 0, 0, 0, 0, bar.m_hWnd, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hTips);
    NMTTDISPINFOW tip = {};
    tip.hdr.hwndFrom = hTips;
    tip.hdr.idFrom = (UINT_PTR)groups[2];
    tip.hdr.code = TTN_NEEDTEXTW;
    frame.Clear();
    EXPECT_EQ(7, bar.SendMessage(WM_NOTIFY, 0, (LPARAM)&tip));
    EXPECT_EQ((std::vector<Note>{Note{SHBN_GETHEADERINFOTIP, groups[2], -1}}), frame.notes);
    // This compares addresses, not text. The pointer was null in the zeroed record and must now
    // point at the record's own buffer.
    EXPECT_EQ(tip.szText, tip.lpszText);
    ::DestroyWindow(hTips);
}

/////////////////////////////////////////////////////////////////////////////
// Pixels of the three looks

class ShortcutBarSkins : public BarHost
{
protected:
    // The header's outer and inner frame corners: top-left and bottom-right.
    void ExpectFrames(const CRect& header, COLORREF outerTL, COLORREF outerBR, COLORREF innerTL, COLORREF innerBR,
                      const char* what)
    {
        // Reads the canvas of the last PaintBar, so the bar has to be painted again after each
        // change of state. The bottom of a rectangle is exclusive: bottom - 1 is the outer frame's
        // row and bottom - 2 the inner one's.
        EXPECT_EQ(Hex(outerTL), Hex(canvas->Pixel(header.left + 5, header.top))) << what;
        EXPECT_EQ(Hex(outerBR), Hex(canvas->Pixel(header.left + 5, header.bottom - 1))) << what;
        EXPECT_EQ(Hex(innerTL), Hex(canvas->Pixel(header.left + 5, header.top + 1))) << what;
        EXPECT_EQ(Hex(innerBR), Hex(canvas->Pixel(header.left + 5, header.bottom - 2))) << what;
    }
};

TEST_F(ShortcutBarSkins, ClassicHeadersAreRaisedWhateverTheMouseDoes)
{
    AddThreeGroups();
    bar.ExpandGroup(groups[1]);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The frame colours are derived from the face colour with clamping. A face of 240 per channel,
    // for example, gives 255 for light and 112 for dark.
    const COLORREF light = COXShortcutBar::UpdateColor(face, 64), dark = COXShortcutBar::UpdateColor(face, -128);
    PaintBar();
    // The background beside the list, inside the child margins.
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNSHADOW)), Hex(canvas->Pixel(2, 150)));
    const std::vector<CRect> headers = Headers();
    for (int i = 0; i < 3; ++i) ExpectFrames(headers[i], light, dark, light, dark, "plain");
    // Three pixels in is past both one-pixel frames, so this reads the header's fill.
    EXPECT_EQ(Hex(face), Hex(canvas->Pixel(headers[0].left + 3, headers[0].top + 3)));

    // Hot and pressed change nothing without SHBS_HOTHEADERS.
    bar.SetHotGroup(groups[0]);
    bar.SetPressedGroup(groups[2]);
    PaintBar();
    ExpectFrames(headers[0], light, dark, light, dark, "hot");
    ExpectFrames(headers[2], light, dark, light, dark, "pressed");
    // With it they do.
    bar.SetBarStyle(SHBS_HOTHEADERS);
    // Only the pressed state is cleared. The first group is still hot, which the next comparison
    // needs.
    bar.SetPressedGroup(NULL);
    PaintBar();
    ExpectFrames(headers[0], light, dark, face, dark, "hot header");
    ExpectFrames(headers[1], light, dark, face, face, "other header");
    bar.SetPressedGroup(groups[0]);
    PaintBar();
    // Pressing turns the outer frame round, with dark at the top and face at the bottom, while the
    // headers beside it keep a raised outer frame and a flat inner one.
    ExpectFrames(headers[0], dark, face, dark, light, "pressed and hot");
    ExpectFrames(headers[2], light, dark, face, face, "beside a pressed one");
    bar.SetPressedGroup(NULL);
}

TEST_F(ShortcutBarSkins, OfficeXPFillsWithTheToolbarBackground)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    // The expected colours are asked from the look itself, so the test does not depend on the
    // system's colour scheme.
    COXSkinXP* pLook = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    AddThreeGroups();
    bar.ExpandGroup(groups[1]);
    EXPECT_EQ(1, bar.GetShortcutBarSkin()->GetType());
    PaintBar();
    EXPECT_EQ(Hex(pLook->GetToolbarBackgroundColor()), Hex(canvas->Pixel(2, 150)));
    // The list too, around its cells.
    COXSHBListCtrl* pList = bar.GetGroupListCtrl(groups[1]);
    CRect client;
    pList->GetClientRect(client);
    // The canvas starts out green, so a pixel that the list fails to paint cannot match by chance.
    testsupport::MemoryCanvas list(client.Width(), client.Height(), RGB(0, 128, 0));
    testsupport::PrintClient(pList->m_hWnd, list);
    EXPECT_EQ(Hex(pLook->GetToolbarBackgroundColor()), Hex(list.Pixel(1, client.bottom - 2)));
    EXPECT_EQ(Hex(::GetSysColor(COLOR_WINDOWTEXT)), Hex(pList->GetTextColor()));
}

TEST_F(ShortcutBarSkins, OfficeXPFramesHotAndSelectedItems)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    COXSkinXP* pLook = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    AddThreeGroups();
    bar.ExpandGroup(groups[0]);
    bar.SetBarStyle(SHBS_SHOWSELECTION);
    COXSHBListCtrl* pList = bar.GetGroupListCtrl(groups[0]);
    // The hot and selected items are set directly, so the cursor plays no part and both frames
    // appear in one picture.
    pList->SetHotItem(0);
    pList->SetSelectedItem(1);
    CRect client;
    pList->GetClientRect(client);
    testsupport::MemoryCanvas shot(client.Width(), client.Height(), RGB(0, 128, 0));
    testsupport::PrintClient(pList->m_hWnd, shot);
    struct Case
    {
        int nItem;
        COLORREF fill;
    };
    for (const Case& c : {Case{0, pLook->GetHotItemColor()}, Case{1, pLook->GetCheckedItemColor()}})
    {
        CRect icon(LVIR_ICON, 0, 0, 0);
        ASSERT_TRUE(pList->SendMessage(LVM_GETITEMRECT, c.nItem, (LPARAM)&icon));
        // The frame one pixel in from the icon rectangle, filled inside.
        EXPECT_EQ(Hex(pLook->GetHighlightBorderColor()), Hex(shot.Pixel(icon.left + 1, icon.top + 1))) << c.nItem;
        // The right and bottom edges are exclusive, so one pixel in from the last column and row
        // is at -2.
        EXPECT_EQ(Hex(pLook->GetHighlightBorderColor()), Hex(shot.Pixel(icon.right - 2, icon.bottom - 2))) << c.nItem;
        EXPECT_EQ(Hex(c.fill), Hex(shot.Pixel(icon.left + 2, icon.top + 2))) << c.nItem;
    }
    // The other item has no frame.
    CRect icon(LVIR_ICON, 0, 0, 0);
    ASSERT_TRUE(pList->SendMessage(LVM_GETITEMRECT, 2, (LPARAM)&icon));
    // This is the spot where a frame's corner would be, and it shows the plain background.
    EXPECT_EQ(Hex(pLook->GetToolbarBackgroundColor()), Hex(shot.Pixel(icon.left + 1, icon.top + 1)));
}

TEST_F(ShortcutBarSkins, Office2003HeadersShowExpandedAndHot)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office 2003"));
    COXSkin2003* pLook = dynamic_cast<COXSkin2003*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    AddThreeGroups();
    bar.ExpandGroup(groups[1]);
    bar.SetHotGroup(groups[2]);
    PaintBar();
    const std::vector<CRect> headers = Headers();
    const COLORREF light = pLook->GetMenuColumnLightColor(), half = pLook->GetThemedHalfBlendColor();
    struct Case
    {
        int nGroup;
        COLORREF top, bottom;
    };
    // The three cases are a plain, the expanded and a hot header. All share the light top colour
    // and differ only at the bottom.
    for (const Case& c : {Case{0, light, half}, Case{1, light, RGB(238, 149, 21)}, Case{2, light, RGB(247, 192, 91)}})
    {
        const CRect header = headers[c.nGroup];
        testsupport::MemoryCanvas reference(header.Width(), header.Height(), 0);
        // The look's own gradient routine supplies the expected pixels. Giving both corners of an
        // edge the same colour makes the gradient run from top to bottom only.
        pLook->DrawCornerGradient(CDC::FromHandle(reference.dc()), CRect(0, 0, header.Width(), header.Height()), c.top,
                                  c.top, c.bottom, c.bottom);
        // For a header 32 high, the rows are 1, 16 and 30. The last row is left out because a
        // separate line is drawn there, and x = 2 keeps clear of the centred text.
        for (int y : {1, header.Height() / 2, header.Height() - 2})
            EXPECT_EQ(Hex(reference.Pixel(2, y)), Hex(canvas->Pixel(header.left + 2, header.top + y)))
                << c.nGroup << " at " << y;
    }
    bar.SetHotGroup(NULL);
}

TEST_F(ShortcutBarSkins, Office2003CaptionHeadersAndASeamlessGradient)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office 2003"));
    COXSkin2003* pLook = dynamic_cast<COXSkin2003*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    AddThreeGroups();
    bar.ExpandGroup(groups[1]);
    PaintBar();
    // The caption band: from (85,131,211) at the top towards (3,56,147).
    EXPECT_EQ(Hex(RGB(85, 131, 211)), Hex(canvas->Pixel(0, 0)));
    // A row near the lower end of the band is checked against limits, not an exact colour: red has
    // dropped from 85 almost to 3, and blue from 211 almost to 147.
    const COLORREF band = canvas->Pixel(0, 23);
    EXPECT_LT(GetRValue(band), 20);
    EXPECT_GT(GetBValue(band), 140);
    // The headers' bottom line.
    for (const CRect& header : Headers())
        EXPECT_EQ(Hex(RGB(0, 45, 150)), Hex(canvas->Pixel(header.left + 10, header.bottom - 1)));

    // The bar's own background and the list's are one gradient over the bar's client area.
    testsupport::MemoryCanvas reference(kWidth, kHeight, 0);
    const COLORREF light = pLook->GetMenuColumnLightColor(), half = pLook->GetThemedHalfBlendColor();
    pLook->DrawCornerGradient(CDC::FromHandle(reference.dc()), CRect(0, 0, kWidth, kHeight), light, half, half, half);
    const CRect child = bar.GetChildRect();
    EXPECT_EQ(Hex(reference.Pixel(2, 120)), Hex(canvas->Pixel(2, 120)));
    COXSHBListCtrl* pList = bar.GetGroupListCtrl(groups[1]);
    testsupport::MemoryCanvas list(child.Width(), child.Height(), RGB(0, 128, 0));
    testsupport::PrintClient(pList->m_hWnd, list);
    // Adding the child's left and top turns a list point into a bar point. If the list began the
    // gradient at its own corner, its pixels would differ from the reference here.
    for (const CPoint& point : {CPoint(1, child.Height() - 2), CPoint(child.Width() - 30, child.Height() - 3)})
        EXPECT_EQ(Hex(reference.Pixel(child.left + point.x, child.top + point.y)), Hex(list.Pixel(point.x, point.y)))
            << point.x << "," << point.y;
}

TEST_F(ShortcutBarSkins, TheDropMarkAvoidsTheHeaderColour)
{
    AddThreeGroups();
    SHB_DESCRIPTOR descriptor = {};
    // The mark is normally red and would vanish on a red header, so this group forces the other
    // colour.
    descriptor.clrHeaderBackground = RGB(255, 0, 0);
    descriptor.nMask = SHBDM_CLRHEADERBACK;
    ASSERT_TRUE(bar.SetGroupDescriptor(groups[0], &descriptor));
    bar.ExpandGroup(groups[1]);
    const std::vector<CRect> headers = Headers();
    // Dragging the last header over the first (red): blue frame and arrows pointing up.
    bar.SetDragState(groups[2], groups[0]);
    PaintBar();
    EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(canvas->Pixel(headers[0].left + 50, headers[0].top)));
    // The dragged group comes from below, so the arrows point up and the tip is above the shaft.
    // Dragging the first group down to the second turns them round.
    EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(canvas->Pixel(headers[0].left + 7, headers[0].top + 4)));     // the tip
    EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(canvas->Pixel(headers[0].left + 7, headers[0].top + 4 + 8))); // the shaft
    // Over the middle one (face colour): red.
    bar.SetDragState(groups[0], groups[1]);
    PaintBar();
    EXPECT_EQ(Hex(RGB(255, 0, 0)), Hex(canvas->Pixel(headers[1].left + 50, headers[1].top)));
    // Down arrows at the bottom: the tip on the last row inside.
    EXPECT_EQ(Hex(RGB(255, 0, 0)), Hex(canvas->Pixel(headers[1].left + 7, headers[1].bottom - 5)));
    // The dragged header is drawn inverted.
    EXPECT_EQ(Hex(COXShortcutBar::InvertColor(RGB(255, 0, 0))),
              Hex(canvas->Pixel(headers[0].left + 3, headers[0].top + 3)));
    bar.SetDragState(NULL, NULL);
}

// The values fit a rule of adding 300 with a ceiling of 1000, where a weight of 0 counts as 400:
// 400 gives 700, and 800 would give 1100 but stops at 1000.
TEST_F(ShortcutBarSkins, TheExpandedHeaderIsBoldUpToTheHeaviestWeight)
{
    struct Case
    {
        LONG nWeight, nBold;
    };
    for (const Case& c : {Case{0, 700}, Case{400, 700}, Case{800, 1000}, Case{1000, 1000}})
        EXPECT_EQ(c.nBold, COXShortcutBarSkin::BoldWeight(c.nWeight)) << c.nWeight;

    // A header font of weight 800 draws the expanded header's text at 1000.
    AddThreeGroups();
    bar.SetBarStyle(SHBS_BOLDEXPANDED);
    SHB_DESCRIPTOR descriptor = {};
    descriptor.nMask = SHBDM_HEADERFONT | SHBDM_CLRHEADERTEXT | SHBDM_CLRHEADERBACK;
    // Pure black on pure white lets the text be measured by counting the exactly black pixels.
    descriptor.clrHeaderText = RGB(0, 0, 0);
    descriptor.clrHeaderBackground = RGB(255, 255, 255);
    descriptor.lfHeader.lfHeight = -16;
    descriptor.lfHeader.lfWeight = 800;
    lstrcpy(descriptor.lfHeader.lfFaceName, L"Tahoma");
    ASSERT_TRUE(bar.SetGroupDescriptor(groups[1], &descriptor));
    bar.ExpandGroup(groups[1]);
    PaintBar();
    const CRect header = Headers()[1];
    // The same text drawn by hand at weight 1000 into the header's text area.
    auto inkOf = [&](LONG nWeight)
    {
        testsupport::MemoryCanvas reference(header.Width(), header.Height(), RGB(255, 255, 255));
        CDC* pDC = CDC::FromHandle(reference.dc());
        LOGFONT lf = descriptor.lfHeader;
        lf.lfWeight = nWeight;
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOld = pDC->SelectObject(&font);
        pDC->SetBkMode(TRANSPARENT);
        CRect text(0, 0, header.Width(), header.Height());
        text.DeflateRect(2, 2);
        CFont* pSystem = CFont::FromHandle((HFONT)::GetStockObject(SYSTEM_FONT));
        // The side margin is two spaces of the system font, not of the header font, so that font
        // is selected just for the measurement.
        pDC->SelectObject(pSystem);
        const int nMargin = 2 * pDC->GetTextExtent(CString(L" ")).cx;
        pDC->SelectObject(&font);
        text.DeflateRect(nMargin, 0);
        pDC->DrawText(CString(L"Two"), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        // The font is destroyed before the canvas, and GDI does not delete a font that is still
        // selected into a device context, so the old one goes back first.
        pDC->SelectObject(pOld);
        return reference.CountColour(CRect(0, 0, header.Width(), header.Height()), RGB(0, 0, 0));
    };
    // The two frame pixels on each side are left out, so that only the text can add to the count.
    const int nInk =
        canvas->CountColour(CRect(header.left + 2, header.top + 2, header.right - 2, header.bottom - 2), RGB(0, 0, 0));
    EXPECT_EQ(inkOf(1000), nInk);
    // Shows that the count does tell weights apart; otherwise the equality above would prove
    // nothing.
    EXPECT_NE(inkOf(400), nInk);
}

} // namespace
