#pragma once

// An owning list of persistent items of class T (a TXMLListObjectBase) that
// implements the persistent-list protocol. A new item for an element name is
// made from the class registered under that name in the program-wide
// TClassNameList; an empty name means T itself.

#include "lib/xml/class_name_list.h"
#include "lib/xml/xml_type_info.h"

#include <QString>

#include <memory>
#include <vector>

namespace korvex {

template <typename T>
class TXMLPersistentListBase : public IXMLPersistentList {
    static_assert(std::is_base_of_v<TXMLListObjectBase, T>);

public:
    TXMLPersistentListBase() = default;
    TXMLPersistentListBase(const TXMLPersistentListBase&) = delete;
    TXMLPersistentListBase& operator=(const TXMLPersistentListBase&) = delete;

    // The list's own class name, for the message of an invalid item class.
    virtual QString ListClassName() const = 0;

    void Clear() override { FItems.clear(); }
    int Count() const override { return int(FItems.size()); }
    TXMLObjectRef GetItem(int Index) override { return XMLRef(*FItems.at(size_t(Index))); }
    void EndLoading() override {}

    // Raises EXMLError "<class> is not a valid class for <list class>" when the
    // class registered for AName is not a T.
    TXMLObjectRef AddItem(const QString& AName) override {
        const TXMLTypeInfo* cls = AName.isEmpty() ? &T::StaticXMLType()
                                                  : TClassNameList::Instance().Find(AName);
        if (!cls)
            return {};
        std::unique_ptr<TXMLListObjectBase> obj;
        if (cls->InheritsFrom(T::StaticXMLType()) && cls->Create)
            obj = cls->Create();
        T* item = dynamic_cast<T*>(obj.get());
        if (!item)
            throw EXMLError(QStringLiteral("%1 is not a valid class for %2").arg(cls->TypeName, ListClassName()));
        obj.release();
        FItems.emplace_back(item);
        return XMLRef(*item);
    }

    T& Items(int Index) { return *FItems.at(size_t(Index)); }
    const T& Items(int Index) const { return *FItems.at(size_t(Index)); }
    T& Add(std::unique_ptr<T> AItem) {
        FItems.push_back(std::move(AItem));
        return *FItems.back();
    }
    T& Insert(int Index, std::unique_ptr<T> AItem) {
        return **FItems.insert(FItems.begin() + Index, std::move(AItem));
    }

protected:
    std::vector<std::unique_ptr<T>> FItems;
};

} // namespace korvex
