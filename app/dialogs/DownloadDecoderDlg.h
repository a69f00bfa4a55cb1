#pragma once
// The notice for a file that no decoder reads while the codec pack is not installed: the file's
// name, the request to download the pack and a link to where it is.
#include <afxwin.h>
#include "resources/FileNoticeIds.h"
#include "widgets/ownerdraw/CHyperLink.h"

class CDownloadDecoderDlg : public CDialog
{
public:
    enum
    {
        IDD = IDD_DOWNLOAD_DECODER
    };

    CDownloadDecoderDlg(CString strFileName, CWnd* pParent = NULL);

    CHyperLink m_link;
    CEdit m_fileEdit;
    CString m_strFileName;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    afx_msg void OnOkButton();
    afx_msg void OnCancelCommand();
    DECLARE_MESSAGE_MAP()
};
