#include "tests/e2e/RefusalChecks.h"
#include <gtest/gtest.h>
#include "companions/encoder/ToolProcess.h"
#include "support/ExternalProcess.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"

using namespace testsupport;

namespace e2echeck
{

void ExpectOutputFolderRefusedAtStart(ConvertingProgram& app, HWND main, const std::wstring& folder,
                                      const std::string& reason)
{
    app.PressStart(main);
    const MessageBoxInfo refusal = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, refusal.window) << app.Log();
    EXPECT_EQ(L"The program cannot write into the folder:\n" + folder +
                  L"\nPlease choose another output folder, or allow writing into this one, and start again.",
              refusal.text);
    ASSERT_TRUE(DismissMessageBox(refusal, IDOK));
    // The window answers again once the box has gone.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            DWORD_PTR result = 0;
            return ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
        }));
    // Start again is refused alike. Its line is logged after anything the first Start could have
    // logged on its way to a job, so the log is read once that line is in it (the log viewer writes
    // every line a while after it is logged).
    app.PressStart(main);
    const MessageBoxInfo again = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, again.window) << app.Log();
    EXPECT_EQ(refusal.text, again.text);
    ASSERT_TRUE(DismissMessageBox(again, IDOK));
    EXPECT_TRUE(PumpUntil([&] { return app.CountLogLines(reason) == 2; })) << app.Log();
    EXPECT_EQ(0u, app.CountLogLines("Start Convert Process")) << app.Log();
    EXPECT_EQ(2u, app.CountLogLines(reason)) << app.Log();
    EXPECT_TRUE(encodertest::RunningEncoderChildren(app.program.Id()).empty());
}

void ExpectSettingsNotSavedAtClose(ConvertingProgram& app, HWND main, const std::wstring& ini,
                                   const std::string& before)
{
    // The user chooses another output folder: the folder field shows it and tells the window, as it
    // does once the folder browser has given one. A value the file lacks and no one set is no
    // change, and no fault when the file cannot be written; this one is.
    const int kOutputFolderField = 1028;
    const UINT kOutputFolderChanged = 0x8090;
    const std::wstring chosen = app.folder.File(L"chosen\\");
    ::SendMessageW(::GetDlgItem(main, kOutputFolderField), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    ::SendMessageW(main, kOutputFolderChanged, 0, 0);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    const MessageBoxInfo notice = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, notice.window) << app.Log();
    EXPECT_EQ(0u, notice.text.find(L"The settings could not be saved to the file:\n" + ini + L"\n"))
        << WideToUtf8(notice.text);
    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty()) << "said once";
    EXPECT_TRUE(app.program.WaitForExit(kHarnessTimeoutMs));
    EXPECT_EQ(0u, app.program.ExitCode());
    EXPECT_EQ(before, ReadFileBytes(ini)) << "the file is left as it was";
    EXPECT_EQ(1u, app.CountLogLines("Settings not saved")) << app.Log();
}

} // namespace e2echeck
