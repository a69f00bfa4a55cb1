// Video and audio packet parsing of the first pass: start codes, picture fields, attributes,
// and the timing of audio and subpicture packets.
#include "dvd/AuthorModel.h"

#include <cstring>

#include <emmintrin.h>

namespace
{
// Reads the packets of the input stream one sector at a time and turns them into attributes, VOBU
// field counts and packet timelines. ScanVideoPacket finds start codes, also across packet
// borders, and hands each to ParseVideoStartCode, which updates the set, the VOBU and the parser
// state; FinishVideoVobu then handles the bytes left at a VOBU's end. Sequence headers are
// rewritten in the sector to match the set's aspect, and their places are remembered for a later
// correction. ParseAudioPacket works out a packet's stream and time span, and AddTimelineEntry
// appends that to the stream's timeline. Packets must arrive in stream order, because both paths
// carry bytes from one packet to the next.
const char* const kMpegNames[] = {"mpeg1", "mpeg2"};
const char* const kResolutionNames[] = {"720xfull", "704xfull", "352xfull", "352xhalf"};
const char* const kTvNames[] = {"ntsc", "pal"};
const char* const kAspectNames[] = {"4:3", "16:9"};
const char* const kFrameRateNames[] = {"24000.0/1001.0 (NTSC 3:2 pulldown converted FILM)",
                                       "24.0 (NATIVE FILM)",
                                       "25.0 (PAL/SECAM VIDEO / converted FILM)",
                                       "30000.0/1001.0 (NTSC VIDEO)",
                                       "30.0",
                                       "50.0 (PAL FIELD RATE)",
                                       "60000.0/1001.0 (NTSC FIELD RATE)",
                                       "60.0"};
const char* const kAudioFormatNames[] = {"ac3", "mp2", "pcm", "dts"};
const char* const kQuantizationNames[] = {"16bps", "20bps", "24bps", "drc"};
const char* const kSurroundNames[] = {"surround"};
const char* const kLanguageNames[] = {"nolang", "lang"};
const char* const kChannelNames[] = {"1ch", "2ch", "3ch", "4ch", "5ch", "6ch", "7ch", "8ch"};
const char* const kSamplingNames[] = {"48khz", "96khz"};

// Rates 1, 4 and 7 run slow by 1000/1001, so their nominal second lasts 90090 ticks of the 90 kHz
// clock. Entry 0 is never read, because RateIndex returns 1 to 8.
const int kTicksPerSecond[9] = {90090, 90090, 90000, 90000, 90090, 90000, 90000, 90090, 90000};
const int kFramesPerSecond[9] = {30, 24, 24, 25, 30, 30, 50, 60, 60};
const int kMpegAudioKbits[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};

int RateIndex(int code) { return code >= 1 && code <= 8 ? code : 4; }

void EndPendingReference(struAuthorVobu& vobu, int sector, AuthorVideoParser& parser)
{
    if (parser.referencePending && vobu.referenceCount < 3)
    {
        vobu.referenceEnds[vobu.referenceCount++] = sector;
        parser.referencePending = 0;
    }
}

// Remembers where the rewritten aspect byte lands in the output, when it lies in the sector
// being parsed (a header cut off by the end of a VOBU is incomplete and never reaches a player).
void MarkAspectByte(const uint8_t* byte, struAuthorVobSet& set, const AuthorVideoParser& parser, bool mpeg1)
{
    // File number -1 is the single unnumbered output and is valid; -2 means the sector is not
    // written, so there is nothing to patch later.
    if (parser.outputFileNumber < -1 || byte < parser.markBase || byte >= parser.markBase + parser.markLength) return;
    struAuthorAspectMark mark;
    mark.fileNumber = parser.outputFileNumber;
    mark.offset =
        static_cast<long long>(parser.outputFileSector) * AUTHOR_SECTOR + parser.markOffset + (byte - parser.markBase);
    mark.written = *byte;
    mark.mpeg1 = mpeg1;
    set.aspectMarks.push_back(mark);
}

int Mpeg1AspectCode(bool wide, bool ntsc) { return wide ? (ntsc ? 6 : 3) : (ntsc ? 12 : 8); }

// Reads size, aspect and rate from a sequence header, updates the set's attributes and rewrites
// the aspect code in place. The bytes 2D 02 40 from p[4] on give a width of 720 and a height of
// 576. p[0] to p[7] must be readable.
void ParseSequenceHeader(uint8_t* p, struAuthorVobSet& set, AuthorVideoParser& parser)
{
    int width = p[4] * 16 + (p[5] >> 4);
    int height = (p[5] & 15) * 256 + p[6];
    int aspectCode = p[7] >> 4;
    int rate = p[7] & 15;

    if (rate >= 1 && rate <= 8)
    {
        if (!set.frameRate.value && rate != 3 && rate != 4)
            AuthorLog(AUTHOR_LOG_WARNING, "WARN: not a valid DVD frame rate: %s\n", kFrameRateNames[rate - 1]);
        UpdateAttribute(set.frameRate, rate, "frame rate", AuthorTables::frameRate);
        if (rate == 1 || rate == 4 || rate == 7)
            UpdateAttribute(set.tvSystem, AUTHOR_NTSC, "tv format", AuthorTables::tvSystem);
        else if (rate == 3 || rate == 6)
            UpdateAttribute(set.tvSystem, AUTHOR_PAL, "tv format", AuthorTables::tvSystem);
        if (rate == 8) AuthorLog(AUTHOR_LOG_WARNING, "WARN: unknown frame rate %d\n", rate);
    }
    else
    {
        // No table entry: the frame rate stays as it is.
        AuthorLog(AUTHOR_LOG_WARNING, "WARN: unknown frame rate %d\n", rate);
    }

    // A width of 720 gives code 1 and 704 gives code 2; a 352-wide picture is code 3 at 480 or 576
    // lines and code 4 at 240 or 288.
    int resolution = width >= 705 ? 1 : width >= 353 ? 2 : height < 384 ? 4 : 3;
    UpdateAttribute(set.resolution, resolution, "resolution", AuthorTables::resolution);

    // The input's own system is kept apart from the set's, which may come from an earlier input.
    // Without a telling rate the height decides: 480 divides by 5, while 576 does not but divides
    // by 9.
    if (!parser.inputTvSystem)
    {
        if (rate == 1 || rate == 4 || rate == 7)
            parser.inputTvSystem = AUTHOR_NTSC;
        else if (rate == 3 || rate == 6)
            parser.inputTvSystem = AUTHOR_PAL;
        else if (height % 5 == 0)
            parser.inputTvSystem = AUTHOR_NTSC;
        else if (height % 9 == 0)
            parser.inputTvSystem = AUTHOR_PAL;
    }

    if (!set.tvSystem.value)
    {
        if (height % 5 == 0)
            set.tvSystem.value = AUTHOR_NTSC;
        else if (height % 9 == 0)
            set.tvSystem.value = AUTHOR_PAL;
    }

    // The two versions number the aspect codes differently, so the aspect is neither read nor
    // rewritten while the version is unknown; ScanVideoPacket parses the packet again once it is
    // known.
    if (set.mpegVersion.value == AUTHOR_MPEG1)
    {
        int aspect = 0, tv = 0;
        switch (aspectCode)
        {
            case 3:
                aspect = AUTHOR_ASPECT_16_9;
                tv = AUTHOR_PAL;
                break;
            case 6:
                aspect = AUTHOR_ASPECT_16_9;
                tv = AUTHOR_NTSC;
                break;
            case 8:
                aspect = AUTHOR_ASPECT_4_3;
                tv = AUTHOR_PAL;
                break;
            case 12:
                aspect = AUTHOR_ASPECT_4_3;
                tv = AUTHOR_NTSC;
                break;
            default: AuthorLog(AUTHOR_LOG_WARNING, "WARN: unknown mpeg1 aspect ratio %d\n", aspectCode); break;
        }
        if (aspect)
        {
            if (!parser.inputAspect) parser.inputAspect = aspect;
            UpdateAttribute(set.aspect, aspect, "aspect ratio", AuthorTables::aspect);
            UpdateAttribute(set.tvSystem, tv, "tv format", AuthorTables::tvSystem);
        }
        // These values come from the set after the update, so a refused aspect is replaced by the
        // set's own. Code 12 with rate 4 writes 0xC4.
        bool wide = set.aspect.value != AUTHOR_ASPECT_4_3;
        bool ntsc = set.tvSystem.value == AUTHOR_NTSC;
        p[7] = uint8_t((Mpeg1AspectCode(wide, ntsc) << 4) | rate);
        MarkAspectByte(p + 7, set, parser, true);
    }
    else if (set.mpegVersion.value == AUTHOR_MPEG2)
    {
        int aspect = aspectCode == 2 ? AUTHOR_ASPECT_4_3 : aspectCode == 3 ? AUTHOR_ASPECT_16_9 : 0;
        if (aspect)
        {
            if (!parser.inputAspect) parser.inputAspect = aspect;
            UpdateAttribute(set.aspect, aspect, "aspect ratio", AuthorTables::aspect);
        }
        else
        {
            AuthorLog(AUTHOR_LOG_WARNING, "WARN: unknown mpeg2 aspect ratio %d\n", aspectCode);
        }
        int code = set.aspect.value == AUTHOR_ASPECT_4_3 ? 2 : 3;
        p[7] = uint8_t((code << 4) | rate);
        MarkAspectByte(p + 7, set, parser, false);
    }
}

// Finds the next 00 00 01 prefix at a position in [from, last] of `p` (bytes up to last + 7
// are readable); -1 when none. Tests sixteen positions at a time, and looks for the zeros only
// where a 01 byte is (this scan over every video byte was the larger part of the parsing).
int FindPrefix(const uint8_t* p, int from, int last)
{
    int i = from;
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    // The furthest load reads up to i + 17, so this bound keeps it within the readable last + 7.
    while (i + 10 <= last)
    {
        __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
        __m128i ones = _mm_cmpeq_epi8(third, one);
        if (_mm_movemask_epi8(ones))
        {
            __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            __m128i match =
                _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(first, zero), _mm_cmpeq_epi8(second, zero)), ones);
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(match));
            if (mask)
            {
                // The lowest mask bit is the earliest match. A block can reach past `last`; if its
                // first match lies there, no later one can qualify.
                int j = i + __builtin_ctz(mask);
                return j <= last ? j : -1;
            }
        }
        i += 16;
    }
    for (; i <= last; ++i)
        if (p[i + 2] == 1 && p[i] == 0 && p[i + 1] == 0) return i;
    return -1;
}

uint8_t PayloadByte(const uint8_t* payload, int length, int index) { return index < length ? payload[index] : 0; }
} // namespace

namespace AuthorTables
{
const AuthorValueTable mpegVersion = {kMpegNames, 2};
const AuthorValueTable resolution = {kResolutionNames, 4};
const AuthorValueTable tvSystem = {kTvNames, 2};
const AuthorValueTable aspect = {kAspectNames, 2};
const AuthorValueTable frameRate = {kFrameRateNames, 8};
const AuthorValueTable audioFormat = {kAudioFormatNames, 4};
const AuthorValueTable quantization = {kQuantizationNames, 4};
const AuthorValueTable surround = {kSurroundNames, 1};
const AuthorValueTable language = {kLanguageNames, 2};
const AuthorValueTable channels = {kChannelNames, 8};
const AuthorValueTable samplingRate = {kSamplingNames, 2};
} // namespace AuthorTables

int AuthorTicksPerSecond(int code) { return kTicksPerSecond[RateIndex(code)]; }
int AuthorFramesPerSecond(int code) { return kFramesPerSecond[RateIndex(code)]; }
int AuthorFrameDuration(int code) { return AuthorTicksPerSecond(code) / AuthorFramesPerSecond(code); }

// The first accepted value stays. A conflicting one is logged and kept in `refused`, so the same
// conflict repeated in following headers is not logged again.
int UpdateAttribute(struAuthorAttribute& attribute, int value, const char* name, const AuthorValueTable& table)
{
    if (value < 1 || value > table.count) return 0;
    if (!attribute.value || attribute.value == value)
    {
        attribute.value = value;
        return 1;
    }
    if (attribute.refused != value)
    {
        int old = attribute.value >= 1 && attribute.value <= table.count ? attribute.value : value;
        AuthorLog(AUTHOR_LOG_WARNING, "WARN: attempt to update %s from %s to %s; skipping\n", name,
                  table.names[old - 1], table.names[value - 1]);
        attribute.refused = value;
    }
    return 2;
}

int UpdateAttributeByName(struAuthorAttribute& attribute, const char* valueName, const char* name,
                          const AuthorValueTable& table)
{
    for (int i = 0; i < table.count; ++i)
        if (std::strcmp(table.names[i], valueName) == 0) return UpdateAttribute(attribute, i + 1, name, table);
    return 0;
}

AuthorVideoParser::AuthorVideoParser() { ResetWindow(); }

void AuthorVideoParser::ResetWindow()
{
    // 0xFF cannot begin a 00 00 01 prefix, so no start code is found in the carried part of a
    // fresh window.
    std::memset(window, 0xFF, 7);
    std::memset(window + 7, 0, 8);
}

// Handles the start code at `p`, if there is one, and needs eight readable bytes there.
// `sectorNumber` is where the preceding picture ended, which is not always the sector holding the
// code.
void ParseVideoStartCode(uint8_t* p, struAuthorVobSet& set, int sectorNumber, struAuthorVobu& vobu,
                         AuthorVideoParser& parser)
{
    if (p[0] != 0 || p[1] != 0 || p[2] != 1) return;
    int code = p[3];
    int extensionId = p[4] >> 4;
    // These codes come after a finished picture, so they end a pending reference picture. Slices
    // and the picture coding extension belong to the current picture and must not end it.
    if (code == 0x00 || code == 0xB3 || code == 0xB8 || (code == 0xB5 && (extensionId == 1 || extensionId == 2)))
        EndPendingReference(vobu, sectorNumber, parser);

    switch (code)
    {
        case 0x00:
        {
            int temporalReference = p[4] * 4 + (p[5] >> 6);
            int type = (p[5] >> 3) & 7;
            // The first picture after the GOP header that reset this field sets the base. If its
            // temporal reference is 2, following pictures 0 and 1 are shown before it and count as
            // leading.
            if (parser.firstTemporalReference < 0) parser.firstTemporalReference = temporalReference;
            parser.leading = temporalReference < parser.firstTemporalReference;
            if (type == 1 || type == 2) parser.referencePending = 1;
            // Each MPEG-1 picture counts as two fields; for MPEG-2 the picture coding extension
            // below gives the count.
            if (set.mpegVersion.value == AUTHOR_MPEG1)
            {
                vobu.totalFields += 2;
                if (parser.leading && parser.gopState == 2) vobu.leadingFields += 2;
            }
            break;
        }
        case 0xB3: ParseSequenceHeader(p, set, parser); break;
        case 0xB5:
            UpdateAttribute(set.mpegVersion, AUTHOR_MPEG2, "mpeg format", AuthorTables::mpegVersion);
            if (extensionId == 2)
            {
                int videoFormat = (p[4] >> 1) & 7;
                if (videoFormat == 1)
                    UpdateAttribute(set.tvSystem, AUTHOR_PAL, "tv format", AuthorTables::tvSystem);
                else if (videoFormat == 2)
                    UpdateAttribute(set.tvSystem, AUTHOR_NTSC, "tv format", AuthorTables::tvSystem);
            }
            else if (extensionId == 8)
            {
                // One field, plus one for a full frame picture, plus one when the first field
                // repeats: a frame with the repeat flag counts 3.
                int fields = 1 + ((p[6] & 3) == 3) + ((p[7] >> 1) & 1);
                vobu.totalFields += fields;
                if (parser.leading && parser.gopState == 2) vobu.leadingFields += fields;
            }
            break;
        case 0xB7: vobu.sequenceEnd = 1; break;
        case 0xB8:
            // gopState goes from 1 to 2 at the first GOP header and to 0 at the second, so leading
            // fields are counted only in that first group.
            if (parser.gopState == 1)
            {
                parser.gopState = 2;
                parser.firstTemporalReference = -1;
                parser.leading = 0;
            }
            else if (parser.gopState == 2)
            {
                parser.gopState = 0;
            }
            break;
        default: break;
    }
}

// Parses one video PES packet at byte 14 of the sector. A start code may span packets, so the last
// seven bytes of the previous packet are joined to this one's first eight before the rest is
// searched. Rewritten aspect bytes go back into `sector`.
void ScanVideoPacket(uint8_t* sector, struAuthorVobSet& set, struAuthorVobu& vobu, int sectorNumber,
                     int previousVideoSector, AuthorVideoParser& parser)
{
    int payloadStart = 23 + sector[22];
    int end = 20 + static_cast<int>(AuthorGet16(sector + 18));
    if (end > AUTHOR_SECTOR) end = AUTHOR_SECTOR;
    if (payloadStart > end) payloadStart = end;
    int length = end - payloadStart;
    uint8_t* payload = sector + payloadStart;
    uint8_t window[15];

    // Rewritten bytes of the window's new part are copied back to the payload's start.
    parser.markOffset = payloadStart;
    // Too short for a full join: only as many positions as there are new bytes are tried, and the
    // carry is then cleared instead of refilled.
    if (length < 8)
    {
        std::memcpy(window, parser.window, 7);
        std::memset(window + 7, 0, 8);
        std::memcpy(window + 7, payload, static_cast<size_t>(length));
        parser.markBase = window + 7;
        parser.markLength = length;
        for (int i = 0; i < length; ++i) ParseVideoStartCode(window + i, set, previousVideoSector, vobu, parser);
        std::memcpy(payload, window + 7, static_cast<size_t>(length));
        parser.ResetWindow();
        parser.markLength = 0;
        return;
    }

    // The version may become known only after the sequence header that needed it: an MPEG-2
    // extension follows that header, and a first packet without one sets MPEG-1. The VOBU, parser
    // and mark count are saved so that the second parse does not count fields, references or marks
    // twice.
    int versionBefore = set.mpegVersion.value;
    const size_t marksBefore = set.aspectMarks.size();
    const struAuthorVobu vobuBefore = vobu;
    const AuthorVideoParser parserBefore = parser;
    for (int run = 0; run < 2; ++run)
    {
        std::memcpy(window, parser.window, 7);
        std::memcpy(window + 7, payload, 8);
        parser.markBase = window + 7;
        parser.markLength = 8;
        // Positions 0 to 6 start in the previous packet and 7 is this payload's first byte, so the
        // picture before them ended in the previous video sector. A header's rewritten byte is at
        // i + 7, hence in the new part.
        for (int i = 0; i < 8; ++i) ParseVideoStartCode(window + i, set, previousVideoSector, vobu, parser);
        std::memcpy(payload, window + 7, 8);
        parser.markBase = payload;
        parser.markLength = length;
        // Position 0 was handled in the window. The last seven positions lack eight bytes, so they
        // wait for the next call through the saved window.
        for (int i = FindPrefix(payload, 1, length - 8); i >= 0; i = FindPrefix(payload, i + 1, length - 8))
            ParseVideoStartCode(payload + i, set, sectorNumber, vobu, parser);
        if (run > 0) break;
        if (!set.mpegVersion.value) set.mpegVersion.value = AUTHOR_MPEG1;
        if (set.mpegVersion.value == versionBefore) break;
        // The first sequence header has to be read knowing the version: parse the packet again.
        vobu = vobuBefore;
        parser = parserBefore;
        set.aspectMarks.resize(marksBefore);
    }
    parser.markLength = 0;
    std::memcpy(parser.window, sector + end - 7, 7);
}

// Must run after the last video packet of a VOBU. The seven carried bytes get no following packet,
// so they are parsed with zero padding, and a reference picture still pending ends here. The reset
// keeps the next VOBU from joining onto them.
void FinishVideoVobu(struAuthorVob& vob, struAuthorVobSet& set, int previousVideoSector, AuthorVideoParser& parser)
{
    if (vob.vobus.empty()) return;
    struAuthorVobu& vobu = vob.vobus.back();
    uint8_t window[15];
    std::memcpy(window, parser.window, 7);
    std::memset(window + 7, 0, 8);
    parser.markLength = 0; // nothing of this window is written out again
    for (int i = 0; i < 7; ++i) ParseVideoStartCode(window + i, set, previousVideoSector, vobu, parser);
    parser.ResetWindow();
    EndPendingReference(vobu, previousVideoSector, parser);
}

// MPEG-1 at 16:9 gives 3 for PAL and 6 otherwise. An unset aspect counts as 4:3 and an unset TV
// system as NTSC.
int AuthorDeclaredAspectCode(const struAuthorVobSet& set, bool mpeg1)
{
    bool wide = set.aspect.value == AUTHOR_ASPECT_16_9;
    if (mpeg1) return Mpeg1AspectCode(wide, set.tvSystem.value != AUTHOR_PAL);
    return wide ? 3 : 2;
}

// Takes channels and surround from one AC-3 frame header. Nothing changes unless all eight bytes
// are present and the sync word 0B 77 is at the offset.
void ParseAc3Header(int frameOffset, struAuthorStream& stream, const uint8_t* payload, int bytesLeft)
{
    if (frameOffset < 0 || frameOffset + 8 > bytesLeft) return;
    const uint8_t* h = payload + frameOffset;
    if (h[0] != 0x0B || h[1] != 0x77) return;
    int sampleRateCode = h[4] >> 6;
    if (sampleRateCode != 0) AuthorLog(AUTHOR_LOG_WARNING, "WARN: Unknown AC3 sample rate: %d\n", sampleRateCode);
    UpdateAttribute(stream.samplingRate, 1, "sampling rate", AuthorTables::samplingRate);
    int bsid = h[5] >> 3;
    if (bsid != 8 && bsid != 6) return;
    unsigned bits = (unsigned(h[6]) << 8) | h[7];
    int position = 16;
    auto take = [&](int count)
    {
        position -= count;
        return static_cast<int>((bits >> position) & ((1u << count) - 1));
    };
    // Optional two-bit fields stand before the LFE bit, and the mode tells which to consume. With
    // h[6] = 0xE1, mode 7 skips two of them, LFE reads 1 and the result is 5 + 1 = 6 channels.
    int acmod = take(3);
    if ((acmod & 1) && acmod != 1) take(2);
    if (acmod & 4) take(2);
    if (acmod == 2 && take(2) == 2) UpdateAttribute(stream.surround, 1, "surround", AuthorTables::surround);
    int lfe = take(1);
    static const int kChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};
    UpdateAttribute(stream.channels, kChannels[acmod] + lfe, "number of channels", AuthorTables::channels);
}

void ParseLpcmHeader(struAuthorStream& stream, const uint8_t* lpcmHeader)
{
    int h = lpcmHeader[1];
    int quantization = h >> 6;
    // Quantization 3 leaves the attribute alone. A header byte of 0x01 means 16 bits, 48 kHz and
    // two channels.
    if (quantization < 3)
        UpdateAttribute(stream.quantization, quantization + 1, "audio quantization", AuthorTables::quantization);
    UpdateAttribute(stream.samplingRate, (h & 0x10) ? 2 : 1, "sampling rate", AuthorTables::samplingRate);
    UpdateAttribute(stream.channels, (h & 7) + 1, "number of channels", AuthorTables::channels);
}

// Stream indexes come in blocks of eight: AC-3 from 0, MPEG from 8, LPCM from 16 and DTS from 24,
// with subpictures at 32 to 63. AudioOffset relies on this order. A packet of another kind returns
// stream -1, which AddTimelineEntry ignores.
AuthorPacketTiming ParseAudioPacket(const uint8_t* sector, struAuthorVob& vob, AuthorMpegAudioWalker walkers[8])
{
    AuthorPacketTiming timing;
    timing.start = timing.end = ReadPts(sector + 23);
    int streamId = sector[17];
    int end = 20 + static_cast<int>(AuthorGet16(sector + 18));
    if (end > AUTHOR_SECTOR) end = AUTHOR_SECTOR;
    int payloadStart = 23 + sector[22];
    if (payloadStart > end) payloadStart = end;
    int length = end - payloadStart;
    const uint8_t* payload = sector + payloadStart;

    if (streamId >= 0xC0 && streamId <= 0xC7)
    {
        timing.stream = 8 + (streamId & 7);
        AuthorMpegAudioWalker& walker = walkers[streamId & 7];
        // walker.offset is the next frame header's position from this payload's start; -1 to -3
        // means it began in the previous packet, whose last three bytes fill the gap. A header
        // without its four bytes here waits for the next packet.
        while (walker.offset + 4 <= length)
        {
            uint8_t h[4];
            for (int j = 0; j < 4; ++j)
            {
                int index = walker.offset + j;
                h[j] = index < 0 ? walker.previous[3 + index] : payload[index];
            }
            int rateIndex = h[2] >> 4;
            bool valid = h[0] == 0xFF && (h[1] == 0xFC || h[1] == 0xFD) && ((h[2] >> 2) & 3) == 1 && rateIndex >= 1 &&
                         rateIndex <= 14 && (h[3] & 3) != 2;
            if (valid)
            {
                // A frame is 1152 samples, or 2160 ticks at 48 kHz. If its header started in the
                // previous packet, its time belongs to that packet's entry, and carry takes it
                // there.
                if (walker.offset < 0)
                    timing.carry += 2160;
                else
                    timing.end += 2160;
                // At 48 kHz a Layer II frame has 3 bytes per kbit/s plus padding: rate index 10 is
                // 192 kbit/s, so 576 bytes.
                walker.offset += 3 * kMpegAudioKbits[rateIndex] + ((h[2] >> 1) & 1);
            }
            else
            {
                walker.offset += 1;
            }
        }
        walker.offset -= length;
        // Keep the stream's last 3 bytes (from earlier packets too when this one is shorter).
        uint8_t joined[6];
        std::memcpy(joined, walker.previous, 3);
        int kept = length < 3 ? length : 3;
        std::memcpy(joined + 3, payload + length - kept, static_cast<size_t>(kept));
        std::memcpy(walker.previous, joined + kept, 3);
        UpdateAttribute(vob.streams[timing.stream].samplingRate, 1, "sampling rate", AuthorTables::samplingRate);
        return timing;
    }

    if (streamId != 0xBD) return timing;
    int subStream = length > 0 ? payload[0] : -1;
    int frames = PayloadByte(payload, length, 1);
    int firstAccessUnit = (PayloadByte(payload, length, 2) << 8) | PayloadByte(payload, length, 3);
    if (subStream >= 0x80 && subStream <= 0x87)
    {
        timing.stream = subStream & 7;
        // An AC-3 frame is 1536 samples, which is 32 ms or 2880 ticks.
        timing.end = timing.start + frames * 2880;
        // The access unit pointer counts from 1 at the byte after the four-byte header. A pointer
        // of 0 gives offset 3, its own zero low byte, which fails the sync test.
        ParseAc3Header(4 + firstAccessUnit - 1, vob.streams[timing.stream], payload, length);
    }
    else if (subStream >= 0x88 && subStream <= 0x8F)
    {
        // DTS packets get no duration here; AddTimelineEntry ends each at the next one's start.
        timing.stream = 24 + (subStream & 7);
    }
    else if (subStream >= 0xA0 && subStream <= 0xA7)
    {
        timing.stream = 16 + (subStream & 7);
        timing.end = timing.start + frames * 150;
        if (length >= 6) ParseLpcmHeader(vob.streams[timing.stream], payload + 4);
    }
    else if (subStream >= 0x20 && subStream <= 0x3F)
    {
        timing.stream = subStream;
    }
    else
    {
        AuthorLog(AUTHOR_LOG_WARNING, "WARN: Invalid audio channel %d\n", -1);
    }
    return timing;
}

namespace
{
void LogTimes(int32_t previousStart, int32_t previousEnd, int32_t start, int32_t end)
{
    auto whole = [](int32_t t)
    {
        return static_cast<int>(t / 90000);
    };
    auto part = [](int32_t t)
    {
        return static_cast<int>((t / 90) % 1000);
    };
    AuthorLog(AUTHOR_LOG_WARNING, "WARN: Previous sector: %d.%03d - %d.%03d", whole(previousStart), part(previousStart),
              whole(previousEnd), part(previousEnd));
    AuthorLog(AUTHOR_LOG_WARNING, "\nWARN: Current sector: %d.%03d - %d.%03d\n", whole(start), part(start), whole(end),
              part(end));
}
} // namespace

// Settles the previous entry before appending, so that an audio entry ends exactly where the next
// one starts. An end of 2880 followed by a start of 5760 is logged and stretched to 5760; an end
// past the new start is cut back to it.
void AddTimelineEntry(struAuthorVob& vob, const AuthorPacketTiming& timing, int sector)
{
    if (timing.stream < 0 || timing.stream >= AUTHOR_STREAM_COUNT) return;
    std::vector<struAuthorTimelineEntry>& timeline = vob.streams[timing.stream].timeline;
    if (!timeline.empty())
    {
        struAuthorTimelineEntry& previous = timeline.back();
        if (timing.stream >= 24 && timing.stream < 32)
            previous.end = timing.start;
        else
            previous.end += timing.carry;
        // Gaps are normal between subpictures, so only streams below 32 are tested for them.
        if (previous.end < timing.start && timing.stream < AUTHOR_AUDIO_STREAMS)
        {
            AuthorLog(AUTHOR_LOG_WARNING, "WARN: Discontinuity in audio channel %d; please remultiplex input.\n",
                      timing.stream);
            LogTimes(previous.start, previous.end, timing.start, timing.end);
            previous.end = timing.start;
        }
        else if (previous.end > timing.start)
        {
            AuthorLog(AUTHOR_LOG_WARNING, "WARN: Audio pts for channel %d moves backwards; please remultiplex input.\n",
                      timing.stream);
            LogTimes(previous.start, previous.end, timing.start, timing.end);
            previous.end = timing.start;
        }
    }
    timeline.push_back({timing.start, timing.end, sector});
}
