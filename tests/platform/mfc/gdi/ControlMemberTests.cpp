// The control wrappers' attribute members on real controls: for each class a table of setters
// and getters, where the member's answer and the raw message's answer must both show what was set;
// then the operations, read back through Win32.
#include "afxcmn.h"
#include "afxwin.h"

#include "TestWindows.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using gditest::ParentWindow;

namespace
{

// One attribute: set it, then read it through the member and through the raw message.
template <class TCtrl> struct Attribute
{
    // Goes into the trace, so a failed row is told apart from the others in its table.
    const char* name;
    std::function<void(TCtrl&)> set;
    std::function<LONG_PTR(TCtrl&)> get;
    // Takes only the window handle, so this read goes around the wrapper. A wrapper whose setter
    // and getter agreed on a wrong value would still fail here.
    std::function<LONG_PTR(HWND)> raw;
    // Held as LONG_PTR so that one table can mix numbers, colours and addresses such as &marker.
    LONG_PTR expected;
};

// Runs the rows in table order on one control and resets nothing between them. A row may therefore
// build on earlier ones, and the last value set stays in force for the rest of the test. The
// checks are EXPECTs, so a failing row doesn't keep the later rows from running.
template <class TCtrl> void CheckAttributes(TCtrl& ctrl, const std::vector<Attribute<TCtrl>>& table)
{
    for (const Attribute<TCtrl>& a : table)
    {
        // The trace lives until the end of this pass of the loop, so it covers both reads and
        // doesn't leak into the next row.
        SCOPED_TRACE(a.name);
        a.set(ctrl);
        EXPECT_EQ(a.expected, a.get(ctrl));
        EXPECT_EQ(a.expected, a.raw(ctrl.m_hWnd));
    }
}

// The raw side of the comparisons. SendMessage returns only after the window procedure has handled
// the message, so a result or a filled buffer can be read at once.
LONG_PTR Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return (LONG_PTR)::SendMessage(hwnd, message, wParam, lParam);
}

// The parent is declared before the controls here, as in the tests below, so C++ destroys the
// control wrappers first and the parent last.
TEST(ControlMembers, SliderAttributesTicsAndParts)
{
    ParentWindow parent;
    CSliderCtrl slider;
    ASSERT_TRUE(
        slider.Create(WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | TBS_FIXEDLENGTH | TBS_ENABLESELRANGE | TBS_TOOLTIPS,
                      CRect(10, 10, 310, 50), &parent, 100));
    // The rows leave the range at 5 to 50 and the position at 30. The tics, the selection and the
    // thumb checks below all use values inside that range.
    CheckAttributes<CSliderCtrl>(
        slider,
        {
            {"range min", [](CSliderCtrl& c) { c.SetRangeMin(5); },
             [](CSliderCtrl& c) { return (LONG_PTR)c.GetRangeMin(); }, [](HWND h) { return Send(h, TBM_GETRANGEMIN); },
             5},
            {"range max", [](CSliderCtrl& c) { c.SetRangeMax(50, TRUE); },
             [](CSliderCtrl& c) { return (LONG_PTR)c.GetRangeMax(); }, [](HWND h) { return Send(h, TBM_GETRANGEMAX); },
             50},
            {"thumb length", [](CSliderCtrl& c) { c.SetThumbLength(15); },
             [](CSliderCtrl& c) { return (LONG_PTR)c.GetThumbLength(); },
             [](HWND h) { return Send(h, TBM_GETTHUMBLENGTH); }, 15},
            {"position kept by VerifyPos",
             [](CSliderCtrl& c)
             {
                 // 30 lies within the 5 to 50 set by the rows above, so VerifyPos has nothing to
                 // pull back and the position must come out unchanged.
                 c.SetPos(30);
                 c.VerifyPos();
             },
             [](CSliderCtrl& c) { return (LONG_PTR)c.GetPos(); }, [](HWND h) { return Send(h, TBM_GETPOS); }, 30},
        });

    // Tics: cleared, then two set by hand (the ends always count).
    slider.ClearTics(TRUE);
    // The count includes the two ends: 2 with no tics set by hand, then 4 once 20 and 40 are
    // added.
    EXPECT_EQ(2u, slider.GetNumTics());
    EXPECT_TRUE(slider.SetTic(20));
    EXPECT_TRUE(slider.SetTic(40));
    ASSERT_EQ(4u, slider.GetNumTics());
    DWORD* tics = slider.GetTicArray();
    ASSERT_NE(nullptr, tics);
    // The array leaves out the ends, unlike the count. Index 0 is thus the first tic set by hand,
    // 20, although GetNumTics answered 4; GetTic uses the same numbering.
    EXPECT_EQ(20u, tics[0]);
    EXPECT_EQ(40u, tics[1]);
    EXPECT_EQ(20, slider.GetTic(0));
    EXPECT_EQ(40, slider.GetTic(1));
    int pos20 = slider.GetTicPos(0), pos40 = slider.GetTicPos(1);
    EXPECT_EQ(pos20, (int)Send(slider.m_hWnd, TBM_GETTICPOS, 0));
    // Tic positions are pixels in the client area and depend on the layout, so only their order is
    // checked: 20 must lie to the left of 40.
    EXPECT_LT(0, pos20);
    EXPECT_LT(pos20, pos40);

    // Selection cleared.
    slider.SetSelection(10, 20);
    int selMin = 0, selMax = 0;
    slider.GetSelection(selMin, selMax);
    EXPECT_EQ(10, selMin);
    EXPECT_EQ(20, selMax);
    slider.ClearSel(TRUE);
    slider.GetSelection(selMin, selMax);
    // Only the equality of both ends is checked, since an empty selection is what matters and not
    // the value at which it rests.
    EXPECT_EQ(selMin, selMax);

    // Channel and thumb: the thumb lies on the channel and moves with the position.
    CRect channel, thumb, rawThumb;
    slider.GetChannelRect(&channel);
    slider.GetThumbRect(&thumb);
    Send(slider.m_hWnd, TBM_GETTHUMBRECT, 0, (LPARAM)&rawThumb);
    EXPECT_EQ(rawThumb, thumb);
    EXPECT_FALSE(channel.IsRectEmpty());
    // The centre is compared and not the edges, so the thumb may reach past the end of the channel
    // without failing the check.
    EXPECT_GE(thumb.CenterPoint().x, channel.left);
    EXPECT_LE(thumb.CenterPoint().x, channel.right);
    // 50 is the top of the range. The earlier thumb rectangle was taken at 30, so the left edge
    // must have moved to the right.
    slider.SetPos(50);
    CRect thumbAtEnd;
    slider.GetThumbRect(&thumbAtEnd);
    EXPECT_GT(thumbAtEnd.left, thumb.left);

    // Its tooltip window, replaced by another.
    CToolTipCtrl* own = slider.GetToolTips();
    // TBS_TOOLTIPS at creation makes the slider create this window itself. The check is an ASSERT
    // because the pointer is dereferenced on the next line.
    ASSERT_NE(nullptr, own);
    EXPECT_EQ((HWND)Send(slider.m_hWnd, TBM_GETTOOLTIPS), own->m_hWnd);
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent));
    slider.SetToolTips(&tip);
    // Compares addresses of wrapper objects: the getter must find the existing object for the
    // window, not just any wrapper with the same handle.
    EXPECT_EQ(&tip, slider.GetToolTips());
    // SetTipSide answers the previous side, so each call checks the state before it: the top from
    // creation, then the bottom set by the first call.
    EXPECT_EQ(TBTS_TOP, slider.SetTipSide(TBTS_BOTTOM));
    EXPECT_EQ(TBTS_BOTTOM, slider.SetTipSide(TBTS_TOP));
}

// Several small controls share one parent, each with its own child id and its own strip of the
// client area.
TEST(ControlMembers, ProgressSpinHeaderAndTooltipAttributes)
{
    ParentWindow parent;
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &parent, 101));
    // SetBarColor answers the colour it replaces. The first call thus shows the default, and the
    // second one below shows the colour set here.
    EXPECT_EQ(CLR_DEFAULT, progress.SetBarColor(RGB(10, 200, 30)));
    EXPECT_EQ(RGB(10, 200, 30), (COLORREF)Send(progress.m_hWnd, PBM_GETBARCOLOR));
    EXPECT_EQ(RGB(10, 200, 30), progress.SetBarColor(RGB(1, 2, 3)));
    CProgressCtrl marquee;
    ASSERT_TRUE(marquee.Create(WS_CHILD | WS_VISIBLE | PBS_MARQUEE, CRect(0, 30, 200, 50), &parent, 102));
    // The marquee goes with the PBS_MARQUEE style given at creation. 30 is the time in
    // milliseconds between two steps of the animation; the next call stops it again.
    EXPECT_TRUE(marquee.SetMarquee(TRUE, 30));
    marquee.SetMarquee(FALSE, 0);

    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(0, 60, 20, 90), &parent, 103));
    // Each entry is a number of seconds and a step: steps of 1 from the start, then steps of 10
    // once the button has been held for 2 seconds.
    UDACCEL accel[2] = {{0, 1}, {2, 10}};
    EXPECT_TRUE(spin.SetAccel(2, accel));
    // There is room for three entries although two were set, so an answer of 2 comes from the
    // control's own table and not from the size of the buffer.
    UDACCEL back[3] = {};
    EXPECT_EQ(2u, spin.GetAccel(3, back));
    UDACCEL rawBack[3] = {};
    EXPECT_EQ(2, (int)Send(spin.m_hWnd, UDM_GETACCEL, 3, (LPARAM)rawBack));
    EXPECT_EQ(10u, rawBack[1].nInc);
    EXPECT_EQ(2u, back[1].nSec);
    EXPECT_EQ(10u, back[1].nInc);

    CHeaderCtrl header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS, CRect(0, 100, 300, 124), &parent, 104));
    for (int i = 0; i < 3; ++i)
    {
        HDITEM item = {};
        item.mask = HDI_TEXT | HDI_WIDTH;
        // Three items of 100 pixels put the edges at 100, 200 and 300. The hot divider and the
        // drag image below are checked against these numbers.
        item.cxy = 100;
        // The cast is needed because the structure serves for reading as well and has a non-const
        // pointer; an insertion only reads the text.
        item.pszText = const_cast<LPTSTR>(_T("col"));
        header.InsertItem(i, &item);
    }
    CheckAttributes<CHeaderCtrl>(header,
                                 {
                                     {"bitmap margin", [](CHeaderCtrl& c) { c.SetBitmapMargin(7); },
                                      [](CHeaderCtrl& c) { return (LONG_PTR)c.GetBitmapMargin(); },
                                      [](HWND h) { return Send(h, HDM_GETBITMAPMARGIN); }, 7},
                                 });
    EXPECT_EQ(1, header.SetHotDivider(1));
    // Item 1 spans 100 to 200 and item 2 starts at 200, so x = 200 falls on the divider in front
    // of item 2, and the answer is 2.
    EXPECT_EQ(2, header.SetHotDivider(CPoint(200, 10))); // the divider nearest the point
    // The caller owns the new image list, so the unique_ptr deletes it, also when an ASSERT below
    // leaves the test early.
    std::unique_ptr<CImageList> drag(header.CreateDragImage(1));
    ASSERT_NE(nullptr, drag);
    EXPECT_EQ(1, drag->GetImageCount());
    IMAGEINFO info = {};
    drag->GetImageInfo(0, &info);
    // The drag image is as wide as the header item it was made from, 100 pixels.
    EXPECT_EQ(100, CRect(info.rcImage).Width());

    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent));
    CheckAttributes<CToolTipCtrl>(tip,
                                  {
                                      {"text colour", [](CToolTipCtrl& c) { c.SetTipTextColor(RGB(5, 6, 7)); },
                                       [](CToolTipCtrl& c) { return (LONG_PTR)c.GetTipTextColor(); },
                                       [](HWND h) { return Send(h, TTM_GETTIPTEXTCOLOR); }, RGB(5, 6, 7)},
                                  });
    // Four different values for left, top, right and bottom, so two sides mixed up on the way in
    // or out would show.
    CRect margin(1, 2, 3, 4), marginBack, rawMargin;
    tip.SetMargin(&margin);
    tip.GetMargin(&marginBack);
    Send(tip.m_hWnd, TTM_GETMARGIN, 0, (LPARAM)&rawMargin);
    EXPECT_EQ(margin, marginBack);
    EXPECT_EQ(margin, rawMargin);
    EXPECT_TRUE(tip.SetTitle(TTI_INFO, _T("Title")));
}

// Works through one report list, where later steps build on earlier ones: the scrolling sets the
// top item that the hit test, the redraw, the drag image and the label edit then use.
TEST(ControlMembers, ListViewReportAttributesAndOperations)
{
    ParentWindow parent(true, 400, 300);
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS | LVS_SHOWSELALWAYS,
                            CRect(0, 0, 380, 200), &parent, 110));
    for (int c = 0; c < 3; ++c) list.InsertColumn(c, _T("Column"), LVCFMT_LEFT, 90);
    // Forty rows are more than a list 200 pixels high can show, which the scrolling checks below
    // depend on.
    for (int i = 0; i < 40; ++i)
    {
        CString text;
        text.Format(_T("item %d"), i);
        list.InsertItem(i, text);
        list.SetItemText(i, 1, _T("sub"));
    }
    CheckAttributes<CListCtrl>(
        list,
        {
            {"callback mask", [](CListCtrl& c) { c.SetCallbackMask(LVIS_FOCUSED); },
             [](CListCtrl& c) { return (LONG_PTR)c.GetCallbackMask(); },
             [](HWND h) { return Send(h, LVM_GETCALLBACKMASK); }, LVIS_FOCUSED},
            {"text background", [](CListCtrl& c) { c.SetTextBkColor(RGB(1, 2, 3)); },
             [](CListCtrl& c) { return (LONG_PTR)c.GetTextBkColor(); },
             [](HWND h) { return Send(h, LVM_GETTEXTBKCOLOR); }, RGB(1, 2, 3)},
            {"hot item", [](CListCtrl& c) { c.SetHotItem(3); }, [](CListCtrl& c) { return (LONG_PTR)c.GetHotItem(); },
             [](HWND h) { return Send(h, LVM_GETHOTITEM); }, 3},
            {"selection mark", [](CListCtrl& c) { c.SetSelectionMark(4); },
             [](CListCtrl& c) { return (LONG_PTR)c.GetSelectionMark(); },
             [](HWND h) { return Send(h, LVM_GETSELECTIONMARK); }, 4},
            {"view", [](CListCtrl& c) { c.SetView(LV_VIEW_DETAILS); },
             [](CListCtrl& c) { return (LONG_PTR)c.GetView(); }, [](HWND h) { return Send(h, LVM_GETVIEW); },
             LV_VIEW_DETAILS},
        });
    // With LVIS_FOCUSED in the mask the control would leave the focus state to its parent. The
    // mask is cleared so that the list keeps that state itself for the rest of the test.
    list.SetCallbackMask(0);

    // Columns: changed, read back, reordered.
    LVCOLUMN column = {};
    // The mask names the members that count, so the alignment given when the column was inserted
    // is left alone.
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPTSTR>(_T("Renamed"));
    column.cx = 77;
    EXPECT_TRUE(list.SetColumn(1, &column));
    TCHAR text[32] = {};
    LVCOLUMN back = {};
    back.mask = LVCF_TEXT | LVCF_WIDTH;
    back.pszText = text;
    // The size is in characters, not bytes, and must match the length of the text array that the
    // control writes into.
    back.cchTextMax = 32;
    EXPECT_TRUE(list.GetColumn(1, &back));
    EXPECT_STREQ(_T("Renamed"), text);
    EXPECT_EQ(77, back.cx);
    EXPECT_EQ(77, (int)Send(list.m_hWnd, LVM_GETCOLUMNWIDTH, 1));
    // Each entry gives the column shown at that place: column 2 is leftmost, then 0, then 1. All
    // three places change, so an order left untouched can't pass.
    int order[3] = {2, 0, 1}, orderBack[3] = {}, rawOrder[3] = {};
    EXPECT_TRUE(list.SetColumnOrderArray(3, order));
    EXPECT_TRUE(list.GetColumnOrderArray(orderBack)); // the count comes from the header
    Send(list.m_hWnd, LVM_GETCOLUMNORDERARRAY, 3, (LPARAM)rawOrder);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(order[i], orderBack[i]);
        EXPECT_EQ(order[i], rawOrder[i]);
    }
    int natural[3] = {0, 1, 2};
    // Back to the natural order, so that subitem 1 is again the second cell from the left for the
    // hit test below.
    list.SetColumnOrderArray(3, natural);

    // Scrolling an item into view.
    int perPage = list.GetCountPerPage();
    EXPECT_EQ(perPage, (int)Send(list.m_hWnd, LVM_GETCOUNTPERPAGE));
    EXPECT_GT(perPage, 0);
    // Fewer rows per page than items means that item 35 starts out of view, provided the top index
    // is 0 as checked next. Otherwise EnsureVisible would have nothing to scroll.
    EXPECT_LT(perPage, 40);
    EXPECT_EQ(0, list.GetTopIndex());
    // FALSE means that a partly visible row isn't enough: item 35 must be shown whole.
    EXPECT_TRUE(list.EnsureVisible(35, FALSE));
    int top = list.GetTopIndex();
    EXPECT_EQ(top, (int)Send(list.m_hWnd, LVM_GETTOPINDEX));
    EXPECT_LE(top, 35);
    // The fully visible rows are top to top + perPage - 1, and 35 must be among them. With 10 rows
    // a page and a top of 26, for example, 26 <= 35 < 36 holds.
    EXPECT_GT(top + perPage, 35);

    // Texts measured and cells hit.
    int shortWidth = list.GetStringWidth(_T("abc"));
    EXPECT_EQ(shortWidth, (int)Send(list.m_hWnd, LVM_GETSTRINGWIDTH, 0, (LPARAM) _T("abc")));
    // Widths depend on the font, so the longer text is only required to be wider than the shorter
    // one.
    EXPECT_GT(list.GetStringWidth(_T("abcabcabc")), shortWidth);
    CRect cell;
    // Row top + 1 was scrolled into view above, so its cell is on screen. The rectangle is in
    // client coordinates, which is also what the hit test expects.
    ASSERT_TRUE(list.GetSubItemRect(top + 1, 1, LVIR_BOUNDS, cell));
    LVHITTESTINFO hit = {};
    hit.pt = cell.CenterPoint();
    // The item comes back twice, as the answer and in the structure; the column comes back only in
    // the structure.
    EXPECT_EQ(top + 1, list.SubItemHitTest(&hit));
    EXPECT_EQ(top + 1, hit.iItem);
    EXPECT_EQ(1, hit.iSubItem);

    // Redrawing items invalidates them.
    testsupport::PumpUntilIdle();
    // Pending paints are pumped first and the whole window is then validated, so an update
    // rectangle found below can only stem from RedrawItems.
    list.ValidateRect(NULL);
    EXPECT_TRUE(list.RedrawItems(top, top + 1));
    CRect update;
    EXPECT_TRUE(::GetUpdateRect(list.m_hWnd, &update, FALSE));

    // The drag image of an item.
    CPoint origin;
    // The new image list belongs to the caller; the control fills in origin with the place of the
    // image.
    std::unique_ptr<CImageList> drag(list.CreateDragImage(top, &origin));
    ASSERT_NE(nullptr, drag);
    EXPECT_EQ(1, drag->GetImageCount());

    // Editing a label: the edit control holds the item's text.
    ASSERT_TRUE(parent.BringToFront());
    list.SetFocus();
    CEdit* edit = list.EditLabel(top);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(edit, list.GetEditControl());
    CString editText;
    edit->GetWindowText(editText);
    // Compared while the edit control is still open. The Escape sent next ends the editing, and
    // the edit pointer must not be used after that.
    EXPECT_EQ(list.GetItemText(top, 0), editText);
    ::SendMessage(edit->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Covers positions, which make sense in the icon view, and then a virtual list, whose item count
// is set and not the result of insertions.
TEST(ControlMembers, ListViewIconPositionsAndVirtualCounts)
{
    ParentWindow parent(true, 400, 300);
    CListCtrl icons;
    ASSERT_TRUE(icons.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 380, 280), &parent, 111));
    CImageList images;
    images.Create(32, 32, ILC_COLOR32, 1, 1);
    images.Add(::LoadIcon(NULL, IDI_INFORMATION));
    icons.SetImageList(&images, LVSIL_NORMAL);
    for (int i = 0; i < 3; ++i) icons.InsertItem(i, _T("icon"), 0);
    EXPECT_EQ((DWORD)LV_VIEW_ICON, icons.GetView());

    // The list was created without LVS_AUTOARRANGE, so the item stays at the point given and isn't
    // moved back to the grid.
    EXPECT_TRUE(icons.SetItemPosition(1, CPoint(200, 150)));
    CPoint at, rawAt;
    EXPECT_TRUE(icons.GetItemPosition(1, &at));
    Send(icons.m_hWnd, LVM_GETITEMPOSITION, 1, (LPARAM)&rawAt);
    EXPECT_EQ(CPoint(200, 150), at);
    EXPECT_EQ(at, rawAt);
    CRect view;
    EXPECT_TRUE(icons.GetViewRect(&view));
    // The view rectangle encloses the items, so it must reach at least as far as item 1, moved to
    // (200, 150).
    EXPECT_GE(view.right, 200);
    EXPECT_GE(view.bottom, 150);
    // Starts at a value that isn't expected, so a call that left the point untouched would fail
    // the check against (0, 0).
    CPoint origin(-1, -1);
    EXPECT_TRUE(icons.GetOrigin(&origin));
    EXPECT_EQ(CPoint(0, 0), origin);

    // Spacing then arranging puts the items on the grid again.
    CSize previous = icons.SetIconSpacing(90, 80);
    EXPECT_GT(previous.cx, 0);
    // The spacing comes back packed, 90 across in the low word and 80 down in the high word. FALSE
    // asks for the spacing of the large icons.
    EXPECT_EQ(MAKELONG(90, 80), (LONG)Send(icons.m_hWnd, LVM_GETITEMSPACING, FALSE));
    // Item 1 still stands at (200, 150), so the arranging has real work to do: afterwards items 0
    // and 1 share a row and lie one spacing, 90 pixels, apart.
    EXPECT_TRUE(icons.Arrange(LVA_ALIGNTOP));
    CPoint first, second;
    icons.GetItemPosition(0, &first);
    icons.GetItemPosition(1, &second);
    EXPECT_EQ(first.y, second.y);
    EXPECT_EQ(90, second.x - first.x);

    CListCtrl virtualList;
    ASSERT_TRUE(
        virtualList.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 200, 100), &parent, 112));
    virtualList.InsertColumn(0, _T("v"), LVCFMT_LEFT, 100);
    // With LVS_OWNERDATA the control keeps only a count and no items, so 60 rows exist without a
    // single InsertItem.
    virtualList.SetItemCount(60);
    EXPECT_EQ(60, virtualList.GetItemCount());
    // Lowers the count from 60 to 25, so the raw answer below can't be left over from the first
    // call. The flag keeps the scroll position as it is.
    EXPECT_TRUE(virtualList.SetItemCountEx(25, LVSICF_NOSCROLL));
    EXPECT_EQ(25, (int)Send(virtualList.m_hWnd, LVM_GETITEMCOUNT));
}

// Sorts by item data, largest first: for a = 28 and b = 29 the result is 1, which puts 28 after
// 29. The data are the small indexes 0 to 29, so neither the subtraction nor the cast to int can
// overflow.
int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM) { return (int)(b - a); }

TEST(ControlMembers, TreeAttributesVisibilityAndOperations)
{
    ParentWindow parent(true, 300, 300);
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS,
                            CRect(0, 0, 250, 200), &parent, 120));
    CheckAttributes<CTreeCtrl>(
        tree,
        {
            {"indent", [](CTreeCtrl& c) { c.SetIndent(31); }, [](CTreeCtrl& c) { return (LONG_PTR)c.GetIndent(); },
             [](HWND h) { return Send(h, TVM_GETINDENT); }, 31},
            {"insert mark colour", [](CTreeCtrl& c) { c.SetInsertMarkColor(RGB(9, 8, 7)); },
             [](CTreeCtrl& c) { return (LONG_PTR)c.GetInsertMarkColor(); },
             [](HWND h) { return Send(h, TVM_GETINSERTMARKCOLOR); }, RGB(9, 8, 7)},
            {"scroll time", [](CTreeCtrl& c) { c.SetScrollTime(80); },
             [](CTreeCtrl& c) { return (LONG_PTR)c.GetScrollTime(); },
             [](HWND h) { return Send(h, TVM_GETSCROLLTIME); }, 80},
            {"item height", [](CTreeCtrl& c) { c.SetItemHeight(20); },
             [](CTreeCtrl& c) { return (LONG_PTR)c.GetItemHeight(); },
             [](HWND h) { return Send(h, TVM_GETITEMHEIGHT); }, 20},
        });

    CImageList images; // the drag image is made from the item's image and text
    images.Create(16, 16, ILC_COLOR32, 1, 1);
    images.Add(::LoadIcon(NULL, IDI_INFORMATION));
    tree.SetImageList(&images, TVSIL_NORMAL);
    // Set once more after the image list, so the height is 20 whatever the images do to it; the
    // count of visible rows below is worked out from it.
    tree.SetItemHeight(20);

    std::vector<HTREEITEM> roots;
    for (int i = 0; i < 30; ++i)
    {
        CString text;
        text.Format(_T("root %02d"), i);
        HTREEITEM item = tree.InsertItem(text);
        // The index is stored as item data because the sort callback receives the data of two
        // items, not their handles or texts.
        tree.SetItemData(item, i);
        roots.push_back(item);
    }
    HTREEITEM child = tree.InsertItem(_T("child"), roots[0]);

    // 200 pixels at 20 per item: 10 visible.
    UINT visible = tree.GetVisibleCount();
    EXPECT_EQ(visible, (UINT)Send(tree.m_hWnd, TVM_GETVISIBLECOUNT));
    EXPECT_EQ(10u, visible);
    EXPECT_EQ(roots[0], tree.GetFirstVisibleItem());
    EXPECT_EQ(roots[1], tree.GetNextVisibleItem(roots[0])); // the child is collapsed
    EXPECT_EQ(roots[0], tree.GetPrevVisibleItem(roots[1]));
    // Last visible means the last item not hidden under a collapsed parent, wherever the tree is
    // scrolled. That is root 29, although only ten rows fit on the screen.
    EXPECT_EQ(roots[29], tree.GetLastVisibleItem());
    tree.Expand(roots[0], TVE_EXPAND);
    EXPECT_EQ(child, tree.GetNextVisibleItem(roots[0]));

    // Roots 12 to 29 are 18 rows, more than the 10 that fit, so the tree can scroll far enough to
    // put root 12 right at the top.
    EXPECT_TRUE(tree.SelectSetFirstVisible(roots[12]));
    EXPECT_EQ(roots[12], tree.GetFirstVisibleItem());
    // Root 2 now lies above the first visible row. The answer is true only when the tree had to
    // scroll, so this check relies on the step before it.
    EXPECT_TRUE(tree.EnsureVisible(roots[2]));
    CRect rect, client;
    tree.GetClientRect(&client);
    // FALSE asks for the whole row and not just the text; the row must then lie fully inside the
    // client area.
    ASSERT_TRUE(tree.GetItemRect(roots[2], &rect, FALSE));
    EXPECT_GE(rect.top, client.top);
    EXPECT_LE(rect.bottom, client.bottom);

    EXPECT_TRUE(tree.SelectDropTarget(roots[3]));
    EXPECT_EQ(roots[3], tree.GetDropHilightItem());
    EXPECT_EQ(roots[3], (HTREEITEM)Send(tree.m_hWnd, TVM_GETNEXTITEM, TVGN_DROPHILITE));
    EXPECT_TRUE(tree.SetInsertMark(roots[4], TRUE));

    // Sorts the direct children of the root by their data. The handles in roots stay valid but no
    // longer follow the order on screen: root 29 comes first, then root 28.
    TVSORTCB sort = {TVI_ROOT, ByDataDescending, 0};
    EXPECT_TRUE(tree.SortChildrenCB(&sort));
    EXPECT_EQ(roots[29], tree.GetRootItem());
    EXPECT_EQ(roots[28], tree.GetNextSiblingItem(tree.GetRootItem()));

    std::unique_ptr<CImageList> drag(tree.CreateDragImage(roots[5]));
    ASSERT_NE(nullptr, drag);
    int dragWidth = 0, dragHeight = 0;
    // The images are 16 pixels wide, so a wider result shows that the item's text was drawn into
    // the drag image too.
    ASSERT_TRUE(ImageList_GetIconSize(drag->GetSafeHandle(), &dragWidth, &dragHeight));
    EXPECT_GT(dragWidth, 16); // the image and the text

    // The tree's own tooltip, replaced by ours.
    CToolTipCtrl* own = tree.GetToolTips();
    // The tree creates this tooltip itself, since it was made without TVS_NOTOOLTIPS.
    ASSERT_NE(nullptr, own);
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent));
    // This setter answers the tooltip it replaces, so the swap is checked from both sides: the old
    // one comes back here and the new one from the getter.
    EXPECT_EQ(own, tree.SetToolTips(&tip));
    EXPECT_EQ(&tip, tree.GetToolTips());
    EXPECT_EQ(tip.m_hWnd, (HWND)Send(tree.m_hWnd, TVM_GETTOOLTIPS));

    // Editing a label and cancelling it.
    ASSERT_TRUE(parent.BringToFront());
    tree.SetFocus();
    CEdit* edit = tree.EditLabel(roots[5]);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(edit, tree.GetEditControl());
    // The text in the edit control is changed first, so that cancelling has something to throw
    // away.
    edit->SetWindowText(_T("changed"));
    // TRUE cancels the edit; with FALSE the tree would be asked to take over the changed text.
    EXPECT_TRUE(tree.EndEditLabelNow(TRUE));
    EXPECT_EQ(nullptr, tree.GetEditControl());
    EXPECT_EQ(CString(_T("root 05")), tree.GetItemText(roots[5])); // cancelled: the text stays
}

// Sets up several tab controls because the settings apply at different times: some only before
// tabs exist, some to fixed-width tabs, some to button tabs.
TEST(ControlMembers, TabFocusSizesImagesAndSelection)
{
    ParentWindow parent(true, 400, 200);
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | TCS_TOOLTIPS, CRect(0, 0, 380, 100), &parent, 130));
    EXPECT_TRUE(tabs.SetItemExtra(8)); // only while there are no tabs
    for (int i = 0; i < 3; ++i) tabs.InsertItem(i, _T("ab"));
    EXPECT_FALSE(tabs.SetItemExtra(4));

    tabs.SetCurFocus(2);
    EXPECT_EQ(2, tabs.GetCurFocus());
    EXPECT_EQ(2, (int)Send(tabs.m_hWnd, TCM_GETCURFOCUS));

    // Padding and the smallest width count from the next layout on: set them before the tabs.
    CTabCtrl padded, minimum;
    ASSERT_TRUE(padded.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 100), &parent, 132));
    ASSERT_TRUE(minimum.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 100), &parent, 133));
    padded.SetPadding(CSize(26, 3));
    minimum.SetMinTabWidth(150);
    padded.InsertItem(0, _T("ab"));
    minimum.InsertItem(0, _T("ab"));
    CRect plainRect, paddedRect, minimumRect;
    // All three controls have a first tab with the same text, so differences in width come from
    // the padding or the smallest width alone.
    tabs.GetItemRect(0, &plainRect);
    padded.GetItemRect(0, &paddedRect);
    minimum.GetItemRect(0, &minimumRect);
    // The padding asked for is 26 a side. Demanding 20 more on each side leaves room for a default
    // padding of up to 6.
    EXPECT_GE(paddedRect.Width(), plainRect.Width() + 2 * 20); // wider on both sides
    EXPECT_EQ(150, minimumRect.Width());
    padded.DestroyWindow();
    minimum.DestroyWindow();

    CToolTipCtrl* own = tabs.GetToolTips();
    ASSERT_NE(nullptr, own);
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent));
    tabs.SetToolTips(&tip);
    EXPECT_EQ(&tip, tabs.GetToolTips());

    // The fixed width makes the 80 of SetItemSize count for each tab; the button and multiselect
    // styles let several tabs be pressed at once.
    CTabCtrl fixed;
    ASSERT_TRUE(fixed.Create(WS_CHILD | WS_VISIBLE | TCS_FIXEDWIDTH | TCS_BUTTONS | TCS_MULTISELECT,
                             CRect(0, 110, 380, 190), &parent, 131));
    CImageList images;
    images.Create(16, 16, ILC_COLOR32, 2, 1);
    images.Add(::LoadIcon(NULL, IDI_INFORMATION));
    images.Add(::LoadIcon(NULL, IDI_WARNING));
    fixed.SetImageList(&images);
    // Tab 0 gets image 0 and tab 1 gets image 1, so removing image 0 affects the two tabs in
    // different ways.
    fixed.InsertItem(0, _T("a"), 0);
    fixed.InsertItem(1, _T("b"), 1);
    fixed.SetItemSize(CSize(80, 30));
    CRect item;
    fixed.GetItemRect(0, &item);
    EXPECT_EQ(80, item.Width());
    EXPECT_EQ(30, item.Height());

    // Removing image 0 shifts the images after it down by one.
    fixed.RemoveImage(0);
    EXPECT_EQ(1, fixed.GetImageList()->GetImageCount());
    TCITEM tci = {};
    // Only the image index is asked for, and the same structure is filled twice, so each value
    // must be checked before the next GetItem.
    tci.mask = TCIF_IMAGE;
    fixed.GetItem(1, &tci);
    EXPECT_EQ(0, tci.iImage);
    fixed.GetItem(0, &tci);
    // Tab 0 used the image that was removed, and -1 means that it now has none.
    EXPECT_EQ(-1, tci.iImage);

    // Pressed buttons released all at once.
    fixed.SetItemState(0, TCIS_BUTTONPRESSED, TCIS_BUTTONPRESSED);
    fixed.SetItemState(1, TCIS_BUTTONPRESSED, TCIS_BUTTONPRESSED);
    // Makes tab 0 the current one, which DeselectAll then spares. Both tabs were pressed, so only
    // tab 1 may lose its state.
    fixed.SetCurSel(0);
    fixed.DeselectAll(TRUE); // all but the current one
    EXPECT_EQ((DWORD)TCIS_BUTTONPRESSED, fixed.GetItemState(0, TCIS_BUTTONPRESSED));
    EXPECT_EQ(0u, fixed.GetItemState(1, TCIS_BUTTONPRESSED));
}

// A folder of three files for the list boxes' Dir.
struct DirFolder
{
    // Initialised before the constructor body runs, so the folder exists by the time files are
    // created in it.
    std::wstring path = testsupport::MakeTempFolder(L"ctrldir");
    DirFolder()
    {
        // Three names match the pattern and other.txt doesn't, so a Dir that ignored the pattern
        // would list four files.
        for (const wchar_t* name : {L"a.rmt", L"b.rmt", L"c.rmt", L"other.txt"})
        {
            HANDLE file = ::CreateFileW((path + L"\\" + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            EXPECT_NE(INVALID_HANDLE_VALUE, file);
            ::CloseHandle(file);
        }
    }
    // Runs on each way out of a test, also when an ASSERT returns early, so the folder and its
    // files don't stay behind.
    ~DirFolder() { testsupport::DeleteFolder(path); }
    CString Pattern() const { return CString(path.c_str()) + _T("\\*.rmt"); }
};

// Rightmost column with a dark pixel in the first item of a list box drawn into a canvas.
int RightmostInk(HWND hwnd)
{
    // As wide and as high as the list box in the test that uses it, on white, so that dark pixels
    // stand for drawn text.
    testsupport::MemoryCanvas canvas(300, 100, RGB(255, 255, 255));
    testsupport::PrintClient(hwnd, canvas);
    int itemHeight = (int)::SendMessage(hwnd, LB_GETITEMHEIGHT, 0, 0);
    // Stays -1 when no dark pixel is found.
    int rightmost = -1;
    // Scans only as many rows as one item is high, starting at the top of the canvas; the list
    // must therefore be scrolled to its first item. A red value under 128 counts as dark.
    for (int y = 0; y < itemHeight; ++y)
        for (int x = 0; x < 300; ++x)
            if (GetRValue(canvas.Pixel(x, y)) < 128) rightmost = std::max(rightmost, x);
    return rightmost;
}

// The attribute rows change the look of the list too, such as its height and scroll position, so
// the drawing checks start by scrolling back to the top.
TEST(ControlMembers, ListBoxAttributesSelectionAndDirectory)
{
    ParentWindow parent(true, 400, 300);
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_USETABSTOPS |
                                LBS_NOINTEGRALHEIGHT,
                            CRect(0, 0, 300, 100), &parent, 140));
    // Reserves room for 40 items with 16 bytes of text each; the answer is the number of items
    // there is room for, which may be larger than asked.
    EXPECT_GE(list.InitStorage(40, 40 * 16), 40);
    // The text after the tab makes the tab stop visible: the further the stop, the further right
    // the b is drawn. Thirty rows also leave enough to scroll row 5 to the top.
    for (int i = 0; i < 30; ++i) list.AddString(_T("a\tb"));
    // Only its address matters, as a pointer that must come back unchanged from the item data.
    int marker = 0;
    CheckAttributes<CListBox>(
        list,
        {
            {"horizontal extent", [](CListBox& c) { c.SetHorizontalExtent(500); },
             [](CListBox& c) { return (LONG_PTR)c.GetHorizontalExtent(); },
             [](HWND h) { return Send(h, LB_GETHORIZONTALEXTENT); }, 500},
            {"top index", [](CListBox& c) { c.SetTopIndex(5); }, [](CListBox& c) { return (LONG_PTR)c.GetTopIndex(); },
             [](HWND h) { return Send(h, LB_GETTOPINDEX); }, 5},
            {"locale", [](CListBox& c) { c.SetLocale(MAKELCID(0x0407, SORT_DEFAULT)); },
             [](CListBox& c) { return (LONG_PTR)c.GetLocale(); }, [](HWND h) { return Send(h, LB_GETLOCALE); },
             MAKELCID(0x0407, SORT_DEFAULT)},
            {"anchor", [](CListBox& c) { c.SetAnchorIndex(3); },
             [](CListBox& c) { return (LONG_PTR)c.GetAnchorIndex(); },
             [](HWND h) { return Send(h, LB_GETANCHORINDEX); }, 3},
            {"caret", [](CListBox& c) { c.SetCaretIndex(4, FALSE); },
             [](CListBox& c) { return (LONG_PTR)c.GetCaretIndex(); }, [](HWND h) { return Send(h, LB_GETCARETINDEX); },
             4},
            {"item data pointer", [&marker](CListBox& c) { c.SetItemDataPtr(2, &marker); },
             [](CListBox& c) { return (LONG_PTR)c.GetItemDataPtr(2); },
             [](HWND h) { return Send(h, LB_GETITEMDATA, 2); }, (LONG_PTR)&marker},
            {"item height", [](CListBox& c) { c.SetItemHeight(0, 25); },
             [](CListBox& c) { return (LONG_PTR)c.GetItemHeight(0); },
             [](HWND h) { return Send(h, LB_GETITEMHEIGHT, 0); }, 25},
        });

    // Tab stops move the text after the tab.
    list.SetTopIndex(0);
    list.SetTabStops(); // the default: every 32 dialog units
    int defaultStops = RightmostInk(list.m_hWnd);
    // 120 dialog units are 120 / 4 = 30 average character widths. At 8 pixels each that would be
    // 240, still inside the canvas of 300.
    EXPECT_TRUE(list.SetTabStops(120));
    int wideStops = RightmostInk(list.m_hWnd);
    EXPECT_GT(wideStops, defaultStops);
    // 8 units lie below the default of 32, so the b must move to the left, the opposite way from
    // the stop at 120.
    int stops[1] = {8};
    EXPECT_TRUE(list.SetTabStops(1, stops));
    EXPECT_LT(RightmostInk(list.m_hWnd), defaultStops);

    DirFolder folder;
    CListBox files;
    ASSERT_TRUE(files.Create(WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_HASSTRINGS, CRect(0, 110, 200, 200), &parent, 141));
    // Dir answers the index of the last name added and not a count, so three matching files give
    // 2.
    EXPECT_EQ(2, files.Dir(DDL_READWRITE, folder.Pattern()));
    ASSERT_EQ(3, files.GetCount());
    CString name;
    // LBS_SORT puts the names in order whatever order the folder lists them in, so index 1 must be
    // b.rmt. Case is ignored in the comparison.
    files.GetText(1, name);
    EXPECT_EQ(0, name.CompareNoCase(_T("b.rmt")));
}

// The height of 190 given at creation includes the drop-down list; the closed control is lower,
// which the comparison of heights further down relies on.
TEST(ControlMembers, ComboBoxAttributesDropDownAndClipboard)
{
    ParentWindow parent(true, 400, 300);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_HASSTRINGS,
                             CRect(10, 10, 210, 200), &parent, 150));
    EXPECT_GE(combo.InitStorage(30, 30 * 16), 30);
    for (int i = 0; i < 30; ++i) combo.AddString(_T("entry"));
    int marker = 0;
    // The dropped width never falls below that of the control, which is 200 here. The row asks for
    // 300, so the value read back must be the one set.
    CheckAttributes<CComboBox>(combo,
                               {
                                   {"locale", [](CComboBox& c) { c.SetLocale(MAKELCID(0x040C, SORT_DEFAULT)); },
                                    [](CComboBox& c) { return (LONG_PTR)c.GetLocale(); },
                                    [](HWND h) { return Send(h, CB_GETLOCALE); }, MAKELCID(0x040C, SORT_DEFAULT)},

                                   {"horizontal extent", [](CComboBox& c) { c.SetHorizontalExtent(400); },
                                    [](CComboBox& c) { return (LONG_PTR)c.GetHorizontalExtent(); },
                                    [](HWND h) { return Send(h, CB_GETHORIZONTALEXTENT); }, 400},
                                   {"dropped width", [](CComboBox& c) { c.SetDroppedWidth(300); },
                                    [](CComboBox& c) { return (LONG_PTR)c.GetDroppedWidth(); },
                                    [](HWND h) { return Send(h, CB_GETDROPPEDWIDTH); }, 300},
                                   {"extended interface", [](CComboBox& c) { c.SetExtendedUI(TRUE); },
                                    [](CComboBox& c) { return (LONG_PTR)c.GetExtendedUI(); },
                                    [](HWND h) { return Send(h, CB_GETEXTENDEDUI); }, TRUE},
                                   {"item data pointer", [&marker](CComboBox& c) { c.SetItemDataPtr(3, &marker); },
                                    [](CComboBox& c) { return (LONG_PTR)c.GetItemDataPtr(3); },
                                    [](HWND h) { return Send(h, CB_GETITEMDATA, 3); }, (LONG_PTR)&marker},

                               });

    // The selection field grows (Wine adds a frame of its own to the height asked for).
    combo.SetItemHeight(-1, 30);
    // Index -1 stands for the selection field rather than a list item, and needs the cast to
    // travel as a WPARAM.
    EXPECT_EQ((int)Send(combo.m_hWnd, CB_GETITEMHEIGHT, (WPARAM)-1), combo.GetItemHeight(-1));
    EXPECT_GE(combo.GetItemHeight(-1), 30);

    // The drop-down list: its place on the screen, open and closed.
    CRect dropped, rawDropped, window;
    // This rectangle and that of GetWindowRect are both in screen coordinates, so their left edges
    // can be compared directly.
    combo.GetDroppedControlRect(&dropped);
    Send(combo.m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&rawDropped);
    combo.GetWindowRect(&window);
    EXPECT_EQ(rawDropped, dropped);
    EXPECT_EQ(window.left, dropped.left);
    EXPECT_GT(dropped.Height(), window.Height());
    EXPECT_FALSE(combo.GetDroppedState());
    combo.ShowDropDown(TRUE);
    EXPECT_TRUE(combo.GetDroppedState());
    // Wine's drop-down list keeps its first item on top; the member answers what the list has.
    EXPECT_NE(CB_ERR, combo.SetTopIndex(7));
    COMBOBOXINFO info = {};
    // The size must be filled in before the call, or Windows refuses the structure.
    info.cbSize = sizeof(COMBOBOXINFO);
    ASSERT_TRUE(combo.GetComboBoxInfo(&info));
    // The information gives the handle of the inner list box, so the top index is asked from three
    // sides: the list itself, the member and the combo box message.
    EXPECT_EQ((int)Send(info.hwndList, LB_GETTOPINDEX), combo.GetTopIndex());
    EXPECT_EQ(combo.GetTopIndex(), (int)Send(combo.m_hWnd, CB_GETTOPINDEX));
    combo.ShowDropDown(FALSE);
    EXPECT_FALSE(combo.GetDroppedState());

    // Cut and paste through the clipboard.
    combo.SetWindowText(_T("hello"));
    // From 0 to -1 selects the whole text, so Cut must leave the field empty.
    combo.SetEditSel(0, -1);
    combo.Cut();
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(CString(), text);
    // The field is empty at this point, so the text can only come back from the clipboard that Cut
    // filled.
    combo.Paste();
    combo.GetWindowText(text);
    EXPECT_EQ(CString(_T("hello")), text);

    DirFolder folder;
    CComboBox files;
    ASSERT_TRUE(files.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS,
                             CRect(220, 10, 380, 200), &parent, 151));
    EXPECT_EQ(2, files.Dir(DDL_READWRITE, folder.Pattern()));
    EXPECT_EQ(3, files.GetCount());
}

// Uses one multiline edit control for most steps. The text is replaced on the way, so positions
// and lines hold only up to the next SetWindowText.
TEST(ControlMembers, EditRectsPositionsUndoAndBuffer)
{
    ParentWindow parent(true, 400, 300);
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
                            CRect(0, 0, 200, 60), &parent, 160));
    // Nine lines, more than a control 60 pixels high can show, so that there is something to
    // scroll. Each line break counts as two characters, which puts the d at 3 + 2 = 5.
    edit.SetWindowText(_T("abc\r\ndef\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8"));

    CRect rect, rawRect;
    edit.GetRect(&rect);
    Send(edit.m_hWnd, EM_GETRECT, 0, (LPARAM)&rawRect);
    EXPECT_EQ(rawRect, rect);
    CRect formatting(4, 2, 150, 50);
    edit.SetRectNP(&formatting);
    edit.GetRect(&rect);
    Send(edit.m_hWnd, EM_GETRECT, 0, (LPARAM)&rawRect);
    EXPECT_EQ(rawRect, rect);
    // Inside the rectangle asked for: the control keeps its border and margins off it.
    EXPECT_GE(rect.left, 4);
    EXPECT_GE(rect.top, 2);
    EXPECT_LE(rect.right, 150);
    // A lower bound as well, so a rectangle that collapsed or was ignored doesn't pass just by
    // staying inside 150.
    EXPECT_GT(rect.right, 140);
    EXPECT_LE(rect.bottom, 50);

    edit.SetLimitText(500);
    EXPECT_EQ(500u, edit.GetLimitText());
    EXPECT_EQ(500, (int)Send(edit.m_hWnd, EM_GETLIMITTEXT));

    // Character positions: 'd' starts the second line.
    CPoint a = edit.PosFromChar(0), d = edit.PosFromChar(5);
    // Both characters start a line, so they share the same x and differ only in y.
    EXPECT_EQ(a.x, d.x);
    EXPECT_GT(d.y, a.y);
    // One pixel inside the character, clear of its edge. The answer packs the character index, 5,
    // in the low word and the line, 1, in the high word.
    int hit = edit.CharFromPos(CPoint(d.x + 1, d.y + 1));
    EXPECT_EQ(5, LOWORD(hit));
    EXPECT_EQ(1, HIWORD(hit));

    edit.LineScroll(3);
    EXPECT_EQ(3, edit.GetFirstVisibleLine());
    EXPECT_EQ(3, (int)Send(edit.m_hWnd, EM_GETFIRSTVISIBLELINE));

    // Undo, and an emptied undo buffer.
    edit.SetSel(0, 3);
    // TRUE lets the replacement be undone; without it CanUndo would have nothing to report.
    edit.ReplaceSel(_T("xyz"), TRUE);
    EXPECT_TRUE(edit.CanUndo());
    EXPECT_TRUE(edit.Undo());
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(0, text.Find(_T("abc")));
    // Another change that can be undone, so the buffer isn't empty just before EmptyUndoBuffer is
    // called.
    edit.ReplaceSel(_T("q"), TRUE);
    edit.EmptyUndoBuffer();
    EXPECT_FALSE(edit.CanUndo());

    // Cut and paste.
    edit.SetWindowText(_T("abc"));
    edit.SetSel(0, 1);
    edit.Cut();
    edit.GetWindowText(text);
    EXPECT_EQ(CString(_T("bc")), text);
    // The a was cut from the front and the caret now goes to the end of "bc", so the paste gives
    // "bca" and not the first text again.
    edit.SetSel(2, 2);
    edit.Paste();
    edit.GetWindowText(text);
    EXPECT_EQ(CString(_T("bca")), text);

    // Soft line breaks switched on and off: the control answers the setting (Wine keeps the
    // breaks out of the text either way).
    CEdit wrapping;
    // Only 60 pixels wide and without horizontal scrolling, so the sentence has to wrap; the
    // ASSERT on the line count makes sure that it did.
    ASSERT_TRUE(wrapping.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 70, 60, 200), &parent, 161));
    wrapping.SetWindowText(_T("one two three four five six"));
    ASSERT_GT(wrapping.GetLineCount(), 1);
    EXPECT_TRUE(wrapping.FmtLines(TRUE));
    EXPECT_FALSE(wrapping.FmtLines(FALSE));

    // The text buffer handed over and taken back.
    HLOCAL old = edit.GetHandle();
    ASSERT_NE(nullptr, old);
    EXPECT_EQ(old, (HLOCAL)Send(edit.m_hWnd, EM_GETHANDLE));
    const wchar_t replacement[] = L"from a handle";
    // The size is that of the whole array, terminator included: 14 characters of 2 bytes, 28 in
    // all. The control takes a movable local handle, which is locked only while the text is copied
    // in.
    HLOCAL buffer = ::LocalAlloc(LMEM_MOVEABLE, sizeof(replacement));
    memcpy(::LocalLock(buffer), replacement, sizeof(replacement));
    ::LocalUnlock(buffer);
    // The control takes over the new buffer but doesn't free the old one. The test frees the old
    // buffer after the exchange, when the control no longer uses it, and leaves the new one to the
    // control.
    edit.SetHandle(buffer);
    ::LocalFree(old);
    edit.GetWindowText(text);
    EXPECT_EQ(CString(_T("from a handle")), text);
    EXPECT_EQ(buffer, edit.GetHandle());
}

TEST(ControlMembers, StaticShowsAnEnhancedMetafile)
{
    ParentWindow parent;
    CStatic picture;
    ASSERT_TRUE(picture.Create(_T(""), WS_CHILD | WS_VISIBLE | SS_ENHMETAFILE, CRect(0, 0, 40, 40), &parent, 170));
    // Without a file name the metafile is kept in memory. The calls that draw on this device
    // context are recorded, and closing it ends the context and gives the finished metafile.
    HDC record = ::CreateEnhMetaFile(NULL, NULL, NULL, NULL);
    ::Rectangle(record, 0, 0, 10, 10);
    HENHMETAFILE metafile = ::CloseEnhMetaFile(record);
    EXPECT_EQ(nullptr, picture.SetEnhMetaFile(metafile));
    EXPECT_EQ(metafile, picture.GetEnhMetaFile());
    EXPECT_EQ(metafile, (HENHMETAFILE)Send(picture.m_hWnd, STM_GETIMAGE, IMAGE_ENHMETAFILE));
    // Takes the metafile out of the control before it is deleted, so the control isn't left with a
    // dead handle.
    EXPECT_EQ(metafile, picture.SetEnhMetaFile(NULL));
    ::DeleteEnhMetaFile(metafile);
}

// Dragging uses state shared by all image lists and not kept in one object, which is why
// GetDragImage and EndDrag are static and the drag must be ended here.
TEST(ControlMembers, ImageListDragCursorImage)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1));
    images.Add(::LoadIcon(NULL, IDI_INFORMATION));
    CImageList cursor;
    ASSERT_TRUE(cursor.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
    cursor.Add(::LoadIcon(NULL, IDI_WARNING));
    ASSERT_TRUE(images.BeginDrag(0, CPoint(0, 0)));
    // Needs a drag under way, since it combines the cursor image with the one given to BeginDrag.
    EXPECT_TRUE(cursor.SetDragCursorImage(0, CPoint(4, 4)));
    CPoint at, hotSpot;
    CImageList* drag = CImageList::GetDragImage(&at, &hotSpot);
    ASSERT_NE(nullptr, drag);
    IMAGEINFO info = {};
    drag->GetImageInfo(0, &info);
    // The merged image can't be narrower than the 16 pixels of either part; how far it grows
    // depends on the offset, so only the lower bound is checked.
    EXPECT_GE(CRect(info.rcImage).Width(), 16); // the drag image and the cursor image merged
    CImageList::EndDrag();
}

} // namespace
