// What a new user meets in Reelmill.exe, driven from outside: a row unticked in the file list
// stays unticked through moves and profile changes and is not converted; names in Japanese, Chinese
// and Greek drawn with their own characters in the file list; the main window during a job
// (disabled round buttons keep their see-through look). The windows are saved as screenshots under
// the build folder for a person to look at.
#include <gtest/gtest.h>
#include <gdiplus.h>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "support/ExternalProcess.h"
#include "support/LinuxTools.h"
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
const int kFileGrid = 1000;
const int kGridCells = 1; // the grid's cell area, a child of the grid
const int kMoveUp = 1003;
const int kTickColumnWidth = 35;
const int kInputSampleX = kTickColumnWidth + 4;       // inside the input column, left of its centred text
const int kInputColumn[] = {35, 175};                 // left and right of the input file column
const int kOutputColumn[] = {355, 490};               // and of the output file column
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

// The text of one cell as the screen shows it: which pixels are ink (dark; the cell's background,
// whatever its colour, and the note's red corner are not).
struct InkMask
{
    int width = 0, height = 0;
    std::vector<char> ink;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[y * width + x]; }
    int Count() const { return static_cast<int>(std::count(ink.begin(), ink.end(), 1)); }
    std::string Picture() const
    {
        std::string picture;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x) picture += At(x, y) ? '#' : '.';
            picture += '\n';
        }
        return picture;
    }
};

// The inside of a cell, its grid lines left out: columns [left, right) and the row's background
// span, of a capture of the cell area.
InkMask CellInk(const MemoryCanvas& cells, int left, int right, std::pair<int, int> rowSpan)
{
    const int inset = 3;
    InkMask mask;
    mask.width = right - left - 2 * inset;
    mask.height = rowSpan.second - rowSpan.first;
    if (mask.width <= 0 || mask.height <= 0) return InkMask();
    mask.ink.resize(static_cast<size_t>(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const COLORREF c = cells.Pixel(left + inset + x, rowSpan.first + y);
            mask.ink[y * mask.width + x] = std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) < 128 ? 1 : 0;
        }
    return mask;
}

// The first glyph of a cell's text: its leftmost run of inked pixel columns, cut to its inked rows.
InkMask FirstGlyph(const InkMask& cell)
{
    auto columnInked = [&](int x)
    {
        for (int y = 0; y < cell.height; ++y)
            if (cell.At(x, y)) return true;
        return false;
    };
    int left = 0;
    while (left < cell.width && !columnInked(left)) ++left;
    int right = left;
    while (right < cell.width && columnInked(right)) ++right;
    int top = cell.height, bottom = 0;
    for (int y = 0; y < cell.height; ++y)
        for (int x = left; x < right; ++x)
            if (cell.At(x, y)) top = std::min(top, y), bottom = std::max(bottom, y + 1);
    InkMask glyph;
    if (right == left) return glyph;
    glyph.width = right - left;
    glyph.height = bottom - top;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) glyph.ink.push_back(cell.At(x, y) ? 1 : 0);
    return glyph;
}

// How often `glyph` stands in the cell: the same pixels, with nothing inked above or below them
// (characters of a name may touch their neighbours).
int Occurrences(const InkMask& cell, const InkMask& glyph)
{
    int found = 0;
    for (int top = 0; top + glyph.height <= cell.height; ++top)
        for (int left = 0; left + glyph.width <= cell.width; ++left)
        {
            bool same = true;
            for (int y = -1; same && y <= glyph.height; ++y)
                for (int x = 0; same && x < glyph.width; ++x)
                {
                    const bool inside = x >= 0 && y >= 0 && x < glyph.width && y < glyph.height;
                    same = cell.At(left + x, top + y) == (inside && glyph.At(x, y));
                }
            if (same) ++found;
        }
    return found;
}

// The file list's names, a suite of its own (no conversion runs).
struct FileListNames : FirstUseFixture
{
};

} // namespace

TEST_F(FileListNames, JapaneseChineseAndGreekNamesShowTheirOwnCharacters)
{
    // The list draws with Arial, which the prefix draws with Liberation Sans: it holds Greek but no
    // Chinese characters or kana. Two Malayalam letters, which no face of the prefix holds, show
    // the box a face draws for a character it lacks; no character of the other names may show so.
    const std::vector<std::wstring> names = {L"\u0d05 \u0d06 clip", L"\u6771\u4eac clip", L"\u5317\u4eac clip",
                                             L"\u0391\u03b8\u03ae\u03bd\u03b1 clip"};
    const std::vector<std::string> languages = {"Malayalam", "Japanese", "Chinese", "Greek"};
    const std::wstring clip = MakeClips(L"nameclip", 1, 1, L"160x120")[0];
    const std::wstring media = MakeTempFolder(L"names");
    ASSERT_FALSE(media.empty());
    struct Remove
    {
        std::wstring folder;
        ~Remove() { DeleteFolder(folder); }
    } removeMedia{media};
    std::vector<std::wstring> sources;
    for (size_t i = 0; i < names.size(); ++i)
    {
        sources.push_back(media + L"\\" + names[i] + L".avi");
        ASSERT_TRUE(::CopyFileW(clip.c_str(), sources.back().c_str(), FALSE)) << languages[i];
    }
    app.WriteSettings(kMp4ProfileId, 1);
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, sources)) << LogText();
    ASSERT_NE(nullptr, Cells());
    ::SetForegroundWindow(main);
    ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
    Settle();
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(Cells()) && !::GetUpdateRect(Cells(), nullptr, FALSE); }));
    // The rows' backgrounds from the top, the last one maybe cut by the list's bottom edge; each
    // row's name is on its first line.
    std::vector<std::pair<int, int>> rows;
    RowsSeen seen;
    const bool shown = PumpUntil(
        [&]
        {
            rows.clear();
            seen = SeeRows();
            for (const std::pair<int, int>& span : seen.spans)
                if (span.second - span.first >= 24 && rows.size() < names.size()) rows.push_back(span);
            return rows.size() == names.size();
        });
    EXPECT_TRUE(SaveWindowPng(main, ScreenshotFolder() + L"\\file-list-names.png"));
    ASSERT_TRUE(shown) << ::testing::PrintToString(seen.spans);
    RECT area;
    ASSERT_TRUE(::GetClientRect(Cells(), &area));
    ::MapWindowPoints(Cells(), nullptr, reinterpret_cast<POINT*>(&area), 2);
    MemoryCanvas cells(area.right - area.left, area.bottom - area.top);
    ASSERT_TRUE(CaptureScreen(area, cells));

    const InkMask missingInput = CellInk(cells, kInputColumn[0], kInputColumn[1], rows[0]);
    const InkMask box = FirstGlyph(missingInput);
    ASSERT_GE(box.width, 3) << missingInput.Picture();
    ASSERT_GE(box.height, 6) << missingInput.Picture();
    for (size_t row = 0; row < names.size(); ++row)
    {
        SCOPED_TRACE(languages[row]);
        for (const int* column : {kInputColumn, kOutputColumn})
        {
            SCOPED_TRACE(column == kInputColumn ? "input file" : "output file");
            const InkMask text = CellInk(cells, column[0], column[1], rows[row]);
            EXPECT_GT(text.Count(), 40) << text.Picture();
            EXPECT_EQ(row == 0 ? 2 : 0, Occurrences(text, box)) << "the box of a missing character:\n"
                                                                << box.Picture() << "the cell:\n"
                                                                << text.Picture();
        }
    }
    EXPECT_TRUE(app.Close(main)) << LogText();
}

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

    ASSERT_TRUE(app.RunJob(main, L"Mission accomplished!", kJobTimeoutMs));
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
    // The first conversion is held at its start until the Stop, however fast the machine converts.
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"shotclip"));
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
    // What a button painted reaches the screen a moment later, later still on a loaded machine: a
    // look is taken once two samples a round trip to the window apart agree, and a change is
    // waited for rather than sampled in passing.
    auto steadyCorners = [&](int id, const std::function<bool(const std::vector<COLORREF>&)>& wanted)
    {
        std::vector<COLORREF> last, now;
        const bool steady = PumpUntil(
            [&]
            {
                Settle();
                last.swap(now);
                now = Corners(::GetDlgItem(main, id));
                return now == last && wanted(now);
            });
        if (!steady) ADD_FAILURE() << "button " << id << " never showed the look waited for";
        return now;
    };
    std::vector<std::vector<COLORREF>> idle, disabled;
    for (int id : kRoundButtons) idle.push_back(steadyCorners(id, [](const std::vector<COLORREF>&) { return true; }));
    for (int id : kRoundButtons) ::EnableWindow(::GetDlgItem(main, id), FALSE);
    ASSERT_TRUE(repainted());
    for (size_t i = 0; i < std::size(kRoundButtons); ++i)
        disabled.push_back(
            steadyCorners(kRoundButtons[i], [&](const std::vector<COLORREF>& c) { return c != idle[i]; }));
    for (int id : kRoundButtons) ::EnableWindow(::GetDlgItem(main, id), TRUE);
    ASSERT_TRUE(repainted());
    for (size_t i = 0; i < std::size(kRoundButtons); ++i)
        steadyCorners(kRoundButtons[i], [&](const std::vector<COLORREF>& c) { return c == idle[i]; });

    app.PressStart(main);
    // The first conversion runs and the window shows the job.
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; }, kJobTimeoutMs)) << LogText();
    ASSERT_FALSE(::IsWindowEnabled(::GetDlgItem(main, kRoundButtons[0])));
    Settle();
    // Each disabled button has painted itself again since it was disabled.
    ASSERT_TRUE(repainted());
    ::SetForegroundWindow(main);
    Settle();
    const std::wstring shot = ScreenshotFolder() + L"\\main-window-job.png";
    EXPECT_TRUE(SaveWindowPng(main, shot));
    // The wait fails the test when the button never shows its disabled look (which differs from
    // its idle one: waited for above); the corners must also stay see-through.
    for (size_t i = 0; i < std::size(kRoundButtons); ++i)
    {
        SCOPED_TRACE(kRoundButtons[i]);
        const std::vector<COLORREF> during =
            steadyCorners(kRoundButtons[i], [&](const std::vector<COLORREF>& c) { return c == disabled[i]; });
        for (size_t k = 0; k < during.size(); ++k) EXPECT_NE(kDarkFace, during[k]) << "corner " << k;
    }

    // The Start button stops the job, while its first conversion is still held.
    ASSERT_TRUE(app.RunJob(main, L"Mission Stopped", kJobTimeoutMs));
    EXPECT_EQ(0, ConversionGateLetThrough(app.folder.Path())) << "the conversion ran before the Stop";
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(app.outputFolder), kHarnessTimeoutMs));
    EXPECT_TRUE(app.Close(main)) << LogText();
}
