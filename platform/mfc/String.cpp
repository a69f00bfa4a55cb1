// CString/CStringA: both widths are one template, instantiated here for wchar_t and char.
#include "afx.h"
#include "StringFormat.h"

#include <algorithm>
#include <stdio.h>

namespace
{

// Character operations of each width.
template <typename T> struct Chars;

// The template code below calls these names without knowing the width, so a helper added to one
// specialization and used by CStringT has to be added to the other as well.
template <> struct Chars<wchar_t>
{
    static size_t Length(const wchar_t* p) { return wcslen(p); }
    static bool IsSpace(wchar_t c) { return iswspace(c) != 0; }
    static wchar_t Lower(wchar_t c)
    {
        // CharLowerW accepts either a string pointer or a single character. When the upper bits of
        // the argument are zero, it treats the value as one character and returns the lowered
        // character in the same form, which is why the value passes through pointer casts both
        // ways.
        return static_cast<wchar_t>(
            reinterpret_cast<ULONG_PTR>(::CharLowerW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
    }
    static void Upper(wchar_t* p, int n)
    {
        if (n > 0) ::CharUpperBuffW(p, static_cast<DWORD>(n));
    }
    static void Lower(wchar_t* p, int n)
    {
        if (n > 0) ::CharLowerBuffW(p, static_cast<DWORD>(n));
    }
    // Other-width text in this width.
    static std::wstring FromOther(const char* p, int n) { return AfxStringDetail::AnsiToWide(p, n); }
};

template <> struct Chars<char>
{
    static size_t Length(const char* p) { return strlen(p); }
    // isspace is defined for values of unsigned char and EOF, so a negative char has to be made
    // positive first.
    static bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }
    static char Lower(char c)
    {
        // The step through unsigned char matters here: a char such as 0xE9 may be negative, and
        // sign extension would fill the upper bits, so that CharLowerA would take the value for an
        // address and read from it.
        return static_cast<char>(reinterpret_cast<ULONG_PTR>(
            ::CharLowerA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<unsigned char>(c))))));
    }
    static void Upper(char* p, int n)
    {
        if (n > 0) ::CharUpperBuffA(p, static_cast<DWORD>(n));
    }
    static void Lower(char* p, int n)
    {
        if (n > 0) ::CharLowerBuffA(p, static_cast<DWORD>(n));
    }
    static std::string FromOther(const wchar_t* p, int n) { return AfxStringDetail::WideToAnsi(p, n); }
};

// The terminator of the set ends the loop before it is compared, so a zero character never counts
// as a member.
template <typename T> bool Contains(const T* set, T c)
{
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// Counts the leading characters of s that belong to set. It stops at the first terminator, so text
// behind an embedded zero is not looked at.
template <typename T> size_t SpanIn(const T* s, const T* set)
{
    size_t n = 0;
    while (s[n] && Contains(set, s[n])) ++n;
    return n;
}

// The counterpart of SpanIn: counts the leading characters that are not in set. Without a match
// the result is the distance to the terminator, so callers have to check what stands at that
// position.
template <typename T> size_t SpanOut(const T* s, const T* set)
{
    size_t n = 0;
    while (s[n] && !Contains(set, s[n])) ++n;
    return n;
}

// The string resource nID of a module: string tables hold blocks of 16 counted UTF-16 strings.
bool FindStringResource(HINSTANCE hInstance, UINT nID, const wchar_t** ppText, int* pnLength)
{
    // Block numbers start at 1. For nID 1000 the block is 1000 / 16 + 1 = 63, and the entry within
    // it is 1000 & 15 = 8.
    HRSRC hRes = ::FindResourceW(hInstance, MAKEINTRESOURCEW((nID >> 4) + 1), MAKEINTRESOURCEW(6) /*RT_STRING*/);
    if (hRes == NULL) return false;
    HGLOBAL hGlobal = ::LoadResource(hInstance, hRes);
    if (hGlobal == NULL) return false;
    const WORD* p = static_cast<const WORD*>(::LockResource(hGlobal));
    if (p == NULL) return false;
    // SizeofResource counts bytes while the entries are walked in WORDs, so the end is computed on
    // a byte pointer.
    const WORD* end =
        reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + ::SizeofResource(hInstance, hRes));
    // Entries have no index. Each one is a length word followed by that many UTF-16 units, so the
    // ones in front must be stepped over. An unused entry is a single zero word and moves p by
    // one.
    for (UINT i = 0; i < (nID & 15); ++i)
    {
        if (p >= end) return false;
        p += 1 + *p;
    }
    // A length of zero marks an unused ID, so an empty string resource is reported as not found.
    // On success the text points into the resource itself and has no terminator; callers must go
    // by the length.
    if (p >= end || *p == 0 || p + 1 + *p > end) return false;
    *pnLength = *p;
    *ppText = reinterpret_cast<const wchar_t*>(p + 1);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and assignment
// ---------------------------------------------------------------------------------------------
template <typename T>
CStringT<T>::CStringT(const CStringT<YCHAR>& strSrc)
    : m_str(Chars<T>::FromOther(strSrc.GetString(), strSrc.GetLength()))
{
}

// Goes through the assignment operator, so a resource ID packed into the pointer loads that string
// here too, and NULL gives an empty string.
template <typename T> CStringT<T>::CStringT(PCXSTR pszSrc) { *this = pszSrc; }

template <typename T> CStringT<T>::CStringT(PCYSTR pszSrc) { *this = pszSrc; }

// Takes exactly nLength characters, embedded zeros included. Unlike the constructor without a
// length, it does not look for a resource ID in the pointer. NULL is accepted as long as the
// length is zero.
template <typename T> CStringT<T>::CStringT(PCXSTR pch, int nLength)
{
    if (nLength < 0) AfxThrowInvalidArgException();
    if (nLength > 0)
    {
        if (pch == NULL) AfxThrowInvalidArgException();
        m_str.assign(pch, static_cast<size_t>(nLength));
    }
}

// Follows the same rules as the constructor above, but nLength counts characters of the source
// width; the converted string may have a different length.
template <typename T> CStringT<T>::CStringT(PCYSTR pch, int nLength)
{
    if (nLength < 0) AfxThrowInvalidArgException();
    if (nLength > 0)
    {
        if (pch == NULL) AfxThrowInvalidArgException();
        m_str = Chars<T>::FromOther(pch, nLength);
    }
}

template <typename T> CStringT<T>::CStringT(XCHAR ch, int nRepeat)
{
    // A zero or negative repeat count leaves the string empty instead of throwing.
    if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

template <typename T> CStringT<T>& CStringT<T>::operator=(const CStringT& strSrc)
{
    m_str = strSrc.m_str;
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator=(CStringT&& strSrc) noexcept
{
    m_str = std::move(strSrc.m_str);
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator=(const CStringT<YCHAR>& strSrc)
{
    m_str = Chars<T>::FromOther(strSrc.GetString(), strSrc.GetLength());
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator=(PCXSTR pszSrc)
{
    // IS_INTRESOURCE is true for addresses that fit in 16 bits, as made by MAKEINTRESOURCE. NULL
    // fits as well, so it is ruled out first and handled as an empty string below.
    if (pszSrc != NULL && IS_INTRESOURCE(pszSrc))
    {
        // LoadString leaves the old content in place when it fails, so it has to be cleared here
        // for a missing ID to yield an empty string.
        if (!LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(pszSrc)))) m_str.clear();
    }
    else if (pszSrc == NULL)
    {
        m_str.clear();
    }
    else
    {
        m_str.assign(pszSrc); // safe when pszSrc points into this string: assign copies first
    }
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator=(PCYSTR pszSrc)
{
    if (pszSrc != NULL && IS_INTRESOURCE(pszSrc))
    {
        if (!LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(pszSrc)))) m_str.clear();
    }
    else if (pszSrc == NULL)
    {
        m_str.clear();
    }
    else
    {
        // The length is measured in the source width, hence Chars<YCHAR>. The conversion builds a
        // separate string before m_str is replaced.
        m_str = Chars<T>::FromOther(pszSrc, static_cast<int>(Chars<YCHAR>::Length(pszSrc)));
    }
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator=(XCHAR ch)
{
    m_str.assign(1, ch);
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator+=(const CStringT& str)
{
    m_str += str.m_str;
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator+=(const CStringT<YCHAR>& str)
{
    m_str += Chars<T>::FromOther(str.GetString(), str.GetLength());
    return *this;
}

// Appending NULL does nothing. Resource IDs are not recognized here, in contrast to assignment, so
// the pointer must refer to real text.
template <typename T> CStringT<T>& CStringT<T>::operator+=(PCXSTR pszSrc)
{
    if (pszSrc != NULL) m_str.append(pszSrc);
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator+=(PCYSTR pszSrc)
{
    if (pszSrc != NULL) m_str += Chars<T>::FromOther(pszSrc, static_cast<int>(Chars<YCHAR>::Length(pszSrc)));
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator+=(XCHAR ch)
{
    m_str.push_back(ch);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Content
// ---------------------------------------------------------------------------------------------
template <typename T> T CStringT<T>::GetAt(int iChar) const
{
    // The index equal to the length is allowed and reads the terminator, so GetAt(0) on an empty
    // string returns 0.
    if (iChar < 0 || iChar > GetLength()) AfxThrowInvalidArgException();
    return m_str.c_str()[iChar];
}

template <typename T> void CStringT<T>::SetAt(int iChar, XCHAR ch)
{
    // Stricter than GetAt: the terminator may be read but not overwritten.
    if (iChar < 0 || iChar >= GetLength()) AfxThrowInvalidArgException();
    m_str[static_cast<size_t>(iChar)] = ch;
}

template <typename T> void CStringT<T>::SetString(PCXSTR pszSrc)
{
    if (pszSrc == NULL)
        m_str.clear();
    else
        m_str.assign(pszSrc);
}

// Copies exactly nLength characters, embedded zeros included, whereas Append with a length stops
// at the first zero. NULL is valid together with length zero.
template <typename T> void CStringT<T>::SetString(PCXSTR pszSrc, int nLength)
{
    if (nLength < 0 || (pszSrc == NULL && nLength > 0)) AfxThrowInvalidArgException();
    if (nLength == 0)
        m_str.clear();
    else
        m_str.assign(pszSrc, static_cast<size_t>(nLength));
}

template <typename T> void CStringT<T>::Append(PCXSTR pszSrc) { *this += pszSrc; }

template <typename T> void CStringT<T>::Append(PCXSTR pszSrc, int nLength)
{
    if (nLength < 0 || (pszSrc == NULL && nLength > 0)) AfxThrowInvalidArgException();
    // MFC stops at a terminator inside the given length.
    size_t n = 0;
    while (n < static_cast<size_t>(nLength) && pszSrc[n] != 0) ++n;
    m_str.append(pszSrc, n);
}

template <typename T> void CStringT<T>::Append(const CStringT& strSrc) { m_str += strSrc.m_str; }

template <typename T> void CStringT<T>::AppendChar(XCHAR ch) { m_str.push_back(ch); }

// Can only shorten. A length beyond the current one throws instead of padding the string.
template <typename T> void CStringT<T>::Truncate(int nNewLength)
{
    if (nNewLength < 0 || nNewLength > GetLength()) AfxThrowInvalidArgException();
    m_str.resize(static_cast<size_t>(nNewLength));
}

// ---------------------------------------------------------------------------------------------
// Buffer access
// ---------------------------------------------------------------------------------------------
template <typename T> T* CStringT<T>::GetBuffer() { return &m_str[0]; }

// While the buffer is in use, GetLength reports the enlarged size, not the length of the text.
// ReleaseBuffer must follow to bring the two back in line, and the pointer must not be used after
// another call that changes the string.
template <typename T> T* CStringT<T>::GetBuffer(int nMinBufferLength)
{
    if (nMinBufferLength < 0) AfxThrowInvalidArgException();
    if (static_cast<size_t>(nMinBufferLength) > m_str.size())
    {
        // The caller may write nMinBufferLength characters plus a terminator; the content so
        // far stays, the rest is zero so that ReleaseBuffer(-1) finds the end.
        m_str.resize(static_cast<size_t>(nMinBufferLength), T(0));
    }
    return &m_str[0];
}

// Sets the length to exactly nLength at once: longer content is cut and shorter content is filled
// with zeros. No ReleaseBuffer is needed for the length to be right if the caller fills the whole
// buffer.
template <typename T> T* CStringT<T>::GetBufferSetLength(int nLength)
{
    if (nLength < 0) AfxThrowInvalidArgException();
    m_str.resize(static_cast<size_t>(nLength), T(0));
    return &m_str[0];
}

// Ends a GetBuffer call by setting the final length. A negative value means that the length is
// found by looking for the terminator. After GetBuffer(260) and writing "abc" with its terminator,
// the size is 260, the scan stops at 3 and the string is cut to 3 characters.
template <typename T> void CStringT<T>::ReleaseBuffer(int nNewLength)
{
    size_t size = m_str.size();
    if (nNewLength < 0)
    {
        // The scan is bounded by the size, so a buffer filled to the last character without a
        // terminator keeps its full length.
        const T* p = m_str.data();
        size_t n = 0;
        while (n < size && p[n] != 0) ++n;
        m_str.resize(n);
    }
    else
    {
        // The caller cannot have been given more than size characters, so a larger length is an
        // error and not a request to grow.
        if (static_cast<size_t>(nNewLength) > size) AfxThrowInvalidArgException();
        m_str.resize(static_cast<size_t>(nNewLength));
    }
}

// Rejects the negative value that ReleaseBuffer would take as a request to search for the
// terminator.
template <typename T> void CStringT<T>::ReleaseBufferSetLength(int nNewLength)
{
    if (nNewLength < 0) AfxThrowInvalidArgException();
    ReleaseBuffer(nNewLength);
}

// Reserves capacity without changing the length or the content; later appends up to nLength need
// no reallocation.
template <typename T> void CStringT<T>::Preallocate(int nLength)
{
    if (nLength > 0) m_str.reserve(static_cast<size_t>(nLength));
}

template <typename T> void CStringT<T>::FreeExtra() { m_str.shrink_to_fit(); }

// ---------------------------------------------------------------------------------------------
// Comparison
// ---------------------------------------------------------------------------------------------
template <typename T> int CStringT<T>::Compare(PCXSTR psz) const
{
    if (psz == NULL) AfxThrowInvalidArgException();
    const T* a = m_str.c_str();
    const T* b = psz;
    // Characters are compared as unsigned values, so the char 0xE9 (233) sorts after 'a' (97) even
    // where char is signed.
    typedef typename std::make_unsigned<T>::type U;
    // Stops at the first difference or at the terminator of this string. Text behind an embedded
    // zero therefore plays no part in the result.
    while (*a && *a == *b)
    {
        ++a;
        ++b;
    }
    // The sign gives the order; the magnitude is the distance between the two characters and not
    // limited to -1 and 1. When one string is a prefix of the other, the terminator counts as 0
    // and the shorter one sorts first.
    return static_cast<int>(static_cast<U>(*a)) - static_cast<int>(static_cast<U>(*b));
}

// Lowers both characters before each comparison, which also affects the order against punctuation:
// "_" (95) sorts before "A", lowered to 97, although Compare puts it after "A" (65).
template <typename T> int CStringT<T>::CompareNoCase(PCXSTR psz) const
{
    if (psz == NULL) AfxThrowInvalidArgException();
    const T* a = m_str.c_str();
    const T* b = psz;
    typedef typename std::make_unsigned<T>::type U;
    for (;; ++a, ++b)
    {
        U ca = static_cast<U>(Chars<T>::Lower(*a));
        U cb = static_cast<U>(Chars<T>::Lower(*b));
        // Testing ca alone for the end is enough, because at this point cb is either equal to it
        // or already ended the loop as a difference.
        if (ca != cb || ca == 0) return static_cast<int>(ca) - static_cast<int>(cb);
    }
}

// ---------------------------------------------------------------------------------------------
// Extraction
// ---------------------------------------------------------------------------------------------
template <typename T> CStringT<T> CStringT<T>::Mid(int iFirst) const { return Mid(iFirst, GetLength() - iFirst); }

// Out-of-range arguments are clamped instead of throwing. On "abcdef", Mid(4, 5) would end at 9,
// so the count becomes 6 - 4 = 2 and the result is "ef".
template <typename T> CStringT<T> CStringT<T>::Mid(int iFirst, int nCount) const
{
    if (iFirst < 0) iFirst = 0;
    if (nCount < 0) nCount = 0;
    int nLength = GetLength();
    // The sum is formed in 64 bits because a call such as Mid(2, INT_MAX) would overflow an int.
    if (static_cast<long long>(iFirst) + nCount > nLength) nCount = nLength - iFirst;
    if (iFirst > nLength) nCount = 0;
    if (nCount <= 0) return CStringT();
    return CStringT(m_str.c_str() + iFirst, nCount);
}

template <typename T> CStringT<T> CStringT<T>::Left(int nCount) const
{
    if (nCount < 0) nCount = 0;
    if (nCount >= GetLength()) return *this;
    return CStringT(m_str.c_str(), nCount);
}

// A count at or above the length returns a copy of the whole string, which also keeps the pointer
// arithmetic below from going in front of the text.
template <typename T> CStringT<T> CStringT<T>::Right(int nCount) const
{
    if (nCount < 0) nCount = 0;
    int nLength = GetLength();
    if (nCount >= nLength) return *this;
    return CStringT(m_str.c_str() + nLength - nCount, nCount);
}

// Returns the leading run of characters from the set, which is empty if the first character is not
// in it. SpanExcluding is the opposite and returns the text up to the first character of the set.
template <typename T> CStringT<T> CStringT<T>::SpanIncluding(PCXSTR pszCharSet) const
{
    if (pszCharSet == NULL) AfxThrowInvalidArgException();
    return Left(static_cast<int>(SpanIn(m_str.c_str(), pszCharSet)));
}

template <typename T> CStringT<T> CStringT<T>::SpanExcluding(PCXSTR pszCharSet) const
{
    if (pszCharSet == NULL) AfxThrowInvalidArgException();
    return Left(static_cast<int>(SpanOut(m_str.c_str(), pszCharSet)));
}

// Returns the next token and moves iStart behind the delimiter that ended it; -1 in iStart tells
// the caller that there are no more. On "a,,b" with "," the calls return "a" (iStart 2), then "b"
// (iStart 5), then an empty string (iStart -1). Runs of delimiters are skipped, so no empty tokens
// appear between them.
template <typename T> CStringT<T> CStringT<T>::Tokenize(PCXSTR pszTokens, int& iStart) const
{
    if (iStart < 0) AfxThrowInvalidArgException();
    int nLength = GetLength();
    if (pszTokens == NULL || *pszTokens == 0)
    {
        // Without delimiters the rest of the string is one token, and iStart is left where it was.
        if (iStart < nLength) return CStringT(m_str.c_str() + iStart, nLength - iStart);
    }
    else if (iStart < nLength)
    {
        const T* place = m_str.c_str() + iStart;
        int nIncluding = static_cast<int>(SpanIn(place, pszTokens));
        // If the delimiters reach to the end, no token is left and control falls through to the
        // end marker below.
        if (iStart + nIncluding < nLength)
        {
            place += nIncluding;
            int nExcluding = static_cast<int>(SpanOut(place, pszTokens));
            int iFrom = iStart + nIncluding;
            // The extra 1 steps over the ending delimiter. For the last token this puts iStart one
            // past the length, which the next call detects by its range check.
            iStart = iFrom + nExcluding + 1;
            return Mid(iFrom, nExcluding);
        }
    }
    iStart = -1;
    return CStringT();
}

// ---------------------------------------------------------------------------------------------
// Conversion in place
// ---------------------------------------------------------------------------------------------
template <typename T> CStringT<T>& CStringT<T>::MakeUpper()
{
    // The case functions change characters in place and keep the length, so the buffer can be
    // handed over directly.
    if (!m_str.empty()) Chars<T>::Upper(&m_str[0], GetLength());
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::MakeLower()
{
    if (!m_str.empty()) Chars<T>::Lower(&m_str[0], GetLength());
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

// Trimming the right end first leaves fewer characters to move when the left end is erased.
template <typename T> CStringT<T>& CStringT<T>::Trim() { return TrimRight().TrimLeft(); }

template <typename T> CStringT<T>& CStringT<T>::Trim(XCHAR chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }

template <typename T> CStringT<T>& CStringT<T>::Trim(PCXSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

// Counts the characters first and erases them in one step, so the remaining text is moved once.
template <typename T> CStringT<T>& CStringT<T>::TrimLeft()
{
    size_t n = 0;
    while (n < m_str.size() && Chars<T>::IsSpace(m_str[n])) ++n;
    m_str.erase(0, n);
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::TrimLeft(XCHAR chTarget)
{
    size_t n = 0;
    while (n < m_str.size() && m_str[n] == chTarget) ++n;
    m_str.erase(0, n);
    return *this;
}

// A NULL or empty set trims nothing; it does not fall back to trimming white space.
template <typename T> CStringT<T>& CStringT<T>::TrimLeft(PCXSTR pszTargets)
{
    if (pszTargets == NULL || *pszTargets == 0) return *this;
    size_t n = 0;
    while (n < m_str.size() && m_str[n] != 0 && Contains(pszTargets, m_str[n])) ++n;
    m_str.erase(0, n);
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::TrimRight()
{
    // n is the length to keep, so the character under test is at n - 1. If everything is white
    // space, n reaches 0 and the string becomes empty.
    size_t n = m_str.size();
    while (n > 0 && Chars<T>::IsSpace(m_str[n - 1])) --n;
    m_str.resize(n);
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::TrimRight(XCHAR chTarget)
{
    size_t n = m_str.size();
    while (n > 0 && m_str[n - 1] == chTarget) --n;
    m_str.resize(n);
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::TrimRight(PCXSTR pszTargets)
{
    if (pszTargets == NULL || *pszTargets == 0) return *this;
    size_t n = m_str.size();
    while (n > 0 && m_str[n - 1] != 0 && Contains(pszTargets, m_str[n - 1])) --n;
    m_str.resize(n);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Searching
// ---------------------------------------------------------------------------------------------
template <typename T> int CStringT<T>::Find(XCHAR ch, int iStart) const
{
    // A start equal to the length finds nothing here, whereas the substring overload below accepts
    // it.
    if (iStart < 0 || iStart >= GetLength()) return -1;
    size_t pos = m_str.find(ch, static_cast<size_t>(iStart));
    return pos == std::basic_string<T>::npos ? -1 : static_cast<int>(pos);
}

template <typename T> int CStringT<T>::Find(PCXSTR pszSub, int iStart) const
{
    // A start at the very end is valid, because an empty pszSub is found there. NULL and starts
    // outside the string give -1 instead of throwing.
    if (pszSub == NULL || iStart < 0 || iStart > GetLength()) return -1;
    size_t pos = m_str.find(pszSub, static_cast<size_t>(iStart));
    return pos == std::basic_string<T>::npos ? -1 : static_cast<int>(pos);
}

template <typename T> int CStringT<T>::ReverseFind(XCHAR ch) const
{
    size_t pos = m_str.rfind(ch);
    return pos == std::basic_string<T>::npos ? -1 : static_cast<int>(pos);
}

template <typename T> int CStringT<T>::FindOneOf(PCXSTR pszCharSet) const
{
    if (pszCharSet == NULL) AfxThrowInvalidArgException();
    size_t n = SpanOut(m_str.c_str(), pszCharSet);
    // SpanOut also stops at a terminator, so a hit is reported only if a real character stands at
    // the position where it stopped.
    return n < m_str.size() && m_str[n] != 0 ? static_cast<int>(n) : -1;
}

// ---------------------------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------------------------
template <typename T> int CStringT<T>::Replace(XCHAR chOld, XCHAR chNew)
{
    // With equal characters nothing would change, and the result is 0 even if the character
    // occurs.
    if (chOld == chNew) return 0;
    int count = 0;
    for (T& c : m_str)
        if (c == chOld)
        {
            c = chNew;
            ++count;
        }
    return count;
}

// Builds the new text in a separate string, going from left to right, and continues behind each
// match. Matches therefore do not overlap, and inserted text is not searched again: replacing "aa"
// by "b" in "aaa" gives "ba" and returns 1.
template <typename T> int CStringT<T>::Replace(PCXSTR pszOld, PCXSTR pszNew)
{
    size_t oldLength = pszOld != NULL ? Chars<T>::Length(pszOld) : 0;
    if (oldLength == 0) return 0;
    // A NULL replacement stands for empty text, so the matches are deleted.
    std::basic_string<T> replacement(pszNew != NULL ? pszNew : std::basic_string<T>().c_str());
    std::basic_string<T> result;
    int count = 0;
    size_t from = 0;
    for (;;)
    {
        // m_str stays unchanged during the search, so pszOld may point into this string.
        size_t pos = m_str.find(pszOld, from, oldLength);
        if (pos == std::basic_string<T>::npos) break;
        result.append(m_str, from, pos - from);
        result += replacement;
        from = pos + oldLength;
        ++count;
    }
    if (count > 0)
    {
        // Adds what follows the last match. Without a match this step is skipped and the string
        // keeps its buffer.
        result.append(m_str, from, std::basic_string<T>::npos);
        m_str.swap(result);
    }
    return count;
}

template <typename T> int CStringT<T>::Remove(XCHAR chRemove)
{
    size_t before = m_str.size();
    // std::remove moves the kept characters to the front and returns their new end; erase then
    // cuts off the leftover tail. The change in size is the number removed.
    m_str.erase(std::remove(m_str.begin(), m_str.end(), chRemove), m_str.end());
    return static_cast<int>(before - m_str.size());
}

template <typename T> int CStringT<T>::Insert(int iIndex, XCHAR ch)
{
    // Positions outside the string are moved to the nearest end, so a large iIndex appends. The
    // return value is the new length, not the position.
    if (iIndex < 0) iIndex = 0;
    if (iIndex > GetLength()) iIndex = GetLength();
    m_str.insert(static_cast<size_t>(iIndex), 1, ch);
    return GetLength();
}

template <typename T> int CStringT<T>::Insert(int iIndex, PCXSTR psz)
{
    if (iIndex < 0) iIndex = 0;
    if (iIndex > GetLength()) iIndex = GetLength();
    if (psz != NULL)
    {
        std::basic_string<T> text(psz); // psz may point into this string
        m_str.insert(static_cast<size_t>(iIndex), text);
    }
    return GetLength();
}

template <typename T> int CStringT<T>::Delete(int iIndex, int nCount)
{
    if (iIndex < 0) iIndex = 0;
    if (nCount < 0) nCount = 0;
    int nLength = GetLength();
    // If iIndex lies beyond the end, the count becomes negative here and nothing is erased. On a
    // string of 6, Delete(4, 10) is reduced to 2 characters. The 64-bit sum guards against
    // overflow with large counts.
    if (static_cast<long long>(iIndex) + nCount > nLength) nCount = nLength - iIndex;
    if (nCount > 0) m_str.erase(static_cast<size_t>(iIndex), static_cast<size_t>(nCount));
    return GetLength();
}

// ---------------------------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------------------------
template <typename T> void CStringT<T>::FormatV(PCXSTR pszFormat, va_list args)
{
    if (pszFormat == NULL) AfxThrowInvalidArgException();
    // The result is built apart from m_str, so an argument may point into this string, as in
    // s.Format(L"%s!", s.GetString()).
    std::basic_string<T> result;
    AfxStringDetail::FormatAppend(result, pszFormat, args);
    m_str.swap(result);
}

template <typename T> void CStringT<T>::AppendFormatV(PCXSTR pszFormat, va_list args)
{
    if (pszFormat == NULL) AfxThrowInvalidArgException();
    AfxStringDetail::FormatAppend(m_str, pszFormat, args);
}

// The variadic functions only open and close the argument list; checks and formatting are in the
// va_list versions.
template <typename T> void CStringT<T>::FormatUnpacked(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

template <typename T> void CStringT<T>::FormatUnpacked(UINT nFormatID, ...)
{
    CStringT format;
    // A format that cannot be loaded throws before the argument list is opened and leaves this
    // string unchanged.
    if (!format.LoadString(nFormatID)) AfxThrowInvalidArgException();
    va_list args;
    va_start(args, nFormatID);
    FormatV(format, args);
    va_end(args);
}

template <typename T> void CStringT<T>::AppendFormatUnpacked(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

template <typename T> void CStringT<T>::AppendFormatUnpacked(UINT nFormatID, ...)
{
    CStringT format;
    if (!format.LoadString(nFormatID)) AfxThrowInvalidArgException();
    va_list args;
    va_start(args, nFormatID);
    AppendFormatV(format, args);
    va_end(args);
}

namespace
{
// The overloads let FormatMessageV pick the A or W function by the type of m_str. out is assigned
// after the system has finished formatting, so the old content stays readable as an argument until
// then.
void FormatMessageInto(std::wstring& out, const wchar_t* pszFormat, va_list* pArgList)
{
    LPWSTR buffer = NULL;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the buffer parameter. That parameter is declared as a string pointer, hence the cast
    // of &buffer. The memory has to be released with LocalFree.
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, pszFormat, 0, 0,
                               reinterpret_cast<LPWSTR>(&buffer), 0, pArgList);
    if (n == 0 || buffer == NULL) AfxThrowMemoryException();
    out.assign(buffer, n);
    ::LocalFree(buffer);
}

void FormatMessageInto(std::string& out, const char* pszFormat, va_list* pArgList)
{
    LPSTR buffer = NULL;
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, pszFormat, 0, 0,
                               reinterpret_cast<LPSTR>(&buffer), 0, pArgList);
    if (n == 0 || buffer == NULL) AfxThrowMemoryException();
    out.assign(buffer, n);
    ::LocalFree(buffer);
}
} // namespace

// Uses the insert syntax of FormatMessage (%1, %2), not that of printf. The list is passed by
// pointer because the Windows function expects it that way.
template <typename T> void CStringT<T>::FormatMessageV(PCXSTR pszFormat, va_list* pArgList)
{
    if (pszFormat == NULL) AfxThrowInvalidArgException();
    FormatMessageInto(m_str, pszFormat, pArgList);
}

template <typename T> void CStringT<T>::FormatMessageUnpacked(PCXSTR pszFormat, ...)
{
    if (pszFormat == NULL) AfxThrowInvalidArgException();
    va_list args;
    va_start(args, pszFormat);
    FormatMessageV(pszFormat, &args);
    va_end(args);
}

template <typename T> void CStringT<T>::FormatMessageUnpacked(UINT nFormatID, ...)
{
    CStringT format;
    if (!format.LoadString(nFormatID)) AfxThrowInvalidArgException();
    va_list args;
    va_start(args, nFormatID);
    FormatMessageV(format, &args);
    va_end(args);
}

// ---------------------------------------------------------------------------------------------
// Resources and environment
// ---------------------------------------------------------------------------------------------
HINSTANCE AFXAPI AfxFindStringResourceHandle(UINT nID)
{
    const wchar_t* text;
    int length;
    // The order is the search order: the current resource module takes precedence over the
    // instance module. The result is NULL if neither holds a non-empty string with this ID.
    HINSTANCE candidates[2] = {AfxGetResourceHandle(), AfxGetInstanceHandle()};
    for (HINSTANCE candidate : candidates)
    {
        if (candidate != NULL && FindStringResource(candidate, nID, &text, &length)) return candidate;
    }
    return NULL;
}

// Looks in the current resource module alone, without the second candidate of
// AfxFindStringResourceHandle.
template <typename T> BOOL CStringT<T>::LoadString(UINT nID) { return LoadString(AfxGetResourceHandle(), nID); }

namespace
{
void AssignResourceText(std::wstring& out, const wchar_t* text, int length)
{
    out.assign(text, static_cast<size_t>(length));
}
void AssignResourceText(std::string& out, const wchar_t* text, int length)
{
    // Resource text is UTF-16, so the narrow string needs a conversion, and its length may differ
    // from the length in the resource.
    out = AfxStringDetail::WideToAnsi(text, length);
}
} // namespace

template <typename T> BOOL CStringT<T>::LoadString(HINSTANCE hInstance, UINT nID)
{
    const wchar_t* text;
    int length;
    // The old content is kept on failure; callers that want an empty string must clear it
    // themselves.
    if (!FindStringResource(hInstance, nID, &text, &length)) return FALSE;
    AssignResourceText(m_str, text, length);
    return TRUE;
}

namespace
{
BOOL ReadEnvironment(std::wstring& out, const wchar_t* pszVar)
{
    // With no buffer the function returns the size needed including the terminator. A variable set
    // to "abc" gives 4, and 0 means that it could not be read, in which case out is cleared.
    DWORD n = ::GetEnvironmentVariableW(pszVar, NULL, 0);
    if (n == 0)
    {
        out.clear();
        return FALSE;
    }
    std::wstring value(n, L'\0');
    DWORD got = ::GetEnvironmentVariableW(pszVar, &value[0], n);
    // On success the second call returns the length without the terminator, 3 for "abc", so the
    // resize drops the extra character. A value of n or more means that the variable has grown
    // since the first call and the buffer was not filled.
    value.resize(got < n ? got : 0);
    out.swap(value);
    return TRUE;
}

BOOL ReadEnvironment(std::string& out, const char* pszVar)
{
    DWORD n = ::GetEnvironmentVariableA(pszVar, NULL, 0);
    if (n == 0)
    {
        out.clear();
        return FALSE;
    }
    std::string value(n, '\0');
    DWORD got = ::GetEnvironmentVariableA(pszVar, &value[0], n);
    value.resize(got < n ? got : 0);
    out.swap(value);
    return TRUE;
}

} // namespace

template <typename T> BOOL CStringT<T>::GetEnvironmentVariable(PCXSTR pszVar)
{
    if (pszVar == NULL) AfxThrowInvalidArgException();
    return ReadEnvironment(m_str, pszVar);
}

namespace
{
std::wstring WideText(const std::wstring& s) { return s; }
std::wstring WideText(const std::string& s)
{
    return AfxStringDetail::AnsiToWide(s.c_str(), static_cast<int>(s.size()));
}
} // namespace

template <typename T> BSTR CStringT<T>::AllocSysString() const
{
    std::wstring wide = WideText(m_str);
    // The length is passed explicitly, so embedded zeros are copied too. The BSTR belongs to the
    // caller, who frees it with SysFreeString.
    BSTR b = ::SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
    if (b == NULL) AfxThrowMemoryException();
    return b;
}

// The member definitions are in this source file, so these instantiations provide the code that
// other files link to. They have to come after the definitions.
template class CStringT<wchar_t>;
template class CStringT<char>;
