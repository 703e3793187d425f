#pragma once

// The texts of the verification: version words, verdicts, yes/no cells of
// the configuration, file extensions and the user's login name.

#include "apps/verification/analysis/verify_types.h"

#include <QString>

#include <QList>
#include <QStringList>

#include <cstdint>
#include <span>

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
// What a test that could not be evaluated lacks: "no frequency measured".
QString EvaluationGapText(TEvaluationGap AGap);
// The overall result of tests 1 to N (AResults[0] is test 1): "All tests
// passed"; "At least 1 test failed" only when one failed; else which were not
// run: "Not all tests were run: test 7 not tested", "... tests 3 to 6 not
// tested".
QString OverallResultText(std::span<const TTestResult> AResults);
// Runs of consecutive numbers, ascending: "7", "3 to 6", "1, 3 to 5 and 7".
QString NumberRunsText(const QList<int>& ANumbers);
// Items as a list in a sentence: "a", "a and b", "a, b and c".
QString ListText(QStringList AItems);
// "Y", "Yes", "N", "No" (any case) and numbers (0 false); false when none.
bool TryTextToBool(const QString& AText, bool& AValue);
// The user's login name.
QString LoginUserName();

} // namespace korvex
