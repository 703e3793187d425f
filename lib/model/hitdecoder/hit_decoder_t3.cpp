#include "lib/model/hitdecoder/hit_decoder_t3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace korvex {

namespace {

// Amplitude in dB (before gain correction) of each 8-bit amplitude code of the older
// boards, measured values; the table rises strictly.
// clang-format off
constexpr std::array<float, THitDecoder::ADCTableSize> OlderADCTable = {
    15.61f, 21.63f, 27.65f, 31.18f, 33.68f, 35.61f, 37.20f, 39.70f, // 0
    40.72f, 41.59f, 42.41f, 43.20f, 43.91f, 44.56f, 45.16f, 45.72f,
    46.47f, 47.11f, 47.65f, 48.28f, 48.87f, 49.50f, 50.00f, 50.58f, // 16
    51.18f, 51.56f, 52.00f, 52.52f, 53.00f, 53.46f, 53.89f, 54.30f,
    54.70f, 55.08f, 55.44f, 55.79f, 56.12f, 56.60f, 56.90f, 57.34f, // 32
    57.62f, 57.89f, 58.28f, 58.66f, 59.02f, 59.48f, 59.80f, 60.12f,
    60.42f, 60.82f, 61.10f, 61.37f, 61.63f, 61.89f, 62.30f, 62.62f, // 48
    62.92f, 63.22f, 63.50f, 63.78f, 64.05f, 64.37f, 64.62f, 64.92f,
    65.21f, 65.50f, 65.77f, 66.04f, 66.29f, 66.54f, 66.79f, 66.98f, // 64
    67.30f, 67.61f, 67.87f, 68.12f, 68.40f, 68.64f, 68.87f, 69.13f,
    69.38f, 69.63f, 69.87f, 70.13f, 70.36f, 70.61f, 70.85f, 71.09f, // 80
    71.32f, 71.52f, 71.74f, 71.95f, 72.24f, 72.47f, 72.71f, 72.95f,
    73.23f, 73.48f, 73.72f, 73.95f, 74.22f, 74.46f, 74.70f, 74.95f, // 96
    75.15f, 75.35f, 75.54f, 75.73f, 75.94f, 76.20f, 76.46f, 76.69f,
    76.93f, 77.14f, 77.34f, 77.54f, 77.73f, 77.92f, 78.13f, 78.32f, // 112
    78.52f, 78.72f, 78.91f, 79.11f, 79.32f, 79.52f, 79.71f, 79.90f,
    80.11f, 80.31f, 80.50f, 80.70f, 80.89f, 81.10f, 81.30f, 81.50f, // 128
    81.69f, 81.88f, 82.09f, 82.29f, 82.49f, 82.69f, 82.88f, 83.08f,
    83.28f, 83.48f, 83.68f, 83.87f, 84.07f, 84.28f, 84.48f, 84.67f, // 144
    84.86f, 85.03f, 85.21f, 85.37f, 85.54f, 85.70f, 85.86f, 86.05f,
    86.26f, 86.46f, 86.65f, 86.85f, 87.02f, 87.19f, 87.36f, 87.52f, // 160
    87.69f, 87.84f, 88.01f, 88.19f, 88.35f, 88.52f, 88.68f, 88.83f,
    89.00f, 89.18f, 89.34f, 89.51f, 89.67f, 89.83f, 90.00f, 90.17f, // 176
    90.34f, 90.50f, 90.66f, 90.82f, 90.97f, 91.12f, 91.27f, 91.41f,
    91.55f, 91.69f, 91.82f, 91.95f, 92.15f, 92.32f, 92.49f, 92.65f, // 192
    92.81f, 92.97f, 93.11f, 93.26f, 93.40f, 93.54f, 93.68f, 93.81f,
    93.95f, 94.10f, 94.25f, 94.39f, 94.53f, 94.67f, 94.81f, 94.94f, // 208
    95.07f, 95.20f, 95.32f, 95.45f, 95.57f, 95.69f, 95.81f, 95.93f,
    96.09f, 96.23f, 96.38f, 96.52f, 96.66f, 96.79f, 96.93f, 97.06f, // 224
    97.18f, 97.31f, 97.44f, 97.56f, 97.68f, 97.80f, 97.92f, 98.03f,
    98.15f, 98.26f, 98.37f, 98.48f, 98.59f, 98.70f, 98.80f, 98.91f, // 240
    99.04f, 99.17f, 99.29f, 99.42f, 99.54f, 99.66f, 99.78f, 99.90f,
};
// clang-format on

// Largest energy code; every code above it decodes like this one.
constexpr uint16_t MaxEnergyCode = 17827;

// Decimal logarithm of the uncorrected energy of a code up to MaxEnergyCode, for
// the squared or the plain coding.
float EnergyLogOf(uint16_t Value, bool ASquared) {
    const float c = ASquared ? 2.0486f : 2.135239f;
    return float(Value) * 0.001f - c;
}

// 10^EnergyLogOf of every code of one coding, as std::pow gives it: the decoding
// of a hit reads it instead of taking the power (which took longer than all the
// rest of the hit's decoding).
using TEnergyTable = std::array<float, MaxEnergyCode + 1>;

TEnergyTable EnergyTableOf(bool ASquared) {
    TEnergyTable table{};
    for (uint16_t v = 0; v <= MaxEnergyCode; ++v)
        table[v] = std::pow(10.0f, EnergyLogOf(v, ASquared));
    return table;
}

// Made on first use, each coding's once for the process.
const TEnergyTable& EnergyTable(bool ASquared) {
    if (ASquared) {
        static const TEnergyTable squared = EnergyTableOf(true);
        return squared;
    }
    static const TEnergyTable plain = EnergyTableOf(false);
    return plain;
}

} // namespace

THitDecoderT3::THitDecoderT3(TSquaredEnergySource ASquaredEnergy) : THitDecoder(ASquaredEnergy) {
    THitDecoderT3::FillADCTable();
}

void THitDecoderT3::FillADCTable() {
    FADCTable = OlderADCTable;
}

float THitDecoderT3::EnergyLog(uint16_t Value) const {
    return EnergyLogOf(std::min(Value, MaxEnergyCode), SquaredEnergy());
}

float THitDecoderT3::UncorrectedEnergy(uint16_t Value) const {
    return EnergyTable(SquaredEnergy())[std::min(Value, MaxEnergyCode)];
}

float THitDecoderT3::RMSLevel_dB(float LogEnergy) const {
    if (SquaredEnergy())
        return (LogEnergy - 0.11751f) * 10.0f;
    return (LogEnergy - 1.11751f) * 20.0f + 0.912f;
}

float THitDecoderT3::GetRMS_dB(uint16_t Value, const THitChannelGain& Gain) const {
    return RMSLevel_dB(EnergyLog(Value) + (34.0f - Gain.CalcGaindB) * 0.1f);
}

uint16_t THitDecoderT3::PackTime(float ATime_us) {
    const double ticks = std::nearbyint(double(ATime_us) / 0.2);
    // A negative time has no code: it packs like no time at all (NaN too).
    if (!(ticks > 0.0))
        return 0;
    if (ticks > double(MaxTimeTicks))
        return 0xFFFF;
    uint32_t shifted = uint32_t(ticks);
    if (shifted <= TimeMantissaMask)
        return uint16_t(shifted);
    int n = 0;
    while ((shifted & (1u << 30)) == 0) {
        shifted <<= 1;
        ++n;
    }
    return uint16_t(((shifted >> 19) & TimeMantissaMask) | (uint32_t(19 - n) << TimeShiftBits));
}

void THitDecoderT3::DecodeHit(const THitCodes& ACodes, const THitChannelGain& Gain, unsigned AWhich,
                              THitValues& AValues) const {
    DecodeHitAs<THitDecoderT3>(ACodes, Gain, AWhich, AValues);
}

} // namespace korvex
