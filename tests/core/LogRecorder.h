#pragma once
// The tests' one way to see log lines: a sink registered with a log (the program's own by default)
// for the life of the object. Registering hands it the lines kept since the last sink left; Clear
// forgets what it has so far.
#include <mutex>
#include <string>
#include <vector>
#include "core/Log.h"

namespace testsupport
{

struct LoggedLine
{
    int level;
    std::wstring text;
    bool operator==(const LoggedLine& other) const { return level == other.level && text == other.text; }
};

class LogRecorder : public CLogSink
{
public:
    explicit LogRecorder(CLog& log = CLog::Instance(), CLog::SinkThread thread = CLog::SINK_ON_CALLER) : m_log(log)
    {
        m_log.RegisterSink(this, thread);
    }
    ~LogRecorder() { Unregister(); }
    // A sink derived from this one unregisters in its own destructor, before its part is gone.
    void Unregister() { m_log.UnregisterSink(this); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    void WriteLogLine(int nLevel, LPCTSTR lpszText) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back({nLevel, lpszText});
    }
    std::vector<LoggedLine> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }
    bool Contains(int level, const std::wstring& text) const
    {
        for (const LoggedLine& line : Lines())
        {
            if (line.level == level && line.text == text) return true;
        }
        return false;
    }

private:
    CLog& m_log;
    mutable std::mutex m_mutex; // the test's thread reads while the log's callers write
    std::vector<LoggedLine> m_lines;
};

} // namespace testsupport
