#include "platform/rtl/datetime.h"

#include <QDateTime>

namespace korvex::rtl {

bool IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }
int DaysInMonth(int, int) { return 0; }
bool TryEncodeDate(int, int, int, TDateTime&) { return false; }
bool TryEncodeTime(int, int, int, int, TDateTime&) { return false; }
TDateTime EncodeDate(int, int, int) { return 0; }
TDateTime EncodeTime(int, int, int, int) { return 0; }
TDateTime EncodeDateTime(int, int, int, int, int, int, int) { return 0; }
bool DecodeDate(TDateTime, int&, int&, int&) { return false; }
bool DecodeTime(TDateTime, int&, int&, int&, int&) { return false; }
bool DecodeDateTime(TDateTime, int&, int&, int&, int&, int&, int&, int&) { return false; }
int DayOfWeek(TDateTime) { return 1; }
TDateTime DateOf(TDateTime) { return 0; }
TDateTime TimeOf(TDateTime) { return 0; }
TDateTime Now() { return 0; }
TDateTime Date() { return 0; }
TDateTime Time() { return 0; }
int64_t DateTimeToUnix(TDateTime) { return 0; }
TDateTime UnixToDateTime(int64_t) { return 0; }
TDateTime QDateTimeToDateTime(const QDateTime&) { return 0; }
QDateTime DateTimeToQDateTime(TDateTime) { return {}; }
QString FormatDateTime(const QString& Pattern, TDateTime DateTime) {
    return FormatDateTime(Pattern, DateTime, UserFormatSettings());
}
QString FormatDateTime(const QString&, TDateTime, const TFormatSettings&) { return {}; }
QString DateToStr(TDateTime) { return {}; }
QString TimeToStr(TDateTime) { return {}; }
QString DateTimeToStr(TDateTime) { return {}; }

} // namespace korvex::rtl
