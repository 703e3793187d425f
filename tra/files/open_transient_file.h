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

// Why an existing file that OpenTransientFile refused could not be opened for
// reading: in use by another program (and what it does with the file), or the
// system's reason, both after the file name. Empty when the file opens (then
// it is no TRA file of either generation) or is missing.
QString TransientFileOpenRefusal(const QString& AFileName);

} // namespace korvex
