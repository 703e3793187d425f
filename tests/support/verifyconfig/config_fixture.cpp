#include "tests/support/verifyconfig/config_fixture.h"

#include "lib/files/file_utils.h"
#include "platform/wordproc/document_builder.h"
#include "platform/wordproc/word_document.h"
#include "platform/wordproc/word_error.h"

#include <QDomDocument>

namespace korvex::test {

namespace {

QList<TParagraphPieces> Row(const QStringList& ATexts, int AColumns) {
    QList<TParagraphPieces> row;
    for (int c = 0; c < AColumns; ++c)
        row.append(TParagraphPieces{TTextPiece::Plain(ATexts.value(c))});
    return row;
}

QList<double> Widths(int AColumns) {
    return QList<double>(AColumns, 160.0 / AColumns);
}

// The builder writes every cell of the grid: the cells past a short row's
// texts are taken out of the channel table (table 2, two header rows).
void DropMissingCells(TDocxPackage& APackage, const QList<QStringList>& ARows) {
    const QString part = QStringLiteral("word/document.xml");
    QDomDocument document;
    if (!document.setContent(APackage.Part(part)))
        return;
    const QDomNodeList tables = document.elementsByTagName(QStringLiteral("w:tbl"));
    if (tables.size() < 2)
        return;
    QList<QDomElement> rows;
    for (QDomElement row = tables.item(1).firstChildElement(QStringLiteral("w:tr")); !row.isNull();
         row = row.nextSiblingElement(QStringLiteral("w:tr")))
        rows << row;
    for (qsizetype i = 0; i < ARows.size() && i + 2 < rows.size(); ++i) {
        QList<QDomElement> cells;
        for (QDomElement cell = rows[i + 2].firstChildElement(QStringLiteral("w:tc"));
             !cell.isNull(); cell = cell.nextSiblingElement(QStringLiteral("w:tc")))
            cells << cell;
        for (qsizetype c = ARows[i].size(); c < cells.size(); ++c)
            rows[i + 2].removeChild(cells[c]);
    }
    APackage.SetPart(part, document.toByteArray(-1));
}

// A cell text with CR or LF stands for paragraphs of the cell: they are set
// through the word-processor layer, as the operator types them.
void SetCellParagraphs(TDocxPackage& APackage, int ATable, int AFirstRow,
                       const QList<QStringList>& ARows) {
    TWordDocument document(APackage);
    bool changed = false;
    for (qsizetype r = 0; r < ARows.size(); ++r)
        for (qsizetype c = 0; c < ARows[r].size(); ++c)
            if (ARows[r][c].contains(u'\r') || ARows[r][c].contains(u'\n')) {
                document.Table(ATable).SetCellText(AFirstRow + int(r), int(c) + 1, ARows[r][c]);
                changed = true;
            }
    if (changed)
        APackage = document.Package();
}

} // namespace

QStringList TConfigFixture::ChannelRow(const QString& AChNo, const QString& AIdNo) {
    return {AChNo,
            AIdNo,
            QStringLiteral("3"),
            QStringLiteral("R7"),
            QStringLiteral("Y"),
            QStringLiteral("S9"),
            QStringLiteral("Y"),
            QStringLiteral("P34"),
            QStringLiteral("HP 25 kHz"),
            QStringLiteral("HP 100 kHz"),
            QStringLiteral("LP 1 MHz")};
}

void TConfigFixture::SetField(const QString& AName, const QString& AValue) {
    for (auto& field : Fields)
        if (field.first == AName) {
            field.second = AValue;
            return;
        }
    Fields.append({AName, AValue});
}

void TConfigFixture::RemoveField(const QString& AName) {
    Fields.removeIf([&](const auto& Field) { return Field.first == AName; });
}

bool WriteConfigDocument(const QString& AFileName, const TConfigFixture& AFixture) {
    TDocumentBuilder b;
    b.AddTitle(QStringLiteral("Verification Configuration"));
    for (const auto& field : AFixture.Fields)
        b.AddParagraph({TTextPiece::Plain(field.first + QStringLiteral(": ")),
                        TTextPiece::Field(field.first, field.second)});
    if (AFixture.Tables >= 1) {
        QList<QList<TParagraphPieces>> rows{
            Row({QStringLiteral("Model"), QStringLiteral("System ID"), QStringLiteral("RAD"),
                 QStringLiteral("PAX"), QStringLiteral("Ref. board"), QStringLiteral("Ref. ch.")},
                AFixture.ModelColumns)};
        for (const QStringList& r : AFixture.ModelRows)
            rows.append(Row(r, AFixture.ModelColumns));
        b.AddTable(rows, Widths(AFixture.ModelColumns), 1);
    }
    if (AFixture.Tables >= 2) {
        QList<QList<TParagraphPieces>> rows{
            Row({QStringLiteral("Channel board")}, AFixture.ChannelColumns),
            Row({QStringLiteral("Channel"), QStringLiteral("ID")}, AFixture.ChannelColumns)};
        for (const QStringList& r : AFixture.ChannelRows)
            rows.append(Row(r, AFixture.ChannelColumns));
        b.AddTable(rows, Widths(AFixture.ChannelColumns), 2);
    }
    try {
        TDocxPackage package = b.Package();
        if (AFixture.Tables >= 1)
            SetCellParagraphs(package, 1, 2, AFixture.ModelRows);
        if (AFixture.Tables >= 2)
            SetCellParagraphs(package, 2, 3, AFixture.ChannelRows);
        if (!AFixture.PadChannelRows && AFixture.Tables >= 2)
            DropMissingCells(package, AFixture.ChannelRows);
        package.SaveToFile(AFileName, &ReplaceFileThroughDevice);
    } catch (const EWordError&) {
        return false;
    }
    return true;
}

} // namespace korvex::test
