#include "diagram/matrix/single_vector.h"

#include "diagram/matrix/vector_block.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace korvex {

// The block is written and read as it lies in memory: the file form is
// little-endian IEEE 754.
static_assert(std::endian::native == std::endian::little && sizeof(float) == 4,
              "the single vector's file form needs little-endian 4-byte floats");

TSingleVector::TSingleVector(int ADimensions) {
    Reset(ADimensions);
    Clear();
}

void TSingleVector::Reset(int ADimensions) {
    const int32_t n = std::max(ADimensions, 0);
    // The byte size is a 32-bit Integer; a size beyond it cannot be held.
    if (n > std::numeric_limits<int32_t>::max() / 4)
        throw std::bad_alloc();
    FData.resize(size_t(n), 0.0f);
    FData.shrink_to_fit();
    FDimensions = n;
    FDataSize = 4 * n;
}

bool TSingleVector::Save(TFile& AFile) const {
    return vector_block::Save(AFile, FDimensions, Data(), FDataSize);
}

bool TSingleVector::Load(TFile& AFile) {
    int32_t count = 0;
    const bool counted = vector_block::LoadCount(AFile, 4, count);
    FData.clear();
    Reset(count);
    if (counted && vector_block::LoadElements(AFile, Data(), FDataSize))
        return true;
    Reset(0);
    return false;
}

void TSingleVector::Fill() {
    for (int i = 1; i <= FDimensions; ++i)
        FData[size_t(i - 1)] = float(i);
}

void TSingleVector::Clear() {
    std::fill(FData.begin(), FData.end(), 0.0f);
}

void TSingleVector::CopyFrom(const TSingleVector& AVector) {
    const int bytes = std::min(FDataSize, AVector.FDataSize);
    if (bytes > 0)
        std::memcpy(FData.data(), AVector.FData.data(), size_t(bytes));
}

void TSingleVector::MoveAndClear(int Source, int Dest, int Len) {
    vector_block::MoveAndClear(Data(), FDimensions, Source, Dest, Len);
}

void TSingleVector::ClearRange(int Source, int Len) {
    vector_block::ClearRange(Data(), Source, Len);
}

void TSingleVector::GetMinMax(float& Min, float& Max) const {
    if (FData.empty()) {
        Min = 0.0f;
        Max = 0.0f;
        return;
    }
    Min = FData[0];
    Max = FData[0];
    for (size_t i = 1; i < FData.size(); ++i) {
        if (FData[i] < Min)
            Min = FData[i];
        if (FData[i] > Max)
            Max = FData[i];
    }
}

void TSingleVector::MultiplyByConst(double Value) {
    for (float& v : FData)
        v = float(static_cast<long double>(v) * static_cast<long double>(Value));
}

void TSingleVector::Add(const TSingleVector& AVector) {
    const size_t n = std::min(FData.size(), AVector.FData.size());
    for (size_t i = 0; i < n; ++i)
        FData[i] += AVector.FData[i];
}

void TSingleVector::Sub(const TSingleVector& AVector) {
    const size_t n = std::min(FData.size(), AVector.FData.size());
    for (size_t i = 0; i < n; ++i)
        FData[i] -= AVector.FData[i];
}

void TSingleVector::AddOffset(float AOffset) {
    for (float& v : FData)
        v += AOffset;
}

void TSingleVector::SetData(const float* AData, int AFirst, int ACount) {
    if (AFirst < 1 || AFirst > FDimensions || ACount <= 0 || !AData)
        return;
    const int count = std::min(ACount, FDimensions - AFirst + 1);
    std::memcpy(FData.data() + (AFirst - 1), AData, size_t(count) * sizeof(float));
}

} // namespace korvex
