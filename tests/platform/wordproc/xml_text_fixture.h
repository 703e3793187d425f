#pragma once

// Texts that XML can and cannot carry, and documents that hold them, written
// each of the ways the word-processor layer writes XML: into the parsed tree
// (form fields and table cells set on a document), as appended content (a
// page appended to another document) and element by element (a new document).
// Each text stands in the document framed as "[n:" text ":n]", n its row, so
// that its read-back is found in a document's text whatever stands around it.

#include "platform/wordproc/document_builder.h"
#include "platform/wordproc/docx_package.h"
#include "platform/wordproc/word_document.h"

#include <QString>

#include <vector>

namespace korvex::test {

struct TXmlTextCase {
    const char* Name;
    QString Text;     // as given to the layer
    QString Expected; // as read back
};

inline QString Utf16(std::initializer_list<char16_t> Units) {
    QString text;
    for (const char16_t unit : Units) {
        text.append(QChar(unit));
    }
    return text;
}

// The rows: each class of character XML cannot carry becomes U+FFFD, one for
// each UTF-16 unit; what it can carry stays as it is.
inline std::vector<TXmlTextCase> XmlTextCases() {
    const QChar r = QChar::ReplacementCharacter;
    QString low; // U+000E to U+001F
    for (char16_t c = 0x0E; c <= 0x1F; ++c) {
        low.append(QChar(c));
    }
    return {
        {"NUL", Utf16({u'a', 0x0000, u'b'}), QString(u'a') + r + u'b'},
        {"U+0001 to U+0008",
         Utf16({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}) + QStringLiteral("end"),
         QString(8, r) + QStringLiteral("end")},
        // U+000B and U+000C are line breaks: the layer's own in results and
        // cells, a line feed elsewhere (XmlText.AVerticalTabAndAFormFeedAreLineBreaks).
        {"U+000E to U+001F", low, QString(low.size(), r)},
        {"U+FFFE and U+FFFF", Utf16({u'x', 0xFFFE, u'y', 0xFFFF}), QString(u'x') + r + u'y' + r},
        {"lone high surrogate", Utf16({u'x', 0xD800, u'y'}), QString(u'x') + r + u'y'},
        {"lone low surrogate", Utf16({u'x', 0xDC00, u'y'}), QString(u'x') + r + u'y'},
        {"high surrogate at the end", Utf16({u'x', 0xDBFF}), QString(u'x') + r},
        {"low surrogate before a high one", Utf16({0xDC00, 0xD800, u'z'}), QString(2, r) + u'z'},
        {"pairs beyond U+FFFF stay", QString::fromUcs4(U"\U0001D11E and \U0001F600 \U0010FFFD"),
         QString::fromUcs4(U"\U0001D11E and \U0001F600 \U0010FFFD")},
        {"markup characters stay", QStringLiteral("& <a> \" ' ]]> &amp;"),
         QStringLiteral("& <a> \" ' ]]> &amp;")},
        {"the neighbours of what is left out stay",
         Utf16({0x20, 0x7F, 0xD7FF, 0xE000, 0xFFFC, 0xFFFD}),
         Utf16({0x20, 0x7F, 0xD7FF, 0xE000, 0xFFFC, 0xFFFD})},
        {"a tab stays", QStringLiteral("a\tb"), QStringLiteral("a\tb")},
    };
}

inline QString Framed(int Row, const QString& Text) {
    return QStringLiteral("[%1:").arg(Row) + Text + QStringLiteral(":%1]").arg(Row);
}

inline QString FieldName(int Row) {
    return QStringLiteral("F%1").arg(Row);
}

// A document with a form field for each row (its result empty) and a table
// of one column with an empty cell for each row.
inline TDocxPackage EmptyTextDocument(size_t Rows) {
    TDocumentBuilder builder;
    QList<QList<TParagraphPieces>> cells;
    for (size_t i = 0; i < Rows; ++i) {
        builder.AddParagraph({TTextPiece::Field(FieldName(int(i)))});
        cells.append({TParagraphPieces{}});
    }
    builder.AddTable(cells, {100}, 0);
    return builder.Package();
}

// The texts set into the tree of a document: each row's field result and cell.
inline TWordDocument TreeTextDocument(const std::vector<TXmlTextCase>& Cases) {
    TWordDocument document(EmptyTextDocument(Cases.size()));
    for (size_t i = 0; i < Cases.size(); ++i) {
        document.SetFormFieldResult(FieldName(int(i)), Framed(int(i), Cases[i].Text));
        document.Table(1).SetCellText(int(i) + 1, 1, Framed(int(i), Cases[i].Text));
    }
    return document;
}

// The same page appended to a document whose content was cleared: the texts
// are written as appended content, never read into its tree.
inline TDocxPackage AppendedTextDocument(const std::vector<TXmlTextCase>& Cases) {
    const TWordDocument page = TreeTextDocument(Cases);
    TWordDocument result(EmptyTextDocument(Cases.size()));
    result.ClearContent();
    result.AppendContent(page, false);
    return result.Package();
}

// A new document with each row's text in a paragraph, a field result, a
// table cell and a picture's description (an attribute).
inline TDocxPackage BuiltTextDocument(const std::vector<TXmlTextCase>& Cases) {
    TDocumentBuilder builder;
    QList<QList<TParagraphPieces>> cells;
    for (size_t i = 0; i < Cases.size(); ++i) {
        const QString text = Framed(int(i), Cases[i].Text);
        builder.AddParagraph({TTextPiece::Plain(text), TTextPiece::Field(FieldName(int(i)), text)});
        cells.append({TParagraphPieces{TTextPiece::Plain(text)}});
    }
    builder.AddTable(cells, {100}, 0);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (size_t i = 0; i < Cases.size(); ++i) {
        builder.AddPicture({image, 4, 4, Framed(int(i), Cases[i].Text)});
    }
    return builder.Package();
}

} // namespace korvex::test
