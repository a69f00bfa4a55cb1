// Why a file of a job failed, read from what the encoder said, and the files a failed conversion
// may have written under names that are the program's own.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/job/JobFailure.h"
#include "support/ProgramFolder.h"
#include "tests/core/LogRecorder.h"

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

TEST(JobFailure, AConversionsFilesAreItsOutputItsContinuationsAndItsPieces)
{
    auto list = [](const wchar_t* output, int split, double length)
    {
        std::vector<std::wstring> files;
        for (const CString& file : TaskFinalOutputFiles(output, split, length))
            files.push_back(static_cast<LPCTSTR>(file));
        return files;
    };
    EXPECT_EQ((std::vector<std::wstring>{L"D:\\out\\a.mp4", L"D:\\out\\a.mp4.part1", L"D:\\out\\a.mp4.part2"}),
              list(L"D:\\out\\a.mp4", 0, 1500));
    // 1,500 s in pieces of 600 s: three pieces, and one more for a tail the encoder may cut.
    EXPECT_EQ(
        (std::vector<std::wstring>{L"D:\\out\\a.mp4", L"D:\\out\\a.mp4.part1", L"D:\\out\\a.mp4.part2",
                                   L"D:\\out\\a_1.mp4", L"D:\\out\\a_2.mp4", L"D:\\out\\a_3.mp4", L"D:\\out\\a_4.mp4"}),
        list(L"D:\\out\\a.mp4", 600, 1500));
    EXPECT_EQ(L"D:\\my.dir\\movie_1", list(L"D:\\my.dir\\movie", 600, 10)[3]);
    EXPECT_TRUE(list(L"", 600, 10).empty());
}

TEST(JobFailure, EachFileIsWrittenUnderItsUnfinishedNameFirst)
{
    EXPECT_EQ(CString(L"D:\\out\\clip.reelmill-unfinished.mp4"), UnfinishedOutputName(L"D:\\out\\clip.mp4"));
    EXPECT_EQ(CString(L"D:\\out\\a.mp4.reelmill-unfinished.part1"), UnfinishedOutputName(L"D:\\out\\a.mp4.part1"));
    EXPECT_EQ(CString(L"D:\\my.dir\\movie.reelmill-unfinished"), UnfinishedOutputName(L"D:\\my.dir\\movie"));
    std::vector<std::wstring> files;
    for (const CString& file : TaskOutputFiles(L"D:\\out\\a.mp4", 600, 500))
        files.push_back(static_cast<LPCTSTR>(file));
    EXPECT_EQ((std::vector<std::wstring>{
                  L"D:\\out\\a.mp4", L"D:\\out\\a.mp4.part1", L"D:\\out\\a.mp4.part2", L"D:\\out\\a_1.mp4",
                  L"D:\\out\\a_2.mp4", L"D:\\out\\a.reelmill-unfinished.mp4",
                  L"D:\\out\\a.mp4.reelmill-unfinished.part1", L"D:\\out\\a.mp4.reelmill-unfinished.part2",
                  L"D:\\out\\a_1.reelmill-unfinished.mp4", L"D:\\out\\a_2.reelmill-unfinished.mp4"}),
              files);
}

TEST(JobFailure, ATaskClaimsItsLeftoversButNoFileOfAFinalNameNorAnotherTasks)
{
    const std::wstring folder = testsupport::MakeTempFolder(L"claim");
    ASSERT_FALSE(folder.empty());
    const std::wstring output = folder + L"\\clip.mp4";
    const std::wstring leftover = folder + L"\\clip.reelmill-unfinished.mp4";
    const std::wstring users = folder + L"\\clip.mp4.part1";
    const std::wstring others = folder + L"\\other.reelmill-unfinished.mp4";
    for (const std::wstring& file : {leftover, users, others}) ASSERT_TRUE(testsupport::WriteFileBytes(file, "x"));
    testsupport::LogRecorder log;
    log.Clear();
    std::vector<std::wstring> owned;
    for (const CString& file : ClaimTaskOutputFiles(output.c_str(), 0, 10)) owned.push_back(static_cast<LPCTSTR>(file));
    EXPECT_EQ((std::vector<std::wstring>{output, folder + L"\\clip.mp4.part2", leftover,
                                         folder + L"\\clip.mp4.reelmill-unfinished.part1",
                                         folder + L"\\clip.mp4.reelmill-unfinished.part2"}),
              owned);
    EXPECT_FALSE(testsupport::FileExists(leftover));
    EXPECT_TRUE(testsupport::FileExists(users));
    EXPECT_TRUE(testsupport::FileExists(others));
    EXPECT_TRUE(
        log.Contains(LOG_LEVEL_INFO, L"Removed the unfinished output of an earlier conversion: " + leftover + L"\n"));
    EXPECT_EQ(1u, log.Lines().size());
    testsupport::DeleteFolder(folder);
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
