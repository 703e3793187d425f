#pragma once

// Writes XML element by element into bytes, for parts that are made rather
// than read (new documents, relationships). Texts and attribute values are
// escaped by AppendXmlEscaped, as in every part the layer writes; an element
// that gets no content ends as "<name/>". Names are the caller's own
// constants and are written as they are.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

namespace korvex {

class TXmlWriter {
public:
    explicit TXmlWriter(QByteArray& Out) : FOut(Out) {}

    // XmlDeclaration.
    void StartDocument();
    void StartElement(QStringView Name);
    // An attribute of the element just started, before its content.
    void Attribute(QStringView Name, QStringView Value);
    void Characters(QStringView Text);
    void EndElement();
    // Ends every element still open.
    void EndDocument();

private:
    void CloseStartTag();

    QByteArray& FOut;
    std::vector<QByteArray> FOpen; // the names of the open elements
    bool FInStartTag = false;      // the last start tag still takes attributes
};

} // namespace korvex
