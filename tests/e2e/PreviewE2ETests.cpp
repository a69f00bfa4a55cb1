// Preview and snapshots on Reelmill.exe driven from outside: a generated clip with a moving test
// pattern is added through the open-file dialog, played in the preview picture, paused, dragged,
// captured, and its encoder process killed or left behind by a close.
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

// The screen's pixels in a rectangle (screen coordinates) as the X server shows them: another
// process draws into the preview picture, which only the screen holds. RGB triples, row by row.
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
                             60000))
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

struct DrawnFrame
{
    double at = 0; // stream time
    std::string window, picture;
    int width = 0, height = 0, drawnWidth = 0, drawnHeight = 0;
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
        EXPECT_TRUE(::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 90000, &result))
            << "message " << message << " not handled";
    }
    void Click(int id) { Send(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Control(id)); }
    void PostClick(int id) { ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Control(id)); }
    int SliderPos() const
    {
        DWORD_PTR pos = 0;
        ::SendMessageTimeoutW(Control(IDC_PREVIEW_POSITION), TBM_GETPOS, 0, 0, SMTO_NORMAL, 10000, &pos);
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
    // The frames the encoder process reports it drew (one a second at most).
    std::vector<DrawnFrame> DrawnFrames() const
    {
        std::vector<DrawnFrame> frames;
        for (const std::string& line : EncoderLines("EncoderProxy: frame at "))
        {
            DrawnFrame frame;
            char window[16] = {}, picture[16] = {};
            if (sscanf(line.c_str(),
                       "EncoderProxy: frame at %lf s drawn into window %15s (%dx%d into %dx%d), picture %15s",
                       &frame.at, window, &frame.width, &frame.height, &frame.drawnWidth, &frame.drawnHeight,
                       picture) != 7)
                continue;
            frame.window = window;
            frame.picture = picture;
            frames.push_back(frame);
        }
        return frames;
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
            30000))
            << "no open-file dialog";
        ::SendMessageW(name, WM_SETTEXT, 0, (LPARAM)path.c_str());
        PressButton(FindControl(dialog, IDOK));
        // The row is there when the list shows instead of its empty picture, and the add is over
        // when its probing process has gone.
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(Control(IDC_FILE_GRID)) != FALSE; }, 60000)) << LogText();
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
            30000));
        EXPECT_EQ(1u, after.size());
        if (after.size() != 1) return 0;
        EXPECT_TRUE(std::find(before.begin(), before.end(), after[0]) == before.end()) << "a fresh process";
        return after[0];
    }
    void CloseAndExpectCleanExit()
    {
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.WaitForExit(60000)) << LogText();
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
    ASSERT_NE(0u, PlayAndExpectOneFreshEncoder()) << LogText();
    EXPECT_EQ(1, PlayButtonLookBecomes(Control(IDC_PLAY), 1));

    // Frames go into the preview picture. Wine does not put one process's drawing into another
    // process's window on the screen (a capture of the preview area holds a single colour), so the
    // frames are read from the encoder process's report of what it drew: into the preview
    // picture's window, the clip's frames fitted into it, pictures that change as the pattern moves.
    HWND picture = Control(IDC_PREVIEW_PICTURE);
    RECT client = {};
    ::GetClientRect(picture, &client);
    char window[16];
    snprintf(window, sizeof(window), "%08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(picture)));
    std::vector<DrawnFrame> frames;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            frames = DrawnFrames();
            return frames.size() >= 2;
        },
        20000))
        << LogText();
    ASSERT_GE(frames.size(), 2u);
    for (const DrawnFrame& frame : frames)
    {
        EXPECT_EQ(window, frame.window);
        // The decoder scales the 320x240 clip to the picture, keeping its proportions.
        EXPECT_LE(std::abs(frame.width * 3 - frame.height * 4), 4) << frame.width << "x" << frame.height;
        EXPECT_TRUE(frame.drawnWidth == client.right || frame.drawnHeight == client.bottom)
            << frame.drawnWidth << "x" << frame.drawnHeight << " in " << client.right << "x" << client.bottom;
        EXPECT_LE(frame.drawnWidth, client.right);
        EXPECT_LE(frame.drawnHeight, client.bottom);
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
    const size_t drawn = DrawnFrames().size();
    PumpFor(1500);
    EXPECT_EQ(held, SliderPos());
    EXPECT_EQ(drawn, DrawnFrames().size()) << "frames drawn while paused\n" << LogText();

    // Resume: the picture goes on from the held frame (the first frame after a hold is always
    // logged), not from seconds later.
    Click(IDC_PLAY);
    EXPECT_EQ(1, PlayButtonLookBecomes(Control(IDC_PLAY), 1));
    ASSERT_TRUE(PumpUntil([&] { return DrawnFrames().size() > drawn; })) << LogText();
    const double kOneFrame = 1.0 / 25;
    EXPECT_GT(DrawnFrames()[drawn].at, heldAt) << LogText();
    EXPECT_LT(DrawnFrames()[drawn].at, heldAt + kOneFrame + 0.001) << LogText();

    // The end of the clip resets the play look, the slider and the time edit.
    ASSERT_TRUE(PumpUntil([&] { return Encoders().empty(); }, 60000)) << LogText();
    EXPECT_TRUE(PumpUntil([&] { return SliderPos() == 0 && TimeText() == L"00:00:00//00:00:00"; }))
        << SliderPos() << " " << WideToUtf8(TimeText());
    EXPECT_EQ(0, PlayButtonLookBecomes(Control(IDC_PLAY), 0));
    EXPECT_TRUE(PumpUntil([&] { return !EncoderLines("playback ended").empty(); })) << LogText();
    EXPECT_EQ(1u, EncoderLines("playback ended").size());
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

    // Closing the window while it plays ends the encoder process.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, encoder);
    ASSERT_TRUE(process);
    CloseAndExpectCleanExit();
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 10000));
    ::CloseHandle(process);
}

TEST_F(PreviewProgram, ASnapshotIsARealImageAndAKilledEncoderGivesAFailureWithinTheBound)
{
    AddThroughTheOpenFileDialog(PatternClip(30));
    ClickFirstRow();
    const DWORD encoder = PlayAndExpectOneFreshEncoder();
    ASSERT_NE(0u, encoder);
    ASSERT_TRUE(PumpUntil([&] { return SliderPos() >= 10; })) << LogText();

    PostClick(IDC_SNAPSHOT);
    MessageBoxInfo box = WaitForMessageBox(program.Id(), 90000);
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
    ::TerminateProcess(process, 9);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 10000));
    ::CloseHandle(process);
    const ULONGLONG start = ::GetTickCount64();
    PostClick(IDC_SNAPSHOT);
    box = WaitForMessageBox(program.Id(), 60000);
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
