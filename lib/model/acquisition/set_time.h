#pragma once

// The 48-bit set time of the acquisition hardware and the pairing of a set time
// with a calendar time. The PRI files store set times (their header, sets and
// labels); a parameter set keeps the pairing taken from the last dated label of
// its recording.

#include "platform/rtl/binary.h"
#include "platform/rtl/datetime.h"

#include <cstdint>

namespace korvex {

// A set time: Low, Mid and High words; Low and Mid together are the 32-bit
// LowMid. The full time is High × 2^32 + LowMid ticks of the sample clock.
struct TSetTime {
    uint16_t Low = 0;
    uint16_t Mid = 0;
    uint16_t High = 0;

    uint32_t LowMid() const { return uint32_t(Low) | (uint32_t(Mid) << 16); }
    void SetLowMid(uint32_t Value) {
        Low = uint16_t(Value);
        Mid = uint16_t(Value >> 16);
    }
    // High × 2^32 + LowMid, below 2^48.
    int64_t Time() const { return (int64_t(High) << 32) | int64_t(LowMid()); }
    static TSetTime FromTime(int64_t Ticks) {
        TSetTime t;
        t.Low = uint16_t(Ticks);
        t.Mid = uint16_t(Ticks >> 16);
        t.High = uint16_t(Ticks >> 32);
        return t;
    }

    // Six bytes, little-endian words Low, Mid, High.
    static TSetTime Read(const uint8_t* P) {
        TSetTime t;
        t.Low = rtl::GetU16(P);
        t.Mid = rtl::GetU16(P + 2);
        t.High = rtl::GetU16(P + 4);
        return t;
    }
    void Write(uint8_t* P) const {
        rtl::PutU16(P, Low);
        rtl::PutU16(P + 2, Mid);
        rtl::PutU16(P + 4, High);
    }

    bool operator==(const TSetTime&) const = default;
};

// A set time overlaid with an Int64: the low six bytes are the TSetTime, the
// two above them are carried as they are.
struct TPrimaryTime {
    int64_t Time = 0;

    TSetTime SetTime() const { return TSetTime::FromTime(Time); }
    void SetSetTime(const TSetTime& Value) {
        Time = int64_t((uint64_t(Time) & 0xFFFF000000000000ull) | uint64_t(Value.Time()));
    }
};

// The calendar time of a label and the set time it belongs to.
struct TPRITimeSync {
    bool Valid = false;
    rtl::TDateTime DateTime = 0;
    TPrimaryTime PRITime;
};

} // namespace korvex
