#include "lib/sources/primary_recording.h"

#include "lib/files/file.h"
#include "lib/pri/file/primary_file_set.h"
#include "platform/rtl/binary.h"

#include <algorithm>

namespace korvex {

namespace {

constexpr int kKennungAt = 1; // the set's kind
constexpr int kPctdAt = 10;   // u16 of a parametric set: the digital counter

} // namespace

QByteArray PrimaryHeaderIdentity(const TPrimaryFileHeader& AHeader) {
    QByteArray id(9, '\0');
    auto* p = reinterpret_cast<uint8_t*>(id.data());
    rtl::PutU16(p, AHeader.Format);
    rtl::PutU16(p + 2, AHeader.ParameterOffset);
    rtl::PutU8(p + 4, AHeader.Hardware);
    rtl::PutU32(p + 5, AHeader.FileTag);
    return id;
}

int64_t PrimarySetsCounted(const TPrimaryFileHeader& AHeader) {
    const uint32_t lastPage =
        Saturated16(AHeader.LastPage) != AHeader.LastPage16 ? AHeader.LastPage16 : AHeader.LastPage;
    return int64_t(lastPage) * TPrimaryFilePage::SetsPerPage +
           (int64_t(AHeader.LastSetWordIndex) + 15) / 16;
}

int64_t PrimarySetPosition(int64_t ASetNo) {
    return TPrimaryFilePage::DataStart + (ASetNo - 1) * TAnySet::Size;
}

QByteArray PrimaryFirstSetInFile(TFile& AFile, int64_t ASetsOnFile) {
    QByteArray first;
    if (ASetsOnFile < 2)
        return first;
    first.resize(TAnySet::Size);
    if (!AFile.ReadAt(PrimarySetPosition(2), first.data(), TAnySet::Size))
        return QByteArray();
    if (uint8_t(first[kKennungAt]) == kKennungParametric)
        first[kPctdAt] = first[kPctdAt + 1] = '\0';
    return first;
}

TRecordingIdentity PrimaryRecordingIdentity(TPrimaryFileSet& AFile) {
    TRecordingIdentity id;
    id.Header = PrimaryHeaderIdentity(AFile.Header());
    id.FirstSet = PrimaryFirstSetInFile(AFile, AFile.SetsOnFile());
    return id;
}

bool PrimaryRecordingInFile(TFile& AFile, TRecordingIdentity& ANow, int64_t* ASetsCounted) {
    uint8_t raw[TPrimaryFileHeader::Size] = {};
    if (!AFile.ReadAt(0, raw, sizeof raw))
        return false;
    const TPrimaryFileHeader header = TPrimaryFileHeader::Read(raw);
    const int64_t sets = PrimarySetsCounted(header);
    if (ASetsCounted)
        *ASetsCounted = sets;
    ANow.Header = PrimaryHeaderIdentity(header);
    ANow.FirstSet = PrimaryFirstSetInFile(AFile, std::min<int64_t>(sets, 2));
    return true;
}

bool PrimarySetWrittenBehind(TFile& AFile, int64_t ASetsCounted) {
    int64_t next = std::max<int64_t>(ASetsCounted, 0) + 1;
    uint8_t set[TAnySet::Size] = {};
    if ((next - 1) % TPrimaryFilePage::SetsPerPage == 0) {
        if (!AFile.ReadAt(PrimarySetPosition(next), set, sizeof set) ||
            TAnySet(set).FirstWord() != 0)
            return false;
        ++next;
    }
    if (!AFile.ReadAt(PrimarySetPosition(next), set, sizeof set))
        return false;
    const TPrimarySets kind = GetTypeOfSet(TAnySet(set));
    return kind != dsDirectory && kind != dsUnknown && kind != dsNone;
}

} // namespace korvex
