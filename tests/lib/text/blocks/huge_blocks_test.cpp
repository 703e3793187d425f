#include "lib/files/file.h"
#include "lib/text/blocks/huge_comment.h"
#include "lib/text/blocks/huge_string.h"
#include "lib/xml/xml_text.h"
#include "tests/lib/xml/print_qstring.h"
#include "tests/support/test_env.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace korvex {

namespace {

QString TempName(const char* name) { return test::FreshDir() + u'/' + QString::fromUtf8(name); }

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

template <typename T>
QByteArray Saved(const T& block) {
    const QString path = TempName("block.bin");
    TFile f(path);
    EXPECT_TRUE(f.OpenCreate());
    EXPECT_TRUE(block.Save(f));
    f.Close();
    return ReadAll(path);
}

template <typename T>
bool LoadFrom(T& block, const QByteArray& bytes) {
    const QString path = TempName("load.bin");
    WriteAll(path, bytes);
    TFile f(path);
    EXPECT_TRUE(f.OpenRead(fsRead));
    return block.Load(f);
}

QByteArray Zeros(int n) { return QByteArray(n, '\0'); }

// The hand-checked block of an empty text.
const QByteArray kEmptyHugeString = QByteArray::fromHex(
    "5448756765537472696e670000000000" // "THugeString", zero-padded to 16
    "0101"                             // version 257
    "4000"                             // header size 64
    "41000000"                         // total size 65
    "01000000"                         // text field: 1 byte
) + Zeros(36) + Zeros(1);

QByteArray HugeStringBlock(const QByteArray& utf8) {
    THugeString s;
    s.SetText(QString::fromUtf8(utf8));
    return Saved(s);
}

} // namespace

TEST(HugeString, EmptyBlockIsByteExact) {
    THugeString s;
    EXPECT_EQ(s.TotalSize(), 65);
    EXPECT_EQ(Saved(s).toHex(), kEmptyHugeString.toHex());
    s.SetText(QStringLiteral("old"));
    EXPECT_TRUE(LoadFrom(s, kEmptyHugeString));
    EXPECT_EQ(s.Text(), QString());
}

TEST(HugeString, TextsRoundTrip) {
    QString big;
    big.reserve(1 << 20);
    for (int i = 0; i < (1 << 20); ++i)
        big += QChar(u'a' + i % 26);
    struct Row {
        const char* Name;
        QString Text;
        QString Expect;
    };
    const Row rows[] = {
        {"OneMegabyte", big, big},
        {"InnerZeroKept", QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
         QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"TrailingZerosLost", QStringLiteral("ab") + QChar(0) + QChar(0), QStringLiteral("ab")},
        {"Umlauts", QStringLiteral("Gr\u00fc\u00dfe \u0394t"), QStringLiteral("Gr\u00fc\u00dfe \u0394t")},
    };
    for (const Row& r : rows) {
        THugeString s;
        s.SetText(r.Text);
        const QByteArray bytes = Saved(s);
        EXPECT_EQ(bytes.size(), s.TotalSize()) << r.Name;
        THugeString back;
        EXPECT_TRUE(LoadFrom(back, bytes)) << r.Name;
        EXPECT_EQ(back.Text(), r.Expect) << r.Name;
    }
}

TEST(HugeString, AnsiTextIsReadAsAnsi) {
    QByteArray bytes = HugeStringBlock("x");
    bytes[64] = char(0xE4); // a Windows-1252 "ä", not valid UTF-8
    THugeString s;
    EXPECT_TRUE(LoadFrom(s, bytes));
    EXPECT_EQ(s.Text(), QStringLiteral("\u00e4"));
}

// Each row spoils a valid block of "abc"; the load fails and leaves an empty text.
struct TRejectRow {
    const char* Name;
    std::function<void(QByteArray&)> Spoil;
};

class HugeStringReject : public ::testing::TestWithParam<TRejectRow> {};

TEST_P(HugeStringReject, LeavesEmptyText) {
    QByteArray bytes = HugeStringBlock("abc");
    GetParam().Spoil(bytes);
    THugeString s;
    s.SetText(QStringLiteral("previous"));
    EXPECT_FALSE(LoadFrom(s, bytes));
    EXPECT_EQ(s.Text(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HugeStringReject,
    ::testing::Values(
        TRejectRow{"Version258", [](QByteArray& b) { b[16] = 0x02; }},
        TRejectRow{"HeaderSize65", [](QByteArray& b) { b[18] = 0x41; }},
        TRejectRow{"OtherIdentifier", [](QByteArray& b) { b[1] = 'X'; }},
        TRejectRow{"NegativeLength", [](QByteArray& b) { b.replace(24, 4, QByteArray::fromHex("ffffffff")); }},
        TRejectRow{"LengthBeyondFile", [](QByteArray& b) { b.replace(24, 4, QByteArray::fromHex("00000010")); }},
        TRejectRow{"TextCutShort", [](QByteArray& b) { b.chop(2); }},
        TRejectRow{"HeaderCutShort", [](QByteArray& b) { b.truncate(40); }}),
    [](const ::testing::TestParamInfo<TRejectRow>& info) { return std::string(info.param.Name); });

TEST(HugeComment, EmptyBlockIsByteExact) {
    THugeComment c;
    EXPECT_EQ(c.TotalSize(), 577);
    const QByteArray header = QByteArray::fromHex("5448756765436f6d6d656e7400000000" // "THugeComment"
                                 "0401"                             // version 260
                                 "0002"                             // header size 512
                                 "41020000"                         // total 577
                                 "01000200"                         // caption visible, centred
                                 "00000000"                         // zero
                                 "00")                              // caption length 0
             + Zeros(512 - 33);
    EXPECT_EQ(Saved(c).toHex(), (header + kEmptyHugeString).toHex());
}

TEST(HugeComment, CaptionCutAt254BytesOnACharacterBoundary) {
    struct Row {
        const char* Name;
        QString Caption;
        QString Stored;
    };
    const QString a253(253, u'a');
    const Row rows[] = {
        {"Ascii300", QString(300, u'x'), QString(254, u'x')},
        {"TwoByteCharacterWouldEndAt255", a253 + QStringLiteral("\u00e4"), a253},
        {"TwoByteCharacterFits", QString(252, u'a') + QStringLiteral("\u00e4b"),
         QString(252, u'a') + QStringLiteral("\u00e4")},
    };
    for (const Row& r : rows) {
        THugeComment c;
        c.SetCaption(r.Caption);
        const QByteArray bytes = Saved(c);
        EXPECT_EQ(uint8_t(bytes[32]), r.Stored.toUtf8().size()) << r.Name;
        EXPECT_EQ(bytes[33 + r.Stored.toUtf8().size()], '\0') << r.Name;
        THugeComment back;
        EXPECT_TRUE(LoadFrom(back, bytes)) << r.Name;
        EXPECT_EQ(back.Caption(), r.Stored) << r.Name;
    }
}

TEST(HugeComment, RoundTripsEveryField) {
    THugeComment c;
    c.SetCaption(QStringLiteral("Filter \u0394"));
    c.SetText(QStringLiteral("line 1\r\nline 2"));
    c.SetCaptionVisible(false);
    c.SetCommentVisible(true);
    c.SetCaptionAlign(taRightJustify);
    c.SetCommentAlign(taCenter);
    THugeComment back;
    EXPECT_TRUE(LoadFrom(back, Saved(c)));
    EXPECT_EQ(back.Caption(), c.Caption());
    EXPECT_EQ(back.Text(), c.Text());
    EXPECT_FALSE(back.CaptionVisible());
    EXPECT_TRUE(back.CommentVisible());
    EXPECT_EQ(back.CaptionAlign(), taRightJustify);
    EXPECT_EQ(back.CommentAlign(), taCenter);
}

// Rejected headers still give caption and flags from the bytes that were read.
TEST(HugeComment, RejectedHeaderKeepsCaptionAndFlags) {
    THugeComment c;
    c.SetCaption(QStringLiteral("kept"));
    c.SetText(QStringLiteral("text"));
    c.SetCommentVisible(true);
    c.SetCaptionAlign(taLeftJustify);
    c.SetCommentAlign(taRightJustify);
    const QByteArray good = Saved(c);
    struct Row {
        const char* Name;
        std::function<void(QByteArray&)> Spoil;
    };
    const Row rows[] = {
        {"Version259", [](QByteArray& b) { b[16] = 0x03; }},
        {"HeaderSize511", [](QByteArray& b) { b[18] = char(0xFF); b[19] = 0x01; }},
        {"ShortFile", [](QByteArray& b) { b.truncate(100); }},
        {"TextBlockSpoilt", [](QByteArray& b) { b[512 + 16] = 0x02; }},
    };
    for (const Row& r : rows) {
        QByteArray bytes = good;
        r.Spoil(bytes);
        THugeComment back;
        back.SetText(QStringLiteral("previous"));
        EXPECT_FALSE(LoadFrom(back, bytes)) << r.Name;
        EXPECT_EQ(back.Caption(), QStringLiteral("kept")) << r.Name;
        EXPECT_EQ(back.Text(), QString()) << r.Name;
        EXPECT_TRUE(back.CaptionVisible()) << r.Name;
        EXPECT_TRUE(back.CommentVisible()) << r.Name;
        EXPECT_EQ(back.CaptionAlign(), taLeftJustify) << r.Name;
        EXPECT_EQ(back.CommentAlign(), taRightJustify) << r.Name;
    }
}

TEST(HugeComment, AlignmentBytesAreClampedOnBinaryLoad) {
    QByteArray bytes = Saved(THugeComment());
    bytes[26] = 7;
    bytes[27] = char(0xFF);
    THugeComment back;
    EXPECT_TRUE(LoadFrom(back, bytes));
    EXPECT_EQ(back.CaptionAlign(), taCenter);
    EXPECT_EQ(back.CommentAlign(), taCenter);
}

TEST(HugeComment, XMLForm) {
    QDomDocument doc;
    QDomElement node = doc.createElement(QStringLiteral("HugeComment"));
    doc.appendChild(node);
    THugeComment c;
    c.SetText(QStringLiteral("note & more"));
    EXPECT_TRUE(c.XMLSave(node));
    EXPECT_EQ(XMLNodeText(doc, -1),
              QStringLiteral("<HugeComment><Caption Align=\"2\" Visible=\"True\"/>"
                             "<Comment Align=\"0\" Text=\"note &amp; more\" Visible=\"False\"/></HugeComment>"));
    THugeComment back;
    back.SetCaption(QStringLiteral("old"));
    EXPECT_TRUE(back.XMLLoad(node));
    EXPECT_EQ(back.Caption(), QString());
    EXPECT_EQ(back.Text(), QStringLiteral("note & more"));
    EXPECT_TRUE(back.CaptionVisible());
    EXPECT_EQ(back.CaptionAlign(), taCenter);

    QDomDocument in;
    ASSERT_TRUE(in.setContent(QStringLiteral(
        "<H><Caption Align=\"7\"><Text>child text</Text></Caption><Comment Align=\"-1\" Visible=\"yes\"/></H>")));
    EXPECT_TRUE(back.XMLLoad(in.documentElement()));
    EXPECT_EQ(back.Caption(), QStringLiteral("child text"));
    EXPECT_EQ(back.CaptionAlign(), taCenter);
    EXPECT_EQ(back.CommentAlign(), taLeftJustify);
    EXPECT_FALSE(back.CaptionVisible()) << "a missing Visible reads False";
    EXPECT_FALSE(back.CommentVisible());
    EXPECT_FALSE(back.XMLLoad(QDomNode()));
}

} // namespace korvex
