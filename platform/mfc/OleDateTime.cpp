// COleDateTime and COleDateTimeSpan.
#include "afxdisp.h"

#include <math.h>

#include "TimeFormat.h"

namespace
{

// Both limits are inclusive wherever they are tested, in Decode and in operator+.
const double kMinDate = -657434.0;     // 100-01-01
// 0.99999 of a day is 86399.136 seconds, which Decode rounds to 23:59:59, so a value at the limit
// does not roll over into the year 10000.
const double kMaxDate = 2958465.99999; // 9999-12-31 23:59:59

// A DATE before the epoch keeps its time of day as a positive fraction (-1.25 is
// 1899-12-29 06:00); these map it to a continuous day count and back.
double DoubleFromDate(DATE dt)
{
    if (dt >= 0) return dt;
    // For -1.25 the whole part is -1 and the rest -0.25; turning the rest round gives -0.75, a
    // quarter day after day -1.
    double whole = ceil(dt);
    return whole - (dt - whole);
}

DATE DateFromDouble(double d)
{
    if (d >= 0) return d;
    // The inverse needs floor, not ceil: -0.75 lies in day -1, a quarter day in, and so becomes
    // -1.25.
    double whole = floor(d);
    return whole + (whole - d);
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    // month must be 1 to 12, as it indexes the table unchecked; SetDateTime tests it first.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

CString InvalidText() { return CString(_T("Invalid DateTime")); }

} // namespace

// ---------------------------------------------------------------------------------------------
// COleDateTimeSpan
// ---------------------------------------------------------------------------------------------
void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    // The parts are summed without range checks, so 90 minutes simply count as 1.5 hours and
    // negative parts subtract. One day, 12 hours and 30 minutes give 1 + 12.5 / 24, about 1.5208.
    m_span = lDays + (nHours + (nMins + nSecs / 60.0) / 60.0) / 24.0;
    m_status = valid;
}

// Rounding to the nearest second removes the small errors of fractions of a day. The four getters
// split this one total, so their results fit together.
long long COleDateTimeSpan::TotalSeconds() const { return llround(m_span * 86400.0); }

LONG COleDateTimeSpan::GetDays() const { return static_cast<LONG>(TotalSeconds() / 86400); }
// 93784 seconds are 1 day 02:03:04: 93784 / 3600 is 26, and 26 % 24 leaves 2. Division truncates
// toward zero, so in a negative span each nonzero part is negative: -1.5 days give -1 and -12.
LONG COleDateTimeSpan::GetHours() const { return static_cast<LONG>(TotalSeconds() / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return static_cast<LONG>(TotalSeconds() / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return static_cast<LONG>(TotalSeconds() % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& span) const
{
    COleDateTimeSpan result(m_span + span.m_span);
    // Null outranks invalid: one null operand makes the sum null even when the other is invalid.
    if (m_status != valid || span.m_status != valid)
        result.m_status = m_status == null || span.m_status == null ? null : invalid;
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const
{
    if (m_status == null) return CString();
    if (m_status == invalid) return InvalidText();
    // Fractions of a second are rounded before formatting, so the text agrees with the getters.
    CTimeSpan whole(TotalSeconds());
    return whole.Format(pFormat);
}

// ---------------------------------------------------------------------------------------------
// COleDateTime
// ---------------------------------------------------------------------------------------------
COleDateTime WINAPI COleDateTime::GetCurrentTime() { return COleDateTime(::_time64(NULL)); }

// This and the next three constructors leave the work to the assignment operators, which set both
// value and status on each of their paths.
COleDateTime::COleDateTime(const VARIANT& varSrc) : m_dt(0), m_status(valid) { *this = varSrc; }

COleDateTime::COleDateTime(__time64_t timeSrc) : m_dt(0), m_status(valid) { *this = timeSrc; }

COleDateTime::COleDateTime(const SYSTEMTIME& systimeSrc) : m_dt(0), m_status(valid) { *this = systimeSrc; }

COleDateTime::COleDateTime(const FILETIME& filetimeSrc) : m_dt(0), m_status(valid) { *this = filetimeSrc; }

COleDateTime::COleDateTime(WORD wDosDate, WORD wDosTime) : m_dt(0), m_status(valid)
{
    // The date packs the year since 1980 in the top 7 bits, then 4 bits of month and 5 of day:
    // 0x5A21 is 2025-01-01. Seconds are stored in steps of two. A date of zero has month 0 and
    // ends up invalid through the checks in SetDateTime.
    SetDateTime((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11, (wDosTime >> 5) & 0x3F,
                (wDosTime & 0x1F) * 2);
}

COleDateTime& COleDateTime::operator=(const VARIANT& varSrc)
{
    if (varSrc.vt == VT_DATE)
    {
        // Taken over without a range check; Decode tests the range when the value is read.
        m_dt = varSrc.date;
        m_status = valid;
        return *this;
    }
    VARIANT converted;
    ::VariantInit(&converted);
    // The result goes to a separate variant, so the source is not changed despite the cast. A
    // failed conversion gives invalid, not null.
    if (SUCCEEDED(::VariantChangeType(&converted, const_cast<VARIANT*>(&varSrc), 0, VT_DATE)))
    {
        m_dt = converted.date;
        m_status = valid;
    }
    else
    {
        m_dt = 0;
        m_status = invalid;
    }
    ::VariantClear(&converted);
    return *this;
}

COleDateTime& COleDateTime::operator=(DATE dtSrc)
{
    m_dt = dtSrc;
    m_status = valid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const __time64_t& timeSrc)
{
    struct tm t;
    if (::_localtime64_s(&t, &timeSrc) != 0)
    {
        m_dt = 0;
        m_status = invalid;
        return *this;
    }
    // The stored value is local time. tm counts years from 1900 and months from 0.
    SetDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st)
{
    // The day of the week and the milliseconds are dropped.
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& filetimeSrc)
{
    FILETIME local;
    SYSTEMTIME st;
    // File times are UTC, so the shift to local time comes before the split into fields.
    if (::FileTimeToLocalFileTime(&filetimeSrc, &local) && ::FileTimeToSystemTime(&local, &st))
    {
        *this = st;
    }
    else
    {
        m_dt = 0;
        m_status = invalid;
    }
    return *this;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    // The order matters: the month is tested before DaysInMonth uses it as an index. 1900-02-29 is
    // refused, as 1900 is no leap year.
    if (nYear < 100 || nYear > 9999 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > DaysInMonth(nYear, nMonth) ||
        nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59)
    {
        m_dt = 0;
        m_status = invalid;
        return m_status;
    }
    // The system's conversion, so that values equal those of VarDateFromStr and the like.
    SYSTEMTIME st = {};
    // The checks above keep these casts from losing anything.
    st.wYear = static_cast<WORD>(nYear);
    st.wMonth = static_cast<WORD>(nMonth);
    st.wDay = static_cast<WORD>(nDay);
    st.wHour = static_cast<WORD>(nHour);
    st.wMinute = static_cast<WORD>(nMin);
    st.wSecond = static_cast<WORD>(nSec);
    DATE dt = 0;
    if (!::SystemTimeToVariantTime(&st, &dt))
    {
        m_dt = 0;
        m_status = invalid;
        return m_status;
    }
    m_dt = dt;
    m_status = valid;
    return m_status;
}

bool COleDateTime::Decode(struct tm* ptm) const
{
    if (m_status != valid || m_dt < kMinDate || m_dt > kMaxDate) return false;
    // Rounding comes before the split so that a carry reaches all fields: 1.999999 is day 2 at
    // 00:00:00, not day 1 with 60 seconds.
    long long total = llround(DoubleFromDate(m_dt) * 86400.0);
    // Division rounding down, so that the seconds left over are never negative. DATE -1.25 gives a
    // total of -64800, hence day -1 and 21600 seconds, which is 06:00.
    long long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    long long seconds = total - days * 86400;
    int year, month, day;
    AfxTimeDetail::CivilFromDays(days, &year, &month, &day);
    *ptm = tm();
    ptm->tm_year = year - 1900;
    ptm->tm_mon = month - 1;
    ptm->tm_mday = day;
    ptm->tm_hour = static_cast<int>(seconds / 3600);
    ptm->tm_min = static_cast<int>(seconds / 60 % 60);
    ptm->tm_sec = static_cast<int>(seconds % 60);
    // 1899-12-30 was a Saturday.
    ptm->tm_wday = static_cast<int>(((days + 6) % 7 + 7) % 7);
    // Both terms count from the same day zero, so 1 January gives 0; GetDayOfYear adds 1.
    ptm->tm_yday = static_cast<int>(days - AfxTimeDetail::DaysFromCivil(year, 1, 1));
    ptm->tm_isdst = 0;
    return true;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm t;
    // On failure st is left as it was.
    if (!Decode(&t)) return false;
    AfxTimeDetail::SystemTimeFromTm(t, st);
    return true;
}

int COleDateTime::GetYear() const
{
    struct tm t;
    return Decode(&t) ? t.tm_year + 1900 : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetMonth() const
{
    struct tm t;
    return Decode(&t) ? t.tm_mon + 1 : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDay() const
{
    struct tm t;
    return Decode(&t) ? t.tm_mday : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetHour() const
{
    struct tm t;
    return Decode(&t) ? t.tm_hour : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetMinute() const
{
    struct tm t;
    return Decode(&t) ? t.tm_min : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetSecond() const
{
    struct tm t;
    return Decode(&t) ? t.tm_sec : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDayOfWeek() const
{
    struct tm t;
    // Sunday is 1 and Saturday 7. Day 0 gives (0 + 6) % 7 = 6, a Saturday, hence 7.
    return Decode(&t) ? t.tm_wday + 1 : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDayOfYear() const
{
    struct tm t;
    return Decode(&t) ? t.tm_yday + 1 : AFX_OLE_DATETIME_ERROR;
}

bool COleDateTime::operator==(const COleDateTime& date) const
{
    if (m_status != date.m_status) return false;
    // Two null or two invalid values are equal whatever they hold. The conversion matters for day
    // 0, where -0.25 and 0.25 are the same moment.
    return m_status != valid || DoubleFromDate(m_dt) == DoubleFromDate(date.m_dt);
}

bool COleDateTime::operator<(const COleDateTime& date) const
{
    // Raw values would sort wrongly before the epoch: -1.75 is 18:00 and so later than -1.25,
    // 06:00 of the same day. Status plays no part here.
    return DoubleFromDate(m_dt) < DoubleFromDate(date.m_dt);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const
{
    COleDateTime result;
    if (m_status == null || dateSpan.GetStatus() == COleDateTimeSpan::null)
    {
        result.m_status = null;
        return result;
    }
    if (m_status != valid || dateSpan.GetStatus() != COleDateTimeSpan::valid)
    {
        result.m_status = invalid;
        return result;
    }
    // Adding half a day to -1.25 goes by -0.75 and -0.25 to -1.75, from 06:00 to 18:00 of the same
    // day.
    result.m_dt = DateFromDouble(DoubleFromDate(m_dt) + dateSpan.m_span);
    // A sum out of range keeps its value but is marked invalid.
    result.m_status = result.m_dt >= kMinDate && result.m_dt <= kMaxDate ? valid : invalid;
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const { return *this + (-dateSpan); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const
{
    // From -1.25 to 0.25 is 0.25 + 0.75, one day; the raw values would give 1.5.
    COleDateTimeSpan span(DoubleFromDate(m_dt) - DoubleFromDate(date.m_dt));
    if (m_status == null || date.m_status == null)
        span.SetStatus(COleDateTimeSpan::null);
    else if (m_status != valid || date.m_status != valid)
        span.SetStatus(COleDateTimeSpan::invalid);
    return span;
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid)
{
    if (lpszDate == NULL) AfxThrowInvalidArgException();
    DATE parsed = 0;
    HRESULT hr = ::VarDateFromStr(const_cast<LPOLESTR>(lpszDate), lcid, dwFlags, &parsed);
    if (FAILED(hr))
    {
        // Thrown before any member changes, so the object keeps its old value.
        if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
        // The value tells the two failures apart: -1 for a date out of range, 0 for other errors.
        m_dt = hr == DISP_E_OVERFLOW ? -1 : 0;
        m_status = invalid;
        return false;
    }
    m_dt = parsed;
    m_status = valid;
    return true;
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const
{
    if (m_status == null) return CString();
    if (m_status != valid) return InvalidText();
    BSTR text = NULL;
    if (FAILED(::VarBstrFromDate(m_dt, lcid, dwFlags, &text)) || text == NULL) return InvalidText();
    // The text is copied before the BSTR, which belongs to this method, is freed.
    CString result(text, static_cast<int>(::SysStringLen(text)));
    ::SysFreeString(text);
    return result;
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const
{
    // Null must be tested first, because Decode fails for it too and would lead to the invalid
    // text.
    if (m_status == null) return CString();
    struct tm t;
    if (!Decode(&t)) return InvalidText();
    return AfxTimeDetail::FormatTm(lpszFormat, t, false);
}

CString COleDateTime::Format(UINT nFormatID) const
{
    CString format;
    if (!format.LoadString(nFormatID)) AfxThrowInvalidArgException();
    return Format(format);
}
