#pragma once
// Small helpers of the main window that other parts of the program use too.
#include <afx.h>

// "hh:mm:ss" of a number of seconds. Each call returns its own text: the burning service's
// callback threads and the user-interface thread call it at the same time.
CString FormatDuration(int nSeconds);

// The file system of the path's drive (its first three characters as the root): 1 "FAT",
// 2 "FAT32", 3 "NTFS", 0 anything else or when the volume cannot be read.
int GetFileSystemKind(LPCTSTR lpszPath);

// Converts an 8-bit text in the ANSI code page into a new[] buffer the caller frees. E_INVALIDARG
// for a NULL argument, E_OUTOFMEMORY when the buffer cannot be had, the last error's HRESULT when
// the conversion fails (nothing is returned then), 0 on success.
HRESULT AnsiToWide(const char* pszText, wchar_t** ppResult);
