#pragma once

// The texts of the verification: version words, verdicts, yes/no cells of
// the configuration, file extensions and the user's login name.

#include "apps/verification/analysis/verify_types.h"

#include <QString>

#include <cstdint>

namespace korvex {

// "%2.2x.%2.2x" of the high and the low byte: 1 gives "00.01".
QString FormatVersionWord(uint16_t V);
// The version-mismatch message, or empty for version 1.
QString StimulatorVersionMessage(uint16_t Version);
// What a field, cell or summary value of a step or test that was not
// measured says.
inline const QString NotAvailableText = QStringLiteral("n/a");
// "not tested", "failed" or "passed".
QString VerdictText(TTestResult R);
// "Y", "Yes", "N", "No" (any case) and numbers (0 false); false when none.
bool TryTextToBool(const QString& AText, bool& AValue);
// The user's login name.
QString LoginUserName();

} // namespace korvex
