#include "platform/wordproc/xml_writer.h"

#include "platform/wordproc/xml_part.h"

namespace korvex {

void TXmlWriter::StartDocument() {
    FOut.append(XmlDeclaration);
}

void TXmlWriter::CloseStartTag() {
    if (FInStartTag) {
        FOut.append('>');
        FInStartTag = false;
    }
}

void TXmlWriter::StartElement(QStringView Name) {
    CloseStartTag();
    FOpen.push_back(Name.toUtf8());
    FOut.append('<').append(FOpen.back());
    FInStartTag = true;
}

void TXmlWriter::Attribute(QStringView Name, QStringView Value) {
    Q_ASSERT(FInStartTag); // an attribute comes before the element's content
    FOut.append(' ').append(Name.toUtf8()).append("=\"");
    AppendXmlEscaped(FOut, Value, true);
    FOut.append('"');
}

void TXmlWriter::Characters(QStringView Text) {
    CloseStartTag();
    AppendXmlEscaped(FOut, Text, false);
}

void TXmlWriter::EndElement() {
    Q_ASSERT(!FOpen.empty());
    if (FOpen.empty()) {
        return;
    }
    if (FInStartTag) {
        FOut.append("/>");
        FInStartTag = false;
    } else {
        FOut.append("</").append(FOpen.back()).append('>');
    }
    FOpen.pop_back();
}

void TXmlWriter::EndDocument() {
    while (!FOpen.empty()) {
        EndElement();
    }
}

} // namespace korvex
