#include "lib/xml/xml_text.h"

#include "platform/xmltext/xml_escape.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QList>

#include <algorithm>

namespace korvex {

QString XMLCharsOnly(const QString& AText) {
    return XmlCarriable(AText);
}

namespace {

void Escape(QString& AOut, const QString& AText, bool AAttribute) {
    AppendXmlEscaped(AOut, AText, AAttribute);
}

// A comment cannot hold "--" nor end with "-": a blank goes between.
QString CommentText(const QString& AText) {
    QString out;
    for (QChar c : XMLCharsOnly(AText)) {
        if (c == u'-' && out.endsWith(u'-'))
            out += u' ';
        out += c;
    }
    if (out.endsWith(u'-'))
        out += u' ';
    return out;
}

bool HoldsText(const QDomNode& ANode) {
    for (QDomNode c = ANode.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.isText() || c.isCDATASection() || c.isEntityReference())
            return true;
    return false;
}

void Write(QString& AOut, const QDomNode& ANode, int AIndent, int ALevel, bool ALines) {
    const QString pad = ALines && AIndent > 0 ? QString(AIndent * ALevel, u' ') : QString();
    const QString eol = ALines && AIndent >= 0 ? QStringLiteral("\n") : QString();
    switch (ANode.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement e = ANode.toElement();
        AOut += pad + u'<' + e.tagName();
        const QDomNamedNodeMap attrs = e.attributes();
        QList<QDomAttr> list;
        for (int i = 0; i < attrs.count(); ++i)
            list.append(attrs.item(i).toAttr());
        std::sort(list.begin(), list.end(),
                  [](const QDomAttr& a, const QDomAttr& b) { return a.name() < b.name(); });
        for (const QDomAttr& a : list) {
            AOut += u' ' + a.name() + QStringLiteral("=\"");
            Escape(AOut, a.value(), true);
            AOut += u'"';
        }
        if (!e.hasChildNodes()) {
            AOut += QStringLiteral("/>") + eol;
            return;
        }
        AOut += u'>';
        // Inside an element that holds text, added blanks would change the text.
        const bool lines = ALines && !HoldsText(e);
        if (lines)
            AOut += eol;
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
            Write(AOut, c, AIndent, ALevel + 1, lines);
        AOut += (lines ? pad : QString()) + QStringLiteral("</") + e.tagName() + u'>' + eol;
        return;
    }
    case QDomNode::TextNode:
        Escape(AOut, ANode.nodeValue(), false);
        return;
    case QDomNode::CDATASectionNode:
        // A "]]>" inside is split over two sections.
        AOut += pad + QStringLiteral("<![CDATA[") +
                XMLCharsOnly(ANode.nodeValue())
                    .replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>")) +
                QStringLiteral("]]>") + eol;
        return;
    case QDomNode::CommentNode:
        AOut += pad + QStringLiteral("<!--") + CommentText(ANode.nodeValue()) +
                QStringLiteral("-->") + eol;
        return;
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = ANode.toProcessingInstruction();
        AOut += pad + QStringLiteral("<?") + pi.target() + u' ' + XMLCharsOnly(pi.data()) +
                QStringLiteral("?>") + eol;
        return;
    }
    case QDomNode::EntityReferenceNode:
        AOut += u'&' + ANode.nodeName() + u';';
        return;
    case QDomNode::DocumentNode:
    case QDomNode::DocumentFragmentNode:
        for (QDomNode c = ANode.firstChild(); !c.isNull(); c = c.nextSibling())
            Write(AOut, c, AIndent, ALevel, ALines);
        return;
    default:
        return; // document types and entity declarations are not written
    }
}

} // namespace

QString XMLNodeText(const QDomNode& ANode, int AIndent) {
    QString out;
    Write(out, ANode, AIndent, 0, true);
    return out;
}

QByteArray XMLDocumentBytes(const QDomNode& ADocument, int AIndent) {
    return XMLNodeText(ADocument, AIndent).toUtf8();
}

} // namespace korvex
