#include "tests/apps/counterext/zuntel_fixture.h"

#include <QFile>

namespace korvex::test {

bool WriteZuntelFixture(const QString& Path, const TZuntelFixture& Fixture,
                        std::vector<int64_t>* ParametricSetNos) {
    TPriFixtureOptions options;
    options.Hardware = 1;
    options.Counters16Only = Fixture.Counters16Only;
    TPriFixtureWriter writer(Path, options);
    int64_t time = 100;
    if (Fixture.WithLabels)
        writer.Label(QStringLiteral("first"), TPriDate{2026, 12, 16, 1, 2, 3});
    for (size_t i = 0; i < Fixture.Pcta.size(); ++i) {
        time += 50;
        writer.Parametric(0, time, Fixture.OldPctd, Fixture.Pcta[i], uint16_t(i));
        if (ParametricSetNos)
            ParametricSetNos->push_back(writer.SetsWritten());
        for (int h = 0; h < Fixture.HitsBetween; ++h) {
            time += 1000;
            TPriHitFields fields;
            fields.Amplitude = uint8_t(40 + h % 50);
            fields.Counts = uint16_t(h);
            writer.Hit(uint8_t(1 + h % 4), time, 0, fields);
        }
        if (Fixture.WithLabels && i == Fixture.Pcta.size() / 2)
            writer.Label(QStringLiteral("middle"));
    }
    writer.Hit(1, time + 10);
    return writer.Finish();
}

bool WriteZuntelLayout(const QString& Path, int64_t Sets,
                       const std::vector<int64_t>& ParametricSetNos,
                       const std::vector<uint16_t>& Pcta, uint16_t OldPctd, uint32_t FileTag) {
    if (Pcta.size() != ParametricSetNos.size())
        return false;
    TPriFixtureOptions options;
    options.Hardware = 1;
    options.FileTag = FileTag;
    TPriFixtureWriter writer(Path, options);
    size_t next = 0; // the next parametric set to write
    int64_t time = 100;
    for (;;) {
        // A full page is followed by the next page's directory.
        const int64_t setNo = writer.SetsWritten() + (writer.SetsWritten() % 256 == 0 ? 2 : 1);
        if (setNo > Sets)
            break;
        time += 1000;
        if (next < ParametricSetNos.size() && ParametricSetNos[next] == setNo) {
            writer.Parametric(0, time, OldPctd, Pcta[next], uint16_t(next));
            ++next;
        } else {
            TPriHitFields fields;
            fields.Amplitude = uint8_t(40 + setNo % 50);
            writer.Hit(uint8_t(1 + setNo % 4), time, 0, fields);
        }
    }
    return writer.Finish() && next == ParametricSetNos.size();
}

QByteArray ConvertedBytes(const QByteArray& Before, const std::vector<int64_t>& ParametricSetNos,
                          const std::vector<uint16_t>& Pcta, int64_t UpToPage) {
    QByteArray after = Before;
    const std::vector<uint16_t> pctd = ExpectedPctd(Pcta);
    for (size_t i = 0; i < ParametricSetNos.size(); ++i) {
        if ((ParametricSetNos[i] - 1) / 256 >= UpToPage)
            break;
        const int64_t at = 20480 + 32 * (ParametricSetNos[i] - 1) + 10;
        if (at + 2 > after.size())
            break;
        after[qsizetype(at)] = char(pctd[i] & 0xFF);
        after[qsizetype(at + 1)] = char(pctd[i] >> 8);
    }
    return after;
}

uint16_t PctdOfSet(const QString& Path, int64_t SetNo) {
    const std::vector<uint8_t> b = ReadFileBytes(Path, 20480 + 32 * (SetNo - 1) + 10, 2);
    return b.size() == 2 ? uint16_t(b[0] | (b[1] << 8)) : uint16_t(0xFFFF);
}

std::vector<uint16_t> ExpectedPctd(const std::vector<uint16_t>& Pcta) {
    std::vector<uint16_t> result;
    uint16_t prev = 0;
    uint32_t wraps = 0;
    for (uint16_t value : Pcta) {
        if (value < prev)
            ++wraps;
        result.push_back(uint16_t(wraps));
        prev = value;
    }
    return result;
}

std::vector<uint16_t> ClimbingPcta(int Count, uint16_t Start, uint16_t Step) {
    std::vector<uint16_t> result;
    uint16_t value = Start;
    for (int i = 0; i < Count; ++i) {
        result.push_back(value);
        value = uint16_t(value + Step);
    }
    return result;
}

QByteArray FileBytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace korvex::test
