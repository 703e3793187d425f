#pragma once

// A set of the values of a small enumeration (at most 32 values), one bit each.

#include <cstdint>
#include <initializer_list>

namespace korvex {

template <typename E> class TSmallSet {
public:
    constexpr TSmallSet() = default;
    constexpr TSmallSet(std::initializer_list<E> AValues) {
        for (E v : AValues)
            Include(v);
    }
    static constexpr TSmallSet FromBits(uint32_t ABits) {
        TSmallSet s;
        s.FBits = ABits;
        return s;
    }

    constexpr bool Contains(E AValue) const { return Valid(AValue) && (FBits & Bit(AValue)) != 0; }
    constexpr void Include(E AValue) {
        if (Valid(AValue))
            FBits |= Bit(AValue);
    }
    constexpr void Exclude(E AValue) {
        if (Valid(AValue))
            FBits &= ~Bit(AValue);
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr uint32_t Bits() const { return FBits; }
    constexpr bool operator==(const TSmallSet&) const = default;

private:
    static constexpr bool Valid(E AValue) { return uint32_t(AValue) < 32; }
    static constexpr uint32_t Bit(E AValue) { return uint32_t(1) << uint32_t(AValue); }
    uint32_t FBits = 0;
};

} // namespace korvex
