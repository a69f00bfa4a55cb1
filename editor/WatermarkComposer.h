#pragma once
// Renders a source's overlays into the raw 32-bit picture the encoder burns into every frame.
#include <afx.h>
#include "OverlaySource.h"

// Writes the overlay file at the output size and stores its name in the source; FALSE (and no
// file left behind) when it cannot be rendered or written.
BOOL ComposeWatermarkOverlay(struCOverlaySource* source, int outputWidth, int outputHeight, BOOL useCrop);

// The first "Temp_image_<n>.Data" of the output folder that does not exist yet.
CString GetTempImagePath();
