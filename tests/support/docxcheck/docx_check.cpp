#include "tests/support/docxcheck/docx_check.h"

#include "platform/wordproc/docx_package.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace korvex::test {

std::optional<bool> UnzipTest(const QString& FileName) {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.start(unzip, {QStringLiteral("-tq"), FileName});
    if (!process.waitForFinished(60000)) {
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void ExpectWellFormedParts(const QString& FileName) {
    const TDocxPackage package = TDocxPackage::FromFile(FileName);
    int checked = 0;
    for (const QString& name : package.PartNames()) {
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels"))) {
            continue;
        }
        QXmlStreamReader reader(package.Part(name));
        while (!reader.atEnd()) {
            reader.readNext();
        }
        EXPECT_FALSE(reader.hasError())
            << FileName.toStdString() << ": " << name.toStdString() << " line "
            << reader.lineNumber() << ": " << reader.errorString().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 0) << FileName.toStdString();
}

void ExpectSoundDocx(const QString& FileName) {
    if (const std::optional<bool> verdict = UnzipTest(FileName)) {
        EXPECT_TRUE(*verdict) << "unzip -t " << FileName.toStdString();
    }
    ExpectWellFormedParts(FileName);
}

QStringList ParagraphTexts(const QString& FileName) {
    const TDocxPackage package = TDocxPackage::FromFile(FileName);
    QXmlStreamReader reader(package.Part(QStringLiteral("word/document.xml")));
    QStringList paragraphs;
    QString text;
    int depth = 0; // of the paragraphs open (a text box holds paragraphs of its own)
    int runs = 0;  // of the runs open: a tab there is text, in the paragraph's
                   // properties a tab stop
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.qualifiedName();
        if (reader.isStartElement()) {
            if (name == u"w:p") {
                if (depth++ == 0)
                    text.clear();
            } else if (name == u"w:r") {
                ++runs;
            } else if (name == u"w:t" && runs > 0) {
                text += reader.readElementText();
            } else if (name == u"w:tab" && runs > 0) {
                text += u'\t';
            } else if ((name == u"w:br" || name == u"w:cr") && runs > 0) {
                text += u'\n';
            }
        } else if (reader.isEndElement()) {
            if (name == u"w:r")
                --runs;
            else if (name == u"w:p" && --depth == 0)
                paragraphs << text;
        }
    }
    EXPECT_FALSE(reader.hasError())
        << FileName.toStdString() << ": " << reader.errorString().toStdString();
    return reader.hasError() ? QStringList() : paragraphs;
}

} // namespace korvex::test
