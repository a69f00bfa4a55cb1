// Entry point of every test executable: wide main (the tests build with -municode),
// COM and common controls ready, as they are in the program.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <gtest/gtest.h>
#include "support/WindowDriver.h"
#include <cstdio>
#include <cwchar>

namespace
{

// Every case starts with the display's pointer in the work area's far corner, away from the
// windows tests make, so that no case gets mouse input from where an earlier case (or the display
// itself, which starts with the pointer in the middle of the screen) left the pointer.
class PointerParking : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { testsupport::ParkCursor(); }
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // One unbuffered line first: when a test process fails with no other output, this tells a
    // process that never reached its tests from one whose output went missing.
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || wcsstr(argv[i], L"gtest_list_tests") != nullptr;
    if (!listing) fwprintf(stderr, L"test process %lu started\n", ::GetCurrentProcessId());
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    ::InitCommonControlsEx(&icc);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PointerParking);
    const int result = RUN_ALL_TESTS();
    // Leave without the process-exit routines: under a busy Wine server the ordinary exit
    // (COM shutdown, DLL detach) can stall long after the tests are done.
    fflush(stdout);
    fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
