#include "app/program/ReelmillApp.h"
#include <commctrl.h>
#include <objbase.h>
#include "app/services/GdiplusInitializer.h"
#include "app/services/InstanceChecker.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "core/Utilities.h"
#include "companions/skin/SkinMagic.h"

BEGIN_MESSAGE_MAP(CreelmillApp, CWinApp)
    // The framework's help command (ID_HELP) goes to the framework's handler, CWinApp::OnHelp,
    // once the framework offers one.
END_MESSAGE_MAP()

CreelmillApp::CreelmillApp() : CWinApp(NULL) { ::CoInitialize(NULL); }

CreelmillApp::~CreelmillApp()
{
    TheGdiplusInitializer().Deinitialize();
    ::CoUninitialize();
}

BOOL CreelmillApp::InitInstance()
{
    if (g_instanceChecker.IsOtherInstanceRunning())
    {
        g_instanceChecker.BringOtherInstanceToFront();
        return FALSE;
    }

    ::InitCommonControls();
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey(_T("Local AppWizard-Generated Applications"));

    TheGdiplusInitializer().Initialize();

    SkinInitialize(AfxGetInstanceHandle());
    CStringA skinPath = VQWideCharToMultiByte(GetAppFolder() + _T("discforge.smf"));
    SkinLoadFile(skinPath);

    {
        CreelmillDlg dlg(NULL);
        m_pMainWnd = &dlg;
        dlg.DoModal();
    }
    m_pMainWnd = NULL;
    return FALSE;
}

int CreelmillApp::ExitInstance() { return CWinApp::ExitInstance(); }
