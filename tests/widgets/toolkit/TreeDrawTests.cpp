// Rows of the multi-column tree painted through DrawItem into a memory canvas: highlight colours by
// focus and state, grid lines, the property look's indentation and the expand button.
#include "widgets/toolkit/OXTreeCtrl.h"
#include "support/PixelCapture.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using testsupport::HostOptions;
using testsupport::MemoryCanvas;
using treetest::TreeHost;

namespace
{

// DrawItem is called directly with a hand-made DRAWITEMSTRUCT, so a test decides the row, the
// state and the target itself. Each test calls Make first, then Draw, then reads pixels from the
// canvas.
struct TreeDrawFixture : public ::testing::Test
{
    std::unique_ptr<TreeHost> host;
    COXTreeCtrl tree;
    HTREEITEM category = NULL;
    HTREEITEM property = NULL;

    // Lays out row 0 as the category and row 1 as the property below it. Column 0 covers x 0 to
    // 119 and column 1 covers x 120 to 269; the fixed x values in the tests rest on these widths.
    // A failed ASSERT leaves only this method, not the calling test.
    void Make(DWORD treeStyle, DWORD exStyle, bool propertyLook = false)
    {
        host.reset(new TreeHost(HostOptions().Visible().Topmost().At(40, 40, 360, 240)));
        ASSERT_TRUE(::IsWindow(host->m_hWnd));
        // The look is a setting of the host, made before the tree exists so that it holds from the
        // first paint.
        host->propertyLook = propertyLook;
        ASSERT_TRUE(host->BringToFront());
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | treeStyle, CRect(0, 0, 320, 200), host.get(), treetest::kTreeId,
                                exStyle | OXTVS_COLUMNHEADER));
        tree.SetColumnWidth(0, 120);
        tree.InsertColumn(1, L"Value", LVCFMT_LEFT, 150);
        category = tree.InsertItem(L"Category");
        property = tree.InsertItem(L"Property", category);
        tree.SetItemText(property, L"v", 1);
        tree.SetItemText(category, L"c", 1);
        tree.Expand(category, TVE_EXPAND);
        ASSERT_EQ(2, tree.GetItemCount());
    }
    void TearDown() override
    {
        // The child window goes first, while its parent and its C++ object are both alive.
        if (::IsWindow(tree.m_hWnd)) tree.DestroyWindow();
        host.reset();
    }
    CRect RowRect(int row)
    {
        CRect rect;
        // The base class call takes a row number; the tree's own GetItemRect takes an item handle.
        tree.CListCtrl::GetItemRect(row, &rect, LVIR_BOUNDS);
        return rect;
    }
    void Draw(int row, UINT state, MemoryCanvas& canvas)
    {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = treetest::kTreeId;
        dis.itemID = row;
        dis.itemAction = ODA_DRAWENTIRE;
        // The state comes from the caller and not from the tree's selection, so a test can paint a
        // row as selected without selecting it.
        dis.itemState = state;
        dis.hwndItem = tree.m_hWnd;
        dis.hDC = canvas.dc();
        // The rectangle is in the tree's client coordinates and the canvas has the same origin, so
        // a pixel is read at the place where the window would show it.
        dis.rcItem = RowRect(row);
        dis.itemData = reinterpret_cast<ULONG_PTR>(tree.GetItemFromIndex(row));
        tree.DrawItem(&dis);
    }
    void Focus(CWnd& window)
    {
        window.SetFocus();
        ASSERT_EQ(window.m_hWnd, ::GetFocus());
    }
};

// Where this colour is still found after a Draw, nothing was painted.
const COLORREF kCanvas = RGB(1, 2, 3); // a colour no painter uses

TEST_F(TreeDrawFixture, FocusedSelectedRowIsHighlightedInEveryCellWithRowSelect)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT, OXTVS_ROWSELECT);
    Focus(tree);
    MemoryCanvas canvas(320, 200, kCanvas);
    Draw(1, ODS_SELECTED | ODS_FOCUS, canvas);
    const CRect row = RowRect(1);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    // Column 0 ends at 120, so x 117 lies just inside its right edge. x 260 further on lies in
    // column 1, which ends at 270.
    EXPECT_EQ(highlight, canvas.Pixel(117, row.top + 1));          // column 0, right of the text
    EXPECT_EQ(highlight, canvas.Pixel(120 + 140, row.top + 1));    // column 1
    EXPECT_EQ(highlight, canvas.Pixel(120 + 140, row.bottom - 2)); // ... down to the row's bottom
    EXPECT_NE(highlight, canvas.Pixel(row.left + 2, row.top + 1)); // not the indentation
    // Only row 1 was drawn, so the pixel above it belongs to row 0 and must keep the canvas
    // colour.
    EXPECT_EQ(kCanvas, canvas.Pixel(10, row.top - 1));             // nothing outside the row
    EXPECT_GT(canvas.CountColour(row, ::GetSysColor(COLOR_HIGHLIGHTTEXT)), 0);
}

TEST_F(TreeDrawFixture, UnfocusedSelectionShowsButtonFaceAndDisabledCellsToo)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0);
    // The focus moves to the host, which makes the tree's selection an unfocused one.
    Focus(*host);
    MemoryCanvas canvas(320, 200, kCanvas);
    Draw(0, ODS_SELECTED, canvas);
    const CRect row = RowRect(0);
    CRect text;
    ASSERT_TRUE(tree.GetItemRect(category, &text, TRUE));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(face, canvas.Pixel(text.left + 1, row.top + 1));
    // OXTVS_ROWSELECT is missing here, so the selection colour stops at column 0 and the second
    // cell keeps the window colour.
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), canvas.Pixel(120 + 140, row.top + 1)); // no row select
    EXPECT_GT(canvas.CountColour(CRect(text.left, row.top, text.right, row.bottom), ::GetSysColor(COLOR_WINDOWTEXT)),
              0);

    // Without TVS_SHOWSELALWAYS an unfocused selection is not shown.
    tree.ModifyTreeStyle(TVS_SHOWSELALWAYS, 0);
    // Refilling is needed before each new Draw; pixels left from the last one could otherwise
    // satisfy the checks.
    canvas.Fill(kCanvas);
    Draw(0, ODS_SELECTED, canvas);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), canvas.Pixel(text.left + 1, row.top + 1));

    tree.EnableWindow(FALSE);
    canvas.Fill(kCanvas);
    // Row 1 is drawn with no state bits, so the button face in both columns comes from the
    // disabled window alone.
    Draw(1, 0, canvas);
    const CRect second = RowRect(1);
    EXPECT_EQ(face, canvas.Pixel(120 + 140, second.top + 1));
    EXPECT_EQ(face, canvas.Pixel(117, second.top + 1));
}

TEST_F(TreeDrawFixture, GridLineRunsAlongTheRowBottomAcrossTheClientWidth)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT, OXTVS_HGRID | OXTVS_VGRID | OXTVS_FULLWIDTHGRID);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The two grid directions get different colours, so that a pixel tells which line it belongs
    // to.
    tree.SetHorzGridColor(face);
    tree.SetVertGridColor(RGB(200, 0, 0));
    MemoryCanvas canvas(320, 200, kCanvas);
    Draw(1, 0, canvas);
    const CRect row = RowRect(1);
    CRect client;
    tree.GetClientRect(&client);
    // The rectangle's bottom is exclusive, so bottom - 1 is the row's last pixel line. The right
    // end of the client area lies beyond the last column's edge at 270 and is reached because of
    // OXTVS_FULLWIDTHGRID.
    EXPECT_EQ(face, canvas.Pixel(0, row.bottom - 1));
    EXPECT_EQ(face, canvas.Pixel(client.right - 1, row.bottom - 1));
    EXPECT_EQ(face, canvas.Pixel(200, row.bottom - 1));
    // One pixel higher the colour is gone: the line is a single pixel thick.
    EXPECT_NE(face, canvas.Pixel(200, row.bottom - 2));
    EXPECT_EQ(kCanvas, canvas.Pixel(200, row.bottom));         // the next row is not touched
    EXPECT_EQ(RGB(200, 0, 0), canvas.Pixel(119, row.top + 2)); // column 0's right edge less one
    // Column 1 ends at 120 + 150 = 270, and its line too is drawn one pixel inside that edge.
    EXPECT_EQ(RGB(200, 0, 0), canvas.Pixel(269, row.top + 2));
}

TEST_F(TreeDrawFixture, PropertyLookStartsCategoriesAndPropertiesAtOneX)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT, OXTVS_ROWSELECT | OXTVS_HGRID, true);
    ASSERT_TRUE(tree.IsPropertyLook());
    CRect categoryText, propertyText;
    ASSERT_TRUE(tree.GetItemRect(category, &categoryText, TRUE));
    ASSERT_TRUE(tree.GetItemRect(property, &propertyText, TRUE));
    EXPECT_EQ(categoryText.left, propertyText.left);
    // The property is on the second level but is indented by one step only, the same as its
    // category.
    EXPECT_EQ(tree.GetIndent(), tree.GetItemIndent(tree.GetXItem(property)));

    MemoryCanvas canvas(320, 200, kCanvas);
    Draw(1, 0, canvas);
    const CRect row = RowRect(1);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), canvas.Pixel(row.left + 1, row.top + 1)); // indentation area

    // Without the property look the property sits one level further in.
    host->propertyLook = false;
    ASSERT_TRUE(tree.GetItemRect(property, &propertyText, TRUE));
    // The category's left edge was measured under the property look and serves as the base:
    // without the look the property starts one indent to its right.
    EXPECT_EQ(categoryText.left + tree.GetIndent(), propertyText.left);
}

TEST_F(TreeDrawFixture, ExpandButtonIsAtLeastNinePixelsWithItsSign)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT, 0);
    tree.Expand(category, TVE_COLLAPSE);
    MemoryCanvas canvas(320, 200, kCanvas);
    Draw(0, 0, canvas);
    const CRect row = RowRect(0);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The box starts inside out, so the first matching pixel sets all four sides.
    CRect box(1000, 1000, -1, -1);
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = row.left; x < row.left + tree.GetIndent(); ++x)
            if (canvas.Pixel(x, y) == shadow)
            {
                box.left = std::min(box.left, static_cast<LONG>(x));
                box.top = std::min(box.top, static_cast<LONG>(y));
                // Right and bottom are kept exclusive, so Width counts pixels: a button from x 5
                // to x 13 gives 5 and 14, thus 9.
                box.right = std::max(box.right, static_cast<LONG>(x + 1));
                box.bottom = std::max(box.bottom, static_cast<LONG>(y + 1));
            }
    // Half the row's height, but never under nine: a row 17 high gives 8 and so 9, a row 24 high
    // gives 12.
    const int side = std::max(9, row.Height() * 5 / 10);
    EXPECT_EQ(side, box.Width());
    EXPECT_EQ(side, box.Height());
    const COLORREF sign = ::GetSysColor(COLOR_WINDOWTEXT);
    const int cx = box.left + box.Width() / 2;
    const int cy = box.top + box.Height() / 2;
    EXPECT_EQ(sign, canvas.Pixel(cx, cy));
    // Two pixels below the top edge only the upright stroke can be met. It tells the plus from the
    // minus, whose stroke runs through the centre line alone.
    EXPECT_EQ(sign, canvas.Pixel(cx, box.top + 2)); // the plus of a collapsed item

    tree.Expand(category, TVE_EXPAND);
    canvas.Fill(kCanvas);
    Draw(0, 0, canvas);
    EXPECT_NE(sign, canvas.Pixel(cx, box.top + 2)); // a minus once expanded
    EXPECT_EQ(sign, canvas.Pixel(cx - 2, cy));
}

TEST_F(TreeDrawFixture, ColumnWidthFitsTheWidestCell)
{
    Make(TVS_HASBUTTONS | TVS_LINESATROOT, 0);
    CClientDC dc(&tree);
    CFont* old = dc.SelectObject(tree.GetFont());
    // The property is one level deeper and so pays two indents against the category's one. With an
    // indent of 16 and texts 45 and 50 wide, that is 77 against 66, and the column becomes 77 + 6
    // = 83.
    const int property = dc.GetTextExtent(L"Property").cx + 2 * tree.GetIndent();
    const int category = dc.GetTextExtent(L"Category").cx + tree.GetIndent();
    dc.SelectObject(old);
    EXPECT_EQ(std::max(property, category) + 6, tree.CalcColumnWidth(0));
    ASSERT_TRUE(tree.AutoSizeColumn(0));
    EXPECT_EQ(tree.CalcColumnWidth(0), tree.GetColumnWidth(0));
    EXPECT_FALSE(tree.AutoSizeColumn(5));
    tree.DeleteAllItems();
    // With no items only the margin of 6 remains, so the header's caption does not count towards
    // the width.
    EXPECT_EQ(6, tree.CalcColumnWidth(1));
}

} // namespace
