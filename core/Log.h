#pragma once
// The program-wide log: LogPrintf from any thread, at any time, into one log object (CLog) that
// hands each line to one sink. The main window registers itself as the sink once it has found the
// log viewer's window (and unregisters before it lets the viewer go); a test registers its own.
// Until a sink is registered the lines are kept, the latest CLog::kPendingLines of them, and the
// sink receives them first, in order, with a note of how many older ones were dropped.
//
// A sink is written either by the thread that logs (the default: the line has reached the sink
// when Write returns) or by the log's own delivery thread (SINK_ON_LOG_THREAD: Write only queues
// the line, so a thread that logs never waits for a slow sink, such as another process's window,
// unless CLog::kPendingLines lines already wait for it). Such a sink may take as long as what it
// writes to lives: the lines wait in the queue meanwhile, and when the queue has to drop some, the
// sink is told how many in a line of its own.
#include <afx.h>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include "protocol/Bounds.h"
#include "protocol/LogRecord.h"

// Receives the log's lines. Calls are serialised (never two at once, in the order the lines were
// logged), so a sink needs no lock of its own for its buffers. A line the sink itself logs while
// writing is kept and written after the current one. A sink written by the log's thread must
// leave a call within CLog::kSinkWriteBoundMs once its owner is about to unregister it.
class CLogSink
{
public:
    virtual void WriteLogLine(int nLevel, LPCTSTR lpszText) = 0;

protected:
    ~CLogSink() = default;
};

class CLog
{
public:
    // How many lines are kept while no sink is registered, and how many may wait for a sink
    // written by the log's thread before a thread that logs waits for room.
    static const size_t kPendingLines = 256;
    // A thread that finds no room waits this long for a sink on the log's thread to take a line;
    // then it drops the oldest waiting line, and so do later threads without a wait until the
    // sink takes a line again. Also the closing line's default wait for the sink to take a line.
    static const DWORD kSinkStallBoundMs = LOG_SINK_STALL_BOUND_MS;
    // Unregistering a sink written by the log's thread waits at most this long for the line it
    // is writing.
    static const DWORD kSinkWriteBoundMs = LOG_SINK_WRITE_BOUND_MS;

    enum SinkThread
    {
        SINK_ON_CALLER,     // written by the thread that logs, before Write returns
        SINK_ON_LOG_THREAD, // written by the log's delivery thread
    };

    explicit CLog(size_t nPendingLimit = kPendingLines, DWORD nSinkStallBoundMs = kSinkStallBoundMs);
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // The program's log, the one LogPrintf writes to; it lives until the process ends, so that
    // static objects may log while they are destroyed.
    static CLog& Instance();

    // Hands the line to the sink, or keeps it while there is none (dropping the oldest kept line
    // when the limit is reached). Thread-safe.
    void Write(int nLevel, LPCTSTR lpszText);

    // Makes `pSink` the sink and hands it the kept lines first (on the log's thread when asked
    // for, after this returns). Replaces an earlier sink.
    void RegisterSink(CLogSink* pSink, SinkThread thread = SINK_ON_CALLER);
    // Removes `pSink` if it is the sink. TRUE when no other thread is inside it any more; FALSE
    // when the log's thread still was after kSinkWriteBoundMs.
    bool UnregisterSink(CLogSink* pSink);
    // The sink's closing line: `pSink` receives what is still kept and this line as its last one,
    // and is removed in the same step, so no line of another thread (nor one the sink logs while
    // it writes) comes after it; such lines are kept for the next sink. TRUE once the line is
    // written. A sink on the log's thread is waited for as long as it takes a line at least every
    // `nBoundMs` (kSinkStallBoundMs when not given); past that this returns FALSE, and the sink
    // stays registered, due to write the closing line as its last: WaitForLast waits again. When
    // `pSink` is not the sink, the line is written as any other, and this returns FALSE.
    bool WriteLast(CLogSink* pSink, int nLevel, LPCTSTR lpszText);
    bool WriteLast(CLogSink* pSink, int nLevel, LPCTSTR lpszText, DWORD nBoundMs);
    // Waits, as WriteLast does, for `pSink` to write the closing line WriteLast gave it; TRUE once
    // it has. Called on the log's thread, neither waits.
    bool WaitForLast(CLogSink* pSink, DWORD nBoundMs);
    bool HasSink() const { return m_pSink.load() != NULL; }

    // Lines kept for the next sink or waiting for the log's thread, and how many older ones were
    // dropped (for tests).
    size_t PendingCount() const;
    size_t DroppedCount() const;

private:
    struct PendingLine
    {
        int nLevel;
        CString strText;
        uint64_t nNumber; // in the order logged, from 1
    };
    // Holds a thread that logs while the queue of a sink on the log's thread is full (bounded).
    void WaitForRoom(std::unique_lock<std::recursive_mutex>& lock);
    // WaitForLast with the lock taken once (a wait with it taken twice would keep it held).
    bool WaitForLast(std::unique_lock<std::recursive_mutex>& lock, CLogSink* pSink, DWORD nBoundMs);
    void Keep(int nLevel, LPCTSTR lpszText);
    // The note for dropped lines, or an empty string when none were dropped; resets the counts.
    CString TakeDroppedNote();
    // Hands the kept lines to the sink on this thread, at most `nLines` of them.
    void Deliver(size_t nLines = static_cast<size_t>(-1));
    bool IsLogThread() const { return std::this_thread::get_id() == m_deliveryThread.get_id(); }
    bool HasLineForLogThread() const;
    void RunDeliveryThread();

    const size_t m_nPendingLimit;
    const DWORD m_nSinkStallBoundMs;
    // Read without the lock by HasSink; changed and used for delivery only under the lock.
    std::atomic<CLogSink*> m_pSink;
    bool m_bSinkOnLogThread;
    // Recursive: a sink written on the caller's thread (or what it calls) may log while it writes.
    mutable std::recursive_mutex m_lock;
    std::deque<PendingLine> m_pending;
    uint64_t m_nLastNumber;
    size_t m_nDropped;       // kept lines dropped while no sink was registered
    size_t m_nDroppedNoRoom; // waiting lines dropped when a sink on the log's thread took none in time
    // A wait for room ended without the sink taking a line: until it takes one, no thread waits.
    bool m_bSinkStalled;
    bool m_bDelivering;

    // The log's delivery thread, started with the first sink that asks for it.
    std::thread m_deliveryThread;
    std::condition_variable_any m_wake; // lines for the log's thread, or the end
    std::condition_variable_any m_done; // a line written there: room, a sink left, a closing line written
    CLogSink* m_pWriting;               // the sink the log's thread is inside, outside the lock
    uint64_t m_nWrittenCount;           // lines the log's thread has written
    uint64_t m_nClosingNumber;          // the registered sink's last line, once WriteLast names it
    CLogSink* m_pClosedSink;            // the last sink that wrote its closing line
    bool m_bStopping;
};

// printf-style (Microsoft conventions: %s is a wide string, %I64d a 64-bit number) into
// CLog::Instance(). The main window's sink cuts a line longer than 5,119 characters.
void LogPrintf(int level, LPCTSTR format, ...);
