#pragma once

// A table at the top level of a document's body. Rows and grid columns count
// from 1. A cell is addressed by the grid column where it starts; a cell that
// spans several grid columns is found at its first one.

#include <QDomElement>
#include <QString>
#include <QStringList>

namespace korvex {

class TWordTable {
public:
    explicit TWordTable(QDomElement Table) : FTable(std::move(Table)) {}

    int RowCount() const;
    // The columns of the table grid (the cells of the widest row when the
    // table has no grid).
    int ColumnCount() const;

    // The text of the cell, its paragraphs joined by CR (#13). Raise
    // EWordError when no cell starts at (Row, Column).
    QString CellText(int Row, int Column) const;
    // Replaces the content of the cell with Text, a paragraph for each line
    // (CR, LF or CR LF), keeping the formatting of the cell's first paragraph and run.
    void SetCellText(int Row, int Column, const QString& Text);

    // Adds a row at the end like the last one, its cells empty.
    void AddRow();
    // Adds a grid column at the right like the last one, with an empty cell in
    // every row.
    void AddColumn();

private:
    QDomElement Row(int Row) const;
    QDomElement Cell(int Row, int Column) const;

    QDomElement FTable;
};

// The text of a paragraph: its runs' texts, tabs as #9 and line breaks as #11.
QString ParagraphText(const QDomElement& Paragraph);
// The lines of Text, parted at CR LF, CR or LF. (Not by a regular
// expression: that finds nothing in a text that is not valid UTF-16, and a
// text to be written may hold a lone surrogate.)
QStringList TextLines(const QString& Text);
// A run holding Text (tabs and line breaks, #11, as their elements), with a
// copy of RunProperties when that is not null.
QDomElement MakeTextRun(QDomDocument& Document, const QString& Text,
                        const QDomElement& RunProperties);

} // namespace korvex
