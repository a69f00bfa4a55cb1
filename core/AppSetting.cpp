/*
 * Fills the single settings record with the defaults that hold until stored values replace them,
 * and keeps a folder too long for its fixed field whole beside that field. The setters write both
 * copies and the getters choose between them, so a field written directly still wins. The
 * constructor also works on the disk, replacing the temp folder under the program folder. The last
 * part compares two times by local calendar day.
 */
#include "core/AppSetting.h"
#include <shlobj.h>
#include <ctime>
#include "core/Utilities.h"

// ---- Seam: the movie editor's shared values are built with the editor; until then this does nothing.
namespace EditorSeam
{
// The default text of a new text overlay and the overlay zoom factors.
void ResetOverlayDefaults() {}
}

static int ClampInt(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The pointer carries no size, so `field` must have room for APP_SETTING_TEXT_CHARS; at most 259
// characters are copied and the null is always written.
static void CopyText(wchar_t* field, LPCWSTR text) { lstrcpynW(field, text, APP_SETTING_TEXT_CHARS); }

static int DefaultProcessorCount()
{
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}

struCAppSetting::struCAppSetting()
{
    m_bShutdownComputer = 0;
    CopyText(m_szOutputFolder, L"C:\\Reelmill\\");
    CopyText(m_szDvdFolder, L"C:\\Reelmill\\DVD\\");
    m_bDisableScreenSaver = 1;
    CopyText(m_szTitle, L"Reelmill V1.0.1");
    m_bPreviewQualityInfo = 1;
    m_nProfileIndex = 0;
    m_nSplitOption = 0;
    m_bBurnToDvd = 0;
    CopyText(m_szBurnLabel, L"Reelmill");
    m_bCombine = 0;
    m_nVideoAspect = 0;
    m_bDeinterlace = 0;
    CopyText(m_szId3Author, L"VQ Software Inc.");
    CopyText(m_szId3Album, L"reelmill.example");
    CopyText(m_szId3Genre, L"Pop");
    m_nGenreIndex = 13;
    CopyText(m_szId3Year, L"2012");
    CopyText(m_szId3Comment, L"Converted with Reelmill - reelmill.example");
    CopyText(m_szId3Track, L"8");
    m_bSplitVobs = 0;
    m_bConverting = false;
    m_bStopRequested = 0;

    int processors = DefaultProcessorCount();
    // One processor count gives both defaults, each cut to its own range: 16 processors give 16
    // tasks but 8 threads per task.
    m_nMultiTask = ClampInt(processors, APP_MULTITASK_MIN, APP_MULTITASK_MAX);
    m_nMultiThread = ClampInt(processors, APP_MULTITHREAD_MIN, APP_MULTITHREAD_MAX);

    m_strFontsFolder = GetSpecialFolder(_T("Fonts"), CSIDL_FONTS);
    m_strSubtitleFont = m_strFontsFolder + _T("\\") + _T("SimHei.ttf");
    m_nWriteSpeed = -1;

    EditorSeam::ResetOverlayDefaults();

    CString programFolder = GetAppFolder();
    m_strLogFile.Format(_T("%s%s\\%s"), (LPCTSTR)programFolder, _T("Log"), _T("VQLog.txt"));
    m_strTempFolder = programFolder + _T("temp\\");
    // The delete comes before the create, or the run would start without its temp folder. Left
    // drops the trailing backslash for this call only; the field keeps it.
    DeleteDirectroy(m_strTempFolder.Left(m_strTempFolder.GetLength() - 1));
    CreateFolderPath(m_strTempFolder);

    m_nBurnEngine = 0;
    m_nWriterIndex = 0;
    m_bCheckUpdate = 1;
    m_tLastUpdateCheck = static_cast<__int64>(time(NULL));
    m_nEncoderSilenceSeconds = APP_ENCODER_SILENCE_DEFAULT;
    m_nBurnStallSeconds = APP_BURN_STALL_DEFAULT;
}

struCAppSetting::~struCAppSetting()
{
    m_strDvdFolderWhole.Empty();
    m_strOutputFolderWhole.Empty();
    m_strLogFile.Empty();
    m_strTempFolder.Empty();
    m_strSubtitleFont.Empty();
    m_strFontsFolder.Empty();
}

// The whole text counts only while the field still holds exactly the part of it that fits: a
// field set on its own names another folder.
static CString WholeOrField(const CString& strWhole, const wchar_t* pszField)
{
    // 259 characters and a null fill the field, so a whole text counts only from 260 characters
    // on.
    if (strWhole.GetLength() >= APP_SETTING_TEXT_CHARS && strWhole.Left(APP_SETTING_TEXT_CHARS - 1) == pszField)
        return strWhole;
    return pszField;
}

static void SetWholeAndField(CString& strWhole, wchar_t* pszField, LPCWSTR pszFolder)
{
    // Copied before the field is written, so a caller may pass the field itself; NULL becomes an
    // empty folder.
    const CString folder = pszFolder != NULL ? pszFolder : L"";
    CopyText(pszField, folder);
    // Cleared for a folder that fits, so no earlier long one lingers.
    strWhole = folder.GetLength() >= APP_SETTING_TEXT_CHARS ? folder : CString();
}

CString struCAppSetting::OutputFolder() const { return WholeOrField(m_strOutputFolderWhole, m_szOutputFolder); }

void struCAppSetting::SetOutputFolder(LPCWSTR pszFolder)
{
    SetWholeAndField(m_strOutputFolderWhole, m_szOutputFolder, pszFolder);
}

CString struCAppSetting::DvdFolder() const { return WholeOrField(m_strDvdFolderWhole, m_szDvdFolder); }

void struCAppSetting::SetDvdFolder(LPCWSTR pszFolder)
{
    SetWholeAndField(m_strDvdFolderWhole, m_szDvdFolder, pszFolder);
}

// Constructed during static initialisation, so the constructor's folder work runs before the
// program's entry function and must not rely on statics of other source files.
struCAppSetting g_appSetting;

// ---------------------------------------------------------------------------------------------

static bool LocalDate(__int64 t, SYSTEMTIME& date)
{
    ZeroMemory(&date, sizeof(date));
    // FILETIME counts 100 ns from 1601; keep well inside what the conversions accept.
    const __int64 secondsFrom1601To1970 = 11644473600LL;
    const __int64 latest = 910692730085LL; // 30827-12-31
    // The lower bound keeps the sum below from going negative before its unsigned cast, the upper
    // one keeps the ticks under 2^63, beyond which FileTimeToSystemTime fails.
    if (t < -secondsFrom1601To1970 || t > latest - secondsFrom1601To1970) return false;
    ULARGE_INTEGER ticks;
    // For t = 0 this gives 116444736000000000 ticks, which is 1970-01-01.
    ticks.QuadPart = static_cast<ULONGLONG>(t + secondsFrom1601To1970) * 10000000ULL;
    FILETIME utc = {ticks.LowPart, ticks.HighPart}, local;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &date))
    {
        ZeroMemory(&date, sizeof(date));
        return false;
    }
    return true;
}

BOOL IsSameLocalDay(__int64 tFirst, __int64 tSecond)
{
    // The results can be ignored: a failed conversion leaves an all-zero date, which equals no
    // real one, as FILETIME years start at 1601.
    SYSTEMTIME first, second;
    LocalDate(tFirst, first);
    LocalDate(tSecond, second);
    return first.wYear == second.wYear && first.wMonth == second.wMonth && first.wDay == second.wDay;
}
