#include "tests/support/prirecords/set_records.h"

#include "platform/rtl/binary.h"

#include <algorithm>

namespace korvex::test {

TSetRecord HitRecord(uint8_t channel, uint32_t timeLow, const TPriHitFields& f,
                     uint16_t trIndexLo) {
    TSetRecord r{};
    r[0] = channel;
    r[1] = 4;
    rtl::PutU32(&r[2], timeLow);
    rtl::PutU16(&r[6], f.EventStatus);
    r[8] = f.Threshold;
    r[9] = f.Amplitude;
    const uint16_t words[] = {
        f.RiseTime, f.Duration, f.XdBRiseTime,    f.XdBDuration,    f.Energy,      f.RMS,
        f.Counts,   trIndexLo,  f.CascadedCounts, f.CascadedEnergy, f.CascadedHits};
    for (size_t i = 0; i < std::size(words); ++i)
        rtl::PutU16(&r[10 + 2 * i], words[i]);
    return r;
}

TSetRecord StatusRecord(uint8_t channel, uint32_t timeLow, const TStatusFields& f) {
    TSetRecord r{};
    r[0] = channel;
    r[1] = 3;
    rtl::PutU32(&r[2], timeLow);
    rtl::PutU16(&r[6], f.EventStatus);
    r[8] = f.Threshold;
    rtl::PutU16(&r[20], f.RMS);
    rtl::PutU16(&r[22], f.ENYS);
    rtl::PutU16(&r[24], f.TRSIndexLo);
    return r;
}

TSetRecord ParametricRecord(int64_t time, uint16_t status, uint16_t pctd, uint16_t pcta,
                            const std::array<int16_t, 8>& readings) {
    TSetRecord r{};
    r[0] = 0;
    r[1] = 2;
    for (int i = 0; i < 6; ++i)
        r[size_t(2 + i)] = uint8_t(uint64_t(time) >> (8 * i));
    rtl::PutU16(&r[8], status);
    rtl::PutU16(&r[10], pctd);
    rtl::PutU16(&r[12], pcta);
    for (size_t i = 0; i < 8; ++i)
        rtl::PutI16(&r[16 + 2 * i], readings[i]);
    return r;
}

TSetRecord LabelRecord(uint16_t labelNo, const QByteArray& text) {
    TSetRecord r{};
    r[0] = 1;
    r[1] = 0;
    rtl::PutU16(&r[2], labelNo);
    std::copy_n(text.constData(), std::min<qsizetype>(text.size(), 27), &r[4]);
    return r;
}

TSetRecord DateTimeRecord(const TPriDate& d) {
    TSetRecord r{};
    r[0] = 3;
    r[1] = 0;
    rtl::PutU16(&r[8], d.Year);
    r[10] = d.Month;
    r[11] = d.Day;
    r[12] = d.Hour;
    r[13] = d.Min;
    r[14] = d.Sec;
    return r;
}

} // namespace korvex::test
