// The names of the files a task writes: its final names and the unfinished ones, which alone the
// program may remove, and where a completed task's work goes when another file took its name.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "app/job/SourceInfo.h"
#include "app/job/TaskFiles.h"
#include "support/ProgramFolder.h"

namespace
{

// Describes tasks by hand, derives their file names and compares these with literal lists, so no
// encoder runs. A struTaskOutputs yields a list of final names and, for a given number, a matching
// list of unfinished ones; index k in both means the same file. The search for a free number and
// the search for a free output name learn through a predicate which names are taken. The naming
// tests therefore need no disk, while the last two tests move and remove real files in a temporary
// folder and delete it at their end.
std::vector<std::wstring> Wide(const std::vector<CString>& files)
{
    // Lists of std::wstring can be compared with the literal lists of the tests in one step, which
    // also checks their order and length.
    std::vector<std::wstring> wide;
    for (const CString& file : files) wide.push_back(static_cast<LPCTSTR>(file));
    return wide;
}

// Fills in the four fields that the names depend on. A split of 0 stands for a task written as one
// output, and the length matters only when the split is above 0, where it decides how many piece
// names there are.
struTaskOutputs Outputs(const wchar_t* output, int split, double length, bool dvdParts = false)
{
    struTaskOutputs task;
    task.strOutput = output;
    task.nSplitSeconds = split;
    task.dLengthSeconds = length;
    task.bDvdParts = dvdParts;
    return task;
}

} // namespace

// The piece count is the length divided by the split, rounded up, plus one spare: 10 s in pieces
// of 600 s gives 1 + 1 = 2 names. The folder my.dir has a dot while the file has none, so the
// piece number must go at the end of the path and not before that dot. An empty output gives no
// names, even with a split set.
TEST(TaskFiles, ATaskWritesItsOutputItsDvdContinuationsOrOnlyItsPieces)
{
    struct Case
    {
        const char* name;
        struTaskOutputs task;
        std::vector<std::wstring> finals;
    } cases[] = {
        {"one file", Outputs(L"D:\\out\\a.mp4", 0, 1500), {L"D:\\out\\a.mp4"}},
        {"a DVD title that may go on",
         Outputs(L"D:\\out\\a.mpg", 0, 1500, true),
         {L"D:\\out\\a.mpg", L"D:\\out\\a.mpg.part1", L"D:\\out\\a.mpg.part2"}},
        // 1,500 s in pieces of 600 s: three pieces, and one more for a tail the encoder may cut;
        // the output's own name is never written.
        {"pieces",
         Outputs(L"D:\\out\\a.mp4", 600, 1500),
         {L"D:\\out\\a_1.mp4", L"D:\\out\\a_2.mp4", L"D:\\out\\a_3.mp4", L"D:\\out\\a_4.mp4"}},
        {"pieces without an extension",
         Outputs(L"D:\\my.dir\\movie", 600, 10),
         {L"D:\\my.dir\\movie_1", L"D:\\my.dir\\movie_2"}},
        {"no output", Outputs(L"", 600, 10), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.finals, Wide(TaskFinalOutputFiles(c.task))) << c.name;
}

TEST(TaskFiles, EachFileIsWrittenUnderAnUnfinishedNameOfTheTasksNumberFirst)
{
    // The mark goes before the last extension, and number 0 adds no digits. For a.mpg.part1 the
    // last extension is .part1, so the mark lands between .mpg and .part1.
    EXPECT_EQ(CString(L"D:\\out\\clip.reelmill-unfinished.mp4"), UnfinishedOutputName(L"D:\\out\\clip.mp4"));
    EXPECT_EQ(CString(L"D:\\out\\clip.reelmill-unfinished-2.mp4"), UnfinishedOutputName(L"D:\\out\\clip.mp4", 2));
    EXPECT_EQ(CString(L"D:\\out\\a.mpg.reelmill-unfinished.part1"), UnfinishedOutputName(L"D:\\out\\a.mpg.part1"));
    EXPECT_EQ(CString(L"D:\\my.dir\\movie.reelmill-unfinished-1"), UnfinishedOutputName(L"D:\\my.dir\\movie", 1));
    // The final names come first and the unfinished ones after them, in the same piece order. Here
    // 500 s in pieces of 600 s makes one piece and the spare, so two names of each kind, the
    // unfinished ones with number 3.
    EXPECT_EQ(
        (std::vector<std::wstring>{L"D:\\out\\a_1.mp4", L"D:\\out\\a_2.mp4", L"D:\\out\\a_1.reelmill-unfinished-3.mp4",
                                   L"D:\\out\\a_2.reelmill-unfinished-3.mp4"}),
        Wide(TaskOutputFiles(Outputs(L"D:\\out\\a.mp4", 600, 500), 3)));
}

// Numbers are tried upwards from 0, and one taken name rules out a number for the whole task, so
// that all its files share one number. An existing final name does not count: in the first case
// clip.mp4 is there and the answer is still 0.
TEST(TaskFiles, AFileThatBearsAnUnfinishedNameOfTheTaskMovesTheTaskToTheNextNumber)
{
    struct Case
    {
        const char* name;
        struTaskOutputs task;
        std::vector<std::wstring> existing;
        int number;
    } cases[] = {
        {"a free folder",
         Outputs(L"D:\\out\\clip.mp4", 0, 10),
         {L"D:\\out\\clip.mp4", L"D:\\out\\other.reelmill-unfinished.mp4"},
         0},
        {"the user's file of the name",
         Outputs(L"D:\\out\\clip.mp4", 0, 10),
         {L"D:\\out\\clip.reelmill-unfinished.mp4"},
         1},
        {"the first two numbers taken",
         Outputs(L"D:\\out\\clip.mp4", 0, 10),
         {L"D:\\out\\clip.reelmill-unfinished.mp4", L"D:\\out\\clip.reelmill-unfinished-1.mp4"},
         2},
        {"a DVD continuation's name",
         Outputs(L"D:\\out\\a.mpg", 0, 10, true),
         {L"D:\\out\\a.mpg.reelmill-unfinished.part2"},
         1},
        {"the second piece's name", Outputs(L"D:\\out\\a.mp4", 600, 700), {L"D:\\out\\a_2.reelmill-unfinished.mp4"}, 1},
        // Names the task does not write are no matter.
        {"a continuation of a file that does not go on",
         Outputs(L"D:\\out\\a.mp4", 0, 10),
         {L"D:\\out\\a.mp4.reelmill-unfinished.part1"},
         0},
    };
    for (const Case& c : cases)
    {
        // Stands in for the disk: a name exists if it is in the case's list, compared exactly.
        auto exists = [&c](const CString& name)
        {
            for (const std::wstring& file : c.existing)
                if (file == static_cast<LPCTSTR>(name)) return true;
            return false;
        };
        const int number = FreeUnfinishedNumber(c.task, exists);
        EXPECT_EQ(c.number, number) << c.name;
        // Checks the answer apart from the expected number: none of the names the task would write
        // under it may be taken.
        for (const CString& file : TaskUnfinishedOutputFiles(c.task, number)) EXPECT_FALSE(exists(file)) << c.name;
    }
    // With every name taken the search has to give up and return -1 instead of running on, so
    // callers must check for a negative number.
    EXPECT_EQ(-1, FreeUnfinishedNumber(Outputs(L"D:\\out\\clip.mp4", 0, 10), [](const CString&) { return true; }));
}

// The lengths are added before they are split: 700 - 0 plus 600.25 - 0.25 is 1300 s, which makes
// three pieces of 600 s and the spare, so four names. The output path is that of the first input;
// the second one's path plays no part.
TEST(TaskFiles, ACombinedTasksPiecesAreCountedOverAllItsInputs)
{
    struCSourceInfo first, second;
    first.m_strOutputPath = L"D:\\out\\first.mp4";
    first.m_dTrimStart = 0;
    first.m_dTrimEnd = 700;
    second.m_strOutputPath = L"D:\\out\\second.mp4";
    second.m_bTrimEnabled = 1;
    second.m_dTrimStart = 0.25;
    second.m_dTrimEnd = 600.25;
    const struTaskOutputs task = TaskOutputsOf({&first, &second}, 600, false);
    EXPECT_EQ(CString(L"D:\\out\\first.mp4"), task.strOutput);
    EXPECT_DOUBLE_EQ(1300.0, task.dLengthSeconds);
    EXPECT_EQ(4u, TaskFinalOutputFiles(task).size());
}

TEST(TaskFiles, AnOutputWhoseMarkedNameWouldBeTooLongIsWrittenUnderAShortNameThatFits)
{
    // Folders that make the task's longest final name 239 to 259 characters: the marked names
    // are 20 more (22 with a number).
    struct Kind
    {
        int split;
        bool dvdParts;
        size_t longestName; // "movie.mp4", "movie.mp4.part1", "movie_4.mp4"
    } kinds[] = {{0, false, 9}, {0, true, 15}, {600, false, 11}};
    for (const Kind& kind : kinds)
        for (const size_t length : {239u, 240u, 250u, 259u})
        {
            // The 4 counts "D:\" and the closing backslash. For a length of 239 and movie.mp4 the
            // folder name gets 239 - 4 - 9 = 226 letters, and 3 + 226 + 1 + 9 is 239 again.
            const std::wstring folder = L"D:\\" + std::wstring(length - 4 - kind.longestName, L'f') + L"\\";
            const struTaskOutputs task = Outputs((folder + L"movie.mp4").c_str(), kind.split, 1300, kind.dvdParts);
            const std::vector<CString> finals = TaskFinalOutputFiles(task);
            size_t longest = 0;
            for (const CString& final : finals) longest = std::max(longest, static_cast<size_t>(final.GetLength()));
            // Guards the set-up: if the naming of pieces or continuations changed, longestName
            // would be wrong and the limits below would no longer be tested where they matter.
            ASSERT_EQ(length, longest);
            for (const int number : {0, 1, 2})
            {
                const std::vector<CString> unfinished = TaskUnfinishedOutputFiles(task, number);
                ASSERT_EQ(finals.size(), unfinished.size());
                for (size_t k = 0; k < unfinished.size(); ++k)
                {
                    const CString& name = unfinished[k];
                    // Beside the final file, with its extension, no longer than the longest path.
                    EXPECT_LE(name.GetLength(), 259) << (LPCTSTR)name;
                    EXPECT_EQ(CString(folder.c_str()), name.Left(static_cast<int>(folder.size())));
                    // For a continuation the text after the last dot is part1 or part2, so this
                    // also holds the short name to the right continuation.
                    EXPECT_EQ(finals[k].Mid(finals[k].ReverseFind(L'.')), name.Mid(name.ReverseFind(L'.')));
                    EXPECT_NE(finals[k], name);
                    // The marked name wherever it fits.
                    if (length == 239 && number == 0)
                    {
                        // Of the combinations here only this one fits: 239 + 20 is 259, the
                        // longest path allowed, while a number makes it 261 and a final name of
                        // 240 makes it 260.
                        EXPECT_EQ(UnfinishedOutputName(finals[k]), name);
                    }
                }
                // Each file of the task, under each number, has a name of its own.
                for (size_t k = 0; k < unfinished.size(); ++k)
                    for (size_t m = k + 1; m < unfinished.size(); ++m) EXPECT_NE(unfinished[k], unfinished[m]);
                // Moving to the next number must change the names even when they are shortened, or
                // the search for a free number would meet the same taken names again.
                EXPECT_NE(unfinished, TaskUnfinishedOutputFiles(task, number + 1)) << length;
            }
            // Two outputs of one folder, under the numbers the job gives them, do not share their
            // unfinished names.
            struTaskOutputs other = task;
            // As long as movie.mp4 and different in one letter, so both outputs need short names
            // at the same lengths and have the best chance to collide.
            other.strOutput = (folder + L"movif.mp4").c_str();
            // Nothing exists according to the predicate, so the names can be kept apart only by
            // comparing the tasks of the job with one another.
            const std::vector<int> numbers = JobUnfinishedNumbers({task, other}, [](const CString&) { return false; });
            ASSERT_EQ(2u, numbers.size());
            ASSERT_LE(0, numbers[0]);
            ASSERT_LE(0, numbers[1]);
            const std::vector<CString> mine = TaskUnfinishedOutputFiles(task, numbers[0]),
                                       others = TaskUnfinishedOutputFiles(other, numbers[1]);
            for (const CString& name : mine)
                EXPECT_EQ(others.end(), std::find(others.begin(), others.end(), name)) << length;
        }
}

TEST(TaskFiles, TheWorkOfATaskWhoseNameWasTakenGoesToTheNextFreeNameWithoutReplacingAnything)
{
    const std::wstring folder = testsupport::MakeTempFolder(L"kept");
    ASSERT_FALSE(folder.empty());
    const CString out = (folder + L"\\").c_str();
    auto write = [](const CString& path, const char* text)
    {
        return testsupport::WriteFileBytes((LPCTSTR)path, text);
    };
    auto read = [](const CString& path)
    {
        return testsupport::ReadFileBytes((LPCTSTR)path);
    };
    auto none = [](const CString&)
    {
        return false;
    };

    // One file: clip.mp4 is another's, clip_0.mp4 too; clip_1.mp4 is a row's.
    const struTaskOutputs one = Outputs(out + L"clip.mp4", 0, 10);
    ASSERT_TRUE(write(out + L"clip.mp4", "the user's"));
    ASSERT_TRUE(write(out + L"clip_0.mp4", "another's"));
    ASSERT_TRUE(write(UnfinishedOutputName(out + L"clip.mp4", 1), "converted"));
    // The candidates are tried in order: clip_0 is on the disk, clip_1 has no file but is claimed
    // through the predicate, so clip_2 is the first free one. The 1 is the unfinished number the
    // work was written under, not a candidate.
    EXPECT_EQ(out + L"clip_2.mp4",
              MoveWorkToFreeOutput(one, 1, [&](const CString& name) { return name == out + L"clip_1.mp4"; }));
    EXPECT_EQ("converted", read(out + L"clip_2.mp4"));
    EXPECT_EQ("the user's", read(out + L"clip.mp4"));
    EXPECT_EQ("another's", read(out + L"clip_0.mp4"));
    // The work is moved, not copied: its unfinished name must be gone.
    EXPECT_FALSE(testsupport::FileExists((LPCTSTR)UnfinishedOutputName(out + L"clip.mp4", 1)));

    // Pieces: every piece name of the new output is free, each piece keeps its number.
    const struTaskOutputs pieces = Outputs(out + L"part.mp4", 600, 700); // three piece names
    const std::vector<CString> written = TaskUnfinishedOutputFiles(pieces, 0);
    ASSERT_TRUE(write(out + L"part_2.mp4", "the user's"));
    // One taken piece name rules out the whole candidate part_0, although part_0_1 and part_0_2
    // are free.
    ASSERT_TRUE(write(out + L"part_0_3.mp4", "another's")); // a piece name of the first candidate
    ASSERT_TRUE(write(written[0], "piece 1"));
    ASSERT_TRUE(write(written[1], "piece 2"));
    // The result is the output name from which the piece names are made; no file part_1.mp4 is
    // written.
    EXPECT_EQ(out + L"part_1.mp4", MoveWorkToFreeOutput(pieces, 0, none));
    EXPECT_EQ("piece 1", read(out + L"part_1_1.mp4"));
    EXPECT_EQ("piece 2", read(out + L"part_1_2.mp4"));
    // The third name is the spare, which was never written, so a missing piece neither stops the
    // move nor leaves an empty file.
    EXPECT_FALSE(testsupport::FileExists((LPCTSTR)(out + L"part_1_3.mp4")));
    EXPECT_EQ("the user's", read(out + L"part_2.mp4"));

    // Nothing left under the unfinished names: nothing to keep.
    EXPECT_EQ(CString(), MoveWorkToFreeOutput(Outputs(out + L"gone.mp4", 0, 10), 0, none));
    testsupport::DeleteFolder(folder);
}

TEST(TaskFiles, OnlyTheNamesGivenAreRemovedAndOnlyWhereAFileBearsThem)
{
    const std::wstring folder = testsupport::MakeTempFolder(L"remove");
    ASSERT_FALSE(folder.empty());
    const CString out = (folder + L"\\").c_str();
    ASSERT_TRUE(testsupport::WriteFileBytes((LPCTSTR)(out + L"a.reelmill-unfinished.mp4"), "x"));
    ASSERT_TRUE(testsupport::WriteFileBytes((LPCTSTR)(out + L"b.reelmill-unfinished.mp4"), "y"));
    // The second name has no file, and the call must get past it. The file b also bears an
    // unfinished name but is not in the list, so it must stay: removal goes by the names given and
    // not by the mark.
    RemoveTaskFiles({out + L"a.reelmill-unfinished.mp4", out + L"missing.reelmill-unfinished.mp4"}, _T("failed"));
    EXPECT_FALSE(testsupport::FileExists((LPCTSTR)(out + L"a.reelmill-unfinished.mp4")));
    EXPECT_TRUE(testsupport::FileExists((LPCTSTR)(out + L"b.reelmill-unfinished.mp4")));
    testsupport::DeleteFolder(folder);
}
