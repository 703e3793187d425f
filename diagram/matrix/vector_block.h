#pragma once

// What the flat vectors share: the file form (a signed 32-bit element count
// followed by the elements) and the block moves of MoveAndClear and ClearRange.
// Elements are numbered from 1.

#include <cstdint>
#include <cstring>

namespace korvex {

class TFile;

namespace vector_block {

// Writes the count and then Bytes bytes of Data; True only when both succeed.
bool Save(TFile& AFile, int32_t Count, const void* Data, int64_t Bytes);

// Reads the count and checks it before anything is allocated: it must not be
// negative, ElementSize × count must fit into a 32-bit byte size, and that many
// bytes must still be in the file. False when the read fails or the count is
// bad; Count is then 0.
bool LoadCount(TFile& AFile, int ElementSize, int32_t& Count);

// Reads the elements that LoadCount announced.
bool LoadElements(TFile& AFile, void* Data, int64_t Bytes);

// Moves the Len elements that begin at Source so that they begin at Dest
// (the ranges may overlap) and clears every element before Dest and after the
// moved run: only the moved run survives.
template <typename T> void MoveAndClear(T* Data, int Dimensions, int Source, int Dest, int Len) {
    if (!Data || Len < 0)
        return;
    std::memmove(Data + (Dest - 1), Data + (Source - 1), size_t(Len) * sizeof(T));
    if (Dest > 1)
        std::memset(Data, 0, size_t(Dest - 1) * sizeof(T));
    const int tail = Dest + Len; // first element after the moved run
    if (tail <= Dimensions)
        std::memset(Data + (tail - 1), 0, size_t(Dimensions - tail + 1) * sizeof(T));
}

// Clears elements Source to Source + Len - 1.
template <typename T> void ClearRange(T* Data, int Source, int Len) {
    if (Data && Len > 0)
        std::memset(Data + (Source - 1), 0, size_t(Len) * sizeof(T));
}

} // namespace vector_block
} // namespace korvex
