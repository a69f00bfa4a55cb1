#include "app/dialogs/ProgressDlg.h"
#include <afxwindowholds.h>
#include <string>
#include "core/Language.h"
#include "core/Log.h"
#include "app/dialogs/LoadingDlg.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "companions/skin/SkinMagic.h"

CProgressDlg* g_pProgressWnd = NULL;
int g_nProgressShowState = PROGRESS_SHOW_STATE_SHOWN;

void ResetProgressShowState() { g_nProgressShowState = PROGRESS_SHOW_STATE_SHOWN; }

namespace
{

// The status as one line of its control, measured with the control's font: a text too wide keeps
// its last part whole (what the step has done, the percent: after the last "; ", else the last
// word) and gives the end of the part before it up to an ellipsis. Wrapped instead, the percent
// went to a second line that the control is too low to show.
CString StatusLine(HWND hControl, const CString& text)
{
    RECT room = {};
    if (hControl == NULL || !::GetClientRect(hControl, &room) || text.IsEmpty()) return text;
    HDC dc = ::GetDC(hControl);
    if (dc == NULL) return text;
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(hControl, WM_GETFONT, 0, 0));
    const HGDIOBJ oldFont = font != NULL ? ::SelectObject(dc, font) : NULL;
    auto fits = [&](const std::wstring& line)
    {
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
        return size.cx <= room.right - room.left;
    };
    const std::wstring whole(static_cast<LPCWSTR>(text));
    std::wstring line = whole;
    if (!fits(whole))
    {
        size_t kept = whole.rfind(L"; ");
        if (kept == std::wstring::npos) kept = whole.rfind(L' ');
        if (kept == std::wstring::npos) kept = whole.size();
        const std::wstring done = whole.substr(kept);
        for (size_t chars = kept;; --chars)
        {
            std::wstring head = whole.substr(0, chars);
            while (!head.empty() && head.back() == L' ') head.pop_back();
            line = head + L"..." + done;
            if (chars == 0 || fits(line)) break;
        }
    }
    if (oldFont != NULL) ::SelectObject(dc, oldFont);
    ::ReleaseDC(hControl, dc);
    return line.c_str();
}

} // namespace

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_BN_CLICKED(IDC_PROGRESS_CANCEL, &CProgressDlg::OnBnClickedCancel)
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_pOwnerWnd(NULL), m_bOwnerDisabled(0), m_nMode(PROGRESS_MODE_AUTHORING)
{
}

CProgressDlg::~CProgressDlg()
{
    if (m_hWnd != NULL) DestroyWindow();
    // Whatever became of the window, the holds go back with it.
    ReleaseWindowHolds(&m_bOwnerDisabled);
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_BAR, m_progressCtrl);
    DDX_Control(pDX, IDC_PROGRESS_STATUS, m_statusText);
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return InitSmallWindowDialog(this);
}

// Enter and Escape must not end a step that is still running.
void CProgressDlg::OnOK() {}

void CProgressDlg::OnCancel() {}

void CProgressDlg::ResetProgress()
{
    CenterWindow();
    m_progressCtrl.SetRange(1, 100);
    m_progressCtrl.SetPos(0);
    m_statusText.SetWindowText(_T(""));
}

void CProgressDlg::Start(CString strCaption, int nMode, CWnd* pOwnerWnd)
{
    m_pOwnerWnd = pOwnerWnd;
    m_nMode = nMode;
    // A window that could not be made holds nothing: nothing would ever give the holds back.
    if (!Create(IDD, pOwnerWnd))
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("The progress window could not be created\n"));
        return;
    }
    ShowWindow(SW_HIDE);
    ResetProgress();

    m_pOwnerWnd = pOwnerWnd;
    m_nMode = nMode;
    DisableSmallWindowOwners(m_pOwnerWnd, m_bOwnerDisabled);
    SetWindowText(strCaption);

    if (g_nProgressShowState == PROGRESS_SHOW_STATE_SHOWN) ShowWindow(SW_SHOW);

    ResetProgress();
    CWnd* pCancel = GetDlgItem(IDC_PROGRESS_CANCEL);
    if (pCancel != NULL)
    {
        pCancel->SetWindowText(GetLangString(4002, _T("Cancel")));
        pCancel->EnableWindow(nMode != PROGRESS_MODE_AUTHORING && nMode != PROGRESS_MODE_ERASING);
    }
    Invalidate();
    UpdateWindow();
}

void CProgressDlg::SetProgress(int nPercent, LPCTSTR lpszText)
{
    m_progressCtrl.SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPercent), 0);
    m_statusText.SetWindowText(StatusLine(m_statusText.GetSafeHwnd(), lpszText != NULL ? lpszText : _T("")));
}

void CProgressDlg::Finish()
{
    // A minimised run leaves the windows minimised.
    EnableSmallWindowOwners(m_pOwnerWnd, m_bOwnerDisabled, g_nProgressShowState != SC_MINIMIZE);
    DestroyWindow();
}

BOOL CProgressDlg::DestroyWindow() { return DestroySmallWindow(this, m_pOwnerWnd, m_bOwnerDisabled); }

void CProgressDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    CWinApp* pApp = AfxGetApp();
    CWnd* pMainWnd = pApp != NULL ? pApp->m_pMainWnd : NULL;
    if (pMainWnd != NULL && m_pOwnerWnd == pMainWnd)
    {
        if ((nID & 0xFFF0) == SC_MINIMIZE)
        {
            g_nProgressShowState = SC_MINIMIZE;
            pMainWnd->ShowWindow(SW_MINIMIZE);
        }
        else if ((nID & 0xFFF0) == SC_RESTORE)
        {
            ShowWindow(SW_SHOW);
            g_nProgressShowState = PROGRESS_SHOW_STATE_SHOWN;
            pMainWnd->ShowWindow(SW_RESTORE);
        }
    }
    CDialog::OnSysCommand(nID, lParam);
}

void CProgressDlg::OnBnClickedCancel() { AskToStop(); }

LRESULT CProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
    {
        // The close box asks like Cancel and never closes the window.
        AskToStop();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CProgressDlg::AskToStop()
{
    if (m_nMode != PROGRESS_MODE_BURNING && m_nMode != PROGRESS_MODE_CONVERTING) return;
    CString text = m_nMode == PROGRESS_MODE_BURNING ? GetLangString(5005, _T("Are you sure to cancel burning?"))
                                                    : GetLangString(5004, _T("Are you sure to cancel converting?"));
    int answer = SkinlessMessageBox(this, text, GetLangString(4005, _T("Query")), MB_YESNO);
    if (answer == IDYES && m_pOwnerWnd != NULL && ::IsWindow(m_pOwnerWnd->GetSafeHwnd()))
        m_pOwnerWnd->SendMessage(m_nMode == PROGRESS_MODE_BURNING ? WM_BURN_USER_STOP : WM_CANCEL_CONVERT, 0, 0);
}
