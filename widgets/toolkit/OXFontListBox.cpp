/*
 * Fills a list box with the screen's fonts and shows each item in its own face. A fill has a fixed
 * order: enumeration makes records, sorting brings equal faces together, duplicates go, and each
 * record left gets a font and an item. The map owns those fonts and gives each one's index into
 * the record array, so measuring and drawing can find the record wherever the item sits; the
 * records must not move once the fonts exist. The helper variant keeps the selection over a fill
 * and lets its combo box choose the fonts.
 */
#include "widgets/toolkit/OXFontListBox.h"
#include "widgets/toolkit/OXFontComboBox.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(COXFontListBox, COXListBoxEx)
IMPLEMENT_DYNAMIC(COXFontListBoxHelper, COXFontListBox)

namespace
{
int CompareFaces(const void* pFirst, const void* pSecond)
{
    // Case is ignored here just as in RemoveDuplicateFaces, which relies on equal faces being
    // neighbours.
    return _wcsicmp(static_cast<const _tagOXLBFONTINFO*>(pFirst)->m_lf.lfFaceName,
                    static_cast<const _tagOXLBFONTINFO*>(pSecond)->m_lf.lfFaceName);
}
} // namespace

COXFontListBox::COXFontListBox() : m_mapFonts(10), m_nFontHeight(20), m_hFontDC(NULL), m_hDisplayDC(NULL)
{
    // The table size has to be set while the map is still empty.
    m_mapFonts.InitHashTable(17);
    m_imageTypes.Create(IDB_OXLB_FONTTYPE, 16, 0, RGB(192, 192, 192));
    SetImageList(&m_imageTypes);
    SetMaxMRU(6);
}

COXFontListBox::~COXFontListBox()
{
    // The window goes while the fonts its records point to still exist.
    if (::IsWindow(m_hWnd)) DestroyWindow();
    if (m_hDisplayDC != NULL) ::DeleteDC(m_hDisplayDC);
    DeleteFonts();
    m_imageTypes.DeleteImageList();
}

HDC COXFontListBox::GetFontDC() const { return m_hFontDC; }
int COXFontListBox::GetFontHeight() const { return m_nFontHeight; }
BOOL COXFontListBox::IncludeFont(const _tagOXLBFONTINFO* /*pFontInfo*/) { return TRUE; }

BOOL COXFontListBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // AddItem works out positions itself, so the control must not sort. The kept strings are what
    // GetText and FindStringExact read back.
    cs.style &= ~LBS_SORT;
    cs.style |= LBS_HASSTRINGS;
    return COXListBoxEx::PreCreateWindow(cs);
}

BOOL COXFontListBox::InitializeListBox() { return InitializeFontList(FALSE); }

BOOL COXFontListBox::InitializeFontList(BOOL bKeepSelection)
{
    int nSelection = -1;
    CString sSelection;
    if (bKeepSelection)
    {
        // The text is saved too, because after the refill the index alone can't tell whether the
        // face has moved.
        nSelection = (GetStyle() & LBS_MULTIPLESEL) ? -1 : GetCurSel();
        if (nSelection >= 0) GetText(nSelection, sSelection);
    }
    if (GetCount() > 0) ResetContent();
    if (!COXListBoxEx::InitializeListBox()) return FALSE;
    // Redrawing stops only after the early return above, so a failed initialisation doesn't leave
    // the list frozen.
    SetRedraw(FALSE);
    FillFontList();
    // This has to follow the fill, which empties the list.
    if (m_bSaveRestoreMRU) LoadMRU(OXLISTBOXEX_MRU_SECTION);
    if (bKeepSelection)
    {
        // The index first, as the list had it; the text when the stored MRU part moved the face.
        if (nSelection >= 0 && nSelection < GetCount())
        {
            CString sNow;
            GetText(nSelection, sNow);
            if (sNow != sSelection)
            {
                // If index 3 held face B and now shows face A while B sits at 0, the search gives
                // 0. If B is gone, the index stays 3.
                const int nFound = FindStringExact(-1, sSelection);
                if (nFound != LB_ERR) nSelection = nFound;
            }
        }
        SetCurSel(nSelection);
    }
    SetRedraw(TRUE);
    Invalidate();
    return TRUE;
}

void COXFontListBox::DeleteFonts()
{
    // List items hold plain pointers to these fonts, so callers remove the items or the window
    // first.
    POSITION pos = m_mapFonts.GetStartPosition();
    while (pos != NULL)
    {
        CFont* pFont = NULL;
        int nIndex = 0;
        m_mapFonts.GetNextAssoc(pos, pFont, nIndex);
        delete pFont;
    }
    m_mapFonts.RemoveAll();
}

BOOL COXFontListBox::IsSymbolFont(const LOGFONT& lf)
{
    if (lf.lfCharSet == SYMBOL_CHARSET) return TRUE;
    // Upper-casing makes the tests below ignore case. " EXTRAS" needs its leading space: "Foo
    // Extras" matches, "Extras" alone does not.
    CString sFace(lf.lfFaceName);
    sFace.MakeUpper();
    if (sFace.Find(_T("SYMBOL")) >= 0 || sFace.Find(_T("BATS")) >= 0 || sFace.Find(_T("BRAILLE")) >= 0 ||
        sFace.Find(_T(" EXTRAS")) >= 0)
        return TRUE;
    // Both words are required: "Line Draw" matches, "Outline" does not.
    return sFace.Find(_T("LINE")) >= 0 && sFace.Find(_T("DRAW")) >= 0;
}

void COXFontListBox::AddEnumeratedFont(const LOGFONT* pLogFont, DWORD dwFontType)
{
    _tagOXLBFONTINFO info;
    info.m_lf = *pLogFont;
    info.m_dwType = dwFontType;
    // A positive height asks for a cell height, 20 unless changed, and width 0 lets the font
    // mapper pick a matching width.
    info.m_lf.lfHeight = GetFontHeight();
    info.m_lf.lfWidth = 0;
    // Set before IncludeFont is asked, so an override can decide by it.
    info.m_bIsSymbol = IsSymbolFont(info.m_lf);
    if (IncludeFont(&info)) m_arrFontInfo.Add(info);
}

int CALLBACK COXFontListBox::EnumFontProc(const LOGFONT* pLogFont, const TEXTMETRIC* /*pTextMetric*/, DWORD dwFontType,
                                          LPARAM lParam)
{
    reinterpret_cast<COXFontListBox*>(lParam)->AddEnumeratedFont(pLogFont, dwFontType);
    // A nonzero result keeps the enumeration going, even when the font was turned down.
    return 1;
}

void COXFontListBox::SortFontRecords()
{
    // qsort moves records as raw bytes, so the struct must not gain members such as CString.
    if (m_arrFontInfo.GetSize() > 1)
        qsort(m_arrFontInfo.GetData(), (size_t)m_arrFontInfo.GetSize(), sizeof(_tagOXLBFONTINFO), &CompareFaces);
}

void COXFontListBox::RemoveDuplicateFaces()
{
    // Runs of one face end as one record: a TrueType one when the run has one.
    INT_PTR i = 1;
    while (i < m_arrFontInfo.GetSize())
    {
        if (_wcsicmp(m_arrFontInfo[i].m_lf.lfFaceName, m_arrFontInfo[i - 1].m_lf.lfFaceName) != 0)
        {
            ++i;
            continue;
        }
        // The index stays put after a removal, so the next neighbour is compared too. With raster,
        // TrueType, raster, i = 1 first removes record 0; the TrueType record is then at 0 and the
        // raster one at 1 is removed.
        if (m_arrFontInfo[i].m_dwType & TRUETYPE_FONTTYPE)
        {
            m_arrFontInfo.RemoveAt(i - 1);
        }
        else
        {
            m_arrFontInfo.RemoveAt(i);
        }
    }
}

void COXFontListBox::FillFontList()
{
    BeginWaitCursor();
    // The items go before DeleteFonts frees the fonts they point to.
    ResetContent();
    m_arrFontInfo.RemoveAll();
    DeleteFonts();

    HDC hScreenDC = ::GetDC(NULL);
    HDC hDC = hScreenDC;
    if (hDC == NULL)
    {
        // Fallback when there is no screen DC. This DC is kept for later fills and deleted in the
        // destructor, while the screen DC is released below.
        if (m_hDisplayDC == NULL) m_hDisplayDC = ::CreateDC(_T("DISPLAY"), NULL, NULL, NULL);
        m_hFontDC = m_hDisplayDC;
        hDC = m_hDisplayDC;
    }
    if (hDC != NULL) ::EnumFonts(hDC, NULL, &COXFontListBox::EnumFontProc, reinterpret_cast<LPARAM>(this));
    if (hScreenDC != NULL) ::ReleaseDC(NULL, hScreenDC);

    SortFontRecords();
    RemoveDuplicateFaces();

    for (int i = 0; i < (int)m_arrFontInfo.GetSize(); ++i)
    {
        const _tagOXLBFONTINFO& info = m_arrFontInfo[i];
        CFont* pFont = new CFont;
        if (!pFont->CreateFontIndirect(&info.m_lf))
        {
            // The face is still listed, with a NULL font; GetItemTextSize then measures it in the
            // list's own font.
            delete pFont;
            pFont = NULL;
        }
        else
            m_mapFonts.SetAt(pFont, i);
        _tagOXLISTBOXITEM item;
        item.m_pFont = pFont;
        item.m_nImageIndex = GetFontTypeImage(info.m_dwType);
        item.m_sTooltipText = info.m_lf.lfFaceName;
        AddString(info.m_lf.lfFaceName, OXLBI_FONT | OXLBI_IMAGE, item);
    }
    EndWaitCursor();
}

// The returned record is valid only until the next fill, which empties the array.
const _tagOXLBFONTINFO* COXFontListBox::FindFontRecord(CFont* pFont) const
{
    int nIndex = -1;
    if (pFont == NULL || !m_mapFonts.Lookup(pFont, nIndex)) return NULL;
    if (nIndex < 0 || nIndex >= (int)m_arrFontInfo.GetSize()) return NULL;
    return &m_arrFontInfo[nIndex];
}

int COXFontListBox::AddItem(LPCTSTR lpszText, UINT nMask, const _tagOXLISTBOXITEM& item)
{
    // Alphabetical order below the MRU part.
    const int nFirst = m_nLastMRUIndex + 1;
    // With two MRU items nFirst is 2. If "Arial" is at 2 and "Tahoma" at 3, "Courier" passes
    // "Tahoma", stops at "Arial" and goes in at 3. If nothing sorts before the text, it goes in at
    // nFirst.
    int nPosition = nFirst;
    for (int i = GetCount() - 1; i >= nFirst; --i)
    {
        CString sText;
        GetText(i, sText);
        if (sText.CompareNoCase(lpszText) <= 0)
        {
            nPosition = i + 1;
            break;
        }
    }
    return InsertString(nPosition, lpszText, nMask, item);
}

void COXFontListBox::GetItemTextSize(int nIndex, int& cx, int& cy)
{
    cx = cy = 0;
    if (!::IsWindow(m_hWnd) || (GetStyle() & LBS_HASSTRINGS) == 0) return;
    CString sText;
    GetText(ListIndex(nIndex), sText);
    CFont* pFont = GetItemFont(nIndex);
    const _tagOXLBFONTINFO* pInfo = FindFontRecord(pFont);
    if (pInfo != NULL && pInfo->m_bIsSymbol)
    {
        // Measured the way DrawItemText draws it, in brackets and in the list's font, so the size
        // fits what appears.
        sText = _T("[") + sText + _T("]");
        pFont = GetFont();
    }
    if (pFont == NULL) pFont = GetFont();
    CClientDC dc(this);
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    CRect rect(0, 0, 0, 0);
    dc.DrawText(sText, rect, DT_CALCRECT | DT_SINGLELINE);
    if (pOldFont != NULL) dc.SelectObject(pOldFont);
    // A height of 0 or above 5000 is treated as unusable, and the caller gets 0 for both sizes.
    if (rect.Height() == 0 || rect.Height() > 5000) return;
    cx = rect.Width();
    cy = rect.Height();
}

void COXFontListBox::DrawItemText(CDC* pDC, LPCTSTR lpszText, const CRect& rectText, COLORREF clrText, CFont* pFont)
{
    const _tagOXLBFONTINFO* pInfo = FindFontRecord(pFont);
    if (lpszText != NULL && lpszText[0] != 0 && pInfo != NULL && pInfo->m_bIsSymbol)
    {
        CString sText;
        sText.Format(_T("[%s]"), pInfo->m_lf.lfFaceName);
        COXListBoxEx::DrawItemText(pDC, sText, rectText, clrText, GetFont());
        return;
    }
    COXListBoxEx::DrawItemText(pDC, lpszText, rectText, clrText, pFont);
}

// ---- the drop-down list of the font combo ------------------------------------------------------

COXFontListBoxHelper::COXFontListBoxHelper() : m_pOwnerCombo(NULL) {}

const AFX_MSGMAP* COXFontListBoxHelper::GetBaseMessageMap() const { return COXFontListBox::GetThisMessageMap(); }

BOOL COXFontListBoxHelper::InitializeListBox() { return InitializeFontList(TRUE); }

BOOL COXFontListBoxHelper::IncludeFont(const _tagOXLBFONTINFO* pFontInfo)
{
    // With no owner set, every font is accepted.
    return m_pOwnerCombo != NULL ? m_pOwnerCombo->IncludeFont(pFontInfo) : TRUE;
}
