// The client's handling of its process's replies, without a process: the records handed to it as
// its window would receive them.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "app/encoder/EncoderProxyClient.h"
#include "tests/core/LogRecorder.h"

namespace
{

void Reply(EncoderProxyClient& client, int type, const wchar_t* text = L"")
{
    std::unique_ptr<struCProxyRecord> record(new struCProxyRecord);
    memset(record.get(), 0, sizeof(struCProxyRecord));
    record->hdr.nType = type;
    if (type == PROXY_LOG_TEXT) SetRecordText(record->logText.szText, text);
    OnProxyReply(&client, record.get());
}

} // namespace

// Before: every reported failure was logged as "Encoder Proxy catch exception, encoderid:2,
// encoderstate:1", whatever had failed and whatever the process had said about it.
TEST(EncoderProxyReply, AReportedFailureIsLoggedInWordsWithTheEncodersReason)
{
    struct Case
    {
        int state;
        std::vector<const wchar_t*> said; // the process's lines before its report
        const wchar_t* logged;
    } cases[] = {
        {ENCODER_CONVERTING,
         {L"EncoderProxy: conversion failed: the converted files are kept under their unfinished names: the output "
          L"name C:\\out\\a.mp4 is taken by another file\n"},
         L"Encoder id:2 reported that the conversion of row 3 failed: the converted files are kept under their "
         L"unfinished names: the output name C:\\out\\a.mp4 is taken by another file\n"},
        // The tool's words come first; the encoder's own line says why, the newest one counts.
        {ENCODER_CONVERTING,
         {L"EncoderProxy: ffmpeg: a.mp4: Invalid data found when processing input\n",
          L"EncoderProxy: conversion failed: ffmpeg ended with status 1\n"},
         L"Encoder id:2 reported that the conversion of row 3 failed: ffmpeg ended with status 1\n"},
        {ENCODER_PAUSED,
         {L"EncoderProxy: conversion failed: ffmpeg ended without leaving its status: its process (4711) and the "
          L"shell that ran it (4702) are gone\n"},
         L"Encoder id:2 reported that the conversion of row 3 failed: ffmpeg ended without leaving its status: its "
         L"process (4711) and the shell that ran it (4702) are gone\n"},
        {ENCODER_CONVERTING,
         {L"EncoderProxy: a conversion is already running, task refused\n"},
         L"Encoder id:2 reported that the conversion of row 3 failed, without saying why\n"},
        {ENCODER_WAITING, {}, L"Encoder id:2 reported that the request it was answering failed\n"},
        {ENCODER_PLAYING, {}, L"Encoder id:2 reported that the preview playback failed\n"},
        {ENCODER_PLAY_PAUSED, {}, L"Encoder id:2 reported that the preview playback failed\n"},
    };
    for (const Case& c : cases)
    {
        EncoderProxyClient client(nullptr, 2);
        client.SetTaskId(3);
        client.SetState(c.state);
        testsupport::LogRecorder log;
        for (const wchar_t* line : c.said) Reply(client, PROXY_LOG_TEXT, line);
        log.Clear();
        Reply(client, PROXY_EXCEPTION);
        const std::vector<testsupport::LoggedLine> lines = log.Lines();
        ASSERT_EQ(1u, lines.size()) << c.state;
        EXPECT_EQ(std::wstring(c.logged), lines[0].text) << c.state;
    }
}
