// Converting, in this process on a real main window: the encode task a source becomes, the checks
// of Start in their order, the DVD folder scan, the progress reports and the end of a job. The
// whole job with real encoder processes is driven from outside in tests/e2e/ConvertingTests.cpp.
#include <gtest/gtest.h>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "app/dialogs/LoadingDlg.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "app/job/OutputSizeEstimate.h"
#include "app/job/SourceInfo.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Utilities.h"
#include "dvd/AplAuthor.h"
#include "dvd/FoxBurner.h"
#include "profiles/ProfileManager.h"
#include "companions/burner/BurnTestFixture.h"
#include "companions/burner/VirtualWriters.h"
#include "companions/encoder/ToolProcess.h"
#include "support/FileDrop.h"
#include "support/LinuxTools.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/mainwindow/MainWindowTestSupport.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/core/LogRecorder.h"

using namespace testsupport;

namespace
{

const wchar_t kKeep[] = L"Keep original aspect rate";

void SetList(ValueList& list, std::initializer_list<const wchar_t*> rows, int current = 0)
{
    list.RemoveAll();
    list.m_nCount = static_cast<int>(rows.size());
    for (const wchar_t* row : rows) list.AddRow(row);
    list.SelectRow(current);
}

// A profile with every value the task builder reads, current for the test's life.
class TaskProfile
{
public:
    explicit TaskProfile(int id, const wchar_t* format = L"mp4")
    {
        m_previous = g_profileManager.m_nCurrent;
        p = new AVOutputProfile;
        p->m_nID = id;
        p->m_strFormat = format;
        p->m_strExt = L"mp4";
        SetList(p->m_videoCodec, {L"h264"});
        SetList(p->m_videoSize, {L"Original", L"640x480"}, 1);
        SetList(p->m_videoBitrate, {L"800"});
        SetList(p->m_frameRate, {L"Original"});
        SetList(p->m_tvMode, {L"NTSC", L"PAL"});
        SetList(p->m_audioCodec, {L"aac"});
        SetList(p->m_audioBitrate, {L"128"});
        SetList(p->m_sampleRate, {L"44100"});
        SetList(p->m_channels, {L"Stereo"});
        SetList(p->m_aspect, {kKeep, L"16:9", L"4:3"});
        p->m_fVolume = 80.0f;
        m_index = static_cast<int>(g_profileManager.m_profiles.Add(p));
        g_profileManager.m_nCurrent = m_index;
    }
    ~TaskProfile()
    {
        g_profileManager.m_profiles.RemoveAt(m_index);
        delete p;
        g_profileManager.m_nCurrent = m_previous;
    }
    AVOutputProfile* p;

private:
    int m_index;
    int m_previous;
};

// The job settings a test changes, put back after it.
struct SettingsKeeper
{
    struCAppSetting saved;
    SettingsKeeper()
    {
        memcpy(saved.m_szOutputFolder, g_appSetting.m_szOutputFolder, sizeof(saved.m_szOutputFolder));
        memcpy(saved.m_szDvdFolder, g_appSetting.m_szDvdFolder, sizeof(saved.m_szDvdFolder));
        saved.m_bCombine = g_appSetting.m_bCombine;
        saved.m_nSplitOption = g_appSetting.m_nSplitOption;
        saved.m_nVideoAspect = g_appSetting.m_nVideoAspect;
        saved.m_bBurnToDvd = g_appSetting.m_bBurnToDvd;
        saved.m_bShutdownComputer = g_appSetting.m_bShutdownComputer;
        saved.m_nMultiTask = g_appSetting.m_nMultiTask;
        saved.m_nMultiThread = g_appSetting.m_nMultiThread;
        saved.m_nWriterIndex = g_appSetting.m_nWriterIndex;
        saved.m_nWriteSpeed = g_appSetting.m_nWriteSpeed;
    }
    ~SettingsKeeper()
    {
        memcpy(g_appSetting.m_szOutputFolder, saved.m_szOutputFolder, sizeof(saved.m_szOutputFolder));
        memcpy(g_appSetting.m_szDvdFolder, saved.m_szDvdFolder, sizeof(saved.m_szDvdFolder));
        g_appSetting.m_bCombine = saved.m_bCombine;
        g_appSetting.m_nSplitOption = saved.m_nSplitOption;
        g_appSetting.m_nVideoAspect = saved.m_nVideoAspect;
        g_appSetting.m_bBurnToDvd = saved.m_bBurnToDvd;
        g_appSetting.m_bShutdownComputer = saved.m_bShutdownComputer;
        g_appSetting.m_nMultiTask = saved.m_nMultiTask;
        g_appSetting.m_nMultiThread = saved.m_nMultiThread;
        g_appSetting.m_nWriterIndex = saved.m_nWriterIndex;
        g_appSetting.m_nWriteSpeed = saved.m_nWriteSpeed;
        g_appSetting.m_bConverting = false;
        g_appSetting.m_bStopRequested = 0;
    }
};

int g_shutdownCalls = 0;
UINT g_shutdownFlags = 0;
void RecordShutdown(UINT flags)
{
    ++g_shutdownCalls;
    g_shutdownFlags = flags;
}

struct JobFixture : ::testing::Test
{
    ProgramFolderScope scope;
    SettingsKeeper settings;
    CreelmillDlg* dlg = nullptr;
    HWND window = nullptr;
    ShutdownHandler previousShutdown = nullptr;

    void SetUp() override
    {
        TestApp();
        g_appSetting.m_bConverting = false;
        g_appSetting.m_bStopRequested = 0;
        g_appSetting.m_bCombine = 0;
        g_appSetting.m_nSplitOption = 0;
        g_appSetting.m_nVideoAspect = 0;
        g_appSetting.m_bBurnToDvd = 0;
        g_appSetting.m_bShutdownComputer = 0;
        g_appSetting.m_nMultiThread = 2;
        wcscpy(g_szLanguageFile, L"english.ini");
        g_shutdownCalls = 0;
        previousShutdown = SetShutdownHandler(RecordShutdown);
        ASSERT_TRUE(OpenMainWindow(dlg, window));
        // The window's own settings were loaded from the program folder; the test sets its own.
        wcscpy(g_appSetting.m_szOutputFolder, scope.File(L"out\\").c_str());
        wcscpy(g_appSetting.m_szDvdFolder, scope.File(L"out\\DVD\\").c_str());
    }
    void TearDown() override
    {
        if (::IsWindow(window)) dlg->DestroyWindow();
        delete dlg;
        TestApp().m_pMainWnd = nullptr;
        SetShutdownHandler(previousShutdown);
    }

    struCSourceInfo* AddSource(const std::wstring& name, BOOL ticked = TRUE)
    {
        struCSourceInfo* source = new struCSourceInfo;
        source->m_strSourcePath = CString(L"C:\\videos\\") + name.c_str() + L".avi";
        source->m_strOutputPath = CString(scope.File(L"out\\").c_str()) + name.c_str() + L".mp4";
        source->m_dDuration = source->m_dSelectedLength = 10.0;
        source->m_nWidth = 640;
        source->m_nHeight = 480;
        source->m_fAspect = 1.3333f;
        source->m_bChecked = ticked;
        source->m_strStatus = L"Ready";
        dlg->m_sources.Add(source);
        struCGridRow row;
        row.ticked = ticked;
        row.input = GetFileNameFromPath(source->m_strSourcePath);
        row.output = GetFileNameFromPath(source->m_strOutputPath);
        row.status = source->m_strStatus;
        dlg->m_fileGrid.AddSourceRow(row);
        return source;
    }
    // The record the builder filled (the client has no process, so the send fails).
    struCEncodeTask& Build(int row, EncoderProxyClient& client)
    {
        dlg->BuildEncodeTask(row, &client);
        return client.GetRecord().task;
    }
    void Progress(int row, int state, int subState = 0, float percent = 0.0f, int frames = 0, int encoderId = 0)
    {
        struCProgressInfo info = {row, 0, encoderId, state, subState, percent, frames};
        ::SendMessageW(window, WM_ENCODER_PROGRESS, reinterpret_cast<WPARAM>(&info), 0);
    }
    // A source made from a real file's probe, as adding it would make it.
    struCSourceInfo* AddProbedSource(const std::wstring& path, const std::wstring& outputName)
    {
        ProbeResult probe;
        EXPECT_TRUE(encodertest::Probe(path, probe));
        std::unique_ptr<struCMediaInfo> info(new struCMediaInfo);
        FillMediaInfo(probe, path, *info);
        struCSourceInfo* s = AddSource(outputName);
        s->m_strSourcePath = path.c_str();
        s->m_strOutputPath = CString(scope.File(L"out\\").c_str()) + outputName.c_str();
        s->m_dDuration = s->m_dSelectedLength = info->dDuration;
        s->m_nWidth = info->nWidth;
        s->m_nHeight = info->nHeight;
        s->m_fAspect = info->fAspect;
        s->m_nFileFormat = info->nFileFormat;
        s->m_fProbeValue = info->fProbeValue;
        s->m_fFrameRate = info->fFrameRate;
        s->m_nAudioTracks = info->nAudioTracks;
        s->m_nDefaultTrack = s->m_nSelectedTrack = info->nDefaultTrack;
        memcpy(s->m_nTrackIds, info->nTrackIds, sizeof(s->m_nTrackIds));
        memcpy(s->m_szVideoCodec, info->szSrcVideoCodec, sizeof(s->m_szVideoCodec));
        memcpy(s->m_szAudioCodec, info->szSrcAudioCodec, sizeof(s->m_szAudioCodec));
        return s;
    }
    // Start pressed; returns when the end of the job has restored the window. The workstation
    // counts as locked, so the end shows no box and opens no folder: the test reads the result.
    bool RunJob(DWORD timeoutMs = kJobPatienceMs)
    {
        dlg->m_nSessionState = 7;
        dlg->OnStartStop();
        if (!g_appSetting.m_bConverting) return false;
        return PumpUntil([&] { return !g_appSetting.m_bConverting && StartEnabled(); }, timeoutMs);
    }
    std::wstring Status(int row) const { return std::wstring(dlg->m_sources[row]->m_strStatus); }
    bool StartEnabled() const { return ::IsWindowEnabled(::GetDlgItem(window, IDC_ADD_FILES)) != FALSE; }
};

void WriteBytes(const std::wstring& path, LONGLONG size)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << "cannot create the file";
    LARGE_INTEGER at;
    at.QuadPart = size;
    ::SetFilePointerEx(file, at, NULL, FILE_BEGIN);
    ::SetEndOfFile(file);
    ::CloseHandle(file);
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// ---- ticked sources ---------------------------------------------------------------------------

TEST_F(JobFixture, TickedSourcesAreCountedAndFoundInListOrder)
{
    AddSource(L"a", FALSE);
    AddSource(L"b");
    AddSource(L"c", FALSE);
    AddSource(L"d");
    EXPECT_EQ(2, dlg->CountCheckedSources());
    const int expected[][2] = {{0, 1}, {1, 3}, {2, -1}, {-1, -1}};
    for (const auto& e : expected) EXPECT_EQ(e[1], dlg->GetCheckedSourceIndex(e[0])) << e[0];
}

// ---- the encode task --------------------------------------------------------------------------

TEST_F(JobFixture, ATaskCarriesTheSourceTheProfileAndTheSettings)
{
    TaskProfile profile(1);
    wcscpy(g_appSetting.m_szId3Author, L"Author");
    g_appSetting.m_nSplitOption = 2;
    struCSourceInfo* s = AddSource(L"one");
    s->m_nWidth = 720;
    s->m_nHeight = 576;
    s->m_fAspect = 1.7778f;
    s->m_bTrimEnabled = TRUE;
    s->m_dTrimStart = 10.0;
    s->m_dTrimEnd = 20.0;
    s->m_nFileFormat = 7;
    s->m_fFrameRate = 25.0f;
    strcpy(s->m_szVideoCodec, "mpeg4");
    s->m_nAudioTracks = 2;
    s->m_nDefaultTrack = 0;
    s->m_nTrackIds[1] = 0x1c1;
    s->m_nSelectedTrack = 1;
    EncoderProxyClient client(dlg, 5);
    struCEncodeTask& t = Build(0, client);

    EXPECT_EQ(PROXY_CONVERT, t.hdr.nType);
    EXPECT_STREQ("C:\\videos\\one.avi", t.szInputPaths);
    EXPECT_EQ(0, t.InputSlot(1)[0]);
    EXPECT_STREQ((LPCTSTR)s->m_strOutputPath, t.szOutputPath);
    EXPECT_STREQ(L"mp4", t.szFormat);
    EXPECT_STREQ(L"h264", t.szVideoCodec);
    EXPECT_STREQ(L"800", t.szVideoBitrate);
    EXPECT_STREQ(kKeep, t.szAspect);
    EXPECT_STREQ(L"VQ Software", t.szCompany);
    EXPECT_STREQ(L"Author", t.szId3Author);
    // The geometry's own example: a 16:9 PAL source into 640x480.
    EXPECT_STREQ(L"640x360", t.szPictureSize);
    EXPECT_STREQ(L"640x480", t.szFrameSize);
    EXPECT_EQ(640, t.nOutWidth);
    EXPECT_EQ(480, s->m_nOutHeight);
    EXPECT_STREQ(L"aac", t.szAudioCodec);
    EXPECT_EQ(0, t.nTvMode);
    EXPECT_FLOAT_EQ(80.0f, t.fVolume);
    EXPECT_EQ(1, t.bSplit);
    EXPECT_EQ(1200, t.nSplitSeconds);
    EXPECT_DOUBLE_EQ(10.0 - 0.3f, t.dStart);
    EXPECT_DOUBLE_EQ(20.0, t.dEnd);
    EXPECT_EQ(1, t.nAlwaysOne);
    EXPECT_EQ(1, t.nProfileId);
    EXPECT_EQ(7, t.nFileFormat);
    EXPECT_EQ(7, t.nFileFormat2);
    EXPECT_EQ(2, t.nThreads);
    EXPECT_EQ(0, t.szOverlayFile[0]);
    EXPECT_EQ(0, t.szSubtitleFile[0]);
    EXPECT_EQ(0x1c1, t.nAudioTrackId);
    EXPECT_STREQ("mpeg4", t.szSrcVideoCodec);
    EXPECT_FLOAT_EQ(25.0f, t.fFrameRate);
    EXPECT_EQ(0, client.GetTaskId());
    // No process took it: the client is failed, so that the dispatcher fails the row.
    EXPECT_EQ(ENCODER_CRASHED, client.GetState());

    s->m_nSelectedTrack = 0;
    EXPECT_EQ(-1, Build(0, client).nAudioTrackId);
}

TEST_F(JobFixture, CombineModeFillsOneSlotPerTickedSourceInListOrder)
{
    TaskProfile profile(1);
    g_appSetting.m_bCombine = 1;
    for (int i = 0; i < 10; ++i) AddSource(L"clip" + std::to_wstring(i), i == 2 || i == 5 || i == 9);
    EncoderProxyClient client(dlg, 0);
    struCEncodeTask& t = Build(dlg->GetCheckedSourceIndex(0), client);
    EXPECT_STREQ("C:\\videos\\clip2.avi", t.InputSlot(0));
    EXPECT_STREQ("C:\\videos\\clip5.avi", t.InputSlot(1));
    EXPECT_STREQ("C:\\videos\\clip9.avi", t.InputSlot(2));
    EXPECT_EQ(0, t.InputSlot(3)[0]);
    EXPECT_EQ(2, client.GetTaskId());
}

TEST_F(JobFixture, InputPathsKeepTheLongestPathWholeAloneAndCombined)
{
    TaskProfile profile(1);
    // Paths of 259 characters (the longest that adding accepts) and one longer, which no task
    // carries: the task is not sent.
    auto pathOf = [](size_t length, char mark)
    {
        std::string path = "C:\\videos\\";
        path += std::string(length - path.size() - 4, mark);
        return path + ".avi";
    };
    const std::string longest = pathOf(259, 'a'), other = pathOf(259, 'b'), longer = pathOf(300, 'c');
    auto addPath = [&](const std::string& path)
    {
        AddSource(L"x")->m_strSourcePath = CString(path.c_str());
    };
    addPath(longest);
    addPath(other);
    addPath(longer);
    EncoderProxyClient client(dlg, 0);
    for (BOOL combine : {FALSE, TRUE})
    {
        SCOPED_TRACE(combine ? "combined" : "alone");
        g_appSetting.m_bCombine = combine;
        if (combine)
        {
            struCEncodeTask& t = Build(0, client);
            EXPECT_EQ(0, t.hdr.nType) << "the record is left empty";
            EXPECT_EQ(0, t.InputSlot(0)[0]);
            EXPECT_EQ(0, t.InputSlot(2)[0]);
            EXPECT_NE(ENCODER_CONVERTING, client.GetState());
            dlg->m_sources[2]->m_bChecked = FALSE;
            struCEncodeTask& two = Build(0, client);
            EXPECT_EQ(longest, std::string(two.InputSlot(0)));
            EXPECT_EQ(other, std::string(two.InputSlot(1)));
            EXPECT_EQ(0, two.InputSlot(2)[0]);
            dlg->m_sources[2]->m_bChecked = TRUE;
        }
        else
        {
            struCEncodeTask& t = Build(0, client);
            EXPECT_EQ(longest, std::string(t.InputSlot(0)));
            EXPECT_EQ(0, t.InputSlot(1)[0]);
            struCEncodeTask& cut = Build(2, client);
            EXPECT_EQ(0, cut.hdr.nType);
            EXPECT_EQ(0, cut.szInputPaths[0]);
        }
    }
}

TEST_F(JobFixture, ATaskWhoseOutputPathNoFieldCarriesIsNotSent)
{
    TaskProfile profile(1);
    struCSourceInfo* s = AddSource(L"clip10");
    const CString folder = CString(L"C:\\") + CString(_T('o'), 246) + L"\\";
    ASSERT_EQ(250, folder.GetLength());
    s->m_strOutputPath = folder + L"clip10.mp4";
    EncoderProxyClient client(dlg, 0);
    LogRecorder log;
    struCEncodeTask& t = Build(0, client);
    EXPECT_EQ(0, t.hdr.nType);
    EXPECT_EQ(0, t.szOutputPath[0]) << "never a cut path";
    EXPECT_NE(ENCODER_CONVERTING, client.GetState());
    bool logged = false;
    for (const LoggedLine& line : log.Lines())
        logged =
            logged || line.text.find(L"the output path cannot be passed whole (260 characters)") != std::wstring::npos;
    EXPECT_TRUE(logged);
    // One character less fits.
    s->m_strOutputPath = folder + L"clip1.mp4";
    EXPECT_EQ(std::wstring(folder + L"clip1.mp4"), std::wstring(Build(0, client).szOutputPath));
}

TEST_F(JobFixture, StartRefusesAJobWithAPathNoRecordCarriesAndCreatesNothing)
{
    TaskProfile profile(1);
    const std::wstring base = scope.File(L"long\\");
    // A folder of `chars` characters, with its backslash when `backslash`.
    auto folderOf = [&](size_t chars, bool backslash = true)
    {
        std::wstring folder = base + std::wstring(chars - base.size() - (backslash ? 1 : 0), L'f');
        return backslash ? folder + L"\\" : folder;
    };
    struct Row
    {
        const char* name;
        std::wstring folder;
        const wchar_t* output; // the source's output name in the folder
        int profileId;
        int split;
        BOOL watermark;
        std::wstring dvdFolder;
        std::wstring named; // the path the refusal names
    } rows[] = {
        {"an output name past the limit", folderOf(253), L"clip10.mp4", 1, 0, FALSE, L"",
         folderOf(253) + L"clip10.mp4"},
        {"a folder without room for its backslash", folderOf(259, false), L"clip.mp4", 1, 0, FALSE, L"",
         folderOf(259, false) + L"\\"},
        {"a piece of a split output", folderOf(251), L"clip.mp4", 1, 1, FALSE, L"", folderOf(251) + L"clip_1.mp4"},
        {"an overlay image", folderOf(245), L"c.mp4", 1, 0, TRUE, L"", folderOf(245) + L"Temp_image_0.Data"},
        {"the DVD folder's files", scope.File(L"out\\"), L"clip.mpg", 10, 0, FALSE, folderOf(240),
         folderOf(240) + L"VIDEO_TS\\VIDEO_TS.IFO"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        profile.p->m_nID = r.profileId;
        g_appSetting.m_nSplitOption = r.split;
        wcscpy(g_appSetting.m_szOutputFolder, r.folder.c_str());
        wcscpy(g_appSetting.m_szDvdFolder,
               r.dvdFolder.empty() ? scope.File(L"out\\DVD\\").c_str() : r.dvdFolder.c_str());
        struCSourceInfo* s = AddSource(L"clip");
        s->m_strOutputPath = (r.folder + r.output).c_str();
        s->m_bWatermarkEnabled = r.watermark;
        LogRecorder log;
        MessageBoxAnswer answer(IDOK);
        dlg->OnStartStop();
        std::wstring text = answer.Text();
        text.erase(std::remove(text.begin(), text.end(), L'\n'), text.end());
        EXPECT_EQ(L"The job cannot start: a path it would write is too long:" + r.named +
                      L"Please choose a shorter output folder, or rename the file, and start again. Characters in "
                      L"the path: " +
                      std::to_wstring(r.named.size()) + L", at most: 259.",
                  text);
        EXPECT_FALSE(g_appSetting.m_bConverting);
        EXPECT_EQ(0, dlg->m_encoderPool.GetCount());
        EXPECT_FALSE(Exists(base)) << "no folder is made for the job";
        bool logged = false;
        for (const LoggedLine& line : log.Lines())
            logged = logged || line.text.find(L"Path too long (" + std::to_wstring(r.named.size()) + L" characters") !=
                                   std::wstring::npos;
        EXPECT_TRUE(logged);
        delete dlg->m_sources[0];
        dlg->m_sources.RemoveAt(0);
        dlg->m_fileGrid.DeleteSourceRow(0);
    }
}

TEST_F(JobFixture, EveryTitleOfADvdJobGetsTheSameFrameRateAspectAndSound)
{
    TaskProfile profile(10, L"dvd");
    profile.p->m_tvMode.SelectRow(1); // PAL
    SetList(profile.p->m_frameRate, {L"29.97", L"25"});
    SetList(profile.p->m_channels, {L"Original", L"Stereo"});
    struCSourceInfo* wide = AddSource(L"wide");
    wide->m_nWidth = 1280;
    wide->m_nHeight = 720;
    wide->m_fAspect = 1.7778f;
    struCSourceInfo* square = AddSource(L"square");
    square->m_nWidth = 320;
    square->m_nHeight = 240;
    EncoderProxyClient client(dlg, 0);
    for (int row : {0, 1})
    {
        SCOPED_TRACE(row);
        struCEncodeTask& t = Build(row, client);
        EXPECT_STREQ(L"720x576", t.szFrameSize);
        EXPECT_STREQ(L"25", t.szFrameRate);
        EXPECT_STREQ(L"16:9", t.szAspect); // the first title's shape, for every title
        EXPECT_STREQ(L"48000", t.szSampleRate);
        EXPECT_STREQ(L"Stereo", t.szChannels);
        EXPECT_EQ(1, t.nTvMode);
    }
    // The 4:3 title is pillar-boxed inside the 16:9 frame.
    EXPECT_STREQ(L"540x576", Build(1, client).szPictureSize);
}

// ---- progress reports -------------------------------------------------------------------------

TEST_F(JobFixture, ProgressReportsSetStatusPercentAndFramesByState)
{
    TaskProfile profile(1);
    AddSource(L"a");
    AddSource(L"b");
    dlg->m_sources[0]->m_tStart = static_cast<int>(clock() * 1000 / CLOCKS_PER_SEC) - 60000;

    Progress(0, ENCODER_CONVERTING, CONVERT_SEEKING, 12.5f, 3);
    EXPECT_EQ(L"Seeking 12%", Status(0));
    EXPECT_EQ(12, dlg->m_sources[0]->m_nPercent);
    // Half done after 60 s: one more minute.
    Progress(0, ENCODER_CONVERTING, CONVERT_RUNNING, 50.0f, 750);
    EXPECT_EQ(L"Frames: 750, Converting 50% remain:00:01:00", Status(0));
    EXPECT_EQ(750, dlg->m_sources[0]->m_nFrames);
    // Nothing reported yet: the status stays.
    Progress(0, ENCODER_CONVERTING, CONVERT_RUNNING, 0.0f, 0);
    EXPECT_EQ(L"Frames: 750, Converting 50% remain:00:01:00", Status(0));
    Progress(0, ENCODER_CONVERTING, CONVERT_REMUXING, 99.0f, 1500);
    EXPECT_EQ(L"Remuxing 99%", Status(0));
    Progress(0, ENCODER_PAUSED);
    EXPECT_EQ(L"Paused", Status(0));
    Progress(0, ENCODER_STOPPED);
    EXPECT_EQ(L"Stopped", Status(0));
    EXPECT_EQ(0, dlg->m_sources[0]->m_nPercent);
    Progress(1, ENCODER_FINISHED, 0, 0.0f, 0, 7);
    EXPECT_EQ(L"Completed", Status(1));
    EXPECT_TRUE(dlg->m_failedRows.empty());
    Progress(1, ENCODER_CRASHED, 0, 0.0f, 0, 8);
    EXPECT_EQ(L"Failed", Status(1));
    ASSERT_EQ(1u, dlg->m_failedRows.size());
    EXPECT_EQ(1, dlg->m_failedRows[0]);
    // A combined input reports by its ordinal among the ticked sources.
    dlg->m_sources[0]->m_bChecked = FALSE;
    struCProgressInfo item = {-3, 0, 0, ENCODER_ITEM_DONE, 0, 0.0f, 0};
    dlg->m_sources[1]->m_strStatus = L"Ready";
    ::SendMessageW(window, WM_ENCODER_PROGRESS, reinterpret_cast<WPARAM>(&item), 0);
    EXPECT_EQ(L"Completed", Status(1));
    // Rows that are gone are ignored.
    Progress(2, ENCODER_CRASHED);
    Progress(-1, ENCODER_CRASHED);
    EXPECT_EQ(1u, dlg->m_failedRows.size());
}

TEST_F(JobFixture, AConversionWhoseNameAnotherFileTookIsKeptUnderTheNextFreeNameAndItsRowSaysSo)
{
    TaskProfile profile(1);
    const std::wstring out = scope.File(L"out\\");
    ::CreateDirectoryW(out.c_str(), nullptr);
    struCSourceInfo* source = AddSource(L"clip");
    AddSource(L"clip_0"); // another row's output: not free either
    source->m_taskOutputs.strOutput = source->m_strOutputPath;
    source->m_nUnfinishedNumber = 1;
    const std::wstring unfinished = (LPCTSTR)UnfinishedOutputName(source->m_strOutputPath, 1);
    WriteBytes(unfinished, 4096);
    WriteBytes(out + L"clip.mp4", 7); // the file that took the name
    ASSERT_TRUE(dlg->KeepWorkUnderFreeName(source));
    EXPECT_EQ(CString((out + L"clip_1.mp4").c_str()), source->m_strOutputPath);
    EXPECT_EQ(CString((out + L"clip.mp4").c_str()), source->m_strTakenOutputPath);
    EXPECT_FALSE(Exists(unfinished));
    EXPECT_TRUE(Exists(out + L"clip_1.mp4"));
    auto cell = [&](int col)
    {
        CString text;
        dlg->m_fileGrid.GetTextAt(col, 0, &text);
        return std::wstring(text);
    };
    EXPECT_EQ(L"clip_1.mp4", cell(CCellTypeGrid::COL_OUTPUT));
    CUGCell status;
    dlg->m_fileGrid.GetCell(CCellTypeGrid::COL_STATUS, 0, &status);
    EXPECT_STREQ(L"Completed, saved as clip_1.mp4", status.GetLabel());
    // Nothing left under the unfinished names: nothing to keep, and the row stays as it was.
    struCSourceInfo* gone = dlg->m_sources[1];
    gone->m_taskOutputs.strOutput = gone->m_strOutputPath;
    EXPECT_FALSE(dlg->KeepWorkUnderFreeName(gone));
    EXPECT_EQ(CString((out + L"clip_0.mp4").c_str()), gone->m_strOutputPath);
    EXPECT_TRUE(gone->m_strTakenOutputPath.IsEmpty());
}

TEST_F(JobFixture, AStoppedOrFailedTaskDeletesItsOverlayFile)
{
    TaskProfile profile(1);
    AddSource(L"a");
    const std::wstring overlay = scope.File(L"Temp_image_0.Data");
    for (int state : {ENCODER_STOPPED, ENCODER_FINISHED, ENCODER_CRASHED})
    {
        SCOPED_TRACE(state);
        WriteBytes(overlay, 16);
        dlg->m_sources[0]->m_strOverlayFile = overlay.c_str();
        Progress(0, state);
        EXPECT_FALSE(Exists(overlay));
        EXPECT_TRUE(dlg->m_sources[0]->m_strOverlayFile.IsEmpty());
    }
}

// ---- Start and its checks ---------------------------------------------------------------------

TEST_F(JobFixture, StartWithoutATickedRowDoesNothing)
{
    TaskProfile profile(1);
    AddSource(L"a", FALSE);
    dlg->OnStartStop();
    EXPECT_FALSE(g_appSetting.m_bConverting);
    EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
    EXPECT_EQ(L"Ready", Status(0));
}

TEST_F(JobFixture, StartStopsAPlayingPreviewFirstEvenWhenItGoesNoFurther)
{
    TaskProfile profile(1);
    struct Case
    {
        const char* name;
        BOOL ticked;
        const wchar_t* refusal; // the box Start ends with, none when nothing is ticked
    } cases[] = {
        {"nothing ticked", FALSE, nullptr},
        {"a check refuses", TRUE, L"Please select a output folder."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wcscpy(g_appSetting.m_szOutputFolder, L"");
        AddSource(L"clip", c.ticked);
        // The preview plays: the picture belongs to the encoder process, the button shows "pause".
        dlg->m_previewWnd.SetPlaying(1);
        dlg->SetPlayButtonLook(TRUE);
        std::unique_ptr<MessageBoxAnswer> answer;
        if (c.refusal != nullptr) answer.reset(new MessageBoxAnswer(IDOK));
        dlg->OnStartStop();
        if (answer)
        {
            EXPECT_EQ(c.refusal, answer->Text());
        }
        EXPECT_FALSE(dlg->m_previewWnd.IsPlaying()) << "the preview picture shows its still again";
        CString tip;
        dlg->m_btnPlay.ToolTip().GetText(tip, &dlg->m_btnPlay, 1);
        EXPECT_EQ(L"Play", std::wstring(tip));
        EXPECT_FALSE(g_appSetting.m_bConverting);
        delete dlg->m_sources[0];
        dlg->m_sources.RemoveAt(0);
        dlg->m_fileGrid.DeleteSourceRow(0);
    }
}

TEST_F(JobFixture, StartRefusesWhatAJobCannotDo)
{
    TaskProfile profile(1);
    struct Row
    {
        const char* name;
        int profileId;
        int rows;
        int ticked;
        BOOL combine;
        int split;
        bool emptyOutput;
        const wchar_t* text;
    } rows[] = {
        {"combine over 50 rows, ticked or not", 1, 51, 2, TRUE, 0, false,
         L"Input file number is more then Max Combine file number 50!\nPlease remove some files and try again."},
        {"no output folder", 1, 1, 1, FALSE, 0, true, L"Please select a output folder."},
        {"DVD job combined", 10, 3, 3, TRUE, 0, false,
         L"A DVD job cannot combine or split files. Please turn off combining and splitting and try again."},
        {"DVD job split", 10, 3, 3, FALSE, 1, false,
         L"A DVD job cannot combine or split files. Please turn off combining and splitting and try again."},
        {"DVD job of 100 titles", 10, 100, 100, FALSE, 0, false,
         L"A DVD holds at most 99 titles. Please untick some files and try again."},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        profile.p->m_nID = r.profileId;
        g_appSetting.m_bCombine = r.combine;
        g_appSetting.m_nSplitOption = r.split;
        wcscpy(g_appSetting.m_szOutputFolder, r.emptyOutput ? L"" : scope.File(L"out\\").c_str());
        for (int i = 0; i < r.rows; ++i) AddSource(L"s" + std::to_wstring(i), i < r.ticked);
        ASSERT_EQ(r.ticked, dlg->CountCheckedSources());
        MessageBoxAnswer answer(IDOK);
        dlg->OnStartStop();
        EXPECT_EQ(r.text, answer.Text());
        EXPECT_FALSE(g_appSetting.m_bConverting);
        EXPECT_EQ(0, dlg->m_encoderPool.GetCount());
        EXPECT_TRUE(StartEnabled());
        while (dlg->m_sources.GetSize() > 0)
        {
            delete dlg->m_sources[0];
            dlg->m_sources.RemoveAt(0);
            dlg->m_fileGrid.DeleteSourceRow(0);
        }
    }
}

TEST_F(JobFixture, AnOldDvdFolderIsOfferedForDeletionAndCancelEndsStart)
{
    TaskProfile profile(10, L"dvd");
    struCSourceInfo* s = AddSource(L"a");
    // So large that the free-space question comes next and its No ends Start.
    s->m_dSelectedLength = 1e12;
    const std::wstring videoTs = scope.File(L"out\\DVD\\VIDEO_TS\\");
    CreateFolderPath(videoTs.c_str());
    WriteBytes(videoTs + L"vts_01_1.vob", 10);
    WriteBytes(videoTs + L"keep.txt", 10);
    {
        MessageBoxAnswer answer(IDCANCEL);
        dlg->OnStartStop();
        EXPECT_EQ(L"Found vob or ifo files in folder " + videoTs + L", delete all of them!", answer.Text());
    }
    EXPECT_TRUE(Exists(videoTs + L"vts_01_1.vob"));
    {
        // OK to the deletion, then No to the free-space question, one after the other.
        std::wstring deleteText, spaceText;
        std::thread answers(
            [&]
            {
                MessageBoxAnswer deleteThem(IDOK);
                deleteText = deleteThem.Text();
                MessageBoxAnswer no(IDNO);
                spaceText = no.Text();
            });
        dlg->OnStartStop();
        answers.join();
        EXPECT_EQ(0u, deleteText.find(L"Found vob or ifo files in folder"));
        EXPECT_EQ(0u, spaceText.find(L"Need free space:"));
    }
    EXPECT_FALSE(Exists(videoTs + L"vts_01_1.vob"));
    EXPECT_TRUE(Exists(videoTs + L"keep.txt"));
    EXPECT_FALSE(g_appSetting.m_bConverting);
}

TEST_F(JobFixture, FreeSpaceBelowTheEstimateAsksBeforeStarting)
{
    TaskProfile profile(1);
    struCSourceInfo* s = AddSource(L"a");
    s->m_dSelectedLength = 1e12; // (800 + 128) kbit/s for that long: far more than any disk holds
    for (int button : {IDNO, IDYES})
    {
        MessageBoxAnswer answer(button);
        EXPECT_EQ(button == IDYES, dlg->CheckFreeSpace() != FALSE);
        EXPECT_EQ(0u, answer.Text().find(L"Need free space: "));
        EXPECT_NE(std::wstring::npos, answer.Text().find(L"but output folder only have free space: "));
    }
    s->m_dSelectedLength = 1;
    EXPECT_TRUE(dlg->CheckFreeSpace());
}

TEST_F(JobFixture, FreeSpaceThatCannotBeReadIsReportedWithItsRoot)
{
    TaskProfile profile(1);
    AddSource(L"a")->m_dSelectedLength = 1;
    // Drives that the test's Wine prefix does not have: their free space cannot be read.
    struct Case
    {
        const wchar_t* output;
        const wchar_t* dvd;
        const wchar_t* text;
    } cases[] = {
        {L"Q:\\out\\", nullptr, L"Infinite Q:\\ Capability"},
        {nullptr, L"R:\\DVD\\", L"Infinite R:\\ Capability"},
        {L"Q:", nullptr, L"Infinite Q: Capability"}, // no backslash: the whole text is the root
    };
    const std::wstring output = g_appSetting.m_szOutputFolder, dvd = g_appSetting.m_szDvdFolder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        wcscpy(g_appSetting.m_szOutputFolder, c.output ? c.output : output.c_str());
        wcscpy(g_appSetting.m_szDvdFolder, c.dvd ? c.dvd : dvd.c_str());
        MessageBoxAnswer answer(IDOK);
        EXPECT_FALSE(dlg->CheckFreeSpace());
        EXPECT_EQ(c.text, answer.Text());
    }
}

TEST_F(JobFixture, DvdFolderScanFindsAndDeletesOnlyDvdFiles)
{
    const std::wstring folder = scope.File(L"scan\\");
    CreateFolderPath(folder.c_str());
    EXPECT_FALSE(dlg->DeleteDvdFolderFiles(folder.c_str(), TRUE));
    const wchar_t* dvdFiles[] = {L"VIDEO_TS.IFO", L"video_ts.bup",   L"vts_01_0.ifo",
                                 L"vts_02_3.vob", L"vts_01_100.dat", L"vts_99_0.bup"};
    for (const wchar_t* name : dvdFiles) WriteBytes(folder + name, 1);
    WriteBytes(folder + L"vts_01_101.vob", 1); // past the last part
    WriteBytes(folder + L"notes.txt", 1);
    EXPECT_TRUE(dlg->DeleteDvdFolderFiles(folder.c_str(), TRUE));
    for (const wchar_t* name : dvdFiles) EXPECT_TRUE(Exists(folder + name)) << "a check deletes nothing";
    EXPECT_FALSE(dlg->DeleteDvdFolderFiles(folder.c_str(), FALSE));
    for (const wchar_t* name : dvdFiles) EXPECT_FALSE(Exists(folder + name)) << name;
    EXPECT_TRUE(Exists(folder + L"vts_01_101.vob"));
    EXPECT_TRUE(Exists(folder + L"notes.txt"));
    EXPECT_FALSE(dlg->DeleteDvdFolderFiles(folder.c_str(), TRUE));
}

TEST(JobFolders, FolderSizeCountsWholeMegabytesOfTheFilesDirectlyInIt)
{
    ProgramFolderScope scope;
    const std::wstring folder = scope.File(L"sized");
    CreateFolderPath((folder + L"\\sub").c_str());
    WriteBytes(folder + L"\\a.vob", 1536 * 1024);
    WriteBytes(folder + L"\\b.vob", 2765 * 1024);
    WriteBytes(folder + L"\\sub\\big.vob", 100LL * 1024 * 1024);
    EXPECT_DOUBLE_EQ(3.0, GetFolderSizeMB(folder.c_str()));
    EXPECT_DOUBLE_EQ(3.0, GetFolderSizeMB((folder + L"\\").c_str()));
    EXPECT_DOUBLE_EQ(0.0, GetFolderSizeMB(scope.File(L"no such folder").c_str()));
}

// ---- the end of a job -------------------------------------------------------------------------

TEST_F(JobFixture, TheEndOfAJobTellsHowItWentAndRestoresTheWindow)
{
    TaskProfile profile(1);
    AddSource(L"a");
    AddSource(L"b");
    struct Row
    {
        const char* name;
        bool stopped;
        bool shutdown;
        int session;
        bool failed;
        const wchar_t* text; // empty: no box
        int shutdowns;
    } rows[] = {
        {"stopped", true, false, 8, false, L"Mission Stopped", 0},
        {"stopped with shutdown set: no shutdown", true, true, 8, false, L"Mission Stopped", 0},
        {"shutdown set", false, true, 8, false, L"", 1},
        {"locked workstation", false, false, 7, false, L"", 0},
        {"a failed row", false, false, 8, true, L"Files that could not be converted: 1\nb.avi: conversion error", 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        g_shutdownCalls = 0;
        dlg->EnableControls(FALSE);
        dlg->SetStartButtonLook(TRUE);
        g_appSetting.m_bStopRequested = r.stopped;
        g_appSetting.m_bShutdownComputer = r.shutdown;
        dlg->m_nSessionState = r.session;
        dlg->m_failedRows.clear();
        if (r.failed) dlg->m_failedRows.push_back(1);
        // The job's encoder process still runs, as when the dispatcher has handed out the last file.
        ASSERT_TRUE(dlg->m_encoderPool.SetEncoderCount(1));
        ASSERT_EQ(1, dlg->m_encoderPool.GetCount());
        ASSERT_EQ(1u, encodertest::RunningEncoderChildren().size());
        if (r.text[0])
        {
            MessageBoxAnswer answer(IDOK);
            ::SendMessageW(window, WM_JOB_FINISHED, 0, 0);
            EXPECT_EQ(r.text, answer.Text());
        }
        else
        {
            ::SendMessageW(window, WM_JOB_FINISHED, 0, 0);
            EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
        }
        EXPECT_EQ(r.shutdowns, g_shutdownCalls);
        if (r.shutdowns)
        {
            EXPECT_EQ(static_cast<UINT>(EWX_SHUTDOWN), g_shutdownFlags);
        }
        EXPECT_TRUE(StartEnabled());
        EXPECT_EQ(0, g_appSetting.m_bStopRequested);
        EXPECT_EQ(0, dlg->m_encoderPool.GetCount());
        // Ended, not only let go of (the end waits a bounded time for the process to go).
        EXPECT_TRUE(PumpUntil([] { return encodertest::RunningEncoderChildren().empty(); }));
    }
}

TEST_F(JobFixture, AuthoringProgressShowsEachNewPercentOnce)
{
    ResetProgressShowState();
    ResetAuthorProgressState(); // as an authoring run starts; an earlier case may have authored
    g_pProgressWnd = new CProgressDlg(NULL);
    g_pProgressWnd->Start(L"DVD authoring", PROGRESS_MODE_AUTHORING, dlg);
    auto shown = []
    {
        return std::wstring(WindowText(g_pProgressWnd->m_statusText.GetSafeHwnd()));
    };
    AuthorProgressCallback(0, 0);
    EXPECT_EQ(L"Generating DVD movie...0%", shown());
    g_pProgressWnd->m_statusText.SetWindowText(L"marker");
    AuthorProgressCallback(0, 0);
    EXPECT_EQ(L"marker", shown());
    AuthorProgressCallback(0, 5);
    EXPECT_EQ(L"Generating DVD movie...5%", shown());
    EXPECT_EQ(5, g_pProgressWnd->m_progressCtrl.GetPos());
    AuthorProgressCallback(1, -40);
    EXPECT_EQ(L"Fixing DVD movie...40%", shown());
    // The finishing stage repeats its percent.
    g_pProgressWnd->m_statusText.SetWindowText(L"marker");
    AuthorProgressCallback(2, 40);
    EXPECT_EQ(L"Fixing DVD movie...40%", shown());
    g_pProgressWnd->Finish();
    delete g_pProgressWnd;
    g_pProgressWnd = NULL;
}

// ---- whole jobs with real encoder processes ---------------------------------------------------

// The most conversions running at once, from the encoder processes' own lines.
int MostAtOnce(const std::vector<LoggedLine>& lines)
{
    int running = 0, most = 0;
    for (const LoggedLine& line : lines)
    {
        if (line.level != LOG_LEVEL_ENCODER) continue;
        if (line.text.find(L"EncoderProxy: converting ") == 0)
            most = std::max(most, ++running);
        else if (line.text.find(L"EncoderProxy: conversion complete") == 0 ||
                 line.text.find(L"EncoderProxy: conversion failed") == 0 ||
                 line.text.find(L"EncoderProxy: conversion stopped") == 0)
            --running;
    }
    return most;
}

size_t CountLines(const LogRecorder& log, const std::wstring& part)
{
    size_t n = 0;
    for (const LoggedLine& line : log.Lines())
        if (line.text.find(part) != std::wstring::npos) ++n;
    return n;
}

std::wstring Joined(const LogRecorder& log)
{
    std::wstring text;
    for (const LoggedLine& line : log.Lines()) text += std::to_wstring(line.level) + L" " + line.text;
    return text;
}

// A clip of its own for the tests that need a conversion that lasts (60 s at 640x360).
const std::wstring& LastingClip()
{
    static std::wstring path;
    if (path.empty())
    {
        path = encodertest::MediaFolder() + L"lasting.avi";
        encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i", L"testsrc=size=640x360:rate=25", L"-f", L"lavfi", L"-i",
                                L"sine=frequency=600:sample_rate=44100", L"-t", L"60", L"-ac", L"2", L"-c:v", L"mpeg4",
                                L"-q:v", L"8", L"-c:a", L"libmp3lame", encodertest::LinuxPath(path)});
    }
    return path;
}

struct RunFixture : JobFixture
{
    std::unique_ptr<LogRecorder> log;
    // Shows what the program did when a test hangs in a modal loop past ctest's limit.
    HANDLE watchdogDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread watchdog;
    void SetUp() override
    {
        setvbuf(stdout, nullptr, _IONBF, 0);
        watchdog = std::thread(
            [this]
            {
                if (::WaitForSingleObject(watchdogDone, 150000) != WAIT_TIMEOUT) return;
                std::wstring text = log ? Joined(*log) : L"(no log yet)";
                for (const MessageBoxInfo& box : FindMessageBoxes(::GetCurrentProcessId()))
                    text += L"\nmessage box: " + box.text;
                fwprintf(stderr, L"still running after 150 s:\n%ls\n", text.c_str());
                fflush(stderr);
            });
        JobFixture::SetUp();
        if (HasFatalFailure()) return;
        // After the window has found its log viewer: the test's recorder takes the lines.
        log.reset(new LogRecorder);
        ASSERT_TRUE(g_profileManager.GetProfile(0) != nullptr) << "the shipped profiles did not load";
    }
    void TearDown() override
    {
        if (!watchdog.joinable()) return JobFixture::TearDown();
        // A job that a failed check left running ends before its window goes.
        if (g_appSetting.m_bConverting)
        {
            dlg->OnStopAll();
            PumpUntil([&] { return !g_appSetting.m_bConverting && StartEnabled(); }, kJobPatienceMs);
        }
        for (const MessageBoxInfo& box : FindMessageBoxes(::GetCurrentProcessId()))
            ADD_FAILURE() << "a message box is open: " << std::string(box.text.begin(), box.text.end());
        ::SetEvent(watchdogDone);
        watchdog.join();
        ::CloseHandle(watchdogDone);
        log.reset();
        JobFixture::TearDown();
        EXPECT_TRUE(encodertest::RunningEncoderChildren().empty());
    }
};

TEST_F(RunFixture, AJobConvertsEveryTickedSourceWithAtMostTwoProcessesAtOnce)
{
    g_profileManager.SelectProfileByID(0); // MP4 (H.264), original size
    g_appSetting.m_nMultiTask = 2;
    // The first two conversions last far longer than the dispatcher takes to hand out the
    // second, so they overlap; the short ones after them go to replaced processes.
    const std::wstring clips[] = {encodertest::LongClip(), encodertest::LongClip(), encodertest::ClipAvi(),
                                  encodertest::ShortClip(), encodertest::ClipMp4()};
    const int ticked = 5;
    for (int i = 0; i < ticked; ++i) AddProbedSource(clips[i], L"out" + std::to_wstring(i) + L".mp4");
    AddSource(L"unticked", FALSE);

    ASSERT_TRUE(RunJob()) << Joined(*log);
    for (int i = 0; i < ticked; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(L"Completed", Status(i));
        ProbeResult probe;
        ASSERT_TRUE(encodertest::Probe(std::wstring(dlg->m_sources[i]->m_strOutputPath), probe));
        ASSERT_NE(nullptr, probe.Video());
        EXPECT_EQ("h264", probe.Video()->codec);
        EXPECT_EQ(dlg->m_sources[i]->m_nWidth, probe.Video()->width);
        EXPECT_EQ(dlg->m_sources[i]->m_nHeight, probe.Video()->height);
    }
    EXPECT_EQ(L"Ready", Status(ticked));
    EXPECT_EQ(2, MostAtOnce(log->Lines())) << Joined(*log);
    EXPECT_EQ(static_cast<size_t>(ticked), CountLines(*log, L", complete convert"));
    EXPECT_EQ(0u, CountLines(*log, L"Get valid encoder task error"));
    EXPECT_EQ(L"Mission accomplished!", std::wstring(dlg->FormatJobResultText()));
    EXPECT_EQ(0, dlg->m_encoderPool.GetCount());
    EXPECT_EQ(0, dlg->m_nRefreshTimer);
}

TEST_F(RunFixture, StopEndsTheJobAndTheRowsNotStartedKeepTheirStatus)
{
    g_profileManager.SelectProfileByID(0);
    g_appSetting.m_nMultiTask = 1;
    AddProbedSource(LastingClip(), L"lasting.mp4");
    AddProbedSource(encodertest::ShortClip(), L"short.mp4");
    AddProbedSource(encodertest::ClipAvi(), L"clip.mp4");
    dlg->m_nSessionState = 7;
    dlg->OnStartStop();
    ASSERT_TRUE(g_appSetting.m_bConverting);
    ASSERT_TRUE(PumpUntil([&] { return CountLines(*log, L"EncoderProxy: ffmpeg ") > 0; }, kHarnessTimeoutMs))
        << Joined(*log);
    dlg->OnStartStop();
    dlg->OnStartStop(); // a second press sends nothing more
    ASSERT_TRUE(PumpUntil([&] { return !g_appSetting.m_bConverting && StartEnabled(); }, kJobPatienceMs))
        << Joined(*log);
    EXPECT_EQ(L"Stopped", Status(0));
    EXPECT_EQ(L"Ready", Status(1));
    EXPECT_EQ(L"Ready", Status(2));
    // The process reports its stop once its tool has ended; on a busy machine the job can end
    // first, and the job's end then marks the row stopped in its place. One of the two, once.
    const size_t reported = CountLines(*log, L"EncoderProxy: conversion stopped");
    const size_t marked = CountLines(*log, L"had not reported its stop, row 0 marked stopped");
    EXPECT_LE(reported, 1u);
    EXPECT_LE(marked, 1u);
    EXPECT_GE(reported + marked, 1u) << Joined(*log);
    EXPECT_EQ(0u, CountLines(*log, L"stop without a conversion"));
    EXPECT_EQ(1u, CountLines(*log, L"stop code:1"));
    EXPECT_EQ(1u, CountLines(*log, L"Begin convert file:"));
    EXPECT_TRUE(encodertest::RunningEncoderChildren().empty());
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(scope.File(L"out")), kHarnessTimeoutMs));
}

// A recorder that also acts on a line at the moment it is logged, on the thread that logs it.
class ActingRecorder : public LogRecorder
{
public:
    std::function<void(const std::wstring&)> act;
    ~ActingRecorder() { Unregister(); }
    void WriteLogLine(int nLevel, LPCTSTR lpszText) override
    {
        LogRecorder::WriteLogLine(nLevel, lpszText);
        if (act) act(lpszText);
    }
};

// Before: after a task its process did not take in time, the task was sent again without a look
// at the stop: a Stop that landed while the process was ended and replaced had the task sent after
// every encoder was told to stop (the job then waited for the whole conversion), or had its row
// fail as "no encoder could take the task". Now the task goes to no one and the row keeps its
// status, as any row the stop kept from going out.
TEST_F(RunFixture, AStopWhileAnUntakenTaskWaitsForAnotherEncoderSendsItToNoOne)
{
    g_profileManager.SelectProfileByID(0);
    g_appSetting.m_nMultiTask = 1;
    const DWORD sendBound = EncoderProxyClient::s_nSendTimeoutMs;
    AddProbedSource(encodertest::ClipAvi(), L"untaken.mp4");
    HANDLE frozen = nullptr;
    const HWND window = dlg->GetSafeHwnd();
    // The log has one recorder at a time: this one takes the test's place.
    log.reset();
    ActingRecorder* acting = new ActingRecorder;
    log.reset(acting);
    // The recorder outlives this test's frame: it stops acting, and the send bound is restored,
    // whatever way the test leaves.
    struct StopActing
    {
        ActingRecorder* recorder;
        DWORD sendBound;
        ~StopActing()
        {
            recorder->act = nullptr;
            EncoderProxyClient::s_nSendTimeoutMs = sendBound;
        }
    } stopActing{acting, sendBound};
    EncoderProxyClient::s_nSendTimeoutMs = 2000;
    acting->act = [&](const std::wstring& line)
    {
        // On the dispatcher's thread, holding the pool's lock, just before the task is sent: the
        // encoder's window thread freezes, as a starved machine can freeze it.
        if (frozen == nullptr && line.find(L"Begin convert file:") != std::wstring::npos)
        {
            EncoderProxyClient* client = dlg->m_encoderPool.GetAt(0);
            if (client == nullptr) return;
            frozen = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE,
                                  ::GetWindowThreadProcessId(client->GetProxyWindow(), nullptr));
            if (frozen != nullptr) ::SuspendThread(frozen);
        }
        // The user presses Stop while the process is ended and another starts for the task.
        if (line.find(L"did not take the task of") != std::wstring::npos)
            ::PostMessageW(window, WM_CANCEL_CONVERT, 0, 0);
    };
    dlg->m_nSessionState = 7; // a locked workstation: the end shows no box
    dlg->OnStartStop();
    ASSERT_TRUE(PumpUntil([&] { return !g_appSetting.m_bConverting && StartEnabled(); })) << Joined(*log);
    ASSERT_NE(nullptr, frozen);
    ::ResumeThread(frozen);
    ::CloseHandle(frozen);
    EXPECT_EQ(L"Ready", Status(0)) << Joined(*log);
    EXPECT_EQ(1u, CountLines(*log, L"Begin convert file:")) << Joined(*log);
    EXPECT_EQ(1u, CountLines(*log, L"was not sent: the job was stopped")) << Joined(*log);
    EXPECT_EQ(0u, CountLines(*log, L"convert failed")) << Joined(*log);
    EXPECT_EQ(0u, CountLines(*log, L"No encoder took the task")) << Joined(*log);
    EXPECT_EQ(1u, CountLines(*log, L"stop code:1"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(dlg->m_sources[0]->m_strOutputPath));
}

// The window never sees the encoders' reports that a stop took effect, as when the job ends
// before a slow process sends them; everything else passes.
WNDPROC g_windowProcBeforeSwallowing = NULL;
LRESULT CALLBACK SwallowStopReports(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA)
    {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data != NULL && data->cbData >= sizeof(struCProxyRecord))
        {
            const struCProxyRecord* record = static_cast<const struCProxyRecord*>(data->lpData);
            if (record->hdr.nType == PROXY_FINISHED ||
                (record->hdr.nType == PROXY_PROGRESS && record->progress.nState == ENCODER_STOPPED))
                return TRUE;
        }
    }
    return ::CallWindowProcW(g_windowProcBeforeSwallowing, hWnd, message, wParam, lParam);
}

// A process told to stop that has not reported it when the job ends is ended with the job: its
// row is stopped all the same, not left with its last progress.
TEST_F(RunFixture, ARowWhoseEncoderHadNotReportedTheStopIsStoppedWhenTheJobEnds)
{
    g_profileManager.SelectProfileByID(0);
    g_appSetting.m_nMultiTask = 1;
    AddProbedSource(LastingClip(), L"lasting.mp4");
    AddProbedSource(encodertest::ShortClip(), L"short.mp4");
    dlg->m_nSessionState = 7; // locked: the job's end shows no box
    dlg->OnStartStop();
    ASSERT_TRUE(g_appSetting.m_bConverting);
    ASSERT_TRUE(PumpUntil([&] { return CountLines(*log, L"EncoderProxy: ffmpeg ") > 0; }, kHarnessTimeoutMs))
        << Joined(*log);
    g_windowProcBeforeSwallowing = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(dlg->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SwallowStopReports)));
    dlg->OnStartStop();
    const bool ended = PumpUntil([&] { return !g_appSetting.m_bConverting && StartEnabled(); }, kJobPatienceMs);
    ::SetWindowLongPtrW(dlg->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_windowProcBeforeSwallowing));
    ASSERT_TRUE(ended) << Joined(*log);
    EXPECT_EQ(L"Stopped", Status(0));
    EXPECT_EQ(L"Ready", Status(1));
    EXPECT_EQ(1u, CountLines(*log, L"had not reported its stop, row 0 marked stopped")) << Joined(*log);
    EXPECT_EQ(1u, CountLines(*log, L"stop code:1"));
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(scope.File(L"out")), kHarnessTimeoutMs));
}

namespace
{

// Notes, as each WM_DROPFILES of the main window has been handled, whether a job ran, whether the
// busy window showed, and whether the window and its Start (Stop) button could still be used.
struct DropHandled
{
    static DropHandled* s_active;
    CreelmillDlg* dlg;
    WNDPROC original = nullptr;
    int drops = 0;
    bool jobRunning = false, busyShown = false, windowEnabled = false, stopEnabled = false;

    explicit DropHandled(CreelmillDlg* pDlg) : dlg(pDlg)
    {
        s_active = this;
        original = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(dlg->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DropHandled::Proc)));
    }
    ~DropHandled()
    {
        ::SetWindowLongPtrW(dlg->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        s_active = nullptr;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        DropHandled* self = s_active;
        const LRESULT result = ::CallWindowProcW(self->original, hWnd, message, wParam, lParam);
        if (message == WM_DROPFILES)
        {
            ++self->drops;
            self->jobRunning = self->dlg->IsJobRunning();
            self->busyShown = self->dlg->m_pLoadingDlg && ::IsWindowVisible(self->dlg->m_pLoadingDlg->GetSafeHwnd());
            self->windowEnabled = ::IsWindowEnabled(hWnd) != FALSE;
            self->stopEnabled = ::IsWindowEnabled(::GetDlgItem(hWnd, IDC_START)) != FALSE;
        }
        return result;
    }
};
DropHandled* DropHandled::s_active = nullptr;

} // namespace

// Before: the drop's busy window disabled the main window, Stop with it, until every dropped file
// was probed; and the add worker appended the dropped records to the list while the dispatcher
// read it.
TEST_F(RunFixture, ManyFilesDroppedDuringAJobOfThreeProcessesBecomeRowsAndLeaveStopWithinReach)
{
    g_profileManager.SelectProfileByID(0);
    g_appSetting.m_nMultiTask = 3;
    const std::wstring clips[] = {encodertest::ClipAvi(),  encodertest::ShortClip(), encodertest::ClipMp4(),
                                  encodertest::ClipAvi(),  encodertest::ShortClip(), encodertest::ClipMp4(),
                                  encodertest::ShortClip()};
    const int jobRows = 7;
    for (int i = 0; i < jobRows; ++i) AddProbedSource(clips[i], L"job" + std::to_wstring(i) + L".mp4");
    const std::wstring dropped = encodertest::MediaFolder() + L"dropped during a job.avi";
    ASSERT_TRUE(::CopyFileW(encodertest::ClipAvi().c_str(), dropped.c_str(), FALSE));
    const int droppedRows = 24;

    DropHandled hook(dlg);
    dlg->m_nSessionState = 7;
    dlg->OnStartStop();
    ASSERT_TRUE(g_appSetting.m_bConverting);
    // Posted before this thread has handled any report of the job, so handled while it runs.
    ASSERT_TRUE(PostFileDrop(window, std::vector<std::wstring>(droppedRows, dropped)));
    ASSERT_TRUE(
        PumpUntil([&] { return !g_appSetting.m_bConverting && StartEnabled() && !dlg->m_bAddBusy; }, kJobPatienceMs))
        << Joined(*log);

    ASSERT_EQ(1, hook.drops);
    EXPECT_TRUE(hook.jobRunning);
    EXPECT_TRUE(hook.busyShown);
    EXPECT_TRUE(hook.windowEnabled) << "the busy window disabled the main window";
    EXPECT_TRUE(hook.stopEnabled);

    ASSERT_EQ(jobRows + droppedRows, dlg->m_sources.GetSize());
    EXPECT_EQ(jobRows + droppedRows, dlg->m_fileGrid.GetRowCount());
    for (int i = 0; i < jobRows + droppedRows; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(i < jobRows ? L"Completed" : L"Ready", Status(i));
        EXPECT_EQ(i < jobRows ? clips[i] : dropped, std::wstring(dlg->m_sources[i]->m_strSourcePath));
    }
    EXPECT_EQ(static_cast<size_t>(droppedRows), CountLines(*log, L"Add File:" + dropped + L" Successful"));
    EXPECT_EQ(static_cast<size_t>(jobRows), CountLines(*log, L", complete convert"));
    EXPECT_EQ(0u, CountLines(*log, L"Begin convert file:" + dropped));
    EXPECT_EQ(L"Mission accomplished!", std::wstring(dlg->FormatJobResultText()));
    EXPECT_TRUE(::IsWindowEnabled(window));
    ASSERT_TRUE(dlg->m_pAddThread != nullptr);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(dlg->m_pAddThread->m_hThread, kHarnessTimeoutMs));
    ::DeleteFileW(dropped.c_str());
}

TEST_F(RunFixture, AKilledEncoderFailsOnlyItsRowAndTheJobGoesOn)
{
    g_profileManager.SelectProfileByID(0);
    g_appSetting.m_nMultiTask = 2;
    AddProbedSource(LastingClip(), L"lasting.mp4");
    AddProbedSource(encodertest::ShortClip(), L"short.mp4");
    AddProbedSource(encodertest::ClipAvi(), L"clip.mp4");
    dlg->m_nSessionState = 7;
    dlg->OnStartStop();
    ASSERT_TRUE(g_appSetting.m_bConverting);
    // The lasting clip went to the first process (the older one of the two) and its tool runs.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (const LoggedLine& line : log->Lines())
                if (line.text.find(L"EncoderProxy: ffmpeg ") == 0 &&
                    line.text.find(L"lasting.avi") != std::wstring::npos)
                    return true;
            return false;
        },
        kHarnessTimeoutMs))
        << Joined(*log);
    DWORD oldest = 0;
    ULONGLONG oldestStart = ~0ull;
    for (DWORD id : encodertest::RunningEncoderChildren())
    {
        HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        FILETIME created, exited, kernel, user;
        if (process && ::GetProcessTimes(process, &created, &exited, &kernel, &user))
        {
            const ULONGLONG start = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
            if (start < oldestStart)
            {
                oldestStart = start;
                oldest = id;
            }
        }
        if (process) ::CloseHandle(process);
    }
    ASSERT_NE(0u, oldest);
    HANDLE victim = ::OpenProcess(PROCESS_TERMINATE, FALSE, oldest);
    ASSERT_TRUE(victim != NULL);
    ::TerminateProcess(victim, 9);
    ::CloseHandle(victim);

    ASSERT_TRUE(PumpUntil([&] { return !g_appSetting.m_bConverting && StartEnabled(); }, kJobPatienceMs))
        << Joined(*log);
    EXPECT_EQ(L"Failed", Status(0)) << Joined(*log);
    EXPECT_EQ(L"Completed", Status(1));
    EXPECT_EQ(L"Completed", Status(2));
    EXPECT_EQ(L"Files that could not be converted: 1\nlasting.avi: encoder stopped",
              std::wstring(dlg->FormatJobResultText()));
    EXPECT_EQ(1u, CountLines(*log, L"ended while converting"));
    EXPECT_TRUE(encodertest::RunningEncoderChildren().empty());
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(scope.File(L"out")), kHarnessTimeoutMs));
}

struct DvdRunFixture : RunFixture
{
    std::vector<double> lengths;
    void SetUp() override
    {
        // The burning service's virtual writers of this test's program folder (a blank DVD+RW in
        // E:); its disc images go to "burned\\" there.
        ::SetEnvironmentVariableW(L"FOXSDK_CONFIG", scope.File(L"FoxSDK.ini").c_str());
        RunFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        g_profileManager.SelectProfileByID(10);
        ASSERT_EQ(10, g_profileManager.GetCurrentProfileID());
        g_profileManager.GetCurrentProfile()->m_tvMode.SelectRow(1); // PAL
        g_appSetting.m_nMultiTask = 2;
        g_appSetting.m_bBurnToDvd = 1;
        g_appSetting.m_nWriterIndex = 0;
        g_appSetting.m_nWriteSpeed = -1;
        // The writers are known once the burner's start-up has searched them.
        ASSERT_TRUE(PumpUntil([] { return theBurner.GetDeviceCount() > 0; }));
        const std::wstring clips[] = {encodertest::ClipAvi(), encodertest::ShortClip(), encodertest::ClipMp4()};
        for (int i = 0; i < 3; ++i)
        {
            struCSourceInfo* s = AddProbedSource(clips[i], L"title" + std::to_wstring(i) + L".mpg");
            lengths.push_back(s->m_dDuration);
        }
    }
    void TearDown() override
    {
        RunFixture::TearDown();
        ::SetEnvironmentVariableW(L"FOXSDK_CONFIG", nullptr);
    }
};

TEST_F(DvdRunFixture, ThreeClipsBecomeAPalDvdFolderAndADisc)
{
    ASSERT_TRUE(RunJob()) << Joined(*log);
    EXPECT_TRUE(dlg->m_bAuthorOk);
    EXPECT_TRUE(dlg->m_bBurnOk) << Joined(*log);
    std::string listing;
    const std::vector<double> titles = DvdTitleLengths(scope.File(L"out\\DVD"), &listing);
    ASSERT_EQ(3u, titles.size()) << listing << Joined(*log);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(lengths[i], titles[i], 0.6) << listing;
    EXPECT_NE(std::string::npos, listing.find("Format: PAL")) << listing;
    EXPECT_EQ(std::string::npos, listing.find("Format: NTSC")) << listing;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Exists(std::wstring(dlg->m_sources[i]->m_strOutputPath)));
    std::string discListing;
    EXPECT_EQ(titles, DvdTitleLengths(scope.File(L"burned\\E_disc.iso"), &discListing)) << discListing;
    EXPECT_EQ(L"Mission accomplished!", std::wstring(dlg->FormatJobResultText()));
}

TEST_F(JobFixture, AFailedAuthoringIsReportedKeepsTheFilesAndBurnsNothing)
{
    TaskProfile profile(10, L"dvd");
    g_appSetting.m_bBurnToDvd = 1;
    LogRecorder log;
    // Converted files the engine cannot read: one is no program stream, one is missing.
    AddSource(L"title1")->m_strOutputPath = scope.File(L"out\\title1.mpg").c_str();
    AddSource(L"title2")->m_strOutputPath = scope.File(L"out\\title2.mpg").c_str();
    CreateFolderPath(scope.File(L"out").c_str());
    WriteBytes(scope.File(L"out\\title1.mpg"), 4096);
    dlg->m_nSessionState = 7;
    ::SendMessageW(window, WM_JOB_FINISHED, 0, 0);
    EXPECT_FALSE(dlg->m_bAuthorOk);
    EXPECT_EQ(L"DVD authoring failed. The converted files are kept.", std::wstring(dlg->FormatJobResultText()));
    EXPECT_TRUE(Exists(scope.File(L"out\\title1.mpg")));
    EXPECT_EQ(0u, CountLines(log, L"Begin DVD Burn"));
    EXPECT_EQ(1u, CountLines(log, L"DVD Burn skipped"));
    EXPECT_EQ(1u, CountLines(log, L"[author] DVD authoring failed"));
    EXPECT_EQ(nullptr, g_pProgressWnd);
    EXPECT_TRUE(StartEnabled());
}

// ---- the writer check and the burn's folder gates --------------------------------------------

// Burning over private virtual writers: E holds a blank single-layer DVD+RW (4,482 MB free) and
// writes at 16x, 8x and 4x; F writes DVD-R and DVD+R only and is empty.
struct BurnCheckFixture : JobFixture
{
    burntest::VirtualWriterConfig writers;
    std::unique_ptr<LogRecorder> log;

    void SetUp() override
    {
        // Written before the window starts: its burner thread reads the writers.
        writers.Write({burnertest::kWriterE, burnertest::kWriterF});
        JobFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dlg->m_pBurnerThread != nullptr);
        ASSERT_TRUE(
            PumpUntil([&] { return ::WaitForSingleObject(dlg->m_pBurnerThread->m_hThread, 0) == WAIT_OBJECT_0; }));
        ASSERT_EQ(2, theBurner.GetDeviceCount());
        log.reset(new LogRecorder);
        g_appSetting.m_nWriterIndex = 0;
        g_appSetting.m_nWriteSpeed = -1;
        dlg->m_bDvd9 = 0;
    }
    void TearDown() override
    {
        log.reset();
        JobFixture::TearDown();
    }

    // A writer's tray as the stand-in's configuration gives it: the disc's type, status, used bytes
    // and capacity, and whether the writer answers.
    struct Disc
    {
        const wchar_t* type;
        const wchar_t* status = L"0";
        const wchar_t* usedBytes = L"0";
        const wchar_t* capacityBytes = L"4700372992";
        const wchar_t* ready = L"1";
    };
    void Tray(int device, const Disc& disc)
    {
        writers.Set(device, L"MediumType", disc.type);
        writers.Set(device, L"MediumStatus", disc.status);
        writers.Set(device, L"MediumUsedBytes", disc.usedBytes);
        writers.Set(device, L"MediumCapacityBytes", disc.capacityBytes);
        writers.Set(device, L"Ready", disc.ready);
    }
    bool Logged(const std::wstring& part) const { return CountLines(*log, part) > 0; }
};

TEST_F(BurnCheckFixture, TheWriterCheckRefusesWhatCannotBeBurnedAndAsksBeforeErasing)
{
    const wchar_t* erase = L"The inserted media is rewritable disk, and is not blank!\n"
                           L"The disk would be erased first, and all data will lost. Do you want to Continue?";
    const wchar_t* badSpeed = L"Please select a valid write speeds in profile custumoize dialog and then try again";
    const Disc blank = {L"10"};
    const Disc used = {L"10", L"1", L"104857600"};
    struct Case
    {
        const char* name;
        int writer;
        Disc disc;
        int dualLayer;
        int sizeMB;
        int writeSpeed;
        int answer;
        const wchar_t* text; // empty: no box
        BOOL result;
        int writeSpeedAfter;
        const wchar_t* logged; // a line the check logs, or null
    } cases[] = {
        {"a writer that does not answer",
         0,
         {L"10", L"0", L"0", L"4700372992", L"0"},
         0,
         100,
         -1,
         IDOK,
         L"No DVD Writer detected! Cannot burn DVD Disk!",
         FALSE,
         -1,
         L"PreduceDialog Check Writer ready resault:0"},
        {"no disc",
         0,
         {L"0"},
         0,
         100,
         -1,
         IDOK,
         L"No inserted disk! Please insert writable DVD!",
         FALSE,
         -1,
         L"PreduceDialog Check Writer ready resault:1"},
        {"a closed DVD-R",
         0,
         {L"5", L"2", L"4700000000"},
         0,
         100,
         -1,
         IDOK,
         L"The inserted disk is invalid! Please inserted writable DVD!",
         FALSE,
         -1,
         nullptr},
        {"a used DVD-RW in a writer that cannot erase it",
         1,
         {L"9", L"2", L"104857600"},
         0,
         100,
         -1,
         IDOK,
         L"The inserted media is writable disk, but it is not blank, and is not erasable!\n"
         L"Please Inserted blank writable DVD Disk!",
         FALSE,
         -1,
         nullptr},
        {"a used DVD+RW, erasing refused", 0, used, 0, 100, -1, IDNO, erase, FALSE, -1, nullptr},
        {"a used DVD+RW, erasing accepted", 0, used, 0, 100, -1, IDYES, erase, TRUE, 2, nullptr},
        {"a DVD-9 job on a single-layer disc", 0, blank, 1, 100, -1, IDOK,
         L"Need a DVD9 type writable DVD Disk. The inserted disk is not DVD9 type!", FALSE, -1, nullptr},
        {"a DVD-9 job on a blank DVD+R DL",
         0,
         {L"17", L"0", L"0", L"8547991552"},
         1,
         8000,
         -1,
         0,
         L"",
         TRUE,
         2,
         nullptr},
        {"one MB more than the disc holds", 0, blank, 0, 4483, -1, IDOK,
         L"Inserted dvd disk volume: 4482M is lower then video dvd file volume: 4483M.\n"
         L"So cannot burn. Please remove some file in dvd.",
         FALSE, -1, L"Inserted dvd disk volume:4482M is lower then video dvd file volume:4483M."},
        {"as much as the disc holds", 0, blank, 0, 4482, -1, 0, L"", TRUE, 2, nullptr},
        {"a write speed past the writer's list", 0, blank, 0, 100, 3, IDOK, badSpeed, FALSE, 3,
         L"Invalid write speeds."},
        {"a write speed below the fastest", 0, blank, 0, 100, -2, IDOK, badSpeed, FALSE, -2, L"Invalid write speeds."},
        {"a listed write speed", 0, blank, 0, 100, 1, 0, L"", TRUE, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tray(0, blank);
        Tray(1, Disc{L"0"});
        Tray(c.writer, c.disc);
        g_appSetting.m_nWriterIndex = c.writer;
        g_appSetting.m_nWriteSpeed = c.writeSpeed;
        log->Clear();
        if (c.text[0])
        {
            MessageBoxAnswer answer(c.answer);
            EXPECT_EQ(c.result, dlg->CheckDvdWriter(c.dualLayer, c.sizeMB));
            EXPECT_EQ(c.text, answer.Text());
        }
        else
        {
            EXPECT_EQ(c.result, dlg->CheckDvdWriter(c.dualLayer, c.sizeMB));
            EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
        }
        EXPECT_EQ(c.writeSpeedAfter, g_appSetting.m_nWriteSpeed);
        if (c.logged)
        {
            EXPECT_TRUE(Logged(c.logged)) << Joined(*log);
        }
    }
}

TEST_F(BurnCheckFixture, TheBurnRefusesAFolderTooSmallOrTooLargeForTheDisc)
{
    // The writer does not answer: a folder that passes the gates goes as far as the burn's start,
    // which fails at once, so no disc image of gigabytes is ever written.
    Tray(0, Disc{L"10", L"0", L"0", L"4700372992", L"0"});
    struct Case
    {
        const char* name;
        bool videoTs;          // the folder holds a VIDEO_TS folder
        LONGLONG bytes;        // the size of its one file (sparse)
        int dvd9;              // the disc type the job was set to
        const wchar_t* text;   // the box, after the folder path for the invalid folder; empty: none
        const wchar_t* logged; // null: the folder check's refusal
    } cases[] = {
        {"no VIDEO_TS folder", false, 0, 0, L"VIDEO_TS\\ is Invalid! Please select valid Folder", nullptr},
        {"half a megabyte", true, 512 * 1024, 0,
         L"Selected DVD File System is too small! Please check it and try again.",
         L"Selected DVD File System is too small!"},
        {"4,300 MB for a DVD-5", true, 4300LL * 1024 * 1024, 0,
         L"DVD file volume is over DVD5_SIZE! Please Set target to DVD_9 and burn again.",
         L"Target is DVD_5 DVD Folder space:4300.000000 is over DVD_5 burn quit"},
        {"4,250 MB for a DVD-5", true, 4250LL * 1024 * 1024, 0, L"",
         L"Target is 0, DVD Folder space:4250.000000, burn core:0 writer:0"},
        {"4,300 MB for a DVD-9", true, 4300LL * 1024 * 1024, 1, L"",
         L"Target is 1, DVD Folder space:4300.000000, burn core:0 writer:0"},
        {"8,200 MB for a DVD-9", true, 8200LL * 1024 * 1024, 1,
         L"Selected DVD File size is over DVD9_SIZE! It can not be burned.",
         L"DVD Folder space:8200.000000 is over DVD_9 burn quit"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring folder = scope.File(L"dvd" + std::to_wstring(n++) + L"\\");
        CreateFolderPath((folder + (c.videoTs ? L"VIDEO_TS" : L"AUDIO_TS")).c_str());
        if (c.videoTs) WriteBytes(folder + L"VIDEO_TS\\VTS_01_1.VOB", c.bytes);
        wcscpy(g_appSetting.m_szDvdFolder, folder.c_str());
        dlg->m_bDvd9 = c.dvd9;
        log->Clear();
        if (c.text[0])
        {
            MessageBoxAnswer answer(IDOK);
            EXPECT_FALSE(dlg->BurnDvdFolder());
            EXPECT_EQ(c.videoTs ? std::wstring(c.text) : folder + c.text, answer.Text());
        }
        else
        {
            EXPECT_FALSE(dlg->BurnDvdFolder());
            EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
        }
        EXPECT_TRUE(Logged(c.logged ? std::wstring(c.logged) : L"Check DVD Folder '" + folder + L"VIDEO_TS\\' failed"))
            << Joined(*log);
        // Only a folder that passed every gate reached the burn.
        const bool passed = !c.text[0];
        EXPECT_EQ(passed, Logged(L"Burn DVD Folder '" + folder + L"VIDEO_TS\\' failed")) << Joined(*log);
        EXPECT_EQ(passed, Logged(L"[CFoxBurner]::Burn -> GetMediumInformation failed")) << Joined(*log);
        EXPECT_FALSE(Exists(writers.ImagePath(L'E')));
        EXPECT_EQ(nullptr, g_pProgressWnd);
        ::DeleteFileW((folder + L"VIDEO_TS\\VTS_01_1.VOB").c_str());
    }
}

} // namespace

// ---- the tasks of a job: one refused last, their unfinished names, a stop, the end's texts ------

// Before: a task that was not sent skipped the wait for the conversions under way: as the last of
// the job it ended the job at once, and the lasting conversion failed with it ("its encoder
// process went before it told the end of the conversion").
TEST_F(RunFixture, ATaskNotSentLastLetsTheConversionUnderWayCompleteBeforeTheJobEnds)
{
    g_profileManager.SelectProfileByID(0);
    g_appSetting.m_nMultiTask = 2;
    AddProbedSource(LastingClip(), L"lasting.mp4");
    // A name the code page cannot carry, of a file that is not there: it has no short name to be
    // passed by, so its task is not sent.
    struCSourceInfo* gone = AddSource(L"gone");
    gone->m_strSourcePath = scope.File(L"\u6771\u4eac gone.avi").c_str();

    ASSERT_TRUE(RunJob()) << Joined(*log);
    EXPECT_EQ(1u, CountLines(*log, L"not sent: the input path cannot be passed whole")) << Joined(*log);
    EXPECT_EQ(L"Completed", Status(0)) << Joined(*log);
    EXPECT_EQ(L"Failed", Status(1));
    EXPECT_EQ(L"Files that could not be converted: 1\n\u6771\u4eac gone.avi: no longer exists",
              std::wstring(dlg->FormatJobResultText()));
    EXPECT_EQ(0u, CountLines(*log, L"went before it told the end")) << Joined(*log);
    ProbeResult probe;
    ASSERT_TRUE(encodertest::Probe(std::wstring(dlg->m_sources[0]->m_strOutputPath), probe)) << Joined(*log);
    EXPECT_NEAR(60.0, probe.duration, 1.0);
}

// Before: outputs a.mp4 and b.mp4 of 259 characters were both to be written as "~.mp4" under
// every number: the job started and b.mp4 was refused in its middle.
TEST_F(JobFixture, StartRefusesOutputsTooDeepForUnfinishedNamesOfTheirOwnNamingTheFile)
{
    TaskProfile profile(1);
    const std::wstring folder = MakeFolderOfLength(scope.File(L"out\\"), 254);
    ASSERT_EQ(254u, folder.size());
    wcscpy(g_appSetting.m_szOutputFolder, folder.c_str());
    AddSource(L"a")->m_strOutputPath = (folder + L"a.mp4").c_str();
    AddSource(L"b")->m_strOutputPath = (folder + L"b.mp4").c_str();
    MessageBoxAnswer answer(IDOK);
    dlg->OnStartStop();
    EXPECT_EQ(L"The job cannot start: no free name is left to write this file under while it converts:\n" + folder +
                  L"b.mp4\nThe output folder's path leaves too little room to give each file of the job a name of "
                  L"its own there. Please choose a shorter output folder, or convert fewer files at once, and start "
                  L"again.",
              answer.Text());
    EXPECT_FALSE(g_appSetting.m_bConverting);
    EXPECT_TRUE(StartEnabled());
    EXPECT_EQ(0, dlg->m_encoderPool.GetCount());
    EXPECT_EQ(0u, encodertest::RunningEncoderChildren().size());
}

// Before: the builder picked the first number free on disk, the same for every task of a folder
// that leaves little room; now the number Start gave, unless a file took its name since.
TEST_F(JobFixture, ATaskIsWrittenUnderTheNumberStartGaveItAndStepsPastAFileThatTookItsName)
{
    TaskProfile profile(1);
    // Room for a one-character tag: "~.mp4", "~0.mp4" ... "~z.mp4".
    const std::wstring folder = MakeFolderOfLength(scope.File(L"out\\"), 253);
    wcscpy(g_appSetting.m_szOutputFolder, folder.c_str());
    struCSourceInfo* a = AddSource(L"a");
    struCSourceInfo* b = AddSource(L"b");
    a->m_strOutputPath = (folder + L"a.mp4").c_str();
    b->m_strOutputPath = (folder + L"b.mp4").c_str();
    for (int k = 0; k < 2; ++k)
    {
        dlg->m_sources[k]->m_taskOutputs.strOutput = dlg->m_sources[k]->m_strOutputPath;
        dlg->m_sources[k]->m_nUnfinishedNumber = k;
    }
    EncoderProxyClient client(dlg, 0);
    auto names = [](const struCSourceInfo* s)
    {
        return TaskUnfinishedOutputFiles(s->m_taskOutputs, s->m_nUnfinishedNumber);
    };
    EXPECT_EQ(1, Build(1, client).nUnfinishedNumber);
    EXPECT_EQ(std::vector<CString>{CString((folder + L"~0.mp4").c_str())}, names(b));
    // A file under b's name: the next number whose name is neither a file nor a's.
    WriteBytes(folder + L"~0.mp4", 1);
    EXPECT_EQ(2, Build(1, client).nUnfinishedNumber);
    EXPECT_EQ(std::vector<CString>{CString((folder + L"~1.mp4").c_str())}, names(b));
    EXPECT_EQ(0, Build(0, client).nUnfinishedNumber);
    EXPECT_EQ(std::vector<CString>{CString((folder + L"~.mp4").c_str())}, names(a));
}

namespace
{

// Puts a file under the first row's unfinished name once the encoder has reported its stop, and
// before the job's end runs: a file of someone else's, which the encoder did not make.
WNDPROC g_windowProcBeforeStranger = NULL;
CreelmillDlg* g_strangerDlg = nullptr;
std::wstring g_strangerFile;
LRESULT CALLBACK PutAStrangerBeforeTheEnd(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_JOB_FINISHED && g_strangerFile.empty())
    {
        struCSourceInfo* source = g_strangerDlg->m_sources[0];
        // The report of the stop is a message from the encoder: the window takes it meanwhile.
        if (PumpUntil([&] { return source->m_strStatus == L"Stopped"; }, kHarnessTimeoutMs))
        {
            g_strangerFile = static_cast<LPCTSTR>(
                TaskUnfinishedOutputFiles(source->m_taskOutputs, source->m_nUnfinishedNumber).front());
            WriteBytes(g_strangerFile, 16);
        }
    }
    return ::CallWindowProcW(g_windowProcBeforeStranger, hWnd, message, wParam, lParam);
}

} // namespace

// Before: the job's end removed whatever lay under a stopped row's unfinished names, though its
// encoder had removed what it made when it reported the stop: a file put there since went too.
TEST_F(RunFixture, AStopTheEncoderReportedLeavesAFileItDidNotMake)
{
    g_profileManager.SelectProfileByID(0);
    g_appSetting.m_nMultiTask = 1;
    AddProbedSource(LastingClip(), L"lasting.mp4");
    dlg->m_nSessionState = 7;
    g_strangerDlg = dlg;
    g_strangerFile.clear();
    dlg->OnStartStop();
    ASSERT_TRUE(g_appSetting.m_bConverting);
    ASSERT_TRUE(PumpUntil([&] { return CountLines(*log, L"EncoderProxy: ffmpeg ") > 0; }, kHarnessTimeoutMs))
        << Joined(*log);
    g_windowProcBeforeStranger = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(dlg->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PutAStrangerBeforeTheEnd)));
    dlg->OnStartStop();
    const bool ended = PumpUntil([&] { return !g_appSetting.m_bConverting && StartEnabled(); }, kJobPatienceMs);
    ::SetWindowLongPtrW(dlg->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_windowProcBeforeStranger));
    ASSERT_TRUE(ended) << Joined(*log);
    ASSERT_FALSE(g_strangerFile.empty()) << "the stop was not reported\n" << Joined(*log);
    EXPECT_EQ(L"Stopped", Status(0));
    EXPECT_EQ(1u, CountLines(*log, L"EncoderProxy: conversion stopped")) << Joined(*log);
    EXPECT_TRUE(Exists(g_strangerFile)) << Joined(*log);
    EXPECT_EQ(0u, CountLines(*log, L"Removed the unfinished output")) << Joined(*log);
    ::DeleteFileW(g_strangerFile.c_str());
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(scope.File(L"out")), kHarnessTimeoutMs));
}

// Before: rows dropped during the job stayed ticked and "Ready" after its end, which did not say
// why.
TEST_F(JobFixture, TheEndBoxSaysThatFilesAddedDuringTheJobWaitForStart)
{
    TaskProfile profile(1);
    AddSource(L"a");
    // Dropped while the job ran: two left ticked, one unticked.
    AddSource(L"b");
    AddSource(L"c", FALSE);
    AddSource(L"d");
    struct Row
    {
        const char* name;
        bool stopped, failed;
        int jobRows;
        const wchar_t* text;
        LONG stillAdding = 0; // files of a drop not yet probed
    } rows[] = {
        {"stopped", true, false, 1, L"Mission Stopped\nFiles added during the job, waiting for Start: 2"},
        {"a failed row", false, true, 1,
         L"Files that could not be converted: 1\na.avi: conversion error\nFiles added during the job, waiting for "
         L"Start: 2"},
        {"none added", true, false, 4, L"Mission Stopped"},
        // Before: files still being probed were not counted anywhere.
        {"rows and files still being added", true, false, 1,
         L"Mission Stopped\nFiles added during the job, waiting for Start: 2\nFiles dropped during the job, still "
         L"being added: 3",
         3},
        {"only files still being added", true, false, 4,
         L"Mission Stopped\nFiles dropped during the job, still being added: 1", 1},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        dlg->EnableControls(FALSE);
        g_appSetting.m_bStopRequested = r.stopped;
        dlg->m_nSessionState = 8;
        dlg->m_nJobRowCount = r.jobRows;
        dlg->m_failedRows.clear();
        if (r.failed) dlg->m_failedRows.push_back(0);
        dlg->m_nAddFilesLeft = r.stillAdding;
        MessageBoxAnswer answer(IDOK);
        ::SendMessageW(window, WM_JOB_FINISHED, 0, 0);
        dlg->m_nAddFilesLeft = 0;
        EXPECT_EQ(r.text, answer.Text());
        EXPECT_TRUE(StartEnabled());
    }
}

// Before: the row and the end said "saved as split1300_0.mp4", a name nothing was written under.
TEST_F(JobFixture, ASplitConversionKeptUnderAFreeNameNamesThePiecesWritten)
{
    TaskProfile profile(1);
    const std::wstring out = scope.File(L"out\\");
    ::CreateDirectoryW(out.c_str(), nullptr);
    struCSourceInfo* source = AddSource(L"split1300");
    // 1,300 s in pieces of 600 s: up to four pieces, of which the conversion wrote three.
    source->m_taskOutputs.strOutput = source->m_strOutputPath;
    source->m_taskOutputs.nSplitSeconds = 600;
    source->m_taskOutputs.dLengthSeconds = 1300;
    source->m_nUnfinishedNumber = 0;
    const std::vector<CString> unfinished = TaskUnfinishedOutputFiles(source->m_taskOutputs, 0);
    ASSERT_EQ(4u, unfinished.size());
    for (int piece = 0; piece < 3; ++piece) WriteBytes(static_cast<LPCTSTR>(unfinished[piece]), 1024);
    WriteBytes(out + L"split1300_1.mp4", 7); // the file that took the first piece's name
    ASSERT_TRUE(dlg->KeepWorkUnderFreeName(source));
    for (const wchar_t* piece : {L"split1300_0_1.mp4", L"split1300_0_2.mp4", L"split1300_0_3.mp4"})
        EXPECT_TRUE(Exists(out + piece)) << piece;
    CUGCell status;
    dlg->m_fileGrid.GetCell(CCellTypeGrid::COL_STATUS, 0, &status);
    EXPECT_STREQ(L"Completed, saved as split1300_0_1.mp4 ... split1300_0_3.mp4", status.GetLabel());
    EXPECT_EQ(L"Another file took the output name while converting; the converted file was kept under the next "
              L"free name:\nsplit1300_1.mp4 ... split1300_3.mp4 -> split1300_0_1.mp4 ... split1300_0_3.mp4",
              std::wstring(dlg->FormatJobResultText()));
}
