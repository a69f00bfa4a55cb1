// Why a file of a job failed, read from what the encoder said, and the names of the files a task
// writes: its final names and the unfinished ones, which alone the program may remove.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/job/JobFailure.h"
#include "app/job/SourceInfo.h"
#include "support/ProgramFolder.h"

TEST(JobFailure, TheEncodersWordsNameTheReason)
{
    struct Case
    {
        const wchar_t* said;
        JobFailureReason reason;
    } cases[] = {
        {L"EncoderProxy: ffmpeg: av_interleaved_write_frame(): No space left on device\n", JOB_FAILURE_DISK_FULL},
        {L"EncoderProxy: ffmpeg: /out/a.mp4: Permission denied\n", JOB_FAILURE_OUTPUT_NOT_WRITABLE},
        {L"EncoderProxy: ffmpeg: /out/a.mp4: Read-only file system\n", JOB_FAILURE_OUTPUT_NOT_WRITABLE},
        {L"EncoderProxy: conversion failed: cannot probe C:\\in\\a.avi: no tool\n", JOB_FAILURE_UNREADABLE},
        {L"EncoderProxy: conversion failed: input C:\\in\\a.avi cannot be read\n", JOB_FAILURE_UNREADABLE},
        {L"EncoderProxy: conversion failed: damaged source: the output holds 2.84 s of 10.00 s\n",
         JOB_FAILURE_DAMAGED_SOURCE},
        {L"EncoderProxy: ffmpeg: a.mp4: Invalid data found when processing input\n", JOB_FAILURE_DAMAGED_SOURCE},
        {L"EncoderProxy: conversion failed: ffmpeg was ended by signal 9\n", JOB_FAILURE_ENCODER_STOPPED},
        // A full disk also fails the write: the disk is what the user can act on.
        {L"EncoderProxy: ffmpeg: Permission denied\nEncoderProxy: ffmpeg: No space left on device\n",
         JOB_FAILURE_DISK_FULL},
        {L"EncoderProxy: conversion failed: ffmpeg ended with status 1\n", JOB_FAILURE_UNKNOWN},
        {L"", JOB_FAILURE_UNKNOWN},
    };
    for (const Case& c : cases) EXPECT_EQ(c.reason, ClassifyEncoderFailure(c.said)) << c.said;
}

namespace
{

std::vector<std::wstring> Wide(const std::vector<CString>& files)
{
    std::vector<std::wstring> wide;
    for (const CString& file : files) wide.push_back(static_cast<LPCTSTR>(file));
    return wide;
}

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

TEST(JobFailure, ATaskWritesItsOutputItsDvdContinuationsOrOnlyItsPieces)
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

TEST(JobFailure, EachFileIsWrittenUnderAnUnfinishedNameOfTheTasksNumberFirst)
{
    EXPECT_EQ(CString(L"D:\\out\\clip.reelmill-unfinished.mp4"), UnfinishedOutputName(L"D:\\out\\clip.mp4"));
    EXPECT_EQ(CString(L"D:\\out\\clip.reelmill-unfinished-2.mp4"), UnfinishedOutputName(L"D:\\out\\clip.mp4", 2));
    EXPECT_EQ(CString(L"D:\\out\\a.mpg.reelmill-unfinished.part1"), UnfinishedOutputName(L"D:\\out\\a.mpg.part1"));
    EXPECT_EQ(CString(L"D:\\my.dir\\movie.reelmill-unfinished-1"), UnfinishedOutputName(L"D:\\my.dir\\movie", 1));
    EXPECT_EQ(
        (std::vector<std::wstring>{L"D:\\out\\a_1.mp4", L"D:\\out\\a_2.mp4", L"D:\\out\\a_1.reelmill-unfinished-3.mp4",
                                   L"D:\\out\\a_2.reelmill-unfinished-3.mp4"}),
        Wide(TaskOutputFiles(Outputs(L"D:\\out\\a.mp4", 600, 500), 3)));
}

TEST(JobFailure, AFileThatBearsAnUnfinishedNameOfTheTaskMovesTheTaskToTheNextNumber)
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
        auto exists = [&c](const CString& name)
        {
            for (const std::wstring& file : c.existing)
                if (file == static_cast<LPCTSTR>(name)) return true;
            return false;
        };
        const int number = FreeUnfinishedNumber(c.task, exists);
        EXPECT_EQ(c.number, number) << c.name;
        for (const CString& file : TaskUnfinishedOutputFiles(c.task, number)) EXPECT_FALSE(exists(file)) << c.name;
    }
    EXPECT_EQ(-1, FreeUnfinishedNumber(Outputs(L"D:\\out\\clip.mp4", 0, 10), [](const CString&) { return true; }));
}

TEST(JobFailure, ACombinedTasksPiecesAreCountedOverAllItsInputs)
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

TEST(JobFailure, ASourceThatIsGoneIsNamedAsGoneWhateverTheEncoderMadeOfIt)
{
    const std::wstring folder = testsupport::MakeTempFolder(L"gone");
    ASSERT_FALSE(folder.empty());
    const std::wstring there = folder + L"\\there.avi";
    ASSERT_TRUE(testsupport::WriteFileBytes(there, "x"));
    const std::wstring gone = folder + L"\\gone.avi";
    const std::wstring goneFolder = folder + L"\\no folder\\clip.avi";
    struct Case
    {
        const std::wstring& source;
        JobFailureReason given;
        JobFailureReason named;
    } cases[] = {
        {gone, JOB_FAILURE_UNREADABLE, JOB_FAILURE_SOURCE_GONE},
        {gone, JOB_FAILURE_UNKNOWN, JOB_FAILURE_SOURCE_GONE},
        {goneFolder, JOB_FAILURE_UNREADABLE, JOB_FAILURE_SOURCE_GONE},
        // Reasons that are no matter of the source stay.
        {gone, JOB_FAILURE_DISK_FULL, JOB_FAILURE_DISK_FULL},
        {gone, JOB_FAILURE_OUTPUT_NOT_WRITABLE, JOB_FAILURE_OUTPUT_NOT_WRITABLE},
        {gone, JOB_FAILURE_ENCODER_STOPPED, JOB_FAILURE_ENCODER_STOPPED},
        // A source that is there is unreadable for some other reason.
        {there, JOB_FAILURE_UNREADABLE, JOB_FAILURE_UNREADABLE},
        {there, JOB_FAILURE_UNKNOWN, JOB_FAILURE_UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.named, SourceFailureReason(c.given, c.source.c_str()))
            << c.given << " " << ::testing::PrintToString(c.source);
    EXPECT_EQ(CString(L"no longer exists"), JobFailureReasonText(JOB_FAILURE_SOURCE_GONE));
    testsupport::DeleteFolder(folder);
}
