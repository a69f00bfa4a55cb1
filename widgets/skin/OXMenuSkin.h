#pragma once
// Menu element skins: owner-drawn popup menus in the Classic look (system colours, 3-D edges, a
// dithered background for dimmed items), Office XP (flat items, a tinted image column, hot images
// over a shadow, a soft drop shadow under each popup and the join to the menu-bar button it drops
// from) and Office 2003 (as XP with gradient image columns).
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>

class COXSkinXP;
class COXSkin2003;
class COXCoolToolBar;

// Item state bits of the toolkit, beside ODS_SELECTED, ODS_DISABLED and ODS_CHECKED.
#define OXMIS_DIMMED 0x1000       // drawn on the dimmed background
#define OXMIS_DIMMED_FIRST 0x2000 // first of a run of dimmed items
#define OXMIS_DIMMED_LAST 0x4000  // last of such a run

// The image of a menu item as the painters get it.
struct _tagOXMENUIMAGEINFO
{
    CImageList* m_pImageList = NULL;
    int m_nIndex = -1;
    BOOL m_bCheckImage = FALSE; // stands for the check mark: shown only when the item is checked
    int m_nHotIndex = -1;       // shown for a selected item; -1 when none
};
typedef _tagOXMENUIMAGEINFO OXMENUIMAGEINFO;

// One open popup window of a menu, with the shadow pixels it computed at its first paint.
struct _tagOXPOPUPWND
{
    HWND m_hWnd = NULL;
    CArray<DWORD, DWORD> m_arPixels;
    _tagOXPOPUPWND() { m_arPixels.SetSize(0, 1024); }
};
typedef _tagOXPOPUPWND OXPOPUPWND;

// The owner-drawn bitmap menu, as far as the skins read it: its measures and its open popups. The
// menu that measures and draws items fills these values.
class COXBitmapMenu : public CMenu
{
    DECLARE_DYNAMIC(COXBitmapMenu)
public:
    COXBitmapMenu();
    ~COXBitmapMenu() override;

    // Runs before the skin draws a customised item's text (DC, item state, item value).
    virtual void DrawItemHook(CDC* pDC, UINT nState, DWORD_PTR dwItemValue);

    // New popups go to the head of the list.
    OXPOPUPWND* AddPopupWnd(HWND hWnd);
    OXPOPUPWND* FindPopupWnd(HWND hWnd);
    void RemovePopupWnd(HWND hWnd);

    int m_nBitmapExtent;      // width of the image column
    int m_nTextHeight;        // height of an item's text
    int m_nAcceleratorExtent; // widest accelerator text
    int m_nStringExtent;      // widest item text
    CRect m_rectButton;       // screen rectangle of the menu-bar button that opened the popup
    CList<OXPOPUPWND*, OXPOPUPWND*> m_PopupWndList;
};

// The window that shows a menu-bar button pressed while its popup is open; the popup lies on one
// side of it.
#define OX_POPUP_BELOW 1
#define OX_POPUP_RIGHT 2
#define OX_POPUP_LEFT 4
#define OX_POPUP_ABOVE 8
class COXMenuDropDownButton : public CWnd
{
    DECLARE_DYNAMIC(COXMenuDropDownButton)
public:
    COXMenuDropDownButton() : m_pToolbar(NULL), m_nButtonIndex(-1), m_nPopupSide(OX_POPUP_BELOW) {}
    COXCoolToolBar* m_pToolbar;
    int m_nButtonIndex;
    int m_nPopupSide;
};

class COXMenuSkin
{
public:
    virtual ~COXMenuSkin() = default;
    virtual void DrawItemBackground(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpItem, LPRECT lpImageFrame,
                                    COXBitmapMenu* pMenu) = 0;
    virtual void DrawImageFrame(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImageFrame,
                                COXBitmapMenu* pMenu) = 0;
    virtual void DrawImage(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImage, COXBitmapMenu* pMenu) = 0;
    virtual void DrawItemText(CDC* pDC, UINT nState, LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator) = 0;
    virtual void DrawSeparator(CDC* pDC, LPRECT lpRect, COXBitmapMenu* pMenu) = 0;
    virtual void DrawDragFrame(CDC* pDC, CRect& rect) = 0;
    virtual void DrawInsertMark(CDC* pDC, LPRECT lpItem, BOOL bBefore);
    // The menu's hook first; a customised submenu item shows its arrow (Classic); then the text.
    virtual void DrawCustomizedItemText(CDC* pDC, UINT nState, COXBitmapMenu* pMenu, DWORD_PTR dwItemValue,
                                        BOOL bSubmenu, LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator);
    virtual void DrawSubmenuArrow(CDC* pDC, LPRECT lpRect, UINT nState) = 0;
    virtual const int* GetLayoutValues() = 0;
    virtual LRESULT MenuWindowProc(WNDPROC pfnPrevious, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void DrawMenuWindow(CWnd* pWnd) = 0;
    virtual void PaintDropDownButton(CWnd* pWnd) = 0;
    virtual void AdjustSeparatorHeight(UINT* pHeight) = 0;
    virtual void CalcItemRects(UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpItem, LPRECT lpImageFrame, LPRECT lpImage,
                               LPRECT lpText, LPRECT lpAccelerator, COXBitmapMenu* pMenu);

    // The number of layout values.
    enum
    {
        LayoutCount = 10
    };

protected:
    // Text before the first tab and after it.
    static void SplitItemText(LPCTSTR lpszText, CString& text, CString& accelerator);
    void DrawTextParts(CDC* pDC, LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator, COLORREF clrText,
                       UINT nDrawStateFlags);
    void DrawArrowGlyph(CDC* pDC, LPRECT lpRect, COLORREF clrText);

    int m_nLayout[LayoutCount];
};

class COXMenuSkinClassic : public COXMenuSkin
{
public:
    COXMenuSkinClassic();
    void DrawItemBackground(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpItem, LPRECT lpImageFrame,
                            COXBitmapMenu* pMenu) override;
    void DrawImageFrame(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImageFrame,
                        COXBitmapMenu* pMenu) override;
    void DrawImage(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImage, COXBitmapMenu* pMenu) override;
    void DrawItemText(CDC* pDC, UINT nState, LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator) override;
    void DrawSeparator(CDC* pDC, LPRECT lpRect, COXBitmapMenu* pMenu) override;
    void DrawDragFrame(CDC* pDC, CRect& rect) override;
    void DrawCustomizedItemText(CDC* pDC, UINT nState, COXBitmapMenu* pMenu, DWORD_PTR dwItemValue, BOOL bSubmenu,
                                LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator) override;
    void DrawSubmenuArrow(CDC* pDC, LPRECT lpRect, UINT nState) override;
    const int* GetLayoutValues() override;
    LRESULT MenuWindowProc(WNDPROC pfnPrevious, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    void DrawMenuWindow(CWnd* pWnd) override;
    void PaintDropDownButton(CWnd* pWnd) override;
    void AdjustSeparatorHeight(UINT* pHeight) override;

    // An 8 x 8 checkerboard of MENU and BTNHIGHLIGHT; the caller deletes it.
    static HBRUSH CreateDitherBrush();
};

class COXMenuSkinXP : public COXMenuSkin
{
public:
    explicit COXMenuSkinXP(COXSkinXP* pSkin);
    void DrawItemBackground(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpItem, LPRECT lpImageFrame,
                            COXBitmapMenu* pMenu) override;
    void DrawImageFrame(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImageFrame,
                        COXBitmapMenu* pMenu) override;
    void DrawImage(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImage, COXBitmapMenu* pMenu) override;
    void DrawItemText(CDC* pDC, UINT nState, LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator) override;
    void DrawSeparator(CDC* pDC, LPRECT lpRect, COXBitmapMenu* pMenu) override;
    void DrawDragFrame(CDC* pDC, CRect& rect) override;
    void DrawSubmenuArrow(CDC* pDC, LPRECT lpRect, UINT nState) override;
    const int* GetLayoutValues() override;
    LRESULT MenuWindowProc(WNDPROC pfnPrevious, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    void DrawMenuWindow(CWnd* pWnd) override;
    void PaintDropDownButton(CWnd* pWnd) override;
    void AdjustSeparatorHeight(UINT* pHeight) override;
    void CalcItemRects(UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpItem, LPRECT lpImageFrame, LPRECT lpImage,
                       LPRECT lpText, LPRECT lpAccelerator, COXBitmapMenu* pMenu) override;
    virtual void DrawImageColumn(CDC* pDC, LPRECT lpRect);
    virtual void DrawConnection(CDC* pDC, LPRECT lpRect);
    virtual void FillConnection(HDC hDC, LPRECT lpRect);

    // Where each popup was last moved to, until its next non-client paint.
    CMap<HWND, HWND, CPoint, CPoint> m_mapWindowPos;

    // The darkening of a shadow pixel: each channel times (255 - alpha) / 255.
    static COLORREF ShadeColor(COLORREF clr, int nAlpha);
    // The alpha of the right edge's column c (1 outermost) at a row, of a window nHeight high.
    static int RightShadowAlpha(int c, int nRow, int nHeight);
    static int BottomShadowAlpha(int r, int nColumn, int nWidth);

protected:
    // Items drawn unselected: the column beside the body.
    virtual void FillItemColumn(CDC* pDC, const CRect& rect, UINT nState);
    virtual COLORREF GetDropDownButtonFrameColor();
    // The popup's look, on a DC of the whole window (at the origin): body, column, frame, the join.
    void DrawPopupBody(CDC* pDC, const CRect& rectWindow, COXBitmapMenu* pMenu, HWND hWnd, COLORREF clrFrame);
    // The 4-pixel shadow along the right and bottom edges, from the screen or the popup's cache.
    void DrawPopupShadow(CDC* pDC, HWND hWnd, const CRect& rectWindow, CPoint ptScreen, COXBitmapMenu* pMenu,
                         CArray<DWORD, DWORD>* pCache);
    // The opening button's rectangle in the popup's window coordinates.
    CRect ButtonInWindow(COXBitmapMenu* pMenu, CPoint ptScreen);
    // Where the opening button touches the body's edge, the body opens towards it.
    void DrawJoin(CDC* pDC, const CRect& body, const CRect& button);
    static COXBitmapMenu* TrackingMenu();

    COXSkinXP* m_pSkin;
};

class COXMenuSkin2003 : public COXMenuSkinXP
{
public:
    explicit COXMenuSkin2003(COXSkin2003* pSkin);
    void DrawItemBackground(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpItem, LPRECT lpImageFrame,
                            COXBitmapMenu* pMenu) override;
    void DrawImage(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImage, COXBitmapMenu* pMenu) override;
    void DrawSeparator(CDC* pDC, LPRECT lpRect, COXBitmapMenu* pMenu) override;
    void DrawImageColumn(CDC* pDC, LPRECT lpRect) override;
    void DrawConnection(CDC* pDC, LPRECT lpRect) override;
    void FillConnection(HDC hDC, LPRECT lpRect) override;
    void PaintDropDownButton(CWnd* pWnd) override;

protected:
    void FillItemColumn(CDC* pDC, const CRect& rect, UINT nState) override;
    COLORREF GetDropDownButtonFrameColor() override;

    COXSkin2003* m_pSkin2003;
};
