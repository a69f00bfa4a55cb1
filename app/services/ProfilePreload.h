#pragma once
// The output profiles read on a worker while the main window is made: the window takes them
// where it would otherwise read them itself (LoadSettings). The worker loads into a manager of its
// own, so that nothing it does meets the program's; a take that comes too late leaves that
// manager to the worker, which frees it when it ends, and the caller reads the profiles itself.
#include <windows.h>
#include <functional>
#include <memory>

class ProfileManager;

class CProfilePreload
{
public:
    using Loader = std::function<void(ProfileManager&)>;

    CProfilePreload();
    ~CProfilePreload();

    // Starts the worker, which runs load on its manager; FALSE when one was started already or
    // no thread could be made (the caller then reads the profiles itself).
    BOOL Start(Loader load);
    // Waits at most timeoutMs for the worker; when it has ended, its profiles, categories and
    // current position replace target's (the recent list stays) and TRUE is returned. Once only:
    // later calls, and calls without a started worker, return FALSE at once.
    BOOL TakeInto(ProfileManager& target, DWORD timeoutMs);

private:
    struct Job;
    static DWORD WINAPI Run(LPVOID job);

    std::shared_ptr<Job> m_job;
    HANDLE m_hThread;

    CProfilePreload(const CProfilePreload&) = delete;
    CProfilePreload& operator=(const CProfilePreload&) = delete;
};

// The program's preload, started by the application object for the profiles of its folder. It is
// never destroyed, so a worker still running at the end of the process finds its job alive.
CProfilePreload& TheProfilePreload();
