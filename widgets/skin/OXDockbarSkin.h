#pragma once
// Dock-bar element skins: everything of a sizable control bar outside its client area (background,
// caption strip with the title, close and expand buttons) and its layout, plus painters for the dock
// bar window itself (row splitters, non-client area, background), in the Classic, Office XP and
// Office 2003 looks.
#include <afxext.h>

class COXSizeControlBar;
class COXSkinXP;
class COXSkin2003;

// A splitter between two bars: orientation 1 between bars side by side (vertical lines), 2 between
// rows (horizontal lines).
struct OXSPLITTERRECT
{
    int left, top, right, bottom;
    short nOrientation;
};

class COXDockbarSkin
{
public:
    virtual ~COXDockbarSkin() = default;
    virtual void DrawCaption(CDC* pDC, COXSizeControlBar* pBar) = 0;
    virtual void DrawCloseButton(CDC* pDC, COXSizeControlBar* pBar) = 0;
    virtual void DrawExpandButton(CDC* pDC, COXSizeControlBar* pBar) = 0;
    virtual int& GetButtonGap() = 0;
    virtual void DrawNonClientBackground(CDC* pDC, LPRECT pRect, COXSizeControlBar* pBar) = 0;
    virtual void DrawSplitter(CDC* pDC, const OXSPLITTERRECT& splitter, CWnd* pDockBar) = 0;
    virtual void DrawDockbarNonClient(CWnd* pDockBar) = 0;
    virtual void DrawDockbarBackground(CDC* pDC, CWnd* pWnd) = 0;
    virtual void CalcNonClientSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams, COXSizeControlBar* pBar) = 0;
    virtual void CalcButtonRects(COXSizeControlBar* pBar) = 0;
    virtual COLORREF GetClientFrameColor() = 0;
};

class COXDockbarSkinClassic : public COXDockbarSkin
{
public:
    COXDockbarSkinClassic();
    ~COXDockbarSkinClassic() override;
    void DrawCaption(CDC* pDC, COXSizeControlBar* pBar) override;
    void DrawCloseButton(CDC* pDC, COXSizeControlBar* pBar) override;
    void DrawExpandButton(CDC* pDC, COXSizeControlBar* pBar) override;
    int& GetButtonGap() override { return m_nButtonGap; }
    void DrawNonClientBackground(CDC* pDC, LPRECT pRect, COXSizeControlBar* pBar) override;
    void DrawSplitter(CDC* pDC, const OXSPLITTERRECT& splitter, CWnd* pDockBar) override;
    void DrawDockbarNonClient(CWnd* pDockBar) override;
    void DrawDockbarBackground(CDC* pDC, CWnd* pWnd) override;
    void CalcNonClientSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams, COXSizeControlBar* pBar) override;
    void CalcButtonRects(COXSizeControlBar* pBar) override;
    COLORREF GetClientFrameColor() override;

protected:
    CFont m_fontCaption;
    CFont m_fontSmallCaption;
    int m_nButtonGap;
};

class COXDockbarSkinXP : public COXDockbarSkin
{
public:
    explicit COXDockbarSkinXP(COXSkinXP* pSkin);
    ~COXDockbarSkinXP() override;
    void DrawCaption(CDC* pDC, COXSizeControlBar* pBar) override;
    void DrawCloseButton(CDC* pDC, COXSizeControlBar* pBar) override;
    void DrawExpandButton(CDC* pDC, COXSizeControlBar* pBar) override;
    int& GetButtonGap() override { return m_nButtonGap; }
    void DrawNonClientBackground(CDC* pDC, LPRECT pRect, COXSizeControlBar* pBar) override;
    void DrawSplitter(CDC* pDC, const OXSPLITTERRECT& splitter, CWnd* pDockBar) override;
    void DrawDockbarNonClient(CWnd* pDockBar) override;
    void DrawDockbarBackground(CDC* pDC, CWnd* pWnd) override;
    void CalcNonClientSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams, COXSizeControlBar* pBar) override;
    void CalcButtonRects(COXSizeControlBar* pBar) override;
    COLORREF GetClientFrameColor() override;

protected:
    COXSkinXP* m_pSkin;
    CFont m_fontCaption;
    int m_nButtonGap;
};

class COXDockbarSkin2003 : public COXDockbarSkinXP
{
public:
    explicit COXDockbarSkin2003(COXSkin2003* pSkin);
    void DrawCaption(CDC* pDC, COXSizeControlBar* pBar) override;
    void DrawCloseButton(CDC* pDC, COXSizeControlBar* pBar) override;
    void DrawExpandButton(CDC* pDC, COXSizeControlBar* pBar) override;
    void DrawNonClientBackground(CDC* pDC, LPRECT pRect, COXSizeControlBar* pBar) override;
    void DrawSplitter(CDC* pDC, const OXSPLITTERRECT& splitter, CWnd* pDockBar) override;
    void DrawDockbarNonClient(CWnd* pDockBar) override;
    void DrawDockbarBackground(CDC* pDC, CWnd* pWnd) override;
    void CalcNonClientSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams, COXSizeControlBar* pBar) override;
    void CalcButtonRects(COXSizeControlBar* pBar) override;

protected:
    COXSkin2003* Skin2003() const;
    // The dock area's band: a gradient over the left half of the width from the left edge, the end
    // colour over the right half.
    void DrawDockAreaBand(CDC* pDC, const CRect& rect, int nLeft, int nWidth);
};
