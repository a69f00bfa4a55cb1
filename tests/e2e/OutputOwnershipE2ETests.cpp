// Which files a job may write and remove, on Reelmill.exe driven from outside: a failed file never
// takes an earlier job's output or a file that took its name meanwhile with it, a file that bears
// an output's unfinished name is the user's, the pieces of split outputs never share a name (the
// same job runs again into the same folder), and Start refuses only paths the job writes. Each
// case looks at the files on disk.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "companions/encoder/ToolProcess.h"
#include "support/ExternalProcess.h"
#include "support/LinuxTools.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

const DWORD kJobTimeoutMs = kJobPatienceMs;

struct OwnershipFixture : ::testing::Test
{
    ConvertingProgram app;

    void SetUp() override { ASSERT_TRUE(app.folder.Valid()); }
    void TearDown() override
    {
        if (app.program.Running()) app.program.Terminate();
    }
    std::string LogText() const { return app.Log(); }

    // The end-of-job box's text; dismissed. Empty when none showed.
    std::wstring JobEndText()
    {
        std::wstring text;
        app.DismissJobEnd(kJobTimeoutMs, text);
        return text;
    }
    // "Mission accomplished!", and the output folder the program then opens closed again.
    ::testing::AssertionResult Accomplished()
    {
        const std::wstring text = JobEndText();
        if (text != L"Mission accomplished!")
            return ::testing::AssertionFailure() << "the job ended with \"" << WideToUtf8(text) << "\"\n" << LogText();
        if (!app.CloseOpenedFolder(app.outputFolder)) return ::testing::AssertionFailure() << "no output folder opened";
        return ::testing::AssertionSuccess();
    }
    std::vector<std::wstring> SortedOutputFiles() const
    {
        std::vector<std::wstring> files = app.OutputFiles();
        std::sort(files.begin(), files.end());
        return files;
    }
};

// The short test clip remuxed into Matroska (which a pipe carries as well as a file), as `path`.
bool MatroskaClip(const std::wstring& path)
{
    const std::wstring plain = encodertest::MediaFolder() + L"ownership.mkv";
    if (!FileExists(plain) && !encodertest::RunFfmpeg({L"-i", encodertest::LinuxPath(encodertest::ClipAvi()), L"-c",
                                                       L"copy", encodertest::LinuxPath(plain)}))
        return false;
    return ::CopyFileW(plain.c_str(), path.c_str(), FALSE) != FALSE;
}

} // namespace

TEST_F(OwnershipFixture, AFileThatFailsNeverRemovesTheOutputOfAnEarlierJob)
{
    // "東京 clip.mkv": a name the system's code page cannot carry, which the task passes by its
    // short name; moved away, it has none, and its task is refused before it is sent.
    const std::wstring folder = encodertest::MediaFolder() + L"\u6771\u4eac own\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring source = folder + L"\u6771\u4eac clip.mkv";
    ASSERT_TRUE(MatroskaClip(source));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {source})) << LogText();
    app.PressStart(main);
    ASSERT_TRUE(Accomplished());
    const std::wstring output = app.outputFolder + L"\u6771\u4eac clip.mp4";
    const std::string converted = ReadFileBytes(output);
    ASSERT_FALSE(converted.empty());

    const std::wstring movedFolder = encodertest::MediaFolder() + L"moved away\\";
    ::CreateDirectoryW(movedFolder.c_str(), nullptr);
    const std::wstring moved = movedFolder + L"\u6771\u4eac clip.mkv";
    ::DeleteFileW(moved.c_str());
    ASSERT_TRUE(::MoveFileW(source.c_str(), moved.c_str()));
    app.PressStart(main);
    EXPECT_EQ(L"Files that could not be converted: 1\n\u6771\u4eac clip.mkv: no longer exists", JobEndText())
        << LogText();
    EXPECT_EQ(1u, app.CountLogLines("not sent: the input path cannot be passed whole")) << LogText();
    // The first job's output as it was, and nothing else.
    EXPECT_EQ(std::vector<std::wstring>{L"\u6771\u4eac clip.mp4"}, app.OutputFiles());
    EXPECT_TRUE(converted == ReadFileBytes(output)) << "the first job's output changed";
    EXPECT_EQ(0u, app.CountLogLines("Removed")) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(OwnershipFixture, AFileThatTakesTheOutputNameWhileTheSourceConvertsIsKeptAndTheWorkGoesBesideIt)
{
    // The source is added, then replaced by a pipe of its name: the conversion waits on it, its
    // task sent, until the test has put a file of the user's under the output name.
    const std::wstring folder = encodertest::MediaFolder() + L"taken\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring source = folder + L"taken.mkv";
    const std::wstring clip = encodertest::MediaFolder() + L"taken-clip.mkv";
    ::DeleteFileW(source.c_str());
    ASSERT_TRUE(MatroskaClip(source));
    ASSERT_TRUE(MatroskaClip(clip));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {source})) << LogText();
    ASSERT_TRUE(::DeleteFileW(source.c_str()));
    const std::string pipe = encodertest::ShellQuoted(encodertest::LinuxPath(source));
    ASSERT_TRUE(encodertest::RunShell("mkfifo " + pipe));
    app.PressStart(main);
    // The encoder probes the pipe: the task went out.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            std::string found;
            return CToolHost::RunToEnd(L"/usr/bin/pgrep", {L"-f", L"ffprobe.*taken/taken\\.mkv"}, kToolRunPatienceMs,
                                       &found);
        },
        kHarnessTimeoutMs))
        << LogText();
    const std::wstring output = app.OutputFor(source, L"mp4");
    ASSERT_TRUE(WriteFileBytes(output, "the user's own file"));
    // The clip through the pipe, once for the probe and once for the conversion.
    const std::string feed = "timeout " + std::to_string(kJobTimeoutMs / 1000) +
                             " dd bs=65536 if=" + encodertest::ShellQuoted(encodertest::LinuxPath(clip)) +
                             " of=" + pipe;
    ASSERT_TRUE(encodertest::RunShell("(" + feed + "; " + feed + ") </dev/null >/dev/null 2>&1 &"));

    // The conversion is kept under the next free name, as Start would have chosen it, and the
    // end box says where it went.
    EXPECT_EQ(L"Mission accomplished!\nAnother file took the output name while converting; the converted file "
              L"was kept under the next free name:\ntaken.mp4 -> taken_0.mp4",
              JobEndText())
        << LogText();
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    // The encoder says so once (the program's line on its report quotes it).
    EXPECT_EQ(
        1u, app.CountLogLines("EncoderProxy: ", "the output name " + WideToUtf8(output) + " is taken by another file"))
        << LogText();
    const std::wstring kept = output.substr(0, output.size() - 4) + L"_0.mp4";
    EXPECT_EQ(1u, app.CountLogLines("was taken by another file while it converted, kept as " + WideToUtf8(kept)))
        << LogText();
    EXPECT_EQ("the user's own file", ReadFileBytes(output));
    EXPECT_EQ((std::vector<std::wstring>{L"taken.mp4", L"taken_0.mp4"}), SortedOutputFiles());
    ProbeResult probe;
    ASSERT_TRUE(encodertest::Probe(kept, probe)) << "the kept file is the conversion";
    EXPECT_NEAR(3.0, probe.duration, 0.5);
    EXPECT_EQ(0u, app.CountLogLines("Removed")) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
    ::DeleteFileW(source.c_str());
}

TEST_F(OwnershipFixture, AFileThatBearsTheUnfinishedNameIsTheUsersAndTheOutputIsWrittenBesideIt)
{
    const std::wstring source = ClipCopy(L"beside", L"clipA.avi");
    ASSERT_TRUE(::CreateDirectoryW(app.outputFolder.c_str(), nullptr));
    const std::wstring users = app.outputFolder + L"clipA.reelmill-unfinished.mp4";
    ASSERT_TRUE(WriteFileBytes(users, "the user's own file"));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {source})) << LogText();
    app.PressStart(main);
    ASSERT_TRUE(Accomplished());
    EXPECT_EQ((std::vector<std::wstring>{L"clipA.mp4", L"clipA.reelmill-unfinished.mp4"}), SortedOutputFiles());
    EXPECT_EQ("the user's own file", ReadFileBytes(users));
    EXPECT_FALSE(ReadFileBytes(app.outputFolder + L"clipA.mp4").empty());
    EXPECT_LE(1u, app.CountLogLines("clipA.reelmill-unfinished-1.mp4")) << "written beside it\n" << LogText();
    EXPECT_EQ(0u, app.CountLogLines("Removed")) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(OwnershipFixture, TheOutputsOfASplitJobShareNoNameAndTheJobRunsAgainIntoTheSameFolder)
{
    // One name from three folders: outputs X, X_0 and X_1, where X's pieces are X_1, X_2 ...
    const std::vector<std::wstring> sources = {ClipCopy(L"split1", L"X.avi"), ClipCopy(L"split2", L"X.avi"),
                                               ClipCopy(L"split3", L"X.avi")};
    app.WriteSettings(kMp4ProfileId, 3, {L"Split Option=1"});
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, sources)) << LogText();
    app.PressStart(main);
    ASSERT_TRUE(Accomplished());
    // Each piece of its own name: the third output moved past the first one's pieces.
    const std::vector<std::wstring> first = {L"X_0_1.mp4", L"X_1.mp4", L"X_3_1.mp4"};
    ASSERT_EQ(first, SortedOutputFiles()) << LogText();
    EXPECT_EQ(1u, app.CountLogLines("X_1.mp4 shares a name with another file of the job or the folder, written as "))
        << LogText();
    std::vector<std::string> bytes;
    for (const std::wstring& name : first) bytes.push_back(ReadFileBytes(app.outputFolder + name));

    // Again: the pieces of the first run are in the folder, and every output moves past them.
    app.PressStart(main);
    ASSERT_TRUE(Accomplished());
    EXPECT_EQ(
        (std::vector<std::wstring>{L"X_0_1.mp4", L"X_1.mp4", L"X_2_1.mp4", L"X_3_1.mp4", L"X_4_1.mp4", L"X_5_1.mp4"}),
        SortedOutputFiles())
        << LogText();
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(bytes[i] == ReadFileBytes(app.outputFolder + first[i])) << WideToUtf8(first[i]) << " changed";
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(OwnershipFixture, StartRefusesNoPathTheJobDoesNotWrite)
{
    // An output of 234 characters: its unfinished name has 254, within the 259 a record carries;
    // the unfinished continuation of a DVD title, which this job does not write, would have 260.
    std::wstring folder = app.outputFolder;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const size_t folderChars = 234 - std::wstring(L"clip.mp4").size();
    while (folder.size() < folderChars)
    {
        // Each name leaves room for one more of at least one character.
        const size_t remaining = folderChars - folder.size();
        folder += std::wstring(remaining <= 101 ? remaining - 1 : std::min<size_t>(100, remaining - 3), L'p') + L"\\";
        ::CreateDirectoryW(folder.c_str(), nullptr);
    }
    ASSERT_EQ(folderChars, folder.size());
    app.outputFolder = folder;
    const std::wstring source = ClipCopy(L"limit234", L"clip.avi");
    app.WriteSettings(kMp4ProfileId, 1);
    // The conversion is held at its start until the Stop, however fast the machine converts (the
    // output lies under the folders of p's in "out").
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"p"));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {source})) << LogText();
    ASSERT_EQ(234u, app.OutputFor(source, L"mp4").size());
    app.PressStart(main);
    // The job starts (a refusal would show its box instead); it is stopped while it converts.
    ASSERT_TRUE(PumpUntil(
        [&] { return app.CountLogLines("Start Convert Process") == 1 || !FindMessageBoxes(app.program.Id()).empty(); }))
        << LogText();
    ASSERT_EQ(0u, app.CountLogLines("Path too long")) << LogText();
    ASSERT_EQ(1u, app.CountLogLines("Start Convert Process")) << LogText();
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; }, kJobTimeoutMs)) << LogText();
    app.PressStart(main);
    EXPECT_EQ(L"Mission Stopped", JobEndText()) << LogText();
    EXPECT_EQ(0, ConversionGateLetThrough(app.folder.Path())) << "the conversion ran before the Stop";
    EXPECT_TRUE(app.OutputFiles().empty());
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(OwnershipFixture, ADvdJobDeletesItsConvertedFilesButNoFileNamedAsTheirContinuation)
{
    // The DVD folder lies on a volume that takes whole streams: no title is continued in parts,
    // so a file named as a continuation is the user's.
    const std::wstring source = ClipCopy(L"dvdparts", L"clipD.avi");
    ASSERT_TRUE(::CreateDirectoryW(app.outputFolder.c_str(), nullptr));
    const std::wstring users = app.outputFolder + L"clipD.mpg.part1";
    ASSERT_TRUE(WriteFileBytes(users, "the user's own file"));
    app.WriteSettings(kDvdProfileId, 1);
    ASSERT_TRUE(app.SetDvdTvMode(L"PAL"));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {source})) << LogText();
    app.PressStart(main);
    EXPECT_EQ(L"Mission accomplished!", JobEndText()) << LogText();
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder + L"DVD"));
    EXPECT_EQ(0u, app.CountLogLines("DVD authoring failed")) << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Start real author, split:0")) << LogText();
    // The converted title went with the authoring; the user's file stays as it was.
    EXPECT_EQ(std::vector<std::wstring>{L"clipD.mpg.part1"}, app.OutputFiles()) << LogText();
    EXPECT_EQ("the user's own file", ReadFileBytes(users));
    EXPECT_TRUE(app.Close(main)) << LogText();
}
