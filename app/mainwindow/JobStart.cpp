// Starting a job and running it: the Start command with its checks in their fixed order, the size
// and DVD-folder checks, the dispatcher thread that hands ticked sources to idle encoder
// processes, the Pause and Stop buttons, and the progress reports that update the rows and
// replace each process after its file.
#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>
#include "app/dialogs/LoadingDlg.h"
#include "app/mainwindow/MainWindowHelpers.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/dialogs/SourceFileDialog.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "app/job/EncodeGeometry.h"
#include "app/job/JobFailure.h"
#include "app/job/TaskFiles.h"
#include "app/job/SourceInfo.h"
#include "app/job/SourceRules.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"
#include "profiles/ProfileManager.h"

namespace
{

const int DVD_PROFILE_ID = 10;
const int MAX_COMBINED_ROWS = 50;
// One title set of a DVD holds at most 99 titles.
const int MAX_DVD_TITLES = 99;
const UINT REFRESH_INTERVAL_MS = 1500;
// The dispatcher's poll interval, and its pause after a poll that freed a process (the
// user-interface thread meanwhile finishes replacing the process of the last file).
const DWORD DISPATCH_POLL_MS = 2000;
const DWORD DISPATCH_RELEASE_MS = 1000;
// The job's processes start in the background (several seconds each under Wine on a busy
// machine): before each source the dispatcher waits for one of them to be up, looking every
// 50 ms, as long as a start may take, instead of finding no idle process and failing.
const DWORD REPLACEMENT_SLICE_MS = 50;
// The processes a task is given to before its row fails for want of one that takes it: the one it
// was given, a spare that may have been frozen with it, and one started for it.
const int TASK_TRIES = 3;
// The longest the window waits for its messages while the DVD folder is scanned.
const ULONGLONG DVD_SCAN_PUMP_MS = 10;

bool IsDvdJob() { return g_profileManager.GetCurrentProfileID() == DVD_PROFILE_ID; }

void AppendBackslash(wchar_t* pszFolder)
{
    const size_t length = wcslen(pszFolder);
    if (length > 0 && pszFolder[length - 1] != L'\\' && length + 1 < APP_SETTING_TEXT_CHARS)
    {
        pszFolder[length] = L'\\';
        pszFolder[length + 1] = 0;
    }
}

// The text up to and including the first backslash; the whole text when there is none.
CString RootOf(const CString& strFolder)
{
    const int slash = strFolder.Find(_T('\\'));
    return slash < 0 ? strFolder : strFolder.Left(slash + 1);
}

BOOL FreeMegabytes(const CString& strRoot, ULONGLONG& nFreeMB)
{
    ULARGE_INTEGER available;
    if (!::GetDiskFreeSpaceExW(strRoot, &available, NULL, NULL))
    {
        CString text;
        text.Format(_T("%s %s %s"), (LPCTSTR)GetLangString(7025, _T("Infinite")), (LPCTSTR)strRoot,
                    (LPCTSTR)GetLangString(4075, _T("Capability")));
        SkinlessAfxMessageBox(text, MB_OK);
        return FALSE;
    }
    nFreeMB = available.QuadPart / 1048576;
    return TRUE;
}

BOOL FileExists(const CString& strPath) { return ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES; }

// Why no job can start without a current profile: the profile folder, named, is missing (a
// restart would find it missing again) or holds nothing that loads; and what mends it.
CString NoProfileNotice(const CString& strFolder)
{
    CString text;
    if (CreelmillDlg::GetPathKind(strFolder) != 2)
        text.Format(_T("%s\n%s\n%s"), (LPCTSTR)GetLangString(4726, _T("The folder of the output profiles is missing:")),
                    (LPCTSTR)strFolder,
                    (LPCTSTR)GetLangString(4727, _T("Without it no output format can be chosen and no conversion ")
                                                 _T("can start. Please reinstall the program to put the folder ")
                                                 _T("back, then start it again.")));
    else
        text.Format(_T("%s\n%s\n%s"),
                    (LPCTSTR)GetLangString(4672, _T("The output profiles could not be loaded from the folder:")),
                    (LPCTSTR)strFolder,
                    (LPCTSTR)GetLangString(4673,
                                           _T("It is missing or cannot be read, so no output format can be ")
                                           _T("chosen and no conversion can start. Please reinstall the program.")));
    return text;
}

// Whether a file can be written in the folder (ending with a backslash): a file of its own, made
// and removed again (a name that exists is never touched). The system's error code when not.
BOOL CanWriteInFolder(const CString& strFolder, DWORD& dwError)
{
    dwError = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        CString probe;
        probe.Format(_T("%sReelmill_write_check_%lu_%d.tmp"), (LPCTSTR)strFolder, ::GetCurrentProcessId(), attempt);
        HANDLE file = ::CreateFileW(probe, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, NULL);
        if (file == INVALID_HANDLE_VALUE)
        {
            dwError = ::GetLastError();
            if (dwError == ERROR_FILE_EXISTS || dwError == ERROR_ALREADY_EXISTS) continue;
            return FALSE;
        }
        const char byte = 0;
        DWORD written = 0;
        const BOOL ok = ::WriteFile(file, &byte, 1, &written, NULL) && written == 1;
        if (!ok) dwError = ::GetLastError();
        ::CloseHandle(file);
        if (FileExists(probe)) ::DeleteFileW(probe);
        return ok;
    }
    return FALSE;
}

// Why the output folder is not there: the folder of its path that could not be created
// (`strNotMade`) and the system's reason; the plain refusal when nothing failed to be created.
CString FolderNotMadeNotice(const CString& strFolder, const CString& strNotMade, DWORD dwError)
{
    CString text;
    if (strNotMade.IsEmpty())
    {
        text.Format(_T("%s %s"), (LPCTSTR)strFolder,
                    (LPCTSTR)GetLangSectionString(_T("MainDialog"), 4050, _T("is not a valid folder!")));
        return text;
    }
    LogPrintf(LOG_LEVEL_ERROR, _T("Folder '%s' could not be created: %s\n"), (LPCTSTR)strNotMade,
              (LPCTSTR)SystemErrorText(dwError));
    text.Format(_T("%s\n%s\n%s\n%s\n(%s)"), (LPCTSTR)GetLangString(4797, _T("The output folder cannot be made:")),
                (LPCTSTR)strFolder, (LPCTSTR)GetLangString(4798, _T("This folder in its path could not be created:")),
                (LPCTSTR)strNotMade, (LPCTSTR)SystemErrorText(dwError));
    return text;
}

// Refuses a folder the job cannot write in, with a message naming it.
BOOL CheckFolderWritable(const CString& strFolder)
{
    DWORD error = ERROR_SUCCESS;
    if (CanWriteInFolder(strFolder, error)) return TRUE;
    LogPrintf(LOG_LEVEL_ERROR, _T("Folder '%s' is not writable (error %lu), convert process quit\n"),
              (LPCTSTR)strFolder, error);
    CString text;
    text.Format(_T("%s\n%s\n%s"), (LPCTSTR)GetLangString(4670, _T("The program cannot write into the folder:")),
                (LPCTSTR)strFolder,
                (LPCTSTR)GetLangString(4671, _T("Please choose another output folder, or allow writing into this ")
                                             _T("one, and start again.")));
    SkinlessAfxMessageBox(text, MB_OK | MB_ICONWARNING);
    return FALSE;
}

// Tells the main window that a row failed without an encoder process to report it (no process
// was idle for it, the process did not take the task, or it ended while converting).
void ReportFailedRow(CreelmillDlg* pDlg, int nRow, int nEncoderId, JobFailureReason reason)
{
    const HWND hMain = pDlg->GetSafeHwnd();
    if (struCSourceInfo* source = pDlg->SourceAt(nRow)) source->m_nFailureReason = reason;
    struCProgressInfo info;
    memset(&info, 0, sizeof(info));
    info.nRow = nRow;
    info.nEncoderId = nEncoderId;
    info.nState = ENCODER_CRASHED;
    ::SendMessageW(hMain, WM_ENCODER_PROGRESS, reinterpret_cast<WPARAM>(&info), 0);
}

} // namespace

// A process that ended while it converted sends no reply, and a conversion that stands still (its
// tool stopped or hung, whether or not its encoder still answers) makes no progress: mark it
// crashed here (a stalled one is also ended), so that its row fails, it is replaced, and the job
// goes on. Run by this window's thread at its refresh tick: a timer's tick comes only once the
// thread has taken every reply that arrived before it, so no verdict is made on reports that
// wait, and a tick that comes late says that the judge itself slept (see the pool).
void CreelmillDlg::JudgeConversions()
{
    if (!g_appSetting.m_bConverting) return;
    CEncoderProxyPool& pool = m_encoderPool;
    const ULONGLONG boundMs = static_cast<ULONGLONG>(g_appSetting.m_nEncoderSilenceSeconds) * 1000;
    std::vector<std::pair<std::pair<int, int>, JobFailureReason>> ended; // ((row, encoder id), why)
    for (const CEncoderProxyPool::StalledConversion& stalled : pool.EndStalledConversions(boundMs))
        ended.push_back(std::make_pair(std::make_pair(stalled.nTaskId, stalled.nEncoderId),
                                       stalled.bSilent ? JOB_FAILURE_ENCODER_STOPPED : JOB_FAILURE_STALLED));
    {
        CSingleLock lock(&pool.GetClientLock(), TRUE);
        for (int k = 0; k < pool.GetCount(); ++k)
        {
            EncoderProxyClient* pClient = pool.GetAt(k);
            const int state = pClient->GetState();
            if (state != ENCODER_CONVERTING && state != ENCODER_PAUSED) continue;
            HANDLE hProcess = pClient->GetProcessHandle();
            if (hProcess != NULL && ::WaitForSingleObject(hProcess, 0) != WAIT_OBJECT_0) continue;
            pClient->SetState(ENCODER_CRASHED);
            LogPrintf(LOG_LEVEL_ERROR, _T("Encoder proxy id:%d ended while converting row %d\n"),
                      pClient->GetEncoderId(), pClient->GetTaskId());
            ended.push_back(std::make_pair(std::make_pair(pClient->GetTaskId(), pClient->GetEncoderId()),
                                           JOB_FAILURE_ENCODER_STOPPED));
        }
    }
    for (const auto& e : ended) ReportFailedRow(this, e.first.first, e.first.second, e.second);
}

namespace
{

// The dispatcher's sleeps, in which it also looks after the starting processes (so that their
// attaching and the start of spares never delay a hand-out). With bWakeOnJoin (the sleep between
// two polls) the sleep ends when a starting process joins the pool: the interval is there for
// conversions to end, and a start is a wait of the program's own, which the job's first sources
// would otherwise pay.
void SleepLookingAfterStarts(CEncoderProxyPool& pool, DWORD dwMs, bool bWakeOnJoin)
{
    const ULONGLONG tEnd = ::GetTickCount64() + dwMs;
    for (ULONGLONG tNow = ::GetTickCount64(); tNow < tEnd; tNow = ::GetTickCount64())
    {
        int nJoined = 0;
        pool.PollStartingEncoders(&nJoined);
        if (bWakeOnJoin && nJoined > 0 && pool.HasIdleEncoder()) return;
        tNow = ::GetTickCount64();
        if (tNow < tEnd) ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(REPLACEMENT_SLICE_MS, tEnd - tNow)));
    }
}

// Until a process is idle, or none is starting and no ended process awaits its replacement (or the
// start-up bound has passed, or a stop is requested). Starting processes join the pool here.
void WaitForReplacement(CEncoderProxyPool& pool)
{
    const ULONGLONG tEnd = ::GetTickCount64() + EncoderProxyClient::s_nStartupTimeoutMs + DISPATCH_POLL_MS;
    for (;;)
    {
        if (pool.HasIdleEncoder()) break;
        pool.PollStartingEncoders();
        if (g_appSetting.m_bStopRequested || pool.HasIdleEncoder() || !pool.IsReplacingEncoder()) break;
        if (::GetTickCount64() >= tEnd)
        {
            LogPrintf(LOG_LEVEL_INFO, _T("No encoder was ready within %u ms (the encoder start bound)\n"),
                      EncoderProxyClient::s_nStartupTimeoutMs + DISPATCH_POLL_MS);
            break;
        }
        PumpMessages();
        ::Sleep(REPLACEMENT_SLICE_MS);
    }
}

int ProcessClockMs() { return static_cast<int>(clock() * 1000 / CLOCKS_PER_SEC); }

// The longest name authoring writes into the DVD folder.
const wchar_t kLongestDvdFile[] = L"VIDEO_TS\\VIDEO_TS.IFO";

// A task of the job, in the order the tasks go out, with the row it is built for: one for each
// ticked row, or in combine mode one for all of them, built for the first.
struct struJobTask
{
    int nRow;
    struTaskOutputs outputs;
};

std::vector<struJobTask> JobTasks(CreelmillDlg* pDlg)
{
    const int splitSeconds = SplitSecondsForOption(g_appSetting.m_nSplitOption);
    const bool dvdParts = g_appSetting.m_bSplitVobs != 0;
    std::vector<struJobTask> tasks;
    std::vector<const struCSourceInfo*> combined;
    int firstRow = -1;
    for (int i = 0; i < pDlg->m_sources.GetSize(); ++i)
    {
        const struCSourceInfo* source = pDlg->m_sources[i];
        if (!source->m_bChecked) continue;
        if (!g_appSetting.m_bCombine)
        {
            tasks.push_back(struJobTask{i, TaskOutputsOf({source}, splitSeconds, dvdParts)});
            continue;
        }
        if (firstRow < 0) firstRow = i;
        combined.push_back(source);
    }
    if (!combined.empty()) tasks.push_back(struJobTask{firstRow, TaskOutputsOf(combined, splitSeconds, dvdParts)});
    return tasks;
}

// Every path of the job that a path field of a record carries or that names a file the job
// writes: the output folder (with the backslash Start gives it), the overlay images, each task's
// files under their final names, and the DVD folder's files. (The unfinished names are given
// only where they fit: AssignUnfinishedNames.)
std::vector<CString> JobRecordPaths(CreelmillDlg* pDlg)
{
    std::vector<CString> paths;
    // The folders as the user gave them: one too long for its field is named whole.
    CString folder = g_appSetting.OutputFolder();
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != _T('\\')) folder += _T('\\');
    paths.push_back(folder);
    int overlays = 0;
    for (int i = 0; i < pDlg->m_sources.GetSize(); ++i)
    {
        const struCSourceInfo* source = pDlg->m_sources[i];
        if (!source->m_bChecked || !source->m_bWatermarkEnabled) continue;
        // The composer takes the first free number: no more than the job has overlays.
        CString overlay;
        overlay.Format(_T("%sTemp_image_%d.Data"), (LPCTSTR)folder, overlays++);
        paths.push_back(overlay);
    }
    for (const struJobTask& task : JobTasks(pDlg))
        for (const CString& file : TaskFinalOutputFiles(task.outputs)) paths.push_back(file);
    if (IsDvdJob())
    {
        CString dvdFolder = g_appSetting.DvdFolder();
        if (dvdFolder.IsEmpty() || dvdFolder[dvdFolder.GetLength() - 1] != _T('\\')) dvdFolder += _T('\\');
        paths.push_back(dvdFolder + kLongestDvdFile);
    }
    return paths;
}

// Moves the outputs of the job's tasks apart: no two tasks write a file of one name (the pieces
// of a split output included), and none writes over a file the folder holds.
void MakeJobOutputsUnique(CreelmillDlg* pDlg)
{
    const std::vector<struJobTask> tasks = JobTasks(pDlg);
    std::vector<struTaskOutputs> outputs;
    std::vector<bool> isTaskRow(pDlg->m_sources.GetSize(), false);
    for (const struJobTask& task : tasks)
    {
        outputs.push_back(task.outputs);
        isTaskRow[task.nRow] = true;
    }
    COutputNameSet otherRows;
    for (int i = 0; i < pDlg->m_sources.GetSize(); ++i)
        if (!isTaskRow[i]) otherRows.Add(pDlg->m_sources[i]->m_strOutputPath);
    MakeJobOutputsDistinct(
        outputs, [&otherRows](const CString& name) { return otherRows.Contains(name); },
        [](const CString& name) { return ::GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES; });
    for (size_t k = 0; k < tasks.size(); ++k)
    {
        struCSourceInfo* source = pDlg->m_sources[tasks[k].nRow];
        if (outputs[k].strOutput == source->m_strOutputPath) continue;
        LogPrintf(LOG_LEVEL_INFO,
                  _T("Output %s shares a name with another file of the job or the folder, written as %s\n"),
                  (LPCTSTR)source->m_strOutputPath, (LPCTSTR)outputs[k].strOutput);
        source->m_strOutputPath = outputs[k].strOutput;
    }
    pDlg->RefreshSourceRow();
}

// Refuses a job with a path that no record carries whole, naming it and the limit, before the
// job writes anything.
BOOL CheckJobPathLengths(CreelmillDlg* pDlg)
{
    const CString tooLong = FirstPathOverRecordLimit(JobRecordPaths(pDlg));
    if (tooLong.IsEmpty()) return TRUE;
    LogPrintf(LOG_LEVEL_ERROR, _T("Path too long (%d characters, at most %d): %s, convert process quit\n"),
              tooLong.GetLength(), RECORD_PATH_MAX_CHARS, (LPCTSTR)tooLong);
    SkinlessAfxMessageBox(JobPathTooLongNotice(tooLong), MB_OK | MB_ICONWARNING);
    return FALSE;
}

// Why a task of the job has no unfinished names: its output, and what to do.
CString NoUnfinishedNameNotice(const CString& strOutput)
{
    CString text;
    text.Format(_T("%s\n%s\n%s"),
                (LPCTSTR)GetLangString(4790, _T("The job cannot start: no free name is left to write this file ")
                                             _T("under while it converts:")),
                (LPCTSTR)strOutput,
                (LPCTSTR)GetLangString(4791, _T("The output folder's path leaves too little room to give each file ")
                                             _T("of the job a name of its own there. Please choose a shorter ")
                                             _T("output folder, or convert fewer files at once, and start again.")));
    return text;
}

// Gives each task of the job the number of the names it writes its files under until it has
// completed, so that no two tasks share one and none is a file already; refuses a job with a task
// for which no such name fits, naming its output, before the job writes anything.
BOOL AssignUnfinishedNames(CreelmillDlg* pDlg)
{
    const std::vector<struJobTask> tasks = JobTasks(pDlg);
    std::vector<struTaskOutputs> outputs;
    for (const struJobTask& task : tasks) outputs.push_back(task.outputs);
    const std::vector<int> numbers =
        JobUnfinishedNumbers(outputs, [](const CString& name) { return FileExists(name); });
    for (size_t k = 0; k < tasks.size(); ++k)
    {
        if (numbers[k] >= 0) continue;
        LogPrintf(LOG_LEVEL_ERROR, _T("No free unfinished name for %s, convert process quit\n"),
                  (LPCTSTR)tasks[k].outputs.strOutput);
        SkinlessAfxMessageBox(NoUnfinishedNameNotice(tasks[k].outputs.strOutput), MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    for (size_t k = 0; k < tasks.size(); ++k)
    {
        struCSourceInfo* source = pDlg->m_sources[tasks[k].nRow];
        source->m_taskOutputs = tasks[k].outputs;
        source->m_nUnfinishedNumber = numbers[k];
    }
    return TRUE;
}

// The rows whose ticks count: while a job runs, the rows it started with.
int TickableRows(const CreelmillDlg& dlg)
{
    const int rows = static_cast<int>(dlg.m_sources.GetSize());
    return dlg.IsJobRunning() ? std::min(dlg.m_nJobRowCount, rows) : rows;
}

} // namespace

void CreelmillDlg::DeleteOverlayFile(struCSourceInfo* pSource)
{
    if (pSource->m_strOverlayFile.IsEmpty()) return;
    LogPrintf(LOG_LEVEL_INFO, _T("Delete watermark File:%s;\n"), (LPCTSTR)pSource->m_strOverlayFile);
    ::DeleteFileW(pSource->m_strOverlayFile);
    pSource->m_strOverlayFile.Empty();
}

int CreelmillDlg::CountCheckedSources()
{
    CSingleLock lock(&m_sourcesLock, TRUE);
    int count = 0;
    for (int i = 0; i < TickableRows(*this); ++i)
        if (m_sources[i]->m_bChecked) ++count;
    return count;
}

int CreelmillDlg::GetCheckedSourceIndex(int n)
{
    if (n < 0) return -1;
    CSingleLock lock(&m_sourcesLock, TRUE);
    for (int i = 0; i < TickableRows(*this); ++i)
        if (m_sources[i]->m_bChecked && n-- == 0) return i;
    return -1;
}

std::vector<struCSourceInfo*> CreelmillDlg::JobCheckedSources(int nMax)
{
    std::vector<struCSourceInfo*> ticked;
    CSingleLock lock(&m_sourcesLock, TRUE);
    for (int i = 0; i < TickableRows(*this) && static_cast<int>(ticked.size()) < nMax; ++i)
        if (m_sources[i]->m_bChecked) ticked.push_back(m_sources[i]);
    return ticked;
}

void CreelmillDlg::SetStartButtonLook(BOOL bStopLook)
{
    if (m_btnStart.GetSafeHwnd() == NULL) return;
    const COLORREF magenta = RGB(255, 0, 255);
    if (bStopLook)
    {
        m_btnStart.SetBitmaps(IDB_STOP_JOB_IN, magenta, IDB_STOP_JOB_OUT, magenta, IDB_STOP_JOB_DISABLED, magenta);
        m_btnStart.SetTooltipText(GetLangSectionString(_T("Movie Editor"), 10006, _T("Stop")), TRUE);
    }
    else
    {
        m_btnStart.SetBitmaps(IDB_START_IN, magenta, IDB_START_OUT, magenta, IDB_START_DISABLED, magenta);
        m_btnStart.SetTooltipText(GetLangSectionString(_T("MainDialog"), 7017, _T("Start now")), TRUE);
    }
    m_btnStart.SetTransparent(FALSE);
    m_btnStart.SetDrawBorder(FALSE, TRUE);
    m_btnStart.SetBtnCursor(IDR_HAND_CURSOR, TRUE);
}

void CreelmillDlg::OnStartStop()
{
    // What the window takes now (WindowInputs.h): a refusal is logged there.
    if (AskWindowInput(INPUT_START_STOP).outcome != INPUT_TAKEN) return;
    // 1. From Start to the job's last step (conversions, authoring, burning, its end box) the
    // button stops the job, once; it never starts another.
    if (IsJobState(CurrentWindowStates()))
    {
        StopRunningJob();
        return;
    }
    // 2. The preview goes first, whatever the checks below decide: the job needs the encoder pool,
    // and a refused start must not leave the preview looking as if it still played.
    OnStopPlay();
    ResetProgressShowState();
    g_appSetting.m_bSplitVobs = 0;
    g_appSetting.m_bDeinterlace = 0;
    g_appSetting.m_bStopRequested = 0;

    // 3.
    ReadCheckBoxes();
    if (CountCheckedSources() == 0) return;

    // 4. Until the checks end (their boxes answered), drops wait and Start and the close are
    // refused; on every path out, also an exception, the busy window goes and the drops are taken.
    struct StartingScope
    {
        CreelmillDlg* dlg;
        explicit StartingScope(CreelmillDlg* p) : dlg(p) { dlg->m_bStarting = TRUE; }
        ~StartingScope()
        {
            dlg->m_bStarting = FALSE;
            // 14.
            dlg->OnHideLoading(0, 0);
            dlg->PostMessage(WM_TAKE_DEFERRED_DROPS, 0, 0);
        }
    } starting(this);
    ResetStatuses();
    OnShowLoading(0, 0);
    LogPrintf(LOG_LEVEL_INFO, _T("Begin Make convert process\n"));
    StartCheckedJob();
}

BOOL CreelmillDlg::StartCheckedJob()
{
    // Without a current profile there is nothing to convert into (the profile folder did not load).
    if (g_profileManager.GetCurrentProfile() == NULL)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("No current output profile, convert process quit\n"));
        SkinlessAfxMessageBox(NoProfileNotice(GetAppFolder() + _T("profile")), MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // 5. Combine limit: every row of the list counts, ticked or not.
    if (g_appSetting.m_bCombine && m_sources.GetSize() > MAX_COMBINED_ROWS)
    {
        CString text;
        text.Format(
            _T("%s\n%s"),
            (LPCTSTR)GetLangSectionString(_T("MainDialog"), 7047,
                                          _T("Input file number is more then Max Combine file number 50!")),
            (LPCTSTR)GetLangSectionString(_T("MainDialog"), 7048, _T("Please remove some files and try again.")));
        SkinlessAfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // 6.
    if (g_appSetting.m_szOutputFolder[0] == 0)
    {
        SkinlessAfxMessageBox(GetLangSectionString(_T("MainDialog"), 7049, _T("Please select a output folder.")),
                              MB_OK);
        return FALSE;
    }
    // Nothing is created for a job whose paths do not fit.
    if (!CheckJobPathLengths(this)) return FALSE;
    // 7.
    AppendBackslash(g_appSetting.m_szOutputFolder);
    CString notMade;
    DWORD notMadeError = ERROR_SUCCESS;
    CreateFolderPath(g_appSetting.m_szOutputFolder, &notMade, &notMadeError);
    if (GetPathKind(g_appSetting.m_szOutputFolder) != 2)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("temp Folder '%s' is not a valid folder, convert process quit\n"),
                  g_appSetting.m_szOutputFolder);
        SkinlessAfxMessageBox(FolderNotMadeNotice(g_appSetting.m_szOutputFolder, notMade, notMadeError),
                              MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (!CheckFolderWritable(g_appSetting.m_szOutputFolder)) return FALSE;
    // 8. The DVD job.
    if (IsDvdJob())
    {
        // One title set of one set of attributes: no joined or cut titles, at most 99 of them,
        // whatever the general settings say.
        if (g_appSetting.m_bCombine || g_appSetting.m_nSplitOption != 0)
        {
            SkinlessAfxMessageBox(GetLangString(4094, _T("A DVD job cannot combine or split files. Please turn off ")
                                                      _T("combining and splitting and try again.")),
                                  MB_OK | MB_ICONINFORMATION);
            return FALSE;
        }
        if (CountCheckedSources() > MAX_DVD_TITLES)
        {
            SkinlessAfxMessageBox(GetLangString(4095, _T("A DVD holds at most 99 titles. Please untick some files ")
                                                      _T("and try again.")),
                                  MB_OK | MB_ICONINFORMATION);
            return FALSE;
        }
        if (g_appSetting.m_bBurnToDvd && !CheckDvdWriter(m_bDvd9, static_cast<int>(EstimateOutputSizeMB())))
            return FALSE;
        AppendBackslash(g_appSetting.m_szDvdFolder);
        notMade.Empty();
        CreateFolderPath(g_appSetting.m_szDvdFolder, &notMade, &notMadeError);
        if (GetPathKind(g_appSetting.m_szDvdFolder) != 2)
        {
            SkinlessAfxMessageBox(FolderNotMadeNotice(g_appSetting.m_szDvdFolder, notMade, notMadeError), MB_OK);
            return FALSE;
        }
        if (!CheckFolderWritable(g_appSetting.m_szDvdFolder)) return FALSE;
        if (!CheckDvdFolderContent(0)) return FALSE;
        g_appSetting.m_bSplitVobs = GetFileSystemKind(g_appSetting.m_szDvdFolder) != 3 ? 1 : 0;
    }
    // 9. A name made free may have grown past the limit.
    MakeOutputNamesUnique();
    MakeJobOutputsUnique(this);
    if (!CheckJobPathLengths(this)) return FALSE;
    if (!AssignUnfinishedNames(this)) return FALSE;
    // 10.
    if (!CheckFreeSpace()) return FALSE;

    // 11.
    LogPrintf(LOG_LEVEL_INFO, _T("Start Convert Process\n"));
    EnableControls(FALSE);
    // The job is the ticked rows there are now (one task of them all when combined); from here on
    // a drop adds rows for a later job and leaves the pool to this one.
    const int tasks = g_appSetting.m_bCombine ? 1 : CountCheckedSources();
    m_nJobRowCount = static_cast<int>(m_sources.GetSize());
    m_unendedJobRows.clear();
    m_endedJobRows.clear();
    for (int i = 0; i < tasks; ++i) m_unendedJobRows.push_back(GetCheckedSourceIndex(i));
    // The processes start in the background; the dispatcher waits for the first of them.
    // No more processes than the job has tasks: a process without a file would only start and end.
    m_encoderPool.SetEncoderCount(std::min(g_appSetting.m_nMultiTask, tasks), FALSE);
    wchar_t title[260] = {};
    ReadLinkIni(L"Title", title);
    LogPrintf(LOG_LEVEL_INFO, _T("Current Version: %s\n"), title);
    // 12.
    SetStartButtonLook(TRUE);
    // 13. The refresh timer is a timer of this window, so this thread sets it (a timer belongs to
    // the thread of its window) just before the dispatcher starts; the end of the job kills it.
    m_failedRows.clear();
    // A row's list of files it may remove is its task's of this job, made when the task is.
    for (int i = 0; i < m_sources.GetSize(); ++i)
    {
        m_sources[i]->m_ownedOutputs.clear();
        m_sources[i]->m_strTakenOutputPath.Empty();
        m_sources[i]->m_strTakenNames.Empty();
        m_sources[i]->m_strKeptNames.Empty();
    }
    m_bAuthorOk = TRUE;
    m_bBurnOk = TRUE;
    if (m_nRefreshTimer != 0) KillTimer(m_nRefreshTimer);
    m_nRefreshTimer = SetTimer(REFRESH_TIMER_ID, REFRESH_INTERVAL_MS, NULL);
    g_appSetting.m_bConverting = true;
    if (AfxBeginThread(ConvertThreadProc, this) == NULL)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("Cannot start the convert thread\n"));
        g_appSetting.m_bConverting = false;
        PostMessage(WM_JOB_FINISHED, 0, 0);
        return FALSE;
    }
    return TRUE;
}

void CreelmillDlg::OnPauseAll()
{
    if (g_appSetting.m_bConverting) m_encoderPool.PauseAllEncoders();
}

void CreelmillDlg::OnStopAll()
{
    if (IsJobState(CurrentWindowStates())) StopRunningJob();
}

void CreelmillDlg::StopRunningJob()
{
    if (g_appSetting.m_bStopRequested) return;
    // The burn stops as the progress window's Cancel stops it, without its question: the button
    // is the user's explicit stop.
    if (m_discWork == DISC_WORK_BURNING)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Stop pressed during the DVD burn\n"));
        OnBurnUserStop(0, 0);
        return;
    }
    g_appSetting.m_bStopRequested = 1;
    // Authoring cannot be cancelled: the request keeps the burn that would follow from starting.
    if (m_discWork == DISC_WORK_AUTHORING) LogPrintf(LOG_LEVEL_INFO, _T("Stop pressed during the DVD authoring\n"));
    if (g_appSetting.m_bConverting) m_encoderPool.StopAllEncoders();
}

BOOL CreelmillDlg::CheckFreeSpace()
{
    const CString outputRoot = RootOf(g_appSetting.m_szOutputFolder);
    const CString dvdRoot = RootOf(g_appSetting.m_szDvdFolder);
    ULONGLONG freeMB = 0, dvdFreeMB = 0;
    if (!FreeMegabytes(outputRoot, freeMB)) return FALSE;
    if (!dvdRoot.IsEmpty() && !FreeMegabytes(dvdRoot, dvdFreeMB)) return FALSE;
    double need = EstimateOutputSizeMB();
    if (IsDvdJob()) need *= 2;
    if (static_cast<double>(freeMB) >= need) return TRUE;
    CString text;
    text.Format(_T("%s %dm, \n%s %dm.\n%s"), (LPCTSTR)GetLangString(4076, _T("Need free space:")),
                static_cast<int>(need), (LPCTSTR)GetLangString(4077, _T("but output folder only have free space:")),
                static_cast<int>(freeMB), (LPCTSTR)GetLangString(4043, _T("Do you want to continue?")));
    return SkinlessAfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

BOOL CreelmillDlg::CheckDvdFolderContent(int nFlag)
{
    const CString folder = CString(g_appSetting.m_szDvdFolder) + _T("VIDEO_TS") + _T("\\");
    if (!DeleteDvdFolderFiles(folder, nFlag == 0)) return TRUE;
    CString text;
    text.Format(_T("%s %s, %s"), (LPCTSTR)GetLangString(4041, _T("Found vob or ifo files in folder")), (LPCTSTR)folder,
                (LPCTSTR)GetLangString(4042, _T("delete all of them!")));
    if (SkinlessAfxMessageBox(text, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return FALSE;
    DeleteDvdFolderFiles(folder, FALSE);
    return TRUE;
}

BOOL CreelmillDlg::DeleteDvdFolderFiles(CString strFolder, BOOL bCheckOnly)
{
    PumpMessages();
    // The window is kept answering between names. A whole scan tests about 20,000 names, and
    // looking at the queue is a round trip to Wine's server each time (seconds on a busy machine,
    // tens of them under load): waiting messages are dispatched after a name once a short pause
    // has passed since the last look, so nothing waits longer than that pause.
    ULONGLONG lastPump = ::GetTickCount64();
    auto pumpAfterName = [&]
    {
        const ULONGLONG now = ::GetTickCount64();
        if (now - lastPump < DVD_SCAN_PUMP_MS) return;
        PumpMessages();
        lastPump = ::GetTickCount64();
    };
    // Each name in turn: TRUE at the first one found when only checking, else delete it.
    auto visit = [&](const CString& path) -> BOOL
    {
        if (FileExists(path))
        {
            if (bCheckOnly) return TRUE;
            LogPrintf(LOG_LEVEL_INFO, _T("Delete DVD Folder File system:%s;\n"), (LPCTSTR)path);
            ::DeleteFileW(path);
        }
        pumpAfterName();
        return FALSE;
    };
    CString path;
    for (LPCTSTR name : {_T("%svideo_ts.ifo"), _T("%svideo_ts.bup"), _T("%svideo_ts.vob")})
    {
        path.Format(name, (LPCTSTR)strFolder);
        if (visit(path)) return TRUE;
    }
    for (int n = 1; n < 100; ++n)
    {
        path.Format(_T("%svts_%02d_0.ifo"), (LPCTSTR)strFolder, n);
        if (visit(path)) return TRUE;
        path.Format(_T("%svts_%02d_0.vob"), (LPCTSTR)strFolder, n);
        if (visit(path)) return TRUE;
        for (int part = 1; part <= 100; ++part)
        {
            path.Format(_T("%svts_%02d_%d.vob"), (LPCTSTR)strFolder, n, part);
            if (visit(path)) return TRUE;
        }
        path.Format(_T("%svts_%02d_0.dat"), (LPCTSTR)strFolder, n);
        if (visit(path)) return TRUE;
        for (int part = 1; part <= 100; ++part)
        {
            path.Format(_T("%svts_%02d_%d.dat"), (LPCTSTR)strFolder, n, part);
            if (visit(path)) return TRUE;
        }
        path.Format(_T("%svideo_ts.dat"), (LPCTSTR)strFolder);
        if (visit(path)) return TRUE;
        path.Format(_T("%svts_%02d_0.bup"), (LPCTSTR)strFolder, n);
        if (visit(path)) return TRUE;
    }
    return FALSE;
}

UINT ConvertThreadProc(LPVOID pParam)
{
    CreelmillDlg* pDlg = static_cast<CreelmillDlg*>(pParam);
    CEncoderProxyPool& pool = pDlg->m_encoderPool;
    const HWND hMain = pDlg->GetSafeHwnd();

    // 1.
    const int n = g_appSetting.m_bCombine ? 1 : pDlg->CountCheckedSources();
    LogPrintf(LOG_LEVEL_INFO, _T("Begin convert each media file\n"));
    // 2. The refresh timer runs already (set by Start on the window's own thread).

    // 3. With more sources than processes, spare processes stand by (started one at a time while
    // the first files convert), so that a finished file's process is replaced by one that has
    // already started: as many as sources will still go out beyond the processes not used yet,
    // at most as many as the job runs at once.
    const int processes = pool.GetWantedCount();
    auto standBy = [&pool, n, processes](int handedOut)
    {
        const int future = n - handedOut, unused = std::max(0, processes - handedOut);
        pool.SetSpareCount(std::min(processes, std::max(0, future - unused)));
    };
    standBy(0);
    for (int i = 0; i < n; ++i)
    {
        const int row = pDlg->GetCheckedSourceIndex(i);
        // Rows dropped during the job come after its own, and its rows are neither moved nor deleted
        // while it runs: the row and its record stay together.
        struCSourceInfo* source = pDlg->SourceAt(row);
        WaitForReplacement(pool);
        if (g_appSetting.m_bStopRequested) break;
        // Once the last source goes out, a finished process is no longer replaced.
        if (i == n - 1) pool.SetWantedCount(0);
        standBy(i + 1);
        int failedEncoder = -2; // -2: the task went out
        bool bStoppedBeforeSend = false;
        JobFailureReason reason = JOB_FAILURE_NO_ENCODER;
        for (int tries = 1;; ++tries)
        {
            // A stop that landed while the last try's process was ended and replaced: the task is
            // not sent again (every encoder was told to stop already).
            if (tries > 1 && g_appSetting.m_bStopRequested)
            {
                bStoppedBeforeSend = true;
                break;
            }
            int untaken = -1; // the process that did not take the task in time
            {
                // Held while the task is built and sent, so that no other thread removes the client.
                CSingleLock lock(&pool.GetClientLock(), TRUE);
                EncoderProxyClient* pClient = NULL;
                if (source == NULL || !pool.GetIdleEncoder(&pClient) || pClient == NULL)
                {
                    LogPrintf(LOG_LEVEL_ERROR, _T("Get valid encoder task error!\n"));
                    failedEncoder = -1;
                }
                else
                {
                    LogPrintf(LOG_LEVEL_INFO, _T("Encoder proxy id:%d, Begin convert file:%s\n"),
                              pClient->GetEncoderId(), (LPCTSTR)source->m_strSourcePath);
                    pDlg->BuildEncodeTask(row, pClient);
                    // A process that did not take the task reports nothing for it.
                    if (pClient->GetState() != ENCODER_CONVERTING) failedEncoder = pClient->GetEncoderId();
                    // A task the builder refused (the process never had it) failed for the builder's reason.
                    if (pClient->GetState() == ENCODER_IDLE)
                        reason = static_cast<JobFailureReason>(source->m_nFailureReason);
                    else if (pClient->GetState() == ENCODER_CRASHED)
                        untaken = pClient->GetEncoderId();
                }
            }
            // A stop that landed while the task was on its way found its process not converting
            // yet: it is told now, so that no stop is lost and the job does not wait for the file.
            if (failedEncoder == -2 && g_appSetting.m_bStopRequested) pool.StopAllEncoders();
            if (untaken < 0) break;
            // A task not taken in time was begun by no one, so its row does not fail for it: the
            // process is not trusted with it (the record may still arrive, so it is ended first),
            // and another takes the task.
            const bool bAgain = tries < TASK_TRIES && !g_appSetting.m_bStopRequested;
            LogPrintf(LOG_LEVEL_INFO,
                      _T("Encoder proxy id:%d did not take the task of %s within %u ms (the record send bound): it ")
                      _T("is ended%s\n"),
                      untaken, (LPCTSTR)source->m_strSourcePath, EncoderProxyClient::s_nSendTimeoutMs,
                      bAgain ? _T(", and the task goes to another encoder") : _T(""));
            // The last task's replacement is wanted, though finished processes no longer are.
            if (bAgain && i == n - 1) pool.SetWantedCount(pool.GetCount());
            BOOL bEnded = FALSE;
            const BOOL bReplaced = pool.EndUntakenTask(untaken, &bEnded);
            // The record may have reached the process after all, which then began the task's files
            // under their unfinished names: the task's own, which no one else writes. Once the
            // process is seen to end they are removed, before the task goes to another (which
            // writes under the same names); until then they stay the row's, for the job's end.
            if (bEnded)
            {
                RemoveTaskFiles(source->m_ownedOutputs, _T("was begun by an encoder that took its task late"));
                source->m_ownedOutputs.clear();
            }
            if (g_appSetting.m_bStopRequested)
            {
                bStoppedBeforeSend = true;
                break;
            }
            if (!bAgain || !bReplaced)
            {
                LogPrintf(LOG_LEVEL_ERROR, _T("No encoder took the task of %s (%d processes tried)\n"),
                          (LPCTSTR)source->m_strSourcePath, tries);
                break;
            }
            failedEncoder = -2;
            WaitForReplacement(pool);
        }
        if (i == n - 1) pool.SetWantedCount(0);
        // A task a stop kept from going out is stopped with the job, not failed.
        if (bStoppedBeforeSend)
        {
            LogPrintf(LOG_LEVEL_INFO, _T("The task of %s was not sent: the job was stopped\n"),
                      (LPCTSTR)source->m_strSourcePath);
            break;
        }
        if (failedEncoder != -2)
        {
            // The source is not converted: its row fails (and the pool is topped up again). The
            // next source waits for a process as any does; after the last one the job still waits
            // below for the conversions under way.
            if (row >= 0) ReportFailedRow(pDlg, row, failedEncoder, reason);
            if (i != n - 1) continue;
        }
        // 4. Wait for a free process (the last source: for every conversion to end).
        for (;;)
        {
            if (pool.HasIdleEncoder() && i != n - 1)
            {
                SleepLookingAfterStarts(pool, DISPATCH_RELEASE_MS, false);
                LogPrintf(LOG_LEVEL_INFO, _T("Encoder loop break by has free encoder task\n"));
                break;
            }
            if (!pool.IsAnyConverting())
            {
                SleepLookingAfterStarts(pool, DISPATCH_RELEASE_MS, false);
                LogPrintf(LOG_LEVEL_INFO, _T("Encoder loop break by encoder is not converting state\n"));
                break;
            }
            PumpMessages();
            SleepLookingAfterStarts(pool, DISPATCH_POLL_MS, true);
        }
        // 5.
        if (g_appSetting.m_bStopRequested) break;
    }

    // 4. The end: a last refresh, then the end of the job on the user-interface thread.
    pool.SetSpareCount(0);
    ::PostMessageW(hMain, WM_REFRESH_SOURCES, 0, 0);
    LogPrintf(LOG_LEVEL_INFO, _T("Convert file: complete all files convert stop code:%d, computer state:%d\n"),
              g_appSetting.m_bStopRequested ? 1 : 0, pDlg->m_nSessionState);
    // Cleared before the end is posted: once the end has run, another job may start and set it.
    g_appSetting.m_bConverting = false;
    ::PostMessageW(hMain, WM_JOB_FINISHED, 0, 0);
    return 0;
}

void CreelmillDlg::RemoveFailedOutputs(struCSourceInfo* pSource)
{
    // Only the unfinished names of the row's task: a final name is never the program's to remove.
    RemoveTaskFiles(pSource->m_ownedOutputs, _T("did not complete"));
}

BOOL CreelmillDlg::KeepWorkUnderFreeName(struCSourceInfo* pSource)
{
    COutputNameSet rows;
    for (int i = 0; i < m_sources.GetSize(); ++i)
        if (m_sources[i] != pSource) rows.Add(m_sources[i]->m_strOutputPath);
    std::vector<CString> from, to;
    const CString kept = MoveWorkToFreeOutput(
        pSource->m_taskOutputs, pSource->m_nUnfinishedNumber,
        [&rows](const CString& name) { return rows.Contains(name); }, &from, &to);
    if (kept.IsEmpty()) return FALSE;
    LogPrintf(LOG_LEVEL_INFO, _T("The output name %s was taken by another file while it converted, kept as %s\n"),
              (LPCTSTR)pSource->m_strOutputPath, (LPCTSTR)kept);
    pSource->m_strTakenOutputPath = pSource->m_strOutputPath;
    pSource->m_strOutputPath = kept;
    // The files as they were written: a split output's pieces, not the name they are numbered from.
    pSource->m_strTakenNames = DescribeFileNames(from);
    pSource->m_strKeptNames = DescribeFileNames(to);
    // The row shows where the file went: its output column, and its status says so.
    pSource->m_nPercent = pSource->m_nFrames = 0;
    pSource->m_strStatus.Format(_T("%s, %s %s"), (LPCTSTR)GetLangSectionString(_T("MainDialog"), 7037, _T("Completed")),
                                (LPCTSTR)GetLangString(4761, _T("saved as")), (LPCTSTR)pSource->m_strKeptNames);
    RefreshSourceRow();
    return TRUE;
}

LRESULT CreelmillDlg::OnEncoderProgress(WPARAM wParam, LPARAM)
{
    const struCProgressInfo* info = reinterpret_cast<const struCProgressInfo*>(wParam);
    if (info == NULL) return 0;
    // 1. The record: an ordinal of the ticked sources (a combined task's input), or a row.
    const int row = info->nRow == -3 ? GetCheckedSourceIndex(info->nOrdinal) : info->nRow;
    if (row < 0 || row >= m_sources.GetSize()) return 0;
    struCSourceInfo* source = m_sources[row];
    // Told before anything here dispatches messages (the job's end may be among them).
    if (info->nState == ENCODER_STOPPED || info->nState == ENCODER_FINISHED || info->nState == ENCODER_CRASHED)
    {
        // A task ends once: a completed row is never failed afterwards, whatever comes late.
        if (info->nRow != -3 && std::find(m_endedJobRows.begin(), m_endedJobRows.end(), row) != m_endedJobRows.end())
        {
            LogPrintf(LOG_LEVEL_INFO, _T("Encoder id:%d: row %d had ended already (%s), state %d not taken\n"),
                      info->nEncoderId, row, (LPCTSTR)source->m_strStatus, info->nState);
            if (info->nEncoderId >= 0) m_encoderPool.OnEncoderFinished(info->nEncoderId, FALSE);
            return 0;
        }
        if (std::find(m_unendedJobRows.begin(), m_unendedJobRows.end(), row) != m_unendedJobRows.end())
            m_endedJobRows.push_back(row);
        m_unendedJobRows.erase(std::remove(m_unendedJobRows.begin(), m_unendedJobRows.end(), row),
                               m_unendedJobRows.end());
    }
    // 2.
    FormatSourceInfo(source);

    auto deleteOverlay = [source]()
    {
        DeleteOverlayFile(source);
    };
    auto text = [](int id, LPCTSTR def)
    {
        return GetLangSectionString(_T("MainDialog"), id, def);
    };

    // 3.
    switch (info->nState)
    {
        case ENCODER_CONVERTING:
        {
            source->m_nPercent = static_cast<int>(info->fPercent);
            source->m_nFrames = info->nFrames;
            CString status;
            switch (info->nSubState)
            {
                case CONVERT_SEEKING:
                    status.Format(_T("%s %d%%"), (LPCTSTR)text(7040, _T("Seeking")), source->m_nPercent);
                    source->m_strStatus = status;
                    break;
                case CONVERT_RUNNING:
                {
                    const float p = info->fPercent;
                    if (source->m_nPercent == 0 && p == 0.0f && info->nFrames == 0) break;
                    int remaining = 0;
                    if (p != 0.0f)
                    {
                        const int elapsed = ProcessClockMs() - source->m_tStart;
                        const int total = static_cast<int>(elapsed / p * 100);
                        remaining = static_cast<int>((100 - p) * total / 100000.0);
                    }
                    status.Format(_T("Frames: %d, %s %d%% %s%s"), info->nFrames, (LPCTSTR)text(7041, _T("Converting")),
                                  source->m_nPercent, (LPCTSTR)text(7062, _T("remain:")),
                                  (LPCTSTR)FormatDuration(remaining));
                    source->m_strStatus = status;
                    break;
                }
                case CONVERT_REMUXING:
                    status.Format(_T("%s %d%%"), (LPCTSTR)text(7042, _T("Remuxing")), source->m_nPercent);
                    source->m_strStatus = status;
                    PumpMessages();
                    break;
                default: break;
            }
            break;
        }
        case ENCODER_PAUSED:
            source->m_strStatus = text(7043, _T("Paused"));
            PumpMessages();
            break;
        case ENCODER_STOPPED:
            source->m_nPercent = source->m_nFrames = 0;
            source->m_strStatus = text(7038, _T("Stopped"));
            // The encoder removed what it made when it reported the stop: a file under the task's
            // names now is not the task's (a stop it did not report, the job's end removes).
            source->m_ownedOutputs.clear();
            deleteOverlay();
            PumpMessages();
            break;
        case ENCODER_FINISHED:
            source->m_nPercent = source->m_nFrames = 0;
            source->m_strStatus = text(7037, _T("Completed"));
            LogPrintf(LOG_LEVEL_INFO, _T("Encoder id:%d, complete convert\n"), info->nEncoderId);
            // Every file of the task has its final name: the task leaves nothing to remove.
            source->m_ownedOutputs.clear();
            deleteOverlay();
            m_encoderPool.OnEncoderFinished(info->nEncoderId, FALSE);
            PumpMessages();
            break;
        case ENCODER_ITEM_DONE:
            source->m_nPercent = source->m_nFrames = 0;
            source->m_strStatus = text(7037, _T("Completed"));
            PumpMessages();
            break;
        case ENCODER_CRASHED:
        {
            source->m_nPercent = source->m_nFrames = 0;
            // A process that ended or fell silent was already given its reason; one that
            // reported the failure said why in its log lines, and removed what it had made.
            const bool reported = source->m_nFailureReason == JOB_FAILURE_UNKNOWN;
            if (reported)
                source->m_nFailureReason = ClassifyEncoderFailure(m_encoderPool.GetFailureText(info->nEncoderId));
            // A whole conversion whose name another file took meanwhile: the work is kept under
            // the next free name, which this thread, the owner of the names, picks.
            if (source->m_nFailureReason == JOB_FAILURE_OUTPUT_NAME_TAKEN && KeepWorkUnderFreeName(source))
            {
                source->m_nFailureReason = JOB_FAILURE_UNKNOWN;
                source->m_ownedOutputs.clear();
                deleteOverlay();
                m_encoderPool.OnEncoderFinished(info->nEncoderId, FALSE);
                PumpMessages();
                break;
            }
            source->m_strStatus = text(7039, _T("Failed"));
            if (std::find(m_failedRows.begin(), m_failedRows.end(), row) == m_failedRows.end())
                m_failedRows.push_back(row);
            // A source deleted or moved since it was added is named as gone, not as unreadable.
            source->m_nFailureReason =
                SourceFailureReason(static_cast<JobFailureReason>(source->m_nFailureReason), source->m_strSourcePath);
            LogPrintf(LOG_LEVEL_ERROR, _T("Encoder id:%d, convert failed: %s (%s)\n"), info->nEncoderId,
                      (LPCTSTR)source->m_strSourcePath,
                      (LPCTSTR)JobFailureReasonText(static_cast<JobFailureReason>(source->m_nFailureReason)));
            // What the encoder made it removed itself; after a process that ended without a word
            // the program removes the task's names (and again at the job's end).
            if (reported)
                source->m_ownedOutputs.clear();
            else
                RemoveFailedOutputs(source);
            deleteOverlay();
            m_encoderPool.OnEncoderFinished(info->nEncoderId, FALSE);
            PumpMessages();
            break;
        }
        default: PumpMessages(); break;
    }
    return 0;
}
