#include "tests/support/acqsim/acq_recording.h"

#include "lib/settings/korvex_ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace korvex::test {

namespace {
constexpr int64_t kParameterArea = 40 * 512;
constexpr int64_t kPageBytes = 8192;
constexpr int64_t kSetsPerPage = 256;
constexpr int64_t kHeaderBytes = 74;
const char* const kSection = "MessageCommunication";

QString WithExtension(const QString& path, const QString& ext) {
    const QFileInfo fi(path);
    return fi.path() + '/' + fi.completeBaseName() + ext;
}
} // namespace

TAcqRecording::TAcqRecording(const QString& priPath, const TPriFixtureOptions& options)
    : FPriPath(priPath), FOptions(options) {
    FStaging = QDir::tempPath() + '/' + QFileInfo(priPath).fileName() + ".staging";
    FTime = options.StartTime;
}

TAcqRecording::~TAcqRecording() {
    QFile::remove(FStaging);
}

QString TAcqRecording::TraPath() const {
    return WithExtension(FPriPath, ".tra");
}
QString TAcqRecording::TrfPath() const {
    return WithExtension(FPriPath, ".trf");
}

void TAcqRecording::WriteIniSection() const {
    TKorvexIniFile ini;
    ini.WriteString(kSection, "PRIFile", FPriPath);
    ini.WriteString(kSection, "TRAFile", TraPath());
}

void TAcqRecording::ClearIniSection() {
    TKorvexIniFile ini;
    ini.WriteString(kSection, "PRIFile", "<none>");
    ini.WriteString(kSection, "TRAFile", "<none>");
}

void TAcqRecording::Add(TStep step) {
    FScript.push_back(std::move(step));
}

void TAcqRecording::Hit(uint8_t channel, uint32_t trIndex, const TPriHitFields& fields) {
    FTime += FStep;
    const int64_t t = FTime;
    Add([=](TPriFixtureWriter& w) { w.Hit(channel, t, trIndex, fields); });
    if (trIndex > 0)
        FHits.push_back({channel, t, trIndex});
}

void TAcqRecording::Status(uint8_t channel) {
    FTime += FStep;
    const int64_t t = FTime;
    Add([=](TPriFixtureWriter& w) { w.Status(channel, t); });
}

void TAcqRecording::Parametric(uint8_t channel, uint16_t pctd, uint16_t pcta) {
    FTime += FStep;
    const int64_t t = FTime;
    Add([=](TPriFixtureWriter& w) { w.Parametric(channel, t, pctd, pcta); });
}

void TAcqRecording::Label(const QString& text) {
    Add([=](TPriFixtureWriter& w) { w.Label(text); });
}

void TAcqRecording::AppendMix(int count) {
    for (int i = 0; i < count; ++i) {
        ++FMixCounter;
        if (FMixCounter % 25 == 0) {
            Parametric(1, uint16_t(FMixCounter), uint16_t(FMixCounter / 25));
        } else if (FMixCounter % 40 == 0) {
            Status(uint8_t(1 + FMixCounter % 4));
        } else {
            TPriHitFields f;
            f.Amplitude = uint8_t(40 + FMixCounter % 50);
            f.Energy = uint16_t(FMixCounter % 1000);
            f.Duration = uint16_t(10 + FMixCounter % 300);
            f.RiseTime = uint16_t(1 + FMixCounter % 60);
            f.Counts = uint16_t(1 + FMixCounter % 90);
            Hit(uint8_t(1 + FMixCounter % 4), FNextTR++, f);
        }
    }
}

void TAcqRecording::EnableFeatures(const std::array<uint8_t, 16>& ids, uint8_t count) {
    FFeatures = true;
    FFeatureIds = ids;
    FFeatureCount = count;
}

bool TAcqRecording::Publish() {
    // The whole script, written afresh into the staging file.
    TPriFixtureOptions options = FOptions;
    options.KeepManifest = true;
    std::vector<TPriManifestEntry> manifest;
    int64_t sets = 0;
    {
        TPriFixtureWriter w(FStaging, options);
        try {
            for (const TStep& step : FScript)
                step(w);
        } catch (const std::exception& e) {
            FError = QString::fromUtf8(e.what());
            return false;
        }
        sets = w.SetsWritten();
        if (!w.Finish()) {
            FError = w.ErrorText();
            return false;
        }
        manifest = w.Manifest();
    }
    QFile staging(FStaging);
    QFile live(FPriPath);
    if (!staging.open(QIODevice::ReadOnly) || !live.open(QIODevice::ReadWrite)) {
        FError = QStringLiteral("cannot open the recording or its staging file");
        return false;
    }
    // Everything from the page of the last published set on; the parameter
    // area too on the first publish. The header comes last.
    const int64_t fromPage = FPublished > 0 ? (FPublished - 1) / kSetsPerPage : 0;
    const int64_t from = FPublished > 0 ? kParameterArea + fromPage * kPageBytes : kHeaderBytes;
    if (!staging.seek(from) || !live.seek(from)) {
        FError = QStringLiteral("seek failed");
        return false;
    }
    const QByteArray body = staging.readAll();
    staging.seek(0);
    const QByteArray header = staging.read(kHeaderBytes);
    if (live.write(body) != body.size() || !live.flush() || !live.seek(0) ||
        live.write(header) != header.size() || !live.flush()) {
        FError = live.errorString();
        return false;
    }
    live.close();
    FPublished = sets;
    FManifest = std::move(manifest);

    if (FFeatures) {
        TTrfFixture trf;
        trf.IsComplete = 0;
        trf.NoOfFeatures = FFeatureCount;
        trf.Features = FFeatureIds;
        trf.SetSize = uint16_t(18 + 4 * FFeatureCount);
        for (const THitRecord& h : FHits) {
            if (FFeatureLimit != 0 && h.TRIndex >= FFeatureLimit)
                continue;
            TTrfFixtureSet s;
            s.Channel = h.Channel;
            s.Time = h.Time;
            s.TRIndex = int32_t(h.TRIndex);
            for (int k = 0; k < FFeatureCount; ++k)
                s.Features.push_back(float(h.TRIndex) + 0.25f * float(k));
            trf.Sets.push_back(s);
        }
        if (!WriteTrfFixture(TrfPath(), trf)) {
            FError = QStringLiteral("cannot write the feature file");
            return false;
        }
    }
    return true;
}

} // namespace korvex::test
