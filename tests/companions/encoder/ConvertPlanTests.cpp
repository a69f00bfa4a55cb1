// How task values become the encoder's options, that every shipped profile's values map, and how the
// probe reads lengths that a container states only in part.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include "companions/encoder/ConvertPlan.h"
#include "support/ProgramFolder.h"

namespace
{

// Passed to BuildConvertPlan as its path mapping. It hands each path back unchanged, so the tests
// can compare the output arguments with plain Windows paths.
std::wstring SamePath(const std::wstring& path) { return path; }

// Builds a probe result in memory, so the plan tests need neither a media file nor the probing
// tool. The picture is stream 0 and the sound stream 1. With audio false the sound stream is left
// out altogether, which is what makes the plan fall back to -an or to generated silence. Only the
// container's length is set here, not the streams' own.
ProbeResult FakeProbe(int width, int height, double duration, bool audio = true)
{
    ProbeResult probe;
    probe.readable = true;
    probe.formatName = "avi";
    probe.duration = duration;
    ProbeStream video;
    video.index = 0;
    video.type = "video";
    video.codec = "mpeg4";
    video.width = width;
    video.height = height;
    video.averageRate = "25/1";
    probe.streams.push_back(video);
    if (audio)
    {
        ProbeStream sound;
        sound.index = 1;
        sound.type = "audio";
        sound.codec = "mp3";
        sound.sampleRate = 44100;
        sound.channels = 2;
        probe.streams.push_back(sound);
    }
    return probe;
}

// Gives a complete task that BuildConvertPlan accepts as it stands. Each test then changes only
// the fields it is about, so a failure points at those fields.
std::unique_ptr<struCEncodeTask> BaseTask()
{
    std::unique_ptr<struCEncodeTask> task(new struCEncodeTask);
    // Clears the record as raw bytes, so every text is empty and every switch not set below
    // (split, trim, crop, threads, deinterlacing) is off. This holds only while the record is
    // plain data: a member with a constructor of its own would be overwritten.
    memset(task.get(), 0, sizeof(struCEncodeTask));
    task->hdr.nType = PROXY_CONVERT;
    // The input paths are narrow text, unlike the wide fields that SetRecordText fills below.
    strcpy(task->szInputPaths, "C:\\in\\clip.avi");
    SetRecordText(task->szOutputPath, L"C:\\out\\clip.mp4");
    SetRecordText(task->szFormat, L"mp4");
    SetRecordText(task->szVideoCodec, L"h264");
    SetRecordText(task->szVideoBitrate, L"1500");
    SetRecordText(task->szAspect, L"Keep original aspect rate");
    SetRecordText(task->szPictureSize, L"640x360");
    // The frame is taller than the picture on purpose: 640x360 in 640x480 leaves 120 rows, 60
    // above and 60 below, so the plan needs a pad filter as well as a scale.
    SetRecordText(task->szFrameSize, L"640x480");
    SetRecordText(task->szFrameRate, L"29.97");
    SetRecordText(task->szAudioCodec, L"aac");
    SetRecordText(task->szAudioBitrate, L"128");
    SetRecordText(task->szSampleRate, L"44100");
    SetRecordText(task->szChannels, L"Stereo");
    // The volume is in per cent: 100 is a factor of 1, and the 150 of the trim test comes out as
    // volume=1.500.
    task->fVolume = 100.0f;
    task->nAudioTrackId = -1;
    return task;
}

// One line of all arguments, for searching inside long ones such as a filter graph and for
// printing when a check fails. A search in it can also match part of an argument; Has compares
// whole ones.
std::wstring Joined(const std::vector<std::wstring>& args)
{
    std::wstring line;
    for (const std::wstring& arg : args) line += arg + L" ";
    return line;
}

// True when the option is directly followed by the value, at any place in the list. It does not
// tell whether the option stands before or after an input, nor whether it occurs twice.
bool Has(const std::vector<std::wstring>& args, const std::wstring& option, const std::wstring& value)
{
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == option && args[i + 1] == value) return true;
    return false;
}

TEST(ConvertValues, SizesBitratesRatesParse)
{
    int w = 0, h = 0;
    EXPECT_TRUE(ParseSize(L"720x576", w, h));
    EXPECT_EQ(720, w);
    EXPECT_EQ(576, h);
    // "Original" is not a size to the parser, so whoever offers that choice has to compare for it
    // first, as the profile test below does.
    EXPECT_FALSE(ParseSize(L"Original", w, h));
    struct
    {
        const wchar_t* text;
        // A bare number counts as kbps, and Mbps is multiplied by 1000: "1.5 Mbps" gives 1500.
        int kbps;
    } bitrates[] = {{L"1500", 1500}, {L"128 kbps", 128}, {L"1.5 Mbps", 1500}, {L"64k", 64}, {L"0", 0}};
    for (const auto& entry : bitrates)
    {
        // Starts at a value no row expects, so the "0" row passes only if the parser really wrote
        // its result.
        int kbps = -1;
        EXPECT_TRUE(ParseBitrateKbps(entry.text, kbps)) << entry.text;
        EXPECT_EQ(entry.kbps, kbps) << entry.text;
    }
    struct
    {
        const wchar_t* text;
        // The NTSC rates become exact fractions, since 29.97 is only a rounding of 30000/1001
        // (29.97003). A whole rate stays as it is, and another decimal is written with three
        // places.
        const wchar_t* rate;
    } rates[] = {{L"29.97", L"30000/1001"},
                 {L"23.976", L"24000/1001"},
                 {L"59.94", L"60000/1001"},
                 {L"25", L"25"},
                 {L"12.5", L"12.500"}};
    for (const auto& entry : rates)
    {
        std::wstring rate;
        EXPECT_TRUE(ParseFrameRate(entry.text, rate)) << entry.text;
        EXPECT_EQ(entry.rate, rate);
    }
    std::wstring rate;
    EXPECT_FALSE(ParseFrameRate(L"Original", rate));
}

TEST(ConvertValues, CodecsAndFormatsMapToEncoders)
{
    struct
    {
        // The names in the task are codec names, and several differ from the encoder that writes
        // them, as h264 and libx264 do. The MJPEG row shows that upper case is accepted too.
        const wchar_t* value;
        const wchar_t* encoder;
    } video[] = {{L"h264", L"libx264"}, {L"xvid", L"libxvid"},   {L"mpeg2video", L"mpeg2video"},
                 {L"flv1", L"flv"},     {L"vp9", L"libvpx-vp9"}, {L"hevc", L"libx265"},
                 {L"wmv2", L"wmv2"},    {L"MJPEG", L"mjpeg"}};
    for (const auto& entry : video)
    {
        std::wstring encoder;
        EXPECT_TRUE(MapVideoEncoder(entry.value, encoder)) << entry.value;
        EXPECT_EQ(entry.encoder, encoder);
    }
    struct
    {
        const wchar_t* value;
        const wchar_t* encoder;
    } audio[] = {{L"mp3", L"libmp3lame"},      {L"vorbis", L"libvorbis"}, {L"opus", L"libopus"},
                 {L"pcm_s16le", L"pcm_s16le"}, {L"wmav2", L"wmav2"},      {L"ac3", L"ac3"}};
    for (const auto& entry : audio)
    {
        std::wstring encoder;
        EXPECT_TRUE(MapAudioEncoder(entry.value, encoder)) << entry.value;
        EXPECT_EQ(entry.encoder, encoder);
    }
    std::wstring encoder, muxer;
    // MapMuxer also reports whether the format holds sound only: ipod leaves room for a picture,
    // adts does not.
    bool audioOnly = false;
    EXPECT_FALSE(MapVideoEncoder(L"cinepak9", encoder));
    EXPECT_FALSE(MapAudioEncoder(L"amr_wb", encoder));
    EXPECT_TRUE(MapMuxer(L"ipod", muxer, audioOnly));
    EXPECT_FALSE(audioOnly);
    EXPECT_TRUE(MapMuxer(L"adts", muxer, audioOnly));
    EXPECT_TRUE(audioOnly);
    EXPECT_FALSE(MapMuxer(L"rmvb", muxer, audioOnly));
}

TEST(ConvertPlanBuild, PictureIsScaledAndPaddedIntoTheFrame)
{
    auto task = BaseTask();
    ConvertPlan plan;
    std::wstring error;
    ASSERT_TRUE(BuildConvertPlan(*task, {FakeProbe(720, 576, 10.0)}, &SamePath, plan, error)) << error;
    std::wstring line = Joined(plan.args);
    // The sizes come from the task and not from the 720x576 source. The pad offsets are left as
    // expressions for ffmpeg to work out: (640-640)/2 = 0 across and (480-360)/2 = 60 down.
    EXPECT_NE(std::wstring::npos, line.find(L"scale=640:360,pad=640:480:(ow-iw)/2:(oh-ih)/2:black")) << line;
    EXPECT_TRUE(Has(plan.args, L"-c:v", L"libx264"));
    EXPECT_TRUE(Has(plan.args, L"-b:v", L"1500k"));
    EXPECT_TRUE(Has(plan.args, L"-r", L"30000/1001"));
    EXPECT_TRUE(Has(plan.args, L"-c:a", L"aac"));
    EXPECT_TRUE(Has(plan.args, L"-b:a", L"128k"));
    EXPECT_TRUE(Has(plan.args, L"-ar", L"44100"));
    EXPECT_TRUE(Has(plan.args, L"-ac", L"2"));
    EXPECT_TRUE(Has(plan.args, L"-f", L"mp4"));
    // Written under its unfinished name; the final name comes once the conversion completed.
    EXPECT_EQ(L"C:\\out\\clip.reelmill-unfinished.mp4", plan.args.back());
    EXPECT_EQ(L"C:\\out\\clip.mp4", plan.finalPath);
    EXPECT_DOUBLE_EQ(10.0, plan.totalSeconds);
}

TEST(ConvertPlanBuild, TrimCropAspectVolumeAndThreads)
{
    auto task = BaseTask();
    SetRecordText(task->szCrop, L"704:480:8:0");
    SetRecordText(task->szAspect, L"16:9");
    // Start, end and length are separate fields and have to agree: 20.0 - 9.7 = 10.3. The plan's
    // total is then the selection's length and not the 60 s of the source.
    task->dStart = 9.7;
    task->dEnd = 20.0;
    task->dLength = 10.3;
    task->fVolume = 150.0f;
    task->nThreads = 4;
    task->bDeinterlace = 1;
    ConvertPlan plan;
    std::wstring error;
    ASSERT_TRUE(BuildConvertPlan(*task, {FakeProbe(720, 480, 60.0)}, &SamePath, plan, error)) << error;
    std::wstring line = Joined(plan.args);
    EXPECT_TRUE(Has(plan.args, L"-ss", L"9.700"));
    EXPECT_TRUE(Has(plan.args, L"-t", L"10.300"));
    // The order of the filters matters. Deinterlacing needs the untouched lines of both fields,
    // which scaling would blend, and the crop is given in source pixels (704 wide from x = 8,
    // within 720), so it has to come before the scale.
    EXPECT_NE(std::wstring::npos, line.find(L"yadif,crop=704:480:8:0,scale=640:360")) << line;
    EXPECT_NE(std::wstring::npos, line.find(L"volume=1.500"));
    EXPECT_TRUE(Has(plan.args, L"-aspect", L"16:9"));
    EXPECT_TRUE(Has(plan.args, L"-threads", L"4"));
    // Compared with a tolerance because 9.7 and 10.3 have no exact binary form, so a length worked
    // out by subtraction may differ in the last digits.
    EXPECT_NEAR(10.3, plan.totalSeconds, 1e-9);
}

TEST(ConvertPlanBuild, DiscFormatsFollowTheTvStandard)
{
    struct
    {
        const wchar_t* format;
        const wchar_t* rate;
        const wchar_t* size;
        // 0 goes with the ntsc targets and 1 with the pal ones. In each row the rate and the size
        // belong to the same standard as this value.
        int tvRow;
        const wchar_t* target;
    } cases[] = {{L"dvd", L"29.97", L"720x480", 0, L"ntsc-dvd"},
                 {L"dvd", L"25", L"720x576", 1, L"pal-dvd"},
                 {L"vcd", L"25", L"352x288", 1, L"pal-vcd"},
                 {L"svcd", L"29.97", L"480x480", 0, L"ntsc-svcd"}};
    for (const auto& entry : cases)
    {
        auto task = BaseTask();
        SetRecordText(task->szFormat, entry.format);
        SetRecordText(task->szVideoCodec, L"mpeg2video");
        SetRecordText(task->szFrameRate, entry.rate);
        SetRecordText(task->szPictureSize, entry.size);
        SetRecordText(task->szFrameSize, entry.size);
        SetRecordText(task->szAudioCodec, L"ac3");
        task->nTvMode = entry.tvRow;
        ConvertPlan plan;
        std::wstring error;
        ASSERT_TRUE(BuildConvertPlan(*task, {FakeProbe(640, 480, 5.0)}, &SamePath, plan, error)) << error;
        EXPECT_TRUE(Has(plan.args, L"-target", entry.target)) << Joined(plan.args);
    }
}

TEST(ConvertPlanBuild, AudioProfilesDropTheVideoAndSilentInputsGetNoAudio)
{
    auto task = BaseTask();
    SetRecordText(task->szFormat, L"mp3");
    // "None" is how a task asks for no picture. The probe below does hold a video stream, so the
    // -vn comes from the task and not from the source.
    SetRecordText(task->szVideoCodec, L"None");
    SetRecordText(task->szAudioCodec, L"mp3");
    SetRecordText(task->szId3Author, L"Someone");
    task->nProfileId = 302;
    ConvertPlan plan;
    std::wstring error;
    ASSERT_TRUE(BuildConvertPlan(*task, {FakeProbe(320, 240, 4.0)}, &SamePath, plan, error)) << error;
    std::wstring line = Joined(plan.args);
    EXPECT_EQ(std::wstring::npos, line.find(L"-c:v"));
    EXPECT_NE(std::wstring::npos, line.find(L"-vn"));
    EXPECT_TRUE(Has(plan.args, L"-metadata", L"artist=Someone"));
    EXPECT_TRUE(Has(plan.args, L"-c:a", L"libmp3lame"));

    auto video = BaseTask();
    // The task still asks for aac here. Only the missing sound stream of the probe, its last
    // argument being false, turns that into -an.
    ASSERT_TRUE(BuildConvertPlan(*video, {FakeProbe(320, 240, 4.0, false)}, &SamePath, plan, error)) << error;
    EXPECT_NE(std::wstring::npos, Joined(plan.args).find(L"-an"));
}

// A sound file: audio only, as the probe of an MP3 finds it.
ProbeResult SoundProbe(double duration)
{
    ProbeResult probe = FakeProbe(0, 0, duration);
    probe.formatName = "mp3";
    // Once the picture is erased the sound moves to the front of the list. Its index has to
    // follow, since the tests expect the plan to carry stream 0 as the sound.
    probe.streams.erase(probe.streams.begin());
    probe.streams[0].index = 0;
    return probe;
}

TEST(ConvertPlanBuild, ASoundFileTakesNoPictureValuesForAnAudioOutputAndABlankPictureForAVideoOne)
{
    // Both spellings of "no size" have to pass for a sound-only output, although a text such as
    // "big" is refused for a video one.
    for (const wchar_t* picture : {L"", L"0x0"})
    {
        SCOPED_TRACE(picture);
        auto task = BaseTask();
        SetRecordText(task->szFormat, L"adts");
        SetRecordText(task->szVideoCodec, L"None");
        SetRecordText(task->szPictureSize, picture);
        SetRecordText(task->szFrameSize, L"Original");
        task->nProfileId = 300;
        ConvertPlan plan;
        std::wstring error;
        ASSERT_TRUE(BuildConvertPlan(*task, {SoundProbe(3.0)}, &SamePath, plan, error)) << error;
        EXPECT_TRUE(Has(plan.args, L"-c:a", L"aac"));
        EXPECT_NE(std::wstring::npos, Joined(plan.args).find(L"-vn"));
        // One entry for each input, telling which of its streams the output carries. A picture of
        // -1 means none is taken, and made tells whether a blank one was generated in its place.
        ASSERT_EQ(1u, plan.carried.size());
        EXPECT_EQ(-1, plan.carried[0].video);
        EXPECT_EQ(0, plan.carried[0].audio);
        EXPECT_FALSE(plan.carried[0].made);
    }
    auto video = BaseTask();
    ConvertPlan plan;
    std::wstring error;
    ASSERT_TRUE(BuildConvertPlan(*video, {SoundProbe(3.0)}, &SamePath, plan, error)) << error;
    // The blank picture is generated at the frame size, 640x480, and not at the 640x360 of the
    // picture, as there is nothing to scale or pad.
    EXPECT_NE(std::wstring::npos, Joined(plan.args).find(L"color=c=black:s=640x480")) << Joined(plan.args);
    ASSERT_EQ(1u, plan.carried.size());
    EXPECT_TRUE(plan.carried[0].made);
    EXPECT_EQ(0, plan.carried[0].audio);
}

TEST(ConvertPlanBuild, CombinedInputsAreJoinedWithTheirEnds)
{
    auto task = BaseTask();
    // The first slot takes the place of the clip.avi from BaseTask, which is why three inputs are
    // expected and not four. The slots after the third stay zeroed and are not counted.
    strcpy(task->InputSlot(0), "C:\\in\\a.avi");
    strcpy(task->InputSlot(1), "C:\\in\\b.avi");
    strcpy(task->InputSlot(2), "C:\\in\\c.avi");
    std::vector<std::wstring> inputs = TaskInputs(*task);
    ASSERT_EQ(3u, inputs.size());
    EXPECT_EQ(L"C:\\in\\b.avi", inputs[1]);
    ConvertPlan plan;
    std::wstring error;
    ASSERT_TRUE(BuildConvertPlan(*task,
                                 {FakeProbe(320, 240, 2.0), FakeProbe(640, 480, 3.0, false), FakeProbe(320, 240, 1.0)},
                                 &SamePath, plan, error))
        << error;
    // The ends are running totals on the joined time line: 2, then 2 + 3 = 5, then 5 + 1 = 6.
    ASSERT_EQ(3u, plan.itemEnds.size());
    EXPECT_DOUBLE_EQ(2.0, plan.itemEnds[0]);
    EXPECT_DOUBLE_EQ(5.0, plan.itemEnds[1]);
    EXPECT_DOUBLE_EQ(6.0, plan.itemEnds[2]);
    std::wstring line = Joined(plan.args);
    EXPECT_NE(std::wstring::npos, line.find(L"concat=n=3:v=1:a=1")) << line;
    // The second input has no sound, but concat with a=1 needs a sound stream from every part.
    // Silence of that part's own 3 s fills the gap, so the sound of the third input still starts
    // at 5 s.
    EXPECT_NE(std::wstring::npos, line.find(L"anullsrc=r=44100:cl=stereo,atrim=duration=3.000[a1]")) << line;
}

TEST(ConvertPlanBuild, SplitByLengthWritesNumberedParts)
{
    auto task = BaseTask();
    task->bSplit = 1;
    task->nSplitSeconds = 600;
    ConvertPlan plan;
    std::wstring error;
    ASSERT_TRUE(BuildConvertPlan(*task, {FakeProbe(320, 240, 1300.0)}, &SamePath, plan, error)) << error;
    EXPECT_TRUE(plan.segmented);
    EXPECT_TRUE(Has(plan.args, L"-f", L"segment"));
    EXPECT_TRUE(Has(plan.args, L"-segment_time", L"600"));
    EXPECT_TRUE(Has(plan.args, L"-segment_format", L"mp4"));
    // Each piece under its unfinished name until the conversion completed.
    EXPECT_EQ(L"C:\\out\\clip_%d.reelmill-unfinished.mp4", plan.args.back());
    // The tool gets the %d pattern, while outputPath names the first file that comes of it. The
    // numbers start at 1.
    EXPECT_EQ(L"C:\\out\\clip_1.reelmill-unfinished.mp4", plan.outputPath);
    EXPECT_EQ(L"C:\\out\\clip.mp4", plan.finalPath);
    // 1,300 s in pieces of 600 s: three, and one for a tail.
    EXPECT_EQ(4, plan.pieceCount);
}

TEST(ConvertPlanBuild, TheTasksUnfinishedNumberNamesEveryFileItWrites)
{
    // The program chose number 2: a file bears the task's first unfinished names.
    struct Case
    {
        const char* name;
        int split;
        std::wstring written;   // the tool's output argument
        std::wstring firstFile; // the first file it writes
    } cases[] = {
        {"one file", 0, L"C:\\out\\clip.reelmill-unfinished-2.mp4", L"C:\\out\\clip.reelmill-unfinished-2.mp4"},
        {"pieces", 600, L"C:\\out\\clip_%d.reelmill-unfinished-2.mp4", L"C:\\out\\clip_1.reelmill-unfinished-2.mp4"},
    };
    for (const Case& c : cases)
    {
        auto task = BaseTask();
        task->nUnfinishedNumber = 2;
        task->bSplit = c.split != 0;
        task->nSplitSeconds = c.split;
        ConvertPlan plan;
        std::wstring error;
        ASSERT_TRUE(BuildConvertPlan(*task, {FakeProbe(320, 240, 1300.0)}, &SamePath, plan, error)) << error;
        EXPECT_EQ(c.written, plan.args.back()) << c.name;
        EXPECT_EQ(c.firstFile, plan.outputPath) << c.name;
        // The number is kept in the plan as well as in the names, and finalPath stays free of it.
        EXPECT_EQ(2, plan.unfinishedNumber) << c.name;
        EXPECT_EQ(L"C:\\out\\clip.mp4", plan.finalPath) << c.name;
    }
}

TEST(ConvertPlanBuild, UnmappableValuesAreNamed)
{
    struct
    {
        // A pointer to a member, so one loop can spoil a different field in each row. It fits only
        // fields of exactly 30 characters; one of another length would not compile here.
        wchar_t (struCEncodeTask::*field)[30];
        const wchar_t* value;
        const wchar_t* message;
    } cases[] = {{&struCEncodeTask::szFormat, L"rmvb", L"output format 'rmvb' cannot be mapped"},
                 {&struCEncodeTask::szVideoCodec, L"indeo5", L"video codec 'indeo5' cannot be mapped"},
                 {&struCEncodeTask::szAudioCodec, L"amr_wb", L"audio codec 'amr_wb' cannot be mapped"},
                 {&struCEncodeTask::szVideoBitrate, L"best", L"video bitrate 'best' cannot be mapped"},
                 {&struCEncodeTask::szFrameRate, L"fast", L"frame rate 'fast' cannot be mapped"},
                 {&struCEncodeTask::szChannels, L"surround", L"channels 'surround' cannot be mapped"},
                 {&struCEncodeTask::szPictureSize, L"big", L"picture size 'big' cannot be mapped"},
                 {&struCEncodeTask::szAspect, L"2.35:1", L"aspect '2.35:1' cannot be mapped"}};
    for (const auto& entry : cases)
    {
        // A fresh task for each row, so exactly one value is wrong and the message can only be
        // about that one.
        auto task = BaseTask();
        SetRecordText((*task).*entry.field, entry.value);
        ConvertPlan plan;
        std::wstring error;
        EXPECT_FALSE(BuildConvertPlan(*task, {FakeProbe(320, 240, 4.0)}, &SamePath, plan, error)) << entry.value;
        // The whole message is compared, because it has to name both the kind of setting and the
        // value that was refused.
        EXPECT_EQ(entry.message, error);
    }
}

// Every value a shipped profile offers maps to an encoder option.
std::wstring ReadUtf16(const std::wstring& path)
{
    std::string bytes = testsupport::ReadFileBytes(path);
    if (bytes.size() < 2) return std::wstring();
    // The casts matter: where plain char is signed, the byte 0xFF reads as -1 and would never
    // equal 0xFF. After the two marker bytes, each pair of bytes is one wchar_t on Windows.
    if (static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    // Without the marker each byte becomes one character. That is right for ASCII text.
    std::wstring wide(bytes.begin(), bytes.end());
    return wide;
}

// Lists the .xml files exactly one folder below the program's profile folder. If that folder
// cannot be read the list is empty, which the count check in the test turns into a failure.
std::vector<std::wstring> ProfileFiles()
{
    std::vector<std::wstring> files;
    std::wstring root = testsupport::BuildProgramFolder() + L"\\profile\\";
    WIN32_FIND_DATAW folder;
    HANDLE folders = ::FindFirstFileW((root + L"*").c_str(), &folder);
    if (folders == INVALID_HANDLE_VALUE) return files;
    do {
        // Passes over plain files and names that begin with a dot, which covers "." and "..". In a
        // do-while loop, continue still runs the condition, so the search moves on to the next
        // entry.
        if (!(folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || folder.cFileName[0] == L'.') continue;
        std::wstring sub = root + folder.cFileName + L"\\";
        WIN32_FIND_DATAW file;
        HANDLE found = ::FindFirstFileW((sub + L"*.xml").c_str(), &file);
        if (found == INVALID_HANDLE_VALUE) continue;
        do files.push_back(sub + file.cFileName);
        while (::FindNextFileW(found, &file));
        ::FindClose(found);
    } while (::FindNextFileW(folders, &folder));
    ::FindClose(folders);
    return files;
}

// The offered values of one parameter element (its own value and its value_list rows).
std::vector<std::wstring> Values(const std::wstring& section, const std::wstring& element)
{
    std::vector<std::wstring> values;
    // The body is matched lazily, up to the first closing tag, and with [\s\S] because a dot does
    // not match a line break. The value has to be the first attribute, directly after the
    // element's name.
    std::wregex open(L"<" + element + L" value=\"([^\"]*)\"[^>]*>([\\s\\S]*?)</" + element + L">");
    std::wsmatch match;
    // An element that the section does not hold gives an empty list, so the caller's loop has
    // nothing to check for it.
    if (!std::regex_search(section, match, open)) return values;
    values.push_back(match[1]);
    std::wregex row(L"value_list value=\"([^\"]*)\"");
    // Copied into a string of its own because the regex iterator below keeps pointing into the
    // text it walks through, which must outlive it.
    std::wstring rows = match[2];
    for (std::wsregex_iterator it(rows.begin(), rows.end(), row), end; it != end; ++it) values.push_back((*it)[1]);
    return values;
}

TEST(ShippedProfiles, EveryOfferedValueMaps)
{
    std::vector<std::wstring> files = ProfileFiles();
    // Without this a missing or misplaced profile folder would give no files, and the loop would
    // pass without checking anything.
    ASSERT_GT(files.size(), 10u);
    for (const std::wstring& path : files)
    {
        std::wstring text = ReadUtf16(path);
        std::wsmatch match;
        ASSERT_TRUE(std::regex_search(text, match, std::wregex(L"<format format=\"([^\"]*)\""))) << path;
        std::wstring muxer;
        bool audioOnly = false;
        EXPECT_TRUE(MapMuxer(match[1], muxer, audioOnly)) << path;
        size_t videoAt = text.find(L"<video>"), audioAt = text.find(L"<audio>");
        ASSERT_NE(std::wstring::npos, videoAt);
        ASSERT_NE(std::wstring::npos, audioAt);
        // Cut in two because both sections have codec and bitrate elements, and Values takes the
        // first match it finds. The cut relies on <video> standing before <audio>. The audio part
        // runs on to the end of the file.
        std::wstring video = text.substr(videoAt, audioAt - videoAt), audio = text.substr(audioAt);
        for (const std::wstring& value : Values(video, L"codec"))
        {
            std::wstring encoder;
            // "None" is allowed for the picture only; each sound codec on offer has to map to an
            // encoder.
            EXPECT_TRUE(value == L"None" || MapVideoEncoder(value, encoder)) << path << ": " << value;
        }
        for (const std::wstring& value : Values(video, L"size"))
        {
            int w, h;
            EXPECT_TRUE(value == L"Original" || ParseSize(value, w, h)) << path << ": " << value;
        }
        for (const std::wstring& value : Values(video, L"bitrate"))
        {
            int kbps;
            EXPECT_TRUE(ParseBitrateKbps(value, kbps)) << path << ": " << value;
        }
        for (const std::wstring& value : Values(video, L"framerate"))
        {
            std::wstring rate;
            EXPECT_TRUE(value == L"Original" || ParseFrameRate(value, rate)) << path << ": " << value;
        }
        for (const std::wstring& value : Values(audio, L"codec"))
        {
            std::wstring encoder;
            EXPECT_TRUE(MapAudioEncoder(value, encoder)) << path << ": " << value;
        }
        for (const std::wstring& value : Values(audio, L"bitrate"))
        {
            int kbps;
            EXPECT_TRUE(ParseBitrateKbps(value, kbps)) << path << ": " << value;
        }
        // Looked up in the text from <audio> onward, which also covers whatever follows the audio
        // section.
        for (const std::wstring& value : Values(audio, L"aspectrate"))
            EXPECT_TRUE(value == L"16:9" || value == L"4:3" || value == L"Keep original aspect rate")
                << path << ": " << value;
    }
}

// ---- lengths --------------------------------------------------------------------------------

TEST(ProbeLengths, PacketListingsGiveEachStreamsSpan)
{
    // Mixes what a real listing may hold: streams interleaved with stream 1 first, a picture shown
    // out of order (0.08 listed before 0.04), a warning among the rows, a CRLF line end, and a
    // stream without times.
    const std::string listing = "stream_index=1|pts_time=0.000000|dts_time=0.000000|duration_time=0.040000\n"
                                "stream_index=0|pts_time=0.000000|dts_time=0.000000|duration_time=0.026122\n"
                                "[mp3 @ 0x1234] a warning of the tool\n"
                                "stream_index=1|pts_time=0.080000|dts_time=0.040000|duration_time=0.040000\n"
                                "stream_index=1|pts_time=0.040000|dts_time=0.080000|duration_time=0.040000\n"
                                "stream_index=0|pts_time=0.026122|dts_time=0.026122|duration_time=0.026122\r\n"
                                "stream_index=2|pts_time=N/A|dts_time=N/A|duration_time=0.500000\n"
                                "stream_index=2|pts_time=N/A|dts_time=N/A|duration_time=0.250000\n";
    const std::vector<std::pair<int, PacketSpan>> spans = ParsePacketSpans(listing);
    ASSERT_EQ(3u, spans.size());
    // The spans come back ordered by stream index, although stream 1 is listed first.
    EXPECT_EQ(0, spans[0].first);
    EXPECT_NEAR(0.052244, spans[0].second.Length(), 1e-6);
    EXPECT_EQ(1, spans[1].first);
    // The packet that ends last is not the one listed last: 0.08 + 0.04 = 0.12, while the final
    // row of this stream ends at 0.04 + 0.04 = 0.08.
    EXPECT_NEAR(0.12, spans[1].second.Length(), 1e-6) << "from the first time to the last packet's end";
    EXPECT_EQ(2, spans[2].first);
    EXPECT_FALSE(spans[2].second.timed);
    EXPECT_NEAR(0.75, spans[2].second.Length(), 1e-6) << "packets without times: their durations added up";
    EXPECT_TRUE(ParsePacketSpans("").empty());
}

TEST(ProbeLengths, MatroskaTagsGiveALengthAndAnEstimateIsKnownByTheToolsWords)
{
    ProbeResult probe;
    ASSERT_TRUE(ParseProbeOutput("streams.stream.0.index=0\n"
                                 "streams.stream.0.codec_type=\"video\"\n"
                                 "streams.stream.0.codec_name=\"h264\"\n"
                                 "streams.stream.0.width=160\n"
                                 "streams.stream.0.height=120\n"
                                 "streams.stream.0.duration=\"N/A\"\n"
                                 "streams.stream.0.tags.DURATION=\"00:01:03.023000000\"\n"
                                 "streams.stream.1.index=1\n"
                                 "streams.stream.1.codec_type=\"audio\"\n"
                                 "streams.stream.1.codec_name=\"aac\"\n"
                                 "streams.stream.1.tags.DURATION-eng=\"00:00:02.500000000\"\n"
                                 "streams.stream.2.index=2\n"
                                 "streams.stream.2.codec_type=\"subtitle\"\n"
                                 "streams.stream.2.duration=\"70.000000\"\n"
                                 "streams.stream.2.tags.DURATION=\"00:00:01.000000000\"\n"
                                 "format.format_name=\"matroska,webm\"\n"
                                 "format.duration=\"70.000000\"\n",
                                 probe));
    ASSERT_EQ(3u, probe.streams.size());
    // The stream's own duration is N/A, so the tag is read instead: 1 minute and 3.023 s make
    // 63.023.
    EXPECT_NEAR(63.023, probe.streams[0].duration, 1e-9);
    // The tag may carry a language suffix, here -eng, and still counts.
    EXPECT_NEAR(2.5, probe.streams[1].duration, 1e-9);
    EXPECT_NEAR(70.0, probe.streams[2].duration, 1e-9) << "a stated length stands";
    EXPECT_DOUBLE_EQ(70.0, probe.duration);
    // Neither a stated length nor one taken from a tag marks the probe as counted.
    EXPECT_FALSE(probe.durationCounted);

    // Recognised by the wording of the tool's warning: the number printed after it looks like any
    // other stated length.
    EXPECT_TRUE(SaysLengthEstimated("[mp3 @ 0x55d] Estimating duration from bitrate, this may be inaccurate\n"
                                    "format.duration=\"7.984749\"\n"));
    EXPECT_FALSE(SaysLengthEstimated("format.duration=\"4.000000\"\n"));
}

} // namespace

TEST(ConvertPlanBuild, PiecesByLengthStopTheToolBeforeAPieceBeyondThoseCounted)
{
    // The tool stops half a piece before the piece after the last one counted would begin.
    struct Case
    {
        const char* name;
        double probed;        // the length the source states
        // In the last trimmed row the count follows the stated 50 s and not the 2000 s selected:
        // one piece and one for a tail make 2.
        double start, end;    // trimmed when end > 0
        int split;            // piece length, 0: one file
        int pieces;           // counted
        const wchar_t* limit; // the one "-t" value, nullptr: none
    } cases[] = {
        {"whole", 1300.0, 0, 0, 600, 4, L"2100.000"},
        {"states no length", 0.0, 0, 0, 600, 1, L"300.000"},
        {"trimmed within the pieces", 1300.0, 100.0, 400.0, 600, 2, L"300.000"},
        // A selection longer than the stated length (the source runs on past it) is bounded too.
        {"trimmed past the stated length", 50.0, 0.0, 2000.0, 600, 2, L"900.000"},
        {"one file", 1300.0, 0, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        auto task = BaseTask();
        task->bSplit = c.split != 0;
        task->nSplitSeconds = c.split;
        if (c.end > 0)
        {
            task->dStart = c.start;
            task->dEnd = c.end;
            task->dLength = c.end - c.start;
        }
        ConvertPlan plan;
        std::wstring error;
        ASSERT_TRUE(BuildConvertPlan(*task, {FakeProbe(320, 240, c.probed)}, &SamePath, plan, error)) << error;
        EXPECT_EQ(c.pieces, plan.pieceCount) << c.name;
        // For 4 pieces of 600 s the bound is 3.5 * 600 = 2100. It stays in the plan even when a
        // shorter selection sets the -t: the row trimmed to 300 s has a bound of 1.5 * 600 = 900.
        // All these values are exact in binary, so plain equality works.
        EXPECT_EQ(c.limit ? (c.pieces - 0.5) * c.split : 0.0, plan.outputBound) << c.name;
        // Collects every -t in the command, since ffmpeg also takes one before an input. Comparing
        // the whole list shows that there is exactly one.
        std::vector<std::wstring> limits;
        for (size_t a = 0; a + 1 < plan.args.size(); ++a)
            if (plan.args[a] == L"-t") limits.push_back(plan.args[a + 1]);
        if (!c.limit)
        {
            EXPECT_TRUE(limits.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(std::vector<std::wstring>{c.limit}, limits) << c.name;
        // An output option: after the last input, before the output.
        const auto limit = std::find(plan.args.begin(), plan.args.end(), L"-t");
        // The base() of a reverse iterator points one past the element found, so this is the path
        // that follows the last -i. The limit has to come after it: placed before an -i, it would
        // cut the reading of that input instead of the output.
        const auto lastInput = std::find(plan.args.rbegin(), plan.args.rend(), L"-i").base();
        EXPECT_GT(limit, lastInput) << c.name;
    }
}
