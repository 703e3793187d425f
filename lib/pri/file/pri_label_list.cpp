#include "lib/pri/file/pri_label_list.h"

#include <algorithm>

namespace korvex {

TPRILabelList::TPRILabelList() {
    Clear();
}

void TPRILabelList::Clear() {
    FItems.clear();
    FItems.push_back(std::make_unique<TPRILabel>(0, 1, QStringLiteral("-- Begin of File")));
}

TPRILabel* TPRILabelList::Items(int Index) const {
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

TPRILabel* TPRILabelList::AddLabelSet(const TLabelSet& ASet, int32_t ADataSetNo) {
    FItems.push_back(std::make_unique<TPRILabel>(ASet.LabelNo(), ADataSetNo, ASet.LabelText()));
    return FItems.back().get();
}

void TPRILabelList::Sort() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& l, const auto& r) { return l->DataSetNo() < r->DataSetNo(); });
}

TPRILabel* TPRILabelList::FindLabelForDataSet(int32_t ADataSet) const {
    if (FItems.empty())
        return nullptr;
    TPRILabel* found = FItems.front().get();
    for (const auto& item : FItems) {
        if (item->DataSetNo() > ADataSet)
            break;
        found = item.get();
    }
    return found;
}

} // namespace korvex
