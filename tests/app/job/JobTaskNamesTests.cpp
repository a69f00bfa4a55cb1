// The unfinished names of the tasks of one job where the output folder leaves little room: every
// number has a name of its own, the tasks of a job get numbers whose names are all apart, and a
// task for which none fits gets none.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include "app/job/TaskFiles.h"
#include "protocol/UnfinishedOutput.h"

namespace
{

// A folder path of exactly `length` characters, its backslash included.
std::wstring FolderOfLength(size_t length)
{
    std::wstring folder = L"D:\\";
    while (folder.size() + 1 < length) folder += L'd';
    return folder + L"\\";
}

// A folder that leaves room for a tag of `room` characters before the extension `ext`.
std::wstring FolderWithRoom(size_t room, const std::wstring& ext)
{
    return FolderOfLength(UNFINISHED_PATH_MAX_CHARS - 1 - ext.size() - room);
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

struTaskOutputs Outputs(const std::wstring& output, int split = 0, double length = 10)
{
    struTaskOutputs task;
    task.strOutput = output.c_str();
    task.nSplitSeconds = split;
    task.dLengthSeconds = length;
    return task;
}

} // namespace

// Before: the short name was "~" and as many digits of a hash of the name and the number as the
// room allowed, so with no room every number gave "~.mp4", and with one digit 17 numbers
// shared 16 names.
TEST(JobTaskNames, EveryNumberHasAShortNameOfItsOwnAsFarAsTheRoomGoes)
{
    struct Case
    {
        size_t room;
        int fitting; // of the numbers 0 to 1,499
    } cases[] = {{0, 1}, {1, 37}, {2, 1 + 36 + 36 * 36}, {8, 1500}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.room);
        const std::wstring folder = FolderWithRoom(c.room, L".mp4");
        std::set<std::wstring> plain, pieces;
        int fitting = 0;
        for (int number = 0; number < 1500; ++number)
        {
            const std::wstring name = UnfinishedOutputPath(folder + L"a.mp4", number);
            if (!FitsUnfinishedPath(name)) continue;
            ++fitting;
            EXPECT_EQ(0u, name.find(folder + L"~"));
            // Another final name in the folder shares the short name of the number.
            EXPECT_EQ(name, UnfinishedOutputPath(folder + L"b.mp4", number));
            EXPECT_TRUE(plain.insert(Lower(name)).second)
                << "a second number gave " << std::string(name.begin(), name.end());
        }
        EXPECT_EQ(c.fitting, fitting);
        // The pieces of a split output: one pattern per number.
        const std::wstring pieceFolder = FolderWithRoom(c.room + 2, L".mp4");
        for (int number = 0; number < 1500; ++number)
        {
            const std::wstring first = UnfinishedPiecePath(pieceFolder + L"a.mp4", 1, 2, number);
            if (!FitsUnfinishedPath(first)) continue;
            for (int piece = 1; piece <= 2; ++piece)
            {
                const std::wstring name = UnfinishedPiecePath(pieceFolder + L"a.mp4", piece, 2, number);
                EXPECT_TRUE(pieces.insert(Lower(name)).second);
            }
        }
        EXPECT_EQ(2u * static_cast<size_t>(c.fitting), pieces.size());
    }
}

TEST(JobTaskNames, TheTasksOfAJobGetNamesApartFromEachOtherAndFromTheFilesThere)
{
    const std::wstring none = FolderWithRoom(0, L".mp4"), one = FolderWithRoom(1, L".mp4");
    const std::wstring roomy = L"D:\\out\\";
    struct Case
    {
        const char* name;
        std::vector<struTaskOutputs> tasks;
        std::vector<std::wstring> existing;
        std::vector<int> numbers;
    } cases[] = {
        // a.mp4 and b.mp4 both write "~.mp4": only the first can.
        {"no room, two tasks", {Outputs(none + L"a.mp4"), Outputs(none + L"b.mp4")}, {}, {0, -1}},
        {"no room, one task", {Outputs(none + L"a.mp4")}, {}, {0}},
        {"no room, the one name a file", {Outputs(none + L"a.mp4")}, {none + L"~.mp4"}, {-1}},
        {"room for a tag, three tasks",
         {Outputs(one + L"a.mp4"), Outputs(one + L"b.mp4"), Outputs(one + L"c.mp4")},
         {},
         {0, 1, 2}},
        {"room for a tag, a file under the second number",
         {Outputs(one + L"a.mp4"), Outputs(one + L"b.mp4")},
         {one + L"~0.mp4"},
         {0, 2}},
        // A final name of the job that looks like a short name is not written over either.
        {"room for a tag, another task's final name", {Outputs(one + L"a.mp4"), Outputs(one + L"~.mp4")}, {}, {1, 2}},
        {"room for a tag, pieces and a plain file",
         {Outputs(FolderWithRoom(3, L".mp4") + L"a.mp4", 600, 700), Outputs(FolderWithRoom(3, L".mp4") + L"b.mp4")},
         {},
         {0, 0}},
        {"room enough: every task its marked names",
         {Outputs(roomy + L"a.mp4"), Outputs(roomy + L"b.mp4")},
         {roomy + L"b.reelmill-unfinished.mp4"},
         {0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto exists = [&c](const CString& name)
        {
            for (const std::wstring& file : c.existing)
                if (Lower(file) == Lower(static_cast<LPCTSTR>(name))) return true;
            return false;
        };
        const std::vector<int> numbers = JobUnfinishedNumbers(c.tasks, exists);
        EXPECT_EQ(c.numbers, numbers);
        if (numbers.size() != c.tasks.size()) continue;
        std::set<std::wstring> names;
        for (const struTaskOutputs& task : c.tasks)
            for (const CString& name : TaskFinalOutputFiles(task)) names.insert(Lower(static_cast<LPCTSTR>(name)));
        for (size_t k = 0; k < c.tasks.size(); ++k)
        {
            if (numbers[k] < 0) continue;
            EXPECT_TRUE(UnfinishedNamesFit(c.tasks[k], numbers[k]));
            for (const CString& name : TaskUnfinishedOutputFiles(c.tasks[k], numbers[k]))
            {
                EXPECT_FALSE(exists(name));
                EXPECT_TRUE(names.insert(Lower(static_cast<LPCTSTR>(name))).second)
                    << "shared: " << std::string(CStringA(name));
            }
        }
    }
}

TEST(JobTaskNames, AFewFilesAreNamedAsWritten)
{
    EXPECT_EQ(CString(), DescribeFileNames({}));
    EXPECT_EQ(CString(L"clip_0.mp4"), DescribeFileNames({L"D:\\out\\clip_0.mp4"}));
    EXPECT_EQ(CString(L"s_0_1.mp4, s_0_2.mp4"), DescribeFileNames({L"D:\\out\\s_0_1.mp4", L"D:\\out\\s_0_2.mp4"}));
    EXPECT_EQ(CString(L"s_0_1.mp4 ... s_0_3.mp4"),
              DescribeFileNames({L"D:\\out\\s_0_1.mp4", L"D:\\out\\s_0_2.mp4", L"D:\\out\\s_0_3.mp4"}));
}
