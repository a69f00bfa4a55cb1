#pragma once
// The overlay half of a source record: what the composer reads and writes. The application's
// source record derives from it.
#include <afx.h>
#include "CommonImageData.h"
#include "CommonTextData.h"

struct struCOverlaySource
{
    CCommonTextDataList m_overlayTexts;
    CCommonImageDataList m_overlayImages;
    BOOL m_bWatermarkEnabled = FALSE;
    int m_nOverlayCanvasWidth = 0; // size of the still frame the overlays were placed on
    int m_nOverlayCanvasHeight = 0;
    CString m_strOverlayFile; // the last rendered overlay file
    int m_nWidth = 0;         // the source's own frame size
    int m_nHeight = 0;
    RECT m_rcCrop = {0, 0, 0, 0}; // in source pixels
    BOOL m_bCropped = FALSE;
};
