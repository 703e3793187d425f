#pragma once

// A save of settings into the suite's INI file, told to the user when it
// could not be made.

#include <QString>

#include <utility>
#include <vector>

class QWidget;

namespace korvex {

// Stores the (key, value) pairs into Section of korvex.ini (StoreIniStrings).
// A save that fails is told in an error box over Parent, each time, with its
// reason; a korvex.ini of another user, which no save of the run can change,
// is told once in the run, in a warning, as the registry's missing write
// right is. True when the values were stored.
bool StoreIniStringsOrTell(const QString& Section,
                           const std::vector<std::pair<QString, QString>>& Values, QWidget* Parent);

} // namespace korvex
