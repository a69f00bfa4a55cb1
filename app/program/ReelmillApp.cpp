#include "app/program/ReelmillApp.h"
#include <commctrl.h>
#include <objbase.h>
#include "app/services/GdiplusInitializer.h"
#include "app/services/InstanceChecker.h"
#include "app/services/ProfilePreload.h"
#include "app/services/StartupTrace.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "core/Utilities.h"
#include "profiles/ProfileManager.h"
#include "companions/skin/SkinMagic.h"

BEGIN_MESSAGE_MAP(CreelmillApp, CWinApp)
    // The framework's help command (ID_HELP) goes to the framework's handler, CWinApp::OnHelp,
    // once the framework offers one.
END_MESSAGE_MAP()

CreelmillApp::CreelmillApp() : CWinApp(NULL)
{
    CStartupTrace::Instance().Step(_T("process loaded"));
    ::CoInitialize(NULL);
}

CreelmillApp::~CreelmillApp()
{
    TheGdiplusInitializer().Deinitialize();
    ::CoUninitialize();
}

BOOL CreelmillApp::InitInstance()
{
    CStartupTrace& trace = CStartupTrace::Instance();
    trace.Step(_T("static objects built"));
    if (g_instanceChecker.IsOtherInstanceRunning())
    {
        g_instanceChecker.BringOtherInstanceToFront();
        return FALSE;
    }

    ::InitCommonControls();
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey(_T("Local AppWizard-Generated Applications"));
    trace.Step(_T("instance check and framework"));

    TheGdiplusInitializer().Initialize();
    // The main window's first paint draws GDI+ text: the fonts are read on a worker while the
    // window is made.
    TheGdiplusInitializer().WarmUpInBackground();
    trace.Step(_T("GDI+ started"));

    // The main window's settings need the output profiles: they are read while it is made.
    const CString programFolder = GetAppFolder();
    TheProfilePreload().Start([programFolder](ProfileManager& profiles) { profiles.LoadAllProfiles(programFolder); });
    trace.Step(_T("profile reading started"));

    SkinInitialize(AfxGetInstanceHandle());
    CStringA skinPath = VQWideCharToMultiByte(GetAppFolder() + _T("discforge.smf"));
    SkinLoadFile(skinPath);
    trace.Step(_T("skin loaded"));

    {
        CreelmillDlg dlg(NULL);
        m_pMainWnd = &dlg;
        dlg.DoModal();
    }
    m_pMainWnd = NULL;
    return FALSE;
}

int CreelmillApp::ExitInstance() { return CWinApp::ExitInstance(); }
