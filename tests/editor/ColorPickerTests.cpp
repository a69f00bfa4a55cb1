// The colour picker over an owner-drawn button of a recording parent, driven with the real cursor:
// the palette's pixels, picking with the eyedropper (cells, grid lines, the lower strip, any window
// on the screen), where the palette opens, the eyedropper cursor's planes, the custom-colour
// dialog, and a palette closed behind the picker's back.
#include <afxwin.h>
#include <commdlg.h>
#include <colordlg.h>
#include <atomic>
#include <memory>
#include <thread>
#include <gtest/gtest.h>
#include "EditorMouse.h"
#include "editor/ColorPicker.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"

using testsupport::kLParam;
using testsupport::kParent;
using testsupport::kPosted;
using testsupport::kWParam;
using testsupport::MemoryCanvas;
using testsupport::MessageRecorder;

namespace
{
const UINT kPickerId = 1255;
const int kButtonWidth = 40, kButtonHeight = 20;

// A cell's centre in the palette's client area.
POINT CellCentre(int column, int row) { return POINT{10 * column + 4, 10 * row + 4}; }

// A topmost window of one known colour on the screen, for the eyedropper to pick.
struct Swatch
{
    explicit Swatch(COLORREF colour) : brush(colour)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = (HBRUSH)brush.GetSafeHandle();
        wc.lpszClassName = L"KnownColourWindow";
        if (!::RegisterClassW(&wc)) return;
        window = ::CreateWindowExW(WS_EX_TOPMOST, L"KnownColourWindow", L"", WS_POPUP | WS_VISIBLE, 400, 400, 80, 60,
                                   nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~Swatch()
    {
        if (window != nullptr) ::DestroyWindow(window);
        ::UnregisterClassW(L"KnownColourWindow", ::GetModuleHandleW(nullptr));
    }
    CBrush brush;
    HWND window = nullptr;
};

class ColourPicker : public ::testing::Test
{
protected:
    void SetUp() override { CreatePicker(30, 30); }
    void CreatePicker(int hostX, int hostY)
    {
        ASSERT_NE(nullptr,
                  testsupport::CreateHostWindow(m_host, testsupport::HostOptions().Popup().Visible().Topmost().At(
                                                            hostX, hostY, kButtonWidth + 20, kButtonHeight + 20)));
        HWND button = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, kButtonWidth,
                                        kButtonHeight, m_host.m_hWnd, (HMENU)(UINT_PTR)kPickerId,
                                        ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, button);
        ASSERT_TRUE(m_picker.SubclassWindow(button));
        m_recorder.reset(new MessageRecorder(m_picker.m_hWnd, true));
        m_recorder->RecordOnly({WM_COMMAND});
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    void TearDown() override
    {
        editortest::ReleaseLeftButton();
        m_recorder.reset();
        if (m_picker.IsPaletteOpen() && ::IsWindow(m_picker.GetPaletteWindow()))
            ::DestroyWindow(m_picker.GetPaletteWindow());
        m_picker.DestroyWindow();
        m_host.DestroyWindow();
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    // Presses the picker's button (and holds it): the palette opens under the cursor's control.
    void PressPicker()
    {
        ASSERT_TRUE(editortest::MoveTo(m_picker.m_hWnd, kButtonWidth / 2, kButtonHeight / 2));
        ASSERT_TRUE(editortest::LeftDown());
        ASSERT_TRUE(m_picker.IsPaletteOpen());
        ASSERT_TRUE(::IsWindowVisible(m_picker.GetPaletteWindow()));
        ASSERT_EQ(m_picker.GetPaletteWindow(), ::GetCapture());
        m_recorder->Clear();
    }
    // Moves the held cursor to a point of the palette's client area.
    void MoveInPalette(POINT client)
    {
        ASSERT_TRUE(editortest::MoveTo(m_picker.GetPaletteWindow(), client.x, client.y));
    }
    // Releases the button and lets the palette's and the picker's posts run.
    void Release()
    {
        ASSERT_TRUE(editortest::LeftUp());
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    std::vector<testsupport::ExpectedMessage> Clicked() const
    {
        return {{WM_COMMAND, kParent | kPosted | kWParam | kLParam, MAKEWPARAM(kPickerId, BN_CLICKED),
                 (LPARAM)m_picker.m_hWnd}};
    }

    CWnd m_host;
    CColorPicker m_picker;
    std::unique_ptr<MessageRecorder> m_recorder;
};

// Answers the system colour dialog from another thread (the test's thread sits in its modal
// loop): types the colour into the dialog's fields, then presses `button`.
class ColourDialogAnswer
{
public:
    ColourDialogAnswer(COLORREF colour, int button)
        : m_thread(
              [this, colour, button]
              {
                  testsupport::WindowQuery query;
                  query.processId = ::GetCurrentProcessId();
                  query.className = L"#32770";
                  query.visibleOnly = true;
                  HWND dialog = testsupport::WaitForTopWindow(query, testsupport::kHarnessTimeoutMs);
                  if (dialog == nullptr) return;
                  // The colour as a user types it into the red, green and blue fields.
                  const std::pair<int, BYTE> fields[] = {{COLOR_RED, GetRValue(colour)},
                                                         {COLOR_GREEN, GetGValue(colour)},
                                                         {COLOR_BLUE, GetBValue(colour)}};
                  for (const auto& field : fields) ::SetDlgItemInt(dialog, field.first, field.second, FALSE);
                  testsupport::PressButton(::GetDlgItem(dialog, button));
                  m_answered = true;
              })
    {
    }
    ~ColourDialogAnswer()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    bool Answered()
    {
        if (m_thread.joinable()) m_thread.join();
        return m_answered;
    }

private:
    std::atomic<bool> m_answered{false};
    std::thread m_thread;
};
}

TEST(ColourPalette, CellsHoldTwelveGreysAndTheColourCube)
{
    const BYTE greys[12] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(RGB(greys[row], greys[row], greys[row]), CColorPicker::PaletteCellColor(19 * row));
    struct Case
    {
        int column, row;
        COLORREF colour;
    } cases[] = {{1, 0, RGB(0, 0, 0)},         {1, 5, RGB(255, 0, 0)},      {6, 5, RGB(255, 255, 0)},
                 {7, 0, RGB(0, 0, 51)},        {18, 5, RGB(255, 255, 102)}, {1, 6, RGB(0, 0, 153)},
                 {18, 11, RGB(255, 255, 255)}, {2, 3, RGB(153, 51, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, CColorPicker::PaletteCellColor(c.column + 19 * c.row)) << c.column << ", " << c.row;
    EXPECT_EQ(CString(L"#123456"), CColorPicker::FormatHexColor(RGB(0x12, 0x34, 0x56)));
    EXPECT_EQ(CString(L"#FF0000"), CColorPicker::FormatHexColor(0x0000FF));
}

TEST(ColourPalette, OpensBelowTheButtonOrAboveItAndStaysOnTheScreen)
{
    struct Case
    {
        RECT button;
        POINT at;
    } cases[] = {
        {{100, 100, 140, 120}, {100, 119}},    // below, left edges together
        {{1250, 100, 1280, 120}, {1089, 119}}, // right edge: moved left
        {{-20, 100, 20, 120}, {0, 119}},       // left of the screen
        {{100, 1004, 140, 1024}, {100, 873}},  // bottom edge: above
        {{100, 874, 140, 875}, {100, 874}},    // just fits below
        {{100, 874, 140, 876}, {100, 725}},
    };
    for (const Case& c : cases)
    {
        const CPoint at = CColorPicker::PalettePosition(c.button, 1280, 1024);
        EXPECT_EQ(c.at.x, at.x) << c.button.left << "," << c.button.top;
        EXPECT_EQ(c.at.y, at.y) << c.button.left << "," << c.button.top;
    }
}

TEST(ColourPalette, EyedropperCursorHasThePipettesPlanes)
{
    const BYTE andPlane[32] = {0xFF, 0xF1, 0xFF, 0xE0, 0xFF, 0xC0, 0xFF, 0x00, 0xFF, 0x81, 0xFF,
                               0x03, 0xFE, 0x07, 0xFC, 0x17, 0xF8, 0x3F, 0xF0, 0x7F, 0xE0, 0xFF,
                               0xC1, 0xFF, 0x83, 0xFF, 0x87, 0xFF, 0x0F, 0xFF, 0x3F, 0xFF};
    const BYTE xorPlane[32] = {0x00, 0x00, 0x00, 0x0C, 0x00, 0x08, 0x00, 0x10, 0x00, 0x00, 0x00,
                               0x40, 0x00, 0xE0, 0x01, 0xC0, 0x03, 0x80, 0x07, 0x00, 0x0E, 0x00,
                               0x1C, 0x00, 0x38, 0x00, 0x30, 0x00, 0x40, 0x00, 0x00, 0x00};
    CColorPicker picker;
    const int width = ::GetSystemMetrics(SM_CXCURSOR), height = ::GetSystemMetrics(SM_CYCURSOR);
    ASSERT_NE(nullptr, picker.GetEyedropperCursor());
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(picker.GetEyedropperCursor(), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(0u, info.xHotspot);
    EXPECT_EQ(15u, info.yHotspot);
    EXPECT_EQ(nullptr, info.hbmColor);
    ASSERT_NE(nullptr, info.hbmMask);
    BITMAP mask = {};
    ASSERT_TRUE(::GetObjectW(info.hbmMask, sizeof(mask), &mask));
    ASSERT_EQ(width, mask.bmWidth);
    ASSERT_EQ(2 * height, mask.bmHeight); // the AND plane above the XOR plane
    const int stride = mask.bmWidthBytes;
    std::vector<BYTE> bits(stride * mask.bmHeight);
    ASSERT_EQ((LONG)bits.size(), ::GetBitmapBits(info.hbmMask, (LONG)bits.size(), bits.data()));
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width / 8; ++column)
        {
            const bool corner = row < 16 && column < 2;
            const BYTE expectedAnd = corner ? andPlane[2 * row + column] : 0xFF;
            const BYTE expectedXor = corner ? xorPlane[2 * row + column] : 0x00;
            EXPECT_EQ(expectedAnd, bits[row * stride + column]) << "AND row " << row << " byte " << column;
            EXPECT_EQ(expectedXor, bits[(height + row) * stride + column]) << "XOR row " << row << " byte " << column;
        }
    }
    ::DeleteObject(info.hbmMask);
    // Sizes outside 16 to 99 give no cursor.
    EXPECT_EQ(nullptr, CColorPicker::CreateEyedropperCursor(15, 32));
    EXPECT_EQ(nullptr, CColorPicker::CreateEyedropperCursor(32, 100));
    HCURSOR small = CColorPicker::CreateEyedropperCursor(16, 16);
    EXPECT_NE(nullptr, small);
    ::DestroyCursor(small);
}

TEST_F(ColourPicker, StartsWithTheButtonFaceAndSetColorAlwaysTellsTheParent)
{
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), m_picker.GetColor());
    m_picker.SetColor(0xAB123456);
    EXPECT_EQ(0x123456u, m_picker.GetColor());
    m_picker.SetColor(0x123456); // the same colour is told again
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    std::vector<testsupport::ExpectedMessage> twice = Clicked();
    twice.push_back(twice[0]);
    EXPECT_MESSAGES(*m_recorder, twice);
}

TEST_F(ColourPicker, ButtonShowsItsColourInASunkenEdgeWithAnArrowBox)
{
    m_picker.SetColor(RGB(0x12, 0x34, 0x56));
    MemoryCanvas canvas(kButtonWidth, kButtonHeight, RGB(1, 2, 3));
    m_picker.SendMessage(WM_ERASEBKGND, (WPARAM)canvas.dc());
    const COLORREF colour = RGB(0x12, 0x34, 0x56), face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW), white = RGB(255, 255, 255);
    EXPECT_EQ(white, canvas.Pixel(0, 0)); // raised frame while closed
    EXPECT_EQ(dark, canvas.Pixel(kButtonWidth - 1, kButtonHeight - 1));
    EXPECT_EQ(face, canvas.Pixel(1, 1));
    EXPECT_EQ(dark, canvas.Pixel(5, 2));                  // sunken edge: dark top
    EXPECT_EQ(dark, canvas.Pixel(2, 5));                  // and left
    EXPECT_EQ(white, canvas.Pixel(5, kButtonHeight - 3)); // white bottom
    EXPECT_EQ(white, canvas.Pixel(kButtonWidth - 3, 5));  // and right
    RECT inside = {3, 3, kButtonWidth - 9, kButtonHeight - 3};
    EXPECT_EQ((kButtonWidth - 12) * (kButtonHeight - 6), canvas.CountColour(inside, colour));
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(kButtonWidth - 6, kButtonHeight - 6)); // the arrow's top row
    EXPECT_EQ(face, canvas.Pixel(kButtonWidth - 3, kButtonHeight - 3));         // the arrow box
}

TEST_F(ColourPicker, PalettePixelsFollowTheTableAndAPickedCellBecomesTheColour)
{
    m_picker.SetColor(RGB(10, 20, 30));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    PressPicker();
    const HWND palette = m_picker.GetPaletteWindow();
    CRect window;
    ::GetWindowRect(palette, &window);
    CRect button;
    m_picker.GetWindowRect(&button);
    EXPECT_EQ(CRect(button.left, button.bottom - 1, button.left + 191, button.bottom + 149), window);
    EXPECT_EQ(CString(L"ColorPalette"), testsupport::ClassName(palette).c_str());
    EXPECT_EQ(CString(L"Palatte"), testsupport::WindowText(palette).c_str());
    EXPECT_NE(0, ::GetWindowLongW(palette, GWL_EXSTYLE) & WS_EX_TOPMOST);

    MemoryCanvas canvas(189, 148);
    HDC screen = ::GetDC(palette);
    ::BitBlt(canvas.dc(), 0, 0, 189, 148, screen, 0, 0, SRCCOPY);
    ::ReleaseDC(palette, screen);
    for (int index = 0; index < 228; ++index)
    {
        const POINT centre = CellCentre(index % 19, index / 19);
        EXPECT_EQ(CColorPicker::PaletteCellColor(index), canvas.Pixel(centre.x, centre.y)) << "cell " << index;
        EXPECT_EQ(CColorPicker::PaletteCellColor(index), canvas.Pixel(centre.x - 4, centre.y + 4)) << "cell " << index;
    }
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(14, 54));         // column 1, row 5
    EXPECT_EQ(RGB(255, 255, 0), canvas.Pixel(64, 54));       // column 6, row 5
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(9, 30));            // a grid line
    EXPECT_EQ(RGB(10, 20, 30), canvas.Pixel(20, 130));       // the preview: the colour at opening
    EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), canvas.Pixel(60, 140)); // the lower strip

    MoveInPalette(CellCentre(3, 2));
    MoveInPalette(CellCentre(1, 5));
    // The cell is highlighted and the preview shows its colour with its hex text.
    MemoryCanvas tracking(189, 148);
    screen = ::GetDC(palette);
    ::BitBlt(tracking.dc(), 0, 0, 189, 148, screen, 0, 0, SRCCOPY);
    ::ReleaseDC(palette, screen);
    EXPECT_EQ(RGB(255, 0, 0), tracking.Pixel(20, 130));
    RECT leftEdge = {10, 50, 11, 59}; // dotted by the focus rectangle
    EXPECT_LT(tracking.CountColour(leftEdge, RGB(255, 0, 0)), 9);
    EXPECT_EQ(CColorPicker::PaletteCellColor(19 * 2 + 3), tracking.Pixel(30, 21)); // the old highlight is gone
    RECT text = {78, 125, 150, 143};
    EXPECT_GT(tracking.CountColour(text, RGB(0, 0, 0)), 20);
    Release();
    EXPECT_EQ(0x0000FFu, m_picker.GetColor());
    EXPECT_MESSAGES(*m_recorder, Clicked());
    EXPECT_FALSE(m_picker.IsPaletteOpen());
    EXPECT_FALSE(::IsWindow(palette));
    WNDCLASSW wc;
    EXPECT_FALSE(::GetClassInfoW(AfxGetInstanceHandle(), L"ColorPalette", &wc)); // unregistered at closing
}

TEST_F(ColourPicker, ReleaseOnAGridLineKeepsTheLastHighlightedColour)
{
    PressPicker();
    MoveInPalette(CellCentre(6, 5));
    MoveInPalette(POINT{69, 54}); // the line right of column 6
    Release();
    EXPECT_EQ(RGB(255, 255, 0), m_picker.GetColor());
    EXPECT_MESSAGES(*m_recorder, Clicked());
}

// A user quicker than the palette's first paint (a loaded machine): the move reaches the palette
// before anything else is pumped, and still picks the colour of the cell under the pointer.
TEST_F(ColourPicker, AMoveBeforeThePalettesFirstPaintPicksTheCellsColour)
{
    const POINT press = {kButtonWidth / 2, kButtonHeight / 2};
    m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    const HWND palette = m_picker.GetPaletteWindow();
    ASSERT_NE(nullptr, palette);
    const POINT yellow = CellCentre(6, 5);
    ::SendMessageW(palette, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(yellow.x, yellow.y));
    ::SendMessageW(palette, WM_LBUTTONUP, 0, MAKELPARAM(yellow.x, yellow.y));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(RGB(255, 255, 0), m_picker.GetColor());
    EXPECT_FALSE(m_picker.IsPaletteOpen());
}

// Away from the palette the eyedropper takes the screen's colour; back on the cell that is still
// highlighted, the cell's colour is the one picked again.
TEST_F(ColourPicker, BackOnTheHighlightedCellAfterTheEyedropperPicksTheCellAgain)
{
    Swatch swatch(RGB(0x12, 0x34, 0x56));
    ASSERT_NE(nullptr, swatch.window);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    PressPicker();
    MoveInPalette(CellCentre(6, 5));
    ASSERT_TRUE(editortest::MoveTo(swatch.window, 30, 20)); // the eyedropper takes the swatch's colour
    MoveInPalette(CellCentre(6, 5));
    Release();
    EXPECT_EQ(RGB(255, 255, 0), m_picker.GetColor());
}

TEST_F(ColourPicker, ReleaseOnTheLowerStripChangesNothing)
{
    m_picker.SetColor(RGB(10, 20, 30));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    PressPicker();
    MoveInPalette(CellCentre(6, 5));
    EXPECT_EQ(m_picker.GetEyedropperCursor(), ::GetCursor());
    MoveInPalette(POINT{100, 130});
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_ARROW), ::GetCursor()); // the arrow over the lower strip
    Release();
    EXPECT_EQ(RGB(10, 20, 30), m_picker.GetColor());
    EXPECT_MESSAGES(*m_recorder, {});
    EXPECT_FALSE(m_picker.IsPaletteOpen());
}

TEST_F(ColourPicker, DraggingOverAnyWindowPicksItsColour)
{
    const COLORREF known = RGB(0x12, 0x34, 0x56);
    Swatch swatch(known);
    ASSERT_NE(nullptr, swatch.window);
    ASSERT_TRUE(testsupport::PumpUntilIdle());

    PressPicker();
    ASSERT_TRUE(editortest::MoveTo(swatch.window, 30, 20));
    ASSERT_TRUE(editortest::MoveTo(swatch.window, 40, 30));
    EXPECT_EQ(m_picker.GetEyedropperCursor(), ::GetCursor()); // the eyedropper away from the palette
    Release();
    EXPECT_EQ(known, m_picker.GetColor());
    EXPECT_MESSAGES(*m_recorder, Clicked());
}

TEST_F(ColourPicker, ACustomColourIsTakenOnOkAndNotOnCancel)
{
    m_picker.SetColor(RGB(10, 20, 30));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    const COLORREF custom = RGB(0x21, 0x43, 0x65);
    for (int button : {IDCANCEL, IDOK})
    {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        PressPicker();
        // Over the custom-colour button the palette lets go of the mouse, so that it can be clicked.
        HWND custom100 = ::GetDlgItem(m_picker.GetPaletteWindow(), CColorPicker::kCustomButtonId);
        ASSERT_NE(nullptr, custom100);
        ASSERT_TRUE(editortest::MoveTo(custom100, 8, 8));
        ASSERT_TRUE(editortest::MoveTo(custom100, 9, 9));
        EXPECT_NE(m_picker.GetPaletteWindow(), ::GetCapture());
        ASSERT_TRUE(editortest::LeftUp());
        ColourDialogAnswer answer(custom, button);
        ASSERT_TRUE(editortest::LeftDown());
        ASSERT_TRUE(editortest::LeftUp()); // the click opens the dialog; the answer closes it
        ASSERT_TRUE(answer.Answered());
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_FALSE(m_picker.IsPaletteOpen());
        if (button == IDOK)
        {
            EXPECT_EQ(custom, m_picker.GetColor());
            EXPECT_MESSAGES(*m_recorder, Clicked());
        }
        else
        {
            EXPECT_EQ(RGB(10, 20, 30), m_picker.GetColor());
            EXPECT_MESSAGES(*m_recorder, {});
        }
    }
}

TEST_F(ColourPicker, APaletteClosedAnotherWayLetsTheNextPressOpenItAgain)
{
    PressPicker();
    ASSERT_TRUE(editortest::LeftUp()); // a release without a move leaves the palette open
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_TRUE(m_picker.IsPaletteOpen());
    ::SendMessageW(m_picker.GetPaletteWindow(), WM_CLOSE, 0, 0);
    ASSERT_FALSE(::IsWindow(m_picker.GetPaletteWindow()));
    ASSERT_TRUE(testsupport::PumpUntilIdle());

    PressPicker(); // the class is still registered: no error, a new palette
    MoveInPalette(CellCentre(1, 5));
    Release();
    EXPECT_EQ(0x0000FFu, m_picker.GetColor());
    EXPECT_MESSAGES(*m_recorder, Clicked());
}

TEST(ColourPickerAtTheCorner, OpensThePaletteFullyOnTheScreenAboveTheButton)
{
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    CWnd host;
    ASSERT_NE(nullptr, testsupport::CreateHostWindow(host, testsupport::HostOptions().Popup().Visible().Topmost().At(
                                                               screenWidth - kButtonWidth, screenHeight - kButtonHeight,
                                                               kButtonWidth, kButtonHeight)));
    HWND button =
        ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, kButtonWidth, kButtonHeight,
                          host.m_hWnd, (HMENU)(UINT_PTR)kPickerId, ::GetModuleHandleW(nullptr), nullptr);
    CColorPicker picker;
    ASSERT_TRUE(picker.SubclassWindow(button));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_TRUE(editortest::MoveTo(button, kButtonWidth / 2, kButtonHeight / 2));
    ASSERT_TRUE(editortest::LeftDown());
    ASSERT_TRUE(picker.IsPaletteOpen());
    CRect palette;
    ::GetWindowRect(picker.GetPaletteWindow(), &palette);
    EXPECT_EQ(screenWidth - 191, palette.left);
    EXPECT_EQ(screenHeight - 151, palette.top);
    EXPECT_LE(palette.right, screenWidth);
    EXPECT_LE(palette.bottom, screenHeight);
    EXPECT_LT(palette.top, screenHeight - kButtonHeight); // above the button's top
    ASSERT_TRUE(editortest::LeftUp());
    ::DestroyWindow(picker.GetPaletteWindow());
    picker.DestroyWindow();
    host.DestroyWindow();
}
