#pragma once

#include <cstdint>

namespace korvex {

// Where the wanted index lies relative to the index last proposed.
enum class TSuccDir { scdUp, scdDown };

// Bisection over an index range, used to search the sorted sets of a file: propose the
// middle, learn whether the wanted index lies above or below, and narrow the range.
//
//   TSuccApprox a(1, count);
//   int i;
//   for (bool more = a.GetFirstIndex(i); more; more = a.GetNextIndex(dir(i), i)) ...
class TSuccApprox {
public:
    TSuccApprox(int AStartIdx, int AEndIdx);

    // Half the width of the remaining range (not rounded).
    float StepSize() const;

    // Proposes the middle of the range; false when the range is empty.
    bool GetFirstIndex(int& NewIndex);
    // Narrows the range to the side SuccDir of the index last proposed and proposes its
    // middle. Returns whether the range was non-empty at entry, so a search loop ends
    // on the first call after the range has become empty (NewIndex then keeps the
    // index last proposed).
    bool GetNextIndex(TSuccDir SuccDir, int& NewIndex);

private:
    bool NotEmpty() const { return FEndIdx >= FStartIdx; }
    void ProposeMiddle();

    // Held in 64 bits so that the sum of the two ends and the step past an end of the
    // int range cannot overflow; every proposed index still fits in an int.
    int64_t FStartIdx;
    int64_t FEndIdx;
    int64_t FCurrIdx = 0;
};

} // namespace korvex
