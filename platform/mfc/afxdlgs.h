// afxdlgs.h - the common dialogs of the MFC-compatible layer: CFileDialog, CColorDialog, CFontDialog
// and the modeless CFindReplaceDialog.
// Each is hooked so that the C++ object is attached to the system dialog while it runs: the
// colour and font dialogs through the window-creation hook, the Explorer-style file dialog
// through its hook child dialog (whose parent is the visible dialog).
#pragma once
#include "afxwin.h"
#include <commdlg.h>

// The hook procedure of every common dialog made here.
UINT_PTR CALLBACK AfxCommDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CCommonDialog : public CDialog
{
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);

protected:
    // The system dialog ends itself; these only validate the object's data first.
    void OnOK() override;
    void OnCancel() override;
};

class CFileDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    OPENFILENAME m_ofn;

    // lpszFilter: pairs of "description|pattern" separated by '|' (ending with "||", or not).
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL, DWORD dwSize = 0);
    virtual ~CFileDialog();

    OPENFILENAME& GetOFN() { return m_ofn; }
    const OPENFILENAME& GetOFN() const { return m_ofn; }

    INT_PTR DoModal() override;

    // While the dialog runs these ask it; afterwards they read m_ofn.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    // The selected files of a multi-selection (OFN_ALLOWMULTISELECT) in m_ofn.lpstrFile: the
    // folder then the names, separated by NULs (Explorer style) or spaces (old style). NULL when
    // nothing was selected.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    void SetTemplate(UINT nWin3ID, UINT nWin4ID);
    void SetTemplate(LPCTSTR lpWin3ID, LPCTSTR lpWin4ID);
    void SetControlText(int nID, LPCTSTR lpsz);
    void HideControl(int nID);
    void SetDefExt(LPCTSTR lpsz);

    // The filter as the system reads it: each '|' of the caller's filter is a NUL, ending with two NULs.
    const CString& GetTranslatedFilter() const { return m_strFilter; }

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    TCHAR m_szFileTitle[64];
    TCHAR m_szFileName[_MAX_PATH];

    // Explorer-style notifications.
    virtual BOOL OnFileNameOK(); // TRUE rejects the name and keeps the dialog open
    virtual UINT OnShareViolation(LPCTSTR lpszPathName);
    virtual void OnLBSelChangedNotify(UINT nIDBox, UINT iCurSel, UINT nCode);
    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    virtual void OnTypeChange();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    friend UINT_PTR CALLBACK AfxCommDlgProc(HWND, UINT, WPARAM, LPARAM);

private:
    // Asks the running Explorer dialog (the hook child's parent) for a text; FALSE when not running.
    BOOL QueryRunningDialog(UINT message, CString& rResult) const;
};

class CColorDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CColorDialog)
public:
    CHOOSECOLOR m_cc;

    CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = NULL);

    INT_PTR DoModal() override;
    void SetCurrentColor(COLORREF clr);
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // The process's 16 custom colours, shared by every colour dialog (white at first).
    static COLORREF* PASCAL GetSavedCustomColors();

protected:
    // TRUE refuses the chosen colour and keeps the dialog open.
    virtual BOOL OnColorOK();

    friend UINT_PTR CALLBACK AfxCommDlgProc(HWND, UINT, WPARAM, LPARAM);
};

class CFontDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFontDialog)
public:
    CHOOSEFONT m_cf;
    LOGFONT m_lf; // the chosen font when no LOGFONT was given

    // lplfInitial starts the dialog on that font and receives the chosen one.
    CFontDialog(LPLOGFONT lplfInitial = NULL, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS, CDC* pdcPrinter = NULL,
                CWnd* pParentWnd = NULL);

    INT_PTR DoModal() override;
    void GetCurrentFont(LPLOGFONT lplf);
    CString GetFaceName() const { return m_cf.lpLogFont->lfFaceName; }
    CString GetStyleName() const { return m_cf.lpszStyle; }
    int GetSize() const { return m_cf.iPointSize; } // tenths of a point
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return (int)m_cf.lpLogFont->lfWeight; }
    BOOL IsStrikeOut() const { return m_cf.lpLogFont->lfStrikeOut != 0; }
    BOOL IsUnderline() const { return m_cf.lpLogFont->lfUnderline != 0; }
    BOOL IsBold() const { return m_cf.lpLogFont->lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_cf.lpLogFont->lfItalic != 0; }

protected:
    TCHAR m_szStyleName[64];
};

// The modeless find (or find and replace) dialog. It tells its owner what to do with the
// registered message FINDMSGSTRING ("commdlg_FindReplace"), whose lParam is the dialog's m_fr;
// GetNotifier turns that back into the dialog. Made with new: the object deletes itself once its
// window is gone.
class CFindReplaceDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFindReplaceDialog)
public:
    FINDREPLACE m_fr;

    CFindReplaceDialog();
    // Shows the dialog; FALSE when the system could not make it.
    virtual BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith = NULL,
                        DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = NULL);
    static CFindReplaceDialog* PASCAL GetNotifier(LPARAM lParam);

    CString GetFindString() const { return m_fr.lpstrFindWhat; }
    CString GetReplaceString() const { return m_fr.lpstrReplaceWith ? m_fr.lpstrReplaceWith : L""; }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    // The buffers the system dialog edits.
    TCHAR m_szFindWhat[128];
    TCHAR m_szReplaceWith[128];

protected:
    void PostNcDestroy() override;
};
