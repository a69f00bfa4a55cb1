// The cool toolbar's saved settings on real windows, with the application profile under a
// registry key of each test's own: what is written, what a fresh bar gets back, what an ini-file
// profile and a bar that is not customisable do, and stored values that must be refused.
#include "CoolToolBarTestSupport.h"
#include "ToolkitProfile.h"
#include "support/HostWindow.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using toolkittest::ComboPlaceOver;
using toolkittest::NotifyFrame;
using toolkittest::PlaceOf;
using toolkittest::TestBar;
using toolkittest::TestComboButton;
using toolkittest::TestProfileApp;

// MakeBar passes the length of this array as a literal 6, so a change in the number of ids has to
// be made there too.
const UINT kCommands[] = {100, 101, 102, 103, 104, 105};
typedef std::vector<BYTE> Bytes;

// An application whose profile is an ini file of its own, deleted when the object goes.
class IniProfileApp : public CWinApp
{
public:
    IniProfileApp()
    {
        WCHAR folder[MAX_PATH] = L"";
        ::GetTempPathW(MAX_PATH, folder);
        m_path.Format(L"%sReelmillToolbar-%lu-%lu.ini", folder, ::GetCurrentProcessId(), ::GetTickCount());
        // CWinApp frees m_pszProfileName with free() when it is destroyed, so the replacement has
        // to come from the C heap, which is why _wcsdup makes it. Freeing the old value first is
        // harmless if it is still NULL.
        free((void*)m_pszProfileName);
        m_pszProfileName = _wcsdup(m_path);
    }
    // Several tests expect no file to have been written at all; DeleteFileW then just fails and
    // the result is ignored.
    ~IniProfileApp() override { ::DeleteFileW(m_path); }
    bool FileExists() const { return ::GetFileAttributesW(m_path) != INVALID_FILE_ATTRIBUTES; }

private:
    CString m_path;
};

// Reads a binary value back as it lies in the profile. An entry that cannot be read gives an empty
// vector, so a test that needs the value to exist must check for that itself.
Bytes StoredBytes(CWinApp& app, LPCWSTR section, LPCWSTR entry)
{
    LPBYTE data = NULL;
    UINT size = 0;
    if (!app.GetProfileBinary(section, entry, &data, &size)) return Bytes();
    Bytes bytes(data, data + size);
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller, so it is
    // released here once the bytes are copied.
    delete[] data;
    return bytes;
}

// A value and its "_Size" entry, the size given or the value's own.
void Store(CWinApp& app, LPCWSTR section, const CString& entry, Bytes bytes, int size = -1)
{
    app.WriteProfileBinary(section, entry, bytes.data(), (UINT)bytes.size());
    // The size is a separate entry, so it can be made to disagree with the value: a test passes
    // the true size plus 4 to claim bytes that are not there. As -1 means "use the real size", a
    // stored size of -1 cannot be asked for.
    app.WriteProfileInt(section, entry + L"_Size", size == -1 ? (int)bytes.size() : size);
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class CoolToolBarSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, host.m_hWnd);
        ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 200), &host));
        MakeBar(bar, 4000);
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The failure is
    // recorded, but a test body calling MakeBar carries on with the unfinished bar.
    void MakeBar(TestBar& target, UINT id)
    {
        ASSERT_TRUE(target.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC, id));
        ASSERT_TRUE(target.LoadToolBar(28134));
        // The control restores only commands the bar describes: all of them are customisable.
        target.SetCustomizableCommands(kCommands, 6);
    }
    // Buttons by id (0 a separator), images 0.. in order.
    static void SetButtons(TestBar& target, std::vector<UINT> ids)
    {
        ASSERT_TRUE(target.SetButtons(ids.data(), (int)ids.size()));
    }
    // Commands in bar order. A plain separator shows as 0, while a custom button shows under its
    // own id although it sits on a separator.
    static std::vector<int> Ids(TestBar& target)
    {
        std::vector<int> ids;
        for (int i = 0; i < target.GetCount(); ++i) ids.push_back((int)target.GetItemID(i));
        return ids;
    }
    // Gives back the catalogue position, which is what InsertCustomButton expects; the id is what
    // Ids() later reports.
    int Register(COXCustomButton* object, int id) { return catalogue.Register(object, id); }

    // Members are destroyed in reverse order: the catalogue entries go first, then the bar, the
    // frame and the host, so child windows go before their parents. Keep that order when adding
    // members.
    testsupport::HostWindow host;
    NotifyFrame frame;
    TestBar bar;
    toolkittest::CatalogueEntries catalogue;
};

TEST_F(CoolToolBarSettings, OneButtonIsStoredInTheFrameworksArchiveFormat)
{
    TestProfileApp app;
    SetButtons(bar, {100});
    ASSERT_TRUE(bar.SetButtonText(0, L"Open"));
    bar.SetCustomizable(TRUE, TRUE);
    ASSERT_TRUE(bar.SaveSettings(L"Bars", L"Main", FALSE));
    // Numbers are little-endian: a count of 1, then a 13-byte fixed part that starts with command
    // 100 (0x64), then the text as CArchive writes a Unicode CString: the mark FF FE FF, a length
    // byte of 4 and four 2-byte characters. That makes 4 + 13 + 4 + 8 = 29 bytes.
    const Bytes expected = {0x01, 0, 0,    0,    0x64, 0,    0,   0, 0,   0, 0,   0, 0x00, 0x01, 0,
                            0,    0, 0xFF, 0xFE, 0xFF, 0x04, 'O', 0, 'p', 0, 'e', 0, 'n',  0};
    EXPECT_EQ(expected, StoredBytes(app, L"Bars", L"Main_ButtonsSettings"));
    EXPECT_EQ(expected.size(), app.GetProfileInt(L"Bars", L"Main_ButtonsSettings_Size", -1));
    // With no custom button on the bar the list is still written, as a bare count of zero.
    EXPECT_EQ((Bytes{0, 0, 0, 0}), StoredBytes(app, L"Bars", L"Main_CustomButtonsPositions"));
    EXPECT_EQ(4u, app.GetProfileInt(L"Bars", L"Main_CustomButtonsPositions_Size", -1));
    // The control's own state sits beside them; no properties were asked for.
    EXPECT_TRUE(app.HasValue(L"Bars", L"Main"));
    EXPECT_FALSE(app.HasValue(L"Bars_Main", L"List"));
}

TEST_F(CoolToolBarSettings, AFreshBarGetsTheButtonsAndTheLookBack)
{
    TestProfileApp app;
    TestComboButton combo;
    const int position = Register(&combo, 7001);
    SetButtons(bar, {100, 101, 0, 102, 103});
    bar.SetCustomizable(TRUE, TRUE);
    // Inserting at index 2 puts the custom button before the separator, which moves to index 3;
    // command 103 ends up at index 5.
    ASSERT_TRUE(bar.InsertCustomButton(2, position));
    ASSERT_TRUE(bar.SetButtonText(0, L"New"));
    ASSERT_TRUE(bar.SetButtonText(1, L"Open"));
    // "Open" becomes image only: its text is kept hidden.
    bar.SetCurrentButton(1);
    // The command acts on the current button, so SetCurrentButton has to come first.
    bar.SendMessage(WM_COMMAND, ID_OXCTB_IMAGE_ONLY, 0);
    ASSERT_EQ(CString(), bar.GetButtonText(1));
    UINT id = 0, style = 0;
    int image = 0;
    // The id and style are read first so that writing them back changes only the image. Image 5 is
    // not the one command 103 got from its place in the order, so finding it later proves that it
    // was stored.
    bar.GetButtonInfo(5, id, style, image);
    bar.SetButtonInfo(5, id, style, 5);
    bar.ModifyStyle(0, TBSTYLE_LIST);
    ASSERT_TRUE(bar.SetIndent(5));
    // Each colour gets a different red part, so two colours stored or loaded in each other's place
    // would be noticed.
    for (int i = 0; i < OXCTB_CLR_COUNT; ++i) bar.SetButtonColor(i, RGB(10 * i, 2, 3));
    ASSERT_TRUE(bar.SetButtonsMinMaxWidth(30, 90));
    ASSERT_EQ((std::vector<int>{100, 101, 7001, 0, 102, 103}), Ids(bar));
    ASSERT_TRUE(bar.SaveSettings(L"Bars", L"Main"));

    TestBar fresh;
    MakeBar(fresh, 4001);
    // The new bar starts with commands that were not saved, so the saved ones can only come from
    // the load.
    SetButtons(fresh, {104, 105});
    ASSERT_TRUE(fresh.LoadSettings(L"Bars", L"Main"));
    // The control's restore keeps no plain separator; the custom button comes back at its index.
    EXPECT_EQ((std::vector<int>{100, 101, 7001, 102, 103}), Ids(fresh));
    EXPECT_TRUE(fresh.IsCustomizable(TRUE));
    ASSERT_TRUE(fresh.IsCustomButton(2));
    // The registered object's own window already belongs to the first bar, so the second bar has
    // to get a clone; exactly one is made, and its window is the one the new bar reports.
    ASSERT_EQ(1u, combo.clones.size());
    EXPECT_EQ(combo.clones[0]->GetButtonWnd(), fresh.GetCustomButtonWnd(2));
    EXPECT_TRUE(fresh.GetButtonStyle(2) & TBSTYLE_SEP);
    // Command 103 was at index 5 when saved and is at index 4 here, because the plain separator
    // was not restored.
    fresh.GetButtonInfo(4, id, style, image);
    EXPECT_EQ(5, image);
    fresh.GetButtonInfo(1, id, style, image);
    EXPECT_EQ(1, image);
    EXPECT_EQ(CString(L"New"), fresh.GetButtonText(0));
    EXPECT_EQ(CString(), fresh.GetButtonText(1));
    CString hidden;
    EXPECT_TRUE(fresh.GetHiddenText(101, hidden));
    EXPECT_EQ(CString(L"Open"), hidden);
    EXPECT_TRUE(fresh.GetStyle() & TBSTYLE_LIST);
    EXPECT_EQ(5, fresh.GetIndent());
    for (int i = 0; i < OXCTB_CLR_COUNT; ++i) EXPECT_EQ(RGB(10 * i, 2, 3), fresh.GetButtonColor(i)) << i;
    EXPECT_EQ(30, fresh.MinButtonWidth());
    EXPECT_EQ(90, fresh.MaxButtonWidth());
    // "Image and Text" brings the hidden text back.
    fresh.SetCurrentButton(1);
    fresh.SendMessage(WM_COMMAND, ID_OXCTB_IMAGE_AND_TEXT, 0);
    EXPECT_EQ(CString(L"Open"), fresh.GetButtonText(1));
}

TEST_F(CoolToolBarSettings, ABarThatIsNotCustomisableKeepsOnlyItsLook)
{
    TestProfileApp app;
    SetButtons(bar, {100, 101});
    bar.ModifyStyle(0, TBSTYLE_LIST);
    ASSERT_TRUE(bar.SetIndent(7));
    // SetCustomizable was never called on this bar, so only the properties under "Bars_Plain" are
    // expected, and no button values.
    ASSERT_TRUE(bar.SaveSettings(L"Bars", L"Plain"));
    EXPECT_FALSE(app.HasValue(L"Bars", L"Plain_ButtonsSettings"));
    EXPECT_FALSE(app.HasValue(L"Bars", L"Plain_CustomButtonsPositions"));
    EXPECT_FALSE(app.HasValue(L"Bars", L"Plain"));
    EXPECT_EQ(1u, app.GetProfileInt(L"Bars_Plain", L"List", -1));
    EXPECT_EQ(7u, app.GetProfileInt(L"Bars_Plain", L"Indent", -1));
    EXPECT_EQ(0u, app.GetProfileInt(L"Bars_Plain", L"Customizable", -1));

    // Loading takes the look and leaves the buttons, whatever button values there are.
    Store(app, L"Bars", L"Plain_ButtonsSettings", Bytes{1, 2, 3});
    TestBar other;
    MakeBar(other, 4001);
    SetButtons(other, {104, 105});
    // The three bytes stored above cannot even hold the 4-byte count. The load still succeeds,
    // which shows that the button value is not read for such a bar.
    ASSERT_TRUE(other.LoadSettings(L"Bars", L"Plain"));
    EXPECT_EQ((std::vector<int>{104, 105}), Ids(other));
    EXPECT_TRUE(other.GetStyle() & TBSTYLE_LIST);
    EXPECT_EQ(7, other.GetIndent());
}

TEST_F(CoolToolBarSettings, LoadedButtonSizesTakeTheCustomButtonWindowsAlong)
{
    TestProfileApp app;
    TestComboButton combo;
    const int position = Register(&combo, 7002);
    SetButtons(bar, {100, 101});
    ASSERT_TRUE(bar.InsertCustomButton(1, position));
    // Checks the starting place, so that the same comparison after the load shows a window that
    // moved along and not one that was wrong from the start.
    ASSERT_EQ(ComboPlaceOver(bar, 1), PlaceOf(bar, &combo.m_combo));
    // Wider buttons: the custom button's separator moves to the right.
    app.WriteProfileInt(L"Bars_Wide", L"MinButtonsWidth", 60);
    app.WriteProfileInt(L"Bars_Wide", L"MaxButtonsWidth", 90);
    ASSERT_TRUE(bar.LoadSettings(L"Bars", L"Wide"));
    ASSERT_EQ(60, bar.MinButtonWidth());
    // The expected place is worked out again from the button's present rectangle, so a combo box
    // left at its old position would fail here.
    EXPECT_EQ(ComboPlaceOver(bar, 1), PlaceOf(bar, &combo.m_combo));
}

TEST_F(CoolToolBarSettings, AnIniProfileCannotHoldACustomisableBar)
{
    IniProfileApp app;
    SetButtons(bar, {100, 101});
    bar.SetCustomizable(TRUE, FALSE);
    EXPECT_FALSE(bar.SaveSettings(L"Bars", L"Main"));
    // The refusal has to come before anything is written: even the properties, which an ini file
    // could hold, must not create it.
    EXPECT_FALSE(app.FileExists());
    bar.SetCustomizable(TRUE, TRUE);
    EXPECT_FALSE(bar.SaveSettings(L"Bars", L"Main"));
    EXPECT_FALSE(app.FileExists());
    EXPECT_FALSE(bar.LoadSettings(L"Bars", L"Main"));
    EXPECT_EQ((std::vector<int>{100, 101}), Ids(bar));
}

TEST_F(CoolToolBarSettings, TextTypeNotSetAfterShownTextsEmptiesThem)
{
    TestProfileApp app;
    bar.SetButtonTextFromID(0, 0xFFFF, TTID_PLAIN);
    ASSERT_EQ(CString(L"Categorized"), bar.GetButtonText(0));
    // Only this one property exists in the section; the load must succeed without the others.
    app.WriteProfileInt(L"Bars_Main", L"TextType", TTID_NOTSET);
    ASSERT_TRUE(bar.LoadSettings(L"Bars", L"Main"));
    EXPECT_EQ(TTID_NOTSET, bar.GetTextType());
    EXPECT_EQ(CString(), bar.GetButtonText(0));
    EXPECT_EQ(CString(), bar.GetButtonText(1));
}

TEST_F(CoolToolBarSettings, DamagedButtonValuesLeaveTheBarAsItWas)
{
    TestProfileApp app;
    TestComboButton combo;
    const int position = Register(&combo, 7002);
    SetButtons(bar, {100, 101, 102});
    bar.SetCustomizable(TRUE, TRUE);
    ASSERT_TRUE(bar.SaveSettings(L"Bars", L"Main", FALSE));
    const Bytes buttons = StoredBytes(app, L"Bars", L"Main_ButtonsSettings");
    const Bytes positions = StoredBytes(app, L"Bars", L"Main_CustomButtonsPositions");
    ASSERT_FALSE(buttons.empty());

    const CString buttonsEntry = L"Main_ButtonsSettings", positionsEntry = L"Main_CustomButtonsPositions";
    // A count of 1 and the 13-byte fixed part of a record, 17 bytes without a text, so that cases
    // can add a damaged string of their own.
    const Bytes oneRecord = {1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    Bytes truncated(buttons.begin(), buttons.end() - 1);
    Bytes overCounted = buttons;
    // The lowest byte of the count: it now claims four records where three were saved.
    overCounted[0] = 4;
    Bytes trailing = buttons;
    trailing.push_back(0);
    // Each case damages one value. "String past the end" announces 16 characters (0x10) with only
    // two following. "Four billion" uses the archive's longer length forms: FF leads to a 16-bit
    // length, FFFF there to a 32-bit one, here 0xFFFFFFFE, so doubling it for 2-byte characters
    // would wrap in 32 bits. The over-counted positions claim two entries but have the eight bytes
    // of one.
    struct Case
    {
        const char* name;
        CString entry;
        Bytes bytes;
        int size;            // -1: the value's own
        const wchar_t* text; // stored as text instead
    } cases[] = {
        {"truncated", buttonsEntry, truncated, -1, nullptr},
        {"over-counted", buttonsEntry, overCounted, -1, nullptr},
        {"bytes after the last record", buttonsEntry, trailing, -1, nullptr},
        {"string past the end", buttonsEntry, Concat({oneRecord, {0xFF, 0xFE, 0xFF, 0x10, 'O', 0, 'p', 0}}), -1,
         nullptr},
        {"string length of four billion", buttonsEntry,
         Concat({oneRecord, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}}), -1, nullptr},
        {"negative count", buttonsEntry, {0xFF, 0xFF, 0xFF, 0xFF}, -1, nullptr},
        {"count of two billion", buttonsEntry, Concat({{0xFF, 0xFF, 0xFF, 0x7F}, oneRecord}), -1, nullptr},
        {"size larger than the value", buttonsEntry, buttons, (int)buttons.size() + 4, nullptr},
        {"text value", buttonsEntry, {}, 10, L"ABCDEFGHIJ"},
        {"positions over-counted", positionsEntry, {2, 0, 0, 0, 1, 0, 0, 0, 0x52, 0x1B, 0, 0}, -1, nullptr},
        {"positions cut", positionsEntry, {1, 0, 0, 0, 1, 0, 0, 0, 0x52}, -1, nullptr},
    };

    // The bar now differs from what was saved, with a custom button a load would remove.
    SetButtons(bar, {103, 104});
    ASSERT_TRUE(bar.InsertCustomButton(1, position));
    const std::vector<int> before = Ids(bar);
    ASSERT_EQ((std::vector<int>{103, 7002, 104}), before);
    for (const Case& c : cases)
    {
        // Both sound values are written again before each case, so the failure comes from that
        // case's damage alone and nothing is left over from the one before.
        Store(app, L"Bars", buttonsEntry, buttons);
        Store(app, L"Bars", positionsEntry, positions);
        if (c.text != nullptr)
        {
            app.WriteProfileString(L"Bars", c.entry, c.text);
            app.WriteProfileInt(L"Bars", c.entry + L"_Size", c.size);
        }
        else
            Store(app, L"Bars", c.entry, c.bytes, c.size);
        // Both values must be checked before the bar is touched. A removed count of 0 also rules
        // out a load that takes the custom button off and then puts it back.
        EXPECT_FALSE(bar.LoadSettings(L"Bars", L"Main", FALSE)) << c.name;
        EXPECT_EQ(before, Ids(bar)) << c.name;
        EXPECT_TRUE(bar.IsCustomButton(1)) << c.name;
        EXPECT_EQ(0, combo.removed) << c.name;
        // Nothing stored is lost.
        if (c.text == nullptr)
        {
            // The text case is left out because its value is a string and its bytes field is
            // empty.
            EXPECT_EQ(c.bytes, StoredBytes(app, L"Bars", c.entry)) << c.name;
        }
    }
    // The sound values load.
    Store(app, L"Bars", buttonsEntry, buttons);
    Store(app, L"Bars", positionsEntry, positions);
    EXPECT_TRUE(bar.LoadSettings(L"Bars", L"Main", FALSE));
    EXPECT_EQ((std::vector<int>{100, 101, 102}), Ids(bar));
    // The settings were saved before the custom button was inserted, so a load that works replaces
    // the buttons and removes it, once.
    EXPECT_EQ(1, combo.removed);
}

} // namespace
