#include "tests/lib/pri/file/pri_test_util.h"

#include "platform/rtl/binary.h"
#include "tests/support/pri/pri_dump.h"

namespace korvex::test {

QStringList ReadSetLines(TPrimaryFileSet& file, const std::vector<TPriManifestEntry>& manifest) {
    QStringList lines;
    int64_t previous = -1;
    for (const TPriManifestEntry& e : manifest) {
        TAnySet set;
        const bool ok =
            e.SetNo == previous + 1 ? file.GetNextSet(set) : file.GetSet(int32_t(e.SetNo), set);
        if (ok && file.CurrentSetNo() == e.SetNo)
            lines << PriDumpSetLine(file, set, int32_t(e.SetNo));
        else
            lines << QString::number(e.SetNo) + "\tmissing";
        previous = e.SetNo;
    }
    return lines;
}

QStringList ReadLabelLines(TPrimaryFileSet& file) {
    QStringList lines;
    for (int i = 1; i <= file.LabelCount(); ++i)
        lines << PriDumpLabelLine(*file.Labels(i));
    return lines;
}

uint16_t FileU16(const QString& path, int64_t offset) {
    const std::vector<uint8_t> b = ReadFileBytes(path, offset, 2);
    return b.size() == 2 ? rtl::GetU16(b.data()) : 0xDEAD;
}

uint32_t FileU32(const QString& path, int64_t offset) {
    const std::vector<uint8_t> b = ReadFileBytes(path, offset, 4);
    return b.size() == 4 ? rtl::GetU32(b.data()) : 0xDEADBEEF;
}

} // namespace korvex::test
