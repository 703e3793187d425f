#pragma once

// Pieces the benchmarks share.

#include "lib/pri/primary_file_set.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace korvex::bench {

inline double SecondsSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Walks every set of an open PRI file with GetNextSet and GetTimeFromSet and
// returns how many sets it visited.
inline int64_t WalkSetsWithTimes(TPrimaryFileSet& file) {
    TAnySet set;
    int64_t sets = 0;
    uint64_t sum = 0; // wraps; only keeps the work from being optimised away
    for (bool more = file.GetSet(1, set); more; more = file.GetNextSet(set)) {
        sum += uint64_t(file.GetTimeFromSet(set));
        ++sets;
    }
    benchmark::DoNotOptimize(sum);
    return sets;
}

// The main of a benchmark program once its input file is written.
inline int RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace korvex::bench
