/*
 * Lets the user preview a movie and edit its trim marks, crop rectangle and overlays. The
 * constructor copies these from the source into members, the controls and pages change the copies,
 * and OnOKButton writes them back. Playing, stills and captures go through a pool of encoder
 * processes that answer through window messages, so the window keeps serving messages while it
 * waits for the worker thread that grabs the first still. That worker has to end before the pool
 * is emptied or the source pointer dropped. Times are tenths of a second here, but seconds in the
 * source and the pool.
 */
#include "MovieEditorDlg.h"
#include <afxdlgs.h>
#include <cmath>
#include "DialogTextEdit.h"
#include "GDIPlusImage.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"
#include "protocol/EncoderProxyProtocol.h"
#include "resources/resource.h"

namespace
{
const LPCTSTR kSection = _T("Movie Editor");
const LPCTSTR kGrabFile = _T("grabimage.bmp");
const LPCTSTR kScreenBackground = _T("ScreenBackground.bmp");
const LPCTSTR kSubtitleSampleText = _T("Subtitle test string, you can modify font, color, horizontal position.");
const COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);
const double kMarkThreshold = 0.05; // tenths of a second
const int kCropStep = 4;            // source pixels per crop command
const double kStillSeconds = 5.0;
const int kShortSourceMs = 6000;
// The worker's grab waits on the pool's own bound; the window waits this much at most for it.
const DWORD kWorkerWaitMs = 60000;
const RECT kPageRect = {10, 40, 300, 400};

// The worker's result, posted to the window: wParam 1 when the pool could not start.
const UINT g_nStillReadyMessage = ::RegisterWindowMessageW(L"ReelmillMovieEditorStillReady");

// Cuts off twice and does not round: 125.9 tenths become 125 and then 12 seconds.
int WholeSeconds(double tenths) { return static_cast<int>(tenths) / 10; }
} // namespace

// The slider's messages and the worker's get their numbers at run time, so they need the
// registered form of entry. Deleting a text and deleting an image share one handler, because the
// panel deletes whatever is selected.
BEGIN_MESSAGE_MAP(CMovieEditorDlg, CDialog)
    ON_BN_CLICKED(IDC_EDITOR_PLAY, &CMovieEditorDlg::OnPlay)
    ON_BN_CLICKED(IDC_EDITOR_STOP, &CMovieEditorDlg::OnStop)
    ON_BN_CLICKED(IDC_EDITOR_MARK_IN, &CMovieEditorDlg::OnMarkIn)
    ON_BN_CLICKED(IDC_EDITOR_MARK_OUT, &CMovieEditorDlg::OnMarkOut)
    ON_BN_CLICKED(IDC_EDITOR_CAPTURE, &CMovieEditorDlg::OnCapture)
    ON_BN_CLICKED(IDC_EDITOR_TABS, &CMovieEditorDlg::OnTabChanged)
    ON_BN_CLICKED(IDC_EDITOR_OK, &CMovieEditorDlg::OnOKButton)
    ON_BN_CLICKED(IDC_EDITOR_CANCEL, &CMovieEditorDlg::OnCancelButton)
    ON_WM_CLOSE()
    ON_WM_PAINT()
    ON_WM_COPYDATA()
    ON_REGISTERED_MESSAGE(g_movieEditSliderMessages.nRangeChanging, &CMovieEditorDlg::OnRangeChanging)
    ON_REGISTERED_MESSAGE(g_movieEditSliderMessages.nRangeChanged, &CMovieEditorDlg::OnRangeChanged)
    ON_REGISTERED_MESSAGE(g_nStillReadyMessage, &CMovieEditorDlg::OnStillReady)
    ON_MESSAGE(WM_TRIM_LENGTH_CHANGED, &CMovieEditorDlg::OnTrimReset)
    ON_MESSAGE(WM_CROP_COMMAND, &CMovieEditorDlg::OnCropCommand)
    ON_MESSAGE(WM_WATERMARK_ADD_TEXT, &CMovieEditorDlg::OnWatermarkAddText)
    ON_MESSAGE(WM_WATERMARK_DEL_TEXT, &CMovieEditorDlg::OnWatermarkDelete)
    ON_MESSAGE(WM_WATERMARK_DEL_IMAGE, &CMovieEditorDlg::OnWatermarkDelete)
    ON_MESSAGE(WM_WATERMARK_ADD_IMAGE, &CMovieEditorDlg::OnAddImage)
    ON_MESSAGE(WM_WATERMARK_TRANSPARENCY, &CMovieEditorDlg::OnWatermarkTransparency)
    ON_MESSAGE(WM_WATERMARK_IMAGE_SIZE, &CMovieEditorDlg::OnWatermarkImageSize)
    ON_MESSAGE(WM_OVERLAY_IMAGE_SELECTED, &CMovieEditorDlg::OnOverlayImageSelected)
    ON_MESSAGE(WM_OVERLAY_CANVAS_SIZE, &CMovieEditorDlg::OnOverlayCanvasSize)
    ON_MESSAGE(WM_PLAYER_REPORT, &CMovieEditorDlg::OnPlayerReport)
    ON_MESSAGE(WM_PLAYER_FAILED, &CMovieEditorDlg::OnPlayFailed)
    ON_MESSAGE(WM_MOVIEEDIT_START_PREVIEW, &CMovieEditorDlg::OnStartPreview)
    ON_MESSAGE(WM_SHOW_MEDIA_INFO, &CMovieEditorDlg::OnShowMediaInfo)
END_MESSAGE_MAP()

CMovieEditorDlg::CMovieEditorDlg(struCMovieEditSource* pSource, CWnd* pParent,
                                 const MovieEditorPoolFactory& poolFactory)
    : CDialog(IDD_MOVIE_EDITOR, pParent), m_pSource(pSource), m_dStart(0.0), m_dLength(0.0), m_dMarkIn(0.0),
      m_dMarkOut(0.0), m_dPosition(0.0), m_nPreviewWidth(0), m_nPreviewHeight(0), m_fPreviewZoomX(1.0f),
      m_fPreviewZoomY(1.0f), m_rcFrame{0, 0, 0, 0}, m_rcCropEdit{0, 0, 0, 0}, m_bThumbDragging(FALSE),
      m_bClosing(FALSE), m_trimPage(NULL), m_cropPage(NULL), m_watermarkPage(NULL), m_pStartupThread(NULL),
      m_bPoolStartFailed(FALSE)
{
    // Without a factory the pool stays empty, which is why the handlers test it before use.
    if (poolFactory) m_pool = poolFactory(this);
    m_strGrabPath = GetAppFolder() + kGrabFile;
    if (m_pSource == NULL) return;
    const struCOverlaySource* overlay = m_pSource->pOverlay;
    if (overlay != NULL)
    {
        m_overlayTexts.Copy(overlay->m_overlayTexts);
        m_overlayImages.Copy(overlay->m_overlayImages);
        m_rcFrame[2] = overlay->m_nWidth;
        m_rcFrame[3] = overlay->m_nHeight;
        m_rcCropEdit[0] = overlay->m_rcCrop.left;
        m_rcCropEdit[1] = overlay->m_rcCrop.top;
        // The source keeps the crop as edges, the dialog as left, top, width and height, which is
        // the form the crop commands work on. Edges 8, 0, 648, 360 become 8, 0, 640, 360;
        // OnOKButton turns them back.
        m_rcCropEdit[2] = overlay->m_rcCrop.right - overlay->m_rcCrop.left;
        m_rcCropEdit[3] = overlay->m_rcCrop.bottom - overlay->m_rcCrop.top;
    }
    // Seconds become tenths, the unit of the slider and the marks: 12.5 seconds are held as 125.
    m_dLength = m_pSource->dDuration * 10.0;
    m_dMarkIn = m_pSource->dTrimStart * 10.0;
    m_dMarkOut = m_pSource->dTrimEnd * 10.0;
}

CMovieEditorDlg::~CMovieEditorDlg()
{
    // The worker holds a bare pointer to this object, so it is waited for here too, in case it
    // still runs.
    WaitForStartupWorker();
    LogPrintf(LOG_LEVEL_INFO, _T("MovieEdit exit\n"));
}

void CMovieEditorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDITOR_PREVIEW, m_previewWnd);
    DDX_Control(pDX, IDC_EDITOR_PANEL, m_panel);
    DDX_Control(pDX, IDC_EDITOR_SLIDER, m_slider);
    DDX_Control(pDX, IDC_EDITOR_TIME, m_timeEdit);
    DDX_Control(pDX, IDC_EDITOR_PLAY, m_playButton);
    DDX_Control(pDX, IDC_EDITOR_STOP, m_stopButton);
    DDX_Control(pDX, IDC_EDITOR_MARK_IN, m_markInButton);
    DDX_Control(pDX, IDC_EDITOR_MARK_OUT, m_markOutButton);
    DDX_Control(pDX, IDC_EDITOR_CAPTURE, m_captureButton);
    DDX_Control(pDX, IDC_EDITOR_TABS, m_tab);
    DDX_Control(pDX, IDC_EDITOR_OK, m_okButton);
    DDX_Control(pDX, IDC_EDITOR_CANCEL, m_cancelButton);
}

// Chooses the second at which the first still is taken. A source under 6000 ms gives its middle,
// so 4000 ms yields 2.0; from 6000 ms on it is the fixed 5.0, which lies inside the movie.
double CMovieEditorDlg::StillTime(int nDurationMs)
{
    if (nDurationMs < kShortSourceMs) return nDurationMs / 1000.0 * 0.5;
    return kStillSeconds;
}

// Moves one edge of the crop rectangle by kCropStep: commands 0 and 1 move the left edge out and
// in, 2 and 3 the right edge in and out, 4 to 7 do the same for top and bottom, and 8 takes the
// whole frame. Other numbers change nothing. A width or height that would reach zero, or an edge
// that would leave the frame, undoes the command.
void CMovieEditorDlg::ApplyCropCommand(int rect[4], int nCommand, int nFrameWidth, int nFrameHeight)
{
    int& left = rect[0];
    int& top = rect[1];
    int& width = rect[2];
    int& height = rect[3];
    const int before[4] = {left, top, width, height};
    bool undo = false;
    switch (nCommand)
    {
        case 0:
            // Left and width change together so that the right edge stays: 8 and 100 become 4 and
            // 104, both ending at 108. The top edge works the same way.
            left -= kCropStep;
            width += kCropStep;
            undo = left < 0;
            break;
        case 1:
            left += kCropStep;
            width -= kCropStep;
            undo = width <= 0;
            break;
        case 2:
            width -= kCropStep;
            undo = width <= 0;
            break;
        case 3:
            width += kCropStep;
            undo = left + width > nFrameWidth;
            break;
        case 4:
            top -= kCropStep;
            height += kCropStep;
            undo = top < 0;
            break;
        case 5:
            top += kCropStep;
            height -= kCropStep;
            undo = height <= 0;
            break;
        case 6:
            height -= kCropStep;
            undo = height <= 0;
            break;
        case 7:
            height += kCropStep;
            undo = top + height > nFrameHeight;
            break;
        case 8:
            left = 0;
            top = 0;
            width = nFrameWidth;
            height = nFrameHeight;
            break;
        default: break;
    }
    // A step that does not fit is refused whole, not shortened: a left of 2 would become -2 and so
    // stays 2. Restoring all four numbers also takes back the width or height that moved along.
    if (undo)
        for (int i = 0; i < 4; ++i) rect[i] = before[i];
}

float CMovieEditorDlg::SubtitleFraction(int nPosition) { return 1.0f - static_cast<float>(nPosition / 180.0); }

int CMovieEditorDlg::SubtitlePosition(float fFraction)
{
    // The fraction is a float: rounding brings an untouched position back as it was, where a
    // truncation lost one for some (59, 67, 113, ...).
    return static_cast<int>(std::lround(180.0 - 180.0 * fFraction));
}

BOOL CMovieEditorDlg::InitTabs()
{
    m_tab.MoveWindow(10, 7, 204, 30);
    m_tab.SetTabBitmaps(IDB_EDIT_TABS, kMagenta, IDB_EDIT_TABS, kMagenta, IDB_EDIT_TABS, kMagenta, 3);
    m_tab.SetBtnCursor(IDR_HAND_CURSOR, TRUE);
    // The order here fixes the page numbers: OnTabChanged relies on the watermark page being
    // number 2. The two arrays must stay in step.
    CDialog* pages[] = {&m_trimPage, &m_cropPage, &m_watermarkPage};
    const UINT templates[] = {IDD_TRIM_SETTING, IDD_CROP_SETTING, IDD_WATERMARK_SETTING};
    for (int i = 0; i < 3; ++i)
    {
        if (!pages[i]->Create(templates[i], this)) return FALSE;
        m_tab.AddPage(pages[i]);
    }
    m_tab.MovePages(kPageRect);
    m_tab.SelectPage(0);
    return TRUE;
}

void CMovieEditorDlg::ShowPoolStartFailure()
{
    CString text;
    text.Format(_T("%s\n%s"), (LPCTSTR)GetLangString(4010, _T("Encoder Proxy setup error!")),
                (LPCTSTR)GetLangString(4012, _T("Please reinstalled this software, or contact Support.")));
    SkinlessAfxMessageBox(text, MB_OK);
}

BOOL CMovieEditorDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members to their windows; they
    // cannot be used before it.
    CDialog::OnInitDialog();
    m_bClosing = FALSE;

    if (!InitTabs())
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("Movie edit dialog init table window fail.\n"));
        return FALSE;
    }
    // The encoders are started here as a first check, before the rest is set up; the worker and
    // OnPlay start them afresh.
    if (m_pool == NULL || !m_pool->RestartEncoders())
    {
        ShowPoolStartFailure();
        return FALSE;
    }

    // Preview: the crop frame in preview pixels over the program's background picture.
    m_previewWnd.ResetCropFrame();
    m_previewWnd.SetImage(GetAppFolder() + kScreenBackground);
    CRect client;
    m_previewWnd.GetClientRect(&client);
    // The zoom maps source pixels to preview pixels, separately for each direction. A frame 1920
    // wide in a preview 480 wide gives 0.25. It has to be known before UpdateCropFrame uses it.
    m_nPreviewWidth = client.Width();
    m_nPreviewHeight = client.Height();
    // A source without a picture keeps the zoom at 1: nothing to scale.
    m_fPreviewZoomX = m_rcFrame[2] > 0 ? static_cast<float>(m_nPreviewWidth) / m_rcFrame[2] : 1.0f;
    m_fPreviewZoomY = m_rcFrame[3] > 0 ? static_cast<float>(m_nPreviewHeight) / m_rcFrame[3] : 1.0f;
    UpdateCropFrame();

    if (m_pSource != NULL)
        LogPrintf(LOG_LEVEL_INFO,
                  _T("MovieEdit Begin fileName:%s;\n    starttime:%0.1f endtime:%0.1f duration:%0.1f;\n"),
                  (LPCTSTR)m_pSource->strSourcePath, m_pSource->dTrimStart, m_pSource->dTrimEnd, m_pSource->dDuration);

    m_slider.SetRange(m_dStart, m_dLength);
    m_slider.SetSelection(m_dMarkIn, m_dMarkOut);
    m_slider.SetPos(0);

    // The mask holds two times, the position and the full length, which ShowTime later fills in
    // the same form.
    m_timeEdit.SetMask(_T("##:##:##//##:##:##"));
    m_timeEdit.SetPromptSymbol(_T('0'));
    m_timeEdit.SetInputData(FormatHMSPair(WholeSeconds(m_dStart), WholeSeconds(m_dLength)), 0, TRUE);

    // The trim page exists since InitTabs, so it can take its first values now.
    SendTrimStart();
    SendTrimEnd();
    SendTrimLength();

    SetPlayLook();
    m_playButton.SetTransparent(FALSE);
    m_playButton.SetBtnCursor(IDR_HAND_CURSOR, TRUE);
    m_stopButton.SetBitmaps(IDB_STOP_PLAY, kMagenta, IDB_STOP_PLAY, kMagenta, IDB_STOP_PLAY, kMagenta);
    m_stopButton.SetTooltipText(GetLangSectionString(kSection, 10006, _T("Stop")));
    m_stopButton.SetTransparent(FALSE);
    m_stopButton.SetBtnCursor(IDR_HAND_CURSOR, TRUE);
    m_markInButton.SetBitmaps(IDB_EDIT_MARKIN_IN, kMagenta, IDB_EDIT_MARKIN_OUT, kMagenta, IDB_EDIT_MARKIN_DISABLED,
                              kMagenta);
    m_markInButton.SetTooltipText(GetLangSectionString(kSection, 10007, _T("Mark-in")));
    m_markOutButton.SetBitmaps(IDB_EDIT_MARKOUT_IN, kMagenta, IDB_EDIT_MARKOUT_OUT, kMagenta, IDB_EDIT_MARKOUT_DISABLED,
                               kMagenta);
    m_markOutButton.SetTooltipText(GetLangSectionString(kSection, 10008, _T("Mark-out")));
    m_captureButton.SetBitmaps(IDB_EDIT_CAPTURE_IN, kMagenta, IDB_SNAPSHOT, kMagenta, IDB_SNAPSHOT, kMagenta);
    m_captureButton.SetTooltipText(GetLangSectionString(kSection, 10009, _T("Capture image")));

    // The panel lies exactly over the preview and shows only on the overlay page.
    m_panel.ShowWindow(SW_HIDE);
    CRect preview;
    // GetWindowRect answers in screen coordinates, while a child window is moved in its parent's
    // client coordinates, hence the conversion.
    m_previewWnd.GetWindowRect(&preview);
    ScreenToClient(&preview);
    m_panel.MoveWindow(&preview);
    m_panel.Initialise();
    // The panel calls this to have a text edited. The editor is modal, so the call returns only
    // once the editor has closed.
    m_panel.SetTextEditor(
        [](CGDIText& text)
        {
            CDialogTextEdit editor(&text);
            editor.DoModal();
        });

    CString fontNames[4];
    CString fontFile = m_pSource != NULL ? m_pSource->strSubtitleFont : CString();
    if (!ReadFontNames(fontFile, fontNames))
    {
        // The default subtitle font is not on every system: the sample then shows in one that is.
        const CString present = FindPresentFontFile(fontNames);
        if (!present.IsEmpty()) fontFile = present;
    }
    LogPrintf(LOG_LEVEL_INFO, _T("Set subtitle font facename:%s, font filename:%s\n"), (LPCTSTR)fontNames[0],
              (LPCTSTR)fontFile);
    m_subtitleSample.RemoveAll();
    // This sample carries the subtitle settings through the dialog. The list is emptied first so
    // that the sample is entry 0, the one OnOKButton reads the position back from.
    CCommonTextData* sample = new CCommonTextData();
    sample->SetText(kSubtitleSampleText);
    sample->SetFaceName(fontNames[0]);
    sample->SetRect(0, 100, 300, 20);
    if (m_pSource != NULL)
    {
        sample->m_fVerticalPos = SubtitleFraction(m_pSource->nSubtitlePos);
        sample->m_nFontSize = m_pSource->nSubtitleSize;
        sample->m_crColor = m_pSource->crSubtitle;
    }
    m_subtitleSample.Add(sample);

    // The crop page gets the width and height of the crop. The step through unsigned keeps a
    // negative width from spreading its sign over the upper half of a 64-bit WPARAM.
    m_cropPage.SendMessage(WM_CROP_ASPECT, static_cast<WPARAM>(static_cast<unsigned>(m_rcCropEdit[2])),
                           static_cast<LPARAM>(m_rcCropEdit[3]));

    if (m_pSource != NULL)
    {
        m_trimPage.SetEnabled(m_pSource->bTrimEnabled);
        // Crop and overlays are stored in the overlay source, so without one both pages start
        // switched off.
        m_cropPage.SetEnabled(m_pSource->pOverlay != NULL ? m_pSource->bCropEnabled : FALSE);
        m_watermarkPage.SetEnabled(m_pSource->pOverlay != NULL ? m_pSource->pOverlay->m_bWatermarkEnabled : FALSE);
    }

    ApplyLanguage();

    CenterWindow();
    SetForegroundWindow();
    // Posted rather than called, so that the still is fetched only once this function has returned
    // and the dialog serves its messages.
    PostMessage(WM_MOVIEEDIT_START_PREVIEW, 0, 0);
    LogPrintf(LOG_LEVEL_INFO, _T("MovieEdit init Complete!\n"));
    return TRUE;
}

void CMovieEditorDlg::ApplyLanguage()
{
    SetWindowText(GetLangKeyString(kSection, _T("Caption"), _T("Movie Editor")));
    m_okButton.SetWindowText(GetLangString(4000, _T("OK")));
    m_cancelButton.SetWindowText(GetLangString(4002, _T("Cancel")));
}

void CMovieEditorDlg::SetPlayLook()
{
    m_playButton.SetBitmaps(IDB_EDIT_PLAY_IN, kMagenta, IDB_PLAY, kMagenta, IDB_EDIT_PLAY_DISABLED, kMagenta);
    m_playButton.SetTooltipText(GetLangSectionString(kSection, 10004, _T("Play")));
}

void CMovieEditorDlg::SetPauseLook()
{
    m_playButton.SetBitmaps(IDB_EDIT_PAUSE_IN, kMagenta, IDB_PAUSE, kMagenta, IDB_EDIT_PAUSE_DISABLED, kMagenta);
    m_playButton.SetTooltipText(GetLangSectionString(kSection, 10005, _T("Pause")));
}

// Shows the position beside the full length, both in whole seconds: 125 of 6000 tenths is shown as
// 12 of 600 seconds.
void CMovieEditorDlg::ShowTime(double dPositionTenths)
{
    m_timeEdit.SetInputData(FormatHMSPair(WholeSeconds(dPositionTenths), WholeSeconds(m_dLength)), 0, TRUE);
}

// Puts the displayed time and the marker back to the start while the user's marks stay as they
// are.
void CMovieEditorDlg::ResetTimeline()
{
    ShowTime(0.0);
    m_slider.SetRange(m_dStart, m_dLength);
    m_slider.SetSelection(m_dMarkIn, m_dMarkOut);
    m_slider.SetPos(0);
}

// Scales the crop rectangle to preview pixels, cutting off fractions. At a zoom of 0.25 a crop of
// 8, 0, 1280, 720 is drawn as 2, 0, 320, 180. The crop itself stays in source pixels, so nothing
// is lost by the cut.
void CMovieEditorDlg::UpdateCropFrame()
{
    m_previewWnd.SetCropFrame(
        static_cast<int>(m_rcCropEdit[0] * m_fPreviewZoomX), static_cast<int>(m_rcCropEdit[1] * m_fPreviewZoomY),
        static_cast<int>(m_rcCropEdit[2] * m_fPreviewZoomX), static_cast<int>(m_rcCropEdit[3] * m_fPreviewZoomY));
}

void CMovieEditorDlg::SendTrimStart()
{
    m_trimPage.SendMessage(WM_TRIM_START_CHANGED, static_cast<WPARAM>(WholeSeconds(m_dMarkIn)), 0);
}

void CMovieEditorDlg::SendTrimEnd()
{
    m_trimPage.SendMessage(WM_TRIM_END_CHANGED, static_cast<WPARAM>(WholeSeconds(m_dMarkOut)), 0);
}

// The length is cut to seconds by itself, not taken from the two times already sent. Marks of 15
// and 34 tenths are sent as 1 and 3, and their length of 19 tenths as 1.
void CMovieEditorDlg::SendTrimLength()
{
    m_trimPage.SendMessage(WM_TRIM_LENGTH_CHANGED, static_cast<WPARAM>(WholeSeconds(m_dMarkOut - m_dMarkIn)), 0);
}

// OK and Cancel are switched off while the worker or a capture is busy, since both handlers empty
// the pool. The window's close box is not covered; OnClose waits for the worker itself.
void CMovieEditorDlg::EnableEndButtons(BOOL bEnable)
{
    m_okButton.EnableWindow(bEnable);
    m_cancelButton.EnableWindow(bEnable);
}

// ---- start-up still ----

LRESULT CMovieEditorDlg::OnStartPreview(WPARAM, LPARAM)
{
    // One worker at a time. The worker uses the source and the pool without testing them, so both
    // are tested here.
    if (m_pStartupThread != NULL || m_pSource == NULL || m_pool == NULL || m_bClosing) return 0;
    EnableEndButtons(FALSE);
    // A grab that fails must not leave the still of another movie behind.
    ::DeleteFileW(m_strGrabPath);
    m_bPoolStartFailed = FALSE;
    // Started suspended so that m_bAutoDelete can be cleared before the thread runs. Otherwise MFC
    // would delete the thread object when the thread ends, and the handle that others wait on
    // would go with it.
    m_pStartupThread = AfxBeginThread(PreviewInitThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (m_pStartupThread == NULL)
    {
        EnableEndButtons(TRUE);
        return 0;
    }
    m_pStartupThread->m_bAutoDelete = FALSE;
    m_pStartupThread->ResumeThread();
    return 0;
}

// Runs on the worker thread: starts the encoders, has the still saved to m_strGrabPath and reports
// back. It leaves the controls alone; the preview is updated by OnStillReady on the window's own
// thread.
UINT CMovieEditorDlg::PreviewInitThread(LPVOID pParam)
{
    CMovieEditorDlg* self = static_cast<CMovieEditorDlg*>(pParam);
    // The handle is taken before the long calls, so the message at the end needs nothing more from
    // the object.
    const HWND window = self->m_hWnd;
    if (!self->m_pool->RestartEncoders())
        self->m_bPoolStartFailed = TRUE;
    else
        self->m_pool->GrabMediaImage(self->m_pSource->strSourcePath, self->m_strGrabPath,
                                     StillTime(self->m_pSource->nDetailDurationMs));
    ::PostMessageW(window, g_nStillReadyMessage, 0, 0);
    return 0;
}

// Waits for the worker while still serving messages, then frees the thread object. Each round
// wakes when the thread ends, when a message comes in or after 50 ms, and the wait is given up
// after kWorkerWaitMs. With no worker it returns at once, so it can be called again at each way
// out.
void CMovieEditorDlg::WaitForStartupWorker()
{
    if (m_pStartupThread == NULL) return;
    const HANDLE thread = m_pStartupThread->m_hThread;
    const ULONGLONG started = ::GetTickCount64();
    // The grab's answer comes through this thread's windows: keep them served while waiting.
    while (::MsgWaitForMultipleObjects(1, &thread, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0)
    {
        if (::GetTickCount64() - started > kWorkerWaitMs)
        {
            LogPrintf(LOG_LEVEL_ERROR, _T("MovieEdit start-up worker did not end in %u ms\n"), kWorkerWaitMs);
            break;
        }
        PumpMessages();
    }
    // After a time-out the thread is still running, so its object is kept; a later call then waits
    // for it again.
    if (::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0)
    {
        delete m_pStartupThread;
        m_pStartupThread = NULL;
    }
}

LRESULT CMovieEditorDlg::OnStillReady(WPARAM, LPARAM)
{
    if (m_pStartupThread != NULL)
    {
        ::WaitForSingleObject(m_pStartupThread->m_hThread, INFINITE); // it has posted: it is ending
        delete m_pStartupThread;
        m_pStartupThread = NULL;
    }
    // The worker has ended by now, so its flag is final. A window that is closing gets no new
    // picture.
    if (m_bPoolStartFailed)
        ShowPoolStartFailure();
    else if (!m_bClosing)
    {
        m_previewWnd.SetImage(m_strGrabPath);
        SetForegroundWindow();
    }
    // Counterpart of the switching off in OnStartPreview, reached after a failure as well.
    EnableEndButtons(TRUE);
    return 0;
}

// ---- playing ----

void CMovieEditorDlg::OnPlay()
{
    if (m_pSource == NULL || m_pool == NULL) return;
    // While a player exists the button pauses and resumes it; only without one is a new playback
    // started.
    if (m_pool->GetPlayerState() != ENCODER_NO_PLAYER)
    {
        TogglePause();
        return;
    }
    if (!m_pool->RestartEncoders())
    {
        ShowPoolStartFailure();
        return;
    }
    // The output folder as the user gave it, whole: the pool refuses captures into a folder too
    // long for them rather than have them saved under its cut text.
    m_pool->StartPreviewPlayback(0, m_pSource->strSourcePath, m_previewWnd.GetSafeHwnd(), g_appSetting.OutputFolder(),
                                 m_pSource->bHasVideo, m_pSource->nFileFormat, m_pSource->strVideoCodec,
                                 m_pSource->nAudioTrackId);
    m_slider.SetRange(m_dStart, m_dLength);
    m_slider.SetSelection(m_dMarkIn, m_dMarkOut);
    m_slider.SetPos(0);
    SetPlayLook();
    m_previewWnd.SetPlaying(TRUE);
    Invalidate();
}

void CMovieEditorDlg::TogglePause()
{
    if (m_pool == NULL) return;
    const int state = m_pool->GetPlayerState();
    // The state is read before the command goes out, so the button gets the look for the state
    // that follows: a playing movie is about to pause and the button then offers Play.
    if (state == ENCODER_PLAYING)
        SetPlayLook();
    else if (state == ENCODER_PLAY_PAUSED)
        SetPauseLook();
    else
        return;
    // The same command goes out in both states, pausing a playing movie and resuming a paused one.
    m_pool->SendPlayerControl(PLAYER_PAUSE, 0.0f);
}

void CMovieEditorDlg::OnStop()
{
    if (m_pSource == NULL || m_pool == NULL) return;
    if (m_pool->GetPlayerState() != ENCODER_NO_PLAYER)
    {
        // The frame has to be captured while the player still exists. A successful capture changes
        // m_strGrabPath, so the SetImage below shows the frame the movie was stopped at.
        CaptureFrame();
        m_pool->SendPlayerControl(PLAYER_STOP, 0.0f);
    }
    m_pool->RemoveAllEncoders();
    SetPlayLook();
    ResetTimeline();
    m_previewWnd.SetImage(m_strGrabPath);
    m_previewWnd.SetPlaying(FALSE);
    Invalidate();
}

// Saves the current frame and makes it the still. Without a player there is nothing to save and
// the answer is TRUE; a refused or failed capture answers FALSE.
BOOL CMovieEditorDlg::CaptureFrame()
{
    EnableEndButtons(FALSE);
    BOOL result = TRUE;
    if (m_pool != NULL && m_pool->GetPlayerState() != ENCODER_NO_PLAYER)
    {
        if (!m_pool->GetSnapshotRefusal().IsEmpty())
        {
            // Nothing is asked of a player that cannot save the frame whole: the still stays.
            LogPrintf(LOG_LEVEL_ERROR, _T("MovieEditor, no capture: its path in the output folder is too long.\n"));
            result = FALSE;
        }
        else
        {
            // The pool works on a copy of the path, so a failed capture cannot spoil the still
            // that is already there.
            CString captured = m_strGrabPath;
            result = m_pool->CaptureScreenShot(captured);
            // A failed capture answers with no path or with an earlier one: the still stays.
            if (result && !captured.IsEmpty()) m_strGrabPath = captured;
        }
    }
    EnableEndButtons(TRUE);
    return result;
}

void CMovieEditorDlg::OnCapture()
{
    // A capture the user asks for says why it cannot be saved; the one Stop takes is only left out.
    const CString refusal =
        m_pool != NULL && m_pool->GetPlayerState() != ENCODER_NO_PLAYER ? m_pool->GetSnapshotRefusal() : CString();
    CaptureFrame();
    if (!refusal.IsEmpty()) SkinlessAfxMessageBox(refusal, MB_OK | MB_ICONWARNING);
}

LRESULT CMovieEditorDlg::OnPlayerReport(WPARAM wParam, LPARAM)
{
    const struCPlayerInfo* info = reinterpret_cast<const struCPlayerInfo*>(wParam);
    if (info == NULL) return 0;
    switch (info->nResult)
    {
        case PLAYER_REPORT_POSITION:
        {
            // While a handle is held the player's positions are ignored, or they would pull the
            // marker away from the mouse. OnRangeChanging sets the flag and OnRangeChanged clears
            // it.
            if (m_bThumbDragging) break;
            const double x = info->dPosition * 10.0;
            // Compared with the last position shown, not the last one reported, so small steps add
            // up until they count. After 125.0 a report of 125.04 is skipped and one of 125.1 is
            // shown.
            if (std::fabs(x - m_dPosition) > kMarkThreshold)
            {
                m_dPosition = x;
                ShowTime(x);
                m_slider.SetPos(x);
            }
            break;
        }
        case PLAYER_REPORT_ENDED:
            LogPrintf(LOG_LEVEL_INFO, _T("MovieEditor, got capture image resault.\n"));
            // The finished player goes now, so the stop that follows asks it for nothing and
            // brings the still back, as the main window's preview does.
            if (m_pool != NULL) m_pool->RemovePlayer();
            // The Stop click is posted, not called, so that OnStop runs only after this report has
            // been handled and the player's caller has been returned to.
            PostMessage(WM_COMMAND, MAKEWPARAM(IDC_EDITOR_STOP, BN_CLICKED),
                        reinterpret_cast<LPARAM>(m_stopButton.m_hWnd));
            break;
        default: break;
    }
    return 0;
}

// Resets the window as OnStop does, but asks the player for no frame. The message box comes last
// because it is modal: the window behind it is already back to the still.
LRESULT CMovieEditorDlg::OnPlayFailed(WPARAM, LPARAM)
{
    if (m_pool != NULL) m_pool->RemoveAllEncoders();
    SetPlayLook();
    ResetTimeline();
    m_previewWnd.SetImage(m_strGrabPath);
    m_previewWnd.SetPlaying(FALSE);
    Invalidate();
    AfxMessageBox(_T("Play this file failed."), MB_OK);
    return 0;
}

// ---- marks and timeline ----

void CMovieEditorDlg::OnMarkIn()
{
    // The mark-in has to lie before the mark-out. At a position equal to the mark-out the button
    // does nothing, so it cannot make an empty selection.
    if (!(m_dMarkOut > m_dPosition)) return;
    m_dMarkIn = m_dPosition;
    m_slider.SetSelection(m_dMarkIn, m_dMarkOut);
    m_slider.Invalidate();
    SendTrimStart();
    SendTrimLength();
}

void CMovieEditorDlg::OnMarkOut()
{
    // The mirror case: the mark-out is taken only from a position after the mark-in.
    if (!(m_dMarkIn < m_dPosition)) return;
    m_dMarkOut = m_dPosition;
    m_slider.SetSelection(m_dMarkIn, m_dMarkOut);
    m_slider.Invalidate();
    SendTrimEnd();
    SendTrimLength();
}

// Follows the slider during a press or drag. Each bit of wParam is handled by itself, as a dragged
// thumb also moves the marker: 5 updates both the mark-in and the position. Changes up to
// kMarkThreshold are passed over, which spares the trim page needless messages.
LRESULT CMovieEditorDlg::OnRangeChanging(WPARAM wParam, LPARAM)
{
    if ((wParam & CMovieEditSlider::kInThumb) && std::fabs(m_slider.m_dIn - m_dMarkIn) > kMarkThreshold)
    {
        m_dMarkIn = m_slider.m_dIn;
        SendTrimStart();
        SendTrimLength();
    }
    if ((wParam & CMovieEditSlider::kOutThumb) && std::fabs(m_slider.m_dOut - m_dMarkOut) > kMarkThreshold)
    {
        m_dMarkOut = m_slider.m_dOut;
        SendTrimEnd();
        SendTrimLength();
    }
    if ((wParam & CMovieEditSlider::kPositionMarker) && std::fabs(m_slider.m_dPos - m_dPosition) > kMarkThreshold)
    {
        m_dPosition = m_slider.m_dPos;
        ShowTime(m_dPosition);
    }
    // A click that hit no handle starts no drag: no release will come to end it.
    if (wParam != 0) m_bThumbDragging = TRUE;
    return 0;
}

// Ends a drag. The mark is taken over without the threshold, so a last small change that
// OnRangeChanging passed over is not lost.
LRESULT CMovieEditorDlg::OnRangeChanged(WPARAM wParam, LPARAM)
{
    if (wParam & CMovieEditSlider::kInThumb)
    {
        m_dMarkIn = m_slider.m_dIn;
        SendTrimStart();
        SendTrimLength();
    }
    if (wParam & CMovieEditSlider::kOutThumb)
    {
        m_dMarkOut = m_slider.m_dOut;
        SendTrimEnd();
        SendTrimLength();
    }
    // The player is sent to the new position only here, at the release, and not at each move. A
    // dragged thumb has taken the marker along, so the player goes to that mark: 125 tenths are
    // sent as 12.5 seconds.
    if (m_pool != NULL && m_pool->GetPlayerParam() != 0)
    {
        if (m_pool->GetPlayerState() == ENCODER_PLAY_PAUSED) SetPlayLook();
        m_dPosition = m_slider.m_dPos;
        m_pool->SendPlayerControl(PLAYER_SEEK, static_cast<float>(m_dPosition / 10.0));
        ShowTime(m_dPosition);
    }
    // Cleared last, so that position reports handled before this point do not move the marker.
    m_bThumbDragging = FALSE;
    return 0;
}

// The same message number serves both ways: sent to the trim page it carries the length, and
// received here it asks for the marks to be reset to the whole movie. Its parameters are not read.
LRESULT CMovieEditorDlg::OnTrimReset(WPARAM, LPARAM)
{
    TogglePause();
    m_dPosition = m_dMarkIn = m_dStart;
    m_dMarkOut = m_dLength;
    m_slider.SetSelection(m_dStart, m_dLength);
    m_slider.SetPos(0);
    ShowTime(m_dPosition);
    // The page is told the reset values too, so that its fields agree with the marks.
    SendTrimStart();
    SendTrimEnd();
    SendTrimLength();
    return 0;
}

// ---- crop ----

LRESULT CMovieEditorDlg::OnCropCommand(WPARAM wParam, LPARAM)
{
    // A refused command leaves the rectangle unchanged, and the frame is then simply drawn again.
    // The limits are in source pixels, not preview pixels.
    ApplyCropCommand(m_rcCropEdit, static_cast<int>(wParam), m_rcFrame[2], m_rcFrame[3]);
    UpdateCropFrame();
    return 0;
}

// ---- pages and overlays ----

void CMovieEditorDlg::ShowPlayerControls(BOOL bShow)
{
    // The preview and the overlay panel lie on the same spot, so this is called with the opposite
    // of the panel's state, once on entering and once on leaving the overlay page.
    const int show = bShow ? SW_SHOW : SW_HIDE;
    m_previewWnd.ShowWindow(show);
    m_playButton.ShowWindow(show);
    m_stopButton.ShowWindow(show);
    m_markInButton.ShowWindow(show);
    m_markOutButton.ShowWindow(show);
    m_captureButton.ShowWindow(show);
    m_slider.ShowWindow(show);
    m_timeEdit.ShowWindow(show);
}

void CMovieEditorDlg::OnTabChanged()
{
    // Page 2 is the watermark page, by the order in InitTabs. A negative number means that no page
    // is selected, and everything stays as it is.
    const int page = m_tab.GetCurSel();
    if (page == 2)
    {
        ShowOverlayPanel();
        return;
    }
    if (page < 0) return;
    m_panel.ShowWindow(SW_HIDE);
    m_panel.EndEditSession();
    m_panel.ClearObjects();
    ShowPlayerControls(TRUE);
}

void CMovieEditorDlg::ShowOverlayPanel()
{
    OnStop(); // a playing frame becomes the still the overlays are placed on
    // The path is read after OnStop, which may have replaced it with a new capture. The panel
    // works on the dialog's own overlay lists, not on the source's, and gets the crop in preview
    // pixels because it covers the preview exactly.
    m_panel.LoadEditSession(
        m_strGrabPath, &m_overlayTexts, &m_overlayImages, static_cast<int>(m_rcCropEdit[0] * m_fPreviewZoomX),
        static_cast<int>(m_rcCropEdit[1] * m_fPreviewZoomY), static_cast<int>(m_rcCropEdit[2] * m_fPreviewZoomX),
        static_cast<int>(m_rcCropEdit[3] * m_fPreviewZoomY));
    m_panel.ShowWindow(SW_SHOW);
    ShowPlayerControls(FALSE);
}

LRESULT CMovieEditorDlg::OnWatermarkAddText(WPARAM, LPARAM)
{
    m_panel.AddText();
    return 0;
}

LRESULT CMovieEditorDlg::OnWatermarkDelete(WPARAM, LPARAM)
{
    m_panel.DeleteSelected();
    return 0;
}

BOOL CMovieEditorDlg::TestLoadImage(const CString& path)
{
    CGDIPlusImage probe;
    // A file the decoder cannot read "loads" as a 0 x 0 picture without a bitmap; added as an
    // overlay it would only raise the load error, so it counts as not loaded.
    return probe.LoadFromFile(path) && probe.IsLoaded();
}

LRESULT CMovieEditorDlg::OnAddImage(WPARAM, LPARAM)
{
    CFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_ENABLESIZING, NULL, this);
    if (dialog.DoModal() != IDOK) return 0;
    AddImageFromFile(dialog.GetPathName());
    return 0;
}

void CMovieEditorDlg::AddImageFromFile(const CString& path)
{
    // The probe is only a test and is thrown away; the panel is handed the path, not the decoded
    // picture.
    if (!TestLoadImage(path))
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Load image file error when add user image to watermark\n"));
        return;
    }
    m_panel.AddImage(path);
}

LRESULT CMovieEditorDlg::OnWatermarkTransparency(WPARAM wParam, LPARAM)
{
    // The page sends percent and the panel takes a fraction, so 40 becomes 0.4.
    m_panel.SetSelectedTransparency(static_cast<float>(wParam / 100.0));
    return 0;
}

LRESULT CMovieEditorDlg::OnWatermarkImageSize(WPARAM wParam, LPARAM)
{
    // A scale of 0 would read as "not measured" and bring the image back at full size.
    const WPARAM size = wParam < 1 ? 1 : wParam;
    // Percent to fraction again: 50 becomes 0.5, and the smallest size is 0.01.
    m_panel.SetSelectedScale(static_cast<float>(size / 100.0));
    return 0;
}

LRESULT CMovieEditorDlg::OnOverlayImageSelected(WPARAM wParam, LPARAM lParam)
{
    // Runs the other way from the two handlers above: selecting an image on the panel moves the
    // page's sliders to that image's values.
    m_watermarkPage.SetSliderPositions(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

LRESULT CMovieEditorDlg::OnOverlayCanvasSize(WPARAM wParam, LPARAM lParam)
{
    if (m_pSource != NULL && m_pSource->pOverlay != NULL)
    {
        // Goes straight into the source's overlay without a working copy, so it does not wait for
        // OK.
        m_pSource->pOverlay->m_nOverlayCanvasWidth = static_cast<int>(wParam);
        m_pSource->pOverlay->m_nOverlayCanvasHeight = static_cast<int>(lParam);
    }
    return 0;
}

LRESULT CMovieEditorDlg::OnShowMediaInfo(WPARAM, LPARAM) { return 0; }

// ---- ending ----

void CMovieEditorDlg::OnOKButton()
{
    if (m_pool != NULL)
    {
        // Playback ends before the marks are checked, so it has stopped even when the dialog then
        // stays open.
        if (m_pool->GetPlayerState() != ENCODER_NO_PLAYER) m_pool->SendPlayerControl(PLAYER_STOP, 0.0f);
        m_pool->RemoveAllEncoders();
    }
    // The slider allows both thumbs on the same value, and such an empty selection is refused
    // here. m_bClosing is set only after this test, because a dialog that stays open still needs
    // the pool's answers.
    if (m_dMarkIn == m_dMarkOut)
    {
        SkinlessMessageBox(this, GetLangString(4036, _T("Invalid, Start time = End time!")), NULL,
                           MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_bClosing = TRUE;
    if (m_pSource != NULL)
    {
        struCMovieEditSource& source = *m_pSource;
        // Marks of 125 and 600 are stored as 12.5 and 60.0 seconds with a selected length of 47.5.
        // For the whole movie the source's own duration is used instead, which avoids any rounding
        // from going to tenths and back.
        if (m_dMarkIn != m_dStart || m_dMarkOut != m_dLength)
        {
            source.dTrimStart = m_dMarkIn / 10.0;
            source.dTrimEnd = m_dMarkOut / 10.0;
            source.dSelectedLength = (m_dMarkOut - m_dMarkIn) / 10.0;
        }
        else
        {
            source.dTrimStart = 0.0;
            source.dTrimEnd = source.dTrimStart + source.dDuration;
            source.dSelectedLength = source.dTrimEnd - source.dTrimStart;
        }
        // Back from width and height to edges, the form in which the source keeps the crop.
        const int left = m_rcCropEdit[0], top = m_rcCropEdit[1];
        const int right = left + m_rcCropEdit[2], bottom = top + m_rcCropEdit[3];
        if (source.pOverlay != NULL)
        {
            struCOverlaySource& overlay = *source.pOverlay;
            overlay.m_rcCrop = RECT{left, top, right, bottom};
            // A rectangle that equals the frame does not count as cropped: in a 1920 x 1080 frame
            // the edges 0, 0, 1920, 1080 give FALSE, while a right edge of 1916 gives TRUE.
            overlay.m_bCropped =
                (left != 0 || top != 0 || right != overlay.m_nWidth || bottom != overlay.m_nHeight) ? TRUE : FALSE;
            overlay.m_overlayTexts.Copy(m_overlayTexts);
            overlay.m_overlayImages.Copy(m_overlayImages);
            overlay.m_bWatermarkEnabled = m_watermarkPage.IsWatermarkEnabled();
        }
        // The sample is missing when OnInitDialog ended early, and the source then keeps its
        // position.
        if (m_subtitleSample.GetCount() > 0)
            source.nSubtitlePos = SubtitlePosition(m_subtitleSample.GetAt(0)->m_fVerticalPos);
        source.bTrimEnabled = m_trimPage.IsTrimEnabled();
        source.bCropEnabled = m_cropPage.IsCropEnabled();
        const BOOL cropped = source.pOverlay != NULL ? source.pOverlay->m_bCropped : FALSE;
        const BOOL overlaysOn = source.pOverlay != NULL ? source.pOverlay->m_bWatermarkEnabled : FALSE;
        LogPrintf(LOG_LEVEL_INFO,
                  _T("MovieEdit Complete edit starttime:%0.1f endtime:%0.1f decode length:%0.1f;\n    Trimed left:%d, ")
                  _T("top:%d, right:%d, bottom:%d, isCroped:%d; \n    Font size:%d;\n    Enale effect:%d,%d,%d, %d;\n"),
                  source.dTrimStart, source.dTrimEnd, source.dSelectedLength, left, top, right, bottom, cropped,
                  source.nSubtitleSize, source.bTrimEnabled, source.bCropEnabled, source.bSubtitleEnabled, overlaysOn);
        // Only chooses the closing log line in DestroyWindow.
        m_bSaved = TRUE;
    }
    EndDialog(IDOK);
}

void CMovieEditorDlg::OnCancelButton()
{
    // Set before the pool is emptied, so OnCopyData drops whatever the processes still answer. The
    // working copies are not written back.
    m_bClosing = TRUE;
    if (m_pool != NULL)
    {
        if (m_pool->GetPlayerState() != ENCODER_NO_PLAYER) m_pool->SendPlayerControl(PLAYER_STOP, 0.0f);
        m_pool->RemoveAllEncoders();
    }
    EndDialog(IDCANCEL);
}

void CMovieEditorDlg::OnClose()
{
    if (m_bClosing) return;
    // The worker's grab is answered through this window: wait for it before the pool empties.
    WaitForStartupWorker();
    // Set only after the wait: OnCopyData drops answers once this is TRUE, and the worker's grab
    // would then miss its own.
    m_bClosing = TRUE;
    if (m_pool != NULL) m_pool->RemoveAllEncoders();
    EndDialog(IDCANCEL);
}

void CMovieEditorDlg::OnPaint()
{
    // Begin and end painting validate this window alone. Validating the whole client area instead
    // (ValidateRect) also validates the controls, since the dialog does not clip its children:
    // they were then never drawn until something invalidated them again.
    CPaintDC dc(this);
}

BOOL CMovieEditorDlg::OnCopyData(CWnd*, COPYDATASTRUCT* pCopyDataStruct)
{
    // The editor's processes answer its window; once it closes their answers are dropped.
    if (!m_bClosing && m_pool != NULL && pCopyDataStruct != NULL) m_pool->DispatchProxyReply(pCopyDataStruct);
    return TRUE;
}

BOOL CMovieEditorDlg::DestroyWindow()
{
    // The worker reads the source through m_pSource, so it is waited for before the pointer is
    // cleared, and the pool is emptied while the window still exists.
    WaitForStartupWorker();
    m_pSource = NULL;
    if (m_pool != NULL) m_pool->RemoveAllEncoders();
    LogPrintf(LOG_LEVEL_INFO,
              m_bSaved ? _T("MovieEdit exit with the edit saved\n") : _T("MovieEdit exit without save\n"));
    return CDialog::DestroyWindow();
}
