#pragma once

// The open dialog of the programs' file choices: one existing file.

#include <QString>

class QWidget;

namespace korvex {

// Runs the open dialog modally over Parent with Title, the folder InitialDir,
// Filter and DefaultSuffix (added to a name typed without one); StartFile is
// chosen in it when not empty. The chosen file, or empty when cancelled.
QString ChooseExistingFile(QWidget* Parent, const QString& Title, const QString& InitialDir,
                           const QString& Filter, const QString& DefaultSuffix,
                           const QString& StartFile = QString());

} // namespace korvex
