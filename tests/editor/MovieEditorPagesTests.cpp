// The editor's crop and overlay pages as the editor sees them: the messages each control sends to
// the editor, in order, and the enable boxes.
#include <afxwin.h>
#include "MovieEditorTestSupport.h"
#include "core/PrivateMessages.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

using editortest::MovieEditorTest;
using editortest::WindowTextOf;
using testsupport::kParent;
using testsupport::kSent;
using testsupport::kWParam;
using testsupport::MessageRecorder;

namespace
{
// Shared by the expectations on both pages, so a row differs from its neighbours only in its
// message and its wParam value.
const unsigned kToEditor = kSent | kParent | kWParam;

// Scroll notifications as a slider sends them to its parent.
void Scroll(CDialog& page, CSliderCtrl& slider, UINT code, int position)
{
    // Setting the position from code makes the slider send no scroll message, so the notification
    // follows by hand. The position goes in first so that a handler reading it from the slider
    // finds the same value as in the message.
    slider.SetPos(position);
    // The slider's handle travels in lParam, which is what tells the page's two sliders apart in
    // one WM_HSCROLL handler.
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(slider.m_hWnd));
}
} // namespace

TEST_F(MovieEditorTest, EachCropButtonSendsOneCommandWithItsNumber)
{
    ASSERT_TRUE(Open());
    CDialogCropSetting& page = Editor().m_cropPage;
    // With the box unticked the buttons are disabled and take no press, so the page is enabled
    // first.
    page.SetEnabled(TRUE);
    struct Case
    {
        int id;
        int command;
    };
    // These numbers are the ones CMovieEditorDlg::ApplyCropCommand takes: 0 moves the left edge
    // left, 7 the bottom edge down, and 8 restores the whole frame.
    const Case cases[] = {{IDC_CROP_LEFT_LEFT, 0},   {IDC_CROP_LEFT_RIGHT, 1},  {IDC_CROP_RIGHT_LEFT, 2},
                          {IDC_CROP_RIGHT_RIGHT, 3}, {IDC_CROP_TOP_UP, 4},      {IDC_CROP_TOP_DOWN, 5},
                          {IDC_CROP_BOTTOM_UP, 6},   {IDC_CROP_BOTTOM_DOWN, 7}, {IDC_CROP_RESET, 8}};
    for (const Case& c : cases)
    {
        // A recorder for each button keeps the previous button's command out of the comparison.
        MessageRecorder recorder(page.m_hWnd, true);
        recorder.RecordOnly({WM_CROP_COMMAND});
        testsupport::PressButton(page.GetDlgItem(c.id)->m_hWnd);
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_EQ("", recorder.Compare({{WM_CROP_COMMAND, kToEditor, static_cast<WPARAM>(c.command)}}))
            << "button " << c.id;
    }
}

TEST_F(MovieEditorTest, AnUntickedCropBoxDisablesTheNineButtons)
{
    ASSERT_TRUE(Open());
    CDialogCropSetting& page = Editor().m_cropPage;
    page.SetEnabled(FALSE);
    for (CButtonST& button : page.m_nudgeButtons) EXPECT_FALSE(button.IsWindowEnabled());
    EXPECT_FALSE(page.m_resetButton.IsWindowEnabled());
    // The box itself has to stay usable, or cropping could not be switched on again.
    EXPECT_TRUE(page.m_enableCheck.IsWindowEnabled());

    MessageRecorder recorder(page.m_hWnd, true);
    recorder.RecordOnly({WM_CROP_COMMAND});
    // The box was unticked above, so one press ticks it and enables the buttons.
    testsupport::PressButton(page.m_enableCheck.m_hWnd);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(page.IsCropEnabled());
    for (CButtonST& button : page.m_nudgeButtons) EXPECT_TRUE(button.IsWindowEnabled());
    EXPECT_TRUE(page.m_resetButton.IsWindowEnabled());
    // Ticking the box must not reach the editor as a crop command, so the expected list is empty.
    EXPECT_EQ("", recorder.Compare({}));
}

TEST_F(MovieEditorTest, TheAspectLabelShowsTheRatioWithTwoDecimals)
{
    ASSERT_TRUE(Open());
    CDialogCropSetting& page = Editor().m_cropPage;
    struct Case
    {
        WPARAM width;
        LPARAM height;
        const wchar_t* text;
    };
    // The second decimal is rounded, not cut off: 1920 / 1080 is 1.777..., shown as 1.78, while
    // 640 / 480 is 1.333..., shown as 1.33.
    const Case cases[] = {{640, 480, L"Trimed video aspect ratio: 1.33"},
                          {1920, 1080, L"Trimed video aspect ratio: 1.78"},
                          {720, 576, L"Trimed video aspect ratio: 1.25"}};
    for (const Case& c : cases)
    {
        page.SendMessage(WM_CROP_ASPECT, c.width, c.height);
        EXPECT_EQ(c.text, WindowTextOf(page.m_aspectLabel));
    }
}

TEST_F(MovieEditorTest, TransparencyFollowsEveryScrollAndSizeOnlyItsEnd)
{
    ASSERT_TRUE(Open());
    CDialogWatermarkSetting& page = Editor().m_watermarkPage;
    page.SetEnabled(TRUE);
    MessageRecorder recorder(page.m_hWnd, true);
    recorder.RecordOnly({WM_WATERMARK_TRANSPARENCY, WM_WATERMARK_IMAGE_SIZE});
    Scroll(page, page.m_transparencySlider, SB_THUMBTRACK, 20);
    Scroll(page, page.m_transparencySlider, SB_THUMBTRACK, 35);
    Scroll(page, page.m_transparencySlider, SB_THUMBPOSITION, 40);
    Scroll(page, page.m_transparencySlider, SB_ENDSCROLL, 40);
    // Tracking to 60 and stepping to 61 send nothing for the size; the end of the scroll sends the
    // final 61 once.
    Scroll(page, page.m_sizeSlider, SB_THUMBTRACK, 60);
    Scroll(page, page.m_sizeSlider, SB_LINEDOWN, 61);
    Scroll(page, page.m_sizeSlider, SB_ENDSCROLL, 61);
    // The value 40 is expected twice, because the transparency is sent for the thumb's release and
    // again for the end of the scroll.
    EXPECT_EQ("", recorder.Compare({{WM_WATERMARK_TRANSPARENCY, kToEditor, 20},
                                    {WM_WATERMARK_TRANSPARENCY, kToEditor, 35},
                                    {WM_WATERMARK_TRANSPARENCY, kToEditor, 40},
                                    {WM_WATERMARK_TRANSPARENCY, kToEditor, 40},
                                    {WM_WATERMARK_IMAGE_SIZE, kToEditor, 61}}));

    // The keyboard: the slider itself tells its parent, the end included.
    recorder.Clear();
    page.m_sizeSlider.SetFocus();
    // The slider stands at 61 and the key moves it one step to 62. That step is not sent as a size
    // yet; releasing the key makes the slider report the end of the scroll, and the page then
    // sends 62.
    page.m_sizeSlider.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    page.m_sizeSlider.SendMessage(WM_KEYUP, VK_RIGHT, 0xC0000001);
    EXPECT_EQ("", recorder.Compare({{WM_WATERMARK_IMAGE_SIZE, kToEditor, 62}}));

    // An image shown at 0 % would come back full size: the smallest size sent is 1 %.
    recorder.Clear();
    Scroll(page, page.m_sizeSlider, SB_ENDSCROLL, 0);
    EXPECT_EQ("", recorder.Compare({{WM_WATERMARK_IMAGE_SIZE, kToEditor, 1}}));
}

TEST_F(MovieEditorTest, SliderPositionsFromTheEditorSendNothingBack)
{
    ASSERT_TRUE(Open());
    CDialogWatermarkSetting& page = Editor().m_watermarkPage;
    MessageRecorder recorder(page.m_hWnd, true);
    recorder.RecordOnly({WM_WATERMARK_TRANSPARENCY, WM_WATERMARK_IMAGE_SIZE});
    // wParam carries the selected image's transparency and lParam its size, and each must land on
    // its own slider.
    Editor().SendMessage(WM_OVERLAY_IMAGE_SELECTED, 50, 100);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(50, page.m_transparencySlider.GetPos());
    EXPECT_EQ(100, page.m_sizeSlider.GetPos());
    // If the new positions were echoed, merely selecting an image would send the editor a change
    // the user never made.
    EXPECT_EQ("", recorder.Compare({}));
}

TEST_F(MovieEditorTest, TheOverlayButtonsAskTheEditorAndAnUntickedBoxDisablesThem)
{
    ASSERT_TRUE(Open());
    CDialogWatermarkSetting& page = Editor().m_watermarkPage;
    page.SetEnabled(TRUE);
    MessageRecorder recorder(page.m_hWnd, true);
    recorder.RecordOnly({WM_WATERMARK_ADD_TEXT, WM_WATERMARK_DEL_TEXT, WM_WATERMARK_DEL_IMAGE});
    testsupport::PressButton(page.m_addTextButton.m_hWnd);
    testsupport::PressButton(page.m_delTextButton.m_hWnd);
    testsupport::PressButton(page.m_delImageButton.m_hWnd);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ("", recorder.Compare({{WM_WATERMARK_ADD_TEXT, kToEditor, 0},
                                    {WM_WATERMARK_DEL_TEXT, kToEditor, 0},
                                    {WM_WATERMARK_DEL_IMAGE, kToEditor, 0}}));

    // SetEnabled(TRUE) left the box ticked, so this press unticks it.
    testsupport::PressButton(page.m_enableCheck.m_hWnd);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(page.IsWatermarkEnabled());
    CWnd* controls[] = {&page.m_addTextButton,  &page.m_delTextButton,      &page.m_addImageButton,
                        &page.m_delImageButton, &page.m_transparencySlider, &page.m_sizeSlider};
    for (CWnd* control : controls) EXPECT_FALSE(control->IsWindowEnabled()) << control->GetDlgCtrlID();
    // The label is not an input and keeps its normal look while the controls around it are
    // disabled.
    EXPECT_TRUE(page.m_transparencyLabel.IsWindowEnabled());
}
