// Item id lists on real folders of a temporary directory, names, shortcuts and attributes through
// the shell, the shell settings, the locale pictures and the path splitter.
#include "portable/shell/ShellPidl.h"
#include "portable/shell/UIODListCtrl.h"
#include "portable/shell/ClipboardFormats.h"
#include "portable/shell/ShellStatics.h"
#include "portable/shell/ShellUtilities.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ProgramFolder.h"

namespace
{

// Exercises the shell helpers against real files, registry values and system objects, and mostly
// takes the expected answers from direct Win32 calls, so that they hold for any user, locale or
// code page. The fixture gives each of its tests a new folder holding sub\clip.avi and other.txt,
// with OLE initialised on the thread. Parse turns those paths into id lists, which the test bodies
// cut, join, bind and name, then free through the same shell object. The plain tests after it need
// no folder and cover settings, column details, locale pictures, path splitting and the start-up
// objects.
class ShellPidlOnFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shortcut and data object tests create COM and OLE objects on this thread, so this
        // comes before everything else and is paired with OleUninitialize in TearDown.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        folder = testsupport::MakeTempFolder(L"pidl");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(::CreateDirectoryW((folder + L"\\sub").c_str(), NULL));
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\sub\\clip.avi", "data"));
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\other.txt", "x"));
    }
    void TearDown() override
    {
        testsupport::DeleteFolder(folder);
        ::OleUninitialize();
    }
    // The list returned belongs to the caller, who frees it with shell.Free. A failed parse is
    // recorded but does not stop the test, so a caller that depends on the list asserts that it is
    // not null.
    LPITEMIDLIST Parse(const std::wstring& path)
    {
        LPITEMIDLIST pidl = NULL;
        EXPECT_EQ(S_OK, shell.ParseDisplayName(path.c_str(), &pidl)) << std::string(path.begin(), path.end());
        return pidl;
    }

    std::wstring folder;
    CShellPidl shell;
};

TEST_F(ShellPidlOnFolders, CopyJoinAndCountAgree)
{
    LPITEMIDLIST pidlFolder = Parse(folder);
    LPITEMIDLIST pidlFile = Parse(folder + L"\\sub\\clip.avi");
    ASSERT_NE(nullptr, pidlFolder);
    ASSERT_NE(nullptr, pidlFile);
    UINT nFolder = CShellPidl::GetIDCount(pidlFolder);
    // "sub" and "clip.avi" add one id each: a folder of 6 ids gives a file of 8.
    EXPECT_EQ(nFolder + 2, CShellPidl::GetIDCount(pidlFile));
    EXPECT_EQ(0u, CShellPidl::GetIDCount(NULL));
    EXPECT_EQ(0u, CShellPidl::GetIDListSize(NULL));
    // A list's size includes its two-byte zero terminator, and an empty list is nothing but that
    // terminator.
    EXPECT_EQ(2u, CShellPidl::GetIDListSize(shell.GetEmptyIDList()));

    // The file's list is the folder's, then "sub", then the file: split and joined again.
    LPITEMIDLIST sub = shell.CopyNthID(pidlFile, nFolder + 1);
    // Ids are counted from one, so nFolder + 1 above picked "sub", and the last id is the file
    // itself. Both copies are complete one-id lists with a terminator of their own.
    LPITEMIDLIST last = shell.CopyLastID(pidlFile);
    ASSERT_NE(nullptr, sub);
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(1u, CShellPidl::GetIDCount(sub));
    // Concat makes a new list and leaves its parts to be freed separately. joined1 is the full
    // list of the sub folder and is used again below to bind to it.
    LPITEMIDLIST joined1 = shell.Concat(pidlFolder, sub);
    LPITEMIDLIST joined = shell.Concat(joined1, last);
    EXPECT_EQ(CShellPidl::GetIDListSize(pidlFile), CShellPidl::GetIDListSize(joined));
    // The join holds the parts' bytes in order (the folder's list was parsed on its own: the shell
    // need not give its bytes twice alike, so the file's list is compared through the folder).
    const UINT folderBytes = CShellPidl::GetIDListSize(pidlFolder) - 2;
    // The terminators of the first two parts are not in the join, so two bytes come off each; only
    // the last part keeps its own. Parts of 100, 20 and 30 bytes join to 98 + 18 + 30 = 146.
    const UINT subBytes = CShellPidl::GetIDListSize(sub) - 2;
    const BYTE* joinedBytes = reinterpret_cast<const BYTE*>(joined);
    EXPECT_EQ(0, std::memcmp(pidlFolder, joinedBytes, folderBytes));
    EXPECT_EQ(0, std::memcmp(sub, joinedBytes + folderBytes, subBytes));
    EXPECT_EQ(0, std::memcmp(last, joinedBytes + folderBytes + subBytes, CShellPidl::GetIDListSize(last)));
    EXPECT_TRUE(shell.IsEqual(NULL, pidlFile, joined));
    EXPECT_FALSE(shell.IsEqual(NULL, pidlFile, pidlFolder));
    EXPECT_FALSE(shell.IsEqual(NULL, pidlFile, NULL));
    EXPECT_FALSE(shell.IsEqual(NULL, NULL, pidlFile));
    LPITEMIDLIST copy = shell.CopyIDList(pidlFile);
    EXPECT_TRUE(shell.IsEqual(NULL, pidlFile, copy));
    EXPECT_EQ(nullptr, shell.CopyIDList(NULL));
    // The first id, as n 0 and n 1 both give it; nothing past the end.
    LPITEMIDLIST first0 = shell.CopyNthID(pidlFile, 0);
    LPITEMIDLIST first1 = shell.CopyNthID(pidlFile, 1);
    EXPECT_EQ(CShellPidl::GetIDListSize(first0), CShellPidl::GetIDListSize(first1));
    // The file has nFolder + 2 ids, so this is the first index past the end.
    EXPECT_EQ(nullptr, shell.CopyNthID(pidlFile, nFolder + 3));
    EXPECT_EQ(nullptr, shell.CopyNthID(NULL, 1));
    EXPECT_EQ(nullptr, shell.CopyLastID(NULL));
    // Concatenating with nothing copies.
    LPITEMIDLIST alone = shell.Concat(NULL, pidlFile);
    EXPECT_TRUE(shell.IsEqual(NULL, pidlFile, alone));

    // Names through the desktop and the sub-folder.
    CString name;
    EXPECT_EQ(S_OK, shell.GetDisplayName(pidlFile, name));
    EXPECT_EQ(0, name.CompareNoCase((folder + L"\\sub\\clip.avi").c_str()));
    IShellFolder* psfSub = shell.BindToFolder(joined1);
    ASSERT_NE(nullptr, psfSub);
    // The id passed must be relative to the folder asked, hence the single last id and not the
    // whole list. The parsing form keeps the extension even when the user has the shell hide
    // extensions.
    EXPECT_TRUE(shell.GetDisplayNameOf(psfSub, last, SHGDN_INFOLDER | SHGDN_FORPARSING, name));
    EXPECT_STREQ(L"clip.avi", name);
    EXPECT_FALSE(shell.IsDesktopFolder(psfSub));
    EXPECT_TRUE(shell.IsDesktopFolder(NULL));
    // A null list stands for the desktop here too, and the folder returned carries a reference
    // that the test gives back.
    IShellFolder* psfDesktop = shell.BindToFolder(NULL);
    EXPECT_TRUE(shell.IsDesktopFolder(psfDesktop));
    psfDesktop->Release();
    EXPECT_TRUE(shell.GetFileDisplayName(pidlFile, name));
    // Only the start of the name is checked, because the display name may come without ".avi",
    // depending on the user's Explorer settings.
    EXPECT_EQ(0, name.Find(L"clip"));

    // Allowed effects of a file: copy, move and link.
    CShellItemRecord item = {psfSub, last};
    // 7 is DROPEFFECT_COPY (1), DROPEFFECT_MOVE (2) and DROPEFFECT_LINK (4) together. The record
    // holds the plain folder pointer, so psfSub is released only after this call.
    EXPECT_EQ(7u, shell.GetAllowedEffects(&item));
    psfSub->Release();

    for (LPITEMIDLIST p : {pidlFolder, pidlFile, sub, last, joined1, joined, copy, first0, first1, alone})
        shell.Free(p);
}

TEST_F(ShellPidlOnFolders, PathsThatDoNotFitAreRefused)
{
    std::wstring longPath = folder + L"\\" + std::wstring(MAX_PATH, L'a');
    // Starts as a non-null value, so that the null check below proves that a refusal clears the
    // output.
    LPITEMIDLIST pidl = reinterpret_cast<LPITEMIDLIST>(1);
    EXPECT_EQ(E_INVALIDARG, shell.ParseDisplayName(longPath.c_str(), &pidl));
    EXPECT_EQ(nullptr, pidl);
    // One character short of the limit is still parsed (and then not found).
    std::wstring shorter = longPath.substr(0, MAX_PATH - 1);
    // 259 characters and a terminator fill MAX_PATH (260) exactly, so any failure here has to be
    // something other than the length refusal.
    EXPECT_NE(E_INVALIDARG, shell.ParseDisplayName(shorter.c_str(), &pidl));
    shell.Free(pidl);
}

TEST_F(ShellPidlOnFolders, AShortcutMadeHereResolves)
{
    std::wstring target = folder + L"\\other.txt";
    std::wstring link = folder + L"\\shortcut.lnk";
    IShellLinkW* pLink = NULL;
    ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                       reinterpret_cast<void**>(&pLink)));
    pLink->SetPath(target.c_str());
    IPersistFile* pFile = NULL;
    ASSERT_EQ(S_OK, pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile)));
    // SetPath changed only the object in memory; the .lnk file that the rest of the test reads
    // exists once Save has written it.
    ASSERT_EQ(S_OK, pFile->Save(link.c_str(), TRUE));
    pFile->Release();
    pLink->Release();

    LPWSTR resolved = NULL;
    ASSERT_EQ(S_OK, shell.ResolveShellLink(NULL, link.c_str(), &resolved));
    ASSERT_NE(nullptr, resolved);
    // Compared without case, since paths that differ only in case name the same file here. The
    // text was allocated by the call and is freed with shell.Free.
    EXPECT_EQ(0, _wcsicmp(target.c_str(), resolved));
    shell.Free(resolved);

    // The link's target name through its folder.
    LPITEMIDLIST pidlFolder = Parse(folder);
    IShellFolder* psf = shell.BindToFolder(pidlFolder);
    ASSERT_NE(nullptr, psf);
    LPITEMIDLIST pidlLink = NULL;
    // With a folder given, the bare name is parsed relative to it, and the resulting list makes
    // sense only together with psf.
    ASSERT_EQ(S_OK, shell.ParseDisplayName(L"shortcut.lnk", &pidlLink, psf));
    LPWSTR name = NULL;
    ASSERT_EQ(S_OK, shell.GetLinkTargetName(psf, pidlLink, &name));
    ASSERT_NE(nullptr, name);
    // Copied so that the shell's text can be freed before the checks.
    const std::wstring targetName = name;
    shell.Free(name);
    EXPECT_NE(std::wstring::npos, targetName.find(L"other")) << std::string(targetName.begin(), targetName.end());
    // The link's own file name would contain "shortcut", so this tells the target's name from the
    // link's.
    EXPECT_EQ(std::wstring::npos, targetName.find(L"shortcut")) << std::string(targetName.begin(), targetName.end());
    shell.Free(pidlLink);
    psf->Release();
    shell.Free(pidlFolder);
}

TEST_F(ShellPidlOnFolders, EightBitNamesUseTheAnsiCodePage)
{
    STRRET str;
    str.uType = STRRET_CSTR;
    // Both escaped bytes lie outside ASCII, so their wide form depends on the ANSI code page. The
    // expected text is converted with CP_ACP as well, which keeps the test valid on any system.
    std::strcpy(str.cStr, "caf\xE9 \x80");
    LPWSTR text = NULL;
    ASSERT_EQ(S_OK, shell.StrRetToStr(str, NULL, &text));
    wchar_t expected[16] = {};
    ::MultiByteToWideChar(CP_ACP, 0, str.cStr, -1, expected, 16);
    EXPECT_STREQ(expected, text);
    shell.Free(text);

    // An offset result is read from the id list.
    BYTE list[12] = {8, 0, 'n', 'a', 'm', 0xE9, 0, 0, 0, 0};
    str.uType = STRRET_OFFSET;
    // The offset counts from the start of the list, so 2 skips the id's size field. The id is 8
    // bytes long: size, "nam\xE9", its terminating zero and one spare byte; the list's terminator
    // follows at byte 8.
    str.uOffset = 2;
    ASSERT_EQ(S_OK, shell.StrRetToStr(str, reinterpret_cast<LPCITEMIDLIST>(list), &text));
    ::MultiByteToWideChar(CP_ACP, 0, "nam\xE9", -1, expected, 16);
    EXPECT_STREQ(expected, text);
    shell.Free(text);

    // A wide result is copied; an unknown type gives nothing.
    str.uType = STRRET_WSTR;
    str.pOleStr = static_cast<LPWSTR>(::CoTaskMemAlloc(8 * sizeof(wchar_t)));
    // The first character is Cyrillic, so a detour through a Western ANSI code page would lose it.
    wcscpy(str.pOleStr, L"\x0416wide");
    ASSERT_EQ(S_OK, shell.StrRetToStr(str, NULL, &text));
    EXPECT_STREQ(L"\x0416wide", text);
    shell.Free(text);
    // The STRRET types are 0, 1 and 2. For any other value the call still reports S_OK, so a
    // caller has to check the text for null and not just the result.
    str.uType = 7;
    EXPECT_EQ(S_OK, shell.StrRetToStr(str, NULL, &text));
    EXPECT_EQ(nullptr, text);
}

// The attributes of dragged items come from a CIDA that another process wrote: checked first.
TEST_F(ShellPidlOnFolders, DataObjectAttributesReadOnlyWhatTheBlockHolds)
{
    LPITEMIDLIST pidlFolder = Parse(folder);
    IShellFolder* psf = shell.BindToFolder(pidlFolder);
    ASSERT_NE(nullptr, psf);
    LPITEMIDLIST pidlItem = NULL;
    ASSERT_EQ(S_OK, shell.ParseDisplayName(L"other.txt", &pidlItem, psf));
    psf->Release();

    CCF_ShellIDList ids;
    // In a CIDA the parent folder comes first and the items after it, relative to that folder, so
    // the order of these two calls matters.
    ids.Add(pidlFolder);
    ids.Add(pidlItem);
    COleDataSource source;
    ASSERT_TRUE(CWDClipboardData::Instance()->CacheObject(&source, &ids, WDCF_SHELLIDLIST));
    EXPECT_EQ(7u, shell.GetDataObjectAttributes(source.GetInterface()));

    // Broken blocks: a count far beyond the block, an offset past its end, a list running off it.
    struct Broken
    {
        std::vector<DWORD> words;
    };
    // A CIDA is a count, then count + 1 byte offsets, the folder's first. The first row would need
    // over 400,000 bytes of header but has 12 bytes in all. The second puts its item at 5000 in a
    // block of 16. In the third the folder at 16 is an empty list, while the item at 18 reads the
    // size 0x0040: an id of 64 bytes where only 2 are left.
    const Broken rows[] = {
        {{100000, 12, 14}},
        {{1, 16, 5000, 0}},
        {{1, 16, 18, 0, 0x00400000}},
    };
    for (const Broken& row : rows)
    {
        COleDataSource brokenSource;
        SIZE_T cb = row.words.size() * sizeof(DWORD);
        HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE, cb);
        std::memcpy(::GlobalLock(hData), row.words.data(), cb);
        ::GlobalUnlock(hData);
        // The data source takes over the memory and frees it with its cache, so there is no
        // GlobalFree here.
        brokenSource.CacheGlobalData(CShellPidl::GetShellIDListFormat(), hData);
        // A block that cannot be read gives the same answer as no block at all, as with the empty
        // source below: all three effects.
        EXPECT_EQ(7u, shell.GetDataObjectAttributes(brokenSource.GetInterface()));
    }
    COleDataSource empty;
    EXPECT_EQ(7u, shell.GetDataObjectAttributes(empty.GetInterface()));
    shell.Free(pidlItem);
    shell.Free(pidlFolder);
}

// The settings come from what the shell keeps for the user: "Hidden" 1 shows all objects, 2 does
// not; each refresh reads them anew.
TEST(ShellSettings, ReadThroughShell32)
{
    const wchar_t kAdvanced[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegCreateKeyExW(HKEY_CURRENT_USER, kAdvanced, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &key, NULL));
    DWORD saved = 0, savedSize = sizeof(saved), savedType = 0;
    // The user's real setting is changed below, so its type, size and presence are kept. At the
    // end the value is written back, or deleted if there was none.
    const bool hadValue = ::RegQueryValueExW(key, L"Hidden", NULL, &savedType, reinterpret_cast<BYTE*>(&saved),
                                             &savedSize) == ERROR_SUCCESS;

    CShellSettings settings;
    EXPECT_EQ(0x80u, settings.GetFlags()); // before the first refresh
    // Going back to 1 after 2 shows that a refresh both sets and clears the flag.
    for (DWORD hidden : {1u, 2u, 1u})
    {
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key, L"Hidden", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hidden),
                                                  sizeof(hidden)));
        EXPECT_TRUE(settings.Refresh());
        EXPECT_EQ(hidden == 1, settings.ShowAllObjects() != FALSE) << hidden;
        EXPECT_EQ(hidden == 1, (settings.GetFlags() & CShellSettings::kShowAllObjects) != 0) << hidden;
    }

    if (hadValue)
        ::RegSetValueExW(key, L"Hidden", 0, savedType, reinterpret_cast<const BYTE*>(&saved), savedSize);
    else
        ::RegDeleteValueW(key, L"Hidden");
    ::RegCloseKey(key);
}

TEST(ShellDetails, HoldsAnInterfaceAndAsksIt)
{
    CShellDetails details;
    EXPECT_FALSE(details.IsValid());
    SHELLDETAILS sd;
    EXPECT_EQ(E_FAIL, details.GetDetailsOf(NULL, 0, &sd));
    IShellFolder* desktop = NULL;
    ASSERT_EQ(S_OK, ::SHGetDesktopFolder(&desktop));
    details.Set(desktop);
    EXPECT_TRUE(details.IsValid());
    // Type 0 is STRRET_WSTR, so if the call left the structure alone the clean-up below would pass
    // a null pointer to CoTaskMemFree, which ignores it.
    std::memset(&sd, 0, sizeof(sd));
    EXPECT_EQ(S_OK, details.GetDetailsOf(NULL, 0, &sd)); // the first column's heading
    if (sd.str.uType == STRRET_WSTR) ::CoTaskMemFree(sd.str.pOleStr);
    // The interface is dropped before the test gives up its own reference to the desktop.
    details.Set(NULL);
    EXPECT_FALSE(details.IsValid());
    desktop->Release();
}

TEST(LocaleInfo, PicturesBecomeStrftimeFormats)
{
    struct Row
    {
        const wchar_t* picture;
        const wchar_t* format;
    };
    // A single letter becomes a format with "#", which drops the leading zero: "h:mm" at 09:05
    // gives 9:05, "HH:mm" gives 09:05. Case separates months from minutes and 24-hour from 12-hour
    // clocks. Text that is no picture passes through, as "at" does, and so does "ddd", though
    // "dddd" becomes the full day name.
    const Row rows[] = {
        {L"dd/MM/yyyy", L"%d/%m/%Y"},
        {L"h:mm tt", L"%#I:%M %p"},
        {L"HH:mm:ss", L"%H:%M:%S"},
        {L"ddd", L"ddd"},
        {L"dddd, MMMM d, yyyy", L"%A, %B %#d, %Y"},
        {L"M-d-yy", L"%#m-%#d-%y"},
        {L"MMM hh", L"%b %I"},
        {L"H.mm", L"%#H.%M"},
        {L"at HH", L"at %H"},
        {L"", L""},
    };
    for (const Row& row : rows) EXPECT_STREQ(row.format, CLocaleInfo::ConvertPicture(row.picture)) << row.picture;
}

TEST(LocaleInfo, LoadsTheUserLocaleAndFormatsFileTimesInLocalTime)
{
    CLocaleInfo& info = CLocaleInfo::Instance();
    EXPECT_EQ(&info, &CLocaleInfo::Instance());
    wchar_t expected[64];
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, expected, 64);
    EXPECT_STREQ(expected, info.DecimalSeparator());
    EXPECT_STREQ(L"H:mm", info.DefaultTimeFormat());
    ASSERT_NE(nullptr, info.ShortDate());

    // 1 January 2024 00:00 UTC.
    SYSTEMTIME utc = {2024, 1, 1, 1, 0, 0, 0, 0};
    FILETIME ft;
    // The third number of the initialiser is the weekday (1, Monday), not the day, which follows
    // it.
    ASSERT_TRUE(::SystemTimeToFileTime(&utc, &ft));
    FILETIME local;
    SYSTEMTIME st;
    ::FileTimeToLocalFileTime(&ft, &local);
    ::FileTimeToSystemTime(&local, &st);
    COleDateTime when(st);
    // The expected text repeats the conversion by hand: local time, short date, a space, then the
    // time. West of Greenwich it falls on 31 December 2023. FileTimeToLocalFileTime applies the
    // daylight saving in force now, not January's, so a different conversion inside FormatFileTime
    // could be an hour off in summer.
    CString want = when.Format(CLocaleInfo::ConvertPicture(info.ShortDate())) + L" " +
                   when.Format(CLocaleInfo::ConvertPicture(info.TimeFormat()));
    EXPECT_STREQ(want, info.FormatFileTime(ft));
}

TEST(SplitPath, SplitsAndJoins)
{
    CSplitPath split(L"C:\\videos\\holiday.clip.avi");
    EXPECT_STREQ(L"C:", split.GetDrive());
    EXPECT_STREQ(L"\\videos\\", split.GetDir());
    EXPECT_STREQ(L"holiday.clip", split.GetFileName());
    EXPECT_STREQ(L".avi", split.GetExtension());
    // Splitting does not fill the joined path; it stays empty until MakePath is called.
    EXPECT_STREQ(L"", split.GetPath());
    split.MakePath();
    EXPECT_STREQ(L"C:\\videos\\holiday.clip.avi", split.GetPath());
    CSplitPath none;
    EXPECT_STREQ(L"", none.GetFileName());
}

TEST(ShellStartUp, ObjectsOfTheFamily)
{
    EXPECT_NE(nullptr, ShellStatics::Malloc());
    EXPECT_NE(nullptr, ShellStatics::DesktopFolder());
    // Registering a name again returns the number it already has, so equal numbers prove equal
    // names.
    EXPECT_EQ(::RegisterClipboardFormatW(L"Shell IDList Array"), CShellPidl::GetShellIDListFormat());
    EXPECT_EQ(::RegisterClipboardFormatW(L"UniformResourceLocator"), CShellPidl::GetURLFormat());
    DLLVERSIONINFO dvi;
    ZeroMemory(&dvi, sizeof(dvi));
    dvi.cbSize = sizeof(dvi);
    HMODULE comctl = ::LoadLibraryW(L"comctl32.dll");
    auto pfn = reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(::GetProcAddress(comctl, "DllGetVersion")));
    ASSERT_NE(nullptr, pfn);
    pfn(&dvi);
    // The version is held as one number: 5.82 is 582 and 6.0 is 600.
    EXPECT_EQ(static_cast<int>(dvi.dwMajorVersion * 100 + dvi.dwMinorVersion), ShellStatics::CommonControlsVersion());
    ::FreeLibrary(comctl);
    // The wheel's registered message only for Windows 95 and NT 3, and at start-up the answer for
    // the system the program runs on.
    const UINT rollMessage = ::RegisterWindowMessageW(L"MSWHEEL_ROLLMSG");
    // Zero is the table's answer for "no message", so a failed registration would make its two
    // kinds of row look alike.
    ASSERT_NE(0u, rollMessage);
    struct System
    {
        DWORD platform, major, minor;
        UINT message;
    };
    // The rows stand on both sides of each limit: 4.0 against 4.10 for the Windows 95 line, 3.51
    // against 4.0 for NT. Version 4.0 appears under both platforms with opposite answers, so the
    // platform has to be checked too.
    const System systems[] = {{VER_PLATFORM_WIN32_WINDOWS, 4, 0, rollMessage},
                              {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0},
                              {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0},
                              {VER_PLATFORM_WIN32_NT, 3, 51, rollMessage},
                              {VER_PLATFORM_WIN32_NT, 4, 0, 0},
                              {VER_PLATFORM_WIN32_NT, 10, 0, 0}};
    for (const System& system : systems)
    {
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        version.dwPlatformId = system.platform;
        version.dwMajorVersion = system.major;
        version.dwMinorVersion = system.minor;
        EXPECT_EQ(system.message, ShellStatics::MouseWheelMessageFor(version)) << system.major << "." << system.minor;
    }
    OSVERSIONINFOW running = {};
    running.dwOSVersionInfoSize = sizeof(running);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ASSERT_TRUE(::GetVersionExW(&running));
#pragma GCC diagnostic pop
    EXPECT_EQ(ShellStatics::MouseWheelMessageFor(running), ShellStatics::MouseWheelMessage());

    // The Send To objects, taken on first use: the user's SendTo folder and the system image list.
    IShellFolder* sendTo = ShellStatics::SendToFolder();
    ASSERT_NE(nullptr, sendTo);
    // The same pointer comes back on the second call: the object is kept by ShellStatics, and the
    // test does not release it.
    EXPECT_EQ(sendTo, ShellStatics::SendToFolder());
    IEnumIDList* items = NULL;
    EXPECT_EQ(S_OK, sendTo->EnumObjects(NULL, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items));
    if (items != NULL) items->Release();
    SHFILEINFOW sfi = {};
    const HIMAGELIST system = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(L"C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(nullptr, system);
    // The system image list is shared within the process, so the handles must be equal. It belongs
    // to the system and is not destroyed here.
    EXPECT_EQ(system, ShellStatics::SmallImageList());

    // The classes the family registers, found and made by name.
    for (const char* name :
         {"CCF_String", "CCF_HDROP", "CCF_ShellIDList", "CUIObjList", "CUIODListCtrl", "CStatusBarPane"})
    {
        // The lookup goes by the class name as text, so renaming a class or dropping its runtime
        // registration shows up here and not at compile time.
        CRuntimeClass* pClass = CRuntimeClass::FromName(name);
        ASSERT_NE(nullptr, pClass) << name;
        CObject* object = pClass->CreateObject();
        ASSERT_NE(nullptr, object) << name;
        EXPECT_TRUE(object->IsKindOf(pClass)) << name;
        // The controls among these were never given a window, so deleting the object is all the
        // clean-up they need.
        delete object;
    }
    EXPECT_EQ(RUNTIME_CLASS(CObList), CRuntimeClass::FromName("CUIObjList")->m_pBaseClass);
    EXPECT_EQ(RUNTIME_CLASS(CListCtrl), CRuntimeClass::FromName("CUIODListCtrl")->m_pBaseClass);
    EXPECT_NE(nullptr, CRuntimeClass::FromName("CUIStatusBar"));
}

} // namespace
