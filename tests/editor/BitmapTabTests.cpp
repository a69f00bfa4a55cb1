// The bitmap tab strip on real windows: zones, page switching and the click reaching the parent.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <vector>
#include "editor/BitmapTab.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

namespace
{
const UINT kTabId = 1200;

// Records the BN_CLICKED notifications the parent gets from the tab.
class TabHost : public CWnd
{
public:
    std::vector<int> clicksSeen; // the tab's page at the time the parent heard of the click
    CBitmapTab* tab = nullptr;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The tab sees its reflected click first; the parent hears it afterwards.
        const BOOL handled = CWnd::OnCommand(wParam, lParam);
        if (LOWORD(wParam) == kTabId && HIWORD(wParam) == BN_CLICKED) clicksSeen.push_back(tab->GetCurSel());
        return handled;
    }
};

// An empty child dialog template, as a page of the editor.
struct alignas(4) PageTemplate
{
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
};

class BitmapTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::CreateHostWindow(
            m_host,
            testsupport::HostOptions().Popup().ShownWithoutActivation().At(100, 100, 400, 400).Title(L"tab host")));
        m_host.tab = &m_tab;
        ASSERT_TRUE(m_tab.Create(_T(""), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 7, 214, 37), &m_host, kTabId));
        PageTemplate page = {};
        page.header.style = WS_CHILD | DS_CONTROL;
        page.header.cx = 100;
        page.header.cy = 100;
        for (CDialog& dialog : m_pages) ASSERT_TRUE(dialog.CreateIndirect(&page.header, &m_host));
    }
    void TearDown() override
    {
        for (CDialog& dialog : m_pages) dialog.DestroyWindow();
        m_tab.DestroyWindow();
        m_host.DestroyWindow();
    }
    // Clicks the tab at client x as the user would: the click's message position is the cursor's.
    void ClickAt(int x)
    {
        CPoint point(x, 15);
        m_tab.ClientToScreen(&point);
        ASSERT_TRUE(testsupport::MoveCursorTo(point));
        const size_t heard = m_host.clicksSeen.size();
        m_tab.PostMessage(BM_CLICK);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return m_host.clicksSeen.size() > heard; }));
    }
    std::vector<BOOL> Visible()
    {
        std::vector<BOOL> visible;
        for (CDialog& dialog : m_pages) visible.push_back(dialog.IsWindowVisible());
        return visible;
    }
    TabHost m_host;
    CBitmapTab m_tab;
    CDialog m_pages[3];
};
}

TEST_F(BitmapTab, ZonesOfA204PixelStripWithThreeTabs)
{
    m_tab.SetTabBitmaps(203, RGB(255, 0, 255), 203, RGB(255, 0, 255), 203, RGB(255, 0, 255), 3);
    const struct
    {
        int x;
        int tab;
    } cases[] = {{0, 0}, {67, 0}, {68, 1}, {135, 1}, {136, 2}, {203, 2}, {204, -1}};
    for (const auto& c : cases) EXPECT_EQ(c.tab, m_tab.TabFromX(c.x)) << c.x;
}

TEST_F(BitmapTab, PagesSwitchAndTheParentHearsEveryClick)
{
    m_tab.SetTabBitmaps(203, RGB(255, 0, 255), 203, RGB(255, 0, 255), 203, RGB(255, 0, 255), 3);
    for (CDialog& dialog : m_pages) m_tab.AddPage(&dialog);
    EXPECT_EQ(3, m_tab.GetPageCount());
    EXPECT_EQ(-1, m_tab.GetCurSel());
    m_tab.MovePages(CRect(10, 40, 300, 400));
    CRect placed;
    m_pages[2].GetWindowRect(&placed);
    m_host.ScreenToClient(&placed);
    EXPECT_EQ(CRect(10, 40, 300, 400), placed);
    EXPECT_EQ((std::vector<BOOL>{FALSE, FALSE, FALSE}), Visible());

    m_tab.SelectPage(0);
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE, FALSE}), Visible());

    ClickAt(100);
    EXPECT_EQ(1, m_tab.GetCurSel());
    EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE, FALSE}), Visible());
    ClickAt(150);
    EXPECT_EQ(2, m_tab.GetCurSel());
    ClickAt(140); // the selected tab again: nothing changes, the parent still hears it
    EXPECT_EQ(2, m_tab.GetCurSel());
    EXPECT_EQ((std::vector<BOOL>{FALSE, FALSE, TRUE}), Visible());
    EXPECT_EQ((std::vector<int>{1, 2, 2}), m_host.clicksSeen);

    m_tab.SelectPage(3); // past the pages: ignored
    EXPECT_EQ(2, m_tab.GetCurSel());
}

TEST_F(BitmapTab, ZonesWithoutPagesAndStripsWithoutTabsAreIgnored)
{
    m_tab.AddPage(&m_pages[0]);
    m_tab.AddPage(&m_pages[1]);
    ClickAt(50); // no tab count yet: no zone, no division by zero
    EXPECT_EQ(-1, m_tab.GetCurSel());
    EXPECT_EQ(1u, m_host.clicksSeen.size());

    m_tab.SetTabBitmaps(203, RGB(255, 0, 255), 203, RGB(255, 0, 255), 203, RGB(255, 0, 255), 3);
    m_tab.SelectPage(0);
    ClickAt(180); // the third zone has no page
    EXPECT_EQ(0, m_tab.GetCurSel());
    EXPECT_TRUE(m_pages[0].IsWindowVisible());
    EXPECT_EQ(2u, m_host.clicksSeen.size());
}
