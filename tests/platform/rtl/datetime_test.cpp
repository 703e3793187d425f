#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include <array>

#include <cmath>
#include <limits>

using namespace korvex::rtl;

TEST(DateTime, EncodeTable) {
    struct {
        const char* Name;
        int Y, M, D;
        bool Ok;
        double Expected;
    } const rows[] = {
        {"the epoch", 1899, 12, 30, true, 0},
        {"1900-01-01", 1900, 1, 1, true, 2},
        {"Unix epoch", 1970, 1, 1, true, 25569},
        {"2000-01-01", 2000, 1, 1, true, 36526},
        {"a 2026 date", 2026, 3, 7, true, 46088},
        {"the last day", 9999, 12, 31, true, 2958465},
        {"the first day", 1, 1, 1, true, -693593},
        {"leap day", 2024, 2, 29, true, 45351},
        {"no leap day", 2023, 2, 29, false, 0},
        {"no leap day in 1900", 1900, 2, 29, false, 0},
        {"leap day in 2000", 2000, 2, 29, true, 36585},
        {"year 0", 0, 1, 1, false, 0},
        {"year 10000", 10000, 1, 1, false, 0},
        {"month 13", 2020, 13, 1, false, 0},
        {"day 0", 2020, 1, 0, false, 0},
    };
    for (const auto& r : rows) {
        TDateTime dt = -1;
        EXPECT_EQ(TryEncodeDate(r.Y, r.M, r.D, dt), r.Ok) << r.Name;
        if (!r.Ok)
            continue;
        EXPECT_EQ(dt, r.Expected) << r.Name;
        int y, m, d;
        EXPECT_TRUE(DecodeDate(dt, y, m, d)) << r.Name;
        EXPECT_EQ(y * 10000 + m * 100 + d, r.Y * 10000 + r.M * 100 + r.D) << r.Name;
    }
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    TDateTime t;
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, t));
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, t));
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
}

TEST(DateTime, DecodeTable) {
    struct {
        const char* Name;
        double Value;
        bool Ok;
        int Y, M, D, H, N, S, Z;
    } const rows[] = {
        {"evening", 36526.75, true, 2000, 1, 1, 18, 0, 0, 0},
        {"milliseconds", EncodeDateTime(2026, 3, 7, 9, 5, 3, 42), true, 2026, 3, 7, 9, 5, 3, 42},
        {"before the epoch counts the time forward", -1.25, true, 1899, 12, 29, 6, 0, 0, 0},
        {"just before midnight rounds into the next day", 1.0 - 1e-11, true, 1899, 12, 31, 0, 0, 0,
         0},
        {"last millisecond of a day", EncodeDateTime(2026, 3, 7, 23, 59, 59, 999), true, 2026, 3, 7,
         23, 59, 59, 999},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false, 0, 0, 0, 0, 0, 0, 0},
        {"beyond year 9999", 3e6, false, 0, 0, 0, 0, 0, 0, 0},
        {"before year 1", -7e5, false, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& r : rows) {
        int y, m, d, h, n, s, z;
        EXPECT_EQ(DecodeDateTime(r.Value, y, m, d, h, n, s, z), r.Ok) << r.Name;
        EXPECT_EQ((std::array{y, m, d, h, n, s, z}),
                  (std::array{r.Y, r.M, r.D, r.H, r.N, r.S, r.Z}))
            << r.Name;
    }
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25) << "encoding mirrors decoding";
    EXPECT_EQ(DayOfWeek(0), 7) << "1899-12-30 was a Saturday";
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 15)), 3) << "a Tuesday";
}

TEST(DateTime, FormatTable) {
    const TDateTime dt = EncodeDateTime(2026, 3, 7, 9, 5, 3, 42);
    const TDateTime pm = EncodeDateTime(2026, 3, 7, 13, 5, 0, 0);
    const TDateTime midnight = EncodeDate(2026, 3, 7);
    const TDateTime t61 = EncodeTime(0, 1, 1, 0);
    struct {
        const char* Name;
        QString Got;
        const char* Expected;
    } const rows[] = {
        {"XML date", FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss.zzz", dt), "2026-03-07T09:05:03.042"},
        {"unquoted T is the short time", FormatDateTime("ddT", dt), "0709:05"},
        {"test date", FormatDateTime("dd.mm.yyyy hh:nn", dt), "07.03.2026 09:05"},
        {"file-name date", FormatDateTime("dd.mm.yyyy", dt), "07.03.2026"},
        {"clock time", FormatDateTime("hh:nn:ss", t61), "00:01:01"},
        {"clock time mm after hh", FormatDateTime("hh:mm:ss", t61), "00:01:01"},
        {"axis time", FormatDateTime("h:nn:ss", t61), "0:01:01"},
        {"axis minutes", FormatDateTime("n:ss", t61), "1:01"},
        {"hours and minutes", FormatDateTime("hh:nn", t61), "00:01"},
        {"short date and long time", FormatDateTime("ddddd tt", dt), "03/07/2026 09:05:03"},
        {"short time", FormatDateTime("t", dt), "09:05"},
        {"c with time", FormatDateTime("c", dt), "03/07/2026 09:05:03"},
        {"c at midnight", FormatDateTime("c", midnight), "03/07/2026"},
        {"long date", FormatDateTime("dddddd", dt), "Saturday, March 7, 2026"},
        {"names", FormatDateTime("ddd d mmm yy", dt), "Sat 7 Mar 26"},
        {"month without zero", FormatDateTime("m/d/yyyy", dt), "3/7/2026"},
        {"am/pm lower", FormatDateTime("h:nn am/pm", pm), "1:05 pm"},
        {"AM/PM upper", FormatDateTime("hh AM/PM", dt), "09 AM"},
        {"ampm strings", FormatDateTime("hh ampm", pm), "01 PM"},
        {"a/p at midnight", FormatDateTime("h a/p", midnight), "12 a"},
        {"quoted literal", FormatDateTime("'Year' yyyy", dt), "Year 2026"},
        {"milliseconds without zeros", FormatDateTime("s.z", dt), "3.42"},
        {"not a date gives zeros, never undefined",
         FormatDateTime("yyyy-mm-dd [ddd] hh", std::numeric_limits<double>::quiet_NaN()),
         "0000-00-00 [] 00"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.Got, QString::fromUtf8(r.Expected)) << r.Name;
}

TEST(DateTime, FormatUsesTheSettings) {
    const TDateTime dt = EncodeDateTime(2026, 3, 7, 9, 5, 3, 0);
    TFormatSettings fs = InvariantFormatSettings();
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.DateSeparator = u'-';
    fs.TimeSeparator = u'.';
    EXPECT_EQ(FormatDateTime("ddddd hh:nn", dt, fs), "07-03-2026 09.05");
    // A pattern that refers to itself ends instead of looping.
    fs.ShortDateFormat = "ddddd";
    EXPECT_EQ(FormatDateTime("[ddddd]", dt, fs), "[]");
    {
        TScopedUserFormatSettings scope(fs);
        EXPECT_EQ(TimeToStr(dt), "09.05.03");
    }
    EXPECT_EQ(DateToStr(dt), "03/07/2026");
    EXPECT_EQ(DateTimeToStr(dt), "03/07/2026 09:05:03");
}

TEST(DateTime, UnixAndQtConversions) {
    EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 2)), 86400);
    EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2026, 3, 7, 9, 5, 3, 0)), 1772874303);
    EXPECT_EQ(UnixToDateTime(1772874303), EncodeDateTime(2026, 3, 7, 9, 5, 3, 0));
    const TDateTime dt = EncodeDateTime(2026, 3, 7, 9, 5, 3, 42);
    const QDateTime q = DateTimeToQDateTime(dt);
    EXPECT_EQ(q, QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3, 42)));
    EXPECT_NEAR(QDateTimeToDateTime(q), dt, 1e-9);
    EXPECT_EQ(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_FALSE(DateTimeToQDateTime(std::numeric_limits<double>::infinity()).isValid());
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
    EXPECT_EQ(Date(), std::trunc(Date()));
}

TEST(FormatSettings, FromLocale) {
    const TFormatSettings de = FormatSettingsFromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.DecimalSeparator, u',');
    EXPECT_EQ(de.ThousandSeparator, u'.');
    EXPECT_EQ(de.DateSeparator, u'.');
    EXPECT_EQ(de.ShortDateFormat, "dd/mm/yy");
    EXPECT_EQ(de.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(de.LongMonthNames[2], QString::fromUtf8("März"));
    EXPECT_EQ(de.LongDayNames[0], "Sonntag");
    const TDateTime dt = EncodeDateTime(2026, 3, 7, 9, 5, 3, 0);
    EXPECT_EQ(FormatDateTime("ddddd tt", dt, de), "07.03.26 09:05:03");

    // Qt's "AP" becomes the locale's AM/PM text and a 12-hour clock.
    const TFormatSettings us =
        FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString t = FormatDateTime("t", EncodeDateTime(2026, 3, 7, 13, 5, 0, 0), us);
    EXPECT_TRUE(t.startsWith("1:05") && t.endsWith("PM")) << t.toStdString();
    EXPECT_EQ(FormatDateTime("ddddd", dt, us), "3/7/26");
    // A short date without punctuation keeps its blanks.
    const TFormatSettings c = FormatSettingsFromLocale(QLocale::c());
    EXPECT_FALSE(c.ShortDateFormat.contains(u'/')) << c.ShortDateFormat.toStdString();

    // At start-up numbers and dates inside files are fixed to "." and "-".
    const TFormatSettings start = StartupFormatSettings(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(start.DecimalSeparator, u'.');
    EXPECT_EQ(start.ThousandSeparator, u',') << "never the same as the decimal separator";
    EXPECT_EQ(FormatDateTime("ddddd", dt, start), "07-03-26");
    EXPECT_EQ(Format(start, "%0.1n", {1234.5}), "1,234.5");
}
