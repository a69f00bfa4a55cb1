/*
 * Exercises a single cell object without a grid or a window: its initial property flags, what
 * getters answer for unset properties, number texts, type conversions, and how properties pass
 * from cell to cell. Most checks set something through one method and read it back through
 * another, often together with the property bit that records it. Expected number texts and colours
 * are built from the current locale and system colours, so the tests do not depend on one
 * machine's settings.
 */
#include "widgets/grid/UGCell.h"
#include <gtest/gtest.h>
#include <string>

namespace
{

// The buffer starts zeroed, so a failed query gives an empty string instead of stray characters.
std::wstring LocaleText(LCTYPE type)
{
    wchar_t buffer[16] = {};
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 16);
    return buffer;
}

// Makes a null text visible as "<null>", so that a comparison can tell it from an empty text and a
// failure can print it.
std::wstring Text(CUGCell& cell)
{
    LPCTSTR text = cell.GetText();
    return text ? std::wstring(text) : std::wstring(L"<null>");
}

} // namespace

TEST(GridCell, FreshCellHasItsInitialPropertiesSet)
{
    CUGCell cell;
    EXPECT_EQ(nullptr, cell.GetText());
    EXPECT_EQ(1, cell.GetDataType());
    EXPECT_EQ(UG_ALIGNLEFT, cell.GetAlignment());
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), cell.GetBackColor());
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), cell.GetTextColor());
    EXPECT_EQ(0, cell.GetCellTypeIndex());
    EXPECT_EQ(0, cell.GetCellTypeStyle());
    EXPECT_EQ(0, cell.IsPropertySet(UGCELL_TEXT_SET));
    EXPECT_EQ(1, cell.IsPropertySet(UGCELL_BACKCOLOR_SET));
    EXPECT_EQ(0x08008788u, cell.GetPropertyFlags());
    EXPECT_EQ(16, cell.GetXPStyle());
    EXPECT_EQ(nullptr, cell.GetLabel());
    EXPECT_EQ(nullptr, cell.GetFont());
    EXPECT_FALSE(cell.GetReadOnly());
    BOOL origin;
    int colOffset;
    long rowOffset;
    // Only the answer is checked, so the three outputs stay uninitialised and must not be read
    // here.
    EXPECT_EQ(1, cell.GetJoinInfo(&origin, &colOffset, &rowOffset));
    CString label = L"kept";
    // Without a label of its own the cell leaves the caller's string as it was, though it still
    // answers 1.
    EXPECT_EQ(1, cell.GetLabelText(&label));
    EXPECT_EQ(CString(L"kept"), label);
}

TEST(GridCell, UnsetPropertiesReadAsTheirDefaults)
{
    CUGCell cell;
    // With the bits cleared the getters answer with fallbacks: the alignment reads 0 here, not the
    // UG_ALIGNLEFT of a fresh cell.
    cell.SetPropertyFlags(0);
    EXPECT_EQ(0, cell.GetAlignment());
    EXPECT_EQ(1, cell.GetDataType());
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), cell.GetHighlightBackColor());
    EXPECT_EQ(0.0, cell.GetNumber());
}

TEST(GridCell, SettersSetTheirBitsAndAnEmptyTextClearsTheTextBit)
{
    struct Row
    {
        const char* name;
        void (*set)(CUGCell&);
        DWORD bit;
    };
    // Static, so that the font lambda can name it without a capture; a capturing lambda would not
    // convert to the plain function pointer in Row.
    static CFont font;
    const Row rows[] = {
        {"label", [](CUGCell& c) { c.SetLabel(L""); }, UGCELL_LABEL_SET},
        {"read-only", [](CUGCell& c) { c.SetReadOnly(5); }, UGCELL_READONLY_SET},
        {"type index", [](CUGCell& c) { c.SetCellTypeIndex(4); }, UGCELL_CELLTYPE_SET},
        {"type style", [](CUGCell& c) { c.SetCellTypeStyle(8); }, UGCELL_CELLTYPEEX_SET},
        {"font", [](CUGCell& c) { c.SetFont(&font); }, UGCELL_FONT_SET},
        {"highlight back", [](CUGCell& c) { c.SetHighlightBackColor(RGB(1, 2, 3)); }, UGCELL_HBACKCOLOR_SET},
        {"border", [](CUGCell& c) { c.SetBorder(UG_BDR_RAISED); }, UGCELL_BORDERSTYLE_SET},
    };
    for (const Row& row : rows)
    {
        CUGCell cell;
        // Some bits are set in a fresh cell, so clearing them first proves that the setter itself
        // set the one under test.
        cell.SetPropertyFlags(0);
        row.set(cell);
        EXPECT_EQ(1, cell.IsPropertySet(row.bit)) << row.name;
    }
    CUGCell cell;
    cell.SetReadOnly(5);
    // The flag is normalised: 5 goes in and 1 comes out.
    EXPECT_EQ(1, cell.GetReadOnly());

    cell.SetText(L"abc");
    // Currency is set in between to show that the empty text also puts the data type back to
    // string.
    cell.SetDataType(UGCELLDATA_CURRENCY);
    cell.SetText(L"");
    EXPECT_EQ(nullptr, cell.GetText());
    EXPECT_EQ(0, cell.IsPropertySet(UGCELL_TEXT_SET));
    EXPECT_EQ(UGCELLDATA_STRING, cell.GetDataType());
    cell.SetText(L"x");
    cell.SetText(nullptr);
    EXPECT_EQ(nullptr, cell.GetText());
}

TEST(GridCell, NumberTextsFollowTheLocale)
{
    const std::wstring point = LocaleText(LOCALE_SDECIMAL);
    const std::wstring thousands = LocaleText(LOCALE_STHOUSAND);
    // LOCALE_ILZERO is "0" where the locale writes no zero before the decimal separator, so 0.25
    // is expected as ".25" there and as "0.25" elsewhere.
    const std::wstring leadingZero = LocaleText(LOCALE_ILZERO) == L"0" ? L"" : L"0";
    struct Row
    {
        double number;
        std::wstring expected;
    };
    const Row rows[] = {
        {2.5, L"2" + point + L"5"},
        {0, L"0"},
        {1234.5, L"1" + thousands + L"234" + point + L"5"},
        {100, L"100"},
        {0.25, leadingZero + point + L"25"},
        {0.1, leadingZero + point + L"1"}, // not the binary expansion's noise digits
        {1234567, L"1" + thousands + L"234" + thousands + L"567"},
    };
    for (const Row& row : rows)
    {
        CUGCell cell;
        cell.SetNumber(row.number);
        EXPECT_EQ(UGCELLDATA_NUMBER, cell.GetDataType());
        EXPECT_EQ(row.expected, Text(cell)) << row.number;
        // Building the text must not round or replace the stored number.
        EXPECT_EQ(row.number, cell.GetNumber());
    }
}

TEST(GridCell, NumberTextLengthCountsOnlyAfterTheFirstRead)
{
    CUGCell cell;
    cell.SetNumber(2.5);
    // The text is made when it is first read, so the length is 0 until GetText has run; then "2.5"
    // counts 3.
    EXPECT_EQ(0, cell.GetTextLength());
    cell.GetText();
    EXPECT_EQ(3, cell.GetTextLength());
}

TEST(GridCell, FixedDecimalsAndUnlocalisedNumbers)
{
    CUGCell cell;
    cell.SetNumber(3.14159);
    cell.SetNumberDecimals(2);
    cell.SetDoNotLocalize(TRUE);
    EXPECT_EQ(L"3.14", Text(cell));
    // The decimals and the unlocalised setting outlive a new number: -0.5 is padded to two places
    // and keeps its leading zero and its point in whatever locale.
    cell.SetNumber(-0.5);
    EXPECT_EQ(L"-0.50", Text(cell));
}

TEST(GridCell, DataTypeConversions)
{
    CUGCell cell;
    const std::wstring point = LocaleText(LOCALE_SDECIMAL);
    // The conversion reads the text by the locale, so the text has to be written with the locale's
    // own decimal separator.
    cell.SetText((L"12" + point + L"75").c_str());
    cell.SetDataType(UGCELLDATA_NUMBER);
    EXPECT_DOUBLE_EQ(12.75, cell.GetNumber());
    EXPECT_EQ(UGCELLDATA_NUMBER, cell.GetDataType());

    cell.SetDataType(UGCELLDATA_CURRENCY);
    EXPECT_DOUBLE_EQ(12.75, cell.GetNumber());

    CUGCell text;
    text.SetText(L"not a number");
    text.SetDataType(UGCELLDATA_NUMBER);
    // Text that cannot be read as a number converts to 0 and does not keep an earlier value.
    EXPECT_EQ(0.0, text.GetNumber());

    CUGCell date;
    date.SetText(L"no date here");
    date.SetDataType(UGCELLDATA_TIME);
    EXPECT_EQ(0.0, date.GetNumber());
}

TEST(GridCell, CopyReplacesFlagsWhileAddKeepsTheReceiversOwnProperties)
{
    CUGCell giver;
    giver.SetPropertyFlags(0);
    giver.SetBackColor(RGB(10, 20, 30));
    // This leaves no bit in the property flags: the copied flags further down equal the back
    // colour bit alone.
    giver.SetUseThemes(FALSE);

    CUGCell added;
    added.SetText(L"mine");
    added.SetExtraMemory(new BYTE[4], 4); // owned by no one here; must be cleared, not kept
    // AddInfoFrom clears the receiver's pointer without freeing the block, so the address is kept
    // here for the delete below.
    void* block = added.GetExtraMemory();
    added.AddInfoFrom(&giver);
    EXPECT_EQ(L"mine", Text(added));
    EXPECT_EQ(RGB(10, 20, 30), added.GetBackColor());
    EXPECT_EQ(1, added.IsPropertySet(UGCELL_BACKCOLOR_SET));
    EXPECT_EQ(FALSE, added.UseThemes());
    // The giver has no alignment set, so adding leaves the receiver's own.
    EXPECT_EQ(UG_ALIGNLEFT, added.GetAlignment());
    EXPECT_EQ(nullptr, added.GetExtraMemory());
    delete[] static_cast<BYTE*>(block);

    CUGCell copied;
    copied.SetText(L"mine");
    copied.CopyInfoFrom(&giver);
    // Copying takes over the giver's flags whole, so the text, which the giver does not have, is
    // gone.
    EXPECT_EQ(nullptr, copied.GetText());
    EXPECT_EQ(UGCELL_BACKCOLOR_SET, copied.GetPropertyFlags());
    EXPECT_EQ(0, copied.GetAlignment());

    CUGCell empty;
    empty.SetPropertyFlags(0);
    CUGCell cleared;
    cleared.SetText(L"gone");
    cleared.CopyInfoFrom(&empty);
    EXPECT_EQ(0u, cleared.GetPropertyFlags());
    // With the back colour bit cleared too, the getter falls back to the system's window colour.
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), cleared.GetBackColor());

    CUGCell target;
    giver.CopyInfoTo(&target);
    EXPECT_EQ(UGCELL_BACKCOLOR_SET, target.GetPropertyFlags());
    CUGCell target2;
    target2.SetLabel(L"label");
    giver.AddInfoTo(&target2);
    EXPECT_EQ(CString(L"label"), CString(target2.GetLabel()));
    EXPECT_EQ(RGB(10, 20, 30), target2.GetBackColor());
}

TEST(GridCell, SavedCopyIsSharedByCopiesAndFreedOnlyByClearMemory)
{
    CUGCell stored;
    stored.SetText(L"original");
    stored.SaveCopy();
    ASSERT_NE(nullptr, stored.GetSavedCopy());
    EXPECT_EQ(CString(L"original"), CString(stored.GetSavedCopy()->GetText()));
    {
        CUGCell copy;
        copy.CopyInfoFrom(&stored);
        // The same pointer, not an equal one: copying a cell shares the saved copy and does not
        // clone it.
        EXPECT_EQ(stored.GetSavedCopy(), copy.GetSavedCopy());
    } // destroying the copy leaves the shared saved copy alone
    EXPECT_EQ(CString(L"original"), CString(stored.GetSavedCopy()->GetText()));
    // Comes after the copy has gone out of scope, because both cells held the same saved copy.
    stored.ClearMemory();
    EXPECT_EQ(nullptr, stored.GetSavedCopy());
    // Brings back the flags a fresh cell starts with.
    stored.ClearAll();
    EXPECT_EQ(0x08008788u, stored.GetPropertyFlags());
}
