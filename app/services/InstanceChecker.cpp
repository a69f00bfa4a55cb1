/*
 * Uses a named file mapping both as the sign that an instance runs and as the place where its main
 * window's handle is left. A later process calls IsOtherInstanceRunning, which keeps the opened
 * mapping in m_hMapping, and then BringOtherInstanceToFront, which reads the handle and closes the
 * mapping. The first process calls RegisterMainWindow once its main window exists, as the handle
 * is taken at that moment.
 */
#include "app/services/InstanceChecker.h"

// The mapping holds 4 bytes: a window handle kept as a 32-bit value (handles fit in 32 bits on
// 64-bit Windows) and widened when read.
static const DWORD kMappingSize = sizeof(DWORD);

// The mapping this process created: never closed, so it lives exactly as long as this process.
static HANDLE s_hOwnMapping = NULL;

CInstanceChecker g_instanceChecker;

CInstanceChecker::CInstanceChecker() : m_mutex(FALSE, NULL), m_hMapping(NULL) {}

CInstanceChecker::~CInstanceChecker()
{
    if (m_hMapping != NULL)
    {
        ::CloseHandle(m_hMapping);
        m_hMapping = NULL;
    }
}

CString CInstanceChecker::MakeMappingName() const
{
    CString name = _T("CInstanceChecker_MMF_");
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pszAppName != NULL) name += pApp->m_pszAppName;
    return name;
}

BOOL CInstanceChecker::IsOtherInstanceRunning()
{
    // A repeated call drops the mapping opened by the previous one.
    if (m_hMapping != NULL) ::CloseHandle(m_hMapping);
    m_hMapping = ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, MakeMappingName());
    return m_hMapping != NULL;
}

HWND CInstanceChecker::BringOtherInstanceToFront()
{
    // Needs a preceding successful IsOtherInstanceRunning; the mapping is used up here, so a
    // second call returns NULL.
    if (m_hMapping == NULL) return NULL;
    DWORD* pStored =
        static_cast<DWORD*>(::MapViewOfFile(m_hMapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kMappingSize));
    if (pStored == NULL)
    {
        ::CloseHandle(m_hMapping);
        m_hMapping = NULL;
        return NULL;
    }
    m_mutex.Lock();
    HWND hWnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(*pStored));
    // The value is 0 until the first instance has stored its handle, and its window may be gone by
    // now.
    if (hWnd != NULL && ::IsWindow(hWnd))
    {
        // With a modal dialog open the main window is disabled, so the pop-up must get the focus.
        HWND hPopup = ::GetLastActivePopup(hWnd);
        if (::IsIconic(hWnd)) ::ShowWindow(hWnd, SW_RESTORE);
        ::SetForegroundWindow(hPopup != NULL ? hPopup : hWnd);
    }
    ::UnmapViewOfFile(pStored);
    ::CloseHandle(m_hMapping);
    m_hMapping = NULL;
    m_mutex.Unlock();
    return hWnd;
}

BOOL CInstanceChecker::RegisterMainWindow()
{
    CString name = MakeMappingName();
    // This finds the process's own mapping too, so a second registration returns FALSE.
    HANDLE hExisting = ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (hExisting != NULL)
    {
        ::CloseHandle(hExisting);
        return FALSE;
    }
    HANDLE hMapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kMappingSize, name);
    if (hMapping == NULL) return FALSE;
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
    {
        // Another process created it between our two calls.
        ::CloseHandle(hMapping);
        return FALSE;
    }
    DWORD* pStored = static_cast<DWORD*>(::MapViewOfFile(hMapping, FILE_MAP_WRITE, 0, 0, kMappingSize));
    if (pStored == NULL)
    {
        ::CloseHandle(hMapping);
        return FALSE;
    }
    m_mutex.Lock();
    CWnd* pMainWnd = AfxGetMainWnd();
    HWND hMain = pMainWnd != NULL ? pMainWnd->GetSafeHwnd() : NULL;
    *pStored = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(hMain));
    ::UnmapViewOfFile(pStored);
    m_mutex.Unlock();
    s_hOwnMapping = hMapping;
    return TRUE;
}
