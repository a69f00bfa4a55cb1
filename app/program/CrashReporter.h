#pragma once
// The crash reporter: when an exception reaches the top of any thread unhandled, the report
// (exception, fault location, registers, call stack) goes line by line into the log, the user is
// offered to mail the log file, the log viewer is let finish and the process ends.
//
// One report per process: the filter lets the first thread in; the same thread faulting again
// inside the report (the reporter itself) ends the process at once, and other threads that fault
// meanwhile wait (bounded) for the report to finish, so nothing recurses and no second dialog
// opens.
#include <afxwin.h>
#include "app/program/CrashReporterIds.h"

// Global object: its construction during static initialisation installs the filter, its
// destruction at exit puts the previous one back.
class UnhandledExceptionReporter
{
public:
    UnhandledExceptionReporter();
    ~UnhandledExceptionReporter();
    UnhandledExceptionReporter(const UnhandledExceptionReporter&) = delete;
    UnhandledExceptionReporter& operator=(const UnhandledExceptionReporter&) = delete;

private:
    LPTOP_LEVEL_EXCEPTION_FILTER m_pPreviousFilter;
};

extern UnhandledExceptionReporter g_unhandledExceptionReporter;

// The filter: logs the version and the report, shows the dialog, closes the log viewer; returns
// EXCEPTION_EXECUTE_HANDLER, so the process ends after it.
LONG WINAPI ReportUnhandledException(EXCEPTION_POINTERS* pExceptionInfo);
void WriteExceptionReport(EXCEPTION_POINTERS* pExceptionInfo);
// Formats one line (at most 1,023 characters) and logs it at level 0 as literal text.
void LogReportLine(LPCWSTR lpszFormat, ...);
// The exception's name without the EXCEPTION_ prefix; for codes outside the table the system's
// message text of the code (empty when it has none), in a static buffer.
LPCWSTR GetExceptionName(DWORD dwCode);
// TRUE when the address lies in a section of a loaded module: its path (260 characters), the
// 1-based section number and the offset from the section's start.
BOOL GetFaultModule(const void* pAddress, LPWSTR lpszModule, DWORD nModuleChars, DWORD& nSection, DWORD_PTR& nOffset);
// Loads the image-help library and initialises its symbol handler for this process.
BOOL LoadImageHelp();
// Call stack of the thread through the image-help library (StackWalk64 for x64, 64-bit symbol
// lookup); FALSE, with nothing written, when the walker cannot take the first step. The report
// runs it on a helper thread with a bounded wait.
BOOL WalkStackWithImageHelp(const CONTEXT& context, HANDLE hThread);
// Call stack without the image-help library: x64 code keeps no frame-pointer chain, so the
// walk follows the system's unwind data of each function.
void WalkStackByUnwinding(const CONTEXT& context);
// Mails the log file through the system's mail client; TRUE for success, a cancel by the user or
// a logon failure.
BOOL SendLogMail();

// Where the mail library is looked for: "MAPI32.DLL" unless a test names another one.
void SetMailLibraryName(LPCWSTR lpszName);
// Clears the one-report guard (tests report more than once per process).
void ResetCrashReportGuard();

class ExceptionDialog : public CDialog
{
public:
    enum
    {
        IDD = IDD_EXCEPTION_DIALOG
    };
    explicit ExceptionDialog(CWnd* pParent = NULL) : CDialog(IDD, pParent) {}

protected:
    virtual void OnOK();
};
