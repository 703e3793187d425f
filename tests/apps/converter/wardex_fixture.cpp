#include "tests/apps/converter/wardex_fixture.h"

#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/prirecords/kac_fixture.h"

#include "lib/sources/companion_files.h"

#include <QFile>

namespace korvex::test {

namespace {

constexpr int64_t kTicksPerUS = 5;
constexpr uint32_t kFileTag = 0x5EED;

// The acquisition setup beside the file: 96 AE channels, so that hits of
// every channel decode (the gain record of the file itself covers 32).
bool WriteSetup(const QString& Path) {
    TKacFixture kac;
    kac.SystemType = stTov3;
    kac.FileTag = int32_t(kFileTag);
    kac.AEChannels = 96;
    return WriteKacFixture(CompanionFileName(Path, QStringLiteral(".kac")), kac);
}

TPriFixtureOptions Options() {
    TPriFixtureOptions options;
    options.FileTag = kFileTag;
    return options;
}

void PutHit(TPriFixtureWriter& Writer, const TWardexFixtureSet& Set) {
    const int64_t time = Set.TimeUS * kTicksPerUS;
    // Hits keep only the low 32 bits of their time: a parametric set just
    // before carries the full time across a long pause.
    if (!Writer.HitTimeFits(time))
        Writer.Parametric(1, time - 1, 0, 0);
    TPriHitFields fields;
    fields.Duration = Set.Duration;
    fields.Energy = Set.Energy;
    fields.Amplitude = Set.Amplitude;
    fields.Threshold = 30;
    Writer.Hit(Set.Channel, time, 0, fields);
}

} // namespace

TWardexFixtureSet FixtureHit(uint8_t Channel, int64_t TimeUS) {
    TWardexFixtureSet set;
    set.Channel = Channel;
    set.TimeUS = TimeUS;
    set.Duration = uint16_t(100 + TimeUS % 700);
    set.Energy = uint16_t(2000 + TimeUS % 3000);
    set.Amplitude = uint8_t(40 + TimeUS % 60);
    return set;
}

TWardexFixtureSet FixtureLabel(const QString& Text) {
    TWardexFixtureSet set;
    set.Label = Text;
    return set;
}

bool WriteWardexFixture(const QString& Path, const std::vector<TWardexFixtureSet>& Sets) {
    if (!WriteSetup(Path))
        return false;
    TPriFixtureWriter writer(Path, Options());
    try {
        writer.Parametric(1, 10, 0, 0);
        for (const TWardexFixtureSet& set : Sets) {
            if (set.Channel == 0) {
                writer.Label(set.Label);
                continue;
            }
            PutHit(writer, set);
        }
    } catch (const std::exception&) {
        return false;
    }
    return writer.Finish();
}

bool WriteWardexBulkFixture(const QString& Path, int64_t Hits, int Channels) {
    if (!WriteSetup(Path))
        return false;
    TPriFixtureOptions options = Options();
    options.KeepManifest = false;
    TPriFixtureWriter writer(Path, options);
    try {
        writer.Parametric(1, 10, 0, 0);
        for (int64_t i = 0; i < Hits; ++i) {
            if (i % 10000 == 9999)
                writer.Label(QStringLiteral("mark"));
            PutHit(writer, FixtureHit(uint8_t(1 + i % Channels), 1000 + i * 1000));
        }
    } catch (const std::exception&) {
        return false;
    }
    return writer.Finish();
}

QByteArray FileBytes(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList DataFileLines(const QString& Path) {
    QStringList lines;
    const QByteArray bytes = FileBytes(Path);
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty())
            lines << QString::fromLatin1(line.endsWith('\r') ? line.chopped(1) : line);
    return lines;
}

} // namespace korvex::test
