#pragma once

// The vectors of the classifier, each one flat block numbered from 1: an index
// list that shrinks, 16-bit and 32-bit integer vectors and the double vector
// of feature vectors and class means.
//
// File forms (at the file's position, little-endian, no header):
//   TSmallintVector  i32 n, then n i16
//   TLongintVector   i32 n, then n i32
//   TVector          i32 n, i32 IDIndex, then n f64
// A count that is negative or larger than the bytes left in the file is refused
// before anything is allocated.
//
// Indices and the sizes of a second operand are the caller's business: they
// stay within 1 to Dimensions().

#include "diagram/matrix/boolean_vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex {

class TFile;
class TMatrix;
class TRectMatrix;

using PSmallintArr = int16_t*;
using PLongintArr = int32_t*;
using PDoubleArr = double*;

// The rows or columns not yet used by a matrix inversion: 1..n at first.
class TPivotList {
public:
    explicit TPivotList(int ADimensions);
    // Removes the entry at 1-based place Index; later entries move down.
    void Delete(int Index);
    int operator[](int Index) const { return FData[std::size_t(Index - 1)]; }
    int Dimensions() const { return FDimensions; }
    int Count() const { return FCount; }

private:
    int FDimensions = 0;
    int FCount = 0;
    std::vector<int16_t> FData;
};

class TSmallintVector {
public:
    explicit TSmallintVector(int ADimensions);
    bool Save(TFile& AFile) const;
    // False (and no elements) for a bad count or a failed read.
    bool Load(TFile& AFile);
    void Clear();
    void CopyFrom(const TSmallintVector& Source);
    // Element i := i.
    void Fill();
    // The numbers of the set flags of AVector in ascending order, then zeros.
    void GetIndexFromBool(const TBooleanVector& AVector);

    int16_t GetElement(int Index) const { return FData[std::size_t(Index - 1)]; }
    void SetElement(int Index, int16_t Value) { FData[std::size_t(Index - 1)] = Value; }
    PSmallintArr Data() { return FData.empty() ? nullptr : FData.data(); }
    int Dimensions() const { return FDimensions; }
    int DataSize() const { return FDimensions * 2; }
    int SizeOnFile() const { return DataSize() + 4; }

private:
    void Resize(int ADimensions);
    int FDimensions = 0;
    std::vector<int16_t> FData;
};

class TLongintVector {
public:
    explicit TLongintVector(int ADimensions);
    bool Save(TFile& AFile) const;
    bool Load(TFile& AFile);
    void Clear();
    void CopyFrom(const TLongintVector& Source);
    void Fill();
    // As for TBooleanVector, with elements cleared to 0.
    void MoveAndClear(int Source, int Dest, int Len);
    void ClearRange(int Source, int Len);

    int32_t GetElement(int Index) const { return FData[std::size_t(Index - 1)]; }
    void SetElement(int Index, int32_t Value) { FData[std::size_t(Index - 1)] = Value; }
    PLongintArr Data() { return FData.empty() ? nullptr : FData.data(); }
    int Dimensions() const { return FDimensions; }
    int DataSize() const { return FDimensions * 4; }
    int SizeOnFile() const { return DataSize() + 4; }

private:
    void Resize(int ADimensions);
    int FDimensions = 0;
    std::vector<int32_t> FData;
};

class TVector {
public:
    // ADimensions zeros. When the block cannot be allocated the vector has no
    // elements and an error is logged.
    explicit TVector(int ADimensions);

    bool Save(TFile& AFile) const;
    // Reads count and IDIndex, replaces the block only when the count differs
    // from Dimensions(), then reads the elements. A bad count gives False and
    // keeps the present block.
    bool Load(TFile& AFile);
    // Every element 0, IDIndex 0.
    void Clear();
    // This vector's elements from Source, and Source's IDIndex.
    void CopyFrom(const TVector& Source);
    int TotalSize() const { return SizeOnFile(); }

    void SetOne();
    void Add(const TVector& AVector);
    void Sub(const TVector& AVector);
    void AddSquared(const TVector& AVector);
    void SubSquared(const TVector& AVector);
    void UpdateMinima(const TVector& AVector);
    void UpdateMaxima(const TVector& AVector);
    void MultiplyByConst(double Value);
    // This := AVector as a row times AMatrix. Must not be AVector.
    void VectorMatrixMultiply(const TVector& AVector, const TMatrix& AMatrix);
    // This := AMatrix times AVector as a column, for a = 1..Lines.
    void RectMatrixMultiply(const TRectMatrix& AMatrix, const TVector& AVector);
    void Square();
    void SquareRoot();
    // Need at least one element.
    void GetMinMax(double& Min, double& Max) const;
    void GetAbsMinMax(double& Min, double& Max) const;
    // Euclidean distance over this vector's elements.
    double GetDistance(const TVector& AVector) const;
    double GetSum() const;
    // Index := the places of this vector's elements in ascending order.
    void SortIndexVector(TSmallintVector& Index) const;

    double GetElement(int Index) const { return FData[std::size_t(Index - 1)]; }
    void SetElement(int Index, double Value) { FData[std::size_t(Index - 1)] = Value; }
    PDoubleArr Data() { return FData.empty() ? nullptr : FData.data(); }
    const double* Data() const { return FData.empty() ? nullptr : FData.data(); }
    int Dimensions() const { return FDimensions; }
    int DataSize() const { return FDimensions * 8; }
    int SizeOnFile() const { return DataSize() + 8; }
    int IDIndex() const { return FIDIndex; }
    void SetIDIndex(int AValue) { FIDIndex = AValue; }

private:
    void Resize(int ADimensions);
    void QuickSort(TSmallintVector& Index, int L, int R) const;
    int FDimensions = 0;
    std::vector<double> FData;
    int32_t FIDIndex = 0;
};

} // namespace korvex
