// What a new user meets in Reelmill.exe, driven from outside: a row unticked in the file list
// stays unticked through moves and profile changes and is not converted; the main window during a
// job (disabled round buttons keep their see-through look), saved as a screenshot under the build
// folder for a person to look at.
#include <gtest/gtest.h>
#include <gdiplus.h>
#include <string>
#include <utility>
#include <vector>
#include "support/ExternalProcess.h"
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

const DWORD kJobTimeoutMs = 180000;
const int kFileGrid = 1000;
const int kGridCells = 1; // the grid's cell area, a child of the grid
const int kMoveUp = 1003;
const int kTickColumnWidth = 35;
const int kInputSampleX = kTickColumnWidth + 4;       // inside the input column, left of its centred text
const int kRoundButtons[] = {1006, 1007, 1008, 1121}; // about, help, home page, general settings
const COLORREF kDarkFace = RGB(73, 76, 104);

struct FirstUseFixture : ::testing::Test
{
    ConvertingProgram app;
    HWND main = nullptr;

    void SetUp() override { ASSERT_TRUE(app.folder.Valid()); }
    void TearDown() override
    {
        if (app.program.Running()) app.program.Terminate();
    }
    std::string LogText() const { return ReadFileBytes(app.folder.File(L"Log\\VQLog.txt")); }
    size_t CountLines(const std::string& text) const
    {
        size_t n = 0;
        for (const LogLine& line : ReadLog(app.folder.File(L"Log\\VQLog.txt")))
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }
    // Sends the main window a message and waits, with the harness's patience, until it is handled.
    // Not "abort if hung": Wine calls a window hung once its thread has taken no message for five
    // seconds, which a busy machine reaches, and then does not send the message at all.
    bool SendAndWait(UINT message) const
    {
        DWORD_PTR result = 0;
        return ::SendMessageTimeoutW(main, message, 0, 0, SMTO_NORMAL, kHarnessTimeoutMs, &result) != 0;
    }
    // Waits until the program has handled everything posted to it so far.
    void Settle() const { ASSERT_TRUE(SendAndWait(WM_NULL)); }
    HWND Cells() const { return ::GetDlgItem(::GetDlgItem(main, kFileGrid), kGridCells); }
    // The rows the cell area shows, read down a line of pixels in the input column beside its
    // centred text: row backgrounds between grid lines, white, and the current row's yellow.
    struct RowsSeen
    {
        std::vector<std::pair<int, int>> spans; // each row's background, top and bottom
        int current = -1;
        std::vector<COLORREF> colours; // down the line, each change
    };
    RowsSeen SeeRows() const
    {
        RowsSeen seen;
        HWND cells = Cells();
        RECT client;
        if (!::GetClientRect(cells, &client)) return seen;
        POINT origin = {0, 0};
        ::ClientToScreen(cells, &origin);
        HDC dc = ::GetDC(nullptr);
        int top = -1;
        bool yellow = false;
        for (int y = 0; y <= client.bottom; ++y)
        {
            const COLORREF c = y < client.bottom ? ::GetPixel(dc, origin.x + kInputSampleX, origin.y + y) : CLR_INVALID;
            if (y < client.bottom && (seen.colours.empty() || seen.colours.back() != c)) seen.colours.push_back(c);
            const bool white = c == RGB(255, 255, 255);
            const bool current = c != CLR_INVALID && GetRValue(c) >= 240 && GetGValue(c) >= 240 && GetBValue(c) <= 160;
            if (white || current)
            {
                if (top < 0) top = y, yellow = false;
                yellow = yellow || current;
            }
            else if (top >= 0)
            {
                if (yellow) seen.current = static_cast<int>(seen.spans.size());
                seen.spans.push_back({top, y});
                top = -1;
            }
        }
        ::ReleaseDC(nullptr, dc);
        return seen;
    }
    // Waits until the list shows row `row` as the current one.
    ::testing::AssertionResult ShowsCurrentRow(int row)
    {
        RowsSeen seen;
        if (PumpUntil(
                [&]
                {
                    seen = SeeRows();
                    return seen.current == row;
                }))
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "the current row shown is " << seen.current << ", not " << row << "; colours down the list:";
        for (COLORREF c : seen.colours) failure << " " << std::hex << c;
        return failure;
    }
    // How much of the current row's tick cell is drawn dark: the box's frame, and its tick when
    // it has one; -1 while no row shows as the current one. The row's background, whatever its
    // colour, counts for nothing.
    int TickCellInk() const
    {
        const RowsSeen seen = SeeRows();
        if (seen.current < 0) return -1;
        POINT origin = {0, 0};
        ::ClientToScreen(Cells(), &origin);
        HDC dc = ::GetDC(nullptr);
        int ink = 0;
        for (int y = seen.spans[seen.current].first; y < seen.spans[seen.current].second; ++y)
            for (int x = 0; x < kTickColumnWidth; ++x)
            {
                const COLORREF c = ::GetPixel(dc, origin.x + x, origin.y + y);
                if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96) ++ink;
            }
        ::ReleaseDC(nullptr, dc);
        return ink;
    }
    // A key pressed and released on the cell area; the program's own message loop translates the
    // press into its character. The caller waits for what the key does.
    void Key(UINT key)
    {
        ::PostMessageW(Cells(), WM_KEYDOWN, key, 1);
        ::PostMessageW(Cells(), WM_KEYUP, key, 0xC0000001);
    }
    // Makes row `row` of the list the current one, in the index column, with the keyboard alone (a
    // click posted from outside leaves the grid a press without the pointer, which it may take for
    // the start of a drag): page up to the first row, then down, each step seen done before the
    // next.
    ::testing::AssertionResult GoToRow(int row)
    {
        Key(VK_PRIOR);
        ::testing::AssertionResult shown = ShowsCurrentRow(0);
        for (int i = 0; shown && i < row; ++i)
        {
            Key(VK_DOWN);
            shown = ShowsCurrentRow(i + 1);
        }
        return shown;
    }
    // The space bar on the current row's ticked box, until the box shows no tick.
    ::testing::AssertionResult Untick()
    {
        const int ticked = TickCellInk();
        Key(VK_SPACE);
        int ink = ticked;
        if (ticked > 0 && PumpUntil([&] { return (ink = TickCellInk()) >= 0 && ink < ticked; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the current row's tick box kept its tick (dark pixels " << ticked << ", then " << ink << ")";
    }
    void Press(int id)
    {
        PressButton(::GetDlgItem(main, id));
        Settle();
    }
};

// The path of the build folder's screenshots: beside the test programs' folder.
std::wstring ScreenshotFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder = folder.substr(0, folder.find_last_of(L'\\')); // tests-bin
    folder = folder.substr(0, folder.find_last_of(L'\\') + 1) + L"screenshots";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// What the screen shows of a window (its frame included), as a PNG file.
bool SaveWindowPng(HWND window, const std::wstring& path)
{
    RECT rect;
    if (!::GetWindowRect(window, &rect)) return false;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const BOOL copied = ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    bool saved = false;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (copied && Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok)
    {
        {
            // image/png
            const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
            Gdiplus::Bitmap image(bitmap, nullptr);
            saved = image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
        }
        Gdiplus::GdiplusShutdown(token);
    }
    ::DeleteObject(bitmap);
    return saved;
}

// Four pixels of a round button as the screen shows them, each a sixth of the button in from a
// corner: beside the round picture, inside the square its image fills.
std::vector<COLORREF> Corners(HWND control)
{
    RECT rect;
    ::GetWindowRect(control, &rect);
    const int dx = (rect.right - rect.left) / 6, dy = (rect.bottom - rect.top) / 6;
    HDC screen = ::GetDC(nullptr);
    std::vector<COLORREF> corners = {::GetPixel(screen, rect.left + dx, rect.top + dy),
                                     ::GetPixel(screen, rect.right - 1 - dx, rect.top + dy),
                                     ::GetPixel(screen, rect.left + dx, rect.bottom - 1 - dy),
                                     ::GetPixel(screen, rect.right - 1 - dx, rect.bottom - 1 - dy)};
    ::ReleaseDC(nullptr, screen);
    return corners;
}

} // namespace

TEST_F(FirstUseFixture, AnUntickedRowStaysUntickedThroughMovesAndProfileChangesAndIsNotConverted)
{
    const std::vector<std::wstring> clips = MakeClips(L"tickclip", 3, 1, L"160x120");
    app.WriteSettings(kMp4ProfileId, 1);
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    ASSERT_NE(nullptr, Cells());

    // The second row is unticked with the space bar on its index cell.
    ASSERT_TRUE(GoToRow(1));
    ASSERT_TRUE(Untick());
    // It moves up to the top, and the current row with it; the profile button chooses the profile
    // again, which rewrites every row; then another row moves.
    Press(kMoveUp);
    ASSERT_TRUE(ShowsCurrentRow(0));
    ASSERT_TRUE(SendAndWait(WM_APP + 0x93));
    ASSERT_TRUE(GoToRow(2));
    Press(kMoveUp);
    ASSERT_TRUE(ShowsCurrentRow(1));

    app.PressStart(main);
    const MessageBoxInfo end = WaitForMessageBox(app.program.Id(), kJobTimeoutMs);
    ASSERT_NE(nullptr, end.window) << LogText();
    EXPECT_EQ(L"Mission accomplished!", end.text) << LogText();
    ASSERT_TRUE(DismissMessageBox(end, IDOK));
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));

    EXPECT_EQ(2u, CountLines("Begin convert file:")) << LogText();
    EXPECT_EQ(0u, CountLines("Begin convert file:" + std::string(CStringA(clips[1].c_str())))) << LogText();
    EXPECT_TRUE(FileExists(app.OutputFor(clips[0], L"mp4")));
    EXPECT_FALSE(FileExists(app.OutputFor(clips[1], L"mp4"))) << "the unticked row was converted";
    EXPECT_TRUE(FileExists(app.OutputFor(clips[2], L"mp4")));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(FirstUseFixture, DuringAJobTheRoundButtonsKeepTheirLookAndTheWindowIsSavedAsAScreenshot)
{
    const std::vector<std::wstring> clips = MakeClips(L"shotclip", 2, 30, L"640x360");
    app.WriteSettings(kMp4ProfileId, 1);
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    ::SetForegroundWindow(main);
    ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
    Settle();
    ASSERT_TRUE(PumpUntilIdle());
    // The look each round button has when disabled, taken before the job: the job must show it.
    auto repainted = [&]
    {
        return PumpUntil(
            [&]
            {
                for (int id : kRoundButtons)
                    if (::GetUpdateRect(::GetDlgItem(main, id), nullptr, FALSE)) return false;
                return true;
            });
    };
    std::vector<std::vector<COLORREF>> idle, disabled;
    for (int id : kRoundButtons) idle.push_back(Corners(::GetDlgItem(main, id)));
    for (int id : kRoundButtons) ::EnableWindow(::GetDlgItem(main, id), FALSE);
    ASSERT_TRUE(repainted());
    Settle();
    for (int id : kRoundButtons) disabled.push_back(Corners(::GetDlgItem(main, id)));
    for (int id : kRoundButtons) ::EnableWindow(::GetDlgItem(main, id), TRUE);
    ASSERT_TRUE(repainted());
    Settle();

    app.PressStart(main);
    // The first conversion runs and the window shows the job.
    ASSERT_TRUE(PumpUntil([&] { return CountLines("EncoderProxy: ffmpeg ") > 0; }, 60000)) << LogText();
    ASSERT_FALSE(::IsWindowEnabled(::GetDlgItem(main, kRoundButtons[0])));
    Settle();
    // Each disabled button has painted itself again since it was disabled.
    ASSERT_TRUE(repainted());
    ::SetForegroundWindow(main);
    Settle();
    const std::wstring shot = ScreenshotFolder() + L"\\main-window-job.png";
    EXPECT_TRUE(SaveWindowPng(main, shot));
    for (size_t i = 0; i < std::size(kRoundButtons); ++i)
    {
        SCOPED_TRACE(kRoundButtons[i]);
        const std::vector<COLORREF> during = Corners(::GetDlgItem(main, kRoundButtons[i]));
        EXPECT_NE(idle[i], disabled[i]) << "a disabled button looks enabled";
        for (size_t k = 0; k < during.size(); ++k)
        {
            EXPECT_NE(kDarkFace, during[k]) << "corner " << k;
            EXPECT_EQ(disabled[i][k], during[k]) << "corner " << k;
        }
    }

    app.PressStart(main); // the Start button stops the job
    const MessageBoxInfo end = WaitForMessageBox(app.program.Id(), kJobTimeoutMs);
    ASSERT_NE(nullptr, end.window) << LogText();
    EXPECT_EQ(L"Mission Stopped", end.text);
    ASSERT_TRUE(DismissMessageBox(end, IDOK));
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(app.outputFolder), 30000));
    EXPECT_TRUE(app.Close(main)) << LogText();
}
