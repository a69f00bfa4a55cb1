// The portable-player file manager: a computer folder and the video folder of a player connected
// as a removable drive, side by side, with copying both ways, the player's firmware generation
// (which names its video folder), its drive's capacity, and a browser for the computer folder.
#pragma once
#include <afxwin.h>
#include <afxtempl.h>

#include "portable/DriveInfo.h"
#include "portable/FileBrowserDlgIds.h"
#include "portable/shell/IEShellListCtrl.h"
#include "portable/shell/IEShellTreeCtrl.h"
#include "widgets/ownerdraw/CButtonST.h"

class CFileBrowserDlg : public CDialog
{
public:
    enum
    {
        IDD = IDD_PSP_FILE_MANAGER
    };

    // `lpszComputerFolder` (copied when not NULL) is the folder the computer side starts in and
    // the one downloads go to.
    CFileBrowserDlg(LPCTSTR lpszComputerFolder, CWnd* pParent = NULL);
    ~CFileBrowserDlg() override;

    const CString& GetPlayerFolder() const { return m_strPlayerFolder; }
    const CString& GetComputerFolder() const { return m_strComputerFolder; }

    // Creates the path's parent and then, only when that was made, the path itself: 0 when both
    // were made, else -1 (an existing parent, or a drive as parent, stops it).
    static int CreateFolderPath(LPCTSTR lpszPath);

protected:
    // The system's answers about drives and files (tests give their own drives).
    virtual UINT QueryDriveType(LPCTSTR lpszRoot);
    virtual BOOL QueryVolumeLabel(LPCTSTR lpszRoot, CString& strLabel);
    virtual BOOL PathExists(LPCTSTR lpszPath);
    // The sound of a refused copy.
    virtual void BeepRefusal();

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg void OnBrowseVideoFolder();
    afx_msg void DetectPSP();
    afx_msg void OnUpload();
    afx_msg void OnDownload();
    afx_msg void OnVersionLater();
    afx_msg void OnVersionPre();
    DECLARE_MESSAGE_MAP()

    void InitFolders();
    void InitTexts();

    CButtonST m_btnBrowse;
    CButton m_radioLater;
    CButton m_radioPre;
    CComboBox m_comboDrives;
    CEdit m_editVideoFolder;
    CIEShellTreeCtrl m_treePlayer;
    CIEShellTreeCtrl m_treeComputer;
    CIEShellListCtrl m_listPlayer;
    CIEShellListCtrl m_listComputer;
    CDriveInfo m_driveInfo;
    CString m_strPlayerFolder;
    CString m_strComputerFolder;

private:
    struct DriveEntry
    {
        CString display;   // "F:\ (LABEL)" or "F:\"
        CString candidate; // the video folder the firmware generation names on that drive
        BOOL exists;
    };
    // Visits A:\ to Z:\; fills one entry per removable drive with readable volume information and
    // returns the number (from 1) of the last one whose candidate exists, 0 when none does.
    int ScanDrives(CArray<DriveEntry>& entries);
    void ShowInformation(const CString& strText);
    // Copies the selected rows of `list` into `strDestination`, a folder made when missing.
    void CopySelectedRows(CIEShellListCtrl& list, const CString& strDestination);
};
