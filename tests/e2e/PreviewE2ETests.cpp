// Preview and snapshots on Reelmill.exe driven from outside: a generated clip with a moving test
// pattern is added through the open-file dialog, played in the preview picture, paused, dragged,
// captured, and its encoder process killed or left behind by a close. What the preview shows is
// read from the screen; the screen of the playing preview is kept as
// build/screenshots/preview-main-window.png.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>
#include "companions/encoder/EncoderTestMedia.h"
#include "companions/encoder/FrameGrab.h"
#include "companions/encoder/ToolProcess.h"
#include "resources/resource.h"
#include "support/ExternalProcess.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

using namespace testsupport;
using namespace encodertest;

namespace
{

const wchar_t kMainTitle[] = L"Reelmill";

// A clip of `seconds` with a moving test pattern (the pattern's colours slide and its counter runs).
std::wstring PatternClip(int seconds)
{
    std::wstring path = MediaFolder() + L"pattern" + std::to_wstring(seconds) + L".avi";
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    {
        EXPECT_TRUE(RunFfmpeg({L"-f", L"lavfi", L"-i", L"testsrc=size=320x240:rate=25", L"-t", std::to_wstring(seconds),
                               L"-c:v", L"mpeg4", L"-q:v", L"4", CToolHost::ToolPath(path)}));
    }
    return path;
}

// The screen's pixels in a rectangle (screen coordinates) as the X server shows them. RGB triples,
// row by row.
struct ScreenArea
{
    int width = 0, height = 0;
    std::string rgb;
    bool operator==(const ScreenArea& other) const
    {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
    COLORREF Pixel(int x, int y) const
    {
        size_t at = (static_cast<size_t>(y) * width + x) * 3;
        return RGB((BYTE)rgb[at], (BYTE)rgb[at + 1], (BYTE)rgb[at + 2]);
    }
};

ScreenArea CaptureScreen(const RECT& rect)
{
    ScreenArea area;
    std::wstring file = MediaFolder() + L"screen.ppm";
    ::DeleteFileW(file.c_str());
    wchar_t geometry[64];
    _snwprintf(geometry, 63, L"%ldx%ld+%ld+%ld", rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
    if (!CToolHost::RunToEnd(L"/usr/bin/import",
                             {L"-window", L"root", L"-crop", geometry, L"-depth", L"8", L"ppm:" + LinuxPath(file)},
                             kHarnessTimeoutMs))
        return area;
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) return area;
    // "P6\n<w> <h>\n<maximum>\n" then the samples, one byte each up to 255, else two (high first).
    int width = 0, height = 0, maximum = 0, consumed = 0;
    if (sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &consumed) != 3) return area;
    const size_t start = static_cast<size_t>(consumed) + 1;
    const size_t sampleBytes = maximum > 255 ? 2 : 1;
    const size_t samples = static_cast<size_t>(width) * height * 3;
    if (bytes.size() < start + samples * sampleBytes) return area;
    area.width = width;
    area.height = height;
    area.rgb.resize(samples);
    for (size_t i = 0; i < samples; ++i) area.rgb[i] = bytes[start + i * sampleBytes];
    return area;
}

RECT ScreenRectOf(HWND window)
{
    RECT rect = {};
    ::GetClientRect(window, &rect);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// How many colours an area shows, counted up to 64.
size_t ColoursOf(const ScreenArea& area)
{
    std::set<COLORREF> seen;
    for (int y = 0; y < area.height && seen.size() < 64; ++y)
        for (int x = 0; x < area.width && seen.size() < 64; ++x) seen.insert(area.Pixel(x, y));
    return seen.size();
}

// The clip's test pattern shows in many colours; the playing background is one.
const size_t kLeastPatternColours = 16;

// The screen of a window, kept in the build's "screenshots" folder (beside the test programs'
// folder), written under a name of this process first and then renamed.
void KeepScreenshot(HWND window, const std::wstring& name)
{
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    const std::wstring folder = ThisExecutableFolder() + L"\\..\\screenshots\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring partial = folder + std::to_wstring(::GetCurrentProcessId()) + L"-" + name;
    wchar_t geometry[64];
    _snwprintf(geometry, 63, L"%ldx%ld+%ld+%ld", rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
    ASSERT_TRUE(CToolHost::RunToEnd(L"/usr/bin/import",
                                    {L"-window", L"root", L"-crop", geometry, L"png:" + LinuxPath(partial)},
                                    kHarnessTimeoutMs));
    EXPECT_TRUE(::MoveFileExW(partial.c_str(), (folder + name).c_str(), MOVEFILE_REPLACE_EXISTING)) << ::GetLastError();
}

// The play/pause button's glyph on screen: the play triangle is dark in its middle column, the
// pause look has a light gap between its two bars. -1 when no glyph shows.
int ShowsPauseLook(HWND button)
{
    ScreenArea area = CaptureScreen(ScreenRectOf(button));
    auto dark = [&](int x, int y)
    {
        const COLORREF c = area.Pixel(x, y);
        return GetRValue(c) < 100 && GetGValue(c) < 110 && GetBValue(c) < 160;
    };
    int left = area.width, right = -1, top = area.height, bottom = -1;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            if (dark(x, y))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return -1;
    const int middle = (left + right) / 2;
    for (int y = top; y <= bottom; ++y)
        if (dark(middle, y)) return 0;
    return 1;
}

// The button's look once it has been painted as `wanted` (the click and the repaint that follows
// it are handled by the program in its own time), or the last look seen when it never was.
int PlayButtonLookBecomes(HWND button, int wanted)
{
    int seen = -1;
    PumpUntil([&] { return (seen = ShowsPauseLook(button)) == wanted; }, kHarnessTimeoutMs);
    return seen;
}

// A frame the encoder process reports it handed to a window (one a second at most).
struct HandedFrame
{
    int number = 0;
    double at = 0; // stream time
    std::string window, picture;
    int width = 0, height = 0;
};

struct PreviewProgram : ::testing::Test
{
    TempProgramFolder folder;
    ExternalProcess program;
    HWND main = nullptr;
    std::wstring outputFolder;

    void SetUp() override
    {
        EnsureToolHost();
        ASSERT_TRUE(folder.Valid());
        outputFolder = folder.File(L"out\\");
        ::CreateDirectoryW(outputFolder.c_str(), nullptr);
        // Snapshots go to the output folder.
        ASSERT_TRUE(::WritePrivateProfileStringW(L"General Setting", L"Output Folder", outputFolder.c_str(),
                                                 folder.File(L"Settings.ini").c_str()));
        ASSERT_TRUE(program.Start(folder.File(L"Reelmill.exe")));
        main = WaitForMainWindow(program.Id(), kMainTitle);
        ASSERT_TRUE(main);
    }
    void TearDown() override
    {
        if (program.Running()) program.Terminate();
        EXPECT_TRUE(PumpUntil([&] { return RunningEncoderChildren(program.Id()).empty(); }));
    }

    HWND Control(int id) const { return ::GetDlgItem(main, id); }
    // A click on a button of the main window, as the button reports it; Send waits until the
    // program has handled it, Post does not (a snapshot's notice is a modal box).
    void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        DWORD_PTR result = 0;
        EXPECT_TRUE(::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kCommandPatienceMs, &result))
            << "message " << message << " not handled";
    }
    void Click(int id) { Send(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Control(id)); }
    void PostClick(int id) { ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Control(id)); }
    int SliderPos() const
    {
        DWORD_PTR pos = 0;
        ::SendMessageTimeoutW(Control(IDC_PREVIEW_POSITION), TBM_GETPOS, 0, 0, SMTO_NORMAL, kHarnessTimeoutMs, &pos);
        return static_cast<int>(pos);
    }
    std::wstring TimeText() const { return WindowText(Control(IDC_TIME_EDIT)); }
    std::vector<DWORD> Encoders() const { return RunningEncoderChildren(program.Id()); }
    std::vector<LogLine> Log() const { return ReadLog(folder.File(L"Log\\VQLog.txt")); }
    std::vector<std::string> EncoderLines(const char* containing) const
    {
        std::vector<std::string> found;
        for (const LogLine& line : Log())
            if (line.level == 3 && line.text.find(containing) != std::string::npos) found.push_back(line.text);
        return found;
    }
    std::vector<HandedFrame> HandedFrames() const
    {
        std::vector<HandedFrame> frames;
        for (const std::string& line : EncoderLines(" handed to window "))
        {
            HandedFrame frame;
            char window[16] = {}, picture[16] = {};
            if (sscanf(line.c_str(), "EncoderProxy: frame %d at %lf s handed to window %15s (%dx%d), picture %15s",
                       &frame.number, &frame.at, window, &frame.width, &frame.height, picture) != 6)
                continue;
            frame.window = window;
            frame.picture = picture;
            frames.push_back(frame);
        }
        return frames;
    }
    // The preview picture as the screen shows it.
    ScreenArea Preview() const { return CaptureScreen(ScreenRectOf(Control(IDC_PREVIEW_PICTURE))); }
    // Waits until the preview shows the clip's pattern other than `unlike` (the still, or the
    // picture seen before); what it showed last.
    ScreenArea PreviewShowsPatternOtherThan(const ScreenArea& unlike)
    {
        ScreenArea now;
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                now = Preview();
                return now.width > 0 && !(now == unlike) && ColoursOf(now) >= kLeastPatternColours;
            },
            kHarnessTimeoutMs))
            << ColoursOf(now) << " colours on the screen\n"
            << LogText();
        return now;
    }
    std::string LogText() const
    {
        std::string text = "log:\n";
        for (const LogLine& line : Log()) text += line.raw + "\n";
        return text;
    }

    // Adds a file as a user does: Add, the file's path typed into the open-file dialog, Open.
    void AddThroughTheOpenFileDialog(const std::wstring& path)
    {
        PostClick(IDC_ADD_FILES);
        HWND dialog = nullptr;
        HWND name = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                WindowQuery query;
                query.processId = program.Id();
                query.className = L"#32770";
                query.visibleOnly = true;
                for (HWND candidate : FindTopWindows(query))
                {
                    name = FindControl(candidate, cmb13);
                    if (name == nullptr) name = FindControl(candidate, edt1);
                    if (name != nullptr)
                    {
                        dialog = candidate;
                        return true;
                    }
                }
                return false;
            },
            kHarnessTimeoutMs))
            << "no open-file dialog";
        ::SendMessageW(name, WM_SETTEXT, 0, (LPARAM)path.c_str());
        PressButton(FindControl(dialog, IDOK));
        // The row is there when the list shows instead of its empty picture, and the add is over
        // when its probing process has gone.
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(Control(IDC_FILE_GRID)) != FALSE; }, kAddPatienceMs))
            << LogText();
        ASSERT_TRUE(PumpUntil([&] { return Encoders().empty(); }));
    }
    // A click on the first row of the file list.
    void ClickFirstRow()
    {
        HWND grid = Control(IDC_FILE_GRID);
        HWND cells = nullptr;
        long largest = 0;
        for (HWND child = ::GetWindow(grid, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        {
            RECT rect;
            ::GetClientRect(child, &rect);
            if (::IsWindowVisible(child) && rect.right * rect.bottom > largest)
            {
                largest = rect.right * rect.bottom;
                cells = child;
            }
        }
        ASSERT_TRUE(cells);
        Send(cells, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 8));
        Send(cells, WM_LBUTTONUP, 0, MAKELPARAM(60, 8));
    }
    // Play on the selected row: exactly one fresh encoder process plays it.
    DWORD PlayAndExpectOneFreshEncoder()
    {
        std::vector<DWORD> before = Encoders();
        Click(IDC_PLAY);
        std::vector<DWORD> after;
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                after = Encoders();
                return after.size() == 1;
            },
            kHarnessTimeoutMs));
        EXPECT_EQ(1u, after.size());
        if (after.size() != 1) return 0;
        EXPECT_TRUE(std::find(before.begin(), before.end(), after[0]) == before.end()) << "a fresh process";
        return after[0];
    }
    void CloseAndExpectCleanExit()
    {
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.WaitForExit(kProgramEndPatienceMs)) << LogText();
        EXPECT_EQ(0u, program.ExitCode());
    }
};

} // namespace

TEST_F(PreviewProgram, PlayShowsMovingFramesFollowsThePositionPausesAndEndsWithTheWindowReset)
{
    const std::wstring clip = PatternClip(30);
    // Nothing in the list, nothing selected: Play starts nothing.
    Click(IDC_PLAY);
    PumpFor(1000);
    EXPECT_TRUE(Encoders().empty());
    EXPECT_EQ(0, ShowsPauseLook(Control(IDC_PLAY)));

    AddThroughTheOpenFileDialog(clip);
    ClickFirstRow();
    const ScreenArea still = Preview();
    ASSERT_GT(still.width, 0);
    ASSERT_NE(0u, PlayAndExpectOneFreshEncoder()) << LogText();
    EXPECT_EQ(1, PlayButtonLookBecomes(Control(IDC_PLAY), 1));

    // The preview picture shows the clip on the screen: its pattern in many colours, moving.
    const ScreenArea first = PreviewShowsPatternOtherThan(still);
    const ScreenArea second = PreviewShowsPatternOtherThan(first);
    ASSERT_NO_FATAL_FAILURE(KeepScreenshot(main, L"preview-main-window.png"));
    // The encoder process handed the frames to the preview picture, scaled to fit it.
    HWND picture = Control(IDC_PREVIEW_PICTURE);
    RECT client = {};
    ::GetClientRect(picture, &client);
    char window[16];
    snprintf(window, sizeof(window), "%08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(picture)));
    std::vector<HandedFrame> frames;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            frames = HandedFrames();
            return frames.size() >= 2;
        },
        kHarnessTimeoutMs))
        << LogText();
    ASSERT_GE(frames.size(), 2u);
    for (const HandedFrame& frame : frames)
    {
        EXPECT_EQ(window, frame.window);
        // The decoder scales the 320x240 clip to the picture, keeping its proportions.
        EXPECT_LE(std::abs(frame.width * 3 - frame.height * 4), 4) << frame.width << "x" << frame.height;
        EXPECT_TRUE(frame.width == client.right || frame.height == client.bottom)
            << frame.width << "x" << frame.height << " in " << client.right << "x" << client.bottom;
    }
    EXPECT_LT(frames[0].at, frames[1].at);
    EXPECT_NE(frames[0].picture, frames[1].picture);
    // Position reports move the slider and the time edit.
    ASSERT_TRUE(PumpUntil([&] { return SliderPos() >= 10; })) << LogText();
    EXPECT_TRUE(PumpUntil([&] { return TimeText().find(L"//00:00:30") != std::wstring::npos; }))
        << WideToUtf8(TimeText());
    // Pause: the position and the picture hold still. The encoder says when it holds playback,
    // after every report and frame of the running playback.
    Click(IDC_PLAY);
    EXPECT_EQ(0, PlayButtonLookBecomes(Control(IDC_PLAY), 0));
    ASSERT_TRUE(PumpUntil([&] { return !EncoderLines("EncoderProxy: playback held at ").empty(); })) << LogText();
    double heldAt = -1;
    ASSERT_EQ(1, sscanf(EncoderLines("EncoderProxy: playback held at ").back().c_str(),
                        "EncoderProxy: playback held at %lf s", &heldAt));
    const int held = SliderPos();
    EXPECT_LE(held, static_cast<int>(heldAt) * 10);
    const size_t handed = HandedFrames().size();
    // Frames handed over just before the hold may still be on their way to the screen.
    ScreenArea paused = Preview();
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            ScreenArea now = Preview();
            const bool same = now == paused;
            paused = now;
            return same;
        }));
    PumpFor(1500);
    EXPECT_EQ(held, SliderPos());
    EXPECT_EQ(handed, HandedFrames().size()) << "frames handed over while paused\n" << LogText();
    // The last frame stays on the screen.
    EXPECT_GE(ColoursOf(paused), kLeastPatternColours);
    EXPECT_FALSE(paused == still);
    EXPECT_TRUE(Preview() == paused) << "the picture moved while paused";

    // Resume: the picture goes on from the held frame (the first frame after a hold is always
    // logged), not from seconds later, and moves on the screen again.
    Click(IDC_PLAY);
    EXPECT_EQ(1, PlayButtonLookBecomes(Control(IDC_PLAY), 1));
    ASSERT_TRUE(PumpUntil([&] { return HandedFrames().size() > handed; })) << LogText();
    const double kOneFrame = 1.0 / 25;
    EXPECT_GT(HandedFrames()[handed].at, heldAt) << LogText();
    EXPECT_LT(HandedFrames()[handed].at, heldAt + kOneFrame + 0.001) << LogText();
    PreviewShowsPatternOtherThan(paused);

    // The end of the clip resets the play look, the slider and the time edit. The rest of the clip
    // plays at its own pace first: its length, and the harness's patience beyond it.
    ASSERT_TRUE(PumpUntil([&] { return Encoders().empty(); }, 30000 + kHarnessTimeoutMs)) << LogText();
    EXPECT_TRUE(PumpUntil([&] { return SliderPos() == 0 && TimeText() == L"00:00:00//00:00:00"; }))
        << SliderPos() << " " << WideToUtf8(TimeText());
    EXPECT_EQ(0, PlayButtonLookBecomes(Control(IDC_PLAY), 0));
    EXPECT_TRUE(PumpUntil([&] { return !EncoderLines("playback ended").empty(); })) << LogText();
    EXPECT_EQ(1u, EncoderLines("playback ended").size());
    // The still is back.
    EXPECT_TRUE(PumpUntil([&] { return Preview() == still; })) << ColoursOf(Preview()) << " colours";
    CloseAndExpectCleanExit();
}

TEST_F(PreviewProgram, ADraggedSliderIsHeldAndSeeksOnceOnReleaseAndClosingEndsTheEncoder)
{
    AddThroughTheOpenFileDialog(PatternClip(30));
    ClickFirstRow();
    const DWORD encoder = PlayAndExpectOneFreshEncoder();
    ASSERT_NE(0u, encoder);
    ASSERT_TRUE(PumpUntil([&] { return SliderPos() >= 10; })) << LogText();

    // The user drags the thumb to the middle and holds it there: the slider reports the drag to
    // the window as a trackbar does (under Wine a release ends the drag twice).
    HWND slider = Control(IDC_PREVIEW_POSITION);
    auto scroll = [&](int code, int pos)
    {
        Send(main, WM_HSCROLL, MAKEWPARAM(code, pos), (LPARAM)slider);
    };
    for (int pos : {60, 100, 150})
    {
        Send(slider, TBM_SETPOS, TRUE, pos);
        scroll(SB_THUMBTRACK, pos);
    }
    const int held = SliderPos();
    ASSERT_EQ(150, held);
    const std::wstring heldTime = TimeText();
    PumpFor(2000); // position reports come all the while
    EXPECT_EQ(held, SliderPos()) << "moved while held";
    EXPECT_EQ(heldTime, TimeText());
    EXPECT_TRUE(EncoderLines("seek to").empty());

    scroll(SB_THUMBPOSITION, held);
    scroll(SB_ENDSCROLL, 0);
    scroll(SB_ENDSCROLL, 0);
    char expected[64];
    snprintf(expected, sizeof(expected), "EncoderProxy: seek to %d.%d00 s", held / 10, held % 10);
    ASSERT_TRUE(PumpUntil([&] { return !EncoderLines("seek to").empty(); }))
        << "slider " << SliderPos() << ", encoders " << Encoders().size() << "\n"
        << LogText();
    // The position follows the player again, from the released place.
    ASSERT_TRUE(PumpUntil([&] { return SliderPos() >= (held / 10 + 1) * 10; })) << LogText();
    std::vector<std::string> seeks = EncoderLines("seek to");
    ASSERT_EQ(1u, seeks.size()) << LogText();
    EXPECT_EQ(expected, seeks[0]);
    // The picture goes on from there: frames of the new place are handed over and move on the
    // screen.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            const std::vector<HandedFrame> frames = HandedFrames();
            return !frames.empty() && frames.back().at >= held / 10.0;
        }))
        << LogText();
    const ScreenArea sought = PreviewShowsPatternOtherThan(ScreenArea());
    PreviewShowsPatternOtherThan(sought);

    // Closing the window while it plays ends the encoder process.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, encoder);
    ASSERT_TRUE(process);
    CloseAndExpectCleanExit();
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, kHarnessTimeoutMs));
    ::CloseHandle(process);
}

TEST_F(PreviewProgram, ASnapshotIsARealImageAndAKilledEncoderGivesAFailureWithinTheBound)
{
    AddThroughTheOpenFileDialog(PatternClip(30));
    ClickFirstRow();
    const ScreenArea still = Preview();
    const DWORD encoder = PlayAndExpectOneFreshEncoder();
    ASSERT_NE(0u, encoder);
    ASSERT_TRUE(PumpUntil([&] { return SliderPos() >= 10; })) << LogText();

    PostClick(IDC_SNAPSHOT);
    MessageBoxInfo box = WaitForMessageBox(program.Id(), kCommandPatienceMs);
    ASSERT_TRUE(box.window) << LogText();
    const std::wstring prefix = L"Capture complete, saved as ";
    ASSERT_EQ(0u, box.text.find(prefix)) << WideToUtf8(box.text);
    const std::wstring path = box.text.substr(prefix.size());
    EXPECT_EQ(0u, path.find(outputFolder)) << WideToUtf8(path);
    int width = 0, height = 0;
    ASSERT_TRUE(ReadBitmapSize(path, width, height));
    EXPECT_EQ(320, width);
    EXPECT_EQ(240, height);
    ASSERT_TRUE(DismissMessageBox(box));

    // The encoder dies; the next snapshot fails within the bound and says so.
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, encoder);
    ASSERT_TRUE(process);
    PreviewShowsPatternOtherThan(still);
    ::TerminateProcess(process, 9);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, kHarnessTimeoutMs));
    ::CloseHandle(process);
    // The picture of a dead process does not stay: the still comes back.
    EXPECT_TRUE(PumpUntil([&] { return Preview() == still; })) << ColoursOf(Preview()) << " colours";
    const ULONGLONG start = ::GetTickCount64();
    PostClick(IDC_SNAPSHOT);
    box = WaitForMessageBox(program.Id(), kHarnessTimeoutMs);
    ASSERT_TRUE(box.window) << LogText();
    EXPECT_EQ(L"Capture failed, no image was saved.", box.text);
    EXPECT_LT(::GetTickCount64() - start, 30000u);
    ASSERT_TRUE(DismissMessageBox(box));

    // The program goes on: the preview plays again.
    EXPECT_EQ(0, SliderPos());
    ASSERT_NE(0u, PlayAndExpectOneFreshEncoder()) << LogText();
    ASSERT_TRUE(PumpUntil([&] { return SliderPos() >= 10; })) << LogText();
    CloseAndExpectCleanExit();
}
