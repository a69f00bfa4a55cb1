/*
 * Holds the value and look of one grid cell, converts the value between text, number, date and
 * currency, and copies or merges cells. A setter stores its value and raises a bit in
 * m_propSetFlags, and the getter tests that bit before it returns the value. In a numeric cell
 * m_number is the source: GetText formats it for the user's locale on each call, and ParseNumber
 * goes the other way. All copying ends in CopyProperties, which copies pointers rather than what
 * they point to. Call ClearMemory only on the cell that owns the saved copy and the extra block.
 */
#include "UGCell.h"
#include <oleauto.h>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cstdlib>

namespace
{

// Yields an empty string when the lookup fails. The size includes the terminating null, so a
// request for 4 leaves room for three characters.
CString LocaleInfo(LCTYPE type, int bufferChars)
{
    wchar_t buffer[16] = {};
    // GetLocaleInfoW may write as many characters as it is told, so the count must not exceed the
    // local array.
    if (bufferChars > 16) bufferChars = 16;
    if (!::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, bufferChars)) buffer[0] = 0;
    return CString(buffer);
}

// The locale settings read through this come back as digits in text form, so "1" becomes 1. The
// zeroed buffer makes a failed lookup yield 0.
UINT LocaleNumber(LCTYPE type)
{
    wchar_t buffer[8] = {};
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 8);
    return (UINT)_wtoi(buffer);
}

// The shortest fixed-point form of the number that reads back as the same value, so that a
// stored 0.1 shows as "0.1" rather than the noise digits of its binary expansion.
CString ShortestFixed(double number)
{
    // The largest double has 309 digits before the point; with a sign, the point, 20 decimals and
    // the null it still fits.
    wchar_t buffer[400];
    for (int decimals = 0; decimals <= 20; ++decimals)
    {
        swprintf(buffer, 400, L"%.*f", decimals, number);
        // Exact equality is the stop condition. For 0.1, no decimals gives "0", which differs, and
        // one decimal gives "0.1", which reads back equal.
        if (wcstod(buffer, nullptr) == number) return CString(buffer);
    }
    // Reached when 20 decimals are not enough. 1e-25 prints as zeros only, which FormatNumberText
    // then trims down to "0".
    swprintf(buffer, 400, L"%.20f", number);
    return CString(buffer);
}

void TrimRightChar(CString& s, wchar_t c)
{
    while (!s.IsEmpty() && s[s.GetLength() - 1] == c) s = s.Left(s.GetLength() - 1);
}

void TrimLeftChar(CString& s, wchar_t c)
{
    int i = 0;
    while (i < s.GetLength() && s[i] == c) ++i;
    s = s.Mid(i);
}

} // namespace

CUGCell::CUGCell()
{
    m_useThemes = 1;
    m_extraMemory = nullptr;
    m_extraMemoryLength = 0;
    m_savedCopy = nullptr;
    ResetProperties();
}

CUGCell::~CUGCell()
{
    // The saved copy and the extra block belong to the cell stored in a data source, which frees
    // them through ClearMemory; copies only share the pointers.
    m_text.Empty();
    m_label.Empty();
    m_mask.Empty();
}

// Puts the flagged properties back to their defaults. The text bit is left out of the new flags,
// so GetText returns null afterwards. The theme switch and the extra block pointer are not
// touched: clearing the block's bit hides it from GetExtraMemory, while ClearMemory can still free
// it.
void CUGCell::ResetProperties()
{
    m_savedCopy = nullptr;
    m_propSetFlags = UGCELL_DATATYPE_SET | UGCELL_TEXTCOLOR_SET | UGCELL_BACKCOLOR_SET | UGCELL_HTEXTCOLOR_SET |
                     UGCELL_HBACKCOLOR_SET | UGCELL_ALIGNMENT_SET | UGCELL_XPSTYLE_SET;
    m_format = nullptr;
    m_styleCell = nullptr;
    m_number = 0.0;
    m_text.Empty();
    m_label.Empty();
    m_mask.Empty();
    m_dataType = UGCELLDATA_STRING;
    m_readOnly = 0;
    m_param = -1;
    m_numberDecimals = 0;
    m_cellTypeIndex = -1;
    m_cellTypeStyle = -1;
    // The system colours are read once here and their bits are set, so a later change of the
    // system colours does not reach this cell.
    m_textColor = ::GetSysColor(COLOR_WINDOWTEXT);
    m_backColor = ::GetSysColor(COLOR_WINDOW);
    m_highlightTextColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_highlightBackColor = ::GetSysColor(COLOR_HIGHLIGHT);
    m_borderStyle = 0;
    m_borderPen = nullptr;
    m_font = nullptr;
    m_bitmap = nullptr;
    m_alignment = UG_ALIGNLEFT;
    m_joinOrigin = 0;
    m_joinRowOffset = -1;
    m_joinColOffset = -1;
    m_reservedFlag = 0;
    m_reservedValue = 0;
    m_themeCode = UGCELL_THEME_CELL;
}

// ---- text and number ----

int CUGCell::SetText(LPCTSTR text)
{
    // Null and empty text both lower the text bit, so GetText then returns null, not an empty
    // string, and GetNumber returns 0. The type becomes string in either case.
    m_dataType = UGCELLDATA_STRING;
    if (text == nullptr || *text == 0)
    {
        m_text.Empty();
        m_propSetFlags &= ~UGCELL_TEXT_SET;
    }
    else
    {
        m_text = text;
        m_propSetFlags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
    }
    return 0;
}

// Works in two stages: first a plain string with a point as decimal sign, then the locale's
// separators through GetNumberFormatW. With fixed decimals the digits come from m_numberDecimals;
// otherwise they are as many as the value needs.
CString CUGCell::FormatNumberText() const
{
    CString s;
    const bool fixedDecimals = (m_propSetFlags & UGCELL_NUMBERDEC_SET) != 0;
    if (fixedDecimals)
    {
        CString format;
        // The doubled percent sign leaves one in the result, so two decimals build "%1.2lf", and 3
        // prints as "3.00".
        format.Format(L"%%1.%dlf", m_numberDecimals);
        s.Format(format, m_number);
    }
    else
    {
        s = ShortestFixed(m_number);
        // Zeros on the right may go only behind a point; without this test 100 would shrink to 1.
        if (s.Find(L'.') >= 0) TrimRightChar(s, L'0');
        // 0.5 becomes ".5", and 0 becomes empty until the check below restores "0". A negative
        // number starts with its sign, so "-0.5" keeps its zero.
        TrimLeftChar(s, L'0');
        if (s.Find(L'.') >= 0) TrimRightChar(s, L'0');
    }
    if (!s.IsEmpty() && s[s.GetLength() - 1] == L'.') TrimRightChar(s, L'.');
    if (s.IsEmpty() || s == L"-") s = L"0";

    // This exit comes before the leading zero is put back, so without fixed decimals 0.5 is
    // returned as ".5".
    if (m_propSetFlags & UGCELL_DONOT_LOCALIZE) return s;

    CString decimalSep = LocaleInfo(LOCALE_SDECIMAL, 4);
    CString thousandSep = LocaleInfo(LOCALE_STHOUSAND, 4);
    NUMBERFMTW fmt = {};
    if (fixedDecimals)
    {
        fmt.NumDigits = (UINT)m_numberDecimals;
    }
    else
    {
        // Counts the digits behind the point so that the formatter neither rounds nor pads.
        // "1234.5" has length 6 and its point at index 4, which gives 6 - 4 - 1 = 1.
        int point = s.Find(L'.');
        fmt.NumDigits = point < 0 ? 0 : (UINT)(s.GetLength() - point - 1);
    }
    fmt.LeadingZero = LocaleNumber(LOCALE_ILZERO);
    fmt.Grouping = 3;
    // The format structure holds raw pointers into both strings, so their buffers may be released
    // only after the call below.
    fmt.lpDecimalSep = decimalSep.GetBuffer();
    fmt.lpThousandSep = thousandSep.GetBuffer();
    fmt.NegativeOrder = LocaleNumber(LOCALE_INEGNUMBER);

    // The formatter wants a plain number; a leading point gets its zero back for it.
    CString input = s;
    if (input[0] == L'.')
        input = L"0" + input;
    else if (input.GetLength() > 1 && input[0] == L'-' && input[1] == L'.')
        input = L"-0" + input.Mid(1);

    wchar_t out[256] = {};
    int written = ::GetNumberFormatW(LOCALE_USER_DEFAULT, 0, input, &fmt, out, 256);
    decimalSep.ReleaseBuffer();
    thousandSep.ReleaseBuffer();
    if (written > 0) return CString(out);
    // When the formatter fails, the plain string is used with the locale's decimal sign and no
    // digit grouping.
    s.Replace(L".", decimalSep);
    return s;
}

// The returned pointer refers to m_text, so it holds only until the cell's text changes. For a
// numeric cell that includes the next GetText, which rebuilds the string. Copy the text if it must
// last longer.
LPCTSTR CUGCell::GetText()
{
    if (!(m_propSetFlags & UGCELL_TEXT_SET)) return nullptr;
    if (m_dataType != UGCELLDATA_NUMBER) return m_text;
    m_text.Empty();
    m_text = FormatNumberText();
    return m_text;
}

// Measures m_text as it stands. After SetNumber that is 0 until GetText has built the string.
int CUGCell::GetTextLength() const { return m_text.GetLength(); }

int CUGCell::SetNumber(double number)
{
    m_number = number;
    // Drops the text of the previous value; GetText builds the new one when it is asked for.
    m_text.Empty();
    m_propSetFlags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
    m_dataType = UGCELLDATA_NUMBER;
    return 0;
}

// Number, time and currency cells return the stored value directly. Other types parse their text
// on each call.
double CUGCell::GetNumber()
{
    if (!(m_propSetFlags & UGCELL_TEXT_SET)) return 0.0;
    if (m_dataType == UGCELLDATA_NUMBER || m_dataType == UGCELLDATA_TIME || m_dataType == UGCELLDATA_CURRENCY)
        return m_number;
    double value = 0.0;
    ParseNumber(m_text, &value);
    return value;
}

int CUGCell::SetNumberDecimals(int decimals)
{
    // Affects display only: m_number keeps its full precision. Zero is a real setting here, as the
    // raised bit selects the fixed format.
    m_numberDecimals = decimals;
    m_propSetFlags |= UGCELL_NUMBERDEC_SET;
    return 0;
}

int CUGCell::GetNumberDecimals() const { return (m_propSetFlags & UGCELL_NUMBERDEC_SET) ? m_numberDecimals : 0; }

int CUGCell::SetDoNotLocalize(BOOL on)
{
    if (on)
        m_propSetFlags |= UGCELL_DONOT_LOCALIZE;
    else
        m_propSetFlags &= ~UGCELL_DONOT_LOCALIZE;
    return 0;
}

int CUGCell::SetLabel(LPCTSTR text)
{
    // Null is stored as an empty label with the bit raised, so GetLabel then returns an empty
    // string. It returns null only while the bit is down.
    m_label = text ? text : L"";
    m_propSetFlags |= UGCELL_LABEL_SET;
    return 0;
}

LPCTSTR CUGCell::GetLabel() const { return (m_propSetFlags & UGCELL_LABEL_SET) ? (LPCTSTR)m_label : nullptr; }

int CUGCell::GetLabelText(CString* out) const
{
    if (!(m_propSetFlags & UGCELL_LABEL_SET)) return 1;
    if (out) *out = m_label;
    return 0;
}

int CUGCell::SetMask(LPCTSTR mask)
{
    m_mask = mask ? mask : L"";
    m_propSetFlags |= UGCELL_MASK_SET;
    return 0;
}

LPCTSTR CUGCell::GetMask() const { return (m_propSetFlags & UGCELL_MASK_SET) ? (LPCTSTR)m_mask : nullptr; }

short CUGCell::GetDataType() const
{
    return (m_propSetFlags & UGCELL_DATATYPE_SET) ? m_dataType : (short)UGCELLDATA_STRING;
}

// Converts the stored value to the new type. The conversion must run before m_dataType changes,
// because GetText picks its source by the old type. Without a text bit there is no value to
// convert and only the type changes.
int CUGCell::SetDataType(short type)
{
    if (type == m_dataType && (m_propSetFlags & UGCELL_DATATYPE_SET)) return 0;
    if (m_propSetFlags & UGCELL_TEXT_SET)
    {
        switch (type)
        {
            case UGCELLDATA_NUMBER:
            {
                CString text = GetText();
                // The copy is needed because m_text, which GetText points to, is emptied below.
                double value = 0.0;
                ParseNumber(text, &value);
                m_number = value;
                m_text.Empty();
                break;
            }
            case UGCELLDATA_TIME:
            {
                CString text = GetText();
                DATE date = 0;
                HRESULT hr = ::VarDateFromStr(const_cast<LPOLESTR>((LPCWSTR)text), LANG_USER_DEFAULT, 0, &date);
                // The date is kept as a DATE in m_number: -1 marks a date out of range and 0 any
                // other failure. m_text stays, so the cell goes on showing the text it had.
                if (SUCCEEDED(hr))
                    m_number = date;
                else if (hr == DISP_E_OVERFLOW)
                    m_number = -1;
                else
                    m_number = 0;
                break;
            }
            case UGCELLDATA_CURRENCY:
                if (m_dataType == UGCELLDATA_NUMBER)
                {
                    CString amount;
                    // Rounds to two decimals and reads the number back from that text, so both
                    // agree: 3.14159 gives "3.14" and 3.14.
                    amount.Format(L"%.2f", m_number);
                    m_text = amount;
                    m_number = _wtof(amount);
                }
                else
                {
                    CString text = GetText();
                    CY cy = {};
                    if (SUCCEEDED(::VarCyFromStr(const_cast<LPOLESTR>((LPCWSTR)text), LANG_USER_DEFAULT, 0, &cy)))
                        m_number = (double)(cy.int64 / 10000) + (double)(cy.int64 % 10000) / 10000.0;
                    else
                        m_number = 0;
                }
                break;
            default: break;
        }
    }
    m_propSetFlags |= UGCELL_DATATYPE_SET;
    m_dataType = type;
    return 0;
}

// Removes the locale's grouping and currency signs and lets wcstod read the rest, which stops at
// the first character that does not fit. Null text or text without a number gives 0; the return
// value is 0 in every case and does not report failure.
int CUGCell::ParseNumber(LPCTSTR text, double* number) const
{
    CString copy = text ? text : L"";
    CString thousandSep = LocaleInfo(LOCALE_STHOUSAND, 4);
    CString currency = LocaleInfo(LOCALE_SCURRENCY, 6);
    CString decimalSep = LocaleInfo(LOCALE_SDECIMAL, 4);
    // Grouping signs must go before the decimal sign becomes a point. Where the point groups and
    // the comma separates decimals, "1.234,5" turns into "1234,5" and then "1234.5"; in the
    // reverse order both points would be removed.
    if (!thousandSep.IsEmpty()) copy.Replace(thousandSep, L"");
    if (!currency.IsEmpty()) copy.Replace(currency, L"");
    if (!decimalSep.IsEmpty() && decimalSep != L".") copy.Replace(decimalSep, L".");
    if (number) *number = wcstod(copy, nullptr);
    return 0;
}

// ---- appearance ----

int CUGCell::SetTextColor(COLORREF color)
{
    m_textColor = color;
    m_propSetFlags |= UGCELL_TEXTCOLOR_SET;
    return 0;
}
COLORREF CUGCell::GetTextColor() const
{
    // The fallback asks the system at each call, unlike the colour stored by ResetProperties. It
    // applies once SetPropertyFlags has cleared the bit.
    return (m_propSetFlags & UGCELL_TEXTCOLOR_SET) ? m_textColor : ::GetSysColor(COLOR_WINDOWTEXT);
}
int CUGCell::SetBackColor(COLORREF color)
{
    m_backColor = color;
    m_propSetFlags |= UGCELL_BACKCOLOR_SET;
    return 0;
}
COLORREF CUGCell::GetBackColor() const
{
    return (m_propSetFlags & UGCELL_BACKCOLOR_SET) ? m_backColor : ::GetSysColor(COLOR_WINDOW);
}
int CUGCell::SetHighlightTextColor(COLORREF color)
{
    m_highlightTextColor = color;
    m_propSetFlags |= UGCELL_HTEXTCOLOR_SET;
    return 0;
}
COLORREF CUGCell::GetHighlightTextColor() const
{
    return (m_propSetFlags & UGCELL_HTEXTCOLOR_SET) ? m_highlightTextColor : ::GetSysColor(COLOR_HIGHLIGHTTEXT);
}
int CUGCell::SetHighlightBackColor(COLORREF color)
{
    m_highlightBackColor = color;
    m_propSetFlags |= UGCELL_HBACKCOLOR_SET;
    return 0;
}
COLORREF CUGCell::GetHighlightBackColor() const
{
    return (m_propSetFlags & UGCELL_HBACKCOLOR_SET) ? m_highlightBackColor : ::GetSysColor(COLOR_HIGHLIGHT);
}
int CUGCell::SetAlignment(short alignment)
{
    m_alignment = alignment;
    m_propSetFlags |= UGCELL_ALIGNMENT_SET;
    return 0;
}
short CUGCell::GetAlignment() const { return (m_propSetFlags & UGCELL_ALIGNMENT_SET) ? m_alignment : (short)0; }
int CUGCell::SetBorder(short style)
{
    m_borderStyle = style;
    m_propSetFlags |= UGCELL_BORDERSTYLE_SET;
    return 0;
}
short CUGCell::GetBorder() const { return (m_propSetFlags & UGCELL_BORDERSTYLE_SET) ? m_borderStyle : (short)0; }
int CUGCell::SetBorderColor(CPen* pen)
{
    // Only the pointer is kept and the cell never deletes the pen, so the pen must outlive each
    // cell that refers to it. The same holds for the font and the bitmap.
    m_borderPen = pen;
    m_propSetFlags |= UGCELL_BORDER_SET;
    return 0;
}
CPen* CUGCell::GetBorderColor() const { return (m_propSetFlags & UGCELL_BORDER_SET) ? m_borderPen : nullptr; }
int CUGCell::SetFont(CFont* font)
{
    m_font = font;
    m_propSetFlags |= UGCELL_FONT_SET;
    return 0;
}
CFont* CUGCell::GetFont() const { return (m_propSetFlags & UGCELL_FONT_SET) ? m_font : nullptr; }
int CUGCell::SetBitmap(CBitmap* bitmap)
{
    m_bitmap = bitmap;
    m_propSetFlags |= UGCELL_BITMAP_SET;
    return 0;
}
CBitmap* CUGCell::GetBitmap() const { return (m_propSetFlags & UGCELL_BITMAP_SET) ? m_bitmap : nullptr; }
int CUGCell::SetXPStyle(long code)
{
    m_themeCode = code;
    m_propSetFlags |= UGCELL_XPSTYLE_SET;
    return 0;
}

// ---- behaviour ----

int CUGCell::SetReadOnly(BOOL readOnly)
{
    m_readOnly = readOnly ? 1 : 0;
    m_propSetFlags |= UGCELL_READONLY_SET;
    return 0;
}
BOOL CUGCell::GetReadOnly() const { return (m_propSetFlags & UGCELL_READONLY_SET) ? m_readOnly : 0; }
int CUGCell::SetCellTypeIndex(int index)
{
    m_cellTypeIndex = index;
    m_propSetFlags |= UGCELL_CELLTYPE_SET;
    return 0;
}
// An unset index reads as 0, although the field itself starts at -1.
int CUGCell::GetCellTypeIndex() const { return (m_propSetFlags & UGCELL_CELLTYPE_SET) ? m_cellTypeIndex : 0; }
int CUGCell::SetCellTypeStyle(long style)
{
    m_cellTypeStyle = style;
    m_propSetFlags |= UGCELL_CELLTYPEEX_SET;
    return 0;
}
long CUGCell::GetCellTypeStyle() const { return (m_propSetFlags & UGCELL_CELLTYPEEX_SET) ? m_cellTypeStyle : 0; }
int CUGCell::SetParam(long param)
{
    m_param = param;
    m_propSetFlags |= UGCELL_PARAM_SET;
    return 0;
}
long CUGCell::GetParam() const { return (m_propSetFlags & UGCELL_PARAM_SET) ? m_param : -1; }

int CUGCell::SetJoinInfo(BOOL origin, int colOffset, long rowOffset)
{
    m_joinOrigin = origin;
    m_joinColOffset = colOffset;
    m_joinRowOffset = rowOffset;
    m_propSetFlags |= UGCELL_JOIN_SET;
    return 0;
}

// Returns 1 and leaves the outputs untouched when the cell has no join. Null may be passed for
// outputs the caller does not need.
int CUGCell::GetJoinInfo(BOOL* origin, int* colOffset, long* rowOffset) const
{
    if (!(m_propSetFlags & UGCELL_JOIN_SET)) return 1;
    if (origin) *origin = m_joinOrigin;
    if (colOffset) *colOffset = m_joinColOffset;
    if (rowOffset) *rowOffset = m_joinRowOffset;
    return 0;
}

int CUGCell::SetFormatObject(CUGCellFormat* format)
{
    m_format = format;
    m_propSetFlags |= UGCELL_FORMAT_SET;
    return 0;
}
CUGCellFormat* CUGCell::GetFormatObject() const { return (m_propSetFlags & UGCELL_FORMAT_SET) ? m_format : nullptr; }
int CUGCell::SetStyleCell(CUGCell* style)
{
    m_styleCell = style;
    m_propSetFlags |= UGCELL_STYLE_SET;
    return 0;
}
CUGCell* CUGCell::GetStyleCell() const { return (m_propSetFlags & UGCELL_STYLE_SET) ? m_styleCell : nullptr; }

int CUGCell::SetExtraMemory(void* block, long length)
{
    // The block is freed in ClearMemory with delete[], not in the destructor.
    m_extraMemory = block;
    m_extraMemoryLength = length;
    m_propSetFlags |= UGCELL_EXTRAMEMORY_SET;
    return 0;
}
void* CUGCell::GetExtraMemory() const { return (m_propSetFlags & UGCELL_EXTRAMEMORY_SET) ? m_extraMemory : nullptr; }
long CUGCell::GetExtraMemoryLength() const
{
    return (m_propSetFlags & UGCELL_EXTRAMEMORY_SET) ? m_extraMemoryLength : 0;
}

// ---- copying ----

void CUGCell::CopyProperties(CUGCell* g, CUGCell* r)
{
    r->m_useThemes = g->m_useThemes;
    const DWORD f = g->m_propSetFlags;
    // Flags are merged, not replaced: a receiver with 0x80 and a giver with 0x100 ends up with
    // 0x180. Callers that want an exact copy assign the flags first.
    r->m_propSetFlags |= f;
    if (f & UGCELL_TEXT_SET)
    {
        // One bit covers both members, so they must travel together; a copied numeric cell formats
        // its text from m_number.
        r->m_text = g->m_text;
        r->m_number = g->m_number;
    }
    if (f & UGCELL_MASK_SET) r->m_mask = g->m_mask;
    if (f & UGCELL_LABEL_SET) r->m_label = g->m_label;
    if (f & UGCELL_DATATYPE_SET) r->m_dataType = g->m_dataType;
    if (f & UGCELL_PARAM_SET) r->m_param = g->m_param;
    if (f & UGCELL_CELLTYPE_SET) r->m_cellTypeIndex = g->m_cellTypeIndex;
    if (f & UGCELL_CELLTYPEEX_SET) r->m_cellTypeStyle = g->m_cellTypeStyle;
    if (f & UGCELL_TEXTCOLOR_SET) r->m_textColor = g->m_textColor;
    if (f & UGCELL_BACKCOLOR_SET) r->m_backColor = g->m_backColor;
    if (f & UGCELL_HTEXTCOLOR_SET) r->m_highlightTextColor = g->m_highlightTextColor;
    if (f & UGCELL_HBACKCOLOR_SET) r->m_highlightBackColor = g->m_highlightBackColor;
    if (f & UGCELL_BORDERSTYLE_SET) r->m_borderStyle = g->m_borderStyle;
    if (f & UGCELL_BORDER_SET) r->m_borderPen = g->m_borderPen;
    if (f & UGCELL_FONT_SET) r->m_font = g->m_font;
    if (f & UGCELL_BITMAP_SET) r->m_bitmap = g->m_bitmap;
    if (f & UGCELL_ALIGNMENT_SET) r->m_alignment = g->m_alignment;
    if (f & UGCELL_EXTRAMEMORY_SET)
    {
        r->m_extraMemory = g->m_extraMemory;
        r->m_extraMemoryLength = g->m_extraMemoryLength;
    }
    else
    {
        r->m_extraMemory = nullptr;
        g->m_extraMemory = nullptr;
    }
    if (f & UGCELL_JOIN_SET)
    {
        r->m_joinOrigin = g->m_joinOrigin;
        r->m_joinRowOffset = g->m_joinRowOffset;
        r->m_joinColOffset = g->m_joinColOffset;
    }
    if (f & UGCELL_FORMAT_SET) r->m_format = g->m_format;
    if (f & UGCELL_STYLE_SET) r->m_styleCell = g->m_styleCell;
    if (f & UGCELL_READONLY_SET) r->m_readOnly = g->m_readOnly;
    if (f & UGCELL_NUMBERDEC_SET) r->m_numberDecimals = g->m_numberDecimals;
    if (f & UGCELL_XPSTYLE_SET) r->m_themeCode = g->m_themeCode;
    // The saved copy has no bit of its own and is handed over as a shared pointer, whatever the
    // flags say.
    r->m_savedCopy = g->m_savedCopy;
}

int CUGCell::CopyInfoTo(CUGCell* dest)
{
    if (!dest || dest == this) return 0;
    // Replacing the flags first makes the later merge change nothing, so properties this cell
    // lacks become unset in the destination.
    dest->m_propSetFlags = m_propSetFlags;
    CopyProperties(this, dest);
    return 0;
}

int CUGCell::CopyInfoFrom(CUGCell* source)
{
    if (!source || source == this) return 0;
    m_propSetFlags = source->m_propSetFlags;
    CopyProperties(source, this);
    return 0;
}

int CUGCell::AddInfoTo(CUGCell* dest)
{
    if (!dest || dest == this) return 0;
    // The destination keeps its own properties where this cell has none, and this cell wins where
    // both have one. Layers are therefore added from the most general to the most specific.
    CopyProperties(this, dest);
    return 0;
}

int CUGCell::AddInfoFrom(CUGCell* source)
{
    if (!source || source == this) return 0;
    CopyProperties(source, this);
    return 0;
}

// ---- housekeeping ----

int CUGCell::ClearAll()
{
    ResetProperties();
    return 0;
}

int CUGCell::SaveCopy()
{
    // The old copy is deleted and its pointer cleared before CopyProperties runs, since that call
    // passes the pointer on to the new copy.
    delete m_savedCopy;
    m_savedCopy = nullptr;
    CUGCell* copy = new CUGCell;
    copy->m_propSetFlags = m_propSetFlags;
    CopyProperties(this, copy);
    copy->m_savedCopy = nullptr; // the copy must not point at itself or at the old copy
    m_savedCopy = copy;
    return 0;
}

// Frees what the cell owns. Cells that received the pointers through copying still hold the old
// addresses and must not use them afterwards. A second call on the same cell does nothing, because
// both pointers are null by then.
int CUGCell::ClearMemory()
{
    delete m_savedCopy;
    m_savedCopy = nullptr;
    m_propSetFlags &= ~UGCELL_EXTRAMEMORY_SET;
    delete[] static_cast<BYTE*>(m_extraMemory);
    m_extraMemory = nullptr;
    m_extraMemoryLength = 0;
    return 0;
}
