// The cool combo box on real combo boxes: notifications the parent sees, the children it takes
// over with the tooltip, its own painting of the selection, frame and button, and item heights.
#include "widgets/toolkit/OXCoolComboBox.h"
#include "CoolControlTestSupport.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>
#include <algorithm>

using testsupport::AwayFromEverything;
using testsupport::ClientPixel;
using testsupport::MemoryCanvas;
using testsupport::MoveCursorTo;
using testsupport::PumpUntil;

namespace
{

// Builds real combo boxes in a visible host window, changes their focus, drop or enabled state,
// and checks the result from outside: pixels read back from the screen, codes the parent recorded,
// and the windows the system created. The fixture's Make creates the combos under a running child
// id, and Repaint forces a synchronous paint before pixels are sampled. The base fixture's focus
// holder serves as the neutral place for the focus, so moving the focus there takes a combo out of
// its highlighted state. Expected colours come from GetSysColor at run time, so no fixed colour
// values are assumed. Only the item drawing test avoids the screen and paints into a memory
// canvas.
int CountInClient(HWND window, const CRect& rect, COLORREF colour)
{
    HDC dc = ::GetDC(window);
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) count += ::GetPixel(dc, x, y) == colour;
    ::ReleaseDC(window, dc);
    return count;
}

// The result of GetTooltipText is dropped and the text starts empty, so a failed read shows up as
// a text mismatch in the caller.
CString ToolText(COXCoolCtrl<CListBox>& list)
{
    CString text;
    list.GetTooltipText(text);
    return text;
}

struct CoolComboFixture : public cooltest::CoolControlFixture
{
    // With a height of 340 the base puts the focus holder at y 300 to 320, and with 500 as the
    // first id the holder gets 499. Combos placed by the tests have to stay clear of both.
    CoolComboFixture() : CoolControlFixture(340, 500) {}

    // For the styles with a drop-down, the height of rect includes the dropped list, not just the
    // closed field: a rect from y 10 to 200 leaves most of its 190 pixels to the list. The id is
    // used up even when Create fails, and callers must stop on FALSE because the combo then has no
    // window.
    bool Make(COXCoolComboBox& combo, DWORD style, const CRect& rect)
    {
        if (!combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | style, rect, host.get(), nextId++))
            return false;
        // A stock font needs no deleting, so it can outlive any combo that uses it.
        combo.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
        return true;
    }
    // RDW_UPDATENOW paints before the call returns, so a pixel can be read on the next line
    // without pumping messages. RDW_FRAME takes effect only together with RDW_INVALIDATE.
    void Repaint(CWnd& window)
    {
        window.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    }
};

TEST_F(CoolComboFixture, ParentSeesTheDropDownButNeverTheCloseUp)
{
    COXCoolComboBox combo;
    ASSERT_TRUE(Make(combo, CBS_DROPDOWNLIST, CRect(10, 10, 200, 200)));
    combo.AddString(L"First");
    combo.AddString(L"Second");
    combo.ShowDropDown(TRUE);
    ASSERT_TRUE(PumpUntil([&] { return combo.GetDroppedState() != FALSE; }));
    combo.ShowDropDown(FALSE);
    // The check that a code is missing means something only after pending messages have run, hence
    // the pump to idle before the record is read.
    testsupport::PumpUntilIdle();
    const auto& seen = host->messages;
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), (UINT)CBN_DROPDOWN));
    EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), (UINT)CBN_CLOSEUP));
}

// The three styles differ in which inner windows exist: CBS_DROPDOWN has an edit, CBS_SIMPLE an
// edit and a visible list, CBS_DROPDOWNLIST no edit and only a popup list.
TEST_F(CoolComboFixture, TooltipReachesTheEditAndTheListsTheDropListAfterItsFirstDropDown)
{
    COXCoolComboBox dropDown, simple, dropList;
    ASSERT_TRUE(Make(dropDown, CBS_DROPDOWN, CRect(10, 10, 200, 200)));
    ASSERT_TRUE(Make(simple, CBS_SIMPLE, CRect(220, 10, 420, 130)));
    ASSERT_TRUE(Make(dropList, CBS_DROPDOWNLIST, CRect(10, 150, 200, 300)));
    dropList.AddString(L"Only");

    // The edits and the simple list are taken over at once.
    ASSERT_TRUE(::IsWindow(dropDown.GetEditChild()->m_hWnd));
    // Comparing handles shows that the object is attached to this combo's own child, not merely to
    // some valid window.
    EXPECT_EQ(::GetDlgItem(dropDown.m_hWnd, OXCOOLCOMBO_EDIT_ID), dropDown.GetEditChild()->m_hWnd);
    ASSERT_TRUE(::IsWindow(simple.GetListChild()->m_hWnd));
    EXPECT_EQ(::GetDlgItem(simple.m_hWnd, OXCOOLCOMBO_LIST_ID), simple.GetListChild()->m_hWnd);

    // The drop list's list object has no window yet, but the call must still succeed and the text
    // be kept until the list is taken over further down.
    for (COXCoolComboBox* combo : {&dropDown, &simple, &dropList}) EXPECT_TRUE(combo->SetTooltipText(L"Pick one"));
    CString text;
    ASSERT_TRUE(dropDown.GetEditChild()->GetTooltipText(text));
    EXPECT_STREQ(L"Pick one", text);
    ASSERT_TRUE(simple.GetEditChild()->GetTooltipText(text));
    EXPECT_STREQ(L"Pick one", text);
    EXPECT_STREQ(L"Pick one", ToolText(*simple.GetListChild()));

    // The drop list is taken over at its first colour request (the system may ask before it drops).
    dropList.ShowDropDown(TRUE);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindow(dropList.GetListChild()->m_hWnd); }));
    // The popup list is no child window of its combo, so GetDlgItem cannot find it as it did for
    // the simple combo. GetComboBoxInfo can, but fails unless cbSize is filled in first.
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetComboBoxInfo(dropList.m_hWnd, &info));
    EXPECT_EQ(info.hwndList, dropList.GetListChild()->m_hWnd);
    EXPECT_STREQ(L"Pick one", ToolText(*dropList.GetListChild()));
    dropList.ShowDropDown(FALSE);

    // A new text reaches every child; the empty text removes them all.
    EXPECT_TRUE(simple.SetTooltipText(L"Other"));
    EXPECT_STREQ(L"Other", ToolText(*simple.GetListChild()));
    EXPECT_TRUE(simple.SetTooltipText(L""));
    EXPECT_EQ(0, simple.GetListChild()->GetToolTipCtrl()->SendMessage(TTM_GETTOOLCOUNT, 0, 0));
}

TEST_F(CoolComboFixture, ClosedDropListShowsItsSelectionWithAndWithoutTheFocus)
{
    COXCoolComboBox combo;
    ASSERT_TRUE(Make(combo, CBS_DROPDOWNLIST, CRect(10, 10, 200, 200)));
    combo.AddString(L"A");
    combo.SetCurSel(0);
    CRect client;
    combo.GetClientRect(&client);
    const CRect button = combo.GetDropButtonRect();
    // A point of the item rectangle that the short text leaves free.
    const CPoint free(button.left - 6, client.Height() / 2);

    combo.SetFocus();
    // Without the real focus the colours below would describe the wrong state, so the test stops
    // here.
    ASSERT_EQ(combo.m_hWnd, ::GetFocus());
    Repaint(combo);
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), ClientPixel(combo.m_hWnd, free.x, free.y));
    EXPECT_NE(::GetSysColor(COLOR_HIGHLIGHT), ClientPixel(combo.m_hWnd, 3, 3)); // the focus rectangle

    // Both points are read again after the focus has gone: the highlight fill and the focus
    // rectangle must have vanished together, leaving the window colour.
    focusHolder.SetFocus();
    Repaint(combo);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ClientPixel(combo.m_hWnd, free.x, free.y));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ClientPixel(combo.m_hWnd, 3, 3));
}

TEST_F(CoolComboFixture, FrameAndButtonFlatHotAndDisabled)
{
    COXCoolComboBox combo;
    ASSERT_TRUE(Make(combo, CBS_DROPDOWNLIST, CRect(10, 10, 200, 200)));
    const CRect button = combo.GetDropButtonRect();
    CRect client;
    combo.GetClientRect(&client);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);

    // Flat: a light outline round a face-coloured button, a face-coloured frame.
    Repaint(combo);
    EXPECT_EQ(light, ClientPixel(combo.m_hWnd, button.left, button.top + 3));
    EXPECT_EQ(face, ClientPixel(combo.m_hWnd, button.left + 2, button.top + 2));
    EXPECT_EQ(face, ClientPixel(combo.m_hWnd, 0, 0));
    // The arrow is dark in every state.
    EXPECT_GT(CountInClient(combo.m_hWnd, button, dark), 4);

    // Hot: shadow at the top-left, light at the bottom-right, raised button.
    combo.SetFocus();
    // The fixture parked the cursor far away, so this highlight can come from the focus alone.
    ASSERT_TRUE(combo.IsHighlighted());
    Repaint(combo);
    EXPECT_EQ(shadow, ClientPixel(combo.m_hWnd, 0, 0));
    EXPECT_EQ(light, ClientPixel(combo.m_hWnd, client.right - 1, client.bottom - 1));
    // The light edge moves one pixel inwards: the column at button.left was light while flat and
    // is face-coloured now, with the light line at button.left + 1.
    EXPECT_EQ(face, ClientPixel(combo.m_hWnd, button.left, button.top + 3));
    EXPECT_EQ(light, ClientPixel(combo.m_hWnd, button.left + 1, button.top + 3));
    EXPECT_GT(CountInClient(combo.m_hWnd, button, dark), 4);

    // Disabled: a flat button without outline, a light line one pixel outside the inner area.
    focusHolder.SetFocus();
    // The focus went first, so the disabled look is measured on a combo that is no longer
    // highlighted.
    combo.EnableWindow(FALSE);
    Repaint(combo);
    EXPECT_EQ(face, ClientPixel(combo.m_hWnd, button.left, button.top + 3));
    EXPECT_EQ(light, ClientPixel(combo.m_hWnd, 1, client.Height() / 2));
    EXPECT_EQ(light, ClientPixel(combo.m_hWnd, 5, 1));
    EXPECT_GT(CountInClient(combo.m_hWnd, button, dark), 4);
}

TEST_F(CoolComboFixture, SimpleComboHasNoButtonAndFramesOnlyItsEdit)
{
    COXCoolComboBox combo;
    ASSERT_TRUE(Make(combo, CBS_SIMPLE, CRect(10, 10, 200, 150)));
    EXPECT_TRUE(combo.GetDropButtonRect().IsRectEmpty());
    CRect client, edit;
    combo.GetClientRect(&client);
    ::GetWindowRect(::GetDlgItem(combo.m_hWnd, OXCOOLCOMBO_EDIT_ID), &edit);
    // The edit's rectangle is in screen coordinates, but only its height is used, so no conversion
    // is needed. An edit 20 pixels high gives 25, and the samples below fall at y 12 and 23.
    const int frameBottom = edit.Height() + 5;

    Repaint(combo);
    // Where a drop button would be, the window colour of the frame.
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ClientPixel(combo.m_hWnd, client.right - 5, frameBottom / 2));

    // The focus goes to the child, not to the combo itself, and the combo must still count as
    // highlighted.
    combo.GetEditChild()->SetFocus();
    ASSERT_TRUE(combo.IsHighlighted());
    Repaint(combo);
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), ClientPixel(combo.m_hWnd, 0, 0));
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), ClientPixel(combo.m_hWnd, 0, frameBottom - 2));
}

TEST_F(CoolComboFixture, HighlightStaysWhileTheEditHasTheFocus)
{
    COXCoolComboBox combo;
    ASSERT_TRUE(Make(combo, CBS_DROPDOWN, CRect(10, 10, 200, 200)));
    combo.GetEditChild()->SetFocus();
    EXPECT_TRUE(combo.IsHighlighted());

    // The mouse comes and goes: the highlight stays.
    CRect rect;
    combo.GetWindowRect(&rect);
    ASSERT_TRUE(MoveCursorTo(CPoint(rect.left + 5, rect.top + 5)));
    // The messages are sent by hand to the child and to the combo, so that hovering starts without
    // waiting for the system to report the cursor's move.
    combo.GetEditChild()->SendMessage(WM_MOUSEMOVE, 0, 0);
    combo.SendMessage(WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(combo.IsMouseOver());
    ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
    ASSERT_TRUE(PumpUntil([&] { return !combo.IsMouseOver(); }));
    EXPECT_TRUE(combo.IsHighlighted());
    // An explicit request to drop the highlight is refused as long as the edit has the focus.
    combo.SetHighlighted(FALSE);
    EXPECT_TRUE(combo.IsHighlighted());

    // Losing the focus clears the highlight at once, with no pumping in between.
    focusHolder.SetFocus();
    EXPECT_FALSE(combo.IsHighlighted());
}

TEST_F(CoolComboFixture, OwnerDrawnSelectionFieldFollowsTheFont)
{
    COXCoolComboBox combo;
    ASSERT_TRUE(Make(combo, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, CRect(10, 10, 200, 200)));
    CFont large;
    // CreatePointFont counts in tenths of a point, so 200 asks for 20 points. The metrics are then
    // measured, since the system may pick a substitute font.
    ASSERT_TRUE(large.CreatePointFont(200, L"Tahoma"));
    combo.SetFont(&large);

    CClientDC dc(&combo);
    CFont* old = dc.SelectObject(&large);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The old font goes back before the DC is released, so that the large one is not left
    // selected.
    dc.SelectObject(old);
    EXPECT_EQ(tm.tmHeight, combo.GetTextHeight());
    // What the system answers once the selection field is tmHeight + 1 high (Wine adds its
    // padding when reading the height back).
    CComboBox reference;
    ASSERT_TRUE(reference.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                 CRect(220, 10, 400, 200), host.get(), nextId++));
    // The item index -1 addresses the selection field instead of the list items. With a tmHeight
    // of 33 the request is 34.
    reference.SendMessage(CB_SETITEMHEIGHT, (WPARAM)-1, tm.tmHeight + 1);
    EXPECT_EQ(reference.SendMessage(CB_GETITEMHEIGHT, (WPARAM)-1, 0),
              combo.SendMessage(CB_GETITEMHEIGHT, (WPARAM)-1, 0));
    EXPECT_GT(combo.SendMessage(CB_GETITEMHEIGHT, (WPARAM)-1, 0), tm.tmHeight);
    // The list items take the sample text's height and one pixel.
    MEASUREITEMSTRUCT mis = {};
    combo.MeasureItem(&mis);
    EXPECT_EQ(static_cast<UINT>(combo.GetSampleHeight() + 1), mis.itemHeight);
    // The font is declared after the combo and therefore destroyed before it; destroying the
    // window here ends its use of the font in time.
    combo.DestroyWindow();
}

// Owner-drawn items without CBS_HASSTRINGS hold data: nothing is read from them as text.
TEST_F(CoolComboFixture, OwnerDrawnItemsWithoutStringsDrawAndCompareNoText)
{
    struct Case
    {
        DWORD style;
        bool text;
    };
    const Case cases[] = {{CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, true}, {CBS_OWNERDRAWFIXED, false}};
    int y = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? "with strings" : "data only");
        COXCoolComboBox combo;
        ASSERT_TRUE(Make(combo, CBS_DROPDOWNLIST | c.style, CRect(10, y, 200, y + 150)));
        y += 40;
        if (c.text)
        {
            combo.AddString(L"Bravo");
            combo.AddString(L"alpha");
        }
        else
        {
            // Without CBS_HASSTRINGS the combo stores the pointer value itself, and these values
            // point to no string. The first is the larger, so a comparison of the raw numbers
            // would not give 0 either.
            combo.AddString(reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(0x00420042)));
            combo.AddString(reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(0x00410041)));
        }
        // Just the item indexes are filled in and the item data stays 0. Without CBS_SORT the
        // items keep the order in which they were added.
        COMPAREITEMSTRUCT cis = {};
        cis.CtlType = ODT_COMBOBOX;
        cis.hwndItem = combo.m_hWnd;
        cis.itemID1 = 0;
        cis.itemID2 = 1;
        // "Bravo" must sort after "alpha", which takes a comparison that ignores case: by
        // character code B (0x42) comes before a (0x61) and the result would be negative.
        EXPECT_EQ(c.text, combo.CompareItem(&cis) > 0);
        if (!c.text)
        {
            EXPECT_EQ(0, combo.CompareItem(&cis));
        }

        // The canvas starts in a colour of its own, so pixels that DrawItem leaves unpainted are
        // not taken for window background.
        MemoryCanvas canvas(120, 20, RGB(1, 2, 3));
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = 0;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = combo.m_hWnd;
        dis.hDC = canvas.dc();
        dis.rcItem = CRect(0, 0, 120, 20);
        combo.DrawItem(&dis);
        const int window = canvas.CountColour(CRect(0, 0, 120, 20), ::GetSysColor(COLOR_WINDOW));
        if (c.text)
        {
            EXPECT_LT(window, 120 * 20);
        }
        else
        {
            // All 2400 pixels in the window colour mean that the background was filled and nothing
            // was drawn on it; with strings the glyphs take some of them away.
            EXPECT_EQ(120 * 20, window);
        }
        combo.DestroyWindow();
    }
}

} // namespace
