#pragma once
// The toolkit's status bar: any pane can show a bitmap drawn with a transparent colour in one of
// seven alignments, or a progress control (optionally after room for a percentage text), and each
// pane can have a font of its own. The status-bar skins paint it through its pane records and its
// pane-item painter.
#include <afxext.h>
#include <afxcmn.h>

class COXStatusbarSkin;

// Pane style bit of a pane that holds a progress control.
#define OXSBPS_PROGRESS 0x02000000

class COXPaneStatusBar : public CStatusBar
{
    DECLARE_DYNAMIC(COXPaneStatusBar)
public:
    // Where a pane's bitmap goes: stretched over the pane (1); left, centred or right, scaled down
    // when larger than the pane (2-4); left, centred or right, cropped to the pane when larger
    // (5-7). Any other value acts as 2.
    enum
    {
        alignStretch = 1,
        alignLeft = 2,
        alignCenter = 3,
        alignRight = 4,
        alignLeftCrop = 5,
        alignCenterCrop = 6,
        alignRightCrop = 7
    };

    struct BitmapItem
    {
        CBitmap* pBitmap; // not owned
        int nWidth;
        int nHeight;
        int nAlignment;
        COLORREF clrTransparent;
    };

    struct ProgressItem
    {
        CProgressCtrl progress;
        RECT rect;        // status-bar client coordinates
        BOOL bPercentage; // room for "999%" before the control
        BOOL bCreated;
    };

    COXPaneStatusBar();
    ~COXPaneStatusBar() override;

    // The panes, as CStatusBar's, with no bitmaps, progress controls or fonts of their own.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    // A pane's bitmap (NULL removes it); the bitmap stays the caller's.
    void SetPaneBitmap(int nIndex, CBitmap* pBitmap, int nAlignment, COLORREF clrTransparent);
    BitmapItem* GetPaneBitmapItem(int nIndex) const;
    // Makes a pane a progress pane; its control appears on the next UpdateAllPanes.
    void SetPaneProgress(int nIndex, BOOL bPercentage);
    ProgressItem* GetPaneProgressItem(int nIndex) const;
    // A pane's font (NULL: the bar's own); the font stays the caller's.
    void SetPaneFont(int nIndex, CFont* pFont);
    CFont* GetPaneFont(int nIndex) const;

    // The pane rectangle less the gap on the sides and the border (plus one) above and below; one
    // pixel less at the bottom for a progress control. FALSE for a pane without a rectangle.
    BOOL GetPaneInnerRect(int nIndex, LPRECT lpRect, BOOL bProgress) const;
    // The framework's pane layout (stretch panes share the spare width in turn), then the progress
    // controls' places, then the texts waiting for an update.
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);
    BOOL CreatePaneProgress(int nIndex, ProgressItem* pItem);
    // Paints a pane's bitmap item in its inner rectangle (nothing for a disabled pane).
    void DrawPaneItem(CDC* pDC, int nIndex, UINT nStyle);
    // The bitmap's top-left part of pSrcSize, stretched onto lpDest; its transparent-colour pixels
    // keep what lies under them.
    void DrawTransparentBitmap(CDC* pDC, const BitmapItem* pItem, LPCRECT lpDest, const SIZE* pSrcSize);

    int GetPaneCount() const { return m_nCount; }
    // The look's status-bar skin when the application is a skinned one with a current look, else
    // a Classic skin of the bar's own.
    COXStatusbarSkin* GetStatusbarSkin();
    // The control's own painting of the message being handled (the Classic look keeps it).
    LRESULT PaintAsControl() { return Default(); }

protected:
    // The width of "999%" in the pane's font.
    int PercentWidth(int nIndex);
    void ClearItems();

    CArray<BitmapItem*, BitmapItem*> m_arrBitmapItems;
    CArray<ProgressItem*, ProgressItem*> m_arrProgressItems;
    CArray<CFont*, CFont*> m_arrFonts;
    COXStatusbarSkin* m_pOwnSkin;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
