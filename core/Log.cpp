#include "core/Log.h"
#include <chrono>
#include <cstdarg>

CLog::CLog(size_t nPendingLimit, DWORD nSinkStallBoundMs)
    : m_nPendingLimit(nPendingLimit > 0 ? nPendingLimit : 1), m_nSinkStallBoundMs(nSinkStallBoundMs), m_pSink(NULL),
      m_bSinkOnLogThread(false), m_nLastNumber(0), m_nDropped(0), m_nDroppedNoRoom(0), m_bSinkStalled(false),
      m_bDelivering(false), m_pWriting(NULL), m_nWrittenCount(0), m_nClosingNumber(0), m_pClosedSink(NULL),
      m_bStopping(false)
{
}

CLog::~CLog()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_bStopping = true;
    }
    m_wake.notify_all();
    // The thread ends at its next look at the queue: at once, or after the line it writes, which
    // a sink finishes within its bound.
    if (m_deliveryThread.joinable()) m_deliveryThread.join();
}

CLog& CLog::Instance()
{
    static CLog* s_log = new CLog; // never destroyed: outlives every static that may still log
    return *s_log;
}

void CLog::Write(int nLevel, LPCTSTR lpszText)
{
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    WaitForRoom(lock);
    Keep(nLevel, lpszText);
    if (m_pSink.load() != NULL && m_bSinkOnLogThread)
        m_wake.notify_one();
    else
        Deliver();
}

void CLog::WaitForRoom(std::unique_lock<std::recursive_mutex>& lock)
{
    // A line the sink logs while it writes never waits: the thread that would make room is its own.
    if (m_pSink.load() == NULL || !m_bSinkOnLogThread || IsLogThread() || m_pending.size() < m_nPendingLimit) return;
    // Once a wait has ended without the sink taking a line, every further line would wait as long
    // for a sink that still takes none (a viewer stopped for minutes would hold every thread that
    // logs for the bound, line after line): until it takes one, lines are dropped without a wait.
    if (m_bSinkStalled) return;
    const uint64_t written = m_nWrittenCount;
    const bool room = m_done.wait_for(
        lock, std::chrono::milliseconds(m_nSinkStallBoundMs),
        [this] { return m_pending.size() < m_nPendingLimit || m_pSink.load() == NULL || !m_bSinkOnLogThread; });
    if (!room && m_nWrittenCount == written) m_bSinkStalled = true;
}

void CLog::RegisterSink(CLogSink* pSink, SinkThread thread)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_pSink.store(pSink);
    m_bSinkOnLogThread = pSink != NULL && thread == SINK_ON_LOG_THREAD;
    m_nClosingNumber = 0;
    m_bSinkStalled = false;
    if (!m_bSinkOnLogThread)
    {
        Deliver();
        return;
    }
    // Started under the lock, so the thread's identity is known before it first looks at the queue.
    if (!m_deliveryThread.joinable()) m_deliveryThread = std::thread(&CLog::RunDeliveryThread, this);
    m_wake.notify_one();
}

bool CLog::UnregisterSink(CLogSink* pSink)
{
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    CLogSink* expected = pSink;
    if (m_pSink.compare_exchange_strong(expected, NULL))
    {
        m_nClosingNumber = 0;
        m_bSinkStalled = false;
    }
    if (pSink == NULL || IsLogThread()) return true;
    return m_done.wait_for(lock, std::chrono::milliseconds(kSinkWriteBoundMs),
                           [this, pSink] { return m_pWriting != pSink; });
}

bool CLog::WriteLast(CLogSink* pSink, int nLevel, LPCTSTR lpszText)
{
    return WriteLast(pSink, nLevel, lpszText, m_nSinkStallBoundMs);
}

bool CLog::WriteLast(CLogSink* pSink, int nLevel, LPCTSTR lpszText, DWORD nBoundMs)
{
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    WaitForRoom(lock);
    if (pSink == NULL || m_pSink.load() != pSink)
    {
        // Unlocked first: a wait of Write for room must leave the lock free for the log's thread.
        lock.unlock();
        Write(nLevel, lpszText);
        return false;
    }
    Keep(nLevel, lpszText);
    if (!m_bSinkOnLogThread)
    {
        // Up to this line and no further: lines the sink itself logs meanwhile queue behind it.
        Deliver(m_pending.size());
        CLogSink* expected = pSink;
        m_pSink.compare_exchange_strong(expected, NULL);
        m_pClosedSink = pSink;
        return true;
    }
    // The log's thread removes the sink once it has written this line.
    m_nClosingNumber = m_nLastNumber;
    m_pClosedSink = NULL;
    m_wake.notify_one();
    return WaitForLast(lock, pSink, nBoundMs);
}

bool CLog::WaitForLast(CLogSink* pSink, DWORD nBoundMs)
{
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    return WaitForLast(lock, pSink, nBoundMs);
}

bool CLog::WaitForLast(std::unique_lock<std::recursive_mutex>& lock, CLogSink* pSink, DWORD nBoundMs)
{
    // The sink closes itself: its line follows the one it is writing.
    if (IsLogThread()) return false;
    // Waits as long as the sink keeps taking lines, so that a long queue is written out, but not
    // for a sink that has taken none for the bound.
    for (;;)
    {
        if (m_pClosedSink == pSink && pSink != NULL) return true;
        if (m_pSink.load() != pSink || m_nClosingNumber == 0) return false;
        const uint64_t written = m_nWrittenCount;
        const bool progressed =
            m_done.wait_for(lock, std::chrono::milliseconds(nBoundMs),
                            [this, pSink, written] { return m_pSink.load() != pSink || m_nWrittenCount != written; });
        if (!progressed) return false;
    }
}

size_t CLog::PendingCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_pending.size();
}

size_t CLog::DroppedCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_nDropped + m_nDroppedNoRoom;
}

void CLog::Keep(int nLevel, LPCTSTR lpszText)
{
    if (m_pending.size() >= m_nPendingLimit)
    {
        m_pending.pop_front();
        if (m_pSink.load() != NULL && m_bSinkOnLogThread)
            ++m_nDroppedNoRoom;
        else
            ++m_nDropped;
    }
    m_pending.push_back(PendingLine{nLevel, CString(lpszText != NULL ? lpszText : _T("")), ++m_nLastNumber});
}

CString CLog::TakeDroppedNote()
{
    CString note;
    if (m_nDropped > 0)
    {
        note.Format(_T("[Log] %u older lines were dropped: only the last %u lines logged before the log viewer ")
                    _T("was found are kept.\n"),
                    static_cast<unsigned>(m_nDropped), static_cast<unsigned>(m_nPendingLimit));
        m_nDropped = 0;
    }
    else if (m_nDroppedNoRoom > 0)
    {
        note.Format(_T("[Log] %u lines were dropped: the log viewer took no line for %u ms while %u lines ")
                    _T("waited for it.\n"),
                    static_cast<unsigned>(m_nDroppedNoRoom), static_cast<unsigned>(m_nSinkStallBoundMs),
                    static_cast<unsigned>(m_nPendingLimit));
        m_nDroppedNoRoom = 0;
    }
    return note;
}

// Every line passes through the queue, so a line logged by the sink itself while it writes (the
// lock is recursive) waits for its turn instead of overwriting the line being written.
void CLog::Deliver(size_t nLines)
{
    if (m_bDelivering) return;
    m_bDelivering = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_bDelivering};

    CLogSink* pSink = m_pSink.load();
    if (pSink == NULL) return;
    for (CString note = TakeDroppedNote(); !note.IsEmpty(); note = TakeDroppedNote())
        pSink->WriteLogLine(LOG_LEVEL_ERROR, note);
    for (; nLines > 0 && !m_pending.empty() && (pSink = m_pSink.load()) != NULL; --nLines)
    {
        PendingLine line = m_pending.front();
        m_pending.pop_front();
        pSink->WriteLogLine(line.nLevel, line.strText);
    }
}

bool CLog::HasLineForLogThread() const
{
    if (m_pSink.load() == NULL || !m_bSinkOnLogThread) return false;
    if (m_nDropped > 0 || m_nDroppedNoRoom > 0) return true;
    return !m_pending.empty() && (m_nClosingNumber == 0 || m_pending.front().nNumber <= m_nClosingNumber);
}

// Writes one line at a time outside the lock, so that threads logging meanwhile only queue.
void CLog::RunDeliveryThread()
{
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_bStopping || HasLineForLogThread(); });
        if (m_bStopping) return;
        CLogSink* pSink = m_pSink.load();
        int level = LOG_LEVEL_ERROR;
        CString text = TakeDroppedNote();
        uint64_t number = 0;
        if (text.IsEmpty())
        {
            level = m_pending.front().nLevel;
            text = m_pending.front().strText;
            number = m_pending.front().nNumber;
            m_pending.pop_front();
        }
        m_pWriting = pSink;
        lock.unlock();
        pSink->WriteLogLine(level, text);
        lock.lock();
        m_pWriting = NULL;
        ++m_nWrittenCount;
        m_bSinkStalled = false;
        if (m_nClosingNumber != 0 && number >= m_nClosingNumber)
        {
            CLogSink* expected = pSink;
            if (m_pSink.compare_exchange_strong(expected, NULL)) m_pClosedSink = pSink;
            m_nClosingNumber = 0;
        }
        m_done.notify_all();
    }
}

void LogPrintf(int level, LPCTSTR format, ...)
{
    if (format == NULL) return;
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    CLog::Instance().Write(level, text);
}
