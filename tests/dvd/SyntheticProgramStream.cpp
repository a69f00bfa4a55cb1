/*
 * Builds small MPEG-2 program streams in memory as input for tests. Navigation, packet and padding
 * sectors take the current clock value and then advance it by scrStep, whereas Raw leaves the
 * clock alone; each of them appends exactly 2048 bytes, which keeps the stream aligned to sectors.
 * The static functions return pieces of elementary streams, to be joined with + and passed on as
 * payload. MakeSimpleTitle combines all this into a complete title, and Save writes the collected
 * bytes to a file.
 */
#include "SyntheticProgramStream.h"

#include <cstdio>
#include <cstring>

// The left operand is taken by value and extended, so the caller's own copy stays as it was.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void SyntheticProgramStream::PutScr(uint8_t* p, int64_t scr)
{
    p[0] = 0;
    p[1] = 0;
    p[2] = 1;
    p[3] = 0xBA;
    // The clock has 33 bits and wraps beyond them. It is stored in groups of 3, 15 and 15 bits,
    // each followed by a marker bit, so the groups don't line up with the bytes. 90000 gives 44 00
    // 16 FC 84.
    uint64_t v = static_cast<uint64_t>(scr) & 0x1FFFFFFFFull;
    p[4] = uint8_t(0x40 | ((v >> 27) & 0x38) | 0x04 | ((v >> 28) & 3));
    p[5] = uint8_t(v >> 20);
    p[6] = uint8_t(((v >> 12) & 0xF8) | 0x04 | ((v >> 13) & 3));
    p[7] = uint8_t(v >> 5);
    p[8] = uint8_t(((v << 3) & 0xF8) | 0x04);
    p[9] = 0x01;
    p[10] = 0x01;
    p[11] = 0x89;
    p[12] = 0xC3; // mux rate 25200, markers
    p[13] = 0xF8; // no stuffing
}

// Reverses PutScr: s points to the start of the pack header, and the marker bits and the clock
// extension are left out.
int64_t SyntheticProgramStream::GetScr(const uint8_t* s)
{
    return (int64_t((s[4] >> 3) & 7) << 30) | (int64_t(s[4] & 3) << 28) | (int64_t(s[5]) << 20) |
           (int64_t(s[6] >> 3) << 15) | (int64_t(s[6] & 3) << 13) | (int64_t(s[7]) << 5) | (s[8] >> 3);
}

void SyntheticProgramStream::PutTimestamp(uint8_t* f, int prefix, int64_t value)
{
    // The same 3, 15 and 15 bit groups, but here each marker is the lowest bit of its byte and the
    // prefix fills the top four bits. 3003 with prefix 2 gives 21 00 01 17 77.
    uint64_t v = static_cast<uint64_t>(value) & 0x1FFFFFFFFull;
    f[0] = uint8_t((prefix << 4) | ((v >> 29) & 0x0E) | 1);
    f[1] = uint8_t(v >> 22);
    f[2] = uint8_t(((v >> 14) & 0xFE) | 1);
    f[3] = uint8_t(v >> 7);
    f[4] = uint8_t(((v << 1) & 0xFE) | 1);
}

int64_t SyntheticProgramStream::GetTimestamp(const uint8_t* f)
{
    return (int64_t((f[0] >> 1) & 7) << 30) | (int64_t(f[1]) << 22) | (int64_t(f[2] >> 1) << 15) |
           (int64_t(f[3]) << 7) | (f[4] >> 1);
}

void SyntheticProgramStream::Nav()
{
    // Only the headers are filled in; the sector numbers and search pointers in PCI and DSI stay
    // zero.
    uint8_t s[2048] = {};
    PutScr(s, scr);
    // System header of 18 bytes after its length field: PCI then starts at byte 38.
    static const uint8_t system[24] = {0x00, 0x00, 0x01, 0xBB, 0x00, 0x12, 0x80, 0xC4, 0xE1, 0x00, 0xE1, 0xFF,
                                       0xB9, 0xE0, 0xE8, 0xB8, 0xC0, 0x20, 0xBD, 0xE0, 0x3A, 0xBF, 0xE0, 0x02};
    std::memcpy(s + 14, system, 24);
    static const uint8_t pci[6] = {0x00, 0x00, 0x01, 0xBF, 0x03, 0xD4};
    static const uint8_t dsi[6] = {0x00, 0x00, 0x01, 0xBF, 0x03, 0xFA};
    std::memcpy(s + 38, pci, 6);
    std::memcpy(s + 1024, dsi, 6);
    // The substream number of the DSI packet; that of the PCI packet, at byte 44, is 0 already.
    s[1030] = 1;
    bytes.insert(bytes.end(), s, s + 2048);
    scr += scrStep;
}

void SyntheticProgramStream::Pes(int streamId, const Bytes& payload, int64_t pts, int64_t dts)
{
    uint8_t s[2048] = {};
    PutScr(s, scr);
    scr += scrStep;
    // A negative time means that the field is absent, and a DTS counts only together with a PTS.
    int headerData = pts >= 0 ? (dts >= 0 ? 10 : 5) : 0;
    // One call makes one sector, and payload beyond the room is cut off: 2025 bytes fit without
    // timestamps, 2020 with a PTS, 2015 with both.
    size_t room = 2048 - 14 - 9 - static_cast<size_t>(headerData);
    size_t length = payload.size() < room ? payload.size() : room;
    size_t left = room - length;
    // A padding packet needs at least 6 bytes, so a gap of 1 to 5 is closed with stuffing in the
    // header instead. 2017 bytes with a PTS leave 3, and the header data length becomes 5 + 3 = 8.
    int stuffing = left > 0 && left < 6 ? static_cast<int>(left) : 0;
    uint8_t* p = s + 14;
    p[0] = 0;
    p[1] = 0;
    p[2] = 1;
    p[3] = uint8_t(streamId);
    // Counts what follows the length field: three flag and length bytes, the header data and the
    // payload.
    unsigned pesLength = static_cast<unsigned>(3 + headerData + stuffing + length);
    p[4] = uint8_t(pesLength >> 8);
    p[5] = uint8_t(pesLength);
    p[6] = 0x81;
    p[7] = uint8_t(pts >= 0 ? (dts >= 0 ? 0xC0 : 0x80) : 0);
    p[8] = uint8_t(headerData + stuffing);
    if (pts >= 0) PutTimestamp(p + 9, dts >= 0 ? 3 : 2, pts);
    if (dts >= 0) PutTimestamp(p + 14, 1, dts);
    std::memset(p + 9 + headerData, 0xFF, static_cast<size_t>(stuffing));
    uint8_t* data = p + 9 + headerData + stuffing;
    std::memcpy(data, payload.data(), length);
    size_t end = static_cast<size_t>(data - s) + length;
    // Larger gaps take a padding packet, whose leading zeros come from the cleared buffer. Exactly
    // 6 free bytes give one of length 0.
    if (end + 6 <= 2048)
    {
        s[end + 2] = 1;
        s[end + 3] = 0xBE;
        unsigned padding = static_cast<unsigned>(2048 - end - 6);
        s[end + 4] = uint8_t(padding >> 8);
        s[end + 5] = uint8_t(padding);
        std::memset(s + end + 6, 0xFF, padding);
    }
    bytes.insert(bytes.end(), s, s + 2048);
}

void SyntheticProgramStream::Ac3(int stream, int frames, int firstAccessUnit, const Bytes& es, int64_t pts)
{
    // The substream number comes first, then the frame count and the pointer to the first access
    // unit. Both go in as given and are not compared with es, so a test can also state values that
    // do not match.
    Bytes payload = {uint8_t(0x80 + stream), uint8_t(frames), uint8_t(firstAccessUnit >> 8), uint8_t(firstAccessUnit)};
    Pes(0xBD, payload + es, pts);
}

void SyntheticProgramStream::Lpcm(int stream, int frames, uint8_t header1, const Bytes& es, int64_t pts)
{
    Bytes payload = {uint8_t(0xA0 + stream), uint8_t(frames), 0, 4, 0x00, header1, 0x80};
    Pes(0xBD, payload + es, pts);
}

void SyntheticProgramStream::Subpicture(int stream, const Bytes& es, int64_t pts)
{
    Bytes payload = {uint8_t(0x20 + stream)};
    Pes(0xBD, payload + es, pts);
}

void SyntheticProgramStream::Padding()
{
    uint8_t s[2048];
    std::memset(s, 0xFF, sizeof(s));
    PutScr(s, scr);
    scr += scrStep;
    s[14] = 0;
    s[15] = 0;
    s[16] = 1;
    s[17] = 0xBE;
    // 14 bytes of pack header and 6 of packet header leave 2028 bytes, which the memset has
    // already filled.
    s[18] = uint8_t((2048 - 20) >> 8);
    s[19] = uint8_t(2048 - 20);
    bytes.insert(bytes.end(), s, s + 2048);
}

void SyntheticProgramStream::Raw(const Bytes& sector)
{
    Bytes s = sector;
    // Cuts or zero-fills to one sector, so that odd input cannot shift the sectors after it.
    s.resize(2048, 0);
    bytes.insert(bytes.end(), s.begin(), s.end());
}

bool SyntheticProgramStream::Save(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a failed write, and the result of closing counts too, because
    // buffered data may reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

Bytes SyntheticProgramStream::SequenceHeader(int width, int height, int aspectCode, int rateCode)
{
    // Width and height have 12 bits each and share the middle byte: 720 x 576 becomes 2D 02 40.
    return {0x00,
            0x00,
            0x01,
            0xB3,
            uint8_t(width >> 4),
            uint8_t(((width & 15) << 4) | (height >> 8)),
            uint8_t(height),
            uint8_t((aspectCode << 4) | rateCode),
            0x12,
            0x34,
            0x23,
            0x80};
}

Bytes SyntheticProgramStream::SequenceExtension()
{
    return {0x00, 0x00, 0x01, 0xB5, 0x14, 0x8A, 0x00, 0x01, 0x00, 0x00};
}

Bytes SyntheticProgramStream::SequenceDisplayExtension(int videoFormat)
{
    return {0x00, 0x00, 0x01, 0xB5, uint8_t(0x20 | (videoFormat << 1)), 0x2D, 0x00, 0x0A, 0x24, 0x00};
}

Bytes SyntheticProgramStream::Gop() { return {0x00, 0x00, 0x01, 0xB8, 0x00, 0x08, 0x00, 0x40}; }

Bytes SyntheticProgramStream::Picture(int temporalReference, int type)
{
    // The 10-bit temporal reference is split 8 to 2, with the type in the three bits after it:
    // reference 5 and type 2 give 01 57.
    return {0x00,
            0x00,
            0x01,
            0x00,
            uint8_t(temporalReference >> 2),
            uint8_t(((temporalReference & 3) << 6) | (type << 3) | 0x07),
            0xFF,
            0xF8};
}

Bytes SyntheticProgramStream::PictureCodingExtension(int structure, bool repeatFirstField)
{
    return {0x00, 0x00, 0x01, 0xB5, 0x8F, 0xFF, uint8_t(0xF0 | structure), uint8_t(0x80 | (repeatFirstField ? 2 : 0)),
            0x80};
}

Bytes SyntheticProgramStream::SequenceEnd() { return {0x00, 0x00, 0x01, 0xB7}; }

// The value is not zero, so filler can never form a start code.
Bytes SyntheticProgramStream::Filler(size_t length) { return Bytes(length, 0x55); }

Bytes SyntheticProgramStream::MpegAudioFrame(int bitrateIndex, bool padding)
{
    // At 48 kHz a Layer II frame takes 3 bytes per kbit/s, so index 10 with 192 kbit/s gives 576
    // bytes. The index must lie between 1 and 14: 0 leaves no room for the header written below,
    // and 15 is past the table.
    static const int kbits[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    Bytes frame(static_cast<size_t>(3 * kbits[bitrateIndex] + (padding ? 1 : 0)), 0x11);
    frame[0] = 0xFF;
    frame[1] = 0xFD;
    frame[2] = uint8_t((bitrateIndex << 4) | (1 << 2) | (padding ? 2 : 0));
    frame[3] = 0x44;
    return frame;
}

Bytes SyntheticProgramStream::Ac3Frame(int acmod, bool lfe, int surroundMode, int bsid, int sampleRateCode)
{
    Bytes frame(64, 0x22);
    frame[0] = 0x0B;
    frame[1] = 0x77;
    frame[2] = frame[3] = 0;
    frame[4] = uint8_t((sampleRateCode << 6) | 0x0E);
    frame[5] = uint8_t(bsid << 3);
    unsigned bits = 0;
    int used = 0;
    auto put = [&](unsigned value, int count)
    {
        bits = (bits << count) | (value & ((1u << count) - 1));
        used += count;
    };
    // The mix level and surround fields exist only for certain channel modes, so the position of
    // the LFE bit varies. Mode 7 with LFE gives 111 00 00 1, which is E1; mode 2 without LFE and
    // with surround mode 0 gives 40.
    put(static_cast<unsigned>(acmod), 3);
    if ((acmod & 1) && acmod != 1) put(0, 2);
    if (acmod & 4) put(0, 2);
    if (acmod == 2) put(static_cast<unsigned>(surroundMode), 2);
    put(lfe ? 1 : 0, 1);
    // Moves the collected bits to the top of the two bytes, where the first field has to start.
    bits <<= (16 - used);
    frame[6] = uint8_t(bits >> 8);
    frame[7] = uint8_t(bits);
    return frame;
}

SyntheticProgramStream MakeSimpleTitle(const SimpleTitleOptions& o)
{
    typedef SyntheticProgramStream S;
    S stream;
    stream.scr = o.startScr;
    for (int i = 0; i < o.leadingSectors; ++i) stream.Padding();
    // Frame duration in 90 kHz ticks. 23.976 frames per second would need 3753.75, so that one is
    // rounded down; rate codes other than 1 and 4 get the 3600 of 25 frames per second.
    const int64_t frameTicks = o.rateCode == 4 ? 3003 : o.rateCode == 1 ? 3753 : 3600;
    int64_t pts = o.firstPts;
    for (int v = 0; v < o.vobus; ++v)
    {
        stream.Nav();
        Bytes head = S::SequenceHeader(o.width, o.height, o.aspectCode, o.rateCode) + S::SequenceExtension();
        if (o.videoFormat) head = head + S::SequenceDisplayExtension(o.videoFormat);
        head = head + S::Gop();
        for (int f = 0; f < o.framesPerVobu; ++f)
        {
            Bytes picture = S::Picture(f, f == 0 ? 1 : 2) + S::PictureCodingExtension() +
                            S::Filler(static_cast<size_t>(o.fillerPerPicture));
            // The sequence and GOP headers precede the intra picture, so each VOBU can be decoded
            // from its start.
            if (f == 0) picture = head + picture;
            if (v == o.vobus - 1 && f == o.framesPerVobu - 1 && o.sequenceEnd) picture = picture + S::SequenceEnd();
            // The DTS of the first picture lies one frame before its PTS, so firstPts should be at
            // least one frame duration; otherwise the value turns negative, like the -1 passed for
            // the other pictures.
            stream.Video(picture, pts + frameTicks * f, f == 0 ? pts - frameTicks : -1);
            if (f == 0)
            {
                switch (o.audio)
                {
                    case SimpleTitleOptions::MPEG:
                        stream.MpegAudio(0, S::MpegAudioFrame() + S::MpegAudioFrame(), pts);
                        break;
                    case SimpleTitleOptions::AC3: stream.Ac3(0, 1, 1, S::Ac3Frame(2, false), pts); break;
                    case SimpleTitleOptions::LPCM: stream.Lpcm(0, 5, 0x01, Bytes(600, 0), pts); break;
                    default: break;
                }
            }
        }
        // Continues the time without a gap: 12 frames of 3600 ticks move the next VOBU by 43200.
        // The pack clock runs separately, by sectors written.
        pts += frameTicks * o.framesPerVobu;
    }
    return stream;
}
