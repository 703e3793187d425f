#include "lib/model/hitdecoder/hit_decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace korvex {

float dBtoFactor(float dB) {
    return std::pow(10.0f, dB / 20.0f);
}

float FactorTodB(float Factor) {
    return 20.0f * std::log10(Factor);
}

int32_t dBtoADCSteps(float dB) {
    const float steps = dBtoFactor(dB) * 0.0065536f;
    // Out-of-range levels saturate instead of overflowing the conversion.
    if (std::isnan(steps))
        return 0;
    if (steps >= float(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(std::nearbyint(steps));
}

float ADCStepsTodB(int32_t Steps) {
    // 152.587890625 = 10^7 / 65536, the inverse of the 0.0065536 above.
    return Steps > 0 ? FactorTodB(float(Steps) * 152.587890625f) : 0.0f;
}

THitDecoder::THitDecoder(TSquaredEnergySource ASquaredEnergy) : FSquaredEnergy(ASquaredEnergy) {}

float THitDecoder::GetThreshold_dB(uint16_t Value, const THitChannelGain& Gain) const {
    return GetAmp_dB(Value, Gain);
}

void THitDecoder::DecodeHit(const THitCodes& ACodes, const THitChannelGain& Gain, unsigned AWhich,
                            THitValues& AValues) const {
    if (AWhich & hvAmplitude)
        AValues.Amp_dB = GetAmp_dB(ACodes.Amplitude, Gain);
    if (AWhich & hvThreshold)
        AValues.Thr_dB = GetAmp_dB(ACodes.Threshold, Gain);
    if (AWhich & hvEnergy)
        AValues.Energy = GetEnergy(ACodes.Energy, Gain);
    if (AWhich & hvRiseTime)
        AValues.Rise_uS = UnpackTime_uS(ACodes.RiseTime);
    if (AWhich & hvDuration)
        AValues.Dur_uS = UnpackTime_uS(ACodes.Duration);
}

float THitDecoder::GetRMS_uV(uint16_t Value, const THitChannelGain& Gain) const {
    return std::min(dBtoFactor(GetRMS_dB(Value, Gain)), MaxRMS_uV);
}

int32_t THitDecoder::MaxValIndex() const {
    int32_t index = FMaxValIndex.load(std::memory_order_relaxed);
    if (index == 0) {
        index = ADCTableSize - 1;
        while (index > 0 && FADCTable[size_t(index - 1)] == FADCTable[size_t(index)])
            --index;
        FMaxValIndex.store(index, std::memory_order_relaxed);
    }
    return index;
}

int THitDecoder::GetADCTableIndex(float Amp_dB) const {
    if (Amp_dB > FADCTable[ADCTableSize - 1])
        return MaxValIndex();
    // Smallest index whose entry is at least Amp_dB.
    int low = 0;
    int high = ADCTableSize - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (Amp_dB > FADCTable[size_t(middle)])
            low = middle + 1;
        else
            high = middle;
    }
    // The entry below wins only when it is strictly nearer; a tie keeps the upper one.
    if (low >= 1 && FADCTable[size_t(low)] - Amp_dB > Amp_dB - FADCTable[size_t(low - 1)])
        return low - 1;
    return low;
}

void THitDecoder::GetADCFilterCompareIndices(float AmpLo_dB, float AmpHi_dB, uint16_t& IndexLo,
                                             uint16_t& IndexHi) const {
    IndexLo = ADCTableSize - 1;
    for (int i = 0; i < ADCTableSize; ++i) {
        if (FADCTable[size_t(i)] >= AmpLo_dB) {
            IndexLo = uint16_t(i);
            break;
        }
    }
    IndexHi = 0;
    for (int i = ADCTableSize - 1; i >= 0; --i) {
        if (FADCTable[size_t(i)] <= AmpHi_dB) {
            IndexHi = uint16_t(i);
            break;
        }
    }
}

} // namespace korvex
