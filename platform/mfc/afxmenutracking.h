#pragma once
// The popup menu this thread is tracking (CMenu::TrackPopupMenu), or NULL: what the popup windows
// of an owner-drawn menu ask to learn whose they are.
#include <windows.h>

HMENU AfxGetTrackingMenu();
