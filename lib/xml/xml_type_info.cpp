#include "lib/xml/xml_type_info.h"

namespace korvex {

QStringList TXMLPersistAttribute::ElementNames() const {
    QStringList names;
    for (const QString& n : FElementNames.split(u',', Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            names.append(t);
    }
    return names;
}

QString TXMLEnumInfo::NameOf(int Ordinal) const {
    const QStringList& names = TTypeInfoWrapper(*this).Names();
    return Ordinal >= 0 && Ordinal < names.size() ? names[Ordinal] : QString::number(Ordinal);
}

int TXMLEnumInfo::OrdinalOf(const QString& Name) const {
    const QStringList& names = TTypeInfoWrapper(*this).Names();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(Name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const TXMLEnumInfo& XMLBooleanInfo() {
    static const TXMLEnumInfo info{QStringLiteral("Boolean"),
                                   {QStringLiteral("False"), QStringLiteral("True")},
                                   {}};
    return info;
}

const TXMLTypeInfo& TXMLListObjectBase::StaticXMLType() {
    static const TXMLTypeInfo info = TXMLTypeBuilder<TXMLListObjectBase>(QStringLiteral("TXMLListObjectBase")).Build();
    return info;
}

} // namespace korvex
