// CPPHtmlDrawer: the layout engine. A measuring pass lays the text out and records its lines,
// tables and animated strips; a drawing pass replays those records into a rectangle, so both
// passes must see fonts of the same metrics.
#include "CPPHtmlDrawer.h"
#include "HtmlText.h"
#include <afx.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

using namespace htmltext;

namespace
{

// BreakRun may end a line behind one of these characters. A blank among them is then cut from the
// end of the line, while a mark such as the hyphen stays on it.
const wchar_t kBreakChars[] = L" -.,!:;)}]?";

// An empty text yields 0 by 0 without a GDI call, so its height is zero too, not the height of the
// font.
SIZE TextExtent(HDC hdc, const std::wstring& text)
{
    SIZE size = {0, 0};
    if (!text.empty()) ::GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// Measures a run once: its extent and height, and with prefixes the advance of every prefix.
void MeasureRun(HDC hdc, const std::wstring& run, bool prefixes, HtmlRunWidths& widths)
{
    SIZE size = {0, 0};
    const int count = static_cast<int>(std::min<size_t>(run.size(), INT_MAX));
    // With prefixes, ends[i] is the advance of the first i characters and ends[0] is 0, so the
    // array has one entry more than the run. Without them it holds just 0 and the full width.
    widths.ends.assign(prefixes ? run.size() + 1 : 2, 0);
    // An empty run comes through here even with prefixes; its array has a single entry, which
    // back() sets to 0.
    if (!prefixes || count == 0)
    {
        if (count != 0) ::GetTextExtentPoint32W(hdc, run.c_str(), count, &size);
        widths.ends.back() = size.cx;
        widths.extra = 0;
        widths.height = size.cy;
        return;
    }
    ::GetTextExtentExPointW(hdc, run.c_str(), count, 0, nullptr, widths.ends.data() + 1, &size);
    // The extent of the whole run may differ from the advance of its last prefix. The difference
    // is kept apart, so the prefix advances stay plain sums.
    widths.extra = size.cx - widths.ends[run.size()];
    widths.height = size.cy;
}

// wcschr also finds the terminating zero of the list, so a zero character has to be ruled out
// first.
bool IsBreakChar(wchar_t c) { return c != 0 && std::wcschr(kBreakChars, c) != nullptr; }

int CountSpaces(const std::wstring& text) { return static_cast<int>(std::count(text.begin(), text.end(), L' ')); }

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

void TrimRight(std::wstring& text)
{
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
}

void TrimLeft(std::wstring& text)
{
    size_t n = 0;
    while (n < text.size() && IsBlank(text[n])) ++n;
    // One erase after counting moves the remaining text once, instead of once for each blank.
    text.erase(0, n);
}

// 1 makes upper case, 2 lower case, and 3 lower case with a capital at the start of the run and
// after a space: "hELLO wORLD" becomes "Hello World". Other values leave the text alone.
void ApplyTransform(std::wstring& text, int transform)
{
    if (transform < 1 || transform > 3) return;
    if (!text.empty())
    {
        if (transform == 1)
            ::CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
        else
            ::CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    }
    // Works on text already lowered above. Just a to z are raised here, so a word that begins with
    // an accented letter keeps it small.
    if (transform == 3)
        for (size_t i = 0; i < text.size(); ++i)
            if ((i == 0 || text[i - 1] == L' ') && text[i] >= L'a' && text[i] <= L'z')
                text[i] = static_cast<wchar_t>(text[i] - L'a' + L'A');
}

// The repeat count of "br" and "t": 1, or the number after an "=" directly behind the name.
int RepeatCount(const CPPHtmlDrawer& drawer, const std::wstring& params)
{
    if (params.empty() || params[0] != L'=') return 1;
    // A zero may come out of this: EndLine and AdvanceTab both raise it to 1. The upper limit
    // keeps a huge number in the text from blowing up the layout.
    return std::clamp(drawer.ParseLength(params.substr(1), 1, FALSE), 0, CPPHtmlDrawer::kMaxRepeat);
}

} // namespace

// The result lies beyond openPos whenever openPos is inside the text, which is what lets the loop
// in DrawOrMeasure end. With closePos 20 and the next ">" at 27 it is 28; with no ">" left it is
// the end of the text.
size_t CPPHtmlDrawer::PastClosingTag(const std::wstring& text, size_t closePos, size_t openPos)
{
    if (closePos >= text.size()) return text.size();
    const size_t close = text.find(L'>', closePos);
    return std::max(close == std::wstring::npos ? text.size() : close + 1, openPos + 1);
}

// ---------------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------------
void CPPHtmlDrawer::SetCallerFont(const LOGFONTW* font)
{
    // The font is copied, so the caller's structure need not outlive the call. A null pointer goes
    // back to fonts built from the style.
    m_bCallerFont = font != nullptr;
    if (font != nullptr) m_callerFont = *font;
}

// Has to run before DrawMeasuredHtml: it leaves behind the prepared text and the records which
// that call replays. The size comes back as 0 by 0 when there is nothing to show.
void CPPHtmlDrawer::MeasureHtml(HDC hdc, LPCWSTR text, SIZE& size)
{
    m_hDC = hdc;
    ::SetTextJustification(hdc, 0, 0);
    m_text = text != nullptr ? text : L"";
    PrepareText(m_text);
    size.cx = size.cy = 0;
    // The stored text is empty as well at this point, so a later DrawMeasuredHtml returns at once.
    if (m_text.empty()) return;
    m_nMode = 1;
    // The table records are dropped here, not in DrawOrMeasure as the lines and animations are;
    // the drawing pass still needs them.
    m_tables.clear();
    // Only the width of this rectangle limits the layout. A wrap width of 0 means that lines are
    // not wrapped at all.
    size = DrawOrMeasure(RECT{0, 0, m_nWrapWidth, 0});
    if (size.cx == 0 && size.cy == 0)
    {
        // Nothing visible came out, so the text is dropped and the drawing pass has nothing to
        // walk.
        m_text.clear();
        return;
    }
    // Content wider than the wrap width is reported at that width: 250 pixels in a width of 200
    // give 200, and 201 after the extra pixel below.
    if (m_nWrapWidth != 0 && m_nWrapWidth < size.cx) size.cx = m_nWrapWidth;
    size.cx += 1;
    size.cy += 1;
}

void CPPHtmlDrawer::DrawMeasuredHtml(HDC hdc, const RECT& rect)
{
    if (m_text.empty()) return;
    m_nMode = 0;
    m_hDC = hdc;
    DrawOrMeasure(rect);
}

// The caller owns the returned font and has to delete it.
HFONT CPPHtmlDrawer::CreateStyleFont() const
{
    const LOGFONTW font = StyleLogFont();
    return ::CreateFontIndirectW(&font);
}

LOGFONTW CPPHtmlDrawer::StyleLogFont() const
{
    // The caller's font replaces the style's font as a whole, so size, weight, face and the other
    // font tags have no effect on what is selected.
    if (m_bCallerFont) return m_callerFont;
    // Zeroing matters beyond defaults: fonts are compared with memcmp and used as a raw byte key,
    // so the characters behind the end of the face name must be equal too.
    LOGFONTW font = {};
    font.lfHeight = m_style.size;
    font.lfWeight = m_style.weight;
    font.lfItalic = static_cast<BYTE>(m_style.italic != 0);
    font.lfUnderline = static_cast<BYTE>(m_style.underline != 0);
    font.lfStrikeOut = static_cast<BYTE>(m_style.strikeout != 0);
    // Every font of a pass keeps the default character set, so translated texts keep their glyphs.
    font.lfCharSet = DEFAULT_CHARSET;
    ::lstrcpynW(font.lfFaceName, m_style.face.c_str(), LF_FACESIZE);
    return font;
}

// Runs one pass over the text, cutting it at its outer tables. Stretches between them go to
// LayoutSegment and the tables to LayoutTable; the result is the widest piece by the sum of the
// heights. The device context gets its font, colours and background mode back at the end.
SIZE CPPHtmlDrawer::DrawOrMeasure(RECT rect)
{
    SIZE result = {0, 0};
    m_links.clear();
    // Just the measuring pass starts from empty records; the drawing pass reads what that pass
    // left.
    if (Measuring())
    {
        m_lines.clear();
        m_animations.clear();
    }
    // Both passes count lines, tables, links and animated strips from the same start, so the n-th
    // one met while drawing finds the n-th record. The counters at -1 are raised before their
    // first use, which makes the first number 0.
    m_lineIndex = 0;
    m_nTableIndex = -1;
    m_nTableDepth = 0;
    m_nLinkCounter = -1;
    m_nAnimationCounter = -1;
    m_bPastRecords = FALSE;
    m_styleStack.clear();
    m_poppedStyles.clear();
    m_ruleMemos.clear();
    m_nextRuleMemo = 0;
    m_segmentMemo.valid = false; // the next pass may measure on another device context
    m_cellMemo.valid = false;
    m_line = HtmlLineInfo();

    SetDefaultTextStyle();
    // The body rule has to be in the style before the first font is made and the colours are set.
    ApplyStyleRule(L"body", m_style);
    m_fontKey = StyleLogFont();
    m_hFont = ::CreateFontIndirectW(&m_fontKey);
    // The previous font is kept to be selected again, because a font must be out of the device
    // context before it is deleted.
    m_hOldFont = ::SelectObject(m_hDC, m_hFont);
    // The calls return the old values for restoring, while the nested assignments remember what
    // was set; SetDCColours compares against those to skip needless calls.
    m_nOldBkMode = ::SetBkMode(m_hDC, m_nDCBkMode = m_style.backMode);
    m_crOldText = ::SetTextColor(m_hDC, m_crDCText = m_style.textColor);
    m_crOldBack = ::SetBkColor(m_hDC, m_crDCBack = m_style.backColor);
    ::GetTextMetricsW(m_hDC, &m_tm);
    // Widths hold for one device context, so none are carried over from an earlier pass.
    m_runWidths.clear();
    m_nCachedRuns = 0;
    SelectRunWidthCache();

    const std::wstring& text = m_text;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t tablePos = pos;
        // FindTag moves tablePos to the tag it finds. A table right at pos makes the stretch
        // before it empty, and that stretch is skipped.
        const bool hasTable = FindTag(text, tablePos, L"table") != 0 && tablePos < text.size();
        const size_t segmentEnd = hasTable ? tablePos : text.size();
        // Two pieces of 40 and 60 pixels give a height of 100. While drawing, the second starts 40
        // lower; while measuring, the rectangle stays put because only sizes are collected. The
        // sums are made in 64 bits and capped, so a very long text cannot wrap around to a
        // negative height.
        auto addPiece = [&](SIZE piece)
        {
            result.cx = std::max(result.cx, piece.cx);
            result.cy = SaturateInt(static_cast<int64_t>(result.cy) + piece.cy);
            if (!Measuring()) rect.top = SaturateInt(static_cast<int64_t>(rect.top) + piece.cy);
        };
        if (segmentEnd > pos) addPiece(LayoutSegment(text.substr(pos, segmentEnd - pos), rect));
        if (!hasTable) break;
        size_t tableEnd = tablePos;
        FindTableEnd(text, tableEnd);
        addPiece(LayoutTable(text, tablePos, tableEnd, rect));
        // Goes on behind the table. PastClosingTag moves at least one character past its start,
        // even if the table is never closed.
        pos = PastClosingTag(text, tableEnd, tablePos);
    }

    ::SetBkMode(m_hDC, m_nOldBkMode);
    ::SetBkColor(m_hDC, m_crOldBack);
    ::SetTextColor(m_hDC, m_crOldText);
    ::SelectObject(m_hDC, m_hOldFont);
    m_styleStack.clear();
    m_poppedStyles.clear();
    m_ruleMemos.clear();
    ::DeleteObject(m_hFont);
    m_hFont = nullptr;
    // The pointer leads into the map that is emptied next, so it is cleared first.
    m_currentRunWidths = nullptr;
    m_runWidths.clear();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Style stack and fonts
// ---------------------------------------------------------------------------------------------
BOOL CPPHtmlDrawer::PushOrPopStyle(BOOL closing)
{
    BOOL restored = FALSE;
    if (!closing)
    {
        // A level equal to one of the two below it shares its copy (alternating tags repeat too),
        // and so does one equal to a level popped lately.
        std::shared_ptr<const HtmlStyle> copy;
        const size_t depth = m_styleStack.size();
        for (size_t back = 1; back <= 2 && back <= depth && !copy; ++back)
            if (*m_styleStack[depth - back] == m_style) copy = m_styleStack[depth - back];
        for (size_t i = 0; i < m_poppedStyles.size() && !copy; ++i)
            if (*m_poppedStyles[i] == m_style) copy = m_poppedStyles[i];
        if (!copy) copy = std::make_shared<const HtmlStyle>(m_style);
        m_styleStack.push_back(std::move(copy));
    }
    else if (!m_styleStack.empty() && m_styleStack.back()->name == m_style.name)
    {
        // The style is read from the level before the pointer is moved away below.
        m_style = *m_styleStack.back();
        constexpr size_t kPoppedKept = 4;
        if (m_poppedStyles.size() < kPoppedKept)
            m_poppedStyles.push_back(std::move(m_styleStack.back()));
        else
        {
            // The oldest of the four sits in front. Rotating brings it to the back, where it is
            // replaced: A B C D becomes B C D E.
            std::rotate(m_poppedStyles.begin(), m_poppedStyles.begin() + 1, m_poppedStyles.end());
            m_poppedStyles.back() = std::move(m_styleStack.back());
        }
        m_styleStack.pop_back();
        restored = TRUE;
    }
    // The name only labels the saved level. The running style goes on without one, also after a
    // restored copy has brought its own along.
    m_style.name.clear();
    return restored;
}

// Applies the rule of a selector and remembers the style before and after, so rows of equal
// elements do not parse the same declarations again.
void CPPHtmlDrawer::ApplyStyleRuleInPass(const std::wstring& selector)
{
    const std::wstring& rule = FindStyleRule(selector);
    if (rule.empty()) return;
    // Lengths in font units read the selected font: it is part of what is remembered.
    for (const RuleMemo& memo : m_ruleMemos)
        if (memo.rule == &rule && std::memcmp(&memo.font, &m_fontKey, sizeof(m_fontKey)) == 0 && memo.before == m_style)
        {
            m_style = memo.after;
            return;
        }
    constexpr size_t kRuleMemos = 16;
    // Has to be built before the declarations run, as they change m_style and the memo needs the
    // state before them.
    RuleMemo memo{&rule, m_fontKey, m_style, HtmlStyle()};
    ApplyDeclarations(rule, m_style);
    memo.after = m_style;
    if (m_ruleMemos.size() < kRuleMemos)
        m_ruleMemos.push_back(std::move(memo));
    else
    {
        // Once all 16 places are taken they are overwritten in turn, the oldest first; after place
        // 15 comes place 0.
        m_ruleMemos[m_nextRuleMemo] = std::move(memo);
        m_nextRuleMemo = (m_nextRuleMemo + 1) % kRuleMemos;
    }
}

// Has to follow a change of the style before the next text is measured or drawn: the font, its
// metrics in m_tm, the width cache and the colours all come from here.
void CPPHtmlDrawer::RefreshFont()
{
    // Most elements (cells, rows, nested tags past the weight cap) leave the font as it is: the
    // selected one is kept rather than made again.
    const LOGFONTW font = StyleLogFont();
    if (m_hFont == nullptr || std::memcmp(&font, &m_fontKey, sizeof(font)) != 0)
    {
        ::SelectObject(m_hDC, m_hOldFont);
        // The line above selected the original font again, since a font still selected into a
        // device context must not be deleted.
        if (m_hFont != nullptr) ::DeleteObject(m_hFont);
        m_fontKey = font;
        m_hFont = ::CreateFontIndirectW(&m_fontKey);
        ::SelectObject(m_hDC, m_hFont);
        ::GetTextMetricsW(m_hDC, &m_tm);
        // Cached widths are valid for one font only, so the cache is switched along with it.
        SelectRunWidthCache();
    }
    // Stands outside the condition because a tag may change colours and leave the font alone.
    SetDCColours();
}

void CPPHtmlDrawer::SelectRunWidthCache()
{
    // The bytes of the LOGFONTW serve as the key. The length is passed along, so zeros inside the
    // structure do not cut it short.
    const std::wstring key(reinterpret_cast<const wchar_t*>(&m_fontKey), sizeof(m_fontKey) / sizeof(wchar_t));
    m_currentRunWidths = &m_runWidths[key];
}

// The result refers either to the cache or to scratch, so the caller must keep scratch alive and
// unchanged while using it.
const HtmlRunWidths& CPPHtmlDrawer::MeasureRunCached(const std::wstring& run, HtmlRunWidths& scratch)
{
    // Long runs are rarely repeated; the cache holds a bounded number of short ones.
    constexpr size_t kLongestCachedRun = 64;
    constexpr size_t kMostCachedRuns = 65536;
    if (m_currentRunWidths == nullptr || run.size() > kLongestCachedRun)
    {
        MeasureRun(m_hDC, run, true, scratch);
        return scratch;
    }
    const auto found = m_currentRunWidths->find(run);
    if (found != m_currentRunWidths->end()) return found->second;
    MeasureRun(m_hDC, run, true, scratch);
    // Nothing is thrown out when the limit is reached: runs already cached are still found, and
    // new ones are measured each time. The count covers all fonts of the pass together.
    if (m_nCachedRuns >= kMostCachedRuns) return scratch;
    ++m_nCachedRuns;
    return m_currentRunWidths->emplace(run, scratch).first->second;
}

void CPPHtmlDrawer::SetDCColours()
{
    if (m_nDCBkMode != m_style.backMode) ::SetBkMode(m_hDC, m_nDCBkMode = m_style.backMode);
    if (m_crDCText != m_style.textColor) ::SetTextColor(m_hDC, m_crDCText = m_style.textColor);
    if (m_crDCBack != m_style.backColor) ::SetBkColor(m_hDC, m_crDCBack = m_style.backColor);
}

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------
int CPPHtmlDrawer::StartLine(int x)
{
    if (Measuring())
    {
        // The flag is the one thing carried into the new line. The segment layout sets it again
        // before it closes a line.
        const int wrapped = m_line.wrapped;
        m_line = HtmlLineInfo();
        m_line.wrapped = wrapped;
        m_line.align = m_style.align;
        return x + m_style.indent; // recorded when it closes
    }
    // The index can run past the records while drawing; the line is then left empty instead of
    // reading beyond the vector.
    if (m_lineIndex >= m_lines.size())
    {
        // Fonts with other metrics laid out more lines than were measured: nothing more is drawn
        // on them (Drawing() checks the index).
        m_line = HtmlLineInfo();
        ::SetTextJustification(m_hDC, 0, 0);
        return x + m_style.indent;
    }
    m_line = m_lines[m_lineIndex];
    const int rectWidth = m_rect.right - m_rect.left;
    // A record holds the pixels and the percentages of a line apart, as the final rectangle is
    // known only now. A width of 1 with 50 percent in 300 pixels becomes 151.
    if (m_line.percent != 0) m_line.width += ::MulDiv(rectWidth, m_line.percent, 100);
    // Just wrapped lines are stretched. The last line of a paragraph, or one ended by a break tag,
    // keeps its natural spacing.
    if (m_line.align == 3 && m_line.wrapped)
        ::SetTextJustification(m_hDC, rectWidth - m_line.width, m_line.breaks);
    else
        ::SetTextJustification(m_hDC, 0, 0);
    // 1 centres and 2 aligns to the right: without an indent, a line of 100 in a rectangle of 300
    // starts 100 or 200 pixels from its left edge. Left and justified lines start at x.
    switch (m_line.align)
    {
        case 1: return m_rect.left + m_style.indent + (rectWidth - m_line.width) / 2;
        case 2: return m_rect.left + m_style.indent + rectWidth - m_line.width;
        default: return x + m_style.indent;
    }
}

// Closes the current line and opens the next. The caller sets m_line.wrapped beforehand, because
// the flag is recorded here.
void CPPHtmlDrawer::EndLine(POINT& point, int count, LONG& resultWidth)
{
    count = std::clamp(count, 1, kMaxRepeat);
    if (Measuring())
    {
        // A line with nothing on it still takes the height of the current font.
        if (m_line.height == 0) m_line.height = m_tm.tmHeight;
        resultWidth = std::max<LONG>(resultWidth, point.x - m_rect.left);
        // Until now the height covered the part above the baseline alone. With 13 above and 3
        // below, the line is recorded as 16 high.
        m_line.height += m_line.descent;
        m_line.width = point.x - m_rect.left;
        RecordLine(m_line);
    }
    ++m_lineIndex;
    // A repeated break makes one record but moves down by the height several times: 16 pixels and
    // a count of 3 give 48. Drawing applies the same count to the recorded height.
    point.y = SaturateInt(static_cast<int64_t>(point.y) + static_cast<int64_t>(m_line.height) * count);
    // Must come after the index has moved on, since StartLine loads the record at that index when
    // drawing.
    point.x = StartLine(m_rect.left);
}

// Stores at m_lineIndex without moving it; the caller does that afterwards.
void CPPHtmlDrawer::RecordLine(const HtmlLineInfo& line)
{
    // The measuring pass records lines in order: the record at the index is the next one.
    if (m_lineIndex < m_lines.size())
        m_lines[m_lineIndex] = line;
    else
    {
        // Does nothing when the index is just behind the last record. With a larger index it fills
        // the gap with empty lines, so position and index stay equal.
        m_lines.resize(m_lineIndex);
        m_lines.push_back(line);
    }
}

void CPPHtmlDrawer::ReserveLines(size_t more)
{
    // A table's cells mostly make a line each: room for them at once spares the copies and fresh
    // pages of growing a vector of a million records step by step. Growth stays geometric, so
    // many small tables do not reallocate for each.
    const size_t needed = m_lines.size() + more;
    if (needed > m_lines.capacity()) m_lines.reserve(std::max(needed, 2 * m_lines.capacity()));
}

// While measuring, it collects how far the line reaches above and below the baseline; while
// drawing, it returns the top of the text for the style's vertical alignment. It reads m_tm, so
// the font of the text has to be selected already.
int CPPHtmlDrawer::AlignTextInLine(int y, int textHeight)
{
    if (Measuring())
    {
        // Text 16 high in a font with an ascent of 13 needs 3 below the baseline and 13 above it.
        // The largest value of each on the line wins.
        m_line.descent = std::max<int>(m_line.descent, textHeight - m_tm.tmAscent);
        m_line.height = std::max<int>(m_line.height, m_tm.tmAscent);
        return y;
    }
    switch (m_style.valign)
    {
        case 1: return y + (m_line.height - m_tm.tmHeight) / 2;
        case 2: return y + m_line.height - m_tm.tmAscent;
        // Puts all fonts of a line on one baseline. In a line of 30 with a descent of 4, an ascent
        // of 12 starts at y + 14 and reaches its baseline at y + 26.
        case 3: return y + m_line.height - m_tm.tmAscent - m_line.descent;
        default: return y;
    }
}

int CPPHtmlDrawer::AlignImageInLine(int y, int imageHeight)
{
    if (Measuring())
    {
        // An image is measured as if it stood on the baseline; room below it comes from the text's
        // descent, which EndLine adds.
        m_line.height = std::max(m_line.height, imageHeight);
        return y;
    }
    switch (m_style.valign)
    {
        case 1: return y + (m_line.height - imageHeight) / 2;
        case 2: return y + m_line.height - imageHeight;
        // The lower edge rests on the text baseline: 10 pixels of image in a line of 30 with a
        // descent of 4 cover y + 16 to y + 26.
        case 3: return y + m_line.height - m_line.descent - imageHeight;
        default: return y;
    }
}

// The first step goes to the next tab stop, counted from the left edge of the rectangle. With
// stops of 40 and an offset of 50, one tab leads to 80 and two lead to 120; from a stop exactly,
// one tab moves a full 40.
void CPPHtmlDrawer::AdvanceTab(LONG& x, int count) const
{
    if (m_nTabSize <= 0) return;
    if (count <= 0) count = 1;
    const int offset = (x - m_rect.left) % m_nTabSize;
    if (offset != 0)
    {
        // Left of the edge the remainder is negative, and the way to the next stop is just its
        // size: from -10 it leads to 0.
        x += (offset > 0 ? m_nTabSize - offset : -offset);
        --count;
    }
    x = SaturateInt(static_cast<int64_t>(x) + static_cast<int64_t>(count) * m_nTabSize);
}

void CPPHtmlDrawer::AddLinkArea(int left, int top, int right, int bottom)
{
    if (m_style.linkKind == 0 || !Drawing()) return; // nothing is drawn past the records
    HtmlLinkArea area;
    area.left = left;
    area.top = top;
    area.right = right;
    area.bottom = bottom;
    area.kind = m_style.linkKind;
    // A link that runs over several lines or fonts leaves an area for each piece, all with the
    // same number.
    area.number = m_nLinkCounter;
    area.text = m_style.linkText;
    m_links.push_back(area);
}

// Takes the next line's text off a run. On entry spaceLeft is the free room, on return the width
// of the text taken, and start has moved past it. An empty result with start unmoved tells the
// caller to close the line and try again on a fresh one.
std::wstring CPPHtmlDrawer::BreakRun(const std::wstring& run, size_t& start, const HtmlRunWidths& widths,
                                     int& spaceLeft, bool lineEmpty) const
{
    const size_t length = run.size() - start;
    auto width = [&](size_t count)
    {
        return widths.Width(start, start + count);
    };
    // The last break character before the first one past the space left. Widths only grow with
    // the count, so the walk stops as soon as the text no longer fits: a line costs its length.
    size_t lastBreak = 0;
    // With less than no room the search is skipped and no break is found.
    if (spaceLeft >= 0)
    {
        size_t position = 0;
        bool more = true;
        while (more)
        {
            // With 10 pixels a character and 80 free, "one two three" passes the blanks at 3 and
            // 7; the next word exceeds the space at 9 characters, so lastBreak stays 7. The head
            // is "one two", 70 wide, and start moves on to "three".
            lastBreak = position;
            ++position;
            while (position < length && !IsBreakChar(run[start + position]))
            {
                if (width(position) > spaceLeft) break;
                ++position;
            }
            if (position >= length)
            {
                position = length;
                more = false;
            }
            if (width(position) > spaceLeft) break;
        }
    }
    std::wstring head;
    if (lastBreak > 0)
    {
        // Includes the break character, then drops blanks from the end, so they count neither in
        // the width nor in the drawn text.
        size_t headLength = lastBreak + 1;
        while (headLength > 0 && IsBlank(run[start + headLength - 1])) --headLength;
        head = run.substr(start, headLength);
        spaceLeft = width(headLength);
        // Steps over the break character and any blanks after it, so the next line does not begin
        // with them.
        start += lastBreak + 1;
        while (start < run.size() && IsBlank(run[start])) ++start;
        return head;
    }
    if (lineEmpty)
    {
        // Nothing placed on the line yet: the word is broken inside, at least one character a line.
        size_t count = 1;
        while (count < length && width(count + 1) <= spaceLeft) ++count;
        head = run.substr(start, count);
        spaceLeft = width(count);
        start += count;
        return head;
    }
    // The line already holds something and no break fits behind it: nothing is taken, and the
    // width returned is 0.
    spaceLeft = 0;
    return head;
}

// ---------------------------------------------------------------------------------------------
// A stretch of HTML without tables
// ---------------------------------------------------------------------------------------------
SIZE CPPHtmlDrawer::LayoutSegment(const std::wstring& segment, const RECT& rect)
{
    // Only text without tags, short enough to compare cheaply: it leaves the style as it found it
    // and touches nothing but the lines, and its lines do not depend on where the rectangle lies.
    constexpr size_t kLongestMemoSegment = 64;
    // Drawing has to walk the text to put it out, so only measuring can be answered from the memo.
    // It pays off for runs of equal short cells.
    if (!Measuring() || segment.size() > kLongestMemoSegment || segment.find(L'<') != std::wstring::npos)
        return LayoutSegmentText(segment, rect);
    SegmentMemo& memo = m_segmentMemo;
    const int available = rect.right - rect.left;
    // The result depends on the width, the text, the font, the style and the wrapped flag, which
    // StartLine carries into the first line; all of them have to match.
    if (memo.valid && memo.available == available && memo.wrapped == m_line.wrapped && memo.segment == segment &&
        std::memcmp(&memo.font, &m_fontKey, sizeof(m_fontKey)) == 0 && memo.style == m_style)
    {
        // LayoutSegmentText would have set this too, and later code reads the rectangle from the
        // member.
        m_rect = rect;
        for (const HtmlLineInfo& line : memo.lines)
        {
            RecordLine(line);
            ++m_lineIndex;
        }
        // The open line is part of the state that a layout leaves behind, so it is restored along
        // with the records.
        m_line = memo.line;
        return memo.result;
    }
    // The memo is invalid while it is being filled, so a half-written one cannot match.
    memo.valid = false;
    memo.segment = segment;
    memo.style = m_style;
    memo.font = m_fontKey;
    memo.available = available;
    memo.wrapped = m_line.wrapped;
    const size_t firstLine = m_lineIndex;
    memo.result = LayoutSegmentText(segment, rect);
    // Copies the records that the layout just added. Both ends are held within the vector.
    memo.lines.assign(m_lines.begin() + static_cast<std::ptrdiff_t>(std::min(firstLine, m_lines.size())),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(std::min(m_lineIndex, m_lines.size())));
    memo.line = m_line;
    memo.valid = memo.style == m_style; // it left the style as it found it
    return memo.result;
}

// Lays out text and tags in order. Each run of text is measured once and cut into heads that fit;
// a head is measured or drawn, and what is left goes on the next line. A tag then changes the
// style, ends the line or places an object.
SIZE CPPHtmlDrawer::LayoutSegmentText(const std::wstring& segment, const RECT& rect)
{
    SIZE result = {0, 0};
    // A lone "<" ending the segment stays a character although the closing tag follows it.
    size_t trailing = 0;
    while (trailing < segment.size() && segment[segment.size() - 1 - trailing] == L'<') ++trailing;
    std::wstring text;
    text.swap(m_segmentText); // its buffer, kept from the last segment
    text.assign(L"<body>").append(segment);
    // An odd count leaves one bracket without a partner. One more completes the pair, so the
    // bracket of the appended closing tag stays free to open that tag.
    if (trailing % 2 != 0) text += L'<';
    text.append(L"</body>");
    m_rect = rect;
    const int available = rect.right - rect.left;
    const size_t firstLine = m_lineIndex;
    POINT point = {StartLine(rect.left), rect.top};
    // Comparing point.x with this start tells whether anything has been placed on the line yet.
    int lineStartX = point.x;
    // While drawing, these two say how much of the recorded line is still to come. Justification
    // needs them to share out the free room piece by piece.
    int remainingWidth = m_line.width;
    int remainingBreaks = m_line.breaks;
    auto reloadLine = [&]()
    {
        lineStartX = point.x;
        remainingWidth = m_line.width;
        remainingBreaks = m_line.breaks;
    };

    size_t pos = 0;
    while (pos < text.size())
    {
        std::wstring tag;
        std::wstring run = NextTextRun(text, pos, tag);
        // Comes before measuring, because capitals and small letters differ in width.
        ApplyTransform(run, m_style.transform);
        // The run is measured once; lines take their heads from `start` on.
        HtmlRunWidths scratch;
        const HtmlRunWidths* measuredWidths = nullptr;
        size_t start = 0;
        while (start < run.size())
        {
            ::SetTextJustification(m_hDC, 0, 0);
            // The justification was switched off just above because GDI adds it to measured
            // extents. The measuring waits until here, so an empty run costs nothing.
            if (measuredWidths == nullptr) measuredWidths = &MeasureRunCached(run, scratch);
            const HtmlRunWidths& widths = *measuredWidths;
            const SIZE runSize{widths.Width(start, run.size()), widths.height};
            const int y = AlignTextInLine(point.y, runSize.cy);
            int spaceLeft = rect.left + available - point.x;
            std::wstring head;
            int headWidth;
            // Breaking needs both a wrap width and a rectangle with some width; otherwise the run
            // stays in one piece.
            if (m_nWrapWidth != 0 && spaceLeft < runSize.cx && available != 0)
            {
                head = BreakRun(run, start, widths, spaceLeft, point.x == lineStartX);
                // BreakRun has replaced the free room by the width of the head.
                headWidth = spaceLeft;
            }
            else
            {
                head = start == 0 ? std::move(run) : run.substr(start);
                // With the run empty and start at 0 the loop ends, and the test below does not
                // close the line.
                run.clear();
                start = 0;
                headWidth = runSize.cx;
            }
            if (!Measuring() && headWidth != 0)
            {
                // This is the last piece of the recorded line. Its trailing space goes, so it
                // takes no share of the stretching: a head of 105 that is 100 without the space
                // leaves 100 to come.
                if (headWidth == remainingWidth && !head.empty() && head.back() == L' ')
                {
                    std::wstring trimmed = head;
                    TrimRight(trimmed);
                    const int trimmedWidth = TextExtent(m_hDC, trimmed).cx;
                    remainingBreaks = CountSpaces(trimmed);
                    remainingWidth -= headWidth - trimmedWidth;
                    head.swap(trimmed);
                    headWidth = trimmedWidth;
                }
                const int space = rect.left + available - point.x;
                // The room not filled by the remaining text is spread over the remaining spaces.
                // With 200 pixels free, 180 of text to come and 4 spaces, each space grows by 5.
                if (m_line.align == 3 && m_line.wrapped)
                    ::SetTextJustification(m_hDC, space - remainingWidth, remainingBreaks);
                // The natural width is taken off, the same measure the record was made in. The
                // stretched extent below is used for moving on.
                remainingWidth -= headWidth;
                const SIZE justified = TextExtent(m_hDC, head);
                headWidth = justified.cx;
                AddLinkArea(point.x, y, point.x + justified.cx, y + justified.cy);
                std::wstring shown = head;
                TrimLeft(shown);
                if (Drawing())
                {
                    ::TextOutW(m_hDC, point.x, y, shown.c_str(), static_cast<int>(shown.size()));
                    // LOGFONT has no overline attribute, so the line is drawn by hand, thicker
                    // from weight 700 on.
                    if (m_style.overline)
                    {
                        HPEN pen = ::CreatePen(PS_SOLID, m_style.weight >= 700 ? 2 : 1, m_style.textColor);
                        HGDIOBJ oldPen = ::SelectObject(m_hDC, pen);
                        ::MoveToEx(m_hDC, point.x, y, nullptr);
                        ::LineTo(m_hDC, point.x + headWidth, y);
                        ::SelectObject(m_hDC, oldPen);
                        ::DeleteObject(pen);
                    }
                }
                remainingBreaks -= CountSpaces(head);
            }
            if (Measuring())
            {
                m_line.align = m_style.align;
                // The spaces are counted while measuring so that drawing knows from the first
                // piece of a line how many will share the free room.
                m_line.breaks += CountSpaces(head);
            }
            point.x += headWidth;
            // Text is left over, so the line is full. This is also the way taken when BreakRun
            // found no room at all: the same text is tried again at the start of the next line.
            if (start < run.size())
            {
                m_line.wrapped = 1;
                EndLine(point, 1, result.cx);
                reloadLine();
            }
        }
        if (tag.empty()) continue;

        std::wstring params = SplitTagName(tag);
        m_style.name.clear();
        std::wstring className;
        int closing = 0;
        const int id = LookupTag(tag, className, closing);
        // An unknown tag is dropped, and the text after it goes on in the same style.
        if (id == kTagNone) continue;
        switch (id)
        {
            case kTagRule: LayoutRule(params, point); break;
            case kTagBreak:
                m_line.wrapped = 0;
                EndLine(point, RepeatCount(*this, params), result.cx);
                reloadLine();
                break;
            case kTagTab: AdvanceTab(point.x, RepeatCount(*this, params)); break;
            case kTagBitmap:
            case kTagIcon:
            case kTagImageList:
            {
                const int before = point.y;
                LayoutImage(id, params, point, result.cx, remainingWidth);
                if (point.y != before) reloadLine();
                break;
            }
            case kTagString: LayoutString(params, point); break;
            default:
            {
                m_style.name = className;
                if (closing)
                {
                    // A closing tag that does not match the top level leaves the style alone, so
                    // the font needs no check.
                    if (PushOrPopStyle(TRUE)) RefreshFont();
                }
                else
                {
                    // The style is saved before the tag changes it; the other way round, the
                    // closing tag would restore the changed one.
                    PushOrPopStyle(FALSE);
                    ApplyStyleTag(id, params);
                    if (id == kTagStyleRule) ApplyStyleRuleInPass(tag);
                    // Called once after all changes of the tag, so the next run is measured with
                    // the final font.
                    RefreshFont();
                }
                break;
            }
        }
    }
    // After a break at the very end nothing is on the open line, and no further empty line is
    // added.
    if (point.x != lineStartX)
    {
        // The last line of a segment is never stretched.
        m_line.wrapped = 0;
        EndLine(point, 1, result.cx);
    }
    ::SetTextJustification(m_hDC, 0, 0);
    result.cy = point.y - rect.top;
    const size_t lastLine = std::min(m_lineIndex, m_lines.size());
    // Percentages refer to the widest line, which is known only after the loop. With 200 pixels as
    // the widest, a line of 1 pixel and 100 percent asks for 201.
    for (size_t i = firstLine; i < lastLine; ++i)
        if (m_lines[i].percent != 0)
            result.cx = std::max<LONG>(result.cx, m_lines[i].width + ::MulDiv(result.cx, m_lines[i].percent, 100));
    if (text.capacity() <= 4096) m_segmentText.swap(text); // a short buffer is kept for the next
    return result;
}

// ---------------------------------------------------------------------------------------------
// Tags
// ---------------------------------------------------------------------------------------------
void CPPHtmlDrawer::ApplyStyleTag(int id, const std::wstring& params)
{
    auto forEachAttribute = [&params](auto&& apply)
    {
        size_t pos = 0;
        std::wstring name;
        while (pos < params.size())
        {
            const std::wstring value = NextAttribute(params, pos, name);
            // An empty name ends the list, also when unread characters are left.
            if (name.empty()) break;
            apply(ToLower(name), value);
        }
    };
    switch (id)
    {
        // Nested bold grows heavier up to the cap: 400 becomes 800, then 900, and stays there.
        case kTagBold: m_style.weight = std::min(m_style.weight * 2, 900); break;
        case kTagIndent:
            forEachAttribute(
                [this](const std::wstring& name, const std::wstring& value)
                {
                    if (name == L"size")
                        m_style.indent = std::clamp(ParseLength(value, 10, TRUE), -kMaxExtent, kMaxExtent);
                });
            break;
        // A toggle, so italic inside italic stands upright. The closing tag does not toggle back;
        // it restores the saved style.
        case kTagItalic: m_style.italic = !m_style.italic; break;
        case kTagUnderline: m_style.underline = !m_style.underline; break;
        case kTagStrikeout: m_style.strikeout = !m_style.strikeout; break;
        case kTagFont:
            forEachAttribute(
                [this](const std::wstring& name, const std::wstring& value)
                {
                    if (name == L"face")
                        m_style.face = StringOrDefault(value, m_style.face);
                    else if (name == L"size")
                        m_style.size = std::clamp(ParseLength(value, m_style.size, TRUE), -kMaxExtent, kMaxExtent);
                    else if (name == L"color")
                        m_style.textColor = m_bEnabled ? ParseColor(value, m_style.textColor) : m_crDisabled;
                    else if (name == L"style")
                        ApplyFontStyleLetters(value);
                    else if (name == L"weight")
                        m_style.weight = ParseFontWeightValue(value, m_style.weight);
                    else if (name == L"bkgnd")
                    {
                        // Disabled text gets no background of its own, whatever colour is given.
                        if (value.empty() || ToLower(value) == L"transparent" || !m_bEnabled)
                            m_style.backMode = TRANSPARENT;
                        else
                        {
                            m_style.backMode = OPAQUE;
                            m_style.backColor = ParseColor(value, m_style.backColor);
                        }
                    }
                });
            break;
        case kTagLeft:
        case kTagCenter:
        case kTagRight:
        // Relies on the four tag numbers following each other in this order. The result 0 to 3 is
        // what StartLine reads: 1 centred, 2 right, 3 justified.
        case kTagJustify: m_style.align = id - kTagLeft; break;
        case kTagBaseline: m_style.valign = 3; break;
        case kTagTop: m_style.valign = 0; break;
        case kTagVCenter: m_style.valign = 1; break;
        case kTagBottom: m_style.valign = 2; break;
        case kTagStyleRule: break; // the rule is applied below, by the tag's own name
        case kTagSpan:
            forEachAttribute(
                [this](const std::wstring& name, const std::wstring& value)
                {
                    if (name == L"class") ApplyStyleRule(L"." + value, m_style);
                });
            break;
        case kTagLink:
            // Without "href" or "msg" the link still counts as one, with an empty text. If both
            // are given, the later one wins.
            m_style.linkKind = 2;
            m_style.linkText.clear();
            forEachAttribute(
                [this](const std::wstring& name, const std::wstring& value)
                {
                    if (name == L"href")
                    {
                        m_style.linkKind = 1;
                        m_style.linkText = value;
                    }
                    else if (name == L"msg")
                    {
                        m_style.linkKind = 2;
                        m_style.linkText = value;
                    }
                });
            // Counted in both passes, so a link has the same number in each. It must go up before
            // the comparison with the hovered link.
            ++m_nLinkCounter;
            ApplyStyleRule(m_nLinkCounter == m_nHoverLink ? L"a:hover" : L"a:link", m_style);
            break;
        default: break;
    }
}

void CPPHtmlDrawer::LayoutRule(const std::wstring& params, POINT& point)
{
    // Works on a copy, so the rule's colour and width do not reach the text that follows.
    HtmlStyle rule = m_style;
    rule.borderWidth = 1;
    ApplyStyleRule(L"hr", rule);
    int width = 100;
    BOOL percent = TRUE;
    size_t pos = 0;
    std::wstring name;
    while (pos < params.size())
    {
        const std::wstring value = NextAttribute(params, pos, name);
        if (name.empty()) break;
        name = ToLower(name);
        if (name == L"width")
        {
            percent = IsPercentValue(value);
            width = ParseLength(value, 100, FALSE);
        }
        else if (name == L"size")
            rule.borderWidth = ParseLength(value, rule.borderWidth, FALSE);
        else if (name == L"color")
            rule.textColor = m_bEnabled ? ParseColor(value, rule.textColor) : m_crDisabled;
    }
    width = std::clamp(width, 0, percent ? 1000 : kMaxExtent);
    const int thickness = std::clamp(rule.borderWidth, 0, 256);
    int pixels = width;
    if (percent)
    {
        if (Measuring())
        {
            // The percentage is left open until the width is known. The one pixel makes point.x
            // move, so the line counts as filled and gets its record.
            m_line.percent += width;
            pixels = 1;
        }
        else
            pixels = ::MulDiv(m_rect.right - m_rect.left, width, 100);
    }
    if (Measuring())
    {
        m_line.height = std::max(m_line.height, thickness + 8);
        point.y += 2;
        point.x += pixels;
        m_line.align = m_style.align;
        return;
    }
    point.y += 2;
    const int ruleY = point.y + m_line.height / 2;
    if (Drawing())
    {
        m_drawManager.PaintLine(m_hDC, point.x, ruleY, point.x + pixels, ruleY, rule.textColor, 1, thickness);
        // A white line one pixel lower gives the rule an engraved look.
        m_drawManager.PaintLine(m_hDC, point.x, ruleY + 1, point.x + pixels, ruleY + 1, RGB(255, 255, 255), 1,
                                thickness);
    }
    point.y += 1;
    point.x += pixels;
}

// Puts a string resource on the line in one piece: it is not wrapped, transformed or searched for
// tags. An id out of range or an empty string leaves the line untouched.
void CPPHtmlDrawer::LayoutString(const std::wstring& params, POINT& point)
{
    int id = 0;
    size_t pos = 0;
    std::wstring name;
    while (pos < params.size())
    {
        const std::wstring value = NextAttribute(params, pos, name);
        if (name.empty()) break;
        name = ToLower(name);
        if (name == L"idres" || name == L"iddll") id = ParseLength(value, 0, FALSE);
    }
    // String resource ids have 16 bits.
    if (id <= 0 || id > 0xFFFF) return;
    const std::wstring text = LoadResourceString(static_cast<UINT>(id));
    if (text.empty()) return;
    const SIZE size = TextExtent(m_hDC, text);
    if (Measuring()) m_line.align = m_style.align;
    const int y = AlignTextInLine(point.y, size.cy);
    if (!Measuring())
    {
        AddLinkArea(point.x, y, point.x + size.cx, y + size.cy);
        if (Drawing()) ::TextOutW(m_hDC, point.x, y, text.c_str(), static_cast<int>(text.size()));
    }
    point.x += size.cx;
}

void CPPHtmlDrawer::LayoutImage(int id, const std::wstring& params, POINT& point, LONG& resultWidth,
                                int& remainingWidth)
{
    HtmlImageInfo info;
    // Without attributes an image takes 100 percent of its natural size in both directions.
    info.width = info.height = 100;
    info.widthPercent = info.heightPercent = 1;
    info.maskColor = RGB(255, 0, 255);
    ParseImageAttributes(params, info);
    const bool hasSource = info.resId != 0 || !info.file.empty() || info.dllResId != 0 || info.handle != 0;
    if (!hasSource && !(id == kTagImageList && m_hImageList != nullptr)) return;

    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    // Bitmaps and icons loaded here are released at the end. A handle given in the text belongs to
    // someone else and must survive, so the branches for it clear this flag.
    bool owned = true;
    auto percentOf = [](int value, int percent, int whole)
    {
        // The percent argument is a flag: 50 of a whole of 32 gives 16 when it is set, and 50
        // pixels when it is not.
        return std::clamp(percent ? ::MulDiv(whole, value, 100) : value, 0, kMaxExtent);
    };
    int width = 0, height = 0, frame = 0, cellWidth = 0, cellHeight = 0;
    bool drawable = true;
    if (id == kTagIcon)
    {
        const int cx = percentOf(info.width, info.widthPercent, ::GetSystemMetrics(SM_CXICON));
        const int cy = percentOf(info.height, info.heightPercent, ::GetSystemMetrics(SM_CYICON));
        if (info.resId != 0)
            icon = LoadResourceIcon(info.resId, cx, cy);
        else if (!info.file.empty())
            icon = LoadIconFile(info.file, cx, cy);
        else if (info.dllResId != 0)
            icon = LoadDllIcon(info.dllResId, cx, cy, info.dll);
        else
        {
            icon = reinterpret_cast<HICON>(static_cast<INT_PTR>(info.handle));
            owned = false;
        }
        if (icon == nullptr) return;
        // The layout uses the size the icon really has, which may differ from the one asked for.
        const SIZE extent = m_drawManager.GetIconExtent(icon);
        width = std::clamp<int>(extent.cx, 0, kMaxExtent);
        height = std::clamp<int>(extent.cy, 0, kMaxExtent);
    }
    else if (hasSource)
    {
        if (info.resId != 0)
            bitmap = LoadResourceBitmap(info.resId);
        else if (!info.file.empty())
            bitmap = LoadBitmapFile(info.file);
        else if (info.dllResId != 0)
            bitmap = LoadDllBitmap(info.dllResId, info.dll);
        else
        {
            bitmap = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(info.handle));
            owned = false;
        }
        if (bitmap == nullptr) return;
        const SIZE extent = m_drawManager.GetBitmapExtent(bitmap);
        if (id == kTagBitmap)
        {
            width = percentOf(info.width, info.widthPercent, extent.cx);
            height = percentOf(info.height, info.heightPercent, extent.cy);
        }
        else
        {
            cellWidth = std::clamp(info.cellWidth, 0, kMaxExtent);
            cellHeight = std::clamp(info.cellHeight, 0, kMaxExtent);
            // Without a cell size the frames are taken as squares of the shorter side: a strip of
            // 96 by 16 has six cells of 16 by 16.
            if (cellWidth == 0 && cellHeight == 0) cellWidth = cellHeight = std::min(extent.cx, extent.cy);
            if (cellWidth == 0) cellWidth = cellHeight;
            if (cellHeight == 0) cellHeight = cellWidth;
            width = percentOf(info.width, info.widthPercent, cellWidth);
            height = percentOf(info.height, info.heightPercent, cellHeight);
            // The tests for zero avoid a division by zero; such a strip has no frames and is not
            // drawn.
            const int columns = cellWidth > 0 ? extent.cx / cellWidth : 0;
            const int rows = cellHeight > 0 ? extent.cy / cellHeight : 0;
            const int frames = columns * rows;
            frame = info.index;
            if (info.speed != 0 && frames > 0)
            {
                // Measuring registers each animated strip and drawing counts along to find its
                // record, so both passes must meet the same strips in the same order.
                if (Measuring())
                    m_animations.push_back(HtmlAnimation{info.index, frames, 0, info.speed});
                else
                {
                    ++m_nAnimationCounter;
                    if (m_nAnimationCounter >= 0 && static_cast<size_t>(m_nAnimationCounter) < m_animations.size())
                        frame = m_animations[m_nAnimationCounter].frame;
                }
            }
            // A strip with a frame outside its range still takes its room on the line, but nothing
            // is painted.
            drawable = frames > 0 && frame >= 0 && frame < frames;
        }
    }
    else
    {
        // An image strip without a source: the drawer's image list.
        if (info.index < 0 || info.index >= ImageList_GetImageCount(m_hImageList)) return;
        // ImageList_GetIcon makes a new icon, so it is destroyed below like a loaded one.
        icon = ImageList_GetIcon(m_hImageList, info.index, 0);
        if (icon == nullptr) return;
        int cx = 0, cy = 0;
        ImageList_GetIconSize(m_hImageList, &cx, &cy);
        width = percentOf(info.width, info.widthPercent, cx);
        height = percentOf(info.height, info.heightPercent, cy);
    }

    // Either style asking for a shadow reserves its room, so the layout does not shift when the
    // link is hovered.
    const BOOL shadow = ((info.style | info.hotStyle) & 0x300) != 0;
    const int boxWidth = width + (shadow ? m_nShadowDx : 0);
    const int boxHeight = height + (shadow ? m_nShadowDy : 0);
    const int available = m_rect.right - m_rect.left;
    const int spaceLeft = m_rect.left + available - point.x;
    // An image cannot be split: if it does not fit in the space left, the line is closed and the
    // image goes on the next.
    if (m_nWrapWidth != 0 && boxWidth > spaceLeft && available != 0)
    {
        m_line.wrapped = 1;
        EndLine(point, 1, resultWidth);
        remainingWidth = m_line.width;
    }
    remainingWidth -= boxWidth;
    if (Measuring()) m_line.align = m_style.align;
    const int y = AlignImageInLine(point.y, id == kTagImageList ? boxHeight : height);
    if (!Measuring() && width != 0 && height != 0)
    {
        AddLinkArea(point.x, y, point.x + boxWidth, y + boxHeight);
        DWORD effect =
            static_cast<DWORD>(m_style.linkKind != 0 && m_nLinkCounter == m_nHoverLink ? info.hotStyle : info.style);
        // When disabled, the low byte of the effect becomes 8, while the bits above it, including
        // those tested for the shadow, stay: 0x0305 turns into 0x0308.
        if (!m_bEnabled) effect = (effect & 0xFF00) | 8;
        const COLORREF colour = m_bEnabled ? m_crShadow : m_crDisabled;
        if (Drawing() && drawable)
        {
            if (id == kTagBitmap)
                m_drawManager.PaintBitmap(m_hDC, point.x, y, width, height, bitmap, info.useMask, info.maskColor,
                                          effect, shadow, m_nShadowDx, m_nShadowDy, m_nShadowDepthX, m_nShadowDepthY,
                                          colour);
            else if (icon != nullptr)
                m_drawManager.PaintIcon(m_hDC, point.x, y, width, height, icon, effect, shadow, m_nShadowDx,
                                        m_nShadowDy, m_nShadowDepthX, m_nShadowDepthY, colour);
            else
                m_drawManager.PaintStripFrame(m_hDC, point.x, y, width, height, bitmap, frame, cellWidth, cellHeight,
                                              info.useMask, info.maskColor, effect, shadow, m_nShadowDx, m_nShadowDy,
                                              m_nShadowDepthX, m_nShadowDepthY, colour);
        }
    }
    point.x += boxWidth;
    // Both passes load the image, the measuring one for its size alone, so each releases its own
    // copy here.
    if (owned)
    {
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        if (icon != nullptr) ::DestroyIcon(icon);
    }
}
