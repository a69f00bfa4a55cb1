/*
 * Runs a loader on a worker thread and hands its profiles over once the thread has ended. Start
 * and Run share a Job through two references, and TakeInto waits, moves the result and drops the
 * caller's reference.
 */
#include "app/services/ProfilePreload.h"
#include "core/Log.h"
#include "profiles/ProfileManager.h"

struct CProfilePreload::Job
{
    Loader load;
    ProfileManager loaded;
};

CProfilePreload::CProfilePreload() : m_hThread(NULL) {}

CProfilePreload::~CProfilePreload()
{
    // A worker still running keeps its own reference to the job.
    if (m_hThread != NULL) ::CloseHandle(m_hThread);
}

DWORD WINAPI CProfilePreload::Run(LPVOID job)
{
    // Frees the worker's reference on return, and with it the job if TakeInto has already given
    // up.
    std::unique_ptr<std::shared_ptr<Job>> reference(static_cast<std::shared_ptr<Job>*>(job));
    (*reference)->load((*reference)->loaded);
    return 0;
}

BOOL CProfilePreload::Start(Loader load)
{
    if (m_job || m_hThread != NULL || !load) return FALSE;
    std::shared_ptr<Job> job = std::make_shared<Job>();
    job->load = std::move(load);
    // The worker's reference: the job lives until both the worker and this object let it go.
    std::shared_ptr<Job>* reference = new std::shared_ptr<Job>(job);
    m_hThread = ::CreateThread(NULL, 0, &CProfilePreload::Run, reference, 0, NULL);
    if (m_hThread == NULL)
    {
        // No thread will run to free the reference, so it is freed here.
        delete reference;
        return FALSE;
    }
    m_job = job;
    return TRUE;
}

BOOL CProfilePreload::TakeInto(ProfileManager& target, DWORD timeoutMs)
{
    if (!m_job || m_hThread == NULL) return FALSE;
    // The job's manager is touched only after the thread has ended, so it needs no lock.
    const BOOL ended = ::WaitForSingleObject(m_hThread, timeoutMs) == WAIT_OBJECT_0;
    if (ended)
        target.TakeProfilesFrom(m_job->loaded);
    else
        LogPrintf(LOG_LEVEL_ERROR, _T("Output profiles still being read after %lu ms: read again\n"), timeoutMs);
    ::CloseHandle(m_hThread);
    m_hThread = NULL;
    m_job.reset();
    return ended;
}

CProfilePreload& TheProfilePreload()
{
    static CProfilePreload* s_preload = new CProfilePreload;
    return *s_preload;
}
