#pragma once

// A list of plain records that hands out its items in place: the reference of
// an item stays the caller's to change, a new item starts zeroed, and an index
// outside 0 .. Count - 1 raises "Argument out of range" instead of reaching
// memory that is not the list's.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace korvex {

class EArgumentOutOfRange : public std::out_of_range {
public:
    EArgumentOutOfRange() : std::out_of_range("Argument out of range") {}
};

template <typename T> class TRecordList {
    static_assert(std::is_trivially_copyable_v<T>, "TRecordList holds plain records");

public:
    // Negative when Left comes before Right, 0 when equal, positive after.
    using TCompare = std::function<int(const T& Left, const T& Right)>;

    TRecordList() = default;
    virtual ~TRecordList() = default;
    TRecordList(const TRecordList&) = default;
    TRecordList& operator=(const TRecordList&) = default;

    int Count() const { return int(FItems.size()); }

    T& Items(int Index) { return FItems[CheckedIndex(Index)]; }
    const T& Items(int Index) const { return FItems[CheckedIndex(Index)]; }
    T& operator[](int Index) { return Items(Index); }
    const T& operator[](int Index) const { return Items(Index); }

    // Appends a copy of Item; its index.
    int Add(const T& Item) {
        FItems.push_back(Item);
        return Count() - 1;
    }
    // Appends a zeroed record and returns it.
    T& AddDefault() {
        FItems.push_back(T{});
        return FItems.back();
    }
    void Delete(int Index) { FItems.erase(FItems.begin() + CheckedIndex(Index)); }
    void Clear() { FItems.clear(); }

    // Replaces the content with a copy of Source's items.
    void Assign(const TRecordList& Source) {
        if (&Source != this)
            FItems = Source.FItems;
    }

    // Orders the items by Compare (equal items keep their order).
    void Sort(const TCompare& Compare) {
        std::stable_sort(FItems.begin(), FItems.end(),
                         [&](const T& L, const T& R) { return Compare(L, R) < 0; });
    }

private:
    std::size_t CheckedIndex(int Index) const {
        if (Index < 0 || Index >= Count())
            throw EArgumentOutOfRange();
        return std::size_t(Index);
    }

    std::vector<T> FItems;
};

} // namespace korvex
