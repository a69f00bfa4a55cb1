/*
 * Runs the movie editor against an encoder pool that notes its calls and answers from preset
 * values. The editor obtains the pool from the factory passed to its constructor and owns it; the
 * fixture keeps a raw pointer that is valid only while that editor lives. The start-up worker
 * calls the pool from its own thread, so the call list is locked and the grab time and restart
 * count are atomic. SetUp prepares a ten-second source, tests adjust it before opening, and Open
 * pumps messages until the start-up still is done.
 */
#include "MovieEditorTestSupport.h"
#include "core/Utilities.h"
#include "protocol/EncoderProxyProtocol.h"
#include "support/MessagePump.h"

namespace editortest
{
ScriptedPool::ScriptedPool() : m_nPlayerState(ENCODER_NO_PLAYER) {}

void ScriptedPool::Note(const std::string& call)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.push_back(call);
}

// Returns a copy made under the lock, so a test can walk through it while the worker adds further
// calls.
std::vector<std::string> ScriptedPool::Calls()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_calls;
}

int ScriptedPool::Count(const std::string& call)
{
    int n = 0;
    // The whole text must match, arguments included. Calls takes the lock itself, so holding it
    // here as well would lock a non-recursive mutex twice.
    for (const std::string& made : Calls())
        if (made == call) ++n;
    return n;
}

void ScriptedPool::ClearCalls()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.clear();
}

BOOL ScriptedPool::RestartEncoders()
{
    Note("RestartEncoders");
    // The calls count from 1, and a failure lasts: with m_nRestartFailFrom at 2 the first start
    // succeeds and the second and later ones fail.
    const int call = ++m_nRestartCalls;
    return m_nRestartFailFrom == 0 || call < m_nRestartFailFrom;
}

void ScriptedPool::RemoveAllEncoders()
{
    Note("RemoveAllEncoders");
    m_nPlayerState = ENCODER_NO_PLAYER;
}

int ScriptedPool::GetPlayerState() { return m_nPlayerState; }

int ScriptedPool::GetPlayerParam() { return m_nPlayerState == ENCODER_NO_PLAYER ? 0 : 1; }

BOOL ScriptedPool::GrabMediaImage(LPCTSTR, LPCTSTR lpszImagePath, double dSeconds)
{
    char text[64];
    snprintf(text, sizeof(text), "GrabMediaImage %.1f", dSeconds);
    Note(text);
    // Stored before the result is looked at, because Open waits for this value to leave -1.0 and
    // must get past a failed grab too.
    m_dGrabSeconds = dSeconds;
    if (!m_bGrabResult) return FALSE;
    // FALSE lets the copy replace an existing file. A missing m_grabFrom makes the copy, and with
    // it the grab, fail.
    return ::CopyFileW(m_grabFrom.c_str(), lpszImagePath, FALSE);
}

void ScriptedPool::StartPreviewPlayback(int, LPCTSTR, HWND, LPCTSTR lpszSnapshotFolder, int, int, const char*, int)
{
    Note("StartPreviewPlayback");
    m_strSnapshotFolder = lpszSnapshotFolder;
    m_nPlayerState = ENCODER_PLAYING;
}

void ScriptedPool::SendPlayerControl(int nCode, float fSeconds)
{
    char text[64];
    snprintf(text, sizeof(text), "SendPlayerControl %d %.1f", nCode, fSeconds);
    Note(text);
    // Pause is a toggle: a playing player becomes paused, and any other state becomes playing.
    if (nCode == PLAYER_PAUSE)
        m_nPlayerState = m_nPlayerState == ENCODER_PLAYING ? ENCODER_PLAY_PAUSED : ENCODER_PLAYING;
}

BOOL ScriptedPool::CaptureScreenShot(CString& strPath)
{
    Note("CaptureScreenShot");
    // The path is handed out even when the capture fails, so a test can see whether the editor
    // wrongly takes it.
    strPath = m_strCapturePath;
    return m_bCaptureResult;
}

CString ScriptedPool::GetSnapshotRefusal() { return m_strSnapshotRefusal; }

void ScriptedPool::RemovePlayer()
{
    Note("RemovePlayer");
    m_nPlayerState = ENCODER_NO_PLAYER;
}

BOOL ScriptedPool::DispatchProxyReply(const COPYDATASTRUCT*)
{
    Note("DispatchProxyReply");
    return TRUE;
}

void MovieEditorTest::SetUp()
{
    GdiplusTest::SetUp();
    SetAppFolderForTesting(m_folder.Path().c_str());
    g_fZoomX = g_fZoomY = 1.0f;
    m_still = WritePng(m_folder.Path() + L"still.png", 640, 480, 0xFF3060C0);
    m_overlay.m_nWidth = 640;
    m_overlay.m_nHeight = 480;
    m_overlay.m_rcCrop = RECT{0, 0, 640, 480};
    m_source.pOverlay = &m_overlay;
    m_source.strSourcePath = L"C:\\clips\\clip.mp4";
    m_source.dDuration = 10.0;
    m_source.dTrimStart = 0.0;
    m_source.dTrimEnd = 10.0;
    // The length is held in seconds and in milliseconds; a test with a shorter source changes
    // both, and the trim end with them.
    m_source.nDetailDurationMs = 10000;
    m_source.bHasVideo = 1;
}

void MovieEditorTest::TearDown()
{
    // The window goes while its dialog object still exists. Some tests have destroyed it already,
    // hence the check.
    if (m_editor && ::IsWindow(m_editor->GetSafeHwnd())) m_editor->DestroyWindow();
    m_editor.reset();
    SetAppFolderForTesting(nullptr);
    g_fZoomX = g_fZoomY = 1.0f;
    GdiplusTest::TearDown();
}

bool MovieEditorTest::CreateEditor()
{
    m_editor.reset(new CMovieEditorDlg(&m_source, nullptr,
                                       [this](CWnd*)
                                       {
                                           std::unique_ptr<ScriptedPool> pool(new ScriptedPool());
                                           pool->m_grabFrom = m_still;
                                           // Copied when the pool is made, so a test sets the
                                           // fixture's value before it creates the editor.
                                           pool->m_nRestartFailFrom = m_nRestartFailFrom;
                                           m_pool = pool.get();
                                           return std::unique_ptr<IMovieEditorPool>(pool.release());
                                       }));
    if (!m_editor->Create(IDD_MOVIE_EDITOR, nullptr)) return false;
    m_editor->ShowWindow(SW_SHOW);
    return true;
}

bool MovieEditorTest::Open()
{
    if (!CreateEditor()) return false;
    // The start-up still: posted at initialisation, grabbed by the worker, shown on its return.
    const bool started = testsupport::PumpUntil(
        [this]
        {
            // The grab time alone is not enough: it is set before the picture is copied, so the
            // worker's end and the enabled OK button are awaited too.
            return m_pool->m_dGrabSeconds >= 0.0 && !m_editor->IsStartupWorkerRunning() &&
                   m_editor->m_okButton.IsWindowEnabled();
        });
    return started && testsupport::PumpUntilIdle();
}

void MovieEditorTest::Click(CWnd& button)
{
    CWnd* parent = button.GetParent();
    // The parent gets the click directly, so its handler has finished when this returns, and the
    // button's own disabled state does not stop it.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED),
                        reinterpret_cast<LPARAM>(button.m_hWnd));
}

std::wstring LocaleTime(int hours, int minutes, int seconds)
{
    // The colon stays in place if the locale cannot be read.
    wchar_t separator[8] = L":";
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 8);
    wchar_t text[64];
    swprintf(text, 64, L"%02d%ls%02d%ls%02d", hours, separator, minutes, separator, seconds);
    return text;
}

std::wstring WindowTextOf(const CWnd& window)
{
    wchar_t text[512] = {};
    ::GetWindowTextW(window.m_hWnd, text, 512);
    return text;
}
} // namespace editortest
