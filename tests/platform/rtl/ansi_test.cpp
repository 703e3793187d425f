#include "platform/rtl/ansi.h"

#include <gtest/gtest.h>

using namespace korvex::rtl;

TEST(Ansi, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = AnsiToString(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(StringToAnsi(text), all);
}

TEST(Ansi, Table) {
    struct {
        const char* Name;
        uint8_t Byte;
        char16_t Unicode;
    } const rows[] = {
        {"euro", 0x80, u'€'},
        {"low quote", 0x82, 0x201A},
        {"ellipsis", 0x85, u'…'},
        {"OE ligature", 0x8C, u'Œ'},
        {"Z caron", 0x8E, u'Ž'},
        {"em dash", 0x97, u'—'},
        {"trade mark", 0x99, u'™'},
        {"Y diaeresis", 0x9F, u'Ÿ'},
        {"unassigned 0x81", 0x81, 0x81},
        {"unassigned 0x9D", 0x9D, 0x9D},
        {"no-break space", 0xA0, 0xA0},
        {"micro", 0xB5, u'µ'},
        {"u umlaut", 0xFC, u'ü'},
        {"y diaeresis", 0xFF, u'ÿ'},
        {"plain", 'A', u'A'},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(AnsiCharToUnicode(r.Byte), r.Unicode) << r.Name;
        uint8_t b = 0;
        EXPECT_TRUE(UnicodeToAnsiChar(r.Unicode, b)) << r.Name;
        EXPECT_EQ(b, r.Byte) << r.Name;
    }
}

TEST(Ansi, UnmappableBecomesQuestionMark) {
    uint8_t b = 0;
    EXPECT_FALSE(UnicodeToAnsiChar(u'Ω', b));
    EXPECT_EQ(b, '?');
    // The C1 controls that Windows-1252 replaces by letters have no byte.
    EXPECT_FALSE(UnicodeToAnsiChar(0x80, b));
    EXPECT_EQ(StringToAnsi(QString::fromUtf8("µV Ω 中 😀 €")), QByteArray("\xB5V ? ? ? \x80"))
        << "a character outside the BMP gives one '?'";
    EXPECT_EQ(StringToAnsi(QString(QChar(0xD800))), QByteArray("?")) << "a lone surrogate";
    EXPECT_EQ(AnsiToString(QByteArray("[\x80]")), QString::fromUtf8("[€]"));
    EXPECT_EQ(AnsiToString(QByteArray()), QString());
}
