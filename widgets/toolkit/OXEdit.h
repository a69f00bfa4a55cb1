#pragma once
// COXEdit: an edit that keeps its own model of the text, left literal + input + right literal,
// with its own colours, a font copy and an insert/overtype mode.
#include <afxwin.h>
#include <afxcmn.h>

class COXEdit : public CEdit
{
    DECLARE_DYNCREATE(COXEdit)
public:
    COXEdit();
    virtual ~COXEdit();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

    void SetTextColor(COLORREF color, BOOL bRedraw = TRUE);
    void SetBkColor(COLORREF color, BOOL bRedraw = TRUE);
    COLORREF GetTextColor() const { return m_clrText; }
    COLORREF GetBkColor() const { return m_clrBack; }
    BOOL GetInsertMode() const { return m_bInsertMode; }
    void SetInsertMode(BOOL bInsertMode) { m_bInsertMode = bInsertMode; }
    BOOL SetMask(LPCTSTR lpszMask);
    CString GetMask() const { return m_sMask; }
    CString GetLeftLiteral() const { return m_leftLiteral; }
    CString GetRightLiteral() const { return m_rightLiteral; }
    CString GetFormattedText() const { return m_leftLiteral + m_inputData + m_rightLiteral; }
    void Update(int nSelectionStart = 0);
    void UpdateInsertionPointForward(int nPos);
    void UpdateInsertionPointBackward(int nPos);
    BOOL NotifyParent(UINT nNotificationCode);
    int PositionToInputIndex(int nPos) const;
    BOOL IsInitialized() const { return m_bInitialized; }
    // The brush CtlColor last returned; each edit owns its own.
    HBRUSH GetBackgroundBrush() const { return static_cast<HBRUSH>(m_backgroundBrush.GetSafeHandle()); }

    virtual CString GetInputData() const;
    virtual BOOL SetInputData(LPCTSTR pszInputData, int nBeginPos = 0);
    virtual void EmptyData(BOOL bOnlyInput = FALSE);
    virtual void NotifyInvalidInput();
    virtual BOOL PrepareFormat();
    virtual BOOL InitControl();
    virtual int OnTextUpdate();
    virtual void EmptyAll();
    virtual BOOL IsInputPosition(int nPos) const;
    virtual BOOL IsInsertPosition(int nPos) const;
    virtual int DeleteRange(int& nStart, int& nEnd);
    virtual int InsertChar(int nPos, TCHAR chNewChar);
    virtual int ReplaceChar(int nPos, TCHAR chNewChar);
    virtual int GetNextInputPosition(int nPos) const;
    virtual int GetPrevInputPosition(int nPos) const;
    virtual void ReservedHook() {}

    virtual BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    virtual void PreSubclassWindow() override;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int ValidateInput();
    BOOL CopyFont();
    BOOL IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    int LiteralLength() const { return m_leftLiteral.GetLength(); }
    int InputLength() const { return m_inputData.GetLength(); }

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg LRESULT OnCut(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopy(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnNativeTextNotification();
    DECLARE_MESSAGE_MAP()

    COLORREF m_clrText;
    COLORREF m_clrBack;
    CFont m_font;
    CString m_sMask;
    CString m_leftLiteral;
    CString m_rightLiteral;
    CString m_inputData;
    BOOL m_bInsertMode;
    CString m_sToolTipText;
    CToolTipCtrl m_toolTip;
    int m_nUpdateDepth;
    BOOL m_bNotifyChange;
    BOOL m_bSettingFont;
    BOOL m_bInitialized;
    COLORREF m_clrReadOnlyBack;
    COLORREF m_clrReadOnlyText;

    CString m_lastAcceptedInput;
    BOOL m_bCreating;
    CBrush m_backgroundBrush;
    BOOL m_bNativeSetText;
};
