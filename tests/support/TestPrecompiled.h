#pragma once
// Headers nearly every test translation unit includes, compiled once for all test executables:
// the Windows headers and the test framework make up most of a test file's compile time.
// OEMRESOURCE: the system's OBM_* bitmap ids, which the GDI tests load.
#define OEMRESOURCE
#include <windows.h>
#include <commctrl.h>
