#pragma once
// Running the media tools (ffmpeg, ffprobe) as child processes.
//
// Two ways, chosen once per process:
// - Under Wine the tools are Linux programs. Wine starts them by absolute path but hands them no
//   standard handles and returns no usable process handle, so each run is a small shell script
//   whose output, process id and exit status land in files of its own work folder, watched here.
//   Short runs (probes) go instead to one long-lived shell of this process, whose runner (started
//   ahead) starts each tool itself: a Linux program started from Wine costs far more than the
//   tool's own start. That shell runs before any run starts; its standard input is a socket whose
//   other end this process held before the shell started: when this process ends, however it
//   ends, the shell ends the tools of every run still going and removes the work root. Nothing
//   else takes this process for gone; a run whose tool and shell are gone without a status is
//   reported ended.
// - On Windows the tool is an ordinary executable started with pipes for its output.
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CToolProcess
{
public:
    virtual ~CToolProcess() = default;

    // Starts `tool` with `args` (paths inside them already converted by ToolPath). False when
    // the tool could not be started.
    virtual bool Start(const std::wstring& tool, const std::vector<std::wstring>& args) = 0;
    // Non-blocking: the tool has ended (or never started).
    virtual bool Finished() = 0;
    // The tool's exit status once Finished(); -1 when it is unknown.
    virtual int ExitCode() = 0;
    // Why the tool could not be started or never ran (empty when nothing is known).
    virtual std::wstring FailureText() { return std::wstring(); }
    // The tool's own process has started (its run reported it), or the run has ended.
    virtual bool ToolStarted() = 0;
    // Everything the tool wrote to its standard output and error so far.
    virtual std::string Output() = 0;
    // How many bytes of output that is (cheaper than reading it).
    virtual long long OutputSize() = 0;
    // Suspend asks the tool to stop where it is; under Wine the stop lands a moment later, so
    // Suspended() says when it has (the tool writes nothing more from then on).
    virtual void Suspend() = 0;
    virtual bool Suspended() = 0;
    virtual void Resume() = 0;
    // Ends the tool (asks first, then forces); Finished() turns true soon after.
    virtual void Kill() = 0;

    // Polls until the tool ends, at most `timeoutMs`; `cancel` (when given) ends the wait early.
    // False when the tool has not ended: the wait ends, the tool is not judged by it.
    bool WaitFor(DWORD timeoutMs, const volatile LONG* cancel = nullptr);

protected:
    // Waits at most `timeoutMs` for a sign that the tool may have ended (returns earlier on one).
    virtual void AwaitChange(DWORD timeoutMs) { Sleep(timeoutMs); }
};

class CToolHost
{
public:
    // Creates the process-wide work root (under the temporary folder, named after this process),
    // first removing the roots of encoder processes that are surely gone. Call once at start-up.
    static bool Initialise();
    // Ends the tool shell and deletes the work root.
    static void Shutdown();
    // Under Wine, starts the tool shell when none runs (within TOOL_SHELL_START_BOUND_MS); true when
    // one runs. Create and CreateShortRun start it too; this lets a caller make its start a step.
    static bool EnsureToolShell();

    static bool UnderWine();
    // A fresh, empty folder for one run or one job inside the work root (Windows path, with a
    // trailing backslash).
    static std::wstring NewWorkFolder(const wchar_t* prefix);
    static const std::wstring& WorkRoot();

    // `windowsPath` as the tools see it (a Linux path under Wine).
    static std::wstring ToolPath(const std::wstring& windowsPath);

    // A tool process of the right kind for this platform.
    static std::unique_ptr<CToolProcess> Create();
    // The same for a short run (a probe): under Wine it goes to the process's tool shell, which
    // is started with the first such run, and again when it has ended.
    static std::unique_ptr<CToolProcess> CreateShortRun();
    // Receives the host's notes worth a log line (a tool shell that ended and was started again,
    // or one that could not be started).
    static void SetReporter(std::function<void(const std::wstring&)> reporter);
    // The program that runs the tool shell (Python; "/usr/bin/python3" unless set). Setting it
    // ends the running tool shell, and the next short run tries the new program.
    static void SetToolShellInterpreter(const std::wstring& path);

    // Runs a tool to its end (at most `timeoutMs`); true when it exited with status 0.
    static bool RunToEnd(const std::wstring& tool, const std::vector<std::wstring>& args, DWORD timeoutMs,
                         std::string* output = nullptr, const volatile LONG* cancel = nullptr);
};

// Small file helpers shared by the encoder process.
bool DeleteFolderTree(const std::wstring& folder);
bool ReadWholeFile(const std::wstring& path, std::string& bytes);
bool PathExists(const std::wstring& path);
LONGLONG FileSizeOf(const std::wstring& path);
std::wstring FolderOf(const std::wstring& path); // up to and including the last backslash
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
