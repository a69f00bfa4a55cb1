#pragma once
// The two flat looks, "Office XP" and "Office 2003". Every flat element skin asks its owning look
// for colours through the look's nineteen operations (eighteen colour getters and the
// caption-button painter), so that the 2003 look recolours every element by overriding them. The
// colour arithmetic, the gradients, the dotted gripper and the colour-keyed bitmap copy live here
// too.
#include "widgets/skin/OXSkins.h"
#include "widgets/toolkit/OXUxTheme.h"

class COXSkinXP : public virtual COXSkin
{
public:
    COXSkinXP();
    int GetSkinType() const override;

    // The colour table, in its order; system colours are read at each call.
    virtual COLORREF GetHotItemColor();
    virtual COLORREF GetCheckedItemColor();
    virtual COLORREF GetPressedItemColor();
    virtual COLORREF GetHighlightBorderColor();
    virtual COLORREF GetMenuBackgroundColor();
    virtual COLORREF GetMenuBorderColor();
    virtual COLORREF GetToolbarBackgroundColor();
    virtual COLORREF GetDockbarBackgroundColor();
    virtual COLORREF GetTabColor();
    virtual COLORREF GetSeparatorColor();
    virtual COLORREF GetBorderColor();
    virtual COLORREF GetGripperColor();
    virtual COLORREF GetCaptionBackgroundColor();
    virtual COLORREF GetCaptionTextColor();
    virtual COLORREF GetMiniFrameBorderColor();
    virtual COLORREF GetMiniFrameBackgroundColor();
    virtual COLORREF GetDisabledTextColor();
    virtual COLORREF GetMenuDisabledTextColor();
    // A caption button (glyph: 0 close, 1 minimise, 2 maximise, 3 restore) in the non-client area of
    // pWnd; the rectangle is in pWnd's window coordinates. With bTone the glyph shows in a tone of
    // the background (lighter with bLight, else darker) and the button never highlights.
    virtual void DrawCaptionButton(CDC* pDC, LPCRECT lpRect, UINT nGlyph, BOOL bTone, BOOL bLight, COLORREF clrBack,
                                   CWnd* pWnd);

    // Each channel plus its offset, clamped to 0..255.
    static COLORREF AddToColor(COLORREF clr, int nRed, int nGreen, int nBlue);
    // Per channel w1 c1 + w2 c2 + w3 c3, truncated and capped at 255.
    static COLORREF BlendColors(COLORREF clr1, COLORREF clr2, COLORREF clr3, float fWeight1, float fWeight2,
                                float fWeight3);
    static COLORREF InvertColor(COLORREF clr);
    // Each channel times the factor, capped at 255.
    static COLORREF ScaleColor(COLORREF clr, float fFactor);
    // The shape of an image (its mask) in the shadow colour at (x, y): where hot images float.
    static void DrawImageShadow(CDC* pDC, HIMAGELIST hImages, int nImage, int x, int y, COLORREF clrShadow);
    // Copies a bitmap leaving out the pixels of the key colour.
    static void DrawTransparentBitmap(CBitmap* pBitmap, CDC* pDC, int x, int y, int cx, int cy, COLORREF clrKey);

    // BTNFACE times 1.2 (unselected tabs) and darkened by 8 (dimmed menu columns).
    COLORREF GetLighterFaceColor();
    COLORREF GetDarkerFaceColor();
    COLORREF GetPaneBorderColor();

protected:
    // For the 2003 look, which makes element skins of its own.
    struct NoElements
    {
    };
    explicit COXSkinXP(NoElements);
    // The caption button's surroundings when it is neither hot nor pressed.
    virtual void DrawCaptionButtonBackground(CDC* pDC, const CRect& rectButton, COLORREF clrBack, CWnd* pWnd,
                                             LPCRECT lpWindowRect);
};

class COXSkin2003 : public COXSkinXP
{
public:
    COXSkin2003();
    // Binds the colours to another visual-styles library of the same exports (a missing library
    // gives every colour its unthemed value).
    explicit COXSkin2003(LPCWSTR lpszThemeLibrary);
    // The same, with the gradients taken from another library of "GradientFill"'s export (a
    // missing library makes every gradient fall back to lines).
    COXSkin2003(LPCWSTR lpszThemeLibrary, LPCWSTR lpszGradientLibrary);
    ~COXSkin2003() override;

    COLORREF GetHotItemColor() override;
    COLORREF GetCheckedItemColor() override;
    COLORREF GetPressedItemColor() override;
    COLORREF GetHighlightBorderColor() override;
    COLORREF GetMenuBackgroundColor() override;
    COLORREF GetMenuBorderColor() override;
    COLORREF GetToolbarBackgroundColor() override;
    COLORREF GetDockbarBackgroundColor() override;
    COLORREF GetTabColor() override;
    COLORREF GetSeparatorColor() override;
    COLORREF GetBorderColor() override;
    COLORREF GetGripperColor() override;
    COLORREF GetCaptionBackgroundColor() override;
    COLORREF GetCaptionTextColor() override;
    COLORREF GetMiniFrameBorderColor() override;
    COLORREF GetMiniFrameBackgroundColor() override;
    COLORREF GetDisabledTextColor() override;
    COLORREF GetMenuDisabledTextColor() override;

    COLORREF GetToolbarGradientStartColor();
    COLORREF GetToolbarGradientEndColor();
    COLORREF GetCaptionGradientStartColor();
    COLORREF GetCaptionGradientEndColor();
    COLORREF GetDockAreaGradientStartColor();
    COLORREF GetDockAreaGradientEndColor();
    COLORREF GetStatusbarBackgroundColor();
    COLORREF GetStatusbarBottomEdgeColor();
    COLORREF GetStatusbarTopEdgeColor();
    COLORREF GetHotGradientStartColor();
    COLORREF GetHotGradientEndColor();
    COLORREF GetCheckedGradientStartColor();
    COLORREF GetCheckedGradientEndColor();
    COLORREF GetPressedGradientStartColor();
    COLORREF GetPressedGradientEndColor();
    // The menu's image column and the join to its menu-bar button.
    COLORREF GetMenuColumnLightColor();
    COLORREF GetMenuColumnDarkColor();
    COLORREF GetMenuConnectionColor();

    // The equal blend of WINDOW and the theme's HIGHLIGHT; the toolbar background without a theme.
    COLORREF GetThemedHalfBlendColor();
    // Four corner colours blended over the rectangle in two triangles ("GradientFill"); line by line
    // without it, across when the rectangle is narrower than tall, else down.
    BOOL DrawCornerGradient(CDC* pDC, LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrTopRight, COLORREF clrBottomLeft,
                            COLORREF clrBottomRight);
    // Start colour at the top (bVertical) or at the left; "GradientFill" when it is there.
    BOOL DrawGradient(CDC* pDC, LPCRECT lpRect, COLORREF clrStart, COLORREF clrEnd, BOOL bVertical);
    static BOOL DrawGradientByLines(CDC* pDC, LPCRECT lpRect, COLORREF clrStart, COLORREF clrEnd, BOOL bVertical);
    // Dark 2 x 2 dots every 4 pixels with a light edge right and below, down a column or along a row.
    void DrawGripperDots(CDC* pDC, LPCRECT lpRect, BOOL bColumn);
    // Whether gradients are drawn line by line on this system (Windows 9x).
    static BOOL IsWin9x();

protected:
    void DrawCaptionButtonBackground(CDC* pDC, const CRect& rectButton, COLORREF clrBack, CWnd* pWnd,
                                     LPCRECT lpWindowRect) override;

private:
    friend class COXDockbarSkin2003;
    void Construct(LPCWSTR lpszGradientLibrary);
    // A colour of the "button" theme class, opened and closed for this one reading; FALSE without
    // a theme.
    BOOL GetThemeColor(int nColorId, COLORREF& clr);

    COXUxTheme m_theme;
    HMODULE m_hMsimg32;
    typedef BOOL(WINAPI* PFNGRADIENTFILL)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
    PFNGRADIENTFILL m_pfnGradientFill;
};
