#pragma once

// Small file helpers of the record fixtures.

#include <QString>

#include <cstdint>
#include <vector>

namespace korvex::test {

// Writes the bytes as the whole file; false on an I/O failure.
bool WriteRecordFile(const QString& path, const std::vector<uint8_t>& bytes);
// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadRecordFile(const QString& path);

} // namespace korvex::test
