// ProfileManager.h - all output profiles and categories, the current profile and the list of
// recently used profile IDs; one process-wide instance, g_profileManager.
//
// Fixed IDs: 10 is the DVD profile, 302 the audio profile carrying ID3 tags, 300 and above are
// audio-only formats. Profiles are sorted by ID; the recent list holds IDs, most recent first.
// No lock: written on the user-interface thread only, read by the workers.
#pragma once

#include "profiles/OutputProfile.h"

enum
{
    PROFILE_ID_DVD = 10,
    PROFILE_ID_AUDIO_FIRST = 300,
    PROFILE_ID_MP3_ID3 = 302,
};

// The standard categories, in id order; id 0 lists the recent profiles and 17 every profile.
enum
{
    PROFILE_CATEGORY_RECENT = 0,
    PROFILE_CATEGORY_ALL = 17,
    PROFILE_STANDARD_CATEGORY_COUNT = 18,
    PROFILE_RECENT_COUNT = 10,
};
extern const LPCTSTR g_strProfileTypeNames[PROFILE_STANDARD_CATEGORY_COUNT];
// The ID start of each standard category, as the shipped "ProfileConfig.xml" gives them; used
// when that file is missing or unusable.
extern const int g_nStandardProfileIDStarts[PROFILE_STANDARD_CATEGORY_COUNT];

typedef CArray<AVOutputProfile*, AVOutputProfile*> AVOutputProfileArray;
typedef CArray<AVOutputProfileTypeData*, AVOutputProfileTypeData*> AVOutputProfileTypeArray;

class ProfileManager
{
public:
    ProfileManager();
    ~ProfileManager();

    int GetCurSel() const;
    AVOutputProfile* GetProfile(int nPosition) const;
    AVOutputProfile* GetCurrentProfile() const;
    int GetCurrentProfileID() const;
    int GetCurrentQuickSettingID() const;
    void SelectProfileByID(int nID);
    void AddRecentProfile(int nID);
    // Appends the profiles of a visible category row (rows count only shown categories): the
    // recent list for category 0 or a row past the last (a NULL entry for an ID no profile has),
    // every profile for category 17, else the profiles of that category.
    void GetProfilesOfType(int nCategoryRow, AVOutputProfileArray* pProfiles) const;
    // Where the current profile is shown in the menu; leaves a value unchanged when unknown.
    void GetCurrentPosition(int* pnCategoryRow, int* pnProfileRow) const;
    void SelectProfileByTypeRow(int nCategoryRow, int nProfileRow);
    // The current profile's current preset/row becomes a copy of that row; a row outside the
    // list throws CInvalidArgException. Without a current profile nothing happens.
    void SelectQuickSetting(int nRow);
    void SelectVideoBitrate(int nRow);
    void SelectAudioBitrate(int nRow);

    // Loads "profile\*\*.xml" and "profile\ProfileConfig.xml" from the program folder. A bad
    // profile file is logged and skipped; a missing, unreadable or short category file is logged
    // and the standard categories are used. TRUE when at least one profile loaded and nothing
    // failed.
    BOOL LoadAllProfiles(CString strProgramFolder);
    // Appends the categories of a category file; FALSE when the file cannot be read or has no
    // "profile_config" element.
    BOOL LoadProfileConfig(const CString& strPath);
    void LoadStandardCategories();
    void MatchProfileTypes(AVOutputProfileArray& profiles);
    void SortProfilesByID();
    // Deletes every profile and category; the recent list stays.
    void RemoveAll();
    // Replaces this manager's profiles, categories and current position with those of another
    // (loaded elsewhere, on a worker), which is left without any; the recent list stays.
    void TakeProfilesFrom(ProfileManager& loaded);

    int m_recent[PROFILE_RECENT_COUNT];
    AVOutputProfileTypeArray m_categories;
    int m_nCurrent;
    AVOutputProfileArray m_profiles;

private:
    const AVOutputProfileTypeData* VisibleCategory(int nCategoryRow) const;
    AVOutputProfile* FindLastProfileWithID(int nID) const;

    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;
};

extern ProfileManager g_profileManager;

// The text after the last '.', lower-cased, is "xml".
BOOL IsXmlFile(const CString& strPath);
