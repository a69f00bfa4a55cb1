#pragma once
// One bitmap button acting as a tab strip: equal zones across the button select pages, the strip
// bitmap shows which tab is selected, and each tab carries its page's caption.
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
    // A tab's caption: its page's window text (the caption of the page's template), as property
    // pages name their tabs; empty without a page.
    CString GetTabCaption(int index) const;
    // Where tab `index` writes its caption: its zone of the strip inside the tab's edges, below the
    // top edge of its face (the selected tab stands higher than the others). Empty with no tabs.
    CRect CaptionRect(int index) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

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
