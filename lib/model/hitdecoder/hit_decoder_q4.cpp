#include "lib/model/hitdecoder/hit_decoder_q4.h"

#include <bit>
#include <cmath>
#include <utility>

namespace korvex {

namespace {

constexpr int MaxCodeExponent = 127;
constexpr double MaxRawValue = 0x1p128;
constexpr double StepTolerance = 1.0 / 1024.0;

constexpr float FlatTop_dB = 99.9f;

} // namespace

THitDecoderQ4::THitDecoderQ4(TSquaredEnergySource ASquaredEnergy) : THitDecoderT3(ASquaredEnergy) {
    THitDecoderQ4::FillADCTable();
}

void THitDecoderQ4::FillADCTable() {
    for (int i = 0; i < ADCTableSize; ++i) {
        const float value = float(i) * 0.376287494f + 9.878f;
        FADCTable[size_t(i)] = value < FlatTop_dB ? value : FlatTop_dB;
    }
}

float THitDecoderQ4::GetRMS_dB(uint16_t Value, const THitChannelGain& Gain) const {
    return RMSLevel_dB(std::log10(GetEnergy(Value, Gain)));
}

uint16_t THitDecoderQ4::PackEnergy(float AEnergy) const {
    const double q = double(AEnergy) / double(EnergyUnit());
    // Below the raw value 1 there is no code (the exponent would wrap around to the
    // top codes), and a negative energy is no energy: both take the smallest code.
    if (!(q >= 1.0))
        return 0;
    if (!(q < MaxRawValue))
        return 0xFFFF;
    // q = f * 2^e with 1 <= f < 2; the code holds e and the 9 leading bits of f. An
    // energy is a single-precision product, so the energy of a code can come out a
    // few units in the last place below the code's raw value: a thousandth of a
    // mantissa step is allowed for that before the bits are cut.
    int exponent = 0;
    const double f = 2.0 * std::frexp(q, &exponent);
    --exponent;
    constexpr double MantissaSteps = 1 << CodeMantissaBits; // 512
    double steps = std::floor((f - 1.0) * MantissaSteps + StepTolerance);
    if (steps >= MantissaSteps) {
        steps = 0.0;
        ++exponent;
    }
    if (exponent > MaxCodeExponent)
        return 0xFFFF;
    return uint16_t((uint32_t(exponent) << CodeMantissaBits) | uint32_t(steps));
}

uint16_t THitDecoderQ4::GetPackedRMS_dB(float RMSdB, const THitChannelGain& Gain) const {
    const float logEnergy =
        SquaredEnergy() ? RMSdB / 10.0f + 0.11751f : (RMSdB - 0.912f) / 20.0f + 1.11751f;
    return PackEnergy(std::pow(10.0f, logEnergy) / Gain.GainCorrFactor);
}

void THitDecoderQ4::DecodeHit(const THitCodes& ACodes, const THitChannelGain& Gain, unsigned AWhich,
                              THitValues& AValues) const {
    DecodeHitAs<THitDecoderQ4>(ACodes, Gain, AWhich, AValues);
}

} // namespace korvex
