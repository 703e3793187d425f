#include "apps/verification/analysis/verify_math.h"

#include <numbers>

namespace korvex {

float ExcessOverTolerance(float ATolerance, float ADifference) {
    if (ADifference > ATolerance)
        return ADifference - ATolerance;
    if (ADifference < -ATolerance)
        return ADifference + ATolerance;
    return 0;
}

float LevelRatio(float AThreshold, float ALevel) {
    return std::pow(10.0f, (AThreshold - ALevel) / 20.0f);
}

float ExpectedEnergyFactor(bool ATEOn, float AFreq) {
    const double k = ATEOn ? 0.1875 : 1.0 / std::numbers::pi;
    const double scale = ATEOn ? 1e14 : 1e9;
    return float(k * 41.0 / (double(AFreq) * 1000.0) * scale);
}

namespace {

// The deviation of one point; NaN when a value is missing.
float PointDeviation(float AMeasured, float AExpected, float ATolerance, TDeviationMode AMode) {
    if (!IsValidPoint(AMeasured) || !IsValidPoint(AExpected))
        return InvalidPoint;
    if (AMode == TDeviationMode::Percent) {
        const float excess = ExcessOverTolerance(ATolerance, AMeasured - AExpected);
        if (excess != 0 && AExpected != 0)
            return float(100.0 * double(excess) / double(AExpected));
        return excess;
    }
    const double expectedLinear = std::pow(10.0, double(AExpected) / 20.0);
    const double difference = std::pow(10.0, double(AMeasured) / 20.0) - expectedLinear;
    const float excess = ExcessOverTolerance(ATolerance, float(difference));
    if (excess != 0 && AExpected != 0) {
        const double sum = double(excess) + expectedLinear;
        // A level below zero linear units has no dB value.
        return sum > 0 ? float(20.0 * std::log10(sum) - double(AExpected)) : InvalidPoint;
    }
    return excess;
}

} // namespace

float CalcDeviations(std::span<const float> AMeasured, std::span<const float> AExpected,
                     std::span<const float> ATolerance, TDeviationMode AMode,
                     std::span<float> ADeviation) {
    float largest = 0;
    for (size_t i = 0; i < ADeviation.size(); ++i) {
        const float d = PointDeviation(AMeasured[i], AExpected[i], ATolerance[i], AMode);
        ADeviation[i] = d;
        if (IsValidPoint(d) && std::fabs(d) > std::fabs(largest))
            largest = d;
    }
    return largest;
}

float CalcDeviationsFixedTol(std::span<const float> AMeasured, std::span<const float> AExpected,
                             float ATolerance, TDeviationMode AMode, std::span<float> ADeviation) {
    float largest = 0;
    for (size_t i = 0; i < ADeviation.size(); ++i) {
        const float d = PointDeviation(AMeasured[i], AExpected[i], ATolerance, AMode);
        ADeviation[i] = d;
        if (IsValidPoint(d) && std::fabs(d) > std::fabs(largest))
            largest = d;
    }
    return largest;
}

namespace {

// The frequency at which the line through two points of the sweep meets ALevel.
float Interpolate(float AF1, float AA1, float AF2, float AA2, float ALevel) {
    return AF1 + (ALevel - AA1) * (AF2 - AF1) / (AA2 - AA1);
}

} // namespace

void FindEdges(std::span<const float> AAmplitude, std::span<const float> AFrequency, float ALevel,
               float& ALow, float& AHigh) {
    const size_t n = AAmplitude.size();
    AHigh = 0;
    size_t at = n;
    int below = -1;
    for (size_t j = 0; j < n; ++j) {
        const float a = AAmplitude[j];
        if (!IsValidPoint(a))
            continue;
        if (a < ALevel) {
            below = int(j);
            continue;
        }
        if (below >= 0 && a != ALevel)
            AHigh = Interpolate(AFrequency[size_t(below)], AAmplitude[size_t(below)], AFrequency[j],
                                a, ALevel);
        else
            AHigh = AFrequency[j];
        at = j;
        break;
    }
    ALow = AHigh;
    if (!(AHigh > 0) || at == n)
        return;
    size_t above = at;
    for (size_t j = at + 1; j < n; ++j) {
        const float a = AAmplitude[j];
        if (!IsValidPoint(a))
            continue;
        if (a >= ALevel) {
            above = j;
            continue;
        }
        ALow = Interpolate(AFrequency[above], AAmplitude[above], AFrequency[j], a, ALevel);
        return;
    }
    ALow = AFrequency[above];
}

} // namespace korvex
