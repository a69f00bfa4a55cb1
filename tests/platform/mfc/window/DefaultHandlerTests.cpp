// The base class's default message handlers: a window whose message map routes a message to the
// CWnd handler must behave exactly as a window that leaves the message to the default procedure.
// Each case runs the same action on a routed window and on a plain twin and compares what came
// back, the messages the action caused and the windows' state afterwards.
#include "afxwin.h"

#include "support/MessagePump.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Every handler calls the base class's one and notes that the message went through the map.
class RoutedWnd : public CWnd
{
public:
    // Cleared by the comparison test before each case, so a count there speaks for that case
    // alone. Repeated arrivals are kept, but the tests only ask for more than zero.
    std::multiset<UINT> reached;

protected:
    void Hit(UINT message) { reached.insert(message); }
    afx_msg void OnNcPaint()
    {
        Hit(WM_NCPAINT);
        CWnd::OnNcPaint();
    }
    afx_msg BOOL OnNcActivate(BOOL bActive)
    {
        Hit(WM_NCACTIVATE);
        // Handlers with a result pass on the base class's answer unchanged, since that answer is
        // one of the things compared with the plain window.
        return CWnd::OnNcActivate(bActive);
    }
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
    {
        Hit(WM_NCCALCSIZE);
        CWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
    }
// Writes one handler for a hit test or flags value and a point. The four client-area handlers at
// the end of the list take key flags instead of a hit test, but the parameter types are the same,
// so the macro serves them too.
#define ROUTED_NC_MOUSE(handler, message)             \
    afx_msg void handler(UINT nHitTest, CPoint point) \
    {                                                 \
        Hit(message);                                 \
        CWnd::handler(nHitTest, point);               \
    }
    ROUTED_NC_MOUSE(OnNcMouseMove, WM_NCMOUSEMOVE)
    ROUTED_NC_MOUSE(OnNcLButtonDown, WM_NCLBUTTONDOWN)
    ROUTED_NC_MOUSE(OnNcLButtonUp, WM_NCLBUTTONUP)
    ROUTED_NC_MOUSE(OnNcLButtonDblClk, WM_NCLBUTTONDBLCLK)
    ROUTED_NC_MOUSE(OnNcRButtonDown, WM_NCRBUTTONDOWN)
    ROUTED_NC_MOUSE(OnNcRButtonUp, WM_NCRBUTTONUP)
    ROUTED_NC_MOUSE(OnNcRButtonDblClk, WM_NCRBUTTONDBLCLK)
    ROUTED_NC_MOUSE(OnNcMButtonDown, WM_NCMBUTTONDOWN)
    ROUTED_NC_MOUSE(OnNcMButtonUp, WM_NCMBUTTONUP)
    ROUTED_NC_MOUSE(OnNcMButtonDblClk, WM_NCMBUTTONDBLCLK)
    ROUTED_NC_MOUSE(OnRButtonDblClk, WM_RBUTTONDBLCLK)
    ROUTED_NC_MOUSE(OnMButtonDown, WM_MBUTTONDOWN)
    ROUTED_NC_MOUSE(OnMButtonDblClk, WM_MBUTTONDBLCLK)
    ROUTED_NC_MOUSE(OnMouseHover, WM_MOUSEHOVER)
#undef ROUTED_NC_MOUSE
    afx_msg void OnNcMouseLeave()
    {
        Hit(WM_NCMOUSELEAVE);
        CWnd::OnNcMouseLeave();
    }
    afx_msg void OnMouseHWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        Hit(WM_MOUSEHWHEEL);
        CWnd::OnMouseHWheel(nFlags, zDelta, pt);
    }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI)
    {
        Hit(WM_GETMINMAXINFO);
        CWnd::OnGetMinMaxInfo(lpMMI);
    }
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos)
    {
        Hit(WM_WINDOWPOSCHANGING);
        CWnd::OnWindowPosChanging(lpwndpos);
    }
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos)
    {
        Hit(WM_WINDOWPOSCHANGED);
        CWnd::OnWindowPosChanged(lpwndpos);
    }
    // The rectangle is passed on by pointer, so a change made by the default processing reaches
    // the sender. The message's own answer is checked in a separate test.
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect)
    {
        Hit(WM_SIZING);
        CWnd::OnSizing(fwSide, pRect);
    }
    afx_msg void OnMoving(UINT fwSide, LPRECT pRect)
    {
        Hit(WM_MOVING);
        CWnd::OnMoving(fwSide, pRect);
    }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus)
    {
        Hit(WM_SHOWWINDOW);
        CWnd::OnShowWindow(bShow, nStatus);
    }
    afx_msg void OnStyleChanging(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
    {
        Hit(WM_STYLECHANGING);
        CWnd::OnStyleChanging(nStyleType, lpStyleStruct);
    }
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
    {
        Hit(WM_STYLECHANGED);
        CWnd::OnStyleChanged(nStyleType, lpStyleStruct);
    }
    afx_msg void OnCaptureChanged(CWnd* pWnd)
    {
        Hit(WM_CAPTURECHANGED);
        CWnd::OnCaptureChanged(pWnd);
    }
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID)
    {
        Hit(WM_ACTIVATEAPP);
        CWnd::OnActivateApp(bActive, dwThreadID);
    }
    afx_msg void OnDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        Hit(WM_DEADCHAR);
        CWnd::OnDeadChar(nChar, nRepCnt, nFlags);
    }
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        Hit(WM_SYSCHAR);
        CWnd::OnSysChar(nChar, nRepCnt, nFlags);
    }
    afx_msg void OnDropFiles(HDROP hDropInfo)
    {
        Hit(WM_DROPFILES);
        CWnd::OnDropFiles(hDropInfo);
    }
    afx_msg HCURSOR OnQueryDragIcon()
    {
        Hit(WM_QUERYDRAGICON);
        return CWnd::OnQueryDragIcon();
    }
    afx_msg void OnWinIniChange(LPCTSTR lpszSection)
    {
        Hit(WM_WININICHANGE);
        CWnd::OnWinIniChange(lpszSection);
    }
    afx_msg void OnInitMenu(CMenu* pMenu)
    {
        Hit(WM_INITMENU);
        CWnd::OnInitMenu(pMenu);
    }
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
    {
        Hit(WM_INITMENUPOPUP);
        CWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    }
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
    {
        Hit(WM_MENUSELECT);
        CWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
    }
    afx_msg void OnEnterMenuLoop(BOOL bIsTrackPopupMenu)
    {
        Hit(WM_ENTERMENULOOP);
        CWnd::OnEnterMenuLoop(bIsTrackPopupMenu);
    }
    afx_msg void OnExitMenuLoop(BOOL bIsTrackPopupMenu)
    {
        Hit(WM_EXITMENULOOP);
        CWnd::OnExitMenuLoop(bIsTrackPopupMenu);
    }
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho)
    {
        Hit(WM_ENTERIDLE);
        CWnd::OnEnterIdle(nWhy, pWho);
    }
    afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData)
    {
        Hit(WM_DEVICECHANGE);
        return CWnd::OnDeviceChange(nEventType, dwData);
    }
    afx_msg BOOL OnQueryEndSession()
    {
        Hit(WM_QUERYENDSESSION);
        return CWnd::OnQueryEndSession();
    }
    afx_msg void OnEndSession(BOOL bEnding)
    {
        Hit(WM_ENDSESSION);
        CWnd::OnEndSession(bEnding);
    }
    afx_msg LRESULT OnThemeChanged()
    {
        Hit(WM_THEMECHANGED);
        return CWnd::OnThemeChanged();
    }
    afx_msg void OnTimeChange()
    {
        Hit(WM_TIMECHANGE);
        CWnd::OnTimeChange();
    }
    // The base handler asks the list box's wrapper if there is one. Otherwise it gives the default
    // answer -1, and the last test goes through both ways.
    afx_msg int OnCharToItem(UINT nChar, CListBox* pListBox, UINT nIndex)
    {
        Hit(WM_CHARTOITEM);
        return CWnd::OnCharToItem(nChar, pListBox, nIndex);
    }
    afx_msg int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex)
    {
        Hit(WM_VKEYTOITEM);
        return CWnd::OnVKeyToItem(nKey, pListBox, nIndex);
    }
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
    {
        Hit(WM_DRAWITEM);
        CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
    }
    afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct)
    {
        Hit(WM_DELETEITEM);
        CWnd::OnDeleteItem(nIDCtl, lpDeleteItemStruct);
    }
    // A sorted owner-drawn list box relies on this answer for its order, so the value from the
    // control's CompareItem must come back through here unchanged.
    afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
    {
        Hit(WM_COMPAREITEM);
        return CWnd::OnCompareItem(nIDCtl, lpCompareItemStruct);
    }
    afx_msg void OnParentNotify(UINT message, LPARAM lParam)
    {
        Hit(WM_PARENTNOTIFY);
        CWnd::OnParentNotify(message, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

// A handler above takes effect only through its entry here. If an entry is missing, the window
// still behaves correctly through the default procedure, and only the check on reached notices.
BEGIN_MESSAGE_MAP(RoutedWnd, CWnd)
    ON_WM_NCPAINT()
    ON_WM_NCACTIVATE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_NCRBUTTONUP()
    ON_WM_NCRBUTTONDBLCLK()
    ON_WM_NCMBUTTONDOWN()
    ON_WM_NCMBUTTONUP()
    ON_WM_NCMBUTTONDBLCLK()
    ON_WM_NCMOUSELEAVE()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONDBLCLK()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSEHWHEEL()
    ON_WM_GETMINMAXINFO()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SIZING()
    ON_WM_MOVING()
    ON_WM_SHOWWINDOW()
    ON_WM_STYLECHANGING()
    ON_WM_STYLECHANGED()
    ON_WM_CAPTURECHANGED()
    ON_WM_ACTIVATEAPP()
    ON_WM_DEADCHAR()
    ON_WM_SYSCHAR()
    ON_WM_DROPFILES()
    ON_WM_QUERYDRAGICON()
    ON_WM_WININICHANGE()
    ON_WM_INITMENU()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ENTERMENULOOP()
    ON_WM_EXITMENULOOP()
    ON_WM_ENTERIDLE()
    ON_WM_DEVICECHANGE()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_WM_THEMECHANGED()
    ON_WM_TIMECHANGE()
    ON_WM_CHARTOITEM()
    ON_WM_VKEYTOITEM()
    ON_WM_DRAWITEM()
    ON_WM_DELETEITEM()
    ON_WM_COMPAREITEM()
    ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

const DWORD kFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// A framed pop-up owned by its own hidden owner, so that owner-driven defaults can be seen.
struct Twin
{
    CWnd owner;
    // A reference: the test owns the window object and must declare it before the Twin, so that it
    // is still alive when the destructor below destroys its window.
    CWnd& window;
    explicit Twin(CWnd& wnd) : window(wnd)
    {
        LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
        EXPECT_TRUE(owner.CreateEx(0, cls, _T("owner"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
        // Both twins use this same class, style and place: 320 by 240 at (40, 40) gives the
        // rectangle 40, 40, 360, 280. The text comparison of their states depends on that.
        EXPECT_TRUE(
            window.CreateEx(0, cls, _T("twin"), kFrameStyle | WS_VISIBLE, 40, 40, 320, 240, owner.m_hWnd, NULL));
    }
    ~Twin()
    {
        // The pop-up goes before its owner, because destroying an owner destroys its owned windows
        // too. The handle checks cover a creation that failed.
        if (window.m_hWnd) window.DestroyWindow();
        if (owner.m_hWnd) owner.DestroyWindow();
    }
};

// What a case saw on one window: the answers it collected, then the window's state.
std::string Snapshot(CWnd& wnd, const std::vector<LONG_PTR>& answers)
{
    // Everything goes into one line of text, so a failed comparison prints both states in full and
    // shows which value differs.
    std::ostringstream out;
    out << "answers";
    for (LONG_PTR a : answers) out << ' ' << a;
    CRect window, client;
    wnd.GetWindowRect(&window);
    wnd.GetClientRect(&client);
    out << " | window " << window.left << ',' << window.top << ',' << window.right << ',' << window.bottom;
    out << " client " << client.Width() << 'x' << client.Height();
    out << " style " << std::hex << wnd.GetStyle() << std::dec;
    out << " visible " << wnd.IsWindowVisible() << " zoomed " << wnd.IsZoomed() << " iconic " << wnd.IsIconic();
    return out.str();
}

// Covers the client and non-client mouse ranges and the hover and leave messages, which lie
// outside those ranges.
bool IsPointerInput(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_MOUSEHOVER ||
           message == WM_MOUSELEAVE || message == WM_NCMOUSEHOVER || message == WM_NCMOUSELEAVE;
}

std::string MessagesOf(const testsupport::MessageRecorder& recorder)
{
    // The names are joined in the order of arrival, so a missing, extra or reordered message makes
    // the texts differ. Parameters are not part of the comparison.
    std::string names;
    for (const testsupport::RecordedMessage& m : recorder.Recorded())
    {
        // Painting and timing messages depend on the screen, not on the handlers.
        if (m.message == WM_PAINT || m.message == WM_ERASEBKGND || m.message == WM_TIMER || m.message == WM_GETICON ||
            m.message == WM_GETTEXT || m.message == WM_GETTEXTLENGTH || m.message >= WM_USER)
            continue;
        // So does the display's own pointer: a window that grows over it (the maximizing case) gets
        // queued mouse input, with the hit test and cursor query the system sends for it, whenever
        // the display delivers it, possibly during a later case. The cases send their mouse
        // messages themselves; none is queued, hit-tested or asks for the cursor.
        if (m.message == WM_NCHITTEST || m.message == WM_SETCURSOR || m.message == WM_MOUSEACTIVATE) continue;
        // Likewise the display's keyboard focus: Wine sends WM_CANCELMODE to the foreground window
        // when the display reports that it lost the focus, which it does late on a busy machine
        // (after the twin was hidden and shown, say). No case sends it.
        if (m.message == WM_CANCELMODE) continue;
        // Both conditions are needed: mouse messages the cases send themselves are not marked as
        // posted and stay in the list, and other posted messages are kept as well.
        if ((m.flags & testsupport::kPosted) && IsPointerInput(m.message)) continue;
        names += testsupport::MessageName(m.message) + ' ';
    }
    return names;
}

struct HandlerCase
{
    const char* name;
    std::vector<UINT> routedMessages; // each must have reached the routed window's map
    // Runs on both windows and returns the numbers to compare. Handles and other values that
    // differ from window to window must be reduced to something comparable, and the window must be
    // left as it was found for the next case.
    std::function<std::vector<LONG_PTR>(CWnd&)> act;
};

CPoint Outside() { return CPoint(1250, 1000); } // on the screen, on neither window

std::vector<LONG_PTR> Send(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A list with one answer, so that a case can start with it and append the rest.
    return {(LONG_PTR)wnd.SendMessage(message, wParam, lParam)};
}

std::vector<LONG_PTR> SendAt(CWnd& wnd, UINT message, WPARAM wParam, CPoint point)
{
    return Send(wnd, message, wParam, MAKELPARAM(point.x, point.y));
}

const std::vector<HandlerCase>& Cases()
{
    // Built on the first call and kept. The cases run in this order on the same two windows, so a
    // change that one leaves behind would carry over to those after it.
    static const std::vector<HandlerCase> cases = {
        {"non-client paint",
         {WM_NCPAINT},
         [](CWnd& w)
         {
             // A wParam of 1 in place of a region handle stands for the whole frame.
             return Send(w, WM_NCPAINT, 1, 0);
         }},
        {"non-client deactivate and activate",
         {WM_NCACTIVATE},
         [](CWnd& w)
         {
             // Deactivates first and activates last, so the caption ends in the active look it had
             // at the start.
             std::vector<LONG_PTR> a = Send(w, WM_NCACTIVATE, FALSE, 0);
             a.push_back(w.SendMessage(WM_NCACTIVATE, TRUE, 0));
             return a;
         }},
        {"non-client size of a rectangle",
         {WM_NCCALCSIZE},
         [](CWnd& w)
         {
             CRect r;
             w.GetWindowRect(&r);
             // With wParam FALSE, lParam is a plain rectangle: the window's rectangle goes in and
             // the client area comes back in the same variable, so its four sides are answers too.
             LRESULT result = w.SendMessage(WM_NCCALCSIZE, FALSE, (LPARAM)&r);
             return std::vector<LONG_PTR>{(LONG_PTR)result, r.left, r.top, r.right, r.bottom};
         }},
        {"non-client mouse away from the window",
         {WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDBLCLK,
          WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDBLCLK, WM_NCMOUSELEAVE},
         [](CWnd& w)
         {
             std::vector<LONG_PTR> a;
             // HTNOWHERE names no part of the frame. A button press on the caption or a border
             // would start a move or size loop that waits for real mouse input and would hang the
             // test.
             for (UINT m : {WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCRBUTTONDOWN, WM_NCRBUTTONUP,
                            WM_NCRBUTTONDBLCLK, WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDBLCLK})
                 a.push_back(SendAt(w, m, HTNOWHERE, Outside())[0]);
             a.push_back(w.SendMessage(WM_NCMOUSELEAVE, 0, 0));
             return a;
         }},
        {"double click on the caption maximizes, and again restores",
         {WM_NCLBUTTONDBLCLK, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCCALCSIZE},
         [](CWnd& w)
         {
             CRect r;
             w.GetWindowRect(&r);
             // For a window at (40, 40) the point is (70, 45), inside the caption. The default
             // procedure turns the double click into a maximize command, which causes the size and
             // position messages listed above.
             std::vector<LONG_PTR> a = SendAt(w, WM_NCLBUTTONDBLCLK, HTCAPTION, CPoint(r.left + 30, r.top + 5));
             a.push_back(w.IsZoomed());
             // Read again because the maximized window has moved; the caption is no longer where
             // the first double click went.
             w.GetWindowRect(&r);
             a.push_back(SendAt(w, WM_NCLBUTTONDBLCLK, HTCAPTION, CPoint(r.left + 30, r.top + 5))[0]);
             a.push_back(w.IsZoomed());
             return a;
         }},
        {"client mouse buttons and wheel",
         {WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MOUSEHOVER, WM_MOUSEHWHEEL},
         [](CWnd& w)
         {
             std::vector<LONG_PTR> a;
             for (UINT m : {WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MOUSEHOVER})
                 a.push_back(SendAt(w, m, 0, CPoint(10, 10))[0]);
             // The wheel distance sits in the high word of wParam and the key flags in the low
             // word, so this is one notch with no key held.
             a.push_back(w.SendMessage(WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(100, 100)));
             return a;
         }},
        {"sizing to a point keeps the smallest track size",
         {WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGED},
         [](CWnd& w)
         {
             // Asks for 1 by 1. SWP_NOMOVE makes the two zeros before it meaningless, so the top
             // left corner stays where it is.
             BOOL moved = w.SetWindowPos(NULL, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
             CRect r;
             w.GetWindowRect(&r);
             EXPECT_GT(r.Width(), 1); // the default procedure applied the minimum
             // Back to the starting rectangle, since later cases and the state comparison use the
             // same window.
             w.SetWindowPos(NULL, 40, 40, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
             return std::vector<LONG_PTR>{moved, r.Width(), r.Height()};
         }},
        {"dragging rectangles",
         {WM_SIZING, WM_MOVING},
         [](CWnd& w)
         {
             // The answers differ by design (see below); the rectangles must not.
             CRect sizing(10, 10, 50, 60), moving(100, 100, 300, 300);
             w.SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, (LPARAM)&sizing);
             w.SendMessage(WM_MOVING, 0, (LPARAM)&moving);
             std::vector<LONG_PTR> a;
             // Gives eight numbers, the four sides of each rectangle: 10, 10, 50, 60 and then 100,
             // 100, 300, 300 if nothing moved them.
             for (const CRect* r : {&sizing, &moving}) a.insert(a.end(), {r->left, r->top, r->right, r->bottom});
             return a;
         }},
        {"owner hiding and showing its pop-ups",
         {WM_SHOWWINDOW},
         [](CWnd& w)
         {
             CWnd* owner = CWnd::FromHandle(::GetWindow(w.m_hWnd, GW_OWNER));
             // Values in a braced list are evaluated from left to right, so the pop-up is hidden
             // before its visibility is read. As arguments of an ordinary call the two could swap.
             std::vector<LONG_PTR> a{owner->ShowOwnedPopups(FALSE), w.IsWindowVisible()};
             a.push_back(owner->ShowOwnedPopups(TRUE));
             a.push_back(w.IsWindowVisible());
             return a;
         }},
        {"style change with a frame update",
         {WM_STYLECHANGING, WM_STYLECHANGED, WM_NCCALCSIZE},
         [](CWnd& w)
         {
             // Passing SWP_FRAMECHANGED makes ModifyStyle follow the style change with a
             // SetWindowPos, which is what brings WM_NCCALCSIZE. The next call adds the bit again,
             // so the style ends as it began.
             std::vector<LONG_PTR> a{w.ModifyStyle(WS_MAXIMIZEBOX, 0, SWP_FRAMECHANGED)};
             a.push_back(w.ModifyStyle(0, WS_MAXIMIZEBOX, SWP_FRAMECHANGED));
             return a;
         }},
        {"capture taken and released",
         {WM_CAPTURECHANGED},
         [](CWnd& w)
         {
             // Taking the capture is only preparation: WM_CAPTURECHANGED goes to the window that
             // loses it, here on release.
             w.SetCapture();
             ::ReleaseCapture();
             return std::vector<LONG_PTR>{CWnd::GetCapture() == nullptr};
         }},
        {"keyboard: dead and system characters",
         {WM_DEADCHAR, WM_SYSCHAR},
         [](CWnd& w)
         {
             std::vector<LONG_PTR> a = Send(w, WM_DEADCHAR, '^', 1);
             a.push_back(w.SendMessage(WM_SYSCHAR, 'q', 1)); // without Alt: no menu
             return a;
         }},
        {"menu loop messages with the system menu",
         {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_ENTERIDLE, WM_EXITMENULOOP},
         [](CWnd& w)
         {
             // FALSE asks for the window's own copy of the system menu, so the two windows have
             // different handles. For that reason the handle is never put into the answers.
             CMenu* system = w.GetSystemMenu(FALSE);
             EXPECT_NE(nullptr, system);
             HMENU menu = system->GetSafeHmenu();
             // The messages follow the order of a real menu session, but they are only sent: no
             // menu opens, so nothing waits for input.
             std::vector<LONG_PTR> a = Send(w, WM_ENTERMENULOOP, FALSE, 0);
             a.push_back(w.SendMessage(WM_INITMENU, (WPARAM)menu, 0));
             // The low word is the item position and the high word says that this is the system
             // menu, matching the flag in the select message that follows.
             a.push_back(w.SendMessage(WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(0, TRUE)));
             a.push_back(w.SendMessage(WM_MENUSELECT, MAKEWPARAM(SC_CLOSE, MF_SYSMENU), (LPARAM)menu));
             a.push_back(w.SendMessage(WM_ENTERIDLE, MSGF_MENU, 0));
             a.push_back(w.SendMessage(WM_EXITMENULOOP, FALSE, 0));
             // Reduced to whether the menu has items, which is enough to show that the messages
             // did not empty it.
             a.push_back(system->GetMenuItemCount() > 0);
             return a;
         }},
        {"session, device, time, theme and setting notices",
         {WM_QUERYENDSESSION, WM_ENDSESSION, WM_DEVICECHANGE, WM_TIMECHANGE, WM_THEMECHANGED, WM_WININICHANGE,
          WM_ACTIVATEAPP},
         [](CWnd& w)
         {
             std::vector<LONG_PTR> a = Send(w, WM_QUERYENDSESSION, 0, 0);
             // FALSE means that the session is not ending after all, so the process carries on as
             // before.
             a.push_back(w.SendMessage(WM_ENDSESSION, FALSE, 0));
             a.push_back(w.SendMessage(WM_DEVICECHANGE, 0x0007 /* DBT_DEVNODES_CHANGED */, 0));
             a.push_back(w.SendMessage(WM_TIMECHANGE, 0, 0));
             a.push_back(w.SendMessage(WM_THEMECHANGED, 0, 0));
             a.push_back(w.SendMessage(WM_WININICHANGE, 0, (LPARAM) _T("intl")));
             a.push_back(w.SendMessage(WM_ACTIVATEAPP, TRUE, ::GetCurrentThreadId()));
             return a;
         }},
        {"dropped files and the drag icon",
         {WM_DROPFILES, WM_QUERYDRAGICON},
         [](CWnd& w)
         {
             std::vector<LONG_PTR> a = Send(w, WM_DROPFILES, 0, 0);
             // Compared as present or absent, because the value itself is a handle.
             a.push_back(w.SendMessage(WM_QUERYDRAGICON, 0, 0) != 0);
             return a;
         }},
    };
    return cases;
}

TEST(DefaultHandlers, RoutedToTheBaseClassTheyBehaveAsTheDefaultProcedure)
{
    RoutedWnd routed;
    CWnd plain;
    // Declared after the two window objects, so the twins are destroyed first and take the windows
    // down while the objects still exist.
    Twin routedTwin(routed), plainTwin(plain);
    ASSERT_NE(nullptr, routed.m_hWnd);
    ASSERT_NE(nullptr, plain.m_hWnd);
    // Handles what creation left in the queue, so that it is not counted as part of the first
    // case.
    testsupport::PumpUntilIdle();

    for (const HandlerCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        routed.reached.clear();
        std::string seen[2], messages[2];
        // Index 0 is the routed window and index 1 the plain one, which is why the comparisons
        // below pass element 1 as the expected value.
        CWnd* windows[2] = {&routed, &plain};
        for (int i = 0; i < 2; ++i)
        {
            // Each window starts its action as the active one, so that activation changes match.
            windows[i]->SetActiveWindow();
            // Activation messages are handled before the recorder starts, so the record begins
            // with the action itself.
            testsupport::PumpUntilIdle();
            testsupport::MessageRecorder recorder(windows[i]->m_hWnd);
            std::vector<LONG_PTR> answers = c.act(*windows[i]);
            // Messages the action posted are still part of its effect. They are pumped here, while
            // the recorder exists and before the state is read.
            testsupport::PumpUntilIdle();
            seen[i] = Snapshot(*windows[i], answers);
            messages[i] = MessagesOf(recorder);
        }
        // Both windows sit at the same place, so their states compare as they stand.
        EXPECT_EQ(seen[1], seen[0]);
        EXPECT_EQ(messages[1], messages[0]);
        // Guards against a comparison that means nothing: if a message never went through the map,
        // both windows would use the default procedure and agree anyway.
        for (UINT m : c.routedMessages)
            EXPECT_GT(routed.reached.count(m), 0u) << testsupport::MessageName(m) << " did not reach the map";
    }
}

// A handled WM_SIZING or WM_MOVING answers TRUE, as in MFC, where the default procedure answers
// FALSE; the rectangle is left as the default procedure leaves it.
TEST(DefaultHandlers, SizingAndMovingAnswerHandled)
{
    RoutedWnd routed;
    CWnd plain;
    Twin routedTwin(routed), plainTwin(plain);
    for (UINT message : {WM_SIZING, WM_MOVING})
    {
        // Each window gets its own copy of the same rectangle, so the final comparison shows
        // whether the routed handler treated it differently from the default procedure.
        CRect a(1, 2, 30, 40), b = a;
        EXPECT_EQ(TRUE, routed.SendMessage(message, WMSZ_RIGHT, (LPARAM)&a));
        EXPECT_EQ(FALSE, plain.SendMessage(message, WMSZ_RIGHT, (LPARAM)&b));
        EXPECT_EQ(b, a);
    }
}

// The handlers that reflect owner-drawn and list-box messages to a wrapped control, and leave a
// control without a wrapper to the default procedure.
class Drawn : public CButton
{
public:
    int draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT) override { ++draws; }
};

// Stands for a list box with a wrapper: each question the control asks its parent should come back
// to an override here, which notes it and answers.
class KeyedList : public CListBox
{
public:
    std::vector<UINT> keys, chars, deleted;
    int compares = 0;
    int VKeyToItem(UINT nKey, UINT) override
    {
        keys.push_back(nKey);
        // -2 says that the key has been dealt with, so the list box does nothing more with it. The
        // raw list box below gets -1 and moves its selection.
        return -2;
    }
    int CharToItem(UINT nChar, UINT) override
    {
        chars.push_back(nChar);
        return -2;
    }
    int CompareItem(LPCOMPAREITEMSTRUCT lpCIS) override
    {
        ++compares;
        // Compares instead of subtracting, because the item data are unsigned and a difference
        // would wrap: 10 minus 20 would be a huge positive number.
        return lpCIS->itemData1 < lpCIS->itemData2 ? -1 : (lpCIS->itemData1 > lpCIS->itemData2 ? 1 : 0);
    }
    void DeleteItem(LPDELETEITEMSTRUCT lpDIS) override { deleted.push_back((UINT)lpDIS->itemData); }
    void DrawItem(LPDRAWITEMSTRUCT) override {}
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override { lpMIS->itemHeight = 12; }
};

TEST(DefaultHandlers, OwnerDrawAndListBoxMessagesReachTheWrappedControl)
{
    RoutedWnd parent;
    Twin twin(parent);
    ASSERT_NE(nullptr, parent.m_hWnd);

    Drawn button;
    // BS_OWNERDRAW makes the button send WM_DRAWITEM to its parent. RoutedWnd notes it, and the
    // base handler passes it on to the wrapper's DrawItem.
    ASSERT_TRUE(button.Create(_T("b"), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 40, 20), &parent, 10));
    button.Invalidate();
    // Paints at once, so the counters can be checked without pumping messages.
    button.UpdateWindow();
    EXPECT_GT(button.draws, 0);
    EXPECT_GT(parent.reached.count(WM_DRAWITEM), 0u);
    EXPECT_GT(parent.reached.count(WM_PARENTNOTIFY), 0u); // the button's creation

    KeyedList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT | LBS_WANTKEYBOARDINPUT,
                            CRect(0, 30, 100, 130), &parent, 11));
    // Without LBS_HASSTRINGS the numbers themselves become the item data. LBS_SORT asks
    // CompareItem while inserting, so 30, 10, 20 ends up as 10, 20, 30.
    for (UINT value : {30u, 10u, 20u}) list.AddString(reinterpret_cast<LPCTSTR>((UINT_PTR)value));
    EXPECT_GT(list.compares, 0);
    EXPECT_EQ(10u, (UINT)list.GetItemData(0));
    EXPECT_EQ(30u, (UINT)list.GetItemData(2));
    ::SendMessage(list.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessage(list.m_hWnd, WM_CHAR, 'x', 0);
    // The key was sent straight to the control, so no message loop turned it into a character. The
    // character list below therefore holds just the 'x' sent separately.
    EXPECT_EQ(std::vector<UINT>{VK_DOWN}, list.keys);
    EXPECT_EQ(std::vector<UINT>{'x'}, list.chars);
    list.DeleteString(0);
    // Checked while the list still exists. Index 0 holds 10 after sorting, and destroying the list
    // later can report the remaining items as well.
    EXPECT_EQ(std::vector<UINT>{10u}, list.deleted);
    for (UINT m : {WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM, WM_DELETEITEM})
        EXPECT_GT(parent.reached.count(m), 0u) << testsupport::MessageName(m);

    // A list box without a wrapper: its questions get the default answer (-1, "do the default").
    HWND raw = ::CreateWindowEx(0, _T("LISTBOX"), _T(""), WS_CHILD | WS_VISIBLE | LBS_WANTKEYBOARDINPUT, 0, 140, 100,
                                50, parent.m_hWnd, (HMENU)12, NULL, NULL);
    ASSERT_NE(nullptr, raw);
    ::SendMessage(raw, LB_ADDSTRING, 0, (LPARAM) _T("alpha"));
    ::SendMessage(raw, LB_ADDSTRING, 0, (LPARAM) _T("beta"));
    ::SendMessage(raw, LB_SETCURSEL, 0, 0);
    ::SendMessage(raw, WM_KEYDOWN, VK_DOWN, 0); // the default answer lets the list box move
    // The selection started at 0. The default answer to the key question left the arrow key to the
    // list box, which moved to 1.
    EXPECT_EQ(1, (int)::SendMessage(raw, LB_GETCURSEL, 0, 0));
    // Asked directly, with the list box's handle in lParam as the control itself would send it, so
    // the default answer can be read as a value.
    EXPECT_EQ(-1, (int)parent.SendMessage(WM_CHARTOITEM, MAKEWPARAM('b', 0), (LPARAM)raw));
    EXPECT_EQ(-1, (int)parent.SendMessage(WM_VKEYTOITEM, MAKEWPARAM(VK_UP, 0), (LPARAM)raw));
    EXPECT_GT(parent.reached.count(WM_CHARTOITEM), 0u);
    ::DestroyWindow(raw);
}

} // namespace
