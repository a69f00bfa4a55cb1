// afxstatusbar.h - CStatusBar of the MFC-compatible layer: a common-controls status window in a
// control bar, with panes made from indicator ids (their texts are string resources), pane styles,
// widths and texts, owner-drawn panes, command updates on idle and the frame's fly-by text in the
// pane of ID_SEPARATOR. Included by afxext.h.
#pragma once

// Pane styles: the control's text flags in the low word, the framework's own above.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

// Pane flags: the text changed without reaching the control yet (SetPaneText without update).
#define SBPF_UPDATE 0x0001

// What the bar keeps of one pane.
struct AFX_STATUSPANE
{
    UINT nID;    // the indicator id (ID_SEPARATOR for a text pane of the program's own)
    UINT nStyle; // SBPS_ bits
    int cxText;  // the width of the pane's text area
    UINT nFlags; // SBPF_ bits
    CString strText;
};

class CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = AFX_IDW_STATUS_BAR);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                          UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id: an id's text is its string resource (the framework's for the lock-key
    // indicators) and its width that text's; a first ID_SEPARATOR pane stretches and has no
    // border. FALSE when a string is missing.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return m_nCount; }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const;
    // Without bUpdate the text is only stored and the pane flagged SBPF_UPDATE; the next
    // UpdateAllPanes with bUpdateText shows it.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);

    // Draws an SBPS_OWNERDRAW pane; the base draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Gives the control the panes' right edges and (bUpdateText) their texts and styles.
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);

    int m_nMinHeight; // at least this high (SB_SETMINHEIGHT)

protected:
    AFX_STATUSPANE* GetPanePtr(int nIndex) const;
    // The space between panes and the border widths of the control.
    void GetControlBorders(int& cxBorder, int& cyBorder, int& cxGap) const;
    int TextWidth(const CString& text) const;
    // Gives the control one pane's text and drawing flags.
    void UpdatePaneText(int nIndex);

    AFX_STATUSPANE* m_pData;
    int m_nCount;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMinHeight(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// What a status bar offers a command's update handler: its pane, by index.
class CStatusCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCTSTR lpszText) override;
};
