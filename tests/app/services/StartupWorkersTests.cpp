// The start's workers: the output profiles read on a worker and taken by the window (or read
// again when the worker is late), and GDI+'s font warm-up with the holder that started GDI+.
#include <gtest/gtest.h>
#include <afx.h>
#include <memory>
#include "app/services/GdiplusInitializer.h"
#include "app/services/ProfilePreload.h"
#include "core/Log.h"
#include "profiles/ProfileManager.h"
#include "support/ProgramFolder.h"
#include "support/MessagePump.h"
#include "tests/core/LogRecorder.h"

namespace
{

std::vector<int> Ids(const ProfileManager& manager)
{
    std::vector<int> ids;
    for (INT_PTR i = 0; i < manager.m_profiles.GetSize(); ++i) ids.push_back(manager.m_profiles[i]->m_nID);
    return ids;
}

// A handle closed with its holder.
struct Event
{
    HANDLE handle = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    ~Event() { ::CloseHandle(handle); }
};

} // namespace

// The shipped profiles read on the worker are exactly those read on the caller's thread; the
// taker keeps its recent list; a second take and a second start are refused.
TEST(ProfilePreload, TakenProfilesAreThoseOfADirectRead)
{
    const CString folder((testsupport::BuildProgramFolder() + L"\\").c_str());
    ProfileManager direct;
    ASSERT_TRUE(direct.LoadAllProfiles(folder));
    ASSERT_GT(direct.m_profiles.GetSize(), 0);

    CProfilePreload preload;
    ASSERT_TRUE(preload.Start([folder](ProfileManager& profiles) { profiles.LoadAllProfiles(folder); }));
    EXPECT_FALSE(preload.Start([](ProfileManager&) {})) << "one worker per preload";
    ProfileManager taker;
    taker.AddRecentProfile(42);
    ASSERT_TRUE(preload.TakeInto(taker, testsupport::kHarnessTimeoutMs));

    EXPECT_EQ(Ids(direct), Ids(taker));
    ASSERT_EQ(direct.m_categories.GetSize(), taker.m_categories.GetSize());
    for (INT_PTR i = 0; i < direct.m_categories.GetSize(); ++i)
    {
        EXPECT_EQ(direct.m_categories[i]->m_strName, taker.m_categories[i]->m_strName);
        EXPECT_EQ(direct.m_categories[i]->m_bUsed, taker.m_categories[i]->m_bUsed);
    }
    EXPECT_EQ(42, taker.m_recent[0]);

    ProfileManager again;
    EXPECT_FALSE(preload.TakeInto(again, 0)) << "the profiles are taken once";
    EXPECT_EQ(0, again.m_profiles.GetSize());
    CProfilePreload neverStarted;
    EXPECT_FALSE(neverStarted.TakeInto(again, 0));
}

// A worker that has not ended within the bound: the take says so in the log, changes nothing, and
// the worker, let go, still ends and frees what it loaded once it is done.
TEST(ProfilePreload, ALateWorkerIsLeftToEndAndFreeItsProfiles)
{
    testsupport::LogRecorder log;
    Event release, loaded;
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> loaderAlive = sentinel;
    {
        CProfilePreload preload;
        ASSERT_TRUE(preload.Start(
            [&release, &loaded, sentinel](ProfileManager& profiles)
            {
                ::WaitForSingleObject(release.handle, testsupport::kHarnessTimeoutMs);
                AVOutputProfile* profile = new AVOutputProfile;
                profile->m_nID = 5;
                profiles.m_profiles.Add(profile);
                ::SetEvent(loaded.handle);
            }));
        sentinel.reset();
        ProfileManager taker;
        taker.m_profiles.Add(new AVOutputProfile);
        EXPECT_FALSE(preload.TakeInto(taker, 50));
        EXPECT_EQ(1, taker.m_profiles.GetSize()) << "a late take changes nothing";
        EXPECT_TRUE(log.Contains(LOG_LEVEL_ERROR, L"Output profiles still being read after 50 ms: read again\n"));
        EXPECT_FALSE(preload.TakeInto(taker, testsupport::kHarnessTimeoutMs)) << "a late worker is not taken later";
    }
    // The preload is gone; its worker goes on to the end.
    ASSERT_TRUE(::SetEvent(release.handle));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(loaded.handle, testsupport::kHarnessTimeoutMs));
    const DWORD deadline = ::GetTickCount() + testsupport::kHarnessTimeoutMs;
    while (!loaderAlive.expired() && ::GetTickCount() < deadline) ::Sleep(10);
    EXPECT_TRUE(loaderAlive.expired()) << "the worker freed its job when it ended";
}

// The warm-up is started only by the holder that started GDI+, and only once; after its wait the
// fonts serve this thread and the image codecs are loaded, and the last holder's end waits for it
// before GDI+ ends.
TEST(GdiplusWarmUp, OnlyTheStartingHolderWarmsUpAndTheEndWaitsForIt)
{
    CGDIpInitializer idle(FALSE);
    idle.WarmUpInBackground();
    EXPECT_TRUE(idle.WaitForWarmUp(0)) << "a holder that did not start GDI+ starts no worker";

    CGDIpInitializer starter(FALSE);
    starter.Initialize();
    ASSERT_TRUE(starter.IsStarted());
    CGDIpInitializer second(FALSE);
    second.Initialize();
    EXPECT_FALSE(second.IsStarted()) << "GDI+ runs once per process";
    second.WarmUpInBackground();
    EXPECT_TRUE(second.WaitForWarmUp(0));

    // Under Wine GDI+ decodes through the imaging component's library, loaded by the first decode.
    const bool codecsLoadedBefore = ::GetModuleHandleW(L"windowscodecs.dll") != NULL;
    starter.WarmUpInBackground();
    starter.WarmUpInBackground();
    ASSERT_TRUE(starter.WaitForWarmUp(testsupport::kHarnessTimeoutMs));
    EXPECT_FALSE(codecsLoadedBefore) << "nothing in this test decoded an image before the warm-up";
    EXPECT_NE(nullptr, ::GetModuleHandleW(L"windowscodecs.dll")) << "the warm-up decoded an image";
    {
        Gdiplus::FontFamily family(L"Arial");
        EXPECT_EQ(Gdiplus::Ok, family.GetLastStatus());
        Gdiplus::InstalledFontCollection installed;
        EXPECT_GT(installed.GetFamilyCount(), 0);
    }
    second.Deinitialize();
    EXPECT_TRUE(starter.IsStarted());

    // A warm-up still running when the last holder ends is waited for first.
    starter.WarmUpInBackground();
    starter.Deinitialize();
    EXPECT_FALSE(starter.IsStarted());
    EXPECT_TRUE(starter.WaitForWarmUp(0)) << "no worker is left behind";
    EXPECT_EQ(0, CGDIpInitializer::UseCount());
}
