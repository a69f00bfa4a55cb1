// What a user meets when the system refuses the program a file, driven from outside on
// Reelmill.exe: a source the user may not read, an output folder the user may not write (from the
// start, or from the middle of a job on), a disk that fills up, settings that may not be saved.
// The tests run as root, whom permission bits do not stop: ctest starts this program (and its own
// wineserver, which opens the files) without the file-permission capabilities, in a mount
// namespace with a small disk of its own (see scripts/wine-exec.in).
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "companions/encoder/ToolProcess.h"
#include "support/ExternalProcess.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"
#include "tests/e2e/RefusalChecks.h"

using namespace testsupport;

namespace
{

const DWORD kJobTimeoutMs = kJobPatienceMs;

// Sets a file's or folder's permission bits; the previous ones come back when the guard goes, so
// the test's folders can be removed.
class ModeGuard
{
public:
    ModeGuard(const std::wstring& path, const char* mode) : m_path(path)
    {
        std::string before;
        encodertest::RunShell("stat -c %a " + encodertest::ShellQuoted(encodertest::LinuxPath(path)), &before);
        m_before = before.substr(0, before.find_first_of("\r\n"));
        m_set = encodertest::RunShell("chmod " + std::string(mode) + " " +
                                      encodertest::ShellQuoted(encodertest::LinuxPath(path)));
    }
    ~ModeGuard()
    {
        if (!m_before.empty())
            encodertest::RunShell("chmod " + m_before + " " + encodertest::ShellQuoted(encodertest::LinuxPath(m_path)));
    }
    bool Set() const { return m_set && !m_before.empty(); }

private:
    std::wstring m_path;
    std::string m_before;
    bool m_set = false;
};

struct PermissionFixture : ::testing::Test
{
    ConvertingProgram app;

    void SetUp() override
    {
        ASSERT_TRUE(app.folder.Valid());
        // The premise: a file without write permission refuses this process.
        const std::wstring probe = app.folder.File(L"permission-probe.txt");
        ASSERT_TRUE(WriteFileBytes(probe, "x"));
        {
            ModeGuard readOnly(probe, "444");
            ASSERT_TRUE(readOnly.Set());
            HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            const DWORD error = ::GetLastError();
            if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
            ASSERT_EQ(INVALID_HANDLE_VALUE, file)
                << "this process may write a read-only file: run it through ctest, which drops the file-permission "
                   "capabilities (REELMILL_UNPRIVILEGED=1)";
            ASSERT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), error);
        }
        ::DeleteFileW(probe.c_str());
    }
    void TearDown() override
    {
        if (app.program.Running()) app.program.Terminate();
    }

    size_t CountLines(const std::string& text) const { return app.CountLogLines(text); }
    std::string LogText() const { return app.Log(); }

    // The end-of-job box; dismissed. Empty when none showed.
    std::wstring JobEndText()
    {
        std::wstring text;
        app.DismissJobEnd(kJobTimeoutMs, text);
        return text;
    }
};

bool SizeAbove(const std::wstring& path, DWORD bytes)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    return ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > bytes;
}

TEST_F(PermissionFixture, AnOutputFolderTheUserMayNotWriteIsRefusedAtStartNamingIt)
{
    ASSERT_TRUE(::CreateDirectoryW(app.outputFolder.c_str(), nullptr));
    ModeGuard readOnly(app.outputFolder, "555");
    ASSERT_TRUE(readOnly.Set());
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {encodertest::ClipAvi()})) << LogText();
    e2echeck::ExpectOutputFolderRefusedAtStart(app, main, app.outputFolder, "is not writable (error 5)");
    EXPECT_TRUE(app.OutputFiles().empty()) << "the write test leaves nothing";
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(PermissionFixture, ASourceTheUserMayNoLongerReadFailsAsCannotBeReadAndTheOtherConverts)
{
    const std::vector<std::wstring> clips = MakeClips(L"unreadable", 2, 2, L"320x240");
    app.WriteSettings(kMp4ProfileId, 2);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    // Added while readable; its permission taken away before Start.
    ModeGuard unreadable(clips[1], "000");
    ASSERT_TRUE(unreadable.Set());
    app.PressStart(main);
    EXPECT_EQ(L"Files that could not be converted: 1\nunreadable2.avi: cannot be read", JobEndText()) << LogText();
    EXPECT_TRUE(FileExists(app.OutputFor(clips[0], L"mp4")));
    EXPECT_FALSE(FileExists(app.OutputFor(clips[1], L"mp4")));
    // The tool's own reason, relayed once by its encoder (the program's line on the failure may
    // quote it again).
    EXPECT_EQ(1u, app.CountLogLines("EncoderProxy: ", "Permission denied")) << "the tool's own reason is logged\n"
                                                                            << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(PermissionFixture, AnOutputFolderThatStopsTakingFilesFailsTheRestAsNotWritable)
{
    // One file at a time: the first writes its output when the folder is closed to writing, and
    // cannot give it its final name; the second cannot make its output.
    const std::vector<std::wstring> clips = MakeClips(L"closing", 2, 12, L"640x360");
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    const std::wstring first = app.OutputFor(clips[0], L"reelmill-unfinished.mp4");
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil([&] { return SizeAbove(first, 4096); }, kHarnessTimeoutMs)) << LogText();
    ModeGuard readOnly(app.outputFolder, "555");
    ASSERT_TRUE(readOnly.Set());
    EXPECT_EQ(L"Files that could not be converted: 2\nclosing1.avi: output folder not writable\nclosing2.avi: output "
              L"folder not writable",
              JobEndText())
        << LogText();
    // Nothing under a final name; the unfinished file stays where the folder refuses its removal.
    EXPECT_EQ(std::vector<std::wstring>{L"closing1.reelmill-unfinished.mp4"}, app.OutputFiles());
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(PermissionFixture, AFullDiskFailsTheFileAsDiskFullAndLeavesNothingOfIt)
{
    const char* smallDisk = std::getenv("REELMILL_SMALL_DISK");
    ASSERT_TRUE(smallDisk != nullptr && *smallDisk) << "ctest gives this program a small disk";
    // Noise does not compress: at the profile's 1500 kbit/s the output outgrows the 2 MB disk.
    const std::wstring clip = encodertest::MediaFolder() + L"noisy.avi";
    ASSERT_TRUE(
        encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i", L"testsrc2=size=640x360:rate=25", L"-f", L"lavfi", L"-i",
                                L"anoisesrc=sample_rate=44100", L"-vf", L"noise=alls=60:allf=t", L"-t", L"30", L"-c:v",
                                L"mpeg4", L"-q:v", L"4", L"-c:a", L"libmp3lame", encodertest::LinuxPath(clip)}));
    std::wstring disk = L"Z:" + Utf8ToWide(smallDisk);
    for (wchar_t& c : disk)
        if (c == L'/') c = L'\\';
    app.outputFolder = disk + L"\\out\\";
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {clip})) << LogText();
    app.PressStart(main);
    EXPECT_EQ(L"Files that could not be converted: 1\nnoisy.avi: disk full", JobEndText()) << LogText();
    EXPECT_LE(1u, CountLines("No space left on device")) << LogText();
    // The encoder that reported the failure removed what it made; the program has nothing to remove.
    EXPECT_EQ(0u, CountLines("Removed the unfinished output")) << LogText();
    EXPECT_TRUE(app.OutputFiles().empty()) << "the partial output is removed";
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(app.outputFolder), kHarnessTimeoutMs));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(PermissionFixture, SettingsTheUserMayNotWriteAreSaidOnceNamingTheFile)
{
    app.WriteSettings(kMp4ProfileId, 1);
    const std::wstring ini = app.folder.File(L"Settings.ini");
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ModeGuard readOnly(ini, "444");
    ASSERT_TRUE(readOnly.Set());
    const std::string before = ReadFileBytes(ini);
    e2echeck::ExpectSettingsNotSavedAtClose(app, main, ini, before);
}

} // namespace
