// The burning SDK stand-in on its own: devices, media, burning a real image, abort, erase, failures.
#include "BurnTestFixture.h"
#include "support/MessagePump.h"
#include "companions/burner/FoxSDK.h"
#include "companions/burner/ShellJob.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using namespace burntest;

namespace
{

// Baseline device of most tests: an empty rewritable disc in a working writer. The tests read type
// 10 back as DVD+RW and expect all 4700372992 bytes free, so changing a value here moves their
// expected numbers.
const std::vector<std::wstring> kWriterE = {L"Letter=E",
                                            L"Vendor=VIRTUAL",
                                            L"Product=DVD-RW VW2400",
                                            L"Revision=1.00",
                                            L"Capabilities=DVD-R,DVD-RW,DVD-R DL,DVD+R,DVD+RW,DVD+R DL",
                                            L"MaxReadKBps=22160",
                                            L"WriteSpeeds=16,8,4",
                                            L"MediumType=10",
                                            L"MediumStatus=0",
                                            L"MediumUsedBytes=0",
                                            L"MediumCapacityBytes=4700372992"};
// Second writer with an empty tray. It has no status, size or read speed keys; the speeds test
// adds the medium keys it needs while the SDK is running.
const std::vector<std::wstring> kWriterF = {
    L"Letter=F",         L"Vendor=OTHER", L"Product=DVD-R VW1600", L"Revision=2.10", L"Capabilities=DVD-R,DVD+R",
    L"WriteSpeeds=16,8", L"MediumType=0"};
// A device description with one key set (replaced when present).
std::vector<std::wstring> With(std::vector<std::wstring> device, const std::wstring& key, const std::wstring& value)
{
    // The device comes in by value, so the shared constants stay as they are. The comparison takes
    // in the "=", so a key matches only in full and not as the start of a longer one.
    // MediumCapacityBytes is replaced in its place in kWriterE, while WriteKBps, which is absent
    // there, goes to the end.
    for (std::wstring& line : device)
        if (line.compare(0, key.size() + 1, key + L"=") == 0)
        {
            line = key + L"=" + value;
            return device;
        }
    device.push_back(key + L"=" + value);
    return device;
}

// Writer=0 keeps this drive out of the device list when only writers are asked for.
const std::vector<std::wstring> kReaderG = {L"Letter=G", L"Vendor=VIRTUAL", L"Product=DVD-ROM", L"Writer=0"};

// What the SDK reported through its callbacks during one job.
struct Events
{
    // Guards the strings and vectors below while a job runs. Once jobDone has been seen the tests
    // read them without it, because "job done" is the last report of a job.
    std::mutex lock;
    std::vector<std::wstring> sequence;
    std::vector<float> percents;
    std::vector<std::wstring> infos;
    std::vector<std::wstring> files;
    // Shared by burn and erase. Empty means the job ended without an error.
    std::wstring doneError;
    std::atomic<bool> done{false};
    // The flag WaitDone polls. A test that runs a second job must set it back to false first.
    std::atomic<bool> jobDone{false};

    void Add(const std::wstring& what)
    {
        std::lock_guard<std::mutex> guard(lock);
        sequence.push_back(what);
    }
};

void FOXSDK_CALL OnFinalize(void* user) { static_cast<Events*>(user)->Add(L"finalize"); }
void FOXSDK_CALL OnBurnDone(const wchar_t* error, void* user)
{
    Events* events = static_cast<Events*>(user);
    {
        std::lock_guard<std::mutex> guard(events->lock);
        // The SDK passes null for success, and a wstring must not be built from null, so null is
        // stored as an empty string.
        events->doneError = error ? error : L"";
    }
    // Add takes the same mutex, which is not recursive, so the block above has to release it
    // first; calling Add inside that block would deadlock.
    events->Add(L"burn done");
    events->done = true;
}
void FOXSDK_CALL OnEraseDone(const wchar_t* error, void* user)
{
    Events* events = static_cast<Events*>(user);
    {
        std::lock_guard<std::mutex> guard(events->lock);
        events->doneError = error ? error : L"";
    }
    events->Add(L"erase done");
    events->done = true;
}
void FOXSDK_CALL OnJobDone(void* user)
{
    Events* events = static_cast<Events*>(user);
    events->Add(L"job done");
    // Set after the entry is added, so a test that sees the flag also finds "job done" in the
    // sequence.
    events->jobDone = true;
}
void FOXSDK_CALL OnProgress(float percent, float, float, double, double, int32_t, int32_t, void* user)
{
    Events* events = static_cast<Events*>(user);
    std::lock_guard<std::mutex> guard(events->lock);
    events->percents.push_back(percent);
}
void FOXSDK_CALL OnInfo(const wchar_t* text, int32_t, void* user)
{
    Events* events = static_cast<Events*>(user);
    std::lock_guard<std::mutex> guard(events->lock);
    events->infos.push_back(text);
}
void FOXSDK_CALL OnStartVerify(void* user) { static_cast<Events*>(user)->Add(L"start verify"); }
void FOXSDK_CALL OnVerifyDone(int32_t errors, void* user)
{
    // The error count becomes part of the entry, so a verify without differences must read exactly
    // "verify done 0".
    static_cast<Events*>(user)->Add(L"verify done " + std::to_wstring(errors));
}
void FOXSDK_CALL OnBurnFile(const wchar_t* file, void* user)
{
    Events* events = static_cast<Events*>(user);
    std::lock_guard<std::mutex> guard(events->lock);
    events->files.push_back(file);
}

// Holds one SDK session per test. Start writes the device configuration, initialises the SDK,
// creates a project and points the callbacks at m_events; a test then adds folders, calls Prepare
// and Burn, and waits for the job-done callback. The SDK is reached through free functions, so its
// state belongs to the process and TearDown has to end the session before the next test starts
// one.
class FoxSdkTest : public ::testing::Test
{
protected:
    void SetUp() override { m_work = testsupport::MakeTempFolder(L"sdkwork"); }
    void TearDown() override
    {
        // Ends the session while m_events still exists, since the callbacks hold its address, and
        // before the source files of a project are deleted.
        DeInitialize();
        testsupport::DeleteFolder(m_work);
    }

    // An ASSERT in here leaves only this helper, not the calling test, and needs a void return
    // type. After a failed Start the test body therefore runs on, and later failures may just
    // follow from the first.
    void Start(const std::vector<std::vector<std::wstring>>& devices, int projectType = BS_BURNER_VIDEODVD)
    {
        // Written before Initialize, so that the session begins with these devices.
        m_config.Write(devices);
        ASSERT_EQ(BS_SDK_ERROR_NO, Initialize(L"tests", 0, 1));
        ASSERT_EQ(BS_SDK_ERROR_NO, SetLanguage(L"Default", L"Burning.lng"));
        ASSERT_EQ(BS_SDK_ERROR_NO, CreateProject(projectType, -1));
        // Each callback gets &m_events as its user pointer and casts it back to Events*, so no
        // other type may be passed here.
        ASSERT_EQ(BS_SDK_ERROR_NO, SetFinalizeEventCallback(OnFinalize, &m_events));
        ASSERT_EQ(BS_SDK_ERROR_NO, SetBurnDoneEventCallback(OnBurnDone, &m_events));
        ASSERT_EQ(BS_SDK_ERROR_NO, SetEraseDoneEventCallback(OnEraseDone, &m_events));
        ASSERT_EQ(BS_SDK_ERROR_NO, SetJobDoneEventCallback(OnJobDone, &m_events));
        ASSERT_EQ(BS_SDK_ERROR_NO, SetProcessEventCallback(OnProgress, &m_events));
        ASSERT_EQ(BS_SDK_ERROR_NO, SetInfoTextEventCallback(OnInfo, 0, &m_events));
        ASSERT_EQ(BS_SDK_ERROR_NO, SetBurnFileEventCallback(OnBurnFile, &m_events));
        ASSERT_EQ(BS_SDK_ERROR_NO, SetStartVerifyEventCallback(OnStartVerify, &m_events));
        ASSERT_EQ(BS_SDK_ERROR_NO, SetVerifyDoneEventCallback(OnVerifyDone, &m_events));
    }

    void SetLabelAndOptions(const wchar_t* label, uint8_t autoErase)
    {
        SOptions options;
        // SetOptions takes the whole structure, so the current options are read first; otherwise
        // the fields not set here would be handed over uninitialised.
        ASSERT_EQ(BS_SDK_ERROR_NO, GetOptions(&options));
        wcscpy(options.chVolumeLabel, label);
        options.bAutoErase = autoErase;
        ASSERT_EQ(BS_SDK_ERROR_NO, SetOptions(options));
    }

    int32_t AddFolder(const std::wstring& folder)
    {
        // Zeroed first so that fields not named below do not carry random values. The path
        // pointers refer to the caller's string, which lives through the AddDir call.
        SDirToAdd dir = {};
        dir.lpszSourceDirPath = folder.c_str();
        dir.lpszDestinationPath = L"\\";
        dir.lpszFileSpecification = L"*";
        dir.nFileAttributes = 0x3F;
        dir.bRecursive = 1;
        dir.nSavePath = BS_SAVE_FOLDER;
        // Returns the SDK code instead of asserting, so that a failure stops the test itself and
        // not just this helper.
        return AddDir(dir);
    }

    bool WaitDone(DWORD ms = testsupport::kHarnessTimeoutMs)
    {
        // Pumps messages until the job-done callback has run or the time is up. A timeout gives
        // false, so callers wrap this in ASSERT_TRUE before they read the events.
        return testsupport::PumpUntil([&] { return m_events.jobDone.load(); }, ms);
    }

    SMediumInfo Medium()
    {
        SMediumInfo info = {};
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // If the call fails, the test gets the failure and goes on with the structure as it
        // stands.
        EXPECT_EQ(BS_SDK_ERROR_NO, GetMediumInformation(BS_CURRENT_DEVICE, &info));
        return info;
    }

    // Set and Get address a device by its position in the list given to Start, from 0, while
    // ImagePath goes by drive letter.
    VirtualWriterConfig m_config;
    Events m_events;
    std::wstring m_work;
};

TEST_F(FoxSdkTest, DevicesAreListedFromTheConfiguration)
{
    Start({kWriterE, kWriterF, kReaderG});
    uint8_t ready = 0;
    ASSERT_EQ(BS_SDK_ERROR_NO, IsDeviceReady(BS_CURRENT_DEVICE, &ready));
    EXPECT_EQ(1, ready);
    ASSERT_EQ(BS_SDK_ERROR_NO, RescanDevices());
    wchar_t names[BS_MAX_DEVICES][BS_DEVICE_NAME_BYTES / sizeof(wchar_t)] = {};
    int32_t count = 0;
    // The last argument 1 includes drives that cannot write. The list keeps the order of the
    // configuration, and each name is letter, colon, vendor and product.
    ASSERT_EQ(BS_SDK_ERROR_NO, GetDevices(names, &count, 1));
    ASSERT_EQ(3, count);
    EXPECT_STREQ(L"E: VIRTUAL DVD-RW VW2400", names[0]);
    EXPECT_STREQ(L"F: OTHER DVD-R VW1600", names[1]);
    EXPECT_STREQ(L"G: VIRTUAL DVD-ROM", names[2]);
    ASSERT_EQ(BS_SDK_ERROR_NO, GetDevices(names, &count, 0));
    EXPECT_EQ(2, count); // writers only

    wchar_t device[30] = {};
    // In: the size of the buffer in characters. Out: the length without the terminator, so "E:"
    // gives 2.
    int32_t length = 30;
    ASSERT_EQ(BS_SDK_ERROR_NO, GetBurnDevice(device, &length));
    EXPECT_EQ(2, length);
    EXPECT_STREQ(L"E:", device);
    ASSERT_EQ(BS_SDK_ERROR_NO, SetBurnDevice(L'F'));
    // Room for 8, 16 and 4 characters plus the terminator.
    wchar_t vendor[9], product[17], revision[5];
    ASSERT_EQ(BS_SDK_ERROR_NO, GetDeviceInformation(BS_CURRENT_DEVICE, vendor, product, revision));
    EXPECT_STREQ(L"OTHER", vendor);
    EXPECT_STREQ(L"DVD-R VW1600", product);
    EXPECT_STREQ(L"2.10", revision);
    EXPECT_EQ(BS_SDK_ERROR_NO_DEVICE, SetBurnDevice(L'Q'));

    int32_t handle = 0;
    // Neither 0 nor 1, so the check below passes only if the call really wrote its answer.
    uint8_t supported = 9;
    ASSERT_EQ(BS_SDK_ERROR_NO, GetDeviceCapabilitiesHandle(BS_CURRENT_DEVICE, &handle));
    // The two mask arguments are separate sets of capabilities; each call asks for one bit in one
    // of them and leaves the other 0.
    ASSERT_EQ(BS_SDK_ERROR_NO, AnalyseDeviceCapability(handle, 0x200000, 0, &supported));
    EXPECT_EQ(1, supported);
    ASSERT_EQ(BS_SDK_ERROR_NO, AnalyseDeviceCapability(handle, 0x400000, 0, &supported));
    EXPECT_EQ(0, supported);
    ASSERT_EQ(BS_SDK_ERROR_NO, AnalyseDeviceCapability(handle, 0, 0x2000, &supported));
    EXPECT_EQ(0, supported);
}

TEST_F(FoxSdkTest, SpeedsAndMediumFollowTheTray)
{
    Start({kWriterE, kWriterF});
    SSpeed speeds[BS_MAX_SPEEDS];
    // Goes in as the room in the array and comes back as the number of speeds, so it has to be set
    // again before the next call.
    int32_t count = BS_MAX_SPEEDS;
    ASSERT_EQ(BS_SDK_ERROR_NO, GetPossibleBurnSpeeds(BS_CURRENT_DEVICE, speeds, &count));
    ASSERT_EQ(3, count);
    EXPECT_FLOAT_EQ(16.0f, speeds[0].fSpeed);
    // Speeds come back in the order of WriteSpeeds, here 16,8,4, so index 2 is the 4x entry.
    EXPECT_EQ(16 * BS_DVD_1X_KBPS, speeds[0].nSpeedKBps);
    EXPECT_EQ(4 * BS_DVD_1X_KBPS, speeds[2].nSpeedKBps);
    int32_t read = 0;
    float factor = 0;
    ASSERT_EQ(BS_SDK_ERROR_NO, GetMaxReadSpeed(BS_CURRENT_DEVICE, &read));
    ASSERT_EQ(BS_SDK_ERROR_NO, ConvertSpeedFromKBPerSec(read, &factor));
    // MaxReadKBps is 22160, and 22160 / 16 = 1385 kB per second for 1x. The tolerance allows for a
    // 1x value that is rounded slightly differently.
    EXPECT_NEAR(16.0f, factor, 0.01f);

    SMediumInfo info = Medium();
    EXPECT_STREQ(L"DVD+RW", info.chMediumType);
    EXPECT_EQ(BS_MEDIUM_DVDPLUSRW, info.wMediumTypeCode);
    // Free space is capacity less used bytes, and nothing is used yet.
    EXPECT_DOUBLE_EQ(4700372992.0, info.dMediumFreeSize);

    // The empty tray of F: no medium, no speeds; a disc put in is seen at once.
    ASSERT_EQ(BS_SDK_ERROR_NO, SetBurnDevice(L'F'));
    info = Medium();
    EXPECT_STREQ(BS_NDEF, info.chMediumType);
    count = BS_MAX_SPEEDS;
    ASSERT_EQ(BS_SDK_ERROR_NO, GetPossibleBurnSpeeds(BS_CURRENT_DEVICE, speeds, &count));
    EXPECT_EQ(0, count);
    // Index 1 is F. The configuration changes under the running SDK, and no RescanDevices is
    // needed before the next query.
    m_config.Set(1, L"MediumType", L"5");
    m_config.Set(1, L"MediumStatus", L"2");
    m_config.Set(1, L"MediumUsedBytes", L"1000000");
    info = Medium();
    EXPECT_STREQ(L"DVD-R", info.chMediumType);
    EXPECT_EQ(BS_DISC_STATUS_COMPLETE, info.nMediumStatus);
    EXPECT_DOUBLE_EQ(1000000.0, info.dMediumUsedSize);
    EXPECT_DOUBLE_EQ(0.0, info.dMediumFreeSize); // a closed write-once disc

    // A medium sized by its free bytes.
    m_config.Set(1, L"MediumType", L"6");
    m_config.Set(1, L"MediumStatus", L"0");
    m_config.Set(1, L"MediumUsedBytes", L"0");
    m_config.Set(1, L"MediumFreeBytes", L"123456789");
    info = Medium();
    EXPECT_STREQ(L"DVD+R", info.chMediumType);
    EXPECT_DOUBLE_EQ(123456789.0, info.dMediumFreeSize);
    // F has no capacity key, so the capacity follows from the free bytes: 0 used + 123456789 free.
    EXPECT_DOUBLE_EQ(123456789.0, info.dMediumCapacity);
}

TEST_F(FoxSdkTest, BurnWritesTheFolderAsDiscImageWithRisingProgress)
{
    Start({kWriterE});
    std::wstring video = MakeDvdFolder(m_work + L"\\movie", 600);
    SetLabelAndOptions(L"My Holiday", 0);
    ASSERT_EQ(BS_SDK_ERROR_NO, ClearAll());
    // The trailing backslash is deliberate coverage: other tests pass the same kind of path
    // without one, and both forms must work.
    ASSERT_EQ(BS_SDK_ERROR_NO, AddFolder(video + L"\\"));
    ASSERT_EQ(BS_SDK_ERROR_NO, SetBurnSpeed(BS_CURRENT_DEVICE, 8 * BS_DVD_1X_KBPS));
    ASSERT_EQ(BS_SDK_ERROR_NO, Prepare());
    ASSERT_EQ(BS_SDK_ERROR_NO, Burn());
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(L"", m_events.doneError);
    // The whole sequence is compared, so an additional, missing or reordered report fails the
    // test.
    std::vector<std::wstring> expected = {L"finalize", L"burn done", L"job done"};
    EXPECT_EQ(expected, m_events.sequence);
    ASSERT_FALSE(m_events.percents.empty());
    EXPECT_FLOAT_EQ(100.0f, m_events.percents.back());
    // Equal neighbours are allowed; progress may stand still but must not go back.
    for (size_t i = 1; i < m_events.percents.size(); ++i) EXPECT_LE(m_events.percents[i - 1], m_events.percents[i]);
    // One report for each file, matching the five files found in the image below.
    EXPECT_EQ(5u, m_events.files.size());

    std::string volume;
    std::vector<std::string> onDisc = ListImage(m_config.ImagePath(L'E'), &volume);
    EXPECT_EQ(ListFolder(video, "/VIDEO_TS"), onDisc);
    EXPECT_EQ(5u, onDisc.size());
    EXPECT_EQ("My Holiday", volume);

    SMediumInfo info = Medium();
    // 600 sectors of 2048 bytes are 1228800 bytes of title data; the other files and the file
    // system come on top, hence greater than.
    EXPECT_GT(info.dMediumUsedSize, 600.0 * 2048);
    EXPECT_EQ(BS_DISC_STATUS_COMPLETE, info.nMediumStatus);
    EXPECT_EQ(L"2", m_config.Get(0, L"MediumStatus")); // the medium's state outlives the process
}

TEST_F(FoxSdkTest, AbortStopsTheBurnAndReportsThroughBurnDone)
{
    Start({With(kWriterE, L"WriteKBps", L"100")}); // 100 kB per second: 2.4 MB take about 25 s
    std::wstring video = MakeDvdFolder(m_work + L"\\movie", 1200);
    SetLabelAndOptions(L"Slow", 0);
    ASSERT_EQ(BS_SDK_ERROR_NO, AddFolder(video));
    ASSERT_EQ(BS_SDK_ERROR_NO, Prepare());
    // A prepared project is not yet a job, so there is nothing to abort.
    EXPECT_EQ(BS_SDK_ERROR_NO_JOB, Abort());
    ASSERT_EQ(BS_SDK_ERROR_NO, Burn());
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            // The job is still running here, so the progress callback may be adding to the vector
            // at the same moment.
            std::lock_guard<std::mutex> guard(m_events.lock);
            return !m_events.percents.empty() && m_events.percents.back() > 1.0f;
        },
        testsupport::kHarnessTimeoutMs));
    // A second Burn is refused while the first runs, and the first goes on undisturbed.
    EXPECT_EQ(BS_SDK_ERROR_BUSY, Burn());
    ASSERT_EQ(BS_SDK_ERROR_NO, Abort());
    ASSERT_TRUE(WaitDone(testsupport::kHarnessTimeoutMs));
    EXPECT_LT(m_events.percents.back(), 100.0f);
    EXPECT_EQ(L"Aborted by the user.", m_events.doneError);
    // No "finalize": the abort came while data was still being written. An aborted job still ends
    // with both done reports, so a waiting caller is released.
    std::vector<std::wstring> expected = {L"burn done", L"job done"};
    EXPECT_EQ(expected, m_events.sequence);
    // Neither the image nor its .part file may remain, and the medium must still count as empty.
    EXPECT_FALSE(testsupport::FileExists(m_config.ImagePath(L'E')));
    EXPECT_FALSE(testsupport::FileExists(m_config.ImagePath(L'E') + L".part"));
    EXPECT_DOUBLE_EQ(0.0, Medium().dMediumUsedSize);
}

TEST_F(FoxSdkTest, MediumStatesDecideWhetherABurnMayStart)
{
    struct Case
    {
        const wchar_t* type;
        const wchar_t* status;
        const wchar_t* used;
        uint8_t autoErase;
        int32_t expected;
    };
    // Auto-erase is on in the rows for write-once and read-only discs to show that it does not
    // make them writable; it is off for the DVD+RW, where it would let the burn start.
    const Case cases[] = {
        {L"5", L"2", L"1000000", 1, BS_SDK_ERROR_MEDIUM_NOT_WRITABLE}, // a full DVD-R
        {L"10", L"1", L"1000000", 0, BS_SDK_ERROR_MEDIUM_NOT_BLANK},   // DVD+RW with data, no auto-erase
        {L"4", L"2", L"1000000", 1, BS_SDK_ERROR_MEDIUM_NOT_WRITABLE}, // DVD-ROM
        {L"0", L"0", L"0", 1, BS_SDK_ERROR_NO_MEDIUM},
    };
    Start({kWriterE});
    std::wstring video = MakeDvdFolder(m_work + L"\\movie", 20);
    // Added once: a refused burn leaves the project in place, so each pass only prepares it again.
    ASSERT_EQ(BS_SDK_ERROR_NO, AddFolder(video));
    for (const Case& c : cases)
    {
        m_config.Set(0, L"MediumType", c.type);
        m_config.Set(0, L"MediumStatus", c.status);
        m_config.Set(0, L"MediumUsedBytes", c.used);
        SetLabelAndOptions(L"X", c.autoErase);
        // Prepare succeeds even without a medium; the state of the disc is judged by Burn.
        ASSERT_EQ(BS_SDK_ERROR_NO, Prepare());
        EXPECT_EQ(c.expected, Burn()) << c.type << L"/" << c.status;
    }
    // These refusals come back as the return value of Burn, so no job begins and no callback runs.
    EXPECT_TRUE(m_events.sequence.empty());
}

TEST_F(FoxSdkTest, AutoEraseEmptiesARewritableDiscBeforeWriting)
{
    Start({kWriterE});
    std::wstring video = MakeDvdFolder(m_work + L"\\movie", 50);
    // The same status that is refused as not blank when auto-erase is off.
    m_config.Set(0, L"MediumStatus", L"1");
    m_config.Set(0, L"MediumUsedBytes", L"3000000");
    SetLabelAndOptions(L"Again", 1);
    ASSERT_EQ(BS_SDK_ERROR_NO, AddFolder(video));
    ASSERT_EQ(BS_SDK_ERROR_NO, Prepare());
    ASSERT_EQ(BS_SDK_ERROR_NO, Burn());
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(L"", m_events.doneError);
    bool erased = false;
    // Other info texts may arrive as well, so the message is looked for among all of them.
    for (const std::wstring& info : m_events.infos) erased = erased || info == L"Erasing the medium before writing.";
    EXPECT_TRUE(erased);
    SMediumInfo medium = Medium();
    // 50 sectors are 102400 bytes plus overhead. Staying below the old 3000000 shows that the used
    // size was replaced and not added to.
    EXPECT_LT(medium.dMediumUsedSize, 3000000.0);
    EXPECT_GT(medium.dMediumUsedSize, 50.0 * 2048);
}

TEST_F(FoxSdkTest, EraseEmptiesTheVirtualMedium)
{
    Start({kWriterE});
    std::wstring video = MakeDvdFolder(m_work + L"\\movie", 30);
    ASSERT_EQ(BS_SDK_ERROR_NO, AddFolder(video));
    ASSERT_EQ(BS_SDK_ERROR_NO, Prepare());
    ASSERT_EQ(BS_SDK_ERROR_NO, Burn());
    ASSERT_TRUE(WaitDone());
    ASSERT_TRUE(testsupport::FileExists(m_config.ImagePath(L'E')));
    // Without this reset WaitDone would return at once on the flag left by the burn. The lists are
    // cleared so that the checks below see only the erase.
    m_events.jobDone = false;
    m_events.sequence.clear();
    m_events.percents.clear();
    ASSERT_EQ(BS_SDK_ERROR_NO, Erase(1, 1));
    ASSERT_TRUE(WaitDone());
    std::vector<std::wstring> expected = {L"erase done", L"job done"};
    EXPECT_EQ(expected, m_events.sequence);
    EXPECT_EQ(L"", m_events.doneError);
    // Erasing reports through the same progress callback as burning.
    EXPECT_FLOAT_EQ(100.0f, m_events.percents.back());
    EXPECT_FALSE(testsupport::FileExists(m_config.ImagePath(L'E')));
    SMediumInfo medium = Medium();
    EXPECT_EQ(BS_DISC_STATUS_EMPTY, medium.nMediumStatus);
    EXPECT_DOUBLE_EQ(0.0, medium.dMediumUsedSize);

    // A write-once disc cannot be erased.
    m_config.Set(0, L"MediumType", L"5");
    EXPECT_EQ(BS_SDK_ERROR_MEDIUM_NOT_ERASABLE, Erase(1, 1));
}

TEST_F(FoxSdkTest, ConfiguredFailuresAndTheLog)
{
    // BurnError makes a started burn fail with the given text; FailFunctions makes the named SDK
    // function return the injected error.
    Start({With(With(kWriterE, L"BurnError", L"Write error at sector 1234."), L"FailFunctions",
                L"GetDeviceInformation")});
    wchar_t vendor[9], product[17], revision[5];
    EXPECT_EQ(BS_SDK_ERROR_INJECTED, GetDeviceInformation(BS_CURRENT_DEVICE, vendor, product, revision));
    std::wstring video = MakeDvdFolder(m_work + L"\\movie", 40);
    ASSERT_EQ(BS_SDK_ERROR_NO, AddFolder(video));
    ASSERT_EQ(BS_SDK_ERROR_NO, Prepare());
    // Burn itself still succeeds. The configured error belongs to the job and arrives through the
    // burn-done callback.
    ASSERT_EQ(BS_SDK_ERROR_NO, Burn());
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(L"Write error at sector 1234.", m_events.doneError);
    EXPECT_FALSE(testsupport::FileExists(m_config.ImagePath(L'E')));

    wchar_t text[2048];
    int32_t size = 2048;
    ASSERT_EQ(BS_SDK_ERROR_NO, GetText(BS_SDK_ERROR_NO_MEDIUM, text, &size));
    EXPECT_STREQ(L"No medium in the device.", text);
    std::wstring logPath = m_work + L"\\sdk.txt";
    ASSERT_EQ(BS_SDK_ERROR_NO, SaveLogToFile(logPath.c_str()));
    std::string log = ReadText(logPath);
    EXPECT_NE(std::string::npos, log.find("Write error at sector 1234."));
    // The log holds the calls made as well as the errors of jobs.
    EXPECT_NE(std::string::npos, log.find("AddDir("));
}

TEST_F(FoxSdkTest, AnImageLargerThanTheMediumIsRefused)
{
    Start({With(kWriterE, L"MediumCapacityBytes", L"500000")});
    std::wstring video = MakeDvdFolder(m_work + L"\\movie", 400); // 800 kB of title VOB
    ASSERT_EQ(BS_SDK_ERROR_NO, AddFolder(video));
    ASSERT_EQ(BS_SDK_ERROR_NO, Prepare());
    // 400 sectors are 819200 bytes against a capacity of 500000. Unlike an unsuitable medium, this
    // is not refused by the return value: the job starts and reports the lack of space at its end.
    ASSERT_EQ(BS_SDK_ERROR_NO, Burn());
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(L"Not enough space on the medium.", m_events.doneError);
}

// The work folders of processes that ended without letting the SDK go (killed) are removed at the
// next start, judged by their process, never by their age: a live process's folder stays. A link
// in a removed folder (a burn's stage links the project's files) goes without the file it names.
TEST_F(FoxSdkTest, AStartRemovesOnlyTheWorkFoldersOfProcessesThatAreGone)
{
    wchar_t tempPath[MAX_PATH] = {};
    // The path ends with a backslash, so the folder names below are appended directly. A return of
    // 0 means failure.
    ASSERT_GT(::GetTempPathW(MAX_PATH, tempPath), 0u);
    const std::wstring temp = tempPath;
    const std::wstring own = std::to_wstring(::GetCurrentProcessId());
    // A process number that none has, by name and tick count (as earlier versions named them) and
    // by name and creation time; this process's number with another creation time (the number
    // taken again by a later process).
    const std::wstring gone[] = {temp + L"FoxSDK_4294967292_131000000000000000", temp + L"FoxSDK_4294967292_4242",
                                 temp + L"FoxSDK_" + own + L"_131000000000000000"};
    // This process's number with a tick count: it was made by this process or one before it, and
    // this one lives.
    const std::wstring live = temp + L"FoxSDK_" + own + L"_4242";
    // CreateDirectoryW fails if the folder already exists, so leftovers of an earlier run stop the
    // test here; the clean-up at the end prevents that.
    for (const std::wstring& folder : gone) ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(live.c_str(), nullptr));
    // A killed burn's files, with its stage of links.
    for (const wchar_t* file : {L"\\job.sh", L"\\out.txt", L"\\err.txt"})
        ASSERT_TRUE(testsupport::WriteFileBytes(gone[0] + file, "x"));
    // CreateDirectoryW makes one level only, so the parent comes first.
    ASSERT_TRUE(::CreateDirectoryW((gone[0] + L"\\stage").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((gone[0] + L"\\stage\\VIDEO_TS").c_str(), nullptr));
    // Lies outside the folders to be removed, so it can only be harmed through the link.
    const std::wstring users = m_work + L"\\VTS_01_1.VOB";
    ASSERT_TRUE(testsupport::WriteFileBytes(users, "the user's file"));
    const std::wstring link = gone[0] + L"\\stage\\VIDEO_TS\\VTS_01_1.VOB";
    // The link is made by the Linux ln, which needs Unix paths in place of the Windows ones.
    ASSERT_TRUE(foxsdk::StartLinuxProgram(L"/bin/ln -s \"" + foxsdk::FromUtf8(foxsdk::UnixPath(users)) + L"\" \"" +
                                          foxsdk::FromUtf8(foxsdk::UnixPath(gone[0])) +
                                          L"/stage/VIDEO_TS/VTS_01_1.VOB\""));
    // Starting the program does not wait for it to finish, so the link must be seen before
    // Initialize runs; otherwise the removal might meet a folder without one.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return testsupport::FileExists(link); })) << "no link made";

    // Start is not used here, as the folders have to exist before Initialize and the test needs no
    // project or callbacks.
    m_config.Write({kWriterE});
    ASSERT_EQ(BS_SDK_ERROR_NO, Initialize(L"tests", 0, 1));
    // Decided at the start: a folder kept then is never removed after it.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(live.c_str()));
    // What holds links goes by a Linux removal that the start does not wait for.
    for (const std::wstring& folder : gone)
        EXPECT_TRUE(
            testsupport::PumpUntil([&] { return ::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES; }))
            << std::string(folder.begin(), folder.end());
    // Removing the folder must delete the link itself and not follow it to the file.
    EXPECT_EQ("the user's file", ReadText(users));
    ::RemoveDirectoryW(live.c_str());
    // Does the removal that the SDK should have done if a check above failed, so the next run can
    // create the folders again.
    for (const std::wstring& folder : gone) testsupport::DeleteFolder(folder);
}

TEST_F(FoxSdkTest, TheProgramFolderShipsTwoVirtualWriters)
{
    std::wstring program = testsupport::BuildProgramFolder();
    ASSERT_TRUE(testsupport::FileExists(program + L"\\FoxSDKU32w.dll"));
    ASSERT_TRUE(testsupport::FileExists(program + L"\\Burning.lng"));
    std::string shipped = ReadText(program + L"\\FoxSDK.ini");
    ASSERT_FALSE(shipped.empty());
    // The shipped file takes the place of the configuration that Start would write, so the SDK is
    // initialised by hand.
    testsupport::WriteFileBytes(m_config.IniPath(), shipped);
    ASSERT_EQ(BS_SDK_ERROR_NO, Initialize(L"tests", 0, 1));
    ASSERT_EQ(BS_SDK_ERROR_NO, SetLanguage(L"Default", L"Burning.lng"));
    wchar_t names[BS_MAX_DEVICES][BS_DEVICE_NAME_BYTES / sizeof(wchar_t)] = {};
    int32_t count = 0;
    ASSERT_EQ(BS_SDK_ERROR_NO, GetDevices(names, &count, 1));
    ASSERT_EQ(2, count);
    // Only the letters are checked, so vendor and product names in the shipped file may change.
    EXPECT_EQ(L'E', names[0][0]);
    EXPECT_EQ(L'F', names[1][0]);
    SMediumInfo info = Medium();
    EXPECT_STREQ(L"DVD+RW", info.chMediumType);
    EXPECT_EQ(BS_DISC_STATUS_EMPTY, info.nMediumStatus);
}

TEST_F(FoxSdkTest, DataDiscWithVerifyKeepsNamesAndFolders)
{
    Start({kWriterE}, BS_BURNER_DATA);
    std::wstring source = m_work + L"\\Holiday Photos";
    CreateDirectoryW(source.c_str(), nullptr);
    CreateDirectoryW((source + L"\\Day two").c_str(), nullptr);
    testsupport::WriteFileBytes(source + L"\\A rather long file name.txt", "first");
    // 5000 bytes need three sectors of 2048, the last one partly filled, so the verify also covers
    // a file that does not end on a sector boundary.
    testsupport::WriteFileBytes(source + L"\\Day two\\beach.jpg", std::string(5000, 'b'));
    SOptions options;
    ASSERT_EQ(BS_SDK_ERROR_NO, GetOptions(&options));
    wcscpy(options.chVolumeLabel, L"Photos");
    options.bVerifyAfterBurn = 1;
    ASSERT_EQ(BS_SDK_ERROR_NO, SetOptions(options));
    SDirToAdd dir = {};
    dir.lpszSourceDirPath = source.c_str();
    // Unlike AddFolder, this puts the files in a folder below the root of the disc.
    dir.lpszDestinationPath = L"\\Backup\\";
    dir.lpszFileSpecification = L"*";
    dir.nFileAttributes = 0x3F;
    dir.bRecursive = 1;
    dir.nSavePath = BS_DONT_SAVE_PATH;
    ASSERT_EQ(BS_SDK_ERROR_NO, AddDir(dir));
    ASSERT_EQ(BS_SDK_ERROR_NO, Prepare());
    ASSERT_EQ(BS_SDK_ERROR_NO, Burn());
    ASSERT_TRUE(WaitDone());
    // Verification runs after finalizing and before "burn done", so the burn-done report already
    // covers its result.
    std::vector<std::wstring> expected = {L"finalize", L"start verify", L"verify done 0", L"burn done", L"job done"};
    EXPECT_EQ(expected, m_events.sequence);
    EXPECT_EQ(L"", m_events.doneError);
    // The list counts files only: the two files are found, and the folders around them add
    // nothing.
    EXPECT_EQ(2u, ListImage(m_config.ImagePath(L'E')).size());
}

} // namespace
