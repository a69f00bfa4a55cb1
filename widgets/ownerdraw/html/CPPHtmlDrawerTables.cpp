// CPPHtmlDrawer: tables. The measuring pass sizes every cell and derives column widths and row
// heights into one record per table; the drawing pass places the cells on that grid, paints
// backgrounds and borders and draws the contents. Cells may hold tables, up to a fixed depth.
#include "CPPHtmlDrawer.h"
#include "HtmlText.h"
#include <afx.h>
#include <algorithm>
#include <cstring>

using namespace htmltext;

// Pushes the current style, then layers the element's style rule and its own tag attributes on
// top, in that order, so an attribute overrides the rule. Each call needs a matching CloseElement
// with the same name, or the pushed style stays in force for whatever follows.
HtmlCellSpan CPPHtmlDrawer::OpenElement(const std::wstring& name, const std::wstring& elementText, int isTable,
                                        bool clearSize)
{
    m_style.name = name;
    PushOrPopStyle(FALSE);
    ApplyStyleRuleInPass(name);
    size_t pos = 0;
    std::wstring tag;
    NextTextRun(elementText, pos, tag);
    const std::wstring attributes = SplitTagName(tag);
    // Zeroed after the style rule and before the attributes, so afterwards a width or height can
    // only come from the tag itself. LayoutTableCell depends on this: a size left over from an
    // enclosing element would make its column fixed.
    if (clearSize) m_style.width = m_style.height = 0;
    const HtmlCellSpan span = ParseCellAttributes(attributes, m_style, isTable);
    RefreshFont();
    return span;
}

void CPPHtmlDrawer::CloseElement(const std::wstring& name)
{
    m_style.name = name;
    // The font is rebuilt only when the pop reports success.
    if (PushOrPopStyle(TRUE)) RefreshFont();
}

namespace
{

size_t AfterOpeningTag(const std::wstring& text)
{
    const size_t close = text.find(L'>');
    // A tag that is never closed yields the text's length, so the caller's loop over the content
    // does not run at all.
    return close == std::wstring::npos ? text.size() : close + 1;
}

int SumRange(const std::vector<int>& values, size_t from, size_t to, int extra)
{
    // Adds in 64 bits and saturates once at the end. The extra is added per element: {10, 20} with
    // an extra of 3 gives 36. An upper bound past the vector is cut off.
    int64_t sum = 0;
    for (size_t i = from; i < to && i < values.size(); ++i) sum += static_cast<int64_t>(values[i]) + extra;
    return SaturateInt(sum);
}

// sums[i] = values[0] + ... + values[i - 1].
std::vector<int64_t> PrefixSums(const std::vector<int>& values)
{
    // One entry more than there are values, so the end of the last column or row can be looked up
    // too. For {10, 20, 30} the sums are {0, 10, 30, 60}, and the last two values together are 60
    // - 10 = 50.
    std::vector<int64_t> sums(values.size() + 1, 0);
    for (size_t i = 0; i < values.size(); ++i) sums[i + 1] = sums[i] + values[i];
    return sums;
}

// Compares the line state field by field for the cell memo. A field left out here would let
// ReplayCellMemo reuse a layout that began from a different line.
bool SameLine(const HtmlLineInfo& a, const HtmlLineInfo& b)
{
    return a.width == b.width && a.height == b.height && a.descent == b.descent && a.percent == b.percent &&
           a.breaks == b.breaks && a.align == b.align && a.wrapped == b.wrapped;
}

} // namespace

// Runs once per table in each pass. Measuring creates the record, lays out the rows and then
// derives the grid from the cell sizes; drawing fetches the record by its running index, fixes the
// table's rectangle first and then places the rows in it. Both passes must therefore meet the
// tables in the same order. Returns the outer size, or zero for a skipped table.
SIZE CPPHtmlDrawer::LayoutTable(const std::wstring& text, size_t begin, size_t end, const RECT& rect)
{
    SIZE result = {0, 0};
    if (m_nTableDepth >= kMaxTableDepth) return result; // deeper tables are skipped in both passes
    const int tableIndex = ++m_nTableIndex;             // nested tables move the counter on
    // End is limited first and begin against it, which gives begin <= end <= text.size(); substr
    // throws for a start past the end.
    end = std::min(end, text.size());
    begin = std::min(begin, end);
    if (Measuring())
    {
        size_t cells = 0;
        const SIZE grid = MeasureTableGrid(text, begin, end, &cells);
        ReserveLines(cells);
        const size_t columns = static_cast<size_t>(std::clamp<LONG>(grid.cx, 0, kMaxSpan));
        const size_t rows = static_cast<size_t>(std::max<LONG>(grid.cy, 0));
        HtmlTableInfo info;
        info.rows.resize(rows);
        info.columnWidths.assign(columns, 0);
        info.rowHeights.assign(rows, 0);
        info.columnFixed.assign(columns, 0);
        m_tables.push_back(std::move(info));
    }
    if (tableIndex < 0 || static_cast<size_t>(tableIndex) >= m_tables.size())
    {
        // Without a record the counters no longer match what was measured. The flag makes the row
        // loop stop stepping over rows. Nothing has been opened yet, so returning here leaves the
        // style stack and the depth balanced.
        m_bPastRecords = TRUE;
        return result;
    }
    // The record is moved out while the table is laid out (nested tables append to the vector)
    // and moved back at the end.
    HtmlTableInfo info = std::move(m_tables[tableIndex]);
    const int columns = static_cast<int>(info.columnWidths.size());
    const int rows = static_cast<int>(info.rowHeights.size());
    ++m_nTableDepth;
    {
        const size_t close = text.find(L'>', begin);
        const size_t tagEnd = close == std::wstring::npos || close >= end ? end : close + 1;
        OpenElement(L"table", text.substr(begin, tagEnd - begin), 1, false);
    }

    // At table and row level the gap between cells is read from the style's padding; the space
    // inside a cell is read from its margin in LayoutTableCell.
    const int spacing = std::clamp(m_style.padding, 0, kMaxExtent);
    const int borderWidth = std::clamp(m_style.borderWidth, 0, kMaxExtent);
    RECT tableRect = {rect.left, rect.top, rect.left, rect.top};
    if (!Measuring())
    {
        // Style 6 takes a fixed 3 pixels on each side whatever the border width, matching the
        // inset applied to the inner rectangle below.
        const int allowance = m_style.borderStyle == 6 ? 6 : 2 * borderWidth;
        // One gap before the first column, one after each column, and one more pixel between
        // neighbours. Widths 40 and 60 with spacing 2 and a border of 1 give 2 + 1 + (42 + 62) + 2
        // = 109. LayoutTableRow steps by spacing + 1 for the same reason; the two must change
        // together.
        int width = spacing + (columns - 1) + SumRange(info.columnWidths, 0, columns, spacing) + allowance;
        const int height = spacing + (rows - 1) + SumRange(info.rowHeights, 0, rows, spacing) + allowance;
        const int available = rect.right - rect.left;
        if (width < available)
        {
            int difference = available - width;
            // Spare width goes only to columns that no cell gave a width.
            int loose = static_cast<int>(std::count(info.columnFixed.begin(), info.columnFixed.end(), 0));
            for (int c = 0; c < columns && loose > 0; ++c)
            {
                if (info.columnFixed[c] != 0) continue;
                // Dividing what is left by the columns left uses up every pixel: 10 over three
                // columns gives 3, then 7 / 2 = 3, then 4.
                const int share = difference / loose;
                info.columnWidths[c] += share;
                width += share;
                difference -= share;
                --loose;
            }
            // Still narrower only if there was no loose column to widen, so alignment matters just
            // for tables whose columns are all fixed.
            if (width < available)
            {
                if (m_style.align == 1)
                    tableRect.left += (available - width) / 2;
                else if (m_style.align == 2)
                    tableRect.left = rect.right - width;
            }
        }
        tableRect.right = tableRect.left + width;
        tableRect.bottom = tableRect.top + height;
        if (DrawingFrames())
        {
            // A background effect takes precedence; the image is drawn only when no effect is set.
            if (m_style.backEffect >= 0)
                m_drawManager.PaintBackground(m_hDC, m_style.backEffect, tableRect, m_style.backColor,
                                              m_style.backMidColor, m_style.backEndColor, 5, 0);
            else if (!m_style.backImage.empty())
                DrawBackgroundImage(m_hDC, tableRect.left, tableRect.top, tableRect.right - tableRect.left,
                                    tableRect.bottom - tableRect.top, m_style.backImage);
            // LayoutTableCell passes the light and dark colours in the opposite order for its own
            // frame.
            if (borderWidth > 0)
                m_drawManager.PaintFrameRect(m_hDC, tableRect, m_bEnabled ? m_style.borderLight : m_crDisabled,
                                             m_bEnabled ? m_style.borderDark : m_crDisabled, m_style.borderStyle,
                                             borderWidth);
        }
    }
    RECT inner = tableRect;
    if (!Measuring())
    {
        const int inset = m_style.borderStyle == 6 ? 3 : borderWidth;
        ::InflateRect(&inner, -inset, -inset);
    }
    if (rows > 0 && columns > 0)
    {
        TagScanner scan(text, end);
        TableGrid grid;
        if (Measuring())
            grid.coveredUntil.assign(columns, 0);
        else
        {
            // Must follow the widening above, since the sums are what the cells are placed by.
            grid.columnSums = PrefixSums(info.columnWidths);
            grid.rowSums = PrefixSums(info.rowHeights);
            // Rows wholly above or below the clip box are stepped over, not laid out again.
            RECT clip;
            // If the clip box cannot be obtained, clipped is false and each row is laid out.
            grid.clipped = ::GetClipBox(m_hDC, &clip) != ERROR;
            grid.clipTop = clip.top;
            grid.clipBottom = clip.bottom;
        }
        size_t pos = begin;
        for (int r = 0; r < rows; ++r)
        {
            size_t rowPos = pos;
            if (!scan.Find(rowPos, L"tr")) break;
            size_t rowEnd = rowPos;
            ScanRowEnd(scan, rowEnd, end);
            HtmlRowInfo& row = info.rows[r];
            // A row may be stepped over only if its record can stand in for it. An unbalanced row
            // changes the style stack for the rows after it, so it has to be laid out even when it
            // is out of sight.
            if (!Measuring() && grid.clipped && !m_bPastRecords && row.balanced &&
                !RowMeetsClip(grid, inner, row, r, rows))
            {
                // Moves each running counter on by what the row used while measuring, so the next
                // visible row finds its own lines, tables, animations and links. Any new counter
                // shared by the passes needs the same treatment here and in the measuring branch
                // below.
                m_lineIndex += static_cast<size_t>(row.lines);
                m_nTableIndex += row.tables;
                m_nAnimationCounter += row.animations;
                m_nLinkCounter += row.links;
            }
            else
            {
                // Taken before the row so that the differences afterwards are its own share,
                // nested tables included: a line index going from 12 to 17 records 5 lines.
                const size_t lines = m_lineIndex, animations = m_animations.size(), depth = m_styleStack.size();
                const int tables = m_nTableIndex, links = m_nLinkCounter;
                LayoutTableRow(scan, rowPos, rowEnd, inner, info, r, grid);
                if (Measuring())
                {
                    row.lines = static_cast<int>(m_lineIndex - lines);
                    row.tables = m_nTableIndex - tables;
                    row.animations = static_cast<int>(m_animations.size() - animations);
                    row.links = m_nLinkCounter - links;
                    row.balanced = m_styleStack.size() == depth;
                }
            }
            // Steps over the five characters of the closing tr tag. The second operand guarantees
            // progress even if the row end was not found beyond its start.
            pos = std::max(rowEnd + 5, rowPos + 1);
            if (pos >= end) break;
        }
    }
    if (Measuring())
    {
        // Widths, then heights: cells of span 1 first, then each wider span that occurs, in
        // increasing order, cells in row order (the grid is walked once to sort them).
        std::vector<std::vector<const HtmlCellInfo*>> wideColumns;
        // The pointers refer into the cell vectors of info.rows, which must not grow or move until
        // both span loops are done.
        std::vector<std::vector<std::pair<int, const HtmlCellInfo*>>> wideRows; // with the cell's row
        for (int r = 0; r < rows; ++r)
            for (const HtmlCellInfo& cell : info.rows[r].cells)
            {
                const int c = cell.column;
                if (cell.colspan == 1)
                {
                    info.columnWidths[c] = std::max(info.columnWidths[c], cell.outerWidth);
                    if (cell.fixed) info.columnFixed[c] = 1;
                }
                else if (cell.colspan > 1 && cell.colspan <= columns)
                {
                    // The lists are indexed by span, so they grow to the widest one that occurs. A
                    // cell spanning more columns than the table has takes no part in the widths.
                    if (wideColumns.size() <= static_cast<size_t>(cell.colspan)) wideColumns.resize(cell.colspan + 1);
                    wideColumns[cell.colspan].push_back(&cell);
                }
                if (cell.rowspan == 1)
                    info.rowHeights[r] = std::max(info.rowHeights[r], cell.outerHeight);
                else if (cell.rowspan > 1 && cell.rowspan <= rows)
                {
                    if (wideRows.size() <= static_cast<size_t>(cell.rowspan)) wideRows.resize(cell.rowspan + 1);
                    wideRows[cell.rowspan].emplace_back(r, &cell);
                }
            }
        for (int span = 2; span < static_cast<int>(wideColumns.size()); ++span)
            for (const HtmlCellInfo* cell : wideColumns[span])
            {
                const int c = cell->column;
                // A span may run past the right edge of the grid; only the columns that exist are
                // summed and widened.
                const int last = std::min(c + span, columns);
                if (cell->fixed)
                    for (int k = c; k < last; ++k) info.columnFixed[k] = 1;
                const int sum = SumRange(info.columnWidths, c, last, 0);
                if (sum < cell->outerWidth)
                {
                    const int difference = cell->outerWidth - sum;
                    // Only the shortfall is spread. A cell 100 wide over columns of 30, 40 and 20
                    // lacks 10: each gets 3 and the last also the remainder 1, giving 33, 43 and
                    // 24.
                    for (int k = c; k < last; ++k) info.columnWidths[k] += difference / span;
                    info.columnWidths[last - 1] += difference % span;
                }
            }
        for (int span = 2; span < static_cast<int>(wideRows.size()); ++span)
            for (const auto& [r, cell] : wideRows[span])
            {
                const int last = std::min(r + span, rows);
                const int sum = SumRange(info.rowHeights, r, last, 0);
                if (sum < cell->outerHeight)
                {
                    const int difference = cell->outerHeight - sum;
                    for (int k = r; k < last; ++k) info.rowHeights[k] += difference / span;
                    // For rows the remainder goes to the first row of the span, not the last.
                    info.rowHeights[r] += difference % span;
                }
            }
        const int allowance = 2 * borderWidth * (m_style.borderStyle == 6 ? 3 : 1);
        result.cx = spacing + (columns - 1) + SumRange(info.columnWidths, 0, columns, spacing) + allowance;
        result.cy = spacing + (rows - 1) + SumRange(info.rowHeights, 0, rows, spacing) + allowance;
    }
    else
    {
        result.cx = tableRect.right - tableRect.left;
        result.cy = tableRect.bottom - tableRect.top;
    }
    // Nothing between moving the record out and this point may return early: the stored record
    // would stay empty, and the style stack and depth would be left unbalanced.
    m_tables[tableIndex] = std::move(info);
    CloseElement(L"table");
    --m_nTableDepth;
    return result;
}

// Tells whether any part of a row's cells, including those reaching into later rows, lies within
// the clip box. With rows 20 high, spacing 2, inner.top 0, row 1 and a reach of 2, top is 2 + 20 +
// 3 = 25 and bottom is 25 + 40 + 3 = 68. Merely touching the box's edge does not count.
bool CPPHtmlDrawer::RowMeetsClip(const TableGrid& grid, const RECT& inner, const HtmlRowInfo& record, int row, int rows)
{
    // The cells' own placement (see LayoutTableRow), over all the rows they span.
    const int last = std::min(row + std::max(record.reach, 1), rows);
    // The recorded spacing is used because the row's tag has not been opened at this point.
    const int64_t step = record.spacing + 1;
    const int64_t top = static_cast<int64_t>(inner.top) + record.spacing + grid.rowSums[row] + row * step;
    const int64_t bottom = top + grid.rowSums[last] - grid.rowSums[row] + (last - row - 1) * step;
    return bottom > grid.clipTop && top < grid.clipBottom;
}

// Walks the cells of one row. Measuring assigns each cell its column and appends its record;
// drawing takes the records in the same order and turns column, row and spans into a rectangle.
// The grid carries state from row to row, so rows must be measured from the top down.
void CPPHtmlDrawer::LayoutTableRow(TagScanner& scan, size_t begin, size_t end, const RECT& inner, HtmlTableInfo& info,
                                   int rowIndex, TableGrid& grid)
{
    const std::wstring& text = scan.text();
    end = std::min(end, text.size());
    const size_t tagEnd = text.find(L'>', begin);
    const size_t afterTag = (tagEnd == std::wstring::npos || tagEnd >= end) ? end : tagEnd + 1;
    OpenElement(L"tr", text.substr(begin, afterTag - begin), 0, false);
    const int spacing = std::clamp(m_style.padding, 0, kMaxExtent);
    const int columns = static_cast<int>(info.columnWidths.size());
    const int rows = static_cast<int>(info.rowHeights.size());
    HtmlRowInfo& row = info.rows[rowIndex];
    if (Measuring()) row.spacing = spacing;
    int column = 0;
    size_t cellIndex = 0, pos = afterTag;
    while (pos < end)
    {
        size_t rowEnd = pos, cellPos = pos;
        scan.Find(rowEnd, L"/tr", end);
        // A td beyond the next closing tr belongs to a later row. Both searches restart after each
        // cell, so tags inside a cell already passed are not seen.
        if (!scan.Find(cellPos, L"td", end) || cellPos >= rowEnd) break;
        // Columns still held by a cell from an earlier row are passed over. After a cell with
        // rowspan 2 in column 0 of row 0, coveredUntil[0] is 2: row 1 starts at column 1, and row
        // 2 may use column 0 again.
        if (Measuring())
        {
            while (column < columns && grid.coveredUntil[column] > rowIndex) ++column;
            // Cells pushed past the counted grid are skipped, and so are all after them.
            if (column >= columns) break;
            // Rows mostly hold as many cells as the one before.
            if (row.cells.empty() && rowIndex > 0) row.cells.reserve(info.rows[rowIndex - 1].cells.size());
            row.cells.emplace_back();
            row.cells.back().column = static_cast<uint16_t>(column);
        }
        else if (cellIndex >= row.cells.size())
            break; // the measuring pass placed no more cells in this row
        // This reference is valid only until the next record is appended to the row. Nested tables
        // append to their own records, so laying out the cell does not disturb it.
        HtmlCellInfo& cell = row.cells[cellIndex++];
        column = cell.column;
        size_t cellEnd = cellPos;
        ScanCellEnd(scan, cellEnd, end);
        pos = std::max(cellEnd, cellPos + 1);
        RECT cellRect = {};
        if (!Measuring())
        {
            const std::vector<int64_t>& columnSums = grid.columnSums;
            const std::vector<int64_t>& rowSums = grid.rowSums;
            // Spans are at least 1 and end at the grid's edge, which keeps the lookups in the sums
            // within range.
            const int lastColumn = std::min(column + std::max<int>(cell.colspan, 1), columns);
            const int lastRow = std::min(rowIndex + std::max<int>(cell.rowspan, 1), rows);
            const int64_t step = spacing + 1;
            cellRect.left = SaturateInt(inner.left + spacing + columnSums[column] + column * step);
            // A spanning cell also takes in the gaps it crosses. With column sums {0, 40, 100},
            // spacing 2 and inner.left 0, a cell over both columns runs from 2 to 2 + 100 + 3 =
            // 105, exactly where a single cell in column 1 ends.
            cellRect.right = SaturateInt(static_cast<int64_t>(cellRect.left) + columnSums[lastColumn] -
                                         columnSums[column] + (lastColumn - column - 1) * step);
            cellRect.top = SaturateInt(inner.top + spacing + rowSums[rowIndex] + rowIndex * step);
            cellRect.bottom = SaturateInt(static_cast<int64_t>(cellRect.top) + rowSums[lastRow] - rowSums[rowIndex] +
                                          (lastRow - rowIndex - 1) * step);
        }
        // A short cell repeating the one before is replayed from the memo without copying its text.
        const std::wstring_view cellText(text.data() + cellPos, cellEnd - cellPos);
        // Drawing has to paint each cell, so the memo serves the measuring pass only.
        const bool memoable = Measuring() && IsMemoableCell(cellText);
        if (!memoable || !ReplayCellMemo(cellText, cell))
            LayoutTableCell(std::wstring(cellText), cellRect, cell, memoable);
        const int colspan = std::max<int>(cell.colspan, 1);
        if (Measuring())
        {
            // The cell covers its columns down to the last row it spans.
            const int until = static_cast<int>(
                std::min<int64_t>(static_cast<int64_t>(rowIndex) + std::max<int>(cell.rowspan, 1), rows));
            // The maximum keeps a longer claim: a wide cell can run over a column that a cell from
            // above still holds.
            for (int c = column; c < std::min(column + colspan, columns); ++c)
                grid.coveredUntil[c] = std::max(grid.coveredUntil[c], until);
            // Clipped to the table: a rowspan of 3 in row 4 of 6 reaches 2 rows. RowMeetsClip uses
            // it to keep a row whose tall cell is still visible.
            row.reach = std::max(row.reach, until - rowIndex);
        }
        column += colspan;
    }
    CloseElement(L"tr");
}

bool CPPHtmlDrawer::IsMemoableCell(std::wstring_view cell)
{
    // Only short cells whose one tag is their own: they are compared cheaply and change nothing
    // but their record and the lines.
    constexpr size_t kLongestMemoCell = 64;
    // The search starts at 1 to pass over the cell's own opening bracket.
    return cell.size() <= kLongestMemoCell && cell.find(L'<', 1) == std::wstring_view::npos;
}

// Reuses the last memoized layout if text, font, line state and style all equal those it started
// from, and leaves the record, lines and position as a real layout would. Returns false with
// nothing changed otherwise, and the caller lays the cell out.
bool CPPHtmlDrawer::ReplayCellMemo(std::wstring_view cell, HtmlCellInfo& cellInfo)
{
    const CellMemo& memo = m_cellMemo;
    if (!memo.valid || memo.cell != cell || std::memcmp(&memo.font, &m_fontKey, sizeof(m_fontKey)) != 0 ||
        !SameLine(memo.line, m_line) || memo.style != m_style)
        return false;
    // The column was assigned by LayoutTableRow for this cell; the memo holds that of the cell it
    // was taken from.
    const uint16_t column = cellInfo.column;
    cellInfo = memo.info;
    cellInfo.column = column;
    for (const HtmlLineInfo& line : memo.lines)
    {
        RecordLine(line);
        // The index must advance with each line, as the row's line count is taken from it.
        ++m_lineIndex;
    }
    m_line = memo.lineAfter;
    m_rect = memo.rectAfter;
    return true;
}

// Lays out one cell as a vertical stack of text segments and nested tables. Measuring stores the
// content height and the outer size; drawing paints the frame into the given rectangle and uses
// the stored height for vertical alignment. If memoable, the starting state and the result are
// kept for the next equal cell.
void CPPHtmlDrawer::LayoutTableCell(const std::wstring& cell, const RECT& rect, HtmlCellInfo& cellInfo, bool memoable)
{
    CellMemo& memo = m_cellMemo;
    const size_t firstLine = m_lineIndex, depth = m_styleStack.size();
    if (memoable)
    {
        // Captured before the td is opened, because that changes style and font. The memo stays
        // invalid until the result is complete.
        memo.valid = false;
        memo.cell = cell;
        memo.style = m_style;
        memo.font = m_fontKey;
        memo.line = m_line;
    }
    if (Measuring()) cellInfo.contentHeight = 0;
    int contentWidth = 0; // measuring: the widest piece
    const HtmlCellSpan span = OpenElement(L"td", cell, 0, true);
    const int padding = std::clamp(m_style.margin, 0, kMaxExtent);
    const int borderWidth = std::clamp(m_style.borderWidth, 0, kMaxExtent);
    const int widthAttribute = std::clamp(m_style.width, 0, kMaxExtent);
    const int heightAttribute = std::clamp(m_style.height, 0, kMaxExtent);
    RECT textRect = rect;
    if (Measuring())
    {
        cellInfo.colspan = static_cast<uint16_t>(span.colspan);
        cellInfo.rowspan = static_cast<uint16_t>(span.rowspan);
        contentWidth = widthAttribute;
        cellInfo.contentHeight = 0;
        // An explicit width keeps the drawing pass from widening this cell's columns.
        cellInfo.fixed = widthAttribute > 0;
        textRect.right = textRect.left + widthAttribute;
        textRect.bottom = textRect.top;
    }
    else
    {
        if (DrawingFrames())
        {
            if (m_style.backEffect >= 0)
                m_drawManager.PaintBackground(m_hDC, m_style.backEffect, textRect, m_style.backColor,
                                              m_style.backMidColor, m_style.backEndColor, 5, 0);
            if (m_style.borderStyle != 0)
                m_drawManager.PaintFrameRect(m_hDC, textRect, m_bEnabled ? m_style.borderDark : m_crDisabled,
                                             m_bEnabled ? m_style.borderLight : m_crDisabled, m_style.borderStyle, 1);
        }
        ::InflateRect(&textRect, -(padding + borderWidth), -(padding + borderWidth));
        // Alignment needs the height found while measuring: with 100 pixels available and content
        // of 40, centring moves the top down by 30.
        if (m_style.valign == 1)
            textRect.top += (textRect.bottom - cellInfo.contentHeight - textRect.top) / 2;
        else if (m_style.valign == 2)
            textRect.top = textRect.bottom - cellInfo.contentHeight;
    }

    // Pieces are stacked: heights add up while the widest sets the width. Pieces of 80 by 20 and
    // 120 by 50 make content of 120 by 70.
    auto addPiece = [&](SIZE piece)
    {
        textRect.top = SaturateInt(static_cast<int64_t>(textRect.top) + piece.cy);
        if (Measuring())
        {
            contentWidth = std::max<int>(contentWidth, piece.cx);
            cellInfo.contentHeight = SaturateInt(static_cast<int64_t>(cellInfo.contentHeight) + piece.cy);
        }
    };
    size_t pos = AfterOpeningTag(cell);
    while (pos < cell.size())
    {
        size_t cellEnd = pos, tablePos = pos;
        FindTag(cell, cellEnd, L"/td");
        // Only a table that starts before the cell's closing tag is nested in it. The text in
        // front of it is laid out first, then the table, and the loop goes on behind it.
        const bool tableFirst = FindTag(cell, tablePos, L"table") && tablePos < cellEnd;
        const size_t pieceEnd = tableFirst ? tablePos : cellEnd;
        if (pieceEnd > pos) addPiece(LayoutSegment(cell.substr(pos, pieceEnd - pos), textRect));
        if (!tableFirst) break;
        size_t tableEnd = tablePos;
        FindTableEnd(cell, tableEnd);
        addPiece(LayoutTable(cell, tablePos, tableEnd, textRect));
        pos = PastClosingTag(cell, tableEnd, tablePos);
    }
    if (Measuring())
    {
        const int frame = 2 * (borderWidth + padding);
        // A width attribute is a minimum that excludes the frame: content 50, width 80, border 1
        // and padding 3 give 80 + 8 = 88. The height attribute goes only into the outer height, so
        // contentHeight stays the true height for alignment.
        cellInfo.outerWidth = std::max(contentWidth, widthAttribute) + frame;
        cellInfo.outerHeight = std::max(cellInfo.contentHeight, heightAttribute) + frame;
    }
    CloseElement(L"td");
    if (memoable)
    {
        memo.info = cellInfo;
        // Takes the lines this cell recorded, with both ends limited to the lines that exist.
        memo.lines.assign(m_lines.begin() + static_cast<std::ptrdiff_t>(std::min(firstLine, m_lines.size())),
                          m_lines.begin() + static_cast<std::ptrdiff_t>(std::min(m_lineIndex, m_lines.size())));
        memo.lineAfter = m_line;
        memo.rectAfter = m_rect;
        // Checked after the td is closed. A replay restores only the record, lines, line state and
        // rectangle, so a cell that left the style or font changed must not be replayed.
        memo.valid = m_styleStack.size() == depth && memo.style == m_style &&
                     std::memcmp(&memo.font, &m_fontKey, sizeof(m_fontKey)) == 0;
    }
}
