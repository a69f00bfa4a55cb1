/*
 * Declares a cell as a set of optional properties, each with a value field and, for nearly all of
 * them, a bit in one flags word. Cells can be layered: the Add methods merge set properties into
 * another cell, while the Copy methods also replace its flags. Pens, fonts, bitmaps, format
 * objects and style cells are referenced, not owned. The saved copy and the extra block are freed
 * by an explicit ClearMemory call, not by the destructor.
 */
#pragma once
// One grid cell's properties. A property counts only when its bit is set in the flags word;
// unset properties read as their defaults.
#include <afxwin.h>

// Bits of the property flags word.
enum CellPropertyFlags : DWORD
{
    // Covers m_text and m_number alike: SetNumber raises it too, and GetNumber returns 0 without
    // it.
    UGCELL_TEXT_SET = 0x1,
    UGCELL_MASK_SET = 0x2,
    UGCELL_LABEL_SET = 0x4,
    UGCELL_DATATYPE_SET = 0x8,
    UGCELL_PARAM_SET = 0x10,
    UGCELL_CELLTYPE_SET = 0x20,
    UGCELL_CELLTYPEEX_SET = 0x40,
    UGCELL_TEXTCOLOR_SET = 0x80,
    UGCELL_BACKCOLOR_SET = 0x100,
    UGCELL_HTEXTCOLOR_SET = 0x200,
    UGCELL_HBACKCOLOR_SET = 0x400,
    UGCELL_BORDERSTYLE_SET = 0x800,
    UGCELL_BORDER_SET = 0x1000,
    UGCELL_FONT_SET = 0x2000,
    UGCELL_BITMAP_SET = 0x4000,
    UGCELL_ALIGNMENT_SET = 0x8000,
    UGCELL_EXTRAMEMORY_SET = 0x10000,
    UGCELL_JOIN_SET = 0x20000,
    UGCELL_FORMAT_SET = 0x200000,
    UGCELL_STYLE_SET = 0x800000,
    UGCELL_READONLY_SET = 0x1000000,
    UGCELL_NUMBERDEC_SET = 0x2000000,
    // A switch rather than a mark for a stored value: while it is on, numbers are shown without
    // the locale's separators. It travels with the other flags when cells are copied.
    UGCELL_DONOT_LOCALIZE = 0x4000000,
    UGCELL_XPSTYLE_SET = 0x8000000,
};

// Data types.
enum
{
    // The type decides where the value lives: number, time and currency are read from m_number,
    // the others are parsed from the text.
    UGCELLDATA_STRING = 1,
    UGCELLDATA_NUMBER = 2,
    UGCELLDATA_BOOL = 3,
    UGCELLDATA_TIME = 4,
    UGCELLDATA_CURRENCY = 5,
};

// Alignment bits.
enum
{
    UG_ALIGNLEFT = 0x1,
    UG_ALIGNRIGHT = 0x2,
    UG_ALIGNCENTER = 0x4,
    UG_ALIGNTOP = 0x8,
    UG_ALIGNBOTTOM = 0x10,
    UG_ALIGNVCENTER = 0x20,
};

// Border style bits.
enum
{
    // Styles are combined with OR and stored in a short, so a new bit above 0x4000 would make the
    // value negative.
    UG_BDR_LTHIN = 0x1,
    UG_BDR_TTHIN = 0x2,
    UG_BDR_RTHIN = 0x4,
    UG_BDR_BTHIN = 0x8,
    UG_BDR_LMEDIUM = 0x10,
    UG_BDR_TMEDIUM = 0x20,
    UG_BDR_RMEDIUM = 0x40,
    UG_BDR_BMEDIUM = 0x80,
    UG_BDR_LTHICK = 0x100,
    UG_BDR_TTHICK = 0x200,
    UG_BDR_RTHICK = 0x400,
    UG_BDR_BTHICK = 0x800,
    UG_BDR_RECESSED = 0x1000,
    UG_BDR_RAISED = 0x2000,
};

// Theme codes of the grid's own elements.
enum
{
    UGCELL_THEME_CELL = 16,
    UGCELL_THEME_TOPHEADING = 32,
    UGCELL_THEME_SIDEHEADING = 64,
    UGCELL_THEME_HEADING = 128,
};

// Needed because the format class below takes a cell pointer before the cell class is defined.
class CUGCell;

// An object that reformats a composed cell (set through the format-object property).
class CUGCellFormat : public CObject
{
public:
    virtual ~CUGCellFormat() {}
    // Receives a cell it may change. CUGCell only stores the pointer to the format object and does
    // not call this itself.
    virtual void ApplyDisplayFormat(CUGCell* cell) = 0;
};

class CUGCell : public CObject
{
public:
    CUGCell();
    virtual ~CUGCell();
    // A plain copy would bypass the flags, so copies go through CopyInfoTo, CopyInfoFrom and the
    // Add methods.
    CUGCell(const CUGCell&) = delete;
    CUGCell& operator=(const CUGCell&) = delete;

    // Text and number.
    int SetText(LPCTSTR text);
    // Not const, because a numeric cell rebuilds m_text here.
    LPCTSTR GetText();
    int GetTextLength() const;
    int SetNumber(double number);
    double GetNumber();
    int SetNumberDecimals(int decimals);
    int GetNumberDecimals() const;
    int SetLabel(LPCTSTR text);
    LPCTSTR GetLabel() const;
    int GetLabelText(CString* out) const;
    int SetMask(LPCTSTR mask);
    LPCTSTR GetMask() const;
    short GetDataType() const;
    int SetDataType(short type);
    int SetDoNotLocalize(BOOL on);

    // Appearance.
    int SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    int SetBackColor(COLORREF color);
    COLORREF GetBackColor() const;
    int SetHighlightTextColor(COLORREF color);
    COLORREF GetHighlightTextColor() const;
    int SetHighlightBackColor(COLORREF color);
    COLORREF GetHighlightBackColor() const;
    int SetAlignment(short alignment);
    short GetAlignment() const;
    int SetBorder(short style);
    short GetBorder() const;
    int SetBorderColor(CPen* pen);
    CPen* GetBorderColor() const;
    int SetFont(CFont* font);
    CFont* GetFont() const;
    int SetBitmap(CBitmap* bitmap);
    CBitmap* GetBitmap() const;
    int SetXPStyle(long code);
    // Reads the field without testing its bit, so it returns the stored code even when
    // UGCELL_XPSTYLE_SET is cleared.
    long GetXPStyle() const { return m_themeCode; }
    int SetUseThemes(BOOL use)
    {
        // Has no bit in the flags word; each copy or merge overwrites the receiver's value.
        m_useThemes = use ? 1 : 0;
        return 0;
    }
    BOOL UseThemes() const { return m_useThemes; }

    // Behaviour.
    int SetReadOnly(BOOL readOnly);
    BOOL GetReadOnly() const;
    int SetCellTypeIndex(int index);
    int GetCellTypeIndex() const;
    int SetCellTypeStyle(long style);
    long GetCellTypeStyle() const;
    int SetParam(long param);
    long GetParam() const;
    int SetJoinInfo(BOOL origin, int colOffset, long rowOffset);
    int GetJoinInfo(BOOL* origin, int* colOffset, long* rowOffset) const;
    int SetFormatObject(CUGCellFormat* format);
    CUGCellFormat* GetFormatObject() const;
    int SetStyleCell(CUGCell* style);
    CUGCell* GetStyleCell() const;
    int SetExtraMemory(void* block, long length); // the cell takes the block (allocated with new BYTE[])
    void* GetExtraMemory() const;
    long GetExtraMemoryLength() const;

    // Flags.
    int IsPropertySet(DWORD bits) const { return (m_propSetFlags & bits) ? 1 : 0; }
    int SetPropertyFlags(DWORD flags)
    {
        // Replaces the whole word and leaves the values alone. Clearing a bit hides a value, and
        // setting it again brings back whatever the field holds.
        m_propSetFlags = flags;
        return 0;
    }
    DWORD GetPropertyFlags() const { return m_propSetFlags; }

    // Copying.
    int CopyInfoTo(CUGCell* dest);
    int CopyInfoFrom(CUGCell* source);
    int AddInfoTo(CUGCell* dest);
    int AddInfoFrom(CUGCell* source);

    // Housekeeping.
    int ClearAll();
    int SaveCopy();
    CUGCell* GetSavedCopy() const { return m_savedCopy; }
    // Swaps the pointer only and deletes nothing, so the caller decides what happens to the
    // previous copy.
    void SetSavedCopy(CUGCell* copy) { m_savedCopy = copy; }
    int ClearMemory();
    int ParseNumber(LPCTSTR text, double* number) const;

private:
    void ResetProperties();
    static void CopyProperties(CUGCell* giver, CUGCell* receiver);
    CString FormatNumberText() const;

    CUGCell* m_savedCopy = nullptr;
    // Decides which of the fields below count; a field whose bit is down may hold an old value.
    DWORD m_propSetFlags = 0;
    BOOL m_useThemes = 1;
    CUGCellFormat* m_format = nullptr;
    CUGCell* m_styleCell = nullptr;
    // Also holds the date of a time cell and the amount of a currency cell.
    double m_number = 0.0;
    // In a numeric cell this is only the last formatted result and may be empty.
    CString m_text;
    CString m_label;
    CString m_mask;
    short m_dataType = UGCELLDATA_STRING;
    BOOL m_readOnly = 0;
    long m_param = -1;
    int m_numberDecimals = 0;
    int m_cellTypeIndex = -1;
    long m_cellTypeStyle = -1;
    // The zeros of the four colours are replaced at once, as the constructor calls
    // ResetProperties.
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    COLORREF m_highlightTextColor = 0;
    COLORREF m_highlightBackColor = 0;
    short m_borderStyle = 0;
    CPen* m_borderPen = nullptr;
    CFont* m_font = nullptr;
    CBitmap* m_bitmap = nullptr;
    short m_alignment = UG_ALIGNLEFT;
    // Deleted as a BYTE array, so a block from any other allocation must not be stored here.
    void* m_extraMemory = nullptr;
    long m_extraMemoryLength = 0;
    BOOL m_joinOrigin = 0;
    long m_joinRowOffset = -1;
    int m_joinColOffset = -1;
    BYTE m_reservedFlag = 0;
    long m_reservedValue = 0;
    long m_themeCode = UGCELL_THEME_CELL;
};
