#pragma once
// The records exchanged with the encoder processes ("EncoderProxy.exe") by WM_COPYDATA, and
// the names of the window and events both sides use. Shared by the program and the encoder
// process itself, so it depends on nothing but <windows.h>.
//
// Every record is exactly PROXY_RECORD_SIZE bytes, little-endian, packed: handles travel as
// 32-bit values (Windows guarantees window handles fit), so 32- and 64-bit builds agree.
#include <windows.h>
#include <cstddef>
#include <cstring>
#include <cwchar>

// ---------------------------------------------------------------------------------------------
// Record types and encoder states

enum ProxyRecordType
{
    PROXY_ATTACH = 0,         // command: owner process id, encoder id
    PROXY_CHECK_MEDIA = 1,    // command, synchronous: probe a file
    PROXY_CONVERT = 2,        // command: struCEncodeTask
    PROXY_STOP = 3,           // command
    PROXY_PAUSE = 4,          // command
    PROXY_GRAB_IMAGE = 6,     // command, synchronous: write one frame as an image file
    PROXY_PLAY = 7,           // command: preview playback into a window
    PROXY_PLAYER_CONTROL = 8, // command (PLAYER_CAPTURE is synchronous)
    PROXY_MEDIA_INFO = 9,     // reply: struCMediaInfo
    PROXY_PROGRESS = 10,      // reply
    PROXY_FINISHED = 11,      // reply
    PROXY_ITEM_DONE = 12,     // reply: ordinal of a finished input of a combined task
    PROXY_EXCEPTION = 13,     // reply
    PROXY_LOG_TEXT = 14,      // reply: one log line
    PROXY_GRAB_DONE = 15,     // reply
    PROXY_PLAYER_REPORT = 16, // reply
};

enum EncoderProxyState
{
    ENCODER_IDLE = 0,
    ENCODER_CONVERTING = 1,
    ENCODER_PAUSED = 2,
    ENCODER_STOPPED = 3,
    ENCODER_FINISHED = 4,
    ENCODER_ITEM_DONE = 5, // only ever reported, never a process's own state
    ENCODER_CRASHED = 6,
    ENCODER_WAITING = 7, // a synchronous probe or grab is under way
    ENCODER_PLAYING = 8,
    ENCODER_PLAY_PAUSED = 9,
    ENCODER_NO_PLAYER = 10, // answer of the pool's player-state query when nothing plays
};

// Sub-states of ENCODER_CONVERTING in a progress reply.
enum EncoderConvertSubState
{
    CONVERT_SEEKING = 1,
    CONVERT_RUNNING = 2,
    CONVERT_REMUXING = 3,
};

// Control codes of PROXY_PLAYER_CONTROL.
enum PlayerControlCode
{
    PLAYER_SEEK = 2,
    PLAYER_STOP = 4,
    PLAYER_PAUSE = 5,    // pause or resume
    PLAYER_CAPTURE = 25, // save the shown frame (synchronous)
};

// Results of a player report.
enum PlayerReportResult
{
    PLAYER_REPORT_POSITION = 0,
    PLAYER_REPORT_SNAPSHOT = 1,
    PLAYER_REPORT_ENDED = 2,
};

// ---------------------------------------------------------------------------------------------
// Names

#define ENCODER_PROXY_WINDOW_TEXT L"VQEncoderProxy"
#define ENCODER_PROXY_EXE L"EncoderProxy.exe"
#define ENCODER_PROXY_STARTUP_EVENT L"VQEncoderProxyInitInformEvent"
// Per-process events: the base name immediately followed by the encoder id in decimal.
#define ENCODER_PROXY_EVENT_NAME_FORMAT L"%s%d"
#define ENCODER_PROXY_CHECK_MEDIA_EVENT L"EncoderProxyCheckMediaFileComplete"
#define ENCODER_PROXY_GRAB_IMAGE_EVENT L"EncoderProxyGrabMediaImageComplete"
#define ENCODER_PROXY_CAPTURE_EVENT L"EncoderProxyCaptureScreenShotComplete"
#define ENCODER_PROXY_ERROR_EVENT L"EncoderProxyError"

const size_t PROXY_RECORD_SIZE = 37208;
const size_t PROXY_PAYLOAD_SIZE = 37200;
const int ENCODER_MAX_COMBINED_INPUTS = 50;
const size_t ENCODER_INPUT_SLOT_SIZE = 261;

#pragma pack(push, 1)

struct struCProxyHeader
{
    int nType;      // a ProxyRecordType
    int nEncoderId; // id of the sending process in replies; 0 in commands
};

// ---------------------------------------------------------------------------------------------
// Commands

struct struCProxyAttachRecord
{
    struCProxyHeader hdr;
    int nOwnerProcessId;
    int nEncoderId;
};

struct struCCheckMediaRecord
{
    struCProxyHeader hdr;
    wchar_t szMediaFile[260];
    wchar_t szOutputFolder[260];
    wchar_t szSecondPath[260]; // always empty
};

struct struCGrabImageRecord
{
    struCProxyHeader hdr;
    wchar_t szMediaFile[260];
    wchar_t szImageFile[260];
    wchar_t szTempFolder[260];
    double dTime; // seconds
};

struct struCPlayRecord
{
    struCProxyHeader hdr;
    wchar_t szMediaFile[260];
    int hRenderWindow; // window handle as a 32-bit value
    wchar_t szSnapshotFolder[260];
    int nFileFormat;
    char szVideoCodec[260];
    int nAudioTrackId; // -1: the file's default track
};

struct struCPlayerControlRecord
{
    struCProxyHeader hdr;
    int nControlCode; // a PlayerControlCode
    float fSeconds;   // PLAYER_SEEK only
};

// The PROXY_CONVERT record; offsets are from the start of the record.
struct struCEncodeTask
{
    struCProxyHeader hdr;
    char szInputPaths[13050]; // one char[260] path, or 50 slots of 261 bytes in combine mode
    wchar_t szOutputPath[260];
    wchar_t szFormat[30];
    wchar_t szVideoCodec[30];
    wchar_t szVideoBitrate[30];
    wchar_t szAspect[30];
    wchar_t szPictureSize[30]; // "%dx%d" or "Original": the scaled picture
    wchar_t szFrameSize[30];   // "%dx%d" or "Original": the encoded frame
    wchar_t szCrop[30];        // "w:h:left:top" in source pixels, or empty
    wchar_t szFrameRate[30];
    wchar_t szAudioCodec[30];
    wchar_t szAudioBitrate[30];
    wchar_t szSampleRate[30];
    wchar_t szChannels[30];
    wchar_t szCompany[128];
    wchar_t szId3Author[128];
    wchar_t szId3Album[128];
    wchar_t szId3Genre[128];
    wchar_t szId3Year[128];
    wchar_t szId3Comment[128];
    wchar_t szId3Track[128];
    BYTE reserved1[2];
    int nTvMode;   // row of the TV-mode list
    float fVolume; // percent, 100.0 unchanged
    int nOutWidth;
    int nOutHeight;
    wchar_t szOutputFolder[260];
    int nAlwaysOne;
    int nProfileId;
    int nFileFormat;
    float fProbeValue;
    int bSplitVobs;
    int bDeinterlace;
    int bSplit;
    int nSplitSeconds;
    int nUnfinishedNumber; // which unfinished names the files are written under (UnfinishedOutput.h); 0 mostly
    double dLength;
    double dStart;
    double dEnd;
    wchar_t szOverlayFile[260];
    int nAlwaysZero2;
    int nOverlayHeight;
    int nThreads;
    wchar_t szSubtitleFile[260];
    wchar_t szSubtitleFont[260];
    wchar_t szSubtitlePos[20];
    wchar_t szSubtitleSize[20];
    wchar_t szSubtitleColor[20];
    int nFileFormat2; // the source's container id again
    int nAudioTrackId;
    float fFrameRate;
    char szSrcVideoCodec[100];
    char szSrcAudioCodec[100];
    BYTE reserved2[PROXY_RECORD_SIZE - 18592];

    // Input path of slot `i` (combine mode) as stored: char[260] at 8 + 261 i.
    char* InputSlot(int i) { return szInputPaths + ENCODER_INPUT_SLOT_SIZE * i; }
    const char* InputSlot(int i) const { return szInputPaths + ENCODER_INPUT_SLOT_SIZE * i; }
};

// ---------------------------------------------------------------------------------------------
// The descriptive probe result. Text fields end at the next field or earlier.

struct struCVideoStreamInfo
{                             // 3,244 bytes
    wchar_t szIndex[100];     // 0
    wchar_t szID[204];        // 200
    wchar_t szFormat[100];    // 608
    wchar_t szProfile[202];   // 808
    wchar_t szBitrate[102];   // 1212
    wchar_t szWidth[100];     // 1416
    wchar_t szHeight[104];    // 1616
    wchar_t szAspect[102];    // 1824
    wchar_t szFramerate[304]; // 2028
    wchar_t szScanType[100];  // 2636
    wchar_t szScanOrder[204]; // 2836
};

struct struCAudioStreamInfo
{                                   // 2,428 bytes of fields; blocks lie 2,432 bytes apart
    wchar_t szIndex[100];           // 0
    wchar_t szID[102];              // 200
    wchar_t szFormat[100];          // 404
    wchar_t szFormatInfo[202];      // 604
    wchar_t szBitrate[102];         // 1008
    wchar_t szChannel[102];         // 1212
    wchar_t szChannelPosition[100]; // 1416
    wchar_t szSampleRate[102];      // 1616
    wchar_t szDelay[204];           // 1820
    wchar_t szLanguage[100];        // 2228
};

struct struCAudioStreamSlot
{ // 2,432 bytes
    struCAudioStreamInfo info;
    BYTE reserved[4];
};

const int MEDIA_DETAIL_MAX_VIDEO = 3;
const int MEDIA_DETAIL_MAX_AUDIO = 10;

struct struCMediaDetail
{                                                                // 35,392 bytes
    wchar_t szPath[260];                                         // 0
    wchar_t szType[100];                                         // 520
    wchar_t szSize[102];                                         // 720
    wchar_t szLength[100];                                       // 924
    int nDurationMs;                                             // 1124
    wchar_t szBitrate[102];                                      // 1128
    int nVideoStreams;                                           // 1332, at most 3
    int nAudioStreams;                                           // 1336, at most 10
    BYTE reserved[4];                                            // 1340
    struCVideoStreamInfo videoStream[MEDIA_DETAIL_MAX_VIDEO];    // 1344
    struCAudioStreamSlot audioSlots[MEDIA_DETAIL_MAX_AUDIO - 1]; // 11076
    struCAudioStreamInfo lastAudioStream;                        // the tenth, 4 bytes short

    struCAudioStreamInfo& audioStream(int k)
    {
        return k < MEDIA_DETAIL_MAX_AUDIO - 1 ? audioSlots[k].info : lastAudioStream;
    }
    const struCAudioStreamInfo& audioStream(int k) const
    {
        return k < MEDIA_DETAIL_MAX_AUDIO - 1 ? audioSlots[k].info : lastAudioStream;
    }
};

// Offsets within the PROXY_MEDIA_INFO payload (record offset minus 8).
struct struCMediaInfo
{
    BYTE bSupported;
    // With bSupported 0: the file bears a known container's marks but cannot be read (cut short,
    // its index lost), so it is a damaged media file rather than none at all.
    BYTE bDamaged;
    BYTE reserved[522];
    float fFileSize;
    double dDuration;
    float fStartTime;
    int nBitrate;
    float fFrameRate;
    int bHasVideo;
    int nWidth;
    int nHeight;
    float fAspect;   // display aspect; below 0.1 in magnitude: not given
    int nFileFormat; // container id
    float fProbeValue;
    int nAudioTracks;
    int nDefaultTrack;
    int nTrackIds[256];
    char szSrcVideoCodec[100];
    char szSrcAudioCodec[100];
    struCMediaDetail detail;
};

// ---------------------------------------------------------------------------------------------
// Replies

struct struCMediaInfoRecord
{
    struCProxyHeader hdr;
    struCMediaInfo info;
};

struct struCProgressRecord
{
    struCProxyHeader hdr;
    int nItem;       // -1 or -2: the task's own source; else ordinal of a combined input
    int nState;      // EncoderProxyState
    int nSubState;   // EncoderConvertSubState
    float fFraction; // 0.0 .. 1.0
    int nFrames;
    // The encoder's movement in every phase of a conversion, not only while its tool runs: a count
    // that grows with each step done (an input probed, the tool shell or the tool's run started, a
    // check of the output after the tool, a stretch of a long count). A report whose count grew is
    // progress even when its fraction and frames stand still. 0 from an encoder that counts none.
    int nSteps;
    // The bound of the step under way when it has one of its own (a probe, the tool shell's start,
    // the tool run's start), in milliseconds, else 0. The step ends by that bound with its own
    // reason; the program's bound on progress waits at least that long (and a margin for the
    // report's way) before it calls the conversion stalled.
    unsigned nStepBoundMs;
};

struct struCItemDoneRecord
{
    struCProxyHeader hdr;
    int nOrdinal;
};

struct struCLogTextRecord
{
    struCProxyHeader hdr;
    wchar_t szText[PROXY_PAYLOAD_SIZE / sizeof(wchar_t)];
};

struct struCPlayerReportRecord
{
    struCProxyHeader hdr;
    int nResult; // PlayerReportResult
    int nUnused;
    double dPosition; // seconds
    wchar_t szSnapshotPath[260];
};

union struCProxyRecord
{
    struCProxyHeader hdr;
    struCProxyAttachRecord attach;
    struCCheckMediaRecord checkMedia;
    struCGrabImageRecord grab;
    struCPlayRecord play;
    struCPlayerControlRecord control;
    struCEncodeTask task;
    struCMediaInfoRecord mediaInfo;
    struCProgressRecord progress;
    struCItemDoneRecord itemDone;
    struCLogTextRecord logText;
    struCPlayerReportRecord playerReport;
    BYTE bytes[PROXY_RECORD_SIZE];
};

#pragma pack(pop)

// Records the client builds from replies for its owner window (never crossing processes).
struct struCProgressInfo
{
    int nRow; // list row of the task's source, or -3 when nOrdinal holds an ordinal
    int nOrdinal;
    int nEncoderId;
    int nState;
    int nSubState;
    float fPercent; // fraction x 100
    int nFrames;
};

struct struCPlayerInfo
{
    int nTaskId;
    int nEncoderId;
    int nResult;
    double dPosition;
    wchar_t szSnapshotPath[260];
};

// ---------------------------------------------------------------------------------------------
// Layout checked at compile time

#define REELMILL_RECORD_OFFSET(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "::" #field " must lie at " #offset)

static_assert(sizeof(struCProxyRecord) == 37208, "struCProxyRecord is 37,208 bytes");
static_assert(sizeof(struCEncodeTask) == 37208, "struCEncodeTask fills the record");
REELMILL_RECORD_OFFSET(struCProxyHeader, nType, 0);
REELMILL_RECORD_OFFSET(struCProxyHeader, nEncoderId, 4);

REELMILL_RECORD_OFFSET(struCProxyAttachRecord, nOwnerProcessId, 8);
REELMILL_RECORD_OFFSET(struCProxyAttachRecord, nEncoderId, 12);
REELMILL_RECORD_OFFSET(struCCheckMediaRecord, szMediaFile, 8);
REELMILL_RECORD_OFFSET(struCCheckMediaRecord, szOutputFolder, 528);
REELMILL_RECORD_OFFSET(struCCheckMediaRecord, szSecondPath, 1048);
REELMILL_RECORD_OFFSET(struCGrabImageRecord, szMediaFile, 8);
REELMILL_RECORD_OFFSET(struCGrabImageRecord, szImageFile, 528);
REELMILL_RECORD_OFFSET(struCGrabImageRecord, szTempFolder, 1048);
REELMILL_RECORD_OFFSET(struCGrabImageRecord, dTime, 1568);
REELMILL_RECORD_OFFSET(struCPlayRecord, szMediaFile, 8);
REELMILL_RECORD_OFFSET(struCPlayRecord, hRenderWindow, 528);
REELMILL_RECORD_OFFSET(struCPlayRecord, szSnapshotFolder, 532);
REELMILL_RECORD_OFFSET(struCPlayRecord, nFileFormat, 1052);
REELMILL_RECORD_OFFSET(struCPlayRecord, szVideoCodec, 1056);
REELMILL_RECORD_OFFSET(struCPlayRecord, nAudioTrackId, 1316);
REELMILL_RECORD_OFFSET(struCPlayerControlRecord, nControlCode, 8);
REELMILL_RECORD_OFFSET(struCPlayerControlRecord, fSeconds, 12);

REELMILL_RECORD_OFFSET(struCEncodeTask, szInputPaths, 8);
REELMILL_RECORD_OFFSET(struCEncodeTask, szOutputPath, 13058);
REELMILL_RECORD_OFFSET(struCEncodeTask, szFormat, 13578);
REELMILL_RECORD_OFFSET(struCEncodeTask, szVideoCodec, 13638);
REELMILL_RECORD_OFFSET(struCEncodeTask, szVideoBitrate, 13698);
REELMILL_RECORD_OFFSET(struCEncodeTask, szAspect, 13758);
REELMILL_RECORD_OFFSET(struCEncodeTask, szPictureSize, 13818);
REELMILL_RECORD_OFFSET(struCEncodeTask, szFrameSize, 13878);
REELMILL_RECORD_OFFSET(struCEncodeTask, szCrop, 13938);
REELMILL_RECORD_OFFSET(struCEncodeTask, szFrameRate, 13998);
REELMILL_RECORD_OFFSET(struCEncodeTask, szAudioCodec, 14058);
REELMILL_RECORD_OFFSET(struCEncodeTask, szAudioBitrate, 14118);
REELMILL_RECORD_OFFSET(struCEncodeTask, szSampleRate, 14178);
REELMILL_RECORD_OFFSET(struCEncodeTask, szChannels, 14238);
REELMILL_RECORD_OFFSET(struCEncodeTask, szCompany, 14298);
REELMILL_RECORD_OFFSET(struCEncodeTask, szId3Author, 14554);
REELMILL_RECORD_OFFSET(struCEncodeTask, szId3Album, 14810);
REELMILL_RECORD_OFFSET(struCEncodeTask, szId3Genre, 15066);
REELMILL_RECORD_OFFSET(struCEncodeTask, szId3Year, 15322);
REELMILL_RECORD_OFFSET(struCEncodeTask, szId3Comment, 15578);
REELMILL_RECORD_OFFSET(struCEncodeTask, szId3Track, 15834);
REELMILL_RECORD_OFFSET(struCEncodeTask, reserved1, 16090);
REELMILL_RECORD_OFFSET(struCEncodeTask, nTvMode, 16092);
REELMILL_RECORD_OFFSET(struCEncodeTask, fVolume, 16096);
REELMILL_RECORD_OFFSET(struCEncodeTask, nOutWidth, 16100);
REELMILL_RECORD_OFFSET(struCEncodeTask, nOutHeight, 16104);
REELMILL_RECORD_OFFSET(struCEncodeTask, szOutputFolder, 16108);
REELMILL_RECORD_OFFSET(struCEncodeTask, nAlwaysOne, 16628);
REELMILL_RECORD_OFFSET(struCEncodeTask, nProfileId, 16632);
REELMILL_RECORD_OFFSET(struCEncodeTask, nFileFormat, 16636);
REELMILL_RECORD_OFFSET(struCEncodeTask, fProbeValue, 16640);
REELMILL_RECORD_OFFSET(struCEncodeTask, bSplitVobs, 16644);
REELMILL_RECORD_OFFSET(struCEncodeTask, bDeinterlace, 16648);
REELMILL_RECORD_OFFSET(struCEncodeTask, bSplit, 16652);
REELMILL_RECORD_OFFSET(struCEncodeTask, nSplitSeconds, 16656);
REELMILL_RECORD_OFFSET(struCEncodeTask, nUnfinishedNumber, 16660);
REELMILL_RECORD_OFFSET(struCEncodeTask, dLength, 16664);
REELMILL_RECORD_OFFSET(struCEncodeTask, dStart, 16672);
REELMILL_RECORD_OFFSET(struCEncodeTask, dEnd, 16680);
REELMILL_RECORD_OFFSET(struCEncodeTask, szOverlayFile, 16688);
REELMILL_RECORD_OFFSET(struCEncodeTask, nAlwaysZero2, 17208);
REELMILL_RECORD_OFFSET(struCEncodeTask, nOverlayHeight, 17212);
REELMILL_RECORD_OFFSET(struCEncodeTask, nThreads, 17216);
REELMILL_RECORD_OFFSET(struCEncodeTask, szSubtitleFile, 17220);
REELMILL_RECORD_OFFSET(struCEncodeTask, szSubtitleFont, 17740);
REELMILL_RECORD_OFFSET(struCEncodeTask, szSubtitlePos, 18260);
REELMILL_RECORD_OFFSET(struCEncodeTask, szSubtitleSize, 18300);
REELMILL_RECORD_OFFSET(struCEncodeTask, szSubtitleColor, 18340);
REELMILL_RECORD_OFFSET(struCEncodeTask, nFileFormat2, 18380);
REELMILL_RECORD_OFFSET(struCEncodeTask, nAudioTrackId, 18384);
REELMILL_RECORD_OFFSET(struCEncodeTask, fFrameRate, 18388);
REELMILL_RECORD_OFFSET(struCEncodeTask, szSrcVideoCodec, 18392);
REELMILL_RECORD_OFFSET(struCEncodeTask, szSrcAudioCodec, 18492);

static_assert(sizeof(struCMediaDetail) == 35392, "struCMediaDetail is 35,392 bytes");
static_assert(sizeof(struCVideoStreamInfo) == 3244, "a video stream block is 3,244 bytes");
static_assert(sizeof(struCAudioStreamSlot) == 2432, "audio stream blocks lie 2,432 bytes apart");
REELMILL_RECORD_OFFSET(struCMediaDetail, szPath, 0);
REELMILL_RECORD_OFFSET(struCMediaDetail, szType, 520);
REELMILL_RECORD_OFFSET(struCMediaDetail, szSize, 720);
REELMILL_RECORD_OFFSET(struCMediaDetail, szLength, 924);
REELMILL_RECORD_OFFSET(struCMediaDetail, nDurationMs, 1124);
REELMILL_RECORD_OFFSET(struCMediaDetail, szBitrate, 1128);
REELMILL_RECORD_OFFSET(struCMediaDetail, nVideoStreams, 1332);
REELMILL_RECORD_OFFSET(struCMediaDetail, nAudioStreams, 1336);
REELMILL_RECORD_OFFSET(struCMediaDetail, videoStream, 1344);
REELMILL_RECORD_OFFSET(struCMediaDetail, audioSlots, 11076);
REELMILL_RECORD_OFFSET(struCMediaDetail, lastAudioStream, 11076 + 2432 * 9);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szIndex, 0);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szID, 200);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szFormat, 608);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szProfile, 808);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szBitrate, 1212);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szWidth, 1416);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szHeight, 1616);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szAspect, 1824);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szFramerate, 2028);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szScanType, 2636);
REELMILL_RECORD_OFFSET(struCVideoStreamInfo, szScanOrder, 2836);
REELMILL_RECORD_OFFSET(struCAudioStreamInfo, szIndex, 0);
REELMILL_RECORD_OFFSET(struCAudioStreamInfo, szID, 200);
REELMILL_RECORD_OFFSET(struCAudioStreamInfo, szFormat, 404);
REELMILL_RECORD_OFFSET(struCAudioStreamInfo, szFormatInfo, 604);
REELMILL_RECORD_OFFSET(struCAudioStreamInfo, szBitrate, 1008);
REELMILL_RECORD_OFFSET(struCAudioStreamInfo, szChannel, 1212);
REELMILL_RECORD_OFFSET(struCAudioStreamInfo, szChannelPosition, 1416);
REELMILL_RECORD_OFFSET(struCAudioStreamInfo, szSampleRate, 1616);
REELMILL_RECORD_OFFSET(struCAudioStreamInfo, szDelay, 1820);
REELMILL_RECORD_OFFSET(struCAudioStreamInfo, szLanguage, 2228);

REELMILL_RECORD_OFFSET(struCMediaInfo, bSupported, 0);
REELMILL_RECORD_OFFSET(struCMediaInfo, bDamaged, 1);
REELMILL_RECORD_OFFSET(struCMediaInfo, fFileSize, 524);
REELMILL_RECORD_OFFSET(struCMediaInfo, dDuration, 528);
REELMILL_RECORD_OFFSET(struCMediaInfo, fStartTime, 536);
REELMILL_RECORD_OFFSET(struCMediaInfo, nBitrate, 540);
REELMILL_RECORD_OFFSET(struCMediaInfo, fFrameRate, 544);
REELMILL_RECORD_OFFSET(struCMediaInfo, bHasVideo, 548);
REELMILL_RECORD_OFFSET(struCMediaInfo, nWidth, 552);
REELMILL_RECORD_OFFSET(struCMediaInfo, nHeight, 556);
REELMILL_RECORD_OFFSET(struCMediaInfo, fAspect, 560);
REELMILL_RECORD_OFFSET(struCMediaInfo, nFileFormat, 564);
REELMILL_RECORD_OFFSET(struCMediaInfo, fProbeValue, 568);
REELMILL_RECORD_OFFSET(struCMediaInfo, nAudioTracks, 572);
REELMILL_RECORD_OFFSET(struCMediaInfo, nDefaultTrack, 576);
REELMILL_RECORD_OFFSET(struCMediaInfo, nTrackIds, 580);
REELMILL_RECORD_OFFSET(struCMediaInfo, szSrcVideoCodec, 1604);
REELMILL_RECORD_OFFSET(struCMediaInfo, szSrcAudioCodec, 1704);
REELMILL_RECORD_OFFSET(struCMediaInfo, detail, 1804);
REELMILL_RECORD_OFFSET(struCMediaInfoRecord, info, 8);
static_assert(sizeof(struCMediaInfoRecord) <= PROXY_RECORD_SIZE, "media info fits the record");

REELMILL_RECORD_OFFSET(struCProgressRecord, nItem, 8);
REELMILL_RECORD_OFFSET(struCProgressRecord, nState, 12);
REELMILL_RECORD_OFFSET(struCProgressRecord, nSubState, 16);
REELMILL_RECORD_OFFSET(struCProgressRecord, fFraction, 20);
REELMILL_RECORD_OFFSET(struCProgressRecord, nFrames, 24);
REELMILL_RECORD_OFFSET(struCProgressRecord, nSteps, 28);
REELMILL_RECORD_OFFSET(struCProgressRecord, nStepBoundMs, 32);
REELMILL_RECORD_OFFSET(struCItemDoneRecord, nOrdinal, 8);
REELMILL_RECORD_OFFSET(struCLogTextRecord, szText, 8);
static_assert(sizeof(struCLogTextRecord) == PROXY_RECORD_SIZE, "a log line may run to the record's end");
REELMILL_RECORD_OFFSET(struCPlayerReportRecord, nResult, 8);
REELMILL_RECORD_OFFSET(struCPlayerReportRecord, dPosition, 16);
REELMILL_RECORD_OFFSET(struCPlayerReportRecord, szSnapshotPath, 24);

static_assert(sizeof(struCProgressInfo) == 7 * 4, "struCProgressInfo is seven ints");

// ---------------------------------------------------------------------------------------------
// Text helpers for fixed fields

// Copies `text` into a wchar[n] field, the rest zero. A text of more than n-1 characters is
// refused, not cut (a cut path names another file): the field is left all zero and the result is
// false.
template <size_t N> inline bool SetRecordText(wchar_t (&field)[N], const wchar_t* text)
{
    memset(field, 0, sizeof(field));
    if (!text) return true;
    const size_t length = wcslen(text);
    if (length > N - 1) return false;
    memcpy(field, text, length * sizeof(wchar_t));
    return true;
}
template <size_t N> inline bool SetRecordText(char (&field)[N], const char* text)
{
    memset(field, 0, sizeof(field));
    if (!text) return true;
    const size_t length = strlen(text);
    if (length > N - 1) return false;
    memcpy(field, text, length);
    return true;
}
// Forces a received text to end within its field.
template <size_t N> inline void TerminateRecordText(wchar_t (&field)[N]) { field[N - 1] = 0; }
template <size_t N> inline void TerminateRecordText(char (&field)[N]) { field[N - 1] = 0; }

// Makes every text of a received reply end within its field, so that no reader runs past it.
inline void TerminateReplyTexts(struCProxyRecord& record)
{
    switch (record.hdr.nType)
    {
        case PROXY_MEDIA_INFO:
        {
            struCMediaInfo& info = record.mediaInfo.info;
            TerminateRecordText(info.szSrcVideoCodec);
            TerminateRecordText(info.szSrcAudioCodec);
            struCMediaDetail& d = info.detail;
            TerminateRecordText(d.szPath);
            TerminateRecordText(d.szType);
            TerminateRecordText(d.szSize);
            TerminateRecordText(d.szLength);
            TerminateRecordText(d.szBitrate);
            for (int k = 0; k < MEDIA_DETAIL_MAX_VIDEO; ++k)
            {
                struCVideoStreamInfo& v = d.videoStream[k];
                TerminateRecordText(v.szIndex);
                TerminateRecordText(v.szID);
                TerminateRecordText(v.szFormat);
                TerminateRecordText(v.szProfile);
                TerminateRecordText(v.szBitrate);
                TerminateRecordText(v.szWidth);
                TerminateRecordText(v.szHeight);
                TerminateRecordText(v.szAspect);
                TerminateRecordText(v.szFramerate);
                TerminateRecordText(v.szScanType);
                TerminateRecordText(v.szScanOrder);
            }
            for (int k = 0; k < MEDIA_DETAIL_MAX_AUDIO; ++k)
            {
                struCAudioStreamInfo& a = d.audioStream(k);
                TerminateRecordText(a.szIndex);
                TerminateRecordText(a.szID);
                TerminateRecordText(a.szFormat);
                TerminateRecordText(a.szFormatInfo);
                TerminateRecordText(a.szBitrate);
                TerminateRecordText(a.szChannel);
                TerminateRecordText(a.szChannelPosition);
                TerminateRecordText(a.szSampleRate);
                TerminateRecordText(a.szDelay);
                TerminateRecordText(a.szLanguage);
            }
            break;
        }
        case PROXY_LOG_TEXT: TerminateRecordText(record.logText.szText); break;
        case PROXY_PLAYER_REPORT: TerminateRecordText(record.playerReport.szSnapshotPath); break;
        default: break;
    }
}
