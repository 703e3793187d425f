#pragma once

// The hardware records of a PRI file's parameter area (gain, timing, parametric
// conversion) and their translation into an acquisition parameter set, for PRI
// files that come without an acquisition-setup file. The decoding operations
// follow the rules of the hit decoders, to which they are handed on.

#include "lib/model/hitdecoder/hit_decoder.h"
#include "lib/pri/gain/gain_records.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace korvex {

class THitDecoderT3;
class TParAdmin;

class TGainPar {
public:
    // The older generation's amplitude table; every chgain 34 dB (all gain factors
    // 1); the timing record zeroed; every parametric input with offset 0, factor 1
    // and the unit "  mV".
    TGainPar();
    virtual ~TGainPar();
    TGainPar(const TGainPar&) = delete;
    TGainPar& operator=(const TGainPar&) = delete;

    // Reads the three records from the PRI file (others may do anything with it
    // meanwhile). False when the file cannot be opened, positioned or read, or when
    // a gain is not finite or gives no finite positive gain factor; the records held
    // before stay then.
    bool LoadHardwareParams(const QString& APrimaryFileName);
    // Writes the three records at their places (others may read meanwhile).
    bool SaveHardwareParams(const QString& APrimaryFileName) const;

    // Loads the records and fills the parameter set: 32 AE channels, 8 parametric
    // channels, the timing, trigger and energy settings. False when loading fails;
    // the parameter set is then unchanged.
    bool GainToAdmin(const QString& AFileName, TParAdmin& AParAdmin);
    // The reverse translation (a parameter set back into the records) is not
    // offered: no program of the suite writes these records.

    // Decoding, Channel = hardware channel 1..32 (another channel decodes without
    // gain correction).
    // Table value of the amplitude code + 34 - chgain.
    float GetAmp_dB(uint16_t Value, int Channel) const;
    float GetThreshold_dB(uint16_t Value, int Channel) const { return GetAmp_dB(Value, Channel); }
    float GetEnergy(uint16_t Value, int Channel) const;
    float GetRMS_uV(uint16_t Value, int Channel) const;
    // The floating time code (12-bit mantissa of 0.2 µs ticks, 4-bit shift).
    float Convert12Exp4ToTime_uS(uint16_t Value) const;

    // Bit 0 of SpecMode clear.
    bool SquaredEnergy() const { return (FTimeParRec.SpecMode & 1) == 0; }
    // 10^((34 - chgain) / 20) of hardware channel 1..32 (element 0 = channel 1).
    const std::array<float, GainRecChannels>& GainFactor() const { return FGainFactor; }
    float ADCTableEntry(int Index) const;

    TGainRec& GainRec() { return FGainRec; }
    const TGainRec& GainRec() const { return FGainRec; }
    TTimeParRec& TimeParRec() { return FTimeParRec; }
    const TTimeParRec& TimeParRec() const { return FTimeParRec; }
    TTov3ParCvu& ParCVU() { return FParCVU; }
    const TTov3ParCvu& ParCVU() const { return FParCVU; }

    // Recomputes the gain factors from chgain; false (factors unchanged) when a
    // gain is not a finite number or its factor would not be a finite positive one.
    bool UpdateGainFactors();

protected:
    // The generation's decoder and its amplitude table replace the older ones.
    void UseDecoder(std::unique_ptr<THitDecoderT3> ADecoder);
    void SetADCTableEntry(int Index, float Value) { FADCTable[size_t(Index)] = Value; }

private:
    // The gain of a channel as the hit decoders take it.
    THitChannelGain ChannelGain(int Channel) const;

    std::array<float, THitDecoder::ADCTableSize> FADCTable{};
    std::array<float, GainRecChannels> FGainFactor{};
    TTimeParRec FTimeParRec;
    TGainRec FGainRec;
    TTov3ParCvu FParCVU;
    std::unique_ptr<THitDecoderT3> FDecoder;
};

} // namespace korvex
