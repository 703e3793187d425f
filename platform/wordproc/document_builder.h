#pragma once

// Writes new word-processing documents: headings, paragraphs of text and
// legacy text form fields, tables with a grid, and inline pictures, on A4
// pages. The templates of the programs are made with it.

#include "platform/wordproc/docx_package.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace korvex {

class TXmlWriter;

// A piece of a paragraph: text, or a text form field with its name and the
// result it starts with (empty: the five blanks of an empty field).
struct TTextPiece {
    QString Text;
    QString FieldName;
    bool Bold = false;

    static TTextPiece Plain(const QString& Text) { return {Text, {}, false}; }
    static TTextPiece Strong(const QString& Text) { return {Text, {}, true}; }
    static TTextPiece Field(const QString& Name, const QString& Result = {}) {
        return {Result, Name, false};
    }
    bool IsField() const { return !FieldName.isEmpty(); }
};

using TParagraphPieces = QList<TTextPiece>;

// How a paragraph is set: its tab stops (left-aligned, in millimetres from the
// text column's left edge; none: the word processor's default stops), whether
// it stays on the page of the paragraph that follows (a caption with its
// pictures), and whether its lines stay on one page.
struct TParagraphFormat {
    QList<double> TabStopsMm;
    bool KeepWithNext = false;
    bool KeepLines = false;
};

struct TPictureSpec {
    QImage Image;
    double WidthMm = 0;
    double HeightMm = 0;
    QString Description;
};

class TDocumentBuilder {
public:
    TDocumentBuilder();
    ~TDocumentBuilder();
    TDocumentBuilder(const TDocumentBuilder&) = delete;
    TDocumentBuilder& operator=(const TDocumentBuilder&) = delete;

    void AddTitle(const QString& Text);
    // A heading stays on the page of the paragraph that follows it.
    void AddHeading(const QString& Text);
    void AddHeading(const TParagraphPieces& Pieces, const TParagraphFormat& Format = {});
    void AddParagraph(const TParagraphPieces& Pieces, const TParagraphFormat& Format = {});
    void AddParagraph(const QString& Text, const TParagraphFormat& Format = {}) {
        AddParagraph({TTextPiece::Plain(Text)}, Format);
    }
    // Rows of cells, each cell one paragraph of pieces; column widths in
    // millimetres. The first HeaderRows rows are bold, shaded and repeated
    // on every page. CellFormat's keeps apply to the cells' paragraphs (and
    // KeepLines keeps each row on one page).
    void AddTable(const QList<QList<TParagraphPieces>>& Rows, const QList<double>& ColumnWidthsMm,
                  int HeaderRows, const TParagraphFormat& CellFormat = {});
    // Inline pictures side by side in a paragraph of their own, each of its
    // size, stored as PNG; they are numbered in the order added. With tab
    // stops, picture i + 1 starts at stop i (a caption paragraph with the same
    // stops then stands over the pictures); without, two blanks part them.
    void AddPictures(const QList<TPictureSpec>& Pictures, const TParagraphFormat& Format = {});
    void AddPicture(const TPictureSpec& Picture) { AddPictures({Picture}); }
    void AddPageBreak();

    // The finished package.
    TDocxPackage Package() const;

private:
    void WriteRun(const QString& Text, bool Bold);
    void WritePieces(const TParagraphPieces& Pieces);
    // Starts a paragraph of the style (none: Normal), with its properties when
    // it has any.
    void StartParagraph(const TParagraphFormat& Format, const QString& Style = {});
    void WritePicture(const TPictureSpec& Picture);

    // The body's elements as they are written.
    QByteArray FBody;
    std::unique_ptr<TXmlWriter> FWriter;
    struct TMedia {
        QString Id;
        QString PartName;
        QByteArray Bytes;
    };
    std::vector<TMedia> FMedia;
    int FBookmarks = 0;
    int FDrawings = 0;
};

} // namespace korvex
