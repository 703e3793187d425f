#pragma once

// Opens a TRA file of either hardware generation for reading.

#include "tra/files/tr_basic_file.h"

#include <QString>

#include <memory>

namespace korvex {

// The file object, open for reading, of the generation whose header the file
// carries; nullptr when it is neither's, with Exists telling a missing file
// from an unreadable or foreign one.
std::unique_ptr<TTRBasicFile> OpenTransientFile(const QString& AFileName, bool& Exists);

} // namespace korvex
