// Small text helpers of the tooltip HTML readers: character classes and number readers that
// saturate instead of overflowing (numbers come from markup).
#pragma once
#include <climits>
#include <cstdint>
#include <string>

namespace htmltext
{

// Letters, digits and "." start an attribute, a property, a selector or a word.
inline bool IsWordStart(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'.';
}

inline bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

inline size_t SkipToWordStart(const std::wstring& text, size_t pos)
{
    while (pos < text.size() && !IsWordStart(text[pos])) ++pos;
    return pos;
}

inline size_t SkipSpaces(const std::wstring& text, size_t pos)
{
    while (pos < text.size() && text[pos] == L' ') ++pos;
    return pos;
}

// ASCII lower case (the dialect's keywords are ASCII; other characters stay).
inline std::wstring ToLower(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// The leading decimal digits of text from pos, at most limit.
inline uint64_t ReadDecimal(const std::wstring& text, size_t pos, uint64_t limit)
{
    uint64_t value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
    {
        value = value * 10 + static_cast<uint64_t>(text[pos] - L'0');
        if (value > limit) value = limit;
    }
    return value;
}

// An unsigned number with C's base rules ("0x" hexadecimal, a leading "0" octal, else decimal),
// after leading spaces and an optional "+"; at most limit.
inline uint64_t ReadUnsignedC(const std::wstring& text, uint64_t limit)
{
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == L' ' || text[pos] == L'\t')) ++pos;
    if (pos < text.size() && text[pos] == L'+') ++pos;
    unsigned base = 10;
    if (pos + 1 < text.size() && text[pos] == L'0' && (text[pos + 1] == L'x' || text[pos + 1] == L'X'))
    {
        base = 16;
        pos += 2;
    }
    else if (pos < text.size() && text[pos] == L'0')
    {
        base = 8;
    }
    uint64_t value = 0;
    for (; pos < text.size(); ++pos)
    {
        const wchar_t c = text[pos];
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<unsigned>(c - L'0');
        else if (c >= L'a' && c <= L'f')
            digit = static_cast<unsigned>(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F')
            digit = static_cast<unsigned>(c - L'A' + 10);
        else
            break;
        if (digit >= base) break;
        value = value * base + digit;
        if (value > limit) value = limit;
    }
    return value;
}

inline int SaturateInt(int64_t value)
{
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
}

} // namespace htmltext
