#pragma once

// The counter-marker table. While a verification run is recorded, the stimulator
// writes each test step into the acquisition system's parametric counter PCTD
// through the parallel-port adapter; the analysis reads the rounded PCTD of every
// recorded hit, status and parametric set and finds each step by its value.
//
// Test codes are the values 1..49, each carried by a single pulse; step values are
// the even values of 50 and more. A value one step past the last of a run (56, 88,
// 162, 270, 290) is reached with recording disabled and marks nothing.

namespace korvex::markers {

// A run of step values First, First + 2, ..., First + 2 * (Count - 1).
struct TMarkerRun {
    int First;
    int Count;

    constexpr int Value(int AIndex) const { return First + 2 * AIndex; }
    constexpr int Last() const { return Value(Count - 1); }
    // The value one step past the last; recorded with recording off, it marks nothing.
    constexpr int PastLast() const { return Value(Count); }
    constexpr bool Contains(int AValue) const {
        return AValue >= First && AValue <= Last() && (AValue - First) % 2 == 0;
    }
    // The step index of a value inside the run, -1 outside it.
    constexpr int IndexOf(int AValue) const { return Contains(AValue) ? (AValue - First) / 2 : -1; }
};

// No marker: recording is off at the end of the flag test, the DC steps, each
// pulser step and the pulse-through step.
inline constexpr int NoMarker = 0;

// Single pulses (test codes).
inline constexpr int EndOfTest = 2;       // ends the current test code
inline constexpr int VersionHigh = 4;     // next marker >= 50 is the high version byte
inline constexpr int VersionLow = 6;      // next marker >= 50 is the low version byte
inline constexpr int ChannelStart = 12;   // starts a channel's record
inline constexpr int FrequencyCode = 14;  // code of channel test 4
inline constexpr int ContinuousCode = 16; // code of channel test 6
inline constexpr int DurationCode = 18;   // code of channel test 3
inline constexpr int AmplitudeCode = 20;  // code of channel test 5

inline constexpr int LastTestCode = 49;
inline constexpr int FirstStepValue = 50;

constexpr bool IsTestCode(int AValue) {
    return AValue >= 1 && AValue <= LastTestCode;
}
constexpr bool IsStepValue(int AValue) {
    return AValue >= FirstStepValue && AValue % 2 == 0;
}

// Version bytes follow the markers 4 and 6 as 2 x byte + 50.
inline constexpr int VersionByteBase = 50;
constexpr int VersionMarker(int AByte) {
    return 2 * AByte + VersionByteBase;
}
constexpr int VersionByte(int AValue) {
    return (AValue - VersionByteBase) / 2;
}

// System pulser steps 1 to 3 (amplitude at maximum, at minimum, remote / 200 V),
// 1000 ms of pulser hits each: system tests 1 to 3.
inline constexpr TMarkerRun PulserSteps{44, 3};

// The acquisition's own pulsing of all channels: channel test 7.
inline constexpr int PulseThrough = 50;

// Channel test 1: 3 pulses of 0.18 V at 6,250 Hz.
inline constexpr int CascadeTest = 52;
// Channel test 2: 12 pulses of 0.12 V at 3,500 Hz.
inline constexpr int DiracTest = 54;

// Channel test 3: sine bursts of width 200 us x 2.1147^k, k = 0..8.
inline constexpr TMarkerRun DurationSteps{70, 9};
// Channel test 5: one sine-squared burst at 30 + 2k dB, k = 0..35.
inline constexpr TMarkerRun AmplitudeSteps{90, 36};
// Channel test 4: one sine-squared burst at about 2 MHz x 0.9^j, j = 0..52.
inline constexpr TMarkerRun FrequencySteps{164, 53};

// Channel test 6: 280 no signal (the noise reference), then a continuous sine at
// 0.05 V x 3.98107^m, m = 0..3, on 282..288.
inline constexpr TMarkerRun ContinuousSteps{280, 5};
inline constexpr int ContinuousReference = 280;

// System test 4: 300 all four flags inactive, then SP0, SP1, Warning and Alarm
// active in turn on 302..308.
inline constexpr TMarkerRun FlagSteps{300, 5};

// System test 5: DC of -10 + k volts at all parametric inputs, k = 0..20.
inline constexpr TMarkerRun DCSteps{320, 21};

// The values one step past a run, reached with recording disabled.
static_assert(DiracTest + 2 == 56 && DurationSteps.PastLast() == 88 &&
              AmplitudeSteps.PastLast() == 162 && FrequencySteps.PastLast() == 270 &&
              ContinuousSteps.PastLast() == 290);
static_assert(DCSteps.Last() == 360 && VersionMarker(1) == 52 && VersionByte(52) == 1);

} // namespace korvex::markers
