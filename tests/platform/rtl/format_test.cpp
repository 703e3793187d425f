// The runtime formatter against the results of the Delphi runtime.

#include "platform/rtl/format.h"
#include "platform/rtl/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace korvex::rtl;

namespace {

struct TRow {
    const char* Name;
    QString Got;
    const char* Expected;
};

void Check(const std::vector<TRow>& rows) {
    for (const TRow& r : rows)
        EXPECT_EQ(r.Got, QString::fromUtf8(r.Expected)) << r.Name;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(Format, Table) {
    const std::vector<TRow> rows = {
        {"two-digit index", Format("UserText%.2d", {1}), "UserText01"},
        {"precision pads integers", Format("%4.4d.%2.2d%2.2d", {2026, 3, 7}), "2026.0307"},
        {"precision pads after the sign", Format("%.3d", {-5}), "-005"},
        {"width pads integers", Format("%4d|%-4d|", {42, 42}), "  42|42  |"},
        {"hex is upper-case", Format("%2.2x.%2.2x", {3, 10}), "03.0A"},
        {"hex of a 32-bit pattern", Format(", Thread: %8.8x", {0xDEADBEEFu}), ", Thread: DEADBEEF"},
        {"hex of negative int is 32 bits", Format("%x", {-1}), "FFFFFFFF"},
        {"hex of negative int64 is 64 bits", Format("%x", {int64_t(-1)}), "FFFFFFFFFFFFFFFF"},
        {"hex upper-case type letter", Format("PA%X-%X", {2, 7}), "PA2-7"},
        {"status field", Format(" %4.4x", {0x2A}), " 002A"},
        {"unsigned of negative int", Format("%u", {-1}), "4294967295"},
        {"percent sign", Format("%d%% in use.", {5}), "5% in use."},
        {"n with one decimal", Format("%0.1n", {5.0}), "5.0"},
        {"n groups thousands", Format("%0.0n", {1234567.0}), "1,234,567"},
        {"n negative with decimals", Format("%0.2n", {-1234.5}), "-1,234.50"},
        {"n default two decimals", Format("%n", {1234.0}), "1,234.00"},
        {"n four decimals", Format("RAT %.4n ms", {0.2}), "RAT 0.2000 ms"},
        {"n of an integer argument", Format("%.0n us", {100}), "100 us"},
        {"n tie rounds away from zero", Format("%0.0n|%0.0n", {2.5, 3.5}), "3|4"},
        {"n below a thousand", Format("%1.1n V", {-2.5}), "-2.5 V"},
        {"f default two decimals", Format("%f", {1.0}), "1.00"},
        {"f exact tie rounds up", Format("%.2f", {0.125}), "0.13"},
        {"f binary value below the tie", Format("%.2f", {2.675}), "2.67"},
        {"f no negative zero", Format("%.1f", {-0.04}), "0.0"},
        {"f zero decimals", Format("%1.0f seconds", {29.5}), "30 seconds"},
        {"f widths in a table row", Format("%4.0f\t%10.2f", {5.0, 3.14159}), "   5\t      3.14"},
        {"f of a large value", Format("%.2f", {123456789012.345}), "123456789012.35"},
        {"day and time row", Format("%3d %s%9.4f", {12, "01:02:03", 0.5}), " 12 01:02:03   0.5000"},
        {"star width and precision", Format("%3d %s %*.*f", {1, "x", 8, 5, 1.23456}),
         "  1 x  1.23456"},
        {"star precision", Format("%.*f", {3, 2.0}), "2.000"},
        {"negative star width left-justifies", Format("%*d|", {-4, 7}), "7   |"},
        {"s left-justified", Format("%-8s|", {"ab"}), "ab      |"},
        {"s right-justified", Format("%4s\t%8s", {"PCTD", "Sh.Be"}), "PCTD\t   Sh.Be"},
        {"s precision cuts", Format("%.3s", {"abcdef"}), "abc"},
        {"s of a QChar", Format("[%s]", {QChar(u'x')}), "[x]"},
        {"index specifiers", Format("%1:s %0:s %s", {"a", "b"}), "b a b"},
        {"e default", Format("%e", {1234.5}), "1.23450000000000E+003"},
        {"e precision is significant digits", Format("%.3e", {1234.5}), "1.23E+003"},
        {"e negative exponent", Format("%.2e", {-0.00125}), "-1.3E-003"},
        {"g fixed", Format("%g", {1234.5}), "1234.5"},
        {"g scientific", Format("%g", {1e20}), "1E020"},
        {"g small", Format("%g|%g", {0.0001, 0.00001}), "0.0001|1E-005"},
        {"g with precision", Format("%0.5g", {123.456}), "123.46"},
        {"g seven digits", Format("%0.7g", {1234567.89}), "1234568"},
        {"NaN is not rounded", Format("%.2f|%e|%n", {kNaN, kInf, -kInf}), "NAN|INF|-INF"},
    };
    Check(rows);
}

TEST(Format, BadFormatsRaise) {
    EXPECT_THROW(Format("%d", {1.5}), EConvertError) << "a float is no integer";
    EXPECT_THROW(Format("%s", {1}), EConvertError);
    EXPECT_THROW(Format("%d %d", {1}), EConvertError) << "missing argument";
    EXPECT_THROW(Format("%q", {1}), EConvertError) << "unknown type";
    EXPECT_THROW(Format("50%", {}), EConvertError) << "lone percent at the end";
}

TEST(Format, ThousandsComeFromTheSettings) {
    TFormatSettings swiss = InvariantFormatSettings();
    swiss.ThousandSeparator = u'\'';
    EXPECT_EQ(Format(swiss, "%0.0n", {12345.0}), "12'345");
    TFormatSettings none = InvariantFormatSettings();
    none.ThousandSeparator = QChar();
    EXPECT_EQ(Format(none, "%0.0n", {12345.0}), "12345");

    // Format without settings uses the user settings.
    TFormatSettings german = InvariantFormatSettings();
    german.ThousandSeparator = u'.';
    german.DecimalSeparator = u',';
    {
        TScopedUserFormatSettings scope(german);
        EXPECT_EQ(Format("%0.1n", {1234567.25}), "1.234.567,3");
        EXPECT_EQ(FormatFloat("0.00", 1.5), "1,50");
    }
    EXPECT_EQ(Format("%0.0n", {1023.0}), "1,023") << "the user settings are restored";
    EXPECT_EQ(Format(InvariantFormatSettings(), "%.1f", {2.25}), "2.3");
}

// The ASCII appenders give Format's texts: ties round away from zero, a value
// rounded to zero has no sign, and values beyond Format's digits, NAN and INF
// are those of Format too.
TEST(Format, AppendersGiveFormatsTexts) {
    std::vector<double> values = {0.0,       -0.0,     0.125,  -0.125,  2.5,     -2.5,
                                  0.0078125, 1.0 / 3,  -0.001, -0.006,  0.005,   0.0006,
                                  9.995,     999999.5, 1e-9,   -1e-300, 1e11,    999999999999.9,
                                  1e12,      -1e12,    1e15,   1e17,    1e20,    1e300,
                                  kNaN,      kInf,     -kInf,  5e-324,  0.15625, 1234.5675};
    // Floats as the classifier's ratios come, and dyadic values with few
    // bits, which are ties at one number of decimals or another.
    uint32_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        values.push_back(double(float(double(seed) / 4294967296.0 * std::pow(10.0, i % 9 - 3))));
        values.push_back(std::ldexp(double(int(seed >> 20) - 2048), -(i % 12)));
    }
    const std::pair<int, int> widthsAndDecimals[] = {{9, 2}, {9, 6}, {0, 0}, {4, 1}, {12, 3}};
    for (const double value : values) {
        for (const auto& [width, decimals] : widthsAndDecimals) {
            QByteArray text;
            AppendFormatFixed(text, value, width, decimals);
            const QString expected = Format(InvariantFormatSettings(), QStringLiteral("%*.*f"),
                                            {width, decimals, value});
            ASSERT_EQ(text.toStdString(), expected.toStdString())
                << value << " with " << decimals << " decimals";
        }
    }
    for (const int64_t value : {int64_t(0), int64_t(-7), int64_t(123456789), int64_t(-2147483648LL),
                                std::numeric_limits<int64_t>::min()}) {
        for (const int width : {0, 8, 15}) {
            QByteArray text = "x";
            AppendFormatInt(text, value, width);
            EXPECT_EQ(text.toStdString(),
                      (QStringLiteral("x") + Format(QStringLiteral("%*d"), {width, value}))
                          .toStdString());
        }
    }
}

TEST(FloatToStrF, Table) {
    using F = TFloatFormat;
    const std::vector<TRow> rows = {
        {"general precision 5", FloatToStrF(1234.5678, F::ffGeneral, 5, 3), "1234.6"},
        {"general millimetres", FloatToStrF(25.4, F::ffGeneral, 5, 3), "25.4"},
        {"general precision 5 small", FloatToStrF(0.254 / 3, F::ffGeneral, 5, 3), "0.084667"},
        {"general 15 digits", FloatToStrF(1.0 / 3, F::ffGeneral, 15, 0), "0.333333333333333"},
        {"general 0.1", FloatToStrF(0.1, F::ffGeneral, 15, 0), "0.1"},
        {"general exponent beyond precision", FloatToStrF(1e15, F::ffGeneral, 15, 0), "1E15"},
        {"general fifteen integer digits", FloatToStrF(123456789012345.0, F::ffGeneral, 15, 0),
         "123456789012345"},
        {"general 1E-5 is scientific", FloatToStrF(0.00001, F::ffGeneral, 15, 0), "1E-5"},
        {"general 1E-4 is fixed", FloatToStrF(0.0001, F::ffGeneral, 15, 0), "0.0001"},
        {"general exponent digits", FloatToStrF(1.5e-7, F::ffGeneral, 15, 3), "1.5E-007"},
        {"general carries to a new digit", FloatToStrF(9.99999, F::ffGeneral, 3, 0), "10"},
        {"general negative zero", FloatToStrF(-0.0, F::ffGeneral, 15, 0), "0"},
        {"exponent", FloatToStrF(1234.5, F::ffExponent, 4, 2), "1.235E+03"},
        {"exponent of zero", FloatToStrF(0.0, F::ffExponent, 4, 2), "0.000E+00"},
        {"exponent negative", FloatToStrF(-0.000123, F::ffExponent, 3, 0), "-1.23E-4"},
        {"fixed pads decimals", FloatToStrF(1234.5, F::ffFixed, 15, 2), "1234.50"},
        {"fixed limited by precision", FloatToStrF(1.23456, F::ffFixed, 3, 4), "1.2300"},
        {"fixed below one", FloatToStrF(0.05, F::ffFixed, 15, 1), "0.1"},
        {"fixed rounds to zero without sign", FloatToStrF(-0.001, F::ffFixed, 15, 2), "0.00"},
        {"fixed too large for the precision", FloatToStrF(1e20, F::ffFixed, 15, 2), "1E20"},
        {"number groups", FloatToStrF(1234567.891, F::ffNumber, 15, 2), "1,234,567.89"},
        {"number below a thousand", FloatToStrF(-999.0, F::ffNumber, 15, 0), "-999"},
        {"NaN", FloatToStrF(kNaN, F::ffFixed, 15, 2), "NAN"},
        {"infinity", FloatToStrF(kInf, F::ffGeneral, 15, 0), "INF"},
        {"minus infinity", FloatToStrF(-kInf, F::ffNumber, 15, 0), "-INF"},
        {"FloatToStr integer", FloatToStr(100.0), "100"},
        {"FloatToStr fraction", FloatToStr(-2.5), "-2.5"},
        {"FloatToStr small", FloatToStr(2.5e-7), "2.5E-7"},
        {"FloatToStr large", FloatToStr(1e100), "1E100"},
        {"FloatToStr long double", FloatToStr(1.0L / 3), "0.333333333333333"},
        {"FloatToStr largest Extended", FloatToStr(std::numeric_limits<long double>::max()),
         "1.18973149535723E4932"},
        {"Extended digits beyond double",
         FloatToStrF(1.0L + 1e-17L, TFloatFormat::ffGeneral, 18, 0), "1.00000000000000001"},
    };
    Check(rows);
}

TEST(FormatFloat, Table) {
    const std::vector<TRow> rows = {
        {"two decimals", FormatFloat("0.00", 3.14159), "3.14"},
        {"binary value below the tie", FormatFloat("0.00", 2.675), "2.67"},
        {"exact tie rounds up", FormatFloat("0.00", 0.125), "0.13"},
        {"level", FormatFloat("#0.0", 45.0), "45.0"},
        {"level with more integer digits", FormatFloat("#0.0", 123.4), "123.4"},
        {"level below one", FormatFloat("#0.0", 0.5), "0.5"},
        {"level negative tie", FormatFloat("#0.0", -3.25), "-3.3"},
        {"level fallback", FormatFloat("#000", 123.4), "123"},
        {"zeros pad the integer part", FormatFloat("#000", 5.0), "005"},
        {"sequence code", FormatFloat("#0.0000", 0.1), "0.1000"},
        {"time and parameter", FormatFloat("##0.000", 1234.5678), "1234.568"},
        {"whole numbers", FormatFloat("######0", 12345678.4), "12345678"},
        {"hash decimals drop zeros", FormatFloat("0.##", 1.5), "1.5"},
        {"hash decimals drop the point", FormatFloat("0.##", 1.0), "1"},
        {"hash decimals round up", FormatFloat("0.#", 0.96), "1"},
        {"no integer digit", FormatFloat("#.##", 0.5), ".5"},
        {"no negative zero", FormatFloat("0.0", -0.04), "0.0"},
        {"thousands", FormatFloat("#,##0.00", 1234567.891), "1,234,567.89"},
        {"thousands after carry", FormatFloat("#,##0", 999.5), "1,000"},
        {"comma anywhere asks for grouping", FormatFloat("0000,0", 1234567.0), "1,234,567"},
        {"a second point is ignored", FormatFloat("#0.0.0", 1.25), "1.25"},
        {"energy small", FormatFloat("#00E-00", 0.0012), "12E-04"},
        {"energy large", FormatFloat("#00E-00", 12345.0), "12E03"},
        {"energy two-digit exponent", FormatFloat("#00E-00", 1.5e-12), "15E-13"},
        {"default scientific", FormatFloat("####0E-00", 1234567.0), "1E06"},
        {"exponent only when needed", FormatFloat("0E-", 1000.0), "1E3"},
        {"exponent negative", FormatFloat("0E-", 0.01), "1E-2"},
        {"exponent sign always", FormatFloat("0.00E+00", 1234.5), "1.23E+03"},
        {"exponent of zero", FormatFloat("0.00E+00", 0.0), "0.00E+00"},
        {"lower-case e without sign", FormatFloat("##0.0e0", 1234567.0), "1.2e6"},
        {"lower-case e negative", FormatFloat("##0.00e0", 0.000123), "1.23e-4"},
        {"negative section", FormatFloat("0.00;(0.00)", -1.5), "(1.50)"},
        {"zero section", FormatFloat("0.00;(0.00);'zero'", 0.001), "zero"},
        {"empty negative section", FormatFloat("0.0;;'nil'", -2.0), "-2.0"},
        {"quoted literals", FormatFloat("'Value: '0.0\" V\"", 1.25), "Value: 1.3 V"},
        {"too large for a fixed picture", FormatFloat("0.00", 1e300), "1E300"},
        {"empty picture is general", FormatFloat("", 0.5), "0.5"},
        {"zero in a scientific picture", FormatFloat("#00E-00", 0.0), "00E00"},
        {"NaN", FormatFloat("#0.0", kNaN), "NAN"},
        {"infinity", FormatFloat("#00E-00", -kInf), "-INF"},
    };
    Check(rows);
}

TEST(Rounding, TiesToEvenAndNoUndefinedConversions) {
    struct {
        const char* Name;
        long double Value;
        int64_t Expected;
    } const rows[] = {
        {"2.5 to even", 2.5, 2},
        {"3.5 to even", 3.5, 4},
        {"-2.5 to even", -2.5, -2},
        {"near tie", 2.5000001, 3},
        {"NaN", kNaN, 0},
        {"huge", 1e300, std::numeric_limits<int64_t>::max()},
        {"minus infinity", -kInf, std::numeric_limits<int64_t>::min()},
    };
    for (const auto& r : rows)
        EXPECT_EQ(RoundInt64(r.Value), r.Expected) << r.Name;
    int64_t v = 0;
    EXPECT_FALSE(TryRoundInt64(kNaN, v));
    EXPECT_FALSE(TryRoundInt64(9.3e18L, v));
    EXPECT_EQ(RoundInt(4e9), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TruncInt64(-2.7), -2);
}

TEST(NumberText, Table) {
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(-1, 8), "FFFFFFFF");

    struct {
        const char* Text;
        bool Ok;
        int32_t Value;
    } const ints[] = {
        {" 42 ", true, 42},       {"+7", true, 7},   {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"$1F", true, 31}, {"0x1f", true, 31},
        {"$FFFFFFFF", true, -1},  {"12a", false, 0}, {"", false, 0},
        {"1.0", false, 0},        {"- 1", false, 0}, {"١٢", false, 0}, // Arabic-Indic digits
    };
    for (const auto& r : ints) {
        int32_t v = 0;
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(r.Text), v), r.Ok) << r.Text;
        if (r.Ok) {
            EXPECT_EQ(v, r.Value) << r.Text;
        }
    }
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    EXPECT_THROW(StrToInt("x"), EConvertError);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());

    struct {
        const char* Text;
        bool Ok;
        double Value;
    } const floats[] = {
        {"1.5", true, 1.5},    {" -2.5e3 ", true, -2500},
        {".5", true, 0.5},     {"5.", true, 5},
        {"+3", true, 3},       {"1E-2", true, 0.01},
        {"1,5", false, 0},     {"inf", false, 0},
        {"nan", false, 0},     {"e5", false, 0},
        {"1e", false, 0},      {"1e99999", false, 0},
        {"1e-99999", true, 0}, {"", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& r : floats) {
        double v = -1;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(r.Text), v, InvariantFormatSettings()), r.Ok)
            << r.Text;
        if (r.Ok) {
            EXPECT_EQ(v, r.Value) << r.Text;
        }
    }
    TFormatSettings comma = InvariantFormatSettings();
    comma.DecimalSeparator = u',';
    double v = 0;
    EXPECT_TRUE(TryStrToFloat("1,5", v, comma));
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(TryStrToFloat("1.5", v, comma)) << "the point is no separator there";
    EXPECT_THROW(StrToFloat("abc"), EConvertError);
    EXPECT_EQ(StrToFloatDef("abc", 2.0), 2.0);
    double big = 0;
    EXPECT_FALSE(TryStrToFloat("1e400", big)) << "beyond double";
    long double ext = 0;
    EXPECT_TRUE(TryStrToFloat("1e400", ext)) << "but inside Extended";
}
