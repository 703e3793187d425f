#pragma once

// The 32-byte data sets of a PRI file and the views through which the readers
// look at them. A view holds the address of a set inside a page buffer and
// reads and writes its fields one by one in little-endian; it is valid until
// the buffer is filled with another page. Byte 0 of every set is its Channel,
// byte 1 its kind code (Kennung).

#include "lib/pri/file/primary_file_header.h"
#include "platform/rtl/binary.h"

#include <QString>

#include <cstdint>

namespace korvex {

// The kind of a set (decided from Channel and Kennung by GetTypeOfSet).
enum TPrimarySets {
    dsNone,
    dsUnknown,
    dsDirectory,
    dsAttention,
    dsParametric,
    dsStatus,
    dsHit,
    dsLabel,
    dsDummy,
    dsDateTime
};

// Kennung codes of the kinds.
inline constexpr uint8_t kKennungSpecial = 0; // directory, label, dummy, date-time
inline constexpr uint8_t kKennungAttention = 1;
inline constexpr uint8_t kKennungParametric = 2;
inline constexpr uint8_t kKennungStatus = 3;
inline constexpr uint8_t kKennungHit = 4;
// Channel codes of the sets with Kennung 0.
inline constexpr uint8_t kChannelDirectory = 0;
inline constexpr uint8_t kChannelLabel = 1;
inline constexpr uint8_t kChannelDummy = 2;
inline constexpr uint8_t kChannelDateTime = 3;

// A 16-bit flag word of a hit or status set. Bit indices 0..15; only the low 7
// bits of an index are used, and an index above 15 names no bit (tests false,
// sets nothing).
class TSetFlags {
public:
    constexpr TSetFlags() = default;
    constexpr explicit TSetFlags(uint16_t AValue) : FValue(AValue) {}
    constexpr uint16_t Value() const { return FValue; }
    constexpr bool Test(int Bit) const {
        const int b = Bit & 0x7F;
        return b < 16 && (FValue >> b) & 1u;
    }
    constexpr void Set(int Bit) {
        const int b = Bit & 0x7F;
        if (b < 16)
            FValue = uint16_t(FValue | (1u << b));
    }

private:
    uint16_t FValue = 0;
};
using THitFlags = TSetFlags;
using TStatusFlags = TSetFlags;

// The common view of every set: Channel at 0, Kennung at 1, SetTime at 2 (6
// bytes, meaningful only for the kinds that carry a full time), data at 8.
class TAnySet {
public:
    static constexpr int Size = 32;

    constexpr TAnySet() = default;
    constexpr explicit TAnySet(uint8_t* AData) : FData(AData) {}

    constexpr bool IsNull() const { return FData == nullptr; }
    constexpr explicit operator bool() const { return FData != nullptr; }
    constexpr uint8_t* Data() const { return FData; }
    constexpr bool operator==(const TAnySet& Other) const { return FData == Other.FData; }

    uint8_t Channel() const { return FData[0]; }
    uint8_t Kennung() const { return FData[1]; }
    // Channel and Kennung read as one little-endian word (0: directory, 1: label,
    // 2: dummy, 3: date-time).
    uint16_t FirstWord() const { return rtl::GetU16(FData); }
    TSetTime SetTime() const { return TSetTime::Read(FData + 2); }
    // The low 32 bits of the set time (what hit and status sets carry).
    uint32_t TimeLowMid() const { return rtl::GetU32(FData + 2); }
    uint16_t TimeMid() const { return rtl::GetU16(FData + 4); }
    uint16_t TimeHigh() const { return rtl::GetU16(FData + 6); }
    // High × 2^32 + LowMid, for the kinds that carry the full time.
    int64_t FullTime() const { return (int64_t(TimeHigh()) << 32) | int64_t(TimeLowMid()); }

    void SetChannel(uint8_t Value) const { FData[0] = Value; }
    void SetKennung(uint8_t Value) const { FData[1] = Value; }
    void SetSetTime(const TSetTime& Value) const { Value.Write(FData + 2); }

protected:
    uint16_t U16(int Offset) const { return rtl::GetU16(FData + Offset); }
    void PutU16(int Offset, uint16_t Value) const { rtl::PutU16(FData + Offset, Value); }

    uint8_t* FData = nullptr;
};

// Slot 0 of every page: the state at the start of the page.
class TDirectorySet : public TAnySet {
public:
    constexpr TDirectorySet() = default;
    constexpr explicit TDirectorySet(TAnySet ASet) : TAnySet(ASet.Data()) {}

    uint16_t LastLabel() const { return U16(8); }
    uint16_t LastLabelPage16() const { return U16(10); }
    uint16_t LastPCTD() const { return U16(12); }
    uint16_t LastPCTA() const { return U16(14); }
    int32_t LastTRIndex() const { return rtl::GetI32(FData + 16); }
    uint16_t ParUpdNo() const { return U16(20); }
    uint32_t LastLabelPage() const { return rtl::GetU32(FData + 22); }

    void SetLastLabel(uint16_t v) const { PutU16(8, v); }
    void SetLastLabelPage16(uint16_t v) const { PutU16(10, v); }
    void SetLastPCTD(uint16_t v) const { PutU16(12, v); }
    void SetLastPCTA(uint16_t v) const { PutU16(14, v); }
    void SetLastTRIndex(int32_t v) const { rtl::PutI32(FData + 16, v); }
    void SetParUpdNo(uint16_t v) const { PutU16(20, v); }
    void SetLastLabelPage(uint32_t v) const { rtl::PutU32(FData + 22, v); }
};

// Kennung 4; Channel is the logical AE channel. Only the low 32 bits of the
// time are stored.
class THitSet : public TAnySet {
public:
    constexpr THitSet() = default;
    constexpr explicit THitSet(TAnySet ASet) : TAnySet(ASet.Data()) {}

    THitFlags EventStatus() const { return THitFlags(U16(6)); }
    uint8_t Threshold() const { return FData[8]; }
    uint8_t Amplitude() const { return FData[9]; }
    uint16_t RiseTime() const { return U16(10); }
    uint16_t Duration() const { return U16(12); }
    uint16_t XdBRiseTime() const { return U16(14); }
    uint16_t XdBDuration() const { return U16(16); }
    uint16_t Energy() const { return U16(18); }
    uint16_t RMS() const { return U16(20); }
    uint16_t Counts() const { return U16(22); }
    // Low 16 bits of the transient-record index; 0 when the hit has none.
    uint16_t TRIndexLo() const { return U16(24); }
    uint16_t CascadedCounts() const { return U16(26); }
    uint16_t CascadedEnergy() const { return U16(28); }
    uint16_t CascadedHits() const { return U16(30); }

    void SetTRIndexLo(uint16_t v) const { PutU16(24, v); }
};

// Kennung 3; Channel is the logical AE channel; the low 32 bits of the time.
class TStatusSet : public TAnySet {
public:
    constexpr TStatusSet() = default;
    constexpr explicit TStatusSet(TAnySet ASet) : TAnySet(ASet.Data()) {}

    TStatusFlags EventStatus() const { return TStatusFlags(U16(6)); }
    uint8_t Threshold() const { return FData[8]; }
    uint8_t MinToNextHi() const { return FData[10]; }
    uint8_t MaxToNextHi() const { return FData[11]; }
    uint16_t DPSets() const { return U16(14); }
    uint8_t MinToTOV() const { return FData[16]; }
    uint8_t MaxToTOV() const { return FData[17]; }
    uint8_t MinSortDelay() const { return FData[18]; }
    uint8_t MaxSortDelay() const { return FData[19]; }
    uint16_t RMS() const { return U16(20); }
    uint16_t ENYS() const { return U16(22); }
    uint16_t TRSIndexLo() const { return U16(24); }
};

// Kennung 2: readings of the parametric inputs with the full 48-bit time.
class TParametricSet : public TAnySet {
public:
    static constexpr int PaxCount = 8;

    constexpr TParametricSet() = default;
    constexpr explicit TParametricSet(TAnySet ASet) : TAnySet(ASet.Data()) {}

    TStatusFlags Status() const { return TStatusFlags(U16(8)); }
    uint16_t PCTD() const { return U16(10); } // digital counter
    uint16_t PCTA() const { return U16(12); } // analogue counter
    uint16_t MarkBCD() const { return U16(14); }
    // Raw reading of parametric input Index (0..7); 0 outside.
    int16_t PAx(int Index) const {
        return Index >= 0 && Index < PaxCount ? rtl::GetI16(FData + 16 + 2 * Index) : 0;
    }
};

// Kennung 0, Channel 1: a user label; carries no time.
class TLabelSet : public TAnySet {
public:
    static constexpr int TextBytes = 27; // of the 28-byte LabelCharX field

    constexpr TLabelSet() = default;
    constexpr explicit TLabelSet(TAnySet ASet) : TAnySet(ASet.Data()) {}

    uint16_t LabelNo() const { return U16(2); }
    const uint8_t* LabelCharX() const { return FData + 4; }
    // The first 27 bytes of LabelCharX as a zero-terminated UTF-8 field (ANSI
    // when they are not valid UTF-8).
    QString LabelText() const;
};

// Kennung 0, Channel 3: the calendar date and time of the label before it.
class TDateTimeSet : public TAnySet {
public:
    constexpr TDateTimeSet() = default;
    constexpr explicit TDateTimeSet(TAnySet ASet) : TAnySet(ASet.Data()) {}

    uint16_t Year() const { return U16(8); }
    uint8_t Month() const { return FData[10]; }
    uint8_t Day() const { return FData[11]; }
    uint8_t Hour() const { return FData[12]; }
    uint8_t Min() const { return FData[13]; }
    uint8_t Sec() const { return FData[14]; }
};

// The kind of a set from its Channel and Kennung; dsNone for no set. Read for
// every set of a walk, so it decides by arithmetic and a small table.
inline TPrimarySets GetTypeOfSet(const TAnySet& ADataSet) {
    static constexpr TPrimarySets kSpecialKinds[] = {dsDirectory, dsLabel, dsDummy, dsDateTime,
                                                     dsUnknown};
    if (ADataSet.IsNull())
        return dsNone;
    const uint8_t kennung = ADataSet.Kennung();
    if (kennung == kKennungSpecial)
        return kSpecialKinds[ADataSet.Channel() < 4 ? ADataSet.Channel() : 4];
    // Kennung 1..4: attention, parametric, status, hit, in this order.
    return kennung <= kKennungHit ? TPrimarySets(dsAttention + kennung - 1) : dsUnknown;
}
static_assert(dsParametric == dsAttention + 1 && dsStatus == dsAttention + 2 &&
              dsHit == dsAttention + 3);

} // namespace korvex
