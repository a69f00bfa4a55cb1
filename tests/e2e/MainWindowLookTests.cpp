// Reelmill.exe's main window as a user first sees it, started from a fresh program folder: every
// control with its text and picture, and the language list switching the texts.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "support/ExternalProcess.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

using namespace testsupport;

namespace
{

struct MainWindowLook : ::testing::Test
{
    TempProgramFolder folder;
    ExternalProcess program;
    HWND window = nullptr;

    void StartProgram()
    {
        ASSERT_TRUE(folder.Valid());
        ASSERT_TRUE(program.Start(folder.File(L"Reelmill.exe")));
        window = WaitForMainWindow(program.Id(), L"Reelmill");
        ASSERT_NE(nullptr, window);
        // The window has drawn itself once its thread answers.
        DWORD_PTR result = 0;
        ASSERT_TRUE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result));
    }
    void TearDown() override
    {
        if (window != nullptr && ::IsWindow(window))
        {
            ::PostMessageW(window, WM_CLOSE, 0, 0);
            EXPECT_TRUE(program.WaitForExit(kHarnessTimeoutMs));
        }
        if (program.Running()) program.Terminate();
    }
    HWND Control(int id) const { return ::GetDlgItem(window, id); }

    // Distinct colours a control shows on the screen: a picture has many, an empty frame a few.
    size_t ColoursOf(int id)
    {
        // Read from the screen: the program draws into its own device contexts only.
        HWND control = Control(id);
        RECT rect;
        ::GetWindowRect(control, &rect);
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        MemoryCanvas canvas(width, height);
        HDC screen = ::GetDC(NULL);
        const BOOL copied = ::BitBlt(canvas.dc(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        ::ReleaseDC(NULL, screen);
        if (!copied) return 0;
        std::set<COLORREF> colours;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) colours.insert(canvas.Pixel(x, y));
        return colours.size();
    }
};

struct ShownText
{
    int id;
    const wchar_t* text;
};

TEST_F(MainWindowLook, AFreshProgramFolderShowsEveryControlWithItsTextAndPicture)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const ShownText texts[] = {
        {1235, L"Output Settings"},   {1097, L"Select Audio Stream:"},
        {1128, L"Output Folder:"},    {1096, L"Output Format:"},
        {1127, L"Profile Settings:"}, {1043, L"Setting"},
        {1207, L"Language:"},         {1208, L"English"},
    };
    for (const ShownText& t : texts)
    {
        EXPECT_TRUE(::IsWindowVisible(Control(t.id))) << t.id;
        EXPECT_EQ(t.text, WindowText(Control(t.id))) << t.id;
    }
    EXPECT_FALSE(WindowText(Control(1250)).empty()) << "the profile button names the current profile";
    EXPECT_FALSE(WindowText(Control(1028)).empty()) << "the output folder";
    EXPECT_GT(::SendMessageW(Control(1039), CB_GETCOUNT, 0, 0), 0) << "the quick-quality presets";
    for (int hidden : {1120, 1122, 1168, 1169}) EXPECT_FALSE(::IsWindowVisible(Control(hidden))) << hidden;

    // No empty frames: the pictures and every visible image button show drawn images.
    EXPECT_TRUE(::IsWindowVisible(Control(1167)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window, 1000))) << "the empty list shows its picture instead";
    for (int id : {1167, 1048, 1001, 1002, 1003, 1004, 1005, 1029, 1006, 1007, 1008, 1121, 1031, 1044, 1045, 1050})
    {
        size_t colours = 0;
        EXPECT_TRUE(PumpUntil([&] { return (colours = ColoursOf(id)) > 12u; })) << id << ": " << colours;
    }
}

TEST_F(MainWindowLook, ChoosingASecondLanguageFileRewritesTheTexts)
{
    ASSERT_TRUE(WriteFileBytes(folder.File(L"language\\Deutsch.ini"),
                               "[MainDialog]\r\n7053=Einstellen\r\n7059=Ausgabeordner:\r\n"
                               "[PROFILE CUSTOM]\r\n10500=Ausgabe\r\n10525=Ausgabeformat:\r\n10502=Profil:\r\n"));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    HWND list = Control(1208);
    const LRESULT entry = ::SendMessageW(list, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(L"Deutsch"));
    ASSERT_GE(entry, 0);
    ::SendMessageW(list, CB_SETCURSEL, entry, 0);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(1208, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(L"Ausgabe", WindowText(Control(1235)));
    EXPECT_EQ(L"Ausgabeordner:", WindowText(Control(1128)));
    EXPECT_EQ(L"Ausgabeformat:", WindowText(Control(1096)));
    EXPECT_EQ(L"Profil:", WindowText(Control(1127)));
    EXPECT_EQ(L"Einstellen", WindowText(Control(1043)));
}

} // namespace
