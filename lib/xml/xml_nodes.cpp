#include "lib/xml/xml_nodes.h"

#include "lib/xml/xml_persist_attribute.h"
#include "platform/rtl/format.h"

#include <QDomDocument>
#include <QDomElement>


namespace korvex {

namespace {

bool IsNameStart(QChar c) {
    return c.isLetter() || c == u'_' || c == u':' || c.unicode() >= 0x80;
}

bool IsNameChar(QChar c) {
    return IsNameStart(c) || c.isDigit() || c == u'.' || c == u'-';
}

// A name the document can hold as element or attribute name (the XML Name rule,
// simplified to what the suite's paths use). Writing an invalid name would produce
// a document that no reader accepts.
bool IsValidXMLName(const QString& Name) {
    if (Name.isEmpty() || !IsNameStart(Name[0]))
        return false;
    for (QChar c : Name)
        if (!IsNameChar(c))
            return false;
    return true;
}

[[noreturn]] void RaiseInvalidName(const QString& Path) {
    throw EXMLError(QStringLiteral("Invalid XML node name \"%1\".").arg(Path));
}

QDomElement FirstChildElement(const QDomNode& Node, const QString& Name) {
    return Node.firstChildElement(Name);
}

QDomElement AddChildElement(const QDomNode& Node, const QString& Name, const QString& Path) {
    if (!IsValidXMLName(Name))
        RaiseInvalidName(Path);
    QDomDocument doc = Node.ownerDocument();
    if (Node.isDocument())
        doc = Node.toDocument();
    QDomElement e = doc.createElement(Name);
    QDomNode parent = Node;
    parent.appendChild(e);
    return e;
}

// An element that holds nothing but text (or nothing at all).
bool IsTextElement(const QDomElement& E) {
    for (QDomNode c = E.firstChild(); !c.isNull(); c = c.nextSibling())
        if (!c.isText())
            return false;
    return true;
}

void SetNodeText(QDomNode Node, const QString& Value) {
    if (Node.isAttr()) {
        Node.toAttr().setValue(Value);
        return;
    }
    while (!Node.firstChild().isNull())
        Node.removeChild(Node.firstChild());
    Node.appendChild(Node.ownerDocument().createTextNode(Value));
}

} // namespace

QDomNode ResolveNodePath(const QDomNode& Node, const QString& Path, bool ACreate, bool AAppend) {
    if (Path.isEmpty() || Path == u".")
        return Node;
    const QStringList names = Path.split(u'/');
    if (names.last().isEmpty() || names.last() == u"@")
        RaiseInvalidName(Path);
    QDomNode cur = Node;
    for (qsizetype i = 0; i + 1 < names.size() && !cur.isNull(); ++i) {
        const QString& name = names[i];
        if (name == u".")
            continue;
        QDomElement next = FirstChildElement(cur, name);
        if (next.isNull() && ACreate)
            next = AddChildElement(cur, name, Path);
        cur = next;
    }
    if (cur.isNull())
        return {};
    const QString& last = names.last();
    if (last == u".")
        return cur;
    if (last.startsWith(u'@')) {
        if (!cur.isElement())
            return {};
        QDomElement e = cur.toElement();
        const QString attrName = last.mid(1);
        QDomAttr a = e.attributeNode(attrName);
        if (a.isNull() && ACreate) {
            if (!IsValidXMLName(attrName))
                RaiseInvalidName(Path);
            e.setAttribute(attrName, QString());
            a = e.attributeNode(attrName);
        }
        return a;
    }
    if (!AAppend) {
        QDomElement e = FirstChildElement(cur, last);
        if (!e.isNull() || !ACreate)
            return e;
    } else if (!ACreate) {
        return {};
    }
    return AddChildElement(cur, last, Path);
}

QDomNode GetNodeByPath(const QDomNode& Node, const QString& Path, bool ACreate) {
    return ResolveNodePath(Node, Path, ACreate, false);
}

bool ReadNodeValue(const QDomNode& Node, const QString& Path, QString& Value) {
    Value.clear();
    const qsizetype slash = Path.lastIndexOf(u'/');
    QDomNode node = Node;
    QString name = Path;
    if (slash >= 0) {
        node = GetNodeByPath(Node, Path.left(slash), false);
        name = Path.mid(slash + 1);
    }
    if (node.isNull() || !node.isElement())
        return false;
    const QDomElement e = node.toElement();
    if (name.isEmpty() || name == u".") {
        Value = e.text();
        return true;
    }
    if (name.startsWith(u'@'))
        name.remove(0, 1);
    if (name.isEmpty())
        return false;
    if (e.hasAttribute(name)) {
        Value = e.attribute(name);
        return true;
    }
    const QDomElement child = e.firstChildElement(name);
    if (!child.isNull() && IsTextElement(child)) {
        Value = child.text();
        return true;
    }
    return false;
}

QString ReadNodeValueDef(const QDomNode& Node, const QString& Path, const QString& Default) {
    QString v;
    return ReadNodeValue(Node, Path, v) ? v : Default;
}

bool ReadNodeBool(const QDomNode& Node, const QString& Path, bool Default) {
    QString text;
    bool v = Default;
    if (ReadNodeValue(Node, Path, text) && XMLTextToBool(text, v))
        return v;
    return Default;
}

int ReadNodeInt(const QDomNode& Node, const QString& Path, int Default) {
    QString text;
    int32_t v = 0;
    if (ReadNodeValue(Node, Path, text) && rtl::TryStrToInt(text, v))
        return v;
    return Default;
}

int ReadNodeIntRange(const QDomNode& Node, const QString& Path, int Default, int Min, int Max) {
    const int v = ReadNodeInt(Node, Path, Default);
    return v < Min ? Min : (v > Max ? Max : v);
}

bool WriteNodeValue(const QDomNode& Node, const QString& Path, const QString& Value) {
    if (Value.isEmpty())
        return true;
    QDomNode n = GetNodeByPath(Node, Path, true);
    if (n.isNull())
        return false;
    SetNodeText(n, Value);
    return true;
}

bool WriteNodeBool(const QDomNode& Node, const QString& Path, bool Value) {
    return WriteNodeValue(Node, Path, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool WriteNodeInt(const QDomNode& Node, const QString& Path, int Value) {
    return WriteNodeValue(Node, Path, QString::number(Value));
}

bool WriteNodeStrings(const QDomNode& Node, const QString& Path, const rtl::TStringList& List,
                      bool Named, bool KeepEmpty) {
    QDomNode n = GetNodeByPath(Node, Path, true);
    if (n.isNull() || !n.isElement())
        return false;
    for (int i = 0; i < List.Count(); ++i) {
        const QString& line = List[i];
        if (line.isEmpty() && !KeepEmpty)
            continue;
        QDomElement item = AddChildElement(n, QStringLiteral("Item"), Path);
        if (Named) {
            item.setAttribute(QStringLiteral("Name"), List.Names(i));
            item.setAttribute(QStringLiteral("Value"), List.ValueFromIndex(i));
        } else {
            item.setAttribute(QStringLiteral("Value"), line);
        }
    }
    return true;
}

bool ReadNodeStrings(const QDomNode& Node, const QString& Path, rtl::TStringList& List,
                     bool Named) {
    List.Clear();
    const QDomNode n = GetNodeByPath(Node, Path, false);
    if (n.isNull())
        return false;
    for (QDomElement c = n.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString value =
            c.hasAttribute(QStringLiteral("Value")) ? c.attribute(QStringLiteral("Value")) : c.text();
        if (Named) {
            const QString name = c.hasAttribute(QStringLiteral("Name"))
                                     ? c.attribute(QStringLiteral("Name"))
                                     : c.tagName();
            List.SetValue(name, value);
        } else {
            List.Add(value);
        }
    }
    return true;
}

QString VersionToText(uint16_t Version) {
    if (Version == 0)
        return {};
    return QStringLiteral("%1.%2")
        .arg(Version >> 8, 2, 16, QChar(u'0'))
        .arg(Version & 0xFF, 2, 16, QChar(u'0'))
        .toUpper();
}

uint16_t TextToVersion(const QString& Text) {
    // Each part is read as hexadecimal (0 when it does not convert) and cut to a byte.
    auto part = [](const QString& s) -> uint16_t {
        int32_t v = 0;
        if (s.isEmpty() || s[0] == u'-' || s[0] == u'+' || !rtl::TryStrToInt(u'$' + s, v))
            return 0;
        return uint16_t(v & 0xFF);
    };
    const qsizetype dot = Text.indexOf(u'.');
    if (dot < 0)
        return part(Text);
    return uint16_t((part(Text.left(dot)) << 8) | part(Text.mid(dot + 1)));
}

bool XMLTextToBool(const QString& Text, bool& Value) {
    if (Text.compare(u"True", Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (Text.compare(u"False", Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    double d = 0;
    if (!rtl::TryStrToFloat(Text, d, rtl::InvariantFormatSettings()))
        return false;
    Value = d != 0;
    return true;
}

} // namespace korvex
