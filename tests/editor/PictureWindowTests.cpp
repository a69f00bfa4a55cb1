// Picture windows on real windows: the still image, playing mode and the crop frame, captured
// from what the window paints.
#include <afxwin.h>
#include "EditorTestSupport.h"
#include "editor/BGImageWindow.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"

using editortest::GdiplusTest;
using editortest::TempFolder;
using editortest::WritePng;
using testsupport::MemoryCanvas;

namespace
{
const int kWidth = 160, kHeight = 120;

class PictureWindows : public GdiplusTest
{
protected:
    void SetUp() override
    {
        GdiplusTest::SetUp();
        ASSERT_NE(nullptr, testsupport::CreateHostWindow(m_hostWindow,
                                                         testsupport::HostOptions().Popup().ShownWithoutActivation().At(
                                                             50, 50, kWidth + 40, kHeight + 40)));
        m_host = m_hostWindow.m_hWnd;
        m_image = WritePng(m_folder.Path() + L"still.png", 80, 60, 0xFF20A040);
    }
    void TearDown() override
    {
        m_hostWindow.DestroyWindow();
        GdiplusTest::TearDown();
    }
    // A static item subclassed by the window object, as a dialog's data exchange does.
    template <class Window> void Attach(Window& window)
    {
        HWND item = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 10, kWidth, kHeight,
                                    m_host, (HMENU)1001, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, item);
        ASSERT_TRUE(window.SubclassWindow(item));
    }
    // What the window paints: its background handler draws the whole canvas into the given DC.
    static void Paint(CWnd& window, MemoryCanvas& canvas) { window.SendMessage(WM_ERASEBKGND, (WPARAM)canvas.dc()); }
    // What the screen shows after the window painted itself.
    static void CaptureScreen(CWnd& window, MemoryCanvas& canvas)
    {
        window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        HDC source = ::GetDC(window.GetSafeHwnd());
        ::BitBlt(canvas.dc(), 0, 0, canvas.width(), canvas.height(), source, 0, 0, SRCCOPY);
        ::ReleaseDC(window.GetSafeHwnd(), source);
    }
    TempFolder m_folder;
    CWnd m_hostWindow;
    HWND m_host = nullptr;
    std::wstring m_image;
};
}

TEST_F(PictureWindows, StillImageFillsTheClientAndPlayingPaintsNearBlack)
{
    CBGImageWindow window;
    Attach(window);
    EXPECT_FALSE(window.IsPlaying());
    window.SetPlaying(TRUE);
    window.SetImage(m_image.c_str());
    EXPECT_FALSE(window.IsPlaying()); // a new image ends playing mode

    MemoryCanvas still(kWidth, kHeight, RGB(255, 255, 255));
    Paint(window, still);
    RECT all = {0, 0, kWidth, kHeight};
    EXPECT_EQ(kWidth * kHeight, still.CountColour(all, RGB(0x20, 0xA0, 0x40)));

    window.SetPlaying(TRUE);
    MemoryCanvas playing(kWidth, kHeight, RGB(255, 255, 255));
    Paint(window, playing);
    EXPECT_EQ(kWidth * kHeight, playing.CountColour(all, RGB(2, 2, 2)));

    // Captured from the screen as the user sees it.
    MemoryCanvas screen(kWidth, kHeight, RGB(255, 255, 255));
    CaptureScreen(window, screen);
    EXPECT_EQ(kWidth * kHeight, screen.CountColour(all, RGB(2, 2, 2)));
    window.ReleaseBackImage();
    window.UnsubclassWindow();
}

TEST_F(PictureWindows, CropFrameIsDrawnRedOverTheImageAndOverThePlayingSurface)
{
    CBGImageWindowEX window;
    Attach(window);
    window.SetImage(m_image.c_str());
    window.SetCropFrame(20, 20, 100, 60);
    MemoryCanvas framed(kWidth, kHeight);
    Paint(window, framed);
    EXPECT_EQ(RGB(255, 0, 0), framed.Pixel(20, 50)); // left edge
    EXPECT_EQ(RGB(255, 0, 0), framed.Pixel(70, 80)); // bottom edge
    EXPECT_EQ(RGB(0x20, 0xA0, 0x40), framed.Pixel(70, 50));
    EXPECT_EQ(RGB(0x20, 0xA0, 0x40), framed.Pixel(5, 5));

    window.SetPlaying(TRUE);
    MemoryCanvas playing(kWidth, kHeight);
    Paint(window, playing);
    EXPECT_EQ(RGB(255, 0, 0), playing.Pixel(120, 50)); // right edge
    EXPECT_EQ(RGB(2, 2, 2), playing.Pixel(70, 50));
    EXPECT_EQ(RGB(2, 2, 2), playing.Pixel(5, 5));

    // Reset alone shows nothing new; the next render draws the frame around the client.
    window.SetPlaying(FALSE);
    window.ResetCropFrame();
    EXPECT_EQ(kWidth, window.m_nCropWidth);
    MemoryCanvas unchanged(kWidth, kHeight);
    Paint(window, unchanged);
    EXPECT_EQ(RGB(255, 0, 0), unchanged.Pixel(20, 50));
    window.Render();
    MemoryCanvas reset(kWidth, kHeight);
    Paint(window, reset);
    EXPECT_EQ(RGB(0x20, 0xA0, 0x40), reset.Pixel(20, 50));
    EXPECT_EQ(RGB(255, 0, 0), reset.Pixel(0, 50));
    window.UnsubclassWindow();
}

TEST_F(PictureWindows, TheEditorsWorkerMaySetTheImage)
{
    CBGImageWindowEX window;
    Attach(window);
    // The editor's start-up worker sets the still frame while this thread paints.
    std::wstring image = m_image;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Job
    {
        CBGImageWindowEX* window;
        const std::wstring* path;
        HANDLE done;
    } job{&window, &image, done};
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD
        {
            auto* j = static_cast<Job*>(p);
            j->window->SetImage(j->path->c_str());
            SetEvent(j->done);
            return 0;
        },
        &job, 0, nullptr);
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            return WaitForSingleObject(done, 0) == WAIT_OBJECT_0;
        },
        10000));
    WaitForSingleObject(worker, 10000);
    CloseHandle(worker);
    CloseHandle(done);
    MemoryCanvas shown(kWidth, kHeight);
    Paint(window, shown);
    EXPECT_EQ(RGB(0x20, 0xA0, 0x40), shown.Pixel(80, 60));
    window.UnsubclassWindow();
}

namespace
{
// Sets the image from a worker, as the editor does: a message box would block there, not in the
// test. Returns the text of a message box that opened (dismissed at once), empty when none did.
template <class Window> std::wstring SetImageFromAWorker(Window& window, const std::wstring& path)
{
    struct Job
    {
        Window* window;
        const std::wstring* path;
    } job{&window, &path};
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD
        {
            auto* j = static_cast<Job*>(p);
            j->window->SetImage(j->path->c_str());
            return 0;
        },
        &job, 0, nullptr);
    std::wstring text;
    while (!testsupport::PumpUntil([&] { return WaitForSingleObject(worker, 0) == WAIT_OBJECT_0; }, 50))
    {
        testsupport::MessageBoxInfo box = testsupport::WaitForMessageBox(GetCurrentProcessId(), 0);
        if (box.window == nullptr) continue;
        if (box.text.empty()) box = testsupport::WaitForMessageBox(GetCurrentProcessId(), 5000);
        text = box.text.empty() ? L"(a message box)" : box.text;
        testsupport::DismissMessageBox(box);
    }
    CloseHandle(worker);
    return text;
}
} // namespace

// An image the windows cannot decode shows as an opaque black picture (with the red frame in
// the cropping window), and no message box interrupts the editor.
TEST_F(PictureWindows, AnUndecodableImageShowsBlackWithoutAMessage)
{
    const std::wstring broken = m_folder.Path() + L"broken.jpg";
    HANDLE file = CreateFileW(broken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD wrote = 0;
    WriteFile(file, "not a picture at all", 20, &wrote, nullptr);
    CloseHandle(file);
    const RECT all = {0, 0, kWidth, kHeight};
    const int total = kWidth * kHeight;

    CBGImageWindow plain;
    Attach(plain);
    plain.SetImage(m_image.c_str()); // a good picture first: the broken one must replace it
    EXPECT_EQ(L"", SetImageFromAWorker(plain, broken));
    MemoryCanvas shown(kWidth, kHeight, RGB(255, 255, 255));
    Paint(plain, shown);
    EXPECT_EQ(total, shown.CountColour(all, RGB(0, 0, 0)));
    plain.UnsubclassWindow();

    CBGImageWindowEX framed;
    Attach(framed);
    framed.SetImage(m_image.c_str());
    EXPECT_EQ(L"", SetImageFromAWorker(framed, broken));
    MemoryCanvas framedShown(kWidth, kHeight, RGB(255, 255, 255));
    Paint(framed, framedShown);
    const int black = framedShown.CountColour(all, RGB(0, 0, 0)), red = framedShown.CountColour(all, RGB(255, 0, 0));
    EXPECT_EQ(total, black + red) << "only the black picture and the red crop frame";
    EXPECT_GT(black, total / 2);
    EXPECT_EQ(RGB(0, 0, 0), framedShown.Pixel(kWidth / 2, kHeight / 2));
    framed.UnsubclassWindow();
}
