// CWinApp profile functions: HKCU\Software\<registry key>\<application>\<section> after
// SetRegistryKey, otherwise the private ini file m_pszProfileName.
#include "afxwin.h"
#include <stdlib.h>
#include <vector>

// Switches the profile functions from the ini file to the registry, since they test
// m_pszRegistryKey for null at each call. Both names are heap copies owned by the object and
// released with free, so they must come from _wcsdup or malloc, not new. The application name has
// to be set before this call because it is copied here.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    free((void*)m_pszRegistryKey);
    m_pszRegistryKey = _wcsdup(lpszRegistryKey);
    // From now on the profile name is the application key under the company key.
    free((void*)m_pszProfileName);
    m_pszProfileName = _wcsdup(m_pszAppName);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    strKey.LoadString(nIDRegistryKey);
    SetRegistryKey(strKey);
}

// Opens Software and creates the company and application keys below it if they are absent, going
// one level deeper only after the level above succeeded. The caller must close the returned key;
// NULL means that some level failed.
HKEY CWinApp::GetAppRegistryKey()
{
    HKEY hAppKey = NULL;
    HKEY hSoftKey = NULL;
    HKEY hCompanyKey = NULL;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_WRITE | KEY_READ, &hSoftKey) == ERROR_SUCCESS)
    {
        DWORD dw;
        if (::RegCreateKeyExW(hSoftKey, m_pszRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, NULL,
                              &hCompanyKey, &dw) == ERROR_SUCCESS)
        {
            ::RegCreateKeyExW(hCompanyKey, m_pszProfileName, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                              NULL, &hAppKey, &dw);
        }
    }
    // The parent handles can be closed here because an open registry key does not depend on the
    // handle it was opened through.
    if (hSoftKey != NULL) ::RegCloseKey(hSoftKey);
    if (hCompanyKey != NULL) ::RegCloseKey(hCompanyKey);
    return hAppKey;
}

// Creates the section if it is absent, so even reading a value leaves an empty section key behind.
// The caller closes the result.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    HKEY hSectionKey = NULL;
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == NULL) return NULL;
    DWORD dw;
    ::RegCreateKeyExW(hAppKey, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, NULL, &hSectionKey,
                      &dw);
    ::RegCloseKey(hAppKey);
    return hSectionKey;
}

// The result is unsigned: a stored -1 comes back from the registry as 0xFFFFFFFF and becomes -1
// again when cast to int.
UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL) return (UINT)nDefault;
        DWORD dwValue = 0;
        DWORD dwType = 0;
        DWORD dwCount = sizeof(DWORD);
        LONG lResult = ::RegQueryValueExW(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &dwCount);
        ::RegCloseKey(hSecKey);
        // A value of another type is not a number: the default stands.
        if (lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof(DWORD)) return (UINT)dwValue;
        return (UINT)nDefault;
    }
    return ::GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL) return lpszDefault;
        CString strValue;
        DWORD dwType = 0;
        DWORD dwCount = 0;
        // The first query passes no buffer and returns the type and the size in bytes; the second
        // fetches the text. If the value grew in between, the second fails and the default is
        // returned.
        LONG lResult = ::RegQueryValueExW(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        if (lResult == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ))
        {
            // Registry text need not end in a terminator, so one zeroed character is added. "abc"
            // stored with its terminator takes 8 bytes and gets a buffer of 5 characters.
            std::vector<wchar_t> buffer(dwCount / sizeof(wchar_t) + 1, 0);
            lResult = ::RegQueryValueExW(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)buffer.data(), &dwCount);
            if (lResult == ERROR_SUCCESS) strValue = buffer.data();
        }
        else if (lResult == ERROR_SUCCESS)
        {
            lResult = ERROR_INVALID_DATA; // not a string
        }
        ::RegCloseKey(hSecKey);
        if (lResult == ERROR_SUCCESS) return strValue;
        return lpszDefault;
    }
    // A null default becomes empty text, which GetProfileBinary relies on to recognise a missing
    // entry.
    if (lpszDefault == NULL) lpszDefault = L"";
    // An ini value is cut to 4095 characters plus the terminator.
    wchar_t szT[4096];
    ::GetPrivateProfileStringW(lpszSection, lpszEntry, lpszDefault, szT, 4096, m_pszProfileName);
    return szT;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL) return FALSE;
        DWORD dwValue = (DWORD)nValue;
        LONG lResult = ::RegSetValueExW(hSecKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    // The longest int, -2147483648, needs 11 characters and a terminator.
    wchar_t szT[16];
    ::wsprintfW(szT, L"%d", nValue);
    return ::WritePrivateProfileStringW(lpszSection, lpszEntry, szT, m_pszProfileName);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (m_pszRegistryKey != NULL)
    {
        LONG lResult;
        if (lpszEntry == NULL)
        {
            // No entry: the whole section goes.
            HKEY hAppKey = GetAppRegistryKey();
            if (hAppKey == NULL) return FALSE;
            // RegDeleteKeyW removes the section with its values but fails if it has subkeys. A
            // section that does not exist also gives FALSE.
            lResult = ::RegDeleteKeyW(hAppKey, lpszSection);
            ::RegCloseKey(hAppKey);
        }
        else if (lpszValue == NULL)
        {
            // No value: the entry goes.
            HKEY hSecKey = GetSectionKey(lpszSection);
            if (hSecKey == NULL) return FALSE;
            // Deleting an entry that is not there gives FALSE as well.
            lResult = ::RegDeleteValueW(hSecKey, lpszEntry);
            ::RegCloseKey(hSecKey);
        }
        else
        {
            HKEY hSecKey = GetSectionKey(lpszSection);
            if (hSecKey == NULL) return FALSE;
            // The size is in bytes and includes the terminator: 8 for "abc".
            lResult = ::RegSetValueExW(hSecKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue,
                                       (DWORD)((lstrlenW(lpszValue) + 1) * sizeof(wchar_t)));
            ::RegCloseKey(hSecKey);
        }
        return lResult == ERROR_SUCCESS;
    }
    return ::WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

// On TRUE the caller owns the array and frees it with delete[]; on FALSE the pointer is NULL and
// the size 0. An empty registry value succeeds with size 0 and a non-null pointer, whereas empty
// ini text counts as missing.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    *ppData = NULL;
    *pBytes = 0;
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL) return FALSE;
        DWORD dwType = 0;
        DWORD dwCount = 0;
        LONG lResult = ::RegQueryValueExW(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        if (lResult == ERROR_SUCCESS && dwType == REG_BINARY)
        {
            *pBytes = dwCount;
            *ppData = new BYTE[dwCount > 0 ? dwCount : 1];
            lResult = ::RegQueryValueExW(hSecKey, lpszEntry, NULL, &dwType, *ppData, &dwCount);
        }
        else if (lResult == ERROR_SUCCESS)
        {
            lResult = ERROR_INVALID_DATA;
        }
        ::RegCloseKey(hSecKey);
        if (lResult == ERROR_SUCCESS) return TRUE;
        // The pointer is still NULL if the first query failed or the type was wrong, and delete[]
        // accepts that.
        delete[] * ppData;
        *ppData = NULL;
        *pBytes = 0;
        return FALSE;
    }

    // In an ini file each byte is two letters 'A'..'P', low nibble first.
    CString str = GetProfileString(lpszSection, lpszEntry, NULL);
    if (str.IsEmpty()) return FALSE;
    int nLen = str.GetLength();
    if (nLen % 2 != 0) return FALSE;
    for (int i = 0; i < nLen; ++i)
    {
        if (str[i] < L'A' || str[i] > L'P') return FALSE; // not written by WriteProfileBinary
    }
    *pBytes = (UINT)(nLen / 2);
    *ppData = new BYTE[*pBytes];
    // "KD" decodes to 0x3A: 'K' is 10, the low nibble, and 'D' is 3, shifted up to 48, which makes
    // 58.
    for (int i = 0; i < nLen; i += 2) (*ppData)[i / 2] = (BYTE)(((str[i + 1] - L'A') << 4) + (str[i] - L'A'));
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL) return FALSE;
        LONG lResult = ::RegSetValueExW(hSecKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    // Two letters for each byte, plus a zero that terminates the text for WriteProfileString.
    std::vector<wchar_t> text(nBytes * 2 + 1, 0);
    for (UINT i = 0; i < nBytes; i++)
    {
        text[i * 2] = (wchar_t)((pData[i] & 0x0F) + L'A');
        text[i * 2 + 1] = (wchar_t)(((pData[i] >> 4) & 0x0F) + L'A');
    }
    // The registry case has already returned, so this call goes to the ini file.
    return WriteProfileString(lpszSection, lpszEntry, text.data());
}
