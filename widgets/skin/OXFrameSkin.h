#pragma once
// Frame, status-bar and mini-frame element skins. The frame skin gives frame-like windows their
// background and border colours; the status-bar skin paints a pane status bar; the mini-frame skin
// paints the non-client area of a floating mini dock frame.
#include <afxwin.h>

class COXPaneStatusBar;
class COXSkinXP;
class COXSizableMiniDockFrameWnd;

class COXFrameSkin
{
public:
    virtual ~COXFrameSkin() = default;
    virtual void DrawBorder(CWnd* pWnd) = 0;
    virtual void AdjustClientRect(CRect& rect, BOOL bCalcValidRects) = 0;
    virtual COLORREF GetBackgroundColor() = 0;
    virtual COLORREF GetBorderColor() = 0;
};

class COXStatusbarSkin
{
public:
    virtual ~COXStatusbarSkin() = default;
    virtual void OnPaint(COXPaneStatusBar* pStatusBar) = 0;
    virtual void DrawBackground(CDC* pDC, COXPaneStatusBar* pStatusBar) = 0;
    virtual void DrawPaneBorders(CDC* pDC, COXPaneStatusBar* pStatusBar) = 0;
    virtual void DrawGripper(CDC* pDC, COXPaneStatusBar* pStatusBar) = 0;
};

class COXMiniFrameSkin
{
public:
    virtual ~COXMiniFrameSkin() = default;
    virtual void OnNcPaint(COXSizableMiniDockFrameWnd* pFrame) = 0;
    virtual BOOL OnNcActivate(BOOL bActive, COXSizableMiniDockFrameWnd* pFrame) = 0;
    virtual void DrawCaption(COXSizableMiniDockFrameWnd* pFrame) = 0;
    virtual BOOL DrawCloseButton(COXSizableMiniDockFrameWnd* pFrame) = 0;
};

// Classic: system colours whatever the theme; no border of its own.
class COXFrameSkinClassic : public COXFrameSkin
{
public:
    void DrawBorder(CWnd* pWnd) override;
    void AdjustClientRect(CRect& rect, BOOL bCalcValidRects) override;
    COLORREF GetBackgroundColor() override;
    COLORREF GetBorderColor() override;
};

// The flat looks: a 1-pixel border in the look's border colour, one pixel more client area on every
// side.
class COXFrameSkinXP : public COXFrameSkin
{
public:
    explicit COXFrameSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {}
    void DrawBorder(CWnd* pWnd) override;
    void AdjustClientRect(CRect& rect, BOOL bCalcValidRects) override;
    COLORREF GetBackgroundColor() override;
    COLORREF GetBorderColor() override;

protected:
    COXSkinXP* m_pSkin;
};

// Office 2003: background and border from the look (the dock-bar colour and its border colour).
class COXFrameSkin2003 : public COXFrameSkinXP
{
public:
    explicit COXFrameSkin2003(COXSkinXP* pSkin) : COXFrameSkinXP(pSkin) {}
    COLORREF GetBackgroundColor() override;
    COLORREF GetBorderColor() override;
};

// Classic: the framework paints and activates the frame; its own close button stays.
class COXMiniFrameSkinClassic : public COXMiniFrameSkin
{
public:
    void OnNcPaint(COXSizableMiniDockFrameWnd* pFrame) override;
    BOOL OnNcActivate(BOOL bActive, COXSizableMiniDockFrameWnd* pFrame) override;
    void DrawCaption(COXSizableMiniDockFrameWnd* pFrame) override;
    BOOL DrawCloseButton(COXSizableMiniDockFrameWnd* pFrame) override;
};

// Office XP (the 2003 look uses it too): a flat border, a caption bar and a close button of its own.
class COXMiniFrameSkinXP : public COXMiniFrameSkin
{
public:
    explicit COXMiniFrameSkinXP(COXSkinXP* pSkin);
    ~COXMiniFrameSkinXP() override;
    void OnNcPaint(COXSizableMiniDockFrameWnd* pFrame) override;
    BOOL OnNcActivate(BOOL bActive, COXSizableMiniDockFrameWnd* pFrame) override;
    void DrawCaption(COXSizableMiniDockFrameWnd* pFrame) override;
    BOOL DrawCloseButton(COXSizableMiniDockFrameWnd* pFrame) override;
    // The caption bar in window coordinates.
    CRect GetCaptionRect(COXSizableMiniDockFrameWnd* pFrame);

protected:
    COXSkinXP* m_pSkin;
    CFont m_fontCaption;
};
