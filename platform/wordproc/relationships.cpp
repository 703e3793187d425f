#include "platform/wordproc/relationships.h"

#include "platform/wordproc/docx_package.h"
#include "platform/wordproc/xml_part.h"
#include "platform/wordproc/xml_writer.h"

#include <QSet>
#include <QStringList>

namespace korvex {

QString TRelationships::RelsPartName(const QString& SourcePart) {
    const qsizetype slash = SourcePart.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : SourcePart.left(slash + 1);
    const QString name = slash < 0 ? SourcePart : SourcePart.mid(slash + 1);
    return folder + QStringLiteral("_rels/") + name + QStringLiteral(".rels");
}

QString TRelationships::SourcePartName(const QString& RelsPart) {
    static const QLatin1String folder("_rels/");
    static const QLatin1String suffix(".rels");
    const qsizetype slash = RelsPart.lastIndexOf(u'/');
    const QString parent = slash < 0 ? QString() : RelsPart.left(slash + 1);
    if (!RelsPart.endsWith(suffix) || !parent.endsWith(folder)) {
        return {};
    }
    const QString name = RelsPart.mid(slash + 1).chopped(suffix.size());
    return parent.chopped(folder.size()) + name;
}

bool TRelationships::IsLinked(const TDocxPackage& Package, const QString& PartName,
                              const QString& Except) {
    for (const QString& rels : Package.PartNames()) {
        if (rels == Except || !rels.endsWith(QLatin1String(".rels"))) {
            continue;
        }
        const QString source = SourcePartName(rels);
        const TRelationships links = Parse(Package.Part(rels), rels);
        for (const TRelationship& item : links.Items()) {
            if (!item.External && ResolveTarget(source, item.Target) == PartName) {
                return true;
            }
        }
    }
    return false;
}

QString TRelationships::ResolveTarget(const QString& SourcePart, const QString& Target) {
    QStringList segments;
    QString path = Target;
    if (path.startsWith(u'/')) {
        path.remove(0, 1);
    } else {
        const qsizetype slash = SourcePart.lastIndexOf(u'/');
        if (slash > 0) {
            segments = SourcePart.left(slash).split(u'/');
        }
    }
    for (const QString& segment : path.split(u'/')) {
        if (segment == QLatin1String("..")) {
            if (segments.isEmpty()) {
                return {};
            }
            segments.removeLast();
        } else if (!segment.isEmpty() && segment != QLatin1String(".")) {
            segments.append(segment);
        }
    }
    const QString part = segments.join(u'/');
    return TDocxPackage::IsSafePartName(part) ? part : QString();
}

QString TRelationships::RelativeTarget(const QString& SourcePart, const QString& PartName) {
    const qsizetype slash = SourcePart.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : SourcePart.left(slash + 1);
    if (PartName.startsWith(folder)) {
        return PartName.mid(folder.size());
    }
    return u'/' + PartName;
}

TRelationships TRelationships::Parse(const QByteArray& Bytes, const QString& PartName) {
    TRelationships result;
    const QDomDocument document = ParseXmlPart(Bytes, PartName);
    for (QDomElement element =
             document.documentElement().firstChildElement(QStringLiteral("Relationship"));
         !element.isNull(); element = element.nextSiblingElement(QStringLiteral("Relationship"))) {
        TRelationship item;
        item.Id = element.attribute(QStringLiteral("Id"));
        item.Type = element.attribute(QStringLiteral("Type"));
        item.Target = element.attribute(QStringLiteral("Target"));
        item.External =
            element.attribute(QStringLiteral("TargetMode")) == QLatin1String("External");
        result.FItems.push_back(item);
    }
    result.Reindex();
    return result;
}

void TRelationships::Reindex() {
    FIds.clear();
    for (const TRelationship& item : FItems) {
        FIds.insert(item.Id);
    }
    FFreeFrom = 1;
}

void TRelationships::Insert(const TRelationship& Item) {
    FItems.push_back(Item);
    FIds.insert(Item.Id);
}

QByteArray TRelationships::Serialize() const {
    QByteArray bytes;
    TXmlWriter writer(bytes);
    writer.StartDocument();
    writer.StartElement(u"Relationships");
    writer.Attribute(u"xmlns", u"http://schemas.openxmlformats.org/package/2006/relationships");
    for (const TRelationship& item : FItems) {
        writer.StartElement(u"Relationship");
        writer.Attribute(u"Id", item.Id);
        writer.Attribute(u"Type", item.Type);
        writer.Attribute(u"Target", item.Target);
        if (item.External) {
            writer.Attribute(u"TargetMode", u"External");
        }
        writer.EndElement();
    }
    writer.EndDocument();
    return bytes;
}

const TRelationship* TRelationships::Find(const QString& Id) const {
    for (const TRelationship& item : FItems) {
        if (item.Id == Id) {
            return &item;
        }
    }
    return nullptr;
}

QString TRelationships::Add(const QString& Type, const QString& Target, bool External) {
    // Every number below FFreeFrom is in use.
    int number = FFreeFrom;
    QString id = QStringLiteral("rId") + QString::number(number);
    while (FIds.contains(id)) {
        id = QStringLiteral("rId") + QString::number(++number);
    }
    FFreeFrom = number + 1;
    FItems.push_back(TRelationship{id, Type, Target, External});
    FIds.insert(id);
    return id;
}

void TRelationships::Remove(const QString& Id) {
    std::erase_if(FItems, [&](const TRelationship& item) { return item.Id == Id; });
    Reindex();
}

void TRelationships::SetTarget(const QString& Id, const QString& Target) {
    for (TRelationship& item : FItems) {
        if (item.Id == Id) {
            item.Target = Target;
        }
    }
}

} // namespace korvex
