// The application object, its profile functions, and worker and user-interface threads.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include "WindowTestResources.h"
#include "support/MessagePump.h"
#include <atomic>

using namespace windowtests;

namespace
{

// Constructing one makes it the current application, as AfxGetApp shows below. Each test therefore
// keeps its own on the stack and lets it go at the end.
class CTestApp : public CWinApp
{
public:
    CTestApp() {}
    explicit CTestApp(LPCTSTR name) : CWinApp(name) {}
};

// A registry key and ini file of this test process only, removed afterwards.
struct ProfilePlace
{
    CString company;
    CString iniPath;

    ProfilePlace()
    {
        // Process id and tick count together keep parallel or repeated runs from sharing a key.
        company.Format(L"ReelmillWindowTests-%lu-%lu", ::GetCurrentProcessId(), ::GetTickCount());
        WCHAR temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        // GetTempPathW returns a path that ends in a backslash, so the file name follows directly.
        iniPath.Format(L"%sreelmill-profile-%lu.ini", temp, ::GetCurrentProcessId());
        ::DeleteFileW(iniPath);
    }
    // Being a destructor, this also runs when an ASSERT macro leaves the test early, so no key or
    // file stays behind after a failure.
    ~ProfilePlace()
    {
        CString key = L"Software\\" + company;
        ::RegDeleteTreeW(HKEY_CURRENT_USER, key);
        ::DeleteFileW(iniPath);
    }
};

} // namespace

TEST(WndApplication, NamesDefaultToTheExecutable)
{
    CTestApp app;
    // The expected texts hold only while the test executable is called mfc_window_tests.exe.
    // Renaming the build target means changing them here.
    EXPECT_STREQ(L"mfc_window_tests", app.m_pszAppName);
    EXPECT_STREQ(L"mfc_window_tests", app.m_pszExeName);
    EXPECT_STREQ(L"mfc_window_tests.INI", app.m_pszProfileName);
    EXPECT_EQ(&app, AfxGetApp());
    EXPECT_EQ(&app, AfxGetThread());
    EXPECT_EQ(::GetModuleHandleW(NULL), AfxGetInstanceHandle());
    EXPECT_EQ(::GetModuleHandleW(NULL), AfxGetResourceHandle());
    EXPECT_STREQ(L"mfc_window_tests", AfxGetAppName());

    CWnd main;
    ASSERT_NE(nullptr, CreateHost(main));
    app.m_pMainWnd = &main;
    EXPECT_EQ(&main, AfxGetMainWnd());
    main.DestroyWindow();
    EXPECT_EQ(nullptr, app.m_pMainWnd); // the main window's end clears it and quits the loop
    MSG msg;
    // PM_REMOVE matters as much as the check: a WM_QUIT left in this thread's queue would end the
    // next test's message loop at once.
    EXPECT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(WndApplication, NamedApplicationKeepsItsName)
{
    CTestApp app(L"Named App");
    EXPECT_STREQ(L"Named App", app.m_pszAppName);
    // Setting a company key switches the profile functions from the ini file to the registry and
    // replaces the default ini name with the application name.
    app.SetRegistryKey(L"Company");
    EXPECT_STREQ(L"Company", app.m_pszRegistryKey);
    EXPECT_STREQ(L"Named App", app.m_pszProfileName); // the application key under the company
}

TEST(WndApplication, ProfileFunctionsInTheRegistry)
{
    // Declared before the application so that it is destroyed after it: the key is deleted when
    // nothing can write to it any more.
    ProfilePlace place;
    CTestApp app(L"Reelmill Test App");
    app.SetRegistryKey(place.company);

    // Nothing has been written under this fresh company name, so both reads must hand back the
    // defaults they were given.
    EXPECT_EQ(17u, app.GetProfileInt(L"Fonts", L"Count", 17));
    EXPECT_STREQ(L"dflt", (LPCWSTR)app.GetProfileString(L"Fonts", L"Face", L"dflt"));
    EXPECT_TRUE(app.WriteProfileInt(L"Fonts", L"Count", -3));
    EXPECT_TRUE(app.WriteProfileString(L"Fonts", L"Face", L"Arial"));
    // The bytes include 0x00 and 0xFF, so a store that stopped at a terminator or lost the top bit
    // would fail the comparison.
    BYTE data[] = {0x00, 0x7F, 0xA5, 0xFF};
    EXPECT_TRUE(app.WriteProfileBinary(L"Fonts", L"Blob", data, sizeof(data)));

    // GetProfileInt returns an unsigned number, so the stored -3 comes back as 4294967293 and the
    // expected value needs the cast.
    EXPECT_EQ((UINT)-3, app.GetProfileInt(L"Fonts", L"Count", 0));
    EXPECT_STREQ(L"Arial", (LPCWSTR)app.GetProfileString(L"Fonts", L"Face"));
    BYTE* pData = NULL;
    UINT nBytes = 0;
    ASSERT_TRUE(app.GetProfileBinary(L"Fonts", L"Blob", &pData, &nBytes));
    ASSERT_EQ(sizeof(data), nBytes);
    EXPECT_EQ(0, memcmp(data, pData, nBytes));
    // GetProfileBinary allocates the buffer with new[] and passes it to the caller, who has to
    // free it in the same way.
    delete[] pData;

    // Where it lives: HKCU\Software\<company>\<application>\<section>.
    CString path = L"Software\\" + place.company + L"\\Reelmill Test App\\Fonts";
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &hKey));
    // RegQueryValueExW reads size as the room available and overwrites it with the bytes stored,
    // so it must start at the size of value.
    DWORD type = 0, value = 0, size = sizeof(value);
    EXPECT_EQ(ERROR_SUCCESS, ::RegQueryValueExW(hKey, L"Count", NULL, &type, (LPBYTE)&value, &size));
    EXPECT_EQ((DWORD)REG_DWORD, type);
    EXPECT_EQ((DWORD)-3, value);
    ::RegCloseKey(hKey);

    // A string is not a number: the default stands.
    EXPECT_EQ(9u, app.GetProfileInt(L"Fonts", L"Face", 9));
    // Removing an entry, then the whole section.
    EXPECT_TRUE(app.WriteProfileString(L"Fonts", L"Face", NULL));
    // Writing NULL as the value deleted the entry, so the default is returned rather than an empty
    // string.
    EXPECT_STREQ(L"gone", (LPCWSTR)app.GetProfileString(L"Fonts", L"Face", L"gone"));
    EXPECT_TRUE(app.WriteProfileString(L"Fonts", NULL, NULL));
    // A NULL entry name deletes the whole section. Count, which was never removed by itself, must
    // be gone with it.
    EXPECT_EQ(5u, app.GetProfileInt(L"Fonts", L"Count", 5));
}

TEST(WndApplication, ProfileFunctionsInAnIniFile)
{
    ProfilePlace place;
    CTestApp app(L"Ini App");
    // The framework frees this name with free when the application goes, so the replacement has to
    // come from the C heap as well; _wcsdup gives that. With no registry key set, the name is used
    // as the ini file, and a full path keeps it out of the Windows directory.
    free((void*)app.m_pszProfileName);
    app.m_pszProfileName = _wcsdup(place.iniPath);

    EXPECT_EQ(4u, app.GetProfileInt(L"General", L"Tasks", 4));
    EXPECT_STREQ(L"", (LPCWSTR)app.GetProfileString(L"General", L"Name"));
    EXPECT_TRUE(app.WriteProfileInt(L"General", L"Tasks", 12));
    EXPECT_TRUE(app.WriteProfileString(L"General", L"Name", L"Reel"));
    // In the file 0x01 becomes BA (low nibble 1 is B, high nibble 0 is A), 0xF0 becomes AP and
    // 0x3C becomes MD, which gives the BAAPMD expected below.
    BYTE data[] = {0x01, 0xF0, 0x3C};
    EXPECT_TRUE(app.WriteProfileBinary(L"General", L"Blob", data, sizeof(data)));

    EXPECT_EQ(12u, app.GetProfileInt(L"General", L"Tasks", 0));
    EXPECT_STREQ(L"Reel", (LPCWSTR)app.GetProfileString(L"General", L"Name"));
    BYTE* pData = NULL;
    UINT nBytes = 0;
    ASSERT_TRUE(app.GetProfileBinary(L"General", L"Blob", &pData, &nBytes));
    ASSERT_EQ(sizeof(data), nBytes);
    EXPECT_EQ(0, memcmp(data, pData, nBytes));
    delete[] pData;

    // The file holds the values as text, bytes as letter pairs (low nibble first).
    WCHAR text[64];
    ::GetPrivateProfileStringW(L"General", L"Tasks", L"", text, 64, place.iniPath);
    EXPECT_STREQ(L"12", text);
    ::GetPrivateProfileStringW(L"General", L"Blob", L"", text, 64, place.iniPath);
    EXPECT_STREQ(L"BAAPMD", text);

    EXPECT_FALSE(app.GetProfileBinary(L"General", L"Name", &pData, &nBytes)); // not written as bytes
    // pData still held the address freed above, so a null here shows that the failing call reset
    // it. A caller can then test the pointer alone.
    EXPECT_EQ(nullptr, pData);
    EXPECT_TRUE(app.WriteProfileString(L"General", L"Name", NULL));
    EXPECT_STREQ(L"none", (LPCWSTR)app.GetProfileString(L"General", L"Name", L"none"));
}

namespace
{

// Lives on the test's stack and is filled by the worker. The test reads the results only after
// waiting for the thread to end, so the fields need no lock.
struct WorkerParams
{
    DWORD threadId = 0;
    HWND mainWnd = NULL;
    bool sawThreadObject = false;
};

UINT AFX_CDECL WorkerProc(LPVOID pParam)
{
    WorkerParams* p = static_cast<WorkerParams*>(pParam);
    p->threadId = ::GetCurrentThreadId();
    // Window wrappers belong to a thread, so the worker may get a different CWnd object for the
    // same window. The handle is the value that can be compared.
    p->mainWnd = AfxGetMainWnd()->GetSafeHwnd();
    p->sawThreadObject = AfxGetThread() != NULL;
    // The return value becomes the thread's exit code, which the test reads with
    // GetExitCodeThread.
    return 1234;
}

} // namespace

TEST(WndThreads, WorkerThreadRunsItsFunctionAndSeesTheMainWindow)
{
    CTestApp app;
    CWnd main;
    ASSERT_NE(nullptr, CreateHost(main));
    app.m_pMainWnd = &main;

    WorkerParams params;
    // Started suspended so that m_bAutoDelete can be cleared before the thread runs. A quick
    // worker could otherwise finish and delete its thread object, and m_hThread with it, before
    // the test waits on it.
    CWinThread* pThread = AfxBeginThread(WorkerProc, &params, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    pThread->m_bAutoDelete = FALSE;
    EXPECT_EQ(0u, params.threadId); // still suspended
    pThread->ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pThread->m_hThread, testsupport::kHarnessTimeoutMs));
    DWORD exitCode = 0;
    ::GetExitCodeThread(pThread->m_hThread, &exitCode);
    EXPECT_EQ(1234u, exitCode);
    EXPECT_EQ(pThread->m_nThreadID, params.threadId);
    EXPECT_NE(::GetCurrentThreadId(), params.threadId);
    EXPECT_EQ(main.m_hWnd, params.mainWnd); // the application's main window, wrapped for the thread
    EXPECT_TRUE(params.sawThreadObject);
    // With automatic deletion off the test owns the object. It is deleted after the last use of
    // its handle and thread id.
    delete pThread;

    // Detached first, because destroying a window that is still the main window posts a quit
    // request, which would stay in the queue for a later test.
    app.m_pMainWnd = NULL;
    main.DestroyWindow();
}

namespace
{

const UINT WM_THREAD_WORK = WM_APP + 20;
// The interface thread writes these and the test thread polls them, so they are atomic. They start
// at zero and are not reset between uses.
std::atomic<int> g_threadWork{0};
std::atomic<int> g_preTranslated{0};
std::atomic<int> g_exitCode{0};
// Doubles as the ready signal: non-null means that the thread has a window, and therefore a
// message queue to post to.
std::atomic<HWND> g_threadWindow{NULL};

class CTestWnd : public CWnd
{
public:
    // The thread's message pump calls this for posted messages before dispatching them. TRUE drops
    // the message there; FALSE lets it go on to the window procedure.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_APP + 21)
        {
            ++g_preTranslated;
            return TRUE; // eaten before dispatch
        }
        return FALSE;
    }
};

class CUiThread : public CWinThread
{
    // AfxBeginThread gets only the runtime class and creates the object from it, which needs the
    // dynamic creation support declared here.
    DECLARE_DYNCREATE(CUiThread)
public:
    CTestWnd window;

    // Runs on the new thread, so the window belongs to that thread and its messages go through
    // that thread's loop. FALSE would end the thread without a loop.
    BOOL InitInstance() override
    {
        if (!CreateHost(window)) return FALSE;
        m_pMainWnd = &window;
        // Published last, since the test starts posting as soon as it sees the handle and
        // m_pMainWnd must be set by then for WM_CLOSE to end the loop.
        g_threadWindow = window.m_hWnd;
        return TRUE;
    }
    int ExitInstance() override
    {
        g_exitCode = CWinThread::ExitInstance();
        return g_exitCode;
    }

protected:
    afx_msg void OnThreadWork(WPARAM wParam, LPARAM) { g_threadWork += (int)wParam; }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CUiThread, CWinThread)

BEGIN_MESSAGE_MAP(CUiThread, CWinThread)
    ON_THREAD_MESSAGE(WM_THREAD_WORK, &CUiThread::OnThreadWork)
END_MESSAGE_MAP()

} // namespace

TEST(WndThreads, UserInterfaceThreadRunsAMessageLoopWithThreadMessagesAndPreTranslation)
{
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();

    // PostThreadMessage fails while the target thread has no message queue, so the test waits for
    // the window before posting anything.
    ASSERT_TRUE(testsupport::PumpUntil([] { return g_threadWindow.load() != NULL; }));
    EXPECT_TRUE(pThread->PostThreadMessage(WM_THREAD_WORK, 5, 0));
    EXPECT_TRUE(pThread->PostThreadMessage(WM_THREAD_WORK, 6, 0));
    ::PostMessageW(g_threadWindow, WM_APP + 21, 0, 0);
    // The two posts add 5 and 6, so 11 shows that both arrived; the count of 1 shows that the
    // window message was offered for translation once.
    ASSERT_TRUE(testsupport::PumpUntil([] { return g_threadWork == 11 && g_preTranslated == 1; }));

    // Closing its main window ends the thread's loop.
    ::PostMessageW(g_threadWindow, WM_CLOSE, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pThread->m_hThread, testsupport::kHarnessTimeoutMs));
    EXPECT_EQ(0, g_exitCode.load());
    delete pThread;
}

namespace
{

// Runs like a program whose main window closes itself once the loop runs.
class CWindowApp : public CWinApp
{
public:
    CWnd window;
    int exitCalls = 0;

    CWindowApp() : CWinApp(L"Window App") {}
    BOOL InitInstance() override
    {
        if (!CreateHost(window)) return FALSE;
        m_pMainWnd = &window;
        // Posted rather than sent: the message waits in the queue until InitInstance has returned
        // TRUE and the loop has started, so the loop really runs before it ends.
        window.PostMessage(WM_CLOSE);
        return TRUE;
    }
    int ExitInstance() override
    {
        ++exitCalls;
        CWinApp::ExitInstance();
        // Unlike the base class's result, 31 can come only from here, so AfxWinMain returning it
        // proves that this override has the last word.
        return 31;
    }
};

// Runs like Reelmill: a modal main dialog is the main loop and InitInstance returns FALSE.
class CDialogApp : public CWinApp
{
public:
    INT_PTR dialogResult = 0;
    bool runCalled = false;
    // ExitInstance's own code, or the framework's when 0.
    int ownExitCode = 17;

    CDialogApp() : CWinApp(L"Dialog App") {}
    BOOL InitInstance() override
    {
        class CSelfEndingDialog : public CDialog
        {
        public:
            CSelfEndingDialog() : CDialog(IDD_KEYS) {}
            BOOL OnInitDialog() override
            {
                CDialog::OnInitDialog();
                // Posted so that it is handled by the modal loop after OnInitDialog returns. The
                // default IDOK handling then ends the dialog, and DoModal returns IDOK.
                PostMessage(WM_COMMAND, IDOK);
                return TRUE;
            }
        } dlg;
        // As the main window, the dialog posts a quit request when it is destroyed, which happens
        // while InitInstance is still running.
        m_pMainWnd = &dlg;
        dialogResult = dlg.DoModal();
        // FALSE makes AfxWinMain skip Run and go straight to ExitInstance, whose result is still
        // what AfxWinMain returns.
        return FALSE;
    }
    int Run() override
    {
        runCalled = true;
        return CWinApp::Run();
    }
    int ExitInstance() override { return ownExitCode != 0 ? ownExitCode : CWinApp::ExitInstance(); }
};

} // namespace

TEST(WndApplication, WinMainRunsTheLoopUntilTheMainWindowCloses)
{
    CWindowApp app;
    EXPECT_EQ(31, AfxWinMain(::GetModuleHandleW(NULL), NULL, (LPWSTR)L"", SW_HIDE));
    EXPECT_EQ(1, app.exitCalls);
    EXPECT_EQ(nullptr, app.window.m_hWnd);
    EXPECT_EQ(nullptr, app.m_pMainWnd);
}

TEST(WndApplication, WinMainWithAModalMainDialogEndsAfterInitInstance)
{
    CDialogApp app;
    EXPECT_EQ(17, AfxWinMain(::GetModuleHandleW(NULL), NULL, (LPWSTR)L"", SW_HIDE));
    EXPECT_EQ(IDOK, app.dialogResult);
    EXPECT_FALSE(app.runCalled);
    MSG msg;
    ::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE); // left by the main dialog's end
}

// The dialog ends on a message whose wParam is not 0 (WM_COMMAND with IDOK, as a close box's
// click has HTCLOSE): the framework's exit code is the quit request's, not that message's.
TEST(WndApplication, WinMainWithAModalMainDialogEndsWithTheQuitRequestsCode)
{
    CDialogApp app;
    // Selects the base class's ExitInstance, whose code is taken from the last message the thread
    // retrieved.
    app.ownExitCode = 0;
    // IDOK is 1, so a framework that took the code from the dialog's own WM_COMMAND would return 1
    // here instead of 0.
    EXPECT_EQ(0, AfxWinMain(::GetModuleHandleW(NULL), NULL, (LPWSTR)L"", SW_HIDE));
    EXPECT_EQ(IDOK, app.dialogResult);
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit request was left";
}

TEST(WndApplication, MessageBoxesCarryTheApplicationNameAndOleStarts)
{
    CTestApp app(L"Boxed App");
    {
        // Must exist before the call below, which blocks in the box's own modal loop until
        // something answers it. The answer has to be a button that MB_YESNO offers.
        MessageBoxDismisser dismisser(IDYES);
        EXPECT_EQ(IDYES, AfxMessageBox(L"Continue?", MB_YESNO));
        EXPECT_EQ(L"Continue?", dismisser.Text());
        EXPECT_EQ(L"Boxed App", dismisser.Caption());
    }
    EXPECT_TRUE(AfxOleInit());
    EXPECT_TRUE(AfxOleInit()); // once is enough
    IDataObject* pData = NULL;
    EXPECT_EQ(S_OK, ::OleGetClipboard(&pData)); // needs OLE started on this thread
    if (pData != NULL) pData->Release();
    // No AfxWinMain runs in this test, so the framework's clean-up has to be called by hand while
    // the application object still lives.
    AfxWinTerm();
}
