#pragma once
// The user's settings and the state flags of a running job: one record, g_appSetting.
// The application loads it from "Settings.ini" beside the executable once, when the main window
// initialises, and saves it once, when it is destroyed (app/SettingsFile.h). Every other part
// reads and writes the fields directly.
#include <afx.h>
#include "core/Language.h"
#include "protocol/Bounds.h"

const int APP_SETTING_TEXT_CHARS = 260;

struct struCAppSetting
{
    struCAppSetting();
    ~struCAppSetting();

    int m_bShutdownComputer;
    wchar_t m_szOutputFolder[APP_SETTING_TEXT_CHARS];
    wchar_t m_szDvdFolder[APP_SETTING_TEXT_CHARS]; // derived from the output folder, not stored
    int m_bDisableScreenSaver;
    wchar_t m_szTitle[APP_SETTING_TEXT_CHARS]; // "Title" of link.ini
    int m_bPreviewQualityInfo;
    int m_nProfileIndex; // ID of the current output profile
    int m_nSplitOption;  // 0 none, 1 600 s, 2 1,200 s, 3 2,400 s
    int m_bBurnToDvd;
    wchar_t m_szBurnLabel[APP_SETTING_TEXT_CHARS];
    int m_bCombine;
    int m_nVideoAspect; // 0 keep, 1 zoom to full screen
    int m_bDeinterlace;
    wchar_t m_szId3Author[APP_SETTING_TEXT_CHARS];
    wchar_t m_szId3Album[APP_SETTING_TEXT_CHARS];
    wchar_t m_szId3Genre[APP_SETTING_TEXT_CHARS];
    int m_nGenreIndex;
    wchar_t m_szId3Year[APP_SETTING_TEXT_CHARS];
    wchar_t m_szId3Comment[APP_SETTING_TEXT_CHARS];
    wchar_t m_szId3Track[APP_SETTING_TEXT_CHARS];
    int m_bSplitVobs;
    int m_nMultiTask;   // encoder processes at once, 1..20
    int m_nMultiThread; // threads per encode task, 1..8
    bool m_bConverting;
    int m_bStopRequested;
    CString m_strFontsFolder;
    CString m_strSubtitleFont;
    int m_nWriteSpeed;       // -1: maximum
    CString m_strTempFolder; // program folder + "temp\"
    CString m_strLogFile;    // program folder + "Log\VQLog.txt"
    int m_nBurnEngine;
    int m_nWriterIndex;
    int m_bCheckUpdate;
    __int64 m_tLastUpdateCheck; // seconds since 1970-01-01 UTC
    // Bounds on other processes, in seconds: an encoder process that sends no report for this long
    // while it converts is taken as dead; a burn whose progress stands still for this long fails.
    int m_nEncoderSilenceSeconds;
    int m_nBurnStallSeconds;

    // The output and DVD folders as the user gave them. A folder longer than its field keeps its
    // whole text here, the field what fits (the records sent to other processes take the field,
    // and Start refuses a folder that does not fit): it is shown, named and saved whole.
    CString OutputFolder() const;
    void SetOutputFolder(LPCWSTR pszFolder);
    CString DvdFolder() const;
    void SetDvdFolder(LPCWSTR pszFolder);
    CString m_strOutputFolderWhole; // empty unless the folder is longer than its field
    CString m_strDvdFolderWhole;
};

extern struCAppSetting g_appSetting;

// Ranges the parallel-task and thread counts are kept in.
const int APP_MULTITASK_MIN = 1, APP_MULTITASK_MAX = 20;
const int APP_MULTITHREAD_MIN = 1, APP_MULTITHREAD_MAX = 8;
// The defaults (why each has its length: protocol/Bounds.h) and the range of the two bounds.
const int APP_ENCODER_SILENCE_DEFAULT = static_cast<int>(ENCODER_SILENCE_DEFAULT_SECONDS),
          APP_BURN_STALL_DEFAULT = static_cast<int>(BURN_STALL_DEFAULT_SECONDS);
const int APP_BOUND_MIN_SECONDS = 1, APP_BOUND_MAX_SECONDS = 3600;

// Whether the two times fall on the same local calendar day (a time that is no valid date counts as
// day 0 of month 0 of year 0).
BOOL IsSameLocalDay(__int64 tFirst, __int64 tSecond);
