#pragma once

// The text form of a DOM tree. QtXml keeps the attributes of an element in a
// hash, so its own output orders them differently from run to run; this writer
// puts them in name order, so that the same document always gives the same bytes.

#include <QByteArray>
#include <QDomNode>
#include <QString>

namespace korvex {

// AText with only the characters that XML 1.0 can hold: a vertical tab or a
// form feed becomes a line break; any other control character but TAB, LF and
// CR, U+FFFE, U+FFFF and a lone surrogate becomes U+FFFD. The writer below puts
// every text through it, so a saved document always loads again.
QString XMLCharsOnly(const QString& AText);

// A node and its descendants. AIndent < 0 writes no line breaks; otherwise each
// element that holds no text starts its children on new lines, indented by
// AIndent blanks per level. A document begins with its XML declaration.
QString XMLNodeText(const QDomNode& ANode, int AIndent);
// The UTF-8 bytes of a document's text.
QByteArray XMLDocumentBytes(const QDomNode& ADocument, int AIndent);

} // namespace korvex
