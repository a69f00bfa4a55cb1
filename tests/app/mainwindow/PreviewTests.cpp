// The main window's preview with the real encoder process: play and pause, stop, the position
// slider and time edit, seeking by dragging, the end of playback, snapshots and failures.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "app/mainwindow/ReelmillDlg.h"
#include "app/job/SourceInfo.h"
#include "companions/encoder/EncoderTestMedia.h"
#include "companions/encoder/FrameGrab.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/PrivateMessages.h"
#include "core/Utilities.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/mainwindow/MainWindowTestSupport.h"
#include "tests/core/LogRecorder.h"

using namespace testsupport;
using namespace encodertest;

namespace
{

// Drives the preview of a real dialog against real encoder processes and checks what the user
// would see and what the process logs. The fixture opens the window, points snapshots at the media
// folder and, at the end, requires that no encoder process is left. Tests add a source row, select
// it and press play by sending the window messages its controls would send, then pump messages
// until a position report, log line or pool change arrives. Slider positions are tenths of a
// second throughout, so 300 stands for a clip of 30 s. Encoder reports reach the window only while
// messages are pumped, so the waits pump rather than sleep.
struct Clip
{
    // A reference, not a copy: the string it names must outlive the Clip, so a Clip must not be
    // built from a temporary path.
    const std::wstring& path;
    int durationMs;
};

struct PreviewFixture : ::testing::Test
{
    // Constructed before SetUp runs and destroyed after TearDown, so the folder it stands for is
    // there for the window's whole life. One test deletes the encoder program from it.
    ProgramFolderScope scope;
    std::unique_ptr<LogRecorder> log;
    CreelmillDlg* dlg = nullptr;
    HWND window = nullptr;
    // The settings object is global to the test process, so the folder found at the start is kept
    // here and put back in TearDown.
    wchar_t oldOutputFolder[MAX_PATH] = {};

    void SetUp() override
    {
        EnsureToolHost();
        TestApp();
        g_appSetting.m_bConverting = false;
        // 1 lets position reports move the slider, 0 means the user is holding it. It is a global,
        // so a test that ended in the middle of a drag would otherwise leave it at 0 for the next
        // one.
        g_bSliderFollowsPlayer = 1;
        wcscpy(oldOutputFolder, g_appSetting.m_szOutputFolder);
        wcscpy(g_appSetting.m_szOutputFolder, MediaFolder().c_str());
        ASSERT_TRUE(OpenMainWindow(dlg, window));
        // The settings loaded by the window name another folder: snapshots go to the media folder.
        wcscpy(g_appSetting.m_szOutputFolder, MediaFolder().c_str());
        // After the window has made itself the log's sink once it found the viewer.
        log.reset(new LogRecorder);
    }
    // Also runs when SetUp failed half way. A null window fails the IsWindow test and deleting a
    // null dialog does nothing, so both cases pass through the same steps.
    void TearDown() override
    {
        log.reset();
        // The closing test has already destroyed the window by now, hence the check. The C++
        // object is deleted separately, after its window is gone.
        if (::IsWindow(window)) dlg->DestroyWindow();
        delete dlg;
        TestApp().m_pMainWnd = nullptr;
        wcscpy(g_appSetting.m_szOutputFolder, oldOutputFolder);
        g_bSliderFollowsPlayer = 1;
        // Comes last, because the processes are expected to end with the window. A process that
        // outlives its test is reported in that test instead of disturbing a later one.
        EXPECT_TRUE(WaitNoEncoderLeft(LinuxPath(MediaFolder()), kHarnessTimeoutMs))
            << "an encoder process was left running";
    }

    HWND Control(int id) const { return ::GetDlgItem(window, id); }
    // Sent rather than posted, so the command handler has returned when Press does and its direct
    // effects can be checked on the next line. Whatever the handler posts still needs pumping.
    void Press(int id) { ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Control(id)); }
    int SliderPos() const { return (int)::SendMessageW(Control(IDC_PREVIEW_POSITION), TBM_GETPOS, 0, 0); }
    std::wstring TimeText() const { return WindowText(Control(IDC_TIME_EDIT)); }
    // Reads the text registered for the play button in its own tooltip control, so a test can tell
    // the Play text from the Pause text without hovering over the button.
    CString PlayTooltip()
    {
        CString text;
        dlg->m_btnPlay.ToolTip().GetText(text, &dlg->m_btnPlay, 1);
        return text;
    }
    // What the encoder process wrote to the log (level 3), in order.
    std::vector<std::wstring> EncoderLines(const wchar_t* containing)
    {
        std::vector<std::wstring> found;
        // Both the level and the text have to match, so a similar line written by the window
        // itself is not taken for one from the encoder. No match gives an empty vector, which the
        // tests use to prove that no seek was sent.
        for (const LoggedLine& line : log->Lines())
            if (line.level == LOG_LEVEL_ENCODER && line.text.find(containing) != std::wstring::npos)
                found.push_back(line.text);
        return found;
    }
    std::string Logged()
    {
        // Joins the whole log into one narrow string for failure messages. Lines are appended as
        // they are, with no separator added.
        std::string text = "log:\n";
        for (const LoggedLine& line : log->Lines()) text += CStringA(line.text.c_str()).GetString();
        return text;
    }

    // A source row for a clip, as the add worker makes it, selected when asked.
    struCSourceInfo* AddSource(const Clip& clip, int hasVideo = 1)
    {
        // Both this object and the row text below are allocated here and handed over as the
        // message's parameters; nothing in the test deletes them. The returned pointer is only for
        // looking at the row.
        struCSourceInfo* source = new struCSourceInfo;
        source->m_strSourcePath = clip.path.c_str();
        // Dividing by 1000.0 keeps fractions of a second: 3000 ms becomes 3.0 s, and 3500 ms would
        // become 3.5 s rather than 3.
        source->m_dDuration = clip.durationMs / 1000.0;
        source->m_dSelectedLength = source->m_dDuration;
        source->m_bHasVideo = hasVideo;
        source->m_nFileFormat = 1;
        strcpy(source->m_szVideoCodec, "mpeg4");
        source->m_detail.nDurationMs = clip.durationMs;
        source->m_strStatus = L"Ready";
        struCRowText* text = new struCRowText{};
        wcscpy(text->szInput, GetFileNameFromPath(source->m_strSourcePath));
        ::SendMessageW(window, WM_ADD_SOURCE_ROW, reinterpret_cast<WPARAM>(text), reinterpret_cast<LPARAM>(source));
        return source;
    }
    void SelectRow(long row) { dlg->m_fileGrid.GotoRow(row); }

    // Plays row 0 and waits until the process reports a position past `seconds`.
    void PlayUntil(double seconds)
    {
        // The ASSERTs below return from this helper only, not from the test that called it. The
        // row has to be selected beforehand, since play acts on the current row.
        Press(IDC_PLAY);
        ASSERT_EQ(ENCODER_PLAYING, dlg->m_encoderPool.GetPlayerState());
        // Converts seconds to slider units: 1.0 waits for 10 and 0.5 for 5. Reports place the
        // slider on whole seconds, so a wait for 0.5 is also met at 10.
        ASSERT_TRUE(PumpUntil([&] { return SliderPos() >= seconds * 10; })) << Logged();
    }
    HANDLE PlayerProcess()
    {
        // Returns null when the pool has no player. Otherwise the caller gets a duplicate handle
        // and must close it; the duplicate stays valid after the pool has closed its own, so the
        // exit of the process can still be waited for.
        EncoderProxyClient* player = nullptr;
        if (!dlg->m_encoderPool.GetPlayer(&player)) return nullptr;
        HANDLE copy = nullptr;
        ::DuplicateHandle(::GetCurrentProcess(), player->GetProcessHandle(), ::GetCurrentProcess(), &copy,
                          SYNCHRONIZE | PROCESS_TERMINATE, FALSE, 0);
        return copy;
    }
    // The play button as drawn: the dark glyph is the play triangle, whose middle column is dark,
    // or the two bars of the pause look, with a light gap in the middle.
    bool ShowsPauseLook()
    {
        HWND button = Control(IDC_PLAY);
        RECT rect;
        ::GetClientRect(button, &rect);
        // The button is asked to paint itself into memory, so the check doesn't depend on the
        // window being uncovered on the screen.
        MemoryCanvas canvas(rect.right, rect.bottom);
        PrintClient(button, canvas);
        // Tells glyph pixels from the lighter face by upper limits on the three channels. The blue
        // limit is the highest, so a dark blue counts as dark too.
        auto dark = [&](int x, int y)
        {
            const COLORREF c = canvas.Pixel(x, y);
            return GetRValue(c) < 100 && GetGValue(c) < 110 && GetBValue(c) < 160;
        };
        // The box starts inside out, with left at the full width and right at -1, so the first
        // dark pixel sets all four edges. If none is found, right is still -1 and the method
        // reports a failure below.
        int left = rect.right, right = -1, top = rect.bottom, bottom = -1;
        for (int y = 0; y < rect.bottom; ++y)
            for (int x = 0; x < rect.right; ++x)
                if (dark(x, y))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(right, 0) << "the button shows a glyph";
        if (right < 0) return false;
        // With dark columns from 8 to 17 the middle is 12. Two bars leave that column light from
        // top to bottom, giving true; a triangle crosses it, and one dark pixel is enough for
        // false.
        const int middle = (left + right) / 2;
        for (int y = top; y <= bottom; ++y)
            if (dark(middle, y)) return false;
        return true;
    }
};

// Made on first use, with the tool host running.
Clip ShortSource() { return {ClipAvi(), 3000}; }
// The path comes first and the length in milliseconds second; 30000 gives a slider range of 300.
Clip LongSource() { return {LongClip(), 30000}; }

} // namespace

TEST_F(PreviewFixture, PlayWithoutASelectedRowStartsNothing)
{
    // The precondition of the test: a freshly opened window has no current row, shown by -1.
    ASSERT_EQ(-1, dlg->GetCurrentRow());
    Press(IDC_PLAY);
    EXPECT_EQ(0, dlg->m_encoderPool.GetCount());
    EXPECT_EQ(ENCODER_NO_PLAYER, dlg->m_encoderPool.GetPlayerState());
    EXPECT_FALSE(dlg->m_previewWnd.IsPlaying());
    EXPECT_FALSE(ShowsPauseLook());
}

TEST_F(PreviewFixture, PlayReplacesThePoolWithOneFreshProcessAndTheEndResetsTheWindow)
{
    // Two processes are already in the pool, so the count of 1 after play shows replacement and
    // not a first start.
    ASSERT_TRUE(dlg->m_encoderPool.SetEncoderCount(2));
    // Duplicated before play is pressed, because play ends this process and the pool's handle to
    // it can't be relied on afterwards.
    HANDLE old0 = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), dlg->m_encoderPool.GetAt(0)->GetProcessHandle(), ::GetCurrentProcess(),
                      &old0, SYNCHRONIZE, FALSE, 0);
    // Long enough that a position past 1 s is reported while it plays however slowly the frames come:
    // the end is brought near by a seek once that was seen.
    AddSource(LongSource());
    SelectRow(0);
    ASSERT_EQ(0, dlg->GetCurrentRow());
    EXPECT_FALSE(ShowsPauseLook());
    EXPECT_EQ(GetLangSectionString(L"Movie Editor", 10004, L"Play"), PlayTooltip());

    Press(IDC_PLAY);
    ASSERT_EQ(1, dlg->m_encoderPool.GetCount());
    EncoderProxyClient* player = dlg->m_encoderPool.GetAt(0);
    // Two encoders were made before this one, so an id of 2 shows that numbering carries on. An
    // encoder kept from the first pair would not have it.
    EXPECT_EQ(2, player->GetEncoderId()) << "a fresh process, not one of the two before";
    EXPECT_EQ(0, player->GetTaskId());
    // The player parameter follows the source's video flag: 1 here, and 0 in the test whose source
    // has no video.
    EXPECT_EQ(1, player->GetPlayerParam());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(old0, kHarnessTimeoutMs)) << "the earlier processes are ended";
    ::CloseHandle(old0);
    EXPECT_EQ(ENCODER_PLAYING, dlg->m_encoderPool.GetPlayerState());
    // 30000 ms are 300 tenths of a second. The slider's maximum has to agree with this length, as
    // the time edit shows the total from it.
    EXPECT_EQ(300, dlg->m_nPreviewLength);
    EXPECT_EQ(300, (int)::SendMessageW(Control(IDC_PREVIEW_POSITION), TBM_GETRANGEMAX, 0, 0));
    EXPECT_EQ(0, SliderPos());
    EXPECT_TRUE(dlg->m_previewWnd.IsPlaying());
    EXPECT_TRUE(ShowsPauseLook());
    EXPECT_EQ(GetLangSectionString(L"Movie Editor", 10005, L"Pause"), PlayTooltip());

    // Position reports move the slider and the time edit.
    ASSERT_TRUE(PumpUntil([&] { return SliderPos() >= 10; })) << Logged();
    EXPECT_EQ(0, SliderPos() % 10) << "whole seconds";
    EXPECT_TRUE(PumpUntil([&] { return TimeText().find(L"//00:00:30") != std::wstring::npos; })) << TimeText();

    // The end of playback ends the process and resets the window.
    dlg->m_positionSlider.SetPos(280);
    ::SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 280), (LPARAM)Control(IDC_PREVIEW_POSITION));
    ::SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), (LPARAM)Control(IDC_PREVIEW_POSITION));
    // The seek to 280 leaves about 2 s of the 30 s clip. The pool becoming empty is the sign that
    // the end was handled; the seek alone doesn't empty it.
    ASSERT_TRUE(PumpUntil([&] { return dlg->m_encoderPool.GetCount() == 0; })) << Logged();
    // Lets messages still queued after the pool was emptied reach the window before its reset
    // state is checked.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(0, SliderPos());
    EXPECT_EQ(L"00:00:00//00:00:00", TimeText());
    EXPECT_FALSE(dlg->m_previewWnd.IsPlaying());
    EXPECT_FALSE(ShowsPauseLook());
    EXPECT_EQ(GetLangSectionString(L"Movie Editor", 10004, L"Play"), PlayTooltip());
}

TEST_F(PreviewFixture, PositionReportsMoveTheSliderOnlyWhileItFollowsThePlayer)
{
    // No process runs here: a length of 600 tenths, or one minute, is set by hand, and reports are
    // sent straight to the window.
    dlg->m_nPreviewLength = 600;
    dlg->m_positionSlider.SetRange(0, 600, FALSE);
    struct Case
    {
        int follows;
        int result;
        double position;
        int slider;
        const wchar_t* time;
    };
    // Positions are cut to whole seconds, so 12.9 gives 120 and 59.99 gives 590, not 600. The
    // order matters: the second row brings the slider back to 0, so the next two rows show that an
    // ignored report left it there.
    const Case cases[] = {
        {1, PLAYER_REPORT_POSITION, 12.9, 120, L"00:00:12//00:01:00"},
        {1, PLAYER_REPORT_POSITION, 0.4, 0, L"00:00:00//00:01:00"},
        {0, PLAYER_REPORT_POSITION, 42.0, 0, L"00:00:00//00:01:00"}, // held by the user
        {1, PLAYER_REPORT_SNAPSHOT, 42.0, 0, L"00:00:00//00:01:00"}, // the pool's business
        {1, PLAYER_REPORT_POSITION, 59.99, 590, L"00:00:59//00:01:00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        g_bSliderFollowsPlayer = c.follows;
        // A local is enough for the report, because SendMessage returns only after the window has
        // handled it.
        struCPlayerInfo info = {};
        info.nResult = c.result;
        info.dPosition = c.position;
        ::SendMessageW(window, WM_PLAYER_REPORT, reinterpret_cast<WPARAM>(&info), 0);
        EXPECT_EQ(c.slider, SliderPos());
        EXPECT_EQ(c.time, TimeText());
    }
}

TEST_F(PreviewFixture, ADragIsNotMovedByReportsAndSeeksOnceOnRelease)
{
    AddSource(LongSource());
    SelectRow(0);
    PlayUntil(1.0);
    HWND slider = Control(IDC_PREVIEW_POSITION);
    RECT thumb = {};
    ::SendMessageW(slider, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
    RECT channel = {};
    ::SendMessageW(slider, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
    const int y = (thumb.top + thumb.bottom) / 2;
    // The press has to land on the thumb itself. A press elsewhere on the channel would page the
    // slider instead of starting a drag.
    const int grab = (thumb.left + thumb.right) / 2;
    // The user takes the thumb and holds it at the middle of the channel (15 s of 30).
    ::SendMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab, y));
    const int middle = (channel.left + channel.right) / 2;
    ::SendMessageW(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(middle, y));
    EXPECT_EQ(0, g_bSliderFollowsPlayer);
    // The exact place depends on the width of the thumb and channel, so it is read back and only
    // required to lie between 10 s and 20 s. The later expectations are built from it.
    const int held = SliderPos();
    ASSERT_GT(held, 100);
    ASSERT_LT(held, 200);
    wchar_t expected[32];
    // The time edit shows whole seconds even during a drag: a held position of 153 gives
    // 00:00:15//00:00:30.
    _snwprintf(expected, 31, L"00:00:%02d//00:00:30", held / 10);
    EXPECT_EQ(expected, TimeText());
    // Reports keep coming while the thumb is held; none moves it.
    PumpFor(1500);
    EXPECT_EQ(held, SliderPos());
    EXPECT_EQ(expected, TimeText());
    EXPECT_TRUE(EncoderLines(L"seek to").empty()) << "no seek while dragging";

    ::SendMessageW(slider, WM_LBUTTONUP, 0, MAKELPARAM(middle, y));
    EXPECT_EQ(1, g_bSliderFollowsPlayer);
    wchar_t seek[64];
    // The seek keeps the tenths that the time edit drops. A held position of 153 becomes 15.300 s,
    // made from 15, 3 and two fixed zeros.
    _snwprintf(seek, 63, L"EncoderProxy: seek to %d.%d00 s", held / 10, held % 10);
    ASSERT_TRUE(PumpUntil([&] { return !EncoderLines(L"seek to").empty(); })) << Logged();
    // The position now follows the player again, from the released place.
    ASSERT_TRUE(PumpUntil([&] { return SliderPos() >= (held / 10 + 1) * 10; })) << Logged();
    // Collected only after the position has moved on by a second, so a second seek sent by the
    // same release would be in the list as well.
    std::vector<std::wstring> seeks = EncoderLines(L"seek to");
    ASSERT_EQ(1u, seeks.size()) << Logged();
    EXPECT_EQ(0u, seeks[0].find(seek)) << CStringA(seeks[0].c_str()).GetString();
}

TEST_F(PreviewFixture, PauseStopsThePositionAndASeekWhilePausedPlaysOn)
{
    AddSource(LongSource());
    SelectRow(0);
    PlayUntil(1.0);
    // The same button pauses while playing, and the player stays in the pool in its paused state.
    Press(IDC_PLAY);
    EXPECT_EQ(ENCODER_PLAY_PAUSED, dlg->m_encoderPool.GetPlayerState());
    EXPECT_FALSE(ShowsPauseLook());
    EXPECT_EQ(GetLangSectionString(L"Movie Editor", 10004, L"Play"), PlayTooltip());
    // The hold's line follows every position report sent before it, and each report has reached
    // the window before the next record is read.
    ASSERT_TRUE(PumpUntil([&] { return !EncoderLines(L"EncoderProxy: playback held at").empty(); })) << Logged();
    const int paused = SliderPos();
    // Two seconds is long enough for at least one whole-second step, had playback gone on.
    PumpFor(2000);
    EXPECT_EQ(paused, SliderPos()) << "no position moves while paused";

    // Releasing the slider while paused gives the pause look back before the seek goes out.
    dlg->m_positionSlider.SetPos(200);
    ::SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 200), (LPARAM)Control(IDC_PREVIEW_POSITION));
    ::SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), (LPARAM)Control(IDC_PREVIEW_POSITION));
    EXPECT_EQ(ENCODER_PLAYING, dlg->m_encoderPool.GetPlayerState());
    EXPECT_TRUE(ShowsPauseLook());
    // 210 is one second past the target of 20 s, so the slider has moved through a report and not
    // just kept the position set by hand.
    ASSERT_TRUE(PumpUntil([&] { return SliderPos() >= 210; })) << Logged();
    ASSERT_EQ(1u, EncoderLines(L"seek to").size());
    EXPECT_EQ(0u, EncoderLines(L"seek to")[0].find(L"EncoderProxy: seek to 20.000 s"));
}

TEST_F(PreviewFixture, ASourceWithoutVideoPlaysButReleasingTheSliderSeeksNothing)
{
    AddSource(LongSource(), 0);
    SelectRow(0);
    PlayUntil(1.0);
    EXPECT_EQ(0, dlg->m_encoderPool.GetPlayerParam());
    dlg->m_positionSlider.SetPos(150);
    ::SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 150), (LPARAM)Control(IDC_PREVIEW_POSITION));
    // Tracking takes the slider away from the reports even without video. What differs for such a
    // source is the release, which gives the slider back but sends no seek.
    EXPECT_EQ(0, g_bSliderFollowsPlayer);
    EXPECT_EQ(L"00:00:15//00:00:30", TimeText());
    ::SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), (LPARAM)Control(IDC_PREVIEW_POSITION));
    EXPECT_EQ(1, g_bSliderFollowsPlayer);
    // Reports carry on from the old place, not from 15 s.
    ASSERT_TRUE(PumpUntil([&] { return SliderPos() < 150; }));
    // The slider is already below 150, pulled back by a report. One more second gives a late seek
    // time to show up in the log or in the position.
    PumpFor(1000);
    EXPECT_TRUE(EncoderLines(L"seek to").empty()) << Logged();
    EXPECT_LT(SliderPos(), 150);
}

TEST_F(PreviewFixture, StopEndsEveryProcessOfThePoolEvenWithoutAPlayer)
{
    // These processes were started without play, so the pool has no player. Stop has to empty it
    // all the same.
    ASSERT_TRUE(dlg->m_encoderPool.SetEncoderCount(2));
    dlg->m_positionSlider.SetRange(0, 100, FALSE);
    dlg->m_positionSlider.SetPos(40);
    Press(IDC_STOP_PLAY);
    EXPECT_EQ(0, dlg->m_encoderPool.GetCount());
    EXPECT_EQ(0, SliderPos());
    EXPECT_EQ(L"00:00:00//00:00:00", TimeText());
    EXPECT_FALSE(ShowsPauseLook());
}

TEST_F(PreviewFixture, ASnapshotWritesTheFrameAtTheClipsSizeAndSaysWhere)
{
    AddSource(LongSource());
    SelectRow(0);
    PlayUntil(1.0);
    Press(IDC_PLAY); // paused: the snapshot plays on
    std::wstring text;
    {
        // In place before the press, so a message box gets its OK whether it comes up inside Press
        // or while messages are pumped. The text is read before the object leaves its block.
        MessageBoxAnswer answer(IDOK, kHarnessTimeoutMs);
        Press(IDC_SNAPSHOT);
        EXPECT_EQ(ENCODER_PLAYING, dlg->m_encoderPool.GetPlayerState());
        EXPECT_TRUE(ShowsPauseLook());
        ASSERT_TRUE(PumpUntilIdle());
        text = answer.Text();
    }
    const std::wstring prefix = L"Capture complete, saved as ";
    // A find result of 0 means the text begins with the prefix; the rest of it is the path of the
    // image.
    ASSERT_EQ(0u, text.find(prefix)) << CStringA(text.c_str()).GetString() << Logged();
    const std::wstring path = text.substr(prefix.size());
    EXPECT_EQ(0u, path.find(MediaFolder())) << "in the output folder";
    int width = 0, height = 0;
    ASSERT_TRUE(ReadBitmapSize(path, width, height));
    // The image has the size of the clip, 640 by 360, and not that of the preview window.
    EXPECT_EQ(640, width);
    EXPECT_EQ(360, height);
    ::DeleteFileW(path.c_str());
}

TEST_F(PreviewFixture, ASnapshotAfterTheEncoderWasKilledFailsWithinTheBoundAndTheWindowGoesOn)
{
    AddSource(LongSource());
    SelectRow(0);
    PlayUntil(0.5);
    HANDLE process = PlayerProcess();
    ASSERT_TRUE(process);
    ::TerminateProcess(process, 9);
    // Waits until the process is really gone, as termination is asynchronous. The snapshot then
    // meets a dead encoder, not one that might still answer.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, kHarnessTimeoutMs));
    ::CloseHandle(process);
    const ULONGLONG start = ::GetTickCount64();
    std::wstring text;
    {
        MessageBoxAnswer answer(IDOK, kHarnessTimeoutMs);
        Press(IDC_SNAPSHOT);
        ASSERT_TRUE(PumpUntilIdle());
        text = answer.Text();
    }
    EXPECT_EQ(L"Capture failed, no image was saved.", text);
    EXPECT_LT(::GetTickCount64() - start, 30000u);
    // The dead player is gone and the preview stopped; playing again works.
    EXPECT_EQ(0, dlg->m_encoderPool.GetCount());
    EXPECT_FALSE(dlg->m_previewWnd.IsPlaying());
    // The failed snapshot has emptied the pool, so this play starts a new process and shows that
    // the window recovered.
    PlayUntil(0.5);
}

TEST_F(PreviewFixture, APlayerFailureStopsThePreviewAndSaysSo)
{
    // One process without a player is enough: the failure message alone has to stop the preview
    // and empty the pool.
    ASSERT_TRUE(dlg->m_encoderPool.SetEncoderCount(1));
    MessageBoxAnswer answer(IDOK);
    ::SendMessageW(window, WM_PLAYER_FAILED, 0, 0);
    EXPECT_EQ(L"Play this file failed.", answer.Text());
    EXPECT_EQ(0, dlg->m_encoderPool.GetCount());
    EXPECT_EQ(L"00:00:00//00:00:00", TimeText());
}

TEST_F(PreviewFixture, SnapshotNoticeFreesItsBufferAndANullOneIsIgnored)
{
    ::SendMessageW(window, WM_SNAPSHOT_SAVED, 0, 0);
    EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
    // Handed over with the message and not deleted here, so it has to come from new[] to match the
    // array it is received as.
    wchar_t* buffer = new wchar_t[MAX_PATH]();
    wcscpy(buffer, L"C:\\out\\Snapshot_1.bmp");
    MessageBoxAnswer answer(IDOK);
    ::SendMessageW(window, WM_SNAPSHOT_SAVED, reinterpret_cast<WPARAM>(buffer), 0);
    EXPECT_EQ(L"Capture complete, saved as C:\\out\\Snapshot_1.bmp", answer.Text());
}

TEST_F(PreviewFixture, AnEncoderThatCannotStartLeavesThePreviewStopped)
{
    ASSERT_TRUE(::DeleteFileW(scope.File(L"EncoderProxy.exe").c_str()));
    AddSource(ShortSource());
    SelectRow(0);
    // Written only by the answering thread and read only after join, so no lock is needed.
    std::vector<std::wstring> texts;
    // The boxes come up inside Press, which keeps this thread in SendMessage until they are
    // dismissed, so another thread has to answer them.
    std::thread answers(
        [&]
        {
            for (int i = 0; i < 2; ++i)
            {
                MessageBoxInfo box = WaitForMessageBox(::GetCurrentProcessId(), kHarnessTimeoutMs);
                // No box within the timeout ends the thread, so join returns and the count check
                // fails instead of the test hanging.
                if (!box.window) return;
                texts.push_back(box.text);
                DismissMessageBox(box, IDOK, kHarnessTimeoutMs);
            }
        });
    Press(IDC_PLAY);
    answers.join();
    ASSERT_EQ(2u, texts.size());
    // The two texts differ by the comma after the exclamation mark, which tells the first box from
    // the second.
    EXPECT_EQ(L"Encoder Proxy setup error!,\nPlease reinstalled this software, or contact Support.", texts[0]);
    EXPECT_EQ(L"Encoder Proxy setup error!\nPlease reinstalled this software, or contact Support.", texts[1]);
    EXPECT_EQ(ENCODER_NO_PLAYER, dlg->m_encoderPool.GetPlayerState());
    EXPECT_FALSE(dlg->m_previewWnd.IsPlaying());
    EXPECT_FALSE(ShowsPauseLook());
}

TEST_F(PreviewFixture, ClosingTheWindowWhilePlayingEndsTheEncoderProcess)
{
    AddSource(LongSource());
    SelectRow(0);
    PlayUntil(0.5);
    // The duplicate is taken while the player still exists; after the window is destroyed the pool
    // can no longer be asked for it.
    HANDLE process = PlayerProcess();
    ASSERT_TRUE(process);
    dlg->DestroyWindow();
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, kHarnessTimeoutMs));
    ::CloseHandle(process);
}
