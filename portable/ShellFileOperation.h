// One copy, move, delete or rename of a list of files through the shell's SHFileOperationW, which
// shows its own progress and error windows.
#pragma once
#include <afxwin.h>
#include <afxcoll.h>
#include <shellapi.h>

class ShellFileOperation
{
public:
    // The shell call a run makes; SHFileOperationW unless replaced (tests watch the request).
    typedef int(WINAPI* ShellCall)(LPSHFILEOPSTRUCTW);
    // Replaces the shell call for every object of the process; NULL restores SHFileOperationW.
    // Returns the call that was in place.
    static ShellCall SetShellCall(ShellCall call);

    ShellFileOperation();
    ~ShellFileOperation();
    ShellFileOperation(const ShellFileOperation&) = delete;
    ShellFileOperation& operator=(const ShellFileOperation&) = delete;

    BOOL AddSource(LPCTSTR lpszPath);
    BOOL AddDestination(LPCTSTR lpszPath);
    void SetOperation(UINT wFunc, CWnd* pOwner, FILEOP_FLAGS fFlags);
    // Runs the operation once. FALSE without a shell call for a badly formed request (no
    // operation, an unknown one, no sources, or destinations that are neither one nor one per
    // source); else whether the shell call returned 0. Each out pointer may be NULL.
    BOOL Run(BOOL* pbStarted, int* pnShellResult, BOOL* pbAborted);

    // The name under which a copy would land beside an existing file, in the shell's pattern
    // ("name - Copy.ext", then "name - Copy (2).ext", ...): the first that names no file and is
    // none of `strTaken` ("|"-separated paths, each closed by "|").
    static CString FreeCollisionName(const CString& strTarget, const CString& strTaken = CString());

private:
    BOOL m_bOperationSet;
    BOOL m_bStarted;
    CStringList m_sources;
    CStringList m_destinations;
    SHFILEOPSTRUCTW m_op;
    CString m_strTitle;
};
