#pragma once
// The in-place editors of the grid. CUGEditBase turns movement keys, Escape and the loss of the
// focus into the end of an edit (CUGCtrl::FinishEdit); CUGEdit edits plain text and grows over
// empty neighbours, CUGMaskedEdit accepts only what its input mask allows.
#include <afxwin.h>

class CUGCtrl;

class CUGEditBase : public CEdit
{
public:
    CUGEditBase() = default;
    ~CUGEditBase() override;

    // Grows the editor over the cells to its right and below as its text needs (only while
    // auto-sizing is active and the sheet lets text overflow).
    void AutoSize();
    // With visual styles, repaints the editor's themed border.
    void RedrawThemedBorder();

    CUGCtrl* m_ctrl = nullptr;
    int m_continueCol = 0;
    long m_continueRow = 0;
    BOOL m_cancel = 0;
    BOOL m_continueFlag = 0; // the edit ended with a movement key
    UINT m_lastKey = 0;
    HBRUSH m_brush = (HBRUSH)::GetStockObject(NULL_BRUSH);

    // Posted to an editor whose text was rejected, to take the focus back once the focus change
    // that ended the edit is over.
    static const UINT kReclaimFocus = WM_APP + 0x123;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual BOOL AutoSizeActive() const { return FALSE; }
    virtual void OnAutoSized(int height) { (void)height; }

    afx_msg BOOL OnReflectedKillFocus();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void FindControl();
    // Ends the edit with a move to (col, row) by giving the focus to the control.
    void EndWithMove(int col, long row);
    void FocusToControl();
    bool PaintThemed();
    LRESULT OnKillFocusMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDownMessage(WPARAM wParam, LPARAM lParam);
};

class CUGEdit : public CUGEditBase
{
public:
    CUGEdit() = default;
    ~CUGEdit() override;
    BOOL CreateEditor(CWnd* parent);
    BOOL PreTranslateMessage(MSG* msg) override;

    BOOL m_autoSize = 1;
    BOOL m_autoSizeActive = 0;
    int m_origHeight = 0;
    int m_currentHeight = 0;

protected:
    BOOL AutoSizeActive() const override { return m_autoSizeActive; }
    void OnAutoSized(int height) override { m_currentHeight = height; }

    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg BOOL OnUpdate();
    DECLARE_MESSAGE_MAP()
};

class CUGMaskedEdit : public CUGEditBase
{
public:
    CUGMaskedEdit() = default;
    ~CUGMaskedEdit() override;
    BOOL CreateEditor(CWnd* parent);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Takes a mask (null or empty: no mask) and refilters the text through it.
    int SetMask(LPCTSTR mask);
    void ApplyMask();
    // The text as the mask lets it stand: literals filled in, characters that fit no position dropped.
    CString FilterText(const CString& text) const;
    // Whether a typed character may go in at the caret; types a literal that stands there first.
    BOOL IsCharAllowed(UINT character);

    BOOL m_typing = 0;
    BOOL m_useMask = 0;
    CString m_maskChars = L"09#L?Aa&C";
    CString m_mask;
    CString m_classes;  // per position: the mask character, or 8 at a literal
    CString m_literals; // per position: 8 at an input position, or the literal character

    static const wchar_t kMarker = 8;

protected:
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnChar(UINT character, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

private:
    static bool Fits(wchar_t maskChar, wchar_t character);
};
