#pragma once

// Hit decoder of the newer hardware generation (Krym4): a linear amplitude table with a
// flat top at 99.9 dB and a 16-bit floating energy code (7-bit exponent, 9-bit mantissa).

#include "lib/model/hitdecoder/hit_decoder_t3.h"

#include <bit>
#include <cstdint>

namespace korvex {

class THitDecoderQ4 : public THitDecoderT3 {
public:
    template <class TParAdmin>
    explicit THitDecoderQ4(const TParAdmin* AParAdmin)
        : THitDecoderQ4(SquaredEnergyOf(AParAdmin)) {}
    explicit THitDecoderQ4(std::nullptr_t) : THitDecoderQ4(TSquaredEnergySource()) {}

    using THitDecoder::GetEnergy;
    using THitDecoder::GetRMS_dB;

    // Energy code (e = code >> 9, m = code & 511): (1 + m / 512) * 2^e * k * GainCorrFactor.
    // Code 0 decodes to k * GainCorrFactor, never to 0. (Defined here, so that the
    // decoding of whole hits takes it in.)
    float GetEnergy(uint16_t Value, const THitChannelGain& Gain) const override {
        // The code is the top of a single-precision number: 7 exponent bits above
        // the 9 leading mantissa bits, the exponent counted from the bias 127.
        const uint32_t exponent = Value >> CodeMantissaBits;
        const uint32_t mantissa = Value & ((1u << CodeMantissaBits) - 1);
        const float raw = std::bit_cast<float>(((exponent + FloatBias) << FloatMantissaBits) |
                                               (mantissa << CodeShift));
        return raw * EnergyUnit() * Gain.GainCorrFactor;
    }
    float GetRMS_dB(uint16_t Value, const THitChannelGain& Gain) const override;
    void DecodeHit(const THitCodes& ACodes, const THitChannelGain& Gain, unsigned AWhich,
                   THitValues& AValues) const override;

    // Energy (without gain correction) to an energy code; the inverse of GetEnergy with
    // a correction factor of 1. Energies below the unit k (also 0, negative and NaN)
    // pack to code 0, energies beyond the largest code to 65535.
    uint16_t PackEnergy(float AEnergy) const;
    // The energy code whose RMS level is RMSdB (the inverse of GetRMS_dB).
    uint16_t GetPackedRMS_dB(float RMSdB, const THitChannelGain& Gain) const;
    template <class TChannel>
    uint16_t GetPackedRMS_dB(float RMSdB, const TChannel& AEChannel) const {
        return GetPackedRMS_dB(RMSdB, ChannelGainOf(AEChannel));
    }

    // Energy of the raw value 1 (code 0), for the current coding.
    float EnergyUnit() const { return SquaredEnergy() ? SquaredEnergyUnit : PlainEnergyUnit; }

protected:
    // Energy of the raw value 1 for the squared and the plain coding.
    static constexpr float SquaredEnergyUnit = 1.862e-4f;
    static constexpr float PlainEnergyUnit = 3.05175e-4f;
    static constexpr int CodeMantissaBits = 9;
    static constexpr int FloatMantissaBits = 23;
    static constexpr int CodeShift = FloatMantissaBits - CodeMantissaBits; // 14
    static constexpr uint32_t FloatBias = 127;

    explicit THitDecoderQ4(TSquaredEnergySource ASquaredEnergy);
    void FillADCTable() override;
};

} // namespace korvex
