// DVD jobs whose names the system's 8-bit code page cannot write, on Reelmill.exe driven from
// outside: a source named "東京 clip.mkv" beside an ASCII clip, and a DVD folder under such a name
// that is then burned. Each becomes a VIDEO_TS folder with both titles (read back with lsdvd), and
// the converted files go once it is authored.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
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
const int kClipSeconds = 2;
const wchar_t kTokyo[] = L"\u6771\u4eac";

// A generated clip of kClipSeconds (its container from the name's extension) whose picture is
// noise: the encoder spends the DVD profile's whole bit-rate on it, so that even two such short
// titles make a folder of the 1 MB a burn needs.
std::wstring NoisyClip(const std::wstring& name, int tone)
{
    const std::wstring path = encodertest::MediaFolder() + name;
    if (!FileExists(path) &&
        !encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i", L"testsrc=size=160x120:rate=25,noise=alls=100:allf=t", L"-f",
                                 L"lavfi", L"-i", L"sine=frequency=" + std::to_wstring(tone) + L":sample_rate=44100",
                                 L"-t", std::to_wstring(kClipSeconds), L"-ac", L"2", L"-c:v", L"mpeg4", L"-q:v", L"5",
                                 L"-c:a", L"libmp3lame", encodertest::LinuxPath(path)}))
        return std::wstring();
    return path;
}

// The two sources: "東京 clip.mkv" (made under an ASCII name, then given its own) and an ASCII one.
std::vector<std::wstring> Sources()
{
    const std::wstring plain = NoisyClip(L"dvdnames1.mkv", 400), ascii = NoisyClip(L"dvdnames2.avi", 600);
    const std::wstring named = encodertest::MediaFolder() + kTokyo + L" clip.mkv";
    if (plain.empty() || ascii.empty() || !::CopyFileW(plain.c_str(), named.c_str(), FALSE)) return {};
    return {named, ascii};
}

long long SizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct DvdNamesCase
{
    const char* label;
    std::wstring outputFolderName; // under the program folder
    bool burn;
};

void PrintTo(const DvdNamesCase& c, std::ostream* os) { *os << c.label; }

class DvdNamesTest : public ::testing::TestWithParam<DvdNamesCase>
{
protected:
    ConvertingProgram app;

    void SetUp() override { ASSERT_TRUE(app.folder.Valid()); }
    void TearDown() override
    {
        if (app.program.Running()) app.program.Terminate();
    }
    std::string LogText() const { return app.Log(); }
};

} // namespace

TEST_P(DvdNamesTest, BothTitlesAreAuthoredAndTheConvertedFilesGo)
{
    const DvdNamesCase& c = GetParam();
    const std::vector<std::wstring> sources = Sources();
    ASSERT_EQ(2u, sources.size());
    app.outputFolder = app.folder.File(c.outputFolderName + L"\\");
    std::vector<std::wstring> keys = {L"Burn To DVD=" + std::wstring(c.burn ? L"1" : L"0")};
    app.WriteSettings(kDvdProfileId, 2, keys);
    ASSERT_TRUE(app.SetDvdTvMode(L"PAL"));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, sources)) << LogText();

    ASSERT_TRUE(app.RunJob(main, L"Mission accomplished!", kJobTimeoutMs));
    const std::wstring dvd = app.outputFolder + L"DVD";
    EXPECT_TRUE(app.CloseOpenedFolder(dvd));

    // The whole tree of one title set, each information file a whole number of sectors and its
    // backup beside it, the titles' sectors in one VOB file.
    for (const wchar_t* name : {L"VIDEO_TS.IFO", L"VTS_01_0.IFO"})
    {
        const std::wstring ifo = dvd + L"\\VIDEO_TS\\" + name;
        SCOPED_TRACE(WideToUtf8(ifo));
        const long long size = SizeOf(ifo);
        EXPECT_GE(size, 2048);
        EXPECT_EQ(0, size % 2048);
        EXPECT_EQ(ReadFileBytes(ifo), ReadFileBytes(ifo.substr(0, ifo.size() - 3) + L"BUP"));
    }
    const long long vob = SizeOf(dvd + L"\\VIDEO_TS\\VTS_01_1.VOB");
    EXPECT_GE(vob, 100 * 2048) << LogText();
    EXPECT_EQ(0, vob % 2048);
    EXPECT_FALSE(FileExists(dvd + L"\\VIDEO_TS\\VTS_01_2.VOB"));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY),
              ::GetFileAttributesW((dvd + L"\\AUDIO_TS").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    std::string listing;
    const std::vector<double> titles = DvdTitleLengths(dvd, &listing);
    ASSERT_EQ(2u, titles.size()) << listing << LogText();
    for (double length : titles) EXPECT_NEAR(kClipSeconds, length, 0.6) << listing;

    // The converted files went with the authoring; the sources stay.
    EXPECT_TRUE(app.OutputFiles().empty()) << LogText();
    for (const std::wstring& source : sources)
    {
        EXPECT_FALSE(FileExists(app.OutputFor(source, L"mpg"))) << WideToUtf8(source);
        EXPECT_TRUE(FileExists(source));
    }
    EXPECT_EQ(2u, app.CountLogLines("[author] Delele output File:")) << LogText();
    EXPECT_EQ(0u, app.CountLogLines("DVD authoring failed")) << LogText();

    if (c.burn)
    {
        std::string discListing;
        EXPECT_EQ(titles, DvdTitleLengths(app.folder.File(L"burned\\E_disc.iso"), &discListing))
            << discListing << LogText();
        EXPECT_EQ(1u, app.CountLogLines("Begin DVD Burn")) << LogText();
    }
    EXPECT_TRUE(app.Close(main)) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Names, DvdNamesTest,
                         ::testing::Values(DvdNamesCase{"a source named outside the code page", L"out", false},
                                           DvdNamesCase{"the DVD folder named outside it too, burned",
                                                        std::wstring(kTokyo) + L" out", true}));
