#pragma once

// Helpers of the PRI reader tests: reading a file back in the line form of the
// fixture writer's manifest.

#include "lib/pri/file/primary_file_set.h"
#include "tests/support/pri/pri_fixture_writer.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace korvex::test {

// The reader's lines for the sets the manifest names: along runs of
// consecutive numbers with GetNextSet, across gaps with GetSet. A set that
// cannot be fetched gives a line "N<TAB>missing".
QStringList ReadSetLines(TPrimaryFileSet& file, const std::vector<TPriManifestEntry>& manifest);
// The label list after CreateLabelList, one line per entry.
QStringList ReadLabelLines(TPrimaryFileSet& file);

// The raw bytes of the file at an offset as one little-endian word.
uint16_t FileU16(const QString& path, int64_t offset);
uint32_t FileU32(const QString& path, int64_t offset);

// Byte position of page n and of set number n.
inline int64_t PagePos(int64_t page) {
    return 20480 + 8192 * page;
}
inline int64_t SetPos(int64_t setNo) {
    return 20480 + 32 * (setNo - 1);
}

} // namespace korvex::test
