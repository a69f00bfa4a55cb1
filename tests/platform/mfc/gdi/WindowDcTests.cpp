// Paint, client and window DCs on a real window, and more owner-drawn common controls.
#include "afxcmn.h"

#include "TestWindows.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using testsupport::MemoryCanvas;

namespace
{

// Channels are either 0 or 255, so a colour written with FillSolidRect can be compared for
// equality after GetPixel without allowing for rounding.
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);

// The handlers copy what they see into public fields, because the paint DC and its PAINTSTRUCT are
// gone by the time the test can look.
class PaintedWindow : public CWnd
{
public:
    int paints = 0;
    HWND paintDcWindow = NULL;
    CRect paintRect;

protected:
    afx_msg void OnPaint()
    {
        // The CPaintDC constructor calls BeginPaint and its destructor EndPaint. Without that pair
        // the update region would stay invalid and WM_PAINT would keep coming.
        CPaintDC dc(this);
        ++paints;
        paintDcWindow = dc.GetWindow() != NULL ? dc.GetWindow()->m_hWnd : NULL;
        paintRect = dc.m_ps.rcPaint;
        CRect client;
        GetClientRect(client);
        dc.FillSolidRect(client, kBlue);
    }
    // Answering TRUE without drawing claims the background as erased, so the blue the test reads
    // back can come only from OnPaint.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintedWindow, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

TEST(WindowDc, PaintClientAndWindowDCs)
{
    PaintedWindow window;
    // WS_POPUP without border or caption makes the client area as large as the window, so the 100
    // by 80 passed here is also the first paint rectangle.
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), _T("painted"), WS_POPUP, 60, 60, 100, 80, NULL, NULL));
    ::SetWindowPos(window.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // UpdateWindow sends WM_PAINT straight to the window procedure when something is invalid, so
    // the recorded fields can be read on the next line without a message loop.
    window.UpdateWindow();
    ASSERT_GE(window.paints, 1);
    EXPECT_EQ(window.m_hWnd, window.paintDcWindow);
    EXPECT_EQ(CRect(0, 0, 100, 80), window.paintRect);
    CRect update;
    EXPECT_FALSE(window.GetUpdateRect(update)); // EndPaint validated it

    {
        CClientDC dc(&window);
        EXPECT_EQ(window.m_hWnd, dc.GetWindow()->m_hWnd);
        EXPECT_EQ(&dc, CDC::FromHandle(dc.m_hDC)); // a permanent wrapper while it lives
        EXPECT_EQ(kBlue, dc.GetPixel(50, 40));
        // The arguments are x, y, width and height: pixels 0 to 9 turn red both ways, which covers
        // the probe at (5, 5).
        dc.FillSolidRect(0, 0, 10, 10, kRed);
        EXPECT_EQ(kRed, dc.GetPixel(5, 5));
    }
    {
        CWindowDC dc(&window); // no frame: the window's origin is the client's
        dc.FillSolidRect(20, 20, 10, 10, kGreen);
        // A second DC of the other kind reads the pixel back. The green square spans 20 to 29, so
        // (25, 25) lies inside it if both origins agree.
        CClientDC check(&window);
        EXPECT_EQ(kGreen, check.GetPixel(25, 25));
    }

    // Only the invalidated part is repainted.
    int before = window.paints;
    // CRect takes left, top, right and bottom, so this is a 20 by 20 area. FALSE asks for no
    // background erase.
    window.InvalidateRect(CRect(10, 10, 30, 30), FALSE);
    window.UpdateWindow();
    EXPECT_EQ(before + 1, window.paints);
    EXPECT_EQ(CRect(10, 10, 30, 30), window.paintRect);

    // The screen.
    CClientDC screen(NULL);
    // A client DC on a null window is the DC of the whole screen, hence the comparison with the
    // system's screen width.
    EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN), screen.GetDeviceCaps(HORZRES));
    window.DestroyWindow();
}

// The list view sends WM_DRAWITEM to its parent, and the parent's framework window hands it back
// to this DrawItem. That is why the parent must be a framework window.
class DrawnList : public CListCtrl
{
public:
    std::vector<UINT> drawnItems;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        EXPECT_EQ((UINT)ODT_LISTVIEW, lpDIS->CtlType);
        drawnItems.push_back(lpDIS->itemID);
        CDC::FromHandle(lpDIS->hDC)->FillSolidRect(&lpDIS->rcItem, kRed);
    }
};

TEST(WindowDc, OwnerDrawnListViewRowsDrawThroughReflection)
{
    gditest::ParentWindow parent;
    DrawnList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, CRect(0, 0, 200, 150),
                            &parent, 3001));
    // Report view shows rows only once there is a column, so the column has to come before the
    // draw checks.
    list.InsertColumn(0, _T("Name"), LVCFMT_LEFT, 180);
    list.InsertItem(0, _T("row one"));
    list.InsertItem(1, _T("row two"));
    list.UpdateWindow();
    MemoryCanvas canvas(200, 150, RGB(255, 255, 255));
    testsupport::PrintClient(list.m_hWnd, canvas);
    if (list.drawnItems.empty()) // not every version paints for WM_PRINTCLIENT: repaint on screen
    {
        list.RedrawWindow();
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !list.drawnItems.empty(); }));
    }
    ASSERT_FALSE(list.drawnItems.empty());
    // Row indexes start at 0, so finding 1 shows that the second row was drawn too. The order and
    // number of draws are left open.
    EXPECT_NE(list.drawnItems.end(), std::find(list.drawnItems.begin(), list.drawnItems.end(), 1u));
}

class DrawnHeader : public CHeaderCtrl
{
public:
    std::vector<UINT> drawnItems;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        EXPECT_EQ((UINT)ODT_HEADER, lpDIS->CtlType);
        drawnItems.push_back(lpDIS->itemID);
        CDC::FromHandle(lpDIS->hDC)->FillSolidRect(&lpDIS->rcItem, kRed);
    }
};

TEST(WindowDc, OwnerDrawnHeaderItemsDrawThroughReflection)
{
    gditest::ParentWindow parent;
    DrawnHeader header;
    ASSERT_TRUE(header.Create(WS_VISIBLE | HDS_HORZ, CRect(0, 0, 300, 24), &parent, 3002));
    HDITEM hdi = {};
    // Owner drawing is a flag of the single header item, not a control style, and fmt is read only
    // when HDI_FORMAT is in the mask. Two items of 120 fill 240 of the 300 pixels, so both are
    // visible.
    hdi.mask = HDI_FORMAT | HDI_WIDTH;
    hdi.fmt = HDF_OWNERDRAW;
    hdi.cxy = 120;
    header.InsertItem(0, &hdi);
    header.InsertItem(1, &hdi);
    MemoryCanvas canvas(300, 24, RGB(255, 255, 255));
    testsupport::PrintClient(header.m_hWnd, canvas);
    if (header.drawnItems.empty())
    {
        header.RedrawWindow();
        EXPECT_TRUE(testsupport::PumpUntil([&] { return header.drawnItems.size() >= 2; }));
    }
    ASSERT_GE(header.drawnItems.size(), 2u);
    // Stricter than the list view test: the first two draws must be item 0 and then item 1.
    EXPECT_EQ(0u, header.drawnItems[0]);
    EXPECT_EQ(1u, header.drawnItems[1]);
}

// A list box that picks items by their first character itself.
class CharPickListBox : public CListBox
{
public:
    std::vector<UINT> chars;
    int CharToItem(UINT nChar, UINT) override
    {
        chars.push_back(nChar);
        // An index of 0 or more tells the list box to do its default action on that item; -1 would
        // ask for the default search and -2 for nothing at all.
        return 2; // act on item 2
    }
    void DrawItem(LPDRAWITEMSTRUCT) override {}
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override { lpMIS->itemHeight = 16; }
};

TEST(WindowDc, ListBoxCharactersReachCharToItem)
{
    gditest::ParentWindow parent;
    CharPickListBox list;
    // LBS_WANTKEYBOARDINPUT makes the control ask its parent about characters. Without
    // LBS_HASSTRINGS the list box keeps the AddString argument itself as item data.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY, CRect(0, 0, 120, 100),
                            &parent, 3003));
    // The pointers are just the numbers 1 to 4 stored as item data, so nothing may treat them as
    // text.
    for (int i = 0; i < 4; ++i) list.AddString((LPCTSTR)(ULONG_PTR)(i + 1));
    ::SendMessage(list.m_hWnd, WM_CHAR, 'x', 0);
    ASSERT_EQ(1u, list.chars.size());
    EXPECT_EQ((UINT)'x', list.chars[0]);
    EXPECT_EQ(2, list.GetCurSel()); // the list box followed our answer
}

} // namespace
