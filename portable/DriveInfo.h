// The capacity bar of the portable-player file manager: a static control that shows a drive's
// size as a pie of used and free space with three lines of text.
#pragma once
#include <afxwin.h>

class CDriveInfo : public CStatic
{
    DECLARE_DYNAMIC(CDriveInfo)
public:
    static constexpr COLORREF BACKGROUND_COLOUR = 0xF0F2F3;
    static constexpr COLORREF USED_COLOUR = 0xFF4242;
    static constexpr COLORREF FREE_COLOUR = 0xFF14FF;

    CDriveInfo();
    ~CDriveInfo() override;

    // Any path on the drive; NULL or empty shows nothing. Queries the space and repaints.
    void SetDrive(LPCTSTR lpszPath);
    CString GetDrive() const { return m_strDrive; }
    ULONGLONG GetTotalBytes() const { return m_nTotal; }
    ULONGLONG GetUsedBytes() const { return m_nUsed; }
    ULONGLONG GetFreeBytes() const { return m_nFree; }

    // The pie and the legend as WM_PAINT draws them, into any device context.
    void DrawPie(CDC* pDC);
    void DrawLegend(CDC* pDC);

    // One legend line: `lpszLabel` ("Capacity", "Used" or "Free") and the size in the unit its
    // value calls for, such as "Used: 1024.00 MB".
    static CString FormatSize(LPCTSTR lpszLabel, ULONGLONG nBytes);

protected:
    // The drive's total, used and free bytes; all 0 when the drive cannot be queried.
    virtual void QuerySpace(ULONGLONG* pTotal, ULONGLONG* pUsed, ULONGLONG* pFree);

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strDrive;
    ULONGLONG m_nUsed;
    ULONGLONG m_nTotal;
    ULONGLONG m_nFree;
};
