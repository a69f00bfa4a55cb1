// ASSERT, VERIFY, ASSERT_VALID and TRACE as a debug build sees them: text to the debugger
// output, caught here through the exception that OutputDebugString raises first.
#define _DEBUG 1
#include "afx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The handler receives no context argument of its own, so the captured text has to go through a
// global.
std::vector<std::wstring> g_debugOutput;

// Runs for exceptions raised anywhere in the process while it is registered. The two debug-output
// codes are recorded and execution resumes; everything else is passed on untouched.
LONG CALLBACK CaptureDebugOutput(EXCEPTION_POINTERS* info)
{
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    const ULONG_PTR* args = info->ExceptionRecord->ExceptionInformation;
    // The text pointer is the second parameter, so the count is checked before args[1] is read.
    if (code == 0x4001000A && info->ExceptionRecord->NumberParameters >= 2)
    { // wide text
        g_debugOutput.push_back(std::wstring(reinterpret_cast<const wchar_t*>(args[1])));
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (code == 0x40010006 && info->ExceptionRecord->NumberParameters >= 2)
    { // narrow text
        const char* text = reinterpret_cast<const char*>(args[1]);
        std::wstring wide;
        while (*text) wide.push_back(static_cast<unsigned char>(*text++));
        // The narrow copy of text already seen as wide is not recorded twice.
        if (g_debugOutput.empty() || g_debugOutput.back() != wide) g_debugOutput.push_back(wide);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// Limits capturing to a scope. Each instance starts by clearing the shared buffer, so two must not
// be alive at the same time.
class DebugOutputCapture
{
public:
    DebugOutputCapture()
    {
        g_debugOutput.clear();
        // The 1 puts this handler at the front of the chain, ahead of those already registered.
        m_handler = ::AddVectoredExceptionHandler(1, CaptureDebugOutput);
    }
    ~DebugOutputCapture() { ::RemoveVectoredExceptionHandler(m_handler); }
    std::wstring All() const
    {
        std::wstring all;
        // Pieces are joined, so a search still succeeds when one message arrives in several
        // outputs.
        for (const auto& s : g_debugOutput) all += s;
        return all;
    }

private:
    PVOID m_handler;
};

class Checked : public CObject
{
public:
    mutable int checks = 0;
    // AssertValid is const, which is why the counter is mutable.
    void AssertValid() const override { ++checks; }
};

TEST(Diagnostics, TraceWritesFormattedTextToTheDebugger)
{
    DebugOutputCapture capture;
    TRACE(_T("value %d, name %s\n"), 42, CString(_T("abc")));
    TRACE0("plain\n");
    TRACE2("%d+%d\n", 1, 2);
    std::wstring all = capture.All();
    EXPECT_NE(std::wstring::npos, all.find(L"value 42, name abc\n")) << all;
    EXPECT_NE(std::wstring::npos, all.find(L"plain\n")) << all;
    EXPECT_NE(std::wstring::npos, all.find(L"1+2\n")) << all;
}

TEST(Diagnostics, FailedAssertReportsFileAndLine)
{
    // Volatile stops the compiler from settling the comparisons in advance.
    volatile int two = 2;
    {
        DebugOutputCapture capture;
        // The + 1 holds only while the ASSERT stays on the very next line.
        int line = __LINE__ + 1;
        ASSERT(two == 3);
        std::wstring all = capture.All();
        EXPECT_NE(std::wstring::npos, all.find(L"Assertion failed")) << all;
        EXPECT_NE(std::wstring::npos, all.find(L"DiagnosticsTests.cpp(" + std::to_wstring(line) + L")")) << all;
    }
    {
        DebugOutputCapture capture;
        ASSERT(two == 2);
        EXPECT_EQ(L"", capture.All());
    }
}

TEST(Diagnostics, VerifyEvaluatesAndAssertValidChecksTheObject)
{
    int calls = 0;
    // The increment shows that VERIFY evaluates its expression, and does so exactly once.
    VERIFY(++calls == 1);
    EXPECT_EQ(1, calls);
    Checked object;
    ASSERT_VALID(&object);
    EXPECT_EQ(1, object.checks);
    DebugOutputCapture capture;
    // A null pointer is reported as a failed assertion, and the test carries on to inspect the
    // text.
    ASSERT_VALID(static_cast<CObject*>(NULL));
    EXPECT_NE(std::wstring::npos, capture.All().find(L"Assertion failed"));
}

} // namespace
