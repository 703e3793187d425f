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

TScfSpec SortexSampleScf() {
    TScfSpec spec;
    spec.NoOfClasses = 2;
    spec.IsLDATrafo = 0;
    spec.NormalizeBy = 0;
    spec.NoOfWindows = 1;
    spec.WindowSize = 64;
    spec.LowFFT = 1;
    spec.HighFFT = 32;
    spec.TriggerOffset = 0;
    spec.PreDimensions = 33;
    spec.PostDimensions = 2;
    spec.SampleRate = 10000000;
    spec.MarkedFeatures.assign(33, 0);
    spec.MarkedFeatures[8] = 1;
    spec.MarkedFeatures[16] = 1;
    spec.LdaLines = 2;
    spec.LdaColumns = 2;
    spec.Lda = {1, 0, 0, 1};
    // Lines 8 and 16 of the spectrum.
    spec.CutIndex = {9, 17};
    spec.Distances = {0.1, 0.1};
    spec.Classes = {
        {"Low tone", -1, 2, -1, {100, 0, 0, 100}, -1, 1, {-94, -200}},
        {"High tone", -1, 2, -1, {100, 0, 0, 100}, -1, 2, {-200, -95}},
    };
    return spec;
}

} // namespace korvex::test
