// CPPToolTip - a pop-up window that shows HTML tips for the tools of one owner window.
//
// The owner registers tools (a window, optionally a rectangle in it, the tip's HTML and its own
// look) and passes its messages through RelayEvent from its PreTranslateMessage. The tooltip
// decides what shows when: a tip appears after the initial delay over a tool, hides after the
// auto-pop time and on clicks, keys, the wheel and deactivation, and may fade, follow the mouse
// and offer clickable links. Placement, region and painting are the free functions of
// TipPlacement.h; this class keeps the state they work on.
//
// Timers: 256 waits the initial delay, 257 is the auto-pop, 258 and 259 step the fades, 260
// advances animated images. States: 0 hidden, 1 appearing, 2 shown, 3 disappearing.
#pragma once
#include "CPPDrawManager.h"
#include "CPPHtmlDrawer.h"
#include "TipPlacement.h"
#include <afxwin.h>
#include <map>
#include <vector>

// One tool of the tooltip.
struct struToolInfo
{
    // Mask bits: which settings the tool defines itself (a clear bit takes the tooltip's default).
    enum : UINT
    {
        kMaskStyles = 0x01,
        kMaskEffect = 0x02, // background effect and granularity
        kMaskColors = 0x04, // the three background colours
        kMaskDirection = 0x08,
        kMaskBehaviour = 0x10,
        kMaskTransparency = 0x20,
    };
    // Behaviour bits.
    enum : UINT
    {
        kMultipleShow = 0x01,   // may show again right after hiding
        kTrackMouse = 0x02,     // the tip follows the mouse
        kCloseOverTool = 0x04,  // moving inside the tool keeps the tip (restarts the auto-pop)
        kCloseOverTip = 0x08,   // the tip stays while the mouse is over it; its links react
        kDisableAutoPop = 0x10, // no auto-pop
    };

    UINT nIDTool = 0;
    RECT rectBounds = {}; // client coordinates of the tool's window; empty: the whole window
    CString sTooltip;     // the tip's HTML
    UINT nMask = 0;
    UINT nStyles = 0;
    UINT nDirection = 0;
    UINT nEffect = 0;
    UINT nBehaviour = 0;
    BYTE nGranularity = 0;
    BYTE nTransparency = 0; // 0 opaque .. 100 invisible
    COLORREF crBegin = 0;
    COLORREF crMid = 0;
    COLORREF crEnd = 0;
    UINT nVirtualKeyCode = 0;  // the tool's key while its tip shows; 0 none
    UINT nVirtualKeyParam = 0; // the wParam posted with that key
    BOOL bAnchorAtControl = FALSE;
    UINT nReserved = 0;
};

// What NotifyOwner hands the notification target just before a tip is placed; the receiver may
// change the point and the tool.
struct NM_PPTOOLTIP_DISPLAY
{
    NMHDR hdr;
    HWND hwndTool;
    LPPOINT pt; // the anchor point, screen coordinates
    struToolInfo* ti;
};

// The registered message posted to the owner when a shown tool's key is pressed: wParam = the
// tool's key parameter, lParam = the tool id. Registered once at program start.
extern const UINT WM_PPTOOLTIP_VIRTUAL_KEY_CODE;

class CPPToolTip : public CWnd
{
public:
    static constexpr UINT kNotifyDisplay = 1124; // WM_NOTIFY code of NotifyOwner
    static constexpr UINT kRedrawMessage = WM_USER + 0x65;
    enum : UINT_PTR
    {
        kTimerShow = 256,
        kTimerHide = 257,
        kTimerFadeIn = 258,
        kTimerFadeOut = 259,
        kTimerAnimation = 260,
    };
    enum
    {
        kStateHidden = 0,
        kStateAppearing = 1,
        kStateShown = 2,
        kStateDisappearing = 3,
    };
    // Delay types of SetDelayTime.
    enum : DWORD
    {
        kDelayAutoPop = 2,
        kDelayInitial = 3,
        kDelayFadeIn = 4,
        kDelayFadeOut = 5,
        kDelayAnimation = 6,
    };
    // Indexes of SetSize.
    enum
    {
        kSizeCornerX = 0,
        kSizeCornerY = 1,
        kSizeMarginX = 2,
        kSizeMarginY = 3,
        kSizeAnchorWidth = 4,
        kSizeAnchorHeight = 5,
        kSizeAnchorMargin = 6,
        kSizeCount = 9,
    };

    CPPToolTip();
    ~CPPToolTip() override;
    CPPToolTip(const CPPToolTip&) = delete;
    CPPToolTip& operator=(const CPPToolTip&) = delete;

    // Creates the pop-up over pParentWnd, its owner; FALSE when the system refuses the window.
    BOOL Create(CWnd* pParentWnd, BOOL bBalloon = TRUE);
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The owner's messages: TRUE when the tooltip consumed one (a shown tool's key).
    BOOL RelayEvent(MSG* pMsg);

    // ---- tools ----
    // Replaces the window's tool with an equal rectangle, or appends.
    void AddTool(CWnd* pWnd, const struToolInfo* pTool);
    void RemoveAllTools();
    size_t ToolCount(HWND hWnd) const;

    // ---- appearance ----
    void SetDefaultSizes(BOOL bBalloon = TRUE);
    int GetSize(int index) const;
    void SetSize(int index, int value);
    // Width and height both non-zero give a border of that colour; otherwise none.
    void SetBorder(COLORREF color, int width = 1, int height = 1);
    void SetShadow(int offsetX, int offsetY, BYTE darken = 50, BOOL gradient = TRUE, int depthX = 7, int depthY = 7);
    void SetBackColor(COLORREF color) { SetBackColors(color, color, color); }
    void SetBackColors(COLORREF begin, COLORREF mid, COLORREF end);
    void SetDefaultEffect(UINT effect, BYTE granularity = 0);
    void SetDefaultDirection(UINT direction) { m_defaults.nDirection = direction; }
    void SetDefaultBehaviour(UINT behaviour) { m_defaults.nBehaviour = behaviour; }
    void SetDefaultTransparency(BYTE transparency)
    {
        m_defaults.nTransparency = transparency > 100 ? 100 : transparency;
    }
    void SetDefaultStyles(UINT styles) { m_defaults.nStyles = styles; }
    const struToolInfo& GetDefaults() const { return m_defaults; }

    // ---- behaviour ----
    void SetNotify(BOOL bNotify = TRUE);
    HWND GetNotifyTarget() const { return m_hNotifyWnd; }
    void SetDelayTime(DWORD type, UINT milliseconds);
    UINT GetDelayTime(DWORD type) const;
    void EnableFadeIn(BOOL enable) { m_bFadeInEnabled = enable; }
    void EnableFadeOut(BOOL enable) { m_bFadeOutEnabled = enable; }
    // "msg" links send message to pWnd with the link text as wParam and the tool id as lParam.
    void SetLinkCallback(CWnd* pWnd, UINT message, LPARAM lParam = 0);
    void SetUpdateRedraw(BOOL bRedraw = TRUE) { m_bRedrawOnRequest = bRedraw; }
    // Tools are looked up with ChildWindowFromPoint on the owner (TRUE) or WindowFromPoint.
    void SetChildWindowLookup(BOOL bChild) { m_bChildWindowLookup = bChild; }
    BOOL GetChildWindowLookup() const { return m_bChildWindowLookup; }
    // The tip describes the window under the mouse instead of its tools.
    void SetDebugMode(BOOL bDebug) { m_bDebugMode = bDebug; }

    // ---- state, for the owner and for tests ----
    CPPHtmlDrawer& GetDrawer() { return m_drawer; }
    int GetState() const { return m_nState; }
    int GetTransparency() const { return m_nTransparency; }
    UINT GetDirection() const { return m_layout.direction; }
    const struToolInfo& GetCurrentTool() const { return m_currentTool; }
    HWND GetCurrentToolWindow() const { return m_hCurrentWnd; }
    const tipplacement::TipLayout& GetLayout() const { return m_layout; }
    HRGN GetTipRegion() const { return m_hTipRegion; }
    // The tool under a point of the owner's client area: its window (null: none) and record.
    HWND ToolFromPoint(POINT point, struToolInfo& tool, BOOL checkEnabled = TRUE) const;
    // The window-information table of the debug mode for the window under a screen point.
    CString BuildWindowInfoHtml(POINT screenPoint) const;

    // Composes one frame into hdc (the window DC when null) with a transparency of 0..100.
    void PaintTip(HDC hdc, int transparency);
    // Frames the region with the border brush and the border size.
    virtual void DrawBorder(HDC hdc, HRGN region);

protected:
    void ShowTip(POINT point);
    void NotifyOwner(HWND hwndTool, POINT& point, struToolInfo& tool);
    void QueueTool(HWND hWnd, const struToolInfo& tool, BOOL withDelay, int showMode);
    void HideNow();
    void HideIfActive();
    void RestartAutoPop();
    void FollowMouse(POINT screenPoint);
    BOOL IsMouseOverTip() const;
    BOOL LookupTool(HWND hWnd, POINT clientPoint, struToolInfo& tool) const;
    void ForgetCurrentTool();
    void ReleaseTipObjects();
    void ApplyDefaults(struToolInfo& tool) const;

    // Timer steps.
    void ShowStep();
    void HideStep();
    void FadeInStep();
    void FadeOutStep();
    // A fading step's frame, on the tip image kept for the fading.
    void PaintFadeFrame();
    void AnimationStep();

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg LRESULT OnRedrawTip(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CPPHtmlDrawer m_drawer;
    CPPDrawManager m_drawManager;
    CWnd* m_pParentWnd = nullptr;
    HWND m_hNotifyWnd = nullptr;
    BOOL m_bRedrawOnRequest = TRUE;
    BOOL m_bDebugMode = FALSE;
    BOOL m_bChildWindowLookup = TRUE;
    BOOL m_bCapture = FALSE;

    POINT m_ptLast = {-1, -1}; // the last mouse point, screen coordinates
    struToolInfo m_currentTool;
    HWND m_hCurrentWnd = nullptr;
    int m_nCurrentShowMode = 0;
    struToolInfo m_nextTool;
    HWND m_hNextWnd = nullptr;
    int m_nNextShowMode = 0;
    BOOL m_bPending = FALSE;
    BOOL m_bPendingWithDelay = FALSE;
    int m_nState = kStateHidden;
    int m_nTransparency = 0;

    std::map<HWND, std::vector<struToolInfo>> m_tools;
    std::vector<HWND> m_toolbars; // nothing adds to it: toolbar buttons have no tools here

    struToolInfo m_defaults;
    UINT m_nAutoPop = 5000;
    UINT m_nInitial = 500;
    UINT m_nFadeIn = 0;
    UINT m_nFadeOut = 0;
    BOOL m_bFadeInEnabled = TRUE;
    BOOL m_bFadeOutEnabled = TRUE;

    int m_sizes[kSizeCount] = {16, 16, 12, 12, 12, 16, 16, 0, 0};
    HBRUSH m_hBorderBrush = nullptr;
    SIZE m_borderSize = {1, 1};
    SIZE m_shadowOffset = {6, 6};
    SIZE m_shadowDepth = {7, 7};
    BYTE m_nShadowDarken = 50;
    BOOL m_bShadowGradient = TRUE;

    // What the last ShowTip built; kept until the next show or destruction.
    tipplacement::TipLayout m_layout;
    HRGN m_hTipRegion = nullptr; // the tip with its anchor, without the shadow
    HBITMAP m_hBackground = nullptr;
    HBITMAP m_hScreenCopy = nullptr;
    // The tip image while it fades: the fading frames change only its opacity.
    HBITMAP m_hFadeImage = nullptr;
    BOOL m_bFadeFrame = FALSE; // the frame being painted is a fading step
};
