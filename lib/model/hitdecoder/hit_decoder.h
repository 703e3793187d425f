#pragma once

// Decoding of the packed hit values of the acquisition hardware (amplitude, energy,
// RMS and time codes) into physical units for one acquisition parameter set.
//
// A decoder reads two values of the parameter set and of each AE channel at the time
// of use: the parameter set's SquaredEnergy() (which energy coding applies) and the
// channel's CalcGaindB() and GainCorrFactor(). The channel forms of the operations are
// templates so that any channel class with these two getters can be passed; they all
// end in the numeric forms on THitChannelGain, which are the virtual operations.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace korvex {

// Single-precision decibel helpers shared by the decoders, the AE channels and the
// verification analysis.
float dBtoFactor(float dB);        // 10^(dB / 20)
float FactorTodB(float Factor);    // 20 * log10(Factor)
int32_t dBtoADCSteps(float dB);    // 10^(dB / 20) * 0.0065536, rounded (ties to even)
float ADCStepsTodB(int32_t Steps); // FactorTodB(Steps * 10^7 / 65536), 0 for Steps <= 0

// The two per-channel values the decoders use. 34 dB is the reference gain of every
// coding, so the defaults decode without gain correction.
struct THitChannelGain {
    float CalcGaindB = 34.0f;
    float GainCorrFactor = 1.0f;
};

template <class TChannel> THitChannelGain ChannelGainOf(const TChannel& AEChannel) {
    return THitChannelGain{AEChannel.CalcGaindB(), AEChannel.GainCorrFactor()};
}

// The codes of one hit record that a decoder turns into values, and the values.
struct THitCodes {
    uint16_t Amplitude = 0;
    uint16_t Threshold = 0;
    uint16_t Energy = 0;
    uint16_t RiseTime = 0;
    uint16_t Duration = 0;
};
struct THitValues {
    float Amp_dB = 0;
    float Thr_dB = 0;
    float Energy = 0;
    float Rise_uS = 0;
    float Dur_uS = 0;
};
// Which of them DecodeHit is asked for.
enum THitValueKind : unsigned {
    hvAmplitude = 1,
    hvThreshold = 2,
    hvEnergy = 4,
    hvRiseTime = 8,
    hvDuration = 16,
};

class THitDecoder {
public:
    static constexpr int ADCTableSize = 256;
    // Times decode to at most this many µs, RMS levels to at most this many µV.
    static constexpr float MaxTime_uS = 99999.0f;
    static constexpr float MaxRMS_uV = 99999.0f;

    virtual ~THitDecoder() = default;
    THitDecoder(const THitDecoder&) = delete;
    THitDecoder& operator=(const THitDecoder&) = delete;

    // Table value of an amplitude code; an index outside 0..255 is limited to the table.
    float GetADCTableEntry(int Index) const {
        return FADCTable[size_t(std::clamp(Index, 0, ADCTableSize - 1))];
    }

    // Amplitude in dB of an 8-bit amplitude code after gain correction: table value +
    // 34 - CalcGaindB. A code above 255 is read as 255. (Defined here, so that the
    // decoding of whole hits takes it in.)
    virtual float GetAmp_dB(uint16_t Value, const THitChannelGain& Gain) const {
        return GetADCTableEntry(Value) + 34.0f - Gain.CalcGaindB;
    }
    // Same conversion as the amplitude (a threshold code is an amplitude code).
    virtual float GetThreshold_dB(uint16_t Value, const THitChannelGain& Gain) const;
    virtual float GetEnergy(uint16_t Value, const THitChannelGain& Gain) const = 0;
    virtual float GetRMS_dB(uint16_t Value, const THitChannelGain& Gain) const = 0;
    // 10^(GetRMS_dB / 20), limited to MaxRMS_uV.
    virtual float GetRMS_uV(uint16_t Value, const THitChannelGain& Gain) const;
    virtual float UnpackTime_uS(uint16_t Value) const = 0;
    // The values of the kinds AWhich (THitValueKind) of one record at once, each the
    // same as its single operation gives (the threshold as GetAmp_dB).
    virtual void DecodeHit(const THitCodes& ACodes, const THitChannelGain& Gain, unsigned AWhich,
                           THitValues& AValues) const;

    template <class TChannel> float GetAmp_dB(uint16_t Value, const TChannel& AEChannel) const {
        return GetAmp_dB(Value, ChannelGainOf(AEChannel));
    }
    template <class TChannel>
    float GetThreshold_dB(uint16_t Value, const TChannel& AEChannel) const {
        return GetThreshold_dB(Value, ChannelGainOf(AEChannel));
    }
    template <class TChannel> float GetEnergy(uint16_t Value, const TChannel& AEChannel) const {
        return GetEnergy(Value, ChannelGainOf(AEChannel));
    }
    template <class TChannel> float GetRMS_dB(uint16_t Value, const TChannel& AEChannel) const {
        return GetRMS_dB(Value, ChannelGainOf(AEChannel));
    }
    template <class TChannel> float GetRMS_uV(uint16_t Value, const TChannel& AEChannel) const {
        return GetRMS_uV(Value, ChannelGainOf(AEChannel));
    }

    // The amplitude code whose table value is nearest to a dB value (before gain
    // correction); a value exactly halfway between two entries takes the upper one.
    int GetADCTableIndex(float Amp_dB) const;
    // The code range whose table values lie within [AmpLo_dB, AmpHi_dB]: IndexLo is the
    // first code from 0 up with an entry >= AmpLo_dB (255 when none), IndexHi the first
    // code from 255 down with an entry <= AmpHi_dB (0 when none).
    void GetADCFilterCompareIndices(float AmpLo_dB, float AmpHi_dB, uint16_t& IndexLo,
                                    uint16_t& IndexHi) const;

    // The parameter set's energy coding, read at each use (false without a parameter set).
    bool SquaredEnergy() const {
        const TSquaredEnergySource& s = FSquaredEnergy;
        return s.Flag ? *s.Flag : s.Read && s.Read(s.Owner);
    }

protected:
    // Where the energy coding is read: the flag itself when the parameter set keeps
    // one (the decoding of every hit asks it, and a call there costs more than the
    // decoding), else Read(Owner).
    struct TSquaredEnergySource {
        const bool* Flag = nullptr;
        const void* Owner = nullptr;
        bool (*Read)(const void* AOwner) = nullptr;
    };

    // ASquaredEnergy reads the flag of the parameter set the decoder works for; the
    // derived constructors fill the amplitude table.
    explicit THitDecoder(TSquaredEnergySource ASquaredEnergy);

    template <class TParAdmin>
    static TSquaredEnergySource SquaredEnergyOf(const TParAdmin* AParAdmin) {
        if (!AParAdmin)
            return {};
        if constexpr (requires { AParAdmin->SquaredEnergyFlag(); })
            return {AParAdmin->SquaredEnergyFlag(), nullptr, nullptr};
        else
            return {nullptr, AParAdmin, [](const void* AOwner) {
                        return bool(static_cast<const TParAdmin*>(AOwner)->SquaredEnergy());
                    }};
    }

    // Each generation's amplitude table, called by its constructor.
    virtual void FillADCTable() = 0;

    // DecodeHit with the single operations of the generation T called directly.
    template <class T>
    void DecodeHitAs(const THitCodes& ACodes, const THitChannelGain& Gain, unsigned AWhich,
                     THitValues& AValues) const {
        const T& self = static_cast<const T&>(*this);
        if (AWhich & hvAmplitude)
            AValues.Amp_dB = self.T::GetAmp_dB(ACodes.Amplitude, Gain);
        if (AWhich & hvThreshold)
            AValues.Thr_dB = self.T::GetAmp_dB(ACodes.Threshold, Gain);
        if (AWhich & hvEnergy)
            AValues.Energy = self.T::GetEnergy(ACodes.Energy, Gain);
        if (AWhich & hvRiseTime)
            AValues.Rise_uS = self.T::UnpackTime_uS(ACodes.RiseTime);
        if (AWhich & hvDuration)
            AValues.Dur_uS = self.T::UnpackTime_uS(ACodes.Duration);
    }

    std::array<float, ADCTableSize> FADCTable{};

private:
    // First index of the flat top of the table; 0 until first needed.
    int32_t MaxValIndex() const;

    mutable std::atomic<int32_t> FMaxValIndex{0};
    TSquaredEnergySource FSquaredEnergy;
};

} // namespace korvex
