// The movie editor from outside Reelmill.exe, as a user drives it: a clip is added, its row chosen
// and Edit pressed; the marks are set on the timeline, a text overlay is placed, styled in the text
// editor and saved with OK; the converted file then has the trimmed length and the yellow text
// where it was placed, and the clip's own colour everywhere else. A row the editor makes taller
// leaves the file list's bar drawn, with a range that reaches the list's end.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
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
const DWORD kJobTimeoutMs = kJobPatienceMs;
// Controls of the main window, the editor, its pages and the text editor.
const int kEditorSlider = 1089, kEditorMarkIn = 1162, kEditorMarkOut = 1163, kEditorTabs = 1236, kEditorPanel = 1247,
          kEditorOk = 1086, kEditorCancel = 1075;
const int kTrimEnable = 1244, kTrimStart = 1092, kTrimEnd = 1093, kTrimLength = 1165;
const int kWatermarkEnable = 1245, kWatermarkAddText = 1236;
const int kTextSize = 1254, kTextColour = 1255, kTextBox = 1258;
const int kClipWidth = 640, kClipHeight = 480;
const int kSliderMargin = 15; // the timeline's track starts and ends this far from its sides
const BYTE kClipGrey = 0x20;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::wstring LocaleTime(int h, int m, int s)
{
    wchar_t separator[8] = L":";
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 8);
    wchar_t text[64];
    swprintf(text, 64, L"%02d%ls%02d%ls%02d", h, separator, m, separator, s);
    return text;
}

// The child dialog (a page) of the editor that holds a control.
HWND PageWith(HWND editor, int controlId)
{
    for (HWND child = ::GetWindow(editor, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if (ClassName(child) == L"#32770" && ::GetDlgItem(child, controlId) != nullptr) return child;
    return nullptr;
}

// The timeline's own arithmetic: a value's pixel, and the value of a dragged marker's pixel.
int TimelinePixel(double tenths, int track) { return static_cast<int>(track * (tenths - 0.0) / 100.0 + kSliderMargin); }
double TimelineValue(int x, int track) { return 0.0 + static_cast<double>(x - kSliderMargin) / track * (100.0 - 0.0); }

// Drags the timeline's position marker (of a 100-tenth range) from where it is to the pixel
// nearest `toTenths`; returns the value the marker then has.
double DragPositionMarker(HWND slider, double fromTenths, double toTenths)
{
    RECT client;
    ::GetClientRect(slider, &client);
    const int track = client.right - 2 * kSliderMargin;
    const int from = TimelinePixel(fromTenths, track); // grabbed at its tip: no offset
    const int to = kSliderMargin + static_cast<int>(track * toTenths / 100.0 + 0.5);
    SendMouse(slider, WM_LBUTTONDOWN, from, 6);
    SendMouse(slider, WM_MOUSEMOVE, (from + to) / 2, 6);
    SendMouse(slider, WM_MOUSEMOVE, to, 6);
    SendMouse(slider, WM_LBUTTONUP, to, 6);
    return TimelineValue(to, track);
}

// A button's click as the dialog receives it from its owner-drawn buttons, sent (so it is
// handled before the next sent drag).
void SendClicked(HWND dialog, int id)
{
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

struct Rgb
{
    BYTE r, g, b;
};

bool IsYellow(const Rgb& p) { return p.r > 170 && p.g > 170 && p.b < 110; }
bool IsClipGrey(const Rgb& p)
{
    auto close = [](BYTE v)
    {
        return v >= kClipGrey - 14 && v <= kClipGrey + 14;
    };
    return close(p.r) && close(p.g) && close(p.b);
}

struct MovieEditorFromOutside : ::testing::Test
{
    ConvertingProgram app;
    void TearDown() override
    {
        ReleaseLeftButton();
        if (app.program.Running()) app.program.Terminate();
    }
    std::string LogText() const { return ReadFileBytes(app.folder.File(L"Log\\VQLog.txt")); }
    bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }
    HWND WaitForWindow(const std::wstring& title) const { return app.WaitForWindow(title); }
};
} // namespace

TEST_F(MovieEditorFromOutside, MarksAndAYellowTextReachTheConvertedFile)
{
    ASSERT_TRUE(app.folder.Valid());
    const std::wstring clip = encodertest::MediaFolder() + L"dark10.avi";
    if (!FileExists(clip))
    {
        ASSERT_TRUE(
            encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i", L"color=c=0x202020:size=640x480:rate=25", L"-f", L"lavfi",
                                    L"-i", L"sine=frequency=440:sample_rate=44100", L"-t", L"10", L"-ac", L"2", L"-c:v",
                                    L"mpeg4", L"-q:v", L"2", L"-c:a", L"libmp3lame", encodertest::LinuxPath(clip)}));
    }
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {clip})) << LogText();

    HWND editor = app.OpenMovieEditorOnFirstRow(main);
    ASSERT_NE(nullptr, editor) << LogText();
    HWND ok = ::GetDlgItem(editor, kEditorOk);
    ASSERT_TRUE(PumpUntil([&] { return LogHas("EncoderProxy: frame at 5.000 s of ") && ::IsWindowEnabled(ok); },
                          kHarnessTimeoutMs))
        << LogText();

    // Marks at 2 s and 6 s from the timeline.
    HWND slider = ::GetDlgItem(editor, kEditorSlider);
    const double in = DragPositionMarker(slider, 0.0, 20.0);
    SendClicked(editor, kEditorMarkIn);
    DragPositionMarker(slider, in, 60.0);
    SendClicked(editor, kEditorMarkOut);
    HWND trim = PageWith(editor, kTrimEnable);
    ASSERT_NE(nullptr, trim);
    ASSERT_TRUE(PumpUntil([&] { return WindowText(::GetDlgItem(trim, kTrimEnd)) == LocaleTime(0, 0, 6); }));
    EXPECT_EQ(LocaleTime(0, 0, 2), WindowText(::GetDlgItem(trim, kTrimStart)));
    EXPECT_EQ(LocaleTime(0, 0, 4), WindowText(::GetDlgItem(trim, kTrimLength)));
    EXPECT_EQ(L"Enable Cut", WindowText(::GetDlgItem(trim, kTrimEnable)));
    EXPECT_EQ(BST_CHECKED, ::SendMessageW(::GetDlgItem(trim, kTrimEnable), BM_GETCHECK, 0, 0));

    // The overlay page: a real click on the third tab.
    HWND tabs = ::GetDlgItem(editor, kEditorTabs);
    RECT tabRect;
    ::GetClientRect(tabs, &tabRect);
    ASSERT_TRUE(ClickAt(ScreenPoint(tabs, tabRect.right * 5 / 6, tabRect.bottom / 2)));
    HWND panel = ::GetDlgItem(editor, kEditorPanel);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(panel) != FALSE; }));
    HWND overlays = PageWith(editor, kWatermarkEnable);
    ASSERT_NE(nullptr, overlays);
    HWND enable = ::GetDlgItem(overlays, kWatermarkEnable);
    if (::SendMessageW(enable, BM_GETCHECK, 0, 0) != BST_CHECKED) PressButton(enable);
    ASSERT_TRUE(PumpUntil([&] { return ::SendMessageW(enable, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    // Sent, so that the text exists before it is dragged.
    ::SendMessageW(overlays, WM_COMMAND, MAKEWPARAM(kWatermarkAddText, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(overlays, kWatermarkAddText)));

    // The new text sits at the panel's corner; it is dragged to a known place.
    RECT panelRect;
    ::GetClientRect(panel, &panelRect);
    const float zoomX = static_cast<float>(panelRect.right) / kClipWidth;
    const float zoomY = static_cast<float>(panelRect.bottom) / kClipHeight;
    const int dx = panelRect.right / 4, dy = panelRect.bottom / 3;
    SendMouse(panel, WM_LBUTTONDOWN, 6, 6);
    SendMouse(panel, WM_MOUSEMOVE, 6 + dx / 2, 6 + dy / 2);
    SendMouse(panel, WM_MOUSEMOVE, 6 + dx, 6 + dy);
    SendMouse(panel, WM_LBUTTONUP, 6 + dx, 6 + dy);

    // A double-click on it opens the text editor (modal: posted, and answered from here).
    ::PostMessageW(panel, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(6 + dx, 6 + dy));
    HWND textEditor = WaitForWindow(L"Text Editor");
    ASSERT_NE(nullptr, textEditor) << LogText();
    HWND size = ::GetDlgItem(textEditor, kTextSize);
    ::SendMessageW(size, CB_SETCURSEL, 42 - 8, 0);
    ::SendMessageW(textEditor, WM_COMMAND, MAKEWPARAM(kTextSize, CBN_SELCHANGE), reinterpret_cast<LPARAM>(size));
    // Yellow from the palette: press the colour button, release over the yellow cell.
    HWND colour = ::GetDlgItem(textEditor, kTextColour);
    RECT colourRect;
    ::GetClientRect(colour, &colourRect);
    ASSERT_TRUE(MoveCursorTo(ScreenPoint(colour, colourRect.right / 3, colourRect.bottom / 2)));
    ASSERT_TRUE(PressLeftButton());
    WindowQuery paletteQuery;
    paletteQuery.processId = app.program.Id();
    paletteQuery.className = L"ColorPalette";
    HWND palette = WaitForTopWindow(paletteQuery, kHarnessTimeoutMs);
    ASSERT_NE(nullptr, palette);
    ASSERT_TRUE(MoveCursorTo(ScreenPoint(palette, 10 * 6 + 4, 10 * 5 + 4)));
    ASSERT_TRUE(ReleaseLeftButton());
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(palette); }));
    HWND box = ::GetDlgItem(textEditor, kTextBox);
    ::SetWindowTextW(box, L"");
    for (const wchar_t* c = L"REELMILL"; *c; ++c) ::SendMessageW(box, WM_CHAR, *c, 1);
    PressButton(::GetDlgItem(textEditor, IDOK));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(textEditor); }));

    PressButton(ok);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(editor); })) << LogText();
    EXPECT_TRUE(LogHas("MovieEdit Complete edit starttime:2.0 endtime:6.0")) << LogText();
    // Converted with the MP4 profile: the marks plus the task's 0.3 s lead-in.
    ASSERT_TRUE(app.RunJob(main, L"Mission accomplished!", kJobTimeoutMs));
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    const std::wstring output = app.OutputFor(clip, L"mp4");
    ProbeResult probe;
    ASSERT_TRUE(encodertest::Probe(output, probe)) << Narrow(output);
    EXPECT_NEAR(4.3, probe.duration, 0.15);
    const ProbeStream* video = probe.Video();
    ASSERT_NE(nullptr, video);
    ASSERT_EQ(kClipWidth, video->width);
    ASSERT_EQ(kClipHeight, video->height);

    // One frame as raw pixels: yellow inside the text's box, the clip's grey elsewhere.
    const std::wstring frame = app.folder.File(L"frame.rgb");
    ASSERT_TRUE(encodertest::RunFfmpeg({L"-y", L"-ss", L"2", L"-i", encodertest::LinuxPath(output), L"-frames:v", L"1",
                                        L"-f", L"rawvideo", L"-pix_fmt", L"rgb24", encodertest::LinuxPath(frame)}));
    const std::string pixels = ReadFileBytes(frame);
    ASSERT_EQ(static_cast<size_t>(kClipWidth * kClipHeight * 3), pixels.size());
    auto at = [&](int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * kClipWidth + x) * 3;
        return Rgb{static_cast<BYTE>(pixels[i]), static_cast<BYTE>(pixels[i + 1]), static_cast<BYTE>(pixels[i + 2])};
    };
    // The text's box in frame pixels: its corner where it was dropped, at most eight 42-pixel
    // letters wide and one and a half lines high (panel pixels scaled to the frame).
    const int left = static_cast<int>(dx / zoomX), top = static_cast<int>(dy / zoomY);
    const int right = left + static_cast<int>(8 * 42 / zoomX), bottom = top + static_cast<int>(63 / zoomY);
    const int margin = 8; // the encoder's ringing around sharp edges
    int yellow = 0, strayYellow = 0, notGrey = 0;
    for (int y = 0; y < kClipHeight; ++y)
        for (int x = 0; x < kClipWidth; ++x)
        {
            const Rgb p = at(x, y);
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            const bool nearBox = x >= left - margin && x < right + margin && y >= top - margin && y < bottom + margin;
            if (inside && IsYellow(p)) ++yellow;
            if (!inside && IsYellow(p)) ++strayYellow;
            if (!nearBox && !IsClipGrey(p)) ++notGrey;
        }
    EXPECT_GT(yellow, 200) << "box " << left << "," << top << " - " << right << "," << bottom;
    EXPECT_EQ(0, strayYellow);
    EXPECT_EQ(0, notGrey);
    EXPECT_TRUE(app.Close(main)) << LogText();
}

namespace
{
const int kFileGrid = 1000, kGridVScroll = 6;

// Whether the screen shows the bar: its top arrow button holds the arrow's dark pixels (a bar left
// blank is one light colour).
bool BarShows(HWND bar)
{
    RECT rect;
    if (!::IsWindowVisible(bar) || !::GetWindowRect(bar, &rect) || rect.right - rect.left < 8) return false;
    const int side = rect.right - rect.left;
    rect.bottom = rect.top + side;
    testsupport::MemoryCanvas canvas(side, side);
    if (!testsupport::CaptureScreen(rect, canvas)) return false;
    int dark = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const COLORREF pixel = canvas.Pixel(x, y);
            if (GetRValue(pixel) < 100 && GetGValue(pixel) < 100 && GetBValue(pixel) < 100) ++dark;
        }
    return dark >= 3;
}
} // namespace

// The file list after the editor's OK made a row four lines tall: the vertical bar shows, drawn
// again with the range the rows' heights give, and its end is past the list's top. Before: the
// bar stayed blank where the editor had covered it, and the last row's second line was out of
// reach but by the wheel.
TEST_F(MovieEditorFromOutside, TheListsBarShowsAfterTheEditorMadeARowTaller)
{
    ASSERT_TRUE(app.folder.Valid());
    // Four rows of three lines: more than the list shows.
    const std::vector<std::wstring> clips = MakeClips(L"tallrow", 4, 4, L"640x480");
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    HWND bar = ::GetDlgItem(::GetDlgItem(main, kFileGrid), kGridVScroll);
    ASSERT_TRUE(PumpUntil([&] { return BarShows(bar); })) << "the rows do not fit: the bar shows";

    // Cancelled, the editor changes no row: the bar it covered shows again all the same.
    HWND cancelled = app.OpenMovieEditorOnFirstRow(main);
    ASSERT_NE(nullptr, cancelled) << LogText();
    HWND cancel = ::GetDlgItem(cancelled, kEditorCancel);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(cancel) != FALSE; }, kHarnessTimeoutMs)) << LogText();
    PressButton(cancel);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(cancelled); })) << LogText();
    EXPECT_TRUE(PumpUntil([&] { return BarShows(bar); })) << "the bar is blank after a Cancel";

    // Trimmed, the first row's media text takes a fourth line.
    HWND editor = app.OpenMovieEditorOnFirstRow(main);
    ASSERT_NE(nullptr, editor) << LogText();
    HWND ok = ::GetDlgItem(editor, kEditorOk);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(ok) != FALSE; }, kHarnessTimeoutMs)) << LogText();
    HWND slider = ::GetDlgItem(editor, kEditorSlider);
    const double in = DragPositionMarker(slider, 0.0, 20.0);
    SendClicked(editor, kEditorMarkIn);
    DragPositionMarker(slider, in, 60.0);
    SendClicked(editor, kEditorMarkOut);
    PressButton(ok);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(editor); })) << LogText();
    ASSERT_TRUE(PumpUntil([&] { return LogHas("MovieEdit Complete edit"); })) << LogText();

    EXPECT_TRUE(PumpUntil([&] { return BarShows(bar); })) << "the bar is blank";
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(bar, SB_CTL, &info));
    EXPECT_GT(info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0), info.nMin) << "a range the bar cannot move in";
    EXPECT_TRUE(app.Close(main)) << LogText();
}
