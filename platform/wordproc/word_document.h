#pragma once

// One document of the word processor: a .docx package whose main part is
// held parsed, with the operations the reports and the configuration reader
// use: legacy form fields, top-level tables, numbered inline pictures, and
// copying, clearing and appending body content with section breaks.
//
// A document is used by one thread at a time. Form fields, tables and
// pictures count from 1 in document order, as the word processor counts them.

#include "platform/wordproc/docx_package.h"
#include "platform/wordproc/relationships.h"
#include "platform/wordproc/word_table.h"

#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace korvex {

class TDeferredPart;
class TPictureEncoder;

struct TInlinePicture {
    qint64 Cx = 0; // width in EMU (914400 an inch, 36000 a millimetre)
    qint64 Cy = 0; // height in EMU
    QString RelationshipId;
    QString PartName; // "word/media/image1.png"
    QString ContentType;
};

class TWordDocument {
public:
    static constexpr qint64 EmuPerMillimetre = 36000;

    // Raises EWordError when the package has no word-processing main part or
    // the part cannot be read.
    explicit TWordDocument(TDocxPackage Package, const QString& FileName = {},
                           bool ReadOnly = false);
    // The parsed part is shared by copies, so a document is moved, never copied.
    TWordDocument(const TWordDocument&) = delete;
    TWordDocument& operator=(const TWordDocument&) = delete;
    TWordDocument(TWordDocument&&) = default;
    TWordDocument& operator=(TWordDocument&&) = default;

    // Empty for a document that was never saved.
    const QString& FileName() const { return FFileName; }
    bool ReadOnly() const { return FReadOnly; }
    bool Modified() const { return FModified; }

    // The package with the current content.
    TDocxPackage Package() const;
    // Saves under FileName by Writer (see file_writer.h), and FileName becomes
    // the document's name; a read-only document cannot be saved over its own
    // file. Raises EWordError.
    void SaveAs(const QString& FileName, const TFileWriter& Writer);

    // Legacy form fields (FORMTEXT and the other kinds): name and result text.
    // The result is the text of the runs between the field's separator and its
    // end; the blanks (U+2002) that stand for an empty result are trimmed.
    int FormFieldCount() const;
    QString FormFieldName(int Index) const;
    QString FormFieldResult(int Index) const;
    // The first field of that name; false when there is none.
    bool HasFormField(const QString& Name) const;
    // Sets the result of the first field of that name (one run with the
    // formatting of the old result); false when there is none.
    bool SetFormFieldResult(const QString& Name, const QString& Text);

    int TableCount() const;
    // Raises EWordError when there is no table Index.
    TWordTable Table(int Index) const;

    int InlinePictureCount() const;
    // Raises EWordError when there is no inline picture N.
    TInlinePicture InlinePicture(int N) const;
    // Puts the image (PNG, JPEG, ...) into inline picture N at Cx x Cy EMU: a
    // new media part with its relationship and content type; the old image
    // part goes when nothing refers to it any more.
    void ReplaceInlinePicture(int N, const QByteArray& Bytes, const QString& Extension,
                              const QString& ContentType, qint64 Cx, qint64 Cy);
    // As PNG, at the size that the image's resolution gives (96 dpi when it has none).
    void ReplaceInlinePicture(int N, const QImage& Image);
    // As PNG, placed at the size of the picture it replaces (the template's
    // size, whatever the image's resolution); the PNG keeps that resolution.
    void ReplaceInlinePictureInPlace(int N, const QImage& Image);
    // The same with the PNG still being made (by the picture encoder, say).
    void ReplaceInlinePictureInPlace(int N, std::shared_ptr<const TDeferredPart> Png);
    // The pictures placed as images are encoded by AEncoder on its threads
    // (none: here, at once).
    void SetPictureEncoder(std::shared_ptr<TPictureEncoder> AEncoder) {
        FEncoder = std::move(AEncoder);
    }
    const std::shared_ptr<TPictureEncoder>& PictureEncoder() const { return FEncoder; }

    // The text of the body's paragraphs, tables included, each paragraph ended by CR.
    QString Text() const;
    // Puts a paragraph of plain text at the start of the body, before all of
    // its content (a line break for each line end of Text).
    void InsertParagraphAtStart(const QString& Text);
    // Deletes the whole content of the body; its last section's page settings
    // stay. The parts that only the content used (its pictures) go with it.
    void ClearContent();
    // Appends the body content of Source at the end. With SectionBreak and a
    // body that is not empty, a section break that starts a new page comes
    // first. Pictures and other linked parts are copied with new names and
    // relationships; drawing and bookmark ids are made unique, and a bookmark
    // whose name is already in use is dropped.
    void AppendContent(const TWordDocument& Source, bool SectionBreak);

private:
    using TPictureBytes = std::variant<QByteArray, std::shared_ptr<const TDeferredPart>>;
    TPictureBytes PngOf(int N, const QImage& Image) const;
    void PlacePicture(int N, const TPictureBytes& Bytes, const QString& Extension,
                      const QString& ContentType, qint64 Cx, qint64 Cy);

    struct TField {
        QDomElement Begin;    // w:fldChar of the field's start
        QDomElement Separate; // null when the field has no result part
        QDomElement End;
        QString Name;
    };
    // The fields and inline shapes of the body in document order, and how often
    // each relationship id is referred to. Found once and kept while the body's
    // structure stays; every change that may add, move or remove a field, a
    // shape or a reference drops it.
    struct TStructure {
        std::vector<TField> Fields;
        QHash<QString, int> FieldIndex; // the first field of each name
        QList<QDomElement> InlineShapes;
        std::optional<QHash<QString, int>> References; // found when first asked
    };
    TStructure& Structure() const;
    const QHash<QString, int>& References() const;
    void StructureChanged() const { FStructure.reset(); }
    const std::vector<TField>& Fields() const { return Structure().Fields; }
    std::optional<TField> FieldByName(const QString& Name) const;
    QString FieldResult(const TField& Field) const;
    // The body with the appended content taken in.
    QDomElement Body() const;
    // The body as the tree holds it, without the appended content.
    QDomElement RawBody() const;
    static QDomElement SectionPropertiesOf(const QDomElement& ABody);
    // Puts Node at the end of the tree's body, before its section properties.
    void InsertAtBodyEnd(const QDomNode& Node) const;
    bool HasAppended() const;
    void FlushAppendedLast() const;
    void TakeInAppended() const;
    // The main part as XML, the appended content in its place.
    QByteArray MainPartBytes() const;
    QDomElement InlineShape(int N) const;
    QDomElement BodySectionProperties() const;
    QString CopyPart(const TDocxPackage& Source, const QString& PartName,
                     QHash<QString, QString>& Copied);
    // Drops the relationship when nothing in the main part refers to it any
    // more, and its part (with the part's own relationships) when no other
    // relationship links to it.
    void RemoveUnusedPart(const QString& RelationshipId);

    TDocxPackage FPackage;
    QString FMainPart;
    QDomDocument FDocument;
    TRelationships FRelationships;
    QString FFileName;
    bool FReadOnly = false;
    bool FModified = false;
    std::shared_ptr<TPictureEncoder> FEncoder;
    mutable std::optional<TStructure> FStructure;
    // The body content appended since the tree was last read: written as XML
    // as it came, but for its last top-level element, which stays a node (a
    // section break that follows goes into it). Both stand before the body's
    // section properties; reading the body takes them into the tree.
    mutable QByteArray FAppended;
    mutable QDomElement FAppendedLast;
    // The drawing and bookmark ids and bookmark names in use, counted on as
    // content is appended; found again once it is taken in.
    struct TAppendState {
        qint64 DrawingId = 0;
        qint64 BookmarkId = -1;
        QSet<QString> BookmarkNames;
    };
    mutable std::optional<TAppendState> FAppendState;
};

} // namespace korvex
