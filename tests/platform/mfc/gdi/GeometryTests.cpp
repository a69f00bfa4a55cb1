// CPoint, CSize and CRect: members and operators against expected rectangles.
#include "afxwin_gdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

::testing::AssertionResult SameRect(const RECT& actual, int l, int t, int r, int b)
{
    // Edges are compared exactly as stored, with no normalising, so an inverted rectangle such as
    // (4, 3, 2, 1) matches only the same inverted result.
    if (actual.left == l && actual.top == t && actual.right == r && actual.bottom == b)
        return ::testing::AssertionSuccess();
    // The message carries both rectangles, so a caller needs to add only the name of its case.
    return ::testing::AssertionFailure() << "got (" << actual.left << "," << actual.top << "," << actual.right << ","
                                         << actual.bottom << ") expected (" << l << "," << t << "," << r << "," << b
                                         << ")";
}

// One row of the table below. The rectangle is built only when make is called from the checking
// loop, not when the table is set up.
struct RectCase
{
    const char* name;
    // std::function lets lambdas without captures and lambdas capturing base by reference share
    // one field. Because of those references a row must not outlive the test body.
    std::function<CRect()> make;
    // A plain RECT can be filled from a brace list, so the expected edges do not pass through the
    // CRect constructors under test.
    RECT expected;
};

TEST(Geometry, RectOperationsGiveExpectedRectangles)
{
    // 100 wide and 50 high. It is const and rows that modify a rectangle work on a copy, so the
    // order of the rows does not matter.
    const CRect base(10, 20, 110, 70);
    const RectCase cases[] = {
        {"copy from RECT",
         []
         {
             RECT r = {1, 2, 3, 4};
             return CRect(r);
         },
         {1, 2, 3, 4}},
        {"from LPCRECT",
         []
         {
             RECT r = {5, 6, 7, 8};
             return CRect(&r);
         },
         {5, 6, 7, 8}},
        {"point and size", [] { return CRect(CPoint(3, 4), CSize(10, 20)); }, {3, 4, 13, 24}},
        {"two points", [] { return CRect(CPoint(3, 4), CPoint(30, 40)); }, {3, 4, 30, 40}},
        {"InflateRect x,y",
         [&]
         {
             CRect r(base);
             // Both sides move outwards, so the width grows by twice the amount: 10-2, 20-3,
             // 110+2, 70+3 gives (8, 17, 112, 73).
             r.InflateRect(2, 3);
             return r;
         },
         {8, 17, 112, 73}},
        {"InflateRect size",
         [&]
         {
             CRect r(base);
             r.InflateRect(CSize(1, 1));
             return r;
         },
         {9, 19, 111, 71}},
        {"InflateRect l,t,r,b",
         [&]
         {
             CRect r(base);
             // Four separate amounts, each pushing its own edge outwards: 10-1, 20-2, 110+3, 70+4.
             r.InflateRect(1, 2, 3, 4);
             return r;
         },
         {9, 18, 113, 74}},
        {"InflateRect LPCRECT",
         [&]
         {
             CRect r(base);
             // Here the RECT is not an area but four edge amounts, so the result must equal that
             // of the l,t,r,b form.
             RECT d = {1, 2, 3, 4};
             r.InflateRect(&d);
             return r;
         },
         {9, 18, 113, 74}},
        {"DeflateRect x,y",
         [&]
         {
             CRect r(base);
             r.DeflateRect(2, 3);
             return r;
         },
         {12, 23, 108, 67}},
        {"DeflateRect l,t,r,b",
         [&]
         {
             CRect r(base);
             // The mirror image of inflating, with each edge moving inwards: 10+1, 20+2, 110-3,
             // 70-4.
             r.DeflateRect(1, 2, 3, 4);
             return r;
         },
         {11, 22, 107, 66}},
        {"DeflateRect LPCRECT",
         [&]
         {
             CRect r(base);
             RECT d = {1, 2, 3, 4};
             r.DeflateRect(&d);
             return r;
         },
         {11, 22, 107, 66}},
        {"OffsetRect x,y",
         [&]
         {
             CRect r(base);
             // Shifting moves opposite edges by the same distance, so the 100 by 50 size stays: x
             // goes from 10..110 to 0..100, y from 20..70 to 25..75.
             r.OffsetRect(-10, 5);
             return r;
         },
         {0, 25, 100, 75}},
        {"OffsetRect point",
         [&]
         {
             CRect r(base);
             r.OffsetRect(CPoint(1, 1));
             return r;
         },
         {11, 21, 111, 71}},
        {"OffsetRect size",
         [&]
         {
             CRect r(base);
             r.OffsetRect(CSize(2, 2));
             return r;
         },
         {12, 22, 112, 72}},
        {"MoveToXY",
         [&]
         {
             CRect r(base);
             // The arguments are the new top-left position, not a distance. The size is kept,
             // which puts the bottom-right corner at (100, 50).
             r.MoveToXY(0, 0);
             return r;
         },
         {0, 0, 100, 50}},
        {"NormalizeRect",
         []
         {
             // Inverted in both directions, so left must swap with right (50 and 10) and top with
             // bottom (60 and 20).
             CRect r(50, 60, 10, 20);
             r.NormalizeRect();
             return r;
         },
         {10, 20, 50, 60}},
        {"SetRect",
         []
         {
             CRect r;
             r.SetRect(1, 2, 3, 4);
             return r;
         },
         {1, 2, 3, 4}},
        {"SetRect points",
         []
         {
             CRect r;
             r.SetRect(CPoint(1, 2), CPoint(3, 4));
             return r;
         },
         {1, 2, 3, 4}},
        {"SetRectEmpty",
         [&]
         {
             CRect r(base);
             r.SetRectEmpty();
             return r;
         },
         {0, 0, 0, 0}},
        {"CopyRect",
         [&]
         {
             CRect r;
             r.CopyRect(&base);
             return r;
         },
         {10, 20, 110, 70}},
        {"IntersectRect",
         [&]
         {
             CRect r;
             // The overlap takes the larger left and top and the smaller right and bottom: max(10,
             // 50), max(20, 0), min(110, 200), min(70, 40).
             r.IntersectRect(&base, CRect(50, 0, 200, 40));
             return r;
         },
         {50, 20, 110, 40}},
        {"IntersectRect disjoint",
         [&]
         {
             // Starts with non-zero edges, so the expected zeros can come only from the call,
             // which must clear its target even when nothing overlaps.
             CRect r(1, 1, 2, 2);
             r.IntersectRect(&base, CRect(0, 0, 5, 5));
             return r;
         },
         {0, 0, 0, 0}},
        {"UnionRect",
         [&]
         {
             CRect r;
             // The union is the smallest rectangle around both, including the gap between them:
             // (0, 0) from the small one, (110, 70) from base.
             r.UnionRect(&base, CRect(0, 0, 5, 5));
             return r;
         },
         {0, 0, 110, 70}},
        {"SubtractRect",
         [&]
         {
             CRect r;
             // A part can be cut off only if what remains is still a rectangle. The second one
             // spans the full height of base (0..100 covers 20..70), so everything from x = 60 on
             // goes.
             r.SubtractRect(&base, CRect(60, 0, 200, 100));
             return r;
         },
         {10, 20, 60, 70}},
        {"operator+ point", [&] { return base + CPoint(1, 2); }, {11, 22, 111, 72}},
        {"operator- point", [&] { return base - CPoint(1, 2); }, {9, 18, 109, 68}},
        {"operator+ size", [&] { return base + CSize(1, 2); }, {11, 22, 111, 72}},
        {"operator- size", [&] { return base - CSize(1, 2); }, {9, 18, 109, 68}},
        {"operator+ LPCRECT inflates",
         [&]
         {
             RECT d = {1, 1, 1, 1};
             // A rectangle pointer as operand means edge amounts, so the edges move apart. A point
             // or size operand would shift the whole rectangle instead.
             return base + &d;
         },
         {9, 19, 111, 71}},
        {"operator- LPCRECT deflates",
         [&]
         {
             RECT d = {1, 1, 1, 1};
             // The edges move inwards by one each: 10+1, 20+1, 110-1, 70-1.
             return base - &d;
         },
         {11, 21, 109, 69}},
        {"operator&", [&] { return base & CRect(0, 0, 20, 30); }, {10, 20, 20, 30}},
        {"operator|", [&] { return base | CRect(0, 0, 20, 30); }, {0, 0, 110, 70}},
        {"operator+= point",
         [&]
         {
             CRect r(base);
             r += CPoint(1, 1);
             return r;
         },
         {11, 21, 111, 71}},
        {"operator-= size",
         [&]
         {
             CRect r(base);
             // A size operand shifts and leaves the dimensions alone, so all four edges drop by
             // one.
             r -= CSize(1, 1);
             return r;
         },
         {9, 19, 109, 69}},
        {"operator+= LPCRECT",
         [&]
         {
             CRect r(base);
             RECT d = {1, 2, 3, 4};
             // Must agree with the InflateRect LPCRECT row, which uses the same amounts.
             r += &d;
             return r;
         },
         {9, 18, 113, 74}},
        {"operator-= LPCRECT",
         [&]
         {
             CRect r(base);
             RECT d = {1, 2, 3, 4};
             r -= &d;
             return r;
         },
         {11, 22, 107, 66}},
        {"operator&=",
         [&]
         {
             CRect r(base);
             r &= CRect(0, 0, 20, 30);
             return r;
         },
         {10, 20, 20, 30}},
        {"operator|=",
         [&]
         {
             CRect r(base);
             r |= CRect(0, 0, 20, 30);
             return r;
         },
         {0, 0, 110, 70}},
        {"assign RECT",
         []
         {
             CRect r;
             RECT s = {4, 3, 2, 1};
             // Assignment copies the edges as they are. The source is inverted on purpose, to show
             // that nothing gets normalised on the way.
             r = s;
             return r;
         },
         {4, 3, 2, 1}},
        {"TopLeft writes through",
         [&]
         {
             CRect r(base);
             // The returned reference covers left and top only, so the rectangle grows to the
             // origin instead of moving there; right and bottom stay at 110 and 70.
             r.TopLeft() = CPoint(0, 0);
             return r;
         },
         {0, 0, 110, 70}},
        {"BottomRight writes through",
         [&]
         {
             CRect r(base);
             // Offset works on the referenced corner inside r: 110+5 and 70+5, with the top-left
             // corner untouched.
             r.BottomRight().Offset(5, 5);
             return r;
         },
         {10, 20, 115, 75}},
        {"CSize + LPCRECT", [&] { return CSize(1, 1) + &base; }, {11, 21, 111, 71}},
        {"CPoint - LPCRECT", [&] { return CPoint(1, 1) - &base; }, {9, 19, 109, 69}},
        {"MulDiv", [] { return CRect(10, 20, 30, 40).MulDiv(3, 2); }, {15, 30, 45, 60}},
    };
    // Rows are checked with EXPECT, so a failing one is reported by name and the rest still run.
    for (const RectCase& c : cases)
    {
        const RECT& e = c.expected;
        EXPECT_TRUE(SameRect(c.make(), e.left, e.top, e.right, e.bottom)) << c.name;
    }
}

TEST(Geometry, RectQueries)
{
    // Not const, because the end of the test writes into it through its pointer conversion.
    CRect rect(10, 20, 110, 70);
    EXPECT_EQ(100, rect.Width());
    EXPECT_EQ(50, rect.Height());
    EXPECT_EQ(CSize(100, 50), rect.Size());
    EXPECT_EQ(CPoint(10, 20), rect.TopLeft());
    EXPECT_EQ(CPoint(110, 70), rect.BottomRight());
    // The midpoint of each axis: (10+110)/2 = 60 and (20+70)/2 = 45.
    EXPECT_EQ(CPoint(60, 45), rect.CenterPoint());

    // Null means that all four edges are zero, while empty means that the width or height is zero
    // or less. A null rectangle is therefore also empty, but not the other way round.
    struct
    {
        CRect rect;
        BOOL empty;
        BOOL null;
    } emptiness[] = {
        {CRect(0, 0, 0, 0), TRUE, TRUE},
        {CRect(5, 5, 5, 10), TRUE, FALSE},   // no width
        {CRect(10, 10, 5, 20), TRUE, FALSE}, // inverted
        {CRect(0, 0, 1, 1), FALSE, FALSE},
    };
    for (auto& e : emptiness)
    {
        EXPECT_EQ(e.empty, e.rect.IsRectEmpty()) << e.rect.left << "," << e.rect.right;
        EXPECT_EQ(e.null, e.rect.IsRectNull()) << e.rect.left << "," << e.rect.right;
    }

    // Right and bottom edges are outside.
    struct
    {
        CPoint point;
        BOOL inside;
    } hits[] = {
        {CPoint(10, 20), TRUE},  {CPoint(109, 69), TRUE}, {CPoint(110, 50), FALSE},
        {CPoint(50, 70), FALSE}, {CPoint(9, 30), FALSE},
    };
    // (109, 69) is the last point inside, since left and top count as inside and x = 110 or y = 70
    // does not.
    for (auto& h : hits) EXPECT_EQ(h.inside, rect.PtInRect(h.point)) << h.point.x << "," << h.point.y;

    EXPECT_TRUE(rect == CRect(10, 20, 110, 70));
    EXPECT_FALSE(rect != CRect(10, 20, 110, 70));
    EXPECT_TRUE(rect != CRect(10, 20, 110, 71));
    EXPECT_TRUE(rect.EqualRect(CRect(10, 20, 110, 70)));

    // The conversions hand out the object's own storage.
    LPRECT lp = rect;
    // The cast to const selects the read-only conversion; without it the non-const one would be
    // used again.
    LPCRECT lpc = static_cast<const CRect&>(rect);
    // Equal addresses prove that no copy is involved, which is what lets Win32 calls fill a CRect
    // passed directly.
    EXPECT_EQ(static_cast<RECT*>(&rect), lp);
    EXPECT_EQ(static_cast<const RECT*>(&rect), lpc);
    ::SetRect(rect, 1, 2, 3, 4);
    // The values written by the API call must show up in the object itself.
    EXPECT_TRUE(SameRect(rect, 1, 2, 3, 4));
}

TEST(Geometry, PointAndSizeOperators)
{
    CPoint p(3, 4);
    EXPECT_EQ(CPoint(4, 6), p + CSize(1, 2));
    EXPECT_EQ(CPoint(2, 2), p - CSize(1, 2));
    EXPECT_EQ(CPoint(13, 24), p + CPoint(10, 20));
    EXPECT_EQ(CSize(-7, -16), p - CPoint(10, 20)); // point minus point is a size
    EXPECT_EQ(CPoint(-3, -4), -p);
    // From here p carries its value from step to step: (3,4) becomes (4,5), then (0,0), and the
    // three offsets add up to (2+1+1, 3+1+1) = (4,5) again.
    p += CSize(1, 1);
    EXPECT_EQ(CPoint(4, 5), p);
    p -= CPoint(4, 5);
    EXPECT_EQ(CPoint(0, 0), p);
    p.Offset(2, 3);
    p.Offset(CPoint(1, 1));
    p.Offset(CSize(1, 1));
    EXPECT_EQ(CPoint(4, 5), p);
    p.SetPoint(7, 8);
    EXPECT_TRUE(p == CPoint(7, 8));
    EXPECT_TRUE(p != CPoint(8, 7));

    // Packed mouse coordinates are signed 16-bit values.
    CPoint fromLParam(MAKELPARAM(static_cast<WORD>(-5), 300));
    // As a WORD, -5 is 0xFFFB. The constructor has to sign-extend it, or x would come out as
    // 65531.
    EXPECT_EQ(CPoint(-5, 300), fromLParam);

    CSize s(10, 20);
    EXPECT_EQ(CSize(11, 22), s + CSize(1, 2));
    EXPECT_EQ(CSize(9, 18), s - CSize(1, 2));
    EXPECT_EQ(CSize(-10, -20), -s);
    // A size combined with a point gives a point, whichever of the two the size is.
    EXPECT_EQ(CPoint(11, 21), s + CPoint(1, 1));
    EXPECT_EQ(CPoint(9, 19), s - CPoint(1, 1));
    s += CSize(5, 5);
    s -= CSize(1, 1);
    // The two steps before it add up to +4 on each axis: 10+5-1 and 20+5-1.
    EXPECT_EQ(CSize(14, 24), s);
    EXPECT_EQ(CSize(3, 4), CSize(CPoint(3, 4)));
    EXPECT_EQ(CPoint(3, 4), CPoint(CSize(3, 4)));
    // The low word becomes cx and the high word cy, in the order MAKELONG packs them.
    EXPECT_EQ(CSize(7, 9), CSize(static_cast<DWORD>(MAKELONG(7, 9))));
}

} // namespace
