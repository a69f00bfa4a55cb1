// The shared free functions: program folder, time texts, path pieces, folder creation and clean-up.
#include <gtest/gtest.h>
#include <shlobj.h>
#include "core/Utilities.h"
#include "support/Patience.h"
#include "support/ProgramFolder.h"

using namespace testsupport;

// Both overloads are held to the same text: the one that returns a CString and the one that fills
// a caller's MAX_PATH buffer. Other code appends names straight to the result, as the log folder
// check below does, so the closing backslash matters.
TEST(Utilities, AppFolderIsTheExecutablesFolderWithABackslash)
{
    CString folder = GetAppFolder();
    EXPECT_EQ(CString((ThisExecutableFolder() + L"\\").c_str()), folder);
    TCHAR buffer[MAX_PATH];
    GetAppFolder(buffer);
    EXPECT_EQ(folder, CString(buffer));
}

TEST(Utilities, TimeTexts)
{
    // Each text is hours, minutes and seconds, two digits apiece: 3725 is 1 * 3600 + 2 * 60 + 5,
    // hence 010205. 359999 is 99:59:59, the largest time that fits six digits.
    struct Row
    {
        int seconds;
        const wchar_t* text;
    } rows[] = {
        {0, L"000000"}, {59, L"000059"}, {61, L"000101"}, {3725, L"010205"}, {7200, L"020000"}, {359999, L"995959"},
    };
    for (const Row& row : rows) EXPECT_STREQ(row.text, FormatHMS(row.seconds)) << row.seconds;
    EXPECT_STREQ(L"000101//020000", FormatHMSPair(61, 7200));
    // Two buffers: a pair does not overwrite a single time.
    LPCTSTR single = FormatHMS(3725);
    // The result is dropped on purpose; the call is made only to fill the pair's buffer while
    // single still points at the text of the earlier call.
    FormatHMSPair(1, 2);
    EXPECT_STREQ(L"010205", single);
}

TEST(Utilities, FileNameFromPath)
{
    EXPECT_EQ(CString(L"clip.avi"), GetFileNameFromPath(L"C:\\Videos\\clip.avi"));
    EXPECT_EQ(CString(L"clip.avi"), GetFileNameFromPath(L"clip.avi"));
    // Nothing follows the last backslash, so the name is empty; the folder's own name is not used
    // instead.
    EXPECT_EQ(CString(L""), GetFileNameFromPath(L"C:\\Videos\\"));
    EXPECT_EQ(GetAppFolder() + L"log\\", GetLogFolder());
}

TEST(Utilities, CreateFolderPathMakesEveryMissingParentWithoutChangingTheCurrentFolder)
{
    std::wstring base = MakeTempFolder(L"mkpath");
    wchar_t before[MAX_PATH];
    // The current folder belongs to the whole process, so a helper that stepped into each folder
    // as it made it would shift every relative path used elsewhere. It is saved here and compared
    // once all the calls are done.
    GetCurrentDirectoryW(MAX_PATH, before);

    CString target = (base + L"\\a\\b\\c\\").c_str();
    EXPECT_EQ(0, CreateFolderPath(target));
    EXPECT_TRUE(FileExists(base + L"\\a\\b\\c"));
    // 0 means the folder was made. -1 also covers a folder that was there before, so it is not by
    // itself a failure; the optional name and error arguments, tested further down, tell the two
    // apart.
    EXPECT_EQ(-1, CreateFolderPath(target)) << "already there";
    EXPECT_EQ(-1, CreateFolderPath((base + L"\\a").c_str()));
    EXPECT_EQ(0, CreateFolderPath((base + L"\\a\\d").c_str())) << "no trailing backslash";

    wchar_t after[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(before, after);
    DeleteFolder(base);
}

// A drive letter no drive has here; empty when every letter is taken.
std::wstring UnusedDrive()
{
    const DWORD drives = ::GetLogicalDrives();
    // Bit 0 of the mask is drive A, so Q is bit 16 and Y is bit 24. The first clear bit gives the
    // letter, returned with a colon and no backslash.
    for (int letter = 'Q'; letter <= 'Y'; ++letter)
        if (!(drives & (1u << (letter - 'A')))) return std::wstring(1, static_cast<wchar_t>(letter)) + L":";
    return std::wstring();
}

// Before: a share's server was taken for a folder to make, so a share that could not be reached
// was reported as "\\server", and a long path's prefix likewise.
TEST(Utilities, CreateFolderPathNamesTheFirstFolderItCouldNotMake)
{
    const std::wstring base = MakeTempFolder(L"mkpath-named");
    ASSERT_TRUE(WriteFileBytes(base + L"\\file", "x"));
    const std::wstring drive = UnusedDrive();
    // With an empty drive the rows below would turn into paths such as "\out\video", which lie on
    // the current drive, and real folders could be made there.
    ASSERT_FALSE(drive.empty());
    struct Case
    {
        std::wstring path;
        int result;
        std::wstring named; // empty: nothing failed
    } cases[] = {
        {base + L"\\a\\b\\", 0, L""},
        {base + L"\\a\\b", -1, L""},
        // A file where a folder of the path should be: that folder fails, and the ones below are
        // not tried.
        {base + L"\\file\\sub\\deeper", -1, base + L"\\file"},
        {drive + L"\\out\\video", -1, drive + L"\\"},
        {L"\\\\reelmill-no-server\\share\\out\\video", -1, L"\\\\reelmill-no-server\\share"},
        {L"\\\\reelmill-no-server\\share", -1, L"\\\\reelmill-no-server\\share"},
        {L"\\\\?\\UNC\\reelmill-no-server\\share\\out", -1, L"\\\\?\\UNC\\reelmill-no-server\\share"},
        {L"\\\\?\\" + base + L"\\long\\path", 0, L""},
        {L"\\\\?\\" + base + L"\\file\\sub", -1, L"\\\\?\\" + base + L"\\file"},
        {L"\\\\?\\" + drive + L"\\out", -1, L"\\\\?\\" + drive + L"\\"},
    };
    // The rows run in order on one base folder: the second expects -1 with no name only because
    // the first has already made a\b.
    for (const Case& c : cases)
    {
        // Both outputs start fresh for each row, so a name or error left by an earlier row cannot
        // satisfy a later one.
        CString named;
        DWORD error = ERROR_SUCCESS;
        EXPECT_EQ(c.result, CreateFolderPath(c.path.c_str(), &named, &error)) << ::testing::PrintToString(c.path);
        EXPECT_EQ(c.named, std::wstring(named)) << ::testing::PrintToString(c.path);
        // Name and error go together: an error code is set exactly when a folder is named, also
        // where the result is -1 because the folder already exists.
        EXPECT_EQ(c.named.empty(), error == ERROR_SUCCESS) << ::testing::PrintToString(c.path) << " " << error;
    }
    EXPECT_TRUE(FileExists(base + L"\\long\\path"));
    EXPECT_FALSE(FileExists(base + L"\\file\\sub"));
    DeleteFolder(base);
}

TEST(Utilities, DeleteDirectroyEmptiesTheTreeButKeepsItsFolders)
{
    std::wstring base = MakeTempFolder(L"deltree");
    CreateDirectoryW((base + L"\\sub").c_str(), nullptr);
    // CreateDirectoryW makes one level at a time, so sub has to exist before deeper.
    CreateDirectoryW((base + L"\\sub\\deeper").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(base + L"\\one.txt", "1"));
    ASSERT_TRUE(WriteFileBytes(base + L"\\sub\\two.txt", "2"));
    ASSERT_TRUE(WriteFileBytes(base + L"\\sub\\deeper\\three.bin", "3"));

    EXPECT_EQ(1, DeleteDirectroy(base.c_str()));
    EXPECT_FALSE(FileExists(base + L"\\one.txt"));
    EXPECT_FALSE(FileExists(base + L"\\sub\\two.txt"));
    EXPECT_FALSE(FileExists(base + L"\\sub\\deeper\\three.bin"));
    EXPECT_TRUE(FileExists(base + L"\\sub\\deeper"));
    // A folder that does not exist also gives 1, so the result does not tell a caller that
    // anything was deleted.
    EXPECT_EQ(1, DeleteDirectroy((base + L"\\missing").c_str()));
    DeleteFolder(base);
}

TEST(Utilities, DeleteDirectroyDoesNotFollowDirectoryLinks)
{
    std::wstring base = MakeTempFolder(L"dellink");
    std::wstring outside = MakeTempFolder(L"dellink-outside");
    ASSERT_TRUE(WriteFileBytes(outside + L"\\keep.txt", "keep"));
    if (!CreateSymbolicLinkW((base + L"\\link").c_str(), outside.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
    {
        // GTEST_SKIP returns from the test at once, so both folders have to be removed before it.
        DeleteFolder(base);
        DeleteFolder(outside);
        GTEST_SKIP() << "directory links are not available here";
    }
    DWORD attributes = GetFileAttributesW((base + L"\\link").c_str());
    // The failure value has every bit set and would pass the reparse point check, so it is tested
    // for separately.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        RemoveDirectoryW((base + L"\\link").c_str());
        DeleteFolder(base);
        DeleteFolder(outside);
        GTEST_SKIP() << "the link is not reported as a reparse point here";
    }
    DeleteDirectroy(base.c_str());
    EXPECT_TRUE(FileExists(outside + L"\\keep.txt"));
    // RemoveDirectoryW on a directory link removes the link and leaves its target alone. Doing it
    // first means the clean-up of base no longer meets the link.
    RemoveDirectoryW((base + L"\\link").c_str());
    DeleteFolder(base);
    DeleteFolder(outside);
}

TEST(Utilities, SpecialFolderHasNoTrailingBackslash)
{
    CString fonts = GetSpecialFolder(L"Fonts", CSIDL_FONTS);
    // An empty string would make the index below -1, so the test stops here in that case.
    ASSERT_FALSE(fonts.IsEmpty());
    EXPECT_NE(L'\\', fonts[fonts.GetLength() - 1]);
    EXPECT_TRUE(FileExists(std::wstring(fonts)));
}

TEST(Utilities, WideToEightBit)
{
    EXPECT_EQ(CStringA("C:\\Program Files\\Reelmill\\discforge.smf"),
              VQWideCharToMultiByte(L"C:\\Program Files\\Reelmill\\discforge.smf"));
    EXPECT_EQ(CStringA(""), VQWideCharToMultiByte(L""));
}

// Waiting loops pump with PumpMessages from inside the thread's own loop: the messages waiting are
// handled, and a quit request stays for the loop that owns it.
TEST(Utilities, PumpMessagesHandlesWhatWaitsAndLeavesTheQuitRequest)
{
    // Static because the window procedure is a lambda that must convert to a plain function
    // pointer and so cannot capture a local. It is reset on the next line since it keeps its value
    // if the test is repeated in one process.
    static int handled = 0;
    handled = 0;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT
    {
        // Only WM_APP is counted, as creating the window sends messages through the same
        // procedure.
        if (message == WM_APP) ++handled;
        return ::DefWindowProcW(window, message, wParam, lParam);
    };
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PumpMessagesTarget";
    ASSERT_TRUE(::RegisterClassW(&wc));
    HWND target =
        ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, target);
    ::PostMessageW(target, WM_APP, 0, 0);
    ::PostMessageW(target, WM_APP, 0, 0);
    ::PostQuitMessage(7);
    EXPECT_EQ(0, PumpMessages());
    EXPECT_EQ(2, handled);
    MSG msg;
    // PM_REMOVE takes the quit request off the queue, so it cannot end a message loop run later on
    // this thread. The 7 given to PostQuitMessage must still be in wParam.
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(7u, msg.wParam);
    ::DestroyWindow(target);
    ::UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

// A bounded join: a NULL handle counts as ended; a thread still running keeps its handle; an ended
// one has its handle closed and cleared.
TEST(JoinThreadTest, ClosesTheHandleOnlyOnceTheThreadHasEnded)
{
    HANDLE none = NULL;
    EXPECT_TRUE(JoinThread(none, 0));

    // A manual-reset event that starts unsignalled holds the thread in its wait, so it is certain
    // to be running at the first join. That wait has a time limit, so the thread ends even if the
    // test stops before setting the event.
    HANDLE release = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    ASSERT_TRUE(release != NULL);
    HANDLE thread = ::CreateThread(
        NULL, 0,
        [](LPVOID event) -> DWORD { return ::WaitForSingleObject(static_cast<HANDLE>(event), kHarnessTimeoutMs); },
        release, 0, NULL);
    ASSERT_TRUE(thread != NULL);
    // JoinThread clears the variable it is given, so a copy is needed to check that the handle was
    // left unchanged.
    const HANDLE original = thread;
    // A timeout of 0 asks once and does not wait.
    EXPECT_FALSE(JoinThread(thread, 0));
    EXPECT_EQ(original, thread) << "a running thread keeps its handle";
    ::SetEvent(release);
    EXPECT_TRUE(JoinThread(thread, kHarnessTimeoutMs));
    EXPECT_EQ(NULL, thread);
    ::CloseHandle(release);
}
