#include "lib/pri/gain/krym4_gain_par.h"

#include "lib/model/hitdecoder/hit_decoder_q4.h"

#include <bit>

namespace korvex {

namespace {

// Entries 50 and 66 of the newer table as that generation's gain records use
// them (28.7553 and 34.7758 dB), given by their bit patterns.
constexpr uint32_t Entry50Bits = 0x41E60ADB;
constexpr uint32_t Entry66Bits = 0x420B1A6B;

} // namespace

TKrym4GainPar::TKrym4GainPar() {
    UseDecoder(std::make_unique<THitDecoderQ4>(this));
    SetADCTableEntry(50, std::bit_cast<float>(Entry50Bits));
    SetADCTableEntry(66, std::bit_cast<float>(Entry66Bits));
}

} // namespace korvex
