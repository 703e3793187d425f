#pragma once

// Range-checked conversion of an enumeration byte read from a file record. Every
// enumeration of the records is stored in one byte (or the low byte of a word) and
// indexes text and count tables, so a value beyond the last enumerator must be
// refused before it becomes an enumeration value.

#include <cstdint>

namespace korvex {

// True and AValue := the enumerator when ARaw <= ALast; false (AValue unchanged) otherwise.
template <typename E> bool EnumFromByte(uint32_t ARaw, E ALast, E& AValue) {
    if (ARaw > static_cast<uint32_t>(ALast))
        return false;
    AValue = static_cast<E>(ARaw);
    return true;
}

} // namespace korvex
