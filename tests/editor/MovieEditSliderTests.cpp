// The range slider as the movie editor's template creates it (by class name), driven with the real
// cursor: the handle geometry, what each press, move and release tells the parent, clamping, the
// fixed height, the keyboard, and the pixels it paints.
#include <afxwin.h>
#include <vector>
#include "EditorMouse.h"
#include "EditorTestSupport.h"
#include "editor/MovieEditSlider.h"
#include "support/DialogTemplate.h"
#include "support/HostWindow.h"
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"

using editortest::GdiplusTest;
using testsupport::ExpectedMessage;
using testsupport::kParent;
using testsupport::kSent;
using testsupport::kWParam;
using testsupport::MemoryCanvas;
using testsupport::MessageRecorder;

namespace
{
const UINT kSliderId = 1089;
const UINT kChanging = g_movieEditSliderMessages.nRangeChanging;
const UINT kChanged = g_movieEditSliderMessages.nRangeChanged;

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class RangeSlider : public GdiplusTest
{
protected:
    void SetUp() override
    {
        GdiplusTest::SetUp();
        ASSERT_NE(nullptr, testsupport::CreateHostWindow(
                               m_host, testsupport::HostOptions().Popup().Visible().Topmost().At(40, 40, 520, 160)));
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    void TearDown() override
    {
        editortest::ReleaseLeftButton();
        m_recorder.reset();
        if (m_slider.GetSafeHwnd() != NULL) m_slider.DestroyWindow();
        if (m_dialog != NULL) ::DestroyWindow(m_dialog);
        m_host.DestroyWindow();
        GdiplusTest::TearDown();
    }
    // A dialog whose template names the slider's window class, as the movie editor's does; the
    // slider object then takes the item over. Width and height are pixels (the dialog's font is
    // chosen so that dialog units are not needed: the item is resized after creation).
    void CreateFromTemplate(int width, int height)
    {
        testsupport::DialogTemplate dialog(WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 250, 60);
        dialog.AddItem(MOVIE_EDIT_SLIDER_CLASS, 0, 5, 5, 200, 16, kSliderId);
        m_dialog =
            ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), dialog.Get(), m_host.m_hWnd, PlainDialogProc, 0);
        ASSERT_NE(nullptr, m_dialog);
        ::MoveWindow(m_dialog, 0, 0, 520, 160, TRUE);
        HWND item = ::GetDlgItem(m_dialog, kSliderId);
        ASSERT_NE(nullptr, item);
        ::MoveWindow(item, 20, 30, width, height, FALSE);
        ASSERT_TRUE(m_slider.SubclassWindow(item));
        m_recorder.reset(new MessageRecorder(m_slider.m_hWnd, true));
        m_recorder->RecordOnly({kChanging, kChanged});
    }
    // The parent's slider messages since the last call, as (message, wParam).
    std::vector<std::pair<UINT, WPARAM>> TakeNotifications()
    {
        std::vector<std::pair<UINT, WPARAM>> heard;
        for (const testsupport::RecordedMessage& m : m_recorder->Recorded())
        {
            if ((m.flags & kParent) != 0) heard.emplace_back(m.message, m.wParam);
        }
        m_recorder->Clear();
        return heard;
    }
    // Moves the held cursor to client x (y stays) and checks what the parent heard: a move reports
    // the bits of what it changed; any further move the system adds at the same spot changes
    // nothing and so reports 0.
    void DragTo(int x, int y, WPARAM expectedBits)
    {
        SCOPED_TRACE(testing::Message() << "drag to x " << x);
        ASSERT_TRUE(editortest::MoveTo(m_slider.m_hWnd, x, y));
        std::vector<std::pair<UINT, WPARAM>> heard = TakeNotifications();
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(std::make_pair(kChanging, expectedBits), heard[0]);
        for (size_t n = 1; n < heard.size(); ++n) EXPECT_EQ(std::make_pair(kChanging, (WPARAM)0), heard[n]);
    }
    void Capture(MemoryCanvas& canvas)
    {
        m_slider.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        HDC screen = ::GetDC(m_slider.m_hWnd);
        ::BitBlt(canvas.dc(), 0, 0, canvas.width(), canvas.height(), screen, 0, 0, SRCCOPY);
        ::ReleaseDC(m_slider.m_hWnd, screen);
    }

    CWnd m_host;
    HWND m_dialog = NULL;
    CMovieEditSlider m_slider;
    std::unique_ptr<MessageRecorder> m_recorder;
};
}

TEST(RangeSliderMessages, AreRegisteredUnderTheirNamesBeforeAnyTestRuns)
{
    EXPECT_NE(0u, kChanging);
    EXPECT_NE(0u, kChanged);
    EXPECT_EQ(::RegisterWindowMessageW(L"RANGE_CHANGING{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CMovieEditSlider"),
              kChanging);
    EXPECT_EQ(::RegisterWindowMessageW(L"RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CF}CMovieEditSlider"),
              kChanged);
}

TEST(RangeSliderGeometry, ValuesMapToTrackPixels)
{
    struct Case
    {
        double value, min, max;
        int trackWidth, pixel;
    } cases[] = {
        {250, 0, 1000, 400, 115}, {0, 0, 1000, 400, 15}, {1000, 0, 1000, 400, 415}, {-100, 0, 1000, 400, -25},
        {12.5, 10, 20, 100, 40},  {5, 0, 0, 400, 15},    {0, 0, 0, 400, 15},        {999.9, 0, 1000, 10, 24},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.pixel, CMovieEditSlider::ValueToPixel(c.value, c.min, c.max, c.trackWidth))
            << c.value << " in " << c.min << "-" << c.max << " over " << c.trackWidth;
    }
}

TEST_F(RangeSlider, ClassIsRegisteredForTemplatesWithDoubleClicksAndTheArrow)
{
    WNDCLASSW wc = {};
    ASSERT_TRUE(::GetClassInfoW(AfxGetInstanceHandle(), MOVIE_EDIT_SLIDER_CLASS, &wc));
    EXPECT_EQ((UINT)(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS), wc.style);
    EXPECT_EQ(nullptr, wc.hbrBackground);
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_ARROW), wc.hCursor);
    CMovieEditSlider second; // a class already registered is taken as it is
    CreateFromTemplate(430, 32);
    EXPECT_EQ(DLGC_WANTARROWS, (UINT)m_slider.SendMessage(WM_GETDLGCODE));
}

TEST_F(RangeSlider, DraggingTheInThumbPastTheOutThumbAndLeftOfTheRangeClampsAndReports)
{
    CreateFromTemplate(430, 32);
    m_slider.SetRange(1000, 0);
    EXPECT_EQ(0.0, m_slider.m_dMin);
    EXPECT_EQ(1000.0, m_slider.m_dMax);
    m_slider.SetSelection(250, 750);
    m_slider.SetPos(600);
    ASSERT_TRUE(testsupport::PumpUntilIdle());

    ASSERT_TRUE(editortest::MoveTo(m_slider.m_hWnd, 110, 28));
    m_recorder->Clear();
    ASSERT_TRUE(editortest::LeftDown());
    EXPECT_MESSAGES(*m_recorder, {{kChanging, kParent | kSent | kWParam, 1}});
    m_recorder->Clear();
    EXPECT_EQ(m_slider.m_hWnd, ::GetCapture());
    EXPECT_EQ(m_slider.m_hWnd, ::GetFocus());
    EXPECT_EQ(250.0, m_slider.m_dPos); // the marker jumps to the grabbed thumb, unreported

    // Grabbed 5 pixels left of the thumb's edge: x = 200 puts the thumb at 205, value 475.
    DragTo(200, 28, 1 | 4);
    EXPECT_DOUBLE_EQ(475.0, m_slider.m_dIn);
    EXPECT_DOUBLE_EQ(475.0, m_slider.m_dPos);
    DragTo(400, 28, 1 | 4); // past the out thumb: held at the out value
    EXPECT_EQ(750.0, m_slider.m_dIn);
    EXPECT_EQ(750.0, m_slider.m_dPos);
    DragTo(420, 28, 0); // held there: nothing changes
    EXPECT_EQ(750.0, m_slider.m_dIn);
    DragTo(5, 28, 1 | 4); // left of the range: held at the minimum
    EXPECT_EQ(0.0, m_slider.m_dIn);
    EXPECT_EQ(0.0, m_slider.m_dPos);
    DragTo(2, 28, 0);
    EXPECT_EQ(0.0, m_slider.m_dIn);
    EXPECT_EQ(750.0, m_slider.m_dOut);

    ASSERT_TRUE(editortest::LeftUp());
    EXPECT_MESSAGES(*m_recorder, {{kChanged, kParent | kSent | kWParam, 1}});
    EXPECT_EQ(nullptr, ::GetCapture());
}

// The thumbs reach below the 32-pixel window (to y 36), so the cursor cannot get there: the
// press goes to the window procedure as the system would deliver it.
TEST_F(RangeSlider, APressAt110x33GrabsTheInThumbAt250InARangeOf1000Over430Pixels)
{
    CreateFromTemplate(430, 32);
    m_slider.SetRange(0, 1000);
    m_slider.SetSelection(250, 750);
    m_slider.SetPos(600);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    m_recorder->Clear();
    m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 33));
    EXPECT_MESSAGES(*m_recorder, {{kChanging, kParent | kSent | kWParam, 1}});
    EXPECT_EQ(m_slider.m_hWnd, ::GetCapture());
    EXPECT_EQ(250.0, m_slider.m_dPos);
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(110, 33));
    EXPECT_MESSAGES(*m_recorder, {{kChanging, kParent | kSent | kWParam, 1}, {kChanged, kParent | kSent | kWParam, 1}});
    EXPECT_EQ(nullptr, ::GetCapture());
    // Just outside the triangle's slope, below the track: nothing.
    m_recorder->Clear();
    m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(102, 28));
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(102, 28));
    EXPECT_MESSAGES(*m_recorder, {{kChanging, kParent | kSent | kWParam, 0}});
}

TEST_F(RangeSlider, OutThumbAndMarkerDragsClampToTheirLimits)
{
    CreateFromTemplate(430, 32);
    m_slider.SetRange(0, 1000);
    m_slider.SetSelection(250, 750);
    m_slider.SetPos(500);
    ASSERT_TRUE(testsupport::PumpUntilIdle());

    // The out thumb (pixel 315) grabbed at its vertical side, dragged right of the range.
    ASSERT_TRUE(editortest::MoveTo(m_slider.m_hWnd, 318, 28));
    m_recorder->Clear();
    ASSERT_TRUE(editortest::LeftDown());
    EXPECT_EQ(std::make_pair(kChanging, (WPARAM)2), TakeNotifications().at(0));
    DragTo(425, 28, 2 | 4);
    EXPECT_EQ(1000.0, m_slider.m_dOut);
    DragTo(50, 28, 2 | 4); // left of the in thumb: held at the in value
    EXPECT_EQ(250.0, m_slider.m_dOut);
    ASSERT_TRUE(editortest::LeftUp());
    EXPECT_EQ(std::make_pair(kChanged, (WPARAM)2), TakeNotifications().at(0));

    // The marker (pixel of 250 after the drag) grabbed by its head.
    m_slider.SetSelection(100, 900);
    m_slider.SetPos(500);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_TRUE(editortest::MoveTo(m_slider.m_hWnd, 215, 5));
    m_recorder->Clear();
    ASSERT_TRUE(editortest::LeftDown());
    EXPECT_EQ(std::make_pair(kChanging, (WPARAM)4), TakeNotifications().at(0));
    DragTo(255, 5, 4);
    EXPECT_DOUBLE_EQ(600.0, m_slider.m_dPos);
    EXPECT_EQ(100.0, m_slider.m_dIn); // the marker moves alone
    EXPECT_EQ(900.0, m_slider.m_dOut);
    DragTo(429, 5, 4);
    EXPECT_EQ(1000.0, m_slider.m_dPos);
    ASSERT_TRUE(editortest::LeftUp());
    EXPECT_EQ(std::make_pair(kChanged, (WPARAM)4), TakeNotifications().at(0));
}

TEST_F(RangeSlider, AClickOnTheBareTrackReportsNothingHitAndNoEnd)
{
    CreateFromTemplate(430, 32);
    m_slider.SetRange(0, 1000);
    m_slider.SetSelection(250, 750);
    m_slider.SetPos(250);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_TRUE(editortest::MoveTo(m_slider.m_hWnd, 200, 18));
    m_recorder->Clear();
    ASSERT_TRUE(editortest::LeftDown());
    ASSERT_TRUE(editortest::MoveTo(m_slider.m_hWnd, 230, 18));
    ASSERT_TRUE(editortest::LeftUp());
    EXPECT_MESSAGES(*m_recorder, {{kChanging, kParent | kSent | kWParam, 0}});
    EXPECT_EQ(250.0, m_slider.m_dIn);
    EXPECT_EQ(250.0, m_slider.m_dPos);
}

TEST_F(RangeSlider, WhereTheThumbsOverlapTheInThumbIsGrabbed)
{
    CreateFromTemplate(430, 32);
    m_slider.SetRange(0, 1000);
    m_slider.SetSelection(262.5, 237.5); // no ordering: the in thumb at pixel 120, the out thumb at 110
    m_slider.SetPos(0);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_TRUE(editortest::MoveTo(m_slider.m_hWnd, 115, 30)); // inside both triangles
    m_recorder->Clear();
    ASSERT_TRUE(editortest::LeftDown());
    EXPECT_EQ(std::make_pair(kChanging, (WPARAM)1), TakeNotifications().at(0));
    EXPECT_EQ(262.5, m_slider.m_dPos);
    ASSERT_TRUE(editortest::LeftUp());
    EXPECT_EQ(std::make_pair(kChanged, (WPARAM)1), TakeNotifications().at(0));
}

TEST_F(RangeSlider, AZeroWidthRangeKeepsEveryHandleAtTheTracksStart)
{
    CreateFromTemplate(430, 32);
    // A source without duration.
    m_slider.SetRange(0, 0);
    m_slider.SetSelection(0, 0);
    m_slider.SetPos(0);
    MemoryCanvas canvas(430, 32);
    Capture(canvas);
    EXPECT_EQ(RGB(0xD3, 0xD3, 0xD3), canvas.Pixel(13, 30)); // the in thumb, its side on pixel 15
    EXPECT_EQ(RGB(0xD3, 0xD3, 0xD3), canvas.Pixel(17, 30)); // the out thumb
    ASSERT_TRUE(editortest::MoveTo(m_slider.m_hWnd, 13, 30));
    m_recorder->Clear();
    ASSERT_TRUE(editortest::LeftDown());
    EXPECT_EQ(std::make_pair(kChanging, (WPARAM)1), TakeNotifications().at(0));
    DragTo(200, 30, 0);
    DragTo(1, 30, 0);
    EXPECT_EQ(0.0, m_slider.m_dIn);
    EXPECT_EQ(0.0, m_slider.m_dOut);
    EXPECT_EQ(0.0, m_slider.m_dPos);
    ASSERT_TRUE(editortest::LeftUp());
    EXPECT_EQ(std::make_pair(kChanged, (WPARAM)1), TakeNotifications().at(0));
}

TEST_F(RangeSlider, KeysMoveNothing)
{
    CreateFromTemplate(430, 32);
    m_slider.SetRange(0, 1000);
    m_slider.SetSelection(250, 750);
    m_slider.SetPos(300);
    m_slider.SetFocus();
    for (UINT key : {VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_PRIOR}) testsupport::SendKey(m_slider.m_hWnd, key);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(TakeNotifications().empty());
    EXPECT_EQ(250.0, m_slider.m_dIn);
    EXPECT_EQ(750.0, m_slider.m_dOut);
    EXPECT_EQ(300.0, m_slider.m_dPos);
}

TEST_F(RangeSlider, IsThirtyTwoPixelsHighAfterItsFirstPaint)
{
    CreateFromTemplate(300, 25);
    CRect before;
    m_slider.GetWindowRect(&before);
    m_slider.UpdateWindow();
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    CRect after;
    m_slider.GetWindowRect(&after);
    EXPECT_EQ(32, after.Height());
    EXPECT_EQ(before.TopLeft(), after.TopLeft());
    EXPECT_EQ(300, after.Width());
}

TEST_F(RangeSlider, PaintsTheTrackTheBlueSelectionAndGreyHandlesDarkWhileHeld)
{
    CreateFromTemplate(430, 32);
    m_slider.SetRange(0, 1000);
    m_slider.SetSelection(250, 750); // pixels 115 and 315
    m_slider.SetPos(500);            // pixel 215
    MemoryCanvas idle(430, 32);
    Capture(idle);
    const COLORREF blue = RGB(0, 0, 255), light = RGB(0xD3, 0xD3, 0xD3), dark = RGB(0x80, 0x80, 0x80);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    RECT bar = {117, 17, 313, 21};
    EXPECT_EQ((313 - 117) * 4, idle.CountColour(bar, blue));
    EXPECT_EQ(white, idle.Pixel(50, 18));  // the track's inside, outside the selection
    EXPECT_EQ(black, idle.Pixel(50, 15));  // the track's outline
    EXPECT_EQ(white, idle.Pixel(200, 28)); // between the thumbs, below the track
    EXPECT_EQ(light, idle.Pixel(111, 30)); // in thumb, left of its vertical side
    EXPECT_EQ(light, idle.Pixel(319, 30)); // out thumb, right of its vertical side
    EXPECT_EQ(light, idle.Pixel(215, 6));  // the marker's head
    EXPECT_EQ(white, idle.Pixel(101, 23)); // outside the in thumb's slope

    ASSERT_TRUE(editortest::MoveTo(m_slider.m_hWnd, 110, 28));
    ASSERT_TRUE(editortest::LeftDown());
    MemoryCanvas held(430, 32);
    Capture(held);
    EXPECT_EQ(dark, held.Pixel(111, 30));
    EXPECT_EQ(light, held.Pixel(319, 30));
    EXPECT_EQ(light, held.Pixel(115, 6)); // the marker followed the in thumb
    ASSERT_TRUE(editortest::LeftUp());
    MemoryCanvas released(430, 32);
    Capture(released);
    EXPECT_EQ(light, released.Pixel(111, 30));
}
