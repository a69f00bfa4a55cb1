// CString and CStringA: Microsoft's printf rules, MFC's clamping and editing results,
// buffers, conversions through the ANSI code page and string resources.
#include "afx.h"

#include <gtest/gtest.h>

#include <string>

#include "StringResources.h"

namespace
{

// Arguments are taken by value, so string literals decay to the plain pointers a printf-style call
// expects. The result is returned as its own string, so a table row can hold it after the
// arguments are gone.
template <typename... Args> CString Fmt(LPCTSTR format, Args... args)
{
    CString s;
    s.Format(format, args...);
    return s;
}

template <typename... Args> CStringA FmtA(LPCSTR format, Args... args)
{
    CStringA s;
    s.Format(format, args...);
    return s;
}

// Gives the expected text by asking Windows for the conversion at run time, because what a byte
// such as 0xE9 means depends on the machine's ANSI code page.
std::wstring Acp(const char* text)
{
    // A source length of -1 makes the count include the terminator: "abc" gives n = 4.
    int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
    std::wstring w(n, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, &w[0], n);
    // Drops the terminator counted above; left in, it would make the string one character longer
    // than one built from GetString() and the comparison would fail.
    w.resize(n - 1);
    return w;
}

// The reverse direction. Here n counts bytes, which can exceed the number of wide characters on a
// multi-byte code page.
std::string Acp(const wchar_t* text)
{
    int n = ::WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL);
    std::string a(n, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, &a[0], n, NULL, NULL);
    a.resize(n - 1);
    return a;
}

// One row of the table. The actual text is computed while the table is built, and the line number
// tells a failing row apart, since the rows share one EXPECT.
struct FormatCase
{
    const wchar_t* expected;
    CString actual;
    int line;
};

// In a wide format %s takes wide text and %S narrow text, while %hs is narrow and %ls and %ws are
// wide. Passing the other width would make the formatter read the argument with the wrong
// character size.
TEST(CStringFormat, FollowsMicrosoftPrintfRules)
{
    // Some rows cut or pad the value. %hd keeps 16 bits, so 70000 - 65536 = 4464; %hhu keeps 8, so
    // 511 becomes 255. In %08.3f the width of 8 counts the sign and the point. A star takes its
    // width or precision from the argument before the value. The %p row expects 16 digits, so it
    // holds for 64-bit pointers.
    const FormatCase cases[] = {
        {L"wide|narrow|other|ell|w2", Fmt(L"%s|%hs|%S|%ls|%ws", L"wide", "narrow", "other", L"ell", L"w2"), __LINE__},
        {L"-1234567890123", Fmt(L"%I64d", static_cast<__int64>(-1234567890123LL)), __LINE__},
        {L"18446744073709551615", Fmt(L"%I64u", 18446744073709551615ULL), __LINE__},
        {L"-3 7", Fmt(L"%I32d %I32u", -3, 7u), __LINE__},
        {L"-9", Fmt(L"%Id", static_cast<INT_PTR>(-9)), __LINE__},
        {L"-1 1", Fmt(L"%lld %llu", -1LL, 1ULL), __LINE__},
        {L"-5 4000000000 ff FF 10", Fmt(L"%d %u %x %X %o", -5, 4000000000u, 255, 255, 8), __LINE__},
        {L"12", Fmt(L"%i", 12), __LINE__},
        {L"-7 7", Fmt(L"%ld %lu", -7L, 7UL), __LINE__},
        {L"4464 255", Fmt(L"%hd %hhu", 70000, 511), __LINE__},
        {L"3.14", Fmt(L"%.2f", 3.14159), __LINE__},
        {L"-003.142", Fmt(L"%08.3f", -3.14159), __LINE__},
        {L"2.3", Fmt(L"%.*f", 1, 2.26), __LINE__},
        {L"1.235e+04", Fmt(L"%.3e", 12345.678), __LINE__},
        {L"0.0001 1e+06", Fmt(L"%g %g", 0.0001, 1000000.0), __LINE__},
        {L"A\x00E9z", Fmt(L"%c%c%hc", L'A', L'\x00E9', 'z'), __LINE__},
        {L"qr", Fmt(L"%C%lc", 'q', L'r'), __LINE__},
        {L"    x|x    |", Fmt(L"%5c|%-5c|", L'x', L'x'), __LINE__},
        {L"100%", Fmt(L"%d%%", 100), __LINE__},
        {L"   42|42   |00042", Fmt(L"%5d|%-5d|%05d", 42, 42, 42), __LINE__},
        {L"+5  5", Fmt(L"%+d % d", 5, 5), __LINE__},
        {L"0xff 0XFF", Fmt(L"%#x %#X", 255, 255), __LINE__},
        {L"    42|7   |", Fmt(L"%*d|%-*d|", 6, 42, 4, 7), __LINE__},
        {L"       abc|abc       |", Fmt(L"%10s|%-10s|", L"abc", L"abc"), __LINE__},
        {L"abc|nar", Fmt(L"%.3s|%.3hs", L"abcdef", "narrow"), __LINE__},
        {L"(null)", Fmt(L"%s", static_cast<const wchar_t*>(NULL)), __LINE__},
        {L"0000000000001234", Fmt(L"%p", reinterpret_cast<void*>(0x1234)), __LINE__},
        {L"no specs", Fmt(L"no specs"), __LINE__},
    };
    for (const FormatCase& c : cases) EXPECT_STREQ(c.expected, c.actual.GetString()) << "case at line " << c.line;
}

TEST(CStringFormat, NarrowFormatSwapsTheWidths)
{
    // %s and %S trade places when the format itself is narrow; %ls and %hs keep their fixed
    // widths.
    EXPECT_STREQ("n|w|w2|n2|x", FmtA("%s|%S|%ls|%hs|%c", "n", L"w", L"w2", "n2", 'x').GetString());
    EXPECT_STREQ("-42 2a 1.50", FmtA("%I64d %x %.2f", static_cast<__int64>(-42), 42, 1.5).GetString());
}

TEST(CStringFormat, ConvertsOtherWidthThroughTheAnsiCodePage)
{
    const char* narrow = "caf\xE9";
    // Compared with Acp() and not with a literal, so the test holds whichever ANSI code page is
    // active.
    EXPECT_EQ(Acp(narrow), std::wstring(Fmt(L"%hs", narrow).GetString()));
    EXPECT_EQ(Acp(L"caf\x00E9"), std::string(FmtA("%S", L"caf\x00E9").GetString()));
}

TEST(CStringFormat, AppendFormatKeepsTheText)
{
    CString s(L"x=");
    s.AppendFormat(L"%d, %s", 5, L"y");
    EXPECT_STREQ(L"x=5, y", s);
    // Formatting into itself: the argument is read before the result replaces the text.
    s.Format(L"[%s]", s.GetString());
    EXPECT_STREQ(L"[x=5, y]", s);
}

TEST(CStringFormat, TakesStringObjectsAsArguments)
{
    CString name(L"world");
    CStringA narrow("bytes");
    CString s;
    // The objects go in without a cast, so each conversion must match the object's character type:
    // %s for the wide one, %S for the narrow one.
    s.Format(L"hello %s, %S, %d", name, narrow, 3);
    EXPECT_STREQ(L"hello world, bytes, 3", s);
    // The temporary made by the + lives until the end of the full statement, so its text is still
    // there while it is formatted.
    s.AppendFormat(L" [%s]", name + L"!");
    EXPECT_STREQ(L"hello world, bytes, 3 [world!]", s);
    CStringA a;
    a.Format("%s/%S", narrow, name);
    EXPECT_STREQ("bytes/world", a);
    // FormatMessage numbers its inserts, %1 and %2, and does not use printf conversions for them.
    s.FormatMessage(L"%1 and %2", name, CString(L"more"));
    EXPECT_STREQ(L"world and more", s);
}

TEST(CStringFormat, FormatStringFromResources)
{
    CString s;
    // The id macro is a plain int; the cast selects the overload that takes a string-table id and
    // not format text.
    s.Format(static_cast<UINT>(IDS_CORE_TEST_FORMAT), 7, CString(L"ten"));
    EXPECT_STREQ(L"Value 7 of ten", s);
    s.AppendFormat(static_cast<UINT>(IDS_CORE_TEST_FORMAT), 1, L"2");
    EXPECT_STREQ(L"Value 7 of tenValue 1 of 2", s);
    // MAKEINTRESOURCE packs the id into a pointer value, and the constructor loads that string
    // instead of reading through the pointer.
    CString loaded(MAKEINTRESOURCE(IDS_CORE_TEST_HELLO));
    EXPECT_STREQ(L"Hello from the string table", loaded);
    // An id with no string leaves the object empty and raises no exception.
    CString missing(MAKEINTRESOURCE(IDS_CORE_TEST_MISSING));
    EXPECT_TRUE(missing.IsEmpty());
}

TEST(CStringFormat, LongResultsAreComplete)
{
    // Long enough to expose a formatter with a small fixed buffer. 1.0 with 300 decimals is "1."
    // plus 300 digits, 302 characters, and the two brackets bring the total to 5304.
    CString big(L'z', 5000);
    CString s = Fmt(L"<%s>%.300f", big.GetString(), 1.0);
    EXPECT_EQ(5000 + 2 + 302, s.GetLength());
    // Index 0 is the opening bracket and 1 to 5000 are the z's, so the closing one sits at 5001.
    EXPECT_EQ(L'>', s[5001]);
}

struct ExtractCase
{
    const wchar_t* expected;
    CString actual;
    int line;
};

TEST(CStringExtract, MidLeftRightClampLikeMfc)
{
    const CString s(L"Hello");
    // Out-of-range arguments are clamped, not refused. Mid(-2, 3) starts at 0 and still takes
    // three characters, giving "Hel"; Mid(3, 100) takes the two that remain; a negative count
    // gives an empty string.
    const ExtractCase cases[] = {
        {L"ell", s.Mid(1, 3), __LINE__},   {L"Hel", s.Mid(-2, 3), __LINE__},     {L"lo", s.Mid(3, 100), __LINE__},
        {L"", s.Mid(10, 2), __LINE__},     {L"", s.Mid(2, -1), __LINE__},        {L"Hello", s.Mid(0, 5), __LINE__},
        {L"llo", s.Mid(2), __LINE__},      {L"Hello", s.Mid(-1), __LINE__},      {L"", s.Mid(5), __LINE__},
        {L"", s.Mid(7), __LINE__},         {L"He", s.Left(2), __LINE__},         {L"", s.Left(-1), __LINE__},
        {L"Hello", s.Left(99), __LINE__},  {L"lo", s.Right(2), __LINE__},        {L"", s.Right(-3), __LINE__},
        {L"Hello", s.Right(99), __LINE__}, {L"", CString().Mid(0, 3), __LINE__},
    };
    for (const ExtractCase& c : cases) EXPECT_STREQ(c.expected, c.actual.GetString()) << "case at line " << c.line;
}

TEST(CStringExtract, SpanIncludingAndExcluding)
{
    // The argument is a set of characters, not a substring: the result is the leading run made of
    // members, and for SpanExcluding the run before the first member.
    EXPECT_STREQ(L"123", CString(L"123abc").SpanIncluding(L"0123456789"));
    EXPECT_STREQ(L"", CString(L"abc").SpanIncluding(L"123"));
    EXPECT_STREQ(L"123", CString(L"123abc").SpanExcluding(L"abc"));
    EXPECT_STREQ(L"abc", CString(L"abc").SpanExcluding(L";"));
}

TEST(CStringExtract, TokenizeSkipsLeadingDelimitersAndEndsWithMinusOne)
{
    CString s(L"  a, b,,c ");
    // Tokenize reads its start from pos and writes back where the next call should go on, so the
    // same variable must be passed unchanged between calls.
    int pos = 0;
    const wchar_t* expected[] = {L"a", L"b", L"c"};
    for (const wchar_t* token : expected)
    {
        // Each character of L", " is a delimiter by itself and a run of them counts as one, so the
        // ",," between b and c yields no empty token.
        CString t = s.Tokenize(L", ", pos);
        EXPECT_STREQ(token, t);
        EXPECT_GT(pos, 0);
    }
    // Only a trailing space is left after "c". The call returns an empty string and sets pos to
    // -1, which is the sign to stop.
    EXPECT_STREQ(L"", s.Tokenize(L", ", pos));
    EXPECT_EQ(-1, pos);

    // No delimiters: the rest of the string, once.
    pos = 2;
    EXPECT_STREQ(L"a, b,,c ", s.Tokenize(L"", pos));
    // Starting at the length leaves nothing to return, so even without delimiters the search ends
    // with -1.
    int end = s.GetLength();
    EXPECT_STREQ(L"", s.Tokenize(L"", end));
    EXPECT_EQ(-1, end);
}

TEST(CStringSearch, FindReverseFindFindOneOf)
{
    // The length is 6. A start of 6 finds an empty substring there but no character, while a
    // negative start or one past the length gives -1. "cab" lies at index 2, so a search from 3
    // misses it.
    const CString s(L"abcabc");
    struct
    {
        int expected;
        int actual;
        int line;
    } cases[] = {
        {1, s.Find(L'b'), __LINE__},       {4, s.Find(L'b', 2), __LINE__},      {-1, s.Find(L'z'), __LINE__},
        {-1, s.Find(L'a', 6), __LINE__},   {-1, s.Find(L'a', -1), __LINE__},    {1, s.Find(L"bc"), __LINE__},
        {4, s.Find(L"bc", 2), __LINE__},   {6, s.Find(L"", 6), __LINE__},       {-1, s.Find(L"x", 7), __LINE__},
        {-1, s.Find(L"cab", 3), __LINE__}, {4, s.ReverseFind(L'b'), __LINE__},  {-1, s.ReverseFind(L'z'), __LINE__},
        {2, s.FindOneOf(L"xc"), __LINE__}, {-1, s.FindOneOf(L"xyz"), __LINE__}, {-1, s.FindOneOf(L""), __LINE__},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.actual) << "case at line " << c.line;
}

TEST(CStringEdit, ReplaceRemoveInsertDeleteReturnMfcCounts)
{
    CString s(L"a-b-c");
    // Replace returns the number of replacements, not the new length. The inserted "--" is not
    // searched again; otherwise this would never end.
    EXPECT_EQ(2, s.Replace(L"-", L"--"));
    EXPECT_STREQ(L"a--b--c", s);
    // Empty or NULL search text matches nothing and leaves the string alone.
    EXPECT_EQ(0, s.Replace(L"", L"x"));
    EXPECT_EQ(0, s.Replace(static_cast<LPCTSTR>(NULL), L"x"));
    EXPECT_EQ(4, s.Replace(L'-', L'+'));
    EXPECT_STREQ(L"a++b++c", s);
    // Replacing a character with itself counts as no change, although one 'a' is present.
    EXPECT_EQ(0, s.Replace(L'a', L'a'));
    // A NULL replacement stands for empty text, so both "++" pairs are deleted.
    EXPECT_EQ(2, s.Replace(L"++", NULL));
    EXPECT_STREQ(L"abc", s);
    CString overlap(L"aaa");
    // Matches are taken from the left without overlap: the first two letters become b and the
    // third is left.
    EXPECT_EQ(1, overlap.Replace(L"aa", L"b"));
    EXPECT_STREQ(L"ba", overlap);

    CString banana(L"banana");
    EXPECT_EQ(3, banana.Remove(L'a'));
    EXPECT_STREQ(L"bnn", banana);

    CString ins(L"abcd");
    // Insert returns the new length, 4 + 1 = 5, unlike Replace and Remove, which return how many
    // changes they made.
    EXPECT_EQ(5, ins.Insert(2, L'X'));
    EXPECT_STREQ(L"abXcd", ins);
    // A negative index inserts at the front; an index past the end, as with 100 below, appends.
    EXPECT_EQ(7, ins.Insert(-3, L"YY"));
    EXPECT_STREQ(L"YYabXcd", ins);
    EXPECT_EQ(8, ins.Insert(100, L"Z"));
    EXPECT_STREQ(L"YYabXcdZ", ins);

    // Delete returns the remaining length. From index 4 a count of 10 is cut to the two characters
    // left, and index -1 is treated as 0. A start past the end or a negative count removes
    // nothing.
    struct
    {
        int index, count;
        const wchar_t* expected;
    } deletes[] = {{1, 2, L"adef"}, {4, 10, L"abcd"}, {-1, 1, L"bcdef"}, {10, 1, L"abcdef"}, {2, -4, L"abcdef"}};
    for (const auto& d : deletes)
    {
        CString del(L"abcdef");
        EXPECT_EQ(static_cast<int>(wcslen(d.expected)), del.Delete(d.index, d.count));
        EXPECT_STREQ(d.expected, del) << d.index << "," << d.count;
    }
}

TEST(CStringEdit, TrimFamily)
{
    CString s(L"  x y \t\n");
    EXPECT_STREQ(L"x y", s.Trim());
    EXPECT_STREQ(L"ab  ", CString(L"  ab  ").TrimLeft());
    EXPECT_STREQ(L"  ab", CString(L"  ab  ").TrimRight());
    EXPECT_STREQ(L"hi", CString(L"hi!!").TrimRight(L'!'));
    EXPECT_STREQ(L"a", CString(L"-=a=-").Trim(L"-="));
    // The set's order does not matter: '-' and '=' are both stripped until 'a' stops the scan, and
    // the right end is untouched.
    EXPECT_STREQ(L"a=-", CString(L"-=a=-").TrimLeft(L"=-"));
    EXPECT_STREQ(L"", CString(L"   ").Trim());
}

TEST(CStringEdit, CaseAndReverse)
{
    CString s(L"\x00E9t\x00E9 Ab");
    // These calls change s in place and return it, so each one works on the result of the one
    // before: the reversal starts from the lower-case text.
    EXPECT_STREQ(L"\x00C9T\x00C9 AB", s.MakeUpper());
    EXPECT_STREQ(L"\x00E9t\x00E9 ab", s.MakeLower());
    EXPECT_STREQ(L"ba \x00E9t\x00E9", s.MakeReverse());
}

TEST(CStringCompare, OrdinalAndCaseFolded)
{
    EXPECT_EQ(0, CString(L"Hello").CompareNoCase(L"hELLO"));
    EXPECT_LT(CString(L"a").CompareNoCase(L"B"), 0);
    // '_' is 0x5F, between 'Z' (0x5A) and 'a' (0x61). Folding to upper case would compare it with
    // 'A' (0x41) and turn the sign round.
    EXPECT_LT(CString(L"_").CompareNoCase(L"a"), 0); // folded to lower case, as _wcsicmp
    // Compare goes by character value, so 'a' (0x61) comes after 'B' (0x42), the opposite of
    // CompareNoCase above.
    EXPECT_GT(CString(L"a").Compare(L"B"), 0);
    EXPECT_EQ(0, CString(L"x").Compare(L"x"));
    EXPECT_LT(CString(L"ab").Compare(L"abc"), 0);
    EXPECT_EQ(0, CString(L"\x00C9").CompareNoCase(L"\x00E9"));

    CString a(L"apple"), b(L"banana");
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a == L"apple");
    EXPECT_TRUE(L"apple" == a);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a <= CString(L"apple"));
    EXPECT_TRUE(b >= L"apple");
}

TEST(CStringBasics, ConcatenationAndConversionOperator)
{
    // Evaluated from the left, so each + has a CString on one side; the narrow 'e' is widened on
    // the way in.
    CString s = L"a" + CString(L"b") + L'c' + CString(L"d") + 'e';
    EXPECT_STREQ(L"abcde", s);
    s += L"f";
    s += L'g';
    s += "h";
    s += CStringA("i");
    // The pointer refers to the string's own text and must not be used once s is changed, as
    // Empty() does below.
    LPCTSTR p = s;
    EXPECT_EQ(0, wcscmp(p, L"abcdefghi"));
    EXPECT_EQ(9, s.GetLength());
    EXPECT_FALSE(s.IsEmpty());
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(L"", s);
    EXPECT_STREQ(L"zzz", CString(L'z', 3));
    EXPECT_STREQ(L"ab", CString(L"abc", 2));
}

TEST(CStringBasics, GetAtThrowsOutsideTheString)
{
    CString s(L"ab");
    EXPECT_EQ(L'b', s.GetAt(1));
    EXPECT_EQ(L'\0', s[2]); // the terminator, as MFC allows
    // For a length of 2, reading is allowed at 0 to 2, so -1 and 3 are the nearest indexes that
    // must throw.
    for (int bad : {-1, 3})
    {
        try
        {
            s.GetAt(bad);
            ADD_FAILURE() << "no exception for " << bad;
        }
        catch (CInvalidArgException* e)
        {
            // MFC throws exceptions by pointer, so a handler that ends one has to Delete it.
            e->Delete();
        }
    }
    try
    {
        // Writing is stricter than reading: the length itself is refused, because a character
        // stored there would overwrite the terminator.
        s.SetAt(2, L'x');
        ADD_FAILURE() << "SetAt at the length";
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
    }
    s.SetAt(0, L'z');
    EXPECT_STREQ(L"zb", s);
}

TEST(CStringBuffer, GetBufferAndReleaseBuffer)
{
    CString s;
    LPTSTR p = s.GetBuffer(10);
    wcscpy(p, L"hello");
    // Without an argument the length is found by scanning for the terminator. Until this call the
    // string does not know what was written through p.
    s.ReleaseBuffer();
    EXPECT_EQ(5, s.GetLength());
    EXPECT_STREQ(L"hello", s);

    p = s.GetBuffer(20);
    EXPECT_EQ(0, wcsncmp(p, L"hello", 5)); // the content stays
    wcscpy(p, L"0123456789");
    // An explicit length wins over the terminator: ten digits were copied, three are kept.
    s.ReleaseBuffer(3);
    EXPECT_STREQ(L"012", s);

    // memcpy writes no terminator here. The ReleaseBuffer() scan relies on GetBufferSetLength
    // having ended the text at index 4.
    p = s.GetBufferSetLength(4);
    memcpy(p, L"wxyz", 4 * sizeof(wchar_t));
    s.ReleaseBuffer();
    EXPECT_STREQ(L"wxyz", s);

    CString text(L"abcdef");
    // Asking for less room than the text needs must not cut it.
    p = text.GetBuffer(2);
    EXPECT_EQ(0, wcscmp(p, L"abcdef"));
    text.ReleaseBuffer();
    EXPECT_STREQ(L"abcdef", text);

    // A Win32 call filling the buffer, the common use.
    CString dir;
    DWORD n = ::GetWindowsDirectoryW(dir.GetBuffer(MAX_PATH), MAX_PATH);
    dir.ReleaseBuffer();
    // On success the API returns the length without the terminator, the same count that
    // ReleaseBuffer() finds.
    EXPECT_EQ(static_cast<int>(n), dir.GetLength());
}

TEST(CStringBasics, SetAppendTruncateAndStorage)
{
    CString s;
    s.SetString(L"abcdef", 3);
    EXPECT_STREQ(L"abc", s);
    // The literal has 11 characters with its terminator, so taking all 20 would read past it; the
    // copy ends at index 3.
    s.Append(L"xyz\0hidden", 20); // stops at the terminator inside the length
    EXPECT_STREQ(L"abcxyz", s);
    s.Append(CString(L"!"));
    s.AppendChar(L'?');
    EXPECT_STREQ(L"abcxyz!?", s);
    s.Truncate(2);
    EXPECT_STREQ(L"ab", s);
    bool thrown = false;
    try
    {
        // Truncate can only shorten: 5 is more than the current length of 2.
        s.Truncate(5);
    }
    catch (CInvalidArgException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    // Changes the capacity and not the length or the text; FreeExtra() then gives the spare room
    // back.
    s.Preallocate(500);
    EXPECT_GE(s.GetAllocLength(), 500);
    EXPECT_STREQ(L"ab", s);
    s.FreeExtra();
    EXPECT_LT(s.GetAllocLength(), 500);
    s.SetString(NULL);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringBasics, EnvironmentAndSysString)
{
    CString name;
    // The process id keeps the name from matching a variable inherited from the parent, since the
    // first lookup must fail.
    name.Format(L"REELMILL_CORE_TEST_%lu", ::GetCurrentProcessId());
    CString value;
    EXPECT_FALSE(value.GetEnvironmentVariable(name));
    ASSERT_TRUE(::SetEnvironmentVariableW(name, L"some value"));
    EXPECT_TRUE(value.GetEnvironmentVariable(name));
    EXPECT_STREQ(L"some value", value);
    CStringA narrowValue;
    EXPECT_TRUE(narrowValue.GetEnvironmentVariable(CStringA(name)));
    EXPECT_STREQ("some value", narrowValue);
    ::SetEnvironmentVariableW(name, NULL);

    // The caller owns the returned BSTR and has to free it with SysFreeString.
    BSTR b = CString(L"bstr text").AllocSysString();
    EXPECT_EQ(9u, ::SysStringLen(b));
    EXPECT_STREQ(L"bstr text", b);
    ::SysFreeString(b);
    // A BSTR holds wide characters, so the narrow string is converted first.
    b = CStringA("narrow").AllocSysString();
    EXPECT_STREQ(L"narrow", b);
    ::SysFreeString(b);
}

TEST(CStringConversion, BetweenWidthsThroughTheAnsiCodePage)
{
    CStringA a("abc");
    CStringW w(a);
    EXPECT_STREQ(L"abc", w);
    CStringA back(w);
    EXPECT_STREQ("abc", back);

    CStringA accented(L"caf\x00E9");
    EXPECT_EQ(Acp(L"caf\x00E9"), std::string(accented.GetString()));
    CString wide("caf\xE9");
    EXPECT_EQ(Acp("caf\xE9"), std::wstring(wide.GetString()));

    CString assigned;
    assigned = "narrow";
    EXPECT_STREQ(L"narrow", assigned);
    CStringA fromWide;
    fromWide = L"wide";
    EXPECT_STREQ("wide", fromWide);
    // The length limits the source, so only "xy" is converted.
    EXPECT_STREQ(L"xy", CString("xyz", 2));
}

TEST(CStringResources, LoadStringFromAModule)
{
    // NULL gives the module of the running program, so the string table must be linked into the
    // test executable itself.
    HINSTANCE self = ::GetModuleHandleW(NULL);
    CString s;
    ASSERT_TRUE(s.LoadString(self, IDS_CORE_TEST_HELLO));
    EXPECT_STREQ(L"Hello from the string table", s);
    ASSERT_TRUE(s.LoadString(self, IDS_CORE_TEST_SECOND));
    EXPECT_STREQ(L"Second \x00E9", s);
    EXPECT_FALSE(s.LoadString(self, IDS_CORE_TEST_MISSING));

    CStringA a;
    ASSERT_TRUE(a.LoadString(self, IDS_CORE_TEST_HELLO));
    EXPECT_STREQ("Hello from the string table", a);
}

TEST(CStringResources, FindStringResourceHandleNamesTheModuleHoldingTheString)
{
    // Without an application the resource module and the instance are the program itself.
    HINSTANCE self = ::GetModuleHandleW(NULL);
    EXPECT_EQ(self, AfxFindStringResourceHandle(IDS_CORE_TEST_HELLO));
    EXPECT_EQ(self, AfxFindStringResourceHandle(IDS_CORE_TEST_SECOND));
    // String tables are stored in blocks of 16 ids. 119 shares the block 112 to 127 with 117 and
    // 118, so finding the block is not enough: the entry itself must hold text.
    EXPECT_EQ(NULL, AfxFindStringResourceHandle(IDS_CORE_TEST_MISSING));
    EXPECT_EQ(NULL, AfxFindStringResourceHandle(0xFFF0));
}

TEST(CStringResources, FormatMessageInserts)
{
    CString s;
    // The part between exclamation marks is a printf conversion; without it an insert is taken as
    // a string pointer, which 3 is not.
    s.FormatMessage(L"%1 has %2!d! items", L"List", 3);
    EXPECT_STREQ(L"List has 3 items", s);
}

} // namespace
