#pragma once
// Drive letters of a test's own: Wine's mount manager shows a Unix folder as a drive of the type
// asked for, until the test removes the letter again. Wine only; each call is one request.
#include <windows.h>
#include <string>

namespace testsupport
{

// The Unix path Wine gives a Windows path (empty when there is none).
std::string UnixPathOf(const std::wstring& path);

// Shows unixFolder (UTF-8) as drive `letter` of `type`: DRIVE_FIXED, DRIVE_REMOVABLE or
// DRIVE_CDROM. False for another type, an empty folder or a refused request.
bool DefineUnixDrive(wchar_t letter, UINT type, const std::string& unixFolder);
// Takes the letter away again, with what the prefix keeps of it.
bool RemoveUnixDrive(wchar_t letter);

} // namespace testsupport
