#pragma once

// A set of attribute numbers (256 bits): what a control, filter or source needs or
// provides.

#include "lib/model/attributes/attribute_id.h"

#include <bitset>
#include <initializer_list>

namespace korvex {

class TAttributes {
public:
    TAttributes() = default;
    TAttributes(std::initializer_list<TAttributeID> IDs) {
        for (TAttributeID id : IDs)
            Include(id);
    }

    void Include(TAttributeID ID) { FBits.set(ID); }
    void Exclude(TAttributeID ID) { FBits.reset(ID); }
    bool Contains(TAttributeID ID) const { return FBits.test(ID); }
    // The attributes first..last (both included).
    void IncludeRange(TAttributeID First, TAttributeID Last) {
        for (int id = First; id <= Last; ++id)
            FBits.set(size_t(id));
    }
    void Clear() { FBits.reset(); }

    bool IsEmpty() const { return FBits.none(); }
    int Count() const { return int(FBits.count()); }

    // Union, intersection and difference, as the set operators + * - of the
    // original code.
    TAttributes& operator+=(const TAttributes& Other) {
        FBits |= Other.FBits;
        return *this;
    }
    TAttributes& operator*=(const TAttributes& Other) {
        FBits &= Other.FBits;
        return *this;
    }
    TAttributes& operator-=(const TAttributes& Other) {
        FBits &= ~Other.FBits;
        return *this;
    }
    friend TAttributes operator+(TAttributes A, const TAttributes& B) { return A += B; }
    friend TAttributes operator*(TAttributes A, const TAttributes& B) { return A *= B; }
    friend TAttributes operator-(TAttributes A, const TAttributes& B) { return A -= B; }
    friend bool operator==(const TAttributes& A, const TAttributes& B) = default;

    // A is a subset of B.
    bool IsSubsetOf(const TAttributes& Other) const { return (FBits & ~Other.FBits).none(); }

private:
    std::bitset<AttributeIDCount> FBits;
};

} // namespace korvex
