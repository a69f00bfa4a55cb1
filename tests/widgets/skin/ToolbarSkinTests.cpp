// The Classic toolbar skin drawing into memory canvases, and its custom-draw answers through a
// real bar in a frame: the frame may take a stage over; otherwise the control paints its buttons.
#include "widgets/skin/OXToolbarSkin.h"
#include "widgets/toolkit/OXCoolToolBar.h"
#include "support/HostWindow.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>

namespace
{

const COLORREF kBackground = RGB(0, 128, 0);
const UINT kBarId = 28134;

// A bar whose style the tests set without a window.
class StyledBar : public COXCoolToolBar
{
public:
    explicit StyledBar(DWORD dwStyle) { m_dwStyle = dwStyle; }
};

// Draws with a CDC on a canvas filled with a colour no system colour has.
struct Canvas
{
    testsupport::MemoryCanvas canvas;
    CDC dc;
    Canvas(int cx, int cy) : canvas(cx, cy, kBackground) { dc.Attach(canvas.dc()); }
    ~Canvas() { dc.Detach(); }
    int CountDrawn(const RECT& rect) const
    {
        return (rect.right - rect.left) * (rect.bottom - rect.top) - canvas.CountColour(rect, kBackground);
    }
};

TEST(ClassicToolbarSkin, DrawsTwoRaisedGripperBarsOnAHorizontalBar)
{
    COXToolbarSkinClassic skin;
    StyledBar bar(CBRS_ALIGN_TOP | CBRS_GRIPPER);
    Canvas c(20, 30);
    CRect rect(0, 0, 20, 30);
    skin.DrawGripper(&c.dc, rect, &bar);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // Bars (1,2,4,30) and (4,2,7,30): light top and left edges, dark bottom and right edges.
    struct Pixel
    {
        int x, y;
        COLORREF colour;
    };
    const Pixel pixels[] = {
        {1, 2, light},        {1, 28, light}, {2, 2, light},  {3, 2, shadow},  {3, 29, shadow},      {1, 29, shadow},
        {2, 10, kBackground}, {4, 2, light},  {6, 2, shadow}, {4, 29, shadow}, {5, 10, kBackground},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(p.colour, c.canvas.Pixel(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(0, c.CountDrawn(CRect(7, 0, 20, 30)));
    EXPECT_EQ(0, c.CountDrawn(CRect(0, 0, 20, 2)));
    EXPECT_EQ(0, c.CountDrawn(CRect(0, 0, 1, 30)));
}

TEST(ClassicToolbarSkin, DrawsNoGripperOnAFloatingBar)
{
    COXToolbarSkinClassic skin;
    for (DWORD dwAlign : {(DWORD)CBRS_ALIGN_TOP, (DWORD)CBRS_ALIGN_LEFT})
    {
        StyledBar bar(dwAlign | CBRS_GRIPPER | CBRS_FLOATING);
        Canvas c(20, 30);
        CRect rect(0, 0, 20, 30);
        skin.DrawGripper(&c.dc, rect, &bar);
        EXPECT_EQ(0, c.CountDrawn(rect));
    }
}

TEST(ClassicToolbarSkin, DrawsSeparatorsUpToEightPixelsWide)
{
    COXToolbarSkinClassic skin;
    StyledBar bar(CBRS_ALIGN_TOP);
    {
        Canvas c(20, 20);
        CRect rect(0, 0, 9, 20);
        skin.DrawSeparator(&c.dc, rect, &bar);
        EXPECT_EQ(0, c.CountDrawn(CRect(0, 0, 20, 20)));
    }
    {
        Canvas c(20, 20);
        CRect rect(0, 0, 8, 20);
        skin.DrawSeparator(&c.dc, rect, &bar);
        // A sunken line 2 pixels wide in the middle: (3, 0, 5, 20).
        EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), c.canvas.Pixel(3, 5));
        EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), c.canvas.Pixel(4, 5));
        EXPECT_EQ(0, c.CountDrawn(CRect(0, 0, 3, 20)));
        EXPECT_EQ(0, c.CountDrawn(CRect(5, 0, 20, 20)));
    }
}

// A frame that takes the custom-draw stages over when told to.
class CustomDrawFrame : public CFrameWnd
{
public:
    bool bTakeOver = false;
    int notifications = 0;
    void PostNcDestroy() override {}

protected:
    afx_msg void OnBarCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
    {
        ++notifications;
        NMCTBCUSTOMDRAW* pRecord = reinterpret_cast<NMCTBCUSTOMDRAW*>(pNMHDR);
        EXPECT_TRUE(pRecord->bDoDefault);
        EXPECT_EQ(0, pRecord->result);
        EXPECT_NE(nullptr, pRecord->pCustomDraw);
        if (bTakeOver)
        {
            pRecord->bDoDefault = FALSE;
            pRecord->result = CDRF_SKIPDEFAULT;
        }
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CustomDrawFrame, CFrameWnd)
    ON_NOTIFY(OXCTBN_CUSTOMDRAW, kBarId, &CustomDrawFrame::OnBarCustomDraw)
END_MESSAGE_MAP()

class CustomDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, testsupport::CreateHostWindow(host));
        ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), &host));
        ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, kBarId));
        const UINT ids[] = {101, 102};
        ASSERT_TRUE(bar.SetButtons(ids, 2));
        frame.RecalcLayout();
    }
    // Sends the control's notification the way the control does: to the frame, which reflects it.
    LRESULT Send(DWORD dwStage, UINT uItemState = 0, DWORD_PTR dwItem = 0)
    {
        NMTBCUSTOMDRAW nmcd = {};
        nmcd.nmcd.hdr.hwndFrom = bar.m_hWnd;
        nmcd.nmcd.hdr.idFrom = kBarId;
        nmcd.nmcd.hdr.code = NM_CUSTOMDRAW;
        nmcd.nmcd.dwDrawStage = dwStage;
        nmcd.nmcd.hdc = canvas.dc();
        nmcd.nmcd.dwItemSpec = dwItem;
        nmcd.nmcd.uItemState = uItemState;
        ::SetRect(&nmcd.nmcd.rc, 0, 0, 23, 22);
        nmcd.clrText = RGB(1, 2, 3);
        const LRESULT result = frame.SendMessage(WM_NOTIFY, kBarId, (LPARAM)&nmcd);
        lastTextColour = nmcd.clrText;
        return result;
    }

    CWnd host;
    CustomDrawFrame frame;
    COXCoolToolBar bar;
    testsupport::MemoryCanvas canvas{40, 40, kBackground};
    COLORREF lastTextColour = 0;
};

TEST_F(CustomDraw, AFrameThatTakesOverMakesTheBarSkipItsPainting)
{
    frame.bTakeOver = true;
    EXPECT_EQ(CDRF_SKIPDEFAULT, Send(CDDS_PREPAINT));
    EXPECT_EQ(1, frame.notifications);
    EXPECT_EQ(40 * 40, canvas.CountColour(CRect(0, 0, 40, 40), kBackground)); // nothing drawn
}

TEST_F(CustomDraw, WithoutAFrameAnswerTheSkinRecoloursOnlyWhatIsSet)
{
    EXPECT_EQ(CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT, Send(CDDS_PREPAINT));
    EXPECT_EQ(1, frame.notifications);
    // The bar's client area is filled with the button face.
    CRect client;
    bar.GetClientRect(client);
    ASSERT_FALSE(client.IsRectEmpty());
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), canvas.Pixel(0, 0));

    // All twelve colours default: the control draws the buttons alone.
    EXPECT_EQ(CDRF_NOTIFYPOSTPAINT, Send(CDDS_ITEMPREPAINT, 0, 101));
    EXPECT_EQ(RGB(1, 2, 3), lastTextColour);

    // Colours of a state: text, border (no edges) and background; checked also without etching.
    canvas.Fill(kBackground);
    bar.SetButtonColor(OXCTB_CLR_TEXT_CHECKED, RGB(200, 0, 0));
    bar.SetButtonColor(OXCTB_CLR_BORDER_CHECKED, RGB(0, 0, 200));
    bar.SetButtonColor(OXCTB_CLR_BACK_CHECKED, RGB(200, 200, 0));
    EXPECT_EQ(CDRF_NOTIFYPOSTPAINT | TBCDRF_NOEDGES | TBCDRF_NOETCHEDEFFECT,
              Send(CDDS_ITEMPREPAINT, CDIS_CHECKED, 101));
    EXPECT_EQ(RGB(200, 0, 0), lastTextColour);
    EXPECT_EQ(RGB(0, 0, 200), canvas.Pixel(0, 0));
    EXPECT_EQ(RGB(200, 200, 0), canvas.Pixel(1, 1));
    EXPECT_EQ(kBackground, canvas.Pixel(23, 1));
    // The default state still has no colours of its own.
    EXPECT_EQ(CDRF_NOTIFYPOSTPAINT, Send(CDDS_ITEMPREPAINT, 0, 101));
    // Other stages are left to the control.
    EXPECT_EQ(CDRF_DODEFAULT, Send(CDDS_POSTPAINT));
}

} // namespace
