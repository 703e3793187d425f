// Texts that XML cannot carry, written by each of the layer's ways of writing
// XML and read back by the layer's own reader and a plain XML reader.

#include "lib/files/file_utils.h"
#include "platform/wordproc/relationships.h"
#include "platform/wordproc/word_document.h"
#include "platform/wordproc/xml_part.h"
#include "tests/platform/wordproc/xml_text_fixture.h"
#include "tests/support/docxcheck/docx_check.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

namespace korvex {
namespace {

using test::Framed;
using test::XmlTextCases;

std::string Shown(const QString& Text) {
    QString shown;
    for (const QChar c : Text) {
        shown += c.unicode() < 0x20 || c.unicode() > 0x7E
                     ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                     : QString(c);
    }
    return shown.toStdString();
}

TEST(XmlText, WhatXmlCannotCarryBecomesTheReplacementCharacter) {
    for (const test::TXmlTextCase& row : XmlTextCases()) {
        EXPECT_EQ(Shown(XmlCarriable(row.Text)), Shown(row.Expected)) << row.Name;
        // Escaped as a text and as a value, it reads back as carried.
        for (const bool attribute : {false, true}) {
            QByteArray xml = attribute ? "<e v=\"" : "<e>";
            AppendXmlEscaped(xml, row.Text, attribute);
            xml += attribute ? "\"/>" : "</e>";
            const QDomElement e = ParseXmlPart(xml, "row").documentElement();
            EXPECT_EQ(Shown(attribute ? e.attribute("v") : e.text()), Shown(row.Expected))
                << row.Name << (attribute ? " as a value" : " as a text");
        }
    }
    // A value keeps its line breaks and tabs; a text its carriage returns.
    QByteArray xml = "<e v=\"";
    AppendXmlEscaped(xml, QStringLiteral("a\tb\nc\rd"), true);
    xml += "\">";
    AppendXmlEscaped(xml, QStringLiteral("e\r\nf"), false);
    xml += "</e>";
    const QDomElement e = ParseXmlPart(xml, "breaks").documentElement();
    EXPECT_EQ(e.attribute("v"), "a\tb\nc\rd");
    EXPECT_EQ(e.text(), "e\r\nf");
}

// The one rule of every XML the suite writes: a vertical tab or a form feed
// is a line break. Escaped, it is a line feed; in a field result or a cell,
// the layer's own line break.
TEST(XmlText, AVerticalTabAndAFormFeedAreLineBreaks) {
    const QString text = test::Utf16({u'p', 0x0B, u'q', 0x0C, u'r'});
    EXPECT_EQ(XmlCarriable(text), QStringLiteral("p\nq\nr"));
    QByteArray xml = "<e>";
    AppendXmlEscaped(xml, text, false);
    EXPECT_EQ(xml, "<e>p\nq\nr");
    QString value;
    AppendXmlEscaped(value, text, true);
    EXPECT_EQ(value, QStringLiteral("p&#xa;q&#xa;r"));
    TWordDocument document(test::EmptyTextDocument(1));
    document.SetFormFieldResult(test::FieldName(0), text);
    document.Table(1).SetCellText(1, 1, text);
    const QString lines = test::Utf16({u'p', 0x0B, u'q', 0x0B, u'r'});
    EXPECT_EQ(Shown(document.FormFieldResult(1)), Shown(lines));
    EXPECT_EQ(Shown(document.Table(1).CellText(1, 1)), Shown(lines));
}

// The data of a processing instruction takes no references: what XML cannot
// carry goes by the one rule, the rest as it stands, and the part reads back.
TEST(XmlText, ProcessingInstructionDataIsWrittenCarried) {
    const std::vector<test::TXmlTextCase> rows = XmlTextCases();
    QDomDocument document;
    QDomElement root = document.createElement("e");
    document.appendChild(root);
    for (size_t i = 0; i < rows.size(); ++i) {
        root.appendChild(
            document.createProcessingInstruction("korvex-row", Framed(int(i), rows[i].Text)));
    }
    root.appendChild(document.createProcessingInstruction(
        "korvex-breaks", test::Utf16({u'p', 0x0B, u'q', 0x0C, u'r'})));
    const QByteArray xml = SerializeXmlPart(document);
    const QDomNodeList read = ParseXmlPart(xml, "instructions").documentElement().childNodes();
    ASSERT_EQ(read.size(), int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(read.item(int(i)).isProcessingInstruction()) << rows[i].Name;
        EXPECT_EQ(Shown(read.item(int(i)).toProcessingInstruction().data()),
                  Shown(Framed(int(i), rows[i].Expected)))
            << rows[i].Name;
    }
    EXPECT_EQ(read.item(int(rows.size())).toProcessingInstruction().data(), "p\nq\nr");
}

struct TWritePath {
    const char* Name;
    std::function<TDocxPackage()> Make;
};

const std::vector<TWritePath>& WritePaths() {
    static const std::vector<TWritePath> paths{
        {"the tree", [] { return test::TreeTextDocument(XmlTextCases()).Package(); }},
        {"appended content", [] { return test::AppendedTextDocument(XmlTextCases()); }},
        {"a new document", [] { return test::BuiltTextDocument(XmlTextCases()); }},
    };
    return paths;
}

TEST(XmlText, EveryWayOfWritingGivesWellFormedPartsThatReadBackCarried) {
    const std::vector<test::TXmlTextCase> rows = XmlTextCases();
    const QString folder = test::FreshDir();
    for (const TWritePath& path : WritePaths()) {
        SCOPED_TRACE(path.Name);
        const QString file = QDir(folder).filePath(QString::fromLatin1(path.Name) + ".docx");
        path.Make().SaveToFile(file, &ReplaceFileThroughDevice);
        test::ExpectSoundDocx(file);
        const TWordDocument again(TDocxPackage::FromFile(file), file);
        const QString text = again.Text();
        ASSERT_EQ(again.FormFieldCount(), int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString expected = Framed(int(i), rows[i].Expected);
            EXPECT_TRUE(text.contains(expected)) << rows[i].Name;
            EXPECT_EQ(Shown(again.FormFieldResult(int(i) + 1)), Shown(expected)) << rows[i].Name;
            EXPECT_EQ(Shown(again.Table(1).CellText(int(i) + 1, 1)), Shown(expected))
                << rows[i].Name;
        }
    }
}

// The builder writes the pictures' descriptions as attribute values.
TEST(XmlText, AttributeValuesReadBackCarried) {
    const std::vector<test::TXmlTextCase> rows = XmlTextCases();
    const TDocxPackage package = test::BuiltTextDocument(rows);
    const QDomDocument main = ParseXmlPart(package.Part("word/document.xml"), "word/document.xml");
    const QDomNodeList pictures = main.elementsByTagName("wp:docPr");
    ASSERT_EQ(pictures.size(), int(rows.size()));
    for (int i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(Shown(pictures.item(i).toElement().attribute("descr")),
                  Shown(Framed(i, rows[size_t(i)].Expected)))
            << rows[size_t(i)].Name;
    }

    // A relationship's outside address.
    TRelationships rels;
    std::vector<QString> ids;
    for (const test::TXmlTextCase& row : rows) {
        ids.push_back(rels.Add("http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/hyperlink",
                               "https://example.invalid/" + row.Text, true));
    }
    const TRelationships again = TRelationships::Parse(rels.Serialize(), "links.rels");
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_NE(again.Find(ids[i]), nullptr);
        EXPECT_EQ(Shown(again.Find(ids[i])->Target),
                  Shown("https://example.invalid/" + rows[i].Expected))
            << rows[i].Name;
    }
}

} // namespace
} // namespace korvex
