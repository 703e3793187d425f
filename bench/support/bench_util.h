#pragma once

// Pieces the benchmarks share.

#include "lib/pri/file/primary_file_set.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvex::bench {

inline double SecondsSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Keeps in AFastest the shortest of the passes timed so far (0: none yet).
inline void KeepFastest(double& AFastest, double ASeconds) {
    AFastest = AFastest > 0 ? std::min(AFastest, ASeconds) : ASeconds;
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

// The resident memory of the process now, in MiB (0 when it cannot be read).
// Taken before and after a benchmark's passes: a walk that keeps something per
// set grows with the file, one that keeps nothing stays where it was.
inline double ResidentMiB() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Takes "--sets=N" out of the arguments (before the benchmark library sees
// them): the size of the file the program writes; ADefault without it.
inline int64_t TakeSetsArgument(int& argc, char** argv, int64_t ADefault) {
    int64_t sets = ADefault;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sets=", 7) == 0)
            sets = std::max<int64_t>(1, std::atoll(argv[i] + 7));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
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
