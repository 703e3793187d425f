#pragma once

// Nice label steps (1, 2 or 5 times a power of ten, or whole seconds, minutes
// and hours for time axes), snapping to multiples of a step with a tolerance of
// 0.001 step, and the search for a step that gives a wanted number of labels.
// Values are single precision; intermediate results are formed in double.

#include <QString>

#include <cstdint>

namespace korvex {

// X mapped to 1, 2, 5 or 10 times a power of ten. With Nearest the nearest of
// them, else the next one up (1 only for exactly 1). A non-finite or
// non-positive X is returned as it is.
float NiceStep(bool Nearest, float X);
// The largest entry of the time step table not above X (1 below 1 s); from an
// hour on, nice multiples of an hour.
float NiceTimeStep(float X);
// The minor tick step belonging to the time label step X.
float TimeTickStep(float X);
// The largest power of ten not above X.
float PowerOfTenBelow(float X);

// The nearest multiple of Step not above (not below) Value; a value within
// 0.001 step of a multiple counts as on it. A step of 0 returns Value.
float FloorToStep(float Value, float Step);
float CeilToStep(float Value, float Step);

// A label step for Lo..Hi and the first and last label inside the range; true
// when the number of steps lies between half and one and a half NoOfLabels.
// A NaN bound returns false without setting anything; a range or step that
// cannot be computed returns false with the whole range as one step.
bool CalcNiceAxisRange(std::uint16_t NoOfLabels, float& FirstLabel, float& LastLabel, float Lo,
                       float Hi, float& Step, bool TimeSteps, bool IntegerSteps);

// The text of a number label: Value divided by 10^Exponent, fixed-point with
// 7 significant digits and Digits decimals, "." as decimal separator, zero
// decimals cut, and "E<Exponent>" appended when something was divided out.
void FormatAxisNumber(int Exponent, int Digits, QString& Text, float Value);
// Removes trailing zero decimals and a trailing "."; "-0" becomes "0".
void CutTrailingZeros(QString& Text);

// Trunc toward zero into 64 bits; false when X is not finite or out of range.
bool TruncToInt64(double X, std::int64_t& Result);
// X in single precision, limited to the largest finite float values (NaN stays).
float FiniteUserValue(double X);

} // namespace korvex
