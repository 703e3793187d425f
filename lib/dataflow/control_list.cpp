#include "lib/dataflow/control_list.h"

#include <algorithm>

namespace korvex {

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
