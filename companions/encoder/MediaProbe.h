#pragma once
// Probing a media file with ffprobe and turning the result into the protocol's media record.
#include "protocol/EncoderProxyProtocol.h"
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
    std::string formatName, formatLong;
    double duration = 0, startTime = 0, size = 0, bitRate = 0;
    int probeScore = 0;
    std::vector<ProbeStream> streams;

    const ProbeStream* Video() const;              // the first real, decodable video stream (no cover art)
    std::vector<const ProbeStream*> Audio() const; // decodable audio streams in file order
    int DefaultAudioIndex() const;                 // index into Audio(), 0 when none is marked
    int MediaStreamCount() const;                  // video and audio streams, decodable or not
};

// Parses ffprobe's "flat" output (-show_format -show_streams).
bool ParseProbeOutput(const std::string& text, ProbeResult& result);

// How long a probe may take by default (a file whose reading never ends, such as a pipe, is given
// up then).
const unsigned long kProbeTimeoutMs = 60000;

// Runs ffprobe on `file`. Returns false only when the tool itself could not be run or did not end
// within `timeoutMs` (then `error` says why); an unreadable file gives true with result.readable
// false.
bool ProbeMedia(const ProxySettings& settings, const std::wstring& file, ProbeResult& result, std::wstring& error,
                const volatile LONG* cancel = nullptr, unsigned long timeoutMs = kProbeTimeoutMs);

// The container id reported for a format name (the first of ffprobe's comma-separated names).
int ContainerIdOf(const std::string& formatName);

// Fills the media record (zeroed first) from a probe.
void FillMediaInfo(const ProbeResult& probe, const std::wstring& path, struCMediaInfo& info);
