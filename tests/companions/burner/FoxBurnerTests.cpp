// The burning service over the SDK stand-in: writers, disc information, burning, aborting,
// erasing, failure logs and the progress messages its notify window receives.
#include "BurnTestFixture.h"
#include "dvd/FoxBurner.h"

#include "core/BurnProgressText.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/Utilities.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "companions/burner/VirtualWriters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace burntest;

// Calls the SDK callbacks of a burner as the SDK's threads would.
struct FoxBurnerCallbackAccess
{
    // Runs the callback on the calling thread, so its direct effects on the burner are complete on
    // return; the notifications it posts still need pumping. The last argument is how the static
    // callback finds its burner.
    static void Progress(CFoxBurner& burner, float percent)
    {
        CFoxBurner::OnProgress(percent, 100.0f, 100.0f, 0, 0, 0, 0, &burner);
    }
    static void BurnDone(CFoxBurner& burner, const wchar_t* error) { CFoxBurner::OnBurnDone(error, &burner); }
    static void EraseDone(CFoxBurner& burner, const wchar_t* error) { CFoxBurner::OnEraseDone(error, &burner); }
    static void VerifyDone(CFoxBurner& burner, int errors) { CFoxBurner::OnVerifyDone(errors, &burner); }
    static void StartVerify(CFoxBurner& burner) { CFoxBurner::OnStartVerify(&burner); }
};

namespace
{

using burnertest::kWriterE;
using burnertest::kWriterF;

// Works on a copy, so the shared writer descriptions stay unchanged and calls can be nested to set
// several keys. An existing key is replaced in place, and a new one is appended.
std::vector<std::wstring> With(std::vector<std::wstring> device, const std::wstring& key, const std::wstring& value)
{
    // The "=" is part of the comparison, so a key does not match a longer key that merely starts
    // with the same letters.
    for (std::wstring& line : device)
        if (line.compare(0, key.size() + 1, key + L"=") == 0)
        {
            line = key + L"=" + value;
            return device;
        }
    device.push_back(key + L"=" + value);
    return device;
}

// Log lines of the service, with the job state at the moment each was written.
struct LogCapture
{
    // Guards the lines and states, since the service can log from SDK callback threads while a
    // test searches them.
    std::mutex lock;
    std::vector<std::wstring> lines;
    // Runs parallel to the lines: entry i is the job state when line i was written.
    std::vector<int> states;
    CFoxBurner* burner = nullptr;

    bool Contains(const std::wstring& text)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const std::wstring& line : lines)
            if (line.find(text) != std::wstring::npos) return true;
        return false;
    }
    // Gives the state at the first matching line, or -1 if there is none. A line written while no
    // burner was set also holds -1.
    int StateAt(const std::wstring& text)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::wstring::npos) return states[i];
        return -1;
    }
    // Each case sees only its own lines (an erase before a burn logs the same reports).
    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.clear();
        states.clear();
    }
};
LogCapture g_log;

// The program's log, seen by the tests: each line with the job state when it was written.
class BurnerLogSink : public CLogSink
{
public:
    void WriteLogLine(int nLevel, LPCTSTR lpszText) override;
};

void BurnerLogSink::WriteLogLine(int, LPCTSTR text)
{
    // Both vectors grow under one lock, so their indexes stay in step for StateAt.
    std::lock_guard<std::mutex> guard(g_log.lock);
    g_log.lines.push_back(text);
    g_log.states.push_back(g_log.burner ? g_log.burner->GetJobState() : -1);
}

// What the notify window received.
struct Received
{
    std::vector<std::wstring> texts;
    // Has the same index as the texts: both grow once per progress message. No lock is needed,
    // because the window procedure runs on the thread that created the window.
    std::vector<int> percents;
    std::vector<std::vector<std::wstring>> deviceLists;
    // Called while the message is being dispatched, which can be inside a running Burn or
    // EraseDisc. That is how a test acts in the middle of a job.
    std::function<void(int, const std::wstring&)> onProgress;
};
Received g_received;

// The notify window (the tests' host window) hands its two notifications here.
void NoteNotification(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_BURN_PROGRESS)
    {
        // The message carries its text through wParam and its percent through lParam. The text is
        // taken here once and then used for both the record and the hook.
        CString text = TakeBurnProgressText(wParam);
        g_received.texts.push_back((LPCTSTR)text);
        g_received.percents.push_back((int)lParam);
        // Runs after the record is stored, so a hook that looks at the received texts finds the
        // current one.
        if (g_received.onProgress) g_received.onProgress((int)lParam, (LPCTSTR)text);
    }
    else if (message == WM_BURN_DEVICE_LIST)
    {
        CStringList* pNames = reinterpret_cast<CStringList*>(wParam);
        std::vector<std::wstring> names;
        for (POSITION pos = pNames->GetHeadPosition(); pos != NULL;) names.push_back((LPCTSTR)pNames->GetNext(pos));
        // The receiver owns the posted list and must free it after copying the names.
        delete pNames;
        g_received.deviceLists.push_back(names);
    }
}

class FoxBurnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_program = testsupport::MakeTempFolder(L"burnprog");
        // The trailing backslash belongs to the folder value. Failure logs then land in the "log"
        // folder below it, where LogFiles looks.
        SetAppFolderForTesting((m_program + L"\\").c_str());
        m_work = testsupport::MakeTempFolder(L"burnwork");
        // The log is global and outlives each fixture, so it is emptied before the sink starts to
        // feed it.
        g_log.Clear();
        CLog::Instance().RegisterSink(&m_logSink);
        g_log.burner = &m_burner;
        m_window = std::make_unique<testsupport::HostWindow>(testsupport::HostOptions().Popup().At(0, 0, 10, 10));
        ASSERT_NE(nullptr, m_window->m_hWnd);
        m_window->onMessage = NoteNotification;
        // The window must exist and have its handler before the burner can post to it; otherwise
        // early notifications would be missed.
        m_burner.SetNotifyWindow(m_window.get());
    }

    void TearDown() override
    {
        // The order matters from here on: the burner stops first, then messages already posted are
        // handled while the window still exists, and only then is the window destroyed. Handling
        // them also frees any device list they carry.
        if (m_initialised) m_burner.UninitBurner();
        testsupport::PumpPending();
        m_window.reset();
        // Also drops the progress hook, which may hold references to locals of the test that has
        // just ended.
        g_received = Received();
        g_log.burner = nullptr;
        // The sink is a member of this fixture, so the log must let go of it before the fixture is
        // destroyed.
        CLog::Instance().UnregisterSink(&m_logSink);
        SetAppFolderForTesting(nullptr);
        testsupport::DeleteFolder(m_work);
        testsupport::DeleteFolder(m_program);
    }

    // Brings the burner to a state where rows can be selected. A failed ASSERT here leaves only
    // this function, not the test that called it.
    void Start(const std::vector<std::vector<std::wstring>>& devices)
    {
        m_config.Write(devices);
        ASSERT_EQ(1, m_burner.InitBurner(5));
        // Set only after a successful start, so TearDown does not shut down a burner that never
        // came up.
        m_initialised = true;
        m_burner.SearchDevice();
        // The device list comes as a window message, so it is seen only once messages are pumped.
        ASSERT_TRUE(testsupport::PumpUntil([] { return !g_received.deviceLists.empty(); }));
    }

    // Authors nothing: a small valid DVD-Video folder, ready for the service (its VIDEO_TS path).
    std::wstring Folder(int sectors) { return MakeDvdFolder(m_work + L"\\dvd", sectors) + L"\\"; }

    // Returns -1 if the folder cannot be added, which keeps that apart from the 0 of a failed
    // burn.
    int BurnFolder(const std::wstring& videoTs, const wchar_t* label = L"Reelmill")
    {
        if (!m_burner.AddFolder(videoTs.c_str())) return -1;
        // Must follow AddFolder, which sets the disc folder back to "\"; a name given earlier
        // would be lost.
        m_burner.SetDiscFolder(_T("VIDEO_TS"));
        m_burner.SetVolumeLabel(label);
        m_burner.SetCurSelWriteSpeed(0);
        return m_burner.Burn();
    }

    std::vector<std::wstring> LogFiles()
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((m_program + L"\\log\\*.txt").c_str(), &data);
        // The log folder may not exist when no burn has failed, and that counts as no logs.
        if (find == INVALID_HANDLE_VALUE) return names;
        do names.push_back(data.cFileName);
        while (FindNextFileW(find, &data));
        FindClose(find);
        return names;
    }

    // Declared before the burner, so it is built first and destroyed last; the environment setting
    // and INI file are there for the burner's whole life.
    VirtualWriterConfig m_config;
    CFoxBurner m_burner;
    BurnerLogSink m_logSink;
    std::unique_ptr<testsupport::HostWindow> m_window;
    std::wstring m_program;
    std::wstring m_work;
    // A test that shuts the burner down itself must clear this, or TearDown would do it a second
    // time.
    bool m_initialised = false;
};

TEST_F(FoxBurnerTest, SearchReportsEveryWriterAndSelectsByRow)
{
    Start({kWriterE, kWriterF});
    ASSERT_EQ(1u, g_received.deviceLists.size());
    // Rows follow the order of the devices in the configuration, which is what lets a row number
    // select a writer.
    std::vector<std::wstring> expected = {L"E: VIRTUAL DVD-RW VW2400", L"F: OTHER DVD+R VW1600"};
    EXPECT_EQ(expected, g_received.deviceLists[0]);
    EXPECT_EQ(2, m_burner.GetDeviceCount());
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::InitBurner -> Initialize successful;\n"));
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner] Begin Get DVD Writer Info.\n"));
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::SearchDevice -> GetDevices successful;\n"));
    EXPECT_EQ(CString(_T("VQ Software")), m_burner.GetVolumeLabel());

    m_burner.SetCurrentDevice(1);
    EXPECT_EQ(L'F', m_burner.GetDeviceLetter());
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner] SetCurrentDevice: index:1, name:F.\n"));
    m_burner.SetCurrentDevice(2); // the row equal to the count selects row 0
    EXPECT_EQ(L'E', m_burner.GetDeviceLetter());
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner] SetCurrentDevice iIndex:2 output range, deviceNumber:2.\n"));

    // A failing SDK call is logged with its code and the SDK's text.
    m_burner.SetCurrentDevice(0);
    m_config.Set(0, L"FailFunctions", L"GetMaxReadSpeed");
    m_burner.SearchDevice();
    struBurnerDiscInfo info;
    m_burner.GetDeviceDiscInfo(&info);
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::GetDeviceDiscInfo -> GetMaxReadSpeed failed, errCode=0X1017, "
                               L"chError = Failure configured for this device.;\n"));
    EXPECT_EQ(CString(_T("N/A")), info.m_strMaxReadSpeed); // the fill stopped there
    // A completed query reports an empty drive as "No Medium", so "No Disk" shows that the medium
    // was not reached.
    EXPECT_EQ(CString(_T("No Disk")), info.m_strMedium);
}

TEST_F(FoxBurnerTest, DiscInformationForMediaTypesAndStates)
{
    struct Case
    {
        int device;
        const wchar_t* type;
        const wchar_t* status;
        // Kept as text because it goes straight into the INI file.
        const wchar_t* used;
        const wchar_t* medium;
        BOOL present, writable, erasable, dualLayer, blank;
    };
    // Each row pairs a medium with the flags expected from it. Erasable depends on the disc and
    // the writer together: type 9 is erasable in device 0 but not in device 1. Blank follows the
    // used size, not the status: 52428 bytes are 0.05 MB, so that disc counts as blank even with
    // status 2.
    const Case cases[] = {
        {0, L"0", L"0", L"0", L"No Medium", 0, 0, 0, 0, 0},
        {0, L"6", L"0", L"0", L"DVD+R", 1, 1, 0, 0, 1},
        {0, L"5", L"1", L"1048576000", L"DVD-R", 1, 0, 0, 0, 0},
        {0, L"5", L"2", L"4700000000", L"DVD-R", 1, 0, 0, 0, 0},
        {0, L"10", L"0", L"0", L"DVD+RW", 1, 1, 1, 0, 1},
        {0, L"10", L"1", L"104857600", L"DVD+RW", 1, 1, 1, 0, 0},
        {0, L"10", L"2", L"52428", L"DVD+RW", 1, 1, 1, 0, 1}, // under 0.1 MB counts as blank
        {0, L"9", L"2", L"104857600", L"DVD-RW Sequential", 1, 1, 1, 0, 0},
        {1, L"9", L"2", L"104857600", L"DVD-RW Sequential", 1, 1, 0, 0, 0}, // the writer has no DVD-RW
        {0, L"17", L"0", L"0", L"DVD+R DL", 1, 1, 0, 1, 1},
        {0, L"15", L"2", L"8000000000", L"DVD-R DL", 1, 0, 0, 1, 0},
        {0, L"16", L"1", L"104857600", L"DVD+RW DL", 1, 1, 1, 1, 0},
        {1, L"16", L"1", L"104857600", L"DVD+RW DL", 1, 1, 0, 1, 0}, // the writer has no DVD+RW
        {0, L"7", L"1", L"104857600", L"DVD-RAM", 1, 1, 1, 0, 0},
    };
    Start({kWriterE, kWriterF});
    for (const Case& c : cases)
    {
        m_config.Set(c.device, L"MediumType", c.type);
        m_config.Set(c.device, L"MediumStatus", c.status);
        m_config.Set(c.device, L"MediumUsedBytes", c.used);
        // Types 15, 16 and 17 get the dual-layer capacity. Type 10 fails on its second digit, and
        // a one-digit type such as 5 fails on the first.
        m_config.Set(c.device, L"MediumCapacityBytes",
                     c.type[0] == L'1' && c.type[1] >= L'5' ? L"8547991552" : L"4700372992");
        m_burner.SetCurrentDevice(c.device);
        struBurnerDiscInfo info;
        ASSERT_EQ(1, m_burner.GetDeviceDiscInfo(&info));
        SCOPED_TRACE(testing::Message() << "device " << c.device << ", type " << c.type << ", status " << c.status);
        EXPECT_EQ(CString(c.medium), info.m_strMedium);
        EXPECT_EQ(c.present, info.m_bMediumPresent);
        EXPECT_EQ(c.writable, info.m_bWritable);
        EXPECT_EQ(c.erasable, info.m_bErasable);
        EXPECT_EQ(c.dualLayer, info.m_bDualLayerMedium);
        EXPECT_EQ(c.blank, info.m_bBlank);
    }

    // Device, speeds and capacities of a blank DVD+RW in E.
    m_config.Set(0, L"MediumType", L"10");
    m_config.Set(0, L"MediumStatus", L"0");
    m_config.Set(0, L"MediumUsedBytes", L"0");
    m_config.Set(0, L"MediumCapacityBytes", L"4700372992");
    m_burner.SetCurrentDevice(0);
    struBurnerDiscInfo info;
    m_burner.GetDeviceDiscInfo(&info);
    EXPECT_EQ(CString(_T("E DVD-RW VW2400 VIRTUAL 1.00")), info.m_strDevice);
    // 16X matches the 22160 that the burn test sees for row 0: 22160 / 1385 = 16, with 1385 KB/s
    // as single DVD speed.
    EXPECT_EQ(CString(_T("16.00X")), info.m_strMaxReadSpeed);
    ASSERT_EQ(3, info.m_writeSpeeds.GetCount());
    EXPECT_EQ(CString(_T("16.00X")), info.m_writeSpeeds.GetHead());
    EXPECT_EQ(CString(_T("4.00X")), info.m_writeSpeeds.GetTail());
    EXPECT_TRUE(info.m_bDvdR && info.m_bDvdRW && info.m_bDvdRDL && info.m_bDvdPlusR && info.m_bDvdPlusRW &&
                info.m_bDvdPlusRDL);
    // 4700372992 / 1048576 is 4482.625. The text keeps two decimals, and the number below keeps
    // only the whole megabytes.
    EXPECT_EQ(CString(_T("4482.62 MB")), info.m_strFreeSize);
    EXPECT_EQ(4482, info.m_nFreeMB);
    EXPECT_EQ(CString(_T("0.00 MB")), info.m_strUsedSize);

    // F: a writer of -R and +R only, with no disc: one speed row "N/A".
    m_config.Set(1, L"MediumType", L"0");
    m_burner.SetCurrentDevice(1);
    // The same structure is filled again on purpose: a single speed row afterwards also shows that
    // the three rows of E were cleared.
    m_burner.GetDeviceDiscInfo(&info);
    EXPECT_EQ(CString(_T("F DVD+R VW1600 OTHER 2.10")), info.m_strDevice);
    ASSERT_EQ(1, info.m_writeSpeeds.GetCount());
    EXPECT_EQ(CString(_T("N/A")), info.m_writeSpeeds.GetHead());
    EXPECT_TRUE(info.m_bDvdR && !info.m_bDvdRW && !info.m_bDvdRDL && info.m_bDvdPlusR && !info.m_bDvdPlusRW &&
                !info.m_bDvdPlusRDL);
}

TEST_F(FoxBurnerTest, BurningWritesTheFolderWithProgressRisingToTheEnd)
{
    Start({With(kWriterE, L"WriteKBps", L"1500")}); // 2.4 MB take well over a second
    std::wstring videoTs = Folder(1200);
    m_burner.SetCurrentDevice(0);
    // Burn returns when the job has ended, so the result can be read at once. Notifications may
    // still be queued, hence the pumping before the texts are checked.
    ASSERT_EQ(1, BurnFolder(videoTs, L"Summer 2024"));
    EXPECT_TRUE(m_burner.GetJobOk());
    ASSERT_TRUE(testsupport::PumpUntilIdle());

    std::string volume;
    std::vector<std::string> onDisc = ListImage(m_config.ImagePath(L'E'), &volume);
    // The trailing backslash is cut because ListFolder adds its own. Names and sizes of the lists
    // are compared, not file contents.
    EXPECT_EQ(ListFolder(videoTs.substr(0, videoTs.size() - 1), "/VIDEO_TS"), onDisc);
    // VIDEO_TS and VTS_01_0 each have an IFO and a BUP file, and the VOB makes five.
    EXPECT_EQ(5u, onDisc.size());
    EXPECT_EQ("Summer 2024", volume);

    ASSERT_GE(g_received.texts.size(), 3u);
    EXPECT_EQ(L"Starting Burn...", g_received.texts.front());
    EXPECT_EQ(0, g_received.percents.front());
    EXPECT_EQ(L"Burn Done", g_received.texts.back());
    // The writing texts: whole percents rising, one post per percent, ending at 100 %.
    int last = 0;
    size_t writing = 0;
    for (size_t i = 0; i < g_received.texts.size(); ++i)
    {
        const std::wstring& text = g_received.texts[i];
        if (text.rfind(L"Writing Data / Total time: ", 0) != 0) continue;
        ++writing;
        // Strictly greater, so a second post for the same whole percent would fail here.
        EXPECT_GT(g_received.percents[i], last) << text;
        last = g_received.percents[i];
        // The fixed "0" before the last digit requires the burn to stay under ten seconds; 2400 KB
        // at 1500 KB/s take about 1.6.
        EXPECT_NE(std::wstring::npos, text.find(L"; Elapsed Time: 00:00:0")) << text;
        EXPECT_NE(std::wstring::npos, text.find(L"; Finished: ")) << text;
    }
    EXPECT_GE(writing, 3u);
    EXPECT_EQ(100, last);
    // The last text is "Burn Done", so the final progress report is the one before it.
    EXPECT_EQ(L"Finished: 100.00%", g_received.texts[g_received.texts.size() - 2].substr(
                                        g_received.texts[g_received.texts.size() - 2].rfind(L"Finished: ")));
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::Burn -> SetBurnSpeed to 22160.\n"));
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::GetCurSelWriteSpeed, get index:0, speed:22160.\n"));
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner] Burn Done Event Callback, successful.\n"));
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner] Got Finalize Event Callback.\n"));
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner] Burn File Event Callback, File:"));
    // The job state was "burning" before the SDK's first report came in.
    EXPECT_EQ(BURNER_JOB_BURNING, g_log.StateAt(L"[CFoxBurner] Info Text Event Callback"));
    EXPECT_EQ(BURNER_JOB_IDLE, m_burner.GetJobState());
    // A log file is left only by a failed job.
    EXPECT_TRUE(LogFiles().empty());
}

TEST_F(FoxBurnerTest, AbortDuringBurnEndsItAndLeavesAFailureLog)
{
    // 2400 KB at 200 KB/s would take about 12 seconds, so finishing in under 10 shows that the
    // abort cut the burn short.
    Start({With(kWriterE, L"WriteKBps", L"200")});
    std::wstring videoTs = Folder(1200);
    m_burner.SetCurrentDevice(0);
    int aborts = 0;
    // Runs from the message handling inside Burn, which has not returned yet. The counter is
    // captured by reference, so the hook must not outlive this test.
    g_received.onProgress = [&](int percent, const std::wstring&)
    {
        if (percent >= 3 && aborts == 0)
        {
            // Counted before the call, so a notification handled within Abort could not start
            // another round.
            ++aborts;
            EXPECT_EQ(1, m_burner.Abort());
            EXPECT_EQ(BURNER_JOB_ABORTED, m_burner.GetJobState());
            EXPECT_EQ(1, m_burner.Abort()); // already aborted
        }
    };
    DWORD start = GetTickCount();
    EXPECT_EQ(0, BurnFolder(videoTs));
    EXPECT_LT(GetTickCount() - start, 10000u);
    EXPECT_EQ(1, aborts);
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::Abort -> Abort successful;\n"));
    // The double full stop is expected: the engine's text ends with one and the log line adds its
    // own.
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner] Burn Done Event Callback, failed, error:Aborted by the user..\n"));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(L"Burn Done With Errors, Aborted by the user.", g_received.texts.back());
    EXPECT_FALSE(g_log.Contains(L"The abort was the program's own")) << "the user aborted";
    // An aborted burn must not leave an image behind.
    EXPECT_FALSE(testsupport::FileExists(m_config.ImagePath(L'E')));
    std::vector<std::wstring> logs = LogFiles();
    ASSERT_EQ(1u, logs.size());
    EXPECT_EQ(L"_0.txt", logs[0].substr(logs[0].size() - 6));
    std::string saved = ReadText(m_program + L"\\log\\" + logs[0]);
    EXPECT_NE(std::string::npos, saved.find("Aborted by the user."));
    EXPECT_EQ(0, m_burner.Abort()); // nothing runs any more
}

TEST_F(FoxBurnerTest, FailedBurnsLeaveNumberedLogsNamedByDate)
{
    Start({With(kWriterE, L"BurnError", L"Write error at sector 77.")});
    std::wstring videoTs = Folder(100);
    m_burner.SetCurrentDevice(0);
    EXPECT_EQ(0, BurnFolder(videoTs));
    std::vector<std::wstring> logs = LogFiles();
    // The date and time take 19 characters and "_0.txt" takes 6, which gives 25.
    ASSERT_EQ(1u, logs.size());
    // "2024_01_31_23_59_59_0.txt"
    ASSERT_EQ(25u, logs[0].size());
    EXPECT_EQ(L"_0.txt", logs[0].substr(19));
    for (int i : {4, 7, 10, 13, 16}) EXPECT_EQ(L'_', logs[0][i]);
    EXPECT_TRUE(g_log.Contains(L"Burn Done Event Callback, failed, error:Write error at sector 77..\n"));

    // The next failure within the same second takes the next number: stand in for the seconds
    // the second burn may take by occupying their "_0" names.
    SYSTEMTIME now;
    // Local time is used because the log names are built from it. It passes through the file time
    // conversion and back unchanged, with no time zone shift.
    GetLocalTime(&now);
    FILETIME fileTime;
    SystemTimeToFileTime(&now, &fileTime);
    std::vector<std::wstring> stamps;
    // The second burn may end in a later second than the first, so 30 seconds are covered. If it
    // took longer, its name could be free again and the search for "_1" would fail.
    for (int second = 0; second < 30; ++second)
    {
        ULARGE_INTEGER t;
        t.LowPart = fileTime.dwLowDateTime;
        t.HighPart = fileTime.dwHighDateTime;
        // File times count in units of 100 ns, so 10000000 is one second. Adding here carries over
        // into minutes, hours and days, which adding to wSecond would not.
        t.QuadPart += (ULONGLONG)second * 10000000ULL;
        FILETIME later = {t.LowPart, t.HighPart};
        SYSTEMTIME st;
        FileTimeToSystemTime(&later, &st);
        wchar_t stamp[64];
        swprintf(stamp, 64, L"%04d_%02d_%02d_%02d_%02d_%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                 st.wSecond);
        stamps.push_back(stamp);
        std::wstring zero = m_program + L"\\log\\" + stamp + L"_0.txt";
        // A log that the first burn left is kept; it occupies its name just as well.
        if (!testsupport::FileExists(zero)) testsupport::WriteFileBytes(zero, "taken");
    }
    EXPECT_EQ(0, BurnFolder(videoTs));
    bool foundOne = false;
    // Which second the burn ended in is not known, so a "_1" file for any of them will do.
    for (const std::wstring& stamp : stamps)
        foundOne = foundOne || testsupport::FileExists(m_program + L"\\log\\" + stamp + L"_1.txt");
    EXPECT_TRUE(foundOne);
}

TEST_F(FoxBurnerTest, RewritableDiscWithDataIsErasedFirstWhenAutoEraseIsOn)
{
    Start({kWriterE});
    // Set after Start: the burner must take the medium from the current configuration, not from
    // what it found when searching.
    m_config.Set(0, L"MediumStatus", L"1");
    m_config.Set(0, L"MediumUsedBytes", L"209715200");
    std::wstring videoTs = Folder(200);
    m_burner.SetCurrentDevice(0);
    ASSERT_EQ(1, BurnFolder(videoTs));
    EXPECT_EQ(1, m_burner.m_bAutoErase);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_FALSE(g_received.texts.empty());
    EXPECT_EQ(L"Erasing...", g_received.texts.front());
    EXPECT_TRUE(g_log.Contains(L"AutoErase:1.\n"));
    EXPECT_TRUE(g_log.Contains(L"context:Erasing the medium before writing..\n"));
    EXPECT_EQ(5u, ListImage(m_config.ImagePath(L'E')).size());
    // The disc held 200 MB before. The new content is about 0.4 MB, so a lower value shows that
    // the old data was erased and not added to.
    EXPECT_LT(_wtof(m_config.Get(0, L"MediumUsedBytes").c_str()), 209715200.0);

    // An empty disc: no auto-erase, "Starting Burn...".
    m_config.Set(0, L"MediumStatus", L"0");
    m_config.Set(0, L"MediumUsedBytes", L"0");
    // Without this, front() would still be "Erasing..." from the first burn.
    g_received.texts.clear();
    ASSERT_EQ(1, BurnFolder(videoTs));
    EXPECT_EQ(0, m_burner.m_bAutoErase);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(L"Starting Burn...", g_received.texts.front());
}

TEST_F(FoxBurnerTest, EraseEmptiesTheDiscAndAbortDoesNotApply)
{
    // An erase of 1.5 seconds leaves room for a progress report at 20 % or above before it ends.
    Start({With(kWriterE, L"EraseMs", L"1500")});
    m_config.Set(0, L"MediumStatus", L"1");
    m_config.Set(0, L"MediumUsedBytes", L"104857600");
    m_burner.SetCurrentDevice(0);
    // -1 means not tried yet. Abort itself gives 0 here, so the hook calls it once and the check
    // below can tell the two apart.
    int abortResult = -1;
    g_received.onProgress = [&](int percent, const std::wstring&)
    {
        if (percent >= 20 && abortResult == -1)
        {
            abortResult = m_burner.Abort();
            // A refused abort must leave the state alone, or the erase would be reported as
            // aborted.
            EXPECT_EQ(BURNER_JOB_ERASING, m_burner.GetJobState());
        }
    };
    ASSERT_EQ(1, m_burner.EraseDisc());
    EXPECT_EQ(0, abortResult);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(L"Erasing...", g_received.texts.front());
    bool eraseText = false;
    for (const std::wstring& text : g_received.texts)
        eraseText = eraseText || text.rfind(L"Erase DiscTotal Time: ", 0) == 0;
    EXPECT_TRUE(eraseText);
    EXPECT_EQ(L"Erase Done", g_received.texts.back());
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::EraseDisc -> SetBurnSpeed to Max.\n"));
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner] Erase Done Event Callback, successful.\n"));
    struBurnerDiscInfo info;
    m_burner.GetDeviceDiscInfo(&info);
    EXPECT_TRUE(info.m_bBlank);
    EXPECT_EQ(CString(_T("0.00 MB")), info.m_strUsedSize);
}

TEST_F(FoxBurnerTest, ASilentWriterDoesNotHoldTheProgramForEver)
{
    // The inner call sets the speed and the outer one adds the stall, so the writer starts
    // normally and then goes silent.
    Start({With(With(kWriterE, L"WriteKBps", L"500"), L"StallAt", L"5")});
    // Must be set before the burn. The messages below give whole seconds, so 1500 ms appears as "1
    // s".
    m_burner.SetWaitLimit(1500);
    std::wstring videoTs = Folder(1200);
    m_burner.SetCurrentDevice(0);
    DWORD start = GetTickCount();
    EXPECT_EQ(0, BurnFolder(videoTs));
    EXPECT_LT(GetTickCount() - start, 15000u);
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::Burn, no report from the burning engine for 1 s, abort.\n"));
    EXPECT_EQ(1u, LogFiles().size());
    // The engine reports its abort as the user's; the program says the abort was its own, and why.
    EXPECT_TRUE(
        g_log.Contains(L"[CFoxBurner] The abort was the program's own: the writer made no progress for 1 s.\n"));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    // The window gets the program's own reason in place of the engine's text, so the user is not
    // told of an abort they did not ask for.
    EXPECT_EQ(L"Burn Done With Errors, the writer made no progress for 1 s", g_received.texts.back());
}

TEST_F(FoxBurnerTest, LabelAndFolderSettings)
{
    Start({kWriterE});
    m_burner.SetVolumeLabel(CString(_T('L'), 128));
    // A label of 128 characters is cut to 127, not refused.
    EXPECT_EQ(127, m_burner.GetVolumeLabel().GetLength());
    m_burner.SetVolumeLabel(_T("Short"));
    EXPECT_EQ(CString(_T("Short")), m_burner.GetVolumeLabel());
    m_burner.SetDiscFolder(_T("VIDEO_TS"));
    EXPECT_EQ(CString(_T("VIDEO_TS")), m_burner.GetDiscFolder());
    std::wstring videoTs = Folder(10);
    ASSERT_EQ(1, m_burner.AddFolder(videoTs.c_str()));
    // AddFolder goes back to the root after using the disc folder, so each folder needs its name
    // set anew.
    EXPECT_EQ(CString(_T("\\")), m_burner.GetDiscFolder());
    EXPECT_EQ(0, m_burner.AddFolder((m_work + L"\\missing").c_str()));
    // A folder that does not exist is refused when it is added, before any burn starts.
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::AddFolder -> AddDir failed, errCode=0X1010"));
    m_burner.SetCurSelWriteSpeed(7);
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::SetCurSelWriteSpeed, index:7.\n"));
}

TEST_F(FoxBurnerTest, ShutdownRemovesTheCallbacks)
{
    Start({kWriterE});
    EXPECT_EQ(1, m_burner.UninitBurner());
    // Tells TearDown that the shutdown is already done.
    m_initialised = false;
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::RestoreEvents -> SetEraseDoneEventCallback successful;\n"));
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::UninitBurner -> DeInitialize successful;\n"));
    // Null handles show that the shutdown left no stale event behind to wait on.
    EXPECT_EQ(nullptr, m_burner.m_hBurnEvent);
    EXPECT_EQ(nullptr, m_burner.m_hEraseEvent);
    // The program's own instance exists before anything starts.
    EXPECT_EQ(BURNER_JOB_IDLE, theBurner.GetJobState());
    EXPECT_EQ(CString(_T("\\")), theBurner.m_strDiscFolder);
}

TEST_F(FoxBurnerTest, ProgressReportsFollowTheWholePercent)
{
    Start({kWriterE});
    typedef FoxBurnerCallbackAccess SDK;
    // The state, percent and start time are set by hand, since no real job runs here and the
    // callback computes its text from them.
    m_burner.m_nJobState = BURNER_JOB_BURNING;
    m_burner.m_nPercent = 0;
    // The extra half second keeps the elapsed time at 10 whole seconds even if the calls below
    // take a moment.
    m_burner.m_nStartClock = clock() - 10 * CLOCKS_PER_SEC - CLOCKS_PER_SEC / 2; // 10.5 s ago
    SDK::Progress(m_burner, 0.5f); // right after the start: below 1 % posts nothing
    SDK::Progress(m_burner, 10.3f);
    SDK::Progress(m_burner, 10.9f); // the same whole percent: no second post
    SDK::Progress(m_burner, 0.4f);  // below 1 % after a higher value: stored as 1 %
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_EQ(2u, g_received.texts.size());
    // The total is worked out from whole numbers: 10 s at 10 % give 100 s, or 00:01:40. The text
    // still shows the exact 10.30 %.
    EXPECT_EQ(L"Writing Data / Total time: 00:01:40; Elapsed Time: 00:00:10; Finished: 10.30%", g_received.texts[0]);
    EXPECT_EQ(10, g_received.percents[0]);
    // 0.4 % is counted as 1 %, so 10 s give 1000 s, or 00:16:40. This also avoids a division by
    // zero.
    EXPECT_EQ(L"Writing Data / Total time: 00:16:40; Elapsed Time: 00:00:10; Finished: 0.40%", g_received.texts[1]);
    EXPECT_EQ(1, g_received.percents[1]);

    // Erasing has its own text; other states keep the text.
    m_burner.m_nJobState = BURNER_JOB_ERASING;
    SDK::Progress(m_burner, 50.0f);
    m_burner.m_nJobState = BURNER_JOB_FINALIZING;
    // Finalizing has no text of its own, so the erase text is posted again while the percent moves
    // on to 60.
    SDK::Progress(m_burner, 60.0f);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_EQ(4u, g_received.texts.size());
    // 10 s at 50 % give a total of 20 s.
    EXPECT_EQ(L"Erase DiscTotal Time: 00:00:20; Elapsed Time: 00:00:10; Finished: 50.00%", g_received.texts[2]);
    EXPECT_EQ(g_received.texts[2], g_received.texts[3]);
    EXPECT_EQ(60, g_received.percents[3]);
    EXPECT_EQ(CString(g_received.texts[3].c_str()), m_burner.GetProgressText());

    // Verification texts.
    SDK::StartVerify(m_burner);
    EXPECT_EQ(BURNER_JOB_VERIFYING, m_burner.GetJobState());
    SDK::VerifyDone(m_burner, 3);
    SDK::VerifyDone(m_burner, 0);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    // Four progress posts and three from verification; neither result of VerifyDone replaces the
    // other.
    ASSERT_EQ(7u, g_received.texts.size());
    EXPECT_EQ(L"Start Verify...", g_received.texts[4]);
    EXPECT_EQ(L"Verify find 3 error.", g_received.texts[5]);
    EXPECT_EQ(L"Verify successful.", g_received.texts[6]);
    EXPECT_EQ(100, g_received.percents[6]);
}

TEST_F(FoxBurnerTest, DoneReportsSetTheRightEvent)
{
    Start({kWriterE});
    typedef FoxBurnerCallbackAccess SDK;
    struct Case
    {
        int state;
        bool erase;
        const wchar_t* error;
        bool burnEvent, eraseEvent;
        BOOL ok;
        const wchar_t* text;
    };
    // Burn reports set the burn event and erase reports the erase event, with one exception: a
    // burn report during an erase sets neither, so it cannot release a wait for the erase. An
    // erase report sets its event even in the idle state.
    const Case cases[] = {
        {BURNER_JOB_BURNING, false, nullptr, true, false, 1, L"Burn Done"},
        {BURNER_JOB_FINALIZING, false, L"", true, false, 1, L"Burn Done"},
        {BURNER_JOB_ABORTED, false, L"Aborted", true, false, 0, L"Burn Done With Errors, Aborted"},
        {BURNER_JOB_VERIFYING, false, nullptr, true, false, 1, L"Burn Done"},
        {BURNER_JOB_ERASING, false, nullptr, false, false, 1, L"Burn Done"},
        {BURNER_JOB_ERASING, true, nullptr, false, true, 1, L"Erase Done"},
        {BURNER_JOB_IDLE, true, L"Medium lost", false, true, 0, L"Erase Done With Errors, Medium lost"},
    };
    for (const Case& c : cases)
    {
        // Both events are reset for each row, so a signal left by the row before cannot pass for
        // this one.
        ResetEvent(m_burner.m_hBurnEvent);
        ResetEvent(m_burner.m_hEraseEvent);
        m_burner.m_nJobState = c.state;
        // An arbitrary marker: the final message must carry the percent reached before the report,
        // while the stored percent goes back to 0.
        m_burner.m_nPercent = 42;
        if (c.erase)
            SDK::EraseDone(m_burner, c.error);
        else
            SDK::BurnDone(m_burner, c.error);
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.erase ? " erase" : " burn"));
        // A timeout of 0 only polls the event, so a missing signal fails the check instead of
        // hanging the test.
        EXPECT_EQ(c.burnEvent, WaitForSingleObject(m_burner.m_hBurnEvent, 0) == WAIT_OBJECT_0);
        EXPECT_EQ(c.eraseEvent, WaitForSingleObject(m_burner.m_hEraseEvent, 0) == WAIT_OBJECT_0);
        EXPECT_EQ(c.ok, m_burner.GetJobOk());
        EXPECT_EQ(0, (int)m_burner.m_nPercent);
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        ASSERT_FALSE(g_received.texts.empty());
        EXPECT_EQ(c.text, g_received.texts.back());
        EXPECT_EQ(42, g_received.percents.back());
    }
}

TEST_F(FoxBurnerTest, AFailedStartRestoresTheJobStateAndNeverWaits)
{
    // The failure list takes several names separated by commas, so starting a burn and starting an
    // erase both fail.
    Start({With(kWriterE, L"FailFunctions", L"Burn,Erase")});
    std::wstring videoTs = Folder(20);
    m_burner.SetCurrentDevice(0);
    // One limit covers both calls. A job that never started sends no done report, so waiting for
    // its event would run into the limit.
    DWORD start = GetTickCount();
    EXPECT_EQ(0, BurnFolder(videoTs));
    // The state must be idle again at once, or the service would look busy with a job that does
    // not exist.
    EXPECT_EQ(BURNER_JOB_IDLE, m_burner.GetJobState());
    EXPECT_EQ(0, m_burner.EraseDisc());
    EXPECT_EQ(BURNER_JOB_IDLE, m_burner.GetJobState());
    EXPECT_LT(GetTickCount() - start, 10000u);
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::Burn -> Burn failed, errCode=0X1017"));
    EXPECT_TRUE(g_log.Contains(L"[CFoxBurner]::EraseDisc -> Erase failed, errCode=0X1017"));
    EXPECT_TRUE(LogFiles().empty()); // nothing ran, so the SDK has no job log to leave
}

} // namespace
