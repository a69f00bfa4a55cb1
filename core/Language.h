#pragma once
// User-interface texts from the current language file ("language\" + g_szLanguageFile beside the
// executable) and the values of "link.ini". Every lookup carries its English default; the file is
// read again at each call. Callable from any thread.
#include <afx.h>

// File name of the current language file in the "language" folder, such as "English.ini".
extern wchar_t g_szLanguageFile[512];

// Key `nId` of section "StringTable"; the two characters backslash and "n" become a line feed.
CString GetLangString(int nId, CString strDefault);
// Key `nId` of `strSection`, unchanged.
CString GetLangSectionString(CString strSection, int nId, CString strDefault);
// The named key of `strSection` (such as "Caption"), unchanged.
CString GetLangKeyString(CString strSection, CString strKey, CString strDefault);

// Reads `lpszKey` of section "Link" of "link.ini" into `szValue` (room for 256 characters).
// 0 when read; 1 when the file or the value is missing, which has then been shown to the user.
int ReadLinkIni(const wchar_t* lpszKey, wchar_t* szValue);
