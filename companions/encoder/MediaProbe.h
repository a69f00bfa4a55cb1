#pragma once
// Probing a media file with ffprobe and turning the result into the protocol's media record.
#include "protocol/Bounds.h"
#include "protocol/EncoderProxyProtocol.h"
#include <functional>
#include <string>
#include <vector>

struct ProxySettings;

struct ProbeStream
{
    int index = 0;
    std::string type; // "video", "audio", ...
    std::string codec, codecLong, profile, pixelFormat, fieldOrder;
    std::string sampleAspect, displayAspect, averageRate, baseRate, channelLayout, language, id;
    int width = 0, height = 0, channels = 0, sampleRate = 0;
    double bitRate = 0, startTime = 0, duration = 0;
    bool isDefault = false, attachedPicture = false;

    bool Decodable() const;       // the tool knows the stream's codec
    double FrameRate() const;     // 0 when unknown
    double DisplayAspect() const; // 0 when unknown
};

struct ProbeResult
{
    bool readable = false; // the file could be read and has a video or audio stream
    // Not readable, though the tool knew the container by its content: a media file that is
    // damaged (cut short, its index lost), not a file without media.
    bool damaged = false;
    std::string formatName, formatLong;
    double duration = 0, startTime = 0, size = 0, bitRate = 0;
    // The lengths were counted from the packets: the container stated none, or only an estimate
    // from the bitrate of its first frames (an MP3 of variable bitrate without a length header).
    bool durationCounted = false;
    // The lengths were to be counted, but the count did not end within the probe's time: those
    // stated (an estimate, or none) stay.
    bool countUnfinished = false;
    // The tool's first reading of the file did not end within the probe's time (ProbeMedia failed).
    bool readingUnfinished = false;
    int probeScore = 0;
    std::vector<ProbeStream> streams;

    const ProbeStream* Video() const;              // the first real, decodable video stream (no cover art)
    std::vector<const ProbeStream*> Audio() const; // decodable audio streams in file order
    int DefaultAudioIndex() const;                 // index into Audio(), 0 when none is marked
    int MediaStreamCount() const;                  // video and audio streams, decodable or not
};

// Parses ffprobe's "flat" output (-show_format -show_streams). A stream that states no length
// takes the one its Matroska tags give.
bool ParseProbeOutput(const std::string& text, ProbeResult& result);
// Whether the words of a tool that failed to open a file say that it knew the container by the
// file's content and could not read it: a reader named its trouble, and did not say that it only
// guessed the format (as from the name of a file without any container's marks).
bool SaysContainerDamaged(const std::string& toolOutput);
// Whether the tool's words say that the length it states is only an estimate.
bool SaysLengthEstimated(const std::string& toolOutput);

// What the packets of one stream cover, in seconds.
struct PacketSpan
{
    double start = 0, end = 0; // from the first packet's time to the last one's end
    double summed = 0;         // the packets' durations added up (for packets without times)
    bool timed = false;
    double Length() const { return timed ? end - start : summed; }
};
// Parses ffprobe's packet listing ("compact" output of stream_index, pts_time, dts_time and
// duration_time) into the span of each stream, by stream index.
std::vector<std::pair<int, PacketSpan>> ParsePacketSpans(const std::string& text);
// Counts the lengths of `file`'s streams from their packets into `result` (each stream's start
// and length, the file's length from the earliest start to the latest end). False when the tool
// failed, did not end within `timeoutMs` (then `*pOutOfTime` is set, when given) or listed no
// packet; `result` is then unchanged. `onStretch`, when given, is called for each stretch of
// packets the tool lists (a long count moves meanwhile).
bool CountStreamLengths(const ProxySettings& settings, const std::wstring& file, ProbeResult& result,
                        const volatile LONG* cancel, unsigned long timeoutMs, bool* pOutOfTime = nullptr,
                        const std::function<void()>& onStretch = std::function<void()>());

// Runs ffprobe on `file`. Returns false only when the tool itself could not be run or did not end
// within `timeoutMs` (then `error` says why); an unreadable file gives true with result.readable
// false. Where the container states no length, or only an estimate, the lengths are counted from
// the packets within the same time (`onStretch` as above); when that fails the stated values stay
// (and result.countUnfinished tells a count that ran out of time). A tool given up is asked to end
// and waited for at most TOOL_END_BOUND_MS more.
bool ProbeMedia(const ProxySettings& settings, const std::wstring& file, ProbeResult& result, std::wstring& error,
                const volatile LONG* cancel = nullptr, unsigned long timeoutMs = TOOL_PROBE_BOUND_MS,
                const std::function<void()>& onStretch = std::function<void()>());

// The container id reported for a format name (the first of ffprobe's comma-separated names).
int ContainerIdOf(const std::string& formatName);

// Fills the media record (zeroed first) from a probe.
void FillMediaInfo(const ProbeResult& probe, const std::wstring& path, struCMediaInfo& info);
