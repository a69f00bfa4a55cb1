// The arithmetic of an encode task as tables: picture geometry in its three cases, the time range
// of a trimmed source, the split lengths and the shared attributes of a DVD job's titles.
#include <gtest/gtest.h>
#include "app/job/EncodeGeometry.h"

namespace
{

const wchar_t kKeep[] = L"Keep original aspect rate";

// Whether the task crops, and what: the three crops the table needs.
struct CropSpec
{
    BOOL cropped;
    RECT rect;
};
const CropSpec kNoCrop = {FALSE, {0, 0, 0, 0}};
const CropSpec kNtscCrop = {TRUE, {8, 0, 712, 480}};
const CropSpec kEmptyCrop = {TRUE, {10, 10, 10, 10}};

struct GeometryCase
{
    int videoAspect;
    int profileId;
    BOOL combine;
    const wchar_t* sizeText;
    const wchar_t* aspectText;
    int width, height;
    float aspect;
    CropSpec crop;
    // expected
    const wchar_t* picture;
    const wchar_t* frame;
    const wchar_t* cropText;
    int outWidth, outHeight;
};

// The name on its own line, so that each case's values stay on one line.
struct GeometryRow
{
    const char* name;
    GeometryCase values;
};

// Each case: {zoom, profile, combine, size text, aspect text, source width, height, aspect, crop,
//             expected picture size, frame size, crop text, output width, height}
const GeometryRow kGeometry[] = {
    // The examples the encoder's geometry was designed with.
    {"keep aspect into 640x480: 16:9 PAL source gets borders",
     {0, 1, FALSE, L"640x480", kKeep, 720, 576, 1.7778f, kNoCrop, L"640x360", L"640x480", L"", 640, 480}},
    {"original size, square source: nothing to scale",
     {0, 1, FALSE, L"Original", kKeep, 640, 480, 1.3333f, kNoCrop, L"Original", L"Original", L"", 640, 480}},
    {"original size in combine mode: every input gets the first one's frame",
     {0, 1, TRUE, L"Original", kKeep, 640, 480, 1.3333f, kNoCrop, L"640x480", L"640x480", L"", 640, 480}},
    {"original size, anamorphic 16:9 source: fitted and rounded up to 4",
     {0, 1, FALSE, L"Original", kKeep, 720, 576, 1.7778f, kNoCrop, L"720x408", L"720x576", L"", 720, 576}},
    {"zoom, original size, cropped NTSC 4:3: crop stretched to the display shape",
     {1, 1, FALSE, L"Original", kKeep, 720, 480, 1.3333f, kNtscCrop, L"704x536", L"704x536", L"704:480:8:0", 704, 536}},
    {"audio profile: the source size is passed, the frame is the original",
     {0, 302, FALSE, L"Original", kKeep, 640, 480, 1.3333f, kNoCrop, L"640x480", L"Original", L"", 640, 480}},
    // Zoom to full screen.
    {"zoom into a profile size keeps the crop",
     {1, 1, FALSE, L"320x240", kKeep, 720, 480, 1.3333f, kNtscCrop, L"320x240", L"320x240", L"704:480:8:0", 320, 240}},
    {"zoom, original size, uncropped anamorphic source: display shape",
     {1, 1, FALSE, L"Original", kKeep, 720, 576, 1.7778f, kNoCrop, L"1024x576", L"1024x576", L"", 1024, 576}},
    {"zoom applies to audio profiles too",
     {1, 302, FALSE, L"Original", kKeep, 640, 480, 1.3333f, kNoCrop, L"640x480", L"640x480", L"", 640, 480}},
    // The general case.
    {"4:3 source into a 16:9 PAL frame: pillar box",
     {0, 1, FALSE, L"720x576", L"16:9", 640, 480, 1.3333f, kNoCrop, L"540x576", L"720x576", L"", 720, 576}},
    {"16:9 source into a 4:3 PAL frame: letter box",
     {0, 1, FALSE, L"720x576", L"4:3", 1280, 720, 1.7778f, kNoCrop, L"720x432", L"720x576", L"", 720, 576}},
    {"original size with a crop: the stretched crop is the frame",
     {0, 1, FALSE, L"Original", kKeep, 720, 480, 1.3333f, kNtscCrop, L"704x536", L"704x536", L"704:480:8:0", 704, 536}},
    {"an unknown display aspect is taken from the frame",
     {0, 1, FALSE, L"640x480", kKeep, 320, 240, 0.0f, kNoCrop, L"640x480", L"640x480", L"", 640, 480}},
    {"an empty crop rectangle crops nothing",
     {0, 1, FALSE, L"640x480", kKeep, 640, 480, 1.3333f, kEmptyCrop, L"640x480", L"640x480", L"", 640, 480}},
    {"an aspect text of no known shape keeps the source's shape",
     {0, 1, FALSE, L"640x480", L"Original", 720, 576, 1.7778f, kNoCrop, L"640x360", L"640x480", L"", 640, 480}},
    // A source without a picture with a video profile: no division by its zero size.
    {"audio-only source, sized video profile",
     {0, 1, FALSE, L"640x480", kKeep, 0, 0, 0.0f, kNoCrop, L"640x480", L"640x480", L"", 640, 480}},
    {"audio-only source, original size",
     {0, 1, FALSE, L"Original", kKeep, 0, 0, 0.0f, kNoCrop, L"Original", L"Original", L"", 0, 0}},
    {"audio-only source, zoom",
     {1, 1, FALSE, L"Original", kKeep, 0, 0, 0.0f, kNoCrop, L"Original", L"Original", L"", 0, 0}},
    // A source without a picture with an audio profile: no picture at all, whatever the zoom.
    {"audio-only source, audio profile",
     {0, 302, FALSE, L"Original", kKeep, 0, 0, 0.0f, kNoCrop, L"", L"Original", L"", 0, 0}},
    {"audio-only source, audio profile, zoom",
     {1, 300, FALSE, L"Original", kKeep, 0, 0, 0.0f, kNoCrop, L"", L"Original", L"", 0, 0}},
};

TEST(EncodeGeometry, PictureFrameAndCropFollowTheTable)
{
    for (const GeometryRow& row : kGeometry)
    {
        SCOPED_TRACE(row.name);
        const GeometryCase& c = row.values;
        struEncodeGeometryInput in;
        in.nWidth = c.width;
        in.nHeight = c.height;
        in.fAspect = c.aspect;
        in.bCropped = c.crop.cropped;
        in.rcCrop = c.crop.rect;
        in.strSizeText = c.sizeText;
        in.strAspectText = c.aspectText;
        in.nVideoAspect = c.videoAspect;
        in.nProfileId = c.profileId;
        in.bCombine = c.combine;
        const struEncodeGeometry out = ComputeEncodeGeometry(in);
        EXPECT_STREQ(c.picture, (LPCTSTR)out.strPictureSize);
        EXPECT_STREQ(c.frame, (LPCTSTR)out.strFrameSize);
        EXPECT_STREQ(c.cropText, (LPCTSTR)out.strCrop);
        EXPECT_EQ(c.outWidth, out.nOutWidth);
        EXPECT_EQ(c.outHeight, out.nOutHeight);
    }
}

TEST(EncodeGeometry, SizesRoundUpToMultiplesOfFour)
{
    const int cases[][2] = {{0, 0}, {1, 4}, {4, 4}, {405, 408}, {533, 536}, {536, 536}, {-3, 0}};
    for (const auto& c : cases) EXPECT_EQ(c[1], RoundUpTo4(c[0])) << c[0];
}

TEST(EncodeGeometry, SizeTextsParseOnlyTheirOwnForm)
{
    int w = -1, h = -1;
    EXPECT_TRUE(ParseSizeText(L"720x576", w, h));
    EXPECT_EQ(720, w);
    EXPECT_EQ(576, h);
    for (const wchar_t* text : {L"Original", L"x576", L"720x", L"", L"axb"})
        EXPECT_FALSE(ParseSizeText(text, w, h)) << text;
}

TEST(EncodeGeometry, TrimmedSourcesStartASingleFloatsThreeTenthsEarly)
{
    struct Row
    {
        BOOL trimmed;
        double start, end;
        double expectStart, expectEnd, expectLength;
    } rows[] = {
        {FALSE, 0.0, 0.0, 0.0, 0.0, 0.0},
        {FALSE, 3.0, 8.0, 0.0, 0.0, 5.0}, // untrimmed: the range goes unused, the length is still end - start
        {TRUE, 0.2, 5.0, 0.2, 5.0, 4.8},  // within 0.3 s of the start: no earlier start
        {TRUE, 0.3, 5.0, 0.3, 5.0, 4.7},
        {TRUE, 10.0, 20.0, 10.0 - 0.3f, 20.0, 20.0 - (10.0 - 0.3f)},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.trimmed << " " << r.start << ".." << r.end);
        const struEncodeTimeRange range = ComputeEncodeTimeRange(r.trimmed, r.start, r.end);
        EXPECT_DOUBLE_EQ(r.expectStart, range.dStart);
        EXPECT_DOUBLE_EQ(r.expectEnd, range.dEnd);
        EXPECT_DOUBLE_EQ(r.expectLength, range.dLength);
    }
    // The early start is the single-precision 0.3, not the double one.
    EXPECT_NE(9.7, ComputeEncodeTimeRange(TRUE, 10.0, 20.0).dStart);
}

TEST(EncodeGeometry, SplitOptionsGiveTheirLengths)
{
    const int rows[][2] = {{0, 0}, {1, 600}, {2, 1200}, {3, 2400}, {4, 0}, {-1, 0}};
    for (const auto& r : rows) EXPECT_EQ(r[1], SplitSecondsForOption(r[0])) << r[0];
}

TEST(EncodeGeometry, EveryDvdTitleSharesOneFormat)
{
    struct Row
    {
        const wchar_t* tv;
        const wchar_t* aspect;
        float firstAspect;
        const wchar_t* channels;
        const wchar_t* size;
        const wchar_t* rate;
        const wchar_t* outAspect;
        const wchar_t* outChannels;
    } rows[] = {
        {L"PAL", kKeep, 1.3333f, L"Stereo", L"720x576", L"25", L"4:3", L"Stereo"},
        {L"NTSC", kKeep, 1.7778f, L"Mono", L"720x480", L"29.97", L"16:9", L"Mono"},
        {L"PAL", L"16:9", 1.3333f, L"5.1", L"720x576", L"25", L"16:9", L"5.1"},
        {L"NTSC", L"4:3", 2.35f, L"Original", L"720x480", L"29.97", L"4:3", L"Stereo"},
        {L"pal", kKeep, 0.0f, L"", L"720x576", L"25", L"4:3", L"Stereo"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.tv << " " << r.firstAspect);
        const struDvdTitleFormat f = ComputeDvdTitleFormat(r.tv, r.aspect, r.firstAspect, r.channels);
        EXPECT_STREQ(r.size, (LPCTSTR)f.strSize);
        EXPECT_STREQ(r.rate, (LPCTSTR)f.strFrameRate);
        EXPECT_STREQ(r.outAspect, (LPCTSTR)f.strAspect);
        EXPECT_STREQ(L"48000", (LPCTSTR)f.strSampleRate);
        EXPECT_STREQ(r.outChannels, (LPCTSTR)f.strChannels);
    }
}

} // namespace
