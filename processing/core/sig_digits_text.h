#pragma once

// Number texts with a budget of significant digits, as the settings dialogs show
// their time fields: 2.0 gives "2", 0.25 gives "0.25", 12345678 gives "1.235e+7"
// with 7 digits. The user's decimal separator is used.

#include <QString>

namespace korvex {

// Removes trailing "0" characters after the decimal separator and then a trailing
// separator, when the text holds the separator after its first character.
QString StripTrailingZeros(const QString& AText);
// "0" for 0; fixed with Digits minus the integer digits as decimals (one digit less
// for a negative value), trailing zeros stripped; else "0.000e+0".
QString SigDigitsText(long double AValue, int Digits);
inline QString SigDigitsText7(long double AValue) {
    return SigDigitsText(AValue, 7);
}

} // namespace korvex
