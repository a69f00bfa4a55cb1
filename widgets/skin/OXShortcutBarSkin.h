#pragma once
// Shortcut-bar element skins: the colours of the bar and its icon lists, and the painters of the
// group headers, the item frames, the backgrounds and (Office 2003) the caption band above the
// expanded group's window. Classic and Office XP stack the expanded window under its header;
// Office 2003 keeps every header at the bottom and the window above them.
#include <afxwin.h>

class COXShortcutBar;
class COXSHBListCtrl;
class COXSkinXP;
class COXSkin2003;
struct _tagSHBGROUPHANDLE;
typedef _tagSHBGROUPHANDLE* HSHBGROUP;

class COXShortcutBarSkin
{
public:
    COXShortcutBarSkin() : m_bStackedLayout(TRUE) {}
    virtual ~COXShortcutBarSkin() = default;

    virtual COLORREF GetBackgroundColor(COXShortcutBar* pBar) = 0;
    virtual COLORREF GetTextColor(COXShortcutBar* pBar) = 0;
    virtual void DrawItemBorder(CDC* pDC, LPRECT lpRect, BOOL bHot, BOOL bPressed, COXSHBListCtrl* pList) = 0;
    virtual void FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) = 0;
    virtual void DrawHeader(LPDRAWITEMSTRUCT lpDrawItemStruct, COXShortcutBar* pBar) = 0;
    // A slot no look fills.
    virtual void Reserved(void*) {}
    virtual int GetType() { return 3; }
    virtual void DrawCaption(COXShortcutBar*, CDC*) {}

    // TRUE: the expanded group's window sits under its header and pushes the later headers down;
    // FALSE: every header sits at the bottom of the bar.
    BOOL IsStackedLayout() const { return m_bStackedLayout; }
    void SetStackedLayout(BOOL bStacked) { m_bStackedLayout = bStacked; }

    // Helpers of the header painters, shared by the looks.
    // The header text in the group's colour and font (bold on request or for the expanded group
    // of a bar with SHBS_BOLDEXPANDED).
    static void DrawHeaderText(CDC* pDC, LPRECT lpRect, HSHBGROUP hGroup, COXShortcutBar* pBar, BOOL bBold,
                               UINT nExtraFormat = 0);
    // The frame and arrows that show where a dragged header would land.
    static void DrawDropMark(CDC* pDC, const CRect& rect, HSHBGROUP hGroup, COXShortcutBar* pBar);
    // The weight of a bold copy of a font: 300 more, 400 taken for 0, at most 1000.
    static LONG BoldWeight(LONG lfWeight);

protected:
    // The raised double frame, the fill, the image and the text of Classic and XP.
    static void DrawFramedHeader(LPDRAWITEMSTRUCT lpDrawItemStruct, COXShortcutBar* pBar);

    BOOL m_bStackedLayout;
};

class COXShortcutBarSkinClassic : public COXShortcutBarSkin
{
public:
    COLORREF GetBackgroundColor(COXShortcutBar* pBar) override;
    COLORREF GetTextColor(COXShortcutBar* pBar) override;
    void DrawItemBorder(CDC* pDC, LPRECT lpRect, BOOL bHot, BOOL bPressed, COXSHBListCtrl* pList) override;
    void FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) override;
    void DrawHeader(LPDRAWITEMSTRUCT lpDrawItemStruct, COXShortcutBar* pBar) override;
    int GetType() override { return 0; }
};

class COXShortcutBarSkinXP : public COXShortcutBarSkin
{
public:
    explicit COXShortcutBarSkinXP(COXSkinXP* pSkin) : m_pSkinXP(pSkin) {}

    COLORREF GetBackgroundColor(COXShortcutBar* pBar) override;
    COLORREF GetTextColor(COXShortcutBar* pBar) override;
    void DrawItemBorder(CDC* pDC, LPRECT lpRect, BOOL bHot, BOOL bPressed, COXSHBListCtrl* pList) override;
    void FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) override;
    void DrawHeader(LPDRAWITEMSTRUCT lpDrawItemStruct, COXShortcutBar* pBar) override;
    int GetType() override { return 1; }
    COXSkinXP* GetSkin() const { return m_pSkinXP; }

protected:
    COXSkinXP* m_pSkinXP;
};

class COXShortcutBarSkin2003 : public COXShortcutBarSkinXP
{
public:
    explicit COXShortcutBarSkin2003(COXSkin2003* pSkin);

    void FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) override;
    void DrawHeader(LPDRAWITEMSTRUCT lpDrawItemStruct, COXShortcutBar* pBar) override;
    int GetType() override { return 2; }
    void DrawCaption(COXShortcutBar* pBar, CDC* pDC) override;

    // The caption band's height at the top of the bar.
    enum
    {
        CaptionHeight = 25
    };

protected:
    COXSkin2003* Skin2003() const;
};
