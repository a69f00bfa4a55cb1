// Row objects of the report list and the tree base.
#include "portable/shell/UIListCtrlData.h"

// Rows keep parallel per-column arrays of colours, fonts and cell objects, and string rows add an
// array of texts. SetColumnCount sizes the arrays and only enlarges them, so indexes that were
// valid stay valid, and most accessors pass through CheckColumn before they touch an array. A row
// owns its fonts and cell objects and frees them in its destructor, while the application's value
// is freed only through DeleteExtData. CUIObjList ties this together by calling DeleteExtData on
// each row before deleting it.
IMPLEMENT_DYNAMIC(CUIListCellObject, CObject)
IMPLEMENT_DYNAMIC(CUIListCtrlData, CObject)
IMPLEMENT_DYNAMIC(CUIStrListCtrlData, CUIListCtrlData)

CUIListCellObject::~CUIListCellObject() {}

namespace
{
const int kMinCells = 50;
}

// The virtual call made here reaches only this class's SetColumnCount, because a derived part does
// not exist yet during base construction. A derived class with its own arrays has to size them in
// its own constructor.
CUIListCtrlData::CUIListCtrlData(int nCols) : m_dwExtData(0), m_bAutoDelete(0), m_bDeleted(0) { SetColumnCount(nCols); }

// The user value is left alone here even when auto-delete is set, so code that deletes a row calls
// DeleteExtData first.
CUIListCtrlData::~CUIListCtrlData()
{
    for (INT_PTR i = 0; i < m_arFonts.GetSize(); ++i) delete m_arFonts[i];
    for (INT_PTR i = 0; i < m_arCellObjects.GetSize(); ++i) delete m_arCellObjects[i];
}

void CUIListCtrlData::SetColumnCount(int nCols)
{
    // A negative count is treated as 0. With 3 columns there are 3 background entries but 50 of
    // the others; growing to 5 adds background entries 3 and 4 and gives the existing text entries
    // 3 and 4 the window-text colour. A smaller count changes nothing.
    if (nCols < 0) nCols = 0;
    // Background colours: one per column; text colours, fonts and cell objects at least 50, the
    // colours of real columns the system's.
    INT_PTR nOldBk = m_arBkColours.GetSize();
    if (nCols > nOldBk)
    {
        m_arBkColours.SetSize(nCols);
        for (INT_PTR i = nOldBk; i < nCols; ++i) m_arBkColours[i] = ::GetSysColor(COLOR_WINDOW);
    }
    INT_PTR nCells = nCols > kMinCells ? nCols : kMinCells;
    INT_PTR nOldText = m_arTextColours.GetSize();
    if (nCells > nOldText)
    {
        m_arTextColours.SetSize(nCells);
        for (INT_PTR i = nOldText; i < nCells; ++i) m_arTextColours[i] = 0;
    }
    // Columns that became real get the window-text colour (entries past the old columns were 0).
    for (INT_PTR i = nOldBk; i < nCols; ++i) m_arTextColours[i] = ::GetSysColor(COLOR_WINDOWTEXT);
    INT_PTR nOldFonts = m_arFonts.GetSize();
    if (nCells > nOldFonts)
    {
        m_arFonts.SetSize(nCells);
        for (INT_PTR i = nOldFonts; i < nCells; ++i) m_arFonts[i] = NULL;
    }
    INT_PTR nOldCells = m_arCellObjects.GetSize();
    if (nCells > nOldCells)
    {
        m_arCellObjects.SetSize(nCells);
        for (INT_PTR i = nOldCells; i < nCells; ++i) m_arCellObjects[i] = NULL;
    }
}

void CUIListCtrlData::CheckColumn(int nCol, INT_PTR nSize)
{
    // The limit is passed in because the arrays differ in length: column 10 of a 3-column row is
    // valid for fonts and text colours but throws for background colours.
    if (nCol < 0 || nCol >= nSize) ::AfxThrowInvalidArgException();
}

void CUIListCtrlData::SetFont(const CFont* pFont, int nCol)
{
    if (pFont == NULL || pFont->m_hObject == NULL) return;
    LOGFONT lf;
    const_cast<CFont*>(pFont)->GetLogFont(&lf);
    INT_PTR first = nCol, last = nCol;
    if (nCol == -1)
    {
        first = 0;
        last = m_arFonts.GetSize() - 1;
    }
    else
        CheckColumn(nCol, m_arFonts.GetSize());
    // Each cell gets a CFont of its own, since the destructor and later calls delete the cells'
    // fonts one by one; a shared object would be deleted twice.
    for (INT_PTR i = first; i <= last; ++i)
    {
        delete m_arFonts[i];
        CFont* pCopy = new CFont;
        pCopy->CreateFontIndirect(&lf);
        m_arFonts[i] = pCopy;
    }
}

const CFont* CUIListCtrlData::GetFont(int nCol) const
{
    CheckColumn(nCol, m_arFonts.GetSize());
    return m_arFonts[nCol];
}

BOOL CUIListCtrlData::IsFontSet(int nCol) const
{
    if (nCol == -1)
    {
        // The whole array is checked, including the spare entries past the real columns, so one
        // SetFont for a single cell does not make this true.
        for (INT_PTR i = 0; i < m_arFonts.GetSize(); ++i)
            if (m_arFonts[i] == NULL || m_arFonts[i]->m_hObject == NULL) return FALSE;
        return m_arFonts.GetSize() > 0;
    }
    if (nCol < 0 || nCol >= m_arFonts.GetSize()) return FALSE;
    return m_arFonts[nCol] != NULL && m_arFonts[nCol]->m_hObject != NULL;
}

void CUIListCtrlData::SetTextColour(COLORREF colour, int nCol)
{
    if (nCol == -1)
    {
        for (INT_PTR i = 0; i < m_arTextColours.GetSize(); ++i) m_arTextColours[i] = colour;
        return;
    }
    CheckColumn(nCol, m_arTextColours.GetSize());
    m_arTextColours[nCol] = colour;
}

COLORREF CUIListCtrlData::GetTextColour(int nCol) const
{
    CheckColumn(nCol, m_arTextColours.GetSize());
    return m_arTextColours[nCol];
}

void CUIListCtrlData::SetBkColour(COLORREF colour, int nCol)
{
    if (nCol == -1)
    {
        for (INT_PTR i = 0; i < m_arBkColours.GetSize(); ++i) m_arBkColours[i] = colour;
        return;
    }
    CheckColumn(nCol, m_arBkColours.GetSize());
    m_arBkColours[nCol] = colour;
}

COLORREF CUIListCtrlData::GetBkColour(int nCol) const
{
    CheckColumn(nCol, m_arBkColours.GetSize());
    return m_arBkColours[nCol];
}

void CUIListCtrlData::SetCellObject(int nCol, CUIListCellObject* pObject)
{
    CheckColumn(nCol, m_arCellObjects.GetSize());
    // Setting the same object again must not delete it, or the array would keep a dangling
    // pointer.
    if (m_arCellObjects[nCol] != pObject) delete m_arCellObjects[nCol];
    m_arCellObjects[nCol] = pObject;
}

CUIListCellObject* CUIListCtrlData::GetCellObject(int nCol) const
{
    if (nCol < 0 || nCol >= m_arCellObjects.GetSize()) return NULL;
    return m_arCellObjects[nCol];
}

DWORD_PTR CUIListCtrlData::SetCellValue(int nCol, DWORD_PTR value)
{
    CUIListCellObject* pObject = GetCellObject(nCol);
    return pObject != NULL ? pObject->SetValue(value) : 0;
}

void CUIListCtrlData::DeleteExtData()
{
    // The value is deleted through CObject's virtual destructor, so auto-delete may only be set
    // for a pointer to a CObject. Clearing it afterwards makes a second call harmless.
    if (m_bAutoDelete && m_dwExtData != 0) delete reinterpret_cast<CObject*>(m_dwExtData);
    m_dwExtData = 0;
}

CUIStrListCtrlData::CUIStrListCtrlData(int nCols) : CUIListCtrlData(nCols) { m_arTexts.SetSize(nCols < 0 ? 0 : nCols); }

CUIStrListCtrlData::~CUIStrListCtrlData() {}

void CUIStrListCtrlData::SetColumnCount(int nCols)
{
    CUIListCtrlData::SetColumnCount(nCols);
    if (nCols > m_arTexts.GetSize()) m_arTexts.SetSize(nCols);
}

CString CUIStrListCtrlData::GetText(int nCol) const
{
    CheckColumn(nCol, m_arTexts.GetSize());
    return m_arTexts[nCol];
}

LPCTSTR CUIStrListCtrlData::GetTextPtr(int nCol) const
{
    CheckColumn(nCol, m_arTexts.GetSize());
    // The pointer leads into the row's own string and holds only until that text is changed or the
    // row is deleted.
    return m_arTexts[nCol];
}

BOOL CUIStrListCtrlData::SetText(int nCol, LPCTSTR pszText)
{
    CheckColumn(nCol, m_arTexts.GetSize());
    BOOL bHad = !m_arTexts[nCol].IsEmpty();
    m_arTexts[nCol] = pszText != NULL ? pszText : L"";
    return bHad;
}

CUIObjList::~CUIObjList() { RemoveAll(); }

void CUIObjList::RemoveAll()
{
    while (!IsEmpty())
    {
        // The row leaves the list before it is deleted, so the list does not hold a pointer to a
        // freed row at any point.
        CUIListCtrlData* pData = static_cast<CUIListCtrlData*>(RemoveHead());
        if (pData == NULL) continue;
        pData->DeleteExtData();
        delete pData;
    }
}
