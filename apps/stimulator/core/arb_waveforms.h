#pragma once

// The four arbitrary waveforms of the test signals and their upload.

#include <vector>

namespace korvex {

class THPFuncGen;

// 41 periods of a sine under one sine-squared envelope, 1968 points; Low: -26 dB.
std::vector<float> Sin2Wave(bool Low);
// One pulse at point 20 of 400.
std::vector<float> DiracWave();
// One period of a sine at -26 dB, 48 points.
std::vector<float> SinLowWave();

bool LoadSin2Wave(THPFuncGen& AGen, bool Activate, bool Low);
bool LoadDiracWave(THPFuncGen& AGen, bool Activate);
bool LoadSinLowWave(THPFuncGen& AGen, bool Activate);

// Repetition frequency in Hz of the "DIRAC" waveform for a pulse width in ns,
// 1 to 20,000,000 Hz.
int DiracWidthToFreq(float WidthNS);
// Repetition frequency of the sine-squared waveforms for a signal frequency.
int Sin2WaveFreq(float Frequency);
// The pulse width in ns of the "DIRAC" waveform played at a repetition
// frequency, and the signal frequency of the sine-squared waveforms played at
// one: the inverses of DiracWidthToFreq and Sin2WaveFreq.
double DiracFreqToWidth(double FreqHz);
double Sin2SignalFreq(double RepetitionHz);

} // namespace korvex
