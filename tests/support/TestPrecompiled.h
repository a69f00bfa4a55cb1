#pragma once
// Headers nearly every test translation unit includes, compiled once for all test executables:
// the Windows and framework headers and the test framework make up most of a test file's compile
// time.
// OEMRESOURCE: the system's OBM_* bitmap ids, which the GDI tests load.
#define OEMRESOURCE
// The C runtime's functions out of line: GCC loses the system-header mark of the runtime's inline
// functions inside a precompiled header and then warns about their code where it is inlined.
#define __CRT__NO_INLINE 1
#include <windows.h>
#include <commctrl.h>
#include <afxwin.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>
