#include "app/services/SettingsFile.h"
#include <ctime>
#include <map>
#include <string>
#include <vector>
#include "app/services/ProfilePreload.h"
#include "core/AppSetting.h"
#include "core/IniSection.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"
#include "profiles/ProfileManager.h"

static void CopyText(wchar_t* field, LPCWSTR text) { lstrcpynW(field, text, APP_SETTING_TEXT_CHARS); }

static int ClampInt(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

namespace
{

class SettingsFile
{
public:
    SettingsFile() { m_path = GetAppFolder() + _T("Settings.ini"); }
    const CString& Path() const { return m_path; }

    // A key counts as present only when its value is not empty. Each section is read from the
    // file once, at its first key.
    bool Read(LPCWSTR section, LPCWSTR key, wchar_t* value) const
    {
        const std::wstring text = Section(section).Get(key, L"", APP_SETTING_TEXT_CHARS);
        lstrcpynW(value, text.c_str(), APP_SETTING_TEXT_CHARS);
        return value[0] != 0;
    }
    // A folder is read whole, however long: cut, it would name another folder.
    bool ReadWhole(LPCWSTR section, LPCWSTR key, CString& value) const
    {
        value = Section(section).Get(key, L"", kLongestPathChars + 1).c_str();
        return !value.IsEmpty();
    }
    bool ReadNumber(LPCWSTR section, LPCWSTR key, int& number) const
    {
        wchar_t value[APP_SETTING_TEXT_CHARS];
        if (!Read(section, key, value)) return false;
        number = _wtoi(value);
        return true;
    }
    // "1 when the number equals 1, else 0".
    void ReadFlag(LPCWSTR section, LPCWSTR key, int& flag) const
    {
        int number;
        if (ReadNumber(section, key, number)) flag = number == 1 ? 1 : 0;
    }
    void ReadText(LPCWSTR section, LPCWSTR key, wchar_t* field) const
    {
        wchar_t value[APP_SETTING_TEXT_CHARS];
        if (Read(section, key, value)) CopyText(field, value);
    }

    // Whether the file holds the key with a value (an empty one counts as missing, as it does when
    // read).
    bool Present(LPCWSTR section, LPCWSTR key) const { return !Section(section).Get(key, L"", 2).empty(); }

    // Only a value that differs from the file's is written: a file the user made read-only is no
    // fault while nothing in it changes. Nor is a value the file lacks that is still the one the
    // program took in its place (`bStandIn`): the file lacks nothing it held before, so a value
    // that cannot be written there is no loss.
    void Write(LPCWSTR section, LPCWSTR key, LPCWSTR value, bool bStandIn = false)
    {
        if (Holds(section, key, value)) return;
        if (!::WritePrivateProfileStringW(section, key, value, m_path) && !bStandIn && m_failures++ == 0)
            m_firstError = ::GetLastError();
    }
    // Values that could not be written, and the system's code for the first of them.
    int Failures() const { return m_failures; }
    DWORD FirstError() const { return m_firstError; }

    // Creates the file with a UTF-16 byte-order mark so that the profile functions write UTF-16.
    bool EnsureUnicodeFile()
    {
        HANDLE file = ::CreateFileW(m_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE)
        {
            ::CloseHandle(file);
            return true;
        }
        file = ::CreateFileW(m_path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
        {
            m_firstError = ::GetLastError();
            return false;
        }
        const BYTE byteOrderMark[2] = {0xFF, 0xFE};
        DWORD written = 0;
        BOOL ok = ::WriteFile(file, byteOrderMark, sizeof(byteOrderMark), &written, NULL);
        if (!ok) m_firstError = ::GetLastError();
        ::CloseHandle(file);
        return ok && written == sizeof(byteOrderMark);
    }

private:
    // Whether the file holds this value under the key. A key that is missing differs from one with
    // an empty value (no value line holds a line break), and a longer value is not cut to this one.
    bool Holds(LPCWSTR section, LPCWSTR key, LPCWSTR value) const
    {
        const DWORD chars = static_cast<DWORD>(lstrlenW(value)) + 2;
        return Section(section).Get(key, L"\n", chars) == value;
    }

    const CIniSection& Section(LPCWSTR section) const
    {
        auto read = m_sections.find(section);
        if (read == m_sections.end()) read = m_sections.emplace(section, CIniSection(section, m_path)).first;
        return read->second;
    }

    // The longest path the system takes (in the "\\?\" form).
    static const DWORD kLongestPathChars = 32767;
    CString m_path;
    mutable std::map<std::wstring, CIniSection> m_sections;
    int m_failures = 0;
    DWORD m_firstError = 0;
};

// Settings are written only at exit: when that fails the user is told once, naming the file, as
// the next start will show the old values.
void TellSettingsNotSaved(const CString& strPath, DWORD dwError)
{
    CString text;
    text.Format(_T("%s\n%s\n(%s)\n%s"),
                (LPCTSTR)GetLangString(4676, _T("The settings could not be saved to the file:")), (LPCTSTR)strPath,
                (LPCTSTR)SystemErrorText(dwError),
                (LPCTSTR)GetLangString(4677, _T("Changes made since the program started will not be kept. Please ")
                                             _T("allow writing to this file.")));
    SkinlessMessageBox(NULL, text, NULL, MB_OK | MB_ICONWARNING);
}

// The bound of the wait for the profiles read on a worker; past it they are read again here.
const DWORD kProfilePreloadWaitMs = 30000;

const wchar_t kGeneral[] = L"General Setting";
const wchar_t kOutput[] = L"Output Setting";
const wchar_t kId3[] = L"ID3";
const wchar_t kRecent[] = L"RecentProfile";
const wchar_t kLanguage[] = L"MultiLanguage";

// One key of the file with the text its value is written as.
struct StoredValue
{
    const wchar_t* section;
    CString key;
    CString text;
};

CString NumberText(int number)
{
    CString text;
    text.Format(_T("%d"), number);
    return text;
}

CString FlagText(int flag) { return NumberText(flag != 0); }

// Every key the file stores, in the order they are written, with the values of the record now.
std::vector<StoredValue> StoredValues()
{
    const struCAppSetting& s = g_appSetting;
    CString date;
    date.Format(_T("%I64d"), s.m_tLastUpdateCheck);
    std::vector<StoredValue> values = {
        {kGeneral, L"Shutdown Computer", FlagText(s.m_bShutdownComputer)},
        {kGeneral, L"Output Folder", s.OutputFolder()},
        {kGeneral, L"Preview quality info", FlagText(s.m_bPreviewQualityInfo)},
        {kGeneral, L"Disable screen saver", FlagText(s.m_bDisableScreenSaver)},
        {kGeneral, L"Auto Update Last Check Date", date},
        {kOutput, L"Profiles Index", NumberText(s.m_nProfileIndex)},
        {kOutput, L"Combine Setting", FlagText(s.m_bCombine)},
        {kOutput, L"Burn To DVD", FlagText(s.m_bBurnToDvd)},
        {kOutput, L"Burn Label String", s.m_szBurnLabel},
        {kOutput, L"Split Option", NumberText(s.m_nSplitOption)},
        {kOutput, L"Video Aspect", NumberText(s.m_nVideoAspect)},
        {kOutput, L"Deinterlace", NumberText(s.m_bDeinterlace)},
        {kOutput, L"MultiTask", NumberText(s.m_nMultiTask)},
        {kOutput, L"MultiThread", NumberText(s.m_nMultiThread)},
        {kOutput, L"Encoder Silence Seconds", NumberText(s.m_nEncoderSilenceSeconds)},
        {kOutput, L"Burn Stall Seconds", NumberText(s.m_nBurnStallSeconds)},
        {kId3, L"Author", s.m_szId3Author},
        {kId3, L"Album", s.m_szId3Album},
        {kId3, L"Genre", s.m_szId3Genre},
        {kId3, L"GenreIndex", NumberText(s.m_nGenreIndex)},
        {kId3, L"Year", s.m_szId3Year},
        {kId3, L"Comment", s.m_szId3Comment},
        {kId3, L"Track", s.m_szId3Track},
    };
    for (int slot = 0; slot < 10; ++slot)
    {
        CString key;
        key.Format(_T("%02d"), slot);
        values.push_back({kRecent, key, NumberText(g_profileManager.m_recent[slot])});
    }
    values.push_back({kLanguage, L"MultiLanguage", g_szLanguageFile});
    return values;
}

// The values the last load took in place of keys its file lacked, by section and key, as written;
// kept with the file's path, as they stand only for that file.
struct StandIns
{
    CString path;
    std::map<std::wstring, CString> values;

    static std::wstring Name(const StoredValue& value)
    {
        return std::wstring(value.section) + L"\n" + static_cast<LPCWSTR>(value.key);
    }
    // Whether the value is still the one the load took for a key the file lacked.
    bool Holds(const CString& filePath, const StoredValue& value) const
    {
        if (filePath.CompareNoCase(path) != 0) return false;
        const auto found = values.find(Name(value));
        return found != values.end() && found->second == value.text;
    }
};
StandIns g_standIns;

} // namespace

void LoadSettings()
{
    SettingsFile ini;
    struCAppSetting& s = g_appSetting;

    // Read on a worker while the window was made, when the program started one.
    if (!TheProfilePreload().TakeInto(g_profileManager, kProfilePreloadWaitMs))
        g_profileManager.LoadAllProfiles(GetAppFolder());
    // Without profiles no output format can be chosen and no job can start: said once, here.
    const bool noProfiles = g_profileManager.m_profiles.GetSize() == 0;
    if (noProfiles)
    {
        const CString folder = GetAppFolder() + _T("profile");
        LogPrintf(LOG_LEVEL_ERROR, _T("No output profile loaded from %s\n"), (LPCTSTR)folder);
        CString text;
        text.Format(_T("%s\n%s\n%s"),
                    (LPCTSTR)GetLangString(4672, _T("The output profiles could not be loaded from the folder:")),
                    (LPCTSTR)folder,
                    (LPCTSTR)GetLangString(4673,
                                           _T("It is missing or cannot be read, so no output format can be ")
                                           _T("chosen and no conversion can start. Please reinstall the program.")));
        SkinlessMessageBox(NULL, text, NULL, MB_OK | MB_ICONWARNING);
    }

    int number;
    if (ini.ReadNumber(kGeneral, L"Shutdown Computer", number)) s.m_bShutdownComputer = number > 0 ? 1 : 0;
    CString outputFolder;
    if (ini.ReadWhole(kGeneral, L"Output Folder", outputFolder)) s.SetOutputFolder(outputFolder);
    outputFolder = s.OutputFolder();
    const int length = outputFolder.GetLength();
    CString dvdFolder;
    if (length > 0 && outputFolder[length - 1] == L'\\')
        dvdFolder.Format(_T("%s%s"), (LPCTSTR)outputFolder, _T("DVD"));
    else
        dvdFolder.Format(_T("%s\\%s"), (LPCTSTR)outputFolder, _T("DVD"));
    s.SetDvdFolder(dvdFolder);
    ini.ReadFlag(kGeneral, L"Preview quality info", s.m_bPreviewQualityInfo);
    ini.ReadFlag(kGeneral, L"Disable screen saver", s.m_bDisableScreenSaver);

    wchar_t value[APP_SETTING_TEXT_CHARS];
    if (ini.Read(kGeneral, L"Auto Update Last Check Date", value))
    {
        s.m_tLastUpdateCheck = _wtoi64(value);
        if (IsSameLocalDay(s.m_tLastUpdateCheck, static_cast<__int64>(time(NULL)))) s.m_bCheckUpdate = 0;
    }

    s.m_szTitle[0] = 0;
    ReadLinkIni(L"Title", s.m_szTitle);

    // The number as the file holds it: one out of the integer range is parsed to the range's end.
    wchar_t savedText[APP_SETTING_TEXT_CHARS] = L"";
    const bool savedProfile = ini.Read(kOutput, L"Profiles Index", savedText);
    if (savedProfile) s.m_nProfileIndex = _wtoi(savedText);
    CString savedNumber = savedText;
    if (!savedProfile) savedNumber.Format(_T("%d"), s.m_nProfileIndex);
    g_profileManager.SelectProfileByID(s.m_nProfileIndex);
    const AVOutputProfile* current = g_profileManager.GetCurrentProfile();
    if (current != NULL && current->m_nID != s.m_nProfileIndex)
    {
        // The saved profile no longer loads: the user is told which one takes its place, and that
        // one is saved, so the notice does not come back at every start.
        LogPrintf(LOG_LEVEL_ERROR, _T("Saved output profile %s not loaded, replaced by %d (%s)\n"),
                  (LPCTSTR)savedNumber, current->m_nID, (LPCTSTR)current->m_strDescShort);
        if (savedProfile && !noProfiles)
        {
            CString text;
            text.Format(_T("%s %s\n%s %s"),
                        (LPCTSTR)GetLangString(4674, _T("The saved output profile could not be loaded. Its number:")),
                        (LPCTSTR)savedNumber, (LPCTSTR)GetLangString(4675, _T("It was replaced by:")),
                        (LPCTSTR)current->m_strDescShort);
            SkinlessMessageBox(NULL, text, NULL, MB_OK | MB_ICONWARNING);
        }
        s.m_nProfileIndex = current->m_nID;
    }

    ini.ReadFlag(kOutput, L"Combine Setting", s.m_bCombine);
    ini.ReadFlag(kOutput, L"Burn To DVD", s.m_bBurnToDvd);
    ini.ReadText(kOutput, L"Burn Label String", s.m_szBurnLabel);
    if (ini.ReadNumber(kOutput, L"Split Option", number)) s.m_nSplitOption = (number < 0 || number > 3) ? 0 : number;
    if (ini.ReadNumber(kOutput, L"Video Aspect", number)) s.m_nVideoAspect = (number < 0 || number > 1) ? 0 : number;
    ini.ReadFlag(kOutput, L"Deinterlace", s.m_bDeinterlace);
    // Out-of-range counts would start no encoder at all, or hundreds: keep them sane.
    if (ini.ReadNumber(kOutput, L"MultiTask", number))
        s.m_nMultiTask = ClampInt(number, APP_MULTITASK_MIN, APP_MULTITASK_MAX);
    if (ini.ReadNumber(kOutput, L"MultiThread", number))
        s.m_nMultiThread = ClampInt(number, APP_MULTITHREAD_MIN, APP_MULTITHREAD_MAX);
    if (ini.ReadNumber(kOutput, L"Encoder Silence Seconds", number))
        s.m_nEncoderSilenceSeconds = ClampInt(number, APP_BOUND_MIN_SECONDS, APP_BOUND_MAX_SECONDS);
    if (ini.ReadNumber(kOutput, L"Burn Stall Seconds", number))
        s.m_nBurnStallSeconds = ClampInt(number, APP_BOUND_MIN_SECONDS, APP_BOUND_MAX_SECONDS);

    ini.ReadText(kId3, L"Author", s.m_szId3Author);
    ini.ReadText(kId3, L"Album", s.m_szId3Album);
    ini.ReadText(kId3, L"Genre", s.m_szId3Genre);
    ini.ReadNumber(kId3, L"GenreIndex", s.m_nGenreIndex);
    ini.ReadText(kId3, L"Year", s.m_szId3Year);
    ini.ReadText(kId3, L"Comment", s.m_szId3Comment);

    for (int slot = 0; slot < 10; ++slot)
    {
        wchar_t key[8];
        _snwprintf(key, 7, L"%02d", slot);
        key[7] = 0;
        if (ini.ReadNumber(kRecent, key, number)) g_profileManager.m_recent[slot] = number;
    }

    ini.ReadText(kId3, L"Track", s.m_szId3Track);

    g_szLanguageFile[0] = 0;
    ::GetPrivateProfileStringW(kLanguage, L"MultiLanguage", L"English.ini", g_szLanguageFile, 256, ini.Path());
    if (g_szLanguageFile[0] == 0) lstrcpyW(g_szLanguageFile, L"English.ini");

    g_standIns = StandIns();
    g_standIns.path = ini.Path();
    for (const StoredValue& value : StoredValues())
        if (!ini.Present(value.section, value.key)) g_standIns.values[StandIns::Name(value)] = value.text;
}

void SaveSettings()
{
    SettingsFile ini;
    // Settings are written only here, at exit: a failure is the user's last chance to learn why
    // the next start shows the old values.
    if (!ini.EnsureUnicodeFile())
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("Settings not saved: %s cannot be created (%s)\n"), (LPCTSTR)ini.Path(),
                  (LPCTSTR)SystemErrorText(ini.FirstError()));
        TellSettingsNotSaved(ini.Path(), ini.FirstError());
        return;
    }

    for (const StoredValue& value : StoredValues())
        ini.Write(value.section, value.key, value.text, g_standIns.Holds(ini.Path(), value));
    if (ini.Failures() > 0)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("Settings not saved: %d values could not be written to %s (%s)\n"),
                  ini.Failures(), (LPCTSTR)ini.Path(), (LPCTSTR)SystemErrorText(ini.FirstError()));
        TellSettingsNotSaved(ini.Path(), ini.FirstError());
    }
}
