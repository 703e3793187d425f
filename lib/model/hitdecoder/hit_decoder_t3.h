#pragma once

// Hit decoder of the older hardware generation (Tov3): a fixed amplitude table, a
// logarithmic energy code and the floating time code (12-bit mantissa, 4-bit shift)
// that the newer generation uses too.

#include "lib/model/hitdecoder/hit_decoder.h"

#include <algorithm>

namespace korvex {

class THitDecoderT3 : public THitDecoder {
public:
    // Works for the given parameter set (not owned); it needs SquaredEnergy().
    template <class TParAdmin>
    explicit THitDecoderT3(const TParAdmin* AParAdmin)
        : THitDecoderT3(SquaredEnergyOf(AParAdmin)) {}
    explicit THitDecoderT3(std::nullptr_t) : THitDecoderT3(TSquaredEnergySource()) {}

    using THitDecoder::GetEnergy;
    using THitDecoder::GetRMS_dB;

    // Energy code v (limited to 17827): 10^(v * 0.001 - c) * GainCorrFactor.
    // (Defined here, with the power out of line: the decoding of whole hits takes
    // the product in, and hands no address of the gain on.)
    float GetEnergy(uint16_t Value, const THitChannelGain& Gain) const override {
        return UncorrectedEnergy(Value) * Gain.GainCorrFactor;
    }
    float GetRMS_dB(uint16_t Value, const THitChannelGain& Gain) const override;
    // Time code to µs: (mantissa << shift) ticks of 0.2 µs, at least one tick, limited
    // to MaxTime_uS. (Defined here, so that the decoding of whole hits takes it in.)
    float UnpackTime_uS(uint16_t Value) const override {
        const uint32_t mantissa = Value & TimeMantissaMask;
        const int shift = Value >> TimeShiftBits;
        uint32_t ticks = mantissa << shift;
        if (ticks == 0)
            ticks = 1;
        return std::min(float(ticks) * TickTime_uS, MaxTime_uS);
    }
    void DecodeHit(const THitCodes& ACodes, const THitChannelGain& Gain, unsigned AWhich,
                   THitValues& AValues) const override;

    // Time in µs to a time code; the twelve leading bits of the tick count are kept.
    // A negative time (or NaN) packs to 0, a time above the largest code to 65535.
    static uint16_t PackTime(float ATime_us);

protected:
    // Time codes: a 12-bit mantissa of 0.2 µs ticks and a 4-bit left shift.
    static constexpr float TickTime_uS = 0.2f;
    static constexpr uint32_t TimeMantissaMask = 4095;
    static constexpr int TimeShiftBits = 12;
    static constexpr uint32_t MaxTimeTicks = TimeMantissaMask << 15; // 134,184,960

    explicit THitDecoderT3(TSquaredEnergySource ASquaredEnergy);
    void FillADCTable() override;

    // Decimal logarithm of the uncorrected energy of an older-generation code.
    float EnergyLog(uint16_t Value) const;
    // 10^EnergyLog of the code, the uncorrected energy.
    float UncorrectedEnergy(uint16_t Value) const;
    // The RMS level in dB of a decimal logarithm of an energy, for the current coding.
    float RMSLevel_dB(float LogEnergy) const;
};

} // namespace korvex
