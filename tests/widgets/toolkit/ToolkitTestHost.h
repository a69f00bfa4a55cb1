#pragma once
// The toolkit tests' host window and keyboard: the tests' shared ones.
#include <afxwin.h>
#include "support/HostWindow.h"
#include "support/Keyboard.h"

namespace toolkittest
{

using testsupport::HostOptions;
using testsupport::HostWindow;
using testsupport::SendChar;
using testsupport::SendKey;
using testsupport::SendText;
using testsupport::SetClipboardText;

// A host shown and in the foreground, for tests of focus and activation.
inline HostOptions VisibleHost() { return HostOptions().Visible(); }

} // namespace toolkittest
