#pragma once

// A dictionary from names to persistent classes, through which lists create the
// item class that an element name stands for.

#include "lib/xml/xml_type_info.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <utility>
#include <vector>

namespace korvex {

class TClassNameList {
public:
    // Stores AClass under AName, or under its type name when AName is empty; an
    // existing entry is replaced.
    void RegisterClass(const TXMLTypeInfo& AClass, const QString& AName = {});
    // The class registered under AName; nullptr when none.
    const TXMLTypeInfo* Find(const QString& AName) const;
    // Every registered class that is ABaseClass or inherits from it, with its
    // registered name, in the order of the names.
    std::vector<std::pair<QString, const TXMLTypeInfo*>> GetInheritedClasses(
        const TXMLTypeInfo& ABaseClass) const;

    // The program-wide list.
    static TClassNameList& Instance();

private:
    // Registration happens at start-up of the units, lookups from the lists'
    // readers; the mutex protects FClasses.
    mutable std::mutex FLock;
    QHash<QString, const TXMLTypeInfo*> FClasses;
};

} // namespace korvex
