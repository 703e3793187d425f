#include "platform/rtl/datetime.h"

#include "platform/rtl/format.h"
#include "platform/rtl/rounding.h"

#include <QDateTime>

#include <cmath>

namespace korvex::rtl {

namespace {

constexpr int DaysPer400Years = 146097;
constexpr int DaysPer100Years = 36524;
constexpr int DaysPer4Years = 1461;
// Days of 0001-01-01 .. 9999-12-31 counted from 0001-01-01 = 1.
constexpr int MaxDayNumber = 3652059;

constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// A TDateTime as a day number (0001-01-01 = 1) and milliseconds of the day.
struct TTimeStamp {
    int Date = 0;
    int Time = 0;
};

bool ToTimeStamp(TDateTime dt, TTimeStamp& ts) {
    if (!std::isfinite(dt))
        return false;
    const double days = std::trunc(dt);
    if (days < 1.0 - DateDelta - 1 || days > MaxDayNumber - DateDelta)
        return false;
    int date = int(days) + DateDelta;
    int64_t ms = RoundInt64(std::fabs(dt - days) * MSecsPerDay);
    // A time that rounds up to midnight belongs to the next day (the time of
    // day counts forward from the date also before 1899-12-30).
    if (ms >= int64_t(MSecsPerDay)) {
        ms -= int64_t(MSecsPerDay);
        ++date;
    }
    if (date < 1 || date > MaxDayNumber)
        return false;
    ts.Date = date;
    ts.Time = int(ms);
    return true;
}

// Whole days and time of day into one TDateTime (before 1899-12-30 the time
// of day is subtracted, so that the fraction keeps counting forward in time).
TDateTime Combine(TDateTime date, TDateTime time) {
    return date < 0 ? date - time : date + time;
}

void DayNumberToDate(int dayNumber, int& year, int& month, int& day) {
    int t = dayNumber - 1;
    int y = 1;
    y += 400 * (t / DaysPer400Years);
    t %= DaysPer400Years;
    int i = t / DaysPer100Years;
    int d = t % DaysPer100Years;
    if (i == 4) {
        --i;
        d += DaysPer100Years;
    }
    y += i * 100;
    y += 4 * (d / DaysPer4Years);
    d %= DaysPer4Years;
    i = d / 365;
    d %= 365;
    if (i == 4) {
        --i;
        d += 365;
    }
    y += i;
    const int leap = IsLeapYear(y) ? 1 : 0;
    int m = 0;
    while (d >= kMonthDays[leap][m]) {
        d -= kMonthDays[leap][m];
        ++m;
    }
    year = y;
    month = m + 1;
    day = d + 1;
}

} // namespace

bool IsLeapYear(int Year) {
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int DaysInMonth(int Year, int Month) {
    if (Month < 1 || Month > 12)
        return 0;
    return kMonthDays[IsLeapYear(Year) ? 1 : 0][Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result) {
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 ||
        Day > DaysInMonth(Year, Month))
        return false;
    const int leap = IsLeapYear(Year) ? 1 : 0;
    for (int m = 0; m < Month - 1; ++m)
        Day += kMonthDays[leap][m];
    const int y = Year - 1;
    Result = double(y * 365 + y / 4 - y / 100 + y / 400 + Day - DateDelta);
    return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result) {
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 ||
        MSec > 999)
        return false;
    Result = (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
    TDateTime r = 0;
    if (!TryEncodeDate(Year, Month, Day, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
    TDateTime r = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, r))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec) {
    return Combine(EncodeDate(Year, Month, Day), EncodeTime(Hour, Min, Sec, MSec));
}

bool DecodeDate(TDateTime DateTime, int& Year, int& Month, int& Day) {
    TTimeStamp ts;
    if (!ToTimeStamp(DateTime, ts)) {
        Year = Month = Day = 0;
        return false;
    }
    DayNumberToDate(ts.Date, Year, Month, Day);
    return true;
}

bool DecodeTime(TDateTime DateTime, int& Hour, int& Min, int& Sec, int& MSec) {
    TTimeStamp ts;
    const bool ok = ToTimeStamp(DateTime, ts);
    const int t = ok ? ts.Time : 0;
    Hour = t / 3600000;
    Min = t / 60000 % 60;
    Sec = t / 1000 % 60;
    MSec = t % 1000;
    return ok;
}

bool DecodeDateTime(TDateTime DateTime, int& Year, int& Month, int& Day, int& Hour, int& Min,
                    int& Sec, int& MSec) {
    const bool ok = DecodeDate(DateTime, Year, Month, Day);
    DecodeTime(DateTime, Hour, Min, Sec, MSec);
    return ok;
}

int DayOfWeek(TDateTime DateTime) {
    TTimeStamp ts;
    if (!ToTimeStamp(DateTime, ts))
        return 0;
    return ts.Date % 7 + 1;
}

TDateTime DateOf(TDateTime DateTime) {
    return std::trunc(DateTime);
}

TDateTime TimeOf(TDateTime DateTime) {
    return std::fabs(DateTime - std::trunc(DateTime));
}

TDateTime QDateTimeToDateTime(const QDateTime& DateTime) {
    if (!DateTime.isValid())
        return 0;
    const QDateTime local = DateTime.toLocalTime();
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    const double days = double(local.date().toJulianDay() - base);
    return Combine(days, local.time().msecsSinceStartOfDay() / MSecsPerDay);
}

QDateTime DateTimeToQDateTime(TDateTime DateTime) {
    int y, m, d, h, n, s, z;
    if (!DecodeDateTime(DateTime, y, m, d, h, n, s, z))
        return QDateTime();
    return QDateTime(QDate(y, m, d), QTime(h, n, s, z));
}

TDateTime Now() {
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

TDateTime Date() {
    return std::trunc(Now());
}

TDateTime Time() {
    return TimeOf(Now());
}

int64_t DateTimeToUnix(TDateTime DateTime) {
    return RoundInt64((static_cast<long double>(DateTime) - UnixDateDelta) * SecsPerDay);
}

TDateTime UnixToDateTime(int64_t Seconds) {
    return double(Seconds) / SecsPerDay + UnixDateDelta;
}

// ---------------------------------------------------------------------------
// FormatDateTime

namespace {

struct TParts {
    int Year, Month, Day, Hour, Min, Sec, MSec, WeekDay;
    bool Midnight;
};

QString ZeroPad(int v, int width) {
    QString s = QString::number(v);
    return s.size() < width ? QString(width - s.size(), u'0') + s : s;
}

QString Two(int v) {
    return ZeroPad(v, 2);
}

QString Name(const QStringList& names, int index) {
    return index >= 0 && index < names.size() ? names[index] : QString();
}

// True when the pattern (outside quotes) asks for a 12-hour clock.
bool HasAmPm(const QString& p) {
    QChar quote;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c.toUpper() == u'A') {
            const QStringView rest = QStringView(p).mid(i);
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive) ||
                rest.startsWith(u"a/p", Qt::CaseInsensitive) ||
                rest.startsWith(u"ampm", Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

void Append(QString& out, const QString& p, const TParts& t, const TFormatSettings& fs, int depth) {
    // Patterns of the settings may refer to each other ("c" holds "ddddd"):
    // a bounded depth keeps a pattern that refers to itself from looping.
    if (depth > 3)
        return;
    const bool twelve = HasAmPm(p);
    QChar last; // the last pattern letter, for "m" after "h"
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = p[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = p.indexOf(c, i + 1);
            out += p.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        QChar token = c.toUpper();
        qsizetype count = 1;
        while (i + count < n && p[i + count].toUpper() == token)
            ++count;
        if (token.isLetter()) {
            if (token == u'M' && last == u'H')
                token = u'N';
            last = token;
        }
        switch (token.unicode()) {
        case u'Y':
            out += count <= 2 ? Two(t.Year % 100) : ZeroPad(t.Year, 4);
            break;
        case u'M':
            if (count <= 2)
                out += count == 1 ? QString::number(t.Month) : Two(t.Month);
            else
                out += Name(count == 3 ? fs.ShortMonthNames : fs.LongMonthNames, t.Month - 1);
            break;
        case u'D':
            if (count <= 2)
                out += count == 1 ? QString::number(t.Day) : Two(t.Day);
            else if (count <= 4)
                out += Name(count == 3 ? fs.ShortDayNames : fs.LongDayNames, t.WeekDay - 1);
            else
                Append(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, t, fs, depth + 1);
            break;
        case u'H': {
            int h = t.Hour;
            if (twelve) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += count == 1 ? QString::number(h) : Two(h);
            break;
        }
        case u'N':
            out += count == 1 ? QString::number(t.Min) : Two(t.Min);
            break;
        case u'S':
            out += count == 1 ? QString::number(t.Sec) : Two(t.Sec);
            break;
        case u'Z':
            out += count == 1 ? QString::number(t.MSec) : ZeroPad(t.MSec, 3);
            break;
        case u'T':
            Append(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, t, fs, depth + 1);
            break;
        case u'C':
            Append(out, fs.ShortDateFormat, t, fs, depth + 1);
            if (!t.Midnight) {
                out += u' ';
                Append(out, fs.LongTimeFormat, t, fs, depth + 1);
            }
            break;
        case u'A': {
            const QStringView rest = QStringView(p).mid(i);
            const bool pm = t.Hour >= 12;
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                const QString s = pm ? QStringLiteral("pm") : QStringLiteral("am");
                out += rest[0].isUpper() ? s.toUpper() : s;
                i += 5;
                continue;
            }
            if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                const QString s = pm ? QStringLiteral("p") : QStringLiteral("a");
                out += rest[0].isUpper() ? s.toUpper() : s;
                i += 3;
                continue;
            }
            if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                out += pm ? fs.TimePMString : fs.TimeAMString;
                i += 4;
                continue;
            }
            out += c;
            i += 1;
            continue;
        }
        case u'/':
            out += QString(count, fs.DateSeparator);
            break;
        case u':':
            out += QString(count, fs.TimeSeparator);
            break;
        default:
            out += p.mid(i, count);
            break;
        }
        i += count;
    }
}

} // namespace

QString FormatDateTime(const QString& Pattern, TDateTime DateTime) {
    return FormatDateTime(Pattern, DateTime, UserFormatSettings());
}

QString FormatDateTime(const QString& Pattern, TDateTime DateTime,
                       const TFormatSettings& Settings) {
    TParts t{};
    DecodeDateTime(DateTime, t.Year, t.Month, t.Day, t.Hour, t.Min, t.Sec, t.MSec);
    t.WeekDay = DayOfWeek(DateTime);
    t.Midnight = t.Hour == 0 && t.Min == 0 && t.Sec == 0 && t.MSec == 0;
    QString out;
    Append(out, Pattern.isEmpty() ? QStringLiteral("c") : Pattern, t, Settings, 0);
    return out;
}

QString DateToStr(TDateTime DateTime) {
    return FormatDateTime(QStringLiteral("ddddd"), DateTime);
}

QString TimeToStr(TDateTime DateTime) {
    return FormatDateTime(QStringLiteral("tt"), DateTime);
}

QString DateTimeToStr(TDateTime DateTime) {
    return FormatDateTime(QStringLiteral("c"), DateTime);
}

} // namespace korvex::rtl
