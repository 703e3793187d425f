#include "tra/matrix/vectors.h"

#include "diagram/matrix/vector_block.h"
#include "lib/files/file.h"
#include "platform/rtl/binary.h"
#include "tra/matrix/matrices.h"

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace korvex {

namespace {
const char* const kOutOfMemory = "System crash alert: Out of memory resources in MtrxClas!.";

// The file forms are the memory image of the elements.
static_assert(std::endian::native == std::endian::little, "file forms are little-endian");

// What the two integer vectors share, on their element block and count.
template <typename T> void ResizeBlock(std::vector<T>& Data, int& Dimensions, int ADimensions) {
    Dimensions = std::max(ADimensions, 0);
    Data.assign(std::size_t(Dimensions), T(0));
}

template <typename T> bool LoadBlock(TFile& AFile, std::vector<T>& Data, int& Dimensions) {
    int32_t count = 0;
    const bool counted = vector_block::LoadCount(AFile, int(sizeof(T)), count);
    ResizeBlock(Data, Dimensions, count);
    if (counted && vector_block::LoadElements(AFile, Data.data(), int64_t(Data.size() * sizeof(T))))
        return true;
    ResizeBlock(Data, Dimensions, 0);
    return false;
}

template <typename T> void CopyBlock(std::vector<T>& Data, const std::vector<T>& Source) {
    std::copy_n(Source.begin(), std::min(Data.size(), Source.size()), Data.begin());
}

template <typename T> void FillBlock(std::vector<T>& Data) {
    for (std::size_t i = 0; i < Data.size(); ++i)
        Data[i] = T(i + 1);
}

// Element-wise loops over the first Dimensions elements of two vectors.
template <typename F> void EachWith(std::vector<double>& Self, const TVector& Other, F f) {
    const double* o = Other.Data();
    for (std::size_t i = 0; i < Self.size(); ++i)
        Self[i] = f(Self[i], o[i]);
}
} // namespace

// ---- TPivotList ----

TPivotList::TPivotList(int ADimensions)
    : FDimensions(std::max(ADimensions, 0)), FCount(FDimensions), FData(std::size_t(FDimensions)) {
    for (int i = 0; i < FDimensions; ++i)
        FData[std::size_t(i)] = int16_t(i + 1);
}

void TPivotList::Delete(int Index) {
    if (Index < 1 || Index > FCount)
        return;
    std::copy(FData.begin() + Index, FData.begin() + FCount, FData.begin() + (Index - 1));
    --FCount;
}

// ---- TSmallintVector ----

TSmallintVector::TSmallintVector(int ADimensions) {
    Resize(ADimensions);
}

void TSmallintVector::Resize(int ADimensions) {
    ResizeBlock(FData, FDimensions, ADimensions);
}

bool TSmallintVector::Save(TFile& AFile) const {
    return vector_block::Save(AFile, FDimensions, FData.data(), DataSize());
}

bool TSmallintVector::Load(TFile& AFile) {
    return LoadBlock(AFile, FData, FDimensions);
}

void TSmallintVector::Clear() {
    std::fill(FData.begin(), FData.end(), int16_t(0));
}

void TSmallintVector::CopyFrom(const TSmallintVector& Source) {
    CopyBlock(FData, Source.FData);
}

void TSmallintVector::Fill() {
    FillBlock(FData);
}

void TSmallintVector::GetIndexFromBool(const TBooleanVector& AVector) {
    Clear();
    int next = 0;
    for (int j = 1; j <= AVector.Dimensions() && next < FDimensions; ++j)
        if (AVector.Flag(j))
            FData[std::size_t(next++)] = int16_t(j);
}

// ---- TLongintVector ----

TLongintVector::TLongintVector(int ADimensions) {
    Resize(ADimensions);
}

void TLongintVector::Resize(int ADimensions) {
    ResizeBlock(FData, FDimensions, ADimensions);
}

bool TLongintVector::Save(TFile& AFile) const {
    return vector_block::Save(AFile, FDimensions, FData.data(), DataSize());
}

bool TLongintVector::Load(TFile& AFile) {
    return LoadBlock(AFile, FData, FDimensions);
}

void TLongintVector::Clear() {
    std::fill(FData.begin(), FData.end(), 0);
}

void TLongintVector::CopyFrom(const TLongintVector& Source) {
    CopyBlock(FData, Source.FData);
}

void TLongintVector::Fill() {
    FillBlock(FData);
}

void TLongintVector::MoveAndClear(int Source, int Dest, int Len) {
    vector_block::MoveAndClear(Data(), FDimensions, Source, Dest, Len);
}

void TLongintVector::ClearRange(int Source, int Len) {
    vector_block::ClearRange(Data(), Source, Len);
}

// ---- TVector ----

TVector::TVector(int ADimensions) {
    Resize(ADimensions);
}

void TVector::Resize(int ADimensions) {
    try {
        FData.assign(std::size_t(std::max(ADimensions, 0)), 0.0);
        FDimensions = std::max(ADimensions, 0);
    } catch (const std::bad_alloc&) {
        FData.clear();
        FDimensions = 0;
        qCritical("%s", kOutOfMemory);
    }
}

bool TVector::Save(TFile& AFile) const {
    uint8_t head[8];
    rtl::PutI32(head, FDimensions);
    rtl::PutI32(head + 4, FIDIndex);
    return AFile.Write(head, 8) && (FData.empty() || AFile.Write(FData.data(), DataSize()));
}

bool TVector::Load(TFile& AFile) {
    uint8_t head[8];
    if (!AFile.Read(head, 8))
        return false;
    const int32_t n = rtl::GetI32(head);
    const int64_t left = AFile.Size() - AFile.FilePos();
    if (n < 0 || int64_t(n) * 8 > left)
        return false;
    FIDIndex = rtl::GetI32(head + 4);
    if (n != FDimensions)
        Resize(n);
    if (!FData.empty() && !AFile.Read(FData.data(), DataSize()))
        return false;
    return true;
}

void TVector::Clear() {
    std::fill(FData.begin(), FData.end(), 0.0);
    FIDIndex = 0;
}

void TVector::CopyFrom(const TVector& Source) {
    CopyBlock(FData, Source.FData);
    FIDIndex = Source.FIDIndex;
}

void TVector::SetOne() {
    std::fill(FData.begin(), FData.end(), 1.0);
}

void TVector::Add(const TVector& AVector) {
    EachWith(FData, AVector, [](double a, double b) { return double((long double)a + b); });
}

void TVector::Sub(const TVector& AVector) {
    EachWith(FData, AVector, [](double a, double b) { return double((long double)a - b); });
}

void TVector::AddSquared(const TVector& AVector) {
    EachWith(FData, AVector, [](double a, double b) { return double(a + (long double)b * b); });
}

void TVector::SubSquared(const TVector& AVector) {
    EachWith(FData, AVector, [](double a, double b) { return double(a - (long double)b * b); });
}

void TVector::UpdateMinima(const TVector& AVector) {
    EachWith(FData, AVector, [](double a, double b) { return b < a ? b : a; });
}

void TVector::UpdateMaxima(const TVector& AVector) {
    EachWith(FData, AVector, [](double a, double b) { return b > a ? b : a; });
}

void TVector::MultiplyByConst(double Value) {
    for (auto& e : FData)
        e = double((long double)e * Value);
}

namespace {

// Out[a] = the sum over b = 1..Terms of Term(a, b), for a = 1..Count, each in
// extended precision in the order of b and rounded to double once. Four sums
// are taken side by side: each is still its own chain in its own order, so the
// values are those of one sum at a time, but the processor adds four at once
// instead of waiting for each addition before the next.
template <typename TTerm, typename TSet>
void ExtendedSums(int Count, int Terms, const TTerm& Term, const TSet& Set) {
    int a = 1;
    for (; a + 3 <= Count; a += 4) {
        long double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int b = 1; b <= Terms; ++b) {
            s0 += Term(a, b);
            s1 += Term(a + 1, b);
            s2 += Term(a + 2, b);
            s3 += Term(a + 3, b);
        }
        Set(a, double(s0));
        Set(a + 1, double(s1));
        Set(a + 2, double(s2));
        Set(a + 3, double(s3));
    }
    for (; a <= Count; ++a) {
        long double sum = 0;
        for (int b = 1; b <= Terms; ++b)
            sum += Term(a, b);
        Set(a, double(sum));
    }
}

} // namespace

void TVector::VectorMatrixMultiply(const TVector& AVector, const TMatrix& AMatrix) {
    Clear();
    ExtendedSums(
        AVector.Dimensions(), AMatrix.Dimensions(),
        [&](int a, int b) { return (long double)AMatrix.GetElement(b, a) * AVector.GetElement(b); },
        [this](int a, double v) { SetElement(a, v); });
}

void TVector::RectMatrixMultiply(const TRectMatrix& AMatrix, const TVector& AVector) {
    Clear();
    ExtendedSums(
        AMatrix.Lines(), AMatrix.Columns(),
        [&](int a, int b) { return (long double)AMatrix.GetElement(a, b) * AVector.GetElement(b); },
        [this](int a, double v) { SetElement(a, v); });
}

void TVector::Square() {
    for (auto& e : FData)
        e = e * e;
}

void TVector::SquareRoot() {
    for (auto& e : FData)
        e = std::sqrt(e);
}

void TVector::GetMinMax(double& Min, double& Max) const {
    Min = Max = FData[0];
    for (std::size_t i = 1; i < FData.size(); ++i) {
        if (FData[i] < Min)
            Min = FData[i];
        if (FData[i] > Max)
            Max = FData[i];
    }
}

void TVector::GetAbsMinMax(double& Min, double& Max) const {
    Min = Max = std::fabs(FData[0]);
    for (std::size_t i = 1; i < FData.size(); ++i) {
        const double v = std::fabs(FData[i]);
        if (v < Min)
            Min = v;
        if (v > Max)
            Max = v;
    }
}

double TVector::GetDistance(const TVector& AVector) const {
    long double sum = 0;
    for (int i = 1; i <= FDimensions; ++i) {
        const long double d = (long double)GetElement(i) - AVector.GetElement(i);
        sum += d * d;
    }
    return double(std::sqrt(sum));
}

double TVector::GetSum() const {
    long double sum = 0;
    for (double e : FData)
        sum += e;
    return double(sum);
}

void TVector::SortIndexVector(TSmallintVector& Index) const {
    Index.Fill();
    if (Index.Dimensions() > 1)
        QuickSort(Index, 1, Index.Dimensions());
}

void TVector::QuickSort(TSmallintVector& Index, int L, int R) const {
    const double p = GetElement(Index.GetElement((L + R) / 2));
    int i = L;
    int j = R;
    do {
        while (GetElement(Index.GetElement(i)) < p)
            ++i;
        while (GetElement(Index.GetElement(j)) > p)
            --j;
        if (i <= j) {
            const int16_t t = Index.GetElement(i);
            Index.SetElement(i, Index.GetElement(j));
            Index.SetElement(j, t);
            ++i;
            --j;
        }
    } while (i <= j);
    if (L < j)
        QuickSort(Index, L, j);
    if (i < R)
        QuickSort(Index, i, R);
}

} // namespace korvex
