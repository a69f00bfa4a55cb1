// Internal helpers of the string classes: code-page conversion and Microsoft-style printf.
#pragma once

#include <stdarg.h>
#include <string>

namespace AfxStringDetail
{

// Through the ANSI code page (CP_ACP). nLength < 0: up to the terminator.
std::wstring AnsiToWide(const char* psz, int nLength);
std::string WideToAnsi(const wchar_t* psz, int nLength);

// Appends the formatted text to out. Microsoft's rules: in a wide format %s/%c are wide and
// %S/%C narrow, in a narrow format the reverse; h forces narrow, l/w force wide; I64/I32/I
// size prefixes; %p as 16 upper-case hex digits; %n is refused (writes nothing).
void FormatAppend(std::wstring& out, const wchar_t* format, va_list args);
void FormatAppend(std::string& out, const char* format, va_list args);

} // namespace AfxStringDetail
