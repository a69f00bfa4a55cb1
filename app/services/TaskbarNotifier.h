#pragma once
// The slide-in pop-up: a skinned, borderless, always-on-top window that slides out from the edge
// where the taskbar is, stays a while and slides back. Its outline is the skin without the pixels
// of one transparent colour; it draws one text centred in a rectangle of the skin, underlined (or
// in another font) while the mouse is over it.
//
// The timers belong to the thread that created the window. Show may be called from another
// thread: the request is then posted to the window, which starts the slide on its own thread.
#include <afxwin.h>

class CTaskbarNotifier : public CWnd
{
public:
    enum
    {
        STATE_HIDDEN = 0,
        STATE_APPEARING = 1,
        STATE_WAITING = 2,
        STATE_DISAPPEARING = 3,
    };
    enum
    {
        EDGE_TOP = 1,
        EDGE_LEFT = 2,
        EDGE_RIGHT = 3,
        EDGE_BOTTOM = 4,
    };
    enum
    {
        TIMER_APPEAR = 1,
        TIMER_WAIT = 2,
        TIMER_DISAPPEAR = 3,
    };
    // Font style bits of SetFonts.
    enum
    {
        STYLE_BOLD = 1,
        STYLE_ITALIC = 2,
        STYLE_UNDERLINE = 4,
    };

    CTaskbarNotifier();
    virtual ~CTaskbarNotifier();

    BOOL Create(CWnd* pOwner);
    // 0 when the bitmap resource does not load. A colour value of -1 means no transparent colour.
    int LoadSkin(int nBitmapId, int nRed, int nGreen, int nBlue);
    void SetFonts(LPCTSTR lpszFace, int nSizeTenths, int nNormalStyle, int nHoverStyle);
    void SetTextColors(COLORREF crNormal, COLORREF crHover);
    void SetTextArea(RECT rcText);
    // Starts (or extends) the slide with the text; the fifth argument is kept for its callers and
    // has no effect. Does nothing without a skin at least one step wide and high.
    void Show(LPCTSTR lpszText, int nAppearMs, int nStayMs, int nHideMs, int nUnused = 1);
    void HideNow();
    // For another thread that holds only the window's handle: posts the request; a window that is
    // gone gets nothing.
    static BOOL PostShow(HWND hNotifier, LPCTSTR lpszText, int nAppearMs, int nStayMs, int nHideMs);

    // The taskbar's edge from the work area and the screen size.
    static int ChooseEdge(const RECT& rcWorkArea, int nScreenWidth, int nScreenHeight);
    // The window's region: the bitmap (its width rounded down to a multiple of 4) without the
    // pixels of the transparent colour; NULL when the pixels cannot be read.
    static HRGN RegionFromBitmap(HBITMAP hBitmap, BYTE red, BYTE green, BYTE blue);

    CWnd* m_pOwner;
    CFont m_fontText, m_fontHover;
    COLORREF m_crText, m_crHoverText;
    HCURSOR m_hHandCursor;
    CBitmap m_bmpSkin;
    HRGN m_hRegion;
    RECT m_rcTextArea;
    int m_nSkinWidth, m_nSkinHeight;
    CString m_strText;
    int m_bHover;
    int m_nState;
    int m_nAppearMs, m_nStayMs, m_nHideMs;
    int m_nAppearTick, m_nHideTick;
    POINT m_ptStart, m_ptCurrent;
    int m_nEdge;
    int m_nStep;

protected:
    // The window's own request to show (from PostShow), with a heap-allocated struShowRequest.
    static const UINT WM_NOTIFIER_SHOW_REQUEST = WM_USER + 0x101;
    struct struShowRequest
    {
        CString strText;
        int nAppearMs, nStayMs, nHideMs;
    };

    void MoveToCurrent(BOOL bToForeground);
    void Redraw();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnShowRequest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
