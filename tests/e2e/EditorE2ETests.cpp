// The movie editor as a user first meets it, driven from outside Reelmill.exe: a clip is added, its
// row chosen and Edit pressed. Every control the editor shows, on each of its pages, is drawn on
// the screen without the pointer passing over it; the trim page's times take no typing; the text
// editor lists the fonts without the sideways faces and shows the text's face; the preview plays
// the clip on the screen. The screen of each page is kept as build/screenshots/editor-<page>.png,
// that of the playing preview as build/screenshots/editor-preview.png.
#include <gtest/gtest.h>
#include <objidl.h>
#include <gdiplus.h>
#include <memory>
#include <string>
#include <vector>
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{
const int kEditorTabs = 1236, kEditorPanel = 1247, kEditorOk = 1086, kEditorCancel = 1075;
const int kEditorPreview = 1082, kEditorPlay = 1161, kEditorStop = 1165;
const int kTrimEnable = 1244, kTrimStart = 1092, kTrimEnd = 1093, kTrimLength = 1165;
const int kCropEnable = 1243;
const int kWatermarkEnable = 1245, kWatermarkAddText = 1236;
const int kTextFace = 1250;
const wchar_t* const kPageNames[3] = {L"trim", L"crop", L"watermark"};
// A control's ink: pixels that differ from the dialog's plain background. Text of a few letters
// or a track of a slider has well over this many.
const int kLeastInk = 20;
// The watermark page's picture is the grabbed still: a test pattern of many colours.
const size_t kLeastPictureColours = 16;

// The child dialog (a page) of the editor that holds a control.
HWND PageWith(HWND editor, int controlId)
{
    for (HWND child = ::GetWindow(editor, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if (ClassName(child) == L"#32770" && ::GetDlgItem(child, controlId) != nullptr) return child;
    return nullptr;
}

// What the screen shows of a window rectangle, in screen coordinates.
struct ScreenArea
{
    explicit ScreenArea(const RECT& area)
        : rect(area), canvas(area.right - area.left, area.bottom - area.top, RGB(0x12, 0x34, 0x56))
    {
        HDC screen = ::GetDC(NULL);
        copied =
            ::BitBlt(canvas.dc(), 0, 0, canvas.width(), canvas.height(), screen, rect.left, rect.top, SRCCOPY) != FALSE;
        ::ReleaseDC(NULL, screen);
    }
    // Pixels of a part (screen coordinates) that differ from `background`.
    int InkIn(const RECT& part, COLORREF background) const
    {
        int ink = 0;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
            {
                const COLORREF pixel = canvas.Pixel(x - rect.left, y - rect.top);
                if (pixel != CLR_INVALID && pixel != background) ++ink;
            }
        return ink;
    }
    bool operator==(const ScreenArea& other) const
    {
        if (canvas.width() != other.canvas.width() || canvas.height() != other.canvas.height()) return false;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (canvas.Pixel(x, y) != other.canvas.Pixel(x, y)) return false;
        return true;
    }
    size_t ColoursIn(const RECT& part) const
    {
        std::vector<COLORREF> seen;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
            {
                const COLORREF pixel = canvas.Pixel(x - rect.left, y - rect.top);
                bool known = false;
                for (COLORREF c : seen) known = known || c == pixel;
                if (!known) seen.push_back(pixel);
                if (seen.size() > 64) return seen.size();
            }
        return seen.size();
    }
    RECT rect;
    MemoryCanvas canvas;
    bool copied = false;
};

RECT WindowRectOf(HWND window)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    return rect;
}

// The visible controls of the editor and of its visible page, pages themselves left out.
std::vector<HWND> VisibleControls(HWND editor)
{
    std::vector<HWND> controls;
    for (HWND child = ::GetWindow(editor, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        if (!::IsWindowVisible(child)) continue;
        if (ClassName(child) != L"#32770")
        {
            controls.push_back(child);
            continue;
        }
        for (HWND item = ::GetWindow(child, GW_CHILD); item != nullptr; item = ::GetWindow(item, GW_HWNDNEXT))
            if (::IsWindowVisible(item)) controls.push_back(item);
    }
    return controls;
}

std::string Describe(HWND control)
{
    const std::wstring text = WindowText(control);
    return "control " + std::to_string(::GetDlgCtrlID(control)) + " (" + std::string(text.begin(), text.end()) + ")";
}

// What of a control must differ from the background: all of it, except for a slider, whose thumb
// sits at its left end: its right half, where only the track is drawn.
RECT InkedPart(HWND control)
{
    RECT part = WindowRectOf(control);
    if (ClassName(control) == L"msctls_trackbar32") part.left = (part.left + part.right) / 2;
    return part;
}

// The controls of the editor now on the screen that show no ink (empty when all do).
std::vector<std::string> BlankControls(HWND editor, COLORREF background)
{
    std::vector<std::string> blank;
    const ScreenArea screen(WindowRectOf(editor));
    if (!screen.copied) return {"the screen could not be read"};
    for (HWND control : VisibleControls(editor))
    {
        const int ink = screen.InkIn(InkedPart(control), background);
        if (ink < kLeastInk) blank.push_back(Describe(control) + ": " + std::to_string(ink) + " pixels of ink");
    }
    return blank;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

bool SavePng(const MemoryCanvas& canvas, const std::wstring& path)
{
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    if (bytes == 0) return false;
    std::vector<BYTE> buffer(bytes);
    Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, bytes, codecs);
    for (UINT i = 0; i < count; ++i)
    {
        if (std::wstring(codecs[i].MimeType) != L"image/png") continue;
        ::GdiFlush();
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = canvas.width();
        info.bmiHeader.biHeight = -canvas.height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<BYTE> pixels(static_cast<size_t>(canvas.width()) * canvas.height() * 4);
        HBITMAP bitmap = static_cast<HBITMAP>(::GetCurrentObject(canvas.dc(), OBJ_BITMAP));
        ::GetDIBits(canvas.dc(), bitmap, 0, canvas.height(), pixels.data(), &info, DIB_RGB_COLORS);
        Gdiplus::Bitmap image(canvas.width(), canvas.height(), canvas.width() * 4, PixelFormat32bppRGB, pixels.data());
        return image.Save(path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
    }
    return false;
}

struct EditorFirstMeeting : ::testing::Test
{
    ConvertingProgram app;
    HWND main = nullptr;
    HWND editor = nullptr;
    ULONG_PTR gdiplusToken = 0;

    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
    }
    void TearDown() override
    {
        ReleaseLeftButton();
        if (app.program.Running()) app.program.Terminate();
        Gdiplus::GdiplusShutdown(gdiplusToken);
    }
    std::string LogText() const { return ReadFileBytes(app.folder.File(L"Log\\VQLog.txt")); }
    bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }
    HWND WaitForWindow(const std::wstring& title) const { return app.WaitForWindow(title); }

    // Adds a test-pattern clip, chooses its row and presses Edit; waits until the still shows.
    void OpenEditor(int seconds = 8)
    {
        ASSERT_TRUE(app.folder.Valid());
        const std::wstring clip = encodertest::MediaFolder() + L"pattern" + std::to_wstring(seconds) + L".avi";
        if (!FileExists(clip))
        {
            ASSERT_TRUE(encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i", L"testsrc=size=320x240:rate=25", L"-t",
                                                std::to_wstring(seconds), L"-c:v", L"mpeg4", L"-q:v", L"2",
                                                encodertest::LinuxPath(clip)}));
        }
        app.WriteSettings(kMp4ProfileId, 1);
        main = app.Start();
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(app.DropFiles(main, {clip})) << LogText();
        editor = app.OpenMovieEditorOnFirstRow(main);
        ASSERT_NE(nullptr, editor) << LogText();
        HWND ok = ::GetDlgItem(editor, kEditorOk);
        ASSERT_TRUE(PumpUntil([&] { return LogHas("EncoderProxy: frame at ") && ::IsWindowEnabled(ok); })) << LogText();
    }

    // The dialog's own background, read where it has no control: beside OK, at the bottom left.
    COLORREF Background() const
    {
        RECT client;
        ::GetClientRect(editor, &client);
        const POINT at = ScreenPoint(editor, 4, client.bottom - 4);
        HDC screen = ::GetDC(NULL);
        const COLORREF colour = ::GetPixel(screen, at.x, at.y);
        ::ReleaseDC(NULL, screen);
        return colour;
    }

    // Waits until every visible control shows its ink, then keeps the screen as a picture.
    void ExpectEveryControlDrawn(int page)
    {
        SCOPED_TRACE(std::string("page ") + std::to_string(page));
        const COLORREF background = ::GetSysColor(COLOR_3DFACE);
        // The dialog itself is painted in its plain background.
        EXPECT_TRUE(PumpUntil([&] { return Background() == background; })) << std::hex << Background();
        std::vector<std::string> blank;
        EXPECT_TRUE(PumpUntil([&] { return (blank = BlankControls(editor, background)).empty(); })) << Joined(blank);
        KeepScreenshot(std::wstring(L"editor-") + kPageNames[page] + L".png");
    }

    void CloseEditor()
    {
        PressButton(::GetDlgItem(editor, kEditorCancel));
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(editor); })) << LogText();
        EXPECT_TRUE(app.Close(main)) << LogText();
    }

    // The editor as the screen shows it, kept in the build's "screenshots" folder (beside the test
    // programs' folder). Written under a name of this process first and then renamed, so that
    // test processes running side by side never meet in one half-written file.
    void KeepScreenshot(const std::wstring& name)
    {
        const ScreenArea shot(WindowRectOf(editor));
        const std::wstring folder = ThisExecutableFolder() + L"\\..\\screenshots\\";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring partial = folder + std::to_wstring(::GetCurrentProcessId()) + L"-" + name;
        ASSERT_TRUE(SavePng(shot.canvas, partial));
        EXPECT_TRUE(::MoveFileExW(partial.c_str(), (folder + name).c_str(), MOVEFILE_REPLACE_EXISTING))
            << ::GetLastError();
    }

    // A real click on a tab of the strip, the pointer then parked away from everything.
    void ChooseTab(int page)
    {
        HWND tabs = ::GetDlgItem(editor, kEditorTabs);
        RECT rect;
        ::GetClientRect(tabs, &rect);
        ASSERT_TRUE(ClickAt(ScreenPoint(tabs, rect.right * (2 * page + 1) / 6, rect.bottom / 2)));
        ParkCursor();
    }
};
} // namespace

TEST_F(EditorFirstMeeting, EveryControlOfEachPageIsDrawnWithoutThePointer)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    HWND trim = PageWith(editor, kTrimEnable);
    HWND crop = PageWith(editor, kCropEnable);
    HWND overlays = PageWith(editor, kWatermarkEnable);
    ASSERT_TRUE(trim != nullptr && crop != nullptr && overlays != nullptr);

    ASSERT_TRUE(::IsWindowVisible(trim));
    ExpectEveryControlDrawn(0);

    ASSERT_NO_FATAL_FAILURE(ChooseTab(1));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(crop) != FALSE; }));
    ExpectEveryControlDrawn(1);

    ASSERT_NO_FATAL_FAILURE(ChooseTab(2));
    HWND panel = ::GetDlgItem(editor, kEditorPanel);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(overlays) && ::IsWindowVisible(panel); }));
    // The panel shows the still before any overlay is added.
    size_t colours = 0;
    EXPECT_TRUE(PumpUntil(
        [&]
        { return (colours = ScreenArea(WindowRectOf(panel)).ColoursIn(WindowRectOf(panel))) >= kLeastPictureColours; }))
        << colours << " colours";
    ExpectEveryControlDrawn(2);

    // Back on the first page, everything is there again.
    ASSERT_NO_FATAL_FAILURE(ChooseTab(0));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(trim) != FALSE; }));
    ExpectEveryControlDrawn(0);
    CloseEditor();
}

TEST_F(EditorFirstMeeting, TrimTimesTakeNoTypingAndTheTextEditorListsUprightFonts)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    HWND trim = PageWith(editor, kTrimEnable);
    ASSERT_NE(nullptr, trim);
    // Trimming on, so that the fields are enabled, then digits typed into each.
    HWND enable = ::GetDlgItem(trim, kTrimEnable);
    if (::SendMessageW(enable, BM_GETCHECK, 0, 0) != BST_CHECKED) PressButton(enable);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(trim, kTrimStart)) != FALSE; }));
    for (int id : {kTrimStart, kTrimEnd, kTrimLength})
    {
        HWND field = ::GetDlgItem(trim, id);
        const std::wstring before = WindowText(field);
        EXPECT_NE(0, ::GetWindowLongW(field, GWL_STYLE) & ES_READONLY) << id;
        ::SendMessageW(field, EM_SETSEL, 0, 0);
        for (const wchar_t* c = L"0907"; *c; ++c) ::SendMessageW(field, WM_CHAR, *c, 1);
        EXPECT_EQ(before, WindowText(field)) << id;
    }

    // A new text on the overlay page, opened in the text editor by a double-click.
    ASSERT_NO_FATAL_FAILURE(ChooseTab(2));
    HWND overlays = PageWith(editor, kWatermarkEnable);
    ASSERT_NE(nullptr, overlays);
    HWND panel = ::GetDlgItem(editor, kEditorPanel);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(panel) != FALSE; }));
    HWND overlaysOn = ::GetDlgItem(overlays, kWatermarkEnable);
    if (::SendMessageW(overlaysOn, BM_GETCHECK, 0, 0) != BST_CHECKED) PressButton(overlaysOn);
    ASSERT_TRUE(PumpUntil([&] { return ::SendMessageW(overlaysOn, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    ::SendMessageW(overlays, WM_COMMAND, MAKEWPARAM(kWatermarkAddText, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(overlays, kWatermarkAddText)));
    ::PostMessageW(panel, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(6, 6));
    HWND textEditor = WaitForWindow(L"Text Editor");
    ASSERT_NE(nullptr, textEditor) << LogText();
    HWND faces = ::GetDlgItem(textEditor, kTextFace);
    const LRESULT count = ::SendMessageW(faces, CB_GETCOUNT, 0, 0);
    EXPECT_GT(count, 0);
    std::vector<std::string> sideways;
    for (LRESULT i = 0; i < count; ++i)
    {
        wchar_t face[LF_FACESIZE + 8] = {};
        if (::SendMessageW(faces, CB_GETLBTEXTLEN, i, 0) < LF_FACESIZE)
            ::SendMessageW(faces, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(face));
        if (face[0] == L'@') sideways.push_back(std::string(face, face + wcslen(face)));
    }
    EXPECT_TRUE(sideways.empty()) << Joined(sideways);
    // The new text's face shows in the list: the one it is drawn in.
    EXPECT_NE(CB_ERR, ::SendMessageW(faces, CB_GETCURSEL, 0, 0));
    EXPECT_FALSE(WindowText(faces).empty());
    PressButton(::GetDlgItem(textEditor, IDCANCEL));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(textEditor); }));
    // The subtitle sample's face came from a font that is present.
    EXPECT_FALSE(LogHas("Set subtitle font facename:, ")) << LogText();
    CloseEditor();
}

// The preview plays the clip on the screen: its pattern in many colours, moving; paused, the frame
// stays; stopped, a still (the frame it stopped at) is shown and no process plays.
TEST_F(EditorFirstMeeting, PlayShowsTheMovingClipPauseHoldsItAndStopLeavesAStill)
{
    ASSERT_NO_FATAL_FAILURE(OpenEditor(30));
    HWND preview = ::GetDlgItem(editor, kEditorPreview);
    ASSERT_NE(nullptr, preview);
    auto shown = [&]
    {
        return ScreenArea(WindowRectOf(preview));
    };
    auto colours = [&](const ScreenArea& area)
    {
        return area.ColoursIn(area.rect);
    };
    // Waits until the preview shows the pattern other than `unlike`.
    auto patternOtherThan = [&](const ScreenArea& unlike)
    {
        std::unique_ptr<ScreenArea> now;
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                now.reset(new ScreenArea(WindowRectOf(preview)));
                return now->copied && !(*now == unlike) && colours(*now) >= kLeastPictureColours;
            },
            kHarnessTimeoutMs))
            << (now ? colours(*now) : 0) << " colours on the screen\n"
            << LogText();
        return now;
    };
    const ScreenArea still = shown();
    ASSERT_TRUE(still.copied);

    ::SendMessageW(editor, WM_COMMAND, MAKEWPARAM(kEditorPlay, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(editor, kEditorPlay)));
    const std::unique_ptr<ScreenArea> first = patternOtherThan(still);
    ASSERT_TRUE(first);
    patternOtherThan(*first);
    ASSERT_NO_FATAL_FAILURE(KeepScreenshot(L"editor-preview.png"));

    // Paused (Play again): once the process holds playback and the last frame reached the screen,
    // the picture stays.
    ::SendMessageW(editor, WM_COMMAND, MAKEWPARAM(kEditorPlay, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(editor, kEditorPlay)));
    ASSERT_TRUE(PumpUntil([&] { return LogHas("EncoderProxy: playback held at "); })) << LogText();
    std::unique_ptr<ScreenArea> paused(new ScreenArea(WindowRectOf(preview)));
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            std::unique_ptr<ScreenArea> now(new ScreenArea(WindowRectOf(preview)));
            const bool same = *now == *paused;
            paused = std::move(now);
            return same;
        }));
    PumpFor(1500);
    EXPECT_GE(colours(*paused), kLeastPictureColours);
    EXPECT_TRUE(shown() == *paused) << "the picture moved while paused";

    // Stopped: the frame is captured as the still, and the still stays. Sent: the stop is over,
    // and the still set, when the call returns.
    DWORD_PTR result = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(editor, WM_COMMAND, MAKEWPARAM(kEditorStop, BN_CLICKED),
                                      reinterpret_cast<LPARAM>(::GetDlgItem(editor, kEditorStop)), SMTO_NORMAL,
                                      kCommandPatienceMs, &result))
        << LogText();
    EXPECT_TRUE(PumpUntil([&] { return encodertest::RunningEncoderChildren(app.program.Id()).empty(); }));
    // The window repaints after the call has returned: until then the screen shows the held frame,
    // as steady as the still will be. The still (the captured frame stretched over the whole
    // window) is not the held frame (fitted into the window on the playing surface), so the wait
    // is for a steady picture other than the paused one.
    std::unique_ptr<ScreenArea> stopped(new ScreenArea(WindowRectOf(preview)));
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            std::unique_ptr<ScreenArea> now(new ScreenArea(WindowRectOf(preview)));
            const bool same = *now == *stopped && !(*now == *paused) && colours(*now) >= kLeastPictureColours;
            stopped = std::move(now);
            return same;
        }))
        << colours(*stopped) << " colours" << (*stopped == *paused ? ", the paused frame still shows" : "");
    PumpFor(1000);
    EXPECT_TRUE(shown() == *stopped) << "the still moved";
    CloseEditor();
}
