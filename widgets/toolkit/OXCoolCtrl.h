#pragma once
// COXCoolCtrl<B>: gives a standard control the flat "cool" look. Its frame and scroll bars are drawn
// flat while the mouse is away and the focus is elsewhere; the mouse over it or the focus inside it
// "highlights" it with the normal sunken frame. Every control also gets one tooltip over its client
// area. Only PreSubclassWindow, PreTranslateMessage and WindowProc of the base are overridden.
#include "widgets/toolkit/OXWindowTree.h"

#include <afxwin.h>
#include <afxcmn.h>
#include <commctrl.h>
#include <wchar.h>

#define OXCOOLCTRL_HOVER_TIMER 210
#define OXCOOLCTRL_HOVER_PERIOD 150
#define OXCOOLCTRL_TOOL_ID 1000

// Window-class tests of the cool look (case-insensitive, at most 256 characters of the name).
BOOL OXIsEditWindow(HWND hWnd);
BOOL OXIsUpDownWindow(HWND hWnd);
// The up-down control that is the buddy of an edit window: a framework-owned child of the edit's
// parent that answers UDM_GETBUDDY with the edit and is aligned to one of its sides; NULL otherwise.
HWND OXGetBuddyUpDown(HWND hWnd);

// Where the flat scroll bar's boxes go, along the bar (pixels from the bar's start).
struct OXCOOLSCROLLLAYOUT
{
    int arrowSize;   // length of each arrow box: the first at 0, the last at the bar's end
    int trackStart;  // the track lies between the two arrow boxes
    int trackLength; // bar length minus both arrow boxes
    BOOL bThumb;     // FALSE: no thumb is drawn
    int thumbStart;  // from the bar's start
    int thumbLength;
};
// The arrow boxes and the thumb of a bar of the given length, with the system's arrow size and the
// bar's scroll information (range, page and position).
OXCOOLSCROLLLAYOUT OXCalcCoolScrollLayout(int barLength, int systemArrowSize, const SCROLLINFO& info);

template <class B> class COXCoolCtrl : public B
{
public:
    COXCoolCtrl()
        : m_bCoolLook(TRUE), m_nHoverTimerID(0), m_bMouseOver(FALSE), m_bHighlighted(FALSE), m_bInitialized(FALSE),
          m_bCreatingCoolCtrl(FALSE)
    {
    }
    ~COXCoolCtrl() override {}

    using CWnd::CreateEx;
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL) override
    {
        // A window created through the object initialises on WM_CREATE, not in PreSubclassWindow.
        const BOOL bWasCreating = m_bCreatingCoolCtrl;
        m_bCreatingCoolCtrl = TRUE;
        const BOOL bResult = B::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                         hWndParent, nIDorHMenu, lpParam);
        m_bCreatingCoolCtrl = bWasCreating;
        return bResult;
    }

    // Added virtual operations, in slot order.
    virtual BOOL IsCoolLook() const { return m_bCoolLook; }

    virtual void SetCoolLook(BOOL bCoolLook)
    {
        if (bCoolLook == m_bCoolLook) return;
        m_bCoolLook = bCoolLook;
        if (!::IsWindow(this->m_hWnd)) return;
        if (bCoolLook)
        {
            CheckMouseOver(TRUE);
            if (!m_bHighlighted && IsFocusInside()) SetHighlighted(TRUE);
        }
        this->RedrawWindow(NULL, NULL, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }

    virtual void CheckMouseOver(BOOL bCheckChildren)
    {
        if (!::IsWindow(this->m_hWnd)) return;
        POINT cursor = {0, 0};
        ::GetCursorPos(&cursor);
        HWND hWndUnder = ::WindowFromPoint(cursor);
        BOOL bOver = hWndUnder == this->m_hWnd;
        if (!bOver && bCheckChildren) bOver = hWndUnder != NULL && OXIsWindowInside(hWndUnder, this->m_hWnd);
        // A spin button counts as part of its edit.
        if (!bOver && OXIsEditWindow(this->m_hWnd) && OXIsUpDownWindow(hWndUnder) &&
            reinterpret_cast<HWND>(::SendMessage(hWndUnder, UDM_GETBUDDY, 0, 0)) == this->m_hWnd)
            bOver = TRUE;
        // An up-down has its edit buddy test its own state again.
        if (OXIsUpDownWindow(this->m_hWnd))
        {
            HWND hWndBuddy = reinterpret_cast<HWND>(::SendMessage(this->m_hWnd, UDM_GETBUDDY, 0, 0));
            if (hWndBuddy != NULL && OXIsEditWindow(hWndBuddy))
                ::SendMessage(hWndBuddy, WM_TIMER, OXCOOLCTRL_HOVER_TIMER, 0);
        }
        if (bOver == m_bMouseOver) return;
        m_bMouseOver = bOver;
        if (bOver)
            OnMouseEnter(cursor);
        else
            OnMouseLeave(cursor);
        if (!::IsWindow(this->m_hWnd)) return;
        if (m_bMouseOver && m_nHoverTimerID == 0)
            m_nHoverTimerID = this->SetTimer(OXCOOLCTRL_HOVER_TIMER, OXCOOLCTRL_HOVER_PERIOD, NULL);
        else if (!m_bMouseOver && m_nHoverTimerID != 0)
        {
            this->KillTimer(m_nHoverTimerID);
            m_nHoverTimerID = 0;
        }
    }

    virtual BOOL InitializeCoolCtrl()
    {
        SetHighlighted(IsFocusInside());
        if (!m_toolTip.Create(this, 0)) return FALSE;
        m_toolTip.SendMessage(TTM_ACTIVATE, TRUE, 0);
        return TRUE;
    }

    virtual void SetHighlighted(BOOL bHighlighted)
    {
        // The focus inside keeps the highlight; the next focus change removes it.
        if (!bHighlighted && IsFocusInside()) return;
        if (bHighlighted == m_bHighlighted) return;
        m_bHighlighted = bHighlighted;
        if (!::IsWindow(this->m_hWnd)) return;
        this->RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
        HWND hWndBuddy = OXGetBuddyUpDown(this->m_hWnd);
        if (hWndBuddy != NULL)
            ::RedrawWindow(hWndBuddy, NULL, NULL, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }

    virtual void OnFocusChange(CWnd* pWndGain, CWnd* pWndLose)
    {
        HWND hWndGain = pWndGain != NULL ? pWndGain->m_hWnd : NULL;
        HWND hWndLose = pWndLose != NULL ? pWndLose->m_hWnd : NULL;
        const BOOL bArrives = hWndGain != NULL && hWndGain == this->m_hWnd && !m_bHighlighted;
        const BOOL bLeaves = hWndLose != NULL && hWndLose == this->m_hWnd && m_bHighlighted;
        if (!bArrives && !bLeaves) return;
        // Focus moving into a spin button or a child keeps the state.
        if (hWndGain != NULL && hWndLose != NULL &&
            (hWndGain == OXGetBuddyUpDown(hWndLose) || OXIsWindowInside(hWndGain, hWndLose)))
            return;
        SetHighlighted(!m_bHighlighted);
    }

    virtual BOOL HandleKeyDown(UINT /*nVirtKey*/) { return FALSE; }

    virtual void OnMouseEnter(const POINT& /*ptCursor*/)
    {
        if (!m_bHighlighted) SetHighlighted(TRUE);
    }

    virtual void OnMouseLeave(const POINT& /*ptCursor*/)
    {
        if (m_bHighlighted) SetHighlighted(FALSE);
    }

    virtual BOOL OnChangeTooltipText(const CString& /*sNewText*/) { return TRUE; }

    BOOL IsMouseOver() const { return m_bMouseOver; }
    BOOL IsHighlighted() const { return m_bHighlighted; }
    BOOL IsCoolCtrlInitialized() const { return m_bInitialized; }
    UINT GetHoverTimerID() const { return m_nHoverTimerID; }
    CToolTipCtrl* GetToolTipCtrl() { return &m_toolTip; }

    BOOL SetTooltipText(const CString& sText)
    {
        if (!::IsWindow(m_toolTip.m_hWnd) || !OnChangeTooltipText(sText)) return FALSE;
        if (sText.IsEmpty())
        {
            m_toolTip.DelTool(this, OXCOOLCTRL_TOOL_ID);
            return TRUE;
        }
        CString sCurrent;
        GetTooltipText(sCurrent);
        if (::wcscoll(sCurrent, sText) == 0) return TRUE;
        m_toolTip.DelTool(this, OXCOOLCTRL_TOOL_ID);
        CRect rectClient;
        this->GetClientRect(&rectClient);
        m_toolTip.AddTool(this, sText, &rectClient, OXCOOLCTRL_TOOL_ID);
        return TRUE;
    }

    BOOL GetTooltipText(CString& sText) const
    {
        if (!::IsWindow(m_toolTip.m_hWnd)) return FALSE;
        m_toolTip.GetText(sText, const_cast<COXCoolCtrl*>(this), OXCOOLCTRL_TOOL_ID);
        return TRUE;
    }

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (::IsWindow(m_toolTip.m_hWnd))
        {
            m_toolTip.SendMessage(TTM_ACTIVATE, TRUE, 0);
            m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
        }
        if (pMsg->message == WM_KEYDOWN && HandleKeyDown(static_cast<UINT>(pMsg->wParam))) return TRUE;
        return B::PreTranslateMessage(pMsg);
    }

    // Repaints the frame (flat, highlighted or disabled) over what the system drew, and the scroll
    // bars flat; runs right after the base has handled WM_NCPAINT.
    void DrawBorder()
    {
        if (!IsCoolLook()) return;
        // Kept for the process, read once: the flat lines keep the colours of their first paint.
        static CPen penHighlight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        static CPen penShadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        static CPen penFace(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
        static CPen penDarkShadow(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
        (void)penFace;
        (void)penDarkShadow;

        CRect rectClient;
        this->GetClientRect(&rectClient);
        this->ClientToScreen(&rectClient);
        CRect rectWindow;
        this->GetWindowRect(&rectWindow);
        if (rectClient == rectWindow) return;

        CRect rectBuddy(0, 0, 0, 0);
        HWND hWndBuddy = OXGetBuddyUpDown(this->m_hWnd);
        if (hWndBuddy != NULL) ::GetWindowRect(hWndBuddy, &rectBuddy);
        const CPoint origin = rectWindow.TopLeft();
        rectBuddy.OffsetRect(-origin);
        rectClient.OffsetRect(-origin);
        rectWindow.OffsetRect(-origin);
        if (hWndBuddy != NULL) rectBuddy.IntersectRect(&rectBuddy, &rectWindow);

        const BOOL bEnabled = this->IsWindowEnabled();
        const BOOL bHot = bEnabled && m_bHighlighted;

        CWindowDC dc(this);
        const DWORD dwStyle = this->GetStyle();
        CRect rectHorz(0, 0, 0, 0);
        CRect rectVert(0, 0, 0, 0);
        if (dwStyle & WS_HSCROLL)
        {
            rectHorz.SetRect(rectClient.left, rectClient.bottom, rectClient.right,
                             rectClient.bottom + ::GetSystemMetrics(SM_CYHSCROLL));
            DrawScrollBar(&dc, rectHorz, TRUE);
        }
        if (dwStyle & WS_VSCROLL)
        {
            rectVert.SetRect(rectClient.right, rectClient.top, rectClient.right + ::GetSystemMetrics(SM_CXVSCROLL),
                             rectClient.bottom);
            DrawScrollBar(&dc, rectVert, FALSE);
        }

        dc.SelectClipRgn(NULL);
        const CRect* excluded[] = {&rectBuddy, &rectClient, &rectHorz, &rectVert};
        for (const CRect* pRect : excluded)
            if (!pRect->IsRectEmpty()) dc.ExcludeClipRect(pRect);

        CRect rect = rectWindow;
        if (bHot)
        {
            dc.Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            rect.DeflateRect(1, 1);
            dc.Draw3dRect(&rect, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_BTNFACE));
        }
        else
        {
            CPen* pOldPen = dc.SelectObject(bEnabled ? &penHighlight : &penShadow);
            dc.Rectangle(&rect);
            rect.DeflateRect(1, 1);
            dc.Rectangle(&rect);
            dc.SelectObject(pOldPen);
        }

        dc.SelectClipRgn(NULL);
        if (!bEnabled)
        {
            CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
            CPen* pOldPen = dc.SelectObject(&penHighlight);
            dc.Rectangle(&rectWindow);
            dc.SelectObject(pOldPen);
            dc.SelectObject(pOldBrush);
        }
        if (hWndBuddy != NULL)
            ::RedrawWindow(hWndBuddy, NULL, NULL, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }

    // Draws one of the control's own scroll bars flat (bar in window coordinates).
    void DrawScrollBar(CDC* pDC, const RECT& bar, BOOL bHorizontal)
    {
        if (!IsCoolLook() || m_bHighlighted) return;
        const CRect rectBar(bar);
        const int nLength = bHorizontal ? rectBar.Width() : rectBar.Height();
        const int nSystemArrow = ::GetSystemMetrics(bHorizontal ? SM_CXHSCROLL : SM_CYVSCROLL);

        SCROLLINFO info;
        ::ZeroMemory(&info, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
        if (!this->GetScrollInfo(bHorizontal ? SB_HORZ : SB_VERT, &info, info.fMask))
            this->SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));

        const OXCOOLSCROLLLAYOUT layout = OXCalcCoolScrollLayout(nLength, nSystemArrow, info);
        auto boxAt = [&](int nStart, int nSize)
        {
            return bHorizontal
                       ? CRect(rectBar.left + nStart, rectBar.top, rectBar.left + nStart + nSize, rectBar.bottom)
                       : CRect(rectBar.left, rectBar.top + nStart, rectBar.right, rectBar.top + nStart + nSize);
        };
        DrawFlatBox(pDC, boxAt(0, layout.arrowSize));
        DrawFlatBox(pDC, boxAt(nLength - layout.arrowSize, layout.arrowSize));
        if (layout.bThumb) DrawFlatBox(pDC, boxAt(layout.thumbStart, layout.thumbLength));
    }

protected:
    void PreSubclassWindow() override
    {
        if (!m_bCreatingCoolCtrl && !m_bInitialized)
        {
            m_bInitialized = TRUE;
            InitializeCoolCtrl();
        }
        B::PreSubclassWindow();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
            case WM_CREATE:
                if (!m_bInitialized)
                {
                    m_bInitialized = TRUE;
                    InitializeCoolCtrl();
                }
                return B::WindowProc(message, wParam, lParam);
            case WM_DESTROY:
                if (m_nHoverTimerID != 0)
                {
                    this->KillTimer(m_nHoverTimerID);
                    m_nHoverTimerID = 0;
                }
                if (::IsWindow(m_toolTip.m_hWnd)) m_toolTip.DestroyWindow();
                return B::WindowProc(message, wParam, lParam);
            case WM_SIZE:
            {
                const LRESULT lResult = B::WindowProc(message, wParam, lParam);
                CString sText;
                if (GetTooltipText(sText))
                {
                    m_toolTip.DelTool(this, OXCOOLCTRL_TOOL_ID);
                    CRect rectClient;
                    this->GetClientRect(&rectClient);
                    m_toolTip.AddTool(this, sText, &rectClient, OXCOOLCTRL_TOOL_ID);
                }
                return lResult;
            }
            case WM_SETFOCUS:
                if (m_bCoolLook) OnFocusChange(this, WndFromParam(wParam));
                return B::WindowProc(message, wParam, lParam);
            case WM_KILLFOCUS:
                if (m_bCoolLook) OnFocusChange(WndFromParam(wParam), this);
                return B::WindowProc(message, wParam, lParam);
            case WM_ENABLE:
            {
                const LRESULT lResult = B::WindowProc(message, wParam, lParam);
                if (m_bCoolLook && ::IsWindow(this->m_hWnd))
                    this->RedrawWindow(NULL, NULL, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
                return lResult;
            }
            case WM_NCDESTROY:
            {
                const LRESULT lResult = B::WindowProc(message, wParam, lParam);
                // The object may take a new window, which initialises again.
                m_nHoverTimerID = 0;
                m_bMouseOver = FALSE;
                m_bInitialized = FALSE;
                return lResult;
            }
            case WM_NCPAINT:
            {
                const LRESULT lResult = B::WindowProc(message, wParam, lParam);
                DrawBorder();
                return lResult;
            }
            case WM_TIMER:
                if (wParam != OXCOOLCTRL_HOVER_TIMER) return B::WindowProc(message, wParam, lParam);
                if (m_bCoolLook) CheckMouseOver(TRUE);
                return 0;
            default:
                if (!m_bMouseOver && m_bCoolLook &&
                    ((message >= WM_MOUSEMOVE && message <= WM_XBUTTONDBLCLK) ||
                     (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK)))
                    CheckMouseOver(TRUE);
                return B::WindowProc(message, wParam, lParam);
        }
    }

    BOOL IsFocusInside() const
    {
        HWND hWndFocus = ::GetFocus();
        return hWndFocus != NULL && (hWndFocus == this->m_hWnd || OXIsWindowInside(hWndFocus, this->m_hWnd));
    }

    static CWnd* WndFromParam(WPARAM wParam)
    {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        return hWnd != NULL ? CWnd::FromHandle(hWnd) : NULL;
    }

    // The flat frame of an arrow box or thumb: a light 3-D edge, then a face-coloured ring inside.
    static void DrawFlatBox(CDC* pDC, CRect rect)
    {
        if (rect.IsRectEmpty()) return;
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        rect.DeflateRect(1, 1);
        if (!rect.IsRectEmpty()) pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
    }

    BOOL m_bCoolLook;
    UINT m_nHoverTimerID;
    BOOL m_bMouseOver;
    BOOL m_bHighlighted;
    CToolTipCtrl m_toolTip;
    BOOL m_bInitialized;
    BOOL m_bCreatingCoolCtrl; // this object is creating its window through CreateEx
};
