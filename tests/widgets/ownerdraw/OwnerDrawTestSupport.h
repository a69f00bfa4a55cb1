#pragma once
// The owner-drawn control tests' host window, in-memory dialogs and images: the tests' shared ones.
#include <afxwin.h>
#include "support/DialogTemplate.h"
#include "support/HostWindow.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"

namespace odtest
{

using testsupport::DialogTemplate;
using testsupport::HostOptions;
using testsupport::HostWindow;
using testsupport::MakeBitmap;
using testsupport::MoveCursorTo;

// A visible topmost pop-up: the controls under test are hovered and clicked.
inline HostOptions OwnerDrawHost(int x = 40, int y = 40, int width = 400, int height = 300)
{
    return HostOptions().Popup().Topmost().Visible().At(x, y, width, height).Title(L"owner-draw host");
}

} // namespace odtest
