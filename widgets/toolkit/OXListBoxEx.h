#pragma once
// COXListBoxEx: an owner-drawn list box whose items each carry a font, four colours, a tooltip, an
// image and an indent, and whose first items can form a most-recently-used part ("MRU part") that
// stays on top, ends with a separator line and is kept in the application profile.
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>

// Mask of the item values that SetItemInfo, AddString, InsertString and AddItem change on an
// existing record (a new record always takes every value).
#define OXLBI_FONT 0x01
#define OXLBI_TEXTCOLOR 0x02
#define OXLBI_BKCOLOR 0x04
#define OXLBI_TOOLTIP 0x08
#define OXLBI_IMAGE 0x10
#define OXLBI_INDENT 0x20
#define OXLBI_SELTEXTCOLOR 0x40
#define OXLBI_SELBKCOLOR 0x80
#define OXLBI_ALL 0xFF

// The profile section the MRU part is kept in.
#define OXLISTBOXEX_MRU_SECTION _T("OXLISTBOXEX_MRU")
// Id of the tool that covers the whole list.
#define OXLBEX_LISTTOOL_ID 0xFFF0
// Height of the strip under the last MRU item that holds the separator line.
#define OXLBEX_SEPARATOR_HEIGHT 4

// One item's values and computed layout.
struct _tagOXLISTBOXITEM
{
    CFont* m_pFont; // not owned; NULL: the list box's own font
    COLORREF m_clrText;
    COLORREF m_clrSelText;
    COLORREF m_clrBackground;
    COLORREF m_clrSelBackground;
    CString m_sTooltipText; // empty: no tip
    int m_nImageIndex;      // -1: no image
    int m_nIndent;          // pixels before the image
    RECT m_rectItem;        // relative to the item's top-left corner
    RECT m_rectImage;
    RECT m_rectText;
    int m_nMRUPosition; // -1 outside the MRU part

    // The default record: the list's font, the system's window and highlight colours, no tip,
    // no image, no indent (colours read now).
    _tagOXLISTBOXITEM();
    _tagOXLISTBOXITEM(CFont* pFont, COLORREF clrText, COLORREF clrBackground, LPCTSTR lpszTooltipText, int nImageIndex,
                      int nIndent, COLORREF clrSelText, COLORREF clrSelBackground);
};

class COXListBoxEx : public CListBox
{
    DECLARE_DYNAMIC(COXListBoxEx)
public:
    COXListBoxEx();
    ~COXListBoxEx() override;

    using CWnd::CreateEx;
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL) override;

    // Added virtual operations, in slot order.
    virtual CString GetToolTipText() const;
    virtual COLORREF GetBkColor() const;
    virtual BOOL GetHighlightOnlyText() const;
    virtual CToolTipCtrl* GetToolTipCtrl();
    virtual CImageList* GetImageList() const;
    virtual BOOL SetItemInfo(int nIndex, UINT nMask, CFont* pFont, COLORREF clrText, COLORREF clrBackground,
                             LPCTSTR lpszTooltipText, int nImageIndex, int nIndent, COLORREF clrSelText,
                             COLORREF clrSelBackground);
    virtual int MoveItemToMRU(int nIndex, int nPosition = 0, BOOL bForce = FALSE);
    virtual int RemoveItemFromMRU(int nIndex);
    virtual void CalcItemRects(int nIndex, CRect& rectItem, CRect& rectVisible, CRect& rectImage, CRect& rectText);
    virtual void GetItemImageSize(int nIndex, int& cx, int& cy);
    virtual void GetItemTextSize(int nIndex, int& cx, int& cy);
    virtual int AddItem(LPCTSTR lpszText, UINT nMask, const _tagOXLISTBOXITEM& item);
    virtual BOOL SaveMRU(LPCTSTR lpszSection);
    virtual BOOL LoadMRU(LPCTSTR lpszSection);
    virtual BOOL InitializeListBox();
    virtual void DrawMRUSeparator(CDC* pDC, const CRect& rect, const _tagOXLISTBOXITEM* pItem);
    virtual void DrawItemImage(CDC* pDC, const CRect& rectImage, UINT nStyle, const _tagOXLISTBOXITEM* pItem);
    virtual void DrawItemText(CDC* pDC, LPCTSTR lpszText, const CRect& rectText, COLORREF clrText, CFont* pFont);

    // Adding and removing items (records follow the items).
    int AddString(LPCTSTR lpszText);
    int AddString(LPCTSTR lpszText, UINT nMask, CFont* pFont, COLORREF clrText, COLORREF clrBackground,
                  LPCTSTR lpszTooltipText, int nImageIndex, int nIndent, COLORREF clrSelText,
                  COLORREF clrSelBackground);
    int AddString(LPCTSTR lpszText, UINT nMask, const _tagOXLISTBOXITEM& item);
    int InsertString(int nIndex, LPCTSTR lpszText);
    int InsertString(int nIndex, LPCTSTR lpszText, UINT nMask, CFont* pFont, COLORREF clrText, COLORREF clrBackground,
                     LPCTSTR lpszTooltipText, int nImageIndex, int nIndent, COLORREF clrSelText,
                     COLORREF clrSelBackground);
    int InsertString(int nIndex, LPCTSTR lpszText, UINT nMask, const _tagOXLISTBOXITEM& item);
    int DeleteString(UINT nIndex);
    void ResetContent();

    BOOL SetItemInfo(int nIndex, UINT nMask, const _tagOXLISTBOXITEM& item);
    _tagOXLISTBOXITEM* GetItemInfo(int nIndex) const;
    CFont* GetItemFont(int nIndex) const;

    // The MRU part.
    void SetMaxMRU(int nMaxMRU);
    int GetMaxMRU() const { return m_nMaxMRU; }
    int GetLastMRUIndex() const { return m_nLastMRUIndex; }
    // Keeping the MRU part in the profile: loaded after each fill by a filling subclass and saved
    // when the window goes. Turning it on for a list that already holds items loads the stored part
    // at once; a list saves only a part it has loaded, so an unloaded list never overwrites it.
    void SetSaveRestoreMRU(BOOL bSaveRestore);
    BOOL GetSaveRestoreMRU() const { return m_bSaveRestoreMRU; }

    void SetBkColor(COLORREF clrBackground, BOOL bRedraw = TRUE);
    void SetHighlightOnlyText(BOOL bHighlightOnlyText, BOOL bRedraw = TRUE);
    void SetImageList(CImageList* pImageList);
    void SetToolTipText(LPCTSTR lpszText);

    // Recomputes one item's height and the horizontal extent; -1 does every item.
    void UpdateItemHeight(int nIndex);
    void UpdateToolTips();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;

    // What an item's removal does to the records (see DeleteItem and DeleteString).
    void CleanUpItem(int nIndex);
    void FreeAllRecords();
    // Where the list box holds the item whose record is keyed nIndex: while a WM_DELETEITEM is being
    // handled the deleted item is still in the list box, so later records sit one place further on.
    int ListIndex(int nIndex) const;
    void MoveRecords(int nFrom, int nDelta);
    void AddListTool();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

    CMap<int, int, _tagOXLISTBOXITEM*, _tagOXLISTBOXITEM*> m_mapItems;
    CToolTipCtrl m_toolTip;
    CImageList* m_pImageList;
    int m_nMaxMRU;
    int m_nLastMRUIndex;
    int m_nWidestItem;
    int m_nLastTopIndex;
    COLORREF m_clrBackground;
    BOOL m_bHighlightOnlyText;
    CString m_sToolTipText;
    BOOL m_bSaveRestoreMRU;

    BOOL m_bMRULoaded;    // LoadMRU ran since the window was made or last filled
    BOOL m_bCreating;     // this object is creating its window (PreSubclassWindow then does nothing)
    int m_nDeletingIndex; // item whose WM_DELETEITEM is being handled, -1 otherwise
};
