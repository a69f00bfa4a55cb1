#pragma once
// The movie editor: trims, crops and overlays one source. It previews and grabs through an encoder
// pool of its own, edits copies of the source's overlays on the edit panel and writes everything
// back only on OK. Three pages (trim, crop, overlays) hold no data of their own: they send each
// action here and the editor pushes values back to them.
//
// Threads: a start-up worker restarts the pool and grabs the still frame while the window shows;
// it touches no window and posts the result back, and the window waits for it (bounded, pumping
// messages, since the grab's answer arrives through this window) before it empties the pool.
#include <afxwin.h>
#include <memory>
#include "BGImageWindow.h"
#include "BitmapTab.h"
#include "CommonImageData.h"
#include "CommonTextData.h"
#include "DialogCropSetting.h"
#include "DialogStartEndTimeSetting.h"
#include "DialogWatermarkSetting.h"
#include "MenuEditPanel.h"
#include "MovieEditSlider.h"
#include "MovieEditorDlgIds.h"
#include "MovieEditorSource.h"
#include "widgets/ownerdraw/CButtonST.h"
#include "widgets/toolkit/OXMaskedEdit.h"

// The names of a TrueType file's naming table: [0] the full name (or the family when there is
// none), [1] the copyright, [2] the trademark, [3] the family. An 8-bit name (converted from the
// ANSI code page) is taken before a 16-bit one, which stands in where a font has only those.
// TRUE when a family name was found; FALSE for a missing, truncated or malformed file (the four
// names are then as far as they were read, or empty).
BOOL ReadFontNames(LPCTSTR lpszFontFile, CString names[4]);
// A font the system has, for a subtitle font file that is missing: the first registered font file
// (HKEY_LOCAL_MACHINE "Software\Microsoft\Windows NT\CurrentVersion\Fonts") whose names read,
// sideways ("@") faces left out. Its path, with its names; empty when there is none.
CString FindPresentFontFile(CString names[4]);

class CMovieEditorDlg : public CDialog
{
public:
    CMovieEditorDlg(struCMovieEditSource* pSource, CWnd* pParent, const MovieEditorPoolFactory& poolFactory);
    ~CMovieEditorDlg() override;

    BOOL DestroyWindow() override;

    struCMovieEditSource* m_pSource;
    std::unique_ptr<IMovieEditorPool> m_pool;
    CCommonTextDataList m_overlayTexts;
    CCommonImageDataList m_overlayImages;
    CCommonTextDataList m_subtitleSample;
    CString m_strGrabPath;
    double m_dStart;
    double m_dLength;
    double m_dMarkIn;
    double m_dMarkOut;
    double m_dPosition;
    int m_nPreviewWidth;
    int m_nPreviewHeight;
    float m_fPreviewZoomX;
    float m_fPreviewZoomY;
    int m_rcFrame[4];    // 0, 0, source width, source height
    int m_rcCropEdit[4]; // left, top, width, height in source pixels
    BOOL m_bThumbDragging;
    BOOL m_bClosing;
    BOOL m_bSaved = FALSE; // OK wrote the edit back into the source

    CBGImageWindowEX m_previewWnd;
    CMenuEditPanel m_panel;
    CMovieEditSlider m_slider;
    COXMaskedEdit m_timeEdit;
    CButtonST m_playButton;
    CButtonST m_stopButton;
    CButtonST m_markInButton;
    CButtonST m_markOutButton;
    CButtonST m_captureButton;
    CBitmapTab m_tab;
    CButton m_okButton;
    CButton m_cancelButton;
    CDialogStartEndTimeSetting m_trimPage;
    CDialogCropSetting m_cropPage;
    CDialogWatermarkSetting m_watermarkPage;

    // The still frame's time in seconds for a source of this many milliseconds.
    static double StillTime(int nDurationMs);
    // Applies one crop command to a rectangle (left, top, width, height) inside a frame.
    static void ApplyCropCommand(int rect[4], int nCommand, int nFrameWidth, int nFrameHeight);
    // The subtitle sample's vertical fraction for a subtitle position (0 bottom .. 180 top), and
    // the position back from a fraction.
    static float SubtitleFraction(int nPosition);
    static int SubtitlePosition(float fFraction);
    // Adds an image file chosen for the overlays when it loads; logs and adds nothing otherwise.
    void AddImageFromFile(const CString& path);
    // Whether the start-up worker is still running.
    BOOL IsStartupWorkerRunning() const { return m_pStartupThread != NULL; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter and Esc do nothing: only the buttons and the close box end the editor.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnPlay();
    afx_msg void OnStop();
    afx_msg void OnMarkIn();
    afx_msg void OnMarkOut();
    afx_msg void OnCapture();
    afx_msg void OnTabChanged();
    afx_msg void OnOKButton();
    afx_msg void OnCancelButton();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg LRESULT OnRangeChanging(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRangeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrimReset(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCropCommand(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWatermarkAddText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWatermarkDelete(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAddImage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWatermarkTransparency(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWatermarkImageSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOverlayImageSelected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOverlayCanvasSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPlayerReport(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPlayFailed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStartPreview(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStillReady(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowMediaInfo(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL InitTabs();
    void ApplyLanguage();
    void TogglePause();
    BOOL CaptureFrame();
    void ShowOverlayPanel();
    void ShowPlayerControls(BOOL bShow);
    void SetPlayLook();
    void SetPauseLook();
    void ShowTime(double dPositionTenths);
    void ResetTimeline();
    void UpdateCropFrame();
    void SendTrimStart();
    void SendTrimEnd();
    void SendTrimLength();
    void EnableEndButtons(BOOL bEnable);
    void ShowPoolStartFailure();
    static BOOL TestLoadImage(const CString& path);
    // Waits, pumping messages, until the start-up worker has ended (at most a few seconds more
    // than the pool's own bound on the grab).
    void WaitForStartupWorker();
    static UINT PreviewInitThread(LPVOID pParam);

    CWinThread* m_pStartupThread;
    BOOL m_bPoolStartFailed; // set by the worker, read after it posted
};
