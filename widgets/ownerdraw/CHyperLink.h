// CHyperLink - a static text shown as a web link: colours, underline, hand cursor, tooltip with
// the target, hover feedback, and a click that opens the target.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>

class CHyperLink : public CStatic
{
    DECLARE_DYNAMIC(CHyperLink)
public:
    enum
    {
        ulHover = -1,
        ulNone = 0,
        ulAlways = 1
    };
    static constexpr UINT_PTR kHoverTimer = 100;

    CHyperLink();
    ~CHyperLink() override;

    void SetURL(CString url);
    CString GetURL() const { return m_url; }
    void SetUnderline(int mode);
    int GetUnderline() const { return m_underline; }
    void UpdateTipText(LPCTSTR text);
    void SetColours(COLORREF link, COLORREF visited, COLORREF hover);
    void SetAutoSize(BOOL adjust) { m_adjustToFit = adjust; }
    BOOL IsHovering() const { return m_hovering; }
    BOOL IsVisited() const { return m_visited; }
    HCURSOR LinkCursor() const { return m_linkCursor; }
    CToolTipCtrl& ToolTip() { return m_toolTip; }
    HFONT CurrentFont() const;
    COLORREF CurrentTextColour() const;

    // Opens a web or mail address; answers the shell's result (above 32 means success).
    static HINSTANCE GotoURL(LPCTSTR url, int showCmd);
    // Only http, https and mailto addresses are opened: the addresses come from ini files.
    static BOOL IsOpenableAddress(LPCTSTR url);
    // The ".htm" handler's command cut before its "%1" with the quoted address appended;
    // FALSE when the result would not fit the command line buffer.
    static BOOL BuildHandlerCommand(LPCTSTR handlerCommand, LPCTSTR url, CString& command);
    static CString OpenErrorText(int code);
    static void ShowOpenError(int code);
    static BOOL ReadRegistryDefault(HKEY root, LPCTSTR subKey, CString& value);

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    static constexpr int kCommandLineLength = 520;

    void PreSubclassWindow() override;
    void FitToText();
    void LoadHandCursor();

    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnClicked();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    COLORREF m_linkColour = RGB(0, 0, 238);
    COLORREF m_visitedColour = RGB(85, 26, 139);
    COLORREF m_hoverColour = RGB(255, 0, 0);
    BOOL m_hovering = FALSE;
    BOOL m_visited = FALSE;
    int m_underline = ulHover;
    BOOL m_adjustToFit = TRUE;
    CString m_url;
    CFont m_underlinedFont;
    CFont m_plainFont;
    HCURSOR m_linkCursor = NULL;
    CToolTipCtrl m_toolTip;
    UINT_PTR m_timerId = kHoverTimer;
};

// CLabel - a static with its own text colour, font, background brush, cursor and blinking, whose
// click opens its own text.
class CLabel : public CStatic
{
    DECLARE_DYNAMIC(CLabel)
public:
    enum
    {
        BlinkNone = 0,
        BlinkText = 1,
        BlinkColour = 2
    };

    CLabel();
    ~CLabel() override;

    void SetTextColour(COLORREF colour);
    void SetBackgroundColour(COLORREF colour);
    void SetBlinkColour(COLORREF colour);
    void SetLabelCursor(HCURSOR cursor) { m_cursor = cursor; }
    // Starts (mode 1 text, 2 colour) or stops (0) blinking with the given period.
    void SetBlink(int mode, UINT periodMs = 500);
    CFont& Font() { return m_font; }
    COLORREF TextColour() const { return m_textColour; }
    HBRUSH BackgroundBrush() const { return m_background; }
    HBRUSH SecondBackgroundBrush() const { return m_secondBackground; }
    int BlinkMode() const { return m_blinkMode; }
    BOOL BlinkState() const { return m_blinkState; }

    static constexpr UINT_PTR kBlinkTimer = 1;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    COLORREF m_textColour;
    HBRUSH m_background;
    HBRUSH m_secondBackground;
    LOGFONTW m_fontDescription;
    CFont m_font;
    CString m_savedText;
    BOOL m_blinkState = FALSE;
    int m_blinkMode = BlinkNone;
    HCURSOR m_cursor = NULL;
};
