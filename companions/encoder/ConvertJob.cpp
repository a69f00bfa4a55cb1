#include "companions/encoder/ConvertJob.h"
#include "companions/encoder/ConvertPlan.h"
#include "companions/encoder/MediaProbe.h"
#include "companions/encoder/ProxyService.h"
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <functional>
#include <thread>

namespace
{

// How often progress is read and reported while the encoder runs.
const DWORD kProgressIntervalMs = 200;
// The bound of a step that probes or counts: the probe's own, then the wait for its given-up tool.
const unsigned kProbeStepBoundMs = TOOL_PROBE_BOUND_MS + TOOL_END_BOUND_MS;
// An output shorter than expected by more than both of these, from a source that decoded with
// errors, is a failed conversion.
const double kShortOutputSeconds = 2.0;
const double kShortOutputShare = 0.10;
// An output of split pieces that ends this close to the bound of the planned pieces reached it
// (frames and audio blocks end a little before it).
const double kBoundReachedSeconds = 0.5;

struct ProgressSnapshot
{
    double seconds = 0;
    int frames = 0;
    bool ended = false;
};

// Reads the last complete block of ffmpeg's -progress output.
ProgressSnapshot ReadProgress(const std::wstring& path)
{
    ProgressSnapshot snapshot;
    std::string text;
    if (!ReadWholeFile(path, text)) return snapshot;
    size_t position = 0;
    ProgressSnapshot block;
    while (position < text.size())
    {
        size_t end = text.find('\n', position);
        if (end == std::string::npos) break; // an unfinished line
        std::string line = text.substr(position, end - position);
        position = end + 1;
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "frame")
            block.frames = atoi(value.c_str());
        else if (key == "out_time_us" && value != "N/A")
            block.seconds = atof(value.c_str()) / 1000000.0;
        else if (key == "progress")
        {
            block.ended = value.compare(0, 3, "end") == 0;
            snapshot = block;
        }
    }
    return snapshot;
}

// ffmpeg's lines that report a fault in the input (decoding or demuxing errors).
std::vector<std::wstring> DecodingErrorLines(const std::string& output)
{
    std::vector<std::wstring> lines;
    std::wstring text = Utf8ToWide(output);
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' ')) line.pop_back();
        std::wstring lower = line;
        for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
        for (const wchar_t* mark :
             {L"error", L"invalid", L"corrupt", L"partial file", L"ended prematurely", L"truncat", L"missing"})
            if (lower.find(mark) != std::wstring::npos)
            {
                lines.push_back(line);
                break;
            }
    }
    return lines;
}

// The lines in which the tool's reading of a source reports the file cut short: Matroska's
// "File ended prematurely", the MP4 reader's "partial file".
std::vector<std::wstring> SourceCutReports(const std::string& output)
{
    std::vector<std::wstring> lines;
    for (const std::wstring& line : DecodingErrorLines(output))
    {
        std::wstring lower = line;
        for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
        if (lower.find(L"ended prematurely") == std::wstring::npos && lower.find(L"partial file") == std::wstring::npos)
            continue;
        // Without the reader's "[name @ address] " in front.
        const size_t named = line.find(L"] ");
        lines.push_back(line[0] == L'[' && named != std::wstring::npos ? line.substr(named + 2) : line);
    }
    return lines;
}

bool IsShortOutput(double outputSeconds, double expectedSeconds)
{
    const double missing = expectedSeconds - outputSeconds;
    return missing > kShortOutputSeconds && missing > kShortOutputShare * expectedSeconds;
}

// The length of the source streams that the output carries, input by input as the plan took
// them: a stream's own stated length, else its length counted from the packets. An input for
// which the output holds a made stream (a blank picture, silence) keeps its planned length, and
// so does one whose streams cannot be measured.
double CarriedSeconds(const ProxySettings& settings, const struCEncodeTask& task, const ConvertPlan& plan,
                      const std::vector<std::wstring>& inputs, std::vector<ProbeResult> probes,
                      const volatile LONG* cancel, const std::function<void()>& onStep)
{
    const bool trimmed = plan.itemEnds.size() == 1 && task.dEnd > 0 && task.dLength > 0;
    double total = 0;
    for (size_t i = 0; i < plan.carried.size() && i < probes.size() && i < inputs.size(); ++i)
    {
        const double planned = plan.itemEnds[i] - (i ? plan.itemEnds[i - 1] : 0.0);
        const ConvertPlan::Carried& carried = plan.carried[i];
        if (carried.made || (carried.video < 0 && carried.audio < 0))
        {
            total += planned;
            continue;
        }
        auto streamOf = [&](int index) -> const ProbeStream*
        {
            for (const ProbeStream& stream : probes[i].streams)
                if (stream.index == index) return &stream;
            return nullptr;
        };
        bool counted = probes[i].durationCounted;
        double start = 0, end = 0;
        bool any = false, known = true;
        for (int index : {carried.video, carried.audio})
        {
            if (index < 0) continue;
            const ProbeStream* stream = streamOf(index);
            if (stream && stream->duration <= 0 && !counted)
            {
                counted =
                    CountStreamLengths(settings, inputs[i], probes[i], cancel, TOOL_PROBE_BOUND_MS, nullptr, onStep);
                onStep();
                stream = streamOf(index);
            }
            if (!stream || stream->duration <= 0)
            {
                known = false;
                break;
            }
            start = any ? std::min(start, stream->startTime) : stream->startTime;
            end = any ? std::max(end, stream->startTime + stream->duration) : stream->startTime + stream->duration;
            any = true;
        }
        if (!known || !any)
        {
            total += planned;
            continue;
        }
        double length = end - start;
        if (trimmed) length = std::min(task.dLength, std::max(0.0, length - task.dStart));
        total += length;
    }
    return total;
}

std::wstring Joined(const std::vector<std::wstring>& args)
{
    std::wstring line;
    for (const std::wstring& arg : args)
    {
        if (!line.empty()) line += L' ';
        bool quote = arg.find_first_of(L" ;[]'") != std::wstring::npos || arg.empty();
        line += quote ? L"\"" + arg + L"\"" : arg;
    }
    return line;
}

// Repeats a report while it lives, every kProgressIntervalMs: the program hears from a phase
// whose steps take a while. Ended before a conversion's last replies, so that none comes after.
class RepeatedReports
{
public:
    explicit RepeatedReports(std::function<void()> report)
        : m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_thread(
              [this, report]
              {
                  while (WaitForSingleObject(m_done, kProgressIntervalMs) == WAIT_TIMEOUT) report();
              })
    {
    }
    // Waits for a report under way: one attempt of a reply (ENCODER_REPLY_SEND_BOUND_MS).
    ~RepeatedReports()
    {
        SetEvent(m_done);
        m_thread.join();
        CloseHandle(m_done);
    }
    RepeatedReports(const RepeatedReports&) = delete;
    RepeatedReports& operator=(const RepeatedReports&) = delete;

private:
    HANDLE m_done;
    std::thread m_thread;
};

} // namespace

std::vector<OutputFile> PlannedFiles(const ConvertPlan& plan)
{
    std::vector<OutputFile> files;
    if (!plan.segmented)
    {
        files.push_back(OutputFile{plan.outputPath, plan.finalPath});
        if (plan.splitVobs)
            for (const wchar_t* part : {L".part1", L".part2"})
                files.push_back(OutputFile{UnfinishedOutputPath(plan.finalPath + part, plan.unfinishedNumber),
                                           plan.finalPath + part});
        return files;
    }
    for (int piece = 1; piece <= plan.pieceCount; ++piece)
        files.push_back(OutputFile{UnfinishedPiecePath(plan.finalPath, piece, plan.pieceCount, plan.unfinishedNumber),
                                   SplitPiecePath(plan.finalPath, piece)});
    return files;
}

std::wstring ClaimUnfinishedNames(const ConvertPlan& plan, std::vector<std::wstring>& made)
{
    const std::vector<OutputFile> files = PlannedFiles(plan);
    // The tool opens a piece only when it reaches it: made now, no file can take its name meanwhile.
    const size_t claimed = plan.segmented ? files.size() : 1;
    for (size_t i = 0; i < files.size(); ++i)
    {
        const std::wstring& name = files[i].written;
        if (i >= claimed)
        {
            if (PathExists(name)) return name;
            continue;
        }
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
        {
            if (PathExists(name)) return name;
            continue; // a folder that refuses it: the tool's own words will say so
        }
        CloseHandle(file);
        made.push_back(name);
    }
    return std::wstring();
}

std::vector<OutputFile> WrittenFiles(const ConvertPlan& plan)
{
    std::vector<OutputFile> files;
    if (!plan.segmented)
    {
        if (PathExists(plan.outputPath)) files.push_back(OutputFile{plan.outputPath, plan.finalPath});
        return files;
    }
    // Every piece's name was made before the tool started: the pieces it wrote are those it
    // wrote into, from the first on.
    for (const OutputFile& piece : PlannedFiles(plan))
    {
        if (FileSizeOf(piece.written) <= 0) break;
        files.push_back(piece);
    }
    return files;
}

bool GiveFinalNames(const std::vector<OutputFile>& files, std::wstring& error, bool& nameTaken)
{
    nameTaken = false;
    // A file of a final name is not this conversion's: it is never replaced. All are looked at
    // first, so that a taken name leaves every file of the conversion under its unfinished name.
    for (const OutputFile& file : files)
        if (PathExists(file.final))
        {
            error = L"the output name " + file.final + L" is taken by another file";
            nameTaken = true;
            return false;
        }
    // How each name was given: a hard link beside the unfinished name (removed after), or a move.
    std::vector<bool> linked;
    for (const OutputFile& file : files)
    {
        // A hard link is made only where no file of that name exists, whoever makes one meanwhile;
        // a volume without links is renamed without replacing.
        bool named = CreateHardLinkW(file.final.c_str(), file.written.c_str(), nullptr) != FALSE;
        const bool link = named;
        if (!named && GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            named = MoveFileExW(file.written.c_str(), file.final.c_str(), MOVEFILE_COPY_ALLOWED) != FALSE;
        if (!named)
        {
            const DWORD code = GetLastError();
            nameTaken = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
            if (nameTaken)
                error = L"the output name " + file.final + L" is taken by another file";
            else
                error = (code == ERROR_ACCESS_DENIED ? L"the output folder is not writable: cannot give "
                                                     : L"cannot give ") +
                        file.written + L" its name " + file.final + L" (error " + std::to_wstring(code) + L")";
            break;
        }
        linked.push_back(link);
    }
    if (linked.size() == files.size())
    {
        // Every name is given: the unfinished names of the linked files go.
        for (size_t i = 0; i < files.size(); ++i)
            if (linked[i]) DeleteFileW(files[i].written.c_str());
        return true;
    }
    // The names given in this conversion are taken back: a link goes (its file stays under the
    // unfinished name), a moved file moves back; nothing is left under a final name.
    for (size_t i = linked.size(); i-- > 0;)
    {
        if (linked[i])
            DeleteFileW(files[i].final.c_str());
        else
            MoveFileExW(files[i].final.c_str(), files[i].written.c_str(), 0);
    }
    return false;
}

CConvertJob::CConvertJob(CProxyService& service) : m_service(service) {}

CConvertJob::~CConvertJob()
{
    Stop();
    if (m_thread.joinable()) m_thread.join();
}

void CConvertJob::Start(const struCEncodeTask& task)
{
    m_task.reset(new struCEncodeTask(task));
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

void CConvertJob::Stop() { InterlockedExchange(&m_stopRequested, 1); }

void CConvertJob::Pause() { m_pauseRequested = true; }

void CConvertJob::SendProgress(int item, int state, int subState, float fraction, int frames)
{
    std::lock_guard<std::mutex> hold(m_reportLock);
    SendProgressLocked(item, state, subState, fraction, frames);
}

void CConvertJob::SendProgressLocked(int item, int state, int subState, float fraction, int frames)
{
    std::unique_ptr<struCProxyRecord> reply(new struCProxyRecord);
    memset(reply.get(), 0, sizeof(struCProxyRecord));
    reply->hdr.nType = PROXY_PROGRESS;
    reply->progress.nItem = item;
    reply->progress.nState = state;
    reply->progress.nSubState = subState;
    reply->progress.fFraction = fraction;
    reply->progress.nFrames = frames;
    reply->progress.nSteps = m_steps;
    reply->progress.nStepBoundMs = m_stepBoundMs;
    m_service.SendReply(*reply);
}

void CConvertJob::SetPhase(int item, int subState, float fraction, int frames, unsigned stepBoundMs)
{
    std::lock_guard<std::mutex> hold(m_reportLock);
    m_phase = Phase{item, subState, fraction, frames};
    m_stepBoundMs = stepBoundMs;
}

void CConvertJob::ReportPhase()
{
    std::lock_guard<std::mutex> hold(m_reportLock);
    SendProgressLocked(m_phase.item, ENCODER_CONVERTING, m_phase.subState, m_phase.fraction, m_phase.frames);
}

void CConvertJob::StepDone(unsigned nextBoundMs)
{
    std::lock_guard<std::mutex> hold(m_reportLock);
    ++m_steps;
    m_stepBoundMs = nextBoundMs;
    SendProgressLocked(m_phase.item, ENCODER_CONVERTING, m_phase.subState, m_phase.fraction, m_phase.frames);
}

void CConvertJob::SendItemDone(size_t ordinal)
{
    std::unique_ptr<struCProxyRecord> done(new struCProxyRecord);
    memset(done.get(), 0, sizeof(struCProxyRecord));
    done->hdr.nType = PROXY_ITEM_DONE;
    done->itemDone.nOrdinal = static_cast<int>(ordinal);
    m_service.SendReply(*done);
}

void CConvertJob::Run()
{
    const struCEncodeTask& task = *m_task;
    const ProxySettings& settings = m_service.Settings();
    std::vector<std::wstring> inputs = TaskInputs(task);
    const bool combined = inputs.size() > 1;
    // The files this conversion made: removed again when it does not complete. A file it did not
    // make is never removed, whatever its name.
    std::vector<std::wstring> made;
    auto removeMade = [&made]()
    {
        for (const std::wstring& name : made) DeleteFileW(name.c_str());
        made.clear();
    };
    // Every phase moves, and says so: each step done (an input probed, the tool shell or the tool's
    // run started, a check of the output, a stretch of a count) is a report whose count of steps
    // grew, naming the bound of the step it begins when that has one. While a phase without frames
    // runs, its report is repeated; the repeats end before the conversion's last replies.
    std::unique_ptr<RepeatedReports> repeating;
    // The line goes before the report that the conversion stopped, as the other endings' lines
    // do: the system takes that report as the end of the task and may end this process soon after.
    auto finishStopped = [this, combined, &removeMade, &repeating](float fraction, int frames)
    {
        repeating.reset();
        removeMade();
        m_service.Log(L"EncoderProxy: conversion stopped\n");
        SendProgress(combined ? 0 : -1, ENCODER_STOPPED, 0, fraction, frames);
        m_running = false;
        m_service.SendSimpleReply(PROXY_FINISHED);
    };
    auto fail = [this, &removeMade, &repeating](const std::wstring& why)
    {
        repeating.reset();
        removeMade();
        m_service.Log(L"EncoderProxy: conversion failed: %s\n", why.c_str());
        m_running = false;
        m_service.SendSimpleReply(PROXY_EXCEPTION);
    };

    // The first step: the tool shell's start, where there is one, else the first probe.
    const bool shell = CToolHost::UnderWine();
    SetPhase(combined ? 0 : -1, CONVERT_SEEKING, 0.0f, 0, shell ? TOOL_SHELL_START_BOUND_MS : kProbeStepBoundMs);
    ReportPhase();
    m_service.Log(L"EncoderProxy: converting %d input(s) to %s (format %s, video %s, audio %s)\n",
                  static_cast<int>(inputs.size()), task.szOutputPath, task.szFormat, task.szVideoCodec,
                  task.szAudioCodec);

    // Probe every input: lengths for the progress, streams for the mapping. A probe takes
    // seconds on a busy machine: each input probed is a step, and so is each stretch of packets
    // of a long count.
    std::vector<ProbeResult> probes;
    std::wstring probeFailure;
    bool probeStopped = false;
    repeating.reset(new RepeatedReports([this] { ReportPhase(); }));
    // The tool shell runs the probes: its start is a step of its own.
    if (shell)
    {
        CToolHost::EnsureToolShell();
        StepDone(kProbeStepBoundMs);
    }
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const std::wstring& input = inputs[i];
        if (m_stopRequested)
        {
            probeStopped = true;
            break;
        }
        ProbeResult probe;
        std::wstring error;
        if (!ProbeMedia(settings, input, probe, error, &m_stopRequested, TOOL_PROBE_BOUND_MS,
                        [this] { StepDone(kProbeStepBoundMs); }))
        {
            probeStopped = m_stopRequested != 0;
            probeFailure = L"cannot probe " + input + L": " + error;
            break;
        }
        // The probe's own words say why (a permission refused, a file gone, no media in it).
        if (!probe.readable)
        {
            probeFailure = L"input " + input + L" cannot be read" + (error.empty() ? L"" : L" (" + error + L")");
            break;
        }
        probes.push_back(probe);
        // The next step: the next probe; after the last, the tool shell's start before the tool's
        // run, or (without a shell) the run's start.
        StepDone(i + 1 < inputs.size() ? kProbeStepBoundMs
                                       : (shell ? TOOL_SHELL_START_BOUND_MS : TOOL_RUN_START_BOUND_MS));
    }
    if (probeStopped) return finishStopped(0.0f, 0);
    if (!probeFailure.empty()) return fail(probeFailure);

    ConvertPlan plan;
    std::wstring error;
    if (!BuildConvertPlan(task, probes, &CToolHost::ToolPath, plan, error)) return fail(error);
    for (const std::wstring& note : plan.notes) m_service.Log(L"EncoderProxy: %s\n", note.c_str());

    std::wstring outputFolder = FolderOf(plan.outputPath);
    if (!outputFolder.empty())
    {
        // Create the folder and its parents.
        for (size_t at = outputFolder.find(L'\\', 3); at != std::wstring::npos; at = outputFolder.find(L'\\', at + 1))
            CreateDirectoryW(outputFolder.substr(0, at).c_str(), nullptr);
    }

    std::wstring work = CToolHost::NewWorkFolder(L"convert");
    std::wstring progressFile = work + L"progress.txt";
    std::vector<std::wstring> args = plan.args;
    // Progress goes to a file in the work folder; the output stays last.
    args.insert(args.end() - 1,
                {L"-progress", CToolHost::ToolPath(progressFile), L"-stats_period", L"0.25", L"-nostats"});
    m_service.Log(L"EncoderProxy: ffmpeg %s\n", Joined(args).c_str());

    // A file that already bears one of the task's unfinished names is not the conversion's: the
    // tool would write over it. The names are made the conversion's own before the tool opens them.
    const std::wstring taken = ClaimUnfinishedNames(plan, made);
    if (!taken.empty())
    {
        DeleteFolderTree(work);
        return fail(L"the unfinished output name " + taken + L" is taken by another file");
    }
    // The run's start is a step of its own, after the tool shell's (the run goes through it).
    if (shell)
    {
        CToolHost::EnsureToolShell();
        StepDone(TOOL_RUN_START_BOUND_MS);
    }
    // From here the tool's run reports itself.
    repeating.reset();
    std::unique_ptr<CToolProcess> encoder = CToolHost::Create();
    if (!encoder->Start(settings.ffmpeg, args))
    {
        DeleteFolderTree(work);
        return fail(L"cannot start " + settings.ffmpeg);
    }

    float fraction = 0.0f;
    int frames = 0;
    size_t itemsDone = 0;
    bool pauseSent = false;
    bool paused = false;
    bool runStarted = false;
    ULONGLONG lastReport = 0;
    while (!encoder->Finished())
    {
        if (m_stopRequested)
        {
            // Waited for at most TOOL_END_BOUND_MS as the run goes (its end).
            encoder->Kill();
            encoder->WaitFor(TOOL_END_BOUND_MS);
            DeleteFolderTree(work);
            return finishStopped(fraction, frames);
        }
        // The run has its tool's process: a step, and no step with a bound of its own is under way.
        if (!runStarted && encoder->ToolStarted())
        {
            runStarted = true;
            SetPhase(combined ? 0 : -1, CONVERT_SEEKING, 0.0f, 0, 0);
            StepDone(0);
        }
        if (m_pauseRequested && !pauseSent)
        {
            encoder->Suspend();
            pauseSent = true;
        }
        // Paused is reported once the tool has really stopped: until then it still writes
        // progress, and a paused encoder's fraction stands still.
        if (pauseSent && !paused && encoder->Suspended())
        {
            paused = true;
            m_service.Log(L"EncoderProxy: conversion paused\n");
        }
        ProgressSnapshot snapshot = ReadProgress(progressFile);
        if (plan.totalSeconds > 0) fraction = static_cast<float>(std::min(0.999, snapshot.seconds / plan.totalSeconds));
        frames = snapshot.frames;
        // Inputs of a combined task that the output has passed.
        while (combined && itemsDone + 1 < plan.itemEnds.size() && snapshot.seconds >= plan.itemEnds[itemsDone])
        {
            SendItemDone(itemsDone++);
        }
        ULONGLONG now = GetTickCount64();
        if (now - lastReport >= kProgressIntervalMs)
        {
            lastReport = now;
            int item = combined ? static_cast<int>(itemsDone) : -1;
            if (paused)
                SendProgress(item, ENCODER_PAUSED, 0, fraction, frames);
            else
                SendProgress(item, ENCODER_CONVERTING,
                             snapshot.seconds > 0 || frames > 0 ? CONVERT_RUNNING : CONVERT_SEEKING, fraction, frames);
        }
        Sleep(50);
    }
    int code = encoder->ExitCode();
    std::string output = encoder->Output();
    ProgressSnapshot last = ReadProgress(progressFile);
    DeleteFolderTree(work);
    if (m_stopRequested) return finishStopped(fraction, frames);
    // The checks of the output after the tool: each a step, the probes and counts with their bound.
    SetPhase(combined ? static_cast<int>(itemsDone) : -1, CONVERT_RUNNING, fraction, frames, kProbeStepBoundMs);
    StepDone(kProbeStepBoundMs);
    repeating.reset(new RepeatedReports([this] { ReportPhase(); }));
    // A run that ended without its status says what became of it.
    if (code == -1 && !encoder->FailureText().empty()) return fail(L"ffmpeg " + encoder->FailureText());
    if (code != 0 || FileSizeOf(plan.outputPath) <= 0)
    {
        // The encoder's own words say why.
        std::wstring text = Utf8ToWide(output);
        size_t start = 0;
        int lines = 0;
        while (start < text.size() && lines < 20)
        {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos) end = text.size();
            std::wstring line = text.substr(start, end - start);
            if (!line.empty()) m_service.Log(L"EncoderProxy: ffmpeg: %s\n", line.c_str());
            start = end + 1;
            ++lines;
        }
        // A status above 128 is the shell's account of a tool ended by a signal.
        if (code > 128 && code < 128 + 65) return fail(L"ffmpeg was ended by signal " + std::to_wstring(code - 128));
        return fail(L"ffmpeg ended with status " + std::to_wstring(code));
    }
    // The files the tool wrote, each with the name it gets once the conversion completed. A
    // conversion that wrote none has failed, whatever the tool said.
    std::vector<OutputFile> written = WrittenFiles(plan);
    if (written.empty()) return fail(L"the conversion wrote no file: " + plan.outputPath + L" is missing");
    // A damaged source can come out short though the tool ends well (a cut file whose header
    // still gives the whole length decodes without a word): whatever the tool said, the output
    // is no conversion of the source when it misses more than a little of the expected length.
    // Like is judged with like: the output's length against that of the source streams it
    // carries. A source that the tool's reading found cut short is damaged whatever the lengths.
    const std::vector<std::wstring> cutReports = SourceCutReports(output);
    double outputSeconds = 0;
    bool measured = plan.totalSeconds > 0 && !written.empty();
    for (size_t i = 0; measured && i < written.size(); ++i)
    {
        const OutputFile& file = written[i];
        ProbeResult result;
        std::wstring probeError;
        if (!ProbeMedia(settings, file.written, result, probeError, &m_stopRequested, TOOL_PROBE_BOUND_MS,
                        [this] { StepDone(kProbeStepBoundMs); }) ||
            !result.readable || result.duration <= 0)
            measured = false;
        outputSeconds += result.duration;
        StepDone(kProbeStepBoundMs);
    }
    if (m_stopRequested) return finishStopped(fraction, frames);
    // An output that reached the bound of the planned pieces holds only the start of a source
    // that runs on past the length its container states: the rest would need pieces whose names
    // are not the conversion's.
    if (plan.outputBound > 0 &&
        std::max(measured ? outputSeconds : 0.0, last.seconds) >= plan.outputBound - kBoundReachedSeconds)
    {
        wchar_t why[300];
        swprintf(why, 300,
                 L"the source runs past the length its container states (%.2f s): the output reached %.2f s, "
                 L"all that the %d pieces planned for it may hold",
                 plan.totalSeconds, plan.outputBound, plan.pieceCount);
        return fail(why);
    }
    double expectedSeconds = plan.totalSeconds;
    bool isShort = measured && IsShortOutput(outputSeconds, expectedSeconds);
    if (isShort)
    {
        // The inputs' stated lengths may hold streams the output does not carry (a subtitle
        // whose cue lies past the end, a picture that outlasts the sound of an audio output).
        expectedSeconds = CarriedSeconds(settings, task, plan, inputs, probes, &m_stopRequested,
                                         [this] { StepDone(kProbeStepBoundMs); });
        if (m_stopRequested) return finishStopped(fraction, frames);
        isShort = IsShortOutput(outputSeconds, expectedSeconds);
    }
    if (isShort || !cutReports.empty())
    {
        const std::vector<std::wstring> decodingErrors = DecodingErrorLines(output);
        size_t shown = 0;
        for (const std::wstring& line : decodingErrors)
            if (shown++ < 20) m_service.Log(L"EncoderProxy: ffmpeg: %s\n", line.c_str());
        if (!isShort) return fail(L"damaged source: the source is cut short (" + cutReports.front() + L")");
        wchar_t why[200];
        swprintf(why, 200, L"damaged source: the output holds %.2f s of %.2f s%s", outputSeconds, expectedSeconds,
                 !cutReports.empty() ? L", the source is cut short"
                                     : (decodingErrors.empty() ? L"" : L", with decoding errors"));
        return fail(why);
    }
    // The checks are done: a step, and what follows has no bound of its own.
    if (plan.splitVobs) SetPhase(-1, CONVERT_REMUXING, 1.0f, last.frames, 0);
    StepDone(0);
    // Each stretch copied is a step.
    if (plan.splitVobs && !SplitVobs(plan.outputPath, plan.finalPath, plan.unfinishedNumber, written, made))
        return fail(L"cannot split " + plan.outputPath);
    if (m_stopRequested) return finishStopped(fraction, frames);
    // Pieces the tool never reached were made for nothing.
    for (const OutputFile& piece : PlannedFiles(plan))
        if (plan.segmented && FileSizeOf(piece.written) == 0) DeleteFileW(piece.written.c_str());
    std::wstring nameError;
    bool nameTaken = false;
    if (!GiveFinalNames(written, nameError, nameTaken))
    {
        if (!nameTaken) return fail(nameError);
        // The conversion is whole: its files stay under their unfinished names for the program,
        // which owns the names, to give them the next free one.
        repeating.reset();
        m_service.Log(L"EncoderProxy: conversion failed: the converted files are kept under their unfinished "
                      L"names: %s\n",
                      nameError.c_str());
        m_running = false;
        m_service.SendSimpleReply(PROXY_EXCEPTION);
        return;
    }
    repeating.reset();
    while (combined && itemsDone < plan.itemEnds.size())
    {
        SendItemDone(itemsDone++);
    }
    SendProgress(combined ? static_cast<int>(plan.itemEnds.size()) - 1 : -1, ENCODER_CONVERTING, CONVERT_RUNNING, 1.0f,
                 last.frames ? last.frames : frames);
    const std::wstring& first = written.empty() ? plan.finalPath : written.front().final;
    m_service.Log(L"EncoderProxy: conversion complete: %s (%I64d bytes)\n", first.c_str(), FileSizeOf(first));
    // ffmpeg has ended, so the output file is closed.
    m_running = false;
    m_service.SendSimpleReply(PROXY_FINISHED);
}

// Continues a DVD stream longer than a FAT volume's file limit in "<file>.part1" and
// "<file>.part2", cut at sector boundaries.
bool CConvertJob::SplitVobs(const std::wstring& path, const std::wstring& finalPath, int unfinishedNumber,
                            std::vector<OutputFile>& written, std::vector<std::wstring>& made)
{
    const long long limit = m_service.Settings().vobSplitBytes;
    LONGLONG size = FileSizeOf(path);
    if (size <= limit) return true;
    if (size > limit * 3)
    {
        m_service.Log(L"EncoderProxy: %s is too long for three parts\n", path.c_str());
        return false;
    }
    HANDLE source = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (source == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    std::vector<char> buffer(1 << 20);
    for (int part = 1; ok && part <= 2 && limit * part < size; ++part)
    {
        // Unfinished too, until every file of the conversion has its final name.
        const std::wstring partFinal = finalPath + L".part" + std::to_wstring(part);
        const std::wstring partPath = UnfinishedOutputPath(partFinal, unfinishedNumber);
        // Never over an existing file: one of that name is not this conversion's.
        HANDLE target = CreateFileW(partPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (target != INVALID_HANDLE_VALUE)
        {
            written.push_back(OutputFile{partPath, partFinal});
            made.push_back(partPath);
        }
        if (target == INVALID_HANDLE_VALUE)
        {
            ok = false;
            break;
        }
        LARGE_INTEGER at;
        at.QuadPart = limit * part;
        SetFilePointerEx(source, at, nullptr, FILE_BEGIN);
        long long remaining = std::min<long long>(limit, size - limit * part);
        ULONGLONG lastReport = GetTickCount64();
        while (ok && remaining > 0)
        {
            // Copying gigabytes takes a while: each stretch copied is a step.
            if (GetTickCount64() - lastReport >= kProgressIntervalMs)
            {
                lastReport = GetTickCount64();
                StepDone(0);
            }
            DWORD want = static_cast<DWORD>(std::min<long long>(remaining, static_cast<long long>(buffer.size())));
            DWORD got = 0, written = 0;
            ok = ReadFile(source, buffer.data(), want, &got, nullptr) && got == want &&
                 WriteFile(target, buffer.data(), got, &written, nullptr) && written == got;
            remaining -= got;
        }
        CloseHandle(target);
        m_service.Log(L"EncoderProxy: continued in %s\n", partFinal.c_str());
    }
    if (ok)
    {
        LARGE_INTEGER at;
        at.QuadPart = limit;
        ok = SetFilePointerEx(source, at, nullptr, FILE_BEGIN) && SetEndOfFile(source);
    }
    CloseHandle(source);
    return ok;
}
