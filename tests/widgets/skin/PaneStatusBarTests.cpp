// COXPaneStatusBar on a real frame: the stretch panes' shares, the progress pane, where and how a
// pane's bitmap is drawn (destination, scaling or cropping, transparent pixels), and the pixels the
// status-bar skins of the three looks paint against the looks' colours.
#include <afxext.h>
#include "widgets/skin/OXPaneStatusBar.h"
#include "widgets/skin/OXSkinXP.h"
#include "widgets/skin/OXStatusbarSkin.h"
#include "support/DialogTemplate.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Checks pane layout and painting by drawing into memory and comparing exact pixels. The base
// fixture builds a hidden dialog, a child frame in it and a three-pane bar in the frame; the tests
// set pane widths, texts and bitmaps, then read back rectangles or have a pane or a skin paint on
// a Canvas. A Canvas is first filled with a colour or pattern known to the test, so a pixel that
// was wrongly painted or wrongly left alone stands out. The skin fixture builds on the same window
// tree with fixed pane widths, a Caps Lock pane and a 21-pixel bar, on which its grip and
// separator coordinates depend.
const COLORREF kKey = RGB(255, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

class BarFrame : public CFrameWnd
{
public:
    // CFrameWnd's own version deletes the object, but the frame here is a member of the fixture,
    // so that delete would hit memory that never came from new.
    void PostNcDestroy() override {}
};

// A memory picture of the bar's client area, with direct access to its pixels.
class Canvas
{
public:
    // Creates a 32-bit DIB section and keeps it selected in dc for the object's whole life. GDI
    // draws through dc while m_bits points at the same pixels, so no copy is needed to read them.
    Canvas(int cx, int cy) : m_cx(cx), m_cy(cy)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        // A negative height makes the bitmap top-down: row 0 is the top one, which lets At use y
        // as the row index without flipping it.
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
    // Reads one pixel in client coordinates. There is no range check, so x and y must lie inside
    // the canvas.
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        // Rows of 32-bit pixels have no padding, so the row stride is exactly m_cx. The DWORD
        // holds red in bits 16 to 23 while a COLORREF holds it in the low byte, hence the swap:
        // 0x00FF0000 in memory becomes RGB(255, 0, 0).
        const DWORD v = m_bits[y * m_cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Copies the pixels as they are now, so the snapshot stays valid when the canvas is painted
    // again or destroyed.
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
        // Starts inside out so that the first differing pixel sets all four sides. If nothing
        // differs the box stays inverted and equals no real rectangle, so a comparison with an
        // expected one fails.
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = 0; y < m_cy; ++y)
            for (int x = 0; x < m_cx; ++x)
                if (At(x, y) != background)
                {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    // Right and bottom are exclusive as in other Windows rectangles: a lone pixel
                    // at (12, 2) gives (12, 2, 13, 3).
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    // Stops at the first pixel of another colour. An empty area counts as holding the colour, so
    // callers need a rectangle they know to have some size.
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
    // The bitmap is made for the screen DC, not the memory DC: a new memory DC holds a 1 x 1
    // monochrome bitmap, and one compatible with it would lose the colours.
    bitmap.CreateCompatibleBitmap(&screen, cx, cy);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, cx, cy, colour);
    if (part.cx > 0) dc.FillSolidRect(0, 0, part.cx, part.cy, partColour);
    // A bitmap can be selected into one DC at a time, so it is released here for the drawing code
    // that will use it next.
    dc.SelectObject(pOld);
}

// Owns the window tree that the tests share, and the helpers that measure the native control. The
// bar begins as 400 x 24 with three separator panes, and tests reshape it as they need.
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
        // Destroying the dialog takes its child windows, the frame and the bar, with it while
        // their C++ objects still exist.
        if (dialog.m_hWnd != NULL) dialog.DestroyWindow();
    }
    std::vector<int> Parts()
    {
        int rights[8] = {};
        // The control answers with the number of parts and fills in their right edges in client
        // coordinates. The buffer has room for 8, well above the three panes used here.
        const int n = static_cast<int>(bar.SendMessage(SB_GETPARTS, 8, reinterpret_cast<LPARAM>(rights)));
        return std::vector<int>(rights, rights + n);
    }
    // Index 0 is the horizontal border, 1 the vertical border and 2 the gap between panes. The
    // tests ask the control for these, so their expectations don't depend on fixed border sizes.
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
        // Each round corrects by the difference still measured, and the second picks up what the
        // first left over, for example after the stretch style is gone. Callers assert the
        // returned size, since nothing here stops on a miss.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_TRUE(bar.GetPaneInnerRect(1, inner, FALSE));
            UINT nID, nStyle;
            int cxText;
            bar.GetPaneInfo(1, nID, nStyle, cxText);
            // The text width is changed by the shortfall of the inner rectangle: if a text width
            // of 34 gives an inner width of 30 and 40 is wanted, the new text width is 34 + 40 -
            // 30 = 44.
            bar.SetPaneInfo(1, nID, nStyle & ~SBPS_STRETCH, cxText + cx - inner.Width());
            CRect window;
            bar.GetWindowRect(window);
            bar.SetWindowPos(NULL, 0, 0, window.Width(), window.Height() + cy - inner.Height(),
                             SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
            // Passing TRUE first recalculates the pane rectangles, so the next measurement sees
            // the new width and height.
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
    // Moves the rectangle to the origin, because the window rectangle comes in screen coordinates
    // while part edges are relative to the bar.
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
    // The rectangle for a progress control ends one pixel higher than the one for text and
    // bitmaps.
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
    // The flag decides whether a percentage is shown beside the control: pane 1 has it and pane 2
    // doesn't, so the loop below can compare both placements.
    bar.SetPaneProgress(1, TRUE);
    bar.SetPaneProgress(2, FALSE);
    bar.UpdateAllPanes(TRUE, TRUE);

    CClientDC dc(&bar);
    // The width must be measured in the bar's own font; a fresh DC has the system font selected,
    // which would give another offset.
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
        // The texts set above are gone from the panes once these show progress.
        EXPECT_STREQ(L"", bar.GetPaneText(pane));
        CRect inner, placed;
        ASSERT_TRUE(bar.GetPaneInnerRect(pane, inner, TRUE));
        ::GetWindowRect(hProgress, placed);
        bar.ScreenToClient(placed);
        // Pane 1 loses the width of "999%" on its left, whereas pane 2's control starts at the
        // inner edge. The other three sides match the inner rectangle for both.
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
    // Alignment 1 stretches the bitmap over the whole pane. The others keep its 16 x 16 size,
    // centred vertically at (20 - 16) / 2 = 2, with a left edge of 0, (40 - 16) / 2 = 12 or 40 -
    // 16 = 24. The value 9, outside 1 to 7, lands where 2 does.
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
        // The bounding box shows that nothing was painted outside the expected place, and the next
        // check that there are no holes inside it.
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
    // The red part is exactly the pane's size, so an all-red pane means the top-left corner was
    // copied unscaled. Scaling 32 x 32 down to 20 x 16 shrinks the red to about 12 x 8 and brings
    // blue into view.
    MakeBitmap(bitmap, 32, 32, kBlue, CSize(20, 16), kRed);
    const CRect client = Client();
    auto draw = [&](int alignment)
    {
        bar.SetPaneBitmap(1, &bitmap, alignment, kKey);
        Canvas canvas(client.Width(), client.Height());
        canvas.Fill(RGB(255, 255, 255));
        bar.DrawPaneItem(&canvas.dc, 1, 0);
        EXPECT_EQ(inner, canvas.Drawn(RGB(255, 255, 255))) << alignment;
        // The first value tells whether the pane is entirely red; the second holds the pixels, for
        // comparing two alignments exactly.
        return std::make_pair(canvas.Holds(inner, kRed), canvas.Pixels());
    };
    EXPECT_FALSE(draw(2).first); // the whole bitmap, scaled down: blue shows
    EXPECT_TRUE(draw(5).first);  // its top-left 20 x 16
    // Centre and right alignment also crop from the top-left corner once the bitmap is larger than
    // the pane; otherwise blue would appear here.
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
            // The whole bitmap has the transparent colour, so drawing it must leave the canvas
            // exactly as it was.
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

                // Alignments 5 to 7 crop and don't scale, 2 to 4 scale when the bitmap is too
                // large, and 1 stretches. Comparing heights is enough because the bitmaps are
                // square and both panes are wider than high: size 16 fits the 20 x 16 pane, size
                // 32 fits neither.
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

// The lock keys as the thread sees them, set for a test and given back after it.
class KeyState
{
public:
    KeyState() { ::GetKeyboardState(m_saved); }
    // Runs even when a failed assertion leaves the test early, so a changed lock state doesn't
    // carry over into the next test.
    ~KeyState() { ::SetKeyboardState(m_saved); }
    void Toggle(int nKey, bool bOn)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        // The low bit of a key's byte is its toggle state and the high bit means held down, so 1
        // reads as a lit lock key that nobody is pressing.
        keys[nKey] = bOn ? 1 : 0;
        ::SetKeyboardState(keys);
    }

private:
    BYTE m_saved[256];
};

// Gives all three panes fixed widths so that the skin tests can work out edges by coordinate.
// SetUp runs the base version first because it needs the bar's window, then replaces the
// indicators.
class StatusbarSkins : public PaneStatusBar
{
protected:
    void SetUp() override
    {
        PaneStatusBar::SetUp();
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_SEPARATOR};
        ASSERT_TRUE(bar.SetIndicators(indicators, 3));
        bar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NORMAL, 100);
        bar.SetPaneInfo(1, ID_INDICATOR_CAPS, SBPS_NORMAL, 40);
        bar.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 100);
        bar.SetPaneText(1, L"CAPS");
        // A sizable frame, and a bar 21 pixels high.
        frame.ModifyStyle(0, WS_THICKFRAME, SWP_FRAMECHANGED);
        bar.SetWindowPos(NULL, 0, 0, 400, 21, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_EQ(21, Client().Height());
    }
    // The pane's rectangle as the skins take it (the last pane ends after its text width).
    CRect Pane(int nIndex)
    {
        CRect rect;
        bar.GetItemRect(nIndex, rect);
        // 100 is the text width SetUp gives pane 2 and 6 the padding a pane adds to it, so the
        // pane's rectangle is 106 wide. A change to that width in SetUp has to be repeated here.
        if (nIndex == 2) rect.right = rect.left + 100 + 6;
        return rect;
    }
    // Matches colours exactly, so blended pixels, such as smoothed text edges, don't count.
    int Count(const Canvas& canvas, const CRect& area, COLORREF colour)
    {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (canvas.At(x, y) == colour) ++n;
        return n;
    }
};

TEST_F(StatusbarSkins, OfficeXPPaintsFaceFramesAndLitKeys)
{
    COXSkinXP look;
    COXStatusbarSkinXP* skin = dynamic_cast<COXStatusbarSkinXP*>(look.GetStatusbarSkin());
    ASSERT_NE(nullptr, skin);
    const CRect client = Client();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    const COLORREF disabled = look.GetDisabledTextColor();
    // The Caps Lock check tells the two states apart by colour alone, so it would mean nothing if
    // both colours were equal.
    ASSERT_NE(text, disabled);

    KeyState keys;
    for (const bool bCaps : {true, false})
    {
        SCOPED_TRACE(bCaps ? "Caps Lock on" : "Caps Lock off");
        keys.Toggle(VK_CAPITAL, bCaps);
        Canvas canvas(client.Width(), client.Height());
        canvas.Fill(kKey);
        skin->DrawBackground(&canvas.dc, &bar);
        skin->DrawPaneBorders(&canvas.dc, &bar);
        EXPECT_EQ(face, canvas.At(Pane(0).left + 5, Pane(0).top + 5));
        // The canvas began entirely in the key colour, so finding none left proves that the
        // background covered the full client area.
        EXPECT_EQ(0, Count(canvas, client, kKey));
        for (int i = 0; i < 3; ++i)
        {
            const CRect pane = Pane(i);
            EXPECT_EQ(look.GetPaneBorderColor(), canvas.At(pane.left, pane.top + 3)) << i;
            EXPECT_EQ(look.GetPaneBorderColor(), canvas.At(pane.right - 1, pane.bottom - 1)) << i;
            EXPECT_EQ(look.GetPaneBorderColor(), canvas.At(pane.left + 3, pane.top)) << i;
        }
        CRect caps = Pane(1);
        // Leaves out the one-pixel frame so that its colour can't be counted as text.
        caps.DeflateRect(1, 1);
        EXPECT_GT(Count(canvas, caps, bCaps ? text : disabled), 0);
        EXPECT_EQ(0, Count(canvas, caps, bCaps ? disabled : text));
    }
}

TEST_F(StatusbarSkins, OfficeXPGripIsTwentyPixelsOfDiagonals)
{
    COXSkinXP look;
    COXStatusbarSkin* skin = look.GetStatusbarSkin();
    const CRect client = Client();
    const int r = client.right;
    const int b = client.bottom;
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF white = RGB(255, 255, 255);
    Canvas canvas(client.Width(), client.Height());
    canvas.Fill(kKey);
    skin->DrawGripper(&canvas.dc, &bar);
    // The 21-pixel bar's grip square is 20 wide.
    EXPECT_NE(kKey, canvas.At(r - 20, 0));
    EXPECT_EQ(kKey, canvas.At(r - 21, 0));
    // Diagonals run up and to the right from the bottom edge, 4 pixels apart. For k = 4 the shadow
    // pixels are (r - 3, b - 1), (r - 2, b - 2) and (r - 1, b - 3), each with a white one directly
    // to its left.
    for (int k = 4; k < 20; k += 4)
    {
        SCOPED_TRACE(k);
        for (int step = 1; step < k; ++step)
        {
            EXPECT_EQ(shadow, canvas.At(r - k + step, b - step));
            EXPECT_EQ(white, canvas.At(r - k - 1 + step, b - step));
        }
    }
    // This point lies above the longest diagonal, k = 16, so plain face colour shows.
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), canvas.At(r - 18, 2));

    // No grip in a maximised frame, nor in one of fixed size.
    for (const bool bMaximized : {true, false})
    {
        SCOPED_TRACE(bMaximized ? "maximised" : "fixed size");
        if (bMaximized)
            frame.ModifyStyle(0, WS_MAXIMIZE);
        else
            frame.ModifyStyle(WS_MAXIMIZE | WS_THICKFRAME, 0);
        Canvas none(client.Width(), client.Height());
        none.Fill(kKey);
        skin->DrawGripper(&none.dc, &bar);
        EXPECT_EQ(client.Width() * client.Height(), Count(none, client, kKey));
    }
}

TEST_F(StatusbarSkins, Office2003PaintsGradientSeparatorsAndDots)
{
    COXSkin2003 look;
    COXStatusbarSkin2003* skin = dynamic_cast<COXStatusbarSkin2003*>(look.GetStatusbarSkin());
    ASSERT_NE(nullptr, skin);
    const CRect client = Client();
    const COLORREF back = look.GetStatusbarBackgroundColor();
    const COLORREF white = RGB(255, 255, 255);
    ASSERT_NE(white, back);
    Canvas canvas(client.Width(), client.Height());
    canvas.Fill(kKey);
    skin->DrawBackground(&canvas.dc, &bar);
    skin->DrawPaneBorders(&canvas.dc, &bar);
    skin->DrawGripper(&canvas.dc, &bar);
    // 20 pixels into the first pane keeps the samples clear of the separators at the pane edges.
    const int x = Pane(0).left + 20;
    EXPECT_EQ(look.GetStatusbarTopEdgeColor(), canvas.At(x, 0));
    EXPECT_EQ(back, canvas.At(x, 3));
    EXPECT_EQ(back, canvas.At(x, client.bottom - 6));
    EXPECT_EQ(back, canvas.At(x, client.bottom - 5));
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const CRect pane = Pane(i);
        for (int y = pane.top + 2; y < pane.bottom - 2; ++y)
        {
            EXPECT_EQ(look.GetSeparatorColor(), canvas.At(pane.right, y));
            // The white line is the separator moved one pixel right and one down, which gives it
            // an etched look.
            EXPECT_EQ(white, canvas.At(pane.right + 1, y + 1));
        }
    }
    // Dots on the grip where i + j >= 2: WINDOW with the gripper colour up and left of it.
    const int s = 20;
    const int left = client.right - s;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            SCOPED_TRACE(testing::Message() << i << "," << j);
            const int dx = left + 7 + 4 * i;
            const int dy = client.top + 7 + 4 * j;
            // Six of the nine positions qualify, forming a triangle in the lower right corner. For
            // i = 2, j = 0 the dot is at (left + 15, top + 7), and the pixel at (dx, dy) has the
            // gripper colour, not the window colour.
            if (i + j >= 2)
            {
                EXPECT_EQ(::GetSysColor(COLOR_WINDOW), canvas.At(dx + 1, dy + 1));
                EXPECT_EQ(look.GetGripperColor(), canvas.At(dx - 1, dy - 1));
                EXPECT_EQ(look.GetGripperColor(), canvas.At(dx, dy));
            }
            else
                EXPECT_NE(::GetSysColor(COLOR_WINDOW), canvas.At(dx + 1, dy + 1));
        }
}

TEST_F(StatusbarSkins, ClassicKeepsTheControlsPaintingWithTheItemsOnTop)
{
    // Without a skinned application the bar paints through a Classic skin of its own.
    ASSERT_NE(nullptr, dynamic_cast<COXStatusbarSkinClassic*>(bar.GetStatusbarSkin()));
    CBitmap bitmap;
    MakeBitmap(bitmap, 16, 16, kRed);
    bar.SetPaneBitmap(2, &bitmap, COXPaneStatusBar::alignLeft, kKey);
    bar.SetPaneText(0, L"MMMM");
    // This test copies pixels from the bar's real window, so the window has to be visible and
    // uncovered; the dialog is otherwise never shown.
    dialog.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // RDW_UPDATENOW paints before the call returns, so the copy below gets the finished picture
    // without a message loop.
    bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const CRect client = Client();
    Canvas canvas(client.Width(), client.Height());
    CClientDC dc(&bar);
    ASSERT_TRUE(canvas.dc.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY));
    // The control's own text in its first pane, the bitmap on top in the last one.
    EXPECT_GT(Count(canvas, Pane(0), ::GetSysColor(COLOR_BTNTEXT)), 0);
    CRect inner;
    ASSERT_TRUE(bar.GetPaneInnerRect(2, inner, FALSE));
    // The bitmap keeps its 16-pixel width, and its height is limited by the pane: an inner height
    // of 14 would give 16 * 14 = 224 red pixels.
    EXPECT_EQ(16 * std::min<int>(16, inner.Height()), Count(canvas, inner, kRed));
}

} // namespace
