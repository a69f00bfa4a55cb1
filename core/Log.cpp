#include "core/Log.h"
#include <cstdarg>

CLog::CLog(size_t nPendingLimit)
    : m_nPendingLimit(nPendingLimit > 0 ? nPendingLimit : 1), m_pSink(NULL), m_nDropped(0), m_bDelivering(false)
{
}

CLog& CLog::Instance()
{
    static CLog* s_log = new CLog; // never destroyed: outlives every static that may still log
    return *s_log;
}

void CLog::Write(int nLevel, LPCTSTR lpszText)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Keep(nLevel, lpszText);
    Deliver();
}

void CLog::RegisterSink(CLogSink* pSink)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_pSink.store(pSink);
    Deliver();
}

void CLog::UnregisterSink(CLogSink* pSink)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CLogSink* expected = pSink;
    m_pSink.compare_exchange_strong(expected, NULL);
}

void CLog::WriteLast(CLogSink* pSink, int nLevel, LPCTSTR lpszText)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (pSink == NULL || m_pSink.load() != pSink)
    {
        Write(nLevel, lpszText);
        return;
    }
    Keep(nLevel, lpszText);
    // Up to this line and no further: lines the sink itself logs meanwhile queue behind it.
    Deliver(m_pending.size());
    CLogSink* expected = pSink;
    m_pSink.compare_exchange_strong(expected, NULL);
}

size_t CLog::PendingCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_pending.size();
}

size_t CLog::DroppedCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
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
    if (pSink != NULL && m_nDropped > 0)
    {
        CString note;
        note.Format(_T("[Log] %u older lines were dropped: only the last %u lines logged before the log viewer ")
                    _T("was found are kept.\n"),
                    static_cast<unsigned>(m_nDropped), static_cast<unsigned>(m_nPendingLimit));
        m_nDropped = 0;
        pSink->WriteLogLine(LOG_LEVEL_ERROR, note);
    }
    for (; nLines > 0 && !m_pending.empty() && (pSink = m_pSink.load()) != NULL; --nLines)
    {
        PendingLine line = m_pending.front();
        m_pending.pop_front();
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
