/*
 * Slides a skinned pop-up out of a screen edge and back, driven by three window timers. Show fixes
 * the edge, start point and tick lengths, then OnTimer moves the window step by step, lets it
 * stay, and slides it back until HideNow resets it. A Show that comes in the meantime reuses the
 * running slide instead of starting a second one. Create has to come before LoadSkin for the
 * skin's outline to be applied, and SetTextArea after LoadSkin, which resets the text rectangle.
 * Painting is split: the erase handler draws the skin, the paint handler the text over it.
 */
#include "app/services/TaskbarNotifier.h"
#include <memory>
#include <vector>
#include "core/PrivateMessages.h"

BEGIN_MESSAGE_MAP(CTaskbarNotifier, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_MESSAGE(WM_NOTIFIER_SHOW_REQUEST, &CTaskbarNotifier::OnShowRequest)
END_MESSAGE_MAP()

CTaskbarNotifier::CTaskbarNotifier()
    : m_pOwner(NULL), m_crText(0xB59385), m_crHoverText(0x6A240A), m_hHandCursor(NULL), m_hRegion(NULL), m_rcTextArea(),
      m_nSkinWidth(0), m_nSkinHeight(0), m_bHover(0), m_nState(STATE_HIDDEN), m_nAppearMs(0), m_nStayMs(0),
      m_nHideMs(0), m_nAppearTick(0), m_nHideTick(0), m_ptStart(), m_ptCurrent(), m_nEdge(0), m_nStep(2)
{
}

// Destroying the window here, while the object is still a CTaskbarNotifier, lets OnDestroy run; in
// the base destructor this class's message map would no longer apply.
CTaskbarNotifier::~CTaskbarNotifier()
{
    if (m_hWnd != NULL) DestroyWindow();
}

// The window starts hidden and 0 by 0; MoveToCurrent gives it the skin's size when a slide begins.
BOOL CTaskbarNotifier::Create(CWnd* pOwner)
{
    m_pOwner = pOwner;
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursorW(NULL, IDC_ARROW), ::GetSysColorBrush(COLOR_WINDOW), 0);
    return CreateEx(WS_EX_TOPMOST, lpszClass, NULL, WS_POPUP, 0, 0, 0, 0, pOwner != NULL ? pOwner->GetSafeHwnd() : NULL,
                    NULL);
}

int CTaskbarNotifier::LoadSkin(int nBitmapId, int nRed, int nGreen, int nBlue)
{
    // The old bitmap has to go first, since a CBitmap can hold just one handle at a time.
    m_bmpSkin.DeleteObject();
    if (!m_bmpSkin.LoadBitmap(static_cast<UINT>(nBitmapId))) return 0;
    BITMAP info = {};
    m_bmpSkin.GetBitmap(&info);
    m_nSkinWidth = info.bmWidth;
    m_nSkinHeight = info.bmHeight;
    ::SetRect(&m_rcTextArea, 0, 0, m_nSkinWidth, m_nSkinHeight);
    // The values are compared as 16-bit numbers, so 65535 counts as -1 too. One such component is
    // enough to keep the window rectangular.
    if (static_cast<short>(nRed) == -1 || static_cast<short>(nGreen) == -1 || static_cast<short>(nBlue) == -1) return 1;
    m_hRegion = RegionFromBitmap(static_cast<HBITMAP>(m_bmpSkin.GetSafeHandle()), static_cast<BYTE>(nRed),
                                 static_cast<BYTE>(nGreen), static_cast<BYTE>(nBlue));
    // The window owns the region from here on.
    if (m_hRegion != NULL && m_hWnd != NULL) SetWindowRgn(m_hRegion, TRUE);
    return 1;
}

// Starts from the full rectangle and cuts out the transparent runs row by row. The caller owns the
// returned region until it hands it to SetWindowRgn. A bitmap 203 pixels wide is read as 200, that
// is 600 bytes a row, and its last 3 columns fall outside the region.
HRGN CTaskbarNotifier::RegionFromBitmap(HBITMAP hBitmap, BYTE red, BYTE green, BYTE blue)
{
    BITMAP info = {};
    if (hBitmap == NULL || ::GetObjectW(hBitmap, sizeof(info), &info) == 0) return NULL;
    // Rows of a multiple of 4 pixels of 3 bytes need no padding.
    const int width = info.bmWidth & ~3;
    const int height = info.bmHeight;
    if (width <= 0 || height <= 0) return NULL;

    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    // A negative height asks for the rows top-down, so row y of the buffer is also line y of the
    // region.
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<BYTE> pixels(static_cast<size_t>(width) * height * 3);
    HDC screen = ::GetDC(NULL);
    const int rows = ::GetDIBits(screen, hBitmap, 0, height, pixels.data(), &header, DIB_RGB_COLORS);
    ::ReleaseDC(NULL, screen);
    if (rows != height) return NULL;

    HRGN region = ::CreateRectRgn(0, 0, width, height);
    // Each run of transparent pixels in a row leaves the region at once (XOR of a part of it).
    for (int y = 0; y < height; ++y)
    {
        const BYTE* row = pixels.data() + static_cast<size_t>(y) * width * 3;
        int x = 0;
        while (x < width)
        {
            auto transparent = [&](int column)
            {
                const BYTE* p = row + column * 3;
                // 24-bit pixels are stored as blue, green, red.
                return p[0] == blue && p[1] == green && p[2] == red;
            };
            if (!transparent(x))
            {
                ++x;
                continue;
            }
            // The end is exclusive, as CreateRectRgn expects: transparent columns 3 to 7 give x =
            // 3 and end = 8. The run still lies wholly inside the region, so XOR removes exactly
            // these pixels.
            int end = x + 1;
            while (end < width && transparent(end)) ++end;
            HRGN run = ::CreateRectRgn(x, y, end, y + 1);
            ::CombineRgn(region, region, run, RGN_XOR);
            ::DeleteObject(run);
            x = end;
        }
    }
    return region;
}

// The base font turns the size in tenths of a point (90 is 9 points) into a logical height, which
// both variants then share. If it cannot be created, the previous fonts stay. Nothing is redrawn
// here; new fonts show at the next paint.
void CTaskbarNotifier::SetFonts(LPCTSTR lpszFace, int nSizeTenths, int nNormalStyle, int nHoverStyle)
{
    CFont base;
    if (!base.CreatePointFont(nSizeTenths, lpszFace)) return;
    LOGFONT logFont = {};
    base.GetLogFont(&logFont);
    auto make = [&](CFont& font, int style)
    {
        LOGFONT styled = logFont;
        styled.lfWeight = (style & STYLE_BOLD) ? FW_BOLD : FW_NORMAL;
        styled.lfItalic = (style & STYLE_ITALIC) ? TRUE : FALSE;
        styled.lfUnderline = (style & STYLE_UNDERLINE) ? TRUE : FALSE;
        // A CFont still holding a handle cannot take a new one, so a second SetFonts needs this.
        font.DeleteObject();
        font.CreateFontIndirect(&styled);
    };
    make(m_fontText, nNormalStyle);
    make(m_fontHover, nHoverStyle);
}

void CTaskbarNotifier::SetTextColors(COLORREF crNormal, COLORREF crHover)
{
    m_crText = crNormal;
    m_crHoverText = crHover;
    Redraw();
}

void CTaskbarNotifier::SetTextArea(RECT rcText) { m_rcTextArea = rcText; }

void CTaskbarNotifier::Redraw()
{
    // RDW_ERASE brings the skin back before the text is drawn; without it the new text would land
    // on top of the old.
    if (m_hWnd != NULL) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The taskbar is taken to be where the work area falls short of the screen. On a 1920 by 1080
// screen, a work area from x = 62 to 1920 gives EDGE_LEFT, one from y = 40 to 1080 EDGE_TOP. A
// work area as large as the screen gives EDGE_BOTTOM.
int CTaskbarNotifier::ChooseEdge(const RECT& rcWorkArea, int nScreenWidth, int nScreenHeight)
{
    if (rcWorkArea.right - rcWorkArea.left < nScreenWidth) return rcWorkArea.left == 0 ? EDGE_RIGHT : EDGE_LEFT;
    if (rcWorkArea.bottom - rcWorkArea.top < nScreenHeight && rcWorkArea.top != 0) return EDGE_TOP;
    return EDGE_BOTTOM;
}

BOOL CTaskbarNotifier::PostShow(HWND hNotifier, LPCTSTR lpszText, int nAppearMs, int nStayMs, int nHideMs)
{
    if (hNotifier == NULL || !::IsWindow(hNotifier)) return FALSE;
    // The request holds its own copy of the text, because the caller's buffer may be gone when the
    // window's thread gets to it. After a successful post the window owns the request; after a
    // failed one it is still ours to delete.
    struShowRequest* request = new struShowRequest{lpszText, nAppearMs, nStayMs, nHideMs};
    if (::PostMessageW(hNotifier, WM_NOTIFIER_SHOW_REQUEST, 0, reinterpret_cast<LPARAM>(request))) return TRUE;
    delete request;
    return FALSE;
}

LRESULT CTaskbarNotifier::OnShowRequest(WPARAM, LPARAM lParam)
{
    // Takes over the request from PostShow and frees it on return. Show now runs on the window's
    // own thread, so it does not post again.
    std::unique_ptr<struShowRequest> request(reinterpret_cast<struShowRequest*>(lParam));
    if (request) Show(request->strText, request->nAppearMs, request->nStayMs, request->nHideMs);
    return 0;
}

// What happens depends on the state: a hidden window starts a slide, a visible one takes the new
// text and stay time. The tick lengths and the edge are set only when starting from hidden.
void CTaskbarNotifier::Show(LPCTSTR lpszText, int nAppearMs, int nStayMs, int nHideMs, int)
{
    if (m_hWnd == NULL) return;
    if (::GetWindowThreadProcessId(m_hWnd, NULL) != ::GetCurrentThreadId())
    {
        PostShow(m_hWnd, lpszText, nAppearMs, nStayMs, nHideMs);
        return;
    }
    // The slide moves a step at a time: without a skin of at least one step there is no slide.
    if (m_nStep <= 0 || m_nSkinWidth < m_nStep || m_nSkinHeight < m_nStep) return;

    m_strText = lpszText;
    m_nAppearMs = nAppearMs;
    m_nStayMs = nStayMs;
    m_nHideMs = nHideMs;

    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Both the work area and these metrics describe the primary monitor, so they can be compared.
    const int edge = ChooseEdge(work, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    const int w = m_nSkinWidth, h = m_nSkinHeight;

    switch (m_nState)
    {
        case STATE_HIDDEN:
        {
            m_nEdge = edge;
            // The check on the skin size above makes this at least 1, so the divisions below
            // cannot be by zero. A skin 100 high with a step of 2 needs 50 steps, and 1000 ms to
            // appear gives a tick of 20 ms.
            const int steps = (edge == EDGE_LEFT || edge == EDGE_RIGHT) ? w / m_nStep : h / m_nStep;
            m_nAppearTick = nAppearMs / steps;
            m_nHideTick = nHideMs / steps;
            switch (edge)
            {
                // The start point lies just outside the work area, one skin width or height from
                // the final place. At the bottom, with work.bottom = 1040 and a height of 100, the
                // window starts at y = 1040 and ends at 940.
                case EDGE_RIGHT: m_ptStart = {work.right, work.bottom - h}; break;
                case EDGE_LEFT: m_ptStart = {work.left - w, work.bottom - h}; break;
                case EDGE_TOP: m_ptStart = {work.right - w, work.top - h}; break;
                default: m_ptStart = {work.right - w, work.bottom}; break;
            }
            m_ptCurrent = m_ptStart;
            // Placed before it is shown, so it does not flash up at its old position.
            MoveToCurrent(FALSE);
            ShowWindow(SW_SHOWNOACTIVATE);
            SetTimer(TIMER_APPEAR, static_cast<UINT>(m_nAppearTick), NULL);
            SetForegroundWindow();
            break;
        }
        // The slide goes on undisturbed; the new stay time takes effect when it ends, as OnTimer
        // reads m_nStayMs then.
        case STATE_APPEARING: Redraw(); break;
        case STATE_WAITING:
            Redraw();
            KillTimer(TIMER_WAIT);
            SetTimer(TIMER_WAIT, static_cast<UINT>(m_nStayMs), NULL);
            break;
        // Puts the window straight back to its fully shown place, along the edge it came from, and
        // starts the stay again. The state remains STATE_DISAPPEARING during that stay, so another
        // Show comes through here as well.
        case STATE_DISAPPEARING:
            KillTimer(TIMER_DISAPPEAR);
            SetTimer(TIMER_WAIT, static_cast<UINT>(m_nStayMs), NULL);
            switch (m_nEdge)
            {
                case EDGE_RIGHT: m_ptCurrent.x = work.right - w; break;
                case EDGE_LEFT: m_ptCurrent.x = work.left; break;
                case EDGE_TOP: m_ptCurrent.y = work.top; break;
                default: m_ptCurrent.y = work.bottom - h; break;
            }
            MoveToCurrent(FALSE);
            Redraw();
            break;
        default: break;
    }
}

void CTaskbarNotifier::MoveToCurrent(BOOL bToForeground)
{
    // The size goes with each move because HideNow leaves the window at 0 by 0.
    SetWindowPos(NULL, m_ptCurrent.x, m_ptCurrent.y, m_nSkinWidth, m_nSkinHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    if (bToForeground) SetForegroundWindow();
}

// Window timers repeat until killed, so each phase kills its own timer before the next one starts.
void CTaskbarNotifier::OnTimer(UINT_PTR nIDEvent)
{
    const int w = m_nSkinWidth, h = m_nSkinHeight;
    switch (nIDEvent)
    {
        case TIMER_APPEAR:
        {
            m_nState = STATE_APPEARING;
            bool out = false;
            switch (m_nEdge)
            {
                case EDGE_RIGHT:
                    if (m_ptCurrent.x > m_ptStart.x - w) m_ptCurrent.x -= m_nStep;
                    // The end test is an inequality because a size that is no multiple of the step
                    // is passed over, not hit: a width of 101 with a step of 2 ends at an offset
                    // of 102.
                    out = m_ptCurrent.x <= m_ptStart.x - w;
                    break;
                case EDGE_LEFT:
                    if (m_ptCurrent.x - m_ptStart.x < w) m_ptCurrent.x += m_nStep;
                    out = m_ptCurrent.x - m_ptStart.x >= w;
                    break;
                case EDGE_TOP:
                    if (m_ptCurrent.y - m_ptStart.y < h) m_ptCurrent.y += m_nStep;
                    out = m_ptCurrent.y - m_ptStart.y >= h;
                    break;
                default:
                    if (m_ptCurrent.y > m_ptStart.y - h) m_ptCurrent.y -= m_nStep;
                    out = m_ptCurrent.y <= m_ptStart.y - h;
                    break;
            }
            if (out)
            {
                KillTimer(TIMER_APPEAR);
                // The stay begins once the window is fully out, so the time to appear is not part
                // of it.
                SetTimer(TIMER_WAIT, static_cast<UINT>(m_nStayMs), NULL);
                m_nState = STATE_WAITING;
            }
            MoveToCurrent(TRUE);
            break;
        }
        case TIMER_WAIT:
            KillTimer(TIMER_WAIT);
            SetTimer(TIMER_DISAPPEAR, static_cast<UINT>(m_nHideTick), NULL);
            break;
        case TIMER_DISAPPEAR:
        {
            // The state changes at the first tick of the way back, not when the stay ends.
            m_nState = STATE_DISAPPEARING;
            bool back = false;
            switch (m_nEdge)
            {
                case EDGE_RIGHT:
                    // The way back is measured against m_ptStart, so it ends at the start point
                    // even if a Show meanwhile moved the window to a place that is not a whole
                    // number of steps away.
                    if (m_ptCurrent.x < m_ptStart.x) m_ptCurrent.x += m_nStep;
                    back = m_ptCurrent.x >= m_ptStart.x;
                    break;
                case EDGE_LEFT:
                    if (m_ptCurrent.x > m_ptStart.x) m_ptCurrent.x -= m_nStep;
                    back = m_ptCurrent.x <= m_ptStart.x;
                    break;
                case EDGE_TOP:
                    if (m_ptCurrent.y > m_ptStart.y) m_ptCurrent.y -= m_nStep;
                    back = m_ptCurrent.y <= m_ptStart.y;
                    break;
                default:
                    if (m_ptCurrent.y < m_ptStart.y) m_ptCurrent.y += m_nStep;
                    back = m_ptCurrent.y >= m_ptStart.y;
                    break;
            }
            if (back)
            {
                KillTimer(TIMER_DISAPPEAR);
                HideNow();
                break;
            }
            MoveToCurrent(FALSE);
            break;
        }
        default: CWnd::OnTimer(nIDEvent); break;
    }
}

void CTaskbarNotifier::HideNow()
{
    // The timer ids have the same values as the states, so the state serves as the id:
    // STATE_APPEARING (1) stops TIMER_APPEAR (1).
    if (m_nState >= STATE_APPEARING && m_nState <= STATE_DISAPPEARING) KillTimer(static_cast<UINT_PTR>(m_nState));
    // A Show while disappearing runs the stay timer in state 3.
    KillTimer(TIMER_WAIT);
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    ShowWindow(SW_HIDE);
    m_nState = STATE_HIDDEN;
}

int CTaskbarNotifier::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_hHandCursor = ::LoadCursorW(NULL, IDC_HAND);
    return 0;
}

void CTaskbarNotifier::OnDestroy()
{
    for (UINT_PTR timer : {TIMER_APPEAR, TIMER_WAIT, TIMER_DISAPPEAR}) KillTimer(timer);
    // Requests posted by another thread that the window will not handle any more.
    MSG msg;
    // The queue would drop these messages with the window, and the heap requests they carry would
    // never be freed.
    while (::PeekMessageW(&msg, m_hWnd, WM_NOTIFIER_SHOW_REQUEST, WM_NOTIFIER_SHOW_REQUEST, PM_REMOVE))
        delete reinterpret_cast<struShowRequest*>(msg.lParam);
    m_nState = STATE_HIDDEN;
    CWnd::OnDestroy();
}

// Windows ends a tracking request once it has sent its hover or leave message, so it is renewed at
// each move. Without it, neither OnMouseHover nor OnMouseLeave would be called.
void CTaskbarNotifier::OnMouseMove(UINT nFlags, CPoint point)
{
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = 1;
    ::TrackMouseEvent(&track);
    CWnd::OnMouseMove(nFlags, point);
}

void CTaskbarNotifier::OnMouseHover(UINT, CPoint)
{
    // Hover messages can repeat while the mouse moves about; the flag limits the redraw to the
    // first one.
    if (!m_bHover)
    {
        m_bHover = 1;
        Redraw();
    }
}

void CTaskbarNotifier::OnMouseLeave()
{
    if (m_bHover)
    {
        m_bHover = 0;
        Redraw();
    }
}

void CTaskbarNotifier::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Posted, not sent, so the click is finished here without waiting for the owner to act on it.
    if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL) m_pOwner->PostMessage(WM_NOTIFIER_CLICKED, 0, 0);
    CWnd::OnLButtonUp(nFlags, point);
}

BOOL CTaskbarNotifier::OnEraseBkgnd(CDC* pDC)
{
    CDC memory;
    if (m_bmpSkin.GetSafeHandle() != NULL && memory.CreateCompatibleDC(pDC))
    {
        CBitmap* pOld = memory.SelectObject(&m_bmpSkin);
        pDC->BitBlt(0, 0, m_nSkinWidth, m_nSkinHeight, &memory, 0, 0, SRCCOPY);
        // The skin has to be deselected before the memory DC goes, so that it can be selected or
        // deleted again later.
        memory.SelectObject(pOld);
    }
    // TRUE tells Windows the background is done, so the class brush does not paint over the skin.
    return TRUE;
}

void CTaskbarNotifier::OnPaint()
{
    // Constructing the paint DC triggers a pending erase, so the skin is in place before the text
    // is drawn.
    CPaintDC dc(this);
    CFont& font = m_bHover ? m_fontHover : m_fontText;
    // Until SetFonts has succeeded there is no font to select, and the text uses the DC's default
    // one.
    CFont* pOld = font.GetSafeHandle() != NULL ? dc.SelectObject(&font) : NULL;
    dc.SetTextColor(m_bHover ? m_crHoverText : m_crText);
    dc.SetBkMode(TRANSPARENT);
    RECT area = m_rcTextArea;
    ::DrawTextW(dc.GetSafeHdc(), m_strText, m_strText.GetLength(), &area,
                DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
    if (pOld != NULL) dc.SelectObject(pOld);
}

BOOL CTaskbarNotifier::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT && m_hHandCursor != NULL)
    {
        ::SetCursor(m_hHandCursor);
        // Returning TRUE ends the handling; the default would put the class's arrow cursor back.
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}
