#include "tests/support/prirecords/parameter_records_fixture.h"

#include "platform/rtl/binary.h"

#include <QFile>

namespace korvex::test {

namespace {

std::vector<uint8_t> Filled(size_t size, bool pattern, uint8_t seed) {
    std::vector<uint8_t> bytes(size, 0);
    if (pattern)
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 37 + seed);
    return bytes;
}

bool Patch(QFile& file, int64_t offset, const std::vector<uint8_t>& bytes) {
    return file.seek(offset) && file.write(reinterpret_cast<const char*>(bytes.data()),
                                           qint64(bytes.size())) == qint64(bytes.size());
}

} // namespace

std::vector<uint8_t> GainRecordBytes(const TParameterRecordsFixture& f) {
    std::vector<uint8_t> b = Filled(512, f.PatternFill, 11);
    for (size_t c = 0; c < 32; ++c) {
        const TGainFixtureChannel& ch = f.Channels[c];
        rtl::PutF32(&b[4 * c], ch.Gain);
        b[128 + c] = ch.Flag;
        b[160 + c] = ch.GainCode;
        b[192 + c] = ch.Threshold;
        b[224 + c] = ch.TrigSel;
        rtl::PutI16(&b[256 + 2 * c], ch.NoiseRatio);
    }
    return b;
}

std::vector<uint8_t> TimeParRecordBytes(const TParameterRecordsFixture& f) {
    std::vector<uint8_t> b = Filled(147, f.PatternFill, 5);
    rtl::PutI16(&b[4], f.HwRearm);
    rtl::PutI16(&b[6], f.SwRearm);
    b[9] = f.SpecMode;
    rtl::PutI16(&b[10], f.StatusIv);
    rtl::PutI16(&b[12], f.DurDiscr);
    rtl::PutI16(&b[40], f.ParIv);
    rtl::PutI16(&b[44], f.RecCtlLow);
    rtl::PutI16(&b[46], f.RecCtlHigh);
    rtl::PutI16(&b[50], f.TriggerLev);
    rtl::PutI16(&b[52], f.Hysteres);
    rtl::PutU16(&b[54], f.ControlFlags);
    return b;
}

std::vector<uint8_t> ParCvuRecordBytes(const TParameterRecordsFixture& f) {
    std::vector<uint8_t> b(80, 0);
    for (size_t p = 0; p < 8; ++p) {
        rtl::PutI16(&b[2 * p], f.PaxOffset[p]);
        rtl::PutF32(&b[16 + 4 * p], f.PaxFactor[p]);
        for (qsizetype k = 0; k < 4 && k < f.PaxUnit[p].size(); ++k)
            b[48 + 4 * p + size_t(k)] = uint8_t(f.PaxUnit[p][k]);
    }
    return b;
}

bool WriteParameterRecords(const QString& path, const TParameterRecordsFixture& f) {
    QFile file(path);
    const bool exists = file.exists();
    if (!file.open(QIODevice::ReadWrite))
        return false;
    if (!exists && !file.resize(FixtureParameterAreaSize))
        return false;
    return Patch(file, FixtureGainRecPos, GainRecordBytes(f)) &&
           Patch(file, FixtureTimeParRecPos, TimeParRecordBytes(f)) &&
           Patch(file, FixtureParCvuPos, ParCvuRecordBytes(f));
}

} // namespace korvex::test
