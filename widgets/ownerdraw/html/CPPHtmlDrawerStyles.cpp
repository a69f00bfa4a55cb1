// CPPHtmlDrawer: the style-sheet language (rules and declarations), lengths, colours with their
// name table, the keyword readers, entities, text preparation and resource strings.
#include "CPPHtmlDrawer.h"
#include "HtmlText.h"
#include <afx.h>
#include <algorithm>

using namespace htmltext;

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------
void CPPHtmlDrawer::AddColor(const std::wstring& name, COLORREF colour) { m_colors[name] = colour; }

// Fills m_colors, which LookupColorName searches with the name as given. Names have to be added in
// lower case, because ApplyDeclarations lowers the declarations before it reads a colour from
// them.
void CPPHtmlDrawer::InitColorTable()
{
    struct Named
    {
        const wchar_t* name;
        COLORREF colour;
    };
    // The CSS colour keywords.
    static const Named keywords[] = {
        {L"aqua", RGB(0x00, 0xff, 0xff)},
        {L"black", RGB(0x00, 0x00, 0x00)},
        {L"blue", RGB(0x00, 0x00, 0xff)},
        {L"brown", RGB(0xa5, 0x2a, 0x2a)},
        {L"cyan", RGB(0x00, 0xff, 0xff)},
        {L"gold", RGB(0xff, 0xd7, 0x00)},
        {L"gray", RGB(0x80, 0x80, 0x80)},
        {L"green", RGB(0x00, 0x80, 0x00)},
        {L"magenta", RGB(0xff, 0x00, 0xff)},
        {L"maroon", RGB(0x80, 0x00, 0x00)},
        {L"navy", RGB(0x00, 0x00, 0x80)},
        {L"olive", RGB(0x80, 0x80, 0x00)},
        {L"orange", RGB(0xff, 0xa5, 0x00)},
        {L"pink", RGB(0xff, 0xc0, 0xcb)},
        {L"purple", RGB(0x80, 0x00, 0x80)},
        {L"red", RGB(0xff, 0x00, 0x00)},
        {L"silver", RGB(0xc0, 0xc0, 0xc0)},
        {L"snow", RGB(0xff, 0xfa, 0xfa)},
        {L"violet", RGB(0xee, 0x82, 0xee)},
        {L"white", RGB(0xff, 0xff, 0xff)},
        {L"yellow", RGB(0xff, 0xff, 0x00)},
        {L"aliceblue", RGB(0xf0, 0xf8, 0xff)},
        {L"antiquewhite", RGB(0xfa, 0xeb, 0xd7)},
        {L"aquamarine", RGB(0x7f, 0xff, 0xd4)},
        {L"azure", RGB(0xf0, 0xff, 0xff)},
        {L"beige", RGB(0xf5, 0xf5, 0xdc)},
        {L"bisque", RGB(0xff, 0xe4, 0xc4)},
        {L"blanchedalmond", RGB(0xff, 0xeb, 0xcd)},
        {L"blueviolet", RGB(0x8a, 0x2b, 0xe2)},
        {L"burlywood", RGB(0xde, 0xb8, 0x87)},
        {L"cadetblue", RGB(0x5f, 0x9e, 0xa0)},
        {L"chartreuse", RGB(0x7f, 0xff, 0x00)},
        {L"chocolate", RGB(0xd2, 0x69, 0x1e)},
        {L"coral", RGB(0xff, 0x7f, 0x50)},
        {L"cornflowerblue", RGB(0x64, 0x95, 0xed)},
        {L"cornsilk", RGB(0xff, 0xf8, 0xdc)},
        {L"crimson", RGB(0xdc, 0x14, 0x3c)},
        {L"darkblue", RGB(0x00, 0x00, 0x8b)},
        {L"darkcyan", RGB(0x00, 0x8b, 0x8b)},
        {L"darkgoldenrod", RGB(0xb8, 0x86, 0x0b)},
        {L"darkgray", RGB(0xa9, 0xa9, 0xa9)},
        {L"darkgreen", RGB(0x00, 0x64, 0x00)},
        {L"darkkhaki", RGB(0xbd, 0xb7, 0x6b)},
        {L"darkmagenta", RGB(0x8b, 0x00, 0x8b)},
        {L"darkolivegreen", RGB(0x55, 0x6b, 0x2f)},
        {L"darkorange", RGB(0xff, 0x8c, 0x00)},
        {L"darkorchid", RGB(0x99, 0x32, 0xcc)},
        {L"darkred", RGB(0x8b, 0x00, 0x00)},
        {L"darksalmon", RGB(0xe9, 0x96, 0x7a)},
        {L"darkseagreen", RGB(0x8f, 0xbc, 0x8f)},
        {L"darkslateblue", RGB(0x48, 0x3d, 0x8b)},
        {L"darkslategray", RGB(0x2f, 0x4f, 0x4f)},
        {L"darkturquoise", RGB(0x00, 0xce, 0xd1)},
        {L"darkviolet", RGB(0x94, 0x00, 0xd3)},
        {L"deeppink", RGB(0xff, 0x14, 0x93)},
        {L"deepskyblue", RGB(0x00, 0xbf, 0xff)},
        {L"dimgray", RGB(0x69, 0x69, 0x69)},
        {L"dodgerblue", RGB(0x1e, 0x90, 0xff)},
        {L"firebrick", RGB(0xb2, 0x22, 0x22)},
        {L"floralwhite", RGB(0xff, 0xfa, 0xf0)},
        {L"forestgreen", RGB(0x22, 0x8b, 0x22)},
        {L"fuchsia", RGB(0xff, 0x00, 0xff)},
        {L"gainsboro", RGB(0xdc, 0xdc, 0xdc)},
        {L"ghostwhite", RGB(0xf8, 0xf8, 0xff)},
        {L"goldenrod", RGB(0xda, 0xa5, 0x20)},
        {L"greenyellow", RGB(0xad, 0xff, 0x2f)},
        {L"honeydew", RGB(0xf0, 0xff, 0xf0)},
        {L"hotpink", RGB(0xff, 0x69, 0xb4)},
        {L"indianred", RGB(0xcd, 0x5c, 0x5c)},
        {L"indigo", RGB(0x4b, 0x00, 0x82)},
        {L"ivory", RGB(0xff, 0xff, 0xf0)},
        {L"khaki", RGB(0xf0, 0xe6, 0x8c)},
        {L"lavender", RGB(0xe6, 0xe6, 0xfa)},
        {L"lavenderblush", RGB(0xff, 0xf0, 0xf5)},
        {L"lawngreen", RGB(0x7c, 0xfc, 0x00)},
        {L"lemonchiffon", RGB(0xff, 0xfa, 0xcd)},
        {L"lightblue", RGB(0xad, 0xd8, 0xe6)},
        {L"lightcoral", RGB(0xf0, 0x80, 0x80)},
        {L"lightcyan", RGB(0xe0, 0xff, 0xff)},
        {L"lightgoldenrodyellow", RGB(0xfa, 0xfa, 0xd2)},
        {L"lightgreen", RGB(0x90, 0xee, 0x90)},
        {L"lightgrey", RGB(0xd3, 0xd3, 0xd3)},
        {L"lightpink", RGB(0xff, 0xb6, 0xc1)},
        {L"lightsalmon", RGB(0xff, 0xa0, 0x7a)},
        {L"lightseagreen", RGB(0x20, 0xb2, 0xaa)},
        {L"lightskyblue", RGB(0x87, 0xce, 0xfa)},
        {L"lightslategray", RGB(0x77, 0x88, 0x99)},
        {L"lightsteelblue", RGB(0xb0, 0xc4, 0xde)},
        {L"lightyellow", RGB(0xff, 0xff, 0xe0)},
        {L"lime", RGB(0x00, 0xff, 0x00)},
        {L"limegreen", RGB(0x32, 0xcd, 0x32)},
        {L"linen", RGB(0xfa, 0xf0, 0xe6)},
        {L"mediumaquamarine", RGB(0x66, 0xcd, 0xaa)},
        {L"mediumblue", RGB(0x00, 0x00, 0xcd)},
        {L"mediumorchid", RGB(0xba, 0x55, 0xd3)},
        {L"mediumpurple", RGB(0x93, 0x70, 0xdb)},
        {L"mediumseagreen", RGB(0x3c, 0xb3, 0x71)},
        {L"mediumslateblue", RGB(0x7b, 0x68, 0xee)},
        {L"mediumspringgreen", RGB(0x00, 0xfa, 0x9a)},
        {L"mediumturquoise", RGB(0x48, 0xd1, 0xcc)},
        {L"mediumvioletred", RGB(0xc7, 0x15, 0x85)},
        {L"midnightblue", RGB(0x19, 0x19, 0x70)},
        {L"mintcream", RGB(0xf5, 0xff, 0xfa)},
        {L"mistyrose", RGB(0xff, 0xe4, 0xe1)},
        {L"moccasin", RGB(0xff, 0xe4, 0xb5)},
        {L"navajowhite", RGB(0xff, 0xde, 0xad)},
        {L"oldlace", RGB(0xfd, 0xf5, 0xe6)},
        {L"olivedrab", RGB(0x6b, 0x8e, 0x23)},
        {L"orangered", RGB(0xff, 0x45, 0x00)},
        {L"orchid", RGB(0xda, 0x70, 0xd6)},
        {L"palegoldenrod", RGB(0xee, 0xe8, 0xaa)},
        {L"palegreen", RGB(0x98, 0xfb, 0x98)},
        {L"paleturquoise", RGB(0xaf, 0xee, 0xee)},
        {L"palevioletred", RGB(0xdb, 0x70, 0x93)},
        {L"papayawhip", RGB(0xff, 0xef, 0xd5)},
        {L"peachpuff", RGB(0xff, 0xda, 0xb9)},
        {L"peru", RGB(0xcd, 0x85, 0x3f)},
        {L"plum", RGB(0xdd, 0xa0, 0xdd)},
        {L"powderblue", RGB(0xb0, 0xe0, 0xe6)},
        {L"rosybrown", RGB(0xbc, 0x8f, 0x8f)},
        {L"royalblue", RGB(0x41, 0x69, 0xe1)},
        {L"saddlebrown", RGB(0x8b, 0x45, 0x13)},
        {L"salmon", RGB(0xfa, 0x80, 0x72)},
        {L"sandybrown", RGB(0xf4, 0xa4, 0x60)},
        {L"seagreen", RGB(0x2e, 0x8b, 0x57)},
        {L"seashell", RGB(0xff, 0xf5, 0xee)},
        {L"sienna", RGB(0xa0, 0x52, 0x2d)},
        {L"skyblue", RGB(0x87, 0xce, 0xeb)},
        {L"slateblue", RGB(0x6a, 0x5a, 0xcd)},
        {L"slategray", RGB(0x70, 0x80, 0x90)},
        {L"springgreen", RGB(0x00, 0xff, 0x7f)},
        {L"steelblue", RGB(0x46, 0x82, 0xb4)},
        {L"tan", RGB(0xd2, 0xb4, 0x8c)},
        {L"teal", RGB(0x00, 0x80, 0x80)},
        {L"thistle", RGB(0xd8, 0xbf, 0xd8)},
        {L"tomato", RGB(0xff, 0x63, 0x47)},
        {L"turquoise", RGB(0x40, 0xe0, 0xd0)},
        {L"wheat", RGB(0xf5, 0xde, 0xb3)},
        {L"whitesmoke", RGB(0xf5, 0xf5, 0xf5)},
        {L"yellowgreen", RGB(0x9a, 0xcd, 0x32)},
    };
    for (const Named& named : keywords) AddColor(named.name, named.colour);

    // System colours, read once: later changes of the system colours are not seen.
    struct System
    {
        const wchar_t* name;
        int index;
    };
    // Several names share one system index, for example "buttonface" and "threedface", so both
    // spellings give the same colour.
    static const System system[] = {
        {L"activeborder", COLOR_ACTIVEBORDER},
        {L"activecaption", COLOR_ACTIVECAPTION},
        {L"appworkspace", COLOR_APPWORKSPACE},
        {L"background", COLOR_BACKGROUND},
        {L"buttonface", COLOR_BTNFACE},
        {L"buttonhighlight", COLOR_BTNHIGHLIGHT},
        {L"buttonshadow", COLOR_BTNSHADOW},
        {L"buttontext", COLOR_BTNTEXT},
        {L"captiontext", COLOR_CAPTIONTEXT},
        {L"graytext", COLOR_GRAYTEXT},
        {L"highlight", COLOR_HIGHLIGHT},
        {L"highlighttext", COLOR_HIGHLIGHTTEXT},
        {L"inactiveborder", COLOR_INACTIVEBORDER},
        {L"inactivecaption", COLOR_INACTIVECAPTION},
        {L"inactivecaptiontext", COLOR_INACTIVECAPTIONTEXT},
        {L"infobackground", COLOR_INFOBK},
        {L"infotext", COLOR_INFOTEXT},
        {L"menu", COLOR_MENU},
        {L"menutext", COLOR_MENUTEXT},
        {L"scrollbar", COLOR_SCROLLBAR},
        {L"threeddarkshadow", COLOR_3DDKSHADOW},
        {L"threedface", COLOR_BTNFACE},
        {L"threedhighlight", COLOR_BTNHIGHLIGHT},
        {L"threedlightshadow", COLOR_3DLIGHT},
        {L"threedshadow", COLOR_BTNSHADOW},
        {L"window", COLOR_WINDOW},
        {L"windowframe", COLOR_WINDOWFRAME},
        {L"windowtext", COLOR_WINDOWTEXT},
    };
    for (const System& entry : system) AddColor(entry.name, ::GetSysColor(entry.index));
}

// The key is the complete text to be replaced, with "&" and ";" where it has them. Adding a key
// again overwrites its replacement.
void CPPHtmlDrawer::AddEntity(const std::wstring& entity, const std::wstring& replacement)
{
    m_entities[entity] = replacement;
}

// PrepareText matches these keys exactly, with case: "&LT;" or "&lt" without the semicolon does
// not match an entry from this table and stays as written.
void CPPHtmlDrawer::InitEntityTable()
{
    AddEntity(L"&amp;", L"&");
    AddEntity(L"&bull;", L"\x2022");
    AddEntity(L"&copy;", L"\x00A9");
    AddEntity(L"&euro;", L"\x20AC");
    AddEntity(L"&gt;", L">");
    AddEntity(L"&iquest;", L"\x00BF");
    AddEntity(L"&lt;", L"<<"); // the lexer's escaped "<"
    AddEntity(L"&nbsp;", L" ");
    AddEntity(L"&para;", L"\x00B6");
    AddEntity(L"&pound;", L"\x00A3");
    AddEntity(L"&quot;", L"\"");
    AddEntity(L"&reg;", L"\x00AE");
    AddEntity(L"&trade;", L"\x2122");
}

// ---------------------------------------------------------------------------------------------
// Style sheets
// ---------------------------------------------------------------------------------------------
void CPPHtmlDrawer::LoadDefaultStyleSheet()
{
    // The built-in rules, in the same syntax as a sheet passed in, so they go through the same
    // parser. Percentages such as the 65% of "sub" are worked out when the rule is applied, from
    // the size the style has at that moment.
    static const wchar_t* const rules[] = {
        L"body {font-size: 10pt; color:black; font-family:Verdana}",
        L"p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}",
        L"h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}",
        L"h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}",
        L"h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}",
        L"h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}",
        L"h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}",
        L"h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}",
        L"pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}",
        L"code {color:#990000; font-family:Arial}",
        L"a:hover {text-decoration:underline; color:blue}",
        L"sub {font-size:65%; vertical-align:bottom}",
        L"sup {font-size:65%; vertical-align:top}",
        L"big {font-size:125%}",
        L"small {font-size:75%}",
        L".cpp-comment {color:green; font-style:italic}",
    };
    std::wstring sheet;
    for (const wchar_t* rule : rules)
    {
        sheet += rule;
        sheet += L"\r\n";
    }
    // LoadStyleSheet calls this method for an empty text. The joined sheet is not empty, so the
    // call back parses it and the two do not go round in a circle.
    LoadStyleSheet(sheet);
}

// Replaces the whole rule table; an empty text brings back the default sheet instead of leaving no
// rules. Parsing stops at the first rule that lacks its "{" or "}", and the rules read before it
// stay in the table.
void CPPHtmlDrawer::LoadStyleSheet(const std::wstring& text)
{
    m_styleRules.clear();
    if (text.empty())
    {
        LoadDefaultStyleSheet();
        return;
    }
    const size_t length = text.size();
    size_t pos = 0;
    while (pos < length)
    {
        pos = SkipToWordStart(text, pos);
        if (pos >= length) break;
        const size_t end = text.find_first_of(L" {", pos);
        if (end == std::wstring::npos) break;
        // The selector is the first word only, up to a space or "{". From "h1 b {color:red}" the
        // key is "h1" and the "b" is passed over, while "h1,h2 {...}" gives the single key
        // "h1,h2".
        const std::wstring selector = text.substr(pos, end - pos);
        const size_t open = text.find(L'{', end);
        if (open == std::wstring::npos) break;
        const size_t close = text.find(L'}', open);
        if (close == std::wstring::npos) break;
        // An empty pair of braces adds nothing, so an earlier rule for the same selector survives
        // it. Braces do not nest: the first "}" after the "{" ends the rule.
        if (close > open + 1) AddStyleRule(selector, text.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
}

// The selector is lowered to match the lookup in FindStyleRule. A second rule for a selector
// replaces the first one whole and is not merged: after "p {color:red}" and "p {font-size:9pt}"
// only the size remains.
void CPPHtmlDrawer::AddStyleRule(const std::wstring& selector, const std::wstring& declarations)
{
    m_styleRules[ToLower(selector)] = declarations;
}

const std::wstring& CPPHtmlDrawer::FindStyleRule(const std::wstring& selector) const
{
    // Looked up for every element: the rule is not copied, and a selector already in lower case
    // (the drawer's own element names) is not lowered again.
    static const std::wstring none;
    // Only the letters A to Z are looked for. A name without them is searched exactly as given.
    const bool lower = std::none_of(selector.begin(), selector.end(), [](wchar_t c) { return c >= L'A' && c <= L'Z'; });
    const auto found = lower ? m_styleRules.find(selector) : m_styleRules.find(ToLower(selector));
    // The returned reference points into m_styleRules or to the shared empty string, so it must
    // not be kept across LoadStyleSheet, which clears the table. An unknown selector gives the
    // empty string, which ApplyDeclarations takes as nothing to do.
    return found != m_styleRules.end() ? found->second : none;
}

// The style is changed in place: a property that the rule does not name keeps its value. Applying
// several selectors in turn therefore layers them, the last one winning.
void CPPHtmlDrawer::ApplyStyleRule(const std::wstring& selector, HtmlStyle& style) const
{
    ApplyDeclarations(FindStyleRule(selector), style);
}

// Reads one value that follows a separator and moves pos behind what was read. For ": 10pt; color"
// with the separator ":" and the terminator ";" it returns "10pt" and leaves pos on the ";".
// Spaces inside a value are kept, so "courier new" stays whole.
std::wstring CPPHtmlDrawer::NextDeclarationValue(const std::wstring& text, size_t& pos, wchar_t separator,
                                                 const std::wstring& terminators)
{
    const size_t length = text.size();
    size_t at = SkipSpaces(text, pos);
    // Without the separator the result is empty and pos stands on the next character that is not a
    // space, so the caller can go on reading from there.
    if (at >= length || text[at] != separator)
    {
        pos = at;
        return std::wstring();
    }
    at = SkipSpaces(text, at + 1);
    if (at < length && text[at] == L'"')
    {
        // A quoted value ends at the next quote, whatever terminators it holds, and comes back
        // without its quotes. pos moves past the closing quote.
        const size_t quote = text.find(L'"', at + 1);
        if (quote == std::wstring::npos)
        {
            pos = at + 1; // no closing quote: an empty value
            return std::wstring();
        }
        pos = quote + 1;
        return text.substr(at + 1, quote - at - 1);
    }
    // The terminator itself is not consumed. A last value without one runs to the end of the text.
    size_t end = text.find_first_of(terminators, at);
    if (end == std::wstring::npos) end = length;
    pos = end;
    return text.substr(at, end - at);
}

// Reads "property: value" pairs from left to right into the style, so a later pair overrides an
// earlier one. The current values of the style serve as the base for percentages and as the
// fallback for words that the readers do not know. Unknown properties have their value read and
// dropped.
void CPPHtmlDrawer::ApplyDeclarations(const std::wstring& declarations, HtmlStyle& style) const
{
    if (declarations.empty()) return;
    // The whole text is lowered once, so properties, keywords and colour names can be compared
    // directly below. Font names are lowered too, which does no harm, as Windows matches face
    // names without regard to case.
    const std::wstring text = ToLower(declarations);
    const size_t length = text.size();
    size_t pos = 0;
    while (pos < length)
    {
        pos = SkipToWordStart(text, pos);
        if (pos >= length) break;
        // The name ends at a space or a colon, so "color : red" gives "color" as well;
        // NextDeclarationValue then skips the space before the colon. A rest with neither
        // character cannot hold a value and ends the loop.
        const size_t end = text.find_first_of(L" :", pos);
        if (end == std::wstring::npos) break;
        const std::wstring property = text.substr(pos, end - pos);
        pos = end;
        const std::wstring value = NextDeclarationValue(text, pos, L':', L";");

        if (property == L"font-size")
            style.size = ParseLength(value, style.size, TRUE);
        else if (property == L"font-family")
            style.face = StringOrDefault(value, style.face);
        else if (property == L"font-style")
            style.italic = ParseFontStyleValue(value, style.italic);
        else if (property == L"font-weight")
            style.weight = ParseFontWeightValue(value, style.weight);
        else if (property == L"text-align")
            style.align = ParseAlignValue(value, style.align);
        else if (property == L"text-transform")
            style.transform = ParseTransformValue(value, style.transform);
        else if (property == L"color")
            style.textColor = m_bEnabled ? ParseColor(value, style.textColor) : m_crDisabled;
        else if (property == L"background-color")
        {
            // A disabled drawer paints no text background. backColor is left as it was, so only
            // the mode changes here.
            if (value.empty() || value == L"transparent" || !m_bEnabled)
            {
                style.backMode = TRANSPARENT;
            }
            else
            {
                // A colour that cannot be read still makes the background opaque, with the
                // backColor the style had before.
                style.backMode = OPAQUE;
                style.backColor = ParseColor(value, style.backColor);
            }
        }
        else if (property == L"text-decoration")
            ApplyTextDecoration(value, style);
        else if (property == L"vertical-align")
            style.valign = ParseVAlignValue(value, style.valign);
        else if (property == L"border-color")
            style.borderLight = style.borderDark = m_bEnabled ? ParseColor(value, style.borderLight) : m_crDisabled;
        else if (property == L"border-width" || property == L"size")
        {
            // Width and style are kept in step: width 0 also switches the style off, and a width
            // without a style gets style 1, solid. After "border-style:dashed", "border-width:3"
            // keeps the dashes, because the style is already set.
            style.borderWidth = ParseBorderWidthValue(value, style.borderWidth);
            if (style.borderWidth == 0)
                style.borderStyle = 0;
            else if (style.borderStyle == 0)
                style.borderStyle = 1;
        }
        else if (property == L"border-style")
        {
            style.borderStyle = ParseBorderStyleValue(value, style.borderStyle);
            // A visible style needs a width, so "border-width:0; border-style:dashed" ends with
            // width 1. Style "none" leaves the width alone, and a later non-zero width turns the
            // border on again as solid.
            if (style.borderStyle != 0 && style.borderWidth == 0) style.borderWidth = 1;
        }
        else if (property == L"margin")
            style.margin = ParseLength(value, style.margin, FALSE);
        else if (property == L"padding")
            style.padding = ParseLength(value, style.padding, FALSE);
    }
}

// ---------------------------------------------------------------------------------------------
// Keywords
// ---------------------------------------------------------------------------------------------
int CPPHtmlDrawer::ParseFontStyleValue(const std::wstring& value, int old)
{
    // The keyword readers share one rule: an empty value means the property's default keyword, not
    // the inherited value. Most of them return the old value for an unknown word, so a typing
    // error in a sheet leaves the style unchanged.
    if (value.empty() || value == L"normal") return 0;
    if (value == L"italic" || value == L"oblique") return 1;
    return old;
}

int CPPHtmlDrawer::ParseFontWeightValue(const std::wstring& value, int old)
{
    (void)old; // any word that is not a keyword is read as a number
    if (value.empty() || value == L"normal") return FW_NORMAL;
    if (value == L"bold") return FW_BOLD;
    // "bolder" and "lighter" are fixed weights here, not steps from the inherited weight. A number
    // such as "600" is taken as the weight itself.
    if (value == L"bolder") return FW_HEAVY;
    if (value == L"lighter") return FW_THIN;
    return static_cast<int>(ReadDecimal(value, 0, INT_MAX));
}

int CPPHtmlDrawer::ParseAlignValue(const std::wstring& value, int old)
{
    // The codes are 0 left, 1 centre and 2 right.
    if (value.empty() || value == L"left") return 0;
    if (value == L"center") return 1;
    if (value == L"right") return 2;
    return old;
}

int CPPHtmlDrawer::ParseVAlignValue(const std::wstring& value, int old)
{
    // The codes are 0 top, 1 middle, 2 bottom and 3 baseline. The default is baseline and not code
    // 0, so a zeroed valign means top.
    if (value.empty() || value == L"baseline") return 3;
    if (value == L"middle" || value == L"vcenter") return 1;
    if (value == L"top") return 0;
    if (value == L"bottom") return 2;
    return old;
}

int CPPHtmlDrawer::ParseTransformValue(const std::wstring& value, int old)
{
    // The codes are 0 none, 1 upper case, 2 lower case and 3 capitalised.
    if (value.empty() || value == L"none") return 0;
    if (value == L"uppercase") return 1;
    if (value == L"lowercase") return 2;
    if (value == L"capitalize") return 3;
    return old;
}

int CPPHtmlDrawer::ParseBorderStyleValue(const std::wstring& value, int old)
{
    if (value.empty() || value == L"none") return 0;
    if (value == L"solid") return 1;
    if (value == L"dashed") return 2;
    if (value == L"dotted") return 3;
    // The codes are not contiguous: "double" is 6, and this reader has no word for 4 or 5.
    if (value == L"double") return 6;
    return old;
}

// "thin" and "thick" are relative to the current width: from 4 they give 3 and 5, and from 0 both
// give 0, which makes ApplyDeclarations switch the border off. Other values are read as lengths,
// where a percentage also refers to the current width.
int CPPHtmlDrawer::ParseBorderWidthValue(const std::wstring& value, int current) const
{
    if (value == L"thin") return ::MulDiv(75, current, 100);
    if (value == L"thick") return ::MulDiv(125, current, 100);
    if (value == L"medium") return current;
    return ParseLength(value, current, FALSE);
}

// The words add up: "underline overline" sets both flags, and flags already in the style stay set.
// "none" clears all three at the point where it stands, so "none underline" leaves just the
// underline. An empty value counts as "none", and unknown words are skipped.
void CPPHtmlDrawer::ApplyTextDecoration(const std::wstring& value, HtmlStyle& style)
{
    const std::wstring text = value.empty() ? std::wstring(L"none") : value;
    size_t pos = 0;
    while (pos < text.size())
    {
        pos = SkipToWordStart(text, pos);
        if (pos >= text.size()) break;
        size_t end = text.find_first_of(L" ,", pos);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring word = text.substr(pos, end - pos);
        pos = end;
        if (word == L"none")
            style.underline = style.strikeout = style.overline = 0;
        else if (word == L"underline")
            style.underline = 1;
        else if (word == L"line-through")
            style.strikeout = 1;
        else if (word == L"overline")
            style.overline = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Lengths and colours
// ---------------------------------------------------------------------------------------------
int CPPHtmlDrawer::ParseLength(const std::wstring& value, int base, BOOL fontMode) const
{
    // The forms are tried in a fixed order: percentage, px, units that need a device context, then
    // a plain number. base is used for percentages and is returned unchanged for an empty value;
    // the other forms ignore it.
    if (value.empty()) return base;
    if (value.back() == L'%')
    {
        size_t at = 0;
        bool negative = false;
        if (value[0] == L'+' || value[0] == L'-')
        {
            negative = value[0] == L'-';
            at = 1;
        }
        const int n = static_cast<int>(ReadDecimal(value, at, INT_MAX));
        // MulDiv rounds to the nearest integer: 75% of 13 is 9.75 and gives 10, while 65% of 13 is
        // 8.45 and gives 8. A minus sign makes the result negative: "-50%" of 12 is -6.
        return ::MulDiv(base, negative ? -n : n, 100);
    }
    std::wstring number = value;
    const wchar_t sign = (number[0] == L'+' || number[0] == L'-') ? number[0] : 0;
    if (sign != 0) number.erase(0, 1);
    // Kept in 64 bits because the number is multiplied by a resolution or a font height below, and
    // that product can exceed an int. SaturateInt brings the result back to int.
    const int64_t n = static_cast<int64_t>(ReadDecimal(number, 0, INT_MAX));
    // The unit is the last two characters. A shorter text has none, and the size test keeps the
    // subtraction from wrapping below zero.
    const std::wstring unit = number.size() >= 2 ? number.substr(number.size() - 2) : std::wstring();

    // Units that measure need a DC: the pass's, or the screen's.
    auto measured = [&](auto&& measure) -> int
    {
        // Outside a drawing pass m_hDC is null and the screen's context is borrowed. Only that one
        // is released here; the pass's context must stay usable.
        HDC hdc = m_hDC != nullptr ? m_hDC : ::GetDC(nullptr);
        const int64_t result = measure(hdc);
        if (m_hDC == nullptr) ::ReleaseDC(nullptr, hdc);
        return SaturateInt(result);
    };
    // Pixels need no measuring, so this unit is settled without a device context.
    if (unit == L"px") return static_cast<int>(n);
    if (unit == L"ex")
        return measured(
            [n](HDC hdc)
            {
                SIZE extent = {};
                ::GetTextExtentPoint32W(hdc, L"x", 1, &extent);
                return n * extent.cy;
            });
    if (unit == L"em")
        return measured(
            [n](HDC hdc)
            {
                TEXTMETRICW metrics = {};
                ::GetTextMetricsW(hdc, &metrics);
                // tmHeight belongs to the font selected in the device context at this moment, not
                // to the style being filled. The same "2em" can therefore differ with the selected
                // font.
                return n * metrics.tmHeight;
            });
    auto dpi = [](HDC hdc)
    {
        // The vertical resolution is used for every unit below, for margins and padding as well as
        // font sizes.
        return static_cast<int64_t>(::GetDeviceCaps(hdc, LOGPIXELSY));
    };
    if (unit == L"in") return measured([&](HDC hdc) { return n * dpi(hdc); });
    // At 96 pixels per inch "2cm" is 192 / 2.54 = 75.59 and gives 75: the cast cuts the fraction
    // off.
    if (unit == L"cm") return measured([&](HDC hdc) { return static_cast<int64_t>(n * dpi(hdc) / 2.54); });
    if (unit == L"mm") return measured([&](HDC hdc) { return static_cast<int64_t>(n * dpi(hdc) / 25.4); });
    // Multiplying before dividing keeps the precision: at 96 pixels per inch "10pt" is 960 / 72 =
    // 13, whereas 10 / 72 would already be 0 in integers.
    if (unit == L"pt") return measured([&](HDC hdc) { return n * dpi(hdc) / 72; });
    if (unit == L"pc") return measured([&](HDC hdc) { return n * dpi(hdc) / 6; });

    const int r = static_cast<int>(ReadUnsignedC(number, INT_MAX));
    static const int fontSizes[] = {8, 10, 12, 14, 18, 24, 36};
    // In font mode the plain numbers 1 to 7 are the HTML font sizes, so "font-size:3" gives 12.
    // The table values are returned as they are, without scaling to the resolution. An 8 stays 8,
    // and outside font mode a 3 stays 3, as in "margin:3".
    if (fontMode && r >= 1 && r <= 7) return fontSizes[r - 1];
    return sign == L'-' ? -r : r;
}

COLORREF CPPHtmlDrawer::ParseColor(const std::wstring& value, COLORREF fallback) const
{
    if (value.empty()) return fallback;
    if (value[0] == L'#')
    {
        // Only the six-digit form is read: a short "#f90" gives the fallback.
        if (value.size() != 7) return fallback;
        // "#RRGGBB" read as the number 0xBBGGRR.
        const std::wstring swapped = L"0x" + value.substr(5, 2) + value.substr(3, 2) + value.substr(1, 2);
        // "#ff9900" becomes "0x0099ff", because a COLORREF holds red in its lowest byte and blue
        // in the third.
        return static_cast<COLORREF>(ReadUnsignedC(swapped, 0xFFFFFFFFu));
    }
    // A leading digit means a COLORREF written as a number, which is not swapped: "255" is pure
    // red. None of the names in the colour table starts with a digit, so the two forms cannot be
    // confused.
    if (IsDigit(value[0])) return static_cast<COLORREF>(ReadUnsignedC(value, 0xFFFFFFFFu));
    return LookupColorName(value, fallback);
}

COLORREF CPPHtmlDrawer::LookupColorName(const std::wstring& name, COLORREF fallback) const
{
    // A disabled drawer gives its one grey-out colour for any name, known or not. The check covers
    // names only; ParseColor returns "#" and numeric colours as written, so callers such as
    // ApplyDeclarations test m_bEnabled themselves.
    if (!m_bEnabled) return m_crDisabled;
    const auto found = m_colors.find(name);
    return found != m_colors.end() ? found->second : fallback;
}

// ---------------------------------------------------------------------------------------------
// Entities and text preparation
// ---------------------------------------------------------------------------------------------
void CPPHtmlDrawer::PrepareText(std::wstring& text) const
{
    // Ascending: "&amp;lt;" becomes "&lt;" and then "<<". A text without "&" is not searched for
    // each entity that starts with one.
    bool ampersand = text.find(L'&') != std::wstring::npos;
    for (const auto& entity : m_entities)
    {
        // Entries whose key does not start with "&" are searched for in every text, whether it
        // holds an ampersand or not.
        if (!ampersand && !entity.first.empty() && entity.first[0] == L'&') continue;
        const std::wstring& from = entity.first;
        const std::wstring& to = entity.second;
        std::wstring result;
        size_t pos = 0;
        // The search goes on behind each match in the unchanged source text, so a replacement is
        // not scanned again for its own key. "&amp;amp;" becomes "&amp;" and not "&".
        for (size_t found; (found = text.find(from, pos)) != std::wstring::npos; pos = found + from.size())
        {
            result.append(text, pos, found - pos);
            result += to;
        }
        // Each match moves pos past the start, so pos is still 0 only when nothing was found. The
        // text is then left alone and the partial result is not needed.
        if (pos == 0) continue;
        result.append(text, pos, std::wstring::npos);
        text.swap(result);
        // Tested again after each replacement, as the last ampersand may have gone: once the only
        // entity in "a &gt; b" is replaced, the remaining "&" entries are skipped.
        ampersand = text.find(L'&') != std::wstring::npos;
    }
    // Most texts hold none of these: they are left as they are rather than copied.
    if (text.find_first_of(L"\r\n\t") == std::wstring::npos) return;
    std::wstring result;
    result.reserve(text.size());
    for (wchar_t c : text)
    {
        // Dropping the carriage return makes "\r\n" count as one break, not two.
        if (c == L'\r') continue;
        if (c == L'\n' || c == L'\t')
        {
            // With m_bLineBreaks set, "a\nb" becomes "a<br>b" and a tab becomes the tag "<t>".
            // Without it both characters vanish with no space in their place, which gives "ab".
            if (m_bLineBreaks) result += c == L'\n' ? L"<br>" : L"<t>";
            continue;
        }
        result += c;
    }
    text.swap(result);
}

// ---------------------------------------------------------------------------------------------
// Resource strings
// ---------------------------------------------------------------------------------------------
std::wstring CPPHtmlDrawer::LoadResourceString(UINT id)
{
    if (id == 0) return std::wstring();
    // MFC searches the loaded resource modules, extension DLLs included, for the one that holds
    // the string, and returns null when none does. Id 0 is turned away before that as "no string".
    HINSTANCE module = AfxFindStringResourceHandle(id);
    CString text;
    if (module == nullptr || !text.LoadString(module, id)) return std::wstring();
    // Passing the length keeps the text whole even if it holds null characters.
    return std::wstring(text.GetString(), static_cast<size_t>(text.GetLength()));
}

std::wstring CPPHtmlDrawer::LoadResourceStringLine(UINT id, int line)
{
    const std::wstring text = LoadResourceString(id);
    if (line < 0) return std::wstring();
    size_t start = 0;
    for (int n = 0; n < line; ++n)
    {
        const size_t feed = text.find(L'\n', start);
        if (feed == std::wstring::npos) return std::wstring();
        start = feed + 1;
    }
    const size_t feed = text.find(L'\n', start);
    // The last line has no line feed behind it and runs to the end of the text.
    return text.substr(start, feed == std::wstring::npos ? std::wstring::npos : feed - start);
}
