/*
 * Reads interface texts from the chosen language's ini file and single values from link.ini, both
 * below the program folder. The text functions share LookUp, which opens no file itself but asks
 * the Windows profile API on each call, so nothing is cached here.
 */
#include "app/Language.h"
#include "app/AppSetting.h"
#include "app/SkinMessageBox.h"
#include "app/Utilities.h"

namespace
{

// Includes the terminating zero, so a text is cut after 511 characters.
const DWORD kLanguageTextChars = 512;

CString LookUp(LPCWSTR section, LPCWSTR key, const CString& strDefault)
{
    wchar_t path[512];
    _snwprintf(path, 511, L"%slanguage\\%s", (LPCWSTR)GetAppFolder(), g_szLanguageFile);
    // _snwprintf writes no terminating zero when the text fills the limit.
    path[511] = 0;
    wchar_t text[kLanguageTextChars] = {};
    // A key present with an empty value yields "", not the default.
    ::GetPrivateProfileStringW(section, key, strDefault, text, kLanguageTextChars, path);
    return CString(text);
}

CString NumberKey(int nId)
{
    CString key;
    key.Format(_T("%d"), nId);
    return key;
}

} // namespace

// Turns each written backslash-n into a real line break, in the default text too; the two
// functions below return it unchanged.
CString GetLangString(int nId, CString strDefault)
{
    CString text = LookUp(L"StringTable", NumberKey(nId), strDefault);
    if (text.Find(_T("\\n")) < 0) return text;
    CString result;
    int start = 0;
    for (int found = text.Find(_T("\\n"), start); found >= 0; found = text.Find(_T("\\n"), start))
    {
        result += text.Mid(start, found - start);
        result += _T('\n');
        // Skips both characters of the mark: for a\nb it is found at 1, and copying resumes at 3
        // with b.
        start = found + 2;
    }
    result += text.Mid(start);
    return result.Left(kLanguageTextChars - 1);
}

CString GetLangSectionString(CString strSection, int nId, CString strDefault)
{
    return LookUp(strSection, NumberKey(nId), strDefault);
}

CString GetLangKeyString(CString strSection, CString strKey, CString strDefault)
{
    return LookUp(strSection, strKey, strDefault);
}

static void ShowLinkIniProblem(int nTextId, LPCWSTR lpszDefault, const CString& path)
{
    wchar_t message[512];
    _snwprintf(message, 511, L"%s %s!", (LPCWSTR)GetLangString(nTextId, lpszDefault), (LPCWSTR)path);
    message[511] = 0;
    SkinlessAfxMessageBox(message, MB_OK);
}

// Returns 0 on success and 1 after showing a message. szValue needs room for 256 characters; it
// stays untouched if the file cannot be opened and becomes empty if the key is missing or empty.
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
