#pragma once
// One bitmap button acting as a tab strip: equal zones across the button select pages, and the
// strip bitmap shows which tab is selected.
#include <afxwin.h>
#include <afxtempl.h>
#include "widgets/ownerdraw/CButtonST.h"

class CBitmapTab : public CButtonST
{
public:
    CBitmapTab();
    ~CBitmapTab() override;

    DWORD SetTabBitmaps(UINT in, COLORREF transIn, UINT out, COLORREF transOut, UINT disabled, COLORREF transDisabled,
                        int tabCount);
    void AddPage(CDialog* page);
    void MovePages(const RECT& rect);
    void SelectPage(int index);
    int GetCurSel() const { return m_nCurrentPage; }
    int GetPageCount() const { return m_nPageCount; }
    // The page a client x coordinate selects, or -1 outside the strip or with no tabs.
    int TabFromX(int x) const;

protected:
    afx_msg BOOL OnClicked();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    CTypedPtrArray<CPtrArray, CDialog*> m_pages;
    UINT m_nBitmapBase;
    int m_nCurrentPage;
    int m_nTabCount;
    int m_nPageCount;
};
