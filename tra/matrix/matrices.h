#pragma once

// Square and rectangular matrices of doubles, row after row in one flat block,
// element (r, c) numbered from 1.
//
// File forms (at the file's position, little-endian, no header):
//   TMatrix      i32 n, i32 n again, then n × n f64
//   TRectMatrix  i32 lines, i32 columns, then lines × columns f64
// Counts that are negative or announce more bytes than the file holds are
// refused before anything is allocated; for TMatrix the two counts must agree.

#include "tra/matrix/vectors.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex {

class TFile;

class TMatrix {
public:
    // An n × n matrix of zeros. When the block cannot be allocated the matrix
    // has no elements and an error is logged.
    explicit TMatrix(int ADimensions);

    bool Save(TFile& AFile) const;
    bool Load(TFile& AFile);
    void Clear();
    void CopyFrom(const TMatrix& Source);

    void MultiplyByConst(double Value);
    // This (r, c) := AMatrix (c, r). Must not be AMatrix.
    void Transpose(const TMatrix& AMatrix);
    // This := A × B. Must be neither A nor B.
    void Multiply(const TMatrix& A, const TMatrix& B);
    // The outer product A(r) × B(c).
    void MultiplyVertByHorzVector(const TVector& A, const TVector& B);
    void Add(const TMatrix& AMatrix);
    void Sub(const TMatrix& AMatrix);
    // Element := element + Value × AMatrix's element.
    void MultipliedByConstAdd(const TMatrix& AMatrix, double Value);
    // Clears, then (i, i) := AVector(i).
    void SetDiagonal(const TVector& AVector);
    // (r, c) += AVector(c) × AVector(r) for c <= r: the lower triangle only.
    void AddCovarianceVector(const TVector& AVector);
    // In place by exchange steps; False when no pivot above 1e-10 is left (the
    // matrix then holds the steps done so far). A pivot off the diagonal
    // leaves the rows and columns of the exchanged table permuted; they are
    // put back, so that a True result is the inverse whichever pivots were
    // taken.
    bool Inverse();
    // Expansion along column 1; 0 for fewer than 2 rows.
    double Determinant() const;

    double GetElement(int Row, int Column) const {
        return FData[std::size_t(Row - 1) * std::size_t(FDimensions) + std::size_t(Column - 1)];
    }
    void SetElement(int Row, int Column, double Value) {
        FData[std::size_t(Row - 1) * std::size_t(FDimensions) + std::size_t(Column - 1)] = Value;
    }
    PDoubleArr Data() { return FData.empty() ? nullptr : FData.data(); }
    const double* Data() const { return FData.empty() ? nullptr : FData.data(); }
    int Dimensions() const { return FDimensions; }
    int DataSize() const { return FDimensions * FDimensions * 8; }
    int SizeOnFile() const { return DataSize() + 8; }

private:
    void Resize(int ADimensions);
    int FDimensions = 0;
    std::vector<double> FData;
};

class TRectMatrix {
public:
    TRectMatrix(int ALines, int AColumns);

    bool Save(TFile& AFile) const;
    bool Load(TFile& AFile);
    void Clear();
    void CopyFrom(const TRectMatrix& Source);

    double GetElement(int Row, int Column) const {
        return FData[std::size_t(Row - 1) * std::size_t(FColumns) + std::size_t(Column - 1)];
    }
    // The block, for the one who fills the matrix.
    PDoubleArr Data() { return FData.empty() ? nullptr : FData.data(); }
    int Lines() const { return FLines; }
    int Columns() const { return FColumns; }
    int DataSize() const { return FLines * FColumns * 8; }
    int SizeOnFile() const { return DataSize() + 8; }

private:
    void Resize(int ALines, int AColumns);
    int FLines = 0;
    int FColumns = 0;
    std::vector<double> FData;
};

namespace matrix_file {
// Reads the two counts of a matrix form and checks them: not negative, a
// product whose bytes fit a 32-bit size and the bytes left in the file. False
// (both 0) otherwise.
bool LoadCounts(TFile& AFile, int32_t& Lines, int32_t& Columns);
} // namespace matrix_file

} // namespace korvex
