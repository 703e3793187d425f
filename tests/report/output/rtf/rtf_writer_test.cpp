#include "report/output/rtf/rtf_writer.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// A document at 96 pixels per inch (15 twips a pixel) with the pieces added.
struct Doc {
    TRtfWriter W;
    Doc() { W.Start(1252, "Arial", 96); }
    Doc& Piece(int L, int T, const QString& Text, bool Bold = false, bool Italic = false) {
        W.Add(L, T, 0, 0, Text, Bold, Italic, 10);
        return *this;
    }
    QStringList Lines() {
        W.Finish();
        return W.RtfLines();
    }
};

TEST(RtfWriter, EmptyDocumentIsHeaderEmptyParagraphAndClosingBrace) {
    Doc d;
    EXPECT_EQ(d.Lines(), (QStringList{"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{"
                                      "\\f0\\fswiss\\fcharset1 Arial;}}",
                                      "\\pard \\plain \\f0\\par", "}"}));
    EXPECT_EQ(d.W.TextLines(), QStringList{""});
}

struct LineRow {
    const char* Name;
    std::function<void(Doc&)> Fill;
    QString Rtf;  // the first paragraph
    QString Text; // its plain-text twin
};

TEST(RtfWriter, ParagraphsOfTheirPieces) {
    const LineRow rows[] = {
        {"bold label with RTF characters", [](Doc& d) { d.Piece(0, 0, "A{b}\\c", true); },
         "\\pard \\plain \\f0\\b\\fs20 A\\{b\\}\\\\c\\par", "A{b}\\c"},
        {"three cells: two tab stops",
         [](Doc& d) { d.Piece(0, 5, "a").Piece(100, 5, "b").Piece(200, 5, "c"); },
         "\\pard \\plain \\f0 \\tx1500 \\tx3000\\fs20 a\\tab b\\tab c\\par", "a\tb\tc"},
        {"bold then normal", [](Doc& d) { d.Piece(0, 0, "x", true).Piece(50, 0, "y"); },
         "\\pard \\plain \\f0 \\tx750\\b\\fs20 x\\b0 \\tab y\\par", "x\ty"},
        {"italic then normal keeps bold",
         [](Doc& d) { d.Piece(0, 0, "x", true, true).Piece(50, 0, "y", true); },
         "\\pard \\plain \\f0 \\tx750\\b\\i\\fs20 x\\i0 \\tab y\\par", "x\ty"},
        {"a-umlaut and a full-width exclamation mark",
         [](Doc& d) { d.Piece(0, 0, QString::fromUtf8("\xC3\xA4 \xEF\xBC\x81")); },
         "\\pard \\plain \\f0\\fs20 \\u228\\'E4 \\u-255\\'3F\\par",
         QString::fromUtf8("\xC3\xA4 \xEF\xBC\x81")},
        {"two-line label: the RTF's line break and CR LF",
         [](Doc& d) { d.Piece(0, 0, "First line\nsecond line"); },
         "\\pard \\plain \\f0\\fs20 First line\\line second line\\par",
         "First line\r\nsecond line"},
        {"CR LF and a bare CR in two cells",
         [](Doc& d) { d.Piece(0, 0, "a\r\nb").Piece(50, 0, "c\rd"); },
         "\\pard \\plain \\f0 \\tx750\\fs20 a\\line b\\tab c\\line d\\par", "a\r\nb\tc\r\nd"},
    };
    for (const LineRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Doc d;
        row.Fill(d);
        const QStringList lines = d.Lines();
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[1], row.Rtf);
        EXPECT_EQ(d.W.TextLines().value(0), row.Text);
    }
}

TEST(RtfWriter, SpacingIsWrittenInTwipsAndANewTopStartsANewParagraph) {
    TRtfWriter w;
    w.Start(1252, "Arial", 96);
    w.Add(0, 0, 96, 48, "one", false, false, 12);
    w.Add(0, 20, 0, 0, "two", false, false, 8);
    w.Finish();
    EXPECT_EQ(w.RtfLines()[1], "\\pard \\plain \\f0\\sb1440\\sa720\\fs24 one\\par");
    EXPECT_EQ(w.RtfLines()[2], "\\pard \\plain \\f0\\fs16 two\\par");
    ASSERT_EQ(w.Lines().size(), 2u);
    EXPECT_EQ(w.Lines()[0].SpaceBefore, 1440);
    EXPECT_EQ(w.Lines()[1].Pieces[0].PointSize, 8);
    EXPECT_TRUE(w.RtfBytes().endsWith("\\par\r\n}\r\n"));
    EXPECT_EQ(w.TextBytes(), "one\r\ntwo\r\n");
}

TEST(RtfWriter, AnyNumberOfPiecesOnOneLine) {
    Doc d;
    for (int i = 0; i < 1500; ++i)
        d.Piece(i * 2, 0, "x");
    const QStringList lines = d.Lines();
    EXPECT_EQ(lines[1].count(" \\tx"), 1499);
    EXPECT_EQ(d.W.Lines()[0].TabStops.back(), 1499 * 2 * 15);
}

TEST(RtfEscape, FallbackOfAnotherLengthOpensAndClosesAGroup) {
    // A code page with two-byte forms of the characters from U+3000 on.
    const TAnsiEncoder wide = [](char16_t C) {
        return C >= 0x3000 ? QByteArray("\x82\xA0", 2) : Cp1252Bytes(C);
    };
    EXPECT_EQ(RtfEscape(QString::fromUtf8("\xE3\x81\x82\xE3\x81\x82\xC3\xA4"), wide),
              "{\\uc2\\u12354\\'82\\'A0\\u12354\\'82\\'A0}\\u228\\'E4");
    EXPECT_EQ(RtfEscape(QString::fromUtf8("a\xE3\x81\x82"), wide), "a{\\uc2\\u12354\\'82\\'A0}");
    EXPECT_EQ(RtfEscape("plain"), "plain");
}

} // namespace
} // namespace korvex
