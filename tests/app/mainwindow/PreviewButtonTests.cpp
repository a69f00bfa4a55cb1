// The preview's play (in its play and pause looks) and stop buttons under a real mouse: held down
// they show their pressed pictures, let go their idle ones, read back from the window's own
// painting.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <algorithm>
#include <memory>
#include "app/mainwindow/ReelmillDlg.h"
#include "core/AppSetting.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/mainwindow/MainWindowTestSupport.h"

using namespace testsupport;

namespace
{

const COLORREF kKey = RGB(255, 0, 255);

// A bitmap of the program's resources, pixel by pixel.
struct Picture
{
    explicit Picture(UINT id)
    {
        HBITMAP bitmap = static_cast<HBITMAP>(
            ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
        BITMAP info = {};
        if (bitmap == nullptr || !::GetObjectW(bitmap, sizeof(info), &info)) return;
        canvas.reset(new MemoryCanvas(info.bmWidth, info.bmHeight));
        HDC source = ::CreateCompatibleDC(canvas->dc());
        const HGDIOBJ old = ::SelectObject(source, bitmap);
        ::BitBlt(canvas->dc(), 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
        ::DeleteObject(bitmap);
    }
    std::unique_ptr<MemoryCanvas> canvas;
};

// The fewest pixels of the picture (its key colour left out) that differ from `shown`, over every
// place the picture fits in it.
int Mismatches(const MemoryCanvas& shown, const Picture& picture)
{
    const MemoryCanvas& p = *picture.canvas;
    int fewest = p.width() * p.height() + 1;
    for (int top = 0; top + p.height() <= shown.height(); ++top)
        for (int left = 0; left + p.width() <= shown.width(); ++left)
        {
            int differing = 0;
            for (int y = 0; y < p.height(); ++y)
                for (int x = 0; x < p.width(); ++x)
                    if (p.Pixel(x, y) != kKey && p.Pixel(x, y) != shown.Pixel(left + x, top + y)) ++differing;
            fewest = std::min(fewest, differing);
        }
    return fewest;
}

struct PreviewButtonFixture : ::testing::Test
{
    ProgramFolderScope scope;
    struCAppSetting saved = g_appSetting;
    CreelmillDlg* dlg = nullptr;
    HWND window = nullptr;

    void SetUp() override
    {
        TestApp();
        g_appSetting.m_bConverting = false;
        g_appSetting.m_bStopRequested = 0;
        ASSERT_TRUE(OpenMainWindow(dlg, window));
    }
    void TearDown() override
    {
        ReleaseLeftButton();
        ParkCursor();
        if (dlg != nullptr && ::IsWindow(window)) dlg->DestroyWindow();
        delete dlg;
        TestApp().m_pMainWnd = nullptr;
        g_appSetting = saved;
    }
    // What the button paints now, as large as its client area.
    static int MismatchesNow(HWND button, const Picture& picture)
    {
        RECT client;
        ::GetClientRect(button, &client);
        MemoryCanvas shown(client.right, client.bottom, RGB(0, 255, 0));
        PrintClient(button, shown);
        return Mismatches(shown, picture);
    }
};

} // namespace

TEST_F(PreviewButtonFixture, PlayAndStopShowTheirPressedPictureOnlyWhileTheMouseButtonHoldsThem)
{
    struct Case
    {
        const char* name;
        int id;
        BOOL pauseLook; // the play button's look (the stop button has one)
        UINT idle, pressed;
    };
    // No two presses in a row on one button: the second would be a double click, which an
    // owner-drawn button takes without being pushed down.
    const Case cases[] = {
        {"play", IDC_PLAY, FALSE, IDB_PLAY, IDB_PLAY_PRESSED},
        {"stop", IDC_STOP_PLAY, FALSE, IDB_STOP_PLAY, IDB_STOP_PLAY_PRESSED},
        {"pause", IDC_PLAY, TRUE, IDB_PAUSE, IDB_PAUSE_PRESSED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dlg->SetPlayButtonLook(c.pauseLook);
        const HWND button = ::GetDlgItem(window, c.id);
        ASSERT_TRUE(::IsWindowVisible(button) && ::IsWindowEnabled(button));
        const Picture idle(c.idle), pressed(c.pressed);
        ASSERT_TRUE(idle.canvas && pressed.canvas);
        // The two pictures tell apart: a button showing one does not show the other.
        ASSERT_GT(Mismatches(*idle.canvas, pressed), 20);

        RECT rect;
        ::GetWindowRect(button, &rect);
        const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ASSERT_TRUE(MoveCursorTo(centre));
        ASSERT_TRUE(PumpUntil([&] { return ::WindowFromPoint(centre) == button; }));
        ASSERT_TRUE(PumpUntil([&] { return MismatchesNow(button, idle) == 0; }))
            << "under the pointer: " << MismatchesNow(button, idle) << " pixels of the idle picture differ";

        ASSERT_TRUE(PressLeftButton());
        EXPECT_TRUE(PumpUntil([&] { return MismatchesNow(button, pressed) == 0; }))
            << "held down: " << MismatchesNow(button, pressed) << " pixels of the pressed picture differ, "
            << MismatchesNow(button, idle) << " of the idle one";

        ASSERT_TRUE(ReleaseLeftButton());
        EXPECT_TRUE(PumpUntil([&] { return MismatchesNow(button, idle) == 0; }))
            << "let go: " << MismatchesNow(button, idle) << " pixels of the idle picture differ, "
            << MismatchesNow(button, pressed) << " of the pressed one";
        ASSERT_TRUE(PumpUntilIdle());
    }
}
