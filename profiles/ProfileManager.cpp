// ProfileManager.cpp - the profile list: selection, recent list, category rows and loading.
#include "profiles/ProfileManager.h"

#include <algorithm>
#include <vector>

#include "core/Log.h"
#include "profiles/Markup.h"

// Loads encoder output profiles from XML files, files them under categories and tracks which one
// is current. A load parses each profile, reads the categories, matches the two by name, which
// also raises the profile IDs, and sorts by the final ID, so that order of steps matters. Menus
// address profiles by category row and profile row, counted over shown categories only, and these
// are translated to and from a position in the sorted array. The manager owns its profiles and
// categories through raw pointers. The recent list holds IDs instead of pointers, so it survives a
// reload.
ProfileManager g_profileManager;

// The position in this table is the category id, and each text is compared with a profile's
// ProfileType exactly, case included. A changed spelling leaves the profiles of that type without
// a category when the standard categories are in use.
const LPCTSTR g_strProfileTypeNames[PROFILE_STANDARD_CATEGORY_COUNT] = {
    L"Recent", L"Common Video", L"Common Audio", L"Apple TV",  L"HD Video",     L"iPod",
    L"iPad",   L"iPhone",       L"Mobile Phone", L"Animation", L"PMP",          L"PS3",
    L"PSP",    L"Wii and DS",   L"Xbox",         L"Zune",      L"User Defined", L"All Profiles",
};

// Runs parallel to the name table. The start is added to the ID read from a profile, so a "Common
// Audio" profile with ID 2 becomes 302, while a start of 0 leaves the ID as it was.
const int g_nStandardProfileIDStarts[PROFILE_STANDARD_CATEGORY_COUNT] = {
    0, 0, 300, 40, 20, 50, 60, 70, 80, 100, 110, 120, 130, 140, 150, 160, 200, 0,
};

BOOL IsXmlFile(const CString& strPath)
{
    // Without a '.', ReverseFind gives -1 and Mid(0) keeps the whole text, so a bare "xml" also
    // passes.
    CString strExt = strPath.Mid(strPath.ReverseFind(L'.') + 1);
    strExt.MakeLower();
    return strExt == L"xml";
}

ProfileManager::ProfileManager() : m_nCurrent(0)
{
    // -1 marks an empty slot, which GetProfilesOfType skips.
    for (int& slot : m_recent) slot = -1;
}

ProfileManager::~ProfileManager() { RemoveAll(); }

// The arrays hold plain pointers, so the objects are deleted before the arrays are emptied.
// m_nCurrent keeps its value, and GetProfile's range check then yields NULL. Profile pointers
// handed out earlier are invalid afterwards.
void ProfileManager::RemoveAll()
{
    for (INT_PTR i = 0; i < m_profiles.GetSize(); ++i) delete m_profiles[i];
    m_profiles.RemoveAll();
    for (INT_PTR i = 0; i < m_categories.GetSize(); ++i) delete m_categories[i];
    m_categories.RemoveAll();
}

void ProfileManager::TakeProfilesFrom(ProfileManager& loaded)
{
    // Taking from itself would delete the very profiles that are to be moved.
    if (&loaded == this) return;
    RemoveAll();
    m_profiles.Copy(loaded.m_profiles);
    // Empties only the array, not the manager: the objects now belong to this one, and deleting
    // them here would leave it with dangling pointers.
    loaded.m_profiles.RemoveAll();
    m_categories.Copy(loaded.m_categories);
    loaded.m_categories.RemoveAll();
    m_nCurrent = loaded.m_nCurrent;
    loaded.m_nCurrent = 0;
}

// ---------------------------------------------------------------------------------------------
// Current profile
// ---------------------------------------------------------------------------------------------

int ProfileManager::GetCurSel() const { return m_nCurrent; }

AVOutputProfile* ProfileManager::GetProfile(int nPosition) const
{
    if (nPosition < 0 || nPosition >= m_profiles.GetSize()) return NULL;
    return m_profiles[nPosition];
}

AVOutputProfile* ProfileManager::GetCurrentProfile() const { return GetProfile(m_nCurrent); }

int ProfileManager::GetCurrentProfileID() const
{
    const AVOutputProfile* profile = GetCurrentProfile();
    return profile != NULL ? profile->m_nID : 0;
}

// -1 means there is no current profile; 0 cannot serve for that because it is the ID of the first
// preset.
int ProfileManager::GetCurrentQuickSettingID() const
{
    const AVOutputProfile* profile = GetCurrentProfile();
    return profile != NULL ? profile->m_quickSettings.m_current.m_nID : -1;
}

// Selects the first profile in list order with this ID. An unknown ID falls back to position 0,
// which after a load is the profile with the lowest ID.
void ProfileManager::SelectProfileByID(int nID)
{
    for (INT_PTR i = 0; i < m_profiles.GetSize(); ++i)
    {
        if (m_profiles[i]->m_nID == nID)
        {
            m_nCurrent = static_cast<int>(i);
            return;
        }
    }
    m_nCurrent = 0;
}

void ProfileManager::SelectQuickSetting(int nRow)
{
    AVOutputProfile* profile = GetCurrentProfile();
    if (profile == NULL) return;
    // SelectRow changes nothing on failure, so the old preset is still current when the exception
    // leaves. Only the preset changes here; the bit-rate lists keep their rows.
    if (!profile->m_quickSettings.SelectRow(nRow)) AfxThrowInvalidArgException();
}

void ProfileManager::SelectVideoBitrate(int nRow)
{
    AVOutputProfile* profile = GetCurrentProfile();
    if (profile == NULL) return;
    if (!profile->m_videoBitrate.SelectRow(nRow)) AfxThrowInvalidArgException();
}

void ProfileManager::SelectAudioBitrate(int nRow)
{
    AVOutputProfile* profile = GetCurrentProfile();
    if (profile == NULL) return;
    if (!profile->m_audioBitrate.SelectRow(nRow)) AfxThrowInvalidArgException();
}

// ---------------------------------------------------------------------------------------------
// Recent list and category rows
// ---------------------------------------------------------------------------------------------

void ProfileManager::AddRecentProfile(int nID)
{
    for (int slot : m_recent)
    {
        if (slot == nID) return; // already listed: the order stays
    }
    // Shifts from the end so that no slot is overwritten before it is copied. The ID in the last
    // slot drops out once all ten are taken.
    for (int i = PROFILE_RECENT_COUNT - 1; i > 0; --i) m_recent[i] = m_recent[i - 1];
    m_recent[0] = nID;
}

// Turns a menu row into a category by skipping those not shown. If only positions 0, 1 and 3 are
// used, row 2 gives position 3 and row 3 gives NULL.
const AVOutputProfileTypeData* ProfileManager::VisibleCategory(int nCategoryRow) const
{
    int nVisible = 0;
    for (INT_PTR i = 0; i < m_categories.GetSize(); ++i)
    {
        const AVOutputProfileTypeData* category = m_categories[i];
        if (!category->m_bUsed) continue;
        if (nVisible == nCategoryRow) return category;
        ++nVisible;
    }
    return NULL;
}

// With two profiles of one ID the recent list shows the later one.
AVOutputProfile* ProfileManager::FindLastProfileWithID(int nID) const
{
    AVOutputProfile* found = NULL;
    for (INT_PTR i = 0; i < m_profiles.GetSize(); ++i)
    {
        if (m_profiles[i]->m_nID == nID) found = m_profiles[i];
    }
    return found;
}

// Adds to the array without clearing it, so callers pass an empty one when positions must equal
// menu rows. The pointers still belong to the manager.
void ProfileManager::GetProfilesOfType(int nCategoryRow, AVOutputProfileArray* pProfiles) const
{
    if (pProfiles == NULL) return;
    const AVOutputProfileTypeData* category = VisibleCategory(nCategoryRow);
    if (category == NULL || category->m_nID == PROFILE_CATEGORY_RECENT)
    {
        for (int slot : m_recent)
        {
            // An ID no profile has still adds a NULL, which keeps the rows in step with the filled
            // slots; callers must test each entry.
            if (slot != -1) pProfiles->Add(FindLastProfileWithID(slot));
        }
        return;
    }
    for (INT_PTR i = 0; i < m_profiles.GetSize(); ++i)
    {
        if (category->m_nID == PROFILE_CATEGORY_ALL || m_profiles[i]->m_nCategory == category->m_nID)
            pProfiles->Add(m_profiles[i]);
    }
}

void ProfileManager::GetCurrentPosition(int* pnCategoryRow, int* pnProfileRow) const
{
    if (pnCategoryRow == NULL || pnProfileRow == NULL) return;
    const AVOutputProfile* current = GetCurrentProfile();
    if (current == NULL) return;
    // The profile's category id is taken as its position in the category array.
    const int nCategory = current->m_nCategory;
    if (nCategory < 0 || nCategory >= m_categories.GetSize()) return;

    // Counts the shown categories before this one, the reverse of VisibleCategory. With positions
    // 0, 1 and 3 used, category 3 gets row 2.
    int nVisible = 0;
    for (int i = 0; i < nCategory; ++i)
    {
        if (m_categories[i]->m_bUsed) ++nVisible;
    }
    if (m_categories[nCategory]->m_bUsed) *pnCategoryRow = nVisible;

    AVOutputProfileArray profiles;
    // When the category is not shown, the row passed in by the caller is still there and is the
    // one searched, so it must hold a value before the call.
    GetProfilesOfType(*pnCategoryRow, &profiles);
    for (INT_PTR i = 0; i < profiles.GetSize(); ++i)
    {
        if (profiles[i] == current)
        {
            *pnProfileRow = static_cast<int>(i);
            return;
        }
    }
}

void ProfileManager::SelectProfileByTypeRow(int nCategoryRow, int nProfileRow)
{
    AVOutputProfileArray profiles;
    GetProfilesOfType(nCategoryRow, &profiles);
    if (nProfileRow < 0 || nProfileRow >= profiles.GetSize()) return;
    // A recent ID without a profile selects nothing.
    if (profiles[nProfileRow] == NULL) return;
    SelectProfileByID(profiles[nProfileRow]->m_nID);
}

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

namespace
{

struct FolderEntry
{
    CString name;
    bool isFolder;
};

// The entries of a folder other than "." and "..", sorted by name without regard to case so
// that the load order is the same on every file system.
std::vector<FolderEntry> ListFolder(const CString& strFolder)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW data;
    HANDLE hFind = ::FindFirstFileW(strFolder + L"\\*.*", &data);
    if (hFind == INVALID_HANDLE_VALUE) return entries;
    do {
        // In a do-while loop, continue jumps to the condition, so FindNextFileW still advances
        // past the skipped entry.
        if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
        entries.push_back({CString(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FolderEntry& a, const FolderEntry& b)
                     { return ::CompareStringOrdinal(a.name, -1, b.name, -1, TRUE) == CSTR_LESS_THAN; });
    return entries;
}

} // namespace

BOOL ProfileManager::LoadAllProfiles(CString strProgramFolder)
{
    // Adds a separator only where one is lacking. An empty folder stays empty, which makes the
    // profile path relative to the current directory.
    if (!strProgramFolder.IsEmpty() && strProgramFolder.Right(1) != L"\\" && strProgramFolder.Right(1) != L"/")
        strProgramFolder += L"\\";
    RemoveAll();
    m_nCurrent = 0;

    const CString strProfileFolder = strProgramFolder + L"profile";
    const CString strConfigPath = strProfileFolder + L"\\" + L"ProfileConfig.xml";

    BOOL bLoaded = FALSE;
    BOOL bFailed = FALSE;
    for (const FolderEntry& folder : ListFolder(strProfileFolder))
    {
        if (!folder.isFolder) continue; // files directly in the profile folder are not profiles
        CString strSubFolder;
        strSubFolder.Format(L"%s\\%s", strProfileFolder.GetString(), folder.name.GetString());
        for (const FolderEntry& file : ListFolder(strSubFolder))
        {
            if (file.isFolder) continue;
            CString strPath;
            strPath.Format(L"%s\\%s", strSubFolder.GetString(), file.name.GetString());
            if (!IsXmlFile(strPath)) continue;
            try
            {
                // If the constructor throws, the language frees the memory and nothing reaches the
                // list.
                AVOutputProfile* profile = new AVOutputProfile(strPath);
                m_profiles.Add(profile);
                bLoaded = TRUE;
            }
            catch (CException* e)
            {
                // One bad file does not hide the others.
                e->Delete();
                bFailed = TRUE;
                LogPrintf(LOG_LEVEL_ERROR, L"Bad profile file skipped:%s\n", strPath.GetString());
            }
        }
    }

    // MatchProfileTypes and the menu code use the standard ids as positions, so a file with 17
    // categories is rejected as a whole.
    if (!LoadProfileConfig(strConfigPath) || m_categories.GetSize() < PROFILE_STANDARD_CATEGORY_COUNT)
    {
        LogPrintf(LOG_LEVEL_ERROR, L"Bad category file, standard categories used:%s\n", strConfigPath.GetString());
        LoadStandardCategories();
        bFailed = TRUE;
    }
    // Matching must come before sorting because it changes the IDs that the sort compares.
    MatchProfileTypes(m_profiles);
    SortProfilesByID();
    // FALSE does not mean an empty list: a single bad file or a rejected category file gives it
    // too, with the other profiles loaded and usable.
    return bLoaded && !bFailed;
}

// Appends without clearing, so the array should be empty beforehand; LoadAllProfiles sees to that
// with RemoveAll.
BOOL ProfileManager::LoadProfileConfig(const CString& strPath)
{
    CMarkup xml;
    if (!LoadProfileXmlDocument(strPath, xml)) return FALSE;
    if (!xml.FindElement(L"profile_config") || !xml.EnterElement()) return FALSE;
    while (xml.FindElement(L"profile_item"))
    {
        int nID = ProfileTextToInt(xml.GetAttribute(L"id"));
        int nStart = ProfileTextToInt(xml.GetAttribute(L"profileIDStart"));
        int nIcon = ProfileTextToInt(xml.GetAttribute(L"profileIconIndex"));
        if (nID < 0) nID = 0;
        if (nStart < 0) nStart = 0;
        // Icon indexes 0 to 18 are kept; 19 or -1 becomes 0.
        if (nIcon < 0 || nIcon > 18) nIcon = 0;
        m_categories.Add(new AVOutputProfileTypeData(nID, xml.GetAttribute(L"name"), nIcon, nStart));
    }
    return TRUE;
}

void ProfileManager::LoadStandardCategories()
{
    // Drops what a short category file may already have added, so that position and id agree
    // again.
    for (INT_PTR i = 0; i < m_categories.GetSize(); ++i) delete m_categories[i];
    m_categories.RemoveAll();
    for (int i = 0; i < PROFILE_STANDARD_CATEGORY_COUNT; ++i)
    {
        m_categories.Add(new AVOutputProfileTypeData(i, g_strProfileTypeNames[i], i, g_nStandardProfileIDStarts[i]));
    }
}

// Run this once per loaded profile, since each run adds the starts to the IDs again. A profile
// that matches nothing keeps its ID and category.
void ProfileManager::MatchProfileTypes(AVOutputProfileArray& profiles)
{
    for (INT_PTR p = 0; p < profiles.GetSize(); ++p)
    {
        AVOutputProfile* profile = profiles[p];
        // Every matching category counts: two equal names add both starts.
        for (INT_PTR c = 0; c < m_categories.GetSize(); ++c)
        {
            AVOutputProfileTypeData* category = m_categories[c];
            if (profile->m_strProfileType == category->m_strName)
            {
                category->m_bUsed = TRUE;
                profile->m_nCategory = category->m_nID;
                profile->m_nID += category->m_nProfileIDStart;
            }
        }
    }
    if (m_categories.GetSize() >= PROFILE_STANDARD_CATEGORY_COUNT)
    {
        // Set after the matching so that these two flags hold whatever the profiles matched.
        // Position 17 stays out of the menu, and position 0 is shown even with no recent profile.
        m_categories[PROFILE_CATEGORY_ALL]->m_bUsed = FALSE;
        m_categories[PROFILE_CATEGORY_RECENT]->m_bUsed = TRUE;
    }
}

// Insertion before the first placed profile with a greater ID: equal IDs keep load order.
void ProfileManager::SortProfilesByID()
{
    AVOutputProfileArray sorted;
    for (INT_PTR i = 0; i < m_profiles.GetSize(); ++i)
    {
        AVOutputProfile* profile = m_profiles[i];
        // The default is the end of the list. IDs 40, 20, 40 build up as 40, then 20 40, and the
        // second 40 finds nothing greater and goes last.
        INT_PTR at = sorted.GetSize();
        for (INT_PTR j = 0; j < sorted.GetSize(); ++j)
        {
            if (sorted[j]->m_nID > profile->m_nID)
            {
                at = j;
                break;
            }
        }
        sorted.InsertAt(at, profile);
    }
    // Copies only pointers in their new order; no profile is created or deleted. Positions change
    // while m_nCurrent does not, so it may name another profile afterwards.
    m_profiles.Copy(sorted);
}
