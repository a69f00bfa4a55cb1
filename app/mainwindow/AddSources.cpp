// Adding sources to the main window's list: the Add command with its open-file dialog, dropped
// files, probing each file on a worker thread, the notices for files that cannot be read, and the
// output names that never overwrite each other or an existing file.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <algorithm>
#include <memory>
#include "app/dialogs/DisplayUnsupportInfo.h"
#include "app/dialogs/DownloadDecoderDlg.h"
#include "app/dialogs/SourceFileDialog.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "app/job/EncodeTaskInputs.h"
#include "app/job/SourceInfo.h"
#include "app/job/SourceRules.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"
#include "profiles/ProfileManager.h"

wchar_t g_szOpenFileBuffer[OPEN_FILE_BUFFER_CHARS];

namespace
{

// "%s" is the first entry's name; "|" separates the entries and becomes the terminating zeros.
const wchar_t kOpenFileFilter[] =
    L"%s|*.avi; *.divx; *.div; *.xvid; *.mpeg; *.mpg; *.wmv; *.asf; *.asx; *.rm; *.rmvb; *.dat; *.mov; "
    L"*.flv;*.vob; *.mp4; *.3gp;*.3gpp;*.3gp2; *.nsv;*.mp4;*.mpeg4;*.3g2;*.dvr-ms;*.mkv;*.mts; *.m2ts; *.ts; "
    L"*.xwmv|AVI (*.avi)|*.avi|DivX (*.divx; *.div)|*.divx; *.div|Xvid (*.xvid)|*.xvid|MPEG (*.mpeg; "
    L"*.mpg)|*.mpeg; *mpg|WMV (*.wmv)|*.wmv|ASF (*.asf)|*.asf|ASX (*.asx)|*.asx|Real Video(*.rm;*.rmvb)|*.rm; "
    L"*.rmvb|VCD Format (*.dat)|*.dat|Quick Time Format (*.mov)|*.mov|FLV (*.flv)|*.flv|MP4 (*.mp4; "
    L"*.mpeg4)|*.mp4;*.mpeg4|3GP (*.3gp;*.3gpp;*.3gp2;*.3g2)|*.3gp;*.3gpp;*.3gp2;*.3g2|Decrypted "
    L"VOB(*.vob)|*.vob|Nullsoft Video(*.NSV)|*.nsv|DVR-MS Files(*.dvr-ms)|*.dvr-ms|MKV (*.mkv)|*.mkv|MTS (*.mts "
    L"*.m2ts)|*.mts; *.m2ts|TS (*.ts)|*.ts|All(*.*)|*.*||";
const int kFilterChars = 1024;

CString Utf16Of(const char* pszText)
{
    wchar_t wide[128] = {};
    ::MultiByteToWideChar(CP_ACP, 0, pszText, -1, wide, 127);
    return CString(wide);
}

// "Cannot open file:", the path and why.
void ShowCannotOpenNotice(CWnd* pOwner, const CString& strPath, const CString& strReason)
{
    CString text;
    text.Format(_T("%s\n%s\n%s"), (LPCTSTR)GetLangString(5011, _T("Cannot open file:")), (LPCTSTR)strPath,
                (LPCTSTR)strReason);
    SkinlessMessageBox(pOwner, text, NULL, MB_OK | MB_ICONWARNING);
}

// A probe that gave no answer within the request bound, or that the encoder gave up within its
// own (`strReason`, its words): the file is named, and why it was not added, rather than a decoder
// being blamed.
void ShowProbeUnfinishedNotice(CWnd* pOwner, const CString& strPath, const CString& strReason)
{
    CString text;
    if (strReason.IsEmpty())
        text.Format(_T("%s %u %s\n%s\n%s"),
                    (LPCTSTR)GetLangString(4720, _T("The probe of this file did not finish within")),
                    static_cast<unsigned>(EncoderProxyClient::s_nRequestTimeoutMs / 1000),
                    (LPCTSTR)GetLangString(4721, _T("seconds:")), (LPCTSTR)strPath,
                    (LPCTSTR)GetLangString(4722, _T("It was not added. Reading it never ended: it may be a pipe or a ")
                                                 _T("device, or lie on a drive that does not answer. Please check the ")
                                                 _T("file, or copy it to a local folder, and add it again.")));
    else
        text.Format(_T("%s\n%s\n%s %s.\n%s"), (LPCTSTR)GetLangString(4742, _T("The probe of this file was given up:")),
                    (LPCTSTR)strPath, (LPCTSTR)GetLangString(4743, _T("The encoder says:")), (LPCTSTR)strReason,
                    (LPCTSTR)GetLangString(4744, _T("It was not added. Please check the file, or copy it to a local ")
                                                 _T("folder, and add it again.")));
    SkinlessMessageBox(pOwner, text, NULL, MB_OK | MB_ICONWARNING);
}

// The files of an add that a close kept from their probe: counted and named, as the drops still
// waiting are, so that the log says what was not added and why.
void LogFilesCancelledByClose(const CStringArray& paths, int nFrom)
{
    const int left = static_cast<int>(paths.GetSize()) - nFrom;
    if (left <= 0) return;
    LogPrintf(LOG_LEVEL_INFO, _T("Add of %d file(s) cancelled: the window closed before they were probed\n"), left);
    for (int i = nFrom; i < paths.GetSize(); ++i)
        LogPrintf(LOG_LEVEL_INFO, _T("Add File:%s Cancelled: the window closed before its probe\n"), (LPCTSTR)paths[i]);
}

// Adds the paths in order until the window goes (`bReady`: the add's encoder started). Each file is
// counted off as it ends (AddSourceFile).
void AddFilesInOrder(CreelmillDlg* dlg, const CStringArray& paths, BOOL bReady)
{
    int next = 0;
    for (; bReady && next < paths.GetSize() && !dlg->m_bAddStopping; ++next) dlg->AddSourceFile(paths[next], 1);
    if (dlg->m_bAddStopping) LogFilesCancelledByClose(paths, next);
    ::InterlockedExchange(&dlg->m_nAddFilesLeft, 0);
}

// A file of the add counted as still being added until it ends: counted off as soon as it is
// refused, before its notice, which waits for the user while a job's end box counts what is still
// to come; a file that becomes a row is counted off by the window's thread as it appends the row.
class AddingCount
{
public:
    explicit AddingCount(volatile LONG& left) : m_left(left) {}
    ~AddingCount() { Off(); }
    AddingCount(const AddingCount&) = delete;
    AddingCount& operator=(const AddingCount&) = delete;
    void Off()
    {
        if (m_counted) return;
        m_counted = true;
        ::InterlockedDecrement(&m_left);
    }
    // The row's append has counted it off.
    void TakenByRow() { m_counted = true; }

private:
    volatile LONG& m_left;
    bool m_counted = false;
};

struct ComScope
{
    HRESULT hr = ::CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    ~ComScope()
    {
        if (SUCCEEDED(hr)) ::CoUninitialize();
    }
};

} // namespace

UINT AddFilesThreadProc(LPVOID pParam)
{
    CreelmillDlg* dlg = static_cast<CreelmillDlg*>(pParam);
    dlg->m_bAddBusy = 1;
    // The encoder starts here, not on the main window: under Wine a start takes a second or more.
    if (!dlg->m_encoderPool.RestartEncoders(&dlg->m_bAddStopping))
    {
        if (!dlg->m_bAddStopping) dlg->ShowEncoderSetupError();
    }
    else
    {
        // The explorer-style dialog uses the shell's objects on this thread.
        ComScope com;
        wchar_t filter[kFilterChars] = {};
        const CString allName = GetLangSectionString(_T("MainDialog"), 7050, _T("All Supported Video Media Format"));
        _snwprintf(filter, kFilterChars - 1, kOpenFileFilter, (LPCTSTR)allName);
        for (wchar_t* p = filter; *p != 0; ++p)
            if (*p == L'|') *p = 0;

        CStringArray paths;
        if (ShowSourceFileDialog(dlg->GetSafeHwnd(), filter, g_szOpenFileBuffer, OPEN_FILE_BUFFER_CHARS, paths) ==
                SOURCE_DIALOG_CHOSEN &&
            !dlg->m_bAddStopping)
        {
            dlg->SendMessage(WM_SHOW_LOADING, 1, 0);
            ::InterlockedExchange(&dlg->m_nAddFilesLeft, static_cast<LONG>(paths.GetSize()));
            AddFilesInOrder(dlg, paths, TRUE);
            ::InterlockedExchange(&dlg->m_bAddingRows, 0);
            dlg->SendMessage(WM_HIDE_LOADING, 0, 0);
        }
    }
    ::InterlockedExchange(&dlg->m_bAddingRows, 0);
    dlg->m_encoderPool.RemoveAllEncoders();
    dlg->m_bAddBusy = 0;
    // After the flag: from this line on a new Add or drop is taken.
    LogPrintf(LOG_LEVEL_INFO, _T("Add files ended\n"));
    dlg->PostMessage(WM_TAKE_DEFERRED_DROPS, 0, 0);
    return 0;
}

UINT DropFilesThreadProc(LPVOID pParam)
{
    CreelmillDlg* dlg = static_cast<CreelmillDlg*>(pParam);
    dlg->m_bAddBusy = 1;
    CEncoderProxyPool& pool = *dlg->m_pAddPool;
    // The busy window has shown since the drop (OnDropFiles) while the encoder starts here.
    const BOOL ready = pool.RestartEncoders(&dlg->m_bAddStopping);
    AddFilesInOrder(dlg, dlg->m_droppedFiles, ready);
    ::InterlockedExchange(&dlg->m_bAddingRows, 0);
    dlg->SendMessage(WM_HIDE_LOADING, 0, 0);
    if (!ready && !dlg->m_bAddStopping) dlg->ShowEncoderSetupError();
    pool.RemoveAllEncoders();
    dlg->m_droppedFiles.RemoveAll();
    dlg->m_bAddBusy = 0;
    LogPrintf(LOG_LEVEL_INFO, _T("Add files ended\n"));
    // Drops made meanwhile waited for this one.
    dlg->PostMessage(WM_TAKE_DEFERRED_DROPS, 0, 0);
    return 0;
}

void CreelmillDlg::OnAddFiles()
{
    if (AskWindowInput(INPUT_ADD).outcome != INPUT_TAKEN) return;
    OnStopPlay();
    StartAddWorker(AddFilesThreadProc);
}

void CreelmillDlg::OnDropFiles(HDROP hDropInfo)
{
    CStringArray dropped;
    const UINT count = ::DragQueryFileW(hDropInfo, 0xFFFFFFFF, NULL, 0);
    for (UINT i = 0; i < count; ++i)
    {
        // Whole, whatever its length: a path cut short would name another file. One too long for
        // the encoder is refused with a notice when it is added.
        const UINT chars = ::DragQueryFileW(hDropInfo, i, NULL, 0);
        CString path;
        ::DragQueryFileW(hDropInfo, i, path.GetBuffer(chars + 1), chars + 1);
        path.ReleaseBuffer();
        dropped.Add(path);
    }
    ::DragFinish(hDropInfo);
    if (dropped.GetSize() == 0) return;
    // A drop is never lost: while an add runs, a box waits for an answer or Start checks the job,
    // its files wait (after any that wait already) and are added once that state ends.
    const WindowInputDecision decision = AskWindowInput(INPUT_DROP);
    if (decision.outcome != INPUT_TAKEN || m_deferredDrops.GetSize() > 0)
    {
        m_deferredDrops.Append(dropped);
        // Taken by the state, but behind files that wait already: it waits with them.
        const wchar_t* why =
            decision.outcome == INPUT_TAKEN ? L"earlier dropped files wait" : WindowInputReasonText(decision.reason);
        LogPrintf(LOG_LEVEL_INFO, _T("Drop of %d file(s) deferred: %s; %d file(s) wait to be added\n"),
                  static_cast<int>(dropped.GetSize()), why, static_cast<int>(m_deferredDrops.GetSize()));
        TakeDeferredDrops();
        return;
    }
    StartDrop(dropped);
}

void CreelmillDlg::StartDrop(const CStringArray& paths)
{
    m_droppedFiles.Copy(paths);
    // Counted from here, so that a job's end box never misses them.
    ::InterlockedExchange(&m_nAddFilesLeft, static_cast<LONG>(paths.GetSize()));
    // While a job runs (no preview plays then) the drop only adds its rows: the job's processes
    // are the main pool's, so the files are probed through a pool of their own.
    CEncoderProxyPool* pool = &m_encoderPool;
    if (IsJobRunning())
        pool = &m_dropPool;
    else
        OnStopPlay();
    // Busy from the drop on: the worker first starts the encoder, which takes a while. During a job
    // the window stays usable meanwhile, so that Stop and the rows' progress stay within reach.
    OnShowLoading(1, IsJobRunning() ? 1 : 0);
    if (!StartAddWorker(DropFilesThreadProc, pool))
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("The drop's worker could not start: %d file(s) not added\n"),
                  static_cast<int>(paths.GetSize()));
        ::InterlockedExchange(&m_nAddFilesLeft, 0);
        OnHideLoading(0, 0);
    }
}

BOOL CreelmillDlg::StartAddWorker(AFX_THREADPROC pfnWorker, CEncoderProxyPool* pPool)
{
    // The previous worker has cleared the busy flag before its last lines: it is ending or gone.
    if (m_pAddThread != NULL)
    {
        if (::WaitForSingleObject(m_pAddThread->m_hThread, ADD_WORKER_START_WAIT_BOUND_MS) == WAIT_OBJECT_0)
            delete m_pAddThread;
        else
        {
            LogPrintf(LOG_LEVEL_INFO,
                      _T("The previous add worker had not ended within %u s (the add worker's start wait): its ")
                      _T("thread is kept until it has ended\n"),
                      ADD_WORKER_START_WAIT_BOUND_MS / 1000);
            m_endingAddThreads.push_back(m_pAddThread);
        }
        m_pAddThread = NULL;
    }
    FreeEndedAddWorkers(0);
    // Set here as well as by the worker, so that an Add or a drop that arrives before the worker
    // runs is ignored too.
    m_bAddBusy = 1;
    ::InterlockedExchange(&m_bAddingRows, 1);
    // A Cancel of the previous add's busy window is done with.
    ::InterlockedExchange(&m_bAddStopping, 0);
    ::InterlockedExchange(&m_bSkipProbe, PROBE_NOT_RUNNING);
    m_pAddPool = pPool != NULL ? pPool : &m_encoderPool;
    m_pAddThread = AfxBeginThread(pfnWorker, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (m_pAddThread == NULL)
    {
        m_bAddBusy = 0;
        ::InterlockedExchange(&m_bAddingRows, 0);
        return FALSE;
    }
    m_pAddThread->m_bAutoDelete = FALSE;
    m_pAddThread->ResumeThread();
    return TRUE;
}

void CreelmillDlg::ShowEncoderSetupError()
{
    CString text;
    text.Format(_T("%s\n%s"), (LPCTSTR)GetLangString(4010, _T("Encoder Proxy setup error!")),
                (LPCTSTR)GetLangString(4012, _T("Please reinstalled this software, or contact Support.")));
    SkinlessAfxMessageBox(text, MB_OK);
}

namespace
{
BOOL CALLBACK CancelWorkerWindow(HWND hWnd, LPARAM)
{
    // The open-file dialog and the notices all end on Cancel.
    ::PostMessageW(hWnd, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}
} // namespace

void CreelmillDlg::EndAddWorker()
{
    const DWORD start = ::GetTickCount();
    CWinThread* running = NULL;
    if (m_pAddThread != NULL)
    {
        ::InterlockedExchange(&m_bAddStopping, 1);
        ::InterlockedExchange(&m_bSkipProbe, 1);
        const HANDLE thread = m_pAddThread->m_hThread;
        const DWORD threadId = m_pAddThread->m_nThreadID;
        // The worker sends this window its rows while it ends: sent messages are let through.
        while (::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT &&
               ::GetTickCount() - start < ADD_WORKER_CLOSE_WAIT_BOUND_MS)
        {
            ::EnumThreadWindows(threadId, CancelWorkerWindow, 0);
            ::MsgWaitForMultipleObjects(1, &thread, FALSE, 100, QS_SENDMESSAGE);
            MSG msg;
            ::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        if (::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0)
            delete m_pAddThread;
        else
        {
            LogPrintf(LOG_LEVEL_INFO,
                      _T("The add worker had not ended within %u s of the close (the add worker's close wait): ")
                      _T("its thread is left to end with the program\n"),
                      ADD_WORKER_CLOSE_WAIT_BOUND_MS / 1000);
            running = m_pAddThread;
        }
        m_pAddThread = NULL;
    }
    // Earlier workers had only their last lines left: they share what is left of the bound.
    const DWORD spent = ::GetTickCount() - start;
    FreeEndedAddWorkers(spent < ADD_WORKER_CLOSE_WAIT_BOUND_MS ? ADD_WORKER_CLOSE_WAIT_BOUND_MS - spent : 0);
    if (!m_endingAddThreads.empty())
        LogPrintf(LOG_LEVEL_INFO,
                  _T("%d earlier add worker(s) had not ended by the close (the add worker's close wait): left to ")
                  _T("end with the program\n"),
                  static_cast<int>(m_endingAddThreads.size()));
    if (running != NULL) m_endingAddThreads.push_back(running);
}

void CreelmillDlg::FreeEndedAddWorkers(DWORD nWaitMs)
{
    const DWORD start = ::GetTickCount();
    for (auto it = m_endingAddThreads.begin(); it != m_endingAddThreads.end();)
    {
        const DWORD spent = ::GetTickCount() - start;
        if (::WaitForSingleObject((*it)->m_hThread, spent < nWaitMs ? nWaitMs - spent : 0) == WAIT_OBJECT_0)
        {
            delete *it;
            it = m_endingAddThreads.erase(it);
        }
        else
            ++it;
    }
}

BOOL CreelmillDlg::AddSourceFile(CString strPath, int bShowNotices)
{
    AddingCount adding(m_nAddFilesLeft);
    const HCURSOR previous = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    struct CursorBack
    {
        HCURSOR cursor;
        ~CursorBack() { ::SetCursor(::LoadCursor(NULL, IDC_ARROW)); }
    } cursorBack{previous};

    // The encoder's records hold paths of at most 259 characters.
    if (strPath.GetLength() > SOURCE_PATH_MAX_CHARS)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("Add File:%s Failed the path is too long (%d characters)\n"), (LPCTSTR)strPath,
                  strPath.GetLength());
        adding.Off();
        if (bShowNotices) SkinlessMessageBox(this, TooLongPathNotice(strPath), NULL, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // The encoder takes its input path in the 8-bit code page: a file whose name does not pass that
    // way is passed by its short name; without one that passes it would be converted as another
    // file, or not at all.
    CStringA encoderName;
    if (!EncoderInputName(strPath, encoderName))
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("Add File:%s Failed the path cannot be passed to the encoder\n"),
                  (LPCTSTR)strPath);
        adding.Off();
        ShowPathHint(strPath, bShowNotices);
        return FALSE;
    }

    // A folder (dropped: the open-file dialog offers none) is not opened, which the system would
    // refuse as "Access denied": it is named as a folder.
    const DWORD attributes = ::GetFileAttributesW(strPath);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("Add File:%s Failed it is a folder\n"), (LPCTSTR)strPath);
        adding.Off();
        if (bShowNotices)
        {
            CString text;
            text.Format(_T("%s\n%s\n%s"), (LPCTSTR)GetLangString(4697, _T("A folder cannot be added:")),
                        (LPCTSTR)strPath,
                        (LPCTSTR)GetLangString(4698, _T("Please add the video files it holds instead.")));
            SkinlessMessageBox(this, text, NULL, MB_OK | MB_ICONWARNING);
        }
        return FALSE;
    }
    // A file that cannot be opened (gone, locked, no permission) is no matter of decoders: it is
    // named with the system's reason, and the download notice stays for files no decoder reads.
    const HANDLE file = ::CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
    {
        const DWORD error = ::GetLastError();
        LogPrintf(LOG_LEVEL_ERROR, _T("Add File:%s Failed the file cannot be opened, error %u\n"), (LPCTSTR)strPath,
                  static_cast<unsigned>(error));
        adding.Off();
        ShowOpenFailure(strPath, error, bShowNotices);
        return FALSE;
    }
    ::CloseHandle(file);

    struCMediaInfo* pReply = NULL;
    // The busy window's Cancel gives up this file's probe, the close every wait (a probe of a
    // file that never ends, such as a pipe, is also given up after the request bound). The probe
    // is under way from here to its end, and a Cancel counts only then; a close that came before
    // it gives it up at once.
    ::InterlockedExchange(&m_bSkipProbe, 0);
    if (m_bAddStopping) ::InterlockedExchange(&m_bSkipProbe, 1);
    const BOOL probed = m_pAddPool->CheckMediaFile(strPath, _T(""), &pReply, &m_bSkipProbe) && pReply != NULL;
    const BOOL skipped = ::InterlockedExchange(&m_bSkipProbe, PROBE_NOT_RUNNING) == 1;
    if (!probed && m_bAddStopping)
    {
        // The close gave the probe up: no fault of the file.
        LogPrintf(LOG_LEVEL_INFO, _T("Add File:%s Cancelled: the window closed during its probe\n"), (LPCTSTR)strPath);
        return FALSE;
    }
    if (!probed)
    {
        if (m_pAddPool->GetLastProbeOutcome() != EncoderProxyClient::REQUEST_UNFINISHED)
        {
            LogPrintf(LOG_LEVEL_ERROR, _T("Add File:%s Failed encoder proxy crashed\n"), (LPCTSTR)strPath);
            adding.Off();
            ShowCodecHint(strPath, bShowNotices && !m_bAddStopping);
            return FALSE;
        }
        LogPrintf(LOG_LEVEL_ERROR, _T("Add File:%s Failed the probe did not finish\n"), (LPCTSTR)strPath);
        adding.Off();
        if (skipped)
        {
            // The user gave this file up: the pool ended its process with the probe, and the
            // next file needs a fresh one.
            m_pAddPool->AddEncoderProxy(&m_bAddStopping);
            return FALSE;
        }
        if (bShowNotices) ShowProbeUnfinishedNotice(this, strPath, m_pAddPool->GetLastProbeGivenUpReason());
        return FALSE;
    }
    // The reply lives in the client's record: keep a copy before anything else uses the client.
    std::unique_ptr<struCMediaInfo> info(new struCMediaInfo(*pReply));
    info->szSrcVideoCodec[sizeof(info->szSrcVideoCodec) - 1] = 0;
    info->szSrcAudioCodec[sizeof(info->szSrcAudioCodec) - 1] = 0;
    ClampMediaDetail(info->detail);
    if (info->bSupported == 0)
    {
        // A file whose container is known but cannot be read is damaged: no decoder helps it.
        if (info->bDamaged)
        {
            LogPrintf(LOG_LEVEL_INFO, _T("Add File:%s Failed the file is damaged\n"), (LPCTSTR)strPath);
            adding.Off();
            if (bShowNotices)
                ShowCannotOpenNotice(this, strPath,
                                     GetLangString(5013, _T("The file is damaged: it is cut short or part of it is ")
                                                         _T("missing, so it cannot be read.")));
            return FALSE;
        }
        // No decoder helps a file that holds no video or audio at all: it is named as what it is.
        if (info->detail.nVideoStreams == 0 && info->detail.nAudioStreams == 0)
        {
            LogPrintf(LOG_LEVEL_INFO, _T("Add File:%s Failed the file holds no video or audio stream\n"),
                      (LPCTSTR)strPath);
            adding.Off();
            if (bShowNotices)
                ShowCannotOpenNotice(
                    this, strPath,
                    GetLangString(5012, _T("It holds no video or audio stream: it is not a media file.")));
            return FALSE;
        }
        LogPrintf(LOG_LEVEL_INFO, _T("Add File:%s Failed the file is not supported\n"), (LPCTSTR)strPath);
        adding.Off();
        ShowCodecHint(strPath, bShowNotices);
        return FALSE;
    }
    const CString videoCodec = Utf16Of(info->szSrcVideoCodec);
    const CString audioCodec = Utf16Of(info->szSrcAudioCodec);
    LogPrintf(LOG_LEVEL_INFO, _T("Add File:%s Successful, filetype:%d, codec:%s\n"), (LPCTSTR)strPath,
              info->nFileFormat, (LPCTSTR)videoCodec);
    if (IsNoVideoSource(info->nFileFormat, info->szSrcVideoCodec)) info->bHasVideo = 0;

    struCSourceInfo* source = new struCSourceInfo;
    source->m_strSourcePath = strPath;
    source->m_dDuration = FiniteOrZero(info->dDuration);
    source->m_dSelectedLength = source->m_dDuration;
    source->m_dTrimStart = FiniteOrZero(info->fStartTime);
    source->m_dTrimEnd = source->m_dTrimStart + source->m_dDuration;
    source->m_nWidth = info->nWidth;
    source->m_nHeight = info->nHeight;
    source->m_strStatus = GetLangSectionString(_T("MainDialog"), 7036, _T("Ready"));
    source->m_nFileFormat = info->nFileFormat;
    source->m_fProbeValue = static_cast<float>(FiniteOrZero(info->fProbeValue));
    source->m_bChecked = 1;
    source->m_bHasVideo = info->bHasVideo;
    source->m_rcCrop.left = 0;
    source->m_rcCrop.top = 0;
    source->m_rcCrop.right = info->nWidth;
    source->m_rcCrop.bottom = info->nHeight;
    lstrcpynW(source->m_szSubtitleFont, g_appSetting.m_strSubtitleFont, 260);
    source->m_nAudioTracks = SourceTrackCount(info->nAudioTracks);
    source->m_nDefaultTrack = SourceDefaultTrack(info->nAudioTracks, info->nDefaultTrack);
    LogPrintf(LOG_LEVEL_INFO, _T("Add media, audio tracks:%d, default:%d.\n"), source->m_nAudioTracks,
              source->m_nDefaultTrack);
    memcpy(source->m_nTrackIds, info->nTrackIds, sizeof(source->m_nTrackIds));
    source->m_nSelectedTrack = source->m_nDefaultTrack;
    LogPrintf(LOG_LEVEL_INFO, _T("Add media, audio tracks:%d, default:%d.\n"), source->m_nAudioTracks,
              source->m_nSelectedTrack);
    memcpy(source->m_szVideoCodec, info->szSrcVideoCodec, sizeof(source->m_szVideoCodec));
    memcpy(source->m_szAudioCodec, info->szSrcAudioCodec, sizeof(source->m_szAudioCodec));
    source->m_detail = info->detail;
    source->m_fFrameRate = SnapSourceFrameRate(info->nFileFormat, info->szSrcVideoCodec, info->fFrameRate);

    source->m_fAspect = SourceAspect(info->fAspect, info->nWidth, info->nHeight);
    // The streams the probe found: a file without sound has none, though its record counts one track.
    LogPrintf(LOG_LEVEL_INFO,
              _T("Get Media info, fps:%f, size:%dx%d, duration:%f, bitrate:%d,\nSupport:%d, fileSize:%f, ")
              _T("aspect:%f, audio streams:%d, default streams:%d,\nfileFMT:%d, VC:%s, AC:%s;\n"),
              source->m_fFrameRate, source->m_nWidth, source->m_nHeight, source->m_dDuration, info->nBitrate,
              info->bSupported ? 1 : 0, FiniteOrZero(info->fFileSize), source->m_fAspect,
              std::max(0, info->nAudioTracks), source->m_nDefaultTrack, source->m_nFileFormat, (LPCTSTR)videoCodec,
              (LPCTSTR)audioCodec);

    // The window's thread names the output and appends the record (the list changes on that
    // thread only, while the job's dispatcher may read it).
    struCRowText* text = new struCRowText;
    memset(text, 0, sizeof(*text));
    lstrcpynW(text->szInput, GetFileNameFromPath(strPath), 260);
    lstrcpynW(text->szInfo, FormatSourceInfo(source), 200);
    lstrcpynW(text->szStatus, source->m_strStatus, 100);
    if (SendMessage(WM_ADD_SOURCE_ROW, reinterpret_cast<WPARAM>(text), reinterpret_cast<LPARAM>(source)) == 0)
    {
        delete text;
        delete source;
        return FALSE;
    }
    adding.TakenByRow();
    return TRUE;
}

void CreelmillDlg::ShowCodecHint(CString strPath, int bShow)
{
    if (!bShow) return;
    BOOL codecInstalled = FALSE;
    HKEY key = NULL;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Reelmill\\codec\\path", 0, KEY_READ, &key) == ERROR_SUCCESS)
    {
        wchar_t value[513] = {};
        DWORD bytes = 1024;
        DWORD type = 0;
        if (::RegQueryValueExW(key, L"path", NULL, &type, reinterpret_cast<BYTE*>(value), &bytes) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ))
        {
            value[512] = 0;
            codecInstalled = value[0] != 0 && ::GetFileAttributesW(value) != INVALID_FILE_ATTRIBUTES;
        }
        ::RegCloseKey(key);
    }
    if (codecInstalled)
    {
        CDisplayUnsupportInfo notice(strPath, this);
        notice.DoModal();
    }
    else
    {
        CDownloadDecoderDlg notice(strPath, this);
        notice.DoModal();
    }
}

void CreelmillDlg::ShowPathHint(CString strPath, int bShow)
{
    if (!bShow) return;
    CString text;
    text.Format(_T("%s\n%s\n%s"), (LPCTSTR)GetLangString(5000, _T("Cannot support file:")), (LPCTSTR)strPath,
                (LPCTSTR)GetLangString(5010, _T("Its name cannot be written in this system's code page: please ")
                                             _T("rename the file or its folder and add it again.")));
    SkinlessMessageBox(this, text, NULL, MB_OK | MB_ICONWARNING);
}

void CreelmillDlg::ShowOpenFailure(CString strPath, DWORD dwError, int bShow)
{
    if (!bShow) return;
    CString reason;
    LPWSTR buffer = NULL;
    if (::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         NULL, dwError, 0, reinterpret_cast<LPWSTR>(&buffer), 0, NULL) != 0 &&
        buffer != NULL)
        reason = buffer;
    if (buffer != NULL) ::LocalFree(buffer);
    reason.TrimRight();
    if (reason.IsEmpty()) reason.Format(_T("Error %u."), static_cast<unsigned>(dwError));
    ShowCannotOpenNotice(this, strPath, reason);
}

CString CreelmillDlg::MakeUniqueOutputName(CString strPath, const struCSourceInfo* pOwner)
{
    COutputNameSet rows;
    for (int i = 0; i < m_sources.GetSize(); ++i)
        if (m_sources[i] != pOwner) rows.Add(m_sources[i]->m_strOutputPath);
    // The disk is asked only about names no row has.
    return FirstFreeOutputPath(
        strPath, [&rows](const CString& candidate)
        { return rows.Contains(candidate) || ::GetFileAttributesW(candidate) != INVALID_FILE_ATTRIBUTES; });
}

void CreelmillDlg::RecomputeOutputNames()
{
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    const CString ext = profile != NULL ? profile->m_strExt : CString();
    // Each name is kept apart from the names given before it, so that two sources with one base
    // name from different folders never convert into one file.
    COutputNameSet given;
    for (int i = 0; i < m_sources.GetSize(); ++i)
    {
        const CString plain = PlainOutputPath(g_appSetting.OutputFolder(), m_sources[i]->m_strSourcePath, ext);
        m_sources[i]->m_strOutputPath =
            FirstFreeOutputPath(plain, [&given](const CString& candidate) { return given.Contains(candidate); });
        given.Add(m_sources[i]->m_strOutputPath);
    }
}

BOOL CreelmillDlg::MakeOutputNamesUnique()
{
    // A ticked row whose output exists, or that an earlier ticked row already converts into,
    // moves to its next free name.
    COutputNameSet ticked;
    for (int i = 0; i < m_sources.GetSize(); ++i)
    {
        struCSourceInfo* source = m_sources[i];
        if (!source->m_bChecked) continue;
        if (ticked.Contains(source->m_strOutputPath) ||
            ::GetFileAttributesW(source->m_strOutputPath) != INVALID_FILE_ATTRIBUTES)
            source->m_strOutputPath = MakeUniqueOutputName(source->m_strOutputPath, source);
        ticked.Add(source->m_strOutputPath);
    }
    RefreshSourceRow();
    return TRUE;
}

LRESULT CreelmillDlg::OnOutputFolderChanged(WPARAM, LPARAM)
{
    CString folder;
    m_outputFolderEdit.GetWindowText(folder);
    // The settings keep a folder longer than their field whole, as the field shows it.
    g_appSetting.SetOutputFolder(folder);
    g_appSetting.SetDvdFolder(DvdFolderFor(folder));
    RecomputeOutputNames();
    return 0;
}
