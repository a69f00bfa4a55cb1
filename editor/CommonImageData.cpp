/*
 * A list that owns heap-allocated image records: it deletes them on removal and destruction, and
 * copies them one by one.
 */
#include "CommonImageData.h"

CCommonImageData::CCommonImageData(const CString& imagePath)
    : m_nX(0), m_nY(0), m_nWidth(0), m_nHeight(0), m_fAlpha(1.0f), m_fScale(1.0f), m_strImagePath(imagePath)
{
}

CCommonImageDataList::~CCommonImageDataList() { RemoveAll(); }

// Takes ownership, so the record must come from new and must not be added twice.
void CCommonImageDataList::Add(CCommonImageData* record) { m_records.Add(record); }

CCommonImageData* CCommonImageDataList::GetAt(INT_PTR index) const
{
    ENSURE_ARG(index >= 0 && index < m_records.GetSize());
    return m_records.GetAt(index);
}

// Later records move down by one index.
void CCommonImageDataList::RemoveAt(INT_PTR index)
{
    ENSURE_ARG(index >= 0 && index < m_records.GetSize());
    delete m_records.GetAt(index);
    m_records.RemoveAt(index);
}

void CCommonImageDataList::RemoveAll()
{
    for (INT_PTR i = 0; i < m_records.GetSize(); ++i) delete m_records.GetAt(i);
    m_records.RemoveAll();
}

void CCommonImageDataList::Copy(const CCommonImageDataList& other)
{
    // RemoveAll would otherwise delete the very records about to be copied.
    if (&other == this) return;
    RemoveAll();
    for (INT_PTR i = 0; i < other.m_records.GetSize(); ++i)
        m_records.Add(new CCommonImageData(*other.m_records.GetAt(i)));
}
