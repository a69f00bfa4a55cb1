// Internal: strftime with Microsoft's conventions in the "C" locale, shared by CTime and
// COleDateTime so that both format alike whatever the C runtime underneath.
#pragma once

#include "afx.h"

namespace AfxTimeDetail
{

// Codes: a A b B c C d D e F g G h H I j m M n p r R S t T u U V w W x X y Y z Z %.
// The '#' flag drops leading zeros of numbers and selects the long forms of %c and %x.
// bUtc selects the UTC names for %z/%Z.
CString FormatTm(LPCTSTR pszFormat, const struct tm& t, bool bUtc);

// Days since 1899-12-30 of a proleptic Gregorian date (the OLE automation epoch).
long long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long long days, int* year, int* month, int* day);

// The fields of a broken-down time as a SYSTEMTIME (no milliseconds).
void SystemTimeFromTm(const struct tm& t, SYSTEMTIME& st);

} // namespace AfxTimeDetail
