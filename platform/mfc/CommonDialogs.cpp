// The common dialogs: file, colour and font, with the hook that attaches the C++ object.
#include "afxdlgs.h"

#include <shlwapi.h>

// Wraps the system's file, colour, font and find/replace dialogs in dialog objects. Each
// constructor fills the system's structure for its dialog and names AfxCommDlgProc as the hook;
// DoModal or Create then passes that structure to the system call. The object is attached to the
// window by the creation hook or, for Explorer-style file dialogs, by AfxCommDlgProc through
// t_pAlternateWndInit. From then on the hook turns registered messages into virtual calls, while
// OnNotify does the same for Explorer notifications. File getters ask the running dialog first and
// otherwise read the buffers in m_ofn.
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

namespace
{

// The Explorer-style file dialog of this thread waiting for its hook child to appear.
thread_local CWnd* t_pAlternateWndInit = NULL;

struct CommonDialogMessages
{
    UINT lbSelChange = ::RegisterWindowMessage(LBSELCHSTRING);
    UINT shareViolation = ::RegisterWindowMessage(SHAREVISTRING);
    UINT fileOK = ::RegisterWindowMessage(FILEOKSTRING);
    UINT colorOK = ::RegisterWindowMessage(COLOROKSTRING);
    UINT setRGB = ::RegisterWindowMessage(SETRGBSTRING);
};

// The messages are registered on the first call and kept for the life of the process. Registering
// the same string gives the same number everywhere in a session, so these values match the ones
// the system dialogs send.
const CommonDialogMessages& Messages()
{
    static const CommonDialogMessages messages;
    return messages;
}

} // namespace

// Returning 0 leaves a message to the system dialog's own handling; a nonzero result tells it that
// the hook has answered.
UINT_PTR CALLBACK AfxCommDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hWnd == NULL) return 0;

    // The Explorer dialog's hook child: the file dialog object takes it over at its first message.
    if (t_pAlternateWndInit != NULL && CWnd::FromHandlePermanent(hWnd) == NULL)
    {
        // The pointer is cleared before subclassing, so a message arriving during SubclassWindow
        // cannot start a second attachment.
        CWnd* pWnd = t_pAlternateWndInit;
        t_pAlternateWndInit = NULL;
        pWnd->SubclassWindow(hWnd);
    }

    if (message == WM_INITDIALOG) return (UINT_PTR)AfxDlgProc(hWnd, message, wParam, lParam);

    // Registered messages lie from 0xC000 to 0xFFFF, so ordinary ones such as WM_COMMAND (0x0111)
    // leave here before the lookup and the casts.
    if (message < 0xC000) return 0; // everything else reaches the object through its window procedure

    const CommonDialogMessages& messages = Messages();
    // A window with no attached object gives NULL; both casts then give NULL too and the hook
    // answers 0.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (CFileDialog* pFileDlg = dynamic_cast<CFileDialog*>(pWnd))
    {
        // Explorer-style dialogs report the choice with CDN_FILEOK (some systems send both).
        if (message == messages.fileOK && !(pFileDlg->m_ofn.Flags & OFN_EXPLORER))
            return (UINT_PTR)pFileDlg->OnFileNameOK();
        if (message == messages.shareViolation) return (UINT_PTR)pFileDlg->OnShareViolation((LPCTSTR)lParam);
        if (message == messages.lbSelChange)
        {
            pFileDlg->OnLBSelChangedNotify((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            return 0;
        }
    }
    if (CColorDialog* pColorDlg = dynamic_cast<CColorDialog*>(pWnd))
    {
        if (message == messages.colorOK) return (UINT_PTR)pColorDlg->OnColorOK();
    }
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// CCommonDialog

CCommonDialog::CCommonDialog(CWnd* pParentWnd) : CDialog((UINT)0, pParentWnd) {}

// When UpdateData fails, the click never reaches the system's procedure and the dialog stays open
// with the user's input.
void CCommonDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    Default(); // the system dialog validates and ends itself
}

// No UpdateData here, so a field with invalid contents cannot keep the user from cancelling.
void CCommonDialog::OnCancel() { Default(); }

/////////////////////////////////////////////////////////////////////////////
// CFileDialog

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    // A size beyond the structure would write past it.
    if (dwSize == 0 || dwSize > sizeof(OPENFILENAME)) dwSize = sizeof(OPENFILENAME);
    // The whole structure is cleared, even when dwSize is smaller, and this must precede the
    // assignments below.
    memset(&m_ofn, 0, sizeof(m_ofn));
    m_szFileName[0] = 0;
    m_szFileTitle[0] = 0;

    m_ofn.lStructSize = dwSize;
    // m_ofn points into this object's own buffers, so they must live as long as the dialog runs.
    // The getters read through m_ofn.lpstrFile, not m_szFileName, and so also work when a caller
    // puts a larger buffer there for multiple selection.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = _countof(m_szFileName);
    if (lpszDefExt != NULL)
    {
        // The extension is copied because m_ofn keeps only a pointer, which must stay valid until
        // DoModal.
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = _countof(m_szFileTitle);
    // The hook and the Explorer style are added whatever the caller passes. Later code tests
    // m_ofn.Flags again, so clearing OFN_EXPLORER there before DoModal selects the old style and
    // its space-separated lists.
    m_ofn.Flags |= dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
    // A template passed in dwFlags switches resizing off, even if the same flags asked for it.
    if (dwFlags & OFN_ENABLETEMPLATE) m_ofn.Flags &= ~OFN_ENABLESIZING;
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpfnHook = (LPOFNHOOKPROC)AfxCommDlgProc;

    // lstrcpyn cuts a name that is too long and still terminates it.
    if (lpszFileName != NULL) lstrcpyn(m_szFileName, lpszFileName, _countof(m_szFileName));

    // "desc|pattern|desc|pattern||" -> the same with NULs. The list must end with two NULs for
    // the system to find its end, whether or not the caller wrote the closing "||".
    if (lpszFilter != NULL)
    {
        m_strFilter = lpszFilter;
        // "Text|*.txt" gains two bars and "Text|*.txt|" gains one, so both become "Text|*.txt||"
        // and, after the loop, "Text", "*.txt" and an empty string, each closed by a NUL.
        if (m_strFilter.Right(2) != _T("||")) m_strFilter += m_strFilter.Right(1) == _T("|") ? _T("|") : _T("||");
        int nLength = m_strFilter.GetLength();
        LPTSTR pch = m_strFilter.GetBuffer(nLength);
        for (int i = 0; i < nLength; ++i)
        {
            if (pch[i] == _T('|')) pch[i] = 0;
        }
        m_strFilter.ReleaseBuffer(nLength); // keeps the embedded NULs
        m_ofn.lpstrFilter = m_strFilter;
    }
}

CFileDialog::~CFileDialog() {}

// Shows the open or save dialog and blocks until it closes. The attachment must be prepared after
// PreModal and before the system call, since the hook can receive messages as soon as the dialog
// is being built.
INT_PTR CFileDialog::DoModal()
{
    HWND hWndFocus = ::GetFocus();
    // The owner is held disabled by PreModal's holds, as for any box.
    m_ofn.hwndOwner = PreModal();
    // In Explorer style no creation hook may be pending: it would attach this object to the next
    // window made, and the object would be taken when the hook child arrives.
    AfxUnhookWindowCreate();

    // Explorer style: the hook runs in a child of the dialog, which the object takes over.
    if (m_ofn.Flags & OFN_EXPLORER)
        t_pAlternateWndInit = this;
    else
        AfxHookWindowCreate(this);

    // The result is zero for a cancelled dialog and also for one that failed to open, so callers
    // see IDCANCEL in both cases.
    BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);

    // If the dialog failed before its hook ran, the pointer is still set; left there, it would
    // attach this object to the hook window of a later dialog on this thread.
    t_pAlternateWndInit = NULL;
    // The focus goes back once the holds have enabled the owner again.
    PostModal();
    // The window that had the focus may have been destroyed while the dialog was up, or there may
    // have been none.
    if (::IsWindow(hWndFocus)) ::SetFocus(hWndFocus);
    return bResult ? IDOK : IDCANCEL;
}

// Fetches a text from the open Explorer-style dialog. FALSE means that there is no such dialog or
// that it gave no answer, and rResult is then no result; callers fall back to m_ofn.
BOOL CFileDialog::QueryRunningDialog(UINT message, CString& rResult) const
{
    if (!(m_ofn.Flags & OFN_EXPLORER) || m_hWnd == NULL) return FALSE;
    // m_hWnd is the hook child; the CDM_ messages are answered by its parent, the dialog proper.
    HWND hDialog = ::GetParent(m_hWnd);
    // The buffer sizes tried are 260, 1040, 4160 and 16640 characters; the next step, 66560,
    // exceeds the limit of 65536. A text needing 700 therefore fails at 260 and succeeds at 1040.
    for (int nSize = MAX_PATH; nSize <= 0x10000; nSize *= 4)
    {
        int nResult = (int)::SendMessage(hDialog, message, (WPARAM)nSize, (LPARAM)rResult.GetBuffer(nSize));
        if (nResult < 0)
        {
            rResult.Empty();
            return FALSE;
        }
        if (nResult <= nSize) // the size needed, terminator included
        {
            rResult.ReleaseBuffer();
            return TRUE;
        }
        // The buffer was too small, so its partial text is dropped before the next, larger try.
        rResult.ReleaseBuffer(0);
    }
    rResult.Empty();
    return FALSE;
}

// Gives the live path only while the name box holds something; otherwise the buffer counts. After
// a multiple selection in Explorer style the buffer's first string is just the folder, so the
// files must be read with GetNextPathName.
CString CFileDialog::GetPathName() const
{
    CString strSpec;
    if (QueryRunningDialog(CDM_GETSPEC, strSpec) && !strSpec.IsEmpty())
    {
        CString strPath;
        if (QueryRunningDialog(CDM_GETFILEPATH, strPath)) return strPath;
    }
    return m_ofn.lpstrFile != NULL ? CString(m_ofn.lpstrFile) : CString();
}

CString CFileDialog::GetFileName() const
{
    CString strSpec;
    if (QueryRunningDialog(CDM_GETSPEC, strSpec)) return strSpec;
    // The constructor empties the title buffer and the system fills it when a file is chosen, so
    // an empty title leads on to the path.
    if (m_ofn.lpstrFileTitle != NULL && m_ofn.lpstrFileTitle[0] != 0) return m_ofn.lpstrFileTitle;
    // Before the dialog ran (or without a title buffer): the name part of the path.
    if (m_ofn.lpstrFile == NULL) return CString();
    return ::PathFindFileName(m_ofn.lpstrFile);
}

// Gives the extension without its dot: "archive.tar.gz" yields "gz", and a name with no dot yields
// an empty string. The running dialog's name is used even when it is empty.
CString CFileDialog::GetFileExt() const
{
    CString strName;
    if (!QueryRunningDialog(CDM_GETSPEC, strName) && m_ofn.lpstrFile != NULL) strName = m_ofn.lpstrFile;
    LPCTSTR pszExtension = ::PathFindExtension(strName);
    if (pszExtension != NULL && *pszExtension == _T('.')) return pszExtension + 1;
    return CString();
}

CString CFileDialog::GetFileTitle() const
{
    CString strName = GetFileName();
    LPCTSTR pszExtension = ::PathFindExtension(strName);
    // The extension pointer lies inside strName, so the difference is the length before the last
    // dot: "report.final.txt" gives "report.final".
    if (pszExtension != NULL && *pszExtension == _T('.')) return strName.Left((int)(pszExtension - (LPCTSTR)strName));
    return strName;
}

CString CFileDialog::GetFolderPath() const
{
    CString strFolder;
    if (QueryRunningDialog(CDM_GETFOLDERPATH, strFolder)) return strFolder;
    if (m_ofn.lpstrFile == NULL) return CString();
    // After a multiple selection the first element is the folder; else it is the file's path.
    strFolder = m_ofn.lpstrFile;
    POSITION pos = GetStartPosition();
    if (pos != NULL && (m_ofn.Flags & OFN_ALLOWMULTISELECT))
    {
        // With "C:\docs", "a.txt" and "b.txt" in the buffer, strFirst is "C:\docs\a.txt" and pos
        // is not NULL, so the first element is a folder. With a single file strFirst equals
        // strFolder and pos is NULL, and the name is cut off below.
        CString strFirst = GetNextPathName(pos);
        if (pos != NULL || strFirst != strFolder)
        {
            if (!(m_ofn.Flags & OFN_EXPLORER))
            {
                // In the old style the whole list is one string separated by spaces, so the folder
                // ends at the first space.
                int nSpace = strFolder.Find(_T(' '));
                if (nSpace >= 0) strFolder = strFolder.Left(nSpace);
            }
            return strFolder;
        }
    }
    LPCTSTR pszName = ::PathFindFileName(strFolder);
    // "C:\docs\a.txt" is cut to its first 8 characters, "C:\docs\", and then loses the backslash;
    // "C:\a.txt" leaves "C:\", which stays as it is.
    int nFolderLength = (int)(pszName - (LPCTSTR)strFolder);
    strFolder = strFolder.Left(nFolderLength);
    if (strFolder.GetLength() > 3 && strFolder.Right(1) == _T("\\")) // keep "C:\" whole
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    return strFolder;
}

// The position is a pointer into lpstrFile, so it is good only while that buffer stays in place
// and unchanged. NULL means that there is nothing to walk.
POSITION CFileDialog::GetStartPosition() const
{
    if (m_ofn.lpstrFile == NULL || m_ofn.lpstrFile[0] == 0 || m_ofn.nMaxFile == 0) return NULL;
    return (POSITION)m_ofn.lpstrFile;
}

// Never reads past m_ofn.nMaxFile characters, so a buffer without its closing NULs (truncated by
// the caller or the system) ends the walk instead of running off its end.
CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    // Returns one full path per call and moves pos to the next name, or sets it to NULL after the
    // last. For "C:\docs", "a.txt", "b.txt" the first call gives "C:\docs\a.txt" with pos at
    // "b.txt"; the second gives "C:\docs\b.txt" and NULL.
    LPCTSTR lpsz = (LPCTSTR)pos;
    LPCTSTR pszFile = m_ofn.lpstrFile;
    if (lpsz == NULL || pszFile == NULL)
    {
        pos = NULL;
        return CString();
    }
    LPCTSTR pszEnd = pszFile + m_ofn.nMaxFile;
    const BOOL bExplorer = (m_ofn.Flags & OFN_EXPLORER) != 0;
    const TCHAR chDelimiter = bExplorer ? _T('\0') : _T(' ');
    auto atElementEnd = [&](LPCTSTR p)
    {
        return p >= pszEnd || *p == 0 || *p == chDelimiter;
    };

    // The folder: the first element.
    LPCTSTR pszFolderEnd = pszFile;
    while (!atElementEnd(pszFolderEnd)) ++pszFolderEnd;

    if (lpsz == pszFile)
    {
        // One file (or no multiple selection): the whole first element is the path.
        LPCTSTR pszNext = pszFolderEnd + 1;
        // The bounds are tested before *pszNext is read. In Explorer style a second NUL right
        // after the first element means a lone file; in the old style the first NUL already ends
        // the list, so what follows it is not looked at.
        BOOL bSingle = !(m_ofn.Flags & OFN_ALLOWMULTISELECT) || pszFolderEnd >= pszEnd || pszNext >= pszEnd ||
                       *pszNext == 0 || (!bExplorer && *pszFolderEnd == 0);
        if (bSingle)
        {
            pos = NULL;
            return CString(pszFile, (int)(pszFolderEnd - pszFile));
        }
        lpsz = pszNext;
    }

    // On the first call of a multiple selection lpsz has just skipped the folder; on later calls
    // it is the position left by the call before.
    LPCTSTR pszName = lpsz;
    while (!atElementEnd(lpsz)) ++lpsz;
    CString strName(pszName, (int)(lpsz - pszName));

    // What follows: another name, or the end (a second NUL, the old style's final NUL, or the buffer's end).
    LPCTSTR pszNext = lpsz + 1;
    if (lpsz >= pszEnd || pszNext >= pszEnd || *pszNext == 0 || (!bExplorer && *lpsz == 0))
        pos = NULL;
    else
        pos = (POSITION)pszNext;

    // A name with its own folder or drive stands alone.
    if (strName.Find(_T('\\')) >= 0 || strName.Find(_T(':')) >= 0) return strName;
    // A root such as "C:\" already ends in a backslash and gets no second one.
    CString strFolder(pszFile, (int)(pszFolderEnd - pszFile));
    if (strFolder.IsEmpty() || strFolder.Right(1) != _T("\\")) strFolder += _T('\\');
    return strFolder + strName;
}

void CFileDialog::SetTemplate(UINT nWin3ID, UINT nWin4ID)
{
    SetTemplate(MAKEINTRESOURCE(nWin3ID), MAKEINTRESOURCE(nWin4ID));
}

// The style flag at the time of this call picks the template, so a change of OFN_EXPLORER must
// come first. Only the pointer is stored, so a name given as a string must outlive DoModal.
void CFileDialog::SetTemplate(LPCTSTR lpWin3ID, LPCTSTR lpWin4ID)
{
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpTemplateName = (m_ofn.Flags & OFN_EXPLORER) ? lpWin4ID : lpWin3ID;
}

// Works only while the dialog is open; before that the call does nothing and the text is not
// remembered.
void CFileDialog::SetControlText(int nID, LPCTSTR lpsz)
{
    if (m_hWnd != NULL) ::SendMessage(::GetParent(m_hWnd), CDM_SETCONTROLTEXT, (WPARAM)nID, (LPARAM)lpsz);
}

void CFileDialog::HideControl(int nID)
{
    if (m_hWnd != NULL) ::SendMessage(::GetParent(m_hWnd), CDM_HIDECONTROL, (WPARAM)nID, 0);
}

void CFileDialog::SetDefExt(LPCTSTR lpsz)
{
    // An open dialog gets the change directly and m_strDefExt keeps its old value; otherwise the
    // text is stored for the next DoModal.
    if (m_hWnd != NULL)
    {
        ::SendMessage(::GetParent(m_hWnd), CDM_SETDEFEXT, 0, (LPARAM)lpsz);
        return;
    }
    m_strDefExt = lpsz != NULL ? lpsz : _T("");
    // NULL stays distinct from an empty string, because NULL tells the system to append no
    // extension.
    m_ofn.lpstrDefExt = lpsz != NULL ? (LPCTSTR)m_strDefExt : NULL;
}

// FALSE accepts the name and lets the dialog close; an override returning nonzero keeps it open.
BOOL CFileDialog::OnFileNameOK() { return FALSE; }
// OFN_SHAREWARN makes the dialog show its usual sharing warning.
UINT CFileDialog::OnShareViolation(LPCTSTR) { return OFN_SHAREWARN; }
void CFileDialog::OnLBSelChangedNotify(UINT, UINT, UINT) {}
void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The base class goes first, so a notification handled there never reaches the virtual
    // functions below.
    if (CCommonDialog::OnNotify(wParam, lParam, pResult)) return TRUE;
    // The notification header is the first member of OFNOTIFY, so hdr.code can be read for other
    // notifications too; pszFile may be used only under the CDN_ codes.
    OFNOTIFY* pNotify = (OFNOTIFY*)lParam;
    switch (pNotify->hdr.code)
    {
        case CDN_INITDONE: OnInitDone(); return TRUE;
        case CDN_SELCHANGE: OnFileNameChange(); return TRUE;
        case CDN_FOLDERCHANGE: OnFolderChange(); return TRUE;
        case CDN_TYPECHANGE: OnTypeChange(); return TRUE;
        case CDN_SHAREVIOLATION:
            *pResult = OnShareViolation(pNotify->pszFile);
            // The dialog reads a hook's answer from the dialog result as well.
            ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, *pResult);
            return TRUE;
        case CDN_FILEOK:
            *pResult = OnFileNameOK();
            ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, *pResult);
            return TRUE;
    }
    return FALSE;
}

/////////////////////////////////////////////////////////////////////////////
// CColorDialog

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    memset(&m_cc, 0, sizeof(m_cc));
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags | CC_ENABLEHOOK;
    m_cc.lpfnHook = (LPCCHOOKPROC)AfxCommDlgProc;
    // Black is 0 and sets no flag, but the dialog starts with black anyway when CC_RGBINIT is
    // missing.
    if ((m_cc.rgbResult = clrInit) != 0) m_cc.Flags |= CC_RGBINIT;
}

// All colour dialogs share this one array and the system writes the user's custom colours back
// into it, so they last from one dialog to the next until the process ends.
COLORREF* PASCAL CColorDialog::GetSavedCustomColors()
{
    static COLORREF customColors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return customColors;
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = PreModal();
    // The hook takes the next window created, so it is set directly before the system call; a
    // window made in between would be attached instead of the dialog.
    AfxHookWindowCreate(this);
    BOOL bResult = ::ChooseColor(&m_cc);
    PostModal();
    return bResult ? IDOK : IDCANCEL;
}

void CColorDialog::SetCurrentColor(COLORREF clr)
{
    // The registered message changes the selection in the open dialog; without a window the call
    // has no effect.
    if (m_hWnd != NULL) SendMessage(Messages().setRGB, 0, (LPARAM)clr);
}

BOOL CColorDialog::OnColorOK() { return FALSE; }

/////////////////////////////////////////////////////////////////////////////
// CFontDialog

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    memset(&m_cf, 0, sizeof(m_cf));
    memset(&m_lf, 0, sizeof(m_lf));
    memset(m_szStyleName, 0, sizeof(m_szStyleName));
    m_cf.lStructSize = sizeof(m_cf);
    m_cf.lpszStyle = m_szStyleName;
    m_cf.Flags = dwFlags | CF_ENABLEHOOK;
    m_cf.lpfnHook = (LPCFHOOKPROC)AfxCommDlgProc;
    if (lplfInitial != NULL)
    {
        // The system writes the chosen font straight into the caller's structure, which must
        // therefore stay alive until DoModal returns.
        m_cf.lpLogFont = lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
        m_lf = *lplfInitial;
    }
    else
    {
        // Without CF_INITTOLOGFONTSTRUCT the zeroed m_lf only receives the result and does not set
        // the first selection.
        m_cf.lpLogFont = &m_lf;
    }
    if (pdcPrinter != NULL)
    {
        // Only the handle is borrowed, so the printer context must stay valid while the dialog
        // runs.
        m_cf.hDC = pdcPrinter->m_hDC;
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

INT_PTR CFontDialog::DoModal()
{
    m_cf.hwndOwner = PreModal();
    AfxHookWindowCreate(this);
    BOOL bResult = ::ChooseFont(&m_cf);
    PostModal();
    // Brings m_lf up to date when the result went to the caller's structure; after a cancel m_lf
    // keeps its former contents.
    if (bResult && m_cf.lpLogFont != NULL) m_lf = *m_cf.lpLogFont;
    return bResult ? IDOK : IDCANCEL;
}

// An open dialog reports the current selection; otherwise the structure gives the initial or last
// chosen font. lplf must not be NULL.
void CFontDialog::GetCurrentFont(LPLOGFONT lplf)
{
    if (m_hWnd != NULL)
        SendMessage(WM_CHOOSEFONT_GETLOGFONT, 0, (LPARAM)lplf);
    else
        *lplf = *m_cf.lpLogFont;
}

/////////////////////////////////////////////////////////////////////////////
// CFindReplaceDialog

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)

CFindReplaceDialog::CFindReplaceDialog() : CCommonDialog(NULL)
{
    memset(&m_fr, 0, sizeof(m_fr));
    m_szFindWhat[0] = 0;
    m_szReplaceWith[0] = 0;
    m_fr.lStructSize = sizeof(m_fr);
    m_fr.Flags = FR_ENABLEHOOK;
    m_fr.lpfnHook = (LPFRHOOKPROC)AfxCommDlgProc;
    m_fr.lpstrFindWhat = m_szFindWhat;
    // The system hands this structure back with its find messages, and GetNotifier recovers the
    // object from this field.
    m_fr.lCustData = (LPARAM)this;
}

// The dialog is modeless and keeps using m_fr and the text buffers after this returns. The object
// must come from new, since PostNcDestroy deletes it.
BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd)
{
    m_fr.wFindWhatLen = (WORD)_countof(m_szFindWhat);
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = (WORD)_countof(m_szReplaceWith);
    m_fr.Flags |= dwFlags | FR_ENABLEHOOK;
    if (pParentWnd == NULL) pParentWnd = AfxGetMainWnd();
    m_fr.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : NULL;
    lstrcpynW(m_szFindWhat, lpszFindWhat ? lpszFindWhat : L"", _countof(m_szFindWhat));
    lstrcpynW(m_szReplaceWith, lpszReplaceWith ? lpszReplaceWith : L"", _countof(m_szReplaceWith));
    AfxHookWindowCreate(this);
    HWND hWnd = bFindDialogOnly ? ::FindTextW(&m_fr) : ::ReplaceTextW(&m_fr);
    // Ends a hook that may still be pending when no dialog was made, so that it cannot catch an
    // unrelated window.
    AfxUnhookWindowCreate();
    if (hWnd == NULL) return FALSE;
    // The creation hook attaches the object; a dialog made before the hook ran is attached here.
    if (m_hWnd == NULL) SubclassWindow(hWnd);
    return TRUE;
}

// lParam must be the one from the registered find message, which points to the m_fr of a dialog
// set up by this class.
CFindReplaceDialog* PASCAL CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    const FINDREPLACE* fr = reinterpret_cast<const FINDREPLACE*>(lParam);
    return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : NULL;
}

void CFindReplaceDialog::PostNcDestroy() { delete this; }
