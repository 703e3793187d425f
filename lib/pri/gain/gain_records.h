#pragma once

// The three hardware records in the parameter area of a PRI file, as the
// acquisition program wrote them: the per-channel gain record (512 bytes at byte
// 512), the timing and trigger record (147 bytes at byte 1024) and the conversion
// record of the parametric inputs (80 bytes at byte 6144). Little-endian, packed.
// Fields that nothing interprets are kept as bytes, so a record saved again is
// the record read.

#include <array>
#include <cstdint>

namespace korvex {

inline constexpr int GainRecPosition = 512;
inline constexpr int GainRecSize = 512;
inline constexpr int TimeParRecPosition = 1024;
inline constexpr int TimeParRecSize = 147;
inline constexpr int ParCvuPosition = 6144;
inline constexpr int ParCvuSize = 80;
inline constexpr int GainRecChannels = 32;
inline constexpr int ParCvuInputs = 8;

// Per-channel arrays are indexed by hardware channel 1..32, element 0 = channel 1.
struct TGainRec {
    std::array<float, GainRecChannels> chgain{};   // calculated gain in dB
    std::array<uint8_t, GainRecChannels> chflg{};  // 0 not available, 1 disabled, 2 enabled
    std::array<uint8_t, GainRecChannels> chgcod{}; // gain code; input device = code + 2
    std::array<uint8_t, GainRecChannels> chthr{};  // threshold as an amplitude code
    // Transient-recorder trigger: 0 normal, 1 pool, 2 or 3 external rising edge,
    // anything else no transient recording.
    std::array<uint8_t, GainRecChannels> TrTrigSel{};
    std::array<int16_t, GainRecChannels> chcrst{}; // threshold-to-noise ratio * 128
    std::array<uint8_t, 64> chfact{};
    std::array<uint8_t, 124> iapar{};
    float xdb = 0.0f;
};

struct TTimeParRec {
    uint8_t TrPar = 0;
    uint8_t TRSampleRate = 0;
    int16_t TRPreTrig = 0;
    int16_t HWREARMTIME = 0;
    int16_t SWREARMTIME = 0;
    uint8_t EventTimeOut = 0;
    // Bit 0 set: linear energy, clear: squared energy; bit 1: transient recording
    // with AE.
    uint8_t SpecMode = 0;
    int16_t StatusIv = 0;
    int16_t DurDiscr = 0;
    int16_t XDurDiscr = 0;
    int16_t PkDiscr = 0;
    uint16_t TRRearm = 0;
    uint16_t EnyLim4 = 0;
    uint16_t EnyLim6 = 0;
    int16_t EVLim = 0;
    int16_t DurLim = 0;
    int16_t TRDurLim = 0;
    uint8_t AmpLim = 0;
    uint8_t TRAmpLim = 0;
    int16_t ResetGain = 0;
    int16_t RMSFkt = 0;
    int16_t RmsOffs = 0;
    int16_t FixThr = 0;
    int16_t ParIv = 0;
    int16_t RecCtlPa = 0;
    int16_t RecCtlLow = 0;
    int16_t RecCtlHigh = 0;
    int16_t TriggerPa = 0;
    int16_t Triggerlev = 0;
    int16_t Hysteres = 0;
    uint16_t AMC_ControlFlags = 0; // bit 0: extended PCTA
    std::array<uint8_t, 28> spare1{};
    uint8_t FreeByte = 0;
    uint8_t DeltaT_Filter = 0; // Boolean byte, kept as stored
    float FHC_DT = 0.0f;
    float MaxDeltaT = 0.0f;
    float TRFHCDT1 = 0.0f;
    float TRFHCDT2 = 0.0f;
    uint8_t TRESwitch = 0;
    uint8_t TRDTSwitch = 0;
    uint8_t TRSigs = 0;
    std::array<uint8_t, 4> TRSeq{};
    std::array<uint8_t, 3> TRSeqOr{};
    std::array<uint8_t, 12> TRDTMin{};
    std::array<uint8_t, 12> TRDTMax{};
    std::array<uint8_t, 8> spare2{};
    uint8_t FilterEnabled = 0; // Boolean byte, kept as stored
    int16_t FilterRejectionRatio = 0;
};

// Arrays are indexed by parametric input 0..7.
struct TTov3ParCvu {
    std::array<int16_t, ParCvuInputs> Offset{}; // in steps of 0.3125
    std::array<float, ParCvuInputs> Factor{};
    // Unit texts, 4 ANSI characters each, blank-padded on the left.
    std::array<std::array<uint8_t, 4>, ParCvuInputs> PUnit{};
};

void EncodeGainRec(const TGainRec& Rec, uint8_t* Bytes); // GainRecSize bytes
void DecodeGainRec(const uint8_t* Bytes, TGainRec& Rec);
void EncodeTimeParRec(const TTimeParRec& Rec, uint8_t* Bytes); // TimeParRecSize bytes
void DecodeTimeParRec(const uint8_t* Bytes, TTimeParRec& Rec);
void EncodeParCvu(const TTov3ParCvu& Rec, uint8_t* Bytes); // ParCvuSize bytes
void DecodeParCvu(const uint8_t* Bytes, TTov3ParCvu& Rec);

} // namespace korvex
