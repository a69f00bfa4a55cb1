#pragma once
// COXToolTipCtrl: a tooltip window of our own. It keeps its own list of tools, follows the mouse
// through the messages its owner relays, shows the tip after a delay next to the cursor and hides
// it after a display time. A tool text "short\rlong" shows the short part with a small triangle;
// a click on the tip switches to the long part and back.
#include <afxwin.h>
#include <afxcmn.h>
#include <afxcoll.h>
#include <memory>
#include <vector>

// Colour value that stands for the system's tooltip colours (COLOR_INFOTEXT, COLOR_INFOBK).
#define OXTT_SYSTEM_COLOR ((COLORREF)0xFF000000)

// One tool: a window, an id within it and a rectangle in client coordinates of the tooltip's parent.
class COXToolTipInfo : public CObject
{
public:
    COXToolTipInfo();

    HWND m_hWnd;
    UINT m_nIDTool;
    RECT m_rectTool;
    int m_nTextCallback; // -1: the text is asked from the parent each time; 0: m_strText is used
    CString m_strText;
    int m_nWidth; // maximum tip width in pixels; 0: as wide as the longest line
    COLORREF m_clrText;
    COLORREF m_clrBack;
    LPARAM m_lParam;
};

// What HitTest reports: a TOOLINFO followed by the record's width and colours.
struct OXTOOLINFO : public TOOLINFO
{
    int nWidth;
    COLORREF clrTextColor;
    COLORREF clrBackColor;
};
static_assert(sizeof(OXTOOLINFO) >= sizeof(TOOLINFO) + 3 * sizeof(DWORD), "OXTOOLINFO extends TOOLINFO");

class COXToolTipCtrl : public CWnd
{
public:
    enum
    {
        IDT_INITIAL_DELAY = 1,
        IDT_DISPLAY_CHECK = 2
    };

    COXToolTipCtrl();
    virtual ~COXToolTipCtrl();

    BOOL Create(CWnd* pParentWnd);

    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool = NULL, UINT nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT nIDTool = 0);
    COXToolTipInfo* FindTool(CWnd* pWnd, UINT nIDTool = 0);
    BOOL HitTest(HWND hWnd, int x, int y, OXTOOLINFO* pToolInfo = NULL);
    void RelayEvent(MSG* pMsg);

    void Activate(BOOL bActivate) { m_bActive = bActivate; }
    BOOL IsActive() const { return m_bActive; }

    BOOL SetToolTipFont(LOGFONT* pLogFont, BOOL bRedraw = TRUE);
    static LOGFONT* GetSystemToolTipFont();

    // Settings
    CWnd* GetParentWnd() const { return m_pParentWnd; }
    void SetMargins(int nLeft, int nTop, int nRight, int nBottom)
    {
        m_nLeftMargin = nLeft;
        m_nTopMargin = nTop;
        m_nRightMargin = nRight;
        m_nBottomMargin = nBottom;
    }
    CRect GetMargins() const { return CRect(m_nLeftMargin, m_nTopMargin, m_nRightMargin, m_nBottomMargin); }
    void SetDefaultWidth(int nWidth) { m_nDefaultWidth = nWidth; }
    int GetDefaultWidth() const { return m_nDefaultWidth; }
    void SetCursorOffset(CPoint ptOffset) { m_ptCursorOffset = ptOffset; }
    CPoint GetCursorOffset() const { return m_ptCursorOffset; }
    void SetTextFormat(UINT nFormat) { m_nTextFormat = nFormat; }
    UINT GetTextFormat() const { return m_nTextFormat; }
    void SetCheckPeriod(UINT nMilliseconds) { m_nCheckPeriod = nMilliseconds; }
    UINT GetCheckPeriod() const { return m_nCheckPeriod; }
    void SetDisplayTime(UINT nMilliseconds) { m_nDisplayTime = nMilliseconds; }
    UINT GetDisplayTime() const { return m_nDisplayTime; }
    void SetInitialDelay(UINT nMilliseconds) { m_nInitialDelay = nMilliseconds; }
    UINT GetInitialDelay() const { return m_nInitialDelay; }
    void SetDefaultTextColor(COLORREF clr) { m_clrDefaultText = clr; }
    COLORREF GetDefaultTextColor() const { return m_clrDefaultText; }
    void SetDefaultBkColor(COLORREF clr) { m_clrDefaultBack = clr; }
    COLORREF GetDefaultBkColor() const { return m_clrDefaultBack; }

    // State
    const LOGFONT& GetToolTipLogFont() const { return m_logFont; }
    BOOL UsesSystemFont() const { return m_bUsesSystemFont; }
    COXToolTipInfo* GetCurrentTool() const { return m_pCurrentTool; }
    BOOL IsHidden() const { return m_bHidden; }
    BOOL HasExtendedText() const { return m_bHasExtendedText; }
    BOOL IsExtendedShown() const { return m_bExtendedShown; }
    UINT GetElapsed() const { return m_nElapsed; }
    int GetToolCount() const { return (int)m_arrTools.size(); }
    COXToolTipInfo* GetTool(int nIndex) const;

    // The tip window's rectangle for a text rectangle shown at a screen position, kept on the monitor.
    virtual void GetTipWindowRect(CRect* pRectWindow, CPoint* pPosition, COXToolTipInfo* pTool, CRect rectText);
    // The size of the tip for a text: the text laid out in the width, plus the margins.
    virtual void GetTipTextRect(CRect* pRectText, CString strText, int nWidth);
    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

    // The text a tool shows now (asking the parent for a callback tool), its extended part resolved.
    CString GetToolText(COXToolTipInfo* pTool);

protected:
    HWND GetChildWindowFromPoint(CPoint point) const;
    COXToolTipInfo* FindToolFromPoint(CPoint point);
    COXToolTipInfo* FindTool(HWND hWnd, UINT nIDTool);
    BOOL IsCursorInTool(COXToolTipInfo* pTool);
    BOOL IsCursorInToolTip() const;
    CPoint GetCursorInParent() const;
    void HideToolTip();
    void SetCurrentTool(COXToolTipInfo* pTool);
    void DisplayToolTip(CPoint ptScreen, BOOL bExtended);
    void StopTimers();

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CWnd* m_pParentWnd;
    int m_nLeftMargin;
    int m_nTopMargin;
    int m_nRightMargin;
    int m_nBottomMargin;
    int m_nDefaultWidth;
    CPoint m_ptCursorOffset;
    CFont m_font;
    LOGFONT m_logFont;
    UINT m_nTextFormat;
    BOOL m_bUsesSystemFont;
    COXToolTipInfo* m_pCurrentTool;
    UINT m_nCheckPeriod;
    UINT m_nDisplayTime;
    UINT m_nElapsed;
    UINT m_nInitialDelay;
    BOOL m_bActive;
    BOOL m_bHidden;
    BOOL m_bHasExtendedText;
    BOOL m_bExtendedShown;
    COLORREF m_clrDefaultText;
    COLORREF m_clrDefaultBack;
    HWND m_hwndPrevFocus;
    std::vector<std::unique_ptr<COXToolTipInfo>> m_arrTools;
    // The parent's handle: the parent object may be a temporary one that goes at idle time.
    HWND m_hWndParent;
};
