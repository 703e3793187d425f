#pragma once

// Hit decoder of the newer hardware generation (Krym4): a linear amplitude table with a
// flat top at 99.9 dB and a 16-bit floating energy code (7-bit exponent, 9-bit mantissa).

#include "lib/model/hitdecoder/hit_decoder_t3.h"

namespace korvex {

class THitDecoderQ4 : public THitDecoderT3 {
public:
    template <class TParAdmin>
    explicit THitDecoderQ4(const TParAdmin* AParAdmin)
        : THitDecoderQ4(SquaredEnergyOf(AParAdmin)) {}
    explicit THitDecoderQ4(std::nullptr_t) : THitDecoderQ4(std::function<bool()>()) {}

    using THitDecoder::GetEnergy;
    using THitDecoder::GetRMS_dB;

    // Energy code (e = code >> 9, m = code & 511): (1 + m / 512) * 2^e * k * GainCorrFactor.
    // Code 0 decodes to k * GainCorrFactor, never to 0.
    float GetEnergy(uint16_t Value, const THitChannelGain& Gain) const override;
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
    float EnergyUnit() const;

protected:
    explicit THitDecoderQ4(std::function<bool()> ASquaredEnergy);
    void FillADCTable() override;
};

} // namespace korvex
