#pragma once

// A list of data controls that never owns them.

#include <cstddef>
#include <utility>
#include <vector>

namespace korvex {

class TDataControl;

// Raises std::out_of_range "List index out of bounds (<index>)" unless 0 <= Index <
// Count: the error of the tree's lists.
void CheckListIndex(int Index, int Count);

class TControlList {
public:
    int Count() const { return int(FItems.size()); }
    // Index 0..Count-1; raises the list's error otherwise (CheckListIndex).
    TDataControl* GetItem(int Index) const;
    void Add(TDataControl* AControl) { FItems.push_back(AControl); }
    void Clear() { FItems.clear(); }
    bool Contains(const TDataControl* AControl) const;
    // Removes every entry for which AGone answers true.
    template <typename F> void RemoveIf(F&& AGone) {
        std::erase_if(FItems, std::forward<F>(AGone));
    }
    // The first control whose ID is AID; nullptr when none.
    TDataControl* FindControl(int AID) const;
    void AddList(const TControlList& AControlList);
    void SortByID();
    // The controls of AControls that are of class T or a descendant, in their order.
    template <typename T>
    void BuildClassList(const TControlList& AControls) {
        std::vector<TDataControl*> result;
        for (TDataControl* c : AControls.FItems)
            if (IsOf<T>(c))
                result.push_back(c);
        FItems = std::move(result);
    }
    void ResetCustomIDs();

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    template <typename T>
    static bool IsOf(TDataControl* AControl);

    std::vector<TDataControl*> FItems;
};

} // namespace korvex

#include "lib/dataflow/tree/data_control.h"

template <typename T>
bool korvex::TControlList::IsOf(TDataControl* AControl) {
    return dynamic_cast<T*>(AControl) != nullptr;
}
