/*
 * Drives a disc-burning SDK for an MFC program: it sets up the engine, lists writers, describes
 * the disc, and runs burn and erase jobs. InitBurner must succeed before the other SDK work; it
 * registers static callbacks that get the object as user data. Burn and EraseDisc both go through
 * RunJob, which sets the job state, starts the engine and waits on an event while it pumps window
 * messages. Meanwhile the callbacks, on SDK threads, update the interlocked state and percent,
 * post progress to the notify window and finally signal that event. UninitBurner undoes the setup.
 */
#include "dvd/FoxBurner.h"

#include "core/BurnProgressText.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/Utilities.h"

// Constructing it touches no SDK function, so a global instance does not depend on start-up order;
// the engine is first called in InitBurner.
CFoxBurner theBurner;

namespace
{

const LPCTSTR kDefaultVolumeLabel = _T("VQ Software");
// Limits the silence between two reports, not the length of a job: each callback starts the ten
// minutes again.
const DWORD kDefaultWaitLimitMs = 10 * 60 * 1000;
// After giving up on a silent SDK: how long the abort may take to be reported.
const DWORD kAbortGraceMs = 5000;
// How long the engine must be quiet before the progress text's elapsed time is brought up to
// date, and how often it is then.
const DWORD kElapsedRefreshMs = 2000;

// "hh:mm:ss" into the caller's buffer: the callbacks run on SDK threads and must not share the
// user-interface thread's static duration text.
CString DurationText(int nSeconds)
{
    CString text;
    // 3725 seconds become 01:02:05. Hours are not wrapped at 24.
    text.Format(_T("%02d:%02d:%02d"), nSeconds / 3600, nSeconds % 3600 / 60, nSeconds % 60);
    return text;
}

// The count is in characters, not bytes. Longer text is cut to count - 1 characters and the field
// stays terminated.
void SetTextField(wchar_t* field, size_t count, LPCTSTR text) { lstrcpynW(field, text, (int)count); }

// The range test relies on the numeric order of the SDK's medium codes; the dual-layer code is
// outside that range and is tested separately.
BOOL IsRewritableType(int type)
{
    return (type >= BS_MEDIUM_DVDRAM && type <= BS_MEDIUM_DVDPLUSRW) || type == BS_MEDIUM_DVDPLUSRW_DL;
}

const double kBytesPerMB = 1048576.0;
// Less than this (in MB) counts as an empty disc.
const double kBlankUsedMB = 0.1;

// What a burn can do with the medium in the writer; the disc information and the burn both
// decide from this one classification.
enum MediumUse
{
    MEDIUM_BLANK,            // never written
    MEDIUM_REWRITABLE_EMPTY, // rewritable with less than kBlankUsedMB on it: written over as it is
    MEDIUM_REWRITABLE_USED,  // rewritable with data: erased first
    MEDIUM_NOT_WRITABLE      // closed, read-only or absent
};

MediumUse ClassifyMedium(const SMediumInfo& medium)
{
    // Checked before the type, so a rewritable disc that was never written counts as blank too.
    if (medium.nMediumStatus == BS_DISC_STATUS_EMPTY) return MEDIUM_BLANK;
    BOOL bHasData =
        medium.nMediumStatus == BS_DISC_STATUS_APPENDABLE || medium.nMediumStatus == BS_DISC_STATUS_COMPLETE;
    // A write-once disc with data ends here even if the SDK calls it appendable, as only
    // rewritable media with data can be used again.
    if (!bHasData || !IsRewritableType(medium.wMediumTypeCode)) return MEDIUM_NOT_WRITABLE;
    // 50 KB in use is about 0.05 MB and still counts as empty; 1 MB makes the disc used.
    return medium.dMediumUsedSize / kBytesPerMB < kBlankUsedMB ? MEDIUM_REWRITABLE_EMPTY : MEDIUM_REWRITABLE_USED;
}

BOOL IsDualLayerType(int type)
{
    return type == BS_MEDIUM_DVDR_DL || type == BS_MEDIUM_DVDPLUSRW_DL || type == BS_MEDIUM_DVDPLUSR_DL;
}

// The speed table as GetPossibleBurnSpeeds fills it, every entry preset to "undefined".
struct SpeedTable
{
    SSpeed speeds[BS_MAX_SPEEDS];
    int32_t count = BS_MAX_SPEEDS;

    int32_t Query()
    {
        // Entries the SDK does not fill read as -1 instead of leftover memory.
        for (SSpeed& speed : speeds)
        {
            speed.fSpeed = -1.0f;
            speed.nSpeedKBps = -1;
        }
        // The count goes in as the table's capacity and comes back as the number of speeds, so it
        // must be set again before each query.
        count = BS_MAX_SPEEDS;
        return ::GetPossibleBurnSpeeds(BS_CURRENT_DEVICE, speeds, &count);
    }
};

// The medium record preset to "undefined", then filled by the SDK.
int32_t QueryMedium(SMediumInfo& medium)
{
    // Zeroing alone would not do: an empty type text and zero sizes would look like answers, so
    // the fields that callers test get explicit presets.
    memset(&medium, 0, sizeof(medium));
    // GetDeviceDiscInfo compares the type with this text to tell that no disc is present.
    SetTextField(medium.chMediumType, _countof(medium.chMediumType), BS_NDEF);
    medium.nMediumStatus = BS_DISC_STATUS_NO_MEDIUM;
    medium.dMediumFreeSize = -1.0;
    medium.dMediumUsedSize = -1.0;
    medium.wMediumTypeCode = -1;
    int32_t result = ::GetMediumInformation(BS_CURRENT_DEVICE, &medium);
    // Forces a terminator, because callers compare and copy the text as a string.
    medium.chMediumType[_countof(medium.chMediumType) - 1] = 0;
    return result;
}

} // namespace

// ---- struBurnerDiscInfo ------------------------------------------------------------------------

struBurnerDiscInfo::struBurnerDiscInfo()
    : m_writeSpeeds(10), m_bDvdR(0), m_bDvdRW(0), m_bDvdRDL(0), m_bDvdPlusR(0), m_bDvdPlusRW(0), m_bDvdPlusRDL(0),
      m_nFreeMB(0), m_bDualLayerMedium(0), m_bMediumPresent(0), m_bWritable(0), m_bErasable(0), m_bBlank(0)
{
}

// Puts in the placeholder texts for "nothing known". GetDeviceDiscInfo calls it first, so whatever
// a failing step leaves unfilled shows these values and not those of the previous disc.
void struBurnerDiscInfo::Reset()
{
    m_strDevice = _T("No Info");
    m_strMaxReadSpeed = _T("N/A");
    m_writeSpeeds.RemoveAll();
    m_bDvdR = m_bDvdRW = m_bDvdRDL = m_bDvdPlusR = m_bDvdPlusRW = m_bDvdPlusRDL = 0;
    m_strMedium = _T("No Disk");
    m_strFreeSize = _T("N/A");
    m_nFreeMB = 0;
    m_strUsedSize = _T("N/A");
    m_bDualLayerMedium = m_bMediumPresent = m_bWritable = m_bErasable = m_bBlank = 0;
}

// ---- Construction ------------------------------------------------------------------------------

CFoxBurner::CFoxBurner(CWnd* pNotifyWnd)
    : m_nJobState(BURNER_JOB_IDLE), m_pNotifyWnd(pNotifyWnd), m_bAllDevices(1), m_nOptionFlag(1), m_bVerify(0),
      m_bFinalize(0), m_bEject(1), m_bRockRidge(0), m_bAutoErase(1), m_strDiscFolder(_T("\\")), m_nStartClock(0),
      m_nPercent(0), m_nProjectType(BS_BURNER_DATA), m_nDeviceCount(0), m_chDeviceLetter(0), m_nWriteSpeedIndex(0),
      m_hEraseEvent(NULL), m_hBurnEvent(NULL), m_bJobOk(0), m_hNotifyWnd(pNotifyWnd ? pNotifyWnd->GetSafeHwnd() : NULL),
      m_dwLastSdkEvent(0), m_dwWaitLimitMs(kDefaultWaitLimitMs), m_nLastHundredths(0), m_bAbortedBySilence(0)
{
    memset(m_isoFlags, 0, sizeof(m_isoFlags));
    memset(m_szProgressText, 0, sizeof(m_szProgressText));
    memset(m_deviceNames, 0, sizeof(m_deviceNames));
}

// Formats the message first and passes the result on through "%s". A percent sign inside a file
// name or an SDK text is therefore not taken for a format a second time.
void CFoxBurner::Log(int nLevel, LPCTSTR lpszFormat, ...)
{
    CString text;
    va_list args;
    va_start(args, lpszFormat);
    text.FormatV(lpszFormat, args);
    va_end(args);
    LogPrintf(nLevel, _T("%s"), (LPCTSTR)text);
}

// Gives texts such as "[CFoxBurner]::Burn -> Prepare". The returned string is a temporary that
// lives until the calling statement ends, which is long enough for LogResult to read it.
CString CFoxBurner::Label(LPCTSTR lpszOperation, LPCTSTR lpszFunction) const
{
    CString label;
    label.Format(_T("[CFoxBurner]::%s -> %s"), lpszOperation, lpszFunction);
    return label;
}

// Only logs. The caller has to test the result itself and decide whether the failure matters.
void CFoxBurner::LogResult(LPCTSTR lpszLabel, int nResult)
{
    if (nResult == BS_SDK_ERROR_NO)
    {
        Log(LOG_LEVEL_INFO, _T("%s successful;\n"), lpszLabel);
        return;
    }
    wchar_t text[2048] = {};
    // Passed as the buffer's size in characters. The buffer is zeroed, so if no text is delivered
    // the log line just shows an empty one.
    int32_t size = 2048;
    ::GetText(nResult, text, &size);
    Log(LOG_LEVEL_INFO, _T("%s failed, errCode=0X%X, chError = %s;\n"), lpszLabel, nResult, text);
}

// Keeps the plain window handle next to the MFC object, because the posting functions use the
// handle also on SDK threads. The window must already exist: before its creation GetSafeHwnd gives
// NULL and no progress is posted.
void CFoxBurner::SetNotifyWindow(CWnd* pWnd)
{
    m_pNotifyWnd = pWnd;
    m_hNotifyWnd = pWnd ? pWnd->GetSafeHwnd() : NULL;
}

// Returns a copy made under the lock, since an SDK thread may replace the text at any moment.
CString CFoxBurner::GetProgressText()
{
    CSingleLock lock(&m_csProgress, TRUE);
    return CString(m_szProgressText);
}

// Stores the text and posts it with the percent. A null text keeps the current one and reports
// just a new percent. Both steps happen under one lock, so messages are queued in the order in
// which their texts were stored.
void CFoxBurner::PostProgress(LPCTSTR lpszText, int nPercent)
{
    CSingleLock lock(&m_csProgress, TRUE);
    if (lpszText != NULL) lstrcpynW(m_szProgressText, lpszText, _countof(m_szProgressText));
    if (m_hNotifyWnd != NULL) PostBurnProgress(m_hNotifyWnd, m_szProgressText, nPercent);
}

// Records the time of the latest sign of life from the engine. Every SDK callback comes through
// here, and WaitForJob measures its silence from this value.
void CFoxBurner::NoteSdkEvent() { ::InterlockedExchange(&m_dwLastSdkEvent, (LONG)::GetTickCount()); }

// ---- Records -----------------------------------------------------------------------------------

void CFoxBurner::PresetOptions(SOptions& options) const
{
    // Marks all text fields as undefined, with 255 for byte flags and -1 for numbers below.
    // Callers run this before GetOptions, so a field the SDK leaves alone can be told from a real
    // 0 or 1.
    wchar_t* texts[] = {options.chVolumeLabel,      options.chPublisher,     options.chPreparer,
                        options.chApplication,      options.chCopyrightFile, options.chAbstractFile,
                        options.chBibliographicFile};
    for (wchar_t* text : texts) SetTextField(text, 128, BS_NDEF);
    SetTextField(options.chSystemId, 32, BS_NDEF);
    options.bJolietFileSystem = options.bFinalize = options.bRockRidgeFileSystem = options.bEjectAfterBurn = 255;
    options.bAutoErase = options.bVerifyAfterBurn = options.bTestBurn = options.bPerformOPC = 255;
    options.bReserved1 = options.bReserved2 = 255;
    options.nCacheSize = options.nWriteMethod = -1;
    options.nReserved1 = options.nReserved2 = options.nReserved3 = -1;
}

// The texts are set after the memset, which would otherwise wipe them. Callers then let
// GetISOInfoEx fill the record.
void CFoxBurner::PresetISOInfo(SISOInfoEx& info) const
{
    memset(&info, 0, sizeof(info));
    wchar_t* texts[] = {info.chSystemId,    info.chVolumeSetId,   info.chPublisher,    info.chDataPreparer,
                        info.chApplication, info.chCopyrightFile, info.chAbstractFile, info.chBibliographicFile};
    for (wchar_t* text : texts) SetTextField(text, 128, BS_NDEF);
    info.nISOLevel = 1;
    info.nVolumeSetSequence = 1;
}

void CFoxBurner::CopyLabel(SOptions& options) const
{
    // At most 127 characters and the terminator fit the field.
    lstrcpynW(options.chVolumeLabel, m_strVolumeLabel, 128);
}

// ---- Initialisation and shutdown ---------------------------------------------------------------

int CFoxBurner::InitBurner(int nProjectType)
{
    // Replaces any label set before, so SetVolumeLabel has to come after InitBurner. The function
    // returns 0 at the first required step that fails and leaves the earlier steps in place.
    m_strVolumeLabel = kDefaultVolumeLabel;
    m_nProjectType = nProjectType;

    int result = ::Initialize(AfxGetAppName() ? AfxGetAppName() : _T("Reelmill"), 0, 1);
    LogResult(Label(_T("InitBurner"), _T("Initialize")), result);
    if (result != BS_SDK_ERROR_NO) return 0;
    // The events must exist before the callbacks are registered, since JobDone signals them.
    if (!CreateEvents()) return 0;
    if (!SetEvents()) return 0;
    result = ::SetLanguage(L"Default", L"Burning.lng");
    LogResult(Label(_T("InitBurner"), _T("SetLanguage")), result);
    if (result != BS_SDK_ERROR_NO) return 0;
    // The result is only logged; setup goes on if the SDK refuses this setting.
    result = ::EnableImageDevice(0);
    LogResult(Label(_T("InitBurner"), _T("EnableImageDevice")), result);
    result = ::CreateProject(m_nProjectType, -1);
    LogResult(Label(_T("InitBurner"), _T("CreateProject")), result);
    if (result != BS_SDK_ERROR_NO) return 0;

    SOptions options;
    // Reads the SDK's current options, changes some and writes the record back, so fields not set
    // here keep their values.
    PresetOptions(options);
    result = ::GetOptions(&options);
    LogResult(Label(_T("InitBurner"), _T("GetOptions")), result);
    if (result != BS_SDK_ERROR_NO) return 0;
    CopyLabel(options);
    // The members get the same values as the record, because UpdateOptions writes the members into
    // the SDK again before each burn.
    m_nOptionFlag = 1;
    m_bFinalize = 0;
    m_bEject = 1;
    m_bVerify = 0;
    m_bRockRidge = 0;
    m_bAutoErase = 1;
    options.bJolietFileSystem = (uint8_t)m_nOptionFlag;
    options.bFinalize = (uint8_t)m_bFinalize;
    options.bEjectAfterBurn = (uint8_t)m_bEject;
    options.bVerifyAfterBurn = (uint8_t)m_bVerify;
    options.bRockRidgeFileSystem = (uint8_t)m_bRockRidge;
    options.bAutoErase = (uint8_t)m_bAutoErase;
    // Test burn, power calibration and cache size have no member. They last because UpdateOptions
    // reads the SDK's options before it changes any.
    options.bTestBurn = 0;
    options.bPerformOPC = 0;
    options.nCacheSize = 0x400000;
    result = ::SetOptions(options);
    LogResult(Label(_T("InitBurner"), _T("SetOptions")), result);
    if (result != BS_SDK_ERROR_NO) return 0;

    SISOInfoEx iso;
    PresetISOInfo(iso);
    result = ::GetISOInfoEx(&iso);
    LogResult(Label(_T("InitBurner"), _T("GetISOInfoEx")), result);
    if (result != BS_SDK_ERROR_NO) return 0;
    // Remembers the SDK's own ISO naming flags, which UpdateOptions writes back before a burn.
    m_isoFlags[0] = iso.bAllowLowercase;
    m_isoFlags[1] = iso.bAllowManyDirectories;
    m_isoFlags[2] = iso.bAllowLongISO9660Names;
    m_isoFlags[3] = iso.bAllowLongJolietNames;

    wchar_t drive[30] = {};
    int32_t length = 30;
    result = ::GetBurnDevice(drive, &length);
    // The length comes from the SDK, so it is checked before it serves as an index. The device
    // name is just a query for the log: its failure does not make InitBurner fail.
    if (length >= 0 && length < 30) drive[length] = 0;
    LogResult(Label(_T("InitBurner"), _T("GetBurnDevice")), result);
    return 1;
}

// Creates the two auto-reset events that end a burn and an erase. One successful wait consumes the
// signal, so the event is clear again afterwards.
int CFoxBurner::CreateEvents()
{
    struct
    {
        HANDLE* phEvent;
        LPCTSTR lpszName;
    } events[] = {{&m_hBurnEvent, _T("m_eventBurnProcess")}, {&m_hEraseEvent, _T("m_eventEraseProcess")}};
    for (auto& event : events)
    {
        // A handle that already exists is kept, so a second InitBurner without UninitBurner does
        // not lose the first handle.
        if (*event.phEvent != NULL) continue;
        CString name;
        name.Format(_T("%s %s"), AfxGetAppName() ? AfxGetAppName() : _T("Reelmill"), event.lpszName);
        *event.phEvent = ::CreateEventW(NULL, FALSE, FALSE, name);
        if (*event.phEvent == NULL)
        {
            // Read at once, because the calls that follow may overwrite the thread's last error.
            DWORD error = ::GetLastError();
            LPWSTR message = NULL;
            ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             NULL, error, 0, (LPWSTR)&message, 0, NULL);
            Log(LOG_LEVEL_ERROR, _T("[CFoxBurner]::CreateEvents, create event %s failed, error:%d, %s\n"),
                (LPCTSTR)name, error, message ? message : L"");
            // FormatMessage allocated this buffer, so LocalFree must release it. It stays null if
            // no message was found.
            if (message) ::LocalFree(message);
            return 0;
        }
    }
    return 1;
}

// Registers the eleven callbacks, each with this object as user data; being static, they have no
// other way to find it.
int CFoxBurner::SetEvents()
{
    struct
    {
        LPCTSTR lpszName;
        int nResult;
    } steps[11];
    int count = 0;
    void* self = this;
    // Registered in a fixed order; the first failure stops.
    steps[count++] = {_T("SetFinalizeEventCallback"), ::SetFinalizeEventCallback(OnFinalize, self)};
    // Each registration runs only if the one before returned 0, so the last recorded step decides
    // the outcome. If the fourth fails, count stays 4 and steps[3] holds its error code.
    if (steps[count - 1].nResult == 0)
        steps[count++] = {_T("SetBurnDoneEventCallback"), ::SetBurnDoneEventCallback(OnBurnDone, self)};
    if (steps[count - 1].nResult == 0)
        steps[count++] = {_T("SetJobDoneEventCallback"), ::SetJobDoneEventCallback(OnJobDone, self)};
    if (steps[count - 1].nResult == 0)
        steps[count++] = {_T("SetProcessEventCallback"), ::SetProcessEventCallback(OnProgress, self)};
    if (steps[count - 1].nResult == 0)
        steps[count++] = {_T("SetInfoTextEventCallback"), ::SetInfoTextEventCallback(OnInfoText, 0, self)};
    if (steps[count - 1].nResult == 0)
        steps[count++] = {_T("SetStartVerifyEventCallback"), ::SetStartVerifyEventCallback(OnStartVerify, self)};
    if (steps[count - 1].nResult == 0)
        steps[count++] = {_T("SetVerifyFileEventCallback"), ::SetVerifyFileEventCallback(OnVerifyFile, self)};
    if (steps[count - 1].nResult == 0)
        steps[count++] = {_T("SetVerifyErrorEventCallback"), ::SetVerifyErrorEventCallback(OnVerifyError, self)};
    if (steps[count - 1].nResult == 0)
        steps[count++] = {_T("SetVerifyDoneEventCallback"), ::SetVerifyDoneEventCallback(OnVerifyDone, self)};
    if (steps[count - 1].nResult == 0)
        steps[count++] = {_T("SetBurnFileEventCallback"), ::SetBurnFileEventCallback(OnBurnFile, self)};
    if (steps[count - 1].nResult == 0)
        steps[count++] = {_T("SetEraseDoneEventCallback"), ::SetEraseDoneEventCallback(OnEraseDone, self)};
    for (int i = 0; i < count; ++i) LogResult(Label(_T("SetEvents"), steps[i].lpszName), steps[i].nResult);
    return steps[count - 1].nResult == BS_SDK_ERROR_NO ? 1 : 0;
}

// Clears each callback with a null function and null user data, so the SDK no longer holds a
// pointer to this object. A failure is logged and the remaining ones are still cleared.
void CFoxBurner::RestoreEvents()
{
    LogResult(Label(_T("RestoreEvents"), _T("SetFinalizeEventCallback")), ::SetFinalizeEventCallback(NULL, NULL));
    LogResult(Label(_T("RestoreEvents"), _T("SetBurnDoneEventCallback")), ::SetBurnDoneEventCallback(NULL, NULL));
    LogResult(Label(_T("RestoreEvents"), _T("SetJobDoneEventCallback")), ::SetJobDoneEventCallback(NULL, NULL));
    LogResult(Label(_T("RestoreEvents"), _T("SetProcessEventCallback")), ::SetProcessEventCallback(NULL, NULL));
    LogResult(Label(_T("RestoreEvents"), _T("SetInfoTextEventCallback")), ::SetInfoTextEventCallback(NULL, 0, NULL));
    LogResult(Label(_T("RestoreEvents"), _T("SetStartVerifyEventCallback")), ::SetStartVerifyEventCallback(NULL, NULL));
    LogResult(Label(_T("RestoreEvents"), _T("SetVerifyFileEventCallback")), ::SetVerifyFileEventCallback(NULL, NULL));
    LogResult(Label(_T("RestoreEvents"), _T("SetVerifyErrorEventCallback")), ::SetVerifyErrorEventCallback(NULL, NULL));
    LogResult(Label(_T("RestoreEvents"), _T("SetVerifyDoneEventCallback")), ::SetVerifyDoneEventCallback(NULL, NULL));
    LogResult(Label(_T("RestoreEvents"), _T("SetBurnFileEventCallback")), ::SetBurnFileEventCallback(NULL, NULL));
    LogResult(Label(_T("RestoreEvents"), _T("SetEraseDoneEventCallback")), ::SetEraseDoneEventCallback(NULL, NULL));
}

// The callbacks go first: JobDone signals the events, so closing the handles while it could still
// be called would let it use a closed handle. Returns 1 if the SDK shut down without error.
int CFoxBurner::UninitBurner()
{
    RestoreEvents();
    HANDLE* events[] = {&m_hBurnEvent, &m_hEraseEvent};
    for (HANDLE* phEvent : events)
    {
        // Cleared handles let CreateEvents make new ones if InitBurner is called again.
        if (*phEvent != NULL) ::CloseHandle(*phEvent);
        *phEvent = NULL;
    }
    int result = ::DeInitialize();
    LogResult(Label(_T("UninitBurner"), _T("DeInitialize")), result);
    return result == BS_SDK_ERROR_NO ? 1 : 0;
}

// ---- Devices -----------------------------------------------------------------------------------

void CFoxBurner::SearchDevice()
{
    // Set to zero first, so a search that fails at any step leaves no devices from the last one.
    // Each step below runs only if the result so far is good.
    m_nDeviceCount = 0;
    Log(LOG_LEVEL_INFO, _T("[CFoxBurner] Begin Get DVD Writer Info.\n"));
    uint8_t ready = 0;
    int result = ::IsDeviceReady(BS_CURRENT_DEVICE, &ready);
    LogResult(Label(_T("SearchDevice"), _T("IsDeviceReady")), result);
    if (result == BS_SDK_ERROR_NO)
    {
        result = ::RescanDevices();
        LogResult(Label(_T("SearchDevice"), _T("RescanDevices")), result);
    }
    if (result == BS_SDK_ERROR_NO)
    {
        // The name table is also read by SetCurrentDevice; clearing it removes writers that are
        // gone.
        memset(m_deviceNames, 0, sizeof(m_deviceNames));
        int32_t count = 0;
        result = ::GetDevices(m_deviceNames, &count, m_bAllDevices);
        LogResult(Label(_T("SearchDevice"), _T("GetDevices")), result);
        if (result == BS_SDK_ERROR_NO)
        {
            // Clamps the reported count to the table: a negative count becomes 0 and one above
            // BS_MAX_DEVICES becomes that limit.
            m_nDeviceCount = count < 0 ? 0 : (count > BS_MAX_DEVICES ? BS_MAX_DEVICES : count);
            CStringList* pNames = new CStringList(10);
            for (int i = 0; i < m_nDeviceCount; ++i)
            {
                // Terminates the name before it is read as a string, in case the SDK filled the
                // whole row.
                m_deviceNames[i][_countof(m_deviceNames[i]) - 1] = 0;
                pNames->AddTail(CString(m_deviceNames[i]));
            }
            // The receiver deletes the list; a list nobody received is deleted here.
            if (m_hNotifyWnd == NULL ||
                !::PostMessageW(m_hNotifyWnd, WM_BURN_DEVICE_LIST, reinterpret_cast<WPARAM>(pNames), 0))
                delete pNames;
        }
    }
    Log(LOG_LEVEL_INFO, _T("[CFoxBurner] End Get DVD Writer Info.\n"));
}

// Selects a writer by its position in the list that SearchDevice filled. An index out of range is
// logged and replaced by the first entry.
void CFoxBurner::SetCurrentDevice(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nDeviceCount)
    {
        Log(LOG_LEVEL_INFO, _T("[CFoxBurner] SetCurrentDevice iIndex:%d output range, deviceNumber:%d.\n"), nIndex,
            m_nDeviceCount);
        nIndex = 0;
    }
    // The SDK identifies the writer by the first character of its name, the drive letter. The disc
    // information shows the same letter.
    m_chDeviceLetter = m_deviceNames[nIndex][0];
    Log(LOG_LEVEL_INFO, _T("[CFoxBurner] SetCurrentDevice: index:%d, name:%C.\n"), nIndex, m_chDeviceLetter);
    LogResult(Label(_T("SetCurrentDevice"), _T("SetBurnDevice")), ::SetBurnDevice(m_chDeviceLetter));
}

// Fills the record in steps: device, speeds, capabilities, medium. The return value is 1 in all
// cases, even for a null record, so just the record's contents tell how far it got.
int CFoxBurner::GetDeviceDiscInfo(struBurnerDiscInfo* pInfo)
{
    if (pInfo == NULL) return 1;
    pInfo->Reset();
    // Each failing step ends the fill; the record keeps what it has.
    uint8_t ready = 0;
    int result = ::IsDeviceReady(BS_CURRENT_DEVICE, &ready);
    LogResult(Label(_T("GetDeviceDiscInfo"), _T("IsDeviceReady")), result);
    if (result != BS_SDK_ERROR_NO) return 1;

    // One character more than the 8, 16 and 4 characters of the SCSI inquiry fields, for the
    // terminator.
    wchar_t vendor[9] = {}, product[17] = {}, revision[5] = {};
    result = ::GetDeviceInformation(BS_CURRENT_DEVICE, vendor, product, revision);
    LogResult(Label(_T("GetDeviceDiscInfo"), _T("GetDeviceInformation")), result);
    if (result != BS_SDK_ERROR_NO) return 1;
    pInfo->m_strDevice.Format(_T("%c %s %s %s"), m_chDeviceLetter, product, vendor, revision);

    pInfo->m_writeSpeeds.RemoveAll();
    SpeedTable table;
    result = table.Query();
    LogResult(Label(_T("GetDeviceDiscInfo"), _T("GetPossibleBurnSpeeds")), result);
    // The list shows "N/A" both when the query failed and when it returned no speeds; only the
    // failure ends the fill.
    if (result != BS_SDK_ERROR_NO || table.count <= 0) pInfo->m_writeSpeeds.AddTail(_T("N/A"));
    if (result != BS_SDK_ERROR_NO) return 1;
    // Keeps the table's order, because the position chosen in this list comes back as the index
    // that GetCurSelWriteSpeed uses.
    for (int i = 0; i < table.count && i < BS_MAX_SPEEDS; ++i)
    {
        CString text;
        text.Format(_T("%.2fX"), table.speeds[i].fSpeed);
        pInfo->m_writeSpeeds.AddTail(text);
    }
    // An earlier choice was a position in another list, so it falls back to the first entry.
    m_nWriteSpeedIndex = 0;

    int32_t readKBps = 0;
    result = ::GetMaxReadSpeed(BS_CURRENT_DEVICE, &readKBps);
    LogResult(Label(_T("GetDeviceDiscInfo"), _T("GetMaxReadSpeed")), result);
    if (result != BS_SDK_ERROR_NO) return 1;
    float factor = 0;
    // The drive reports KB per second; the SDK turns this into the factor shown to the user, such
    // as "8.00X".
    result = ::ConvertSpeedFromKBPerSec(readKBps, &factor);
    LogResult(Label(_T("GetDeviceDiscInfo"), _T("ConvertSpeedFromKBPerSec")), result);
    if (result != BS_SDK_ERROR_NO) return 1;
    pInfo->m_strMaxReadSpeed.Format(_T("%.2fX"), factor);

    int32_t handle = 0;
    result = ::GetDeviceCapabilitiesHandle(BS_CURRENT_DEVICE, &handle);
    LogResult(Label(_T("GetDeviceDiscInfo"), _T("GetDeviceCapabilitiesHandle")), result);
    if (result != BS_SDK_ERROR_NO) return 1;
    struct
    {
        uint64_t mask;
        BOOL* pbFlag;
    } capabilities[] = {
        {BS_WRITE_DVDR, &pInfo->m_bDvdR},           {BS_WRITE_DVDRW, &pInfo->m_bDvdRW},
        {BS_WRITE_DVDR_DL, &pInfo->m_bDvdRDL},      {BS_WRITE_DVDPLUSR, &pInfo->m_bDvdPlusR},
        {BS_WRITE_DVDPLUSRW, &pInfo->m_bDvdPlusRW}, {BS_WRITE_DVDPLUSR_DL, &pInfo->m_bDvdPlusRDL},
    };
    // The masks have 64 bits, but the SDK takes them as a low and a high half. This loop has to
    // run before the erasable test below, which reads two of the flags.
    for (auto& capability : capabilities)
    {
        uint8_t supported = 0;
        result =
            ::AnalyseDeviceCapability(handle, (uint32_t)capability.mask, (uint32_t)(capability.mask >> 32), &supported);
        LogResult(Label(_T("GetDeviceDiscInfo"), _T("AnalyseDeviceCapability")), result);
        if (result != BS_SDK_ERROR_NO) return 1;
        *capability.pbFlag = supported == 1;
    }

    SMediumInfo medium;
    result = QueryMedium(medium);
    LogResult(Label(_T("GetDeviceDiscInfo"), _T("GetMediumInformation")), result);
    if (result != BS_SDK_ERROR_NO) return 1;
    // The preset type text is unchanged when the SDK reported no disc.
    pInfo->m_bMediumPresent = wcscmp(medium.chMediumType, BS_NDEF) != 0;
    pInfo->m_strMedium = pInfo->m_bMediumPresent ? CString(medium.chMediumType) : CString(_T("No Medium"));
    double usedMB = medium.dMediumUsedSize / kBytesPerMB;
    double freeMB = medium.dMediumFreeSize / kBytesPerMB;
    pInfo->m_strUsedSize.Format(_T("%.2f MB"), usedMB);
    pInfo->m_strFreeSize.Format(_T("%.2f MB"), freeMB);
    // Cuts off the fraction, so the free space is not overstated: 4482.9 MB become 4482.
    pInfo->m_nFreeMB = (int)freeMB;
    int type = medium.wMediumTypeCode;
    pInfo->m_bDualLayerMedium = IsDualLayerType(type);

    // Uses the same classification as Burn, so what the record promises agrees with what a burn
    // will do.
    MediumUse use = ClassifyMedium(medium);
    pInfo->m_bWritable = use != MEDIUM_NOT_WRITABLE;
    pInfo->m_bBlank = use == MEDIUM_BLANK || use == MEDIUM_REWRITABLE_EMPTY;
    // Describes the medium type, not whether there is data on it. Three types count as erasable at
    // once; sequential DVD-RW and dual-layer DVD+RW also need the drive to be able to write the
    // matching kind.
    if (type == BS_MEDIUM_DVDRAM || type == BS_MEDIUM_DVDRW_RO || type == BS_MEDIUM_DVDPLUSRW)
        pInfo->m_bErasable = 1;
    else if (type == BS_MEDIUM_DVDRW_SEQ)
        pInfo->m_bErasable = pInfo->m_bDvdRW;
    else if (type == BS_MEDIUM_DVDPLUSRW_DL)
        pInfo->m_bErasable = pInfo->m_bDvdPlusRW;
    return 1;
}

// Only stores the index. It is checked against the current speed table when a burn asks for the
// speed.
int CFoxBurner::SetCurSelWriteSpeed(int nIndex)
{
    m_nWriteSpeedIndex = nIndex;
    Log(LOG_LEVEL_INFO, _T("[CFoxBurner]::SetCurSelWriteSpeed, index:%d.\n"), nIndex);
    return 1;
}

// Turns the chosen index into KB per second. Returns 0 if the device is not ready or offers no
// speeds; nSpeed then holds BS_MAX_SPEED.
int CFoxBurner::GetCurSelWriteSpeed(int& nSpeed)
{
    nSpeed = BS_MAX_SPEED;
    uint8_t ready = 0;
    int result = ::IsDeviceReady(BS_CURRENT_DEVICE, &ready);
    LogResult(Label(_T("GetCurSelWriteSpeed"), _T("IsDeviceReady")), result);
    if (result != BS_SDK_ERROR_NO) return 0;
    // Asks for the table again, because the disc may have changed since the list was shown.
    SpeedTable table;
    result = table.Query();
    int32_t count = table.count;
    LogResult(Label(_T("GetCurSelWriteSpeed"), _T("GetPossibleBurnSpeeds")), result);
    if (result != BS_SDK_ERROR_NO || count <= 0)
    {
        Log(LOG_LEVEL_INFO, _T("[CFoxBurner]::GetCurSelWriteSpeed, size is:%d.\n"), count);
        return 0;
    }
    // Tests the array size besides the count, as the SDK could report more speeds than the table
    // holds. An index out of range is no failure: the burn goes on at BS_MAX_SPEED.
    if (m_nWriteSpeedIndex < 0 || m_nWriteSpeedIndex >= count || m_nWriteSpeedIndex >= BS_MAX_SPEEDS)
    {
        Log(LOG_LEVEL_INFO,
            _T("[CFoxBurner]::GetCurSelWriteSpeed, cur select speed index is %d, has problem, get posible spped ")
            _T("number:%d. Set BS_MAX_SPEED.\n"),
            m_nWriteSpeedIndex, count);
        nSpeed = BS_MAX_SPEED;
        return 1;
    }
    nSpeed = table.speeds[m_nWriteSpeedIndex].nSpeedKBps;
    Log(LOG_LEVEL_INFO, _T("[CFoxBurner]::GetCurSelWriteSpeed, get index:%d, speed:%d.\n"), m_nWriteSpeedIndex, nSpeed);
    return 1;
}

// ---- Project and options -----------------------------------------------------------------------

int CFoxBurner::AddFolder(CString strFolder)
{
    // Empties the project first, so it holds just the folder added last.
    int result = ::ClearAll();
    LogResult(Label(_T("AddFolder"), _T("ClearAll")), result);
    m_strDiscFolder = _T("\\");
    if (result != BS_SDK_ERROR_NO) return 0;
    SDirToAdd dir;
    memset(&dir, 0, sizeof(dir));
    // The record takes plain pointers into the two strings, which both outlive the AddDir call.
    dir.lpszSourceDirPath = strFolder;
    dir.lpszDestinationPath = m_strDiscFolder;
    dir.lpszFileSpecification = _T("*");
    dir.nFileAttributes = 0x3F;
    dir.bRecursive = 1;
    dir.nSavePath = BS_SAVE_FOLDER;
    result = ::AddDir(dir);
    LogResult(Label(_T("AddFolder"), _T("AddDir")), result);
    return result == BS_SDK_ERROR_NO ? 1 : 0;
}

int CFoxBurner::SetDiscFolder(CString strFolder)
{
    m_strDiscFolder = strFolder;
    return 1;
}

int CFoxBurner::SetVolumeLabel(CString strLabel)
{
    // The SDK's label field has 128 characters including the terminator. Cutting here keeps the
    // stored label equal to the one that is burned: a label of 130 characters loses its last
    // three.
    m_strVolumeLabel = strLabel.GetLength() > 127 ? strLabel.Left(127) : strLabel;
    return 1;
}

// Writes the members into the SDK. Unlike most methods here it returns the SDK's result code,
// where BS_SDK_ERROR_NO means success. Burn calls it after it has settled m_bAutoErase, or that
// choice would not reach the engine.
int CFoxBurner::UpdateOptions()
{
    SOptions options;
    PresetOptions(options);
    // Reads the current options first, so settings without a member of their own survive the
    // SetOptions below.
    int result = ::GetOptions(&options);
    LogResult(Label(_T("UpdateOptions"), _T("GetOptions")), result);
    if (result != BS_SDK_ERROR_NO) return result;
    CopyLabel(options);
    options.bJolietFileSystem = (uint8_t)m_nOptionFlag;
    options.bFinalize = (uint8_t)m_bFinalize;
    options.bRockRidgeFileSystem = (uint8_t)m_bRockRidge;
    options.bEjectAfterBurn = (uint8_t)m_bEject;
    options.bAutoErase = (uint8_t)m_bAutoErase;
    options.bVerifyAfterBurn = (uint8_t)m_bVerify;
    Log(LOG_LEVEL_INFO,
        _T("[CFoxBurner]::UpdateOptions, SetOptions, SetVolume:%s, Eject:%d, Finalize:%d, RockRidgeFileSyste:%d, ")
        _T("Verify:%d, AutoErase:%d.\n"),
        options.chVolumeLabel, m_bEject, m_bFinalize, m_bRockRidge, m_bVerify, m_bAutoErase);
    result = ::SetOptions(options);
    LogResult(Label(_T("UpdateOptions"), _T("SetOptions")), result);
    if (result != BS_SDK_ERROR_NO) return result;
    // The ISO record is handled for these three project types. For others the function ends with
    // the good result of SetOptions.
    if (m_nProjectType == BS_BURNER_DATA || m_nProjectType == BS_BURNER_UDFDVD ||
        m_nProjectType == BS_BURNER_JOLIETDATA)
    {
        SISOInfoEx iso;
        PresetISOInfo(iso);
        result = ::GetISOInfoEx(&iso);
        LogResult(Label(_T("UpdateOptions"), _T("GetISOInfoEx")), result);
        if (result != BS_SDK_ERROR_NO) return result;
        // Puts back the naming flags saved by InitBurner; other ISO fields keep what GetISOInfoEx
        // returned.
        iso.bAllowLowercase = (uint8_t)m_isoFlags[0];
        iso.bAllowManyDirectories = (uint8_t)m_isoFlags[1];
        iso.bAllowLongISO9660Names = (uint8_t)m_isoFlags[2];
        iso.bAllowLongJolietNames = (uint8_t)m_isoFlags[3];
        result = ::SetISOInfoEx(iso);
        LogResult(Label(_T("UpdateOptions"), _T("SetISOInfoEx")), result);
    }
    return result;
}

// ---- Burning and erasing -----------------------------------------------------------------------

int CFoxBurner::WaitForJob(HANDLE hEvent, LPCTSTR lpszOperation)
{
    // Bounded: an SDK that stops reporting must not hold the program for ever.
    NoteSdkEvent();
    // Emptied for each job, so a reason left from an earlier one cannot show up in this one's
    // report.
    m_strFailureReason.Empty();
    BOOL bGivenUp = FALSE;
    DWORD dwGiveUpTick = 0;
    DWORD dwLastShown = ::GetTickCount();
    for (;;)
    {
        // Wakes every 50 ms if the job has not ended. Between the waits it handles window
        // messages, so the user interface keeps responding while the caller is held here.
        DWORD wait = ::WaitForSingleObject(hEvent, 50);
        if (wait == WAIT_OBJECT_0)
        {
            // The job posts its last reports (the final percent, then its end or error text)
            // just before it signals the end: they reach the notify window before this returns.
            PumpMessages();
            // An end that arrives after the wait was given up still counts as a failure, because
            // it is the end of the abort.
            return bGivenUp ? 0 : 1;
        }
        if (wait != WAIT_TIMEOUT)
        {
            Log(LOG_LEVEL_ERROR, _T("[CFoxBurner]::%s, waiting for the end failed, error:%d.\n"), lpszOperation,
                ::GetLastError());
            return 0;
        }
        PumpMessages();
        DWORD now = ::GetTickCount();
        // An SDK thread may note an event after `now` was read: that is no silence at all.
        const LONG quietMs = (LONG)(now - (DWORD)m_dwLastSdkEvent);
        // With now at 1000 and an event noted at 1005 the difference is -5 and counts as 0. Taken
        // as unsigned it would be over four billion ms and trigger the abort at once.
        const DWORD quiet = quietMs > 0 ? (DWORD)quietMs : 0;
        // The elapsed time moves on while the engine is quiet (a report of its own shows it
        // otherwise, one per whole percent).
        const LONG state = m_nJobState;
        // Before the first progress report the percent is 0, and the start text stays. Both the
        // engine's silence and the time since the last refresh must reach two seconds, so this
        // posts at most once in that time.
        if (!bGivenUp && quiet >= kElapsedRefreshMs && now - dwLastShown >= kElapsedRefreshMs && m_nPercent > 0 &&
            (state == BURNER_JOB_BURNING || state == BURNER_JOB_ERASING))
        {
            dwLastShown = now;
            // The last reported value is kept in hundredths, so 4237 is shown again as 42.37%.
            PostProgress(ProgressText(state, m_nLastHundredths / 100.0f), (int)m_nPercent);
        }
        if (!bGivenUp && quiet > m_dwWaitLimitMs)
        {
            Log(LOG_LEVEL_ERROR, _T("[CFoxBurner]::%s, no report from the burning engine for %u s, abort.\n"),
                lpszOperation, m_dwWaitLimitMs / 1000);
            // The reason is stored before the flag is set and the abort is requested, because
            // JobDone reads it on an SDK thread as soon as it sees the flag.
            m_strFailureReason.Format(_T("%s %u s"),
                                      (LPCTSTR)GetLangString(4678, _T("the writer made no progress for")),
                                      m_dwWaitLimitMs / 1000);
            CString text;
            text.Format(_T("%s: %s"), (LPCTSTR)GetLangString(4068, _T("Burn failed")), (LPCTSTR)m_strFailureReason);
            PostProgress(text, (int)m_nPercent);
            ::InterlockedExchange(&m_bAbortedBySilence, 1);
            // This is the SDK's function, not the method of the same name, so the job state is not
            // changed to aborted. The method would also refuse while a disc is being erased.
            LogResult(Label(lpszOperation, _T("Abort")), ::Abort());
            // The loop goes on after the abort to give the engine time to report its end. The flag
            // keeps the abort and the refresh from running again.
            bGivenUp = TRUE;
            dwGiveUpTick = now;
        }
        if (bGivenUp && now - dwGiveUpTick > kAbortGraceMs) return 0;
    }
}

// Asks the SDK to save its own log to a new file; the program's log records the name, so the two
// can be matched.
void CFoxBurner::SaveFailureLog(LPCTSTR lpszOperation)
{
    CString name = MakeLogFileName();
    Log(LOG_LEVEL_INFO, _T("[CFoxBurner]::%s failed, save log to:%s.\n"), lpszOperation, (LPCTSTR)name);
    LogResult(Label(lpszOperation, _T("SaveLogToFile")), ::SaveLogToFile(name));
}

// Starts a job of the burning engine and waits for its end. The state is set before the engine
// starts: its callbacks may come before the starting call returns.
int CFoxBurner::RunJob(LONG nState, LPCTSTR lpszOperation, LPCTSTR lpszStartText, LPCTSTR lpszSdkFunction,
                       int (*pfnStart)(), HANDLE hEvent)
{
    // The former state is kept because a job that fails to start sends no end report to reset it.
    LONG previousState = ::InterlockedExchange(&m_nJobState, nState);
    ::InterlockedExchange(&m_bJobOk, 0);
    ::InterlockedExchange(&m_bAbortedBySilence, 0);
    PostProgress(lpszStartText, 0);
    // Taken before the engine starts, since a progress callback may compute the elapsed time
    // before the starting call returns.
    m_nStartClock = clock();
    int result = pfnStart();
    LogResult(Label(lpszOperation, lpszSdkFunction), result);
    if (result != BS_SDK_ERROR_NO)
    {
        ::InterlockedExchange(&m_nJobState, previousState);
        return 0;
    }
    // Both conditions are needed: the wait says the job ended in time, and m_bJobOk says it ended
    // without error. JobDone sets the latter before it signals the event.
    if (WaitForJob(hEvent, lpszOperation) && m_bJobOk) return 1;
    SaveFailureLog(lpszOperation);
    return 0;
}

// Clears the percent and both events first, so a late signal from an earlier job cannot end this
// wait. Then it classifies the disc, sets speed and options, prepares the project and starts the
// job. A failure at any of these steps returns 0 before the engine burns.
int CFoxBurner::Burn()
{
    ::InterlockedExchange(&m_nPercent, 0);
    ::InterlockedExchange(&m_nLastHundredths, 0);
    ::ResetEvent(m_hBurnEvent);
    ::ResetEvent(m_hEraseEvent);

    SMediumInfo medium;
    int result = QueryMedium(medium);
    LogResult(Label(_T("Burn"), _T("GetMediumInformation")), result);
    if (result != BS_SDK_ERROR_NO) return 0;
    // Right for a used rewritable disc, whose job begins with the erase; blank and empty discs
    // replace the text below.
    CString startText = _T("Erasing...");
    switch (ClassifyMedium(medium))
    {
        case MEDIUM_BLANK:
        case MEDIUM_REWRITABLE_EMPTY:
            // Overrides the auto-erase setting for this disc and stays stored afterwards, but the
            // next burn of a classified writable disc decides it again.
            m_bAutoErase = 0;
            startText = _T("Starting Burn...");
            break;
        case MEDIUM_REWRITABLE_USED: m_bAutoErase = 1; break;
        case MEDIUM_NOT_WRITABLE: break; // the burning engine decides; the option stays
    }

    int speed = BS_MAX_SPEED;
    // No speed list means no burn, while an invalid choice in a valid list just gives
    // BS_MAX_SPEED.
    if (!GetCurSelWriteSpeed(speed)) return 0;
    Log(LOG_LEVEL_INFO, _T("[CFoxBurner]::Burn -> SetBurnSpeed to %d.\n"), speed);
    result = ::SetBurnSpeed(BS_CURRENT_DEVICE, speed);
    LogResult(Label(_T("Burn"), _T("SetBurnSpeed")), result);
    if (result != BS_SDK_ERROR_NO) return 0;
    result = UpdateOptions();
    if (result != BS_SDK_ERROR_NO) return 0;
    result = ::Prepare();
    LogResult(Label(_T("Burn"), _T("Prepare")), result);
    if (result != BS_SDK_ERROR_NO) return 0;

    // RunJob takes a plain function pointer, which a lambda can become only without captures. The
    // Burn inside is the SDK's function.
    return RunJob(
        BURNER_JOB_BURNING, _T("Burn"), startText, _T("Burn"), [] { return (int)::Burn(); }, m_hBurnEvent);
}

// Runs an erase job of its own, apart from the erase that a burn may begin with. It does not look
// at the medium first; whether erasing makes sense is shown by m_bErasable in the disc
// information.
int CFoxBurner::EraseDisc()
{
    ::InterlockedExchange(&m_nPercent, 0);
    ::InterlockedExchange(&m_nLastHundredths, 0);
    ::ResetEvent(m_hBurnEvent);
    ::ResetEvent(m_hEraseEvent);
    Log(LOG_LEVEL_INFO, _T("[CFoxBurner]::EraseDisc -> SetBurnSpeed to Max.\n"));
    int result = ::SetBurnSpeed(BS_CURRENT_DEVICE, BS_MAX_SPEED);
    // Unlike in Burn, a speed that cannot be set is only logged and the erase still starts.
    LogResult(Label(_T("EraseDisc"), _T("SetBurnSpeed")), result);

    return RunJob(
        BURNER_JOB_ERASING, _T("EraseDisc"), _T("Erasing..."), _T("Erase"), [] { return (int)::Erase(1, 1); },
        m_hEraseEvent);
}

// Stops a running burn; an erase, a finalize, a verify or an idle engine gives 0, and a burn
// already aborted gives 1. It does not wait for the end: the loop in WaitForJob wakes when the SDK
// reports the burn as done.
int CFoxBurner::Abort()
{
    if (m_nJobState == BURNER_JOB_ABORTED) return 1;
    // Marked aborted before the SDK is asked, so its burn-done report finds the state.
    if (::InterlockedCompareExchange(&m_nJobState, BURNER_JOB_ABORTED, BURNER_JOB_BURNING) != BURNER_JOB_BURNING)
        return 0;
    int result = ::Abort();
    LogResult(Label(_T("Abort"), _T("Abort")), result);
    // The burn goes on if the SDK refuses. The state returns to burning only if it is still
    // aborted, so a change made by a callback in the meantime is not overwritten.
    if (result != BS_SDK_ERROR_NO)
    {
        ::InterlockedCompareExchange(&m_nJobState, BURNER_JOB_BURNING, BURNER_JOB_ABORTED);
        return 0;
    }
    return 1;
}

// Joins the log folder, the local time and a counter into a file name, creating the folder if it
// is missing. The folder text must end with a separator, as none is added here.
CString CFoxBurner::MakeLogFileName()
{
    CString folder = GetLogFolder();
    if (::GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES) CreateFolderPath(folder);
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CString stamp;
    stamp.Format(_T("%04d_%02d_%02d_%02d_%02d_%02d"), now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                 now.wSecond);
    CString name;
    // Raises the counter until no such file is found: two failures within one second get names
    // ending in _0 and _1. The file itself is not created here.
    for (int n = 0;; ++n)
    {
        name.Format(_T("%s%s_%d.txt"), (LPCTSTR)folder, (LPCTSTR)stamp, n);
        if (::GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES) return name;
    }
}

// ---- SDK callbacks -----------------------------------------------------------------------------

void FOXSDK_CALL CFoxBurner::OnFinalize(void* pUserData)
{
    // From the finalizing state on, Abort returns 0 and progress reports change just the percent,
    // not the text.
    CFoxBurner* self = static_cast<CFoxBurner*>(pUserData);
    self->NoteSdkEvent();
    self->Log(LOG_LEVEL_INFO, _T("[CFoxBurner] Got Finalize Event Callback.\n"));
    ::InterlockedExchange(&self->m_nJobState, BURNER_JOB_FINALIZING);
}

// Common end of both job types, called on an SDK thread. It stores the outcome, queues the final
// text and then signals the event, in that order, because the waiting thread reads the outcome as
// soon as it wakes.
void CFoxBurner::JobDone(BOOL bErase, const wchar_t* pcError)
{
    NoteSdkEvent();
    // A null or an empty error text both mean success.
    BOOL bOk = pcError == NULL || *pcError == 0;
    CString text;
    if (bOk)
    {
        Log(LOG_LEVEL_INFO, bErase ? _T("[CFoxBurner] Erase Done Event Callback, successful.\n")
                                   : _T("[CFoxBurner] Burn Done Event Callback, successful.\n"));
        text = bErase ? _T("Erase Done") : _T("Burn Done");
    }
    else
    {
        Log(LOG_LEVEL_INFO,
            bErase ? _T("[CFoxBurner] Erase Done Event Callback, fail, error:%s.\n")
                   : _T("[CFoxBurner] Burn Done Event Callback, failed, error:%s.\n"),
            pcError);
        // An abort of the program's own names its reason, not the service's word for any abort.
        CString reason(pcError);
        if (m_bAbortedBySilence)
        {
            Log(LOG_LEVEL_INFO, _T("[CFoxBurner] The abort was the program's own: %s.\n"), (LPCTSTR)m_strFailureReason);
            reason = m_strFailureReason;
        }
        text = (bErase ? _T("Erase Done With Errors, ") : _T("Burn Done With Errors, ")) + reason;
    }
    ::InterlockedExchange(&m_bJobOk, bOk ? 1 : 0);
    // The final text is queued before the waiting thread wakes.
    PostProgress(text, (int)m_nPercent);
    // An erase report sets only the erase event, which a burn does not wait for; the next job
    // resets it before it starts. A burn report that comes in the erasing state signals nothing.
    LONG state = m_nJobState;
    if (bErase)
        ::SetEvent(m_hEraseEvent);
    else if (state != BURNER_JOB_ERASING)
        // Burning, finalizing, verifying or aborted; also idle, should the previous job's
        // job-done report have reset the state just after this burn began.
        ::SetEvent(m_hBurnEvent);
    ::InterlockedExchange(&m_nPercent, 0);
}

void FOXSDK_CALL CFoxBurner::OnBurnDone(const wchar_t* pcError, void* pUserData)
{
    static_cast<CFoxBurner*>(pUserData)->JobDone(FALSE, pcError);
}

void FOXSDK_CALL CFoxBurner::OnEraseDone(const wchar_t* pcError, void* pUserData)
{
    static_cast<CFoxBurner*>(pUserData)->JobDone(TRUE, pcError);
}

void FOXSDK_CALL CFoxBurner::OnJobDone(void* pUserData)
{
    CFoxBurner* self = static_cast<CFoxBurner*>(pUserData);
    // Returns the state to idle but wakes nobody: the waiting thread is released by the burn-done
    // or erase-done report.
    self->NoteSdkEvent();
    self->Log(LOG_LEVEL_INFO, _T("[CFoxBurner] Job Done Event Callback.\n"));
    ::InterlockedExchange(&self->m_nJobState, BURNER_JOB_IDLE);
}

void FOXSDK_CALL CFoxBurner::OnProgress(float fPercent, float, float, double, double, int32_t, int32_t, void* pUserData)
{
    CFoxBurner* self = static_cast<CFoxBurner*>(pUserData);
    self->NoteSdkEvent();
    // Reports are compared as whole percents, so several within the same percent lead to one
    // message and the window is not flooded.
    int whole = (int)fPercent;
    if (whole == self->m_nPercent) return;
    // Zero is stored as 1, so that ProgressText can divide by it and WaitForJob sees that progress
    // has begun.
    int stored = whole == 0 ? 1 : whole;
    ::InterlockedExchange(&self->m_nPercent, stored);
    ::InterlockedExchange(&self->m_nLastHundredths, (LONG)(fPercent * 100.0f));
    // Read once, so the test and the text agree even if another callback changes the state in
    // between.
    LONG state = self->m_nJobState;
    if (state == BURNER_JOB_BURNING || state == BURNER_JOB_ERASING)
        self->PostProgress(self->ProgressText(state, fPercent), stored);
    else
        self->PostProgress(NULL, stored); // the text stays
}

// Builds the line with estimated total, elapsed time and percent. It is called both from the
// progress callback and from WaitForJob's refresh.
CString CFoxBurner::ProgressText(LONG nState, float fPercent)
{
    // JobDone may set the percent to 0 on another thread; the lower limit of 1 prevents a division
    // by zero.
    const int stored = m_nPercent > 0 ? (int)m_nPercent : 1;
    int elapsedMs = (int)((clock() - m_nStartClock) * 1000 / CLOCKS_PER_SEC);
    // Projects the total from the share done so far: 90 seconds at 30 percent give 90 * 100 / 30 =
    // 300, shown as 00:05:00.
    int total = (elapsedMs / 1000) * 100 / stored;
    CString elapsedPart, finishedPart;
    elapsedPart.Format(_T("%s %s; "), (LPCTSTR)GetLangString(4063, _T("Elapsed Time:")),
                       (LPCTSTR)DurationText(elapsedMs / 1000));
    finishedPart.Format(_T("%s %.2f%%"), (LPCTSTR)GetLangString(4064, _T("Finished:")), fPercent);
    CString text;
    // In burning the total comes first under its own label; any other state gets the erase
    // wording. The callers pass just burning or erasing.
    if (nState == BURNER_JOB_BURNING)
    {
        text.Format(_T("%s %s; "), (LPCTSTR)GetLangString(4065, _T("Writing Data / Total time:")),
                    (LPCTSTR)DurationText(total));
        return text + elapsedPart + finishedPart;
    }
    text.Format(_T("%s"), (LPCTSTR)GetLangString(4061, _T("Erase Disc")));
    CString totalPart;
    totalPart.Format(_T("%s %s; "), (LPCTSTR)GetLangString(4062, _T("Total Time:")), (LPCTSTR)DurationText(total));
    return text + totalPart + elapsedPart + finishedPart;
}

void FOXSDK_CALL CFoxBurner::OnInfoText(const wchar_t* pcText, int32_t nLevel, void* pUserData)
{
    CFoxBurner* self = static_cast<CFoxBurner*>(pUserData);
    // The text only goes to the log, but the report still counts as a sign of life and postpones
    // the abort in WaitForJob.
    self->NoteSdkEvent();
    self->Log(LOG_LEVEL_INFO, _T("[CFoxBurner] Info Text Event Callback, level:%d, context:%s.\n"), nLevel,
              pcText ? pcText : _T("null"));
}

void FOXSDK_CALL CFoxBurner::OnStartVerify(void* pUserData)
{
    // Verifying starts with the percent at 100, since the writing is done. In this state later
    // progress reports no longer replace the text, and Abort returns 0.
    CFoxBurner* self = static_cast<CFoxBurner*>(pUserData);
    self->NoteSdkEvent();
    self->Log(LOG_LEVEL_INFO, _T("[CFoxBurner] Start Verify Event Callback.\n"));
    ::InterlockedExchange(&self->m_nJobState, BURNER_JOB_VERIFYING);
    ::InterlockedExchange(&self->m_nPercent, 100);
    self->PostProgress(_T("Start Verify..."), 100);
}

void FOXSDK_CALL CFoxBurner::OnVerifyFile(const wchar_t* pcFile, void* pUserData)
{
    // Changes neither state nor text; a long verify stays alive for WaitForJob through reports
    // like this one.
    CFoxBurner* self = static_cast<CFoxBurner*>(pUserData);
    self->NoteSdkEvent();
    self->Log(LOG_LEVEL_INFO, _T("[CFoxBurner] Verify File Event Callback, start verify File:%s.\n"),
              pcFile ? pcFile : _T("null"));
}

void FOXSDK_CALL CFoxBurner::OnVerifyError(const wchar_t* pcFile, const wchar_t* pcError, void* pUserData)
{
    // Logs the file and leaves m_bJobOk alone: the job's outcome comes from the error text of the
    // done report, not from here.
    CFoxBurner* self = static_cast<CFoxBurner*>(pUserData);
    self->NoteSdkEvent();
    self->Log(LOG_LEVEL_INFO, _T("[CFoxBurner] Verify Error Event Callback, File:%s, error:%s.\n"),
              pcFile ? pcFile : _T("null"), pcError ? pcError : _T("null"));
}

void FOXSDK_CALL CFoxBurner::OnVerifyDone(int32_t nErrors, void* pUserData)
{
    // Shows the number of errors to the user but does not end the wait; that is left to the
    // burn-done report.
    CFoxBurner* self = static_cast<CFoxBurner*>(pUserData);
    self->NoteSdkEvent();
    self->Log(LOG_LEVEL_INFO, _T("[CFoxBurner] Verify Done Event Callback, error number:%d.\n"), nErrors);
    CString text;
    if (nErrors == 0)
    {
        text = _T("Verify successful.");
    }
    else
    {
        CString count;
        count.Format(_T("%d"), nErrors);
        text.Format(_T("Verify find %s error."), (LPCTSTR)count);
    }
    ::InterlockedExchange(&self->m_nPercent, 100);
    self->PostProgress(text, 100);
}

void FOXSDK_CALL CFoxBurner::OnBurnFile(const wchar_t* pcFile, void* pUserData)
{
    // Logged for each reported file. The shown text stays as the progress reports set it, while
    // the silence count starts again.
    CFoxBurner* self = static_cast<CFoxBurner*>(pUserData);
    self->NoteSdkEvent();
    self->Log(LOG_LEVEL_INFO, _T("[CFoxBurner] Burn File Event Callback, File:%s.\n"), pcFile ? pcFile : _T("null"));
}
