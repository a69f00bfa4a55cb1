// The test support library checked on real windows: pumping, recording, pixels, program folders.
#include <gtest/gtest.h>
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"

using namespace testsupport;

namespace
{
HWND CreatePlainWindow(HWND parent = nullptr)
{
    return ::CreateWindowExW(0, L"STATIC", L"probe", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 100, 50, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}
} // namespace

TEST(MessagePump, StopsAtItsTimeBound)
{
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_FALSE(PumpUntil([] { return false; }, 200));
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    EXPECT_GE(elapsed, 190u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(MessagePump, DispatchesPostedMessagesUntilConditionHolds)
{
    HWND window = CreatePlainWindow();
    ASSERT_TRUE(window);
    bool timerSeen = false;
    ::SetTimer(window, 1, 20, nullptr);
    MessageRecorder recorder(window);
    recorder.RecordOnly({WM_TIMER});
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            timerSeen = !recorder.Recorded().empty();
            return timerSeen;
        },
        3000));
    ::DestroyWindow(window);
}

TEST(MessageRecorder, MatchesSentPostedAndParentMessagesInOrder)
{
    HWND parent = CreatePlainWindow();
    HWND child = CreatePlainWindow(parent);
    MessageRecorder recorder(child, true);
    recorder.RecordOnly({WM_USER + 1, WM_USER + 2, WM_USER + 3});
    ::SendMessageW(child, WM_USER + 1, 7, 0);
    ::PostMessageW(child, WM_USER + 2, 0, 0);
    PumpPending();
    ::SendMessageW(parent, WM_USER + 3, 0, 0);
    EXPECT_MESSAGES(recorder, {
                                  {WM_USER + 1, kSent | kWParam, 7},
                                  {WM_USER + 9, kSent | kOptional},
                                  {WM_USER + 2, kPosted},
                                  {WM_USER + 3, kSent | kParent},
                              });
    ::DestroyWindow(parent);
}

TEST(MessageRecorder, ReportsMissingAndExtraMessages)
{
    HWND window = CreatePlainWindow();
    MessageRecorder recorder(window);
    recorder.RecordOnly({WM_USER + 1, WM_USER + 2});
    ::SendMessageW(window, WM_USER + 1, 0, 0);
    ::SendMessageW(window, WM_USER + 2, 0, 0);

    const std::string missing = recorder.Compare({{WM_USER + 1, kSent}, {WM_USER + 2, kSent}, {WM_USER + 5, kSent}});
    EXPECT_EQ(0u, missing.find("missing WM_USER+0x5")) << missing;

    const std::string extra = recorder.Compare({{WM_USER + 2, kSent}});
    EXPECT_EQ(0u, extra.find("unexpected WM_USER+0x1")) << extra;

    const std::string wrongKind = recorder.Compare({{WM_USER + 1, kPosted}, {WM_USER + 2, kSent}});
    EXPECT_NE(std::string::npos, wrongKind.find("WM_USER+0x1")) << wrongKind;

    const std::string wrongParam = recorder.Compare({{WM_USER + 1, kSent | kWParam, 3}, {WM_USER + 2, kSent}});
    EXPECT_FALSE(wrongParam.empty());
    ::DestroyWindow(window);
}

TEST(PixelCapture, MemoryCanvasReadsBackWhatGdiDrew)
{
    MemoryCanvas canvas(20, 10, RGB(255, 255, 255));
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    RECT box = {2, 3, 6, 5};
    ::FillRect(canvas.dc(), &box, red);
    ::DeleteObject(red);
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(2, 3));
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(5, 4));
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(6, 4));
    EXPECT_EQ(8, canvas.CountColour({0, 0, 20, 10}, RGB(255, 0, 0)));
    EXPECT_EQ(CLR_INVALID, canvas.Pixel(20, 0));
}

TEST(PixelCapture, CapturesWhatAWindowPainted)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CaptureProbe";
    wc.hbrBackground = ::CreateSolidBrush(RGB(200, 30, 40));
    ::RegisterClassW(&wc);
    HWND window = ::CreateWindowExW(0, L"CaptureProbe", L"", WS_POPUP | WS_VISIBLE, 10, 10, 40, 30, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(window);
    PumpFor(50);
    MemoryCanvas canvas(40, 30, RGB(1, 2, 3));
    ASSERT_TRUE(CaptureClient(window, canvas));
    EXPECT_EQ(RGB(200, 30, 40), canvas.Pixel(20, 15));
    ::DestroyWindow(window);
}

TEST(ProgramFolder, TemporaryCopyHoldsTheProgramAndGoesAway)
{
    std::wstring path;
    {
        TempProgramFolder folder;
        ASSERT_TRUE(folder.Valid());
        path = folder.Path();
        EXPECT_TRUE(FileExists(folder.File(L"Reelmill.exe")));
        EXPECT_NE(BuildProgramFolder(), path);
    }
    EXPECT_FALSE(FileExists(path));
}
