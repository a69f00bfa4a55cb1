/*
 * Shows a modal box whose members are tied to its controls by data exchange before texts and link
 * targets are filled in. ApplyTexts writes the captions and the version line, and OnInitDialog
 * then gives the links their targets. Both work on live windows, so neither can run before the
 * dialog's controls exist.
 */
#include "app/dialogs/VQAbout.h"
#include "core/Language.h"
#include "core/SkinMessageBox.h"

CVQAbout::CVQAbout(CWnd* pParent) : CDialog(IDD, pParent) {}

void CVQAbout::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_VERSION, m_versionLabel);
    DDX_Control(pDX, IDC_ABOUT_SUPPORT_LINK, m_supportLink);
    DDX_Control(pDX, IDC_ABOUT_ORDER_LINK, m_orderLink);
    DDX_Control(pDX, IDC_ABOUT_HOME_LINK, m_homeLink);
}

BOOL CVQAbout::OnInitDialog()
{
    // The base call runs DoDataExchange, so the label and link members have windows from here on.
    CDialog::OnInitDialog();
    ApplyTexts();
    // The entries hold references, so the loop sets up the dialog's own link controls.
    struct
    {
        CHyperLink& link;
        const wchar_t* key;
    } links[] = {{m_homeLink, L"Home page"}, {m_orderLink, L"Order"}, {m_supportLink, L"Support"}};
    for (auto& entry : links)
    {
        wchar_t target[1024] = {};
        ReadLinkIni(entry.key, target);
        entry.link.SetURL(target);
        entry.link.SetUnderline(CHyperLink::ulAlways);
        ExcludeWindowFromSkin(entry.link.GetSafeHwnd());
    }
    return TRUE;
}

void CVQAbout::ApplyTexts()
{
    SetWindowText(GetLangKeyString(_T("AboutDialog"), _T("Caption"), _T("Reelmill")));
    wchar_t version[1024] = {};
    ReadLinkIni(L"Version", version);
    CString line;
    // The cast gives %s a plain character pointer, since variable arguments are not converted;
    // "Version" and "3.1" would give "Version 3.1".
    line.Format(_T("%s %s"), static_cast<LPCTSTR>(GetLangSectionString(_T("AboutDialog"), 8000, _T("Version"))),
                version);
    m_versionLabel.SetWindowText(line);
    SetDlgItemText(IDC_ABOUT_NOTICE_1,
                   GetLangSectionString(_T("AboutDialog"), 8006,
                                        _T("This program is protected by copyright law and international treaties.")));
    SetDlgItemText(IDC_ABOUT_NOTICE_2, GetLangSectionString(_T("AboutDialog"), 8007,
                                                            _T("Unauthorized reproduction or distribution of this ")
                                                            _T("program, or any portion of it, is prohibited.")));
    SetDlgItemText(IDOK, GetLangString(4000, _T("OK")));
    m_orderLink.SetWindowText(GetLangSectionString(_T("AboutDialog"), 8002, _T("Online Order")));
    m_supportLink.SetWindowText(GetLangSectionString(_T("AboutDialog"), 8003, _T("Technical support")));
    m_homeLink.SetWindowText(GetLangSectionString(_T("AboutDialog"), 8001, _T("Home page")));
}

void ShowAboutDialog()
{
    // A dialog on the stack is enough, because DoModal returns only once the box is closed.
    CVQAbout dialog(AfxGetMainWnd());
    dialog.DoModal();
}
