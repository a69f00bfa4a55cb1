// CPPHtmlDrawer: construction, the default text style, the tag table, the lexer, the attribute
// readers, the table scans and the image loaders.
#include "CPPHtmlDrawer.h"
#include "HtmlText.h"
#include <afx.h>
#include <algorithm>
#include <cwchar>

using namespace htmltext;

// Turns tooltip markup into runs, tags and attribute values that fill styles, image records and
// table sizes. Construction fills the tag, entity and colour tables that lookups depend on, so it
// must come first. From then on NextTextRun cuts the text at each "<", SplitTagName separates a
// tag's name from its attributes, LookupTag turns the name into an id and a style class, and the
// attribute readers change only the fields that the markup names. The table scans work on the same
// raw text by position and share a TagScanner that remembers its last hit for each name. The image
// loaders return null on failure and otherwise a handle that the caller must free.
CPPHtmlDrawer::CPPHtmlDrawer()
    : m_crDisabled(::GetSysColor(COLOR_BTNSHADOW)),
      m_crShadow(RGB(::MulDiv(255, 50, 100), ::MulDiv(255, 50, 100), ::MulDiv(255, 50, 100)))
{
    InitTagTable();
    InitEntityTable();
    InitColorTable();
    LoadDefaultStyleSheet();
    LoadHandCursor();
}

CPPHtmlDrawer::~CPPHtmlDrawer()
{
    // The cursor is destroyed only if this object owns it; a shared system cursor must not be
    // passed to DestroyCursor.
    if (m_bOwnHandCursor) ::DestroyCursor(m_hHandCursor);
}

// ---------------------------------------------------------------------------------------------
// Default text style
// ---------------------------------------------------------------------------------------------
const LOGFONTW* CPPHtmlDrawer::GetSystemTextFont()
{
    // The query wants the record of the oldest systems: 500 bytes, without the padded border width.
    static LOGFONTW font;
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = 500;
    static_assert(sizeof(NONCLIENTMETRICSW) >= 500, "the record holds the 500 bytes asked for");
    // Null on failure tells the caller to keep its own defaults. On success the result points into
    // the static record above, which the next call overwrites, so callers copy what they need.
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0)) return nullptr;
    font = metrics.lfStatusFont;
    return &font;
}

// Resets the text style to the HtmlStyle defaults and then lays the system status font over them.
// If the font query fails, the plain defaults stay.
void CPPHtmlDrawer::SetDefaultTextStyle()
{
    // Width and height are saved because the reset below would clear them; everything else in the
    // style is meant to be lost.
    const int width = m_style.width, height = m_style.height;
    m_style = HtmlStyle();
    m_style.width = width;
    m_style.height = height;
    if (const LOGFONTW* font = GetSystemTextFont())
    {
        // lfHeight is negative when it gives the character height and positive when it gives the
        // cell height. The Segoe UI adjustment therefore moves away from zero in both cases: -12
        // becomes -13 and 12 becomes 13.
        m_style.size = font->lfHeight;
        m_style.weight = font->lfWeight;
        m_style.italic = font->lfItalic;
        m_style.underline = font->lfUnderline;
        m_style.strikeout = font->lfStrikeOut;
        m_style.face = font->lfFaceName;
        // Segoe UI draws a pixel smaller than its height promises.
        if (m_style.face == L"Segoe UI") m_style.size += m_style.size < 0 ? -1 : 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Tag table
// ---------------------------------------------------------------------------------------------
void CPPHtmlDrawer::AddTag(const std::wstring& name, int id, const std::wstring& className)
{
    // Adding a name that is already in the table replaces its entry.
    m_tags[name] = TagEntry{id, className};
}

// Maps each tag name to an id and to the style class that goes with it. Synonyms such as "i" and
// "em" share both, and the heading and code tags share one id and differ only by class.
void CPPHtmlDrawer::InitTagTable()
{
    struct Row
    {
        const wchar_t* name;
        int id;
        const wchar_t* className;
    };
    // Closing forms are not listed, since LookupTag strips the slash first. The newline and tab
    // rows let those characters be looked up in the same way as "br" and "t".
    static const Row rows[] = {
        {L"b", kTagBold, L"bold"},
        {L"indent", kTagIndent, L"indent"},
        {L"i", kTagItalic, L"italic"},
        {L"em", kTagItalic, L"italic"},
        {L"u", kTagUnderline, L"underline"},
        {L"s", kTagStrikeout, L"strikeout"},
        {L"strike", kTagStrikeout, L"strikeout"},
        {L"font", kTagFont, L"font"},
        {L"hr", kTagRule, L""},
        {L"br", kTagBreak, L""},
        {L"\n", kTagBreak, L""},
        {L"t", kTagTab, L""},
        {L"\t", kTagTab, L""},
        {L"left", kTagLeft, L"left"},
        {L"center", kTagCenter, L"center"},
        {L"right", kTagRight, L"right"},
        {L"justify", kTagJustify, L"justify"},
        {L"baseline", kTagBaseline, L"baseline"},
        {L"top", kTagTop, L"top"},
        {L"vcenter", kTagVCenter, L"vcenter"},
        {L"middle", kTagVCenter, L"vcenter"},
        {L"bottom", kTagBottom, L"bottom"},
        {L"bmp", kTagBitmap, L""},
        {L"icon", kTagIcon, L""},
        {L"ilst", kTagImageList, L""},
        {L"string", kTagString, L""},
        {L"body", kTagStyleRule, L"body"},
        {L"h1", kTagStyleRule, L"h1"},
        {L"h2", kTagStyleRule, L"h2"},
        {L"h3", kTagStyleRule, L"h3"},
        {L"h4", kTagStyleRule, L"h4"},
        {L"h5", kTagStyleRule, L"h5"},
        {L"h6", kTagStyleRule, L"h6"},
        {L"code", kTagStyleRule, L"code"},
        {L"pre", kTagStyleRule, L"pre"},
        {L"big", kTagStyleRule, L"big"},
        {L"small", kTagStyleRule, L"small"},
        {L"sub", kTagStyleRule, L"sub"},
        {L"sup", kTagStyleRule, L"sup"},
        {L"span", kTagSpan, L"span"},
        {L"a", kTagLink, L"link"},
    };
    for (const Row& row : rows) AddTag(row.name, row.id, row.className);
}

// Looks up a tag name with or without its leading slash: "/b" gives the id and class of "b" with
// closing set to 1. The name is taken by value because the slash is cut from it.
int CPPHtmlDrawer::LookupTag(std::wstring tagName, std::wstring& className, int& closing) const
{
    closing = 0;
    if (!tagName.empty() && tagName[0] == L'/')
    {
        tagName.erase(0, 1);
        closing = 1;
    }
    const auto found = m_tags.find(tagName);
    // For an unknown name className keeps whatever the caller had in it, while closing is already
    // set.
    if (found == m_tags.end()) return kTagNone;
    className = found->second.className;
    return found->second.id;
}

// ---------------------------------------------------------------------------------------------
// Lexer
// ---------------------------------------------------------------------------------------------
std::wstring CPPHtmlDrawer::NextTextRun(const std::wstring& text, size_t& pos, std::wstring& tag) const
{
    // Returns the text up to the next tag, puts the tag's body in `tag` and moves pos past both.
    // For "a<b>c" the first call gives "a" with tag "b" and pos 4, and the second gives "c" with
    // no tag and pos 5.
    std::wstring run;
    tag.clear();
    const size_t length = text.size();
    if (pos >= length) return run;
    size_t open = text.find(L'<', pos);
    if (open == std::wstring::npos) open = length;
    run = text.substr(pos, open - pos);
    pos = open;
    if (pos >= length) return run;
    // For "a<<b" this returns "a<" without a tag and leaves pos at the "b", so an escaped bracket
    // ends a run early and the caller must join runs that have no tag between them.
    if (pos + 1 == length || text[pos + 1] == L'<')
    {
        run += L'<'; // "<<", or a "<" at the very end, is a literal "<"
        pos = std::min(pos + 2, length);
        return run;
    }
    tag = ReadTagBody(text, pos);
    return run;
}

// Reads the text between the "<" at pos and the next ">". Without a closing ">" the body is empty
// and pos moves past the "<" alone, so what follows is read as text. Since pos advances whenever
// text is left, a loop over the runs comes to an end.
std::wstring CPPHtmlDrawer::ReadTagBody(const std::wstring& text, size_t& pos)
{
    std::wstring body;
    if (pos >= text.size()) return body;
    const size_t close = text.find(L'>', pos);
    ++pos; // past the "<"
    if (close != std::wstring::npos && close > pos)
    {
        body = text.substr(pos, close - pos);
        pos = close + 1;
    }
    return body;
}

// Leaves the name in tagBody and returns the rest: "font color=red" becomes "font" and
// "color=red". A body without a space or "=" is all name and returns an empty string.
std::wstring CPPHtmlDrawer::SplitTagName(std::wstring& tagBody)
{
    const size_t cut = tagBody.find_first_of(L" =");
    if (cut == std::wstring::npos) return std::wstring();
    // The rest is copied before the erase below, which removes it from the same string.
    std::wstring rest = tagBody.substr(SkipSpaces(tagBody, cut));
    tagBody.erase(cut);
    return rest;
}

// Reads one attribute at pos and moves past it. For width="50%" mask the first call gives the name
// "width" and the value "50%", the second the name "mask" and an empty value. An empty name means
// that nothing is left, and that is what the callers' loops stop on, because an empty value is
// legal.
std::wstring CPPHtmlDrawer::NextAttribute(const std::wstring& text, size_t& pos, std::wstring& name)
{
    name.clear();
    const size_t length = text.size();
    pos = SkipToWordStart(text, pos);
    if (pos >= length) return std::wstring();
    const size_t start = pos;
    while (pos < length && text[pos] != L' ' && text[pos] != L'=') ++pos;
    name = text.substr(start, pos - start);
    pos = SkipSpaces(text, pos);
    if (pos >= length || text[pos] != L'=') return std::wstring(); // a bare name such as "mask"
    while (pos < length && (text[pos] == L' ' || text[pos] == L'=')) ++pos;
    // An unquoted value ends at the next space, a quoted one at the same kind of quote, so the
    // other kind and spaces may stand inside it.
    wchar_t ending = L' ';
    if (pos < length && (text[pos] == L'"' || text[pos] == L'\''))
    {
        ending = text[pos];
        ++pos;
    }
    size_t end = text.find(ending, pos);
    // A value whose ending is missing takes the rest of the text.
    if (end == std::wstring::npos) end = length;
    std::wstring value = text.substr(pos, end - pos);
    pos = std::min(end + 1, length);
    return value;
}

// ---------------------------------------------------------------------------------------------
// Attribute readers
// ---------------------------------------------------------------------------------------------
void CPPHtmlDrawer::ApplyFontStyleLetters(const std::wstring& value)
{
    int on = 1; // "-" turns the next letter's effect off, "+" on; each letter turns it back on
    for (wchar_t c : value)
    {
        switch (c)
        {
            case L'b':
                m_style.weight = on ? FW_BOLD : FW_NORMAL;
                on = 1;
                break;
            case L'i':
                m_style.italic = on;
                on = 1;
                break;
            case L'u':
                m_style.underline = on;
                on = 1;
                break;
            case L's':
                m_style.strikeout = on;
                on = 1;
                break;
            case L'o':
                m_style.overline = on;
                on = 1;
                break;
            case L'-': on = 0; break;
            case L'+': on = 1; break;
            // Unknown letters are skipped and do not use up a pending "-": in "-xb" the minus
            // still applies to the "b".
            default: break;
        }
    }
}

// Collects the letters into CPPDrawManager effect flags. They add up, so "gd" gives 0x1 | 0x2 =
// 0x3, and unknown letters count for nothing.
int CPPHtmlDrawer::ParseImageStyleLetters(const std::wstring& value) const
{
    int flags = 0;
    for (wchar_t c : value)
    {
        switch (c)
        {
            case L'g': flags |= CPPDrawManager::kEffectGrey; break;
            case L'd': flags |= CPPDrawManager::kEffectDarken; break;
            case L'l': flags |= CPPDrawManager::kEffectLighten; break;
            case L's':
                // Without an offset in either direction the "s" is ignored. Otherwise the drawer's
                // own setting, not the markup, picks the soft or the hard shadow.
                if (m_nShadowDx != 0 || m_nShadowDy != 0)
                    flags |= m_bGradientShadow ? CPPDrawManager::kEffectSoftShadow : CPPDrawManager::kEffectShadow;
                break;
            default: break;
        }
    }
    return flags;
}

// Tests only for the sign at the end; the number in front of it is parsed separately, so callers
// need both results.
int CPPHtmlDrawer::IsPercentValue(const std::wstring& value) { return !value.empty() && value.back() == L'%'; }

std::wstring CPPHtmlDrawer::StringOrDefault(const std::wstring& value, const std::wstring& fallback)
{
    return value.empty() ? fallback : value;
}

// Overwrites only the fields whose attributes occur, passing each current value on as the
// fallback, so the caller must fill info with its defaults first. Attributes apply in order:
// "style" sets the hot style as well, so a "hotstyle" must come after it to have an effect of its
// own.
void CPPHtmlDrawer::ParseImageAttributes(const std::wstring& attributes, HtmlImageInfo& info) const
{
    size_t pos = 0;
    std::wstring name;
    while (pos < attributes.size())
    {
        const std::wstring value = NextAttribute(attributes, pos, name);
        if (name.empty()) break;
        if (name == L"index")
            info.index = ParseLength(value, info.index, FALSE);
        else if (name == L"idres")
            info.resId = ParseLength(value, info.resId, FALSE);
        else if (name == L"iddll")
            info.dllResId = ParseLength(value, info.dllResId, FALSE);
        else if (name == L"handle")
            info.handle = ParseLength(value, info.handle, FALSE);
        else if (name == L"cx")
            info.cellWidth = ParseLength(value, info.cellWidth, FALSE);
        else if (name == L"cy")
            info.cellHeight = ParseLength(value, info.cellHeight, FALSE);
        else if (name == L"speed")
            info.speed = ParseLength(value, info.speed, FALSE);
        else if (name == L"width")
        {
            // The percent flag is set anew with each width, so a later plain number also clears
            // the flag of an earlier percentage. Height works the same way.
            info.widthPercent = IsPercentValue(value);
            info.width = ParseLength(value, info.width, FALSE);
        }
        else if (name == L"height")
        {
            info.heightPercent = IsPercentValue(value);
            info.height = ParseLength(value, info.height, FALSE);
        }
        else if (name == L"file")
            info.file = StringOrDefault(value, info.file);
        else if (name == L"srcdll")
            info.dll = StringOrDefault(value, info.dll);
        else if (name == L"mask")
        {
            // A bare "mask" is enough to turn the mask on; its empty value then goes to ParseColor
            // with the present mask colour as the fallback.
            info.useMask = 1;
            info.maskColor = ParseColor(value, info.maskColor);
        }
        else if (name == L"style")
            info.style = info.hotStyle = ParseImageStyleLetters(value);
        else if (name == L"hotstyle")
            info.hotStyle = ParseImageStyleLetters(value);
    }
}

// Reads the attributes of a table or a cell into style and returns the spans, which stay at the
// HtmlCellSpan defaults if not given. Padding, spacing and the background image are accepted for
// tables alone. Later attributes see what earlier ones have set, and the border is brought into a
// consistent state only after the loop.
HtmlCellSpan CPPHtmlDrawer::ParseCellAttributes(const std::wstring& attributes, HtmlStyle& style, int isTable) const
{
    HtmlCellSpan span;
    size_t pos = 0;
    std::wstring name;
    auto spanOf = [this](const std::wstring& value)
    {
        // Clamping keeps each span from 1 to kMaxSpan: a colspan of 0 counts as 1, and a huge one
        // cannot blow up the grid.
        return std::clamp(ParseLength(value, 1, FALSE), 1, kMaxSpan);
    };
    while (pos < attributes.size())
    {
        const std::wstring value = NextAttribute(attributes, pos, name);
        if (name.empty()) break;
        if (isTable && name == L"cellpadding")
            style.margin = ParseLength(value, style.margin, FALSE);
        else if (isTable && name == L"cellspacing")
            style.padding = ParseLength(value, style.padding, FALSE);
        else if (isTable && name == L"background")
            style.backImage = value;
        else if (name == L"rowspan")
            span.rowspan = spanOf(value);
        else if (name == L"colspan")
            span.colspan = spanOf(value);
        else if (name == L"border")
        {
            style.borderWidth = ParseLength(value, style.borderWidth, FALSE);
            // Width and style are kept in step: a width of 0 removes the style, and a width
            // without a style gets style 1, the solid one. The borderstyle branch does the reverse
            // and supplies a width of 1.
            if (style.borderWidth == 0)
                style.borderStyle = 0;
            else if (style.borderStyle == 0)
                style.borderStyle = 1;
        }
        else if (name == L"borderstyle")
        {
            style.borderStyle = ParseBorderStyleValue(value, style.borderStyle);
            if (style.borderStyle != 0 && style.borderWidth == 0) style.borderWidth = 1;
        }
        else if (name == L"bordercolor")
            style.borderLight = style.borderDark = m_bEnabled ? ParseColor(value, style.borderLight) : m_crDisabled;
        else if (name == L"bordercolorlight")
            style.borderLight = m_bEnabled ? ParseColor(value, style.borderLight) : m_crDisabled;
        else if (name == L"bordercolordark")
            style.borderDark = m_bEnabled ? ParseColor(value, style.borderDark) : m_crDisabled;
        else if (name == L"bgcolor")
        {
            // A disabled tip ignores the background colours and effects of the markup, so the
            // style keeps what it had.
            if (!m_bEnabled) continue;
            style.backColor = ParseColor(value, style.backColor);
            // A negative effect means transparent, which would hide the new colour, so it becomes
            // solid. Hence order matters: "bgeffect=transparent" wins only when it comes after
            // "bgcolor".
            if (style.backEffect < 0) style.backEffect = 0;
        }
        else if (name == L"bgmidcolor")
        {
            if (m_bEnabled) style.backMidColor = ParseColor(value, style.backMidColor);
        }
        else if (name == L"bgendcolor")
        {
            if (m_bEnabled) style.backEndColor = ParseColor(value, style.backEndColor);
        }
        else if (name == L"bgeffect")
        {
            if (m_bEnabled) style.backEffect = ParseEffectName(value, style.backEffect);
        }
        else if (name == L"align")
            style.align = ParseAlignValue(value, style.align);
        else if (name == L"valign")
            style.valign = ParseVAlignValue(value, style.valign);
        else if (name == L"width")
            style.width = ParseLength(value, style.width, FALSE);
        else if (name == L"height")
            style.height = ParseLength(value, style.height, FALSE);
    }
    // Table borders are wider than one pixel only when solid; cell borders are always one pixel.
    if (style.borderStyle == 0 || style.borderWidth == 0)
        style.borderStyle = style.borderWidth = 0;
    else if (style.borderStyle != 1)
        style.borderWidth = 1;
    // A solid border of 3 therefore stays 3 on a table but becomes 1 on a cell.
    if (!isTable && style.borderWidth != 0) style.borderWidth = 1;
    return span;
}

// Accepts an effect by name or by number: "noise" and "7" both ask for code 7. An empty value
// keeps the old effect.
int CPPHtmlDrawer::ParseEffectName(const std::wstring& value, int old) const
{
    // From 0 to 15 the numbers equal the fill codes of CPPDrawManager, so a change in one list
    // must be made in the other. The -1 for transparent has no fill code there.
    static const std::map<std::wstring, int> names = {
        {L"transparent", -1}, {L"solid", 0},      {L"hgradient", 1},  {L"vgradient", 2}, {L"hcgradient", 3},
        {L"vcgradient", 4},   {L"3hgradient", 5}, {L"3vgradient", 6}, {L"noise", 7},     {L"diagshade", 8},
        {L"hshade", 9},       {L"vshade", 10},    {L"hbump", 11},     {L"vbump", 12},    {L"softbump", 13},
        {L"hardbump", 14},    {L"metal", 15},
    };
    if (value.empty()) return old;
    const auto found = names.find(value);
    return found != names.end() ? found->second : ParseLength(value, old, FALSE);
}

// ---------------------------------------------------------------------------------------------
// Tag scans
// ---------------------------------------------------------------------------------------------
int CPPHtmlDrawer::FindTag(const std::wstring& text, size_t& pos, const wchar_t* name)
{
    // Every "<" is a candidate: its name follows it directly. Comparing the name in place spares
    // building the pattern, and a call for each character, in each of a table's many searches.
    const size_t nameLength = std::wcslen(name);
    const wchar_t* const data = text.data();
    const size_t size = text.size();
    for (size_t at = std::min(pos, size); at < size; ++at)
    {
        if (data[at] != L'<') continue;
        // Later positions have even less room, so the search can stop here rather than go on.
        if (size - at - 1 < nameLength) break; // no room left for the name
        size_t matched = 0;
        while (matched < nameLength && data[at + 1 + matched] == name[matched]) ++matched;
        if (matched < nameLength) continue;
        if (at > 0 && data[at - 1] == L'<') continue; // the escaped form "<<name" is text
        pos = at;
        return 1;
    }
    pos = size;
    return 0;
}

// Answers like FindTag, but remembers one stretch for each name: no such tag starts between
// memo->from and memo->found. With 10 and 50 remembered, a search from 30 gets 50 at once, while
// one from 51 or from 5 has to scan. This spares the table scans from reading the same text over
// and over.
int CPPHtmlDrawer::TagScanner::Find(size_t& pos, const wchar_t* name, size_t limit)
{
    limit = std::min(limit, m_end);
    const size_t from = std::min(pos, m_end);
    // Callers name tags by literals, so the same pointer mostly finds the memo without comparing.
    Memo* memo = nullptr;
    for (Memo& m : m_memos)
        if (m.name == name)
        {
            memo = &m;
            break;
        }
    if (memo == nullptr)
        for (Memo& m : m_memos)
            if (std::wcscmp(m.name, name) == 0)
            {
                memo = &m;
                break;
            }
    if (memo == nullptr)
    {
        // The memo keeps the pointer and not a copy of the name, so the name must live as long as
        // the scanner; literals do.
        m_memos.push_back(Memo{name, 0, 0});
        memo = &m_memos.back();
        // As `from` is at most m_end, it lies below this value and the test below is bound to
        // start a first search.
        memo->from = m_end + 1; // nothing remembered yet
    }
    if (from < memo->from || from > memo->found)
    {
        size_t found = from;
        // FindTag reads on to the end of the text, so a hit past m_end is stored as m_end, which
        // stands for "none".
        if (!FindTag(m_text, found, name) || found > m_end) found = m_end;
        memo->from = from;
        memo->found = found;
    }
    // A miss puts pos at the limit, behind every possible hit, so callers can compare positions
    // without testing each result. The memo keeps the real position, which a later call with a
    // larger limit can still use.
    if (memo->found >= limit || memo->found >= m_end)
    {
        pos = limit;
        return 0;
    }
    pos = memo->found;
    return 1;
}

// The three Find...End functions serve single searches and build a scanner for each call. Code
// that makes many searches in one text should share a scanner and call the Scan...End functions,
// as MeasureTableGrid does.
void CPPHtmlDrawer::FindTableEnd(const std::wstring& text, size_t& pos)
{
    TagScanner scan(text);
    ScanTableEnd(scan, pos, text.size());
}

void CPPHtmlDrawer::FindRowEnd(const std::wstring& text, size_t& pos)
{
    TagScanner scan(text);
    ScanRowEnd(scan, pos, text.size());
}

void CPPHtmlDrawer::FindCellEnd(const std::wstring& text, size_t& pos)
{
    TagScanner scan(text);
    ScanCellEnd(scan, pos, text.size());
}

// Moves pos from the "<" of an opening table tag to the "<" of its matching closing tag by
// counting depth. In "<table><table></table></table>" the tag at 7 raises the depth to 2, the
// closing tag at 14 lowers it to 1, and the one at 22 ends the search with pos 22.
void CPPHtmlDrawer::ScanTableEnd(TagScanner& scan, size_t& pos, size_t limit)
{
    const size_t length = std::min(limit, scan.text().size());
    // Openings and closings have a cursor each, because only the nearer of the two is consumed in
    // a step; the other must be found again in the next one. The 7 is the length of "<table" and
    // one character more.
    size_t openCursor = std::min(pos + 7, length), closeCursor = openCursor;
    int depth = 1;
    while (depth > 0)
    {
        size_t open = openCursor, close = closeCursor;
        const int hasOpen = scan.Find(open, L"table", length);
        if (!scan.Find(close, L"/table", length))
        {
            pos = length; // no matching "</table": the table runs to the end of the text
            return;
        }
        if (hasOpen && open < close)
        {
            ++depth;
            openCursor = open + 7;
        }
        else
        {
            --depth;
            closeCursor = close + 8;
            if (depth == 0)
            {
                pos = close;
                return;
            }
        }
    }
}

// Moves pos from the "<" of a row tag to its "</tr". Whichever tag comes first decides the step: a
// table is skipped whole, a further row tag raises the depth, and a row end lowers it.
void CPPHtmlDrawer::ScanRowEnd(TagScanner& scan, size_t& pos, size_t limit)
{
    const size_t length = std::min(limit, scan.text().size());
    pos = std::min(pos + 4, length);
    int depth = 1;
    while (pos < length)
    {
        size_t row = pos, rowEnd = pos, table = pos;
        const int hasRow = scan.Find(row, L"tr", length);
        const int hasRowEnd = scan.Find(rowEnd, L"/tr", length);
        const int hasTable = scan.Find(table, L"table", length);
        // A tag that was not found stands at length, so these comparisons also hold when some of
        // the three are missing.
        if (hasTable && table < row && table < rowEnd)
        {
            ScanTableEnd(scan, table, length); // a nested table's rows are its own
            // ScanTableEnd leaves table at the closing tag, and 7 is the length of "</table". If
            // there was none, pos becomes length and the loop ends.
            pos = std::min(table + 7, length);
        }
        else if (hasRow && row < rowEnd)
        {
            ++depth;
            pos = row + 3;
        }
        else if (hasRowEnd)
        {
            if (--depth == 0)
            {
                pos = rowEnd;
                return;
            }
            pos = rowEnd + 4;
        }
        else
        {
            break; // no "</tr" follows: the row runs to the end of the text
        }
    }
    pos = length;
}

// Moves pos from the "<" of a cell tag to the next "</td" outside any nested table, or to the
// limit if there is none. Unlike rows, cells are not counted by depth, since only a nested table
// can hold inner cells, and that is skipped whole.
void CPPHtmlDrawer::ScanCellEnd(TagScanner& scan, size_t& pos, size_t limit)
{
    const size_t length = std::min(limit, scan.text().size());
    pos = std::min(pos + 4, length);
    for (;;)
    {
        size_t cellEnd = pos, table = pos;
        const int hasCellEnd = scan.Find(cellEnd, L"/td", length);
        const int hasTable = scan.Find(table, L"table", length);
        if (hasTable && table < cellEnd)
        {
            ScanTableEnd(scan, table, length); // the inner table's cell ends are its own
            pos = std::min(table + 7, length);
            if (pos >= length) return;
            continue;
        }
        pos = hasCellEnd ? cellEnd : length;
        return;
    }
}

// For "<td colspan=2>" the result is "colspan=2"; for a plain "<td>" it is empty, which lets the
// caller skip parsing.
std::wstring CPPHtmlDrawer::CellTagAttributes(const std::wstring& text, size_t open, size_t limit)
{
    // What ReadTagBody and SplitTagName give for the tag at `open`, read in place: the grid is
    // counted for every cell, and most cells have no attributes to copy.
    const size_t close = text.find(L'>', open);
    // A tag that is not closed before limit counts as having no attributes.
    if (close == std::wstring::npos || close <= open + 1 || close + 1 > limit) return std::wstring();
    size_t cut = open + 1;
    while (cut < close && text[cut] != L' ' && text[cut] != L'=') ++cut;
    if (cut == close) return std::wstring();
    while (cut < close && text[cut] == L' ') ++cut;
    return text.substr(cut, close - cut);
}

// Counts the table's own rows and cells between begin and end. The columns are the largest sum of
// colspans in a row: a first row with a colspan of 2 and a plain cell, followed by a row of one
// cell, gives 3 columns, 2 rows and 3 cells.
SIZE CPPHtmlDrawer::MeasureTableGrid(const std::wstring& tableText, size_t begin, size_t end, size_t* cells) const
{
    int rows = 0, columns = 0;
    size_t cellCount = 0;
    const size_t length = std::min(end, tableText.size());
    size_t pos = std::min(begin, length);
    // One scanner serves all rows and cells, so its memory of earlier hits carries over from one
    // search to the next.
    TagScanner scan(tableText, length);
    while (pos < length && scan.Find(pos, L"tr"))
    {
        // The cap here and on the column sum keeps the counters from overflowing on very long
        // markup.
        rows = std::min(rows + 1, kMaxSpan * kMaxSpan);
        int sum = 0;
        size_t rowEnd = pos;
        ScanRowEnd(scan, rowEnd, length);
        size_t cursor = pos + 3;
        for (;;)
        {
            size_t closing = cursor, cell = cursor;
            // The result can be ignored: without a "</tr" closing stands at the end, and the
            // remaining cells all belong to this row.
            scan.Find(closing, L"/tr");
            if (!scan.Find(cell, L"td") || cell >= closing) break;
            ++cellCount;
            int colspan = 1;
            const std::wstring attributes = CellTagAttributes(tableText, cell, length);
            if (!attributes.empty())
            {
                // Only the span is wanted here, so the other attributes go into a throwaway style.
                HtmlStyle scratch;
                colspan = ParseCellAttributes(attributes, scratch, 0).colspan;
            }
            sum = std::min(sum + colspan, kMaxSpan * kMaxSpan);
            // Going on from the cell's end jumps over nested tables, whose rows and cells must not
            // be counted here.
            ScanCellEnd(scan, cell, length);
            cursor = cell;
        }
        columns = std::max(columns, sum);
        pos = rowEnd;
    }
    if (cells != nullptr) *cells = cellCount;
    return SIZE{columns, rows};
}

// Tiles the rectangle with an image given as a kind and a value, such as "file: back.bmp" or
// "idres: 101". Nothing is drawn for a disabled tip, an unknown kind or an image that fails to
// load.
void CPPHtmlDrawer::DrawBackgroundImage(HDC hdc, int x, int y, int cx, int cy, const std::wstring& source)
{
    // "file:" and "idres" alone have 5 characters, so a source this short cannot hold a value.
    if (!m_bEnabled || source.size() <= 5 || hdc == nullptr) return;
    size_t cut = source.find_first_of(L" :");
    if (cut == std::wstring::npos) return;
    const std::wstring kind = source.substr(0, cut);
    const std::wstring value = NextDeclarationValue(source, cut, L':', L";");
    // The "iddll" kind passes no module name, so LoadDllBitmap turns to m_hResModule.
    HBITMAP bitmap = nullptr;
    if (kind == L"idres")
        bitmap = LoadResourceBitmap(ParseLength(value, 0, FALSE));
    else if (kind == L"iddll")
        bitmap = LoadDllBitmap(ParseLength(value, 0, FALSE), std::wstring());
    else if (kind == L"file")
        bitmap = LoadBitmapFile(value);
    if (bitmap == nullptr) return;
    const SIZE extent = m_drawManager.GetBitmapExtent(bitmap);
    HDC memory = ::CreateCompatibleDC(hdc);
    if (memory != nullptr)
    {
        // The old object must be selected back before the clean-up, because a bitmap cannot be
        // deleted while a DC holds it.
        const HGDIOBJ old = ::SelectObject(memory, bitmap);
        m_drawManager.TileCopy(hdc, x, y, cx, cy, memory, 0, 0, extent.cx, extent.cy);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::DeleteObject(bitmap);
}

// ---------------------------------------------------------------------------------------------
// Image loaders
// ---------------------------------------------------------------------------------------------
namespace
{
// Resource numbers are 16 bits; anything else names no resource.
bool IsResourceNumber(int id) { return id > 0 && id <= 0xFFFF; }

// Markup may name any file as a module: it is mapped for its resources only, never run.
HMODULE LoadResourceOnlyModule(const std::wstring& dll)
{
    // Each successful load needs a FreeLibrary from the caller.
    return ::LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}
} // namespace

HICON CPPHtmlDrawer::LoadResourceIcon(int id, int cx, int cy) const
{
    // MAKEINTRESOURCE keeps only the low 16 bits, so without this check 65537 would load resource
    // 1.
    if (!IsResourceNumber(id)) return nullptr;
    return static_cast<HICON>(
        ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
}

// Without LR_CREATEDIBSECTION the bitmap is converted to the display's format; LoadDllBitmap and
// LoadBitmapFile ask for a DIB section, which keeps the image's own colour format.
HBITMAP CPPHtmlDrawer::LoadResourceBitmap(int id) const
{
    if (!IsResourceNumber(id)) return nullptr;
    return static_cast<HBITMAP>(
        ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

HICON CPPHtmlDrawer::LoadIconFile(const std::wstring& path, int cx, int cy) const
{
    if (path.empty()) return nullptr;
    return static_cast<HICON>(::LoadImageW(nullptr, path.c_str(), IMAGE_ICON, cx, cy, LR_LOADFROMFILE));
}

HBITMAP CPPHtmlDrawer::LoadBitmapFile(const std::wstring& path) const
{
    if (path.empty()) return nullptr;
    return static_cast<HBITMAP>(::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                             LR_CREATEDIBSECTION | LR_DEFAULTSIZE | LR_LOADFROMFILE));
}

// An empty dll means the module already held in m_hResModule, which stays loaded; a named one is
// loaded for this call alone.
HICON CPPHtmlDrawer::LoadDllIcon(int id, int cx, int cy, const std::wstring& dll) const
{
    if (!IsResourceNumber(id)) return nullptr;
    if (dll.empty())
    {
        if (m_hResModule == nullptr) return nullptr;
        return static_cast<HICON>(
            ::LoadImageW(m_hResModule, MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
    }
    HMODULE module = LoadResourceOnlyModule(dll);
    if (module == nullptr) return nullptr;
    // The icon is not loaded as shared, so it is a copy of its own that outlives the module and
    // can be returned after FreeLibrary.
    HICON icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
    ::FreeLibrary(module);
    return icon;
}

// Chooses the module as LoadDllIcon does and loads the bitmap at its own size, since both
// dimensions passed are 0.
HBITMAP CPPHtmlDrawer::LoadDllBitmap(int id, const std::wstring& dll) const
{
    if (!IsResourceNumber(id)) return nullptr;
    const UINT flags = LR_CREATEDIBSECTION | LR_DEFAULTSIZE;
    if (dll.empty())
    {
        if (m_hResModule == nullptr) return nullptr;
        return static_cast<HBITMAP>(::LoadImageW(m_hResModule, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, flags));
    }
    HMODULE module = LoadResourceOnlyModule(dll);
    if (module == nullptr) return nullptr;
    HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, flags));
    ::FreeLibrary(module);
    return bitmap;
}
