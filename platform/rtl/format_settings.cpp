#include "platform/rtl/format_settings.h"

#include <QLocale>

#include <mutex>

namespace korvex::rtl {

namespace {

// Guards the user settings: any thread may format a text at any time.
std::mutex& UserMutex() {
    static std::mutex m;
    return m;
}

TFormatSettings& UserSettings() {
    static TFormatSettings s = TFormatSettings::Invariant();
    return s;
}

// A Qt date/time pattern (CLDR style) in the FormatDateTime syntax: "M" month,
// "m" minutes, "AP" am/pm become "m", "n" and "ampm".
QString FromQtPattern(const QString& p) {
    QString out;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        qsizetype n = 1;
        while (i + n < p.size() && p[i + n] == c)
            ++n;
        if (c == u'\'') {
            // Qt quotes literals with '...' and writes a quote as ''.
            qsizetype j = i + 1;
            QString lit;
            while (j < p.size()) {
                if (p[j] == u'\'') {
                    if (j + 1 < p.size() && p[j + 1] == u'\'') {
                        lit += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                lit += p[j++];
            }
            out += u'"' + lit + u'"';
            i = j + 1;
            continue;
        }
        if (c == u'M')
            out += QString(n, u'm');
        else if (c == u'm')
            out += QString(n, u'n');
        else if (c == u'H')
            out += QString(n > 2 ? 2 : n, u'h');
        else if (c == u'a' || c == u'A') {
            // "AP", "ap", "A" or "a": the locale's AM/PM text
            out += QStringLiteral("ampm");
            if (i + n < p.size() && (p[i + n] == u'p' || p[i + n] == u'P'))
                ++n;
        } else if (c == u'd' && n >= 3)
            out += QString(n == 3 ? 3 : 4, u'd');
        else if (c == u't')
            ; // time-zone names have no FormatDateTime form
        else
            out += QString(n, c);
        i += n;
    }
    return out.trimmed();
}

} // namespace

TFormatSettings TFormatSettings::Invariant() {
    TFormatSettings s;
    s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return s;
}

const TFormatSettings& InvariantFormatSettings() {
    static const TFormatSettings s = TFormatSettings::Invariant();
    return s;
}

TFormatSettings UserFormatSettings() {
    std::lock_guard lock(UserMutex());
    return UserSettings();
}

void SetUserFormatSettings(const TFormatSettings& Settings) {
    std::lock_guard lock(UserMutex());
    UserSettings() = Settings;
}

TFormatSettings FormatSettingsFromLocale(const QLocale& Locale) {
    TFormatSettings s = TFormatSettings::Invariant();
    const QString dec = Locale.decimalPoint();
    const QString group = Locale.groupSeparator();
    s.DecimalSeparator = dec.isEmpty() ? QChar(u'.') : dec[0];
    s.ThousandSeparator = group.isEmpty() ? QChar() : group[0];
    s.ShortDateFormat = FromQtPattern(Locale.dateFormat(QLocale::ShortFormat));
    s.LongDateFormat = FromQtPattern(Locale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = FromQtPattern(Locale.timeFormat(QLocale::ShortFormat));
    s.LongTimeFormat = FromQtPattern(Locale.timeFormat(QLocale::LongFormat));
    // The separators are the first punctuation characters of the short
    // patterns (a pattern with none, such as "d MMM yyyy", keeps the default).
    auto firstPunct = [](const QString& pattern, QChar& sep) {
        for (QChar c : pattern) {
            if (c.isPunct() && c != u'\'') {
                sep = c;
                return true;
            }
        }
        return false;
    };
    // As in the Delphi runtime, the short date pattern writes its separator as
    // "/", which stands for DateSeparator.
    if (firstPunct(Locale.dateFormat(QLocale::ShortFormat), s.DateSeparator))
        s.ShortDateFormat.replace(s.DateSeparator, u'/');
    firstPunct(Locale.timeFormat(QLocale::ShortFormat), s.TimeSeparator);
    if (!Locale.amText().isEmpty())
        s.TimeAMString = Locale.amText();
    if (!Locale.pmText().isEmpty())
        s.TimePMString = Locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames[m - 1] = Locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames[m - 1] = Locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts Monday = 1 .. Sunday = 7
        s.ShortDayNames[d] = Locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames[d] = Locale.dayName(qtDay, QLocale::LongFormat);
    }
    return s;
}

TFormatSettings StartupFormatSettings(const QLocale& Locale) {
    TFormatSettings s = FormatSettingsFromLocale(Locale);
    s.DecimalSeparator = u'.';
    // A locale whose thousands separator is the point would make "1.234.5" of
    // 1234.5: such a locale groups with the comma instead.
    if (s.ThousandSeparator == u'.')
        s.ThousandSeparator = u',';
    s.DateSeparator = u'-';
    return s;
}

TScopedUserFormatSettings::TScopedUserFormatSettings(const TFormatSettings& Settings)
    : FSaved(UserFormatSettings()) {
    SetUserFormatSettings(Settings);
}

TScopedUserFormatSettings::~TScopedUserFormatSettings() {
    SetUserFormatSettings(FSaved);
}

} // namespace korvex::rtl
