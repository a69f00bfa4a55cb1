// CDialog: dialogs from resource templates, modal with the framework's own loop or modeless.
#include "afxwin.h"
#include "WndThreadState.h"
#include "afxwindowholds.h"

// Creates dialog windows from templates and, for modal use, runs them until EndDialog gives a
// result. Both kinds go through CreateDlgIndirect, which builds a modeless system dialog and ties
// it to the object; WM_INITDIALOG then reaches OnInitDialog, which loads initial list data and
// fills the controls. DoModal adds what the system's modal call would do: it disables the owners,
// runs the message loop, enables the owners again and destroys the window. m_nModalResult and the
// WF_CONTINUEMODAL flag carry the outcome between these steps.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_MESSAGE(WM_SETFONT, &CDialog::HandleSetFont)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (message == WM_INITDIALOG)
    {
        // The object must already be attached to hWnd here, which the creation hook in
        // CreateDlgIndirect sees to. Other messages get FALSE and so the system's default
        // handling.
        CDialog* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
        return pDlg != NULL ? pDlg->OnInitDialog() : TRUE;
    }
    return FALSE;
}

CDialog::CDialog() : m_lpszTemplateName(NULL), m_nIDHelp(0), m_pParentWnd(NULL), m_lpDialogTemplate(NULL) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_nIDHelp(0), m_pParentWnd(pParentWnd), m_lpDialogTemplate(NULL)
{
    // Only a numeric template name can serve as help id; a string name leaves it 0.
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd),
      m_lpDialogTemplate(NULL)
{
}

CDialog::~CDialog()
{
    // By now the derived parts are already destroyed, so overrides in derived classes are not
    // called while the window closes.
    if (m_hWnd != NULL)
    {
        TRACE(_T("Warning: destroying an open dialog from its destructor\n"));
        DestroyWindow();
    }
}

// Looks in the resource module first and then in the program's own. phInst receives the module
// that had the template, so the window is created against the same one. It is left unchanged on
// failure.
static LPCDLGTEMPLATE LoadDialogTemplate(LPCTSTR lpszTemplateName, HINSTANCE* phInst)
{
    HINSTANCE candidates[2] = {AfxGetResourceHandle(), AfxGetInstanceHandle()};
    for (HINSTANCE hInst : candidates)
    {
        HRSRC hResource = ::FindResourceW(hInst, lpszTemplateName, (LPCWSTR)RT_DIALOG);
        if (hResource == NULL) continue;
        HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
        if (hTemplate == NULL) continue;
        *phInst = hInst;
        return (LPCDLGTEMPLATE)::LockResource(hTemplate);
    }
    return NULL;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    // Must be stored before creation, because OnInitDialog uses the name to find the initial
    // control data.
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0) m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    HINSTANCE hInst = NULL;
    LPCDLGTEMPLATE lpTemplate = LoadDialogTemplate(lpszTemplateName, &hInst);
    if (lpTemplate == NULL) return FALSE;
    if (pParentWnd == NULL) pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    if (!CreateDlgIndirect(lpTemplate, pParentWnd, hInst)) return FALSE;
    AfxMarkModelessWindow(m_hWnd);
    return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* /*lpDialogInit*/)
{
    if (pParentWnd == NULL) pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    if (!CreateDlgIndirect(lpDialogTemplate, pParentWnd, AfxGetResourceHandle())) return FALSE;
    AfxMarkModelessWindow(m_hWnd);
    return TRUE;
}

// Stores only the pointer, so the template must stay valid until DoModal has finished. DoModal
// uses it only when no template name is set.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (m_hWnd != NULL) return FALSE;
    // Stays -1 if the dialog never gets as far as EndDialog. The flag below is set before creation
    // so that an EndDialog call inside OnInitDialog can clear it.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;

    // Creation sends messages before it returns, so the object has to be connected by a hook and
    // not from the returned handle.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate()) PostNcDestroy();

    // EndDialog during OnInitDialog: the dialog is finished before it ran.
    if (hWnd != NULL && !(m_nFlags & WF_CONTINUEMODAL))
    {
        ::DestroyWindow(hWnd);
        hWnd = NULL;
    }
    if (hWnd == NULL && m_hWnd != NULL) Detach();
    return hWnd != NULL;
}

HWND CDialog::PreModal()
{
    // Works with a NULL parent too, as GetSafeHwnd then gives NULL and GetSafeOwner_ chooses the
    // owner.
    HWND hOwner = CWnd::GetSafeOwner_(m_pParentWnd->GetSafeHwnd(), NULL);
    // The owner and its top-level window are held disabled through the holds (afxwindowholds.h),
    // which enable them again only when nothing else holds them.
    HoldBoxOwners(hOwner, this);
    return hOwner;
}

void CDialog::PostModal()
{
    AfxUnhookWindowCreate();
    Detach();
    ReleaseWindowHolds(this);
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATE lpDialogTemplate = m_lpDialogTemplate;
    if (m_lpszTemplateName != NULL) lpDialogTemplate = LoadDialogTemplate(m_lpszTemplateName, &hInst);
    // Leaves before PreModal, so a missing template disables no window.
    if (lpDialogTemplate == NULL) return -1;

    HWND hWndParent = PreModal();

    try
    {
        if (CreateDlgIndirect(lpDialogTemplate, CWnd::FromHandle(hWndParent), hInst))
        {
            if (m_nFlags & WF_CONTINUEMODAL)
            {
                DWORD dwFlags = MLF_SHOWONIDLE;
                // DS_NOIDLEMSG in the template asks that the owner get no WM_ENTERIDLE messages
                // while the dialog waits.
                if (GetStyle() & DS_NOIDLEMSG) dwFlags |= MLF_NOIDLEMSG;
                RunModalLoop(dwFlags);
            }
            // Hide before the owner comes back, so that activation goes to it cleanly.
            if (m_hWnd != NULL)
                SetWindowPos(NULL, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    catch (CException* e)
    {
        // The exception ends here so that the steps below still run; otherwise the owner would
        // stay disabled.
        e->Delete();
        m_nModalResult = -1;
    }

    // Before the dialog goes, so that activation goes to its owner (when nothing else holds it).
    ReleaseWindowHolds(this);
    // Needs the release above, since the owner must be enabled before it is activated. It is
    // skipped when the user has moved to another window.
    if (hWndParent != NULL && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);

    DestroyWindow();
    PostModal();
    return m_nModalResult;
}

// Records the result and stops the loop but does not destroy the window: DoModal does that itself,
// while a modeless dialog must call DestroyWindow.
void CDialog::EndDialog(int nResult)
{
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

// Sent as a message rather than through SetFocus so that the dialog also updates its default
// button. The 1 says that wParam is a window handle.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->GetSafeHwnd(), 1L);
}

BOOL CDialog::ExecuteDlgInit(LPCTSTR lpszResourceName)
{
    // Dialogs built from a template in memory have no name and therefore no initial data.
    if (lpszResourceName == NULL) return TRUE;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hDlgInit = ::FindResourceW(hInst, lpszResourceName, MAKEINTRESOURCEW(240));
    if (hDlgInit == NULL) return TRUE; // no initial data
    HGLOBAL hData = ::LoadResource(hInst, hDlgInit);
    const BYTE* p = hData != NULL ? (const BYTE*)::LockResource(hData) : NULL;
    if (p == NULL) return FALSE;
    DWORD cbTotal = ::SizeofResource(hInst, hDlgInit);
    const BYTE* pEnd = p + cbTotal;
    // Records: control id, message, data length, data (an ANSI string); a zero id ends them.
    while (p + sizeof(WORD) <= pEnd && *(const WORD*)p != 0)
    {
        // The fixed part takes 8 bytes: 2 for the id, 2 for the message and 4 for the length. Both
        // checks stop a cut-off record from being read past the end.
        if (p + 2 * sizeof(WORD) + sizeof(DWORD) > pEnd) return FALSE;
        WORD nIDC = *(const WORD*)p;
        WORD nMsg = *(const WORD*)(p + 2);
        DWORD dwLen = *(const DWORD*)(p + 4);
        p += 8;
        if (p + dwLen > pEnd) return FALSE;
        // The records carry the 16-bit message numbers LB_ADDSTRING 0x0401 and CB_ADDSTRING 0x0403.
        UINT nMessage = nMsg == 0x0401 ? LB_ADDSTRING : nMsg == 0x0403 ? CB_ADDSTRING : nMsg;
        if (nMessage == LB_ADDSTRING || nMessage == CB_ADDSTRING)
        {
            // Drops one closing null if present: 4 bytes holding "abc" and a null give 3
            // characters.
            CStringA text((LPCSTR)p, dwLen > 0 && p[dwLen - 1] == 0 ? (int)dwLen - 1 : (int)dwLen);
            CString wide(text);
            // List and combo boxes report errors as negative values. Records with other messages
            // are skipped without being sent.
            if (::SendDlgItemMessageW(m_hWnd, nIDC, nMessage, 0, (LPARAM)(LPCWSTR)wide) < 0) return FALSE;
        }
        p += dwLen;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    // List entries go in before UpdateData, so that data exchange can select among them.
    // EndDialog(-1) makes CreateDlgIndirect destroy the window and report failure.
    if (!ExecuteDlgInit(m_lpszTemplateName))
    {
        TRACE(_T("Warning: dialog init data could not be applied\n"));
        EndDialog(-1);
        return FALSE;
    }
    if (!UpdateData(FALSE))
    {
        TRACE(_T("Warning: UpdateData failed during dialog init\n"));
        EndDialog(-1);
        return FALSE;
    }
    return TRUE; // focus to the first control
}

void CDialog::OnSetFont(CFont* /*pFont*/) {}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM /*lParam*/)
{
    OnSetFont(CFont::FromHandle((HFONT)wParam));
    return Default();
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return; // validation failed: the dialog stays
    EndDialog(IDOK);
}

// Does not call UpdateData, so the member variables keep their values from before the edits.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Centring is wanted only when the template has none of the styles that fix a position of its own.
BOOL CDialog::CheckAutoCenter() { return !(GetStyle() & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // Escape in a multi-line edit does not reach the dialog by itself.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_CANCEL) &&
        (::GetWindowLongW(pMsg->hwnd, GWL_STYLE) & ES_MULTILINE))
    {
        WCHAR szClass[8];
        // The style bit means multi-line only for edit controls, so the class is checked as well.
        // Longer class names are cut to 7 characters and still do not match.
        if (::GetClassNameW(pMsg->hwnd, szClass, 8) && ::lstrcmpiW(szClass, L"Edit") == 0)
        {
            HWND hItem = ::GetDlgItem(m_hWnd, IDCANCEL);
            // A disabled Cancel button blocks Escape here, while a dialog without one can still be
            // cancelled.
            if (hItem == NULL || ::IsWindowEnabled(hItem))
            {
                SendMessage(WM_COMMAND, IDCANCEL, 0);
                return TRUE;
            }
        }
    }
    return PreTranslateInput(pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Commands (not control notifications, not system commands) get a last chance at the thread.
    if ((nCode != CN_COMMAND && (UINT)nCode != CN_UPDATE_COMMAND_UI) || !(nID & 0x8000) || nID >= 0xF000) return FALSE;
    // Only ids from 0x8000 to 0xEFFF get here: 0x8005 passes, while control id 100 and system
    // command 0xF060 do not.
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
