// Language lookups and link.ini: defaults, line breaks, empty values, length limit, missing files.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Utilities.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

using namespace testsupport;

namespace
{

// Checks the lookups of interface texts and of link.ini values, each test against its own
// temporary program folder. SetUp redirects two process-wide settings, the application folder and
// the language file name, and TearDown resets them, so these tests cannot share a process with
// others running at the same time. A test either writes its own Test.ini, switches to the
// English.ini in the folder, or deletes files to see how a lookup fails.
struct LanguageFixture : ::testing::Test
{
    TempProgramFolder folder;
    void SetUp() override
    {
        ASSERT_TRUE(folder.Valid());
        SetAppFolderForTesting((folder.Path() + L"\\").c_str());
        lstrcpyW(g_szLanguageFile, L"Test.ini");
    }
    // The folder object is a member and so outlives this call: the settings stop pointing at it
    // before it is destroyed.
    void TearDown() override
    {
        SetAppFolderForTesting(nullptr);
        lstrcpyW(g_szLanguageFile, L"English.ini");
    }
    void WriteLanguage(const std::string& text)
    {
        ASSERT_TRUE(WriteFileBytes(folder.File(L"language\\Test.ini"), text));
    }
};

} // namespace

TEST_F(LanguageFixture, LookupsTable)
{
    std::string longValue(700, 'z');
    WriteLanguage("[StringTable]\r\n"
                  "4001=two\\nlines\r\n"
                  "4002=ends with break\\n\r\n"
                  "4003=\r\n"
                  "4004=" +
                  longValue +
                  "\r\n"
                  "4005=plain\r\n"
                  "[MainDialog]\r\n"
                  "7001=two\\nlines\r\n"
                  "Caption=Main caption\r\n");
    // Kind 0 calls GetLangString, where the section serves just the failure message; kind 1 looks
    // up by section and id, kind 2 by section and key name. Kind 0 turns the two characters \n
    // into a line break, in the default as well, while the others return them unchanged. Id 4003
    // shows that an empty value is an answer and does not bring in the default.
    struct Row
    {
        int kind;
        const wchar_t* section;
        const wchar_t* key;
        int id;
        const wchar_t* expected;
    } rows[] = {
        {0, L"StringTable", nullptr, 4001, L"two\nlines"},
        {0, L"StringTable", nullptr, 4002, L"ends with break\n"},
        {0, L"StringTable", nullptr, 4003, L""},
        {0, L"StringTable", nullptr, 4005, L"plain"},
        {0, L"StringTable", nullptr, 4099, L"default\ntext"},
        {1, L"StringTable", nullptr, 4001, L"two\\nlines"},
        {1, L"MainDialog", nullptr, 7001, L"two\\nlines"},
        {1, L"MainDialog", nullptr, 7002, L"default\\ntext"},
        {1, L"NoSuchSection", nullptr, 1, L"default\\ntext"},
        {2, L"MainDialog", L"Caption", 0, L"Main caption"},
        {2, L"AboutDialog", L"Caption", 0, L"default\\ntext"},
    };
    for (const Row& row : rows)
    {
        CString got;
        if (row.kind == 0)
            got = GetLangString(row.id, L"default\\ntext");
        else if (row.kind == 1)
            got = GetLangSectionString(row.section, row.id, L"default\\ntext");
        else
            got = GetLangKeyString(row.section, row.key, L"default\\ntext");
        EXPECT_STREQ(row.expected, (LPCWSTR)got) << row.section << " " << row.id;
    }
    // The 700-character value is cut to 511, what a 512-character buffer holds beside its
    // terminator.
    EXPECT_EQ(511, GetLangString(4004, L"").GetLength());
    EXPECT_EQ(511, GetLangSectionString(L"StringTable", 4004, L"").GetLength());
}

TEST_F(LanguageFixture, NoLanguageFolderGivesTheDefaults)
{
    // English.ini goes along with the folder, so no other language file there can supply a text.
    DeleteFolder(folder.File(L"language"));
    EXPECT_EQ(CString(L"Cancel"), GetLangString(4002, L"Cancel"));
    EXPECT_EQ(CString(L"Select output folder"), GetLangSectionString(L"MainDialog", 7016, L"Select output folder"));
    EXPECT_EQ(CString(L"Movie Editor"), GetLangKeyString(L"Movie Editor", L"Caption", L"Movie Editor"));
}

TEST_F(LanguageFixture, ShippedEnglishFileHoldsTheProgramsTexts)
{
    lstrcpyW(g_szLanguageFile, L"English.ini");
    struct Row
    {
        const wchar_t* section;
        int id;
        const wchar_t* text;
    } rows[] = {
        {L"StringTable", 4000, L"OK"},
        {L"StringTable", 4002, L"Cancel"},
        {L"StringTable", 4011, L"Error on Create VQ Log App!"},
        {L"StringTable", 4056, L"Loading media files,please wait..."},
        {L"StringTable", 4070, L"Please stop convert process first."},
        {L"StringTable", 5005, L"Are you sure to cancel burning?"},
        {L"StringTable", 5008, L"Could not find file"},
        {L"MainDialog", 7016, L"Select output folder"},
        {L"PROFILE CUSTOM", 10502, L"Profile Settings:"},
        {L"Movie Editor", 10004, L"Play"},
        {L"Text Editor", 11056, L"Bold"},
        {L"DVD Driver Info", 9008, L"Erase Disc"},
    };
    // The default "<missing>" equals none of the expected texts, so an absent entry fails instead
    // of passing through its default.
    for (const Row& row : rows)
        EXPECT_EQ(CString(row.text), GetLangSectionString(row.section, row.id, L"<missing>"))
            << row.section << " " << row.id;
    EXPECT_EQ(CString(L"Reelmill"), GetLangKeyString(L"AboutDialog", L"Caption", L"<missing>"));
}

TEST_F(LanguageFixture, LinkIniValues)
{
    wchar_t value[256] = L"untouched";
    EXPECT_EQ(0, ReadLinkIni(L"Title", value));
    EXPECT_STREQ(L"Reelmill V1.0.1", value);
    // The buffer still holds the longer title, so an exact match also shows that the new value is
    // terminated.
    EXPECT_EQ(0, ReadLinkIni(L"Version", value));
    EXPECT_STREQ(L"1.0.1", value);
    EXPECT_EQ(0, ReadLinkIni(L"Home page", value));
    EXPECT_STREQ(L"https://reelmill.example/", value);
}

TEST_F(LanguageFixture, MissingLinkIniIsShownOnceAndAnswersOne)
{
    DeleteFileW(folder.File(L"link.ini").c_str());
    wchar_t value[256] = L"untouched";
    // Has to exist before the call below, because a message box blocks the calling thread until it
    // is answered.
    MessageBoxAnswer answerer(IDOK);
    EXPECT_EQ(1, ReadLinkIni(L"Title", value));
    EXPECT_EQ(L"Could not find file " + folder.File(L"link.ini") + L"!", answerer.Text());
    EXPECT_EQ(1, answerer.BoxesOpen());
    EXPECT_STREQ(L"untouched", value);
}

TEST_F(LanguageFixture, MissingLinkKeyIsShownAndAnswersOne)
{
    wchar_t value[256] = L"untouched";
    MessageBoxAnswer answerer(IDOK);
    // Here link.ini exists and the key does not: the result is 1 as for a missing file, and the
    // message text alone tells the two apart.
    EXPECT_EQ(1, ReadLinkIni(L"No such key", value));
    EXPECT_EQ(L"is incorrect File " + folder.File(L"link.ini") + L"!", answerer.Text());
}
