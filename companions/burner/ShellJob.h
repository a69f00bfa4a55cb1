#pragma once
// Runs one Linux shell script from a Windows process under Wine and polls its end.
// Wine starts a Linux program given by absolute path, but hands it no standard handles and
// returns no usable process handle; so the script records its process id, output and exit
// status in files of a work folder, and the caller polls them. A Windows build of the SDK
// would run its image tool with pipes instead; nothing outside this class knows the difference.
#include <windows.h>
#include <string>

namespace foxsdk
{

// The Linux path of a Windows path (through Wine's file-name mapping); empty when unknown.
std::string UnixPath(const std::wstring& windowsPath);
// Quotes a UTF-8 text for the shell ('...' with embedded quotes escaped).
std::string ShellQuote(const std::string& text);
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

class ShellJob
{
public:
    ShellJob() = default;
    ~ShellJob();
    ShellJob(const ShellJob&) = delete;
    ShellJob& operator=(const ShellJob&) = delete;

    // Starts `prologue` (run first; any failing line ends the job with status 126) and then
    // `command` in the background, its stdout and stderr going to files of `workFolder`.
    // `epilogue` runs after the command, before its status is recorded.
    bool Start(const std::wstring& workFolder, const std::string& prologue, const std::string& command,
               const std::string& epilogue = std::string());
    // True once the command has ended; `exitCode` then holds its status.
    bool Finished(int* exitCode);
    // Stops the command by its recorded process id (waits up to `timeoutMs` for the id to appear).
    void Kill(DWORD timeoutMs = 5000);
    std::string ReadOutput() const; // stdout
    std::string ReadErrors() const; // stderr

private:
    std::wstring File(const wchar_t* name) const { return m_workFolder + L"\\" + name; }
    std::wstring m_workFolder;
    bool m_started = false;
};

// Starts a Linux command line (absolute program path first) without waiting.
bool StartLinuxProgram(const std::wstring& commandLine);
std::string ReadWholeFile(const std::wstring& path);

} // namespace foxsdk
