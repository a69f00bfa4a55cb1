#pragma once
// The status-bar skins of the three looks. Classic lets the control paint itself and only adds the
// panes' bitmap items; the flat looks paint the whole bar: background, pane frames (Office XP) or
// separators (Office 2003), the lock-key indicators and the size grip.
#include "widgets/skin/OXFrameSkin.h"

class COXSkin2003;

class COXStatusbarSkinClassic : public COXStatusbarSkin
{
public:
    void OnPaint(COXPaneStatusBar* pStatusBar) override;
    void DrawBackground(CDC* pDC, COXPaneStatusBar* pStatusBar) override;
    void DrawPaneBorders(CDC* pDC, COXPaneStatusBar* pStatusBar) override;
    void DrawGripper(CDC* pDC, COXPaneStatusBar* pStatusBar) override;
};

class COXStatusbarSkinXP : public COXStatusbarSkin
{
public:
    explicit COXStatusbarSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {}
    void OnPaint(COXPaneStatusBar* pStatusBar) override;
    void DrawBackground(CDC* pDC, COXPaneStatusBar* pStatusBar) override;
    void DrawPaneBorders(CDC* pDC, COXPaneStatusBar* pStatusBar) override;
    void DrawGripper(CDC* pDC, COXPaneStatusBar* pStatusBar) override;
    // A lock-key pane's text, in BTNTEXT when its key is on (bLit), else in the disabled colour.
    void DrawPaneText(CDC* pDC, const CRect& rect, COXPaneStatusBar* pStatusBar, int nIndex, BOOL bLit);

protected:
    // The pane's rectangle; the last pane ends its text width and margins after its left edge.
    static CRect PaneRect(COXPaneStatusBar* pStatusBar, int nIndex);
    // No grip in a frame that cannot be sized or is maximised.
    static BOOL HasGripper(COXPaneStatusBar* pStatusBar);
    // The background behind the panes (BTNFACE).
    virtual void FillBackground(CDC* pDC, const CRect& rect);

    COXSkinXP* m_pSkin;
};

class COXStatusbarSkin2003 : public COXStatusbarSkinXP
{
public:
    explicit COXStatusbarSkin2003(COXSkin2003* pSkin);
    void DrawPaneBorders(CDC* pDC, COXPaneStatusBar* pStatusBar) override;
    void DrawGripper(CDC* pDC, COXPaneStatusBar* pStatusBar) override;
    // Top edge gradient (3 pixels), bottom edge gradient (5 pixels), the background between.
    void DrawBackgroundGradient(CDC* pDC, const CRect& rect);

protected:
    void FillBackground(CDC* pDC, const CRect& rect) override;
    COXSkin2003* m_pSkin2003;
};
