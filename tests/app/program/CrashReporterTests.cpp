// The crash reporter in a test process: exception names, fault locations, the report's lines from
// a real fault, both stack walks, the one-report guard and the mail.
#include <gtest/gtest.h>
#include <mapi.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "app/program/CrashReporter.h"
#include "core/AppSetting.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/core/LogRecorder.h"

using namespace testsupport;

namespace
{

// Drives the crash reporter inside the test process with real and made-up exceptions, then reads
// back what it logs and mails. FaultAndReport installs a vectored handler and calls a function
// that writes to address 0; the handler reports while the faulting frame still exists, keeps the
// facts in g_capture and steps over the instruction, so the test goes on and compares the log with
// those facts. The mail tests point the reporter at a recording library by name and must put the
// name back. The dialog tests run the modal dialog on the test thread and press its buttons from a
// second one.
const wchar_t kDialogCaption[] = L"Catch unknow exception";

// Pads to sixteen digits, the width the report uses for addresses, so 0x1400 becomes
// 0000000000001400 and can be compared as text.
std::wstring Hex16(DWORD64 value)
{
    wchar_t text[32];
    swprintf(text, 32, L"%016llX", static_cast<unsigned long long>(value));
    return text;
}

std::wstring ThisModulePath()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, path, MAX_PATH);
    return path;
}

// The report's lines joined, one line per logged record.
std::wstring Joined(const LogRecorder& recorder)
{
    std::wstring all;
    for (const LoggedLine& line : recorder.Lines()) all += line.text;
    return all;
}

// Compares from position 0, so a line that merely contains the text further on does not count.
bool HasLineStarting(const LogRecorder& recorder, const std::wstring& start)
{
    for (const LoggedLine& line : recorder.Lines())
    {
        if (line.text.compare(0, start.size(), start) == 0) return true;
    }
    return false;
}

// A fault at a known place: the instruction that faults is `movl $1, (%rax)` with rax 0, six bytes
// long, so that the handler below can step over it.
const DWORD kFaultInstructionBytes = 6;
// The variable itself is volatile, so the store in FaultingFunction stays although nothing there
// reads it.
void* volatile g_callerReturn = nullptr;

// Must stay a real call with its own frame: inlined, it would leave no return address into its
// caller for the walks to find. Clearing EAX clears the upper half of RAX too, so the store goes
// to address 0.
__attribute__((noinline)) void FaultingFunction()
{
    // Taken before the fault: the address right after the call in CallerOfFaultingFunction, which
    // both walk tests look for in the log.
    g_callerReturn = __builtin_return_address(0);
    asm volatile("xorl %%eax, %%eax\n\tmovl $1, (%%rax)" ::: "rax", "memory");
}

__attribute__((noinline)) void CallerOfFaultingFunction()
{
    FaultingFunction();
    asm volatile("" ::: "memory"); // keeps the call from becoming a jump
}

// What the vectored handler saw and did while the faulting function's frame was still there.
struct FaultCapture
{
    DWORD code = 0;
    void* address = nullptr;
    DWORD64 rip = 0;
    // Set once the report is done. From then on ReportFault passes access violations on, until
    // FaultAndReport clears the capture.
    bool reported = false;
    bool unwound = false;
} g_capture;
// Tells ReportFault which walk to run, since a vectored handler is given nothing but the exception
// pointers.
bool g_walkByUnwinding = false;

// Takes an access violation while none is marked as reported and leaves other exceptions to the
// next handler. It runs on the faulting thread before any unwinding, so the stack still holds the
// frames the walks must find.
LONG CALLBACK ReportFault(EXCEPTION_POINTERS* pointers)
{
    if (pointers->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || g_capture.reported)
        return EXCEPTION_CONTINUE_SEARCH;
    g_capture.code = pointers->ExceptionRecord->ExceptionCode;
    g_capture.address = pointers->ExceptionRecord->ExceptionAddress;
    // Read before Rip is moved below, because the tests compare it with the place that was
    // reported.
    g_capture.rip = pointers->ContextRecord->Rip;
    if (g_walkByUnwinding)
        WalkStackByUnwinding(*pointers->ContextRecord);
    else
        WriteExceptionReport(pointers);
    g_capture.reported = true;
    // Resuming at the unchanged address would fault again. A fault at 0x1000 resumes at 0x1006,
    // the first byte after the store; another faulting instruction would need its own length here.
    pointers->ContextRecord->Rip += kFaultInstructionBytes;
    return EXCEPTION_CONTINUE_EXECUTION;
}

void FaultAndReport(bool byUnwinding)
{
    // Without this, a reported flag left by an earlier test would make the handler pass the new
    // fault on.
    g_capture = FaultCapture();
    g_walkByUnwinding = byUnwinding;
    // A nonzero first argument puts the handler ahead of those already installed, so it sees the
    // fault before they do.
    PVOID handler = ::AddVectoredExceptionHandler(1, ReportFault);
    CallerOfFaultingFunction();
    ::RemoveVectoredExceptionHandler(handler);
}

// Holds its own reference to the recording library, so the record and the chosen result stay in
// memory between sends even if the sender releases the module.
struct MailLibrary
{
    HMODULE module = ::LoadLibraryW((ThisExecutableFolder() + L"\\RecordingMapi.dll").c_str());
    ~MailLibrary()
    {
        // The name goes back before the module is released, so that later tests do not reach the
        // recording library through it.
        SetMailLibraryName(L"MAPI32.DLL");
        if (module) ::FreeLibrary(module);
    }
    std::string Recorded()
    {
        typedef int(WINAPI * RecordedProc)(char*, int);
        auto proc = reinterpret_cast<RecordedProc>(reinterpret_cast<void*>(::GetProcAddress(module, "RecordedMail")));
        // Zeroed, so a missing export yields an empty string. The library cuts longer text to 4095
        // characters and a terminator.
        char buffer[4096] = {};
        if (proc) proc(buffer, sizeof(buffer));
        return buffer;
    }
    // Also empties the record, because the library starts a new one whenever a result is set.
    void SetResult(ULONG result)
    {
        typedef void(WINAPI * SetProc)(ULONG);
        auto proc = reinterpret_cast<SetProc>(reinterpret_cast<void*>(::GetProcAddress(module, "SetMailResult")));
        if (proc) proc(result);
    }
};

EXCEPTION_RECORD MakeRecord(DWORD code)
{
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = code;
    // An address inside this executable, so that the made-up fault lies in a loaded module.
    record.ExceptionAddress = reinterpret_cast<void*>(&CallerOfFaultingFunction);
    return record;
}

} // namespace

TEST(CrashReporter, NamesTheTableCodesWithoutTheirPrefix)
{
    const struct
    {
        DWORD code;
        const wchar_t* name;
    } cases[] = {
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
    for (const auto& c : cases) EXPECT_STREQ(c.name, GetExceptionName(c.code)) << std::hex << c.code;
}

TEST(CrashReporter, NamesOtherCodesByTheSystemTextOrNothing)
{
    // The C++ exception code has no name in the table: the system's text or an empty one, never
    // a table name or a left-over of an earlier call.
    GetExceptionName(0xC0000005);
    const std::wstring name = GetExceptionName(0xE06D7363);
    // Zeroed, so that the expected name is empty where the system has no text for the code.
    wchar_t system[512] = {};
    ::FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, ::GetModuleHandleW(L"NTDLL.DLL"),
                     0xE06D7363, 0, system, 512, NULL);
    EXPECT_EQ(std::wstring(system), name);
    EXPECT_NE(L"ACCESS_VIOLATION", name);
}

TEST(CrashReporter, FaultModuleGivesSectionOneAndTheOffsetOfCode)
{
    // A loaded module's handle is its base address, where the DOS header starts; e_lfanew leads
    // from there to the NT headers and the section table.
    const BYTE* base = reinterpret_cast<const BYTE*>(::GetModuleHandleW(NULL));
    const IMAGE_NT_HEADERS* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const DWORD textStart = IMAGE_FIRST_SECTION(nt)->VirtualAddress;
    const BYTE* code = reinterpret_cast<const BYTE*>(&FaultingFunction);

    wchar_t module[MAX_PATH] = {};
    // Starts at a value that the check below rejects, so the test fails if the call leaves it
    // unwritten.
    DWORD section = 99;
    DWORD_PTR offset = 0;
    ASSERT_TRUE(GetFaultModule(code, module, MAX_PATH, section, offset));
    EXPECT_EQ(ThisModulePath(), module);
    EXPECT_EQ(1u, section);
    // The offset counts from the start of the section, not of the module: code at base + 0x1540 in
    // a section at 0x1000 gives 0x540.
    EXPECT_EQ(static_cast<DWORD_PTR>(code - base - textStart), offset);

    // Nothing is mapped at the bottom of the address space.
    EXPECT_FALSE(GetFaultModule(reinterpret_cast<const void*>(0x10), module, MAX_PATH, section, offset));
}

TEST(CrashReporter, ReportOfARealFaultNamesItsPlaceRegistersAndCallers)
{
    LogRecorder recorder;
    recorder.Clear(); // lines kept from the process's start
    FaultAndReport(false);
    ASSERT_TRUE(g_capture.reported);
    const std::vector<LoggedLine> lines = recorder.Lines();
    // The checks below index up to lines[9], so a shorter report must stop the test here.
    ASSERT_GE(lines.size(), 10u);
    for (const LoggedLine& line : lines) EXPECT_EQ(0, line.level);

    EXPECT_EQ(L"//=====================================================\n", lines[0].text);
    EXPECT_EQ(L"Exception code: C0000005 ACCESS_VIOLATION\n", lines[1].text);
    wchar_t module[MAX_PATH] = {};
    DWORD section = 0;
    DWORD_PTR offset = 0;
    ASSERT_TRUE(GetFaultModule(g_capture.address, module, MAX_PATH, section, offset));
    wchar_t expected[1024];
    swprintf(expected, 1024, L"Fault address:  %ls 01:%08llX %ls\n",
             Hex16(reinterpret_cast<DWORD64>(g_capture.address)).c_str(), static_cast<unsigned long long>(offset),
             ThisModulePath().c_str());
    EXPECT_EQ(expected, lines[2].text);
    EXPECT_EQ(L"\nRegisters:\n", lines[3].text);
    // RAX was cleared just before the faulting store, so its full value is known; the registers
    // after it are checked by label alone.
    EXPECT_EQ(0u, lines[4].text.find(L"RAX:0000000000000000\nRBX:")) << lines[4].text;
    EXPECT_NE(std::wstring::npos, lines[4].text.find(L"\nRDI:"));
    EXPECT_EQ(0u, lines[5].text.find(L"R8:")) << lines[5].text;
    EXPECT_NE(std::wstring::npos, lines[5].text.find(L"\nR15:"));
    // 0033 here and 002B below are the code and stack selectors of 64-bit user code on Windows.
    EXPECT_EQ(L"CS:RIP:0033:" + Hex16(g_capture.rip) + L"\n", lines[6].text);
    EXPECT_EQ(0u, lines[7].text.find(L"SS:RSP:002B:")) << lines[7].text;
    EXPECT_NE(std::wstring::npos, lines[7].text.find(L"  RBP:"));
    EXPECT_EQ(0u, lines[8].text.find(L"DS:")) << lines[8].text;
    EXPECT_EQ(0u, lines[9].text.find(L"Flags:")) << lines[9].text;

    const std::wstring all = Joined(recorder);
    EXPECT_NE(std::wstring::npos, all.find(L"\nCall stack:\n"));
    // The faulting function by its symbol or by section and offset, and its caller's frame.
    const bool bySymbol = all.find(L"FaultingFunction") != std::wstring::npos;
    wchar_t bySection[64];
    // The form of a frame without symbols: an offset of 0x540 gives "0001:00000540 ".
    swprintf(bySection, 64, L"0001:%08llX ", static_cast<unsigned long long>(offset));
    EXPECT_TRUE(bySymbol || all.find(bySection) != std::wstring::npos) << all;
    EXPECT_TRUE(HasLineStarting(recorder, Hex16(reinterpret_cast<DWORD64>(g_callerReturn)))) << all;
}

TEST(CrashReporter, UnwindWalkReachesTheCallerWithoutImageHelp)
{
    LogRecorder recorder;
    recorder.Clear();
    // With true the handler calls WalkStackByUnwinding alone, so the log begins with the call
    // stack and has no exception or register lines ahead of it.
    FaultAndReport(true);
    ASSERT_TRUE(g_capture.reported);
    const std::vector<LoggedLine> lines = recorder.Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(L"\nCall stack:\n", lines[0].text);
    EXPECT_EQ(L"Address           Frame             Logical addr  Module\n", lines[1].text);
    // The first frame is the fault itself, with its section and offset in this module.
    EXPECT_EQ(0u, lines[2].text.find(Hex16(g_capture.rip))) << lines[2].text;
    EXPECT_NE(std::wstring::npos, lines[2].text.find(L"0001:")) << lines[2].text;
    EXPECT_NE(std::wstring::npos, lines[2].text.find(ThisModulePath())) << lines[2].text;
    // The next one is the caller, right after its call.
    EXPECT_EQ(0u, lines[3].text.find(Hex16(reinterpret_cast<DWORD64>(g_callerReturn)))) << lines[3].text;
}

TEST(CrashReporter, PercentInAModulePathIsLoggedAsItIs)
{
    TempProgramFolder folder;
    // Taken as a format string, this name would ask for arguments that are not there, so the walk
    // has to log it letter for letter.
    const std::wstring copy = folder.Path() + L"\\rec%sord%d.dll";
    ASSERT_TRUE(::CopyFileW((ThisExecutableFolder() + L"\\RecordingMapi.dll").c_str(), copy.c_str(), FALSE));
    HMODULE module = ::LoadLibraryW(copy.c_str());
    ASSERT_NE(nullptr, module);
    void* entry = reinterpret_cast<void*>(::GetProcAddress(module, "MAPISendMail"));
    ASSERT_NE(nullptr, entry);
    {
        LogRecorder recorder;
        // One frame at the function's entry whose return address is 0: the walk stops after it.
        DWORD64 stack[4] = {};
        CONTEXT context = {};
        // At a function's first instruction nothing has been pushed yet, so the unwinder reads the
        // return address at RSP itself, which is stack[0].
        context.Rip = reinterpret_cast<DWORD64>(entry);
        context.Rsp = reinterpret_cast<DWORD64>(&stack[0]);
        WalkStackByUnwinding(context);
        const std::wstring all = Joined(recorder);
        EXPECT_NE(std::wstring::npos, all.find(L"rec%sord%d.dll\n")) << all;
    }
    ::FreeLibrary(module);
}

TEST(CrashReporter, SendEmailWithoutAMailLibraryClosesSilently)
{
    TestApp();
    ProgramFolderScope scope;
    SetMailLibraryName(L"NoSuchMapi32.dll");
    EXPECT_FALSE(SendLogMail());

    std::atomic<bool> sawDialog{false};
    std::thread user(
        [&]
        {
            // DoModal blocks the test thread, so the dialog has to be found and answered from this
            // one.
            WindowQuery query;
            query.processId = ::GetCurrentProcessId();
            query.title = kDialogCaption;
            query.visibleOnly = true;
            HWND dialog = WaitForTopWindow(query, kHarnessTimeoutMs);
            if (!dialog) return;
            sawDialog = true;
            PressButton(::GetDlgItem(dialog, IDOK));
        });
    ExceptionDialog dialog(NULL);
    const INT_PTR result = dialog.DoModal();
    user.join();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(IDOK, result);
    // The failed mail must not bring up a message box of its own.
    EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
    SetMailLibraryName(L"MAPI32.DLL");
}

TEST(CrashReporter, MailCarriesSubjectAttachmentAndFlags)
{
    MailLibrary mail;
    ASSERT_NE(nullptr, mail.module);
    SetMailLibraryName((ThisExecutableFolder() + L"\\RecordingMapi.dll").c_str());
    // The settings record is shared by the whole process, so the path is put back at the end.
    const CString previousLogFile = g_appSetting.m_strLogFile;
    g_appSetting.m_strLogFile = L"C:\\Program\\Log\\VQLog.txt";

    const struct
    {
        ULONG result;
        BOOL expected;
    } cases[] = {{SUCCESS_SUCCESS, TRUE},
                 {MAPI_E_USER_ABORT, TRUE},
                 {MAPI_E_LOGON_FAILURE, TRUE},
                 {MAPI_E_FAILURE, FALSE},
                 {MAPI_E_ATTACHMENT_NOT_FOUND, FALSE}};
    for (const auto& c : cases)
    {
        // This empties the record, so after the loop it describes the last send alone, and
        // "calls=1" shows that one SendLogMail sends once.
        mail.SetResult(c.result);
        EXPECT_EQ(c.expected, SendLogMail()) << c.result;
    }
    // The attachment position is an unsigned field that the library prints as signed, so a value
    // with all 32 bits set reads as -1.
    const std::string recorded = mail.Recorded();
    for (const char* expected :
         {"calls=1\n", "subject=Reelmill catch unknow exception auto email\n", "note=(null)\n", "recipients=1\n",
          "class=1\n", "name=support@reelmill.example\n", "address=\n", "files=1\n", "position=-1\n",
          "path=C:\\Program\\Log\\VQLog.txt\n", "file=VQLog.txt\n", "flags=9\n", "session=0\n"})
        EXPECT_NE(std::string::npos, recorded.find(expected)) << expected << " in\n" << recorded;
    g_appSetting.m_strLogFile = previousLogFile;
}

TEST(CrashReporter, ASecondFaultDuringTheReportNeitherRecursesNorOpensASecondDialog)
{
    TestApp();
    ProgramFolderScope scope;
    LogRecorder recorder;
    // A report made earlier in this process could still hold the guard; the last line of the test
    // frees it again for those that follow.
    ResetCrashReportGuard();
    CONTEXT context = {};
    ::RtlCaptureContext(&context);
    EXCEPTION_RECORD record = MakeRecord(0xE06D7363);
    EXCEPTION_POINTERS pointers = {&record, &context};

    // The same thread faulting inside the report (here: from a timer of the dialog's modal loop).
    static std::atomic<LONG> s_nestedResult{-100};
    static EXCEPTION_POINTERS* s_pointers = nullptr;
    s_nestedResult = -100;
    s_pointers = &pointers;
    const UINT_PTR timer = ::SetTimer(NULL, 0, 20,
                                      [](HWND, UINT, UINT_PTR id, DWORD)
                                      {
                                          ::KillTimer(NULL, id);
                                          if (s_nestedResult == -100)
                                              s_nestedResult = ReportUnhandledException(s_pointers);
                                      });
    ASSERT_NE(0u, timer);

    std::atomic<LONG> otherResult{-100};
    std::atomic<int> dialogsSeen{0};
    std::atomic<bool> otherReturnedEarly{false};
    std::thread other;
    std::thread user(
        [&]
        {
            WindowQuery query;
            query.processId = ::GetCurrentProcessId();
            query.title = kDialogCaption;
            query.visibleOnly = true;
            // The report before the dialog may wait for the image-help walk (bounded at 10 s).
            HWND dialog = WaitForTopWindow(query);
            if (!dialog) return;
            // Another thread faults while the dialog is open: it waits for this report.
            other = std::thread([&] { otherResult = ReportUnhandledException(&pointers); });
            PumpUntil([&] { return s_nestedResult != -100; });
            // Gives the other thread time to come back too soon; it has to be still waiting when
            // its result is read next.
            PumpFor(300);
            otherReturnedEarly = otherResult != -100;
            // Counted while the first dialog is open and after the nested call has returned, when
            // a second dialog would show.
            dialogsSeen = static_cast<int>(FindTopWindows(query).size());
            PressButton(::GetDlgItem(dialog, IDCANCEL));
        });

    EXPECT_EQ(EXCEPTION_EXECUTE_HANDLER, ReportUnhandledException(&pointers));
    user.join();
    // Started only if the dialog was found. Joining the user thread first also makes its
    // assignment to this variable visible here.
    if (other.joinable()) other.join();
    EXPECT_EQ(EXCEPTION_EXECUTE_HANDLER, s_nestedResult.load());
    EXPECT_FALSE(otherReturnedEarly);
    EXPECT_EQ(EXCEPTION_EXECUTE_HANDLER, otherResult.load());
    EXPECT_EQ(1, dialogsSeen.load());
    // One report: its version line once, its exception line once.
    int versions = 0, codes = 0;
    for (const LoggedLine& line : recorder.Lines())
    {
        // 17 and 24 are the lengths of the two prefixes. Each comparison adds 1 for a match and 0
        // otherwise.
        versions += line.text.compare(0, 17, L"Current Version: ") == 0;
        codes += line.text.compare(0, 24, L"Exception code: E06D7363") == 0;
    }
    EXPECT_EQ(1, versions);
    EXPECT_EQ(1, codes);
    EXPECT_TRUE(recorder.Contains(0, L"Current Version: Reelmill V1.0.1\n"));
    ResetCrashReportGuard();
}
