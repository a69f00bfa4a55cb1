// HtmlStyle and HtmlImageInfo - the records that tags, attributes and style rules of the tooltip
// HTML change. Plain data: copying copies every field, the strings by value.
#pragma once
#include <windows.h>
#include <string>
#include <tuple>

struct HtmlStyle
{
    std::wstring name; // class name of the tag that opened this level; a closing tag must match it
    int size = 16;     // font height (negative: character height, positive: cell height), pixels
    int weight = 400;
    int italic = 0;
    int underline = 0;
    int strikeout = 0;
    int overline = 0;
    std::wstring face = L"Verdana";
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
    COLORREF borderLight = RGB(0, 0, 0); // top and left border sides
    COLORREF borderDark = RGB(0, 0, 0);  // bottom and right border sides
    COLORREF backMidColor = RGB(255, 255, 255);
    COLORREF backEndColor = RGB(255, 255, 255);
    int backMode = 1;    // 1 transparent text background, 2 opaque in backColor
    int backEffect = -1; // table and cell fill: -1 none, 0 solid, 1..15 the drawing manager's fills
    std::wstring backImage;
    int align = 0;       // 0 left, 1 center, 2 right, 3 justify
    int valign = 3;      // 0 top, 1 vcenter, 2 bottom, 3 baseline
    int borderStyle = 0; // 0 none, 1 solid, 2 dashed, 3 dotted, 4 dash-dot, 5 dash-dot-dot, 6 double
    int borderWidth = 0;
    int width = 0;     // table or cell width attribute; the default text style leaves it alone
    int height = 0;    // likewise
    int transform = 0; // 0 none, 1 uppercase, 2 lowercase, 3 capitalize
    int margin = 2;    // CSS margin; a table's cellpadding
    int padding = 0;   // CSS padding; a table's cellspacing
    int indent = 0;
    int linkKind = 0; // 0 none, 1 "href" link, 2 "msg" link
    std::wstring linkText;

    // Every field, for comparing styles.
    auto Fields() const
    {
        return std::tie(name, size, weight, italic, underline, strikeout, overline, face, textColor, backColor,
                        borderLight, borderDark, backMidColor, backEndColor, backMode, backEffect, backImage, align,
                        valign, borderStyle, borderWidth, width, height, transform, margin, padding, indent, linkKind,
                        linkText);
    }
    bool operator==(const HtmlStyle& other) const { return Fields() == other.Fields(); }
    bool operator!=(const HtmlStyle& other) const { return !(*this == other); }
};

// The attributes of an image tag ("bmp", "icon", "ilst").
struct HtmlImageInfo
{
    int index = 0;
    int resId = 0;
    int dllResId = 0;
    int handle = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int width = 0;
    int height = 0;
    int speed = 0;
    int style = 0;
    int hotStyle = 0;
    int useMask = 0;
    int widthPercent = 0;
    int heightPercent = 0;
    COLORREF maskColor = RGB(0, 0, 0);
    std::wstring file;
    std::wstring dll;
};

// A table cell's spans; a cell without attributes spans one column and one row.
struct HtmlCellSpan
{
    int colspan = 1;
    int rowspan = 1;
};
