// What a user meets in Reelmill.exe's smaller windows, driven from outside: the drive and disc
// dialog opened from the settings dialog keeps both above the main window, in their order; a
// dropped folder is named as a folder; the burn dialog's folder box takes no typing, the folder
// comes from Browse.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "companions/encoder/ToolProcess.h"
#include "support/FileDrop.h"
#include "support/Keyboard.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

const int kSettingsButton = 1043;
const int kDetailInfoButton = 1132; // in the settings dialog
const int kDriveDeviceText = 1143;  // in the drive and disc dialog
const int kBurnFolderCommand = 1122;
const int kBurnFolderBox = 1133;
const int kBurnButton = 1132; // in the burn dialog

struct DialogsFromOutside : ::testing::Test
{
    ConvertingProgram app;
    void SetUp() override { ASSERT_TRUE(app.folder.Valid()); }
    void TearDown() override
    {
        if (app.program.Running()) app.program.Terminate();
    }
    std::string LogText() const { return app.Log(); }
    HWND WaitForTitle(const wchar_t* title) const
    {
        WindowQuery query;
        query.processId = app.program.Id();
        query.title = title;
        query.visibleOnly = true;
        return WaitForTopWindow(query);
    }
    // The program's visible top-level windows, from the top of the z-order down.
    std::vector<HWND> VisibleTopWindowsFromTheTop() const
    {
        std::vector<HWND> windows;
        for (HWND window = ::GetTopWindow(nullptr); window != nullptr; window = ::GetWindow(window, GW_HWNDNEXT))
        {
            DWORD processId = 0;
            ::GetWindowThreadProcessId(window, &processId);
            if (processId == app.program.Id() && ::IsWindowVisible(window)) windows.push_back(window);
        }
        return windows;
    }
};

std::string Describe(const std::vector<HWND>& windows)
{
    std::string text;
    for (HWND window : windows) text += "\n  " + DescribeWindow(window);
    return text;
}

} // namespace

// Before: once the drive and disc dialog had read the disc, the main window came up between it and
// the settings dialog, which stayed behind until the drive dialog was closed.
TEST_F(DialogsFromOutside, TheDriveDialogStaysAboveTheSettingsDialogAboveTheMainWindow)
{
    app.WriteSettings(kDvdProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    PressButton(::GetDlgItem(main, kSettingsButton));
    HWND settings = WaitForTitle(L"Settings");
    ASSERT_NE(nullptr, settings) << LogText();
    std::vector<HWND> order;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            order = VisibleTopWindowsFromTheTop();
            return order == std::vector<HWND>{settings, main};
        }))
        << "from the top:" << Describe(order);
    PressButton(::GetDlgItem(settings, kDetailInfoButton));
    HWND info = WaitForTitle(L"DVD Driver Info");
    ASSERT_NE(nullptr, info) << LogText();
    // The disc has been read (the busy window came and went) once the device is shown.
    ASSERT_TRUE(PumpUntil([&] { return !WindowText(::GetDlgItem(info, kDriveDeviceText)).empty(); }));
    const std::vector<HWND> expected = {info, settings, main};
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            order = VisibleTopWindowsFromTheTop();
            return order == expected;
        }))
        << "from the top:" << Describe(order);
    EXPECT_EQ(settings, ::GetWindow(info, GW_OWNER));
    EXPECT_EQ(main, ::GetWindow(settings, GW_OWNER));

    ::PostMessageW(info, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(info) || !::IsWindowVisible(info); }));
    ::PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(settings) || !::IsWindowVisible(settings); }));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Before: the system's refusal to open a folder as a file was shown as "Access denied".
TEST_F(DialogsFromOutside, ADroppedFolderIsRefusedNamingItAFolder)
{
    app.WriteSettings(kMp4ProfileId, 1);
    const std::wstring folder = app.folder.File(L"holiday clips");
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(PostFileDropToProcess(main, {folder}));
    const MessageBoxInfo box = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, box.window) << LogText();
    EXPECT_EQ(L"A folder cannot be added:\n" + folder + L"\nPlease add the video files it holds instead.", box.text);
    ASSERT_TRUE(DismissMessageBox(box, IDOK));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Add files ended") == 1; })) << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Add File:" + WideToUtf8(folder) + " Failed it is a folder")) << LogText();
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty()) << "said once";
    EXPECT_TRUE(::GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// The folder to burn comes from Browse only: the box takes no typing, so a typed path cannot be
// silently ignored, and Burn with no folder chosen says so.
TEST_F(DialogsFromOutside, TheBurnDialogsFolderBoxTakesNoTyping)
{
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ::PostMessageW(main, WM_COMMAND, kBurnFolderCommand, 0);
    HWND burn = WaitForTitle(L"Burn DVD Disc");
    ASSERT_NE(nullptr, burn) << LogText();
    HWND box = ::GetDlgItem(burn, kBurnFolderBox);
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(burn, kBurnButton)) != FALSE; }));
    // Typed, and pasted, as the box's keyboard and clipboard deliver them.
    SendText(box, L"C:\\Movies\\VIDEO_TS");
    ASSERT_TRUE(SetClipboardText(nullptr, L"C:\\Movies\\VIDEO_TS"));
    ::SendMessageW(box, WM_PASTE, 0, 0);
    EXPECT_EQ(L"", WindowText(box));
    EXPECT_NE(0, ::GetWindowLongW(box, GWL_STYLE) & ES_READONLY);
    PressButton(::GetDlgItem(burn, kBurnButton));
    const MessageBoxInfo refusal = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, refusal.window) << LogText();
    EXPECT_EQ(L"Folder is Empty! Please select valid Folder", refusal.text);
    ASSERT_TRUE(DismissMessageBox(refusal, IDOK));
    ::PostMessageW(burn, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(burn) || !::IsWindowVisible(burn); }));
    EXPECT_TRUE(app.Close(main)) << LogText();
}
