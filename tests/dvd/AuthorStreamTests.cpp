// First pass and packet parsing: clock rebasing, dropped leading sectors, the VOB file split,
// program end codes, video start codes and aspect rewriting, audio frame timing and attributes.
#include "AuthorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Two routes are exercised here. The first-pass tests write a synthetic program stream to a
// temporary folder, author it, and read the resulting VOB files back byte by byte. The parsing
// tests skip the disk and hand single 2048-byte sectors straight to the packet functions, keeping
// the parser, walker and set objects alive between calls because start codes and frame headers may
// continue from one packet into the next. Tests that count warnings create their log capture
// before the calls that log. Tables of cases build fresh state for each row, so one row cannot
// influence another.
typedef SyntheticProgramStream S;

// Collects the checker's findings into one string first, so a single failed expectation prints all
// of them. The expectation is non-fatal, and the calling test goes on after it.
void ExpectConsistent(const std::string& folder)
{
    DvdFolderChecker checker(folder);
    std::vector<std::string> problems = checker.Check();
    std::string all;
    for (const std::string& problem : problems) all += problem + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

// One video sector carrying `es` in its PES packet.
Bytes VideoSector(const Bytes& es, int64_t pts = -1)
{
    S s;
    s.Video(es, pts);
    return s.bytes;
}

// Holds everything one scan shares. A test presets what it needs, such as the MPEG version or
// gopState, fills `sectors`, calls ScanAll, and then inspects the same object. The sectors are
// scanned in place, so aspect codes rewritten by the parser can be read back from them.
struct Parsed
{
    struAuthorVobSet set;
    struAuthorVobu vobu;
    AuthorVideoParser parser;
    std::vector<Bytes> sectors;
};

// Runs ScanVideoPacket over `sectors` in order (numbered from 0) within one VOBU.
void ScanAll(Parsed& p)
{
    // There is no earlier video sector before the first one, hence -1. Afterwards the parser gets
    // the number of the preceding packet, because a picture whose end shows up only at the start
    // of a packet is recorded against the packet before it.
    int previous = -1;
    for (size_t i = 0; i < p.sectors.size(); ++i)
    {
        ScanVideoPacket(p.sectors[i].data(), p.set, p.vobu, static_cast<int>(i), previous, p.parser);
        previous = static_cast<int>(i);
    }
}

// Looks only at the first sequence header of the sector and returns -1 if there is none. After the
// four start code bytes come 12 bits of width and 12 of height, so the aspect code is the upper
// half of byte 7 and the frame rate code the lower half.
int AspectCodeIn(const Bytes& sector)
{
    // Adding 8 to the index, instead of subtracting it from the unsigned size, keeps the bound
    // right for short input and keeps byte i + 7 inside the sector.
    for (size_t i = 0; i + 8 <= sector.size(); ++i)
        if (sector[i] == 0 && sector[i + 1] == 0 && sector[i + 2] == 1 && sector[i + 3] == 0xB3)
            return sector[i + 7] >> 4;
    return -1;
}
} // namespace

TEST(AuthorFirstPass, LeadingSectorsAreDroppedAndClocksRebased)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.leadingSectors = 3;
    options.startScr = 70000;
    options.firstPts = 120000;
    SyntheticProgramStream input = MakeSimpleTitle(options);
    input.Save(temp / "a.mpg");
    AuthorLogCapture log;
    ASSERT_EQ(0, AuthorTitles(temp / "out", {{temp / "a.mpg", 2}}));
    // One warning is expected for each dropped sector, matching the three leading sectors
    // requested above.
    EXPECT_EQ(3, AuthorLogCapture::Count("WARN: Skipping sector, waiting for first VOBU..."));
    Bytes vob = ReadWholeFile(temp / "out/VIDEO_TS/VTS_01_1.VOB");
    ASSERT_EQ(input.bytes.size() - 3 * 2048, vob.size());
    // The clock base is read from the first sector that is kept, not taken from the options, so
    // the comparison holds however the generator advances its clock over the leading sectors.
    const int64_t base = S::GetScr(input.Sector(3));
    EXPECT_EQ(0, S::GetScr(vob.data()));
    for (int i = 1; i < input.SectorCount() - 3; ++i)
    {
        const uint8_t* out = vob.data() + 2048 * i;
        const uint8_t* in = input.Sector(i + 3);
        EXPECT_EQ(S::GetScr(in) - base, S::GetScr(out)) << "sector " << i;
        // With a 14-byte pack header, the stream id sits at byte 17 and the PTS/DTS flags at byte
        // 21. Bit 0x80 announces a PTS at byte 23, and bit 0x40 a DTS at byte 28. Without the flag
        // tests, payload bytes would be read as timestamps.
        if (out[17] == 0xE0 && (out[21] & 0x80))
        {
            EXPECT_EQ(S::GetTimestamp(in + 23) - base, S::GetTimestamp(out + 23));
        }
        if (out[17] == 0xE0 && (out[21] & 0x40))
        {
            EXPECT_EQ(S::GetTimestamp(in + 28) - base, S::GetTimestamp(out + 28));
        }
    }
    // The navigation pack carries its rebased SCR and the first VOBU's times.
    EXPECT_EQ(0u, Be32(vob, 1031));
    EXPECT_EQ(uint32_t(options.firstPts - base), Be32(vob, 57));
    ExpectConsistent(temp / "out");
}

// The expected sizes add up to 3 * 40 + 10 = 130 sectors, which is 10 VOBUs of 13. The input is
// named in both entries of the call but is expected in the output once.
TEST(AuthorFirstPass, VobFilesSplitAtTheSectorLimit)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.vobus = 10; // 13 sectors per VOBU
    MakeSimpleTitle(options).Save(temp / "a.mpg");
    // The limit is a global. The result is kept in a variable and the limit restored before any
    // assertion, since a failing ASSERT leaves the test at once and would pass the small limit on
    // to later tests.
    int saved = g_authorVobFileSectorLimit;
    g_authorVobFileSectorLimit = 40;
    int result = AuthorTitles(temp / "out", {{temp / "a.mpg", 5}, {temp / "a.mpg", 5}});
    g_authorVobFileSectorLimit = saved;
    ASSERT_EQ(0, result);
    for (int n = 1; n <= 4; ++n)
    {
        long long expected = n < 4 ? 40 * 2048 : 10 * 2048;
        EXPECT_EQ(expected, static_cast<long long>(
                                ReadWholeFile(temp / ("out/VIDEO_TS/VTS_01_" + std::to_string(n) + ".VOB")).size()));
    }
    EXPECT_FALSE(FileExists(temp / "out/VIDEO_TS/VTS_01_5.VOB"));
    ExpectConsistent(temp / "out");
    // VOBU 3 starts at set sector 39 (the last sector of the first file): its pack is there.
    Bytes first = ReadWholeFile(temp / "out/VIDEO_TS/VTS_01_1.VOB");
    // VOBU 3, counted from 0, starts at 3 * 13 = 39, and the first file holds sectors 0 to 39. A
    // file boundary may therefore fall inside a VOBU: here the navigation pack ends one file and
    // the rest of its VOBU opens the next. The field at 1035 holds the pack's own sector number.
    EXPECT_EQ(39u, Be32(first, 39 * 2048 + 1035));
}

TEST(AuthorFirstPass, AudioOnlyVobuStartsOnAWholeFrame)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.vobus = 1;
    options.sequenceEnd = false;
    SyntheticProgramStream stream = MakeSimpleTitle(options); // VOBU of 12 frames from 45000
    stream.Nav();
    stream.MpegAudio(0, S::MpegAudioFrame(), 45000 + 12 * 3600 + 1000); // not on a frame boundary
    stream.Save(temp / "a.mpg");
    AuthorLogCapture log;
    ASSERT_EQ(0, AuthorTitles(temp / "out", {{temp / "a.mpg", 2}}));
    const int64_t base = 1000; // SCR of the first navigation pack
    DvdFolderChecker checker(temp / "out");
    ASSERT_TRUE(checker.Check().empty());
    Bytes second = checker.ReadVobSector(checker.VobuSectors().at(1));
    // p = 45000 - base; m = p + 43200 + 1000: two frames past p + 43200.
    int64_t p = 45000 - base;
    // The audio starts 44200 ticks after p, between frame 12 (43200) and frame 13 (46800) at 3600
    // ticks a frame. The start is rounded up to the next whole frame, p + 46800 = 90800, so that
    // it stays on the frame grid of the video before it.
    EXPECT_EQ(uint32_t(p + 13 * 3600), Be32(second, 57));
    EXPECT_EQ(uint32_t(p + 13 * 3600 + 3600), Be32(second, 61)); // last VOBU, audio ends earlier: one frame
    Bytes firstPack = checker.ReadVobSector(0);
    EXPECT_EQ(uint32_t(p + 13 * 3600), Be32(firstPack, 61)) << "the previous VOBU ends where this one starts";
}

TEST(AuthorFirstPass, VobuWithoutAudioOrVideoIsTimedFromItsClock)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.vobus = 1;
    options.startScr = 1000;
    SyntheticProgramStream stream = MakeSimpleTitle(options); // 12 frames from 44000 (rebased)
    // Moves the generator's clock forward before the last navigation pack. With neither audio nor
    // video in that VOBU, this clock is the only source for its time.
    stream.scr = 60000;
    stream.Nav(); // rebased SCR 59000: m = 59588, three frames past 44000 + 12 frames is 46800 + ...
    stream.Padding();
    stream.Save(temp / "a.mpg");
    AuthorLogCapture log;
    ASSERT_EQ(0, AuthorTitles(temp / "out", {{temp / "a.mpg", 2}}));
    // The text searched for spans two lines, so it matches only if the second warning directly
    // follows the first.
    EXPECT_EQ(1, AuthorLogCapture::Count(
                     "WARN: Cannot detect pts for VOBU if there is no audio or video\nWARN: Using SCR instead."));
    DvdFolderChecker checker(temp / "out");
    ASSERT_TRUE(checker.Check().empty());
    Bytes second = checker.ReadVobSector(checker.VobuSectors().at(1));
    int64_t p = 45000 - 1000, m = 59000 + 588;
    // Adding 3599 before the integer division rounds up to whole frames. Here m - p = 59588 -
    // 44000 = 15588, (15588 + 3599) / 3600 = 5, and start = 44000 + 5 * 3600 = 62000.
    int64_t start = p + 3600 * ((m - p + 3599) / 3600);
    EXPECT_EQ(uint32_t(start), Be32(second, 57));
    EXPECT_EQ(uint32_t(start + 3600), Be32(second, 61));
}

TEST(AuthorFirstPass, SystemHeaderWithoutNavigationPackets)
{
    AuthorTempFolder temp;
    SyntheticProgramStream stream = MakeSimpleTitle(SimpleTitleOptions());
    // Starts from a genuine navigation sector, so the system header stays intact and only the
    // stream id of the first packet after it is spoiled. Authoring must then warn and still
    // succeed.
    Bytes odd(stream.Sector(0), stream.Sector(0) + 2048);
    odd[41] = 0xBE; // no PCI packet where it belongs
    // The copy still carries the clock of sector 0. Stamping it with the generator's current clock
    // keeps it in step with its place at the end of the stream.
    S::PutScr(odd.data(), stream.scr);
    stream.Raw(odd);
    stream.Save(temp / "a.mpg");
    AuthorLogCapture log;
    ASSERT_EQ(0, AuthorTitles(temp / "out", {{temp / "a.mpg", 2}}));
    EXPECT_EQ(1, AuthorLogCapture::Count("WARN: System header found, but PCI/DSI information is not where expected"));
    ExpectConsistent(temp / "out");
}

TEST(AuthorFirstPass, ProgramEndCodeFoldsIntoAPrecedingPaddingPacket)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.vobus = 1;
    SyntheticProgramStream stream = MakeSimpleTitle(options);
    // Sector A: padding packet then the end code; sector B: a video packet then the end code.
    Bytes a(2048, 0xFF);
    S::PutScr(a.data(), stream.scr);
    a[14] = 0;
    a[15] = 0;
    a[16] = 1;
    a[17] = 0xBE;
    // Pack header, packet header and end code take 14 + 6 + 4 bytes, leaving 2024 for the padding.
    // The packet then ends exactly where the end code begins, at byte 2044.
    unsigned paddingLength = 2048 - 14 - 6 - 4;
    a[18] = uint8_t(paddingLength >> 8);
    a[19] = uint8_t(paddingLength);
    std::memcpy(&a[2044], "\x00\x00\x01\xB9", 4);
    stream.Raw(a);
    Bytes b = VideoSector(S::Filler(100));
    S::PutScr(b.data(), stream.scr + 100);
    unsigned videoLength = 2048 - 14 - 6 - 4;
    b[18] = uint8_t(videoLength >> 8);
    b[19] = uint8_t(videoLength);
    std::memcpy(&b[2044], "\x00\x00\x01\xB9", 4);
    stream.Raw(b);
    int sectors = stream.SectorCount();
    stream.Save(temp / "a.mpg");
    ASSERT_EQ(0, AuthorTitles(temp / "out", {{temp / "a.mpg", 2}}));
    Bytes vob = ReadWholeFile(temp / "out/VIDEO_TS/VTS_01_1.VOB");
    // Both special sectors were appended last and no leading sector is dropped, so their place in
    // the output equals their place in the input.
    const uint8_t* outA = &vob[2048 * (sectors - 2)];
    const uint8_t* outB = &vob[2048 * (sectors - 1)];
    // The padding packet is expected to grow from 2024 to 2028 bytes and swallow the end code,
    // whose four bytes become zero. Sector B has the same layout, but its packet holds video, so
    // its end code has to survive.
    EXPECT_EQ(paddingLength + 4, (unsigned(outA[18]) << 8 | outA[19]));
    EXPECT_EQ(0, std::memcmp(outA + 2044, "\0\0\0\0", 4));
    EXPECT_EQ(0, std::memcmp(outB + 2044, "\x00\x00\x01\xB9", 4));
    ExpectConsistent(temp / "out");
}

TEST(AuthorVideoParsing, StartCodeSplitAcrossPackets)
{
    // Packet 1: GOP and an I picture, ending in "00 00"; packet 2 starts with "01 B3" of a
    // sequence header (352x288, 25 frames per second): found, and the I picture ends in packet 1.
    Parsed p;
    Bytes header = S::SequenceHeader(352, 288, 2, 3);
    // The sequence extension in the first packet settles the version as MPEG-2 before the split
    // header is met, so the header's aspect code 2 is read by the MPEG-2 meaning, 4:3.
    Bytes one = S::SequenceExtension() + S::Gop() + S::Picture(0, 1) + S::PictureCodingExtension() + S::Filler(200) +
                Bytes{header[0], header[1]};
    Bytes two = Bytes(header.begin() + 2, header.end()) + S::Gop() + S::Picture(0, 2) + S::Filler(100);
    p.sectors = {VideoSector(one, 1000), VideoSector(two, 5000)};
    p.parser.gopState = 1;
    ScanAll(p);
    EXPECT_EQ(AUTHOR_MPEG2, p.set.mpegVersion.value);
    EXPECT_EQ(4, p.set.resolution.value); // 352xhalf
    EXPECT_EQ(3, p.set.frameRate.value);
    EXPECT_EQ(AUTHOR_PAL, p.set.tvSystem.value);
    EXPECT_EQ(AUTHOR_ASPECT_4_3, p.set.aspect.value);
    // Fatal on purpose, as the entry read next is meaningless if no reference picture was
    // recorded.
    ASSERT_GE(p.vobu.referenceCount, 1);
    EXPECT_EQ(0, p.vobu.referenceEnds[0]) << "recorded against the earlier packet's sector";
}

TEST(AuthorVideoParsing, FirstMpeg2SequenceHeaderSetsTheAspect)
{
    // Version unknown when the header is met: the packet is parsed again once its extension
    // said "mpeg2", so the header's own aspect code (3, 16:9) counts.
    Parsed p;
    p.sectors = {VideoSector(S::SequenceHeader(720, 576, 3, 3) + S::SequenceExtension() + S::Gop() + S::Picture(0, 1) +
                                 S::PictureCodingExtension() + S::Filler(50),
                             1000)};
    AuthorLogCapture log;
    ScanAll(p);
    EXPECT_EQ(AUTHOR_MPEG2, p.set.mpegVersion.value);
    EXPECT_EQ(AUTHOR_ASPECT_16_9, p.set.aspect.value);
    EXPECT_EQ(3, AspectCodeIn(p.sectors[0]));
    EXPECT_EQ(2, p.vobu.totalFields) << "fields counted once, after the second parse";
    // The second parse meets the same attribute values again. Repeating an equal value must not be
    // reported as an attempt to change it.
    EXPECT_EQ(0, AuthorLogCapture::Count("WARN: attempt to update"));
}

TEST(AuthorVideoParsing, AspectCodesAreRewrittenToTheSetsAspect)
{
    // Each row gives the aspect codes met in order, the aspect the set ends with and the codes
    // found in the sectors afterwards. In the switching row, the first 2 fixes the set at 4:3, so
    // both later 3s are rewritten to 2, yet only one warning appears because a repeated conflict
    // stays quiet. An unknown code leaves the set alone: it becomes 2 after 4:3, and 3 while the
    // aspect is still unset.
    struct Case
    {
        const char* name;
        std::vector<int> codes; // aspect codes of consecutive sequence headers
        int setAspect;          // aspect of the set after them
        std::vector<int> written;
        int unknownWarnings, updateWarnings;
    } cases[] = {
        {"unknown code while unset", {4}, 0, {3}, 1, 0},
        {"unknown code after 4:3", {2, 4}, AUTHOR_ASPECT_4_3, {2, 2}, 1, 0},
        {"switch from 4:3 to 16:9", {2, 3, 3, 2}, AUTHOR_ASPECT_4_3, {2, 2, 2, 2}, 0, 1},
        {"16:9 stays", {3, 3}, AUTHOR_ASPECT_16_9, {3, 3}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Parsed p;
        // The version is set beforehand so that the very first header is already read with the
        // MPEG-2 aspect codes.
        p.set.mpegVersion.value = AUTHOR_MPEG2;
        for (int code : c.codes)
            p.sectors.push_back(
                VideoSector(S::SequenceHeader(720, 576, code, 3) + S::SequenceExtension() + S::Filler(30)));
        AuthorLogCapture log;
        ScanAll(p);
        EXPECT_EQ(c.setAspect, p.set.aspect.value);
        for (size_t i = 0; i < c.written.size(); ++i)
            EXPECT_EQ(c.written[i], AspectCodeIn(p.sectors[i])) << "header " << i;
        EXPECT_EQ(c.unknownWarnings, AuthorLogCapture::Count("WARN: unknown mpeg2 aspect ratio 4"));
        EXPECT_EQ(c.updateWarnings,
                  AuthorLogCapture::Count("WARN: attempt to update aspect ratio from 4:3 to 16:9; skipping"));
    }
}

TEST(AuthorVideoParsing, Mpeg1HeadersGiveAspectAndSystem)
{
    // For MPEG-1 the written code depends on aspect and TV system together: 16:9 gives 3 for PAL
    // and 6 for NTSC, 4:3 gives 8 for PAL and 12 for NTSC. In the last row code 12 supplies 4:3,
    // but the height of 576 has already fixed PAL, so 8 is written. Code 1 is unknown, leaves the
    // aspect at 0 and becomes 3.
    struct Case
    {
        int code, height, aspect, tv, rewritten, conflicts;
    } cases[] = {{3, 576, AUTHOR_ASPECT_16_9, AUTHOR_PAL, 3, 0},
                 {6, 480, AUTHOR_ASPECT_16_9, AUTHOR_NTSC, 6, 0},
                 {8, 576, AUTHOR_ASPECT_4_3, AUTHOR_PAL, 8, 0},
                 {12, 480, AUTHOR_ASPECT_4_3, AUTHOR_NTSC, 12, 0},
                 {1, 576, 0, AUTHOR_PAL, 3, 0},
                 // The height already said PAL: the NTSC of the aspect code is refused.
                 {12, 576, AUTHOR_ASPECT_4_3, AUTHOR_PAL, 8, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        Parsed p;
        // Frame-rate code 2 (24 frames per second) says nothing about the TV system.
        p.sectors = {
            VideoSector(S::SequenceHeader(352, c.height, c.code, 2) + S::Gop() + S::Picture(0, 1) + S::Filler(40))};
        p.parser.gopState = 1;
        AuthorLogCapture log;
        ScanAll(p);
        EXPECT_EQ(AUTHOR_MPEG1, p.set.mpegVersion.value);
        EXPECT_EQ(c.aspect, p.set.aspect.value);
        EXPECT_EQ(c.tv, p.set.tvSystem.value);
        EXPECT_EQ(c.rewritten, AspectCodeIn(p.sectors[0]));
        // The picture has no coding extension in an MPEG-1 stream, so it counts as a full frame of
        // two fields.
        EXPECT_EQ(2, p.vobu.totalFields);
        EXPECT_EQ(1, AuthorLogCapture::Count("WARN: not a valid DVD frame rate: 24.0 (NATIVE FILM)"));
        EXPECT_EQ(c.conflicts, AuthorLogCapture::Count("WARN: attempt to update tv format"));
        EXPECT_EQ(c.code == 1 ? 1 : 0, AuthorLogCapture::Count("WARN: unknown mpeg1 aspect ratio 1"));
    }
}

TEST(AuthorVideoParsing, FrameRateCodes)
{
    // All rows use 480 lines, which on their own mean NTSC. Codes 3 and 6 still give PAL, so the
    // frame rate is applied ahead of the height. Code 8 is unknown but stored as it is, whereas 12
    // is stored as 0 although the warning names 12.
    struct Case
    {
        int code, stored, tv;
        const char* warning;
    } cases[] = {
        {3, 3, AUTHOR_PAL, nullptr},
        {4, 4, AUTHOR_NTSC, nullptr},
        {1, 1, AUTHOR_NTSC, "WARN: not a valid DVD frame rate: 24000.0/1001.0"},
        {6, 6, AUTHOR_PAL, "WARN: not a valid DVD frame rate: 50.0"},
        {8, 8, AUTHOR_NTSC, "WARN: unknown frame rate 8"}, // 480 lines give NTSC
        {0, 0, AUTHOR_NTSC, "WARN: unknown frame rate 0"},
        {12, 0, AUTHOR_NTSC, "WARN: unknown frame rate 12"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        Parsed p;
        p.set.mpegVersion.value = AUTHOR_MPEG2;
        p.sectors = {VideoSector(S::SequenceHeader(720, 480, 2, c.code) + S::Filler(20))};
        AuthorLogCapture log;
        ScanAll(p);
        EXPECT_EQ(c.stored, p.set.frameRate.value);
        EXPECT_EQ(c.tv, p.set.tvSystem.value);
        if (c.warning)
        {
            EXPECT_EQ(1, AuthorLogCapture::Count(c.warning));
        }
    }
}

TEST(AuthorVideoParsing, FieldsOfLeadingPicturesAndReferenceEnds)
{
    // Open GOP: I (tref 2), B (0), B (1), P (5), with a field picture and a repeated field.
    Parsed p;
    p.set.mpegVersion.value = AUTHOR_MPEG2;
    p.parser.gopState = 1;
    p.sectors = {
        VideoSector(S::Gop() + S::Picture(2, 1) + S::PictureCodingExtension(3, false) + S::Filler(100)),
        VideoSector(S::Picture(0, 3) + S::PictureCodingExtension(3, true) + S::Filler(100)),
        VideoSector(S::Picture(1, 3) + S::PictureCodingExtension(1, false) + S::Filler(100)),
        VideoSector(S::Picture(5, 2) + S::PictureCodingExtension(3, false) + S::Filler(100)),
        VideoSector(S::Picture(3, 3) + S::PictureCodingExtension(3, false) + S::Filler(100)),
        VideoSector(S::Gop() + S::Picture(2, 1) + S::PictureCodingExtension(3, false) + S::Filler(100)),
    };
    ScanAll(p);
    EXPECT_EQ(3 + 1, p.vobu.leadingFields); // the two B pictures before the I picture
    // The terms follow the sectors in order. An ordinary frame gives 2 fields, a repeated field
    // makes it 3, and a field picture gives 1, for a total of 12.
    EXPECT_EQ(2 + 3 + 1 + 2 + 2 + 2, p.vobu.totalFields);
    // I ends where the next picture starts: the start code is the first byte of sector 1, so it
    // is found in the carried-over window and recorded against sector 0. The P picture likewise.
    ASSERT_EQ(2, p.vobu.referenceCount);
    EXPECT_EQ(0, p.vobu.referenceEnds[0]);
    EXPECT_EQ(3, p.vobu.referenceEnds[1]);
    EXPECT_EQ(1, p.parser.referencePending) << "the second I picture is still open";
    EXPECT_EQ(0, p.parser.gopState) << "second GOP header of the VOBU";
}

TEST(AuthorVideoParsing, ShortPacketsJoinTheCarriedBytes)
{
    // A picture start split as 00 00 | 01 00 ..: the second packet has only 6 payload bytes.
    Parsed p;
    p.set.mpegVersion.value = AUTHOR_MPEG2;
    p.parser.gopState = 1;
    Bytes picture = S::Picture(0, 1);
    p.sectors = {VideoSector(S::Gop() + S::Filler(20) + Bytes{0, 0}),
                 VideoSector(Bytes(picture.begin() + 2, picture.end())), VideoSector(S::Picture(1, 2) + S::Filler(20))};
    ScanAll(p);
    // The temporal reference lies after the split start code, so a correct value shows that the
    // carried bytes and the short payload were read as one run.
    EXPECT_EQ(0, p.parser.firstTemporalReference);
    ASSERT_EQ(1, p.vobu.referenceCount) << "the I picture of the short packet was found";
    EXPECT_EQ(1, p.vobu.referenceEnds[0]) << "it ends where the P picture starts, recorded against sector 1";
    // The conditional turns the memcmp result round: a difference yields 0 and passes, while seven
    // bytes that are all 0xFF yield 1 and fail.
    EXPECT_EQ(0, std::memcmp(p.parser.window, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7) ? 0 : 1)
        << "window refilled after the last packet";
}

TEST(AuthorVideoParsing, SequenceEndAtTheVeryEndOfAVobu)
{
    struAuthorVob vob;
    vob.vobus.resize(1);
    struAuthorVobSet set;
    set.mpegVersion.value = AUTHOR_MPEG2;
    AuthorVideoParser parser;
    Bytes sector = VideoSector(S::Picture(0, 1) + S::PictureCodingExtension() + S::Filler(100) + S::SequenceEnd());
    ScanVideoPacket(sector.data(), set, vob.vobus[0], 0, -1, parser);
    // Scanning alone does not report a sequence end code that closes the last packet.
    // FinishVideoVobu must follow the last packet of a VOBU, both to pick up this code and to
    // close a reference picture that is still open.
    EXPECT_EQ(0, vob.vobus[0].sequenceEnd);
    FinishVideoVobu(vob, set, 0, parser);
    EXPECT_EQ(1, vob.vobus[0].sequenceEnd);
    EXPECT_EQ(1, vob.vobus[0].referenceCount) << "the pending I picture ends with the VOBU";
    EXPECT_EQ(0, vob.vobus[0].referenceEnds[0]);
}

TEST(AuthorAudioParsing, MpegFrameHeaderStraddlingPackets)
{
    // Packet 1: one 768-byte frame plus the first two bytes of the next header.
    Bytes frame = S::MpegAudioFrame(12); // 256 kbit/s: 768 bytes
    Bytes one = frame + Bytes{frame[0], frame[1]};
    Bytes two = Bytes(frame.begin() + 2, frame.end());
    // Both packets are parsed with the same walkers, since the half header left by the first
    // packet has to be remembered until the second supplies the rest. MPEG audio stream 0 is
    // reported as stream 8.
    S s;
    s.MpegAudio(0, one, 10000);
    s.MpegAudio(0, two, 14320); // the PTS of the next frame that starts in the stream
    struAuthorVob vob;
    AuthorMpegAudioWalker walkers[8];
    AuthorPacketTiming first = ParseAudioPacket(s.Sector(0), vob, walkers);
    EXPECT_EQ(8, first.stream);
    // An MPEG audio frame holds 1152 samples, which at 48 kHz is 24 ms or 2160 ticks of the 90 kHz
    // clock. Only the complete frame counts here; the two bytes of the next header add no time
    // yet.
    EXPECT_EQ(10000 + 2160, first.end);
    AddTimelineEntry(vob, first, 0);
    AuthorPacketTiming second = ParseAudioPacket(s.Sector(1), vob, walkers);
    // The frame finished in packet 2 began in packet 1, so its time is returned as carry and no
    // frame starts in this packet. AddTimelineEntry credits the carry to the previous entry: 10000
    // + 2160 + 2160 = 14320, exactly the second PTS, so there is no gap. The order parse, add,
    // parse, add matters for this.
    EXPECT_EQ(2160, second.carry);
    EXPECT_EQ(second.start, second.end);
    AddTimelineEntry(vob, second, 1);
    const std::vector<struAuthorTimelineEntry>& timeline = vob.streams[8].timeline;
    ASSERT_EQ(2u, timeline.size());
    EXPECT_EQ(10000 + 2 * 2160, timeline[0].end) << "the straddling frame belongs to the earlier entry";
    EXPECT_EQ(1, vob.streams[8].samplingRate.value);
}

TEST(AuthorAudioParsing, PrivateStreamTiming)
{
    // Stream numbers combine a base for the format with the track: AC-3 from 0, LPCM from 16, DTS
    // from 24 and subpictures from 32, so LPCM track 1 becomes 17. Durations are frames times
    // frame length: 3 * 2880 = 8640 for AC-3 and 5 * 150 = 750 for LPCM. DTS and subpictures give
    // no length here, so start equals end.
    struct Case
    {
        const char* name;
        std::function<void(S&)> make;
        int stream;
        int32_t duration;
    } cases[] = {
        {"AC-3, 3 frames", [](S& s) { s.Ac3(2, 3, 1, S::Ac3Frame(2, false), 9000); }, 2, 8640},
        {"LPCM, 5 frames", [](S& s) { s.Lpcm(1, 5, 0x01, Bytes(200, 0), 9000); }, 17, 750},
        {"DTS",
         [](S& s) {
             s.Pes(0xBD, Bytes{0x89, 2, 0, 1, 0x7F, 0xFE, 0x80, 0x01}, 9000);
         },
         25, 0},
        {"subpicture", [](S& s) { s.Subpicture(3, Bytes(50, 0), 9000); }, 35, 0},
        {"unknown sub-stream",
         [](S& s) {
             s.Pes(0xBD, Bytes{0x70, 0, 0, 0}, 9000);
         },
         -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        S s;
        c.make(s);
        struAuthorVob vob;
        AuthorMpegAudioWalker walkers[8];
        AuthorLogCapture log;
        AuthorPacketTiming timing = ParseAudioPacket(s.Sector(0), vob, walkers);
        EXPECT_EQ(c.stream, timing.stream);
        // The start time comes from the PES header, so it is expected even when the sub-stream is
        // not recognised and the stream number is -1.
        EXPECT_EQ(9000, timing.start);
        EXPECT_EQ(c.duration, timing.end - timing.start);
        if (c.stream < 0)
        {
            EXPECT_EQ(1, AuthorLogCapture::Count("WARN: Invalid audio channel -1"));
        }
    }
}

TEST(AuthorAudioParsing, StreamAttributes)
{
    // Stored values begin at 1, leaving 0 for not set. The LPCM byte 0x95 splits into binary 10,
    // 01, 0 and 101: quantization 2 is stored as 3, rate 1 as 2, and channel field 5 means 6
    // channels. For AC-3, mode 7 with the low-frequency channel gives 6. An unknown bsid leaves
    // the channels unset but still yields the rate, and a frame pointer beyond the packet leaves
    // everything at 0.
    struct Case
    {
        const char* name;
        std::function<void(S&)> make;
        int stream, quantization, samplingRate, channels, surround;
        const char* warning;
    } cases[] = {
        {"LPCM 48 kHz 16-bit stereo", [](S& s) { s.Lpcm(0, 5, 0x01, Bytes(100, 0), 1); }, 16, 1, 1, 2, 0, nullptr},
        {"LPCM 96 kHz 24-bit 6 channels", [](S& s) { s.Lpcm(0, 5, 0x95, Bytes(100, 0), 1); }, 16, 3, 2, 6, 0, nullptr},
        {"AC-3 stereo surround", [](S& s) { s.Ac3(0, 1, 1, S::Ac3Frame(2, false, 2), 1); }, 0, 0, 1, 2, 1, nullptr},
        {"AC-3 5.1", [](S& s) { s.Ac3(0, 1, 1, S::Ac3Frame(7, true), 1); }, 0, 0, 1, 6, 0, nullptr},
        {"AC-3 mono", [](S& s) { s.Ac3(0, 1, 1, S::Ac3Frame(1, false), 1); }, 0, 0, 1, 1, 0, nullptr},
        {"AC-3 3/0", [](S& s) { s.Ac3(0, 1, 1, S::Ac3Frame(3, false), 1); }, 0, 0, 1, 3, 0, nullptr},
        {"AC-3 unknown bsid", [](S& s) { s.Ac3(0, 1, 1, S::Ac3Frame(7, true, 0, 10), 1); }, 0, 0, 1, 0, 0, nullptr},
        {"AC-3 44.1 kHz", [](S& s) { s.Ac3(0, 1, 1, S::Ac3Frame(2, false, 0, 8, 1), 1); }, 0, 0, 1, 2, 0,
         "WARN: Unknown AC3 sample rate: 1"},
        {"AC-3 header outside the packet", [](S& s) { s.Ac3(0, 1, 2000, S::Ac3Frame(2, false), 1); }, 0, 0, 0, 0, 0,
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        S s;
        c.make(s);
        struAuthorVob vob;
        AuthorMpegAudioWalker walkers[8];
        AuthorLogCapture log;
        ParseAudioPacket(s.Sector(0), vob, walkers);
        const struAuthorStream& stream = vob.streams[c.stream];
        EXPECT_EQ(c.quantization, stream.quantization.value);
        EXPECT_EQ(c.samplingRate, stream.samplingRate.value);
        EXPECT_EQ(c.channels, stream.channels.value);
        EXPECT_EQ(c.surround, stream.surround.value);
        if (c.warning)
        {
            EXPECT_EQ(1, AuthorLogCapture::Count(c.warning));
        }
    }
}

TEST(AuthorAudioParsing, TimelineCorrections)
{
    // The end of an entry is corrected when the next one arrives. For audio it is moved to the new
    // start, forwards over a gap (2000 to 2500) or back over an overlap (2000 to 1500), with a
    // warning. DTS entries have no known length, so they are extended silently. Subpictures are
    // naturally sparse, and a gap between them is kept.
    struct Case
    {
        const char* name;
        int stream;
        int32_t firstEnd, secondStart;
        int32_t correctedEnd;
        const char* warning;
    } cases[] = {
        {"continuous", 8, 2000, 2000, 2000, nullptr},
        {"gap in audio", 8, 2000, 2500, 2500, "WARN: Discontinuity in audio channel 8; please remultiplex input."},
        {"overlap", 0, 2000, 1500, 1500, "WARN: Audio pts for channel 0 moves backwards; please remultiplex input."},
        {"gap in subpictures stays", 40, 2000, 2500, 2000, nullptr},
        {"DTS ends where the next starts", 24, 1000, 3000, 3000, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        struAuthorVob vob;
        AuthorLogCapture log;
        AuthorPacketTiming first;
        first.stream = c.stream;
        first.start = 1000;
        first.end = c.firstEnd;
        AddTimelineEntry(vob, first, 0);
        // Copying keeps the stream number, which makes both entries land in the same timeline. The
        // second has no length, so only the end of the first is under test.
        AuthorPacketTiming second = first;
        second.start = second.end = c.secondStart;
        AddTimelineEntry(vob, second, 1);
        EXPECT_EQ(c.correctedEnd, vob.streams[c.stream].timeline[0].end);
        // A correction that warns also logs the sector before it, so this count shows whether any
        // warning of that kind was given, including that the quiet rows gave none.
        EXPECT_EQ(c.warning ? 1 : 0, AuthorLogCapture::Count("WARN: Previous sector: "));
        if (c.warning)
        {
            EXPECT_EQ(1, AuthorLogCapture::Count(c.warning));
        }
    }
}

// The return value is 1 when the value is stored or already equal, 2 when it conflicts with the
// stored one and 0 when it is refused, as 3 is here. The stored value stays 2 throughout.
TEST(AuthorAttributes, FirstValueWins)
{
    struAuthorAttribute attribute;
    AuthorLogCapture log;
    EXPECT_EQ(1, UpdateAttribute(attribute, 2, "tv format", AuthorTables::tvSystem));
    EXPECT_EQ(1, UpdateAttribute(attribute, 2, "tv format", AuthorTables::tvSystem));
    EXPECT_EQ(2, UpdateAttribute(attribute, 1, "tv format", AuthorTables::tvSystem));
    EXPECT_EQ(2, UpdateAttribute(attribute, 1, "tv format", AuthorTables::tvSystem));
    EXPECT_EQ(0, UpdateAttribute(attribute, 3, "tv format", AuthorTables::tvSystem));
    EXPECT_EQ(2, attribute.value);
    // Two identical conflicts were attempted above but only the first is logged, which keeps a
    // long stream from repeating the same warning for each header.
    EXPECT_EQ(1, AuthorLogCapture::Count("WARN: attempt to update tv format from pal to ntsc; skipping\n"));
    // The name is looked up in the same table and resolves to the stored value, so it counts as a
    // match, not a conflict.
    EXPECT_EQ(1, UpdateAttributeByName(attribute, "pal", "tv format", AuthorTables::tvSystem));
}
