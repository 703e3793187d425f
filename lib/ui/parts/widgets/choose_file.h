#pragma once

// The open dialog of the programs' file choices: one existing file.

#include <QString>

class QWidget;

namespace korvex {

// The programs' data folder, where their open dialogs start when no folder was
// stored yet: ~/korvex/gstarted (it need not exist).
QString DefaultDataFolder();

// The folder itself when it exists, else its nearest parent folder that
// exists (a file on the way does not count); empty for an empty Folder (the
// dialog's own start).
QString NearestExistingFolder(const QString& Folder);

// Runs the open dialog modally over Parent with Title, the nearest existing
// folder of InitialDir, Filter and DefaultSuffix (added to a name typed without
// one); StartFile is chosen in it when not empty. The chosen file, or empty
// when cancelled.
QString ChooseExistingFile(QWidget* Parent, const QString& Title, const QString& InitialDir,
                           const QString& Filter, const QString& DefaultSuffix,
                           const QString& StartFile = QString());

} // namespace korvex
