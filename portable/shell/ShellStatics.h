// The shell-control family's process-wide objects, made with the program's static objects in a
// fixed order and released at exit: the desktop folder and allocator of the id-list code, the
// Send To menu's folders and image list, the registered clipboard formats, the global menu
// manager and the common-controls version record.
#pragma once
#include <windows.h>
#include <shlobj.h>

namespace ShellStatics
{

IMalloc* Malloc();
IShellFolder* DesktopFolder();
// A folder that answers in the desktop's place (one reference taken); NULL puts the desktop back.
void SetDesktopFolder(IShellFolder* psf);
// The user's SendTo folder, bound on first use (NULL when that failed).
IShellFolder* SendToFolder();
// Replaces it (one reference taken; NULL leaves none).
void SetSendToFolder(IShellFolder* psf);
// The system's small-icon image list, taken on first use.
HIMAGELIST SmallImageList();
CLIPFORMAT ShellIDListFormat();
CLIPFORMAT URLFormat();
// comctl32.dll's version as major x 100 + minor (0 when it tells none).
int CommonControlsVersion();
// "MSWHEEL_ROLLMSG" on the systems that need it, else 0.
UINT MouseWheelMessage();
// The same for a system of that version: it is read once, at start-up.
UINT MouseWheelMessageFor(const OSVERSIONINFOW& version);

extern const wchar_t* const kTypedURLsKey;
extern const wchar_t* const kInternetShortcutServerKey;

} // namespace ShellStatics
