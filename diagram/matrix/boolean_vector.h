#pragma once

// A row of flags in one flat block, one byte a flag, numbered from 1. Fill
// writes 1 for True; every byte that is not 0 counts as True. The planes of the
// diagrams keep one flag per cell that says whether the cell holds a value.
//
// File form (at the file's position, little-endian, no header): the element
// count n as a signed 32-bit integer, then the n flag bytes.
//
// Indices and lengths are the caller's business: they stay within 1 to
// Dimensions().

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex {

class TFile;

// The element block: flag bytes, element i at [i - 1]; PBooleanArr addresses
// its first element.
using TBooleanArr = std::vector<uint8_t>;
using PBooleanArr = uint8_t*;

class TBooleanVector {
public:
    // ADimensions flags, all False; no block for 0 or fewer (a negative size
    // counts as 0).
    explicit TBooleanVector(int ADimensions);

    // The count, then the block; True only when both writes succeed.
    bool Save(TFile& AFile) const;
    // Replaces the vector by the one stored at the file's position. A count
    // that is negative, or larger than the bytes left in the file, or a failed
    // read gives False and leaves the vector without elements.
    bool Load(TFile& AFile);

    // Every flag False / True (nothing without a block).
    void Clear();
    void Fill();
    // Copies this vector's DataSize() bytes from AVector (at most as many as
    // AVector holds).
    void CopyFrom(const TBooleanVector& AVector);
    // Same length and the same bytes (two empty vectors are equal).
    bool IsEqual(const TBooleanVector& AVector) const;
    // Moves the Len flags that begin at Source to Dest (overlap allowed) and
    // clears all others.
    void MoveAndClear(int Source, int Dest, int Len);
    // Flags Source to Source + Len - 1 become False.
    void ClearRange(int Source, int Len);
    // The number of flags that are not 0.
    int TrueCount() const;
    // The first and last True index; False with Min and Max untouched when no
    // flag is True.
    bool GetMinMaxTrueIndices(int& Min, int& Max) const;

    bool Flag(int Index) const { return FData[std::size_t(Index - 1)] != 0; }
    void SetFlag(int Index, bool Value) { FData[std::size_t(Index - 1)] = Value ? 1 : 0; }
    // The block; nullptr when the vector has no elements.
    PBooleanArr Data() { return FData.empty() ? nullptr : FData.data(); }
    const uint8_t* Data() const { return FData.empty() ? nullptr : FData.data(); }

    int Dimensions() const { return FDimensions; }
    int DataSize() const { return FDataSize; }
    int SizeOnFile() const { return FDataSize + 4; }

private:
    void Resize(int ADimensions);

    int32_t FDimensions = 0;
    TBooleanArr FData;
    int32_t FDataSize = 0;
};

} // namespace korvex
