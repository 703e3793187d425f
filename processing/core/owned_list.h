#pragma once

// An owning list with 1-based access, the list form of filters, filter passes and
// event-builder channel lists:
// indexes outside 1..Count give nullptr or change nothing.

#include <algorithm>
#include <memory>
#include <vector>

namespace korvex {

template <typename T> class TOwnedList {
public:
    int Count() const { return int(FItems.size()); }
    T* Get(int Index) const {
        return Index >= 1 && Index <= Count() ? FItems[size_t(Index - 1)].get() : nullptr;
    }
    T* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
    // 1-based index, 0 when absent.
    int IndexOf(const T* Item) const {
        for (int i = 0; i < Count(); ++i)
            if (FItems[size_t(i)].get() == Item)
                return i + 1;
        return 0;
    }
    void Clear() { FItems.clear(); }
    T* Append(std::unique_ptr<T> Item) {
        FItems.push_back(std::move(Item));
        return FItems.back().get();
    }
    // Before the 1-based index; appended beyond the end; nothing for nullptr.
    T* Insert(int Index, std::unique_ptr<T> Item) {
        if (!Item)
            return nullptr;
        const int at = std::clamp(Index, 1, Count() + 1);
        return FItems.insert(FItems.begin() + (at - 1), std::move(Item))->get();
    }
    void Delete(int Index) {
        if (Index >= 1 && Index <= Count())
            FItems.erase(FItems.begin() + (Index - 1));
    }
    // Takes the item out; nullptr when absent.
    std::unique_ptr<T> Extract(const T* Item) {
        const int index = IndexOf(Item);
        if (index == 0)
            return nullptr;
        std::unique_ptr<T> result = std::move(FItems[size_t(index - 1)]);
        FItems.erase(FItems.begin() + (index - 1));
        return result;
    }
    void Exchange(int Index1, int Index2) {
        if (Get(Index1) && Get(Index2))
            std::swap(FItems[size_t(Index1 - 1)], FItems[size_t(Index2 - 1)]);
    }
    // The item at From goes to the index To, as a list's Move does.
    void Move(int From, int To) {
        if (Get(From) && Get(To) && From != To)
            Insert(To, Extract(Get(From)));
    }
    // Same count and each pair Equalto in order.
    bool Equalto(const TOwnedList& Other) const {
        if (Other.Count() != Count())
            return false;
        for (size_t i = 0; i < FItems.size(); ++i)
            if (!FItems[i]->Equalto(Other.FItems[i].get()))
                return false;
        return true;
    }

    template <typename TLess> void StableSort(TLess Less) {
        std::stable_sort(FItems.begin(), FItems.end(),
                         [&](const auto& A, const auto& B) { return Less(*A, *B); });
    }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

} // namespace korvex
