#include "platform/wordproc/xml_part.h"

#include "platform/wordproc/word_error.h"

#include <QXmlStreamReader>

#include <vector>

namespace korvex {

namespace {

// Far deeper than any document needs (a table in a table cell adds four
// levels); the tree's own copying and writing recurse once a level.
constexpr size_t MaxDepth = 256;

} // namespace

QDomDocument ParseXmlPart(const QByteArray& Bytes, const QString& PartName) {
    QDomDocument document;
    QXmlStreamReader reader(Bytes);
    reader.setNamespaceProcessing(false);
    // The open elements; the first one goes to the document itself.
    std::vector<QDomElement> open;
    auto fail = [&](const QString& What) {
        throw EWordError(QStringLiteral("The part \"%1\" of the document is not valid XML "
                                        "(line %2, column %3): %4")
                             .arg(PartName)
                             .arg(reader.lineNumber())
                             .arg(reader.columnNumber())
                             .arg(What));
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("a document type declaration is not accepted"));
            break;
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("the entity \"%1\" is not accepted").arg(reader.name()));
            break;
        case QXmlStreamReader::StartElement: {
            QDomElement element = document.createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                element.setAttribute(attribute.qualifiedName().toString(),
                                     attribute.value().toString());
            }
            if (open.size() >= MaxDepth) {
                fail(QStringLiteral("elements are nested more than %1 deep").arg(MaxDepth));
            }
            if (open.empty()) {
                document.appendChild(element);
            } else {
                open.back().appendChild(element);
            }
            open.push_back(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Whitespace between the elements of the document node cannot be kept.
            if (!open.empty()) {
                if (reader.isCDATA()) {
                    open.back().appendChild(document.createCDATASection(reader.text().toString()));
                } else {
                    open.back().appendChild(document.createTextNode(reader.text().toString()));
                }
            }
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (!open.empty()) {
                open.back().appendChild(document.createProcessingInstruction(
                    reader.processingInstructionTarget().toString(),
                    reader.processingInstructionData().toString()));
            }
            break;
        default: // the XML declaration, comments
            break;
        }
    }
    if (reader.hasError()) {
        fail(reader.errorString());
    }
    if (document.documentElement().isNull()) {
        fail(QStringLiteral("no root element"));
    }
    return document;
}

QByteArray SerializeXmlPart(const QDomDocument& Document) {
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n") +
           Document.toByteArray(-1);
}

QDomElement FirstChild(const QDomElement& Parent, const QString& Name) {
    return Parent.firstChildElement(Name);
}

QDomElement NextElementAfter(const QDomNode& Node, const QDomNode& Root) {
    for (QDomNode node = Node; !node.isNull() && node != Root; node = node.parentNode()) {
        for (QDomNode next = node.nextSibling(); !next.isNull(); next = next.nextSibling()) {
            if (next.isElement()) {
                return next.toElement();
            }
        }
    }
    return {};
}

QDomElement NextElement(const QDomNode& Node, const QDomNode& Root) {
    const QDomElement child = Node.firstChildElement();
    if (!child.isNull()) {
        return child;
    }
    return NextElementAfter(Node, Root);
}

} // namespace korvex
