// CDriveInfo: the legend's units, and the pie's slices drawn into memory from injected counts.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "portable/DriveInfo.h"
#include "support/HostWindow.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"

namespace
{
// Must be 64-bit: 8 * GiB, used throughout the tests, does not fit in 32 bits.
const ULONGLONG GiB = 1ULL << 30;

// A capacity bar whose drive reports the counts the test gives it.
class FixedDrive : public CDriveInfo
{
public:
    // In bytes. free must not exceed total, because used is reported as their unsigned difference
    // and would wrap around.
    ULONGLONG total = 0, free = 0;
    int queries = 0;

protected:
    void QuerySpace(ULONGLONG* pTotal, ULONGLONG* pUsed, ULONGLONG* pFree) override
    {
        ++queries;
        *pTotal = total;
        *pFree = free;
        *pUsed = total - free;
    }
};

// The unit changes just above a boundary, not on it: 1073741824 bytes still read 1024.00 MB and
// one byte more reads 1.00 GB. KB is the smallest unit, so 512 bytes read 0.50 KB and zero reads
// 0.00 KB.
TEST(DriveInfoLegend, EachSizeTakesTheUnitItsValueCallsFor)
{
    struct Case
    {
        ULONGLONG bytes;
        const wchar_t* text;
    } cases[] = {
        {1073741824ULL, L"Used: 1024.00 MB"},
        {1073741825ULL, L"Used: 1.00 GB"},
        {1048576ULL, L"Used: 1024.00 KB"},
        {1048577ULL, L"Used: 1.00 MB"},
        {8 * GiB, L"Used: 8.00 GB"},
        {GiB + GiB / 2 + 1048575, L"Used: 1.50 GB"}, // whole mebibytes only
        {512, L"Used: 0.50 KB"},
        {0, L"Used: 0.00 KB"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.text, CDriveInfo::FormatSize(L"Used", c.bytes)) << c.bytes;
    EXPECT_STREQ(L"Capacity: 2.00 GB", CDriveInfo::FormatSize(L"Capacity", 2 * GiB + 1));
    EXPECT_STREQ(L"Free: 3.00 MB", CDriveInfo::FormatSize(L"Free", 3 * 1048576ULL));
}

class DriveInfoPie : public ::testing::Test
{
protected:
    // The bar's window and the canvases share this size, so the pixel counts in the tests follow
    // from W and H: the area inset by one pixel is 170 by 55.
    static const int W = 172, H = 57;
    void SetUp() override
    {
        host = std::make_unique<testsupport::HostWindow>();
        ASSERT_TRUE(bar.Create(L"Driver info", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + W, 10 + H), host.get(), 1111));
    }
    void TearDown() override
    {
        // The child window is destroyed while its parent still exists; destroying a parent window
        // takes its children with it.
        bar.DestroyWindow();
        host.reset();
    }

    // Draws the pie of `total` bytes with `free` free into a white canvas of the bar's size.
    void Draw(ULONGLONG total, ULONGLONG free, testsupport::MemoryCanvas& canvas)
    {
        // The counts go in before SetDrive, so whenever the bar queries the drive from then on it
        // gets these numbers.
        bar.total = total;
        bar.free = free;
        bar.SetDrive(L"P:\\VIDEO");
        bar.DrawPie(CDC::FromHandle(canvas.dc()));
    }
    // A point of the pie's circle at `degrees` counter-clockwise from three o'clock, at half radius.
    static CPoint At(double degrees)
    {
        const int w = W - 2, h = H - 2;
        // For 172 by 57, w is 170 and h is 55, so the centre is (43, 28) and r is min(55, 85) / 2
        // = 27. At(45) is then 10 pixels right and 10 up: (53, 18).
        const int cx = 1 + w / 4, cy = 1 + h / 2, r = std::min(h, w / 2) / 2;
        const double a = degrees * 3.14159265358979 / 180.0;
        // The sine is subtracted because device y grows downwards, while the angles run
        // counter-clockwise.
        return CPoint(cx + int(std::lround(std::cos(a) * r / 2)), cy - int(std::lround(std::sin(a) * r / 2)));
    }
    COLORREF PixelAt(testsupport::MemoryCanvas& canvas, CPoint p) { return canvas.Pixel(p.x, p.y); }

    std::unique_ptr<testsupport::HostWindow> host;
    FixedDrive bar;
};

// Two of eight is a quarter, a slice of 90 degrees. The four samples sit in the middle of the
// quadrants and place the free slice at the lower right, with the used one filling the other
// three.
TEST_F(DriveInfoPie, EightGigabytesWithTwoFreeIsThreeQuartersUsed)
{
    testsupport::MemoryCanvas canvas(W, H);
    Draw(8 * GiB, 2 * GiB, canvas);
    EXPECT_EQ(CDriveInfo::USED_COLOUR, PixelAt(canvas, At(45)));
    EXPECT_EQ(CDriveInfo::USED_COLOUR, PixelAt(canvas, At(135)));
    EXPECT_EQ(CDriveInfo::USED_COLOUR, PixelAt(canvas, At(225)));
    EXPECT_EQ(CDriveInfo::FREE_COLOUR, PixelAt(canvas, At(-45)));
    // The background fills the client area inset by one pixel: the outer ring stays as it was,
    // the ring inside it is background (the pie's box touches the top of the inset area only
    // between its own left and right edges).
    EXPECT_EQ(2 * W + 2 * (H - 2), canvas.CountColour(CRect(0, 0, W, H), RGB(255, 255, 255)));
    EXPECT_EQ(H - 2, canvas.CountColour(CRect(1, 1, 2, H - 1), CDriveInfo::BACKGROUND_COLOUR));
    EXPECT_EQ(H - 2, canvas.CountColour(CRect(W - 2, 1, W - 1, H - 1), CDriveInfo::BACKGROUND_COLOUR));
    EXPECT_EQ(W - 2, canvas.CountColour(CRect(1, H - 2, W - 1, H - 1), CDriveInfo::BACKGROUND_COLOUR));
    // The pie may touch this top row, so its two colours are added to the background and the three
    // counts together must fill the 170 pixels.
    EXPECT_EQ(W - 2, canvas.CountColour(CRect(1, 1, W - 1, 2), CDriveInfo::BACKGROUND_COLOUR) +
                         canvas.CountColour(CRect(1, 1, W - 1, 2), CDriveInfo::USED_COLOUR) +
                         canvas.CountColour(CRect(1, 1, W - 1, 2), CDriveInfo::FREE_COLOUR));
}

// 1024 bytes of 8 GiB make about 0.00004 degrees, far less than a pixel, so both radials of such a
// slice fall on one point. GDI's Pie draws the whole ellipse when its radials coincide, so a
// sliver drawn that way would cover the circle with the wrong colour.
TEST_F(DriveInfoPie, AFullDriveIsAllUsedAndAnEmptyOneAllFree)
{
    struct Case
    {
        const char* what;
        ULONGLONG total, free;
        COLORREF colour;
    } cases[] = {
        {"full", 8 * GiB, 0, CDriveInfo::USED_COLOUR},
        {"empty", 8 * GiB, 8 * GiB, CDriveInfo::FREE_COLOUR},
        {"all but a sliver used", 8 * GiB, 1024, CDriveInfo::USED_COLOUR},
        {"all but a sliver free", 8 * GiB, 8 * GiB - 1024, CDriveInfo::FREE_COLOUR},
    };
    for (const Case& c : cases)
    {
        testsupport::MemoryCanvas canvas(W, H);
        Draw(c.total, c.free, canvas);
        // The samples at 1 and 359 degrees lie on either side of three o'clock, where a stray
        // slice starting at angle zero would show.
        for (double degrees : {1.0, 45.0, 135.0, 225.0, 315.0, 359.0})
            EXPECT_EQ(c.colour, PixelAt(canvas, At(degrees))) << c.what << " at " << degrees;
    }
}

// 512 KiB is zero whole mebibytes, so shares worked out from rounded mebibytes would have a total
// of zero. The free 128 KiB is again a quarter of the pie.
TEST_F(DriveInfoPie, ADriveUnderOneMebibyteStillHasItsSlices)
{
    testsupport::MemoryCanvas canvas(W, H);
    Draw(512 * 1024, 128 * 1024, canvas);
    EXPECT_EQ(CDriveInfo::USED_COLOUR, PixelAt(canvas, At(135)));
    EXPECT_EQ(CDriveInfo::FREE_COLOUR, PixelAt(canvas, At(-45)));
}

TEST_F(DriveInfoPie, NoPathOrNoSpaceDrawsNoPieAndNoLegend)
{
    testsupport::MemoryCanvas canvas(W, H);
    // The capacity is non-zero here, so the missing path alone accounts for the untouched canvas.
    bar.total = 8 * GiB;
    bar.SetDrive(NULL);
    bar.DrawPie(CDC::FromHandle(canvas.dc()));
    bar.DrawLegend(CDC::FromHandle(canvas.dc()));
    EXPECT_EQ(W * H, canvas.CountColour(CRect(0, 0, W, H), RGB(255, 255, 255)));

    // With a path but no capacity the background is still painted: 170 * 55 = 9350 pixels, with
    // neither slice nor legend over them.
    bar.total = 0;
    bar.SetDrive(L"P:\\VIDEO");
    bar.DrawPie(CDC::FromHandle(canvas.dc()));
    bar.DrawLegend(CDC::FromHandle(canvas.dc()));
    EXPECT_EQ((W - 2) * (H - 2), canvas.CountColour(CRect(0, 0, W, H), CDriveInfo::BACKGROUND_COLOUR));
}

TEST_F(DriveInfoPie, TheLegendSquaresStandBesideTheirLines)
{
    testsupport::MemoryCanvas canvas(W, H);
    Draw(8 * GiB, 2 * GiB, canvas);
    bar.DrawLegend(CDC::FromHandle(canvas.dc()));
    const int x0 = 5 + (W - 10) / 2;
    // x0 is 5 + 162 / 2 = 86. The rectangle counted is 10 by 15, larger than the 8 by 13 square,
    // so a square drawn too big fails as well as one drawn too small.
    EXPECT_EQ(8 * 13, canvas.CountColour(CRect(x0 - 1, 23, x0 + 9, 38), CDriveInfo::USED_COLOUR));
    EXPECT_EQ(8 * 13, canvas.CountColour(CRect(x0 - 1, 42, x0 + 9, 57), CDriveInfo::FREE_COLOUR));
    // Text was written right of the squares and above them.
    EXPECT_LT(canvas.CountColour(CRect(x0 + 10, 24, W - 1, 37), CDriveInfo::BACKGROUND_COLOUR), (W - 1 - x0 - 10) * 13);
    // Fewer background pixels than the rectangle holds shows that something was drawn; exact glyph
    // pixels would depend on the font.
    EXPECT_LT(canvas.CountColour(CRect(x0, 5, W - 1, 19), CDriveInfo::BACKGROUND_COLOUR), (W - 1 - x0) * 14);
}

TEST(DriveInfoQuery, AFolderOnARealDriveHasItsDrivesSpace)
{
    std::wstring folder = testsupport::MakeTempFolder(L"space");
    ASSERT_FALSE(folder.empty());
    ULARGE_INTEGER callerFree, total, free;
    ASSERT_TRUE(::GetDiskFreeSpaceExW(folder.c_str(), &callerFree, &total, &free));
    CDriveInfo bar;
    bar.SetDrive(folder.c_str());
    // Just the total is compared with the system's answer: free space can change between the two
    // queries, so free and used are checked against each other instead.
    EXPECT_EQ(total.QuadPart, bar.GetTotalBytes());
    EXPECT_EQ(bar.GetTotalBytes() - bar.GetFreeBytes(), bar.GetUsedBytes());
    // A failed query must clear the counts of the previous drive. The machine running the test
    // must have no such folder on a drive Q.
    bar.SetDrive(L"Q:\\no such drive\\VIDEO");
    EXPECT_EQ(0u, bar.GetTotalBytes());
    EXPECT_EQ(0u, bar.GetUsedBytes());
    EXPECT_EQ(0u, bar.GetFreeBytes());
    testsupport::DeleteFolder(folder);
}

} // namespace
