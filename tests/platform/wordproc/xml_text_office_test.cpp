// Texts that XML cannot carry, written by each of the layer's ways of writing
// XML, read back by a real word processor: LibreOffice converts each document
// (headless) into its flat XML format, whose text is compared. Skipped only
// when LibreOffice is not installed.

#include "lib/files/file_utils.h"
#include "platform/wordproc/office_converter.h"
#include "tests/platform/wordproc/xml_text_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace korvex {
namespace {

constexpr int OfficeTimeoutMs = 90000; // one conversion by LibreOffice

// The text of a flat OpenDocument's body: its paragraphs' characters, with
// tabs, runs of blanks and line breaks as the characters they stand for and
// each paragraph ended by a line feed.
QString BodyText(const QString& AFlatDocument) {
    QFile file(AFlatDocument);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AFlatDocument.toStdString();
    QXmlStreamReader xml(&file);
    QString text;
    bool inBody = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.qualifiedName() == QLatin1String("office:body"))
                inBody = true;
            else if (inBody && xml.qualifiedName() == QLatin1String("text:tab"))
                text += u'\t';
            else if (inBody && xml.qualifiedName() == QLatin1String("text:line-break"))
                text += u'\n';
            else if (inBody && xml.qualifiedName() == QLatin1String("text:s"))
                text += QString(std::max(1, xml.attributes().value("text:c").toInt()), u' ');
            break;
        case QXmlStreamReader::EndElement:
            if (xml.qualifiedName() == QLatin1String("office:body"))
                inBody = false;
            else if (inBody && (xml.qualifiedName() == QLatin1String("text:p") ||
                                xml.qualifiedName() == QLatin1String("text:h")))
                text += u'\n';
            break;
        case QXmlStreamReader::Characters:
            if (inBody)
                text += xml.text();
            break;
        default:
            break;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return text;
}

TEST(XmlTextOffice, LibreOfficeReadsEveryWayOfWritingCarried) {
    if (!TOfficeConverter::Available())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const std::vector<test::TXmlTextCase> rows = test::XmlTextCases();
    const struct {
        const char* Name;
        TDocxPackage Package;
        // Of each text: a field result and a cell; in a new document also a
        // paragraph and a picture's description (an attribute value, which
        // the flat format keeps as the picture's own text).
        int Copies;
    } paths[] = {
        {"tree", test::TreeTextDocument(rows).Package(), 2},
        {"appended", test::AppendedTextDocument(rows), 2},
        {"built", test::BuiltTextDocument(rows), 4},
    };
    const QString folder = test::FreshDir();
    for (const auto& path : paths) {
        SCOPED_TRACE(path.Name);
        const QString file = QDir(folder).filePath(QString::fromLatin1(path.Name) + ".docx");
        path.Package.SaveToFile(file, &ReplaceFileThroughDevice);
        QString converted;
        try {
            converted =
                TOfficeConverter::Convert(file, QStringLiteral("fodt"), folder, OfficeTimeoutMs);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        const QString text = BodyText(converted);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(text.count(test::Framed(int(i), rows[i].Expected)), path.Copies)
                << rows[i].Name;
        }
    }
}

} // namespace
} // namespace korvex
