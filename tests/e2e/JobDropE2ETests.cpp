// A file dropped on Reelmill.exe while a job converts, driven from outside as a user does it: the
// drop adds its row and leaves the job alone; the job's files complete under their final names
// and only then does the end say "Mission accomplished!", for an MP4 job and for a DVD job (whose
// disc holds the job's titles and not the dropped file). The job's conversions are held at their
// start by a gate in front of the tool until the test has seen the drop through, so that the drop
// lands in the middle of the job however fast the machine converts.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"
#include "support/FileDrop.h"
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
const int kFileGrid = 1000;
const int kGridCells = 1;         // the grid's cell area, a child of the grid
const int kInputSampleX = 35 + 4; // inside the input column (right of the tick column), left of its centred text

struct JobDropFixture : ProgramFixture
{
    // The rows the file list shows on the screen: the row backgrounds (white, or the current
    // row's yellow) down a line of pixels in the input column, each closed by a grid line (the
    // list's empty part below the last row is white too, down to the bottom).
    int RowsShown() const
    {
        HWND cells = ::GetDlgItem(::GetDlgItem(main, kFileGrid), kGridCells);
        RECT client;
        if (cells == nullptr || !::IsWindowVisible(cells) || !::GetClientRect(cells, &client)) return 0;
        POINT origin = {0, 0};
        ::ClientToScreen(cells, &origin);
        HDC dc = ::GetDC(nullptr);
        int rows = 0;
        bool inRow = false;
        for (int y = 0; y < client.bottom; ++y)
        {
            const COLORREF c = ::GetPixel(dc, origin.x + kInputSampleX, origin.y + y);
            const bool white = c == RGB(255, 255, 255);
            const bool current = c != CLR_INVALID && GetRValue(c) >= 240 && GetGValue(c) >= 240 && GetBValue(c) <= 160;
            if (inRow && !(white || current)) ++rows;
            inRow = white || current;
        }
        ::ReleaseDC(nullptr, dc);
        return rows;
    }

    // A job of two clips (held at their start) with a third clip dropped while both convert; the
    // end box's text in `endText`.
    void DropDuringAJob(int profileId, const std::wstring& stem, std::wstring& endText);
};

void JobDropFixture::DropDuringAJob(int profileId, const std::wstring& stem, std::wstring& endText)
{
    const std::vector<std::wstring> clips = MakeClips(stem, 2, 2, L"160x120");
    const std::wstring late = MakeClips(L"latecomer", 1, 2, L"160x120")[0];
    app.WriteSettings(profileId, 2, {L"Burn To DVD=0"});
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), stem));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    ASSERT_TRUE(PumpUntil([&] { return RowsShown() == 2; })) << RowsShown() << " rows shown";
    app.PressStart(main);
    // Both conversions run (two processes at once), held at the gate.
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 2; }, kJobTimeoutMs)) << LogText();

    // The user drops a third file on the window.
    ASSERT_TRUE(PostFileDropToProcess(main, {late}));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Add files ended") == 2; })) << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Add File:" + WideToUtf8(late) + " Successful")) << LogText();
    EXPECT_TRUE(PumpUntil([&] { return RowsShown() == 3; })) << RowsShown() << " rows shown";
    // The job was left alone: its two processes still convert.
    EXPECT_TRUE(PumpUntil([&] { return encodertest::RunningEncoderChildren(app.program.Id()).size() == 2; }))
        << encodertest::RunningEncoderChildren(app.program.Id()).size() << " encoder processes\n"
        << LogText();

    ASSERT_TRUE(OpenConversionGate(app.folder.Path()));
    ASSERT_TRUE(app.DismissJobEnd(kJobTimeoutMs, endText,
                                  [&]
                                  {
                                      // When the end is told, both files have completed; the dropped
                                      // one was no part of the job.
                                      EXPECT_EQ(2u, app.CountLogLines("Begin convert file:")) << LogText();
                                      EXPECT_EQ(2u, app.CountLogLines(", complete convert")) << LogText();
                                      EXPECT_EQ(0u, app.CountLogLines("convert failed")) << LogText();
                                      EXPECT_EQ(0u, app.CountLogLines("Begin convert file:" + WideToUtf8(late)))
                                          << LogText();
                                  }));
    // The drop did not end the job, nor was anything said before the conversions went on: the job
    // ended (and its box showed) only after both, which the gate held until after the drop, had
    // completed. Read once the job's end is in the log: the log viewer writes every line a while
    // after it is logged.
    const std::vector<LogLine> log = ReadLog(app.folder.File(L"Log\\VQLog.txt"));
    size_t lastCompleted = 0, ended = log.size();
    for (size_t i = 0; i < log.size(); ++i)
    {
        if (log[i].text.find(", complete convert") != std::string::npos) lastCompleted = i;
        if (ended == log.size() && log[i].text.find("Completed Convert Process") != std::string::npos) ended = i;
    }
    EXPECT_LT(lastCompleted, ended) << "the job ended before its conversions completed\n" << LogText();
}

} // namespace

// Before: the drop stopped the preview, which ended every encoder process of the pool, the job's
// too; the job ended at once with "Mission accomplished!", its rows frozen at their percent, its
// unfinished files removed and none converted.
TEST_F(JobDropFixture, AFileDroppedDuringAJobAddsItsRowAndTheJobCompletes)
{
    std::wstring endText;
    ASSERT_NO_FATAL_FAILURE(DropDuringAJob(kMp4ProfileId, L"jobdrop", endText));
    EXPECT_EQ(L"Mission accomplished!\nFiles added during the job, waiting for Start: 1", endText) << LogText();
    // ... and then the output folder shows, holding the two files under their final names.
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    std::vector<std::wstring> files = app.OutputFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::wstring>{L"jobdrop1.mp4", L"jobdrop2.mp4"}), files);
    for (const std::wstring& file : files)
    {
        ProbeResult probe;
        ASSERT_TRUE(encodertest::Probe(app.outputFolder + file, probe)) << WideToUtf8(file);
        ASSERT_NE(nullptr, probe.Video());
        EXPECT_NEAR(2.0, probe.duration, 0.3) << WideToUtf8(file);
    }
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Before: as above, and the DVD job then authored its titles from files that did not exist (and
// from the dropped row's, which no job had converted): "DVD authoring failed. The converted files
// are kept." when there were none.
TEST_F(JobDropFixture, AFileDroppedDuringADvdJobIsNoTitleOfItsDisc)
{
    std::wstring endText;
    ASSERT_NO_FATAL_FAILURE(DropDuringAJob(kDvdProfileId, L"dvddrop", endText));
    EXPECT_EQ(L"Mission accomplished!\nFiles added during the job, waiting for Start: 1", endText) << LogText();
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder + L"DVD"));
    std::string listing;
    const std::vector<double> titles = DvdTitleLengths(app.outputFolder + L"DVD", &listing);
    ASSERT_EQ(2u, titles.size()) << listing << LogText();
    for (double length : titles) EXPECT_NEAR(2.0, length, 0.6) << listing;
    // The converted titles went with the authoring; nothing else was written.
    EXPECT_EQ(std::vector<std::wstring>{}, app.OutputFiles());
    EXPECT_TRUE(app.Close(main)) << LogText();
}
