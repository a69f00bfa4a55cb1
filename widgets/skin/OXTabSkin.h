#pragma once
// Tab element skins: a tab control and the up-down scroller it makes when its tabs do not fit.
// Classic leaves painting to the system (it only redraws vertical tab texts under XP visual
// styles); the flat looks draw the whole control through memory bitmaps: a flat strip, the selected
// tab raised in the face colour, separators between the others and flat scroller arrows.
#include <afxwin.h>
#include <afxcmn.h>

class COXSkinXP;
class COXSkin2003;

class COXTabSkin
{
public:
    virtual ~COXTabSkin() = default;
    virtual void DrawTabCtrl(CWnd* pTab) = 0;
    virtual void DrawScroller(CWnd* pUpDown) = 0;
    virtual void DrawBorder(CDC* pDC, LPRECT lpRect, CWnd* pTab) = 0;
    virtual void DrawNonClient(CWnd* pTab) = 0;
    virtual void AdjustDisplayRect(LPRECT lpRect, int nAmount, CWnd* pTab) = 0;
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItem, CWnd* pTab) = 0;
    virtual void FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pTab) = 0;
    virtual void DrawItemBorder(LPDRAWITEMSTRUCT lpDrawItem, CWnd* pTab) = 0;
};

class COXTabSkinClassic : public COXTabSkin
{
public:
    void DrawTabCtrl(CWnd* pTab) override;
    void DrawScroller(CWnd* pUpDown) override;
    void DrawBorder(CDC* pDC, LPRECT lpRect, CWnd* pTab) override;
    void DrawNonClient(CWnd* pTab) override;
    void AdjustDisplayRect(LPRECT lpRect, int nAmount, CWnd* pTab) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItem, CWnd* pTab) override;
    void FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pTab) override;
    void DrawItemBorder(LPDRAWITEMSTRUCT lpDrawItem, CWnd* pTab) override;
};

class COXTabSkinXP : public COXTabSkin
{
public:
    explicit COXTabSkinXP(COXSkinXP* pSkin);
    ~COXTabSkinXP() override;

    void DrawTabCtrl(CWnd* pTab) override;
    void DrawScroller(CWnd* pUpDown) override;
    void DrawBorder(CDC* pDC, LPRECT lpRect, CWnd* pTab) override;
    void DrawNonClient(CWnd* pTab) override;
    void AdjustDisplayRect(LPRECT lpRect, int nAmount, CWnd* pTab) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItem, CWnd* pTab) override;
    void FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pTab) override;
    void DrawItemBorder(LPDRAWITEMSTRUCT lpDrawItem, CWnd* pTab) override;

    // The scroller's arrow areas: (l, top, l + h - 1, bottom) and (l + h, top, l + 2h - 1, bottom)
    // with l = left + 2 and h half the width less 4.
    static void GetScrollerAreas(const CRect& rectClient, CRect& rectLeft, CRect& rectRight);

protected:
    // The strip beside the tabs and the scroller's background.
    virtual void FillStrip(CDC* pDC, const CRect& rect, BOOL bBottom);
    // A tab's face and its text colour.
    virtual void FillTab(CDC* pDC, const CRect& rect, BOOL bSelected, BOOL bBottom, COLORREF& clrText);
    virtual void DrawTabSeparator(CDC* pDC, int x, int yTop, int yBottom);

    COXSkinXP* m_pSkin;
    CPen m_penLine;
    CFont m_fontTab;
    CBrush m_brushArrow;
    CPen m_penArrow;
};

class COXTabSkin2003 : public COXTabSkinXP
{
public:
    explicit COXTabSkin2003(COXSkin2003* pSkin);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItem, CWnd* pTab) override;
    void FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pTab) override;

protected:
    void FillStrip(CDC* pDC, const CRect& rect, BOOL bBottom) override;
    void FillTab(CDC* pDC, const CRect& rect, BOOL bSelected, BOOL bBottom, COLORREF& clrText) override;
    void DrawTabSeparator(CDC* pDC, int x, int yTop, int yBottom) override;

    COXSkin2003* m_pSkin2003;
};

// The up-down control a skinned tab control makes when its tabs do not fit, painted by the tab
// skin; it repaints as the mouse moves over it and presses it, for the hot and pressed frames.
class COXTabScroller : public CWnd
{
public:
    COXTabScroller() = default;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// A tab control painted through the current look's tab skin (its own Classic one without a
// skinned application), holding its scroller once it has one.
class COXSkinnedTabCtrl : public CTabCtrl
{
    DECLARE_DYNAMIC(COXSkinnedTabCtrl)
public:
    COXSkinnedTabCtrl();
    ~COXSkinnedTabCtrl() override;

    COXTabSkin* GetTabSkin();
    COXTabScroller* GetScroller() { return &m_scroller; }
    BOOL IsScrollerAttached() const { return m_scroller.m_hWnd != NULL; }
    BOOL AttachScroller(HWND hUpDown);

protected:
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    COXTabScroller m_scroller;
    COXTabSkin* m_pTabSkin;
};
