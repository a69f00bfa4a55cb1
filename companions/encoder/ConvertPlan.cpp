/*
 * Turns one encode task and the probe results of its inputs into the argument list of an ffmpeg
 * run, plus the facts a caller needs to follow it: item end times, the streams carried, notes, and
 * the names to write. The small parsers first turn the task's free-text settings into numbers or
 * encoder names, and a text none of them can map ends the build with an error. BuildConvertPlan
 * then works in a fixed order: codecs and settings, geometry, time range, inputs, filter graph,
 * output options and file names. Later stages rely on earlier ones, since the graph names inputs
 * by their position in the arguments and the split step edits arguments already added.
 */
#include "companions/encoder/ConvertPlan.h"
#include "companions/encoder/ToolProcess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>

namespace
{

// Takes its text by value and changes that copy. The parsers here pair it with Trim, so settings
// compare without regard to case or outer blanks.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

std::wstring Trim(const std::wstring& text)
{
    // Spaces and tabs count as blank, line breaks do not. A text of blanks alone has no first
    // character to keep and comes back empty, which the callers treat like a missing setting.
    size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return std::wstring();
    size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

// "Original", "Auto", "Default" and empty all mean: keep what the source has.
bool MeansKeep(const std::wstring& text)
{
    // A prefix is enough for "keep", so "Keep original" matches, while the other words must match
    // whole. Callers ask this before parsing, and a setting that matches leaves its number at 0 or
    // its text empty, which later means that no option is written for it.
    std::wstring value = Lower(Trim(text));
    return value.empty() || value == L"original" || value == L"auto" || value == L"default" ||
           value.find(L"keep") == 0 || value == L"none";
}

std::wstring Num(double value)
{
    // Three decimals suit seconds, rates and volume factors alike: 12.5 becomes "12.500".
    // _snwprintf writes no terminator when the text fills its limit, so the last slot is kept for
    // the one set by hand.
    wchar_t text[64];
    _snwprintf(text, 63, L"%.3f", value);
    text[63] = 0;
    return text;
}

std::wstring Int(int value) { return std::to_wstring(value); }

// Rounds an odd positive size down, 853 to 852. A size of 1 becomes 0, so callers that need a real
// size also apply a lower bound of 2.
int Even(int value) { return value - (value % 2); }

// A file path as a filter option value inside a filter graph: escaped for the option parser,
// then quoted so that the graph parser hands the escapes on unchanged.
std::wstring FilterPathValue(const std::wstring& text)
{
    // Inside the quotes, backslashes and colons still need a backslash for the option parser,
    // which would otherwise end the value at the drive's colon: C:\a.srt becomes 'C\:\\a.srt'.
    std::wstring escaped = L"'";
    for (wchar_t c : text)
    {
        if (c == L'\'')
        {
            // The graph parser reduces this sequence to a backslash and a quote, and the option
            // parser then reduces that pair to the plain quote of the file name.
            escaped += L"'\\\\\\''"; // close the quote, an escaped quote for both levels, reopen
            continue;
        }
        if (c == L'\\' || c == L':') escaped += L'\\';
        escaped += c;
    }
    return escaped + L"'";
}

std::wstring AnsiToWide(const char* text, size_t limit)
{
    // The paths sit in fixed-size fields, so the length search stops at the field's limit even
    // when no terminator is found. An empty field returns early because MultiByteToWideChar treats
    // a length of 0 as an error.
    size_t length = strnlen(text, limit);
    if (!length) return std::wstring();
    // The first call measures and the second fills. With an explicit length no terminator is
    // counted or written, so the string is exactly as long as the path.
    int count = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    std::wstring wide(count, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), &wide[0], count);
    return wide;
}

bool ParseChannels(const std::wstring& text, int& channels)
{
    // "5.1" has to be matched by name before the digit branch, where _wtoi would stop at the point
    // and give 5 instead of 6. Plain counts such as "2 channels" go through that branch.
    std::wstring value = Lower(Trim(text));
    if (value == L"mono")
        channels = 1;
    else if (value == L"stereo")
        channels = 2;
    else if (value == L"5.1")
        channels = 6;
    else if (!value.empty() && iswdigit(value[0]))
        channels = _wtoi(value.c_str());
    else
        return false;
    // The count may already be stored when this gives false, so a caller must not use it after a
    // failure.
    return channels > 0 && channels <= 8;
}

bool ParseSampleRate(const std::wstring& text, int& rate)
{
    std::wstring value = Lower(Trim(text));
    if (value.empty() || !iswdigit(value[0])) return false;
    // _wtof stops at the unit, so "44.1 kHz" gives 44.1, which is below 1000 and is scaled to
    // 44100, while "48000 Hz" stays as it is. The added half rounds, so a product just under a
    // whole number is not cut down by one.
    double number = _wtof(value.c_str());
    if (number < 1000) number *= 1000; // "44.1 kHz"
    rate = static_cast<int>(number + 0.5);
    return rate >= 4000 && rate <= 192000;
}

const wchar_t* LayoutOf(int channels)
{
    // Counts without a name here give null, and the caller then writes the count itself as the
    // layout, such as "4c".
    switch (channels)
    {
        case 1: return L"mono";
        case 2: return L"stereo";
        case 6: return L"5.1";
        default: return nullptr;
    }
}

bool IsStandardH263Size(int width, int height)
{
    // The match is exact in both directions. The caller uses it to decide whether the plain H.263
    // encoder can take the frame or must give way to H.263+.
    static const int sizes[][2] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
    for (const auto& size : sizes)
        if (size[0] == width && size[1] == height) return true;
    return false;
}

bool ParseCrop(const std::wstring& text, int crop[4])
{
    // The order is width, height, left, top. Width and height must be positive, while the offsets
    // may be 0. Whether the area fits the picture is checked later, once the source size is known.
    return swscanf(text.c_str(), L"%d:%d:%d:%d", &crop[0], &crop[1], &crop[2], &crop[3]) == 4 && crop[0] > 0 &&
           crop[1] > 0 && crop[2] >= 0 && crop[3] >= 0;
}

// Escapes '%' for the numbered file names of the segment muxer.
std::wstring EscapePercent(const std::wstring& text)
{
    // A name like "50%.avi" becomes "50%%.avi", which the muxer turns back into a single percent
    // sign instead of reading it as the start of a number field.
    std::wstring escaped;
    for (wchar_t c : text)
    {
        if (c == L'%') escaped += L'%';
        escaped += c;
    }
    return escaped;
}

} // namespace

bool ParseSize(const std::wstring& text, int& width, int& height)
{
    // Lower-casing first lets "720X576" split at the same letter, and _wtoi skips leading blanks,
    // so "720 x 576" works too. A text without an x fails before either output is written, as
    // "Original" does.
    std::wstring value = Lower(Trim(text));
    size_t x = value.find(L'x');
    if (x == std::wstring::npos) return false;
    width = _wtoi(value.substr(0, x).c_str());
    height = _wtoi(value.substr(x + 1).c_str());
    return width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

bool ParseBitrateKbps(const std::wstring& text, int& kbps)
{
    // Gives kilobits per second whatever the unit: "1.5 Mbps" gives 1500, "128k" gives 128, a bare
    // "800" stays 800, and a bare "1500000" is taken as bits and gives 1500. The dividing line for
    // bare numbers is 100000.
    std::wstring value = Lower(Trim(text));
    if (value.empty() || !(iswdigit(value[0]) || value[0] == L'.')) return false;
    double number = _wtof(value.c_str());
    if (value.find(L'm') != std::wstring::npos)
        number *= 1000; // "1.5 Mbps"
    else if (value.find(L'k') == std::wstring::npos && number >= 100000)
        number /= 1000; // bits per second
    kbps = static_cast<int>(number + 0.5);
    // Zero is accepted and has the same effect as keeping the source's value, because the bitrate
    // options are written for values above 0.
    return kbps >= 0;
}

bool ParseFrameRate(const std::wstring& text, std::wstring& rate)
{
    // The result is text rather than a number so that NTSC rates can stay exact fractions. A rate
    // given as a fraction is handed on in the form it came.
    std::wstring value = Lower(Trim(text));
    if (value.empty() || !(iswdigit(value[0]) || value[0] == L'.')) return false;
    if (value.find(L'/') != std::wstring::npos)
    {
        rate = value;
        return true;
    }
    double number = _wtof(value.c_str());
    if (number <= 0 || number > 240) return false;
    // The tolerance of 0.01 lets rounded spellings meet the exact rate: "23.98" differs from
    // 23.976 by 0.004 and becomes 24000/1001. A decimal rate would drift from the true one over a
    // long film.
    static const std::pair<double, const wchar_t*> ntsc[] = {
        {23.976, L"24000/1001"}, {29.97, L"30000/1001"}, {59.94, L"60000/1001"}};
    for (const auto& entry : ntsc)
        if (std::fabs(number - entry.first) < 0.01)
        {
            rate = entry.second;
            return true;
        }
    wchar_t buffer[32];
    // Whole rates are written without decimals, so "25 fps" becomes "25", and others keep three,
    // so "12.5" becomes "12.500".
    if (std::fabs(number - std::round(number)) < 1e-6)
        _snwprintf(buffer, 31, L"%d", static_cast<int>(std::round(number)));
    else
        _snwprintf(buffer, 31, L"%.3f", number);
    buffer[31] = 0;
    rate = buffer;
    return true;
}

// The encoder of a codec name (any case, spaces around it ignored) from a table of pairs.
template <size_t N>
bool LookUpEncoder(const std::pair<const wchar_t*, const wchar_t*> (&table)[N], const std::wstring& codec,
                   std::wstring& encoder)
{
    // The whole name must match an entry. Without a match the encoder text is left as it was and
    // the caller reports the codec as unmapped, with no fallback to another encoder.
    std::wstring value = Lower(Trim(codec));
    for (const auto& entry : table)
        if (value == entry.first)
        {
            encoder = entry.second;
            return true;
        }
    return false;
}

bool MapVideoEncoder(const std::wstring& codec, std::wstring& encoder)
{
    // Several spellings lead to one encoder, and the result is compared by name further down, for
    // the pixel format, the presets and the AVI tag. A changed encoder name here must be changed
    // in those comparisons too.
    static const std::pair<const wchar_t*, const wchar_t*> table[] = {
        {L"h264", L"libx264"},
        {L"x264", L"libx264"},
        {L"avc", L"libx264"},
        {L"hevc", L"libx265"},
        {L"h265", L"libx265"},
        {L"x265", L"libx265"},
        {L"mpeg4", L"mpeg4"},
        {L"divx", L"mpeg4"},
        {L"mp4v", L"mpeg4"},
        {L"xvid", L"libxvid"},
        {L"mpeg1video", L"mpeg1video"},
        {L"mpeg1", L"mpeg1video"},
        {L"mpeg2video", L"mpeg2video"},
        {L"mpeg2", L"mpeg2video"},
        {L"wmv2", L"wmv2"},
        {L"wmv1", L"wmv1"},
        {L"wmv", L"wmv2"},
        {L"flv1", L"flv"},
        {L"flv", L"flv"},
        {L"h263", L"h263"},
        {L"h263p", L"h263p"},
        {L"mjpeg", L"mjpeg"},
        {L"vp8", L"libvpx"},
        {L"vp9", L"libvpx-vp9"},
        {L"theora", L"libtheora"},
        {L"msmpeg4", L"msmpeg4"},
        {L"msmpeg4v2", L"msmpeg4v2"},
        {L"dv", L"dvvideo"},
    };
    return LookUpEncoder(table, codec, encoder);
}

bool MapAudioEncoder(const std::wstring& codec, std::wstring& encoder)
{
    // Names beginning with "pcm_" and "flac" on the right side matter later: the plan recognises
    // them as lossless and writes no bitrate for them.
    static const std::pair<const wchar_t*, const wchar_t*> table[] = {
        {L"aac", L"aac"},          {L"mp4a", L"aac"},     {L"mp3", L"libmp3lame"},      {L"ac3", L"ac3"},
        {L"a52", L"ac3"},          {L"mp2", L"mp2"},      {L"wmav2", L"wmav2"},         {L"wma", L"wmav2"},
        {L"wmav1", L"wmav1"},      {L"flac", L"flac"},    {L"pcm_s16le", L"pcm_s16le"}, {L"pcm", L"pcm_s16le"},
        {L"vorbis", L"libvorbis"}, {L"opus", L"libopus"}, {L"pcm_mulaw", L"pcm_mulaw"}, {L"pcm_u8", L"pcm_u8"},
    };
    return LookUpEncoder(table, codec, encoder);
}

bool MapMuxer(const std::wstring& format, std::wstring& muxer, bool& audioOnly)
{
    // The flag belongs to the name asked for, not to the muxer: "wmv" and "wma" both write asf,
    // but the second makes the whole task audio-only. The same holds for "ipod" and "m4a".
    struct Entry
    {
        const wchar_t* name;
        const wchar_t* muxer;
        bool audio;
    };
    static const Entry table[] = {
        {L"3g2", L"3g2", false},      {L"3gp", L"3gp", false},
        {L"ac3", L"ac3", true},       {L"adts", L"adts", true},
        {L"aac", L"adts", true},      {L"asf", L"asf", false},
        {L"wmv", L"asf", false},      {L"wma", L"asf", true},
        {L"avi", L"avi", false},      {L"dvd", L"dvd", false},
        {L"vob", L"dvd", false},      {L"flac", L"flac", true},
        {L"flv", L"flv", false},      {L"ipod", L"ipod", false},
        {L"m4a", L"ipod", true},      {L"matroska", L"matroska", false},
        {L"mkv", L"matroska", false}, {L"mov", L"mov", false},
        {L"mp2", L"mp2", true},       {L"mp3", L"mp3", true},
        {L"mp4", L"mp4", false},      {L"mpeg", L"mpeg", false},
        {L"mpg", L"mpeg", false},     {L"mpegts", L"mpegts", false},
        {L"ts", L"mpegts", false},    {L"ogg", L"ogg", true},
        {L"opus", L"opus", true},     {L"psp", L"psp", false},
        {L"svcd", L"svcd", false},    {L"swf", L"swf", false},
        {L"vcd", L"vcd", false},      {L"wav", L"wav", true},
        {L"webm", L"webm", false},
    };
    std::wstring value = Lower(Trim(format));
    for (const Entry& entry : table)
        if (value == entry.name)
        {
            muxer = entry.muxer;
            audioOnly = entry.audio;
            return true;
        }
    return false;
}

std::vector<std::wstring> TaskInputs(const struCEncodeTask& task)
{
    std::vector<std::wstring> inputs;
    // A second slot in use marks a combined task. A single task reads its path from the start of
    // the same field.
    const bool combined = task.InputSlot(1)[0] != 0;
    if (!combined)
    {
        std::wstring path = AnsiToWide(task.szInputPaths, 260);
        if (!path.empty()) inputs.push_back(path);
        return inputs;
    }
    for (int i = 0; i < ENCODER_MAX_COMBINED_INPUTS; ++i)
    {
        std::wstring path = AnsiToWide(task.InputSlot(i), 260);
        // The first empty slot ends the list, so inputs must fill the slots without a gap. If the
        // first slot is empty the list is empty, and the plan fails for want of an input.
        if (path.empty()) break;
        inputs.push_back(path);
    }
    return inputs;
}

bool BuildConvertPlan(const struCEncodeTask& task, const std::vector<ProbeResult>& probes,
                      std::wstring (*toolPath)(const std::wstring&), ConvertPlan& plan, std::wstring& error)
{
    // Starts from an empty plan, so one that is used again keeps nothing from the earlier task.
    // After a failure it may be partly filled and must not be run.
    plan = ConvertPlan();
    std::vector<std::wstring> inputs = TaskInputs(task);
    if (inputs.empty())
    {
        error = L"the task names no input file";
        return false;
    }
    // Probes are matched to inputs by position from here on, so there must be one for each path of
    // TaskInputs, in the same order.
    if (probes.size() != inputs.size())
    {
        error = L"the inputs were not probed";
        return false;
    }
    for (size_t i = 0; i < probes.size(); ++i)
        if (!probes[i].readable)
        {
            error = L"input " + inputs[i] + L" cannot be read";
            return false;
        }
    const size_t count = inputs.size();
    const bool combined = count > 1;

    // --- container and codecs ---------------------------------------------------------------
    std::wstring muxer;
    bool audioOnlyFormat = false;
    if (!MapMuxer(task.szFormat, muxer, audioOnlyFormat))
    {
        error = L"output format '" + std::wstring(task.szFormat) + L"' cannot be mapped";
        return false;
    }
    const std::wstring videoCodecText = Trim(task.szVideoCodec);
    const bool noVideoCodec = videoCodecText.empty() || Lower(videoCodecText) == L"none";
    // Any one of three signs drops the picture: a sound format, no video codec, or a profile id of
    // 300 or more. Picture settings are then neither parsed nor reported as errors.
    const bool audioOnly = audioOnlyFormat || noVideoCodec || task.nProfileId >= 300;
    // These three muxers are set up by "-target" instead of "-f", take no "-r", and get a silent
    // track when the sources have no sound.
    const bool disc = muxer == L"dvd" || muxer == L"vcd" || muxer == L"svcd";

    std::wstring videoEncoder;
    if (!audioOnly && !MapVideoEncoder(videoCodecText, videoEncoder))
    {
        error = L"video codec '" + videoCodecText + L"' cannot be mapped";
        return false;
    }
    std::wstring audioEncoder;
    const std::wstring audioCodecText = Trim(task.szAudioCodec);
    const bool noAudioCodec = audioCodecText.empty() || Lower(audioCodecText) == L"none";
    if (!noAudioCodec && !MapAudioEncoder(audioCodecText, audioEncoder))
    {
        error = L"audio codec '" + audioCodecText + L"' cannot be mapped";
        return false;
    }
    // Such a task would leave the output without a single stream.
    if (audioOnly && noAudioCodec)
    {
        error = L"an audio format without an audio codec";
        return false;
    }

    // In this block a setting left at 0 or empty means that the source's value is kept. Text that
    // is neither a keep word nor parseable ends the build, so a mistyped setting does not quietly
    // turn into a default.
    int videoKbps = 0, audioKbps = 0;
    if (!MeansKeep(task.szVideoBitrate) && !ParseBitrateKbps(task.szVideoBitrate, videoKbps))
    {
        error = L"video bitrate '" + std::wstring(task.szVideoBitrate) + L"' cannot be mapped";
        return false;
    }
    if (!MeansKeep(task.szAudioBitrate) && !ParseBitrateKbps(task.szAudioBitrate, audioKbps))
    {
        error = L"audio bitrate '" + std::wstring(task.szAudioBitrate) + L"' cannot be mapped";
        return false;
    }
    std::wstring frameRate;
    if (!MeansKeep(task.szFrameRate) && !ParseFrameRate(task.szFrameRate, frameRate))
    {
        error = L"frame rate '" + std::wstring(task.szFrameRate) + L"' cannot be mapped";
        return false;
    }
    int sampleRate = 0;
    if (!MeansKeep(task.szSampleRate) && !ParseSampleRate(task.szSampleRate, sampleRate))
    {
        error = L"sample rate '" + std::wstring(task.szSampleRate) + L"' cannot be mapped";
        return false;
    }
    int channels = 0;
    if (!MeansKeep(task.szChannels) && !ParseChannels(task.szChannels, channels))
    {
        error = L"channels '" + std::wstring(task.szChannels) + L"' cannot be mapped";
        return false;
    }
    std::wstring displayAspect;
    {
        std::wstring aspect = Trim(task.szAspect);
        if (aspect == L"16:9" || aspect == L"4:3")
            displayAspect = aspect;
        else if (!MeansKeep(aspect))
        {
            error = L"aspect '" + aspect + L"' cannot be mapped";
            return false;
        }
    }

    // --- geometry ------------------------------------------------------------------------------
    const ProbeResult& first = probes[0];
    // Null when the first input has no picture, so each use below has to test it.
    const ProbeStream* firstVideo = first.Video();
    int pictureW = 0, pictureH = 0, frameW = 0, frameH = 0;
    // An output without a picture takes no picture values (the task of a sound file names none).
    bool hasPicture = !audioOnly && ParseSize(task.szPictureSize, pictureW, pictureH);
    bool hasFrame = !audioOnly && ParseSize(task.szFrameSize, frameW, frameH);
    if (!audioOnly && !hasPicture && !MeansKeep(task.szPictureSize))
    {
        error = L"picture size '" + std::wstring(task.szPictureSize) + L"' cannot be mapped";
        return false;
    }
    if (!audioOnly && !hasFrame && !MeansKeep(task.szFrameSize))
    {
        error = L"frame size '" + std::wstring(task.szFrameSize) + L"' cannot be mapped";
        return false;
    }
    // With no separate frame the two sizes are equal, and the graph scales without adding borders.
    if (hasPicture && !hasFrame)
    { // the picture is the frame
        frameW = pictureW;
        frameH = pictureH;
        hasFrame = true;
    }
    // Combined inputs must share one frame: the first source's when the profile keeps the size.
    if (!audioOnly && !hasFrame && (combined || !firstVideo))
    {
        // A first input without a picture also needs a size, for the black video made in its
        // place. A single source with a picture keeps hasFrame false here, and its size is settled
        // inside the filter graph.
        frameW = firstVideo ? firstVideo->width : 320;
        frameH = firstVideo ? firstVideo->height : 240;
        hasFrame = true;
    }
    if (hasFrame)
    {
        // The 4:2:0 pixel formats used below store colour at half the width and height, so both
        // sides must be even. A side of 1 would round to 0, which the lower bound lifts to 2.
        frameW = std::max(2, Even(frameW));
        frameH = std::max(2, Even(frameH));
    }
    if (hasPicture)
    {
        // The picture is placed inside the frame by padding, which cannot shrink it. A picture 800
        // wide in a frame of 720 is therefore cut to 720, with each side limited separately.
        pictureW = std::max(2, Even(std::min(pictureW, frameW)));
        pictureH = std::max(2, Even(std::min(pictureH, frameH)));
    }
    int crop[4] = {0, 0, 0, 0};
    bool hasCrop = false;
    if (!audioOnly && Trim(task.szCrop).size())
    {
        if (!ParseCrop(task.szCrop, crop))
        {
            error = L"crop '" + std::wstring(task.szCrop) + L"' cannot be mapped";
            return false;
        }
        // The far edge must lie within the source: 700:500:20:40 ends at 720 and 540, which fits
        // 720x576. A crop that is not applied leaves a note and the conversion goes on, unlike a
        // malformed one, which ends the build.
        hasCrop = !combined && firstVideo && crop[2] + crop[0] <= firstVideo->width &&
                  crop[3] + crop[1] <= firstVideo->height;
        if (!hasCrop)
            plan.notes.push_back(L"crop " + std::wstring(task.szCrop) +
                                 L" lies outside the picture and was not applied");
    }
    if (!audioOnly && videoEncoder == L"h263" && hasFrame && !IsStandardH263Size(frameW, frameH))
    {
        videoEncoder = L"h263p"; // plain H.263 knows only its five picture sizes
        plan.notes.push_back(L"H.263+ used for the frame size " + Int(frameW) + L"x" + Int(frameH));
    }

    // Common frame rate for combined inputs and generated black video.
    std::wstring graphRate = frameRate;
    // The fallback goes into graphRate and leaves frameRate empty, so a single source whose rate
    // is kept still gets no "-r".
    if (graphRate.empty())
    {
        double rate = firstVideo ? firstVideo->FrameRate() : 0;
        graphRate = rate > 0 ? Num(rate) : L"25";
    }
    // Common audio format for combined inputs and generated silence.
    int graphSampleRate = sampleRate;
    int graphChannels = channels;
    {
        // DefaultAudioIndex counts within the list of audio streams, not within all streams of the
        // file. The fallbacks are the first input's own format, then 48000 Hz and 2 channels, and
        // they do not touch sampleRate and channels, which decide on "-ar" and "-ac".
        std::vector<const ProbeStream*> audio = first.Audio();
        const ProbeStream* firstAudio = audio.empty() ? nullptr : audio[first.DefaultAudioIndex()];
        if (!graphSampleRate) graphSampleRate = firstAudio && firstAudio->sampleRate ? firstAudio->sampleRate : 48000;
        if (!graphChannels) graphChannels = firstAudio && firstAudio->channels ? firstAudio->channels : 2;
    }
    const wchar_t* layout = LayoutOf(graphChannels);
    std::wstring layoutText = layout ? layout : (Int(graphChannels) + L"c");

    // --- time range --------------------------------------------------------------------------
    const bool trimmed = !combined && task.dEnd > 0 && task.dLength > 0;
    double total = 0;
    for (size_t i = 0; i < count; ++i)
    {
        double length = probes[i].duration;
        // A trim that runs past the end counts what is left: start 90 and length 30 in a source of
        // 100 seconds give 10. A start beyond the end gives 0 rather than a negative length.
        if (trimmed) length = std::min(task.dLength, std::max(0.0, probes[i].duration - task.dStart));
        total += length;
        // The ends are running totals on the output's time line: inputs of 10 and 20 seconds give
        // 10 and 30. An input's own length is the difference between neighbours.
        plan.itemEnds.push_back(total);
    }
    plan.totalSeconds = total;

    // --- inputs --------------------------------------------------------------------------------
    std::vector<std::wstring>& args = plan.args;
    // "-y" is needed because ClaimUnfinishedNames creates the output names before the tool starts,
    // so the tool finds files there and would otherwise refuse them. "-nostdin" keeps it from
    // waiting for console input.
    args = {L"-nostdin", L"-hide_banner", L"-v", L"warning", L"-y"};
    for (size_t i = 0; i < count; ++i)
    {
        // Placed before "-i", the seek applies to the input, and output time starts at 0 from
        // there. The later "-t" can therefore be the plain length.
        if (trimmed && task.dStart > 0)
        {
            args.push_back(L"-ss");
            args.push_back(Num(task.dStart));
        }
        args.push_back(L"-i");
        args.push_back(toolPath(inputs[i]));
    }
    // The overlay is added after all sources, so source i remains input i of the tool and the
    // graph can use the loop index directly.
    size_t nextInput = count;
    long overlayInput = -1;
    if (!audioOnly && task.szOverlayFile[0])
    {
        std::wstring overlay = task.szOverlayFile;
        int overlayW = task.nOutWidth, overlayH = task.nOverlayHeight > 0 ? task.nOverlayHeight : task.nOutHeight;
        // Raw pixels carry no header, so the size has to be told to the tool and the file must
        // match it exactly: 720x576 needs 1658880 bytes. Widening before the multiplication keeps
        // a large size from overflowing an int.
        LONGLONG expected = static_cast<LONGLONG>(overlayW) * overlayH * 4;
        LONGLONG size = FileSizeOf(overlay);
        if (overlayW <= 0 || overlayH <= 0 || size != expected)
        {
            error = L"overlay image " + overlay + L" does not hold " + Int(overlayW) + L"x" + Int(overlayH) +
                    L" 32-bit pixels";
            return false;
        }
        // These options describe the input that follows them, so they must stand before its "-i".
        args.insert(args.end(), {L"-f", L"rawvideo", L"-pix_fmt", L"bgra", L"-video_size",
                                 Int(overlayW) + L"x" + Int(overlayH), L"-i", toolPath(overlay)});
        overlayInput = static_cast<long>(nextInput++);
    }

    // --- filter graph --------------------------------------------------------------------------
    const bool wantAudio = !noAudioCodec;
    bool anyAudio = false;
    for (const ProbeResult& probe : probes) anyAudio = anyAudio || !probe.Audio().empty();
    // A disc output with an audio codec gets a track even when no source has sound, and the graph
    // then makes silence for it. Other formats are written without audio in that case.
    const bool audioPresent = wantAudio && (anyAudio || disc);
    // Motion JPEG uses full-range samples, which the "j" format names. The other encoders get the
    // ordinary limited range.
    const std::wstring pixelFormat = videoEncoder == L"mjpeg" ? L"yuvj420p" : L"yuv420p";
    std::wstring graph;
    // Chains of one graph are separated by semicolons, and the filters within a chain by commas.
    auto addFilter = [&graph](const std::wstring& text)
    {
        if (!graph.empty()) graph += L";";
        graph += text;
    };

    for (size_t i = 0; i < count; ++i)
    {
        const ProbeResult& probe = probes[i];
        const ProbeStream* video = probe.Video();
        std::wstring index = Int(static_cast<int>(i));
        // For a trimmed source this is the trimmed length. It sets how long generated black or
        // silence lasts.
        double length = plan.itemEnds[i] - (i ? plan.itemEnds[i - 1] : 0.0);
        // Records which stream numbers of this input go into the output, and whether black or
        // silence was made in place of one that is absent.
        ConvertPlan::Carried carried;
        if (!audioOnly)
        {
            std::vector<std::wstring> chain;
            if (video)
            {
                carried.video = video->index;
                // Order matters in this chain. Deinterlacing needs the original lines, which
                // scaling would mix, and the crop is given in source pixels, so both come before
                // the scale.
                if (task.bDeinterlace) chain.push_back(L"yadif");
                if (hasCrop)
                    chain.push_back(L"crop=" + Int(crop[0]) + L":" + Int(crop[1]) + L":" + Int(crop[2]) + L":" +
                                    Int(crop[3]));
                if (hasPicture)
                {
                    chain.push_back(L"scale=" + Int(pictureW) + L":" + Int(pictureH));
                    // The picture is centred on black: a height of 432 in a frame of 576 leaves 72
                    // lines above and 72 below.
                    if (pictureW != frameW || pictureH != frameH)
                        chain.push_back(L"pad=" + Int(frameW) + L":" + Int(frameH) + L":(ow-iw)/2:(oh-ih)/2:black");
                }
                else if (hasFrame)
                {
                    chain.push_back(L"scale=" + Int(frameW) + L":" + Int(frameH));
                }
                else
                {
                    // No size was asked for, so the source's own is rounded down to even when the
                    // graph runs: 853x480 becomes 852x480.
                    chain.push_back(L"scale=trunc(iw/2)*2:trunc(ih/2)*2");
                }
                // Concat refuses segments whose pixel shape differs, so each is set to square
                // pixels. A display aspect from the task is applied later as an output option.
                chain.push_back(L"setsar=1");
                if (combined) chain.push_back(L"fps=" + graphRate);
                chain.push_back(L"format=" + pixelFormat);
                std::wstring text = L"[" + index + L":" + Int(video->index) + L"]";
                for (size_t c = 0; c < chain.size(); ++c) text += (c ? L"," : L"") + chain[c];
                addFilter(text + L"[v" + index + L"]");
            }
            else
            {
                carried.made = true;
                // The frame size is known here in both possible cases, because a combined task or
                // a first input without a picture forced one above. The lower bound of 0.04
                // seconds, one frame at 25 per second, keeps an input of length 0 from making an
                // empty segment.
                addFilter(L"color=c=black:s=" + Int(frameW) + L"x" + Int(frameH) + L":r=" + graphRate + L":d=" +
                          Num(std::max(length, 0.04)) + L",setsar=1,format=" + pixelFormat + L"[v" + index + L"]");
            }
        }
        if (audioPresent)
        {
            std::vector<const ProbeStream*> audio = probe.Audio();
            const ProbeStream* track = nullptr;
            if (!audio.empty())
            {
                track = audio[probe.DefaultAudioIndex()];
                // The task names its track by stream index, which has a meaning for the first
                // input alone. An index that matches no audio stream leaves the default track
                // chosen.
                if (i == 0 && task.nAudioTrackId >= 0)
                {
                    for (const ProbeStream* candidate : audio)
                        if (candidate->index == task.nAudioTrackId) track = candidate;
                }
            }
            if (track)
            {
                carried.audio = track->index;
                std::wstring text = L"[" + index + L":" + Int(track->index) + L"]";
                // Concat needs the same rate and layout from each segment. A single source is
                // passed through unchanged, and anull is there just to give it the label that the
                // later steps expect.
                if (combined)
                    text += L"aresample=" + Int(graphSampleRate) + L",aformat=channel_layouts=" + layoutText;
                else
                    text += L"anull";
                addFilter(text + L"[a" + index + L"]");
            }
            else
            {
                carried.made = true;
                // The silence source has no end of its own, so without the trim this segment would
                // never finish.
                addFilter(L"anullsrc=r=" + Int(graphSampleRate) + L":cl=" + layoutText + L",atrim=duration=" +
                          Num(std::max(length, 0.04)) + L"[a" + index + L"]");
            }
        }
        // Added for every input, even when nothing was taken from it, so positions here match
        // those of the inputs.
        plan.carried.push_back(carried);
    }
    std::wstring videoLabel = L"v0", audioLabel = L"a0";
    if (combined)
    {
        std::wstring concat;
        // Concat wants the streams grouped by segment, picture before sound: two inputs give
        // [v0][a0][v1][a1]concat=n=2:v=1:a=1[vc][ac].
        for (size_t i = 0; i < count; ++i)
        {
            if (!audioOnly) concat += L"[v" + Int(static_cast<int>(i)) + L"]";
            if (audioPresent) concat += L"[a" + Int(static_cast<int>(i)) + L"]";
        }
        concat += L"concat=n=" + Int(static_cast<int>(count)) + L":v=" + (audioOnly ? L"0" : L"1") + L":a=" +
                  (audioPresent ? L"1" : L"0");
        if (!audioOnly) concat += L"[vc]";
        if (audioPresent) concat += L"[ac]";
        addFilter(concat);
        videoLabel = L"vc";
        audioLabel = L"ac";
    }
    if (!audioOnly)
    {
        // Holds the label of the newest picture stage, from v0 or vc through vs to vo. A label can
        // be consumed once, so a stage added here must read this one and store its own. Subtitles
        // come first, which puts the overlay on top of them.
        std::wstring last = videoLabel;
        if (task.szSubtitleFile[0])
        {
            // A size that is missing, zero or not a number falls back to 16.
            std::wstring style = L"Fontsize=" + Int(_wtoi(task.szSubtitleSize) > 0 ? _wtoi(task.szSubtitleSize) : 16);
            unsigned rgb = 0;
            if (swscanf(task.szSubtitleColor, L"%6x", &rgb) == 1)
            {
                wchar_t colour[32]; // ASS colours are &HBBGGRR&
                // The task's colour is read as red, green, blue, so its bytes are written in
                // reverse: FF8000 becomes &H0080FF&. Text that is not hexadecimal leaves the
                // colour out of the style.
                _snwprintf(colour, 31, L"&H%02X%02X%02X&", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
                colour[31] = 0;
                style += std::wstring(L",PrimaryColour=") + colour;
            }
            if (_wtoi(task.szSubtitlePos) > 0) style += L",MarginV=" + Int(_wtoi(task.szSubtitlePos));
            // The style is quoted because its fields are separated by commas, which would
            // otherwise end the filter.
            std::wstring filter = L"[" + last + L"]subtitles=filename=" +
                                  FilterPathValue(toolPath(task.szSubtitleFile)) + L":force_style='" + style + L"'";
            // The fontsdir option takes a folder to search, not a font file, hence the step
            // through FolderOf.
            if (task.szSubtitleFont[0])
                filter += L":fontsdir=" + FilterPathValue(toolPath(FolderOf(task.szSubtitleFont)));
            addFilter(filter + L"[vs]");
            last = L"vs";
        }
        if (overlayInput >= 0)
        {
            std::wstring overlay = L"[" + Int(static_cast<int>(overlayInput)) + L":v]";
            // The overlay is stretched to the output frame. Without a known frame size it keeps
            // its own size and sits at the top left corner.
            if (hasFrame) overlay += L"scale=" + Int(frameW) + L":" + Int(frameH) + L",";
            // The raw input holds a single frame, so it must be repeated after its end to cover
            // the whole picture stream. Its alpha is used for blending, and the result then
            // returns to the encoder's pixel format.
            overlay += L"format=rgba[ov];[" + last + L"][ov]overlay=0:0:eof_action=repeat:format=auto,format=" +
                       pixelFormat + L"[vo]";
            addFilter(overlay);
            last = L"vo";
        }
        videoLabel = last;
    }
    // 100 means unchanged and adds no filter, 150 becomes a factor of 1.500, and 0 gives silence.
    // A negative value is ignored.
    if (audioPresent && std::fabs(task.fVolume - 100.0f) > 0.01f && task.fVolume >= 0.0f)
    {
        addFilter(L"[" + audioLabel + L"]volume=" + Num(task.fVolume / 100.0) + L"[av]");
        audioLabel = L"av";
    }
    args.push_back(L"-filter_complex");
    args.push_back(graph);

    // --- output ------------------------------------------------------------------------------
    if (!audioOnly)
    {
        // The output takes the last label of the graph rather than a source stream, so it includes
        // whichever of the stages above were added.
        args.insert(args.end(), {L"-map", L"[" + videoLabel + L"]"});
    }
    if (audioPresent)
    {
        args.insert(args.end(), {L"-map", L"[" + audioLabel + L"]"});
    }
    if (disc)
    {
        // The disc formats: the standard sets frame, rate, stream layout and packet sizes.
        int rateTv = -1; // 1 PAL, 0 NTSC
        // The task's rate text decides first, then the frame height, and the TV mode when neither
        // tells. A kept rate with a 720x576 frame therefore gives "pal-dvd" for the dvd muxer,
        // whatever the mode says.
        std::wstring rate = Lower(Trim(task.szFrameRate));
        if (rate == L"25" || rate == L"50")
            rateTv = 1;
        else if (rate == L"29.97" || rate == L"23.976" || rate == L"30" || rate == L"59.94")
            rateTv = 0;
        else if (hasFrame && (frameH == 576 || frameH == 288))
            rateTv = 1;
        else if (hasFrame && (frameH == 480 || frameH == 240))
            rateTv = 0;
        else
            rateTv = task.nTvMode == 1 ? 1 : 0; // the TV-mode list reads NTSC, PAL
        std::wstring target = std::wstring(rateTv ? L"pal-" : L"ntsc-") + muxer;
        plan.notes.push_back(L"target " + target);
        args.insert(args.end(), {L"-target", target});
    }
    else
    {
        args.insert(args.end(), {L"-f", muxer});
    }
    if (!audioOnly)
    {
        args.insert(args.end(), {L"-c:v", videoEncoder});
        if (videoKbps > 0) args.insert(args.end(), {L"-b:v", Int(videoKbps) + L"k"});
        // A disc target brings its own frame rate, so the task's rate served above to choose
        // between PAL and NTSC and is not repeated here.
        if (!frameRate.empty() && !disc) args.insert(args.end(), {L"-r", frameRate});
        if (!displayAspect.empty()) args.insert(args.end(), {L"-aspect", displayAspect});
        if (videoEncoder == L"libx264") args.insert(args.end(), {L"-preset", L"veryfast"});
        if (videoEncoder == L"libx265") args.insert(args.end(), {L"-preset", L"fast"});
        if (videoEncoder == L"libvpx" || videoEncoder == L"libvpx-vp9")
            args.insert(args.end(), {L"-deadline", L"realtime", L"-cpu-used", L"8"});
        if (videoEncoder == L"mpeg4" && muxer == L"avi") args.insert(args.end(), {L"-vtag", L"XVID"});
        if (disc && videoKbps > 0)
        {
            // Keep the peak rate inside what the disc standard allows.
            int peak = muxer == L"dvd" ? 9000 : (muxer == L"svcd" ? 2516 : videoKbps);
            // The limit is not set below the requested average: for a DVD, 6000 gives a peak of
            // 9000, while 9500 gives 9500. A VCD has its average as its peak.
            args.insert(args.end(), {L"-maxrate", Int(std::max(peak, videoKbps)) + L"k"});
        }
    }
    else
    {
        args.push_back(L"-vn");
    }
    if (audioPresent)
    {
        args.insert(args.end(), {L"-c:a", audioEncoder});
        // Lossless encoders have no target bitrate, so a value in the task is passed over without
        // an error.
        const bool lossless = audioEncoder == L"flac" || audioEncoder.compare(0, 4, L"pcm_") == 0;
        if (audioKbps > 0 && !lossless) args.insert(args.end(), {L"-b:a", Int(audioKbps) + L"k"});
        // These use the task's own values, not the graph's fallbacks, so a kept rate or channel
        // count adds no option.
        if (sampleRate) args.insert(args.end(), {L"-ar", Int(sampleRate)});
        if (channels) args.insert(args.end(), {L"-ac", Int(channels)});
    }
    else if (!wantAudio || !anyAudio)
    {
        args.push_back(L"-an");
    }
    if (task.nThreads > 0) args.insert(args.end(), {L"-threads", Int(task.nThreads)});
    // The split step below looks for this option and may shorten it, so it has to be in the list
    // before that step runs.
    if (trimmed) args.insert(args.end(), {L"-t", Num(task.dLength)});

    // Tags.
    struct Tag
    {
        const wchar_t* key;
        const wchar_t* value;
    };
    const Tag tags[] = {{L"artist", task.szId3Author},  {L"album", task.szId3Album},     {L"genre", task.szId3Genre},
                        {L"date", task.szId3Year},      {L"comment", task.szId3Comment}, {L"track", task.szId3Track},
                        {L"encoded_by", task.szCompany}};
    // Empty fields are skipped, so they do not write blank tags.
    for (const Tag& tag : tags)
        if (tag.value[0]) args.insert(args.end(), {L"-metadata", std::wstring(tag.key) + L"=" + tag.value});
    if (muxer == L"mp3") args.insert(args.end(), {L"-id3v2_version", L"3"});

    // Output file(s).
    std::wstring output = task.szOutputPath;
    if (output.empty())
    {
        error = L"the task names no output file";
        return false;
    }
    // The names the program chose for the task's files until it has completed.
    plan.unfinishedNumber = task.nUnfinishedNumber > 0 ? task.nUnfinishedNumber : 0;
    if (task.bSplit && task.nSplitSeconds > 0)
    {
        // Drop the "-f"/"-target" muxer choice into segment_format.
        std::wstring segmentFormat = muxer;
        // "-f" must name the segment muxer in a split, and the real format moves to
        // "-segment_format". The value is compared as well, because an overlay has its own "-f
        // rawvideo" before its input, which has to stay.
        for (size_t a = 0; a + 1 < args.size(); ++a)
            if (args[a] == L"-f" && args[a + 1] == muxer)
            {
                args.erase(args.begin() + a, args.begin() + a + 2);
                break;
            }
        plan.segmented = true;
        plan.pieceCount = SplitPieceCount(plan.totalSeconds, task.nSplitSeconds);
        // Only the planned pieces' names are the conversion's: a source that runs on past the
        // length its container states must not make the tool open one more. The tool stops half a
        // piece before the next piece would begin (room for a stream that starts a little late);
        // the conversion then sees the output reach the bound and fails.
        plan.outputBound = (plan.pieceCount - 0.5) * task.nSplitSeconds;
        // With 3 pieces of 60 seconds the bound is 150: the third piece begins at 120, and a
        // fourth would begin at 180.
        bool bounded = false;
        // The decrement in the condition makes the search begin at the last but one argument, so a
        // value after the match always exists. For an untrimmed task the loop does not run, and
        // the bound is appended below.
        for (size_t a = args.size() - 1; trimmed && a-- > 0;)
            if (args[a] == L"-t") // the trimmed length, an output option after every input
            {
                // A trimmed length within the bound is already the stricter limit and is left
                // alone.
                if (task.dLength > plan.outputBound) args[a + 1] = Num(plan.outputBound);
                bounded = true;
                break;
            }
        if (!bounded) args.insert(args.end(), {L"-t", Num(plan.outputBound)});
        // Each piece restarts its time at 0 and so plays as a file of its own. Numbering starts at
        // 1 to agree with the first piece's name, which is built with "1" below.
        args.insert(args.end(), {L"-f", L"segment", L"-segment_format", segmentFormat, L"-segment_time",
                                 Int(task.nSplitSeconds), L"-reset_timestamps", L"1", L"-segment_start_number", L"1"});
        // Each piece under its unfinished name, all of one pattern that the tool numbers.
        std::wstring prefix, suffix;
        UnfinishedPiecePattern(output, plan.pieceCount, plan.unfinishedNumber, prefix, suffix);
        plan.outputPath = prefix + L"1" + suffix;
        // The path is converted with a real number in it and cut afterwards, so toolPath is given
        // an ordinary file name and not a pattern.
        const std::wstring pattern = toolPath(plan.outputPath);
        const size_t tail = 1 + suffix.size(); // "1" + suffix, as the tool's path ends too
        // Cutting the "1" and the suffix off the end leaves the place for the number: with the
        // suffix ".avi", a path ending in "out_1.avi" loses 5 characters and becomes "out_%d.avi".
        // Both parts are escaped separately, so the added %d is the one number field.
        args.push_back(EscapePercent(pattern.substr(0, pattern.size() - tail)) + L"%d" +
                       EscapePercent(pattern.substr(pattern.size() - suffix.size())));
    }
    else
    {
        // The tool writes under the unfinished name, and finalPath keeps the name the task asked
        // for, which the file gets once the conversion has completed.
        plan.outputPath = UnfinishedOutputPath(output, plan.unfinishedNumber);
        args.push_back(toolPath(plan.outputPath));
    }
    plan.finalPath = output;
    // The flag has an effect for the dvd muxer alone, which "vob" also maps to. Other formats
    // ignore it.
    plan.splitVobs = task.bSplitVobs != 0 && muxer == L"dvd";
    return true;
}
