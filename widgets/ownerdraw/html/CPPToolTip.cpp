// CPPToolTip: creation, settings, tools and their lookup, relaying the owner's messages, the
// timers and the window's messages. Placing and painting a tip are in CPPToolTipShow.cpp.
#include "CPPToolTip.h"
#include <afxscrollview.h>
#include <windowsx.h>
#include <algorithm>

// The number is assigned at run time, so a receiver has to compare with this variable or use
// ON_REGISTERED_MESSAGE; it cannot be a case label.
const UINT WM_PPTOOLTIP_VIRTUAL_KEY_CODE = ::RegisterWindowMessageW(L"WM_PPTOOLTIP_VIRTUAL_KEY_CODE");

namespace
{

const wchar_t kWindowClass[] = L"XSuperTooltip";

// Reversed rectangles count as empty too, as they do for the system's IsRectEmpty.
bool RectIsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

} // namespace

BEGIN_MESSAGE_MAP(CPPToolTip, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_ACTIVATEAPP()
    ON_MESSAGE(CPPToolTip::kRedrawMessage, &CPPToolTip::OnRedrawTip)
END_MESSAGE_MAP()

CPPToolTip::CPPToolTip()
{
    m_hBorderBrush = ::CreateSolidBrush(::GetSysColor(COLOR_INFOTEXT));
    m_defaults.nDirection = tipplacement::kBottomEdge;
    m_defaults.crBegin = m_defaults.crMid = m_defaults.crEnd = ::GetSysColor(COLOR_INFOBK);
    m_drawer.SetWrapWidth(0);

    WNDCLASSW windowClass = {};
    const HINSTANCE instance = AfxGetInstanceHandle();
    // The class is registered once per module, so a second tooltip finds it here and skips the
    // registration. DefWindowProcW is enough as its procedure because MFC subclasses the window
    // during creation and routes messages through the message map.
    if (!::GetClassInfoW(instance, kWindowClass, &windowClass))
    {
        windowClass = WNDCLASSW{};
        windowClass.style = CS_SAVEBITS;
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWindowClass;
        if (!AfxRegisterClass(&windowClass)) AfxThrowResourceException();
    }
}

CPPToolTip::~CPPToolTip()
{
    // The window has to go while the members still exist, since destroying it sends messages and
    // HideNow reads the current tool. In a destructor the call resolves to this class's own
    // DestroyWindow.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
    ReleaseTipObjects();
    RemoveAllTools();
    if (m_hBorderBrush != nullptr) ::DeleteObject(m_hBorderBrush);
}

void CPPToolTip::ReleaseTipObjects()
{
    // Clearing the handles after deletion lets this run again without deleting an object twice.
    if (m_hTipRegion != nullptr) ::DeleteObject(m_hTipRegion);
    if (m_hBackground != nullptr) ::DeleteObject(m_hBackground);
    if (m_hScreenCopy != nullptr) ::DeleteObject(m_hScreenCopy);
    if (m_hFadeImage != nullptr) ::DeleteObject(m_hFadeImage);
    m_hTipRegion = nullptr;
    m_hBackground = nullptr;
    m_hScreenCopy = nullptr;
    m_hFadeImage = nullptr;
}

BOOL CPPToolTip::Create(CWnd* pParentWnd, BOOL bBalloon)
{
    // The pointer is kept, not copied, and is used on every relayed message, so the parent object
    // must outlive the tooltip's use.
    m_pParentWnd = pParentWnd;
    if (!CWnd::CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, nullptr, WS_POPUP, 0, 0, 0, 0,
                        pParentWnd->GetSafeHwnd(), nullptr))
        return FALSE;
    // This overwrites the whole size table, so SetSize calls made before Create are lost.
    SetDefaultSizes(bBalloon);
    // The drawer gets this window's handle and kRedrawMessage, which the message map routes to
    // OnRedrawTip; that is why it is set up after the window exists.
    m_drawer.SetHoverTarget(m_hWnd, kRedrawMessage, 0);
    m_drawer.LoadHandCursor();
    KillTimer(kTimerAnimation);
    SetTimer(kTimerAnimation, 100);
    return TRUE;
}

BOOL CPPToolTip::DestroyWindow()
{
    // Hiding first stops the show, hide and fade timers while the handle is still valid. The
    // animation timer is outside HideNow's range and is stopped separately.
    HideNow();
    if (m_hWnd != nullptr) KillTimer(kTimerAnimation);
    return CWnd::DestroyWindow();
}

BOOL CPPToolTip::PreTranslateMessage(MSG* pMsg)
{
    // Messages addressed to the tip itself pass here, which lets a click on one of its links reach
    // RelayEvent. The result is dropped, so a consumed key still gets the base class's treatment.
    RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

// ---- tools ----

void CPPToolTip::AddTool(CWnd* pWnd, const struToolInfo* pTool)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    if (hWnd == nullptr || pTool == nullptr) return;
    // Indexing creates the window's list when it has none. A tool with an equal rectangle is
    // overwritten in place and keeps its position, which matters because LookupTool takes the
    // first match.
    std::vector<struToolInfo>& tools = m_tools[hWnd];
    for (struToolInfo& tool : tools)
        if (::EqualRect(&tool.rectBounds, &pTool->rectBounds))
        {
            tool = *pTool;
            return;
        }
    tools.push_back(*pTool);
}

void CPPToolTip::RemoveAllTools()
{
    m_tools.clear();
    m_toolbars.clear();
}

size_t CPPToolTip::ToolCount(HWND hWnd) const
{
    auto found = m_tools.find(hWnd);
    return found == m_tools.end() ? 0 : found->second.size();
}

// Finds the window's tool under a client point and copies it out; on FALSE the caller's record is
// left untouched. Where rectangles overlap, the one added first wins.
BOOL CPPToolTip::LookupTool(HWND hWnd, POINT clientPoint, struToolInfo& tool) const
{
    auto found = m_tools.find(hWnd);
    if (found == m_tools.end() || found->second.empty()) return FALSE;
    const std::vector<struToolInfo>& tools = found->second;
    // An empty rectangle stands for the whole window when it is the window's sole tool. Beside
    // other tools it goes through PtInRect, which an empty rectangle cannot satisfy.
    if (tools.size() == 1 && RectIsEmpty(tools.front().rectBounds))
    {
        tool = tools.front();
        return TRUE;
    }
    // A scrolled view's tools are placed in its document.
    if (CWnd* view = CWnd::FromHandlePermanent(hWnd); view != nullptr && view->IsKindOf(RUNTIME_CLASS(CScrollView)))
    {
        // With the view scrolled down by 200, a mouse at client y 30 is looked up at 230.
        const CPoint scrolled = static_cast<CScrollView*>(view)->GetScrollPosition();
        clientPoint.x += scrolled.x;
        clientPoint.y += scrolled.y;
    }
    for (const struToolInfo& candidate : tools)
        if (::PtInRect(&candidate.rectBounds, clientPoint))
        {
            tool = candidate;
            return TRUE;
        }
    return FALSE;
}

// Takes a point in the owner's client area, finds the window there, steps down one level to a
// child if there is one, and looks up its tool in that window's own client coordinates.
HWND CPPToolTip::ToolFromPoint(POINT point, struToolInfo& tool, BOOL checkEnabled) const
{
    HWND owner = m_pParentWnd->GetSafeHwnd();
    if (owner == nullptr || !::IsWindow(owner)) return nullptr;
    POINT screen = point;
    ::ClientToScreen(owner, &screen);
    HWND hWnd = m_bChildWindowLookup ? ::ChildWindowFromPoint(owner, point) : ::WindowFromPoint(screen);
    if (hWnd == nullptr) return nullptr;
    // A top-level window with no owner has no parent here, so the search ends without a tool.
    HWND parent = ::GetParent(hWnd);
    if (parent == nullptr) return nullptr;

    // Ten characters hold "combobox" and its terminator. A longer name is cut, so "ComboBoxEx32"
    // becomes "ComboBoxE" and still does not match.
    wchar_t className[10] = {};
    ::GetClassNameW(parent, className, 10);
    // The edit field of a drop-down combo box is a child window of its own. The tool is registered
    // for the combo box, so the parent takes its place.
    if ((::GetWindowLongW(parent, GWL_STYLE) & 0xF) == CBS_DROPDOWN && ::lstrcmpiW(className, L"combobox") == 0)
        hWnd = parent;
    else
    {
        POINT inside = screen;
        ::ScreenToClient(hWnd, &inside);
        // ChildWindowFromPoint returns the window itself when no child lies there. It also finds
        // disabled children, which WindowFromPoint passes over, hence the enabled check that
        // follows.
        if (HWND child = ::ChildWindowFromPoint(hWnd, inside)) hWnd = child;
        if (!m_bChildWindowLookup && checkEnabled && !::IsWindowEnabled(hWnd)) return nullptr;
    }
    POINT client = screen;
    ::ScreenToClient(hWnd, &client);
    const BOOL matched = LookupTool(hWnd, client, tool);
    // Without checkEnabled the window is returned even when no tool matched, and the record then
    // holds whatever the caller put in it.
    return matched || !checkEnabled ? hWnd : nullptr;
}

// ---- settings ----

void CPPToolTip::SetDefaultSizes(BOOL bBalloon)
{
    // The entries follow the kSize indexes: corner x and y, margin x and y, then the anchor's
    // width, height and margin. The last two sizes have no named index and are set to zero.
    static const int balloon[7] = {16, 16, 12, 12, 12, 16, 16};
    static const int plain[7] = {0, 0, 3, 1, 0, 0, 0};
    std::copy(bBalloon ? balloon : plain, (bBalloon ? balloon : plain) + 7, m_sizes);
    m_sizes[7] = m_sizes[8] = 0;
}

int CPPToolTip::GetSize(int index) const { return index >= 0 && index < kSizeCount ? m_sizes[index] : 0; }

void CPPToolTip::SetSize(int index, int value)
{
    if (index >= 0 && index < kSizeCount) m_sizes[index] = value;
}

void CPPToolTip::SetBorder(COLORREF color, int width, int height)
{
    // A zero width or height leaves both a null brush and a zero size, so the two members agree
    // that there is no border.
    if (m_hBorderBrush != nullptr) ::DeleteObject(m_hBorderBrush);
    m_hBorderBrush = nullptr;
    m_borderSize = SIZE{0, 0};
    if (width != 0 && height != 0)
    {
        m_hBorderBrush = ::CreateSolidBrush(color);
        m_borderSize = SIZE{width, height};
    }
}

void CPPToolTip::SetShadow(int offsetX, int offsetY, BYTE darken, BOOL gradient, int depthX, int depthY)
{
    m_shadowOffset = SIZE{offsetX, offsetY};
    m_nShadowDarken = darken > 100 ? 100 : darken;
    m_bShadowGradient = gradient;
    m_shadowDepth = SIZE{depthX, depthY};
}

void CPPToolTip::SetBackColors(COLORREF begin, COLORREF mid, COLORREF end)
{
    m_defaults.crBegin = begin;
    m_defaults.crMid = mid;
    m_defaults.crEnd = end;
}

void CPPToolTip::SetDefaultEffect(UINT effect, BYTE granularity)
{
    m_defaults.nEffect = effect;
    m_defaults.nGranularity = granularity;
}

// The parent's handle is read at the time of the call, so calling this before Create leaves no
// notification target.
void CPPToolTip::SetNotify(BOOL bNotify) { m_hNotifyWnd = bNotify ? m_pParentWnd->GetSafeHwnd() : nullptr; }

void CPPToolTip::SetDelayTime(DWORD type, UINT milliseconds)
{
    // A new time applies when its timer is next started; one already running keeps its old
    // interval.
    switch (type)
    {
        case kDelayAutoPop: m_nAutoPop = milliseconds; break;
        case kDelayInitial: m_nInitial = milliseconds; break;
        case kDelayFadeIn: m_nFadeIn = milliseconds; break;
        case kDelayFadeOut: m_nFadeOut = milliseconds; break;
        case kDelayAnimation:
            // The animation interval lives in the running timer and not in a member, so it needs a
            // window, and GetDelayTime returns 0 for it. Zero milliseconds stops the animation.
            if (m_hWnd == nullptr) break;
            KillTimer(kTimerAnimation);
            if (milliseconds != 0) SetTimer(kTimerAnimation, milliseconds);
            break;
        default: break;
    }
}

UINT CPPToolTip::GetDelayTime(DWORD type) const
{
    switch (type)
    {
        case kDelayAutoPop: return m_nAutoPop;
        case kDelayInitial: return m_nInitial;
        case kDelayFadeIn: return m_nFadeIn;
        case kDelayFadeOut: return m_nFadeOut;
        default: return 0;
    }
}

void CPPToolTip::SetLinkCallback(CWnd* pWnd, UINT message, LPARAM lParam)
{
    m_drawer.SetLinkClickTarget(pWnd->GetSafeHwnd(), message, lParam);
}

// ---- relaying ----

BOOL CPPToolTip::IsMouseOverTip() const
{
    if (m_hWnd == nullptr || !::IsWindowVisible(m_hWnd)) return FALSE;
    POINT cursor;
    ::GetCursorPos(&cursor);
    return ::WindowFromPoint(cursor) == m_hWnd;
}

void CPPToolTip::ForgetCurrentTool()
{
    // With no current window, the next mouse move over the same tool counts as a new tool. The
    // behaviour bits and the rest of the record stay as they were.
    m_hCurrentWnd = nullptr;
    ::SetRectEmpty(&m_currentTool.rectBounds);
}

BOOL CPPToolTip::RelayEvent(MSG* pMsg)
{
    if (pMsg == nullptr) return FALSE;
    HWND owner = m_pParentWnd->GetSafeHwnd();
    if (m_nState == kStateShown)
    {
        // This comes before the switch, so the tool's own key does not hide the tip as other keys
        // do. The key release is consumed as well but posts nothing.
        const UINT key = m_currentTool.nVirtualKeyCode;
        if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && key != 0 && pMsg->wParam == key)
        {
            if (pMsg->message == WM_KEYDOWN && owner != nullptr && ::IsWindow(owner))
                ::PostMessageW(owner, WM_PPTOOLTIP_VIRTUAL_KEY_CODE, m_currentTool.nVirtualKeyParam,
                               m_currentTool.nIDTool);
            return TRUE;
        }
        // The help key's own message (what F1 becomes) must not reach the owner either.
        if (pMsg->message == 0x4D && key == VK_F1) return TRUE;
    }
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) return FALSE;

    switch (pMsg->message)
    {
        case WM_MOUSEMOVE:
        {
            // In show mode 1 mouse movement is ignored. Both modes are tested because the queued
            // one becomes current when the tip is painted.
            if (m_nCurrentShowMode == 1 || m_nNextShowMode == 1) break;
            POINT screen = {GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
            if (pMsg->hwnd != nullptr) ::ClientToScreen(pMsg->hwnd, &screen);
            // Windows also sends WM_MOUSEMOVE when the mouse has not moved, for example when a
            // window appears under it. Without this test a tip could hide itself by appearing.
            if (screen.x == m_ptLast.x && screen.y == m_ptLast.y) break;
            m_ptLast = screen;
            if (owner == nullptr || !::IsWindow(owner)) break;
            POINT client = screen;
            ::ScreenToClient(owner, &client);

            if (m_bDebugMode)
            {
                struToolInfo tool;
                tool.sTooltip = BuildWindowInfoHtml(screen);
                QueueTool(m_hWnd, tool, TRUE, 0);
                break;
            }
            if (!IsMouseOverTip() || (m_currentTool.nBehaviour & struToolInfo::kTrackMouse))
            {
                // Tools are compared by window and rectangle. A different one is queued; for the
                // same one the bits are tried in the order track, close-over-tool, multiple-show,
                // and with none set the move hides the tip. The tool then stays current, so it is
                // not queued again until ForgetCurrentTool runs or another tool's paint replaces
                // it.
                struToolInfo tool;
                HWND hWnd = ToolFromPoint(client, tool, TRUE);
                if (hWnd == nullptr)
                {
                    ForgetCurrentTool();
                    // HideIfActive does nothing in the hidden state, so a tip still waiting for
                    // its initial delay has to be cancelled here.
                    KillTimer(kTimerShow);
                    HideIfActive();
                }
                else if (hWnd != m_hCurrentWnd || !::EqualRect(&tool.rectBounds, &m_currentTool.rectBounds))
                    QueueTool(hWnd, tool, TRUE, 0);
                else if (m_currentTool.nBehaviour & struToolInfo::kTrackMouse)
                {
                    RestartAutoPop();
                    FollowMouse(screen);
                }
                else if (m_currentTool.nBehaviour & struToolInfo::kCloseOverTool)
                    RestartAutoPop();
                else if (m_currentTool.nBehaviour & struToolInfo::kMultipleShow)
                    QueueTool(hWnd, tool, TRUE, 0);
                else
                    HideIfActive();
            }
            else if (m_currentTool.nBehaviour & struToolInfo::kCloseOverTip)
            {
                RestartAutoPop();
                POINT inTip = screen;
                ::ScreenToClient(m_hWnd, &inTip);
                m_drawer.TrackLinkHover(inTip);
            }
            else
                HideIfActive();
            break;
        }
        case WM_LBUTTONDOWN:
            // The link is activated before HideNow, while the tip is still visible and the cursor
            // can be tested against it.
            if (IsMouseOverTip())
            {
                POINT cursor;
                ::GetCursorPos(&cursor);
                ::ScreenToClient(m_hWnd, &cursor);
                m_drawer.ActivateLinkAt(cursor, static_cast<LPARAM>(m_nextTool.nIDTool));
            }
            HideNow();
            break;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEWHEEL: HideNow(); break;
        default: break;
    }
    return FALSE;
}

void CPPToolTip::FollowMouse(POINT screenPoint)
{
    if (m_hWnd == nullptr) return;
    // The shift is measured from the stored layout, which is not updated, so rounding or skipped
    // moves do not add up. A tip placed for x 100 with its left edge at 90 moves to 120 when the
    // mouse is at 130.
    RECT window = m_layout.window;
    ::OffsetRect(&window, screenPoint.x - m_layout.tip.x, screenPoint.y - m_layout.tip.y);
    MoveWindow(&window);
}

// ---- queuing and timers ----

void CPPToolTip::QueueTool(HWND hWnd, const struToolInfo& tool, BOOL withDelay, int showMode)
{
    // Cleared before HideStep, which may finish at once and would otherwise show the tool that was
    // waiting earlier.
    m_bPending = FALSE;
    if (m_nState == kStateAppearing)
    {
        KillTimer(kTimerFadeIn);
        HideStep();
    }
    else if (m_nState == kStateShown)
        HideStep();
    // Set after HideStep, because a hide that finishes at once resets both show modes to 0.
    m_hNextWnd = hWnd;
    m_nextTool = tool;
    m_nNextShowMode = showMode;
    if (m_nState != kStateHidden)
    {
        // The old tip is still fading out. FadeOutStep picks up the waiting tool at the end, and a
        // later QueueTool call replaces it.
        m_bPending = TRUE;
        m_bPendingWithDelay = withDelay && m_nInitial != 0;
        return;
    }
    if (withDelay && m_nInitial != 0)
        SetTimer(kTimerShow, m_nInitial);
    else
        ShowStep();
}

void CPPToolTip::RestartAutoPop()
{
    // Reads the current tool, so it suits a tip that has been painted. An auto-pop time of 0
    // leaves the tip up until something else hides it.
    KillTimer(kTimerHide);
    if (m_nAutoPop != 0 && !(m_currentTool.nBehaviour & struToolInfo::kDisableAutoPop))
        SetTimer(kTimerHide, m_nAutoPop);
}

void CPPToolTip::ShowStep()
{
    KillTimer(kTimerShow);
    POINT point = m_ptLast;
    // Modes 1 and 2 use the stored point, so the comparison below passes for them. In other modes
    // a cursor that has moved since the last relayed message cancels the show.
    if (m_nNextShowMode != 1 && m_nNextShowMode != 2) ::GetCursorPos(&point);
    if (point.x != m_ptLast.x || point.y != m_ptLast.y)
    {
        HideIfActive();
        return;
    }
    if (m_nState != kStateHidden) return;
    m_nState = kStateAppearing;
    ShowTip(point);
    if (m_nState != kStateAppearing) return; // nothing to show
    if (m_bFadeInEnabled && m_nFadeIn != 0)
        SetTimer(kTimerFadeIn, m_nFadeIn);
    else
    {
        m_nState = kStateShown;
        // The queued tool is read here because the current one is replaced in OnPaint, which may
        // not have run yet.
        if (!(m_nextTool.nBehaviour & struToolInfo::kDisableAutoPop) && m_nAutoPop != 0)
            SetTimer(kTimerHide, m_nAutoPop);
    }
}

void CPPToolTip::HideStep()
{
    if (m_bCapture && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_bCapture = FALSE;
    KillTimer(kTimerShow);
    KillTimer(kTimerFadeIn);
    KillTimer(kTimerHide);
    // A fade-out already under way goes on with its own timer and is not started again.
    if (m_nState == kStateDisappearing) return;
    m_nState = kStateDisappearing;
    if (m_bFadeOutEnabled && m_nFadeOut != 0)
        SetTimer(kTimerFadeOut, m_nFadeOut);
    else
    {
        // Starting from 100 makes FadeOutStep finish in this one call.
        m_nTransparency = 100;
        FadeOutStep();
    }
}

void CPPToolTip::FadeInStep()
{
    // Each step takes off 20 and stops at the tool's own value. From 100 with a tool value of 30
    // the steps give 80, 60 and 40; the next, 20, is below 30 and is set to 30, and the tip counts
    // as shown.
    m_nTransparency = m_nTransparency <= 20 ? 0 : m_nTransparency - 20;
    if (m_nTransparency <= m_currentTool.nTransparency)
    {
        m_nTransparency = m_currentTool.nTransparency;
        KillTimer(kTimerFadeIn);
        m_nState = kStateShown;
        RestartAutoPop();
    }
    PaintFadeFrame();
}

void CPPToolTip::PaintFadeFrame()
{
    // The flag is up for this one call, so other paints do not use the image kept for fading.
    m_bFadeFrame = TRUE;
    PaintTip(nullptr, m_nTransparency);
    m_bFadeFrame = FALSE;
}

void CPPToolTip::FadeOutStep()
{
    // A tip at 30 goes through 50, 70 and 90; from 80 upwards the next step is 100, which hides
    // the window.
    m_nTransparency = m_nTransparency >= 80 ? 100 : m_nTransparency + 20;
    if (m_nTransparency < 100)
    {
        PaintFadeFrame();
        return;
    }
    KillTimer(kTimerFadeOut);
    if (m_currentTool.nBehaviour & struToolInfo::kMultipleShow) ForgetCurrentTool();
    ShowWindow(SW_HIDE);
    // ShowStep returns early in any other state, so this must come before a waiting tool is shown.
    m_nState = kStateHidden;
    if (m_bPending)
    {
        m_bPending = FALSE;
        if (m_bPendingWithDelay)
            SetTimer(kTimerShow, m_nInitial);
        else
            ShowStep();
    }
    else
        m_nCurrentShowMode = m_nNextShowMode = 0;
}

void CPPToolTip::AnimationStep()
{
    // Animations advance in the shown state alone, so they do not paint over a fade.
    // StepAnimations is tested last and is not called for a hidden tip.
    if (::IsWindowVisible(m_hWnd) && m_nState == kStateShown && m_drawer.StepAnimations())
        PaintTip(nullptr, m_nTransparency);
}

// Hides without a fade, whatever the state.
void CPPToolTip::HideNow()
{
    if (m_hWnd == nullptr) return;
    if (m_bCapture && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_bCapture = FALSE;
    m_nState = kStateHidden;
    m_nCurrentShowMode = m_nNextShowMode = 0;
    // The loop relies on the four timer ids being consecutive, 256 to 259. The animation timer,
    // 260, keeps running.
    for (UINT_PTR timer = kTimerShow; timer <= kTimerFadeOut; ++timer) KillTimer(timer);
    if (::IsWindowVisible(m_hWnd))
    {
        if (m_currentTool.nBehaviour & struToolInfo::kMultipleShow) ForgetCurrentTool();
        ShowWindow(SW_HIDE);
    }
}

// Starts a hide for an appearing or shown tip; a tip that is hidden or already fading out is left
// alone.
void CPPToolTip::HideIfActive()
{
    if (m_nState == kStateAppearing)
    {
        KillTimer(kTimerFadeIn);
        HideStep();
    }
    else if (m_nState == kStateShown)
        HideStep();
}

void CPPToolTip::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
        case kTimerShow: ShowStep(); break;
        case kTimerHide: HideStep(); break;
        case kTimerFadeIn: FadeInStep(); break;
        case kTimerFadeOut: FadeOutStep(); break;
        case kTimerAnimation: AnimationStep(); break;
        default: CWnd::OnTimer(nIDEvent); break;
    }
}

// ---- window messages ----

void CPPToolTip::OnPaint()
{
    // CPaintDC validates the update region; without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    // The queued tool becomes the current one here. Until then a mouse move over it still counts
    // as a new tool and restarts the initial delay, so the tip waits for the mouse to rest.
    m_currentTool = m_nextTool;
    m_hCurrentWnd = m_hNextWnd;
    m_nCurrentShowMode = m_nNextShowMode;
    PaintTip(dc.GetSafeHdc(), m_nTransparency);
}

LRESULT CPPToolTip::OnRedrawTip(WPARAM, LPARAM)
{
    if (m_bRedrawOnRequest && ::IsWindowVisible(m_hWnd)) PaintTip(nullptr, 0);
    return 1;
}

BOOL CPPToolTip::OnSetCursor(CWnd*, UINT, UINT)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // Over a link the cursor is left to the drawer. Returning TRUE keeps the default handling from
    // replacing it.
    if (!m_drawer.TrackLinkHover(cursor)) ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

void CPPToolTip::OnActivateApp(BOOL bActive, DWORD)
{
    // The window is topmost and would otherwise stay above the application being switched to.
    if (!bActive) HideNow();
}

// ---- debug information ----

namespace
{

CString InfoValue(CString value)
{
    // Titles come from other windows, and a "<" in one would be read as the start of a tag.
    value.Replace(L'<', L'?');
    // A value of 25 characters is kept whole; one of 26 becomes its first 21 plus the four of "
    // ...", again 25.
    if (value.GetLength() > 25) value = value.Left(21) + L" ...";
    return value;
}

void AddInfoRow(CString& html, LPCWSTR name, const CString& value)
{
    CString row;
    // The value is shortened and stripped of "<" on the way in, while the name is inserted as it
    // is. The cast is there because Format takes variable arguments and expects a plain string
    // pointer.
    row.Format(L"<tr><td width=70 bgcolor=buttonface>%s</td><td width=130 bgcolor=window>%s</td></tr>", name,
               (LPCWSTR)InfoValue(value));
    html += row;
}

void AddSection(CString& html, LPCWSTR title)
{
    CString row;
    row.Format(L"<tr><td colspan=2 bgcolor=highlight><font color=highlighttext><b>%s</b></font></td></tr>", title);
    html += row;
}

// The arguments are not checked against the format, so their types must match it exactly.
CString Formatted(LPCWSTR format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return text;
}

} // namespace

CString CPPToolTip::BuildWindowInfoHtml(POINT screenPoint) const
{
    CString html = L"<table border=1 cellpadding=1 cellspacing=0>";
    // The window is taken straight from the screen point, without ToolFromPoint, so windows that
    // have no tool are described too.
    HWND window = ::WindowFromPoint(screenPoint);
    AddSection(html, L"Window");
    if (window != nullptr)
    {
        wchar_t className[256] = {};
        ::GetClassNameW(window, className, 256);
        wchar_t title[256] = {};
        ::GetWindowTextW(window, title, 256);
        RECT rect = {};
        ::GetWindowRect(window, &rect);
        AddInfoRow(html, L"Class name", className);
        AddInfoRow(html, L"Title", title);
        // Window handles have 32 significant bits even in a 64-bit process, so the narrowing loses
        // nothing.
        AddInfoRow(html, L"Handle", Formatted(L"0x%08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window))));
        AddInfoRow(html, L"Control ID", Formatted(L"%d", ::GetDlgCtrlID(window)));
        AddInfoRow(html, L"Styles", Formatted(L"0x%08X", static_cast<unsigned>(::GetWindowLongW(window, GWL_STYLE))));
        AddInfoRow(html, L"RECT", Formatted(L"(%d, %d)-(%d, %d)", rect.left, rect.top, rect.right, rect.bottom));
        AddInfoRow(html, L"Width", Formatted(L"%d", rect.right - rect.left));
        AddInfoRow(html, L"Height", Formatted(L"%d", rect.bottom - rect.top));
        // Counts tools registered for exactly this window; those of its parent do not make it
        // "Yes".
        AddInfoRow(html, L"Has Tooltip", ToolCount(window) != 0 ? L"Yes" : L"No");
    }
    AddSection(html, L"Window Owner");
    // GetParent gives the parent of a child window but the owner of a pop-up, so the section can
    // show either.
    HWND parent = window != nullptr ? ::GetParent(window) : nullptr;
    if (parent == nullptr)
        AddInfoRow(html, L"Handle", L"N/A");
    else
    {
        wchar_t className[256] = {};
        ::GetClassNameW(parent, className, 256);
        wchar_t title[256] = {};
        ::GetWindowTextW(parent, title, 256);
        AddInfoRow(html, L"Class name", className);
        AddInfoRow(html, L"Title", title);
        AddInfoRow(html, L"Handle", Formatted(L"0x%08X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(parent))));
    }
    AddSection(html, L"Mouse Cursor");
    AddInfoRow(html, L"Position", Formatted(L"(%d, %d)", screenPoint.x, screenPoint.y));
    if (window != nullptr)
    {
        // The result can be negative when the mouse is over the title bar or the left border.
        POINT client = screenPoint;
        ::ScreenToClient(window, &client);
        AddInfoRow(html, L"Client", Formatted(L"(%d, %d)", client.x, client.y));
    }
    html += L"</table>";
    return html;
}
