// The records of the HTML drawer's layout: what the measuring pass leaves for the drawing pass to
// replay (lines, tables, animated strips) and what the drawing pass leaves for hit tests (links).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One output line, in output order.
struct HtmlLineInfo
{
    int width = 0;      // from the rectangle's left edge to the end of the content, indent included
    int height = 0;     // largest ascent while open; ascent plus descent once closed
    int descent = 0;    // largest part of a run below the font ascent
    int percent = 0;    // sum of the percentage widths of the rules on the line
    int breaks = 0;     // spaces on the line (justification spreads over them)
    int8_t align = 0;   // 0 left, 1 centre, 2 right, 3 justify
    int8_t wrapped = 0; // ended by wrapping: only such lines are justified
};

// The extents of a text run's prefixes, measured once, so that breaking a long run into lines
// costs time in proportion to its length rather than measuring the rest again for every line.
struct HtmlRunWidths
{
    std::vector<int> ends; // ends[i]: the advance of the first i characters; ends[0] = 0
    int extra = 0;         // what an extent adds once over the advances (an overhang)
    int height = 0;
    // The extent of characters [from, to) as GetTextExtentPoint32W gives it.
    int Width(size_t from, size_t to) const { return to > from ? ends[to] - ends[from] + extra : 0; }
};

// One animated image strip, in document order.
struct HtmlAnimation
{
    int frame = 0;
    int frameCount = 0;
    int ticks = 0;
    int ticksPerFrame = 0;
};

// One drawn piece of a link, in drawing order.
struct HtmlLinkArea
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int kind = 0;   // 1 "href", 2 "msg"
    int number = 0; // all pieces of one link share it
    std::wstring text;
};

// One cell of a table, at its grid column; the positions it spans hold no record of their own.
// A table may have a million cells: the record keeps only what the passes read back, spans and
// columns in the few bits their caps need.
struct HtmlCellInfo
{
    int contentHeight = 0;
    int outerWidth = 0;
    int outerHeight = 0;
    uint16_t colspan = 0; // at most the span cap
    uint16_t rowspan = 0;
    uint16_t column = 0; // below the column cap
    uint8_t fixed = 0;   // a width attribute fixes its columns
};

// One row of a table: its cells in column order, and what laying it out took of the drawer's
// records, so that a drawing pass can step over a row that lies outside the clip box.
struct HtmlRowInfo
{
    std::vector<HtmlCellInfo> cells;
    int lines = 0;      // line records
    int tables = 0;     // nested tables
    int animations = 0; // animated strips
    int links = 0;      // links opened
    int reach = 1;      // rows its cells cover, itself included
    int spacing = 0;    // the cell spacing its cells were placed with
    int balanced = 0;   // it left the style stack as it found it
};

// Cells are kept as they occur, not as a grid: a span costs nothing however many positions it
// claims.
struct HtmlTableInfo
{
    std::vector<HtmlRowInfo> rows;
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
    std::vector<int> columnFixed;
};
