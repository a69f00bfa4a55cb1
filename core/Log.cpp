#include "core/Log.h"
#include <cstdarg>

CLog::CLog(size_t nPendingLimit)
    : m_nPendingLimit(nPendingLimit > 0 ? nPendingLimit : 1), m_pSink(NULL), m_nDropped(0), m_bDeferred(false),
      m_bDelivering(false)
{
}

CLog& CLog::Instance()
{
    static CLog* s_log = new CLog; // never destroyed: outlives every static that may still log
    return *s_log;
}

void CLog::Write(int nLevel, LPCTSTR lpszText)
{
    {
        std::lock_guard<std::mutex> queue(m_queueLock);
        Keep(nLevel, lpszText);
        if (m_bDeferred || m_pSink.load() == NULL) return;
    }
    DeliverUnlessBusy();
}

void CLog::RegisterSink(CLogSink* pSink, Delivery delivery)
{
    std::lock_guard<std::recursive_mutex> delivering(m_deliveryLock);
    {
        std::lock_guard<std::mutex> queue(m_queueLock);
        m_pSink.store(pSink);
        m_bDeferred = pSink != NULL && delivery == DeliverOnFlush;
    }
    Deliver();
}

void CLog::Flush()
{
    std::lock_guard<std::recursive_mutex> delivering(m_deliveryLock);
    {
        std::lock_guard<std::mutex> queue(m_queueLock);
        m_bDeferred = false;
    }
    Deliver();
}

void CLog::UnregisterSink(CLogSink* pSink)
{
    std::lock_guard<std::recursive_mutex> delivering(m_deliveryLock);
    std::lock_guard<std::mutex> queue(m_queueLock);
    CLogSink* expected = pSink;
    if (m_pSink.compare_exchange_strong(expected, NULL)) m_bDeferred = false;
}

void CLog::WriteLast(CLogSink* pSink, int nLevel, LPCTSTR lpszText)
{
    std::lock_guard<std::recursive_mutex> delivering(m_deliveryLock);
    size_t nLines = 0;
    {
        std::lock_guard<std::mutex> queue(m_queueLock);
        Keep(nLevel, lpszText);
        if (pSink == NULL || m_pSink.load() != pSink)
        {
            // Not the sink's own close: an ordinary line.
            if (m_bDeferred) return;
            nLines = static_cast<size_t>(-1);
        }
        else
        {
            m_bDeferred = false;
            nLines = m_pending.size();
        }
    }
    // Up to this line and no further: lines the sink itself logs meanwhile queue behind it.
    Deliver(nLines);
    if (nLines == static_cast<size_t>(-1)) return;
    std::lock_guard<std::mutex> queue(m_queueLock);
    CLogSink* expected = pSink;
    m_pSink.compare_exchange_strong(expected, NULL);
}

size_t CLog::PendingCount() const
{
    std::lock_guard<std::mutex> queue(m_queueLock);
    return m_pending.size();
}

size_t CLog::DroppedCount() const
{
    std::lock_guard<std::mutex> queue(m_queueLock);
    return m_nDropped;
}

void CLog::Keep(int nLevel, LPCTSTR lpszText)
{
    if (m_pending.size() >= m_nPendingLimit)
    {
        m_pending.pop_front();
        ++m_nDropped;
    }
    m_pending.push_back(PendingLine{nLevel, CString(lpszText != NULL ? lpszText : _T(""))});
}

void CLog::DeliverUnlessBusy()
{
    for (;;)
    {
        std::unique_lock<std::recursive_mutex> delivering(m_deliveryLock, std::try_to_lock);
        if (!delivering.owns_lock()) return; // the thread that holds it looks at the queue again before it lets go
        if (m_bDelivering) return;           // this thread is inside the sink: the line waits its turn
        Deliver();
        delivering.unlock();
        // A line kept after the last look and before the unlock found the lock taken: look again,
        // so that it is not left waiting for the next writer.
        std::lock_guard<std::mutex> queue(m_queueLock);
        if (m_pending.empty() || m_bDeferred || m_pSink.load() == NULL) return;
    }
}

// Every line passes through the queue, so a line logged by the sink itself while it writes (the
// delivery lock is recursive) waits for its turn instead of overwriting the line being written.
void CLog::Deliver(size_t nLines)
{
    if (m_bDelivering) return;
    m_bDelivering = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_bDelivering};

    for (;;)
    {
        CLogSink* pSink = NULL;
        PendingLine line{0, CString()};
        {
            std::lock_guard<std::mutex> queue(m_queueLock);
            pSink = m_pSink.load();
            if (pSink == NULL || m_bDeferred) return;
            if (m_nDropped > 0)
            {
                line.nLevel = LOG_LEVEL_ERROR;
                line.strText.Format(
                    _T("[Log] %u older lines were dropped: only the last %u lines logged before the log viewer ")
                    _T("was found are kept.\n"),
                    static_cast<unsigned>(m_nDropped), static_cast<unsigned>(m_nPendingLimit));
                m_nDropped = 0;
            }
            else
            {
                if (nLines == 0 || m_pending.empty()) return;
                line = m_pending.front();
                m_pending.pop_front();
                --nLines;
            }
        }
        pSink->WriteLogLine(line.nLevel, line.strText);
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
