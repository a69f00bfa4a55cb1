// Customisation of the cool toolbar on real windows: the customisable state, the customise-mode
// mouse and button menu, the bookkeeping of inserts and deletes, custom buttons, the drag data
// and drops.
#include "widgets/toolkit/OXBitmapMenuOrganizer.h"
#include "CoolToolBarTestSupport.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using toolkittest::ComboPlaceOver;
using toolkittest::NotifyFrame;
using toolkittest::PlaceOf;
using toolkittest::TestBar;
using toolkittest::TestComboButton;

const UINT kCommands[] = {100, 101, 102, 103, 104, 105};

class CoolToolBarCustomize : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, host.m_hWnd);
        ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 200), &host));
        ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC, 4000));
        ASSERT_TRUE(bar.LoadToolBar(28134));
        // Without commands neither kind of customisation can be switched on, as the first test
        // below shows.
        bar.SetCustomizableCommands(kCommands, 6);
    }
    // Buttons 100.. with images 0.., ID_SEPARATOR (0) for separators.
    void SetButtons(std::vector<UINT> ids) { ASSERT_TRUE(bar.SetButtons(ids.data(), (int)ids.size())); }
    // Custom buttons appear under their own id even where the control holds a separator for them,
    // so a 0 in the list is a plain separator.
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (int i = 0; i < bar.GetCount(); ++i) ids.push_back((int)bar.GetItemID(i));
        return ids;
    }
    // Returns the position in the catalogue, which is what InsertCustomButton takes;
    // FindCustomButtonByCtrlID takes the id instead. By default a button is shown wherever the bar
    // stands.
    int Register(COXCustomButton* object, int id, int flags = OXCBD_SHOWANY, int image = -1)
    {
        return catalogue.Register(object, id, flags, image);
    }

    testsupport::HostWindow host;
    NotifyFrame frame;
    TestBar bar;
    toolkittest::CatalogueEntries catalogue;
};

TEST_F(CoolToolBarCustomize, CustomizableStateFollowsTheCommandsAndTheAdvancedFlag)
{
    // The two flags matter only when there are commands. Standard customisation needs customizable
    // without advanced, advanced needs both, and the two are not on together.
    struct Case
    {
        bool commands;
        BOOL customizable, advanced;
        BOOL adjustable, advancedOn;
    } cases[] = {
        {false, TRUE, FALSE, FALSE, FALSE}, {false, TRUE, TRUE, FALSE, FALSE}, {true, TRUE, FALSE, TRUE, FALSE},
        {true, TRUE, TRUE, FALSE, TRUE},    {true, FALSE, TRUE, FALSE, FALSE}, {true, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases)
    {
        bar.SetCustomizableCommands(c.commands ? kCommands : NULL, c.commands ? 6 : 0);
        // The style is set by hand before each case, so the cases that expect it gone show that
        // SetCustomizable removes it rather than merely not adding it.
        bar.ModifyStyle(0, CCS_ADJUSTABLE);
        bar.SetCustomizable(c.customizable, c.advanced);
        EXPECT_EQ(c.adjustable, (::GetWindowLongW(bar.m_hWnd, GWL_STYLE) & CCS_ADJUSTABLE) != 0)
            << c.commands << c.customizable << c.advanced;
        EXPECT_EQ(c.adjustable, bar.IsCustomizable(FALSE));
        EXPECT_EQ(c.advancedOn, bar.IsCustomizable(TRUE));
    }
}

TEST_F(CoolToolBarCustomize, ACustomiseModeClickSelectsWithoutPushingAndNotifies)
{
    SetButtons({100, 0, 101, 102});
    bar.SetCustomizable(TRUE, TRUE);
    bar.SetCustomizeMode(TRUE);
    std::vector<UINT> events;
    // The control starts a drag on every press; the parent refuses it here, so that a click
    // stays a click wherever the real cursor is.
    frame.onNotify = [&](NMHDR* header, LRESULT& result)
    {
        result = 0;
        if (header->code == TBN_QUERYDELETE) return true;
        if (header->code != OXCTBN_CUSTOMIZE) return false;
        events.push_back(reinterpret_cast<_tagNMCTBCUSTOMIZE*>(header)->nCustomizeEventID);
        return true;
    };
    CRect rect;
    bar.GetItemRect(2, rect);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
    EXPECT_EQ(2, bar.GetCurrentButton());
    // TB_GETSTATE takes a command id, so 101 here is the button at index 2.
    EXPECT_EQ(0, (int)bar.SendMessage(TB_GETSTATE, 101, 0) & TBSTATE_PRESSED);
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ((UINT)ID_OXCTB_CURRENT_CHANGED, events.back());
    // A plain separator selects nothing.
    bar.GetItemRect(1, rect);
    bar.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
    EXPECT_EQ(-1, bar.GetCurrentButton());
}

TEST_F(CoolToolBarCustomize, TheButtonMenuShowsWhatTheButtonAllows)
{
    SetButtons({100, 0, 101, 102});
    bar.SetCustomizable(TRUE, TRUE);
    bar.SetCustomizeMode(TRUE);
    bar.SetButtonText(2, _T("Open"));
    struct Case
    {
        int index;
        bool hasImageItems;
        bool imageOnlyChecked, imageAndTextChecked, beforeGrayed, afterGrayed;
    } cases[] = {
        {0, true, true, false, true, true},     // first; a separator follows
        {2, true, false, true, true, false},    // a separator before, text shown
        {3, true, true, false, false, true},    // last, no text
        {1, false, false, false, false, false}, // a separator: no image items
    };
    for (const Case& c : cases)
    {
        bar.menuOpened = false;
        bar.DisplayButtonMenu(c.index, 100, 100);
        ASSERT_TRUE(bar.menuOpened) << c.index;
        // ASSERT, because the lines below index into the list. The two image items make the
        // difference between 8 and 6.
        ASSERT_EQ(c.hasImageItems ? 8u : 6u, bar.menuItems.size()) << c.index;
        EXPECT_EQ(CString(L"Delete"), bar.menuItems[0].first);
        EXPECT_EQ(CString(L"Button Appearance..."), bar.menuItems[2].first);
        // The position just before the two separator items: 3 without image items, so they are at
        // 4 and 5, or 5 with them, so they are at 6 and 7.
        size_t next = 3;
        if (c.hasImageItems)
        {
            EXPECT_EQ(CString(L"Image Only"), bar.menuItems[3].first);
            EXPECT_EQ(c.imageOnlyChecked, (bar.menuItems[3].second & MF_CHECKED) != 0) << c.index;
            EXPECT_EQ(c.imageAndTextChecked, (bar.menuItems[4].second & MF_CHECKED) != 0) << c.index;
            next = 5;
        }
        EXPECT_EQ(CString(L"Put Separator Before"), bar.menuItems[next + 1].first);
        // Putting a separator is grayed at the outer end of the bar and where one already stands
        // on that side; for a separator itself both items stay enabled.
        EXPECT_EQ(c.beforeGrayed, (bar.menuItems[next + 1].second & MF_GRAYED) != 0) << c.index;
        EXPECT_EQ(c.afterGrayed, (bar.menuItems[next + 2].second & MF_GRAYED) != 0) << c.index;
    }
}

TEST_F(CoolToolBarCustomize, MenuCommandsAskFirstAndImageOnlyKeepsTheText)
{
    SetButtons({100, 101, 102});
    bar.SetCustomizable(TRUE, TRUE);
    bar.SetCustomizeMode(TRUE);
    bar.SetButtonText(1, _T("Open"));
    bar.SetCurrentButton(1);
    // What the notified window returns for a customise event: nonzero means it has dealt with the
    // command, zero leaves the work to the bar.
    LRESULT answer = 1;
    // The notification window, when set, gets the events instead of the parent.
    bar.SetNotifyWnd(host.m_hWnd);
    host.onNotify = [&](NMHDR* header) -> LRESULT
    {
        return header->code == OXCTBN_CUSTOMIZE ? answer : 0;
    };
    // A parent that handles the command itself leaves the bar alone.
    bar.SendMessage(WM_COMMAND, ID_OXCTB_IMAGE_ONLY, 0);
    bar.SendMessage(WM_COMMAND, ID_OXCTB_DELETE, 0);
    bar.SendMessage(WM_COMMAND, ID_OXCTB_SEPARATOR_AFTER, 0);
    EXPECT_EQ(CString(L"Open"), bar.GetButtonText(1));
    EXPECT_EQ(3, bar.GetCount());
    // From here on the bar acts itself, and the expected lists build on one another.
    answer = 0;
    bar.SendMessage(WM_COMMAND, ID_OXCTB_IMAGE_ONLY, 0);
    EXPECT_EQ(CString(), bar.GetButtonText(1));
    // The text comes back although GetButtonText was empty, so Image Only hides it and the bar
    // remembers it for this command.
    bar.SendMessage(WM_COMMAND, ID_OXCTB_IMAGE_AND_TEXT, 0);
    EXPECT_EQ(CString(L"Open"), bar.GetButtonText(1));
    // The separator goes in at index 1 and pushes 101 to 2; the current button follows it, which
    // the next two commands rely on.
    bar.SendMessage(WM_COMMAND, ID_OXCTB_SEPARATOR_BEFORE, 0);
    EXPECT_EQ((std::vector<int>{100, 0, 101, 102}), Ids());
    EXPECT_EQ(2, bar.GetCurrentButton());
    bar.SendMessage(WM_COMMAND, ID_OXCTB_SEPARATOR_AFTER, 0);
    EXPECT_EQ((std::vector<int>{100, 0, 101, 0, 102}), Ids());
    // Deletes 101 at index 2. Its two separators stay side by side, since neither of them is at an
    // end of the bar.
    bar.SendMessage(WM_COMMAND, ID_OXCTB_DELETE, 0);
    EXPECT_EQ((std::vector<int>{100, 0, 0, 102}), Ids());
    EXPECT_EQ(-1, bar.GetCurrentButton());
}

TEST_F(CoolToolBarCustomize, IndicesFollowInsertsAndDeletesEvenWhenSuppressed)
{
    TestComboButton combo;
    const int position = Register(&combo, 7001);
    SetButtons({100, 101, 102, 103});
    // Gives 100, 101, 7001, 102, 103, so the custom button is at 2 and the current one, 102, at 3.
    ASSERT_TRUE(bar.InsertCustomButton(2, position));
    bar.SetCurrentButton(3);
    // Image 0, command 104, no text: an iString of -1 means none.
    TBBUTTON button = {0, 104, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, -1};
    // Both the ANSI and the Unicode insert, suppressed or not, move the indices.
    struct Case
    {
        UINT message;
        BOOL suppressed;
    } cases[] = {
        {TB_INSERTBUTTONA, FALSE}, {TB_INSERTBUTTONW, FALSE}, {TB_INSERTBUTTONA, TRUE}, {TB_INSERTBUTTONW, TRUE}};
    int custom = 2, current = 3;
    for (const Case& c : cases)
    {
        // Set by hand around this one message and cleared again, so that the calls after it run
        // with the flag off.
        bar.m_bSuppressBookkeeping = c.suppressed;
        // Index 1 lies before both followed buttons, so each round moves them up by one; after
        // four rounds they are at 6 and 7.
        ASSERT_TRUE(bar.SendMessage(c.message, 1, (LPARAM)&button));
        bar.m_bSuppressBookkeeping = FALSE;
        ++custom;
        ++current;
        EXPECT_EQ(custom, bar.FindCustomButtonByCtrlID(7001)) << c.message << c.suppressed;
        EXPECT_EQ(current, bar.GetCurrentButton());
        EXPECT_TRUE(bar.IsCustomButton(custom));
        // The old place is now an ordinary button, so the entry has moved and not been copied.
        EXPECT_FALSE(bar.IsCustomButton(custom - 1));
    }
    // Deleting before moves them down; deleting the current button leaves none.
    ASSERT_TRUE(bar.DeleteButton(0));
    // Both drop by one, to 5 and 6. Deleting index 6 then does not move the custom button, as it
    // lies before.
    EXPECT_EQ(custom - 1, bar.FindCustomButtonByCtrlID(7001));
    EXPECT_EQ(current - 1, bar.GetCurrentButton());
    ASSERT_TRUE(bar.DeleteButton(bar.GetCurrentButton()));
    EXPECT_EQ(-1, bar.GetCurrentButton());
    // Deleting the custom button removes its object.
    ASSERT_TRUE(bar.DeleteButton(bar.FindCustomButtonByCtrlID(7001)));
    EXPECT_EQ(1, combo.removed);
    EXPECT_FALSE(bar.HasCustomButtonWithCtrlID(7001));
}

TEST_F(CoolToolBarCustomize, NoPlainSeparatorIsLeftAtEitherEnd)
{
    SetButtons({100, 0, 101, 0, 102});
    // Without 102 the list would be 100, 0, 101, 0; the separator at the end goes too.
    ASSERT_TRUE(bar.DeleteButton(4));
    EXPECT_EQ((std::vector<int>{100, 0, 101}), Ids());
    ASSERT_TRUE(bar.DeleteButton(0));
    EXPECT_EQ((std::vector<int>{101}), Ids());
}

TEST_F(CoolToolBarCustomize, AComboCustomButtonSitsOverItsSeparator)
{
    TestComboButton combo;
    const int position = Register(&combo, 7002);
    SetButtons({100, 101, 102});
    ASSERT_TRUE(bar.InsertCustomButton(1, position));
    ASSERT_NE(nullptr, combo.GetButtonWnd());
    EXPECT_EQ((std::vector<int>{100, 7002, 101, 102}), Ids());
    // The control sees a separator, which keeps the space free, but one with the custom id in
    // place of 0.
    EXPECT_TRUE(bar.GetButtonStyle(1) & TBSTYLE_SEP);
    CRect item, first, window;
    bar.GetItemRect(1, item);
    bar.GetItemRect(0, first);
    combo.m_combo.GetWindowRect(window);
    bar.ScreenToClient(window);
    EXPECT_EQ(item.left + 2, window.left);
    EXPECT_EQ(item.right - 2, window.right);
    // The height is centred by the first button and not by the item itself: with first.bottom at
    // 30, the window starts 4 + 1 = 5 below the item's top.
    EXPECT_EQ(item.top + (first.bottom - 22) / 2 + 1, window.top);
    EXPECT_EQ(&combo.m_combo, bar.GetCustomButtonWnd(1));

    // A second bar gets a clone with its own window.
    TestBar second;
    ASSERT_TRUE(second.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 4001));
    ASSERT_TRUE(second.LoadToolBar(28134));
    // The combo's own window already stands on the first bar, and a window has one parent, so this
    // bar asks for a clone.
    ASSERT_TRUE(second.InsertCustomButton(0, position));
    ASSERT_EQ(1u, combo.clones.size());
    EXPECT_EQ(combo.clones[0]->GetButtonWnd(), second.GetCustomButtonWnd(0));
    EXPECT_EQ(second.m_hWnd, ::GetParent(combo.clones[0]->GetButtonWnd()->m_hWnd));
}

TEST_F(CoolToolBarCustomize, AFailedOrHiddenCustomButton)
{
    TestComboButton failing(true);
    const int failingPosition = Register(&failing, 7003);
    TestComboButton floatingOnly;
    const int floatingPosition = Register(&floatingOnly, 7004, OXCBD_SHOWFLOAT, 2);
    SetButtons({100, 101});
    // The window cannot be made, so the insert fails as a whole and must leave no button behind.
    EXPECT_FALSE(bar.InsertCustomButton(1, failingPosition));
    EXPECT_EQ((std::vector<int>{100, 101}), Ids());
    // Index 5 lies beyond the two buttons, and 99 is no position in the catalogue.
    EXPECT_FALSE(bar.InsertCustomButton(5, floatingPosition));
    EXPECT_FALSE(bar.InsertCustomButton(0, 99));

    // Shown only when floating: on a top-docked bar a plain button with the replacement image.
    ASSERT_TRUE(bar.InsertCustomButton(1, floatingPosition));
    UINT id = 0, style = 0;
    int image = 0;
    bar.GetButtonInfo(1, id, style, image);
    EXPECT_EQ(7004u, id);
    EXPECT_EQ(0u, style & TBSTYLE_SEP);
    EXPECT_EQ(2, image);
    // IsWindowVisible is also false under a hidden parent, so the bar's own WS_VISIBLE is checked
    // to show that the combo alone is hidden.
    EXPECT_FALSE(floatingOnly.m_combo.IsWindowVisible());
    EXPECT_TRUE(bar.GetStyle() & WS_VISIBLE);
}

// Drag data made by the bar's writer and read back inside a block that ends at a page the
// process may not read, so a read past the end would fault.
class GuardedBlock
{
public:
    GuardedBlock()
    {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        // Protection works on whole pages, so the block is two pages: the first for data, the
        // second closed.
        m_page = info.dwPageSize;
        m_base = (BYTE*)::VirtualAlloc(NULL, 2 * m_page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD old = 0;
        ::VirtualProtect(m_base + m_page, m_page, PAGE_NOACCESS, &old);
    }
    ~GuardedBlock() { ::VirtualFree(m_base, 0, MEM_RELEASE); }
    // The bytes placed so that they end at the guard page.
    const BYTE* Place(const std::vector<BYTE>& bytes)
    {
        // With pages of 4096, 23 bytes start at offset 4073 and the next byte would be in the
        // closed page. The bytes must fit in one page, and what the pointer shows holds until the
        // next Place.
        BYTE* p = m_base + m_page - bytes.size();
        memcpy(p, bytes.data(), bytes.size());
        return p;
    }

private:
    BYTE* m_base;
    SIZE_T m_page;
};

std::vector<BYTE> BlockBytes(HGLOBAL hData)
{
    const BYTE* p = (const BYTE*)::GlobalLock(hData);
    // GlobalSize may be larger than what was asked for, so bytes can follow the records; callers
    // cut the vector to the length they expect.
    std::vector<BYTE> bytes(p, p + ::GlobalSize(hData));
    ::GlobalUnlock(hData);
    return bytes;
}

TEST(ToolbarButtonRecords, AreWrittenAndReadWithinTheirBlock)
{
    OXTOOLBARBUTTONRECORD open;
    open.nID = 100;
    open.sText = L"Open";
    open.nImage = 3;
    open.nStyle = 0;
    HGLOBAL hData = OXWriteToolbarButtonRecords(&open, 1);
    ASSERT_NE(nullptr, hData);
    std::vector<BYTE> bytes = BlockBytes(hData);
    ::GlobalFree(hData);
    ASSERT_GE(bytes.size(), 23u);
    bytes.resize(23);
    // 23 bytes: the id in four, Open with its terminator in ten, the image in four, the style in
    // one and the continuation in four.
    EXPECT_EQ((std::vector<BYTE>{100, 0, 0, 0, 'O', 0, 'p', 0, 'e', 0, 'n', 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}),
              bytes);

    GuardedBlock guarded;
    OXTOOLBARBUTTONRECORD read;
    ASSERT_TRUE(OXReadToolbarButtonRecord(guarded.Place(bytes), bytes.size(), read));
    EXPECT_EQ(100, read.nID);
    EXPECT_EQ(CString(L"Open"), read.sText);
    EXPECT_EQ(3, read.nImage);

    // A text without its terminator, a cut record, a continuation with nothing after it.
    std::vector<BYTE> noTerminator = {100, 0, 0, 0, 'O', 0, 'p', 0};
    EXPECT_FALSE(OXReadToolbarButtonRecord(guarded.Place(noTerminator), noTerminator.size(), read));
    // Id, empty text and one of the four bytes of the image.
    std::vector<BYTE> seven = {100, 0, 0, 0, 0, 0, 3};
    EXPECT_FALSE(OXReadToolbarButtonRecord(guarded.Place(seven), seven.size(), read));
    std::vector<BYTE> dangling = bytes;
    // Byte 19 is the lowest of the continuation. It is now nonzero, but the block ends with this
    // record.
    dangling[19] = 2;
    EXPECT_FALSE(OXReadToolbarButtonRecord(guarded.Place(dangling), dangling.size(), read));
    // A menu after the button: each continuation finds its record.
    OXTOOLBARBUTTONRECORD records[2];
    records[0] = open;
    records[0].nContinuation = 2;
    records[1].nID = 200;
    records[1].sText = L"Item";
    records[1].nContinuation = 0;
    hData = OXWriteToolbarButtonRecords(records, 2);
    std::vector<BYTE> chained = BlockBytes(hData);
    ::GlobalFree(hData);
    // Item has four letters like Open, so both records take 23 bytes.
    chained.resize(46);
    EXPECT_TRUE(OXReadToolbarButtonRecord(guarded.Place(chained), chained.size(), read));
    // One byte is missing from the second record. Reading the first fails too, so the reader
    // checks the record that a continuation leads to.
    chained.resize(45);
    EXPECT_FALSE(OXReadToolbarButtonRecord(guarded.Place(chained), chained.size(), read));
}

// A drop record over a data object made from the given button record.
class DropData
{
public:
    explicit DropData(const OXTOOLBARBUTTONRECORD& record)
    {
        // The data source takes over the memory block, so it is not freed here.
        m_source.CacheGlobalData(OXToolbarButtonFormat(), OXWriteToolbarButtonRecords(&record, 1));
        // FALSE: the data object does not release the interface, which belongs to m_source.
        // Declared after m_source, it is also destroyed first.
        m_object.Attach(m_source.GetInterface(), FALSE);
    }
    OXDROPTARGETRECORD Record(CWnd* pWnd, CPoint point, DWORD keys = 0, DROPEFFECT effect = DROPEFFECT_MOVE)
    {
        // Zeroed first, so nResult starts at 0 and a test sees what the bar put there. The record
        // points at m_object, so this DropData must outlive it.
        OXDROPTARGETRECORD record = {};
        record.pWnd = pWnd;
        record.pDataObject = &m_object;
        record.dwKeyState = keys;
        record.x = point.x;
        record.y = point.y;
        record.dropEffect = effect;
        return record;
    }

private:
    COleDataSource m_source;
    COleDataObject m_object;
};

TEST_F(CoolToolBarCustomize, ACustomInsertOrADropBeforeACustomButtonMovesIt)
{
    TestComboButton first, second;
    const int firstPosition = Register(&first, 7005);
    const int secondPosition = Register(&second, 7006);
    SetButtons({100, 101, 102});
    bar.SetCustomizable(TRUE, TRUE);
    ASSERT_TRUE(bar.InsertCustomButton(1, firstPosition));
    // Inserted where the first one is: the first moves on and keeps its entry.
    ASSERT_TRUE(bar.InsertCustomButton(1, secondPosition));
    EXPECT_EQ((std::vector<int>{100, 7006, 7005, 101, 102}), Ids());
    EXPECT_EQ(&second.m_combo, bar.GetCustomButtonWnd(1));
    EXPECT_EQ(&first.m_combo, bar.GetCustomButtonWnd(2));

    // A drop from elsewhere before both.
    OXTOOLBARBUTTONRECORD button;
    button.nID = 104;
    DropData data(button);
    // iButton 0 without TBIMHT_AFTER: the drop goes in front of the first button. The mark is set
    // by hand in place of a drag over the bar.
    TBINSERTMARK mark = {0, 0};
    bar.SendMessage(TB_SETINSERTMARK, 0, (LPARAM)&mark);
    OXDROPTARGETRECORD drop = data.Record(&bar, CPoint(0, 0));
    EXPECT_TRUE(bar.OnDrop(&drop));
    EXPECT_EQ((std::vector<int>{104, 100, 7006, 7005, 101, 102}), Ids());
    EXPECT_EQ(&second.m_combo, bar.GetCustomButtonWnd(2));
    EXPECT_EQ(&first.m_combo, bar.GetCustomButtonWnd(3));
    EXPECT_FALSE(bar.IsCustomButton(1));
    EXPECT_EQ(3, bar.FindCustomButtonByCtrlID(7005));
}

TEST_F(CoolToolBarCustomize, ACustomButtonsWindowFollowsButtonsInsertedOrDeletedBeforeIt)
{
    TestComboButton combo;
    const int position = Register(&combo, 7007);
    bar.SetCustomizable(TRUE, TRUE);
    // The menu commands act on the current button, so it is chosen just before each one.
    const auto menuCommand = [&](int current, UINT command)
    {
        bar.SetCurrentButton(current);
        bar.SendMessage(WM_COMMAND, command, 0);
    };
    // Each change adds or removes one button before the custom button. The two separator commands
    // reach the same list from either side of the gap.
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::vector<int> after;
    } cases[] = {
        {"a drop before it",
         [&]
         {
             OXTOOLBARBUTTONRECORD button;
             button.nID = 104;
             DropData data(button);
             TBINSERTMARK mark = {0, 0};
             bar.SendMessage(TB_SETINSERTMARK, 0, (LPARAM)&mark);
             OXDROPTARGETRECORD drop = data.Record(&bar, CPoint(0, 0));
             EXPECT_TRUE(bar.OnDrop(&drop));
         },
         {104, 100, 101, 7007, 102}},
        {"Put Separator Before", [&] { menuCommand(1, ID_OXCTB_SEPARATOR_BEFORE); }, {100, 0, 101, 7007, 102}},
        {"Put Separator After", [&] { menuCommand(0, ID_OXCTB_SEPARATOR_AFTER); }, {100, 0, 101, 7007, 102}},
        {"Delete", [&] { menuCommand(0, ID_OXCTB_DELETE); }, {101, 7007, 102}},
    };
    for (const Case& c : cases)
    {
        SetButtons({100, 101, 102});
        ASSERT_TRUE(bar.InsertCustomButton(2, position)) << c.what;
        ASSERT_EQ(ComboPlaceOver(bar, 2), PlaceOf(bar, bar.GetCustomButtonWnd(2))) << c.what;
        c.change();
        ASSERT_EQ(c.after, Ids()) << c.what;
        // Found anew by id: 3 after the drop and the separators, 1 after Delete.
        const int index = bar.FindCustomButtonByCtrlID(7007);
        ASSERT_NE(-1, index) << c.what;
        EXPECT_EQ(ComboPlaceOver(bar, index), PlaceOf(bar, bar.GetCustomButtonWnd(index))) << c.what;
        // The custom button is taken off so that the next round can insert the same object again.
        ASSERT_TRUE(bar.DeleteButton(index));
    }
}

TEST_F(CoolToolBarCustomize, AtIdleCustomButtonWindowsCatchUpWithTheirButtons)
{
    TestComboButton combo;
    const int position = Register(&combo, 7010);
    SetButtons({100, 101});
    ASSERT_TRUE(bar.InsertCustomButton(1, position));
    // The framework's idle pass, as after every batch of messages.
    const auto idle = [&]
    {
        // The first TRUE is the message's wParam, which disables items without a handler; the
        // other two send it to all levels and to permanent windows only.
        frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    };
    idle();
    ASSERT_EQ(ComboPlaceOver(bar, 1), PlaceOf(bar, &combo.m_combo));
    // Wider buttons move the separator; the frame lays the bar out again.
    bar.SetSizes(CSize(40, 30), CSize(16, 15));
    frame.RecalcLayout();
    idle();
    EXPECT_EQ(ComboPlaceOver(bar, 1), PlaceOf(bar, &combo.m_combo));
}

// A main window with dock bars on every side; its object is the test's.
class DockingFrame : public CFrameWnd
{
public:
    // CFrameWnd deletes itself here, which must not happen to an object on the stack.
    void PostNcDestroy() override {}
};

TEST_F(CoolToolBarCustomize, FloatingAndDockingSwapTheFloatingOnlyAndDockedOnlyButtons)
{
    TestComboButton floatingOnly, dockedOnly;
    const int floatingPosition = Register(&floatingOnly, 7008, OXCBD_SHOWFLOAT, 2);
    const int dockedPosition = Register(&dockedOnly, 7009, OXCBD_SHOWHORZ | OXCBD_SHOWVERT, 3);
    DockingFrame mainFrame;
    ASSERT_TRUE(mainFrame.Create(NULL, L"bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 340)));
    // The frame gets its dock bars here and the bar its permission below; both are needed before
    // DockControlBar.
    mainFrame.EnableDocking(CBRS_ALIGN_ANY);
    TestBar docking;
    ASSERT_TRUE(docking.Create(&mainFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC, 4002));
    ASSERT_TRUE(docking.LoadToolBar(28134));
    const UINT ids[] = {100, 101, 102};
    ASSERT_TRUE(docking.SetButtons(ids, 3));
    docking.EnableDocking(CBRS_ALIGN_ANY);
    mainFrame.DockControlBar(&docking, AFX_IDW_DOCKBAR_TOP);
    mainFrame.RecalcLayout();
    ASSERT_TRUE(docking.InsertCustomButton(1, floatingPosition));
    // Index 3 counts the button just inserted: 100, 7008, 101, 7009, 102.
    ASSERT_TRUE(docking.InsertCustomButton(3, dockedPosition));

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool floating;
    } steps[] = {
        {"docked at the top", [] {}, false},
        {"floated", [&] { mainFrame.FloatControlBar(&docking, CPoint(200, 300)); }, true},
        {"docked again", [&] { mainFrame.DockControlBar(&docking, AFX_IDW_DOCKBAR_TOP); }, false},
    };
    for (const Step& step : steps)
    {
        step.change();
        ASSERT_EQ(step.floating, docking.IsFloating() != FALSE) << step.what;
        // The indexes hold for all steps, since a swap changes the kind of a button and not its
        // place.
        const struct
        {
            TestComboButton& button;
            int index;
            bool shown;
            int image;
        } buttons[] = {{floatingOnly, 1, step.floating, 2}, {dockedOnly, 3, !step.floating, 3}};
        for (const auto& b : buttons)
        {
            // Shown: a separator with the window over it; not shown: a plain button with the
            // replacement image, its window hidden.
            UINT id = 0, style = 0;
            int image = 0;
            docking.GetButtonInfo(b.index, id, style, image);
            const UINT expectedId = (UINT)b.button.m_combo.GetDlgCtrlID();
            EXPECT_EQ(expectedId, id) << step.what;
            EXPECT_EQ(b.shown, (style & TBSTYLE_SEP) != 0) << step.what << " " << id;
            // The window's own style bit, since IsWindowVisible would also depend on the windows
            // above it.
            EXPECT_EQ(b.shown, (b.button.m_combo.GetStyle() & WS_VISIBLE) != 0) << step.what << " " << id;
            if (b.shown)
                EXPECT_EQ(ComboPlaceOver(docking, b.index), PlaceOf(docking, &b.button.m_combo))
                    << step.what << " " << id;
            else
                EXPECT_EQ(b.image, image) << step.what << " " << id;
        }
    }
    // The windows go while docking and both combos still exist; the frame object itself stays, as
    // PostNcDestroy does not delete it.
    mainFrame.DestroyWindow();
}

TEST_F(CoolToolBarCustomize, DropsFromElsewhereInsertNewCommandsOnly)
{
    SetButtons({100, 101});
    bar.SetCustomizable(TRUE, TRUE);
    CRect rect;
    // The bar is not rebuilt between cases, so the lists accumulate: the separator appended by the
    // third case lies behind 105 in the fourth.
    struct Case
    {
        int id;
        const wchar_t* text;
        DROPEFFECT over;
        std::vector<int> after;
        const wchar_t* insertedText;
    } cases[] = {
        {100, L"Present", DROPEFFECT_NONE, {100, 101}, nullptr},
        {-5, L"Negative", DROPEFFECT_NONE, {100, 101}, nullptr},
        {0, L"", DROPEFFECT_MOVE, {100, 101, 0}, nullptr},
        {105, L"Save\tCtrl+S", DROPEFFECT_MOVE, {100, 101, 105, 0}, L"Save"},
    };
    for (const Case& c : cases)
    {
        OXTOOLBARBUTTONRECORD button;
        button.nID = c.id;
        button.sText = c.text;
        button.nImage = 1;
        button.nStyle = c.id == 0 ? TBSTYLE_SEP : 0;
        DropData data(button);
        // The right half of the second button: the mark goes after it.
        bar.GetItemRect(1, rect);
        const CPoint point(rect.right - 2, rect.CenterPoint().y);
        OXDROPTARGETRECORD over = data.Record(&bar, point);
        EXPECT_TRUE(bar.SendMessage(WM_OXDRAGENTER, 0, (LPARAM)&over));
        EXPECT_EQ((LRESULT)c.over, over.nResult) << c.id;
        OXDROPTARGETRECORD drop = data.Record(&bar, point);
        bar.SendMessage(WM_OXDROP, 0, (LPARAM)&drop);
        // During the drag nResult is the drop effect; after a drop it tells whether the drop was
        // taken.
        EXPECT_EQ(c.over != DROPEFFECT_NONE, drop.nResult != 0) << c.id;
        EXPECT_EQ(c.after, Ids()) << c.id;
        if (c.insertedText != nullptr)
        {
            // The text is cut at the tab, so the shortcut does not appear on the button.
            EXPECT_EQ(CString(c.insertedText), bar.GetButtonText(2));
        }
        OXDROPTARGETRECORD leave = data.Record(&bar, point);
        bar.SendMessage(WM_OXDRAGLEAVE, 0, (LPARAM)&leave);
    }
    // A parent that refuses the insert refuses the drop.
    frame.onNotify = [](NMHDR* header, LRESULT& result)
    {
        result = 0;
        // The answer 0 to TBN_QUERYINSERT says no; 104 is not on the bar and would otherwise be
        // accepted.
        return header->code == TBN_QUERYINSERT;
    };
    OXTOOLBARBUTTONRECORD button;
    button.nID = 104;
    DropData data(button);
    OXDROPTARGETRECORD over = data.Record(&bar, CPoint(2, 2));
    bar.SendMessage(WM_OXDRAGOVER, 0, (LPARAM)&over);
    EXPECT_EQ((LRESULT)DROPEFFECT_NONE, over.nResult);
    TBINSERTMARK mark = {};
    bar.SendMessage(TB_GETINSERTMARK, 0, (LPARAM)&mark);
    EXPECT_EQ(-1, mark.iButton);
}

TEST_F(CoolToolBarCustomize, DroppingAButtonNearItselfAddsOrRemovesSeparators)
{
    bar.SetCustomizable(TRUE, TRUE);
    struct Case
    {
        // Both are indexes before the drop, in 100, 101, 0, 102, 103; the flag below picks the
        // side of the marked button.
        int dragged, mark;
        bool after;
        std::vector<int> result;
    } cases[] = {
        {3, 3, false, {100, 101, 0, 102, 0, 103}}, // just before itself: a separator after it
        {1, 1, false, {100, 101, 0, 102, 103}},    // ... unless one is there
        {1, 1, true, {100, 0, 101, 0, 102, 103}},  // just after itself: a separator before it
        {3, 3, true, {100, 101, 0, 102, 103}},     // ... unless one is there
        {1, 2, true, {100, 101, 102, 103}},        // past the separator after it: removed
        {1, 3, false, {100, 101, 102, 103}},
        {3, 2, false, {100, 101, 102, 103}}, // before the separator before it: removed
        {3, 1, true, {100, 101, 102, 103}},
        {0, 4, true, {101, 0, 102, 103, 100}}, // elsewhere: moved
        {4, 0, false, {103, 100, 101, 0, 102}},
    };
    for (const Case& c : cases)
    {
        SetButtons({100, 101, 0, 102, 103});
        OXTOOLBARBUTTONRECORD button;
        button.nID = (int)bar.GetItemID(c.dragged);
        DropData data(button);
        // The state of a drag that began on this bar, set by hand. Without it the id would count
        // as present already and be refused, as in a drop from elsewhere.
        bar.m_bDragging = TRUE;
        bar.m_nDraggedButton = c.dragged;
        // For {1, 2, true} the mark is behind the separator at index 2, next to 102. 101 would
        // pass only a separator, so the separator goes and the order of the buttons stays. For {0,
        // 4, true} 100 passes other buttons and is really moved.
        TBINSERTMARK mark = {c.mark, c.after ? (DWORD)TBIMHT_AFTER : 0};
        bar.SendMessage(TB_SETINSERTMARK, 0, (LPARAM)&mark);
        OXDROPTARGETRECORD drop = data.Record(&bar, CPoint(0, 0));
        EXPECT_TRUE(bar.OnDrop(&drop));
        EXPECT_TRUE(drop.nResult) << c.dragged << " " << c.mark << " " << c.after;
        EXPECT_EQ(c.result, Ids()) << c.dragged << " " << c.mark << " " << c.after;
        bar.m_bDragging = FALSE;
        bar.m_nDraggedButton = -1;
    }
}

TEST_F(CoolToolBarCustomize, StandardCustomisationOffersTheCustomizableCommands)
{
    const UINT commands[] = {28135, 100};
    bar.SetCustomizableCommands(commands, 2);
    bar.SetCustomizable(TRUE, FALSE);
    struct Case
    {
        int item;
        // Counts characters with the terminator: 4 leaves room for Sho.
        int textSize;
        LRESULT result;
        int id;
        const wchar_t* text;
    } cases[] = {
        {0, 64, TRUE, 28135, L"Show categorized"},
        {0, 4, TRUE, 28135, L"Sho"},
        {1, 64, TRUE, 100, L"???"},
        {2, 64, FALSE, 0, L""},
        {-1, 64, FALSE, 0, L""},
    };
    for (const Case& c : cases)
    {
        WCHAR text[64] = L"";
        // Zeroed, as is the text, so an index outside the two commands can be seen to change
        // nothing: id 0 and empty text.
        NMTOOLBARW info = {};
        info.hdr.hwndFrom = bar.m_hWnd;
        info.hdr.idFrom = 4000;
        info.hdr.code = TBN_GETBUTTONINFOW;
        info.iItem = c.item;
        info.pszText = text;
        info.cchText = c.textSize;
        EXPECT_EQ(c.result, frame.SendMessage(WM_NOTIFY, 4000, (LPARAM)&info)) << c.item;
        EXPECT_EQ(c.id, info.tbButton.idCommand) << c.item;
        EXPECT_EQ(CString(c.text), CString(text)) << c.item;
        if (c.result)
        {
            EXPECT_EQ(c.item, info.tbButton.iBitmap);
            EXPECT_EQ(TBSTATE_ENABLED, info.tbButton.fsState);
        }
    }
    // The control's own questions are answered without the parent.
    NMTOOLBARW query = {};
    query.hdr.hwndFrom = bar.m_hWnd;
    query.hdr.idFrom = 4000;
    query.hdr.code = TBN_QUERYDELETE;
    // TRUE permits: with no onNotify set, removal and insertion are both allowed.
    EXPECT_EQ(TRUE, frame.SendMessage(WM_NOTIFY, 4000, (LPARAM)&query));
    query.hdr.code = TBN_QUERYINSERT;
    EXPECT_EQ(TRUE, frame.SendMessage(WM_NOTIFY, 4000, (LPARAM)&query));
}

} // namespace
