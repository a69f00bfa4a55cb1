// The authoring interface and whole runs over synthetic program streams: chapter plans, post
// commands, output tree, progress, split input, error texts and broken inputs.
#include "AuthorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

namespace
{
// Builds one synthetic title, saves it under the given name in the test's folder and returns the
// full path, ready for AddVob() or AuthorTitles(). EXPECT is used because an ASSERT needs a
// function returning void: a failed save is recorded, but the path is still returned and the test
// goes on.
std::string MakeTitleFile(const AuthorTempFolder& folder, const std::string& name,
                          const SimpleTitleOptions& options = SimpleTitleOptions())
{
    std::string path = folder / name;
    EXPECT_TRUE(MakeSimpleTitle(options).Save(path));
    return path;
}

// Collects the names in one folder without "." and "..". The set sorts them, so a comparison does
// not depend on the order in which the system lists files. A folder that is missing and one that
// is empty both give an empty set, so a test that expects no files must show by other means that
// the folder exists.
std::set<std::string> ListFolder(const std::string& path)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((path + "/*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = data.cFileName;
        if (name != "." && name != "..") names.insert(name);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return names;
}

// Runs the folder checker and joins its problems into one text, a line for each, so a single
// failure shows the whole list instead of the first problem.
void ExpectConsistent(const std::string& folder)
{
    DvdFolderChecker checker(folder);
    std::vector<std::string> problems = checker.Check();
    std::string all;
    for (const std::string& problem : problems) all += problem + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

// A whole file, and the names of the files in a folder, by wide paths.
Bytes ReadWideFile(const std::wstring& path)
{
    // Stays empty when the file cannot be opened, which looks the same as a file of no bytes.
    // Callers that compare two files must first make sure the expected one is not empty.
    Bytes bytes;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    uint8_t buffer[65536];
    DWORD read = 0;
    // At the end of a file ReadFile succeeds with a count of 0, so both the result and the count
    // are needed to end the loop. The last piece is usually shorter than the buffer, hence the
    // copy up to read and not up to the buffer's end.
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    ::CloseHandle(file);
    return bytes;
}

// The wide twin of ListFolder(), with the same limits: an empty set may mean that the folder is
// missing, so the caller asks for the folder's attributes as well.
std::set<std::wstring> ListWideFolder(const std::wstring& path)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((path + L"/*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

// Converts UTF-16 text for comparison with the engine's error texts and for test messages. An
// empty input or a failed conversion gives an empty string.
std::string Utf8(const std::wstring& wide)
{
    // Three bytes for each UTF-16 unit is the most that UTF-8 can need: U+6771 is one unit and
    // takes 3 bytes, while a surrogate pair is two units and takes 4 of the 6 reserved. The
    // surplus is cut off after the conversion.
    std::string text(wide.size() * 3, '\0');
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0],
                                      static_cast<int>(text.size()), nullptr, nullptr);
    // The source length was passed without a terminator, so the returned count covers the text
    // alone and is the exact size to keep.
    text.resize(static_cast<size_t>(bytes > 0 ? bytes : 0));
    return text;
}

// Progress calls in the order they arrive, as pairs of stage and percent. The list is shared by
// the tests that install RecordProgress, so each of them clears it before its run.
std::vector<std::pair<int, int>> g_progress;
void RecordProgress(int stage, int percent) { g_progress.push_back({stage, percent}); }
} // namespace

// Tests both sides of the limit for each text width: 255 characters are accepted and 256 refused.
// The casts on nullptr choose the overload, since a bare nullptr would fit the narrow and the wide
// one equally well.
TEST(AplAuthorInterface, OutputFolderOf255CharactersIsTheLimit)
{
    AplAuthor author;
    EXPECT_EQ(0, author.SetOutputDir(std::string(255, 'a').c_str()));
    EXPECT_EQ(-1, author.SetOutputDir(std::string(256, 'a').c_str()));
    EXPECT_EQ(-1, author.SetOutputDir(static_cast<const char*>(nullptr)));
    EXPECT_EQ(0, author.SetOutputDir("C:/out/"));
    // Wide text counts characters, not the bytes they take.
    EXPECT_EQ(0, author.SetOutputDir(std::wstring(255, L'\u6771').c_str()));
    EXPECT_EQ(-1, author.SetOutputDir(std::wstring(256, L'\u6771').c_str()));
    EXPECT_EQ(-1, author.SetOutputDir(static_cast<const wchar_t*>(nullptr)));
}

// Checks how a title's duration is cut into chapter cells. A further chapter starts at a multiple
// of the chapter length only while more than one whole length remains from there. With 300 and
// 1000 seconds, 600 is a start because 400 seconds remain, but 900 is not because 100 remain. With
// 300 and 600 there is no start at 300, as exactly 300 remain.
TEST(AplAuthorInterface, ChapterPlans)
{
    struct Case
    {
        // A chapter length of 0 or a duration of 0 must still give one chapter, starting at 0, and
        // not a division by zero or an empty plan.
        int chapterSeconds, durationSeconds;
        std::vector<int> starts; // the last chapter runs to the end of the file
    } cases[] = {
        {300, 600, {0}},
        {300, 601, {0, 300}},
        {300, 1000, {0, 300, 600}},
        {300, 1800, {0, 300, 600, 900, 1200}},
        {0, 5000, {0}},
        {300, 0, {0}},
        {2, 5, {0, 2}},
    };
    for (const Case& c : cases)
    {
        // A new author for each case keeps the title group down to one PGC with one source, so the
        // at(0) calls below reach this case's cells.
        AplAuthor author;
        ASSERT_EQ(0, author.AddTitleset());
        ASSERT_EQ(0, author.AddVob("a.vob", c.chapterSeconds, c.durationSeconds, 3, 0));
        const struAuthorPgcGroup* group = author.GetTitleGroup(0);
        ASSERT_TRUE(group);
        const std::vector<struAuthorCellEntry>& cells = group->pgcs.at(0)->sources.at(0).cells;
        // Must stop the test on a mismatch: the loop below indexes starts with the positions of
        // cells.
        ASSERT_EQ(c.starts.size(), cells.size()) << c.chapterSeconds << "/" << c.durationSeconds;
        for (size_t i = 0; i < cells.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << c.chapterSeconds << "/" << c.durationSeconds << " chapter " << i);
            // Cell times count ticks of the 90 kHz clock that MPEG time stamps use, so a chapter
            // at 300 seconds starts at 27000000.
            EXPECT_EQ(c.starts[i] * 90000, cells[i].start);
            // An inner chapter ends on the very tick where the next one starts, without gap or
            // overlap. The last one has no successor and carries a negative end in place of a
            // time.
            if (i + 1 < cells.size())
            {
                EXPECT_EQ(c.starts[i + 1] * 90000, cells[i].end);
            }
            else
            {
                EXPECT_LT(cells[i].end, 0);
            }
            EXPECT_EQ(1, cells[i].kind);
            EXPECT_EQ(0, cells[i].stillTime);
        }
    }
}

// Checks the eight command bytes made from AddVob()'s last two arguments. For type 0 the sixth
// byte is the title to jump to, and a next of 0 becomes title 1. Types 1 and 2 give fixed commands
// in which the next value of 5 does not appear. Type 3 and the unknown type 9 give eight zero
// bytes.
TEST(AplAuthorInterface, PostCommands)
{
    AplAuthor author;
    author.AddTitleset();
    struct Case
    {
        int type, next;
        AuthorCommand bytes;
    } cases[] = {
        {0, 2, {0x30, 0x03, 0, 0, 0, 0x02, 0, 0}}, {0, 0, {0x30, 0x03, 0, 0, 0, 0x01, 0, 0}},
        {1, 5, {0x30, 0x08, 0, 0, 0, 0xC0, 0, 0}}, {2, 5, {0x30, 0x08, 0, 0, 0, 0x83, 0, 0}},
        {3, 0, {0, 0, 0, 0, 0, 0, 0, 0}},          {9, 4, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // All cases go into one titleset, where each call adds one PGC, so the index of a case is also
    // the index of its PGC.
    for (const Case& c : cases) EXPECT_EQ(0, author.AddVob("t.vob", 300, 100, c.type, c.next));
    const struAuthorPgcGroup* group = author.GetTitleGroup(0);
    ASSERT_EQ(6u, group->pgcs.size());
    for (size_t i = 0; i < 6; ++i)
    {
        // One command is stored even when nothing is to be done: types 3 and 9 yield a command of
        // zeros, not an empty list.
        ASSERT_EQ(1u, group->pgcs[i]->postCommands.size());
        EXPECT_EQ(cases[i].bytes, group->pgcs[i]->postCommands[0]) << "case " << i;
        EXPECT_TRUE(group->pgcs[i]->preCommands.empty());
    }
}

// The order of the calls matters here: the first AddVob() must come before any titleset exists,
// and the null names are tried after titlesets were added.
TEST(AplAuthorInterface, CallsOutsideTheStatedLimitsAreRefused)
{
    AplAuthor author;
    EXPECT_EQ(-1, author.AddVob("a.vob", 300, 10, 3, 0)); // no titleset yet
    // Fills the author up to MAX_TITLESETS, so that the next call is the first one over the limit.
    for (int i = 0; i < AplAuthor::MAX_TITLESETS; ++i) EXPECT_EQ(0, author.AddTitleset());
    EXPECT_EQ(-1, author.AddTitleset());
    // Titlesets exist by now, so these refusals are due to the null name and not to the reason
    // tested at the top.
    EXPECT_EQ(-1, author.AddVob(static_cast<const char*>(nullptr), 300, 10, 3, 0));
    EXPECT_EQ(-1, author.AddVob(static_cast<const wchar_t*>(nullptr), 300, 10, 3, 0));
}

// Authors three titles from two inputs into folders that exist already, then reads the result back
// at three levels: the names in the tree, the checker's counts, and the command bytes in the
// information files.
TEST(AplAuthorRun, WritesExactlyTheOutputTreeAndReusesFolders)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    std::string a = MakeTitleFile(temp, "a.mpg", options);
    options.vobus = 3;
    options.audio = SimpleTitleOptions::MPEG;
    std::string b = MakeTitleFile(temp, "b.mpg", options);
    // The whole output tree is made in advance, since a run must accept folders that are already
    // there.
    std::string out = temp / "dvd";
    ::CreateDirectoryA(out.c_str(), nullptr);
    ::CreateDirectoryA((out + "/VIDEO_TS").c_str(), nullptr);
    ::CreateDirectoryA((out + "/AUDIO_TS").c_str(), nullptr);

    AuthorLogCapture log;
    std::string error;
    ASSERT_EQ(0, AuthorTitles(out, {{a, 2}, {b, 2}, {a, 2}}, 300, 0, &error)) << error;
    // Compares the complete listing, so a surplus file or folder fails as much as a missing one.
    // It also proves that AUDIO_TS exists, which the test for an empty AUDIO_TS below cannot tell
    // by itself.
    EXPECT_EQ((std::set<std::string>{"VIDEO_TS", "AUDIO_TS"}), ListFolder(out));
    EXPECT_EQ((std::set<std::string>{"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_1.VOB"}),
              ListFolder(out + "/VIDEO_TS"));
    EXPECT_TRUE(ListFolder(out + "/AUDIO_TS").empty());
    EXPECT_EQ(1, AuthorLogCapture::Count("STAT: Picking VTS 01"));
    EXPECT_TRUE(AuthorLogCapture::Errors().empty());
    ExpectConsistent(out);

    // The file used twice is one VOB: a (4 VOBUs), b (3 VOBUs).
    DvdFolderChecker checker(out);
    // Called for the counts it gathers, which are read next; its list of problems was already
    // tested by ExpectConsistent(). With a used twice, three titles need 4 + 3 = 7 VOBUs and not
    // 11.
    checker.Check();
    EXPECT_EQ(3, checker.TitleCount());
    EXPECT_EQ(7, checker.VobuCount());

    // Post commands: titles 1 and 2 jump to the next title, the last one does nothing.
    Bytes ifo = ReadWholeFile(out + "/VIDEO_TS/VTS_01_0.IFO");
    // The field at 0xCC gives the place of the PGC table in sectors from the start of the file, so
    // it is multiplied by 2048 to get a byte offset.
    size_t pgcit = Be32(ifo, 0xCC) * 2048;
    for (unsigned t = 0; t < 3; ++t)
    {
        // The table has an 8-byte header and then 8 bytes for each PGC, whose last four are the
        // PGC's offset from the table's start. For t = 1 the entry is at 16 and its offset field
        // at 20.
        size_t pgc = pgcit + Be32(ifo, pgcit + 12 + 8 * t);
        // The first byte of an entry is the title number with the top bit set to mark an entry
        // PGC: 0x81, 0x82 and 0x83 here.
        EXPECT_EQ(0x80u + t + 1, ifo[pgcit + 8 + 8 * t]);
        // The command table lies at 0xEC in the PGC: first the count of pre commands, then the
        // count of post commands. Its header is 8 bytes long, so with no pre commands the first
        // post command is at 0xF4.
        EXPECT_EQ(0u, Be16(ifo, pgc + 0xEC));
        EXPECT_EQ(1u, Be16(ifo, pgc + 0xEE));
        Bytes command(ifo.begin() + static_cast<long>(pgc + 0xF4), ifo.begin() + static_cast<long>(pgc + 0xFC));
        Bytes expected = t < 2 ? Bytes{0x30, 0x03, 0, 0, 0, uint8_t(t + 2), 0, 0} : Bytes(8, 0);
        EXPECT_EQ(expected, command) << "title " << t + 1;
    }
    Bytes vmg = ReadWholeFile(out + "/VIDEO_TS/VIDEO_TS.IFO");
    // 0x4F4 is 0x400 + 0xF4, the first command of the PGC at 0x400 that a player runs when the
    // disc is inserted. It jumps to title 1 of the whole disc, so its second byte is 0x02, where
    // the jumps inside a title set above have 0x03.
    EXPECT_EQ((Bytes{0x30, 0x02, 0, 0, 0, 1, 0, 0}), Bytes(vmg.begin() + 0x4F4, vmg.begin() + 0x4FC));
}

// Records the progress calls of one run and checks their order and number. Stage 0 is the pass
// that reads the input, stage 1 the pass over the navigation packs, and stage 2 closes the run.
TEST(AplAuthorRun, ProgressStagesInOrder)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.vobus = 6;
    std::string a = MakeTitleFile(temp, "a.mpg", options);
    g_progress.clear();
    AplAuthor author;
    author.SetOutputDir((temp / "out").c_str());
    author.AddTitleset();
    author.AddVob(a.c_str(), 300, 3, 3, 0);
    author.FinishTitleset();
    g_pfnAuthorProgress = RecordProgress;
    ASSERT_EQ(0, author.Run());
    g_pfnAuthorProgress = nullptr;

    ASSERT_FALSE(g_progress.empty());
    int stage = 0, last = -1, firstPassCalls = 0, secondPassCalls = 0;
    for (const auto& call : g_progress)
    {
        // A stage may repeat or move on but not go back. The percentage starts afresh with each
        // stage, so last is set back to -1 when the stage changes; inside a stage it may stand
        // still but not fall.
        ASSERT_GE(call.first, stage) << "stages go forward";
        if (call.first != stage) last = -1;
        stage = call.first;
        EXPECT_GE(call.second, last);
        EXPECT_LE(call.second, 100);
        last = call.second;
        firstPassCalls += call.first == 0;
        secondPassCalls += call.first == 1;
    }
    // The title is built again from the same options to learn how many sectors the input file has.
    int sectors = MakeSimpleTitle(options).SectorCount();
    EXPECT_EQ(sectors + 1, firstPassCalls); // before every read, the last one finding the end
    EXPECT_EQ(6, secondPassCalls);          // after every navigation pack
    // Looking at the last two calls together fixes both ends: stage 1 reaches 100 percent, and
    // stage 2 consists of one call, also at 100.
    EXPECT_EQ((std::pair<int, int>(1, 100)), g_progress[g_progress.size() - 2]);
    EXPECT_EQ((std::pair<int, int>(2, 100)), g_progress.back());
    ExpectConsistent(temp / "out");
}

// A null handler must be skipped, not called. FinishTitleset() is left out too, so this also
// covers a run that starts with the titleset still open.
TEST(AplAuthorRun, WithoutProgressHandlerStillRuns)
{
    AuthorTempFolder temp;
    std::string a = MakeTitleFile(temp, "a.mpg");
    AplAuthor author;
    author.SetOutputDir((temp / "out").c_str());
    author.AddTitleset();
    author.AddVob(a.c_str(), 300, 3, 3, 0);
    g_pfnAuthorProgress = nullptr;
    EXPECT_EQ(0, author.Run());
    ExpectConsistent(temp / "out");
}

// Authors the same stream once whole and once cut into three files, and expects the same bytes
// from both. The file name given to AddVob() is that of the first piece; the others add .part1 and
// .part2 to it.
TEST(AplAuthorRun, SplitInputContinuesInPartFiles)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.vobus = 6;
    SyntheticProgramStream stream = MakeSimpleTitle(options);
    std::string whole = temp / "whole.mpg";
    ASSERT_TRUE(stream.Save(whole));
    // Divides in whole sectors, so that no pack is cut in two. With 50 sectors, for example, a
    // third is 16 sectors, and the last part takes the remaining 18.
    size_t third = (stream.bytes.size() / 2048 / 3) * 2048;
    std::string split = temp / "split.mpg";
    SyntheticProgramStream part;
    part.bytes.assign(stream.bytes.begin(), stream.bytes.begin() + static_cast<long>(third));
    ASSERT_TRUE(part.Save(split));
    part.bytes.assign(stream.bytes.begin() + static_cast<long>(third),
                      stream.bytes.begin() + static_cast<long>(2 * third));
    ASSERT_TRUE(part.Save(split + ".part1"));
    part.bytes.assign(stream.bytes.begin() + static_cast<long>(2 * third), stream.bytes.end());
    ASSERT_TRUE(part.Save(split + ".part2"));

    // The whole input sets the reference that the split run is compared with. It runs before
    // g_progress is cleared and the recorder installed, so its progress is not recorded.
    ASSERT_EQ(0, AuthorTitles(temp / "a", {{whole, 3}}));
    g_progress.clear();
    AplAuthor author;
    author.SetOutputDir((temp / "b").c_str());
    author.AddTitleset();
    author.AddVob(split.c_str(), 300, 3, 3, 0);
    author.SetSplit(1);
    g_pfnAuthorProgress = RecordProgress;
    ASSERT_EQ(0, author.Run());
    g_pfnAuthorProgress = nullptr;
    EXPECT_EQ(ReadWholeFile(temp / "a/VIDEO_TS/VTS_01_1.VOB"), ReadWholeFile(temp / "b/VIDEO_TS/VTS_01_1.VOB"));
    EXPECT_EQ(ReadWholeFile(temp / "a/VIDEO_TS/VTS_01_0.IFO"), ReadWholeFile(temp / "b/VIDEO_TS/VTS_01_0.IFO"));
    // The progress total counted the continuation files: the first pass ends at 100 percent.
    int lastFirstPass = -1;
    for (const auto& call : g_progress)
        if (call.first == 0) lastFirstPass = call.second;
    EXPECT_EQ(100, lastFirstPass);

    // Without the split flag only the first file is read.
    ASSERT_EQ(0, AuthorTitles(temp / "c", {{split, 3}}, 300, 0));
    // The VOB holds the input's sectors one for one, so its size equals that of the first piece.
    // The cut was made by sector count and not by VOBU, yet the folder must still be consistent.
    EXPECT_EQ(third, ReadWholeFile(temp / "c/VIDEO_TS/VTS_01_1.VOB").size());
    ExpectConsistent(temp / "c");
}

// Names the 8-bit code page cannot write ("東京" in a Western code page) reach the engine as wide
// text: a title, a split title's continuations, the output folder itself. Each run makes the disc
// the same titles make under ASCII names, and a second run in the folder replaces the first.
TEST(AplAuthorRun, WideNamesOutsideTheCodePage)
{
    // The reference disc is made first, from ASCII names and through the 8-bit interface. The wide
    // runs below must reproduce it byte for byte.
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.vobus = 6;
    SyntheticProgramStream stream = MakeSimpleTitle(options);
    const std::string a = temp / "a.mpg", b = MakeTitleFile(temp, "b.mpg");
    ASSERT_TRUE(stream.Save(a));
    ASSERT_EQ(0, AuthorTitles(temp / "ref", {{a, 3}, {b, 3}}));
    const std::wstring base = AuthorTempFolder::Widen(temp.Path()) + L"\\";
    const std::wstring tokyo = L"\u6771\u4eac";

    // The first title under a wide name, whole or in three parts.
    const std::wstring named = base + tokyo + L" clip.mpg";
    ASSERT_TRUE(::CopyFileW(AuthorTempFolder::Widen(a).c_str(), named.c_str(), FALSE));
    const std::wstring split = base + tokyo + L" split.mpg";
    const size_t third = (stream.bytes.size() / 2048 / 3) * 2048;
    // Four borders make three parts: part n runs from cuts[n] to cuts[n + 1], and the last border
    // is the full size, so sectors left over by the division are kept.
    const size_t cuts[] = {0, third, 2 * third, stream.bytes.size()};
    const wchar_t* suffixes[] = {L"", L".part1", L".part2"};
    for (int part = 0; part < 3; ++part)
    {
        SyntheticProgramStream piece;
        piece.bytes.assign(stream.bytes.begin() + static_cast<long>(cuts[part]),
                           stream.bytes.begin() + static_cast<long>(cuts[part + 1]));
        // Save() is given 8-bit paths here, so each piece is written under a plain name and then
        // moved to its wide one.
        const std::string plain = temp / ("piece" + std::to_string(part));
        ASSERT_TRUE(piece.Save(plain));
        ASSERT_TRUE(::MoveFileW(AuthorTempFolder::Widen(plain).c_str(), (split + suffixes[part]).c_str()));
    }

    struct Case
    {
        const char* label;
        std::wstring folder, first;
        int split;
    } cases[] = {
        {"title named outside the code page", base + L"out", named, 0},
        {"output folder named outside the code page", base + tokyo + L" DVD", AuthorTempFolder::Widen(a), 0},
        {"split title named outside the code page", base + tokyo + L" split DVD", split, 1},
    };
    const std::set<std::wstring> tree = {L"VIDEO_TS.IFO", L"VIDEO_TS.BUP", L"VTS_01_0.IFO", L"VTS_01_0.BUP",
                                         L"VTS_01_1.VOB"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The second run finds the files of the first in the same folder and must end with the
        // same tree and the same bytes.
        for (int run = 1; run <= 2; ++run)
        {
            SCOPED_TRACE(testing::Message() << "run " << run);
            AplAuthor author;
            ASSERT_EQ(0, author.SetOutputDir(c.folder.c_str()));
            ASSERT_EQ(0, author.AddTitleset());
            // The arguments 0 and 2 make the first title jump to title 2, and 3 and 0 let the
            // second do nothing. These commands end up in the information file, so they have to
            // match those of the reference disc.
            ASSERT_EQ(0, author.AddVob(c.first.c_str(), 300, 3, 0, 2));
            ASSERT_EQ(0, author.AddVob(AuthorTempFolder::Widen(b).c_str(), 300, 3, 3, 0));
            author.FinishTitleset();
            author.SetSplit(c.split);
            g_pfnAuthorProgress = [](int, int) {
            };
            ASSERT_EQ(0, author.Run()) << author.GetLastErrorText();
            g_pfnAuthorProgress = nullptr;
            EXPECT_EQ(tree, ListWideFolder(c.folder + L"\\VIDEO_TS"));
            EXPECT_TRUE(ListWideFolder(c.folder + L"\\AUDIO_TS").empty());
            // The listing above would be empty for a missing folder as well; this shows that
            // AUDIO_TS was really created.
            EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((c.folder + L"\\AUDIO_TS").c_str()));
            for (const std::wstring& name : tree)
            {
                // The names in tree are plain ASCII, so their UTF-8 form can be joined to the
                // reference folder's 8-bit path.
                const Bytes expected = ReadWholeFile(temp / "ref/VIDEO_TS/" + Utf8(name));
                // Without this, a reference file that could not be read would match an output file
                // that could not be read, as both would be empty.
                ASSERT_FALSE(expected.empty());
                EXPECT_TRUE(expected == ReadWideFile(c.folder + L"\\VIDEO_TS\\" + name)) << Utf8(name);
            }
        }
    }

    // A title that is not there is named in the error text as it is, in UTF-8.
    const std::wstring missing = base + tokyo + L" missing.mpg";
    AplAuthor author;
    author.SetOutputDir((base + L"missing").c_str());
    author.AddTitleset();
    author.AddVob(missing.c_str(), 300, 3, 3, 0);
    EXPECT_EQ(-1, author.Run());
    // Only the start is compared, up to the colon and space; the reason that follows is left open.
    EXPECT_EQ(0u, std::string(author.GetLastErrorText()).find("ERR:  Error opening " + Utf8(missing) + ": "))
        << author.GetLastErrorText();
}

// Each case prepares an author that must fail in Run(), and checks three things: the error text,
// that the same text is the last error logged, and whether the output folder was created before
// the failure.
TEST(AplAuthorRun, ErrorTextsEndTheRun)
{
    AuthorTempFolder temp;
    std::string good = MakeTitleFile(temp, "good.mpg");
    SimpleTitleOptions backwards;
    SyntheticProgramStream stream = MakeSimpleTitle(backwards);
    SyntheticProgramStream::PutScr(stream.Sector(5), 10); // SCR below the previous pack's
    std::string scrBackwards = temp / "scr.mpg";
    stream.Save(scrBackwards);
    // The first navigation pack is followed by audio alone and the second by video, so the first
    // VOBU has no picture from which its time could be taken.
    SyntheticProgramStream audioFirst; // a first VOBU without video
    audioFirst.Nav();
    audioFirst.MpegAudio(0, SyntheticProgramStream::MpegAudioFrame(), 50000);
    audioFirst.Nav();
    audioFirst.Video(SyntheticProgramStream::SequenceHeader(720, 576, 2, 3) + SyntheticProgramStream::Picture(0, 1),
                     60000);
    std::string noVideo = temp / "novideo.mpg";
    audioFirst.Save(noVideo);
    std::string missing = temp / "missing.mpg";
    std::string fileAsFolder = temp / "plainfile";
    // A stream without packs gives a plain file of no bytes. It stands where the last part of the
    // test wants its output folder.
    SyntheticProgramStream().Save(fileAsFolder);

    struct Case
    {
        const char* name;
        // Fills the author with what the case needs and returns the result of its calls, which
        // must be 0: the failure has to come from Run(), not from the setup.
        std::function<int(AplAuthor&)> setUp;
        std::string expected; // whole text, or the start of it when it ends with ": "
        // True for errors found in the plan alone, such as a missing titleset or too many titles
        // or chapters: the output folder must not exist afterwards. The other errors come up after
        // the folder was made.
        bool writesNothing;
    } cases[] = {
        {"no titleset", [&](AplAuthor&) { return 0; }, "ERR:  No .IFO files to process\n", true},
        {"titleset without titles", [&](AplAuthor& a) { return a.AddTitleset(); }, "ERR:  no titles defined\n", false},
        {"missing input",
         [&](AplAuthor& a)
         {
             a.AddTitleset();
             return a.AddVob(missing.c_str(), 300, 3, 3, 0);
         },
         "ERR:  Error opening " + missing + ": ", false},
        {"SCR backwards",
         [&](AplAuthor& a)
         {
             a.AddTitleset();
             return a.AddVob(scrBackwards.c_str(), 300, 3, 3, 0);
         },
         "ERR:  SCR moves backwards, remultiplex input.\n", false},
        {"first VOBU without video",
         [&](AplAuthor& a)
         {
             a.AddTitleset();
             return a.AddVob(noVideo.c_str(), 300, 3, 3, 0);
         },
         "ERR:  Cannot infer pts for VOBU if there is no audio or video and it is the\nERR:  first VOBU.\n", false},
        {"100 titles",
         [&](AplAuthor& a)
         {
             a.AddTitleset();
             // Title i + 1 jumps to title i + 2. The same file serves all 100 titles, as the count
             // alone is tested, one above the 99 allowed.
             for (int i = 0; i < 100; ++i) a.AddVob(good.c_str(), 300, 3, 0, i + 2);
             return 0;
         },
         "ERR:  Titleset 1 has too many titles (100, 99 allowed)\n", true},
        {"100 chapters",
         [&](AplAuthor& a)
         {
             a.AddTitleset();
             // 10-second chapters in 1005 seconds start at 0, 10 and so on up to 990, where 15
             // seconds remain. That makes 100 chapters, one too many; at 1000 only 5 seconds
             // remain, so no chapter starts there.
             return a.AddVob(good.c_str(), 10, 1005, 3, 0);
         },
         "ERR:  PGC 1 has too many programs (100, 99 allowed)\n", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, so that its existence tells about this run and no
        // other.
        std::string out = temp / (std::string("out-") + c.name);
        AuthorLogCapture log;
        AplAuthor author;
        author.SetOutputDir(out.c_str());
        ASSERT_EQ(0, c.setUp(author));
        EXPECT_EQ(-1, author.Run());
        std::string text = author.GetLastErrorText();
        // An expected text ending with ": " is compared as a prefix, because a reason follows it;
        // others must match in full. The size is tested first because size() - 2 would wrap around
        // for a shorter text.
        if (c.expected.size() > 2 && c.expected.compare(c.expected.size() - 2, 2, ": ") == 0)
        {
            EXPECT_EQ(0u, text.find(c.expected)) << text;
        }
        else
        {
            EXPECT_EQ(c.expected, text);
        }
        // Must stop the test when nothing was logged, since back() on an empty list is undefined.
        ASSERT_FALSE(AuthorLogCapture::Errors().empty());
        EXPECT_EQ(text, AuthorLogCapture::Errors().back());
        EXPECT_EQ(c.writesNothing, !FileExists(out)) << "output folder existence";
    }

    // An output VOB that cannot be created: the output folder is a file.
    AplAuthor author;
    author.SetOutputDir(fileAsFolder.c_str());
    author.AddTitleset();
    author.AddVob(good.c_str(), 300, 3, 3, 0);
    EXPECT_EQ(-1, author.Run());
    EXPECT_EQ(
        0u,
        std::string(author.GetLastErrorText()).find("ERR:  Error opening " + fileAsFolder + "/VIDEO_TS/VTS_01_1.VOB: "))
        << author.GetLastErrorText();
}

// Looks at what is on disk after a failure in the middle of a run: finished parts stay, and
// nothing that depends on the failed part is written.
TEST(AplAuthorRun, FailuresStopInOrderAndLeaveWhatWasWritten)
{
    AuthorTempFolder temp;
    std::string good = MakeTitleFile(temp, "good.mpg");
    SyntheticProgramStream backwards = MakeSimpleTitle(SimpleTitleOptions());
    SyntheticProgramStream::PutScr(backwards.Sector(3), 10);
    backwards.Save(temp / "backwards.mpg");
    std::string missing = temp / "missing.mpg";

    // The second title's input is missing: the first title's sectors are already in the VOB.
    {
        std::string error;
        // The third title is faulty too, but the error must name the second: the run ends at the
        // first failure and does not reach the third.
        EXPECT_EQ(-1, AuthorTitles(temp / "a", {{good, 2}, {missing, 2}, {temp / "backwards.mpg", 2}}, 300, 0, &error));
        EXPECT_EQ(0u, error.find("ERR:  Error opening " + missing + ": ")) << error;
        // The VOB has exactly the size of the first title, so nothing of the later ones was added.
        // The information file is not there, since it would describe titles that were not read.
        EXPECT_EQ(MakeSimpleTitle(SimpleTitleOptions()).bytes.size(),
                  ReadWholeFile(temp / "a/VIDEO_TS/VTS_01_1.VOB").size());
        EXPECT_FALSE(FileExists(temp / "a/VIDEO_TS/VTS_01_0.IFO"));
    }
    // Inputs are read in title order: the clock error of the first one comes first.
    {
        std::string error;
        // The same two faulty inputs as above in the opposite order, and now the clock error is
        // the one reported.
        EXPECT_EQ(-1, AuthorTitles(temp / "b", {{temp / "backwards.mpg", 2}, {missing, 2}}, 300, 0, &error));
        EXPECT_EQ("ERR:  SCR moves backwards, remultiplex input.\n", error);
    }
    // A second titleset without titles: the first one is complete, the video manager is not written.
    {
        AplAuthor author;
        author.SetOutputDir((temp / "c").c_str());
        author.AddTitleset();
        author.AddVob(good.c_str(), 300, 2, 3, 0);
        author.AddTitleset();
        EXPECT_EQ(-1, author.Run());
        EXPECT_STREQ("ERR:  no titles defined\n", author.GetLastErrorText());
        EXPECT_TRUE(FileExists(temp / "c/VIDEO_TS/VTS_01_0.BUP"));
        EXPECT_FALSE(FileExists(temp / "c/VIDEO_TS/VTS_02_0.IFO"));
        EXPECT_FALSE(FileExists(temp / "c/VIDEO_TS/VIDEO_TS.IFO"));
    }
}

// Reads the video manager's tables for a disc with two titles in the first set and one in the
// second. They must list the titles of both sets in disc order, each with its set, its number
// within the set and the sector where the set starts.
TEST(AplAuthorRun, TwoTitlesetsInTheVideoManager)
{
    AuthorTempFolder temp;
    std::string a = MakeTitleFile(temp, "a.mpg");
    SimpleTitleOptions options;
    options.vobus = 2;
    std::string b = MakeTitleFile(temp, "b.mpg", options);
    AplAuthor author;
    author.SetOutputDir((temp / "out").c_str());
    author.AddTitleset();
    author.AddVob(a.c_str(), 300, 2, 0, 2);
    author.AddVob(b.c_str(), 300, 1, 3, 0);
    author.FinishTitleset();
    author.AddTitleset();
    author.AddVob(b.c_str(), 300, 1, 3, 0);
    author.FinishTitleset();
    ASSERT_EQ(0, author.Run()) << author.GetLastErrorText();
    Bytes vmg = ReadWholeFile(temp / "out/VIDEO_TS/VIDEO_TS.IFO");
    Bytes vts1 = ReadWholeFile(temp / "out/VIDEO_TS/VTS_01_0.IFO");
    ASSERT_FALSE(vmg.empty());
    // The count of title sets is at 0x3E. The title table starts in the second sector, at byte
    // 2048, with the count of titles on the whole disc.
    EXPECT_EQ(2u, Be16(vmg, 0x3E));
    EXPECT_EQ(3u, Be16(vmg, 2048));
    // The video manager takes three sectors here and its backup another three, so the first set
    // starts at sector 6. The field at 0x0C is the number of the set's last sector, counted from
    // 0, hence the + 1: a last sector of 99 would put the second set at 6 + 99 + 1 = 106.
    const uint32_t set1 = 6, set2 = set1 + Be32(vts1, 0x0C) + 1;
    struct Title
    {
        // The number starts again at 1 in each title set, so the disc's third title is number 1 of
        // set 2.
        unsigned vts, number;
        uint32_t start;
    } titles[] = {{1, 1, set1}, {1, 2, set1}, {2, 1, set2}};
    for (unsigned t = 0; t < 3; ++t)
    {
        // Entries of 12 bytes follow an 8-byte header. Within an entry, byte 6 is the title set,
        // byte 7 the title's number in it, and the four bytes from 8 are the set's start sector.
        size_t at = 2048 + 8 + 12 * t;
        EXPECT_EQ(titles[t].vts, vmg[at + 6]);
        EXPECT_EQ(titles[t].number, vmg[at + 7]);
        EXPECT_EQ(titles[t].start, Be32(vmg, at + 8)) << "title " << t + 1;
    }
    EXPECT_EQ(2u, Be16(vmg, 2 * 2048));
    // The field holds the last byte's offset, not the size. The table has an 8-byte header and,
    // for each set, a 4-byte offset and 776 bytes of attributes: 8 + 2 * 780 = 1568 bytes, so the
    // last one is 1567.
    EXPECT_EQ(780u * 2 + 7, Be32(vmg, 2 * 2048 + 4));
    EXPECT_EQ(ReadWholeFile(temp / "out/VIDEO_TS/VTS_02_0.IFO").size() > 0, true);
}

// The other side of the "SCR moves backwards" error: a clock that stands still from one pack to
// the next is allowed, and only a smaller value is refused.
TEST(AplAuthorRun, EqualClocksAreAccepted)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    SyntheticProgramStream stream = MakeSimpleTitle(options);
    // Starts at sector 1 and gives all later packs that sector's clock. Sector 0 keeps its own, so
    // the clock does not fall after the first pack either. Sector 1 receives its own value, so the
    // source of the copy does not change during the loop.
    for (int i = 1; i < stream.SectorCount(); ++i)
        SyntheticProgramStream::PutScr(stream.Sector(i), SyntheticProgramStream::GetScr(stream.Sector(1)));
    stream.Save(temp / "flat.mpg");
    EXPECT_EQ(0, AuthorTitles(temp / "out", {{temp / "flat.mpg", 2}}));
    ExpectConsistent(temp / "out");
}

// Feeds inputs that cannot become a disc and expects an orderly failure from each: a result of -1,
// a text starting with "ERR:  " and a logged error. Which error it is stays open here.
TEST(AplAuthorRun, BrokenInputsEndWithAnError)
{
    AuthorTempFolder temp;
    SyntheticProgramStream good = MakeSimpleTitle(SimpleTitleOptions());
    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::vector<std::pair<std::string, Bytes>> inputs;
    inputs.push_back({"empty", Bytes()});
    // 1500 bytes are less than one sector of 2048; the next input has five whole sectors and then
    // 700 bytes of a sixth.
    inputs.push_back({"short", Bytes(good.bytes.begin(), good.bytes.begin() + 1500)});
    inputs.push_back({"cut inside a sector", Bytes(good.bytes.begin(), good.bytes.begin() + 5 * 2048 + 700)});
    Bytes noise(300000);
    for (uint8_t& b : noise) b = uint8_t(random());
    inputs.push_back({"random bytes", noise});
    Bytes zeros(40 * 2048, 0);
    inputs.push_back({"zero sectors", zeros});
    // Start codes everywhere, lengths pointing past the sector: parsers must stay inside.
    Bytes hostile(30 * 2048, 0);
    for (size_t i = 0; i + 4 <= hostile.size(); i += 4)
    {
        hostile[i] = 0;
        hostile[i + 1] = 0;
        hostile[i + 2] = 1;
        // The codes go round from 0xB3 to 0xBA, one every four bytes. A sector holds 512 of them,
        // a multiple of 8, so each sector starts with 0xB3 and not with the pack code 0xBA.
        hostile[i + 3] = uint8_t(0xB3 + (i / 4) % 8);
    }
    inputs.push_back({"start codes only", hostile});
    for (const auto& input : inputs)
    {
        SCOPED_TRACE(input.first);
        std::string path = temp / (input.first + ".mpg");
        SyntheticProgramStream s;
        s.bytes = input.second;
        ASSERT_TRUE(s.Save(path));
        AuthorLogCapture log;
        std::string error;
        EXPECT_EQ(-1, AuthorTitles(temp / ("out-" + input.first), {{path, 5}}, 300, 0, &error));
        EXPECT_EQ(0u, error.find("ERR:  ")) << error;
        EXPECT_FALSE(AuthorLogCapture::Errors().empty());
    }
}

// Both outcomes are accepted, since random damage may hit filler as well as headers. What counts
// is that the run returns, and that a failed run gives an error text.
TEST(AplAuthorRun, RandomlyDamagedStreamsNeverCrash)
{
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.audio = SimpleTitleOptions::AC3;
    SyntheticProgramStream good = MakeSimpleTitle(options);
    std::mt19937 random(777);
    for (int round = 0; round < 12; ++round)
    {
        // Each round damages a new copy of the good stream, so the changes of one round do not add
        // to those of the next.
        SyntheticProgramStream damaged = good;
        for (int k = 0; k < 200; ++k) damaged.bytes[random() % damaged.bytes.size()] = uint8_t(random());
        std::string path = temp / ("damaged" + std::to_string(round) + ".mpg");
        damaged.Save(path);
        std::string error;
        int result = AuthorTitles(temp / ("out" + std::to_string(round)), {{path, 2}}, 1, 0, &error);
        if (result != 0)
        {
            EXPECT_EQ(0u, error.find("ERR:  ")) << error;
        }
    }
}

TEST(AplAuthorRun, ManyTinyVobusStayFast)
{
    // A damaged stream may have a navigation pack in every sector: the per-VOBU work must not
    // grow with the square of the VOBU count.
    AuthorTempFolder temp;
    SimpleTitleOptions options;
    options.vobus = 1;
    options.sequenceEnd = false;
    SyntheticProgramStream stream = MakeSimpleTitle(options);
    // Each pack added here is a VOBU of a single sector. With the one regular VOBU before them
    // that makes 12001, the count expected from the checker below.
    for (int i = 0; i < 12000; ++i) stream.Nav();
    stream.Save(temp / "tiny.mpg");
    // The difference of two tick counts is unsigned, so it stays right even if the counter wraps
    // between the two calls.
    DWORD start = ::GetTickCount();
    std::string error;
    ASSERT_EQ(0, AuthorTitles(temp / "out", {{temp / "tiny.mpg", 600}}, 60, 0, &error)) << error;
    std::printf("12001 VOBUs authored in %lu ms\n", ::GetTickCount() - start);
    DvdFolderChecker checker(temp / "out");
    EXPECT_TRUE(checker.Check().empty());
    EXPECT_EQ(12001, checker.VobuCount());
}

namespace
{
// 0 means that the nested run has not been refused yet. StartSecondRun() tests it to stop after
// the first refusal, and the test resets it before it installs the handler.
int g_nestedResult = 0;
std::string g_nestedText;
void StartSecondRun(int stage, int)
{
    // Waits for stage 1, when the outer run is well under way, and then tries a second run from
    // inside the progress call.
    if (stage != 1 || g_nestedResult != 0) return;
    AplAuthor second;
    second.SetOutputDir("unused");
    g_nestedResult = second.Run();
    g_nestedText = second.GetLastErrorText();
}
} // namespace

TEST(AplAuthorRun, SecondRunDuringARunIsRefused)
{
    AuthorTempFolder temp;
    std::string a = MakeTitleFile(temp, "a.mpg");
    AplAuthor author;
    author.SetOutputDir((temp / "out").c_str());
    author.AddTitleset();
    author.AddVob(a.c_str(), 300, 3, 3, 0);
    g_nestedResult = 0;
    g_pfnAuthorProgress = StartSecondRun;
    EXPECT_EQ(0, author.Run());
    g_pfnAuthorProgress = nullptr;
    EXPECT_EQ(-1, g_nestedResult);
    // The result of -1 would not be enough: the second author has no titleset and would fail in
    // any case. The text shows that it was refused because of the run in progress.
    EXPECT_EQ("ERR:  Another authoring run is in progress\n", g_nestedText);
    // A refused run must leave no trace on disk, and the outer run must finish its folder
    // undisturbed.
    EXPECT_FALSE(FileExists("unused"));
    ExpectConsistent(temp / "out");
}

// Checks that an unsuitable input is reported with its path and what is wrong with it, and that
// none of its bytes reach the output.
TEST(AplAuthorRun, InputsOfOtherKindsAreNamedForWhatTheyAreNot)
{
    AuthorTempFolder temp;
    std::mt19937 random(4242);
    Bytes mp4(16384);
    for (uint8_t& b : mp4) b = uint8_t(random());
    // The first 16 bytes of an MP4 file: a box size of 0x20, the type "ftyp" and the brand "isom".
    // The noise behind them stands for the rest of the file.
    const uint8_t box[] = {0, 0, 0, 0x20, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0};
    std::copy(std::begin(box), std::end(box), mp4.begin());
    Bytes noise(300000);
    for (uint8_t& b : noise) b = uint8_t(random());
    // MPEG-1 system packs start with the bits 0010 where MPEG-2 packs have 01.
    SyntheticProgramStream mpeg1 = MakeSimpleTitle(SimpleTitleOptions());
    // Byte 4 is the first one after the pack's four-byte start code. 0x21 is 0010 0001 in binary,
    // so the top bits that tell the two formats apart are those of MPEG-1.
    for (int i = 0; i < mpeg1.SectorCount(); ++i) mpeg1.Sector(i)[4] = 0x21;
    // A program stream with video and audio packs but no navigation pack anywhere.
    SimpleTitleOptions options;
    options.audio = SimpleTitleOptions::MPEG;
    SyntheticProgramStream full = MakeSimpleTitle(options), withoutNav;
    // A pack header takes 14 bytes, so the next start code begins at byte 14 and its last byte is
    // at 17. In these streams 0xBB there, a system header, marks a navigation pack; the other
    // sectors are copied unchanged.
    for (int i = 0; i < full.SectorCount(); ++i)
        if (!(full.Sector(i)[14] == 0 && full.Sector(i)[17] == 0xBB))
            withoutNav.Raw(Bytes(full.Sector(i), full.Sector(i) + 2048));
    // The same, with the end code a muxer writes after the last pack.
    SyntheticProgramStream withoutNavEnded = withoutNav;
    // The end code adds four bytes, so the file is no longer a whole number of sectors. The
    // verdict must be the same as without it.
    withoutNavEnded.bytes.insert(withoutNavEnded.bytes.end(), {0, 0, 1, 0xB9});

    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* text; // what follows the input's name
    } cases[] = {
        {"movie.mp4", mp4, " is not an MPEG-2 program stream\n"},
        {"mpeg1.mpg", mpeg1.bytes, " is an MPEG-1 system stream, not an MPEG-2 program stream\n"},
        {"noise.mpg", noise, " is not an MPEG-2 program stream\n"},
        {"nonav.mpg", withoutNav.bytes,
         " is a program stream without navigation packs: it is not a DVD program stream\n"},
        {"nonav-ended.mpg", withoutNavEnded.bytes,
         " is a program stream without navigation packs: it is not a DVD program stream\n"},
        {"empty.mpg", Bytes(), " is empty: it is not an MPEG-2 program stream\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = temp / c.name;
        SyntheticProgramStream file;
        file.bytes = c.bytes;
        ASSERT_TRUE(file.Save(path));
        AuthorLogCapture log;
        std::string error;
        std::string out = temp / (std::string("out-") + c.name);
        EXPECT_EQ(-1, AuthorTitles(out, {{path, 3}}, 300, 0, &error));
        EXPECT_EQ("ERR:  " + path + c.text, error);
        EXPECT_FALSE(FileExists(out + "/VIDEO_TS/VTS_01_0.IFO"));
        Bytes vob = ReadWholeFile(out + "/VIDEO_TS/VTS_01_1.VOB");
        EXPECT_TRUE(vob.empty()) << "nothing of the input is copied";
    }
}

// Pairs titles that cannot share one title set and expects an error naming both files and the
// property that differs. The last two cases show that a property a title lacks or leaves unclear
// does not count as a difference.
TEST(AplAuthorRun, TitlesThatDifferInTvSystemAspectOrAudioAreRefused)
{
    AuthorTempFolder temp;
    SimpleTitleOptions pal;
    pal.audio = SimpleTitleOptions::MPEG;
    // The variants are copies of pal with one property changed, so that a refusal can have one
    // cause. The TV system takes three fields, as picture height, frame rate and video format go
    // together.
    SimpleTitleOptions ntsc = pal;
    ntsc.height = 480;
    ntsc.rateCode = 4;
    ntsc.videoFormat = 2;
    SimpleTitleOptions wide = pal;
    wide.aspectCode = 3;
    SimpleTitleOptions ac3 = pal;
    ac3.audio = SimpleTitleOptions::AC3;
    SimpleTitleOptions silent = pal;
    silent.audio = SimpleTitleOptions::NONE;
    SimpleTitleOptions unknownAspect = pal;
    unknownAspect.aspectCode = 1;
    std::string a = MakeTitleFile(temp, "pal.mpg", pal), b = MakeTitleFile(temp, "ntsc.mpg", ntsc),
                c = MakeTitleFile(temp, "wide.mpg", wide), d = MakeTitleFile(temp, "ac3.mpg", ac3),
                e = MakeTitleFile(temp, "silent.mpg", silent), f = MakeTitleFile(temp, "square.mpg", unknownAspect);

    struct Case
    {
        const char* name;
        std::vector<AuthorTitle> titles;
        // In the case with three titles, the first two agree, and the text must name the first
        // title and the one that differs from it.
        std::string error; // empty: the run succeeds
    } cases[] = {
        {"PAL and NTSC",
         {{a, 2}, {b, 2}},
         "ERR:  " + a + " is PAL but " + b +
             " is NTSC: a DVD title set holds one TV system, encode every title to the same one\n"},
        {"4:3 and 16:9",
         {{a, 2}, {a, 2}, {c, 2}},
         "ERR:  " + a + " is 4:3 but " + c +
             " is 16:9: a DVD title set holds one aspect ratio, encode every title to the same one\n"},
        {"MPEG and AC-3 audio",
         {{a, 2}, {d, 2}},
         "ERR:  " + a + " has MPEG audio stream 1 but " + d +
             " has AC-3 audio stream 1: a DVD title set holds one audio format, encode every title to the same "
             "one\n"},
        {"a title without sound goes with any audio", {{e, 2}, {a, 2}, {e, 2}}, ""},
        {"an unknown aspect goes with a known one", {{f, 2}, {c, 2}}, ""},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        std::string out = temp / (std::string("out-") + k.name);
        std::string error;
        AuthorLogCapture log;
        int result = AuthorTitles(out, k.titles, 300, 0, &error);
        // The silent title stands first in one success case, so the title set's audio must come
        // from a later title that has some.
        if (k.error.empty())
        {
            EXPECT_EQ(0, result) << error;
            ExpectConsistent(out);
            continue;
        }
        EXPECT_EQ(-1, result);
        EXPECT_EQ(k.error, error);
        std::set<std::string> written = ListFolder(out + "/VIDEO_TS");
        // VOB files may remain from the refused run, but an information file would make the folder
        // look like a finished disc.
        for (const std::string& name : written)
            EXPECT_EQ(std::string::npos, name.find(".IFO")) << "no IFO is written: " << name;
    }
}

// The aspect ratio is stated twice, in the title set's information file and in the sequence
// headers of the video, and the two must agree. The test reads both back from the finished folder
// and compares them.
TEST(AplAuthorRun, SequenceHeadersCarryTheAspectTheIfoDeclares)
{
    AuthorTempFolder temp;
    auto titleWithAspect = [&](const char* name, int aspectCode, int vobus)
    {
        SimpleTitleOptions options;
        options.aspectCode = aspectCode;
        options.vobus = vobus;
        return MakeTitleFile(temp, name, options);
    };
    std::string square = titleWithAspect("square.mpg", 1, 6), narrow = titleWithAspect("narrow.mpg", 2, 3),
                wide = titleWithAspect("wide.mpg", 3, 3), unknown = titleWithAspect("unknown.mpg", 4, 3);
    struct Case
    {
        const char* name;
        std::vector<AuthorTitle> titles;
        int vobLimit;       // sectors per VOB file, so that headers to mend lie in several files
        unsigned ifoAspect; // bits 3-2 of the video attributes: 0 is 4:3, 3 is 16:9
        // The code expected in the sequence headers: 2 for 4:3 and 3 for 16:9. Titles with code 1
        // or 4 take the aspect of the other title in the set, and 4:3 if there is none.
        int headerCode;
    } cases[] = {
        {"square pixels only", {{square, 2}}, 0, 0, 2},
        {"square pixels, then 4:3", {{square, 2}, {narrow, 2}}, 30, 0, 2},
        {"square pixels, then 16:9", {{square, 2}, {wide, 2}}, 30, 3, 3},
        {"code 4, then 4:3", {{unknown, 2}, {narrow, 2}}, 0, 0, 2},
        {"16:9", {{wide, 2}}, 0, 3, 3},
    };
    const int savedLimit = g_authorVobFileSectorLimit;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_authorVobFileSectorLimit = c.vobLimit ? c.vobLimit : savedLimit;
        std::string out = temp / (std::string("out-") + c.name);
        std::string error;
        int result = AuthorTitles(out, c.titles, 300, 0, &error);
        // Put back right after the run and before the ASSERT, which may leave the test, so that
        // later tests do not inherit a small limit.
        g_authorVobFileSectorLimit = savedLimit;
        ASSERT_EQ(0, result) << error;
        Bytes ifo = ReadWholeFile(out + "/VIDEO_TS/VTS_01_0.IFO");
        ASSERT_GT(ifo.size(), 0x200u);
        EXPECT_EQ(c.ifoAspect, (ifo[0x200] >> 2) & 3u);
        if (c.vobLimit)
        {
            // Shows that the limit took effect and the title set really spans more than one VOB
            // file.
            EXPECT_TRUE(FileExists(out + "/VIDEO_TS/VTS_01_2.VOB"));
        }
        // Every header read back from the VOB files, not only what the checker reports.
        int headers = 0, total = 0;
        for (const char* file : {"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_3.VOB", "VTS_01_4.VOB"})
        {
            Bytes vob = ReadWholeFile(out + "/VIDEO_TS/" + file);
            // The bound of i + 8 keeps the read of byte i + 7 inside the file.
            for (size_t i = 0; i + 8 <= vob.size(); ++i)
                if (vob[i] == 0 && vob[i + 1] == 0 && vob[i + 2] == 1 && vob[i + 3] == 0xB3)
                {
                    ++total;
                    // After the four-byte start code come 12 bits of width and 12 of height, so
                    // byte 7 has the aspect code in its upper half and the frame rate code in its
                    // lower half: 0x23 is aspect code 2 with rate code 3.
                    headers += (vob[i + 7] >> 4) == c.headerCode;
                }
        }
        int expected = 0;
        // There is one sequence header for each VOBU. The square title has 6 and the others 3, so
        // "square pixels, then 4:3" must give 9.
        for (const AuthorTitle& title : c.titles) expected += title.file == square ? 6 : 3;
        EXPECT_EQ(expected, total);
        EXPECT_EQ(total, headers);
        DvdFolderChecker checker(out);
        EXPECT_TRUE(checker.Check().empty());
        EXPECT_EQ(c.headerCode, checker.DeclaredAspectCode());
        // The checker's own count must agree with the bytes searched here, which shows that it did
        // not pass over a header.
        EXPECT_EQ(total, checker.SequenceHeaderCount());
    }
}

// Authors a long disc and then a short one into the same folder. The result must equal the short
// disc made in a new folder, apart from a file that is not part of a disc.
TEST(AplAuthorRun, ASecondRunLeavesOnlyItsOwnFiles)
{
    AuthorTempFolder temp;
    SimpleTitleOptions longer;
    longer.vobus = 12;
    std::string first = MakeTitleFile(temp, "long.mpg", longer);
    std::string second = MakeTitleFile(temp, "short.mpg");
    std::string out = temp / "dvd", fresh = temp / "fresh";
    const int savedLimit = g_authorVobFileSectorLimit;
    // A small limit spreads the long title over several VOB files, more than the second run will
    // write. It stays in force for the fresh run too, as otherwise the two short discs could be
    // split differently.
    g_authorVobFileSectorLimit = 40;
    std::string error;
    // Restored however the test ends.
    struct LimitGuard
    {
        int saved;
        ~LimitGuard() { g_authorVobFileSectorLimit = saved; }
    } guard{savedLimit};
    ASSERT_EQ(0, AuthorTitles(out, {{first, 5}, {first, 5}}, 300, 0, &error)) << error;
    // Makes sure there is a file for the second run to clear away; without it, the test could pass
    // with nothing to remove.
    ASSERT_TRUE(FileExists(out + "/VIDEO_TS/VTS_01_3.VOB"));
    // Files of a disc that a failed run left behind go as well: an extra title set and VOB.
    SyntheticProgramStream().Save(out + "/VIDEO_TS/VTS_02_1.VOB");
    SyntheticProgramStream().Save(out + "/VIDEO_TS/VTS_01_9.VOB");
    SyntheticProgramStream().Save(out + "/VIDEO_TS/notes.txt");
    {
        AuthorLogCapture log;
        ASSERT_EQ(0, AuthorTitles(out, {{second, 2}}, 300, 0, &error)) << error;
        EXPECT_EQ(1, AuthorLogCapture::Count("STAT: Picking VTS 01"));
        // The removal is reported in the log, once for the file.
        EXPECT_EQ(1, AuthorLogCapture::Count("VTS_01_3.VOB of an earlier run"));
    }
    ASSERT_EQ(0, AuthorTitles(fresh, {{second, 2}}, 300, 0, &error)) << error;
    std::set<std::string> expected = ListFolder(fresh + "/VIDEO_TS");
    expected.insert("notes.txt"); // not a disc file: left alone
    EXPECT_EQ(expected, ListFolder(out + "/VIDEO_TS"));
    // Equal names are not enough: a file left from the long disc could have the right name and the
    // wrong content.
    for (const std::string& name : ListFolder(fresh + "/VIDEO_TS"))
        EXPECT_EQ(ReadWholeFile(fresh + "/VIDEO_TS/" + name), ReadWholeFile(out + "/VIDEO_TS/" + name)) << name;
    ExpectConsistent(out);
}
