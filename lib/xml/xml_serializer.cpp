#include "lib/xml/xml_serializer.h"

#include "lib/xml/xml_nodes.h"
#include "lib/xml/xml_text.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>

#include <cmath>

namespace korvex {

namespace {

QString ExceptionText(const std::exception& E) {
    if (const auto* x = dynamic_cast<const EXMLError*>(&E))
        return x->Message();
    if (const auto* c = dynamic_cast<const rtl::EConvertError*>(&E))
        return c->Message();
    return QString::fromUtf8(E.what());
}

QString Quoted(const QString& S) { return u'"' + S + u'"'; }

[[noreturn]] void RaiseNoNode(const QString& TypeName) {
    throw EXMLError(QStringLiteral("No node specified for ") + Quoted(TypeName));
}

[[noreturn]] void RaiseNoList(const QString& TypeName) {
    throw EXMLError(QStringLiteral("Class %1 does not support persistence.").arg(TypeName));
}

[[noreturn]] void RaiseNotEnoughNames(const QString& TypeName) {
    throw EXMLError(QStringLiteral("Not enough storage names in %1").arg(TypeName));
}

[[noreturn]] void RaiseInvalidNodeType(const QString& TypeName) {
    throw EXMLError(QStringLiteral("Invalid node type for ") + Quoted(TypeName));
}

TXMLValueRef ObjectValue(TXMLObjectRef AObject) {
    TXMLValueRef r;
    r.Kind = TXMLKind::Object;
    r.Object = AObject;
    if (AObject.Type)
        r.TypeName = AObject.Type->TypeName;
    return r;
}

// An element name of a list; "%d" in it becomes the item index.
QString ElementName(QString AName, int AIndex) {
    return AName.replace(QStringLiteral("%d"), QString::number(AIndex));
}

// The storage name of a list item's type when the list attribute names no elements.
QString ItemStorageName(const TXMLValueRef& AItem, const TXMLTypeInfo* AElementType) {
    const TXMLTypeInfo* t = AItem.Kind == TXMLKind::Object ? AItem.Object.Type : AElementType;
    const TXMLPersistAttribute* a = t ? t->TypeAttribute() : nullptr;
    if (!a || a->FName.isEmpty())
        throw EXMLError(QStringLiteral("No storage name specified for ") + Quoted(AItem.TypeName));
    return a->FName;
}

// TDateTime as "yyyy-mm-ddThh:nn:ss.zzz" and "Z". The time is the local time
// without conversion: stored files carry it this way, so it is read back as it is.
QString DateTimeText(double AValue) {
    if (AValue == 0)
        return {};
    int y, m, d, h, n, s, z;
    if (!rtl::DecodeDateTime(AValue, y, m, d, h, n, s, z))
        return {};
    return rtl::Format(rtl::InvariantFormatSettings(), QStringLiteral("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ"),
                       {y, m, d, h, n, s, z});
}

bool TextToDateTime(const QString& AText, double& AValue) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?(?:Z|[+-]\d{2}:?\d{2})?\s*$)"));
    const QRegularExpressionMatch mt = re.match(AText);
    if (!mt.hasMatch())
        return false;
    auto num = [&](int i) { return mt.captured(i).isEmpty() ? 0 : mt.captured(i).toInt(); };
    QString ms = mt.captured(7);
    while (!ms.isEmpty() && ms.size() < 3)
        ms += u'0';
    double date = 0, time = 0;
    if (!rtl::TryEncodeDate(num(1), num(2), num(3), date) ||
        !rtl::TryEncodeTime(num(4), num(5), num(6), ms.isEmpty() ? 0 : ms.toInt(), time))
        return false;
    // Before 1899-12-30 the time of day counts away from zero.
    AValue = date < 0 ? date - time : date + time;
    return true;
}

// Fixed-point with ADigits decimals at APrecision significant digits; a value with
// more integer digits than the precision is written in the general scientific form.
QString FloatText(double AValue, int APrecision, int ADigits) {
    if (std::isfinite(AValue) && AValue != 0) {
        const double intDigits = std::floor(std::log10(std::fabs(AValue))) + 1;
        if (intDigits > APrecision)
            return rtl::FloatToStrF(AValue, rtl::TFloatFormat::ffGeneral, APrecision, 0,
                                    rtl::InvariantFormatSettings());
    }
    return rtl::FloatToStrF(AValue, rtl::TFloatFormat::ffFixed, APrecision, ADigits < 0 ? 0 : ADigits,
                            rtl::InvariantFormatSettings());
}

QString SetText(const TXMLEnumInfo* AEnum, uint32_t ABits) {
    QStringList names;
    for (int i = 0; i < 32; ++i)
        if (ABits & (uint32_t(1) << i))
            names.append(AEnum && i < AEnum->Count() ? AEnum->NameOf(i) : QString::number(i));
    return u'[' + names.join(u',') + u']';
}

bool TextToSet(const TXMLEnumInfo* AEnum, const QString& AText, uint32_t& ABits) {
    QString t = AText.trimmed();
    if (t.startsWith(u'['))
        t.remove(0, 1);
    if (t.endsWith(u']'))
        t.chop(1);
    uint32_t bits = 0;
    for (const QString& part : t.split(u',', Qt::SkipEmptyParts)) {
        const int ord = AEnum ? AEnum->OrdinalOf(part.trimmed()) : -1;
        if (ord < 0 || ord >= 32)
            return false; // an unknown element name leaves the set unchanged
        bits |= uint32_t(1) << ord;
    }
    ABits = bits;
    return true;
}

// The bits an enumeration of that many values can hold (a set never holds
// elements beyond its type).
uint32_t SetMask(const TXMLEnumInfo* AEnum) {
    const int n = AEnum ? AEnum->Count() : 32;
    return n >= 32 ? ~uint32_t(0) : (uint32_t(1) << n) - 1;
}


// Runs AOp on the fields, then on the properties, each in declaration order. The
// first member that raises ends the object; its error text is returned.
QString ForEachMember(TXMLObjectRef AObject, const std::function<void(const TXMLMember&)>& AOp) {
    for (bool properties : {false, true})
        for (const TXMLMember& m : AObject.Type->Members) {
            if (m.IsProperty != properties)
                continue;
            try {
                AOp(m);
            } catch (const std::exception& e) {
                return QStringLiteral("Error in ") + AObject.Type->TypeName + u'.' + m.Name +
                       QStringLiteral(": ") + ExceptionText(e);
            }
        }
    return {};
}

} // namespace

// --- Formatting and conversion --------------------------------------------

QString TXMLSerializer::FormatValue(const TXMLValueRef& V, const TXMLPersistAttribute& A) {
    const TXMLValue x = V.Get ? V.Get() : TXMLValue{};
    switch (V.Kind) {
    case TXMLKind::Integer:
    case TXMLKind::Int64:
        if (A.FFormat == xfHex)
            return QStringLiteral("0x") + rtl::IntToHex(V.Kind == TXMLKind::Integer ? int64_t(int32_t(x.Int)) : x.Int,
                                                        A.FDigits);
        if (A.FFormat == xfVersion)
            return VersionToText(uint16_t(x.Int));
        return QString::number(x.Int);
    case TXMLKind::Enumeration:
        if (A.FFormat == xfEnumName && V.Enum && x.Int >= 0 && x.Int < V.Enum->Count())
            return V.Enum->NameOf(int(x.Int));
        return QString::number(x.Int);
    case TXMLKind::Boolean:
        return x.Int ? QStringLiteral("True") : QStringLiteral("False");
    case TXMLKind::Single:
    case TXMLKind::Double:
    case TXMLKind::DateTime:
        if (A.FFormat == xfDateTime)
            return DateTimeText(x.Float);
        return FloatText(x.Float, V.Kind == TXMLKind::Single ? 7 : 15, A.FDigits);
    case TXMLKind::Set:
        if (A.FFormat == xfEnumName)
            return SetText(V.Enum, uint32_t(x.Int));
        return QString::number(uint32_t(x.Int));
    case TXMLKind::String:
        return x.Text;
    default:
        return {};
    }
}

bool TXMLSerializer::ConvertValue(const TXMLValueRef& V, const TXMLPersistAttribute& A,
                                  const QString& AText, TXMLValue& AResult) {
    switch (V.Kind) {
    case TXMLKind::Integer:
    case TXMLKind::Int64: {
        if (A.FFormat == xfVersion) {
            AResult.Int = TextToVersion(AText);
            return true;
        }
        // A text that does not convert reads as -1.
        if (V.Kind == TXMLKind::Integer) {
            int32_t v = -1;
            AResult.Int = rtl::TryStrToInt(AText, v) ? v : -1;
        } else {
            int64_t v = -1;
            AResult.Int = rtl::TryStrToInt64(AText, v) ? v : -1;
        }
        return true;
    }
    case TXMLKind::Enumeration: {
        int ord = -1;
        if (A.FFormat == xfEnumName) {
            ord = V.Enum ? V.Enum->OrdinalOf(AText.trimmed()) : -1;
        } else {
            int32_t v = -1;
            if (rtl::TryStrToInt(AText, v))
                ord = v;
        }
        // An unknown name or a number outside the type leaves the value unchanged.
        if (ord < 0 || !V.Enum || ord >= V.Enum->Count())
            return false;
        AResult.Int = ord;
        return true;
    }
    case TXMLKind::Boolean: {
        const int ord = XMLBooleanInfo().OrdinalOf(AText.trimmed());
        if (ord < 0)
            return false;
        AResult.Int = ord;
        return true;
    }
    case TXMLKind::Set: {
        uint32_t bits = 0;
        if (A.FFormat == xfEnumName) {
            if (!TextToSet(V.Enum, AText, bits))
                return false;
        } else {
            int64_t v = 0;
            bits = rtl::TryStrToInt64(AText, v) ? uint32_t(v) : 0;
        }
        AResult.Int = bits & SetMask(V.Enum);
        return true;
    }
    case TXMLKind::DateTime:
    case TXMLKind::Single:
    case TXMLKind::Double: {
        if (V.Kind == TXMLKind::DateTime || A.FFormat == xfDateTime) {
            double d = 0;
            if (TextToDateTime(AText, d) ||
                rtl::TryStrToFloat(AText, d, rtl::InvariantFormatSettings())) {
                AResult.Float = d;
                return true;
            }
            return false;
        }
        double d = 0;
        AResult.Float = rtl::TryStrToFloat(AText, d, rtl::InvariantFormatSettings()) ? d : 0;
        return true;
    }
    case TXMLKind::String:
        AResult.Text = AText;
        return true;
    default:
        return false;
    }
}

// --- Writing --------------------------------------------------------------

void TXMLSerializer::XMLOut(TXMLObjectRef AObject, const QDomNode& ANode, const QString& APath) {
    FError.clear();
    FWriting = true;
    struct Reset {
        bool& F;
        ~Reset() { F = false; }
    } reset{FWriting};
    if (AObject.IsNull())
        return;
    const TXMLValueRef v = ObjectValue(AObject);
    if (APath.isEmpty()) {
        WriteValue(v, nullptr, ANode);
        return;
    }
    const TXMLPersistAttribute* t = AObject.Type->TypeAttribute();
    TXMLPersistAttribute a = t ? *t : TXMLPersistAttribute();
    a.FName = APath;
    WriteValue(v, &a, ANode);
}

void TXMLSerializer::WriteValue(const TXMLValueRef& V, const TXMLPersistAttribute* A,
                                const QDomNode& N) {
    if (V.Kind == TXMLKind::Object && V.Object.IsNull())
        return;
    if (!A) {
        A = V.Kind == TXMLKind::Object ? V.Object.Type->TypeAttribute() : nullptr;
        if (!A)
            RaiseNoNode(V.TypeName);
    }
    if (V.Kind == TXMLKind::Array || A->FList != xlNone) {
        WriteList(V, *A, N);
        return;
    }
    if (V.IsSimple()) {
        const QString text = FormatValue(V, *A);
        if (text.isEmpty())
            return;
        if (A->FFormat != xfXMLFragment) {
            WriteNodeValue(N, A->FName, text);
            return;
        }
        QDomDocument fragment;
        QString error;
        if (!fragment.setContent(text, &error))
            throw EXMLError(QStringLiteral("Invalid XML fragment: ") + error);
        QDomNode node = ResolveNodePath(N, A->FName, true, false);
        if (!node.isElement())
            RaiseInvalidNodeType(V.TypeName);
        node.appendChild(node.ownerDocument().importNode(fragment.documentElement(), true));
        return;
    }
    QDomNode node = ResolveNodePath(N, A->FName, true, false);
    if (node.isNull() || !node.isElement())
        RaiseInvalidNodeType(V.TypeName);
    if (V.Kind == TXMLKind::Strings) {
        switch (A->FFormat) {
        case xfStrings:
        case xfStringsNamedItems:
            WriteNodeStrings(node, QStringLiteral("."), *V.Strings, A->FFormat == xfStringsNamedItems, true);
            break;
        case xfStringsText:
            WriteNodeValue(node, QStringLiteral("."), V.Strings->Text());
            break;
        case xfStringsComma:
            WriteNodeValue(node, QStringLiteral("."), V.Strings->CommaText());
            break;
        default:
            break; // a string list has no persistent members of its own
        }
        return;
    }
    WriteMembers(V.Object, node);
}

void TXMLSerializer::WriteMembers(TXMLObjectRef AObject, const QDomNode& N) {
    const QString error = ForEachMember(
        AObject, [&](const TXMLMember& m) { WriteValue(m.Ref(AObject.Obj), &m.Attr, N); });
    if (!error.isEmpty())
        FError = error;
}

void TXMLSerializer::WriteList(const TXMLValueRef& V, const TXMLPersistAttribute& A, const QDomNode& N) {
    IXMLPersistentList* list = nullptr;
    int count = 0;
    if (V.Kind == TXMLKind::Array) {
        count = V.ArrayCount;
    } else {
        if (V.Kind != TXMLKind::Object || !V.Object.Type->AsList)
            RaiseNoList(V.TypeName);
        list = V.Object.Type->AsList(V.Object.Obj);
        count = list->Count();
    }
    if (count <= 0)
        return;
    const QStringList names = A.ElementNames();
    if (names.size() >= 2 && names.size() < count)
        RaiseNotEnoughNames(V.TypeName);
    const QDomNode listNode = ResolveNodePath(N, A.FName, true, false);
    const TXMLPersistAttribute itemAttr(QStringLiteral("."), A.FFormat, A.FDigits);
    for (int i = 0; i < count; ++i) {
        const TXMLValueRef item = list ? ObjectValue(list->GetItem(i)) : V.ArrayElement(i);
        QString name = names.size() > 1    ? names[i]
                       : names.size() == 1 ? names[0]
                                           : ItemStorageName(item, V.ElementType);
        const QDomNode element = ResolveNodePath(listNode, ElementName(name, i), true, true);
        WriteValue(item, &itemAttr, element);
    }
}

// --- Reading --------------------------------------------------------------

void TXMLSerializer::XMLIn(TXMLObjectRef AObject, const QDomNode& ANode, const QString& APath) {
    FError.clear();
    FWriting = false;
    if (AObject.IsNull())
        return;
    const TXMLValueRef v = ObjectValue(AObject);
    if (APath.isEmpty()) {
        ReadValue(v, nullptr, ANode);
        return;
    }
    const TXMLPersistAttribute* t = AObject.Type->TypeAttribute();
    TXMLPersistAttribute a = t ? *t : TXMLPersistAttribute();
    a.FName = APath;
    ReadValue(v, &a, ANode);
}

bool TXMLSerializer::ReadValue(const TXMLValueRef& V, const TXMLPersistAttribute* A, const QDomNode& N) {
    if (V.Kind == TXMLKind::Object && V.Object.IsNull())
        return false;
    if (!A) {
        A = V.Kind == TXMLKind::Object ? V.Object.Type->TypeAttribute() : nullptr;
        if (!A)
            RaiseNoNode(V.TypeName);
    }
    if (V.Kind == TXMLKind::Array || A->FList != xlNone) {
        ReadList(V, *A, N);
        return true;
    }
    if (!V.IsSimple()) {
        const QDomNode node = GetNodeByPath(N, A->FName, false);
        if (!node.isNull() && !node.isElement())
            RaiseInvalidNodeType(V.TypeName);
        if (V.Kind == TXMLKind::Strings) {
            switch (A->FFormat) {
            case xfStrings:
            case xfStringsNamedItems:
                return ReadNodeStrings(node, QStringLiteral("."), *V.Strings,
                                       A->FFormat == xfStringsNamedItems);
            case xfStringsText:
                if (node.isNull())
                    return false;
                V.Strings->SetText(node.toElement().text());
                return true;
            case xfStringsComma:
                if (node.isNull())
                    return false;
                V.Strings->SetCommaText(node.toElement().text());
                return true;
            default:
                return !node.isNull();
            }
        }
        if (node.isNull())
            return false;
        ReadMembers(V.Object, node);
        return true;
    }
    QString text;
    if (A->FFormat == xfXMLFragment) {
        const QDomNode node = GetNodeByPath(N, A->FName, false);
        const QDomElement first = node.isNull() ? QDomElement() : node.firstChildElement();
        if (first.isNull())
            return false;
        text = XMLNodeText(first, -1);
    } else {
        if (A->FName.isEmpty())
            throw EXMLError(QStringLiteral("No storage name specified for ") + Quoted(V.TypeName));
        if (!ReadNodeValue(N, A->FName, text))
            return false;
    }
    TXMLValue x = V.Get ? V.Get() : TXMLValue{};
    if (ConvertValue(V, *A, text, x) && V.Set)
        V.Set(x);
    return true;
}

void TXMLSerializer::ReadMembers(TXMLObjectRef AObject, const QDomNode& N) {
    const QString error = ForEachMember(
        AObject, [&](const TXMLMember& m) { ReadValue(m.Ref(AObject.Obj), &m.Attr, N); });
    if (!error.isEmpty())
        FError = error;
}

void TXMLSerializer::ReadList(const TXMLValueRef& V, const TXMLPersistAttribute& A, const QDomNode& N) {
    const QStringList names = A.ElementNames();
    TXMLPersistList mode = names.size() == 1 ? xlList : A.FList;
    IXMLPersistentList* list = nullptr;
    if (V.Kind == TXMLKind::Array) {
        if (names.isEmpty())
            throw EXMLError(QStringLiteral("Array requires element names in %1").arg(V.TypeName));
        mode = names.size() == 1 && !names[0].contains(QStringLiteral("%d")) ? xlList : xlFixedList;
    } else {
        if (V.Kind != TXMLKind::Object || !V.Object.Type->AsList)
            RaiseNoList(V.TypeName);
        list = V.Object.Type->AsList(V.Object.Obj);
        if (mode == xlList)
            list->Clear();
    }
    const QDomNode listNode = GetNodeByPath(N, A.FName, false);
    const TXMLPersistAttribute itemAttr(QStringLiteral("."), A.FFormat, A.FDigits);
    if (!listNode.isNull() && mode == xlList) {
        int next = 0;
        for (QDomElement c = listNode.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (names.size() == 1) {
                if (c.tagName() != names[0])
                    continue;
                if (list) {
                    const TXMLObjectRef item = list->AddItem(QString());
                    if (!item.IsNull())
                        ReadValue(ObjectValue(item), &itemAttr, c);
                } else {
                    if (next >= V.ArrayCount)
                        break;
                    ReadValue(V.ArrayElement(next++), &itemAttr, c);
                }
            } else if (list) {
                const TXMLObjectRef item = list->AddItem(c.tagName());
                if (!item.IsNull())
                    ReadValue(ObjectValue(item), &itemAttr, c);
            }
        }
    } else if (!listNode.isNull()) {
        const int count = list ? list->Count() : V.ArrayCount;
        if (names.size() >= 2 && names.size() < count)
            RaiseNotEnoughNames(V.TypeName);
        for (int i = 0; i < count; ++i) {
            const TXMLValueRef item = list ? ObjectValue(list->GetItem(i)) : V.ArrayElement(i);
            if (names.isEmpty()) {
                ReadValue(item, nullptr, listNode);
                continue;
            }
            const TXMLPersistAttribute a(ElementName(names.size() > 1 ? names[i] : names[0], i),
                                         A.FFormat, A.FDigits);
            ReadValue(item, &a, listNode);
        }
    }
    if (list)
        list->EndLoading();
}

// --- Whole-object helpers -------------------------------------------------

QString TXMLSerializer::cXMLOut(TXMLObjectRef AObject, const QDomNode& ANode, const QString& APath) {
    TXMLSerializer s;
    s.XMLOut(AObject, ANode, APath);
    return s.Error();
}

QString TXMLSerializer::XMLString(TXMLObjectRef AObject) {
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Korvex_XML"));
    doc.appendChild(root);
    TXMLSerializer s;
    s.XMLOut(AObject, root, QStringLiteral("."));
    return XMLNodeText(doc, 2);
}

QString TXMLSerializer::ObjCopyI(TXMLObjectRef ASource, TXMLObjectRef ADest) {
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Korvex_XML"));
    doc.appendChild(root);
    XMLOut(ASource, root, QStringLiteral("."));
    const QString outError = FError;
    XMLIn(ADest, root, QStringLiteral("."));
    if (!outError.isEmpty())
        FError = outError;
    return FError;
}

QString TXMLSerializer::ObjCopy(TXMLObjectRef ASource, TXMLObjectRef ADest) {
    TXMLSerializer s;
    return s.ObjCopyI(ASource, ADest);
}

} // namespace korvex
