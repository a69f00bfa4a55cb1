#pragma once
// COXFontListBox: an extended list box that lists the screen's fonts, one item per face name, each
// drawn in a font of its own face with an image telling TrueType fonts from the others.
// COXFontListBoxHelper: the same list serving as the drop-down list of a font combo box.
#include "widgets/toolkit/OXListBoxEx.h"

// Bitmap of the two type images (16 x 16 each): 0 fonts that are not TrueType, 1 TrueType fonts.
#define IDB_OXLB_FONTTYPE 26360

// One enumerated font face.
struct _tagOXLBFONTINFO
{
    LOGFONT m_lf;     // as enumerated, with the list's font height and width 0
    DWORD m_dwType;   // RASTER_FONTTYPE, DEVICE_FONTTYPE, TRUETYPE_FONTTYPE bits
    BOOL m_bIsSymbol; // glyphs that are not text: listed by name in the list's own font
};

class COXFontComboBox;

class COXFontListBox : public COXListBoxEx
{
    DECLARE_DYNAMIC(COXFontListBox)
public:
    COXFontListBox();
    ~COXFontListBox() override;

    // Added virtual operations, in slot order.
    virtual HDC GetFontDC() const;
    virtual int GetFontHeight() const;
    virtual BOOL IncludeFont(const _tagOXLBFONTINFO* pFontInfo);

    BOOL InitializeListBox() override;
    int AddItem(LPCTSTR lpszText, UINT nMask, const _tagOXLISTBOXITEM& item) override;
    void GetItemTextSize(int nIndex, int& cx, int& cy) override;
    void DrawItemText(CDC* pDC, LPCTSTR lpszText, const CRect& rectText, COLORREF clrText, CFont* pFont) override;

    // Empties the list and fills it with the screen's fonts.
    void FillFontList();

    // The steps of a fill that need no window: one enumerated font becomes a record (when
    // IncludeFont agrees), the records are sorted by face and each face keeps one record.
    void AddEnumeratedFont(const LOGFONT* pLogFont, DWORD dwFontType);
    void SortFontRecords();
    void RemoveDuplicateFaces();
    // Whether a face's glyphs are not text: the symbol character set, or a face name holding
    // "SYMBOL", "BATS", "BRAILLE", " EXTRAS", or both "LINE" and "DRAW" (any case).
    static BOOL IsSymbolFont(const LOGFONT& lf);
    // The type image of a record: 1 for a TrueType font, 0 otherwise.
    static int GetFontTypeImage(DWORD dwFontType) { return dwFontType == TRUETYPE_FONTTYPE ? 1 : 0; }

    int GetFontRecordCount() const { return (int)m_arrFontInfo.GetSize(); }
    const _tagOXLBFONTINFO& GetFontRecord(int nIndex) const { return m_arrFontInfo[nIndex]; }
    // The record of a font this list made, or NULL.
    const _tagOXLBFONTINFO* FindFontRecord(CFont* pFont) const;
    CImageList& GetTypeImages() { return m_imageTypes; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The common part of both classes' initialisation; with bKeepSelection the selection the list
    // had (by index, or by text when the fill moved it) is put back before redrawing resumes.
    BOOL InitializeFontList(BOOL bKeepSelection);
    void DeleteFonts();

    static int CALLBACK EnumFontProc(const LOGFONT* pLogFont, const TEXTMETRIC* pTextMetric, DWORD dwFontType,
                                     LPARAM lParam);

    CArray<_tagOXLBFONTINFO, const _tagOXLBFONTINFO&> m_arrFontInfo;
    CMap<CFont*, CFont*, int, int> m_mapFonts; // owns the fonts
    int m_nFontHeight;
    HDC m_hFontDC;
    HDC m_hDisplayDC;
    CImageList m_imageTypes;
};

class COXFontListBoxHelper : public COXFontListBox
{
    DECLARE_DYNAMIC(COXFontListBoxHelper)
public:
    COXFontListBoxHelper();

    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

    BOOL InitializeListBox() override;
    BOOL IncludeFont(const _tagOXLBFONTINFO* pFontInfo) override;

    void SetOwnerCombo(COXFontComboBox* pOwnerCombo) { m_pOwnerCombo = pOwnerCombo; }
    COXFontComboBox* GetOwnerCombo() const { return m_pOwnerCombo; }

protected:
    COXFontComboBox* m_pOwnerCombo;
};
