#pragma once

// The persistent members of a class, registered in one table beside the class.
// C++ has no field RTTI, so each persistent class or record lists its members in
// declaration order (fields, then properties) with their persistence attribute
// and how to reach them; the serializer walks that table.
//
//   const TXMLTypeInfo& TXMLAppInfo::StaticXMLType() {
//       static const TXMLTypeInfo info = TXMLTypeBuilder<TXMLAppInfo>("TXMLAppInfo")
//           .Field("Title", &TXMLAppInfo::Title, {"Title"})
//           .Build();
//       return info;
//   }
//
// A class that is reached through a base pointer (list items) also answers the
// virtual XMLType() with its own table.

#include "lib/xml/xml_persist_attribute.h"
#include "platform/rtl/string_list.h"

#include <QString>
#include <QStringList>

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace korvex {

struct TXMLTypeInfo;
class IXMLPersistentList;
class TXMLListObjectBase;

// The kind of a persistent value, as the serializer formats and converts it.
enum class TXMLKind : uint8_t {
    Integer,     // up to 32 bits
    Int64,
    Enumeration, // ordinal with a name table
    Boolean,
    Single,      // 7 significant digits
    Double,      // 15 significant digits
    DateTime,    // TDateTime
    Set,         // bits of an enumeration, up to 32
    String,
    Object,      // class or record with its own member table (or a list)
    Strings,     // a string list
    Array,
};

// The value names of an enumeration in ordinal order, and the names that XML uses
// for them (its XMLNamesAttribute; empty when the type has none).
struct TXMLEnumInfo {
    QString TypeName;
    QStringList Names;
    QStringList XMLNames;

    int Count() const { return int(Names.size()); }
    // The name written for an ordinal (the XML name when there are any).
    QString NameOf(int Ordinal) const;
    // The ordinal of a name, ignoring case (among the XML names when there are
    // any); -1 when none matches.
    int OrdinalOf(const QString& Name) const;
};

// An enumeration as XML names it: its value names replaced by those of its
// XMLNamesAttribute when it has any. The serializer reads the names through it.
class TTypeInfoWrapper {
public:
    explicit TTypeInfoWrapper(const TXMLEnumInfo& AInfo) : FInfo(AInfo) {}
    const QStringList& Names() const {
        return FInfo.XMLNames.isEmpty() ? FInfo.Names : FInfo.XMLNames;
    }

private:
    const TXMLEnumInfo& FInfo;
};

// One simple value as it travels between a member and its text.
struct TXMLValue {
    int64_t Int = 0;    // integers, enumerations, Booleans, sets
    double Float = 0;   // floating point and date-time
    QString Text;       // strings
};

// A persistent object: its address and its member table.
struct TXMLObjectRef {
    void* Obj = nullptr;
    const TXMLTypeInfo* Type = nullptr;
    bool IsNull() const { return Obj == nullptr || Type == nullptr; }
};

// How the serializer reaches one value of an object.
struct TXMLValueRef {
    TXMLKind Kind = TXMLKind::Integer;
    QString TypeName;
    const TXMLEnumInfo* Enum = nullptr; // enumerations, Booleans and set elements
    std::function<TXMLValue()> Get;      // simple values
    std::function<void(const TXMLValue&)> Set; // simple values; empty when read-only
    TXMLObjectRef Object;                // Object
    rtl::TStringList* Strings = nullptr; // Strings
    // Array: the element count, each element, and the element type's member table
    // (for objects) whose attribute gives the default element name.
    int ArrayCount = 0;
    std::function<TXMLValueRef(int)> ArrayElement;
    const TXMLTypeInfo* ElementType = nullptr;

    bool IsSimple() const {
        return Kind != TXMLKind::Object && Kind != TXMLKind::Strings && Kind != TXMLKind::Array;
    }
};

struct TXMLMember {
    QString Name;
    bool IsProperty = false;
    TXMLPersistAttribute Attr;
    std::function<TXMLValueRef(void*)> Ref;
};

struct TXMLTypeInfo {
    QString TypeName;
    // The ancestor whose type attribute is inherited; nullptr for none.
    const TXMLTypeInfo* Parent = nullptr;
    bool HasAttr = false;
    TXMLPersistAttribute Attr;
    // Fields and properties in declaration order (the serializer takes the
    // fields first, then the properties).
    std::vector<TXMLMember> Members;
    // For list classes: the list protocol of an object of this type.
    std::function<IXMLPersistentList*(void*)> AsList;
    // For list item classes: the virtual constructor (a new object of this class).
    std::function<std::unique_ptr<TXMLListObjectBase>()> Create;

    // The attribute of the type, searched on the type and then on its ancestors.
    const TXMLPersistAttribute* TypeAttribute() const {
        for (const TXMLTypeInfo* t = this; t; t = t->Parent)
            if (t->HasAttr)
                return &t->Attr;
        return nullptr;
    }
    // True when this type is AType or inherits from it.
    bool InheritsFrom(const TXMLTypeInfo& AType) const {
        for (const TXMLTypeInfo* t = this; t; t = t->Parent)
            if (t == &AType)
                return true;
        return false;
    }
};

// The persistent-list protocol: a list object implements it to be written and
// read item by item.
class IXMLPersistentList {
public:
    virtual ~IXMLPersistentList() = default;
    virtual void Clear() = 0;
    // A new item for an element name (the class registered for it when the list
    // keeps several classes); a null reference when none applies.
    virtual TXMLObjectRef AddItem(const QString& AName) = 0;
    virtual int Count() const = 0;
    virtual TXMLObjectRef GetItem(int Index) = 0;
    // Called after the items have been read.
    virtual void EndLoading() = 0;
};

// The base of list item objects: its table is reached through the virtual
// XMLType(), so that an item is written with the members of its own class.
class TXMLListObjectBase {
public:
    TXMLListObjectBase() = default;
    virtual ~TXMLListObjectBase() = default;
    virtual const TXMLTypeInfo& XMLType() const { return StaticXMLType(); }
    static const TXMLTypeInfo& StaticXMLType();
};

// Types with a member table: a static StaticXMLType(), and optionally a virtual
// XMLType() that names the dynamic class.
template <typename T>
concept XMLPersistentType = requires {
    { T::StaticXMLType() } -> std::same_as<const TXMLTypeInfo&>;
};
template <typename T>
concept XMLDynamicType = XMLPersistentType<T> && requires(const T& t) {
    { t.XMLType() } -> std::same_as<const TXMLTypeInfo&>;
};

template <XMLPersistentType T>
TXMLObjectRef XMLRef(T& AObject) {
    if constexpr (XMLDynamicType<T>)
        return {static_cast<void*>(&AObject), &AObject.XMLType()};
    else
        return {static_cast<void*>(&AObject), &T::StaticXMLType()};
}

// The name table of an enumeration type E is found through an overload
// `const TXMLEnumInfo& XMLEnumInfo(E)` declared beside E.
template <typename E>
concept XMLEnumType = std::is_enum_v<E> && requires(E e) {
    { XMLEnumInfo(e) } -> std::same_as<const TXMLEnumInfo&>;
};

// The Boolean name table ("False", "True").
const TXMLEnumInfo& XMLBooleanInfo();

namespace xml_detail {

// The value reference of one stored C++ value.
template <typename T>
TXMLValueRef RefOf(T& v);

template <typename T>
TXMLValueRef SimpleRef(TXMLKind Kind, QString TypeName, const TXMLEnumInfo* Enum,
                       std::function<TXMLValue()> Get, std::function<void(const TXMLValue&)> Set) {
    TXMLValueRef r;
    r.Kind = Kind;
    r.TypeName = std::move(TypeName);
    r.Enum = Enum;
    r.Get = std::move(Get);
    r.Set = std::move(Set);
    return r;
}

template <typename T>
constexpr TXMLKind SimpleKindOf() {
    if constexpr (std::is_same_v<T, bool>)
        return TXMLKind::Boolean;
    else if constexpr (std::is_enum_v<T>)
        return TXMLKind::Enumeration;
    else if constexpr (std::is_integral_v<T>)
        return sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>) ? TXMLKind::Integer
                                                                        : TXMLKind::Int64;
    else if constexpr (std::is_same_v<T, float>)
        return TXMLKind::Single;
    else if constexpr (std::is_floating_point_v<T>)
        return TXMLKind::Double;
    else
        return TXMLKind::String;
}

template <typename T>
QString SimpleTypeName() {
    if constexpr (std::is_same_v<T, bool>)
        return QStringLiteral("Boolean");
    else if constexpr (std::is_enum_v<T>)
        return XMLEnumInfo(T{}).TypeName;
    else if constexpr (std::is_integral_v<T>)
        return QStringLiteral("Integer");
    else if constexpr (std::is_floating_point_v<T>)
        return std::is_same_v<T, float> ? QStringLiteral("Single") : QStringLiteral("Double");
    else
        return QStringLiteral("string");
}

template <typename T>
TXMLValue ToValue(const T& v) {
    TXMLValue x;
    if constexpr (std::is_same_v<T, QString>)
        x.Text = v;
    else if constexpr (std::is_floating_point_v<T>)
        x.Float = double(v);
    else
        x.Int = int64_t(v);
    return x;
}

// Integers are stored with the wrap-around of the member's width, as a typed
// assignment does.
template <typename T>
T FromValue(const TXMLValue& x) {
    if constexpr (std::is_same_v<T, QString>)
        return x.Text;
    else if constexpr (std::is_same_v<T, float>) {
        // A double beyond the float range has no float value: it becomes infinite.
        if (x.Float > double(std::numeric_limits<float>::max()))
            return std::numeric_limits<float>::infinity();
        if (x.Float < -double(std::numeric_limits<float>::max()))
            return -std::numeric_limits<float>::infinity();
        return float(x.Float);
    } else if constexpr (std::is_floating_point_v<T>)
        return T(x.Float);
    else if constexpr (std::is_same_v<T, bool>)
        return x.Int != 0;
    else if constexpr (std::is_enum_v<T>)
        return T(std::underlying_type_t<T>(x.Int));
    else
        return T(x.Int);
}

template <typename T>
constexpr bool IsSimple = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, QString>;

template <typename T>
struct ArrayTraits {
    static constexpr bool Is = false;
};
template <typename T, size_t N>
struct ArrayTraits<T[N]> {
    static constexpr bool Is = true;
    using Element = T;
};
template <typename T, size_t N>
struct ArrayTraits<std::array<T, N>> {
    static constexpr bool Is = true;
    using Element = T;
};
template <typename T>
struct ArrayTraits<std::vector<T>> {
    static constexpr bool Is = true;
    using Element = T;
};

template <typename T>
TXMLValueRef RefOf(T& v) {
    if constexpr (IsSimple<T>) {
        const TXMLEnumInfo* e = nullptr;
        if constexpr (std::is_same_v<T, bool>)
            e = &XMLBooleanInfo();
        else if constexpr (std::is_enum_v<T>) {
            static_assert(XMLEnumType<T>, "an enumeration member needs its XMLEnumInfo table");
            e = &XMLEnumInfo(T{});
        }
        T* p = &v;
        return SimpleRef<T>(SimpleKindOf<T>(), SimpleTypeName<T>(), e,
                            [p] { return ToValue(*p); },
                            [p](const TXMLValue& x) { *p = FromValue<T>(x); });
    } else if constexpr (std::is_same_v<T, rtl::TStringList>) {
        TXMLValueRef r;
        r.Kind = TXMLKind::Strings;
        r.TypeName = QStringLiteral("TStringList");
        r.Strings = &v;
        return r;
    } else if constexpr (ArrayTraits<T>::Is) {
        using E = typename ArrayTraits<T>::Element;
        TXMLValueRef r;
        r.Kind = TXMLKind::Array;
        r.TypeName = QStringLiteral("array of ") + [] {
            if constexpr (XMLPersistentType<E>)
                return E::StaticXMLType().TypeName;
            else
                return SimpleTypeName<E>();
        }();
        r.ArrayCount = int(std::size(v));
        T* p = &v;
        r.ArrayElement = [p](int i) { return RefOf<E>((*p)[size_t(i)]); };
        if constexpr (XMLPersistentType<E>)
            r.ElementType = &E::StaticXMLType();
        return r;
    } else {
        static_assert(XMLPersistentType<T>, "a persistent member needs a member table");
        TXMLValueRef r;
        r.Kind = TXMLKind::Object;
        r.Object = XMLRef(v);
        r.TypeName = r.Object.Type->TypeName;
        return r;
    }
}

} // namespace xml_detail

// Builds the member table of class C.
template <typename C>
class TXMLTypeBuilder {
public:
    explicit TXMLTypeBuilder(const QString& ATypeName) { FInfo.TypeName = ATypeName; }

    // The type's own attribute (the node name it is stored in by default).
    TXMLTypeBuilder& Attribute(const TXMLPersistAttribute& A) {
        FInfo.HasAttr = true;
        FInfo.Attr = A;
        return *this;
    }
    // The ancestor, whose type attribute applies when this type has none.
    TXMLTypeBuilder& Inherits(const TXMLTypeInfo& AParent) {
        FInfo.Parent = &AParent;
        return *this;
    }
    // C is a list: the serializer reaches its items through the protocol.
    TXMLTypeBuilder& List() {
        static_assert(std::is_base_of_v<IXMLPersistentList, C>);
        FInfo.AsList = [](void* o) -> IXMLPersistentList* { return static_cast<C*>(o); };
        return *this;
    }

    // A field of any persistent type: simple values, enumerations with their name
    // table, string lists, arrays, records and classes with their own table.
    template <typename T>
    TXMLTypeBuilder& Field(const QString& AName, T C::*AField, const TXMLPersistAttribute& A) {
        return Add(AName, false, A, [AField](void* o) {
            return xml_detail::RefOf<T>(static_cast<C*>(o)->*AField);
        });
    }
    // A field of a set type: the bits of the elements of enumeration E.
    template <typename E, typename S>
    TXMLTypeBuilder& SetField(const QString& AName, S C::*AField, const TXMLPersistAttribute& A) {
        return Add(AName, false, A, [AField](void* o) {
            S* p = &(static_cast<C*>(o)->*AField);
            return xml_detail::SimpleRef<S>(
                TXMLKind::Set, QStringLiteral("set of ") + XMLEnumInfo(E{}).TypeName,
                &XMLEnumInfo(E{}), [p] { return TXMLValue{int64_t(uint32_t(*p)), 0, {}}; },
                [p](const TXMLValue& x) { *p = S(uint32_t(x.Int)); });
        });
    }
    // A TDateTime field (days since 1899-12-30 as a double).
    TXMLTypeBuilder& DateTimeField(const QString& AName, double C::*AField,
                                   const TXMLPersistAttribute& A) {
        return Add(AName, false, A, [AField](void* o) {
            TXMLValueRef r = xml_detail::RefOf<double>(static_cast<C*>(o)->*AField);
            r.Kind = TXMLKind::DateTime;
            r.TypeName = QStringLiteral("TDateTime");
            return r;
        });
    }
    // A property of a simple type with its getter and setter (no setter: read-only).
    template <typename T, typename G>
    TXMLTypeBuilder& Property(const QString& AName, G AGetter, void (C::*ASetter)(T),
                              const TXMLPersistAttribute& A) {
        using V = std::remove_cvref_t<T>;
        static_assert(xml_detail::IsSimple<V>);
        return Add(AName, true, A, [AGetter, ASetter](void* o) {
            C* c = static_cast<C*>(o);
            const TXMLEnumInfo* e = nullptr;
            if constexpr (std::is_same_v<V, bool>)
                e = &XMLBooleanInfo();
            else if constexpr (std::is_enum_v<V>)
                e = &XMLEnumInfo(V{});
            std::function<void(const TXMLValue&)> set;
            if (ASetter)
                set = [c, ASetter](const TXMLValue& x) { (c->*ASetter)(xml_detail::FromValue<V>(x)); };
            return xml_detail::SimpleRef<V>(
                xml_detail::SimpleKindOf<V>(), xml_detail::SimpleTypeName<V>(), e,
                [c, AGetter] { return xml_detail::ToValue<V>(V((c->*AGetter)())); }, std::move(set));
        });
    }
    // A read-only property of a simple type.
    template <typename G>
    TXMLTypeBuilder& ReadOnlyProperty(const QString& AName, G AGetter, const TXMLPersistAttribute& A) {
        using V = std::remove_cvref_t<decltype((std::declval<C&>().*AGetter)())>;
        return Property<V>(AName, AGetter, static_cast<void (C::*)(V)>(nullptr), A);
    }
    // A property whose value is an object (filled in place when reading).
    template <typename T>
    TXMLTypeBuilder& ObjectProperty(const QString& AName, T& (C::*AGetter)(),
                                    const TXMLPersistAttribute& A) {
        return Add(AName, true, A, [AGetter](void* o) {
            return xml_detail::RefOf<T>((static_cast<C*>(o)->*AGetter)());
        });
    }

    // C is a list item class that can be created from its table.
    TXMLTypeBuilder& Creatable() {
        static_assert(std::is_base_of_v<TXMLListObjectBase, C>);
        FInfo.Create = [] { return std::unique_ptr<TXMLListObjectBase>(std::make_unique<C>()); };
        return *this;
    }

    TXMLTypeInfo Build() { return std::move(FInfo); }

private:
    TXMLTypeBuilder& Add(const QString& AName, bool AIsProperty, const TXMLPersistAttribute& A,
                         std::function<TXMLValueRef(void*)> ARef) {
        FInfo.Members.push_back({AName, AIsProperty, A, std::move(ARef)});
        return *this;
    }
    TXMLTypeInfo FInfo;
};

} // namespace korvex
