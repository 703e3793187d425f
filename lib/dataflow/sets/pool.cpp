#include "lib/dataflow/sets/pool.h"

#include "platform/rtl/format.h"

#include <stdexcept>

namespace korvex {

bool TDataSetClass::InheritsFrom(const TDataSetClass* AClass) const {
    for (const TDataSetClass* c = this; c; c = c->Parent)
        if (c == AClass)
            return true;
    return false;
}

const TDataSetClass* DataSetGenericClass() {
    static const TDataSetClass cls{QStringLiteral("TDataSetGeneric"), nullptr,
                                   [] { return std::make_unique<TDataSetGeneric>(); }};
    return &cls;
}

TPool::TPool(int AMaxSize, const TDataSetClass* AClass)
    : FMaxSize(AMaxSize), FClass(AClass ? AClass : DataSetGenericClass()) {
    if (!FClass->InheritsFrom(DataSetGenericClass()) || !FClass->Make)
        throw std::invalid_argument(rtl::Format(QStringLiteral("Invalid pool usage. %s is not descendent of %s."),
                                                {FClass->Name, QStringLiteral("TDataSetGeneric")})
                                        .toStdString());
}

TPool::~TPool() { Clear(); }

TDataSetGeneric* TPool::GetNew() {
    if (!FStack.empty()) {
        TDataSetGeneric* result = FStack.back().release();
        FStack.pop_back();
        return result;
    }
    return FClass->Make().release();
}

void TPool::Release(TDataSetGeneric* ASet) {
    if (!ASet)
        return;
    std::unique_ptr<TDataSetGeneric> set(ASet);
    if (int(FStack.size()) < FMaxSize)
        FStack.push_back(std::move(set));
    else
        TDataSetGeneric::Free(std::move(set));
}

void TPool::Clear() {
    while (!FStack.empty()) {
        std::unique_ptr<TDataSetGeneric> set = std::move(FStack.back());
        FStack.pop_back();
        TDataSetGeneric::Free(std::move(set));
    }
}

} // namespace korvex
