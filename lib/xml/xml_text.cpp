#include "lib/xml/xml_text.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QList>

#include <algorithm>

namespace korvex {

namespace {

// XML 1.0 holds TAB, LF, CR and the characters from U+0020 on, except lone
// surrogates, U+FFFE and U+FFFF; not even a reference can carry the others. A
// vertical tab or a form feed (which pasted office text brings) becomes a line
// break, any other such character the replacement character U+FFFD, which marks
// the place of a lost character where dropping it would hide the loss.
// AIndex is advanced over a surrogate pair, which is kept whole.
enum class TCharFit { Keep, LineBreak, Replace };

TCharFit CharFit(const QString& AText, qsizetype& AIndex) {
    const char16_t c = AText[AIndex].unicode();
    if (c == u'\t' || c == u'\n' || c == u'\r')
        return TCharFit::Keep;
    if (c == 0x0B || c == 0x0C)
        return TCharFit::LineBreak;
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || QChar::isLowSurrogate(c))
        return TCharFit::Replace;
    if (QChar::isHighSurrogate(c)) {
        if (AIndex + 1 < AText.size() && QChar::isLowSurrogate(AText[AIndex + 1].unicode())) {
            ++AIndex;
            return TCharFit::Keep;
        }
        return TCharFit::Replace;
    }
    return TCharFit::Keep;
}

} // namespace

QString XMLCharsOnly(const QString& AText) {
    QString out;
    out.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const qsizetype first = i;
        switch (CharFit(AText, i)) {
        case TCharFit::Keep:
            out += QStringView(AText).mid(first, i - first + 1);
            break;
        case TCharFit::LineBreak:
            out += u'\n';
            break;
        case TCharFit::Replace:
            out += QChar(QChar::ReplacementCharacter);
            break;
        }
    }
    return out;
}

namespace {

void Escape(QString& AOut, const QString& AText, bool AAttribute) {
    for (QChar c : XMLCharsOnly(AText)) {
        switch (c.unicode()) {
        case u'&':
            AOut += QStringLiteral("&amp;");
            break;
        case u'<':
            AOut += QStringLiteral("&lt;");
            break;
        case u'>':
            AOut += QStringLiteral("&gt;");
            break;
        case u'"':
            AOut += AAttribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        case u'\r':
            AOut += QStringLiteral("&#xd;");
            break;
        case u'\n':
            AOut += AAttribute ? QStringLiteral("&#xa;") : QStringLiteral("\n");
            break;
        case u'\t':
            AOut += AAttribute ? QStringLiteral("&#x9;") : QStringLiteral("\t");
            break;
        default:
            AOut += c;
        }
    }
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
