#pragma once

// A row of single-precision values in one flat block, numbered from 1: the cell
// values of the diagram planes.
//
// File form (at the file's position, little-endian, no header): the element
// count n as a signed 32-bit integer, then n IEEE 754 singles.
//
// Indices and lengths are the caller's business: they stay within 1 to
// Dimensions().

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex {

class TFile;

// The element block: element i at [i - 1]; PSingleArr addresses its first
// element.
using TSingleArr = std::vector<float>;
using PSingleArr = float*;

class TSingleVector {
public:
    // ADimensions elements, all 0.0.
    explicit TSingleVector(int ADimensions);

    // Resizes to ADimensions elements (a negative size gives 0), keeping the
    // elements that both sizes share; new elements are 0.0.
    void Reset(int ADimensions);

    // The count, then the block; True only when both writes succeed.
    bool Save(TFile& AFile) const;
    // Replaces the vector by the one stored at the file's position. A count
    // that is negative, too large for a 32-bit byte size or larger than the
    // file holds, or a failed read gives False and leaves the vector without
    // elements.
    bool Load(TFile& AFile);

    // Element i := i.
    void Fill();
    // Every element 0.0.
    void Clear();
    // Copies this vector's DataSize() bytes from AVector (at most as many as
    // AVector holds).
    void CopyFrom(const TSingleVector& AVector);
    // Moves the Len elements that begin at Source to Dest (overlap allowed) and
    // clears all others to 0.0.
    void MoveAndClear(int Source, int Dest, int Len);
    // Elements Source to Source + Len - 1 become 0.0.
    void ClearRange(int Source, int Len);
    // The smallest and largest element; both 0.0 without elements.
    void GetMinMax(float& Min, float& Max) const;
    // Every element times Value, formed in extended precision.
    void MultiplyByConst(double Value);
    // Element i plus / minus AVector's element i, for the elements both hold.
    void Add(const TSingleVector& AVector);
    void Sub(const TSingleVector& AVector);
    void AddOffset(float AOffset);
    // When 1 <= AFirst <= Dimensions(): copies ACount values (limited to what
    // fits from AFirst on; nothing when negative) from AData into the elements
    // from AFirst on. Otherwise nothing happens.
    void SetData(const float* AData, int AFirst, int ACount);

    float& operator[](int Index) { return FData[std::size_t(Index - 1)]; }
    float operator[](int Index) const { return FData[std::size_t(Index - 1)]; }
    // The block; nullptr when the vector has no elements.
    PSingleArr Data() { return FData.empty() ? nullptr : FData.data(); }
    const float* Data() const { return FData.empty() ? nullptr : FData.data(); }

    int Dimensions() const { return FDimensions; }
    int DataSize() const { return FDataSize; }
    int SizeOnFile() const { return FDataSize + 4; }

private:
    int32_t FDimensions = 0;
    TSingleArr FData;
    int32_t FDataSize = 0;
};

} // namespace korvex
