// CWinThread: worker and user-interface threads, the message loop and idle processing.
#include "afxwin.h"
#include "WndThreadState.h"
#include <algorithm>
#include <process.h>

// Runs framework threads from creation to teardown and pumps their messages. CreateThread and
// AfxThreadEntry hand a startup record across two events, after which the new thread runs either a
// plain thread function or InitInstance followed by Run. Run alternates OnIdle with PumpMessage,
// which fetches into m_msgCur, offers the message for translation and then dispatches it. The free
// functions look up the current thread object in the per-thread state and fall back on that
// state's own message when there is none.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

CWinThread* AFXAPI AfxGetThread() { return AfxGetWndThreadState()->m_pCurrentWinThread; }

MSG* AfxGetCurrentLoopMessage()
{
    CWinThread* pThread = AfxGetThread();
    // Pumps on a thread without a thread object share the per-thread message instead, so the
    // caller gets a usable pointer either way.
    return pThread != NULL ? &pThread->m_msgCur : &AfxGetWndThreadState()->m_msgCur;
}

CWinThread::CWinThread()
    : m_pMainWnd(NULL), m_pActiveWnd(NULL), m_bAutoDelete(TRUE), m_hThread(NULL), m_nThreadID(0), m_msgCur(),
      m_pThreadParams(NULL), m_pfnThreadProc(NULL), m_msgLastMouse()
{
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) : CWinThread()
{
    // A non-null function makes AfxThreadEntry call it and skip InitInstance, Run and
    // ExitInstance.
    m_pfnThreadProc = pfnThreadProc;
    m_pThreadParams = pParam;
}

CWinThread::~CWinThread()
{
    // Closing the handle does not stop the thread: AfxThreadEntry deletes the object this way
    // while its thread is still finishing.
    if (m_hThread != NULL) ::CloseHandle(m_hThread);
    AfxWndThreadState* pState = AfxGetWndThreadState();
    // Only the deleting thread's own state is examined, and it is cleared only if it names this
    // object.
    if (pState->m_pCurrentWinThread == this) pState->m_pCurrentWinThread = NULL;
}

void CWinThread::Delete()
{
    // With m_bAutoDelete cleared the object outlives its thread, and whoever created it must
    // delete it.
    if (m_bAutoDelete) delete this;
}

CWnd* CWinThread::GetMainWnd()
{
    if (m_pActiveWnd != NULL) return m_pActiveWnd;
    return m_pMainWnd;
}

BOOL CWinThread::InitInstance()
{
    return FALSE; // a user-interface thread class decides
}

// After Run this is the code given to PostQuitMessage, because WM_QUIT was the last message
// fetched into m_msgCur. If InitInstance returns FALSE before anything was pumped, it is 0.
int CWinThread::ExitInstance() { return (int)m_msgCur.wParam; }

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    return AfxHandlerExceptionResult(e, pMsg, FALSE); // a user-interface thread class may tell the user
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg)
{
    // The walk goes from the most derived map to its bases, so a derived handler hides a base
    // handler for the same message.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
         pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL)
    {
        for (const AFX_MSGMAP_ENTRY* lpEntry = pMap->lpEntries; lpEntry->nSig != AfxSig_end; ++lpEntry)
        {
            // Below 0xC000 the number is compared directly: 0x0401 needs an entry with nMessage
            // 0x0401 and zero code and ID. Registered messages get their number at run time, so
            // their entry carries 0xC000 and nSig holds the address of the variable with the real
            // number, for example 0xC123.
            BOOL bMatch = pMsg->message < 0xC000
                              ? (lpEntry->nMessage == pMsg->message && lpEntry->nCode == 0 && lpEntry->nID == 0)
                              : (lpEntry->nMessage == 0xC000 && *(const UINT*)lpEntry->nSig == pMsg->message);
            if (!bMatch) continue;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
            auto pfn = reinterpret_cast<void (CWinThread::*)(WPARAM, LPARAM)>(lpEntry->pfn);
#pragma GCC diagnostic pop
            (this->*pfn)(pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // Messages to the thread itself go to its ON_THREAD_MESSAGE handlers.
    if (pMsg->hwnd == NULL && DispatchThreadMessageEx(pMsg)) return TRUE;
    CWnd* pMainWnd = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(pMainWnd->GetSafeHwnd(), pMsg)) return TRUE;
    // A modeless window outside the main window still gets the main window's translation.
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMsg->hwnd != NULL)
    {
        HWND hTop = pMsg->hwnd;
        // GetParent also returns the owner of a popup, so a popup owned by the main window climbs
        // to it and is not translated a second time.
        for (HWND h = hTop; h != NULL; h = ::GetParent(h)) hTop = h;
        if (hTop != pMainWnd->m_hWnd) return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) return pThread->PreTranslateMessage(pMsg);
    // A thread without a thread object: walk from the target to its top window.
    return CWnd::WalkPreTranslateTree(NULL, pMsg);
}

static void DispatchLoopMessage(MSG* pMsg)
{
    // WM_KICKIDLE only wakes the loop; it is neither translated nor dispatched. A message consumed
    // by pretranslation stops here as well.
    if (pMsg->message != WM_KICKIDLE && !AfxPreTranslateMessage(pMsg))
    {
        ::TranslateMessage(pMsg);
        ::DispatchMessageW(pMsg);
    }
}

static BOOL PumpOneMessage(MSG* pMsg)
{
    if (!::GetMessageW(pMsg, NULL, 0, 0)) return FALSE; // WM_QUIT
    DispatchLoopMessage(pMsg);
    return TRUE;
}

BOOL AfxPumpWaitingMessage(BOOL& bPumped)
{
    bPumped = FALSE;
    MSG* pMsg = AfxGetCurrentLoopMessage();
    if (!::PeekMessageW(pMsg, NULL, 0, 0, PM_REMOVE)) return TRUE;
    // PM_REMOVE has already taken WM_QUIT off the queue, so FALSE is the caller's only sign of it;
    // an outer loop sees it again only if it is posted anew.
    if (pMsg->message == WM_QUIT) return FALSE;
    bPumped = TRUE;
    DispatchLoopMessage(pMsg);
    return TRUE;
}

BOOL CWinThread::PumpMessage() { return PumpOneMessage(&m_msgCur); }

BOOL AFXAPI AfxPumpMessage()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) return pThread->PumpMessage();
    return PumpOneMessage(&AfxGetWndThreadState()->m_msgCur);
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // Repeated mouse moves to the same place and the caret blink are not activity.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE)
    {
        // Two moves at (50, 60) with the same message count once: the second returns FALSE. A
        // client move followed by a non-client move at that point counts twice, since the message
        // differs.
        if (m_msgLastMouse.message == pMsg->message && m_msgLastMouse.pt.x == pMsg->pt.x &&
            m_msgLastMouse.pt.y == pMsg->pt.y)
            return FALSE;
        m_msgLastMouse = *pMsg;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) return pThread->IsIdleMessage(pMsg);
    // With no thread object there is no remembered mouse position, so mouse moves as a whole are
    // treated as inactivity.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 && pMsg->message != WM_MOUSEMOVE &&
           pMsg->message != WM_NCMOUSEMOVE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0)
    {
        // Command-UI updates of the main window's controls.
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd->IsWindowVisible())
        {
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0, TRUE, TRUE);
        }
        // Then the other top-level frames (floating frames of bars): each may go while another
        // is updated, so each is looked up again before its turn.
        const std::vector<CFrameWnd*> frames = AfxThreadFrames();
        for (CFrameWnd* pFrame : frames)
        {
            const std::vector<CFrameWnd*>& now = AfxThreadFrames();
            if (std::find(now.begin(), now.end(), pFrame) == now.end()) continue;
            // The main window had its turn above, and a child frame is reached as a descendant of
            // its parent.
            if (pFrame == pMainWnd || pFrame->m_hWnd == NULL || (pFrame->GetStyle() & WS_CHILD) ||
                !pFrame->IsWindowVisible())
                continue;
            AfxCallWndProc(pFrame, pFrame->m_hWnd, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0);
            // The first update may have destroyed the frame, so its membership is checked before
            // the pointer is used again.
            if (std::find(now.begin(), now.end(), pFrame) != now.end() && pFrame->m_hWnd != NULL)
                pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0, TRUE, TRUE);
        }
    }
    else
    {
        // Temporary objects handed out since the last idle time are freed.
        if (AfxGetTempMapLockCount() == 0)
        {
            // Raising the count from 0 to 1 and dropping it back makes the unlock free the
            // temporaries; a lock held elsewhere means they may still be in use, hence the test
            // above.
            AfxLockTempMaps();
            AfxUnlockTempMaps();
        }
    }
    return lCount < 1; // one more call frees the temporaries
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    MSG msg;
    for (;;)
    {
        // With an empty queue, OnIdle(0) returns TRUE and OnIdle(1) returns FALSE, which clears
        // bIdle; PumpMessage then blocks until a message arrives. A message that arrives between
        // the calls ends idle work early.
        while (bIdle && !::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (!OnIdle(lIdleCount++)) bIdle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            // Real activity restarts the idle sequence from 0. Paint messages and repeated mouse
            // moves do not, otherwise idle updates that cause painting could keep the loop busy.
            if (IsIdleMessage(&m_msgCur))
            {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE));
    }
}

void AFXAPI AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

/////////////////////////////////////////////////////////////////////////////
// Starting and ending threads

namespace
{

// Lives on the stack of CreateThread, so the new thread may read it only until it sets hEvent.
struct ThreadStartup
{
    CWinThread* pThread;
    HANDLE hEvent;  // set when the new thread has initialised
    HANDLE hEvent2; // set by the creator to let the thread run
    BOOL bError;
};

} // namespace

unsigned __stdcall AfxThreadEntry(void* pParam)
{
    ThreadStartup* pStartup = static_cast<ThreadStartup*>(pParam);
    CWinThread* pThread = pStartup->pThread;
    // Must come first: everything below that asks for the current thread object relies on this
    // entry.
    AfxGetWndThreadState()->m_pCurrentWinThread = pThread;

    // The thread inherits the application's main window, wrapped for this thread.
    CWnd threadWnd;
    CWinApp* pApp = AfxGetApp();
    // The wrapper is made only if the thread has no main window of its own and this thread does
    // not already map the application's window.
    if (pApp != NULL && pThread->m_pMainWnd == NULL && pApp->m_pMainWnd != NULL && pApp->m_pMainWnd->m_hWnd != NULL &&
        CWnd::FromHandlePermanent(pApp->m_pMainWnd->m_hWnd) == NULL)
    {
        threadWnd.Attach(pApp->m_pMainWnd->m_hWnd);
        pThread->m_pMainWnd = &threadWnd;
    }

    // The handle is copied out because the creator may return, and its stack record vanish, as
    // soon as hEvent is set.
    HANDLE hEvent2 = pStartup->hEvent2;
    ::SetEvent(pStartup->hEvent); // pStartup is gone after this
    ::WaitForSingleObject(hEvent2, INFINITE);
    ::CloseHandle(hEvent2);

    UINT nResult;
    if (pThread->m_pfnThreadProc != NULL)
    {
        nResult = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
    }
    else if (!pThread->InitInstance())
    {
        nResult = (UINT)pThread->ExitInstance();
    }
    else
    {
        nResult = (UINT)pThread->Run();
    }

    // threadWnd is a local of this function, so the thread object, which may outlive it, must not
    // keep its address.
    if (pThread->m_pMainWnd == &threadWnd) pThread->m_pMainWnd = NULL;
    // Without this the destructor of threadWnd would find itself mapped and destroy the
    // application's main window.
    threadWnd.Detach();
    AfxDeleteTempMaps();
    AfxGetWndThreadState()->m_pCurrentWinThread = NULL;
    // The object may be gone after this call, so the remaining cleanup uses only per-thread data
    // and nResult.
    pThread->Delete();
    AfxEndThreadToolTips();
    AfxFreeThreadHandleMaps();
    return nResult;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // An object that still holds a thread handle cannot be started a second time.
    if (m_hThread != NULL) return FALSE;
    ThreadStartup startup;
    startup.pThread = this;
    startup.bError = FALSE;
    startup.hEvent = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    startup.hEvent2 = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    if (startup.hEvent == NULL || startup.hEvent2 == NULL)
    {
        if (startup.hEvent != NULL) ::CloseHandle(startup.hEvent);
        if (startup.hEvent2 != NULL) ::CloseHandle(startup.hEvent2);
        return FALSE;
    }

    unsigned nThreadID = 0;
    // The thread is created suspended whatever the caller asked, so m_hThread and m_nThreadID are
    // filled in before any of its code runs.
    m_hThread = (HANDLE)_beginthreadex(lpSecurityAttrs, nStackSize, &AfxThreadEntry, &startup,
                                       (dwCreateFlags & ~CREATE_SUSPENDED) | CREATE_SUSPENDED, &nThreadID);
    if (m_hThread == NULL)
    {
        ::CloseHandle(startup.hEvent);
        ::CloseHandle(startup.hEvent2);
        return FALSE;
    }
    m_nThreadID = nThreadID;
    ::ResumeThread(m_hThread);
    ::WaitForSingleObject(startup.hEvent, INFINITE);
    ::CloseHandle(startup.hEvent);

    // Created suspended: the thread waits for ResumeThread; hold it on the event until then.
    if (dwCreateFlags & CREATE_SUSPENDED) ::SuspendThread(m_hThread);
    ::SetEvent(startup.hEvent2);
    // hEvent2 is closed by the new thread. Being a manual-reset event it stays set, so a thread
    // suspended above passes its wait whenever it is resumed.
    return TRUE;
}

namespace
{
// Both AfxBeginThread forms: starts the thread suspended, sets its priority, then lets it run
// unless the caller asked for it suspended. A thread that cannot start is deleted.
CWinThread* StartThreadObject(CWinThread* pThread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                              LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs))
    {
        // No thread exists to delete the object, so it is done here.
        pThread->Delete();
        return NULL;
    }
    // Still suspended, the thread cannot have finished and deleted pThread. Once resumed it may,
    // so a caller that wants to keep the pointer should start it suspended and clear m_bAutoDelete
    // first.
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
    return pThread;
}
} // namespace

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    return StartThreadObject(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags,
                             lpSecurityAttrs);
}

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    CObject* pObject = pThreadClass->CreateObject();
    CWinThread* pThread = dynamic_cast<CWinThread*>(pObject);
    if (pThread == NULL)
    {
        // The class made an object that is not a thread, or none at all; it is freed before the
        // throw, as nobody else holds it.
        delete pObject;
        AfxThrowInvalidArgException();
    }
    return StartThreadObject(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    // Fetched before the state is cleared below. This ends the calling thread without returning
    // through AfxThreadEntry, hence the same cleanup steps; destructors of the callers' locals do
    // not run.
    CWinThread* pThread = AfxGetThread();
    AfxDeleteTempMaps();
    AfxGetWndThreadState()->m_pCurrentWinThread = NULL;
    if (pThread != NULL && bDelete) pThread->Delete();
    AfxEndThreadToolTips();
    AfxFreeThreadHandleMaps();
    _endthreadex(nExitCode);
    for (;;)
    {
    } // not reached
}
