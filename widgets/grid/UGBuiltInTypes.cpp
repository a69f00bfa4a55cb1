/*
 * Provides two cell types for the grid: a check box, which can also look like an option button,
 * and a set of side arrows. Both draw the border, then the background, then the mark; the check
 * box asks GridTheme first and falls back to its own pens and brushes. Its click handler repeats
 * the screen size calculation of Draw and shares GetBoxRect with it, so the two must change
 * together. Clicks and the space bar load the cell into m_cell, step its number through NextValue,
 * write it back, redraw and notify.
 */
#include "UGBuiltInTypes.h"
#include "UGCtrl.h"
#include "GridTheme.h"
#include <algorithm>

namespace
{
// {93AAB8D0-F749-11D0-9C7F-0080C83F712F}
const GUID kCheckBoxId = {0x93AAB8D0, 0xF749, 0x11D0, {0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};
// {F5C12593-D930-11D5-9B36-0050BAD44BCD}
const GUID kArrowId = {0xF5C12593, 0xD930, 0x11D5, {0x9B, 0x36, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};

// An 8 x 8 checkerboard of the button face and highlight colours, for the third state and
// read-only boxes.
HBRUSH MakePatternBrush()
{
    // Header, colour table and pixel rows must follow each other in memory, as
    // CreateDIBPatternBrushPt takes a packed bitmap through one pointer. Each row is a DWORD
    // because bitmap rows are padded to 4 bytes; at one bit per pixel only the lowest byte holds
    // pixels.
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
        DWORD rows[8];
    } dib = {};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 8;
    dib.header.biHeight = 8;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 1;
    dib.header.biCompression = BI_RGB;
    dib.header.biClrUsed = 2;
    const COLORREF colours[2] = {::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNHIGHLIGHT)};
    for (int i = 0; i < 2; ++i)
    {
        // Copied channel by channel, because COLORREF and RGBQUAD store red and blue in opposite
        // order.
        dib.colours[i].rgbRed = GetRValue(colours[i]);
        dib.colours[i].rgbGreen = GetGValue(colours[i]);
        dib.colours[i].rgbBlue = GetBValue(colours[i]);
    }
    // 0x55 is 01010101 and 0xAA is 10101010, so each row is shifted one pixel against its
    // neighbour, which gives the checkerboard.
    for (int row = 0; row < 8; ++row) dib.rows[row] = (row % 2) ? 0xAA : 0x55;
    // The caller owns the brush and has to delete it. It keeps the system colours read at this
    // moment.
    return ::CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
}

// LineTo leaves out the end point, so callers pass an end one step beyond the last pixel they
// want.
void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

// A selected cell is always highlighted; a cell that is only current needs the 0x2 bit of the
// grid's highlight style. Without a control or grid info, selection alone decides.
bool Highlighted(CUGCtrl* ctrl, int selected, int current)
{
    return selected || (current && ctrl && ctrl->m_GI && (ctrl->m_GI->m_highlightStyle & 0x2));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Check box

CUGCheckBoxType::CUGCheckBoxType()
{
    m_canOverlap = 0;
    m_canEdit = 0;
    m_darkPen.CreatePen(PS_SOLID, 1, RGB(58, 58, 58));
    m_lightPen.CreatePen(PS_SOLID, 1, RGB(225, 225, 225));
    m_facePen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    m_patternBrush = MakePatternBrush();
}

CUGCheckBoxType::~CUGCheckBoxType()
{
    // This is a plain handle that no wrapper object frees, unlike the CPen members, which delete
    // their own pens.
    if (m_patternBrush) ::DeleteObject(m_patternBrush);
}

LPCTSTR CUGCheckBoxType::GetName() { return L"CheckBox"; }
LPCUGID CUGCheckBoxType::GetTypeId() { return &kCheckBoxId; }

// Turns the cell rectangle into the box rectangle in place, so callers pass a copy. In a cell from
// x 0 to 100 with size 12, centre alignment gives 44 to 56 and right alignment 82 to 94.
void CUGCheckBoxType::GetBoxRect(RECT* rect, short alignment, long style, int offset, int size)
{
    int left, top, width = size;
    if (style & UGCT_CHECKBOXUSEALIGN)
    {
        // Centre is tested before right and top before bottom, so the first match wins if several
        // bits are set. Left and vertical centre are what remains when no bit matches.
        if (alignment & UG_ALIGNCENTER)
            left = rect->left + (rect->right - rect->left) / 2 - size / 2;
        else if (alignment & UG_ALIGNRIGHT)
            left = rect->right - size - 6;
        else
            left = rect->left + 3;
        if (alignment & UG_ALIGNTOP)
            top = rect->top + 3;
        else if (alignment & UG_ALIGNBOTTOM)
            top = rect->bottom - size - 6;
        else
            top = rect->top + offset;
    }
    else
    {
        left = rect->left + 3;
        top = rect->top + offset;
        // A round box is one pixel wider than high, 13 by 12 at full size; aligned boxes keep
        // equal sides.
        if (style & UGCT_CHECKBOXROUND) width = size + 1;
    }
    rect->left = left;
    rect->top = top;
    rect->right = left + width;
    rect->bottom = top + size;
}

void CUGCheckBoxType::Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current)
{
    // Unless the choice has been fixed for the type, each cell decides about themes anew before it
    // is drawn.
    if (!m_fixedThemeChoice) m_useThemes = cell->UseThemes() ? 1 : 0;
    HDC hdc = dc->GetSafeHdc();
    DrawBorder(dc, rect, rect, cell);

    const long style = cell->GetCellTypeStyle();
    const double value = cell->GetNumber();
    const bool radio = (style & UGCT_CHECKBOXROUND) != 0;
    const bool tick = (style & UGCT_CHECKBOXCHECKMARK) != 0;

    // Box size and vertical offset; a printer scales them.
    const int height = rect->bottom - rect->top;
    // The box takes the cell height less 6, up to 12. A height of 20 gives size 12 and offset 4; a
    // height of 15 gives size 9 and offset 3. On a printer both limits are scaled: height 50 at
    // scale 2 gives the smaller of 38 and 24.
    int size;
    if (IsPrinter(dc) && m_ctrl)
    {
        const double scale = m_ctrl->m_CUGPrint.m_verticalScale;
        size = std::min(height - (int)(6 * scale), (int)(12 * scale));
    }
    else
    {
        size = std::min(height - 6, 12);
    }
    const int offset = (height - size) / 2;

    // These are GridTheme codes, written in decimal in its tables: 0x200 is 512 and 0x4000 is
    // 16384. A set box without the check mark style takes 0x800, whose rows carry the mixed look.
    long code;
    if (value > 0)
        code = radio ? (tick ? 0x2000 : 0x4000) : (tick ? 0x400 : 0x800);
    else
        code = radio ? 0x1000 : 0x200;
    int state = GridTheme::StateFromFlags(selected, current);
    // A value above 1, the third state, is drawn as disabled. The option button codes have no
    // disabled row, so for them the themed call answers false and the pens below take over. The
    // same happens to a box that is both selected and current, as no button row has that state.
    if ((style & UGCT_CHECKBOXDISABLED) || value > 1) state = GridTheme::StateDisabled;

    const bool highlighted = Highlighted(m_ctrl, selected, current);
    if (highlighted)
        DrawBackground(dc, rect, cell->GetHighlightBackColor(), row, col, cell, current ? 1 : 0, selected ? 1 : 0);
    else
        DrawBackground(dc, rect, cell->GetBackColor(), row, col, cell, current, 0);

    // The box is worked out on a copy, because rect is still needed as the whole cell for the
    // label.
    RECT box = *rect;
    GetBoxRect(&box, cell->GetAlignment(), style, offset, size);

    // The size limit holds for the classic drawing only: a cell 11 high gives size 5 and gets no
    // hand-drawn box.
    const bool themed = m_useThemes && GridTheme::DrawBackground(hdc, code, state, &box);
    if (!themed && size >= 6)
    {
        HGDIOBJ oldPen = ::SelectObject(hdc, m_darkPen.GetSafeHandle());
        const HGDIOBJ black = ::GetStockObject(BLACK_PEN);
        // Stays true for square boxes, which are shrunk to the inside of their frame below. The
        // round one keeps its full rectangle and skips the square fill for the third state.
        bool framed = true;
        if (radio)
        {
            ::SelectObject(hdc, ::GetStockObject(highlighted ? WHITE_PEN : BLACK_PEN));
            ::Arc(hdc, box.left, box.top, box.right, box.bottom, box.left, box.top, box.left, box.top);
            framed = false;
        }
        else if (style & (UGCT_CHECKBOX3DRECESS | UGCT_CHECKBOX3DRAISED))
        {
            // If both style bits are set, the recessed look wins.
            const bool sunken = (style & UGCT_CHECKBOX3DRECESS) != 0;
            // In drawing order: outer left and top, outer right and bottom, inner bottom and
            // right, inner top and left. Swapping light and dark between these pairs is what makes
            // the box look sunken or raised.
            HGDIOBJ pens[4];
            if (sunken)
            {
                pens[0] = m_darkPen.GetSafeHandle();
                pens[1] = m_lightPen.GetSafeHandle();
                pens[2] = m_facePen.GetSafeHandle();
                pens[3] = black;
            }
            else
            {
                pens[0] = m_lightPen.GetSafeHandle();
                pens[1] = black;
                pens[2] = m_darkPen.GetSafeHandle();
                pens[3] = m_facePen.GetSafeHandle();
            }
            // Two frames, the inner one on the box shrunk by one: the mark below goes inside it.
            ::SelectObject(hdc, pens[0]);
            ::MoveToEx(hdc, box.left, box.bottom, nullptr);
            ::LineTo(hdc, box.left, box.top);
            ::LineTo(hdc, box.right, box.top);
            ::SelectObject(hdc, pens[1]);
            ::LineTo(hdc, box.right, box.bottom);
            ::LineTo(hdc, box.left, box.bottom);
            ::InflateRect(&box, -1, -1);
            ::SelectObject(hdc, pens[2]);
            ::MoveToEx(hdc, box.left, box.bottom, nullptr);
            ::LineTo(hdc, box.right, box.bottom);
            ::LineTo(hdc, box.right, box.top);
            ::SelectObject(hdc, pens[3]);
            ::LineTo(hdc, box.left, box.top);
            ::LineTo(hdc, box.left, box.bottom);
        }
        else
        {
            ::MoveToEx(hdc, box.left, box.top, nullptr);
            ::LineTo(hdc, box.right, box.top);
            ::LineTo(hdc, box.right, box.bottom);
            ::LineTo(hdc, box.left, box.bottom);
            ::LineTo(hdc, box.left, box.top);
        }
        // If the pattern brush could not be created, the window colour is used instead.
        HBRUSH fill = m_patternBrush ? m_patternBrush : ::GetSysColorBrush(COLOR_WINDOW);
        if (framed)
        {
            // Only left and top move in: FillRect leaves out the right and bottom edges, which is
            // where the other two frame lines lie.
            box.left += 1;
            box.top += 1;
            if (value > 1) ::FillRect(hdc, &box, fill);
        }
        if (cell->GetReadOnly() == 1) ::FillRect(hdc, &box, fill);

        if (value > 0)
        {
            ::SelectObject(hdc, m_darkPen.GetSafeHandle());
            const int L = box.left, T = box.top, R = box.right, B = box.bottom;
            if (tick && !radio)
            {
                ::MoveToEx(hdc, L + 2, B - 4, nullptr);
                ::LineTo(hdc, L + 4, B - 2);
                ::LineTo(hdc, R + 3, T - 1);
                // From size 10 up, more strokes thicken the tick; smaller boxes keep the single
                // line so that the mark does not fill them.
                if (size >= 10)
                {
                    ::MoveToEx(hdc, L + 2, B - 5, nullptr);
                    ::LineTo(hdc, L + 4, B - 3);
                    ::LineTo(hdc, R + 3, T - 2);
                    Line(hdc, L + 5, B - 2, R + 4, T - 1);
                    Line(hdc, L + 2, B - 6, L + 5, B - 3);
                }
            }
            else if (radio)
            {
                RECT dot = box;
                ::InflateRect(&dot, -2, -2);
                // Set only when a brush is created here, so that the stock brushes, which are not
                // ours, are never deleted.
                HBRUSH solid = nullptr;
                HGDIOBJ brush;
                if (value > 1)
                {
                    solid = ::CreateSolidBrush(RGB(58, 58, 58));
                    brush = solid;
                }
                else
                {
                    brush = ::GetStockObject(highlighted ? WHITE_BRUSH : BLACK_BRUSH);
                }
                HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
                ::Ellipse(hdc, dot.left, dot.top, dot.right, dot.bottom);
                ::SelectObject(hdc, oldBrush);
                // The old brush is already back in the device context, as a brush must not be
                // deleted while selected.
                if (solid) ::DeleteObject(solid);
            }
            else
            {
                // The cross stays inside the frame. A plain box from x 3 to 15 has L = 4 and R =
                // 15, so it runs from 5 to 13; the + 1 and - 1 below make up for the end pixel
                // LineTo leaves out.
                const int l = L + 1, t = T + 1, r = R - 2, b = B - 2;
                Line(hdc, l, t, r + 1, b + 1);
                Line(hdc, l, b, r + 1, t - 1);
                // Four more lines beside the diagonals thicken the cross where there is room.
                if (size >= 10)
                {
                    Line(hdc, l + 1, t, r + 1, b);
                    Line(hdc, l, b - 1, r, t - 1);
                    Line(hdc, l, t + 1, r, b + 1);
                    Line(hdc, l + 1, b, r + 1, t);
                }
            }
        }
        ::SelectObject(hdc, oldPen);
    }

    // An aligned box has no label. Otherwise the text starts size + 6 from the left, 18 for a
    // full-size box, and rect is put back afterwards because it belongs to the caller.
    if (!(style & UGCT_CHECKBOXUSEALIGN))
    {
        m_drawLabelText = 1;
        const LONG left = rect->left;
        rect->left += size + 6;
        DrawCellText(dc, rect, 0, col, row, cell, selected, current);
        rect->left = left;
    }
}

// Works on m_cell, which the caller must have loaded first. With three states the number goes 0,
// 1, 2, 0; with two it goes 0, 1, 0. A 2 left in a two-state cell becomes (2 + 1) % 2 = 1.
int CUGCheckBoxType::NextValue()
{
    const int modulo = (m_cell.GetCellTypeStyle() & UGCT_CHECKBOX3STATE) ? 3 : 2;
    return ((int)m_cell.GetNumber() + 1) % modulo;
}

// Returns 1 only if the value changed. Read-only and disabled cells refuse, and so does the
// release of the button, otherwise one click would step the value twice.
BOOL CUGCheckBoxType::OnLClick(int col, long row, int down, RECT* rect, POINT* point)
{
    if (!m_ctrl) return 0;
    m_cell.ClearAll();
    m_ctrl->GetCellComposed(col, row, &m_cell);
    const long style = m_cell.GetCellTypeStyle();
    if (m_cell.GetReadOnly() || (style & UGCT_CHECKBOXDISABLED) || !down) return 0;
    const int height = rect->bottom - rect->top;
    const int size = std::min(height - 6, 12);
    RECT box = *rect;
    GetBoxRect(&box, m_cell.GetAlignment(), style, (height - size) / 2, size);
    // Only the box reacts; a click on the label beside it changes nothing.
    if (!::PtInRect(&box, *point)) return 0;
    const int value = NextValue();
    m_cell.SetNumber(value);
    m_ctrl->SetCell(col, row, &m_cell);
    // The notice goes out after SetCell, so a receiver that reads the cell finds the new value.
    // Here it comes before the redraw, in OnChar after it.
    NotifyControl(m_ID, col, row, UGCT_CHECKBOXSET, value);
    m_ctrl->RedrawCell(col, row);
    return 1;
}

BOOL CUGCheckBoxType::OnDblClick(int col, long row, RECT* rect, POINT* point)
{
    // Windows reports the second press of a quick pair as a double click, so without this every
    // other fast click would be lost.
    return OnLClick(col, row, 1, rect, point);
}

BOOL CUGCheckBoxType::OnChar(int col, long row, UINT* character)
{
    // Only the space bar steps the value; other keys are reported as not handled.
    if (!m_ctrl || !character || *character != L' ') return 0;
    m_cell.ClearAll();
    m_ctrl->GetCellComposed(col, row, &m_cell);
    if (m_cell.GetReadOnly() || (m_cell.GetCellTypeStyle() & UGCT_CHECKBOXDISABLED)) return 0;
    const int value = NextValue();
    m_cell.SetNumber(value);
    m_ctrl->SetCell(col, row, &m_cell);
    m_ctrl->RedrawCell(col, row);
    NotifyControl(m_ID, col, row, UGCT_CHECKBOXSET, value);
    return 1;
}

// An aligned box has no label, so its size is fixed. Otherwise the width is the 18 pixels before
// the label, the text and 6 more: a label 40 wide and 13 high gives 64 by 15.
void CUGCheckBoxType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell)
{
    if (cell->GetCellTypeStyle() & UGCT_CHECKBOXUSEALIGN)
    {
        *size = CSize(18, 2);
        return;
    }
    HDC hdc = dc->GetSafeHdc();
    CUGGridInfo* sheet = m_ctrl ? m_ctrl->m_GI : nullptr;
    HGDIOBJ oldFont = nullptr;
    // The cell's own font comes first, then the grid's default. With neither, the font already in
    // the device context is measured.
    if (cell->GetFont() && cell->GetFont()->GetSafeHandle())
        oldFont = ::SelectObject(hdc, cell->GetFont()->GetSafeHandle());
    else if (sheet && sheet->m_defFont && sheet->m_defFont->GetSafeHandle())
        oldFont = ::SelectObject(hdc, sheet->m_defFont->GetSafeHandle());
    if (cell->GetText())
    {
        RECT measured = {0, 0, 0, 0};
        CString label = cell->GetLabel() ? cell->GetLabel() : L"";
        const long style = cell->GetCellTypeStyle();
        // DT_CALCRECT makes DrawTextW measure without drawing anything.
        UINT format = DT_CALCRECT;
        if ((style & 0xF) == 0 || (style & UGCT_NORMALSINGLELINE)) format |= DT_SINGLELINE;
        if (style & UGCT_NORMALELLIPSIS) format |= DT_END_ELLIPSIS;
        ::DrawTextW(hdc, label.GetBuffer(), label.GetLength(), &measured, format);
        label.ReleaseBuffer();
        size->cx = 18 + (measured.right - measured.left) + 6;
        size->cy = (measured.bottom - measured.top) + 2;
    }
    else
    {
        *size = CSize(18, 2);
    }
    // Null means no font was selected, so there is nothing to restore.
    if (oldFont) ::SelectObject(hdc, oldFont);
}

// ---------------------------------------------------------------------------------------------
// Side arrows

CUGArrowType::CUGArrowType() { m_canEdit = 0; }

LPCTSTR CUGArrowType::GetName() { return L"Side Arrows"; }
LPCUGID CUGArrowType::GetTypeId() { return &kArrowId; }

namespace
{
// One arrow: a tall column at `a`, a shorter one beside it, narrowing to the tip; `dir` is +1 for
// an arrow pointing right, -1 for one pointing left.
void DrawArrow(HDC dc, int a, int cy, int dir)
{
    // With dir = 1 and a = 10 the columns are 10, 11, 12 and 13, and they are 7, 5, 3 and 1 pixels
    // high around cy.
    const int b = a + dir, inner = a + 2 * dir, tip = a + 3 * dir;
    Line(dc, a, cy - 3, a, cy + 4);
    ::MoveToEx(dc, b, cy - 2, nullptr);
    ::LineTo(dc, b, cy + 2);
    ::LineTo(dc, tip, cy);
    ::LineTo(dc, inner, cy - 1);
    ::LineTo(dc, inner, cy + 1);
}

// A printed arrow: a black triangle `w` wide and `h` high whose base is at x = `base`.
void PrintArrow(HDC dc, int base, int cy, int w, int h, int dir)
{
    // The halves are whole numbers, so h = 7 reaches 3 up and 3 down. The tip lies w from the base
    // in the direction of dir.
    POINT points[3] = {{base, cy - h / 2}, {base, cy + h / 2}, {base + dir * w, cy}};
    ::Polygon(dc, points, 3);
}
} // namespace

void CUGArrowType::Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current)
{
    if (!m_fixedThemeChoice) m_useThemes = cell->UseThemes() ? 1 : 0;
    HDC hdc = dc->GetSafeHdc();
    DrawBorder(dc, rect, rect, cell);
    COLORREF text, back;
    if (Highlighted(m_ctrl, selected, current))
    {
        text = cell->GetHighlightTextColor();
        back = cell->GetHighlightBackColor();
    }
    else
    {
        text = cell->GetTextColor();
        back = cell->GetBackColor();
    }
    DrawBackground(dc, rect, back, row, col, cell, current, selected);
    const int width = rect->right - rect->left;
    // An arrow needs four columns, so a narrower cell shows only its border and background.
    if (width <= 3) return;
    const int cx = rect->left + width / 2;
    const int cy = rect->top + (rect->bottom - rect->top) / 2;
    // A cell with no type style set gets the right arrow, and so does an explicit 0 below. The
    // value is compared as a whole, so any other style draws no arrow.
    const long style = cell->IsPropertySet(UGCELL_CELLTYPEEX_SET) ? cell->GetCellTypeStyle() : (long)UGCT_ARROWRIGHT;

    if (IsPrinter(dc))
    {
        const double scale = m_ctrl ? m_ctrl->m_CUGPrint.m_horizontalScale : 1.0;
        // At scale 2 a printed arrow is 8 wide and 14 high, and a pair reaches 10 to each side of
        // the centre.
        const int w = (int)(4 * scale), h = (int)(7 * scale), half = (int)(5 * scale);
        HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(BLACK_BRUSH));
        switch (style)
        {
            case 0:
            case UGCT_ARROWRIGHT: PrintArrow(hdc, cx - w / 2, cy, w, h, 1); break;
            case UGCT_ARROWLEFT: PrintArrow(hdc, cx + w / 2, cy, w, h, -1); break;
            case UGCT_ARROWDRIGHT:
                // At scale 2 the bases are at cx - 10 and cx + 2 and the tips at cx - 2 and cx +
                // 10, so the pair fills the span exactly. The left pair is its mirror image.
                PrintArrow(hdc, cx - half, cy, w, h, 1);
                PrintArrow(hdc, cx + half - w, cy, w, h, 1);
                break;
            case UGCT_ARROWDLEFT:
                PrintArrow(hdc, cx - half + w, cy, w, h, -1);
                PrintArrow(hdc, cx + half, cy, w, h, -1);
                break;
            default: break;
        }
        ::SelectObject(hdc, oldBrush);
        ::SelectObject(hdc, oldPen);
        return;
    }

    // The pen is destroyed when the function ends, so the old one must be selected back before
    // that.
    CPen pen(PS_SOLID, 1, text);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen.GetSafeHandle());
    switch (style)
    {
        case 0:
        // Covers cx - 1 to cx + 2; the left arrow mirrors this, from cx + 1 down to cx - 2.
        case UGCT_ARROWRIGHT: DrawArrow(hdc, cx - 1, cy, 1); break;
        case UGCT_ARROWLEFT: DrawArrow(hdc, cx + 1, cy, -1); break;
        case UGCT_ARROWDRIGHT:
            // The two arrows cover cx + 2 to cx + 5 and cx - 4 to cx - 1, with two free columns
            // between them.
            DrawArrow(hdc, cx + 2, cy, 1);
            DrawArrow(hdc, cx - 4, cy, 1);
            break;
        case UGCT_ARROWDLEFT:
            DrawArrow(hdc, cx + 4, cy, -1);
            DrawArrow(hdc, cx - 2, cy, -1);
            break;
        default: break;
    }
    ::SelectObject(hdc, oldPen);
}

void CUGArrowType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell)
{
    (void)dc;
    const long style = cell->GetCellTypeStyle();
    // A pair covers 10 columns and a single arrow 4, and the rest is margin. Only the width is
    // set; the height stays as the caller passed it.
    size->cx = (style == UGCT_ARROWDRIGHT || style == UGCT_ARROWDLEFT) ? 14 : 10;
}
