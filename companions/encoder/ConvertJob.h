#pragma once
// One conversion (PROXY_CONVERT) on its own thread, with progress, pause and stop.
#include "protocol/EncoderProxyProtocol.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CProxyService;
struct ConvertPlan;

// A file a conversion wrote, under its unfinished name, and the name it gets once completed.
struct OutputFile
{
    std::wstring written;
    std::wstring final;
};

// Every file `plan` may write, under its unfinished name and with the name it gets once
// completed: the output, or each piece it may write when split by length (the pieces its length
// needs and one more), then a DVD stream's continuations.
std::vector<OutputFile> PlannedFiles(const ConvertPlan& plan);
// Makes every name the tool writes (all but a DVD stream's continuations, which are made when
// they are written) this conversion's own before the tool starts: each is created only where no
// file bears it, and added to `made`. The first name a file already bears, which the conversion
// must not write over; empty when every name is made. A continuation's name a file bears is
// named too.
std::wstring ClaimUnfinishedNames(const ConvertPlan& plan, std::vector<std::wstring>& made);
// The files the tool wrote for `plan` (the pieces it wrote into, when split by length).
std::vector<OutputFile> WrittenFiles(const ConvertPlan& plan);
// Gives every file its final name, never over an existing file; when it cannot give them all
// (`error` says why; `nameTaken` when another file bears a final name), it takes back the names
// it gave, and every file keeps, or gets back, its unfinished name.
bool GiveFinalNames(const std::vector<OutputFile>& files, std::wstring& error, bool& nameTaken);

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
    // False from just before the conversion's last reply: a peer that sends the next task as soon
    // as that reply comes finds this encoder free (a new job waits for this one's thread to end).
    bool Running() const { return m_running; }

private:
    void Run();
    // A progress report, with the steps done so far and the bound of the step under way.
    void SendProgress(int item, int state, int subState, float fraction, int frames);
    void SendProgressLocked(int item, int state, int subState, float fraction, int frames);
    // The report of a phase without frames (probing, the checks after the tool, a copy), and the
    // bound of its step under way (0: none of its own).
    void SetPhase(int item, int subState, float fraction, int frames, unsigned stepBoundMs);
    void ReportPhase();
    // A step of the phase is done: reported, with the bound of the step that follows.
    void StepDone(unsigned nextBoundMs);
    // Tells the program that input `ordinal` of a combined task is in the output.
    void SendItemDone(size_t ordinal);
    // Continues the written file in parts of `finalPath` + ".part1"/".part2", under their
    // unfinished names of `unfinishedNumber`, added to `written`.
    bool SplitVobs(const std::wstring& path, const std::wstring& finalPath, int unfinishedNumber,
                   std::vector<OutputFile>& written, std::vector<std::wstring>& made);

    CProxyService& m_service;
    std::unique_ptr<struCEncodeTask> m_task;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    volatile LONG m_stopRequested = 0;
    std::atomic<bool> m_pauseRequested{false};

    struct Phase
    {
        int item = -1;
        int subState = CONVERT_SEEKING;
        float fraction = 0.0f;
        int frames = 0;
    };
    // A report's values and its send go together: reports from the repeating thread and the
    // conversion's own never carry an older count of steps after a newer one.
    std::mutex m_reportLock;
    Phase m_phase;
    int m_steps = 0;
    unsigned m_stepBoundMs = 0;
};
