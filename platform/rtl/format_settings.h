#pragma once

// Number and date formats for texts made by the formatter of platform/rtl.
//
// Two sets exist: the invariant set (decimal point ".", thousands separator ",",
// English names), used for every text inside files, and the user set, the few
// texts shown in the user's locale (thousands separators of "%n", short and long
// date and time). The user set is process-wide and starts out invariant; a
// program fills it from the system locale at start-up, tests set what they need.

#include <QChar>
#include <QString>
#include <QStringList>

class QLocale;

namespace korvex::rtl {

struct TFormatSettings {
    QChar DecimalSeparator = u'.';
    // A null QChar means "no thousands separator".
    QChar ThousandSeparator = u',';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    // Date and time patterns in the FormatDateTime syntax.
    QString ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // January first / Sunday first; always 12 and 7 entries.
    QStringList ShortMonthNames;
    QStringList LongMonthNames;
    QStringList ShortDayNames;
    QStringList LongDayNames;

    // The invariant set (English names, "." and ",").
    static TFormatSettings Invariant();
};

// The invariant settings, one shared constant object.
const TFormatSettings& InvariantFormatSettings();

// A copy of the current user settings (thread-safe).
TFormatSettings UserFormatSettings();
// Replaces the user settings for the whole process (thread-safe).
void SetUserFormatSettings(const TFormatSettings& Settings);

// The settings of a Qt locale: separators, date and time patterns converted to
// the FormatDateTime syntax, month and day names.
TFormatSettings FormatSettingsFromLocale(const QLocale& Locale);

// What a program sets at start-up: the system locale's settings with the
// decimal separator fixed to "." and the date separator to "-", so that
// numbers and dates inside files never depend on the user's locale.
TFormatSettings StartupFormatSettings(const QLocale& Locale);

// Sets the user settings for its lifetime and restores the previous ones
// (for tests).
class TScopedUserFormatSettings {
public:
    explicit TScopedUserFormatSettings(const TFormatSettings& Settings);
    ~TScopedUserFormatSettings();
    TScopedUserFormatSettings(const TScopedUserFormatSettings&) = delete;
    TScopedUserFormatSettings& operator=(const TScopedUserFormatSettings&) = delete;

private:
    TFormatSettings FSaved;
};

} // namespace korvex::rtl
