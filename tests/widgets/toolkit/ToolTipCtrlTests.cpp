/*
 * Drives COXToolTipCtrl through a visible topmost host window whose children serve as tools, using
 * real cursor moves, relayed messages and timer messages sent by hand. The fixture builds the host
 * and its children before a test; the test then creates a tip and registers tools, and MoveOnto
 * and Relay play the owner that forwards its messages. Results are read back from the control's
 * getters and from the tip window itself: its visibility, rectangle and captured pixels. A tip
 * object must exist before MoveOnto, Relay, TipVisible or ShowTipOver is called, since they
 * dereference it. The tests share one system cursor, so many of them return it to the empty spot
 * (400, 300) of the host to end a hover.
 */
#include "widgets/toolkit/OXToolTipCtrl.h"

#include "ToolkitTestHost.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testsupport::MemoryCanvas;
using testsupport::MoveCursorTo;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using toolkittest::HostWindow;
using toolkittest::VisibleHost;

namespace
{

// The id after this one must stay free in the string table: the callback test loads
// kStringTableTip + 1 as its missing resource and expects an empty text.
const UINT kStringTableTip = 41001;     // in ToolTipTestResources.rc
const UINT kLongStringTableTip = 41010; // 600 digits, "0123456789" repeated
// Neither colour is black, so in a captured tip an exactly black pixel belongs to the frame or the
// triangle and not to the background or plain text. BlackPerColumn depends on this.
const COLORREF kTipBack = RGB(250, 240, 200);
const COLORREF kTipText = RGB(0, 0, 200);
const COLORREF kBlack = RGB(0, 0, 0);

// Passed as child window ids, which the control is expected to report as idFrom when it asks for a
// text. The value 106 is in use as well: for the disabled child in the hover test and as kEdit + 1
// in the focus test.
enum ChildId : UINT
{
    kToolA = 101,
    kToolB = 102,
    kContainer = 103,
    kGrandChild = 104,
    kEdit = 105
};

// A plain child window that answers hit tests (a static would be transparent to WindowFromPoint).
HWND CreateChild(HWND parent, UINT id, int x, int y, int cx, int cy)
{
    // Equal arguments give the same class name, so repeated calls share one class. A system colour
    // used as a class brush is passed as its index plus one, because zero would mean no brush.
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    // For a WS_CHILD window the menu argument carries the child id. The id is widened to UINT_PTR
    // first so that the cast to a handle is made from an integer of pointer size.
    return ::CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent, (HMENU)(UINT_PTR)id,
                             AfxGetInstanceHandle(), NULL);
}

// The result is in screen coordinates with right and bottom exclusive, so the last column of a tip
// is Width() - 1 and its last row Height() - 1.
CRect WindowRectOf(HWND hwnd)
{
    CRect rect;
    ::GetWindowRect(hwnd, &rect);
    return rect;
}

// The tip window's pixels as they are on its surface.
void CaptureWindow(HWND hwnd, MemoryCanvas& canvas)
{
    ::UpdateWindow(hwnd);
    // The copy below reads what painting has left on the surface, so pending messages have to be
    // handled before the device context is taken; otherwise a half-updated tip could be measured.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    // This is the client area, while callers size the canvas by the window rectangle. The pixel
    // checks therefore rely on the tip drawing its frame inside its client area.
    HDC dc = ::GetDC(hwnd);
    ::BitBlt(canvas.dc(), 0, 0, canvas.width(), canvas.height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(hwnd, dc);
}

// Black pixels of the tip's inside (the one-pixel frame left out), per column.
std::vector<int> BlackPerColumn(const MemoryCanvas& canvas)
{
    // Indexed by canvas column. The first and last entries stay zero because the loop skips the
    // frame; they are kept so that an index is also an x coordinate.
    std::vector<int> counts(canvas.width(), 0);
    // On a canvas of 20 by 10 this visits columns 1 to 18 and rows 1 to 8. With the frame's top
    // and bottom rows included, every column would count at least two black pixels and the
    // triangle could not be told apart.
    for (int x = 1; x < canvas.width() - 1; x++)
        for (int y = 1; y < canvas.height() - 1; y++)
            if (canvas.Pixel(x, y) == kBlack) counts[x]++;
    return counts;
}

// Where the black pixels inside a tip begin and end. The columns and counts mean something only
// when found is true. The side with the larger count is the triangle's base, so comparing
// leftCount with rightCount tells which way it points.
struct TriangleShape
{
    bool found = false;
    int left = 0, right = 0; // first and last column with black pixels
    int leftCount = 0, rightCount = 0;
};

// One pass from left to right: the first column with black fixes the left side, and each further
// one overwrites the right side. Counts of {0, 0, 5, 3, 1, 0} give left 2 with 5 pixels and right
// 4 with 1. Gaps are not noticed, so separate black marks would be measured as one shape.
TriangleShape FindTriangle(const MemoryCanvas& canvas)
{
    TriangleShape shape;
    std::vector<int> counts = BlackPerColumn(canvas);
    for (int x = 0; x < (int)counts.size(); x++)
    {
        // Empty columns must not reach the assignments below, or the right side would end up at
        // the canvas edge with a count of zero.
        if (counts[x] == 0) continue;
        if (!shape.found)
        {
            shape.found = true;
            shape.left = x;
            shape.leftCount = counts[x];
        }
        shape.right = x;
        shape.rightCount = counts[x];
    }
    return shape;
}

// Gives each test its own host and child windows. The tip is left for the test to create, because
// some tests need the control's untouched defaults or a particular delay.
class ToolTipCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<HostWindow>(VisibleHost());
        // Away from where other test programs put their windows, and above them.
        ::SetWindowPos(host->m_hWnd, HWND_TOPMOST, 520, 260, 440, 340, SWP_SHOWWINDOW);
        // Expected rectangles and hit points in the tests are worked out from these positions, so
        // moving a child means recalculating them. A covers (20, 20) to (140, 60) of the host, and
        // the spot (400, 300) has to stay clear of children.
        toolA = CreateChild(host->m_hWnd, kToolA, 20, 20, 120, 40);
        toolB = CreateChild(host->m_hWnd, kToolB, 200, 20, 120, 40);
        container = CreateChild(host->m_hWnd, kContainer, 20, 120, 200, 100);
        // Placed relative to the container, so in the host it starts at (20 + 10, 120 + 10) = (30,
        // 130) and ends at (110, 170). Tests use it as the tool two levels down.
        grandChild = CreateChild(container, kGrandChild, 10, 10, 80, 40);
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // these handles again.
        ASSERT_TRUE(toolA && toolB && container && grandChild);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }

    void TearDown() override
    {
        // The tip window is owned by the host window, and Windows destroys owned windows along
        // with their owner. Resetting the tip first lets the control take down its own window. The
        // member order, host before tip, gives the same sequence in implicit destruction.
        tip.reset();
        host.reset();
    }

    // A created tooltip with short timers; tools get the test colours.
    void CreateTip(UINT initialDelay = 30, UINT checkPeriod = 30, UINT displayTime = 60000)
    {
        // The defaults let a tip appear and react within a few checks, while 60000 ms of display
        // time keeps it from expiring in tests about something else. A failed assertion below
        // leaves this helper but not the calling test.
        tip = std::make_unique<COXToolTipCtrl>();
        ASSERT_TRUE(tip->Create(host.get()));
        tip->SetInitialDelay(initialDelay);
        tip->SetCheckPeriod(checkPeriod);
        tip->SetDisplayTime(displayTime);
        // The colours are set before a test adds its tools, since the record of an added tool is
        // expected to carry the defaults in its own m_clrText and m_clrBack.
        tip->SetDefaultBkColor(kTipBack);
        tip->SetDefaultTextColor(kTipText);
    }

    // For a handle without a permanent CWnd, MFC returns a temporary object that it may delete
    // during idle processing. Use the pointer within the call and do not keep it across pumping.
    CWnd* Wnd(HWND hwnd) { return CWnd::FromHandle(hwnd); }

    // Puts the cursor on a point of a window's client area and relays the mouse move, as an owner does.
    void MoveOnto(HWND window, POINT client)
    {
        // The cursor needs screen coordinates and the message needs client ones, so both forms are
        // kept. The cursor must move before the relay, because Relay reads its real position into
        // the message.
        POINT screen = client;
        ::ClientToScreen(window, &screen);
        ASSERT_TRUE(MoveCursorTo(screen));
        Relay(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    }

    void Relay(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        // The message's point comes from the actual cursor, not from lParam. Tests use this to
        // relay a move or click that names one window while the cursor is somewhere else, for
        // example on the tip.
        MSG msg = {};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        ::GetCursorPos(&msg.pt);
        tip->RelayEvent(&msg);
    }

    // Still usable after the tip's window has been destroyed: m_hWnd is then NULL and
    // IsWindowVisible answers FALSE.
    bool TipVisible() const { return ::IsWindowVisible(tip->m_hWnd) != FALSE; }

    // Hovers a tool window and waits for the tip.
    bool ShowTipOver(HWND window, POINT client = {10, 10})
    {
        // A tip still visible from an earlier hover satisfies the wait at once, so leave the tool
        // and let the tip hide before relying on this for a new hover. If the cursor cannot be
        // moved, MoveOnto records the failure and the wait here still runs.
        MoveOnto(window, client);
        return PumpUntil([&] { return TipVisible(); }, testsupport::kHarnessTimeoutMs);
    }

    std::unique_ptr<HostWindow> host;
    std::unique_ptr<COXToolTipCtrl> tip;
    HWND toolA = NULL, toolB = NULL, container = NULL, grandChild = NULL;
};

TEST_F(ToolTipCtrlTest, CreateMakesATopmostPopupOwnedByTheParentWithTheSystemFont)
{
    // A separate control is used because CreateTip would replace the delays and colours whose
    // initial values are checked here. As a local it is destroyed before TearDown resets the host.
    COXToolTipCtrl fresh;
    EXPECT_EQ(CRect(2, 2, 3, 3), fresh.GetMargins());
    EXPECT_EQ(CPoint(0, 20), fresh.GetCursorOffset());
    // The two-line text test passes the same value to DrawTextW when it computes the expected
    // height, so both places have to change together.
    EXPECT_EQ(0xA50u, fresh.GetTextFormat());
    EXPECT_EQ(500u, fresh.GetCheckPeriod());
    EXPECT_EQ(5000u, fresh.GetDisplayTime());
    EXPECT_EQ(500u, fresh.GetInitialDelay());
    EXPECT_EQ(0, fresh.GetDefaultWidth());
    EXPECT_EQ(OXTT_SYSTEM_COLOR, fresh.GetDefaultTextColor());
    EXPECT_EQ(OXTT_SYSTEM_COLOR, fresh.GetDefaultBkColor());
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(nullptr, fresh.GetCurrentTool());

    // The refused calls come before the successful one, which also shows that a failed Create
    // leaves the control able to be created later.
    EXPECT_FALSE(fresh.Create(NULL));
    // Without a parent there are no coordinates to keep a tool rectangle in.
    EXPECT_FALSE(fresh.AddTool(host.get(), L"too early"));
    EXPECT_EQ(0, fresh.GetToolCount());
    ASSERT_TRUE(fresh.Create(host.get()));
    EXPECT_FALSE(fresh.Create(host.get())); // one window per control

    HWND hwnd = fresh.m_hWnd;
    // The comparison is exact, so an added class style fails it. Without CS_DBLCLKS the second of
    // two quick clicks reaches the tip as another WM_LBUTTONDOWN, which the tests that switch the
    // text twice benefit from.
    EXPECT_EQ((DWORD)(CS_SAVEBITS | CS_CLASSDC), (DWORD)::GetClassLongPtrW(hwnd, GCL_STYLE));
    EXPECT_TRUE(::GetWindowLongW(hwnd, GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(::IsWindowVisible(hwnd));
    // For a popup the window passed at creation becomes its owner rather than its parent, hence
    // GW_OWNER. An owned window stays above its owner and is destroyed with it.
    EXPECT_EQ(host->m_hWnd, ::GetWindow(hwnd, GW_OWNER));
    EXPECT_EQ(CSize(10, 10), WindowRectOf(hwnd).Size());
    EXPECT_EQ(host.get(), fresh.GetParentWnd());

    const LOGFONT* system = COXToolTipCtrl::GetSystemToolTipFont();
    ASSERT_NE(nullptr, system);
    // SystemParametersInfo checks the structure by cbSize, so it has to be set first. lfStatusFont
    // is the member Windows uses for status bars and tooltips alike.
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    EXPECT_STREQ(metrics.lfStatusFont.lfFaceName, system->lfFaceName);
    EXPECT_EQ(metrics.lfStatusFont.lfHeight, system->lfHeight);
    EXPECT_TRUE(fresh.UsesSystemFont());
    EXPECT_STREQ(system->lfFaceName, fresh.GetToolTipLogFont().lfFaceName);
    EXPECT_NE(0, ::SendMessageW(hwnd, WM_GETFONT, 0, 0));
    // MA_NOACTIVATE refuses the activation but still lets the mouse message through. Its variant
    // that eats the message would stop the click that switches between short and long text.
    EXPECT_EQ(MA_NOACTIVATE,
              ::SendMessageW(hwnd, WM_MOUSEACTIVATE, (WPARAM)host->m_hWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)));
}

TEST_F(ToolTipCtrlTest, AddToolKeepsRectanglesInTheParentsClientCoordinates)
{
    CreateTip();
    // Set before the tools are added: the record is expected to hold the 150 that was the default
    // when it was made.
    tip->SetDefaultWidth(150);
    EXPECT_FALSE(tip->AddTool(NULL, L"nothing"));

    CRect inner(5, 6, 25, 16);
    // A record is looked up by window and id. The four calls make A/7, A/0, the grandchild with 3
    // and a second A/7, so deleting A/7 later takes two of them and leaves a count of 2.
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"part of A", &inner, 7));
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"all of A"));
    ASSERT_TRUE(tip->AddTool(Wnd(grandChild), LPSTR_TEXTCALLBACK, NULL, 3));
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"again", &inner, 7)); // no duplicate check
    EXPECT_EQ(4, tip->GetToolCount());

    COXToolTipInfo* part = tip->FindTool(Wnd(toolA), 7);
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(CRect(25, 26, 45, 36), CRect(part->m_rectTool)); // A sits at (20, 20) in the host
    EXPECT_EQ(CString(L"part of A"), part->m_strText);
    EXPECT_EQ(0, part->m_nTextCallback);
    EXPECT_EQ(150, part->m_nWidth);
    EXPECT_EQ(kTipText, part->m_clrText);
    EXPECT_EQ(kTipBack, part->m_clrBack);
    EXPECT_EQ(0, part->m_lParam);

    // Leaving out rectangle and id gives id 0 and the window's whole area. The expected value is
    // computed from the live window, so it also covers the conversion from screen to host
    // coordinates.
    COXToolTipInfo* whole = tip->FindTool(Wnd(toolA), 0);
    ASSERT_NE(nullptr, whole);
    CRect expected = WindowRectOf(toolA);
    host->ScreenToClient(&expected);
    EXPECT_EQ(expected, CRect(whole->m_rectTool));

    COXToolTipInfo* callback = tip->FindTool(Wnd(grandChild), 3);
    ASSERT_NE(nullptr, callback);
    // The callback marker is recorded as -1 in this field with an empty text, whereas a literal
    // text leaves the field at 0.
    EXPECT_EQ(-1, callback->m_nTextCallback);
    EXPECT_TRUE(callback->m_strText.IsEmpty());
    EXPECT_EQ(CRect(30, 130, 110, 170), CRect(callback->m_rectTool));

    EXPECT_EQ(nullptr, tip->FindTool(Wnd(toolB), 0));
    tip->DelTool(Wnd(toolA), 7); // both records of A/7 go
    EXPECT_EQ(2, tip->GetToolCount());
    EXPECT_EQ(nullptr, tip->FindTool(Wnd(toolA), 7));
    EXPECT_NE(nullptr, tip->FindTool(Wnd(toolA), 0));
}

TEST_F(ToolTipCtrlTest, HitTestFillsTheToolRecordAndDescendsIntoChildWindows)
{
    CreateTip();
    tip->SetDefaultWidth(90);
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"tool A", NULL, 1));
    ASSERT_TRUE(tip->AddTool(Wnd(grandChild), LPSTR_TEXTCALLBACK, NULL, 2));
    // AddTool is not given this value, so it is written straight into the record. FindTool returns
    // the control's own record, which is why HitTest is expected to report the 77.
    tip->FindTool(Wnd(toolA), 1)->m_lParam = 77;

    // The record size is this build's own, not the 32-bit one.
    OXTOOLINFO info;
    // The point is in the host's client coordinates even though the window passed is A: (30, 30)
    // lies inside A's stored rectangle (20, 20, 140, 60).
    ASSERT_TRUE(tip->HitTest(toolA, 30, 30, &info));
    EXPECT_EQ(sizeof(OXTOOLINFO), (size_t)info.cbSize);
    EXPECT_EQ(toolA, info.hwnd);
    EXPECT_EQ(1u, (UINT)info.uId);
    EXPECT_EQ(CRect(20, 20, 140, 60), CRect(info.rect));
    EXPECT_EQ(AfxGetInstanceHandle(), info.hinst);
    EXPECT_STREQ(L"tool A", info.lpszText);
    EXPECT_EQ(77, info.lParam);
    EXPECT_EQ(90, info.nWidth);
    EXPECT_EQ(kTipText, info.clrTextColor);
    EXPECT_EQ(kTipBack, info.clrBackColor);
    EXPECT_TRUE(tip->HitTest(toolA, 30, 30, NULL));

    struct Case
    {
        const char* name;
        HWND window;
        int x, y;
        BOOL hit;
        HWND hitWindow;
    };
    // The points are host coordinates throughout. (40, 140) falls in the grandchild's (30, 130,
    // 110, 170) and is found from the container as well as from the host. (30, 30) falls in A, but
    // A is not below the container, so that search must miss.
    const Case cases[] = {
        {"outside the rectangle", toolA, 150, 30, FALSE, NULL},
        {"a window without records", toolB, 30, 30, FALSE, NULL},
        {"the host descends to A", host->m_hWnd, 30, 30, TRUE, toolA},
        {"the host descends two levels", host->m_hWnd, 40, 140, TRUE, grandChild},
        {"the container descends to its child", container, 40, 140, TRUE, grandChild},
        {"the container is no parent of A", container, 30, 30, FALSE, NULL},
        {"the child has no descendants", grandChild, 30, 30, FALSE, NULL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OXTOOLINFO found = {};
        EXPECT_EQ(c.hit, tip->HitTest(c.window, c.x, c.y, &found));
        // The record is looked at only after a hit; the misses make no claim about what the call
        // leaves in it.
        if (c.hit)
        {
            EXPECT_EQ(c.hitWindow, found.hwnd);
        }
    }
    // For a callback tool the hit test hands back the marker itself, so a mere lookup does not
    // need to ask the parent for a text.
    ASSERT_TRUE(tip->HitTest(host->m_hWnd, 40, 140, &info));
    EXPECT_EQ(LPSTR_TEXTCALLBACK, info.lpszText);
}

TEST_F(ToolTipCtrlTest, TipTextOfTwoLinesTakesTheLongerLinePlusTwoBlanksAndTheMargins)
{
    CreateTip();
    const CString text = L"Short line\nA rather longer second line";

    CRect rect;
    // A width of 0 means no fixed width: the text is broken only at its line feed and the longer
    // line decides.
    tip->GetTipTextRect(&rect, text, 0);

    // Measure the same with the tip's own font.
    HDC dc = ::GetDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageW(tip->m_hWnd, WM_GETFONT, 0, 0));
    // The lengths 12 and 29 passed below count the 10 and 27 visible characters plus two blanks
    // each. They must be changed along with the sample text.
    SIZE first, second;
    ::GetTextExtentPoint32W(dc, L"Short line  ", 12, &first);
    ::GetTextExtentPoint32W(dc, L"A rather longer second line  ", 29, &second);
    const int width = std::max(first.cx, second.cx);
    // For text of several lines DT_CALCRECT works with the given width and extends the bottom, so
    // the right side goes in as the measured width and just the bottom is taken from the result.
    RECT laidOut = {0, 0, width, 0};
    ::DrawTextW(dc, text, text.GetLength(), &laidOut, 0xA50 | DT_CALCRECT);
    TEXTMETRICW tm;
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(NULL, dc);

    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.top);
    EXPECT_GT(second.cx, first.cx);
    // The 5 is the sum of the default margins CRect(2, 2, 3, 3): 2 + 3 from left to right, and
    // likewise 2 + 3 from top to bottom.
    EXPECT_EQ(second.cx + 5, rect.right); // the longer line with its two blanks decides
    EXPECT_EQ(laidOut.bottom + 5, rect.bottom);
    EXPECT_GE(rect.Height(), 2 * tm.tmHeight + 5); // two lines, not wrapped further

    // A tool width wraps the text into that width.
    CRect narrow;
    tip->GetTipTextRect(&narrow, L"one two three four five six seven", 60);
    EXPECT_EQ(60 + 5, narrow.Width());
    EXPECT_GT(narrow.Height(), 2 * tm.tmHeight);
    // A short text in a wide tool keeps its own width.
    CRect shortText;
    // The tool width is an upper limit and not a minimum, so two letters must not be stretched to
    // 300.
    tip->GetTipTextRect(&shortText, L"ab", 300);
    EXPECT_LT(shortText.Width(), 100);

    // The real tip window takes that size.
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), text));
    ASSERT_TRUE(ShowTipOver(toolA));
    EXPECT_EQ(rect.Size(), WindowRectOf(tip->m_hWnd).Size());
}

TEST_F(ToolTipCtrlTest, TipStaysOnTheMonitorAndGoesAboveTheToolNearTheBottom)
{
    CreateTip();
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"tip"));
    COXToolTipInfo* tool = tip->FindTool(Wnd(toolA), 0);
    ASSERT_NE(nullptr, tool);

    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(host->m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    // The whole monitor rectangle is the limit here and not the work area, so a tip may lie over
    // the taskbar.
    const CRect screen(monitor.rcMonitor);
    const CRect text(0, 0, 60, 20);
    const CRect toolWindow = WindowRectOf(toolA);

    struct Case
    {
        const char* name;
        CPoint position;
        CRect expected;
    };
    // Right and left are corrected by shifting, the bottom by jumping above the tool. On a monitor
    // ending at 1920, a 60 wide tip asked for at 1910 would reach 1970 and moves to 1860. Past the
    // bottom, a 20 high tip ends exactly at the tool window's top and keeps its x unless that
    // needs shifting too.
    const Case cases[] = {
        {"inside", CPoint(100, 100), CRect(100, 100, 160, 120)},
        {"past the right edge", CPoint(screen.right - 10, 100), CRect(screen.right - 60, 100, screen.right, 120)},
        {"left of the left edge", CPoint(screen.left - 30, 100), CRect(screen.left, 100, screen.left + 60, 120)},
        {"past the bottom", CPoint(100, screen.bottom - 5), CRect(100, toolWindow.top - 20, 160, toolWindow.top)},
        {"past the bottom right corner", CPoint(screen.right - 5, screen.bottom - 5),
         CRect(screen.right - 60, toolWindow.top - 20, screen.right, toolWindow.top)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRect result;
        // The call takes the point through a pointer and the case is const, so it works on a copy.
        CPoint position = c.position;
        tip->GetTipWindowRect(&result, &position, tool, text);
        EXPECT_EQ(c.expected, result);
    }

    // A tool window that reaches the top of the monitor: the tip stays on the monitor.
    HWND tall = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 100, screen.top + 5, 100, screen.Height() - 10, NULL,
                                  NULL, AfxGetInstanceHandle(), NULL);
    ASSERT_NE(nullptr, tall);
    // The record is filled in by hand and not registered, since the calculation needs just its
    // window. Above this window the tip would start at screen.top + 5 - 20, which is 15 pixels off
    // the monitor, so screen.top is expected instead.
    COXToolTipInfo tallTool;
    tallTool.m_hWnd = tall;
    CRect result;
    CPoint position(120, screen.bottom - 5);
    tip->GetTipWindowRect(&result, &position, &tallTool, text);
    EXPECT_EQ(CRect(120, screen.top, 180, screen.top + 20), result);
    ::DestroyWindow(tall);
}

TEST_F(ToolTipCtrlTest, TipShowsAfterTheInitialDelayBelowTheCursorAndFollowsToAnotherTool)
{
    // The delay is long enough for the check right after the move to find the tip still hidden.
    CreateTip(150);
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Tool A"));
    ASSERT_TRUE(tip->AddTool(Wnd(toolB), L"Tool B"));

    MoveOnto(toolA, {10, 10});
    EXPECT_EQ(tip->FindTool(Wnd(toolA), 0), tip->GetCurrentTool());
    EXPECT_FALSE(TipVisible()); // still timing
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));

    POINT cursor;
    ::GetCursorPos(&cursor);
    // The 20 is the vertical part of the default cursor offset (0, 20); the horizontal part is 0.
    EXPECT_EQ(CPoint(cursor.x, cursor.y + 20), WindowRectOf(tip->m_hWnd).TopLeft());
    EXPECT_FALSE(tip->IsHidden());

    // Moving on the same tool changes nothing.
    Relay(toolA, WM_MOUSEMOVE, 0, MAKELPARAM(12, 12));
    EXPECT_TRUE(TipVisible());

    // Another tool restarts the timing.
    MoveOnto(toolB, {30, 15});
    EXPECT_EQ(tip->FindTool(Wnd(toolB), 0), tip->GetCurrentTool());
    EXPECT_FALSE(TipVisible());
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));
    ::GetCursorPos(&cursor);
    EXPECT_EQ(CPoint(cursor.x, cursor.y + 20), WindowRectOf(tip->m_hWnd).TopLeft());

    // Off every tool: the tool is dropped and the next check hides the tip.
    MoveOnto(host->m_hWnd, {400, 300});
    // The two effects come at different times: the tool is dropped inside the relayed move, so it
    // is checked at once, while the window goes at a later check and has to be waited for.
    EXPECT_EQ(nullptr, tip->GetCurrentTool());
    EXPECT_TRUE(PumpUntil([&] { return !TipVisible(); }));
}

TEST_F(ToolTipCtrlTest, TimerOneEndsTheDelayAndTimerTwoCountsTheShownTime)
{
    // Out of the box the tip waits half a second.
    tip = std::make_unique<COXToolTipCtrl>();
    // CreateTip is avoided here because it would shorten the default delay that is being measured.
    ASSERT_TRUE(tip->Create(host.get()));
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Tool A"));
    MoveOnto(toolA, {10, 10});
    const DWORD start = ::GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));
    // The start is read after the hover has already begun, and GetTickCount advances in coarse
    // steps, so the bound leaves 100 ms of slack below the 500 ms. The unsigned subtraction stays
    // right when the counter wraps.
    EXPECT_GE(::GetTickCount() - start, 400u);
    MoveOnto(host->m_hWnd, {400, 300});
    ASSERT_TRUE(PumpUntil([&] { return !TipVisible(); }));

    // With periods too long to fire by themselves, the timer messages do the work.
    tip->SetInitialDelay(60000);
    tip->SetCheckPeriod(1000);
    tip->SetDisplayTime(2500);
    MoveOnto(toolA, {10, 10});
    ASSERT_NE(nullptr, tip->GetCurrentTool());
    ::SendMessageW(tip->m_hWnd, WM_TIMER, 3, 0); // not one of the tip's timers
    EXPECT_FALSE(TipVisible());
    ::SendMessageW(tip->m_hWnd, WM_TIMER, COXToolTipCtrl::IDT_INITIAL_DELAY, 0);
    EXPECT_TRUE(TipVisible());
    // The shown time starts from zero when the tip appears, so the checks below can expect exact
    // multiples of the period.
    EXPECT_EQ(0u, tip->GetElapsed());

    struct Check
    {
        UINT elapsed;
        bool shown;
    };
    // Each check adds the period of 1000 to the elapsed value, however little real time has
    // passed. With a display time of 2500 the tip survives 1000 and 2000 and is hidden at 3000,
    // the first value past the limit.
    const Check checks[] = {{1000, true}, {2000, true}, {3000, false}};
    for (const Check& check : checks)
    {
        SCOPED_TRACE(check.elapsed);
        ::SendMessageW(tip->m_hWnd, WM_TIMER, COXToolTipCtrl::IDT_DISPLAY_CHECK, 0);
        EXPECT_EQ(check.elapsed, tip->GetElapsed());
        EXPECT_EQ(check.shown, TipVisible());
    }
    EXPECT_EQ(nullptr, tip->GetCurrentTool());

    // The delay ends with the cursor elsewhere: nothing shows and the tool is let go.
    Relay(toolA, WM_MOUSEMOVE, 0, MAKELPARAM(12, 12));
    // The cursor still rests on A from the last MoveOnto, so the relayed move alone picks the tool
    // up again. The timer is sent after the cursor has gone, which makes the end of the delay the
    // moment that must look at the real position.
    ASSERT_NE(nullptr, tip->GetCurrentTool());
    POINT away = {400, 300};
    ::ClientToScreen(host->m_hWnd, &away);
    ASSERT_TRUE(MoveCursorTo(away));
    ::SendMessageW(tip->m_hWnd, WM_TIMER, COXToolTipCtrl::IDT_INITIAL_DELAY, 0);
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(nullptr, tip->GetCurrentTool());
}

TEST_F(ToolTipCtrlTest, HoverFindsTheToolOfTheWindowUnderTheCursor)
{
    CreateTip();
    HWND label = ::CreateWindowExW(0, L"STATIC", L"Label", WS_CHILD | WS_VISIBLE, 250, 90, 100, 20, host->m_hWnd, NULL,
                                   AfxGetInstanceHandle(), NULL);
    HWND disabled = CreateChild(host->m_hWnd, 106, 250, 230, 80, 40);
    ASSERT_TRUE(label && disabled);
    ::EnableWindow(disabled, FALSE);
    // The case point (300, 160) lies within this area, while the resting spot (400, 300) lies
    // outside it. Without that gap the cursor would still be on a tool when it is meant to have
    // left.
    CRect hostArea(250, 130, 400, 200);
    ASSERT_TRUE(tip->AddTool(host.get(), L"On the host", &hostArea, 9));
    ASSERT_TRUE(tip->AddTool(Wnd(label), L"On the label"));
    ASSERT_TRUE(tip->AddTool(Wnd(disabled), L"On the disabled child"));
    ASSERT_TRUE(tip->AddTool(Wnd(grandChild), L"On the grandchild"));
    ASSERT_TRUE(tip->AddTool(Wnd(toolB), L"On B"));

    // A window of another program's kind lying over B.
    CRect bRect = WindowRectOf(toolB);
    LPCTSTR coverClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    // The cover takes the left 60 of B's 120 columns, so B's point (10, 10) is beneath it and
    // (100, 10) is free. It has no owner or parent, which keeps it out of the host's window tree.
    HWND cover = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, coverClass, L"", WS_POPUP | WS_VISIBLE, bRect.left,
                                   bRect.top, 60, bRect.Height(), NULL, NULL, AfxGetInstanceHandle(), NULL);
    ASSERT_NE(nullptr, cover);
    EXPECT_TRUE(testsupport::PumpUntilIdle());

    struct Case
    {
        const char* name;
        HWND window;
        POINT client;
        HWND toolWindow; // NULL: no tool there
        UINT toolId;
    };
    // WindowFromPoint passes over static labels and disabled windows and names what lies behind
    // them, yet both are expected to find their own tool. The foreign window is the opposite case:
    // B contains the point but must not be hit.
    const Case cases[] = {
        {"an area of the parent itself", host->m_hWnd, {300, 160}, host->m_hWnd, 9},
        {"a static label, transparent to the cursor", label, {10, 10}, label, 0},
        {"a disabled child", disabled, {10, 10}, disabled, 0},
        {"a child of a child", grandChild, {10, 10}, grandChild, 0},
        {"a foreign window over the tool", toolB, {10, 10}, NULL, 0},
        {"the tool beside that window", toolB, {100, 10}, toolB, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // For the covered case the message still names B, so the tool has to be rejected from the
        // cursor's real surroundings and not from the message's window.
        MoveOnto(c.window, c.client);
        if (c.toolWindow == NULL)
        {
            EXPECT_EQ(nullptr, tip->GetCurrentTool());
            PumpFor(100); // a tip that must not show would show within this
            EXPECT_FALSE(TipVisible());
        }
        else
        {
            EXPECT_EQ(tip->FindTool(Wnd(c.toolWindow), c.toolId), tip->GetCurrentTool());
            EXPECT_TRUE(PumpUntil([&] { return TipVisible(); }));
        }
        MoveOnto(host->m_hWnd, {400, 300});
        ASSERT_TRUE(PumpUntil([&] { return !TipVisible(); }));
    }
    ::DestroyWindow(cover);
}

// The record disappears while the control is still waiting for the answer to its own notification.
// Once the parent returns, the control must notice this and neither show the supplied text nor
// touch or ask for the tool again.
TEST_F(ToolTipCtrlTest, AParentThatDeletesTheToolWhenAskedForItsTextGetsNoTip)
{
    CreateTip();
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), LPSTR_TEXTCALLBACK, NULL, 5));
    int asked = 0;
    host->onMessage = [&](UINT message, WPARAM, LPARAM lParam)
    {
        if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != TTN_NEEDTEXTW) return;
        asked++;
        // szText has room for 80 characters including the terminator, so a longer answer has to go
        // through lpszText.
        wcscpy(reinterpret_cast<NMTTDISPINFOW*>(lParam)->szText, L"Going away");
        tip->DelTool(Wnd(toolA), 5);
    };
    MoveOnto(toolA, {10, 10});
    ASSERT_TRUE(PumpUntil([&] { return asked > 0; }));
    PumpFor(100); // a tip that must not show would show within this
    EXPECT_EQ(1, asked);
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(nullptr, tip->GetCurrentTool());
    EXPECT_EQ(0, tip->GetToolCount());
}

TEST_F(ToolTipCtrlTest, ARealClickOnTheTipSwitchesTheTextWithoutActivatingIt)
{
    CreateTip();
    // The carriage return divides the text: the part before it is shown first and the part after
    // it on a click.
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Short\rThe long part of the text"));
    ::SetForegroundWindow(host->m_hWnd);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    // Another program of a parallel test run may take the activation meanwhile; the tip itself never does.
    auto expectHostStaysActive = [&]
    {
        const HWND active = ::GetActiveWindow();
        EXPECT_TRUE(active == host->m_hWnd || active == nullptr) << active;
    };
    ASSERT_TRUE(ShowTipOver(toolA));
    expectHostStaysActive(); // showing does not activate
    const int shortWidth = WindowRectOf(tip->m_hWnd).Width();

    auto click = [&]
    {
        // The point lies just inside the tip's top left corner, so it is on the tip in its narrow
        // form as well as in its wide one, and it is worked out anew for each click.
        ASSERT_TRUE(testsupport::ClickOnWindow(tip->m_hWnd, WindowRectOf(tip->m_hWnd).TopLeft() + CPoint(4, 4)));
    };
    click();
    ASSERT_TRUE(PumpUntil([&] { return tip->IsExtendedShown() && TipVisible(); }));
    EXPECT_GT(WindowRectOf(tip->m_hWnd).Width(), shortWidth);
    expectHostStaysActive();
    EXPECT_NE(tip->m_hWnd, ::GetFocus());

    click();
    ASSERT_TRUE(PumpUntil([&] { return !tip->IsExtendedShown(); }));
    EXPECT_TRUE(TipVisible());
    EXPECT_EQ(shortWidth, WindowRectOf(tip->m_hWnd).Width());
}

TEST_F(ToolTipCtrlTest, LeavingTheToolBeforeTheDelayShowsNothing)
{
    CreateTip(200);
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Tool A"));
    MoveOnto(toolA, {10, 10});
    // Confirms that a delay is really running; without it the tip would stay away for the wrong
    // reason.
    ASSERT_NE(nullptr, tip->GetCurrentTool());
    // The cursor leaves without a relayed move (e.g. onto another program's window).
    POINT away = {400, 300};
    ::ClientToScreen(host->m_hWnd, &away);
    ASSERT_TRUE(MoveCursorTo(away));
    // Well beyond the 200 ms delay, so the timer has had its chance to fire with the cursor gone.
    PumpFor(500); // a tip that must not show would show within this
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(nullptr, tip->GetCurrentTool());
}

TEST_F(ToolTipCtrlTest, KeysAndButtonsOtherThanALeftClickOnTheTipHideIt)
{
    CreateTip();
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Tool A"));

    struct Case
    {
        const char* name;
        UINT message;
    };
    const Case hiding[] = {
        {"key down", WM_KEYDOWN},
        {"key up", WM_KEYUP},
        {"character", WM_CHAR},
        {"system key", WM_SYSKEYDOWN},
        {"dead character", WM_DEADCHAR},
        {"system key up", WM_SYSKEYUP},
        {"system character", WM_SYSCHAR},
        {"system dead character", WM_SYSDEADCHAR},
        {"last of the old key range", 0x0108},
        {"unicode character", WM_UNICHAR},
        {"left double click", WM_LBUTTONDBLCLK},
        {"right button", WM_RBUTTONDOWN},
        {"right double click", WM_RBUTTONDBLCLK},
        {"middle button", WM_MBUTTONDOWN},
        {"middle double click", WM_MBUTTONDBLCLK},
        {"frame left button", WM_NCLBUTTONDOWN},
        {"frame right button", WM_NCRBUTTONDOWN},
        {"frame middle button", WM_NCMBUTTONDOWN},
        {"frame right double click", WM_NCRBUTTONDBLCLK},
        {"frame left double click", WM_NCLBUTTONDBLCLK},
        {"frame middle double click", WM_NCMBUTTONDBLCLK},
        {"left click on the tool", WM_LBUTTONDOWN},
    };
    for (const Case& c : hiding)
    {
        SCOPED_TRACE(c.name);
        // The distance between the addresses is the case's index, so x runs through 10 to 14 and
        // starts over. Neighbouring cases therefore hover at different points of the tool.
        ASSERT_TRUE(ShowTipOver(toolA, {10 + (int)(&c - hiding) % 5, 10}));
        Relay(toolA, c.message);
        // Checked without pumping in between: the tip must be hidden by the time the relay
        // returns, not at a later timer check.
        EXPECT_FALSE(TipVisible());
        EXPECT_TRUE(tip->IsHidden());
        EXPECT_EQ(nullptr, tip->GetCurrentTool());
        // Leave the tool so the next hover starts afresh.
        MoveOnto(host->m_hWnd, {400, 300});
    }

    // Releasing a button, moving the wheel or the frame is no reason to hide.
    ASSERT_TRUE(ShowTipOver(toolA));
    // These share one shown tip and are relayed in turn, so if one of them hid it, the messages
    // after it would fail too.
    const UINT keeping[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_MOUSEWHEEL, WM_NCMOUSEMOVE, WM_CANCELMODE};
    for (UINT message : keeping)
    {
        SCOPED_TRACE(message);
        Relay(toolA, message);
        EXPECT_TRUE(TipVisible());
        EXPECT_NE(nullptr, tip->GetCurrentTool());
    }

    // A left click while the cursor is on the tip keeps it.
    CRect tipRect = WindowRectOf(tip->m_hWnd);
    ASSERT_TRUE(MoveCursorTo(tipRect.CenterPoint()));
    Relay(toolA, WM_LBUTTONDOWN);
    EXPECT_TRUE(TipVisible());
    EXPECT_FALSE(tip->IsHidden());

    // After a key the tip stays away while the cursor rests on the tool; the next move starts again.
    ASSERT_TRUE(MoveCursorTo(WindowRectOf(toolA).TopLeft() + CPoint(15, 12)));
    // The cursor went back to A without a relayed move, so this key hides the tip that has been up
    // since before the click. The cursor then stays where it is, which shows that hovering alone
    // does not bring the tip back.
    Relay(toolA, WM_KEYDOWN, VK_SHIFT);
    PumpFor(200); // a tip that must not show would show within this
    EXPECT_FALSE(TipVisible());
    Relay(toolA, WM_MOUSEMOVE, 0, MAKELPARAM(15, 12));
    EXPECT_TRUE(PumpUntil([&] { return TipVisible(); }));
}

TEST_F(ToolTipCtrlTest, ExtendedTextShowsTheShortPartAndAClickSwitchesToTheLongPartAndBack)
{
    CreateTip();
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Go\rThe long explanation of this tool"));
    ASSERT_TRUE(ShowTipOver(toolA));
    EXPECT_TRUE(tip->HasExtendedText());
    EXPECT_FALSE(tip->IsExtendedShown());
    // Two blanks follow the short part and, further down, two precede the long part. They reserve
    // the space in which the triangle is drawn.
    EXPECT_EQ(CString(L"Go  "), tip->GetToolText(tip->GetCurrentTool()));

    // The triangle's geometry from the tip font: two blanks' extent, leading and descent.
    HDC screen = ::GetDC(NULL);
    HGDIOBJ oldFont = ::SelectObject(screen, (HFONT)::SendMessageW(tip->m_hWnd, WM_GETFONT, 0, 0));
    TEXTMETRICW tm;
    ::GetTextMetricsW(screen, &tm);
    SIZE blanks;
    ::GetTextExtentPoint32W(screen, L"  ", 2, &blanks);
    ::SelectObject(screen, oldFont);
    ::ReleaseDC(NULL, screen);
    // Rounded down to an even number, so 17 becomes 16 and the half height used for the triangle's
    // point is a whole row.
    const int cy = blanks.cy - blanks.cy % 2;
    // The larger of the space above and below the letters. With a leading of 0 + 3 and a descent
    // of 4 it is 4, so at a height of 16 the base runs from 4 to 12 below the text's top.
    const int border = std::max<int>(tm.tmExternalLeading + tm.tmInternalLeading, tm.tmDescent);
    const int textTop = 2;

    // Called with true for the short part, whose triangle is at the right end, and with false for
    // the long part, whose triangle is at the left. A fatal failure inside leaves just the lambda.
    auto checkTriangle = [&](bool pointsRight)
    {
        CRect rect = WindowRectOf(tip->m_hWnd);
        MemoryCanvas canvas(rect.Width(), rect.Height());
        CaptureWindow(tip->m_hWnd, canvas);
        EXPECT_EQ(kBlack, canvas.Pixel(0, 0)); // the frame
        EXPECT_EQ(kBlack, canvas.Pixel(rect.Width() - 1, rect.Height() - 1));
        EXPECT_EQ(kTipBack, canvas.Pixel(rect.Width() - 2, rect.Height() - 2));
        TriangleShape shape = FindTriangle(canvas);
        ASSERT_TRUE(shape.found);
        // These follow from the margins 2 and 3. In a tip 100 wide the text runs from 2 to 97.
        // With blanks 8 wide and an average character width of 6, the base is at 97 + 3 - 8 = 92
        // when pointing right and at 2 + 8 - 3 = 7 when pointing left.
        const int textLeft = 2, textRight = rect.Width() - 3;
        // The base: a vertical edge from top + border to top + cy - border.
        const int baseX =
            pointsRight ? textRight + tm.tmAveCharWidth / 2 - blanks.cx : textLeft + blanks.cx - tm.tmAveCharWidth / 2;
        EXPECT_EQ(baseX, pointsRight ? shape.left : shape.right);
        EXPECT_EQ(pointsRight ? textRight : textLeft, pointsRight ? shape.right : shape.left);
        EXPECT_EQ(kBlack, canvas.Pixel(baseX, textTop + border));
        EXPECT_EQ(kBlack, canvas.Pixel(baseX, textTop + cy - border));
        // The rows next to both ends of the base must be free of black; otherwise a triangle that
        // is too tall would pass the two checks above.
        EXPECT_NE(kBlack, canvas.Pixel(baseX, textTop + border - 1));
        EXPECT_NE(kBlack, canvas.Pixel(baseX, textTop + cy - border + 1));
        EXPECT_EQ(kBlack, canvas.Pixel(pointsRight ? textRight : textLeft, textTop + cy / 2));
        if (pointsRight)
        {
            // Base on the left with the most pixels, tip at the text's right edge.
            EXPECT_GT(shape.leftCount, shape.rightCount);
            EXPECT_GE(shape.right, textRight - 2);
            EXPECT_LE(shape.right, textRight);
            EXPECT_GT(shape.left, textLeft + 4);
        }
        else
        {
            EXPECT_LT(shape.leftCount, shape.rightCount);
            EXPECT_GE(shape.left, textLeft);
            EXPECT_LE(shape.left, textLeft + 2);
            EXPECT_LT(shape.right, textRight - 4);
        }
    };
    {
        SCOPED_TRACE("short part");
        checkTriangle(true);
    }
    const int shortWidth = WindowRectOf(tip->m_hWnd).Width();
    // Kept to show that switching the text resizes the tip in place and does not put it at the
    // cursor again.
    const CPoint topLeft = WindowRectOf(tip->m_hWnd).TopLeft();

    ::SendMessageW(tip->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));
    EXPECT_TRUE(tip->IsExtendedShown());
    EXPECT_EQ(CString(L"  The long explanation of this tool"), tip->GetToolText(tip->GetCurrentTool()));
    EXPECT_GT(WindowRectOf(tip->m_hWnd).Width(), shortWidth);
    EXPECT_EQ(topLeft, WindowRectOf(tip->m_hWnd).TopLeft());
    {
        SCOPED_TRACE("long part");
        checkTriangle(false);
    }

    ::SendMessageW(tip->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));
    EXPECT_FALSE(tip->IsExtendedShown());
    EXPECT_EQ(shortWidth, WindowRectOf(tip->m_hWnd).Width());
    {
        SCOPED_TRACE("short part again");
        checkTriangle(true);
    }

    // Off every tool, an extended tip stays up so that the user can reach it.
    Relay(host->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
    EXPECT_NE(nullptr, tip->GetCurrentTool());

    // A second CR ends the long part.
    tip->FindTool(Wnd(toolA), 0)->m_strText = L"A\rB\rC";
    ::SendMessageW(tip->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // The tip was on its short part, so the click turns to the second piece. B gets the two
    // leading blanks and C is dropped.
    EXPECT_EQ(CString(L"  B"), tip->GetToolText(tip->GetCurrentTool()));
}

TEST_F(ToolTipCtrlTest, PlainTextIsDrawnWithoutTriangleInTheToolColours)
{
    CreateTip();
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Plain text"));
    ASSERT_TRUE(ShowTipOver(toolA));
    EXPECT_FALSE(tip->HasExtendedText());
    CRect rect = WindowRectOf(tip->m_hWnd);
    MemoryCanvas canvas(rect.Width(), rect.Height());
    CaptureWindow(tip->m_hWnd, canvas);
    EXPECT_EQ(kBlack, canvas.Pixel(0, rect.Height() / 2));
    EXPECT_EQ(kBlack, canvas.Pixel(rect.Width() - 1, rect.Height() / 2));
    // The first pixel inside the frame lies in the margin, so no letter can reach it and it shows
    // the plain background.
    EXPECT_EQ(kTipBack, canvas.Pixel(1, 1));
    EXPECT_FALSE(FindTriangle(canvas).found);
    // Some text pixels are the text colour.
    EXPECT_GT(canvas.CountColour(CRect(1, 1, rect.Width() - 1, rect.Height() - 1), kTipText), 5);

    // A font change repaints only when asked to.
    LOGFONT lf = tip->GetToolTipLogFont();
    ::ValidateRect(tip->m_hWnd, NULL);
    // The update region was emptied just before, so whatever it holds afterwards comes from this
    // call.
    tip->SetToolTipFont(&lf, FALSE);
    EXPECT_FALSE(::GetUpdateRect(tip->m_hWnd, NULL, FALSE));
    tip->SetToolTipFont(&lf, TRUE);
    EXPECT_TRUE(::GetUpdateRect(tip->m_hWnd, NULL, FALSE));
    ::UpdateWindow(tip->m_hWnd);

    // Off the tool the tip paints nothing, but its window is still validated.
    Relay(host->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
    // No messages have been pumped since the move, so the tool is gone while the window has not
    // yet been hidden by a check. Painting in that state must still validate the window, or
    // WM_PAINT would keep coming.
    ASSERT_EQ(nullptr, tip->GetCurrentTool());
    ::InvalidateRect(tip->m_hWnd, NULL, FALSE);
    ::UpdateWindow(tip->m_hWnd);
    EXPECT_FALSE(::GetUpdateRect(tip->m_hWnd, NULL, FALSE));
}

TEST_F(ToolTipCtrlTest, ToolsWithoutColoursUseTheSystemTooltipColours)
{
    CreateTip();
    // Undoes the colours given by CreateTip, and does so before the tool is added because its
    // record takes over the defaults.
    tip->SetDefaultBkColor(OXTT_SYSTEM_COLOR);
    tip->SetDefaultTextColor(OXTT_SYSTEM_COLOR);
    ASSERT_TRUE(tip->AddTool(Wnd(toolB), L"System colours"));
    ASSERT_TRUE(ShowTipOver(toolB));
    CRect rect = WindowRectOf(tip->m_hWnd);
    MemoryCanvas canvas(rect.Width(), rect.Height());
    CaptureWindow(tip->m_hWnd, canvas);
    EXPECT_EQ(::GetSysColor(COLOR_INFOBK), canvas.Pixel(1, 1));
    EXPECT_EQ(::GetSysColor(COLOR_INFOBK), canvas.Pixel(rect.Width() - 2, rect.Height() - 2));
    EXPECT_EQ(kBlack, canvas.Pixel(0, 0));
}

TEST_F(ToolTipCtrlTest, MovesWhileTheCursorIsOnTheTipKeepTheCurrentTool)
{
    CreateTip();
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Tool A"));
    ASSERT_TRUE(tip->AddTool(Wnd(toolB), L"Tool B"));
    ASSERT_TRUE(ShowTipOver(toolA));
    COXToolTipInfo* current = tip->GetCurrentTool();
    ASSERT_TRUE(MoveCursorTo(WindowRectOf(tip->m_hWnd).CenterPoint()));
    // A move reported over B while the cursor is on the tip does not restart the timing.
    Relay(toolB, WM_MOUSEMOVE, 0, MAKELPARAM(30, 15));
    EXPECT_EQ(current, tip->GetCurrentTool());
    EXPECT_TRUE(TipVisible());
}

TEST_F(ToolTipCtrlTest, TipDisappearsAfterTheTenthCheckUnlessTheCursorIsOnIt)
{
    // 5000 ms shown with a check every 500 ms, scaled down by 20.
    CreateTip(30, 25, 250);
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Timed tip"));

    std::vector<UINT> elapsedWhileShown;
    ASSERT_TRUE(ShowTipOver(toolA));
    // Looked at after every single message: on a busy machine two checks can wait in the queue
    // together, and a look after each batch would miss the state between them.
    const ULONGLONG deadline = ::GetTickCount64() + testsupport::kHarnessTimeoutMs;
    // The deadline ends the loop if the tip does not hide, and the assertion after the loop then
    // reports it.
    while (TipVisible() && ::GetTickCount64() < deadline)
    {
        MSG msg;
        // The peek does not block. With nothing queued, the wait below sleeps for up to 10 ms or
        // until input arrives, so the loop does not spin and still returns to the deadline.
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        // Messages other than the check timer pass here as well, so the list can hold repeats such
        // as 25, 25, 50. Just its last value is examined.
        if (TipVisible()) elapsedWhileShown.push_back(tip->GetElapsed());
    }
    ASSERT_FALSE(TipVisible());
    // Ten checks of 25 make 250, which reaches the display time. The value must outlast the hiding
    // for this to be readable, and the ninth check, at 225, is the last one that leaves the tip
    // up.
    EXPECT_EQ(250u, tip->GetElapsed()); // hidden at the tenth check
    ASSERT_FALSE(elapsedWhileShown.empty());
    EXPECT_EQ(225u, elapsedWhileShown.back()); // still shown after the ninth
    EXPECT_TRUE(tip->IsHidden());

    // With the cursor on the tip itself it stays past the display time.
    MoveOnto(host->m_hWnd, {400, 300});
    ASSERT_TRUE(ShowTipOver(toolA));
    ASSERT_TRUE(MoveCursorTo(WindowRectOf(tip->m_hWnd).CenterPoint()));
    // 600 is well past the display time of 250. The second condition ends the wait early if the
    // tip hides after all, and the next line then fails.
    ASSERT_TRUE(PumpUntil([&] { return tip->GetElapsed() >= 600 || !TipVisible(); }));
    EXPECT_TRUE(TipVisible());

    // Leaving the tip onto no tool hides it at the next check.
    POINT away = {400, 300};
    ::ClientToScreen(host->m_hWnd, &away);
    ASSERT_TRUE(MoveCursorTo(away));
    EXPECT_TRUE(PumpUntil([&] { return !TipVisible(); }));
}

TEST_F(ToolTipCtrlTest, CallbackTextIsAskedFromTheParent)
{
    CreateTip();
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), LPSTR_TEXTCALLBACK, NULL, 55));
    COXToolTipInfo* tool = tip->FindTool(Wnd(toolA), 55);
    ASSERT_NE(nullptr, tool);

    // The ways in which a parent can fill in the notification, with a resource that does not exist
    // and an untouched structure as the edge cases.
    enum class Answer
    {
        Inline,
        Pointer,
        Resource,
        LongResource,
        MissingResource,
        Nothing
    };
    Answer answer = Answer::Inline;
    // What the parent found in the structure before answering. firstChar starts at 1, so the later
    // check for a zero character fails if no notification came.
    struct Seen
    {
        int count = 0;
        WPARAM wParam = 0;
        NMHDR header = {};
        HINSTANCE hinst = NULL;
        LPWSTR text = NULL;
        wchar_t firstChar = 1;
    } seen;
    // Static, because the control reads the text through this pointer after the handler has
    // returned.
    static const wchar_t kPointerText[] = L"Text by pointer";
    host->onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_NOTIFY) return;
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (info->hdr.code != TTN_NEEDTEXTW) return;
        seen.count++;
        seen.wParam = wParam;
        seen.header = info->hdr;
        seen.hinst = info->hinst;
        seen.text = info->lpszText;
        seen.firstChar = info->szText[0];
        switch (answer)
        {
            case Answer::Inline: wcscpy(info->szText, L"Inline text"); break;
            case Answer::Pointer: info->lpszText = const_cast<LPWSTR>(kPointerText); break;
            case Answer::Resource:
                info->hinst = ::GetModuleHandleW(NULL);
                info->lpszText = MAKEINTRESOURCEW(kStringTableTip);
                break;
            case Answer::LongResource:
                info->hinst = ::GetModuleHandleW(NULL);
                info->lpszText = MAKEINTRESOURCEW(kLongStringTableTip);
                break;
            case Answer::MissingResource:
                info->hinst = ::GetModuleHandleW(NULL);
                info->lpszText = MAKEINTRESOURCEW(kStringTableTip + 1);
                break;
            case Answer::Nothing: break;
        }
    };

    // The loop adds ten digits at a time and stops at 520, so the result is cut back to 512. Both
    // this and the 600 digit resource start at 0, which makes it the resource's exact beginning.
    std::wstring first512;
    while (first512.size() < 512) first512 += L"0123456789";
    first512.resize(512);

    struct Case
    {
        const char* name;
        Answer answer;
        const wchar_t* text;
    };
    // The longest answer comes first, so leftovers of it would show up in the shorter and empty
    // answers that follow.
    const Case cases[] = {
        {"string resource cut to 512 characters", Answer::LongResource, first512.c_str()},
        {"inline buffer", Answer::Inline, L"Inline text"},
        {"text pointer", Answer::Pointer, L"Text by pointer"},
        {"string resource", Answer::Resource, L"Text from the string table"},
        {"missing string resource", Answer::MissingResource, L""},
        {"all fields empty", Answer::Nothing, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        seen = Seen();
        EXPECT_EQ(CString(c.text), tip->GetToolText(tool));
        EXPECT_EQ(1, seen.count);
        // The two ids differ: wParam carries the id given to AddTool, 55, while idFrom is the
        // child id of the tool's window, 101.
        EXPECT_EQ(55u, (UINT)seen.wParam);
        EXPECT_EQ(tip->m_hWnd, seen.header.hwndFrom);
        EXPECT_EQ((UINT_PTR)kToolA, seen.header.idFrom);
        // The instance, pointer and buffer must arrive empty for each question. A parent that
        // fills in one of them must not be mixed up with what an earlier answer left in the
        // others.
        EXPECT_EQ(NULL, seen.hinst);
        EXPECT_EQ(nullptr, seen.text);
        EXPECT_EQ(L'\0', seen.firstChar);
    }

    // Through the real hover: a text shows, an empty answer shows nothing.
    answer = Answer::Resource;
    ASSERT_TRUE(ShowTipOver(toolA));
    MoveOnto(host->m_hWnd, {400, 300});
    ASSERT_TRUE(PumpUntil([&] { return !TipVisible(); }));

    answer = Answer::Nothing;
    seen = Seen();
    MoveOnto(toolA, {10, 10});
    // Waits for the question first. Looking at the visibility right away would succeed merely
    // because the delay had not yet ended.
    ASSERT_TRUE(PumpUntil([&] { return seen.count > 0; }));
    PumpFor(200); // a tip that must not show would show within this
    EXPECT_FALSE(TipVisible());
}

TEST_F(ToolTipCtrlTest, DeletingTheCurrentToolHidesTheTipAndStopsItsTimers)
{
    CreateTip();
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Tool A"));
    ASSERT_TRUE(tip->AddTool(Wnd(toolB), L"Tool B"));
    ASSERT_TRUE(ShowTipOver(toolA));

    // Without an id the call refers to id 0, the one AddTool gave by default.
    tip->DelTool(Wnd(toolB)); // not the current one: the tip stays
    EXPECT_TRUE(TipVisible());
    EXPECT_NE(nullptr, tip->GetCurrentTool());

    tip->DelTool(Wnd(toolA));
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(nullptr, tip->GetCurrentTool());
    EXPECT_EQ(0, tip->GetToolCount());
    PumpFor(150); // timers would fire here
    EXPECT_FALSE(TipVisible());

    // Deleting during the initial delay shows nothing afterwards.
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Tool A"));
    MoveOnto(toolA, {10, 10});
    ASSERT_NE(nullptr, tip->GetCurrentTool());
    tip->DelTool(Wnd(toolA));
    EXPECT_EQ(nullptr, tip->GetCurrentTool());
    PumpFor(150); // a tip that must not show would show within this
    EXPECT_FALSE(TipVisible());
}

TEST_F(ToolTipCtrlTest, InactiveControlShowsNoTip)
{
    CreateTip();
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Tool A"));
    tip->Activate(FALSE);
    EXPECT_FALSE(tip->IsActive());
    MoveOnto(toolA, {10, 10});
    PumpFor(200); // a tip that must not show would show within this
    EXPECT_FALSE(TipVisible());

    tip->Activate(TRUE);
    // Leaving A first makes the next hover a fresh entry, so the test does not depend on what was
    // remembered while the control was inactive.
    MoveOnto(host->m_hWnd, {400, 300});
    EXPECT_TRUE(ShowTipOver(toolA));
}

TEST_F(ToolTipCtrlTest, FontFollowsSetToolTipFontAndWmSetFont)
{
    CreateTip();
    // Copied by value, so each case starts from the same description and the changes do not reach
    // the control's system font.
    LOGFONT system = *COXToolTipCtrl::GetSystemToolTipFont();
    EXPECT_FALSE(tip->SetToolTipFont(NULL, FALSE));

    struct Case
    {
        const char* name;
        void (*change)(LOGFONT&);
        BOOL usesSystem;
    };
    // Taken together the cases define when a font counts as the system one: height, weight,
    // italic, character set and face name must agree, the name regardless of case, while the width
    // is ignored.
    const Case cases[] = {
        {"the system font", [](LOGFONT&) {}, TRUE},
        {"face name in other case", [](LOGFONT& lf) { CharUpperW(lf.lfFaceName); }, TRUE},
        {"width differs only", [](LOGFONT& lf) { lf.lfWidth = 3; }, TRUE},
        {"height", [](LOGFONT& lf) { lf.lfHeight -= 4; }, FALSE},
        {"weight", [](LOGFONT& lf) { lf.lfWeight = FW_BOLD; }, FALSE},
        {"italic", [](LOGFONT& lf) { lf.lfItalic = TRUE; }, FALSE},
        {"character set", [](LOGFONT& lf) { lf.lfCharSet = SYMBOL_CHARSET; }, FALSE},
        {"face name", [](LOGFONT& lf) { wcscpy(lf.lfFaceName, L"Courier New"); }, FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LOGFONT lf = system;
        c.change(lf);
        EXPECT_TRUE(tip->SetToolTipFont(&lf, TRUE));
        EXPECT_EQ(c.usesSystem, tip->UsesSystemFont());
        // Read back from the font handle itself, to show that the window really uses the new font
        // and not just that the stored description changed.
        LOGFONT actual = {};
        ::GetObjectW((HFONT)::SendMessageW(tip->m_hWnd, WM_GETFONT, 0, 0), sizeof(actual), &actual);
        EXPECT_EQ(lf.lfHeight, actual.lfHeight);
        EXPECT_EQ(lf.lfWeight, actual.lfWeight);
        EXPECT_STREQ(lf.lfFaceName, actual.lfFaceName);
    }

    // WM_SETFONT takes the font's description; WM_GETFONT answers the tip's own copy.
    CFont big;
    // A negative height asks for the character height without internal leading. The font is a
    // local that is deleted at the end of the test, which is why the tip has to answer with a
    // copy.
    ASSERT_TRUE(big.CreateFont(-30, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
    ::SendMessageW(tip->m_hWnd, WM_SETFONT, (WPARAM)(HFONT)big, TRUE);
    EXPECT_FALSE(tip->UsesSystemFont());
    EXPECT_EQ(-30, tip->GetToolTipLogFont().lfHeight);
    HFONT answered = (HFONT)::SendMessageW(tip->m_hWnd, WM_GETFONT, 0, 0);
    ASSERT_NE(nullptr, answered);
    EXPECT_NE((HFONT)big, answered);
    LOGFONT answeredLf = {};
    ::GetObjectW(answered, sizeof(answeredLf), &answeredLf);
    EXPECT_EQ(-30, answeredLf.lfHeight);
    EXPECT_STREQ(L"Arial", answeredLf.lfFaceName);

    // A setting change leaves a chosen font alone...
    ::SendMessageW(tip->m_hWnd, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_EQ(-30, tip->GetToolTipLogFont().lfHeight);

    // ...and a larger font makes a larger tip.
    CRect smallRect, bigRect;
    // Measured while the 30 pixel font is still set; the message below takes it away, so the order
    // of the two measurements matters.
    tip->GetTipTextRect(&bigRect, L"Sample", 0);
    ::SendMessageW(tip->m_hWnd, WM_SETFONT, 0, TRUE); // no font: back to the system font
    EXPECT_TRUE(tip->UsesSystemFont());
    EXPECT_EQ(system.lfHeight, tip->GetToolTipLogFont().lfHeight);
    tip->GetTipTextRect(&smallRect, L"Sample", 0);
    EXPECT_GT(bigRect.Height(), smallRect.Height());

    // Following the system: a setting change re-reads the system font.
    LOGFONT nearlySystem = system;
    // A description equal to the system's counts as following it, so the setting change below is
    // expected to take effect, unlike the one sent while Arial was chosen.
    tip->SetToolTipFont(&nearlySystem, FALSE);
    ::SendMessageW(tip->m_hWnd, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_TRUE(tip->UsesSystemFont());
    EXPECT_STREQ(system.lfFaceName, tip->GetToolTipLogFont().lfFaceName);
}

TEST_F(ToolTipCtrlTest, ClickOnTheTipGivesTheFocusBack)
{
    CreateTip();
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 250, 150, 100, 24, host->m_hWnd,
                                  (HMENU)(UINT_PTR)kEdit, AfxGetInstanceHandle(), NULL);
    ASSERT_NE(nullptr, edit);
    ::SetForegroundWindow(host->m_hWnd);
    ::SetFocus(edit);
    // Everything after this depends on the edit holding the focus, since it is the window the
    // click on the tip has to return it to.
    ASSERT_EQ(edit, ::GetFocus());

    ::SetFocus(tip->m_hWnd);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_EQ(tip->m_hWnd, ::GetFocus());
    ::SendMessageW(tip->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(edit, ::GetFocus());
    ::SendMessageW(tip->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));

    // Once the focus has gone on, a later click on the tip does not take it back to the old window.
    HWND other = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 250, 180, 100, 24, host->m_hWnd,
                                   (HMENU)(UINT_PTR)(kEdit + 1), AfxGetInstanceHandle(), NULL);
    // The tip takes the focus from the first edit, so that is the window it would go back to. The
    // focus then moves to this one, and the click must leave it here and not return it to the
    // first.
    ASSERT_NE(nullptr, other);
    ::SetFocus(tip->m_hWnd);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ::SetForegroundWindow(host->m_hWnd);
    ::SetFocus(other);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_EQ(other, ::GetFocus());
    ::SendMessageW(tip->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(other, ::GetFocus());
    ::SendMessageW(tip->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

TEST_F(ToolTipCtrlTest, DestroyingTheWindowStopsTheTimersAndKeepsTheTools)
{
    CreateTip();
    ASSERT_TRUE(tip->AddTool(Wnd(toolA), L"Tool A"));
    ASSERT_TRUE(ShowTipOver(toolA));
    // Saved beforehand, because the control's m_hWnd is cleared when the window is destroyed.
    HWND hwnd = tip->m_hWnd;
    ASSERT_TRUE(tip->DestroyWindow());
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(nullptr, tip->GetCurrentTool());
    EXPECT_EQ(1, tip->GetToolCount());
    // Relayed messages without a window do nothing.
    Relay(toolA, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    PumpFor(100); // a tip that must not show would show within this
    EXPECT_EQ(nullptr, tip->GetCurrentTool());

    // The control can be created again and serves its tools.
    ASSERT_TRUE(tip->Create(host.get()));
    MoveOnto(host->m_hWnd, {400, 300});
    EXPECT_TRUE(ShowTipOver(toolA));
}

} // namespace
