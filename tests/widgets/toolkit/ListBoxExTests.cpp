// The extended list box on real list boxes: records, the MRU part, its profile, wheel and drawing.
#include "widgets/toolkit/OXListBoxEx.h"
#include "ToolkitProfile.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::HostWindow;
using testsupport::MemoryCanvas;
using testsupport::PumpUntilIdle;
using toolkittest::TestProfileApp;

namespace
{

const UINT kListId = 120;
const int kItems = 10;

// Ten plain items in an unsorted list with an empty MRU part. The tests move items into and out of
// the part at the head of the list, compare the resulting order of texts, and call
// ExpectConsistent after a step to check that records, positions and heights still agree.
struct ListFixture : public ::testing::Test
{
    HostWindow host;
    COXListBoxEx list;
    // Height of an item without the separator, measured before any item is in the MRU part.
    // ExpectConsistent compares all later heights with it.
    int plainHeight = 0;

    void SetUp() override
    {
        ASSERT_TRUE(::IsWindow(host.m_hWnd));
        // No sort style is given, so items stay where they are put and an entry that leaves the
        // MRU part goes to the end. LBS_NOINTEGRALHEIGHT keeps the 80 pixel height from being
        // trimmed to whole rows.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                CRect(10, 10, 210, 90), &host, kListId));
        // The style was not passed to Create: the class adds it itself, because the item above the
        // separator is taller than the others.
        ASSERT_TRUE(list.GetStyle() & LBS_OWNERDRAWVARIABLE);
        for (int i = 0; i < kItems; ++i)
        {
            CString text;
            text.Format(L"Item %d", i);
            ASSERT_EQ(i, list.AddString(text));
        }
        plainHeight = list.GetItemHeight(0);
        ASSERT_GT(plainHeight, 4);
    }

    std::vector<std::wstring> Texts()
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            CString text;
            list.GetText(i, text);
            texts.push_back(static_cast<LPCWSTR>(text));
        }
        return texts;
    }

    // The first n texts, which the tests use to look at the MRU part alone. With fewer than n
    // items, resize would fill up with empty strings, so n should not exceed the item count.
    std::vector<std::wstring> Head(size_t n)
    {
        std::vector<std::wstring> texts = Texts();
        texts.resize(n);
        return texts;
    }

    // Tests look items up by text because each move shifts the indexes. The result is LB_ERR, -1,
    // when no item has the text.
    int IndexOf(const wchar_t* text) { return list.FindStringExact(-1, text); }

    // Every item has a record; MRU positions equal indexes inside the part and are -1 outside; the
    // heights follow the records, with the separator strip under the last MRU item only.
    void ExpectConsistent(const char* step)
    {
        SCOPED_TRACE(step);
        // The index of the last entry, or -1 for an empty part. With -1 no index satisfies i <=
        // last, so the checks below then expect ordinary items throughout.
        const int last = list.GetLastMRUIndex();
        // A maximum of -1 means no limit. Otherwise the part holds last + 1 entries: with a
        // maximum of 3, the last index may be 2 at most.
        if (list.GetMaxMRU() != -1)
        {
            EXPECT_LE(last + 1, list.GetMaxMRU());
        }
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const _tagOXLISTBOXITEM* item = list.GetItemInfo(i);
            // Fatal, unlike the checks around it, because the next line reads through the pointer.
            ASSERT_NE(nullptr, item) << "item " << i;
            EXPECT_EQ(i <= last ? i : -1, item->m_nMRUPosition) << "item " << i;
            // The strip adds 4 pixels to one item. With last at 2, item 2 measures plainHeight + 4
            // and items 0, 1 and 3 measure plainHeight.
            EXPECT_EQ(plainHeight + (i == last ? 4 : 0), list.GetItemHeight(i)) << "item " << i;
        }
        // The first index past the end has no record, so the records do not outnumber the items.
        EXPECT_EQ(nullptr, list.GetItemInfo(list.GetCount()));
    }
};

using TextList = std::vector<std::wstring>;

// Force makes room by pushing out an entry, and with a maximum of 0 there is no room to make. Even
// item 0, which would not have to move, is refused.
TEST_F(ListFixture, MaximumZeroRefusesEveryMoveWithOrWithoutForce)
{
    list.SetMaxMRU(0);
    EXPECT_EQ(-1, list.MoveItemToMRU(3, 0, FALSE));
    EXPECT_EQ(-1, list.MoveItemToMRU(3, 0, TRUE));
    EXPECT_EQ(-1, list.MoveItemToMRU(0, 0, TRUE));
    EXPECT_EQ(-1, list.GetLastMRUIndex());
    ExpectConsistent("maximum 0");
}

TEST_F(ListFixture, UnlimitedPartTakesEveryItem)
{
    list.SetMaxMRU(-1);
    // The last item goes to the front each time: first Item 9, then Item 8, which has become the
    // last, and so on. Ten such moves bring the list back to its first order, now entirely inside
    // the part.
    for (int i = 0; i < kItems; ++i) EXPECT_EQ(0, list.MoveItemToMRU(kItems - 1, 0, FALSE)) << i;
    EXPECT_EQ(kItems - 1, list.GetLastMRUIndex());
    EXPECT_EQ((TextList{L"Item 0", L"Item 1", L"Item 2", L"Item 3", L"Item 4", L"Item 5", L"Item 6", L"Item 7",
                        L"Item 8", L"Item 9"}),
              Texts());
    ExpectConsistent("unlimited");
}

// Takes a part of three entries through filling, refusal, forced replacement, a move inside the
// part and removal, checking the records between the steps.
TEST_F(ListFixture, FullPartRefusesWithoutForceAndDropsTheOldestWithIt)
{
    list.SetMaxMRU(3);
    EXPECT_EQ(0, list.MoveItemToMRU(IndexOf(L"Item 5"), 0, FALSE));
    ExpectConsistent("one");
    EXPECT_EQ(0, list.MoveItemToMRU(IndexOf(L"Item 7"), 0, FALSE));
    EXPECT_EQ(0, list.MoveItemToMRU(IndexOf(L"Item 2"), 0, FALSE));
    ExpectConsistent("full");
    // The newest entry comes first, because each one was inserted at position 0: 5, then 7, then 2
    // gives 2, 7, 5.
    EXPECT_EQ((TextList{L"Item 2", L"Item 7", L"Item 5"}), Head(3));

    const TextList before = Texts();
    EXPECT_EQ(-1, list.MoveItemToMRU(IndexOf(L"Item 9"), 0, FALSE));
    // A refused move must leave the order untouched, not just return -1.
    EXPECT_EQ(before, Texts());
    ExpectConsistent("refused");

    EXPECT_EQ(0, list.MoveItemToMRU(IndexOf(L"Item 9"), 0, TRUE));
    // The oldest entry went back to the ordinary part (the end of an unsorted list).
    EXPECT_EQ((TextList{L"Item 9", L"Item 2", L"Item 7", L"Item 0", L"Item 1", L"Item 3", L"Item 4", L"Item 6",
                        L"Item 8", L"Item 5"}),
              Texts());
    EXPECT_EQ(2, list.GetLastMRUIndex());
    ExpectConsistent("forced");

    // A position past the end of the part, or at the maximum, is refused.
    EXPECT_EQ(-1, list.MoveItemToMRU(IndexOf(L"Item 0"), 4, TRUE));
    // Position 3 directly follows the last entry, at index 2, and would be the next free place,
    // but it equals the maximum of 3. Force does not help, since valid positions end at 2.
    EXPECT_EQ(-1, list.MoveItemToMRU(IndexOf(L"Item 0"), 3, TRUE));
    // Inside the part an entry moves without any leaving.
    EXPECT_EQ(0, list.MoveItemToMRU(IndexOf(L"Item 7"), 0, FALSE));
    // Item 7 goes from position 2 to 0 and the two entries before it move down by one. The part is
    // full, yet no force is needed because the number of entries stays the same.
    EXPECT_EQ((TextList{L"Item 7", L"Item 9", L"Item 2"}), Head(3));
    ExpectConsistent("moved inside");

    // Index 1 is Item 9. The return value is the item's new index, 9, the end of the unsorted
    // list.
    EXPECT_EQ(kItems - 1, list.RemoveItemFromMRU(1));
    EXPECT_EQ(L"Item 9", Texts().back());
    EXPECT_EQ(-1, list.RemoveItemFromMRU(2)); // outside the part now
    ExpectConsistent("removed");
}

TEST_F(ListFixture, SamePositionOnlyMarksAndKeepsDataAndSelection)
{
    list.SetMaxMRU(4);
    // The values are 1000 plus the original index, so it can be seen later whether the data
    // travelled with its item.
    list.SetItemData(0, 1000);
    list.SetItemData(6, 1006);
    list.SetCurSel(6);
    const TextList before = Texts();
    // Item 0 is already at index 0, so no text moves. The part just grows from no entry to one.
    EXPECT_EQ(0, list.MoveItemToMRU(0, 0, FALSE));
    EXPECT_EQ(before, Texts());
    EXPECT_EQ(0, list.GetLastMRUIndex());
    EXPECT_EQ(0, list.MoveItemToMRU(0, 0, FALSE)); // already there
    EXPECT_EQ(0, list.GetLastMRUIndex());
    ExpectConsistent("marked");

    // Position 1 directly follows the only entry and so extends the part. The selection and the
    // item data must follow Item 6 from index 6 to index 1.
    EXPECT_EQ(1, list.MoveItemToMRU(6, 1, FALSE));
    EXPECT_EQ(1, list.GetCurSel());
    EXPECT_EQ(1006u, list.GetItemData(1));
    EXPECT_EQ(1000u, list.GetItemData(0));
    EXPECT_EQ(L"Item 6", Texts()[1]);
    ExpectConsistent("moved");

    // Lowering the maximum moves the surplus out.
    list.SetMaxMRU(1);
    EXPECT_EQ(0, list.GetLastMRUIndex());
    // Looked up by text, because Item 6 has left the part and its index has changed. Its data must
    // survive this second move too.
    EXPECT_EQ(1006u, list.GetItemData(list.FindStringExact(-1, L"Item 6")));
    ExpectConsistent("lowered");
}

// The class keeps its records beside the list box's own items, so each insertion and deletion has
// to shift both in step.
TEST_F(ListFixture, DeletingAndInsertingRenumbersTheRecords)
{
    list.SetMaxMRU(3);
    list.MoveItemToMRU(IndexOf(L"Item 4"), 0, FALSE);
    list.MoveItemToMRU(IndexOf(L"Item 8"), 0, FALSE);
    _tagOXLISTBOXITEM tip;
    tip.m_sTooltipText = L"tip of 3";
    // The mask limits the change to the tooltip text, so the default values in the rest of this
    // record are not taken over.
    list.SetItemInfo(IndexOf(L"Item 3"), OXLBI_TOOLTIP, tip);
    // The order was Item 8, Item 4, Item 0 and so on. Removing Item 8 leaves Item 4 as the only
    // entry, at position 0.
    list.DeleteString(0); // the newest MRU entry
    EXPECT_EQ(0, list.GetLastMRUIndex());
    ExpectConsistent("deleted MRU entry");
    // Index 1 lies just behind the one remaining entry. The new item is an ordinary one and does
    // not extend the part.
    list.InsertString(1, L"Inserted");
    list.DeleteString(IndexOf(L"Item 1"));
    // Both changes took place before Item 3, so its text is found here only if its record was
    // shifted along with it.
    EXPECT_EQ(L"tip of 3", list.GetItemInfo(IndexOf(L"Item 3"))->m_sTooltipText);
    ExpectConsistent("inserted and deleted");
    EXPECT_FALSE(list.SetItemInfo(list.GetCount(), OXLBI_ALL, tip));
    EXPECT_FALSE(list.SetItemInfo(-2, OXLBI_ALL, tip));
    list.ResetContent();
    EXPECT_EQ(nullptr, list.GetItemInfo(0));
    EXPECT_EQ(-1, list.GetLastMRUIndex());
}

// Covers writing the part to the profile and reading one back whose count, gap and texts do not
// match the list.
TEST_F(ListFixture, SaveWritesThePartAndLoadStopsAtAGapAndSkipsUnknownTexts)
{
    TestProfileApp app;
    list.SetMaxMRU(5);
    list.MoveItemToMRU(IndexOf(L"Item 3"), 0, FALSE);
    list.MoveItemToMRU(IndexOf(L"Item 6"), 0, FALSE);
    list.MoveItemToMRU(IndexOf(L"Item 1"), 0, FALSE);
    ASSERT_TRUE(list.SaveMRU(L"TestSection"));
    // The maximum, 5, and the number of entries, 3, are stored separately. The entries follow
    // under numbered keys from 0, newest first.
    EXPECT_EQ(5u, app.GetProfileInt(L"TestSection", L"MRU_MaxNumber", 0));
    EXPECT_EQ(3u, app.GetProfileInt(L"TestSection", L"MRU_Count", 0));
    EXPECT_EQ(L"Item 1", std::wstring(app.GetProfileString(L"TestSection", L"MRU_Entry_0")));
    EXPECT_EQ(L"Item 6", std::wstring(app.GetProfileString(L"TestSection", L"MRU_Entry_1")));
    EXPECT_EQ(L"Item 3", std::wstring(app.GetProfileString(L"TestSection", L"MRU_Entry_2")));
    // Keys stop at the count, so places of the part that are still free leave nothing in the
    // profile.
    EXPECT_FALSE(app.HasValue(L"TestSection", L"MRU_Entry_3"));

    app.WriteProfileInt(L"Stored", L"MRU_MaxNumber", 4);
    // The count promises five entries, but key 3 is missing. Reading stops there, so Item 9 under
    // key 4 is not reached.
    app.WriteProfileInt(L"Stored", L"MRU_Count", 5);
    app.WriteProfileString(L"Stored", L"MRU_Entry_0", L"Item 8");
    app.WriteProfileString(L"Stored", L"MRU_Entry_1", L"No such item");
    app.WriteProfileString(L"Stored", L"MRU_Entry_2", L"Item 2");
    app.WriteProfileString(L"Stored", L"MRU_Entry_4", L"Item 9"); // after the gap
    ASSERT_TRUE(list.LoadMRU(L"Stored"));
    EXPECT_EQ(4, list.GetMaxMRU());
    // Of the three entries read, the unknown text is skipped and the next one moves up, leaving
    // Item 8 and Item 2. The entries that were in the part before loading are no longer in it.
    EXPECT_EQ(1, list.GetLastMRUIndex());
    EXPECT_EQ((TextList{L"Item 8", L"Item 2"}), Head(2));
    ExpectConsistent("loaded");
}

// Two lists share the default section. The first is empty when keeping is turned on and must leave
// the stored entries alone; the second is filled, so it loads at once and saves when its window is
// destroyed.
TEST_F(ListFixture, KeepingTurnedOnForAFilledListLoadsAndOnlyALoadedListSaves)
{
    TestProfileApp app;
    app.WriteProfileInt(OXLISTBOXEX_MRU_SECTION, L"MRU_MaxNumber", 6);
    app.WriteProfileInt(OXLISTBOXEX_MRU_SECTION, L"MRU_Count", 1);
    app.WriteProfileString(OXLISTBOXEX_MRU_SECTION, L"MRU_Entry_0", L"Item 7");
    {
        // A list that keeps nothing loaded saves nothing when it goes.
        COXListBoxEx other;
        ASSERT_TRUE(other.Create(WS_CHILD | LBS_HASSTRINGS, CRect(0, 0, 50, 50), &host, kListId + 1));
        other.SetSaveRestoreMRU(TRUE); // still empty: nothing to load
        other.AddString(L"Other");
        // Destroying the window is the moment at which a list that has loaded its entries would
        // save them.
        other.DestroyWindow();
        EXPECT_EQ(L"Item 7", std::wstring(app.GetProfileString(OXLISTBOXEX_MRU_SECTION, L"MRU_Entry_0")));
    }
    list.SetSaveRestoreMRU(TRUE);
    EXPECT_EQ(0, list.GetLastMRUIndex());
    EXPECT_EQ(L"Item 7", Texts()[0]);
    list.MoveItemToMRU(IndexOf(L"Item 2"), 0, FALSE);
    list.DestroyWindow();
    // The stored part now holds the entry loaded earlier and the one added since, with the newer
    // one first.
    EXPECT_EQ(2u, app.GetProfileInt(OXLISTBOXEX_MRU_SECTION, L"MRU_Count", 0));
    EXPECT_EQ(L"Item 2", std::wstring(app.GetProfileString(OXLISTBOXEX_MRU_SECTION, L"MRU_Entry_0")));
    EXPECT_EQ(L"Item 7", std::wstring(app.GetProfileString(OXLISTBOXEX_MRU_SECTION, L"MRU_Entry_1")));
}

TEST_F(ListFixture, WheelScrollsByOneItemPerMessage)
{
    list.SetTopIndex(5);
    // A list box limits the top index so that its last page stays filled. The steps below are
    // meaningful only if 5 was really reached.
    ASSERT_EQ(5, list.GetTopIndex());
    CRect window;
    list.GetWindowRect(window);
    // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, so the point is
    // taken from the window rectangle.
    const LPARAM point = MAKELPARAM(window.left + 5, window.top + 5);
    EXPECT_TRUE(list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), point));
    EXPECT_EQ(4, list.GetTopIndex());
    // A distance of 360 is three notches in one message, yet the list moves by a single item, from
    // 4 to 3. The size of the distance does not count, only its sign.
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 360), point);
    EXPECT_EQ(3, list.GetTopIndex());
    // The distance is a signed value in the high word. A negative one scrolls down, which raises
    // the top index.
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), point);
    EXPECT_EQ(4, list.GetTopIndex());
}

// Two entries make item 1 the last one of the part. Item 0 checks an entry that is not last, and
// item 2 an ordinary item.
TEST_F(ListFixture, SeparatorStripLiesUnderTheLastMRUItemOnly)
{
    list.SetMaxMRU(3);
    list.MoveItemToMRU(IndexOf(L"Item 5"), 0, FALSE);
    list.MoveItemToMRU(IndexOf(L"Item 6"), 0, FALSE);
    list.SetTopIndex(0);
    CRect client;
    list.GetClientRect(client);
    // Filled with a colour that the list does not use, so a pixel left unpainted is not mistaken
    // for background.
    MemoryCanvas canvas(client.Width(), client.Height(), RGB(1, 2, 3));
    testsupport::PrintClient(list.m_hWnd, canvas);

    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // If the system used one colour for both, the counts below could not tell the separator from
    // the background.
    ASSERT_NE(shadow, window);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        CRect row;
        ASSERT_NE(LB_ERR, list.GetItemRect(i, row));
        const _tagOXLISTBOXITEM* item = list.GetItemInfo(i);
        // Right of the text, where only background and the separator are painted.
        const int left = row.left + item->m_rectText.right + 2;
        ASSERT_LT(left + 10, row.right);
        const CRect strip(left, row.bottom - 4, row.right, row.bottom);
        const int stripPixels = strip.Width();
        // The strip's 4 pixel rows are, from the top, one of background, two of shadow and one of
        // background.
        if (i == 1)
        {
            EXPECT_EQ(stripPixels, canvas.CountColour(CRect(left, row.bottom - 4, row.right, row.bottom - 3), window));
            EXPECT_EQ(2 * stripPixels,
                      canvas.CountColour(CRect(left, row.bottom - 3, row.right, row.bottom - 1), shadow));
            EXPECT_EQ(stripPixels, canvas.CountColour(CRect(left, row.bottom - 1, row.right, row.bottom), window));
        }
        else
        {
            EXPECT_EQ(0, canvas.CountColour(CRect(left, row.top, row.right, row.bottom), shadow));
            EXPECT_EQ(stripPixels * 4, canvas.CountColour(strip, window));
        }
    }
}

TEST_F(ListFixture, BackgroundFillsBelowTheLastItem)
{
    const COLORREF background = RGB(40, 160, 90);
    list.SetBkColor(background, FALSE);
    while (list.GetCount() > 2) list.DeleteString(list.GetCount() - 1);
    CRect client, last;
    list.GetClientRect(client);
    list.GetItemRect(1, last);
    ASSERT_LT(last.bottom + 5, client.bottom);
    MemoryCanvas canvas(client.Width(), client.Height(), RGB(1, 2, 3));
    // The message carries the DC to fill in wParam, so the background can be painted into the
    // canvas without showing the window's contents.
    list.SendMessage(WM_ERASEBKGND, (WPARAM)canvas.dc(), 0);
    const CRect below(0, last.bottom, client.right, client.bottom);
    EXPECT_EQ(below.Width() * below.Height(), canvas.CountColour(below, background));
    // The rows themselves are left out, because drawing an item paints its own background.
    EXPECT_EQ(0, canvas.CountColour(CRect(0, 0, client.right, last.bottom), background));

    // With no items, or with only text highlighted, the whole client area.
    list.SetHighlightOnlyText(TRUE, FALSE);
    // Cleared again, so that pixels from the first erase are not counted in the second.
    canvas.Fill(RGB(1, 2, 3));
    list.SendMessage(WM_ERASEBKGND, (WPARAM)canvas.dc(), 0);
    EXPECT_EQ(client.Width() * client.Height(), canvas.CountColour(client, background));
}

// The class must cope with an item it holds no record for, both when drawing that item and when
// finding the record of the one after it.
TEST_F(ListFixture, ItemWithoutARecordDrawsWithTheDefaultValues)
{
    while (list.GetCount() > 0) list.DeleteString(0);
    // Put in past the class: the list box has the item, the class no record of it.
    ASSERT_EQ(0, (int)list.SendMessage(LB_ADDSTRING, 0, (LPARAM)L"Bare item"));
    _tagOXLISTBOXITEM coloured;
    coloured.m_clrBackground = RGB(200, 40, 40);
    // The new item gets index 1, so its record must be stored for index 1 although index 0 has
    // none.
    ASSERT_EQ(1, list.AddString(L"Coloured", OXLBI_ALL, coloured));
    EXPECT_EQ(nullptr, list.GetItemInfo(0));
    CRect client;
    list.GetClientRect(client);
    MemoryCanvas canvas(client.Width(), client.Height(), RGB(1, 2, 3));
    testsupport::PrintClient(list.m_hWnd, canvas);
    CRect bare, second;
    list.GetItemRect(0, bare);
    list.GetItemRect(1, second);
    const int area = bare.Width() * bare.Height();
    const int window = canvas.CountColour(bare, ::GetSysColor(COLOR_WINDOW));
    EXPECT_GT(window, area / 2);
    EXPECT_GT(area - window, 20); // its text
    // The second row shows its own colour, so the missing record did not shift the one that
    // follows.
    EXPECT_GT(canvas.CountColour(second, RGB(200, 40, 40)), second.Width() * second.Height() / 2);
}

// Calls DrawItem with a hand-made request for one row and samples single pixels to see which areas
// were painted.
TEST_F(ListFixture, DrawingFillsTheRowOrOnlyTheTextAsAsked)
{
    const COLORREF normal = RGB(230, 230, 120), selected = RGB(10, 20, 200), canvasColour = RGB(1, 2, 3);
    _tagOXLISTBOXITEM colours(NULL, RGB(0, 0, 0), normal, L"", -1, 0, RGB(255, 255, 255), selected);
    ASSERT_TRUE(list.SetItemInfo(2, OXLBI_ALL, colours));
    const _tagOXLISTBOXITEM* item = list.GetItemInfo(2);
    const CRect text(item->m_rectText);
    const int height = list.GetItemHeight(2);
    // An expected canvasColour means that the pixel must stay untouched. In the last case only the
    // focus is redrawn: the row's corner gets the normal background back, while the area right of
    // the text is left as it was.
    const struct
    {
        const char* name;
        BOOL textOnly;
        UINT action, state;
        COLORREF rightOfText; // a pixel right of the text
        COLORREF topLeft;     // the row's first pixel
    } rows[] = {
        {"selected row", FALSE, ODA_DRAWENTIRE, ODS_SELECTED, selected, selected},
        {"plain row", FALSE, ODA_DRAWENTIRE, 0, normal, normal},
        {"selected text only", TRUE, ODA_DRAWENTIRE, ODS_SELECTED, canvasColour, canvasColour},
        {"focus taken away", FALSE, ODA_FOCUS, 0, canvasColour, normal},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        list.SetHighlightOnlyText(row.textOnly, FALSE);
        MemoryCanvas canvas(200, height, canvasColour);
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_LISTBOX;
        draw.itemID = 2;
        draw.itemAction = row.action;
        draw.itemState = row.state;
        draw.hwndItem = list.m_hWnd;
        draw.hDC = canvas.dc();
        // The row sits at the canvas origin, so the item's text rectangle can be used directly as
        // canvas coordinates.
        draw.rcItem = CRect(0, 0, 200, height);
        list.DrawItem(&draw);
        EXPECT_EQ(row.rightOfText, canvas.Pixel(text.right + 20, height / 2));
        EXPECT_EQ(row.topLeft, canvas.Pixel(0, 0));
        if (row.textOnly)
        {
            // In text-only mode the highlight lies behind the text. A third of the rectangle is
            // enough, since the characters cover part of it.
            EXPECT_GT(canvas.CountColour(text, selected), text.Width() * text.Height() / 3);
        }
    }
}

TEST_F(ListFixture, ItemToolsCoverTheRowsWithTips)
{
    _tagOXLISTBOXITEM tip;
    tip.m_sTooltipText = L"second";
    list.SetItemInfo(1, OXLBI_TOOLTIP, tip);
    tip.m_sTooltipText = L"fourth";
    list.SetItemInfo(3, OXLBI_TOOLTIP, tip);
    CToolTipCtrl* tooltip = list.GetToolTipCtrl();
    ASSERT_TRUE(::IsWindow(tooltip->m_hWnd));
    EXPECT_EQ(3, tooltip->GetToolCount()); // the whole list and two rows
    CToolInfo info;
    // Tool 2 belongs to item 3: the ids count the items that have a tip, not the positions in the
    // list.
    ASSERT_TRUE(tooltip->GetToolInfo(info, &list, 2));
    CRect row;
    list.GetItemRect(3, row);
    EXPECT_EQ(row.top, info.rect.top);
    EXPECT_EQ(row.bottom, info.rect.bottom);
    ASSERT_TRUE(tooltip->GetToolInfo(info, &list, OXLBEX_LISTTOOL_ID));
    CRect client;
    list.GetClientRect(client);
    EXPECT_EQ(client, CRect(info.rect));
}

} // namespace
