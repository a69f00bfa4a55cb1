#pragma once
// The drive and disc information dialog "DVD Driver Info" (template 186): what the burning service
// reports about its selected writer and the disc in it, read once at opening and again after an
// erase; Erase Disc wipes a rewritable disc that holds data. User-interface thread only.
#include <afxwin.h>
#include "app/dialogs/DialogDVDInfoIds.h"

struct struBurnerDiscInfo;

class CDialogDVDInfo : public CDialog
{
public:
    enum
    {
        IDD = IDD_DVD_DRIVE_INFO
    };
    enum
    {
        SUPPORT_KINDS = 6,
        LABELS = 5
    };

    // The caller's burn engine selection and writer selection.
    CDialogDVDInfo(int nEngineSelection, int nWriterSelection, CWnd* pParent = NULL);
    virtual ~CDialogDVDInfo();

    CStatic m_deviceText;
    CStatic m_maxReadText, m_maxWriteText;
    CButton m_supportChecks[SUPPORT_KINDS]; // DVD-R, DVD-RW, DVD-R DL, DVD+R, DVD+RW, DVD+R DL
    CStatic m_mediumText, m_freeText, m_usedText;
    CStatic m_labels[LABELS]; // 1220 to 1224
    CButton m_btnErase;
    int m_nEngineSelection;
    int m_nWriterSelection;

    // Reads the writer and disc with the busy window showing; FALSE when nothing could be read.
    BOOL GetDiscInfo(struBurnerDiscInfo* pInfo);
    void ShowDiscInfo(const struBurnerDiscInfo& info);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();

    afx_msg void OnErase();
    afx_msg LRESULT OnRefreshDiscInfo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBurnProgress(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ApplyLanguage();
    void ShowInformation(const CString& strText);
};

// Opens the dialog modally (the profile customisation dialog's drive button).
INT_PTR ShowDriveInfoDialog(int nEngineSelection, int nWriterSelection, CWnd* pParent);
