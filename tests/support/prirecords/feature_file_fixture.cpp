#include "tests/support/prirecords/feature_file_fixture.h"

#include "platform/rtl/binary.h"
#include "tests/support/prirecords/record_files.h"

#include <algorithm>

namespace korvex::test {

std::vector<uint8_t> TrfFixtureBytes(const TTrfFixture& fixture) {
    const int32_t setsOnFile = fixture.SetsOnFile.value_or(int32_t(fixture.Sets.size()));
    const int32_t lastTR =
        fixture.LastTRIndex.value_or(fixture.Sets.empty() ? 0 : fixture.Sets.back().TRIndex);
    const int64_t size = fixture.FileSize.value_or(TrfSetOffset(int64_t(fixture.Sets.size()) + 1));
    std::vector<uint8_t> bytes(size_t(std::max<int64_t>(size, 512 + 82)), 0);
    uint8_t* h = bytes.data();
    std::copy_n(fixture.FileText.constData(), std::min<qsizetype>(fixture.FileText.size(), 128), h);
    rtl::PutU16(h + 128, fixture.Version);
    rtl::PutU16(h + 130, fixture.SetSize);
    rtl::PutU8(h + 132, fixture.NoOfFeatures);
    rtl::PutU8(h + 133, fixture.IsComplete);
    std::copy(fixture.Features.begin(), fixture.Features.end(), h + 134);
    rtl::PutI32(h + 150, lastTR);
    rtl::PutI32(h + 154, setsOnFile);
    for (size_t i = 0; i < fixture.Sets.size(); ++i) {
        const TTrfFixtureSet& set = fixture.Sets[i];
        uint8_t slot[82] = {};
        rtl::PutU8(slot + 0, set.Channel);
        rtl::PutI64(slot + 2, set.Time);
        rtl::PutI32(slot + 10, set.TRIndex);
        for (size_t k = 0; k < set.Features.size() && k < 16; ++k)
            rtl::PutF32(slot + 18 + 4 * k, set.Features[k]);
        const size_t at = size_t(TrfSetOffset(int64_t(i) + 1));
        const size_t n = std::min<size_t>(std::min<size_t>(fixture.SetSize, 82),
                                          bytes.size() > at ? bytes.size() - at : 0);
        std::copy_n(slot, n, bytes.data() + at);
    }
    bytes.resize(size_t(std::max<int64_t>(size, 0)));
    return bytes;
}

bool WriteTrfFixture(const QString& path, const TTrfFixture& fixture) {
    return WriteRecordFile(path, TrfFixtureBytes(fixture));
}

std::vector<TTrfFixtureSet> TrfSetsWithIndices(const std::vector<int32_t>& trIndices) {
    std::vector<TTrfFixtureSet> sets;
    for (int32_t tr : trIndices) {
        TTrfFixtureSet set;
        set.Channel = uint8_t(1 + tr % 4);
        set.Time = 1000 * int64_t(tr);
        set.TRIndex = tr;
        for (int k = 0; k < 7; ++k)
            set.Features.push_back(0.5f * float(tr) + float(k));
        sets.push_back(set);
    }
    return sets;
}

} // namespace korvex::test
