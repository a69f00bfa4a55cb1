#pragma once
// What the program says when the system refuses it a folder or a file, checked alike whatever the
// cause of the refusal (a folder of the kernel's, a folder or file the user may not write).
#include <windows.h>
#include <string>
#include "tests/e2e/ConvertingDriver.h"

namespace e2echeck
{

// Presses Start with a file in the list and expects the refusal naming `folder` (dismissed), no
// conversion and no encoder process, then again alike; `reason` is what the log's refusal line holds.
void ExpectOutputFolderRefusedAtStart(ConvertingProgram& app, HWND main, const std::wstring& folder,
                                      const std::string& reason);

// Chooses another output folder in the window, closes it and expects, once, the notice that the
// settings could not be saved to `ini` (dismissed); the process ends normally and leaves the file
// as `before`.
void ExpectSettingsNotSavedAtClose(ConvertingProgram& app, HWND main, const std::wstring& ini,
                                   const std::string& before);

} // namespace e2echeck
