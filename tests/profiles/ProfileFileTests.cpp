// Profile files and loading: reading the two encodings, the bad-text rule, the profile file
// elements, the category file, binding to categories, skipping bad files, and the load order.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ProfileTestSupport.h"
#include "protocol/LogRecord.h"
#include "profiles/Markup.h"
#include "profiles/ProfileManager.h"
#include "support/ProgramFolder.h"

using namespace profiletest;

namespace
{

// Standard starts for the fixture's category file: Common Video 0, Common Audio 300, HD Video 20.
const std::vector<int> kStarts = {0, 0, 300, 40, 20, 50, 60, 70, 80, 100, 110, 120, 130, 140, 150, 160, 200, 0};

// Gives each test its own temporary program folder with an empty "profile" folder in it. Tests
// write their files there and run the real loader on them, then compare the profiles, the
// categories and the log lines.
class ProfileFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = testsupport::MakeTempFolder(L"profiles");
        // A fatal failure in SetUp keeps the test body from running, so no test writes below an
        // empty root path.
        ASSERT_FALSE(m_root.empty());
        ::CreateDirectoryW((m_root + L"\\profile").c_str(), NULL);
        // The log outlives a single test. It is emptied here so that checks on the number of lines
        // count this test's lines alone.
        ClearLog();
    }
    void TearDown() override { testsupport::DeleteFolder(m_root); }

    // Writes a file below the program folder, creating its folders.
    void Write(const std::wstring& relative, const std::string& bytes)
    {
        // Each backslash ends one folder: "profile\Alpha\one.XML" creates "profile", then
        // "profile\Alpha". The result of creating is not looked at, since the folder often exists
        // already; a folder that is really missing shows up when the file is written.
        for (size_t slash = relative.find(L'\\'); slash != std::wstring::npos; slash = relative.find(L'\\', slash + 1))
        {
            ::CreateDirectoryW((m_root + L"\\" + relative.substr(0, slash)).c_str(), NULL);
        }
        // A failed ASSERT leaves this helper but not the test that called it. The test goes on and
        // is reported as failed.
        ASSERT_TRUE(testsupport::WriteFileBytes(m_root + L"\\" + relative, bytes));
    }
    void WriteConfig()
    {
        Write(L"profile\\ProfileConfig.xml", testsupport::Utf16FileBytes(ConfigXml(StandardCategories(kStarts))));
    }
    std::wstring Path(const std::wstring& relative) const { return m_root + L"\\" + relative; }
    // Ends with a backslash, unlike m_root. GoodTreeLoadsWithResultTrue also passes the form
    // without it.
    CString Folder() const { return CString((m_root + L"\\").c_str()); }

    // Keeps the order of m_profiles, so comparing with a vector checks the order of the profiles
    // as well as their ids.
    static std::vector<int> Ids(const ProfileManager& manager)
    {
        std::vector<int> ids;
        for (INT_PTR i = 0; i < manager.m_profiles.GetSize(); ++i) ids.push_back(manager.m_profiles[i]->m_nID);
        return ids;
    }

    std::wstring m_root;
};

bool AnsiHolds(const wchar_t* text)
{
    // With an output size of 0 the call converts nothing and just measures, but it still reports
    // through usedDefault whether a character had to be replaced.
    BOOL usedDefault = FALSE;
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, &usedDefault);
    return !usedDefault;
}

void ExpectSameList(const ValueList& a, const ValueList& b)
{
    // The count declared in the file and the number of rows held are separate values that may
    // differ, so both are compared.
    EXPECT_EQ(a.m_nCount, b.m_nCount);
    EXPECT_EQ(a.m_nStyle, b.m_nStyle);
    EXPECT_EQ(a.m_current.m_nIndex, b.m_current.m_nIndex);
    EXPECT_EQ(a.m_current.m_strValue, b.m_current.m_strValue);
    EXPECT_EQ(a.m_default.m_nIndex, b.m_default.m_nIndex);
    EXPECT_EQ(a.m_default.m_strValue, b.m_default.m_strValue);
    // Fatal on purpose: the loop indexes both lists with a's size and would run past the end of a
    // shorter b.
    ASSERT_EQ(a.m_items.GetSize(), b.m_items.GetSize());
    for (INT_PTR i = 0; i < a.m_items.GetSize(); ++i)
    {
        EXPECT_EQ(a.m_items[i]->m_nIndex, b.m_items[i]->m_nIndex);
        EXPECT_EQ(a.m_items[i]->m_strValue, b.m_items[i]->m_strValue);
    }
}

void ExpectSameProfile(const AVOutputProfile& a, const AVOutputProfile& b)
{
    EXPECT_EQ(a.m_strFormat, b.m_strFormat);
    EXPECT_EQ(a.m_strExt, b.m_strExt);
    EXPECT_EQ(a.m_strDescShort, b.m_strDescShort);
    EXPECT_EQ(a.m_strDescLong, b.m_strDescLong);
    EXPECT_EQ(a.m_nID, b.m_nID);
    EXPECT_EQ(a.m_nCategory, b.m_nCategory);
    EXPECT_EQ(a.m_strProfileType, b.m_strProfileType);
    EXPECT_EQ(a.m_nProfileIcon, b.m_nProfileIcon);
    EXPECT_EQ(a.m_fVolume, b.m_fVolume);
    EXPECT_EQ(a.m_quickSettings.m_nCount, b.m_quickSettings.m_nCount);
    EXPECT_EQ(a.m_quickSettings.m_nStyle, b.m_quickSettings.m_nStyle);
    EXPECT_EQ(a.m_quickSettings.m_current.m_nID, b.m_quickSettings.m_current.m_nID);
    ASSERT_EQ(a.m_quickSettings.m_items.GetSize(), b.m_quickSettings.m_items.GetSize());
    for (INT_PTR i = 0; i < a.m_quickSettings.m_items.GetSize(); ++i)
    {
        EXPECT_EQ(a.m_quickSettings.m_items[i]->m_strName, b.m_quickSettings.m_items[i]->m_strName);
        EXPECT_EQ(a.m_quickSettings.m_items[i]->m_nVB, b.m_quickSettings.m_items[i]->m_nVB);
        EXPECT_EQ(a.m_quickSettings.m_items[i]->m_nAB, b.m_quickSettings.m_items[i]->m_nAB);
    }
    // Pointers to members let one loop compare the ten lists. A ValueList added to AVOutputProfile
    // is not compared until it is named here.
    const ValueList AVOutputProfile::*lists[] = {&AVOutputProfile::m_videoCodec,   &AVOutputProfile::m_videoSize,
                                                 &AVOutputProfile::m_videoBitrate, &AVOutputProfile::m_frameRate,
                                                 &AVOutputProfile::m_tvMode,       &AVOutputProfile::m_audioCodec,
                                                 &AVOutputProfile::m_audioBitrate, &AVOutputProfile::m_sampleRate,
                                                 &AVOutputProfile::m_channels,     &AVOutputProfile::m_aspect};
    for (const auto list : lists) ExpectSameList(a.*list, b.*list);
}

// The fixture tree of the issue: upper-case extension, a file directly in the profile folder,
// a backup file, the same profile in both encodings, a bad file between good ones.
TEST_F(ProfileFolder, FixtureTreeLoadsExactlyTheExpectedProfiles)
{
    WriteConfig();
    ProfileText loose;
    // This file lies directly in the profile folder, beside ProfileConfig.xml. Its id 50 must not
    // appear below, since profiles are taken from the sub-folders.
    loose.listIndex = 50;
    Write(L"profile\\Loose.xml", testsupport::Utf16FileBytes(loose.Build()));

    ProfileText upper;
    upper.listIndex = 3;
    Write(L"profile\\Alpha\\one.XML", testsupport::Utf16FileBytes(upper.Build()));
    ProfileText backup;
    backup.listIndex = 4;
    Write(L"profile\\Alpha\\two.xml.bak", testsupport::Utf16FileBytes(backup.Build()));

    ProfileText both;
    both.listIndex = 5;
    // Common Audio starts at 300, so list_index 5 becomes id 305.
    both.type = L"Common Audio";
    // Accented letters when the ANSI code page holds them.
    both.descShort = AnsiHolds(L"Caf\u00e9 \u00c9t\u00e9") ? L"Caf\u00e9 \u00c9t\u00e9" : L"Cafe Ete";
    both.descLong = L"Ampersand &amp; quote &quot; less &lt;";
    Write(L"profile\\Alpha\\unicode.xml", testsupport::Utf16FileBytes(both.Build()));
    Write(L"profile\\Beta\\ansi.xml", AnsiBytes(both.Build()));
    // The last end tag has no '>', so the parse fails after the format element was already read.
    Write(L"profile\\Beta\\bad.xml",
          testsupport::Utf16FileBytes(L"<output_profile><format list_index=\"9\"/></output_profile"));
    ProfileText later;
    later.listIndex = 1;
    later.type = L"HD Video";
    Write(L"profile\\Beta\\later.xml", AnsiBytes(later.Build()));
    ProfileText caseDiffers;
    caseDiffers.listIndex = 7;
    // Category names are compared with case. "common video" matches none, so the id stays at the
    // plain list_index 7.
    caseDiffers.type = L"common video";
    Write(L"profile\\Gamma\\nocategory.xml", testsupport::Utf16FileBytes(caseDiffers.Build()));
    ::CreateDirectoryW(Path(L"profile\\Gamma\\folder.xml").c_str(), NULL);

    ProfileManager manager;
    EXPECT_FALSE(manager.LoadAllProfiles(Folder())); // one file failed
    // The ids are 3 + 0, 7 without a category, 1 + 20 and twice 5 + 300. They come sorted by id:
    // the order of the folders would give 3, 305, 305, 21, 7. The backup file and the folder named
    // folder.xml add nothing.
    EXPECT_EQ((std::vector<int>{3, 7, 21, 305, 305}), Ids(manager));

    // Both copies have the id 305 and are expected to be equal in every compared field, so the
    // checks hold whichever of the two comes first.
    const AVOutputProfile* unicode = manager.m_profiles[3];
    const AVOutputProfile* ansi = manager.m_profiles[4];
    EXPECT_EQ(CString(both.descShort.c_str()), unicode->m_strDescShort);
    EXPECT_EQ(CString(L"Ampersand & quote \" less <"), unicode->m_strDescLong);
    ExpectSameProfile(*unicode, *ansi);
    EXPECT_EQ(2, unicode->m_nCategory);

    EXPECT_EQ(PROFILE_NO_CATEGORY, manager.m_profiles[1]->m_nCategory);
    EXPECT_EQ(1, manager.m_profiles[0]->m_nCategory);
    EXPECT_EQ(4, manager.m_profiles[2]->m_nCategory);

    EXPECT_TRUE(Logged(LOG_LEVEL_ERROR, L"Set Doc error, file name:" + Path(L"profile\\Beta\\bad.xml")));
    EXPECT_TRUE(Logged(LOG_LEVEL_ERROR, L"Bad profile file skipped:" + Path(L"profile\\Beta\\bad.xml") + L"\n"));
    // One bad file gives exactly two lines, one from the parse and one from skipping it. A third
    // would mean that the backup file, the folder or the profile without a category was reported
    // too.
    EXPECT_EQ(2u, LoggedLines().size());

    // Categories: shown where a profile matched, 0 always, 17 never.
    ASSERT_EQ(18, manager.m_categories.GetSize());
    std::vector<int> shown;
    for (INT_PTR i = 0; i < manager.m_categories.GetSize(); ++i)
    {
        if (manager.m_categories[i]->m_bUsed) shown.push_back(static_cast<int>(i));
    }
    // Category 1 is shown through id 3, category 2 through the two 305s and category 4 through id
    // 21. The profile with id 7 marks none.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4}), shown);
}

TEST_F(ProfileFolder, GoodTreeLoadsWithResultTrue)
{
    WriteConfig();
    ProfileText a, b;
    // Folder A holds the higher index, so the expected order 1, 2 comes from sorting and not from
    // the order of loading.
    a.listIndex = 2;
    b.listIndex = 1;
    Write(L"profile\\A\\a.xml", testsupport::Utf16FileBytes(a.Build()));
    Write(L"profile\\B\\b.xml", AnsiBytes(b.Build()));
    ProfileManager manager;
    EXPECT_TRUE(manager.LoadAllProfiles(Folder()));
    EXPECT_EQ((std::vector<int>{1, 2}), Ids(manager));
    // After a load that found profiles, the first one in sorted order is selected.
    EXPECT_EQ(0, manager.GetCurSel());
    EXPECT_TRUE(LoggedLines().empty());
    // A folder given without the final backslash works too.
    ProfileManager again;
    EXPECT_TRUE(again.LoadAllProfiles(CString(m_root.c_str())));
    EXPECT_EQ((std::vector<int>{1, 2}), Ids(again));
}

// Sub-folders a and b with two files each, the second of a bad: the bad one alone is skipped.
TEST_F(ProfileFolder, BadFileSkippedAndLaterFilesStillLoad)
{
    WriteConfig();
    ProfileText a1, b1, b2;
    a1.listIndex = 1;
    b1.listIndex = 3;
    b2.listIndex = 4;
    ProfileText a2 = a1;
    a2.listIndex = 2;
    a2.video = Param(L"codec", L"h264", 0, -1, 5, {L"h264"}); // negative count: a bad file
    Write(L"profile\\a\\1.xml", testsupport::Utf16FileBytes(a1.Build()));
    Write(L"profile\\a\\2.xml", testsupport::Utf16FileBytes(a2.Build()));
    Write(L"profile\\b\\1.xml", testsupport::Utf16FileBytes(b1.Build()));
    Write(L"profile\\b\\2.xml", testsupport::Utf16FileBytes(b2.Build()));
    ProfileManager manager;
    EXPECT_FALSE(manager.LoadAllProfiles(Folder()));
    // Ids 3 and 4 come from folder b, which shows that a bad file ends neither its own folder nor
    // the whole scan.
    EXPECT_EQ((std::vector<int>{1, 3, 4}), Ids(manager));
    EXPECT_TRUE(Logged(LOG_LEVEL_ERROR, L"Bad profile file skipped:" + Path(L"profile\\a\\2.xml") + L"\n"));
}

TEST_F(ProfileFolder, FileThatCannotBeOpenedIsLoggedAndSkipped)
{
    WriteConfig();
    ProfileText a, b;
    a.listIndex = 1;
    b.listIndex = 2;
    Write(L"profile\\a\\1.xml", testsupport::Utf16FileBytes(a.Build()));
    Write(L"profile\\a\\2.xml", testsupport::Utf16FileBytes(b.Build()));
    const std::wstring locked = Path(L"profile\\a\\1.xml");
    // Share mode 0 makes every other attempt to open the file fail while this handle is open, and
    // the loader's attempt is one of them.
    HANDLE hLock = ::CreateFileW(locked.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hLock);
    ProfileManager manager;
    // The result is kept so that the handle can be closed before the checks. TearDown could not
    // delete the file while it was still open.
    const BOOL result = manager.LoadAllProfiles(Folder());
    ::CloseHandle(hLock);
    EXPECT_FALSE(result);
    EXPECT_EQ((std::vector<int>{2}), Ids(manager));
    EXPECT_TRUE(Logged(LOG_LEVEL_ERROR, L"Cannot open file:" + locked + L" "));
}

TEST_F(ProfileFolder, NoProfilesAtAll)
{
    WriteConfig();
    ProfileManager manager;
    // The category file is good here; finding no profile is enough to make the result false.
    EXPECT_FALSE(manager.LoadAllProfiles(Folder()));
    EXPECT_EQ(0, manager.m_profiles.GetSize());
    EXPECT_EQ(18, manager.m_categories.GetSize());
    EXPECT_TRUE(manager.m_categories[0]->m_bUsed);
    // With an empty list there is no current profile, so callers have to expect NULL.
    EXPECT_EQ(NULL, manager.GetCurrentProfile());
}

// A missing, unreadable, unparsable or short category file: the standard categories are used,
// so the profiles still find their categories and the program can go on.
struct BrokenConfigCase
{
    const char* name;
    // False leaves the category file out altogether, and bytes is then ignored. An empty file is a
    // case of its own, with write true.
    bool write;
    std::string bytes;
};

// ProfileFolder already derives from ::testing::Test, so the parameter is added through
// WithParamInterface; TestWithParam would bring in Test a second time.
class BrokenConfig : public ProfileFolder, public ::testing::WithParamInterface<BrokenConfigCase>
{
};

TEST_P(BrokenConfig, FallsBackToTheStandardCategories)
{
    const BrokenConfigCase& c = GetParam();
    if (c.write) Write(L"profile\\ProfileConfig.xml", c.bytes);
    ProfileText audio;
    audio.listIndex = 2;
    audio.type = L"Common Audio";
    Write(L"profile\\Audio\\mp3.xml", testsupport::Utf16FileBytes(audio.Build()));

    ProfileManager manager;
    // The one profile loads well, so the false result comes from the category file alone.
    EXPECT_FALSE(manager.LoadAllProfiles(Folder()));
    ASSERT_EQ(18, manager.m_categories.GetSize());
    for (int i = 0; i < 18; ++i)
    {
        EXPECT_EQ(i, manager.m_categories[i]->m_nID);
        EXPECT_EQ(CString(g_strProfileTypeNames[i]), manager.m_categories[i]->m_strName);
        EXPECT_EQ(g_nStandardProfileIDStarts[i], manager.m_categories[i]->m_nProfileIDStart);
        EXPECT_EQ(i, manager.m_categories[i]->m_nIconIndex);
    }
    ASSERT_EQ(1, manager.m_profiles.GetSize());
    // The standard start of Common Audio is 300, which gives 300 + 2. The profile is bound to the
    // fallback categories just as it would be to those of a file.
    EXPECT_EQ(302, manager.m_profiles[0]->m_nID);
    EXPECT_TRUE(Logged(LOG_LEVEL_ERROR,
                       L"Bad category file, standard categories used:" + Path(L"profile\\ProfileConfig.xml") + L"\n"));
}

// The count should not be above 18: a larger one would append blank entries to the standard list.
std::vector<CategoryText> FirstCategories(int count)
{
    std::vector<CategoryText> all = StandardCategories(kStarts);
    all.resize(static_cast<size_t>(count));
    return all;
}

// Each row spoils the file in another way, from not being there to being well formed but one item
// short. SeventeenItems shows that a short list is replaced as a whole and not filled up, and it
// is also the one written in the ANSI encoding.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenConfig,
    ::testing::Values(BrokenConfigCase{"Missing", false, ""}, BrokenConfigCase{"Empty", true, ""},
                      BrokenConfigCase{"NotParsable", true,
                                       testsupport::Utf16FileBytes(L"<profile_config><profile_item></profile_config>")},
                      BrokenConfigCase{"WrongRoot", true,
                                       testsupport::Utf16FileBytes(L"<config><profile_item id=\"0\"/></config>")},
                      BrokenConfigCase{"NoItems", true, testsupport::Utf16FileBytes(L"<profile_config/>")},
                      BrokenConfigCase{"SeventeenItems", true, AnsiBytes(ConfigXml(FirstCategories(17)))}),
    [](const ::testing::TestParamInfo<BrokenConfigCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileFolder, CategoryValuesAreClampedAndIdsCompleted)
{
    std::vector<CategoryText> categories = StandardCategories(kStarts);
    categories[1].start = 100; // Common Video
    // The values are id, name, start and icon. The id, the start and the icon are each out of
    // range here.
    categories[3] = {-5, L"Apple TV", -40, 19};
    // 18 is the highest icon index that is kept, while 19 in the line above and -1 in the line
    // below both become 0.
    categories[4].icon = 18;
    categories[5].icon = -1;
    // A nineteenth entry: more categories than the standard 18 are accepted and keep their own
    // start.
    categories.push_back({18, L"Extra", 500, 3});
    Write(L"profile\\ProfileConfig.xml", testsupport::Utf16FileBytes(ConfigXml(categories)));
    ProfileText video;
    video.listIndex = 3;
    Write(L"profile\\V\\v.xml", testsupport::Utf16FileBytes(video.Build()));
    ProfileText apple;
    apple.listIndex = 4;
    apple.type = L"Apple TV";
    Write(L"profile\\V\\w.xml", testsupport::Utf16FileBytes(apple.Build()));

    ProfileManager manager;
    // Putting a value back into range is not an error, so the result stays true.
    EXPECT_TRUE(manager.LoadAllProfiles(Folder()));
    ASSERT_EQ(19, manager.m_categories.GetSize());
    EXPECT_EQ(0, manager.m_categories[3]->m_nID);
    EXPECT_EQ(0, manager.m_categories[3]->m_nProfileIDStart);
    EXPECT_EQ(0, manager.m_categories[3]->m_nIconIndex);
    EXPECT_EQ(18, manager.m_categories[4]->m_nIconIndex);
    EXPECT_EQ(0, manager.m_categories[5]->m_nIconIndex);
    EXPECT_EQ(500, manager.m_categories[18]->m_nProfileIDStart);
    // list_index 3 in a category starting at 100; the Apple TV profile takes the id 0 its
    // category was given.
    EXPECT_EQ((std::vector<int>{4, 103}), Ids(manager));
    EXPECT_EQ(0, manager.m_profiles[0]->m_nCategory);
    EXPECT_EQ(1, manager.m_profiles[1]->m_nCategory);
}

TEST_F(ProfileFolder, TwoCategoriesOfOneNameAddBothStarts)
{
    std::vector<CategoryText> categories = StandardCategories(kStarts);
    // The name of category 1 is used again, with a start of 200.
    categories[16] = {16, L"Common Video", 200, 16};
    Write(L"profile\\ProfileConfig.xml", testsupport::Utf16FileBytes(ConfigXml(categories)));
    ProfileText video;
    video.listIndex = 3;
    Write(L"profile\\V\\v.xml", testsupport::Utf16FileBytes(video.Build()));
    ProfileManager manager;
    EXPECT_TRUE(manager.LoadAllProfiles(Folder()));
    ASSERT_EQ(1, manager.m_profiles.GetSize());
    // Binding goes on after the first match, and each match adds its start: 3 + 0 + 200 = 203. The
    // last match also sets the category, hence 16. Stopping at the first match would give id 3 and
    // category 1.
    EXPECT_EQ(203, manager.m_profiles[0]->m_nID);
    EXPECT_EQ(16, manager.m_profiles[0]->m_nCategory);
}

// ------------------------------------------------------------------------------------------
// One profile file
// ------------------------------------------------------------------------------------------

class ProfileFile : public ProfileFolder
{
protected:
    // Loads one file; NULL when the file is refused.
    AVOutputProfile* Load(const std::string& bytes)
    {
        // The same file name is used each time, so a second Load in one test replaces the first
        // file. The profile returned earlier is not affected.
        Write(L"profile\\one.xml", bytes);
        try
        {
            // The constructor reads the file and throws when it refuses it. The caller owns the
            // profile returned here and has to delete it.
            return new AVOutputProfile(CString(Path(L"profile\\one.xml").c_str()));
        }
        catch (CException* e)
        {
            // MFC exceptions are thrown as pointers, and the handler has to release them with
            // Delete.
            e->Delete();
            return NULL;
        }
    }
};

TEST_F(ProfileFile, FieldsOfAStandardFile)
{
    ProfileText text;
    text.listIndex = 6;
    text.icon = 12;
    AVOutputProfile* p = Load(testsupport::Utf16FileBytes(text.Build()));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(CString(L"mp4"), p->m_strFormat);
    EXPECT_EQ(CString(L"mp4"), p->m_strExt);
    EXPECT_EQ(CString(L"MP4 test"), p->m_strDescShort);
    EXPECT_EQ(CString(L"A profile for the tests"), p->m_strDescLong);
    EXPECT_EQ(6, p->m_nID);
    EXPECT_EQ(CString(L"Common Video"), p->m_strProfileType);
    EXPECT_EQ(12, p->m_nProfileIcon);
    // Reading a file does not bind the profile: the category is still unset and the id above is
    // the bare list_index 6. ProfileManager adds the category's start later.
    EXPECT_EQ(PROFILE_NO_CATEGORY, p->m_nCategory);
    EXPECT_EQ(100.0f, p->m_fVolume);

    EXPECT_EQ(2, p->m_quickSettings.m_nCount);
    EXPECT_EQ(5, p->m_quickSettings.m_nStyle);
    EXPECT_EQ(1, p->m_quickSettings.m_default.m_nID);
    EXPECT_EQ(CString(L"Good"), p->m_quickSettings.m_current.m_strName);
    EXPECT_EQ(1, p->m_quickSettings.m_current.m_nVB);

    EXPECT_EQ(CString(L"640x480"), p->m_videoSize.m_current.m_strValue);
    // Rows count from 0, so index 1 is the second of the two sizes, 640x480, and 320x240 is row 0.
    EXPECT_EQ(1, p->m_videoSize.m_default.m_nIndex);
    EXPECT_EQ(2, p->m_videoSize.m_nCount);
    EXPECT_EQ(5, p->m_videoSize.m_nStyle);
    ASSERT_EQ(2, p->m_videoSize.m_items.GetSize());
    EXPECT_EQ(CString(L"320x240"), p->m_videoSize.m_items[0]->m_strValue);
    EXPECT_EQ(1, p->m_videoSize.m_items[1]->m_nIndex);
    EXPECT_EQ(CString(L"Auto"), p->m_tvMode.m_current.m_strValue);
    EXPECT_EQ(1, p->m_tvMode.m_nStyle);
    EXPECT_EQ(CString(L"Keep original aspect rate"), p->m_aspect.m_current.m_strValue);
    EXPECT_EQ(3, p->m_aspect.m_items.GetSize());
    EXPECT_EQ(CString(L"Stereo"), p->m_channels.m_current.m_strValue);
    delete p;
}

// The declared row's text comes from the element itself, not from its value_list children,
// and rows are numbered by position.
TEST_F(ProfileFile, DeclaredRowAndRowNumbers)
{
    ProfileText text;
    // The codec element is replaced and the rest of the standard video part, from "<size" on, is
    // kept. The numbers are index 7, count 2 and style 1; the index lies outside the two rows on
    // purpose.
    text.video = Param(L"codec", L"declared", 7, 2, 1, {L"first", L"second"}) +
                 StandardVideo().substr(StandardVideo().find(L"<size"));
    AVOutputProfile* p = Load(testsupport::Utf16FileBytes(text.Build()));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(CString(L"declared"), p->m_videoCodec.m_current.m_strValue);
    // The index is kept as declared, although no row 7 exists. Quick settings behave differently:
    // their index is brought into range.
    EXPECT_EQ(7, p->m_videoCodec.m_current.m_nIndex);
    EXPECT_EQ(CString(L"declared"), p->m_videoCodec.m_default.m_strValue);
    EXPECT_EQ(CString(L"second"), p->m_videoCodec.m_items[1]->m_strValue);
    delete p;
}

// More rows declared than held: the list holds what is there and never reaches past it.
TEST_F(ProfileFile, CountAboveRowsHeld)
{
    ProfileText text;
    text.audio =
        Param(L"codec", L"aac", 0, 5, 5, {L"aac", L"mp3"}) + StandardAudio().substr(StandardAudio().find(L"<bitrate"));
    // A value_list outside the codec element must not be taken for one of its three missing rows.
    text.audio += L"<value_list value=\"stray\"/>\r\n";
    AVOutputProfile* p = Load(testsupport::Utf16FileBytes(text.Build()));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(5, p->m_audioCodec.m_nCount);
    EXPECT_EQ(2, p->m_audioCodec.m_items.GetSize());
    // The usable number of rows is the smaller of the declared count and the rows held: here 5 and
    // 2 give 2, and in CountBelowChildren it is 1.
    EXPECT_EQ(2, p->m_audioCodec.GetRowCount());
    EXPECT_EQ(NULL, p->m_audioCodec.GetRow(2));
    // The sixth argument picks the audio codec. 4 is below the declared count of 5 but has no row,
    // so the selection stays at "aac"; the later call with 1 moves it to "mp3".
    p->SetSelections(-1, -1, -1, -1, -1, 4, -1, -1, -1, 100.0f, -1);
    EXPECT_EQ(CString(L"aac"), p->m_audioCodec.m_current.m_strValue);
    p->SetSelections(-1, -1, -1, -1, -1, 1, -1, -1, -1, 100.0f, -1);
    EXPECT_EQ(CString(L"mp3"), p->m_audioCodec.m_current.m_strValue);
    delete p;
}

// Fewer rows declared than present: only the declared number is read.
TEST_F(ProfileFile, CountBelowChildren)
{
    ProfileText text;
    // Three children are present but the count says 1, so "mpeg4" and "vp8" are left out.
    text.video = Param(L"codec", L"h264", 0, 1, 5, {L"h264", L"mpeg4", L"vp8"}) +
                 StandardVideo().substr(StandardVideo().find(L"<size"));
    AVOutputProfile* p = Load(testsupport::Utf16FileBytes(text.Build()));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, p->m_videoCodec.m_items.GetSize());
    EXPECT_EQ(1, p->m_videoCodec.GetRowCount());
    delete p;
}

struct PresetCase
{
    const char* name;
    const wchar_t* quickSettings;
    // The number of rows held, as opposed to count, which is the declared value_list_count. The
    // cases make the two differ in both directions.
    int rows;
    int count;
    int style;
    // Id of the row that list_index leads to, once the index has been brought into range; 0 when
    // there are no rows.
    int currentId;
    const wchar_t* currentName;
};

class QuickSettingFile : public ProfileFile, public ::testing::WithParamInterface<PresetCase>
{
};

TEST_P(QuickSettingFile, Presets)
{
    const PresetCase& c = GetParam();
    ProfileText text;
    text.quickSettings = c.quickSettings;
    AVOutputProfile* p = Load(testsupport::Utf16FileBytes(text.Build()));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(c.rows, p->m_quickSettings.m_items.GetSize());
    EXPECT_EQ(c.count, p->m_quickSettings.m_nCount);
    EXPECT_EQ(c.style, p->m_quickSettings.m_nStyle);
    EXPECT_EQ(c.currentId, p->m_quickSettings.m_current.m_nID);
    EXPECT_EQ(CString(c.currentName), p->m_quickSettings.m_current.m_strName);
    EXPECT_EQ(CString(c.currentName), p->m_quickSettings.m_default.m_strName);
    // Holds for NoRows too, where 3 rows are declared and none are held.
    EXPECT_LE(p->m_quickSettings.GetRowCount(), c.rows);
    // The video search went on after quicksettings: the lists are there.
    EXPECT_EQ(CString(L"h264"), p->m_videoCodec.m_current.m_strValue);
    delete p;
}

// Unlike the parameter lists, quick settings take every child as a row, whatever its tag and
// whatever the declared count: EveryChildIsARow declares 1 and holds 3. An index out of range
// moves to the nearest row, so 9 of two rows becomes 1 and -3 becomes 0. Without a quicksetting
// element the style is 1 and the count 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickSettingFile,
    ::testing::Values(
        PresetCase{"NoQuickSetting", L"<other/>", 0, 0, 1, 0, L""},
        PresetCase{"EveryChildIsARow",
                   L"<quicksetting style=\"1\" list_index=\"2\" value_list_count=\"1\">"
                   L"<a id=\"0\" name=\"A\" vb=\"0\" ab=\"0\"/><b id=\"1\" name=\"B\"/><c id=\"2\" name=\"C\"/>"
                   L"</quicksetting>",
                   3, 1, 1, 2, L"C"},
        PresetCase{"IndexAboveRowsClamped",
                   L"<quicksetting style=\"5\" list_index=\"9\" value_list_count=\"2\">"
                   L"<r id=\"0\" name=\"A\"/><r id=\"1\" name=\"B\"/></quicksetting>",
                   2, 2, 5, 1, L"B"},
        PresetCase{"NegativeIndexClamped",
                   L"<quicksetting style=\"5\" list_index=\"-3\" value_list_count=\"2\">"
                   L"<r id=\"0\" name=\"A\"/><r id=\"1\" name=\"B\"/></quicksetting>",
                   2, 2, 5, 0, L"A"},
        PresetCase{"NoRows", L"<quicksetting style=\"5\" list_index=\"0\" value_list_count=\"3\"/>", 0, 3, 5, 0, L""}),
    [](const ::testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

struct BadFileCase
{
    const char* name;
    // A std::wstring and not a pointer, because most of these texts are built at run time and the
    // row has to own them.
    std::wstring text;
};

class BadProfileFile : public ProfileFile, public ::testing::WithParamInterface<BadFileCase>
{
};

TEST_P(BadProfileFile, IsRefused) { EXPECT_EQ(nullptr, Load(testsupport::Utf16FileBytes(GetParam().text))); }

// Erases the first occurrence only. When the part is not found the text comes back unchanged, and
// a case built from the standard profile then fails because the file loads.
std::wstring Without(std::wstring text, const std::wstring& part)
{
    const size_t at = text.find(part);
    if (at != std::wstring::npos) text.erase(at, part.size());
    return text;
}

// Removes a whole element, from its start tag to its end tag.
std::wstring WithoutElement(std::wstring text, const std::wstring& tag)
{
    // Looks for the start of the tag without its end, so attributes do not matter, but a longer
    // name that begins with the same letters would match too.
    const size_t begin = text.find(L"<" + tag);
    const std::wstring endTag = L"</" + tag + L">";
    const size_t end = text.find(endTag, begin);
    // The length runs from the '<' of the start tag through the '>' of the end tag. If either tag
    // is missing, nothing is erased.
    if (begin != std::wstring::npos && end != std::wstring::npos) text.erase(begin, end + endTag.size() - begin);
    return text;
}

ProfileText AudioFirst()
{
    ProfileText text;
    text.audioBeforeVideo = true;
    return text;
}

ProfileText AspectInVideoOnly()
{
    ProfileText text;
    const std::wstring audio = StandardAudio();
    // Takes everything from "<aspectrate" to the end of the audio part. The same position cuts the
    // audio text below, so the element is moved and not copied.
    const std::wstring aspect = audio.substr(audio.find(L"<aspectrate"));
    text.video = StandardVideo() + aspect;
    text.audio = audio.substr(0, audio.find(L"<aspectrate"));
    return text;
}

// Each text breaks one demand on the file: the order of video and audio, the place of the aspect
// ratio, a required element, the root name, or a document that parses. NoFormat removes just the
// characters "<format", and NoQuickSettings just the two tags, leaving their contents in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadProfileFile,
    ::testing::Values(BadFileCase{"AudioBeforeVideo", AudioFirst().Build()},
                      BadFileCase{"AspectInsideVideoOnly", AspectInVideoOnly().Build()},
                      BadFileCase{"NoFormat", Without(ProfileText().Build(), L"<format")},
                      BadFileCase{"WrongRoot", L"<profile><format/></profile>"},
                      BadFileCase{"NoQuickSettings",
                                  Without(Without(ProfileText().Build(), L"<quicksettings>"), L"</quicksettings>")},
                      BadFileCase{"NoTvMode", WithoutElement(ProfileText().Build(), L"tvmode")},
                      BadFileCase{"ParseError", L"<output_profile><format></output_profile>"},
                      BadFileCase{"Empty", L""}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileFile, Utf8WithSignatureReadAsAnsi)
{
    // The three signature bytes do not select another encoding. They are read as ordinary
    // characters in front of the first tag, where the reader skips text.
    std::string bytes = "\xEF\xBB\xBF" + AnsiBytes(ProfileText().Build());
    AVOutputProfile* p = Load(bytes);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(CString(L"mp4"), p->m_strFormat);
    delete p;
}

// An odd number of bytes after the byte-order mark: the last byte is no character.
TEST_F(ProfileFile, OddSizedUtf16File)
{
    // UTF-16 uses two bytes for each unit, so the extra byte is half a character and has to be
    // dropped without spoiling the document.
    std::string bytes = testsupport::Utf16FileBytes(ProfileText().Build()) + "\x41";
    AVOutputProfile* p = Load(bytes);
    ASSERT_NE(nullptr, p);
    delete p;
    // A byte-order mark with a single byte after it.
    CMarkup xml;
    // After the mark FF FE there is just 3C, the first half of a '<'. No whole character is left,
    // so the document is empty and fails to parse.
    Write(L"profile\\tiny.xml", std::string("\xFF\xFE\x3C", 3));
    EXPECT_FALSE(LoadProfileXmlDocument(CString(Path(L"profile\\tiny.xml").c_str()), xml));
    EXPECT_TRUE(Logged(LOG_LEVEL_ERROR, L"Set Doc error, file name:" + Path(L"profile\\tiny.xml")));
}

// 1,000 bytes whose text ends at a zero byte: refused below 480 characters, read from 480.
TEST_F(ProfileFile, BinaryDataRule)
{
    // 479 and 480 are the two sides of the limit. With 999 the zero is the very last byte, so
    // nearly the whole file is text.
    const struct
    {
        int characters;
        bool accepted;
    } cases[] = {{400, false}, {479, false}, {480, true}, {999, true}};
    for (const auto& c : cases)
    {
        // The text is a complete document of 4 characters filled up with spaces to the wanted
        // length, so an accepted case also parses.
        std::string bytes = "<a/>" + std::string(static_cast<size_t>(c.characters) - 4, ' ');
        // For 479 the bytes 0 to 478 are text, byte 479 becomes the zero that ends it, and the
        // rest up to 1,000 is filler behind the end. The zero has to be set after the resize,
        // which would otherwise leave filler in its place.
        bytes.resize(1000, '\x01');
        if (c.characters < 1000) bytes[static_cast<size_t>(c.characters)] = '\0';
        Write(L"profile\\binary.xml", bytes);
        // Without this, the error logged for 400 characters would still be found when 480 is
        // checked.
        ClearLog();
        CMarkup xml;
        const std::wstring path = Path(L"profile\\binary.xml");
        EXPECT_EQ(c.accepted, LoadProfileXmlDocument(CString(path.c_str()), xml) != FALSE) << c.characters;
        // The message must appear exactly when the file is refused, so an accepted file with bytes
        // behind the zero gives no warning.
        EXPECT_EQ(!c.accepted, Logged(LOG_LEVEL_ERROR,
                                      L"Error converting file to string (may contain binary data) file name:" + path))
            << c.characters;
    }
}

TEST(ProfileFileNames, IsXmlFile)
{
    // Case does not count, and the ending has to be the last one: "x.xml.bak" and "a.xmll" are
    // refused. A dot in a folder name does not help "readme". A bare "xml" is accepted although it
    // has no dot, while "axml" in a folder is not.
    const struct
    {
        const wchar_t* path;
        BOOL xml;
    } cases[] = {{L"C:\\p\\a.xml", TRUE},
                 {L"C:\\p\\a.XML", TRUE},
                 {L"C:\\p\\a.Xml", TRUE},
                 {L"C:\\p\\x.xml.bak", FALSE},
                 {L"C:\\p\\axml", FALSE},
                 {L"C:\\p.xml\\readme", FALSE},
                 {L"xml", TRUE},
                 {L"C:\\p\\a.xmll", FALSE},
                 {L"", FALSE}};
    for (const auto& c : cases) EXPECT_EQ(c.xml, IsXmlFile(c.path)) << CStringA(c.path).GetString();
}

TEST(ProfileNumbers, TextToInt)
{
    // Leading white space and one sign are accepted, and reading stops at the first character that
    // is no digit: "  -7x" gives -7 and "1 2" gives 1. Values too large for an int stop at INT_MAX
    // or INT_MIN instead of wrapping. Text without digits gives 0, so a caller cannot tell it from
    // a real "0".
    const struct
    {
        const wchar_t* text;
        int value;
    } cases[] = {{L"12", 12},
                 {L"  -7x", -7},
                 {L"+3", 3},
                 {L"", 0},
                 {L"abc", 0},
                 {L"\t\r\n 5", 5},
                 {L"99999999999", INT_MAX},
                 {L"-99999999999", INT_MIN},
                 {L"-", 0},
                 {L"1 2", 1}};
    for (const auto& c : cases) EXPECT_EQ(c.value, ProfileTextToInt(c.text)) << CStringA(c.text).GetString();
}

} // namespace
