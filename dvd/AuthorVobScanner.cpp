// First pass: copies the packs of each input from its first navigation pack on into the VOB
// files, rebasing clocks, and measures VOBUs, stream timelines and attributes.
#include "dvd/AuthorCopyPipeline.h"
#include "dvd/AuthorFile.h"
#include "dvd/AuthorModel.h"

#include <cstring>

// ScanVobSet replaces a value of zero or less with AUTHOR_VOB_FILE_SECTORS.
int g_authorVobFileSectorLimit = AUTHOR_VOB_FILE_SECTORS;

namespace
{
// Gathers the 33-bit clock base from bytes 4 to 8, stepping over the marker bits between its
// pieces; the extension is ignored. The 64-bit result keeps bit 32, so the check for a clock
// moving backwards still works above the 32-bit range.
int64_t ReadScr33(const uint8_t* s)
{
    return (int64_t((s[4] >> 3) & 7) << 30) | (int64_t(s[4] & 3) << 28) | (int64_t(s[5]) << 20) |
           (int64_t(s[6] >> 3) << 15) | (int64_t(s[6] & 3) << 13) | (int64_t(s[7]) << 5) | (s[8] >> 3);
}

// Subtracts as unsigned so that a difference beyond the signed range wraps modulo 2^32 instead of
// being undefined behaviour.
int32_t Minus(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

bool IsPrefix(const uint8_t* p, uint8_t code) { return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == code; }

// An end code that directly follows a padding packet is folded into that padding packet.
void FoldProgramEndCode(uint8_t* sector)
{
    // The walk begins right behind a 14-byte pack header and hops from packet to packet by their
    // length fields. Anything that is not a start code ends it.
    int position = 14;
    int previousId = -1, previousPosition = -1;
    while (position < AUTHOR_SECTOR - 3)
    {
        if (sector[position] != 0 || sector[position + 1] != 0 || sector[position + 2] != 1) return;
        int id = sector[position + 3];
        // Ids outside 0xBD to 0xEF end the walk, so a pack that opens with a system header (0xBB)
        // is left as it is.
        if (id < 0xBD || id >= 0xF0)
        {
            if (id == 0xB9 && previousId == 0xBE)
            {
                // The padding packet's length grows by the 4 bytes of the end code, say from 100
                // to 104, and those bytes become zero. The packet chain therefore still ends at
                // the same byte.
                AuthorPut16(sector + previousPosition + 4, AuthorGet16(sector + previousPosition + 4) + 4);
                std::memset(sector + position, 0, 4);
            }
            return;
        }
        if (position + 6 > AUTHOR_SECTOR) return;
        previousId = id;
        previousPosition = position;
        // The length field does not count the 6 bytes of start code, id and length.
        position += 6 + static_cast<int>(AuthorGet16(sector + position + 4));
    }
}

// The first bytes of an input must be an MPEG-2 pack header: anything else (an MP4 or AVI
// file, an MPEG-1 system stream, raw video) is named for what it is not, before any of it is
// copied.
void CheckProgramStreamStart(const std::string& name, const uint8_t* data, long long available)
{
    if (available <= 0) AuthorFail("ERR:  %s is empty: it is not an MPEG-2 program stream\n", name.c_str());
    // The size is tested first, so the header bytes are not read from a shorter input.
    bool pack = available >= 14 && IsPrefix(data, 0xBA);
    // The bits after the start code tell the versions apart: 0010 opens an MPEG-1 pack header, 01
    // an MPEG-2 one.
    if (pack && (data[4] & 0xF0) == 0x20)
        AuthorFail("ERR:  %s is an MPEG-1 system stream, not an MPEG-2 program stream\n", name.c_str());
    if (!pack || (data[4] & 0xC0) != 0x40) AuthorFail("ERR:  %s is not an MPEG-2 program stream\n", name.c_str());
}

const char* const kAudioFormatTexts[4] = {"AC-3", "MPEG", "LPCM", "DTS"};

// The audio streams of an input as one bit per stream index (formats AC-3, MPEG, LPCM, DTS).
uint32_t AudioStreamMask(const struAuthorVob& vob)
{
    // A stream counts as present once its timeline has an entry, so the mask is complete when the
    // whole input has been scanned.
    uint32_t mask = 0;
    for (int s = 0; s < AUTHOR_AUDIO_STREAMS; ++s)
        if (!vob.streams[s].timeline.empty()) mask |= 1u << s;
    return mask;
}

// Streams come in groups of eight per format: bits 0 and 9 give "AC-3 audio stream 1 and MPEG
// audio stream 2".
std::string AudioStreamText(uint32_t mask)
{
    std::string text;
    for (int s = 0; s < AUTHOR_AUDIO_STREAMS; ++s)
    {
        if (!(mask & (1u << s))) continue;
        if (!text.empty()) text += " and ";
        text += AuthorFormat("%s audio stream %d", kAudioFormatTexts[s / 8], s % 8 + 1);
    }
    return text;
}

const char* TvText(int tv) { return tv == AUTHOR_NTSC ? "NTSC" : "PAL"; }
const char* AspectText(int aspect) { return aspect == AUTHOR_ASPECT_16_9 ? "16:9" : "4:3"; }

// A title set has one set of video and audio attributes: the first input that shows a value
// sets it for the set, and an input showing another one ends the run before any IFO exists.
struct SetAgreement
{
    // The owners are the inputs that set each value and are kept to name them in the error text.
    // Null means that no input has shown the value yet.
    const struAuthorVob* tvOwner = nullptr;
    int tvSystem = 0;
    const struAuthorVob* aspectOwner = nullptr;
    int aspect = 0;
    const struAuthorVob* audioOwner = nullptr;
    uint32_t audio = 0;

    // Runs after each video packet, since the parser may learn its values late; zero means not
    // known yet. The owner is skipped, so the comparison is between different inputs.
    void CheckVideo(const struAuthorVob& vob, const AuthorVideoParser& parser)
    {
        if (parser.inputTvSystem && tvOwner != &vob)
        {
            if (!tvOwner)
            {
                tvOwner = &vob;
                tvSystem = parser.inputTvSystem;
            }
            else if (tvSystem != parser.inputTvSystem)
            {
                AuthorFail("ERR:  %s is %s but %s is %s: a DVD title set holds one TV system, encode every title "
                           "to the same one\n",
                           tvOwner->fileName.c_str(), TvText(tvSystem), vob.fileName.c_str(),
                           TvText(parser.inputTvSystem));
            }
        }
        if (parser.inputAspect && aspectOwner != &vob)
        {
            if (!aspectOwner)
            {
                aspectOwner = &vob;
                aspect = parser.inputAspect;
            }
            else if (aspect != parser.inputAspect)
            {
                AuthorFail("ERR:  %s is %s but %s is %s: a DVD title set holds one aspect ratio, encode every "
                           "title to the same one\n",
                           aspectOwner->fileName.c_str(), AspectText(aspect), vob.fileName.c_str(),
                           AspectText(parser.inputAspect));
            }
        }
    }
    // Compares whole masks, so the number of streams counts as well as the format: one AC-3 stream
    // (mask 1) does not match two (mask 3).
    void CheckAudio(const struAuthorVob& vob)
    {
        uint32_t mask = AudioStreamMask(vob);
        if (!mask) return; // a title without sound plays with any audio attributes
        if (!audioOwner)
        {
            audioOwner = &vob;
            audio = mask;
        }
        else if (audio != mask)
        {
            AuthorFail("ERR:  %s has %s but %s has %s: a DVD title set holds one audio format, encode every title "
                       "to the same one\n",
                       audioOwner->fileName.c_str(), AudioStreamText(audio).c_str(), vob.fileName.c_str(),
                       AudioStreamText(mask).c_str());
        }
    }
};

// Ticks are 90 kHz, so 135000 gives "1.500". The text lives in the caller's buffer, so two times
// in one log call need two buffers.
const char* SecondsText(int32_t ticks, char* buffer, size_t size)
{
    std::snprintf(buffer, size, "%d.%03d", static_cast<int>(ticks / 90000), static_cast<int>((ticks / 90) % 1000));
    return buffer;
}

// The current output VOB file. Kept sectors are written straight from the input's blocks, in
// runs of consecutive kept sectors, by the copy's writer thread.
struct OutputWriter
{
    // The complete file name for the video-manager menu, otherwise the part in front of
    // "_<number>.VOB".
    std::string baseName;
    int domain = 0;
    AuthorFile file;
    int fileNumber = 1;
    // Sectors assigned to the current file, counted when they are kept and not when they are
    // written. It also gives the position of the next sector in the file.
    int fileSectors = 0;

    // Called for each sector and does nothing while a file is open. After ScanVobSet closes a full
    // file and raises fileNumber, the next call creates the following one.
    void EnsureOpen()
    {
        if (file.IsOpen()) return;
        std::string name =
            domain == AUTHOR_DOMAIN_VMG_MENU ? baseName : AuthorFormat("%s_%d.VOB", baseName.c_str(), fileNumber);
        // Created empty: a shorter run over an old file must not keep its tail.
        if (!file.Open(name, AuthorFile::CREATE_TRUNCATE))
            AuthorFail("ERR:  Error opening %s: %s\n", name.c_str(), AuthorFile::LastErrorText().c_str());
    }
};

} // namespace

// Drops bit 32 of the clock. Differences taken with Minus stay right modulo 2^32.
int32_t ReadScr(const uint8_t* s) { return static_cast<int32_t>(static_cast<uint32_t>(ReadScr33(s))); }

// The inverse of ReadScr: sets the marker bits again and clears bit 32. The top two bits of byte 4
// and the low two bits of byte 8, which belong to the clock extension, are kept.
void WriteScr(uint8_t* s, int32_t scr)
{
    uint32_t v = static_cast<uint32_t>(scr);
    s[4] = uint8_t((s[4] & 0xC0) | ((v >> 27) & 0x18) | 0x04 | ((v >> 28) & 3));
    s[5] = uint8_t(v >> 20);
    s[6] = uint8_t(((v >> 12) & 0xF8) | 0x04 | ((v >> 13) & 3));
    s[7] = uint8_t(v >> 5);
    s[8] = uint8_t(((v << 3) & 0xF8) | 0x04 | (s[8] & 3));
}

// Reads the low 32 bits of a 33-bit time stamp from its five bytes, skipping the marker bit at the
// end of the first, third and fifth.
int32_t ReadPts(const uint8_t* f)
{
    uint32_t v = (uint32_t((f[0] >> 1) & 3) << 30) | (uint32_t(f[1]) << 22) | (uint32_t(f[2] >> 1) << 15) |
                 (uint32_t(f[3]) << 7) | (f[4] >> 1);
    return static_cast<int32_t>(v);
}

// Keeps the upper four bits of the first byte, which tell a PTS from a DTS, so the same code
// serves both. Bit 32 is written as zero.
void WritePts(uint8_t* f, int32_t pts)
{
    uint32_t v = static_cast<uint32_t>(pts);
    f[0] = uint8_t((f[0] & 0xF0) | ((v >> 29) & 0x06) | 1);
    f[1] = uint8_t(v >> 22);
    f[2] = uint8_t(((v >> 14) & 0xFE) | 1);
    f[3] = uint8_t(v >> 7);
    f[4] = uint8_t(((v << 1) & 0xFE) | 1);
}

// Needs the complete VOBU list and audio timelines of the input. VOBUs with video get their times
// from field counts in a first pass; those without are then placed in order, each relative to the
// one before it.
void ComputeVobuTimes(struAuthorVob& vob, const struAuthorVobSet& set)
{
    const int64_t frame = AuthorFrameDuration(set.frameRate.value);
    std::vector<struAuthorVobu>& vobus = vob.vobus;

    bool haveAudioEnd = false;
    // The latest end over all audio streams; it can set the end of a last VOBU that has no video.
    int32_t lastAudioEnd = -1;
    for (int s = 0; s < AUTHOR_AUDIO_STREAMS; ++s)
    {
        const std::vector<struAuthorTimelineEntry>& timeline = vob.streams[s].timeline;
        if (!timeline.empty() && (!haveAudioEnd || timeline.back().end > lastAudioEnd))
        {
            lastAudioEnd = timeline.back().end;
            haveAudioEnd = true;
        }
    }

    for (struAuthorVobu& vobu : vobus)
    {
        if (!vobu.hasVideo) continue;
        // The first time stamp may belong to a picture with leadingFields fields before it, so the
        // start is moved back by half a frame per field. With a frame of 3600 ticks, a PTS of
        // 10800 and 4 leading fields, the start is 3600; 24 fields in total then give an end of
        // 46800.
        vobu.videoStart = static_cast<int32_t>(vobu.firstVideoPts - (frame * vobu.leadingFields) / 2);
        vobu.videoEnd = static_cast<int32_t>(vobu.videoStart + (frame * vobu.totalFields) / 2);
        vobu.startTime = vobu.videoStart;
        vobu.endTime = vobu.videoEnd;
    }

    // One position per stream that just moves forward, which works because VOBUs and timeline
    // entries are in sector order.
    size_t cursor[AUTHOR_AUDIO_STREAMS] = {};
    for (size_t i = 0; i < vobus.size(); ++i)
    {
        struAuthorVobu& vobu = vobus[i];
        if (vobu.hasVideo) continue;
        bool found = false;
        int64_t m = 0;
        for (int s = 0; s < AUTHOR_AUDIO_STREAMS; ++s)
        {
            const std::vector<struAuthorTimelineEntry>& timeline = vob.streams[s].timeline;
            while (cursor[s] < timeline.size() && timeline[cursor[s]].sector < vobu.firstSector) ++cursor[s];
            // Takes the earliest start among the streams, looking in each at its first entry at or
            // after the VOBU's first sector.
            if (cursor[s] < timeline.size() && (!found || timeline[cursor[s]].start < m))
            {
                m = timeline[cursor[s]].start;
                found = true;
            }
        }
        if (!found)
        {
            AuthorLog(AUTHOR_LOG_WARNING,
                      "WARN: Cannot detect pts for VOBU if there is no audio or video\nWARN: Using SCR instead.\n");
            // savedHeader was copied after its clock was rebased, so this value is on the same
            // time base as the time stamps.
            m = int64_t(ReadScr(vobu.savedHeader)) + 588;
        }
        // The start is counted in frames from the VOBU before, so the first VOBU must have video.
        if (i == 0)
            AuthorFail("ERR:  Cannot infer pts for VOBU if there is no audio or video and it is the\nERR:  first "
                       "VOBU.\n");
        int64_t previous = vobus[i - 1].startTime;
        int64_t difference = m - previous;
        // Rounds up to whole frames so that the start stays on the frame grid of the previous
        // VOBU. With 3600 ticks per frame a difference of 5000 gives 2 frames, and -5000 gives -1.
        int64_t frames = difference >= 0 ? (difference + frame - 1) / frame : -((-difference) / frame);
        vobu.startTime = static_cast<int32_t>(previous + frame * frames);
        // Replaces the end computed for the previous VOBU, which leaves neither gap nor overlap
        // between the two.
        vobus[i - 1].endTime = vobu.startTime;
        // The last VOBU lasts until the audio ends, or one frame if the audio ends no later than
        // its start. If the next VOBU has no video either, this end is set when that one is
        // placed.
        if (i + 1 == vobus.size())
            vobu.endTime = haveAudioEnd && lastAudioEnd > vobu.startTime ? lastAudioEnd
                                                                         : static_cast<int32_t>(vobu.startTime + frame);
        else if (vobus[i + 1].hasVideo)
            vobu.endTime = vobus[i + 1].startTime;
    }
}

// One loop takes the inputs sector by sector: it changes clocks in the block's own memory, records
// VOBUs and timelines, and queues runs of kept sectors for writing. All changes to a sector must
// therefore be made before its run is handed to copy.Write.
void ScanVobSet(const std::string& baseName, struAuthorVobSet& set, int domain)
{
    long long total = 0;
    for (const std::unique_ptr<struAuthorVob>& vob : set.vobs)
    {
        // The total just scales the progress display; a size that is not positive adds nothing to
        // it.
        long long size = AuthorFile::SizeOf(vob->fileName);
        if (size > 0) total += size / AUTHOR_SECTOR;
        if (g_bAuthorSplitInput)
        {
            for (int part = 1; part <= 2; ++part)
            {
                size = AuthorFile::SizeOf(AuthorFormat("%s.part%d", vob->fileName.c_str(), part));
                if (size > 0) total += size / AUTHOR_SECTOR;
            }
        }
    }

    OutputWriter output;
    output.baseName = baseName;
    output.domain = domain;
    // Titles begin at file 1, a title set menu is file 0 and the video-manager menu is -1. Numbers
    // below 1 therefore also mark menus, which cannot go on in a second file.
    output.fileNumber = domain == AUTHOR_DOMAIN_TITLES ? 1 : domain == AUTHOR_DOMAIN_TITLESET_MENU ? 0 : -1;
    const int fileLimit = g_authorVobFileSectorLimit > 0 ? g_authorVobFileSectorLimit : AUTHOR_VOB_FILE_SECTORS;
    // Runs on across all inputs of the set, so sector numbers are relative to the whole set and
    // not to one input or file.
    long long kept = 0;
    SetAgreement agreement;

    for (size_t v = 0; v < set.vobs.size(); ++v)
    {
        struAuthorVob& vob = *set.vobs[v];
        vob.vobId = static_cast<int>(v + 1);
        AuthorLog(AUTHOR_LOG_STATUS, "\nSTAT: Processing %s...\n", vob.fileName.c_str());

        // Clock, parser and audio state start afresh for each input, so each input is rebased to
        // its own zero.
        int64_t previousScr = 0;
        int32_t baseScr = 0;
        int previousVideoSector = -1;
        bool haveVobu = false;
        AuthorVideoParser parser;
        AuthorMpegAudioWalker walkers[8];
        AuthorCopyPipeline copy(vob.fileName);

        AuthorCopyPipeline::Block block;
        // Sectors from runStart up to cursor are kept but not yet queued for writing.
        int count = 0, cursor = 0, runStart = 0;
        bool firstBlock = true;
        long long scannedSectors = 0;
        for (;;)
        {
            // The pending run belongs to the full file, so it is queued and flushed before that
            // file is closed; the writer thread may still be using it until then.
            if (output.fileSectors >= fileLimit)
            {
                copy.Write(output.file, runStart, cursor - runStart);
                copy.Flush();
                runStart = cursor;
                output.file.Close();
                if (output.fileNumber < 1) AuthorFail("\nERR:  Menu VOB reached 1gb\n");
                ++output.fileNumber;
                output.fileSectors = 0;
            }
            if (domain == AUTHOR_DOMAIN_TITLES && total > 0)
                AuthorReportProgress(0, static_cast<int>(kept * 100 / total));

            // The block is used up: its pending run is queued before the next block replaces it.
            // Leftover bytes are judged here, after the whole sectors, when it is known whether a
            // navigation pack was found.
            if (cursor == count)
            {
                copy.Write(output.file, runStart, cursor - runStart);
                if (block.partialBytes && !haveVobu && scannedSectors > 0)
                    AuthorFail("ERR:  %s is a program stream without navigation packs: it is not a DVD program "
                               "stream\n",
                               vob.fileName.c_str());
                if (block.partialBytes)
                    // A stream cut inside a pack has lost data: fail instead of authoring a damaged title.
                    AuthorFail("ERR:  %s is truncated: it ends inside a sector (%d bytes left over)\n",
                               vob.fileName.c_str(), block.partialBytes);
                block = copy.Next();
                count = block.sectors;
                if (firstBlock)
                {
                    CheckProgramStreamStart(vob.fileName, block.data,
                                            static_cast<long long>(count) * AUTHOR_SECTOR + block.partialBytes);
                    firstBlock = false;
                }
                cursor = runStart = 0;
                if (count == 0 && !block.partialBytes) break;
                // With nothing but leftover bytes, the loop returns to the branch above, which
                // reports the cut-off input.
                if (count == 0) continue;
            }
            uint8_t* sector = block.data + cursor * AUTHOR_SECTOR;
            // The cast cannot overflow, because the run ends when kept reaches 0x7FFFFFFF.
            const int sectorNumber = static_cast<int>(kept);
            ++scannedSectors;

            bool packHeader = IsPrefix(sector, 0xBA);
            if (packHeader)
            {
                int64_t scr = ReadScr33(sector);
                // Packs before the first navigation pack are dropped: their clocks do not count.
                if (haveVobu && scr < previousScr) AuthorFail("ERR:  SCR moves backwards, remultiplex input.\n");
                previousScr = scr;
                // Followed until the first VOBU exists, which happens further down, so the first
                // navigation pack still sets the base to its own clock. It is then written with an
                // SCR of 0, and all later clocks count from it.
                if (!haveVobu) baseScr = static_cast<int32_t>(static_cast<uint32_t>(scr));
                WriteScr(sector, Minus(ReadScr(sector), baseScr));
            }
            // Takes the first packet to start right after a 14-byte pack header, as
            // FoldProgramEndCode does.
            bool pes = sector[14] == 0 && sector[15] == 0 && sector[16] == 1;
            int streamId = sector[17];
            bool hasPts = pes && (sector[21] & 0x80);
            if (hasPts && (streamId == 0xBD || (streamId >= 0xC0 && streamId <= 0xEF)))
            {
                // PTS and, if flagged, DTS move by the same base as the SCR, which keeps their
                // distance to the pack clock.
                WritePts(sector + 23, Minus(ReadPts(sector + 23), baseScr));
                if (sector[21] & 0x40) WritePts(sector + 28, Minus(ReadPts(sector + 28), baseScr));
            }

            output.EnsureOpen();

            bool systemHeader = IsPrefix(sector + 14, 0xBB);
            // A navigation pack is a system header at byte 14 with private stream 2 packets at 38
            // and 1024. Each one opens a new VOBU; a system header without both packets just gives
            // a warning.
            if (systemHeader && IsPrefix(sector + 38, 0xBF) && IsPrefix(sector + 1024, 0xBF))
            {
                // The finished VOBU must still be the last in the list here, so this comes before
                // the new one is added.
                if (haveVobu) FinishVideoVobu(vob, set, previousVideoSector, parser);
                struAuthorVobu vobu;
                vobu.firstSector = sectorNumber;
                // firstSector counts through the whole set, while this and fileNumber locate the
                // VOBU in its output file.
                vobu.fileSector = output.fileSectors;
                vobu.fileNumber = output.fileNumber;
                // -1 stands for no time stamp yet; the first video packet with a PTS replaces it.
                vobu.firstVideoPts = -1;
                std::memcpy(vobu.savedHeader, sector, sizeof(vobu.savedHeader));
                vob.vobus.push_back(vobu);
                parser.referencePending = 0;
                parser.gopState = 1;
                haveVobu = true;
                if (vob.vobus.size() % 16 == 0)
                    AuthorLog(AUTHOR_LOG_STATUS, "STAT: VOBU %d at %dMB, %d PGCS\r", static_cast<int>(vob.vobus.size()),
                              static_cast<int>(kept / 512), static_cast<int>(set.vobs.size()));
            }
            else if (systemHeader)
            {
                AuthorLog(AUTHOR_LOG_WARNING, "WARN: System header found, but PCI/DSI information is not where "
                                              "expected\n\t(make sure your system header is 18 bytes!)\n");
            }
            if (!haveVobu)
            {
                AuthorLog(AUTHOR_LOG_WARNING, "WARN: Skipping sector, waiting for first VOBU...\n");
                copy.Write(output.file, runStart, cursor - runStart);
                // Moving the run's start past the sector keeps it out of the output. The jump also
                // skips the counters, so dropped sectors leave no hole in the numbering.
                runStart = ++cursor;
                continue;
            }

            // Taken after a possible push_back, which could have moved the elements and left an
            // earlier reference dangling.
            struAuthorVobu& vobu = vob.vobus.back();
            vobu.lastSector = sectorNumber;
            FoldProgramEndCode(sector);

            if (pes && streamId == 0xE0)
            {
                vobu.hasVideo = 1;
                parser.outputFileNumber = output.fileNumber;
                parser.outputFileSector = output.fileSectors;
                ScanVideoPacket(sector, set, vobu, sectorNumber, previousVideoSector, parser);
                agreement.CheckVideo(vob, parser);
                // Reads the stamp after it was rebased above; later stamps in the same VOBU are
                // ignored.
                if (hasPts && vobu.firstVideoPts == -1) vobu.firstVideoPts = ReadPts(sector + 23);
                previousVideoSector = sectorNumber;
            }
            else if (hasPts && (streamId == 0xBD || (streamId >= 0xC0 && streamId <= 0xC7)))
            {
                // Just packets with a PTS reach the timeline. The MPEG audio ids stop at 0xC7, in
                // line with the eight walkers.
                AuthorPacketTiming timing = ParseAudioPacket(sector, vob, walkers);
                AddTimelineEntry(vob, timing, sectorNumber);
            }

            ++cursor;
            ++output.fileSectors;
            ++kept;
            if (kept >= 0x7FFFFFFF) AuthorFail("ERR:  VOB set too large\n");
        }
        // Everything kept is written before the input counts as copied (a failed write ends the run).
        copy.Flush();

        if (vob.vobus.empty())
            // Nothing of this input can be played: no navigation pack was found.
            AuthorFail("ERR:  %s is a program stream without navigation packs: it is not a DVD program stream\n",
                       vob.fileName.c_str());
        // No navigation pack follows the last VOBU to close it, so it is closed here. The audio
        // check waits until now because the stream mask needs the finished timelines.
        FinishVideoVobu(vob, set, previousVideoSector, parser);
        agreement.CheckAudio(vob);
        ComputeVobuTimes(vob, set);

        char a[32], b[32];
        bool video = false;
        int32_t first = 0, last = 0;
        for (const struAuthorVobu& vobu : vob.vobus)
            if (vobu.hasVideo)
            {
                // The range runs from the first VOBU with video to the end of the last one; VOBUs
                // without video are passed over.
                if (!video) first = vobu.videoStart;
                last = vobu.videoEnd;
                video = true;
            }
        if (video)
            AuthorLog(AUTHOR_LOG_INFO, "\nINFO: Video pts = %s .. %s", SecondsText(first, a, sizeof(a)),
                      SecondsText(last, b, sizeof(b)));
        else
            AuthorLog(AUTHOR_LOG_INFO, "\nINFO: Video pts = ??");
        for (int s = 0; s < AUTHOR_STREAM_COUNT; ++s)
        {
            const std::vector<struAuthorTimelineEntry>& timeline = vob.streams[s].timeline;
            if (!timeline.empty())
                AuthorLog(AUTHOR_LOG_INFO, "\nINFO: Audio[%d] pts = %s .. %s", s,
                          SecondsText(timeline.front().start, a, sizeof(a)),
                          SecondsText(timeline.back().end, b, sizeof(b)));
        }
        AuthorLog(AUTHOR_LOG_INFO, "\n");
    }
    output.file.Close();
}

// Patches single bytes in VOB files that are already written. A mark holds the file, the offset
// and the byte written there, so nothing has to be read back, and marks that already agree cost no
// file access.
void FixSequenceAspects(const std::string& baseName, const struAuthorVobSet& set, int domain)
{
    (void)domain;
    AuthorFile file;
    // No file has the number -2, as menus use -1 and 0 and titles start at 1, so the first byte to
    // change opens its file.
    int openNumber = -2;
    for (const struAuthorAspectMark& mark : set.aspectMarks)
    {
        // The aspect code goes into the upper four bits and the lower four stay: a written 0x23
        // with code 3 becomes 0x33.
        uint8_t byte = uint8_t((AuthorDeclaredAspectCode(set, mark.mpeg1 != 0) << 4) | (mark.written & 15));
        if (byte == mark.written) continue;
        if (mark.fileNumber != openNumber)
        {
            file.Close();
            // Must build the same names as OutputWriter::EnsureOpen, where -1 stands for the
            // video-manager menu with its complete name.
            std::string name =
                mark.fileNumber == -1 ? baseName : AuthorFormat("%s_%d.VOB", baseName.c_str(), mark.fileNumber);
            if (!file.Open(name, AuthorFile::OPEN_EXISTING_WRITE))
                AuthorFail("\nERR:  Error opening %s: %s\n", name.c_str(), AuthorFile::LastErrorText().c_str());
            openNumber = mark.fileNumber;
        }
        if (!file.Seek(mark.offset) || !file.Write(&byte, 1)) AuthorFail("ERR:  Error writing data\n");
    }
}
