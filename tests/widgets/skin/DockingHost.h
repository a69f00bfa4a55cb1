#pragma once
// The docking test host: the application object is a COXSkinnedApp whose main window is a frame
// with sizable dock bars and floating frames of COXSizableMiniDockFrameWnd; it answers
// WM_OX_QUERYLIVEDRAG as a test asks and records the prompts it is sent. Helpers read layouts back
// through Win32.
#include "widgets/skin/OXSizableMiniDockFrameWnd.h"
#include "widgets/skin/OXSizeCtrlBar.h"
#include "widgets/skin/OXSizeDockBar.h"
#include "widgets/skin/OXSkins.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Rectangles and points in failure messages.
inline void PrintTo(const CRect& rect, std::ostream* out)
{
    *out << "(" << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom << ")";
}
inline void PrintTo(const CPoint& point, std::ostream* out) { *out << "(" << point.x << "," << point.y << ")"; }

namespace dockhost
{

inline std::string Hex(COLORREF clr)
{
    char text[32];
    snprintf(text, sizeof(text), "(%d,%d,%d)", GetRValue(clr), GetGValue(clr), GetBValue(clr));
    return text;
}

// Two commands of the test toolbar resources.
const UINT kButtonIds[] = {28135, 28136};

class DockHostFrame : public CFrameWnd
{
public:
    LRESULT liveDrag = 0;
    std::vector<WPARAM> prompts;
    void PostNcDestroy() override {}

protected:
    CDockBar* CreateDockBar() override { return new COXSizeDockBar; }
    afx_msg LRESULT OnQueryLiveDrag(WPARAM, LPARAM);
    afx_msg LRESULT OnPrompt(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class DockingHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(&app, AfxGetModuleState()->m_pCurrentWinApp);
        ASSERT_TRUE(app.SetCurrentSkin(L"Classic"));
        ASSERT_TRUE(frame.Create(NULL, L"dock host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(30, 30, 730, 530)));
        app.m_pMainWnd = &frame;
        frame.EnableDocking(CBRS_ALIGN_ANY);
        frame.m_pFloatingFrameClass = RUNTIME_CLASS(COXSizableMiniDockFrameWnd);
    }
    void TearDown() override
    {
        app.m_pMainWnd = NULL;
        if (frame.m_hWnd != NULL) frame.DestroyWindow();
        bars.clear();
    }
    // A sizable bar docked on a side at a width (or height) and a thickness.
    COXSizeControlBar* NewBar(const wchar_t* title, UINT nID, DWORD dwDockStyle = CBRS_ALIGN_ANY, int nStyle = 0)
    {
        bars.push_back(std::make_unique<COXSizeControlBar>(nStyle));
        COXSizeControlBar* pBar = bars.back().get();
        EXPECT_TRUE(pBar->Create(&frame, title, nID, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 200, 100)));
        pBar->EnableDocking(dwDockStyle);
        return pBar;
    }
    COXSizeDockBar* Dock(UINT nID) { return DYNAMIC_DOWNCAST(COXSizeDockBar, frame.GetControlBar(nID)); }
    void Layout()
    {
        frame.RecalcLayout();
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    static CRect ScreenRect(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetWindowRect(rect);
        return rect;
    }
    // The client area's insets from the window's edges.
    static CRect Insets(CWnd* pWnd)
    {
        CRect window = ScreenRect(pWnd), client;
        pWnd->GetClientRect(client);
        pWnd->ClientToScreen(client);
        return CRect(client.left - window.left, client.top - window.top, window.right - client.right,
                     window.bottom - client.bottom);
    }
    // A rectangle of the bar's client coordinates in its window coordinates.
    static CRect InWindow(COXSizeControlBar* pBar, CRect rect)
    {
        CRect window = ScreenRect(pBar);
        pBar->ScreenToClient(window);
        rect.OffsetRect(-window.left, -window.top);
        return rect;
    }
    static void Post(CWnd* pWnd, UINT message, CPoint pt, WPARAM keys = 0)
    {
        pWnd->PostMessage(message, keys, MAKELPARAM(pt.x, pt.y));
    }
    int ClientWidth()
    {
        CRect client;
        frame.GetClientRect(client);
        return client.Width();
    }

    COXSkinnedApp app;
    DockHostFrame frame;
    std::vector<std::unique_ptr<COXSizeControlBar>> bars;
};

} // namespace dockhost
