// Winsock's header goes before windows.h, which the tool host's header includes.
#include <winsock2.h>
#include "companions/encoder/ToolProcess.h"
#include "protocol/Bounds.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <mutex>
#include <thread>

namespace
{

std::wstring g_workRoot;
std::atomic<LONG> g_folderCounter{0};

const wchar_t kRootPrefix[] = L"EncoderProxy_";

// A process's creation time, which with its number names it for good: a number alone may be given
// to another process once it has ended.
bool CreationTimeOf(HANDLE process, ULONGLONG& created)
{
    FILETIME creation, exit, kernel, user;
    if (!GetProcessTimes(process, &creation, &exit, &kernel, &user)) return false;
    created = (static_cast<ULONGLONG>(creation.dwHighDateTime) << 32) | creation.dwLowDateTime;
    return true;
}

// The process that made the work root named "EncoderProxy_<process number>_<creation time>" has
// surely ended: no process of that number runs, or the one that does was created at another time.
// A process that cannot be looked at is taken as alive: only a root surely left behind goes.
bool RootOwnerGone(const std::wstring& name)
{
    const wchar_t* idAt = name.c_str() + wcslen(kRootPrefix);
    wchar_t* end = nullptr;
    const unsigned long id = wcstoul(idAt, &end, 10);
    if (end == idAt || *end != L'_') return false;
    const wchar_t* createdAt = end + 1;
    const unsigned long long created = wcstoull(createdAt, &end, 10);
    if (end == createdAt || *end != 0) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (process == NULL) return GetLastError() == ERROR_INVALID_PARAMETER;
    ULONGLONG actual = 0;
    // An ended process can still be opened while another holds its handle.
    const bool gone =
        WaitForSingleObject(process, 0) == WAIT_OBJECT_0 || (CreationTimeOf(process, actual) && actual != created);
    CloseHandle(process);
    return gone;
}

bool StartLinuxCommand(const std::wstring& commandLine, HANDLE input = nullptr);

// Work roots left behind by encoder processes that ended without removing them (a crash of the
// whole system, or a tool shell ended with its encoder). Judged by their process, never by the age
// of their files: a live process can be stopped for any time, and its work must stay. What Windows
// cannot remove (the tool shell's named pipes, which Wine does not show) goes by a Linux removal,
// started and left to itself: nothing waits for it.
void DeleteRootsOfGoneProcesses(const std::wstring& tempFolder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((tempFolder + kRootPrefix + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    std::wstring left;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        const std::wstring root = tempFolder + found.cFileName + L"\\";
        if (RootOwnerGone(found.cFileName) && !DeleteFolderTree(root) && CToolHost::UnderWine())
            left += L" \"" + CToolHost::ToolPath(root) + L"\"";
        // A command line holds at most 32,767 characters.
        if (left.size() > 8000) StartLinuxCommand(L"/bin/rm -rf --" + left);
        if (left.size() > 8000) left.clear();
    } while (FindNextFileW(find, &found));
    FindClose(find);
    if (!left.empty()) StartLinuxCommand(L"/bin/rm -rf --" + left);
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

// Starts a Linux command line through Wine; there is nothing to wait on afterwards. `input`, when
// given, becomes the program's standard input: Wine hands a Linux program the descriptor of a
// socket (not of a pipe) as such, and only to a program started without CREATE_NO_WINDOW, which
// makes Wine start it without standard handles.
bool StartLinuxCommand(const std::wstring& commandLine, HANDLE input)
{
    std::wstring mutableLine = commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (input)
    {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = INVALID_HANDLE_VALUE;
        startup.hStdError = INVALID_HANDLE_VALUE;
    }
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, &mutableLine[0], nullptr, nullptr, input ? TRUE : FALSE,
                        input ? DETACHED_PROCESS : CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info))
        return false;
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
    return true;
}

// A connected pair of loopback sockets: `held` stays with this process (not inherited), `handed`
// goes to the tool shell. When this process ends, Wine's server closes `held` with it and the
// shell's end reads as ended. Made in this process alone: nothing here waits on another.
bool MakeOwnerSockets(SOCKET& held, SOCKET& handed, std::wstring& error)
{
    static const bool started = []
    {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    held = handed = INVALID_SOCKET;
    if (!started)
    {
        error = L"no sockets for the tool shell";
        return false;
    }
    SOCKET listener = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    bool made = listener != INVALID_SOCKET &&
                bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                listen(listener, 1) == 0 && getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (made)
    {
        handed = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
        made = handed != INVALID_SOCKET &&
               connect(handed, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    // The loopback connection is made by the time connect returns: the accept takes it at once.
    if (made) held = accept(listener, nullptr, nullptr);
    if (listener != INVALID_SOCKET) closesocket(listener);
    // Another process could have connected first: the pair is this process's own only when each
    // end is the other's peer.
    sockaddr_in mine = {}, peer = {};
    int mineLength = sizeof(mine), peerLength = sizeof(peer);
    made = made && held != INVALID_SOCKET &&
           getsockname(handed, reinterpret_cast<sockaddr*>(&mine), &mineLength) == 0 &&
           getpeername(held, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 && mine.sin_port == peer.sin_port &&
           mine.sin_addr.s_addr == peer.sin_addr.s_addr &&
           SetHandleInformation(reinterpret_cast<HANDLE>(held), HANDLE_FLAG_INHERIT, 0) &&
           SetHandleInformation(reinterpret_cast<HANDLE>(handed), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    if (made) return true;
    error = L"cannot make the sockets by which the tool shell sees this process end (error " +
            std::to_wstring(WSAGetLastError()) + L")";
    if (held != INVALID_SOCKET) closesocket(held);
    if (handed != INVALID_SOCKET) closesocket(handed);
    held = handed = INVALID_SOCKET;
    return false;
}

// The Windows path of a Linux path (under Wine), empty when there is none.
std::wstring DosPathOf(const std::string& unixPath)
{
    typedef WCHAR*(CDECL * DosNameFunction)(LPCSTR);
    static DosNameFunction dosName = reinterpret_cast<DosNameFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
    if (!dosName) return std::wstring();
    WCHAR* converted = dosName(unixPath.c_str());
    if (!converted) return std::wstring();
    std::wstring result = converted;
    HeapFree(GetProcessHeap(), 0, converted);
    return result;
}

// The tool shell's program after its three paths (see ToolShellScript).
const char kToolShellBody[] = R"PY(import errno, os, select, shlex, shutil, signal, stat, subprocess, sys, time


def write_file(path, text):
    # One write: a reader never sees part of it, and an empty file counts as not written yet.
    try:
        with open(path, 'w') as f:
            f.write(text)
    except OSError:
        pass


os.chdir(FOLDER)
# The encoder's end reaches this shell through its standard input, one end of a connected pair of
# sockets that the encoder made before it started this shell; the encoder holds the other end for
# as long as it lives. When the encoder process ends, however it ends and even before this shell
# ran a line, Wine's server closes that end with it and this one reads as ended. Only that says
# the encoder is gone: a stopped encoder (a starved machine) can be silent for any time, and its
# tools and work stay. A shell without that end could not tell, so it does not serve.
try:
    owned = stat.S_ISSOCK(os.fstat(0).st_mode)
except OSError:
    owned = False
if not owned:
    write_file('unowned', 'its standard input is not the encoder\'s socket\n')
    sys.exit(0)
os.set_blocking(0, False)
try:
    # Apart from the encoder's process group, as a program started without a console is.
    os.setsid()
except OSError:
    pass
os.mkfifo('requests')
os.mkfifo('notices')
# Opened for reading and writing: a read never sees an end of file, and the encoder's writes
# never wait for this reader.
requests = os.open('requests', os.O_RDWR | os.O_NONBLOCK)
notices = os.open('notices', os.O_RDWR | os.O_NONBLOCK)
# Given up on before it was ready (see the encoder's start). Its pipes go with it: the encoder
# cannot remove them (Wine does not show a named pipe's file).
if os.path.exists('abandoned'):
    shutil.rmtree(FOLDER, ignore_errors=True)
    sys.exit(0)

# A finished child wakes the wait below at once.
woken, waker = os.pipe()
os.set_blocking(woken, False)
os.set_blocking(waker, False)
signal.set_wakeup_fd(waker)
signal.signal(signal.SIGCHLD, lambda number, frame: None)


tools = {}    # process number -> (process, run folder) of the runs whose status this shell writes
scripts = {}  # process number -> process of the runs whose script writes its own status


def start_tool(folder, words):
    try:
        output = os.open(os.path.join(folder, 'output.txt'), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    except OSError:
        return
    try:
        process = subprocess.Popen(words, cwd=folder, stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT, close_fds=True)
    except OSError as failure:
        # What a shell says and returns for a tool it cannot run.
        os.write(output, os.fsencode('%s: %s\n' % (words[0], failure.strerror)))
        os.close(output)
        write_file(os.path.join(folder, 'status'), '127\n' if failure.errno == errno.ENOENT else '126\n')
        return
    os.close(output)
    tools[process.pid] = (process, folder)
    write_file(os.path.join(folder, 'pid'), '%d %d\n' % (process.pid, os.getpid()))


def start_script(folder):
    try:
        process = subprocess.Popen(['/bin/sh', os.path.join(folder, 'run.sh')], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, close_fds=True)
    except OSError:
        return
    scripts[process.pid] = process


def reap():
    for number, (process, folder) in list(tools.items()):
        # Seen ended but not reaped: its number stays its own until the status is written, so
        # that a signal never reaches another process that was given the number.
        try:
            ended = os.waitid(os.P_PID, number, os.WEXITED | os.WNOHANG | os.WNOWAIT)
        except ChildProcessError:
            # Reaped elsewhere, which this shell never does: said as a failure rather than
            # leaving the run's waiter without a status.
            write_file(os.path.join(folder, 'status'), '255\n')
            del tools[number]
            continue
        if ended is None:
            continue
        code = ended.si_status if ended.si_code == os.CLD_EXITED else 128 + ended.si_status
        write_file(os.path.join(folder, 'status'), '%d\n' % code)
        os.waitpid(number, 0)
        process.returncode = code
        del tools[number]
    for number, process in list(scripts.items()):
        if process.poll() is not None:
            del scripts[number]


drops = []


def flush_drops():
    for folder in drops:
        shutil.rmtree(folder, ignore_errors=True)
    del drops[:]


def end_tools_of_runs():
    # The encoder process has ended: the tools of runs without a status go (this shell's own runs
    # and the runs of scripts the encoder started itself), each only while it is still the child
    # of the process named in its run's file.
    try:
        entries = list(os.scandir(ROOT))
    except OSError:
        return
    for entry in entries:
        folder = entry.path
        if os.path.exists(os.path.join(folder, 'status')):
            continue
        try:
            with open(os.path.join(folder, 'pid')) as f:
                child, parent = (int(word) for word in f.read().split()[:2])
            with open('/proc/%d/stat' % child) as f:
                if int(f.read().rsplit(')', 1)[1].split()[1]) != parent:
                    continue
            os.kill(child, signal.SIGCONT)
            os.kill(child, signal.SIGKILL)
        except (OSError, ValueError, IndexError):
            continue


owner = 0   # the encoder's socket (above)
gone = False  # the encoder has ended, or is ending ('end'): its tools and work root go

write_file('ready', '%d\n' % os.getpid())
pending = {requests: b'', notices: b''}
last_tick = time.monotonic()
running = True
while running:
    try:
        readable = select.select([requests, notices, woken, owner], [], [], 1.0)[0]
    except InterruptedError:
        readable = []
    if woken in readable:
        try:
            while os.read(woken, 512):
                pass
        except BlockingIOError:
            pass
    reap()
    for pipe in (requests, notices):
        if pipe not in readable:
            continue
        try:
            while True:
                data = os.read(pipe, 65536)
                if not data:
                    break
                pending[pipe] += data
        except BlockingIOError:
            pass
        *lines, pending[pipe] = pending[pipe].split(b'\n')
        for line in lines:
            text = os.fsdecode(line)
            if pipe == requests:
                if text.startswith('exec '):
                    try:
                        words = shlex.split(text[5:])
                    except ValueError:
                        continue
                    if len(words) >= 2:
                        start_tool(words[0], words[1:])
                elif text.startswith('run '):
                    start_script(text[4:])
            elif text == 'quit':
                running = False
            elif text == 'end':
                running = False
                gone = True
            elif text.startswith('drop '):
                drops.append(text[5:])
                if len(drops) >= 12:
                    flush_drops()
    # Read only while no quit came first: the encoder closes its end on purpose only after one.
    if running and owner in readable:
        try:
            ended = os.read(owner, 512) == b''
        except BlockingIOError:
            ended = False
        except OSError:
            ended = True
        if ended:
            gone = True
            break
    now = time.monotonic()
    if now - last_tick >= 1.0:
        last_tick = now
        flush_drops()
flush_drops()
if gone:
    end_tools_of_runs()
    # The ended tools' last writes land before their folders go.
    time.sleep(0.1)
    shutil.rmtree(ROOT, ignore_errors=True)
else:
    # Its own folder, with the pipes that the encoder cannot remove.
    shutil.rmtree(FOLDER, ignore_errors=True)
)PY";

// A Python bytes literal of `text`, every byte escaped, for a path of any characters.
std::string PythonBytes(const std::string& text)
{
    std::string literal = "b'";
    char escaped[5];
    for (unsigned char c : text)
    {
        snprintf(escaped, sizeof(escaped), "\\x%02x", c);
        literal += escaped;
    }
    return literal + "'";
}

// The tool shell's program, run by Python. `dir` is its folder (with the pipes), `root` the work
// root. Python starts a tool without copying itself (vfork), so a
// run costs one process start, the tool's own, as in a shell loop: on this kind of machine a
// shell's fork of itself per run cost more than the rest of a probe's way together, and slowed
// the tool that ran beside it.
std::string ToolShellScript(const std::string& dir, const std::string& root)
{
    std::string script;
    script += "FOLDER = os.fsdecode(" + PythonBytes(dir) + ")\n";
    script += "ROOT = os.fsdecode(" + PythonBytes(root) + ")\n";
    return "import os\n" + script + kToolShellBody;
}

std::function<void(const std::wstring&)> g_reporter;

void Report(const std::wstring& text)
{
    if (g_reporter) g_reporter(text);
}

// --------------------------------------------------------------------------------------------
// Under Wine, the short runs (probes) go to one long-lived Linux process of this encoder, the
// tool shell (a Python program): every program started from Wine costs a process start on both
// sides, several hundred milliseconds under load, where the tool shell's own start of the tool
// costs what a shell loop pays. Requests go through two named pipes that both sides hold open for
// reading and writing, so that a write never waits for a reader:
// - "requests", one line a run: "exec <folder> <tool> <arguments>" (shell-quoted words; the
//   tool's output, process number and status land in the folder), or "run <folder>/" (the
//   folder's run.sh is run instead, which writes them itself: for a command that cannot pass on
//   one line).
// - "notices": "drop <folder>" (a finished run's folder, removed with others a dozen at a time or
//   once a second), "quit" (the shell ends and removes its folder) and "end" (this process ends).
// The tool shell's standard input is one end of a pair of loopback sockets made before it starts;
// this process holds the other end. On "end", or when this process has ended (its end of the
// sockets closes with it, however it ended), the shell ends the tools of every run of the work
// root still running (the runs of scripts this process started itself too) and removes the work
// root. It is started before any run of this process, so that no tool runs unwatched. This process
// closes its end on purpose only after "quit" or "end".

class CToolWorker
{
public:
    static CToolWorker& Instance()
    {
        static CToolWorker worker;
        return worker;
    }

    // A worker runs, or could be started now (one that has ended is replaced, with a note). A
    // worker that could not be started is not tried again until the interpreter is set anew: a
    // start that hangs costs its whole bound, and each short run would pay it. Said once.
    bool Available()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_startFailed) return false;
        if (m_requests != INVALID_HANDLE_VALUE && AliveLocked()) return true;
        if (m_requests != INVALID_HANDLE_VALUE)
        {
            Report(L"EncoderProxy: the tool shell (process " + std::to_wstring(m_pid) +
                   L") has ended; a new one is started\n");
            CloseLocked();
        }
        std::wstring error;
        if (StartLocked(error)) return true;
        m_startFailed = true;
        Report(L"EncoderProxy: no tool shell (" + error + L"); each short run starts a shell of its own\n");
        return false;
    }

    void SetInterpreter(const std::wstring& path)
    {
        Stop();
        std::lock_guard<std::mutex> lock(m_lock);
        m_interpreter = path;
        m_startFailed = false;
    }

    // Hands `runFolder` to the worker that Available() found or started. `generation` says which
    // worker took it. False with `error` when none runs or it did not take the request. A worker
    // that ends after taking it is noticed by the run (Alive).
    bool Submit(const std::wstring& runFolder, const std::string& command, int& generation, std::wstring& error)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_requests == INVALID_HANDLE_VALUE)
        {
            error = L"the tool shell is not running";
            return false;
        }
        const std::string folder = WideToUtf8(CToolHost::ToolPath(runFolder));
        const std::string line =
            (command.empty() ? "run " + folder : "exec " + ShellQuote(folder) + " " + command) + "\n";
        DWORD written = 0;
        if (!WriteFile(m_requests, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
            written != line.size())
        {
            error = L"the tool shell did not take the request (error " + std::to_wstring(GetLastError()) + L")";
            CloseLocked();
            return false;
        }
        generation = m_generation;
        return true;
    }

    // Hands the removal of a finished run's folder to the worker, off the caller's way. False
    // when no worker runs (the caller removes it then).
    bool Drop(const std::wstring& runFolder)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_notices == INVALID_HANDLE_VALUE) return false;
        const std::string line = "drop " + WideToUtf8(CToolHost::ToolPath(runFolder)) + "\n";
        DWORD written = 0;
        return WriteFile(m_notices, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
               written == line.size();
    }

    // The worker of `generation` still runs.
    bool Alive(int generation)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return generation == m_generation && m_requests != INVALID_HANDLE_VALUE && AliveLocked();
    }

    // Ends the worker: another interpreter is set, or (`processEnds`) this process is shutting down,
    // when the shell ends the tools of unfinished runs and removes the work root.
    void Stop(bool processEnds = false)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_requests == INVALID_HANDLE_VALUE) return;
        CloseLocked(processEnds ? "end\n" : "quit\n");
    }

    // Longest request line: one write of at most this many bytes reaches a pipe's reader whole.
    static const size_t kLongestLine = 4000;

private:
    static const DWORD kStartBoundMs = TOOL_SHELL_START_BOUND_MS;
    static constexpr const wchar_t* kShellProgram = L"worker.py";

    bool StartLocked(std::wstring& error)
    {
        ++m_generation;
        m_folder = CToolHost::NewWorkFolder(L"shell");
        if (m_folder.empty())
        {
            error = L"no work folder for the tool shell";
            return false;
        }
        // The end the shell is handed: held by this process only until the shell has started.
        SOCKET handed = INVALID_SOCKET;
        if (!MakeOwnerSockets(m_owner, handed, error)) return false;
        struct HandedGuard
        {
            SOCKET s;
            ~HandedGuard() { closesocket(s); }
        } handedGuard{handed};
        const std::string dir = WideToUtf8(CToolHost::ToolPath(m_folder));
        const std::string root = WideToUtf8(CToolHost::ToolPath(CToolHost::WorkRoot()));
        const std::string script = ToolShellScript(dir, root);
        HANDLE change = FindFirstChangeNotificationW(m_folder.c_str(), FALSE,
                                                     FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                                         FILE_NOTIFY_CHANGE_SIZE);
        struct ChangeGuard
        {
            HANDLE h;
            ~ChangeGuard()
            {
                if (h != INVALID_HANDLE_VALUE) FindCloseChangeNotification(h);
            }
        } guard{change};
        if (!WriteWholeFile(m_folder + kShellProgram, script))
        {
            error = L"cannot write the tool shell's program";
            CloseOwner();
            return false;
        }
        // Isolated (no user site, no PYTHON* variables) and without the site module: nothing of
        // the user's set-up changes it, and it starts sooner.
        if (!StartLinuxCommand(m_interpreter + L" -I -S \"" + CToolHost::ToolPath(m_folder + kShellProgram) + L"\"",
                               reinterpret_cast<HANDLE>(handed)))
        {
            error = L"cannot start " + m_interpreter + L" for the tool shell (error " +
                    std::to_wstring(GetLastError()) + L")";
            CloseOwner();
            return false;
        }
        const ULONGLONG start = GetTickCount64();
        for (;;)
        {
            std::string text;
            if (ReadWholeFile(m_folder + L"ready", text) && text.find('\n') != std::string::npos)
            {
                m_pid = atoi(text.c_str());
                break;
            }
            // A shell that cannot see this process end does not serve (it has ended).
            if (ReadWholeFile(m_folder + L"unowned", text) && text.find('\n') != std::string::npos)
            {
                text.pop_back();
                error = L"the tool shell could not watch this process: " + Utf8ToWide(text);
                CloseOwner();
                return false;
            }
            const ULONGLONG waited = GetTickCount64() - start;
            if (waited >= kStartBoundMs)
            {
                error = L"the tool shell did not start within " + std::to_wstring(kStartBoundMs / 1000) + L" s";
                // A late shell must not stay: it ends on the marker before it opens its pipe, or
                // on "quit" after.
                WriteWholeFile(m_folder + L"abandoned", std::string());
                HANDLE late = CreateFileW((m_folder + L"notices").c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
                if (late != INVALID_HANDLE_VALUE)
                {
                    DWORD written = 0;
                    WriteFile(late, "quit\n", 5, &written, nullptr);
                    CloseHandle(late);
                }
                // After the marker and the quit: the shell never takes this end's close for this
                // process's end.
                CloseOwner();
                return false;
            }
            const DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(50, kStartBoundMs - waited));
            if (change == INVALID_HANDLE_VALUE)
                Sleep(slice);
            else if (WaitForSingleObject(change, slice) == WAIT_OBJECT_0)
                FindNextChangeNotification(change);
        }
        m_requests = CreateFileW((m_folder + L"requests").c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        m_notices = CreateFileW((m_folder + L"notices").c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (m_requests == INVALID_HANDLE_VALUE || m_notices == INVALID_HANDLE_VALUE)
        {
            error = L"cannot open the tool shell's pipes (error " + std::to_wstring(GetLastError()) + L")";
            // Whichever opened ends the shell.
            CloseLocked("quit\n");
            return false;
        }
        m_procEntry = DosPathOf("/proc/" + std::to_string(m_pid) + "/cmdline");
        m_scriptPath = WideToUtf8(CToolHost::ToolPath(m_folder + kShellProgram));
        return true;
    }

    // The shell's process is there and still runs this worker's script (its number is not
    // taken by another process since).
    bool AliveLocked()
    {
        if (m_pid <= 0 || m_procEntry.empty()) return false;
        std::string commandLine;
        if (!ReadWholeFile(m_procEntry, commandLine)) return false;
        return commandLine.find(m_scriptPath) != std::string::npos;
    }

    // Tells the shell `last` ("quit" or "end"; a shell that has ended takes nothing), then lets it
    // go. The end of the sockets closes after that line: a shell that still runs reads both in the
    // same look, and the line decides.
    void CloseLocked(const char* last = "quit\n")
    {
        DWORD written = 0;
        if (m_notices != INVALID_HANDLE_VALUE)
            WriteFile(m_notices, last, static_cast<DWORD>(strlen(last)), &written, nullptr);
        if (m_requests != INVALID_HANDLE_VALUE) CloseHandle(m_requests);
        if (m_notices != INVALID_HANDLE_VALUE) CloseHandle(m_notices);
        m_requests = m_notices = INVALID_HANDLE_VALUE;
        CloseOwner();
        m_pid = 0;
        m_procEntry.clear();
    }

    void CloseOwner()
    {
        if (m_owner != INVALID_SOCKET) closesocket(m_owner);
        m_owner = INVALID_SOCKET;
    }

    std::mutex m_lock;
    std::wstring m_interpreter = L"/usr/bin/python3";
    bool m_startFailed = false;
    HANDLE m_requests = INVALID_HANDLE_VALUE;
    HANDLE m_notices = INVALID_HANDLE_VALUE;
    SOCKET m_owner = INVALID_SOCKET; // this process's end of the sockets the shell watches
    int m_pid = 0;
    int m_generation = 0;
    std::wstring m_folder;
    std::wstring m_procEntry;
    std::string m_scriptPath;
};

// --------------------------------------------------------------------------------------------
// Under Wine: a shell script per run, with its state in files.

class CShellToolProcess : public CToolProcess
{
public:
    // `viaWorker`: the run goes to the process's tool shell instead of a Linux process of its own.
    explicit CShellToolProcess(bool viaWorker = false) : m_viaWorker(viaWorker) {}

    ~CShellToolProcess() override
    {
        bool ended = true;
        if (m_started && !Finished())
        {
            Kill();
            ended = WaitFor(TOOL_END_BOUND_MS);
        }
        if (m_change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(m_change);
        // A tool not yet seen to end keeps its folder: its kill script, its process number (by which
        // the tool shell ends it should this process end first) and its status are there.
        if (m_folder.empty() || !ended) return;
        // A short run's folder goes through the worker: removing it here would hold up the
        // caller's answer (a probe's reply) by a handful of file operations under Wine.
        if (m_signalScripts == 0 && m_viaWorker && Finished() && CToolWorker::Instance().Drop(m_folder)) return;
        // A signal script may still be writing its last files (the stop marker, its done file),
        // one of them while the folder is being removed, which then stays: the removal is made
        // again for every file that can come so, two a script.
        for (int late = 2 * m_signalScripts; !DeleteFolderTree(m_folder) && late > 0; --late)
        {
        }
    }

    bool Start(const std::wstring& tool, const std::vector<std::wstring>& args) override
    {
        m_folder = CToolHost::NewWorkFolder(L"run");
        if (m_folder.empty()) return false;
        const std::string dir = WideToUtf8(CToolHost::ToolPath(m_folder));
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
        // The tool shell ends the tool should this process end first.
        script += "wait $child\n";
        script += "echo $? >" + ShellQuote(dir + "status") + "\n";
        // Watched before the script starts, so that its status file wakes the waiting thread.
        m_change = FindFirstChangeNotificationW(m_folder.c_str(), FALSE,
                                                FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                                    FILE_NOTIFY_CHANGE_SIZE);
        // A short run's command goes to the runner on its request line, when it fits on one: a
        // script file costs this process a file written through Wine, and the runner its reading.
        const bool onOneLine = m_viaWorker && command.find_first_of("\r\n") == std::string::npos &&
                               command.size() + dir.size() < CToolWorker::kLongestLine;
        if (!onOneLine && !WriteWholeFile(m_folder + L"run.sh", script)) return false;

        if (m_viaWorker)
        {
            if (!CToolWorker::Instance().Submit(m_folder, onOneLine ? command : std::string(), m_generation, m_failure))
                return false;
        }
        else
        {
            std::wstring commandLine = L"/bin/sh \"" + CToolHost::ToolPath(m_folder + L"run.sh") + L"\"";
            if (!StartLinuxCommand(commandLine)) return false;
        }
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
        if (pid <= 0)
        {
            const ULONGLONG waited = GetTickCount64() - m_startTick;
            if (waited > kStartBoundMs)
            {
                m_exitCode = -1; // the script never ran
                if (m_failure.empty())
                    m_failure = L"did not start within " + std::to_wstring(kStartBoundMs / 1000) + L" s";
                return true;
            }
            // A tool shell that ended before it started the tool never will: said at once, and
            // the next run starts a new shell.
            if (m_viaWorker && waited > kWorkerCheckMs && !CToolWorker::Instance().Alive(m_generation) && Pid() <= 0)
            {
                m_exitCode = -1;
                m_failure = L"did not start: the tool shell ended before it started it";
                return true;
            }
        }
        else if (RunGone())
        {
            // Its status may have come just before its processes went.
            if (ReadWholeFile(m_folder + L"status", text) && text.find('\n') != std::string::npos)
            {
                m_exitCode = atoi(text.c_str());
                return true;
            }
            m_exitCode = -1;
            m_failure = L"ended without leaving its status: its process (" + std::to_wstring(m_pid) +
                        L") and the shell that ran it (" + std::to_wstring(m_shellPid) +
                        L") are gone (ended from outside, or its run folder was removed)";
            return true;
        }
        SendWantedStop();
        if (m_killWanted && !m_killSent && pid > 0) SendKill(pid);
        return false;
    }

    int ExitCode() override { return m_exitCode == kRunning ? -1 : m_exitCode; }
    std::wstring FailureText() override { return m_failure; }
    bool ToolStarted() override { return m_started && (m_exitCode != kRunning || Pid() > 0); }
    long long OutputSize() override
    {
        return std::max(0LL, static_cast<long long>(FileSizeOf(m_folder + L"output.txt")));
    }

    std::string Output() override
    {
        std::string text;
        ReadWholeFile(m_folder + L"output.txt", text);
        return text;
    }

    // A suspend asked for before the tool's number is known (the tool is still starting) is kept
    // and sent by the next look at the run, once the number is there: a pause never misses.
    void Suspend() override
    {
        m_stopWanted = true;
        SendWantedStop();
    }
    bool Suspended() override
    {
        const bool stopped = PathExists(m_folder + L"stopped");
        // A watch that ended without seeing the tool stop (TOOL_STOP_SHOWN_BOUND_MS) is sent again.
        if (!stopped && m_stopWatch > 0 && !m_killWanted && PathExists(m_folder + SignalDoneName(m_stopWatch)))
        {
            m_stopWatch = 0;
            m_stopWanted = true;
        }
        SendWantedStop();
        return stopped;
    }
    void Resume() override
    {
        m_stopWanted = false;
        m_stopWatch = 0;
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
    static const ULONGLONG kStartBoundMs = TOOL_RUN_START_BOUND_MS;
    // How long a run waits for its tool before it asks whether the tool shell still lives.
    static const ULONGLONG kWorkerCheckMs = 1000;
    // How often a run without a status looks whether its processes are still there.
    static const ULONGLONG kGoneLookMs = 500;

    // The run's tool and the shell that waits for it have both ended, and neither can write the
    // status any more: the tool is no longer the child of the process named beside it, and that
    // process no longer runs this run's script. Judged by the processes only; looked at once in a
    // while, as each look is a file read through Wine.
    bool RunGone()
    {
        const ULONGLONG now = GetTickCount64();
        if (now - m_lastGoneLook < kGoneLookMs) return false;
        m_lastGoneLook = now;
        std::string stat;
        if (ReadWholeFile(DosPathOf("/proc/" + std::to_string(m_pid) + "/stat"), stat))
        {
            const size_t close = stat.rfind(')');
            int parent = 0;
            char state = 0;
            if (close != std::string::npos && sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
                parent == m_shellPid)
                return false;
        }
        // A script writes its status after it has reaped its tool; the tool shell before.
        std::string commandLine;
        if (ReadWholeFile(DosPathOf("/proc/" + std::to_string(m_shellPid) + "/cmdline"), commandLine) &&
            commandLine.find(WideToUtf8(CToolHost::ToolPath(m_folder))) != std::string::npos)
            return false;
        return true;
    }

    int Pid()
    {
        if (m_pid > 0) return m_pid;
        std::string text;
        if (!ReadWholeFile(m_folder + L"pid", text) || text.find('\n') == std::string::npos ||
            sscanf(text.c_str(), "%d %d", &m_pid, &m_shellPid) != 2)
            m_pid = m_shellPid = 0;
        return m_pid;
    }
    // A signal goes to the tool only while its run has no status and it is still the child of the
    // process that started it: once reaped, its process number may already belong to another
    // process. The tool shell writes a tool's status before it reaps it, so the number is the
    // tool's own until then even where one parent starts many tools.
    std::string WhileRunning(const std::string& command) const
    {
        return "! [ -e " + ShellQuote(WideToUtf8(CToolHost::ToolPath(m_folder + L"status"))) +
               " ] && [ \"$(sed 's/.*) //' /proc/" + std::to_string(m_pid) +
               "/stat 2>/dev/null | cut -d' ' -f2)\" = " + std::to_string(m_shellPid) + " ] && " + command;
    }
    // Each signal has a script file of its own, so that one written next never changes one
    // that has not been read yet. The scripts are separate processes that may start in any order,
    // so each waits until the one before it is done: a stop overtaking the continue sent after it
    // would hold the tool for good.
    // The number of the script.
    int RunSignalScript(const wchar_t* kind, const std::string& script)
    {
        const int number = ++m_signalScripts;
        const std::wstring name = kind + std::to_wstring(number) + L".sh";
        std::string text = "#!/bin/sh\n";
        if (number > 1)
            text += "step=0\nwhile ! [ -e " + SignalDone(number - 1) + " ] && [ $step -lt " +
                    std::to_string(TOOL_SIGNAL_ORDER_BOUND_MS / 50) + " ]; do sleep 0.05; step=$((step + 1)); done\n";
        text += "(\n" + script + ")\n{ : >" + SignalDone(number) + "; } 2>/dev/null\n"; // the run may be gone
        if (WriteWholeFile(m_folder + name, text) &&
            StartLinuxCommand(L"/bin/sh \"" + CToolHost::ToolPath(m_folder + name) + L"\""))
            return number;
        WriteWholeFile(m_folder + SignalDoneName(number), std::string()); // nothing to wait for
        return number;
    }
    static std::wstring SignalDoneName(int number) { return L"signal" + std::to_wstring(number) + L".done"; }
    std::string SignalDone(int number) const
    {
        return ShellQuote(WideToUtf8(CToolHost::ToolPath(m_folder + SignalDoneName(number))));
    }
    void Signal(const char* command)
    {
        int pid = Pid();
        if (pid <= 0) return;
        RunSignalScript(L"signal", WhileRunning(std::string(command) + " " + std::to_string(pid) + " 2>/dev/null\n"));
    }
    void SendWantedStop()
    {
        if (!m_stopWanted || m_killWanted) return;
        const int pid = Pid();
        if (pid <= 0) return;
        m_stopWanted = false;
        // Once the kernel shows the tool stopped ("T"), a marker file says so; a watch that does not
        // see it within its bound is sent again (Suspended).
        const std::string p = std::to_string(pid);
        const std::string marker = ShellQuote(WideToUtf8(CToolHost::ToolPath(m_folder + L"stopped")));
        std::string script = WhileRunning("kill -STOP " + p + " 2>/dev/null") + " || exit 0\n";
        script += "step=0\n";
        script += "while [ $step -lt " + std::to_string(TOOL_STOP_SHOWN_BOUND_MS / 50) + " ]; do\n";
        script += "  [ \"$(sed 's/.*) //' /proc/" + p + "/stat 2>/dev/null | cut -d' ' -f1)\" = T ] && { : >" + marker +
                  "; exit 0; }\n";
        script += "  sleep 0.05; step=$((step + 1))\n";
        script += "done\n";
        m_stopWatch = RunSignalScript(L"signal", script);
    }
    void SendKill(int pid)
    {
        m_killSent = true;
        const std::string p = std::to_string(pid);
        // TERM first; KILL only if the tool is still running after its grace.
        std::string script = WhileRunning("kill -CONT " + p + " 2>/dev/null") + "\n";
        script += WhileRunning("kill -TERM " + p + " 2>/dev/null") + "\n";
        script += "step=0\n";
        script += "while [ $step -lt " + std::to_string(TOOL_TERM_GRACE_MS / 100) + " ] && " + WhileRunning("true") +
                  "; do sleep 0.1; step=$((step + 1)); done\n";
        script += WhileRunning("kill -KILL " + p + " 2>/dev/null") + "\n";
        RunSignalScript(L"kill", script);
    }

    const bool m_viaWorker;
    int m_generation = 0;
    std::wstring m_failure;
    std::wstring m_folder;
    HANDLE m_change = INVALID_HANDLE_VALUE;
    bool m_started = false;
    ULONGLONG m_startTick = 0;
    ULONGLONG m_lastGoneLook = 0;
    int m_pid = 0;
    int m_shellPid = 0;
    int m_exitCode = kRunning;
    bool m_stopWanted = false;
    bool m_killWanted = false;
    bool m_killSent = false;
    int m_signalScripts = 0;
    int m_stopWatch = 0; // the script that watches for the tool to show stopped
};

// --------------------------------------------------------------------------------------------
// On Windows: the tool's own process with a pipe for its output.

typedef LONG(NTAPI* NtProcessFunction)(HANDLE);

class CPipeToolProcess : public CToolProcess
{
public:
    ~CPipeToolProcess() override
    {
        bool ended = true;
        if (m_info.hProcess && !Finished())
        {
            TerminateProcess(m_info.hProcess, 255);
            ended = WaitForSingleObject(m_info.hProcess, TOOL_END_BOUND_MS) == WAIT_OBJECT_0;
        }
        // The reader ends with the tool's output pipe. A tool not seen to end (the system was told
        // to end it) may still hold that pipe: its reader is let go with what it shares.
        if (m_reader.joinable())
        {
            if (ended)
                m_reader.join();
            else
                m_reader.detach();
        }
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
        std::shared_ptr<Collected> output = m_output;
        m_reader = std::thread(
            [output, readEnd]
            {
                char buffer[4096];
                DWORD got = 0;
                while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got)
                {
                    std::lock_guard<std::mutex> lock(output->lock);
                    output->text.append(buffer, got);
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
        std::lock_guard<std::mutex> lock(m_output->lock);
        return m_output->text;
    }
    bool ToolStarted() override { return m_info.hProcess != nullptr; }
    long long OutputSize() override
    {
        std::lock_guard<std::mutex> lock(m_output->lock);
        return static_cast<long long>(m_output->text.size());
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
    // What the reader collects, shared with it: a reader let go keeps it.
    struct Collected
    {
        std::mutex lock;
        std::string text;
    };
    std::shared_ptr<Collected> m_output = std::make_shared<Collected>();
    std::thread m_reader;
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
    DeleteRootsOfGoneProcesses(tempFolder);
    ULONGLONG created = 0;
    CreationTimeOf(GetCurrentProcess(), created);
    g_workRoot =
        tempFolder + kRootPrefix + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(created) + L"\\";
    return CreateDirectoryW(g_workRoot.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

void CToolHost::Shutdown()
{
    // The tool shell removes what Windows cannot (its pipes) with the rest of the root.
    CToolWorker::Instance().Stop(true);
    if (!g_workRoot.empty()) DeleteFolderTree(g_workRoot);
}

bool CToolHost::EnsureToolShell() { return UnderWine() && CToolWorker::Instance().Available(); }

const std::wstring& CToolHost::WorkRoot() { return g_workRoot; }

std::wstring CToolHost::NewWorkFolder(const wchar_t* prefix)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::wstring folder = g_workRoot + prefix + std::to_wstring(++g_folderCounter) + L"\\";
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        // The root was removed from outside: made again, so that the next task still has its work.
        if (GetLastError() == ERROR_PATH_NOT_FOUND) CreateDirectoryW(g_workRoot.c_str(), nullptr);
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
    if (UnderWine())
    {
        // The tool shell runs before the run starts: it is what ends the run's tool should this
        // process end (without one, as when its interpreter is missing, the run goes on unwatched).
        CToolWorker::Instance().Available();
        return std::unique_ptr<CToolProcess>(new CShellToolProcess());
    }
    return std::unique_ptr<CToolProcess>(new CPipeToolProcess());
}

std::unique_ptr<CToolProcess> CToolHost::CreateShortRun()
{
    // Without a tool shell (its interpreter missing or failing) a short run is run as any other,
    // slower but still run.
    if (UnderWine()) return std::unique_ptr<CToolProcess>(new CShellToolProcess(CToolWorker::Instance().Available()));
    return std::unique_ptr<CToolProcess>(new CPipeToolProcess());
}

void CToolHost::SetReporter(std::function<void(const std::wstring&)> reporter) { g_reporter = std::move(reporter); }

void CToolHost::SetToolShellInterpreter(const std::wstring& path) { CToolWorker::Instance().SetInterpreter(path); }

bool CToolHost::RunToEnd(const std::wstring& tool, const std::vector<std::wstring>& args, DWORD timeoutMs,
                         std::string* output, const volatile LONG* cancel)
{
    std::unique_ptr<CToolProcess> process = Create();
    if (!process->Start(tool, args)) return false;
    bool ended = process->WaitFor(timeoutMs, cancel);
    if (!ended)
    {
        process->Kill();
        process->WaitFor(TOOL_END_BOUND_MS);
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
