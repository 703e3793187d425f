#include "lib/ui/core/succ_approx.h"

namespace korvex {

TSuccApprox::TSuccApprox(int AStartIdx, int AEndIdx) : FStartIdx(AStartIdx), FEndIdx(AEndIdx) {}

float TSuccApprox::StepSize() const {
    return static_cast<float>(double(FEndIdx - FStartIdx) / 2.0);
}

void TSuccApprox::ProposeMiddle() {
    // C++ integer division truncates toward zero, as the search expects.
    FCurrIdx = (FStartIdx + FEndIdx) / 2;
}

bool TSuccApprox::GetFirstIndex(int& NewIndex) {
    ProposeMiddle();
    NewIndex = static_cast<int>(FCurrIdx);
    return NotEmpty();
}

bool TSuccApprox::GetNextIndex(TSuccDir SuccDir, int& NewIndex) {
    const bool wasNotEmpty = NotEmpty();
    if (wasNotEmpty) {
        if (SuccDir == TSuccDir::scdDown)
            FEndIdx = FCurrIdx - 1;
        else
            FStartIdx = FCurrIdx + 1;
        ProposeMiddle();
    }
    NewIndex = static_cast<int>(FCurrIdx);
    return wasNotEmpty;
}

} // namespace korvex
