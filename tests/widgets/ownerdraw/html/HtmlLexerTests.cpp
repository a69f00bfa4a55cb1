// The tooltip HTML's lexer, tag table, attribute readers and table scans, as tables: no window.
#include "widgets/ownerdraw/html/CPPHtmlDrawer.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Tokens = std::vector<std::pair<std::wstring, std::wstring>>; // {run, tag body}

// Calls NextTextRun until the position reaches the end of the text, storing one {run, tag body}
// pair per call. The position is carried from call to call, so a call that leaves it in place
// would loop forever. That case is recorded as a failure and then ends the loop. EXPECT_GT is used
// because gtest's ASSERT macros need a function that returns void.
Tokens Lex(const CPPHtmlDrawer& drawer, const std::wstring& text)
{
    Tokens tokens;
    size_t pos = 0;
    while (pos < text.size())
    {
        const size_t before = pos;
        std::wstring tag;
        std::wstring run = drawer.NextTextRun(text, pos, tag);
        tokens.emplace_back(run, tag);
        EXPECT_GT(pos, before) << "the lexer must advance";
        if (pos <= before) break;
    }
    return tokens;
}

// A pair holds the text before a tag and that tag's body without brackets. The body is empty when
// the run ended for another reason. "<b>bold</b>." gives an empty run with "b", then "bold" with
// "/b", then "." with no tag.
TEST(HtmlLexer, RunsAndTags)
{
    CPPHtmlDrawer drawer;
    struct Case
    {
        const wchar_t* text;
        Tokens expected;
    };
    // An escaped "<<" closes its run as well as adding a "<" to it, so "a<<b" comes back as two
    // pairs and not as "a<b". In "<<<b>" the first two characters form the literal and the third
    // opens the tag.
    const Case cases[] = {
        {L"a<<b", {{L"a<", L""}, {L"b", L""}}},   // "<<" is a literal "<"
        {L"ab<", {{L"ab<", L""}}},                // so is a "<" at the end
        {L"<B>x", {{L"", L"B"}, {L"x", L""}}},    // a tag body, but no tag (below)
        {L"a<b c", {{L"a", L""}, {L"b c", L""}}}, // no ">": the "<" is skipped
        {L"x<>y", {{L"x", L""}, {L">y", L""}}},   // "<>" is no tag
        {L"<b>bold</b>.", {{L"", L"b"}, {L"bold", L"/b"}, {L".", L""}}},
        {L"<font color=red>r", {{L"", L"font color=red"}, {L"r", L""}}},
        {L"<<<b>", {{L"<", L""}, {L"", L"b"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Lex(drawer, c.text)) << "text: " << testing::PrintToString(c.text);
}

// With no ">" to be found the body is empty and the position moves from 0 to 1, just past the "<".
// Reading can then go on with "abc" as plain text, which is how "a<b c" above yields the run "b
// c".
TEST(HtmlLexer, TagBodyWithoutClosingBracketLeavesPositionAfterTheOpening)
{
    const std::wstring text = L"<abc";
    size_t pos = 0;
    EXPECT_EQ(L"", CPPHtmlDrawer::ReadTagBody(text, pos));
    EXPECT_EQ(1u, pos);
}

// SplitTagName cuts its argument down to the name and returns what follows. Spaces between the two
// are dropped, but an "=" right after the name stays at the front of the rest: "br=3" becomes "br"
// and "=3".
TEST(HtmlLexer, SplitTagName)
{
    const std::pair<std::wstring, std::pair<std::wstring, std::wstring>> cases[] = {
        {L"br=3", {L"br", L"=3"}},
        {L"font   color=red", {L"font", L"color=red"}},
        {L"b", {L"b", L""}},
        {L"a href=x", {L"a", L"href=x"}},
    };
    for (const auto& c : cases)
    {
        // A copy is needed because SplitTagName changes the string passed to it.
        std::wstring body = c.first;
        const std::wstring rest = CPPHtmlDrawer::SplitTagName(body);
        EXPECT_EQ(c.second.first, body);
        EXPECT_EQ(c.second.second, rest);
    }
}

// Walks one string that mixes the ways to write an attribute. Spaces around "=" are accepted,
// either kind of quote lets a value contain spaces, and "mask" has an empty value without taking
// the following "e=5" as its own. The stray "=" in "=3" is skipped, which leaves "3" as a name
// without a value.
TEST(HtmlLexer, AttributesInEveryWriting)
{
    const std::wstring text = L"a=1 b = 2 c='x y' d=\"p q\" mask e=5 =3 f";
    std::vector<std::pair<std::wstring, std::wstring>> got;
    size_t pos = 0;
    while (pos < text.size())
    {
        std::wstring name;
        std::wstring value = CPPHtmlDrawer::NextAttribute(text, pos, name);
        // An empty name means no further attribute was found. The value can't serve as that
        // signal, since "mask" and "f" have empty values too.
        if (name.empty()) break;
        got.emplace_back(name, value);
    }
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {{L"a", L"1"},   {L"b", L"2"},   {L"c", L"x y"},
                                                                         {L"d", L"p q"}, {L"mask", L""}, {L"e", L"5"},
                                                                         {L"3", L""},    {L"f", L""}};
    EXPECT_EQ(expected, got);
}

// An id of 0 means the name is unknown, and a leading "/" keeps the id but sets closing to 1.
// Names are matched whole and by case, so "B" and "bold" are both unknown although "b" maps to the
// class "bold". The class can differ from the name ("em" gives "italic", "middle" gives "vcenter")
// or be empty for a known tag such as "br". One id can cover several names, as 22 does for "h6"
// and "sup".
TEST(HtmlTagTable, LookupByName)
{
    CPPHtmlDrawer drawer;
    struct Case
    {
        const wchar_t* name;
        int id;
        const wchar_t* className;
        int closing;
    };
    const Case cases[] = {
        {L"b", 1, L"bold", 0},
        {L"/b", 1, L"bold", 1},
        {L"B", 0, L"", 0},
        {L"bold", 0, L"", 0},
        {L"indent", 2, L"indent", 0},
        {L"em", 3, L"italic", 0},
        {L"/i", 3, L"italic", 1},
        {L"strike", 5, L"strikeout", 0},
        {L"font", 6, L"font", 0},
        {L"hr", 7, L"", 0},
        {L"br", 8, L"", 0},
        {L"\n", 8, L"", 0},
        {L"t", 9, L"", 0},
        {L"\t", 9, L"", 0},
        {L"justify", 13, L"justify", 0},
        {L"top", 15, L"top", 0},
        {L"middle", 16, L"vcenter", 0},
        {L"/vcenter", 16, L"vcenter", 1},
        {L"bottom", 17, L"bottom", 0},
        {L"ilst", 20, L"", 0},
        {L"string", 21, L"", 0},
        {L"h6", 22, L"h6", 0},
        {L"sup", 22, L"sup", 0},
        {L"span", 23, L"span", 0},
        {L"a", 24, L"link", 0},
        {L"table", 0, L"", 0},
        {L"td", 0, L"", 0},
    };
    for (const Case& c : cases)
    {
        std::wstring className;
        // Starting at -1 shows that LookupTag writes this output even for unknown names, where 0
        // is expected.
        int closing = -1;
        EXPECT_EQ(c.id, drawer.LookupTag(c.name, className, closing)) << testing::PrintToString(c.name);
        EXPECT_EQ(c.className, className) << testing::PrintToString(c.name);
        EXPECT_EQ(c.closing, closing) << testing::PrintToString(c.name);
    }
}

// A "-" turns off just the letter after it. In "b-iu", b raises the weight to 700, "-i" clears the
// italic set beforehand, and u switches underline on again without a sign. An unknown letter such
// as x is ignored, and attributes that aren't mentioned keep their values.
TEST(HtmlAttributes, FontStyleLetters)
{
    CPPHtmlDrawer drawer;
    struct Case
    {
        const wchar_t* letters;
        int weight, italic, underline, strikeout, overline;
    };
    // Each case starts italic and struck out, so "off" is visible.
    const Case cases[] = {
        {L"b-iu", 700, 0, 1, 1, 0},  {L"-b", 400, 1, 0, 1, 0},    {L"o-s", 400, 1, 0, 0, 1},
        {L"+i-ux", 400, 1, 0, 1, 0}, {L"--b+u", 400, 1, 1, 1, 0}, {L"", 400, 1, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        // This is a reference into the drawer, so the changes made by ApplyFontStyleLetters show
        // up here. It has to be reset for each case, because the drawer outlives the case and
        // would carry the last letters over.
        HtmlStyle& style = drawer.CurrentStyle();
        style = HtmlStyle();
        style.italic = 1;
        style.strikeout = 1;
        drawer.ApplyFontStyleLetters(c.letters);
        EXPECT_EQ(c.weight, style.weight) << testing::PrintToString(c.letters);
        EXPECT_EQ(c.italic, style.italic) << testing::PrintToString(c.letters);
        EXPECT_EQ(c.underline, style.underline) << testing::PrintToString(c.letters);
        EXPECT_EQ(c.strikeout, style.strikeout) << testing::PrintToString(c.letters);
        EXPECT_EQ(c.overline, style.overline) << testing::PrintToString(c.letters);
    }
}

// The letters g, d and l add the bits 0x1, 0x2 and 0x4, while x adds none. What s adds depends on
// the drawer's shadow at the time of the call, so SetImageShadow must come before the parse it is
// meant to affect.
TEST(HtmlAttributes, ImageStyleLettersFollowTheDrawersShadow)
{
    CPPHtmlDrawer drawer;
    EXPECT_EQ(0x1 | 0x2 | 0x4, drawer.ParseImageStyleLetters(L"gdlxG"));
    EXPECT_EQ(0x200, drawer.ParseImageStyleLetters(L"s")); // gradient shadow by default
    drawer.SetImageShadow(4, 4, FALSE);
    EXPECT_EQ(0x100 | 0x1, drawer.ParseImageStyleLetters(L"sg"));
    // With both offsets 0 there is no shadow to draw, so s adds nothing even though the gradient
    // flag is TRUE.
    drawer.SetImageShadow(0, 0, TRUE);
    EXPECT_EQ(0, drawer.ParseImageStyleLetters(L"s"));
}

// Attributes overwrite fields of a structure the caller has already filled, and the ones not given
// keep what was there, as speed does. Unknown names are skipped without ending the parse.
TEST(HtmlAttributes, ImageAttributes)
{
    CPPHtmlDrawer drawer;
    HtmlImageInfo info;
    info.width = info.height = 100; // the engine's defaults: percentages of the image's own size
    info.speed = 9;
    drawer.ParseImageAttributes(L"idres=101 index=2 cx=16 cy = 12 width=50% height=20 mask=#ff00ff style=gs "
                                L"file='a b.bmp' srcdll=x.dll iddll=7 handle=0x10 unknown=3",
                                info);
    EXPECT_EQ(101, info.resId);
    EXPECT_EQ(2, info.index);
    EXPECT_EQ(16, info.cellWidth);
    EXPECT_EQ(12, info.cellHeight);
    EXPECT_EQ(50, info.width);
    // The "%" is split off into a flag of its own: "50%" gives 50 and 1, while the plain "20" for
    // the height gives 20 and 0.
    EXPECT_EQ(1, info.widthPercent);
    EXPECT_EQ(20, info.height);
    EXPECT_EQ(0, info.heightPercent);
    EXPECT_EQ(1, info.useMask);
    EXPECT_EQ(RGB(255, 0, 255), info.maskColor);
    EXPECT_EQ(0x1 | 0x200, info.style);
    // Without a hotstyle attribute the hot style follows style. The reverse doesn't hold: below,
    // hotstyle=d leaves style at 0.
    EXPECT_EQ(info.style, info.hotStyle);
    EXPECT_EQ(L"a b.bmp", info.file);
    EXPECT_EQ(L"x.dll", info.dll);
    EXPECT_EQ(7, info.dllResId);
    // The handle was written as 0x10, so a hexadecimal prefix is understood.
    EXPECT_EQ(16, info.handle);
    EXPECT_EQ(9, info.speed); // untouched

    HtmlImageInfo masked;
    masked.maskColor = RGB(1, 2, 3);
    drawer.ParseImageAttributes(L"mask hotstyle=d file=", masked);
    EXPECT_EQ(1, masked.useMask);
    EXPECT_EQ(RGB(1, 2, 3), masked.maskColor); // no value: the colour stays
    EXPECT_EQ(0x2, masked.hotStyle);
    EXPECT_EQ(0, masked.style);
    EXPECT_EQ(L"", masked.file);
}

TEST(HtmlAttributes, FontColourValue)
{
    CPPHtmlDrawer drawer;
    // A COLORREF keeps red in its lowest byte, so the markup's red-green-blue order is reversed:
    // ff, 99, 00 becomes 0x0099FF.
    EXPECT_EQ(static_cast<COLORREF>(0x0099FF), drawer.ParseColor(L"#ff9900", 0));
}

// Border attributes act in the order they are written. On a table, border=3 gives width 3 and
// style 1, but a borderstyle after it sets the width back to 1. So "border=0 borderstyle=solid"
// ends with a border and the reverse order ends without one. On a cell, border=3 gives a width of
// 1 whatever the number. An unknown style name such as "wavy" changes nothing.
TEST(HtmlAttributes, TableAndCellAttributes)
{
    CPPHtmlDrawer drawer;
    struct Case
    {
        const wchar_t* attributes;
        int isTable;
        int colspan, rowspan, borderWidth, borderStyle;
    };
    const Case cases[] = {
        {L"colspan=2 border=3", 0, 2, 1, 1, 1},
        {L"border=3 borderstyle=dotted", 1, 1, 1, 1, 3},
        {L"border=3", 1, 1, 1, 3, 1},
        {L"border=3", 0, 1, 1, 1, 1},
        {L"borderstyle=double", 1, 1, 1, 1, 6},
        {L"border=0 borderstyle=solid", 1, 1, 1, 1, 1},
        {L"borderstyle=solid border=0", 1, 1, 1, 0, 0},
        {L"borderstyle=wavy", 1, 1, 1, 0, 0},
        {L"rowspan=3", 0, 1, 3, 0, 0},
        {L"", 0, 1, 1, 0, 0},
        // Spans from markup are bounded: below 1 counts as 1, huge ones are cut.
        {L"colspan=0 rowspan=-4", 0, 1, 1, 0, 0},
        {L"colspan=2000000000 rowspan=99999999999999999999", 0, CPPHtmlDrawer::kMaxSpan, CPPHtmlDrawer::kMaxSpan, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh style for each case keeps the border of one row from leaking into the next.
        HtmlStyle style;
        const HtmlCellSpan span = drawer.ParseCellAttributes(c.attributes, style, c.isTable);
        EXPECT_EQ(c.colspan, span.colspan) << testing::PrintToString(c.attributes);
        EXPECT_EQ(c.rowspan, span.rowspan) << testing::PrintToString(c.attributes);
        EXPECT_EQ(c.borderWidth, style.borderWidth) << testing::PrintToString(c.attributes);
        EXPECT_EQ(c.borderStyle, style.borderStyle) << testing::PrintToString(c.attributes);
    }
}

// The names cross over here: cellpadding is stored in margin and cellspacing in padding. Both,
// like background, count just for a table, as the cell further down shows. bordercolordark comes
// after bordercolor and replaces the dark edge alone, so the light edge stays green.
TEST(HtmlAttributes, TableOnlyAttributesAndColours)
{
    CPPHtmlDrawer drawer;
    HtmlStyle table;
    drawer.ParseCellAttributes(L"cellpadding=5 cellspacing=3 background='idres : 201' bgcolor=red bgmidcolor=lime "
                               L"bgendcolor=blue bordercolor=#00ff00 bordercolordark=navy align=right valign=middle "
                               L"width=40 height=20",
                               table, 1);
    EXPECT_EQ(5, table.margin);
    EXPECT_EQ(3, table.padding);
    EXPECT_EQ(L"idres : 201", table.backImage);
    EXPECT_EQ(RGB(255, 0, 0), table.backColor);
    EXPECT_EQ(0, table.backEffect); // a colour turns "no fill" into a solid fill
    EXPECT_EQ(RGB(0, 255, 0), table.backMidColor);
    EXPECT_EQ(RGB(0, 0, 255), table.backEndColor);
    EXPECT_EQ(RGB(0, 255, 0), table.borderLight);
    EXPECT_EQ(RGB(0, 0, 128), table.borderDark);
    EXPECT_EQ(2, table.align);
    EXPECT_EQ(1, table.valign);
    EXPECT_EQ(40, table.width);
    EXPECT_EQ(20, table.height);

    HtmlStyle cell;
    drawer.ParseCellAttributes(L"cellpadding=5 cellspacing=3 background=x bgeffect=metal", cell, 0);
    EXPECT_EQ(2, cell.margin);
    EXPECT_EQ(0, cell.padding);
    EXPECT_EQ(L"", cell.backImage);
    EXPECT_EQ(15, cell.backEffect);

    // One style is shared by the whole list on purpose, so the order of the rows matters. An empty
    // value keeps the 9 left by the row before it, whereas HBUMP replaces that 9 with 0.
    HtmlStyle effects;
    const std::pair<const wchar_t*, int> names[] = {{L"bgeffect=transparent", -1},
                                                    {L"bgeffect=hcgradient", 3},
                                                    {L"bgeffect=3vgradient", 6},
                                                    {L"bgeffect=9", 9},
                                                    {L"bgeffect=", 9},
                                                    {L"bgeffect=HBUMP", 0}};
    for (const auto& name : names)
    {
        drawer.ParseCellAttributes(name.first, effects, 0);
        EXPECT_EQ(name.second, effects.backEffect) << testing::PrintToString(name.first);
    }

    // A disabled drawer fills nothing from markup and draws borders in its disabled colour.
    drawer.EnableDrawer(FALSE);
    HtmlStyle disabled;
    drawer.ParseCellAttributes(L"bgcolor=red bgeffect=metal bordercolor=#00ff00", disabled, 1);
    // The colour is compared with a default HtmlStyle, which shows that bgcolor was ignored. The
    // effect stays at -1, the same value that bgeffect=transparent gives. Since bordercolor was
    // the one border attribute given, it sets both edges.
    EXPECT_EQ(HtmlStyle().backColor, disabled.backColor);
    EXPECT_EQ(-1, disabled.backEffect);
    EXPECT_EQ(drawer.GetDisabledColor(), disabled.borderLight);
    EXPECT_EQ(drawer.GetDisabledColor(), disabled.borderDark);
}

// The position is both input and output. On a match it stands on the "<", here at 10 and then at
// 18. Without a match the result is 0 and the position is the text's size, 25.
TEST(HtmlTableScans, FindTagSkipsTheEscapedForm)
{
    const std::wstring text = L"x <<table <tablex <table>";
    size_t pos = 0;
    ASSERT_EQ(1, CPPHtmlDrawer::FindTag(text, pos, L"table"));
    EXPECT_EQ(text.find(L"<tablex"), pos); // a plain prefix match
    // Without this step the next search would find the same tag again, because a search includes
    // the character it starts on.
    pos += 1;
    ASSERT_EQ(1, CPPHtmlDrawer::FindTag(text, pos, L"table"));
    EXPECT_EQ(text.rfind(L"<table"), pos);
    pos += 1;
    EXPECT_EQ(0, CPPHtmlDrawer::FindTag(text, pos, L"table"));
    EXPECT_EQ(text.size(), pos);
}

TEST(HtmlTableScans, FindTagAtTheEdgesOfTheText)
{
    struct Case
    {
        const wchar_t* text;
        size_t from;
        int found;
        size_t pos; // npos: the text's size
    };
    // A match needs the complete name but no ">" after it. In "<<<table" the "<" before the name
    // follows another "<", so it doesn't count as a tag. A start of 99 in a text of 6 characters
    // is brought back to 6, so callers can rely on the position being inside the text or at its
    // end.
    const Case cases[] = {
        {L"ab<", 0, 0, std::wstring::npos},      // a "<" as the last character
        {L"ab<tab", 0, 0, std::wstring::npos},   // the name cut short by the end
        {L"<table", 0, 1, 0},                    // the name ends the text
        {L"<<<table", 0, 0, std::wstring::npos}, // still the escaped form after another "<"
        {L"<table<table", 1, 1, 6},              // a search from inside a tag
        {L"<table", 99, 0, std::wstring::npos},  // a start past the end
        {L"", 0, 0, std::wstring::npos},
    };
    for (const Case& c : cases)
    {
        const std::wstring text = c.text;
        size_t pos = c.from;
        EXPECT_EQ(c.found, CPPHtmlDrawer::FindTag(text, pos, L"table")) << c.text;
        EXPECT_EQ(c.pos == std::wstring::npos ? text.size() : c.pos, pos) << c.text;
    }
}

// Gets the attributes in two ways, through ReadTagBody with SplitTagName and through
// CellTagAttributes, and expects the same string from both. If they disagreed, the measured grid
// could have other spans than the cells read by the lexer.
TEST(HtmlTableScans, CellAttributesReadInPlaceAreWhatTheLexerGives)
{
    // The grid count reads a cell tag's attributes in place; the lexer's body and split must
    // agree with it, including a ">" past the table's end.
    struct Case
    {
        const wchar_t* text;
        size_t limit; // npos: the text's size
        const wchar_t* attributes;
    };
    const Case cases[] = {
        {L"<td>x", std::wstring::npos, L""},
        {L"<td colspan=2>x", std::wstring::npos, L"colspan=2"},
        {L"<td   colspan=2 width=9>", std::wstring::npos, L"colspan=2 width=9"},
        {L"<td=3>", std::wstring::npos, L"=3"},
        {L"<td colspan=2", std::wstring::npos, L""}, // no ">": no body
        {L"<>", std::wstring::npos, L""},
        {L"<td colspan=2>", 13, L""}, // the ">" lies past the limit
        {L"<td colspan=2>", 14, L"colspan=2"},
        {L"<td >", std::wstring::npos, L""},
    };
    for (const Case& c : cases)
    {
        const std::wstring text = c.text;
        const size_t limit = c.limit == std::wstring::npos ? text.size() : c.limit;
        size_t pos = 0;
        std::wstring body = CPPHtmlDrawer::ReadTagBody(text, pos);
        // ReadTagBody knows no limit, so it is applied here. In "<td colspan=2>" the ">" is at
        // index 13 and the position ends at 14: a limit of 13 rejects the body and 14 accepts it.
        if (pos > limit) body.clear();
        EXPECT_EQ(std::wstring(c.attributes), CPPHtmlDrawer::SplitTagName(body)) << c.text;
        EXPECT_EQ(std::wstring(c.attributes), CPPHtmlDrawer::CellTagAttributes(text, 0, limit)) << c.text;
    }
}

// Each scan stops on the "<" of the closing tag that belongs to its own level, not behind it, and
// steps over the inner table with its rows and cells. The + 8 is the length of "</table>", so the
// expected end is the outer cell's closing tag.
TEST(HtmlTableScans, NestedTableInACell)
{
    CPPHtmlDrawer drawer;
    const std::wstring text = L"<table><tr><td><table><tr><td>in</td></tr></table></td><td>b</td></tr>"
                              L"<tr><td colspan=3>c</td></tr></table>tail";
    size_t pos = 0;
    CPPHtmlDrawer::FindTableEnd(text, pos);
    EXPECT_EQ(text.rfind(L"</table"), pos);

    pos = text.find(L"<td");
    CPPHtmlDrawer::FindCellEnd(text, pos);
    EXPECT_EQ(text.find(L"</table></td>") + 8, pos); // past the inner table's cells

    pos = text.find(L"<tr");
    CPPHtmlDrawer::FindRowEnd(text, pos);
    EXPECT_EQ(text.find(L"</tr><tr><td colspan"), pos);

    const SIZE grid = drawer.MeasureTableGrid(text.substr(0, text.rfind(L"tail")));
    // The first row has two cells and the second has one that spans three, so the wider row
    // decides: 3 columns by 2 rows. The inner table adds neither rows nor columns.
    EXPECT_EQ(3, grid.cx);
    EXPECT_EQ(2, grid.cy);
}

// The escaped "<<table" must not count as a nested table. If it did, the scans would wait for a
// second closing tag and run past the real ends of the cell and the table.
TEST(HtmlTableScans, EscapedTableInTextIsNoTable)
{
    CPPHtmlDrawer drawer;
    const std::wstring text = L"<table><tr><td>a <<table b</td><td>c</td></tr></table>";
    size_t pos = 0;
    CPPHtmlDrawer::FindTableEnd(text, pos);
    EXPECT_EQ(text.rfind(L"</table"), pos);
    pos = text.find(L"<td");
    CPPHtmlDrawer::FindCellEnd(text, pos);
    EXPECT_EQ(text.find(L"</td>"), pos);
    const SIZE grid = drawer.MeasureTableGrid(text);
    EXPECT_EQ(2, grid.cx);
    EXPECT_EQ(1, grid.cy);
}

// A new opening tag of the same kind doesn't end the open one: "<tr><tr><tr>" is scanned to the
// end of the text. A nested table left open has the same effect, as it hides the "</td>" behind it
// in "<td><table></td>".
TEST(HtmlTableScans, MissingClosingTagsEndAtTheEndOfTheText)
{
    CPPHtmlDrawer drawer;
    struct Case
    {
        const wchar_t* text;
        const wchar_t* tag;
        // The three scans are static and share this signature, so plain function pointers can hold
        // them.
        void (*scan)(const std::wstring&, size_t&);
    };
    const Case cases[] = {
        {L"<table><tr><td>x", L"<table", &CPPHtmlDrawer::FindTableEnd},
        {L"<table><table></table>", L"<table", &CPPHtmlDrawer::FindTableEnd},
        {L"<table><tr><td>x", L"<tr", &CPPHtmlDrawer::FindRowEnd},
        {L"<tr><tr><tr>", L"<tr", &CPPHtmlDrawer::FindRowEnd},
        {L"<tr><table><tr>", L"<tr", &CPPHtmlDrawer::FindRowEnd},
        {L"<table><tr><td>x", L"<td", &CPPHtmlDrawer::FindCellEnd},
        {L"<td><table></td>", L"<td", &CPPHtmlDrawer::FindCellEnd},
        {L"<table", L"<table", &CPPHtmlDrawer::FindTableEnd},
        {L"<tr", L"<tr", &CPPHtmlDrawer::FindRowEnd},
        {L"<td", L"<td", &CPPHtmlDrawer::FindCellEnd},
    };
    for (const Case& c : cases)
    {
        const std::wstring text = c.text;
        size_t pos = text.find(c.tag);
        c.scan(text, pos);
        EXPECT_EQ(text.size(), pos) << testing::PrintToString(c.text);
    }
    // A cell without its closing tag runs to the end of the text, taking the next one with it.
    const SIZE grid = drawer.MeasureTableGrid(L"<table><tr><td>x<td colspan=2>y");
    // The second cell is part of the first one's content, so its colspan=2 is never counted and
    // the width stays 1.
    EXPECT_EQ(1, grid.cx);
    EXPECT_EQ(1, grid.cy);
}

// Every scan, started at any tag of any prefix of unbalanced markup, stays inside the text and moves on.
TEST(HtmlTableScans, ScansStayInsideAndAdvanceOnCutMarkup)
{
    CPPHtmlDrawer drawer;
    const std::wstring whole = L"<table border=1><tr><td><table><tr><td>a</td></tr></table><<table</td><td rowspan=2>"
                               L"b</td></tr><tr><td>c</td></tr></table></tr></td></table>";
    // The range includes 0 and the full length, so the empty text and the uncut markup are tried
    // as well.
    for (size_t cut = 0; cut <= whole.size(); ++cut)
    {
        const std::wstring text = whole.substr(0, cut);
        // Starts on each "<", which takes in closing tags and both halves of the escaped
        // "<<table", not just the opening tags the scans are normally given.
        for (size_t start = text.find(L'<'); start != std::wstring::npos; start = text.find(L'<', start + 1))
        {
            for (auto scan : {&CPPHtmlDrawer::FindTableEnd, &CPPHtmlDrawer::FindRowEnd, &CPPHtmlDrawer::FindCellEnd})
            {
                size_t pos = start;
                scan(text, pos);
                EXPECT_LE(pos, text.size());
                // A caller that loops over these scans ends only if the position grows or is
                // already at the end of the text.
                EXPECT_TRUE(pos > start || pos == text.size()) << "cut " << cut << " start " << start;
            }
        }
        const SIZE grid = drawer.MeasureTableGrid(text);
        EXPECT_GE(grid.cx, 0);
        // The whole markup contains three "<tr", the nested one included, so no prefix of it can
        // have more rows than that.
        EXPECT_LE(grid.cy, 3);
    }
}

} // namespace

namespace
{
// Random text over the dialect's special characters: every reader must finish inside the text,
// moving forward. The seed is fixed and printed, so a failure replays.
TEST(HtmlReaders, RandomMarkupNeverStallsTheReaders)
{
    const unsigned seed = 20261213;
    std::printf("seed %u\n", seed);
    std::srand(seed);
    // "<" and ">" are listed twice and so are drawn twice as often, which makes tags and escapes
    // more frequent in such short texts.
    const std::wstring alphabet = L"<<>>=\"' ;:{}/%#.-+0123456789abtrdlepxg\n\t&";
    CPPHtmlDrawer drawer;
    HDC dc = ::CreateCompatibleDC(nullptr);
    drawer.SetDC(dc);
    // One drawer serves all the rounds, so state left in it by earlier texts is still there for
    // later ones. A failure may therefore need the whole run from the seed, not just the text it
    // prints.
    for (int round = 0; round < 2000; ++round)
    {
        std::wstring text;
        // Lengths run from 0 to 39. An empty text skips the lexer loop but still goes through the
        // readers after it.
        const int length = std::rand() % 40;
        for (int i = 0; i < length; ++i) text += alphabet[static_cast<size_t>(std::rand()) % alphabet.size()];
        SCOPED_TRACE(testing::PrintToString(text));

        size_t pos = 0;
        // If each call consumes at least one character, a text of this length needs no more than
        // that many steps. The bound turns an endless loop into a failure.
        for (int steps = 0; pos < text.size(); ++steps)
        {
            ASSERT_LE(steps, length) << "the lexer stalls";
            std::wstring tag;
            drawer.NextTextRun(text, pos, tag);
            std::wstring name = tag;
            const std::wstring attributes = CPPHtmlDrawer::SplitTagName(name);
            HtmlImageInfo image;
            drawer.ParseImageAttributes(attributes, image);
            HtmlStyle style;
            // Chooses table or cell at random. This draws from the same sequence as the texts, so
            // adding or removing a call to rand changes the texts of later rounds.
            const HtmlCellSpan span = drawer.ParseCellAttributes(attributes, style, std::rand() % 2);
            ASSERT_GE(span.colspan, 1);
            ASSERT_LE(span.rowspan, CPPHtmlDrawer::kMaxSpan);
            drawer.ApplyFontStyleLetters(attributes);
        }
        ASSERT_LE(pos, text.size());

        // These readers get the raw text without being checked for a result: returning at all is
        // the test. PrepareText works on a copy, so MeasureTableGrid still gets the original text.
        HtmlStyle style;
        drawer.ApplyDeclarations(text, style);
        drawer.ParseLength(text, 16, TRUE);
        drawer.ParseColor(text, 0);
        drawer.LoadStyleSheet(text);
        std::wstring prepared = text;
        drawer.PrepareText(prepared);
        drawer.MeasureTableGrid(text);
    }
    ::DeleteDC(dc);
}
} // namespace
