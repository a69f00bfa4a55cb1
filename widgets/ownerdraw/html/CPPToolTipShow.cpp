// CPPToolTip: placing a tip (defaults, anchor, the owner's say, measuring, direction, region,
// background, position) and composing its frames.
#include "CMonitor.h"
#include "CPPToolTip.h"
#include <algorithm>

// Turns the tool record in m_nextTool into a visible tip window and paints its frames. ShowTip
// works in a fixed order: defaults, the notify window's changes, measuring, layout, region,
// background, then the move into place. It leaves m_layout, m_hTipRegion and m_hBackground behind,
// and PaintTip composes frames from them, so showing has to come before painting. PaintTip hands
// the border on as a callback to the virtual DrawBorder.
void CPPToolTip::ApplyDefaults(struToolInfo& tool) const
{
    // A clear mask bit means the tool left that group open, so the default replaces whatever the
    // field holds; a set bit keeps the tool's value, even zero.
    if (!(tool.nMask & struToolInfo::kMaskStyles)) tool.nStyles = m_defaults.nStyles;
    if (!(tool.nMask & struToolInfo::kMaskEffect))
    {
        tool.nEffect = m_defaults.nEffect;
        tool.nGranularity = m_defaults.nGranularity;
    }
    if (!(tool.nMask & struToolInfo::kMaskColors))
    {
        tool.crBegin = m_defaults.crBegin;
        tool.crMid = m_defaults.crMid;
        tool.crEnd = m_defaults.crEnd;
    }
    if (!(tool.nMask & struToolInfo::kMaskDirection)) tool.nDirection = m_defaults.nDirection;
    if (!(tool.nMask & struToolInfo::kMaskBehaviour)) tool.nBehaviour = m_defaults.nBehaviour;
    if (!(tool.nMask & struToolInfo::kMaskTransparency)) tool.nTransparency = m_defaults.nTransparency;
}

// The message carries pointers to the caller's point and record, so whatever the receiver writes
// there is what ShowTip goes on with. SendMessageW returns only after the message has been
// handled, which keeps the pointer to the local display record valid.
void CPPToolTip::NotifyOwner(HWND hwndTool, POINT& point, struToolInfo& tool)
{
    if (m_hWnd == nullptr || m_hNotifyWnd == nullptr || !::IsWindow(m_hNotifyWnd)) return;
    NM_PPTOOLTIP_DISPLAY display = {};
    display.hdr.hwndFrom = m_hWnd;
    display.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    display.hdr.code = kNotifyDisplay;
    display.hwndTool = hwndTool;
    display.pt = &point;
    display.ti = &tool;
    ::SendMessageW(m_hNotifyWnd, WM_NOTIFY, display.hdr.idFrom, reinterpret_cast<LPARAM>(&display));
}

void CPPToolTip::ShowTip(POINT point)
{
    // Defaults go in before NotifyOwner, so the receiver sees complete values and its changes are
    // not overwritten.
    ApplyDefaults(m_nextTool);
    m_nextTool.nTransparency = static_cast<BYTE>(std::min<int>(m_nextTool.nTransparency, 100));

    // The anchor: the point, or the bottom-left corner of the control under it.
    HWND control = nullptr;
    HWND owner = m_pParentWnd->GetSafeHwnd();
    if (m_nextTool.bAnchorAtControl && owner != nullptr)
    {
        POINT client = point;
        ::ScreenToClient(owner, &client);
        // ChildWindowFromPoint wants client coordinates, hence the converted copy, while point
        // itself stays in screen coordinates. It answers the owner itself where no child lies, and
        // null only outside the owner.
        control = ::ChildWindowFromPoint(owner, client);
        if (control != nullptr)
        {
            RECT rect;
            ::GetWindowRect(control, &rect);
            point = POINT{rect.left + 1, rect.bottom};
        }
        else
            point = POINT{point.x + 24, point.y + 22};
    }

    NotifyOwner(m_hNextWnd, point, m_nextTool);
    // Tested after the notification because the receiver may supply or clear the text. Leaving
    // here keeps the previous region, background and current tool untouched.
    if (m_nextTool.sTooltip.IsEmpty())
    {
        m_nState = kStateHidden;
        return;
    }

    SIZE measured = {};
    {
        CClientDC dc(this);
        m_drawer.MeasureHtml(dc.GetSafeHdc(), m_nextTool.sTooltip, measured);
    }
    // The virtual screen spans all monitors and its origin can be negative: a left edge of -1920
    // and a width of 3840 give a right edge of 1920.
    const int screenLeft = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int screenTop = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT screen = {screenLeft, screenTop, screenLeft + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         screenTop + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    // Markup may measure far beyond any screen (hundreds of breaks in a big font): the tip keeps
    // to the screen's size, so its window and the bitmaps of every frame stay bounded.
    measured.cx = std::min<LONG>(measured.cx, screen.right - screen.left);
    measured.cy = std::min<LONG>(measured.cy, screen.bottom - screen.top);
    tipplacement::TipSizes sizes;
    sizes.cornerWidth = m_sizes[kSizeCornerX];
    sizes.cornerHeight = m_sizes[kSizeCornerY];
    sizes.marginX = m_sizes[kSizeMarginX];
    sizes.marginY = m_sizes[kSizeMarginY];
    sizes.anchorWidth = m_sizes[kSizeAnchorWidth];
    sizes.anchorHeight = m_sizes[kSizeAnchorHeight];
    sizes.anchorMargin = m_sizes[kSizeAnchorMargin];
    m_layout = tipplacement::MakeBodyLayout(measured, sizes, m_nextTool.bAnchorAtControl);
    m_layout.direction = m_nextTool.nDirection;
    tipplacement::ChooseDirection(m_layout, sizes, point, screen);
    // With a zero tip offset the window's top left corner lands on the anchor itself.
    if (m_nextTool.bAnchorAtControl) m_layout.tip = POINT{0, 0};

    ReleaseTipObjects();
    m_hTipRegion = tipplacement::BuildRegion(m_layout, sizes);
    {
        CClientDC dc(this);
        tipplacement::TipBackground background;
        background.effect = static_cast<int>(m_nextTool.nEffect);
        background.granularity = m_nextTool.nGranularity;
        background.begin = m_nextTool.crBegin;
        background.middle = m_nextTool.crMid;
        background.end = m_nextTool.crEnd;
        m_hBackground = tipplacement::PaintBackgroundBitmap(dc.GetSafeHdc(), m_drawManager, m_layout, background);
    }

    const int left = point.x - m_layout.tip.x;
    int top = point.y - m_layout.tip.y;
    m_nTransparency = m_bFadeInEnabled && m_nFadeIn != 0 ? 100 : m_nextTool.nTransparency;

    // Taken before ApplyShadow works on m_layout; the size given to SetWindowPos is read after it.
    const int heightWithoutShadow = m_layout.window.bottom - m_layout.window.top;
    HRGN windowRegion = tipplacement::ApplyShadow(m_hTipRegion, m_layout, m_shadowOffset);
    // Once SetWindowRgn succeeds the system owns the region; only on failure must it be deleted
    // here.
    if (windowRegion != nullptr && ::SetWindowRgn(m_hWnd, windowRegion, FALSE) == 0) ::DeleteObject(windowRegion);

    // What is about to show becomes the current tip (painting confirms it).
    m_currentTool = m_nextTool;
    m_hCurrentWnd = m_hNextWnd;
    m_nCurrentShowMode = m_nNextShowMode;

    const int width = m_layout.window.right - m_layout.window.left;
    const int height = m_layout.window.bottom - m_layout.window.top;
    if (m_nNextShowMode == 2)
        SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else
    {
        RECT monitor = {};
        CMonitor::FromPoint(POINT{left, top}).GetMonitorRect(&monitor);
        // Past the monitor's bottom the tip goes above its control; without a control it stays.
        if (control != nullptr && top + heightWithoutShadow > monitor.bottom)
        {
            RECT rect;
            ::GetWindowRect(control, &rect);
            // For a control from 1040 down to 1070, a tip 60 high and a monitor bottom of 1080,
            // 1070 + 60 passes the edge, so top becomes 1040 - 60 + 1 = 981 and the body overlaps
            // the control by one pixel.
            top = rect.top - heightWithoutShadow + 1;
        }
        // Without SWP_NOZORDER the null handle means HWND_TOP, so this branch also raises the tip,
        // unlike mode 2.
        SetWindowPos(nullptr, left, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    if (::GetCapture() != m_hWnd) SetCapture();
    m_bCapture = TRUE;
}

void CPPToolTip::PaintTip(HDC hdc, int transparency)
{
    if (m_hWnd == nullptr) return;
    HDC target = hdc != nullptr ? hdc : ::GetDC(m_hWnd);
    if (target == nullptr) return;
    tipplacement::TipFrame frame;
    frame.background = m_hBackground;
    frame.drawer = &m_drawer;
    frame.region = m_hTipRegion;
    frame.windowSize = SIZE{m_layout.window.right - m_layout.window.left, m_layout.window.bottom - m_layout.window.top};
    frame.text = m_layout.text;
    frame.shadowOffset = m_shadowOffset;
    frame.shadowDarken = m_nShadowDarken;
    frame.shadowGradient = m_bShadowGradient;
    frame.shadowDepth = m_shadowDepth;
    // The border goes through the virtual DrawBorder, so a derived tip can draw its own.
    frame.drawBorder = [this](HDC image, HRGN region)
    {
        DrawBorder(image, region);
    };
    // Fading frames share one drawing of the tip; any other paint draws it afresh (animation,
    // hover, a redraw request) and forgets what the fading kept.
    if (m_bFadeFrame)
        frame.imageCache = &m_hFadeImage;
    else if (m_hFadeImage != nullptr)
    {
        ::DeleteObject(m_hFadeImage);
        m_hFadeImage = nullptr;
    }
    tipplacement::PaintTip(target, m_drawManager, frame, m_hScreenCopy, std::min(transparency, 100));
    if (hdc == nullptr) ::ReleaseDC(m_hWnd, target);
}

void CPPToolTip::DrawBorder(HDC hdc, HRGN region)
{
    // A zero in either thickness turns the whole border off, not just one pair of sides.
    if (m_hBorderBrush != nullptr && region != nullptr && m_borderSize.cx != 0 && m_borderSize.cy != 0)
        ::FrameRgn(hdc, region, m_hBorderBrush, m_borderSize.cx, m_borderSize.cy);
}
