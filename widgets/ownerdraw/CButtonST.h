// CButtonST - owner-drawn push button with bitmaps or icons, hover look, tooltip, cursor,
// check mode, drop-down menu and URL.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include "BCMenu.h"

class CButtonST : public CButton
{
    DECLARE_DYNAMIC(CButtonST)
public:
    enum
    {
        BTNST_OK = 0,
        BTNST_INVALIDRESOURCE = 1,
        BTNST_FAILEDMASK = 2
    };
    enum
    {
        ST_ALIGN_HORIZ = 0,
        ST_ALIGN_VERT = 1,
        ST_ALIGN_HORIZ_RIGHT = 2
    };
    enum
    {
        BTNST_COLOR_BK_IN = 0,
        BTNST_COLOR_FG_IN,
        BTNST_COLOR_BK_OUT,
        BTNST_COLOR_FG_OUT,
        BTNST_COLOR_BK_FOCUS,
        BTNST_COLOR_FG_FOCUS,
        BTNST_MAX_COLORS
    };
    // Out images asking for a derived copy of the in image.
    static constexpr INT_PTR BTNST_AUTO_GRAY = -2;
    static constexpr INT_PTR BTNST_AUTO_DARKER = -3;

    CButtonST();
    ~CButtonST() override;

    DWORD SetBitmaps(UINT in, COLORREF transIn, UINT out, COLORREF transOut, UINT pressed, COLORREF transPressed);
    DWORD SetBitmapHandles(HBITMAP in, COLORREF transIn, HBITMAP out, COLORREF transOut, HBITMAP pressed,
                           COLORREF transPressed);
    // The picture of a bitmap button while the mouse button holds it down, apart from its
    // pointer-over picture (a button whose in and out bitmaps are one picture looks pressed only
    // so). Set after the bitmaps: a new set of bitmaps drops it. 0 drops it too.
    DWORD SetPressedBitmap(UINT pressed, COLORREF transPressed);
    DWORD SetIcon(UINT in, UINT out);
    DWORD SetIconIds(UINT in, int cxIn, int cyIn, UINT out, int cxOut, int cyOut);
    DWORD SetIconHandles(HICON in, HICON out);
    DWORD SetBtnCursor(UINT cursorId, BOOL repaint = TRUE);
    DWORD SetDrawBorder(BOOL draw = TRUE, BOOL repaint = TRUE);
    DWORD SetTransparent(BOOL repaint = TRUE);
    void SetTooltipText(LPCTSTR text, BOOL activate = TRUE);

    // Settings no dialog of the program changes; each keeps the behaviour of its value.
    void SetFlat(BOOL flat, BOOL repaint = TRUE);
    void SetAlign(BYTE align, BOOL repaint = TRUE);
    void SetCheckBox(BOOL checkBox) { m_checkBox = checkBox; }
    void SetFlatFocus(BOOL flatFocus) { m_flatFocus = flatFocus; }
    void SetShowDisabledBitmap(BOOL show) { m_showDisabledBitmap = show; }
    void SetAlwaysTrack(BOOL always) { m_alwaysTrack = always; }
    void SetColor(int index, COLORREF colour, BOOL repaint = TRUE);
    COLORREF GetColor(int index) const { return m_colours[index]; }
    void SetPressedOffset(int x, int y) { m_pressedOffset = CPoint(x, y); }
    CPoint GetPressedOffset() const { return m_pressedOffset; }
    void SetImageOrigin(int x, int y) { m_imageOrigin = CPoint(x, y); }
    void SetTooltipStyle(DWORD style) { m_tooltipStyle = style; }
    void SetURL(LPCTSTR url);
    void SetSound(int index, LPCTSTR name, HMODULE module = NULL, DWORD flags = 0);
    // The drop-down menu: a menu resource whose submenu 0 drops below the button.
    BOOL SetMenu(UINT menuId, HWND commandWindow);
    void SetMenuCallback(HWND window, UINT message, LPARAM lParam = 0);
    BCMenu& DropDownMenu() { return m_menu; }

    BOOL IsHovered() const { return m_hovered; }
    BOOL IsDefault() const { return m_default; }
    HCURSOR Cursor() const { return m_cursor; }
    CToolTipCtrl& ToolTip() { return m_toolTip; }

    // Posted to the parent on mouse moves over the button (wParam = the button's window). A
    // registered message, so it cannot be taken for a dialog's DM_SETDEFID (WM_USER + 0).
    static UINT HoverMessage();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    virtual DWORD PaintBackground(CDC* pDC, CRect* pRect);
    virtual DWORD PaintBorder(CDC* pDC, CRect* pRect);
    virtual void PaintIcon(CDC* pDC, BOOL hasTitle, RECT* itemRect, CRect* captionRect, BOOL pressed, BOOL disabled);
    virtual void PaintBitmap(CDC* pDC, BOOL hasTitle, RECT* itemRect, CRect* captionRect, BOOL pressed, BOOL disabled);
    virtual void PaintText(CDC* pDC, LPCTSTR caption, RECT* itemRect, CRect* captionRect, BOOL pressed, BOOL disabled);

    static HBITMAP BuildMask(HBITMAP image, int width, int height, COLORREF transparent);
    static HBITMAP GreyBitmapCopy(HBITMAP image, int width, int height, COLORREF transparent);
    static HBITMAP DarkBitmapCopy(HBITMAP image, int width, int height, COLORREF transparent);
    static HICON GreyIconCopy(HICON icon);
    static HICON DarkIconCopy(HICON icon);
    static COLORREF ShadeColour(COLORREF colour, double factor);
    CRect PlaceImage(BOOL hasTitle, RECT* itemRect, CRect* captionRect, BOOL pressed, DWORD width, DWORD height);

protected:
    struct IconRecord
    {
        HICON icon;
        DWORD width;
        DWORD height;
    };
    struct BitmapRecord
    {
        HBITMAP image;
        DWORD width;
        DWORD height;
        HBITMAP mask;
        COLORREF transparent;
    };
    // Takes `image` into `record`: its size and mask. BTNST_OK, or why not (the record then
    // holds the image only, for its owner to release).
    static DWORD FillBitmapRecord(HBITMAP image, COLORREF transparent, BitmapRecord& record);
    struct SoundRecord
    {
        wchar_t name[260];
        LPCWSTR sound;
        HMODULE module;
        DWORD flags;
    };
    struct MenuCallback
    {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    void ReleaseImages();
    void InitToolTip();
    void PaintParentBackground(CDC* pDC);
    void DropBackgroundCache();
    void EndHover();
    void Repaint();
    void PlayButtonSound(int index);
    static HBITMAP DeriveBitmap(HBITMAP image, int width, int height, COLORREF transparent, bool grey);
    static HICON DeriveIcon(HICON icon, bool grey);
    static DWORD IconSize(HICON icon, DWORD& width, DWORD& height);
    int ChosenImage(bool threeBitmaps) const;

    afx_msg UINT OnGetDlgCode();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnClicked();
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnCancelMode();
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    BOOL m_showDisabledBitmap = TRUE;
    CPoint m_imageOrigin{3, 3};
    CPoint m_pressedOffset{1, 1};
    BOOL m_flat = TRUE;
    BOOL m_hovered = FALSE;
    BOOL m_transparent = FALSE;
    BOOL m_pressed = FALSE;
    BOOL m_focused = FALSE;
    BOOL m_disabled = FALSE;
    BOOL m_default = FALSE;
    BOOL m_checkBox = FALSE;
    BYTE m_align = ST_ALIGN_HORIZ;
    BOOL m_drawBorder = TRUE;
    BOOL m_flatFocus = FALSE;
    COLORREF m_colours[BTNST_MAX_COLORS];
    HWND m_menuCommandWindow = NULL;
    BOOL m_menuShown = FALSE;
    BCMenu m_menu;
    HCURSOR m_cursor = NULL;
    CToolTipCtrl m_toolTip;
    HDC m_cacheDC = NULL;
    HBITMAP m_cacheBitmap = NULL;
    HGDIOBJ m_cachePrevious = NULL;
    BOOL m_alwaysTrack = TRUE;
    int m_checkState = 0;
    DWORD m_tooltipStyle = 0;
    wchar_t m_url[260] = {};
    IconRecord m_icons[2] = {};
    BitmapRecord m_bitmaps[3] = {};
    BitmapRecord m_pressedBitmap = {};
    MenuCallback m_menuCallback = {};
    SoundRecord m_sounds[2] = {};
};
