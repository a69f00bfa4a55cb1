#pragma once
// The notice for a file that no installed decoder reads, shown while files are added when the
// codec pack is installed: "Cannot support file:" and the file's name.
#include <afxwin.h>
#include "resources/FileNoticeIds.h"

class CDisplayUnsupportInfo : public CDialog
{
public:
    enum
    {
        IDD = IDD_DISPLAY_UNSUPPORT_INFO
    };

    CDisplayUnsupportInfo(CString strFileName, CWnd* pParent = NULL);

    CEdit m_fileEdit;
    CString m_strFileName;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
};
