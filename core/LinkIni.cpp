// ReadLinkIni apart from the language texts: it reports problems in a skinless message box, which
// needs the skinning library, and users of the texts alone should not import that library.
#include "core/Language.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"

static void ShowLinkIniProblem(int nTextId, LPCWSTR lpszDefault, const CString& path)
{
    wchar_t message[512];
    _snwprintf(message, 511, L"%s %s!", (LPCWSTR)GetLangString(nTextId, lpszDefault), (LPCWSTR)path);
    message[511] = 0;
    SkinlessAfxMessageBox(message, MB_OK);
}

int ReadLinkIni(const wchar_t* lpszKey, wchar_t* szValue)
{
    CString path = GetAppFolder() + _T("link.ini");
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
    {
        ShowLinkIniProblem(5008, L"Could not find file", path);
        return 1;
    }
    ::CloseHandle(file);
    wchar_t value[256] = {};
    ::GetPrivateProfileStringW(L"Link", lpszKey, L"", value, 256, path);
    lstrcpynW(szValue, value, 256);
    if (value[0] == 0)
    {
        ShowLinkIniProblem(5009, L"is incorrect File", path);
        return 1;
    }
    return 0;
}
