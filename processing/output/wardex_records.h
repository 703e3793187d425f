#pragma once

// The records of the converter: one output record per hit or event, and the
// settings of a conversion.

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvex {

// One output record. Time, energy and amplitude are wider than the columns of
// the older converter so that no value is ever written wrapped: energies of the
// older generation pass 2^32 for many real hits, the newer generation gives
// amplitudes below 0 dB on high-gain channels, and a time too large for the
// header is refused by the writer, not cut.
struct TWARDEXSet {
    uint64_t Time = 0;     // ms, truncated
    uint32_t Channel = 0;  // rounded
    uint32_t Duration = 0; // us, rounded
    uint64_t SigStren = 0; // energy units, rounded
    int32_t Amplitude = 0; // dB, rounded (below 0 dB kept negative)
    QString ALabel;        // left empty
};

struct TWardexConvInfo {
    float EnergyFactor = 1.0f; // energy units per nVs ("MONPAC - EU/nVs")
    int32_t SplitChannel = 48; // channels per file, at least 2
    QString DateString;        // today's date in the long date format by default
    QString TestTitle;
    QString SensLocFile; // GEOMFILE; no control sets it
    QString TankCarID;   // not used
};

// Today's date in the user's long date format.
QString DefaultDateString();
// The settings of a new window: energy factor 1, split 48, today's date.
TWardexConvInfo DefaultWardexConvInfo();

// The header holds texts between double quotes, one per line: a text with a
// line break or a double quote would break its 34 lines. Empty when all texts
// of Info fit, else the refusal in the program's words.
// Also refused: a character that Windows-1252, the file's code page, cannot
// hold (it would become "?").
QString CheckHeaderTexts(const TWardexConvInfo& Info);
// The refusal of a header text Text (its name in the message Name) that holds
// characters outside Windows-1252; empty when it has none.
QString CheckAnsiText(const QString& Text, const QString& Name);

// Rounding of an attribute value into a column: to the nearest integer, halves
// to even; false for a value that is not finite. Values outside the column's
// range are held at its ends. Energies are rounded in double precision: they
// stay far below 2^53, where a double holds every whole number.
// (Defined here: the converter rounds five values of every hit.)
template <typename T> bool RoundIntoColumn(double Value, T& Result) {
    if (!std::isfinite(Value))
        return false;
    const double r = std::nearbyint(Value);
    if (r <= double(std::numeric_limits<T>::min()))
        Result = std::numeric_limits<T>::min();
    else if (r >= double(std::numeric_limits<T>::max()))
        Result = std::numeric_limits<T>::max();
    else
        Result = T(r);
    return true;
}
inline bool RoundToU32(double Value, uint32_t& Result) {
    return RoundIntoColumn(Value, Result);
}
inline bool RoundToU64(double Value, uint64_t& Result) {
    return RoundIntoColumn(Value, Result);
}
inline bool RoundToI32(double Value, int32_t& Result) {
    return RoundIntoColumn(Value, Result);
}

} // namespace korvex
