#include "lib/dataflow/sets/attribute_list.h"

namespace korvex {

void TAttributeList::Clear() {
    FCount = 0;
    FAttrs.fill(A_none);
    FData.fill(nullptr);
    FAttrSet.Clear();
}

bool TAttributeList::Add(TAttributeID AttrID) {
    if (AttrID == A_none || FAttrSet.Contains(AttrID) || FCount >= int(FAttrs.size()))
        return false;
    FAttrs[size_t(FCount)] = AttrID;
    FData[size_t(FCount)] = nullptr;
    ++FCount;
    FAttrSet.Include(AttrID);
    return true;
}

void TAttributeList::AddFromList(const std::vector<TAttributeID>& AList) {
    for (TAttributeID a : AList)
        Add(a);
}

void TAttributeList::AddFromSet(const TAttributes& ASet) {
    for (int a = 0; a < AttributeIDCount; ++a)
        if (ASet.Contains(TAttributeID(a)))
            Add(TAttributeID(a));
}

void TAttributeList::Assign(const TAttributeList& Source) {
    if (&Source == this)
        return;
    Clear();
    for (int i = 0; i < Source.FCount; ++i)
        if (Add(Source.FAttrs[size_t(i)]))
            FData[size_t(FCount - 1)] = Source.FData[size_t(i)];
}

int TAttributeList::IndexOf(TAttributeID AttrID) const {
    if (!FAttrSet.Contains(AttrID))
        return -1;
    for (int i = 0; i < FCount; ++i)
        if (FAttrs[size_t(i)] == AttrID)
            return i;
    return -1;
}

bool TAttributeList::DeleteAt(int Index) {
    if (!ValidIndex(Index))
        return false;
    FAttrSet.Exclude(FAttrs[size_t(Index)]);
    for (int i = Index; i < FCount - 1; ++i) {
        FAttrs[size_t(i)] = FAttrs[size_t(i + 1)];
        FData[size_t(i)] = FData[size_t(i + 1)];
    }
    --FCount;
    FAttrs[size_t(FCount)] = A_none;
    FData[size_t(FCount)] = nullptr;
    return true;
}

void TAttributeList::Exchange(int Index1, int Index2) {
    if (!ValidIndex(Index1) || !ValidIndex(Index2) || Index1 == Index2)
        return;
    std::swap(FAttrs[size_t(Index1)], FAttrs[size_t(Index2)]);
}

void TAttributeList::MoveTo(int OldIndex, int NewIndex) {
    if (!ValidIndex(OldIndex) || !ValidIndex(NewIndex) || OldIndex == NewIndex)
        return;
    const TAttributeID moved = FAttrs[size_t(OldIndex)];
    if (OldIndex < NewIndex)
        for (int i = OldIndex; i < NewIndex; ++i)
            FAttrs[size_t(i)] = FAttrs[size_t(i + 1)];
    else
        for (int i = OldIndex; i > NewIndex; --i)
            FAttrs[size_t(i)] = FAttrs[size_t(i - 1)];
    FAttrs[size_t(NewIndex)] = moved;
}

} // namespace korvex
