/*
 * Renders a source's images and texts into a raw 32-bit pixel file of the output size. The
 * overlays are first drawn on a transparent canvas of the size they were placed on, then the whole
 * canvas or its cropped part is scaled into an output bitmap. Those pixels are copied to a buffer
 * and written under a new temporary name, which the source receives last. A failure at an earlier
 * stage therefore leaves the source's stored file name as it was.
 */
#include "WatermarkComposer.h"
#include <windows.h>
#include <gdiplus.h>
#include <memory>
#include <vector>
#include "GDIPlusImage.h"
#include "GDIText.h"
#include "core/AppSetting.h"
#include "core/Log.h"

using namespace Gdiplus;

namespace
{
std::unique_ptr<Bitmap> MakeTransparentBitmap(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<Bitmap> bitmap(new Bitmap(width, height, PixelFormat32bppARGB));
    // A GDI+ constructor reports failure through the status, not through a null pointer.
    if (bitmap->GetLastStatus() != Ok) return nullptr;
    return bitmap;
}

// Writes the whole buffer or nothing: a partial file is removed.
bool WriteWholeFile(const CString& path, const BYTE* data, size_t size)
{
    // CREATE_NEW refuses an existing file, so one that took the name since GetTempImagePath chose
    // it is neither overwritten nor deleted.
    HANDLE file = ::CreateFile(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = true;
    size_t done = 0;
    while (written && done < size)
    {
        // WriteFile takes a 32-bit count, so a larger buffer goes out in pieces of at most 1 GiB.
        DWORD chunk = (DWORD)std::min<size_t>(size - done, 1u << 30);
        DWORD wrote = 0;
        written = ::WriteFile(file, data + done, chunk, &wrote, NULL) && wrote == chunk;
        done += wrote;
    }
    // CloseHandle stands first so that it runs even after a failed write; the file was opened
    // without sharing and could not be deleted while still open.
    written = ::CloseHandle(file) && written;
    if (!written) ::DeleteFile(path);
    return written;
}
}

BOOL ComposeWatermarkOverlay(struCOverlaySource* source, int outputWidth, int outputHeight, BOOL useCrop)
{
    if (source == nullptr) return FALSE;
    // Overlays are drawn in canvas pixels, so the global zoom is set to 1 before any overlay
    // object is created. It is still 1 when the function returns.
    g_fZoomX = 1.0f;
    g_fZoomY = 1.0f;

    const int canvasWidth = source->m_nOverlayCanvasWidth;
    const int canvasHeight = source->m_nOverlayCanvasHeight;
    // A canvas size of zero, the default in the source record, ends the call here with FALSE.
    std::unique_ptr<Bitmap> canvas = MakeTransparentBitmap(canvasWidth, canvasHeight);
    if (!canvas)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Create Bitmap Error!\n"));
        return FALSE;
    }
    Graphics canvasGraphics(canvas.get());
    canvasGraphics.Clear(Color(0));

    std::vector<std::unique_ptr<CGDIText>> texts;
    for (INT_PTR i = 0; i < source->m_overlayTexts.GetCount(); ++i)
        texts.emplace_back(new CGDIText(source->m_overlayTexts.GetAt(i)));
    std::vector<std::unique_ptr<CGDIPlusImage>> images;
    for (INT_PTR i = 0; i < source->m_overlayImages.GetCount(); ++i)
        images.emplace_back(new CGDIPlusImage(source->m_overlayImages.GetAt(i)));
    // Texts lie above images, later records above earlier ones.
    for (auto& image : images) image->DrawBlended(&canvasGraphics);
    for (auto& text : texts) text->DrawPlus(&canvasGraphics);

    std::unique_ptr<Bitmap> output = MakeTransparentBitmap(outputWidth, outputHeight);
    if (!output)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Create Bitmap Error!\n"));
        return FALSE;
    }
    {
        // The enclosing block destroys the Graphics before the bitmap is locked further down.
        Graphics outputGraphics(output.get());
        outputGraphics.Clear(Color(0));
        ImageAttributes attributes;
        ColorMatrix identity = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
        attributes.SetColorMatrix(&identity, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);

        int x = 0, y = 0, width = canvasWidth, height = canvasHeight;
        if (useCrop && source->m_bCropped && source->m_nWidth > 0 && source->m_nHeight > 0)
        {
            // The crop is in source pixels and the canvas may have another size. With a 1920 wide
            // source and a 960 wide canvas kx is 0.5, so a crop from 200 to 1000 becomes x 100 and
            // width 400.
            const float kx = (float)canvasWidth / (float)source->m_nWidth;
            const float ky = (float)canvasHeight / (float)source->m_nHeight;
            const RECT& crop = source->m_rcCrop;
            x = (int)(crop.left * kx);
            y = (int)(crop.top * ky);
            width = (int)((crop.right - crop.left) * kx);
            height = (int)((crop.bottom - crop.top) * ky);
            LogPrintf(LOG_LEVEL_INFO,
                      _T("Watermark info: zoomx:%f, zoomy:%f, image width:%d, height:%dwatermark original width:%d, ")
                      _T("height:%d, trim:%d,%d,%d,%d, final:%d, %d,%d,%d;\n"),
                      (double)kx, (double)ky, source->m_nWidth, source->m_nHeight, canvasWidth, canvasHeight,
                      (int)crop.left, (int)crop.top, (int)crop.right, (int)crop.bottom, x, y, width, height);
        }
        // Whole pixels map to whole pixels, without smoothing across the overlay's edges.
        outputGraphics.SetInterpolationMode(InterpolationModeNearestNeighbor);
        outputGraphics.SetPixelOffsetMode(PixelOffsetModeHalf);
        outputGraphics.DrawImage(canvas.get(), Rect(0, 0, outputWidth, outputHeight), x, y, width, height, UnitPixel,
                                 &attributes);
    }

    // Rows are packed without padding: 1920 by 1080 gives a stride of 7680 and a buffer of 8294400
    // bytes. The user-buffer flag below makes LockBits copy the pixels straight into it.
    const size_t stride = (size_t)outputWidth * 4;
    std::vector<BYTE> buffer(stride * outputHeight);
    BitmapData data = {};
    data.Width = (UINT)outputWidth;
    data.Height = (UINT)outputHeight;
    data.Stride = (INT)stride;
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = buffer.data();
    Rect whole(0, 0, outputWidth, outputHeight);
    if (output->LockBits(&whole, ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat32bppARGB, &data) != Ok)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Lock overlay bitmap error!\n"));
        return FALSE;
    }
    output->UnlockBits(&data);

    const CString path = GetTempImagePath();
    if (!WriteWholeFile(path, buffer.data(), buffer.size()))
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Write overlay file error: %s;\n"), (LPCTSTR)path);
        return FALSE;
    }
    source->m_strOverlayFile = path;
    return TRUE;
}

CString GetTempImagePath()
{
    // The separator is appended to the setting itself, and only when it and the terminator both
    // fit.
    size_t length = wcslen(g_appSetting.m_szOutputFolder);
    if ((length == 0 || g_appSetting.m_szOutputFolder[length - 1] != L'\\') && length + 1 < APP_SETTING_TEXT_CHARS)
    {
        g_appSetting.m_szOutputFolder[length] = L'\\';
        g_appSetting.m_szOutputFolder[length + 1] = L'\0';
    }
    CString path;
    // The name is not reserved. With numbers 0 and 1 present the result is number 2, and it stays
    // the result until a file of that name is created.
    for (int n = 0;; ++n)
    {
        path.Format(_T("%sTemp_image_%d.Data"), g_appSetting.m_szOutputFolder, n);
        if (::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return path;
    }
}
