#pragma once
// COXBitmapButton: an owner-drawn push button showing an image from an image list and a text,
// with drop-down, toggle and three-state styles, a hover ("track") look, a transparent face
// captured from the parent, an animation played while the mouse is over it, a pseudo-disabled
// mode, its own cursors and a tooltip taken from the window text after the first newline.
#include <afxwin.h>
#include <afxcmn.h>
#include "widgets/toolkit/OXToolTipCtrl.h"

// Extended styles
#define OXBBS_DROPDOWN 0x00000001   // shows an arrow and notifies OXBBN_DROPDOWN on a click
#define OXBBS_TOGGLE 0x00000002     // a click flips the checked state and notifies OXBBN_TOGGLE
#define OXBBS_ALTARROW 0x00010000   // arrow drawn with the Marlett glyph "8" instead of "6"
#define OXBBS_NOARROW 0x00020000    // drop-down button without arrow
#define OXBBS_THREESTATE 0x00040000 // a toggle button passes through an indeterminate state

// States
#define OXBB_STATE_CHECKED 0x00000001
#define OXBB_STATE_INDETERMINATE 0x00000002

// Private message and notifications (WM_NOTIFY codes, plain NMHDR; non-zero reply: handled)
#define WM_OX_CHECKHOVER 0x8065
#define OXBBN_DROPDOWN 0x8066
#define OXBBN_TOGGLE 0x8067

// Tool id of the tooltip over the client area.
#define OXBB_TOOLTIP_ID 1000

class COXBitmapButton : public CButton
{
    DECLARE_DYNAMIC(COXBitmapButton)
public:
    COXBitmapButton();
    virtual ~COXBitmapButton();

    DWORD GetStyleEx() const { return m_dwStyleEx; }
    void SetStyleEx(DWORD dwStyleEx, BOOL bRedraw = TRUE);
    BOOL IsDropDownButton() const { return (m_dwStyleEx & OXBBS_DROPDOWN) != 0; }
    BOOL IsToggleButton() const { return (m_dwStyleEx & OXBBS_TOGGLE) != 0; }
    BOOL HasDropDownArrow() const { return IsDropDownButton() && (m_dwStyleEx & OXBBS_NOARROW) == 0; }

    // Checked and indeterminate bits; not the native BM_GETSTATE (CButton::GetState).
    DWORD GetState() const { return m_dwState; }
    void SetState(DWORD dwState, BOOL bRedraw = TRUE);
    BOOL IsChecked() const { return (m_dwState & OXBB_STATE_CHECKED) != 0; }
    BOOL IsIndeterminate() const { return (m_dwState & OXBB_STATE_INDETERMINATE) != 0; }
    // Moves to the next state of a click; answers IsChecked afterwards.
    BOOL ChangeState();

    // Returns the previous enabled state.
    BOOL EnableButton(BOOL bEnable = TRUE);
    BOOL IsButtonEnabled() const;

    // The window text holds "button text\ntooltip text".
    CString GetText() const;
    CString GetToolTipText() const;
    COLORREF GetTextColor() const { return m_clrText; }
    DWORD GetHorizontalAlignment() const;
    DWORD GetVerticalAlignment() const;

    BOOL SetToolTip(BOOL bEnable = TRUE);
    // A copy of the window's font, kept equal to it.
    CFont* GetTextFont();

    CSize GetClientSize() const;
    CSize GetImageSize() const;
    // bFit: the size the text wants (reflowed with BS_MULTILINE); otherwise the size it gets
    // in the current client area beside or under the image.
    CSize CalcTextSize(BOOL bFit);

    // Added virtual operations, in slot order.
    virtual void SizeToContent();
    virtual CSize GetFitButtonSize();
    virtual CSize GetDropDownArrowSize();
    virtual void CalcImageTextRects(UINT nState, CRect rectArea, CRect* pButtonRect, CRect* pImageRect,
                                    CRect* pTextRect);
    virtual void SelectButtonPalette(CDC* pDC, UINT nState, CRect buttonRect, CPalette** ppOldPalette);
    virtual void DrawButtonFrame(CDC* pDC, UINT nState, CRect buttonRect);
    virtual void DrawButtonImage(CDC* pDC, UINT nState, CImageList* pImageList, CRect imageRect);
    virtual void DrawButtonText(CDC* pDC, UINT nState, CString sText, CRect textRect);
    virtual void DrawFocusFrame(CDC* pDC, UINT nState, CRect buttonRect, CRect imageRect);
    virtual void RestoreButtonPalette(CDC* pDC, UINT nState, CRect buttonRect, CPalette* pOldPalette);
    virtual int GetArrowWidth();
    virtual void DrawDropDownArrow(CDC* pDC, UINT nState, CRect arrowRect);
    virtual void OnDropDown();
    virtual void OnToggle();
    virtual BOOL OnClicked();
    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    // Hover tracking (screen point).
    void CheckHover(CPoint ptScreen);
    void ResetHover();
    BOOL CaptureBackground();
    BOOL RefreshBackground();
    // The cursor point inside the window rectangle (client point converted to screen).
    BOOL IsClientPointInWindow(CPoint point) const;
    // The layout moves image and text by these when pushed, checked or hot in transparent mode.
    CPoint GetContentOffset(UINT nState) const;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCheckHover(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnBnClicked();
    DECLARE_MESSAGE_MAP()

    // Members in this order; a derived class sets what the toolkit offers no setter for.
    CAnimateCtrl m_animation; // optional child over the image, played while hot
    BOOL m_bAnimationPlaying;
    CImageList m_imageList; // 0 normal, 1 inactive (track look) or indeterminate, 2 disabled
    CPalette m_palette;     // selected and realised while drawing when it has a handle
    COLORREF m_clrText;
    CFont m_font;             // copy of the window's font
    COXToolTipCtrl m_toolTip; // tool OXBB_TOOLTIP_ID covers the client area
    BOOL m_bTrackLook;        // frame and normal image only while hot
    BOOL m_bHot;
    BOOL m_bMouseDown;
    BOOL m_bTransparent;          // the face is the captured background of the parent
    CImageList m_backgroundImage; // one image: the captured background
    BOOL m_bBackgroundCaptured;
    HCURSOR m_hCursor; // NULL: the default cursor
    HCURSOR m_hDisabledCursor;
    BOOL m_bPseudoDisableMode; // enabling is simulated; the window stays enabled
    BOOL m_bEnabled;           // enabled state in pseudo-disabled mode
    BOOL m_bAutoTabStop;       // in pseudo-disabled mode EnableButton switches WS_TABSTOP
    BOOL m_bSeparator;         // etched line left of the arrow
    // Layout metrics (negative margins make an area larger).
    CSize m_szImageMargin;
    CSize m_szTextMargin;
    CSize m_szDefaultFrameInflation;
    CSize m_szFocusRectInflation;
    CSize m_szFocusEllipse;
    CPoint m_ptPressedOffset;
    CPoint m_ptCheckedOffset;
    CPoint m_ptHotOffset;      // transparent mode
    int m_nArrowAreaAdjust;    // the arrow area is the arrow width minus this
    int m_nArrowVerticalInset; // the arrow starts this far (negated) below the top
    DWORD m_dwStyleEx;
    int m_nArrowWidth;
    DWORD m_dwState;
};
