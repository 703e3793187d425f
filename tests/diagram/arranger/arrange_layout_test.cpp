#include "diagram/arranger/arrange_layout.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using O = TArrangeOrder;

struct TRectRow {
    const char* Name;
    O Order;
    int N;
    QRect Area;
    std::vector<QRect> Expected;
};

const TRectRow RectRows[] = {
    {"3 auto lines: two on top, one of full width below",
     O::aoAutoLines,
     3,
     QRect(0, 0, 400, 300),
     {QRect(0, 0, 200, 150), QRect(200, 0, 200, 150), QRect(0, 150, 400, 150)}},
    {"5 auto lines: three on top, two below",
     O::aoAutoLines,
     5,
     QRect(0, 0, 600, 200),
     {QRect(0, 0, 200, 100), QRect(200, 0, 200, 100), QRect(400, 0, 200, 100),
      QRect(0, 100, 300, 100), QRect(300, 100, 300, 100)}},
    // c = 3, three rows: 7 does not divide by 3, then 4 by 2: 3, 2, 2.
    {"7 auto lines: 3, 2, 2",
     O::aoAutoLines,
     7,
     QRect(10, 20, 600, 300),
     {QRect(10, 20, 200, 100), QRect(210, 20, 200, 100), QRect(410, 20, 200, 100),
      QRect(10, 120, 300, 100), QRect(310, 120, 300, 100), QRect(10, 220, 300, 100),
      QRect(310, 220, 300, 100)}},
    // Three columns of at most two: 5 -> 2, 3 -> 2, 1 -> 1.
    {"5 auto columns",
     O::aoAutoCols,
     5,
     QRect(0, 0, 300, 600),
     {QRect(0, 0, 100, 300), QRect(0, 300, 100, 300), QRect(100, 0, 100, 300),
      QRect(100, 300, 100, 300), QRect(200, 0, 100, 600)}},
    {"3 lines big top in 400: 0-200, 200-300, 300-400",
     O::aoLinesBigTop,
     3,
     QRect(0, 0, 100, 400),
     {QRect(0, 0, 100, 200), QRect(0, 200, 100, 100), QRect(0, 300, 100, 100)}},
    {"3 lines big bottom in 400",
     O::aoLinesBigBottom,
     3,
     QRect(0, 0, 100, 400),
     {QRect(0, 0, 100, 100), QRect(0, 100, 100, 100), QRect(0, 200, 100, 200)}},
    {"2 columns big left in 300",
     O::aoColsBigLeft,
     2,
     QRect(0, 0, 300, 50),
     {QRect(0, 0, 200, 50), QRect(200, 0, 100, 50)}},
    {"2 columns big right in 300",
     O::aoColsBigRight,
     2,
     QRect(0, 0, 300, 50),
     {QRect(0, 0, 100, 50), QRect(100, 0, 200, 50)}},
    {"3 fixed columns in 100: edges rounded",
     O::aoFixCols,
     3,
     QRect(0, 0, 100, 10),
     {QRect(0, 0, 33, 10), QRect(33, 0, 34, 10), QRect(67, 0, 33, 10)}},
    // The step 2.5 rounds to 2 (halves to even).
    {"2 fixed lines in 5: halves to even",
     O::aoFixLines,
     2,
     QRect(0, 0, 10, 5),
     {QRect(0, 0, 10, 2), QRect(0, 2, 10, 3)}},
};

TEST(ArrangeRects, GivesEveryPositionItsRectangle) {
    for (const TRectRow& row : RectRows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ArrangeRects(row.Order, row.N, row.Area), row.Expected);
    }
}

TEST(ArrangeCode, TextReadsNoOfCodesOrderArrangersClients) {
    TArrangeCodeArray codes{};
    ASSERT_TRUE(ParseArrangeCodeText(QStringLiteral("01000003"), codes));
    EXPECT_EQ(codes[0], (TArrangeCode{3, 0, 0, 1}));
    EXPECT_EQ(codes[0].Code(), 0x01000003);
    EXPECT_TRUE(ValidArrangeCode(codes));
}

TEST(ArrangeCode, TextRoundTrip) {
    TArrangeCodeArray codes{};
    codes[0] = {3, 2, uint8_t(O::aoLinesBigTop), 3};
    codes[1] = {2, 0, uint8_t(O::aoFixCols), 1};
    codes[2] = {4, 0, uint8_t(O::aoAutoLines), 1};
    const QString text = ArrangeCodeText(codes, 3);
    EXPECT_EQ(text, "030402030103000201000004");
    TArrangeCodeArray back{};
    // Separators and lower case are taken as well.
    QString spaced = text.toLower();
    spaced.insert(16, QStringLiteral(" - "));
    spaced.insert(8, QStringLiteral(", "));
    ASSERT_TRUE(ParseArrangeCodeText(spaced, back));
    EXPECT_EQ(back, codes);
    EXPECT_TRUE(ValidArrangeCode(back));
}

struct TMalformedRow {
    const char* Name;
    QString Text;
    bool Parses;
};

QString Groups(int Count) {
    QString text;
    for (int i = 0; i < Count; ++i)
        text += QStringLiteral("01000001");
    return text;
}

const TMalformedRow MalformedRows[] = {
    {"7 characters", QStringLiteral("0100003"), false},
    {"no digits at all", QStringLiteral("xyz-quiz-pop"), false},
    {"65 groups", Groups(65), false},
    {"more nested arrangers than positions", QStringLiteral("01000201"), true},
    {"order 8", QStringLiteral("01080003"), true},
    {"no positions", QStringLiteral("01000000"), true},
    {"block longer than 64 elements", QStringLiteral("41000003"), true},
    {"nested block missing", QStringLiteral("02000103"), true},
    {"block length does not match its nesting", QStringLiteral("03000103 01000002"), true},
    {"nested block overruns the outer one", QStringLiteral("02000103 02000102 01000001"), true},
};

TEST(ArrangeCode, MalformedCodesAreRefusedAsAWhole) {
    for (const TMalformedRow& row : MalformedRows) {
        SCOPED_TRACE(row.Name);
        TArrangeCodeArray codes{};
        const bool parsed = ParseArrangeCodeText(row.Text, codes);
        EXPECT_EQ(parsed, row.Parses);
        if (parsed) {
            EXPECT_FALSE(ValidArrangeCode(codes));
        }
    }
    TArrangeCodeArray full{};
    EXPECT_TRUE(ParseArrangeCodeText(Groups(64), full));
}

} // namespace
} // namespace korvex
