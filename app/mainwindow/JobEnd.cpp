// The end of a job, on the user-interface thread: the encoder processes end, a DVD job's converted
// files become a VIDEO_TS folder and, when asked, a disc; then the computer shuts down or the user
// is told how the job went. Also the writer and disc check that Start runs before a DVD job burns.
#include "app/mainwindow/ReelmillDlg.h"
#include <shellapi.h>
#include <algorithm>
#include "app/dialogs/BurnDVDMovieDlg.h"
#include "app/dialogs/LoadingDlg.h"
#include "app/job/EncodeGeometry.h"
#include "app/job/JobFailure.h"
#include "app/job/TaskFiles.h"
#include "app/job/OutputSizeEstimate.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/job/SourceInfo.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"
#include "dvd/AplAuthor.h"
#include "dvd/AuthorFile.h"
#include "dvd/FoxBurner.h"
#include "profiles/ProfileManager.h"

namespace
{

const int DVD_PROFILE_ID = 10;
const int SESSION_LOCKED = 7;
const int CHAPTER_SECONDS = 300;
const double MIN_DVD_FOLDER_MB = 1.0;
const double DVD5_LIMIT_MB = 4250.0;
const double DVD9_LIMIT_MB = 8100.0;

void ExitWindowsWithPrivilege(UINT nFlags)
{
    OSVERSIONINFOW version;
    memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL nt = ::GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
    if (nt)
    {
        HANDLE hToken = NULL;
        if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken))
        {
            TOKEN_PRIVILEGES privileges;
            memset(&privileges, 0, sizeof(privileges));
            if (::LookupPrivilegeValueW(NULL, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid))
            {
                privileges.PrivilegeCount = 1;
                privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
                ::AdjustTokenPrivileges(hToken, FALSE, &privileges, 0, NULL, NULL);
            }
            ::CloseHandle(hToken);
        }
    }
    ::ExitWindowsEx(nFlags, 0);
}

ShutdownHandler g_pfnShutdown = ExitWindowsWithPrivilege;

// The authoring callback's state: calls since the last message dispatch, the percent last shown.
int g_nAuthorCalls = 0;
int g_nAuthorLastPercent = -1;

// A new progress window in the mode, owned by the main window (the previous one goes first).
void StartProgressWindow(CWnd* pOwner, const CString& strTitle, int nMode)
{
    if (g_pProgressWnd != NULL)
    {
        delete g_pProgressWnd;
        g_pProgressWnd = NULL;
    }
    g_pProgressWnd = new CProgressDlg(NULL);
    g_pProgressWnd->Start(strTitle, nMode, pOwner);
}

void EndProgressWindow()
{
    if (g_pProgressWnd == NULL) return;
    if (::IsWindow(g_pProgressWnd->GetSafeHwnd())) g_pProgressWnd->Finish();
    delete g_pProgressWnd;
    g_pProgressWnd = NULL;
}

// The converted length of a source: the task's length when it was trimmed, else its duration.
int ConvertedSeconds(const struCSourceInfo* pSource)
{
    if (!pSource->m_bTrimEnabled) return static_cast<int>(pSource->m_dDuration);
    return static_cast<int>(ComputeEncodeTimeRange(TRUE, pSource->m_dTrimStart, pSource->m_dTrimEnd).dLength);
}

// The rows whose work was kept under another name, as another file took their output's name
// while they converted: a line each, "clip.mp4 -> clip_0.mp4", after a heading; empty when none.
CString KeptUnderOtherNamesText(const CTypedPtrArray<CPtrArray, struCSourceInfo*>& sources)
{
    CString lines;
    for (int row = 0; row < sources.GetSize(); ++row)
        if (!sources[row]->m_strTakenOutputPath.IsEmpty())
            lines += _T("\n") + sources[row]->m_strTakenNames + _T(" -> ") + sources[row]->m_strKeptNames;
    if (lines.IsEmpty()) return lines;
    return GetLangString(4762, _T("Another file took the output name while converting; the converted file was ")
                               _T("kept under the next free name:")) +
           lines;
}

// The rows added while the job ran, which it left ticked for the next Start, and the files dropped
// meanwhile that are still being added (`nStillAdding`: probed, not reached yet, or waiting as a
// later drop): a line for each that has any; empty when none. `nJobRows` is the number of rows the
// job started with.
CString AddedDuringJobText(const CTypedPtrArray<CPtrArray, struCSourceInfo*>& sources, int nJobRows, int nStillAdding)
{
    int waiting = 0;
    if (nJobRows >= 0)
        for (int row = nJobRows; row < sources.GetSize(); ++row)
            if (sources[row]->m_bChecked) ++waiting;
    CString text;
    if (waiting > 0)
        text.Format(_T("%s %d"), (LPCTSTR)GetLangString(4792, _T("Files added during the job, waiting for Start:")),
                    waiting);
    if (nStillAdding > 0)
    {
        CString adding;
        adding.Format(_T("%s %d"), (LPCTSTR)GetLangString(4795, _T("Files dropped during the job, still being added:")),
                      nStillAdding);
        text = text.IsEmpty() ? adding : text + _T("\n") + adding;
    }
    return text;
}

// `text`, and `line` below it when there is one.
CString WithLine(const CString& text, const CString& line) { return line.IsEmpty() ? text : text + _T("\n") + line; }

} // namespace

void ShutdownComputer(UINT nFlags)
{
    if (g_pfnShutdown != NULL) g_pfnShutdown(nFlags);
}

ShutdownHandler SetShutdownHandler(ShutdownHandler pfnHandler)
{
    ShutdownHandler previous = g_pfnShutdown;
    g_pfnShutdown = pfnHandler != NULL ? pfnHandler : ExitWindowsWithPrivilege;
    return previous;
}

LRESULT CreelmillDlg::OnJobFinished(WPARAM, LPARAM)
{
    JobEndScope scope(this);
    const BOOL stopped = g_appSetting.m_bStopRequested != 0;
    // 1.
    LogPrintf(LOG_LEVEL_INFO, _T("Completed Convert Process, window state:%d\n"), m_nSessionState);
    // The refresh timer was set on this thread when the job started.
    if (m_nRefreshTimer != 0)
    {
        KillTimer(m_nRefreshTimer);
        m_nRefreshTimer = 0;
    }
    OnRefreshSources(0, 0);
    // 2. A process told to stop may not have reported it yet (a loaded machine: the tool it ends
    // first takes its time); ending it loses the report, so its row is given the stopped state
    // here, as the report would have given it, instead of keeping its last progress.
    const std::vector<std::pair<int, int>> unreportedStops =
        stopped ? m_encoderPool.TakeUnconfirmedStops() : std::vector<std::pair<int, int>>();
    m_encoderPool.RemoveAllEncoders();
    if (!stopped) FailUnendedJobRows();
    // A task whose encoder ended without removing what it made (a failed file's tool may have
    // written on until its encoder's end, a stop not reported) leaves it to the program; a stop
    // the encoder reported emptied its row's list. The lists end with the job.
    for (int row = 0; row < m_sources.GetSize(); ++row)
    {
        RemoveFailedOutputs(m_sources[row]);
        m_sources[row]->m_ownedOutputs.clear();
    }
    for (const std::pair<int, int>& stop : unreportedStops)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Encoder proxy id:%d had not reported its stop, row %d marked stopped\n"),
                  stop.second, stop.first);
        struCProgressInfo info;
        memset(&info, 0, sizeof(info));
        info.nRow = stop.first;
        info.nEncoderId = stop.second;
        info.nState = ENCODER_STOPPED;
        OnEncoderProgress(reinterpret_cast<WPARAM>(&info), 0);
    }
    // 3. A DVD of the converted titles, burned when asked. A job with failed titles makes no
    // disc: it would lack what the user asked for.
    m_bAuthorOk = m_bBurnOk = TRUE;
    m_bBurnCancelled = m_bBurnNotStarted = FALSE;
    if (g_profileManager.GetCurrentProfileID() == DVD_PROFILE_ID && !stopped)
    {
        if (!m_failedRows.empty())
            LogPrintf(LOG_LEVEL_ERROR, _T("DVD Author skipped: %d file(s) failed\n"),
                      static_cast<int>(m_failedRows.size()));
        else
        {
            LogPrintf(LOG_LEVEL_INFO, _T("Begin DVD Author\n"));
            m_discWork = DISC_WORK_AUTHORING;
            m_bAuthorOk = AuthorDvd();
            m_discWork = DISC_WORK_NONE;
            LogPrintf(LOG_LEVEL_INFO, _T("End DVD Author\n"));
            if (g_appSetting.m_bBurnToDvd)
            {
                if (m_bAuthorOk && g_appSetting.m_bStopRequested)
                {
                    // Stop was pressed while the folder was made: the burn is not started.
                    LogPrintf(LOG_LEVEL_INFO, _T("DVD Burn not started: the job was stopped\n"));
                    m_bBurnOk = FALSE;
                    m_bBurnNotStarted = TRUE;
                }
                else if (m_bAuthorOk)
                {
                    LogPrintf(LOG_LEVEL_INFO, _T("Begin DVD Burn\n"));
                    m_discWork = DISC_WORK_BURNING;
                    m_bBurnOk = BurnDvdFolder();
                    m_discWork = DISC_WORK_NONE;
                    // The progress window's Cancel stops the burn through the stop request.
                    m_bBurnCancelled = !m_bBurnOk && g_appSetting.m_bStopRequested;
                    if (m_bBurnCancelled) LogPrintf(LOG_LEVEL_INFO, _T("DVD Burn cancelled by the user\n"));
                    LogPrintf(LOG_LEVEL_INFO, _T("End DVD Burn\n"));
                }
                else
                    LogPrintf(LOG_LEVEL_ERROR, _T("DVD Burn skipped: the authoring failed\n"));
            }
        }
    }
    // 4. Not after a stop of the user's, of the conversions or of the burn: the request is read
    // again, since the progress window's Cancel stops a burn through it.
    const BOOL stoppedByUser = g_appSetting.m_bStopRequested != 0;
    if (g_appSetting.m_bShutdownComputer && !stoppedByUser)
        ShutdownComputer(EWX_SHUTDOWN);
    else if (m_nSessionState != SESSION_LOCKED)
    {
        // 5.
        // Rows dropped while the job ran were not part of it: the box says they still wait, and how
        // many files of its drops are still being added.
        const CString added = AddedDuringJobText(m_sources, m_nJobRowCount,
                                                 static_cast<int>(m_nAddFilesLeft + m_deferredDrops.GetSize()));
        // What the box says goes to the log first: the record of how the job ended.
        auto showEndBox = [](const CString& text, UINT type)
        {
            LogPrintf(LOG_LEVEL_INFO, _T("The job's end: %s\n"), (LPCTSTR)text);
            SkinlessAfxMessageBox(text, type);
        };
        if (stopped)
            showEndBox(WithLine(GetLangString(4033, _T("Mission Stopped")), added), MB_OK);
        else if (m_failedRows.empty() && m_bAuthorOk && m_bBurnOk)
        {
            showEndBox(
                WithLine(WithLine(GetLangString(4031, _T("Mission accomplished!")), KeptUnderOtherNamesText(m_sources)),
                         added),
                MB_OK | MB_ICONINFORMATION);
            const CString folder = g_profileManager.GetCurrentProfileID() == DVD_PROFILE_ID
                                       ? CString(g_appSetting.m_szDvdFolder)
                                       : CString(g_appSetting.m_szOutputFolder);
            ::ShellExecuteW(m_hWnd, GetLangString(4008, _T("open")), folder, NULL, NULL, SW_SHOWNORMAL);
        }
        else
        {
            // A burn the user stopped (or kept from starting), and nothing else amiss, is no fault.
            const BOOL onlyCancelled = (m_bBurnCancelled || m_bBurnNotStarted) && m_failedRows.empty() && m_bAuthorOk;
            showEndBox(WithLine(FormatJobResultText(), added),
                       MB_OK | (onlyCancelled ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
        }
    }
    // 6. - 8.
    RestoreAfterJobEnd();
    return 0;
}

void CreelmillDlg::RestoreAfterJobEnd()
{
    m_discWork = DISC_WORK_NONE;
    if (m_nRefreshTimer != 0)
    {
        KillTimer(m_nRefreshTimer);
        m_nRefreshTimer = 0;
    }
    EnableControls(TRUE);
    SetStartButtonLook(FALSE);
    g_appSetting.m_bStopRequested = 0;
    m_nJobRowCount = -1;
    m_unendedJobRows.clear();
    // A drop made during the job left the window usable while it probes; from here on it is an add
    // like any other, which the window waits for (no Start while its rows are still coming).
    if (m_pLoadingDlg != NULL && m_pLoadingDlg->HoldOwners())
        LogPrintf(LOG_LEVEL_INFO, _T("The files dropped during the job are still being added: the window waits\n"));
}

CreelmillDlg::JobEndScope::~JobEndScope()
{
    // The job's state is set only while the job runs: an end that ran through has cleared it.
    if (!dlg->IsJobRunning()) return;
    LogPrintf(LOG_LEVEL_ERROR, _T("The end of the job was cut short by an error: the window takes input again\n"));
    // Nothing may leave a destructor that runs while an exception is under way.
    try
    {
        dlg->RestoreAfterJobEnd();
    }
    catch (...)
    {
        dlg->m_discWork = DISC_WORK_NONE;
        dlg->m_nJobRowCount = -1;
    }
}

void CreelmillDlg::FailUnendedJobRows()
{
    const std::vector<int> rows = m_unendedJobRows;
    m_unendedJobRows.clear();
    for (int row : rows)
    {
        if (row < 0 || row >= m_sources.GetSize()) continue;
        struCSourceInfo* source = m_sources[row];
        LogPrintf(LOG_LEVEL_ERROR,
                  _T("Row %d: its encoder process went before it told the end of the conversion: %s\n"), row,
                  (LPCTSTR)source->m_strSourcePath);
        source->m_nFailureReason = JOB_FAILURE_ENCODER_STOPPED;
        source->m_nPercent = source->m_nFrames = 0;
        source->m_strStatus = GetLangSectionString(_T("MainDialog"), 7039, _T("Failed"));
        DeleteOverlayFile(source);
        if (std::find(m_failedRows.begin(), m_failedRows.end(), row) == m_failedRows.end()) m_failedRows.push_back(row);
    }
    if (!rows.empty()) RefreshSourceRow();
}

CString CreelmillDlg::FormatJobResultText() const
{
    CString text;
    if (!m_failedRows.empty())
    {
        CString names;
        for (int row : m_failedRows)
            if (row >= 0 && row < m_sources.GetSize())
                names += _T("\n") + GetFileNameFromPath(m_sources[row]->m_strSourcePath) + _T(": ") +
                         JobFailureReasonText(static_cast<JobFailureReason>(m_sources[row]->m_nFailureReason));
        text.Format(_T("%s %d%s"), (LPCTSTR)GetLangString(4091, _T("Files that could not be converted:")),
                    static_cast<int>(m_failedRows.size()), (LPCTSTR)names);
    }
    const CString kept = KeptUnderOtherNamesText(m_sources);
    if (!kept.IsEmpty())
    {
        if (!text.IsEmpty()) text += _T("\n");
        text += kept;
    }
    if (!m_bAuthorOk)
    {
        if (!text.IsEmpty()) text += _T("\n");
        text += GetLangString(4092, _T("DVD authoring failed. The converted files are kept."));
    }
    if (!m_bBurnOk && m_bBurnNotStarted)
    {
        if (!text.IsEmpty()) text += _T("\n");
        text += GetLangString(4793, _T("Burn not started"));
    }
    else if (!m_bBurnOk && m_bBurnCancelled)
    {
        if (!text.IsEmpty()) text += _T("\n");
        text += GetLangString(4066, _T("Burn cancelled"));
    }
    else if (!m_bBurnOk)
    {
        if (!text.IsEmpty()) text += _T("\n");
        text += GetLangString(4068, _T("Burn failed"));
        // The burning service's own reason when it gave the burn up (a writer that stalled).
        const CString reason = theBurner.GetFailureReason();
        if (!reason.IsEmpty()) text += _T(": ") + reason;
    }
    return text.IsEmpty() ? GetLangString(4031, _T("Mission accomplished!")) : text;
}

BOOL CreelmillDlg::AuthorDvd()
{
    // 1.
    StartProgressWindow(this, GetLangString(4079, _T("DVD authoring")), PROGRESS_MODE_AUTHORING);
    // 2.
    const CString folder = g_appSetting.m_szDvdFolder;
    CreateFolderPath(folder);
    LogPrintf(LOG_LEVEL_INFO, _T("[author] set output folder:%s.\n"), (LPCTSTR)folder);
    // Paths go to the engine as wide text: a name the 8-bit code page cannot write (the user's
    // folder, a source's name kept in its output's) would reach it with "?" in its place.
    AplAuthor author;
    int result = author.SetOutputDir(static_cast<LPCWSTR>(folder));
    // 3.
    if (result == 0) result = author.AddTitleset();
    // 4. Titles in list order, each playing on into the next; the last one ends the disc.
    const int titles = CountCheckedSources();
    for (int k = 1; k <= titles && result == 0; ++k)
    {
        const struCSourceInfo* source = m_sources[GetCheckedSourceIndex(k - 1)];
        LogPrintf(LOG_LEVEL_INFO, _T("[author] Add vob file:%s.\n"), (LPCTSTR)source->m_strOutputPath);
        result = author.AddVob(static_cast<LPCWSTR>(source->m_strOutputPath), CHAPTER_SECONDS, ConvertedSeconds(source),
                               k < titles ? 0 : 3, k < titles ? k + 1 : 0);
    }
    // 5.
    if (result == 0)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("[author] Start real author, split:%d.\n"), g_appSetting.m_bSplitVobs ? 1 : 0);
        author.FinishTitleset();
        author.SetSplit(g_appSetting.m_bSplitVobs);
        ResetAuthorProgressState();
        g_pfnAuthorProgress = AuthorProgressCallback;
        result = author.Run();
        g_pfnAuthorProgress = NULL;
    }
    // 6.
    EndProgressWindow();
    LogPrintf(LOG_LEVEL_INFO, _T("[author] Start real author complete.\n"));
    if (result != 0)
    {
        // The converted files stay for another try; the folder holds what the engine wrote.
        LogPrintf(LOG_LEVEL_ERROR, _T("[author] DVD authoring failed: %s\n"),
                  AuthorWide(author.GetLastErrorText()).c_str());
        return FALSE;
    }
    // 7. The converted files are not needed any more: the files each task wrote, which hold the
    // continuations of a split stream only when the job split them (Start kept those names free
    // then; otherwise a file of such a name is not the job's).
    for (int k = 0; k < titles; ++k)
    {
        struTaskOutputs title;
        title.strOutput = m_sources[GetCheckedSourceIndex(k)]->m_strOutputPath;
        title.bDvdParts = g_appSetting.m_bSplitVobs != 0;
        for (const CString& file : TaskFinalOutputFiles(title))
        {
            if (::GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) continue;
            LogPrintf(LOG_LEVEL_INFO, _T("[author] Delele output File:%s;\n"), (LPCTSTR)file);
            ::DeleteFileW(file);
        }
    }
    return TRUE;
}

void ResetAuthorProgressState()
{
    g_nAuthorCalls = 0;
    g_nAuthorLastPercent = -1;
}

void AuthorProgressCallback(int nStage, int nPercent)
{
    // 1.
    if (++g_nAuthorCalls >= 100)
    {
        PumpMessages();
        g_nAuthorCalls = 0;
    }
    // 2.
    if (nPercent == g_nAuthorLastPercent && (nStage == 0 || nStage == 1)) return;
    // 3.
    nPercent = nPercent < 0 ? -nPercent : nPercent;
    g_nAuthorLastPercent = nPercent;
    // 4.
    const CString label = nStage == 0 ? GetLangSectionString(_T("MainDialog"), 7044, _T("Generating DVD movie..."))
                                      : GetLangSectionString(_T("MainDialog"), 7045, _T("Fixing DVD movie..."));
    wchar_t text[128] = {};
    _snwprintf(text, 127, L"%s%d%%", (LPCTSTR)label, nPercent);
    // 5.
    if (g_pProgressWnd != NULL && ::IsWindow(g_pProgressWnd->GetSafeHwnd()))
    {
        g_pProgressWnd->SetProgress(nPercent, text);
        PumpMessages();
    }
}

BOOL CreelmillDlg::BurnDvdFolder()
{
    // 1.
    StartProgressWindow(this, GetLangString(4073, _T("Burning Disc...")), PROGRESS_MODE_BURNING);
    BOOL burned = FALSE;
    // 2.
    CString folder = g_appSetting.m_szDvdFolder;
    if (!CBurnDVDMovieDlg::CheckDVDFolder(folder))
    {
        CString text;
        text.Format(_T("%s %s"), (LPCTSTR)folder,
                    (LPCTSTR)GetLangString(4028, _T("is Invalid! Please select valid Folder")));
        SkinlessAfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        LogPrintf(LOG_LEVEL_INFO, _T("Check DVD Folder '%s' failed\n"), (LPCTSTR)folder);
        EndProgressWindow();
        return FALSE;
    }
    LogPrintf(LOG_LEVEL_INFO, _T("Check DVD Folder '%s' successful\n"), (LPCTSTR)folder);
    // 3. - 6.
    const double size = GetFolderSizeMB(folder);
    if (size < MIN_DVD_FOLDER_MB)
    {
        SkinlessAfxMessageBox(GetLangString(4029, _T("Selected DVD File System is too small! Please check it and try ")
                                                  _T("again.")),
                              MB_OK | MB_ICONINFORMATION);
        LogPrintf(LOG_LEVEL_INFO, _T("Selected DVD File System is too small!\n"));
    }
    else if (size > DVD5_LIMIT_MB && !m_bDvd9)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Target is DVD_5 DVD Folder space:%f is over DVD_5 burn quit\n"), size);
        SkinlessAfxMessageBox(GetLangString(4048, _T("DVD file volume is over DVD5_SIZE! Please Set target to DVD_9 ")
                                                  _T("and burn again.")),
                              MB_OK | MB_ICONINFORMATION);
    }
    else if (size > DVD9_LIMIT_MB)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("DVD Folder space:%f is over DVD_9 burn quit\n"), size);
        SkinlessAfxMessageBox(
            GetLangString(4030, _T("Selected DVD File size is over DVD9_SIZE! It can not be burned.")),
            MB_OK | MB_ICONINFORMATION);
    }
    else
    {
        // 7.
        LogPrintf(LOG_LEVEL_INFO, _T("Target is %d, DVD Folder space:%f, burn core:%d writer:%d\n"), m_bDvd9, size,
                  g_appSetting.m_nBurnEngine, g_appSetting.m_nWriterIndex);
        // 8.
        if (g_appSetting.m_nBurnEngine == 0)
        {
            theBurner.SetNotifyWindow(this);
            theBurner.SetWaitLimit(static_cast<DWORD>(g_appSetting.m_nBurnStallSeconds) * 1000);
            if (theBurner.AddFolder(folder))
            {
                theBurner.SetDiscFolder(_T("VIDEO_TS"));
                theBurner.SetVolumeLabel(g_appSetting.m_szBurnLabel);
                theBurner.SetCurSelWriteSpeed(g_appSetting.m_nWriteSpeed);
                burned = theBurner.Burn() != 0;
            }
            if (!burned) LogPrintf(LOG_LEVEL_ERROR, _T("Burn DVD Folder '%s' failed\n"), (LPCTSTR)folder);
        }
    }
    // 9.
    EndProgressWindow();
    return burned;
}

BOOL CreelmillDlg::CheckDvdWriter(int bDualLayer, int nSizeMB)
{
    auto info = [](LPCTSTR text)
    {
        SkinlessAfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    };
    auto pair = [](int first, LPCTSTR firstDefault, int second, LPCTSTR secondDefault)
    {
        CString text;
        text.Format(_T("%s\n%s"), (LPCTSTR)GetLangString(first, firstDefault),
                    (LPCTSTR)GetLangString(second, secondDefault));
        return text;
    };
    // 1. The burning service fills the record as far as it can read; a writer it could not
    // read leaves the record's "No Info".
    theBurner.SetNotifyWindow(this);
    theBurner.SetCurrentDevice(g_appSetting.m_nWriterIndex);
    struBurnerDiscInfo disc;
    const BOOL read =
        theBurner.GetDeviceDiscInfo(&disc) != 0 && theBurner.GetDeviceCount() > 0 && disc.m_strDevice != _T("No Info");
    LogPrintf(LOG_LEVEL_INFO, _T("PreduceDialog Check Writer ready resault:%d\n"), read ? 1 : 0);
    // 2.
    if (!read)
    {
        info(GetLangString(4013, _T("No DVD Writer detected! Cannot burn DVD Disk!")));
        return FALSE;
    }
    // 3.
    LogPrintf(LOG_LEVEL_INFO,
              _T("PreduceDialog Check Writer ready \n        DeviceInfo: typename: %s, ReadSpeed:%s, WriteSpeed ")
              _T("number:%d, \n        support:%d%d%d%d%d%d\n        DiscInfo: type:%s, totleSpace:%s, m_bD9:%d, \n")
              _T("        DiscIsInserted:%d, CanSupport:%d, CanErase:%d, isEmpty:%d\n"),
              (LPCTSTR)disc.m_strDevice, (LPCTSTR)disc.m_strMaxReadSpeed,
              static_cast<int>(disc.m_writeSpeeds.GetCount()), disc.m_bDvdR, disc.m_bDvdRW, disc.m_bDvdRDL,
              disc.m_bDvdPlusR, disc.m_bDvdPlusRW, disc.m_bDvdPlusRDL, (LPCTSTR)disc.m_strMedium,
              (LPCTSTR)disc.m_strFreeSize, disc.m_bDualLayerMedium, disc.m_bMediumPresent, disc.m_bWritable,
              disc.m_bErasable, disc.m_bBlank);
    // 4.
    if (!disc.m_bMediumPresent)
    {
        info(GetLangString(4014, _T("No inserted disk! Please insert writable DVD!")));
        return FALSE;
    }
    // 5.
    if (!disc.m_bWritable)
    {
        info(GetLangString(4020, _T("The inserted disk is invalid! Please inserted writable DVD!")));
        return FALSE;
    }
    // 6.
    if (!disc.m_bBlank)
    {
        if (disc.m_bErasable)
        {
            const CString question =
                pair(4017, _T("The inserted media is rewritable disk, and is not blank!"), 4018,
                     _T("The disk would be erased first, and all data will lost. Do you want to Continue?"));
            if (SkinlessAfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
        }
        else
        {
            info(pair(4015, _T("The inserted media is writable disk, but it is not blank, and is not erasable!"), 4016,
                      _T("Please Inserted blank writable DVD Disk!")));
            return FALSE;
        }
    }
    // 7.
    if (bDualLayer == 1 && !disc.m_bDualLayerMedium)
    {
        info(GetLangString(4023, _T("Need a DVD9 type writable DVD Disk. The inserted disk is not DVD9 type!")));
        return FALSE;
    }
    // 8. (A rewritable disc that is erased first offers all of its room.)
    if (disc.m_bBlank && nSizeMB > disc.m_nFreeMB)
    {
        CString text;
        text.Format(_T("%s %dM %s %dM.\n%s"), (LPCTSTR)GetLangString(4024, _T("Inserted dvd disk volume:")),
                    disc.m_nFreeMB, (LPCTSTR)GetLangString(4025, _T("is lower then video dvd file volume:")), nSizeMB,
                    (LPCTSTR)GetLangString(4026, _T("So cannot burn. Please remove some file in dvd.")));
        LogPrintf(LOG_LEVEL_INFO, _T("Inserted dvd disk volume:%dM is lower then video dvd file volume:%dM.\n"),
                  disc.m_nFreeMB, nSizeMB);
        info(text);
        return FALSE;
    }
    // 9. The write speed: -1 is the fastest the writer lists; another row must be one of its rows.
    int speeds = static_cast<int>(disc.m_writeSpeeds.GetCount());
    if (speeds == 1 && disc.m_writeSpeeds.GetHead() == _T("N/A")) speeds = 0;
    if (g_appSetting.m_nWriteSpeed == -1)
    {
        if (speeds > 0) g_appSetting.m_nWriteSpeed = speeds - 1;
    }
    else if (g_appSetting.m_nWriteSpeed < 0 || g_appSetting.m_nWriteSpeed >= speeds)
    {
        info(GetLangString(5006,
                           _T("Please select a valid write speeds in profile custumoize dialog and then try again")));
        LogPrintf(LOG_LEVEL_INFO, _T("Invalid write speeds.\n"));
        return FALSE;
    }
    // 10.
    return TRUE;
}
