// An encoder frozen by a starved machine, from outside: the program converts three clips one at a
// time; while the first converts (held at its start by a gate in front of the tool, so that the
// freeze lands there however fast the machine converts), every encoder process of the program is
// stopped for longer than any look-out of its tools, then continued. The job must end by itself
// with every clip converted: a stopped encoder is slow, never gone.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "companions/encoder/ToolProcess.h"
#include "support/LinuxTools.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

// How long the encoders stay stopped: longer than the tools' old look-out (four looks of 2.5 s).
const DWORD kFreezeMs = 15000;

struct FrozenEncoderFixture : ProgramFixture
{
};

} // namespace

// Before: the tools' look-out took the stopped encoder for gone after 10 s, ended its tool and
// removed its work; the encoder went on, never reported the conversion's end, and the row stayed
// at "Seeking 0%" for good.
TEST_F(FrozenEncoderFixture, AJobWhoseEncodersWereStoppedForLongEndsByItselfWithEveryClipConverted)
{
    const std::vector<std::wstring> clips = MakeClips(L"frozen", 3, 3, L"160x120");
    // The program's bound on a conversion without progress runs from the conversion's start through
    // the probe, the wait at the gate and the freeze to the tool's first progress: on a loaded
    // machine a clock the test does not control. It is set past the test's own patience, so that
    // what ends the first conversion is the conversion (the bound itself is tested in
    // SlowEncoderE2ETests.cpp).
    const unsigned silenceSeconds = 2 * kJobPatienceMs / 1000;
    app.WriteSettings(kMp4ProfileId, 1, {L"Encoder Silence Seconds=" + std::to_wstring(silenceSeconds)});
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"frozen1"));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.AddFiles(main, clips)) << LogText();
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; })) << LogText();

    const std::vector<int> encoders = encodertest::EncoderLinuxProcesses();
    ASSERT_FALSE(encoders.empty());
    ASSERT_TRUE(encodertest::SignalLinuxProcesses(encoders, "STOP"));
    // The freeze itself: what it leaves behind is looked at after.
    PumpFor(kFreezeMs);
    ASSERT_TRUE(encodertest::SignalLinuxProcesses(encoders, "CONT"));
    ASSERT_TRUE(OpenConversionGate(app.folder.Path()));
    // Where the held conversion stands, should it never end: its encoder, tool shell and tool.
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("EncoderProxy: conversion complete") >= 1; }, kJobPatienceMs))
        << encodertest::DescribePrefixProcesses() << LogText();

    ASSERT_TRUE(app.FinishJob(L"Mission accomplished!", kJobPatienceMs)) << LogText();
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    std::vector<std::wstring> files = app.OutputFiles();
    std::sort(files.begin(), files.end());
    std::vector<std::wstring> expected;
    for (const std::wstring& clip : clips)
    {
        const std::wstring output = app.OutputFor(clip, L"mp4");
        expected.push_back(output.substr(output.find_last_of(L'\\') + 1));
        EXPECT_GT(FileSizeOf(output), 0);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, files);
    const std::string log = LogText();
    EXPECT_EQ(3u, app.CountLogLines("EncoderProxy: conversion complete")) << log;
    EXPECT_EQ(0u, app.CountLogLines("conversion failed")) << log;
    EXPECT_EQ(0u, app.CountLogLines("encoder stopped")) << log;
    EXPECT_TRUE(app.Close(main)) << LogText();
}
