#include "core/IniSection.h"
#include <cwchar>

namespace
{
// The largest section read; a longer one is cut there, as the profile functions cut it.
const DWORD kLargestSectionChars = 1u << 20;
} // namespace

CIniSection::CIniSection(LPCWSTR lpszSection, LPCWSTR lpszPath)
{
    std::vector<wchar_t> buffer;
    DWORD length = 0;
    // The call returns the buffer's size less two when the section did not fit.
    for (DWORD size = 4096; size <= kLargestSectionChars; size *= 2)
    {
        buffer.assign(size, L'\0');
        length = ::GetPrivateProfileSectionW(lpszSection, buffer.data(), size, lpszPath);
        if (length + 2 < size) break;
    }
    // "key=value" strings, each ended by a null, the list by a second one. Comment lines are left
    // out by the call; a line without "=" is a key without a value.
    for (DWORD at = 0; at < length && buffer[at] != L'\0';)
    {
        const wchar_t* line = buffer.data() + at;
        const size_t lineLength = wcsnlen(line, length - at);
        const wchar_t* equals = wmemchr(line, L'=', lineLength);
        if (equals != NULL)
            m_entries.emplace_back(std::wstring(line, equals), std::wstring(equals + 1, line + lineLength));
        at += static_cast<DWORD>(lineLength) + 1;
    }
}

std::wstring CIniSection::Get(LPCWSTR lpszKey, LPCWSTR lpszDefault, DWORD nChars) const
{
    if (nChars == 0) return std::wstring();
    std::wstring value;
    bool found = false;
    for (const auto& entry : m_entries)
    {
        if (_wcsicmp(entry.first.c_str(), lpszKey) != 0) continue;
        value = entry.second;
        found = true;
        break;
    }
    if (!found)
    {
        // The default loses its trailing blanks, as the profile functions take it.
        value = lpszDefault != NULL ? lpszDefault : L"";
        while (!value.empty() && value.back() == L' ') value.pop_back();
    }
    else if (value.size() > 1 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
    {
        value = value.substr(1, value.size() - 2);
    }
    if (value.size() > nChars - 1) value.resize(nChars - 1);
    return value;
}
