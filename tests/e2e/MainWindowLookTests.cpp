// Reelmill.exe's main window as a user first sees it, started from a fresh program folder: every
// control with its text and picture, the language list switching the texts, and the buttons a job
// disables showing their grey disabled pictures (both looks kept as build/screenshots/main-window-
// buttons-<look>.png).
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>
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
        ASSERT_TRUE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kHarnessTimeoutMs, &result));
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

// A bitmap resource of the program's executable, read as rows of pixels.
struct ProgramBitmap
{
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

ProgramBitmap LoadProgramBitmap(HMODULE program, int id)
{
    ProgramBitmap bitmap;
    HBITMAP handle = static_cast<HBITMAP>(::LoadImageW(program, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    if (handle == nullptr) return bitmap;
    BITMAP info = {};
    ::GetObjectW(handle, sizeof(info), &info);
    MemoryCanvas canvas(info.bmWidth, info.bmHeight);
    HDC source = ::CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = ::SelectObject(source, handle);
    ::BitBlt(canvas.dc(), 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    ::DeleteObject(handle);
    bitmap.width = info.bmWidth;
    bitmap.height = info.bmHeight;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) bitmap.pixels.push_back(canvas.Pixel(x, y));
    return bitmap;
}

bool IsGrey(COLORREF colour)
{
    return GetRValue(colour) == GetGValue(colour) && GetGValue(colour) == GetBValue(colour);
}

// The buttons a job disables that show pictures: the out bitmap they show when idle and the third
// bitmap, their disabled look, with the colour that is transparent in both.
struct PictureButton
{
    int id;
    const char* name;
    int outBitmap, disabledBitmap;
    COLORREF key;
};
const PictureButton kPictureButtons[] = {
    {1006, "about", 134, 136, RGB(0, 0, 255)},      {1007, "help", 143, 145, RGB(0, 0, 255)},
    {1008, "home page", 146, 148, RGB(0, 0, 255)},  {1121, "general settings", 220, 222, RGB(0, 0, 255)},
    {1044, "play", 169, 179, RGB(255, 0, 255)},     {1045, "stop", 167, 181, RGB(255, 0, 255)},
    {1050, "snapshot", 175, 182, RGB(255, 0, 255)},
};

TEST_F(MainWindowLook, DisabledButtonsShowTheirGreyThirdBitmapOverWhatLiesBehind)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    HMODULE program = ::LoadLibraryExW(folder.File(L"Reelmill.exe").c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, program);
    ::SetForegroundWindow(window);
    ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));

    const size_t count = std::size(kPictureButtons);
    std::vector<ProgramBitmap> outs, disableds;
    std::vector<std::unique_ptr<MemoryCanvas>> enabledLooks;
    std::vector<RECT> rects;
    for (const PictureButton& b : kPictureButtons)
    {
        SCOPED_TRACE(b.name);
        outs.push_back(LoadProgramBitmap(program, b.outBitmap));
        disableds.push_back(LoadProgramBitmap(program, b.disabledBitmap));
        const ProgramBitmap &out = outs.back(), &disabled = disableds.back();
        // The disabled picture is the out picture in grey: the same shape, other pixels, all grey.
        ASSERT_GT(out.width, 0);
        ASSERT_EQ(out.width, disabled.width);
        ASSERT_EQ(out.height, disabled.height);
        size_t drawn = 0, changed = 0;
        for (size_t i = 0; i < out.pixels.size(); ++i)
        {
            ASSERT_EQ(out.pixels[i] == b.key, disabled.pixels[i] == b.key) << "pixel " << i;
            if (disabled.pixels[i] == b.key) continue;
            ++drawn;
            EXPECT_TRUE(IsGrey(disabled.pixels[i])) << "pixel " << i;
            if (disabled.pixels[i] != out.pixels[i]) ++changed;
        }
        EXPECT_GT(changed, drawn * 9 / 10);

        RECT rect;
        ::GetWindowRect(Control(b.id), &rect);
        rects.push_back(rect);
        enabledLooks.push_back(std::make_unique<MemoryCanvas>(rect.right - rect.left, rect.bottom - rect.top));
        MemoryCanvas& look = *enabledLooks.back();
        // Idle and enabled, the button shows its out picture.
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                if (!CaptureScreen(rect, look)) return false;
                for (int y = 0; y < std::min(out.height, look.height()); ++y)
                    for (int x = 0; x < std::min(out.width, look.width()); ++x)
                        if (out.At(x, y) != b.key && look.Pixel(x, y) != out.At(x, y)) return false;
                return true;
            }));
    }
    RECT windowRect;
    ::GetWindowRect(window, &windowRect);
    MemoryCanvas before(windowRect.right - windowRect.left, windowRect.bottom - windowRect.top);
    ASSERT_TRUE(CaptureScreen(windowRect, before));

    // Disabled from outside, as a job disables them, each repainted as it then is (the window's own
    // repaint would erase the buttons before they paint again: the screen is read once they have).
    for (const PictureButton& b : kPictureButtons)
    {
        ::EnableWindow(Control(b.id), FALSE);
        ::InvalidateRect(Control(b.id), nullptr, TRUE);
    }
    for (size_t i = 0; i < count; ++i)
    {
        const PictureButton& b = kPictureButtons[i];
        SCOPED_TRACE(b.name);
        const ProgramBitmap& disabled = disableds[i];
        const MemoryCanvas& enabled = *enabledLooks[i];
        MemoryCanvas look(enabled.width(), enabled.height());
        // The disabled picture where it is drawn, what lay behind the button where it is transparent.
        auto showsDisabledLook = [&]
        {
            if (!CaptureScreen(rects[i], look)) return false;
            for (int y = 0; y < std::min(disabled.height, look.height()); ++y)
                for (int x = 0; x < std::min(disabled.width, look.width()); ++x)
                {
                    const COLORREF wanted = disabled.At(x, y) == b.key ? enabled.Pixel(x, y) : disabled.At(x, y);
                    if (look.Pixel(x, y) != wanted) return false;
                }
            return true;
        };
        EXPECT_TRUE(PumpUntil(showsDisabledLook));
        int differing = 0;
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x)
                if (look.Pixel(x, y) != enabled.Pixel(x, y)) ++differing;
        EXPECT_GT(differing, disabled.width * disabled.height / 4) << "disabled looks like enabled";
    }
    MemoryCanvas after(before.width(), before.height());
    ASSERT_TRUE(CaptureScreen(windowRect, after));
    const std::wstring shots = ThisExecutableFolder() + L"\\..\\screenshots";
    ::CreateDirectoryW(shots.c_str(), nullptr);
    EXPECT_TRUE(before.SavePng((shots + L"\\main-window-buttons-enabled.png").c_str()));
    EXPECT_TRUE(after.SavePng((shots + L"\\main-window-buttons-disabled.png").c_str()));

    // Enabled again, each button shows exactly what it showed before.
    for (const PictureButton& b : kPictureButtons)
    {
        ::EnableWindow(Control(b.id), TRUE);
        ::InvalidateRect(Control(b.id), nullptr, TRUE);
    }
    for (size_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE(kPictureButtons[i].name);
        const MemoryCanvas& enabled = *enabledLooks[i];
        MemoryCanvas look(enabled.width(), enabled.height());
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                if (!CaptureScreen(rects[i], look)) return false;
                for (int y = 0; y < look.height(); ++y)
                    for (int x = 0; x < look.width(); ++x)
                        if (look.Pixel(x, y) != enabled.Pixel(x, y)) return false;
                return true;
            }));
    }
    ::FreeLibrary(program);
}

// Buttons pressed with the mouse: their in bitmap is their pressed look (a button's three bitmaps
// are its in, out and disabled pictures), the third their grey disabled look; the preview's play
// and stop, whose in and out bitmaps are one picture, have a pressed picture of their own.
struct PressedButton
{
    int id;
    const char* name;
    int inBitmap, disabledBitmap;
    COLORREF key;
};
const PressedButton kPressedButtons[] = {
    {1044, "play", 230, 179, RGB(255, 0, 255)},
    {1045, "stop", 232, 181, RGB(255, 0, 255)},
    {1050, "snapshot", 175, 182, RGB(255, 0, 255)},
    {1006, "about", 135, 136, RGB(0, 0, 255)},
};

TEST_F(MainWindowLook, AButtonHeldDownShowsItsPressedPictureNotItsDisabledOne)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    HMODULE resources = ::LoadLibraryExW(folder.File(L"Reelmill.exe").c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, resources);
    ::SetForegroundWindow(window);
    WindowQuery shown;
    shown.processId = program.Id();
    shown.className = L"#32770"; // dialogs: the main window, and the about box were it clicked
    shown.visibleOnly = true;
    const size_t windowsBefore = FindTopWindows(shown).size();
    for (const PressedButton& b : kPressedButtons)
    {
        SCOPED_TRACE(b.name);
        const ProgramBitmap in = LoadProgramBitmap(resources, b.inBitmap);
        const ProgramBitmap disabled = LoadProgramBitmap(resources, b.disabledBitmap);
        ASSERT_GT(in.width, 0);
        ASSERT_EQ(in.width, disabled.width);
        ASSERT_EQ(in.height, disabled.height);
        HWND button = Control(b.id);
        RECT rect;
        ::GetWindowRect(button, &rect);
        ASSERT_TRUE(MoveCursorTo({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}));
        ASSERT_TRUE(PressLeftButton());
        ASSERT_TRUE(PumpUntil([&] { return (::SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }))
            << "the press did not reach the button";
        // The button has painted its pressed state once no paint is pending and its thread answers.
        ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE);
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                DWORD_PTR result = 0;
                return !::GetUpdateRect(button, nullptr, FALSE) &&
                       ::SendMessageTimeoutW(button, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
            }));
        MemoryCanvas look(rect.right - rect.left, rect.bottom - rect.top);
        const int width = std::min(in.width, look.width()), height = std::min(in.height, look.height());
        // The in picture wherever it is drawn.
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                if (!CaptureScreen(rect, look)) return false;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (in.At(x, y) != b.key && look.Pixel(x, y) != in.At(x, y)) return false;
                return true;
            }));
        size_t drawn = 0, likeDisabled = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                if (disabled.At(x, y) == b.key || disabled.At(x, y) == in.At(x, y)) continue;
                ++drawn;
                if (look.Pixel(x, y) == disabled.At(x, y)) ++likeDisabled;
            }
        EXPECT_GT(drawn, 0u);
        EXPECT_EQ(0u, likeDisabled) << "of " << drawn << " pixels the disabled picture changes";
        // Let go away from the button, which does not click it.
        ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
        ASSERT_TRUE(ReleaseLeftButton());
        EXPECT_TRUE(PumpUntil([&] { return (::SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) == 0; }));
    }
    // No button was clicked: no dialog (the about box) opened.
    EXPECT_EQ(windowsBefore, FindTopWindows(shown).size());
    ::FreeLibrary(resources);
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
