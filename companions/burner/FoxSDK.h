#pragma once
// The burning SDK's interface (FoxSDKU32w.dll), shared by the library and its callers.
// Every function returns BS_SDK_ERROR_NO (0) on success, an error code otherwise;
// GetText turns a code into its text. Device -1 means the selected burn device.
#include <windows.h>
#include <stdint.h>

#ifdef FOXSDK_BUILDING_DLL
#define FOXSDK_API extern "C" __declspec(dllexport)
#else
#define FOXSDK_API extern "C" __declspec(dllimport)
#endif
#define FOXSDK_CALL __stdcall

// ---- Results -------------------------------------------------------------------------------
enum
{
    BS_SDK_ERROR_NO = 0,
    BS_SDK_ERROR_NOT_INITIALIZED = 0x1001,
    BS_SDK_ERROR_ALREADY_INITIALIZED = 0x1002,
    BS_SDK_ERROR_INVALID_ARGUMENT = 0x1003,
    BS_SDK_ERROR_NO_DEVICE = 0x1004,
    BS_SDK_ERROR_DEVICE_NOT_READY = 0x1005,
    BS_SDK_ERROR_NO_MEDIUM = 0x1006,
    BS_SDK_ERROR_MEDIUM_NOT_WRITABLE = 0x1007,
    BS_SDK_ERROR_MEDIUM_NOT_ERASABLE = 0x1008,
    BS_SDK_ERROR_MEDIUM_NOT_BLANK = 0x1009,
    BS_SDK_ERROR_NOT_ENOUGH_SPACE = 0x100A,
    BS_SDK_ERROR_NO_PROJECT = 0x100B,
    BS_SDK_ERROR_PROJECT_EMPTY = 0x100C,
    BS_SDK_ERROR_NOT_PREPARED = 0x100D,
    BS_SDK_ERROR_BUSY = 0x100E,
    BS_SDK_ERROR_NO_JOB = 0x100F,
    BS_SDK_ERROR_PATH_NOT_FOUND = 0x1010,
    BS_SDK_ERROR_FILE_ERROR = 0x1011,
    BS_SDK_ERROR_IMAGE_TOOL_FAILED = 0x1012,
    BS_SDK_ERROR_ABORTED = 0x1013,
    BS_SDK_ERROR_UNSUPPORTED = 0x1014,
    BS_SDK_ERROR_LANGUAGE_FILE = 0x1015,
    BS_SDK_ERROR_BUFFER_TOO_SMALL = 0x1016,
    BS_SDK_ERROR_INJECTED = 0x1017,
};

// ---- Constants -----------------------------------------------------------------------------
#define BS_NDEF L"BS_NDEF" // a text field that is not defined
#define BS_CURRENT_DEVICE (-1)
#define BS_MAX_SPEED 0      // SetBurnSpeed: the fastest speed the medium allows
#define BS_DVD_1X_KBPS 1385 // kB/s of DVD speed 1x (1 kB = 1000 bytes)
#define BS_MAX_DEVICES 26
#define BS_DEVICE_NAME_BYTES 100 // one entry of the GetDevices buffer (wide text)
#define BS_MAX_SPEEDS 32

// Project types for CreateProject.
enum
{
    BS_BURNER_DATA = 2,       // ISO 9660 data disc
    BS_BURNER_VIDEODVD = 5,   // DVD-Video (UDF bridge, VIDEO_TS ordered first)
    BS_BURNER_UDFDVD = 7,     // ISO 9660 + UDF data disc
    BS_BURNER_JOLIETDATA = 9, // ISO 9660 + Joliet data disc
};

// Disc status in SMediumInfo.
enum
{
    BS_DISC_STATUS_NO_MEDIUM = -1,
    BS_DISC_STATUS_EMPTY = 0,
    BS_DISC_STATUS_APPENDABLE = 1,
    BS_DISC_STATUS_COMPLETE = 2
};

// Medium type codes in SMediumInfo (0: no medium).
enum
{
    BS_MEDIUM_NONE = 0,
    BS_MEDIUM_CDROM = 1,
    BS_MEDIUM_CDR = 2,
    BS_MEDIUM_CDRW = 3,
    BS_MEDIUM_DVDROM = 4,
    BS_MEDIUM_DVDR = 5,
    BS_MEDIUM_DVDPLUSR = 6,
    BS_MEDIUM_DVDRAM = 7,
    BS_MEDIUM_DVDRW_RO = 8,  // DVD-RW, restricted overwrite
    BS_MEDIUM_DVDRW_SEQ = 9, // DVD-RW, sequential recording
    BS_MEDIUM_DVDPLUSRW = 10,
    BS_MEDIUM_BDROM = 11,
    BS_MEDIUM_BDR = 12,
    BS_MEDIUM_BDRE = 13,
    BS_MEDIUM_DVDROM_DL = 14,
    BS_MEDIUM_DVDR_DL = 15,
    BS_MEDIUM_DVDPLUSRW_DL = 16,
    BS_MEDIUM_DVDPLUSR_DL = 17,
};

// Capability bits for AnalyseDeviceCapability (low and high 32 bits of one 64-bit mask).
#define BS_WRITE_CDR 0x00000001ull
#define BS_WRITE_CDRW 0x00000002ull
#define BS_READ_DVD 0x00010000ull
#define BS_WRITE_DVDR 0x00200000ull
#define BS_WRITE_DVDRW 0x00400000ull
#define BS_WRITE_DVDRAM 0x00800000ull
#define BS_WRITE_DVDPLUSR 0x01000000ull
#define BS_WRITE_DVDPLUSRW 0x02000000ull
#define BS_WRITE_DVDR_DL 0x04000000ull
#define BS_WRITE_DVDPLUSR_DL (0x00002000ull << 32)

// ---- Records (packed, fixed sizes) -----------------------------------------------------------
#pragma pack(push, 1)

struct SOptions
{
    wchar_t chVolumeLabel[128];
    wchar_t chPublisher[128];
    wchar_t chPreparer[128];
    wchar_t chApplication[128];
    wchar_t chCopyrightFile[128];
    wchar_t chAbstractFile[128];
    wchar_t chBibliographicFile[128];
    uint8_t bJolietFileSystem; // the caller's "option flag"
    uint8_t bFinalize;         // close the disc after writing
    uint8_t bRockRidgeFileSystem;
    uint8_t bEjectAfterBurn;
    uint8_t bAutoErase; // erase a rewritable medium that holds data before writing
    uint8_t bVerifyAfterBurn;
    uint8_t bTestBurn; // simulate: nothing is written
    uint8_t bPerformOPC;
    int32_t nCacheSize; // bytes
    wchar_t chSystemId[32];
    int32_t nWriteMethod;
    int32_t nReserved1;
    int32_t nReserved2;
    int32_t nReserved3;
    uint8_t bReserved1;
    uint8_t bReserved2;
};
static_assert(sizeof(SOptions) == 1886, "options record size");

struct SISOInfoEx
{
    wchar_t chSystemId[128];
    wchar_t chVolumeSetId[128];
    wchar_t chPublisher[128];
    wchar_t chDataPreparer[128];
    wchar_t chApplication[128];
    wchar_t chCopyrightFile[128];
    wchar_t chAbstractFile[128];
    wchar_t chBibliographicFile[128];
    uint8_t nISOLevel;       // preset 1
    uint8_t bAllowLowercase; // the four consecutive flags a caller may keep
    uint8_t bAllowManyDirectories;
    uint8_t bAllowLongISO9660Names;
    uint8_t bAllowLongJolietNames;
    int32_t nVolumeSetSequence; // preset 1
    SYSTEMTIME creationTime;
    SYSTEMTIME modificationTime;
    SYSTEMTIME expirationTime;
    SYSTEMTIME effectiveTime;
    uint8_t reserved[276];
};
static_assert(sizeof(SISOInfoEx) == 2397, "ISO information record size");

struct SMediumInfo
{
    wchar_t chMediumType[64]; // BS_NDEF when no medium is present
    int32_t nMediumStatus;    // BS_DISC_STATUS_*
    double dMediumFreeSize;   // bytes
    double dMediumUsedSize;   // bytes
    int16_t wMediumTypeCode;  // BS_MEDIUM_*
    int32_t nSessionCount;
    int32_t nTrackCount;
    double dMediumCapacity; // bytes
};

struct SSpeed
{
    float fSpeed;       // factor (e.g. 16.0 for 16x)
    int32_t nSpeedKBps; // value for SetBurnSpeed
};

struct SDirToAdd
{
    const wchar_t* lpszSourceDirPath;     // folder on the hard disk
    const wchar_t* lpszDestinationPath;   // folder on the disc ("\" is the root)
    const wchar_t* lpszFileSpecification; // file mask, e.g. "*"
    int32_t nFileAttributes;              // attributes of files to include (0x3F: all)
    uint8_t bRecursive;                   // include sub-folders
    int32_t nSavePath;                    // BS_DONT_SAVE_PATH, BS_SAVE_FULL_PATH or BS_SAVE_FOLDER
    int32_t nReserved;
};
static_assert(sizeof(SDirToAdd) == 37, "AddDir record size");

#pragma pack(pop)

// SDirToAdd::nSavePath: where the files go under the destination folder.
enum
{
    BS_DONT_SAVE_PATH = 0, // the folder's contents directly
    BS_SAVE_FULL_PATH = 1, // the whole source path (without the drive)
    BS_SAVE_FOLDER = 2,    // the folder itself, by its name
};

// ---- Callbacks -------------------------------------------------------------------------------
typedef void(FOXSDK_CALL* FinalizeEvent)(void* pUserData);
typedef void(FOXSDK_CALL* BurnDoneEvent)(const wchar_t* pcError, void* pUserData);
typedef void(FOXSDK_CALL* EraseDoneEvent)(const wchar_t* pcError, void* pUserData);
typedef void(FOXSDK_CALL* JobDoneEvent)(void* pUserData);
typedef void(FOXSDK_CALL* ProcessEvent)(float fPercent, float fDeviceBuffer, float fCache, double dBytesWritten,
                                        double dImageSize, int32_t nCurrentSpeedKBps, int32_t nElapsedSeconds,
                                        void* pUserData);
typedef void(FOXSDK_CALL* InfoTextEvent)(const wchar_t* pcInfoText, int32_t nLevel, void* pUserData);
typedef void(FOXSDK_CALL* StartVerifyEvent)(void* pUserData);
typedef void(FOXSDK_CALL* VerifyFileEvent)(const wchar_t* pcFileName, void* pUserData);
typedef void(FOXSDK_CALL* VerifyErrorEvent)(const wchar_t* pcFileName, const wchar_t* pcError, void* pUserData);
typedef void(FOXSDK_CALL* VerifyDoneEvent)(int32_t nNumErrors, void* pUserData);
typedef void(FOXSDK_CALL* BurnFileEvent)(const wchar_t* pcFileName, void* pUserData);

// ---- Functions -------------------------------------------------------------------------------
// Initialize: the owner name and the log flag are recorded in the SDK's log.
FOXSDK_API int32_t FOXSDK_CALL Initialize(const wchar_t* lpszOwner, int32_t nReserved, int32_t bEnableLog);
FOXSDK_API int32_t FOXSDK_CALL DeInitialize();
FOXSDK_API int32_t FOXSDK_CALL SetLanguage(const wchar_t* lpszLanguage, const wchar_t* lpszLanguageFile);
FOXSDK_API int32_t FOXSDK_CALL EnableImageDevice(int32_t bEnable);
FOXSDK_API int32_t FOXSDK_CALL CreateProject(int32_t nProjectType, int32_t nFlags);
FOXSDK_API int32_t FOXSDK_CALL GetOptions(SOptions* pOptions);
FOXSDK_API int32_t FOXSDK_CALL SetOptions(SOptions options);
FOXSDK_API int32_t FOXSDK_CALL GetISOInfoEx(SISOInfoEx* pInfo);
FOXSDK_API int32_t FOXSDK_CALL SetISOInfoEx(SISOInfoEx info);
FOXSDK_API int32_t FOXSDK_CALL GetBurnDevice(wchar_t* lpszDevice, int32_t* pnLength);
FOXSDK_API int32_t FOXSDK_CALL SetBurnDevice(wchar_t chDriveLetter);

FOXSDK_API int32_t FOXSDK_CALL SetFinalizeEventCallback(FinalizeEvent callback, void* pUserData);
FOXSDK_API int32_t FOXSDK_CALL SetBurnDoneEventCallback(BurnDoneEvent callback, void* pUserData);
FOXSDK_API int32_t FOXSDK_CALL SetJobDoneEventCallback(JobDoneEvent callback, void* pUserData);
FOXSDK_API int32_t FOXSDK_CALL SetProcessEventCallback(ProcessEvent callback, void* pUserData);
FOXSDK_API int32_t FOXSDK_CALL SetInfoTextEventCallback(InfoTextEvent callback, int32_t nMinimumLevel, void* pUserData);
FOXSDK_API int32_t FOXSDK_CALL SetStartVerifyEventCallback(StartVerifyEvent callback, void* pUserData);
FOXSDK_API int32_t FOXSDK_CALL SetVerifyFileEventCallback(VerifyFileEvent callback, void* pUserData);
FOXSDK_API int32_t FOXSDK_CALL SetVerifyErrorEventCallback(VerifyErrorEvent callback, void* pUserData);
FOXSDK_API int32_t FOXSDK_CALL SetVerifyDoneEventCallback(VerifyDoneEvent callback, void* pUserData);
FOXSDK_API int32_t FOXSDK_CALL SetBurnFileEventCallback(BurnFileEvent callback, void* pUserData);
FOXSDK_API int32_t FOXSDK_CALL SetEraseDoneEventCallback(EraseDoneEvent callback, void* pUserData);

// IsDeviceReady: *pbReady 1 when the drive answers (a medium need not be present).
FOXSDK_API int32_t FOXSDK_CALL IsDeviceReady(int32_t nDevice, uint8_t* pbReady);
FOXSDK_API int32_t FOXSDK_CALL RescanDevices();
// GetDevices: fills up to 26 names of 100 bytes ("E: VENDOR PRODUCT"); bAll 0 lists writers only.
FOXSDK_API int32_t FOXSDK_CALL GetDevices(wchar_t (*pNames)[BS_DEVICE_NAME_BYTES / sizeof(wchar_t)], int32_t* pnCount,
                                          uint8_t bAll);
FOXSDK_API int32_t FOXSDK_CALL GetPossibleBurnSpeeds(int32_t nDevice, SSpeed* pSpeeds, int32_t* pnCount);
FOXSDK_API int32_t FOXSDK_CALL SetBurnSpeed(int32_t nDevice, int32_t nSpeedKBps);
// GetDeviceInformation: vendor (8 + 1), product (16 + 1), revision (4 + 1).
FOXSDK_API int32_t FOXSDK_CALL GetDeviceInformation(int32_t nDevice, wchar_t* pVendor, wchar_t* pProduct,
                                                    wchar_t* pRevision);
FOXSDK_API int32_t FOXSDK_CALL GetMaxReadSpeed(int32_t nDevice, int32_t* pnSpeedKBps);
FOXSDK_API int32_t FOXSDK_CALL ConvertSpeedFromKBPerSec(int32_t nSpeedKBps, float* pfFactor);
FOXSDK_API int32_t FOXSDK_CALL GetDeviceCapabilitiesHandle(int32_t nDevice, int32_t* pHandle);
FOXSDK_API int32_t FOXSDK_CALL AnalyseDeviceCapability(int32_t handle, uint32_t nMaskLow, uint32_t nMaskHigh,
                                                       uint8_t* pbResult);
FOXSDK_API int32_t FOXSDK_CALL GetMediumInformation(int32_t nDevice, SMediumInfo* pInfo);

FOXSDK_API int32_t FOXSDK_CALL ClearAll();
FOXSDK_API int32_t FOXSDK_CALL AddDir(SDirToAdd dir);
FOXSDK_API int32_t FOXSDK_CALL Prepare();
// Burn and Erase return at once; the work runs on the SDK's own thread and ends with the
// burn-done (erase-done) and job-done callbacks, none of which fires before the call returned.
FOXSDK_API int32_t FOXSDK_CALL Burn();
FOXSDK_API int32_t FOXSDK_CALL Erase(int32_t bFast, int32_t bEjectAfterErase);
FOXSDK_API int32_t FOXSDK_CALL Abort();
FOXSDK_API int32_t FOXSDK_CALL SaveLogToFile(const wchar_t* lpszFilePath);
FOXSDK_API int32_t FOXSDK_CALL GetText(int32_t nErrorCode, wchar_t* lpszText, int32_t* pnSize);
