#pragma once
// COXMaskedEdit: an edit whose text follows a mask of input positions and literals.
#include <afxwin.h>
#include <afxtempl.h>
#include <memory>
#include <vector>

// Validation request sent to the parent (WM_NOTIFY) when a masked edit loses the focus.
#define OXMEN_VALIDATE 0x808C

struct OXMENVALIDATEINFO
{
    NMHDR hdr;
    BOOL bValid;             // parent sets FALSE to reject
    BOOL bDefaultValidation; // parent sets FALSE to skip the edit's own OnValidate
    int nPosition;           // caret position after a rejection
};
typedef OXMENVALIDATEINFO* LPOXMENVALIDATEINFO;

// One position of the mask: an input position or a literal.
class CMaskData : public CObject
{
    DECLARE_DYNCREATE(CMaskData)
public:
    enum
    {
        MaskDecimal = 0,
        MaskThousands = 1,
        MaskTime = 2,
        MaskDate = 3,
        MaskDigit = 4,
        MaskAlphaNumeric = 5,
        MaskAlpha = 6,
        MaskAlphaUpper = 7,
        MaskAlphaLower = 8,
        MaskCharacter = 9,
        MaskEscapedLiteral = 10,
        MaskLiteral = 11
    };
    CMaskData() : m_eType(MaskLiteral), m_chValue(_T('\0')) {}

    BOOL IsInputData() const { return m_eType >= MaskDigit && m_eType <= MaskCharacter; }
    BOOL IsValidInput(TCHAR chNewChar) const;
    TCHAR PreProcessChar(TCHAR chNewChar) const;

    int m_eType;
    TCHAR m_chValue;
};

class COXMaskedEdit : public CEdit
{
    DECLARE_DYNAMIC(COXMaskedEdit)
public:
    explicit COXMaskedEdit(LPCTSTR lpszMask = _T(""));
    virtual ~COXMaskedEdit();

    void SetMask(LPCTSTR lpszMask);
    void SetPromptSymbol(TCHAR chNewPromptSymbol);
    TCHAR GetPromptSymbol() const { return m_chPromptSymbol; }
    BOOL SetInputData(LPCTSTR pszInputData, int nBeginPos = 0, BOOL bAllowPrompt = TRUE);
    CString GetInputData() const;
    CString GetFormattedText() const;
    BOOL GetInsertMode() const { return m_bInsertMode; }
    void SetInsertMode(BOOL bInsertMode) { m_bInsertMode = bInsertMode; }
    int GetPositionCount() const { return (int)m_listData.size(); }
    // The mask position at nIndex (NULL when out of range); for tests and callers that inspect the mask.
    const CMaskData* GetMaskPosition(int nIndex) const;

    TCHAR GetDecimalSeparator() const { return m_chDecimalSeparator; }
    TCHAR GetThousandsSeparator() const { return m_chThousandsSeparator; }
    TCHAR GetTimeSeparator() const { return m_chTimeSeparator; }
    TCHAR GetDateSeparator() const { return m_chDateSeparator; }

    virtual CString GetText() const;
    virtual void SetText(LPCTSTR lpszText);
    virtual void NotifyInvalidInput();
    virtual BOOL OnValidate();
    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

    // Position helpers (position index = character index of the window text).
    BOOL IsInputPosition(int nPos) const;
    int GetNextInputLocation(int nPos) const;
    int GetPreviousInputLocation(int nPos) const;
    int GetEmptyInputLocation(int nPos) const;
    int DeleteRange(int nStart, int nEnd);
    int InsertAt(int nPos, TCHAR chNewChar);
    int SetInputChar(int nPos, TCHAR chNewChar);
    CString StripLiterals(LPCTSTR lpszText) const;

protected:
    virtual void PreSubclassWindow() override;

    void DeleteContents();
    void Update(int nSelectionStart = 0);
    void UpdateInsertionPoint(int nPos);
    void UpdateInsertionPointBackward(int nPos);
    CMaskData* PositionAt(int nIndex) const;
    BOOL IsMaskless() const;

    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnKillFocus();
    afx_msg LRESULT OnCut(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    std::vector<std::unique_ptr<CMaskData>> m_listData; // one record a position of the mask
    BOOL m_bInsertMode;
    TCHAR m_chPromptSymbol;
    TCHAR m_chDecimalSeparator;
    TCHAR m_chThousandsSeparator;
    TCHAR m_chTimeSeparator;
    TCHAR m_chDateSeparator;
    BOOL m_bAutoTab;
    int m_nUpdateDepth;
};
