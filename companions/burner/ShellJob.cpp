/*
 * Runs a shell script and follows it through files in a work folder. Start clears the files of an
 * earlier run, writes job.sh and launches it. From then on Finished, Kill and the two read methods
 * look only at what the script leaves in that folder. The status file is written last, so its
 * presence marks the end. Text is UTF-16 on the Windows side and UTF-8 in the script, and a folder
 * without a known Linux path starts nothing.
 */
#include "companions/burner/ShellJob.h"

#include <vector>

namespace foxsdk
{

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    // The first call only measures. With an explicit length no terminator is counted, so the
    // result holds exactly the converted bytes: one "é" gives 2.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string result(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &result[0], bytes, nullptr, nullptr);
    return result;
}

std::wstring FromUtf8(const std::string& text)
{
    if (text.empty()) return std::wstring();
    int chars = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0);
    std::wstring result(chars, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), (int)text.size(), &result[0], chars);
    return result;
}

std::string UnixPath(const std::wstring& windowsPath)
{
    typedef char*(CDECL * UnixNameFunction)(const wchar_t*);
    // Looked up at run time because only Wine's kernel32 exports it; a null result is kept too and
    // selects the drive Z fallback below.
    static UnixNameFunction toUnix = reinterpret_cast<UnixNameFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix)
    {
        char* name = toUnix(windowsPath.c_str());
        if (name)
        {
            // The name is copied first because the buffer belongs to the process heap and the
            // caller has to free it.
            std::string result(name);
            HeapFree(GetProcessHeap(), 0, name);
            return result;
        }
        return std::string();
    }
    // Without Wine's mapping only the drive that maps the Linux root can be named.
    if (windowsPath.size() >= 3 && (windowsPath[0] == L'Z' || windowsPath[0] == L'z') && windowsPath[1] == L':')
    {
        // Dropping two characters keeps the leading backslash: Z:\home\a becomes /home/a.
        std::string result = ToUtf8(windowsPath.substr(2));
        for (char& c : result)
            if (c == '\\') c = '/';
        return result;
    }
    return std::string();
}

std::string ShellQuote(const std::string& text)
{
    std::string result = "'";
    for (char c : text)
    {
        // Nothing can be escaped inside single quotes, so the quote closes the text, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

std::string ReadWholeFile(const std::wstring& path)
{
    // Full sharing lets the script write, rename or delete the file while it is polled. A missing
    // file reads as empty, which the pollers take as "not there yet".
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string result;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) result.append(buffer, read);
    CloseHandle(file);
    return result;
}

static bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as failure, so Start never launches a truncated script.
    bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok;
}

bool StartLinuxProgram(const std::wstring& commandLine)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info = {};
    // CreateProcessW may modify the command line in place, so it gets a writable, terminated copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info))
        return false;
    // The handles of a Linux program are of no use; the files tell its state.
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
    return true;
}

// Destruction does not stop a running script; call Kill first if it must end.
ShellJob::~ShellJob() = default;

bool ShellJob::Start(const std::wstring& workFolder, const std::string& prologue, const std::string& command,
                     const std::string& epilogue)
{
    m_workFolder = workFolder;
    m_started = false;
    // A status left from an earlier run would make Finished report the new job as ended at once.
    for (const wchar_t* name : {L"pid", L"status", L"status.tmp", L"out.txt", L"err.txt"})
        DeleteFileW(File(name).c_str());
    std::string folder = UnixPath(workFolder);
    if (folder.empty()) return false;
    std::string q = ShellQuote(folder);
    std::string script;
    script += "#!/bin/sh\n";
    script += "cd " + q + " || exit 1\n";
    // The status is written under another name and then renamed, so a poll never sees a
    // half-written number.
    script += "fail() { echo \"$1\" >> err.txt; echo 126 > status.tmp; mv status.tmp status; exit 0; }\n";
    script += ": > out.txt; : > err.txt\n";
    size_t start = 0;
    while (start < prologue.size())
    {
        size_t end = prologue.find('\n', start);
        if (end == std::string::npos) end = prologue.size();
        std::string line = prologue.substr(start, end - start);
        // Braces keep the line in the script's own shell, so a variable set here reaches later
        // lines and the command. Blank lines are skipped because an empty group is a syntax error.
        if (!line.empty())
            script += "{ " + line + " ; } >> out.txt 2>> err.txt || fail " + ShellQuote("failed: " + line) + "\n";
        start = end + 1;
    }
    // Running in the background yields the process id that Kill needs. The redirections follow the
    // pasted text, so of several commands joined by && they would cover only the last.
    script += command + " >> out.txt 2>> err.txt &\n";
    script += "child=$!\n";
    script += "echo $child > pid\n";
    script += "wait $child\n";
    // Saved before the epilogue runs, which would overwrite $?; the epilogue's own status is not
    // reported.
    script += "result=$?\n";
    if (!epilogue.empty()) script += epilogue + " >> out.txt 2>> err.txt\n";
    script += "echo $result > status.tmp\n";
    script += "mv status.tmp status\n";
    if (!WriteWholeFile(File(L"job.sh"), script)) return false;
    std::wstring line = L"/bin/sh \"" + FromUtf8(folder) + L"/job.sh\"";
    m_started = StartLinuxProgram(line);
    return m_started;
}

bool ShellJob::Finished(int* exitCode)
{
    // A job that did not start counts as finished, and exitCode stays untouched.
    if (!m_started) return true;
    std::string status = ReadWholeFile(File(L"status"));
    if (status.empty()) return false;
    if (exitCode) *exitCode = atoi(status.c_str());
    return true;
}

void ShellJob::Kill(DWORD timeoutMs)
{
    if (!m_started) return;
    DWORD start = GetTickCount();
    std::string pid;
    for (;;)
    {
        // The id appears only after the prologue has run, hence the wait. The unsigned tick
        // difference stays right when the counter wraps.
        pid = ReadWholeFile(File(L"pid"));
        if (!pid.empty() || Finished(nullptr) || GetTickCount() - start > timeoutMs) break;
        Sleep(20);
    }
    int id = atoi(pid.c_str());
    // An empty id reads as 0 and sends nothing. The call does not wait for the end: keep polling
    // Finished, since the script still runs the epilogue and records a status.
    if (id > 0 && !Finished(nullptr)) StartLinuxProgram(L"/bin/kill -TERM " + std::to_wstring(id));
}

std::string ShellJob::ReadOutput() const { return ReadWholeFile(File(L"out.txt")); }
std::string ShellJob::ReadErrors() const { return ReadWholeFile(File(L"err.txt")); }

} // namespace foxsdk
