// The icon status bar on a real frame: pane records, icons drawn before the text in memory-DC
// pixels, and the panes' stored form.
#include "portable/shell/UIStatusBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/DialogTemplate.h"
#include "support/PixelCapture.h"

namespace
{

// The two ids only need to differ from each other, from ID_SEPARATOR and from 999, which the tests
// use as an id that no pane has.
const UINT kFiles = 29410, kFree = 29411;

class PlainFrame : public CFrameWnd
{
public:
    // CFrameWnd's own version deletes the object, but here the frame is a member of the fixture,
    // so the empty body prevents a second destruction.
    void PostNcDestroy() override {}
};

// A 16 x 16 icon of one colour.
HICON SolidIcon(COLORREF colour)
{
    HBITMAP colourBitmap = testsupport::MakeBitmap(16, 16, colour);
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, NULL);
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, mask);
    ::PatBlt(dc, 0, 0, 16, 16, BLACKNESS); // all opaque
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // In the mask a 0 bit takes the pixel from the colour bitmap, so the blackened mask lets all
    // 256 pixels through. The system copies both bitmaps, which is why they can be deleted once
    // the icon exists.
    ICONINFO info = {TRUE, 0, 0, mask, colourBitmap};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colourBitmap);
    ::DeleteObject(mask);
    return icon;
}

class IconStatusBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION, 0, 0, 240, 180, L"status host");
        ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get()));
        ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &dialog));
        ASSERT_TRUE(bar.Create(&frame));
        const UINT indicators[] = {ID_SEPARATOR, kFiles, kFree};
        ASSERT_TRUE(bar.SetIndicators(indicators, 3));
        frame.MoveWindow(0, 0, 400, 200);
    }
    void TearDown() override
    {
        // The frame and the bar are descendants of the dialog, so their windows go with it. The
        // check covers a SetUp that stopped before the dialog existed.
        if (dialog.m_hWnd != NULL) dialog.DestroyWindow();
    }

    CDialog dialog;
    PlainFrame frame;
    CUIStatusBar bar;
};

TEST_F(IconStatusBar, PanesAreFoundByIdAndTheFirstByZero)
{
    ASSERT_NE(nullptr, bar.GetStatusPane(kFiles));
    EXPECT_EQ(kFiles, bar.GetStatusPane(kFiles)->GetID());
    EXPECT_EQ(static_cast<UINT>(ID_SEPARATOR), bar.GetStatusPane(0)->GetID());
    EXPECT_EQ(nullptr, bar.GetStatusPane(999));
    EXPECT_EQ(::GetSystemMetrics(SM_CYSMICON) + 4, bar.GetBarHeight());
    EXPECT_GE(bar.CalcFixedLayout(TRUE, TRUE).cy, bar.GetBarHeight());
    EXPECT_TRUE(bar.IsKindOf(RUNTIME_CLASS(CStatusBar)));
}

TEST_F(IconStatusBar, DrawsTheIconsThenTheText)
{
    HICON red = SolidIcon(RGB(255, 0, 0)), blue = SolidIcon(RGB(0, 0, 255));
    EXPECT_EQ(0, bar.AddIcon(kFiles, red));
    EXPECT_EQ(1, bar.AddIcon(kFiles, blue));
    // An unknown pane gives -1. Both icons are destroyed right after this, yet DrawItem must still
    // paint them, so the bar cannot depend on the caller's handles.
    EXPECT_EQ(-1, bar.AddIcon(999, red));
    ::DestroyIcon(red);
    ::DestroyIcon(blue);
    int index = bar.CommandToIndex(kFiles);
    EXPECT_TRUE(bar.GetPaneStyle(index) & SBPS_OWNERDRAW);

    testsupport::MemoryCanvas canvas(120, 20, RGB(1, 2, 3));
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_STATIC;
    dis.itemID = static_cast<UINT>(index);
    dis.hwndItem = bar.m_hWnd;
    dis.hDC = canvas.dc();
    dis.rcItem = {0, 0, 120, 20};
    bar.DrawItem(&dis);
    int cx = ::GetSystemMetrics(SM_CXSMICON);
    // With 16-pixel icons red is read at x = 8, the gap at 18, blue at 16 + 5 + 8 = 29, and the
    // text starts at 42.
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(cx / 2, 10));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), canvas.Pixel(cx + 2, 10)); // the gap of 5
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(cx + 5 + cx / 2, 10));
    // The text follows the second icon.
    RECT textArea = {2 * (cx + 5), 0, 120, 20};
    EXPECT_GT(canvas.CountColour(textArea, ::GetSysColor(COLOR_BTNTEXT)), 5);

    // Blue was number 1 and survives the second call, so removing number 0 does not renumber it;
    // it only moves to the first place on screen.
    EXPECT_TRUE(bar.RemoveIcon(kFiles, 0));
    EXPECT_FALSE(bar.RemoveIcon(kFiles, 0));
    canvas.Fill(RGB(1, 2, 3));
    bar.DrawItem(&dis);
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(cx / 2, 10));
}

TEST_F(IconStatusBar, StoresItsPanes)
{
    CMemFile file;
    {
        // The archive buffers its output and flushes it when it is destroyed, so the inner scope
        // must end before the length is read.
        CArchive ar(&file, CArchive::store);
        bar.Serialize(ar);
    }
    // The count, then three values of 4 bytes per pane.
    ASSERT_EQ(2u + 3 * 12, file.GetLength());
    file.SeekToBegin();
    CUIStatusBar other;
    CArchive ar(&file, CArchive::load);
    other.Serialize(ar);
    ASSERT_NE(nullptr, other.GetStatusPane(kFree));
    EXPECT_EQ(bar.GetStatusPane(kFree)->GetWidth(), other.GetStatusPane(kFree)->GetWidth());

    CStatusBarPane pane(7, 8, 9);
    CMemFile paneFile;
    {
        CArchive store(&paneFile, CArchive::store);
        store << &pane;
    }
    paneFile.SeekToBegin();
    CArchive load(&paneFile, CArchive::load);
    // ReadObject creates the pane on the heap from its stored class, and the caller owns it, hence
    // the delete below.
    CStatusBarPane* back = static_cast<CStatusBarPane*>(load.ReadObject(RUNTIME_CLASS(CStatusBarPane)));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(7u, back->GetID());
    EXPECT_EQ(9u, back->GetWidth());
    delete back;
}

} // namespace
