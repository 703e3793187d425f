#include "lib/model/attributes/attribute_format.h"
#include "lib/model/attributes/attributes.h"

#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvex {
namespace {

constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double Inf = std::numeric_limits<long double>::infinity();

struct FormatRow {
    const char* name;
    TAttributeID id;
    long double value;
    bool evaluated;
    const char* text;
};

// One row per format kind and case: the column text of a value.
// clang-format off
const FormatRow FormatRows[] = {
    // level: "#0.0", falling back to "#000"
    {"amplitude", A_AmpdB, 45, true, "45.0"},
    {"amplitude overflows to #000", A_AmpdB, 123.4L, true, " 123"},
    {"amplitude rounds up into #000", A_AmpdB, 99.96L, true, " 100"},
    {"amplitude too large", A_AmpdB, 12345, true, "****"},
    {"amplitude not evaluated", A_AmpdB, 45, false, "    "},
    {"threshold", A_Thr, 40.041L, true, "40.0"},
    {"amplitude NaN", A_AmpdB, NaN, true, "****"},
    // energy: "#00E-00", one-digit negative exponent without its zero
    {"energy one-digit exponent", A_Energy, 0.0012L, true, "  12E-4"},
    {"energy 12E-03 becomes 12E-3", A_Energy, 0.012L, true, "  12E-3"},
    {"energy two-digit exponent", A_Energy, 1.2e-11L, true, " 12E-12"},
    {"energy positive exponent", A_Energy, 123456, true, "  12E04"},
    {"energy exponent too long", A_Energy, 1e-1000L, true, "*******"},
    {"energy infinite", A_Energy, Inf, true, "*******"},
    {"energy NaN", A_CascEny, NaN, true, "*******"},
    {"energy not evaluated", A_ENYS, 1, false, "       "},
    // sequence code
    {"sequence code", A_SequCode, 1.23456L, true, " 1.2346"},
    // group: a blank and an integer of width 3
    {"group", A_LCSet, 5, true, "   5"},
    {"group too wide", A_LRank, 1234, true, " ***"},
    {"group not evaluated", A_GradeValue, 5, false, "    "},
    // time and parameter chain
    {"time 3 decimals", A_TimeS, 12.3456L, true, " 12.346"},
    {"time 2 decimals", A_TimeS, 1234.5678L, true, "1234.57"},
    {"time 1 decimal", A_TimeH, 12345.67L, true, "12345.7"},
    {"time no decimals", A_Param0, 1234567.4L, true, "1234567"},
    {"time last pattern", A_TimeS, 12345678, true, "  1.2e7"},
    {"parameter negative", A_PaxEu7, -12.5L, true, "-12.500"},
    {"parameter not evaluated", A_Param3, 1, false, "       "},
    // milliseconds and nanoseconds
    {"milliseconds", A_TimeMS, 12.34567L, true, " 12.3457"},
    {"milliseconds 3 decimals", A_TimeMS, 1234.5678L, true, "1234.568"},
    {"nanoseconds", A_TimeMSUSNS, 1.5L, true, "  1.500000"},
    {"nanoseconds 4 decimals", A_TimeMSUSNS, 12345.5L, true, "12345.5000"},
    // channel: integer of width 4, at most 9999
    {"channel", A_Channel, 3, true, "   3"},
    {"channel above 9999", A_Channel, 12345, true, "9999"},
    {"label rounds", A_Label, 9999.4L, true, "9999"},
    {"day negative too wide", A_day, -12345, true, "****"},
    {"channel infinite", A_Channel, Inf, true, "****"},
    {"channel not evaluated", A_1HitC, 1, false, "    "},
    // noise: "###0.0", falling back to "######"
    {"noise", A_RMSSig, 12.34L, true, "  12.3"},
    {"noise falls back", A_RMSStat, 123456.7L, true, "123457"},
    {"noise too large", A_RMSSig, 1234567, true, "******"},
    // location, rise, duration
    {"location", A_Lucy, 12.5L, true, "  12.50"},
    {"rise", A_Rise, 12.3L, true, "   12.3"},
    {"distance", A_SensorDist, -5, true, "   -5.0"},
    {"duration", A_Dur, 1234.5L, true, "  1234.5"},
    // counts, ranking, set numbers: integers, ties to even
    {"count", A_Counts, 17, true, "   17"},
    {"count 2.5 to even", A_Counts, 2.5L, true, "    2"},
    {"count 3.5 to even", A_Counts, 3.5L, true, "    4"},
    {"count -2.5 to even", A_PCTD, -2.5L, true, "   -2"},
    {"count too wide", A_PCTA, 123456, true, "*****"},
    {"ranking", A_RankL3D, 42, true, "      42"},
    {"set number", A_DSetNo, 1234567, true, "   1234567"},
    {"set number falls back to %g", A_DSetNo, 1.5e10L, true, "   1.5E010"},
    {"count 99999.5 to even, then %g", A_Counts, 99999.5L, true, "1E005"},
    {"set number not evaluated", A_TRIndex, 1, false, "          "},
    // flags
    {"flag set", A_Timeout, 0.5L, true, "1"},
    {"flag clear", A_MultiPk, 0.49L, true, "0"},
    {"flag load slope", A_LoadSlope, 1, true, "1"},
    {"flag not evaluated", A_NoTRAI, 1, false, " "},
    {"flag NaN", A_Pulsing, NaN, true, "*"},
    // listing flags
    {"listing flags all", A_ListFlags, 2047, true, "MRSFXCTAEDN"},
    {"listing flags multipeak", A_ListFlags, 1, true, "M          "},
    {"listing flags received calibration", A_ListFlags, 32 + 2048, true, "     c     "},
    {"listing flags none", A_ListFlags, 0, true, "           "},
    {"listing flags not evaluated", A_ListFlags, 2047, false, "           "},
    {"listing flags NaN", A_ListFlags, NaN, true, "***********"},
    // clock times
    {"clock", A_TimeHHMMSS, 3661, true, "01:01:01"},
    {"clock negative", A_TimeHHMMSS, -61.5L, true, "-0:01:01"},
    {"clock drops whole days", A_TimeHHMMSS, 86400 + 3661.9L, true, "01:01:01"},
    {"clock not evaluated", A_TimeHHMMSS, 1, false, "xx:xx:xx"},
    {"clock hh:mm", A_TimeHHMM, 3661, true, "01:01"},
    {"clock mm:ss", A_TimeMMSS, 3661, true, "01:01"},
    {"clock mm:ss not evaluated", A_TimeMMSS, 1, false, "xx:xx"},
    {"clock infinite", A_TimeHHMM, Inf, true, "*****"},
    // status
    {"status", A_PaxStatus, 255, true, " 00FF"},
    {"status five digits", A_PaxStatus, 0x12345, true, " 12345"},
    {"status not evaluated", A_PaxStatus, 255, false, "     "},
    // default chain "#####0.00", "######0.0", "####0E-00"
    {"default", A_LocX, 1.5L, true, "     1.50"},
    {"default 1 decimal", A_Hits, 1234567.2L, true, "1234567.2"},
    {"default scientific", A_none, 1.2e12L, true, "     1E12"},
    {"default tiny value", A_E1_2, -1.2e-12L, true, "     0.00"},
    {"default negative scientific", A_A1_2, -1.2e12L, true, "    -1E12"},
    {"user attribute", A_User05, 3, true, "     3.00"},
    {"reserved", A_255, 3, false, "         "},
};
// clang-format on

TEST(AttributeFormat, ColumnTexts) {
    const TAttributeFormat format;
    for (const FormatRow& r : FormatRows)
        EXPECT_EQ(format.AttrToString(r.id, r.value, r.evaluated).toStdString(), r.text) << r.name;
}

TEST(AttributeFormat, ColumnWidths) {
    const TAttributeFormat format;
    struct Row {
        TAttributeID id;
        int width;
    } rows[] = {{A_AmpdB, 4},      {A_Energy, 7},     {A_TimeMS, 8},    {A_TimeMSUSNS, 10},
                {A_DSetNo, 10},    {A_ListFlags, 11}, {A_PaxStatus, 5}, {A_Timeout, 1},
                {A_TimeHHMMSS, 8}, {A_TimeHHMM, 5},   {A_LCSet, 4},     {A_SequCode, 7}};
    for (const Row& r : rows)
        EXPECT_EQ(format.GetAttrLength(r.id), r.width) << int(r.id);
    for (int n = A_User01; n <= A_User63; ++n)
        EXPECT_EQ(format.GetAttrLength(TAttributeID(n)), 9) << n;
    // Every column keeps its width for every evaluated value too (but the status,
    // whose hexadecimal digits grow with the value).
    for (int n = 0; n < AttributeIDCount; ++n) {
        const TAttributeID id = TAttributeID(n);
        if (id == A_PaxStatus)
            continue;
        for (long double v : {0.0L, 1.0L, -1.0L, 0.5L, 123.456L, 1e30L, -1e-30L, NaN, Inf})
            EXPECT_EQ(format.AttrToString(id, v, true).size(), format.GetAttrLength(id))
                << n << " " << double(v);
    }
}

TEST(AttributeFormat, DefaultKindAttributes) {
    // The default kind (width 9) holds exactly these attributes.
    TAttributes expected{A_none,      A_Events,       A_Hits,     A_LocX, A_LocY,
                         A_LocZ,      A_Graphflt,     A_ParamAll, A_E1_2, A_A1_2,
                         A_LocEvents, A_GradeMaxHist, A_LocMDRL3D};
    expected.IncludeRange(A_FiltFlg1, A_FiltFlg8);
    expected.IncludeRange(A_Class, A_AmppRise);
    expected.IncludeRange(A_LogSetNo, A_Dist7HC);
    expected.IncludeRange(A_142, A_145);
    expected.IncludeRange(A_159, A_255);
    const TAttributeFormat format;
    for (int n = 0; n < AttributeIDCount; ++n) {
        const TAttributeID id = TAttributeID(n);
        const bool isDefault =
            format.AttrToString(id, 1.5e12L, true) == u"     2E12" && format.GetAttrLength(id) == 9;
        EXPECT_EQ(isDefault, expected.Contains(id)) << n;
    }
}

TEST(AttributeFormat, CutStrings) {
    const TAttributeFormat format;
    const QString sevenDigits1_5E10 = korvex::rtl::Format(korvex::rtl::InvariantFormatSettings(),
                                                          QStringLiteral("%0.7g"), {1.5e10L});
    struct Row {
        const char* name;
        TAttributeID id;
        long double value;
        bool evaluated;
        QString text;
    } rows[] = {
        {"decimal zero and separator go", A_AmpdB, 45, true, QStringLiteral("45")},
        {"trailing zeros go", A_TimeS, 12.5L, true, QStringLiteral("12.5")},
        {"all decimals go", A_TimeS, 12, true, QStringLiteral("12")},
        {"no separator keeps zeros", A_Channel, 120, true, QStringLiteral("120")},
        {"energy", A_Energy, 0.0012L, true, QStringLiteral("12E-4")},
        {"energy exponent zeros stay", A_Energy, 1e10L, true, QStringLiteral("10E09")},
        {"overflow writes seven digits", A_AmpdB, 1.5e10L, true, sevenDigits1_5E10},
        {"nanoseconds exponent zeros stay", A_TimeMSUSNS, 1.5e12L, true, QStringLiteral("1.50e12")},
        {"NaN", A_AmpdB, NaN, true, QStringLiteral("NAN")},
        {"overflow with a decimal", A_AmpdB, 12345.5L, true, QStringLiteral("12345.5")},
        {"not evaluated", A_AmpdB, 45, false, QString()},
        {"clock not evaluated", A_TimeHHMMSS, 0, false, QStringLiteral("xx:xx:xx")},
        {"listing flags", A_ListFlags, 32 + 2048, true, QStringLiteral("c     ")},
    };
    for (const Row& r : rows)
        EXPECT_EQ(format.AttrToCutString(r.id, r.value, r.evaluated).toStdString(),
                  r.text.toStdString())
            << r.name;
    // An exponent keeps its digits: "1.5E10" never loses the 0 of "E10".
    EXPECT_TRUE(sevenDigits1_5E10.contains(u'E')) << sevenDigits1_5E10.toStdString();
    EXPECT_TRUE(sevenDigits1_5E10.endsWith(u'0')) << sevenDigits1_5E10.toStdString();
}

TEST(AttributeFormat, AttributeAndValue) {
    const TAttributeFormat format;
    EXPECT_EQ(format.GetAttrAndValueString(A_AmpdB, 45), QStringLiteral("A [dB]: 45.0"));
    EXPECT_EQ(format.GetAttrAndValueString(A_Channel, 3), QStringLiteral("CHAN: 3"));
    EXPECT_EQ(format.GetAttrAndValueString(A_TimeMS, 12.34567L),
              QString::fromUtf8("MSEC [ms.µs ]: 12.3457"));
    EXPECT_EQ(format.GetAttrAndValueString(A_User01, 2), QStringLiteral(": 2.00"));
}

TEST(AttributeFormat, ThousandsOfTheUserLocale) {
    EXPECT_EQ(FormatWithThousands(1234567.4L), QStringLiteral("1,234,567"));
    korvex::rtl::TFormatSettings german = korvex::rtl::TFormatSettings::Invariant();
    german.ThousandSeparator = u'.';
    german.DecimalSeparator = u',';
    const korvex::rtl::TScopedUserFormatSettings scoped(german);
    EXPECT_EQ(FormatWithThousands(1234567.4L), QStringLiteral("1.234.567"));
    // Attribute texts stay invariant whatever the user settings.
    EXPECT_EQ(TAttributeFormat().AttrToString(A_AmpdB, 45.5L, true), QStringLiteral("45.5"));
}

} // namespace
} // namespace korvex
