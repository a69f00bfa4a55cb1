// Picture windows on real windows: the still image, playing mode, the crop frame and the video
// frames an encoder process hands over, captured from what the window paints.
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
        testsupport::kHarnessTimeoutMs));
    WaitForSingleObject(worker, testsupport::kHarnessTimeoutMs);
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
        if (box.text.empty())
            box = testsupport::WaitForMessageBox(GetCurrentProcessId(), testsupport::kHarnessTimeoutMs);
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

namespace
{
// Plays an encoder process's part towards a picture window: the frame section named for a writer
// process and the window, solid frames put into it, and the notices posted to the window.
class FrameWriter
{
public:
    FrameWriter(DWORD processId, HWND window) : m_processId(processId), m_window(window)
    {
        wchar_t name[64];
        PreviewSectionName(name, processId, window);
        m_section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       static_cast<DWORD>(PREVIEW_SECTION_SIZE), name);
        if (m_section != nullptr)
            m_view = static_cast<struCPreviewSection*>(MapViewOfFile(m_section, FILE_MAP_WRITE, 0, 0, 0));
        if (m_view != nullptr) InitPreviewSection(*m_view, processId);
    }
    ~FrameWriter()
    {
        if (m_view != nullptr) UnmapViewOfFile(m_view);
        if (m_section != nullptr) CloseHandle(m_section);
    }
    bool Valid() const { return m_view != nullptr; }
    struCPreviewSection& Section() { return *m_view; }
    // A frame of one colour, published and announced; its number.
    int Publish(int width, int height, COLORREF colour)
    {
        const BYTE pixel[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
        PublishPreviewFrame(*m_view, width, height, 0.0,
                            [&](int, BYTE* row)
                            {
                                for (int x = 0; x < width; ++x) memcpy(row + x * 4, pixel, 4);
                            });
        Notify(m_view->header.nPublished);
        return m_view->header.nPublished;
    }
    void Notify(LONG number)
    {
        PostMessageW(m_window, RegisterWindowMessageW(PREVIEW_FRAME_MESSAGE_NAME), m_processId, number);
    }

private:
    DWORD m_processId;
    HWND m_window;
    HANDLE m_section = nullptr;
    struCPreviewSection* m_view = nullptr;
};

// A process that stands for the encoder process: it does nothing until it is ended.
struct StandInWriter
{
    PROCESS_INFORMATION info = {};
    bool Start()
    {
        wchar_t system[MAX_PATH];
        GetSystemDirectoryW(system, MAX_PATH);
        std::wstring command = std::wstring(L"\"") + system + L"\\cmd.exe\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        return CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                              nullptr, nullptr, &startup, &info) != FALSE;
    }
    void End()
    {
        if (info.hProcess == nullptr) return;
        TerminateProcess(info.hProcess, 0);
        WaitForSingleObject(info.hProcess, testsupport::kHarnessTimeoutMs);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        info = {};
    }
    ~StandInWriter() { End(); }
};

const COLORREF kStill = RGB(0x20, 0xA0, 0x40), kFirst = RGB(0x30, 0x50, 0xC0), kSecond = RGB(0xC8, 0x64, 0x1E);
const COLORREF kPlayingSurface = RGB(2, 2, 2);
} // namespace

// The frames an encoder process hands over are what a playing window shows: fitted into the
// client, the red crop frame over them, the last one held while no new one comes, a frame caught
// in the middle of its writing never shown, and the still back when the writer ends or playing
// stops.
TEST_F(PictureWindows, HandedOverFramesShowHeldWholeAndGoWithTheirWriter)
{
    const RECT all = {0, 0, kWidth, kHeight};
    const int total = kWidth * kHeight;
    CBGImageWindowEX window;
    Attach(window);
    window.SetImage(m_image.c_str());
    window.SetCropFrame(20, 20, 100, 60);
    StandInWriter process;
    ASSERT_TRUE(process.Start());
    FrameWriter writer(process.info.dwProcessId, window.GetSafeHwnd());
    ASSERT_TRUE(writer.Valid());

    // Not playing: notices are not taken.
    writer.Publish(kWidth, kHeight, kFirst);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(0, window.GetShownFrameNumber());

    window.SetPlaying(TRUE);
    MemoryCanvas waiting(kWidth, kHeight);
    Paint(window, waiting);
    EXPECT_EQ(kPlayingSurface, waiting.Pixel(70, 50)) << "the near-black surface until a frame comes";

    // A frame of the client's size fills it; the crop frame lies over it.
    const int first = writer.Publish(kWidth, kHeight, kFirst);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.GetShownFrameNumber() == first; }));
    MemoryCanvas shown(kWidth, kHeight);
    Paint(window, shown);
    EXPECT_EQ(kFirst, shown.Pixel(70, 50));
    EXPECT_EQ(kFirst, shown.Pixel(0, 0));
    EXPECT_EQ(kFirst, shown.Pixel(kWidth - 1, kHeight - 1));
    EXPECT_EQ(RGB(255, 0, 0), shown.Pixel(20, 50));
    EXPECT_EQ(total, shown.CountColour(all, kFirst) + shown.CountColour(all, RGB(255, 0, 0)));
    // And the screen shows it.
    MemoryCanvas screen(kWidth, kHeight);
    CaptureScreen(window, screen);
    EXPECT_EQ(kFirst, screen.Pixel(70, 50));

    // Caught in the middle of its writing: the slot it is published in is still being written,
    // and the window keeps the whole frame it has.
    struCPreviewSection& section = writer.Section();
    const LONG other = section.header.nLatestSlot == 0 ? 1 : 0;
    InterlockedIncrement(&section.slots[other].nSequence);
    memset(section.slots[other].pixels, 0xFF, kWidth * 4 * (kHeight / 2));
    section.slots[other].nWidth = kWidth;
    section.slots[other].nHeight = kHeight;
    section.slots[other].nFrameNumber = first + 1;
    InterlockedExchange(&section.header.nLatestSlot, other);
    InterlockedIncrement(&section.header.nPublished);
    writer.Notify(first + 1);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(first, window.GetShownFrameNumber());
    MemoryCanvas held(kWidth, kHeight);
    Paint(window, held);
    EXPECT_EQ(kFirst, held.Pixel(70, 30));
    // The writer finishes that slot; the next frame, of another shape, shows between bands.
    InterlockedIncrement(&section.slots[other].nSequence);
    const int second = writer.Publish(kWidth, kHeight / 2, kSecond);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.GetShownFrameNumber() == second; }));
    MemoryCanvas banded(kWidth, kHeight);
    Paint(window, banded);
    EXPECT_EQ(kSecond, banded.Pixel(70, kHeight / 2));
    EXPECT_EQ(kPlayingSurface, banded.Pixel(70, 5));
    EXPECT_EQ(kPlayingSurface, banded.Pixel(70, kHeight - 5));
    const RECT band = {0, kHeight / 4, kWidth, kHeight * 3 / 4};
    EXPECT_EQ(kWidth * (kHeight / 2), banded.CountColour(band, kSecond) + banded.CountColour(band, RGB(255, 0, 0)))
        << "the frame's rows between the bands, the crop frame over them";

    // No new frame (a pause): a repaint shows the same frame.
    MemoryCanvas paused(kWidth, kHeight);
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Paint(window, paused);
    EXPECT_EQ(kSecond, paused.Pixel(70, kHeight / 2));

    // The writer ends: the still comes back without the owner doing anything.
    process.End();
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            MemoryCanvas now(kWidth, kHeight);
            Paint(window, now);
            return now.Pixel(70, 50) == kStill;
        },
        testsupport::kHarnessTimeoutMs));
    EXPECT_EQ(0, window.GetShownFrameNumber());
    // A notice that outlived its writer changes nothing.
    writer.Notify(second + 1);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    MemoryCanvas after(kWidth, kHeight);
    Paint(window, after);
    EXPECT_EQ(kStill, after.Pixel(70, 50));
    window.UnsubclassWindow();
}

// Stopping (or a new still) lets go of the frames: the still shows, and the next playback starts
// from the near-black surface, not from the last frame of the one before.
TEST_F(PictureWindows, StopGivesTheStillBackAndANewPlaybackStartsWithoutOldFrames)
{
    CBGImageWindow window;
    Attach(window);
    window.SetImage(m_image.c_str());
    FrameWriter writer(GetCurrentProcessId(), window.GetSafeHwnd());
    ASSERT_TRUE(writer.Valid());
    window.SetPlaying(TRUE);
    const int first = writer.Publish(kWidth, kHeight, kFirst);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.GetShownFrameNumber() == first; }));

    window.SetPlaying(FALSE);
    MemoryCanvas stopped(kWidth, kHeight);
    Paint(window, stopped);
    EXPECT_EQ(kStill, stopped.Pixel(70, 50));
    EXPECT_EQ(0, window.GetShownFrameNumber());

    window.SetPlaying(TRUE);
    MemoryCanvas again(kWidth, kHeight);
    Paint(window, again);
    EXPECT_EQ(kPlayingSurface, again.Pixel(70, 50));
    const int second = writer.Publish(kWidth, kHeight, kSecond);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.GetShownFrameNumber() == second; }));
    MemoryCanvas playing(kWidth, kHeight);
    Paint(window, playing);
    EXPECT_EQ(kSecond, playing.Pixel(70, 50));

    // A new still ends playing mode as well.
    window.SetImage(m_image.c_str());
    MemoryCanvas still(kWidth, kHeight);
    Paint(window, still);
    EXPECT_EQ(kStill, still.Pixel(70, 50));
    window.UnsubclassWindow();
}
