// COXPaneStatusBar on a real frame: the stretch panes' shares, the progress pane, and where and
// how a pane's bitmap is drawn (destination, scaling or cropping, transparent pixels).
#include <afxext.h>
#include "skin/OXPaneStatusBar.h"
#include "support/DialogTemplate.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

const COLORREF kKey = RGB(255, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

class BarFrame : public CFrameWnd
{
public:
    void PostNcDestroy() override {}
};

// A memory picture of the bar's client area, with direct access to its pixels.
class Canvas
{
public:
    Canvas(int cx, int cy) : m_cx(cx), m_cy(cy)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        CClientDC screen(NULL);
        m_hBitmap = ::CreateDIBSection(screen.m_hDC, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), NULL, 0);
        dc.CreateCompatibleDC(&screen);
        m_hOld = ::SelectObject(dc.m_hDC, m_hBitmap);
    }
    ~Canvas()
    {
        ::SelectObject(dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
    }
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        const DWORD v = m_bits[y * m_cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    std::vector<DWORD> Pixels() const
    {
        ::GdiFlush();
        return std::vector<DWORD>(m_bits, m_bits + m_cx * m_cy);
    }
    // Every pixel a colour of its own position, so a moved or magnified background shows.
    void Pattern()
    {
        for (int y = 0; y < m_cy; ++y)
            for (int x = 0; x < m_cx; ++x)
                ::SetPixel(dc.m_hDC, x, y, RGB((x * 7) & 0xFF, (y * 13) & 0xFF, (x + y) & 0xFF));
    }
    void Fill(COLORREF colour) { dc.FillSolidRect(0, 0, m_cx, m_cy, colour); }
    // The smallest rectangle holding every pixel that is not the background.
    CRect Drawn(COLORREF background) const
    {
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = 0; y < m_cy; ++y)
            for (int x = 0; x < m_cx; ++x)
                if (At(x, y) != background)
                {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    bool Holds(const CRect& area, COLORREF colour) const
    {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (At(x, y) != colour) return false;
        return true;
    }

    CDC dc;

private:
    int m_cx, m_cy;
    DWORD* m_bits = nullptr;
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOld = NULL;
};

// A bitmap of cx x cy in one colour with, optionally, its top-left part in another.
void MakeBitmap(CBitmap& bitmap, int cx, int cy, COLORREF colour, CSize part = CSize(0, 0), COLORREF partColour = 0)
{
    CClientDC screen(NULL);
    bitmap.CreateCompatibleBitmap(&screen, cx, cy);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, cx, cy, colour);
    if (part.cx > 0) dc.FillSolidRect(0, 0, part.cx, part.cy, partColour);
    dc.SelectObject(pOld);
}

class PaneStatusBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION, 0, 0, 300, 180, L"pane status host");
        dialogTemplate.Font(8, L"Tahoma");
        ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get()));
        ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 440, 200), &dialog));
        ASSERT_TRUE(bar.Create(&frame));
        const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
        ASSERT_TRUE(bar.SetIndicators(indicators, 3));
        bar.SetWindowPos(NULL, 0, 0, 400, 24, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void TearDown() override
    {
        if (dialog.m_hWnd != NULL) dialog.DestroyWindow();
    }
    std::vector<int> Parts()
    {
        int rights[8] = {};
        const int n = static_cast<int>(bar.SendMessage(SB_GETPARTS, 8, reinterpret_cast<LPARAM>(rights)));
        return std::vector<int>(rights, rights + n);
    }
    int Border(int which)
    {
        int borders[3] = {};
        bar.SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        return borders[which];
    }
    // Gives pane 1 (fixed width) an inner rectangle of cx x cy.
    CRect ShapePane(int cx, int cy)
    {
        CRect inner;
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_TRUE(bar.GetPaneInnerRect(1, inner, FALSE));
            UINT nID, nStyle;
            int cxText;
            bar.GetPaneInfo(1, nID, nStyle, cxText);
            bar.SetPaneInfo(1, nID, nStyle & ~SBPS_STRETCH, cxText + cx - inner.Width());
            CRect window;
            bar.GetWindowRect(window);
            bar.SetWindowPos(NULL, 0, 0, window.Width(), window.Height() + cy - inner.Height(),
                             SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
            bar.UpdateAllPanes(TRUE, FALSE);
        }
        EXPECT_TRUE(bar.GetPaneInnerRect(1, inner, FALSE));
        return inner;
    }
    CRect Client()
    {
        CRect client;
        bar.GetClientRect(client);
        return client;
    }

    CDialog dialog;
    BarFrame frame;
    COXPaneStatusBar bar;
};

TEST_F(PaneStatusBar, StretchPanesShareTheSpareWidthInTurn)
{
    CRect inside;
    bar.GetWindowRect(inside);
    inside.OffsetRect(-inside.left, -inside.top);
    bar.CalcInsideRect(inside, TRUE);
    const int g = Border(2);
    const int h = Border(0);
    // Panes 0 and 2 stretch over 10-pixel texts; pane 1's text leaves 11 pixels spare.
    const int cxFixed = inside.Width() + g - (10 + 6 + g) - (10 + 6 + g) - (6 + g) - 11;
    bar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 10);
    bar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, cxFixed);
    bar.SetPaneInfo(2, ID_SEPARATOR, SBPS_STRETCH, 10);
    bar.UpdateAllPanes(TRUE, FALSE);
    const std::vector<int> parts = Parts();
    ASSERT_EQ(3u, parts.size());
    EXPECT_EQ(h + 16 + 5, parts[0]);                 // 11 / 2
    EXPECT_EQ(parts[0] + g + cxFixed + 6, parts[1]); // no share
    EXPECT_EQ(parts[1] + g + 16 + 6, parts[2]);      // the remaining 6
}

TEST_F(PaneStatusBar, InnerRectanglesLeaveTheGapAndBorders)
{
    CRect item, inner, progress;
    bar.GetItemRect(1, item);
    ASSERT_TRUE(bar.GetPaneInnerRect(1, inner, FALSE));
    ASSERT_TRUE(bar.GetPaneInnerRect(1, progress, TRUE));
    const int g = Border(2);
    const int h = Border(0);
    EXPECT_EQ(CRect(item.left + g, item.top + h + 1, item.right - g, item.bottom - h - 1), inner);
    EXPECT_EQ(inner.bottom - 1, progress.bottom);
    // Out of range: the framework's argument exception.
    EXPECT_THROW(bar.GetPaneBitmapItem(3), CInvalidArgException*);
}

TEST_F(PaneStatusBar, AProgressPaneStartsAfterThePercentageText)
{
    bar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 120);
    bar.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 120);
    bar.SetPaneText(1, L"copying");
    bar.SetPaneText(2, L"burning");
    bar.SetPaneProgress(1, TRUE);
    bar.SetPaneProgress(2, FALSE);
    bar.UpdateAllPanes(TRUE, TRUE);

    CClientDC dc(&bar);
    CFont* pOld = dc.SelectObject(bar.GetFont());
    CRect text(0, 0, 0, 0);
    dc.DrawText(L"999%", -1, &text, DT_CALCRECT | DT_SINGLELINE);
    dc.SelectObject(pOld);
    ASSERT_GT(text.Width(), 0);

    for (int pane = 1; pane <= 2; ++pane)
    {
        SCOPED_TRACE(pane);
        COXPaneStatusBar::ProgressItem* item = bar.GetPaneProgressItem(pane);
        ASSERT_NE(nullptr, item);
        ASSERT_TRUE(item->bCreated);
        HWND hProgress = item->progress.m_hWnd;
        ASSERT_TRUE(::IsWindow(hProgress));
        EXPECT_EQ(bar.m_hWnd, ::GetParent(hProgress));
        EXPECT_EQ(pane, ::GetDlgCtrlID(hProgress));
        EXPECT_FALSE(::GetWindowLongW(hProgress, GWL_EXSTYLE) & WS_EX_STATICEDGE);
        EXPECT_STREQ(L"", bar.GetPaneText(pane));
        CRect inner, placed;
        ASSERT_TRUE(bar.GetPaneInnerRect(pane, inner, TRUE));
        ::GetWindowRect(hProgress, placed);
        bar.ScreenToClient(placed);
        EXPECT_EQ(inner.left + (pane == 1 ? text.Width() : 0), placed.left);
        EXPECT_EQ(inner.right, placed.right);
        EXPECT_EQ(inner.top, placed.top);
        EXPECT_EQ(inner.bottom, placed.bottom);
    }
}

TEST_F(PaneStatusBar, ASmallBitmapGoesWhereItsAlignmentSays)
{
    const CRect inner = ShapePane(40, 20);
    ASSERT_EQ(40, inner.Width());
    ASSERT_EQ(20, inner.Height());
    CBitmap bitmap;
    MakeBitmap(bitmap, 16, 16, kRed);
    const struct
    {
        int alignment;
        CRect expected; // relative to the inner rectangle's top-left corner
    } cases[] = {
        {1, CRect(0, 0, 40, 20)}, {2, CRect(0, 2, 16, 18)},  {3, CRect(12, 2, 28, 18)}, {4, CRect(24, 2, 40, 18)},
        {5, CRect(0, 2, 16, 18)}, {6, CRect(12, 2, 28, 18)}, {7, CRect(24, 2, 40, 18)}, {9, CRect(0, 2, 16, 18)},
    };
    const CRect client = Client();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        bar.SetPaneBitmap(1, &bitmap, c.alignment, kKey);
        Canvas canvas(client.Width(), client.Height());
        canvas.Fill(RGB(255, 255, 255));
        bar.DrawPaneItem(&canvas.dc, 1, 0);
        CRect expected = c.expected;
        expected.OffsetRect(inner.TopLeft());
        EXPECT_EQ(expected, canvas.Drawn(RGB(255, 255, 255)));
        EXPECT_TRUE(canvas.Holds(expected, kRed));
        // A disabled pane shows no bitmap.
        Canvas disabled(client.Width(), client.Height());
        disabled.Fill(RGB(255, 255, 255));
        bar.DrawPaneItem(&disabled.dc, 1, SBPS_DISABLED);
        EXPECT_TRUE(disabled.Holds(CRect(0, 0, client.Width(), client.Height()), RGB(255, 255, 255)));
    }
}

TEST_F(PaneStatusBar, ALargeBitmapIsScaledOrCropped)
{
    const CRect inner = ShapePane(20, 16);
    ASSERT_EQ(20, inner.Width());
    ASSERT_EQ(16, inner.Height());
    // Red where the pane shows the bitmap at its own scale, blue beyond.
    CBitmap bitmap;
    MakeBitmap(bitmap, 32, 32, kBlue, CSize(20, 16), kRed);
    const CRect client = Client();
    auto draw = [&](int alignment)
    {
        bar.SetPaneBitmap(1, &bitmap, alignment, kKey);
        Canvas canvas(client.Width(), client.Height());
        canvas.Fill(RGB(255, 255, 255));
        bar.DrawPaneItem(&canvas.dc, 1, 0);
        EXPECT_EQ(inner, canvas.Drawn(RGB(255, 255, 255))) << alignment;
        return std::make_pair(canvas.Holds(inner, kRed), canvas.Pixels());
    };
    EXPECT_FALSE(draw(2).first); // the whole bitmap, scaled down: blue shows
    EXPECT_TRUE(draw(5).first);  // its top-left 20 x 16
    EXPECT_TRUE(draw(6).first);
    EXPECT_TRUE(draw(7).first);
    EXPECT_EQ(draw(2).second, draw(9).second);
}

// Transparent pixels show what is under them: a plain background in every alignment, and a
// background of distinct pixels unchanged where the bitmap is drawn at its own scale.
TEST_F(PaneStatusBar, TransparentPixelsKeepTheBackground)
{
    const CRect client = Client();
    for (const CSize pane : {CSize(40, 20), CSize(20, 16)})
    {
        const CRect inner = ShapePane(pane.cx, pane.cy);
        ASSERT_EQ(pane, inner.Size());
        for (const int size : {16, 32})
        {
            CBitmap bitmap;
            MakeBitmap(bitmap, size, size, kKey);
            for (int alignment = 1; alignment <= 7; ++alignment)
            {
                SCOPED_TRACE(testing::Message()
                             << pane.cx << "x" << pane.cy << " bitmap " << size << " alignment " << alignment);
                bar.SetPaneBitmap(1, &bitmap, alignment, kKey);
                Canvas plain(client.Width(), client.Height());
                plain.Fill(RGB(10, 200, 30));
                bar.DrawPaneItem(&plain.dc, 1, 0);
                EXPECT_TRUE(plain.Holds(CRect(0, 0, client.Width(), client.Height()), RGB(10, 200, 30)));

                const bool ownScale = alignment >= 5 || (alignment >= 2 && size <= pane.cy);
                if (!ownScale) continue;
                Canvas patterned(client.Width(), client.Height());
                patterned.Pattern();
                const std::vector<DWORD> before = patterned.Pixels();
                bar.DrawPaneItem(&patterned.dc, 1, 0);
                EXPECT_TRUE(before == patterned.Pixels());
            }
        }
    }
}

} // namespace
