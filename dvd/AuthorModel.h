// Data model and passes of the authoring engine (shared by its source files and its tests).
#pragma once

#include "dvd/AplAuthor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum
{
    AUTHOR_SECTOR = 2048,
    AUTHOR_STREAM_COUNT = 64,
    AUTHOR_AUDIO_STREAMS = 32
};
enum
{
    AUTHOR_MAX_AUDIO_SLOTS = 8,
    AUTHOR_MAX_SUBPICTURE_SLOTS = 32
};
// Largest VOB file: 524,272 sectors (1,073,709,056 bytes).
enum
{
    AUTHOR_VOB_FILE_SECTORS = 0x7FFF0
};
// Sector limit of one VOB file (lowered by tests to exercise the split).
extern int g_authorVobFileSectorLimit;
enum AuthorDomain
{
    AUTHOR_DOMAIN_TITLES = 0,
    AUTHOR_DOMAIN_TITLESET_MENU = 1,
    AUTHOR_DOMAIN_VMG_MENU = 2
};

// Raised inside a run when an "ERR:" condition ends it; never leaves AplAuthor::Run.
struct AuthorFailure
{
};
// Logs the "ERR:" text, remembers it for the caller and ends the run.
// Ends the run with an "ERR:" text that was logged already.
[[noreturn]] void AuthorFailLogged(const std::string& text);
[[noreturn]] void AuthorFail(const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;
const char* AuthorLastFailureText();
void AuthorClearFailureText();
void AuthorReportProgress(int stage, int percent);

// An attribute code (0 = unset) with the value last refused in a conflict.
struct struAuthorAttribute
{
    int value = 0;
    int refused = 0;
};

// Names of an attribute's codes, from code 1.
struct AuthorValueTable
{
    const char* const* names;
    int count;
};
namespace AuthorTables
{
extern const AuthorValueTable mpegVersion, resolution, tvSystem, aspect, frameRate;
extern const AuthorValueTable audioFormat, quantization, surround, language, channels, samplingRate;
}
// 0 value not in the table, 1 taken or equal, 2 refused (first value wins).
int UpdateAttribute(struAuthorAttribute& attribute, int value, const char* name, const AuthorValueTable& table);
// The same by the value's name.
int UpdateAttributeByName(struAuthorAttribute& attribute, const char* valueName, const char* name,
                          const AuthorValueTable& table);

enum
{
    AUTHOR_MPEG1 = 1,
    AUTHOR_MPEG2 = 2
};
enum
{
    AUTHOR_NTSC = 1,
    AUTHOR_PAL = 2
};
enum
{
    AUTHOR_ASPECT_4_3 = 1,
    AUTHOR_ASPECT_16_9 = 2
};
enum
{
    AUTHOR_AUDIO_AC3 = 1,
    AUTHOR_AUDIO_MPEG = 2,
    AUTHOR_AUDIO_LPCM = 3,
    AUTHOR_AUDIO_DTS = 4
};

struct struAuthorTimelineEntry
{
    int32_t start;
    int32_t end;
    int sector;
};

struct struAuthorStream
{
    std::vector<struAuthorTimelineEntry> timeline;
    struAuthorAttribute quantization, surround, channels, samplingRate;
};

struct struAuthorVobu
{
    int firstSector = 0;
    int lastSector = 0;
    int fileSector = 0;
    int fileNumber = 0;
    int cellId = 0;
    int firstVobuOfCell = 0;
    int lastVobuOfCell = 0;
    int sequenceEnd = 0;
    int hasVideo = 0;
    int32_t videoStart = 0, videoEnd = 0;
    int32_t startTime = 0, endTime = 0;
    int referenceCount = 0;
    int32_t firstVideoPts = -1;
    int leadingFields = 0;
    int totalFields = 0;
    int referenceEnds[3] = {0, 0, 0};
    uint8_t savedHeader[38] = {};
};

struct struAuthorVob
{
    std::string fileName;
    int vobId = 0;
    int cellCount = 0;
    std::vector<struAuthorVobu> vobus;
    struAuthorStream streams[AUTHOR_STREAM_COUNT];
    std::vector<int> cellFirstVobus; // per cell (from 1), the index of its first VOBU
    // Per VOBU index: the nearest VOBU with video at or after it (the VOBU count when none),
    // and at or before it (-1 when none). Filled by the cell assignment.
    std::vector<int> nextVideoVobu, previousVideoVobu;
};
// Computes the nearest-video indexes of a VOB's VOBUs.
void AuthorIndexVideoVobus(const struAuthorVob& vob, std::vector<int>& next, std::vector<int>& previous);

struct struAuthorAudioAttr
{
    struAuthorAttribute format, quantization, surround, channels, languageType, samplingRate;
    int streamNumber = 0;
    char language[3] = {0, 0, 0};
};

struct struAuthorSubpictureAttr
{
    struAuthorAttribute languageType;
    int streamNumber = 0;
    char language[3] = {0, 0, 0};
};

// Where the first pass wrote a sequence header's aspect code into an output VOB file: the
// byte is patched once the set's attributes are final, so headers and IFO always agree.
struct struAuthorAspectMark
{
    int fileNumber;   // output VOB file number (as in struAuthorVobu)
    long long offset; // byte offset of the aspect/frame-rate byte in that file
    uint8_t written;  // the byte as written
    uint8_t mpeg1;    // MPEG-1 code table (aspect and TV system) instead of MPEG-2's
};

struct struAuthorVobSet
{
    std::vector<std::unique_ptr<struAuthorVob>> vobs;
    std::vector<struAuthorAspectMark> aspectMarks;
    struAuthorAttribute mpegVersion, resolution, tvSystem, aspect, frameRate;
    int displayRestrictions = 0;
    int closedCaptions = 0;
    std::vector<struAuthorAudioAttr> audio;
    std::vector<struAuthorSubpictureAttr> subpictures;
};

struct struAuthorCellEntry
{
    int32_t start = 0;
    int32_t end = -1;
    int kind = 1; // 0 plain cell, 1 chapter, 2 program
    int stillTime = 0;
    int firstCell = 0; // VOB cell numbers after cell assignment: [firstCell, endCell)
    int endCell = 0;
    int startVobu = 0; // VOBU indexes found by the cell assignment
    int endVobu = 0;
};

struct struAuthorSource
{
    std::string fileName;
    std::vector<struAuthorCellEntry> cells;
    struAuthorVob* vob = nullptr;
};

typedef std::array<uint32_t, 16> AuthorPalette;
typedef std::array<uint8_t, 8> AuthorCommand;

struct struAuthorPgc
{
    std::vector<struAuthorSource> sources;
    int chapterCount = 0;
    int programCount = 0;
    int cellCount = 0;
    int entryMask = 0;
    std::vector<AuthorCommand> preCommands;  // at most 128
    std::vector<AuthorCommand> postCommands; // at most 128
    int stillTime = 0;
    std::shared_ptr<AuthorPalette> palette;
    int plannedEntries = 0; // chapter entries the caller's plan asked for (may exceed the list)
};

struct struAuthorPgcGroup
{
    std::vector<std::unique_ptr<struAuthorPgc>> pgcs;
    struAuthorVobSet vobSet;
    int entryPgcCount = 0;
};

// Frame-rate table (code 1-8; 0 and unknown count as 4).
int AuthorTicksPerSecond(int frameRateCode);
int AuthorFramesPerSecond(int frameRateCode);
int AuthorFrameDuration(int frameRateCode);
// 4-byte BCD playback time (hours, minutes, seconds, frames with the rate flag).
void TicksToBcdTime(int64_t ticks, int frameRateCode, uint8_t out[4]);

// ---- Stream parsing ----
struct AuthorVideoParser
{
    uint8_t window[15];
    int referencePending = 0;
    int gopState = 1;
    int firstTemporalReference = -1;
    int leading = 0;
    // What this input's own sequence headers say (0 = not known yet): a title set holds one TV
    // system and one aspect, so inputs that differ are refused.
    int inputTvSystem = 0;
    int inputAspect = 0;
    // Output position of the sector being parsed, set by the first pass (file -2: not written).
    int outputFileNumber = -2;
    int outputFileSector = 0;
    // The bytes of the current sector that the parser may rewrite: [markBase, markBase + markLength)
    // lie at byte markOffset of the output sector.
    const uint8_t* markBase = nullptr;
    int markLength = 0;
    int markOffset = 0;
    AuthorVideoParser();
    void ResetWindow();
};

struct AuthorMpegAudioWalker
{
    int offset = 0;
    uint8_t previous[3] = {0, 0, 0};
};

struct AuthorPacketTiming
{
    int stream = -1; // 0-63, -1 none
    int32_t start = 0;
    int32_t end = 0;
    int32_t carry = 0;
};

void ScanVideoPacket(uint8_t* sector, struAuthorVobSet& set, struAuthorVobu& vobu, int sectorNumber,
                     int previousVideoSector, AuthorVideoParser& parser);
void ParseVideoStartCode(uint8_t* position, struAuthorVobSet& set, int sectorNumber, struAuthorVobu& vobu,
                         AuthorVideoParser& parser);
void FinishVideoVobu(struAuthorVob& vob, struAuthorVobSet& set, int previousVideoSector, AuthorVideoParser& parser);
// Times one audio or subpicture packet (a PES at byte 14 carrying a PTS, already rebased).
AuthorPacketTiming ParseAudioPacket(const uint8_t* sector, struAuthorVob& vob, AuthorMpegAudioWalker walkers[8]);
void ParseAc3Header(int frameOffset, struAuthorStream& stream, const uint8_t* payload, int bytesLeft);
void ParseLpcmHeader(struAuthorStream& stream, const uint8_t* lpcmHeader);
// Appends a packet's timeline entry with the corrections for the previous entry.
void AddTimelineEntry(struAuthorVob& vob, const AuthorPacketTiming& timing, int sector);

// ---- First pass ----
void ScanVobSet(const std::string& baseName, struAuthorVobSet& set, int domain);
// VOBU presentation times of one input (after its last sector).
void ComputeVobuTimes(struAuthorVob& vob, const struAuthorVobSet& set);
// Clock fields of a sector (33-bit MPEG values kept as their low 32 bits).
int32_t ReadScr(const uint8_t* packHeader);
void WriteScr(uint8_t* packHeader, int32_t scr);
int32_t ReadPts(const uint8_t* field);
void WritePts(uint8_t* field, int32_t pts);

// ---- VOB collection, cells and attributes ----
void ValidatePgcGroup(struAuthorPgcGroup& group, int domain);
void CollectVobs(struAuthorPgcGroup& group);
void AssignCells(struAuthorPgcGroup& group);
void FinishAttributes(struAuthorVobSet& set, int domain);
// The sequence-header aspect code that the set's final attributes declare.
int AuthorDeclaredAspectCode(const struAuthorVobSet& set, bool mpeg1);
// Rewrites every sequence header whose aspect code differs from what the set declares.
void FixSequenceAspects(const std::string& baseName, const struAuthorVobSet& set, int domain);
AuthorPalette AuthorDefaultPalette();

// ---- IFO files ----
// One cell of a PGC as the IFO tables and time maps see it.
struct AuthorPgcCell
{
    const struAuthorVob* vob;
    int cellNumber; // in the VOB, from 1
    int firstVobu;  // index in the VOB
    int lastVobu;
    int stillTime; // the entry's still time on its last cell, else 0
};
std::vector<AuthorPgcCell> AuthorListPgcCells(const struAuthorPgc& pgc);
int64_t AuthorPgcDuration(const struAuthorPgc& pgc);
int AuthorVobSetSectors(const struAuthorVobSet& set);

class AuthorFile;
// Writes one VTS IFO image; a null file only computes the size in sectors.
int WriteVtsIfo(AuthorFile* file, const struAuthorPgcGroup* menuGroup, const struAuthorPgcGroup& titleGroup);
std::vector<uint8_t> BuildVtsIfo(const struAuthorPgcGroup* menuGroup, const struAuthorPgcGroup& titleGroup);
void WritePgc(std::vector<uint8_t>& out, const struAuthorPgc& pgc, const struAuthorVobSet& set);
std::vector<uint8_t> WritePgcTable(const struAuthorPgcGroup& group, int domain);
std::vector<uint8_t> WritePgcUnits(const struAuthorPgcGroup& group, int domain);

struct struAuthorVtsInfo
{
    int hasMenus = 0;
    int sizeSectors = 0;
    uint8_t category[4] = {0, 0, 0, 0};
    uint8_t attributes[768] = {};
    int titleCount = 0;
    std::vector<int> chaptersPerTitle;
};
void ReadVtsIfo(const std::string& path, struAuthorVtsInfo& info);
// The VMG IFO image of the disc; the run writes it as VIDEO_TS.IFO and again as VIDEO_TS.BUP.
std::vector<uint8_t> WriteVmgIfo(const struAuthorPgc* firstPlay, const struAuthorPgcGroup* menuGroup,
                                 const std::vector<struAuthorVtsInfo>& summaries);

// ---- Second pass ----
void FixVobus(const std::string& baseName, const struAuthorVobSet& set, int domain);
// Builds the navigation pack of VOBU `index` of `vob` into `sector` (2048 bytes).
void BuildNavigationPack(uint8_t* sector, const struAuthorVobSet& set, const struAuthorVob& vob, int index);

// Big-endian helpers.
inline void AuthorPut16(uint8_t* p, unsigned v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void AuthorPut32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline unsigned AuthorGet16(const uint8_t* p) { return (unsigned(p[0]) << 8) | p[1]; }
inline uint32_t AuthorGet32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
