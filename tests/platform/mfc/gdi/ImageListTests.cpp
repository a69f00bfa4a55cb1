// CImageList: adding with masks, drawing (checked by pixels), replacing, icons and the handle map.
#include "afxcmn.h"

#include "GdiTestResources.h"
#include "TestWindows.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>

using testsupport::MemoryCanvas;

namespace
{

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
// The key colour: pixels of this colour in the strip become transparent when it is added with a
// mask colour.
const COLORREF kMagenta = RGB(255, 0, 255);

TEST(ImageList, AddWithColourMaskDrawsOnlyTheUnmaskedPixels)
{
    CBitmap strip; // two 16x16 images: a red square in a magenta frame, and all blue
    ASSERT_TRUE(strip.LoadBitmap(IDB_TWO_IMAGES));
    CImageList images;
    // The list starts with no images and grows by four at a time. ILC_MASK is what gives it a mask
    // to hold the transparent pixels.
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    // Add cuts the strip into pieces of the list's image width and returns the index of the first
    // one, so a single call yields images 0 and 1.
    EXPECT_EQ(0, images.Add(&strip, kMagenta));
    EXPECT_EQ(2, images.GetImageCount());

    IMAGEINFO info;
    ASSERT_TRUE(images.GetImageInfo(1, &info));
    EXPECT_EQ(16, info.rcImage.right - info.rcImage.left);
    EXPECT_NE(nullptr, info.hbmMask);

    // Wide enough for both images side by side with a gap: x 0..15 for the first and 20..35 for
    // the second.
    MemoryCanvas canvas(40, 16, kWhite);
    CDC* pDC = CDC::FromHandle(canvas.dc());
    // With no background colour set, ILD_NORMAL leaves masked pixels alone just as ILD_TRANSPARENT
    // does.
    EXPECT_EQ(CLR_NONE, images.GetBkColor());
    ASSERT_TRUE(images.Draw(pDC, 0, CPoint(0, 0), ILD_TRANSPARENT));
    ASSERT_TRUE(images.Draw(pDC, 1, CPoint(20, 0), ILD_NORMAL));
    EXPECT_EQ(kWhite, canvas.Pixel(1, 1)); // masked frame shows the background
    EXPECT_EQ(kWhite, canvas.Pixel(14, 8));
    EXPECT_EQ(kRed, canvas.Pixel(8, 8));
    // The red square is 8x8, so 64 pixels; the blue image fills its whole 16x16 cell, so 256.
    EXPECT_EQ(64, canvas.CountColour(CRect(0, 0, 16, 16), kRed));
    EXPECT_EQ(256, canvas.CountColour(CRect(20, 0, 36, 16), kBlue));

    // With a background colour the masked pixels take it.
    EXPECT_EQ(CLR_NONE, images.SetBkColor(RGB(0, 255, 0)));
    // Drawn over the first result with ILD_NORMAL, so pixel (1,1) must turn from white to green
    // while the red square stays.
    images.Draw(pDC, 0, CPoint(0, 0), ILD_NORMAL);
    EXPECT_EQ(RGB(0, 255, 0), canvas.Pixel(1, 1));
    EXPECT_EQ(kRed, canvas.Pixel(8, 8));
}

TEST(ImageList, AddWithMaskBitmapReplaceAndRemove)
{
    // Colour: all red. Mask: white (transparent) except a 4x4 block at the top left.
    CDC memDC;
    memDC.CreateCompatibleDC(NULL);
    CBitmap colour, mask;
    colour.CreateCompatibleBitmap(NULL, 8, 8);
    mask.CreateBitmap(8, 8, 1, 1, NULL);
    // pOld holds the bitmap the DC started with. Selecting the mask later releases the colour
    // bitmap, so this one value is enough to restore the DC.
    CBitmap* pOld = memDC.SelectObject(&colour);
    memDC.FillSolidRect(0, 0, 8, 8, kRed);
    memDC.SelectObject(&mask);
    memDC.FillSolidRect(0, 0, 8, 8, kWhite);
    memDC.FillSolidRect(0, 0, 4, 4, RGB(0, 0, 0));
    // Both bitmaps must be out of the DC before the list reads them, because a bitmap can be
    // selected into only one DC at a time.
    memDC.SelectObject(pOld);

    CImageList images;
    ASSERT_TRUE(images.Create(8, 8, ILC_COLOR24 | ILC_MASK, 1, 1));
    EXPECT_EQ(0, images.Add(&colour, &mask));

    MemoryCanvas canvas(8, 8, kBlue);
    CDC* pDC = CDC::FromHandle(canvas.dc());
    images.Draw(pDC, 0, CPoint(0, 0), ILD_TRANSPARENT);
    // (1,1) lies in the opaque 4x4 block and (6,6) outside it, so only the first takes the image's
    // colour.
    EXPECT_EQ(kRed, canvas.Pixel(1, 1));
    EXPECT_EQ(kBlue, canvas.Pixel(6, 6));

    // Replacing without a mask keeps the old mask: the green shows where red did.
    CBitmap solid;
    solid.CreateCompatibleBitmap(NULL, 8, 8);
    pOld = memDC.SelectObject(&solid);
    memDC.FillSolidRect(0, 0, 8, 8, RGB(0, 255, 0));
    memDC.SelectObject(pOld);
    EXPECT_TRUE(images.Replace(0, &solid, nullptr));
    // Wipes out the earlier red, so the next checks see only what the replaced image draws.
    canvas.Fill(kBlue);
    images.Draw(pDC, 0, CPoint(0, 0), ILD_NORMAL);
    EXPECT_EQ(RGB(0, 255, 0), canvas.Pixel(1, 1));
    EXPECT_EQ(kBlue, canvas.Pixel(6, 6));

    EXPECT_EQ(1, images.Add(&solid, nullptr));
    // Later images move down by one, so the image just added at index 1 is now image 0.
    EXPECT_TRUE(images.Remove(0));
    EXPECT_EQ(1, images.GetImageCount());
    // An index of -1 removes all images at once.
    EXPECT_TRUE(images.Remove(-1));
    EXPECT_EQ(0, images.GetImageCount());
}

TEST(ImageList, IconsCopiesAndResourceLists)
{
    CImageList images;
    // The bitmap is cut into 16-pixel-wide images with magenta as the transparent colour, which
    // yields the same two images as the first test.
    ASSERT_TRUE(images.Create(IDB_TWO_IMAGES, 16, 1, kMagenta));
    EXPECT_EQ(2, images.GetImageCount());

    // An image comes back as an icon that draws the same pixels.
    HICON icon = images.ExtractIcon(0);
    ASSERT_NE(nullptr, icon);
    MemoryCanvas canvas(16, 16, kWhite);
    ASSERT_TRUE(::DrawIconEx(canvas.dc(), 0, 0, icon, 16, 16, 0, NULL, DI_NORMAL));
    EXPECT_EQ(kRed, canvas.Pixel(8, 8));
    EXPECT_EQ(kWhite, canvas.Pixel(1, 1));

    // Icons go in and can replace images.
    EXPECT_EQ(2, images.Add(icon));
    EXPECT_EQ(1, images.Replace(1, icon));
    // The list keeps its own copy of the icon's pixels, so the icon can be destroyed right after
    // this.
    EXPECT_EQ(3, images.GetImageCount());
    ::DestroyIcon(icon);

    CImageList copy;
    ASSERT_TRUE(copy.Create(&images));
    EXPECT_EQ(3, copy.GetImageCount());
    // Separate handles mean separate lists, so each wrapper can destroy its own.
    EXPECT_NE(images.m_hImageList, copy.m_hImageList);

    CImageList merged;
    // Combines image 0 of one list and image 1 of the other, with no offset between them, into a
    // new list holding just the result.
    ASSERT_TRUE(merged.Create(images, 0, copy, 1, 0, 0));
    EXPECT_EQ(1, merged.GetImageCount());

    // Raising the count only makes room: slots 3 and 4 have no defined contents until something is
    // put there, which Copy does for slot 4 below.
    EXPECT_TRUE(images.SetImageCount(5));
    EXPECT_EQ(5, images.GetImageCount());
    EXPECT_TRUE(images.SetOverlayImage(0, 1));
    const int first = 0;                // a literal 0 would also match the other list's overload
    EXPECT_TRUE(images.Copy(4, first)); // a second instance of image 0 at 4

    // cbSize and himl stay zero here although the call is expected to succeed, so filling them in
    // is up to the wrapper.
    IMAGELISTDRAWPARAMS params = {};
    // Image 4 is the copy of image 0, so red at (8,8) also confirms that Copy worked.
    params.i = 4;
    params.hdcDst = canvas.dc();
    params.cx = 16;
    params.cy = 16;
    params.rgbBk = CLR_NONE;
    params.fStyle = ILD_TRANSPARENT;
    canvas.Fill(kWhite);
    EXPECT_TRUE(images.DrawIndirect(&params));
    EXPECT_EQ(kRed, canvas.Pixel(8, 8));
    // The canvas is cleared again so that the red left by DrawIndirect cannot pass for the result
    // of DrawEx.
    canvas.Fill(kWhite);
    EXPECT_TRUE(images.DrawEx(CDC::FromHandle(canvas.dc()), 0, CPoint(0, 0), CSize(16, 16), CLR_NONE, CLR_NONE,
                              ILD_TRANSPARENT));
    EXPECT_EQ(kRed, canvas.Pixel(8, 8));
}

TEST(ImageList, HandleMapAttachDetachAndDelete)
{
    HIMAGELIST hForeign = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
    // No wrapper owns this handle yet, so FromHandle supplies a temporary one. The permanent
    // lookup below must still find nothing.
    CImageList* pTemp = CImageList::FromHandle(hForeign);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(hForeign, pTemp->GetSafeHandle());
    EXPECT_EQ(nullptr, CImageList::FromHandlePermanent(hForeign));
    // pTemp must not be used after this, as the temporary wrappers are deleted here.
    AfxDeleteTempMaps();
    EXPECT_EQ(0, ImageList_GetImageCount(hForeign)); // still alive after its temporary went

    {
        CImageList owner;
        // Attaching enters owner in the permanent map, so FromHandle now returns that object
        // instead of making a temporary.
        ASSERT_TRUE(owner.Attach(hForeign));
        EXPECT_EQ(&owner, CImageList::FromHandle(hForeign));
        // Detach returns the handle and drops the map entry but leaves the list alive, which is
        // why it can be attached again below.
        EXPECT_EQ(hForeign, owner.Detach());
        EXPECT_EQ(nullptr, CImageList::FromHandlePermanent(hForeign));
        owner.Attach(hForeign);
        // This time the list itself is destroyed and the member cleared, so the second call finds
        // nothing to delete and returns FALSE.
        EXPECT_TRUE(owner.DeleteImageList());
        EXPECT_EQ(nullptr, owner.m_hImageList);
        EXPECT_FALSE(owner.DeleteImageList());
    }
    CImageList* volatile pNull = nullptr; // opaque to the compiler, as a pointer from elsewhere is
    EXPECT_EQ(nullptr, pNull->GetSafeHandle());
}

TEST(ImageList, DragImageLifecycle)
{
    gditest::ParentWindow window;
    CImageList images;
    ASSERT_TRUE(images.Create(IDB_TWO_IMAGES, 16, 1, kMagenta));
    // The point is the hot spot inside the image, which GetDragImage has to report back unchanged.
    ASSERT_TRUE(images.BeginDrag(0, CPoint(2, 3)));
    CPoint at, hotSpot;
    CImageList* pDrag = CImageList::GetDragImage(&at, &hotSpot);
    ASSERT_NE(nullptr, pDrag);
    EXPECT_EQ(CPoint(2, 3), hotSpot);
    // The calls follow the order a drag needs: begin, enter a window, move, leave the same window,
    // end. DragEnter locks that window against updates until DragLeave.
    EXPECT_TRUE(CImageList::DragEnter(&window, CPoint(10, 10)));
    EXPECT_TRUE(CImageList::DragMove(CPoint(20, 20)));
    EXPECT_TRUE(CImageList::DragShowNolock(FALSE));
    EXPECT_TRUE(CImageList::DragLeave(&window));
    CImageList::EndDrag();
    // Drops temporary wrappers such as the one behind pDrag, which is not usable past this point.
    AfxDeleteTempMaps();
}

} // namespace
