/*
 * Reads an authored folder back from disk and compares the places that describe the same sectors:
 * IFO tables, navigation packs and the VOB files themselves. The constructor measures the VOB
 * parts, which are then addressed as one continuous run of 2048-byte sectors. Check examines the
 * title set first, because that pass collects the VOBU list, the cell list and the title count on
 * which the navigation-pack and VMG checks rely. Findings are gathered as text and checking goes
 * on after them, except where a file or table is too damaged to be followed. Only title set 1 is
 * examined.
 */
#include "DvdFolderChecker.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>

namespace
{
// An offset past the end yields all ones instead of a bad read, so the comparison that follows
// normally fails and is reported as a problem.
uint32_t Get32(const std::vector<uint8_t>& d, size_t at)
{
    if (at + 4 > d.size()) return 0xFFFFFFFF;
    return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}
unsigned Get16(const std::vector<uint8_t>& d, size_t at)
{
    if (at + 2 > d.size()) return 0xFFFF;
    return (unsigned(d[at]) << 8) | d[at + 1];
}
// The pointer forms check no bounds: the caller must hold enough bytes, as the sector checks do
// with their full 2048.
uint32_t Get32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
unsigned Get16(const uint8_t* p) { return (unsigned(p[0]) << 8) | p[1]; }
} // namespace

DvdFolderChecker::DvdFolderChecker(const std::string& outputFolder) : m_videoTs(outputFolder + "/VIDEO_TS")
{
    // The first missing number ends the list, so a part that comes after a gap is not counted.
    for (int n = 1; n <= 9; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/VTS_01_%d.VOB", n);
        FILE* file = std::fopen((m_videoTs + name).c_str(), "rb");
        if (!file) break;
        // The 64-bit calls are needed because long has 32 bits on Windows, and a part that is far
        // too large must still be measured for Check to report it.
        _fseeki64(file, 0, SEEK_END);
        long long size = _ftelli64(file);
        std::fclose(file);
        m_vobFiles.push_back(m_videoTs + name);
        m_vobSizes.push_back(size);
        // Rounds down; a part with an incomplete last sector is reported by Check.
        m_totalVobSectors += size / 2048;
    }
}

DvdFolderChecker::~DvdFolderChecker()
{
    // The list is empty if no sector was ever read, and holds nulls for parts that were not
    // touched.
    for (FILE* file : m_openVobs)
        if (file) std::fclose(file);
}

std::vector<uint8_t> DvdFolderChecker::ReadFile(const std::string& path)
{
    // A file that cannot be opened gives the same empty result as an empty file, so callers test
    // the size.
    std::vector<uint8_t> data;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return data;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) data.insert(data.end(), buffer, buffer + got);
    std::fclose(file);
    return data;
}

void DvdFolderChecker::Problem(const char* format, ...)
{
    // Longer texts are cut to fit the buffer, and only the first 200 problems are kept, so a badly
    // broken folder does not produce one line per VOBU without end.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (m_problems.size() < 200) m_problems.push_back(text);
}

std::vector<uint8_t> DvdFolderChecker::ReadVobSector(uint32_t sector) const
{
    // The offset is reduced by the size of each part passed until it falls inside one. If the
    // first part has 1,073,709,056 bytes, which is 524,272 sectors, then sector 524,272 is the
    // first one of the second part.
    long long offset = static_cast<long long>(sector) * 2048;
    for (size_t i = 0; i < m_vobFiles.size(); ++i)
    {
        if (offset < m_vobSizes[i])
        {
            std::vector<uint8_t> data(2048);
            // Null marks a part not opened yet. The resize has an effect only on the first read;
            // later calls find the handles already there, which is why the list is mutable in a
            // const method.
            m_openVobs.resize(m_vobFiles.size(), nullptr);
            FILE*& file = m_openVobs[i];
            if (!file) file = std::fopen(m_vobFiles[i].c_str(), "rb");
            if (!file) return {};
            _fseeki64(file, offset, SEEK_SET);
            size_t got = std::fread(data.data(), 1, 2048, file);
            // A short read counts as out of range, so a caller sees either a full sector or
            // nothing.
            if (got != 2048) return {};
            return data;
        }
        offset -= m_vobSizes[i];
    }
    return {};
}

std::vector<std::string> DvdFolderChecker::Check()
{
    m_problems.clear();
    for (size_t i = 0; i < m_vobFiles.size(); ++i)
    {
        std::string name = m_vobFiles[i].substr(m_videoTs.size() + 1);
        if (m_vobSizes[i] > 1073709056LL)
            Problem("%s has %lld bytes, more than 1,073,709,056", name.c_str(), m_vobSizes[i]);
        if (m_vobSizes[i] % 2048) Problem("%s is not a whole number of sectors", name.c_str());
    }
    if (m_vobFiles.empty()) Problem("no VTS_01_1.VOB");
    CheckVts();
    CheckVmg();
    return m_problems;
}

void DvdFolderChecker::CheckVts()
{
    std::vector<uint8_t> ifo = ReadFile(m_videoTs + "/VTS_01_0.IFO");
    std::vector<uint8_t> bup = ReadFile(m_videoTs + "/VTS_01_0.BUP");
    // The code below and CheckSequenceHeaders index header bytes such as ifo[0x200] directly, so
    // the pass ends here unless at least one full sector was read.
    if (ifo.size() < 2048 || ifo.size() % 2048)
    {
        Problem("VTS_01_0.IFO missing or not whole sectors (%u bytes)", static_cast<unsigned>(ifo.size()));
        return;
    }
    if (ifo != bup) Problem("VTS_01_0.BUP differs from VTS_01_0.IFO");
    if (std::memcmp(ifo.data(), "DVDVIDEO-VTS", 12) != 0) Problem("VTS_01_0.IFO has no DVDVIDEO-VTS identifier");
    uint32_t ifoSectors = static_cast<uint32_t>(ifo.size() / 2048);
    // Last-sector fields count from 0 and are therefore one less than the number of sectors.
    if (Get32(ifo, 0x1C) != ifoSectors - 1)
        Problem("VTSI last sector %u, file has %u sectors", Get32(ifo, 0x1C), ifoSectors);
    // The set consists of the IFO, the title VOBs and the BUP, which is as long as the IFO. With
    // 10 IFO sectors and 1000 VOB sectors the last one is 2 * 10 + 1000 - 1 = 1019.
    if (Get32(ifo, 0x0C) != 2 * ifoSectors + m_totalVobSectors - 1)
        Problem("VTS last sector %u does not match the files (%lld)", Get32(ifo, 0x0C),
                static_cast<long long>(2 * ifoSectors + m_totalVobSectors - 1));
    if (Get32(ifo, 0xC4) != ifoSectors)
        Problem("title VOBs start at %u, IFO has %u sectors", Get32(ifo, 0xC4), ifoSectors);

    // VOBU address map.
    size_t admap = static_cast<size_t>(Get32(ifo, 0xE4)) * 2048;
    // The table pointer is in sectors, while the end field is the offset of the table's last byte.
    // Three VOBUs take 4 + 12 bytes and give 15, so end + 1 must be a multiple of 4. All ones is
    // tested separately, because adding 1 to it would wrap to 0 and pass that test.
    uint32_t admapEnd = Get32(ifo, admap);
    if (admap == 0 || admapEnd == 0xFFFFFFFF || (admapEnd + 1) % 4 || admap + admapEnd + 1 > ifo.size())
    {
        Problem("bad VOBU address map");
        return;
    }
    m_vobus.clear();
    for (size_t at = admap + 4; at < admap + admapEnd + 1; at += 4) m_vobus.push_back(Get32(ifo, at));
    // Strict order matters beyond this check: the binary searches below work only on a sorted
    // list.
    for (size_t i = 1; i < m_vobus.size(); ++i)
        if (m_vobus[i] <= m_vobus[i - 1]) Problem("VOBU map not increasing at entry %u", static_cast<unsigned>(i));
    if (m_vobus.empty() || m_vobus[0] != 0) Problem("VOBU map does not start at sector 0");

    // Cell address table: covers every VOBU, no gaps, cells start on VOBUs.
    size_t cadt = static_cast<size_t>(Get32(ifo, 0xE0)) * 2048;
    unsigned cellCount = Get16(ifo, cadt);
    uint32_t cadtEnd = Get32(ifo, cadt + 4);
    // 8 header bytes and 12 per entry, given as the offset of the last byte: two entries end at
    // 31.
    if (cadtEnd != 8 + 12 * cellCount - 1) Problem("cell address table end %u for %u cells", cadtEnd, cellCount);
    m_cells.clear();
    // The sector at which the next cell has to start. Cells 0-499 and 500-999 leave 1000 here,
    // which must equal the number of VOB sectors after the loop; a gap or an overlap shows up at
    // the cell behind it.
    uint32_t expected = 0;
    for (unsigned i = 0; i < cellCount; ++i)
    {
        size_t at = cadt + 8 + 12 * i;
        Cell cell = {static_cast<int>(Get16(ifo, at)), ifo[at + 2], Get32(ifo, at + 4), Get32(ifo, at + 8)};
        if (cell.first != expected)
            Problem("cell %d/%d starts at %u, expected %u", cell.vob, cell.cell, cell.first, expected);
        if (cell.last < cell.first) Problem("cell %d/%d ends before it starts", cell.vob, cell.cell);
        if (!std::binary_search(m_vobus.begin(), m_vobus.end(), cell.first))
            Problem("cell %d/%d does not start on a VOBU", cell.vob, cell.cell);
        expected = cell.last + 1;
        m_cells.push_back(cell);
    }
    if (expected != m_totalVobSectors)
        Problem("cells end at %u, the VOBs have %lld sectors", expected, m_totalVobSectors);

    // Time maps: navigation-pack sectors in non-decreasing order.
    size_t tmap = static_cast<size_t>(Get32(ifo, 0xD4)) * 2048;
    unsigned maps = Get16(ifo, tmap);
    for (unsigned m = 0; m < maps; ++m)
    {
        // Map offsets count from the start of the time map table, not from the start of the file.
        size_t map = tmap + Get32(ifo, tmap + 8 + 4 * m);
        unsigned entries = Get16(ifo, map + 2);
        if (ifo[map] == 0) Problem("time map %u has unit 0", m + 1);
        uint32_t previous = 0;
        for (unsigned k = 0; k < entries; ++k)
        {
            // The top bit is a flag and not part of the sector number.
            uint32_t sector = Get32(ifo, map + 4 + 4 * k) & 0x7FFFFFFF;
            if (!std::binary_search(m_vobus.begin(), m_vobus.end(), sector))
                Problem("time map %u entry %u (%u) is no VOBU", m + 1, k + 1, sector);
            // Equal neighbours are accepted, since two time steps can fall into the same VOBU.
            if (sector < previous) Problem("time map %u entry %u goes backwards", m + 1, k + 1);
            previous = sector;
        }
    }

    // PGC cells lie on the cell address table.
    size_t pgcit = static_cast<size_t>(Get32(ifo, 0xCC)) * 2048;
    unsigned pgcs = Get16(ifo, pgcit);
    m_titleCount = static_cast<int>(pgcs);
    for (unsigned p = 0; p < pgcs; ++p)
    {
        size_t pgc = pgcit + Get32(ifo, pgcit + 12 + 8 * p);
        unsigned cells = ifo[pgc + 3], programs = ifo[pgc + 2];
        // Each program needs at least one cell of its own, so there can't be more programs than
        // cells.
        if (programs == 0 || programs > cells) Problem("PGC %u has %u programs and %u cells", p + 1, programs, cells);
        // Both tables are located relative to the PGC. A playback entry has 24 bytes, with the
        // first sector at 8 and the last at 20; a position entry has 4, with the VOB number at 0
        // and the cell number at 3.
        size_t playback = pgc + Get16(ifo, pgc + 0xE8);
        size_t position = pgc + Get16(ifo, pgc + 0xEA);
        for (unsigned c = 0; c < cells; ++c)
        {
            unsigned vob = Get16(ifo, position + 4 * c), number = ifo[position + 4 * c + 3];
            uint32_t first = Get32(ifo, playback + 24 * c + 8), last = Get32(ifo, playback + 24 * c + 20);
            bool listed = false;
            // All four values must agree with one and the same entry; matching sectors under
            // another cell number do not count.
            for (const Cell& cell : m_cells)
                listed = listed || (cell.vob == static_cast<int>(vob) && cell.cell == static_cast<int>(number) &&
                                    cell.first == first && cell.last == last);
            if (!listed)
                Problem("PGC %u cell %u (%u/%u %u-%u) is not in the cell address table", p + 1, c + 1, vob, number,
                        first, last);
        }
    }
    // Has to follow the address map and cell table steps above, as it works from the two lists
    // they fill.
    CheckNavigationPacks(ifo);
    CheckSequenceHeaders(ifo);
}

// Every sequence header of the video stream, followed across packets and VOB files, must carry
// the aspect code of the IFO's video attributes: players take the picture shape from either.
void DvdFolderChecker::CheckSequenceHeaders(const std::vector<uint8_t>& ifo)
{
    // The byte holds the coding in its top two bits, the television standard in the next two and
    // the picture shape in the two after that.
    uint8_t video = ifo[0x200];
    bool mpeg1 = (video >> 6) == 0, pal = ((video >> 4) & 3) == 1, wide = ((video >> 2) & 3) == 3;
    // MPEG-2 has one code per shape, whereas MPEG-1 codes describe the pixel shape and so depend
    // on the standard as well. 0x50 is MPEG-2, PAL, 4:3 and gives 2; 0x10 is the same with MPEG-1
    // and gives 8.
    m_declaredAspectCode = mpeg1 ? (wide ? (pal ? 3 : 6) : (pal ? 8 : 12)) : (wide ? 3 : 2);
    m_sequenceHeaders = 0;
    int wrong = 0, firstWrong = -1, firstWrongCode = 0;
    // The last bytes of the video payload so far: a header may straddle two packets.
    std::vector<uint8_t> tail;
    std::vector<uint8_t> sector(2048);
    for (const std::string& name : m_vobFiles)
    {
        FILE* file = std::fopen(name.c_str(), "rb");
        if (!file) continue;
        while (std::fread(sector.data(), 1, 2048, file) == 2048)
        {
            if (Get32(sector.data()) != 0x000001BA) continue;
            // A pack header has 14 bytes, plus the stuffing counted in the low three bits of its
            // last byte.
            size_t at = 14 + (sector[13] & 7);
            while (at + 6 <= 2048 && sector[at] == 0 && sector[at + 1] == 0 && sector[at + 2] == 1)
            {
                int id = sector[at + 3];
                // The length field counts the bytes after itself, hence the 6 for start code and
                // length. Even a length of 0 moves the walk forward, and a length that is too
                // large is cut at the sector's end.
                size_t end = at + 6 + Get16(sector.data() + at + 4);
                if (end > 2048) end = 2048;
                // Byte 8 of the packet says how much header data precedes the payload, so at least
                // 9 bytes must be present before it is read.
                if (id == 0xE0 && at + 9 <= end)
                {
                    size_t payload = at + 9 + sector[at + 8];
                    if (payload < end) tail.insert(tail.end(), sector.begin() + payload, sector.begin() + end);
                    size_t i = 0;
                    // The aspect code sits in the eighth byte of a header, so a position is tested
                    // only when 8 bytes are there. With 100 bytes collected, positions 0 to 92 are
                    // tested and the last 7 bytes wait for the next packet. As those were not
                    // tested yet, no header is counted twice.
                    for (; i + 8 <= tail.size(); ++i)
                    {
                        if (tail[i] != 0 || tail[i + 1] != 0 || tail[i + 2] != 1 || tail[i + 3] != 0xB3) continue;
                        int code = tail[i + 7] >> 4;
                        // The increment happens only for a differing code, so the branch is
                        // entered for the first mismatch alone while the count goes on.
                        if (code != m_declaredAspectCode && wrong++ == 0)
                        {
                            firstWrong = m_sequenceHeaders;
                            firstWrongCode = code;
                        }
                        ++m_sequenceHeaders;
                    }
                    tail.erase(tail.begin(), tail.begin() + static_cast<long>(i));
                }
                // The program end code has no length field, so the end computed above means
                // nothing for it.
                if (id == 0xB9) break;
                at = end;
            }
        }
        std::fclose(file);
    }
    if (wrong)
        Problem("%d of %d sequence headers disagree with the IFO's aspect code %d (header %d has %d)", wrong,
                m_sequenceHeaders, m_declaredAspectCode, firstWrong + 1, firstWrongCode);
}

void DvdFolderChecker::CheckNavigationPacks(const std::vector<uint8_t>& ifo)
{
    (void)ifo;
    // Returns a pointer into m_cells, which this method leaves unchanged, or null when no cell
    // covers the sector.
    auto cellOf = [&](uint32_t sector) -> const Cell*
    {
        for (const Cell& cell : m_cells)
            if (sector >= cell.first && sector <= cell.last) return &cell;
        return nullptr;
    };
    for (size_t i = 0; i < m_vobus.size(); ++i)
    {
        uint32_t first = m_vobus[i];
        // A VOBU reaches up to the sector before the next one, and the last VOBU to the end of the
        // files. With VOBUs at 0 and 200 in 500 sectors, the ranges are 0-199 and 200-499.
        uint32_t last = i + 1 < m_vobus.size() ? m_vobus[i + 1] - 1 : static_cast<uint32_t>(m_totalVobSectors - 1);
        std::vector<uint8_t> s = ReadVobSector(first);
        if (s.size() != 2048)
        {
            Problem("VOBU %u: sector %u cannot be read", static_cast<unsigned>(i), first);
            continue;
        }
        // The offsets follow from the sizes: 14 bytes of pack header and 24 of system header put
        // the PCI packet at 38. It takes 6 + 0x3D4 = 986 bytes, so the DSI packet starts at 1024,
        // and its 6 + 0x3FA bytes end exactly at 2048.
        static const uint8_t kPack[4] = {0, 0, 1, 0xBA}, kSystem[4] = {0, 0, 1, 0xBB};
        static const uint8_t kPci[6] = {0, 0, 1, 0xBF, 0x03, 0xD4}, kDsi[6] = {0, 0, 1, 0xBF, 0x03, 0xFA};
        if (std::memcmp(&s[0], kPack, 4) || std::memcmp(&s[14], kSystem, 4) || std::memcmp(&s[38], kPci, 6) ||
            std::memcmp(&s[1024], kDsi, 6))
        {
            Problem("VOBU %u: sector %u is no navigation pack", static_cast<unsigned>(i), first);
            continue;
        }
        // PCI and DSI each carry the sector number of their own pack, counted over all VOB parts.
        if (Get32(&s[45]) != first || Get32(&s[1035]) != first)
            Problem("VOBU %u: navigation pack LBN %u/%u, expected %u", static_cast<unsigned>(i), Get32(&s[45]),
                    Get32(&s[1035]), first);
        if (Get32(&s[1039]) != last - first)
            Problem("VOBU %u: VOBU_EA %u, expected %u", static_cast<unsigned>(i), Get32(&s[1039]), last - first);
        for (int r = 0; r < 3; ++r)
        {
            uint32_t ref = Get32(&s[1043 + 4 * r]);
            // Reference ends are distances from the navigation pack, so the length of the VOBU
            // bounds them.
            if (ref > last - first)
                Problem("VOBU %u: reference end %d beyond the VOBU", static_cast<unsigned>(i), r + 1);
        }
        const Cell* cell = cellOf(first);
        if (!cell || Get16(&s[1055]) != static_cast<unsigned>(cell->vob) || s[1058] != cell->cell)
            Problem("VOBU %u: cell %u/%u does not match the cell address table", static_cast<unsigned>(i),
                    Get16(&s[1055]), s[1058]);
        // The low 30 bits hold the distance in sectors and the upper two are flags. 0x3FFFFFFF
        // stands for no neighbour, and at the edges of a cell the whole value must equal it, flags
        // included.
        uint32_t next = Get32(&s[1345]), previous = Get32(&s[1349]);
        // Neighbours count only within the same cell: the following VOBU may exist and still
        // belong to the next cell, in which case there must be no pointer to it.
        if (i + 1 < m_vobus.size() && cell && m_vobus[i + 1] <= cell->last)
        {
            if ((next & 0x3FFFFFFF) != m_vobus[i + 1] - first)
                Problem("VOBU %u: next pointer %08X, expected distance %u", static_cast<unsigned>(i), next,
                        m_vobus[i + 1] - first);
        }
        else if (next != 0x3FFFFFFF)
        {
            Problem("VOBU %u: next pointer %08X at the end of a cell", static_cast<unsigned>(i), next);
        }
        if (i > 0 && cell && m_vobus[i - 1] >= cell->first)
        {
            if ((previous & 0x3FFFFFFF) != first - m_vobus[i - 1])
                Problem("VOBU %u: previous pointer %08X, expected distance %u", static_cast<unsigned>(i), previous,
                        first - m_vobus[i - 1]);
        }
        else if (previous != 0x3FFFFFFF)
        {
            Problem("VOBU %u: previous pointer %08X at the start of a cell", static_cast<unsigned>(i), previous);
        }
        // Every time pointer lands on a VOBU of the same cell.
        for (int k = 0; k < 19; ++k)
        {
            // The two groups of 19 pointers lie around the next and previous pointers: the forward
            // group runs from 1269 up to 1345, the backward group begins at 1353.
            for (size_t base : {size_t(1269), size_t(1353)})
            {
                uint32_t value = Get32(&s[base + 4 * k]);
                if ((value & 0x3FFFFFFF) == 0x3FFFFFFF) continue;
                uint32_t distance = value & 0x3FFFFFFF;
                // A backward distance larger than the sector number wraps to a huge value, which
                // the VOBU lookup does not find, so it is reported like any other bad target.
                uint32_t target = base == 1269 ? first + distance : first - distance;
                bool found = std::binary_search(m_vobus.begin(), m_vobus.end(), target);
                if (!found || !cell || target < cell->first || target > cell->last)
                    Problem("VOBU %u: time pointer %08X at %u does not land on a VOBU of its cell",
                            static_cast<unsigned>(i), value, static_cast<unsigned>(base + 4 * k));
            }
        }
    }
}

void DvdFolderChecker::CheckVmg()
{
    std::vector<uint8_t> ifo = ReadFile(m_videoTs + "/VIDEO_TS.IFO");
    std::vector<uint8_t> bup = ReadFile(m_videoTs + "/VIDEO_TS.BUP");
    if (ifo.size() < 2048 || ifo.size() % 2048)
    {
        Problem("VIDEO_TS.IFO missing or not whole sectors");
        return;
    }
    if (ifo != bup) Problem("VIDEO_TS.BUP differs from VIDEO_TS.IFO");
    if (std::memcmp(ifo.data(), "DVDVIDEO-VMG", 12) != 0) Problem("VIDEO_TS.IFO has no DVDVIDEO-VMG identifier");
    uint32_t sectors = static_cast<uint32_t>(ifo.size() / 2048);
    // The manager is expected to consist of its IFO and BUP alone: with 3 sectors each, the last
    // sectors are 5 for the whole and 2 for the IFO.
    if (Get32(ifo, 0x0C) != 2 * sectors - 1 || Get32(ifo, 0x1C) != sectors - 1)
        Problem("VMG last sectors %u/%u for %u sectors", Get32(ifo, 0x0C), Get32(ifo, 0x1C), sectors);
    size_t tt = static_cast<size_t>(Get32(ifo, 0xC4)) * 2048;
    unsigned titles = Get16(ifo, tt);
    if (static_cast<int>(titles) != m_titleCount)
        Problem("VMG lists %u titles, the title set has %d", titles, m_titleCount);
    for (unsigned t = 0; t < titles; ++t)
    {
        size_t at = tt + 8 + 12 * t;
        // The title set has to begin directly behind the manager's two files, and all titles share
        // it.
        if (Get32(ifo, at + 8) != 2 * sectors)
            Problem("title %u: title set start %u, expected %u", t + 1, Get32(ifo, at + 8), 2 * sectors);
        // Titles must be listed in the order of the title set, numbered from 1.
        if (ifo[at + 6] != 1 || ifo[at + 7] != t + 1)
            Problem("title %u: title set %u title %u", t + 1, ifo[at + 6], ifo[at + 7]);
        if (Get16(ifo, at + 2) == 0) Problem("title %u has no chapter", t + 1);
    }
}
