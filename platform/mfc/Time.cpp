// CTime and CTimeSpan, and the strftime shared with COleDateTime.
#include "afx.h"

#include "TimeFormat.h"

namespace AfxTimeDetail
{

namespace
{

// Sunday comes first because tm_wday counts from it. The short names are the first three letters
// of these.
const wchar_t* const kDayNames[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                    L"Thursday", L"Friday", L"Saturday"};
const wchar_t* const kMonthNames[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                      L"July",    L"August",   L"September", L"October", L"November", L"December"};

// The digit count is a minimum width, never a cut: 7 at width 2 gives 07, while 2024 at width 2
// stays 2024.
void AppendNumber(CString& out, long long value, int digits, bool noPadding)
{
    CString text;
    if (noPadding)
        text.Format(L"%I64d", value);
    else
        text.Format(L"%0*I64d", digits, value);
    out += text;
}

// ISO 8601 week-based year and week number.
void IsoWeek(const struct tm& t, int* isoYear, int* week)
{
    int year = t.tm_year + 1900;
    int wdayMonday = (t.tm_wday + 6) % 7; // 0 = Monday
    // Weeks start on Monday, and week 1 is the one holding the year's first Thursday. Friday 1
    // January 2021 has tm_yday 0 and wdayMonday 4, so (0 - 4 + 10) / 7 = 0: the day belongs to the
    // year before.
    int w = (t.tm_yday - wdayMonday + 10) / 7;
    auto weeksInYear = [](int y)
    {
        auto p = [](int yy)
        {
            // The weekday of 31 December, with 0 for Sunday; p(2020) is 2510 % 7 = 4, a Thursday.
            return (yy + yy / 4 - yy / 100 + yy / 400) % 7;
        };
        // A year has 53 weeks when it ends on a Thursday (4) or begins on one, meaning the year
        // before ended on a Wednesday (3).
        return (p(y) == 4 || p(y - 1) == 3) ? 53 : 52;
    };
    if (w < 1)
    {
        // 1 January 2021 ends up here as week 53 of 2020.
        --year;
        w = weeksInYear(year);
    }
    else if (w > weeksInYear(year))
    {
        // Tuesday 31 December 2024 computes as week 53, but 2024 has 52, so it becomes week 1 of
        // 2025.
        ++year;
        w = 1;
    }
    *isoYear = year;
    *week = w;
}

} // namespace

// Walks the format once, copying plain text and expanding codes; composite codes such as %D or %T
// call this function again with a fixed format. Numeric fields are printed as they come, without a
// range check.
CString FormatTm(LPCTSTR pszFormat, const struct tm& t, bool bUtc)
{
    CString out;
    if (pszFormat == NULL) return out;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    // Out-of-range fields fall back to Sunday and January, so the name tables are never indexed
    // beyond their ends.
    int wday = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
    int mon = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
    for (const wchar_t* p = pszFormat; *p; ++p)
    {
        if (*p != L'%')
        {
            out += *p;
            continue;
        }
        ++p;
        bool alt = false;
        if (*p == L'#')
        {
            alt = true;
            ++p;
        }
        switch (*p)
        {
            // A format ending in % or %# stops here; going on would let the loop's ++p step past
            // the terminator.
            case 0: return out;
            case L'a': out.Append(kDayNames[wday], 3); break;
            case L'A': out += kDayNames[wday]; break;
            case L'b':
            case L'h': out.Append(kMonthNames[mon], 3); break;
            case L'B': out += kMonthNames[mon]; break;
            case L'c':
                out += alt ? FormatTm(L"%A, %B %#d, %Y, %H:%M:%S", t, bUtc) : FormatTm(L"%m/%d/%y %H:%M:%S", t, bUtc);
                break;
            case L'C': AppendNumber(out, (t.tm_year + 1900) / 100, 2, alt); break;
            case L'd': AppendNumber(out, t.tm_mday, 2, alt); break;
            case L'D': out += FormatTm(L"%m/%d/%y", t, bUtc); break;
            case L'e':
            {
                CString day;
                // Pads with a space instead of a zero: day 5 gives a space and 5, or just 5 with
                // the # flag.
                day.Format(alt ? L"%d" : L"%2d", t.tm_mday);
                out += day;
                break;
            }
            case L'F': out += FormatTm(L"%Y-%m-%d", t, bUtc); break;
            case L'g':
            case L'G':
            {
                int isoYear, week;
                IsoWeek(t, &isoYear, &week);
                // p still points at the code letter, which lets the two codes share the week
                // calculation.
                if (*p == L'g')
                    AppendNumber(out, isoYear % 100, 2, alt);
                else
                    AppendNumber(out, isoYear, 4, alt);
                break;
            }
            case L'H': AppendNumber(out, t.tm_hour, 2, alt); break;
            case L'I': AppendNumber(out, hour12, 2, alt); break;
            case L'j': AppendNumber(out, t.tm_yday + 1, 3, alt); break;
            case L'm': AppendNumber(out, t.tm_mon + 1, 2, alt); break;
            case L'M': AppendNumber(out, t.tm_min, 2, alt); break;
            case L'n': out += L'\n'; break;
            case L'p': out += t.tm_hour < 12 ? L"AM" : L"PM"; break;
            case L'r': out += FormatTm(L"%I:%M:%S %p", t, bUtc); break;
            case L'R': out += FormatTm(L"%H:%M", t, bUtc); break;
            case L'S': AppendNumber(out, t.tm_sec, 2, alt); break;
            case L't': out += L'\t'; break;
            case L'T': out += FormatTm(L"%H:%M:%S", t, bUtc); break;
            case L'u': AppendNumber(out, wday == 0 ? 7 : wday, 1, alt); break;
            // Weeks begin on Sunday and days before the first Sunday are week 0. In 2021, Friday 1
            // January gives (0 + 7 - 5) / 7 = 0 and Sunday 3 January gives (2 + 7 - 0) / 7 = 1.
            case L'U': AppendNumber(out, (t.tm_yday + 7 - wday) / 7, 2, alt); break;
            case L'V':
            {
                int isoYear, week;
                IsoWeek(t, &isoYear, &week);
                AppendNumber(out, week, 2, alt);
                break;
            }
            case L'w': AppendNumber(out, wday, 1, alt); break;
            // The same count with Monday as first day: (wday + 6) % 7 turns Monday into 0 and
            // Sunday into 6.
            case L'W': AppendNumber(out, (t.tm_yday + 7 - (wday + 6) % 7) / 7, 2, alt); break;
            case L'x': out += alt ? FormatTm(L"%A, %B %#d, %Y", t, bUtc) : FormatTm(L"%m/%d/%y", t, bUtc); break;
            case L'X': out += FormatTm(L"%H:%M:%S", t, bUtc); break;
            case L'y': AppendNumber(out, (t.tm_year + 1900) % 100, 2, alt); break;
            case L'Y': AppendNumber(out, t.tm_year + 1900, 4, alt); break;
            case L'z':
            case L'Z':
            {
                TIME_ZONE_INFORMATION tz;
                LONG bias = 0;
                CString name = L"UTC";
                if (!bUtc)
                {
                    DWORD mode = ::GetTimeZoneInformation(&tz);
                    bool daylight = t.tm_isdst > 0 && mode == TIME_ZONE_ID_DAYLIGHT;
                    // Windows states the bias as minutes to add to local time to reach UTC, so
                    // zones east of Greenwich are negative.
                    bias = tz.Bias + (daylight ? tz.DaylightBias : tz.StandardBias);
                    name = daylight ? tz.DaylightName : tz.StandardName;
                }
                if (*p == L'Z')
                {
                    out += name;
                }
                else
                {
                    // Flips the sign to the usual notation: a bias of -330 becomes 330 and prints
                    // as +0530. The sign is written apart so that hours and minutes are divided
                    // from a positive number.
                    LONG east = -bias;
                    CString offset;
                    offset.Format(L"%c%02ld%02ld", east < 0 ? L'-' : L'+', (east < 0 ? -east : east) / 60,
                                  (east < 0 ? -east : east) % 60);
                    out += offset;
                }
                break;
            }
            case L'%': out += L'%'; break;
            default:
                // Unknown codes are copied as they are.
                out += L'%';
                out += *p;
                break;
        }
    }
    return out;
}

long long DaysFromCivil(int year, int month, int day)
{
    // Howard Hinnant's days-from-civil, shifted from 1970-01-01 to 1899-12-30.
    long long y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // belongs to era -1.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    // Years run from March, which puts the leap day last. (153 * m + 2) / 5 counts the days before
    // month m: April (m = 1) gives 31. The day is not checked, so 31 April equals 1 May.
    long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1899-12-30, era 4 and doe 109511 give 584388 +
    // 109511 - 719468 + 25569 = 0.
    return era * 146097 + doe - 719468 + 25569;
}

void CivilFromDays(long long days, int* year, int* month, int* day)
{
    long long z = days - 25569 + 719468;
    // Rounds down for negative values too, which keeps doe between 0 and 146096.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    // Takes the leap days out of doe before dividing: 109511 gives (109511 - 75 + 2 - 0) / 365 =
    // 299.
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1;
    // Month 0 is March, so 10 and 11 are January and February of the next calendar year; the year
    // is raised for them below.
    long long m = mp + (mp < 10 ? 3 : -9);
    *year = static_cast<int>(y + (m <= 2 ? 1 : 0));
    *month = static_cast<int>(m);
    *day = static_cast<int>(d);
}

void SystemTimeFromTm(const struct tm& t, SYSTEMTIME& st)
{
    // struct tm counts years from 1900 and months from 0; both weekday fields take 0 as Sunday.
    st.wYear = static_cast<WORD>(t.tm_year + 1900);
    st.wMonth = static_cast<WORD>(t.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st.wDay = static_cast<WORD>(t.tm_mday);
    st.wHour = static_cast<WORD>(t.tm_hour);
    st.wMinute = static_cast<WORD>(t.tm_min);
    st.wSecond = static_cast<WORD>(t.tm_sec);
    st.wMilliseconds = 0;
}

} // namespace AfxTimeDetail

// ---------------------------------------------------------------------------------------------
// CTimeSpan
// ---------------------------------------------------------------------------------------------
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + static_cast<__time64_t>(24) * lDays)))
{
}

CString CTimeSpan::Format(LPCTSTR pFormat) const
{
    CString out;
    if (pFormat == NULL) return out;
    for (LPCTSTR p = pFormat; *p; ++p)
    {
        if (*p != _T('%'))
        {
            out += *p;
            continue;
        }
        ++p;
        CString part;
        switch (*p)
        {
            // A lone % at the end is dropped, and the scan must not run past the terminator.
            case 0: return out;
            case _T('D'): part.Format(_T("%I64d"), GetDays()); break;
            case _T('H'): part.Format(_T("%02ld"), GetHours()); break;
            case _T('M'): part.Format(_T("%02ld"), GetMinutes()); break;
            case _T('S'): part.Format(_T("%02ld"), GetSeconds()); break;
            case _T('%'): part = _T("%"); break;
            default:
                // Codes for dates are not known here: %Y comes out as the text %Y.
                part = _T("%");
                part += *p;
                break;
        }
        out += part;
    }
    return out;
}

CString CTimeSpan::Format(UINT nFormatID) const
{
    CString format;
    if (!format.LoadString(nFormatID)) AfxThrowInvalidArgException();
    return Format(format);
}

// ---------------------------------------------------------------------------------------------
// CTime
// ---------------------------------------------------------------------------------------------
CTime WINAPI CTime::GetCurrentTime() { return CTime(::_time64(NULL)); }

BOOL WINAPI CTime::IsValidFILETIME(const FILETIME& ft)
{
    FILETIME local;
    SYSTEMTIME st;
    // Makes the conversions of the FILETIME constructor without building a CTime. It does not test
    // the year, so a date before 1900 is valid here although the constructor turns it into the
    // epoch.
    return ::FileTimeToLocalFileTime(&ft, &local) && ::FileTimeToSystemTime(&local, &st);
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    // The day is tested only against 31; _mktime64 carries the excess over, so 31 April becomes 1
    // May.
    if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 || nMin < 0 ||
        nMin > 59 || nSec < 0 || nSec > 59)
        AfxThrowInvalidArgException();
    struct tm atm = {};
    atm.tm_sec = nSec;
    atm.tm_min = nMin;
    atm.tm_hour = nHour;
    atm.tm_mday = nDay;
    atm.tm_mon = nMonth - 1;
    atm.tm_year = nYear - 1900;
    // Positive means daylight time, 0 standard time, and a negative value lets the runtime decide.
    atm.tm_isdst = nDST;
    m_time = ::_mktime64(&atm);
    // Besides unusable fields this catches times before 1970, which pass the year test above but
    // have no _mktime64 value.
    if (m_time == -1) AfxThrowInvalidArgException();
}

CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
{
    struct tm atm = {};
    // DOS times pack two-second units in 5 bits, minutes in 6 and hours in 5: 0x6B2F gives 15 * 2
    // = 30 seconds, 25 minutes and 13 hours.
    atm.tm_sec = (wDosTime & 0x1F) * 2;
    atm.tm_min = (wDosTime >> 5) & 0x3F;
    atm.tm_hour = wDosTime >> 11;
    atm.tm_mday = wDosDate & 0x1F;
    atm.tm_mon = ((wDosDate >> 5) & 0x0F) - 1;
    // DOS years count from 1980 and struct tm from 1900: 0x526F holds year 41, month 3 and day 15,
    // so tm_year becomes 121, or 2021.
    atm.tm_year = (wDosDate >> 9) + 80;
    atm.tm_isdst = nDST;
    m_time = ::_mktime64(&atm);
    if (m_time == -1) AfxThrowInvalidArgException();
}

CTime::CTime(const SYSTEMTIME& st, int nDST) : m_time(0)
{
    // Before 1900 there is no CTime: such times read as the epoch, as MFC does.
    if (st.wYear >= 1900) *this = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST);
}

CTime::CTime(const FILETIME& ft, int nDST) : m_time(0)
{
    FILETIME local;
    SYSTEMTIME st;
    // File times are UTC while the constructor called next expects local fields, hence the
    // conversion first. Fractions of a second are lost.
    if (!::FileTimeToLocalFileTime(&ft, &local) || !::FileTimeToSystemTime(&local, &st)) AfxThrowInvalidArgException();
    *this = CTime(st, nDST);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    if (ptm == NULL) AfxThrowInvalidArgException();
    // The result is the caller's own buffer, or NULL when the time cannot be converted.
    return ::_gmtime64_s(ptm, &m_time) == 0 ? ptm : NULL;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    if (ptm == NULL) AfxThrowInvalidArgException();
    return ::_localtime64_s(ptm, &m_time) == 0 ? ptm : NULL;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm t;
    // On failure st is left untouched.
    if (GetLocalTm(&t) == NULL) return false;
    AfxTimeDetail::SystemTimeFromTm(t, st);
    return true;
}

int CTime::GetYear() const
{
    struct tm t;
    // The date getters report a failed conversion as 0, which is no valid month or day.
    return GetLocalTm(&t) != NULL ? t.tm_year + 1900 : 0;
}
int CTime::GetMonth() const
{
    struct tm t;
    return GetLocalTm(&t) != NULL ? t.tm_mon + 1 : 0;
}
int CTime::GetDay() const
{
    struct tm t;
    return GetLocalTm(&t) != NULL ? t.tm_mday : 0;
}
int CTime::GetHour() const
{
    struct tm t;
    // The clock getters use -1 for failure, since 0 is a real hour, minute or second.
    return GetLocalTm(&t) != NULL ? t.tm_hour : -1;
}
int CTime::GetMinute() const
{
    struct tm t;
    return GetLocalTm(&t) != NULL ? t.tm_min : -1;
}
int CTime::GetSecond() const
{
    struct tm t;
    return GetLocalTm(&t) != NULL ? t.tm_sec : -1;
}
int CTime::GetDayOfWeek() const
{
    struct tm t;
    // Counts from 1 for Sunday to 7 for Saturday, which leaves 0 free for failure.
    return GetLocalTm(&t) != NULL ? t.tm_wday + 1 : 0;
}

CString CTime::Format(LPCTSTR pszFormat) const
{
    struct tm t;
    if (pszFormat == NULL) return CString();
    // Unlike the getters, which return a fallback value, formatting throws for a time that cannot
    // be converted.
    if (GetLocalTm(&t) == NULL) AfxThrowInvalidArgException();
    return AfxTimeDetail::FormatTm(pszFormat, t, false);
}

CString CTime::FormatGmt(LPCTSTR pszFormat) const
{
    struct tm t;
    if (pszFormat == NULL) return CString();
    if (GetGmtTm(&t) == NULL) AfxThrowInvalidArgException();
    // Passing true along with UTC fields makes %z print +0000 and %Z print UTC.
    return AfxTimeDetail::FormatTm(pszFormat, t, true);
}

CString CTime::Format(UINT nFormatID) const
{
    CString format;
    if (!format.LoadString(nFormatID)) AfxThrowInvalidArgException();
    return Format(format);
}

CString CTime::FormatGmt(UINT nFormatID) const
{
    CString format;
    // A missing string resource throws; it does not pass for an empty format.
    if (!format.LoadString(nFormatID)) AfxThrowInvalidArgException();
    return FormatGmt(format);
}
