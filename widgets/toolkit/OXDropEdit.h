/*
 * Takes a strip off the edit's client area in WM_NCCALCSIZE, paints a button there after the base
 * has painted, and reports the strip as border so that clicks on it arrive as non-client mouse
 * messages. A press is followed by a timer until the mouse button is released; a release over the
 * button, or the shortcut key, ends in the virtual OnDropButton. Setup through InitializeDropEdit
 * runs once: at subclassing for an existing window, or with the first message after WM_CREATE for
 * one being created. The folder variant replaces only the button's action and reads and writes the
 * path through two virtual methods.
 */
#pragma once
// COXDropEdit<Base>: an edit with a "..." button in its non-client area; clicking it or pressing
// the shortcut (Alt+Enter) calls OnDropButton. COXBaseBrowseDirEdit<Base> makes the button pick a
// folder that becomes the edit's text.
#include <afxwin.h>
#include <type_traits>
#include "widgets/toolkit/OXEdit.h"
#include "widgets/toolkit/OXFolderPickerDlg.h"

#define OXDROPEDIT_TIMER_ID 227
#define OXDROPEDIT_TIMER_PERIOD 200

enum
{
    OXDROPEDIT_BUTTONRIGHT = 0,
    OXDROPEDIT_BUTTONLEFT = 1
};

template <class Base> class COXDropEdit : public Base
{
public:
    COXDropEdit()
    {
        // COXDropEdit declares no runtime class of its own, so the test reaches the class of Base.
        // A base that is not derived from CEdit compiles but throws as soon as an object is
        // constructed.
        if (!this->IsKindOf(RUNTIME_CLASS(CEdit))) AfxThrowNotSupportedException();
        m_nButtonAlignment = OXDROPEDIT_BUTTONRIGHT;
        m_nButtonWidth = ::GetSystemMetrics(SM_CXHTHUMB);
        m_bShowButton = TRUE;
        m_bButtonPressed = FALSE;
        m_bButtonDrawnPressed = FALSE;
        m_bDropEditInitialized = FALSE;
        m_bCreated = FALSE;
        m_bFrameChangePending = FALSE;
        m_nTimerID = 0;
        m_pMenu = NULL;
        m_nShortcutKey = VK_RETURN;
        m_nShortcutModifiers = 4;
        m_bButtonOnReadOnly = FALSE;
    }
    virtual ~COXDropEdit() {}

    // Shows the menu below the edit, lined up with the side the button is on; without a menu
    // nothing happens. TrackPopupMenu returns only once the menu has closed, so the focus comes
    // back to the edit afterwards.
    virtual void OnDropButton()
    {
        if (m_pMenu == NULL) return;
        CRect window;
        this->GetWindowRect(&window);
        if (m_nButtonAlignment == OXDROPEDIT_BUTTONLEFT)
            m_pMenu->TrackPopupMenu(TPM_LEFTALIGN, window.left, window.bottom, this);
        else
            m_pMenu->TrackPopupMenu(TPM_RIGHTALIGN, window.right, window.bottom, this);
        this->SetFocus();
    }
    // Hook for derived classes, run once per object. Both callers ignore the returned value.
    virtual BOOL InitializeDropEdit() { return TRUE; }
    // Returns the area inside the one-pixel frame, which PaintButton hands to DrawButtonText. An
    // override must return the rectangle left for the text.
    virtual CRect DrawButtonFrame(CDC* pDC, CRect rect, BOOL bPressed)
    {
        if (bPressed)
            pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        else
            pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        rect.DeflateRect(1, 1);
        pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
        return rect;
    }
    virtual void DrawButtonText(CDC* pDC, CRect rect, BOOL bPressed)
    {
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const BOOL bGrey = !IsButtonUsable();
        const COLORREF oldColor = pDC->SetTextColor(::GetSysColor(bGrey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        // Moves the text one pixel right and down with the sunken frame. The rectangle is a copy,
        // so the caller's stays unchanged.
        if (bPressed)
        {
            rect.left += 1;
            rect.top += 1;
        }
        pDC->DrawText(_T("..."), 3, &rect, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
        pDC->SetBkMode(nOldMode);
        pDC->SetTextColor(oldColor);
    }

    // In client coordinates, yet outside the client area, in the strip that WM_NCCALCSIZE removed.
    // With a button 17 wide and a client 103 wide, it spans 103 to 120 on the right, or -17 to 0
    // on the left.
    CRect GetButtonRect() const
    {
        if (!m_bShowButton) return CRect(0, 0, 0, 0);
        CRect client;
        this->GetClientRect(&client);
        if (m_nButtonAlignment == OXDROPEDIT_BUTTONLEFT)
            return CRect(client.left - m_nButtonWidth, client.top, client.left, client.bottom);
        return CRect(client.right, client.top, client.right + m_nButtonWidth, client.bottom);
    }
    // Takes screen coordinates, as the non-client mouse messages and GetCursorPos supply them.
    BOOL IsInButton(int x, int y) const
    {
        if (!m_bShowButton) return FALSE;
        CRect button = GetButtonRect();
        this->ClientToScreen(&button);
        return button.PtInRect(CPoint(x, y));
    }
    int GetButtonWidth() const { return m_nButtonWidth; }
    BOOL IsButtonPressed() const { return m_bButtonPressed; }
    BOOL IsButtonDrawnPressed() const { return m_bButtonDrawnPressed; }
    // Whether the user may use the button: a disabled or read-only edit shows it greyed and ignores it,
    // unless the button is kept for a read-only edit whose text only the button chooses.
    BOOL IsButtonUsable() const
    {
        if (!this->IsWindowEnabled()) return FALSE;
        return (this->GetStyle() & ES_READONLY) == 0 || m_bButtonOnReadOnly;
    }
    void SetButtonOnReadOnly(BOOL bUsable)
    {
        if (m_bButtonOnReadOnly == bUsable) return;
        m_bButtonOnReadOnly = bUsable;
        // RDW_FRAME is essential: the button lies in the non-client area, and invalidating the
        // client area alone would not send the WM_NCPAINT that redraws it. Before the window
        // exists only the flag is stored.
        if (::IsWindow(this->m_hWnd)) this->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME);
    }
    BOOL IsButtonOnReadOnly() const { return m_bButtonOnReadOnly; }

protected:
    virtual void PreSubclassWindow() override
    {
        // A window being created is left to WindowProc, which initializes it after WM_CREATE.
        if (!IsCreatingWindow() && !m_bDropEditInitialized)
        {
            m_bDropEditInitialized = TRUE;
            InitializeDropEdit();
            // MFC calls PreSubclassWindow before it installs its window procedure, so a frame
            // change made here would not reach this class's WM_NCCALCSIZE. The flag puts it off to
            // the first message that arrives in WindowProc.
            m_bFrameChangePending = TRUE;
        }
        Base::PreSubclassWindow();
    }

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (!m_bDropEditInitialized && m_bCreated)
        {
            m_bDropEditInitialized = TRUE;
            InitializeDropEdit();
        }
        if (m_bFrameChangePending)
        {
            // Cleared first because SetWindowPos sends messages straight back into this procedure;
            // a flag still set would repeat the call without end.
            m_bFrameChangePending = FALSE;
            if (::IsWindow(this->m_hWnd))
                this->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
        }
        switch (message)
        {
            // The timer is stopped while the window handle is still valid, before the base handles
            // the message.
            case WM_DESTROY: StopTracking(); return Base::WindowProc(message, wParam, lParam);
            case WM_PAINT:
            case WM_NCPAINT:
            {
                // The base goes first so that its painting of the frame cannot cover the button.
                const LRESULT result = Base::WindowProc(message, wParam, lParam);
                if (m_bShowButton) PaintButton();
                return result;
            }
            case WM_NCCALCSIZE:
            {
                const LRESULT result = Base::WindowProc(message, wParam, lParam);
                if (m_bShowButton)
                {
                    // For either value of wParam, lParam points at a rectangle: NCCALCSIZE_PARAMS
                    // begins with one. After the base call it holds the proposed client area.
                    RECT* pRect = reinterpret_cast<RECT*>(lParam);
                    // An edit no wider than the button gets an empty client area rather than an
                    // inverted one. Otherwise, a client from 0 to 120 with a 17-pixel button on
                    // the right shrinks to 0 to 103.
                    if (m_nButtonWidth >= pRect->right - pRect->left)
                        pRect->right = pRect->left;
                    else if (m_nButtonAlignment == OXDROPEDIT_BUTTONLEFT)
                        pRect->left += m_nButtonWidth;
                    else
                        pRect->right -= m_nButtonWidth;
                }
                return result;
            }
            case WM_NCHITTEST:
                // HTBORDER makes Windows deliver clicks as WM_NCLBUTTONDOWN and WM_NCLBUTTONUP,
                // which the cases below rely on, and keeps them from placing the caret.
                if (IsInButton(PointX(lParam), PointY(lParam))) return HTBORDER;
                return Base::WindowProc(message, wParam, lParam);
            case WM_NCLBUTTONDOWN:
            {
                const LRESULT result = Base::WindowProc(message, wParam, lParam);
                if (!IsButtonUsable()) return result;
                if (IsInButton(PointX(lParam), PointY(lParam)))
                {
                    m_bButtonPressed = TRUE;
                    m_bButtonDrawnPressed = TRUE;
                    this->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME);
                    // The mouse is not captured here, so a release outside the edit may send this
                    // window no message. The timer polls the mouse button so that the pressed
                    // state still ends.
                    m_nTimerID = this->SetTimer(OXDROPEDIT_TIMER_ID, OXDROPEDIT_TIMER_PERIOD, NULL);
                }
                return result;
            }
            case WM_NCLBUTTONUP:
            {
                const LRESULT result = Base::WindowProc(message, wParam, lParam);
                // Only a press that began on the button counts; dragging onto it from elsewhere
                // and letting go does nothing.
                if (IsInButton(PointX(lParam), PointY(lParam)) && m_bButtonPressed)
                {
                    // Release before the action: OnDropButton can run a menu or a modal dialog,
                    // and the button would otherwise stay drawn pressed with its timer running.
                    ReleaseButton();
                    OnDropButton();
                }
                return result;
            }
            case WM_KEYDOWN:
            // Windows sends a key pressed with Alt as WM_SYSKEYDOWN, so the default shortcut
            // arrives here, while combinations without Alt arrive as WM_KEYDOWN. A matching key is
            // consumed and does not reach the base.
            case WM_SYSKEYDOWN:
                if (IsButtonUsable() && wParam == m_nShortcutKey && ShortcutModifiersDown())
                {
                    if (m_bButtonPressed) ReleaseButton();
                    OnDropButton();
                    return 0;
                }
                return Base::WindowProc(message, wParam, lParam);
            case WM_TIMER:
                if (m_nTimerID != 0 && wParam == m_nTimerID)
                {
                    if (!m_bButtonPressed) return 0;
                    if (::GetKeyState(VK_LBUTTON) < 0)
                    {
                        POINT cursor = {};
                        ::GetCursorPos(&cursor);
                        const BOOL bOver = IsInButton(cursor.x, cursor.y);
                        // Sliding off the button raises it and sliding back sinks it again, as
                        // m_bButtonPressed stays set while the mouse button is down. Comparing
                        // first avoids a redraw on every tick.
                        if (bOver != m_bButtonDrawnPressed)
                        {
                            m_bButtonDrawnPressed = bOver;
                            this->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME);
                        }
                    }
                    else
                    {
                        // The mouse button went up without a release on the button, so the press
                        // is cancelled and OnDropButton is not called.
                        m_bButtonPressed = FALSE;
                        StopTracking();
                        this->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME);
                    }
                    return 0;
                }
                return Base::WindowProc(message, wParam, lParam);
            default:
            {
                const LRESULT result = Base::WindowProc(message, wParam, lParam);
                // Set only after the base has handled WM_CREATE, so InitializeDropEdit runs at the
                // next message, when the control is fully created.
                if (message == WM_CREATE) m_bCreated = TRUE;
                return result;
            }
        }
    }

    // Screen coordinates of a non-client mouse message (windowsx.h stays out of this header: its
    // macros would rename CWnd::SubclassWindow for every file that includes it).
    static int PointX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
    // The cast to short keeps the sign, since coordinates are negative on a monitor above or left
    // of the primary one: a word of 0xFFF6 gives -10, not 65526.
    static int PointY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }
    // Bit 1 asks for Ctrl, 2 for Shift and 4 for Alt, and GetKeyState is negative while a key is
    // down. Extra modifiers are not rejected: with the default 4, Ctrl+Alt+Enter passes too.
    BOOL ShortcutModifiersDown() const
    {
        if ((m_nShortcutModifiers & 1) != 0 && ::GetKeyState(VK_CONTROL) >= 0) return FALSE;
        if ((m_nShortcutModifiers & 2) != 0 && ::GetKeyState(VK_SHIFT) >= 0) return FALSE;
        if ((m_nShortcutModifiers & 4) != 0 && ::GetKeyState(VK_MENU) >= 0) return FALSE;
        return TRUE;
    }
    void StopTracking()
    {
        if (m_nTimerID != 0 && ::IsWindow(this->m_hWnd)) this->KillTimer(m_nTimerID);
        m_nTimerID = 0;
    }
    void ReleaseButton()
    {
        m_bButtonPressed = FALSE;
        m_bButtonDrawnPressed = FALSE;
        StopTracking();
        this->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME);
    }
    void PaintButton()
    {
        CWindowDC dc(this);
        CRect window;
        this->GetWindowRect(&window);
        this->ScreenToClient(&window);
        CRect button = GetButtonRect();
        // Shifts the rectangle from client to window coordinates, because a CWindowDC has its
        // origin at the window's corner. With a 2-pixel border and the button on the right,
        // window.left is -2 and a button at 103 to 120 is drawn at 105 to 122.
        button.OffsetRect(-window.left, -window.top);
        // Both flags are needed: the press must still be on and the pointer must have been over
        // the button at the last check.
        const BOOL bPressed = m_bButtonPressed && m_bButtonDrawnPressed;
        const CRect inner = DrawButtonFrame(&dc, button, bPressed);
        DrawButtonText(&dc, inner, bPressed);
    }
    // Whether the window is being created through Create (the formatted edit knows; other bases
    // only ever subclass here, and a base that is not an edit is refused by the constructor).
    BOOL IsCreatingWindow() const
    {
        // if constexpr discards this branch for other bases, where m_bCreating need not exist and
        // the access might not compile.
        if constexpr (std::is_base_of<COXEdit, Base>::value)
            return this->m_bCreating;
        else
            return FALSE;
    }

    int m_nButtonAlignment;
    int m_nButtonWidth;
    BOOL m_bShowButton;
    BOOL m_bButtonPressed;
    BOOL m_bButtonDrawnPressed;
    BOOL m_bDropEditInitialized;
    BOOL m_bCreated;
    // An already existing window still needs its frame recalculated to make room for the button.
    BOOL m_bFrameChangePending;
    UINT_PTR m_nTimerID;
    // Not deleted by this class, so the menu must outlive its use here.
    CMenu* m_pMenu;
    UINT m_nShortcutKey;
    UINT m_nShortcutModifiers;
    BOOL m_bButtonOnReadOnly; // the button works while the edit is read-only
};

template <class Base> class COXBaseBrowseDirEdit : public COXDropEdit<Base>
{
public:
    explicit COXBaseBrowseDirEdit(UINT nCaptionId = 0)
    {
        // Without an id, or when the string cannot be loaded, the caption stays empty.
        if (nCaptionId != 0 && !m_sCaption.LoadString(nCaptionId)) m_sCaption.Empty();
    }
    virtual ~COXBaseBrowseDirEdit() {}

    // Picks a folder with the toolkit's folder picker, starting at the edit's path and titled
    // with the edit's caption.
    void OnDropButton() override
    {
        const CString sPath = GetPath();
        try
        {
            COXFolderPickerDlg dialog(sPath, _T(""), TRUE, TRUE, TRUE, FALSE, _T(""), TRUE, NULL,
                                      IDS_OXFOLDERPICKER_CAPTION);
            dialog.SetCaptionText(m_sCaption);
            // Cancelling leaves the edit's text as it was.
            if (dialog.DoModal() == IDOK) SetPath(dialog.GetSelectedFolder());
        }
        catch (CException* e)
        {
            // MFC exceptions caught by pointer must be freed with Delete. The error goes no
            // further, and the focus still returns to the edit below.
            e->Delete();
        }
        this->SetFocus();
    }

    // Virtual together with SetPath, so a derived class can show the path in another form or keep
    // it elsewhere. Gives an empty string while there is no window.
    virtual CString GetPath() const
    {
        CString path;
        if (::IsWindow(this->m_hWnd)) this->GetWindowText(path);
        return path;
    }
    // Without a window the path is not remembered, so it has to be set after creation or
    // subclassing.
    virtual void SetPath(LPCTSTR lpszPath)
    {
        if (::IsWindow(this->m_hWnd)) this->SetWindowText(lpszPath);
    }
    CString GetCaption() const { return m_sCaption; }

protected:
    CString m_sCaption;
};
