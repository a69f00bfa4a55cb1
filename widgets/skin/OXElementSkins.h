#pragma once
// The element-skin kinds whose painters come with their own windows (dock bars and mini frames, the
// shortcut bar): a look owns them through their bases and deletes them through the virtual
// destructor; each kind's operations are declared with its painters.
#include "widgets/skin/OXDockbarSkin.h"
#include "widgets/skin/OXShortcutBarSkin.h"
