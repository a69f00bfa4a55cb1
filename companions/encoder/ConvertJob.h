#pragma once
// One conversion (PROXY_CONVERT) on its own thread, with progress, pause and stop.
#include "protocol/EncoderProxyProtocol.h"

#include <atomic>
#include <memory>
#include <thread>

class CProxyService;

class CConvertJob
{
public:
    explicit CConvertJob(CProxyService& service);
    ~CConvertJob(); // stops a running conversion and waits for its thread
    CConvertJob(const CConvertJob&) = delete;
    CConvertJob& operator=(const CConvertJob&) = delete;

    void Start(const struCEncodeTask& task);
    void Stop();  // ends the conversion; it reports "stopped" and then PROXY_FINISHED
    void Pause(); // suspends the encoder; nothing resumes it but a stop
    bool Running() const { return m_running; }

private:
    void Run();
    void SendProgress(int item, int state, int subState, float fraction, int frames);
    // Tells the program that input `ordinal` of a combined task is in the output.
    void SendItemDone(size_t ordinal);
    bool SplitVobs(const std::wstring& path);

    CProxyService& m_service;
    std::unique_ptr<struCEncodeTask> m_task;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    volatile LONG m_stopRequested = 0;
    std::atomic<bool> m_pauseRequested{false};
};
