// The log from outside: Reelmill.exe started from a private program folder, its log viewer
// (VQLog.exe) stopped with a Linux signal while the program logs, or killed. A late viewer is
// waited for, and every line reaches "Log\VQLog.txt" once; a viewer that has ended leaves the file
// to the program, which says so there and writes the rest, the closing line last.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>
#include "protocol/Bounds.h"
#include "support/FileDrop.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

const char kTakeOverLine[] =
    "1|[Log] The log viewer (VQLog.exe) has ended: the program writes this log itself from here on.";

std::string Utf8(const std::wstring& text)
{
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &result[0], bytes, nullptr, nullptr);
    return result;
}

// The start of the line the add logs for a file it added.
std::string AddedLine(const std::wstring& path) { return "0|Add File:" + Utf8(path) + " Successful,"; }

// How many of `lines` (from `from` on) start with `start`.
size_t CountStarting(const std::vector<std::string>& lines, const std::string& start, size_t from = 0)
{
    return static_cast<size_t>(std::count_if(lines.begin() + std::min(from, lines.size()), lines.end(),
                                             [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
}

// `count` copies of the short test clip in a folder of their own.
std::vector<std::wstring> Clips(const std::wstring& folder, int count)
{
    std::vector<std::wstring> clips;
    for (int i = 1; i <= count; ++i) clips.push_back(ClipCopy(folder, L"clip" + std::to_wstring(i) + L".avi"));
    return clips;
}

struct LogViewerLateFixture : ProgramFixture
{
    // Nothing stays stopped after a test, whatever it checked.
    void TearDown() override
    {
        encodertest::SignalPrefixProcesses("CONT", L"VQLog.exe");
        ProgramFixture::TearDown();
    }
    std::wstring LogFile() const { return app.folder.File(L"Log\\VQLog.txt"); }
    std::vector<std::string> Lines() const { return ReadLogLevelsAndTexts(LogFile()); }
};

} // namespace

// Before: VQLog.exe stopped for 7 s during a drop of 20 files left Log\VQLog.txt at the 9th
// "Add File:" line for good: the program gave its viewer up after two lines each late by the send
// bound, and nothing wrote the file after that, not even the closing line.
TEST_F(LogViewerLateFixture, AViewerStoppedWhileFilesAreAddedGetsEveryLineOnce)
{
    const std::vector<std::wstring> clips = Clips(L"latelog", 20);
    main = app.Start();
    ASSERT_NE(nullptr, main);
    // The viewer has been found: the lines of the start are in its file.
    ASSERT_TRUE(PumpUntil([&] { return !Lines().empty(); })) << LogText();

    const std::string stopped = encodertest::SignalPrefixProcesses("STOP", L"VQLog.exe");
    ASSERT_NE(std::string::npos, stopped.find("signalled ")) << stopped;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PostFileDropToProcess(main, clips));
    // The viewer stays stopped for several send bounds while the add logs.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(4 * LOG_VIEWER_SEND_BOUND_MS);
        }));
    encodertest::SignalPrefixProcesses("CONT", L"VQLog.exe");
    ASSERT_TRUE(app.WaitForAdded(main, clips)) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();

    const std::vector<std::string> lines = Lines();
    for (const std::wstring& clip : clips) EXPECT_EQ(1u, CountStarting(lines, AddedLine(clip))) << Utf8(clip);
    EXPECT_EQ(1u, CountStarting(lines, "0|Add files ended"));
    EXPECT_EQ(0u, CountStarting(lines, "1|[Log] ")) << "no line dropped, and the viewer never ended";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("2|Abort Normal", lines.back()) << LogText();
}

// Before: once VQLog.exe was killed, the program's next line found its window gone and gave the
// viewer up: nothing logged after it reached Log\VQLog.txt, and the close wrote no closing line.
TEST_F(LogViewerLateFixture, AfterTheViewerIsKilledTheProgramWritesTheLogItself)
{
    const std::vector<std::wstring> first = Clips(L"killlog1", 2);
    const std::vector<std::wstring> later = Clips(L"killlog2", 3);
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, first)) << LogText();

    const std::string killed = encodertest::SignalPrefixProcesses("KILL", L"VQLog.exe");
    ASSERT_NE(std::string::npos, killed.find("signalled ")) << killed;
    // The add's lines reach the file only through the program now.
    ASSERT_TRUE(app.DropFiles(main, later)) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();

    const std::vector<LogLine> parsed = ReadLog(LogFile());
    std::vector<std::string> lines;
    for (const LogLine& line : parsed)
    {
        EXPECT_TRUE(line.wellFormed) << line.raw;
        lines.push_back(line.LevelAndText());
    }
    // A line under way when the viewer was killed may be there twice, never missing.
    for (const std::wstring& clip : first) EXPECT_LE(1u, CountStarting(lines, AddedLine(clip))) << Utf8(clip);
    const auto takeOver = std::find(lines.begin(), lines.end(), kTakeOverLine);
    ASSERT_NE(lines.end(), takeOver) << LogText();
    EXPECT_EQ(1u, CountStarting(lines, kTakeOverLine));
    const size_t from = static_cast<size_t>(takeOver - lines.begin());
    for (const std::wstring& clip : later) EXPECT_EQ(1u, CountStarting(lines, AddedLine(clip), from)) << Utf8(clip);
    EXPECT_EQ(1u, CountStarting(lines, "0|Add files ended", from));
    EXPECT_EQ("2|Abort Normal", lines.back()) << LogText();
}
