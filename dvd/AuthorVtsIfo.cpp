// Title-set information (VTS_nn_0.IFO and its backup): titles, chapters, PGCs with their
// cells, time maps, cell addresses, VOBU address map and stream attributes.
#include "dvd/AuthorFile.h"
#include "dvd/AuthorModel.h"

#include <algorithm>

namespace
{
// Packs the last two decimal digits into one byte, tens in the high nibble: 37 becomes 0x37, and
// 123 would keep just 0x23. Callers pass values that are not negative.
uint8_t Bcd(int64_t value) { return uint8_t((((value / 10) % 10) << 4) | (value % 10)); }

// Rounds the length up to whole sectors with zero bytes. A table that already ends on a sector
// boundary stays as it is, and an empty one stays empty.
void PadToSector(std::vector<uint8_t>& data)
{
    data.resize((data.size() + AUTHOR_SECTOR - 1) / AUTHOR_SECTOR * AUTHOR_SECTOR, 0);
}

// Has to round exactly as PadToSector does: BuildVtsIfo computes the start sectors from the
// unpadded sizes and pads the tables afterwards.
int Sectors(size_t bytes) { return static_cast<int>((bytes + AUTHOR_SECTOR - 1) / AUTHOR_SECTOR); }

// Builds the 16-bit video word by setting one bit field after another. MPEG-2, PAL, 16:9 and
// resolution 1 with nothing else give 0x4000 | 0x1000 | 0x0C00 = 0x5C00.
uint16_t VideoAttributeWord(const struAuthorVobSet& set)
{
    unsigned word = 0;
    if (set.mpegVersion.value == AUTHOR_MPEG2) word |= 1u << 14;
    if (set.tvSystem.value == AUTHOR_PAL) word |= 1u << 12;
    if (set.aspect.value == AUTHOR_ASPECT_16_9) word |= 3u << 10;
    // The mask keeps a larger value from running into the aspect bits above.
    word |= unsigned(set.displayRestrictions & 3) << 8;
    // The two caption bits swap their order: bit 0 of the setting goes to bit 7 of the word, bit 1
    // to bit 6.
    if (set.closedCaptions & 1) word |= 0x80;
    if (set.closedCaptions & 2) word |= 0x40;
    // Resolution codes count from 1 in the model and from 0 in the word, so 4 is stored as 3 << 2
    // = 0x0C. A value outside 1 to 4 leaves the field zero, the same as code 1.
    if (set.resolution.value >= 1 && set.resolution.value <= 4) word |= unsigned(set.resolution.value - 1) << 2;
    return static_cast<uint16_t>(word);
}

// Writes the video word, then 8-byte audio slots from offset 4 and 6-byte subpicture slots from
// 0x56, each group behind its count. Bytes that do not apply are left untouched, so the caller
// must hand in zeroed memory.
void WriteAttributeBlock(uint8_t* base, const struAuthorVobSet& set)
{
    AuthorPut16(base, VideoAttributeWord(set));
    AuthorPut16(base + 2, static_cast<unsigned>(set.audio.size()));
    for (size_t i = 0; i < set.audio.size() && i < AUTHOR_MAX_AUDIO_SLOTS; ++i)
    {
        const struAuthorAudioAttr& slot = set.audio[i];
        uint8_t* a = base + 4 + 8 * i;
        bool language = slot.language[0] != 0;
        // The model's format codes count from 1, hence the subtraction. Format 3 with a language
        // and no surround gives 0x80 + 0x04 = 0x84.
        a[0] = uint8_t((slot.format.value - 1) * 0x40 + (language ? 0x04 : 0) + (slot.surround.value ? 0x02 : 0));
        // Quantization sits in the top two bits, sampling rate in bits 4 and 5, channels minus one
        // at the bottom: codes 1 and 1 with two channels give 0x01.
        a[1] = uint8_t((slot.quantization.value - 1) * 0x40 + (slot.samplingRate.value - 1) * 0x10 +
                       (slot.channels.value - 1));
        if (language)
        {
            a[2] = uint8_t(slot.language[0]);
            a[3] = uint8_t(slot.language[1]);
        }
        a[7] = slot.surround.value ? 0x08 : 0;
    }
    AuthorPut16(base + 0x54, static_cast<unsigned>(set.subpictures.size()));
    for (size_t i = 0; i < set.subpictures.size() && i < AUTHOR_MAX_SUBPICTURE_SLOTS; ++i)
    {
        const struAuthorSubpictureAttr& slot = set.subpictures[i];
        uint8_t* s = base + 0x56 + 6 * i;
        // Without a language the whole slot stays zero, including the type byte.
        if (slot.language[0])
        {
            s[0] = 0x01;
            s[2] = uint8_t(slot.language[0]);
            s[3] = uint8_t(slot.language[1]);
        }
    }
}

// Whether audio stream `stream` jumps between cell a and the following cell b.
bool AudioGap(const AuthorPgcCell* a, const AuthorPgcCell& b, int stream)
{
    // The first cell of a PGC has nothing before it to jump from.
    if (!a) return false;
    // Neighbouring cells of one VOB share one continuous audio stream, so no times need comparing.
    if (a->vob == b.vob && b.cellNumber == a->cellNumber + 1) return false;
    // Times can be compared just where the last cell of a VOB meets the first cell of a VOB,
    // because the timelines used below describe whole VOBs.
    if (b.cellNumber == 1 && a->cellNumber == a->vob->cellCount)
    {
        const std::vector<struAuthorTimelineEntry>& after = b.vob->streams[stream].timeline;
        // If b carries no audio in this stream, there is nothing that could jump.
        if (after.empty()) return false;
        const std::vector<struAuthorTimelineEntry>& before = a->vob->streams[stream].timeline;
        if (before.empty()) return true; // audio starts anew in b: treat as a discontinuity
        // Measures how far the audio stops short of the video at the end of a, and below how far
        // it leads the video at the start of b. Audio ending 10 ticks early joins without a gap if
        // b's audio starts 10 ticks before b's video: 10 equals 10.
        int64_t tailA = int64_t(a->vob->vobus.back().endTime) - before.back().end;
        int64_t headB = int64_t(b.vob->vobus.front().startTime) - after.front().start;
        return tailA != headB;
    }
    // Reached by joins such as cell 2 of five followed by cell 4. Assuming a gap costs the join
    // its seamless flag in WritePgc.
    AuthorLog(AUTHOR_LOG_WARNING, "WARN: Do not know how to compute the audio gap, assuming discontinuity.\n");
    return true;
}

// Runs from the start of the first VOBU to the end of the last one, which belongs to the cell
// (lastVobu is inclusive).
int64_t CellDuration(const AuthorPgcCell& cell)
{
    return int64_t(cell.vob->vobus[cell.lastVobu].endTime) - cell.vob->vobus[cell.firstVobu].startTime;
}

// Treats each PGC of the group as one title and lists its chapters as pairs of PGC number and
// program number. The table is an 8-byte header, one 4-byte offset per title, then 4 bytes per
// chapter.
std::vector<uint8_t> BuildPttTable(const struAuthorPgcGroup& group)
{
    std::vector<std::vector<std::pair<int, int>>> chapters;
    for (size_t p = 0; p < group.pgcs.size(); ++p)
    {
        chapters.emplace_back();
        // Entries of kind 1 and 2 both start a program, but just kind 1 becomes a chapter: kinds
        // 1, 2, 1 give chapters at programs 1 and 3. The numbering must match the program map that
        // WritePgc writes.
        int program = 1;
        for (const struAuthorSource& source : group.pgcs[p]->sources)
            for (const struAuthorCellEntry& entry : source.cells)
            {
                // An entry that covers no cells gets no program in WritePgc either; counting it
                // here would shift the later chapters.
                if (entry.endCell <= entry.firstCell) continue;
                if (entry.kind == 1)
                    chapters.back().push_back({static_cast<int>(p + 1), program++});
                else if (entry.kind == 2)
                    ++program;
            }
    }
    size_t titles = chapters.size(), total = 0;
    for (const auto& list : chapters) total += list.size();
    std::vector<uint8_t> table(8 + 4 * titles + 4 * total, 0);
    AuthorPut16(&table[0], static_cast<unsigned>(titles));
    // The header holds the offset of the table's last byte, not its size, hence the minus one here
    // and in the other tables.
    AuthorPut32(&table[4], static_cast<uint32_t>(table.size() - 1));
    size_t offset = 8 + 4 * titles;
    for (size_t t = 0; t < titles; ++t)
    {
        // Offsets count from the start of the table. With two titles the first list begins at 8 +
        // 8 = 16.
        AuthorPut32(&table[8 + 4 * t], static_cast<uint32_t>(offset));
        for (const auto& chapter : chapters[t])
        {
            AuthorPut16(&table[offset], static_cast<unsigned>(chapter.first));
            AuthorPut16(&table[offset + 2], static_cast<unsigned>(chapter.second));
            offset += 4;
        }
    }
    return table;
}

// The VOBU of a PGC playing at `ticks` into it (the PGC's last VOBU beyond its end).
const struAuthorVobu* VobuAtPgcTime(const std::vector<AuthorPgcCell>& cells, int64_t ticks)
{
    int64_t elapsed = 0;
    for (const AuthorPgcCell& cell : cells)
    {
        int64_t duration = CellDuration(cell);
        // A time exactly on a cell boundary belongs to the following cell.
        if (ticks < elapsed + duration)
        {
            const std::vector<struAuthorVobu>& vobus = cell.vob->vobus;
            // Moves the time from the PGC's clock to the VOB's own: with 3000 ticks elapsed and a
            // cell starting at 5000, tick 3400 becomes 5400.
            int64_t target = vobus[cell.firstVobu].startTime + (ticks - elapsed);
            // The first VOBU is the answer until a later one proves better, so the search has a
            // result for a one-VOBU cell too.
            int found = cell.firstVobu, low = cell.firstVobu + 1, high = cell.lastVobu;
            while (low <= high)
            { // the last VOBU of the cell starting at or before the target
                int middle = low + (high - low) / 2;
                if (vobus[middle].startTime <= target)
                {
                    found = middle;
                    low = middle + 1;
                }
                else
                {
                    high = middle - 1;
                }
            }
            return &vobus[found];
        }
        elapsed += duration;
    }
    return cells.empty() ? nullptr : &cells.back().vob->vobus[cells.back().lastVobu];
}

// Makes one map per PGC, sampling the playing VOBU at equal time steps. The maps are collected
// first because the offsets and the total size depend on their lengths.
std::vector<uint8_t> BuildTimeMaps(const struAuthorPgcGroup& group)
{
    const int rate = group.vobSet.frameRate.value;
    const int64_t ticksPerSecond = AuthorTicksPerSecond(rate);
    const int64_t frame = AuthorFrameDuration(rate);
    std::vector<std::vector<uint32_t>> maps;
    std::vector<int> units;
    for (const std::unique_ptr<struAuthorPgc>& pgc : group.pgcs)
    {
        std::vector<AuthorPgcCell> cells = AuthorListPgcCells(*pgc);
        int64_t seconds = AuthorPgcDuration(*pgc) / ticksPerSecond;
        if (seconds < 0) seconds = 0;
        // Picks the smallest whole-second step that needs at most 2040 entries: 5000 seconds give
        // a step of 3 and 1666 entries.
        int64_t unit = (seconds + 2039) / 2040;
        if (unit < 1) unit = 1;
        // The step is stored in one byte. When this limit bites, the entry count is cut to 2040
        // below.
        if (unit > 255) unit = 255;
        int64_t entries = seconds / unit;
        if (entries > 2040) entries = 2040;
        std::vector<uint32_t> map;
        // Each sample is taken one frame before its full step, so the last entry of a PGC of
        // exactly 10 seconds still falls inside it. A PGC shorter than one second gets no entries.
        const struAuthorVobu* next = entries ? VobuAtPgcTime(cells, unit * ticksPerSecond - frame) : nullptr;
        for (int64_t k = 1; k <= entries; ++k)
        {
            const struAuthorVobu* current = next;
            // Looks one entry ahead, since the flag on the current entry depends on the next.
            // Beyond the end the lookup returns the last VOBU, so the final entry has something to
            // compare with.
            next = VobuAtPgcTime(cells, (k + 1) * unit * ticksPerSecond - frame);
            uint32_t value = static_cast<uint32_t>(current->firstSector);
            // The top bit marks that the next entry lies in a cell with another cellId; the lower
            // bits hold the sector.
            if (next && next->cellId != current->cellId) value |= 0x80000000u;
            map.push_back(value);
        }
        maps.push_back(map);
        units.push_back(static_cast<int>(unit));
    }
    size_t n = maps.size();
    size_t size = 8 + 4 * n;
    for (const auto& map : maps) size += 4 + 4 * map.size();
    std::vector<uint8_t> table(size, 0);
    AuthorPut16(&table[0], static_cast<unsigned>(n));
    AuthorPut32(&table[4], static_cast<uint32_t>(size - 1));
    size_t offset = 8 + 4 * n;
    for (size_t i = 0; i < n; ++i)
    {
        AuthorPut32(&table[8 + 4 * i], static_cast<uint32_t>(offset));
        // A map starts with its step in seconds, a zero byte and the 16-bit entry count; the
        // sectors follow.
        table[offset] = uint8_t(units[i]);
        AuthorPut16(&table[offset + 2], static_cast<unsigned>(maps[i].size()));
        for (size_t k = 0; k < maps[i].size(); ++k) AuthorPut32(&table[offset + 4 + 4 * k], maps[i][k]);
        offset += 4 + 4 * maps[i].size();
    }
    return table;
}

// Writes one 12-byte record for each run of VOBUs with the same cellId: VOB id, cell id, first and
// last sector. It covers all VOBs of the set, whether or not a PGC plays them.
std::vector<uint8_t> BuildCellAddresses(const struAuthorVobSet& set)
{
    std::vector<uint8_t> table(8, 0);
    int entries = 0;
    for (const std::unique_ptr<struAuthorVob>& vob : set.vobs)
    {
        const std::vector<struAuthorVobu>& vobus = vob->vobus;
        for (size_t i = 0; i < vobus.size(); ++i)
        {
            // Skips the rest of a run. The first VOBU of a VOB starts a record in any case, even
            // if its cellId equals that of the VOB before.
            if (i > 0 && vobus[i].cellId == vobus[i - 1].cellId) continue;
            uint8_t entry[12] = {};
            AuthorPut16(entry, static_cast<unsigned>(vob->vobId));
            entry[2] = uint8_t(vobus[i].cellId & 0xFF);
            AuthorPut32(entry + 4, static_cast<uint32_t>(vobus[i].firstSector));
            // lastVobuOfCell is an index into this same VOB's list and must be filled in before
            // the table is built.
            AuthorPut32(entry + 8, static_cast<uint32_t>(vobus[vobus[i].lastVobuOfCell].lastSector));
            table.insert(table.end(), entry, entry + 12);
            ++entries;
        }
    }
    AuthorPut16(&table[0], static_cast<unsigned>(entries));
    AuthorPut32(&table[4], static_cast<uint32_t>(8 + 12 * entries - 1));
    return table;
}

// Lists the first sector of each VOBU in VOB order behind a 4-byte end offset; three VOBUs make 16
// bytes and an end offset of 15.
std::vector<uint8_t> BuildVobuAddressMap(const struAuthorVobSet& set)
{
    std::vector<uint8_t> table(4, 0);
    size_t count = 0;
    for (const std::unique_ptr<struAuthorVob>& vob : set.vobs)
        for (const struAuthorVobu& vobu : vob->vobus)
        {
            uint8_t value[4];
            AuthorPut32(value, static_cast<uint32_t>(vobu.firstSector));
            table.insert(table.end(), value, value + 4);
            ++count;
        }
    AuthorPut32(&table[0], static_cast<uint32_t>(4 * count + 3));
    return table;
}
} // namespace

void TicksToBcdTime(int64_t ticks, int frameRateCode, uint8_t out[4])
{
    const int64_t perSecond = AuthorTicksPerSecond(frameRateCode);
    // 90090 ticks per second selects 30 frames; other rates are counted as 25.
    const int64_t fps = perSecond == 90090 ? 30 : 25;
    if (ticks < 0) ticks = 0;
    // Rounds to the nearest frame before splitting, so a carry reaches the seconds. At 90000 ticks
    // per second, 89999 becomes 91800 and reads as 1 second, frame 0, not frame 25.
    ticks += perSecond / (2 * fps) + 1;
    int64_t seconds = ticks / perSecond;
    int64_t frames = (ticks % perSecond) * fps / perSecond;
    out[0] = Bcd(seconds / 3600);
    out[1] = Bcd((seconds / 60) % 60);
    out[2] = Bcd(seconds % 60);
    // A frame number up to 29 needs six bits in BCD; the two bits above carry the frame rate.
    out[3] = uint8_t(Bcd(frames) | (perSecond == 90090 ? 0xC0 : 0x40));
}

// Appends one PGC to the buffer: header, commands, program map, cell playback records, cell
// positions. All offsets inside it count from its own start, so it can follow other data.
void WritePgc(std::vector<uint8_t>& out, const struAuthorPgc& pgc, const struAuthorVobSet& set)
{
    // Kept as an index, because the buffer grows below and pointers into it would become invalid.
    const size_t base = out.size();
    const size_t commands = pgc.preCommands.size() + pgc.postCommands.size();
    out.resize(base + 0xF4 + 8 * commands, 0);
    std::vector<AuthorPgcCell> cells = AuthorListPgcCells(pgc);
    const int rate = set.frameRate.value;

    // Comes from the model and is not counted here; it must equal the number of program map
    // entries written below.
    out[base + 2] = uint8_t(pgc.programCount);
    out[base + 3] = uint8_t(cells.size());
    TicksToBcdTime(AuthorPgcDuration(pgc), rate, &out[base + 4]);
    // Stream numbers count from 1 and 0 means unused. Stream 1 is written as 0x80, and an unused
    // slot stays zero.
    for (size_t i = 0; i < set.audio.size() && i < AUTHOR_MAX_AUDIO_SLOTS; ++i)
        if (set.audio[i].streamNumber) out[base + 0x0C + 2 * i] = uint8_t(0x80 + set.audio[i].streamNumber - 1);
    for (size_t i = 0; i < set.subpictures.size() && i < AUTHOR_MAX_SUBPICTURE_SLOTS; ++i)
    {
        // The stream is repeated in all four bytes, the first with the 0x80 flag: stream 2 gives
        // 81 01 01 01.
        int number = set.subpictures[i].streamNumber;
        if (!number) continue;
        out[base + 0x1C + 4 * i] = uint8_t(0x80 + number - 1);
        for (int k = 1; k < 4; ++k) out[base + 0x1C + 4 * i + k] = uint8_t(number - 1);
    }
    AuthorPalette palette = pgc.palette ? *pgc.palette : AuthorDefaultPalette();
    // A palette value that does not fit 24 bits is replaced by 0x108080, which is black in Y, Cr
    // and Cb.
    for (int i = 0; i < 16; ++i)
        AuthorPut32(&out[base + 0xA4 + 4 * i], palette[i] > 0xFFFFFF ? 0x00108080u : palette[i]);
    AuthorPut16(&out[base + 0xE4], 0xEC);
    AuthorPut16(&out[base + 0xEC], static_cast<unsigned>(pgc.preCommands.size()));
    AuthorPut16(&out[base + 0xEE], static_cast<unsigned>(pgc.postCommands.size()));
    // End offset of the command table, counted from its own 8-byte header: three commands give 31.
    AuthorPut16(&out[base + 0xF2], static_cast<unsigned>(8 * commands + 7));
    size_t at = base + 0xF4;
    for (const AuthorCommand& command : pgc.preCommands)
    {
        std::copy(command.begin(), command.end(), out.begin() + static_cast<long>(at));
        at += 8;
    }
    for (const AuthorCommand& command : pgc.postCommands)
    {
        std::copy(command.begin(), command.end(), out.begin() + static_cast<long>(at));
        at += 8;
    }
    // Without sources the PGC ends after its commands, and the three offsets to the cell tables
    // stay zero.
    if (pgc.sources.empty()) return;

    AuthorPut16(&out[base + 0xE6], static_cast<unsigned>(out.size() - base));
    // Holds the number of the next cell, from 1. Entries of kind 1 with two cells, another kind
    // with one, and kind 2 with three give the program map 1, 4.
    int pgcCell = 1;
    for (const struAuthorSource& source : pgc.sources)
        for (const struAuthorCellEntry& entry : source.cells)
        {
            int covered = entry.endCell - entry.firstCell;
            if (covered > 0 && (entry.kind == 1 || entry.kind == 2)) out.push_back(uint8_t(pgcCell));
            if (covered > 0) pgcCell += covered;
        }
    // Makes the cell table start at an even offset from the PGC's start.
    if ((out.size() - base) & 1) out.push_back(0);

    AuthorPut16(&out[base + 0xE8], static_cast<unsigned>(out.size() - base));
    for (size_t k = 0; k < cells.size(); ++k)
    {
        const AuthorPgcCell& cell = cells[k];
        const AuthorPgcCell* previous = k ? &cells[k - 1] : nullptr;
        uint8_t entry[24] = {};
        // A cell continues the one before only as the next cell of the same VOB. Otherwise, and
        // for the first cell, 0x02 marks a break in the clock.
        bool continues = previous && previous->vob == cell.vob && cell.cellNumber == previous->cellNumber + 1;
        if (!continues) entry[0] |= 0x02;
        // A seamless join is considered just when the previous cell has no still time, as a still
        // halts playback anyway.
        if (previous && previous->stillTime == 0)
        {
            bool gap = false;
            // One gap in any audio stream in use withdraws the seamless flag. The stream index has
            // eight places per format: format 2, stream 3 is 8 + 2 = 10.
            for (const struAuthorAudioAttr& slot : set.audio)
                if (slot.streamNumber && AudioGap(previous, cell, (slot.format.value - 1) * 8 + slot.streamNumber - 1))
                    gap = true;
            if (!gap) entry[0] |= 0x08;
        }
        entry[2] = uint8_t(cell.stillTime);
        TicksToBcdTime(CellDuration(cell), rate, entry + 4);
        const std::vector<struAuthorVobu>& vobus = cell.vob->vobus;
        AuthorPut32(entry + 8, static_cast<uint32_t>(vobus[cell.firstVobu].firstSector));
        // This field takes the first sector of the last VOBU, the next one its last sector. Bytes
        // 12 to 15 stay zero.
        AuthorPut32(entry + 16, static_cast<uint32_t>(vobus[cell.lastVobu].firstSector));
        AuthorPut32(entry + 20, static_cast<uint32_t>(vobus[cell.lastVobu].lastSector));
        out.insert(out.end(), entry, entry + 24);
    }

    // The position records follow the same cell order as the playback records; the two tables are
    // matched by index.
    AuthorPut16(&out[base + 0xEA], static_cast<unsigned>(out.size() - base));
    for (const AuthorPgcCell& cell : cells)
    {
        uint8_t position[4] = {};
        AuthorPut16(position, static_cast<unsigned>(cell.vob->vobId));
        position[3] = uint8_t(cell.cellNumber);
        out.insert(out.end(), position, position + 4);
    }
}

std::vector<uint8_t> WritePgcTable(const struAuthorPgcGroup& group, int domain)
{
    const size_t n = group.pgcs.size();
    std::vector<uint8_t> table(8 + 8 * n, 0);
    AuthorPut16(&table[0], static_cast<unsigned>(n));
    for (size_t i = 0; i < n; ++i)
    {
        // Title PGCs carry 0x80 plus their title number, so the first is 0x81; menu PGCs get 0.
        table[8 + 8 * i] = domain == AUTHOR_DOMAIN_TITLES ? uint8_t(0x80 + i + 1) : 0;
        // The offset must be taken before WritePgc appends, while the size still marks where the
        // PGC will begin.
        AuthorPut32(&table[12 + 8 * i], static_cast<uint32_t>(table.size()));
        WritePgc(table, *group.pgcs[i], group.vobSet);
    }
    AuthorPut32(&table[4], static_cast<uint32_t>(table.size() - 1));
    return table;
}

std::vector<uint8_t> WritePgcUnits(const struAuthorPgcGroup& group, int domain)
{
    if (domain == AUTHOR_DOMAIN_TITLES) return WritePgcTable(group, domain);
    // Menu PGCs under one language unit, "en".
    std::vector<uint8_t> units(16, 0);
    AuthorPut16(&units[0], 1);
    units[8] = 'e';
    units[9] = 'n';
    units[11] = 0x80;
    // The PGC table starts right after this 16-byte header. Its own offsets count from its own
    // start, so they need no change when it is inserted.
    AuthorPut32(&units[12], 16);
    std::vector<uint8_t> table = WritePgcTable(group, domain);
    units.insert(units.end(), table.begin(), table.end());
    AuthorPut32(&units[4], static_cast<uint32_t>(units.size() - 1));
    return units;
}

// Builds all tables first, because the header sector needs their sizes. From the menu group just
// the sector count of its VOBs is used.
std::vector<uint8_t> BuildVtsIfo(const struAuthorPgcGroup* menuGroup, const struAuthorPgcGroup& titleGroup)
{
    const struAuthorVobSet& set = titleGroup.vobSet;
    std::vector<uint8_t> ptt = BuildPttTable(titleGroup);
    std::vector<uint8_t> pgcit = WritePgcTable(titleGroup, AUTHOR_DOMAIN_TITLES);
    std::vector<uint8_t> tmap = BuildTimeMaps(titleGroup);
    std::vector<uint8_t> cadt = BuildCellAddresses(set);
    std::vector<uint8_t> admap = BuildVobuAddressMap(set);

    // Sector 0 is the header, and each table starts where the one before ends. Tables of 1, 2, 1,
    // 1 and 1 sectors start at 1, 2, 4, 5 and 6, and the IFO has 7.
    const int pttStart = 1;
    const int pgcitStart = pttStart + Sectors(ptt.size());
    const int tmapStart = pgcitStart + Sectors(pgcit.size());
    const int cadtStart = tmapStart + Sectors(tmap.size());
    const int admapStart = cadtStart + Sectors(cadt.size());
    const int ifoSectors = admapStart + Sectors(admap.size());
    const int menuSectors = menuGroup ? AuthorVobSetSectors(menuGroup->vobSet) : 0;
    const int titleSectors = AuthorVobSetSectors(set);

    std::vector<uint8_t> image(AUTHOR_SECTOR, 0);
    uint8_t* mat = image.data();
    std::copy_n("DVDVIDEO-VTS", 12, mat);
    // Last sector of the whole title set; the IFO counts twice for its backup. With 7 IFO, 100
    // menu and 1000 title sectors this is 1113.
    AuthorPut32(mat + 0x0C, static_cast<uint32_t>(2 * ifoSectors + menuSectors + titleSectors - 1));
    AuthorPut32(mat + 0x1C, static_cast<uint32_t>(ifoSectors - 1));
    AuthorPut16(mat + 0x20, 0x0011);
    AuthorPut32(mat + 0x80, 0x7FF);
    // Menu VOBs directly follow the IFO and title VOBs follow them. Without a menu this field
    // stays zero.
    if (menuSectors) AuthorPut32(mat + 0xC0, static_cast<uint32_t>(ifoSectors));
    AuthorPut32(mat + 0xC4, static_cast<uint32_t>(ifoSectors + menuSectors));
    AuthorPut32(mat + 0xC8, static_cast<uint32_t>(pttStart));
    AuthorPut32(mat + 0xCC, static_cast<uint32_t>(pgcitStart));
    AuthorPut32(mat + 0xD4, static_cast<uint32_t>(tmapStart));
    AuthorPut32(mat + 0xE0, static_cast<uint32_t>(cadtStart));
    AuthorPut32(mat + 0xE4, static_cast<uint32_t>(admapStart));
    WriteAttributeBlock(mat + 0x200, set);

    // Must keep the order in which the start sectors were computed, or the header would point to
    // the wrong tables.
    for (std::vector<uint8_t>* table : {&ptt, &pgcit, &tmap, &cadt, &admap})
    {
        PadToSector(*table);
        image.insert(image.end(), table->begin(), table->end());
    }
    return image;
}

// Returns the IFO's length in sectors. With a null file nothing is written, but the image is still
// built and its length returned.
int WriteVtsIfo(AuthorFile* file, const struAuthorPgcGroup* menuGroup, const struAuthorPgcGroup& titleGroup)
{
    std::vector<uint8_t> image = BuildVtsIfo(menuGroup, titleGroup);
    if (file && !file->Write(image.data(), image.size())) AuthorFail("ERR:  Error writing data\n");
    return static_cast<int>(image.size() / AUTHOR_SECTOR);
}
