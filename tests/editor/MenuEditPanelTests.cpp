// The overlay edit panel over a static item of a recording parent: the frame and the zoom factors
// it sets, the canvas it draws (frame, crop frame, objects, selection), and selecting, dragging
// and deleting overlays with the real cursor, every change landing in the records.
#include <afxwin.h>
#include <memory>
#include "EditorMouse.h"
#include "EditorTestSupport.h"
#include "core/PrivateMessages.h"
#include "core/Utilities.h"
#include "editor/MenuEditPanel.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"

using editortest::GdiplusTest;
using editortest::TempFolder;
using editortest::WritePng;
using testsupport::kLParam;
using testsupport::kParent;
using testsupport::kSent;
using testsupport::kWParam;
using testsupport::MemoryCanvas;
using testsupport::MessageRecorder;

namespace
{
// The panel's size fixes the numbers in the tests below. A 640 x 480 frame on it gives a zoom of
// 320 / 640 = 0.5, so a record at frame pixel (100, 50) becomes an object at panel pixel (50, 25),
// and a drag of 10 panel pixels changes the record by 20. Each test puts records into the
// fixture's lists, loads a frame, acts with the mouse or a call, and then compares the objects,
// the records, the messages to the parent and the painted pixels.
const int kPanelWidth = 320, kPanelHeight = 240;
// None of the pictures the tests write contains yellow, so counting yellow pixels finds the
// selection frame.
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kCropRed = RGB(255, 0, 0);
// The same colour as the 0xFF20A040 that the frame pictures are filled with.
const COLORREF kFrameGreen = RGB(0x20, 0xA0, 0x40);

class OverlayPanel : public GdiplusTest
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so what it provides covers the panel's
        // whole life.
        GdiplusTest::SetUp();
        // The zoom factors are globals shared with the panel, so they are set here and again in
        // TearDown to keep one test's zoom out of the next.
        g_fZoomX = g_fZoomY = 1.0f;
        // The tests use the real cursor, so the host must be visible and above other windows. The
        // extra 40 pixels leave a margin of 20 around the panel.
        ASSERT_NE(nullptr,
                  testsupport::CreateHostWindow(m_host, testsupport::HostOptions().Popup().Visible().Topmost().At(
                                                            60, 60, kPanelWidth + 40, kPanelHeight + 40)));
        // A plain static, as the editor's template has it: without SS_NOTIFY the mouse would pass.
        HWND item = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 20, 20, kPanelWidth, kPanelHeight,
                                      m_host.m_hWnd, (HMENU)1200, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, item);
        ASSERT_TRUE(m_panel.SubclassWindow(item));
        m_panel.Initialise();
        m_recorder.reset(new MessageRecorder(m_panel.m_hWnd, true));
        // Other messages are left out, so a test can compare the complete list, and an empty list
        // means that neither of these two was sent.
        m_recorder->RecordOnly({WM_OVERLAY_CANVAS_SIZE, WM_OVERLAY_IMAGE_SELECTED});
        m_frame = WritePng(m_folder.Path() + L"frame640.png", 640, 480, 0xFF20A040);
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    void TearDown() override
    {
        // A failed ASSERT in the middle of a drag leaves the test with the real button down.
        // TearDown still runs then and lets it go.
        editortest::ReleaseLeftButton();
        m_recorder.reset();
        m_panel.DestroyWindow();
        m_host.DestroyWindow();
        // Undoes the folder that one of the tests sets, for the tests after it.
        SetAppFolderForTesting(nullptr);
        g_fZoomX = g_fZoomY = 1.0f;
        GdiplusTest::TearDown();
    }
    // The crop rectangle is in panel pixels, unlike the records, whose positions are in frame
    // pixels. The panel gets pointers to the fixture's lists and works on the same records that
    // the tests hold.
    void Load(const std::wstring& frame, int cropX = 0, int cropY = 0, int cropWidth = kPanelWidth,
              int cropHeight = kPanelHeight)
    {
        m_panel.LoadEditSession(frame.c_str(), &m_texts, &m_images, cropX, cropY, cropWidth, cropHeight);
    }
    // The canvas as the panel paints it.
    std::unique_ptr<MemoryCanvas> Paint()
    {
        // The canvas starts in a colour that no test expects, so a pixel the panel leaves
        // unpainted fails the comparison.
        std::unique_ptr<MemoryCanvas> canvas(new MemoryCanvas(kPanelWidth, kPanelHeight, RGB(1, 2, 3)));
        m_panel.SendMessage(WM_ERASEBKGND, (WPARAM)canvas->dc());
        return canvas;
    }
    // Called before Load, which makes the panel's objects from the records in the lists. The
    // returned pointer stays with the list; the tests use it to look at the record and do not
    // delete it.
    CCommonImageData* AddImageRecord(const std::wstring& path, int x, int y, float alpha = 1.0f)
    {
        CCommonImageData* record = new CCommonImageData(path.c_str());
        record->m_nX = x;
        record->m_nY = y;
        record->m_fAlpha = alpha;
        m_images.Add(record);
        return record;
    }
    // The size of a text depends on the font, so the tests read it from the panel's object instead
    // of expecting fixed numbers.
    CCommonTextData* AddTextRecord(int x, int y, const wchar_t* text)
    {
        CCommonTextData* record = new CCommonTextData();
        record->m_nX = x;
        record->m_nY = y;
        record->SetText(text);
        record->SetFaceName(L"Arial");
        record->m_crColor = RGB(0, 0, 0);
        m_texts.Add(record);
        return record;
    }
    static CRect RectOf(const CMyBaseObject& object)
    {
        return CRect(CPoint(object.m_nX, object.m_nY), CSize(object.m_nWidth, object.m_nHeight));
    }

    // Declared first and so destroyed last: the picture files outlive the panel that loads them.
    TempFolder m_folder;
    CWnd m_host;
    CMenuEditPanel m_panel;
    CCommonTextDataList m_texts;
    CCommonImageDataList m_images;
    std::unique_ptr<MessageRecorder> m_recorder;
    std::wstring m_frame;
};
}

TEST_F(OverlayPanel, StartsWithItsCursorsAndNothingToEdit)
{
    EXPECT_EQ((DWORD)SS_NOTIFY, m_panel.GetStyle() & SS_NOTIFY); // the panel needs every click
    EXPECT_NE(nullptr, m_panel.m_hTextCursor);
    EXPECT_NE(nullptr, m_panel.m_hImageCursor);
    EXPECT_NE(m_panel.m_hTextCursor, m_panel.m_hImageCursor);
    // LoadCursorW returns the same shared handle for a resource already loaded, so equal handles
    // prove which resource the panel took.
    EXPECT_EQ(::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(212)), m_panel.m_hTextCursor);
    EXPECT_EQ(::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(133)), m_panel.m_hImageCursor);
    EXPECT_EQ(CMenuEditPanel::kNotEditing, m_panel.m_nState);
    EXPECT_EQ(CSize(kPanelWidth, kPanelHeight), m_panel.m_rcClient.Size());
    EXPECT_EQ(kPanelWidth, m_panel.m_canvas.m_nWidth);
    EXPECT_EQ(kPanelHeight, m_panel.m_canvas.m_nHeight);
}

TEST_F(OverlayPanel, FrameSetsZoomReportsItsSizeAndPlacesRecordsInPanelPixels)
{
    const std::wstring opaque = WritePng(m_folder.Path() + L"blue.png", 40, 20, 0xFF0000FF);
    AddImageRecord(opaque, 100, 50);
    Load(m_frame, 20, 30, 200, 150);
    EXPECT_EQ(CMenuEditPanel::kEditing, m_panel.m_nState);
    // 320 / 640 and 240 / 480 are exactly 0.5 in a float, so an exact comparison is right.
    EXPECT_EQ(0.5f, g_fZoomX);
    EXPECT_EQ(0.5f, g_fZoomY);
    EXPECT_MESSAGES(*m_recorder, {{WM_OVERLAY_CANVAS_SIZE, kParent | kSent | kWParam | kLParam, 640, 480}});
    // The background is held at the panel's size, while the message above reports the file's own
    // 640 x 480.
    EXPECT_EQ(kPanelWidth, m_panel.m_pBackground->GetWidth());
    EXPECT_EQ(kPanelHeight, m_panel.m_pBackground->GetHeight());
    EXPECT_EQ(m_frame.c_str(), m_panel.m_strBackgroundPath);
    ASSERT_EQ(1, m_panel.m_imageObjects.GetSize());
    // Position and size are both halved: (100, 50) gives (50, 25), and 40 x 20 gives 20 x 10.
    // Right and bottom are exclusive, so the last blue pixel is (69, 34).
    EXPECT_EQ(CRect(50, 25, 70, 35), RectOf(*m_panel.m_imageObjects[0]));

    std::unique_ptr<MemoryCanvas> canvas = Paint();
    EXPECT_EQ(RGB(0, 0, 255), canvas->Pixel(50, 25));
    EXPECT_EQ(RGB(0, 0, 255), canvas->Pixel(69, 34));
    EXPECT_EQ(kFrameGreen, canvas->Pixel(49, 25));
    EXPECT_EQ(kFrameGreen, canvas->Pixel(70, 36));
    // The crop frame: a 3-pixel red line centred on each side of (20, 30, 200 x 150).
    for (int d = -1; d <= 1; ++d)
    {
        // The sides lie at x 20 and 20 + 200 = 220, and at y 30 and 30 + 150 = 180. Column 120 and
        // row 100 cross them far from the corners.
        EXPECT_EQ(kCropRed, canvas->Pixel(120, 30 + d)) << d;
        EXPECT_EQ(kCropRed, canvas->Pixel(120, 180 + d)) << d;
        EXPECT_EQ(kCropRed, canvas->Pixel(20 + d, 100)) << d;
        EXPECT_EQ(kCropRed, canvas->Pixel(220 + d, 100)) << d;
    }
    EXPECT_EQ(kFrameGreen, canvas->Pixel(120, 33));
    EXPECT_EQ(kFrameGreen, canvas->Pixel(120, 27));
    EXPECT_EQ(0, canvas->CountColour(RECT{0, 0, kPanelWidth, kPanelHeight}, kYellow));
}

TEST_F(OverlayPanel, EveryFrameLoadTakesTheZoomFromTheFilesOwnSize)
{
    struct Case
    {
        int width, height;
        float zoomX, zoomY;
    } cases[] = {{640, 480, 0.5f, 0.5f},
                 {1280, 720, 0.25f, (float)(240.0 / 720.0)},
                 {320, 240, 1.0f, 1.0f},
                 {1280, 720, 0.25f, (float)(240.0 / 720.0)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::wstring frame =
            WritePng(m_folder.Path() + L"frame" + std::to_wstring(c.width) + L"x" + std::to_wstring(c.height) + L".png",
                     c.width, c.height, 0xFF20A040);
        m_recorder->Clear();
        Load(frame);
        EXPECT_EQ(c.zoomX, g_fZoomX);
        EXPECT_EQ(c.zoomY, g_fZoomY);
        EXPECT_MESSAGES(*m_recorder,
                        {{WM_OVERLAY_CANVAS_SIZE, kParent | kSent | kWParam | kLParam, (WPARAM)c.width, c.height}});
        EXPECT_EQ(kPanelWidth, m_panel.m_pBackground->GetWidth());
        EXPECT_EQ(kPanelHeight, m_panel.m_pBackground->GetHeight());
        std::unique_ptr<MemoryCanvas> canvas = Paint();
        // Four pixels in from the corner, clear of the crop frame, which by default runs along the
        // panel's edges.
        EXPECT_EQ(kFrameGreen, canvas->Pixel(kPanelWidth - 4, kPanelHeight - 4));
    }
}

TEST_F(OverlayPanel, AFrameThatCannotBeShownGivesTheShippedPictureAndKeepsTheZoom)
{
    // The shipped picture, from a copy of the program folder.
    const std::wstring program = m_folder.Path() + L"program\\";
    ASSERT_TRUE(::CreateDirectoryW(program.c_str(), nullptr));
    ASSERT_TRUE(testsupport::CopyFolder(testsupport::BuildProgramFolder() + L"\\template", program + L"template"));
    SetAppFolderForTesting(program.c_str());
    const std::wstring broken = m_folder.Path() + L"broken.png";
    ASSERT_TRUE(testsupport::WriteFileBytes(broken, "not a picture"));
    const std::wstring empty = m_folder.Path() + L"empty.png";
    ASSERT_TRUE(testsupport::WriteFileBytes(empty, ""));

    for (const std::wstring& frame : {broken, empty, m_folder.Path() + L"missing.png"})
    {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(frame));
        // Values other than the 1.0 set by SetUp, and different for x and y, so a reset or a
        // mix-up of the two would show.
        g_fZoomX = 0.75f;
        g_fZoomY = 0.5f;
        m_recorder->Clear();
        Load(frame);
        EXPECT_EQ(0.75f, g_fZoomX);
        EXPECT_EQ(0.5f, g_fZoomY);
        EXPECT_MESSAGES(*m_recorder, {});
        ASSERT_TRUE(m_panel.m_pBackground->IsLoaded());
        EXPECT_EQ(kPanelWidth, m_panel.m_pBackground->GetWidth());
        EXPECT_EQ(kPanelHeight, m_panel.m_pBackground->GetHeight());
        std::unique_ptr<MemoryCanvas> canvas = Paint();
        const COLORREF grass = canvas->Pixel(100, 100); // the pitch, between its markings
        // The exact colour of the shipped picture is left open; green merely has to lead red and
        // blue by more than 40.
        EXPECT_GT(GetGValue(grass), GetRValue(grass) + 40);
        EXPECT_GT(GetGValue(grass), GetBValue(grass) + 40);
    }

    // Without the shipped picture the panel still draws the crop frame and the objects alone.
    SetAppFolderForTesting((m_folder.Path() + L"nowhere\\").c_str());
    AddImageRecord(WritePng(m_folder.Path() + L"blue.png", 40, 20, 0xFF0000FF), 100, 50);
    // A failed load keeps the zoom, so it is set here to make record and panel pixels equal: the
    // 40 x 20 image at (100, 50) then covers (110, 55).
    g_fZoomX = g_fZoomY = 1.0f;
    Load(broken, 10, 10, 100, 100);
    std::unique_ptr<MemoryCanvas> canvas = Paint();
    EXPECT_EQ(RGB(0, 0, 255), canvas->Pixel(110, 55));
    EXPECT_EQ(kCropRed, canvas->Pixel(10, 50));
    // Outside both the crop frame and the image. Black instead of the canvas's own RGB(1, 2, 3)
    // shows that the panel still fills its background.
    EXPECT_EQ(RGB(0, 0, 0), canvas->Pixel(200, 200));
}

TEST_F(OverlayPanel, AClickOnATextOverAnImageSelectsTheTextAndDraggingMovesItsRecord)
{
    const std::wstring image = WritePng(m_folder.Path() + L"blue.png", 200, 160, 0xFF0000FF);
    // At zoom 0.5 the image covers (20, 20) to (120, 100), and the text starts at (50, 40), inside
    // it.
    CCommonImageData* imageRecord = AddImageRecord(image, 40, 40);
    CCommonTextData* textRecord = AddTextRecord(100, 80, L"Title");
    Load(m_frame);
    ASSERT_EQ(1, m_panel.m_textObjects.GetSize());
    const CRect textRect = RectOf(*m_panel.m_textObjects[0]);
    ASSERT_EQ(CPoint(50, 40), textRect.TopLeft());
    // Without this overlap the click below would not show that a text goes before an image.
    ASSERT_TRUE(RectOf(*m_panel.m_imageObjects[0]).PtInRect(textRect.CenterPoint()));

    // The cursor over the text shows the text cursor, over the image alone the image cursor.
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, textRect.left + 2, textRect.top + 2));
    // A second, different point, so that the cursor surely moves within the text wherever it was
    // before.
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, textRect.left + 3, textRect.top + 3));
    EXPECT_EQ(CMenuEditPanel::kTextCursor, m_panel.m_nCursorKind);
    EXPECT_EQ(m_panel.m_hTextCursor, ::GetCursor());
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, 25, 25));
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, 26, 26));
    EXPECT_EQ(CMenuEditPanel::kImageCursor, m_panel.m_nCursorKind);
    EXPECT_EQ(m_panel.m_hImageCursor, ::GetCursor());
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, 300, 200));
    EXPECT_EQ(CMenuEditPanel::kNoCursor, m_panel.m_nCursorKind);

    m_recorder->Clear();
    ASSERT_TRUE(editortest::ClickAt(m_panel.m_hWnd, textRect.CenterPoint().x, textRect.CenterPoint().y));
    ASSERT_EQ(1, m_panel.m_selection.GetSize());
    EXPECT_EQ(m_panel.m_textObjects[0], m_panel.m_selection[0]);
    EXPECT_MESSAGES(*m_recorder, {}); // a text is no image
    EXPECT_EQ(nullptr, ::GetCapture());
    std::unique_ptr<MemoryCanvas> canvas = Paint();
    CRect around = textRect;
    around.InflateRect(2, 2);
    const int yellowAround = canvas->CountColour(around, kYellow);
    EXPECT_GT(yellowAround, 10);
    // The same count over the whole panel means that no yellow lies outside the text's
    // surroundings.
    EXPECT_EQ(yellowAround, canvas->CountColour(RECT{0, 0, kPanelWidth, kPanelHeight}, kYellow));

    // Dragged by (10, 4) panel pixels at zoom 0.5: the record moves by (20, 8) frame pixels. (The
    // press is away from the click's point, so that the two make no double click.)
    const CPoint grab = textRect.CenterPoint() + CPoint(6, 0);
    ASSERT_TRUE(textRect.PtInRect(grab));
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, grab.x, grab.y));
    ASSERT_TRUE(editortest::LeftDown());
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, grab.x + 4, grab.y + 1));
    // The moves end 10 and 4 pixels from the press, and that total is what counts: 100 + 10 / 0.5
    // = 120 and 80 + 4 / 0.5 = 88. Adding both steps up from the press would give 14 pixels
    // instead of 10.
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, grab.x + 10, grab.y + 4));
    ASSERT_TRUE(editortest::LeftUp());
    EXPECT_EQ(120, textRecord->m_nX);
    EXPECT_EQ(88, textRecord->m_nY);
    EXPECT_EQ(CPoint(60, 44), RectOf(*m_panel.m_textObjects[0]).TopLeft());
    // The vertical position is a fraction of the panel's height, taken from the object's top: 44 /
    // 240.
    EXPECT_FLOAT_EQ(44.0f / kPanelHeight, textRecord->m_fVerticalPos);
    EXPECT_EQ(40, imageRecord->m_nX); // the image under it stays
    EXPECT_EQ(40, imageRecord->m_nY);
    EXPECT_FALSE(m_panel.m_bDragging);
}

TEST_F(OverlayPanel, AClickOnAnImageReportsItsTransparencyAndScale)
{
    const std::wstring image = WritePng(m_folder.Path() + L"blue.png", 100, 80, 0xFF0000FF);
    CCommonImageData* record = AddImageRecord(image, 200, 100, 0.5f);
    record->m_nWidth = 75; // placed before, at three quarters of its size
    record->m_nHeight = 60;
    record->m_fScale = 0.75f;
    Load(m_frame);
    // The size comes from the record, not from the 100 x 80 file: 75 * 0.5 = 37.5 is cut to 37,
    // and 60 * 0.5 = 30.
    ASSERT_EQ(CRect(100, 50, 137, 80), RectOf(*m_panel.m_imageObjects[0]));

    m_recorder->Clear();
    ASSERT_TRUE(editortest::ClickAt(m_panel.m_hWnd, 110, 60));
    // Both values are sent as percentages: alpha 0.5 as 50, scale 0.75 as 75.
    EXPECT_MESSAGES(*m_recorder, {{WM_OVERLAY_IMAGE_SELECTED, kParent | kSent | kWParam | kLParam, 50, 75}});
    ASSERT_EQ(1, m_panel.m_selection.GetSize());

    // The watermark page's transparency and scale go to the selected image and its record.
    m_panel.SetSelectedTransparency(0.25f);
    EXPECT_EQ(0.25f, record->m_fAlpha);
    m_panel.SetSelectedScale(0.5f);
    // The scale applies to the picture's own 100 x 80, which gives 50 x 40. Applied to the current
    // 75 x 60 it would give 37 x 30.
    EXPECT_EQ(50, record->m_nWidth);
    EXPECT_EQ(40, record->m_nHeight);
    EXPECT_EQ(0.5f, record->m_fScale);
    m_recorder->Clear();
    // The point must also lie inside the shrunken image, which now covers (100, 50) to (125, 70).
    ASSERT_TRUE(editortest::ClickAt(m_panel.m_hWnd, 118, 66)); // away from the first click: no double click
    EXPECT_MESSAGES(*m_recorder, {{WM_OVERLAY_IMAGE_SELECTED, kParent | kSent | kWParam | kLParam, 25, 50}});
}

TEST_F(OverlayPanel, DeletingTheFirstOfTwoImagesKeepsTheSecondsObjectAndRecordTogether)
{
    const std::wstring first = WritePng(m_folder.Path() + L"first.png", 60, 60, 0xFF0000FF);
    // A colour of its own, so the painted pixels tell which of the two images is left.
    const std::wstring second = WritePng(m_folder.Path() + L"second.png", 60, 60, 0xFFFF00FF);
    AddImageRecord(first, 20, 20);
    CCommonImageData* secondRecord = AddImageRecord(second, 300, 200);
    Load(m_frame);
    ASSERT_TRUE(editortest::ClickAt(m_panel.m_hWnd, 20, 20));
    ASSERT_EQ(1, m_panel.m_selection.GetSize());
    EXPECT_EQ(m_panel.m_imageObjects[0], m_panel.m_selection[0]);

    // Deleting index 0 moves the second image down to index 0 in both the object list and the
    // record list. Were just one of them shortened, the object would no longer match its record.
    m_panel.DeleteSelected();
    ASSERT_EQ(1, m_images.GetCount());
    EXPECT_EQ(secondRecord, m_images.GetAt(0));
    ASSERT_EQ(1, m_panel.m_imageObjects.GetSize());
    EXPECT_EQ(secondRecord, m_panel.m_imageObjects[0]->m_pRecord);
    EXPECT_EQ(0, m_panel.m_selection.GetSize());
    std::unique_ptr<MemoryCanvas> canvas = Paint();
    EXPECT_EQ(kFrameGreen, canvas->Pixel(20, 20));
    EXPECT_EQ(RGB(255, 0, 255), canvas->Pixel(160, 110));

    // The moved second image still writes into its own record.
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, 160, 110));
    ASSERT_TRUE(editortest::LeftDown());
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, 150, 100));
    ASSERT_TRUE(editortest::LeftUp());
    // A drag of -10 panel pixels is -20 frame pixels: 300 - 20 = 280, and 200 - 20 = 180.
    EXPECT_EQ(280, secondRecord->m_nX);
    EXPECT_EQ(180, secondRecord->m_nY);

    // Nothing selected: delete does nothing.
    ASSERT_TRUE(editortest::ClickAt(m_panel.m_hWnd, 5, 230));
    m_panel.DeleteSelected();
    EXPECT_EQ(1, m_images.GetCount());
}

TEST_F(OverlayPanel, AClickOnEmptySpaceLeavesNoSelectionFrame)
{
    AddImageRecord(WritePng(m_folder.Path() + L"blue.png", 60, 60, 0xFF0000FF), 20, 20);
    AddTextRecord(300, 200, L"Text");
    Load(m_frame);
    ASSERT_TRUE(editortest::ClickAt(m_panel.m_hWnd, 20, 20));
    // Shows that the selection frame was there, so the count of 0 after the next click means it
    // has gone.
    ASSERT_GT(Paint()->CountColour(RECT{0, 0, kPanelWidth, kPanelHeight}, kYellow), 0);
    ASSERT_TRUE(editortest::ClickAt(m_panel.m_hWnd, 250, 40));
    EXPECT_EQ(0, m_panel.m_selection.GetSize());
    EXPECT_EQ(0, Paint()->CountColour(RECT{0, 0, kPanelWidth, kPanelHeight}, kYellow));
    // Dragging on empty space moves nothing.
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, 244, 46));
    ASSERT_TRUE(editortest::LeftDown());
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, 200, 60));
    ASSERT_TRUE(editortest::LeftUp());
    EXPECT_EQ(20, m_images.GetAt(0)->m_nX);
    EXPECT_EQ(300, m_texts.GetAt(0)->m_nX);
}

TEST_F(OverlayPanel, AddedOverlaysGoIntoTheEditorsListsAndDoubleClicksEditOnlyTextsWhileEditing)
{
    const std::wstring image = WritePng(m_folder.Path() + L"blue.png", 100, 80, 0xFF0000FF);
    int edited = 0;
    CGDIText* editedText = nullptr;
    m_panel.SetTextEditor(
        [&](CGDIText& text)
        {
            ++edited;
            editedText = &text;
        });
    Load(m_frame);
    // The text is added before the image and still lies above it, so the order of adding does not
    // decide which one is hit.
    m_panel.AddText();
    m_panel.AddImage(image.c_str());
    ASSERT_EQ(1, m_texts.GetCount());
    ASSERT_EQ(1, m_images.GetCount());
    EXPECT_EQ(CString(L"Double"), m_texts.GetAt(0)->m_strText);
    EXPECT_EQ(CString(image.c_str()), m_images.GetAt(0)->m_strImagePath);
    // A new image starts at (0, 0) in its own size, here 100 x 80 halved by the zoom.
    EXPECT_EQ(CRect(0, 0, 50, 40), RectOf(*m_panel.m_imageObjects[0]));
    EXPECT_EQ(m_texts.GetAt(0), m_panel.m_textObjects[0]->m_pRecord);

    // The text lies over the image at (0, 0): a double click there edits the text.
    const CRect textRect = RectOf(*m_panel.m_textObjects[0]);
    ASSERT_TRUE(editortest::ClickAt(m_panel.m_hWnd, textRect.left + 2, textRect.top + 2));
    // The double click is sent as a message, so it does not depend on the system's double-click
    // time. The button-up after it ends the press.
    m_panel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(textRect.left + 2, textRect.top + 2));
    m_panel.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(textRect.left + 2, textRect.top + 2));
    EXPECT_EQ(1, edited);
    EXPECT_EQ(m_panel.m_textObjects[0], editedText);
    // On the image alone a double click edits nothing.
    ASSERT_TRUE(editortest::MoveTo(m_panel.m_hWnd, 45, 35));
    m_panel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(45, 35));
    m_panel.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(45, 35));
    EXPECT_EQ(1, edited);

    // Another page shown: the overlays stay in the lists, the panel edits nothing.
    m_panel.EndEditSession();
    m_panel.ClearObjects();
    EXPECT_EQ(CMenuEditPanel::kNotEditing, m_panel.m_nState);
    EXPECT_EQ(0, m_panel.m_textObjects.GetSize());
    EXPECT_EQ(1, m_texts.GetCount());
    // The same point opened the text editor before; the count staying at 1 shows that the ended
    // session made the difference.
    m_panel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(textRect.left + 2, textRect.top + 2));
    m_panel.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(textRect.left + 2, textRect.top + 2));
    EXPECT_EQ(1, edited);
    // Commands that need a selection do nothing without one.
    m_panel.SetSelectedTransparency(0.1f);
    m_panel.DeleteSelected();
    // Still the full alpha the image was added with, not 0.1.
    EXPECT_EQ(1.0f, m_images.GetAt(0)->m_fAlpha);
    EXPECT_EQ(1, m_images.GetCount());
}
