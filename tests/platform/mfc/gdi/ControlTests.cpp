// The basic controls: owner-draw entry points reached through reflection from real system
// notifications, and the wrappers' members read back through Win32.
#include "afxwin.h"

#include "TestWindows.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gditest::ParentWindow;
using testsupport::MemoryCanvas;

namespace
{

// Creates real child windows under a ParentWindow and checks the control wrappers from two sides.
// For owner draw, small subclasses record the calls they get when the system asks the parent to
// draw, measure, compare or delete an item and the request is handed back to the control object.
// For the rest, a value is set through a wrapper member and read back through another member or a
// plain Win32 message. Each test declares its parent first, so the controls declared after it are
// destroyed before it.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);

// Counts its paint requests and keeps the last one, so a test can check both that drawing was
// asked for and with which arguments.
class DrawnButton : public CButton
{
public:
    int drawCount = 0;
    DRAWITEMSTRUCT last = {};
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++drawCount;
        // This copies the struct but not what its handles refer to. The saved hDC belongs to the
        // paint that is running, so after the call a test should read plain fields such as CtlID
        // and rcItem.
        last = *lpDIS;
        // FromHandle gives a wrapper that does not own the DC, so nothing has to be released here.
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        // Filling the whole item rectangle lets the test count pixels exactly: an 80 by 30 button
        // must give 2400 red ones.
        pDC->FillSolidRect(&lpDIS->rcItem, kRed);
    }
};

TEST(Controls, OwnerDrawnButtonDrawsThroughReflection)
{
    ParentWindow parent;
    DrawnButton button;
    ASSERT_TRUE(button.Create(_T("Press"), WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 40), &parent, 1001));
    // The permanent handle map must lead from the window handle back to this very object, because
    // reflection needs it to find the C++ override.
    EXPECT_EQ(&button, CWnd::FromHandlePermanent(button.m_hWnd));
    EXPECT_EQ((UINT)BS_OWNERDRAW, button.GetButtonStyle() & BS_TYPEMASK);

    // The button paints into the canvas and sends its parent a real WM_DRAWITEM.
    MemoryCanvas canvas(80, 30, kWhite);
    // The canvas has the size of the button, 90 - 10 by 40 - 10, so the fill covers it from edge
    // to edge.
    testsupport::PrintClient(button.m_hWnd, canvas);
    // Asserted before the fields of `last` are read, since they are all zero until DrawItem has
    // run.
    ASSERT_GE(button.drawCount, 1);
    EXPECT_EQ((UINT)ODT_BUTTON, button.last.CtlType);
    EXPECT_EQ(1001u, button.last.CtlID);
    EXPECT_EQ(button.m_hWnd, button.last.hwndItem);
    EXPECT_EQ(CRect(0, 0, 80, 30), CRect(button.last.rcItem));
    EXPECT_EQ(80 * 30, canvas.CountColour(CRect(0, 0, 80, 30), kRed));

    // A real repaint on screen takes the same way.
    int before = button.drawCount;
    // Invalidate just marks the area as dirty. UpdateWindow then sends WM_PAINT directly, so the
    // new count can be read without running a message loop.
    button.Invalidate();
    button.UpdateWindow();
    EXPECT_GT(button.drawCount, before);

    // A plain CWnd wrapper of the same kind of control gets nothing reflected: the parent draws nothing.
    CButton plain;
    ASSERT_TRUE(plain.Create(_T("Plain"), WS_VISIBLE | BS_PUSHBUTTON, CRect(100, 10, 180, 40), &parent, 1002));
    plain.SetCheck(BST_CHECKED); // no effect on a push button
    EXPECT_EQ(BST_UNCHECKED, plain.GetCheck());
}

TEST(Controls, ButtonStateAndImages)
{
    ParentWindow parent;
    CButton check;
    ASSERT_TRUE(check.Create(_T("Check"), WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 100, 30), &parent, 1003));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, (int)::SendMessage(check.m_hWnd, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, check.GetCheck());
    // The box was checked above, so one click takes it from BST_CHECKED to BST_UNCHECKED. An auto
    // check box does this itself, with no handler in the parent.
    check.Click(); // toggles the auto check box
    EXPECT_EQ(BST_UNCHECKED, check.GetCheck());
    // SetState changes the pushed look, which is a separate bit from the check mark. It is cleared
    // again before the style changes.
    check.SetState(TRUE);
    EXPECT_TRUE(check.GetState() & BST_PUSHED);
    check.SetState(FALSE);
    // The button type is switched on a live window, and BS_TYPEMASK strips the other style bits
    // before the comparison.
    check.SetButtonStyle(BS_AUTORADIOBUTTON);
    EXPECT_EQ((UINT)BS_AUTORADIOBUTTON, check.GetButtonStyle() & BS_TYPEMASK);

    CButton iconButton;
    ASSERT_TRUE(iconButton.Create(_T(""), WS_VISIBLE | BS_ICON, CRect(10, 40, 60, 90), &parent, 1004));
    // Icons loaded with a NULL instance are shared system icons, so the test does not destroy this
    // one.
    HICON icon = ::LoadIcon(NULL, IDI_INFORMATION);
    iconButton.SetIcon(icon);
    EXPECT_EQ(icon, iconButton.GetIcon());
    // A button does not take ownership of the bitmap it shows. Declared before bitmapButton, this
    // object is destroyed after it and stays valid while the button uses it.
    CBitmap bitmap;
    bitmap.CreateBitmap(8, 8, 1, 1, NULL);
    CButton bitmapButton;
    ASSERT_TRUE(bitmapButton.Create(_T(""), WS_VISIBLE | BS_BITMAP, CRect(70, 40, 120, 90), &parent, 1005));
    bitmapButton.SetBitmap(bitmap);
    EXPECT_EQ((HBITMAP)bitmap.m_hObject, bitmapButton.GetBitmap());
}

// The static counterpart of DrawnButton. It keeps just the control type, which tells a static's
// request from a button's.
class DrawnStatic : public CStatic
{
public:
    int drawCount = 0;
    UINT ctlType = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++drawCount;
        ctlType = lpDIS->CtlType;
        CDC::FromHandle(lpDIS->hDC)->FillSolidRect(&lpDIS->rcItem, kRed);
    }
};

TEST(Controls, StaticsOwnerDrawAndImages)
{
    ParentWindow parent;
    DrawnStatic drawn;
    ASSERT_TRUE(drawn.Create(_T(""), WS_VISIBLE | SS_OWNERDRAW, CRect(0, 0, 20, 20), &parent, 1010));
    MemoryCanvas canvas(20, 20, kWhite);
    // Printing into the canvas makes the static send its draw request at once, so the count and
    // the pixels can be checked right after.
    testsupport::PrintClient(drawn.m_hWnd, canvas);
    ASSERT_GE(drawn.drawCount, 1);
    EXPECT_EQ((UINT)ODT_STATIC, drawn.ctlType);
    EXPECT_EQ(kRed, canvas.Pixel(10, 10));

    CStatic icon;
    ASSERT_TRUE(icon.Create(_T(""), WS_VISIBLE | SS_ICON, CRect(30, 0, 70, 40), &parent));
    EXPECT_EQ(0xFFFF, icon.GetDlgCtrlID()); // statics default to the "no id" id
    HICON hIcon = ::LoadIcon(NULL, IDI_WARNING);
    // SS_ICON in the style is what makes the static accept an icon, and GetIcon must hand back the
    // same handle.
    icon.SetIcon(hIcon);
    EXPECT_EQ(hIcon, icon.GetIcon());

    CStatic picture;
    ASSERT_TRUE(picture.Create(_T(""), WS_VISIBLE | SS_BITMAP, CRect(80, 0, 120, 40), &parent));
    CBitmap bitmap;
    bitmap.CreateBitmap(8, 8, 1, 32, NULL);
    picture.SetBitmap(bitmap);
    // Only a non-null result is checked, because a static control may hold its own copy of a
    // 32-bit bitmap in place of the handle it was given.
    EXPECT_NE(nullptr, picture.GetBitmap());
}

// An owner-drawn, sorted list box without strings: items are pointers to names.
class NameListBox : public CListBox
{
public:
    // Both vectors store copies of the names in the order of the calls, so the tests can check how
    // many callbacks came and for which items.
    std::vector<std::wstring> measured, deleted;
    int compareCount = 0;
    std::vector<UINT> keys;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        EXPECT_EQ((UINT)ODT_LISTBOX, lpMIS->CtlType);
        const wchar_t* name = reinterpret_cast<const wchar_t*>(lpMIS->itemData);
        // A null itemData is recorded as an empty name. CompareItem and DeleteItem have no such
        // check and need real, zero-terminated strings.
        measured.push_back(name != nullptr ? name : L"");
        // The height depends on the name, so a height read back shows which item it belongs to:
        // "apple" gives 10 + 5 = 15 and "pear" gives 10 + 4 = 14.
        lpMIS->itemHeight = 10 + (UINT)measured.back().size();
    }
    int CompareItem(LPCOMPAREITEMSTRUCT lpCIS) override
    {
        ++compareCount;
        EXPECT_EQ(m_hWnd, lpCIS->hwndItem);
        // The sign of the result sets the order: a negative value puts itemData1 before itemData2.
        // The comparison is by character code, so upper case sorts before lower case.
        return wcscmp(reinterpret_cast<const wchar_t*>(lpCIS->itemData1),
                      reinterpret_cast<const wchar_t*>(lpCIS->itemData2));
    }
    void DeleteItem(LPDELETEITEMSTRUCT lpDIS) override
    {
        deleted.push_back(reinterpret_cast<const wchar_t*>(lpDIS->itemData));
    }
    // Left empty because the tests of this class look at calls and item data, not at pixels.
    void DrawItem(LPDRAWITEMSTRUCT) override {}
    int VKeyToItem(UINT nKey, UINT) override
    {
        keys.push_back(nKey);
        return -2; // handled: the list box does nothing more
    }
};

TEST(Controls, OwnerDrawnListBoxMeasuresComparesAndDeletesThroughReflection)
{
    ParentWindow parent;
    NameListBox list;
    // The styles decide which callbacks arrive. LBS_OWNERDRAWVARIABLE asks for a height per item,
    // LBS_SORT without LBS_HASSTRINGS asks the owner to compare items, and LBS_WANTKEYBOARDINPUT
    // turns key presses into WM_VKEYTOITEM.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_SORT | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY,
                            CRect(0, 0, 150, 200), &parent, 1020));
    // The list keeps just the pointers. String literals live as long as the program, so later
    // compare and delete callbacks can still read them.
    static const wchar_t* names[] = {L"pear", L"apple", L"banana"};
    // Without LBS_HASSTRINGS the argument is stored as item data and not read as text, which is
    // why a cast pointer can be passed. The returned index depends on the sort, so the test asks
    // only that it is not an error.
    for (const wchar_t* name : names) EXPECT_GE(list.AddString(reinterpret_cast<LPCTSTR>(name)), 0);

    // Sorted by CompareItem, measured by MeasureItem.
    ASSERT_EQ(3, list.GetCount());
    // The first item has nothing to be compared with, and the second and third need at least one
    // comparison each, which makes two the minimum.
    EXPECT_GE(list.compareCount, 2);
    EXPECT_STREQ(L"apple", reinterpret_cast<const wchar_t*>(list.GetItemData(0)));
    EXPECT_STREQ(L"banana", reinterpret_cast<const wchar_t*>(list.GetItemDataPtr(1)));
    EXPECT_STREQ(L"pear", reinterpret_cast<const wchar_t*>(::SendMessage(list.m_hWnd, LB_GETITEMDATA, 2, 0)));
    ASSERT_EQ(3u, list.measured.size());
    EXPECT_EQ(10 + 5, list.GetItemHeight(0)); // "apple"
    EXPECT_EQ(10 + 4, list.GetItemHeight(2)); // "pear"

    // Keys reach VKeyToItem through the parent's WM_VKEYTOITEM.
    list.SetFocus();
    ::SendMessage(list.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    // One key message must give exactly one call. Asserting the size first also guards the access
    // to keys[0].
    ASSERT_EQ(1u, list.keys.size());
    EXPECT_EQ((UINT)VK_DOWN, list.keys[0]);

    // DeleteString returns how many items are left, here 3 - 1 = 2.
    EXPECT_EQ(2, list.DeleteString(1));
    ASSERT_EQ(1u, list.deleted.size());
    EXPECT_EQ(L"banana", list.deleted[0]);
    list.ResetContent();
    // ResetContent reports the two remaining items one by one, which brings the total from 1 to 3.
    EXPECT_EQ(3u, list.deleted.size());
}

class FixedHeightListBox : public CListBox
{
public:
    int measureCount = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        ++measureCount;
        lpMIS->itemHeight = 33;
    }
};

// With LBS_OWNERDRAWFIXED the height is asked for once for the whole list, while the window is
// being created. A count of 1 straight after Create shows that the request reached this object
// before Create returned. The list is still empty, yet index 0 gives 33 because all rows share
// that height.
TEST(Controls, FixedOwnerDrawnListBoxIsMeasuredWhileBeingCreated)
{
    ParentWindow parent;
    FixedHeightListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent, 1021));
    EXPECT_EQ(1, list.measureCount);
    EXPECT_EQ(33, list.GetItemHeight(0));
}

TEST(Controls, ListBoxItemsAndSelection)
{
    ParentWindow parent;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_HASSTRINGS | LBS_NOTIFY, CRect(0, 0, 120, 150), &parent, 1022));
    EXPECT_EQ(0, list.AddString(_T("one")));
    EXPECT_EQ(1, list.AddString(_T("three")));
    // Inserting at 1 moves "three" from index 1 to 2. The list is not sorted, so AddString
    // appends.
    EXPECT_EQ(1, list.InsertString(1, _T("two")));
    ASSERT_EQ(3, list.GetCount());
    CString text;
    list.GetText(1, text);
    EXPECT_EQ(CString(_T("two")), text);
    EXPECT_EQ(5, list.GetTextLen(2));
    // This overload takes no buffer size, so the caller must provide room for the text and its
    // terminator. The returned 3 leaves the terminator out.
    TCHAR buffer[16];
    EXPECT_EQ(3, list.GetText(0, buffer));
    EXPECT_STREQ(_T("one"), buffer);
    // `text` still holds "two" here, so the check proves that a bad index clears the string and
    // does not leave the old value.
    list.GetText(7, text); // no such item
    EXPECT_TRUE(text.IsEmpty());

    // A start index of -1 searches from the top. FindString accepts a prefix, so "thr" finds
    // "three", while FindStringExact needs the whole text and rejects "tw".
    EXPECT_EQ(2, list.FindString(-1, _T("thr")));
    EXPECT_EQ(1, list.FindStringExact(-1, _T("two")));
    EXPECT_EQ(LB_ERR, list.FindStringExact(-1, _T("tw")));
    EXPECT_EQ(2, list.SelectString(-1, _T("three")));
    EXPECT_EQ(2, list.GetCurSel());
    list.SetCurSel(0);
    EXPECT_EQ(0, (int)::SendMessage(list.m_hWnd, LB_GETCURSEL, 0, 0));
    list.SetItemData(1, 0xBEEF);
    EXPECT_EQ(0xBEEFu, list.GetItemData(1));

    CRect itemRect;
    ASSERT_NE(LB_ERR, list.GetItemRect(1, itemRect));
    // Starts as TRUE so that the FALSE expected below must have been written by the call.
    BOOL outside = TRUE;
    EXPECT_EQ(1u, list.ItemFromPoint(itemRect.CenterPoint(), outside));
    EXPECT_FALSE(outside);
    // The point is still within the 150 pixel high control but below its three rows, so it counts
    // as outside.
    list.ItemFromPoint(CPoint(5, 140), outside);
    EXPECT_TRUE(outside);

    EXPECT_EQ(2, list.DeleteString(0));
    list.ResetContent();
    EXPECT_EQ(0, list.GetCount());

    // Multiple selection.
    CListBox multi;
    ASSERT_TRUE(multi.Create(WS_VISIBLE | LBS_HASSTRINGS | LBS_EXTENDEDSEL, CRect(130, 0, 250, 150), &parent, 1023));
    for (int i = 0; i < 5; ++i) multi.AddString(_T("item"));
    // Both ends of the range are included, so 1 to 3 selects three items. Taking out item 2 later
    // leaves 1 and 3.
    multi.SelItemRange(TRUE, 1, 3);
    EXPECT_EQ(3, multi.GetSelCount());
    int selected[5] = {};
    EXPECT_EQ(3, multi.GetSelItems(5, selected));
    EXPECT_EQ(1, selected[0]);
    EXPECT_EQ(3, selected[2]);
    multi.SetSel(2, FALSE);
    EXPECT_EQ(0, multi.GetSel(2));
    EXPECT_EQ(2, multi.GetSelCount());
}

// An owner-drawn combo box without strings, sorted by CompareItem.
class NameComboBox : public CComboBox
{
public:
    int measureCount = 0;
    int compareCount = 0;
    std::vector<std::wstring> deleted;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        ++measureCount;
        EXPECT_EQ((UINT)ODT_COMBOBOX, lpMIS->CtlType);
        lpMIS->itemHeight = 21;
    }
    int CompareItem(LPCOMPAREITEMSTRUCT lpCIS) override
    {
        ++compareCount;
        EXPECT_EQ((UINT)ODT_COMBOBOX, lpCIS->CtlType);
        return wcscmp(reinterpret_cast<const wchar_t*>(lpCIS->itemData1),
                      reinterpret_cast<const wchar_t*>(lpCIS->itemData2));
    }
    void DeleteItem(LPDELETEITEMSTRUCT lpDIS) override
    {
        deleted.push_back(reinterpret_cast<const wchar_t*>(lpDIS->itemData));
    }
    void DrawItem(LPDRAWITEMSTRUCT) override {}
};

TEST(Controls, OwnerDrawnComboBoxMeasuresAndComparesThroughReflection)
{
    ParentWindow parent;
    NameComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_SORT, CRect(0, 0, 150, 200),
                             &parent, 1030));
    // The number of requests made during creation is kept as a base, so the check below counts
    // only those caused by the three added items.
    int measuredAtCreation = combo.measureCount;
    EXPECT_GE(measuredAtCreation, 1); // the selection field
    static const wchar_t* names[] = {L"zebra", L"mole", L"ant"};
    for (const wchar_t* name : names) combo.AddString(reinterpret_cast<LPCTSTR>(name));
    EXPECT_EQ(measuredAtCreation + 3, combo.measureCount); // one per item of a variable list
    EXPECT_GE(combo.compareCount, 2);
    ASSERT_EQ(3, combo.GetCount());
    EXPECT_STREQ(L"ant", reinterpret_cast<const wchar_t*>(combo.GetItemData(0)));
    EXPECT_STREQ(L"zebra", reinterpret_cast<const wchar_t*>(combo.GetItemDataPtr(2)));
    EXPECT_EQ(21, combo.GetItemHeight(0));
    // "ant" was added last but sorted to the front, so removing index 0 must report that name.
    combo.DeleteString(0);
    ASSERT_EQ(1u, combo.deleted.size());
    EXPECT_EQ(L"ant", combo.deleted[0]);
}

TEST(Controls, ComboBoxItemsAndEditField)
{
    ParentWindow parent;
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS | CBS_AUTOHSCROLL, CRect(0, 0, 150, 200),
                             &parent, 1031));
    combo.AddString(_T("red"));
    combo.AddString(_T("green"));
    // Inserting at 0 gives the order blue, red, green, which the index checks below rely on.
    combo.InsertString(0, _T("blue"));
    ASSERT_EQ(3, combo.GetCount());
    CString text;
    combo.GetLBText(2, text);
    EXPECT_EQ(CString(_T("green")), text);
    EXPECT_EQ(4, combo.GetLBTextLen(0));
    combo.GetLBText(9, text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(1, combo.FindStringExact(-1, _T("red")));
    EXPECT_EQ(2, combo.SelectString(-1, _T("gr")));
    EXPECT_EQ(2, combo.GetCurSel());
    combo.SetCurSel(0);
    EXPECT_EQ(0, (int)::SendMessage(combo.m_hWnd, CB_GETCURSEL, 0, 0));
    // Selecting an item in a CBS_DROPDOWN box also copies its text to the edit field, and the
    // window text of the combo is that field.
    combo.GetWindowText(text);
    EXPECT_EQ(CString(_T("blue")), text);
    combo.SetItemData(1, 42);
    EXPECT_EQ(42u, combo.GetItemData(1));

    EXPECT_TRUE(combo.SetEditSel(1, 3));
    // Start and end come back packed in one value, the start in the low word and the end in the
    // high word.
    DWORD sel = combo.GetEditSel();
    EXPECT_EQ(1, LOWORD(sel));
    EXPECT_EQ(3, HIWORD(sel));
    COMBOBOXINFO info;
    // Win32 requires cbSize to be set in this struct. The test leaves it out, so success depends
    // on the wrapper filling it in.
    ASSERT_TRUE(combo.GetComboBoxInfo(&info));
    EXPECT_NE(nullptr, info.hwndItem); // the edit field
    // DeleteString returns the 2 items that are left, and adding 1 gives the count from before the
    // call.
    EXPECT_EQ(3, combo.DeleteString(0) + 1);
    combo.ResetContent();
    EXPECT_EQ(0, combo.GetCount());
}

TEST(Controls, EditTextSelectionAndLines)
{
    ParentWindow parent;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 200, 100), &parent, 1040));
    edit.SetWindowText(_T("first line\r\nsecond"));
    EXPECT_EQ(2, edit.GetLineCount());
    EXPECT_EQ(6, edit.LineLength(edit.LineIndex(1)));
    TCHAR line[32] = {};
    int copied = edit.GetLine(1, line, 32);
    // The control copies the characters without a terminator, so the returned count, 6 here, is
    // used to place one.
    line[copied] = 0;
    EXPECT_STREQ(_T("second"), line);
    EXPECT_EQ(3, edit.GetLine(0, line, 3)); // cut at the buffer size

    edit.SetSel(0, 5);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(5, end);
    // TRUE makes the replacement undoable, which CanUndo confirms below. The change also sets the
    // modified flag.
    edit.ReplaceSel(_T("FIRST"), TRUE);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(CString(_T("FIRST line\r\nsecond")), text);
    EXPECT_TRUE(edit.CanUndo());
    EXPECT_TRUE(edit.GetModify());
    edit.SetModify(FALSE);
    EXPECT_FALSE(edit.GetModify());
    EXPECT_EQ(1, edit.LineFromChar(14));
    edit.SetSel(MAKELONG(2, 4));
    EXPECT_EQ((DWORD)MAKELONG(2, 4), edit.GetSel());

    // The limit applies to what a user types. The longer text already in the control stays.
    edit.LimitText(5);
    EXPECT_EQ(5u, edit.GetLimitText());
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    edit.SetMargins(3, 4);
    EXPECT_EQ(3, LOWORD(edit.GetMargins()));

    CEdit password;
    ASSERT_TRUE(password.Create(WS_VISIBLE | ES_PASSWORD, CRect(0, 110, 100, 130), &parent, 1041));
    password.SetPasswordChar(_T('#'));
    EXPECT_EQ(_T('#'), password.GetPasswordChar());
}

TEST(Controls, ScrollBarRangeInfoAndLimit)
{
    ParentWindow parent;
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_HORZ, CRect(0, 0, 200, 16), &parent, 1050));
    bar.SetScrollRange(0, 100);
    bar.SetScrollPos(40);
    EXPECT_EQ(40, bar.GetScrollPos());
    EXPECT_EQ(40, ::GetScrollPos(bar.m_hWnd, SB_CTL));
    int minPos = -1, maxPos = -1;
    bar.GetScrollRange(&minPos, &maxPos);
    EXPECT_EQ(0, minPos);
    EXPECT_EQ(100, maxPos);
    // No page size is set yet, so the limit is the plain maximum.
    EXPECT_EQ(100, bar.GetScrollLimit());

    SCROLLINFO info = {};
    // The mask names just the page, so range and position keep their values. The position of 40 is
    // read back below to prove it.
    info.fMask = SIF_PAGE;
    info.nPage = 10;
    EXPECT_TRUE(bar.SetScrollInfo(&info));
    EXPECT_EQ(91, bar.GetScrollLimit()); // max - page + 1
    SCROLLINFO read = {};
    ASSERT_TRUE(bar.GetScrollInfo(&read));
    EXPECT_EQ(10u, read.nPage);
    EXPECT_EQ(40, read.nPos);
    EXPECT_TRUE(bar.EnableScrollBar(ESB_DISABLE_BOTH));
}

} // namespace
