#pragma once

// The INI file of the whole suite: "korvex.ini" in the folder "Korvex Tamlin"
// of the user's application-data folder ($XDG_CONFIG_HOME).

#include "platform/ini/ini_file.h"

#include <utility>
#include <vector>

namespace korvex {

class TKorvexIniFile : public TIniFile {
public:
    TKorvexIniFile();

    // The file's path, worked out on first use in a run (creating the folder
    // when it is missing) and kept for the rest of the run.
    static QString IniFilePath();
};

// Writes the (key, value) pairs into ASection of the suite's INI file. Empty
// when they were stored; else the text for the user with the reason (a value
// that the file cannot hold, such as a name with a line break, or a file that
// cannot be written). Never raises.
QString StoreIniStrings(const QString& ASection,
                        const std::vector<std::pair<QString, QString>>& AValues);

} // namespace korvex
