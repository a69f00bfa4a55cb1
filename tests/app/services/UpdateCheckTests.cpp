// The update check against a server of the test's own on 127.0.0.1: version comparison, the
// download's rules (only a complete 200 answer replaces "configure.ini"), the notice, and the
// worker reaching the pop-up only through its window.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include "app/services/AutoUpdater.h"
#include "app/services/TaskbarNotifier.h"
#include "core/AppSetting.h"
#include "resources/resource.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/e2e/LocalHttpServer.h"

using namespace testsupport;

namespace
{

// Runs the updater against a local HTTP server and checks the file it leaves, its result code and
// the notice text. Each fixture test begins with this old copy, version 1.0.1, in the program
// folder and an empty notice; Check starts the server with one answer and runs a fresh updater on
// it. The last two tests run the worker's procedure instead, which gets its settings from a
// request and from g_appSetting and reaches the pop-up by window handle. The notice text and the
// settings are globals, so tests must set what they rely on.
const std::string kOldConfigure = "; the copy shipped\r\n[UpdateInfo]\r\nVersion=1.0.1\r\n[Other]\r\nKey=Value\r\n";

struct UpdateFixture : ::testing::Test
{
    ProgramFolderScope scope;
    LocalHttpServer server;
    std::wstring configure;

    void SetUp() override
    {
        TestApp();
        LocalHttpServer::ClearProxyVariables();
        configure = scope.File(L"configure.ini");
        ASSERT_TRUE(WriteFileBytes(configure, kOldConfigure));
        // The text is a global that outlives a test; a notice left by an earlier one would spoil
        // the checks for an empty text.
        g_strUpdateMessage.Empty();
    }
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function returning
    // int. A test that calls it repeatedly stops the server before each call.
    int Check(LocalHttpServer::Answer answer, int status, const std::string& body)
    {
        EXPECT_TRUE(server.Start(answer, status, body));
        CAutoUpdater updater;
        return updater.CheckForUpdate(server.UpdateLocation().c_str());
    }
};

} // namespace

TEST(UpdateCheck, CompareVersionsTable)
{
    // Parts compare as numbers, so 1.0.2 is below 1.0.10; missing parts count as 0 and empty ones
    // are skipped, so 1..2 equals 1.2. The results -21 and -22 mean that the first or the second
    // text is no version: no parts at all, more than four, or a part with anything but digits,
    // even a trailing space.
    const struct
    {
        const wchar_t* first;
        const wchar_t* second;
        int expected;
    } cases[] = {
        {L"1.0.2", L"1.0.10", -1},    {L"2", L"1.9.9.9", 1}, {L"1.0", L"1.0.0.0", 0}, {L"1..2", L"1.2", 0},
        {L"1.0.0.0.1", L"1.0", -21},  {L"1.0", L"1.a", -22}, {L"", L"1.0", -21},      {L"1.0", L"...", -22},
        {L"1.2.3.4", L"1.2.3.5", -1}, {L"10.0", L"9.99", 1}, {L"1.0.1", L"1.0.1", 0}, {L"1.-1", L"1.0", -21},
        {L"v1.0", L"1.0", -21},       {L".1", L"1", 0},      {L"1.0 ", L"1.0", -21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CAutoUpdater::CompareVersions(c.first, c.second)) << c.first << " vs " << c.second;
    // An empty text has no character that is not a digit, so it passes; CompareVersions has to
    // refuse an empty version by itself.
    EXPECT_TRUE(CAutoUpdater::IsAllDigits(L""));
    EXPECT_TRUE(CAutoUpdater::IsAllDigits(L"0123456789"));
    EXPECT_FALSE(CAutoUpdater::IsAllDigits(L"12a"));
}

TEST_F(UpdateFixture, NewerVersionIsStoredAndAnnounced)
{
    const std::string body = "[UpdateInfo]\r\nVersion=1.2.0\r\n[Links]\r\nNews=http://example.invalid/\r\n";
    EXPECT_EQ(CAutoUpdater::UPDATE_AVAILABLE, Check(LocalHttpServer::Answer::Serve, 200, body));
    // The whole answer replaces the old file byte for byte; the old [Other] section is not merged
    // in.
    EXPECT_EQ(body, ReadFileBytes(configure));
    // The name used while downloading must be gone once the new copy is in place.
    EXPECT_FALSE(FileExists(configure + L".download"));
    EXPECT_EQ(CString(L"The latest copy version 1.2.0 is now available.\nThe update is free for you.\n"
                      L"Download from official hosting now?"),
              g_strUpdateMessage);
    ASSERT_EQ(1u, server.Paths().size());
    EXPECT_EQ("/configure/reelmill_configure.ini", server.Paths()[0]);
}

TEST_F(UpdateFixture, EqualOrMissingVersionAnnouncesNothing)
{
    // Each pass stores its body, so the next one compares with that and not with 1.0.1: the third
    // pass, for example, finds a stored copy without an [UpdateInfo] section.
    for (const std::string body : {"[UpdateInfo]\r\nVersion=1.0.1\r\n", "[Other]\r\nVersion=9.9\r\n",
                                   "[UpdateInfo]\r\nVersion=1.0\r\n", "[UpdateInfo]\r\nVersion=x.2\r\n"})
    {
        server.Stop();
        EXPECT_EQ(CAutoUpdater::UPDATE_NONE, Check(LocalHttpServer::Answer::Serve, 200, body)) << body;
        // The file is replaced even when there is nothing to announce: storing depends on the
        // download, the notice on the version.
        EXPECT_EQ(body, ReadFileBytes(configure));
        EXPECT_TRUE(g_strUpdateMessage.IsEmpty());
    }
}

TEST_F(UpdateFixture, ErrorPageLeavesConfigureUntouched)
{
    // The body would be a valid newer version, so only the status can be the reason for refusing
    // it.
    for (int status : {404, 500})
    {
        server.Stop();
        EXPECT_EQ(CAutoUpdater::UPDATE_DOWNLOAD_FAILED,
                  Check(LocalHttpServer::Answer::Serve, status, "[UpdateInfo]\r\nVersion=7.0\r\n"))
            << status;
        EXPECT_EQ(kOldConfigure, ReadFileBytes(configure));
        EXPECT_FALSE(FileExists(configure + L".download"));
        EXPECT_TRUE(g_strUpdateMessage.IsEmpty());
    }
}

TEST_F(UpdateFixture, TransferCutHalfwayLeavesConfigureUntouched)
{
    std::string body = "[UpdateInfo]\r\nVersion=7.0\r\n";
    // The version stands at the very start, so the half that arrives, about 10,000 of 20,027
    // bytes, already holds a complete Version=7.0. The refusal must come from the missing rest and
    // not from the content.
    body += std::string(20000, ';');
    EXPECT_EQ(CAutoUpdater::UPDATE_DOWNLOAD_FAILED, Check(LocalHttpServer::Answer::CutHalf, 200, body));
    EXPECT_EQ(kOldConfigure, ReadFileBytes(configure));
    EXPECT_FALSE(FileExists(configure + L".download"));
}

TEST_F(UpdateFixture, NoServerFailsToOpen)
{
    // A port that was just free: nothing listens there any more.
    ASSERT_TRUE(server.Start(LocalHttpServer::Answer::Serve));
    // Fetched while the server still runs, since it names the port that Stop gives up.
    const std::wstring location = server.UpdateLocation();
    server.Stop();
    CAutoUpdater updater;
    // A connection that cannot be made has its own result, apart from UPDATE_DOWNLOAD_FAILED for
    // an answer that is bad or cut short.
    EXPECT_EQ(CAutoUpdater::UPDATE_OPEN_FAILED, updater.CheckForUpdate(location.c_str()));
    EXPECT_EQ(kOldConfigure, ReadFileBytes(configure));
}

TEST_F(UpdateFixture, UpdateLocationComesFromLinkIniOrTheMakers)
{
    EXPECT_EQ(CString(L"https://www.reelmill.example/configure/"), GetUpdateLocation());
    ::WritePrivateProfileStringW(L"Link", L"Update location", L"http://127.0.0.1:1/configure/",
                                 scope.File(L"link.ini").c_str());
    // The second call sees the line just written, so the location is read from the file at each
    // call and not kept from the first.
    EXPECT_EQ(CString(L"http://127.0.0.1:1/configure/"), GetUpdateLocation());
}

TEST_F(UpdateFixture, WorkerPostsTheNoticeToThePopUpWhichSlidesOnItsOwnThread)
{
    ASSERT_TRUE(server.Start(LocalHttpServer::Answer::Serve, 200, "[UpdateInfo]\r\nVersion=3.0\r\n"));
    HostWindow owner(HostOptions().Visible().At(10, 10, 200, 100).Title(L"owner"));
    CTaskbarNotifier notifier;
    ASSERT_TRUE(notifier.Create(&owner));
    ASSERT_EQ(1, notifier.LoadSkin(IDB_NOTIFIER_SKIN, 0, 0, 200));
    g_appSetting.m_bCheckUpdate = 1;
    // Zero stands for no check so far; the worker's own time must replace it, as checked at the
    // end.
    g_appSetting.m_tLastUpdateCheck = 0;

    // Handed over to the worker's procedure: the test neither deletes it nor touches it after the
    // thread starts.
    auto* request = new struUpdateCheckRequest;
    request->strLocation = server.UpdateLocation().c_str();
    // The worker gets a window handle and not the notifier object, which belongs to this thread.
    request->hNotifier = notifier.GetSafeHwnd();
    request->nDelayMs = 0;
    std::thread worker([request] { UpdateCheckThreadProc(request); });
    // The worker only posts: the slide starts when this thread handles the request.
    ASSERT_TRUE(PumpUntil([&] { return notifier.m_nState != CTaskbarNotifier::STATE_HIDDEN; }));
    worker.join();
    // Compared only after the join, when the worker can no longer be writing the global text.
    EXPECT_EQ(g_strUpdateMessage, notifier.m_strText);
    EXPECT_EQ(0, notifier.m_strText.Find(L"The latest copy version 3.0 is now available."));
    EXPECT_EQ(500, notifier.m_nAppearMs);
    EXPECT_EQ(3000, notifier.m_nStayMs);
    EXPECT_EQ(500, notifier.m_nHideMs);
    EXPECT_TRUE(::IsWindowVisible(notifier.GetSafeHwnd()));
    EXPECT_NE(0, g_appSetting.m_tLastUpdateCheck);
    notifier.HideNow();
}

TEST_F(UpdateFixture, WorkerForAClosedWindowOrAnExpiredDayDoesNothing)
{
    ASSERT_TRUE(server.Start(LocalHttpServer::Answer::Serve, 200, "[UpdateInfo]\r\nVersion=3.0\r\n"));
    // Checked today already: no request at all.
    g_appSetting.m_bCheckUpdate = 0;
    auto* skipped = new struUpdateCheckRequest;
    skipped->strLocation = server.UpdateLocation().c_str();
    skipped->nDelayMs = 0;
    // Called directly, without a thread, so the count of requests is final when it returns.
    EXPECT_EQ(0u, UpdateCheckThreadProc(skipped));
    EXPECT_EQ(0, server.Requests());

    // The pop-up's window is gone: the worker checks and ends, and nothing reaches anyone.
    g_appSetting.m_bCheckUpdate = 1;
    HWND gone = nullptr;
    {
        CTaskbarNotifier notifier;
        ASSERT_TRUE(notifier.Create(nullptr));
        // Copied while the window exists; the end of the block destroys the notifier and leaves a
        // handle to nothing.
        gone = notifier.GetSafeHwnd();
    }
    ASSERT_FALSE(::IsWindow(gone));
    auto* request = new struUpdateCheckRequest;
    request->strLocation = server.UpdateLocation().c_str();
    request->hNotifier = gone;
    request->nDelayMs = 0;
    std::thread worker([request] { UpdateCheckThreadProc(request); });
    // Joined without pumping messages: the worker must be able to end without any help from this
    // thread.
    worker.join();
    // Counted since the server started, so this one request also confirms that the skipped worker
    // made none.
    EXPECT_EQ(1, server.Requests());
    // The check itself ran to its end and wrote the notice; only its delivery had no window to go
    // to.
    EXPECT_FALSE(g_strUpdateMessage.IsEmpty());
}
