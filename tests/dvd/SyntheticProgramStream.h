// Builds small MPEG-2 program streams sector by sector for the authoring engine's tests:
// navigation packs, video packets with the headers of each picture type, MPEG audio, AC-3,
// LPCM and subpicture packets, with controllable clocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

class SyntheticProgramStream
{
public:
    // Clock reference of the next pack; each pack advances it by `scrStep`.
    int64_t scr = 1000;
    int64_t scrStep = 100;
    Bytes bytes;

    int SectorCount() const { return static_cast<int>(bytes.size() / 2048); }
    uint8_t* Sector(int index) { return bytes.data() + 2048 * static_cast<size_t>(index); }

    void Nav();
    // One pack with a PES packet of `streamId` holding `payload` (PTS/DTS when not negative);
    // the rest of the sector is a padding packet (or header stuffing for 1-5 bytes).
    void Pes(int streamId, const Bytes& payload, int64_t pts = -1, int64_t dts = -1);
    void Video(const Bytes& es, int64_t pts = -1, int64_t dts = -1) { Pes(0xE0, es, pts, dts); }
    void MpegAudio(int stream, const Bytes& es, int64_t pts) { Pes(0xC0 + stream, es, pts); }
    void Ac3(int stream, int frames, int firstAccessUnit, const Bytes& es, int64_t pts);
    void Lpcm(int stream, int frames, uint8_t header1, const Bytes& es, int64_t pts);
    void Subpicture(int stream, const Bytes& es, int64_t pts);
    void Padding();
    void Raw(const Bytes& sector);
    bool Save(const std::string& path) const;

    static void PutScr(uint8_t* pack, int64_t scr);
    static void PutTimestamp(uint8_t* field, int prefix, int64_t value);
    static int64_t GetTimestamp(const uint8_t* field);
    static int64_t GetScr(const uint8_t* pack);

    // Elementary-stream pieces.
    static Bytes SequenceHeader(int width, int height, int aspectCode, int rateCode);
    static Bytes SequenceExtension();
    static Bytes SequenceDisplayExtension(int videoFormat);
    static Bytes Gop();
    static Bytes Picture(int temporalReference, int type);
    static Bytes PictureCodingExtension(int structure = 3, bool repeatFirstField = false);
    static Bytes SequenceEnd();
    static Bytes Filler(size_t length);
    static Bytes MpegAudioFrame(int bitrateIndex = 12, bool padding = false);
    static Bytes Ac3Frame(int acmod, bool lfe, int surroundMode = 0, int bsid = 8, int sampleRateCode = 0);
};

Bytes operator+(Bytes a, const Bytes& b);

// A plain title: `vobus` VOBUs of closed GOPs of `framesPerVobu` frame pictures (I then P),
// each VOBU starting with a navigation pack, optionally with one audio pack per VOBU.
struct SimpleTitleOptions
{
    int vobus = 4;
    int framesPerVobu = 12;
    int width = 720, height = 576;
    int aspectCode = 2;  // MPEG-2: 2 is 4:3, 3 is 16:9
    int rateCode = 3;    // 25 frames per second
    int videoFormat = 1; // sequence display extension: 1 PAL, 2 NTSC, 0 none
    enum Audio
    {
        NONE,
        MPEG,
        AC3,
        LPCM
    } audio = NONE;
    int64_t firstPts = 45000;
    int64_t startScr = 1000;
    int leadingSectors = 0;  // packs before the first navigation pack
    bool sequenceEnd = true; // sequence end code in the last VOBU
    int fillerPerPicture = 300;
};
SyntheticProgramStream MakeSimpleTitle(const SimpleTitleOptions& options);
