// Second pass: rewrites the navigation pack at the start of every VOBU with its position,
// times, reference-picture ends, cell, neighbour pointers and audio offsets.
#include "dvd/AuthorFile.h"
#include "dvd/AuthorModel.h"

#include <cstring>

namespace
{
// Builds the 2048-byte navigation pack that opens each VOBU and writes it over the existing sector
// in the output VOB files. FixVobus walks the VOBUs of a set in order, and for each one
// BuildNavigationPack fills a sector buffer from values the earlier passes left in the model. The
// target helpers choose a VOBU index by time, and PointerValue turns that index into a sector
// distance or the no-VOBU value. The model is only read here, so positions, times, cells and
// timelines must be final before FixVobus runs.
const uint32_t kNoVobu = 0x3FFFFFFF;
const uint32_t kNoVideoVobu = 0xBFFFFFFF;
// Steps in half seconds, longest first, in the order of the forward table: 240 is 120 seconds. The
// backward table walks this array from its end.
const int kForwardSteps[19] = {240, 120, 60, 20, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

uint32_t Distance(const std::vector<struAuthorVobu>& vobus, int target, int current)
{
    int64_t d = int64_t(vobus[target].firstSector) - vobus[current].firstSector;
    return static_cast<uint32_t>(d < 0 ? -d : d);
}

// Whether a VOBU strictly between `low` and `high` has video (`next`: nearest video VOBU at or after).
bool VideoBetween(const std::vector<int>& next, int low, int high)
{
    const int count = static_cast<int>(next.size());
    int from = low + 1 < 0 ? 0 : low + 1;
    if (from >= count || from >= high) return false;
    return next[from] < high;
}

// Makes one search-table entry. The target helpers return an index just outside the cell when
// there is no such VOBU, and the range and cell checks here turn that into kNoVobu. Bit 31 marks a
// target with video, so a video VOBU 300 sectors away gives 0x8000012C.
uint32_t PointerValue(const std::vector<struAuthorVobu>& vobus, int target, int current)
{
    const int count = static_cast<int>(vobus.size());
    if (target < 0 || target >= count || vobus[target].cellId != vobus[current].cellId) return kNoVobu;
    return Distance(vobus, target, current) | (vobus[target].hasVideo ? 0x80000000u : 0);
}

// The last VOBU of [first, last] whose field (rising from VOBU to VOBU) is at most `limit`
// (first - 1 when none is).
int LastAtMost(const std::vector<struAuthorVobu>& vobus, int first, int last, int32_t struAuthorVobu::*field,
               int64_t limit)
{
    // Starting `found` at first - 1 gives the result for an empty range or when even the first
    // value is above the limit.
    int low = first, high = last, found = first - 1;
    while (low <= high)
    {
        int middle = low + (high - low) / 2;
        if (vobus[middle].*field <= limit)
        {
            found = middle;
            low = middle + 1;
        }
        else
        {
            high = middle - 1;
        }
    }
    return found;
}

// The last VOBU of [first, last] starting at or before `time` (first - 1 when none does).
int LastStartingBefore(const std::vector<struAuthorVobu>& vobus, int first, int last, int64_t time)
{
    return LastAtMost(vobus, first, last, &struAuthorVobu::startTime, time);
}

// Finds the VOBU playing the given time later within the cell. With starts 0, 45000 and 90000 and
// a cell end of 135000, 1 half-second from index 0 gives index 1; 4 half-seconds reach 180000,
// past the end, so the index after the cell is returned. The result is the current VOBU when that
// one lasts longer than the step.
int ForwardTarget(const std::vector<struAuthorVobu>& vobus, int current, int halfSeconds)
{
    const struAuthorVobu& vobu = vobus[current];
    if (current == vobu.lastVobuOfCell) return current + 1;
    int64_t time = int64_t(vobu.startTime) + int64_t(halfSeconds) * 45000;
    if (time > vobus[vobu.lastVobuOfCell].endTime) return vobu.lastVobuOfCell + 1;
    return LastStartingBefore(vobus, vobu.firstVobuOfCell, vobu.lastVobuOfCell, time);
}

// Mirrors ForwardTarget: a time before the cell's first VOBU gives the index before the cell,
// which PointerValue reports as no VOBU.
int BackwardTarget(const std::vector<struAuthorVobu>& vobus, int current, int halfSeconds)
{
    const struAuthorVobu& vobu = vobus[current];
    int64_t time = int64_t(vobu.startTime) - int64_t(halfSeconds) * 45000;
    if (time < vobus[vobu.firstVobuOfCell].startTime) return vobu.firstVobuOfCell - 1;
    return LastStartingBefore(vobus, vobu.firstVobuOfCell, vobu.lastVobuOfCell, time);
}

// The first entry of a timeline (sorted by start) that starts after `time` (the size when none does).
size_t FirstEntryAfter(const std::vector<struAuthorTimelineEntry>& timeline, int64_t time)
{
    size_t low = 0, high = timeline.size();
    while (low < high)
    {
        size_t middle = low + (high - low) / 2;
        if (timeline[middle].start <= time)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Gives the sector offset from a VOBU to the last packet starting at or before its start time.
// Stream numbers count from 1 and each format owns eight timelines, so format 2 with stream 3
// reads timeline 10. 0x3FFF stands for no audio and lies above the largest offset accepted.
uint16_t AudioOffset(const struAuthorVob& vob, const struAuthorAudioAttr& slot, int current)
{
    if (!slot.streamNumber || slot.format.value < 1) return 0x3FFF;
    const std::vector<struAuthorTimelineEntry>& timeline =
        vob.streams[(slot.format.value - 1) * 8 + slot.streamNumber - 1].timeline;
    if (timeline.empty()) return 0x3FFF;
    const struAuthorVobu& vobu = vob.vobus[current];
    size_t low = FirstEntryAfter(timeline, vobu.startTime);
    // When the stream starts later than this VOBU, its first entry is tried; the next check drops
    // it if the VOBU has ended by then.
    const struAuthorTimelineEntry& entry = timeline[low ? low - 1 : 0];
    if (vobu.endTime < entry.start) return 0x3FFF;
    int offset = entry.sector - vobu.firstSector;
    if (offset >= 8192 || offset < -8191)
    {
        AuthorLog(AUTHOR_LOG_WARNING, "\nWARN: audio sector out of range: %d (vobu #%d, pts %d)\n", offset, current,
                  static_cast<int>(vobu.startTime));
        return 0;
    }
    // Bit 15 marks a packet before this VOBU, with the magnitude below it: -5 becomes 0x8005.
    return static_cast<uint16_t>(offset < 0 ? (0x8000 | -offset) : offset);
}

// The VOBU holding `sector` (-1 when the sector lies before the first VOBU).
int LastStartingBeforeSector(const std::vector<struAuthorVobu>& vobus, int sector)
{
    return LastAtMost(vobus, 0, static_cast<int>(vobus.size()) - 1, &struAuthorVobu::firstSector, sector);
}

// Points to the VOBU holding the newest subpicture packet that has started by this VOBU's start. 0
// means the stream has no packets at all, 0x7FFFFFFF that none applies yet, and bit 31 that the
// holder lies earlier in the VOB.
uint32_t SubpicturePointer(const struAuthorVob& vob, int stream, int current)
{
    const std::vector<struAuthorTimelineEntry>& timeline = vob.streams[stream].timeline;
    if (timeline.empty()) return 0;
    const struAuthorVobu& vobu = vob.vobus[current];
    size_t low = FirstEntryAfter(timeline, vobu.startTime);
    if (low == 0) return 0x7FFFFFFF;
    int sector = timeline[low - 1].sector;
    const std::vector<struAuthorVobu>& vobus = vob.vobus;
    int holder = LastStartingBeforeSector(vobus, sector);
    if (holder < 0) return 0x7FFFFFFF;
    uint32_t distance = Distance(vobus, holder, current);
    return holder < current ? (distance | 0x80000000u) : distance;
}
} // namespace

void BuildNavigationPack(uint8_t* sector, const struAuthorVobSet& set, const struAuthorVob& vob, int index)
{
    const std::vector<struAuthorVobu>& vobus = vob.vobus;
    const struAuthorVobu& vobu = vobus[index];
    const int count = static_cast<int>(vobus.size());
    const int rate = set.frameRate.value;

    // The zero fill supplies the value of each field not written below, such as unused reference
    // ends and audio slots.
    std::memset(sector, 0, AUTHOR_SECTOR);
    std::memcpy(sector, vobu.savedHeader, sizeof(vobu.savedHeader));
    // The two packet lengths fill the sector exactly: 38 + 6 + 0x3D4 is 1024, where the second
    // packet starts, and 1024 + 6 + 0x3FA is 2048.
    static const uint8_t kPci[6] = {0x00, 0x00, 0x01, 0xBF, 0x03, 0xD4};
    static const uint8_t kDsi[6] = {0x00, 0x00, 0x01, 0xBF, 0x03, 0xFA};
    std::memcpy(sector + 38, kPci, 6);
    sector[44] = 0x00;
    AuthorPut32(sector + 45, static_cast<uint32_t>(vobu.firstSector));
    AuthorPut32(sector + 57, static_cast<uint32_t>(vobu.startTime));
    AuthorPut32(sector + 61, static_cast<uint32_t>(vobu.endTime));
    AuthorPut32(sector + 65, vobu.sequenceEnd ? static_cast<uint32_t>(vobu.videoEnd) : 0);
    TicksToBcdTime(int64_t(vobu.startTime) - vobus[vobu.firstVobuOfCell].startTime, rate, sector + 69);

    std::memcpy(sector + 1024, kDsi, 6);
    sector[1030] = 0x01;
    AuthorPut32(sector + 1031, static_cast<uint32_t>(ReadScr(vobu.savedHeader)));
    AuthorPut32(sector + 1035, static_cast<uint32_t>(vobu.firstSector));
    AuthorPut32(sector + 1039, static_cast<uint32_t>(vobu.lastSector - vobu.firstSector));
    for (int r = 0; r < vobu.referenceCount && r < 3; ++r)
        AuthorPut32(sector + 1043 + 4 * r, static_cast<uint32_t>(vobu.referenceEnds[r] - vobu.firstSector));
    // cellId holds two numbers: 0x0203 stores 2 in the 16-bit field and 3 in the byte at 1058.
    AuthorPut16(sector + 1055, static_cast<unsigned>(vobu.cellId / 256));
    sector[1058] = uint8_t(vobu.cellId & 0xFF);
    std::memcpy(sector + 1059, sector + 69, 4);
    AuthorPut32(sector + 1075, static_cast<uint32_t>(vobus.front().startTime));
    AuthorPut32(sector + 1079, static_cast<uint32_t>(vobus.back().endTime));

    std::vector<int> ownNext, ownPrevious; // for a VOB whose indexes the cell assignment did not fill
    if (vob.nextVideoVobu.size() != vobus.size()) AuthorIndexVideoVobus(vob, ownNext, ownPrevious);
    // An empty ownNext means the VOB's own indexes fit; both references use the same test so that
    // they come from one source.
    const std::vector<int>& nextVideoVobu = ownNext.empty() ? vob.nextVideoVobu : ownNext;
    const std::vector<int>& previousVideoVobu = ownNext.empty() ? vob.previousVideoVobu : ownPrevious;
    int nextVideo = index + 1 < count ? nextVideoVobu[index + 1] : count;
    AuthorPut32(sector + 1265, nextVideo < count && vobus[nextVideo].cellId == vobu.cellId
                                   ? Distance(vobus, nextVideo, index) | 0x80000000u
                                   : kNoVideoVobu);
    int previousVideo = index > 0 ? previousVideoVobu[index - 1] : -1;
    AuthorPut32(sector + 1429, previousVideo >= 0 && vobus[previousVideo].cellId == vobu.cellId
                                   ? Distance(vobus, previousVideo, index) | 0x80000000u
                                   : kNoVideoVobu);

    // Forward pointers, from the 1 half-second step up (the flag compares with the smaller step).
    int targets[19];
    for (int k = 18; k >= 0; --k) targets[k] = ForwardTarget(vobus, index, kForwardSteps[k]);
    for (int k = 18; k >= 0; --k)
    {
        uint32_t value = PointerValue(vobus, targets[k], index);
        int step = kForwardSteps[k];
        // For the four longest steps, bit 30 is set when the target is more than one VOBU beyond
        // the next smaller step's target and video lies between here and the target. With targets
        // 5 for step 15 and 8 for step 20, 6 < 8 passes the first test. These steps sit at indexes
        // 0 to 3, so k + 1 stays in range.
        if ((step == 20 || step == 60 || step == 120 || step == 240) && targets[k + 1] + 1 < targets[k] &&
            VideoBetween(nextVideoVobu, index, targets[k]))
            value |= 0x40000000u;
        AuthorPut32(sector + 1269 + 4 * k, value);
    }
    AuthorPut32(sector + 1345, PointerValue(vobus, index + 1, index));
    AuthorPut32(sector + 1349, PointerValue(vobus, index - 1, index));
    // The backward table runs from the shortest step to the longest, so index k - 1 holds the
    // smaller step. The flagged steps are at k 15 to 18, which keeps k - 1 in range.
    for (int k = 0; k < 19; ++k)
    {
        int step = kForwardSteps[18 - k];
        targets[k] = BackwardTarget(vobus, index, step);
        uint32_t value = PointerValue(vobus, targets[k], index);
        if ((step == 20 || step == 60 || step == 120 || step == 240) && targets[k] < targets[k - 1] - 1 &&
            VideoBetween(nextVideoVobu, targets[k], index))
            value |= 0x40000000u;
        AuthorPut32(sector + 1353 + 4 * k, value);
    }

    for (size_t i = 0; i < set.audio.size() && i < AUTHOR_MAX_AUDIO_SLOTS; ++i)
        AuthorPut16(sector + 1433 + 2 * i, AudioOffset(vob, set.audio[i], index));
    for (size_t i = 0; i < set.subpictures.size() && i < AUTHOR_MAX_SUBPICTURE_SLOTS; ++i)
        AuthorPut32(sector + 1449 + 4 * i, SubpicturePointer(vob, 32 + static_cast<int>(i), index));
}

void FixVobus(const std::string& baseName, const struAuthorVobSet& set, int domain)
{
    (void)domain;
    long long total = 0, written = 0;
    for (const std::unique_ptr<struAuthorVob>& vob : set.vobs) total += static_cast<long long>(vob->vobus.size());
    AuthorFile file;
    int openNumber = 0;
    bool haveFile = false;
    uint8_t sector[AUTHOR_SECTOR];
    for (const std::unique_ptr<struAuthorVob>& vob : set.vobs)
    {
        for (size_t i = 0; i < vob->vobus.size(); ++i)
        {
            const struAuthorVobu& vobu = vob->vobus[i];
            // haveFile covers the first VOBU, whose file number could equal the initial
            // openNumber. The file stays open while the number is unchanged, and -1 names the
            // single file `baseName` itself.
            if (!haveFile || vobu.fileNumber != openNumber)
            {
                file.Close();
                std::string name =
                    vobu.fileNumber == -1 ? baseName : AuthorFormat("%s_%d.VOB", baseName.c_str(), vobu.fileNumber);
                if (!file.Open(name, AuthorFile::OPEN_EXISTING_WRITE))
                    AuthorFail("\nERR:  Error opening %s: %s\n", name.c_str(), AuthorFile::LastErrorText().c_str());
                openNumber = vobu.fileNumber;
                haveFile = true;
            }
            BuildNavigationPack(sector, set, *vob, static_cast<int>(i));
            // The seek uses fileSector, the place in the open file, while the pack's own numbers
            // use firstSector.
            if (!file.Seek(static_cast<long long>(vobu.fileSector) * AUTHOR_SECTOR) ||
                !file.Write(sector, AUTHOR_SECTOR))
                AuthorFail("ERR:  Error writing data\n");
            ++written;
            AuthorReportProgress(1, static_cast<int>(written * 100 / total));
            if (written % 16 == 0)
                AuthorLog(AUTHOR_LOG_STATUS, "STAT: fixing VOBU at %dMB (%d/%d, %d%%)\r",
                          static_cast<int>(vobu.firstSector / 512), static_cast<int>(written), static_cast<int>(total),
                          static_cast<int>(written * 100 / total));
        }
    }
    file.Close();
    if (total) AuthorLog(AUTHOR_LOG_STATUS, "STAT: fixed %d VOBUS                         ", static_cast<int>(total));
}
