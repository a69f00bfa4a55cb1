#pragma once
// One input file of the main window's list: the source record. Row n of the file grid is element n
// of the main window's source array. Records are created when a file is added, owned by the array
// and deleted with their row or with the main window; the movie editor edits one in place.
#include <afx.h>
#include <vector>
#include "app/job/TaskFiles.h"
#include "editor/OverlaySource.h"
#include "protocol/EncoderProxyProtocol.h"

const int SOURCE_MAX_TRACK_IDS = 256;

struct struCSourceInfo : public struCOverlaySource
{
    CString m_strResultText;
    CString m_strSourcePath;
    CString m_strOutputPath;
    float m_fFrameRate = 0.0f;
    int m_bTrimEnabled = 0;
    double m_dDuration = 0.0;       // seconds
    double m_dSelectedLength = 0.0; // length of the trimmed selection; the size estimates use it
    double m_dTrimStart = 0.0;
    double m_dTrimEnd = 0.0;
    int m_nOutWidth = 0;
    int m_nOutHeight = 0;
    CString m_strStatus;     // shown in the row's status column
    CString m_strDetailText; // multi-line media text of the row's note
    float m_fAspect = 0.0f;
    int m_nFileFormat = 0;
    float m_fProbeValue = 0.0f;
    int m_bChecked = 1;
    int m_nPercent = 0;
    int m_nFrames = 0;
    int m_bHasVideo = 0;
    int m_bCropEnabled = 0;
    int m_bSubtitleEnabled = 0;
    wchar_t m_szSubtitleFile[260] = {};
    wchar_t m_szSubtitleFont[260] = {};
    int m_nSubtitlePos = 20;
    int m_nSubtitleSize = 10;
    COLORREF m_crSubtitle = RGB(0, 0, 255);
    int m_tStart = 0;
    int m_nAudioTracks = 1;
    int m_nDefaultTrack = 0;
    int m_nSelectedTrack = 0;
    int m_nTrackIds[SOURCE_MAX_TRACK_IDS] = {};
    char m_szVideoCodec[100] = {};
    char m_szAudioCodec[100] = {};
    struCMediaDetail m_detail = {};
    // The task of this job: the unfinished names it writes its files under, the only files the
    // program removes, and only when its encoder ended without removing them itself (made with the
    // task, dropped when the encoder ended it or the job ended); and why it failed (a
    // JobFailureReason).
    std::vector<CString> m_ownedOutputs;
    int m_nFailureReason = 0;
    // What the task writes and the number of its unfinished names: given by Start to the job's
    // tasks, as sent.
    struTaskOutputs m_taskOutputs;
    int m_nUnfinishedNumber = 0;
    // The output path the task was to write when another file took it meanwhile and the work was
    // kept under the next free name (now m_strOutputPath); empty otherwise. With it, the names of
    // the files it was to write and of those it wrote instead (DescribeFileNames: the pieces of a
    // split output are named as pieces).
    CString m_strTakenOutputPath;
    CString m_strTakenNames;
    CString m_strKeptNames;

    // The detail block's audio stream count, bounded by the block's slots: a probe reply's counts
    // are not trusted to stay inside the record.
    int AudioStreamCount() const
    {
        int n = m_detail.nAudioStreams;
        return n < 0 ? 0 : (n > MEDIA_DETAIL_MAX_AUDIO ? MEDIA_DETAIL_MAX_AUDIO : n);
    }
};

// A new row's texts, from the add worker to the main window with WM_ADD_SOURCE_ROW (allocated by
// the worker, freed by the receiver).
struct struCRowText
{
    wchar_t szInput[260];  // input file name
    wchar_t szInfo[200];   // one-line media text
    wchar_t szOutput[260]; // output file name
    wchar_t szStatus[100]; // rewritten by the receiver
};

// The open-file dialog's result buffer (characters), process-wide.
const int OPEN_FILE_BUFFER_CHARS = 130000;
extern wchar_t g_szOpenFileBuffer[OPEN_FILE_BUFFER_CHARS];
