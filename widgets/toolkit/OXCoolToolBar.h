#pragma once
// The toolkit's toolbar: a CToolBar that is flat by default, shows drop-down arrows, takes its
// button texts from the command strings or the main menu, paints its gripper, borders and
// background through the look's toolbar element skin, lays its buttons out itself and answers OLE
// drags through the relay messages. Customisation acts once a bar offers customisable commands;
// the settings go to and come from the application's profile.
#include <afxext.h>
#include <afxole.h>
#include <afxtempl.h>
#include <functional>
#include "widgets/toolkit/MFCToolBar.h"
#include "widgets/toolkit/OXDragDropRelays.h"
#include "widgets/toolkit/OXGlobals.h"
#include "widgets/toolkit/OXCustomButton.h"

class COXToolbarSkin;

// Sent to the application's main window before the bar follows the mouse itself; non-zero lets it.
#define WM_OX_QUERYLIVEDRAG 0x045C

// The common-controls version from which the control draws drop-down arrows and flat transparent
// buttons itself (4.71).
#define OX_COMCTL_DROPDOWN_VERSION 0x40047

// How button texts are made (SetButtonTextFromID).
enum
{
    TTID_PLAIN = 0,   // the command's prompt (its string up to the first "\n")
    TTID_TOOLTIP = 1, // the command's tooltip (its string after the first "\n")
    TTID_MENU = 2,    // the main menu's item text up to a tab
    TTID_NOTSET = 3,  // texts are left alone
    TTID_NONE = 4     // no texts
};

// The twelve per-state colours, in their order.
enum
{
    OXCTB_CLR_TEXT,
    OXCTB_CLR_TEXT_HOT,
    OXCTB_CLR_TEXT_SELECTED,
    OXCTB_CLR_TEXT_CHECKED,
    OXCTB_CLR_BACK,
    OXCTB_CLR_BACK_HOT,
    OXCTB_CLR_BACK_SELECTED,
    OXCTB_CLR_BACK_CHECKED,
    OXCTB_CLR_BORDER,
    OXCTB_CLR_BORDER_HOT,
    OXCTB_CLR_BORDER_SELECTED,
    OXCTB_CLR_BORDER_CHECKED,
    OXCTB_CLR_COUNT
};

// States in which a custom button shows its window.
#define OXCBD_SHOWVERT 0x1
#define OXCBD_SHOWHORZ 0x2
#define OXCBD_SHOWFLOAT 0x4
#define OXCBD_SHOWANY (OXCBD_SHOWVERT | OXCBD_SHOWHORZ | OXCBD_SHOWFLOAT)

typedef _tagOXCUSTOMBUTTONDESCRIPTOR OXCUSTOMBUTTONDESCRIPTOR;

// Customisation events, sent to the notification window (else the parent) as WM_NOTIFY; a
// non-zero reply means the receiver handled the event and the bar does nothing more.
#define OXCTBN_CUSTOMIZE 0x8083
// Sub-codes of OXCTBN_CUSTOMIZE; 0x807D to 0x8082 are also the button menu's commands.
#define ID_OXCTB_CURRENT_CHANGED 0x807C
#define ID_OXCTB_DELETE 0x807D
#define ID_OXCTB_APPEARANCE 0x807E
#define ID_OXCTB_IMAGE_ONLY 0x807F
#define ID_OXCTB_IMAGE_AND_TEXT 0x8080
#define ID_OXCTB_SEPARATOR_BEFORE 0x8081
#define ID_OXCTB_SEPARATOR_AFTER 0x8082

// Strings of the button menu.
#define IDS_OXCTB_DELETE 26585
#define IDS_OXCTB_APPEARANCE 26586
#define IDS_OXCTB_IMAGE_ONLY 26587
#define IDS_OXCTB_IMAGE_AND_TEXT 26588
#define IDS_OXCTB_SEPARATOR_BEFORE 26589
#define IDS_OXCTB_SEPARATOR_AFTER 26590

struct _tagNMCTBCUSTOMIZE
{
    NMHDR nmhdr;
    UINT nCustomizeEventID;
    LPARAM lParam; // 0 here; 32 bits in the record
};

// One record of dragged buttons ("UTB_Command_Button"): command id, text with its terminator,
// image, style byte, continuation code (0 last, 1 next menu item, 2 a menu follows / its end).
struct OXTOOLBARBUTTONRECORD
{
    int nID = 0;
    CString sText;
    int nImage = -1;
    BYTE nStyle = 0;
    int nContinuation = 0;
};
// A block of one button: 2 x text length + 15 bytes (GMEM_ZEROINIT); NULL when it cannot be made.
HGLOBAL OXWriteToolbarButtonRecords(const OXTOOLBARBUTTONRECORD* pRecords, int nCount);
// Reads the first record of a block of nSize bytes and checks every continuation; FALSE when any
// record would reach past the block (no text terminator, a cut field, a continuation at the end).
BOOL OXReadToolbarButtonRecord(const BYTE* pData, SIZE_T nSize, OXTOOLBARBUTTONRECORD& record);

class COXCoolToolBar : public CMFCToolBar
{
    DECLARE_DYNAMIC(COXCoolToolBar)
public:
    COXCoolToolBar();
    ~COXCoolToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR) override;

    void SetDropDownArrow(BOOL bDropDownArrow);
    BOOL IsDropDownArrowStyle() const;
    BOOL SetButtonsMinMaxWidth(int nMinWidth, int nMaxWidth);
    void SetButtonTextFromID(UINT nFirstID, UINT nLastID, int nTextType);
    int GetTextType() const { return m_nTextType; }
    void UpdateSizes();
    // The current look's toolbar skin, else the bar's own Classic one (made on first use).
    COXToolbarSkin* GetToolbarSkin();
    void StoreDragOffset(CPoint point);
    // Starts moving the bar with the mouse from a client point (the drag offset stored from it).
    void BeginMove(CPoint point);
    BOOL IsMoving() const { return m_bMoving; }
    void UpdateLayout(BOOL bRecalcFrame = TRUE, BOOL bRedraw = TRUE);

    // Version of comctl32 (major, minor); E_INVALIDARG for an output that cannot be written.
    static HRESULT GetComCtlVersion(LPDWORD pdwMajor, LPDWORD pdwMinor);
    // Process-wide: major << 16 | minor, measured by the first bar.
    static DWORD GetComCtlVersionValue() { return s_dwComCtlVersion; }

    int GetArrowWidth() const { return m_nArrowWidth; }
    int GetIndent() const { return m_nIndent; }
    BOOL SetIndent(int nIndent);
    COLORREF GetButtonColor(int nColor) const { return m_clrButtons[nColor]; }
    void SetButtonColor(int nColor, COLORREF clr) { m_clrButtons[nColor] = clr; }
    BOOL IsCool() const { return m_bCool; }
    BOOL IsDrawSeparators() const { return m_bDrawSeparators; }
    void SetDrawSeparators(BOOL bDraw) { m_bDrawSeparators = bDraw; }
    int GetCurrentButton() const { return m_nCurrentButton; }
    BOOL IsCustomButton(int nIndex) const;
    BOOL IsCustomizeMode() const { return m_bCustomizeMode; }

    // Customisation. The commands a user may add (the array stays the caller's).
    void SetCustomizableCommands(const UINT* pCommands, int nCount);
    void SetCustomizable(BOOL bCustomizable, BOOL bAdvanced);
    // In customise mode clicks select buttons and the right button opens the button menu.
    void SetCustomizeMode(BOOL bCustomizeMode);
    // Window that gets OXCTBN_CUSTOMIZE (NULL: the parent).
    void SetNotifyWnd(HWND hWndNotify) { m_hWndNotify = hWndNotify; }
    int SetCurrentButton(int nIndex);
    void RedrawButton(int nIndex);
    void UpdateCustomButton(int nIndex);
    void UpdateCustomButtons(int nFirst = 0, int nLast = -1);
    // nRegistered: position in the catalogue (OXRegisterCustomButton).
    BOOL InsertCustomButton(int nIndex, int nRegistered, DWORD dwStyle = WS_CHILD | WS_VISIBLE, DWORD dwExStyle = 0,
                            LPCTSTR lpszClassName = NULL, LPCTSTR lpszWindowName = _T(""));
    BOOL MoveButton(int nFrom, int nTo);
    CWnd* GetCustomButtonWnd(int nIndex) const;
    int FindCustomButtonByCtrlID(int nCtrlID) const;
    BOOL HasCustomButtonWithCtrlID(int nCtrlID) const { return FindCustomButtonByCtrlID(nCtrlID) != -1; }
    BOOL GetCustomButton(int nIndex, OXCUSTOMBUTTONDESCRIPTOR& descriptor) const;
    int GetDraggedButton() const { return m_nDraggedButton; }
    // The hidden text of a command switched to image only.
    BOOL GetHiddenText(UINT nID, CString& text) const;
    // Sends OXCTBN_CUSTOMIZE with a sub-code; the reply.
    LRESULT SendCustomizeNotify(UINT nEvent);
    HICON GetIcon() const { return m_hIcon; }
    CDockContext* GetDockContext() const { return m_pDockContext; }
    CDockBar* GetDockBar() const { return m_pDockBar; }
    // The item of the last TBN_DROPDOWN; the flat skins reset the second one after drawing.
    int m_nLastDropDownIndex;
    int m_nDropDownItem;

    // One button as the layout works on it (TBSTATE_ENABLED inverted).
    BOOL GetButtonRecord(int nIndex, TBBUTTON* pButton);
    void SetButtonRecord(int nIndex, TBBUTTON* pButton);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;
    using CControlBar::DrawGripper;

    // Operations a derived bar may replace, in this order.
    virtual BOOL IsCustomizable(BOOL bAdvanced) const;
    // The bar's look (section "<profile>_<value>", with bProperties) and, for a customisable bar,
    // its buttons (section <profile>; the application must keep its profile in the registry)
    // in the application's profile. LoadSettings answers FALSE, leaving the buttons as they are,
    // when a stored button value is damaged.
    virtual BOOL SaveSettings(LPCTSTR lpszProfileName, LPCTSTR lpszValueName, BOOL bProperties = TRUE);
    virtual BOOL LoadSettings(LPCTSTR lpszProfileName, LPCTSTR lpszValueName, BOOL bProperties = TRUE);
    virtual void DisplayButtonMenu(int nButtonIndex, int x, int y);
    virtual COXSHBDropSource* GetDropSource();
    virtual COXSHBDropTarget* GetDropTarget();
    virtual CSize CalcLayout(DWORD dwMode, int nLength = -1);
    virtual CSize CalcSize(TBBUTTON* pData, int nCount);
    virtual int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth);
    virtual void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert = FALSE);
    virtual void DrawGripper(CDC* pDC, CRect& rect);
    virtual void DrawSeparator(CDC* pDC, CRect& rect);
    virtual void DrawIcon(CDC* pDC, CRect& rect);
    virtual void DrawDragFrame(CDC* pDC, CRect& rect);
    virtual void GetExtraBorders(CRect& rect, int nHorz);
    virtual void DrawExtraNonClient(CDC* pDC, CRect& rect);
    virtual void OnFloatingChanged(BOOL bFloating);
    virtual void OnAlignmentChanged(DWORD dwAlignment);
    virtual void EraseNonClient();
    void CalcInsideRect(CRect& rect, BOOL bHorz) const override;
    virtual LRESULT OnDragEnter(OXDROPTARGETRECORD* pRecord);
    virtual LRESULT OnDragOver(OXDROPTARGETRECORD* pRecord);
    virtual LRESULT OnDragLeave(OXDROPTARGETRECORD* pRecord);
    virtual LRESULT OnDrop(OXDROPTARGETRECORD* pRecord);
    virtual BOOL DeleteButton(int nIndex);

protected:
    // Width of a button in the layout (separator width, fixed width, auto size, drop-down arrow).
    int LayoutButtonWidth(int nIndex, const TBBUTTON& button);
    // Space a wrapping separator adds below its row.
    int RowGap(const TBBUTTON& button) const;
    void MeasureArrowWidth();
    BOOL IsFlat() const { return (GetStyle() & TBSTYLE_FLAT) != 0; }
    static BOOL IsNewComCtl() { return s_dwComCtlVersion >= OX_COMCTL_DROPDOWN_VERSION; }

    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpWndPos);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnOtherButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnInsertButton(WPARAM wParam, LPARAM lParam);
    afx_msg void OnButtonMenuCommand(UINT nID);
    afx_msg void OnTbnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTbnGetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTbnQueryInsertOrDelete(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnTbnToolBarChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnTbnPassToParent(NMHDR* pNMHDR, LRESULT* pResult);
    // Selection of a button by a click in customise mode; the index selected.
    int SelectAtPoint(CPoint point);
    // The record of the drag data, when the data object carries one that reads whole.
    BOOL ReadDragData(COleDataObject* pDataObject, OXTOOLBARBUTTONRECORD& record);
    BOOL IsPlainSeparator(int nIndex);
    // A plain separator as TB_INSERTBUTTON takes it.
    static TBBUTTON SeparatorButton();
    // Index bookkeeping after an insert at or a delete of nIndex (always, even when suppressed).
    void ShiftIndicesForInsert(int nIndex);
    void ShiftIndicesForDelete(int nIndex);
    // Moves the custom buttons and the current and dragged button to the indices newIndex gives
    // their old ones (-1: the button is gone).
    void RemapButtonIndices(const std::function<int(int)>& newIndex);
    afx_msg LRESULT OnDeleteButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMoveButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnTbnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnRelayDragEnter(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRelayDragOver(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRelayDragLeave(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRelayDrop(WPARAM wParam, LPARAM lParam);

    int m_nArrowWidth;
    int m_nTextType;
    BOOL m_bCool;
    BOOL m_bDrawSeparators;
    BOOL m_bOwnDropDownArrow;
    int m_nIndent;
    int m_nMinButtonWidth;
    int m_nMaxButtonWidth;
    COLORREF m_clrButtons[OXCTB_CLR_COUNT];
    int m_nLastFloating; // 0 docked, 1 floating, 3 not seen yet
    DWORD m_dwLastAlignment;
    HICON m_hIcon;
    CRect m_rectIcon;
    int m_nCurrentButton;
    BOOL m_bAdvancedCustomization;
    BOOL m_bCustomizeMode;
    HWND m_hWndNotify;
    COXSHBDropSource m_dropSource;
    COXSHBDropTarget m_dropTarget;
    BOOL m_bDragging;   // the bar drags one of its own buttons
    BOOL m_bDragInside; // a drop is pending (the drag is over this bar)
    int m_nDraggedButton;
    BOOL m_bMoving;
    const UINT* m_pCustomizableCommands;
    int m_nCustomizableCommands;
    CMap<LPWSTR, LPWSTR, HBITMAP, HBITMAP> m_mapBitmaps;
    CMap<LPWSTR, LPWSTR, void*, void*> m_mapImageLists;
    CMap<UINT, UINT, CString, CString&> m_mapHiddenTexts;
    CMap<int, int, OXCUSTOMBUTTONDESCRIPTOR, OXCUSTOMBUTTONDESCRIPTOR&> m_mapCustomButtons;
    BOOL m_bSuppressBookkeeping;
    UINT m_nPendingUpdates; // 1 full layout, 2 custom buttons
    BOOL m_bBackgroundDrag;
    CPoint m_ptDragOffset;
    BOOL m_bRecalculating;
    COXToolbarSkin* m_pToolbarSkin;

    static DWORD s_dwComCtlVersion;

    DECLARE_MESSAGE_MAP()
};

// Command updates of a cool toolbar's buttons, by index.
class COXCoolToolBarCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
};
