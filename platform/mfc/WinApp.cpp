// CWinApp and the application-wide functions: entry point, message boxes, OLE start-up.
#include "afxwin.h"
#include "WndThreadState.h"
#include "afxwindowholds.h"
#include <ole2.h>
#include <stdlib.h>
#include <wchar.h>

// Holds the one application object of the process and carries a program from its entry point to
// its exit code. Constructing a CWinApp records it in g_moduleState and as the current thread
// object, which is how the free functions later find it. AfxWinMain then drives the order:
// AfxWinInit stores the start arguments, InitApplication and InitInstance run, then either the
// message loop or an early exit, and AfxWinTerm cleans up. Message boxes and framework strings
// take a separate path that also works without an application object, falling back to the
// executable's name and a built-in string table.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

namespace
{

AFX_MODULE_STATE g_moduleState = {NULL};
// NULL means no separate resource module was set; AfxGetResourceHandle then answers with the
// instance handle.
HINSTANCE g_hResource = NULL;
bool g_bControlContainer = false;

// Executable base name without folder and extension.
const wchar_t* ExeBaseName()
{
    // The static buffer starts zeroed, so an empty first character means the name has not been
    // worked out yet. Callers get a pointer to this buffer and must not free it.
    static wchar_t szName[MAX_PATH];
    if (szName[0] == 0)
    {
        wchar_t szPath[MAX_PATH];
        DWORD n = ::GetModuleFileNameW(NULL, szPath, MAX_PATH);
        // A path that does not fit makes the call return MAX_PATH, so the index is held to the
        // last element; a failed call returns 0 and gives an empty path.
        szPath[n < MAX_PATH ? n : MAX_PATH - 1] = 0;
        const wchar_t* pName = szPath;
        for (const wchar_t* p = szPath; *p; ++p)
        {
            if (*p == L'\\' || *p == L'/' || *p == L':') pName = p + 1;
        }
        wcsncpy(szName, pName, MAX_PATH - 1);
        // Only the last dot is cut: C:\Apps\Tool.v2.exe gives Tool.v2.exe and then Tool.v2.
        wchar_t* pDot = wcsrchr(szName, L'.');
        if (pDot != NULL) *pDot = 0;
    }
    return szName;
}

struct FrameworkString
{
    UINT nID;
    LPCWSTR pszText;
};

// Fallback texts for programs whose resources lack these ids. Entries with %1 or %2 are templates:
// AfxLoadFrameworkString returns the markers untouched, and FormatStrings fills them in.
const FrameworkString kFrameworkStrings[] = {
    {AFX_IDS_IDLEMESSAGE, L"Ready"},
    {AFX_IDS_HIDE, L"&Hide"},
    {AFX_IDP_NO_ERROR_AVAILABLE, L"No error message is available."},
    {AFX_IDP_INTERNAL_FAILURE, L"Internal application error."},
    {AFX_IDP_COMMAND_FAILURE, L"Command failed."},
    {AFX_IDP_FAILED_MEMORY_ALLOC, L"Insufficient memory to perform operation."},
    {AFX_IDP_PARSE_INT, L"Please enter an integer."},
    {AFX_IDP_PARSE_REAL, L"Please enter a number."},
    {AFX_IDP_PARSE_INT_RANGE, L"Please enter an integer between %1 and %2."},
    {AFX_IDP_PARSE_REAL_RANGE, L"Please enter a number between %1 and %2."},
    {AFX_IDP_PARSE_STRING_SIZE, L"Please enter no more than %1 characters."},
    {AFX_IDP_PARSE_RADIO_BUTTON, L"Please select a button."},
    {AFX_IDP_PARSE_BYTE, L"Please enter an integer between 0 and 255."},
    {AFX_IDP_PARSE_UINT, L"Please enter a positive integer."},
    {AFX_IDS_UNTITLED, L"Untitled"},
    {AFX_IDP_FAILED_TO_OPEN_DOC, L"Failed to open document."},
    {AFX_IDP_FAILED_TO_CREATE_DOC, L"Failed to create empty document."},
    {AFX_IDP_ASK_TO_SAVE, L"Save changes to %1?"},
    {AFX_IDP_FAILED_TO_SAVE_DOC, L"Failed to save document %1."},
    {ID_INDICATOR_EXT, L"EXT"},
    {ID_INDICATOR_CAPS, L"CAP"},
    {ID_INDICATOR_NUM, L"NUM"},
    {ID_INDICATOR_SCRL, L"SCRL"},
    {ID_INDICATOR_OVR, L"OVR"},
    {ID_INDICATOR_REC, L"REC"},
    {ID_INDICATOR_KANA, L"KANA"},
};

int ShowMessageBox(LPCTSTR lpszPrompt, LPCTSTR lpszCaption, UINT nType)
{
    // Owned by the active window of the application (not by a small window that its own work may
    // close before the box is answered), which is held disabled with its top window meanwhile.
    HWND hWnd = AfxGetBoxOwner();
    // Must be constructed before the box opens; it lasts until the function returns, after the
    // answer.
    CWindowBoxHold hold(hWnd);
    // An icon is picked only when the caller gave none: plain MB_OK gets the exclamation mark,
    // MB_YESNO the question mark, and other types such as MB_RETRYCANCEL stay without one.
    if ((nType & MB_ICONMASK) == 0)
    {
        switch (nType & MB_TYPEMASK)
        {
            case MB_OK:
            case MB_OKCANCEL: nType |= MB_ICONEXCLAMATION; break;
            case MB_YESNO:
            case MB_YESNOCANCEL: nType |= MB_ICONQUESTION; break;
            default: break;
        }
    }
    return ::MessageBoxW(hWnd, lpszPrompt, lpszCaption, nType);
}

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CWinApp

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(lpszAppName != NULL ? _wcsdup(lpszAppName) : NULL), m_hInstance(::GetModuleHandleW(NULL)),
      m_lpCmdLine(NULL), m_nCmdShow(SW_SHOWNORMAL), m_pszExeName(NULL), m_pszHelpFilePath(NULL), m_pszProfileName(NULL),
      m_pszRegistryKey(NULL), m_bOleInitialized(FALSE), m_pTemplateList(NULL)
{
    // One application object per process, running on the thread that constructs it.
    g_moduleState.m_pCurrentWinApp = this;
    m_bAutoDelete = FALSE;
    m_nThreadID = ::GetCurrentThreadId();
    AfxGetWndThreadState()->m_pCurrentWinThread = this;
    // Fills the names now, so they can be used before AfxWinInit runs, for example in a derived
    // class's constructor.
    SetCurrentHandles();
}

// The name strings are released with free, so code that replaces one must free the old string and
// supply one from malloc or _wcsdup, never a literal. The shared pointers are cleared only if they
// still refer to this object.
CWinApp::~CWinApp()
{
    AfxDeleteDocTemplates(m_pTemplateList);
    free((void*)m_pszAppName);
    free((void*)m_pszExeName);
    free((void*)m_pszHelpFilePath);
    free((void*)m_pszProfileName);
    free((void*)m_pszRegistryKey);
    if (g_moduleState.m_pCurrentWinApp == this) g_moduleState.m_pCurrentWinApp = NULL;
    AfxWndThreadState* pState = AfxGetWndThreadState();
    if (pState->m_pCurrentWinThread == this) pState->m_pCurrentWinThread = NULL;
}

// Runs from the constructor and again from AfxWinInit. Each name is filled only while NULL, so
// names set in between survive the second call. The executable name comes first because the
// application name may fall back to it and the profile name is built from it.
void CWinApp::SetCurrentHandles()
{
    if (m_pszExeName == NULL) m_pszExeName = _wcsdup(ExeBaseName());
    if (m_pszAppName == NULL)
    {
        CString strTitle;
        if (strTitle.LoadString(AFX_IDS_APP_TITLE) && !strTitle.IsEmpty())
            m_pszAppName = _wcsdup(strTitle);
        else
            m_pszAppName = _wcsdup(m_pszExeName);
    }
    if (m_pszHelpFilePath == NULL)
    {
        // The 8 extra characters leave room for the extension after a path of up to MAX_PATH - 1
        // characters. C:\Apps\Tool.exe becomes C:\Apps\Tool.HLP.
        wchar_t szPath[MAX_PATH + 8];
        DWORD n = ::GetModuleFileNameW(m_hInstance, szPath, MAX_PATH);
        szPath[n < MAX_PATH ? n : MAX_PATH - 1] = 0;
        wchar_t* pDot = wcsrchr(szPath, L'.');
        if (pDot != NULL) *pDot = 0;
        wcscat(szPath, L".HLP");
        m_pszHelpFilePath = _wcsdup(szPath);
    }
    if (m_pszProfileName == NULL)
    {
        // A bare name: the profile functions then use the file in the Windows folder.
        CString strProfile(m_pszExeName);
        strProfile += L".INI";
        m_pszProfileName = _wcsdup(strProfile);
    }
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

// For WM_QUIT, wParam is the code given to PostQuitMessage, so m_msgCur must hold the quit message
// when this runs.
int CWinApp::ExitInstance() { return (int)m_msgCur.wParam; }

int CWinApp::Run()
{
    // Without a main window nothing could ever end the loop.
    if (m_pMainWnd == NULL) AfxPostQuitMessage(0);
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    return AfxHandlerExceptionResult(e, pMsg, TRUE);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/)
{
    return ShowMessageBox(lpszPrompt, m_pszAppName, nType);
}

/////////////////////////////////////////////////////////////////////////////
// Application-wide functions

CWinApp* AFXAPI AfxGetApp() { return g_moduleState.m_pCurrentWinApp; }

AFX_MODULE_STATE* AFXAPI AfxGetModuleState() { return &g_moduleState; }

// The calling thread's own main window comes first; the application's is used only when the thread
// has no thread object.
CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) return pThread->GetMainWnd();
    return g_moduleState.m_pCurrentWinApp != NULL ? g_moduleState.m_pCurrentWinApp->GetMainWnd() : NULL;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    return g_moduleState.m_pCurrentWinApp != NULL && g_moduleState.m_pCurrentWinApp->m_hInstance != NULL
               ? g_moduleState.m_pCurrentWinApp->m_hInstance
               : ::GetModuleHandleW(NULL);
}

HINSTANCE AFXAPI AfxGetResourceHandle() { return g_hResource != NULL ? g_hResource : AfxGetInstanceHandle(); }

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) { g_hResource = hInstResource; }

LPCTSTR AFXAPI AfxGetAppName()
{
    if (g_moduleState.m_pCurrentWinApp != NULL && g_moduleState.m_pCurrentWinApp->m_pszAppName != NULL)
        return g_moduleState.m_pCurrentWinApp->m_pszAppName;
    return ExeBaseName();
}

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPTSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
    {
        pApp->m_hInstance = hInstance;
        // Only the pointer is kept, so the command line buffer must outlive its use through the
        // application object.
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
        pApp->SetCurrentHandles();
    }
    return TRUE;
}

void AFXAPI AfxWinTerm()
{
    AfxDeleteTempMaps();
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_bOleInitialized)
    {
        // Cleared before the call so that a second AfxWinTerm does not uninitialize OLE twice. OLE
        // must be closed on the thread that opened it.
        pApp->m_bOleInitialized = FALSE;
        ::OleUninitialize();
    }
}

// Returns -1 when there is no thread object or InitApplication refuses; otherwise the code comes
// from ExitInstance or Run. Both ways out after a successful AfxWinInit pass through AfxWinTerm.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    int nReturnCode = -1;
    CWinThread* pThread = AfxGetThread();
    CWinApp* pApp = AfxGetApp();
    if (pThread == NULL) pThread = pApp;
    if (pThread == NULL || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return nReturnCode;
    if (pApp != NULL && !pApp->InitApplication())
    {
        AfxWinTerm();
        return nReturnCode;
    }
    if (!pThread->InitInstance())
    {
        if (pThread->m_pMainWnd != NULL && pThread->m_pMainWnd->m_hWnd != NULL) pThread->m_pMainWnd->DestroyWindow();
        // ExitInstance gives the current message's code, which Run leaves as the quit request's.
        // Here the last message a modal main dialog took is still current (a click on its close
        // box, HTCLOSE; a key): it is no exit code. The quit request the main window's end left
        // (or none) is current instead.
        MSG quit = {};
        // With PostQuitMessage(3) pending, wParam is 3 and CWinApp::ExitInstance returns 3; with
        // nothing pending the zeroed message gives 0. PM_REMOVE also takes the request off the
        // queue.
        if (!::PeekMessageW(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) ZeroMemory(&quit, sizeof(quit));
        pThread->m_msgCur = quit;
        nReturnCode = pThread->ExitInstance();
    }
    else
    {
        nReturnCode = pThread->Run();
    }
    AfxWinTerm();
    return nReturnCode;
}

void AFXAPI AfxEnableControlContainer()
{
    // No ActiveX controls are hosted; the call only records that the program asked for them.
    g_bControlContainer = true;
}

BOOL AFXAPI AfxOleInit()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_bOleInitialized) return TRUE;
    HRESULT hr = ::OleInitialize(NULL);
    // S_FALSE, meaning OLE was already initialized on this thread, counts as success and still
    // needs its matching OleUninitialize.
    if (FAILED(hr))
    {
        TRACE(_T("Warning: OleInitialize failed (0x%08lX)\n"), (unsigned long)hr);
        return FALSE;
    }
    if (pApp != NULL) pApp->m_bOleInitialized = TRUE; // undone at AfxWinTerm
    return TRUE;
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL) return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ShowMessageBox(lpszText, AfxGetAppName(), nType);
}

// The program's own string resource wins over the built-in table, so a program can reword or
// translate these texts. An id found in neither place gives an empty string.
CString AFXAPI AfxLoadFrameworkString(UINT nID)
{
    CString str;
    if (str.LoadString(nID) && !str.IsEmpty()) return str;
    for (const FrameworkString& entry : kFrameworkStrings)
    {
        if (entry.nID == nID) return CString(entry.pszText);
    }
    return CString();
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString str = AfxLoadFrameworkString(nIDPrompt);
    // -1 stands for no separate help id, so the prompt's own id is passed on.
    if (nIDHelp == (UINT)-1) nIDHelp = nIDPrompt;
    return AfxMessageBox(str, nType, nIDHelp);
}

// Replaces %1 to %9 in one pass. "Save changes to %1?" with a.txt gives "Save changes to a.txt?".
// Inserted text is not scanned again, so a file name containing %2 stays as it is. A marker whose
// argument is absent or NULL vanishes, and a percent sign without a digit from 1 to 9 after it is
// copied.
static void FormatStrings(CString& rString, UINT nIDS, LPCTSTR const* rglpsz, int nString)
{
    CString strFormat = AfxLoadFrameworkString(nIDS);
    CString result;
    int nLen = strFormat.GetLength();
    for (int i = 0; i < nLen; ++i)
    {
        wchar_t ch = strFormat[i];
        if (ch == L'%' && i + 1 < nLen && strFormat[i + 1] >= L'1' && strFormat[i + 1] <= L'9')
        {
            // Only one digit is read: %12 is argument 1 (index 0) followed by the character 2.
            int n = strFormat[i + 1] - L'1';
            if (n < nString && rglpsz[n] != NULL) result += rglpsz[n];
            ++i;
        }
        else
        {
            result += ch;
        }
    }
    // Assigned last, so an argument may point into rString's old text while the loop still reads
    // it.
    rString = result;
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) { FormatStrings(rString, nIDS, &lpsz1, 1); }

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    LPCTSTR rglpsz[2] = {lpsz1, lpsz2};
    FormatStrings(rString, nIDS, rglpsz, 2);
}
