#pragma once

// The relationships of one part of a document package (its "_rels/*.rels"
// part): numbered links from the part to other parts or to outside addresses.

#include <QByteArray>
#include <QSet>
#include <QString>

#include <vector>

namespace korvex {
class TDocxPackage;
}

namespace korvex {

struct TRelationship {
    QString Id;
    QString Type;
    QString Target;
    bool External = false;
};

class TRelationships {
public:
    static constexpr const char* ImageType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
    static constexpr const char* OfficeDocumentType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    static constexpr const char* StylesType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

    // "word/document.xml" -> "word/_rels/document.xml.rels"; the package
    // itself (empty name) -> "_rels/.rels".
    static QString RelsPartName(const QString& SourcePart);
    // The reverse: the part whose relationships RelsPart holds ("" for the
    // package), or empty when RelsPart is not a relationships part.
    static QString SourcePartName(const QString& RelsPart);
    // Whether any relationships part of the package other than Except links to PartName.
    static bool IsLinked(const TDocxPackage& Package, const QString& PartName,
                         const QString& Except);
    // The part that an internal target of SourcePart names, empty when it
    // would lie outside the package or is not a safe part name.
    static QString ResolveTarget(const QString& SourcePart, const QString& Target);
    // The target by which SourcePart names PartName (relative to its folder).
    static QString RelativeTarget(const QString& SourcePart, const QString& PartName);

    // Raises EWordError when the part is not valid XML.
    static TRelationships Parse(const QByteArray& Bytes, const QString& PartName);
    QByteArray Serialize() const;

    const std::vector<TRelationship>& Items() const { return FItems; }
    const TRelationship* Find(const QString& Id) const;
    // Adds with a fresh id ("rId" and the first free number) and returns the id.
    QString Add(const QString& Type, const QString& Target, bool External = false);
    // Adds with the item's own id, which must not be in use.
    void Insert(const TRelationship& Item);
    void Remove(const QString& Id);
    void SetTarget(const QString& Id, const QString& Target);

private:
    void Reindex();

    std::vector<TRelationship> FItems;
    // The ids in use, and the number from which Add looks for a free "rId" one.
    QSet<QString> FIds;
    int FFreeFrom = 1;
};

} // namespace korvex
