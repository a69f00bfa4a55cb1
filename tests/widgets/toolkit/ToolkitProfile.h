#pragma once
// An application object whose profile lives under a registry key of this test only, removed
// when the object goes.
#include <afxwin.h>

namespace toolkittest
{

class TestProfileApp : public CWinApp
{
public:
    TestProfileApp()
    {
        m_company.Format(L"ReelmillToolkitTests-%lu-%lu", ::GetCurrentProcessId(), ::GetTickCount());
        SetRegistryKey(m_company);
    }
    ~TestProfileApp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\" + m_company); }

    // HKCU\Software\<company>\<application>\<section>
    CString SectionKey(LPCWSTR section) const
    {
        return L"Software\\" + m_company + L"\\" + m_pszProfileName + L"\\" + section;
    }
    bool HasValue(LPCWSTR section, LPCWSTR entry) const
    {
        return ::RegGetValueW(HKEY_CURRENT_USER, SectionKey(section), entry, RRF_RT_ANY, NULL, NULL, NULL) ==
               ERROR_SUCCESS;
    }

private:
    CString m_company;
};

} // namespace toolkittest
