#pragma once

// The arithmetic of the verification tests: tolerances, deviations, level ratios
// and the -3 dB edges of a frequency sweep. Invalid points are NaN and are skipped.

#include <cmath>
#include <limits>
#include <span>

namespace korvex {

inline constexpr float InvalidPoint = std::numeric_limits<float>::quiet_NaN();

inline bool IsValidPoint(float AValue) {
    return std::isfinite(AValue);
}

// ADifference - ATolerance above +ATolerance, ADifference + ATolerance below
// -ATolerance, else 0.
float ExcessOverTolerance(float ATolerance, float ADifference);

// 10^((AThreshold - ALevel) / 20).
float LevelRatio(float AThreshold, float ALevel);

// The expected energy per volt squared of a burst at AFreq kHz.
float ExpectedEnergyFactor(bool ATEOn, float AFreq);

enum class TDeviationMode { Percent, dB };

// Deviations of AMeasured against AExpected with one tolerance per point: every
// point with a valid measured and expected value gets a deviation (else NaN). The
// result is the deviation of largest magnitude, sign kept, 0 when there is none.
float CalcDeviations(std::span<const float> AMeasured, std::span<const float> AExpected,
                     std::span<const float> ATolerance, TDeviationMode AMode,
                     std::span<float> ADeviation);
float CalcDeviationsFixedTol(std::span<const float> AMeasured, std::span<const float> AExpected,
                             float ATolerance, TDeviationMode AMode, std::span<float> ADeviation);

// The -3 dB edges of a sweep from the highest frequency down: AAmplitude[j] at
// AFrequency[j] (NaN where not valid), ALevel the -3 dB level. AHigh is the upper
// edge (0 when no point reaches the level); ALow the lower edge, searched only
// when AHigh is above 0 (else equal to AHigh).
void FindEdges(std::span<const float> AAmplitude, std::span<const float> AFrequency, float ALevel,
               float& ALow, float& AHigh);

} // namespace korvex
