// The row objects of the owner-drawn report list (one per row, also the row's item data) and of
// the tree base (one per item, one column): per-cell colours, fonts and cell objects, the
// application's value, and for string rows the column texts and a description line.
#pragma once
#include <afxwin.h>
#include <afxcoll.h>
#include <afxtempl.h>

// A cell object paints one cell itself; a derived list may give cells such objects.
class CUIListCellObject : public CObject
{
    DECLARE_DYNAMIC(CUIListCellObject)
public:
    CUIListCellObject() : m_value(0) {}
    ~CUIListCellObject() override;
    // Answers the previous value.
    DWORD_PTR SetValue(DWORD_PTR value)
    {
        DWORD_PTR old = m_value;
        m_value = value;
        return old;
    }
    DWORD_PTR GetValue() const { return m_value; }
    virtual void Draw(CDC* pDC, CRect rcCell, bool bSelected) = 0;

protected:
    DWORD_PTR m_value;
};

class CUIListCtrlData : public CObject
{
    DECLARE_DYNAMIC(CUIListCtrlData)
public:
    // Arrays sized for nCols columns (fonts, text colours and cell objects at least 50).
    explicit CUIListCtrlData(int nCols);
    ~CUIListCtrlData() override;
    CUIListCtrlData(const CUIListCtrlData&) = delete;
    CUIListCtrlData& operator=(const CUIListCtrlData&) = delete;

    // Grows every per-cell array for a list that now has nCols columns.
    virtual void SetColumnCount(int nCols);

    // A copy of the font in one cell, or in every cell for -1.
    void SetFont(const CFont* pFont, int nCol = -1);
    const CFont* GetFont(int nCol) const;
    // True when that cell has a font; for -1, when every cell has one.
    BOOL IsFontSet(int nCol) const;
    void SetTextColour(COLORREF colour, int nCol = -1);
    COLORREF GetTextColour(int nCol) const;
    void SetBkColour(COLORREF colour, int nCol = -1);
    COLORREF GetBkColour(int nCol) const;
    // The cell's object (owned); setting one deletes the previous.
    void SetCellObject(int nCol, CUIListCellObject* pObject);
    CUIListCellObject* GetCellObject(int nCol) const;
    // Stores the value in the cell object (when there is one) and answers the previous value.
    DWORD_PTR SetCellValue(int nCol, DWORD_PTR value);

    DWORD_PTR GetExtData() const { return m_dwExtData; }
    void SetExtData(DWORD_PTR value) { m_dwExtData = value; }
    BOOL IsAutoDelete() const { return m_bAutoDelete; }
    void SetAutoDelete(BOOL bAutoDelete) { m_bAutoDelete = bAutoDelete ? 1 : 0; }
    BOOL IsDeleted() const { return m_bDeleted; }
    void SetDeleted(BOOL bDeleted) { m_bDeleted = bDeleted ? 1 : 0; }
    // Deletes the user value when the row owns it (a CObject).
    void DeleteExtData();

    int GetColumnCount() const { return static_cast<int>(m_arBkColours.GetSize()); }

protected:
    static void CheckColumn(int nCol, INT_PTR nSize);

    CArray<COLORREF, COLORREF> m_arBkColours;
    CArray<COLORREF, COLORREF> m_arTextColours;
    CArray<CFont*, CFont*> m_arFonts;
    DWORD_PTR m_dwExtData;
    CArray<CUIListCellObject*, CUIListCellObject*> m_arCellObjects;
    BYTE m_bAutoDelete;
    BYTE m_bDeleted;
};

class CUIStrListCtrlData : public CUIListCtrlData
{
    DECLARE_DYNAMIC(CUIStrListCtrlData)
public:
    explicit CUIStrListCtrlData(int nCols);
    ~CUIStrListCtrlData() override;

    void SetColumnCount(int nCols) override;
    // The column text; an invalid-argument error outside the columns.
    CString GetText(int nCol) const;
    // Answers whether the replaced text was not empty.
    BOOL SetText(int nCol, LPCTSTR pszText);
    LPCTSTR GetTextPtr(int nCol) const;
    const CString& GetDescription() const { return m_sDescription; }
    void SetDescription(LPCTSTR pszText) { m_sDescription = pszText; }

protected:
    CStringArray m_arTexts;
    CString m_sDescription;
};

// The rows of one report list; removing them deletes each row (and a user value it owns).
class CUIObjList : public CObList
{
    DECLARE_DYNCREATE(CUIObjList)
public:
    CUIObjList() : CObList(10) {}
    ~CUIObjList() override;
    void RemoveAll();
};
