/*
 * A colour button and the pop-up palette it opens, built as an MFC class and a plain Win32 window
 * procedure that talk through messages. A press on the button opens the palette, which takes the
 * mouse capture, follows the pointer over the screen and keeps the colour under it in g_palette.
 * On release the palette posts WM_LBUTTONUP with that colour to the picker, which destroys the
 * palette, stores the colour if it is new and posts BN_CLICKED to its parent. The palette's small
 * button takes another path: the picker closes the palette and runs the system colour dialog.
 */
#include "ColorPicker.h"
#include <windowsx.h>
#include <afxdlgs.h>

namespace
{
const int kCell = 10;           // pitch of the palette's cells: 9 pixels and a black line
const int kColumns = 19;        // the grey column and 18 of the colour cube
const int kRows = 12;           // two bands of 6 rows
const int kGridHeight = 120;    // the cells end here; the lower strip follows
const int kCursorHotSpotY = 15; // the pipette's tip at the bottom-left of its 16 x 16 picture

// Repainted whenever the colour changes: it holds the preview square and the hex text, and ends at
// 150, left of the custom button at 167.
const RECT kLowerStrip = {0, 120, 150, 145};
const RECT kPreviewSquare = {5, 125, 40, 143};

// The pipette, 16 x 16, two bytes a row from the top, the leftmost pixel in the top bit.
const BYTE kEyedropperAnd[32] = {0xFF, 0xF1, 0xFF, 0xE0, 0xFF, 0xC0, 0xFF, 0x00, 0xFF, 0x81, 0xFF,
                                 0x03, 0xFE, 0x07, 0xFC, 0x17, 0xF8, 0x3F, 0xF0, 0x7F, 0xE0, 0xFF,
                                 0xC1, 0xFF, 0x83, 0xFF, 0x87, 0xFF, 0x0F, 0xFF, 0x3F, 0xFF};
// Where an AND bit is 0, the XOR bit chooses black (0) or white (1); where it is 1, an XOR bit of
// 0 leaves the screen as it is. Both tables must keep the same row order.
const BYTE kEyedropperXor[32] = {0x00, 0x00, 0x00, 0x0C, 0x00, 0x08, 0x00, 0x10, 0x00, 0x00, 0x00,
                                 0x40, 0x00, 0xE0, 0x01, 0xC0, 0x03, 0x80, 0x07, 0x00, 0x0E, 0x00,
                                 0x1C, 0x00, 0x38, 0x00, 0x30, 0x00, 0x40, 0x00, 0x00, 0x00};

// One grey for each row of column 0, from white down to black; PaletteCellColor indexes it by row.
const BYTE kGreys[kRows] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};

// One palette at a time: its state belongs to the process, not to a picker.
struct PaletteState
{
    HWND owner = NULL;      // the picker that opened it
    COLORREF current = 0;   // shown in the preview
    COLORREF atOpening = 0; // picked again over the lower strip
    int highlighted = -1;   // kept from one opening to the next
    POINT press = {0, 0};   // the last button press
    bool moved = false;     // the pointer moved since that press
    // Lives from the palette's WM_CREATE to its WM_DESTROY; while it is NULL, PaintPalette falls
    // back to the default GUI font.
    HFONT font = NULL;
    HWND customButton = NULL;
} g_palette;

// The three pens the palette and the picker draw with, made once for the process.
struct Pens
{
    HPEN darkShadow;
    HPEN white;
    HPEN black;
    Pens()
        : darkShadow(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW))),
          white(::CreatePen(PS_SOLID, 1, RGB(255, 255, 255))), black(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)))
    {
    }
    // The struct owns its three handles, so it is handed out by reference only: a copy would
    // delete the same pens a second time.
    ~Pens()
    {
        ::DeleteObject(darkShadow);
        ::DeleteObject(white);
        ::DeleteObject(black);
    }
};

const Pens& ThePens()
{
    // Built on the first drawing call and kept until the process ends, so the dark shadow pen
    // keeps the system colour of that moment.
    static const Pens pens;
    return pens;
}

// LineTo leaves out the end point, so callers pass an end one pixel beyond the last pixel they
// want. The old pen goes back into the DC afterwards because the pens are shared.
void Line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1)
{
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x0, y0, NULL);
    ::LineTo(dc, x1, y1);
    ::SelectObject(dc, old);
}

void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

// The full 10 x 10 square, black line included. Index 21 is column 2 of row 1, which gives {20,
// 10, 30, 20}.
RECT CellSquare(int index)
{
    const int x = kCell * (index % kColumns), y = kCell * (index / kColumns);
    return RECT{x, y, x + kCell, y + kCell};
}

void InvalidateCell(HWND palette, int index)
{
    // -1 stands for no highlighted cell.
    if (index < 0) return;
    RECT square = CellSquare(index);
    ::InvalidateRect(palette, &square, FALSE);
}

// Runs only when the background is erased. Colour and highlight changes invalidate without
// erasing, so the black lines and the grey strip are not drawn again for them.
void DrawGrid(HWND palette, HDC dc)
{
    const Pens& pens = ThePens();
    for (int x = kCell - 1; x < kColumns * kCell; x += kCell) Line(dc, pens.black, x, 0, x, kGridHeight);
    for (int y = kCell - 1; y < kGridHeight; y += kCell) Line(dc, pens.black, 0, y, CColorPicker::kPaletteWidth - 1, y);
    RECT strip = {0, kGridHeight, CColorPicker::kPaletteWidth, CColorPicker::kPaletteHeight};
    ::FillRect(dc, &strip, (HBRUSH)::GetStockObject(LTGRAY_BRUSH));
    // One pixel outside the preview square, so that filling the preview with a new colour leaves
    // the frame intact.
    RECT frame = {kPreviewSquare.left - 1, kPreviewSquare.top - 1, kPreviewSquare.right + 1, kPreviewSquare.bottom + 1};
    ::FrameRect(dc, &frame, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    (void)palette;
}

// Goes through all 228 cells on each paint and leaves it to the clipping of BeginPaint to limit
// what reaches the screen.
void PaintPalette(HWND palette)
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(palette, &ps);
    for (int index = 0; index < kColumns * kRows; ++index)
    {
        RECT square = CellSquare(index);
        // Leaves the cell's last column and row of pixels to the black lines from DrawGrid.
        square.right -= 1;
        square.bottom -= 1;
        Fill(dc, square, CColorPicker::PaletteCellColor(index));
    }
    // DrawFocusRect inverts pixels, so it must come after the cells have been filled; filling them
    // later would wipe the frame out inside the cell.
    if (g_palette.highlighted >= 0)
    {
        RECT square = CellSquare(g_palette.highlighted);
        ::DrawFocusRect(dc, &square);
    }
    Fill(dc, kPreviewSquare, g_palette.current);
    const CString hex = CColorPicker::FormatHexColor(g_palette.current);
    HGDIOBJ oldFont =
        ::SelectObject(dc, g_palette.font != NULL ? (HGDIOBJ)g_palette.font : ::GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::TextOutW(dc, 80, 127, hex, hex.GetLength());
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
    ::EndPaint(palette, &ps);
}

void DrawCustomButton(const DRAWITEMSTRUCT& item)
{
    const Pens& pens = ThePens();
    HDC dc = item.hDC;
    RECT rc = item.rcItem;
    ::FillRect(dc, &rc, (HBRUSH)::GetStockObject(LTGRAY_BRUSH));
    // An exact match: with any further state bit set the button is drawn raised.
    const bool sunken = item.itemState == (ODS_SELECTED | ODS_FOCUS);
    HPEN topLeft = sunken ? pens.black : pens.white;
    HPEN bottomRight = sunken ? pens.white : pens.black;
    Line(dc, topLeft, rc.left, rc.bottom - 1, rc.left, rc.top);
    Line(dc, topLeft, rc.left, rc.top, rc.right - 1, rc.top);
    Line(dc, bottomRight, rc.right - 1, rc.top, rc.right - 1, rc.bottom - 1);
    // Ends at rc.left - 1 because the end point is not drawn; the bottom-left pixel therefore
    // takes this line's colour.
    Line(dc, bottomRight, rc.right - 1, rc.bottom - 1, rc.left - 1, rc.bottom - 1);
    const int shift = sunken ? 1 : 0;
    const COLORREF squares[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0)};
    HGDIOBJ oldPen = ::SelectObject(dc, pens.darkShadow);
    for (int n = 0; n < 3; ++n)
    {
        HBRUSH brush = ::CreateSolidBrush(squares[n]);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        // Each square is 5 pixels wide and starts 2 further right and down, covering offsets 3-7,
        // 5-9 and 7-11, so that later ones overlap earlier ones. A pressed button moves them all
        // by 1.
        const int offset = rc.left + shift + 2 * n;
        const int top = rc.top + shift + 2 * n;
        ::Rectangle(dc, offset + 3, top + 3, offset + 8, top + 8);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(brush);
    }
    ::SelectObject(dc, oldPen);
}

// Reads a pixel through the DC of the window that shows it. That DC starts at the window's outer
// corner, so the screen point is made relative to the window rectangle. CLR_INVALID means that no
// colour could be read.
COLORREF ScreenPixel(HWND window, POINT screen)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    HDC dc = ::GetWindowDC(window);
    if (dc == NULL) return CLR_INVALID;
    const COLORREF color = ::GetPixel(dc, screen.x - rect.left, screen.y - rect.top);
    ::ReleaseDC(window, dc);
    return color;
}

// The eyedropper: the palette holds the capture, so moves anywhere on the screen arrive here.
void TrackMouse(HWND palette, LPARAM lParam)
{
    // The signed macros matter here: with the capture held, a pointer left of or above the palette
    // has negative client coordinates.
    POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(palette, &screen);
    bool onStrip = false;
    // The picker posts the opening press in screen coordinates, so a pointer still resting on that
    // spot changes nothing and does not count as moved.
    if (screen.x != g_palette.press.x || screen.y != g_palette.press.y)
    {
        g_palette.moved = true;
        HWND under = ::WindowFromPoint(screen);
        if (under != NULL)
        {
            const COLORREF pixel = ScreenPixel(under, screen);
            RECT window;
            ::GetWindowRect(palette, &window);
            if (!::PtInRect(&window, screen))
            {
                // An unreadable pixel keeps the last good colour.
                if (pixel != CLR_INVALID) g_palette.current = pixel;
                ::InvalidateRect(palette, &kLowerStrip, FALSE);
            }
            else
            {
                const int dx = screen.x - window.left, dy = screen.y - window.top;
                int index = -1;
                if (dy < kGridHeight)
                {
                    // The offsets count from the window's outer corner, so its one-pixel border
                    // moves the black lines from client 9, 19... to 10, 20..., the multiples of
                    // the pitch, which select no cell. With dx 25 and dy 13 the index is 2 + 19 *
                    // 1 = 21.
                    if (dx % kCell != 0 && dy % kCell != 0) index = dx / kCell + kColumns * (dy / kCell);
                    // A column past the last one would otherwise be taken for the first cell of
                    // the next row.
                    if (dx / kCell >= kColumns) index = -1;
                }
                else
                {
                    // A release over the strip thus returns the colour the picker already has, and
                    // the palette closes without a BN_CLICKED.
                    g_palette.current = g_palette.atOpening;
                    if (under == g_palette.customButton)
                        ::ReleaseCapture(); // so that the button can be clicked
                    else
                        onStrip = true;
                }
                // The cell under the pointer gives the colour even when it is still the highlighted
                // one: the eyedropper may have taken another colour away from the palette since.
                if (index != -1 && pixel != CLR_INVALID && pixel != g_palette.current)
                {
                    g_palette.current = pixel;
                    ::InvalidateRect(palette, &kLowerStrip, FALSE);
                }
                // Both the cell that loses the highlight and the one that gains it need a repaint;
                // moves within one cell cause none.
                if (index != g_palette.highlighted)
                {
                    InvalidateCell(palette, g_palette.highlighted);
                    if (index != -1) InvalidateCell(palette, index);
                    ::InvalidateRect(palette, &kLowerStrip, FALSE);
                    g_palette.highlighted = index;
                }
            }
        }
    }
    ::PostMessageW(g_palette.owner, WM_SETCURSOR, 0, onStrip ? HTCLIENT : 0);
}

// The palette never changes the picker directly: picks and the custom button are posted to the
// owner, which destroys the palette later, outside the handler that reported them.
LRESULT CALLBACK PaletteProc(HWND palette, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_CREATE:
        {
            const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            g_palette.owner = static_cast<HWND>(create->lpCreateParams);
            // Only a placeholder for the first paint, which OpenPalette forces before the posted
            // WM_PALETTE_SETCOLOR is handled.
            g_palette.current = ::GetSysColor(COLOR_BTNFACE);
            g_palette.font = ::CreateFontW(-12, 0, 0, 0, 400, FALSE, FALSE, FALSE, 134, 3, 2, 1, 2, L"\u5B8B\u4F53");
            g_palette.customButton =
                ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 167, 126, 16, 16, palette,
                                  (HMENU)(UINT_PTR)CColorPicker::kCustomButtonId, create->hInstance, NULL);
            ::ShowWindow(g_palette.customButton, SW_SHOW);
            return 0;
        }
        case WM_PALETTE_SETCOLOR:
            g_palette.current = g_palette.atOpening = (COLORREF)wParam;
            ::InvalidateRect(palette, &kLowerStrip, FALSE); // painted before this came
            return 0;
        case WM_ERASEBKGND: DrawGrid(palette, (HDC)wParam); return 1;
        case WM_PAINT: PaintPalette(palette); return 0;
        case WM_DRAWITEM:
            if (wParam == CColorPicker::kCustomButtonId)
            {
                DrawCustomButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            }
            break;
        case WM_COMMAND: ::PostMessageW(g_palette.owner, WM_PALETTE_CUSTOMCOLOR, 0, 0); return 0;
        case WM_LBUTTONDOWN:
            // The opening press arrives here in screen coordinates, a real press on the palette in
            // client ones.
            g_palette.press.x = GET_X_LPARAM(lParam);
            g_palette.press.y = GET_Y_LPARAM(lParam);
            g_palette.moved = false;
            ::InvalidateRect(palette, &kPreviewSquare, FALSE);
            return 0;
        case WM_MOUSEMOVE: TrackMouse(palette, lParam); return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) break;
            // Losing the activation picks like a release.
            [[fallthrough]];
        case WM_LBUTTONUP:
            // Without movement, a release picks only at the position of the press. The opening
            // press is in screen coordinates and the release in client ones, so a plain click on
            // the picker normally leaves the palette open, while a later click on a cell matches
            // itself and picks.
            if (g_palette.moved ||
                (GET_X_LPARAM(lParam) == g_palette.press.x && GET_Y_LPARAM(lParam) == g_palette.press.y))
                ::PostMessageW(g_palette.owner, WM_LBUTTONUP, (WPARAM)g_palette.current, lParam);
            return 0;
        case WM_DESTROY:
            if (g_palette.font != NULL) ::DeleteObject(g_palette.font);
            g_palette.font = NULL;
            g_palette.customButton = NULL;
            return 0;
        default: break;
    }
    return ::DefWindowProcW(palette, message, wParam, lParam);
}
}

BEGIN_MESSAGE_MAP(CColorPicker, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CColorPicker::CColorPicker()
    : m_crColor(::GetSysColor(COLOR_BTNFACE)), m_hPalette(NULL), m_bPaletteOpen(FALSE),
      m_hEyedropper(CreateEyedropperCursor(::GetSystemMetrics(SM_CXCURSOR), ::GetSystemMetrics(SM_CYCURSOR)))
{
}

CColorPicker::~CColorPicker()
{
    if (m_hEyedropper != NULL) ::DestroyCursor(m_hEyedropper);
}

// Places the 16 x 16 picture in the top-left corner of a cursor of the requested size. The upper
// limit keeps the planes within their buffers: a width of 99 needs 14 bytes a row, and there are
// at most 99 rows.
HCURSOR CColorPicker::CreateEyedropperCursor(int width, int height)
{
    if (width < 16 || height < 16 || width >= 100 || height >= 100) return NULL;
    // A width of 32 gives 47 / 16 = 2 words, so 4 bytes a row.
    const int rowBytes = (width + 15) / 16 * 2; // rows of whole 16-bit words
    BYTE andPlane[100 * 14];
    BYTE xorPlane[100 * 14];
    // AND bits of 1 with XOR bits of 0 are transparent, so whatever the picture does not cover
    // stays invisible.
    memset(andPlane, 0xFF, sizeof(andPlane));
    memset(xorPlane, 0x00, sizeof(xorPlane));
    for (int row = 0; row < 16; ++row)
    {
        andPlane[row * rowBytes] = kEyedropperAnd[2 * row];
        andPlane[row * rowBytes + 1] = kEyedropperAnd[2 * row + 1];
        xorPlane[row * rowBytes] = kEyedropperXor[2 * row];
        xorPlane[row * rowBytes + 1] = kEyedropperXor[2 * row + 1];
    }
    return ::CreateCursor(AfxGetInstanceHandle(), 0, kCursorHotSpotY, width, height, andPlane, xorPlane);
}

COLORREF CColorPicker::PaletteCellColor(int index)
{
    const int column = index % kColumns, row = index / kColumns;
    // Indexes outside 0 to 227 give black; the test must come before kGreys is read.
    if (index < 0 || row >= kRows) return 0;
    if (column == 0) return RGB(kGreys[row], kGreys[row], kGreys[row]);
    const int band = row / 6, r = row % 6;
    // Red grows down the 6 rows of a band, while k (0 to 35) picks green and blue across both
    // bands. Index 21 has r = 1 and k = 1, so RGB(51, 51, 0); index 132, the last cell of row 6,
    // has r = 0 and k = 35, so RGB(0, 255, 255).
    const int k = 18 * band + (column - 1);
    return RGB(51 * r, 51 * (k % 6), 51 * (k / 6));
}

CString CColorPicker::FormatHexColor(COLORREF color)
{
    CString text;
    // A COLORREF keeps red in its lowest byte, so printing the number itself would swap red and
    // blue. RGB(255, 128, 0) becomes "#FF8000".
    text.Format(_T("#%02X%02X%02X"), GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

// On a 1920 x 1080 screen, a button with left 1800 and bottom 1000 first gives (1800, 999). x is
// cut to 1920 - 191 = 1729, and since 999 is over 1080 - 150 = 930, y becomes 1000 - 151 = 849.
// The left edge is checked last, so it wins on a screen narrower than the palette.
CPoint CColorPicker::PalettePosition(const RECT& button, int screenWidth, int screenHeight)
{
    CPoint at(button.left, button.bottom - 1);
    if (screenWidth - kPaletteWidth < at.x) at.x = screenWidth - kPaletteWidth;
    if (at.x < 0) at.x = 0;
    if (at.y > screenHeight - kPaletteHeight) at.y = button.bottom - (kPaletteHeight + 1);
    return at;
}

void CColorPicker::SetColor(COLORREF color)
{
    // Stored before the notification is posted, so the parent finds the new colour when it calls
    // GetColor.
    m_crColor = color & 0xFFFFFF;
    HWND parent = ::GetParent(m_hWnd);
    if (parent != NULL) ::PostMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
    if (m_hWnd != NULL) Invalidate();
}

BOOL CColorPicker::OpenPalette()
{
    // A palette closed behind the picker's back (WM_CLOSE, its owner going) is closed here too.
    if (m_bPaletteOpen && !::IsWindow(m_hPalette))
    {
        m_hPalette = NULL;
        m_bPaletteOpen = FALSE;
    }
    if (!m_bPaletteOpen)
    {
        HINSTANCE instance = AfxGetInstanceHandle();
        WNDCLASSW wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = PaletteProc;
        wc.hInstance = instance;
        wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = COLOR_PALETTE_CLASS;
        // The class may still be registered, for instance after a palette that was closed without
        // ClosePalette; that is no error.
        if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) AfxThrowResourceException();

        CClientDC dc(this);
        const int screenWidth = dc.GetDeviceCaps(HORZRES), screenHeight = dc.GetDeviceCaps(VERTRES);
        CRect button;
        GetWindowRect(&button);
        const CPoint at = PalettePosition(button, screenWidth, screenHeight);
        // The picker is passed twice: as the owner window and as the creation parameter from which
        // WM_CREATE takes g_palette.owner.
        m_hPalette =
            ::CreateWindowExW(WS_EX_TOPMOST, COLOR_PALETTE_CLASS, L"Palatte", WS_POPUP | WS_VISIBLE | WS_BORDER, at.x,
                              at.y, kPaletteWidth, kPaletteHeight, m_hWnd, NULL, instance, m_hWnd);
        if (m_hPalette == NULL) return FALSE;
    }
    ::PostMessageW(m_hPalette, WM_PALETTE_SETCOLOR, (WPARAM)m_crColor, 0);
    ::ShowWindow(m_hPalette, SW_SHOW);
    // Painted now: the eyedropper reads its colours from the screen, and a pointer quicker than
    // the first WM_PAINT would otherwise pick the unpainted window's black.
    ::UpdateWindow(m_hPalette);
    ::SetCapture(m_hPalette);
    m_bPaletteOpen = TRUE;
    return TRUE;
}

void CColorPicker::ClosePalette()
{
    // The window has to go first, since a class cannot be unregistered while a window of it
    // exists. The IsWindow test covers a palette that was already destroyed.
    if (m_hPalette != NULL && ::IsWindow(m_hPalette)) ::DestroyWindow(m_hPalette);
    ::UnregisterClassW(COLOR_PALETTE_CLASS, AfxGetInstanceHandle());
    m_hPalette = NULL;
    m_bPaletteOpen = FALSE;
}

void CColorPicker::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The base class comes first because a button takes the mouse capture on a press; the palette
    // must take it afterwards to receive the moves and the release.
    CButton::OnLButtonDown(nFlags, point);
    ShowPalette(point);
}

// A press soon after the last one at the same spot arrives as a double click; it opens the
// palette all the same, or the button would seem dead to a user who picks twice in a row.
void CColorPicker::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CButton::OnLButtonDblClk(nFlags, point);
    ShowPalette(point);
}

void CColorPicker::ShowPalette(CPoint point)
{
    if (!OpenPalette()) return;
    CPoint screen = point;
    ClientToScreen(&screen);
    ::PostMessageW(m_hPalette, WM_LBUTTONDOWN, (WPARAM)m_crColor, MAKELPARAM(screen.x, screen.y));
    CWnd* parent = GetParent();
    // The picker draws no frame while the palette is open, so the parent is asked to repaint the
    // area behind it.
    if (parent != NULL)
    {
        CRect rect;
        GetWindowRect(&rect);
        parent->ScreenToClient(&rect);
        parent->InvalidateRect(&rect);
    }
    Invalidate(); // no frame while the palette is open
}

void CColorPicker::OnPalettePicked(COLORREF picked)
{
    ClosePalette();
    // An unchanged colour needs only a repaint, which brings the frame back; the parent is not
    // told.
    if (picked == m_crColor)
        Invalidate();
    else
        SetColor(picked);
}

LRESULT CColorPicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_LBUTTONUP:
            // Only the palette's release carries a colour; a release that reaches a closed picker
            // (a second pick posted while the palette went away) is the button's own.
            if (!m_bPaletteOpen) break;
            OnPalettePicked((COLORREF)wParam & 0xFFFFFF);
            return 0;
        case WM_PALETTE_CUSTOMCOLOR:
        {
            // Closed before the modal dialog starts, because the palette is topmost and may hold
            // the capture. Cancelling the dialog leaves the colour as it was and sends no
            // notification.
            ClosePalette();
            Invalidate();
            CColorDialog dialog(0, CC_FULLOPEN);
            if (dialog.DoModal() == IDOK) SetColor(dialog.GetColor());
            return 1;
        }
        default: break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

BOOL CColorPicker::OnSetCursor(CWnd*, UINT nHitTest, UINT)
{
    // TrackMouse posts WM_SETCURSOR itself, since Windows sends none while the mouse is captured.
    // Its hit code 0 asks for the eyedropper and HTCLIENT for the arrow, which also serves when
    // the cursor could not be created.
    if (m_bPaletteOpen && nHitTest != HTCLIENT && m_hEyedropper != NULL)
        ::SetCursor(m_hEyedropper);
    else
        ::SetCursor(::LoadCursorW(NULL, IDC_ARROW));
    return TRUE;
}

// Draws the whole button here, so a repaint must invalidate with erasing, as Invalidate() does by
// default.
BOOL CColorPicker::OnEraseBkgnd(CDC* pDC)
{
    const Pens& pens = ThePens();
    HDC dc = pDC->GetSafeHdc();
    CRect client;
    GetClientRect(&client);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (!m_bPaletteOpen)
    {
        pDC->Draw3dRect(&client, RGB(255, 255, 255), ::GetSysColor(COLOR_3DDKSHADOW));
        CRect inner = client;
        inner.DeflateRect(1, 1);
        pDC->Draw3dRect(&inner, face, face);
    }
    CRect colour = client;
    colour.DeflateRect(3, 3);
    Fill(dc, colour, m_crColor);

    // A sunken edge one pixel outside the colour, its bottom-right corner cut for the arrow box.
    CRect edge = colour;
    edge.InflateRect(1, 1);
    // For a 40 x 20 client area the colour is (3, 3, 37, 17), the edge (2, 2, 38, 18) and this box
    // (32, 14, 38, 18); the white lines stop where it begins.
    const CRect box(edge.right - 6, edge.bottom - 4, edge.right, edge.bottom);
    Line(dc, pens.darkShadow, edge.left, edge.top, edge.right, edge.top);
    Line(dc, pens.darkShadow, edge.left, edge.top, edge.left, edge.bottom);
    Line(dc, pens.white, edge.left, edge.bottom - 1, box.left, edge.bottom - 1);
    Line(dc, pens.white, edge.right - 1, edge.top, edge.right - 1, box.top);
    Fill(dc, box, face);
    // A small downward arrow: rows of 5, 3 and 1 pixels.
    for (int row = 0; row < 3; ++row)
        Line(dc, pens.black, box.left + row, box.top + row, box.right - row - 1, box.top + row);
    return TRUE;
}

// Empty on purpose: OnEraseBkgnd has already painted everything.
void CColorPicker::DrawItem(LPDRAWITEMSTRUCT) {}

void CColorPicker::OnDestroy()
{
    // Done while the picker's window still exists, so that the palette and its class do not
    // outlive it.
    if (m_bPaletteOpen) ClosePalette();
    CButton::OnDestroy();
}
