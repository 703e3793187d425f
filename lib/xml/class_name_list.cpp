#include "lib/xml/class_name_list.h"

#include <algorithm>

namespace korvex {

void TClassNameList::RegisterClass(const TXMLTypeInfo& AClass, const QString& AName) {
    std::scoped_lock lock(FLock);
    FClasses.insert(AName.isEmpty() ? AClass.TypeName : AName, &AClass);
}

const TXMLTypeInfo* TClassNameList::Find(const QString& AName) const {
    std::scoped_lock lock(FLock);
    return FClasses.value(AName, nullptr);
}

std::vector<std::pair<QString, const TXMLTypeInfo*>> TClassNameList::GetInheritedClasses(
    const TXMLTypeInfo& ABaseClass) const {
    std::vector<std::pair<QString, const TXMLTypeInfo*>> result;
    {
        std::scoped_lock lock(FLock);
        for (auto it = FClasses.cbegin(); it != FClasses.cend(); ++it)
            if (it.value()->InheritsFrom(ABaseClass))
                result.emplace_back(it.key(), it.value());
    }
    std::sort(result.begin(), result.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return result;
}

TClassNameList& TClassNameList::Instance() {
    static TClassNameList list;
    return list;
}

} // namespace korvex
