#include "lib/xml/xml_nodes.h"
#include "lib/xml/xml_persist_attribute.h"
#include "lib/xml/xml_text.h"

#include <QDomDocument>
#include <QDomElement>

#include "tests/lib/xml/print_qstring.h"

#include <gtest/gtest.h>

namespace korvex {

namespace {

QDomElement Root(QDomDocument& doc, const char* text) {
    EXPECT_TRUE(doc.setContent(QString::fromUtf8(text)));
    return doc.documentElement();
}

} // namespace

TEST(XMLNodes, ResolveCreatesElementsAndAttributes) {
    QDomDocument doc;
    QDomElement root = Root(doc, "<R/>");
    const QDomNode a = ResolveNodePath(root, QStringLiteral("A/B/@x"), true, false);
    ASSERT_TRUE(a.isAttr());
    EXPECT_EQ(XMLNodeText(doc, -1), QStringLiteral("<R><A><B x=\"\"/></A></R>"));
    EXPECT_EQ(ResolveNodePath(root, QStringLiteral("."), false, false), root);
    EXPECT_EQ(ResolveNodePath(root, QString(), false, false), root);
    EXPECT_TRUE(ResolveNodePath(root, QStringLiteral("A/C"), false, false).isNull());
    ResolveNodePath(root, QStringLiteral("A/B"), true, true);
    EXPECT_EQ(XMLNodeText(doc, -1), QStringLiteral("<R><A><B x=\"\"/><B/></A></R>")) << "append adds a second B";
}

TEST(XMLNodes, EmptyOrInvalidLastNameRaises) {
    QDomDocument doc;
    QDomElement root = Root(doc, "<R/>");
    for (const char* path : {"A/", "A/@", "A/1x"}) {
        try {
            ResolveNodePath(root, QString::fromUtf8(path), true, false);
            FAIL() << path;
        } catch (const EXMLError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid XML node name \"%1\".").arg(QString::fromUtf8(path)));
        }
    }
}

TEST(XMLNodes, ReadValueFromAttributeOrTextChild) {
    QDomDocument doc;
    QDomElement root = Root(doc, "<R><C Text=\"attr\"/><D><Text>child</Text></D><E><Text><X/></Text></E></R>");
    struct Row {
        const char* Path;
        bool Found;
        const char* Value;
    };
    const Row rows[] = {
        {"C/@Text", true, "attr"},  {"C/Text", true, "attr"},   {"D/@Text", true, "child"},
        {"D/Text", true, "child"},  {"E/Text", false, ""},      {"F/Text", false, ""},
        {"D/Text/.", true, "child"}, {"C/@Missing", false, ""},
    };
    for (const Row& r : rows) {
        QString v = QStringLiteral("old");
        EXPECT_EQ(ReadNodeValue(root, QString::fromUtf8(r.Path), v), r.Found) << r.Path;
        EXPECT_EQ(v, QString::fromUtf8(r.Value)) << r.Path;
    }
}

TEST(XMLNodes, TypedReadersFallBack) {
    QDomDocument doc;
    QDomElement root = Root(doc, "<R b1=\"TRUE\" b2=\"0\" b3=\"yes\" i1=\"$10\" i2=\"abc\" i3=\"9\"/>");
    EXPECT_TRUE(ReadNodeBool(root, QStringLiteral("@b1"), false));
    EXPECT_FALSE(ReadNodeBool(root, QStringLiteral("@b2"), true));
    EXPECT_TRUE(ReadNodeBool(root, QStringLiteral("@b3"), true));
    EXPECT_EQ(ReadNodeInt(root, QStringLiteral("@i1"), 0), 16);
    EXPECT_EQ(ReadNodeInt(root, QStringLiteral("@i2"), 5), 5);
    EXPECT_EQ(ReadNodeIntRange(root, QStringLiteral("@i3"), 0, 0, 2), 2);
    EXPECT_EQ(ReadNodeValueDef(root, QStringLiteral("@none"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(XMLNodes, WriteEmptyValueWritesNothing) {
    QDomDocument doc;
    QDomElement root = Root(doc, "<R/>");
    EXPECT_TRUE(WriteNodeValue(root, QStringLiteral("A/@x"), QString()));
    EXPECT_TRUE(WriteNodeBool(root, QStringLiteral("B"), false));
    EXPECT_TRUE(WriteNodeInt(root, QStringLiteral("@n"), -3));
    EXPECT_EQ(XMLNodeText(doc, -1), QStringLiteral("<R n=\"-3\"><B>False</B></R>"));
}

TEST(XMLNodes, StringListsNamedAndPlain) {
    QDomDocument doc;
    QDomElement root = Root(doc, "<R/>");
    rtl::TStringList plain(QStringList{"a", "", "c"});
    WriteNodeStrings(root, QStringLiteral("P"), plain, false, false);
    rtl::TStringList named(QStringList{"k=v", "n=1"});
    WriteNodeStrings(root, QStringLiteral("N"), named, true, true);
    EXPECT_EQ(XMLNodeText(doc, -1), QStringLiteral("<R><P><Item Value=\"a\"/><Item Value=\"c\"/></P>"
                                               "<N><Item Name=\"k\" Value=\"v\"/><Item Name=\"n\" Value=\"1\"/></N></R>"));

    QDomDocument in;
    QDomElement r2 = Root(in, "<R><N><Item Name=\"a\" Value=\"1\"/><b>2</b><Item Name=\"A\" Value=\"3\"/>"
                              "<Item Name=\"b\" Value=\"\"/></N></R>");
    rtl::TStringList got(QStringList{"old"});
    EXPECT_TRUE(ReadNodeStrings(r2, QStringLiteral("N"), got, true));
    EXPECT_EQ(got.Lines(), (QStringList{"A=3"})) << "repeated name replaces, empty value removes";
    EXPECT_FALSE(ReadNodeStrings(r2, QStringLiteral("Missing"), got, false));
    EXPECT_TRUE(got.IsEmpty());
}

TEST(XMLNodes, VersionTexts) {
    struct Row {
        uint16_t Version;
        const char* Text;
    };
    for (const Row& r : {Row{0x0105, "01.05"}, Row{0x010A, "01.0A"}, Row{0, ""}, Row{0xFFFF, "FF.FF"}}) {
        EXPECT_EQ(VersionToText(r.Version), QString::fromUtf8(r.Text));
        EXPECT_EQ(TextToVersion(QString::fromUtf8(r.Text)), r.Version);
    }
    EXPECT_EQ(TextToVersion(QStringLiteral("1.a")), 0x010A);
    EXPECT_EQ(TextToVersion(QStringLiteral("x.2")), 0x0002);
    EXPECT_EQ(TextToVersion(QStringLiteral("123.456")), 0x2356) << "each part cut to its low byte";
    EXPECT_EQ(TextToVersion(QStringLiteral("7")), 0x0007);
}

} // namespace korvex
