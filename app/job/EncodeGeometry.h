#pragma once
// The pure arithmetic of an encode task: picture geometry (what the encoder scales the picture to,
// the frame it encodes, the crop it applies), the time range of a trimmed source, the split
// lengths, and the one set of picture and sound attributes every title of a DVD job shares.
// Nothing here touches a window, a file or a global, so each rule is tested as a table.
#include <afx.h>

// Sizes are rounded up to the next multiple of 4 (the encoder's macroblock-friendly step).
int RoundUpTo4(int nValue);

struct struEncodeGeometryInput
{
    int nWidth = 0; // the source's frame (0 x 0 for a source without a picture)
    int nHeight = 0;
    float fAspect = 0.0f; // the source's display aspect; outside (0.1, 10) it is not known
    BOOL bCropped = FALSE;
    RECT rcCrop = {0, 0, 0, 0}; // in source pixels
    CString strSizeText;        // the profile's size value: "Original" or "%dx%d"
    CString strAspectText;      // "Keep original aspect rate", "16:9", "4:3"
    int nVideoAspect = 0;       // the "Video Aspect" setting: 0 keep, 1 zoom to full screen
    int nProfileId = 0;         // 300 and above: audio-only formats
    BOOL bCombine = FALSE;
};

struct struEncodeGeometry
{
    CString strPictureSize; // "%dx%d" or "Original": the scaled (cropped) picture; empty for none
    CString strFrameSize;   // "%dx%d" or "Original": the encoded frame (borders when larger)
    CString strCrop;        // "w:h:left:top" or empty
    int nOutWidth = 0;
    int nOutHeight = 0;
};

struEncodeGeometry ComputeEncodeGeometry(const struEncodeGeometryInput& in);

// "%dx%d" parsed from the digits before and after the first "x"; FALSE for any other text.
BOOL ParseSizeText(const CString& strText, int& nWidth, int& nHeight);

// The task's time range. Untrimmed: start and end 0, length end - start. Trimmed: the encoder
// starts 0.3 s (a single-precision 0.3) early when the selection does not begin within 0.3 s.
struct struEncodeTimeRange
{
    double dLength = 0.0;
    double dStart = 0.0;
    double dEnd = 0.0;
};
struEncodeTimeRange ComputeEncodeTimeRange(BOOL bTrimmed, double dTrimStart, double dTrimEnd);

// Seconds per part for the "Split" setting (0 none, 1 600 s, 2 1,200 s, 3 2,400 s); 0 for an
// option outside the table.
int SplitSecondsForOption(int nSplitOption);

// One title set of a DVD holds one set of stream attributes, so every title of a DVD job is
// encoded to the same frame, frame rate, display aspect and sound, whatever its source looks like.
struct struDvdTitleFormat
{
    CString strSize;       // "720x576" (PAL) or "720x480" (NTSC)
    CString strFrameRate;  // "25" or "29.97"
    CString strAspect;     // "16:9" or "4:3"
    CString strSampleRate; // "48000"
    CString strChannels;   // the profile's "Mono", "Stereo" or "5.1"; "Stereo" for anything else
};
// tvModeText is the profile's current TV mode ("PAL" or "NTSC"); aspectText the profile's aspect;
// fJobAspect the display aspect of the job's first ticked source (used when the profile keeps the
// source's aspect, so that the disc takes the shape most of its titles are likely to have).
struDvdTitleFormat ComputeDvdTitleFormat(const CString& strTvModeText, const CString& strAspectText, float fJobAspect,
                                         const CString& strChannelsText);
