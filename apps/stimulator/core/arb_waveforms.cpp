#include "apps/stimulator/core/arb_waveforms.h"

#include "apps/stimulator/core/hp_func_gen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvex {

namespace {

// Points of the "DIRAC" waveform, one of them the pulse; sine periods under
// the envelope of the sine-squared waveforms.
constexpr double DiracPoints = 400;
constexpr double Sin2Periods = 41;

bool Upload(THPFuncGen& AGen, const QString& Name, const std::vector<float>& Data, bool Activate) {
    const bool result = AGen.ArbWaveLoad(Name, Data);
    if (result && Activate)
        AGen.ArbWaveSetActive(Name, true);
    return result;
}

} // namespace

std::vector<float> Sin2Wave(bool Low) {
    constexpr int points = 1968;
    const float factor = Low ? 0.05f : 1.0f;
    std::vector<float> data(points);
    for (int i = 0; i < points; ++i) {
        const float t = float(i * std::numbers::pi / points);
        const float u = 82.0f * t;
        const float s = std::sin(t);
        data[i] = factor * s * s * std::sin(u);
    }
    return data;
}

std::vector<float> DiracWave() {
    std::vector<float> data(size_t(DiracPoints), 0.0f);
    data[20] = 1.0f;
    return data;
}

std::vector<float> SinLowWave() {
    std::vector<float> data(48);
    for (int i = 0; i < 48; ++i)
        data[i] = float(0.05 * std::sin(2 * std::numbers::pi * i / 48));
    return data;
}

bool LoadSin2Wave(THPFuncGen& AGen, bool Activate, bool Low) {
    return Upload(AGen, Low ? QStringLiteral("LOAMPV2") : QStringLiteral("HIAMPV2"), Sin2Wave(Low),
                  Activate);
}

bool LoadDiracWave(THPFuncGen& AGen, bool Activate) {
    return Upload(AGen, QStringLiteral("DIRAC"), DiracWave(), Activate);
}

bool LoadSinLowWave(THPFuncGen& AGen, bool Activate) {
    return Upload(AGen, QStringLiteral("SINLOW"), SinLowWave(), Activate);
}

int DiracWidthToFreq(float WidthNS) {
    if (!(WidthNS > 0))
        return 20000000;
    const double f = std::nearbyint(1e9 / (double(WidthNS) * DiracPoints));
    return int(std::clamp(f, 1.0, 20000000.0));
}

int Sin2WaveFreq(float Frequency) {
    return int(std::nearbyint(Frequency / Sin2Periods));
}

double DiracFreqToWidth(double FreqHz) {
    return FreqHz > 0 ? 1e9 / (FreqHz * DiracPoints) : 0;
}

double Sin2SignalFreq(double RepetitionHz) {
    return RepetitionHz * Sin2Periods;
}

} // namespace korvex
