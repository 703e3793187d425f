#pragma once

// Small records and enumerations of the acquisition parameters.

#include <QString>

#include <cstdint>

namespace korvex {

// Trigger mode of a channel's transient recorder (16 values, stored in a byte).
enum TTrigger : uint8_t {
    tmNormal,
    tmMaster,
    tmSlave,
    tmPool,
    tmGuardnD,
    tmGuardpD,
    tmSubSequent,
    tmno7,
    tmExtFallingEdge,
    tmExtRisingEdge,
    tmno10,
    tmno11,
    tmno12,
    tmno13,
    tmno14,
    tmUnused
};

enum TTRTriggerGroup : uint8_t { tgNormal, tgGuard, tgExternal };

enum TTRAcqMode : uint8_t { traAEOnly, traAETR, traTROnly };

enum TMasterSlave : uint8_t { msUndefined, msMaster, msSlave };

// Display texts: the first four trigger modes, the trigger groupings (two sets of
// captions) and the master/slave role. Out-of-range values give an empty text.
QString TriggerModeText(TTrigger AValue);
QString TriggerGroupText(int AIndex); // "Normal", "Protected", "Guard -D", "Guard +D", "Subsequent"
QString TriggerGroupExtText(int AIndex); // "Normal", "Extern-Lo", "Extern-Hi"
QString MasterSlaveText(TMasterSlave AValue);

// Start of an acquisition (14 bytes in files: seven unsigned 16-bit values).
struct TTimeRecord {
    uint16_t Year = 0;
    uint16_t Month = 0;
    uint16_t Day = 0;
    uint16_t Hour = 0;
    uint16_t Min = 0;
    uint16_t Sec = 0;
    uint16_t MSec = 0;

    bool operator==(const TTimeRecord&) const = default;
};

// Start values of a recording on the newer hardware. StartTime is the 48-bit set
// time in ticks of the base clock, held in 64 bits.
struct TStartParameterQ5 {
    int64_t StartTime = 0;
    uint16_t PCTA = 0;
    uint16_t PCTD = 0;
    bool UpdateTime = false;
};

} // namespace korvex
