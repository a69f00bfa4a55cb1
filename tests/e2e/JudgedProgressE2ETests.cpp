// The bound on progress judged from outside: the program itself stopped past the bound while its
// conversions complete, and a conversion whose preparation takes longer than the bound. Neither is a
// stall; every clip converts and the job ends by itself with no failure.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/LinuxTools.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

struct JudgedProgressFixture : ProgramFixture
{
};

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

} // namespace

// Before: the program stopped (SIGSTOP) past the bound while both clips converted; on its return
// its judge counted the stopped time as time without progress and failed both rows as stalled,
// though their encoders had reported them complete and both outputs lay whole under their names
// (and a completion not taken within the encoder's reply bound was dropped for good).
TEST_F(JudgedProgressFixture, TheProgramStoppedPastTheBoundTellsTheFilesItsEncodersCompletedAsConverted)
{
    // Real-time conversions of 20 s: both are under way when the program stops, and end while it
    // is stopped.
    const std::vector<std::wstring> clips = MakeClips(L"halted", 2, 20, L"160x120");
    const unsigned boundSeconds = 30;
    // Past the bound, and past the encoder's bound on one reply as well.
    const DWORD stoppedMs = (boundSeconds + 15) * 1000;
    app.WriteSettings(kMp4ProfileId, 2, {L"Encoder Silence Seconds=" + std::to_wstring(boundSeconds)});
    ASSERT_TRUE(PutRealTimeConversions(app.folder.Path()));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    const std::wstring first = app.OutputFor(clips[0], L"reelmill-unfinished.mp4");
    const std::wstring second = app.OutputFor(clips[1], L"reelmill-unfinished.mp4");
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil([&] { return FileExists(first) && FileExists(second); }, kJobPatienceMs)) << LogText();

    const std::string stopped = encodertest::SignalPrefixProcesses("STOP", L"Reelmill.exe");
    ASSERT_EQ(1u, Count(stopped, "signalled ")) << stopped;
    PumpFor(stoppedMs);
    const std::string continued = encodertest::SignalPrefixProcesses("CONT", L"Reelmill.exe");
    ASSERT_EQ(1u, Count(continued, "signalled ")) << continued;

    ASSERT_TRUE(app.FinishJob(L"Mission accomplished!", kJobPatienceMs)) << LogText();
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    const std::string log = LogText();
    EXPECT_EQ(0u, app.CountLogLines("made no progress")) << log;
    EXPECT_EQ(0u, app.CountLogLines("convert failed")) << log;
    EXPECT_EQ(2u, app.CountLogLines(", complete convert")) << log;
    EXPECT_EQ((std::vector<std::wstring>{L"halted1.mp4", L"halted2.mp4"}), app.OutputFiles());
    for (const std::wstring& clip : clips)
    {
        ProbeResult probe;
        ASSERT_TRUE(encodertest::Probe(app.OutputFor(clip, L"mp4"), probe)) << log;
        EXPECT_NEAR(20.0, probe.duration, 0.5);
    }
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Before: a task probes its input before its tool starts, and reported the same "seeking"
// meanwhile, which is no progress: a probe slower than the bound (a slow source, a loaded machine)
// failed the row as stalled before the tool had started. Now each step of the preparation reports
// movement, and a step with a bound of its own (a probe) is judged by that bound first.
TEST_F(JudgedProgressFixture, AConversionThatPreparesLongerThanTheBoundIsNoStall)
{
    const std::vector<std::wstring> clips = MakeClips(L"prepared", 1, 2, L"160x120");
    const unsigned boundSeconds = 10;
    app.WriteSettings(kMp4ProfileId, 1, {L"Encoder Silence Seconds=" + std::to_wstring(boundSeconds)});
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    // Only the task's probe meets the gate: the adding's is done.
    ASSERT_TRUE(PutProbeGate(app.folder.Path(), L"prepared1"));
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil([&] { return ProbeGateArrivals(app.folder.Path()) >= 1; }, kJobPatienceMs)) << LogText();
    // The input's probe is held past the bound on progress.
    PumpFor((boundSeconds + 5) * 1000);
    ASSERT_TRUE(OpenProbeGate(app.folder.Path()));

    ASSERT_TRUE(app.FinishJob(L"Mission accomplished!", kJobPatienceMs)) << LogText();
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    const std::string log = LogText();
    EXPECT_EQ(0u, app.CountLogLines("made no progress")) << log;
    EXPECT_EQ(0u, app.CountLogLines("convert failed")) << log;
    EXPECT_EQ(std::vector<std::wstring>{L"prepared1.mp4"}, app.OutputFiles()) << log;
    ProbeResult probe;
    ASSERT_TRUE(encodertest::Probe(app.OutputFor(clips[0], L"mp4"), probe)) << log;
    EXPECT_NEAR(2.0, probe.duration, 0.5);
    EXPECT_TRUE(app.Close(main)) << LogText();
}
