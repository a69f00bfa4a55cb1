// Code-page conversion and a printf that follows Microsoft's conventions whatever the C
// runtime underneath does: MinGW's wide printf treats %s differently, so strings and
// characters are formatted here and only numbers are handed to the narrow snprintf.
#include "StringFormat.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

namespace AfxStringDetail
{

// A negative length means that psz is terminated and gets measured. Otherwise exactly nLength
// bytes are converted, embedded zeros included.
std::wstring AnsiToWide(const char* psz, int nLength)
{
    if (psz == NULL) return std::wstring();
    if (nLength < 0) nLength = static_cast<int>(strlen(psz));
    if (nLength == 0) return std::wstring();
    // The first call only asks for the size. Since an explicit source length is passed, the count
    // holds no terminator and fits the string exactly. If the conversion fails, n is 0 and the
    // result is empty.
    int n = ::MultiByteToWideChar(CP_ACP, 0, psz, nLength, NULL, 0);
    std::wstring result(static_cast<size_t>(n), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, psz, nLength, &result[0], n);
    return result;
}

std::string WideToAnsi(const wchar_t* psz, int nLength)
{
    if (psz == NULL) return std::string();
    if (nLength < 0) nLength = static_cast<int>(wcslen(psz));
    if (nLength == 0) return std::string();
    int n = ::WideCharToMultiByte(CP_ACP, 0, psz, nLength, NULL, 0, NULL, NULL);
    std::string result(static_cast<size_t>(n), '\0');
    // Characters that the ANSI code page lacks are replaced by the system's default character, so
    // a round trip through this function can lose text.
    if (n > 0) ::WideCharToMultiByte(CP_ACP, 0, psz, nLength, &result[0], n, NULL, NULL);
    return result;
}

namespace
{

// Size prefixes as parsed. They decide which type is read from the argument list for integers and
// which width is meant for strings and characters.
enum class SizePrefix
{
    None,
    hh,
    h,
    l,
    ll,
    L,
    I32,
    I64,
    Ptr,
    w
};

// Text of the other width converted to this one.
inline std::wstring Convert(const char* p, int n, wchar_t*) { return AnsiToWide(p, n); }
// The unused last parameter selects the overload by the width of the result, so that the template
// below can pass a null T* to say what it wants.
inline std::string Convert(const wchar_t* p, int n, char*) { return WideToAnsi(p, n); }

inline void AppendAscii(std::wstring& out, const char* text, size_t n)
{
    // Going through unsigned char keeps a byte above 127 from being sign-extended into a different
    // wide character.
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(text[i]));
}
inline void AppendAscii(std::string& out, const char* text, size_t n) { out.append(text, n); }

template <typename T>
void AppendPadded(std::basic_string<T>& out, const std::basic_string<T>& text, int width, bool left, bool zero)
{
    // Pads text to width and does not shorten longer text. "ab" with width 5 gets 3 fill
    // characters. Zeros are used on the left side only, since zeros behind the text would change
    // what it says.
    int pad = width - static_cast<int>(text.size());
    if (pad > 0 && !left) out.append(static_cast<size_t>(pad), zero ? T('0') : T(' '));
    out += text;
    if (pad > 0 && left) out.append(static_cast<size_t>(pad), T(' '));
}

// Formats one number with the C runtime's narrow snprintf from a standard specification.
template <typename T, typename V> void AppendNumber(std::basic_string<T>& out, const std::string& spec, V value)
{
    char small[128];
    // snprintf returns the full length needed even if the buffer was too small. Most numbers fit;
    // something like "%.200f" does not and is formatted again below into a buffer of that length
    // plus the terminator.
    int n = snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small)
    {
        AppendAscii(out, small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    snprintf(&big[0], big.size(), spec.c_str(), value);
    AppendAscii(out, big.c_str(), static_cast<size_t>(n));
}

template <typename T> void FormatAppendT(std::basic_string<T>& out, const T* f, va_list args)
{
    // wchar_t has 2 bytes on Windows, so Other is the opposite width of T.
    typedef typename std::conditional<sizeof(T) == 2, char, wchar_t>::type Other;
    while (*f)
    {
        if (*f != T('%'))
        {
            out.push_back(*f++);
            continue;
        }
        ++f;
        if (*f == T('%'))
        {
            out.push_back(T('%'));
            ++f;
            continue;
        }
        // Flags
        bool left = false, plus = false, space = false, alt = false, zero = false;
        // Flags may come in any order and be repeated. A leading 0 is consumed here, so in "%08d"
        // it sets zero and the width starts at the 8.
        for (;; ++f)
        {
            if (*f == T('-'))
                left = true;
            else if (*f == T('+'))
                plus = true;
            else if (*f == T(' '))
                space = true;
            else if (*f == T('#'))
                alt = true;
            else if (*f == T('0'))
                zero = true;
            else
                break;
        }
        // Width and precision
        int width = 0;
        if (*f == T('*'))
        {
            // Arguments must be read in the order of the format: width, precision, then the value.
            // A negative width means left alignment with its absolute value.
            width = va_arg(args, int);
            if (width < 0)
            {
                left = true;
                width = -width;
            }
            ++f;
        }
        else
        {
            while (*f >= T('0') && *f <= T('9')) width = width * 10 + (*f++ - T('0'));
        }
        // -1 stands for no precision, which differs from 0: "%.s" prints no characters, while "%s"
        // prints the whole text. A negative precision given through * counts as not given.
        int precision = -1;
        if (*f == T('.'))
        {
            ++f;
            precision = 0;
            if (*f == T('*'))
            {
                precision = va_arg(args, int);
                if (precision < 0) precision = -1;
                ++f;
            }
            else
            {
                while (*f >= T('0') && *f <= T('9')) precision = precision * 10 + (*f++ - T('0'));
            }
        }
        // Size prefix
        SizePrefix size = SizePrefix::None;
        if (*f == T('h'))
        {
            ++f;
            size = SizePrefix::h;
            if (*f == T('h'))
            {
                ++f;
                size = SizePrefix::hh;
            }
        }
        else if (*f == T('l'))
        {
            ++f;
            size = SizePrefix::l;
            if (*f == T('l'))
            {
                ++f;
                size = SizePrefix::ll;
            }
        }
        else if (*f == T('L'))
        {
            ++f;
            size = SizePrefix::L;
        }
        else if (*f == T('w'))
        {
            ++f;
            size = SizePrefix::w;
        }
        else if (*f == T('j') || *f == T('q'))
        {
            ++f;
            size = SizePrefix::ll;
        }
        else if (*f == T('z') || *f == T('t'))
        {
            ++f;
            size = SizePrefix::Ptr;
        }
        else if (*f == T('I'))
        {
            ++f;
            // If the format ends here, the first comparison fails on the terminator and f[1] is
            // not read.
            if (f[0] == T('6') && f[1] == T('4'))
            {
                f += 2;
                size = SizePrefix::I64;
            }
            else if (f[0] == T('3') && f[1] == T('2'))
            {
                f += 2;
                size = SizePrefix::I32;
            }
            else
            {
                size = SizePrefix::Ptr;
            }
        }
        T conv = *f;
        if (conv == 0) break; // an unfinished specification ends the output
        ++f;

        // Rebuilds the specification in narrow characters for snprintf, without the size prefix,
        // because integers are widened to 64 bits and get "ll". "%-8.3hd" becomes "%-8.3lld".
        std::string spec = "%";
        if (left) spec += '-';
        if (plus) spec += '+';
        if (space) spec += ' ';
        if (alt) spec += '#';
        if (zero) spec += '0';
        if (width > 0) spec += std::to_string(width);
        if (precision >= 0) spec += "." + std::to_string(precision);
        const bool wide64 = size == SizePrefix::ll || size == SizePrefix::I64 || size == SizePrefix::Ptr;

        switch (conv)
        {
            case T('d'):
            case T('i'):
            {
                long long v;
                if (wide64)
                    v = va_arg(args, long long);
                else if (size == SizePrefix::l)
                    v = va_arg(args, long);
                else
                    v = va_arg(args, int);
                // A short or char arrives as an int, so it is cut down after reading. With %hd,
                // 70000 becomes 70000 - 65536 = 4464.
                if (size == SizePrefix::h)
                    v = static_cast<short>(v);
                else if (size == SizePrefix::hh)
                    v = static_cast<signed char>(v);
                AppendNumber(out, spec + "lld", v);
                break;
            }
            case T('u'):
            case T('o'):
            case T('x'):
            case T('X'):
            {
                // Reading 32-bit values as unsigned keeps the upper half zero, so "%x" with -1
                // gives ffffffff and not 16 digits.
                unsigned long long v;
                if (wide64)
                    v = va_arg(args, unsigned long long);
                else if (size == SizePrefix::l)
                    v = va_arg(args, unsigned long);
                else
                    v = va_arg(args, unsigned int);
                if (size == SizePrefix::h)
                    v = static_cast<unsigned short>(v);
                else if (size == SizePrefix::hh)
                    v = static_cast<unsigned char>(v);
                AppendNumber(out, spec + "ll" + static_cast<char>(conv), v);
                break;
            }
            case T('e'):
            case T('E'):
            case T('f'):
            case T('F'):
            case T('g'):
            case T('G'):
            case T('a'):
            case T('A'):
            {
                // Microsoft's long double is a double.
                double v = va_arg(args, double);
                AppendNumber(out, spec + static_cast<char>(conv), v);
                break;
            }
            case T('p'):
            {
                void* v = va_arg(args, void*);
                char digits[32];
                // Pointers are printed as 16 upper-case hex digits without 0x. Precision and the
                // zero flag have no effect; the width is applied by AppendPadded.
                snprintf(digits, sizeof digits, "%016llX",
                         static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(v)));
                std::basic_string<T> text;
                AppendAscii(text, digits, strlen(digits));
                AppendPadded(out, text, width, left, false);
                break;
            }
            case T('c'):
            case T('C'):
            {
                // %c means the width of the format string and %C the other one. A size prefix
                // overrides both: h is narrow, l and w are wide, whichever letter follows.
                bool sameWidth = conv == T('c');
                if (size == SizePrefix::h || size == SizePrefix::hh)
                    sameWidth = sizeof(T) == 1;
                else if (size == SizePrefix::l || size == SizePrefix::w)
                    sameWidth = sizeof(T) == 2;
                int v = va_arg(args, int);
                std::basic_string<T> text;
                if (sameWidth)
                {
                    text.push_back(static_cast<T>(v));
                }
                else
                {
                    Other c = static_cast<Other>(v);
                    // A zero character is put into the output as one character, so the result can
                    // contain an embedded terminator.
                    text = c == 0 ? std::basic_string<T>(1, T(0)) : Convert(&c, 1, static_cast<T*>(nullptr));
                }
                AppendPadded(out, text, width, left, zero);
                break;
            }
            case T('s'):
            case T('S'):
            {
                // The width is chosen as for %c. It has to match the argument, since it decides
                // whether the pointer is read as char or wchar_t text.
                bool sameWidth = conv == T('s');
                if (size == SizePrefix::h || size == SizePrefix::hh)
                    sameWidth = sizeof(T) == 1;
                else if (size == SizePrefix::l || size == SizePrefix::w)
                    sameWidth = sizeof(T) == 2;
                std::basic_string<T> text;
                if (sameWidth)
                {
                    const T* p = va_arg(args, const T*);
                    if (p == NULL)
                    {
                        AppendAscii(text, "(null)", 6);
                    }
                    else
                    {
                        // The precision limits how far p is read, so text without a terminator can
                        // be printed if the precision does not exceed its length.
                        size_t n = 0;
                        while (p[n] && (precision < 0 || n < static_cast<size_t>(precision))) ++n;
                        text.assign(p, n);
                    }
                }
                else
                {
                    const Other* p = va_arg(args, const Other*);
                    if (p == NULL)
                    {
                        AppendAscii(text, "(null)", 6);
                    }
                    else
                    {
                        size_t n = 0;
                        while (p[n] && (precision < 0 || n < static_cast<size_t>(precision))) ++n;
                        text = Convert(p, static_cast<int>(n), static_cast<T*>(nullptr));
                    }
                }
                // Conversion can lengthen the text: two wide characters may turn into four bytes
                // in a double-byte code page, and "%.2S" cuts them to two. The cut also applies to
                // "(null)", so "%.3s" with NULL gives "(nu".
                if (precision >= 0 && text.size() > static_cast<size_t>(precision))
                    text.resize(static_cast<size_t>(precision));
                AppendPadded(out, text, width, left, zero);
                break;
            }
            case T('n'):
                // Writing through %n is disabled, as in Microsoft's runtime.
                (void)va_arg(args, void*);
                break;
            // An unknown letter is output without the percent sign and its flags, and no value is
            // read for it, so the arguments that follow stay in step.
            default: out.push_back(conv); break;
        }
    }
}

} // namespace

// Both append to out and keep what it already holds. The list is used up by the call; the caller
// should do no more with it than va_end.
void FormatAppend(std::wstring& out, const wchar_t* format, va_list args) { FormatAppendT(out, format, args); }
void FormatAppend(std::string& out, const char* format, va_list args) { FormatAppendT(out, format, args); }

} // namespace AfxStringDetail
