// Sortex's walk as its window drives it (bench/classifier/sortex_run_work.h)
// with the project's sample classifier, the one of the demo and the tests
// (one window of 64 samples, two lines compared with two classes), on a
// recording of 1,000,000 of its sample sets of 128 samples (--sets=N for
// another count): the classification takes little of each set, so that what
// the walk adds per set (the look whether the set is in the file, the
// identity checks, the report, the script and the feature record) shows in
// the ratio to its floor.

#include "bench/classifier/sortex_run_work.h"
#include "tests/support/classifier/sortex_sample.h"

using namespace korvex;

namespace {

bench::TSortexRunFiles gFiles(1000000);

void BM_SortexWalk(benchmark::State& state) {
    bench::SortexRunPasses(state, gFiles);
}

} // namespace

BENCHMARK(BM_SortexWalk)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    // An even cycle keeps the two kinds of set alternating.
    return bench::ClassifierBenchMain(argc, argv, gFiles.Sets, gFiles.Dir, gFiles.Tra, gFiles.Scf,
                                      {}, test::SortexSampleTra(420), test::SortexSampleScf());
}
