#pragma once
// Dropping files on a window as the shell does: a WM_DROPFILES whose HDROP lists the paths.
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport
{

// The bytes of a drop handle's memory: a DROPFILES header and the wide paths, each ended by a
// zero, with a zero after the last.
std::string DropFilesBytes(const std::vector<std::wstring>& paths);

// Posts WM_DROPFILES with a drop handle of this process (for a window of this process, which
// frees the handle with DragFinish as a drop target does).
bool PostFileDrop(HWND window, const std::vector<std::wstring>& paths);

// Posts WM_DROPFILES to a window of another process: the drop's memory is placed in that process,
// where the receiver's DragQueryFile reads it (the shell's own drops arrive the same way, as
// memory of the receiving process). The memory stays with the process until it ends.
bool PostFileDropToProcess(HWND window, const std::vector<std::wstring>& paths);

} // namespace testsupport
