// Short tool runs under Wine go to one long-lived Linux shell of the process: each run keeps its
// own output and status, the runs are stopped as any other, a shell that died is replaced with a
// note, and the shell of a terminated encoder process ends with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <regex>
#include "EncoderTestMedia.h"
#include "ProxyHarness.h"
#include "companions/encoder/ToolProcess.h"
#include "support/MessagePump.h"

using namespace encodertest;

namespace
{

struct ScriptProcess
{
    int id;
    int parent;
};

// The processes that run a tool shell's program under `root` (a Linux path, where "[0-9]*" stands
// for any digits), and any process of theirs that kept its command line.
std::vector<ScriptProcess> ScriptProcessesUnder(const std::wstring& root)
{
    std::string pattern;
    for (wchar_t c : root)
    {
        if (wcschr(L".^$|()[]{}*+?\\", c) != nullptr) pattern += '\\';
        pattern += static_cast<char>(c);
    }
    const std::string anyDigits = "\\[0-9\\]\\*";
    for (size_t at; (at = pattern.find(anyDigits)) != std::string::npos;)
        pattern.replace(at, anyDigits.size(), "[0-9]*");
    pattern += "shell[0-9]*/worker\\.py";
    const std::regex scriptPath(pattern);

    std::string output;
    CToolHost::RunToEnd(L"/bin/ps", {L"-eo", L"pid=,ppid=,args="}, testsupport::kToolRunPatienceMs, &output);
    std::vector<ScriptProcess> found;
    for (size_t at = 0; at < output.size();)
    {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        int id = 0, parent = 0;
        if (sscanf(line.c_str(), "%d %d", &id, &parent) == 2 && std::regex_search(line, scriptPath))
            found.push_back({id, parent});
    }
    return found;
}

// Process numbers of the tool shells under `root`: the script's processes whose parent is not
// one of them.
std::vector<int> ShellsUnder(const std::wstring& root)
{
    const std::vector<ScriptProcess> found = ScriptProcessesUnder(root);
    std::vector<int> ids;
    for (const ScriptProcess& process : found)
    {
        bool childOfOne = false;
        for (const ScriptProcess& other : found) childOfOne = childOfOne || other.id == process.parent;
        if (!childOfOne) ids.push_back(process.id);
    }
    return ids;
}

std::vector<int> OwnShells() { return ShellsUnder(LinuxPath(CToolHost::WorkRoot())); }

// The tool shell of this process runs alone: no copy of it stays behind after the runs (it starts
// each tool without one), and no tool of an ended run is left as its child.
bool OnlyTheShellRuns()
{
    const std::vector<ScriptProcess> found = ScriptProcessesUnder(LinuxPath(CToolHost::WorkRoot()));
    if (found.size() != 1) return false;
    std::string output;
    CToolHost::RunToEnd(L"/bin/ps", {L"-o", L"pid=", L"--ppid", std::to_wstring(found[0].id)},
                        testsupport::kToolRunPatienceMs, &output);
    return output.find_first_of("0123456789") == std::string::npos;
}

// Folders of tool runs in this process's work root.
int RunFolderCount()
{
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((CToolHost::WorkRoot() + L"run*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do count += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
    while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return count;
}

// The Linux pattern of the work roots of the encoder process `id` (for ShellsUnder).
std::wstring WorkRootsOf(DWORD id)
{
    return LinuxPath(EncoderTempFolder()) + L"EncoderProxy_" + std::to_wstring(id) + L"_[0-9]*/";
}

bool WriteText(const std::wstring& path, const std::string& text)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    ::CloseHandle(file);
    return ok;
}

// Keeps the tool host's notes while it lives.
class NoteCollector
{
public:
    NoteCollector()
    {
        CToolHost::SetReporter(
            [this](const std::wstring& text)
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_notes.push_back(text);
            });
    }
    ~NoteCollector() { CToolHost::SetReporter(nullptr); }
    std::vector<std::wstring> Notes()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_notes;
    }

private:
    std::mutex m_lock;
    std::vector<std::wstring> m_notes;
};

class ToolShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolHost();
        if (!CToolHost::UnderWine()) GTEST_SKIP() << "the tool shell exists only under Wine";
    }
};

struct ShortRunCase
{
    const wchar_t* name;
    std::vector<std::wstring> command; // tool, then its arguments
    int exitCode;
    const char* output; // expected part of the output
};

TEST_F(ToolShellTest, EachShortRunKeepsItsOwnOutputAndStatus)
{
    const ShortRunCase cases[] = {
        {L"output and success", {L"/bin/sh", L"-c", L"echo first line; echo second line"}, 0, "second line"},
        {L"error output and a status", {L"/bin/sh", L"-c", L"echo broken >&2; exit 3"}, 3, "broken"},
        {L"quotes and spaces pass unchanged", {L"/bin/echo", L"it's \"a\"  $HOME `b`"}, 0, "it's \"a\"  $HOME `b`"},
        {L"a tool that does not exist", {L"/nonexistent/tool"}, 127, ""},
        // These cannot pass on one request line: the run's script carries them.
        {L"an argument with a line break",
         {L"/bin/sh", L"-c", L"printf 'one\\ntwo\\n'; echo \"end\nline\""},
         0,
         "one\ntwo\nend\nline"},
        {L"a command longer than a request line", {L"/bin/echo", std::wstring(5000, L'x') + L"tail"}, 0, "xxxxtail"},
    };
    // All at once: the shell runs them side by side, each in its own folder.
    std::vector<std::unique_ptr<CToolProcess>> runs;
    for (const ShortRunCase& c : cases)
    {
        runs.push_back(CToolHost::CreateShortRun());
        ASSERT_TRUE(runs.back()->Start(c.command[0], {c.command.begin() + 1, c.command.end()})) << c.name;
    }
    for (size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(runs[i]->WaitFor(testsupport::kToolRunPatienceMs));
        EXPECT_EQ(cases[i].exitCode, runs[i]->ExitCode());
        EXPECT_NE(std::string::npos, runs[i]->Output().find(cases[i].output)) << runs[i]->Output();
        EXPECT_TRUE(runs[i]->FailureText().empty());
    }
    // One shell served them all, and nothing of theirs is left running.
    EXPECT_EQ(1u, OwnShells().size());
    EXPECT_TRUE(testsupport::PumpUntil(OnlyTheShellRuns));
    // Their folders go once they are done with.
    runs.clear();
    EXPECT_TRUE(testsupport::PumpUntil([] { return RunFolderCount() == 0; })) << RunFolderCount() << " left";
}

// A pause may come as soon as the run is started, before its tool runs (its number is not known
// yet), or once it runs; either way the tool stops, goes on when resumed, and a kill ends it.
TEST_F(ToolShellTest, ARunIsSuspendedAtOnceOrOnceItRunsResumedAndKilled)
{
    const struct
    {
        const char* name;
        bool shortRun;
        bool onceItRuns;
    } cases[] = {
        {"a short run, suspended at once", true, false},
        {"a short run, suspended once it runs", true, true},
        {"a run of its own, suspended at once", false, false},
        {"a run of its own, suspended once it runs", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CToolProcess> run = c.shortRun ? CToolHost::CreateShortRun() : CToolHost::Create();
        ASSERT_TRUE(run->Start(L"/bin/sh", {L"-c", L"echo running; exec sleep 60"}));
        const auto ran = [&]
        {
            return run->Output().find("running") != std::string::npos;
        };
        if (c.onceItRuns)
        {
            ASSERT_TRUE(testsupport::PumpUntil(ran));
        }
        run->Suspend();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return run->Suspended(); }));
        run->Resume();
        // A tool stopped before it wrote anything writes once it goes on.
        EXPECT_TRUE(testsupport::PumpUntil(ran)) << run->Output();
        EXPECT_FALSE(run->Finished());
        run->Kill();
        ASSERT_TRUE(run->WaitFor(testsupport::kHarnessTimeoutMs)) << "the killed tool did not end";
        EXPECT_NE(0, run->ExitCode());
    }
}

TEST_F(ToolShellTest, AShellThatDiedIsReplacedAndSaysSo)
{
    NoteCollector collector;

    std::unique_ptr<CToolProcess> first = CToolHost::CreateShortRun();
    ASSERT_TRUE(first->Start(L"/bin/true", {}));
    ASSERT_TRUE(first->WaitFor(testsupport::kToolRunPatienceMs));
    const std::vector<int> before = OwnShells();
    ASSERT_EQ(1u, before.size());
    ASSERT_TRUE(
        CToolHost::RunToEnd(L"/bin/kill", {L"-KILL", std::to_wstring(before[0])}, testsupport::kToolRunPatienceMs));
    // Nothing of it is left (the next run of any kind starts a new one: this look's own run of ps too).
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            for (const ScriptProcess& process : ScriptProcessesUnder(LinuxPath(CToolHost::WorkRoot())))
                if (process.id == before[0] || process.parent == before[0]) return false;
            return true;
        }));

    std::unique_ptr<CToolProcess> next = CToolHost::CreateShortRun();
    ASSERT_TRUE(next->Start(L"/bin/echo", {L"again"}));
    ASSERT_TRUE(next->WaitFor(testsupport::kToolRunPatienceMs));
    EXPECT_EQ(0, next->ExitCode());
    EXPECT_NE(std::string::npos, next->Output().find("again"));
    const std::vector<int> after = OwnShells();
    ASSERT_EQ(1u, after.size());
    EXPECT_NE(before[0], after[0]);
    const std::vector<std::wstring> notes = collector.Notes();
    ASSERT_EQ(1u, notes.size());
    EXPECT_NE(std::wstring::npos, notes[0].find(L"process " + std::to_wstring(before[0]) + L") has ended")) << notes[0];
}

TEST_F(ToolShellTest, TheShellOfATerminatedEncoderEndsWithIt)
{
    ProxyHarness harness;
    ASSERT_TRUE(harness.Start());
    ASSERT_GE(harness.WaitReply(PROXY_LOG_TEXT, testsupport::kHarnessTimeoutMs), 0) << "no reply to the attach";
    auto command = ProxyHarness::NewRecord(PROXY_CHECK_MEDIA);
    SetRecordText(command->checkMedia.szMediaFile, ClipAvi().c_str());
    harness.Send(*command);
    ASSERT_GE(harness.WaitReply(PROXY_MEDIA_INFO, testsupport::kHarnessTimeoutMs), 0);
    // Its log line follows the reply.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return harness.LogText().find(L"probed in") != std::wstring::npos; }))
        << harness.LogText();

    // The encoder's work root is named after its process number.
    const std::wstring roots =
        LinuxPath(EncoderTempFolder()) + L"EncoderProxy_" + std::to_wstring(harness.Process().Id()) + L"_[0-9]*/";
    ASSERT_EQ(1u, ShellsUnder(roots).size()) << "the probe went to the encoder's tool shell";
    harness.Process().Terminate();
    // The shell sees the encoder end.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ShellsUnder(roots).empty(); }));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ScriptProcessesUnder(roots).empty(); }));
}

// An encoder that ends after its tool shell was started and before the shell was ready (the
// shell's start held at a gate in front of its interpreter meanwhile) leaves no shell behind: the
// shell learns at its first look that its encoder is gone, and takes the work root with it.
TEST_F(ToolShellTest, AnEncoderEndedBeforeItsToolShellWasReadyLeavesNoShellBehind)
{
    ProxyHarness harness;
    const std::wstring gate = harness.Folder() + L"\\shell_gate.sh";
    const std::wstring arrived = harness.Folder() + L"\\shell_arrived";
    const std::wstring open = harness.Folder() + L"\\shell_open";
    // Bounded by the clock, so that nothing outlives a broken test for long.
    ASSERT_TRUE(WriteText(gate, "#!/bin/sh\n: >" + ShellQuoted(LinuxPath(arrived)) + "\nstep=0\nwhile ! [ -e " +
                                    ShellQuoted(LinuxPath(open)) + " ] && [ $step -lt " +
                                    std::to_string(testsupport::kGateHoldSeconds * 20) +
                                    " ]; do sleep 0.05; step=$((step + 1)); done\nexec /usr/bin/python3 \"$@\"\n"));
    ::WritePrivateProfileStringW(L"Tools", L"Python", (L"/bin/sh \"" + LinuxPath(gate) + L"\"").c_str(),
                                 (harness.Folder() + L"\\EncoderProxy.ini").c_str());
    ASSERT_TRUE(harness.Start());
    ASSERT_GE(harness.WaitReply(PROXY_LOG_TEXT, testsupport::kHarnessTimeoutMs), 0) << "no reply to the attach";
    auto command = ProxyHarness::NewRecord(PROXY_CHECK_MEDIA);
    SetRecordText(command->checkMedia.szMediaFile, ClipAvi().c_str());
    harness.Send(*command);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return PathExists(arrived); })) << "the tool shell's start was not held";
    const std::wstring root = EncoderWorkRoot(harness.Process().Id());
    ASSERT_FALSE(root.empty());
    const std::wstring roots = WorkRootsOf(harness.Process().Id());
    ASSERT_EQ(1u, ShellsUnder(roots).size()) << "the held start of the tool shell";

    harness.Process().Terminate();
    ASSERT_TRUE(harness.Process().WaitForExit(testsupport::kHarnessTimeoutMs));
    // The shell runs its first line only now, its encoder gone.
    ASSERT_TRUE(WriteText(open, std::string()));
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return ShellsUnder(roots).empty() && ScriptProcessesUnder(roots).empty(); }))
        << "the tool shell was left";
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !PathExists(root); })) << "the work root was left";
}

// An encoder that closes (as when its program has ended) leaves no work root: its tool shell takes
// the root with it, its named pipes too, which Windows cannot remove.
TEST_F(ToolShellTest, AnEncoderThatClosesLeavesNoWorkRootBehind)
{
    ProxyHarness harness;
    ASSERT_TRUE(harness.Start());
    ASSERT_GE(harness.WaitReply(PROXY_LOG_TEXT, testsupport::kHarnessTimeoutMs), 0) << "no reply to the attach";
    auto command = ProxyHarness::NewRecord(PROXY_CHECK_MEDIA);
    SetRecordText(command->checkMedia.szMediaFile, ClipAvi().c_str());
    harness.Send(*command);
    ASSERT_GE(harness.WaitReply(PROXY_MEDIA_INFO, testsupport::kHarnessTimeoutMs), 0);
    const std::wstring root = EncoderWorkRoot(harness.Process().Id());
    ASSERT_FALSE(root.empty());
    const std::wstring roots = WorkRootsOf(harness.Process().Id());
    ASSERT_EQ(1u, ShellsUnder(roots).size()) << "the probe went to the encoder's tool shell";

    // What the encoder's watch of its program posts when the program has ended.
    ::PostMessageW(harness.ProxyWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(harness.Process().WaitForExit(testsupport::kHarnessTimeoutMs));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ShellsUnder(roots).empty(); })) << "the tool shell was left";
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !PathExists(root); })) << "the work root was left";
}

TEST_F(ToolShellTest, WithoutAToolShellShortRunsStillRunAndTheReasonIsSaidOnce)
{
    NoteCollector collector;
    struct Restore
    {
        ~Restore() { CToolHost::SetToolShellInterpreter(L"/usr/bin/python3"); }
    } restore;
    CToolHost::SetToolShellInterpreter(L"/nonexistent/python3");

    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        std::unique_ptr<CToolProcess> process = CToolHost::CreateShortRun();
        ASSERT_TRUE(process->Start(L"/bin/sh", {L"-c", L"echo without a shell; exit 4"}));
        ASSERT_TRUE(process->WaitFor(testsupport::kToolRunPatienceMs));
        EXPECT_EQ(4, process->ExitCode());
        EXPECT_NE(std::string::npos, process->Output().find("without a shell")) << process->Output();
    }
    // The shell of an earlier test, if any, was told to end when the interpreter was set.
    EXPECT_TRUE(testsupport::PumpUntil([] { return OwnShells().empty(); }));
    const std::vector<std::wstring> notes = collector.Notes();
    ASSERT_EQ(1u, notes.size());
    EXPECT_NE(std::wstring::npos, notes[0].find(L"no tool shell (cannot start /nonexistent/python3")) << notes[0];
}

TEST_F(ToolShellTest, AToolStillRunningWhenItsEncoderIsTerminatedIsEnded)
{
    // A named pipe without a writer: the probe's ffprobe waits in its open for ever.
    const std::wstring pipe = EncoderTempFolder() + L"endless_" + std::to_wstring(::GetCurrentProcessId()) + L".avi";
    const std::wstring pipeOnLinux = LinuxPath(pipe);
    ::DeleteFileW(pipe.c_str());
    ASSERT_TRUE(CToolHost::RunToEnd(L"/usr/bin/mkfifo", {pipeOnLinux}, testsupport::kToolRunPatienceMs));
    struct PipeRemover
    {
        std::wstring path;
        ~PipeRemover() { ::DeleteFileW(path.c_str()); }
    } remover{pipe};
    const auto probesOfThePipe = [&]
    {
        std::string output;
        CToolHost::RunToEnd(L"/bin/ps", {L"-eo", L"args="}, testsupport::kToolRunPatienceMs, &output);
        const std::string name = "ffprobe";
        const std::string path(pipeOnLinux.begin(), pipeOnLinux.end());
        int count = 0;
        for (size_t at = 0; (at = output.find(path, at)) != std::string::npos; at += path.size())
        {
            const size_t lineStart = output.rfind('\n', at);
            const std::string line = output.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                                                   at - (lineStart == std::string::npos ? 0 : lineStart + 1));
            count += line.find(name) != std::string::npos ? 1 : 0;
        }
        return count;
    };

    ProxyHarness harness;
    ASSERT_TRUE(harness.Start());
    ASSERT_GE(harness.WaitReply(PROXY_LOG_TEXT, testsupport::kHarnessTimeoutMs), 0) << "no reply to the attach";
    auto command = ProxyHarness::NewRecord(PROXY_CHECK_MEDIA);
    SetRecordText(command->checkMedia.szMediaFile, pipe.c_str());
    harness.Send(*command);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return probesOfThePipe() == 1; })) << "the probe did not start";

    harness.Process().Terminate();
    // The shell sees its encoder end at once, and ends the tool.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return probesOfThePipe() == 0; })) << "the probe's tool was left running";
}

} // namespace
