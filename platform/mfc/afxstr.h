// afxstr.h - CString (UTF-16) and CStringA of the MFC-compatible layer; included by afx.h.
// Conversions between the two widths go through the ANSI code page (CP_ACP).
// Format/FormatV follow Microsoft's printf: in a wide format %s is wide and %S/%hs narrow,
// in a narrow format %s is narrow and %S/%ls wide; %I64d, %I32d, %Id are understood.
// Format, AppendFormat and FormatMessage take CString arguments directly, as in MFC (they pass
// the text pointer on). Other C variadic functions (swprintf, wsprintf, ...) must be given
// str.GetString() or (LPCTSTR)str: this compiler passes a CString object itself by reference.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <stdarg.h>
#include <string>
#include <type_traits>

template <typename BaseType> class CStringT;

namespace AfxStringDetail
{
template <typename T> struct OtherChar;
template <> struct OtherChar<wchar_t>
{
    typedef char type;
};
template <> struct OtherChar<char>
{
    typedef wchar_t type;
};
// Arguments of the formatting members: strings become their text pointers.
template <typename T> inline const T& FormatArg(const T& value) { return value; }
const wchar_t* FormatArg(const CStringT<wchar_t>& value);
const char* FormatArg(const CStringT<char>& value);
} // namespace AfxStringDetail

template <typename BaseType> class CStringT
{
public:
    typedef BaseType XCHAR;
    typedef BaseType* PXSTR;
    typedef const BaseType* PCXSTR;
    typedef typename AfxStringDetail::OtherChar<BaseType>::type YCHAR;
    typedef YCHAR* PYSTR;
    typedef const YCHAR* PCYSTR;

    // Construction. A pointer made with MAKEINTRESOURCE loads that string resource, as in MFC.
    CStringT() {}
    CStringT(const CStringT& strSrc) : m_str(strSrc.m_str) {}
    CStringT(CStringT&& strSrc) noexcept : m_str(std::move(strSrc.m_str)) {}
    CStringT(const CStringT<YCHAR>& strSrc);
    CStringT(PCXSTR pszSrc);
    CStringT(PCYSTR pszSrc);
    CStringT(PCXSTR pch, int nLength);
    CStringT(PCYSTR pch, int nLength);
    explicit CStringT(XCHAR ch, int nRepeat = 1);
    ~CStringT() {}

    CStringT& operator=(const CStringT& strSrc);
    CStringT& operator=(CStringT&& strSrc) noexcept;
    CStringT& operator=(const CStringT<YCHAR>& strSrc);
    CStringT& operator=(PCXSTR pszSrc);
    CStringT& operator=(PCYSTR pszSrc);
    CStringT& operator=(XCHAR ch);

    CStringT& operator+=(const CStringT& str);
    CStringT& operator+=(const CStringT<YCHAR>& str);
    CStringT& operator+=(PCXSTR pszSrc);
    CStringT& operator+=(PCYSTR pszSrc);
    CStringT& operator+=(XCHAR ch);

    // Length and content
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    PCXSTR GetString() const { return m_str.c_str(); }
    operator PCXSTR() const { return m_str.c_str(); }
    // Index may equal the length (the terminator); outside that throws CInvalidArgException.
    XCHAR GetAt(int iChar) const;
    void SetAt(int iChar, XCHAR ch);
    template <typename Index, typename = typename std::enable_if<std::is_integral<Index>::value>::type>
    XCHAR operator[](Index iChar) const
    {
        return GetAt(static_cast<int>(iChar));
    }
    void SetString(PCXSTR pszSrc);
    void SetString(PCXSTR pszSrc, int nLength);
    void Append(PCXSTR pszSrc);
    void Append(PCXSTR pszSrc, int nLength);
    void Append(const CStringT& strSrc);
    void AppendChar(XCHAR ch);
    void Truncate(int nNewLength);

    // Buffer access: write up to the requested length, then ReleaseBuffer.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int nMinBufferLength);
    PXSTR GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength);
    void Preallocate(int nLength);
    void FreeExtra();
    int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }

    // Comparison (ordinal; the NoCase forms fold case first)
    int Compare(PCXSTR psz) const;
    int CompareNoCase(PCXSTR psz) const;

    // Extraction with MFC's clamping of out-of-range arguments
    CStringT Mid(int iFirst) const;
    CStringT Mid(int iFirst, int nCount) const;
    CStringT Left(int nCount) const;
    CStringT Right(int nCount) const;
    CStringT SpanIncluding(PCXSTR pszCharSet) const;
    CStringT SpanExcluding(PCXSTR pszCharSet) const;
    CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

    // Conversion in place
    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();
    CStringT& Trim();
    CStringT& Trim(XCHAR chTarget);
    CStringT& Trim(PCXSTR pszTargets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR chTarget);
    CStringT& TrimLeft(PCXSTR pszTargets);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR chTarget);
    CStringT& TrimRight(PCXSTR pszTargets);

    // Searching
    int Find(XCHAR ch, int iStart = 0) const;
    int Find(PCXSTR pszSub, int iStart = 0) const;
    int ReverseFind(XCHAR ch) const;
    int FindOneOf(PCXSTR pszCharSet) const;

    // Editing; each returns a count or the new length as MFC does
    int Replace(XCHAR chOld, XCHAR chNew);
    int Replace(PCXSTR pszOld, PCXSTR pszNew);
    int Remove(XCHAR chRemove);
    int Insert(int iIndex, XCHAR ch);
    int Insert(int iIndex, PCXSTR psz);
    int Delete(int iIndex, int nCount = 1);

    // Formatting (Microsoft's printf rules, see above)
    template <typename... Args> void Format(PCXSTR pszFormat, const Args&... args)
    {
        FormatUnpacked(pszFormat, AfxStringDetail::FormatArg(args)...);
    }
    template <typename... Args> void Format(UINT nFormatID, const Args&... args)
    {
        FormatUnpacked(nFormatID, AfxStringDetail::FormatArg(args)...);
    }
    void FormatV(PCXSTR pszFormat, va_list args);
    template <typename... Args> void AppendFormat(PCXSTR pszFormat, const Args&... args)
    {
        AppendFormatUnpacked(pszFormat, AfxStringDetail::FormatArg(args)...);
    }
    template <typename... Args> void AppendFormat(UINT nFormatID, const Args&... args)
    {
        AppendFormatUnpacked(nFormatID, AfxStringDetail::FormatArg(args)...);
    }
    void AppendFormatV(PCXSTR pszFormat, va_list args);
    // Win32 FormatMessage inserts (%1, %2!d!, ...).
    template <typename... Args> void FormatMessage(PCXSTR pszFormat, const Args&... args)
    {
        FormatMessageUnpacked(pszFormat, AfxStringDetail::FormatArg(args)...);
    }
    template <typename... Args> void FormatMessage(UINT nFormatID, const Args&... args)
    {
        FormatMessageUnpacked(nFormatID, AfxStringDetail::FormatArg(args)...);
    }
    void FormatMessageV(PCXSTR pszFormat, va_list* pArgList);

    // Resources and environment
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);
    BOOL GetEnvironmentVariable(PCXSTR pszVar);
    BSTR AllocSysString() const;

private:
    void __cdecl FormatUnpacked(PCXSTR pszFormat, ...);
    void __cdecl FormatUnpacked(UINT nFormatID, ...);
    void __cdecl AppendFormatUnpacked(PCXSTR pszFormat, ...);
    void __cdecl AppendFormatUnpacked(UINT nFormatID, ...);
    void __cdecl FormatMessageUnpacked(PCXSTR pszFormat, ...);
    void __cdecl FormatMessageUnpacked(UINT nFormatID, ...);

    std::basic_string<XCHAR> m_str;
};

inline const wchar_t* AfxStringDetail::FormatArg(const CStringT<wchar_t>& value) { return value.GetString(); }
inline const char* AfxStringDetail::FormatArg(const CStringT<char>& value) { return value.GetString(); }

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
typedef CStringW CString;

// Concatenation
template <typename T> inline CStringT<T> operator+(const CStringT<T>& str1, const CStringT<T>& str2)
{
    CStringT<T> s(str1);
    s += str2;
    return s;
}
template <typename T> inline CStringT<T> operator+(const CStringT<T>& str1, const T* psz2)
{
    CStringT<T> s(str1);
    s += psz2;
    return s;
}
template <typename T> inline CStringT<T> operator+(const T* psz1, const CStringT<T>& str2)
{
    CStringT<T> s(psz1);
    s += str2;
    return s;
}
template <typename T> inline CStringT<T> operator+(const CStringT<T>& str1, T ch2)
{
    CStringT<T> s(str1);
    s += ch2;
    return s;
}
template <typename T> inline CStringT<T> operator+(T ch1, const CStringT<T>& str2)
{
    CStringT<T> s(ch1);
    s += str2;
    return s;
}
inline CStringW operator+(const CStringW& str1, char ch2)
{
    CStringW s(str1);
    s += static_cast<wchar_t>(static_cast<unsigned char>(ch2));
    return s;
}

// Comparison
#define AFX_STRING_COMPARE_OPERATOR(op)                                                             \
    template <typename T> inline bool operator op(const CStringT<T>& str1, const CStringT<T>& str2) \
    {                                                                                               \
        return str1.Compare(str2.GetString()) op 0;                                                 \
    }                                                                                               \
    template <typename T> inline bool operator op(const CStringT<T>& str1, const T* psz2)           \
    {                                                                                               \
        return str1.Compare(psz2) op 0;                                                             \
    }                                                                                               \
    template <typename T> inline bool operator op(const T* psz1, const CStringT<T>& str2)           \
    {                                                                                               \
        return CStringT<T>(psz1).Compare(str2.GetString()) op 0;                                    \
    }
AFX_STRING_COMPARE_OPERATOR(==)
AFX_STRING_COMPARE_OPERATOR(!=)
AFX_STRING_COMPARE_OPERATOR(<)
AFX_STRING_COMPARE_OPERATOR(>)
AFX_STRING_COMPARE_OPERATOR(<=)
AFX_STRING_COMPARE_OPERATOR(>=)
#undef AFX_STRING_COMPARE_OPERATOR

extern template class CStringT<wchar_t>;
extern template class CStringT<char>;
