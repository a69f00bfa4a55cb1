// What the program logs while it starts, before its log viewer is found, reaches "Log\VQLog.txt":
// a broken category file and a broken profile file leave their lines there, after the clean-up of
// the temp folder that static initialisation logs and before the closing line.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/ExternalProcess.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "support/LogFile.h"

using namespace testsupport;

namespace
{

std::string Utf8(const std::wstring& text)
{
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &result[0], bytes, nullptr, nullptr);
    return result;
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    for (size_t n = 0; n < lines.size(); ++n)
    {
        if (lines[n] == line) return n;
    }
    return lines.size();
}

} // namespace

TEST(StartupLog, BrokenProfileFilesLeaveTheirLinesInTheLogFile)
{
    TempProgramFolder folder;
    ASSERT_TRUE(folder.Valid());
    const std::wstring config = folder.File(L"profile\\ProfileConfig.xml");
    const std::wstring profile = folder.File(L"profile\\Common Video\\Broken.xml");
    ASSERT_TRUE(WriteFileBytes(config, "this is no category list"));
    ASSERT_TRUE(WriteFileBytes(profile, "<output_profile><format"));
    const std::wstring logFile = folder.File(L"Log\\VQLog.txt");
    const std::string badCategories = "1|Bad category file, standard categories used:" + Utf8(config);
    const std::string badProfile = "1|Bad profile file skipped:" + Utf8(profile);

    ExternalProcess program;
    ASSERT_TRUE(program.Start(folder.File(L"Reelmill.exe")));
    WindowQuery query;
    query.processId = program.Id();
    query.title = L"Reelmill";
    query.className = L"#32770";
    query.visibleOnly = true;
    HWND mainWindow = WaitForTopWindow(query, kHarnessTimeoutMs);
    ASSERT_TRUE(mainWindow) << "message boxes open: " << FindMessageBoxes(program.Id()).size();
    // The lines were logged before the viewer ran; they reach the file once it has been found.
    EXPECT_TRUE(PumpUntil([&] { return IndexOf(ReadLogLevelsAndTexts(logFile), badCategories) < SIZE_MAX; }))
        << ReadFileBytes(logFile);

    // Closed as the title bar's close box does.
    ::PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitForExit(kHarnessTimeoutMs)) << "log:\n" << ReadFileBytes(logFile);
    EXPECT_EQ(0u, program.ExitCode());

    std::vector<std::string> lines = ReadLogLevelsAndTexts(logFile);
    ASSERT_FALSE(lines.empty());
    const std::string tempCleanUp = "0|[DeleteDirectroy] Begin Delete Directory:" + Utf8(folder.File(L"temp")) + ";";
    EXPECT_EQ(tempCleanUp, lines.front()) << "static initialisation's lines come first";
    size_t profileLine = IndexOf(lines, badProfile), categoryLine = IndexOf(lines, badCategories);
    EXPECT_LT(profileLine, categoryLine) << ReadFileBytes(logFile);
    EXPECT_LT(categoryLine, lines.size() - 1) << ReadFileBytes(logFile);
    EXPECT_EQ("2|Abort Normal", lines.back());
}
