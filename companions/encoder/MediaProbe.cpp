/*
 * Runs ffprobe on a media file, parses its report into a ProbeResult and copies that into the
 * fixed-size record for the program. ProbeMedia leads: ParseProbeOutput reads the report, and when
 * the length is missing or only estimated, CountStreamLengths runs ffprobe again to list the
 * packets and measure it, both within one time limit. A file that is not readable media still
 * counts as a finished probe; false means that the tool could not start, run or finish.
 * FillMediaInfo works on the finished result alone and starts no tool.
 */
#include "companions/encoder/MediaProbe.h"
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace
{

// How often a count's listing is looked at for the stretches it has listed.
const DWORD kStretchLookMs = 500;

// Reads "a/b" or "a:b" as a ratio; 0 when either part is 0 or missing.
double Ratio(const std::string& text, char separator)
{
    // "30000/1001" gives about 29.97 and "0/0", ffprobe's unknown rate, gives 0. Text without the
    // separator is read as a plain number, so "25" gives 25.
    size_t at = text.find(separator);
    if (at == std::string::npos) return atof(text.c_str());
    double a = atof(text.substr(0, at).c_str());
    double b = atof(text.substr(at + 1).c_str());
    return (a > 0 && b > 0) ? a / b : 0.0;
}

// Undoes the quoting of ffprobe's flat format, where text values stand in quotes with backslash
// escapes and numbers stand bare. Text that is not enclosed in quotes comes back unchanged.
std::string Unquote(const std::string& value)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return value;
    std::string text;
    for (size_t i = 1; i + 1 < value.size(); ++i)
    {
        char c = value[i];
        // The bound keeps the escaped character in front of the closing quote; a backslash with
        // only that quote after it is copied as it is.
        if (c == '\\' && i + 2 < value.size())
        {
            char next = value[++i];
            switch (next)
            {
                case 'n': text += '\n'; break;
                case 't': text += '\t'; break;
                case 'r': text += '\r'; break;
                default: text += next; break;
            }
        }
        else
        {
            text += c;
        }
    }
    return text;
}

// A value that ffprobe does not know becomes 0, which the code below treats as missing.
double Number(const std::string& text)
{
    if (text.empty() || text == "N/A") return 0.0;
    return atof(text.c_str());
}

// "HH:MM:SS.fraction", as Matroska tags give a stream's length; 0 for any other text.
double ClockSeconds(const std::string& text)
{
    // "01:02:03.500000000" gives 3600 + 120 + 3.5 = 3723.5. All three parts must be read, or the
    // text is no clock time.
    int hours = 0, minutes = 0;
    double seconds = 0;
    if (sscanf(text.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds) != 3 || hours < 0 || minutes < 0 || seconds < 0)
        return 0.0;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

// The last line of the tool's output that says something (ffprobe ends with the reason it
// failed), at most 300 characters.
std::string LastLine(const std::string& output)
{
    // Trailing line breaks and blanks are passed over first, so the search for the line's start
    // does not stop at the output's final line break.
    size_t end = output.find_last_not_of("\r\n ");
    if (end == std::string::npos) return std::string();
    size_t start = output.find_last_of('\n', end);
    start = start == std::string::npos ? 0 : start + 1;
    return output.substr(start, std::min<size_t>(end + 1 - start, 300));
}

// Clears the whole field before copying, so no old characters stay behind the text. At most count
// - 1 characters are copied, which leaves the last one as terminator; longer text is cut.
void SetText(wchar_t* field, size_t count, const std::wstring& text)
{
    memset(field, 0, count * sizeof(wchar_t));
    wcsncpy(field, text.c_str(), count - 1);
}
// The field must be a real array: for a pointer, sizeof would give the pointer's size and a wrong
// count.
#define SET_FIELD(field, text) SetText(field, sizeof(field) / sizeof(field[0]), text)

std::wstring Wide(const std::string& text) { return Utf8ToWide(text); }

// Cuts the result at 255 characters. The terminator is set by hand because _vsnwprintf leaves it
// out when the text fills the count.
std::wstring Format(const wchar_t* format, ...)
{
    wchar_t buffer[256];
    va_list args;
    va_start(args, format);
    _vsnwprintf(buffer, 255, format, args);
    va_end(args);
    buffer[255] = 0;
    return buffer;
}

std::wstring DurationText(double seconds)
{
    if (seconds < 0) seconds = 0;
    long long ms = static_cast<long long>(seconds * 1000.0 + 0.5);
    return Format(L"%02lld:%02lld:%02lld.%03lld", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
}

// 128000 gives "128 Kbps". An unknown bitrate gives empty text rather than a zero that looks
// measured.
std::wstring BitrateText(double bitsPerSecond)
{
    if (bitsPerSecond <= 0) return L"";
    return Format(L"%d Kbps", static_cast<int>(bitsPerSecond / 1000.0 + 0.5));
}

// Any known order other than "progressive" names a field order, and so means interlaced.
std::wstring ScanType(const std::string& fieldOrder)
{
    if (fieldOrder.empty() || fieldOrder == "unknown") return L"";
    return fieldOrder == "progressive" ? L"Progressive" : L"Interlaced";
}

std::wstring ScanOrder(const std::string& fieldOrder)
{
    if (fieldOrder == "tt" || fieldOrder == "tb") return L"Top Field First";
    if (fieldOrder == "bb" || fieldOrder == "bt") return L"Bottom Field First";
    return L"";
}

} // namespace

// Prefers the average rate and turns to the base rate when the average is unknown or above 1000:
// "0/0" with a base of "25/1" gives 25. The result is 0 when neither is usable.
double ProbeStream::FrameRate() const
{
    double rate = Ratio(averageRate, '/');
    if (rate <= 0 || rate > 1000) rate = Ratio(baseRate, '/');
    return (rate > 0 && rate <= 1000) ? rate : 0.0;
}

// The stated aspect wins. Without one, such as "0:1", it is worked out from the pixels: 720x576
// with a sample aspect of 16:15 gives 1.25 * 1.0667 = 1.333. An unknown sample aspect counts as
// square pixels.
double ProbeStream::DisplayAspect() const
{
    double aspect = Ratio(displayAspect, ':');
    if (aspect > 0) return aspect;
    if (width > 0 && height > 0)
    {
        double sar = Ratio(sampleAspect, ':');
        return (sar > 0 ? sar : 1.0) * width / height;
    }
    return 0.0;
}

// Judges by the codec name that ffprobe reported; nothing is decoded here.
bool ProbeStream::Decodable() const { return !codec.empty() && codec != "unknown" && codec != "none"; }

// Takes the first usable stream in the result's order. Attached pictures, such as cover art, are
// passed over, or a music file would count as video. The pointer refers into `streams` and is
// valid only while that vector is unchanged.
const ProbeStream* ProbeResult::Video() const
{
    for (const ProbeStream& stream : streams)
        if (stream.type == "video" && !stream.attachedPicture && stream.width > 0 && stream.height > 0 &&
            stream.Decodable())
            return &stream;
    return nullptr;
}

// The pointers refer into `streams`, as with Video(). A position in this list is not the
// container's stream index: undecodable and non-audio streams are left out, so with video at 0 and
// sound at 1, entry 0 has index 1.
std::vector<const ProbeStream*> ProbeResult::Audio() const
{
    std::vector<const ProbeStream*> audio;
    for (const ProbeStream& stream : streams)
        if (stream.type == "audio" && stream.Decodable()) audio.push_back(&stream);
    return audio;
}

// Also counts streams that cannot be decoded, which Video() and Audio() leave out, so the two
// views can differ.
int ProbeResult::MediaStreamCount() const
{
    int count = 0;
    for (const ProbeStream& stream : streams)
        if ((stream.type == "video" && !stream.attachedPicture) || stream.type == "audio") ++count;
    return count;
}

// Returns a position in Audio(), not a stream index. It is 0 both when no track is marked default
// and when there is no audio at all, so a caller must check for an empty list before using it.
int ProbeResult::DefaultAudioIndex() const
{
    std::vector<const ProbeStream*> audio = Audio();
    for (size_t i = 0; i < audio.size(); ++i)
        if (audio[i]->isDefault) return static_cast<int>(i);
    return 0;
}

// Starts from an empty result, so nothing of an earlier probe survives. Lines without '=' and
// unknown keys are skipped, which lets the tool's warnings stand between the report's lines. A
// typical line is streams.stream.1.codec_name="aac".
bool ParseProbeOutput(const std::string& text, ProbeResult& result)
{
    result = ProbeResult();
    // Keyed by the number in the line's key: the lines of a stream gather in one entry, and the
    // entries come out in number order.
    std::map<int, ProbeStream> streams;
    std::map<int, double> taggedLengths;
    size_t position = 0;
    while (position < text.size())
    {
        size_t end = text.find('\n', position);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(position, end - position);
        position = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only the first '=' separates; later ones belong to the value.
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        std::string value = Unquote(line.substr(equals + 1));

        if (key.compare(0, 7, "format.") == 0)
        {
            std::string name = key.substr(7);
            if (name == "format_name")
                result.formatName = value;
            else if (name == "format_long_name")
                result.formatLong = value;
            else if (name == "duration")
                result.duration = Number(value);
            else if (name == "start_time")
                result.startTime = Number(value);
            else if (name == "size")
                result.size = Number(value);
            else if (name == "bit_rate")
                result.bitRate = Number(value);
            else if (name == "probe_score")
                result.probeScore = atoi(value.c_str());
            continue;
        }
        if (key.compare(0, 15, "streams.stream.") != 0) continue;
        std::string rest = key.substr(15);
        // Only the first dot ends the number, because names can hold dots themselves:
        // "1.disposition.default" is stream 1 with the name "disposition.default".
        size_t dot = rest.find('.');
        if (dot == std::string::npos) continue;
        int number = atoi(rest.substr(0, dot).c_str());
        std::string name = rest.substr(dot + 1);
        // The first key seen for a number creates its stream, even if that key is not used below.
        ProbeStream& stream = streams[number];
        if (name == "index")
            stream.index = atoi(value.c_str());
        else if (name == "codec_type")
            stream.type = value;
        else if (name == "codec_name")
            stream.codec = value;
        else if (name == "codec_long_name")
            stream.codecLong = value;
        else if (name == "profile")
            stream.profile = value;
        else if (name == "pix_fmt")
            stream.pixelFormat = value;
        else if (name == "field_order")
            stream.fieldOrder = value;
        else if (name == "sample_aspect_ratio")
            stream.sampleAspect = value;
        else if (name == "display_aspect_ratio")
            stream.displayAspect = value;
        else if (name == "avg_frame_rate")
            stream.averageRate = value;
        else if (name == "r_frame_rate")
            stream.baseRate = value;
        else if (name == "channel_layout")
            stream.channelLayout = value;
        else if (name == "id")
            stream.id = value;
        else if (name == "width")
            stream.width = atoi(value.c_str());
        else if (name == "height")
            stream.height = atoi(value.c_str());
        else if (name == "channels")
            stream.channels = atoi(value.c_str());
        else if (name == "sample_rate")
            stream.sampleRate = atoi(value.c_str());
        else if (name == "bit_rate")
            stream.bitRate = Number(value);
        else if (name == "start_time")
            stream.startTime = Number(value);
        else if (name == "duration")
            stream.duration = Number(value);
        else if (name == "disposition.default")
            stream.isDefault = atoi(value.c_str()) != 0;
        else if (name == "disposition.attached_pic")
            stream.attachedPicture = atoi(value.c_str()) != 0;
        else if (name == "tags.language")
            stream.language = value;
        else if (name.compare(0, 13, "tags.DURATION") == 0) // "DURATION" or "DURATION-<language>"
            taggedLengths[number] = ClockSeconds(value);
    }
    for (auto& entry : streams)
    {
        // The tag only fills in for a missing duration. Applying it after all lines are read makes
        // the order of the two in the report unimportant.
        if (entry.second.duration <= 0 && taggedLengths.count(entry.first))
            entry.second.duration = taggedLengths[entry.first];
        result.streams.push_back(entry.second);
    }
    // When the container states no length, the longest stream stands for it. It stays 0 if no
    // stream has one either, which makes ProbeMedia count the packets.
    if (result.duration <= 0)
    {
        for (const ProbeStream& stream : result.streams) result.duration = std::max(result.duration, stream.duration);
    }
    // One decodable stream is enough, so a file with sound only is readable; a recognised
    // container with nothing decodable in it is not.
    result.readable = !result.formatName.empty() && (result.Video() != nullptr || !result.Audio().empty());
    return result.readable;
}

// The return value tells whether the probe ran to its end, not whether the file is media: the
// caller must look at `result.readable` as well. `error` can be set even when true is returned.
bool ProbeMedia(const ProxySettings& settings, const std::wstring& file, ProbeResult& result, std::wstring& error,
                const volatile LONG* cancel, unsigned long timeoutMs, const std::function<void()>& onStretch)
{
    result = ProbeResult();
    const ULONGLONG started = GetTickCount64();
    std::unique_ptr<CToolProcess> process = CToolHost::CreateShortRun();
    // Warnings too: the one that the stated length is an estimate. ffprobe says them while it
    // opens the file, before it writes any of its report.
    std::vector<std::wstring> args = {
        L"-v", L"warning", L"-of", L"flat", L"-show_format", L"-show_streams", CToolHost::ToolPath(file)};
    if (!process->Start(settings.ffprobe, args))
    {
        const std::wstring why = process->FailureText();
        error = L"cannot start " + settings.ffprobe + (why.empty() ? L"" : L": " + why);
        return false;
    }
    if (!process->WaitFor(timeoutMs, cancel))
    {
        // Waited for at most TOOL_END_BOUND_MS as the run goes (its end).
        process->Kill();
        error = L"probe did not finish";
        // Set only when time ran out; a cancelled probe says nothing about how long the file takes
        // to read.
        result.readingUnfinished = cancel == nullptr || *cancel == 0;
        return false;
    }
    int code = process->ExitCode();
    // 126 and 127 are the shell's statuses for a command that cannot be executed or was not found.
    // Together with -1 they are reported as a failure to run the tool, so that a missing ffprobe
    // is not taken for an unreadable file.
    if (code == 126 || code == 127 || code == -1)
    {
        const std::wstring why = process->FailureText();
        error = L"cannot run " + settings.ffprobe + (why.empty() ? L"" : L": " + why);
        return false;
    }
    const std::string output = process->Output();
    // After a failing status the result stays as it was reset above. The return value can be
    // ignored because `readable` holds the same answer.
    if (code == 0) ParseProbeOutput(output, result);
    // Not an error of the probe (the file is simply not readable media), but the reason is kept
    // for whoever wants to say why.
    if (!result.readable)
    {
        // Damage needs both a failing status and a complaint from a format reader. A file that
        // ffprobe opened normally but that holds nothing decodable is unreadable, not damaged.
        result.damaged = code != 0 && SaysContainerDamaged(output);
        error = L"ffprobe ended with status " + std::to_wstring(code) + L": " + Utf8ToWide(LastLine(output));
        return true;
    }
    // A length estimated from the bitrate can be far off when the bitrate varies, so it is
    // measured like a missing one.
    if (result.duration <= 0 || SaysLengthEstimated(output))
    {
        // The count gets only what the first run left: with a limit of 30000 ms and 12000 spent,
        // 18000 remain. The comparison comes first because the unsigned difference would wrap once
        // the limit is passed.
        const ULONGLONG spent = GetTickCount64() - started;
        bool outOfTime = spent >= timeoutMs;
        if (!outOfTime)
            CountStreamLengths(settings, file, result, cancel, static_cast<unsigned long>(timeoutMs - spent),
                               &outOfTime, onStretch);
        // A count that fails still leaves a usable probe with the length the report gave. This
        // flag tells that time was the reason; a cancel during the count leaves it false.
        result.countUnfinished = outOfTime;
    }
    return true;
}

// Looks for a message that came from a format or codec reader, which means the file was recognised
// but could not be read properly. When the format was only guessed, such complaints prove nothing.
bool SaysContainerDamaged(const std::string& toolOutput)
{
    // A guessed format: "Format <name> detected only with low score of <n>, misdetection possible!"
    if (toolOutput.find("misdetection possible") != std::string::npos) return false;
    size_t position = 0;
    while (position < toolOutput.size())
    {
        size_t end = toolOutput.find('\n', position);
        if (end == std::string::npos) end = toolOutput.size();
        const std::string line = toolOutput.substr(position, end - position);
        position = end + 1;
        // A reader's words begin "[<name> @ 0x<address>] "; the file layer's are no reader's.
        const size_t at = line.find(" @ 0x");
        // The address must stand inside the leading brackets. "[mov,mp4 @ 0x55d0] moov atom not
        // found" passes and yields the name "mov,mp4"; a line that starts with the file's path, or
        // has the address only after the closing bracket, is skipped.
        if (line.empty() || line[0] != '[' || at == std::string::npos || line.find(']') < at) continue;
        const std::string name = line.substr(1, at - 1);
        if (name != "file" && name != "AVIOContext" && name != "NULL") return true;
    }
    return false;
}

// Depends on ffmpeg's exact wording and on ProbeMedia asking for warnings: at the level "error"
// this line would not be printed and estimates would pass as real lengths.
bool SaysLengthEstimated(const std::string& toolOutput)
{
    return toolOutput.find("Estimating duration from bitrate") != std::string::npos;
}

// Reads one packet a line, as CountStreamLengths asks for them:
// "stream_index=0|pts_time=1.000|dts_time=0.960|duration_time=0.040" covers 1.000 to 1.040 of
// stream 0. The fields may come in any order. The result is sorted by stream index, with one span
// for each stream listed.
std::vector<std::pair<int, PacketSpan>> ParsePacketSpans(const std::string& text)
{
    std::map<int, PacketSpan> spans;
    size_t position = 0;
    while (position < text.size())
    {
        size_t end = text.find('\n', position);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(position, end - position);
        position = end + 1;
        int stream = -1;
        double pts = 0, dts = 0, duration = 0;
        // Kept apart from the values because 0 is a valid time and cannot stand for "missing".
        bool hasPts = false, hasDts = false;
        size_t field = 0;
        while (field < line.size())
        {
            size_t bar = line.find('|', field);
            if (bar == std::string::npos) bar = line.size();
            const std::string item = line.substr(field, bar - field);
            field = bar + 1;
            const size_t equals = item.find('=');
            if (equals == std::string::npos) continue;
            const std::string key = item.substr(0, equals);
            std::string value = item.substr(equals + 1);
            while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
            const bool known = !value.empty() && value != "N/A";
            if (key == "stream_index" && known)
                stream = atoi(value.c_str());
            else if (key == "pts_time" && known)
            {
                pts = atof(value.c_str());
                hasPts = true;
            }
            else if (key == "dts_time" && known)
            {
                dts = atof(value.c_str());
                hasDts = true;
            }
            else if (key == "duration_time" && known)
                duration = std::max(0.0, atof(value.c_str()));
        }
        if (stream < 0) continue; // not a packet line (a warning of the tool)
        PacketSpan& span = spans[stream];
        // Summed before the time check, so that packets without any time still add to their
        // stream's length.
        span.summed += duration;
        if (!hasPts && !hasDts) continue;
        // The presentation time says when the packet is shown; the decoding time only stands in
        // when that is missing.
        const double at = hasPts ? pts : dts;
        // The first timed packet sets both ends. Comparing it with the initial values instead
        // could stretch a span that starts at 10 s back to 0.
        if (!span.timed)
        {
            span.start = at;
            span.end = at + duration;
            span.timed = true;
        }
        else
        {
            // Packets come in decoding order, so the last one listed need not end last. Frames of
            // 0.04 s at 0, 0.12 and 0.04 give the span 0 to 0.16.
            span.start = std::min(span.start, at);
            span.end = std::max(span.end, at + duration);
        }
    }
    return std::vector<std::pair<int, PacketSpan>>(spans.begin(), spans.end());
}

// Measures the lengths from the packets' times, without decoding them. `result` is changed only
// after the listing ended with status 0 and matched a known stream; on every false return it keeps
// its earlier lengths. `pOutOfTime` may be null and is written only when the run had to be
// stopped.
bool CountStreamLengths(const ProxySettings& settings, const std::wstring& file, ProbeResult& result,
                        const volatile LONG* cancel, unsigned long timeoutMs, bool* pOutOfTime,
                        const std::function<void()>& onStretch)
{
    std::unique_ptr<CToolProcess> process = CToolHost::CreateShortRun();
    // "p=0" leaves out the section name, so each line starts directly with a key that
    // ParsePacketSpans can match.
    const std::vector<std::wstring> args = {L"-v",
                                            L"error",
                                            L"-of",
                                            L"compact=p=0",
                                            L"-show_entries",
                                            L"packet=stream_index,pts_time,dts_time,duration_time",
                                            CToolHost::ToolPath(file)};
    if (!process->Start(settings.ffprobe, args)) return false;
    // The listing grows a line a packet: each look that finds it grown is a stretch counted.
    const ULONGLONG started = GetTickCount64();
    long long listed = 0;
    bool ended = false;
    // Waits in short slices so that growth can be reported in between. The last slice is cut to
    // fit: a limit of 1200 ms gives waits of about 500, 500 and 200.
    for (ULONGLONG spent = 0; spent < timeoutMs && !(cancel && *cancel); spent = GetTickCount64() - started)
    {
        if (process->WaitFor(static_cast<DWORD>(std::min<ULONGLONG>(kStretchLookMs, timeoutMs - spent)), cancel))
        {
            ended = true;
            break;
        }
        const long long size = process->OutputSize();
        // Called only when the output grew, so a tool that hangs reports no progress. The callback
        // may be empty.
        if (size > listed && onStretch) onStretch();
        listed = std::max(listed, size);
    }
    // What has ended is taken before the verdict.
    if (!ended && process->Finished()) ended = true;
    if (!ended)
    {
        // Waited for at most TOOL_END_BOUND_MS as the run goes (its end).
        process->Kill();
        // Tells a run stopped by the limit from one that the caller cancelled.
        if (pOutOfTime != nullptr) *pOutOfTime = cancel == nullptr || *cancel == 0;
        return false;
    }
    // A listing that broke off could give too short a length, so none of it is used.
    if (process->ExitCode() != 0) return false;
    const std::vector<std::pair<int, PacketSpan>> spans = ParsePacketSpans(process->Output());
    bool any = false;
    double start = 0, end = 0;
    for (const auto& entry : spans)
    {
        for (ProbeStream& stream : result.streams)
        {
            // Matched by ffprobe's stream index, not by the position in the vector.
            if (stream.index != entry.first) continue;
            const PacketSpan& span = entry.second;
            // Replaces a stated length too: counting takes place because the header's figures were
            // missing or estimated.
            stream.duration = span.Length();
            if (span.timed) stream.startTime = span.start;
            // A stream without times is taken to start at 0 and last for its summed durations.
            const double from = span.timed ? span.start : 0.0, to = from + span.Length();
            // `any` is still false for the first match, which then sets the bounds instead of
            // being compared with the initial zeros.
            start = any ? std::min(start, from) : from;
            end = any ? std::max(end, to) : to;
            any = true;
        }
    }
    if (!any) return false;
    // The file lasts from the earliest start to the latest end: video from 0.5 to 10.5 and audio
    // from 0 to 10 give 10.5 s, longer than either stream.
    result.duration = end - start;
    result.durationCounted = true;
    return true;
}

// ffprobe can name a format by a list of aliases, and only the first is compared: "matroska,webm"
// gives 5. The whole name must match, so "mpegts" is not caught by "mpeg". Formats outside the
// table give 99.
int ContainerIdOf(const std::string& formatName)
{
    std::string first = formatName.substr(0, formatName.find(','));
    static const std::pair<const char*, int> table[] = {
        {"avi", 1},  {"mpeg", 2},  {"mpegvideo", 2}, {"vob", 2},  {"mpegts", 3}, {"mov", 4},  {"matroska", 5},
        {"flv", 6},  {"ogg", 7},   {"wav", 8},       {"mp3", 9},  {"rm", 10},    {"dv", 11},  {"aac", 12},
        {"ac3", 13}, {"flac", 14}, {"au", 15},       {"amr", 16}, {"swf", 17},   {"nsv", 18}, {"gif", 19},
        {"m4v", 20}, {"h264", 21}, {"hevc", 22},     {"asf", 29},
    };
    for (const auto& entry : table)
        if (first == entry.first) return entry.second;
    return 99;
}

// The record is cleared first, so whatever is not set below reads as 0 or empty text. That
// requires it to remain plain data, without members that need a constructor.
void FillMediaInfo(const ProbeResult& probe, const std::wstring& path, struCMediaInfo& info)
{
    memset(&info, 0, sizeof(info));
    info.bSupported = probe.readable ? 1 : 0;
    info.bDamaged = !probe.readable && probe.damaged ? 1 : 0;
    SET_FIELD(info.detail.szPath, path);
    if (!probe.readable)
    {
        // What the file holds though none of it can be decoded: the program tells media that no
        // decoder reads from a file that holds no media at all.
        int video = 0, audio = 0;
        for (const ProbeStream& stream : probe.streams)
        {
            if (stream.type == "video" && !stream.attachedPicture) ++video;
            if (stream.type == "audio") ++audio;
        }
        // Limited to the detail record's maximum, as for readable files, though no stream entries
        // are filled in here.
        info.detail.nVideoStreams = std::min(video, MEDIA_DETAIL_MAX_VIDEO);
        info.detail.nAudioStreams = std::min(audio, MEDIA_DETAIL_MAX_AUDIO);
        return;
    }

    const ProbeStream* video = probe.Video();
    std::vector<const ProbeStream*> audio = probe.Audio();

    info.fFileSize = static_cast<float>(probe.size);
    info.dDuration = probe.duration;
    info.fStartTime = static_cast<float>(probe.startTime);
    info.nBitrate = static_cast<int>(probe.bitRate);
    info.nFileFormat = ContainerIdOf(probe.formatName);
    info.fProbeValue = static_cast<float>(probe.probeScore) / 100.0f;
    if (video)
    {
        info.bHasVideo = 1;
        info.fFrameRate = static_cast<float>(video->FrameRate());
        info.nWidth = video->width;
        info.nHeight = video->height;
        info.fAspect = static_cast<float>(video->DisplayAspect());
        SetRecordText(info.szSrcVideoCodec, video->codec.c_str());
    }
    // The limit also bounds the loop that writes nTrackIds.
    info.nAudioTracks = static_cast<int>(std::min<size_t>(audio.size(), 256));
    // A position in the track list; nTrackIds turns it into the stream index. With sound in
    // streams 1 and 2 and the second marked default, this is 1 and nTrackIds[1] is 2.
    info.nDefaultTrack = probe.DefaultAudioIndex();
    for (int i = 0; i < info.nAudioTracks; ++i) info.nTrackIds[i] = audio[i]->index;
    // The check is needed because the default track is 0 even without audio.
    if (!audio.empty()) SetRecordText(info.szSrcAudioCodec, audio[info.nDefaultTrack]->codec.c_str());

    struCMediaDetail& detail = info.detail;
    SET_FIELD(detail.szType, Wide(probe.formatLong.empty() ? probe.formatName : probe.formatLong));
    // Counts 1024 * 1024 bytes as a megabyte: 5242880 bytes give "5.00 MB".
    SET_FIELD(detail.szSize, Format(L"%.2f MB", probe.size / (1024.0 * 1024.0)));
    SET_FIELD(detail.szLength, DurationText(probe.duration));
    // Adding 0.5 rounds to the nearest millisecond, as DurationText does, so the number and the
    // text agree.
    detail.nDurationMs = static_cast<int>(probe.duration * 1000.0 + 0.5);
    SET_FIELD(detail.szBitrate, BitrateText(probe.bitRate));

    int videoCount = 0;
    for (const ProbeStream& stream : probe.streams)
    {
        // Unlike Video(), this also lists streams that cannot be decoded, so entries can exist
        // while bHasVideo is 0. Streams beyond the maximum are dropped.
        if (stream.type != "video" || stream.attachedPicture || videoCount >= MEDIA_DETAIL_MAX_VIDEO) continue;
        struCVideoStreamInfo& v = detail.videoStream[videoCount++];
        SET_FIELD(v.szIndex, Format(L"%d", stream.index));
        // Containers without stream ids leave this empty or "N/A"; the stream index then takes its
        // place.
        SET_FIELD(v.szID, Wide(stream.id.empty() || stream.id == "N/A" ? std::to_string(stream.index) : stream.id));
        SET_FIELD(v.szFormat, Wide(stream.codec));
        SET_FIELD(v.szProfile, Wide(stream.profile == "unknown" ? std::string() : stream.profile));
        SET_FIELD(v.szBitrate, BitrateText(stream.bitRate));
        SET_FIELD(v.szWidth, Format(L"%d pixels", stream.width));
        SET_FIELD(v.szHeight, Format(L"%d pixels", stream.height));
        double aspect = stream.DisplayAspect();
        // "0:1" is how ffprobe writes an unknown ratio. The computed value is shown then, such as
        // "1.333", and otherwise the stated text, such as "16:9".
        SET_FIELD(v.szAspect, stream.displayAspect.empty() || stream.displayAspect == "0:1"
                                  ? Format(L"%.3f", aspect)
                                  : Wide(stream.displayAspect));
        SET_FIELD(v.szFramerate, Format(L"%.3f fps", stream.FrameRate()));
        SET_FIELD(v.szScanType, ScanType(stream.fieldOrder));
        SET_FIELD(v.szScanOrder, ScanOrder(stream.fieldOrder));
    }
    detail.nVideoStreams = videoCount;

    int audioCount = 0;
    for (const ProbeStream* stream : audio)
    {
        if (audioCount >= MEDIA_DETAIL_MAX_AUDIO) break;
        struCAudioStreamInfo& a = detail.audioStream(audioCount++);
        SET_FIELD(a.szIndex, Format(L"%d", stream->index));
        SET_FIELD(a.szID, Wide(stream->id.empty() || stream->id == "N/A" ? std::to_string(stream->index) : stream->id));
        SET_FIELD(a.szFormat, Wide(stream->codec));
        SET_FIELD(a.szFormatInfo, Wide(stream->codecLong));
        SET_FIELD(a.szBitrate, BitrateText(stream->bitRate));
        SET_FIELD(a.szChannel, Format(stream->channels == 1 ? L"%d channel" : L"%d channels", stream->channels));
        SET_FIELD(a.szChannelPosition, Wide(stream->channelLayout));
        SET_FIELD(a.szSampleRate, Format(L"%d Hz", stream->sampleRate));
        // The delay is measured against the start of the file, not against zero: a track starting
        // at 1.48 s in a file starting at 1.40 s gives "80 ms". It is negative for a track that
        // starts earlier, and lround rounds both signs to the nearest value.
        SET_FIELD(a.szDelay,
                  Format(L"%d ms", static_cast<int>(std::lround((stream->startTime - probe.startTime) * 1000.0))));
        SET_FIELD(a.szLanguage, Wide(stream->language));
    }
    // Counts the entries filled in, which can be fewer than nAudioTracks because the two have
    // separate limits.
    detail.nAudioStreams = audioCount;
}
