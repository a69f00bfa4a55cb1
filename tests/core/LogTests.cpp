// The log object: lines kept until a sink registers and handed over in order, the bound on kept
// lines with its note, sinks that come and go, many threads, a sink that logs, a slow sink and its
// closing line, and LogPrintf.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>
#include "core/Log.h"
#include "support/MessagePump.h"
#include "tests/core/LogRecorder.h"

using testsupport::kHarnessTimeoutMs;
using testsupport::LoggedLine;
using testsupport::LogRecorder;
using testsupport::PumpUntil;

namespace
{

std::wstring Numbered(int n) { return L"line " + std::to_wstring(n); }

// A sink that logs `echo` itself while it writes the line `trigger`.
struct EchoingSink : LogRecorder
{
    CLog& log;
    const std::wstring trigger, echo;
    EchoingSink(CLog& target, const wchar_t* triggerText, const wchar_t* echoText,
                CLog::SinkThread thread = CLog::SINK_ON_CALLER)
        : LogRecorder(target, thread), log(target), trigger(triggerText), echo(echoText)
    {
    }
    void WriteLogLine(int nLevel, LPCTSTR lpszText) override
    {
        LogRecorder::WriteLogLine(nLevel, lpszText);
        if (trigger == lpszText) log.Write(LOG_LEVEL_INFO, echo.c_str());
    }
};

} // namespace

TEST(LogObject, LinesBeforeTheFirstSinkAreKeptAndHandedOverInOrder)
{
    CLog log;
    log.Write(LOG_LEVEL_INFO, L"settings read\n");
    log.Write(LOG_LEVEL_ERROR, L"Bad category file, standard categories used:C:\\p\\ProfileConfig.xml\n");
    log.Write(LOG_LEVEL_ENCODER, L"100% done %s");
    log.Write(LOG_LEVEL_CLOSING, L"Abort Normal");
    EXPECT_FALSE(log.HasSink());
    EXPECT_EQ(4u, log.PendingCount());
    EXPECT_EQ(0u, log.DroppedCount());

    LogRecorder sink(log);
    EXPECT_TRUE(log.HasSink());
    EXPECT_EQ(0u, log.PendingCount());
    log.Write(LOG_LEVEL_INFO, L"after the sink\n");
    const std::vector<LoggedLine> expected = {
        {0, L"settings read\n"},  {1, L"Bad category file, standard categories used:C:\\p\\ProfileConfig.xml\n"},
        {3, L"100% done %s"},     {2, L"Abort Normal"},
        {0, L"after the sink\n"},
    };
    EXPECT_EQ(expected, sink.Lines());
    EXPECT_EQ(0u, log.PendingCount());
}

TEST(LogObject, TheBoundKeepsTheNewestLinesAndTheSinkLearnsHowManyWereDropped)
{
    struct Row
    {
        size_t limit;
        int written;
        size_t dropped;
    } rows[] = {{4, 4, 0}, {4, 10, 6}, {1, 3, 2}, {CLog::kPendingLines, 300, 44}};
    for (const Row& row : rows)
    {
        CLog log(row.limit);
        for (int n = 0; n < row.written; ++n) log.Write(LOG_LEVEL_INFO, Numbered(n).c_str());
        EXPECT_EQ(row.limit, log.PendingCount()) << row.limit << "/" << row.written;
        EXPECT_EQ(row.dropped, log.DroppedCount()) << row.limit << "/" << row.written;

        LogRecorder sink(log);
        std::vector<LoggedLine> expected;
        if (row.dropped > 0)
        {
            expected.push_back({LOG_LEVEL_ERROR, L"[Log] " + std::to_wstring(row.dropped) +
                                                     L" older lines were dropped: only the last " +
                                                     std::to_wstring(row.limit) +
                                                     L" lines logged before the log viewer was found are kept.\n"});
        }
        for (int n = row.written - static_cast<int>(row.limit); n < row.written; ++n)
            expected.push_back({LOG_LEVEL_INFO, Numbered(n)});
        EXPECT_EQ(expected, sink.Lines()) << row.limit << "/" << row.written;
        EXPECT_EQ(0u, log.DroppedCount()) << "the note is given once";
    }
}

TEST(LogObject, LinesWaitForTheNextSinkWhileNoneIsRegistered)
{
    CLog log;
    std::vector<LoggedLine> first, second;
    {
        LogRecorder sink(log);
        log.Write(LOG_LEVEL_INFO, L"to the first");
        first = sink.Lines();
    }
    EXPECT_FALSE(log.HasSink());
    log.Write(LOG_LEVEL_INFO, L"between the two");
    LogRecorder later(log);
    {
        // A sink that is not the registered one leaves the registered one alone when it goes.
        LogRecorder passing(log);
        log.UnregisterSink(&later);
        log.Write(LOG_LEVEL_INFO, L"to the passing one");
        EXPECT_EQ((std::vector<LoggedLine>{{0, L"to the passing one"}}), passing.Lines());
        log.RegisterSink(&later);
    }
    log.Write(LOG_LEVEL_ERROR, L"to the later");
    EXPECT_EQ((std::vector<LoggedLine>{{0, L"to the first"}}), first);
    EXPECT_EQ((std::vector<LoggedLine>{{0, L"between the two"}, {1, L"to the later"}}), later.Lines());
}

TEST(LogObject, ALineTheSinkLogsWhileWritingFollowsTheLineBeingWritten)
{
    CLog log;
    EchoingSink sink(log, L"echo me", L"echo");
    log.Write(LOG_LEVEL_INFO, L"echo me");
    log.Write(LOG_LEVEL_INFO, L"next");
    EXPECT_EQ((std::vector<LoggedLine>{{0, L"echo me"}, {0, L"echo"}, {0, L"next"}}), sink.Lines());
}

// Both ways of writing the sink: on the caller's thread, and on the log's own thread (where the
// closing line is what waits until everything before it is written).
const CLog::SinkThread kSinkThreads[] = {CLog::SINK_ON_CALLER, CLog::SINK_ON_LOG_THREAD};

TEST(LogObject, ThreadsLoggingWhileTheSinkArrivesLoseNoLineAndKeepTheirOrder)
{
    for (CLog::SinkThread sinkThread : kSinkThreads)
    {
        SCOPED_TRACE(sinkThread);
        const int kThreads = 8, kLines = 300;
        CLog log(kThreads * kLines);
        std::atomic<int> written{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back(
                [&log, &written, t]
                {
                    for (int i = 0; i < kLines; ++i)
                    {
                        log.Write(LOG_LEVEL_INFO, (std::to_wstring(t) + L" " + std::to_wstring(i)).c_str());
                        ++written;
                    }
                });
        }
        // Register while the threads are under way (some lines before, some after).
        while (written.load() < kThreads * kLines / 4) std::this_thread::yield();
        LogRecorder sink(log, sinkThread);
        for (std::thread& thread : threads) thread.join();
        log.WriteLast(&sink, LOG_LEVEL_CLOSING, L"Abort Normal");

        std::vector<LoggedLine> lines = sink.Lines();
        ASSERT_EQ(static_cast<size_t>(kThreads * kLines + 1), lines.size());
        EXPECT_EQ((LoggedLine{LOG_LEVEL_CLOSING, L"Abort Normal"}), lines.back());
        lines.pop_back();
        std::vector<int> next(kThreads, 0);
        for (const LoggedLine& line : lines)
        {
            int thread = -1, number = -1;
            ASSERT_EQ(2, swscanf(line.text.c_str(), L"%d %d", &thread, &number)) << line.text;
            ASSERT_TRUE(thread >= 0 && thread < kThreads);
            EXPECT_EQ(next[thread]++, number) << "lines of one thread keep their order";
        }
        EXPECT_EQ(0u, log.PendingCount());
    }
}

// The closing line is the sink's last: neither a line the sink logs while writing it, nor one of
// another thread logging meanwhile, follows it; they wait for the next sink.
TEST(LogObject, TheClosingLineIsTheSinksLastAndLaterLinesWaitForTheNextSink)
{
    for (CLog::SinkThread sinkThread : kSinkThreads)
    {
        SCOPED_TRACE(sinkThread);
        CLog log;
        EchoingSink sink(log, L"Abort Normal", L"written while closing", sinkThread);
        log.Write(LOG_LEVEL_INFO, L"before");
        log.WriteLast(&sink, LOG_LEVEL_CLOSING, L"Abort Normal");
        EXPECT_FALSE(log.HasSink());
        log.Write(LOG_LEVEL_ERROR, L"after");
        EXPECT_EQ((std::vector<LoggedLine>{{0, L"before"}, {2, L"Abort Normal"}}), sink.Lines());
        LogRecorder next(log);
        EXPECT_EQ((std::vector<LoggedLine>{{0, L"written while closing"}, {1, L"after"}}), next.Lines());

        // A sink that is not the registered one leaves it in place: the line is an ordinary one.
        LogRecorder other(log);
        other.Clear();
        log.WriteLast(&sink, LOG_LEVEL_CLOSING, L"Abort By Unknow Error");
        EXPECT_TRUE(log.HasSink());
        EXPECT_EQ((std::vector<LoggedLine>{{2, L"Abort By Unknow Error"}}), other.Lines());

        // Threads that log all along: the closing line still ends the sink's record, and every line
        // is either before it or kept for the next sink.
        const int kThreads = 4, kLines = 2000;
        CLog busy(kThreads * kLines);
        LogRecorder closing(busy, sinkThread);
        std::atomic<int> written{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&busy, &written]
                {
                    for (int i = 0; i < kLines; ++i, ++written) busy.Write(LOG_LEVEL_INFO, Numbered(i).c_str());
                });
        while (written.load() < kThreads * kLines / 2) std::this_thread::yield();
        busy.WriteLast(&closing, LOG_LEVEL_CLOSING, L"Abort Normal");
        for (std::thread& thread : threads) thread.join();
        const std::vector<LoggedLine> lines = closing.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ((LoggedLine{2, L"Abort Normal"}), lines.back());
        EXPECT_EQ(static_cast<size_t>(kThreads * kLines), lines.size() - 1 + busy.PendingCount());
    }
}

namespace
{

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A sink on the log's thread that holds the line it is given until the test lets it go, and
// tells when it has one. Each wait is the harness's patience: a wait that ends there fails.
struct HoldingSink : LogRecorder
{
    HANDLE holding = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::function<void(const std::wstring&)> onLine;
    std::atomic<bool> inside{false};
    std::atomic<int> timedOut{0};

    explicit HoldingSink(CLog& log) : LogRecorder(log, CLog::SINK_ON_LOG_THREAD) {}
    ~HoldingSink()
    {
        Release();
        Unregister();
        ::CloseHandle(holding);
        ::CloseHandle(release);
    }
    void WriteLogLine(int nLevel, LPCTSTR lpszText) override
    {
        inside = true;
        if (onLine) onLine(lpszText);
        ::SetEvent(holding);
        if (::WaitForSingleObject(release, kHarnessTimeoutMs) != WAIT_OBJECT_0) ++timedOut;
        LogRecorder::WriteLogLine(nLevel, lpszText);
        inside = false;
    }
    bool WaitUntilHolding() { return ::WaitForSingleObject(holding, kHarnessTimeoutMs) == WAIT_OBJECT_0; }
    void Release() { ::SetEvent(release); }
};

} // namespace

// On the log's thread, a thread that logs does not wait for the sink while there is room: it
// writes a whole queue's worth while the sink holds a line. When the queue is full it waits for
// room, so that no line is lost: when the sink has written n lines, the writer has finished at
// most n + 1 + the queue's size.
TEST(LogObject, OnTheLogsThreadWritersQueueWithoutWaitingAndWaitForRoomWhenTheQueueIsFull)
{
    const size_t kQueue = 8;
    const int kLines = 200;
    CLog log(kQueue);
    std::atomic<int> finished{0};
    std::atomic<int> delivered{0};
    std::atomic<int> overtaken{0};
    HoldingSink sink(log);
    sink.Release(); // only the first line is held, until the writer has filled the queue
    HANDLE queueFull = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    sink.onLine = [&](const std::wstring&)
    {
        if (delivered == 0) ::WaitForSingleObject(queueFull, kHarnessTimeoutMs);
        if (finished.load() > delivered.load() + 1 + static_cast<int>(kQueue)) ++overtaken;
        ++delivered;
    };
    std::thread writer(
        [&]
        {
            for (int i = 0; i < kLines; ++i)
            {
                log.Write(LOG_LEVEL_INFO, Numbered(i).c_str());
                if (++finished == static_cast<int>(kQueue)) ::SetEvent(queueFull);
            }
        });
    writer.join();
    log.WriteLast(&sink, LOG_LEVEL_CLOSING, L"Abort Normal");
    ::CloseHandle(queueFull);

    std::vector<LoggedLine> expected;
    for (int i = 0; i < kLines; ++i) expected.push_back({LOG_LEVEL_INFO, Numbered(i)});
    expected.push_back({LOG_LEVEL_CLOSING, L"Abort Normal"});
    EXPECT_EQ(expected, sink.Lines());
    EXPECT_EQ(0, overtaken.load()) << "a writer ran more than a queue ahead of the sink";
    EXPECT_EQ(0u, log.DroppedCount());
    EXPECT_EQ(0, sink.timedOut.load());
}

// A sink on the log's thread that takes no line for the stall bound is not waited for: a writer
// that finds no room drops the oldest waiting line (the sink is told how many once it takes lines
// again), and the writers after it drop theirs without a wait, until the sink takes a line again:
// each would otherwise wait the whole bound for a sink that still takes none. Once it has taken
// one, a writer that finds no room waits for it again.
TEST(LogObject, OnTheLogsThreadWritersWaitForRoomOnlyUntilAWaitEndsWithoutTheSinkTakingALine)
{
    const DWORD kStallMs = 1000;
    const double kStallSeconds = kStallMs / 1000.0;
    const int kLater = 10;
    CLog log(2, kStallMs);
    HoldingSink sink(log);
    HANDLE holdingAgain = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE releaseAgain = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    sink.onLine = [&](const std::wstring& text)
    {
        if (text != L"held again") return;
        ::SetEvent(holdingAgain);
        if (::WaitForSingleObject(releaseAgain, kHarnessTimeoutMs) != WAIT_OBJECT_0) ++sink.timedOut;
    };
    log.Write(LOG_LEVEL_INFO, L"held");
    ASSERT_TRUE(sink.WaitUntilHolding());
    // Two lines fill the queue; the third waits the bound, then the oldest is dropped.
    auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 3; ++i) log.Write(LOG_LEVEL_INFO, Numbered(i).c_str());
    EXPECT_GE(SecondsSince(start), kStallSeconds - 0.05);
    EXPECT_EQ(1u, log.DroppedCount());
    start = std::chrono::steady_clock::now();
    for (int i = 4; i < 4 + kLater; ++i) log.Write(LOG_LEVEL_INFO, Numbered(i).c_str());
    // Waiting again, they would take kLater bounds.
    EXPECT_LT(SecondsSince(start), kLater * kStallSeconds / 2) << "writers waited again for a sink that took nothing";
    EXPECT_EQ(static_cast<size_t>(1 + kLater), log.DroppedCount());
    sink.Release();
    ASSERT_TRUE(PumpUntil([&] { return sink.Lines().size() == 4; }));

    // The sink takes lines again: a writer that finds no room waits the bound for it again.
    log.Write(LOG_LEVEL_INFO, L"held again");
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(holdingAgain, kHarnessTimeoutMs));
    log.Write(LOG_LEVEL_INFO, L"a");
    log.Write(LOG_LEVEL_INFO, L"b");
    start = std::chrono::steady_clock::now();
    log.Write(LOG_LEVEL_INFO, L"c");
    EXPECT_GE(SecondsSince(start), kStallSeconds - 0.05);
    ::SetEvent(releaseAgain);
    // All of it written before the closing line comes, which would otherwise find no room.
    ASSERT_TRUE(PumpUntil([&] { return sink.Lines().size() == 8; }));
    EXPECT_TRUE(log.WriteLast(&sink, LOG_LEVEL_CLOSING, L"Abort Normal"));

    const std::vector<LoggedLine> expected = {
        {LOG_LEVEL_INFO, L"held"},
        {LOG_LEVEL_ERROR, L"[Log] 11 lines were dropped: the log viewer took no line for 1000 ms while 2 lines "
                          L"waited for it.\n"},
        {LOG_LEVEL_INFO, Numbered(kLater + 2)},
        {LOG_LEVEL_INFO, Numbered(kLater + 3)},
        {LOG_LEVEL_INFO, L"held again"},
        {LOG_LEVEL_ERROR, L"[Log] 1 lines were dropped: the log viewer took no line for 1000 ms while 2 lines "
                          L"waited for it.\n"},
        {LOG_LEVEL_INFO, L"b"},
        {LOG_LEVEL_INFO, L"c"},
        {LOG_LEVEL_CLOSING, L"Abort Normal"},
    };
    EXPECT_EQ(expected, sink.Lines());
    EXPECT_EQ(0, sink.timedOut.load());
    ::CloseHandle(holdingAgain);
    ::CloseHandle(releaseAgain);
}

// A closing line that a sink on the log's thread does not take within the bound is not waited for
// longer: WriteLast says so, and the sink stays, due to write it as its last, so that a second wait
// sees it written once the sink takes lines again (the main window's close ends a viewer that took
// nothing and then writes the rest itself). Lines logged after the closing line stay for the next
// sink. Unregistering instead waits until the sink has left the line it holds, and keeps the rest.
TEST(LogObject, OnTheLogsThreadAClosingLineNotTakenInTimeStaysTheSinksLast)
{
    const DWORD kStallMs = 50;
    {
        CLog log(4, kStallMs);
        HoldingSink sink(log);
        log.Write(LOG_LEVEL_INFO, L"held");
        ASSERT_TRUE(sink.WaitUntilHolding());
        EXPECT_FALSE(log.WriteLast(&sink, LOG_LEVEL_CLOSING, L"Abort Normal"));
        EXPECT_TRUE(log.HasSink());
        log.Write(LOG_LEVEL_ERROR, L"after the closing line");
        sink.Release();
        EXPECT_TRUE(log.WaitForLast(&sink, kHarnessTimeoutMs));
        EXPECT_FALSE(log.HasSink());
        EXPECT_EQ((std::vector<LoggedLine>{{LOG_LEVEL_INFO, L"held"}, {LOG_LEVEL_CLOSING, L"Abort Normal"}}),
                  sink.Lines());
        EXPECT_FALSE(log.WaitForLast(nullptr, kStallMs));
        LogRecorder next(log);
        EXPECT_EQ((std::vector<LoggedLine>{{LOG_LEVEL_ERROR, L"after the closing line"}}), next.Lines());
    }
    {
        CLog log(4, kStallMs);
        HoldingSink sink(log);
        log.Write(LOG_LEVEL_INFO, L"held");
        ASSERT_TRUE(sink.WaitUntilHolding());
        EXPECT_FALSE(log.WriteLast(&sink, LOG_LEVEL_CLOSING, L"Abort Normal"));

        // Let go once the sink is unregistered, while unregistering waits for it.
        std::thread releaser(
            [&]
            {
                PumpUntil([&] { return !log.HasSink(); });
                sink.Release();
            });
        EXPECT_TRUE(log.UnregisterSink(&sink));
        EXPECT_FALSE(sink.inside.load());
        releaser.join();
        EXPECT_FALSE(log.WaitForLast(&sink, kStallMs));
        EXPECT_EQ((std::vector<LoggedLine>{{LOG_LEVEL_INFO, L"held"}}), sink.Lines());
        LogRecorder next(log);
        EXPECT_EQ((std::vector<LoggedLine>{{LOG_LEVEL_CLOSING, L"Abort Normal"}}), next.Lines());
    }
}

TEST(LogObject, LogPrintfFormatsIntoTheProgramsLogAtTheGivenLevel)
{
    LogRecorder sink;
    sink.Clear(); // whatever earlier code of this process logged
    LogPrintf(LOG_LEVEL_INFO, L"Add File:%s Successful, filetype:%d, codec:%s\n", L"C:\\a.avi", 2, L"h264");
    LogPrintf(LOG_LEVEL_ERROR, L"Get valid encoder task error!\n");
    LogPrintf(LOG_LEVEL_CLOSING, L"%s", L"Abort Normal");
    LogPrintf(LOG_LEVEL_ENCODER, L"%s", L"100% done %s %d");
    LogPrintf(LOG_LEVEL_INFO, NULL);
    std::wstring longText(6000, L'y');
    LogPrintf(LOG_LEVEL_INFO, L"%s", longText.c_str());
    const std::vector<LoggedLine> expected = {
        {0, L"Add File:C:\\a.avi Successful, filetype:2, codec:h264\n"},
        {1, L"Get valid encoder task error!\n"},
        {2, L"Abort Normal"},
        {3, L"100% done %s %d"},
        {0, longText}, // whole: cutting to the record's size is the viewer link's business
    };
    EXPECT_EQ(expected, sink.Lines());
}
