#pragma once
// The shortcut bar: a vertical bar of groups, each a header button and, for the expanded group, a
// window between its header and the headers below it (above all headers in the Office 2003 look):
// a child window of the application's or an icon list the bar makes for the group. The owner hears
// of nearly every change through one notification record and may refuse it.
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>
#include "widgets/skin/OXSHBEdit.h"
#include "widgets/toolkit/OXDragDropRelays.h"

class COXSHBListCtrl;
class COXShortcutBar;
class COXShortcutBarSkin;
class COXShortcutBarSkinClassic;

// A group: opaque, pointer-sized, never reused while the bar lives.
struct _tagSHBGROUPHANDLE;
typedef _tagSHBGROUPHANDLE* HSHBGROUP;

// Group-info mask bits: only these eight may be set.
#define SHBIF_TEXT 0x00010000
#define SHBIF_IMAGE 0x00020000
#define SHBIF_IMAGEEXPANDED 0x00040000
#define SHBIF_PARAM 0x00080000
#define SHBIF_ORDER 0x00100000
#define SHBIF_VIEW 0x00200000
#define SHBIF_DESCRIPTOR 0x00400000
#define SHBIF_CHILDWND 0x00800000
#define SHBIF_ALL 0x00FF0000

// Orders accepted by InsertGroup besides 0 .. count-1.
#define SHB_ORDER_FIRST (-1)
#define SHB_ORDER_LAST (-2)
#define SHB_ORDER_SORTED (-3)

#define SHB_VIEW_LARGEICON 1
#define SHB_VIEW_SMALLICON 2

// Descriptor mask bits.
#define SHBDM_CLRBACK 0x01
#define SHBDM_CLRTEXT 0x02
#define SHBDM_CLRHEADERBACK 0x04
#define SHBDM_CLRHEADERTEXT 0x08
#define SHBDM_HEADERFORMAT 0x10
#define SHBDM_TEXTFONT 0x20
#define SHBDM_HEADERFONT 0x40
#define SHBDM_HEADERHEIGHT 0x80

// The bar's style word (the lists read it too).
#define SHBS_NODRAGITEMS 0x0001
#define SHBS_NODROP 0x0002
#define SHBS_EDITGROUPS 0x0004
#define SHBS_EDITITEMS 0x0008
#define SHBS_TOOLTIPS 0x0010
#define SHBS_NOSCROLLBUTTONS 0x0020
#define SHBS_BOLDEXPANDED 0x0040
#define SHBS_UNDERLINEHOT 0x0080
#define SHBS_SHOWSELECTION 0x0100
#define SHBS_NODRAGGROUPS 0x0200
#define SHBS_GROUPDRAGIMAGE 0x0400
#define SHBS_ITEMDRAGIMAGE 0x0800
#define SHBS_HOVERSCROLL 0x1000
#define SHBS_ANIMATE 0x2000
#define SHBS_HOVEREXPAND 0x4000
#define SHBS_HOTHEADERS 0x8000

// Notification codes (WM_NOTIFY with NMSHORTCUTBAR).
#define SHBN_DRAGENTER 0x80A4
#define SHBN_DRAGLEAVE 0x80A5
#define SHBN_DRAGOVER 0x80A6
#define SHBN_DROP 0x80A8
#define SHBN_BEGINDRAGHEADER 0x80D0
#define SHBN_BEGINHEADEREDIT 0x80D1
#define SHBN_DELETINGGROUP 0x80D2
#define SHBN_ENDHEADEREDIT 0x80D3
#define SHBN_GETHEADERINFOTIP 0x80D4
#define SHBN_GROUPEXPANDED 0x80D5
#define SHBN_GROUPEXPANDING 0x80D7
#define SHBN_DRAWHEADER 0x80D8
#define SHBN_DROPHEADER 0x80D9
#define SHBN_INSERTGROUP 0x80DA
#define SHBN_BEGINDRAGITEM 0x80DB
#define SHBN_BEGINITEMEDIT 0x80DC
#define SHBN_DELETEALLITEMS 0x80DD
#define SHBN_DELETEITEM 0x80DE
#define SHBN_ENDITEMEDIT 0x80DF
#define SHBN_GETITEMINFOTIP 0x80E0
#define SHBN_INSERTITEM 0x80E1
#define SHBN_PRESSITEM 0x80E2
#define SHBN_SELECTITEM 0x80E3
#define SHBN_HOTITEM 0x80E4
#define SHBN_DRAWITEM 0x80E5
#define SHBN_GETDROPTARGET 0x80E6
#define SHBN_GETDROPSOURCE 0x80E7
#define SHBN_BEGINDRAGDROP 0x80E8
#define SHBN_GETDRAGDATA 0x80E9
#define SHBN_DROPDRAGDATA 0x80EA
#define SHBN_DRAGDROPDONE 0x80EB
#define SHBN_CONTEXTMENU 0x80EC

// Messages between the bar and the windows of its groups.
#define SHBM_POPULATECONTEXTMENU 0x80EE
#define SHBM_SETSHBGROUP 0x80EF
#define SHBM_GROUPINFOCHANGED 0x80F0
#define SHBM_SHBINFOCHANGED 0x80F1
#define SHBM_DELETESHBGROUP 0x80F2
#define SHBM_CHECKMOUSE 0x80F3
#define SHBM_DODRAGDROP 0x80F4

// Masks of SHBM_SHBINFOCHANGED.
#define SHBIC_SCROLLBUTTONS 0x01
#define SHBIC_REDRAW 0x20

// HitTest answers.
#define SHB_ONHEADER 1
#define SHB_ONCHILD 2
#define SHB_NOWHERE 3

// Timers of the bar.
#define SHB_IDTDRAGDELAY 2
#define SHB_IDTEXPAND 3
#define SHB_IDTCHECKHOT 4

typedef struct _tagSHB_DESCRIPTOR
{
    COLORREF clrBackground;
    COLORREF clrText;
    COLORREF clrHeaderBackground;
    COLORREF clrHeaderText;
    UINT nHeaderTextFormat;
    LOGFONT lfText;
    LOGFONT lfHeader;
    int nHeaderHeight;
    UINT nMask;
} SHB_DESCRIPTOR, *LPSHB_DESCRIPTOR;

typedef struct _tagSHB_GROUPINFO
{
    LPTSTR pszText;
    int cchTextMax;
    int nImage;
    int nImageExpanded;
    LPARAM lParam;
    int nOrder;
    int nView;
    _tagSHB_DESCRIPTOR* pDescriptor;
    HWND hwndChild;
    UINT nMask;
    BOOL bOwnText;

    _tagSHB_GROUPINFO() { Clear(); }
    ~_tagSHB_GROUPINFO() { Reset(); }
    _tagSHB_GROUPINFO(const _tagSHB_GROUPINFO&) = delete;
    _tagSHB_GROUPINFO& operator=(const _tagSHB_GROUPINFO&) = delete;
    // Frees an owned text and clears every field.
    void Reset()
    {
        if (bOwnText) delete[] pszText;
        Clear();
    }

private:
    void Clear()
    {
        pszText = NULL;
        cchTextMax = 0;
        nImage = 0;
        nImageExpanded = 0;
        lParam = 0;
        nOrder = 0;
        nView = 0;
        pDescriptor = NULL;
        hwndChild = NULL;
        nMask = 0;
        bOwnText = FALSE;
    }
} SHB_GROUPINFO, *LPSHB_GROUPINFO;

typedef struct _tagNMSHORTCUTBAR
{
    NMHDR hdr;
    HSHBGROUP hGroup;
    int nItem;
    LPARAM lParam;
} NMSHORTCUTBAR, *LPNMSHORTCUTBAR;

typedef struct _tagSHBINFOTIP
{
    LPTSTR pszText;
    TCHAR szText[80];
    HINSTANCE hinst;
} SHBINFOTIP, *LPSHBINFOTIP;

// Answers a tooltip's TTN_NEEDTEXTA or TTN_NEEDTEXTW with an owner's info tip.
void ShortcutBarInfoTipToToolTip(const SHBINFOTIP& tip, NMHDR* pNMHDR);

typedef struct _tagSHBDRAGDATA
{
    DWORD cbSize;
    LPVOID pData;
} SHBDRAGDATA, *LPSHBDRAGDATA;

typedef struct _tagSHBCONTEXTMENU
{
    CMenu* pMenu;
    COXShortcutBar* pBar;
    HSHBGROUP hGroup;
    POINT ptScreen;
} SHBCONTEXTMENU, *LPSHBCONTEXTMENU;

// A context-menu text from the string table, or the English text when the program does not link it.
CString ShortcutBarMenuText(UINT nStringID, LPCTSTR lpszDefault);

typedef int(CALLBACK* PFNSHBCOMPARE)(HSHBGROUP hGroup1, HSHBGROUP hGroup2, LPARAM lParamSort);

class COXShortcutBar : public CWnd
{
    DECLARE_DYNCREATE(COXShortcutBar)
public:
    COXShortcutBar();
    ~COXShortcutBar() override;

    // A child window of the bar's own class; the window initialises itself while it is created.
    BOOL Create(CWnd* pParentWnd, const RECT& rect, DWORD dwBarStyle = 0, UINT nID = 0xFFFF,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);

    // Groups
    HSHBGROUP InsertGroup(SHB_GROUPINFO* pInfo);
    BOOL DeleteGroup(HSHBGROUP hGroup);
    BOOL DeleteAllGroups();
    BOOL SetGroupInfo(HSHBGROUP hGroup, const SHB_GROUPINFO* pInfo, BOOL bReplace = FALSE);
    BOOL SetGroupText(HSHBGROUP hGroup, const CString& strText);
    BOOL SetGroupOrder(HSHBGROUP hGroup, int nOrder);
    BOOL SetGroupView(HSHBGROUP hGroup, int nView);
    BOOL SetGroupDescriptor(HSHBGROUP hGroup, const SHB_DESCRIPTOR* pDescriptor);
    BOOL SetGroupBkColor(HSHBGROUP hGroup, COLORREF clr);
    BOOL SetGroupTextColor(HSHBGROUP hGroup, COLORREF clr);
    int GetGroupCount() const { return (int)m_mapHandleToInfo.GetCount(); }
    const SHB_GROUPINFO* GetGroupInfo(HSHBGROUP hGroup) const;

    CString GetGroupText(HSHBGROUP hGroup) const;
    int GetGroupImage(HSHBGROUP hGroup) const;
    int GetGroupImageExpanded(HSHBGROUP hGroup) const;
    int GetGroupOrder(HSHBGROUP hGroup) const;
    int GetGroupView(HSHBGROUP hGroup) const;
    HWND GetGroupChildWnd(HSHBGROUP hGroup) const;
    LPARAM GetGroupData(HSHBGROUP hGroup) const;
    COLORREF GetGroupBkColor(HSHBGROUP hGroup);
    COLORREF GetGroupTextColor(HSHBGROUP hGroup);
    COLORREF GetGroupHeaderBkColor(HSHBGROUP hGroup) const;
    COLORREF GetGroupHeaderTextColor(HSHBGROUP hGroup) const;
    UINT GetGroupHeaderTextFormat(HSHBGROUP hGroup) const;
    int GetGroupHeaderHeight(HSHBGROUP hGroup);
    BOOL HasGroupBkColor(HSHBGROUP hGroup) const;
    // The group's fonts, copied into the caller's record: the descriptor's or the default (header:
    // the bar's font; text: the group window's font, else the bar's). FALSE for a group the bar
    // does not hold or when no font is found.
    BOOL GetGroupHeaderFont(HSHBGROUP hGroup, LOGFONT& lf) const;
    BOOL GetGroupTextFont(HSHBGROUP hGroup, LOGFONT& lf) const;
    HWND GetGroupWindow(HSHBGROUP hGroup) const;
    COXSHBListCtrl* GetGroupListCtrl(HSHBGROUP hGroup) const;

    HSHBGROUP FindGroup(const SHB_GROUPINFO* pTemplate) const;
    HSHBGROUP FindGroupByOrder(int nOrder) const;
    BOOL SortGroups(int nSortOrder);
    BOOL SortGroups(PFNSHBCOMPARE pfnCompare, LPARAM lParamSort, int nSortOrder);
    BOOL IsValidGroupInfo(const SHB_GROUPINFO* pInfo) const;

    COXShortcutBarSkin* GetShortcutBarSkin();

    // Sends WM_NOTIFY with the record (header filled here) to the owner, else the parent; 0
    // without either.
    LRESULT SendSHBNotification(LPNMSHORTCUTBAR pNMSHB);

    // Settings the owner may change; the bar and its lists read them as they are.
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD dwBarStyle);
    CImageList* GetImageList() const { return m_pImageList; }
    void SetImageList(CImageList* pImageList) { m_pImageList = pImageList; }
    int GetGroupMargin() const { return m_nGroupMargin; }
    void SetGroupMargin(int nMargin) { m_nGroupMargin = nMargin; }
    CRect GetChildMargins() const { return m_rectChildMargins; }
    void SetChildMargins(const RECT& margins) { m_rectChildMargins = margins; }
    CSize GetScrollButtonSize() const { return m_sizeScrollButton; }
    void SetScrollButtonSize(CSize size) { m_sizeScrollButton = size; }
    UINT GetScrollingDelay() const { return m_nScrollingDelay; }
    void SetScrollingDelay(UINT nDelay) { m_nScrollingDelay = nDelay; }
    UINT GetAutoScrollingDelay() const { return m_nAutoScrollingDelay; }
    void SetAutoScrollingDelay(UINT nDelay) { m_nAutoScrollingDelay = nDelay; }
    UINT GetAutoExpandDelay() const { return m_nAutoExpandDelay; }
    void SetAutoExpandDelay(UINT nDelay) { m_nAutoExpandDelay = nDelay; }

    // State read by the skins.
    HSHBGROUP GetExpandedGroup() const { return m_hExpandedGroup; }
    HSHBGROUP GetDropTargetGroup() const { return m_hDropHilightGroup; }
    HSHBGROUP GetDragGroup() const { return m_hDragGroup; }
    HSHBGROUP GetPressedGroup() const { return m_hPressedGroup; }
    HSHBGROUP GetHotGroup() const { return m_hHotGroup; }
    HSHBGROUP GetEditGroup() const { return m_hEditGroup; }
    BOOL IsInDragImageMode() const { return m_bCreatingDragImage; }
    CFont* GetBarFont() { return &m_font; }
    COXSHBEdit* GetEditCtrl() { return &m_edit; }

    // Window side
    BOOL InitShortcutBar();
    CRect GetChildRect() const { return m_rectChild; }
    BOOL GetGroupHeaderRect(HSHBGROUP hGroup, LPRECT lpRect) const;
    BOOL UpdateGroupHeader(HSHBGROUP hGroup);
    void ShowGroupWindow(HSHBGROUP hGroup, BOOL bRedraw);
    void HideGroupWindow(HSHBGROUP hGroup);
    HSHBGROUP HitTest(CPoint point, int* pWhere) const;
    HSHBGROUP ExpandGroup(HSHBGROUP hGroup);
    void SetHotGroup(HSHBGROUP hGroup);
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

    // Editing in place: a header's text, or an item's label in a group's list.
    COXSHBEdit* EditGroupHeader(HSHBGROUP hGroup);
    COXSHBEdit* EditGroupItem(HSHBGROUP hGroup, int nItem);
    // Header dragging: each answers the former group.
    HSHBGROUP SetDraggedGroup(HSHBGROUP hGroup);
    HSHBGROUP SetDropTargetGroup(HSHBGROUP hGroup);
    HSHBGROUP GetContextMenuGroup() const { return m_hContextMenuGroup; }
    HSHBGROUP GetPendingGroup() const { return m_hPendingGroup; }
    // A pressed header may be dragged only once this wait is over.
    BOOL IsHeaderDragDelayRunning() const { return m_nWaitForDragHeaderID != 0; }
    // Commands go to the parent, the bar, the expanded group's window, then the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Colours and fonts shared with the skins and the lists.
    static COLORREF UpdateColor(COLORREF clr, int nOffset);
    static COLORREF InvertColor(COLORREF clr);
    static BOOL IsColorCloseTo(COLORREF clr1, COLORREF clr2, int nThreshold);
    static BOOL CopyLogFont(LOGFONT* pDest, const LOGFONT* pSrc);

    // Added virtual operations, in slot order.
    virtual LRESULT DrawGroupHeader(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void DrawBackground(CDC* pDC);
    virtual BOOL CreateEditControl();
    virtual BOOL CreateGroupListCtrl(HSHBGROUP hGroup);
    virtual COXSHBListCtrl* NewGroupListCtrl();
    virtual void RecalcLayout();
    virtual HSHBGROUP GenerateGroupHandle();
    virtual BOOL CompareGroupInfo(const SHB_GROUPINFO* pTemplate, const SHB_GROUPINFO* pRecord) const;
    virtual COleDropTarget* GetDropTarget();
    virtual CImageList* CreateGroupDragImage(HSHBGROUP hGroup);
    virtual LRESULT OnDragOverHeader(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDragLeaveBar(WPARAM wParam, LPARAM lParam);

protected:
    void PreSubclassWindow() override;
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL) override;
    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

    // Copies the masked fields of pSource into pTarget (a kept record); FALSE at the first field
    // that is refused, leaving the fields before it copied.
    enum
    {
        CopyReset = 0x01,
        CopyKeepOrder = 0x02
    };
    BOOL CopyGroupInfo(SHB_GROUPINFO* pTarget, const SHB_GROUPINFO* pSource, UINT nOptions);
    BOOL IsValidOrder(int nOrder) const;
    BOOL IsValidImage(int nImage) const;
    BOOL IsChildOfBar(HWND hWnd) const;
    SHB_DESCRIPTOR* AllocDescriptor();
    SHB_GROUPINFO* Lookup(HSHBGROUP hGroup) const;
    LRESULT Notify(UINT nCode, HSHBGROUP hGroup, int nItem = -1, LPARAM lParam = 0);
    void PaintBar(CDC* pDC, const CRect& rectUpdate);
    // Draws a group's header into pDC at the origin, size large, as the owner-draw pass does.
    void DrawGroupHeaderAt(CDC* pDC, HSHBGROUP hGroup, const CSize& size);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnHeaderToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnLargeIcons();
    afx_msg void OnSmallIcons();
    afx_msg void OnAddNewGroup();
    afx_msg void OnRemoveGroup();
    afx_msg void OnRenameGroup();
    afx_msg void OnRemoveItem();
    afx_msg void OnRenameItem();
    afx_msg void OnUpdateLargeIcons(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSmallIcons(CCmdUI* pCmdUI);
    afx_msg void OnHeaderEditFinished(NMHDR* pNMHDR, LRESULT* pResult);
    void ClearPressedGroup();
    void DragHeaderTo(CPoint point, HSHBGROUP hUnder);
    void DropHeader();
    void OnItemCommand(BOOL bRemove);
    DECLARE_MESSAGE_MAP()

protected:
    CImageList* m_pImageList;
    HSHBGROUP m_hDropHilightGroup;
    HSHBGROUP m_hExpandedGroup;
    HSHBGROUP m_hEditGroup;
    HSHBGROUP m_hContextMenuGroup;
    HSHBGROUP m_hDragGroup;
    HSHBGROUP m_hPressedGroup;
    DWORD m_dwBarStyle;
    COXSHBEdit m_edit;
    CMap<HSHBGROUP, HSHBGROUP, SHB_GROUPINFO*, SHB_GROUPINFO*> m_mapHandleToInfo;
    CMap<SHB_DESCRIPTOR*, SHB_DESCRIPTOR*, int, int> m_mapDescriptors;
    CMap<HSHBGROUP, HSHBGROUP, COXSHBListCtrl*, COXSHBListCtrl*> m_mapHandleToList;
    CMap<HSHBGROUP, HSHBGROUP, CRect, const CRect&> m_mapHandleToHeaderRect;
    CRect m_rectChild;
    int m_nGroupMargin;
    CRect m_rectChildMargins; // left, top, right, bottom insets
    CSize m_sizeScrollButton;
    UINT m_nScrollingDelay;
    UINT m_nAutoScrollingDelay;
    UINT m_nAutoExpandDelay;
    COXSHBDropTarget m_dropTarget;
    BOOL m_bCreatingDragImage;
    INT_PTR m_nLastHandle;
    CFont m_font;
    CImageList* m_pDragImage;
    POINT m_ptDragImageHotSpot;
    UINT_PTR m_nWaitForDragHeaderID;
    HSHBGROUP m_hDragCandidate;
    UINT_PTR m_nExpandTimerID;
    HSHBGROUP m_hPendingGroup;
    UINT_PTR m_nCheckHotTimerID;
    HSHBGROUP m_hHotGroup;
    COXShortcutBarSkinClassic* m_pShortcutBarSkin;

    BOOL m_bCreating; // inside Create: the window initialises itself in WM_CREATE
};
