// The application's help: the framework hands a help context to the system's help viewer.
#include "afxwin.h"

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    if (!m_pszHelpFilePath || !*m_pszHelpFilePath) return;
    CWnd* main = AfxGetMainWnd();
    ::WinHelpW(main ? main->GetSafeHwnd() : NULL, m_pszHelpFilePath, nCmd, dwData);
}
