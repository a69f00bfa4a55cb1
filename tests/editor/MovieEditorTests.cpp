// The movie editor window with a scripted encoder pool: the start-up still, playing, stopping and
// capturing, the marks and the timeline, crop commands and the red frame, the overlay page, and
// what OK writes back into the source.
#include <afxwin.h>
#include "MovieEditorTestSupport.h"
#include "core/AppSetting.h"
#include "core/LogRecorder.h"
#include "core/PrivateMessages.h"
#include "core/Utilities.h"
#include "protocol/EncoderProxyProtocol.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

using editortest::LocaleTime;
using editortest::MovieEditorTest;
using editortest::WindowTextOf;

namespace
{
// Compares only the beginning of each line, so a test can leave out the part of a line that it
// does not fix.
bool LogHas(const testsupport::LogRecorder& log, const std::wstring& start)
{
    for (const testsupport::LoggedLine& line : log.Lines())
        if (line.text.compare(0, start.size(), start) == 0) return true;
    return false;
}

// Positions arrive in seconds, while the editor's marks and slider run from 0 to 100 over the
// whole movie: 3.0 in a ten-second source becomes 30.0. The structure may live on the stack
// because SendMessage returns only after the editor has handled it.
void Report(CMovieEditorDlg& editor, int result, double seconds)
{
    struCPlayerInfo info = {};
    info.nResult = result;
    info.dPosition = seconds;
    editor.SendMessage(WM_PLAYER_REPORT, reinterpret_cast<WPARAM>(&info), 0);
}

// The message names only the thumbs that moved. The editor reads their values from the slider, so
// a test sets m_dIn, m_dOut or m_dPos before calling this.
void SliderChanging(CMovieEditorDlg& editor, WPARAM bits)
{
    editor.SendMessage(g_movieEditSliderMessages.nRangeChanging, bits, 0);
}

// Stands for the release of the mouse, which ends a drag that SliderChanging began.
void SliderChanged(CMovieEditorDlg& editor, WPARAM bits)
{
    editor.SendMessage(g_movieEditSliderMessages.nRangeChanged, bits, 0);
}
} // namespace

TEST(MovieEditorStill, IsGrabbedAtFiveSecondsOrHalfAShortSource)
{
    struct Case
    {
        int durationMs;
        double seconds;
    };
    // The rule changes at 6000 ms: 5999 ms still gives half, 2.9995 s, while 6000 ms gives the
    // fixed 5.0 s. A length of 0 gives 0.0.
    const Case cases[] = {{4000, 2.0}, {5999, 2.9995}, {6000, 5.0}, {10000, 5.0}, {0, 0.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.seconds, CMovieEditorDlg::StillTime(c.durationMs)) << c.durationMs << " ms";
}

TEST(MovieEditorCrop, CommandsMoveOneEdgeAndAreUndoneOutsideTheFrame)
{
    struct Case
    {
        int before[4];
        int command;
        int after[4];
    };
    // The four values are x, y, width and height, not corners, and a step is 4 pixels. Command 0
    // turns x 8 and width 632 into 4 and 636, so the right edge stays at 640. A step that would
    // leave the frame or bring a width or height of 4 down to 0 changes nothing, and neither do
    // the unknown commands 9 and -1.
    const Case cases[] = {
        {{0, 0, 640, 480}, 0, {0, 0, 640, 480}},    {{8, 0, 632, 480}, 0, {4, 0, 636, 480}},
        {{0, 0, 640, 480}, 1, {4, 0, 636, 480}},    {{0, 0, 4, 480}, 1, {0, 0, 4, 480}},
        {{0, 0, 640, 480}, 2, {0, 0, 636, 480}},    {{0, 0, 4, 480}, 2, {0, 0, 4, 480}},
        {{0, 0, 640, 480}, 3, {0, 0, 640, 480}},    {{0, 0, 632, 480}, 3, {0, 0, 636, 480}},
        {{0, 0, 640, 480}, 4, {0, 0, 640, 480}},    {{0, 4, 640, 476}, 4, {0, 0, 640, 480}},
        {{0, 0, 640, 480}, 5, {0, 4, 640, 476}},    {{0, 0, 640, 4}, 5, {0, 0, 640, 4}},
        {{0, 0, 640, 480}, 6, {0, 0, 640, 476}},    {{0, 0, 640, 4}, 6, {0, 0, 640, 4}},
        {{0, 0, 640, 480}, 7, {0, 0, 640, 480}},    {{0, 8, 640, 468}, 7, {0, 8, 640, 472}},
        {{12, 16, 100, 60}, 8, {0, 0, 640, 480}},   {{12, 16, 100, 60}, 9, {12, 16, 100, 60}},
        {{12, 16, 100, 60}, -1, {12, 16, 100, 60}},
    };
    for (const Case& c : cases)
    {
        int rect[4] = {c.before[0], c.before[1], c.before[2], c.before[3]};
        // The rectangle is changed in place, so each case works on its own copy.
        CMovieEditorDlg::ApplyCropCommand(rect, c.command, 640, 480);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.after[i], rect[i]) << "command " << c.command << ", value " << i;
    }
}

TEST_F(MovieEditorTest, AShortSourceIsGrabbedAtHalfItsLengthAndShown)
{
    // All three lengths are shortened before Open, because the editor takes the still's time and
    // the marks from the source while it starts.
    m_source.dDuration = 4.0;
    m_source.dTrimEnd = 4.0;
    m_source.nDetailDurationMs = 4000;
    testsupport::LogRecorder log;
    ASSERT_TRUE(Open());
    EXPECT_EQ(1, m_pool->Count("GrabMediaImage 2.0"));
    EXPECT_TRUE(Editor().m_cancelButton.IsWindowEnabled());
    testsupport::MemoryCanvas canvas(Editor().m_nPreviewWidth, Editor().m_nPreviewHeight);
    // Erasing into a memory canvas makes the preview paint its still where the pixels can be read,
    // independent of what covers the window on screen.
    Editor().m_previewWnd.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()));
    // The still is 0xFF3060C0, alpha first, so its red, green and blue are 0x30, 0x60 and 0xC0.
    // The middle of the preview is read, away from any border.
    EXPECT_EQ(RGB(0x30, 0x60, 0xC0), canvas.Pixel(Editor().m_nPreviewWidth / 2, Editor().m_nPreviewHeight / 2));
    EXPECT_TRUE(LogHas(log, L"MovieEdit Begin fileName:C:\\clips\\clip.mp4;"));
    EXPECT_TRUE(log.Contains(0, L"MovieEdit init Complete!\n"));
}

TEST_F(MovieEditorTest, AFailedStartupGrabShowsNoOtherMoviesStill)
{
    const std::wstring old = m_folder.Path() + L"grabimage.bmp";
    // A red picture under the grab's own file name plays the part of a still left behind by
    // another movie.
    ASSERT_TRUE(::CopyFileW(editortest::WritePng(m_folder.Path() + L"other.png", 64, 48, 0xFFFF0000).c_str(),
                            old.c_str(), FALSE));
    // The scripted grab now copies from a file that does not exist and so fails. Open still
    // succeeds, since it waits for the attempt and not for its result.
    m_still = m_folder.Path() + L"missing.png";
    ASSERT_TRUE(Open());
    EXPECT_FALSE(testsupport::FileExists(old));
    testsupport::MemoryCanvas canvas(Editor().m_nPreviewWidth, Editor().m_nPreviewHeight);
    Editor().m_previewWnd.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()));
    // The background that is painted instead is left open; it only must not be the old red
    // picture.
    EXPECT_NE(RGB(0xFF, 0, 0), canvas.Pixel(Editor().m_nPreviewWidth / 2, Editor().m_nPreviewHeight / 2));
}

TEST_F(MovieEditorTest, OkWithUntouchedMarksWritesTheWholeMovie)
{
    m_source.dDuration = 4.0;
    m_source.dTrimStart = 0.0;
    m_source.dTrimEnd = 4.0;
    m_source.nDetailDurationMs = 4000;
    testsupport::LogRecorder log;
    ASSERT_TRUE(Open());
    // No mark was moved, so OK has to write the full range, 0.0 to 4.0, and leave the picture
    // uncropped.
    Click(Editor().m_okButton);
    EXPECT_TRUE(Editor().m_bClosing);
    EXPECT_DOUBLE_EQ(0.0, m_source.dTrimStart);
    EXPECT_DOUBLE_EQ(4.0, m_source.dTrimEnd);
    EXPECT_DOUBLE_EQ(4.0, m_source.dSelectedLength);
    EXPECT_FALSE(m_overlay.m_bCropped);
    EXPECT_TRUE(LogHas(log, L"MovieEdit Complete edit starttime:0.0 endtime:4.0 decode length:4.0;"));
}

TEST_F(MovieEditorTest, OkWithEqualMarksShowsTheTextAndStaysOpen)
{
    m_source.dDuration = 4.0;
    m_source.dTrimEnd = 4.0;
    m_source.nDetailDurationMs = 4000;
    ASSERT_TRUE(Open());
    // Both thumbs go to 20 on the slider's scale of 100, which is 0.8 s in this four-second
    // source.
    Editor().m_slider.m_dIn = Editor().m_slider.m_dOut = 20.0;
    SliderChanged(Editor(), CMovieEditSlider::kInThumb | CMovieEditSlider::kOutThumb);
    // Makes sure that the marks really meet, as otherwise OK would close the editor and no message
    // box would come.
    ASSERT_DOUBLE_EQ(Editor().m_dMarkIn, Editor().m_dMarkOut);
    // The answer has to be in place before the click: the box is modal, and Click does not return
    // until it is closed.
    testsupport::MessageBoxAnswer answer(IDOK);
    Click(Editor().m_okButton);
    EXPECT_EQ(L"Invalid, Start time = End time!", answer.Text());
    EXPECT_TRUE(::IsWindowVisible(Editor().m_hWnd));
    EXPECT_FALSE(Editor().m_bClosing);
    // A refused OK must leave the source as it was, with the trim end at 4.0 and no selected
    // length.
    EXPECT_DOUBLE_EQ(4.0, m_source.dTrimEnd);
    EXPECT_DOUBLE_EQ(0.0, m_source.dSelectedLength);
}

TEST_F(MovieEditorTest, MovedMarksAreWrittenInSecondsAndShownOnTheTrimPage)
{
    testsupport::LogRecorder log;
    ASSERT_TRUE(Open());
    CDialogStartEndTimeSetting& page = Editor().m_trimPage;
    // The mark buttons take the current position, so a report moves the playhead before each
    // click.
    Report(Editor(), PLAYER_REPORT_POSITION, 2.0);
    Click(Editor().m_markInButton);
    Report(Editor(), PLAYER_REPORT_POSITION, 6.0);
    Click(Editor().m_markOutButton);
    EXPECT_EQ(LocaleTime(0, 0, 2), WindowTextOf(page.m_startEdit));
    EXPECT_EQ(LocaleTime(0, 0, 6), WindowTextOf(page.m_endEdit));
    EXPECT_EQ(LocaleTime(0, 0, 4), WindowTextOf(page.m_lengthEdit));
    // Setting the marks also ticks the page's box, without which the trim would not count as
    // enabled.
    EXPECT_TRUE(page.IsTrimEnabled());
    // The slider holds the marks on its own scale: 2.0 s of 10 s is 20.0 and 6.0 s is 60.0. OK
    // converts them back to seconds below.
    EXPECT_DOUBLE_EQ(20.0, Editor().m_slider.m_dIn);
    EXPECT_DOUBLE_EQ(60.0, Editor().m_slider.m_dOut);
    Click(Editor().m_okButton);
    EXPECT_DOUBLE_EQ(2.0, m_source.dTrimStart);
    EXPECT_DOUBLE_EQ(6.0, m_source.dTrimEnd);
    EXPECT_DOUBLE_EQ(4.0, m_source.dSelectedLength);
    EXPECT_EQ(1, m_source.bTrimEnabled);
    EXPECT_TRUE(LogHas(log, L"MovieEdit Complete edit starttime:2.0 endtime:6.0"));
}

TEST_F(MovieEditorTest, MarksThatWouldCrossStayWhereTheyAre)
{
    ASSERT_TRUE(Open());
    Report(Editor(), PLAYER_REPORT_POSITION, 10.0); // at the out mark
    Click(Editor().m_markInButton);
    // The in mark may not even equal the out mark, because that would select nothing.
    EXPECT_DOUBLE_EQ(0.0, Editor().m_dMarkIn);
    Report(Editor(), PLAYER_REPORT_POSITION, 3.0);
    // This click is accepted and moves the in mark to 30, which gives the out mark something to
    // run into.
    Click(Editor().m_markInButton);
    Report(Editor(), PLAYER_REPORT_POSITION, 3.0);
    Click(Editor().m_markOutButton); // at the in mark
    // The refused click leaves both marks alone: in stays at 30 and out at 100, not at the
    // position asked for.
    EXPECT_DOUBLE_EQ(30.0, Editor().m_dMarkIn);
    EXPECT_DOUBLE_EQ(100.0, Editor().m_dMarkOut);
}

TEST_F(MovieEditorTest, SliderMovesUnderTheThresholdReportNothingWhileDragging)
{
    ASSERT_TRUE(Open());
    CDialogStartEndTimeSetting& page = Editor().m_trimPage;
    // A move of 0.05 on the scale of 100 is too small to pass on, so the mark stays at 0. The drag
    // itself has begun all the same.
    Editor().m_slider.m_dIn = 0.05;
    SliderChanging(Editor(), CMovieEditSlider::kInThumb);
    EXPECT_DOUBLE_EQ(0.0, Editor().m_dMarkIn);
    EXPECT_TRUE(Editor().m_bThumbDragging);
    Editor().m_slider.m_dIn = 31.0;
    SliderChanging(Editor(), CMovieEditSlider::kInThumb);
    EXPECT_DOUBLE_EQ(31.0, Editor().m_dMarkIn);
    // The mark at 31.0 is 3.1 s and the length left is 6.9 s. The page shows whole seconds with
    // the rest cut off, hence 3 and 6, which do not add up to 10.
    EXPECT_EQ(LocaleTime(0, 0, 3), WindowTextOf(page.m_startEdit));
    EXPECT_EQ(LocaleTime(0, 0, 6), WindowTextOf(page.m_lengthEdit));
    // Only 0.04 from the last reported value, which would be ignored during the drag. Without a
    // report on release the mark would differ from the thumb on screen.
    Editor().m_slider.m_dIn = 31.04;
    SliderChanged(Editor(), CMovieEditSlider::kInThumb); // the release always reports
    EXPECT_DOUBLE_EQ(31.04, Editor().m_dMarkIn);
    EXPECT_FALSE(Editor().m_bThumbDragging);
}

TEST_F(MovieEditorTest, AClickBesideTheHandlesStartsNoDrag)
{
    ASSERT_TRUE(Open());
    // No thumb bit is set, so nothing is being dragged. Treated as a drag, it would make the
    // editor ignore the player's position reports.
    SliderChanging(Editor(), 0);
    EXPECT_FALSE(Editor().m_bThumbDragging);
    Report(Editor(), PLAYER_REPORT_POSITION, 3.0);
    EXPECT_DOUBLE_EQ(30.0, Editor().m_dPosition);
    EXPECT_DOUBLE_EQ(30.0, Editor().m_slider.m_dPos);

    // A real drag holds the reports back until it ends.
    SliderChanging(Editor(), CMovieEditSlider::kPositionMarker);
    // The position stays at 30 in spite of this report, so a playing movie cannot pull the marker
    // away from the user. The same report counts again after the release.
    Report(Editor(), PLAYER_REPORT_POSITION, 7.0);
    EXPECT_DOUBLE_EQ(30.0, Editor().m_dPosition);
    SliderChanged(Editor(), CMovieEditSlider::kPositionMarker);
    Report(Editor(), PLAYER_REPORT_POSITION, 7.0);
    EXPECT_DOUBLE_EQ(70.0, Editor().m_dPosition);
}

TEST_F(MovieEditorTest, CropCommandsFromThePageMoveTheRedFrame)
{
    ASSERT_TRUE(Open());
    CDialogCropSetting& page = Editor().m_cropPage;
    page.SetEnabled(TRUE);
    // The number of preview pixels for one pixel of the movie; the red frame is drawn in preview
    // pixels while m_rcCropEdit stays in movie pixels.
    const float zoomX = Editor().m_fPreviewZoomX;
    EXPECT_FLOAT_EQ(Editor().m_nPreviewWidth / 640.0f, zoomX);
    // The index in m_nudgeButtons is not the command number: button 7 sends command 3, right edge
    // right. At 640 the edge has nowhere to go and the step is undone.
    Click(page.m_nudgeButtons[7]); // right edge right, at the frame's edge
    EXPECT_EQ(640, Editor().m_rcCropEdit[2]);
    Click(page.m_nudgeButtons[6]); // right edge left
    Click(page.m_nudgeButtons[6]);
    // Index 2 is the width: two steps of 4 bring it from 640 to 632.
    EXPECT_EQ(632, Editor().m_rcCropEdit[2]);
    // The frame's sizes are scaled and then cut to whole pixels, so the expectation uses the same
    // cast.
    EXPECT_EQ(static_cast<int>(632 * zoomX), Editor().m_previewWnd.m_nCropWidth);
    Click(page.m_nudgeButtons[1]); // top edge down
    EXPECT_EQ(4, Editor().m_rcCropEdit[1]);
    EXPECT_EQ(static_cast<int>(4 * Editor().m_fPreviewZoomY), Editor().m_previewWnd.m_nCropY);
    Click(page.m_resetButton);
    // Reset brings back the whole frame in all four values, including the top edge moved just
    // before.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Editor().m_rcFrame[i], Editor().m_rcCropEdit[i]);
    EXPECT_EQ(static_cast<int>(640 * zoomX), Editor().m_previewWnd.m_nCropWidth);
    Click(page.m_nudgeButtons[4]); // left edge left: refused at the frame's edge
    EXPECT_EQ(0, Editor().m_rcCropEdit[0]);

    // The left edge moves in by 4, giving x 4 and width 636.
    Click(page.m_nudgeButtons[5]);
    Click(Editor().m_okButton);
    // The source stores edges and not a width: left is 4 and right is 4 + 636 = 640.
    EXPECT_EQ(4, m_overlay.m_rcCrop.left);
    EXPECT_EQ(640, m_overlay.m_rcCrop.right);
    EXPECT_TRUE(m_overlay.m_bCropped);
    EXPECT_EQ(1, m_source.bCropEnabled);
}

TEST(MovieEditorSubtitle, EveryPositionSurvivesTheSamplesFraction)
{
    // The sample stores 1 - position / 180 as a float, so 0 becomes 1.0, 45 becomes 0.75 and 180
    // becomes 0.0. Going back must round: a float slightly off would otherwise turn a position
    // into the one below it, and each OK would shift the subtitle.
    for (int position = 0; position <= 180; ++position)
    {
        const float fraction = CMovieEditorDlg::SubtitleFraction(position);
        EXPECT_FLOAT_EQ(1.0f - static_cast<float>(position / 180.0), fraction);
        EXPECT_EQ(position, CMovieEditorDlg::SubtitlePosition(fraction));
    }
}

TEST_F(MovieEditorTest, SubtitlePositionComesBackUnchanged)
{
    // The ends, a fraction a float holds exactly, and positions a truncation lowered by one.
    for (int position : {0, 45, 59, 67, 72, 75, 80, 83, 88, 113, 180})
    {
        m_source.nSubtitlePos = position;
        // Each pass opens a new editor on the same source, which replaces the object of the pass
        // before.
        ASSERT_TRUE(Open()) << position;
        EXPECT_FLOAT_EQ(1.0f - static_cast<float>(position / 180.0),
                        Editor().m_subtitleSample.GetAt(0)->m_fVerticalPos);
        Click(Editor().m_okButton);
        EXPECT_EQ(position, m_source.nSubtitlePos);
        // The window is destroyed here because the next Open deletes this editor object.
        Editor().DestroyWindow();
    }
}

TEST_F(MovieEditorTest, TheOverlayPageWhilePlayingShowsTheFrameOfThatMoment)
{
    ASSERT_TRUE(Open());
    Click(Editor().m_playButton);
    ASSERT_EQ(1, m_pool->Count("StartPreviewPlayback"));
    EXPECT_TRUE(Editor().m_previewWnd.IsPlaying());
    // The frame on screen when the page changes.
    const std::wstring frame =
        editortest::WritePng(m_folder.Path() + L"moment.png", 640, 480, 0xFF0000FF, 0xFFFFFF00, 100, 100);
    m_pool->m_strCapturePath = frame.c_str();
    // Drops the calls of start-up and Play, so that index 0 below is the first call made by the
    // page change.
    m_pool->ClearCalls();
    // Selecting the page in code does not inform the editor; the click on the next line delivers
    // the tab's notification.
    Editor().m_tab.SelectPage(2);
    Click(Editor().m_tab);
    const std::vector<std::string> calls = m_pool->Calls();
    // Guards the three indexes below. Further calls may follow and are not checked.
    ASSERT_GE(calls.size(), 3u);
    // The order matters: the frame has to be captured while the player still exists, before the
    // playback is ended and the encoders are removed.
    EXPECT_EQ("CaptureScreenShot", calls[0]);
    EXPECT_EQ("SendPlayerControl 4 0.0", calls[1]);
    EXPECT_EQ("RemoveAllEncoders", calls[2]);
    // The captured file becomes both the editor's still and the background on which the overlays
    // are placed.
    EXPECT_EQ(CString(frame.c_str()), Editor().m_strGrabPath);
    EXPECT_EQ(CString(frame.c_str()), Editor().m_panel.m_strBackgroundPath);
    // The overlay panel takes the place of the preview and the timeline; going back to the first
    // page reverses this.
    EXPECT_TRUE(Editor().m_panel.IsWindowVisible());
    EXPECT_FALSE(Editor().m_previewWnd.IsWindowVisible());
    EXPECT_FALSE(Editor().m_slider.IsWindowVisible());

    Editor().m_tab.SelectPage(0);
    Click(Editor().m_tab);
    EXPECT_FALSE(Editor().m_panel.IsWindowVisible());
    EXPECT_TRUE(Editor().m_previewWnd.IsWindowVisible());
    EXPECT_TRUE(Editor().m_timeEdit.IsWindowVisible());
}

TEST_F(MovieEditorTest, PlaybackThatEndsLeavesTheEditorStopped)
{
    testsupport::LogRecorder log;
    ASSERT_TRUE(Open());
    Click(Editor().m_playButton);
    m_pool->ClearCalls();
    Report(Editor(), PLAYER_REPORT_ENDED, 0.0);
    // Pumped for rather than checked at once, so the clean-up may also come through the message
    // queue after the report has returned.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return m_pool->Count("RemoveAllEncoders") == 1; }));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    // The player is removed before the encoders, and no capture or player command comes in
    // between, as the playback is already over.
    EXPECT_EQ((std::vector<std::string>{"RemovePlayer", "RemoveAllEncoders"}), m_pool->Calls());
    EXPECT_FALSE(Editor().m_previewWnd.IsPlaying());
    EXPECT_TRUE(log.Contains(0, L"MovieEditor, got capture image resault.\n"));
    // With no player left, Stop must neither ask for a frame nor send a command.
    Click(Editor().m_stopButton);
    EXPECT_EQ(0, m_pool->Count("CaptureScreenShot"));
    EXPECT_EQ(0, m_pool->Count("SendPlayerControl 4 0.0"));
}

TEST_F(MovieEditorTest, PlayPausesAndResumesAPlayer)
{
    ASSERT_TRUE(Open());
    // The first click starts the playback, the second pauses it and the third resumes it. The last
    // two send the same pause command, which the scripted pool treats as a toggle.
    Click(Editor().m_playButton);
    Click(Editor().m_playButton);
    EXPECT_EQ(ENCODER_PLAY_PAUSED, m_pool->GetPlayerState());
    Click(Editor().m_playButton);
    EXPECT_EQ(ENCODER_PLAYING, m_pool->GetPlayerState());
    EXPECT_EQ(2, m_pool->Count("SendPlayerControl 5 0.0"));
    // A release of the position marker seeks the player.
    Editor().m_slider.m_dPos = 45.0;
    SliderChanged(Editor(), CMovieEditSlider::kPositionMarker);
    // The marker at 45.0 of 100 in a ten-second source is 4.5 s, the time sent to the player.
    EXPECT_EQ(1, m_pool->Count("SendPlayerControl 2 4.5"));
    EXPECT_DOUBLE_EQ(45.0, Editor().m_dPosition);
}

TEST_F(MovieEditorTest, OnlyASuccessfulCaptureWithAPathReplacesTheStill)
{
    struct Case
    {
        BOOL result;
        const wchar_t* path;
        bool replaces;
    };
    // A path without success and success without a path each leave the still alone; only the last
    // case has both.
    const Case cases[] = {
        {FALSE, L"C:\\old\\snapshot.bmp", false}, {TRUE, L"", false}, {TRUE, L"C:\\new\\snapshot.bmp", true}};
    ASSERT_TRUE(Open());
    Click(Editor().m_playButton);
    for (const Case& c : cases)
    {
        // Read anew for each case, since the still expected after a refused capture is the one
        // from just before it.
        const CString before = Editor().m_strGrabPath;
        m_pool->m_bCaptureResult = c.result;
        m_pool->m_strCapturePath = c.path;
        Click(Editor().m_captureButton);
        EXPECT_EQ(c.replaces ? CString(c.path) : before, Editor().m_strGrabPath) << c.path;
        // OK must be usable after each capture, the failed ones included, or the edit could no
        // longer be saved.
        EXPECT_TRUE(Editor().m_okButton.IsWindowEnabled());
    }
}

TEST_F(MovieEditorTest, CancelAndTheCloseBoxWriteNothingBack)
{
    ASSERT_TRUE(Open());
    // A mark is moved first so that there is an edit to lose: written back, it would make the trim
    // start 3.0.
    Report(Editor(), PLAYER_REPORT_POSITION, 3.0);
    Click(Editor().m_markInButton);
    Click(Editor().m_cancelButton);
    EXPECT_TRUE(Editor().m_bClosing);
    EXPECT_DOUBLE_EQ(0.0, m_source.dTrimStart);
    // At least one removal is enough here; the exact number is not part of what is checked.
    EXPECT_EQ(1, m_pool->Count("RemoveAllEncoders") >= 1 ? 1 : 0);
    Editor().DestroyWindow();

    ASSERT_TRUE(Open());
    // The close box has to act like Cancel, on an editor opened afresh.
    Editor().SendMessage(WM_CLOSE);
    EXPECT_TRUE(Editor().m_bClosing);
    EXPECT_DOUBLE_EQ(0.0, m_source.dTrimStart);
    // Once closing, the editor's processes are no longer heard.
    m_pool->ClearCalls();
    // An empty structure will do, because the message must be turned away before the pool is asked
    // to handle it.
    COPYDATASTRUCT data = {};
    Editor().SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(0, m_pool->Count("DispatchProxyReply"));
}

TEST_F(MovieEditorTest, TheTrimPageFollowsTheMarksAndItsReset)
{
    ASSERT_TRUE(Open());
    CDialogStartEndTimeSetting& page = Editor().m_trimPage;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The page shows what it is told and does
    // not compare it with the ten-second source.
    page.SendMessage(WM_TRIM_START_CHANGED, 3725, 0);
    EXPECT_EQ(LocaleTime(1, 2, 5), WindowTextOf(page.m_startEdit));

    // Unticked by the user, ticked again by a move of the out mark.
    page.m_enableCheck.SendMessage(BM_CLICK);
    // The box may have been ticked or unticked before the first click; if that click ticked it,
    // this one unticks it.
    if (page.IsTrimEnabled()) page.m_enableCheck.SendMessage(BM_CLICK);
    ASSERT_FALSE(page.IsTrimEnabled());
    EXPECT_FALSE(page.m_endEdit.IsWindowEnabled());
    // The out mark at 80 of 100 is 8 s, the end time expected on the page.
    Editor().m_slider.m_dOut = 80.0;
    SliderChanged(Editor(), CMovieEditSlider::kOutThumb);
    EXPECT_TRUE(page.IsTrimEnabled());
    EXPECT_TRUE(page.m_resetButton.IsWindowEnabled());
    EXPECT_EQ(LocaleTime(0, 0, 8), WindowTextOf(page.m_endEdit));

    // Reset puts the times back to the whole movie and also unticks the box, which disables the
    // fields and the reset button itself.
    page.m_resetButton.SendMessage(BM_CLICK);
    EXPECT_EQ(LocaleTime(0, 0, 0), WindowTextOf(page.m_startEdit));
    EXPECT_EQ(LocaleTime(0, 0, 10), WindowTextOf(page.m_endEdit));
    EXPECT_EQ(LocaleTime(0, 0, 10), WindowTextOf(page.m_lengthEdit));
    EXPECT_FALSE(page.IsTrimEnabled());
    EXPECT_FALSE(page.m_startEdit.IsWindowEnabled());
    EXPECT_FALSE(page.m_resetButton.IsWindowEnabled());
    EXPECT_TRUE(page.m_enableCheck.IsWindowEnabled());
    // The reset has to reach the editor too: the out mark goes from 80 back to 100, so page and
    // timeline agree.
    EXPECT_DOUBLE_EQ(100.0, Editor().m_dMarkOut);

    // Ticking again keeps the times shown.
    page.m_enableCheck.SendMessage(BM_CLICK);
    EXPECT_TRUE(page.m_lengthEdit.IsWindowEnabled());
    EXPECT_EQ(LocaleTime(0, 0, 10), WindowTextOf(page.m_lengthEdit));
}

TEST_F(MovieEditorTest, AMissingSubtitleFontIsReplacedByOneThatIsPresent)
{
    // The program folder is fresh for each test, so this font file does not exist.
    m_source.strSubtitleFont = (m_folder.Path() + L"SimHei.ttf").c_str();
    testsupport::LogRecorder log;
    ASSERT_TRUE(Open());
    CString present[4];
    // Which fonts are present depends on the machine, so the expected face and file come from the
    // same search and are not fixed names.
    const CString file = FindPresentFontFile(present);
    ASSERT_FALSE(file.IsEmpty());
    ASSERT_EQ(1, Editor().m_subtitleSample.GetCount());
    EXPECT_EQ(present[0], Editor().m_subtitleSample.GetAt(0)->m_strFaceName);
    EXPECT_TRUE(LogHas(log, std::wstring(L"Set subtitle font facename:") + (LPCTSTR)present[0] + L", font filename:" +
                                (LPCTSTR)file))
        << (LPCTSTR)file;
}

TEST_F(MovieEditorTest, TheTrimTimesShowTheMarksAndTakeNoTyping)
{
    ASSERT_TRUE(Open());
    CDialogStartEndTimeSetting& page = Editor().m_trimPage;
    // The fields are enabled first, so that it is their read-only style and not a disabled state
    // that keeps the input out.
    page.SetEnabled(TRUE);
    Editor().m_slider.m_dIn = 20.0;
    SliderChanged(Editor(), CMovieEditSlider::kInThumb);
    Editor().m_slider.m_dOut = 60.0;
    SliderChanged(Editor(), CMovieEditSlider::kOutThumb);
    COXMaskedEdit* fields[] = {&page.m_startEdit, &page.m_endEdit, &page.m_lengthEdit};
    // The marks at 20 and 60 are 2 s and 6 s, which leaves a length of 4 s.
    const std::wstring shown[] = {LocaleTime(0, 0, 2), LocaleTime(0, 0, 6), LocaleTime(0, 0, 4)};
    for (int i = 0; i < 3; ++i)
    {
        COXMaskedEdit& field = *fields[i];
        EXPECT_NE(0u, field.GetStyle() & ES_READONLY) << i;
        // Typed digits, a paste and a deletion, as the keyboard gives them to the focused field.
        field.SetFocus();
        // The caret goes to the start with nothing selected, where typed digits would overwrite or
        // push the time shown.
        field.SetSel(0, 0);
        for (const wchar_t* c = L"0907"; *c; ++c) field.SendMessage(WM_CHAR, *c, 1);
        field.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
        field.SendMessage(WM_CLEAR);
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_EQ(shown[i], WindowTextOf(field)) << i;
    }
    // The marks are checked as well, since a field could keep its text and still pass a change on
    // to the editor.
    EXPECT_DOUBLE_EQ(20.0, Editor().m_dMarkIn);
    EXPECT_DOUBLE_EQ(60.0, Editor().m_dMarkOut);
}

TEST_F(MovieEditorTest, PagesShowTheSourcesSwitchesAndEnglishTexts)
{
    // The switches are set differently on purpose, so a page that read another page's switch would
    // show the wrong state.
    m_source.bTrimEnabled = 1;
    m_source.bCropEnabled = 0;
    m_overlay.m_bWatermarkEnabled = 1;
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Editor().m_trimPage.IsTrimEnabled());
    EXPECT_FALSE(Editor().m_cropPage.IsCropEnabled());
    EXPECT_TRUE(Editor().m_watermarkPage.IsWatermarkEnabled());
    EXPECT_EQ(L"Enable Cut", WindowTextOf(Editor().m_trimPage.m_enableCheck));
    EXPECT_EQ(L"Enable Crop", WindowTextOf(Editor().m_cropPage.m_enableCheck));
    EXPECT_EQ(L"Enable Watermark", WindowTextOf(Editor().m_watermarkPage.m_enableCheck));
    EXPECT_EQ(L"Trimed video aspect ratio: 1.33", WindowTextOf(Editor().m_cropPage.m_aspectLabel));
    EXPECT_EQ(L"Movie Editor", WindowTextOf(Editor()));
    // The field shows the current position, two slashes and the movie's length.
    EXPECT_EQ(LocaleTime(0, 0, 0) + L"//" + LocaleTime(0, 0, 10), WindowTextOf(Editor().m_timeEdit));
    CRect page;
    Editor().m_trimPage.GetWindowRect(&page);
    // The window rectangle is in screen coordinates; converting it makes the check independent of
    // where the editor opened.
    Editor().ScreenToClient(&page);
    EXPECT_EQ(CRect(10, 40, 300, 400), page);
    EXPECT_TRUE(Editor().m_trimPage.IsWindowVisible());
    EXPECT_FALSE(Editor().m_cropPage.IsWindowVisible());
}

TEST_F(MovieEditorTest, ASourceWithoutAPictureDividesByNothing)
{
    // A picture of 0 x 0 would put a zero under the preview's zoom and the aspect ratio; the
    // editor is expected to fall back to 1.0 and 0.00.
    m_overlay.m_nWidth = 0;
    m_overlay.m_nHeight = 0;
    m_overlay.m_rcCrop = RECT{0, 0, 0, 0};
    ASSERT_TRUE(Open());
    EXPECT_FLOAT_EQ(1.0f, Editor().m_fPreviewZoomX);
    EXPECT_EQ(L"Trimed video aspect ratio: 0.00", WindowTextOf(Editor().m_cropPage.m_aspectLabel));
    Editor().m_cropPage.SetEnabled(TRUE);
    // Nothing is compared after this click. The crop step and the overlay page below just have to
    // get through with a frame that has no size.
    Click(Editor().m_cropPage.m_nudgeButtons[6]);
    Editor().m_tab.SelectPage(2);
    Click(Editor().m_tab);
    EXPECT_TRUE(Editor().m_panel.IsWindowVisible());
}

TEST_F(MovieEditorTest, TheOverlayPageAddsTextsAndTheCanvasSizeReachesTheSource)
{
    m_overlay.m_bWatermarkEnabled = 1;
    ASSERT_TRUE(Open());
    Editor().m_tab.SelectPage(2);
    Click(Editor().m_tab);
    Click(Editor().m_watermarkPage.m_addTextButton);
    EXPECT_EQ(1, Editor().m_overlayTexts.GetCount());
    // The editor works on its own list of texts. The source's list stays empty until OK, so Cancel
    // would have nothing to take back.
    EXPECT_EQ(0, m_overlay.m_overlayTexts.GetCount());
    // The canvas size, unlike the texts, is already in the source before OK is clicked.
    EXPECT_EQ(640, m_overlay.m_nOverlayCanvasWidth);
    EXPECT_EQ(480, m_overlay.m_nOverlayCanvasHeight);
    Click(Editor().m_okButton);
    EXPECT_EQ(1, m_overlay.m_overlayTexts.GetCount());
    EXPECT_TRUE(m_overlay.m_bWatermarkEnabled);
}

TEST_F(MovieEditorTest, AnEncoderPoolThatCannotStartShowsTheSetupTextsAndNothingPlays)
{
    const std::wstring setupText = L"Encoder Proxy setup error!\nPlease reinstalled this software, or contact Support.";
    struct Case
    {
        const char* where;
        int failFrom; // the first start of the pool that fails
    };
    // The editor starts the pool once at initialisation, once for the still and once for Play, so
    // the number selects the stage that fails.
    const Case cases[] = {{"initialisation", 1}, {"start-up still", 2}, {"Play", 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        // Set before the editor is created, because the factory copies the value into the new
        // pool.
        m_nRestartFailFrom = c.failFrom;
        testsupport::LogRecorder log;
        log.Clear();
        {
            testsupport::MessageBoxAnswer answer(IDOK);
            // Open cannot be used here: it waits for a grab, and in the first two cases none is
            // ever made.
            ASSERT_TRUE(CreateEditor());
            // After a failed initialisation there is no second start to wait for.
            if (c.failFrom > 1)
            {
                // The start-up worker has started the pool a second time and is over.
                ASSERT_TRUE(testsupport::PumpUntil(
                    [this]
                    {
                        return m_pool->m_nRestartCalls >= 2 && !Editor().IsStartupWorkerRunning() &&
                               Editor().m_okButton.IsWindowEnabled();
                    }));
            }
            if (c.failFrom == 3) Click(Editor().m_playButton);
            // Read while the answer is still in scope; all three stages must show the same text.
            EXPECT_EQ(setupText, answer.Text());
        }
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_TRUE(::IsWindow(Editor().m_hWnd));
        // The count equals the failing start, so the editor does not try again by itself after a
        // failure.
        EXPECT_EQ(c.failFrom, m_pool->m_nRestartCalls.load());
        EXPECT_EQ(0, m_pool->Count("StartPreviewPlayback"));
        EXPECT_FALSE(Editor().m_previewWnd.IsPlaying());
        // The still is grabbed only once the pool has started for it.
        EXPECT_EQ(c.failFrom == 3 ? 1 : 0, m_pool->Count("GrabMediaImage 5.0"));
        // A failed initialisation stops there; later failures leave the editor usable.
        EXPECT_EQ(c.failFrom != 1, log.Contains(0, L"MovieEdit init Complete!\n"));
        if (c.failFrom != 1)
        {
            EXPECT_TRUE(Editor().m_okButton.IsWindowEnabled());
            EXPECT_TRUE(Editor().m_cancelButton.IsWindowEnabled());
        }
        Editor().DestroyWindow();
    }
}

TEST_F(MovieEditorTest, AFailedPlaybackSaysSoAndResetsTheTimeline)
{
    ASSERT_TRUE(Open());
    Click(Editor().m_playButton);
    ASSERT_TRUE(Editor().m_previewWnd.IsPlaying());
    // Moves the marker to 30 so that its return to 0 after the failure can be seen.
    Report(Editor(), PLAYER_REPORT_POSITION, 3.0);
    ASSERT_DOUBLE_EQ(30.0, Editor().m_slider.m_dPos);
    m_pool->ClearCalls();
    {
        testsupport::MessageBoxAnswer answer(IDOK);
        Editor().SendMessage(WM_PLAYER_FAILED, 0, 0);
        EXPECT_EQ(L"Play this file failed.", answer.Text());
    }
    // A failed player has no frame to give and takes no commands, so removing the encoders is the
    // only call.
    EXPECT_EQ((std::vector<std::string>{"RemoveAllEncoders"}), m_pool->Calls());
    EXPECT_FALSE(Editor().m_previewWnd.IsPlaying());
    EXPECT_DOUBLE_EQ(0.0, Editor().m_slider.m_dPos);
    // The thumbs must match the marks again, as only the position is reset and not the user's
    // selection.
    EXPECT_DOUBLE_EQ(Editor().m_dMarkIn, Editor().m_slider.m_dIn);
    EXPECT_DOUBLE_EQ(Editor().m_dMarkOut, Editor().m_slider.m_dOut);
    EXPECT_EQ(LocaleTime(0, 0, 0) + L"//" + LocaleTime(0, 0, 10), WindowTextOf(Editor().m_timeEdit));
    // Play starts afresh afterwards.
    Click(Editor().m_playButton);
    // The list was cleared after the first Play, so this one is a new start. An editor that still
    // believed in a player would have sent a pause instead.
    EXPECT_EQ(1, m_pool->Count("StartPreviewPlayback"));
}

TEST_F(MovieEditorTest, AddImageAddsOnlyAnImageThatLoads)
{
    const std::wstring broken = m_folder.Path() + L"broken.png";
    {
        // The file exists but holds plain text. It is closed before the editor tries it, so the
        // load fails on its content and not on a sharing conflict.
        HANDLE file = ::CreateFileW(broken.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        ::WriteFile(file, "not a picture", 13, &written, NULL);
        ::CloseHandle(file);
    }
    const std::wstring picture = editortest::WritePng(m_folder.Path() + L"logo.png", 32, 32, 0xFF00FF00);
    struct Case
    {
        const char* name;
        std::wstring path;
        int images;  // on the panel afterwards
        bool logged; // the load failure's line
    };
    // All cases run in one editor, so the image counts add up: 0, 0 and then 1.
    const Case cases[] = {{"not an image", broken, 0, true},
                          {"missing", m_folder.Path() + L"missing.png", 0, true},
                          {"a picture", picture, 1, false}};
    m_overlay.m_bWatermarkEnabled = 1;
    ASSERT_TRUE(Open());
    Editor().m_tab.SelectPage(2);
    Click(Editor().m_tab);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::LogRecorder log;
        // Removes lines the recorder kept from earlier cases; an old failure line would spoil the
        // case that expects none.
        log.Clear();
        // What the open-file dialog's OK hands on.
        Editor().AddImageFromFile(c.path.c_str());
        EXPECT_EQ(c.images, Editor().m_overlayImages.GetCount());
        EXPECT_EQ(c.logged, log.Contains(0, L"Load image file error when add user image to watermark\n"));
    }
    Click(Editor().m_okButton);
    // Only the picture that loaded reaches the source.
    EXPECT_EQ(1, m_overlay.m_overlayImages.GetCount());
}

TEST_F(MovieEditorTest, CapturesGoIntoTheWholeOutputFolderAndARefusedOneAsksNothing)
{
    // A folder longer than the settings' field: the player is given it whole.
    const CString saved = g_appSetting.OutputFolder();
    // The folder has 3 + 150 + 1 + 150 + 1 = 305 characters. The check below makes sure that this
    // is still too long for the settings' field.
    const CString folder = CString(L"C:\\") + CString(L'a', 150) + L"\\" + CString(L'b', 150) + L"\\";
    g_appSetting.SetOutputFolder(folder);
    ASSERT_GE(folder.GetLength(), APP_SETTING_TEXT_CHARS);
    ASSERT_TRUE(Open());
    Click(Editor().m_playButton);
    // Compared in full, so a folder cut to the field's size on its way to the player would show
    // here.
    EXPECT_EQ(folder, m_pool->m_strSnapshotFolder);
    g_appSetting.SetOutputFolder(saved);

    // A capture the pool refuses: the user's is refused with the pool's notice, Stop's is left
    // out; neither asks the pool for a frame, and the still stays.
    m_pool->m_strSnapshotRefusal = L"The snapshot cannot be saved.";
    m_pool->m_strCapturePath = L"C:\\new\\snapshot.bmp";
    // Remembered so that both refused captures can be shown to leave it unchanged.
    const CString still = Editor().m_strGrabPath;
    {
        testsupport::MessageBoxAnswer answer(IDOK);
        Click(Editor().m_captureButton);
        EXPECT_EQ(L"The snapshot cannot be saved.", answer.Text());
    }
    EXPECT_TRUE(Editor().m_okButton.IsWindowEnabled());
    Click(Editor().m_stopButton);
    // Stop leaves out its capture silently; a notice there would interrupt a user who asked for no
    // snapshot.
    EXPECT_TRUE(testsupport::FindMessageBoxes(::GetCurrentProcessId()).empty());
    EXPECT_EQ(0, m_pool->Count("CaptureScreenShot"));
    EXPECT_EQ(still, Editor().m_strGrabPath);
    // Leaving out the capture must not keep Stop from sending its command to the player.
    EXPECT_EQ(1, m_pool->Count("SendPlayerControl 4 0.0"));
    EXPECT_TRUE(Editor().m_okButton.IsWindowEnabled());

    // Once the pool takes captures again, both kinds are asked for.
    m_pool->m_strSnapshotRefusal.Empty();
    Click(Editor().m_playButton);
    Click(Editor().m_captureButton);
    // The list is not cleared in this test, so the count of 1 also shows that neither refused
    // capture reached the pool.
    EXPECT_EQ(1, m_pool->Count("CaptureScreenShot"));
    EXPECT_EQ(CString(L"C:\\new\\snapshot.bmp"), Editor().m_strGrabPath);
}

TEST_F(MovieEditorTest, TheLogSaysWhetherTheEditWasSaved)
{
    struct Case
    {
        const char* how;
        bool saved;
    };
    const Case cases[] = {{"OK", true}, {"Cancel", false}, {"close box", false}, {"OK refused, then Cancel", false}};
    for (const Case& c : cases)
    {
        testsupport::LogRecorder log;
        ASSERT_TRUE(Open()) << c.how;
        log.Clear(); // the lines kept from before this editor
        const std::string how = c.how;
        if (how == "OK")
        {
            Click(Editor().m_okButton);
        }
        else if (how == "Cancel")
        {
            Click(Editor().m_cancelButton);
        }
        else if (how == "close box")
        {
            Editor().SendMessage(WM_CLOSE);
        }
        else
        {
            // Equal marks make OK refuse, which is the one path where OK is clicked and the edit
            // is still not saved.
            Editor().m_slider.m_dIn = Editor().m_slider.m_dOut = 20.0;
            SliderChanged(Editor(), CMovieEditSlider::kInThumb | CMovieEditSlider::kOutThumb);
            {
                testsupport::MessageBoxAnswer answer(IDOK);
                Click(Editor().m_okButton);
                EXPECT_EQ(L"Invalid, Start time = End time!", answer.Text());
            }
            Click(Editor().m_cancelButton);
        }
        // The exit line is looked for only after the window is gone, so it may be written as late
        // as its destruction.
        Editor().DestroyWindow();
        // Exactly one of the two exit lines may appear, so both are checked in each case. The line
        // with the written times goes with the saved one, and a refused OK must not leave it
        // behind.
        EXPECT_EQ(c.saved, LogHas(log, L"MovieEdit exit with the edit saved\n")) << c.how;
        EXPECT_EQ(!c.saved, LogHas(log, L"MovieEdit exit without save\n")) << c.how;
        EXPECT_EQ(c.saved, LogHas(log, L"MovieEdit Complete edit ")) << c.how;
    }
}
