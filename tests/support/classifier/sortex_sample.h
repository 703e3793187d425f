#pragma once

// A TRA file of sets of two kinds of waveform and a classifier that tells
// them apart, made by the project's own writers: the fixture of the
// classification tests and the sample of the demo.
//
// Sets of 128 samples at 10 MHz, 16 pre-trigger samples; odd sets carry a tone
// of 8 periods per 64 samples, even sets one of 16. The classifier reads one
// Hamming window of 64 samples from the trigger, keeps the lines 0 to 31 and
// compares lines 8 and 16 (dB) with the class means "Low tone" and "High tone".

#include "tests/support/classifier/scf_fixture_writer.h"
#include "tests/support/tra/tra_fixture_writer.h"

namespace korvex::test {

// Sets 1 .. Count, TR indices 101 .., channels 1 and 2 by turns, 1000 ticks
// apart.
TTraFixture SortexSampleTra(int Count);
// The sample sets as a recording of the acquisition program: TR indices from
// 1, as every recording's. Another recording (AOther) starts at another time
// with another tag, its sets 500 ticks later than those of the first, so that
// each set tells which recording it belongs to.
TTraFixture SortexSampleRecording(int Count, bool AOther);
// The first recording (SortexSampleRecording(Count, false)) made anew with the
// same settings: the same header and the same first set, the sets after it
// 500 ticks later (their TR indices are the same).
TTraFixture SortexSampleRemake(int Count);
std::vector<TTraFixtureSet> SortexSampleSets(int First, int Count);
TScfSpec SortexSampleScf();

} // namespace korvex::test
