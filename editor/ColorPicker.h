#pragma once
// A colour button that shows its colour and, when pressed, opens the "ColorPalette" pop-up: 12
// greys and the 216 colours of a 6 x 6 x 6 cube, an eyedropper over the whole screen while the
// button is held, and a small button for the system colour dialog. Every new colour is told to
// the parent with a posted BN_CLICKED; the parent reads it back with GetColor.
#include <afxwin.h>
#include <windows.h>

#define COLOR_PALETTE_CLASS _T("ColorPalette")

// Messages between the palette and its picker.
#define WM_PALETTE_SETCOLOR (WM_USER + 1)    // to the palette: the colour at opening (wParam)
#define WM_PALETTE_CUSTOMCOLOR (WM_USER + 2) // to the picker: open the system colour dialog

class CColorPicker : public CButton
{
public:
    // The palette's geometry, in pixels.
    static const int kPaletteWidth = 191;
    static const int kPaletteHeight = 150;
    static const int kCustomButtonId = 100;

    CColorPicker();
    ~CColorPicker() override;

    COLORREF GetColor() const { return m_crColor; }
    // Stores the colour, tells the parent with BN_CLICKED (also for the same colour) and repaints.
    void SetColor(COLORREF color);
    BOOL IsPaletteOpen() const { return m_bPaletteOpen; }
    HWND GetPaletteWindow() const { return m_hPalette; }
    HCURSOR GetEyedropperCursor() const { return m_hEyedropper; }

    // The colour of palette cell `index` (column index % 19, row index / 19).
    static COLORREF PaletteCellColor(int index);
    // "#RRGGBB" of a colour, as the palette shows it.
    static CString FormatHexColor(COLORREF color);
    // Where a palette for a button at `button` (screen rectangle) goes on a screen of the given
    // size: below the button, or above it when it would not fit, and never past the screen's edges.
    static CPoint PalettePosition(const RECT& button, int screenWidth, int screenHeight);
    // The eyedropper cursor at a given size (none when either side is below 16 or 100 or more).
    static HCURSOR CreateEyedropperCursor(int width, int height);

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    DECLARE_MESSAGE_MAP()

    // Opens the palette for a press at `point` (client) and hands it the press.
    void ShowPalette(CPoint point);
    BOOL OpenPalette();
    void ClosePalette();
    // The palette's WM_LBUTTONUP: closes it and takes the colour when it is a new one.
    void OnPalettePicked(COLORREF picked);

    COLORREF m_crColor; // the low 24 bits only
    HWND m_hPalette;    // none while closed
    BOOL m_bPaletteOpen;
    HCURSOR m_hEyedropper;
};
