#pragma once
// The input paths of an encode task, in the system's 8-bit code page as the encoder process reads
// them. A task of one source has one path in the field's first 260 bytes; a combined task has one
// slot of 261 bytes per source. Either way a path keeps up to 259 characters, the longest a
// Windows path has, and the rest of its place is zero; a path that does not fit is never cut.
//
// A file whose name the code page cannot write is passed by its short (8.3) name, which names
// the same file in characters every code page has, when the volume gives it one that passes.
#include <afx.h>
#include <windows.h>
#include "protocol/EncoderProxyProtocol.h"

// The longest input path, in 8-bit characters, that a task carries whole.
const int ENCODER_INPUT_PATH_CHARS = 259;

// The name by which the encoder can open the file: the path itself when it passes unchanged
// through the 8-bit code page into the task, else its short form when that does. FALSE when
// neither does (the name is then empty).
BOOL EncoderInputName(const CString& strPath, CStringA& strName);

// The one input path of a task; FALSE (the field left zero) when the file has no name the
// encoder can take.
BOOL SetTaskInputPath(struCEncodeTask& task, const CString& strPath);
// The input of slot nSlot (0 to ENCODER_MAX_COMBINED_INPUTS - 1) of a combined task; FALSE for a
// slot outside the field or a file without a name the encoder can take (nothing is written then).
BOOL SetTaskInputSlot(struCEncodeTask& task, int nSlot, const CString& strPath);

// Where the short form of a path comes from: the system's GetShortPathNameW unless a test puts
// another function of its signature in its place. Returns the one it replaces.
typedef DWORD(WINAPI* ShortPathFunction)(LPCWSTR lpszLongPath, LPWSTR lpszShortPath, DWORD cchBuffer);
ShortPathFunction SetShortPathFunction(ShortPathFunction pfnShortPath);
