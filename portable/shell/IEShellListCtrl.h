// The shell file list: the file items of one shell folder with the shell's names, icons, overlays
// and columns, optionally restricted by a file-spec filter such as "*.mp4,*.thm". A linked shell
// tree sends it every newly selected folder. A watch thread makes it refresh itself when files
// in the shown folder appear, vanish or change; it carries the shell commands of its rows (open,
// properties, rename, delete, context menu) and takes part in drag and drop through the shell.
#pragma once
#include <afxmt.h>

#include <atomic>
#include <memory>

#include "portable/shell/IEFolderTreeCtrl.h"
#include "portable/shell/IEShellDragDrop.h"
#include "portable/shell/ShellPidl.h"
#include "portable/shell/ShellUtilities.h"
#include "portable/shell/UIODListCtrl.h"
#include "protocol/Bounds.h"

#define WM_SHELL_LIST_CHANGED (WM_APP + 5001)
#define WM_SHELL_LIST_GET_FOLDER (WM_APP + 5002)
#ifndef WM_SETMESSAGESTRING
#define WM_SETMESSAGESTRING 0x0362
#endif

// The texts of a row once it was shown in callback mode.
struct CShellListTextCache
{
    CStringArray texts;  // one per column
    LPITEMIDLIST pidlFQ; // built on first use
    int nIcon;           // -1 until looked up
};

// One row: the folder that was enumerated (a reference held), the item's relative and full id
// lists, its attributes and its text cache. Made with the shell allocator.
struct CShellListRowRecord
{
    IShellFolder* pFolder;
    LPITEMIDLIST pidlRel;
    LPITEMIDLIST pidlFQ;
    SFGAOF attributes;
    CShellListTextCache* pCache;
};

class CIEShellListCtrl : public CUIODListCtrl
{
    DECLARE_DYNAMIC(CIEShellListCtrl)
public:
    enum
    {
        kCompressedColour = 0xFF0000,
        kRowAttributes = 0xA20FC000, // SFGAO_HASSUBFOLDER, SFGAO_FOLDER, SFGAO_REMOVABLE, display attributes
        // How long closing the list waits for its watch thread (answering the thread's folder
        // request meanwhile), and how long the thread waits for that answer (protocol/Bounds.h).
        kStopWaitMs = SHELL_WATCH_STOP_BOUND_MS,
        kFolderRequestMs = SHELL_LIST_FOLDER_REQUEST_BOUND_MS,
        // How often the watch thread looks whether the list's window is still there: it judges
        // by the window, never by the time, so this bounds no wait on another.
        kWatchSliceMs = 1000
    };

    explicit CIEShellListCtrl(BOOL bDragDrop = TRUE);
    ~CIEShellListCtrl() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    virtual void ShowContextMenu(CPoint point);
    virtual BOOL ExecuteItem(int nItem, LPCTSTR pszVerb);
    virtual void EnableWatching(BOOL bEnable);
    virtual BOOL LoadFolderFromRecord(const CShellFolderRecord* pRecord);
    virtual BOOL LoadFolderFromPath(LPCTSTR pszPath, BOOL bCallBack = TRUE);
    virtual BOOL LoadFolderRecord(const CShellFolderRecord* pRecord, IShellFolder* psfFolder, BOOL bCallBack);
    virtual void BeginFill();
    virtual void EndFill();
    virtual void StopWatching();
    virtual BOOL FillWithWaitCursor();
    virtual void AutoSizeColumns();
    virtual void StripExtension(CString& sText);
    virtual void InitColumns();
    virtual CString GetShellHeadings();
    virtual void InitImageLists();
    virtual BOOL FillList(const CShellFolderRecord* pRecord, BOOL bCallBack);
    virtual void RefreshSettings();
    virtual BOOL IncludeItem(IShellFolder* psfFolder, LPCITEMIDLIST pidl, SFGAOF attributes);
    virtual BOOL GetCustomColumnText(CShellListTextCache* pCache, NMLVDISPINFO* pDispInfo,
                                     CShellListRowRecord* pRecord);
    virtual void GetColumnText(CShellListTextCache* pCache, NMLVDISPINFO* pDispInfo, CShellListRowRecord* pRecord);
    virtual void GetSizeAndDate(LPCITEMIDLIST pidlFQ, CString& sSize, CString& sDate);
    virtual void StartWatching();
    void CloseWatchEvents();
    virtual void ReleaseFolder();
    virtual void ReleaseInterface(IUnknown* pUnknown);
    virtual BOOL HasShellDetails() const;
    // The pattern that starts at nPos (up to ';', ',' or the end); nPos moves past its separator.
    virtual CString NextFileSpec(const CString& sSpecs, int& nPos);

    // Hooks of the list base.
    void AdjustCreateStyle(DWORD& dwStyle) override;
    void InitOnce() override;
    PFNLVCOMPARE GetCompareFunc() override;
    BOOL OnGetDispInfo(NMLVDISPINFO* pDispInfo) override;
    void OnDeleteAllItems() override;
    BOOL OnDblClick(NMHDR* pNMHDR) override;
    BOOL OnReturn(NMHDR* pNMHDR) override;
    void Refresh() override;
    void OnBackspace(int nItem) override;
    BOOL CanRenameItem(int nItem, int nCol, const CString& sText) override;
    void ShowPopupMenu(int nItem, int nCol, int x, int y) override;
    BOOL OnDrop(CDD_OleDropTargetInfo* pInfo) override;
    BOOL OnDragOver(CDD_OleDropTargetInfo* pInfo) override;
    BOOL OnDragEnter(CDD_OleDropTargetInfo* pInfo) override;
    BOOL OnDragLeave(CDD_OleDropTargetInfo* pInfo) override;
    DROPEFFECT OnPrepareDrag(const int* pItems, COleDataSource* pDataSource) override;

    BOOL RenameFile(int nItem, int nCol, const CString& sText);
    // -1: the first selected row. Empty without such a row.
    CString GetPathName(int nItem = -1) const;
    CShellListRowRecord* GetRowRecord(int nItem) const;

    // Row order in callback mode: the row folder's CompareIDs by the sort column.
    static int CALLBACK CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    void SetFileSpec(LPCTSTR pszSpec) { m_sFileSpec = pszSpec != NULL ? pszSpec : L""; }
    const CString& GetFileSpec() const { return m_sFileSpec; }
    CStringList& GetExcludedTypes() { return m_ExcludedTypes; }
    const CStringList& GetMatchingPaths() const { return m_MatchingPaths; }
    CShellSettings& GetShellSettings() { return m_ShellSettings; }
    CShellPidl& GetShellPidl() { return m_ShellPidl; }
    IShellFolder* GetCurrentFolder() const { return m_psfFolder; }
    const CShellFolderRecord& GetFolderRecord() const { return m_FolderRecord; }
    BOOL IsCallBackMode() const { return m_bCallBack; }
    void SetHideExtensions(BOOL bHide) { m_bHideExt = bHide ? 1 : 0; }
    void SetNotifyAfterRefresh(BOOL bNotify, LPCTSTR pszText = NULL)
    {
        m_bNotifyAfterRefresh = bNotify ? 1 : 0;
        m_sRefreshText = pszText != NULL ? pszText : L"";
    }
    BOOL IsRefreshEnabled() const { return m_pRefreshEnabled->load() != 0; }
    void SetRefreshEnabled(BOOL bEnabled) { m_pRefreshEnabled->store(bEnabled ? 1 : 0); }
    int GetWatchCount() const { return m_nWatchCount; }
    BOOL IsWatchThreadRunning() const;
    CIEShellDragDrop& GetShellDragDrop() { return *m_pShellDragDrop; }
    // Every shell-execute call of the list goes through here (a test replaces it).
    virtual BOOL RunShellExecute(SHELLEXECUTEINFOW* pInfo);
    // Every shell file operation of the list goes through here (a test replaces it).
    virtual int RunFileOperation(SHFILEOPSTRUCTW* pOperation);

protected:
    void PreSubclassWindow() override;
    // A shell file operation with the list as owner over double-NUL lists sized from the paths;
    // a path of MAX_PATH characters or more is refused.
    int FileOperation(UINT wFunc, const CStringArray& from, const CString& sTo, FILEOP_FLAGS fFlags);
    void FreeRowRecord(CShellListRowRecord* pRecord);

    afx_msg void OnDestroy();
    afx_msg LRESULT OnFolderNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFolder(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteFiles(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProperties(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CArray<CShellListRowRecord*, CShellListRowRecord*> m_Rows;
    CShellFolderRecord m_FolderRecord;
    IShellFolder* m_psfFolder;
    LPITEMIDLIST m_pidlInternet;
    IMalloc* m_pMalloc;
    CShellPidl m_ShellPidl;
    // The watch thread (its object frees itself when it ends) by a handle of the list's own, and
    // the thread's stop and new-folder events, made for each thread.
    HANDLE m_hWatchThread;
    HANDLE m_hStopEvent;
    HANDLE m_hNewFolderEvent;
    CString m_sRefreshText;
    std::unique_ptr<CIEShellDragDrop> m_pShellDragDrop;
    CShellDetails m_ShellDetails;
    CShellSettings m_ShellSettings;
    CString m_sDefaultHeadings;
    CString m_sFileSpec;
    CStringList m_MatchingPaths;
    CStringList m_ExcludedTypes;
    int m_nWatchCount;
    BYTE m_bCallBack;
    BYTE m_bHideExt;
    // Shared with the watch thread, which may outlive a list whose wait for it ran out.
    std::shared_ptr<std::atomic<BYTE>> m_pRefreshEnabled;
    BYTE m_bFilling;
    BYTE m_bInitialised;
    BYTE m_bNotifyAfterRefresh;
};
