#pragma once

// Verdicts and helpers shared by the channel and the system verification.

#include <cstdint>

namespace korvex {

// A store routine sets its test to trFailed when the first measurement arrives;
// the evaluation raises it to trPassed.
enum TTestResult : uint8_t { trNotTested, trFailed, trPassed };

// Why a test that was measured could not be evaluated; its verdict then stays
// trFailed and none of its expected values, deviations or bands exist. Test 3
// measured no frequency (its hits ended by a time-out or lasted no time), and
// tests 5 and 6 need that frequency; test 6 needs the channel's
// threshold-to-noise ratio as well.
enum TEvaluationGap : uint8_t {
    egNone,
    egNoFrequency,
    egNoThrToNoiseRatio,
    egNoCorrectionFactor,
};

// Bit 2 of a parametric set's status flags: the acquisition was recording.
// Sets recorded without it are not part of a test step.
inline constexpr uint32_t StatusRecordingBit = 1u << 2;

// A recorded attribute value as a marker or count: rounded, ties to even.
int RoundMarker(double AValue);

// The stimulator's version message: after the marker 4 a step value gives the
// high byte, after the marker 6 the low byte of AVersion. Test codes (below 50)
// leave it unchanged.
void StoreStimulatorVersion(int AInicode, int AMarker, uint16_t& AVersion);

} // namespace korvex
