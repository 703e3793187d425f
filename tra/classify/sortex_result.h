#pragma once

// The result of classifying one transient set: which set, the chosen class
// and three ratios that tell how clear the decision was.

#include <QByteArray>

#include <cstdint>

namespace korvex {

class TVector;

struct TSortexQuality {
    // Nearest distance / the chosen class's reference distance.
    float DistRatio = 0;
    // Nearest / second-nearest distance: at most 1, small for a clear decision.
    float HitRatio = 0;
    // Nearest distance / the mean distance over all classes.
    float OffRatio = 0;
};

struct TSortexResult {
    int32_t TRIndex = 0;
    int32_t SetNo = 0;
    // Ticks of the PRI file's clock.
    int64_t TimeOfSet = 0;
    uint16_t Channel = 0;
    // From 1.
    uint16_t ResultClass = 0;
    // The chosen class's caption, ANSI bytes (at most 31).
    QByteArray Caption;
    // The transformed feature vector of the set; owned by the classifier.
    const TVector* TrafoVector = nullptr;
    TSortexQuality Quality;
};

} // namespace korvex
