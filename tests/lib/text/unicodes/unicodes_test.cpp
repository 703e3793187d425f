#include "lib/text/unicodes/unicodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvex {
namespace {

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Encoding into a field of M bytes: what is stored before the terminator, the
// bytes used, and that nothing behind the terminator changes.
struct TEncodeCase {
    const char* Name;
    int M;
    QString Text;
    QByteArray Stored; // text bytes before the zero
    int Used;          // return value
};

class EncodeField : public ::testing::TestWithParam<TEncodeCase> {};

TEST_P(EncodeField, KeepsWholeCharactersAndLeavesTheRest) {
    const TEncodeCase& c = GetParam();
    std::vector<uint8_t> field(size_t(c.M) + 4, 0xAA);
    EXPECT_EQ(StringToUTF8Buffer(field.data(), c.M, c.Text), c.Used);
    if (c.Used > 0) {
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(field.data()), c.Used - 1), c.Stored);
        EXPECT_EQ(field[size_t(c.Used - 1)], 0) << "terminator";
    }
    for (size_t i = size_t(c.Used); i < field.size(); ++i)
        EXPECT_EQ(field[i], 0xAA) << "byte " << i << " behind the terminator was touched";
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, EncodeField,
    ::testing::Values(
        // MaxLen 7 of "Amplitude" is M = 8.
        TEncodeCase{"Amplitude_cut_to_7", 8, QStringLiteral("Amplitude"), "Amplitu", 8},
        TEncodeCase{"three_byte_char_at_the_end_is_dropped", 5, QStringLiteral("ab€"), "ab", 3},
        TEncodeCase{"text_that_just_fits", 5, QStringLiteral("abcd"), "abcd", 5},
        TEncodeCase{"two_byte_char_over_the_edge", 4, QStringLiteral("abä"), "ab", 3},
        TEncodeCase{"four_byte_char_cut_whole", 4, QString::fromUtf8("a\xF0\x9F\x98\x80"), "a", 2},
        TEncodeCase{"empty_text_gives_the_terminator", 4, QString(), "", 1},
        TEncodeCase{"field_of_one_byte", 1, QStringLiteral("x"), "", 1},
        TEncodeCase{"field_of_no_bytes_writes_nothing", 0, QStringLiteral("x"), "", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Utf8Field, BufIsBufferWithRoomForTheTerminator) {
    uint8_t field[8];
    EXPECT_EQ(StringToUTF8Buf(field, 7, QStringLiteral("Amplitude")), 8);
    EXPECT_EQ(UTF8FieldToString(field, 7), QStringLiteral("Amplitu"));
}

// Decoding: strict UTF-8 first, Windows-1252 for anything else.
struct TDecodeCase {
    const char* Name;
    QByteArray Source;
    int Len;
    QString Expected;
};

class DecodeField : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(DecodeField, FallsBackToAnsi) {
    const TDecodeCase& c = GetParam();
    EXPECT_EQ(UTF8BufToString(reinterpret_cast<const uint8_t*>(c.Source.constData()), c.Len), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, DecodeField,
    ::testing::Values(
        TDecodeCase{"utf8_a_umlaut", Bytes({0xC3, 0xA4}), 2, QStringLiteral("ä")},
        TDecodeCase{"ansi_a_umlaut", Bytes({0xE4}), 1, QStringLiteral("ä")},
        TDecodeCase{"ansi_euro", Bytes({0x80}), 1, QStringLiteral("€")},
        TDecodeCase{"overlong_form_is_ansi", Bytes({0xC0, 0x80}), 2, QStringLiteral("À€")},
        TDecodeCase{"encoded_surrogate_is_ansi", Bytes({0xED, 0xA0, 0x80}), 3, QString::fromUtf16(u"\u00ED\u00A0\u20AC")},
        TDecodeCase{"truncated_sequence_is_ansi", Bytes({'a', 0xE2, 0x82}), 3, QStringLiteral("aâ‚")},
        TDecodeCase{"negative_len_stops_at_zero", Bytes({'a', 'b', 0, 'c'}), -1, QStringLiteral("ab")},
        TDecodeCase{"trailing_zeros_are_dropped", Bytes({'a', 'b', 0, 0}), 4, QStringLiteral("ab")},
        TDecodeCase{"inner_zero_is_kept", Bytes({'a', 0, 'b'}), 3, QString::fromUtf16(u"a\0b", 3)},
        TDecodeCase{"empty", QByteArray(), 0, QString()}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Utf8Field, FieldWithoutTerminatorReadsAllItsBytes) {
    const uint8_t field[9] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'X'};
    EXPECT_EQ(UTF8FieldToString(field, 7), QStringLiteral("abcdefgh")) << "MaxLen 7 reads up to 8 bytes";
    EXPECT_EQ(UTF8FieldLength(field, 8), 8);
    EXPECT_EQ(UTF8FieldLength(field, 3), 3);
    const uint8_t zero[4] = {'a', 0, 'b', 0};
    EXPECT_EQ(UTF8FieldLength(zero, 4), 1);
}

TEST(Utf8Field, ShortFieldCarriesItsLength) {
    uint8_t field[300];
    std::fill(std::begin(field), std::end(field), uint8_t(0xAA));
    StringToShortUTF8(field, 8, QStringLiteral("Amplitude"));
    EXPECT_EQ(field[0], 7);
    EXPECT_EQ(ShortUTF8ToString(field), QStringLiteral("Amplitu"));

    // No room at all: a length byte of 0, not the 255 of "0 bytes used - 1".
    field[0] = 0xAA;
    StringToShortUTF8(field, 0, QStringLiteral("abc"));
    EXPECT_EQ(field[0], 0);
    EXPECT_EQ(ShortUTF8ToString(field), QString());

    // One length byte counts at most 255 text bytes.
    StringToShortUTF8(field, 300, QString(400, u'x'));
    EXPECT_EQ(field[0], 255);
    EXPECT_EQ(ShortUTF8ToString(field), QString(255, u'x'));
}

TEST(Utf8Field, LimitedByteString) {
    EXPECT_EQ(StringToUTF8Limited(QStringLiteral("aä€"), 5), QByteArray("a\xC3\xA4", 3));
    EXPECT_EQ(StringToUTF8Limited(QStringLiteral("aä€"), 6), QStringLiteral("aä€").toUtf8());
    EXPECT_EQ(StringToUTF8Limited(QStringLiteral("abc"), 0), QByteArray());
    EXPECT_EQ(UTF8StrToString(QByteArray("\xC3\xA4x")), QStringLiteral("äx"));
}

TEST(Utf8Field, ToUnicodeBuffer) {
    const QByteArray text = QString::fromUtf8("a\xF0\x9F\x98\x80").toUtf8(); // 'a' + one pair
    const auto* src = reinterpret_cast<const uint8_t*>(text.constData());
    EXPECT_EQ(UTF8ToUnicodeBuffer(nullptr, 0, src, int(text.size())), 3) << "units needed";

    char16_t big[8] = {};
    EXPECT_EQ(UTF8ToUnicodeBuffer(big, 8, src, int(text.size())), 4);
    EXPECT_EQ(big[0], u'a');
    EXPECT_EQ(big[3], 0);

    // The three units fill a buffer of three exactly: the pair goes whole.
    char16_t exact[3] = {1, 1, 1};
    EXPECT_EQ(UTF8ToUnicodeBuffer(exact, 3, src, int(text.size())), 2);
    EXPECT_EQ(exact[0], u'a');
    EXPECT_EQ(exact[1], 0);
    EXPECT_EQ(exact[2], 0) << "both halves of the pair are cleared";

    const uint8_t invalid[] = {0xE4, 'x'};
    EXPECT_EQ(UTF8ToUnicodeBuffer(nullptr, 0, invalid, 2), 0);
    EXPECT_EQ(UTF8ToUnicodeBuffer(big, 8, invalid, 2), 0);
}

TEST(Utf8Field, LimitedStringKeepsWhatFitsItsField) {
    TUTF8LimitedString<TShortString32> name;
    name = QString(40, u'ä'); // two bytes each
    EXPECT_EQ(name.Text(), QString(15, u'ä')) << "31 bytes of text hold 15 two-byte characters";

    TShortString32 field;
    field.fill(0xAA);
    name.WriteField(field);
    EXPECT_EQ(field[30], 0);
    EXPECT_EQ(field[31], 0xAA);

    TUTF8LimitedString<TShortString32> back;
    back.ReadField(field);
    EXPECT_EQ(back, name);

    TUTF8LimitedString<TShortString8> unit(QStringLiteral("mV/Pa und mehr"));
    EXPECT_EQ(unit.Text(), QStringLiteral("mV/Pa u"));
}

TEST(TextSymbols, DeltaAndSum) {
    EXPECT_EQ(ReplaceDeltaSymbol(QStringLiteral("DELTA-T")), QStringLiteral("Δ-T"));
    EXPECT_EQ(ReplaceDeltaSymbol(QStringLiteral("delta t, Delta x")), QStringLiteral("Δ t, Δ x"));
    EXPECT_EQ(ReplaceSumSymbol(QStringLiteral("Sum of sum")), QStringLiteral("Sum of Σ"));
    EXPECT_EQ(ReplaceSumSymbol(QStringLiteral("SUM")), QStringLiteral("SUM"));
}

TEST(TextSymbols, NoneTextIsProgramWide) {
    EXPECT_EQ(GetNoneText(), QStringLiteral("<none>"));
    SetNoneText(QStringLiteral("<keine>"));
    EXPECT_EQ(GetNoneText(), QStringLiteral("<keine>"));
    SetNoneText(QStringLiteral("<none>"));
}

} // namespace
} // namespace korvex
