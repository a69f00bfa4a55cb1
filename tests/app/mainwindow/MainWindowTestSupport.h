#pragma once
// The main window of the window tests: created on real windows as the application object's main
// window, shown, and its posted start-up steps run.
#include "app/mainwindow/ReelmillDlg.h"
#include "support/MessagePump.h"
#include "tests/app/AppTestSupport.h"

// Creates `dlg` and its window into `window`; FALSE when the window could not be created or its
// start-up did not settle.
inline bool OpenMainWindow(CreelmillDlg*& dlg, HWND& window)
{
    dlg = new CreelmillDlg(nullptr);
    TestApp().m_pMainWnd = dlg;
    if (!dlg->Create(CreelmillDlg::IDD, nullptr)) return false;
    window = dlg->GetSafeHwnd();
    dlg->ShowWindow(SW_SHOW);
    return testsupport::PumpUntilIdle();
}
