// CWnd and CDialog members for relatives, placement, scrolling, update regions, redraw and the
// wait cursor: each called on a real window and read back through Win32.
#include "afxwin.h"

#include "WindowTestSupport.h"
#include "support/DialogTemplate.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Calls window, dialog and wait cursor members on real windows and compares the outcome with Win32
// queries, returned objects or recorded messages. ChildClass names the window class of the test
// children; asking again with the same attributes gives the same class, so it can be called for
// each child. Most tests build a host and run as a sequence in which each step starts from the
// state the last one left. Where painting matters, they pump or validate first, so that a measured
// update region comes from the step under test alone.
LPCTSTR ChildClass()
{
    // A system colour used as a class brush is passed as its index plus one, so that index 0 is
    // not taken for a null brush.
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
}

// Two visible children side by side and a hidden one below them. None overlap, so changing the Z
// order never changes which child lies at a point.
struct Family
{
    // The host is declared first and so is destroyed last, after the objects of its children.
    CWnd host, first, second, hidden;
    Family()
    {
        windowtests::CreateHost(host, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        first.Create(ChildClass(), _T("first"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1);
        second.Create(ChildClass(), _T("second"), WS_CHILD | WS_VISIBLE, CRect(100, 0, 200, 100), &host, 2);
        hidden.Create(ChildClass(), _T("hidden"), WS_CHILD, CRect(0, 100, 100, 150), &host, 3);
        testsupport::PumpUntilIdle();
    }
};

TEST(WindowMembers, RelativesAndChildrenAtAPoint)
{
    Family f;
    ASSERT_NE(nullptr, f.hidden.m_hWnd);

    // Z order: the first child created is on top.
    EXPECT_EQ(&f.first, f.host.GetTopWindow());
    EXPECT_EQ(::GetTopWindow(f.host.m_hWnd), f.host.GetTopWindow()->m_hWnd);
    // The default direction is down the Z order; GW_HWNDPREV goes up.
    EXPECT_EQ(&f.second, f.first.GetNextWindow());
    EXPECT_EQ(&f.first, f.second.GetNextWindow(GW_HWNDPREV));
    EXPECT_TRUE(f.second.BringWindowToTop());
    EXPECT_EQ(&f.second, f.host.GetTopWindow());

    // Children at a point: any child, or (with flags) visible ones only.
    EXPECT_EQ(&f.second, f.host.ChildWindowFromPoint(CPoint(150, 50)));
    EXPECT_EQ(&f.host, f.host.ChildWindowFromPoint(CPoint(250, 50))); // no child: the window itself
    EXPECT_EQ(&f.hidden, f.host.ChildWindowFromPoint(CPoint(50, 120)));
    EXPECT_EQ(&f.host, f.host.ChildWindowFromPoint(CPoint(50, 120), CWP_SKIPINVISIBLE));

    // New id and new parent, seen by Win32.
    EXPECT_EQ(3, f.hidden.SetDlgCtrlID(33));
    EXPECT_EQ(33, ::GetDlgCtrlID(f.hidden.m_hWnd));
    // Checked before the change of parent, because GetDlgItem searches direct children only.
    EXPECT_EQ(&f.hidden, f.host.GetDlgItem(33));
    // Returns the former parent, mapped back to its permanent object.
    EXPECT_EQ(&f.host, f.hidden.SetParent(&f.first));
    EXPECT_EQ(f.first.m_hWnd, ::GetParent(f.hidden.m_hWnd));
    EXPECT_TRUE(f.first.IsChild(&f.hidden));
}

TEST(WindowMembers, PlacementRoundTripsAndZoomedFollowsIt)
{
    CWnd host;
    ASSERT_NE(nullptr, windowtests::CreateHost(host, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    WINDOWPLACEMENT wp = {};
    ASSERT_TRUE(host.GetWindowPlacement(&wp));
    EXPECT_EQ(sizeof(WINDOWPLACEMENT), wp.length); // filled in by the member
    EXPECT_EQ((UINT)SW_SHOWNORMAL, wp.showCmd);

    // The normal rectangle is stored apart from the show state: maximizing keeps it, and it comes
    // back when the window is restored.
    wp.rcNormalPosition = CRect(30, 40, 230, 190);
    wp.showCmd = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(host.SetWindowPlacement(&wp));
    EXPECT_TRUE(host.IsZoomed());
    EXPECT_TRUE(::IsZoomed(host.m_hWnd));
    WINDOWPLACEMENT back = {};
    ASSERT_TRUE(host.GetWindowPlacement(&back));
    EXPECT_EQ((UINT)SW_SHOWMAXIMIZED, back.showCmd);
    EXPECT_EQ(CRect(30, 40, 230, 190), CRect(back.rcNormalPosition));

    back.showCmd = SW_SHOWNORMAL;
    ASSERT_TRUE(host.SetWindowPlacement(&back));
    EXPECT_FALSE(host.IsZoomed());
    CRect r;
    host.GetWindowRect(&r);
    // Placement uses workspace coordinates and GetWindowRect screen coordinates. They agree as
    // long as no taskbar takes up the top or left edge of the primary monitor.
    EXPECT_EQ(CRect(30, 40, 230, 190), r);
}

// A child that paints its client blue and counts its paints.
class Painted : public CWnd
{
public:
    int paints = 0;
    CRect lastPaint;

protected:
    afx_msg void OnPaint()
    {
        ++paints;
        // Constructing the CPaintDC begins the paint and validates the update region. Without it,
        // WM_PAINT would keep coming.
        CPaintDC dc(this);
        lastPaint = dc.m_ps.rcPaint;
        dc.FillSolidRect(lastPaint, RGB(0, 0, 255));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Painted, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(WindowMembers, UpdateRegionsScrollingAndRedraw)
{
    CWnd host;
    ASSERT_NE(nullptr, windowtests::CreateHost(host, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    Painted child;
    ASSERT_TRUE(child.Create(ChildClass(), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &host, 5));
    testsupport::PumpUntilIdle();
    // Drops any area still waiting to be painted, so the next update rectangle is only what the
    // test invalidates.
    child.ValidateRect(NULL);

    CRect update;
    CRgn region;
    region.CreateRectRgn(10, 10, 30, 20);
    child.InvalidateRgn(&region, FALSE);
    EXPECT_TRUE(::GetUpdateRect(child.m_hWnd, &update, FALSE));
    EXPECT_EQ(CRect(10, 10, 30, 20), update);
    child.ValidateRgn(&region);
    EXPECT_FALSE(::GetUpdateRect(child.m_hWnd, &update, FALSE));

    // Scrolling by 10 down leaves the top strip to paint.
    child.ScrollWindow(0, 10);
    EXPECT_TRUE(::GetUpdateRect(child.m_hWnd, &update, FALSE));
    // The client is 100 by 80; moving its content down by 10 uncovers y 0 to 10 over the full
    // width.
    EXPECT_EQ(CRect(0, 0, 100, 10), update);
    // Cleared so that this strip does not merge with the one uncovered next.
    child.ValidateRect(NULL);

    CRgn uncovered;
    // The region must already exist for ScrollWindowEx to fill it, so an empty one is made first.
    uncovered.CreateRectRgn(0, 0, 0, 0);
    CRect uncoveredRect;
    // Scrolling 20 to the left uncovers x 80 to 100. SW_INVALIDATE also adds that strip to the
    // update region, which the later query confirms.
    EXPECT_NE(ERROR, child.ScrollWindowEx(-20, 0, NULL, NULL, &uncovered, &uncoveredRect, SW_INVALIDATE));
    EXPECT_EQ(CRect(80, 0, 100, 80), uncoveredRect);
    CRect box;
    uncovered.GetRgnBox(&box);
    EXPECT_EQ(CRect(80, 0, 100, 80), box);
    EXPECT_TRUE(::GetUpdateRect(child.m_hWnd, &update, FALSE));
    EXPECT_EQ(CRect(80, 0, 100, 80), update);
    testsupport::PumpUntilIdle();

    // With redraw off, invalidation paints nothing; on again, it does.
    child.SetRedraw(FALSE);
    EXPECT_FALSE(child.GetStyle() & WS_VISIBLE); // how the default procedure switches drawing off
    // Compared relatively, since the pumping above has already caused paints.
    int before = child.paints;
    child.Invalidate();
    // UpdateWindow sends WM_PAINT directly when an update region exists, so no pumping is needed
    // to see whether a paint happens.
    child.UpdateWindow();
    EXPECT_EQ(before, child.paints);
    child.SetRedraw(TRUE);
    EXPECT_TRUE(child.GetStyle() & WS_VISIBLE);
    // Repeated because the earlier invalidation was made while drawing was off.
    child.Invalidate();
    child.UpdateWindow();
    EXPECT_GT(child.paints, before);

    // A window region clips what the window is.
    HRGN shape = ::CreateRectRgn(0, 0, 50, 40);
    // After success the handle must not be deleted here; only the copy made below belongs to the
    // test.
    EXPECT_TRUE(child.SetWindowRgn(shape, TRUE)); // the system owns the region now
    HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(SIMPLEREGION, ::GetWindowRgn(child.m_hWnd, copy));
    RECT copyBox;
    ::GetRgnBox(copy, &copyBox);
    EXPECT_EQ(CRect(0, 0, 50, 40), CRect(copyBox));
    ::DeleteObject(copy);
}

TEST(WindowMembers, ScrollBarsShownAndHidden)
{
    CWnd host;
    ASSERT_NE(nullptr, windowtests::CreateHost(host, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    CRect before;
    host.GetClientRect(&before);
    host.ShowScrollBar(SB_VERT, TRUE);
    EXPECT_TRUE(host.GetStyle() & WS_VSCROLL);
    CRect narrower;
    host.GetClientRect(&narrower);
    // The bar takes its width from the client area, not from the window's outer size.
    EXPECT_EQ(before.Width() - ::GetSystemMetrics(SM_CXVSCROLL), narrower.Width());
    host.ShowScrollBar(SB_VERT, FALSE);
    EXPECT_FALSE(host.GetStyle() & WS_VSCROLL);

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 100, 16), &host, 7));
    // For a scroll bar control this shows or hides the control's own window, unlike the host's
    // bar, which is a window style.
    bar.ShowScrollBar(FALSE);
    EXPECT_FALSE(::IsWindowVisible(bar.m_hWnd));
    bar.ShowScrollBar();
    EXPECT_TRUE(::IsWindowVisible(bar.m_hWnd));
}

TEST(WindowMembers, NotifyMessageReachesAWindowOfTheSameThreadAtOnce)
{
    CWnd host;
    ASSERT_NE(nullptr, windowtests::CreateHost(host));
    testsupport::MessageRecorder recorder(host.m_hWnd);
    // The filter keeps messages the system sends on its own out of the comparison.
    recorder.RecordOnly({WM_APP + 3});
    EXPECT_TRUE(host.SendNotifyMessage(WM_APP + 3, 5, 6));
    // Sent, not posted: it is there without pumping.
    EXPECT_MESSAGES(recorder, {{WM_APP + 3, testsupport::kSent | testsupport::kWParam | testsupport::kLParam, 5, 6}});
}

TEST(WindowMembers, WaitCursorsNestAndRestoreTheCursorShownBefore)
{
    CCmdTarget target;
    // Predefined cursors are shared, so loading one again gives the same handle; handles can be
    // compared and need no destroying.
    HCURSOR wait = ::LoadCursor(NULL, IDC_WAIT);
    HCURSOR cross = ::LoadCursor(NULL, IDC_CROSS);
    ::SetCursor(cross);

    target.BeginWaitCursor();
    EXPECT_EQ(wait, ::GetCursor());
    target.BeginWaitCursor();                   // nested
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW)); // e.g. a message box showed the arrow
    // Puts the wait cursor back without changing the count, which stays at 2, so two EndWaitCursor
    // calls are still needed.
    target.RestoreWaitCursor();
    EXPECT_EQ(wait, ::GetCursor());
    target.EndWaitCursor();
    EXPECT_EQ(wait, ::GetCursor()); // the outer wait goes on
    target.EndWaitCursor();
    EXPECT_EQ(cross, ::GetCursor()); // the cursor from before the first wait

    // The count is already 0. Had this call taken it to -1, the next BeginWaitCursor would only
    // reach 0 and show no wait cursor.
    target.EndWaitCursor(); // unbalanced: no count below zero
    target.BeginWaitCursor();
    EXPECT_EQ(wait, ::GetCursor());
    target.EndWaitCursor();
    EXPECT_EQ(cross, ::GetCursor());
}

TEST(WindowMembers, WaitCursorObjectsNestWithTheCommandTargetsWaits)
{
    CCmdTarget target;
    HCURSOR wait = ::LoadCursor(NULL, IDC_WAIT);
    HCURSOR cross = ::LoadCursor(NULL, IDC_CROSS);
    ::SetCursor(cross);
    {
        // The constructor begins a wait and the destructor ends it, so the scopes here do the
        // counting.
        CWaitCursor outer;
        EXPECT_EQ(wait, ::GetCursor());
        {
            CWaitCursor inner;
            ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
            inner.Restore();
            EXPECT_EQ(wait, ::GetCursor());
        }
        EXPECT_EQ(wait, ::GetCursor()); // the outer wait goes on
        // The count goes from 1 to 2 and back, so the wait of outer still holds.
        target.BeginWaitCursor();       // one count for both kinds
        target.EndWaitCursor();
        EXPECT_EQ(wait, ::GetCursor());
    }
    EXPECT_EQ(cross, ::GetCursor());
}

// A modal dialog from an in-memory template: default button and backward tabbing.
class TemplateDialog : public CDialog
{
public:
    // Filled during initialization and read after DoModal, when the dialog's window no longer
    // exists.
    DWORD defIdAfterSet = 0;
    int focusAfterPrev = 0;
    int focusAfterSecondPrev = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetDefID(102);
        // The reply packs the default id in the low word and DC_HASDEFID in the high word.
        defIdAfterSet = (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0);
        // PrevDlgCtrl steps from the control that has the focus, so the starting point is fixed
        // first. From 100 it wraps to 102, then goes to 101.
        GotoDlgCtrl(GetDlgItem(100));
        PrevDlgCtrl();
        focusAfterPrev = ::GetDlgCtrlID(::GetFocus());
        PrevDlgCtrl();
        focusAfterSecondPrev = ::GetDlgCtrlID(::GetFocus());
        // Ends the dialog during its own initialization, so DoModal returns 77 without waiting for
        // input.
        EndDialog(77);
        // FALSE tells the system that the focus was set here, so it does not move it to the first
        // control.
        return FALSE;
    }
};

TEST(WindowMembers, ModalDialogFromAnInMemoryTemplate)
{
    CWnd host;
    ASSERT_NE(nullptr, windowtests::CreateHost(host));
    testsupport::DialogTemplate tpl(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 160, 80, L"template");
    // Items are tabbed through in the order they are added, and each has WS_TABSTOP; the focus ids
    // expected below depend on both.
    tpl.Font(8, L"Tahoma")
        .AddItem(testsupport::DialogTemplate::kEdit, WS_TABSTOP | WS_BORDER, 5, 5, 60, 12, 100)
        .AddItem(testsupport::DialogTemplate::kButton, WS_TABSTOP | BS_PUSHBUTTON, 5, 25, 40, 14, 101, L"one")
        .AddItem(testsupport::DialogTemplate::kButton, WS_TABSTOP | BS_PUSHBUTTON, 50, 25, 40, 14, 102, L"two");

    TemplateDialog dialog;
    // The dialog keeps a pointer to the template, so tpl has to stay alive until DoModal has
    // returned.
    ASSERT_TRUE(dialog.InitModalIndirect(tpl.Get(), &host));
    EXPECT_EQ(77, dialog.DoModal());
    EXPECT_EQ(MAKELONG(102, DC_HASDEFID), (LONG)dialog.defIdAfterSet);
    EXPECT_EQ(102, dialog.focusAfterPrev); // from the first item back to the last one
    EXPECT_EQ(101, dialog.focusAfterSecondPrev);
}

} // namespace
