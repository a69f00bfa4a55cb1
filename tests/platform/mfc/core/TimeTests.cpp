// CTime, CTimeSpan and COleDateTime: fields, arithmetic, strftime-style and locale formatting.
#include "afxdisp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "StringResources.h"

namespace
{

// The rows are shared by the CTime and COleDateTime tests. For 5 March 2024 the day of the year is
// 31 + 29 + 5 = 65. Week 09 counts from the first Sunday (%U) and week 10 from the first Monday
// (%W), as 1 January was a Monday. The # flag drops leading zeros or selects the long form, and
// the unknown %q comes out unchanged.
struct FormatCase
{
    const wchar_t* format;
    const wchar_t* expected;
};

// Tuesday 2024-03-05 14:07:09, local time.
const FormatCase kFormats[] = {
    {L"%Y-%m-%d %H:%M:%S", L"2024-03-05 14:07:09"},
    {L"%#d/%#m/%y %#H:%#M", L"5/3/24 14:7"},
    {L"%a %A %b %B", L"Tue Tuesday Mar March"},
    {L"%c", L"03/05/24 14:07:09"},
    {L"%#c", L"Tuesday, March 5, 2024, 14:07:09"},
    {L"%x|%X", L"03/05/24|14:07:09"},
    {L"%#x", L"Tuesday, March 5, 2024"},
    {L"%j %p %I %w %U %W", L"065 PM 02 2 09 10"},
    {L"%F %T %D %R %e", L"2024-03-05 14:07:09 03/05/24 14:07  5"},
    {L"%G-W%V-%u", L"2024-W10-2"},
    {L"100%% %q", L"100% %q"},
};

TEST(CTimeTest, FieldsAndFormat)
{
    CTime t(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(2024, t.GetYear());
    EXPECT_EQ(3, t.GetMonth());
    EXPECT_EQ(5, t.GetDay());
    EXPECT_EQ(14, t.GetHour());
    EXPECT_EQ(7, t.GetMinute());
    EXPECT_EQ(9, t.GetSecond());
    // Counts from Sunday = 1, so Tuesday is 3, whereas %w counts from 0 and gives 2.
    EXPECT_EQ(3, t.GetDayOfWeek());
    for (const FormatCase& c : kFormats) EXPECT_STREQ(c.expected, t.Format(c.format)) << c.format;
    // The cast picks the overload that loads the format from the string table.
    EXPECT_STREQ(L"2024/03/05", t.Format(static_cast<UINT>(IDS_CORE_TEST_TIME)));
    // Formatted as UTC, so the result does not depend on the machine's time zone.
    EXPECT_STREQ(L"1970-01-01 00:00:00 +0000", CTime(0).FormatGmt(L"%Y-%m-%d %H:%M:%S %z"));
}

TEST(CTimeTest, InvalidFieldsThrow)
{
    // Each row breaks one field: year 1899, month 13, day 0, hour 24, minute 60, second -1.
    const int bad[][6] = {{1899, 1, 1, 0, 0, 0},  {2000, 13, 1, 0, 0, 0}, {2000, 1, 0, 0, 0, 0},
                          {2000, 1, 1, 24, 0, 0}, {2000, 1, 1, 0, 60, 0}, {2000, 1, 1, 0, 0, -1}};
    for (const auto& f : bad)
    {
        bool thrown = false;
        try
        {
            CTime t(f[0], f[1], f[2], f[3], f[4], f[5]);
        }
        catch (CInvalidArgException* e)
        {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << f[0] << "-" << f[1] << "-" << f[2] << " " << f[3] << ":" << f[4] << ":" << f[5];
    }
}

TEST(CTimeTest, ArithmeticAndSpans)
{
    CTime t(2024, 2, 28, 23, 0, 0);
    // One day on from 28 February 23:00 is the 29th, as 2024 is a leap year; 2:03:04 more passes
    // midnight into 1 March.
    CTime later = t + CTimeSpan(1, 2, 3, 4);
    EXPECT_STREQ(L"2024-03-01 01:03:04", later.Format(L"%Y-%m-%d %H:%M:%S"));
    CTimeSpan diff = later - t;
    EXPECT_EQ(1, diff.GetDays());
    EXPECT_EQ(2, diff.GetHours());
    // GetHours() gives what is left after whole days, 2, while the total is 24 + 2 = 26. In
    // seconds the span is 86400 + 7200 + 180 + 4 = 93784.
    EXPECT_EQ(26, diff.GetTotalHours());
    EXPECT_EQ(3, diff.GetMinutes());
    EXPECT_EQ(4, diff.GetSeconds());
    EXPECT_EQ(93784, diff.GetTotalSeconds());
    EXPECT_STREQ(L"1 days 02:03:04 %", diff.Format(L"%D days %H:%M:%S %%"));
    EXPECT_TRUE(later > t);
    EXPECT_TRUE(t < later);
    EXPECT_TRUE(later - diff == t);
    CTime moved = t;
    // A single argument is a number of seconds, so these 60 and the one minute below cancel out.
    moved += CTimeSpan(60);
    moved -= CTimeSpan(0, 0, 1, 0);
    EXPECT_EQ(t, moved);
}

TEST(CTimeTest, ConversionsAndCurrentTime)
{
    CTime now = CTime::GetCurrentTime();
    // The clock is read twice, so a small difference is allowed.
    EXPECT_LE(std::llabs(now.GetTime() - ::_time64(NULL)), 2);

    CTime t(2020, 1, 2, 3, 4, 5);
    SYSTEMTIME local;
    ASSERT_TRUE(t.GetAsSystemTime(local));
    EXPECT_EQ(2020, local.wYear);
    // SYSTEMTIME counts the days from Sunday = 0, unlike GetDayOfWeek().
    EXPECT_EQ(4, local.wDayOfWeek); // Thursday
    EXPECT_EQ(t, CTime(local));
    SYSTEMTIME utc;
    // A FILETIME is in UTC, so the local fields are converted first; without this step the result
    // would be off by the zone's offset.
    ASSERT_TRUE(::TzSpecificLocalTimeToSystemTime(NULL, &local, &utc));
    FILETIME ft;
    ASSERT_TRUE(::SystemTimeToFileTime(&utc, &ft));
    EXPECT_TRUE(CTime::IsValidFILETIME(ft));
    EXPECT_EQ(t, CTime(ft));

    // A DOS date packs the years since 1980 from bit 9, the month from bit 5 and the day below.
    // The time word stores seconds in steps of two, which is why the test uses 6 and not the 5
    // from above.
    WORD dosDate = static_cast<WORD>(((2020 - 1980) << 9) | (1 << 5) | 2);
    WORD dosTime = static_cast<WORD>((3 << 11) | (4 << 5) | (6 / 2));
    EXPECT_STREQ(L"2020-01-02 03:04:06", CTime(dosDate, dosTime).Format(L"%Y-%m-%d %H:%M:%S"));

    struct tm gmt, localTm;
    // One day and one hour after the epoch: 2 January 1970, 01:00 UTC. tm_year counts from 1900,
    // so it is 70.
    ASSERT_NE(nullptr, CTime(86400 + 3600).GetGmtTm(&gmt));
    EXPECT_EQ(70, gmt.tm_year);
    EXPECT_EQ(2, gmt.tm_mday);
    EXPECT_EQ(1, gmt.tm_hour);
    ASSERT_NE(nullptr, t.GetLocalTm(&localTm));
    EXPECT_EQ(3, localTm.tm_hour);

    SYSTEMTIME old = {1850, 1, 0, 1, 0, 0, 0, 0};
    // A SYSTEMTIME from 1850 gives time 0 and no exception, unlike bad fields passed to the
    // constructor.
    EXPECT_EQ(0, CTime(old).GetTime());
}

TEST(COleDateTimeTest, FieldsValueAndFormat)
{
    COleDateTime d(2024, 3, 5, 14, 7, 9);
    ASSERT_EQ(COleDateTime::valid, d.GetStatus());
    // m_dt counts days from 30 December 1899, with the time as a fraction: 14:07:09 is 50829 of
    // 86400 seconds.
    EXPECT_DOUBLE_EQ(45356 + (14 * 3600 + 7 * 60 + 9) / 86400.0, d.m_dt);
    EXPECT_EQ(2024, d.GetYear());
    EXPECT_EQ(3, d.GetMonth());
    EXPECT_EQ(5, d.GetDay());
    EXPECT_EQ(14, d.GetHour());
    EXPECT_EQ(7, d.GetMinute());
    EXPECT_EQ(9, d.GetSecond());
    EXPECT_EQ(3, d.GetDayOfWeek());
    EXPECT_EQ(65, d.GetDayOfYear());
    for (const FormatCase& c : kFormats)
    {
        if (wcschr(c.format, L'z') == NULL)
        {
            EXPECT_STREQ(c.expected, d.Format(c.format)) << c.format;
        }
    }
    // A fixed locale keeps the expected text from following the machine's default language.
    const LCID english = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
    EXPECT_STREQ(L"3/5/2024 2:07:09 PM", d.Format(0, english));
    EXPECT_STREQ(L"3/5/2024", d.Format(VAR_DATEVALUEONLY, english));
    EXPECT_STREQ(L"2:07:09 PM", d.Format(VAR_TIMEVALUEONLY, english));

    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    EXPECT_STREQ(L"", null.Format());
    // 2023 has no 29 February. Unlike CTime, the constructor does not throw; the status records
    // the failure, and callers have to check it.
    COleDateTime invalid(2023, 2, 29, 0, 0, 0);
    EXPECT_EQ(COleDateTime::invalid, invalid.GetStatus());
    EXPECT_STREQ(L"Invalid DateTime", invalid.Format(L"%Y"));
    EXPECT_EQ(AFX_OLE_DATETIME_ERROR, invalid.GetYear());
}

TEST(COleDateTimeTest, RangeAndDatesBeforeTheEpoch)
{
    // The rows sit on both sides of the limits, years 100 and 9999. 1900 is not a leap year
    // because it divides by 100 but not by 400; 2000 is one.
    struct
    {
        int y, m, d, h, mi, s;
        bool valid;
    } cases[] = {
        {100, 1, 1, 0, 0, 0, true},    {99, 12, 31, 0, 0, 0, false},  {9999, 12, 31, 23, 59, 59, true},
        {10000, 1, 1, 0, 0, 0, false}, {2024, 2, 29, 0, 0, 0, true},  {1900, 2, 29, 0, 0, 0, false},
        {2000, 2, 29, 0, 0, 0, true},  {2024, 4, 31, 0, 0, 0, false}, {2024, 1, 1, 24, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        COleDateTime d;
        int status = d.SetDateTime(c.y, c.m, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(c.valid ? COleDateTime::valid : COleDateTime::invalid, status) << c.y << "-" << c.m << "-" << c.d;
        if (c.valid)
        {
            EXPECT_EQ(c.y, d.GetYear());
            EXPECT_EQ(c.d, d.GetDay());
            EXPECT_EQ(c.s, d.GetSecond());
        }
    }
    EXPECT_DOUBLE_EQ(-657434.0, COleDateTime(100, 1, 1, 0, 0, 0).m_dt);

    COleDateTime early(1899, 12, 29, 6, 0, 0);
    // Before the epoch the whole part is the negative day and the fraction still counts forward
    // from midnight: day -1 and 6:00 (0.25) are stored as -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(-1.25, early.m_dt);
    EXPECT_EQ(29, early.GetDay());
    EXPECT_EQ(6, early.GetHour());
    EXPECT_EQ(6, early.GetDayOfWeek()); // a Friday
    COleDateTime epoch(1899, 12, 30, 0, 0, 0);
    EXPECT_TRUE(early < epoch);
    COleDateTimeSpan gap = epoch - early;
    // 6:00 to midnight is 18 hours, 0.75 days. Subtracting the raw values would give 1.25, so both
    // are first put on a linear scale.
    EXPECT_DOUBLE_EQ(0.75, gap.GetTotalDays());
    EXPECT_EQ(early, epoch - gap);
}

TEST(COleDateTimeTest, SpansAndComparisons)
{
    COleDateTime d(2024, 3, 5, 14, 7, 9);
    COleDateTime later = d + COleDateTimeSpan(1, 12, 0, 0);
    EXPECT_STREQ(L"2024-03-07 02:07:09", later.Format(L"%Y-%m-%d %H:%M:%S"));
    COleDateTimeSpan span = later - d;
    EXPECT_EQ(1, span.GetDays());
    EXPECT_EQ(12, span.GetHours());
    EXPECT_EQ(0, span.GetMinutes());
    // The total keeps the day, 24 + 12 = 36, while GetHours() above gives only the remaining 12.
    EXPECT_DOUBLE_EQ(36.0, span.GetTotalHours());
    EXPECT_STREQ(L"1 12:00:00", span.Format(L"%D %H:%M:%S"));
    EXPECT_TRUE(later > d);
    EXPECT_TRUE(d <= d);
    EXPECT_TRUE(d != later);
    later -= span;
    EXPECT_EQ(d, later);
    COleDateTime sum = d;
    sum += COleDateTimeSpan(0, 0, 0, 51);
    EXPECT_EQ(8, sum.GetMinute());
    // 9 + 51 seconds fill the minute exactly. A sum of doubles can fall just short of it, so the
    // fields must be rounded and not cut, or this would read 59.
    EXPECT_EQ(0, sum.GetSecond());
}

TEST(COleDateTimeTest, ParseConvertAndCurrentTime)
{
    const LCID english = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
    COleDateTime d;
    // US English puts the month first, so 3/5 is 5 March; another locale could read it as 3 May.
    ASSERT_TRUE(d.ParseDateTime(L"3/5/2024 14:07:09", 0, english));
    EXPECT_EQ(COleDateTime(2024, 3, 5, 14, 7, 9), d);
    ASSERT_TRUE(d.ParseDateTime(L"2024-12-25", 0, english));
    EXPECT_EQ(12, d.GetMonth());
    EXPECT_EQ(25, d.GetDay());
    EXPECT_FALSE(d.ParseDateTime(L"not a date", 0, english));
    // A failed parse also marks the object invalid, so the earlier date is not left looking
    // current.
    EXPECT_EQ(COleDateTime::invalid, d.GetStatus());

    // The day of the week is passed in as 0 and comes back as 3, so it is worked out from the
    // date. The 500 ms do not push the seconds up to 16.
    SYSTEMTIME st = {2021, 7, 0, 14, 9, 30, 15, 500};
    COleDateTime fromSystem(st);
    SYSTEMTIME back;
    ASSERT_TRUE(fromSystem.GetAsSystemTime(back));
    EXPECT_EQ(2021, back.wYear);
    EXPECT_EQ(3, back.wDayOfWeek); // Wednesday
    EXPECT_EQ(15, back.wSecond);

    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_DATE;
    // A VT_DATE variant holds the same kind of day count as m_dt, so the value is copied without
    // conversion.
    v.date = fromSystem.m_dt;
    EXPECT_EQ(fromSystem, COleDateTime(v));

    COleDateTime now = COleDateTime::GetCurrentTime();
    COleDateTime fromTime(CTime::GetCurrentTime().GetTime());
    // The two times come from separate clock reads, and CTime holds whole seconds, so up to two
    // seconds are allowed.
    EXPECT_LE(std::fabs((fromTime - now).GetTotalSeconds()), 2.0);
    EXPECT_EQ(CTime::GetCurrentTime().GetYear(), now.GetYear());
}

} // namespace
