/*
 * Looks up interface texts by number or name in an ini file. All three public functions go through
 * LookUp, which builds the path anew each time, so a change of g_szLanguageFile takes effect at
 * the next call. A text is cut at 511 characters.
 */
#include "core/Language.h"
#include "core/Utilities.h"

wchar_t g_szLanguageFile[512] = L"English.ini";

namespace
{

const DWORD kLanguageTextChars = 512;

CString LookUp(LPCWSTR section, LPCWSTR key, const CString& strDefault)
{
    wchar_t path[512];
    _snwprintf(path, 511, L"%slanguage\\%s", (LPCWSTR)GetAppFolder(), g_szLanguageFile);
    // _snwprintf writes no null when the path fills its limit.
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
        // Steps over both characters of the escape: in a\nb it is found at 1, and copying resumes
        // at 3.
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
