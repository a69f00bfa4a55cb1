#pragma once
// The program-wide log: LogPrintf from any thread, at any time, into one log object (CLog) that
// hands each line to one sink. The main window registers itself as the sink once it has found the
// log viewer's window (and unregisters before it lets the viewer go); a test registers its own.
// Until a sink is registered the lines are kept, the latest CLog::kPendingLines of them, and the
// sink receives them first, in order, with a note of how many older ones were dropped.
#include <afx.h>
#include <atomic>
#include <deque>
#include <mutex>
#include "protocol/LogRecord.h"

// Receives the log's lines. Calls are serialised under the log's lock (never two at once, in the
// order the lines were logged), so a sink needs no lock of its own for its buffers. A line the
// sink itself logs while writing is kept and written after the current one.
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
    // How many lines are kept while no sink is registered.
    static const size_t kPendingLines = 256;

    explicit CLog(size_t nPendingLimit = kPendingLines);
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // The program's log, the one LogPrintf writes to; it lives until the process ends, so that
    // static objects may log while they are destroyed.
    static CLog& Instance();

    // Hands the line to the sink, or keeps it while there is none (dropping the oldest kept line
    // when the limit is reached). Thread-safe.
    void Write(int nLevel, LPCTSTR lpszText);

    // Makes `pSink` the sink and hands it the kept lines first. Replaces an earlier sink.
    void RegisterSink(CLogSink* pSink);
    // Removes `pSink` if it is the sink; when this returns, no other thread is inside it.
    void UnregisterSink(CLogSink* pSink);
    // The sink's closing line: `pSink` receives what is still kept and this line as its last one,
    // and is removed in the same step, so no line of another thread (nor one the sink logs while
    // it writes) comes after it; such lines are kept for the next sink. When `pSink` is not the
    // sink, the line is written as any other.
    void WriteLast(CLogSink* pSink, int nLevel, LPCTSTR lpszText);
    bool HasSink() const { return m_pSink.load() != NULL; }

    // Lines kept for the next sink, and how many older ones were dropped (for tests).
    size_t PendingCount() const;
    size_t DroppedCount() const;

private:
    struct PendingLine
    {
        int nLevel;
        CString strText;
    };
    void Keep(int nLevel, LPCTSTR lpszText);
    // Hands the kept lines to the sink, at most `nLines` of them.
    void Deliver(size_t nLines = static_cast<size_t>(-1));

    const size_t m_nPendingLimit;
    // Read without the lock by HasSink; changed and used for delivery only under the lock.
    std::atomic<CLogSink*> m_pSink;
    // Recursive: a sink (or what it calls) may log while it writes.
    mutable std::recursive_mutex m_lock;
    std::deque<PendingLine> m_pending;
    size_t m_nDropped;
    bool m_bDelivering;
};

// printf-style (Microsoft conventions: %s is a wide string, %I64d a 64-bit number) into
// CLog::Instance(). The main window's sink cuts a line longer than 5,119 characters.
void LogPrintf(int level, LPCTSTR format, ...);
