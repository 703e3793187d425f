#pragma once

// Reading and writing the XML parts of a document package.
//
// The parts are parsed without namespace processing: element and attribute
// names keep the prefixes the producer wrote ("w:p", "r:embed"), so a part is
// written back as it was read apart from the changes made to it. Whitespace
// inside text elements is kept (a run may hold a single blank). A part with a
// document type declaration is refused, so no entity of any kind, internal or
// external, is ever expanded, and so is a part whose elements are nested
// more than 256 deep.

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace korvex {

// Raises EWordError naming PartName, the line and column when the part is not
// well-formed or declares a document type.
QDomDocument ParseXmlPart(const QByteArray& Bytes, const QString& PartName);

// The part with an XML declaration (UTF-8, standalone) and no added whitespace.
QByteArray SerializeXmlPart(const QDomDocument& Document);

// The first child element named Name, or a null element.
QDomElement FirstChild(const QDomElement& Parent, const QString& Name);

// The next element after Node in document order (pre-order) that lies below
// Root, or a null element at the end of Root.
QDomElement NextElement(const QDomNode& Node, const QDomNode& Root);
// The first element after the whole subtree of Node, below Root.
QDomElement NextElementAfter(const QDomNode& Node, const QDomNode& Root);

} // namespace korvex
