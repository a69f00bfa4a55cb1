// One section of an ini file read in a single call, answering lookups as GetPrivateProfileString
// does. Under Wine each profile call opens the file and looks its path up again (a quarter of a
// millisecond): a reader of many keys of one section reads it once instead.
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

class CIniSection
{
public:
    // Reads the section now; a missing file or section reads as empty.
    CIniSection(LPCWSTR lpszSection, LPCWSTR lpszPath);

    // The key's value as GetPrivateProfileString gives it with this default and a buffer of
    // nChars: keys match without regard to case and the first of equal keys counts; a value in
    // matching single or double quotes loses them; a key without "=" takes the default; the
    // result is cut to nChars - 1 characters. Comment lines are not keys here (the profile
    // functions would find one by a key beginning with ";").
    std::wstring Get(LPCWSTR lpszKey, LPCWSTR lpszDefault, DWORD nChars) const;

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_entries; // key and raw value, in file order
};
