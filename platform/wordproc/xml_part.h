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
//
// Every text and attribute value that the layer writes as XML, from a tree
// or element by element, goes through AppendXmlEscaped (platform/xmltext, the
// one escaper of every XML the suite writes), and the data of a processing
// instruction, which takes no references, through XmlCarriable: what XML
// cannot carry never reaches a part, whatever the text came from.

#include "platform/xmltext/xml_escape.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <utility>

namespace korvex {

// The declaration that begins every XML part the layer writes.
inline constexpr char XmlDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// An element's attributes by name and value, in the order the tree gives them.
using TXmlAttributes = QList<std::pair<QString, QString>>;
TXmlAttributes XmlAttributesOf(const QDomElement& Element);

// Takes an element as it is written: its attributes as they are to be
// written, or false when it is left out with its subtree.
using TXmlElementMapper =
    std::function<bool(const QDomElement& Element, TXmlAttributes& Attributes)>;

// Node and its subtree as XML, each element through Mapper when given. A
// CDATA section is written as the text it holds, escaped as any text.
void AppendXmlNode(QByteArray& Out, const QDomNode& Node,
                   const TXmlElementMapper* Mapper = nullptr);

// Raises EWordError naming PartName, the line and column when the part is not
// well-formed or declares a document type.
QDomDocument ParseXmlPart(const QByteArray& Bytes, const QString& PartName);

// The part with an XML declaration (UTF-8, standalone) and no added
// whitespace, written by AppendXmlNode.
QByteArray SerializeXmlPart(const QDomDocument& Document);

// The first child element named Name, or a null element.
QDomElement FirstChild(const QDomElement& Parent, const QString& Name);

// The next element after Node in document order (pre-order) that lies below
// Root, or a null element at the end of Root.
QDomElement NextElement(const QDomNode& Node, const QDomNode& Root);
// The first element after the whole subtree of Node, below Root.
QDomElement NextElementAfter(const QDomNode& Node, const QDomNode& Root);

} // namespace korvex
