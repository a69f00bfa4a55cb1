// CPPHtmlDrawer - draws the tooltips' small HTML dialect into a device context.
//
// This header holds the dialect's vocabulary: the lexer (text runs, tag bodies, attributes), the
// tag table, the attribute readers for fonts, images, tables and cells, the scans that find the
// ends of nested tables, rows and cells, the style-sheet language with its rule store, lengths,
// colours and entities, and the image loaders. None of it needs a window: the only device context
// it reads is the pass's (SetDC), for lengths in font or physical units. Every search is ordinal
// and case-sensitive unless a comment says otherwise. Positions are indexes into the whole text;
// every scan stays inside the text and moves forward, so unbalanced markup ends at the text's end.
#pragma once
#include "CPPDrawManager.h"
#include "HtmlLayout.h"
#include "HtmlStyle.h"
#include <commctrl.h>
#include <windows.h>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CPPHtmlDrawer
{
public:
    // Tag ids (the engine dispatches on them).
    enum
    {
        kTagNone = 0,
        kTagBold = 1,
        kTagIndent = 2,
        kTagItalic = 3,
        kTagUnderline = 4,
        kTagStrikeout = 5,
        kTagFont = 6,
        kTagRule = 7,
        kTagBreak = 8,
        kTagTab = 9,
        kTagLeft = 10,
        kTagCenter = 11,
        kTagRight = 12,
        kTagJustify = 13,
        kTagBaseline = 14,
        kTagTop = 15,
        kTagVCenter = 16,
        kTagBottom = 17,
        kTagBitmap = 18,
        kTagIcon = 19,
        kTagImageList = 20,
        kTagString = 21,
        kTagStyleRule = 22,
        kTagSpan = 23,
        kTagLink = 24,
    };
    // Spans read from markup are cut to this many columns or rows.
    static constexpr int kMaxSpan = 256;
    // Tables nest by recursion: deeper ones are skipped, so hostile markup cannot exhaust the stack.
    static constexpr int kMaxTableDepth = 16;
    // Repeat counts (br=N, t=N) and sizes read from markup are cut here, so sums cannot overflow.
    static constexpr int kMaxRepeat = 100;
    static constexpr int kMaxExtent = 4096;

    CPPHtmlDrawer();
    virtual ~CPPHtmlDrawer();
    CPPHtmlDrawer(const CPPHtmlDrawer&) = delete;
    CPPHtmlDrawer& operator=(const CPPHtmlDrawer&) = delete;

    // ---- state shared with the engine ----
    // The device context of the current pass: lengths in ex, em, in, cm, mm, pt and pc measure
    // against it (and its selected font). Without one the screen's is used.
    void SetDC(HDC hdc) { m_hDC = hdc; }
    HDC GetDC() const { return m_hDC; }
    HtmlStyle& CurrentStyle() { return m_style; }
    const HtmlStyle& CurrentStyle() const { return m_style; }
    BOOL IsEnabled() const { return m_bEnabled; }
    void EnableDrawer(BOOL enabled) { m_bEnabled = enabled; }
    COLORREF GetDisabledColor() const { return m_crDisabled; }
    BOOL GetLineBreaks() const { return m_bLineBreaks; }
    void SetLineBreaks(BOOL on) { m_bLineBreaks = on; }
    void SetImageShadow(int dx, int dy, BOOL gradient)
    {
        m_nShadowDx = dx;
        m_nShadowDy = dy;
        m_bGradientShadow = gradient;
    }
    CPPDrawManager& DrawManager() { return m_drawManager; }

    // ---- layout and drawing ----
    // Lays the text out and answers its size plus one pixel each way (0 x 0 for nothing to show).
    void MeasureHtml(HDC hdc, LPCWSTR text, SIZE& size);
    // Replays the last measuring pass into the rectangle; nothing when that pass found nothing.
    void DrawMeasuredHtml(HDC hdc, const RECT& rect);
    void SetWrapWidth(int width) { m_nWrapWidth = width; }
    int GetWrapWidth() const { return m_nWrapWidth; }
    void SetTabSize(int size) { m_nTabSize = size; }
    int GetTabSize() const { return m_nTabSize; }
    // A caller font that replaces the style's at every font creation (nullptr: the style's again).
    void SetCallerFont(const LOGFONTW* font);
    void SetImageList(HIMAGELIST list) { m_hImageList = list; }
    const std::wstring& MeasuredText() const { return m_text; }
    const std::vector<HtmlLineInfo>& Lines() const { return m_lines; }
    const std::vector<HtmlTableInfo>& Tables() const { return m_tables; }
    const std::vector<HtmlAnimation>& Animations() const { return m_animations; }
    const std::vector<HtmlLinkArea>& LinkAreas() const { return m_links; }

    // ---- links and animation ----
    void SetHoverTarget(HWND wnd, UINT message, LPARAM lParam);
    void SetLinkClickTarget(HWND wnd, UINT message, LPARAM lParam);
    int HitTestLinks(POINT point) const;
    BOOL TrackLinkHover(POINT point);
    void ActivateLinkAt(POINT point, LPARAM lParam);
    void ActivateLink(int index, LPARAM lParam);
    // Opens an "href" target through the hyperlink's rules (web and mail addresses only).
    static HINSTANCE OpenLinkTarget(const std::wstring& target, int showCommand);
    void LoadHandCursor();
    HCURSOR HandCursor() const { return m_hHandCursor; }
    int HoveredLink() const { return m_nHoverLink; }
    BOOL StepAnimations();
    static LONG ReadRegistryDefault(HKEY root, LPCWSTR subKey, wchar_t* buffer, int length);

    // ---- default text style ----
    void SetDefaultTextStyle();
    // The status-bar font of the system, in one static buffer; nothing when the query fails.
    static const LOGFONTW* GetSystemTextFont();

    // ---- tag table ----
    void InitTagTable();
    void AddTag(const std::wstring& name, int id, const std::wstring& className);
    // Id of a tag name (0: not a tag). A leading "/" is removed and sets closing.
    int LookupTag(std::wstring tagName, std::wstring& className, int& closing) const;
    size_t TagCount() const { return m_tags.size(); }

    // ---- lexer ----
    // The text before the next tag (with "<<" and a final "<" as literal "<"), and that tag's body.
    std::wstring NextTextRun(const std::wstring& text, size_t& pos, std::wstring& tag) const;
    // The text between "<" at pos and the next ">"; empty, with pos just past the "<", when there is none.
    static std::wstring ReadTagBody(const std::wstring& text, size_t& pos);
    // Cuts the body at its first space or "=": answers the rest without leading spaces.
    static std::wstring SplitTagName(std::wstring& tagBody);
    // The next attribute's value (empty for a bare name such as "mask") and its name.
    static std::wstring NextAttribute(const std::wstring& text, size_t& pos, std::wstring& name);

    // ---- attribute readers ----
    void ApplyFontStyleLetters(const std::wstring& value);
    int ParseImageStyleLetters(const std::wstring& value) const;
    void ParseImageAttributes(const std::wstring& attributes, HtmlImageInfo& info) const;
    HtmlCellSpan ParseCellAttributes(const std::wstring& attributes, HtmlStyle& style, int isTable) const;
    int ParseEffectName(const std::wstring& value, int old) const;
    static int IsPercentValue(const std::wstring& value);
    static std::wstring StringOrDefault(const std::wstring& value, const std::wstring& fallback);

    // ---- tag scans over nested tables ----
    // Searches of one text that resume where the last search for the same name ended, so that
    // walking a table's rows and cells reads its text a bounded number of times. Answers at or
    // past the limit count as not found (pos becomes the limit).
    class TagScanner
    {
    public:
        // Searches end at `end` (the text's end by default): what lies past it counts as not found.
        explicit TagScanner(const std::wstring& text, size_t end = std::wstring::npos)
            : m_text(text), m_end(std::min(end, text.size()))
        {
        }
        TagScanner(const TagScanner&) = delete;
        TagScanner& operator=(const TagScanner&) = delete;
        int Find(size_t& pos, const wchar_t* name, size_t limit);
        int Find(size_t& pos, const wchar_t* name) { return Find(pos, name, m_end); }
        const std::wstring& text() const { return m_text; }

    private:
        // The last search for a name: from `from`, the first match is `found` (the text's length
        // when there is none); every search from a position in between has the same answer.
        struct Memo
        {
            const wchar_t* name;
            size_t from;
            size_t found;
        };
        const std::wstring& m_text;
        size_t m_end;
        std::vector<Memo> m_memos;
    };
    static int FindTag(const std::wstring& text, size_t& pos, const wchar_t* name);
    static void FindTableEnd(const std::wstring& text, size_t& pos);
    static void FindRowEnd(const std::wstring& text, size_t& pos);
    static void FindCellEnd(const std::wstring& text, size_t& pos);
    static void ScanTableEnd(TagScanner& scan, size_t& pos, size_t limit);
    static void ScanRowEnd(TagScanner& scan, size_t& pos, size_t limit);
    static void ScanCellEnd(TagScanner& scan, size_t& pos, size_t limit);
    // The attributes of the tag whose "<" is at text[open] (empty when it has none, or when its
    // ">" lies past `limit`), as SplitTagName leaves them after ReadTagBody.
    static std::wstring CellTagAttributes(const std::wstring& text, size_t open, size_t limit);
    // {columns, rows} of a table's text, or of the table at text[begin, end).
    SIZE MeasureTableGrid(const std::wstring& tableText) const
    {
        return MeasureTableGrid(tableText, 0, tableText.size());
    }
    // `cells` (when given) receives the number of cell tags counted.
    SIZE MeasureTableGrid(const std::wstring& text, size_t begin, size_t end, size_t* cells = nullptr) const;
    void DrawBackgroundImage(HDC hdc, int x, int y, int cx, int cy, const std::wstring& source);

    // ---- image loaders (each answers a new handle or nothing) ----
    HICON LoadResourceIcon(int id, int cx, int cy) const;
    HBITMAP LoadResourceBitmap(int id) const;
    HICON LoadIconFile(const std::wstring& path, int cx, int cy) const;
    HBITMAP LoadBitmapFile(const std::wstring& path) const;
    HICON LoadDllIcon(int id, int cx, int cy, const std::wstring& dll) const;
    HBITMAP LoadDllBitmap(int id, const std::wstring& dll) const;

    // ---- style sheets ----
    void ApplyDeclarations(const std::wstring& declarations, HtmlStyle& style) const;
    void LoadStyleSheet(const std::wstring& text);
    void LoadDefaultStyleSheet();
    void AddStyleRule(const std::wstring& selector, const std::wstring& declarations);
    const std::wstring& FindStyleRule(const std::wstring& selector) const;
    void ApplyStyleRule(const std::wstring& selector, HtmlStyle& style) const;
    size_t StyleRuleCount() const { return m_styleRules.size(); }
    static std::wstring NextDeclarationValue(const std::wstring& text, size_t& pos, wchar_t separator,
                                             const std::wstring& terminators);

    // ---- lengths, colours and keywords ----
    int ParseLength(const std::wstring& value, int base, BOOL fontMode) const;
    COLORREF ParseColor(const std::wstring& value, COLORREF fallback) const;
    COLORREF LookupColorName(const std::wstring& name, COLORREF fallback) const;
    static int ParseFontStyleValue(const std::wstring& value, int old);
    static int ParseFontWeightValue(const std::wstring& value, int old);
    static int ParseAlignValue(const std::wstring& value, int old);
    static int ParseVAlignValue(const std::wstring& value, int old);
    static int ParseTransformValue(const std::wstring& value, int old);
    static int ParseBorderStyleValue(const std::wstring& value, int old);
    int ParseBorderWidthValue(const std::wstring& value, int current) const;
    static void ApplyTextDecoration(const std::wstring& value, HtmlStyle& style);
    void InitColorTable();
    void AddColor(const std::wstring& name, COLORREF colour);
    size_t ColorCount() const { return m_colors.size(); }

    // ---- entities and text preparation ----
    void InitEntityTable();
    void AddEntity(const std::wstring& entity, const std::wstring& replacement);
    // Entities replaced, carriage returns removed, line feeds and tabs made tags (or removed).
    void PrepareText(std::wstring& text) const;

    // ---- resource strings ----
    static std::wstring LoadResourceString(UINT id);
    static std::wstring LoadResourceStringLine(UINT id, int line);

protected:
    // ---- the engine's passes ----
    SIZE DrawOrMeasure(RECT rect);
    SIZE LayoutSegment(const std::wstring& segment, const RECT& rect);
    SIZE LayoutSegmentText(const std::wstring& segment, const RECT& rect);
    int StartLine(int x);
    void EndLine(POINT& point, int count, LONG& resultWidth);
    // Measuring: stores a closed line at the line index.
    void RecordLine(const HtmlLineInfo& line);
    // Measuring: makes room for that many more line records.
    void ReserveLines(size_t more);
    // Takes the head of run[start..] that fits spaceLeft (see the layout); start moves past it.
    std::wstring BreakRun(const std::wstring& run, size_t& start, const HtmlRunWidths& widths, int& spaceLeft,
                          bool lineEmpty) const;
    int AlignTextInLine(int y, int textHeight);
    int AlignImageInLine(int y, int imageHeight);
    void AdvanceTab(LONG& x, int count) const;
    void AddLinkArea(int left, int top, int right, int bottom);
    // Pushes a copy of the current style, or restores the matching one; TRUE when restored.
    BOOL PushOrPopStyle(BOOL closing);
    // ApplyStyleRule on the current style during a pass, remembering what a rule made of a style
    // under the selected font: the same element repeated (a table's cells) reads its rule once.
    void ApplyStyleRuleInPass(const std::wstring& selector);
    void RefreshFont();
    // Background mode and colours of the current style on the pass's device context.
    void SetDCColours();
    HFONT CreateStyleFont() const;
    LOGFONTW StyleLogFont() const;
    void ApplyStyleTag(int id, const std::wstring& params);
    void LayoutRule(const std::wstring& params, POINT& point);
    void LayoutImage(int id, const std::wstring& params, POINT& point, LONG& resultWidth, int& remainingWidth);
    void LayoutString(const std::wstring& params, POINT& point);
    bool Measuring() const { return m_nMode == 1; }
    // Inline content is drawn only on lines the measuring pass recorded; table frames only for
    // tables it recorded.
    bool Drawing() const { return DrawingFrames() && m_lineIndex < m_lines.size(); }
    bool DrawingFrames() const { return m_nMode == 0 && !m_bPastRecords; }

    // ---- tables ----
    // Lays out the table at text[begin, end).
    SIZE LayoutTable(const std::wstring& text, size_t begin, size_t end, const RECT& rect);
    // What a table's rows share while it is laid out.
    struct TableGrid
    {
        std::vector<int> coveredUntil;            // measuring: per column, the first row no span covers
        std::vector<int64_t> columnSums, rowSums; // drawing: prefix sums of the widths and heights
        bool clipped = false;                     // drawing: the clip box below is known
        LONG clipTop = 0;
        LONG clipBottom = 0;
    };
    // Whether rows [row, row + reach) of a drawn table reach into the clip box.
    static bool RowMeetsClip(const TableGrid& grid, const RECT& inner, const HtmlRowInfo& record, int row, int rows);
    // The row is text[begin, end) of the table's text.
    void LayoutTableRow(TagScanner& scan, size_t begin, size_t end, const RECT& inner, HtmlTableInfo& info,
                        int rowIndex, TableGrid& grid);
    // Lays out one cell; a memoable cell (see IsMemoableCell) whose memo did not replay becomes
    // the memo. Measuring only for the memo.
    void LayoutTableCell(const std::wstring& cell, const RECT& rect, HtmlCellInfo& cellInfo, bool memoable);
    // Opens an element like a style tag: pushes the style, applies its rule and the attributes.
    HtmlCellSpan OpenElement(const std::wstring& name, const std::wstring& elementText, int isTable, bool clearSize);
    void CloseElement(const std::wstring& name);
    // The position after the ">" of the closing tag at closePos, always past openPos.
    static size_t PastClosingTag(const std::wstring& text, size_t closePos, size_t openPos);

    struct TagEntry
    {
        int id;
        std::wstring className;
    };

    HDC m_hDC = nullptr;
    HtmlStyle m_style;
    BOOL m_bEnabled = TRUE;
    COLORREF m_crDisabled;
    BOOL m_bLineBreaks = TRUE;

    // Inline images' shadow and effects.
    int m_nShadowDx = 4;
    int m_nShadowDy = 4;
    int m_nShadowDepthX = 7;
    int m_nShadowDepthY = 7;
    BYTE m_nShadowDarken = 50;
    BOOL m_bGradientShadow = TRUE;
    COLORREF m_crShadow;

    // The drawer's own resource module: nothing in this system sets it.
    HMODULE m_hResModule = nullptr;

    std::map<std::wstring, TagEntry> m_tags;
    std::map<std::wstring, std::wstring> m_styleRules;
    std::map<std::wstring, COLORREF> m_colors;
    std::map<std::wstring, std::wstring> m_entities;

    CPPDrawManager m_drawManager;

    // ---- pass state ----
    std::wstring m_text;
    int m_nMode = 1; // 1 measure, 0 draw
    RECT m_rect = {};
    int m_nWrapWidth = 0;
    int m_nTabSize = 32;
    BOOL m_bPastRecords = FALSE; // the drawing pass ran past the measured lines: draw nothing more
    LOGFONTW m_callerFont = {};
    BOOL m_bCallerFont = FALSE;
    HFONT m_hFont = nullptr;
    LOGFONTW m_fontKey = {}; // what m_hFont was made from
    HGDIOBJ m_hOldFont = nullptr;
    int m_nOldBkMode = 0;
    COLORREF m_crOldText = 0;
    COLORREF m_crOldBack = 0;
    TEXTMETRICW m_tm = {};
    // Runs measured in this pass, by font: the same short text in the same font (a cell's word
    // repeated down a table) is measured once. Kept for one pass only, as the next may use
    // another device context.
    using RunWidthCache = std::unordered_map<std::wstring, HtmlRunWidths>;
    std::map<std::wstring, RunWidthCache> m_runWidths;
    RunWidthCache* m_currentRunWidths = nullptr; // the current font's entry
    size_t m_nCachedRuns = 0;
    const HtmlRunWidths& MeasureRunCached(const std::wstring& run, HtmlRunWidths& scratch);
    void SelectRunWidthCache();
    // Pushed styles. Nested tags mostly push a style equal to one just below (bold past its cap,
    // cells, rows): such levels share one copy, so deep nesting costs a pointer a level.
    std::vector<std::shared_ptr<const HtmlStyle>> m_styleStack;
    // Copies popped last, offered again to the next pushes (the next cell pushes what the last
    // one popped).
    std::vector<std::shared_ptr<const HtmlStyle>> m_poppedStyles;
    // What style rules made of styles in this pass (see ApplyStyleRuleInPass).
    struct RuleMemo
    {
        const std::wstring* rule;
        LOGFONTW font;
        HtmlStyle before;
        HtmlStyle after;
    };
    std::vector<RuleMemo> m_ruleMemos;
    size_t m_nextRuleMemo = 0;
    // The text of the segment being laid out, kept for the next segment's.
    std::wstring m_segmentText;
    // The last short segment of plain text the measuring pass laid out, with what it made: the
    // same text laid out again under the same style, font, width and line state (a table's cells
    // repeating a word) makes the same lines, so they are copied rather than laid out again.
    struct SegmentMemo
    {
        bool valid = false;
        std::wstring segment;
        HtmlStyle style;
        LOGFONTW font = {};
        int available = 0;
        int wrapped = 0;
        SIZE result = {0, 0};
        std::vector<HtmlLineInfo> lines;
        HtmlLineInfo line; // the open line it left
    };
    SegmentMemo m_segmentMemo;
    // The last cell of plain text (no tag after its own) the measuring pass laid out, with what
    // it made: a cell of the same text opened under the same style, font and line state (a
    // table repeating a cell down its rows) sizes and lines alike, so its record and lines are
    // copied rather than laid out again. Such a cell leaves the style and the stack as it found
    // them and touches no counter.
    struct CellMemo
    {
        bool valid = false;
        std::wstring cell;
        HtmlStyle style;
        LOGFONTW font = {};
        HtmlLineInfo line; // the open line it met
        HtmlCellInfo info;
        std::vector<HtmlLineInfo> lines;
        HtmlLineInfo lineAfter;
        RECT rectAfter = {};
    };
    CellMemo m_cellMemo;
    static bool IsMemoableCell(std::wstring_view cell);
    bool ReplayCellMemo(std::wstring_view cell, HtmlCellInfo& cellInfo);
    // What the pass last set on the device context, so that unchanged settings are not set again.
    int m_nDCBkMode = -1;
    COLORREF m_crDCText = CLR_INVALID;
    COLORREF m_crDCBack = CLR_INVALID;
    std::vector<HtmlLineInfo> m_lines;
    std::vector<HtmlLinkArea> m_links;
    std::vector<HtmlAnimation> m_animations;
    std::vector<HtmlTableInfo> m_tables;
    HtmlLineInfo m_line;
    size_t m_lineIndex = 0;
    int m_nTableIndex = -1;
    int m_nTableDepth = 0;
    int m_nLinkCounter = -1;
    int m_nHoverLink = -2;
    int m_nAnimationCounter = -1;
    HIMAGELIST m_hImageList = nullptr;
    HCURSOR m_hHandCursor = nullptr;
    BOOL m_bOwnHandCursor = FALSE; // the fallback cursor is a copy the drawer destroys
    HWND m_hHoverWnd = nullptr;
    UINT m_nHoverMsg = 0;
    LPARAM m_hoverLParam = 0;
    HWND m_hClickWnd = nullptr;
    UINT m_nClickMsg = 0;
};
