#include "platform/wordproc/word_table.h"

#include "platform/wordproc/word_error.h"
#include "platform/wordproc/xml_part.h"

namespace korvex {

namespace {

const QString W_P = QStringLiteral("w:p");
const QString W_R = QStringLiteral("w:r");
const QString W_TR = QStringLiteral("w:tr");
const QString W_TC = QStringLiteral("w:tc");
const QString W_VAL = QStringLiteral("w:val");

int IntValue(const QDomElement& Element, int Default) {
    bool ok = false;
    const int value = Element.attribute(W_VAL).toInt(&ok);
    return ok ? value : Default;
}

// The grid columns a cell spans (w:tcPr/w:gridSpan), at least 1.
int Span(const QDomElement& Cell) {
    const QDomElement span = Cell.firstChildElement(QStringLiteral("w:tcPr"))
                                 .firstChildElement(QStringLiteral("w:gridSpan"));
    return span.isNull() ? 1 : std::max(1, IntValue(span, 1));
}

// The grid columns left free before the first cell (w:trPr/w:gridBefore).
int GridBefore(const QDomElement& Row) {
    const QDomElement before = Row.firstChildElement(QStringLiteral("w:trPr"))
                                   .firstChildElement(QStringLiteral("w:gridBefore"));
    return before.isNull() ? 0 : std::max(0, IntValue(before, 0));
}

// Empties a cell down to its first paragraph without runs and returns the
// run properties of the first run it held.
QDomElement ClearCell(QDomElement Cell) {
    QDomElement first = Cell.firstChildElement(W_P);
    QDomElement runProperties;
    const QDomElement firstRun = first.elementsByTagName(W_R).item(0).toElement();
    if (!firstRun.isNull()) {
        runProperties = firstRun.firstChildElement(QStringLiteral("w:rPr")).cloneNode().toElement();
    }
    QDomDocument document = Cell.ownerDocument();
    if (first.isNull()) {
        first = document.createElement(W_P);
        Cell.appendChild(first);
    }
    for (QDomElement child = Cell.firstChildElement(); !child.isNull();) {
        const QDomElement next = child.nextSiblingElement();
        if (child != first && child.tagName() != QLatin1String("w:tcPr")) {
            Cell.removeChild(child);
        }
        child = next;
    }
    for (QDomElement child = first.firstChildElement(); !child.isNull();) {
        const QDomElement next = child.nextSiblingElement();
        if (child.tagName() != QLatin1String("w:pPr")) {
            first.removeChild(child);
        }
        child = next;
    }
    return runProperties;
}

} // namespace

QString ParagraphText(const QDomElement& Paragraph) {
    QString text;
    for (QDomElement element = NextElement(Paragraph, Paragraph); !element.isNull();
         element = NextElement(element, Paragraph)) {
        const QString tag = element.tagName();
        if (tag == QLatin1String("w:t")) {
            text += element.text();
        } else if (tag == QLatin1String("w:tab")) {
            // A tab stop inside w:pPr/w:tabs is a definition, not text.
            if (element.parentNode().toElement().tagName() != QLatin1String("w:tabs")) {
                text += u'\t';
            }
        } else if (tag == QLatin1String("w:br") || tag == QLatin1String("w:cr")) {
            text += QChar(11);
        }
    }
    return text;
}

QStringList TextLines(const QString& Text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c != u'\r' && c != u'\n') {
            continue;
        }
        lines.append(Text.mid(start, i - start));
        if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    lines.append(Text.mid(start));
    return lines;
}

QDomElement MakeTextRun(QDomDocument& Document, const QString& Text,
                        const QDomElement& RunProperties) {
    QDomElement run = Document.createElement(W_R);
    if (!RunProperties.isNull()) {
        run.appendChild(RunProperties.cloneNode());
    }
    // Pieces of text between the tabs and line breaks, each a text element.
    auto appendText = [&](qsizetype From, qsizetype To) {
        if (To > From) {
            QDomElement t = Document.createElement(QStringLiteral("w:t"));
            t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            t.appendChild(Document.createTextNode(Text.mid(From, To - From)));
            run.appendChild(t);
        }
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // A form feed is a line break too, as the XML text rule has it.
        if (Text[i] == u'\t' || Text[i] == QChar(11) || Text[i] == QChar(12)) {
            appendText(start, i);
            run.appendChild(Document.createElement(Text[i] == u'\t' ? QStringLiteral("w:tab")
                                                                    : QStringLiteral("w:br")));
            start = i + 1;
        }
    }
    appendText(start, Text.size());
    return run;
}

int TWordTable::RowCount() const {
    int count = 0;
    for (QDomElement row = FTable.firstChildElement(W_TR); !row.isNull();
         row = row.nextSiblingElement(W_TR)) {
        ++count;
    }
    return count;
}

int TWordTable::ColumnCount() const {
    int count = 0;
    const QDomElement grid = FTable.firstChildElement(QStringLiteral("w:tblGrid"));
    for (QDomElement column = grid.firstChildElement(QStringLiteral("w:gridCol")); !column.isNull();
         column = column.nextSiblingElement(QStringLiteral("w:gridCol"))) {
        ++count;
    }
    if (count > 0) {
        return count;
    }
    for (QDomElement row = FTable.firstChildElement(W_TR); !row.isNull();
         row = row.nextSiblingElement(W_TR)) {
        int width = GridBefore(row);
        for (QDomElement cell = row.firstChildElement(W_TC); !cell.isNull();
             cell = cell.nextSiblingElement(W_TC)) {
            width += Span(cell);
        }
        count = std::max(count, width);
    }
    return count;
}

QDomElement TWordTable::Row(int Row) const {
    int index = 1;
    for (QDomElement row = FTable.firstChildElement(W_TR); !row.isNull();
         row = row.nextSiblingElement(W_TR), ++index) {
        if (index == Row) {
            return row;
        }
    }
    return {};
}

QDomElement TWordTable::Cell(int Row, int Column) const {
    const QDomElement row = this->Row(Row);
    if (!row.isNull()) {
        int grid = GridBefore(row) + 1;
        for (QDomElement cell = row.firstChildElement(W_TC); !cell.isNull();
             cell = cell.nextSiblingElement(W_TC)) {
            if (grid == Column) {
                return cell;
            }
            grid += Span(cell);
        }
    }
    throw EWordError(
        QStringLiteral("The table has no cell in row %1, column %2.").arg(Row).arg(Column));
}

QString TWordTable::CellText(int Row, int Column) const {
    QStringList paragraphs;
    const QDomElement cell = Cell(Row, Column);
    for (QDomElement paragraph = cell.firstChildElement(W_P); !paragraph.isNull();
         paragraph = paragraph.nextSiblingElement(W_P)) {
        paragraphs.append(ParagraphText(paragraph));
    }
    return paragraphs.join(QChar(13));
}

void TWordTable::SetCellText(int Row, int Column, const QString& Text) {
    QDomElement cell = Cell(Row, Column);
    QDomDocument document = cell.ownerDocument();
    const QDomElement runProperties = ClearCell(cell);
    QDomElement paragraph = cell.firstChildElement(W_P);
    const QStringList lines = TextLines(Text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            QDomElement next = document.createElement(W_P);
            const QDomElement properties = paragraph.firstChildElement(QStringLiteral("w:pPr"));
            if (!properties.isNull()) {
                next.appendChild(properties.cloneNode());
            }
            cell.insertAfter(next, paragraph);
            paragraph = next;
        }
        if (!lines[i].isEmpty()) {
            paragraph.appendChild(MakeTextRun(document, lines[i], runProperties));
        }
    }
}

void TWordTable::AddRow() {
    QDomElement last = FTable.lastChildElement(W_TR);
    if (last.isNull()) {
        throw EWordError(QStringLiteral("The table has no row to add another like it."));
    }
    QDomElement row = last.cloneNode().toElement();
    for (QDomElement cell = row.firstChildElement(W_TC); !cell.isNull();
         cell = cell.nextSiblingElement(W_TC)) {
        ClearCell(cell);
    }
    FTable.insertAfter(row, last);
}

void TWordTable::AddColumn() {
    QDomElement grid = FTable.firstChildElement(QStringLiteral("w:tblGrid"));
    const QDomElement lastColumn = grid.lastChildElement(QStringLiteral("w:gridCol"));
    if (!lastColumn.isNull()) {
        grid.appendChild(lastColumn.cloneNode());
    }
    for (QDomElement row = FTable.firstChildElement(W_TR); !row.isNull();
         row = row.nextSiblingElement(W_TR)) {
        const QDomElement lastCell = row.lastChildElement(W_TC);
        if (lastCell.isNull()) {
            continue;
        }
        QDomElement cell = lastCell.cloneNode().toElement();
        // The new cell spans one grid column whatever the last one spanned.
        QDomElement properties = cell.firstChildElement(QStringLiteral("w:tcPr"));
        const QDomElement span = properties.firstChildElement(QStringLiteral("w:gridSpan"));
        if (!span.isNull()) {
            properties.removeChild(span);
        }
        if (!lastColumn.isNull()) {
            QDomElement width = properties.firstChildElement(QStringLiteral("w:tcW"));
            if (!width.isNull()) {
                width.setAttribute(QStringLiteral("w:w"),
                                   lastColumn.attribute(QStringLiteral("w:w")));
                width.setAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
            }
        }
        ClearCell(cell);
        row.insertAfter(cell, lastCell);
    }
}

} // namespace korvex
