#include "tra/matrix/matrices.h"

#include "lib/files/file.h"
#include "platform/rtl/binary.h"

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>

namespace korvex {

namespace {
const char* const kOutOfMemory = "System crash alert: Out of memory resources in MtrxClas!.";
constexpr double kPivotTolerance = 1e-10;

bool SaveBlock(TFile& AFile, int32_t Lines, int32_t Columns, const std::vector<double>& Data) {
    uint8_t head[8];
    rtl::PutI32(head, Lines);
    rtl::PutI32(head + 4, Columns);
    return AFile.Write(head, 8) &&
           (Data.empty() || AFile.Write(Data.data(), int64_t(Data.size()) * 8));
}

bool LoadElements(TFile& AFile, std::vector<double>& Data) {
    // The elements are the memory image of little-endian doubles.
    static_assert(std::endian::native == std::endian::little);
    return Data.empty() || AFile.Read(Data.data(), int64_t(Data.size()) * 8);
}
} // namespace

bool matrix_file::LoadCounts(TFile& AFile, int32_t& Lines, int32_t& Columns) {
    Lines = Columns = 0;
    uint8_t head[8];
    if (!AFile.Read(head, 8))
        return false;
    const int32_t lines = rtl::GetI32(head);
    const int32_t columns = rtl::GetI32(head + 4);
    if (lines < 0 || columns < 0)
        return false;
    const int64_t elements = int64_t(lines) * int64_t(columns); // below 2^62
    if (elements > std::numeric_limits<int32_t>::max() / 8 ||
        elements * 8 > AFile.Size() - AFile.FilePos())
        return false;
    Lines = lines;
    Columns = columns;
    return true;
}

// ---- TMatrix ----

TMatrix::TMatrix(int ADimensions) {
    Resize(ADimensions);
}

void TMatrix::Resize(int ADimensions) {
    const int n = std::max(ADimensions, 0);
    try {
        FData.assign(std::size_t(n) * std::size_t(n), 0.0);
        FDimensions = n;
    } catch (const std::bad_alloc&) {
        FData.clear();
        FDimensions = 0;
        qCritical("%s", kOutOfMemory);
    }
}

bool TMatrix::Save(TFile& AFile) const {
    return SaveBlock(AFile, FDimensions, FDimensions, FData);
}

bool TMatrix::Load(TFile& AFile) {
    int32_t lines = 0;
    int32_t columns = 0;
    // A square matrix stores its dimension twice; two different counts are no
    // matrix of this kind.
    const bool counted = matrix_file::LoadCounts(AFile, lines, columns) && lines == columns;
    Resize(counted ? columns : 0);
    if (counted && LoadElements(AFile, FData))
        return true;
    Resize(0);
    return false;
}

void TMatrix::Clear() {
    std::fill(FData.begin(), FData.end(), 0.0);
}

void TMatrix::CopyFrom(const TMatrix& Source) {
    std::copy_n(Source.FData.begin(), std::min(FData.size(), Source.FData.size()), FData.begin());
}

void TMatrix::MultiplyByConst(double Value) {
    for (auto& e : FData)
        e = double((long double)e * Value);
}

void TMatrix::Transpose(const TMatrix& AMatrix) {
    const int n = AMatrix.Dimensions();
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c)
            SetElement(r, c, AMatrix.GetElement(c, r));
}

void TMatrix::Multiply(const TMatrix& A, const TMatrix& B) {
    Clear();
    const int n = FDimensions;
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) {
            long double sum = 0;
            for (int k = 1; k <= n; ++k)
                sum += (long double)A.GetElement(r, k) * B.GetElement(k, c);
            SetElement(r, c, double(sum));
        }
}

void TMatrix::MultiplyVertByHorzVector(const TVector& A, const TVector& B) {
    for (int r = 1; r <= FDimensions; ++r)
        for (int c = 1; c <= FDimensions; ++c)
            SetElement(r, c, A.GetElement(r) * B.GetElement(c));
}

void TMatrix::Add(const TMatrix& AMatrix) {
    for (std::size_t i = 0; i < FData.size(); ++i)
        FData[i] += AMatrix.FData[i];
}

void TMatrix::Sub(const TMatrix& AMatrix) {
    for (std::size_t i = 0; i < FData.size(); ++i)
        FData[i] -= AMatrix.FData[i];
}

void TMatrix::MultipliedByConstAdd(const TMatrix& AMatrix, double Value) {
    for (std::size_t i = 0; i < FData.size(); ++i)
        FData[i] = double(FData[i] + (long double)Value * AMatrix.FData[i]);
}

void TMatrix::SetDiagonal(const TVector& AVector) {
    Clear();
    for (int i = 1; i <= FDimensions; ++i)
        SetElement(i, i, AVector.GetElement(i));
}

void TMatrix::AddCovarianceVector(const TVector& AVector) {
    for (int r = 1; r <= FDimensions; ++r)
        for (int c = 1; c <= r; ++c)
            SetElement(r, c,
                       double(GetElement(r, c) +
                              (long double)AVector.GetElement(c) * AVector.GetElement(r)));
}

bool TMatrix::Inverse() {
    const int n = FDimensions;
    TPivotList rows(n);
    TPivotList columns(n);
    std::vector<double> next(FData.size());
    auto at = [n](std::vector<double>& d, int r, int c) -> double& {
        return d[std::size_t(r - 1) * std::size_t(n) + std::size_t(c - 1)];
    };
    // The pivots (row, column) in the order taken.
    std::vector<std::pair<int, int>> pivots;
    pivots.reserve(std::size_t(n));
    while (rows.Count() > 0) {
        int p = 0;
        int q = 0;
        for (int i = 1; i <= rows.Count() && p == 0; ++i)
            for (int j = 1; j <= columns.Count(); ++j)
                if (std::fabs(GetElement(rows[i], columns[j])) > kPivotTolerance) {
                    p = rows[i];
                    q = columns[j];
                    rows.Delete(i);
                    columns.Delete(j);
                    break;
                }
        if (p == 0)
            return false;
        pivots.emplace_back(p, q);
        const long double v = GetElement(p, q);
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= n; ++c) {
                long double value;
                if (r == p && c == q)
                    value = 1 / v;
                else if (c == q)
                    value = GetElement(r, q) / v;
                else if (r == p)
                    value = -GetElement(p, c) / v;
                else
                    value = GetElement(r, c) - GetElement(p, c) * (long double)GetElement(r, q) / v;
                at(next, r, c) = double(value);
            }
        FData = next;
    }
    // The exchange of pivot (p, q) makes row p stand for unknown q and column
    // q for equation p: element (p_k, q_l) of the table is element (q_k, p_l)
    // of the inverse.
    for (const auto& [pk, qk] : pivots)
        for (const auto& [pl, ql] : pivots)
            at(next, qk, pl) = GetElement(pk, ql);
    FData = next;
    return true;
}

double TMatrix::Determinant() const {
    const int n = FDimensions;
    if (n < 2)
        return 0;
    if (n == 2)
        return double((long double)GetElement(1, 1) * GetElement(2, 2) -
                      (long double)GetElement(2, 1) * GetElement(1, 2));
    long double sum = 0;
    for (int i = 1; i <= n; ++i) {
        TMatrix minor(n - 1);
        for (int r = 1, mr = 1; r <= n; ++r) {
            if (r == i)
                continue;
            for (int c = 2; c <= n; ++c)
                minor.SetElement(mr, c - 1, GetElement(r, c));
            ++mr;
        }
        const long double term = (long double)GetElement(i, 1) * minor.Determinant();
        sum += (i % 2 == 1) ? term : -term;
    }
    return double(sum);
}

// ---- TRectMatrix ----

TRectMatrix::TRectMatrix(int ALines, int AColumns) {
    Resize(ALines, AColumns);
}

void TRectMatrix::Resize(int ALines, int AColumns) {
    FLines = std::max(ALines, 0);
    FColumns = std::max(AColumns, 0);
    FData.assign(std::size_t(FLines) * std::size_t(FColumns), 0.0);
}

bool TRectMatrix::Save(TFile& AFile) const {
    return SaveBlock(AFile, FLines, FColumns, FData);
}

bool TRectMatrix::Load(TFile& AFile) {
    int32_t lines = 0;
    int32_t columns = 0;
    const bool counted = matrix_file::LoadCounts(AFile, lines, columns);
    Resize(lines, columns);
    if (counted && LoadElements(AFile, FData))
        return true;
    Resize(0, 0);
    return false;
}

void TRectMatrix::Clear() {
    std::fill(FData.begin(), FData.end(), 0.0);
}

void TRectMatrix::CopyFrom(const TRectMatrix& Source) {
    std::copy_n(Source.FData.begin(), std::min(FData.size(), Source.FData.size()), FData.begin());
}

} // namespace korvex
