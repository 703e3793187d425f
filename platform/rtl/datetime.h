#pragma once

// TDateTime: days since 1899-12-30 00:00 as a double; the fraction is the time
// of day (negative values count back, with the time of day as a positive
// fraction after the minus sign, as in the Delphi runtime). Local time unless
// named otherwise.

#include "platform/rtl/format_settings.h"

#include <QString>

#include <cstdint>

class QDateTime;

namespace korvex::rtl {

using TDateTime = double;

// Days between 0001-01-01 and 1899-12-30.
inline constexpr int DateDelta = 693594;
// TDateTime of 1970-01-01 00:00.
inline constexpr double UnixDateDelta = 25569.0;
inline constexpr double HoursPerDay = 24.0;
inline constexpr double MinsPerDay = 24.0 * 60.0;
inline constexpr double SecsPerDay = 24.0 * 60.0 * 60.0;
inline constexpr double MSecsPerDay = SecsPerDay * 1000.0;

bool IsLeapYear(int Year);
// 28..31; 0 for a month outside 1..12.
int DaysInMonth(int Year, int Month);

// Year 1..9999, Month 1..12, Day 1..DaysInMonth.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
// Hour 0..23, Min 0..59, Sec 0..59, MSec 0..999.
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result);
// As the Try forms; raise EConvertError on an invalid date or time.
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);

// Decoding rounds to whole milliseconds first (a value 0.4 ms before midnight
// belongs to the next day). A value outside the years 1..9999 or not finite
// decodes to zeros and gives false.
bool DecodeDate(TDateTime DateTime, int& Year, int& Month, int& Day);
bool DecodeTime(TDateTime DateTime, int& Hour, int& Min, int& Sec, int& MSec);
bool DecodeDateTime(TDateTime DateTime, int& Year, int& Month, int& Day, int& Hour, int& Min,
                    int& Sec, int& MSec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime DateTime);

// The whole days and the time of day (fraction) of a TDateTime.
TDateTime DateOf(TDateTime DateTime);
TDateTime TimeOf(TDateTime DateTime);

// The current local date and time, today at 00:00, and the current time of day.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Seconds since 1970-01-01 00:00, both taken in the same time frame.
int64_t DateTimeToUnix(TDateTime DateTime);
TDateTime UnixToDateTime(int64_t Seconds);
// Between Qt's local date and time and TDateTime (millisecond resolution).
TDateTime QDateTimeToDateTime(const QDateTime& DateTime);
QDateTime DateTimeToQDateTime(TDateTime DateTime);

// FormatDateTime patterns: y yy yyyy, m mm mmm mmmm (minutes when the last
// letter before was h), d dd ddd dddd, ddddd (short date), dddddd (long date), c (short
// date and long time, the time left out at midnight), h hh, n nn, s ss, z zzz,
// t (short time), tt (long time), am/pm a/p ampm, '/' (date separator), ':'
// (time separator), "..." and '...' literals; other characters are copied.
QString FormatDateTime(const QString& Pattern, TDateTime DateTime);
QString FormatDateTime(const QString& Pattern, TDateTime DateTime, const TFormatSettings& Settings);

// Short date, long time, and "c" of the user settings.
QString DateToStr(TDateTime DateTime);
QString TimeToStr(TDateTime DateTime);
QString DateTimeToStr(TDateTime DateTime);

} // namespace korvex::rtl
