// Sortex's whole run (bench/classifier/sortex_run_work.h) on a generated
// recording of 100,000 sets of 1,024 samples (--sets=N for another count;
// 10^6 and 10^7 are the larger sizes measured, 2 GB and 20 GB of file) and
// the benchmark classifier, as a ratio to its floor.

#include "bench/classifier/sortex_run_work.h"

using namespace korvex;

namespace {

bench::TSortexRunFiles gFiles(100000);

void BM_SortexRun(benchmark::State& state) {
    bench::SortexRunPasses(state, gFiles);
}

} // namespace

// Three passes of each: at 10^7 sets one pass of the run takes minutes.
BENCHMARK(BM_SortexRun)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    return bench::ClassifierBenchMain(argc, argv, gFiles.Sets, gFiles.Dir, gFiles.Tra, gFiles.Scf);
}
