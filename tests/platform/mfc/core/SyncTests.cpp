// Synchronisation objects: bounded waits, signals from another thread, ownership and
// counting, single and multiple locks. Every wait here has a time limit.
#include "afxmt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

// A name no other test process uses.
CString UniqueName(LPCTSTR base)
{
    // Two calls with the same base in one tick give the same name, so a test that shares an object
    // makes the name once and passes it to both.
    CString name;
    name.Format(L"%s.%lu.%lu", base, ::GetCurrentProcessId(), ::GetTickCount());
    return name;
}

TEST(CEventTest, BoundedWaitTimesOutThenSeesSignalFromAnotherThread)
{
    CEvent event; // auto-reset, not signalled
    DWORD start = ::GetTickCount();
    EXPECT_FALSE(event.Lock(100));
    // The tick counter moves in steps of roughly 10 to 16 ms, so a full 100 ms wait may measure a
    // little less. Unsigned subtraction stays right when the counter wraps.
    EXPECT_GE(::GetTickCount() - start, 90u);

    std::thread setter(
        [&]
        {
            ::Sleep(50);
            event.SetEvent();
        });
    // The order of the threads does not matter: a signal set before the wait begins stays until a
    // wait consumes it.
    EXPECT_TRUE(event.Lock(5000));
    setter.join();
    EXPECT_FALSE(event.Lock(0)); // auto-reset: consumed by the wait

    // The second argument makes it manual-reset, so both waits below succeed and only ResetEvent()
    // ends the signal.
    CEvent manual(FALSE, TRUE);
    manual.SetEvent();
    EXPECT_TRUE(manual.Lock(0));
    EXPECT_TRUE(manual.Lock(0));
    manual.ResetEvent();
    EXPECT_FALSE(manual.Lock(0));
    // An event has nothing to release, yet Unlock reports success.
    EXPECT_TRUE(manual.Unlock());

    CEvent initially(TRUE, TRUE);
    EXPECT_TRUE(::WaitForSingleObject(initially, 0) == WAIT_OBJECT_0);
}

TEST(CEventTest, NamedEventIsSharedByName)
{
    CString name = UniqueName(L"ReelmillCoreEvent");
    CEvent first(FALSE, TRUE, name);
    CEvent second(FALSE, TRUE, name);
    first.SetEvent();
    // Both objects refer to one kernel event because the names match, so a signal through one
    // wakes a wait through the other.
    EXPECT_TRUE(second.Lock(1000));
}

TEST(CMutexTest, OwnershipAcrossThreads)
{
    CMutex mutex(TRUE); // owned by this thread
    std::atomic<int> result{-1};
    // The attempt needs another thread, because the owner would simply enter again. Starting
    // result at -1 shows whether the thread stored anything.
    std::thread other([&] { result = mutex.Lock(100) ? 1 : 0; });
    other.join();
    EXPECT_EQ(0, result.load());
    EXPECT_TRUE(mutex.Lock(0)); // recursive for the owner
    // The mutex was taken twice, at construction and by Lock(0), so it takes two releases to free
    // it.
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Unlock());
    std::thread again(
        [&]
        {
            result = mutex.Lock(1000) ? 1 : 0;
            // Released on the thread that took it; ending the thread while it still owned the
            // mutex would abandon it.
            if (result) mutex.Unlock();
        });
    again.join();
    EXPECT_EQ(1, result.load());
    EXPECT_FALSE(mutex.Unlock()); // not owned any more
}

TEST(CSemaphoreTest, CountsAndReleases)
{
    // Starts with 2 free out of at most 3, so two waits pass and the third times out.
    CSemaphore semaphore(2, 3);
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(50));
    LONG previous = -1;
    // The count goes from 0 to 3, and previous receives the value before the release.
    EXPECT_TRUE(semaphore.Unlock(3, &previous));
    EXPECT_EQ(0, previous);
    // A fourth unit would exceed the maximum, so the call fails and leaves the count at 3, as the
    // three waits that follow show.
    EXPECT_FALSE(semaphore.Unlock()); // above the maximum
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));

    bool thrown = false;
    try
    {
        // An initial count above the maximum is refused by the constructor.
        CSemaphore bad(5, 2);
    }
    catch (CInvalidArgException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(CCriticalSectionTest, ExcludesOtherThreadsWithBoundedLock)
{
    CCriticalSection section;
    ASSERT_TRUE(section.Lock());
    std::atomic<int> result{-1};
    std::thread other(
        [&]
        {
            DWORD start = ::GetTickCount();
            result = section.Lock(100) ? 1 : 0;
            // The value 2 marks a Lock that returned too early, so a result of 0 proves both the
            // refusal and the wait.
            if (::GetTickCount() - start < 90) result = 2;
        });
    other.join();
    EXPECT_EQ(0, result.load());
    section.Unlock();

    int counter = 0;
    auto work = [&]
    {
        for (int i = 0; i < 20000; ++i)
        {
            // counter is a plain int, so this lock alone keeps increments from being lost. Two
            // threads of 20000 rounds must give exactly 40000.
            CSingleLock lock(&section, TRUE);
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(40000, counter);
    // Succeeds at once only if the workers have given back all their entries.
    EXPECT_TRUE(section.Lock(0));
    section.Unlock();
}

TEST(CSingleLockTest, LocksAndUnlocksItsObject)
{
    CMutex mutex;
    {
        CSingleLock lock(&mutex);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(lock.Lock(1000));
        EXPECT_TRUE(lock.IsLocked());
        std::atomic<int> result{-1};
        std::thread other([&] { result = mutex.Lock(50) ? 1 : 0; });
        other.join();
        EXPECT_EQ(0, result.load());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
        // Taken again on purpose, so that the end of the block has something to release.
        EXPECT_TRUE(lock.Lock(1000));
    } // the destructor releases
    std::atomic<int> result{-1};
    std::thread other(
        [&]
        {
            result = mutex.Lock(1000) ? 1 : 0;
            if (result) mutex.Unlock();
        });
    other.join();
    EXPECT_EQ(1, result.load());

    CEvent event;
    CSingleLock timed(&event);
    // A wait that times out must leave the lock marked as not held; otherwise the destructor would
    // release something it never took.
    EXPECT_FALSE(timed.Lock(30));
    EXPECT_FALSE(timed.IsLocked());
}

// Whether another thread takes the section within a short bound (and lets it go again).
bool OtherThreadCanLock(CCriticalSection& section)
{
    // A separate thread is needed because a critical section lets its owner enter again, so a test
    // on the calling thread would succeed even while it is held.
    std::atomic<bool> taken{false};
    std::thread other(
        [&]
        {
            taken = section.Lock(30) != FALSE;
            if (taken) section.Unlock();
        });
    other.join();
    return taken;
}

// The program's lock idiom: a scoped CSingleLock over a CCriticalSection.
TEST(CSingleLockTest, ScopedLockOfACriticalSectionBalancesEveryEntry)
{
    CCriticalSection section;
    {
        CSingleLock notTaken(&section); // without bInitialLock the constructor takes nothing
        EXPECT_FALSE(notTaken.IsLocked());
        EXPECT_TRUE(OtherThreadCanLock(section));

        CSingleLock outer(&section, TRUE);
        EXPECT_TRUE(outer.IsLocked());
        EXPECT_FALSE(OtherThreadCanLock(section));
        {
            // The entry count goes from 1 to 2 and back to 1 at the end of this block, so other
            // threads are still shut out afterwards.
            CSingleLock inner(&section, TRUE); // the owning thread enters again
            EXPECT_TRUE(inner.IsLocked());
        }
        EXPECT_FALSE(OtherThreadCanLock(section)); // the inner scope left only its own entry

        EXPECT_TRUE(outer.Unlock());
        EXPECT_FALSE(outer.IsLocked());
        EXPECT_TRUE(OtherThreadCanLock(section));
        EXPECT_TRUE(outer.Unlock()); // a second Unlock leaves nothing it does not hold
        EXPECT_TRUE(OtherThreadCanLock(section));

        EXPECT_TRUE(outer.Lock());
        // If this took a second entry, the single release in the destructor would leave the
        // section held and the check after the block would fail.
        EXPECT_TRUE(outer.Lock()); // a second Lock takes no second entry
        EXPECT_FALSE(OtherThreadCanLock(section));
    } // one entry, released by the destructor; notTaken releases nothing
    EXPECT_TRUE(OtherThreadCanLock(section));

    bool caught = false;
    try
    {
        // Destroyed while the stack unwinds, before the handler's body runs.
        CSingleLock held(&section, TRUE);
        AfxThrowInvalidArgException();
    }
    catch (CInvalidArgException* e)
    {
        caught = true;
        e->Delete();
    }
    EXPECT_TRUE(caught);
    EXPECT_TRUE(OtherThreadCanLock(section)); // unwinding released it

    caught = false;
    try
    {
        // A lock without an object is refused at construction, not at the first Lock().
        CSingleLock nothing(NULL, TRUE);
    }
    catch (CInvalidArgException* e)
    {
        caught = true;
        e->Delete();
    }
    EXPECT_TRUE(caught);
}

TEST(CMultiLockTest, WaitsForAnyOrAll)
{
    CEvent first, second;
    CSyncObject* objects[] = {&first, &second};
    CMultiLock lock(objects, 2);
    // FALSE waits for any one object, TRUE for all of them together.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), lock.Lock(30, FALSE));

    std::thread signaller(
        [&]
        {
            ::Sleep(30);
            second.SetEvent();
        });
    // The return value carries the index of the object that ended the wait; second is at index 1.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, lock.Lock(5000, FALSE));
    signaller.join();
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_TRUE(lock.IsLocked(1));
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked(1));

    first.SetEvent();
    // A wait for all that times out consumes nothing: first stays signalled, so setting only
    // second is enough for the next wait.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), lock.Lock(30, TRUE));
    second.SetEvent();
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), lock.Lock(1000, TRUE));
    EXPECT_TRUE(lock.IsLocked(0));
    EXPECT_TRUE(lock.IsLocked(1));

    // With a wake mask a posted message ends the wait.
    CEvent never;
    CSyncObject* one[] = {&never};
    CMultiLock messages(one, 1);
    ::PostThreadMessageW(::GetCurrentThreadId(), WM_USER + 7, 0, 0);
    // A message is reported as one past the last object, so with one object it is WAIT_OBJECT_0 +
    // 1.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, messages.Lock(5000, FALSE, QS_ALLPOSTMESSAGE));
    MSG msg;
    // The wait leaves the message in the queue; it is removed here so that later code on this
    // thread does not meet it.
    EXPECT_TRUE(::PeekMessageW(&msg, NULL, WM_USER + 7, WM_USER + 7, PM_REMOVE));

    CSemaphore semaphore(0, 5);
    CMutex mutex;
    CSyncObject* mixed[] = {&semaphore, &mutex};
    CMultiLock mixedLock(mixed, 2);
    // Raises the count from 0 to 1, which the wait for both objects uses up again while it takes
    // the mutex.
    semaphore.Unlock(1);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), mixedLock.Lock(1000, TRUE));
    LONG previous = -1;
    // Releases two units of the semaphore; previous is 0 because the wait had taken the one unit.
    EXPECT_TRUE(mixedLock.Unlock(2, &previous));
    EXPECT_EQ(0, previous);
    EXPECT_TRUE(mixedLock.IsLocked(1)); // the mutex is released only by Unlock()
    mixedLock.Unlock();
    EXPECT_FALSE(mixedLock.IsLocked(1));

    CCriticalSection section;
    CSyncObject* withSection[] = {&first, &section};
    bool thrown = false;
    try
    {
        // A Win32 critical section is not a kernel object that a multiple wait can use, so the
        // constructor rejects the list.
        CMultiLock invalid(withSection, 2);
    }
    catch (CInvalidArgException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

} // namespace
