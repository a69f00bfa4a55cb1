#pragma once
// The movie editor on a real window with a scripted encoder pool: what the editor asks of the pool
// is recorded, and the pool's answers (player state, grabbed and captured frames) are set by the
// test.
#include <afxwin.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "EditorTestSupport.h"
#include "editor/MovieEditorDlg.h"

namespace editortest
{
class ScriptedPool : public IMovieEditorPool
{
public:
    BOOL RestartEncoders() override;
    void RemoveAllEncoders() override;
    int GetPlayerState() override;
    int GetPlayerParam() override;
    BOOL GrabMediaImage(LPCTSTR lpszMediaPath, LPCTSTR lpszImagePath, double dSeconds) override;
    void StartPreviewPlayback(int nTaskId, LPCTSTR lpszMediaPath, HWND hRenderWnd, LPCTSTR lpszSnapshotFolder,
                              int nPlayerParam, int nFileFormat, const char* pszVideoCodec, int nAudioTrackId) override;
    void SendPlayerControl(int nCode, float fSeconds) override;
    BOOL CaptureScreenShot(CString& strPath) override;
    CString GetSnapshotRefusal() override;
    void RemovePlayer() override;
    BOOL DispatchProxyReply(const COPYDATASTRUCT* pData) override;

    // The calls so far, as "Name" or "Name arg".
    std::vector<std::string> Calls();
    int Count(const std::string& call);
    void ClearCalls();

    // Answers.
    int m_nRestartFailFrom = 0;          // the first start of the pool (counted from 1) that fails; 0 none
    std::atomic<int> m_nRestartCalls{0}; // the worker restarts from its own thread
    std::wstring m_grabFrom;             // copied to the grab's path when the grab succeeds
    BOOL m_bGrabResult = TRUE;
    std::atomic<double> m_dGrabSeconds{-1.0}; // the last grab's time, written by the worker
    int m_nPlayerState;                       // ENCODER_NO_PLAYER until playback starts
    BOOL m_bCaptureResult = TRUE;
    CString m_strCapturePath;
    CString m_strSnapshotRefusal; // what GetSnapshotRefusal answers
    CString m_strSnapshotFolder;  // the folder the last playback was started with

    ScriptedPool();

private:
    void Note(const std::string& call);
    std::mutex m_lock; // the start-up worker calls from its own thread
    std::vector<std::string> m_calls;
};

// A movie editor on a source of `seconds` with a 640 x 480 picture, created modeless in a fresh
// program folder; the start-up worker has ended when Open returns.
class MovieEditorTest : public GdiplusTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the editor; false when its window or its start-up failed.
    bool Open();
    // Creates and shows the editor's window without waiting for its start-up still.
    bool CreateEditor();
    CMovieEditorDlg& Editor() { return *m_editor; }
    // Presses a button of the editor or of a page the way its click arrives (BN_CLICKED).
    static void Click(CWnd& button);

    TempFolder m_folder;
    struCOverlaySource m_overlay;
    struCMovieEditSource m_source;
    ScriptedPool* m_pool = nullptr; // owned by the editor
    std::unique_ptr<CMovieEditorDlg> m_editor;
    std::wstring m_still;       // the frame the scripted grab delivers
    int m_nRestartFailFrom = 0; // handed to the scripted pool (see there)
};

// "hh:mm:ss" with the user locale's time separator.
std::wstring LocaleTime(int hours, int minutes, int seconds);
std::wstring WindowTextOf(const CWnd& window);
} // namespace editortest
