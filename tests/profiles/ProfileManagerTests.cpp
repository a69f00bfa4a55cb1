// The profile manager in memory: current profile, recent list, category rows, menu positions
// and the selection operations.
#include <gtest/gtest.h>

#include <vector>

#include "profiles/ProfileManager.h"

namespace
{

// The caller receives a plain new object. No test deletes it; each one adds it to a manager's
// m_profiles array. The short description carries the ID, so profile 7 reads "profile 7".
AVOutputProfile* MakeProfile(int nID, int nCategory)
{
    AVOutputProfile* profile = new AVOutputProfile;
    profile->m_nID = nID;
    profile->m_nCategory = nCategory;
    profile->m_strDescShort.Format(L"profile %d", nID);
    return profile;
}

// Needs at least one row, because the first item is dereferenced to become both the current and
// the default value. m_nCount is the declared count and is set by hand here, apart from the rows
// the list really holds; a later test raises it to 10 while the list still holds three rows.
void AddRows(ValueList& list, const std::vector<const wchar_t*>& rows)
{
    for (const wchar_t* row : rows) list.AddRow(row);
    list.m_nCount = static_cast<int>(rows.size());
    list.m_current = *list.m_items[0];
    list.m_default = list.m_current;
}

// The standard categories; those listed are shown.
void AddCategories(ProfileManager& manager, const std::vector<int>& shown)
{
    for (int i = 0; i < PROFILE_STANDARD_CATEGORY_COUNT; ++i)
    {
        // The loop index serves as both the category's ID and its position in the array, which
        // holds only when the manager's category array is empty beforehand.
        manager.m_categories.Add(new AVOutputProfileTypeData(i, g_strProfileTypeNames[i], i, 0));
    }
    // Indexes the array by ID, so it relies on the loop above having placed category n at position
    // n. An ID of PROFILE_STANDARD_CATEGORY_COUNT or more would be out of range.
    for (int id : shown) manager.m_categories[id]->m_bUsed = TRUE;
}

// Turns a profile array into plain numbers that gtest can compare and print. A NULL entry becomes
// -1 instead of being skipped, so its position still counts in the comparison.
std::vector<int> Ids(const AVOutputProfileArray& profiles)
{
    std::vector<int> ids;
    for (INT_PTR i = 0; i < profiles.GetSize(); ++i) ids.push_back(profiles[i] != NULL ? profiles[i]->m_nID : -1);
    return ids;
}

std::vector<int> RecentSlots(const ProfileManager& manager)
{
    // Copies the fixed array through a pointer range, so that a failed comparison prints all slots
    // at once.
    return std::vector<int>(manager.m_recent, manager.m_recent + PROFILE_RECENT_COUNT);
}

// ------------------------------------------------------------------------------------------

struct RecentCase
{
    // Becomes part of the gtest test name, so it must be unique within the cases and hold only
    // letters, digits and underscores.
    const char* name;
    // Must hold at least PROFILE_RECENT_COUNT values, since the test copies that many by index
    // without looking at the size.
    std::vector<int> before;
    int added;
    std::vector<int> after;
};

class RecentList : public ::testing::TestWithParam<RecentCase>
{
};

TEST_P(RecentList, AddRecentProfile)
{
    ProfileManager manager;
    // Pins two things at once: a new manager has ten slots, and each starts as -1, the mark for an
    // empty slot.
    EXPECT_EQ(std::vector<int>(10, -1), RecentSlots(manager));
    for (int i = 0; i < PROFILE_RECENT_COUNT; ++i) manager.m_recent[i] = GetParam().before[i];
    manager.AddRecentProfile(GetParam().added);
    EXPECT_EQ(GetParam().after, RecentSlots(manager));
}

// An ID already in the list leaves the order alone: adding 6 when it sits in slot 5 does not move
// it to the front. A new ID shifts the rest down, so adding 11 to a full 1 to 10 drops the 10. The
// value -1 follows the same rule: it counts as present while a slot is empty, but goes to the
// front of a full list.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecentList,
    ::testing::Values(
        RecentCase{
            "IntoEmptyList", {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 4, {4, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        RecentCase{"NewGoesFirst", {1, 2, -1, -1, -1, -1, -1, -1, -1, -1}, 3, {3, 1, 2, -1, -1, -1, -1, -1, -1, -1}},
        RecentCase{
            "AlreadyInSlotFiveKeepsOrder", {1, 2, 3, 4, 5, 6, 7, -1, -1, -1}, 6, {1, 2, 3, 4, 5, 6, 7, -1, -1, -1}},
        RecentCase{"AlreadyFirst", {6, 2, -1, -1, -1, -1, -1, -1, -1, -1}, 6, {6, 2, -1, -1, -1, -1, -1, -1, -1, -1}},
        RecentCase{"FullListDropsSlotNine", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11, {11, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        RecentCase{"MinusOneWhileASlotIsEmpty",
                   {1, 2, -1, -1, -1, -1, -1, -1, -1, -1},
                   -1,
                   {1, 2, -1, -1, -1, -1, -1, -1, -1, -1}},
        RecentCase{"MinusOneIntoFullList", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, -1, {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9}}),
    [](const ::testing::TestParamInfo<RecentCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------------------------

// Categories 0 (recent), 1, 3 and 17 shown; 2 has a profile but is hidden. Visible rows:
// 0 -> recent, 1 -> Common Video, 2 -> Apple TV, 3 -> All Profiles.
class CategoryRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddCategories(m_manager, {0, 1, 3, 17});
        // Pairs of profile ID and category, in array order. IDs 5 and 8 share category 1 with 7
        // between them, so a category's rows differ from array positions.
        const int profiles[][2] = {{5, 1}, {7, 3}, {8, 1}, {50, PROFILE_NO_CATEGORY}, {302, 2}};
        for (const auto& p : profiles) m_manager.m_profiles.Add(MakeProfile(p[0], p[1]));
        m_manager.m_recent[0] = 5;
        // No profile has this ID. The slots from 3 on stay -1, which lets the tests tell an
        // unknown ID, listed as NULL, from an empty slot, which gives no entry.
        m_manager.m_recent[1] = 999;
        m_manager.m_recent[2] = 7;
    }
    // Gives the array index of the first profile with this ID, or -1 when there is none. For ID 8
    // that is 2.
    int PositionOf(int nID) const
    {
        for (INT_PTR i = 0; i < m_manager.m_profiles.GetSize(); ++i)
        {
            if (m_manager.m_profiles[i]->m_nID == nID) return static_cast<int>(i);
        }
        return -1;
    }
    ProfileManager m_manager;
};

// The row counts visible categories only. With category 2 hidden, row 2 means category 3 and row 3
// means category 17. A row outside the visible range, on either side, falls back to the recent
// list instead of giving an empty result.
TEST_F(CategoryRows, ProfilesOfEachRow)
{
    const struct
    {
        int row;
        std::vector<int> ids; // -1 for a NULL entry
    } cases[] = {
        {0, {5, -1, 7}},         // the recent list keeps a NULL for the unknown ID 999
        {1, {5, 8}},             // Common Video
        {2, {7}},                // Apple TV
        {3, {5, 7, 8, 50, 302}}, // category 17 lists every profile in array order
        {4, {5, -1, 7}},         // past the last visible row: the recent list
        {-1, {5, -1, 7}},
    };
    for (const auto& c : cases)
    {
        // A new array for each case, because GetProfilesOfType appends to what it is given and
        // earlier results would otherwise pile up.
        AVOutputProfileArray profiles;
        m_manager.GetProfilesOfType(c.row, &profiles);
        EXPECT_EQ(c.ids, Ids(profiles)) << "row " << c.row;
    }
}

TEST_F(CategoryRows, AppendsAndAcceptsNoArray)
{
    AVOutputProfileArray profiles;
    // The placeholder makes appending visible: were the array cleared first, the result would be
    // {7} and not {-1, 7}.
    profiles.Add(NULL);
    m_manager.GetProfilesOfType(2, &profiles);
    EXPECT_EQ((std::vector<int>{-1, 7}), Ids(profiles));
    m_manager.GetProfilesOfType(2, NULL);
}

// The before values such as 99 are markers that no lookup here would produce, so an unchanged
// output can be told from a written one. Each case selects a profile, passes in the markers and
// compares both outputs. Profile 5 also shows that a visible category of its own wins over the row
// passed in: the caller gives recent row 0, where 5 is the first entry, yet gets row 1.
TEST_F(CategoryRows, CurrentPosition)
{
    const struct
    {
        int current; // ID of the current profile
        int categoryBefore, profileBefore;
        int categoryAfter, profileAfter;
    } cases[] = {
        {7, 99, 99, 2, 0},                       // Apple TV row 2, first profile
        {8, 99, 99, 1, 1},                       // Common Video row 1, second profile
        {5, 0, 0, 1, 0},    {302, 0, 99, 0, 99}, // hidden category: the rows given stay, 302 is not in the recent list
        {302, 3, 99, 3, 4},                      // hidden category, but found in the row the caller gave
        {50, 5, 6, 5, 6},                        // no category: nothing written
    };
    for (const auto& c : cases)
    {
        m_manager.SelectProfileByID(c.current);
        int category = c.categoryBefore, profile = c.profileBefore;
        m_manager.GetCurrentPosition(&category, &profile);
        EXPECT_EQ(c.categoryAfter, category) << "profile " << c.current;
        EXPECT_EQ(c.profileAfter, profile) << "profile " << c.current;
    }
    int category = 1;
    m_manager.GetCurrentPosition(&category, NULL);
    m_manager.GetCurrentPosition(NULL, &category);
    EXPECT_EQ(1, category);
    // A category id that is no position in the category array.
    m_manager.SelectProfileByID(7);
    // Selection goes by ID, so changing the category afterwards keeps profile 7 current. Only the
    // category lookup has to cope with 40, and both outputs must keep the values they came in
    // with.
    m_manager.GetCurrentProfile()->m_nCategory = 40;
    int profile = 9;
    m_manager.GetCurrentPosition(&category, &profile);
    EXPECT_EQ(1, category);
    EXPECT_EQ(9, profile);
}

// The profile row is an index into the list that GetProfilesOfType gives for the category row. For
// {1, 1} that list is {5, 8}, so 8 becomes current; for {3, 4} it is every profile, so 302 does.
// The cases that must select nothing start from 8, which is not the first profile, so a fallback
// to index 0 would show up as 5.
TEST_F(CategoryRows, SelectProfileByTypeRow)
{
    const struct
    {
        int categoryRow, profileRow;
        int currentBefore, currentAfter; // IDs
    } cases[] = {
        {2, 0, 5, 7},  {1, 1, 5, 8},   {0, 2, 5, 7}, // recent list entry 2
        {0, 1, 8, 8},                                // the NULL entry of ID 999 selects nothing
        {1, 5, 8, 8},                                // no such row
        {1, -1, 8, 8}, {3, 4, 5, 302},               // all profiles
    };
    for (const auto& c : cases)
    {
        // Sets the starting profile again for each case, so no case depends on what the one before
        // it selected.
        m_manager.SelectProfileByID(c.currentBefore);
        m_manager.SelectProfileByTypeRow(c.categoryRow, c.profileRow);
        EXPECT_EQ(c.currentAfter, m_manager.GetCurrentProfileID()) << c.categoryRow << "/" << c.profileRow;
    }
}

TEST_F(CategoryRows, SelectProfileByID)
{
    m_manager.SelectProfileByID(8);
    EXPECT_EQ(PositionOf(8), m_manager.GetCurSel());
    EXPECT_EQ(8, m_manager.GetCurrentProfileID());
    // The selection moves back to index 0 and does not stay on 8, so a caller can't use an unknown
    // ID to mean no change.
    m_manager.SelectProfileByID(12345); // unknown: the first profile
    EXPECT_EQ(0, m_manager.GetCurSel());
    EXPECT_EQ(5, m_manager.GetCurrentProfileID());
    EXPECT_EQ(m_manager.m_profiles[2], m_manager.GetProfile(2));
    // GetProfile takes an array index, not an ID. With five profiles the last valid index is 4, so
    // 5 is the first one past the end, even though a profile with ID 5 exists.
    EXPECT_EQ(NULL, m_manager.GetProfile(5));
    EXPECT_EQ(NULL, m_manager.GetProfile(-1));
}

// Two profiles sharing an ID: selection takes the first, the recent list shows the last.
TEST(ProfileManagerIds, DuplicateIds)
{
    ProfileManager manager;
    AddCategories(manager, {0, 1});
    manager.m_profiles.Add(MakeProfile(4, 1));
    manager.m_profiles.Add(MakeProfile(5, 1));
    manager.m_profiles.Add(MakeProfile(5, 1));
    manager.AddRecentProfile(5);
    manager.SelectProfileByID(5);
    EXPECT_EQ(1, manager.GetCurSel());
    AVOutputProfileArray recent;
    manager.GetProfilesOfType(0, &recent);
    // One recent slot gives one entry even though two profiles match. This is an ASSERT because
    // the next check reads recent[0].
    ASSERT_EQ(1, recent.GetSize());
    EXPECT_EQ(manager.m_profiles[2], recent[0]);
}

// IDs are ordered as numbers, with 300 last; as text it would land between 3 and 5. Profiles with
// equal IDs must keep their earlier order, and only the pointers can show this, because the two
// fives and the two threes look the same in the ID list.
TEST(ProfileManagerIds, StableSortById)
{
    ProfileManager manager;
    const int ids[] = {5, 3, 5, 1, 300, 3};
    for (int id : ids) manager.m_profiles.Add(MakeProfile(id, 1));
    // The pointers have to be taken before the sort, while the positions in ids still tell which
    // profile is which.
    AVOutputProfile* firstFive = manager.m_profiles[0];
    AVOutputProfile* secondFive = manager.m_profiles[2];
    AVOutputProfile* firstThree = manager.m_profiles[1];
    manager.SortProfilesByID();
    EXPECT_EQ((std::vector<int>{1, 3, 3, 5, 5, 300}), Ids(manager.m_profiles));
    EXPECT_EQ(firstThree, manager.m_profiles[1]);
    EXPECT_EQ(firstFive, manager.m_profiles[3]);
    EXPECT_EQ(secondFive, manager.m_profiles[4]);
}

TEST(ProfileManagerIds, MatchWithFewCategoriesLeavesFlags)
{
    ProfileManager manager;
    manager.m_categories.Add(new AVOutputProfileTypeData(0, L"Recent", 0, 0));
    // The last argument is the category's start number, which matching adds to the ID of its
    // profiles: 100 + 3 gives the 103 expected below.
    manager.m_categories.Add(new AVOutputProfileTypeData(1, L"Common Video", 1, 100));
    manager.m_profiles.Add(MakeProfile(3, PROFILE_NO_CATEGORY));
    // The profile is tied to its category by this name alone; its category number is still
    // PROFILE_NO_CATEGORY when matching begins.
    manager.m_profiles[0]->m_strProfileType = L"Common Video";
    // Matching changes the profile itself, both its ID and its category, and marks the matched
    // category as used. It has to work with only two categories in the array, and the one without
    // a profile stays unmarked.
    manager.MatchProfileTypes(manager.m_profiles);
    EXPECT_FALSE(manager.m_categories[0]->m_bUsed);
    EXPECT_TRUE(manager.m_categories[1]->m_bUsed);
    EXPECT_EQ(103, manager.m_profiles[0]->m_nID);
    EXPECT_EQ(1, manager.m_profiles[0]->m_nCategory);
}

// A manager with neither profiles nor categories must answer every call made here. The "nothing"
// values differ: the current profile ID is 0, but the current quick setting is -1, because 0 is a
// valid preset row.
TEST(ProfileManagerEmpty, ResultsWithoutProfiles)
{
    ProfileManager manager;
    EXPECT_EQ(0, manager.GetCurSel());
    EXPECT_EQ(NULL, manager.GetCurrentProfile());
    EXPECT_EQ(NULL, manager.GetProfile(0));
    EXPECT_EQ(0, manager.GetCurrentProfileID());
    EXPECT_EQ(-1, manager.GetCurrentQuickSettingID());
    manager.SelectProfileByID(10);
    EXPECT_EQ(0, manager.GetCurSel());
    // Nothing to change, nothing thrown.
    manager.SelectQuickSetting(0);
    // With no current profile these calls return quietly, even though a row outside the list of an
    // existing profile throws.
    manager.SelectVideoBitrate(0);
    manager.SelectAudioBitrate(0);
    manager.SelectProfileByTypeRow(0, 0);
    int category = 3, profile = 4;
    manager.GetCurrentPosition(&category, &profile);
    EXPECT_EQ(3, category);
    EXPECT_EQ(4, profile);
    AVOutputProfileArray recent;
    manager.GetProfilesOfType(0, &recent);
    EXPECT_EQ(0, recent.GetSize());
}

// ------------------------------------------------------------------------------------------

class Selections : public ::testing::Test
{
protected:
    // Builds one profile whose lists hold three rows each, apart from the two TV modes, all
    // starting at row 0. It is the manager's first profile and so is current without being
    // selected, as the selection starts at 0.
    void SetUp() override
    {
        AVOutputProfile* p = MakeProfile(10, 1);
        // Each list's rows name their list, so a swapped argument shows.
        AddRows(p->m_videoCodec, {L"vc0", L"vc1", L"vc2"});
        AddRows(p->m_videoSize, {L"vs0", L"vs1", L"vs2"});
        AddRows(p->m_videoBitrate, {L"100", L"200", L"300"});
        AddRows(p->m_frameRate, {L"fr0", L"fr1", L"fr2"});
        AddRows(p->m_tvMode, {L"NTSC", L"PAL"});
        AddRows(p->m_audioCodec, {L"ac0", L"ac1", L"ac2"});
        AddRows(p->m_audioBitrate, {L"64", L"128", L"192"});
        AddRows(p->m_sampleRate, {L"sr0", L"sr1", L"sr2"});
        AddRows(p->m_channels, {L"ch0", L"ch1", L"ch2"});
        AddRows(p->m_aspect, {L"as0", L"as1", L"as2"});
        p->m_quickSettings.AddRow(L"Low", 0, 0);
        // The two numbers are row indexes into the video and audio bit-rate lists, not rates. High
        // therefore means video row 2, "300", and audio row 1, "128".
        p->m_quickSettings.AddRow(L"High", 2, 1);
        p->m_quickSettings.m_nCount = 2;
        m_manager.m_profiles.Add(p);
        // The same object as the one in the manager's array, so the tests can change the profile
        // through the manager and read the result here.
        m_profile = p;
    }
    ProfileManager m_manager;
    AVOutputProfile* m_profile = nullptr;
};

TEST_F(Selections, SetSelectionsArgumentOrder)
{
    // In order: video codec, size, bit rate, frame rate, audio bit rate, audio codec, sample rate,
    // channels, aspect, volume, TV mode. The audio bit rate comes before the audio codec, unlike
    // the video pair, and the TV mode follows the volume. Neighbouring rows differ, so exchanging
    // two of them changes a result.
    m_profile->SetSelections(1, 2, 0, 1, 2, 0, 1, 2, 1, 150.0f, 1);
    EXPECT_EQ(CString(L"vc1"), m_profile->m_videoCodec.m_current.m_strValue);
    EXPECT_EQ(CString(L"vs2"), m_profile->m_videoSize.m_current.m_strValue);
    EXPECT_EQ(CString(L"100"), m_profile->m_videoBitrate.m_current.m_strValue);
    EXPECT_EQ(CString(L"fr1"), m_profile->m_frameRate.m_current.m_strValue);
    EXPECT_EQ(CString(L"192"), m_profile->m_audioBitrate.m_current.m_strValue);
    EXPECT_EQ(CString(L"ac0"), m_profile->m_audioCodec.m_current.m_strValue);
    EXPECT_EQ(CString(L"sr1"), m_profile->m_sampleRate.m_current.m_strValue);
    EXPECT_EQ(CString(L"ch2"), m_profile->m_channels.m_current.m_strValue);
    EXPECT_EQ(CString(L"as1"), m_profile->m_aspect.m_current.m_strValue);
    EXPECT_EQ(CString(L"PAL"), m_profile->m_tvMode.m_current.m_strValue);
    EXPECT_EQ(1, m_profile->m_tvMode.m_current.m_nIndex);
    EXPECT_EQ(150.0f, m_profile->m_fVolume);
    // The default rows stay what the file declared.
    EXPECT_EQ(CString(L"vc0"), m_profile->m_videoCodec.m_default.m_strValue);
}

TEST_F(Selections, RowsOutsideAListAreIgnored)
{
    // A row of -1 keeps that list's current value, while the volume has no such mark and is always
    // taken.
    m_profile->SetSelections(-1, -1, -1, -1, -1, -1, -1, -1, -1, 42.0f, -1);
    EXPECT_EQ(CString(L"vc0"), m_profile->m_videoCodec.m_current.m_strValue);
    EXPECT_EQ(CString(L"NTSC"), m_profile->m_tvMode.m_current.m_strValue);
    EXPECT_EQ(42.0f, m_profile->m_fVolume);
    // Each list is judged on its own: the valid size row 1 is applied although the rows around it
    // are one past the end. For the TV mode, with two rows, 2 is already outside.
    m_profile->SetSelections(3, 1, 3, 3, 3, 3, 3, 3, 3, 100.0f, 2);
    EXPECT_EQ(CString(L"vc0"), m_profile->m_videoCodec.m_current.m_strValue);
    EXPECT_EQ(CString(L"vs1"), m_profile->m_videoSize.m_current.m_strValue);
    EXPECT_EQ(CString(L"NTSC"), m_profile->m_tvMode.m_current.m_strValue);
    // A list that declares more rows than it holds is still bounded by its rows.
    m_profile->m_aspect.m_nCount = 10;
    // Row 5 lies inside the declared count of 10 but outside the three rows held, so a check
    // against m_nCount alone would read past the list.
    m_profile->SetSelections(-1, -1, -1, -1, -1, -1, -1, -1, 5, 100.0f, -1);
    EXPECT_EQ(CString(L"as0"), m_profile->m_aspect.m_current.m_strValue);
    EXPECT_EQ(3, m_profile->m_aspect.GetRowCount());
}

// The main window's quick-quality flow: choose a preset, then its bit-rate rows.
TEST_F(Selections, QuickSettingAndBitrates)
{
    m_manager.SelectQuickSetting(1);
    EXPECT_EQ(1, m_manager.GetCurrentQuickSettingID());
    const struQuickSettingItem* preset = m_profile->m_quickSettings.GetRow(m_manager.GetCurrentQuickSettingID());
    // An ASSERT, because the preset is dereferenced on the next lines.
    ASSERT_NE(nullptr, preset);
    // The preset's stored row is passed on as it is: High holds 2, which selects "300" in the
    // video list.
    m_manager.SelectVideoBitrate(preset->m_nVB);
    m_manager.SelectAudioBitrate(preset->m_nAB);
    EXPECT_EQ(CString(L"High"), m_profile->m_quickSettings.m_current.m_strName);
    EXPECT_EQ(CString(L"300"), m_profile->m_videoBitrate.m_current.m_strValue);
    EXPECT_EQ(2, m_profile->m_videoBitrate.m_current.m_nIndex);
    EXPECT_EQ(CString(L"128"), m_profile->m_audioBitrate.m_current.m_strValue);
}

// Unlike SetSelections, which skips a bad row, these manager calls throw for it. The table covers
// one past the end, 2 of two presets and 3 of three video rates, as well as -1, and the checks
// after the loop make sure that no value changed before the throw.
TEST_F(Selections, RowsOutsideThrowAndChangeNothing)
{
    const struct
    {
        const char* name;
        void (ProfileManager::*select)(int);
        int row;
    } cases[] = {{"quick", &ProfileManager::SelectQuickSetting, 2},
                 {"quick", &ProfileManager::SelectQuickSetting, -1},
                 {"video", &ProfileManager::SelectVideoBitrate, 3},
                 {"audio", &ProfileManager::SelectAudioBitrate, -1}};
    for (const auto& c : cases)
    {
        bool thrown = false;
        try
        {
            (m_manager.*c.select)(c.row);
        }
        catch (CInvalidArgException* e)
        {
            // MFC throws exceptions by pointer, so the handler must release the object, and
            // Delete() is the way to do it.
            e->Delete();
            thrown = true;
        }
        EXPECT_TRUE(thrown) << c.name << " " << c.row;
    }
    EXPECT_EQ(0, m_profile->m_quickSettings.m_current.m_nID);
    EXPECT_EQ(CString(L"100"), m_profile->m_videoBitrate.m_current.m_strValue);
    EXPECT_EQ(CString(L"64"), m_profile->m_audioBitrate.m_current.m_strValue);
}

} // namespace

// Profiles read into another manager (the start-up reads them on a worker) move over whole: the
// taker's old profiles and categories go, its recent list stays, the giver is left empty.
TEST(ProfileManagerTake, ProfilesCategoriesAndPositionMoveTheRecentListStays)
{
    ProfileManager loaded;
    AddCategories(loaded, {0, 1});
    loaded.m_profiles.Add(MakeProfile(4, 1));
    loaded.m_profiles.Add(MakeProfile(7, 1));
    // Selects index 1, so that the moved position differs from the 0 a new manager starts with.
    loaded.SelectProfileByID(7);
    loaded.AddRecentProfile(4);
    // Kept from before the move, to prove that the taker gets the same objects and not copies. For
    // the categories the count alone would show nothing, as both managers start with the same
    // number.
    AVOutputProfile* seven = loaded.m_profiles[1];
    AVOutputProfileTypeData* firstCategory = loaded.m_categories[0];

    ProfileManager taker;
    AddCategories(taker, {0});
    taker.m_profiles.Add(MakeProfile(9, 0));
    taker.AddRecentProfile(9);
    taker.TakeProfilesFrom(loaded);

    EXPECT_EQ((std::vector<int>{4, 7}), Ids(taker.m_profiles));
    ASSERT_EQ(PROFILE_STANDARD_CATEGORY_COUNT, taker.m_categories.GetSize());
    EXPECT_EQ(firstCategory, taker.m_categories[0]);
    EXPECT_EQ(seven, taker.GetCurrentProfile());
    EXPECT_EQ(9, taker.m_recent[0]) << "the taker's recent list is its own";
    EXPECT_EQ(-1, taker.m_recent[1]);
    EXPECT_EQ(0, loaded.m_profiles.GetSize());
    EXPECT_EQ(0, loaded.m_categories.GetSize());
    EXPECT_EQ(0, loaded.GetCurSel());
    EXPECT_EQ(4, loaded.m_recent[0]) << "the giver keeps its recent list";

    // Passing a manager to itself must not empty it, which clearing the old profiles before the
    // move would do.
    taker.TakeProfilesFrom(taker);
    EXPECT_EQ((std::vector<int>{4, 7}), Ids(taker.m_profiles)) << "taking from itself changes nothing";
}
