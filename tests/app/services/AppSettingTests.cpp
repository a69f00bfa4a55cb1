// The settings record against "Settings.ini": each key's parsing rule, the derived DVD folder,
// the same-day update check, saving and loading back, and the byte-order mark.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "app/services/SettingsFile.h"
#include "core/Utilities.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/core/LogRecorder.h"

using namespace testsupport;

namespace
{

// Runs the settings code against a throwaway program folder, so that Settings.ini, the log path
// and the temp folder lie there. SetUp must switch the folder before it builds a record, because
// the constructor already empties and creates the temp folder. The tests write a file and load it,
// or fill the shared g_appSetting and save it, then look at the record, the file, the log and the
// message boxes. Failing saves are provoked by a handle that denies writing or by a folder in the
// file's place. The language file name is a global outside the record and is reset beside it.
struct SettingsFixture : ::testing::Test
{
    TempProgramFolder folder;
    void SetUp() override
    {
        ASSERT_TRUE(folder.Valid());
        SetAppFolderForTesting((folder.Path() + L"\\").c_str());
        g_appSetting = struCAppSetting();
        lstrcpyW(g_szLanguageFile, L"English.ini");
    }
    void TearDown() override { SetAppFolderForTesting(nullptr); }
    std::wstring SettingsPath() const { return folder.File(L"Settings.ini"); }
    void Load(const std::wstring& ini)
    {
        ASSERT_TRUE(WriteFileBytes(SettingsPath(), Utf16FileBytes(ini)));
        LoadSettings();
    }
};

// Puts the stored values and the language file name into one string, so that two states can be
// compared at once and a difference shows by its label.
std::wstring Describe(const struCAppSetting& s)
{
    wchar_t text[4096];
    // _snwprintf writes no terminator when the text fills the count, so the last element is kept
    // free and set to zero below.
    _snwprintf(text, 4095,
               L"shutdown=%d out=%s dvd=%s screensaver=%d preview=%d profile=%d split=%d burn=%d label=%s combine=%d "
               L"aspect=%d deinterlace=%d author=%s album=%s genre=%s genreIndex=%d year=%s comment=%s track=%s "
               L"tasks=%d threads=%d check=%I64d language=%s",
               s.m_bShutdownComputer, s.m_szOutputFolder, s.m_szDvdFolder, s.m_bDisableScreenSaver,
               s.m_bPreviewQualityInfo, s.m_nProfileIndex, s.m_nSplitOption, s.m_bBurnToDvd, s.m_szBurnLabel,
               s.m_bCombine, s.m_nVideoAspect, s.m_bDeinterlace, s.m_szId3Author, s.m_szId3Album, s.m_szId3Genre,
               s.m_nGenreIndex, s.m_szId3Year, s.m_szId3Comment, s.m_szId3Track, s.m_nMultiTask, s.m_nMultiThread,
               s.m_tLastUpdateCheck, g_szLanguageFile);
    text[4095] = 0;
    return text;
}

} // namespace

TEST_F(SettingsFixture, DefaultsWithoutAFile)
{
    LoadSettings();
    const struCAppSetting& s = g_appSetting;
    EXPECT_STREQ(L"C:\\Reelmill\\", s.m_szOutputFolder);
    EXPECT_STREQ(L"C:\\Reelmill\\DVD", s.m_szDvdFolder);
    EXPECT_STREQ(L"English.ini", g_szLanguageFile);
    EXPECT_STREQ(L"Reelmill V1.0.1", s.m_szTitle) << "the Title of link.ini";
    EXPECT_EQ(1, s.m_bDisableScreenSaver);
    EXPECT_EQ(1, s.m_bCheckUpdate);
    // The defaults for tasks and threads are checked by range, the same 1 to 20 and 1 to 8 that
    // loaded values are held to.
    EXPECT_GE(s.m_nMultiTask, 1);
    EXPECT_LE(s.m_nMultiTask, 20);
    EXPECT_GE(s.m_nMultiThread, 1);
    EXPECT_LE(s.m_nMultiThread, 8);
    EXPECT_EQ(-1, s.m_nWriteSpeed);
    EXPECT_EQ(CString((folder.Path() + L"\\temp\\").c_str()), s.m_strTempFolder);
    EXPECT_EQ(CString((folder.Path() + L"\\Log\\VQLog.txt").c_str()), s.m_strLogFile);
    // 11 is the length of the backslash and the file name, so the folder in front of it may differ
    // between machines.
    EXPECT_TRUE(s.m_strSubtitleFont.Right(11) == L"\\SimHei.ttf");
    EXPECT_FALSE(FileExists(SettingsPath())) << "loading creates nothing";
}

TEST_F(SettingsFixture, EachKeyFollowsItsParsingRule)
{
    // One file text and the check of the record it must load into; a row names just the keys it is
    // about, and the rest keep their defaults.
    struct Row
    {
        const wchar_t* ini;
        std::function<void(const struCAppSetting&)> check;
    };
    const Row rows[] = {
        {L"[General Setting]\r\nOutput Folder=D:\\Videos\r\n",
         [](const struCAppSetting& s)
         {
             EXPECT_STREQ(L"D:\\Videos", s.m_szOutputFolder);
             // Joined with exactly one backslash: the folder here has none at its end and the next
             // row's has one, and both give D:\Videos\DVD.
             EXPECT_STREQ(L"D:\\Videos\\DVD", s.m_szDvdFolder);
         }},
        {L"[General Setting]\r\nOutput Folder=D:\\Videos\\\r\n",
         [](const struCAppSetting& s)
         {
             EXPECT_STREQ(L"D:\\Videos\\", s.m_szOutputFolder);
             EXPECT_STREQ(L"D:\\Videos\\DVD", s.m_szDvdFolder);
         }},
        {L"[General Setting]\r\nShutdown Computer=2\r\nPreview quality info=2\r\nDisable screen saver=0\r\n",
         [](const struCAppSetting& s)
         {
             // Two rules for switches: a shutdown value of 2 counts as on, while a preview value
             // of 2 counts as off.
             EXPECT_EQ(1, s.m_bShutdownComputer);
             EXPECT_EQ(0, s.m_bPreviewQualityInfo);
             EXPECT_EQ(0, s.m_bDisableScreenSaver);
         }},
        {L"[General Setting]\r\nShutdown Computer=-1\r\n",
         [](const struCAppSetting& s)
         {
             // A negative value is off, so this switch is not simply "anything but zero".
             EXPECT_EQ(0, s.m_bShutdownComputer);
         }},
        {L"[Output Setting]\r\nCombine Setting=2\r\nBurn To DVD=1\r\nDeinterlace=1\r\n",
         [](const struCAppSetting& s)
         {
             // The combine switch follows the stricter rule: 2 is off, where 1 would be on.
             EXPECT_EQ(0, s.m_bCombine);
             EXPECT_EQ(1, s.m_bBurnToDvd);
             EXPECT_EQ(1, s.m_bDeinterlace);
         }},
        {L"[Output Setting]\r\nSplit Option=4\r\nVideo Aspect=2\r\n",
         [](const struCAppSetting& s)
         {
             // Choices out of range fall back to 0 and are not pulled to the nearest valid one: a
             // split of 4 gives 0, although 3 is accepted below.
             EXPECT_EQ(0, s.m_nSplitOption);
             EXPECT_EQ(0, s.m_nVideoAspect);
         }},
        {L"[Output Setting]\r\nSplit Option=-1\r\nVideo Aspect=-1\r\n",
         [](const struCAppSetting& s)
         {
             EXPECT_EQ(0, s.m_nSplitOption);
             EXPECT_EQ(0, s.m_nVideoAspect);
         }},
        {L"[Output Setting]\r\nSplit Option=3\r\nVideo Aspect=1\r\nProfiles Index=42\r\n",
         [](const struCAppSetting& s)
         {
             EXPECT_EQ(3, s.m_nSplitOption);
             EXPECT_EQ(1, s.m_nVideoAspect);
             EXPECT_EQ(42, s.m_nProfileIndex);
         }},
        {L"[Output Setting]\r\nMultiTask=0\r\nMultiThread=-4\r\n",
         [](const struCAppSetting& s)
         {
             // Counts, unlike the choices above, are clamped: 0 and -4 both become the lower bound
             // 1.
             EXPECT_EQ(1, s.m_nMultiTask);
             EXPECT_EQ(1, s.m_nMultiThread);
         }},
        {L"[Output Setting]\r\nMultiTask=5000\r\nMultiThread=99\r\n",
         [](const struCAppSetting& s)
         {
             // The upper bounds differ: 5000 tasks become 20, and 99 threads become 8.
             EXPECT_EQ(20, s.m_nMultiTask);
             EXPECT_EQ(8, s.m_nMultiThread);
         }},
        {L"[Output Setting]\r\nMultiTask=7\r\nMultiThread=3\r\n",
         [](const struCAppSetting& s)
         {
             EXPECT_EQ(7, s.m_nMultiTask);
             EXPECT_EQ(3, s.m_nMultiThread);
         }},
        {L"[Output Setting]\r\nBurn Label String=HOLIDAY\r\n",
         [](const struCAppSetting& s)
         {
             EXPECT_STREQ(L"HOLIDAY", s.m_szBurnLabel);
         }},
        {L"[Output Setting]\r\nBurn Label String=\r\nMultiTask=\r\nSplit Option=\r\n[General Setting]\r\nOutput "
         L"Folder=\r\n",
         [](const struCAppSetting& s)
         {
             // A key that is present but empty is treated like a missing one and leaves the
             // default in place.
             EXPECT_STREQ(L"Reelmill", s.m_szBurnLabel);
             EXPECT_STREQ(L"C:\\Reelmill\\", s.m_szOutputFolder);
             EXPECT_EQ(0, s.m_nSplitOption);
             // The default task count is taken from a new record and not written as a number here.
             struCAppSetting defaults;
             EXPECT_EQ(defaults.m_nMultiTask, s.m_nMultiTask);
         }},
        {L"[ID3]\r\nAuthor=Me\r\nAlbum=Trip\r\nGenre=Jazz\r\nGenreIndex=8\r\nYear=1999\r\nComment=Nice\r\nTrack=3\r\n",
         [](const struCAppSetting& s)
         {
             EXPECT_STREQ(L"Me", s.m_szId3Author);
             EXPECT_STREQ(L"Trip", s.m_szId3Album);
             EXPECT_STREQ(L"Jazz", s.m_szId3Genre);
             EXPECT_EQ(8, s.m_nGenreIndex);
             EXPECT_STREQ(L"1999", s.m_szId3Year);
             EXPECT_STREQ(L"Nice", s.m_szId3Comment);
             EXPECT_STREQ(L"3", s.m_szId3Track);
         }},
        {L"[MultiLanguage]\r\nMultiLanguage=\r\n",
         [](const struCAppSetting&)
         {
             EXPECT_STREQ(L"English.ini", g_szLanguageFile);
         }},
        {L"[MultiLanguage]\r\nMultiLanguage=Deutsch.ini\r\n",
         [](const struCAppSetting&)
         {
             EXPECT_STREQ(L"Deutsch.ini", g_szLanguageFile);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "Settings.ini:\n" << CStringA(row.ini).GetString());
        // Each row starts from defaults, so a value left by the row before cannot make a check
        // pass.
        g_appSetting = struCAppSetting();
        lstrcpyW(g_szLanguageFile, L"English.ini");
        Load(row.ini);
        row.check(g_appSetting);
    }
}

// The stored time switches the check off only when it falls on today's local date. A day ago, 400
// days ahead and 0 all leave it on, so a clock that once ran ahead does not block the check.
TEST_F(SettingsFixture, UpdateCheckIsSkippedOnlyOnTheSameLocalDay)
{
    __int64 now = static_cast<__int64>(time(nullptr));
    struct Row
    {
        __int64 stored;
        int checkUpdate;
    } rows[] = {
        {now, 0},
        {now - 86400, 1},
        {now + 86400 * 400, 1},
        {0, 1},
    };
    for (const Row& row : rows)
    {
        g_appSetting = struCAppSetting();
        wchar_t ini[128];
        _snwprintf(ini, 127, L"[General Setting]\r\nAuto Update Last Check Date=%I64d\r\n", row.stored);
        ini[127] = 0;
        Load(ini);
        EXPECT_EQ(row.checkUpdate, g_appSetting.m_bCheckUpdate) << row.stored;
        // The stored time is loaded unchanged whichever way the check is decided.
        EXPECT_EQ(row.stored, g_appSetting.m_tLastUpdateCheck);
    }
    // Not a date at all: day 0 never equals today.
    EXPECT_FALSE(IsSameLocalDay(-99999999999LL, now));
    // Two times that cannot be turned into a date count as the same day as each other, though not
    // as today.
    EXPECT_TRUE(IsSameLocalDay(-99999999999LL, -99999999998LL));
}

TEST_F(SettingsFixture, SavedRecordLoadsBackTheSame)
{
    struCAppSetting& s = g_appSetting;
    s.m_bShutdownComputer = 1;
    // An accented and a Chinese character, which would not both survive a trip through one common
    // ANSI code page.
    lstrcpyW(s.m_szOutputFolder, L"E:\\Out \u00e9\u4e2d");
    s.m_bDisableScreenSaver = 0;
    s.m_bPreviewQualityInfo = 0;
    s.m_nProfileIndex = 302;
    s.m_nSplitOption = 2;
    s.m_bBurnToDvd = 1;
    lstrcpyW(s.m_szBurnLabel, L"LABEL");
    s.m_bCombine = 1;
    s.m_nVideoAspect = 1;
    s.m_bDeinterlace = 1;
    lstrcpyW(s.m_szId3Author, L"A");
    lstrcpyW(s.m_szId3Album, L"B");
    lstrcpyW(s.m_szId3Genre, L"Rock");
    s.m_nGenreIndex = 17;
    lstrcpyW(s.m_szId3Year, L"2001");
    lstrcpyW(s.m_szId3Comment, L"C");
    lstrcpyW(s.m_szId3Track, L"12");
    s.m_nMultiTask = 4;
    s.m_nMultiThread = 2;
    // Larger than 32 bits can hold, so a time cut to an int on the way out or in would show.
    s.m_tLastUpdateCheck = 1234567890123LL;
    lstrcpyW(g_szLanguageFile, L"Francais.ini");
    SaveSettings();
    // Must be taken before the record and the language name are reset, as it is the side that the
    // loaded state is compared with.
    std::wstring saved = Describe(g_appSetting);

    // Reset to defaults first, so that the values found after loading can have come from the file
    // alone.
    g_appSetting = struCAppSetting();
    lstrcpyW(g_szLanguageFile, L"English.ini");
    LoadSettings();
    // The DVD folder is not stored: it is derived from the output folder at load.
    EXPECT_STREQ(L"E:\\Out \u00e9\u4e2d\\DVD", g_appSetting.m_szDvdFolder);
    std::wstring loaded = Describe(g_appSetting);
    // The saved text holds the DVD folder from before the load and the loaded text the derived
    // one, so that part is cut from both. "out=X dvd=Y screensaver=0" becomes "out=X
    // screensaver=0", with the same double space on each side.
    auto strip = [](std::wstring text)
    {
        size_t from = text.find(L"dvd="), to = text.find(L" screensaver=");
        return text.erase(from, to - from);
    };
    EXPECT_EQ(strip(saved), strip(loaded));
}

TEST_F(SettingsFixture, FileIsUtf16WithOneByteOrderMark)
{
    // Saved twice on purpose: the second save meets a file that already has its mark and must not
    // add another.
    SaveSettings();
    SaveSettings();
    std::string bytes = ReadFileBytes(SettingsPath());
    ASSERT_GE(bytes.size(), 4u);
    // The length is given because the mark is compared as raw bytes, before the rest is read as
    // text.
    EXPECT_EQ(std::string("\xFF\xFE", 2), bytes.substr(0, 2));
    // Starts after the two bytes of the mark, so a mark found in this text would be a second one.
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(std::wstring::npos, text.find(L'\xFEFF')) << "a second byte-order mark";
    EXPECT_NE(std::wstring::npos, text.find(L"[General Setting]"));
    EXPECT_NE(std::wstring::npos, text.find(L"Output Folder=C:\\Reelmill\\"));
    EXPECT_NE(std::wstring::npos, text.find(L"MultiLanguage=English.ini"));
}

TEST_F(SettingsFixture, TempFolderIsEmptiedAndCreatedByConstruction)
{
    std::wstring temp = folder.File(L"temp");
    CreateDirectoryW(temp.c_str(), nullptr);
    CreateDirectoryW((temp + L"\\grabs").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(temp + L"\\old.bmp", "x"));
    ASSERT_TRUE(WriteFileBytes(temp + L"\\grabs\\older.bmp", "y"));
    // Building the record is what does the work here; the object itself is not used afterwards.
    struCAppSetting fresh;
    EXPECT_FALSE(FileExists(temp + L"\\old.bmp"));
    EXPECT_FALSE(FileExists(temp + L"\\grabs\\older.bmp"));
    // Files are removed from subfolders too, but the subfolders themselves stay.
    EXPECT_TRUE(FileExists(temp + L"\\grabs"));

    DeleteFolder(temp);
    // If the folder were still there, the next check would prove nothing about its creation.
    ASSERT_FALSE(FileExists(temp));
    struCAppSetting again;
    EXPECT_TRUE(FileExists(temp));
}

// Settings are written only at exit: when that fails the log says so instead of nothing.
TEST_F(SettingsFixture, SettingsThatCannotBeWrittenLeaveALogLine)
{
    HANDLE holder = INVALID_HANDLE_VALUE; // another program's handle that lets others only read
    // A way to make the save fail and the log line it must lead to. The two fail at different
    // points: one cannot create the file, the other cannot write values into it.
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        std::wstring start; // the log line's start
    } cases[] = {
        {"Settings.ini is a folder", [&] { ::CreateDirectoryW(SettingsPath().c_str(), nullptr); },
         L"Settings not saved: " + SettingsPath() + L" cannot be created ("},
        {"Settings.ini is held open by another program",
         [&]
         {
             // The file holds a bare section name and is not loaded, so none of the record's
             // values has been read from it.
             ASSERT_TRUE(WriteFileBytes(SettingsPath(), Utf16FileBytes(L"[General Setting]\r\n")));
             holder = ::CreateFileW(SettingsPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
             ASSERT_NE(INVALID_HANDLE_VALUE, holder);
         },
         L"Settings not saved: 34 values could not be written to " + SettingsPath() + L" ("},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.spoil();
        {
            // Made and dropped at once to take up lines still kept from before, so that the
            // recorder below starts without them and the count of one holds.
            testsupport::LogRecorder discard;
        }
        testsupport::LogRecorder log;
        {
            // The user is told once, with the file's name.
            MessageBoxAnswer answer(IDOK);
            // The box is answered while the save runs, since the save does not return before its
            // box is closed.
            SaveSettings();
            EXPECT_NE(std::wstring::npos, answer.Text().find(SettingsPath())) << answer.Text();
            EXPECT_EQ(1, answer.BoxesOpen());
        }
        std::vector<testsupport::LoggedLine> lines = log.Lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(LOG_LEVEL_ERROR, lines[0].level);
        EXPECT_EQ(0u, lines[0].text.find(c.start)) << lines[0].text;
        // The line ends with a newline, so the closing bracket is the last character but one.
        EXPECT_EQ(L')', lines[0].text[lines[0].text.size() - 2]) << "the system's reason closes the line";
        // Closed before the clean-up, because the handle does not share deletion. Of the two
        // removals after it, one fits a folder and the other a file; the one that does not fit
        // just fails.
        if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);
        holder = INVALID_HANDLE_VALUE;
        ::RemoveDirectoryW(SettingsPath().c_str());
        ::DeleteFileW(SettingsPath().c_str());
    }
    // Saving where it works logs nothing.
    testsupport::LogRecorder log;
    // The path is free again after the loop, so this save can create the file.
    SaveSettings();
    EXPECT_TRUE(log.Lines().empty());
}

// A Settings.ini that cannot be written is no fault at a close that changes nothing in it: the user
// is told only when a value would be lost. Before, every close of such a file showed the box.
TEST_F(SettingsFixture, ASettingsFileThatCannotBeWrittenIsToldOfOnlyWhenAValueChanges)
{
    // Brings the file into line with the record first, so that the next save has no changed value
    // to write.
    SaveSettings();
    // Another program's handle that lets others only read.
    HANDLE holder =
        ::CreateFileW(SettingsPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    {
        // Saved on a worker, so that a box, should one come, is seen and answered here.
        testsupport::LogRecorder log;
        // Atomic because the worker sets it while this thread polls it.
        std::atomic<bool> saved(false);
        std::thread saver(
            [&]
            {
                SaveSettings();
                saved = true;
            });
        // Ends at whichever comes first, the finished save or a box. Waiting for the save alone
        // would run out of time if a box held it up.
        const bool ended = PumpUntil([&] { return saved || !FindMessageBoxes(::GetCurrentProcessId()).empty(); });
        const std::vector<MessageBoxInfo> boxes = FindMessageBoxes(::GetCurrentProcessId());
        // An unexpected box must still be closed, or the join below would wait for a worker stuck
        // in it.
        for (const MessageBoxInfo& box : boxes) DismissMessageBox(box, IDOK);
        saver.join();
        EXPECT_TRUE(ended);
        // boxes[0] is read only when the check fails, and then there is at least one box.
        EXPECT_TRUE(boxes.empty()) << "a box at a save that changes nothing: " << boxes[0].text;
        for (const testsupport::LoggedLine& line : log.Lines())
            EXPECT_EQ(std::wstring::npos, line.text.find(L"Settings not saved")) << line.text;
    }
    // Picks a value sure to differ from the present one and within the allowed range: 2 becomes 3,
    // anything else becomes 2.
    g_appSetting.m_nMultiTask = g_appSetting.m_nMultiTask == 2 ? 3 : 2;
    {
        testsupport::LogRecorder log;
        {
            MessageBoxAnswer answer(IDOK);
            SaveSettings();
            EXPECT_NE(std::wstring::npos, answer.Text().find(SettingsPath())) << answer.Text();
        }
        std::vector<std::wstring> told;
        for (const testsupport::LoggedLine& line : log.Lines())
            if (line.text.find(L"Settings not saved") != std::wstring::npos) told.push_back(line.text);
        ASSERT_EQ(1u, told.size());
        // One changed value gives a count of 1, although the record has many more: values that
        // already match the file are not counted.
        EXPECT_EQ(0u, told[0].find(L"Settings not saved: 1 values could not be written to " + SettingsPath()))
            << told[0];
    }
    ::CloseHandle(holder);
}

namespace
{
// A folder of exactly `chars` characters with its trailing backslash, as "Settings.ini" may hold one.
std::wstring FolderOfLength(size_t chars)
{
    std::wstring folder = L"D:\\";
    wchar_t letter = L'a';
    while (folder.size() < chars)
    {
        // The rest is reduced by one for the backslash. For 258 characters the names are 100, 100
        // and 52 long: 3 + 101 + 101 + 53 = 258. Names stay at 100 or fewer because a single path
        // part has a limit of its own.
        const size_t name = std::min<size_t>(100, chars - folder.size() - 1);
        folder += std::wstring(name, letter++) + L"\\";
    }
    return folder;
}

// Reads through the Windows profile functions, independently of the loading code. A missing key
// and an empty one both come back as an empty string.
std::wstring StoredValue(const std::wstring& path, const wchar_t* section, const wchar_t* key)
{
    // Far more room than the longest folder used here, so the read itself does not cut the value.
    std::vector<wchar_t> value(40000, L'\0');
    ::GetPrivateProfileStringW(section, key, L"", value.data(), static_cast<DWORD>(value.size()), path.c_str());
    return value.data();
}
} // namespace

// A folder longer than the record's field is kept whole: named and saved as the file held it, while
// the field (which records sent to other processes take) holds what fits. A folder set through the
// field alone, as the main window's folder field sets it, takes its place.
TEST_F(SettingsFixture, AFolderLongerThanItsFieldIsKeptWholeAndSavedBackAsItWasRead)
{
    // The field holds 259 characters and a terminator. 258 and 259 fit whole, 260 is the first to
    // be cut and 373 is well past it. The DVD folder adds three, so it is cut even at 258, where
    // it has 261.
    for (size_t chars : {258u, 259u, 260u, 373u})
    {
        SCOPED_TRACE(chars);
        const std::wstring folder = FolderOfLength(chars);
        ASSERT_EQ(chars, folder.size());
        g_appSetting = struCAppSetting();
        ASSERT_NO_FATAL_FAILURE(Load(L"[General Setting]\r\nOutput Folder=" + folder + L"\r\n"));
        const struCAppSetting& s = g_appSetting;
        // The accessor gives the whole folder, while the field checked next holds its first 259
        // characters.
        EXPECT_EQ(CString(folder.c_str()), s.OutputFolder());
        EXPECT_EQ(folder.substr(0, 259), s.m_szOutputFolder);
        // The folder ends in a backslash, so the name follows without another.
        const std::wstring dvd = folder + L"DVD";
        EXPECT_EQ(CString(dvd.c_str()), s.DvdFolder());
        EXPECT_EQ(dvd.substr(0, 259), s.m_szDvdFolder);

        SaveSettings();
        // Had the save written the field, folders of 260 and 373 characters would come back
        // shortened.
        EXPECT_EQ(folder, StoredValue(SettingsPath(), L"General Setting", L"Output Folder"));
        // The raw text is checked too, to show that the line stands complete in the file up to its
        // line end.
        std::string bytes = ReadFileBytes(SettingsPath());
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        EXPECT_NE(std::wstring::npos, text.find(L"Output Folder=" + folder + L"\r\n"));

        // Changes the field directly, with nothing told to the record. The whole folder kept from
        // the load no longer agrees with the field and must give way, both in the accessor and in
        // the next save.
        lstrcpynW(g_appSetting.m_szOutputFolder, L"E:\\Other\\", APP_SETTING_TEXT_CHARS);
        EXPECT_EQ(CString(L"E:\\Other\\"), g_appSetting.OutputFolder());
        SaveSettings();
        EXPECT_EQ(L"E:\\Other\\", StoredValue(SettingsPath(), L"General Setting", L"Output Folder"));
    }
}

namespace
{
// What a save said: the "Settings not saved" lines of the log and the texts of the boxes, each
// box answered as it shows (the save runs on a worker, so that a box is seen here).
struct SaveOutcome
{
    std::vector<std::wstring> lines;
    std::vector<std::wstring> boxes;
};

// Runs one save on a worker while this thread looks for boxes and closes them, and returns once
// the worker has ended, so the outcome is complete.
SaveOutcome SaveAnsweringBoxes()
{
    SaveOutcome outcome;
    testsupport::LogRecorder log;
    std::atomic<bool> saved(false);
    std::thread saver(
        [&]
        {
            SaveSettings();
            saved = true;
        });
    const bool ended = PumpUntil(
        [&]
        {
            // A box's text is kept only when its dismissal succeeds, and the search repeats until
            // the save is done, so several boxes in a row are answered too.
            for (const MessageBoxInfo& box : FindMessageBoxes(::GetCurrentProcessId()))
                if (DismissMessageBox(box, IDOK)) outcome.boxes.push_back(box.text);
            return saved.load();
        });
    EXPECT_TRUE(ended) << "the save did not end";
    saver.join();
    for (const testsupport::LoggedLine& line : log.Lines())
        if (line.text.find(L"Settings not saved") != std::wstring::npos) outcome.lines.push_back(line.text);
    return outcome;
}
} // namespace

// A Settings.ini that lacks keys and cannot be written is no fault at a save that changes nothing:
// a value the program took in place of a missing key, and still holds, is no change. A value set
// since, of a missing key or of one the file holds, is, and the user is told of that one alone.
// Where the file can be written, it takes the keys it lacked with the rest. Before: every missing
// key counted as a value that could not be written, at every save.
TEST_F(SettingsFixture, KeysTheFileLacksAreNoChangeWhileTheirValuesStay)
{
    // A change made after loading and the number of values it leaves unsaved, which is also the
    // number of boxes and log lines expected.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        size_t told;
    } cases[] = {
        {"nothing set", [] {}, 0},
        {"a missing key's value set", [] { g_appSetting.m_bShutdownComputer = !g_appSetting.m_bShutdownComputer; }, 1},
        {"a held key's value set", [] { g_appSetting.m_nMultiTask = 3; }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_appSetting = struCAppSetting();
        // The file holds this one key, so the other values in the record are ones the program
        // supplied itself.
        ASSERT_NO_FATAL_FAILURE(Load(L"[Output Setting]\r\nMultiTask=2\r\n"));
        ASSERT_EQ(2, g_appSetting.m_nMultiTask);
        // Must come after the load, since a value set before it could be replaced or taken for the
        // starting one.
        c.change();
        // Another program's handle that lets others only read.
        HANDLE holder =
            ::CreateFileW(SettingsPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, holder);
        const SaveOutcome outcome = SaveAnsweringBoxes();
        ::CloseHandle(holder);
        EXPECT_EQ(c.told, outcome.boxes.size());
        // Stops the test on a wrong count, because the check below reads the first line.
        ASSERT_EQ(c.told, outcome.lines.size());
        if (c.told > 0)
        {
            EXPECT_EQ(0u,
                      outcome.lines[0].find(L"Settings not saved: 1 values could not be written to " + SettingsPath()))
                << outcome.lines[0];
        }
    }
    // The handle is closed, so this save succeeds. The record still has the last case's task count
    // of 3 while the file holds 2, and the shutdown key has not been in the file yet.
    SaveSettings();
    // The switch is stored as "0" or "1", so the expected text is built from its truth value.
    EXPECT_EQ(std::to_wstring(g_appSetting.m_bShutdownComputer != 0),
              StoredValue(SettingsPath(), L"General Setting", L"Shutdown Computer"));
    EXPECT_EQ(L"3", StoredValue(SettingsPath(), L"Output Setting", L"MultiTask"));
}
