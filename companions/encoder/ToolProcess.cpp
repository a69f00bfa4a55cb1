#include "companions/encoder/ToolProcess.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace
{

std::wstring g_workRoot;
std::atomic<bool> g_heartbeatRunning{false};
std::thread g_heartbeatThread;
std::atomic<LONG> g_folderCounter{0};

const wchar_t kHeartbeatName[] = L"heartbeat";
const wchar_t kRootPrefix[] = L"EncoderProxy_";
// A work root whose heartbeat is older than this belongs to an encoder process that is gone.
const ULONGLONG kStaleRootSeconds = 60;

void TouchFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, "1", 1, &written, nullptr);
    CloseHandle(file);
}

ULONGLONG SecondsSinceWrite(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return ~0ULL;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER a, b;
    a.LowPart = now.dwLowDateTime;
    a.HighPart = now.dwHighDateTime;
    b.LowPart = data.ftLastWriteTime.dwLowDateTime;
    b.HighPart = data.ftLastWriteTime.dwHighDateTime;
    return a.QuadPart > b.QuadPart ? (a.QuadPart - b.QuadPart) / 10000000ULL : 0;
}

void DeleteStaleRoots(const std::wstring& tempFolder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((tempFolder + kRootPrefix + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        std::wstring root = tempFolder + found.cFileName + L"\\";
        ULONGLONG age = SecondsSinceWrite(root + kHeartbeatName);
        if (age == ~0ULL) age = SecondsSinceWrite(root);
        if (age != ~0ULL && age > kStaleRootSeconds) DeleteFolderTree(root);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// Quotes one argument for /bin/sh.
std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
    {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// Starts a Linux command line through Wine; there is nothing to wait on afterwards.
bool StartLinuxCommand(const std::wstring& commandLine)
{
    std::wstring mutableLine = commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, &mutableLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info))
        return false;
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
    return true;
}

// --------------------------------------------------------------------------------------------
// Under Wine: a shell script per run, with its state in files.

class CShellToolProcess : public CToolProcess
{
public:
    ~CShellToolProcess() override
    {
        if (m_started && !Finished())
        {
            Kill();
            WaitFor(5000);
        }
        if (m_change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(m_change);
        if (!m_folder.empty()) DeleteFolderTree(m_folder);
    }

    bool Start(const std::wstring& tool, const std::vector<std::wstring>& args) override
    {
        m_folder = CToolHost::NewWorkFolder(L"run");
        if (m_folder.empty()) return false;
        const std::string dir = WideToUtf8(CToolHost::ToolPath(m_folder));
        const std::string heartbeat = WideToUtf8(CToolHost::ToolPath(CToolHost::WorkRoot() + kHeartbeatName));
        const std::string root = WideToUtf8(CToolHost::ToolPath(CToolHost::WorkRoot()));
        std::string command = ShellQuote(WideToUtf8(tool));
        for (const std::wstring& arg : args) command += " " + ShellQuote(WideToUtf8(arg));

        std::string script;
        script += "#!/bin/sh\n";
        script += "cd " + ShellQuote(dir) + " || exit 1\n";
        script += command + " </dev/null >" + ShellQuote(dir + "output.txt") + " 2>&1 &\n";
        script += "child=$!\n";
        // The tool's number, then this shell's: a signal script checks the tool is still this
        // shell's child, since a reaped tool's number may be given to any new process. Only shell
        // built-ins from here to the status file: under load every further program started per
        // run cost tens of milliseconds. A reader never sees part of these short files (one
        // write each); an empty one counts as not written yet.
        script += "echo $child $$ >" + ShellQuote(dir + "pid") + "\n";
        // Watchdog: the encoder process touches its heartbeat every second; when it has not been
        // touched for a whole look-out period (the process was terminated) the tool is ended and
        // the work root removed.
        script += "(\n";
        script += "  while : >" + ShellQuote(dir + "stamp") + " && sleep 5 && kill -0 $child 2>/dev/null; do\n";
        script += "    if ! [ " + ShellQuote(heartbeat) + " -nt " + ShellQuote(dir + "stamp") + " ]; then\n";
        script += "      kill -CONT $child 2>/dev/null; kill -KILL $child 2>/dev/null\n";
        script += "      sleep 1; rm -rf " + ShellQuote(root) + "\n";
        script += "      break\n";
        script += "    fi\n";
        script += "  done\n";
        script += ") </dev/null >/dev/null 2>&1 &\n";
        script += "watchdog=$!\n";
        script += "wait $child\n";
        script += "code=$?\n";
        // Once the tool is reaped its number may be given to any new process: the watchdog goes.
        script += "kill $watchdog 2>/dev/null\n";
        script += "echo $code >" + ShellQuote(dir + "status") + "\n";
        // Watched before the script starts, so that its status file wakes the waiting thread.
        m_change = FindFirstChangeNotificationW(m_folder.c_str(), FALSE,
                                                FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                                    FILE_NOTIFY_CHANGE_SIZE);
        if (!WriteWholeFile(m_folder + L"run.sh", script)) return false;

        std::wstring commandLine = L"/bin/sh \"" + CToolHost::ToolPath(m_folder + L"run.sh") + L"\"";
        if (!StartLinuxCommand(commandLine)) return false;
        m_started = true;
        m_startTick = GetTickCount64();
        return true;
    }

    bool Finished() override
    {
        if (!m_started) return true;
        if (m_exitCode != kRunning) return true;
        std::string text;
        // Complete once its line has ended.
        if (ReadWholeFile(m_folder + L"status", text) && text.find('\n') != std::string::npos)
        {
            m_exitCode = atoi(text.c_str());
            return true;
        }
        int pid = Pid();
        if (pid <= 0 && GetTickCount64() - m_startTick > kStartBoundMs)
        {
            m_exitCode = -1; // the script never ran
            return true;
        }
        if (m_killWanted && !m_killSent && pid > 0) SendKill(pid);
        return false;
    }

    int ExitCode() override { return m_exitCode == kRunning ? -1 : m_exitCode; }

    std::string Output() override
    {
        std::string text;
        ReadWholeFile(m_folder + L"output.txt", text);
        return text;
    }

    void Suspend() override
    {
        int pid = Pid();
        if (pid <= 0) return;
        // Once the kernel shows the tool stopped ("T"), a marker file says so (bounded: 5 s).
        const std::string p = std::to_string(pid);
        const std::string marker = ShellQuote(WideToUtf8(CToolHost::ToolPath(m_folder + L"stopped")));
        std::string script = WhileRunning("kill -STOP " + p + " 2>/dev/null") + " || exit 0\n";
        script += "step=0\n";
        script += "while [ $step -lt 100 ]; do\n";
        script += "  [ \"$(sed 's/.*) //' /proc/" + p + "/stat 2>/dev/null | cut -d' ' -f1)\" = T ] && { : >" + marker +
                  "; exit 0; }\n";
        script += "  sleep 0.05; step=$((step + 1))\n";
        script += "done\n";
        RunSignalScript(L"signal", script);
    }
    bool Suspended() override { return PathExists(m_folder + L"stopped"); }
    void Resume() override
    {
        ::DeleteFileW((m_folder + L"stopped").c_str());
        Signal("kill -CONT");
    }

    void Kill() override
    {
        m_killWanted = true;
        int pid = Pid();
        if (pid > 0 && !m_killSent) SendKill(pid);
    }

protected:
    // Woken by any change in the run's folder (the status file above all); without a change
    // notification, after the poll interval.
    void AwaitChange(DWORD timeoutMs) override
    {
        if (m_change == INVALID_HANDLE_VALUE)
        {
            Sleep(timeoutMs);
            return;
        }
        if (WaitForSingleObject(m_change, timeoutMs) == WAIT_OBJECT_0) FindNextChangeNotification(m_change);
    }

private:
    static const int kRunning = -1000;
    static const ULONGLONG kStartBoundMs = 20000;

    int Pid()
    {
        if (m_pid > 0) return m_pid;
        std::string text;
        if (!ReadWholeFile(m_folder + L"pid", text) || text.find('\n') == std::string::npos ||
            sscanf(text.c_str(), "%d %d", &m_pid, &m_shellPid) != 2)
            m_pid = m_shellPid = 0;
        return m_pid;
    }
    // A signal goes to the tool only while it is still the run script's child: once reaped, its
    // process number may already belong to another process.
    std::string WhileRunning(const std::string& command) const
    {
        return "[ \"$(sed 's/.*) //' /proc/" + std::to_string(m_pid) +
               "/stat 2>/dev/null | cut -d' ' -f2)\" = " + std::to_string(m_shellPid) + " ] && " + command;
    }
    // Each signal has a script file of its own, so that one written next never changes one
    // that has not been read yet.
    void RunSignalScript(const wchar_t* kind, const std::string& script)
    {
        const std::wstring name = kind + std::to_wstring(++m_signalScripts) + L".sh";
        if (!WriteWholeFile(m_folder + name, "#!/bin/sh\n" + script)) return;
        StartLinuxCommand(L"/bin/sh \"" + CToolHost::ToolPath(m_folder + name) + L"\"");
    }
    void Signal(const char* command)
    {
        int pid = Pid();
        if (pid <= 0) return;
        RunSignalScript(L"signal", WhileRunning(std::string(command) + " " + std::to_string(pid) + " 2>/dev/null\n"));
    }
    void SendKill(int pid)
    {
        m_killSent = true;
        const std::string p = std::to_string(pid);
        // TERM first; KILL only if the tool is still running 3 s later.
        std::string script = WhileRunning("kill -CONT " + p + " 2>/dev/null") + "\n";
        script += WhileRunning("kill -TERM " + p + " 2>/dev/null") + "\n";
        script += "step=0\n";
        script += "while [ $step -lt 30 ] && " + WhileRunning("true") + "; do sleep 0.1; step=$((step + 1)); done\n";
        script += WhileRunning("kill -KILL " + p + " 2>/dev/null") + "\n";
        RunSignalScript(L"kill", script);
    }

    std::wstring m_folder;
    HANDLE m_change = INVALID_HANDLE_VALUE;
    bool m_started = false;
    ULONGLONG m_startTick = 0;
    int m_pid = 0;
    int m_shellPid = 0;
    int m_exitCode = kRunning;
    bool m_killWanted = false;
    bool m_killSent = false;
    int m_signalScripts = 0;
};

// --------------------------------------------------------------------------------------------
// On Windows: the tool's own process with a pipe for its output.

typedef LONG(NTAPI* NtProcessFunction)(HANDLE);

class CPipeToolProcess : public CToolProcess
{
public:
    ~CPipeToolProcess() override
    {
        if (m_info.hProcess)
        {
            if (!Finished())
            {
                TerminateProcess(m_info.hProcess, 255);
                WaitForSingleObject(m_info.hProcess, 5000);
            }
        }
        if (m_reader.joinable()) m_reader.join();
        if (m_info.hProcess) CloseHandle(m_info.hProcess);
        if (m_info.hThread) CloseHandle(m_info.hThread);
    }

    bool Start(const std::wstring& tool, const std::vector<std::wstring>& args) override
    {
        std::wstring commandLine = Quote(tool);
        for (const std::wstring& arg : args) commandLine += L" " + Quote(arg);

        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        HANDLE nul =
            CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nul;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        BOOL ok = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                 &startup, &m_info);
        CloseHandle(writeEnd);
        if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
        if (!ok)
        {
            CloseHandle(readEnd);
            m_info = PROCESS_INFORMATION();
            return false;
        }
        m_reader = std::thread(
            [this, readEnd]
            {
                char buffer[4096];
                DWORD got = 0;
                while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got)
                {
                    std::lock_guard<std::mutex> lock(m_outputLock);
                    m_output.append(buffer, got);
                }
                CloseHandle(readEnd);
            });
        return true;
    }

    bool Finished() override { return !m_info.hProcess || WaitForSingleObject(m_info.hProcess, 0) == WAIT_OBJECT_0; }
    int ExitCode() override
    {
        DWORD code = 0;
        if (!m_info.hProcess || !GetExitCodeProcess(m_info.hProcess, &code) || code == STILL_ACTIVE) return -1;
        return static_cast<int>(code);
    }
    std::string Output() override
    {
        std::lock_guard<std::mutex> lock(m_outputLock);
        return m_output;
    }
    void Suspend() override { m_suspended = CallNt("NtSuspendProcess"); }
    bool Suspended() override { return m_suspended; }
    void Resume() override
    {
        CallNt("NtResumeProcess");
        m_suspended = false;
    }
    void Kill() override
    {
        if (m_info.hProcess) TerminateProcess(m_info.hProcess, 255);
    }

protected:
    void AwaitChange(DWORD timeoutMs) override
    {
        if (m_info.hProcess)
            WaitForSingleObject(m_info.hProcess, timeoutMs);
        else
            Sleep(timeoutMs);
    }

private:
    static std::wstring Quote(const std::wstring& arg)
    {
        if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
        std::wstring quoted = L"\"";
        size_t backslashes = 0;
        for (wchar_t c : arg)
        {
            if (c == L'\\')
            {
                ++backslashes;
                continue;
            }
            if (c == L'"')
                quoted.append(backslashes * 2 + 1, L'\\');
            else
                quoted.append(backslashes, L'\\');
            backslashes = 0;
            quoted += c;
        }
        quoted.append(backslashes * 2, L'\\');
        return quoted + L"\"";
    }
    // True when the call was made and succeeded.
    bool CallNt(const char* name)
    {
        if (!m_info.hProcess) return false;
        NtProcessFunction function = reinterpret_cast<NtProcessFunction>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll"), name)));
        return function && function(m_info.hProcess) >= 0;
    }

    PROCESS_INFORMATION m_info = {};
    bool m_suspended = false;
    std::thread m_reader;
    std::mutex m_outputLock;
    std::string m_output;
};

} // namespace

// ------------------------------------------------------------------------------------------------

bool CToolProcess::WaitFor(DWORD timeoutMs, const volatile LONG* cancel)
{
    ULONGLONG start = GetTickCount64();
    while (!Finished())
    {
        if (GetTickCount64() - start >= timeoutMs) return false;
        if (cancel && *cancel) return false;
        const ULONGLONG left = timeoutMs - (GetTickCount64() - start);
        AwaitChange(left < 50 ? static_cast<DWORD>(left) : 50);
    }
    return true;
}

bool CToolHost::UnderWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr;
    return wine;
}

bool CToolHost::Initialise()
{
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD length = GetTempPathW(MAX_PATH, temp);
    if (!length || length > MAX_PATH) return false;
    std::wstring tempFolder = temp;
    if (tempFolder.back() != L'\\') tempFolder += L'\\';
    DeleteStaleRoots(tempFolder);
    g_workRoot = tempFolder + kRootPrefix + std::to_wstring(GetCurrentProcessId()) + L"_" +
                 std::to_wstring(GetTickCount64()) + L"\\";
    if (!CreateDirectoryW(g_workRoot.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    // The heartbeat tells the tools' watchdog (and later encoder processes cleaning up stale work
    // roots) that this process still lives.
    TouchFile(g_workRoot + kHeartbeatName);
    g_heartbeatRunning = true;
    g_heartbeatThread = std::thread(
        []
        {
            while (g_heartbeatRunning)
            {
                TouchFile(g_workRoot + kHeartbeatName);
                for (int i = 0; i < 10 && g_heartbeatRunning; ++i) Sleep(100);
            }
        });
    return true;
}

void CToolHost::Shutdown()
{
    g_heartbeatRunning = false;
    if (g_heartbeatThread.joinable()) g_heartbeatThread.join();
    if (!g_workRoot.empty()) DeleteFolderTree(g_workRoot);
}

const std::wstring& CToolHost::WorkRoot() { return g_workRoot; }

std::wstring CToolHost::NewWorkFolder(const wchar_t* prefix)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::wstring folder = g_workRoot + prefix + std::to_wstring(++g_folderCounter) + L"\\";
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    }
    return std::wstring();
}

std::wstring CToolHost::ToolPath(const std::wstring& windowsPath)
{
    if (!UnderWine() || windowsPath.empty()) return windowsPath;
    wchar_t full[MAX_PATH * 2] = {};
    DWORD length = GetFullPathNameW(windowsPath.c_str(), MAX_PATH * 2, full, nullptr);
    std::wstring absolute = (length && length < MAX_PATH * 2) ? full : windowsPath;
    typedef char*(CDECL * UnixNameFunction)(LPCWSTR);
    static UnixNameFunction unixName = reinterpret_cast<UnixNameFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!unixName) return windowsPath;
    char* converted = unixName(absolute.c_str());
    if (!converted) return windowsPath;
    std::wstring result = Utf8ToWide(converted);
    HeapFree(GetProcessHeap(), 0, converted);
    // Keep a trailing separator so that folder paths stay folders.
    if (!absolute.empty() && absolute.back() == L'\\' && (result.empty() || result.back() != L'/')) result += L'/';
    return result;
}

std::unique_ptr<CToolProcess> CToolHost::Create()
{
    if (UnderWine()) return std::unique_ptr<CToolProcess>(new CShellToolProcess());
    return std::unique_ptr<CToolProcess>(new CPipeToolProcess());
}

bool CToolHost::RunToEnd(const std::wstring& tool, const std::vector<std::wstring>& args, DWORD timeoutMs,
                         std::string* output, const volatile LONG* cancel)
{
    std::unique_ptr<CToolProcess> process = Create();
    if (!process->Start(tool, args)) return false;
    bool ended = process->WaitFor(timeoutMs, cancel);
    if (!ended)
    {
        process->Kill();
        process->WaitFor(5000);
    }
    if (output) *output = process->Output();
    return ended && process->ExitCode() == 0;
}

// ------------------------------------------------------------------------------------------------

bool DeleteFolderTree(const std::wstring& folder)
{
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((base + L"*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE)
    {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = base + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            {
                if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                    RemoveDirectoryW(path.c_str());
                else
                    DeleteFolderTree(path);
            }
            else
            {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    return RemoveDirectoryW(base.c_str()) != FALSE;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got) bytes.append(buffer, got);
    CloseHandle(file);
    return true;
}

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

LONGLONG FileSizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring FolderOf(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring Utf8ToWide(const std::string& text)
{
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::string WideToUtf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], length, nullptr, nullptr);
    return narrow;
}
