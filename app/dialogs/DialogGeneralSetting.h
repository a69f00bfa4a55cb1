#pragma once
// The general settings: output folder, shutdown after converting, aspect, parallel tasks, threads
// per task, splitting and combining; Save writes them into the settings record.
#include <afxwin.h>
#include "app/dialogs/DialogGeneralSettingIds.h"
#include "widgets/ownerdraw/CButtonST.h"
#include "widgets/ownerdraw/CXTipComboBox.h"
#include "core/PrivateMessages.h"
// The output-folder edit's header names the same message by its number.
#undef WM_OUTPUT_FOLDER_CHANGED
#include "widgets/toolkit/OXBrowseDirEditVQ.h"

// Texts of the aspect and split lists (filled from the language file when the dialog opens).
extern CString g_strAspectNames[2];
extern CString g_strSplitNames[4];

class CDialogGeneralSetting : public CDialog
{
public:
    enum
    {
        IDD = IDD_GENERAL_SETTING
    };
    // The lists' sizes: parallel tasks 1 to 20, threads per task 1 to 8.
    enum
    {
        MAX_TASKS = 20,
        MAX_THREADS = 8,
    };
    explicit CDialogGeneralSetting(CWnd* pParent = NULL);

    COXBrowseDirEditVQ m_folderEdit;
    CButtonST m_browseButton;
    CXTipComboBox m_aspectCombo, m_taskCombo, m_threadCombo, m_splitCombo;

    // The row of a list of `nCount` rows nearest to `nIndex`: a stored value outside the list
    // must not leave it without a selection (Save would then store nothing sensible).
    static int NearestRow(int nIndex, int nCount);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    afx_msg void OnBrowseClicked();
    afx_msg void OnCombineClicked();
    afx_msg void OnSplitChanged();
    afx_msg LRESULT OnOutputFolderChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The main window's General Settings command.
void ShowGeneralSettingDialog();
