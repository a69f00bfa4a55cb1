#pragma once
// The notice at start-up that encoding WMV and Zune needs the Windows Media Format runtime, with
// a link to where it is.
#include <afxwin.h>
#include "app/dialogs/DownloadWMFSDKDlgIds.h"
#include "widgets/ownerdraw/CHyperLink.h"

class CDownloadWMFSDKDlg : public CDialog
{
public:
    enum
    {
        IDD = IDD_DOWNLOAD_WMFSDK
    };
    explicit CDownloadWMFSDKDlg(CWnd* pParent = NULL);

    CHyperLink m_link;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    afx_msg void OnOkButton();
    afx_msg void OnCancelCommand();
    DECLARE_MESSAGE_MAP()
};

// The main window's notice when the runtime does not load.
void ShowWmfSdkNotice();
