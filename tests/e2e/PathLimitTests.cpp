// Paths at the edge of what the encoder's records carry, on Reelmill.exe driven from outside: an
// output folder so long that the output names no longer fit is refused at Start with nothing
// written, a refusal naming a long path fits on the screen, and a file whose name the system's
// code page cannot write converts under its own name.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include "companions/encoder/MediaProbe.h"
#include "companions/encoder/ToolProcess.h"
#include "support/ExternalProcess.h"
#include "support/FileDrop.h"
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
const size_t kRecordPathChars = 259;

std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }

std::string ReadLongFile(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = ::CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

void WriteLongFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

// Every file and folder under `folder` (ending with a backslash), with each file's contents.
void ReadTree(const std::wstring& folder, std::map<std::wstring, std::string>& tree)
{
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(Long(folder + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            tree[folder + name + L"\\"] = "";
            ReadTree(folder + name + L"\\", tree);
        }
        else
            tree[folder + name] = ReadLongFile(folder + name);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

std::map<std::wstring, std::string> Tree(const std::wstring& folder)
{
    std::map<std::wstring, std::string> tree;
    ReadTree(folder, tree);
    return tree;
}

// A message box's text as one line: the box's own line breaks taken out.
std::wstring Unwrapped(const std::wstring& text)
{
    std::wstring joined;
    for (wchar_t c : text)
        if (c != L'\n' && c != L'\r') joined += c;
    return joined;
}

// Whether the whole window lies on the screen.
::testing::AssertionResult OnScreen(HWND window)
{
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    if (rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "window (" << rect.left << ", " << rect.top << ") - (" << rect.right << ", "
                                         << rect.bottom << ") on a screen of " << width << " x " << height;
}

// Copies of the short test clip under these names (".avi" added) in a folder of the media folder.
std::vector<std::wstring> ClipCopies(const std::wstring& folderName, const std::vector<std::wstring>& stems)
{
    const std::wstring folder = encodertest::MediaFolder() + folderName + L"\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> paths;
    for (const std::wstring& stem : stems)
    {
        paths.push_back(folder + stem + L".avi");
        ::CopyFileW(encodertest::ClipAvi().c_str(), paths.back().c_str(), FALSE);
    }
    return paths;
}

struct PathLimitFixture : ::testing::Test
{
    ConvertingProgram app;

    void SetUp() override { ASSERT_TRUE(app.folder.Valid()); }
    void TearDown() override
    {
        if (app.program.Running()) app.program.Terminate();
    }
    std::string LogText() const { return app.Log(); }
};

// An output folder of `folderChars` characters (with its backslash), the sources added, and a
// file of the user's in the folder whose name is what a cut output path would name.
struct OutputFolderCase
{
    size_t folderChars;
    std::vector<std::wstring> sources; // stems of the added clips
    std::wstring userFile;             // a file of the user's in the output folder
};

void PrintTo(const OutputFolderCase& c, std::ostream* os) { *os << c.folderChars << " characters"; }

class OutputFolderTooLongTest : public PathLimitFixture, public ::testing::WithParamInterface<OutputFolderCase>
{
};

} // namespace

TEST_P(OutputFolderTooLongTest, StartIsRefusedNamingThePathAndNothingIsWritten)
{
    const OutputFolderCase& c = GetParam();
    const std::wstring top = app.folder.File(L"out\\");
    ::CreateDirectoryW(top.c_str(), nullptr);
    app.outputFolder = MakeFolderOfLength(top, c.folderChars);
    ASSERT_EQ(c.folderChars, app.outputFolder.size());
    WriteLongFile(app.outputFolder + c.userFile, "the user's own file, not the program's");
    const std::map<std::wstring, std::string> before = Tree(top);
    ASSERT_EQ("the user's own file, not the program's", before.at(app.outputFolder + c.userFile));

    const std::vector<std::wstring> sources = ClipCopies(L"limit" + std::to_wstring(c.folderChars), c.sources);
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, sources)) << LogText();

    // The path named: the folder itself, whole, when it is longer than a path may be, else the
    // first output.
    const std::wstring named = c.folderChars > kRecordPathChars ? app.outputFolder : app.OutputFor(sources[0], L"mp4");
    app.PressStart(main);
    const MessageBoxInfo refusal = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, refusal.window) << LogText();
    EXPECT_EQ(L"The job cannot start: a path it would write is too long:" + named +
                  L"Please choose a shorter output folder, or rename the file, and start again. Characters in the "
                  L"path: " +
                  std::to_wstring(named.size()) + L", at most: 259.",
              Unwrapped(refusal.text))
        << WideToUtf8(refusal.text) << "\n"
        << LogText();
    EXPECT_TRUE(OnScreen(refusal.window));
    ASSERT_TRUE(DismissMessageBox(refusal, IDOK));

    EXPECT_TRUE(encodertest::RunningEncoderChildren(app.program.Id()).empty());
    // Nothing written: no file or folder made, the user's file as it was.
    EXPECT_TRUE(before == Tree(top)) << "the output folders changed";
    EXPECT_EQ("the user's own file, not the program's", ReadLongFile(app.outputFolder + c.userFile));
    EXPECT_TRUE(app.Close(main)) << LogText();
    // Refused once, and no job ran after the refusal: read once the log holds its last line (the
    // log viewer writes every line a while after it is logged).
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Abort Normal") == 1; })) << LogText();
    EXPECT_EQ(0u, app.CountLogLines("Start Convert Process")) << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Path too long (" + std::to_string(named.size()) + " characters, at most 259)"))
        << LogText();
    // The settings keep the folder as the user gave it.
    std::vector<wchar_t> saved(4096, L'\0');
    ::GetPrivateProfileStringW(L"General Setting", L"Output Folder", L"", saved.data(),
                               static_cast<DWORD>(saved.size()), app.folder.File(L"Settings.ini").c_str());
    EXPECT_EQ(app.outputFolder, std::wstring(saved.data()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, OutputFolderTooLongTest,
                         ::testing::Values(
                             // "clip10.mp4" would have been cut to "clip10", the user's file.
                             OutputFolderCase{253, {L"clip10"}, L"clip10"},
                             // Both outputs would have been cut to "clip", one over the other.
                             OutputFolderCase{255, {L"clip1", L"clip2"}, L"clip"},
                             // The folder itself is longer than a path may be.
                             OutputFolderCase{373, {L"clip1"}, L"clip1.mp4"}));

TEST_F(PathLimitFixture, TheRefusalOfATooLongSourceFitsOnTheScreenWithTheWholePath)
{
    // A copy of the short clip whose path has 270 characters.
    const std::wstring base = encodertest::MediaFolder();
    const std::wstring name = L"toolong.avi";
    const std::wstring folder = MakeFolderOfLength(base, 270 - name.size());
    const std::wstring tooLong = folder + name;
    ASSERT_EQ(270u, tooLong.size());
    ::CopyFileW(encodertest::ClipAvi().c_str(), Long(tooLong).c_str(), FALSE);
    ASSERT_TRUE(FileExists(Long(tooLong)));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);

    ASSERT_TRUE(PostFileDropToProcess(main, {tooLong}));
    const MessageBoxInfo notice = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, notice.window) << LogText();
    EXPECT_TRUE(OnScreen(notice.window)) << WideToUtf8(notice.text);
    EXPECT_EQ(L"Cannot support file:" + tooLong +
                  L"Its path is too long. Please move the file to a shorter path, or rename it, and add it again. "
                  L"Characters in the path: 270, at most: 259.",
              Unwrapped(notice.text))
        << WideToUtf8(notice.text);
    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Add files ended") == 1; })) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(PathLimitFixture, AFileNamedOutsideTheCodePageConvertsUnderItsOwnName)
{
    // "東京 clip.mkv": the clip remuxed into Matroska, then given the name.
    const std::wstring folder = encodertest::MediaFolder() + L"\u6771\u4eac\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring plain = encodertest::MediaFolder() + L"tokyo.mkv";
    if (!FileExists(plain))
    {
        ASSERT_TRUE(encodertest::RunFfmpeg(
            {L"-i", encodertest::LinuxPath(encodertest::ClipAvi()), L"-c", L"copy", encodertest::LinuxPath(plain)}));
    }
    const std::wstring source = folder + L"\u6771\u4eac clip.mkv";
    ASSERT_TRUE(::CopyFileW(plain.c_str(), source.c_str(), FALSE));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {source})) << LogText();

    ASSERT_TRUE(app.RunJob(main, L"Mission accomplished!", kJobTimeoutMs));
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));

    EXPECT_EQ(std::vector<std::wstring>{L"\u6771\u4eac clip.mp4"}, app.OutputFiles());
    ProbeResult probe;
    ASSERT_TRUE(encodertest::Probe(app.outputFolder + L"\u6771\u4eac clip.mp4", probe)) << LogText();
    const ProbeStream* video = probe.Video();
    ASSERT_NE(nullptr, video);
    EXPECT_EQ("h264", video->codec);
    EXPECT_EQ(160, video->width);
    EXPECT_EQ(1u, probe.Audio().size());
    EXPECT_NEAR(3.0, probe.duration, 0.2);
    EXPECT_EQ(1u, app.CountLogLines(", complete convert")) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(PathLimitFixture, OutputsThatFitAreWrittenThoughTheirMarkedUnfinishedNamesWouldNot)
{
    // Outputs of 254 and 259 characters: their marked unfinished names would be 20 longer than a
    // path may be, so they are written under short names, and the job is not refused.
    const std::wstring top = app.folder.File(L"out\\");
    ::CreateDirectoryW(top.c_str(), nullptr);
    app.outputFolder = MakeFolderOfLength(top, 245);
    const std::vector<std::wstring> sources = ClipCopies(L"fits", {L"clip1", L"clip_long1"});
    app.WriteSettings(kMp4ProfileId, 2);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, sources)) << LogText();
    const std::wstring first = app.OutputFor(sources[0], L"mp4"), second = app.OutputFor(sources[1], L"mp4");
    ASSERT_EQ(254u, first.size());
    ASSERT_EQ(259u, second.size());

    ASSERT_TRUE(app.RunJob(main, L"Mission accomplished!", kJobTimeoutMs));
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    EXPECT_EQ(0u, app.CountLogLines("Path too long")) << LogText();
    // The outputs under their own names, and nothing else.
    const std::map<std::wstring, std::string> tree = Tree(app.outputFolder);
    ASSERT_EQ(2u, tree.size()) << LogText();
    for (const std::wstring& output : {first, second})
    {
        ASSERT_EQ(1u, tree.count(output)) << WideToUtf8(output);
        EXPECT_LT(10000u, tree.at(output).size()) << WideToUtf8(output);
    }
    EXPECT_EQ(2u, app.CountLogLines(", complete convert")) << LogText();
    EXPECT_TRUE(app.Close(main)) << LogText();
}
