// Preview playback of the encoder process, driven record by record: the frames it hands to the
// render window through the shared frame section, as the window receives them.
#include <gtest/gtest.h>

#include <vector>
#include "EncoderTestMedia.h"
#include "ProxyHarness.h"
#include "protocol/PreviewFrames.h"
#include "support/MessagePump.h"

using namespace encodertest;

namespace
{

const int kClientWidth = 320, kClientHeight = 240;

// A render window that records the frame notices it receives: (process id, frame number).
class RenderWindow
{
public:
    RenderWindow()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &RenderWindow::WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"EncoderTestRenderWindow";
        ::RegisterClassW(&windowClass);
        RECT rect = {0, 0, kClientWidth, kClientHeight};
        ::AdjustWindowRectEx(&rect, WS_POPUP, FALSE, WS_EX_TOOLWINDOW);
        m_window = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"EncoderTestRenderWindow", L"render", WS_POPUP, 0, 0,
                                     rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                     ::GetModuleHandleW(nullptr), this);
    }
    ~RenderWindow()
    {
        if (m_view != nullptr) ::UnmapViewOfFile(m_view);
        if (m_section != nullptr) ::CloseHandle(m_section);
        if (m_window != nullptr) ::DestroyWindow(m_window);
    }
    HWND Handle() const { return m_window; }
    const std::vector<std::pair<DWORD, int>>& Notices() const { return m_notices; }
    // The section the notices name, opened as the picture window opens it.
    const struCPreviewSection* Section()
    {
        if (m_view != nullptr || m_notices.empty()) return m_view;
        wchar_t name[64];
        PreviewSectionName(name, m_notices.back().first, m_window);
        m_section = ::OpenFileMappingW(FILE_MAP_READ, FALSE, name);
        if (m_section != nullptr)
            m_view = static_cast<const struCPreviewSection*>(
                ::MapViewOfFile(m_section, FILE_MAP_READ, 0, 0, PREVIEW_SECTION_SIZE));
        return m_view;
    }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        static const UINT frameMessage = ::RegisterWindowMessageW(PREVIEW_FRAME_MESSAGE_NAME);
        if (message == WM_NCCREATE)
        {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<RenderWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == frameMessage && self != nullptr)
        {
            self->m_notices.emplace_back(static_cast<DWORD>(wParam), static_cast<int>(lParam));
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
    std::vector<std::pair<DWORD, int>> m_notices;
    HANDLE m_section = nullptr;
    const struCPreviewSection* m_view = nullptr;
};

bool IsOneColour(const PreviewFrame& frame)
{
    for (size_t i = 4; i < frame.pixels.size(); i += 4)
        if (memcmp(&frame.pixels[i], &frame.pixels[0], 3) != 0) return false;
    return true;
}

class PreviewPlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolHost();
        ASSERT_NE(nullptr, render.Handle());
        ASSERT_TRUE(harness.Start());
        ASSERT_GE(harness.WaitReply(PROXY_LOG_TEXT, testsupport::kHarnessTimeoutMs), 0) << "no reply to the attach";
    }
    void TearDown() override
    {
        harness.Process().Terminate();
        EXPECT_TRUE(WaitNoEncoderLeft(LinuxPath(MediaFolder()), testsupport::kHarnessTimeoutMs));
    }
    void Control(int code, float seconds)
    {
        auto command = ProxyHarness::NewRecord(PROXY_PLAYER_CONTROL);
        command->control.nControlCode = code;
        command->control.fSeconds = seconds;
        harness.Send(*command);
    }
    bool LogHas(const wchar_t* text) const { return harness.LogText().find(text) != std::wstring::npos; }
    std::string LogText() const
    {
        const std::wstring text = harness.LogText();
        return std::string(text.begin(), text.end());
    }
    // The latest frame once one numbered at least `number` is in the section.
    PreviewFrame FrameFrom(int number)
    {
        PreviewFrame frame;
        EXPECT_TRUE(testsupport::PumpUntil(
            [&]
            {
                const struCPreviewSection* section = render.Section();
                return section != nullptr && ReadLatestPreviewFrame(*section, frame) && frame.number >= number;
            },
            testsupport::kHarnessTimeoutMs))
            << LogText();
        return frame;
    }

    RenderWindow render;
    ProxyHarness harness;
};

} // namespace

// The process decodes and scales; each frame goes into the section, fitted to the window, and
// the window is told. Paused, nothing new comes; a seek goes on from the new place; a stop ends
// the frames.
TEST_F(PreviewPlayback, FramesReachTheWindowScaledMovingHeldWhilePausedAndFromTheSeekPlace)
{
    auto play = ProxyHarness::NewRecord(PROXY_PLAY);
    SetRecordText(play->play.szMediaFile, LongClip().c_str()); // 640x360
    play->play.hRenderWindow = static_cast<int>(reinterpret_cast<INT_PTR>(render.Handle()));
    play->play.nAudioTrackId = -1;
    harness.Send(*play);

    ASSERT_TRUE(testsupport::PumpUntil([&] { return render.Notices().size() >= 3; }, testsupport::kHarnessTimeoutMs))
        << LogText();
    EXPECT_EQ(harness.Process().Id(), render.Notices()[0].first);
    EXPECT_LT(render.Notices()[0].second, render.Notices()[1].second);
    const PreviewFrame early = FrameFrom(render.Notices()[1].second);
    EXPECT_EQ(kClientWidth, early.width);
    EXPECT_EQ(kClientWidth * 360 / 640, early.height);
    EXPECT_FALSE(IsOneColour(early));
    // Half a second later the pattern has moved.
    const PreviewFrame later = FrameFrom(early.number + 12);
    EXPECT_GT(later.time, early.time);
    EXPECT_NE(early.pixels, later.pixels);

    // Paused: once the process holds playback, neither notices nor frames come.
    Control(PLAYER_PAUSE, 0.0f);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return LogHas(L"EncoderProxy: playback held at "); })) << LogText();
    const size_t notices = render.Notices().size();
    const int heldNumber = render.Section()->header.nPublished;
    testsupport::PumpFor(1000);
    EXPECT_EQ(notices, render.Notices().size());
    EXPECT_EQ(heldNumber, render.Section()->header.nPublished);

    // A seek plays on from the new place.
    Control(PLAYER_SEEK, 20.0f);
    const PreviewFrame sought = FrameFrom(heldNumber + 1);
    EXPECT_GE(sought.time, 20.0);
    EXPECT_LT(sought.time, 25.0);

    Control(PLAYER_STOP, 0.0f);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return LogHas(L"EncoderProxy: playback stopped"); })) << LogText();
    testsupport::PumpUntilIdle();
    const size_t atStop = render.Notices().size();
    testsupport::PumpFor(500);
    EXPECT_EQ(atStop, render.Notices().size());
}
