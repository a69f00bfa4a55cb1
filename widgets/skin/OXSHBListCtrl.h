#pragma once
// The icon list of a shortcut-bar group: one column of large or small icons with labels. The
// system's list view keeps the items (text, image, data, state); this class lays them out, scrolls
// them with two small buttons at the right edge instead of scroll bars, hit-tests and paints them
// itself, and answers the list-view messages that depend on that. Inside a bar it takes the bar's
// style word, the group's view, colours and fonts and notifies through the bar; on its own its
// window styles decide.
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>
#include "widgets/skin/OXSHBEdit.h"
#include "widgets/skin/OXShortcutBar.h"
#include "widgets/toolkit/OXDragDropRelays.h"

// The list's timers.
#define SHBLC_IDTSCROLL 1
#define SHBLC_IDTCHECKMOUSE 275

// HitTest flags of the scroll buttons and of the parts of a cell that are neither icon nor label.
#define SHBLC_ONUPBUTTON ((UINT)-3)
#define SHBLC_ONDOWNBUTTON ((UINT)-4)
#define SHBLC_ONIMAGEANDTEXTRECT ((UINT)-2)
#define SHBLC_ONITEM ((UINT)-1)

// GetItemRect code of the whole cell.
#define SHBLC_ENTIREITEM (-1)

class COXSHBListCtrl : public CListCtrl
{
    DECLARE_DYNCREATE(COXSHBListCtrl)
public:
    COXSHBListCtrl();
    ~COXSHBListCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

    COXShortcutBar* GetShortcutBar() const { return m_pShortcutBar; }
    HSHBGROUP GetShortcutBarGroup() const { return m_hGroup; }

    // Style, view and colours: the bar's and the group's when attached, else the list's own.
    DWORD GetBarStyle() const;
    int GetView() const;
    COLORREF GetBkColor() const;
    BOOL HasBkColor() const;
    COLORREF GetTextColor() const;
    COLORREF GetTextBkColor() const;
    CSize GetScrollButtonSize() const;
    UINT GetScrollDelay() const;
    UINT GetAutoScrollDelay() const;
    int GetItemImage(int nItem) const;
    // The label font: the group's text font when attached, else the list's; FALSE without one.
    BOOL GetTextFont(LOGFONT& lf) const;

    // Items
    int GetPressedItem() const { return m_nPressedItem; }
    int GetHotItem() const { return m_nHotItem; }
    int GetSelectedItem() const { return m_nSelectedItem; }
    int GetEditItem() const { return m_nEditItem; }
    int GetInsertMark() const { return m_nInsertItem; }
    // The owner may refuse a new selected or hot item (SHBN_SELECTITEM, SHBN_HOTITEM); the
    // answer is the former item, or -1 when refused.
    int SetSelectedItem(int nItem);
    int SetHotItem(int nItem);
    int GetLastHotItem() const { return m_nLastHotItem; }
    int GetDragItem() const { return m_nDragItem; }
    void SetInsertMark(int nItem);
    CPoint GetOrigin() const { return m_ptOrigin; }
    CRect GetUpButtonRect() const { return m_rectTopButton; }
    CRect GetDownButtonRect() const { return m_rectBottomButton; }
    BOOL IsInDragImageMode() const { return m_bCreatingDragImage; }

    // Geometry, in client coordinates unless said otherwise.
    BOOL GetItemRect(int nItem, LPRECT lpRect, int nCode) const;
    // All items or the visible part, in view coordinates.
    void GetViewRect(LPRECT lpRect, BOOL bVisible) const;
    int GetCountPerPage() const;
    int HitTest(CPoint point, UINT* pFlags, BOOL bItemsOnly = FALSE) const;
    int FindItem(const LVFINDINFO* pFindInfo, int nStart = -1) const;
    int GetTopIndex() const;
    BOOL GetScrollableRect(CRect& rect, int nTopIndex = -1) const;
    BOOL Scroll(CSize size);
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    BOOL UpdateItem(int nItem);

    LRESULT SendSHBNotification(LPNMSHORTCUTBAR pNMSHB);

    // Mouse and scrolling: whether the mouse is inside (starts or stops the mouse watch), the hot
    // item under the cursor, and the scroll buttons' repeat.
    BOOL CheckMouse();
    void UpdateHotItem();
    void StartScrolling(BOOL bUp);
    void StopScrolling();
    BOOL IsScrollingUp() const { return m_bScrollingUp; }
    BOOL IsScrollingDown() const { return m_bScrollingDown; }
    BOOL IsAutoScrolling() const { return m_bAutoScrolling; }

    // The in-place editor over an item's label; NULL when the item cannot be edited now.
    COXSHBEdit* EditLabel(int nItem);
    COXSHBEdit* GetEditControl() { return &m_edit; }

    // Item drag and drop.
    int BeginDragItem(int nItem);
    CImageList* CreateDragImage(int nItem);
    // The image as the bytes ImageList_Write gives for a one-image list (malloc'd, the caller
    // frees them); NULL on failure.
    static BYTE* SerializeImage(HIMAGELIST hImages, int nImage, DWORD& dwSize);
    // Appends the first image of serialized bytes to the image list (created at the image's size
    // when it has none); the new index, -1 on failure.
    static int DeserializeImage(CImageList& target, const BYTE* pData, DWORD dwSize);

    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

    // Added virtual operations, in slot order.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    virtual int SetPressedItem(int nItem);
    virtual void DrawScrollButtons(CDC* pDC);
    virtual void DrawInsertMark(CDC* pDC);
    virtual BOOL CreateEditControl();
    virtual void RecalcLayout();
    virtual void CalcScrollButtons();
    virtual COleDropSource* GetDropSource();
    virtual COleDropTarget* GetDropTarget();
    virtual LRESULT OnDoDragDrop(int nItem, COleDataSource* pDataSource);
    virtual LRESULT OnDragEnter(OXDROPTARGETRECORD* pRecord);
    virtual LRESULT OnDragOver(OXDROPTARGETRECORD* pRecord);
    virtual LRESULT OnDragLeave(LPARAM lParam);
    virtual LRESULT OnDrop(OXDROPTARGETRECORD* pRecord);

    // The process-wide comctl32 version, major << 16 | minor (4.0 when it cannot be read).
    static DWORD GetComCtlVersion() { return s_dwComCtlVersion; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL InitListCtrl();
    CRect CalcLabelRect(const CString& strText, CRect& rectIcon, int nWidth);
    // Client to view coordinates and back.
    CPoint ToView(CPoint point) const { return point + m_ptOrigin; }
    void PaintList(CDC* pDC, const CRect& rectUpdate);
    // Draws an item's cell into pDC at the origin, size large, as the owner-draw pass does.
    void DrawItemAt(CDC* pDC, int nItem, const CSize& size);
    void Repaint();
    LRESULT Notify(UINT nCode, int nItem, LPARAM lParam = 0);
    BOOL LookupCell(int nItem, CRect& cell) const;
    // The index of a cell after an item is inserted or deleted at nIndex.
    static int ShiftUp(int nItem, int nIndex) { return nItem >= nIndex ? nItem + 1 : nItem; }
    static int ShiftDown(int nItem, int nIndex) { return nItem == nIndex ? -1 : (nItem > nIndex ? nItem - 1 : nItem); }

    // The mouse messages; TRUE when the message is done with.
    BOOL OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    void OnListTimer(UINT_PTR nIDEvent);
    BOOL OnListNotify(NMHDR* pNMHDR, LRESULT& lResult);
    LRESULT OnPopulateContextMenu(SHBCONTEXTMENU* pMenu);
    // One item up or down, as the buttons scroll.
    void ScrollOneItem(BOOL bUp);
    void PaintMarkChange(int nOld, int nNew);
    BOOL GetMarkRect(int nMark, CRect& rect);
    BOOL IsDragOverFromHere() const { return m_bDragOver && m_bDragSource; }

    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSetSHBGroup(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGroupInfoChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSHBInfoChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    COXShortcutBar* m_pShortcutBar;
    HSHBGROUP m_hGroup;
    int m_nPressedItem;
    int m_nHotItem;
    int m_nLastHotItem;
    int m_nSelectedItem;
    int m_nDragItem;
    int m_nEditItem;
    COXSHBEdit m_edit;
    CMap<int, int, CRect, const CRect&> m_mapItemToRect;
    CMap<int, int, CRect, const CRect&> m_mapItemToImageRect;
    CMap<int, int, CRect, const CRect&> m_mapItemToTextRect;
    CRect m_rectTopButton;
    CRect m_rectBottomButton;
    CPoint m_ptOrigin;
    COXSHBDropSource m_dropSource;
    COXSHBDropTarget m_dropTarget;
    CImageList m_ilLarge;
    CImageList m_ilSmall;
    BOOL m_bMouseIsOver;
    BOOL m_bScrollingUp;
    BOOL m_bScrollingDown;
    BOOL m_bAutoScrolling;
    BOOL m_bCreatingDragImage;
    CImageList* m_pDragImage;
    POINT m_ptDragImageHotSpot;
    POINT m_ptClickedLButton;
    int m_nDragCandidate;
    BOOL m_bDragSource;
    BOOL m_bDragOver;
    UINT_PTR m_nScrollTimerID;
    UINT_PTR m_nCheckMouseTimerID;
    int m_nInsertItem;

    BOOL m_bCreating;
    static DWORD s_dwComCtlVersion;
};
