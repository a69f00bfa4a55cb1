#pragma once
// The application object: single-instance check, common controls, GDI+, skins, then the main
// dialog run modally as the program's main loop. InitInstance returns FALSE: the process ends
// when the dialog closes.
#include <afxwin.h>

class CreelmillApp : public CWinApp
{
public:
    CreelmillApp();
    virtual ~CreelmillApp();

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    DECLARE_MESSAGE_MAP()
};

extern CreelmillApp theApp;
