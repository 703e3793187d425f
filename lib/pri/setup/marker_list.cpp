#include "lib/pri/setup/marker_list.h"

#include "lib/files/file.h"
#include "lib/files/saved_size_check.h"
#include "platform/rtl/binary.h"

#include <algorithm>
#include <cstring>

namespace korvex {

namespace {

constexpr char BlockText[] = "CritMarkerList";
constexpr int BlockTextSize = 16;
constexpr uint16_t BlockVersion = 256;

} // namespace

TMarker* TMarkerList::Items(int AIndex) const {
    return (AIndex >= 0 && AIndex < Count()) ? FItems[size_t(AIndex)].get() : nullptr;
}

void TMarkerList::Sort() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& a, const auto& b) { return a->DataSetNo() < b->DataSetNo(); });
}

TMarker* TMarkerList::Add(std::unique_ptr<TMarker> AMarker, bool ASort) {
    TMarker* marker = AMarker.get();
    FItems.push_back(std::move(AMarker));
    if (ASort)
        Sort();
    return marker;
}

TMarker* TMarkerList::AddLabel(const QString& ACaption, int32_t ADataSetNo, bool ASort) {
    return Add(std::make_unique<TMarker>(mkLabel, QStringLiteral("L") + ACaption, ADataSetNo, true),
               ASort);
}

TMarker* TMarkerList::AddStartOfFile() {
    return Add(std::make_unique<TMarker>(mkStartOfFile, QStringLiteral("<Start of File>"), 1, true),
               true);
}

TMarker* TMarkerList::AddEndOfFile() {
    return Add(
        std::make_unique<TMarker>(mkEndOfFile, QStringLiteral("<End of File>"), LastSet, true),
        true);
}

TMarker* TMarkerList::AddDefaultMarker(int32_t ADataSetNo) {
    return Add(std::make_unique<TMarker>(
                   mkMarker, QStringLiteral("Marker at set: ") + QString::number(ADataSetNo),
                   ADataSetNo, false),
               true);
}

TMarker* TMarkerList::FindMarkerByDataSet(int32_t ADataSetNo) const {
    if (ADataSetNo < 1)
        return FItems.empty() ? nullptr : FItems.back().get();
    for (const auto& marker : FItems)
        if (marker->DataSetNo() == ADataSetNo)
            return marker.get();
    return nullptr;
}

void TMarkerList::SetCriteria(int32_t AStartSet, int32_t ATermSet) {
    FStartSet = AStartSet > 0 ? AStartSet : 1;
    FTermSet = ATermSet > 0 ? ATermSet : LastSet;
    FTermSet = std::max(FTermSet, FStartSet);
}

QString TMarkerList::GetDatasetText(int32_t ADataSet) const {
    if (const TMarker* marker = FindMarkerByDataSet(ADataSet))
        return QStringLiteral("Label ") + marker->Caption();
    return QStringLiteral("Data set ") + QString::number(ADataSet);
}

bool TMarkerList::Load(TFile& AFile) {
    Clear();
    const int64_t start = AFile.FilePos();
    uint8_t b[BlockSize] = {};
    if (!AFile.Read(b, BlockSize))
        return false;
    const int32_t totalSize = rtl::GetI32(b + 20);
    // The total size moves the file position on; one below the block's own size
    // would move it back into the block.
    const bool valid = std::memcmp(b, BlockText, sizeof(BlockText)) == 0 &&
                       rtl::GetU16(b + 16) == BlockVersion && rtl::GetU16(b + 18) == BlockSize &&
                       totalSize >= BlockSize;
    if (valid) {
        FStartSet = rtl::GetI32(b + 32);
        FTermSet = rtl::GetI32(b + 36);
    }
    const bool positioned = AFile.Seek(start + (valid ? int64_t(totalSize) : 0), soBeginning);
    return valid && positioned;
}

bool TMarkerList::Save(TFile& AFile) const {
    const int64_t start = AFile.FilePos();
    uint8_t b[BlockSize] = {};
    std::memcpy(b, BlockText, sizeof(BlockText) - 1);
    static_assert(sizeof(BlockText) <= BlockTextSize);
    rtl::PutU16(b + 16, BlockVersion);
    rtl::PutU16(b + 18, BlockSize);
    rtl::PutI32(b + 20, BlockSize);
    rtl::PutU16(b + 24, 128);
    rtl::PutI32(b + 32, FStartSet);
    rtl::PutI32(b + 36, FTermSet);
    return SavedSizeMatches(AFile, start, TotalSize(), AFile.Write(b, BlockSize));
}

} // namespace korvex
