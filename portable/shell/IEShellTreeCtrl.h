// The shell folder tree as the navigation half of a two-pane browser: it hands every newly
// selected folder to a linked file list (or its parent), refreshes itself when folders change on
// the fixed, remote and RAM drives (one watch thread per drive), and carries the shell commands
// of a folder item (open, properties, rename, delete, move, context menu, drag and drop).
#pragma once
#include <afxmt.h>

#include <atomic>
#include <memory>

#include "portable/shell/IEFolderTreeCtrl.h"
#include "portable/shell/IEShellDragDrop.h"
#include "protocol/Bounds.h"

#define WM_SHELL_SELECT_PATH (WM_APP + 1005)
#define WM_SHELL_FOLDER_SELECTED (WM_APP + 1006)
#define WM_SHELL_SELECT_IDLIST (WM_APP + 1007)
#define WM_SHELL_TREE_CHANGED (WM_APP + 4006)
#ifndef WM_SETMESSAGESTRING
#define WM_SETMESSAGESTRING 0x0362
#endif

// The selection object of a shell tree: the record and item of the newly selected folder.
class CRefreshShellFolder : public CRefresh
{
public:
    CRefreshShellFolder(CShellFolderRecord* pRecord, HTREEITEM hItem)
        : CRefresh(reinterpret_cast<DWORD_PTR>(pRecord), hItem)
    {
    }
    ~CRefreshShellFolder() override;
    CShellFolderRecord* GetRecord() const { return reinterpret_cast<CShellFolderRecord*>(GetData()); }
};

class CIEShellTreeCtrl : public CIEFolderTreeCtrl
{
    DECLARE_DYNAMIC(CIEShellTreeCtrl)
public:
    enum
    {
        kMaxWatches = 32,
        // How long closing the tree waits for its watch threads, which end as soon as they are
        // told (protocol/Bounds.h).
        kStopWaitMs = SHELL_WATCH_STOP_BOUND_MS,
        // How often a watch thread looks whether the tree's window is still there: it judges by
        // the window, never by the time, so this bounds no wait on another.
        kWatchSliceMs = 1000
    };

    CIEShellTreeCtrl();
    ~CIEShellTreeCtrl() override;

    virtual BOOL ExecuteItem(HTREEITEM hItem, LPCTSTR pszVerb);
    virtual void EnableWatching(BOOL bEnable);
    virtual BOOL LoadFolder(LPCTSTR pszPath);
    virtual BOOL GetItemInfo(HTREEITEM hItem, CString& sName, CString& sShellName);
    virtual HTREEITEM SelectIDList(LPCITEMIDLIST pidl, BOOL bNotify);
    virtual HTREEITEM ExpandToIDList(LPCITEMIDLIST pidl);
    virtual HTREEITEM ExpandDrivesFor(LPCITEMIDLIST pidl);
    virtual void PostSelectedFolder(CShellFolderRecord* pRecord);
    virtual void StopWatching();
    virtual void StartWatchingDrives();
    virtual BOOL StartWatch(LPCTSTR pszPath);
    virtual HTREEITEM FindChildItem(HTREEITEM hParent, LPCITEMIDLIST pidl);
    virtual HTREEITEM FindSiblingByText(HTREEITEM hItem, LPCTSTR pszText);
    virtual int DeleteChildren(HTREEITEM hItem);
    virtual BOOL MoveFolder(HTREEITEM hSource, HTREEITEM hTarget);
    void GoUp(HTREEITEM hItem) override;

    // Hooks of the tree bases.
    void InitImageList() override;
    BOOL CanRenameItem(HTREEITEM hItem, const CString& sText) override;
    LRESULT OnExpanding(NMTREEVIEW* pNMTreeView) override;
    LRESULT NotifyParent(WPARAM wParam, LPARAM lParam) override;
    void OnOpenItem(HTREEITEM hItem) override;
    CRefresh* NewSelectionObject(HTREEITEM hItem, DWORD_PTR dwData) override;
    BOOL OnDrop(CDD_OleDropTargetInfo* pInfo) override;
    BOOL OnDragOver(CDD_OleDropTargetInfo* pInfo) override;
    BOOL OnDragEnter(CDD_OleDropTargetInfo* pInfo) override;
    BOOL OnDragLeave(CDD_OleDropTargetInfo* pInfo) override;
    DROPEFFECT OnPrepareDrag(NMTREEVIEW* pNMTreeView, COleDataSource* pDataSource) override;
    void OnItemDelete(HTREEITEM hItem) override;
    void ShowPopupMenu(HTREEITEM hItem, CPoint point) override;
    void ShowProperties(HTREEITEM hItem) override;
    void Refresh() override;
    void OnBackspace(HTREEITEM hItem) override;
    BOOL TransferItem(HTREEITEM hItem, HTREEITEM hNewParent) override;
    void DeleteItemUserData(DWORD_PTR dwData) override;

    // The shell commands, by their own names.
    BOOL RenameFolder(HTREEITEM hItem, const CString& sText);
    BOOL DeleteFolder(HTREEITEM hItem);

    void SetListWnd(HWND hWnd) { m_hListWnd = hWnd; }
    HWND GetListWnd() const { return m_hListWnd; }
    void SetSecondLinkedWnd(HWND hWnd) { m_hSecondWnd = hWnd; }
    void SetNotifyAfterRefresh(BOOL bNotify) { m_bNotifyAfterRefresh = bNotify ? 1 : 0; }
    BOOL IsRefreshEnabled() const { return m_pRefreshEnabled->load() != 0; }
    void SetRefreshEnabled(BOOL bEnabled) { m_pRefreshEnabled->store(bEnabled ? 1 : 0); }
    int GetWatchCount() const { return m_nWatchCount; }
    CShellFolderRecord* GetContextRecord() const { return m_pContextRecord; }
    CIEShellDragDrop& GetShellDragDrop() { return *m_pShellDragDrop; }
    // Every shell-execute call of the tree goes through here (a test replaces it).
    virtual BOOL RunShellExecute(SHELLEXECUTEINFOW* pInfo);

protected:
    void PreSubclassWindow() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // A shell file operation with the tree as owner; paths too long for MAX_PATH are refused.
    int FileOperation(UINT wFunc, const CString& sFrom, const CString& sTo, FILEOP_FLAGS fFlags);

    afx_msg void OnDestroy();
    afx_msg LRESULT OnTreeLoaded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTreeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectPath(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectIDList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CShellFolderRecord* m_pContextRecord;
    // The watch threads (each object frees itself when its thread ends) by handles of the tree's
    // own, and their stop events, made for each thread.
    HANDLE m_hThreads[kMaxWatches];
    HANDLE m_hStopEvents[kMaxWatches];
    int m_nWatchCount;
    // Shared with the watch threads, which may outlive a tree whose wait for them ran out.
    std::shared_ptr<std::atomic<BYTE>> m_pRefreshEnabled;
    BYTE m_bNotifyAfterRefresh;
    std::unique_ptr<CIEShellDragDrop> m_pShellDragDrop;
    HWND m_hListWnd;
    HWND m_hSecondWnd;
};
