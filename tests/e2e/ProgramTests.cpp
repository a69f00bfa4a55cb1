// Reelmill.exe as a user meets it: start, main window, close; one instance; the log file; the
// temp folder; the system time-outs; the skin calls.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "companions/skin/SkinMagic.h"
#include "support/ExternalProcess.h"
#include "support/Keyboard.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

using namespace testsupport;

namespace
{

const wchar_t kMainTitle[] = L"Reelmill";
const DWORD kStartTimeoutMs = kHarnessTimeoutMs;

// The main dialog, never a message box of the program (which has the same caption and class).
HWND MainWindowOf(DWORD processId, DWORD timeoutMs = kStartTimeoutMs)
{
    return WaitForMainWindow(processId, kMainTitle, timeoutMs);
}

// Waits until the program's thread has handled what was posted to its windows before, and what
// that posted in turn: a harmless marker (the time field's length limit) goes through the same
// queue, twice.
bool WaitUntilPostedMessagesHandled(HWND mainWindow)
{
    HWND timeField = ::GetDlgItem(mainWindow, 1125);
    for (WPARAM marker : {3001, 3002})
    {
        ::PostMessageW(timeField, EM_SETLIMITTEXT, marker, 0);
        if (!PumpUntil(
                [&]
                {
                    DWORD_PTR limit = 0;
                    return ::SendMessageTimeoutW(timeField, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, 2000, &limit) &&
                           limit == marker;
                },
                kHarnessTimeoutMs))
            return false;
    }
    return true;
}

struct ProgramFixture : ::testing::Test
{
    TempProgramFolder folder;
    ExternalProcess program;

    void SetUp() override { ASSERT_TRUE(folder.Valid()); }
    void TearDown() override
    {
        if (program.Running()) program.Terminate();
    }
    HWND Start()
    {
        EXPECT_TRUE(program.Start(folder.File(L"Reelmill.exe")));
        return MainWindowOf(program.Id());
    }
    // Closes the main window as the title bar's close box does and waits for a clean exit (the
    // foundation test holds the program to 10 s; the others allow for a machine busy with tests).
    void CloseAndExpectCleanExit(HWND mainWindow, DWORD timeoutMs = kProgramEndPatienceMs)
    {
        ASSERT_FALSE(IsMessageBox(mainWindow)) << "WM_CLOSE would go to a message box: " << DescribeWindow(mainWindow);
        ::PostMessageW(mainWindow, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.WaitForExit(timeoutMs))
            << "the program did not end after WM_CLOSE to " << DescribeWindow(mainWindow)
            << "; message boxes open: " << FindMessageBoxes(program.Id()).size() << "\nlog:\n"
            << ReadFileBytes(folder.File(L"Log\\VQLog.txt"));
        EXPECT_EQ(0u, program.ExitCode());
    }
};

} // namespace

TEST_F(ProgramFixture, StartsShowsTheMainDialogAndClosesWithExitCodeZero)
{
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    // What this test holds a plain close to: a bound on the program, not the harness's patience.
    const DWORD kPlainCloseMs = 10000;
    CloseAndExpectCleanExit(mainWindow, kPlainCloseMs);
}

TEST_F(ProgramFixture, LogEndsWithAbortNormalAndSettingsAreSaved)
{
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    // The viewer starts once the main loop runs.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            WindowQuery query;
            query.title = L"VQLogAPP";
            for (HWND viewer : FindTopWindows(query))
            {
                wchar_t image[MAX_PATH * 2];
                DWORD size = MAX_PATH * 2, id = 0;
                ::GetWindowThreadProcessId(viewer, &id);
                HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
                bool ours = process && ::QueryFullProcessImageNameW(process, 0, image, &size) &&
                            _wcsicmp(image, folder.File(L"VQLog.exe").c_str()) == 0;
                if (process) ::CloseHandle(process);
                if (ours) return true;
            }
            return false;
        },
        kStartTimeoutMs));
    CloseAndExpectCleanExit(mainWindow);

    std::vector<LogLine> lines = ReadLog(folder.File(L"Log\\VQLog.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("2|Abort Normal", lines.back().LevelAndText());
    for (const LogLine& line : lines) EXPECT_TRUE(line.wellFormed) << line.raw;

    std::string settings = ReadFileBytes(folder.File(L"Settings.ini"));
    ASSERT_GE(settings.size(), 2u);
    EXPECT_EQ(std::string("\xFF\xFE", 2), settings.substr(0, 2));
}

TEST_F(ProgramFixture, EnterAndEscapeLeaveTheMainDialogOpen)
{
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    // What the dialog manager makes of Enter and Escape, and the keys themselves.
    ::PostMessageW(mainWindow, WM_COMMAND, IDOK, 0);
    ::PostMessageW(mainWindow, WM_COMMAND, IDCANCEL, 0);
    ::PostMessageW(mainWindow, WM_COMMAND, 1010, 0);
    HWND focus = ::GetDlgItem(mainWindow, 1031);
    for (UINT key : {VK_RETURN, VK_ESCAPE}) PostKey(focus, key);
    ASSERT_TRUE(WaitUntilPostedMessagesHandled(mainWindow));
    EXPECT_TRUE(::IsWindow(mainWindow));
    EXPECT_TRUE(::IsWindowVisible(mainWindow));
    EXPECT_TRUE(program.Running());
    CloseAndExpectCleanExit(mainWindow);
}

TEST_F(ProgramFixture, SecondInstanceRestoresTheFirstAndLeaves)
{
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    ::ShowWindow(mainWindow, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return ::IsIconic(mainWindow) != FALSE; }));

    ExternalProcess second;
    ASSERT_TRUE(second.Start(folder.File(L"Reelmill.exe")));
    ASSERT_TRUE(second.WaitForExit(kHarnessTimeoutMs));
    EXPECT_EQ(0u, second.ExitCode());
    EXPECT_TRUE(PumpUntil([&] { return !::IsIconic(mainWindow); })) << "the first instance was not restored";
    EXPECT_TRUE(program.Running());
    CloseAndExpectCleanExit(mainWindow);
}

TEST_F(ProgramFixture, SecondInstanceBringsTheFirstInstancesPopupToTheFront)
{
    // Without link.ini the first instance stops at a message box while loading its settings:
    // that box is its main window's last active pop-up.
    ::DeleteFileW(folder.File(L"link.ini").c_str());
    ASSERT_TRUE(program.Start(folder.File(L"Reelmill.exe")));
    MessageBoxInfo box = WaitForMessageBox(program.Id(), kStartTimeoutMs);
    ASSERT_TRUE(box.window);
    EXPECT_EQ(L"Could not find file " + folder.File(L"link.ini") + L"!", box.text);
    // Another window takes the foreground first.
    HWND other = ::CreateWindowExW(0, L"STATIC", L"elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    ::SetForegroundWindow(other);
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == other; }));

    ExternalProcess second;
    ASSERT_TRUE(second.Start(folder.File(L"Reelmill.exe")));
    ASSERT_TRUE(second.WaitForExit(kHarnessTimeoutMs));
    EXPECT_EQ(0u, second.ExitCode());
    WindowQuery query;
    query.processId = second.Id();
    query.visibleOnly = true;
    EXPECT_TRUE(FindTopWindows(query).empty());
    EXPECT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == box.window; }));
    ::DestroyWindow(other);

    ASSERT_TRUE(DismissMessageBox(box)) << DescribeWindow(box.window);
    HWND mainWindow = MainWindowOf(program.Id());
    ASSERT_TRUE(mainWindow);
    CloseAndExpectCleanExit(mainWindow);
}

TEST_F(ProgramFixture, MissingLogViewerIsReportedOnceAndTheProgramRunsOn)
{
    ::DeleteFileW(folder.File(L"VQLog.exe").c_str());
    ASSERT_TRUE(program.Start(folder.File(L"Reelmill.exe")));
    MessageBoxInfo box = WaitForMessageBox(program.Id(), kStartTimeoutMs);
    ASSERT_TRUE(box.window);
    EXPECT_EQ(L"Error on Create VQ Log App!\nPlease reinstalled this software, or contact Support.", box.text);
    EXPECT_EQ(1u, FindMessageBoxes(program.Id()).size());
    ASSERT_TRUE(DismissMessageBox(box)) << DescribeWindow(box.window);
    HWND mainWindow = MainWindowOf(program.Id());
    ASSERT_TRUE(mainWindow);
    // Until the start-up's posted work is done, a second report could still come.
    ASSERT_TRUE(WaitUntilPostedMessagesHandled(mainWindow));
    EXPECT_TRUE(FindMessageBoxes(program.Id()).empty()) << "reported once";
    CloseAndExpectCleanExit(mainWindow);
    EXPECT_FALSE(FileExists(folder.File(L"Log\\VQLog.txt")));
}

TEST_F(ProgramFixture, TempFolderIsEmptiedAtStart)
{
    std::wstring temp = folder.File(L"temp");
    ::CreateDirectoryW(temp.c_str(), nullptr);
    ::CreateDirectoryW((temp + L"\\nested").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(temp + L"\\grab.bmp", "old"));
    ASSERT_TRUE(WriteFileBytes(temp + L"\\nested\\frame.bmp", "old"));
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    EXPECT_FALSE(FileExists(temp + L"\\grab.bmp"));
    EXPECT_FALSE(FileExists(temp + L"\\nested\\frame.bmp"));
    EXPECT_TRUE(FileExists(temp + L"\\nested"));
    CloseAndExpectCleanExit(mainWindow);
}

TEST_F(ProgramFixture, TempFolderIsCreatedWhenMissing)
{
    DeleteFolder(folder.File(L"temp"));
    ASSERT_FALSE(FileExists(folder.File(L"temp")));
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    EXPECT_TRUE(FileExists(folder.File(L"temp")));
    CloseAndExpectCleanExit(mainWindow);
}

TEST_F(ProgramFixture, SystemTimeoutsAfterANormalExitEqualThoseBefore)
{
    // (Whether they are 0 while the program runs is checked in-process: with nothing written to
    // the user profile, Wine keeps such settings per process.)
    const UINT get[3] = {SPI_GETLOWPOWERTIMEOUT, SPI_GETPOWEROFFTIMEOUT, SPI_GETSCREENSAVETIMEOUT};
    int before[3] = {};
    BOOL readable[3] = {};
    for (int i = 0; i < 3; ++i) readable[i] = ::SystemParametersInfoW(get[i], 0, &before[i], 0);
    ASSERT_TRUE(readable[2]) << "the screen-saver time-out can always be read";
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    CloseAndExpectCleanExit(mainWindow);
    for (int i = 0; i < 3; ++i)
    {
        if (!readable[i]) continue;
        int after = -1;
        ::SystemParametersInfoW(get[i], 0, &after, 0);
        EXPECT_EQ(before[i], after) << "time-out " << i;
    }
}

TEST_F(ProgramFixture, SkinLibraryIsLoadedAndDialogSkinsAreSet)
{
    std::wstring trace = folder.File(L"skin-trace.txt");
    ::SetEnvironmentVariableW(SKIN_TRACE_ENVIRONMENT_VARIABLE, trace.c_str());
    HWND mainWindow = Start();
    ::SetEnvironmentVariableW(SKIN_TRACE_ENVIRONMENT_VARIABLE, nullptr);
    ASSERT_TRUE(mainWindow);
    CloseAndExpectCleanExit(mainWindow);

    char hex[32];
    snprintf(hex, sizeof(hex), "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(mainWindow)));
    std::string calls = ReadFileBytes(trace);
    std::wstring skinFileWide = folder.File(L"discforge.smf");
    char skinFileAnsi[MAX_PATH * 2] = {};
    ::WideCharToMultiByte(CP_ACP, 0, skinFileWide.c_str(), -1, skinFileAnsi, sizeof(skinFileAnsi) - 1, nullptr,
                          nullptr);
    std::string skinFile = skinFileAnsi;
    const std::string expectedInOrder[] = {
        "1\t0\t\t1\r\n",
        "3\t0\t" + skinFile + "\t1\r\n",
        "8\t0\tGenDialog\t1\r\n",
        "9\t" + std::string(hex) + "\tMainDialog\t1\r\n",
        "7\t" + std::string(hex) + "\t\t1\r\n", // excluded when it closes
    };
    size_t at = 0;
    for (const std::string& call : expectedInOrder)
    {
        size_t found = calls.find(call, at);
        ASSERT_NE(std::string::npos, found) << "missing, in order: " << call << "\nin:\n" << calls;
        at = found + call.size();
    }
}

// Every icon the program shows is a group naming its images by number; two scripts that both
// numbered their images from 1 left groups pointing at another script's images (the main window's
// icon showed a 16x16 crop arrow). Each image a group names must exist with the size it records.
TEST(ProgramResources, EveryIconGroupNamesImagesOfTheSizeItRecords)
{
    TempProgramFolder folder;
    ASSERT_TRUE(folder.Valid());
    HMODULE program = ::LoadLibraryExW(folder.File(L"Reelmill.exe").c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, program);
    std::vector<WORD> groups;
    ::EnumResourceNamesW(
        program, RT_GROUP_ICON,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL
        {
            if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<WORD>*>(found)->push_back(LOWORD(name));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&groups));
    EXPECT_GE(groups.size(), 10u);
#pragma pack(push, 2)
    struct GroupEntry
    {
        BYTE width, height, colours, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD imageId;
    };
#pragma pack(pop)
    static_assert(sizeof(GroupEntry) == 14, "a group entry is 14 bytes");
    for (WORD group : groups)
    {
        HRSRC info = ::FindResourceW(program, MAKEINTRESOURCEW(group), RT_GROUP_ICON);
        ASSERT_NE(nullptr, info);
        const BYTE* directory = static_cast<const BYTE*>(::LockResource(::LoadResource(program, info)));
        const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
        ASSERT_EQ(6u + 14u * count, ::SizeofResource(program, info)) << "icon group " << group;
        for (WORD k = 0; k < count; ++k)
        {
            GroupEntry entry;
            memcpy(&entry, directory + 6 + 14 * k, sizeof(entry));
            HRSRC image = ::FindResourceW(program, MAKEINTRESOURCEW(entry.imageId), RT_ICON);
            ASSERT_NE(nullptr, image) << "icon group " << group << " image " << entry.imageId;
            EXPECT_EQ(entry.bytes, ::SizeofResource(program, image))
                << "icon group " << group << " image " << entry.imageId;
            const BYTE* bits = static_cast<const BYTE*>(::LockResource(::LoadResource(program, image)));
            if (memcmp(bits, "\x89PNG", 4) == 0) continue;
            const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(bits);
            EXPECT_EQ(entry.width == 0 ? 256 : entry.width, header->biWidth)
                << "icon group " << group << " image " << entry.imageId;
        }
    }
    ::FreeLibrary(program);
}
