// The rules of adding a source that need no window: output names and their next free forms, the
// frame-rate snap, the no-video rule, the aspect fallback, the bounds of a probe reply and the
// 8-bit path check.
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "app/job/SourceRules.h"

namespace
{

// Turns a CString into a std::wstring, so that EXPECT_EQ against a wide literal compares the
// characters and not two pointers.
std::wstring W(const CString& s) { return std::wstring(static_cast<LPCTSTR>(s)); }

} // namespace

// The number counted up is the run of digits after the last underscore of the base name. It comes
// back without leading zeros (007 gives 8), and an underscore with nothing after it counts as 0,
// so "clip_" gives "clip_1". Any other ending, such as "_2b" or "_movie", gets "_0" appended. The
// twenty nines must carry into a 21-digit number, which no 64-bit integer holds.
TEST(OutputNames, NextCandidateFollowsTheNumberingTable)
{
    struct Case
    {
        const wchar_t* taken;
        const wchar_t* next;
    } cases[] = {
        {L"D:\\out\\clip.mp4", L"D:\\out\\clip_0.mp4"},
        {L"D:\\out\\clip_0.mp4", L"D:\\out\\clip_1.mp4"},
        {L"D:\\out\\a.mp4", L"D:\\out\\a_0.mp4"},
        {L"D:\\out\\take_2.mp4", L"D:\\out\\take_3.mp4"},
        {L"D:\\out\\take_2b.mp4", L"D:\\out\\take_2b_0.mp4"},
        {L"D:\\out\\clip_9.mp4", L"D:\\out\\clip_10.mp4"},
        {L"D:\\out\\clip_007.mp4", L"D:\\out\\clip_8.mp4"},
        {L"D:\\out\\clip_.mp4", L"D:\\out\\clip_1.mp4"},
        {L"D:\\out\\my_movie.mp4", L"D:\\out\\my_movie_0.mp4"},
        {L"D:\\out\\_.mp4", L"D:\\out\\__0.mp4"},       // one character: "_0" appended
        {L"D:\\out\\.mp4", L"D:\\out\\_0.mp4"},         // the empty base name
        {L"D:\\my.dir\\movie", L"D:\\my.dir\\movie_0"}, // no extension: the folder's dot stays
        {L"clip.avi", L"clip_0.avi"},                   // no folder
        {L"D:\\out\\clip_99999999999999999999.mp4", L"D:\\out\\clip_100000000000000000000.mp4"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.next, W(NextOutputCandidate(c.taken))) << c.taken;
}

// The wanted path itself is asked about first, and only a taken one moves on through the
// numbering: clip.mp4 and clip_0.mp4 are taken, so clip_1.mp4 is given, while other.mp4 comes back
// unchanged.
TEST(OutputNames, FirstFreePathSkipsTakenNamesOnly)
{
    std::set<std::wstring> taken = {L"D:\\out\\clip.mp4", L"D:\\out\\clip_0.mp4"};
    auto isTaken = [&](const CString& c)
    {
        return taken.count(W(c)) != 0;
    };
    EXPECT_EQ(L"D:\\out\\clip_1.mp4", W(FirstFreeOutputPath(L"D:\\out\\clip.mp4", isTaken)));
    EXPECT_EQ(L"D:\\out\\other.mp4", W(FirstFreeOutputPath(L"D:\\out\\other.mp4", isTaken)));
    // Three copies of one source, each name added to the taken set as it is given.
    std::set<std::wstring> given;
    // Captures the set by reference, so names inserted later in the loop count as taken on the
    // next round.
    auto isGiven = [&](const CString& c)
    {
        return given.count(W(c)) != 0;
    };
    for (const wchar_t* expected : {L"D:\\out\\clip.mp4", L"D:\\out\\clip_0.mp4", L"D:\\out\\clip_1.mp4"})
    {
        // Each round starts again from the plain name, not from the last one given: the third asks
        // about clip.mp4 and clip_0.mp4 before it gets clip_1.mp4.
        const CString name = FirstFreeOutputPath(PlainOutputPath(L"D:\\out\\", L"C:\\in\\clip.avi", L"mp4"), isGiven);
        EXPECT_EQ(expected, W(name));
        // The search reserves nothing itself. Without this insert every round would give clip.mp4
        // again.
        given.insert(W(name));
    }
}

// Earlier tasks keep their names and later ones give way. In the split case the first task holds
// X_1 to X_4, so the third, which asks for X_1, steps over all four and ends at X_5. A split task
// also moves when just one of its pieces is taken, as with X_4 in the folder.
TEST(OutputNames, TheTasksOfAJobShareNoFileWithEachOtherOrTheFolder)
{
    auto task = [](const wchar_t* output, int split)
    {
        struTaskOutputs t;
        t.strOutput = output;
        t.nSplitSeconds = split;
        // 1500 / 600 is 2.5, which three pieces would hold, but a fourth name is reserved too: in
        // the rows below a file X_4 moves the output and a file X_5 does not.
        t.dLengthSeconds = 1500; // pieces _1 to _4 when split by 600 s
        return t;
    };
    struct Case
    {
        const char* name;
        std::vector<struTaskOutputs> tasks;
        std::set<std::wstring> onDisk;
        // Outputs of rows that are not part of the job. The case that uses it differs from the
        // task's name in letter case only and must still count as taken.
        std::set<std::wstring> otherRows;
        std::vector<std::wstring> outputs;
    } cases[] = {
        {"one source three times, not split",
         {task(L"D:\\out\\X.mp4", 0), task(L"D:\\out\\X_0.mp4", 0), task(L"D:\\out\\X_1.mp4", 0)},
         {},
         {},
         {L"D:\\out\\X.mp4", L"D:\\out\\X_0.mp4", L"D:\\out\\X_1.mp4"}},
        // The first task's pieces are X_1 to X_4: the third may not convert into X_1.
        {"one source three times, split",
         {task(L"D:\\out\\X.mp4", 600), task(L"D:\\out\\X_0.mp4", 600), task(L"D:\\out\\X_1.mp4", 600)},
         {},
         {},
         {L"D:\\out\\X.mp4", L"D:\\out\\X_0.mp4", L"D:\\out\\X_5.mp4"}},
        // The pieces of the job before are in the folder.
        {"split again into the same folder",
         {task(L"D:\\out\\X.mp4", 600)},
         {L"D:\\out\\X_1.mp4", L"D:\\out\\X_2.mp4"},
         {},
         {L"D:\\out\\X_0.mp4"}},
        {"a file of the folder among the pieces",
         {task(L"D:\\out\\X.mp4", 600)},
         {L"D:\\out\\X_4.mp4"},
         {},
         {L"D:\\out\\X_0.mp4"}},
        {"a file past the pieces", {task(L"D:\\out\\X.mp4", 600)}, {L"D:\\out\\X_5.mp4"}, {}, {L"D:\\out\\X.mp4"}},
        {"a row outside the job", {task(L"D:\\out\\X.mp4", 0)}, {}, {L"D:\\out\\x.MP4"}, {L"D:\\out\\X_0.mp4"}},
    };
    // Not const: the call below rewrites strOutput in the table's own tasks.
    for (Case& c : cases)
    {
        // Both the stored names and the names asked about go through this, or "x.MP4" would not be
        // found for "X.mp4". MakeLower changes its string in place, hence the copy.
        auto folded = [](const CString& name)
        {
            CString lower = name;
            lower.MakeLower();
            return W(lower);
        };
        std::set<std::wstring> disk, rows;
        for (const std::wstring& name : c.onDisk) disk.insert(folded(name.c_str()));
        for (const std::wstring& name : c.otherRows) rows.insert(folded(name.c_str()));
        // The first predicate answers for rows outside the job, the second for files in the
        // folder. They have the same shape, so the compiler would not notice them swapped.
        MakeJobOutputsDistinct(
            c.tasks, [&](const CString& name) { return rows.count(folded(name)) != 0; },
            [&](const CString& name) { return disk.count(folded(name)) != 0; });
        std::vector<std::wstring> outputs;
        for (const struTaskOutputs& t : c.tasks) outputs.push_back(W(t.strOutput));
        EXPECT_EQ(c.outputs, outputs) << c.name;
    }
}

// The base name runs from the last backslash to the last dot after it, so "clip.final.avi" keeps
// "clip.final" and the dot in "my.dir" is not taken for an extension. The folder is passed with
// its backslash and the extension without its dot.
TEST(OutputNames, BaseNameAndPlainPath)
{
    struct Case
    {
        const wchar_t* source;
        const wchar_t* output;
    } cases[] = {
        {L"C:\\in\\clip.avi", L"D:\\out\\clip.mp4"}, {L"C:\\in\\clip.final.avi", L"D:\\out\\clip.final.mp4"},
        {L"C:\\my.dir\\movie", L"D:\\out\\.mp4"}, // no dot in the file name: empty base name
        {L"movie.mkv", L"D:\\out\\movie.mp4"},       {L"C:\\in\\caf\u00e9 take.avi", L"D:\\out\\caf\u00e9 take.mp4"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.output, W(PlainOutputPath(L"D:\\out\\", c.source, L"mp4"))) << c.source;
}

// A missing extension is added just as an existing one is replaced, and the DVD folder is the same
// whether or not the output folder ends in a backslash.
TEST(OutputNames, ExtensionChangeAndDvdFolder)
{
    EXPECT_EQ(L"D:\\out\\clip.avi", W(WithOutputExtension(L"D:\\out\\clip.mp4", L"avi")));
    EXPECT_EQ(L"D:\\out\\clip.avi", W(WithOutputExtension(L"D:\\out\\clip", L"avi")));
    EXPECT_EQ(L"D:\\out\\DVD", W(DvdFolderFor(L"D:\\out\\")));
    EXPECT_EQ(L"D:\\out\\DVD", W(DvdFolderFor(L"D:\\out")));
    // The file system does not tell letter cases apart: neither do output names.
    EXPECT_TRUE(SameOutputFile(L"D:\\out\\Clip.mp4", L"d:\\OUT\\clip.MP4"));
    EXPECT_FALSE(SameOutputFile(L"D:\\out\\clip.mp4", L"D:\\out\\clip_0.mp4"));
}

// Format and codec must both match, the codec with its letter case; otherwise the rate comes back
// as given. A close rate snaps: 30.5 is 0.53 above 29.97 and goes there. A rate close to none
// falls back to film: 27.0 is 2 away from 25, and 60.0 is further still.
TEST(FrameRateSnap, OnlyContainer29WithTheWmvCodecIsSnapped)
{
    // About 23.976 and 29.97. EXPECT_EQ compares floats exactly, so the function must yield these
    // same single-precision quotients, not rounded decimals.
    const float film = 24000.0f / 1001.0f, ntsc = 30000.0f / 1001.0f;
    struct Case
    {
        int format;
        const char* codec;
        float rate;
        float expected;
    } cases[] = {
        {29, "wmvvc1dmo", 29.5f, ntsc},  {29, "wmvvc1dmo", 27.0f, film},  {29, "wmvvc1dmo", 23.5f, film},
        {29, "wmvvc1dmo", 25.4f, 25.0f}, {29, "wmvvc1dmo", 24.3f, film}, // the first close rate wins
        {29, "wmvvc1dmo", 60.0f, film},  {29, "wmvvc1dmo", 30.5f, ntsc},  {29, "wmv3", 29.5f, 29.5f},
        {28, "wmvvc1dmo", 29.5f, 29.5f}, {29, "WMVVC1DMO", 27.0f, 27.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SnapSourceFrameRate(c.format, c.codec, c.rate))
            << c.format << " " << c.codec << " " << c.rate;
    // A rate that is not finite becomes 0 even for a format and codec that are never snapped.
    EXPECT_EQ(0.0f, SnapSourceFrameRate(1, "h264", NAN));
    EXPECT_EQ(0.0f, SnapSourceFrameRate(1, "h264", INFINITY));
}

// The codec must match to the last character, so a trailing space is enough to miss, and a null
// codec is answered with FALSE.
TEST(NoVideoRule, OnlyContainer35WithFfvc1)
{
    EXPECT_TRUE(IsNoVideoSource(35, "ffvc1"));
    EXPECT_FALSE(IsNoVideoSource(35, "ffvc1 "));
    EXPECT_FALSE(IsNoVideoSource(34, "ffvc1"));
    EXPECT_FALSE(IsNoVideoSource(35, "h264"));
    EXPECT_FALSE(IsNoVideoSource(35, nullptr));
}

// The probe's aspect is replaced by width over height when it is not finite or lies close to zero
// on either side. The check is on its magnitude: -0.05 is replaced, but -1.5 is kept. With a zero
// height the fallback is 0.
TEST(AspectFallback, ProbeAspectOrWidthOverHeightNeverNonFinite)
{
    struct Case
    {
        float probe;
        int w, h;
        float expected;
    } cases[] = {
        {0.0f, 720, 576, 1.25f},
        {1.7777f, 720, 576, 1.7777f},
        {0.05f, 640, 480, 640.0f / 480.0f},
        {-0.05f, 640, 480, 640.0f / 480.0f},
        {0.0f, 0, 0, 0.0f},
        {0.0f, 640, 0, 0.0f}, // no picture: no division
        {NAN, 320, 240, 320.0f / 240.0f},
        {INFINITY, 0, 0, 0.0f},
        {-1.5f, 10, 10, -1.5f},
    };
    for (const Case& c : cases)
    {
        const float aspect = SourceAspect(c.probe, c.w, c.h);
        EXPECT_TRUE(std::isfinite(aspect));
        EXPECT_FLOAT_EQ(c.expected, aspect) << c.probe << " " << c.w << "x" << c.h;
    }
}

// A track count is held between 1 and 256. The default track is an index from 0 and falls back to
// 0 when it lies outside the clamped count: 299 of 300 tracks gives 0, not the last index 255,
// while 255 of 256 stays.
TEST(ProbeBounds, TrackCountsAndStreamSlotsAreClamped)
{
    struct Case
    {
        int tracks, def, count, index;
    } cases[] = {
        {0, 5, 1, 0},  {-3, -1, 1, 0},     {2, 1, 2, 1},         {2, 2, 2, 0},
        {2, -1, 2, 0}, {300, 299, 256, 0}, {256, 255, 256, 255},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.count, SourceTrackCount(c.tracks)) << c.tracks;
        // Takes the raw track count, not the clamped one, so the function has to apply the limit
        // itself.
        EXPECT_EQ(c.index, SourceDefaultTrack(c.tracks, c.def)) << c.tracks << " " << c.def;
    }
    std::unique_ptr<struCMediaDetail> detail(new struCMediaDetail());
    detail->nVideoStreams = 7;
    detail->nAudioStreams = 1000;
    ClampMediaDetail(*detail);
    EXPECT_EQ(MEDIA_DETAIL_MAX_VIDEO, detail->nVideoStreams);
    EXPECT_EQ(MEDIA_DETAIL_MAX_AUDIO, detail->nAudioStreams);
    // Negative stream counts become 0, unlike the track count above, whose floor is 1.
    detail->nVideoStreams = -1;
    detail->nAudioStreams = -2;
    ClampMediaDetail(*detail);
    EXPECT_EQ(0, detail->nVideoStreams);
    EXPECT_EQ(0, detail->nAudioStreams);
    // NaN equals nothing, so this fails if NaN is passed through.
    EXPECT_EQ(0.0, FiniteOrZero(NAN));
    EXPECT_EQ(2.5, FiniteOrZero(2.5));
}

TEST(EightBitPath, PathsOfTheCodePagePassOthersDoNot)
{
    EXPECT_TRUE(PathPassesAs8Bit(L"C:\\in\\my clip.avi"));
    // Characters of the code page pass: which ones depends on it, so only when it has them.
    const std::wstring accented = L"C:\\in\\caf\u00e9.avi";
    // Set to TRUE by the conversion when a character has no place in the code page. The
    // no-best-fit flag keeps a lookalike, such as a plain e for the accented one, from passing as
    // a match.
    BOOL usedDefault = FALSE;
    char narrow[64];
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, accented.c_str(), -1, narrow, 64, NULL, &usedDefault);
    EXPECT_EQ(!usedDefault, PathPassesAs8Bit(accented.c_str()));
    // No 8-bit code page holds both Cyrillic and CJK letters.
    EXPECT_FALSE(PathPassesAs8Bit(L"C:\\in\\\u0444\u0438\u043b\u044c\u043c \u6620\u753b.avi"));
    EXPECT_FALSE(PathPassesAs8Bit(L""));
    // 259 characters and the closing zero fill a place of 260, so 260 characters are one too many.
    EXPECT_FALSE(PathPassesAs8Bit(CString(_T('a'), 260)));
    EXPECT_TRUE(PathPassesAs8Bit(CString(_T('a'), 259)));
}

// The answer is the first path over the limit in list order, not the longest, and an empty string
// when all fit.
TEST(RecordPaths, TheFirstPathOverTheLimitIsFound)
{
    // A different letter in each path shows which one was returned.
    const CString fits(_T('a'), 259), over(_T('b'), 260), further(_T('c'), 373);
    EXPECT_EQ(CString(), FirstPathOverRecordLimit({}));
    EXPECT_EQ(CString(), FirstPathOverRecordLimit({fits, L"C:\\out\\clip.mp4"}));
    EXPECT_EQ(over, FirstPathOverRecordLimit({fits, over, further}));
    EXPECT_EQ(further, FirstPathOverRecordLimit({further, over}));
}

// A line may fill the width exactly: "C:\one\two\" is 11 characters and stays whole at width 11. A
// break comes after a backslash, so the backslash ends its line. A name wider than a line starts
// on the current line instead of a new one: at width 8, "C:\" takes "abcde" with it, then come
// "fghijklm" and "nop\x".
TEST(RecordPaths, APathIsWrappedAtItsBackslashesOrInsideALongNameAndUnwrapsWhole)
{
    // One unit of width per character.
    const auto chars = [](const CString& text)
    {
        return text.GetLength();
    };
    struct Case
    {
        const wchar_t* path;
        int width;
        const wchar_t* wrapped;
    } cases[] = {
        {L"C:\\out\\clip.mp4", 20, L"C:\\out\\clip.mp4"},
        {L"C:\\out\\clip.mp4", 10, L"C:\\out\\\nclip.mp4"},
        {L"C:\\one\\two\\three\\four.mp4", 11, L"C:\\one\\two\\\nthree\\\nfour.mp4"},
        // A name wider than a line goes on where the line is full.
        {L"C:\\abcdefghijklmnop\\x", 8, L"C:\\abcde\nfghijklm\nnop\\x"},
        {L"abcdefghij", 4, L"abcd\nefgh\nij"},
        {L"", 10, L""},
    };
    for (const Case& c : cases)
    {
        const CString wrapped = WrapPathLines(c.path, c.width, chars);
        EXPECT_EQ(std::wstring(c.wrapped), std::wstring(wrapped)) << testing::PrintToString(std::wstring(c.path));
        // The breaks are only inserted and replace no character, so removing them must give back
        // the path exactly.
        CString whole = wrapped;
        whole.Remove(_T('\n'));
        EXPECT_EQ(std::wstring(c.path), std::wstring(whole));
    }
}
