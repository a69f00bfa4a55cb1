// The profile folder that ships in the program folder: it loads without a failed file, its
// categories are the standard ones, and every profile is one the encoder can produce.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ProfileTestSupport.h"
#include "profiles/ProfileManager.h"
#include "support/ProgramFolder.h"

using namespace profiletest;

namespace
{

// The vocabulary the encoder process maps to its own options.
const std::set<std::wstring> kFormats = {
    L"mp4", L"mov", L"avi",  L"matroska", L"webm", L"asf", L"flv", L"swf", L"mpeg", L"dvd", L"vcd",  L"svcd", L"mpegts",
    L"3gp", L"3g2", L"ipod", L"psp",      L"adts", L"ac3", L"mp3", L"mp2", L"ogg",  L"wav", L"flac", L"opus"};
// Lookups in these sets compare whole strings and case, so "h264" passes and "H264" fails.
const std::set<std::wstring> kVideoCodecs = {L"h264", L"hevc", L"mpeg4", L"xvid", L"mpeg1video", L"mpeg2video",
                                             L"wmv2", L"flv1", L"h263",  L"vp8",  L"vp9",        L"mjpeg"};
const std::set<std::wstring> kAudioCodecs = {L"aac",    L"mp3",  L"ac3",  L"mp2",      L"wmav2",
                                             L"vorbis", L"opus", L"flac", L"pcm_s16le"};
// Rates are matched as text, not as numbers: "25" is in the set, "25.0" is not.
const std::set<std::wstring> kFrameRates = {L"Original", L"10",    L"12", L"15", L"20",    L"23.976", L"24",
                                            L"25",       L"29.97", L"30", L"50", L"59.94", L"60"};
const std::set<std::wstring> kChannels = {L"Mono", L"Stereo", L"5.1"};
const std::set<std::wstring> kAspects = {L"Keep original aspect rate", L"16:9", L"4:3"};
const std::set<std::wstring> kTvModes = {L"NTSC", L"PAL", L"Auto"};

// Accepts digits only, so a sign, a space or a decimal point fails: "1500" passes, "29.97" and
// "-5" do not. Zero passes, so a caller that needs a positive value tests for it separately.
bool IsNumber(const CString& text)
{
    if (text.IsEmpty()) return false;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        if (text[i] < L'0' || text[i] > L'9') return false;
    }
    return true;
}

// "Original" or "WxH" with even, positive numbers.
bool IsSize(const CString& text)
{
    if (text == L"Original") return true;
    const int x = text.Find(L'x');
    // Find gives -1 when there is no "x" and 0 when nothing stands before it; both are refused
    // here.
    if (x <= 0) return false;
    const CString width = text.Left(x), height = text.Mid(x + 1);
    // The digit tests come first, so _wtoi only sees plain numbers. "720x480" passes; "720x" fails
    // on its empty height, "853x480" on its odd width, and "720x480x2" because the part after the
    // first "x" is "480x2".
    return IsNumber(width) && IsNumber(height) && _wtoi(width) > 0 && _wtoi(height) > 0 && _wtoi(width) % 2 == 0 &&
           _wtoi(height) % 2 == 0;
}

// Loads the folder once for the whole suite. The tests share that one manager and only read it, so
// they can run in any order; a test that changed a profile would affect the ones after it.
class ShippedProfiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Emptying the log before the load and taking its lines right after it keeps messages from
        // other suites or later tests out of s_log.
        ClearLog();
        s_manager = new ProfileManager;
        s_result = s_manager->LoadAllProfiles(CString((testsupport::BuildProgramFolder() + L"\\").c_str()));
        s_log = LoggedLines();
    }
    static void TearDownTestSuite()
    {
        delete s_manager;
        s_manager = nullptr;
    }
    // Linear search by ID that gives the first match, or null when no profile has it. Callers
    // assert on the result before they read through it.
    static const AVOutputProfile* Find(int nID)
    {
        for (INT_PTR i = 0; i < s_manager->m_profiles.GetSize(); ++i)
        {
            if (s_manager->m_profiles[i]->m_nID == nID) return s_manager->m_profiles[i];
        }
        return nullptr;
    }
    // Static because GoogleTest makes a new fixture object for each test, while the loaded data
    // has to outlive them all.
    static ProfileManager* s_manager;
    static BOOL s_result;
    static std::vector<LogLine> s_log;
};

ProfileManager* ShippedProfiles::s_manager = nullptr;
BOOL ShippedProfiles::s_result = FALSE;
std::vector<LogLine> ShippedProfiles::s_log;

TEST_F(ShippedProfiles, LoadWithoutAFailedFile)
{
    EXPECT_TRUE(s_result);
    // Each line logged during the load becomes a failure of its own, so a load that returns TRUE
    // but logs something still fails here. CStringA makes the wide text printable in the narrow
    // message stream.
    for (const LogLine& line : s_log) ADD_FAILURE() << CStringA(line.text.c_str()).GetString();
    // Both limits are inclusive: profiles can be added or removed within 60 to 100 without
    // touching this test, while losing a large part of the folder fails it.
    EXPECT_GE(s_manager->m_profiles.GetSize(), 60);
    EXPECT_LE(s_manager->m_profiles.GetSize(), 100);
}

TEST_F(ShippedProfiles, StandardCategoriesEachShownWithProfiles)
{
    // Fatal on a mismatch, because the loop indexes m_categories up to this constant.
    ASSERT_EQ(PROFILE_STANDARD_CATEGORY_COUNT, s_manager->m_categories.GetSize());
    // GetProfilesOfType is called with a row among the shown categories, not with a category ID.
    // If categories 0 and 2 were used and 1 was not, they would be rows 0 and 1.
    int visibleRow = 0;
    for (int i = 0; i < PROFILE_STANDARD_CATEGORY_COUNT; ++i)
    {
        const AVOutputProfileTypeData* category = s_manager->m_categories[i];
        EXPECT_EQ(i, category->m_nID);
        EXPECT_EQ(CString(g_strProfileTypeNames[i]), category->m_strName);
        EXPECT_EQ(g_nStandardProfileIDStarts[i], category->m_nProfileIDStart) << i;
        EXPECT_EQ(i, category->m_nIconIndex);
        // Every category but "All Profiles" is shown: each holds profiles (the recent list is
        // empty until profiles are used).
        EXPECT_EQ(i != PROFILE_CATEGORY_ALL, category->m_bUsed != 0) << i;
        // Leaving before the increment below keeps visibleRow in step, since an unused category
        // takes up no row.
        if (!category->m_bUsed) continue;
        AVOutputProfileArray profiles;
        s_manager->GetProfilesOfType(visibleRow++, &profiles);
        // The recent category still used up its row in the call above; only its content may be
        // empty.
        if (i != PROFILE_CATEGORY_RECENT)
        {
            EXPECT_GE(profiles.GetSize(), 1) << i;
        }
    }
}

TEST_F(ShippedProfiles, IdsUniqueAndInTheirCategoryRange)
{
    std::set<int> ids;
    for (INT_PTR i = 0; i < s_manager->m_profiles.GetSize(); ++i)
    {
        const AVOutputProfile* p = s_manager->m_profiles[i];
        // insert reports false in second when the ID is already in the set, so the second holder
        // of an ID is the one named.
        EXPECT_TRUE(ids.insert(p->m_nID).second) << "ID " << p->m_nID << " twice";
        // These two checks are fatal because the category is used below as an index into
        // g_nStandardProfileIDStarts.
        ASSERT_GE(p->m_nCategory, 1) << p->m_nID;
        ASSERT_LE(p->m_nCategory, 16) << p->m_nID;
        // Holds in both directions: a category 2 profile with a low ID fails, and so does a
        // profile of another category with an ID in the audio range.
        EXPECT_EQ(p->m_nCategory == 2, p->m_nID >= PROFILE_ID_AUDIO_FIRST) << p->m_nID;
        // Below the next category's start.
        const int start = g_nStandardProfileIDStarts[p->m_nCategory];
        // The starts need not rise with the category number, so the ID is compared with every
        // larger start and the nearest one decides. With starts 100, 300 and 200, a profile of the
        // first category passes with ID 150 and fails with 250.
        for (int c = 1; c < PROFILE_CATEGORY_ALL; ++c)
        {
            const int other = g_nStandardProfileIDStarts[c];
            if (other > start)
            {
                EXPECT_LT(p->m_nID, other) << p->m_nID;
            }
        }
        EXPECT_GE(p->m_nProfileIcon, 0);
        EXPECT_LE(p->m_nProfileIcon, 71);
    }
}

TEST_F(ShippedProfiles, SpecialProfiles)
{
    const AVOutputProfile* dvd = Find(PROFILE_ID_DVD);
    // Fatal, since the lines below read through the pointer.
    ASSERT_NE(nullptr, dvd);
    EXPECT_EQ(CString(L"dvd"), dvd->m_strFormat);
    EXPECT_EQ(CString(L"mpeg2video"), dvd->m_videoCodec.m_current.m_strValue);
    EXPECT_EQ(CString(L"48000"), dvd->m_sampleRate.m_current.m_strValue);
    EXPECT_EQ(PROFILE_LIST_SELECTABLE, dvd->m_tvMode.m_nStyle);
    EXPECT_EQ(PROFILE_LIST_SELECTABLE, dvd->m_aspect.m_nStyle);

    const AVOutputProfile* mp3 = Find(PROFILE_ID_MP3_ID3);
    ASSERT_NE(nullptr, mp3);
    EXPECT_EQ(CString(L"mp3"), mp3->m_strFormat);
    EXPECT_EQ(CString(L"mp3"), mp3->m_audioCodec.m_current.m_strValue);
    // The two the size estimate treats apart.
    ASSERT_NE(nullptr, Find(307));
    ASSERT_NE(nullptr, Find(308));
    EXPECT_EQ(CString(L"wav"), Find(307)->m_strFormat);
    EXPECT_EQ(CString(L"flac"), Find(308)->m_strFormat);
    // The one video profile whose aspect the customisation dialog shows.
    ASSERT_NE(nullptr, Find(6));
    EXPECT_EQ(PROFILE_LIST_SELECTABLE, Find(6)->m_aspect.m_nStyle);
}

// Choosing "NTSC" or "PAL" selects size and frame-rate rows by number: those rows must fit.
TEST_F(ShippedProfiles, TvModeRowsMatchSizesAndFrameRates)
{
    for (INT_PTR i = 0; i < s_manager->m_profiles.GetSize(); ++i)
    {
        const AVOutputProfile* p = s_manager->m_profiles[i];
        for (int row = 0; row < p->m_tvMode.GetRowCount(); ++row)
        {
            const CString mode = p->m_tvMode.GetRow(row)->m_strValue;
            // Other modes, such as "Auto", are not tied to particular rows and are skipped.
            if (mode != L"NTSC" && mode != L"PAL") continue;
            const bool ntsc = mode == L"NTSC";
            // The two lists are ordered oppositely: NTSC takes size row 0 and frame-rate row 1,
            // PAL takes size row 1 and frame-rate row 0. Reordering either list in a profile file
            // breaks this pairing.
            const struValueListItem* size = p->m_videoSize.GetRow(ntsc ? 0 : 1);
            const struValueListItem* rate = p->m_frameRate.GetRow(ntsc ? 1 : 0);
            ASSERT_NE(nullptr, size) << p->m_nID;
            ASSERT_NE(nullptr, rate) << p->m_nID;
            // For "720x480" Find gives 3, so Mid(4) leaves "480". Without an "x" the whole text is
            // parsed, and "Original" becomes 0, which fits neither standard.
            const int height = _wtoi(size->m_strValue.Mid(size->m_strValue.Find(L'x') + 1));
            EXPECT_TRUE(ntsc ? (height == 480 || height == 240) : (height == 576 || height == 288)) << p->m_nID;
            EXPECT_EQ(CString(ntsc ? L"29.97" : L"25"), rate->m_strValue) << p->m_nID;
        }
    }
}

// Checks one option list of a profile. A null vocabulary or check skips that test, so a caller
// passes whichever suits the values. The function returns void because fatal assertions need that;
// one that fails leaves only this function, and the caller goes on with its next list.
void ExpectWellFormedList(const AVOutputProfile* p, const ValueList& list, const char* what,
                          const std::set<std::wstring>* vocabulary, bool (*check)(const CString&))
{
    // Adds the profile ID and list name to every failure below, which would otherwise look alike
    // for all profiles.
    SCOPED_TRACE(testing::Message() << "profile " << p->m_nID << " " << what);
    EXPECT_GE(list.m_nCount, 1);
    EXPECT_EQ(list.m_nCount, list.m_items.GetSize());
    EXPECT_TRUE(list.m_nStyle == PROFILE_LIST_FIXED || list.m_nStyle == PROFILE_LIST_SELECTABLE);
    // A single row is never offered as a choice (the DVD's size and frame rate are fixed lists of
    // two rows that its TV mode chooses between).
    if (list.m_nCount == 1)
    {
        EXPECT_EQ(PROFILE_LIST_FIXED, list.m_nStyle);
    }
    // The default is stored as both an index and a text. The index must name an existing row, and
    // that row must hold the same text.
    const struValueListItem* declared = list.GetRow(list.m_default.m_nIndex);
    ASSERT_NE(nullptr, declared);
    EXPECT_EQ(declared->m_strValue, list.m_default.m_strValue);
    for (int row = 0; row < list.GetRowCount(); ++row)
    {
        const CString value = list.GetRow(row)->m_strValue;
        if (vocabulary != nullptr)
        {
            // A set counts 0 or 1, so 1 means the value is known.
            EXPECT_EQ(1u, vocabulary->count(value.GetString())) << CStringA(value).GetString();
        }
        if (check != nullptr)
        {
            EXPECT_TRUE(check(value)) << CStringA(value).GetString();
        }
    }
}

TEST_F(ShippedProfiles, EveryValueIsOneTheEncoderKnows)
{
    for (INT_PTR i = 0; i < s_manager->m_profiles.GetSize(); ++i)
    {
        const AVOutputProfile* p = s_manager->m_profiles[i];
        // The ID alone decides which rules apply; IdsUniqueAndInTheirCategoryRange ties the same
        // limit to category 2.
        const bool audioOnly = p->m_nID >= PROFILE_ID_AUDIO_FIRST;
        EXPECT_EQ(1u, kFormats.count(p->m_strFormat.GetString())) << p->m_nID;
        EXPECT_FALSE(p->m_strExt.IsEmpty());
        EXPECT_FALSE(p->m_strDescShort.IsEmpty());
        EXPECT_FALSE(p->m_strDescLong.IsEmpty());
        // Exact comparison works because 100 has an exact float representation.
        EXPECT_EQ(100.0f, p->m_fVolume);
        if (audioOnly)
        {
            // Audio profiles still carry the video lists, and each row in them must be the one
            // neutral value given here.
            const std::set<std::wstring> none = {L"None"}, zero = {L"0"}, original = {L"Original"},
                                         autoMode = {L"Auto"};
            ExpectWellFormedList(p, p->m_videoCodec, "video codec", &none, nullptr);
            ExpectWellFormedList(p, p->m_videoSize, "size", &original, nullptr);
            ExpectWellFormedList(p, p->m_videoBitrate, "video bit-rate", &zero, nullptr);
            ExpectWellFormedList(p, p->m_frameRate, "frame rate", &original, nullptr);
            ExpectWellFormedList(p, p->m_tvMode, "TV mode", &autoMode, nullptr);
        }
        else
        {
            ExpectWellFormedList(p, p->m_videoCodec, "video codec", &kVideoCodecs, nullptr);
            // Sizes and bit-rates are open-ended, so they are checked by form instead of against a
            // fixed set.
            ExpectWellFormedList(p, p->m_videoSize, "size", nullptr, IsSize);
            ExpectWellFormedList(p, p->m_videoBitrate, "video bit-rate", nullptr, IsNumber);
            ExpectWellFormedList(p, p->m_frameRate, "frame rate", &kFrameRates, nullptr);
            ExpectWellFormedList(p, p->m_tvMode, "TV mode", &kTvModes, nullptr);
        }
        // These lists follow the same rules for audio and video profiles.
        ExpectWellFormedList(p, p->m_audioCodec, "audio codec", &kAudioCodecs, nullptr);
        ExpectWellFormedList(p, p->m_audioBitrate, "audio bit-rate", nullptr, IsNumber);
        ExpectWellFormedList(p, p->m_sampleRate, "sample rate", nullptr, IsNumber);
        ExpectWellFormedList(p, p->m_channels, "channels", &kChannels, nullptr);
        ExpectWellFormedList(p, p->m_aspect, "aspect", &kAspects, nullptr);
    }
}

TEST_F(ShippedProfiles, QuickPresetsPointAtRealRows)
{
    for (INT_PTR i = 0; i < s_manager->m_profiles.GetSize(); ++i)
    {
        const AVOutputProfile* p = s_manager->m_profiles[i];
        const QuickSettings& q = p->m_quickSettings;
        SCOPED_TRACE(testing::Message() << "profile " << p->m_nID);
        ASSERT_GE(q.m_items.GetSize(), 1);
        EXPECT_EQ(q.m_nCount, q.m_items.GetSize());
        // Selectable exactly when there is a choice: one preset must not be selectable, two or
        // more must be.
        EXPECT_EQ(q.m_nStyle == PROFILE_LIST_SELECTABLE, q.m_nCount > 1);
        for (int row = 0; row < q.GetRowCount(); ++row)
        {
            const struQuickSettingItem* preset = q.GetRow(row);
            // A preset's ID doubles as its row number, so moving a preset means renumbering it.
            EXPECT_EQ(row, preset->m_nID);
            EXPECT_FALSE(preset->m_strName.IsEmpty());
            // A preset stores row numbers of the two bit-rate lists, not bit-rates, so shortening
            // either list can leave a preset pointing past its end.
            EXPECT_NE(nullptr, p->m_videoBitrate.GetRow(preset->m_nVB));
            EXPECT_NE(nullptr, p->m_audioBitrate.GetRow(preset->m_nAB));
        }
        // The starting preset agrees with the starting bit-rates.
        EXPECT_EQ(q.m_default.m_nVB, p->m_videoBitrate.m_default.m_nIndex);
        EXPECT_EQ(q.m_default.m_nAB, p->m_audioBitrate.m_default.m_nIndex);
    }
}

// Every file of the folder is UTF-16 with the byte-order mark.
TEST_F(ShippedProfiles, FilesAreUtf16WithByteOrderMark)
{
    const std::wstring folder = testsupport::BuildProgramFolder() + L"\\profile";
    const std::string config = testsupport::ReadFileBytes(folder + L"\\ProfileConfig.xml");
    ASSERT_GE(config.size(), 2u);
    // These are the bytes of the mark in little-endian order, as they lie on disk.
    EXPECT_EQ("\xFF\xFE", config.substr(0, 2));
    int files = 0;
    WIN32_FIND_DATAW sub;
    HANDLE hSub = ::FindFirstFileW((folder + L"\\*").c_str(), &sub);
    ASSERT_NE(INVALID_HANDLE_VALUE, hSub);
    do {
        // Passes over plain files, ProfileConfig.xml among them, and the "." and ".." entries. In
        // a do-while loop, continue goes to the condition, so the search still advances.
        if (!(sub.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || sub.cFileName[0] == L'.') continue;
        const std::wstring subFolder = folder + L"\\" + sub.cFileName;
        WIN32_FIND_DATAW file;
        HANDLE hFile = ::FindFirstFileW((subFolder + L"\\*.xml").c_str(), &file);
        // A subfolder without XML files gives no search handle, so there is nothing to close.
        if (hFile == INVALID_HANDLE_VALUE) continue;
        do {
            const std::string bytes = testsupport::ReadFileBytes(subFolder + L"\\" + file.cFileName);
            // For a file shorter than two bytes substr returns what there is, and the comparison
            // fails without an exception.
            EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2)) << CStringA(file.cFileName).GetString();
            // UTF-16 is made of two-byte units, so an odd size means a truncated or wrongly
            // encoded file.
            EXPECT_EQ(0u, bytes.size() % 2);
            ++files;
        } while (::FindNextFileW(hFile, &file));
        ::FindClose(hFile);
    } while (::FindNextFileW(hSub, &sub));
    ::FindClose(hSub);
    // Each XML file in a subfolder must have given one profile, so a file skipped without a log
    // line still shows up here.
    EXPECT_EQ(s_manager->m_profiles.GetSize(), files);
}

} // namespace
