#include "tests/support/classifier/sortex_sample.h"

namespace korvex::test {

std::vector<TTraFixtureSet> SortexSampleSets(int First, int Count) {
    std::vector<TTraFixtureSet> sets;
    for (int n = First; n < First + Count; ++n) {
        TTraFixtureSet set;
        set.Channel = uint16_t(1 + (n - 1) % 2);
        set.TRIndex = 100 + n;
        set.Time = 1000 * int64_t(n);
        set.PreTrigger = 16;
        set.Wave.Kind = TTraWave::Sine;
        // Whole periods per 128-sample set: 16 or 32, so 8 or 16 per window.
        set.Wave.Bin = n % 2 == 1 ? 16 : 32;
        set.Wave.Amplitude = 800 + 50 * (n % 5);
        sets.push_back(set);
    }
    return sets;
}

TTraFixture SortexSampleTra(int Count) {
    TTraFixture fixture;
    fixture.SamplesPerSet = 128;
    fixture.SampleRate = 10000000;
    fixture.TimeBase = 10000000;
    fixture.Comment = "Sortex sample";
    fixture.Sets = SortexSampleSets(1, Count);
    return fixture;
}

TTraFixture SortexSampleRecording(int Count, bool AOther) {
    TTraFixture fixture = SortexSampleTra(Count);
    for (TTraFixtureSet& set : fixture.Sets) {
        set.TRIndex -= 100;
        if (AOther)
            set.Time += 500;
    }
    if (AOther) {
        fixture.TimeOfStart = {2026, 12, 17, 6, 10, 0, 0};
        fixture.FileTag += 1;
    }
    return fixture;
}

TTraFixture SortexSampleRemake(int Count) {
    TTraFixture fixture = SortexSampleRecording(Count, false);
    for (size_t i = 1; i < fixture.Sets.size(); ++i)
        fixture.Sets[i].Time += 500;
    return fixture;
}

TScfSpec SortexSampleScf() {
    TScfSpec scf;
    scf.NoOfClasses = 2;
    scf.IsLDATrafo = 0;
    scf.NormalizeBy = 0;
    scf.NoOfWindows = 1;
    scf.WindowSize = 64;
    scf.LowFFT = 1;
    scf.HighFFT = 32;
    scf.TriggerOffset = 0;
    scf.PreDimensions = 33;
    scf.PostDimensions = 2;
    scf.SampleRate = 10000000;
    scf.MarkedFeatures.assign(33, 0);
    scf.MarkedFeatures[8] = 1;
    scf.MarkedFeatures[16] = 1;
    scf.LdaLines = 2;
    scf.LdaColumns = 2;
    scf.Lda = {1, 0, 0, 1};
    // Lines 8 and 16 of the spectrum.
    scf.CutIndex = {9, 17};
    scf.Distances = {0.1, 0.1};
    scf.Classes = {
        {"Low tone", -1, 2, -1, {100, 0, 0, 100}, -1, 1, {-94, -200}},
        {"High tone", -1, 2, -1, {100, 0, 0, 100}, -1, 2, {-200, -95}},
    };
    return scf;
}

} // namespace korvex::test
