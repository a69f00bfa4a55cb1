#include "EncoderTestMedia.h"
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"
#include "support/ProgramFolder.h"

#include <mutex>
#include <tlhelp32.h>

namespace encodertest
{

namespace
{
std::once_flag g_hostOnce;
std::mutex g_mediaLock;
} // namespace

std::wstring MakeMedia(const std::wstring& name, const std::vector<std::wstring>& args)
{
    std::wstring path = MediaFolder() + name;
    if (testsupport::FileExists(path)) return path;
    std::vector<std::wstring> all = args;
    // Under a name of its own until ffmpeg has written it whole (it picks the container by the
    // extension, which the name keeps).
    std::wstring partial = MediaFolder() + L"partial_" + name;
    all.push_back(CToolHost::ToolPath(partial));
    if (RunFfmpeg(all)) ::MoveFileW(partial.c_str(), path.c_str());
    return path;
}

namespace
{
std::mutex g_madeLock; // the media made from other media (MediaFolder takes g_mediaLock)

// `bytes` written whole under `path`, first under a name of its own (as MakeMedia does).
std::wstring WriteMediaFile(const std::wstring& path, const std::string& bytes)
{
    const size_t slash = path.find_last_of(L'\\');
    const std::wstring partial = path.substr(0, slash + 1) + L"partial_" + path.substr(slash + 1);
    if (!bytes.empty() && testsupport::WriteFileBytes(partial, bytes)) ::MoveFileW(partial.c_str(), path.c_str());
    return path;
}
} // namespace

std::wstring CutShortMp4()
{
    std::lock_guard<std::mutex> hold(g_madeLock);
    const std::wstring path = MediaFolder() + L"cut short.mp4";
    if (testsupport::FileExists(path)) return path;
    // ffmpeg writes the index after the media unless asked to move it.
    const std::wstring whole =
        MakeMedia(L"whole.mp4", {L"-f", L"lavfi", L"-i", L"testsrc=size=160x120:rate=10", L"-f", L"lavfi", L"-i",
                                 L"sine", L"-t", L"3", L"-c:v", L"mpeg4", L"-c:a", L"aac"});
    const std::string bytes = testsupport::ReadFileBytes(whole);
    return WriteMediaFile(path, bytes.substr(0, bytes.size() / 2));
}

std::wstring PictureNamedMkv()
{
    std::lock_guard<std::mutex> hold(g_madeLock);
    const std::wstring path = MediaFolder() + L"picture.mkv";
    if (testsupport::FileExists(path)) return path;
    const std::wstring picture =
        MakeMedia(L"picture.png", {L"-f", L"lavfi", L"-i", L"testsrc=size=160x120", L"-frames:v", L"1"});
    return WriteMediaFile(path, testsupport::ReadFileBytes(picture));
}

std::wstring LengthMisstatedMkv(double statedSeconds)
{
    std::lock_guard<std::mutex> hold(g_madeLock);
    const std::wstring path =
        MediaFolder() + L"states " + std::to_wstring(static_cast<int>(statedSeconds * 1000)) + L" ms.mkv";
    if (testsupport::FileExists(path)) return path;
    const std::wstring real = MakeMedia(L"runs 8 s.mkv", {L"-f", L"lavfi", L"-i", L"testsrc=size=160x120:rate=10",
                                                          L"-f", L"lavfi", L"-i", L"sine=sample_rate=44100", L"-t",
                                                          L"8", L"-c:v", L"mpeg4", L"-g", L"10", L"-c:a", L"mp2"});
    std::string bytes = testsupport::ReadFileBytes(real);
    // The segment's Duration element (ID 44 89, an 8-byte float in milliseconds at the default
    // time scale), and each stream's DURATION tag ("00:00:08.0...").
    const size_t at = bytes.find(std::string("\x44\x89\x88", 3));
    if (at == std::string::npos) return path;
    double milliseconds = statedSeconds * 1000.0;
    unsigned char raw[8];
    memcpy(raw, &milliseconds, 8);
    for (int i = 0; i < 8; ++i) bytes[at + 3 + i] = static_cast<char>(raw[7 - i]);
    char clock[32];
    snprintf(clock, sizeof(clock), "00:00:%012.9f", statedSeconds); // as the muxer writes it
    for (size_t tag = bytes.find("00:00:08."); tag != std::string::npos; tag = bytes.find("00:00:08.", tag + 1))
        bytes.replace(tag, 18, clock);
    return WriteMediaFile(path, bytes);
}

void EnsureToolHost()
{
    std::call_once(g_hostOnce,
                   []
                   {
                       CToolHost::Initialise();
                       atexit([] { CToolHost::Shutdown(); });
                   });
}

const std::wstring& MediaFolder()
{
    static std::wstring folder;
    std::lock_guard<std::mutex> lock(g_mediaLock);
    if (folder.empty())
    {
        wchar_t temp[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH, temp);
        std::wstring base = temp;
        if (!base.empty() && base.back() != L'\\') base += L'\\';
        for (int n = 0; folder.empty(); ++n)
        {
            std::wstring candidate = base + L"encmedia-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                     std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(n);
            if (::CreateDirectoryW(candidate.c_str(), nullptr)) folder = candidate + L"\\";
        }
        atexit([] { testsupport::DeleteFolder(folder.substr(0, folder.size() - 1)); });
    }
    return folder;
}

bool RunFfmpeg(const std::vector<std::wstring>& args, DWORD timeoutMs)
{
    EnsureToolHost();
    std::vector<std::wstring> all = {L"-nostdin", L"-v", L"error", L"-y"};
    all.insert(all.end(), args.begin(), args.end());
    return CToolHost::RunToEnd(LoadProxySettings().ffmpeg, all, timeoutMs);
}

bool Probe(const std::wstring& path, ProbeResult& result)
{
    EnsureToolHost();
    std::wstring error;
    if (ProbeMedia(LoadProxySettings(), path, result, error) && result.readable) return true;
    // Said here, since callers only see false.
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    const bool exists = ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
    fwprintf(stderr, L"probe of %ls failed (%ls): %ls\n", path.c_str(),
             exists ? (std::to_wstring(data.nFileSizeLow) + L" bytes").c_str() : L"no such file", error.c_str());
    return false;
}

const std::wstring& ClipAvi()
{
    static std::wstring path = MakeMedia(L"clip.avi", {L"-f", L"lavfi", L"-i", L"testsrc=size=160x120:rate=25", L"-f",
                                                       L"lavfi", L"-i", L"sine=frequency=440:sample_rate=44100", L"-t",
                                                       L"3", L"-ac", L"2", L"-c:v", L"mpeg4", L"-c:a", L"libmp3lame"});
    return path;
}

const std::wstring& ClipMp4()
{
    static std::wstring path = MakeMedia(L"other.mp4", {L"-f",
                                                        L"lavfi",
                                                        L"-i",
                                                        L"testsrc2=size=320x240:rate=30",
                                                        L"-f",
                                                        L"lavfi",
                                                        L"-i",
                                                        L"sine=frequency=300:sample_rate=22050",
                                                        L"-f",
                                                        L"lavfi",
                                                        L"-i",
                                                        L"sine=frequency=600:sample_rate=48000",
                                                        L"-map",
                                                        L"0:v",
                                                        L"-map",
                                                        L"1:a",
                                                        L"-map",
                                                        L"2:a",
                                                        L"-t",
                                                        L"2",
                                                        L"-c:v",
                                                        L"libx264",
                                                        L"-preset",
                                                        L"ultrafast",
                                                        L"-pix_fmt",
                                                        L"yuv420p",
                                                        L"-c:a",
                                                        L"aac",
                                                        L"-ac:a:1",
                                                        L"2",
                                                        L"-disposition:a:1",
                                                        L"default",
                                                        L"-disposition:a:0",
                                                        L"0"});
    return path;
}

const std::wstring& ShortClip()
{
    static std::wstring path =
        MakeMedia(L"short.avi", {L"-f", L"lavfi", L"-i", L"testsrc=size=176x144:rate=25", L"-f", L"lavfi", L"-i",
                                 L"sine=frequency=500:sample_rate=44100", L"-t", L"1", L"-ac", L"2", L"-c:v", L"mpeg4",
                                 L"-q:v", L"3", L"-c:a", L"pcm_s16le"});
    return path;
}

const std::wstring& ProfileClip()
{
    static std::wstring path =
        MakeMedia(L"profile.avi", {L"-f", L"lavfi", L"-i", L"testsrc=size=176x144:rate=25", L"-f", L"lavfi", L"-i",
                                   L"sine=frequency=500:sample_rate=44100", L"-t", L"3", L"-ac", L"2", L"-c:v",
                                   L"mpeg4", L"-q:v", L"3", L"-c:a", L"pcm_s16le"});
    return path;
}

const std::wstring& LongClip()
{
    static std::wstring path =
        MakeMedia(L"long.avi", {L"-f", L"lavfi", L"-i", L"testsrc=size=640x360:rate=25", L"-f", L"lavfi", L"-i",
                                L"sine=frequency=700:sample_rate=44100", L"-t", L"30", L"-ac", L"2", L"-c:v", L"mpeg4",
                                L"-q:v", L"5", L"-c:a", L"libmp3lame"});
    return path;
}

std::wstring BlockingPipe()
{
    EnsureToolHost();
    std::wstring path = MediaFolder() + L"pipe.avi";
    if (!testsupport::FileExists(path))
        CToolHost::RunToEnd(L"/usr/bin/mkfifo", {CToolHost::ToolPath(path)}, testsupport::kToolRunPatienceMs);
    return path;
}

bool BlockingPipeProbeRuns()
{
    // pgrep takes an extended regular expression: the path's own characters are matched literally.
    std::wstring pattern = L"ffprobe.*";
    for (wchar_t c : LinuxPath(BlockingPipe()))
    {
        if (wcschr(L"\\.^$*+?()[]{}|", c) != nullptr) pattern += L'\\';
        pattern += c;
    }
    std::string output;
    return CToolHost::RunToEnd(L"/usr/bin/pgrep", {L"-f", pattern}, testsupport::kToolRunPatienceMs, &output);
}

bool RunShell(const std::string& script, std::string* output, DWORD timeoutMs)
{
    EnsureToolHost();
    return CToolHost::RunToEnd(L"/bin/sh", {L"-c", Utf8ToWide(script)}, timeoutMs, output);
}

// A shell loop that runs `body` for each Linux process of this test's Wine prefix, with `d` its
// folder under /proc and `p` its number; the script's own shell is passed over. One grep looks
// through every process and no program is started per process: a loaded machine runs hundreds,
// and a program each took a look 20 s, while a test that stops the encoders at a point of their
// work needs them stopped there. Without a prefix the script fails.
static std::string ForEachPrefixProcess(const std::string& body)
{
    wchar_t prefix[MAX_PATH * 2] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH * 2);
    if (length == 0 || length >= MAX_PATH * 2) return "exit 1";
    return "pfx=" + ShellQuoted(prefix) +
           "; for e in $(grep -l -a -z -x -F \"WINEPREFIX=$pfx\" /proc/[0-9]*/environ 2>/dev/null); do "
           "d=${e%/environ}; p=${d#/proc/}; [ \"$p\" = \"$$\" ] && continue; " +
           body + "; done";
}

std::wstring EncoderTempFolder()
{
    std::wstring root = CToolHost::WorkRoot();
    root.pop_back();
    return FolderOf(root);
}

std::wstring EncoderWorkRoot(DWORD id)
{
    WIN32_FIND_DATAW found;
    const std::wstring folder = EncoderTempFolder();
    HANDLE find = ::FindFirstFileW((folder + L"EncoderProxy_" + std::to_wstring(id) + L"_*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return std::wstring();
    ::FindClose(find);
    return folder + found.cFileName + L"\\";
}

std::vector<int> EncoderLinuxProcesses()
{
    // A program starts its encoders by their bare name: they are told apart by the Wine prefix they
    // run in, which is the test's own lane, and by the name the kernel keeps for them.
    std::string output;
    std::vector<int> ids;
    if (!RunShell(ForEachPrefixProcess("name=; read -r name 2>/dev/null <\"$d/comm\"; "
                                       "[ \"$name\" = EncoderProxy.ex ] && echo \"$p\"") +
                      "; exit 0",
                  &output))
        return ids;
    for (size_t at = 0; at < output.size();)
    {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        const int id = atoi(output.substr(at, end - at).c_str());
        if (id > 0) ids.push_back(id);
        at = end + 1;
    }
    return ids;
}

bool SignalLinuxProcesses(const std::vector<int>& ids, const char* name)
{
    if (ids.empty()) return false;
    // A process listed a moment ago may have ended since: one on its way out, or the short-lived
    // copy of an encoder by which Wine starts a Linux tool (a fork that execs or exits at once).
    // Such a process needs no signal; any other failure to signal is one.
    std::string script = "failed=0; for p in";
    for (int id : ids) script += " " + std::to_string(id);
    script +=
        std::string("; do kill -") + name + " $p 2>/dev/null || [ ! -e /proc/$p ] || failed=1; done; exit $failed";
    return RunShell(script);
}

std::string ShellQuoted(const std::wstring& text)
{
    std::string quoted = "'";
    for (char c : WideToUtf8(text)) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A shell command that lists "<start time> <process number>" of the Linux processes of this test's
// Wine prefix whose command line holds `marker`, oldest first. The processes of the look itself
// hold it too, and are passed over by their names.
static std::string ListPrefixProcesses(const std::wstring& marker)
{
    return "marked=\" $(grep -l -a -F -- " + ShellQuoted(marker) +
           " /proc/[0-9]*/cmdline 2>/dev/null | tr '\\n' ' ') \"; " +
           ForEachPrefixProcess("case \"$marked\" in *\" $d/cmdline \"*) ;; *) continue;; esac; "
                                "case \"$(cat $d/comm 2>/dev/null)\" in sh|grep|cat|sort|tail|tr|awk) continue;; esac; "
                                "echo \"$(cut -d' ' -f22 $d/stat) $p\"") +
           " | sort -n";
}

std::string SignalPrefixProcesses(const char* signal, const std::wstring& marker, bool sparingTheOldest)
{
    const std::string script = ListPrefixProcesses(marker) + (sparingTheOldest ? " | tail -n +2" : "") +
                               " | while read t p; do kill -" + signal + " $p && echo \"signalled $p\"; done; true";
    std::string output;
    RunShell(script, &output);
    return output;
}

std::string DescribePrefixProcesses()
{
    const std::string script =
        ForEachPrefixProcess("s=$(sed 's/.*) //' $d/stat 2>/dev/null | cut -d' ' -f1,2); [ -n \"$s\" ] || continue; "
                             "echo \"$p $s $(cat $d/comm 2>/dev/null): $(tr '\\0' ' ' <$d/cmdline 2>/dev/null | "
                             "cut -c1-300)\"") +
        "; exit 0";
    std::string output;
    if (!RunShell(script, &output)) return "the processes of the prefix could not be listed\n" + output;
    return "processes of the prefix (number, state, parent, name: command line):\n" + output;
}

std::wstring LinuxPath(const std::wstring& windowsPath)
{
    EnsureToolHost();
    return CToolHost::ToolPath(windowsPath);
}

std::vector<DWORD> RunningEncoderChildren(DWORD parentId)
{
    std::vector<DWORD> found;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    DWORD self = parentId != 0 ? parentId : ::GetCurrentProcessId();
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
    {
        if (entry.th32ParentProcessID == self && _wcsicmp(entry.szExeFile, L"EncoderProxy.exe") == 0)
            found.push_back(entry.th32ProcessID);
    }
    ::CloseHandle(snapshot);
    return found;
}

bool WaitNoEncoderLeft(const std::wstring& marker, DWORD timeoutMs)
{
    EnsureToolHost();
    ULONGLONG start = ::GetTickCount64();
    for (;;)
    {
        bool encoders = !RunningEncoderChildren().empty();
        bool tools = false;
        if (!marker.empty())
        {
            std::string output;
            // pgrep exits with 0 when some process matches.
            tools = CToolHost::RunToEnd(L"/usr/bin/pgrep", {L"-f", L"ffmpeg.*" + marker},
                                        testsupport::kToolRunPatienceMs, &output) ||
                    CToolHost::RunToEnd(L"/usr/bin/pgrep", {L"-f", L"ffprobe.*" + marker},
                                        testsupport::kToolRunPatienceMs, &output);
        }
        if (!encoders && !tools) return true;
        if (::GetTickCount64() - start > timeoutMs) return false;
        ::Sleep(250);
    }
}

} // namespace encodertest
