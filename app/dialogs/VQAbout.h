#pragma once
// The about box: the version of this build, the home, order and support links of "link.ini" and
// two legal notices, all texts from the language file.
#include <afxwin.h>
#include "app/dialogs/VQAboutIds.h"
#include "widgets/ownerdraw/CHyperLink.h"

class CVQAbout : public CDialog
{
public:
    enum
    {
        IDD = IDD_VQ_ABOUT
    };
    explicit CVQAbout(CWnd* pParent = NULL);

    CLabel m_versionLabel;
    CHyperLink m_supportLink, m_orderLink, m_homeLink;

    void ApplyTexts();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
};

// The main window's About command.
void ShowAboutDialog();
