// The names of a TrueType file's naming table, from small files the tests write: the names kept,
// the fall-backs, and FALSE for every truncated or malformed copy.
#include <afxwin.h>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "EditorTestSupport.h"
#include "editor/MovieEditorDlg.h"
#include "support/ProgramFolder.h"

namespace
{
// One record of a naming table, as the tests list it. FontFile lays a list of these out as the
// bytes of a font, Write stores the bytes as a file of its own, and ReadFontNames reads that file
// back into four strings: names[0] from id 4, names[1] from id 0, names[2] from id 7 and names[3]
// from id 1.
struct Name
{
    int platform;
    int id;
    std::string bytes;
};

// TrueType numbers are big-endian, so the high byte goes first. The two bytes must already exist
// in the string, as nothing here makes it longer.
void Put16(std::string& out, size_t at, unsigned value)
{
    out[at] = static_cast<char>((value >> 8) & 0xFF);
    out[at + 1] = static_cast<char>(value & 0xFF);
}

void Put32(std::string& out, size_t at, unsigned value)
{
    Put16(out, at, value >> 16);
    Put16(out, at + 2, value & 0xFFFF);
}

// A font file of two tables, an empty "head" and the "name" table last, reaching the file's end.
std::string FontFile(const std::vector<Name>& names)
{
    // 12 + 2 * 16 + 4 = 48: the header, two directory records and the 4 bytes of "head". The tests
    // below patch fields by offsets counted from this 48.
    const size_t directory = 12, tables = 2, nameAt = directory + tables * 16 + 4;
    std::string file(nameAt, '\0');
    Put32(file, 0, 0x00010000);
    Put16(file, 4, tables);
    file.replace(directory, 4, "head");
    Put32(file, directory + 8, static_cast<unsigned>(nameAt - 4));
    Put32(file, directory + 12, 4);
    file.replace(directory + 16, 4, "name");
    std::string table(6 + 12 * names.size(), '\0');
    Put16(table, 2, static_cast<unsigned>(names.size()));
    // Taken before the storage is appended, so the size is still that of the header and records,
    // which is where the strings begin: 78 for six records.
    Put16(table, 4, static_cast<unsigned>(table.size()));
    std::string storage;
    for (size_t i = 0; i < names.size(); ++i)
    {
        const size_t record = 6 + 12 * i;
        Put16(table, record, names[i].platform);
        Put16(table, record + 6, names[i].id);
        Put16(table, record + 8, static_cast<unsigned>(names[i].bytes.size()));
        // The offset counts from the start of the storage, so it is read before this name's bytes
        // are added.
        Put16(table, record + 10, static_cast<unsigned>(storage.size()));
        storage += names[i].bytes;
    }
    table += storage;
    Put32(file, directory + 16 + 8, static_cast<unsigned>(nameAt));
    Put32(file, directory + 16 + 12, static_cast<unsigned>(table.size()));
    return file + table;
}

// The order matters: "Second Family" comes last to show that the first 8-bit family is kept. The
// strings with zero bytes are built with a length, since a plain literal would end at the first
// zero.
const std::vector<Name> kFullNames = {
    {3, 1, std::string("\0R\0e", 4)}, // an 8-bit name comes before a 16-bit one
    {1, 1, "Reel Sans"},
    {1, 4, "Reel Sans Bold"},
    {1, 0, "Copyright Reel"},
    {1, 7, std::string("Reel TM\0tail", 12)},
    {1, 1, "Second Family"},
};

class FontNames : public ::testing::Test
{
protected:
    std::wstring Write(const std::string& bytes)
    {
        const std::wstring path = m_folder.Path() + L"font" + std::to_wstring(m_count++) + L".ttf";
        // An EXPECT, because an ASSERT returns without a value and so does not compile in a
        // function that returns a string.
        EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
        return path;
    }
    editortest::TempFolder m_folder;
    int m_count = 0;
};
} // namespace

TEST_F(FontNames, AreReadFromTheNamingTable)
{
    CString names[4];
    ASSERT_TRUE(ReadFontNames(Write(FontFile(kFullNames)).c_str(), names));
    EXPECT_EQ(CString(L"Reel Sans Bold"), names[0]);
    EXPECT_EQ(CString(L"Copyright Reel"), names[1]);
    EXPECT_EQ(CString(L"Reel TM"), names[2]);
    // Neither the 16-bit record before it nor the second 8-bit family after it takes this place.
    EXPECT_EQ(CString(L"Reel Sans"), names[3]);
}

TEST_F(FontNames, TheFamilyStandsInForAMissingFullName)
{
    CString names[4];
    ASSERT_TRUE(ReadFontNames(Write(FontFile({{1, 1, "Reel Mono"}})).c_str(), names));
    EXPECT_EQ(CString(L"Reel Mono"), names[0]);
    EXPECT_EQ(CString(L"Reel Mono"), names[3]);
    EXPECT_TRUE(names[1].IsEmpty());
    // Without a family there is no answer.
    EXPECT_FALSE(ReadFontNames(Write(FontFile({{1, 4, "Only Full"}})).c_str(), names));
}

TEST_F(FontNames, EveryTruncatedCopyGivesFalse)
{
    const std::string whole = FontFile(kFullNames);
    CString names[4];
    // The whole file is 192 bytes: 48, then 78 of header and records, then 66 of strings. The
    // naming table ends exactly at the end, so a copy short by one byte already breaks its stated
    // length.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(ReadFontNames(Write(whole.substr(0, length)).c_str(), names)) << length << " bytes";
}

TEST_F(FontNames, MalformedTablesGiveFalse)
{
    struct Case
    {
        const char* what;
        size_t at;
        unsigned value;
        bool wide;
    };
    const Case cases[] = {
        {"not TrueType", 0, 0x4F54544F, true},
        {"more tables than the file holds", 4, 0xFFFF, false},
        {"name table beyond the file", 12 + 16 + 8, 0x7FFFFFF0, true},
        {"name table longer than the file", 12 + 16 + 12, 0xFFFFFFF0, true},
        {"more name records than the table holds", 48 + 2, 0xFFFF, false},
    };
    CString names[4];
    for (const Case& c : cases)
    {
        std::string file = FontFile(kFullNames);
        if (c.wide)
            Put32(file, c.at, c.value);
        else
            Put16(file, c.at, c.value);
        EXPECT_FALSE(ReadFontNames(Write(file).c_str(), names)) << c.what;
    }
    EXPECT_FALSE(ReadFontNames((m_folder.Path() + L"missing.ttf").c_str(), names));
    EXPECT_FALSE(ReadFontNames(L"", names));
    for (const CString& name : names) EXPECT_TRUE(name.IsEmpty());
}

TEST_F(FontNames, ARecordPointingOutsideTheFileIsPassedOver)
{
    std::string file = FontFile(kFullNames);
    // The first 8-bit family record's offset (record 1 of the table at 48) points far away.
    Put16(file, 48 + 6 + 12 + 10, 0xFFF0);
    CString names[4];
    ASSERT_TRUE(ReadFontNames(Write(file).c_str(), names));
    EXPECT_EQ(CString(L"Second Family"), names[3]);
    EXPECT_EQ(CString(L"Reel Sans Bold"), names[0]);
}

TEST_F(FontNames, AFontWithOnly16BitNamesIsNamedByThem)
{
    auto utf16 = [](const std::wstring& text)
    {
        std::string bytes;
        for (wchar_t c : text)
        {
            // High byte first, as in the font: 0x6587 becomes 0x65, 0x87.
            bytes += static_cast<char>((c >> 8) & 0xFF);
            bytes += static_cast<char>(c & 0xFF);
        }
        return bytes;
    };
    // A CJK family name starts with a byte other than 0; a Latin one with 0.
    const std::vector<Name> wideOnly = {
        {3, 0, utf16(L"Copyright Wide")},
        {3, 1, utf16(L"\x6587\x6CC9 Sans")},
        {3, 4, utf16(L"\x6587\x6CC9 Sans Regular")},
        {0, 7, utf16(L"Wide TM")},
    };
    CString names[4];
    ASSERT_TRUE(ReadFontNames(Write(FontFile(wideOnly)).c_str(), names));
    EXPECT_EQ(CString(L"\x6587\x6CC9 Sans Regular"), names[0]);
    EXPECT_EQ(CString(L"Copyright Wide"), names[1]);
    EXPECT_EQ(CString(L"Wide TM"), names[2]);
    EXPECT_EQ(CString(L"\x6587\x6CC9 Sans"), names[3]);
    // Beside 8-bit names they only fill the names those lack.
    std::vector<Name> mixed = wideOnly;
    // Added last, yet it wins over the 16-bit family listed earlier, so the kind of name counts
    // before its position.
    mixed.push_back({1, 1, "Narrow Family"});
    ASSERT_TRUE(ReadFontNames(Write(FontFile(mixed)).c_str(), names));
    EXPECT_EQ(CString(L"Narrow Family"), names[3]);
    EXPECT_EQ(CString(L"\x6587\x6CC9 Sans Regular"), names[0]);
}

TEST_F(FontNames, APresentFontStandsInForAMissingOne)
{
    CString names[4];
    const CString file = FindPresentFontFile(names);
    // The fonts present differ between machines, so the test checks no fixed name, just that the
    // file found gives the same name when read again.
    ASSERT_FALSE(file.IsEmpty());
    EXPECT_FALSE(names[0].IsEmpty());
    // GDI lists the vertical variant of a font under its name with a leading '@'.
    EXPECT_NE(L'@', names[0][0]);
    CString again[4];
    ASSERT_TRUE(ReadFontNames(file, again));
    EXPECT_EQ(names[0], again[0]);
}
