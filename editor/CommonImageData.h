#pragma once
// An image overlay as its source keeps it: position and drawn size in frame pixels.
#include <afx.h>
#include <afxtempl.h>

class CCommonImageData
{
public:
    explicit CCommonImageData(const CString& imagePath);
    CCommonImageData(const CCommonImageData& other) = default;
    CCommonImageData& operator=(const CCommonImageData&) = delete;

    int m_nX;
    int m_nY;
    int m_nWidth; // 0: not yet measured (a new image)
    int m_nHeight;
    float m_fAlpha;
    float m_fScale; // drawn width / the file's own width
    CString m_strImagePath;
};

class CCommonImageDataList
{
public:
    CCommonImageDataList() = default;
    CCommonImageDataList(const CCommonImageDataList&) = delete;
    CCommonImageDataList& operator=(const CCommonImageDataList&) = delete;
    ~CCommonImageDataList();

    void Add(CCommonImageData* record);
    CCommonImageData* GetAt(INT_PTR index) const;
    void RemoveAt(INT_PTR index);
    void RemoveAll();
    void Copy(const CCommonImageDataList& other);
    INT_PTR GetCount() const { return m_records.GetSize(); }

private:
    CTypedPtrArray<CPtrArray, CCommonImageData*> m_records;
};
