#pragma once
// A text overlay as its source keeps it: position, size and font in frame pixels.
#include <afx.h>
#include <afxtempl.h>

class CGDIText;

// Panel pixels per frame pixel; the edit panel sets them from its background, the composer
// resets them to 1.0.
extern float g_fZoomX;
extern float g_fZoomY;

class CCommonTextData
{
public:
    CCommonTextData();
    CCommonTextData(const CCommonTextData& other);
    CCommonTextData& operator=(const CCommonTextData&) = delete;

    void SetRect(int x, int y, int width, int height);
    void SetText(const CString& text) { m_strText = text; }
    void SetFaceName(const CString& face) { m_strFaceName = face; }
    void FromTextObject(const CGDIText& text);

    int m_nX;
    int m_nY;
    int m_nWidth;
    int m_nHeight;
    int m_nFontSize;
    COLORREF m_crColor;
    int m_bBold;
    int m_bItalic;
    int m_bStrikeOut;
    int m_bUnderline;
    CString m_strFaceName;
    CString m_strText;
    float m_fVerticalPos; // top of the text / panel height, written while dragged
};

// Owns its records, in insertion order; the index is the record's identity for the edit panel.
class CCommonTextDataList
{
public:
    CCommonTextDataList() = default;
    CCommonTextDataList(const CCommonTextDataList&) = delete;
    CCommonTextDataList& operator=(const CCommonTextDataList&) = delete;
    ~CCommonTextDataList();

    void Add(CCommonTextData* record);
    CCommonTextData* GetAt(INT_PTR index) const;
    void RemoveAt(INT_PTR index);
    void RemoveAll();
    void Copy(const CCommonTextDataList& other);
    INT_PTR GetCount() const { return m_records.GetSize(); }

private:
    CTypedPtrArray<CPtrArray, CCommonTextData*> m_records;
};
