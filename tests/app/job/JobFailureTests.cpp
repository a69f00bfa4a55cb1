// Why a file of a job failed, read from what the encoder said.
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
        {L"EncoderProxy: conversion failed: ffmpeg was ended by signal 9\n", JOB_FAILURE_CONVERTER_ENDED},
        {L"EncoderProxy: conversion failed: the converted files are kept under their unfinished names: the output "
         L"name C:\\out\\a.mp4 is taken by another file\n",
         JOB_FAILURE_OUTPUT_NAME_TAKEN},
        // A name the conversion was to write under is no conversion at all.
        {L"EncoderProxy: conversion failed: the unfinished output name C:\\out\\a.reelmill-unfinished.mp4 is taken "
         L"by another file\n",
         JOB_FAILURE_UNKNOWN},
        // A full disk also fails the write: the disk is what the user can act on.
        {L"EncoderProxy: ffmpeg: Permission denied\nEncoderProxy: ffmpeg: No space left on device\n",
         JOB_FAILURE_DISK_FULL},
        {L"EncoderProxy: conversion failed: ffmpeg ended with status 1\n", JOB_FAILURE_UNKNOWN},
        {L"", JOB_FAILURE_UNKNOWN},
    };
    for (const Case& c : cases) EXPECT_EQ(c.reason, ClassifyEncoderFailure(c.said)) << c.said;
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

// Before: a tool ended from outside (ffmpeg's status when it is told to quit by a signal) was told
// as "conversion error", and a killed one as "encoder stopped", though the encoder had said how it
// ended; so was a tool whose processes went without leaving the status of its run.
TEST(JobFailure, HowTheConverterEndedIsToldAsSuch)
{
    struct Case
    {
        const wchar_t* words;
        const wchar_t* told;
    } cases[] = {
        {L"EncoderProxy: conversion failed: ffmpeg ended with status 255\n", L"the converter ended unexpectedly"},
        // A status of its own is the tool's answer to what it met, not an end from outside.
        {L"EncoderProxy: conversion failed: ffmpeg ended with status 1\n", L"conversion error"},
        // A killed tool: the encoder itself goes on and takes its next task.
        {L"EncoderProxy: conversion failed: ffmpeg was ended by signal 9\n", L"the converter ended unexpectedly"},
        // Its processes went and no status says how its run ended.
        {L"EncoderProxy: conversion failed: ffmpeg ended without leaving its status: its process (4711) and the "
         L"shell that ran it (4702) are gone (ended from outside, or its run folder was removed)\n",
         L"the converter ended without reporting its result"},
        // Its run never started, whatever held it.
        {L"EncoderProxy: conversion failed: ffmpeg did not start within 30 s\n", L"the converter could not be started"},
        {L"EncoderProxy: conversion failed: ffmpeg did not start: the tool shell ended before it started it\n",
         L"the converter could not be started"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.told), JobFailureReasonText(ClassifyEncoderFailure(c.words)))
            << ::testing::PrintToString(std::wstring(c.words));
}
