#include "lib/dataflow/tree/control_list.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace korvex {

void CheckListIndex(int Index, int Count) {
    if (Index < 0 || Index >= Count)
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

TDataControl* TControlList::GetItem(int Index) const {
    CheckListIndex(Index, Count());
    return FItems[std::size_t(Index)];
}

bool TControlList::Contains(const TDataControl* AControl) const {
    return std::find(FItems.begin(), FItems.end(), AControl) != FItems.end();
}

TDataControl* TControlList::FindControl(int AID) const {
    for (TDataControl* c : FItems)
        if (c->ID() == AID)
            return c;
    return nullptr;
}

void TControlList::AddList(const TControlList& AControlList) {
    const std::vector<TDataControl*> items = AControlList.FItems;
    FItems.insert(FItems.end(), items.begin(), items.end());
}

void TControlList::SortByID() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TDataControl* A, const TDataControl* B) { return A->ID() < B->ID(); });
}

void TControlList::ResetCustomIDs() {
    for (TDataControl* c : FItems)
        c->SetCustomID(-1);
}

} // namespace korvex
