// Cells, attributes, IFO tables, the video manager and navigation packs, on VOB sets built
// in memory with known VOBU times and sectors.
#include "AuthorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A VOB of `count` VOBUs of `sectors` sectors and `ticks` each, starting at `firstSector`.
std::unique_ptr<struAuthorVob> MakeVob(int vobId, int count, int sectors = 10, int ticks = 45000, int firstSector = 0,
                                       const std::string& name = "a.vob")
{
    std::unique_ptr<struAuthorVob> vob(new struAuthorVob);
    vob->vobId = vobId;
    vob->fileName = name;
    for (int i = 0; i < count; ++i)
    {
        struAuthorVobu vobu;
        // VOBUs lie end to end with inclusive last sectors: with the defaults, VOBU 2 gets sectors
        // 20 to 29. Many expected values below are just a VOBU index times 10.
        vobu.firstSector = firstSector + i * sectors;
        vobu.lastSector = vobu.firstSector + sectors - 1;
        vobu.fileSector = vobu.firstSector;
        vobu.fileNumber = 1;
        vobu.hasVideo = 1;
        // Video times equal VOBU times, and each end is the next start, so the timeline has no
        // gaps. At 90000 ticks a second the default 45000 is half a second, so VOBU 2 runs from
        // 90000 to 135000.
        vobu.startTime = vobu.videoStart = i * ticks;
        vobu.endTime = vobu.videoEnd = (i + 1) * ticks;
        vob->vobus.push_back(vobu);
    }
    return vob;
}

// A group with one PGC per entry list, all on `vob`.
std::unique_ptr<struAuthorPgcGroup> MakeGroup(std::unique_ptr<struAuthorVob> vob,
                                              const std::vector<std::vector<struAuthorCellEntry>>& pgcs)
{
    std::unique_ptr<struAuthorPgcGroup> group(new struAuthorPgcGroup);
    for (const auto& entries : pgcs)
    {
        std::unique_ptr<struAuthorPgc> pgc(new struAuthorPgc);
        struAuthorSource source;
        source.fileName = vob->fileName;
        source.cells = entries;
        // The source keeps a plain pointer while the VOB set becomes the owner further down.
        // Moving the unique_ptr leaves the object at the same address, so these pointers stay
        // valid for as long as the group lives.
        source.vob = vob.get();
        pgc->sources.push_back(source);
        // One default command keeps the list from being empty. ValidationOfEntriesAndStillTimes
        // clears it on purpose, because a PGC without post commands gets an endless still on its
        // last cell.
        pgc->postCommands.push_back(AuthorCommand{});
        pgc->palette = std::make_shared<AuthorPalette>(AuthorDefaultPalette());
        group->pgcs.push_back(std::move(pgc));
    }
    // The move has to follow the loop, which still reads the file name and address through `vob`.
    group->vobSet.vobs.push_back(std::move(vob));
    // Rate code 3 is 25 frames per second, or 3600 ticks a frame, and the playback times and time
    // map entries expected below depend on it.
    group->vobSet.frameRate.value = 3;
    return group;
}

// Times are in ticks, and an end of -1 means up to the end of the VOB. Kind 1 is a chapter, 2 a
// program and 0 a plain cell. The parameters are 64-bit so that callers can multiply freely, but
// the result must fit in 32 bits.
struAuthorCellEntry Entry(int64_t start, int64_t end, int kind = 1)
{
    struAuthorCellEntry entry;
    entry.start = static_cast<int32_t>(start);
    entry.end = static_cast<int32_t>(end);
    entry.kind = kind;
    return entry;
}

// Chapter entries as the interface plans them.
std::vector<struAuthorCellEntry> Plan(int chapterSeconds, int durationSeconds)
{
    // Goes through the real planning code rather than hand-written entries, so tests using it also
    // depend on how AddVob splits a file. The cells are returned by value and so outlive the local
    // author object.
    AplAuthor author;
    author.AddTitleset();
    author.AddVob("a.vob", chapterSeconds, durationSeconds, 3, 0);
    return author.GetTitleGroup(0)->pgcs[0]->sources[0].cells;
}

// The sector number at 0xCC locates the PGC table. Its 8-byte entries start at byte 8 and hold the
// PGC's offset, relative to the table, in their last four bytes, hence 12 + 8 * index. The result
// points into `ifo`, which must stay alive and unchanged while it is used.
const uint8_t* PgcOf(const Bytes& ifo, int index)
{
    size_t pgcit = Be32(ifo, 0xCC) * 2048;
    return &ifo[pgcit + Be32(ifo, pgcit + 12 + 8 * static_cast<size_t>(index))];
}

// Big-endian readers for raw pointers, used where a position is relative to a PGC or a navigation
// pack; Be16 and Be32 take a whole buffer and an offset instead.
unsigned Get16(const uint8_t* p) { return (unsigned(p[0]) << 8) | p[1]; }
uint32_t Get32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more, common
    // in the flagged pointers below, would not fit a signed int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
} // namespace

// A chapter start snaps to the nearest VOBU start, and a tie goes to the earlier one. VOBUs start
// at 0, 45000 and 90000, so 22500 gives VOBU 0, 22501 gives VOBU 1, 67500 still gives VOBU 1 and
// 67501 gives VOBU 2.
TEST(AuthorCells, ChapterTimeHalfwayBetweenVobusGoesToTheEarlierOne)
{
    struct Case
    {
        int64_t time;
        int cellsOfSecondChapterStart; // VOBU index where cell 2 starts
    } cases[] = {{22500, 0}, {22499, 0}, {22501, 1}, {67500, 1}, {67501, 2}, {45000, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        auto group = MakeGroup(MakeVob(1, 4), {{Entry(0, c.time), Entry(c.time, -1)}});
        AssignCells(*group);
        const struAuthorVob& vob = *group->vobSet.vobs[0];
        // When the second chapter snaps to VOBU 0, the first one is left without VOBUs and gets
        // neither a cell nor a program, so a single cell remains.
        int expectedCells = c.cellsOfSecondChapterStart == 0 ? 1 : 2;
        EXPECT_EQ(expectedCells, vob.cellCount);
        if (expectedCells == 2)
        {
            // In VOB 1 the cell id is 256 plus the cell number, so the subtraction leaves the
            // number alone.
            EXPECT_EQ(2, vob.vobus[c.cellsOfSecondChapterStart].cellId - 256);
        }
        EXPECT_EQ(expectedCells == 2 ? 2 : 1, group->pgcs[0]->programCount);
    }
}

// PGCs 0 and 2 name the same file with different chapter times, and PGC 1 names another.
// CollectVobs must make one VOB per distinct file, numbered from 1 in order of first use, and
// point both sharing PGCs at the same VOB and palette objects.
TEST(AuthorCells, PgcsSharingAFileShareItsVobAndPalette)
{
    std::unique_ptr<struAuthorPgcGroup> group(new struAuthorPgcGroup);
    for (int k = 0; k < 3; ++k)
    {
        std::unique_ptr<struAuthorPgc> pgc(new struAuthorPgc);
        struAuthorSource source;
        source.fileName = k == 1 ? "other.vob" : "shared.vob";
        source.cells = k == 0 ? std::vector<struAuthorCellEntry>{Entry(0, 90000), Entry(90000, -1)}
                              : std::vector<struAuthorCellEntry>{Entry(0, 180000), Entry(180000, -1)};
        pgc->sources.push_back(source);
        pgc->postCommands.push_back(AuthorCommand{});
        group->pgcs.push_back(std::move(pgc));
    }
    AuthorLogCapture log;
    ValidatePgcGroup(*group, AUTHOR_DOMAIN_TITLES);
    CollectVobs(*group);
    ASSERT_EQ(2u, group->vobSet.vobs.size());
    EXPECT_EQ(1, group->vobSet.vobs[0]->vobId);
    EXPECT_EQ(2, group->vobSet.vobs[1]->vobId);
    EXPECT_EQ(group->pgcs[0]->sources[0].vob, group->pgcs[2]->sources[0].vob);
    EXPECT_EQ(group->pgcs[0]->palette, group->pgcs[2]->palette);
    EXPECT_NE(group->pgcs[0]->palette, group->pgcs[1]->palette);
    EXPECT_EQ(0x01000000u, (*group->pgcs[1]->palette)[15]);
    EXPECT_EQ(0, AuthorLogCapture::Count("WARN: Conflict in colormap"));

    // Cells of the shared VOB are the union of both PGCs' boundaries (0, 1 s, 2 s).
    auto filled = [](struAuthorVob& vob)
    {
        // Stands in for scanning a real file. Just the VOBU list is copied into the existing VOB,
        // because the sources already point at that object and it must not be replaced.
        auto made = MakeVob(vob.vobId, 8, 10, 45000, 0, vob.fileName);
        vob.vobus = made->vobus;
    };
    filled(*group->vobSet.vobs[0]);
    filled(*group->vobSet.vobs[1]);
    group->vobSet.vobs[1]->vobus.resize(8);
    // PGC 0 cuts the shared VOB at 1 s and PGC 2 cuts it at 2 s, which gives cells 0-1 s, 1-2 s
    // and 2-4 s. An entry may therefore span several cells while still counting as one program, so
    // cell and program counts differ here.
    AssignCells(*group);
    EXPECT_EQ(3, group->vobSet.vobs[0]->cellCount);
    EXPECT_EQ(2, group->vobSet.vobs[1]->cellCount);
    EXPECT_EQ(3, group->pgcs[0]->cellCount) << "its second chapter covers cells 2 and 3";
    EXPECT_EQ(3, group->pgcs[2]->cellCount) << "its first chapter covers cells 1 and 2";
    EXPECT_EQ(2, group->pgcs[0]->programCount);
    EXPECT_EQ(2, group->pgcs[2]->programCount);
}

// Checks both sides of the limit: 255 cells pass and 256 raise AuthorFailure. Each entry but the
// last covers exactly one half-second VOBU, and the 300 VOBUs leave room for every boundary, so no
// entry collapses and the cell count equals the entry count.
TEST(AuthorCells, AtMost255CellsInAVob)
{
    for (int cells : {255, 256})
    {
        SCOPED_TRACE(cells);
        std::vector<struAuthorCellEntry> entries;
        for (int k = 0; k < cells - 1; ++k) entries.push_back(Entry(int64_t(k) * 45000, int64_t(k + 1) * 45000, 0));
        entries.push_back(Entry(int64_t(cells - 1) * 45000, -1, 0));
        // AssignCells is called without ValidatePgcGroup, which would otherwise mark the first
        // cell as a chapter, so the test does it here.
        entries[0].kind = 1;
        auto group = MakeGroup(MakeVob(1, 300), {entries});
        AuthorLogCapture log;
        bool failed = false;
        try
        {
            AssignCells(*group);
        }
        catch (const AuthorFailure&)
        {
            failed = true;
        }
        EXPECT_EQ(cells == 256, failed);
        if (failed)
        {
            EXPECT_STREQ("ERR:  VOB a.vob has too many cells (256, 256 allowed)\n", AuthorLastFailureText());
        }
        else
        {
            EXPECT_EQ(255, group->pgcs[0]->cellCount);
        }
    }
}

// The VOB lasts 5 s. The fourth entry asks for 3 s to 10 s and gets what is left after 3 s, while
// the fifth starts past the end and gets no cell. That leaves four cells, three programs (kinds 1,
// 2 and 1) and two chapters.
TEST(AuthorCells, ProgramsAndChaptersCountOnlyEntriesWithCells)
{
    // Kinds: chapter, program, plain cell, chapter beyond the end of the file.
    auto group = MakeGroup(MakeVob(1, 10), {{Entry(0, 90000, 1), Entry(90000, 180000, 2), Entry(180000, 270000, 0),
                                             Entry(270000, 900000, 1), Entry(900000, -1, 1)}});
    AssignCells(*group);
    const struAuthorPgc& pgc = *group->pgcs[0];
    EXPECT_EQ(4, pgc.cellCount);
    EXPECT_EQ(3, pgc.programCount);
    EXPECT_EQ(2, pgc.chapterCount);
}

TEST(AuthorCells, OpenGopAtACellStartIsReported)
{
    // Only a cell that does not continue where the previous entry ended is reported.
    auto group = MakeGroup(MakeVob(1, 6), {{Entry(0, 90000), Entry(90000, -1)}});
    // VOBU 0 opens cell 1 and VOBU 2, at 90000 ticks, opens cell 2. Both get leading fields, so
    // the missing second warning comes from the continuous entry times and not from a closed GOP.
    group->vobSet.vobs[0]->vobus[0].leadingFields = 4;
    group->vobSet.vobs[0]->vobus[2].leadingFields = 4;
    AuthorLogCapture log;
    AssignCells(*group);
    EXPECT_EQ(1, AuthorLogCapture::Count("WARN: GOP is not closed on cell 1 of source a.vob of pgc 1"));
    EXPECT_EQ(0, AuthorLogCapture::Count("WARN: GOP is not closed on cell 2"));
}

TEST(AuthorCells, ValidationOfEntriesAndStillTimes)
{
    auto group = MakeGroup(MakeVob(1, 2), {{Entry(0, -1, 0)}, {}});
    // With no post commands left, validation must put a still time of 255 on the last cell of this
    // PGC. PGC numbers in the messages count from 1, so index 1 is reported as PGC 2.
    group->pgcs[0]->postCommands.clear();
    AuthorLogCapture log;
    ValidatePgcGroup(*group, AUTHOR_DOMAIN_TITLES);
    EXPECT_EQ(255, group->pgcs[0]->sources[0].cells.back().stillTime);
    EXPECT_EQ(1, group->pgcs[0]->sources[0].cells[0].kind);
    EXPECT_EQ(1, AuthorLogCapture::Count("WARN: First cell is not marked as a chapter in PGC 1, setting chapter flag"));
    EXPECT_EQ(1, AuthorLogCapture::Count("WARN: Source has no cells (a.vob) in PGC 2"));

    // Bit 0x08 is the root entry. The masks are set after the first validation, which had to pass,
    // and giving the bit to both PGCs makes the second one a duplicate.
    group->pgcs[0]->entryMask = 0x08;
    group->pgcs[1]->entryMask = 0x08;
    bool failed = false;
    try
    {
        ValidatePgcGroup(*group, AUTHOR_DOMAIN_TITLESET_MENU);
    }
    catch (const AuthorFailure&)
    {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_STREQ("ERR:  Multiple definitions for entry root, 2nd occurance in PGC #2\n", AuthorLastFailureText());
    // Removes the duplicate so that the next call can fail just because of the domain: the root
    // entry left on the first PGC belongs in a menu, not among titles.
    group->pgcs[1]->entryMask = 0;
    failed = false;
    try
    {
        ValidatePgcGroup(*group, AUTHOR_DOMAIN_TITLES);
    }
    catch (const AuthorFailure&)
    {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_STREQ("ERR:  Entry root is not allowed for menu type VTS\n", AuthorLastFailureText());
}

// Works on a bare VOB set without PGCs. Video attributes are left unset, so each falls back to a
// default with its own warning, while streams are taken from the slots that have timeline entries.
TEST(AuthorAttributes, CompletionOfVideoAndAudio)
{
    struAuthorVobSet set;
    set.vobs.push_back(MakeVob(1, 2));
    // The slot number encodes both format and stream: AC-3 starts at 0, MPEG audio at 8, LPCM at
    // 16 and subpictures at 32. Slot 8 is thus MPEG stream 1 and slot 33 subpicture stream 2. A
    // timeline entry holds start time, end time and sector.
    set.vobs[0]->streams[8].timeline.push_back({0, 2160, 1});
    set.vobs[0]->streams[8].samplingRate.value = 1;
    set.vobs[0]->streams[1].timeline.push_back({0, 2880, 1}); // AC-3 stream 2
    set.vobs[0]->streams[1].channels.value = 2;
    set.vobs[0]->streams[33].timeline.push_back({0, 0, 1}); // subpicture 2
    AuthorLogCapture log;
    FinishAttributes(set, AUTHOR_DOMAIN_TITLES);
    EXPECT_EQ(AUTHOR_MPEG2, set.mpegVersion.value);
    EXPECT_EQ(1, set.resolution.value);
    EXPECT_EQ(AUTHOR_NTSC, set.tvSystem.value);
    EXPECT_EQ(AUTHOR_ASPECT_4_3, set.aspect.value);
    EXPECT_EQ(3, set.displayRestrictions);
    for (const char* warning :
         {"WARN: video mpeg version was not autodetected", "WARN: video resolution was not autodetected",
          "WARN: video format was not autodetected", "WARN: aspect ratio was not autodetected"})
        EXPECT_EQ(1, AuthorLogCapture::Count(warning)) << warning;
    ASSERT_EQ(2u, set.audio.size());
    // Audio is ordered by stream number before format: MPEG sits in slot 8 and AC-3 in slot 1, yet
    // MPEG comes first. Its channel count and quantization were not set above and are filled in,
    // while the sampling rate is kept.
    const struAuthorAudioAttr& mpeg = set.audio[0]; // channel 1 comes before channel 2
    EXPECT_EQ(AUTHOR_AUDIO_MPEG, mpeg.format.value);
    EXPECT_EQ(2, mpeg.quantization.value);
    EXPECT_EQ(2, mpeg.channels.value);
    EXPECT_EQ(1, mpeg.samplingRate.value);
    EXPECT_EQ(1, mpeg.streamNumber);
    const struAuthorAudioAttr& ac3 = set.audio[1];
    EXPECT_EQ(AUTHOR_AUDIO_AC3, ac3.format.value);
    EXPECT_EQ(4, ac3.quantization.value);
    EXPECT_EQ(2, ac3.channels.value);
    EXPECT_EQ(2, ac3.streamNumber);
    ASSERT_EQ(1u, set.subpictures.size());
    EXPECT_EQ(2, set.subpictures[0].streamNumber);
}

TEST(AuthorIfo, BcdPlaybackTimes)
{
    // The bytes are hours, minutes, seconds and frames in BCD, with the rate in the top two bits
    // of the last one. For 43200 ticks at rate 3, 43200 / 3600 is 12 frames, so 0x12 with 0x40
    // gives 0x52. At rate 4, 30 frames of 3003 ticks make a second of 90090. Negative times count
    // as zero.
    struct Case
    {
        int64_t ticks;
        int rate;
        uint8_t bytes[4];
    } cases[] = {
        {90000, 3, {0x00, 0x00, 0x01, 0x40}},
        {0, 3, {0x00, 0x00, 0x00, 0x40}},
        {90090, 4, {0x00, 0x00, 0x01, 0xC0}},
        {3600 * 12, 3, {0x00, 0x00, 0x00, 0x52}},
        {int64_t(90000) * 3725 + 3600 * 3, 3, {0x01, 0x02, 0x05, 0x43}},
        {-5, 3, {0x00, 0x00, 0x00, 0x40}},
    };
    for (const Case& c : cases)
    {
        uint8_t out[4];
        TicksToBcdTime(c.ticks, c.rate, out);
        EXPECT_EQ(0, std::memcmp(out, c.bytes, 4)) << c.ticks << ": " << std::hex << int(out[0]) << " " << int(out[1])
                                                   << " " << int(out[2]) << " " << int(out[3]);
    }
}

// Follows one title through the tables of the IFO. The 3600 half-second VOBUs match the planned
// 1800 s, and the plan has five chapters, starting at 0, 300, 600, 900 and 1200 s, the last taking
// the remaining 600 s.
TEST(AuthorIfo, ThirtyMinuteTitleWithChaptersEvery300Seconds)
{
    auto group = MakeGroup(MakeVob(1, 3600), {Plan(300, 1800)});
    AssignCells(*group);
    FinishAttributes(group->vobSet, AUTHOR_DOMAIN_TITLES);
    Bytes ifo = BuildVtsIfo(nullptr, *group);

    const uint8_t* ptt = &ifo[2048];
    EXPECT_EQ(1u, Get16(ptt));
    // End addresses name the last byte, hence the -1: 8 bytes of header, 4 for the single title's
    // offset and five 4-byte chapter entries end at byte 31.
    EXPECT_EQ(8u + 4 + 20 - 1, Get32(ptt + 4));
    for (unsigned c = 0; c < 5; ++c)
    {
        EXPECT_EQ(1u, Get16(ptt + 12 + 4 * c));
        // Each chapter entry is a PGC number followed by a program number. The five chapters all
        // lie in PGC 1 and use programs 1 to 5.
        EXPECT_EQ(c + 1, Get16(ptt + 14 + 4 * c));
    }
    const uint8_t* pgc = PgcOf(ifo, 0);
    EXPECT_EQ(5, pgc[2]);
    EXPECT_EQ(5, pgc[3]);
    EXPECT_EQ(0, std::memcmp(pgc + 4, "\x00\x30\x00\x40", 4)) << "30 minutes at 25 frames per second";
    // The words at 0xE6, 0xE8 and 0xEA are offsets from the start of the PGC to the program map,
    // the cell playback table (24 bytes a cell) and the cell position table (4 bytes a cell).
    const uint8_t* map = pgc + Get16(pgc + 0xE6);
    EXPECT_EQ(0, std::memcmp(map, "\x01\x02\x03\x04\x05\x00", 6)) << "program map, padded to an even length";
    const uint8_t* playback = pgc + Get16(pgc + 0xE8);
    EXPECT_EQ(0x02, playback[0]) << "first cell";
    // Later cells continue within the same VOB and carry 0x08, while the first cell has nothing to
    // continue from and carries 0x02. SeamlessFlagsBetweenVobs covers the mixed case.
    for (int c = 1; c < 5; ++c) EXPECT_EQ(0x08, playback[24 * c]) << "cell " << c + 1;
    EXPECT_EQ(0, std::memcmp(playback + 24 * 4 + 4, "\x00\x10\x00\x40", 4)) << "the last chapter lasts 600 s";
    // The last chapter starts at 1200 s, which is VOBU 2400, and at 10 sectors each that is sector
    // 24000.
    EXPECT_EQ(2400u * 10, Get32(playback + 24 * 4 + 8));
    const uint8_t* position = pgc + Get16(pgc + 0xEA);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(0, std::memcmp(position + 4 * c, Bytes{0, 1, 0, uint8_t(c + 1)}.data(), 4));

    size_t tmapti = Be32(ifo, 0xD4) * 2048;
    size_t tmap = tmapti + Be32(ifo, tmapti + 8);
    EXPECT_EQ(1, ifo[tmap]);
    EXPECT_EQ(1800u, Be16(ifo, tmap + 2));
    // Entry k: the VOBU playing at k seconds less one frame; the flag marks a cell change next.
    EXPECT_EQ(10u, Be32(ifo, tmap + 4));                                // 1 s - 1 frame: VOBU 1
    // The entry for 300 s looks up 27000000 - 3600 = 26996400 ticks, which lies in VOBU 599. The
    // next entry falls in cell 2, so the top bit is set.
    EXPECT_EQ(0x80000000u | (599 * 10), Be32(ifo, tmap + 4 + 4 * 299)); // 300 s - 1 frame: last VOBU of cell 1
    // 301 s less a frame is 27086400 ticks, in VOBU 601.
    EXPECT_EQ(601u * 10, Be32(ifo, tmap + 4 + 4 * 300));
}

// The map's time unit grows with the title: 1800 s above used 1 s, while 4081 s uses 3 s. 4081 / 3
// leaves 1360 whole units, and the last odd second gets no entry.
TEST(AuthorIfo, LongTitleTimeMapUnit)
{
    auto group = MakeGroup(MakeVob(1, 8162), {{Entry(0, -1)}}); // 4,081 seconds
    AssignCells(*group);
    FinishAttributes(group->vobSet, AUTHOR_DOMAIN_TITLES);
    Bytes ifo = BuildVtsIfo(nullptr, *group);
    size_t tmapti = Be32(ifo, 0xD4) * 2048;
    size_t tmap = tmapti + Be32(ifo, tmapti + 8);
    EXPECT_EQ(3, ifo[tmap]);
    EXPECT_EQ(1360u, Be16(ifo, tmap + 2));
    // 8 bytes of header, 4 for the map's offset, 4 for the map's own header and 1360 entries of 4
    // bytes, less one for the last byte's address.
    EXPECT_EQ(8u + 4 + 4 + 4 * 1360 - 1, Be32(ifo, tmapti + 4));
}

// Each table of this small title fits in one sector, so the file is the header plus five tables.
// The sector pointers must run 1 to 5 in file order, and those for menus stay 0 because no menu
// group was passed.
TEST(AuthorIfo, SmallTitleSetLayout)
{
    auto group = MakeGroup(MakeVob(1, 4), {{Entry(0, -1)}});
    AssignCells(*group);
    FinishAttributes(group->vobSet, AUTHOR_DOMAIN_TITLES);
    Bytes ifo = BuildVtsIfo(nullptr, *group);
    ASSERT_EQ(6u * 2048, ifo.size());
    EXPECT_EQ(0, std::memcmp(ifo.data(), "DVDVIDEO-VTS", 12));
    struct Field
    {
        size_t offset;
        // The first value is the last sector of the whole title set: the 6-sector IFO counted
        // twice, once for its backup, plus 40 VOB sectors, less one. The title VOBs start at
        // sector 6, straight after the IFO.
        uint32_t value;
    } fields[] = {{0x0C, 2 * 6 + 40 - 1},
                  {0x1C, 5},
                  {0x80, 0x7FF},
                  {0xC0, 0},
                  {0xC4, 6},
                  {0xC8, 1},
                  {0xCC, 2},
                  {0xD0, 0},
                  {0xD4, 3},
                  {0xD8, 0},
                  {0xDC, 0},
                  {0xE0, 4},
                  {0xE4, 5}};
    for (const Field& f : fields) EXPECT_EQ(f.value, Be32(ifo, f.offset)) << std::hex << f.offset;
    EXPECT_EQ(0x0011u, Be16(ifo, 0x20));
    EXPECT_EQ(0x4000u | 0x1000u * 0 | 0x0300u, Be16(ifo, 0x200)) << "MPEG-2, NTSC default, 4:3, both restrictions, 720";
    // Cell address table and VOBU map.
    EXPECT_EQ(1u, Be16(ifo, 4 * 2048));
    // One 12-byte cell entry follows the 8-byte header. It holds VOB 1, cell 1 and the inclusive
    // sector range 0 to 39, which is four VOBUs of 10 sectors.
    EXPECT_EQ(8u + 12 - 1, Be32(ifo, 4 * 2048 + 4));
    EXPECT_EQ((Bytes{0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 39}),
              Bytes(ifo.begin() + 4 * 2048 + 8, ifo.begin() + 4 * 2048 + 20));
    // The VOBU map has a 4-byte end address and then one start sector per VOBU, so its last byte
    // is 4 + 4 * 4 - 1 = 19.
    EXPECT_EQ(4u * 4 + 3, Be32(ifo, 5 * 2048));
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(i * 10, Be32(ifo, 5 * 2048 + 4 + 4 * i));
}

// Video values are given up front so that no default replaces them. Compare the video word with
// SmallTitleSetLayout: the 4:3 default there also sets the restriction bits 0x0300, which 16:9
// leaves clear.
TEST(AuthorIfo, AttributeBytes)
{
    auto group = MakeGroup(MakeVob(1, 2), {{Entry(0, -1)}});
    struAuthorVobSet& set = group->vobSet;
    set.mpegVersion.value = AUTHOR_MPEG2;
    set.tvSystem.value = AUTHOR_PAL;
    set.aspect.value = AUTHOR_ASPECT_16_9;
    set.resolution.value = 3;
    set.vobs[0]->streams[0].timeline.push_back({0, 2880, 1});
    set.vobs[0]->streams[0].surround.value = 1;
    set.vobs[0]->streams[0].channels.value = 2;
    set.vobs[0]->streams[17].timeline.push_back({0, 150, 1});
    set.vobs[0]->streams[17].quantization.value = 1;
    set.vobs[0]->streams[17].channels.value = 2;
    set.vobs[0]->streams[17].samplingRate.value = 2;
    AssignCells(*group);
    FinishAttributes(set, AUTHOR_DOMAIN_TITLES);
    Bytes ifo = BuildVtsIfo(nullptr, *group);
    EXPECT_EQ(0x4000u | 0x1000u | 0x0C00u | 0x0008u, Be16(ifo, 0x200));
    EXPECT_EQ(2u, Be16(ifo, 0x202));
    EXPECT_EQ((Bytes{0x02, 0xC1, 0, 0, 0, 0, 0, 0x08}), Bytes(ifo.begin() + 0x204, ifo.begin() + 0x20C)) << "AC-3 1";
    // The second byte packs quantization, sampling rate and channels, each less one. LPCM with 1,
    // 2 and 2 gives 0, 0x10 and 1, so 0x11; AC-3 with quantization 4 and two channels gives 0xC0
    // and 1, so 0xC1.
    EXPECT_EQ((Bytes{0x80, 0x11, 0, 0, 0, 0, 0, 0}), Bytes(ifo.begin() + 0x20C, ifo.begin() + 0x214)) << "LPCM 2";
    const uint8_t* pgc = PgcOf(ifo, 0);
    // Stream controls take two bytes per audio stream: 0x80 for present plus the stream number
    // less one. AC-3 stream 1 gives 0x80, LPCM stream 2 gives 0x81, and the unused third slot
    // stays 0.
    EXPECT_EQ(0x80, pgc[0x0C]);
    EXPECT_EQ(0x81, pgc[0x0E]);
    EXPECT_EQ(0, pgc[0x10]);
    EXPECT_EQ(0x00108080u, Get32(pgc + 0xA4));
    EXPECT_EQ(0xECu, Get16(pgc + 0xE4));
}

TEST(AuthorIfo, SeamlessFlagsBetweenVobs)
{
    // Two titles' VOBs back to back in one PGC: the second VOB's first cell continues seamlessly
    // only when the audio lead-out and lead-in agree.
    for (bool sameGap : {true, false})
    {
        SCOPED_TRACE(sameGap);
        std::unique_ptr<struAuthorPgcGroup> group(new struAuthorPgcGroup);
        group->vobSet.frameRate.value = 3;
        group->vobSet.vobs.push_back(MakeVob(1, 3, 10, 45000, 0, "a"));
        // The second VOB starts at sector 30, right behind the three 10-sector VOBUs of the first,
        // as it would in one VOB set.
        group->vobSet.vobs.push_back(MakeVob(2, 3, 10, 45000, 30, "b"));
        // Audio ends at 134800 and video at 135000, a gap of 200 ticks. The next VOB agrees when
        // its audio starts at -200 and disagrees at 300.
        group->vobSet.vobs[0]->streams[8].timeline.push_back({100, 135000 - 200, 1});
        // a: audio ends 200 ticks before its video; b: audio must start 200 ticks before its video.
        group->vobSet.vobs[1]->streams[8].timeline.push_back({sameGap ? -200 : 300, 135000, 31});
        std::unique_ptr<struAuthorPgc> pgc(new struAuthorPgc);
        for (int v = 0; v < 2; ++v)
        {
            struAuthorSource source;
            source.fileName = v ? "b" : "a";
            source.vob = group->vobSet.vobs[v].get();
            source.cells = {Entry(0, -1)};
            pgc->sources.push_back(source);
        }
        pgc->postCommands.push_back(AuthorCommand{});
        group->pgcs.push_back(std::move(pgc));
        AssignCells(*group);
        FinishAttributes(group->vobSet, AUTHOR_DOMAIN_TITLES);
        Bytes ifo = BuildVtsIfo(nullptr, *group);
        const uint8_t* pgcBytes = PgcOf(ifo, 0);
        const uint8_t* playback = pgcBytes + Get16(pgcBytes + 0xE8);
        EXPECT_EQ(0x02, playback[0]);
        // A cell that opens a new VOB has 0x02 either way, and 0x08 is added when the audio gaps
        // match, giving 0x0A.
        EXPECT_EQ(sameGap ? 0x0A : 0x02, playback[24]);
    }
}

// The summary is filled in by hand, so the video manager is tested without any title set file.
// Each title gets a 12-byte entry with its chapter count, title set number, number within that set
// and the set's first sector. That sector is 6: three for this IFO and three for its backup.
TEST(AuthorVmg, TitleSearchPointersAndHeader)
{
    std::vector<struAuthorVtsInfo> summaries(1);
    summaries[0].sizeSectors = 1000;
    summaries[0].titleCount = 3;
    summaries[0].chaptersPerTitle = {4, 2, 7};
    summaries[0].attributes[0] = 0x51;
    Bytes ifo = WriteVmgIfo(nullptr, nullptr, summaries);
    ASSERT_EQ(3u * 2048, ifo.size());
    Bytes expected = {0x3C, 0x01, 0x00, 0x04, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x06,
                      0x3C, 0x01, 0x00, 0x02, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x06,
                      0x3C, 0x01, 0x00, 0x07, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x06};
    EXPECT_EQ(expected, Bytes(ifo.begin() + 2048 + 8, ifo.begin() + 2048 + 8 + 36));
    EXPECT_EQ(3u, Be16(ifo, 2048));
    EXPECT_EQ(8u + 36 - 1, Be32(ifo, 2048 + 4));
    EXPECT_EQ(0, std::memcmp(ifo.data(), "DVDVIDEO-VMG", 12));
    Bytes provider(ifo.begin() + 0x40, ifo.begin() + 0x60);
    Bytes expectedProvider(32, 0);
    // Copies 13 characters without a terminator; the zero-filled buffer makes the comparison cover
    // the padding of the 32-byte field as well.
    std::memcpy(expectedProvider.data(), "VQ DVD Author", 13);
    EXPECT_EQ(expectedProvider, provider);
    struct Field
    {
        size_t offset, size;
        uint32_t value;
    } fields[] = {{0x0C, 4, 5}, {0x1C, 4, 2},     {0x20, 2, 0x11},  {0x26, 2, 1},     {0x28, 2, 1},
                  {0x2A, 1, 1}, {0x3E, 2, 1},     {0x80, 4, 0x4FB}, {0x84, 4, 0x400}, {0xC4, 4, 1},
                  {0xD0, 4, 2}, {0x407, 1, 0xC0}, {0x4E4, 2, 0xEC}, {0x4EC, 2, 1},    {0x4F2, 2, 15}};
    for (const Field& f : fields)
    {
        // The fields are 1, 2 or 4 bytes wide, and reading at the wrong width would pull in
        // neighbouring bytes.
        uint32_t value = f.size == 4 ? Be32(ifo, f.offset) : f.size == 2 ? Be16(ifo, f.offset) : ifo[f.offset];
        EXPECT_EQ(f.value, value) << std::hex << f.offset;
    }
    EXPECT_EQ((Bytes{0x30, 0x02, 0, 0, 0, 1, 0, 0}), Bytes(ifo.begin() + 0x4F4, ifo.begin() + 0x4FC));
    // Title-set attributes.
    EXPECT_EQ(1u, Be16(ifo, 2 * 2048));
    // The table is an 8-byte header, one 4-byte offset and a block of 776 bytes, so it ends at
    // byte 787. The block starts at offset 12 with its own end address, 0x307, and the copied
    // attributes begin 8 bytes into it.
    EXPECT_EQ(787u, Be32(ifo, 2 * 2048 + 4));
    EXPECT_EQ(12u, Be32(ifo, 2 * 2048 + 8));
    EXPECT_EQ(0x307u, Be32(ifo, 2 * 2048 + 12));
    EXPECT_EQ(0x51, ifo[2 * 2048 + 12 + 8]);

    // The same summary with menus must change the command at 0x4F4, so the second call differs
    // from the first in this flag alone.
    summaries[0].hasMenus = 1;
    ifo = WriteVmgIfo(nullptr, nullptr, summaries);
    EXPECT_EQ((Bytes{0x30, 0x06, 0x00, 0x01, 0x01, 0x83, 0x00, 0x00}), Bytes(ifo.begin() + 0x4F4, ifo.begin() + 0x4FC));
}

// A round trip: an IFO from BuildVtsIfo is saved and read back by ReadVtsIfo, whose result is the
// input the video manager needs. Three plans over one 20 s VOB give titles of 4, 2 and 1 chapters.
TEST(AuthorVmg, ReadsBackTheTitleSetSummary)
{
    AuthorTempFolder temp;
    auto group = MakeGroup(MakeVob(1, 40), {Plan(4, 20), Plan(2, 5), Plan(0, 20)});
    AssignCells(*group);
    FinishAttributes(group->vobSet, AUTHOR_DOMAIN_TITLES);
    Bytes ifo = BuildVtsIfo(nullptr, *group);
    // Used here just as a byte container that can save itself; the content is an IFO and not a
    // program stream.
    SyntheticProgramStream file;
    file.bytes = ifo;
    file.Save(temp / "VTS_01_0.IFO");
    struAuthorVtsInfo info;
    ReadVtsIfo(temp / "VTS_01_0.IFO", info);
    EXPECT_EQ(3, info.titleCount);
    EXPECT_EQ((std::vector<int>{4, 2, 1}), info.chaptersPerTitle);
    // The size counts the IFO twice, for its backup, plus 40 VOBUs of 10 sectors.
    EXPECT_EQ(static_cast<int>(2 * ifo.size() / 2048 + 400), info.sizeSectors);
    EXPECT_EQ(0, info.hasMenus);
    EXPECT_EQ(0, std::memcmp(info.attributes, &ifo[0x100], 768));

    bool failed = false;
    try
    {
        ReadVtsIfo(temp / "missing.IFO", info);
    }
    catch (const AuthorFailure&)
    {
        failed = true;
    }
    EXPECT_TRUE(failed);
    // A find result of 0 means that the message starts with this text. What follows the last colon
    // is left open.
    EXPECT_EQ(0u, std::string(AuthorLastFailureText()).find("ERR:  cannot open " + temp / "missing.IFO" + ": "));
}

// Pointers are sector distances from the current VOBU, with the top bit set when the target has
// video. 0x3FFFFFFF means no target, and 0xBFFFFFFF the same for the pointers that look for video.
// Neither direction may leave the cell, even where the VOB goes on.
TEST(AuthorNavigationPacks, PointersStayInsideTheCell)
{
    // Cell 1: VOBUs 0-5, cell 2: VOBUs 6-9; 10 sectors and half a second each.
    auto group = MakeGroup(MakeVob(1, 10), {{Entry(0, 270000), Entry(270000, -1)}});
    // Gives cell 1 a VOBU without video, to separate the plain neighbour pointers from those that
    // skip to the next or previous VOBU with video.
    group->vobSet.vobs[0]->vobus[4].hasVideo = 0;
    AssignCells(*group);
    FinishAttributes(group->vobSet, AUTHOR_DOMAIN_TITLES);
    const struAuthorVob& vob = *group->vobSet.vobs[0];
    uint8_t s[2048];

    BuildNavigationPack(s, group->vobSet, vob, 5); // last VOBU of cell 1
    EXPECT_EQ(0x3FFFFFFFu, Get32(s + 1345));
    for (int k = 0; k < 19; ++k) EXPECT_EQ(0x3FFFFFFFu, Get32(s + 1269 + 4 * k)) << "forward pointer " << k;
    EXPECT_EQ(0xBFFFFFFFu, Get32(s + 1265));
    EXPECT_EQ(10u, Get32(s + 1349)) << "VOBU 4 has no video";
    // From VOBU 5 the nearest earlier VOBU with video is 3, since 4 has none, and that is 20
    // sectors back.
    EXPECT_EQ(0x80000000u | 20, Get32(s + 1429));
    EXPECT_EQ(0x00000000u | 10, Get32(s + 1353)) << "1 half-second back: VOBU 4, no video bit";
    EXPECT_EQ(0x80000000u | 50, Get32(s + 1353 + 4 * 4)) << "5 half-seconds back: VOBU 0";
    EXPECT_EQ(0x3FFFFFFFu, Get32(s + 1353 + 4 * 5)) << "6 half-seconds back: before the cell";

    BuildNavigationPack(s, group->vobSet, vob, 0); // first VOBU of the VOB
    EXPECT_EQ(0x3FFFFFFFu, Get32(s + 1349));
    EXPECT_EQ(0xBFFFFFFFu, Get32(s + 1429));
    EXPECT_EQ(0x80000000u | 10, Get32(s + 1345));
    // The forward table runs from the longest step at 1269 to the shortest at 1341, so nearer
    // targets are at higher offsets. The backward table from 1353 to 1425 runs the other way.
    EXPECT_EQ(0x80000000u | 10, Get32(s + 1341)) << "1 half-second forward";
    EXPECT_EQ(0x80000000u | 50, Get32(s + 1341 - 4 * 4)) << "5 half-seconds forward";
    EXPECT_EQ(0x80000000u | 50, Get32(s + 1341 - 4 * 5)) << "6 half-seconds: the cell's end, its last VOBU";
    EXPECT_EQ(0x3FFFFFFFu, Get32(s + 1341 - 4 * 6)) << "7 half-seconds: beyond the cell";
    EXPECT_EQ(0x80000000u | 10, Get32(s + 1265));
    BuildNavigationPack(s, group->vobSet, vob, 3);
    EXPECT_EQ(0x80000000u | 20, Get32(s + 1265)) << "next VOBU with video skips VOBU 4";
    EXPECT_EQ(10u, Get32(s + 1345));

    BuildNavigationPack(s, group->vobSet, vob, 6); // first VOBU of cell 2
    // VOBU 5 exists in the same VOB, but it belongs to cell 1, so there is no previous VOBU here.
    EXPECT_EQ(0x3FFFFFFFu, Get32(s + 1349));
    EXPECT_EQ(0xBFFFFFFFu, Get32(s + 1429));
    EXPECT_EQ(2u, s[1058]);
    EXPECT_EQ(1u, Get16(s + 1055));
    // VOBU 6 starts at sector 60, a number stored twice in the pack. The 9 below is the distance
    // to its last sector.
    EXPECT_EQ(60u, Get32(s + 1035));
    EXPECT_EQ(60u, Get32(s + 45));
    EXPECT_EQ(9u, Get32(s + 1039));
    EXPECT_EQ(0u, Get32(s + 65)) << "no sequence end";
    EXPECT_EQ(0u, Get32(s + 1075));
    // The video range covers the whole VOB and not the cell: ten VOBUs of 45000 ticks end at
    // 450000.
    EXPECT_EQ(450000u, Get32(s + 1079));
    EXPECT_EQ(0, std::memcmp(s + 69, "\x00\x00\x00\x40", 4));
    EXPECT_EQ(0, std::memcmp(s + 69, s + 1059, 4));
}

// The audio offset is a sector distance from the VOBU's own pack, with bit 15 set for backwards.
// From sector 20, an entry at 17 gives 0x8003 and one at 25 gives 5. Audio that starts after the
// VOBU ends gives 0x3FFF, and a distance of 9000 sectors is written as 0.
TEST(AuthorNavigationPacks, AudioOffsets)
{
    struct Case
    {
        int entrySector;
        int32_t entryStart;
        uint16_t expected;
    } cases[] = {
        {17, 45000, 0x8003},                                         // 3 sectors before the VOBU's pack
        {25, 46000, 5},        {20, 90000, 0}, {32, 140000, 0x3FFF}, // the only entry starts after the VOBU ends
        {20 + 9000, 45000, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entrySector);
        auto group = MakeGroup(MakeVob(1, 4), {{Entry(0, -1)}});
        group->vobSet.vobs[0]->streams[8].timeline.push_back({c.entryStart, c.entryStart + 2160, c.entrySector});
        AssignCells(*group);
        FinishAttributes(group->vobSet, AUTHOR_DOMAIN_TITLES);
        uint8_t s[2048];
        AuthorLogCapture log;
        BuildNavigationPack(s, group->vobSet, *group->vobSet.vobs[0], 2); // VOBU 2: sectors 20-29, 1-1.5 s
        EXPECT_EQ(c.expected, Get16(s + 1433));
        EXPECT_EQ(0u, Get16(s + 1435)) << "slots beyond the set's count stay 0";
    }
}

// Runs the whole chain on a generated file, and the second FixVobus must leave the VOB unchanged
// byte for byte. Anything it derived from the previous contents of the packs would show up as a
// difference.
TEST(AuthorNavigationPacks, RewritingTwiceGivesTheSameFiles)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.vobus = 8;
    options.audio = SimpleTitleOptions::AC3;
    MakeSimpleTitle(options).Save(temp / "a.mpg");
    std::unique_ptr<struAuthorPgcGroup> group(new struAuthorPgcGroup);
    std::unique_ptr<struAuthorPgc> pgc(new struAuthorPgc);
    struAuthorSource source;
    source.fileName = temp / "a.mpg";
    source.cells = Plan(1, 4);
    pgc->sources.push_back(source);
    pgc->postCommands.push_back(AuthorCommand{});
    group->pgcs.push_back(std::move(pgc));
    ValidatePgcGroup(*group, AUTHOR_DOMAIN_TITLES);
    CollectVobs(*group);
    std::string base = temp / "VTS_01";
    // Fills in the VOBUs that other tests build by hand, so it has to come after CollectVobs has
    // made the VOBs and before AssignCells divides them into cells.
    ScanVobSet(base, group->vobSet, AUTHOR_DOMAIN_TITLES);
    AssignCells(*group);
    FinishAttributes(group->vobSet, AUTHOR_DOMAIN_TITLES);
    FixVobus(base, group->vobSet, AUTHOR_DOMAIN_TITLES);
    Bytes once = ReadWholeFile(base + "_1.VOB");
    FixVobus(base, group->vobSet, AUTHOR_DOMAIN_TITLES);
    EXPECT_EQ(once, ReadWholeFile(base + "_1.VOB"));
    EXPECT_EQ(3, group->vobSet.vobs[0]->cellCount);
}

// A 300 s cell is long enough for the longest step, 240 VOBUs or 120 s. Bit 0x40000000 is set
// where VOBUs with video lie between a target and the next nearer one: steps of 20 and 15 leave a
// gap, while 15 and 14 are neighbours.
TEST(AuthorNavigationPacks, LongStepsMarkSkippedVideo)
{
    auto group = MakeGroup(MakeVob(1, 600), {{Entry(0, -1)}});
    // Just the first VOBU has a sequence end, so its pack must hold the video end time, 45000, and
    // the last VOBU's pack must hold 0.
    group->vobSet.vobs[0]->vobus[0].sequenceEnd = 1;
    AssignCells(*group);
    FinishAttributes(group->vobSet, AUTHOR_DOMAIN_TITLES);
    const struAuthorVob& vob = *group->vobSet.vobs[0];
    uint8_t s[2048];
    BuildNavigationPack(s, group->vobSet, vob, 0);
    struct Step
    {
        size_t offset;
        uint32_t value;
    } forward[] = {{1269, 0xC0000000u | 2400}, {1273, 0xC0000000u | 1200}, {1277, 0xC0000000u | 600},
                   {1281, 0xC0000000u | 200},  {1285, 0x80000000u | 150},  {1341, 0x80000000u | 10}};
    for (const Step& step : forward) EXPECT_EQ(step.value, Get32(s + step.offset)) << step.offset;
    EXPECT_EQ(45000u, Get32(s + 65)) << "sequence end: the video end of the VOBU";

    BuildNavigationPack(s, group->vobSet, vob, 599);
    Step backward[] = {{1353, 0x80000000u | 10},
                       {1353 + 4 * 14, 0x80000000u | 150},
                       {1353 + 4 * 15, 0xC0000000u | 200},
                       {1425, 0xC0000000u | 2400}};
    for (const Step& step : backward) EXPECT_EQ(step.value, Get32(s + step.offset)) << step.offset;
    EXPECT_EQ(0u, Get32(s + 65));
}

// A subpicture unit stays in effect until the next one, so the pointer leads back to the VOBU that
// holds the unit. The distance runs to that VOBU's start and not to the unit's sector: from VOBU 2
// it is 20, not 15.
TEST(AuthorNavigationPacks, SubpicturePointers)
{
    auto group = MakeGroup(MakeVob(1, 5), {{Entry(0, -1)}});
    group->vobSet.vobs[0]->streams[32].timeline.push_back({0, 0, 5});            // in VOBU 0
    group->vobSet.vobs[0]->streams[32].timeline.push_back({135000, 135000, 36}); // in VOBU 3
    group->vobSet.vobs[0]->streams[33].timeline.push_back({200000, 200000, 45}); // starts late
    AssignCells(*group);
    FinishAttributes(group->vobSet, AUTHOR_DOMAIN_TITLES);
    ASSERT_EQ(2u, group->vobSet.subpictures.size());
    uint8_t s[2048];
    BuildNavigationPack(s, group->vobSet, *group->vobSet.vobs[0], 2);
    EXPECT_EQ(0x80000000u | 20, Get32(s + 1449)) << "the unit in effect lies in VOBU 0";
    EXPECT_EQ(0x7FFFFFFFu, Get32(s + 1453)) << "no unit of stream 2 yet";
    BuildNavigationPack(s, group->vobSet, *group->vobSet.vobs[0], 3);
    EXPECT_EQ(0u, Get32(s + 1449)) << "the unit is in this VOBU";
    BuildNavigationPack(s, group->vobSet, *group->vobSet.vobs[0], 4);
    EXPECT_EQ(0x80000000u | 10, Get32(s + 1449));
    // The unit lies in this VOBU's sectors but starts at 200000, after the VOBU's start at 180000,
    // so it is not yet in effect.
    EXPECT_EQ(0x7FFFFFFFu, Get32(s + 1453)) << "stream 2's unit starts after this VOBU's start";
    EXPECT_EQ(0u, Get32(s + 1457)) << "slots beyond the set's count stay 0";
}
