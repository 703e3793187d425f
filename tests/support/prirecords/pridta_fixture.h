#pragma once

// The companion INI file F.pridta of a PRI file F: section "ReplaceAttr" with the
// keys "FileTag" and "IFreq_Against_RiseXdB", lines ending in CR LF.

#include <QString>

#include <cstdint>

namespace korvex::test {

bool WritePriDtaFixture(const QString& path, int32_t fileTag, int ifreqAgainstRiseXdB);

} // namespace korvex::test
