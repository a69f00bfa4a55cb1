// The log viewer process: its window, its two events, the log file it writes and its own end.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "protocol/LogRecord.h"
#include "support/ExternalProcess.h"
#include "support/LogFile.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

using namespace testsupport;

namespace
{

// Each test gets its own program folder and its own handles to the two named events. The events
// exist before the viewer starts, so a signal given during its start-up stays set until a test
// waits for it.
struct ViewerFixture : ::testing::Test
{
    TempProgramFolder folder;
    HANDLE initEvent = nullptr;
    HANDLE endEvent = nullptr;
    ExternalProcess viewer;
    HWND window = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(folder.Valid());
        // Both events reset themselves: a successful wait uses up the signal, so a second wait
        // needs a new one.
        initEvent = CreateEventW(nullptr, FALSE, FALSE, LOG_VIEWER_INIT_EVENT);
        endEvent = CreateEventW(nullptr, FALSE, FALSE, LOG_VIEWER_END_EVENT);
        ASSERT_TRUE(initEvent && endEvent);
    }
    // Runs even when an assertion in SetUp failed, so either handle may still be null here.
    void TearDown() override
    {
        viewer.Terminate();
        if (initEvent) CloseHandle(initEvent);
        if (endEvent) CloseHandle(endEvent);
    }
    // A failed assertion in here leaves only this helper, not the test that called it. The window
    // then stays null, which is why the tests assert it right after the call.
    void StartViewer()
    {
        ASSERT_TRUE(viewer.Start(folder.File(L"VQLog.exe")));
        // The windows are looked up once, without polling, so the viewer must have created its
        // window before it signals start-up.
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(initEvent, kHarnessTimeoutMs)) << "no init signal";
        WindowQuery query;
        query.processId = viewer.Id();
        query.title = LOG_VIEWER_WINDOW_TEXT;
        std::vector<HWND> windows = FindTopWindows(query);
        ASSERT_EQ(1u, windows.size());
        window = windows[0];
        EXPECT_FALSE(IsWindowVisible(window));
    }
    // Returns the viewer's answer to one record, or 0, the same value as FALSE, when the message
    // fails or times out. The size and tag can be set apart from the record to send a wrong shape.
    LRESULT Send(int level, const std::wstring& text, DWORD bytes = sizeof(struCLogRecord), ULONG_PTR tag = 0)
    {
        static struCLogRecord record;
        memset(&record, 0, sizeof(record));
        record.m_nLevel = level;
        // For a text of the full length or longer wcsncpy adds no terminator; only the zeroed
        // record can supply one.
        wcsncpy(record.m_szText, text.c_str(), LOG_TEXT_MAX_LENGTH);
        COPYDATASTRUCT data = {tag, bytes, &record};
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                            kHarnessTimeoutMs, &result);
        return static_cast<LRESULT>(result);
    }
    // The viewer's answer to LOG_VIEWER_TAKEN_QUERY; -1 when it gives none.
    LONG_PTR Taken()
    {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window, LOG_VIEWER_TAKEN_QUERY, 0, 0, SMTO_BLOCK, kHarnessTimeoutMs, &result))
            return -1;
        return static_cast<LONG_PTR>(result);
    }
};

} // namespace

TEST_F(ViewerFixture, WritesOneLinePerRecordAndConfirmsTheClosingLine)
{
    StartViewer();
    ASSERT_TRUE(window);
    EXPECT_EQ(TRUE, Send(LOG_LEVEL_INFO, L"Add File:C:\\clip.avi Successful, filetype:1, codec:mpeg4\n"));
    EXPECT_EQ(TRUE, Send(LOG_LEVEL_ERROR, L"Get valid encoder task error!\n"));
    EXPECT_EQ(TRUE, Send(LOG_LEVEL_ENCODER, L"first\r\nsecond \u00e9\u4e2d"));
    // Send returns after the viewer has answered, so a wait of zero is enough to see that the
    // first three records signalled nothing.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(endEvent, 0)) << "only a closing line signals the end";
    EXPECT_EQ(TRUE, Send(LOG_LEVEL_CLOSING, L"Abort Normal"));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(endEvent, kHarnessTimeoutMs));

    std::vector<LogLine> lines = ReadLog(folder.File(L"Log\\VQLog.txt"));
    struct Expected
    {
        int level;
        const char* text;
    };
    // The file holds one line per record: a final line break is dropped, one inside the text
    // becomes a backslash and an n, and other characters are UTF-8, so U+00E9 is stored as C3 A9.
    const Expected expected[] = {
        {0, "Add File:C:\\clip.avi Successful, filetype:1, codec:mpeg4"},
        {1, "Get valid encoder task error!"},
        {3, "first\\nsecond \xc3\xa9\xe4\xb8\xad"},
        {2, "Abort Normal"},
    };
    ASSERT_EQ(std::size(expected), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        ASSERT_TRUE(lines[i].wellFormed) << lines[i].raw;
        EXPECT_EQ(expected[i].level, lines[i].level);
        EXPECT_EQ(expected[i].text, lines[i].text);
    }
}

// Records of another shape are refused, and not counted among the records it took, which it tells
// the program that asks.
TEST_F(ViewerFixture, RefusesRecordsOfAnotherShapeAndCountsOnlyThoseItTook)
{
    StartViewer();
    ASSERT_TRUE(window);
    EXPECT_EQ(0, Taken());
    EXPECT_EQ(FALSE, Send(LOG_LEVEL_INFO, L"short", 100));
    // The size is right here, so the tag of 7 alone causes the refusal.
    EXPECT_EQ(FALSE, Send(LOG_LEVEL_INFO, L"tagged", sizeof(struCLogRecord), 7));
    EXPECT_EQ(TRUE, Send(LOG_LEVEL_INFO, L"kept"));
    EXPECT_EQ(1, Taken());
    EXPECT_EQ(TRUE, Send(LOG_LEVEL_ERROR, L"kept too"));
    EXPECT_EQ(2, Taken());
    std::vector<std::string> lines = ReadLogLevelsAndTexts(folder.File(L"Log\\VQLog.txt"));
    EXPECT_EQ((std::vector<std::string>{"0|kept", "1|kept too"}), lines);
}

TEST_F(ViewerFixture, LongestTextArrivesWhole)
{
    StartViewer();
    ASSERT_TRUE(window);
    // Exactly at the limit, so Send cuts nothing and a lost last character would show in the
    // comparison.
    std::wstring text(LOG_TEXT_MAX_LENGTH, L'x');
    EXPECT_EQ(TRUE, Send(LOG_LEVEL_INFO, text));
    std::vector<LogLine> lines = ReadLog(folder.File(L"Log\\VQLog.txt"));
    ASSERT_EQ(1u, lines.size());
    ASSERT_TRUE(lines[0].wellFormed) << lines[0].raw;
    EXPECT_EQ(std::string(LOG_TEXT_MAX_LENGTH, 'x'), lines[0].text);
}

TEST_F(ViewerFixture, EndsWhenTheProgramThatStartedItIsGone)
{
    // cmd starts the viewer and ends at once: the viewer's program is gone.
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    ExternalProcess shell;
    ASSERT_TRUE(shell.Start(std::wstring(system) + L"\\cmd.exe", L"/c start VQLog.exe", folder.Path()));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(initEvent, kHarnessTimeoutMs));
    ASSERT_TRUE(shell.WaitForExit(kHarnessTimeoutMs));
    // Find our viewer: the window titled "VQLogAPP" whose process runs from the temporary folder.
    WindowQuery query;
    // The viewer's process number is unknown here, as cmd started it. Other viewers may have the
    // same title, so the image path decides.
    query.title = LOG_VIEWER_WINDOW_TEXT;
    HANDLE process = nullptr;
    for (HWND candidate : FindTopWindows(query))
    {
        DWORD id = 0;
        GetWindowThreadProcessId(candidate, &id);
        HANDLE handle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (!handle) continue;
        wchar_t image[MAX_PATH * 2];
        DWORD size = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(handle, 0, image, &size) &&
            _wcsicmp(image, folder.File(L"VQLog.exe").c_str()) == 0)
        {
            // The handle stays open past the loop, so the end of the process can be waited for
            // even if it comes first.
            process = handle;
            break;
        }
        CloseHandle(handle);
    }
    if (!process) // it may already have ended
        return;
    DWORD wait = WaitForSingleObject(process, kHarnessTimeoutMs);
    // The fixture never started this viewer and cannot end it in TearDown. The wait result is
    // kept, so the test still fails after the forced end.
    if (wait != WAIT_OBJECT_0) TerminateProcess(process, 1);
    CloseHandle(process);
    EXPECT_EQ(WAIT_OBJECT_0, wait);
}
