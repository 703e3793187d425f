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

TXmlAttributes XmlAttributesOf(const QDomElement& Element) {
    TXmlAttributes attributes;
    if (!Element.hasAttributes()) {
        return attributes;
    }
    const QDomNamedNodeMap map = Element.attributes();
    const int count = map.count();
    attributes.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        attributes.append({attribute.name(), attribute.value()});
    }
    return attributes;
}

void AppendXmlNode(QByteArray& Out, const QDomNode& Node, const TXmlElementMapper* Mapper) {
    if (Node.isElement()) {
        const QDomElement element = Node.toElement();
        TXmlAttributes attributes = XmlAttributesOf(element);
        if (Mapper && !(*Mapper)(element, attributes)) {
            return;
        }
        const QByteArray name = element.tagName().toUtf8();
        Out.append('<').append(name);
        for (const auto& [attribute, value] : std::as_const(attributes)) {
            Out.append(' ').append(attribute.toUtf8()).append("=\"");
            AppendXmlEscaped(Out, value, true);
            Out.append('"');
        }
        QDomNode child = element.firstChild();
        if (child.isNull()) {
            Out.append("/>");
            return;
        }
        Out.append('>');
        for (; !child.isNull(); child = child.nextSibling()) {
            AppendXmlNode(Out, child, Mapper);
        }
        Out.append("</").append(name).append('>');
    } else if (Node.isCDATASection()) {
        // Checked before text: a CDATA section is a text node too.
        AppendXmlEscaped(Out, Node.toCDATASection().data(), false);
    } else if (Node.isText()) {
        AppendXmlEscaped(Out, Node.toText().data(), false);
    } else if (Node.isProcessingInstruction()) {
        // The data of an instruction takes no references: its characters go
        // by the one rule alone.
        const QDomProcessingInstruction instruction = Node.toProcessingInstruction();
        Out.append("<?").append(instruction.target().toUtf8());
        if (!instruction.data().isEmpty()) {
            Out.append(' ').append(XmlCarriable(instruction.data()).toUtf8());
        }
        Out.append("?>");
    }
}

QByteArray SerializeXmlPart(const QDomDocument& Document) {
    QByteArray bytes(XmlDeclaration);
    for (QDomNode node = Document.firstChild(); !node.isNull(); node = node.nextSibling()) {
        AppendXmlNode(bytes, node);
    }
    return bytes;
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
