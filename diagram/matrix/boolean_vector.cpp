#include "diagram/matrix/boolean_vector.h"

#include "diagram/matrix/vector_block.h"

#include <algorithm>
#include <cstring>

namespace korvex {

TBooleanVector::TBooleanVector(int ADimensions) {
    Resize(ADimensions);
}

void TBooleanVector::Resize(int ADimensions) {
    FDimensions = std::max(ADimensions, 0);
    FDataSize = FDimensions;
    FData.assign(size_t(FDimensions), 0);
    FData.shrink_to_fit();
}

bool TBooleanVector::Save(TFile& AFile) const {
    return vector_block::Save(AFile, FDimensions, Data(), FDataSize);
}

bool TBooleanVector::Load(TFile& AFile) {
    int32_t count = 0;
    const bool counted = vector_block::LoadCount(AFile, 1, count);
    Resize(count);
    if (counted && vector_block::LoadElements(AFile, Data(), FDataSize))
        return true;
    Resize(0);
    return false;
}

void TBooleanVector::Clear() {
    std::fill(FData.begin(), FData.end(), uint8_t(0));
}

void TBooleanVector::Fill() {
    std::fill(FData.begin(), FData.end(), uint8_t(1));
}

void TBooleanVector::CopyFrom(const TBooleanVector& AVector) {
    const int bytes = std::min(FDataSize, AVector.FDataSize);
    if (bytes > 0)
        std::memcpy(FData.data(), AVector.FData.data(), size_t(bytes));
}

bool TBooleanVector::IsEqual(const TBooleanVector& AVector) const {
    return FDimensions == AVector.FDimensions && FData == AVector.FData;
}

void TBooleanVector::MoveAndClear(int Source, int Dest, int Len) {
    vector_block::MoveAndClear(Data(), FDimensions, Source, Dest, Len);
}

void TBooleanVector::ClearRange(int Source, int Len) {
    vector_block::ClearRange(Data(), Source, Len);
}

int TBooleanVector::TrueCount() const {
    return int(FData.size() - size_t(std::count(FData.begin(), FData.end(), uint8_t(0))));
}

bool TBooleanVector::GetMinMaxTrueIndices(int& Min, int& Max) const {
    const auto first = std::find_if(FData.begin(), FData.end(), [](uint8_t b) { return b != 0; });
    if (first == FData.end())
        return false;
    Min = int(first - FData.begin()) + 1;
    // Downwards from the end to the element after the first one; none found
    // there means a single True element.
    Max = Min;
    for (int i = FDimensions; i > Min; --i) {
        if (FData[size_t(i - 1)] != 0) {
            Max = i;
            break;
        }
    }
    return true;
}

} // namespace korvex
