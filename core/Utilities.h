#pragma once
// Small free functions shared across the program: the program folder, a message pump for waits on
// the user-interface thread, compact time texts, folder creation and clean-up, shell folders, path
// pieces, the system's error texts and the wide-to-8-bit conversion.
#include <afx.h>

// The executable's folder with a trailing backslash, into a buffer of MAX_PATH (260) characters.
void GetAppFolder(LPTSTR szFolder);
// The same as a string.
CString GetAppFolder();
// Makes GetAppFolder answer `lpszFolder` (with its trailing backslash) instead; NULL undoes it.
// Only tests use this, to run against a private copy of the program folder.
void SetAppFolderForTesting(LPCTSTR lpszFolder);

// Dispatches every message waiting in the calling thread's queue, then returns 0. A quit request
// is left for the loop that owns it (posted again), so a waiting loop never swallows it.
int PumpMessages();

// Waits at most timeoutMs for a thread to end; once it has, closes the handle, sets it to NULL and
// returns TRUE (also for a NULL handle). A thread still running keeps its handle.
BOOL JoinThread(HANDLE& hThread, DWORD timeoutMs);

// "hhmmss" of a number of seconds, in a static buffer the next call overwrites.
LPCTSTR FormatHMS(int nSeconds);
// "hhmmss//hhmmss" of two numbers of seconds, in a second static buffer.
LPCTSTR FormatHMSPair(int nSeconds1, int nSeconds2);

// The characters after the last backslash; the whole text when there is none.
CString GetFileNameFromPath(CString strPath);
// Program folder + "log\".
CString GetLogFolder();

// Creates the folder and any missing parents, each by its full path (the current directory is
// never changed). 0 when it created the folder, -1 otherwise (also when it already existed). When
// a folder of the path could not be created, the first such one goes to `pFailed` (when given and
// still empty) and the system's error code to `pError`: the folders below it are not tried. The
// path's drive or share ("\\server\share", also behind "\\?\") is never made: when it cannot be
// reached, it is the one named (a drive as its root folder, "D:\").
int CreateFolderPath(CString strFolder, CString* pFailed = NULL, DWORD* pError = NULL);
// The system's text for an error code, without the trailing line break ("error <code>" when the
// system has none).
CString SystemErrorText(DWORD dwError);
// Deletes every file in the folder and in its sub-folders, keeping the folders; directory links
// and junctions are not followed. Returns 1.
int DeleteDirectroy(LPCTSTR lpszFolder);

// Path of a shell special folder (CSIDL_*), without a trailing backslash; empty when unknown.
CString GetSpecialFolder(CString strDescription, int nCsidl);

// Conversion to the system code page.
CStringA VQWideCharToMultiByte(CString strText);
