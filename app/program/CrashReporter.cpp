/*
 * Turns an exception that no handler took into a log report, a mail offer and the end of the
 * process. A global object installs the filter; the filter claims the report for its thread, has
 * the exception, registers and stack logged, then shows the dialog and wakes the waiting threads.
 * The stack comes from one of two walkers: image help on a helper thread with a time limit, or the
 * system's unwind data when that gives no result. Report lines pass through one function, which
 * collects them on the helper thread and logs them elsewhere.
 */
#include "app/program/CrashReporter.h"
#include <imagehlp.h>
#include <memory>
#include <vector>
#include <mapi.h>
#include "app/mainwindow/ReelmillDlg.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Log.h"

// Right after the movie editor slider's registered messages, before the other globals, so that
// a fault while they are built is reported too.
__attribute__((init_priority(1001))) UnhandledExceptionReporter g_unhandledExceptionReporter;

namespace
{
// GetProcAddress returns an untyped pointer, so these types must match the library's signatures
// and calling convention exactly; the compiler cannot check them.
typedef BOOL(WINAPI* SymInitializeProc)(HANDLE, PCSTR, BOOL);
typedef BOOL(WINAPI* SymCleanupProc)(HANDLE);
typedef BOOL(WINAPI* StackWalk64Proc)(DWORD, HANDLE, HANDLE, LPSTACKFRAME64, PVOID, PREAD_PROCESS_MEMORY_ROUTINE64,
                                      PFUNCTION_TABLE_ACCESS_ROUTINE64, PGET_MODULE_BASE_ROUTINE64,
                                      PTRANSLATE_ADDRESS_ROUTINE64);
typedef PVOID(WINAPI* SymFunctionTableAccess64Proc)(HANDLE, DWORD64);
typedef DWORD64(WINAPI* SymGetModuleBase64Proc)(HANDLE, DWORD64);
typedef BOOL(WINAPI* SymGetSymFromAddr64Proc)(HANDLE, DWORD64, PDWORD64, PIMAGEHLP_SYMBOL64);

// The image-help entry points, kept once found.
SymInitializeProc g_pfnSymInitialize = NULL;
SymCleanupProc g_pfnSymCleanup = NULL;
StackWalk64Proc g_pfnStackWalk64 = NULL;
SymFunctionTableAccess64Proc g_pfnSymFunctionTableAccess64 = NULL;
SymGetModuleBase64Proc g_pfnSymGetModuleBase64 = NULL;
SymGetSymFromAddr64Proc g_pfnSymGetSymFromAddr64 = NULL;

// The array's size is also the limit that SetMailLibraryName copies by; change both together.
wchar_t g_szMailLibrary[MAX_PATH] = L"MAPI32.DLL";

// The thread writing the report (0: none yet), and the event it sets when it is done.
volatile LONG g_nReportingThread = 0;
// Manual reset: once set, the event stays set and releases all the threads that wait for the
// report, not just one.
HANDLE g_hReportDone = ::CreateEventW(NULL, TRUE, FALSE, NULL);
// How long a thread that faults while another one reports waits for that report (whose dialog
// waits for the user) before it ends the process itself.
const DWORD kOtherThreadWaitMs = 10 * 60 * 1000;
// A stack deeper than this is cut: a damaged stack must not keep the walk going.
const int kMaxFrames = 256;

const char kSupportAddress[] = "support@reelmill.example";

// The image-help walk runs on a helper thread of its own, bounded: loading the symbol handler
// for the whole process can take very long (or block on a lock the faulting program holds). Its
// lines are collected and logged only when it finished in time; otherwise the unwind walk,
// which needs nothing but the running image, writes the stack.
const DWORD kImageHelpWaitMs = 10000;
// Thread-local, so that LogReportLine diverts only the helper's lines. The reporting thread keeps
// its NULL and logs directly.
thread_local std::vector<CString>* t_pCollectedLines = NULL;

// Shared by the reporting thread and the helper through a shared_ptr each. After a timeout the
// reporter goes on while the helper may still write here, so the last of the two to let go frees
// it and closes the thread handle.
struct ImageHelpWalk
{
    // A copy, so that a helper that outlasts the wait does not depend on the exception's own
    // record.
    CONTEXT context;
    HANDLE hThread = NULL; // the faulting thread
    // The reporter reads the results below only after the helper has ended; there is no lock for
    // them.
    BOOL loaded = FALSE;
    BOOL walked = FALSE;
    std::vector<CString> lines;
    ~ImageHelpWalk()
    {
        if (hThread != NULL) ::CloseHandle(hThread);
    }
};

// Loads image help, walks the faulting thread's stack and leaves the outcome in the shared walk.
// It logs nothing itself: the reporter decides whether the lines are used.
DWORD WINAPI ImageHelpWalkThread(LPVOID pParam)
{
    // Takes over the heap-allocated shared_ptr; leaving the function deletes it and so drops the
    // helper's reference.
    std::unique_ptr<std::shared_ptr<ImageHelpWalk>> holder(static_cast<std::shared_ptr<ImageHelpWalk>*>(pParam));
    ImageHelpWalk& walk = **holder;
    // Must come before the walk, or its lines would go straight to the log even when the reporter
    // has given up on them.
    t_pCollectedLines = &walk.lines;
    walk.loaded = LoadImageHelp();
    if (walk.loaded)
    {
        walk.walked = WalkStackWithImageHelp(walk.context, walk.hThread);
        g_pfnSymCleanup(::GetCurrentProcess());
    }
    return 0;
}

struct ExceptionNameEntry
{
    DWORD code;
    LPCWSTR name;
};

// Searched from the top by exact code, so the order is free. A code that is not listed falls
// through to the system's message text.
const ExceptionNameEntry kExceptionNames[] = {
    {0x80000001, L"GUARD_PAGE"},
    {0x80000002, L"DATATYPE_MISALIGNMENT"},
    {0x80000003, L"BREAKPOINT"},
    {0x80000004, L"SINGLE_STEP"},
    {0xC0000005, L"ACCESS_VIOLATION"},
    {0xC0000006, L"IN_PAGE_ERROR"},
    {0xC0000008, L"INVALID_HANDLE"},
    {0xC000001D, L"ILLEGAL_INSTRUCTION"},
    {0xC0000025, L"NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, L"INVALID_DISPOSITION"},
    {0xC000008C, L"ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, L"FLT_DENORMAL_OPERAND"},
    {0xC000008E, L"FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, L"FLT_INEXACT_RESULT"},
    {0xC0000090, L"FLT_INVALID_OPERATION"},
    {0xC0000091, L"FLT_OVERFLOW"},
    {0xC0000092, L"FLT_STACK_CHECK"},
    {0xC0000093, L"FLT_UNDERFLOW"},
    {0xC0000094, L"INT_DIVIDE_BY_ZERO"},
    {0xC0000095, L"INT_OVERFLOW"},
    {0xC0000096, L"PRIV_INSTRUCTION"},
    {0xC00000FD, L"STACK_OVERFLOW"},
};

// Deduces the function type from the variable it fills. The variable is overwritten even on
// failure, with NULL.
template <typename T> bool Resolve(HMODULE module, const char* name, T& pfn)
{
    pfn = reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    return pfn != NULL;
}

// Section, offset and module of an address for a stack line; 0, 0 and empty when it lies in none.
struct FaultLocation
{
    wchar_t szModule[MAX_PATH];
    DWORD nSection;
    DWORD_PTR nOffset;
    explicit FaultLocation(DWORD64 address) : szModule(), nSection(0), nOffset(0)
    {
        if (!GetFaultModule(reinterpret_cast<const void*>(static_cast<ULONG_PTR>(address)), szModule, MAX_PATH,
                            nSection, nOffset))
        {
            // GetFaultModule can fail after it has filled in the path, for an address in a module
            // but outside its sections; without the reset the line would name a module with no
            // valid offset.
            szModule[0] = 0;
            nSection = 0;
            nOffset = 0;
        }
    }
};

// Whether the bytes can be read without a fault. The whole range must lie in one region: with a
// region ending at 0x2000, 8 bytes at 0x1FF8 pass and 8 bytes at 0x1FFC do not, even if the next
// region is readable.
bool IsReadable(const void* pAddress, SIZE_T nBytes)
{
    MEMORY_BASIC_INFORMATION info;
    if (::VirtualQuery(pAddress, &info, sizeof(info)) != sizeof(info) || info.State != MEM_COMMIT) return false;
    // Touching a guard page raises an exception of its own, so it counts as unreadable.
    if (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) return false;
    const char* end = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    return static_cast<const char*>(pAddress) + nBytes <= end;
}
} // namespace

UnhandledExceptionReporter::UnhandledExceptionReporter()
{
    m_pPreviousFilter = ::SetUnhandledExceptionFilter(ReportUnhandledException);
}

UnhandledExceptionReporter::~UnhandledExceptionReporter() { ::SetUnhandledExceptionFilter(m_pPreviousFilter); }

// A longer name is cut to 259 characters and the terminator.
void SetMailLibraryName(LPCWSTR lpszName) { ::lstrcpynW(g_szMailLibrary, lpszName, MAX_PATH); }

void ResetCrashReportGuard()
{
    ::InterlockedExchange(&g_nReportingThread, 0);
    ::ResetEvent(g_hReportDone);
}

LONG WINAPI ReportUnhandledException(EXCEPTION_POINTERS* pExceptionInfo)
{
    const LONG self = static_cast<LONG>(::GetCurrentThreadId());
    // Claims the report in one atomic step and returns the earlier owner. If thread 1200 faults
    // first it gets 0 and reports; a second fault in 1200 gets 1200 and ends at once; thread 1300
    // also gets 1200, which is not its own id, and waits.
    const LONG reporting = ::InterlockedCompareExchange(&g_nReportingThread, self, 0);
    // The reporter itself faulted: end at once rather than report the report.
    if (reporting == self) return EXCEPTION_EXECUTE_HANDLER;
    if (reporting != 0)
    {
        ::WaitForSingleObject(g_hReportDone, kOtherThreadWaitMs);
        // Reached both when the report is done and when the wait runs out; either way the process
        // may end now.
        return EXCEPTION_EXECUTE_HANDLER;
    }

    wchar_t title[512] = {};
    ReadLinkIni(L"Title", title);
    LogReportLine(L"Current Version: %s\n", title);
    WriteExceptionReport(pExceptionInfo);

    // Shown only after the report is written, because its OK button mails the log file.
    ExceptionDialog dialog(NULL);
    dialog.DoModal();

    // A fault during static initialisation can come before the application object or its window
    // exists, so both may be missing here.
    CWinApp* pApp = AfxGetApp();
    CreelmillDlg* pMainWindow = pApp != NULL ? dynamic_cast<CreelmillDlg*>(pApp->m_pMainWnd) : NULL;
    if (pMainWindow != NULL) pMainWindow->CloseLogViewer();
    ::SetEvent(g_hReportDone);
    return EXCEPTION_EXECUTE_HANDLER;
}

void LogReportLine(LPCWSTR lpszFormat, ...)
{
    // wvsprintfW takes no buffer size but stops at 1,024 characters with the terminator, which
    // this array just holds. A smaller array could be overrun.
    wchar_t line[1024];
    va_list args;
    va_start(args, lpszFormat);
    ::wvsprintfW(line, lpszFormat, args);
    va_end(args);
    if (t_pCollectedLines != NULL)
        t_pCollectedLines->push_back(line);
    else
        LogPrintf(LOG_LEVEL_INFO, _T("%s"), line);
}

LPCWSTR GetExceptionName(DWORD dwCode)
{
    for (const ExceptionNameEntry& entry : kExceptionNames)
    {
        if (entry.code == dwCode) return entry.name;
    }
    static wchar_t s_szBuffer[512];
    s_szBuffer[0] = 0;
    // Exception codes are NTSTATUS values, whose texts are in NTDLL's message table. Inserts are
    // ignored because no arguments are passed for them.
    if (::FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, ::GetModuleHandleW(L"NTDLL.DLL"),
                         dwCode, 0, s_szBuffer, 512, NULL) == 0)
        s_szBuffer[0] = 0;
    return s_szBuffer;
}

// Finds the module through the memory region's allocation base, which for a loaded image is its
// header, then searches the section table. The section and offset are written only on success, but
// the path may be filled even when the result is FALSE.
BOOL GetFaultModule(const void* pAddress, LPWSTR lpszModule, DWORD nModuleChars, DWORD& nSection, DWORD_PTR& nOffset)
{
    MEMORY_BASIC_INFORMATION info;
    if (::VirtualQuery(pAddress, &info, sizeof(info)) == 0 || info.AllocationBase == NULL) return FALSE;
    HMODULE module = static_cast<HMODULE>(info.AllocationBase);
    // Fails for memory that belongs to no module, such as heap or stack, before the headers are
    // read.
    if (::GetModuleFileNameW(module, lpszModule, nModuleChars) == 0) return FALSE;

    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return FALSE;
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return FALSE;
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    const DWORD_PTR rva = static_cast<const BYTE*>(pAddress) - base;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
    {
        const DWORD start = section->VirtualAddress;
        // The larger of the two sizes: raw data is padded to the file's alignment, while
        // uninitialised data takes space only in memory. Raw 0x200 and virtual 0x1000 give 0x1000.
        const DWORD size =
            section->SizeOfRawData > section->Misc.VirtualSize ? section->SizeOfRawData : section->Misc.VirtualSize;
        if (rva >= start && rva <= static_cast<DWORD_PTR>(start) + size)
        {
            // With a first section at 0x1000, an address 0x1234 above the module's base gives
            // section 1, offset 0x234.
            nSection = i + 1;
            nOffset = rva - start;
            return TRUE;
        }
    }
    return FALSE;
}

// Writes the exception and registers first, so that they are logged whatever becomes of the stack
// walk. The register names exist only in the x64 CONTEXT.
void WriteExceptionReport(EXCEPTION_POINTERS* pExceptionInfo)
{
    const EXCEPTION_RECORD* record = pExceptionInfo->ExceptionRecord;
    const CONTEXT* context = pExceptionInfo->ContextRecord;

    LogReportLine(L"//=====================================================\n");
    LogReportLine(L"Exception code: %08X %s\n", record->ExceptionCode, GetExceptionName(record->ExceptionCode));
    const FaultLocation fault(reinterpret_cast<DWORD64>(record->ExceptionAddress));
    LogReportLine(L"Fault address:  %016I64X %02X:%08I64X %s\n", reinterpret_cast<DWORD64>(record->ExceptionAddress),
                  fault.nSection, static_cast<DWORD64>(fault.nOffset), fault.szModule);

    LogReportLine(L"\nRegisters:\n");
    LogReportLine(L"RAX:%016I64X\nRBX:%016I64X\nRCX:%016I64X\nRDX:%016I64X\nRSI:%016I64X\nRDI:%016I64X\n", context->Rax,
                  context->Rbx, context->Rcx, context->Rdx, context->Rsi, context->Rdi);
    LogReportLine(L"R8:%016I64X\nR9:%016I64X\nR10:%016I64X\nR11:%016I64X\nR12:%016I64X\nR13:%016I64X\n"
                  L"R14:%016I64X\nR15:%016I64X\n",
                  context->R8, context->R9, context->R10, context->R11, context->R12, context->R13, context->R14,
                  context->R15);
    LogReportLine(L"CS:RIP:%04X:%016I64X\n", context->SegCs, context->Rip);
    LogReportLine(L"SS:RSP:%04X:%016I64X  RBP:%016I64X\n", context->SegSs, context->Rsp, context->Rbp);
    LogReportLine(L"DS:%04X  ES:%04X  FS:%04X  GS:%04X\n", context->SegDs, context->SegEs, context->SegFs,
                  context->SegGs);
    LogReportLine(L"Flags:%08X\n", context->EFlags);

    auto walk = std::make_shared<ImageHelpWalk>();
    walk->context = *context;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &walk->hThread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    // CreateThread passes just a raw pointer, so the helper's own reference travels in a
    // heap-allocated shared_ptr.
    auto* holder = new std::shared_ptr<ImageHelpWalk>(walk);
    HANDLE helper = ::CreateThread(NULL, 0, ImageHelpWalkThread, holder, 0, NULL);
    bool finished = false;
    if (helper == NULL)
    {
        // No thread has started to take the holder over, so it is freed here.
        delete holder;
    }
    else
    {
        // On a timeout the helper is left running rather than terminated; closing the handle does
        // not stop it.
        finished = ::WaitForSingleObject(helper, kImageHelpWaitMs) == WAIT_OBJECT_0;
        ::CloseHandle(helper);
    }
    // The order of the test matters: while the helper has not finished, it may still be writing
    // the walk's fields.
    if (finished && walk->walked)
    {
        // Logged on this thread, in the order collected, with each text passed as an argument so
        // that a percent sign in a symbol name is not read as a format.
        for (const CString& line : walk->lines) LogPrintf(LOG_LEVEL_INFO, _T("%s"), static_cast<LPCTSTR>(line));
        LogReportLine(L"\n");
        return;
    }
    if (finished && !walk->loaded) ::OutputDebugStringW(L"IMAGEHLP.DLL or its exported procs not found");
    WalkStackByUnwinding(*context);
}

BOOL LoadImageHelp()
{
    HMODULE module = ::LoadLibraryW(L"IMAGEHLP.DLL");
    if (module == NULL) return FALSE;
    // Stops at the first entry point that is missing. The library is not unloaded, so the pointers
    // stay valid.
    if (!Resolve(module, "SymInitialize", g_pfnSymInitialize) || !Resolve(module, "SymCleanup", g_pfnSymCleanup) ||
        !Resolve(module, "StackWalk64", g_pfnStackWalk64) ||
        !Resolve(module, "SymFunctionTableAccess64", g_pfnSymFunctionTableAccess64) ||
        !Resolve(module, "SymGetModuleBase64", g_pfnSymGetModuleBase64) ||
        !Resolve(module, "SymGetSymFromAddr64", g_pfnSymGetSymFromAddr64))
        return FALSE;
    // TRUE makes the handler enumerate the process's loaded modules, the slow part that the
    // helper's time limit allows for.
    return g_pfnSymInitialize(::GetCurrentProcess(), NULL, TRUE);
}

BOOL WalkStackWithImageHelp(const CONTEXT& context, HANDLE hThread)
{

    // StackWalk64 changes the context it is given.
    CONTEXT walkContext = context;
    STACKFRAME64 frame;
    ZeroMemory(&frame, sizeof(frame));
    // The walk starts from the registers at the fault. RSP also serves as the frame address, since
    // x64 code need not keep a frame pointer in RBP.
    frame.AddrPC.Offset = context.Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context.Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = context.Rsp;
    frame.AddrFrame.Mode = AddrModeFlat;

    const HANDLE process = ::GetCurrentProcess();
    for (int n = 0; n < kMaxFrames; ++n)
    {
        if (!g_pfnStackWalk64(IMAGE_FILE_MACHINE_AMD64, process, hThread, &frame, &walkContext, NULL,
                              g_pfnSymFunctionTableAccess64, g_pfnSymGetModuleBase64, NULL) ||
            frame.AddrFrame.Offset == 0)
        {
            // A walker that cannot even start (as image help may, inside an exception handler)
            // leaves the stack to the unwind walk.
            if (n == 0) return FALSE;
            // A stop after the first frame is the normal end of the stack, and the frames written
            // so far count as a result.
            break;
        }
        // The headings wait for the first successful step, so that a walk that returns FALSE has
        // written nothing.
        if (n == 0)
        {
            LogReportLine(L"\nCall stack:\n");
            LogReportLine(L"Address           Frame\n");
        }
        // Has no line end: the symbol, or the section and module, completes the line below.
        LogReportLine(L"%016I64X  %016I64X  ", frame.AddrPC.Offset, frame.AddrFrame.Offset);

        // The symbol record with room for a name of 512 characters.
        alignas(IMAGEHLP_SYMBOL64) BYTE symbolBuffer[sizeof(IMAGEHLP_SYMBOL64) + 512];
        ZeroMemory(symbolBuffer, sizeof(symbolBuffer));
        IMAGEHLP_SYMBOL64* symbol = reinterpret_cast<IMAGEHLP_SYMBOL64*>(symbolBuffer);
        // The size is that of the bare structure; the room for the name behind it is told
        // separately by MaxNameLength.
        symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL64);
        symbol->MaxNameLength = 512;
        DWORD64 displacement = 0;
        if (g_pfnSymGetSymFromAddr64(process, frame.AddrPC.Offset, &displacement, symbol))
        {
            // An address 0x1A bytes into a function is written as its name followed by +1A.
            LogReportLine(L"%hs+%I64X\n", symbol->Name, displacement);
        }
        else
        {
            const FaultLocation location(frame.AddrPC.Offset);
            LogReportLine(L"%04X:%08I64X %s\n", location.nSection, static_cast<DWORD64>(location.nOffset),
                          location.szModule);
        }
    }
    return TRUE;
}

// Each round writes the current frame, then turns walkContext into the caller's registers, either
// from the function's unwind data or by popping the return address. It ends at a zero address, an
// unreadable or non-rising stack, or the frame limit.
void WalkStackByUnwinding(const CONTEXT& context)
{
    LogReportLine(L"\nCall stack:\n");
    LogReportLine(L"Address           Frame             Logical addr  Module\n");

    CONTEXT walkContext = context;
    for (int n = 0; n < kMaxFrames; ++n)
    {
        const DWORD64 pc = walkContext.Rip;
        // Kept from before the step, for the check at the end of the round that the stack pointer
        // has risen.
        const DWORD64 stack = walkContext.Rsp;
        const FaultLocation location(pc);
        LogReportLine(L"%016I64X  %016I64X  %04X:%08I64X %s\n", pc, stack, location.nSection,
                      static_cast<DWORD64>(location.nOffset), location.szModule);

        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = ::RtlLookupFunctionEntry(pc, &imageBase, NULL);
        if (function != NULL)
        {
            PVOID handlerData = NULL;
            DWORD64 establisherFrame = 0;
            ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, pc, function, &walkContext, &handlerData,
                               &establisherFrame, NULL);
        }
        else
        {
            // A function without unwind data (a leaf, or no code at all): its return address is
            // on top of the stack.
            const void* top = reinterpret_cast<const void*>(static_cast<ULONG_PTR>(walkContext.Rsp));
            // A fault on this read would re-enter the filter on the reporting thread and end the
            // process before the dialog.
            if (!IsReadable(top, sizeof(DWORD64))) break;
            walkContext.Rip = *static_cast<const DWORD64*>(top);
            // Does what a return instruction does: with RSP at 0x1000, the return address is read
            // there and RSP becomes 0x1008.
            walkContext.Rsp += sizeof(DWORD64);
        }
        // The stack only grows towards lower addresses: a frame that does not move up is damaged.
        if (walkContext.Rip == 0 || walkContext.Rsp <= stack) break;
    }
}

// The dialog closes whether or not the mail went out. Cancel keeps the base class's handling and
// mails nothing.
void ExceptionDialog::OnOK()
{
    SendLogMail();
    CDialog::OnOK();
}

// Builds a message with one recipient and one attachment from local buffers, which must live until
// the send call returns. FALSE also covers a missing mail library or entry point.
BOOL SendLogMail()
{
    HMODULE module = ::LoadLibraryW(g_szMailLibrary);
    if (module == NULL) return FALSE;
    LPMAPISENDMAIL send = NULL;
    if (!Resolve(module, "MAPISendMail", send)) return FALSE;

    // The MAPI structures take non-const char pointers, hence the writable copies of the texts.
    char recipientName[sizeof(kSupportAddress)];
    ::lstrcpynA(recipientName, kSupportAddress, sizeof(recipientName));
    char recipientAddress[] = "";
    MapiRecipDesc recipient;
    ZeroMemory(&recipient, sizeof(recipient));
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = recipientName;
    recipient.lpszAddress = recipientAddress;

    char path[MAX_PATH] = {};
    ::WideCharToMultiByte(CP_ACP, 0, g_appSetting.m_strLogFile, -1, path, MAX_PATH, NULL, NULL);
    // The name the recipient sees, whatever the log file is called on disk.
    char fileName[] = "VQLog.txt";
    MapiFileDesc attachment;
    ZeroMemory(&attachment, sizeof(attachment));
    // This value means the attachment has no position within the message text.
    attachment.nPosition = static_cast<ULONG>(-1);
    attachment.lpszPathName = path;
    attachment.lpszFileName = fileName;

    char subject[] = "Reelmill catch unknow exception auto email";
    MapiMessage message;
    ZeroMemory(&message, sizeof(message));
    message.lpszSubject = subject;
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    message.nFileCount = 1;
    message.lpFiles = &attachment;

    CWnd* pMainWnd = AfxGetMainWnd();
    // Without a main window the mail client's dialogs get no parent.
    const ULONG_PTR window = reinterpret_cast<ULONG_PTR>(pMainWnd != NULL ? pMainWnd->GetSafeHwnd() : NULL);
    // The flags let the client ask for a logon and show the message, so the user can still change
    // or cancel it.
    const ULONG result = send(0, window, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    return result == SUCCESS_SUCCESS || result == MAPI_E_USER_ABORT || result == MAPI_E_LOGON_FAILURE;
}
