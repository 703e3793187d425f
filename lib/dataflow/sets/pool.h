#pragma once

// The pool of idle data sets of one kind: sets are taken out by GetNew and come back
// by Release; at most FMaxSize idle objects are kept, more are freed.

#include "lib/dataflow/sets/data_set_generic.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace korvex {

// A class reference for the pool: its name, its parent class (nullptr at the root)
// and how to make an object with all fields zero. Only classes whose chain reaches
// DataSetGenericClass() make data sets.
struct TDataSetClass {
    QString Name;
    const TDataSetClass* Parent = nullptr;
    std::function<std::unique_ptr<TDataSetGeneric>()> Make;

    bool InheritsFrom(const TDataSetClass* AClass) const;
};

// The class reference of TDataSetGeneric itself.
const TDataSetClass* DataSetGenericClass();

class TPool {
public:
    // nullptr means TDataSetGeneric. A class that does not descend from it raises
    // std::invalid_argument "Invalid pool usage. <class> is not descendent of
    // TDataSetGeneric.".
    TPool(int AMaxSize, const TDataSetClass* AClass);
    ~TPool();
    TPool(const TPool&) = delete;
    TPool& operator=(const TPool&) = delete;

    // An idle object, or a new zeroed one of the pool's class. The caller owns it
    // until it gives it back with Release.
    TDataSetGeneric* GetNew();
    // Keeps the object when fewer than FMaxSize are idle, else frees it.
    void Release(TDataSetGeneric* ASet);
    // Frees all idle objects.
    void Clear();

    int IdleCount() const { return int(FStack.size()); }
    int MaxSize() const { return FMaxSize; }
    const TDataSetClass* PoolClass() const { return FClass; }

private:
    std::vector<std::unique_ptr<TDataSetGeneric>> FStack;
    int FMaxSize;
    const TDataSetClass* FClass;
};

} // namespace korvex
