#pragma once

// The INI file of the whole suite: "korvex.ini" in the folder "Korvex Tamlin"
// of the user's application-data folder ($XDG_CONFIG_HOME).

#include "platform/ini/ini_file.h"

namespace korvex {

class TKorvexIniFile : public TIniFile {
public:
    TKorvexIniFile();

    // The file's path, worked out on first use in a run (creating the folder
    // when it is missing) and kept for the rest of the run.
    static QString IniFilePath();
};

} // namespace korvex
