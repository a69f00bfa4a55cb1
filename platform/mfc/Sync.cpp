// Synchronisation objects over Win32 kernel objects and critical sections.
#include "afxmt.h"

// Puts Win32 semaphores, mutexes, events and critical sections behind one base class, and adds two
// guard classes that take and release them. The kernel-backed classes store their handle in
// m_hObject, which the base class waits on and closes; the critical section leaves it NULL and
// supplies its own locking. A guard notes what it has acquired and gives it back through the
// object's own Unlock, at the latest in its destructor. The guards hold plain pointers, so the
// objects must outlive them.
IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CSyncObject::CSyncObject(LPCTSTR) : m_hObject(NULL) {}

CSyncObject::~CSyncObject()
{
    // Still NULL for a critical section, and when a derived constructor throws because the create
    // call failed.
    if (m_hObject != NULL)
    {
        ::CloseHandle(m_hObject);
        m_hObject = NULL;
    }
}

BOOL CSyncObject::Lock(DWORD dwTimeout)
{
    DWORD result = ::WaitForSingleObject(m_hObject, dwTimeout);
    // An abandoned mutex, whose owning thread ended without releasing it, still passes to this
    // waiter, so it counts as locked; the data it guards may be half changed. A timeout or a
    // failed wait gives FALSE.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

BOOL CSyncObject::Unlock(LONG, LPLONG) { return TRUE; }

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttributes)
    : CSyncObject(pstrName)
{
    if (lMaxCount <= 0 || lInitialCount < 0 || lInitialCount > lMaxCount) AfxThrowInvalidArgException();
    // If the name already belongs to a semaphore, this opens that one and both counts are ignored.
    m_hObject = ::CreateSemaphoreW(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
    if (m_hObject == NULL) AfxThrowResourceException();
}

CSemaphore::~CSemaphore() {}

BOOL CSemaphore::Unlock() { return Unlock(1, NULL); }

BOOL CSemaphore::Unlock(LONG lCount, LPLONG lpPrevCount) { return ::ReleaseSemaphore(m_hObject, lCount, lpPrevCount); }

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(lpszName)
{
    // A mutex that already exists under this name is only opened: bInitiallyOwn then gives the
    // caller no ownership.
    m_hObject = ::CreateMutexW(lpsaAttribute, bInitiallyOwn, lpszName);
    if (m_hObject == NULL) AfxThrowResourceException();
}

CMutex::~CMutex() {}

// Succeeds only on the thread that owns the mutex, and must be called once for each successful
// wait.
BOOL CMutex::Unlock() { return ::ReleaseMutex(m_hObject); }

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(pstrName)
{
    // Here bInitiallyOwn means initially signalled, and Win32 takes the two flags in the opposite
    // order to this constructor.
    m_hObject = ::CreateEventW(lpsaAttribute, bManualReset, bInitiallyOwn, pstrName);
    if (m_hObject == NULL) AfxThrowResourceException();
}

CEvent::~CEvent() {}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return ::PulseEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
// Leaves the event alone: a successful wait has already reset an auto-reset event, and a
// manual-reset one stays signalled until ResetEvent.
BOOL CEvent::Unlock() { return TRUE; }

CCriticalSection::CCriticalSection() : CSyncObject(NULL) { ::InitializeCriticalSection(&m_sect); }

CCriticalSection::~CCriticalSection() { ::DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock()
{
    ::EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD dwTimeout)
{
    // Without this an infinite wait would poll instead of blocking.
    if (dwTimeout == INFINITE) return Lock();
    DWORD start = ::GetTickCount();
    for (;;)
    {
        if (::TryEnterCriticalSection(&m_sect)) return TRUE;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        // A timeout of 0 tries once and gives up here.
        if (::GetTickCount() - start >= dwTimeout) return FALSE;
        ::Sleep(1);
    }
}

BOOL CCriticalSection::Unlock()
{
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CSingleLock
// ---------------------------------------------------------------------------------------------
CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject), m_hObject(NULL), m_bAcquired(FALSE)
{
    if (pObject == NULL) AfxThrowInvalidArgException();
    m_hObject = pObject->m_hObject;
    if (bInitialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD dwTimeOut)
{
    // Nested calls take the object once, so a single Unlock frees it.
    if (m_bAcquired) return TRUE;
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    // If the release fails the flag stays set and the destructor tries again. With nothing held,
    // the result is TRUE.
    if (m_bAcquired) m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    if (m_bAcquired) m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
}

// ---------------------------------------------------------------------------------------------
// CMultiLock
// ---------------------------------------------------------------------------------------------
CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
    : m_ppObjectArray(ppObjects), m_pHandleArray(NULL), m_bLockedArray(NULL), m_dwCount(dwCount)
{
    if (ppObjects == NULL || dwCount == 0 || dwCount > MAXIMUM_WAIT_OBJECTS) AfxThrowInvalidArgException();
    if (dwCount > _countof(m_hPreallocated))
    {
        m_pHandleArray = new HANDLE[dwCount];
        m_bLockedArray = new BOOL[dwCount];
    }
    else
    {
        m_pHandleArray = m_hPreallocated;
        m_bLockedArray = m_bPreallocated;
    }
    for (DWORD i = 0; i < dwCount; ++i)
    {
        // Critical sections have no handle to wait on.
        if (ppObjects[i] == NULL || ppObjects[i]->m_hObject == NULL)
        {
            // The destructor does not run when a constructor throws, so heap arrays must be freed
            // here.
            if (m_pHandleArray != m_hPreallocated)
            {
                delete[] m_pHandleArray;
                delete[] m_bLockedArray;
            }
            AfxThrowInvalidArgException();
        }
        m_pHandleArray[i] = ppObjects[i]->m_hObject;
        m_bLockedArray[i] = FALSE;
    }
    if (bInitialLock) Lock();
}

CMultiLock::~CMultiLock()
{
    Unlock();
    if (m_pHandleArray != m_hPreallocated)
    {
        delete[] m_pHandleArray;
        delete[] m_bLockedArray;
    }
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask)
{
    DWORD result = dwWakeMask == 0
                       ? ::WaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut)
                       : ::MsgWaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut, dwWakeMask);
    // MAXDWORD means nothing was acquired. With 3 objects, result 2 gives index 2 and 0x81
    // (abandoned) gives 1; a timeout, or a message reported as 3, falls outside both ranges.
    DWORD index = MAXDWORD;
    if (result < WAIT_OBJECT_0 + m_dwCount)
        index = result - WAIT_OBJECT_0;
    else if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + m_dwCount)
        index = result - WAIT_ABANDONED_0;
    if (index != MAXDWORD)
    {
        if (bWaitForAll)
        {
            for (DWORD i = 0; i < m_dwCount; ++i) m_bLockedArray[i] = TRUE;
        }
        else
        {
            m_bLockedArray[index] = TRUE;
        }
    }
    return result;
}

BOOL CMultiLock::Unlock()
{
    // Reads the caller's own pointer array, which was not copied and must still exist. A flag
    // clears only if its release succeeded.
    for (DWORD i = 0; i < m_dwCount; ++i)
        if (m_bLockedArray[i]) m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
    return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    BOOL bGotOne = FALSE;
    for (DWORD i = 0; i < m_dwCount; ++i)
    {
        if (m_bLockedArray[i])
        {
            // Only semaphores take a count; other held objects stay locked. With several
            // semaphores, lPrevCount ends up with the last one's value.
            if (m_ppObjectArray[i]->IsKindOf(RUNTIME_CLASS(CSemaphore)))
            {
                bGotOne = TRUE;
                m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(lCount, lPrevCount);
            }
        }
    }
    return bGotOne;
}

BOOL CMultiLock::IsLocked(DWORD dwItem)
{
    if (dwItem >= m_dwCount) AfxThrowInvalidArgException();
    return m_bLockedArray[dwItem];
}
