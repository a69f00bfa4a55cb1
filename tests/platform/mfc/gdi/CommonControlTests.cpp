// The common controls: item operations read back through Win32, tooltips, and owner-drawn tabs.
#include "afxcmn.h"

#include "TestWindows.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>

#include <string>

using gditest::ParentWindow;
using testsupport::MemoryCanvas;

namespace
{

// Reads the text with a plain window message, so that what the wrapper wrote is not checked by the
// wrapper's own reading. The text is cut at 127 characters, and the zeroed buffer gives an empty
// string if nothing is found.
std::wstring ListViewText(HWND list, int item, int subItem)
{
    wchar_t buffer[128] = {};
    LVITEM lvi = {};
    lvi.iSubItem = subItem;
    lvi.pszText = buffer;
    lvi.cchTextMax = 128;
    ::SendMessage(list, LVM_GETITEMTEXT, item, (LPARAM)&lvi);
    return buffer;
}

// A negative result puts the first item ahead. For 30 and 10 it is 10 - 30 = -20, so the larger
// value comes first. The narrowing to int suits the small values used here.
int CALLBACK CompareByParamDescending(LPARAM lParam1, LPARAM lParam2, LPARAM) { return (int)(lParam2 - lParam1); }

TEST(CommonControls, ListCtrlItemsColumnsAndSelection)
{
    ParentWindow parent;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 200), &parent, 2001));
    EXPECT_EQ(0, list.InsertColumn(0, _T("Name"), LVCFMT_LEFT, 120));
    // The last argument links the column to subitem 1, the one that SetItemText fills further
    // down.
    EXPECT_EQ(1, list.InsertColumn(1, _T("Size"), LVCFMT_RIGHT, 80, 1));
    ASSERT_NE(nullptr, list.GetHeaderCtrl());
    EXPECT_EQ(2, list.GetHeaderCtrl()->GetItemCount());
    EXPECT_EQ(120, list.GetColumnWidth(0));
    EXPECT_TRUE(list.SetColumnWidth(1, 90));
    EXPECT_EQ(90, (int)::SendMessage(list.m_hWnd, LVM_GETCOLUMNWIDTH, 1, 0));

    EXPECT_EQ(0, list.InsertItem(0, _T("alpha")));
    EXPECT_EQ(1, list.InsertItem(1, _T("beta"), 0));
    // The long overload takes text and item data in one call; 30 is the data. The other two items
    // get 10 and 20 afterwards, and the sort below depends on these values.
    EXPECT_EQ(2, list.InsertItem(LVIF_TEXT | LVIF_PARAM, 2, _T("gamma"), 0, 0, 0, 30));
    EXPECT_TRUE(list.SetItemText(0, 1, _T("10 KB")));
    EXPECT_TRUE(list.SetItemData(0, 10));
    EXPECT_TRUE(list.SetItemData(1, 20));
    ASSERT_EQ(3, list.GetItemCount());
    EXPECT_EQ(L"alpha", ListViewText(list.m_hWnd, 0, 0));
    EXPECT_EQ(L"10 KB", ListViewText(list.m_hWnd, 0, 1));
    EXPECT_EQ(CString(_T("gamma")), list.GetItemText(2, 0));
    TCHAR buffer[8];
    // The return value is the number of characters copied without the terminator, 4 for "beta".
    EXPECT_EQ(4, list.GetItemText(1, 0, buffer, 8));
    EXPECT_STREQ(_T("beta"), buffer);
    EXPECT_EQ(30u, list.GetItemData(2));

    // A long text comes back whole.
    CString longText(_T('x'), 1000);
    list.SetItemText(2, 1, longText);
    // The control does not tell the needed size beforehand, so the overload returning a CString
    // has to enlarge its buffer until the 1000 characters fit.
    EXPECT_EQ(1000, list.GetItemText(2, 1).GetLength());

    // Selection walk.
    EXPECT_TRUE(list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(2u, list.GetSelectedCount());
    EXPECT_EQ((UINT)LVIS_SELECTED, list.GetItemState(2, LVIS_SELECTED));
    std::vector<int> selected;
    // The position is not the item index itself: item 0 is selected here, and an index of 0 would
    // look like the NULL that ends the walk.
    POSITION pos = list.GetFirstSelectedItemPosition();
    while (pos != NULL) selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ((std::vector<int>{0, 2}), selected);

    LVFINDINFO find = {};
    // Without the flag for partial matches the whole text has to agree. The search starts before
    // the first item, so item 0 is looked at as well.
    find.flags = LVFI_STRING;
    find.psz = _T("beta");
    EXPECT_EQ(1, list.FindItem(&find));

    CRect itemRect;
    ASSERT_TRUE(list.GetItemRect(1, itemRect, LVIR_BOUNDS));
    UINT flags = 0;
    // The columns are 120 and 90 wide, so the centre of the row lies near x = 105, still inside
    // the first column. That matters because full row selection is not yet switched on.
    EXPECT_EQ(1, list.HitTest(itemRect.CenterPoint(), &flags));
    // The constant combines several bits for icon, label and state image, so it is tested as a
    // mask and not for equality.
    EXPECT_TRUE(flags & LVHT_ONITEM);
    CRect subRect;
    ASSERT_TRUE(list.GetSubItemRect(0, 1, LVIR_BOUNDS, subRect));
    EXPECT_EQ(90, subRect.Width());

    // Sorting by item data, largest first: gamma (30), beta (20), alpha (10).
    EXPECT_TRUE(list.SortItems(CompareByParamDescending, 0));
    // Sorting moves items to new indexes. From here on index 0 is gamma, 1 is beta and 2 is alpha,
    // so the check box set below belongs to beta.
    EXPECT_EQ(L"gamma", ListViewText(list.m_hWnd, 0, 0));
    EXPECT_EQ(L"alpha", ListViewText(list.m_hWnd, 2, 0));

    // Check boxes are the state images.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_CHECKBOXES);
    EXPECT_TRUE(list.SetCheck(1));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_FALSE(list.GetCheck(0));
    // State image 1 is the empty box and 2 the ticked one. The macro shifts the index into bits 12
    // to 15, so a checked item reads 2 << 12 = 0x2000.
    EXPECT_EQ((UINT)INDEXTOSTATEIMAGEMASK(2),
              (UINT)::SendMessage(list.m_hWnd, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK));

    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(0, (int)::SendMessage(list.m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

TEST(CommonControls, ListCtrlImageLists)
{
    ParentWindow parent;
    CListCtrl list;
    // With shared image lists the control does not destroy the list when it ends, so the list
    // stays the property of the CImageList object.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_ICON | LVS_SHAREIMAGELISTS, CRect(0, 0, 200, 200), &parent, 2002));
    CImageList images;
    images.Create(16, 16, ILC_COLOR24, 1, 1);
    // The setter returns the list used before, which is null for a new control.
    EXPECT_EQ(nullptr, list.SetImageList(&images, LVSIL_SMALL));
    CImageList* pSmall = list.GetImageList(LVSIL_SMALL);
    EXPECT_EQ(&images, pSmall); // the permanent wrapper of the list's image list
    EXPECT_EQ(images.m_hImageList, (HIMAGELIST)::SendMessage(list.m_hWnd, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    list.SetBkColor(RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), list.GetBkColor());
    list.SetTextColor(RGB(4, 5, 6));
    EXPECT_EQ(RGB(4, 5, 6), list.GetTextColor());
}

// The tree counterpart of ListViewText. Here the mask has to name the text and the item is given
// by its handle; a failed call gives an empty string.
std::wstring TreeText(HWND tree, HTREEITEM item)
{
    wchar_t buffer[128] = {};
    TVITEM tvi = {};
    tvi.mask = TVIF_TEXT;
    tvi.hItem = item;
    tvi.pszText = buffer;
    tvi.cchTextMax = 128;
    ::SendMessage(tree, TVM_GETITEM, 0, (LPARAM)&tvi);
    return buffer;
}

TEST(CommonControls, TreeCtrlItemsAndNavigation)
{
    ParentWindow parent;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                            CRect(0, 0, 200, 250), &parent, 2010));
    HTREEITEM root = tree.InsertItem(_T("root"));
    ASSERT_NE(nullptr, root);
    HTREEITEM second = tree.InsertItem(_T("second"), root);
    // Inserted after "second" but placed at the front of the root's children, so creation order
    // and sibling order differ in the checks below.
    HTREEITEM first = tree.InsertItem(_T("first"), 0, 0, root, TVI_FIRST);
    // The long overload also stores item data, 77, and hangs the leaf below "second", one level
    // deeper than its siblings.
    HTREEITEM leaf = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, _T("leaf"), 0, 0, 0, 0, 77, second, TVI_LAST);
    EXPECT_EQ(4u, tree.GetCount());
    EXPECT_EQ(4u, (UINT)::SendMessage(tree.m_hWnd, TVM_GETCOUNT, 0, 0));

    EXPECT_EQ(root, tree.GetRootItem());
    EXPECT_EQ(first, tree.GetChildItem(root));
    EXPECT_EQ(second, tree.GetNextSiblingItem(first));
    EXPECT_EQ(first, tree.GetPrevSiblingItem(second));
    EXPECT_EQ(second, tree.GetParentItem(leaf));
    EXPECT_EQ(root, tree.GetParentItem(second));
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(second));
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(leaf));
    EXPECT_EQ(77u, tree.GetItemData(leaf));
    EXPECT_TRUE(tree.SetItemData(first, 5));
    EXPECT_EQ(5u, tree.GetItemData(first));

    EXPECT_EQ(L"second", TreeText(tree.m_hWnd, second));
    EXPECT_EQ(CString(_T("leaf")), tree.GetItemText(leaf));
    EXPECT_TRUE(tree.SetItemText(leaf, _T("renamed")));
    EXPECT_EQ(L"renamed", TreeText(tree.m_hWnd, leaf));

    // The children have to be visible before the rectangle of "first" is asked for below; for an
    // item in a collapsed branch that call fails.
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(tree.SelectItem(second));
    EXPECT_EQ(second, tree.GetSelectedItem());
    EXPECT_EQ(second, (HTREEITEM)::SendMessage(tree.m_hWnd, TVM_GETNEXTITEM, TVGN_CARET, 0));

    CRect rect;
    // TRUE limits the rectangle to the item's text, so its centre is sure to hit the label and not
    // the buttons or lines.
    ASSERT_TRUE(tree.GetItemRect(first, rect, TRUE));
    UINT flags = 0;
    EXPECT_EQ(first, tree.HitTest(rect.CenterPoint(), &flags));
    EXPECT_TRUE(flags & TVHT_ONITEMLABEL);

    // Start values that differ from the expected 2 and 3 show that both outputs were really
    // written.
    int image = -1, selectedImage = -1;
    EXPECT_TRUE(tree.SetItemImage(first, 2, 3));
    EXPECT_TRUE(tree.GetItemImage(first, image, selectedImage));
    EXPECT_EQ(2, image);
    EXPECT_EQ(3, selectedImage);

    // Sorting the root's children by text puts "first" before "second" (already so) and keeps both.
    tree.SetItemText(first, _T("zzz"));
    EXPECT_TRUE(tree.SortChildren(root));
    // Renamed to "zzz", the item sorts after "second", so the root's first child is now the other
    // one.
    EXPECT_EQ(second, tree.GetChildItem(root));

    EXPECT_TRUE(tree.DeleteItem(second));
    // Deleting an item takes its children along: of four items "second" and its leaf go, and two
    // stay.
    EXPECT_EQ(2u, tree.GetCount());
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(0u, tree.GetCount());
}

TEST(CommonControls, TreeCtrlCheckBoxes)
{
    ParentWindow parent;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_CHECKBOXES, CRect(0, 0, 200, 200), &parent, 2011));
    // A new item starts unchecked. SetCheck without a second argument checks it, and FALSE clears
    // it again.
    HTREEITEM item = tree.InsertItem(_T("option"));
    EXPECT_FALSE(tree.GetCheck(item));
    EXPECT_TRUE(tree.SetCheck(item));
    EXPECT_TRUE(tree.GetCheck(item));
    EXPECT_TRUE(tree.SetCheck(item, FALSE));
    EXPECT_FALSE(tree.GetCheck(item));
}

// Receives the drawing requests that the parent reflects to the control. It records which tab was
// asked for and paints it in one colour that the test can find in the captured pixels.
class DrawnTabs : public CTabCtrl
{
public:
    std::vector<UINT> drawnItems;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        EXPECT_EQ((UINT)ODT_TAB, lpDIS->CtlType);
        drawnItems.push_back(lpDIS->itemID);
        // FromHandle gives a temporary wrapper around the control's device context, which must be
        // neither kept nor deleted here.
        CDC::FromHandle(lpDIS->hDC)->FillSolidRect(&lpDIS->rcItem, RGB(255, 0, 0));
    }
};

// Reads a tab's label with a plain window message, apart from the wrapper under test; at most 63
// characters come back.
std::wstring TabText(HWND tabs, int item)
{
    wchar_t buffer[64] = {};
    TCITEM tci = {};
    tci.mask = TCIF_TEXT;
    tci.pszText = buffer;
    tci.cchTextMax = 64;
    ::SendMessage(tabs, TCM_GETITEM, item, (LPARAM)&tci);
    return buffer;
}

TEST(CommonControls, TabCtrlItemsAndOwnerDrawnTabs)
{
    ParentWindow parent;
    DrawnTabs tabs;
    // The owner-draw style is what makes the control ask for each tab to be drawn instead of
    // painting the label itself.
    ASSERT_TRUE(tabs.Create(WS_VISIBLE | TCS_OWNERDRAWFIXED, CRect(0, 0, 300, 100), &parent, 2020));
    EXPECT_EQ(0, tabs.InsertItem(0, _T("General")));
    EXPECT_EQ(1, tabs.InsertItem(1, _T("Output"), 0));
    EXPECT_EQ(2, tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 2, _T("Audio"), 0, 99));
    ASSERT_EQ(3, tabs.GetItemCount());
    EXPECT_EQ(L"Output", TabText(tabs.m_hWnd, 1));
    TCITEM item = {};
    item.mask = TCIF_PARAM;
    ASSERT_TRUE(tabs.GetItem(2, &item));
    EXPECT_EQ(99, item.lParam);

    // SetCurSel returns the tab selected before. That is 0, because the first tab inserted into an
    // empty control becomes the selected one.
    EXPECT_EQ(0, tabs.SetCurSel(2));
    EXPECT_EQ(2, tabs.GetCurSel());
    EXPECT_EQ(2, (int)::SendMessage(tabs.m_hWnd, TCM_GETCURSEL, 0, 0));
    EXPECT_TRUE(tabs.HighlightItem(1));
    EXPECT_EQ((DWORD)TCIS_HIGHLIGHTED, tabs.GetItemState(1, TCIS_HIGHLIGHTED));
    // The mask names the bit to change and the state gives its new value, so 0 clears the
    // highlight and leaves other state bits alone.
    EXPECT_TRUE(tabs.SetItemState(1, TCIS_HIGHLIGHTED, 0));
    EXPECT_EQ(0u, tabs.GetItemState(1, TCIS_HIGHLIGHTED));

    CRect tabRect;
    // This rectangle serves twice: for the hit test here and for the pixel count after painting.
    ASSERT_TRUE(tabs.GetItemRect(0, tabRect));
    TCHITTESTINFO hit = {};
    hit.pt = tabRect.CenterPoint();
    EXPECT_EQ(0, tabs.HitTest(&hit));

    // The display area lies inside the window area.
    CRect display(0, 0, 300, 100);
    // FALSE turns a window rectangle into the area left for the page. The rectangle is changed in
    // place: the tabs take space at the top and the border some at the bottom.
    tabs.AdjustRect(FALSE, display);
    EXPECT_GT(display.top, 0);
    EXPECT_LT(display.bottom, 100);

    // Painting sends WM_DRAWITEM for each tab, reflected to DrawItem.
    MemoryCanvas canvas(300, 100, RGB(255, 255, 255));
    testsupport::PrintClient(tabs.m_hWnd, canvas);
    // At least three and not exactly three, since a tab may be drawn more than once in a pass.
    EXPECT_GE(tabs.drawnItems.size(), 3u);
    // The canvas starts white, so red inside the first tab can only come from DrawItem.
    EXPECT_GT(canvas.CountColour(tabRect, RGB(255, 0, 0)), 0);

    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(2, tabs.GetItemCount());
    EXPECT_TRUE(tabs.DeleteAllItems());
    EXPECT_EQ(0, tabs.GetItemCount());
}

TEST(CommonControls, HeaderCtrlItems)
{
    ParentWindow parent;
    CHeaderCtrl header;
    ASSERT_TRUE(header.Create(WS_VISIBLE | HDS_HORZ, CRect(0, 0, 300, 24), &parent, 2030));
    HDITEM hdi = {};
    hdi.mask = HDI_TEXT | HDI_WIDTH;
    hdi.pszText = const_cast<LPTSTR>(_T("Column"));
    hdi.cxy = 100;
    EXPECT_EQ(0, header.InsertItem(0, &hdi));
    // The same structure is used again with only the width changed. The second item therefore
    // starts where the first ends, at 100, and ends at 100 + 60 = 160.
    hdi.cxy = 60;
    EXPECT_EQ(1, header.InsertItem(1, &hdi));
    EXPECT_EQ(2, header.GetItemCount());
    CRect rect;
    ASSERT_TRUE(header.GetItemRect(1, rect));
    EXPECT_EQ(100, rect.left);
    EXPECT_EQ(160, rect.right);
    // The array lists item indexes from left to right, so item 1 is now shown first. The items
    // keep their indexes; only the display order changes, which OrderToIndex(0) = 1 confirms.
    int order[2] = {1, 0};
    EXPECT_TRUE(header.SetOrderArray(2, order));
    int readOrder[2] = {};
    EXPECT_TRUE(header.GetOrderArray(readOrder));
    EXPECT_EQ(1, readOrder[0]);
    EXPECT_EQ(1, header.OrderToIndex(0));
    EXPECT_TRUE(header.DeleteItem(0));
    EXPECT_EQ(1, header.GetItemCount());
}

TEST(CommonControls, SliderProgressAndSpin)
{
    ParentWindow parent;
    CSliderCtrl slider;
    ASSERT_TRUE(
        slider.Create(WS_VISIBLE | TBS_HORZ | TBS_AUTOTICKS | TBS_ENABLESELRANGE, CRect(0, 0, 200, 30), &parent, 2040));
    slider.SetRange(10, 90, TRUE);
    int lo = 0, hi = 0;
    slider.GetRange(lo, hi);
    EXPECT_EQ(10, lo);
    EXPECT_EQ(90, hi);
    slider.SetPos(50);
    EXPECT_EQ(50, (int)::SendMessage(slider.m_hWnd, TBM_GETPOS, 0, 0));
    slider.SetPos(500); // clamped to the range
    EXPECT_EQ(90, slider.GetPos());
    slider.SetPageSize(20);
    EXPECT_EQ(20, slider.GetPageSize());
    slider.SetLineSize(2);
    EXPECT_EQ(2, slider.GetLineSize());
    // A selection range is available only because the slider was created with TBS_ENABLESELRANGE.
    slider.SetSelection(20, 40);
    int selMin = 0, selMax = 0;
    slider.GetSelection(selMin, selMax);
    EXPECT_EQ(20, selMin);
    EXPECT_EQ(40, selMax);
    slider.SetTicFreq(10);
    // A tick every 10 over a range of 80 gives more than the two ticks at the ends.
    EXPECT_GT(slider.GetNumTics(), 2u);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 40, 200, 60), &parent, 2041));
    progress.SetRange32(0, 1000);
    progress.GetRange(lo, hi);
    EXPECT_EQ(0, lo);
    EXPECT_EQ(1000, hi);
    // SetPos returns the position before the change, 0 for a new bar, and the message below reads
    // the new one.
    EXPECT_EQ(0, progress.SetPos(300));
    EXPECT_EQ(300, (int)::SendMessage(progress.m_hWnd, PBM_GETPOS, 0, 0));
    progress.SetStep(50);
    // Moves by the step just set: 300 + 50 = 350. The offset below takes 100 away again and leaves
    // 250.
    progress.StepIt();
    EXPECT_EQ(350, progress.GetPos());
    progress.OffsetPos(-100);
    EXPECT_EQ(250, progress.GetPos());
    progress.SetRange(0, 100);
    progress.GetRange(lo, hi);
    EXPECT_EQ(100, hi);

    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_VISIBLE | ES_NUMBER, CRect(0, 70, 60, 90), &parent, 2042));
    CSpinButtonCtrl spin;
    // UDS_SETBUDDYINT makes the control write its position into the buddy as text, which is why
    // the edit control shows "123" further down.
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(60, 70, 80, 90), &parent, 2043));
    spin.SetBuddy(&buddy);
    EXPECT_EQ(buddy.m_hWnd, spin.GetBuddy()->m_hWnd);
    // The 32-bit range comes before the position, since 123 lies outside the range a new spin
    // control starts with.
    spin.SetRange32(-5, 500);
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(-5, lower);
    EXPECT_EQ(500, upper);
    spin.SetPos32(123);
    EXPECT_EQ(123, spin.GetPos32());
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(CString(_T("123")), text);
    spin.SetRange(1, 9);
    spin.GetRange(lower, upper);
    EXPECT_EQ(1, lower);
    EXPECT_EQ(9, upper);
    // SetBase returns the base used before, decimal by default.
    EXPECT_EQ(10, spin.SetBase(16));
    EXPECT_EQ(16u, spin.GetBase());
}

TEST(CommonControls, ToolTipToolsTextAndTimes)
{
    ParentWindow parent;
    CButton target;
    ASSERT_TRUE(target.Create(_T("Target"), WS_VISIBLE, CRect(20, 20, 120, 50), &parent, 2050));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent, TTS_ALWAYSTIP));
    EXPECT_EQ(parent.m_hWnd, ::GetWindow(tips.m_hWnd, GW_OWNER));

    // The control itself as a tool.
    ASSERT_TRUE(tips.AddTool(&target, _T("Starts the job")));
    EXPECT_EQ(1, tips.GetToolCount());
    CString text;
    tips.GetText(text, &target);
    EXPECT_EQ(CString(_T("Starts the job")), text);
    tips.UpdateTipText(_T("Stops the job"), &target);
    tips.GetText(text, &target);
    EXPECT_EQ(CString(_T("Stops the job")), text);

    // CToolInfo adds its own text buffer to TOOLINFO. The size stays that of the plain structure,
    // as this is the part the control knows, and the text is read from the added buffer.
    CToolInfo info;
    ASSERT_TRUE(tips.GetToolInfo(info, &target));
    EXPECT_EQ((UINT)sizeof(TOOLINFO), info.cbSize);
    EXPECT_TRUE(info.uFlags & TTF_IDISHWND);
    EXPECT_EQ((UINT_PTR)target.m_hWnd, info.uId);
    EXPECT_EQ(parent.m_hWnd, info.hwnd);
    EXPECT_STREQ(_T("Stops the job"), info.szText);

    // A rectangle of the parent as a second tool, found by hit testing.
    ASSERT_TRUE(tips.AddTool(&parent, _T("Area"), CRect(200, 100, 300, 200), 7));
    EXPECT_EQ(2, tips.GetToolCount());
    TOOLINFO hit = {};
    EXPECT_TRUE(tips.HitTest(&parent, CPoint(250, 150), &hit));
    // A tool given by a rectangle is identified by its window together with the id, so later calls
    // have to pass both the parent and 7.
    EXPECT_EQ(7u, hit.uId);
    EXPECT_FALSE(tips.HitTest(&parent, CPoint(10, 250), &hit));
    // The area moves to the lower left, 0 to 50 across and 200 to 250 down. The point (10, 210),
    // outside the old rectangle, now hits it.
    tips.SetToolRect(&parent, 7, CRect(0, 200, 50, 250));
    EXPECT_TRUE(tips.HitTest(&parent, CPoint(10, 210), &hit));

    // Modifying a tool through its info.
    CToolInfo area;
    // The info is read first, so that writing it back changes the text alone and keeps the
    // rectangle and flags. The cast is needed because the field is not const, though the text is
    // only read.
    ASSERT_TRUE(tips.GetToolInfo(area, &parent, 7));
    area.lpszText = const_cast<LPTSTR>(_T("Renamed area"));
    tips.SetToolInfo(&area);
    tips.GetText(text, &parent, 7);
    EXPECT_EQ(CString(_T("Renamed area")), text);

    // Widths and times.
    tips.SetMaxTipWidth(300);
    EXPECT_EQ(300, tips.GetMaxTipWidth());
    EXPECT_EQ(300, (int)::SendMessage(tips.m_hWnd, TTM_GETMAXTIPWIDTH, 0, 0));
    // Each kind of delay is kept on its own, in milliseconds, so setting one must not disturb
    // another.
    tips.SetDelayTime(TTDT_INITIAL, 123);
    EXPECT_EQ(123, tips.GetDelayTime(TTDT_INITIAL));
    tips.SetDelayTime(TTDT_AUTOPOP, 4000);
    EXPECT_EQ(4000, tips.GetDelayTime(TTDT_AUTOPOP));
    tips.SetTipBkColor(RGB(255, 255, 200));
    EXPECT_EQ(RGB(255, 255, 200), tips.GetTipBkColor());
    tips.Activate(FALSE);
    tips.Activate(TRUE);

    MSG msg = {target.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), ::GetTickCount(), {75, 75}};
    tips.RelayEvent(&msg); // must be accepted without a visible effect yet

    // Each tool is removed by the identity it was added with: the button by its window, the area
    // by parent and id.
    tips.DelTool(&target);
    tips.DelTool(&parent, 7);
    EXPECT_EQ(0, tips.GetToolCount());
}

TEST(CommonControls, TrackingToolTipShowsWhereTold)
{
    ParentWindow parent;
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent));
    TOOLINFO ti = {};
    ti.cbSize = sizeof(TOOLINFO);
    // A tracking tip is shown and placed by the program and not by the mouse. The absolute flag
    // puts it exactly at the given point, which the position checks below rely on.
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = parent.m_hWnd;
    ti.uId = 1;
    ti.lpszText = const_cast<LPTSTR>(_T("Tracking"));
    // Sent as a plain message so that the flags chosen above reach the control unchanged.
    ASSERT_TRUE(tips.SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti));
    // The position is set before the tip is activated, so it first appears in the right place.
    tips.TrackPosition(300, 250);
    tips.TrackActivate(TRUE, &ti);
    // Waits for the tip with a bound while messages are handled, instead of expecting it to be
    // visible as soon as the call returns.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::IsWindowVisible(tips.m_hWnd) != FALSE; }));
    CRect rect;
    tips.GetWindowRect(rect);
    EXPECT_NEAR(300, rect.left, 2); // the tip's frame may sit a pixel out
    EXPECT_NEAR(250, rect.top, 2);
    EXPECT_GT(rect.Width(), 0);
    tips.TrackActivate(FALSE, &ti);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !::IsWindowVisible(tips.m_hWnd); }));
}

} // namespace

// A toolbar control's buttons and states, its insert mark, and its state saved in a registry value
// of this test and restored (the parent describing the buttons the control may bring back).
TEST(CommonControls, ToolBarCtrlButtonsStatesAndSavedState)
{
    ParentWindow parent;
    CToolBarCtrl bar;
    // The two CCS styles stop the bar from placing and sizing itself along the parent's edge, so
    // the rectangle given here holds.
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_ADJUSTABLE,
                           CRect(0, 0, 300, 30), &parent, 2040));
    EXPECT_EQ(0u, (DWORD)bar.GetStyle() & TBSTYLE_LIST);
    // SetStyle replaces the whole style, so the present one is read and extended.
    bar.SetStyle(bar.GetStyle() | TBSTYLE_LIST);
    EXPECT_NE(0u, (DWORD)bar.SendMessage(TB_GETSTYLE, 0, 0) & TBSTYLE_LIST);
    // The strings are separated by null characters and the list ends with two: one written in the
    // literal, one added by the compiler. "Open" becomes string 0 and "Save" string 1, the numbers
    // in the last field of the buttons.
    const int firstString = bar.AddStrings(_T("Open\0Save\0"));
    EXPECT_EQ(0, firstString);
    TBBUTTON buttons[3] = {{0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
                           {0, 0, 0, BTNS_SEP, {}, 0, -1},
                           {1, 101, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 1}};
    ASSERT_TRUE(bar.AddButtons(3, buttons));
    ASSERT_EQ(3, bar.GetButtonCount());
    // The separator counts as a button, so the second command sits at index 2.
    EXPECT_EQ(2u, bar.CommandToIndex(101));
    TBBUTTON read = {};
    ASSERT_TRUE(bar.GetButton(2, &read));
    EXPECT_EQ(101, read.idCommand);
    EXPECT_EQ(1, read.iBitmap);

    EXPECT_TRUE(bar.CheckButton(100));
    EXPECT_TRUE(bar.IsButtonChecked(100));
    EXPECT_TRUE(bar.EnableButton(101, FALSE));
    EXPECT_FALSE(bar.IsButtonEnabled(101));
    EXPECT_TRUE(bar.PressButton(100));
    EXPECT_TRUE(bar.IsButtonPressed(100));
    // SetState replaces all state bits at once, so the checked and pressed marks set above are
    // gone and only enabled remains.
    EXPECT_TRUE(bar.SetState(100, TBSTATE_ENABLED));
    EXPECT_EQ(TBSTATE_ENABLED, bar.GetState(100));
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    // Without the flag for addressing by index the first argument is a command id. The image is
    // set to 0 before reading, so the 5 must come from the control; the returned 0 is the button's
    // index.
    info.dwMask = TBIF_IMAGE;
    info.iImage = 5;
    EXPECT_TRUE(bar.SetButtonInfo(100, &info));
    info.iImage = 0;
    EXPECT_EQ(0, bar.GetButtonInfo(100, &info));
    EXPECT_EQ(5, info.iImage);

    CRect rect0, rect2;
    ASSERT_TRUE(bar.GetItemRect(0, rect0));
    ASSERT_TRUE(bar.GetItemRect(2, rect2));
    CPoint centre = rect2.CenterPoint();
    EXPECT_EQ(2, bar.HitTest(&centre));
    TBINSERTMARK mark = {1, TBIMHT_AFTER};
    bar.SetInsertMark(&mark);
    // Both fields start with values other than the expected ones, so a call that fills nothing
    // would be noticed.
    TBINSERTMARK markRead = {-1, 0};
    bar.GetInsertMark(&markRead);
    EXPECT_EQ(1, markRead.iButton);
    EXPECT_EQ((DWORD)TBIMHT_AFTER, markRead.dwFlags);

    // The order changes from 100, separator, 101 to separator, 101, 100. This is the order that
    // gets saved below.
    EXPECT_TRUE(bar.MoveButton(0, 2));
    EXPECT_EQ(2u, bar.CommandToIndex(100));

    // The parent describes the two commands; Wine's restore brings back only described buttons.
    parent.onNotify = [](NMHDR* header) -> LRESULT
    {
        // The control asks for button 0, 1 and so on until it is told FALSE. Items 0 and 1 are
        // described as commands 100 and 101; other notifications get 0.
        if (header->code != TBN_GETBUTTONINFOW) return 0;
        NMTOOLBARW* toolbar = reinterpret_cast<NMTOOLBARW*>(header);
        if (toolbar->iItem < 0 || toolbar->iItem > 1) return FALSE;
        toolbar->tbButton = {toolbar->iItem, 100 + toolbar->iItem, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1};
        return TRUE;
    };
    CString company;
    // The process id keeps test runs going on at the same time from sharing a registry key.
    company.Format(L"Software\\ReelmillToolBarCtrlTest-%lu", ::GetCurrentProcessId());
    bar.SaveState(HKEY_CURRENT_USER, company + L"\\Bars", L"Main");
    DWORD type = 0, size = 0;
    // Without a data buffer only the type and size are fetched, which is enough to see that
    // something was saved.
    EXPECT_EQ(ERROR_SUCCESS,
              ::RegGetValueW(HKEY_CURRENT_USER, company + L"\\Bars", L"Main", RRF_RT_ANY, &type, NULL, &size));
    EXPECT_EQ((DWORD)REG_BINARY, type);
    EXPECT_GT(size, 0u);
    // Spoils the saved arrangement: command 100 is deleted and 101 moves to the front. The restore
    // therefore has to bring a button back and not merely leave things as they are.
    EXPECT_TRUE(bar.DeleteButton(2));
    EXPECT_TRUE(bar.MoveButton(1, 0));
    bar.RestoreState(HKEY_CURRENT_USER, company + L"\\Bars", L"Main");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, company);
    // Saved order: separator, 101, 100 (the separator Wine drops, the described buttons come back).
    ASSERT_GE(bar.GetButtonCount(), 2);
    // The index is unsigned, so a missing button would read as the largest number and could pass
    // the order check below; both commands are therefore confirmed first.
    ASSERT_NE(-1, (int)bar.CommandToIndex(100));
    ASSERT_NE(-1, (int)bar.CommandToIndex(101));
    EXPECT_LT(bar.CommandToIndex(101), bar.CommandToIndex(100));
}
