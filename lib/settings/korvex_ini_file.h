#pragma once

// The INI file of the whole suite: "korvex.ini" in the folder "Korvex Tamlin"
// of the user's application-data folder ($XDG_CONFIG_HOME).

#include "platform/ini/ini_file.h"

#include <utility>
#include <vector>

namespace korvex {

// Its values are read from the file once per run (TIniReads::OncePerRun):
// what the user set is read when the program first asks, and what the
// program writes goes to the file at once. Values that another program
// changes while this one runs (the acquisition program's MessageCommunication
// keys) are read with TIniReads::EveryCall.
class TKorvexIniFile : public TIniFile {
public:
    explicit TKorvexIniFile(TIniReads AReads = TIniReads::OncePerRun);

    // The file's path, worked out on first use in a run (creating the folder
    // when it is missing) and kept for the rest of the run.
    static QString IniFilePath();
};

// Writes the (key, value) pairs into ASection of the suite's INI file. Empty
// when they were stored; else the text for the user with the reason (a value
// that the file cannot hold, such as a name with a line break, a file that
// cannot be written, or another user's file under the name: then AForeign,
// when given, is set). Never raises.
QString StoreIniStrings(const QString& ASection,
                        const std::vector<std::pair<QString, QString>>& AValues,
                        bool* AForeign = nullptr);

} // namespace korvex
