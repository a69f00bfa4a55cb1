#pragma once
// Starting a program of the build (or of a temporary program folder) and waiting for it.
#include <windows.h>
#include <string>

namespace testsupport
{

class ExternalProcess
{
public:
    ExternalProcess() = default;
    ~ExternalProcess(); // terminates the process if it still runs
    ExternalProcess(const ExternalProcess&) = delete;
    ExternalProcess& operator=(const ExternalProcess&) = delete;

    // Starts `exePath` with `arguments` in `workingFolder` (default: the executable's folder).
    bool Start(const std::wstring& exePath, const std::wstring& arguments = L"",
               const std::wstring& workingFolder = L"");
    // Waits up to `timeoutMs` for the end; true when it ended.
    bool WaitForExit(DWORD timeoutMs);
    bool Running() const;
    DWORD ExitCode() const;
    void Terminate();

    DWORD Id() const { return m_info.dwProcessId; }
    HANDLE Handle() const { return m_info.hProcess; }

private:
    PROCESS_INFORMATION m_info = {};
};

} // namespace testsupport
