// Style sheets, declarations, lengths, colours, entities and resource strings of the tooltip
// HTML, as tables on a 96-dpi memory DC where a unit needs one.
#include "HtmlTestResources.h"
#include "widgets/ownerdraw/html/CPPHtmlDrawer.h"
#include <gtest/gtest.h>
#include <climits>
#include <cwctype>
#include <string>

namespace
{

// A memory DC (96 dpi under Wine) for the drawer's lengths, with an optional font selected.
class MeasuringDC
{
public:
    MeasuringDC() : m_dc(::CreateCompatibleDC(nullptr)) {}
    // The earlier font goes back into the DC before the created one is deleted, because GDI does
    // not free a font that is still selected. Then the DC itself can go.
    ~MeasuringDC()
    {
        if (m_old != nullptr) ::SelectObject(m_dc, m_old);
        if (m_font != nullptr) ::DeleteObject(m_font);
        ::DeleteDC(m_dc);
    }
    // Call it at most once per object, since m_font and m_old remember a single font. A negative
    // height asks for the character height, a positive one for the cell height.
    void SelectFont(int height)
    {
        m_font = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
        m_old = ::SelectObject(m_dc, m_font);
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HFONT m_font = nullptr;
    // Stays null until SelectFont has run, which tells the destructor that there is nothing to put
    // back.
    HGDIOBJ m_old = nullptr;
};

// Takes a copy, so the caller's text keeps its case. It lets a face name be compared whatever case
// the sheet spells it in.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

TEST(HtmlLengths, UnitsSignsAndFontSizes)
{
    CPPHtmlDrawer drawer;
    MeasuringDC dc;
    // The expected pixels for points, inches, centimetres and picas below hold at 96 dpi, so any
    // other resolution stops the test here.
    ASSERT_EQ(96, ::GetDeviceCaps(dc.dc(), LOGPIXELSY));
    drawer.SetDC(dc.dc());
    // base is what a percentage is taken of (65% of 16 is 10.4, giving 10) and what an empty value
    // returns. fontMode changes how a bare number is read: "7" gives 36 with it and 7 without.
    struct Case
    {
        const wchar_t* value;
        int base;
        BOOL fontMode;
        int expected;
    };
    // 10pt is 10 x 96 / 72 = 13.3, giving 13; 2cm is 75.6 but gives 75, so the fraction is dropped
    // there. A minus sign is lost before "px" yet kept on a bare number outside font mode. Leading
    // "0x" and "0" select hexadecimal and octal, so "010" is 8. Text without a number gives 0, not
    // the base. The lower limit is -INT_MAX, which can be negated without overflow, and the
    // percentage is worked after the number has saturated.
    const Case cases[] = {
        {L"10pt", 16, TRUE, 13},
        {L"3", 16, TRUE, 12},
        {L"65%", 16, FALSE, 10},
        {L"-2", 16, TRUE, 10},
        {L"+2", 16, TRUE, 10},
        {L"-5px", 0, FALSE, 5},
        {L"-2", 0, FALSE, -2},
        {L"8", 0, TRUE, 8},
        {L"1", 0, TRUE, 8},
        {L"7", 0, TRUE, 36},
        {L"7", 0, FALSE, 7},
        {L"", 7, FALSE, 7},
        {L"1in", 0, FALSE, 96},
        {L"2cm", 0, FALSE, 75},
        {L"10mm", 0, FALSE, 37},
        {L"1pc", 0, FALSE, 16},
        {L"0x10", 0, FALSE, 16},
        {L"010", 0, FALSE, 8},
        {L"12abc", 0, FALSE, 12},
        {L"abc", 5, FALSE, 0},
        // Numbers from markup saturate.
        {L"99999999999999999999", 0, FALSE, INT_MAX},
        {L"-99999999999999999999", 0, FALSE, -INT_MAX},
        {L"99999999999999999999px", 0, FALSE, INT_MAX},
        {L"99999999999999999999pt", 0, FALSE, INT_MAX},
        {L"99999999999999999999%", 2, FALSE, ::MulDiv(2, INT_MAX, 100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, drawer.ParseLength(c.value, c.base, c.fontMode)) << testing::PrintToString(c.value);
}

TEST(HtmlLengths, FontRelativeUnitsMeasureTheSelectedFont)
{
    CPPHtmlDrawer drawer;
    MeasuringDC dc;
    // The font has to be in the DC before lengths are parsed, as "em" and "ex" are measured there.
    // Expected values come from the same DC because the real height depends on the font the system
    // picks.
    dc.SelectFont(-20);
    drawer.SetDC(dc.dc());
    TEXTMETRICW metrics = {};
    ASSERT_TRUE(::GetTextMetricsW(dc.dc(), &metrics));
    SIZE x = {};
    ASSERT_TRUE(::GetTextExtentPoint32W(dc.dc(), L"x", 1, &x));
    EXPECT_EQ(2 * metrics.tmHeight, drawer.ParseLength(L"2em", 0, FALSE));
    // The extent's cy is the line height of the font, not the height of the letter x, so "ex" is
    // larger here than its name suggests.
    EXPECT_EQ(3 * x.cy, drawer.ParseLength(L"3ex", 0, FALSE));
}

TEST(HtmlColours, Values)
{
    CPPHtmlDrawer drawer;
    // None of the other expected colours equals this one, so a row that yields it shows that the
    // value was refused.
    const COLORREF fallback = RGB(1, 2, 3);
    struct Case
    {
        const wchar_t* value;
        COLORREF expected;
    };
    // After "#" six digits are needed: three or seven give the fallback. A bare number is taken as
    // a COLORREF, whose lowest byte is red, so 255 is pure red, while "#FF9900" is read in red,
    // green, blue order. A number too large for 32 bits saturates to 0xFFFFFFFF instead of giving
    // the fallback.
    const Case cases[] = {
        {L"#abc", fallback},
        {L"#ff99000", fallback},
        {L"", fallback},
        {L"255", RGB(255, 0, 0)},
        {L"0x00ff00", RGB(0, 255, 0)},
        {L"99999999999", 0xFFFFFFFF},
        {L"orange", RGB(255, 165, 0)},
        {L"brown", RGB(165, 42, 42)},
        {L"navy", RGB(0, 0, 128)},
        {L"lightgrey", RGB(211, 211, 211)},
        {L"lightgray", fallback},
        {L"RED", fallback}, // attribute values keep their case; the table is lower case
        {L"#FF9900", RGB(255, 153, 0)},
        {L"buttonface", ::GetSysColor(COLOR_BTNFACE)},
        {L"threeddarkshadow", ::GetSysColor(COLOR_3DDKSHADOW)},
        {L"infobackground", ::GetSysColor(COLOR_INFOBK)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, drawer.ParseColor(c.value, fallback)) << testing::PrintToString(c.value);
    // Adding or removing a colour name means changing this count as well.
    EXPECT_EQ(168u, drawer.ColorCount());

    // Once disabled, the lookup returns the disabled colour for known and unknown names alike, and
    // the fallback no longer matters.
    drawer.EnableDrawer(FALSE);
    EXPECT_EQ(drawer.GetDisabledColor(), drawer.LookupColorName(L"red", fallback));
    EXPECT_EQ(drawer.GetDisabledColor(), drawer.LookupColorName(L"nothing", fallback));
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), drawer.GetDisabledColor());
}

TEST(HtmlDeclarations, PropertiesAndKeywords)
{
    CPPHtmlDrawer drawer;
    MeasuringDC dc;
    drawer.SetDC(dc.dc());
    HtmlStyle style;
    // Upper case works here although ParseColor refuses "RED": the declarations are put into lower
    // case before names and values are looked up. That is also why the face below comes out as
    // "courier new".
    drawer.ApplyDeclarations(L"COLOR: RED", style);
    EXPECT_EQ(RGB(255, 0, 0), style.textColor);

    style = HtmlStyle();
    drawer.ApplyDeclarations(L"font-size: 10pt; background-color:#fbedbb; font-family : \"Courier New\"; "
                             L"font-weight: bolder; font-style: oblique; text-transform: capitalize; "
                             L"vertical-align: middle; margin: 7; padding: 3",
                             style);
    EXPECT_EQ(13, style.size);
    // A background colour also switches the mode to 2, and "transparent" below sets it back to 1.
    // These match GDI's OPAQUE and TRANSPARENT.
    EXPECT_EQ(2, style.backMode);
    EXPECT_EQ(RGB(0xFB, 0xED, 0xBB), style.backColor);
    EXPECT_EQ(L"courier new", style.face);
    EXPECT_EQ(900, style.weight);
    EXPECT_EQ(1, style.italic);
    EXPECT_EQ(3, style.transform);
    EXPECT_EQ(1, style.valign);
    EXPECT_EQ(7, style.margin);
    EXPECT_EQ(3, style.padding);

    // Applied on top of the style filled above, so a later declaration overrides an earlier one.
    drawer.ApplyDeclarations(L"background-color: transparent; font-weight: 600", style);
    EXPECT_EQ(1, style.backMode);
    EXPECT_EQ(600, style.weight);
    drawer.ApplyDeclarations(L"font-weight: heavy", style);
    EXPECT_EQ(0, style.weight); // not a keyword: its leading number, none

    style = HtmlStyle();
    // The width keywords scale the width already in the style, so this start value and the order
    // of the calls matter. "thick" turns 4 into 5, "thin" takes three quarters of that 5, and
    // "medium" leaves the width alone.
    style.borderWidth = 4;
    style.borderStyle = 2;
    drawer.ApplyDeclarations(L"border-width: thick", style);
    EXPECT_EQ(5, style.borderWidth);
    drawer.ApplyDeclarations(L"border-width: thin", style);
    EXPECT_EQ(4, style.borderWidth); // MulDiv rounds 3.75
    drawer.ApplyDeclarations(L"border-width: medium", style);
    EXPECT_EQ(4, style.borderWidth);
    // A width of 0 also clears the border style. The "size" declaration that follows sets the same
    // width field and, finding no style, brings in style 1.
    drawer.ApplyDeclarations(L"border-width: 0", style);
    EXPECT_EQ(0, style.borderWidth);
    EXPECT_EQ(0, style.borderStyle);
    drawer.ApplyDeclarations(L"size: 2", style);
    EXPECT_EQ(2, style.borderWidth);
    EXPECT_EQ(1, style.borderStyle);

    style = HtmlStyle();
    // Naming a border style on a fresh record ends with a width of 1, so the border is visible
    // without a width of its own. One colour fills both the light and the dark edge.
    drawer.ApplyDeclarations(L"border-style: double; border-color: lime", style);
    EXPECT_EQ(6, style.borderStyle);
    EXPECT_EQ(1, style.borderWidth);
    EXPECT_EQ(RGB(0, 255, 0), style.borderLight);
    EXPECT_EQ(RGB(0, 255, 0), style.borderDark);

    style = HtmlStyle();
    // Several keywords may stand in one value, parted by blanks or commas. "blink" is passed over,
    // and "none" clears all three flags at once.
    drawer.ApplyDeclarations(L"text-decoration: underline overline", style);
    EXPECT_EQ(1, style.underline);
    EXPECT_EQ(1, style.overline);
    EXPECT_EQ(0, style.strikeout);
    drawer.ApplyDeclarations(L"text-decoration: line-through,blink", style);
    EXPECT_EQ(1, style.strikeout);
    drawer.ApplyDeclarations(L"text-decoration: none", style);
    EXPECT_EQ(0, style.underline + style.overline + style.strikeout);

    style = HtmlStyle();
    // Set to 2 beforehand to show that "justify" leaves the alignment as it was, whereas an empty
    // value resets it to 0.
    style.align = 2;
    drawer.ApplyDeclarations(L"text-align: justify", style);
    EXPECT_EQ(2, style.align);
    drawer.ApplyDeclarations(L"text-align: center", style);
    EXPECT_EQ(1, style.align);
    drawer.ApplyDeclarations(L"text-align:", style);
    EXPECT_EQ(0, style.align);

    // Unknown properties, a property without ":" and an open quote change nothing else.
    style = HtmlStyle();
    drawer.ApplyDeclarations(L"colour: red; font-family: \"Arial; color", style);
    // Compared with a newly made record rather than a fixed colour, so the check holds whatever
    // the defaults are.
    EXPECT_EQ(HtmlStyle().textColor, style.textColor);
    EXPECT_EQ(HtmlStyle().face, style.face);
}

TEST(HtmlDeclarations, DisabledDrawerWritesItsDisabledColour)
{
    CPPHtmlDrawer drawer;
    drawer.EnableDrawer(FALSE);
    HtmlStyle style;
    drawer.ApplyDeclarations(L"color: red; background-color: blue; border-color: lime", style);
    EXPECT_EQ(drawer.GetDisabledColor(), style.textColor);
    EXPECT_EQ(drawer.GetDisabledColor(), style.borderLight);
    // An enabled drawer would have set 2 for this background colour; a disabled one leaves the
    // background transparent.
    EXPECT_EQ(1, style.backMode);
}

TEST(HtmlStyleSheet, DefaultSheet)
{
    CPPHtmlDrawer drawer;
    MeasuringDC dc;
    drawer.SetDC(dc.dc());
    // The built-in rules are there without any call to LoadStyleSheet. Adding a rule to that sheet
    // changes this count and the one in the next test.
    EXPECT_EQ(16u, drawer.StyleRuleCount());

    HtmlStyle pre;
    drawer.ApplyStyleRule(L"pre", pre);
    EXPECT_EQ(L"courier", Lower(pre.face));
    EXPECT_EQ(2, pre.backMode);
    EXPECT_EQ(RGB(0xFB, 0xED, 0xBB), pre.backColor);
    EXPECT_EQ(12, pre.size);

    HtmlStyle hover;
    drawer.ApplyStyleRule(L"a:hover", hover);
    EXPECT_EQ(1, hover.underline);
    EXPECT_EQ(RGB(0, 0, 255), hover.textColor);
    // A selector without a rule gives an empty text, not the rule of a related selector such as
    // "a:hover".
    EXPECT_EQ(L"", drawer.FindStyleRule(L"a:link"));

    HtmlStyle h2;
    drawer.ApplyStyleRule(L"H2", h2); // selectors compare in lower case
    EXPECT_EQ(RGB(0xFF, 0x99, 0x00), h2.textColor);
    EXPECT_EQ(700, h2.weight);
    EXPECT_EQ(17, h2.size);

    HtmlStyle small;
    small.size = 16;
    drawer.ApplyStyleRule(L"small", small);
    EXPECT_EQ(12, small.size);
    HtmlStyle comment;
    drawer.ApplyStyleRule(L".cpp-comment", comment);
    EXPECT_EQ(RGB(0, 128, 0), comment.textColor);
    EXPECT_EQ(1, comment.italic);
    EXPECT_NE(L"", drawer.FindStyleRule(L"p"));
}

TEST(HtmlStyleSheet, LoadingReplacesTheRules)
{
    CPPHtmlDrawer drawer;
    // A rule is stored under the first word before its brace, in lower case: ".note, .x" becomes
    // ".note," with the comma, and "h1 h2" becomes "h1". The empty block and the trailing word
    // without a block are not counted, which leaves three rules.
    drawer.LoadStyleSheet(L"Body {color: red}\r\n.note, .x {font-weight: bold} h1 h2 {margin:3} empty {} tail");
    EXPECT_EQ(3u, drawer.StyleRuleCount());
    EXPECT_EQ(L"color: red", drawer.FindStyleRule(L"body"));
    EXPECT_EQ(L"font-weight: bold", drawer.FindStyleRule(L".note,"));
    EXPECT_EQ(L"margin:3", drawer.FindStyleRule(L"h1"));
    EXPECT_EQ(L"", drawer.FindStyleRule(L"h2"));
    EXPECT_EQ(L"", drawer.FindStyleRule(L"empty"));
    EXPECT_EQ(L"", drawer.FindStyleRule(L"pre"));

    // An empty text brings back the built-in sheet. A text with braces but no usable rule does
    // not: it leaves the drawer with no rules at all.
    drawer.LoadStyleSheet(L"");
    EXPECT_EQ(16u, drawer.StyleRuleCount());
    drawer.LoadStyleSheet(L"{ } } {{ a");
    EXPECT_EQ(0u, drawer.StyleRuleCount());
}

TEST(HtmlText, EntitiesAndLineBreaks)
{
    CPPHtmlDrawer drawer;
    struct Case
    {
        const wchar_t* text;
        const wchar_t* expected;
    };
    // A literal "<" is written doubled so that it is not taken for the start of a tag. "&amp;" is
    // replaced before "&lt;", so "&amp;lt;" is decoded twice and ends as "<<". Entity names are
    // case sensitive, unknown ones stay as they are, and "&nbsp;" becomes an ordinary blank.
    const Case cases[] = {
        {L"&lt;b&gt;", L"<<b>"},
        {L"&amp;lt;", L"<<"},
        {L"a\r\nb\tc", L"a<br>b<t>c"},
        {L"&copy;&euro;&nbsp;&trade;&quot;&bull;", L"\x00A9\x20AC \x2122\"\x2022"},
        {L"&unknown; &AMP;", L"&unknown; &AMP;"},
        {L"&iquest;&para;&pound;&reg;", L"\x00BF\x00B6\x00A3\x00AE"},
    };
    for (const Case& c : cases)
    {
        // PrepareText rewrites its argument, so each row works on a copy.
        std::wstring text = c.text;
        drawer.PrepareText(text);
        EXPECT_EQ(c.expected, text) << testing::PrintToString(c.text);
    }
    // With line breaks off, the break and the tab are removed without leaving a blank, which joins
    // the words on either side.
    drawer.SetLineBreaks(FALSE);
    std::wstring text = L"a\r\nb\tc";
    drawer.PrepareText(text);
    EXPECT_EQ(L"abc", text);
}

TEST(HtmlText, ResourceStrings)
{
    EXPECT_EQ(L"first\nsecond\nthird", CPPHtmlDrawer::LoadResourceString(IDS_HTML_TEST_LINES));
    EXPECT_EQ(L"", CPPHtmlDrawer::LoadResourceString(0));
    EXPECT_EQ(L"", CPPHtmlDrawer::LoadResourceString(IDS_HTML_TEST_MISSING));
    // Lines are counted from 0. An index past the end or below 0 gives an empty text, as a missing
    // string does.
    const std::pair<int, const wchar_t*> lines[] = {{0, L"first"}, {1, L"second"}, {2, L"third"}, {3, L""}, {-1, L""}};
    for (const auto& line : lines)
        EXPECT_EQ(line.second, CPPHtmlDrawer::LoadResourceStringLine(IDS_HTML_TEST_LINES, line.first));
    EXPECT_EQ(L"only line", CPPHtmlDrawer::LoadResourceStringLine(IDS_HTML_TEST_SINGLE, 0));
}

TEST(HtmlStyleRecord, DefaultTextStyleComesFromTheStatusFont)
{
    CPPHtmlDrawer drawer;
    // A reference to the drawer's own record, so the values set here are what SetDefaultTextStyle
    // starts from and its changes are seen through the same name. Width and height must survive
    // the call, while the effect and the name are reset.
    HtmlStyle& style = drawer.CurrentStyle();
    style.width = 33;
    style.height = 44;
    style.backEffect = 5;
    style.name = L"bold";
    drawer.SetDefaultTextStyle();
    EXPECT_EQ(33, style.width);
    EXPECT_EQ(44, style.height);
    EXPECT_EQ(-1, style.backEffect);
    EXPECT_EQ(L"", style.name);
    EXPECT_EQ(2, style.margin);
    EXPECT_EQ(3, style.valign);
    const LOGFONTW* font = CPPHtmlDrawer::GetSystemTextFont();
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(std::wstring(font->lfFaceName), style.face);
    // Segoe UI is taken one unit larger. The step follows the sign of lfHeight, so -12 becomes -13
    // and 12 becomes 13; other faces keep their height.
    const int grow = std::wstring(font->lfFaceName) == L"Segoe UI" ? (font->lfHeight < 0 ? -1 : 1) : 0;
    EXPECT_EQ(font->lfHeight + grow, style.size);
    EXPECT_EQ(font->lfWeight, style.weight);
    EXPECT_EQ(0, style.overline);
}

} // namespace
