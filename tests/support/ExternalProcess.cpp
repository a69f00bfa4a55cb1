/*
 * Runs one child process and answers questions about it through the process handle kept in m_info.
 * The child does not outlive its owner: the destructor ends it if it is still running, then closes
 * both handles.
 */
#include "support/ExternalProcess.h"
#include <vector>
#include "support/Patience.h"

namespace testsupport
{

ExternalProcess::~ExternalProcess()
{
    if (Running())
    {
        Terminate();
    }
    if (m_info.hProcess) ::CloseHandle(m_info.hProcess);
    if (m_info.hThread) ::CloseHandle(m_info.hThread);
}

bool ExternalProcess::Start(const std::wstring& exePath, const std::wstring& arguments,
                            const std::wstring& workingFolder)
{
    std::wstring folder = workingFolder;
    if (folder.empty()) folder = exePath.substr(0, exePath.find_last_of(L"\\/"));
    std::wstring commandLine = L"\"" + exePath + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    // CreateProcessW may write to the command line, so it gets a modifiable, null-terminated copy.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    return ::CreateProcessW(exePath.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &startup, &m_info) != FALSE;
}

bool ExternalProcess::WaitForExit(DWORD timeoutMs)
{
    return m_info.hProcess && ::WaitForSingleObject(m_info.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

bool ExternalProcess::Running() const
{
    // A zero timeout polls without blocking.
    return m_info.hProcess && ::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD ExternalProcess::ExitCode() const
{
    // Also the result when there is no process handle.
    DWORD code = STILL_ACTIVE;
    if (m_info.hProcess) ::GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

void ExternalProcess::Terminate()
{
    // TerminateProcess only requests the end, so the wait lets the child actually finish, up to
    // the time limit.
    if (m_info.hProcess)
    {
        ::TerminateProcess(m_info.hProcess, 1);
        ::WaitForSingleObject(m_info.hProcess, kHarnessTimeoutMs);
    }
}

} // namespace testsupport
