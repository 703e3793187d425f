#pragma once

// The settings of a driven run: while it lives, the program's settings and
// summary files (XDG_CONFIG_HOME), its data and cache folders (XDG_DATA_HOME,
// XDG_CACHE_HOME) lie in a temporary folder of its own, never the user's.
// Made before the QApplication, so that Qt reads the folders from it.

#include <QTemporaryDir>

namespace korvex::test {

class TDriveSettings {
public:
    TDriveSettings();
    // False (with a message of Tool on standard error) when the temporary
    // folder could not be made; the driver then stops before it runs.
    bool Valid(const char* Tool) const;

private:
    QTemporaryDir FFolder;
};

} // namespace korvex::test
