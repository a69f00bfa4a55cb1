/*
 * Shows tips for rectangles ("tools") of a parent window in a popup of its own. The parent passes
 * its messages to RelayEvent; a mouse move onto a tool makes it current and starts the delay
 * timer, whose tick measures, places and shows the tip, and a second, repeating timer then decides
 * when it goes. The current tool and the hidden flag are the state these steps share, and a NULL
 * tool means that nothing is shown or waited for. Text with a carriage return has a short and an
 * extended part, switched by a click on the tip. Create must come before AddTool.
 */
#include "widgets/toolkit/OXToolTipCtrl.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <tchar.h>
#include <windowsx.h>

namespace
{

// GetTipTextRect measures and OnPaint draws with the same flags through m_nTextFormat; if they
// differed, the text would no longer fit its window. DT_NOPREFIX keeps an ampersand as written.
const UINT kDefaultTextFormat = DT_NOPREFIX | DT_EXTERNALLEADING | DT_EXPANDTABS | DT_WORDBREAK;
const int kMaxResourceText = 512;
// Room left after a line for the extended-text triangle.
const TCHAR kTwoBlanks[] = _T("  ");

// Resolved when painting, not when a tool is added, so a tool without its own colour follows a
// change of the system colours.
COLORREF ResolveColor(COLORREF clr, int nSysColor) { return clr == OXTT_SYSTEM_COLOR ? ::GetSysColor(nSysColor) : clr; }

} // namespace

// A new record uses its own text (callback 0; -1 asks the parent), system colours and width 0,
// which stands for "as wide as the widest line".
COXToolTipInfo::COXToolTipInfo()
    : m_hWnd(NULL), m_nIDTool(0), m_rectTool(), m_nTextCallback(0), m_nWidth(0), m_clrText(OXTT_SYSTEM_COLOR),
      m_clrBack(OXTT_SYSTEM_COLOR), m_lParam(0)
{
}

COXToolTipCtrl::COXToolTipCtrl()
    : m_pParentWnd(NULL), m_nLeftMargin(2), m_nTopMargin(2), m_nRightMargin(3), m_nBottomMargin(3), m_nDefaultWidth(0),
      m_ptCursorOffset(0, 20), m_logFont(), m_nTextFormat(kDefaultTextFormat), m_bUsesSystemFont(TRUE),
      m_pCurrentTool(NULL), m_nCheckPeriod(500), m_nDisplayTime(5000), m_nElapsed(0), m_nInitialDelay(500),
      m_bActive(TRUE), m_bHidden(FALSE), m_bHasExtendedText(FALSE), m_bExtendedShown(FALSE),
      m_clrDefaultText(OXTT_SYSTEM_COLOR), m_clrDefaultBack(OXTT_SYSTEM_COLOR), m_hwndPrevFocus(NULL),
      m_hWndParent(NULL)
{
}

COXToolTipCtrl::~COXToolTipCtrl()
{
    // Destroyed here, while this class's message map is still in force, so that OnDestroy runs and
    // stops the timers.
    if (::IsWindow(m_hWnd)) DestroyWindow();
    m_pCurrentTool = NULL;
}

BEGIN_MESSAGE_MAP(COXToolTipCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_WM_SETTINGCHANGE()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_SETFONT, &COXToolTipCtrl::OnSetFont)
    ON_MESSAGE(WM_GETFONT, &COXToolTipCtrl::OnGetFont)
END_MESSAGE_MAP()

const AFX_MSGMAP* COXToolTipCtrl::GetBaseMessageMap() const { return CWnd::GetThisMessageMap(); }

BOOL COXToolTipCtrl::Create(CWnd* pParentWnd)
{
    // Tool rectangles live in the parent's client coordinates: without a parent nothing can work.
    HWND hWndParent = pParentWnd->GetSafeHwnd();
    // One window per object: a second Create is refused while the first window exists.
    if (hWndParent == NULL || !::IsWindow(hWndParent) || ::IsWindow(m_hWnd)) return FALSE;
    m_pParentWnd = pParentWnd;
    m_hWndParent = hWndParent;

    LPCTSTR lpszClass = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
    // Created hidden; the 10 by 10 size is a placeholder until DisplayToolTip sets the real one.
    // As a popup the tip is merely owned by the parent and may reach beyond its edges.
    if (!CreateEx(WS_EX_TOPMOST, lpszClass, _T(""), WS_POPUP, 0, 0, 10, 10, hWndParent, NULL)) return FALSE;

    // A failure here does not undo the creation: measuring and painting both manage with the
    // device context's default font.
    SetToolTipFont(GetSystemToolTipFont(), FALSE);
    return TRUE;
}

// Takes the rectangle once, at this call, so a tool whose window moves later has to be deleted and
// added anew. Equal pairs of window and ID are not refused: FindTool then finds the first, DelTool
// removes them all.
BOOL COXToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT nIDTool)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    // The rectangle is kept in the parent's coordinates: before Create there is no parent to map to.
    if (hWnd == NULL || m_hWndParent == NULL) return FALSE;

    auto pInfo = std::make_unique<COXToolTipInfo>();
    pInfo->m_hWnd = hWnd;
    pInfo->m_nIDTool = nIDTool;
    // The callback mark is a pointer value, not an address of text, so it must be ruled out before
    // the pointer is read as a string.
    if (lpszText == LPSTR_TEXTCALLBACK)
        pInfo->m_nTextCallback = -1;
    else if (lpszText != NULL)
        pInfo->m_strText = lpszText;
    pInfo->m_nWidth = m_nDefaultWidth;
    pInfo->m_clrText = m_clrDefaultText;
    pInfo->m_clrBack = m_clrDefaultBack;

    // Window client coordinates -> screen -> the parent's client coordinates.
    CRect rect;
    // With the tool's client area at screen (300,200) and the parent's at (250,150), the rectangle
    // (0,0,80,20) becomes (300,200,380,220) on the screen and is stored as (50,50,130,70). Without
    // a rectangle the whole window counts, frame included.
    if (lpRectTool != NULL)
    {
        rect = *lpRectTool;
        ::MapWindowPoints(hWnd, NULL, reinterpret_cast<LPPOINT>(&rect), 2);
    }
    else
        ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(NULL, m_hWndParent, reinterpret_cast<LPPOINT>(&rect), 2);
    pInfo->m_rectTool = rect;

    m_arrTools.push_back(std::move(pInfo));
    return TRUE;
}

// Any pointer to a deleted record, from FindTool or GetTool, is dead afterwards. The other records
// stay where they are, since the list holds pointers to them.
void COXToolTipCtrl::DelTool(CWnd* pWnd, UINT nIDTool)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    // From the back, so that an erase does not shift entries still to be visited.
    for (size_t i = m_arrTools.size(); i-- > 0;)
    {
        COXToolTipInfo* pInfo = m_arrTools[i].get();
        if (pInfo->m_hWnd != hWnd || pInfo->m_nIDTool != nIDTool) continue;
        if (pInfo == m_pCurrentTool)
        {
            // No timer may fire for a record that is gone.
            StopTimers();
            HideToolTip();
        }
        m_arrTools.erase(m_arrTools.begin() + static_cast<ptrdiff_t>(i));
    }
}

COXToolTipInfo* COXToolTipCtrl::FindTool(CWnd* pWnd, UINT nIDTool) { return FindTool(pWnd->GetSafeHwnd(), nIDTool); }

COXToolTipInfo* COXToolTipCtrl::FindTool(HWND hWnd, UINT nIDTool)
{
    for (const auto& pInfo : m_arrTools)
    {
        if (pInfo->m_hWnd == hWnd && pInfo->m_nIDTool == nIDTool) return pInfo.get();
    }
    return NULL;
}

// The index follows the order of adding; deleting a tool moves the later ones down by one.
COXToolTipInfo* COXToolTipCtrl::GetTool(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetToolCount()) return NULL;
    return m_arrTools[static_cast<size_t>(nIndex)].get();
}

// Takes the point in the parent's client coordinates. The first record, in order of adding, that
// holds the point and belongs to hWnd or a descendant of it decides: a descendant's window
// replaces hWnd, and the next pass matches that record directly. pToolInfo may be NULL when only
// the answer matters.
BOOL COXToolTipCtrl::HitTest(HWND hWnd, int x, int y, OXTOOLINFO* pToolInfo)
{
    if (hWnd == NULL) return FALSE;
    POINT pt = {x, y};
    // Each restart moves to a strict descendant, so the search ends.
    BOOL bRestart = TRUE;
    while (bRestart)
    {
        bRestart = FALSE;
        for (const auto& pInfo : m_arrTools)
        {
            if (!::PtInRect(&pInfo->m_rectTool, pt)) continue;
            if (pInfo->m_hWnd == hWnd)
            {
                if (pToolInfo != NULL)
                {
                    ZeroMemory(pToolInfo, sizeof(OXTOOLINFO));
                    pToolInfo->cbSize = sizeof(OXTOOLINFO);
                    pToolInfo->uFlags = 0;
                    pToolInfo->hwnd = pInfo->m_hWnd;
                    pToolInfo->uId = pInfo->m_nIDTool;
                    pToolInfo->rect = pInfo->m_rectTool;
                    pToolInfo->hinst = AfxGetInstanceHandle();
                    // Points into the record's own string, so it is good only while the tool
                    // exists and its text is unchanged.
                    pToolInfo->lpszText = pInfo->m_nTextCallback == -1
                                              ? LPSTR_TEXTCALLBACK
                                              : const_cast<LPTSTR>(static_cast<LPCTSTR>(pInfo->m_strText));
                    pToolInfo->lParam = pInfo->m_lParam;
                    pToolInfo->nWidth = pInfo->m_nWidth;
                    pToolInfo->clrTextColor = pInfo->m_clrText;
                    pToolInfo->clrBackColor = pInfo->m_clrBack;
                }
                return TRUE;
            }
            if (::IsChild(hWnd, pInfo->m_hWnd))
            {
                hWnd = pInfo->m_hWnd;
                bRestart = TRUE;
                break;
            }
        }
    }
    return FALSE;
}

HWND COXToolTipCtrl::GetChildWindowFromPoint(CPoint point) const
{
    if (m_hWndParent == NULL) return NULL;
    CPoint ptScreen = point;
    ::ClientToScreen(m_hWndParent, &ptScreen);
    HWND hWnd = ::WindowFromPoint(ptScreen);
    // WindowFromPoint passes over disabled controls and answers with the parent; this second look
    // finds them, so they can have tips too.
    if (hWnd == m_hWndParent) hWnd = ::ChildWindowFromPointEx(m_hWndParent, point, CWP_ALL);
    if (hWnd == NULL) return NULL;
    // Another program's window over the parent ends here, and so does the tip itself, which is
    // owned by the parent but is not its child.
    if (hWnd != m_hWndParent && !::IsChild(m_hWndParent, hWnd)) return NULL;
    return hWnd;
}

COXToolTipInfo* COXToolTipCtrl::FindToolFromPoint(CPoint point)
{
    HWND hWnd = GetChildWindowFromPoint(point);
    if (hWnd == NULL) return NULL;
    OXTOOLINFO info;
    if (!HitTest(hWnd, point.x, point.y, &info)) return NULL;
    return FindTool(info.hwnd, (UINT)info.uId);
}

CPoint COXToolTipCtrl::GetCursorInParent() const
{
    CPoint pt;
    ::GetCursorPos(&pt);
    if (m_hWndParent != NULL) ::ScreenToClient(m_hWndParent, &pt);
    return pt;
}

// Decides by window: a point in another tool of the same window, or of a window inside it, counts
// as well.
BOOL COXToolTipCtrl::IsCursorInTool(COXToolTipInfo* pTool)
{
    if (pTool == NULL) return FALSE;
    CPoint pt = GetCursorInParent();
    return HitTest(pTool->m_hWnd, pt.x, pt.y, NULL);
}

BOOL COXToolTipCtrl::IsCursorInToolTip() const
{
    if (m_bHidden || !::IsWindow(m_hWnd) || !::IsWindowVisible(m_hWnd)) return FALSE;
    CRect rect;
    ::GetWindowRect(m_hWnd, &rect);
    CPoint pt;
    ::GetCursorPos(&pt);
    return rect.PtInRect(pt);
}

// Leaves the timers running; OnTimer finds no current tool at the next tick and stops them.
// Forgetting the tool also cancels a tip still waiting for its delay, and lets the next mouse move
// over that tool start afresh.
void COXToolTipCtrl::HideToolTip()
{
    if (::IsWindow(m_hWnd)) ShowWindow(SW_HIDE);
    m_bHidden = TRUE;
    m_pCurrentTool = NULL;
}

void COXToolTipCtrl::StopTimers()
{
    if (::IsWindow(m_hWnd))
    {
        KillTimer(IDT_INITIAL_DELAY);
        KillTimer(IDT_DISPLAY_CHECK);
    }
}

void COXToolTipCtrl::SetCurrentTool(COXToolTipInfo* pTool)
{
    StopTimers();
    HideToolTip();
    // HideToolTip has just set the flag and cleared the tool, so both are set after it. With the
    // flag left on, OnTimer would discard the new tool. FALSE here means "not dismissed"; the
    // window itself is still invisible.
    m_bHidden = FALSE;
    m_pCurrentTool = pTool;
    SetTimer(IDT_INITIAL_DELAY, m_nInitialDelay);
}

void COXToolTipCtrl::RelayEvent(MSG* pMsg)
{
    if (pMsg == NULL || !::IsWindow(m_hWnd) || m_hWndParent == NULL) return;

    switch (pMsg->message)
    {
        case WM_MOUSEMOVE:
        {
            CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
            ::MapWindowPoints(pMsg->hwnd, m_hWndParent, &pt, 1);
            COXToolTipInfo* pTool = FindToolFromPoint(pt);
            if (pTool != NULL)
            {
                // Without this return every small move within a tool would restart the delay, and
                // the tip would show only once the mouse stood still.
                if (pTool == m_pCurrentTool || IsCursorInToolTip()) return;
                SetCurrentTool(pTool);
            }
            else
            {
                // Leave an extended tip up: the user may be on the way to click it.
                if (m_pCurrentTool != NULL && m_bHasExtendedText && !m_bHidden) return;
                // The window is not hidden at once: the next display check finds no tool and does
                // it. An extended tip kept by the return above lasts until that check as well,
                // unless the cursor has reached it by then.
                m_pCurrentTool = NULL;
            }
            break;
        }
        case WM_LBUTTONDOWN:
            // A click on the tip itself must leave it up, since OnLButtonDown switches between the
            // short and the extended text.
            if (!IsCursorInToolTip()) HideToolTip();
            break;
        // Keys, double clicks, the other buttons and clicks on window frames dismiss the tip
        // wherever the cursor is.
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_DEADCHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
        case WM_SYSDEADCHAR:
        case WM_UNICHAR:
        case 0x0108:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK: HideToolTip(); break;
        default: break;
    }
}

void COXToolTipCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_INITIAL_DELAY && nIDEvent != IDT_DISPLAY_CHECK)
    {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // The timer outlived its tip: the tool was dropped, deleted or dismissed since the last tick.
    if (m_pCurrentTool == NULL || m_bHidden)
    {
        KillTimer(nIDEvent);
        HideToolTip();
        return;
    }

    if (nIDEvent == IDT_INITIAL_DELAY)
    {
        // Windows timers repeat, but the delay has to run only once.
        KillTimer(IDT_INITIAL_DELAY);
        if (IsCursorInTool(m_pCurrentTool))
        {
            CPoint pt;
            ::GetCursorPos(&pt);
            DisplayToolTip(pt + m_ptCursorOffset, FALSE);
            m_nElapsed = 0;
            // Started even if no tip came up. Should the parent have deleted the tool while giving
            // its text, the first check finds none and stops.
            SetTimer(IDT_DISPLAY_CHECK, m_nCheckPeriod);
        }
        else
            m_pCurrentTool = NULL;
        return;
    }

    // A tip held under the cursor for weeks must not wrap around to "just shown".
    m_nElapsed = m_nElapsed > UINT_MAX - m_nCheckPeriod ? UINT_MAX : m_nElapsed + m_nCheckPeriod;
    COXToolTipInfo* pTool = FindToolFromPoint(GetCursorInParent());
    if (pTool == NULL || pTool == m_pCurrentTool)
    {
        // With the defaults of 500 and 5000 ms the first nine checks (up to 4500) leave the tip
        // up, and the tenth, at 5000, removes it. A cursor resting on the tip keeps it beyond
        // that, which gives time to read and click. A different tool under the cursor skips this
        // test and the tip goes at once.
        if ((IsCursorInTool(m_pCurrentTool) && m_nElapsed < m_nDisplayTime) || IsCursorInToolTip()) return;
    }
    KillTimer(IDT_DISPLAY_CHECK);
    HideToolTip();
}

void COXToolTipCtrl::DisplayToolTip(CPoint ptScreen, BOOL bExtended)
{
    if (!m_bActive || m_pCurrentTool == NULL) return;
    // Set before GetToolText, which picks the short or the extended part by it; OnPaint relies on
    // it later for the same choice.
    m_bExtendedShown = bExtended;
    CString strText = GetToolText(m_pCurrentTool);
    // The parent, asked for a callback text, may have deleted the tool meanwhile.
    if (strText.IsEmpty() || m_pCurrentTool == NULL) return;

    CRect rectText;
    GetTipTextRect(&rectText, strText, m_pCurrentTool->m_nWidth);
    CRect rectWindow;
    GetTipWindowRect(&rectWindow, &ptScreen, m_pCurrentTool, rectText);

    // Hidden first so that showing it again repaints all of it, even when the short and the
    // extended text need the same rectangle. SWP_NOACTIVATE leaves the user's window active.
    ShowWindow(SW_HIDE);
    SetWindowPos(NULL, rectWindow.left, rectWindow.top, rectWindow.Width(), rectWindow.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOCOPYBITS);
}

// Called for measuring and again for each paint, so a callback tool sends the parent a
// notification every time. As a side effect it sets m_bHasExtendedText. "Save\rWrites the file"
// yields "Save" with two blanks after it, or, extended, "Writes the file" with two blanks before
// it.
CString COXToolTipCtrl::GetToolText(COXToolTipInfo* pTool)
{
    if (pTool == NULL) return CString();

    CString strText;
    if (pTool->m_nTextCallback == -1)
    {
        NMTTDISPINFOW dispInfo;
        // Zeroed so that the answer can be read off the fields: a module handle means a string
        // resource, a pointer means text of the parent's, neither means the built-in buffer.
        ZeroMemory(&dispInfo, sizeof(dispInfo));
        dispInfo.hdr.hwndFrom = m_hWnd;
        dispInfo.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(pTool->m_hWnd);
        dispInfo.hdr.code = TTN_NEEDTEXTW;
        // The parent runs its own code here and may delete the tool, so pTool must not be read
        // after this call.
        if (m_hWndParent != NULL) ::SendMessage(m_hWndParent, WM_NOTIFY, (WPARAM)pTool->m_nIDTool, (LPARAM)&dispInfo);

        if (dispInfo.hinst != NULL)
        {
            TCHAR szBuffer[kMaxResourceText + 1] = {};
            // With a module handle set, the pointer field carries the resource number. If it is 0
            // or cannot be loaded, the text stays empty and no tip appears.
            UINT nID = (UINT)(UINT_PTR)dispInfo.lpszText;
            if (nID != 0 && ::LoadString(dispInfo.hinst, nID, szBuffer, kMaxResourceText + 1) > 0) strText = szBuffer;
        }
        else if (dispInfo.lpszText != NULL && dispInfo.lpszText != LPSTR_TEXTCALLBACKW)
            strText = dispInfo.lpszText;
        else
        {
            // The parent may fill the whole buffer without a terminator.
            dispInfo.szText[_countof(dispInfo.szText) - 1] = 0;
            strText = dispInfo.szText;
        }
    }
    else
        strText = pTool->m_strText;

    int nCR = strText.Find(_T('\r'));
    m_bHasExtendedText = nCR >= 0;
    if (m_bHasExtendedText)
    {
        if (m_bExtendedShown)
        {
            CString strLong = strText.Mid(nCR + 1);
            int nSecondCR = strLong.Find(_T('\r'));
            // Anything after a second carriage return is dropped: "A\rB\rC" shows B as its
            // extended part.
            if (nSecondCR >= 0) strLong = strLong.Left(nSecondCR);
            strText = kTwoBlanks + strLong;
        }
        else
            strText = strText.Left(nCR) + kTwoBlanks;
    }
    return strText;
}

// Takes the raw tool width, where 0 means "no wrapping, as wide as needed", and returns the text's
// size with the margins already added.
void COXToolTipCtrl::GetTipTextRect(CRect* pRectText, CString strText, int nWidth)
{
    if (pRectText == NULL) return;
    // Measured on a screen device context, with the tip's font selected so that the sizes match
    // what OnPaint draws.
    CClientDC screen(NULL);
    const HDC hDC = screen.m_hDC;
    HGDIOBJ hOldFont = m_font.GetSafeHandle() != NULL ? ::SelectObject(hDC, m_font.GetSafeHandle()) : NULL;

    // The widest line with two blanks after it: the room for the extended-text triangle.
    int nWidestLine = 0;
    int nStart = 0;
    // The "<=" lets a text ending in a line feed measure its empty last line; nStart then passes
    // the length and the loop ends.
    while (nStart <= strText.GetLength())
    {
        int nEnd = strText.Find(_T('\n'), nStart);
        if (nEnd < 0) nEnd = strText.GetLength();
        CString strLine = strText.Mid(nStart, nEnd - nStart) + kTwoBlanks;
        SIZE size = {};
        ::GetTextExtentPoint32(hDC, strLine, strLine.GetLength(), &size);
        nWidestLine = std::max(nWidestLine, (int)size.cx);
        nStart = nEnd + 1;
    }
    if (nWidth == 0) nWidth = nWidestLine;

    CRect rect(0, 0, nWidth, 0);
    ::DrawText(hDC, strText, strText.GetLength(), &rect, m_nTextFormat | DT_CALCRECT);
    // DT_CALCRECT narrows the rectangle to the drawn glyphs and drops trailing blanks; keep the
    // blanks' room, within the tool's width.
    rect.right = std::max(rect.right, rect.left + std::min(nWidth, nWidestLine));

    if (hOldFont != NULL) ::SelectObject(hDC, hOldFont);

    // A 110 by 16 text whose widest line with blanks is 120 has been widened to 120; the default
    // margins make it 125 by 21. OnPaint takes the same margins off again.
    rect.bottom += m_nTopMargin + m_nBottomMargin;
    rect.right += m_nLeftMargin + m_nRightMargin;
    *pRectText = rect;
}

// Starts from the wished top-left corner and shifts the tip, without resizing it, onto the monitor
// nearest to it.
void COXToolTipCtrl::GetTipWindowRect(CRect* pRectWindow, CPoint* pPosition, COXToolTipInfo* pTool, CRect rectText)
{
    if (pRectWindow == NULL || pPosition == NULL) return;
    CRect rect(*pPosition, rectText.Size());

    MONITORINFO monitorInfo;
    monitorInfo.cbSize = sizeof(monitorInfo);
    HMONITOR hMonitor = ::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
    if (hMonitor == NULL || !::GetMonitorInfo(hMonitor, &monitorInfo))
    {
        *pRectWindow = rect;
        return;
    }
    const CRect rectMonitor(monitorInfo.rcMonitor);

    // On a monitor ending at 1920, a tip from 1880 to 1980 moves left by 60. The left edge is
    // checked second, so a tip wider than the monitor keeps the start of its text visible.
    if (rect.right > rectMonitor.right) rect.OffsetRect(rectMonitor.right - rect.right, 0);
    if (rect.left < rectMonitor.left) rect.OffsetRect(rectMonitor.left - rect.left, 0);
    if (rect.bottom > rectMonitor.bottom)
    {
        // Above the tool's window; without a window, at the monitor's bottom.
        int nBottom = rectMonitor.bottom;
        CRect rectToolWnd;
        // For a tool window with its top at 1040, a tip 21 high that would cross the bottom edge
        // ends up from 1019 to 1040, clear of the tool.
        if (pTool != NULL && ::IsWindow(pTool->m_hWnd) && ::GetWindowRect(pTool->m_hWnd, &rectToolWnd))
            nBottom = rectToolWnd.top;
        rect.OffsetRect(0, nBottom - rect.bottom);
        // A tool window reaching the monitor's top would push the tip off the screen.
        if (rect.top < rectMonitor.top) rect.OffsetRect(0, rectMonitor.top - rect.top);
    }
    *pRectWindow = rect;
}

void COXToolTipCtrl::OnPaint()
{
    // Made before any return: it marks the window as painted, and without it Windows would keep
    // sending WM_PAINT.
    CPaintDC dc(this);
    if (m_pCurrentTool == NULL) return;
    CString strText = GetToolText(m_pCurrentTool);
    // The text is asked for anew, so here too the callback may have removed the tool.
    if (strText.IsEmpty() || m_pCurrentTool == NULL) return;

    CRect rectClient;
    GetClientRect(&rectClient);
    dc.FillSolidRect(&rectClient, ResolveColor(m_pCurrentTool->m_clrBack, COLOR_INFOBK));

    CGdiObject* pOldPen = dc.SelectStockObject(BLACK_PEN);
    // The empty brush makes Rectangle draw the frame alone and keep the background just filled.
    CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&rectClient);

    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(ResolveColor(m_pCurrentTool->m_clrText, COLOR_INFOTEXT));
    CFont* pOldFont = m_font.GetSafeHandle() != NULL ? dc.SelectObject(&m_font) : NULL;

    CRect rectText(rectClient.left + m_nLeftMargin, rectClient.top + m_nTopMargin, rectClient.right - m_nRightMargin,
                   rectClient.bottom - m_nBottomMargin);
    dc.DrawText(strText, &rectText, m_nTextFormat);

    if (m_bHasExtendedText)
    {
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        // Keeps the triangle clear of the spacing above the letters and of the part below the base
        // line.
        int nBorder = std::max((int)(tm.tmExternalLeading + tm.tmInternalLeading), (int)tm.tmDescent);
        CSize sizeBlanks = dc.GetTextExtent(kTwoBlanks, 2);
        // An even height puts the tip of the triangle exactly halfway: 17 becomes 16, with the tip
        // at 8.
        if (sizeBlanks.cy % 2 != 0) sizeBlanks.cy -= 1;
        int nTop = rectText.top;
        POINT points[3];
        // The short text gets a triangle pointing right at its end, the extended one a triangle
        // pointing left at its start, each in the room of the two blanks. With the right edge at
        // 122, the top at 2, blanks 8 by 16, an average character of 6 and a border of 3, the
        // corners are (122,10), (117,5) and (117,15).
        if (!m_bExtendedShown)
        {
            int xBase = rectText.right + tm.tmAveCharWidth / 2 - sizeBlanks.cx;
            points[0] = {rectText.right, nTop + sizeBlanks.cy / 2};
            points[1] = {xBase, nTop + nBorder};
            points[2] = {xBase, nTop + sizeBlanks.cy - nBorder};
        }
        else
        {
            int xBase = rectText.left + sizeBlanks.cx - tm.tmAveCharWidth / 2;
            points[0] = {rectText.left, nTop + sizeBlanks.cy / 2};
            points[1] = {xBase, nTop + nBorder};
            points[2] = {xBase, nTop + sizeBlanks.cy - nBorder};
        }
        dc.SelectStockObject(BLACK_BRUSH);
        dc.Polygon(points, 3);
    }

    // The tip's font must leave the device context before SetToolTipFont can delete it.
    if (pOldFont != NULL) dc.SelectObject(pOldFont);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

void COXToolTipCtrl::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    if (m_pCurrentTool != NULL && !m_bHidden)
    {
        if (m_bHasExtendedText)
        {
            CRect rectWindow;
            GetWindowRect(&rectWindow);
            CPoint ptTopLeft = rectWindow.TopLeft();
            // Redisplayed from its present corner, so the tip stays put unless the other text's
            // size pushes it off the monitor.
            DisplayToolTip(ptTopLeft, !m_bExtendedShown);
        }
    }
    // Give the focus back only while the tip holds it: a window remembered from an earlier visit
    // must not take it from wherever the user has put it since.
    if (m_hwndPrevFocus != NULL && ::GetFocus() == m_hWnd && ::IsWindow(m_hwndPrevFocus)) ::SetFocus(m_hwndPrevFocus);
    m_hwndPrevFocus = NULL;
}

void COXToolTipCtrl::OnSetFocus(CWnd* pOldWnd) { m_hwndPrevFocus = pOldWnd->GetSafeHwnd(); }

void COXToolTipCtrl::OnDestroy()
{
    // Timers are stopped while the window handle is still valid; afterwards StopTimers would do
    // nothing.
    StopTimers();
    m_pCurrentTool = NULL;
    m_hwndPrevFocus = NULL;
    CWnd::OnDestroy();
}

void COXToolTipCtrl::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    // A font of the caller's own is left alone; a tip using the system's takes over the new one.
    if (m_bUsesSystemFont) SetToolTipFont(GetSystemToolTipFont(), TRUE);
}

int COXToolTipCtrl::OnMouseActivate(CWnd* /*pDesktopWnd*/, UINT /*nHitTest*/, UINT /*message*/)
{
    // The click is still delivered, so OnLButtonDown can switch the text, but the parent's window
    // stays active.
    return MA_NOACTIVATE;
}

// Builds a font of its own from the description of the one passed in, so the sender keeps its
// handle and may delete it. A NULL or unusable handle brings back the system font.
LRESULT COXToolTipCtrl::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    Default();
    LOGFONT logFont;
    HFONT hFont = (HFONT)wParam;
    if (hFont != NULL && ::GetObject(hFont, sizeof(logFont), &logFont) == sizeof(logFont))
        SetToolTipFont(&logFont, (BOOL)LOWORD(lParam));
    else
        SetToolTipFont(GetSystemToolTipFont(), (BOOL)LOWORD(lParam));
    return 0;
}

// This is the tip's own font, not the handle given with WM_SETFONT; it ends with the next font
// change and is not the caller's to delete.
LRESULT COXToolTipCtrl::OnGetFont(WPARAM /*wParam*/, LPARAM /*lParam*/) { return (LRESULT)m_font.GetSafeHandle(); }

BOOL COXToolTipCtrl::SetToolTipFont(LOGFONT* pLogFont, BOOL bRedraw)
{
    if (pLogFont == NULL) return FALSE;
    // Copied before the next call, because pLogFont may point to the very static record that call
    // fills again.
    m_logFont = *pLogFont;

    const LOGFONT* pSystem = GetSystemToolTipFont();
    m_bUsesSystemFont = pSystem != NULL && m_logFont.lfHeight == pSystem->lfHeight &&
                        m_logFont.lfWeight == pSystem->lfWeight && m_logFont.lfItalic == pSystem->lfItalic &&
                        m_logFont.lfCharSet == pSystem->lfCharSet &&
                        _tcsicmp(m_logFont.lfFaceName, pSystem->lfFaceName) == 0;

    // The old font has to go before a CFont can take a new one. If creating fails, the tip is left
    // without a font and draws with the default.
    m_font.DeleteObject();
    if (!m_font.CreateFontIndirect(&m_logFont)) return FALSE;
    // Repaints at the present size; the window is measured for the new font when it is next
    // displayed.
    if (bRedraw && ::IsWindow(m_hWnd)) Invalidate();
    return TRUE;
}

// Returns one static record, filled again at every call and shared by all tips, so a caller that
// keeps the values must copy them. NULL when Windows gives no metrics.
LOGFONT* COXToolTipCtrl::GetSystemToolTipFont()
{
    static LOGFONT s_logFont;
    NONCLIENTMETRICS metrics;
    ZeroMemory(&metrics, sizeof(metrics));
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
    {
        // Systems that predate the padded-border field want the record without it.
        metrics.cbSize = offsetof(NONCLIENTMETRICS, iPaddedBorderWidth);
        if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return NULL;
    }
    // Windows uses the status-bar font for tooltips as well.
    s_logFont = metrics.lfStatusFont;
    return &s_logFont;
}
