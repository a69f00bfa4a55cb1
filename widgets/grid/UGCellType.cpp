/*
 * Draws a grid cell on screen, on paper or at another scale. Draw sends printer contexts to
 * DrawForPrint; otherwise it settles text overflow, then calls DrawBorder, which narrows the
 * rectangle, and DrawCellText, which paints background, bitmap and text in what is left. Overflow
 * on screen is drawn from the receiving side: an empty cell asks GetTextOverflow for text to its
 * left and paints that content at a negative offset. Themed drawing is tried before plain GDI. One
 * type object serves many cells, so m_useThemes and m_scale hold values from the latest call.
 */
#include "UGCellType.h"
#include "UGCtrl.h"
#include "GridTheme.h"
#include <vector>

namespace
{
// {78A705C1-F3E9-11D0-9C7B-0080C83F712F}
const GUID kNormalTypeId = {0x78A705C1, 0xF3E9, 0x11D0, {0x9C, 0x7B, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};

// DrawBackground gives these three codes a bump edge from the system's own DrawEdge instead of the
// themed edge.
bool IsHeadingTheme(long code)
{
    return code == UGCELL_THEME_TOPHEADING || code == UGCELL_THEME_SIDEHEADING || code == UGCELL_THEME_HEADING;
}
} // namespace

CUGCellType::CUGCellType() = default;

bool CUGCellType::IsPrinter(CDC* dc)
{
    // The null test comes first, so a missing context counts as a screen. A plotter reports
    // another technology than DT_RASPRINTER and takes the screen path too.
    return dc && dc->GetSafeHdc() && ::GetDeviceCaps(dc->GetSafeHdc(), TECHNOLOGY) == DT_RASPRINTER;
}

LPCTSTR CUGCellType::GetName() { return L"Normal Cell Type (default)"; }

LPCUGID CUGCellType::GetTypeId() { return &kNormalTypeId; }

int CUGCellType::NotifyControl(int typeIndex, int col, long row, long eventCode, LONG_PTR param)
{
    // A type that has not been registered has no control yet; its events end here with 0.
    if (!m_ctrl) return 0;
    return m_ctrl->OnCellTypeEvent(typeIndex, col, row, eventCode, param);
}

// Answers for both ends of an overflow: Draw asks it about the empty cell that would receive text,
// GetTextOverflow about the cell the text comes from. If the receiving cell fails the test, the
// tail is not painted there.
int CUGCellType::CanOverflow(CUGCell* cell)
{
    if (!cell) return 0;
    if (cell->GetCellTypeStyle() != 0) return 0;
    if (cell->IsPropertySet(UGCELL_JOIN_SET)) return 0;
    // Left alignment has to be set explicitly; a cell that merely leaves its alignment unset does
    // not overflow.
    if (!cell->IsPropertySet(UGCELL_ALIGNMENT_SET) || !(cell->GetAlignment() & UG_ALIGNLEFT)) return 0;
    return m_canOverlap;
}

// Returns 0 when nothing was drawn, which tells DrawCellText to draw the same text with GDI. It
// works on a copy of `rect` whose left and top become x and y, so the caller's rectangle stays as
// it was.
int CUGCellType::DrawThemedText(HDC dc, int x, int y, RECT* rect, LPCTSTR text, int length, DWORD format, long code,
                                int state)
{
    if (!m_useThemes || !GridTheme::IsThemed()) return 0;
    RECT r = *rect;
    r.left = x;
    r.top = y;
    return GridTheme::DrawText(dc, code, state, text, length, format, &r) ? 1 : 0;
}

void CUGCellType::Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current)
{
    // The choice is taken afresh for each cell because the object is shared. A value given to
    // SetUseThemes is therefore overwritten here unless SetFixedThemeChoice has been turned on.
    if (!m_fixedThemeChoice) m_useThemes = cell->UseThemes() ? 1 : 0;
    if (IsPrinter(dc))
    {
        DrawForPrint(dc, rect, col, row, cell, selected, current);
        return;
    }
    CUGGridInfo* sheet = m_ctrl ? m_ctrl->m_GI : nullptr;
    if (sheet && sheet->m_enableExcelBorders && CanOverflow(cell))
    {
        // The neighbour to the right may show this text's overflowing tail: the cell area paints it
        // again after this cell, in the same pass.
        if (cell->GetTextLength() > 0)
        {
            m_ctrl->m_CUGGrid.m_drawHint.AddHint(col + 1, row);
        }
        else
        {
            // An empty cell looks to its left for text that reaches this far. `scratch` then holds
            // the source cell, whose text, font and colours are painted here, while the border
            // still comes from the empty cell itself.
            CUGCell scratch;
            int sourceCol = col;
            int offset = GetTextOverflow(dc, col, row, &sourceCol, &scratch);
            if (offset != 0)
            {
                // Input and output are the same rectangle. DrawBorder copies it before writing,
                // and what remains inside the border is the space for the text.
                DrawBorder(dc, rect, rect, cell);
                DrawCellText(dc, rect, offset, col, row, &scratch, selected, current);
                // Passes the hint on, so a long text travels right one column at a time until a
                // cell no longer receives it.
                m_ctrl->m_CUGGrid.m_drawHint.AddHint(col + 1, row);
                return;
            }
        }
    }
    DrawBorder(dc, rect, rect, cell);
    DrawCellText(dc, rect, 0, col, row, cell, selected, current);
}

// Returns how far left of column `col` the overflowing text starts, as a negative number, or 0
// when none reaches it. With columns 50 wide and text in column 0 needing 130, column 2 adds 50 +
// 50 = 100, still within 130, and gets -100; column 3 reaches 150, stops the loop and gets 0.
int CUGCellType::GetTextOverflow(CDC* dc, int col, long row, int* sourceCol, CUGCell* scratch)
{
    if (!m_ctrl || !m_ctrl->m_GI || !m_ctrl->m_GI->m_enableExcelBorders) return 0;
    // The nearest text to the left as the columns are shown: after a column move the data
    // source's own order would skip a shown neighbour that has text of its own.
    int gridSource = col - 1;
    CUGCell probe;
    for (; gridSource >= 0; --gridSource)
    {
        // `probe` is reused for each column, so it is emptied to keep text from the previous step
        // out of the test.
        probe.ClearAll();
        if (m_ctrl->GetCell(gridSource, row, &probe) == 0 && probe.GetTextLength() > 0) break;
    }
    if (gridSource < 0) return 0;
    // The search above read the bare stored cell. The caller draws from `scratch`, so this read
    // adds column defaults, format and style.
    scratch->ClearAll();
    m_ctrl->GetCellComposed(gridSource, row, scratch);
    CUGCellType* type = m_ctrl->GetCellType(scratch->GetCellTypeIndex());
    // The row height goes in because GetBestSize scales a bitmap's width to it; the width passed
    // in is overwritten with the width needed.
    CSize wanted(m_ctrl->GetColumnWidth(gridSource), m_ctrl->GetRowHeight(row));
    type->GetBestSize(dc, &wanted, scratch);
    // Text that fits its own column has no tail. A nearest text cell that may not overflow also
    // ends the matter: cells further left are not tried.
    if (wanted.cx <= m_ctrl->GetColumnWidth(gridSource) || !type->CanOverflow(scratch)) return 0;
    int sum = 0;
    int c = gridSource;
    for (; c < col; ++c)
    {
        sum += m_ctrl->GetColumnWidth(c);
        if (sum > wanted.cx) break;
    }
    if (c < col) return 0;
    *sourceCol = gridSource;
    // m_scale outlives the call that set it, so off the printer it is put back to 1 before the
    // offset is computed from screen column widths.
    if (!IsPrinter(dc)) m_scale = 1.0;
    return -(int)(sum * m_scale);
}

// Draws the border and writes the space inside it to `inner`, which may be the same object as
// `rect`. The style holds one group of four side bits per line width: thin in the lowest four
// bits, two pixels wide in the next four, three pixels wide in the four after that.
void CUGCellType::DrawBorder(CDC* dc, RECT* rect, RECT* inner, CUGCell* cell)
{
    HDC hdc = dc->GetSafeHdc();
    // A successful themed edge replaces everything below, and the inner rectangle is then the full
    // one.
    if (m_useThemes &&
        GridTheme::DrawEdge(hdc, cell->GetXPStyle(), GridTheme::StateNormal, rect, cell->GetBorder(), BF_RECT, nullptr))
    {
        *inner = *rect;
        return;
    }
    CUGGridInfo* sheet = m_ctrl ? m_ctrl->m_GI : nullptr;
    BOOL sheetLines = sheet ? sheet->m_drawGridLines : 0;
    if (!cell->IsPropertySet(UGCELL_BORDERSTYLE_SET) && !sheetLines)
    {
        *inner = *rect;
        return;
    }
    const int style = cell->GetBorder();
    BOOL gridLines = sheetLines;
    // A recessed or raised border takes the place of the grid lines.
    if (style & (UG_BDR_RECESSED | UG_BDR_RAISED)) gridLines = 0;
    CPen* gridPen = sheet ? &sheet->m_defBorderPen : nullptr;
    // Pens are tried in order: the cell's own border pen, the sheet's default pen, then the stock
    // black pen.
    CPen* pen = cell->GetBorderColor() ? cell->GetBorderColor() : gridPen;
    // Taken before anything is written to `inner`, because Draw passes one rectangle for both.
    const RECT r = *rect;
    RECT in = r;
    HGDIOBJ oldPen = ::SelectObject(hdc, pen ? pen->GetSafeHandle() : ::GetStockObject(BLACK_PEN));

    auto line = [&](int x1, int y1, int x2, int y2)
    {
        ::MoveToEx(hdc, x1, y1, nullptr);
        ::LineTo(hdc, x2, y2);
    };

    if ((style & 0xF) || gridLines)
    {
        if (style & UG_BDR_LTHIN)
        {
            // LineTo leaves out its end point, so a line to r.bottom stops at the last pixel row
            // inside the cell.
            line(r.left, r.top, r.left, r.bottom);
            in.left = r.left + 1;
        }
        if (style & UG_BDR_TTHIN)
        {
            line(r.left, r.top, r.right, r.top);
            in.top = r.top + 1;
        }
        // Grid lines are drawn on the right and bottom only. Neighbouring cells then share a
        // single line instead of showing two side by side.
        if ((style & UG_BDR_RTHIN) || gridLines)
        {
            // A side drawn just as a grid line uses the grid pen even if the cell has a border
            // colour; the cell's pen is selected again straight afterwards.
            if (!(style & UG_BDR_RTHIN) && gridPen) ::SelectObject(hdc, gridPen->GetSafeHandle());
            line(r.right - 1, r.top, r.right - 1, r.bottom);
            ::SelectObject(hdc, pen ? pen->GetSafeHandle() : ::GetStockObject(BLACK_PEN));
            in.right = r.right - 1;
        }
        if ((style & UG_BDR_BTHIN) || gridLines)
        {
            if (!(style & UG_BDR_BTHIN) && gridPen) ::SelectObject(hdc, gridPen->GetSafeHandle());
            line(r.left, r.bottom - 1, r.right, r.bottom - 1);
            ::SelectObject(hdc, pen ? pen->GetSafeHandle() : ::GetStockObject(BLACK_PEN));
            in.bottom = r.bottom - 1;
        }
    }
    for (int width = 2; width <= 3; ++width)
    {
        // Moving the thin bits left by 4 gives the two-pixel bits, by 8 the three-pixel bits. Each
        // pass of the inner loop draws one line further inward.
        const int shift = width == 2 ? 4 : 8;
        if (!((style >> shift) & 0xF)) continue;
        for (int i = 0; i < width; ++i)
        {
            if (style & (UG_BDR_LTHIN << shift)) line(r.left + i, r.top, r.left + i, r.bottom);
            if (style & (UG_BDR_TTHIN << shift)) line(r.left, r.top + i, r.right, r.top + i);
            if (style & (UG_BDR_RTHIN << shift)) line(r.right - 1 - i, r.top, r.right - 1 - i, r.bottom);
            if (style & (UG_BDR_BTHIN << shift)) line(r.left, r.bottom - 1 - i, r.right, r.bottom - 1 - i);
        }
        // Insets are counted from the outer rectangle, not added up: a side with both a thin and a
        // three-pixel bit ends with an inset of 3, not 4.
        if (style & (UG_BDR_LTHIN << shift)) in.left = r.left + width;
        if (style & (UG_BDR_TTHIN << shift)) in.top = r.top + width;
        if (style & (UG_BDR_RTHIN << shift)) in.right = r.right - width;
        if (style & (UG_BDR_BTHIN << shift)) in.bottom = r.bottom - width;
    }
    if (style & (UG_BDR_RECESSED | UG_BDR_RAISED))
    {
        const int lines = sheet ? sheet->m_numLockedBorderLines : 1;
        CPen* shadow = m_ctrl ? &m_ctrl->m_threeDDarkPen : nullptr;
        CPen* light = m_ctrl ? &m_ctrl->m_threeDLightPen : nullptr;
        // The first pen draws left and top, the second right and bottom. Dark first looks sunken,
        // light first looks raised.
        CPen* first = (style & UG_BDR_RECESSED) ? shadow : light;
        CPen* second = (style & UG_BDR_RECESSED) ? light : shadow;
        if (first && first->GetSafeHandle()) ::SelectObject(hdc, first->GetSafeHandle());
        // Goes from the bottom left corner up and then right. As LineTo omits the last point, the
        // top right corner is left to the second loop, which in turn leaves the bottom left one
        // alone.
        for (int i = 0; i < lines; ++i)
        {
            ::MoveToEx(hdc, r.left + i, r.bottom - i - 1, nullptr);
            ::LineTo(hdc, r.left + i, r.top + i);
            ::LineTo(hdc, r.right - i - 1, r.top + i);
        }
        if (second && second->GetSafeHandle()) ::SelectObject(hdc, second->GetSafeHandle());
        for (int i = 0; i < lines; ++i)
        {
            ::MoveToEx(hdc, r.right - i - 1, r.top + i, nullptr);
            ::LineTo(hdc, r.right - i - 1, r.bottom - i - 1);
            ::LineTo(hdc, r.left + i, r.bottom - i - 1);
        }
        // These insets replace those of the flat borders above on all four sides.
        in.left = r.left + lines;
        in.top = r.top + lines;
        in.right = r.right - lines;
        in.bottom = r.bottom - lines;
    }
    ::SelectObject(hdc, oldPen);
    *inner = in;
}

// Note the argument order: row comes before column and current before selected, the reverse of
// DrawCellText. The types convert silently, so the compiler will not report a swap.
void CUGCellType::DrawBackground(CDC* dc, RECT* rect, COLORREF backColor, long row, int col, CUGCell* cell, int current,
                                 int selected)
{
    HDC hdc = dc->GetSafeHdc();
    // DrawBitmap passes no cell, which leads straight to the plain fill.
    if (cell && m_useThemes && GridTheme::IsEnabled())
    {
        RECT themed = *rect;
        if (col != -1 && row != -1 && m_ctrl)
        {
            // Under overflowing text the themed area is stretched left to the source column. With
            // source column 0, drawn column 2 and widths 50 and 60, the left edge moves 110 pixels
            // out.
            CUGCell scratch;
            int source = col;
            if (GetTextOverflow(dc, col, row, &source, &scratch) != 0 && source != col)
            {
                for (int c = source; c < col; ++c) themed.left -= m_ctrl->GetColumnWidth(c);
            }
        }
        const long code = cell->GetXPStyle();
        const int state = GridTheme::StateFromFlags(selected, current);
        bool drawn = GridTheme::DrawBackground(hdc, code, state, &themed);
        if (IsHeadingTheme(code))
        {
            RECT edge = themed;
            // For a heading both steps must succeed; if the edge fails, the plain fill below
            // covers the cell.
            drawn = drawn && ::DrawEdge(hdc, &edge, EDGE_BUMP, BF_TOP | BF_RIGHT);
        }
        else
        {
            GridTheme::DrawEdge(hdc, code, state, &themed, cell->GetBorder(), 0, nullptr);
        }
        if (drawn) return;
    }
    HBRUSH brush = ::CreateSolidBrush(backColor);
    ::FillRect(hdc, rect, brush);
    ::DeleteObject(brush);
    ::SetBkMode(hdc, TRANSPARENT);
}

// Returns the width taken including both margins, so the caller can start the text after it, or 0
// if there was no usable bitmap.
int CUGCellType::DrawBitmap(CDC* dc, CBitmap* bitmap, RECT* rect, COLORREF backColor)
{
    HDC hdc = dc->GetSafeHdc();
    BITMAP info = {};
    if (!bitmap || !bitmap->GetSafeHandle() || !::GetObjectW(bitmap->GetSafeHandle(), sizeof(info), &info) ||
        info.bmHeight <= 0)
        return 0;
    int margin = 2;
    const int height = rect->bottom - rect->top;
    const int width = rect->right - rect->left;
    int stretchedHeight = height - 4;
    // Keeps the proportions by way of a whole percentage. A bitmap 60 wide and 40 high in a cell
    // 24 high gets 20 * 100 / 40 = 50 percent, so it becomes 30 wide.
    int stretchedWidth = ((height - 4) * 100 / info.bmHeight) * info.bmWidth / 100;
    int naturalWidth = info.bmWidth;
    int naturalHeight = info.bmHeight;
    const bool printer = IsPrinter(dc);
    if (printer)
    {
        // Printer pixels are much finer than screen pixels, so margin and natural size grow by the
        // print scale before the fit is judged.
        margin = (int)(2 * m_scale);
        naturalWidth = (int)(naturalWidth * m_scale);
        naturalHeight = (int)(naturalHeight * m_scale);
    }
    // A bitmap that fits keeps its size and is centred vertically; a taller one is shrunk to the
    // cell height.
    const bool natural = naturalHeight <= height - 2 * margin;
    int drawWidth = natural ? naturalWidth : stretchedWidth;
    int drawHeight = natural ? naturalHeight : stretchedHeight;
    int top = natural ? rect->top + (height - naturalHeight) / 2 : rect->top + margin;
    if (drawWidth > width - 2 * margin) drawWidth = width - 2 * margin;
    if (drawWidth < 0) drawWidth = 0;

    if (!GridTheme::IsThemed())
    {
        RECT strip = *rect;
        strip.right = rect->left + 2 * margin + drawWidth;
        DrawBackground(dc, &strip, backColor, -1, -1, nullptr, 0, 0);
    }
    if (!printer)
    {
        HDC memory = ::CreateCompatibleDC(hdc);
        HGDIOBJ old = ::SelectObject(memory, bitmap->GetSafeHandle());
        // A width limited above cuts the picture off on the right. BitBlt simply copies fewer
        // columns; StretchBlt gets a source width reduced in proportion: 60 source columns meant
        // for 30 pixels but limited to 15 become 60 * 15 / 30 = 30.
        if (natural)
            ::BitBlt(hdc, rect->left + margin, top, drawWidth, drawHeight, memory, 0, 0, SRCCOPY);
        else
            ::StretchBlt(hdc, rect->left + margin, top, drawWidth, drawHeight, memory, 0, 0,
                         info.bmWidth * drawWidth / (stretchedWidth ? stretchedWidth : 1), info.bmHeight, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    else
    {
        // Depths are rounded up to 1, 4, 8 or 24 bits; 16 and 32 bit bitmaps are both fetched as
        // 24.
        int bits = info.bmBitsPixel <= 1 ? 1 : info.bmBitsPixel <= 4 ? 4 : info.bmBitsPixel <= 8 ? 8 : 24;
        // The colour table must follow the header directly in memory, since both GDI calls read
        // this as one BITMAPINFO. 256 entries suffice for the deepest palette format, 8 bits.
        struct
        {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } dib = {};
        dib.header.biSize = sizeof(BITMAPINFOHEADER);
        dib.header.biWidth = info.bmWidth;
        dib.header.biHeight = info.bmHeight;
        dib.header.biPlanes = 1;
        dib.header.biBitCount = (WORD)bits;
        dib.header.biCompression = BI_RGB;
        // DIB rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which gives 16
        // bytes instead of 15.
        const int stride = ((info.bmWidth * bits + 31) / 32) * 4;
        std::vector<BYTE> pixels(static_cast<size_t>(stride) * info.bmHeight);
        {
            // The pixels are converted through a screen context, which the inner block releases
            // before printing goes on.
            CClientDC screen(NULL);
            ::GetDIBits(screen.m_hDC, (HBITMAP)bitmap->GetSafeHandle(), 0, info.bmHeight, pixels.data(),
                        (BITMAPINFO*)&dib, DIB_RGB_COLORS);
        }
        ::StretchDIBits(hdc, rect->left + margin, rect->top + (height - drawHeight) / 2, drawWidth, drawHeight, 0, 0,
                        info.bmWidth, info.bmHeight, pixels.data(), (BITMAPINFO*)&dib, DIB_RGB_COLORS, SRCCOPY);
    }
    return 2 * margin + drawWidth;
}

void CUGCellType::DrawCellText(CDC* dc, RECT* rect, int offset, int col, long row, CUGCell* cell, int selected,
                               int current)
{
    HDC hdc = dc->GetSafeHdc();
    CUGGridInfo* sheet = m_ctrl ? m_ctrl->m_GI : nullptr;
    const int margin = sheet ? sheet->m_margin : 4;
    const long style = cell->GetCellTypeStyle();
    // The left edge is moved below for the bitmap and the overflow; the value kept here puts it
    // back at the end.
    const LONG entryLeft = rect->left;

    // Used by themed text. A negative offset makes InflateRect grow the rectangle, so it reaches
    // back to where overflowing text begins.
    RECT textRect = *rect;
    ::InflateRect(&textRect, -offset, -offset);

    CString text;
    if (m_drawLabelText || (style & UGCT_SHOWASLABEL))
    {
        LPCTSTR label = cell->GetLabel();
        text = label ? label : L"";
    }
    else
    {
        LPCTSTR t = cell->GetText();
        text = t ? CString(t, cell->GetTextLength()) : CString();
    }
    const short alignment = cell->GetAlignment();

    HGDIOBJ oldFont = nullptr;
    if (cell->GetFont() && cell->GetFont()->GetSafeHandle())
        oldFont = ::SelectObject(hdc, cell->GetFont()->GetSafeHandle());
    else if (sheet && sheet->m_defFont && sheet->m_defFont->GetSafeHandle())
        oldFont = ::SelectObject(hdc, sheet->m_defFont->GetSafeHandle());

    COLORREF textColor, backColor;
    // Disabled is tested first, so a disabled cell shows grey text on its normal background even
    // when selected.
    if (style & UGCT_DISABLED)
    {
        textColor = RGB(140, 140, 140);
        backColor = cell->GetBackColor();
    }
    else if (selected || (current && sheet && (sheet->m_highlightStyle & 0x2)))
    {
        textColor = cell->GetHighlightTextColor();
        backColor = cell->GetHighlightBackColor();
    }
    else
    {
        textColor = cell->GetTextColor();
        backColor = cell->GetBackColor();
    }

    // A cell with theme code 0x8000 gets no background from here while themes are active.
    if (!(cell->GetXPStyle() == 0x8000 && GridTheme::IsThemed()))
        DrawBackground(dc, rect, backColor, row, col, cell, current, selected);

    // Without overflow the cell's left edge moves past the bitmap. With overflow the bitmap sits
    // left of the cell, so the offset changes instead: -100 with 20 pixels used becomes -80, and
    // the text follows the picture.
    if (CBitmap* bitmap = cell->GetBitmap())
    {
        int used;
        if (offset == 0)
        {
            used = DrawBitmap(dc, bitmap, rect, backColor);
            rect->left += used;
        }
        else
        {
            RECT at = *rect;
            at.left += offset;
            used = DrawBitmap(dc, bitmap, &at, backColor);
            offset += used;
        }
        textRect.left += used;
    }

    SIZE extent = {};
    ::GetTextExtentPoint32W(hdc, text, text.GetLength(), &extent);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    int x, y;
    if (alignment & UG_ALIGNCENTER)
        x = rect->left + (width - extent.cx) / 2;
    else if (alignment & UG_ALIGNRIGHT)
        x = rect->right - margin - extent.cx;
    else
        x = rect->left + margin + offset;
    if (alignment & UG_ALIGNVCENTER)
        y = rect->top + (height - extent.cy) / 2;
    else if (alignment & UG_ALIGNBOTTOM)
        y = rect->bottom - extent.cy - 1;
    else
        y = rect->top + 1;

    // The left neighbour's right-hand line lies one pixel outside this cell. Widening the clip
    // area by that pixel lets the tail run across it without a gap.
    if (offset < 0) rect->left -= 1;

    ::SetTextColor(hdc, textColor);
    ::SetBkMode(hdc, TRANSPARENT);
    const int state = GridTheme::StateFromFlags(selected, current);
    const long code = cell->GetXPStyle();
    if (!(style & (UGCT_NORMALMULTILINE | UGCT_NORMALELLIPSIS)))
    {
        DWORD format = DT_NOPREFIX;
        if (alignment & UG_ALIGNBOTTOM) format = DT_NOPREFIX | DT_SINGLELINE | DT_BOTTOM;
        // x may lie well to the left of the cell; clipping to `rect` leaves just the part of the
        // tail that belongs here.
        if (!(m_useThemes && DrawThemedText(hdc, x, y, &textRect, text, text.GetLength(), format, code, state)))
            ::ExtTextOutW(hdc, x, y, ETO_CLIPPED, rect, text, text.GetLength(), nullptr);
    }
    else if (style & UGCT_NORMALMULTILINE)
    {
        // Multi-line text ignores x and y and wraps inside the cell. Alignment 0 is treated like
        // left and gets the margin too.
        textRect = *rect;
        DWORD format = DT_WORDBREAK | DT_NOPREFIX;
        if (alignment == 0) textRect.left += margin + offset;
        if (alignment & UG_ALIGNCENTER) format |= DT_CENTER;
        if (alignment & UG_ALIGNRIGHT)
        {
            format |= DT_RIGHT;
            textRect.right -= margin + offset;
        }
        if (alignment & UG_ALIGNLEFT) textRect.left += margin + offset;
        if (!(m_useThemes &&
              DrawThemedText(hdc, textRect.left, textRect.top, &textRect, text, -1, format, code, state)))
            ::DrawTextW(hdc, text, -1, &textRect, format);
    }
    else
    {
        rect->left += 3;
        rect->top = y;
        DWORD format = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE;
        if (!(m_useThemes &&
              DrawThemedText(hdc, rect->left, rect->top, rect, text, text.GetLength(), format, code, state)))
        {
            // DrawText takes a writable buffer, so it works on a copy.
            CString copy = text;
            ::DrawTextW(hdc, copy.GetBuffer(), copy.GetLength(), rect, format);
            copy.ReleaseBuffer();
        }
    }
    rect->left = entryLeft;
    if (oldFont) ::SelectObject(hdc, oldFont);
}

// `size` works both ways: its height is read first to scale the bitmap, then both fields are
// replaced by the space needed. The bitmap step must therefore stay ahead of the assignments at
// the end.
void CUGCellType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell)
{
    HDC hdc = dc->GetSafeHdc();
    CUGGridInfo* sheet = m_ctrl ? m_ctrl->m_GI : nullptr;
    HGDIOBJ oldFont = nullptr;
    if (cell->GetFont() && cell->GetFont()->GetSafeHandle())
        oldFont = ::SelectObject(hdc, cell->GetFont()->GetSafeHandle());
    else if (sheet && sheet->m_defFont && sheet->m_defFont->GetSafeHandle())
        oldFont = ::SelectObject(hdc, sheet->m_defFont->GetSafeHandle());
    int bitmapWidth = 0;
    if (CBitmap* bitmap = cell->GetBitmap())
    {
        BITMAP info = {};
        // Scales the width to the height passed in: a bitmap 60 wide and 40 high in a row of 20
        // counts as 30.
        if (bitmap->GetSafeHandle() && ::GetObjectW(bitmap->GetSafeHandle(), sizeof(info), &info) && info.bmHeight > 0)
            bitmapWidth = info.bmWidth * size->cy / info.bmHeight;
    }
    RECT measured = {0, 0, 0, 0};
    if (LPCTSTR text = cell->GetText())
    {
        const long style = cell->GetCellTypeStyle();
        UINT format = DT_CALCRECT;
        // Style 0 is measured on one line, as it is drawn; multi-line text without this flag
        // breaks only at its own line breaks, because no word wrap is requested.
        if (style == 0 || (style & UGCT_NORMALSINGLELINE)) format |= DT_SINGLELINE;
        if (style & UGCT_NORMALELLIPSIS) format |= DT_END_ELLIPSIS;
        CString copy = text;
        ::DrawTextW(hdc, copy.GetBuffer(), copy.GetLength(), &measured, format);
        copy.ReleaseBuffer();
    }
    size->cx = bitmapWidth + (measured.right - measured.left) + 6;
    size->cy = (measured.bottom - measured.top) + 2;
    if (oldFont) ::SelectObject(hdc, oldFont);
}

// On paper overflow works from the source side: the cell with the text widens its own rectangle
// over empty neighbours, and those neighbours then print nothing.
void CUGCellType::DrawForPrint(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current)
{
    HDC hdc = dc->GetSafeHdc();
    CUGPrintInfo* print = m_ctrl ? &m_ctrl->m_CUGPrint : nullptr;
    // Must come first, since the offset, margin and bitmap sizes below depend on it.
    m_scale = (print && IsPrinter(dc)) ? print->m_horizontalScale : 1.0;
    CUGGridInfo* sheet = m_ctrl ? m_ctrl->m_GI : nullptr;
    if (sheet && sheet->m_enableExcelBorders && CanOverflow(cell) && cell->GetTextLength() == 0)
    {
        CUGCell scratch;
        int source = col;
        if (GetTextOverflow(dc, col, row, &source, &scratch) != 0) return;
    }
    // The text width is measured next, so the cell's font has to be selected by now.
    if (cell->GetFont() && cell->GetFont()->GetSafeHandle()) ::SelectObject(hdc, cell->GetFont()->GetSafeHandle());
    LPCTSTR text = cell->GetText();
    if (text && m_ctrl && print && CanOverflow(cell))
    {
        SIZE extent = {};
        ::GetTextExtentPoint32W(hdc, text, lstrlenW(text), &extent);
        const int margin = (int)((sheet ? sheet->m_margin : 4) * m_scale);
        if (extent.cx + margin > (int)(m_ctrl->GetColumnWidth(col) * m_scale))
        {
            // Widens until the text fits, a neighbour has text or the printed columns end. For a
            // text of 250 starting at 0, with right edges 200 and 300, it passes 200 and stops at
            // 300.
            for (int c = col + 1; c <= print->m_lastColumn && c < (int)print->m_columnRight.size(); ++c)
            {
                CString next;
                // GetTextAt works in the control's shared m_cell, so `cell` must be a different
                // object.
                m_ctrl->GetTextAt(c, row, &next);
                if (!next.IsEmpty()) break;
                rect->right = print->m_columnRight[c];
                if (rect->right - rect->left > extent.cx) break;
            }
        }
    }
    RECT inner = *rect;
    DrawBorder(dc, rect, &inner, cell);
    DrawCellText(dc, &inner, 0, col, row, cell, selected, current);
}

void CUGCellType::DrawScaled(CDC* dc, RECT* rect, int col, long row, CUGCell* cell)
{
    if (!m_ctrl) return;
    CUGGridInfo* sheet = m_ctrl->m_GI;
    // Heading rows count down from -1: row -1 is entry 0 and row -2 is entry 1. A heading row
    // beyond the table counts as 20 high.
    int rowHeight = row < 0 ? (-row - 1 < sheet->m_numberTopHdgRows ? sheet->m_topHdgHeights[-row - 1] : 20)
                            : m_ctrl->GetRowHeight(row);
    // Keeps the division below from failing on a hidden row.
    if (rowHeight <= 0) rowHeight = 1;
    m_scale = (double)(rect->bottom - rect->top) / rowHeight;
    BOOL origin = 0;
    int colOffset = 0;
    long rowOffset = 0;
    // A joined cell's rectangle spans several rows, so the scale is shared out: 60 high over rows
    // of 20 gives 3, and a row offset of 2 divides that by 3 back to 1.
    if (cell->GetJoinInfo(&origin, &colOffset, &rowOffset) == 0 && rowOffset > 0) m_scale /= (rowOffset + 1);
    if (col < 0 && row < 0 && sheet->m_numberTopHdgRows > 0) m_scale /= sheet->m_numberTopHdgRows;
    LOGFONTW logFont = {};
    CFont* base = cell->GetFont() ? cell->GetFont() : sheet->m_defFont;
    if (base && base->GetSafeHandle())
        ::GetObjectW(base->GetSafeHandle(), sizeof(logFont), &logFont);
    else
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    logFont.lfHeight = (LONG)(logFont.lfHeight * m_scale);
    CFont scaled;
    scaled.CreateFontIndirect(&logFont);
    // The cell borrows a font that lives only in this method. It is cleared at the end, before the
    // font is destroyed, so the cell returns without a font of its own.
    cell->SetFont(&scaled);
    HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), scaled.GetSafeHandle());
    Draw(dc, rect, col, row, cell, 0, 0);
    RECT inner = *rect;
    DrawBorder(dc, rect, &inner, cell);
    ::SelectObject(dc->GetSafeHdc(), old);
    cell->SetFont(nullptr);
}

void UGMeasureWindowText(CWnd* window, const CString& text, RECT* rect, UINT format)
{
    CClientDC dc(window);
    HGDIOBJ oldFont = nullptr;
    // A window that reports no font is measured with the font the context already has.
    if (HFONT font = (HFONT)window->SendMessage(WM_GETFONT, 0, 0)) oldFont = ::SelectObject(dc.m_hDC, font);
    ::DrawTextW(dc.m_hDC, text.GetString(), text.GetLength(), rect, format | DT_CALCRECT);
    if (oldFont) ::SelectObject(dc.m_hDC, oldFont);
}
