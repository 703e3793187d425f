#include "lib/dataflow/sets/rate_handler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvex {

void TRateHandler::Setup(double AInterval, float AMinDiv, TRateType ARateType) {
    // An endless interval would keep every step for good.
    FInterval = std::isfinite(AInterval) ? std::fabs(AInterval) : 0;
    FMinDiv = AMinDiv;
    FRateType = ARateType;
    Restart();
}

void TRateHandler::Restart() {
    FRateValueCum = 0;
    FRate = 0;
    FRateValid = false;
    FSCI = 0;
    FSPI = 0;
    FList.assign(1, TRateEntry{});
    FCurrIvIdx = 1;
    FPrevIvIdx = 1;
}

const TRateEntry& TRateHandler::Entry(int APosition) const {
    if (APosition < 0 || APosition >= int(FList.size()))
        throw std::out_of_range("Argument out of range");
    return FList[size_t(APosition)];
}

TRateEntry& TRateHandler::EntryRef(int APosition) {
    return const_cast<TRateEntry&>(Entry(APosition));
}

bool TRateHandler::AddStep(double ARateValue, double ARefValue) {
    FRateValid = false;
    // A step without a number for its value or its place is not taken: it would
    // stop the running sum, or the intervals, for good.
    if (!std::isfinite(ARateValue) || !std::isfinite(ARefValue))
        return false;
    if (Count() > 1 && float(ARefValue) < FList.back().Param)
        Restart();
    const double t1 = ARefValue - FInterval;
    const double t2 = t1 - FInterval;
    while (FCurrIvIdx < Count() && FList[size_t(FCurrIvIdx)].Param <= t1)
        ++FCurrIvIdx;
    while (FPrevIvIdx < Count() && FList[size_t(FPrevIvIdx)].Param <= t2)
        ++FPrevIvIdx;

    const double base = EntryRef(FCurrIvIdx - 1).ValueCum;
    FRateValueCum += ARateValue;
    double numerator;
    double divisor = 0;
    if (FCurrIvIdx == Count()) {
        // No stored step lies inside the current interval.
        numerator = ARateValue;
        if (FRateType == rtRate || FPrevIvIdx == FCurrIvIdx) {
            FRateValueCum = ARateValue;
            EntryRef(FCurrIvIdx - 1).ValueCum = 0;
        }
    } else {
        numerator = FRateValueCum - base;
    }
    // Steps at the same reference lie in the same intervals, so only the running sum
    // after the last of them is ever read: they share one entry, and a reference
    // that stalls keeps the list short. The first entry is the base of everything
    // behind it and is never shared.
    const float param = float(ARefValue);
    if (Count() > 1 && FList.back().Param == param)
        FList.back().ValueCum = FRateValueCum;
    else
        FList.push_back(TRateEntry{FRateValueCum, param});

    if (FRateType == rtRate) {
        FRateValid = FInterval > 0;
        if (FRateValid)
            FRate = numerator / FInterval;
    } else {
        const double prevBase = EntryRef(FPrevIvIdx - 1).ValueCum;
        divisor = FRateType == rtDeltaR1x ? base - prevBase : FRateValueCum - prevBase;
        FRateValid = true;
        FRate = numerator / std::max(divisor, double(FMinDiv));
    }
    if (!std::isfinite(FRate))
        FRate = 0;

    if (FPrevIvIdx > MaxPrevIndex) {
        const int drop = FPrevIvIdx - 1;
        FList.erase(FList.begin(), FList.begin() + drop);
        FCurrIvIdx -= drop;
        FPrevIvIdx = 1;
    }
    FSCI = float(numerator);
    FSPI = float(divisor);
    return FRateValid;
}

} // namespace korvex
