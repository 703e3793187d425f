#include "tests/support/tra/tra_fixture_writer.h"

#include "platform/rtl/binary.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace korvex::test {

namespace {

constexpr int kTov3FileHeader = 256;
constexpr int kTov3SetHeader = 32;
constexpr int kKrym4FileHeader = 1024;
constexpr int kKrym4SetHeader = 128;
const char kIdText[] = "Korvex Transient Recorder File\r\n\x1a";

QByteArray Tov3FileHeader(const TTraFixture& F, int32_t Sets) {
    QByteArray h(kTov3FileHeader, '\0');
    auto* p = reinterpret_cast<uint8_t*>(h.data());
    const bool oddSize = F.Fault == TTraFault::OddSetSize;
    rtl::PutI32(p + 0, F.Fault == TTraFault::NegativeSetCount ? -1 : Sets); // LastSet
    rtl::PutU16(p + 4, 3);                                                  // Formt
    rtl::PutU16(p + 6, kTov3FileHeader);                                    // FHSize
    rtl::PutU16(p + 8, F.Fault == TTraFault::SetHeaderSize128 ? 128 : kTov3SetHeader);
    rtl::PutI32(p + 10, 0);                                     // LastByte
    rtl::PutI32(p + 14, TraBytesPerSet(F) + (oddSize ? 1 : 0)); // SetSize
    rtl::PutU16(p + 18, 0);                                     // PreTrigger
    p[20] = F.Fault == TTraFault::SampleRateZero ? 0 : F.SampleRateCode;
    std::memcpy(p + 86, "fixture.pri", 11); // AEFile
    return h;
}

QByteArray Krym4FileHeader(const TTraFixture& F, int32_t Sets) {
    QByteArray h(kKrym4FileHeader, '\0');
    auto* p = reinterpret_cast<uint8_t*>(h.data());
    std::memcpy(p, kIdText, sizeof kIdText - 1);
    std::memcpy(p + 64, F.Comment.constData(), size_t(std::min<qsizetype>(F.Comment.size(), 255)));
    rtl::PutU16(p + 320, F.Fault == TTraFault::Version257 ? 257 : 256);
    rtl::PutU16(p + 322, kKrym4FileHeader);
    rtl::PutU16(p + 324, F.ParameterSize);
    rtl::PutU16(p + 330, kKrym4SetHeader);
    rtl::PutI32(p + 332, Sets);
    const uint32_t samples = F.Fault == TTraFault::TooManySamples
                                 ? uint32_t(TraBytesPerSet(F) / 2 + 1)
                                 : uint32_t(F.SamplesPerSet);
    rtl::PutU32(p + 336, samples);
    p[340] = F.Fault == TTraFault::SampleSize4 ? 4 : 2;
    p[341] = 16;
    for (int i = 0; i < 7; ++i)
        rtl::PutU16(p + 342 + 2 * i, F.TimeOfStart[size_t(i)]);
    rtl::PutI32(p + 356, F.Fault == TTraFault::SampleRateZero ? 0 : F.SampleRate);
    rtl::PutI32(p + 360, F.TimeBase);
    rtl::PutI32(p + 364, TraBytesPerSet(F));
    rtl::PutI32(p + 368, F.MaxSetsOnFile);
    rtl::PutU32(p + 372, F.FileTag);
    return h;
}

QByteArray FileHeader(const TTraFixture& F, int32_t Sets) {
    return F.Generation == TTraGeneration::Tov3 ? Tov3FileHeader(F, Sets)
                                                : Krym4FileHeader(F, Sets);
}

QByteArray SetHeader(const TTraFixture& F, const TTraFixtureSet& S) {
    QByteArray h(TraSetHeaderSize(F.Generation), '\0');
    auto* p = reinterpret_cast<uint8_t*>(h.data());
    if (F.Generation == TTraGeneration::Tov3) {
        p[0] = uint8_t(S.Channel);
        p[1] = F.SampleRateCode;
        rtl::PutU16(p + 2, uint16_t(S.PreTrigger));
        rtl::PutI64(p + 4, S.Time);
        rtl::PutI32(p + 12, S.TRIndex);
        rtl::PutU16(p + 18, S.InternTriggered ? 0x8000 : 0);
        p[20] = uint8_t(S.Threshold);
        p[21] = 0x55;                           // Amp, not interpreted
        rtl::PutU16(p + 26, 0x1234);            // Cts, not interpreted
        p[31] = uint8_t((S.GainStep << 4) | 3); // gain step, trigger bits
    } else {
        rtl::PutU16(p + 0, 1);
        rtl::PutU16(p + 2, S.Channel);
        rtl::PutU16(p + 4, S.InternTriggered ? 0x8000 : 0);
        p[7] = 2;
        rtl::PutI64(p + 8, S.Time);
        rtl::PutI32(p + 16, S.TRIndex);
        rtl::PutI32(p + 20, S.PreTrigger);
        rtl::PutU16(p + 24, 4321);
        rtl::PutU16(p + 26, S.Threshold);
        rtl::PutU16(p + 28, S.Threshold17);
        rtl::PutF32(p + 32, S.GainDB);
        rtl::PutF32(p + 36, 12.5f);
        rtl::PutI32(p + 84, 0x01020304); // PCTD, not interpreted
        rtl::PutI32(p + 88, 0x05060708); // PCTA, not interpreted
    }
    return h;
}

bool WriteAt(QFile& File, int64_t Position, const QByteArray& Bytes) {
    return File.seek(Position) && File.write(Bytes) == Bytes.size();
}

// The parameter block behind the file header of the current generation.
bool WriteParameterBlock(QFile& AFile, const TTraFixture& Fixture) {
    return Fixture.Generation != TTraGeneration::Krym4 ||
           WriteAt(AFile, kKrym4FileHeader, QByteArray(Fixture.ParameterSize, '\x5a'));
}

} // namespace

int32_t TraBytesPerSet(const TTraFixture& F) {
    return F.BytesPerSet > 0 ? F.BytesPerSet : 2 * F.SamplesPerSet;
}

int32_t TraSetHeaderSize(TTraGeneration Generation) {
    return Generation == TTraGeneration::Tov3 ? kTov3SetHeader : kKrym4SetHeader;
}

int TraIndexOffset(TTraGeneration Generation) {
    return Generation == TTraGeneration::Tov3 ? 12 : 16;
}

int64_t TraSetPosition(const TTraFixture& F, int64_t SetNo) {
    const int64_t start = F.Generation == TTraGeneration::Tov3
                              ? kTov3FileHeader
                              : int64_t(kKrym4FileHeader) + F.ParameterSize;
    return start + (SetNo - 1) * (int64_t(TraBytesPerSet(F)) + TraSetHeaderSize(F.Generation));
}

std::vector<int16_t> TraWaveSamples(const TTraWaveform& Wave, int32_t PreTrigger, int32_t Count) {
    std::vector<int16_t> samples(size_t(std::max(Count, 0)), 0);
    const double w = 2.0 * std::numbers::pi * Wave.Bin / std::max(Count, 1);
    for (int32_t k = 0; k < Count; ++k) {
        double v = 0;
        if (Wave.Kind == TTraWave::Sine)
            v = Wave.Amplitude * std::sin(w * k);
        else if (Wave.Kind == TTraWave::Burst && k >= PreTrigger)
            v = Wave.Amplitude * std::exp(-(k - PreTrigger) / Wave.Decay) *
                std::sin(w * (k - PreTrigger));
        samples[size_t(k)] = int16_t(std::clamp(std::lround(v), -32768L, 32767L));
    }
    return samples;
}

QByteArray TraSamplesBytes(const TTraFixture& F, const TTraFixtureSet& S) {
    // Only the samples' bytes: a set area larger than its samples is left
    // unwritten behind them (sparse in a file of huge sets).
    QByteArray bytes(std::min<int64_t>(TraBytesPerSet(F), 2 * int64_t(F.SamplesPerSet)), '\0');
    const std::vector<int16_t> samples =
        S.Samples.empty() ? TraWaveSamples(S.Wave, S.PreTrigger, F.SamplesPerSet) : S.Samples;
    const size_t count = std::min(samples.size(), size_t(bytes.size() / 2));
    for (size_t k = 0; k < count; ++k)
        rtl::PutI16(reinterpret_cast<uint8_t*>(bytes.data()) + 2 * k, samples[k]);
    return bytes;
}

bool WriteTraSetAt(const QString& Path, const TTraFixture& Fixture, int64_t SetNo,
                   const TTraFixtureSet& Set) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return WriteAt(file, TraSetPosition(Fixture, SetNo),
                   SetHeader(Fixture, Set) + TraSamplesBytes(Fixture, Set));
}

bool WriteTraFixture(const QString& Path, const TTraFixture& Fixture) {
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const int32_t sets = Fixture.HeaderSetCount.value_or(int32_t(Fixture.Sets.size()));
    QByteArray header = FileHeader(Fixture, sets);
    if (Fixture.Fault == TTraFault::ShortHeader)
        return file.write(header.left(header.size() / 2)) == header.size() / 2;
    if (!WriteAt(file, 0, header))
        return false;
    if (!WriteParameterBlock(file, Fixture))
        return false;
    for (size_t i = 0; i < Fixture.Sets.size(); ++i)
        if (!WriteAt(file, TraSetPosition(Fixture, int64_t(i) + 1),
                     SetHeader(Fixture, Fixture.Sets[i]) +
                         TraSamplesBytes(Fixture, Fixture.Sets[i])))
            return false;
    return true;
}

bool WriteLargeTraFixture(const QString& Path, const TTraFixture& Fixture, int64_t Count) {
    if (Fixture.Sets.empty() || Count < 0 || Count > std::numeric_limits<int32_t>::max())
        return false;
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !WriteAt(file, 0, FileHeader(Fixture, int32_t(Count))))
        return false;
    if (!WriteParameterBlock(file, Fixture))
        return false;
    std::vector<TTraFixtureSet> sets = Fixture.Sets;
    std::vector<QByteArray> samples;
    for (const TTraFixtureSet& set : sets) {
        samples.push_back(TraSamplesBytes(Fixture, set));
        samples.back().resize(TraBytesPerSet(Fixture), '\0');
    }
    constexpr qsizetype kBlock = 4 * 1024 * 1024;
    QByteArray block;
    block.reserve(kBlock + 2 * (TraBytesPerSet(Fixture) + kKrym4SetHeader));
    if (!file.seek(TraSetPosition(Fixture, 1)))
        return false;
    for (int64_t n = 1; n <= Count; ++n) {
        const size_t k = size_t((n - 1) % int64_t(sets.size()));
        sets[k].TRIndex = int32_t(n);
        sets[k].Time = 1000 * n;
        block += SetHeader(Fixture, sets[k]);
        block += samples[k];
        if (block.size() >= kBlock || n == Count) {
            if (file.write(block) != block.size())
                return false;
            block.resize(0); // keeps the capacity
        }
    }
    return file.flush();
}

bool AppendTraSets(const QString& Path, const TTraFixture& Layout,
                   const std::vector<TTraFixtureSet>& Sets) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const int countAt = Layout.Generation == TTraGeneration::Tov3 ? 0 : 332;
    if (!file.seek(countAt))
        return false;
    const QByteArray countBytes = file.read(4);
    if (countBytes.size() != 4)
        return false;
    const int32_t before = rtl::GetI32(reinterpret_cast<const uint8_t*>(countBytes.constData()));
    for (size_t i = 0; i < Sets.size(); ++i)
        if (!WriteAt(file, TraSetPosition(Layout, int64_t(before) + int64_t(i) + 1),
                     SetHeader(Layout, Sets[i]) + TraSamplesBytes(Layout, Sets[i])))
            return false;
    QByteArray after(4, '\0');
    rtl::PutI32(reinterpret_cast<uint8_t*>(after.data()), before + int32_t(Sets.size()));
    return WriteAt(file, countAt, after);
}

std::vector<TTraFixtureSet> TraSampleSets(int Count, int32_t FirstIndex) {
    std::vector<TTraFixtureSet> sets(size_t(std::max(Count, 0)));
    for (int n = 0; n < Count; ++n) {
        TTraFixtureSet& s = sets[size_t(n)];
        s.Channel = uint16_t(1 + n % 4);
        s.TRIndex = FirstIndex + n;
        s.Time = 1000 + 1000 * int64_t(n);
        s.PreTrigger = 32;
        s.Threshold = 40;
        s.Wave.Kind = n % 3 == 2 ? TTraWave::Burst : TTraWave::Sine;
        s.Wave.Bin = 4 + n % 16;
        s.Wave.Amplitude = 500 + 100 * (n % 10);
    }
    return sets;
}

QByteArray ReadFileBytes(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace korvex::test
