#pragma once
// Headers nearly every source of the framework and the product includes, compiled once for all
// of them: the Windows and framework headers make up most of a source file's compile time.
// The C runtime's functions out of line: GCC loses the system-header mark of the runtime's inline
// functions inside a precompiled header and then warns about their code where it is inlined.
#define __CRT__NO_INLINE 1
#include <windows.h>
#include <commctrl.h>
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
