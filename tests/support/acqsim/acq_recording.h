#pragma once

// The writing side of a recording for online tests: a PRI file that grows by
// sets and pages while a reader follows it, with a feature file beside it and
// the suite INI file's section "MessageCommunication" naming the files.
//
// Sets are appended to a script; Publish makes the PRI file of the whole script
// with the PRI fixture writer in a staging file and copies what is new into the
// recording (the pages from the one that held the last published set on), and
// then rewrites the header, so that a reader never sees a header ahead of its
// pages. Pages before that are never touched again. The feature file (.trf) gets
// one set per published hit with a TR index and is rewritten with the header's
// set count.

#include "tests/support/pri/pri_fixture_writer.h"
#include "tests/support/prirecords/feature_file_fixture.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvex::test {

class TAcqRecording {
public:
    explicit TAcqRecording(const QString& priPath, const TPriFixtureOptions& options = {});
    ~TAcqRecording();
    TAcqRecording(const TAcqRecording&) = delete;
    TAcqRecording& operator=(const TAcqRecording&) = delete;

    const QString& PriPath() const { return FPriPath; }
    // F with ".tra" and ".trf".
    QString TraPath() const;
    QString TrfPath() const;

    // "PRIFile" and "TRAFile" of the section "MessageCommunication": this
    // recording's files, or "<none>" for both.
    void WriteIniSection() const;
    static void ClearIniSection();

    // Sets appended to the script. Times advance by `step` ticks per set.
    void Hit(uint8_t channel, uint32_t trIndex = 0, const TPriHitFields& fields = {});
    void Status(uint8_t channel);
    void Parametric(uint8_t channel, uint16_t pctd, uint16_t pcta);
    void Label(const QString& text);
    // `count` sets of a fixed mix: hits on channels 1 to 4 with rising TR
    // indices, a parametric set every 25th set and a status set every 40th.
    void AppendMix(int count);
    void SetTimeStep(int64_t step) { FStep = step; }

    // Feature sets for hits with a TR index: 16 identifiers of the feature places.
    void EnableFeatures(const std::array<uint8_t, 16>& ids, uint8_t count);
    // Hits with a TR index at or above this get no feature set (to test a
    // missing one); 0: every hit gets one.
    void SetFeatureLimit(uint32_t trIndex) { FFeatureLimit = trIndex; }

    // Writes what is new; false on an I/O failure or a script the writer rejects.
    bool Publish();
    // Sets on file as the last published header tells (directories included).
    int64_t PublishedSets() const { return FPublished; }
    // The manifest of the published file (sets in file order).
    const std::vector<TPriManifestEntry>& Manifest() const { return FManifest; }
    const QString& ErrorText() const { return FError; }

private:
    using TStep = std::function<void(TPriFixtureWriter&)>;
    void Add(TStep step);

    QString FPriPath;
    QString FStaging;
    TPriFixtureOptions FOptions;
    std::vector<TStep> FScript;
    int64_t FTime = 0;
    int64_t FStep = 1000;
    uint32_t FNextTR = 1;
    int FMixCounter = 0;
    int64_t FPublished = 0;
    std::vector<TPriManifestEntry> FManifest;
    QString FError;

    bool FFeatures = false;
    std::array<uint8_t, 16> FFeatureIds{};
    uint8_t FFeatureCount = 0;
    uint32_t FFeatureLimit = 0;
    // Feature sets of the hits in the script, by set order.
    struct THitRecord {
        uint8_t Channel;
        int64_t Time;
        uint32_t TRIndex;
    };
    std::vector<THitRecord> FHits;
};

} // namespace korvex::test
