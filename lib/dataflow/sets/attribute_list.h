#pragma once

// An ordered list of distinct attributes (never A_none) with one free pointer per
// position for the owner's use.

#include "lib/model/attributes/attributes.h"

#include <array>
#include <vector>

namespace korvex {

class TAttributeList {
public:
    TAttributeList() { Clear(); }
    virtual ~TAttributeList() = default;
    TAttributeList(const TAttributeList&) = delete;
    TAttributeList& operator=(const TAttributeList&) = delete;

    void Clear();
    // False for A_none and for an attribute already held; else appended.
    virtual bool Add(TAttributeID AttrID);
    void AddFromList(const std::vector<TAttributeID>& AList);
    // Each member in ascending number.
    void AddFromSet(const TAttributes& ASet);
    void Assign(const TAttributeList& Source);

    int IndexOf(TAttributeID AttrID) const;
    bool Has(TAttributeID AttrID) const { return FAttrSet.Contains(AttrID); }
    bool DeleteAt(int Index);
    bool Delete(TAttributeID AttrID) { return DeleteAt(IndexOf(AttrID)); }
    // Reorder the attributes; the data pointers stay at their positions. Nothing
    // happens for an index outside 0..Count-1 or two equal ones.
    void Exchange(int Index1, int Index2);
    void MoveTo(int OldIndex, int NewIndex);

    int Count() const { return FCount; }
    // A_none outside 0..Count-1.
    TAttributeID Attr(int Index) const { return ValidIndex(Index) ? FAttrs[size_t(Index)] : A_none; }
    const TAttributes& AttrSet() const { return FAttrSet; }
    void* Data(int Index) const { return ValidIndex(Index) ? FData[size_t(Index)] : nullptr; }
    void SetData(int Index, void* AData) {
        if (ValidIndex(Index))
            FData[size_t(Index)] = AData;
    }

private:
    bool ValidIndex(int Index) const { return Index >= 0 && Index < FCount; }

    int FCount = 0;
    TAttributes FAttrSet;
    std::array<TAttributeID, 256> FAttrs{};
    std::array<void*, 256> FData{};
};

} // namespace korvex
