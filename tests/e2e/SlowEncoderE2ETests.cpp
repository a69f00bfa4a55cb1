// Slow encoders from outside, as a starved machine makes them: Reelmill.exe started from a private
// program folder, its encoder processes and tools stopped and continued with Linux signals. A spare
// encoder frozen when it is given a task never fails a row it did not begin: it is ended, and the
// task goes to another encoder. A converter that stands still while its encoder answers is ended by
// the program's bound on progress ("Encoder Silence Seconds"), its row failing as stalled, and the
// job ends by itself. Every step waits on a state (a gate in front of the tool, a log line).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/LinuxTools.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

// A job, and within it a conversion that waits out a bound of the program's before it goes on.
const DWORD kJobTimeoutMs = kJobPatienceMs + kHarnessTimeoutMs;

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

struct SlowEncoderFixture : ProgramFixture
{
    // Nothing stays stopped after a test, whatever it checked.
    void TearDown() override
    {
        encodertest::SignalPrefixProcesses("CONT", L"EncoderProxy.exe");
        ProgramFixture::TearDown();
    }

    // Each of the program's encoder processes has made its window (it has started).
    bool EncodersStarted(size_t count)
    {
        const std::vector<DWORD> encoders = encodertest::RunningEncoderChildren(app.program.Id());
        if (encoders.size() != count) return false;
        for (DWORD id : encoders)
        {
            WindowQuery query;
            query.processId = id;
            query.title = L"VQEncoderProxy";
            if (FindTopWindows(query).empty()) return false;
        }
        return true;
    }
};

} // namespace

// Before: the spare, frozen when it was given the second task, missed the send bound; the row
// failed "encoder stopped" though nothing had begun it, and the third clip went on at once.
TEST_F(SlowEncoderFixture, ATaskTheFrozenSpareDidNotTakeGoesToAnotherEncoderAndEveryRowCompletes)
{
    const std::vector<std::wstring> clips = MakeClips(L"slowspare", 3, 12, L"320x240");
    app.WriteSettings(kMp4ProfileId, 1);
    // The first conversion waits at its start, so that the spare is up and frozen before the
    // second task goes out.
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"slowspare1"));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; }, kHarnessTimeoutMs))
        << LogText();
    // The converting process and the spare, both started.
    ASSERT_TRUE(PumpUntil([&] { return EncodersStarted(2); }, kHarnessTimeoutMs)) << LogText();
    // Every encoder but the converting one (the oldest) stops, as a starved machine stops it.
    const std::string stopped = encodertest::SignalPrefixProcesses("STOP", L"EncoderProxy.exe", true);
    ASSERT_GE(Count(stopped, "signalled "), 1u) << stopped;
    ASSERT_TRUE(OpenConversionGate(app.folder.Path()));
    // Frozen until the send bound has passed on the second task.
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("did not take the task of") >= 1; }, kJobTimeoutMs))
        << LogText();
    encodertest::SignalPrefixProcesses("CONT", L"EncoderProxy.exe");

    ASSERT_TRUE(app.FinishJob(L"Mission accomplished!", kJobTimeoutMs));
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    EXPECT_EQ(1u, app.CountLogLines("within 10000 ms (the record send bound): it is ended, and the task goes to "
                                    "another encoder"))
        << LogText();
    EXPECT_EQ(3u, app.CountLogLines(", complete convert")) << LogText();
    EXPECT_EQ(0u, app.CountLogLines("Get valid encoder task error")) << LogText();
    EXPECT_EQ((std::vector<std::wstring>{L"slowspare1.mp4", L"slowspare2.mp4", L"slowspare3.mp4"}), app.OutputFiles());
    for (int i = 1; i <= 3; ++i)
    {
        ProbeResult probe;
        ASSERT_TRUE(encodertest::Probe(app.outputFolder + L"slowspare" + std::to_wstring(i) + L".mp4", probe))
            << LogText();
        EXPECT_NEAR(12.0, probe.duration, 0.5);
    }
    EXPECT_TRUE(app.Close(main)) << LogText();
    EXPECT_TRUE(encodertest::RunningEncoderChildren(app.program.Id()).empty());
}

// Before: the converter stopped while its encoder went on reporting the same fraction; the bound
// on a silent encoder never fired, and the job waited with no box and no log line.
TEST_F(SlowEncoderFixture, AConverterThatMakesNoProgressFailsItsRowAsStalledAndTheJobEndsByItself)
{
    const std::vector<std::wstring> clips = MakeClips(L"stall", 2, 40, L"320x240");
    // The bound on progress, shorter than its default for a short test; long enough for a tool's
    // start on a loaded machine, which counts against it as well.
    app.WriteSettings(kMp4ProfileId, 2, {L"Encoder Silence Seconds=30"});
    // Each conversion runs as long as its clip: both are under way when one is stopped.
    ASSERT_TRUE(PutRealTimeConversions(app.folder.Path()));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    const std::wstring stalled = app.OutputFor(clips[0], L"reelmill-unfinished.mp4");
    const std::wstring going = app.OutputFor(clips[1], L"reelmill-unfinished.mp4");
    app.PressStart(main);
    // Both tools write; then the first one stops.
    ASSERT_TRUE(PumpUntil([&] { return FileExists(stalled) && FileExists(going); }, kHarnessTimeoutMs)) << LogText();
    const std::string hit = encodertest::SignalPrefixProcesses("STOP", encodertest::LinuxPath(stalled));
    ASSERT_GE(Count(hit, "signalled "), 1u) << hit;

    ASSERT_TRUE(app.FinishJob(L"Files that could not be converted: 1\nstall1.avi: the conversion stalled: it made no "
                              L"progress",
                              kJobTimeoutMs));
    EXPECT_EQ(1u, app.CountLogLines("(Encoder Silence Seconds: 30 s) while its encoder answered, ended")) << LogText();
    EXPECT_EQ(1u, app.CountLogLines(", complete convert")) << LogText();
    // The stopped tool goes with the test (its encoder was ended; the tools' watchdog would end it later).
    encodertest::SignalPrefixProcesses("KILL", encodertest::LinuxPath(stalled));
    EXPECT_EQ(std::vector<std::wstring>{L"stall2.mp4"}, app.OutputFiles());
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(app.outputFolder), kHarnessTimeoutMs));
    EXPECT_TRUE(app.Close(main)) << LogText();
}
