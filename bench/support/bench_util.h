#pragma once

// Pieces the benchmarks share.

#include "lib/pri/eval/tick_quotient.h"
#include "lib/pri/file/primary_file_set.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <unistd.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace korvex::bench {

inline double SecondsSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The processor time of the whole process so far, every thread's, in seconds.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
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

// The vector state a process can be in when its work starts: the upper halves of
// the vector registers as the process found them (whatever the libraries left),
// or in use, as a 256-bit instruction without a vzeroupper after it leaves them.
// Code that mixes two encodings of the vector instructions can pay for that on
// some processors, for every switch.
enum class TVectorState { AsFound, UpperInUse };

#if defined(__x86_64__)
// Ones in ymm31, compiled for the instruction set that names it.
[[gnu::target("avx512vl")]] inline void FillYmm31() {
    asm volatile("vpternlogd $0xff, %%ymm31, %%ymm31, %%ymm31" ::: "xmm31");
}
#endif

// Where the processor can, leaves the upper halves of ymm15 and, with AVX-512,
// of ymm31 (which no vzeroupper clears) holding ones: in use, as a 256-bit
// instruction leaves them. False where the processor has no AVX.
inline bool LeaveUpperVectorStateInUse() {
#if defined(__x86_64__)
    if (!__builtin_cpu_supports("avx"))
        return false;
    asm volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
    if (__builtin_cpu_supports("avx512vl"))
        FillYmm31();
    return true;
#else
    return false;
#endif
}

// 1 when the processor reports the upper halves of its vector registers in use
// now (the state components of the upper ymm and zmm halves and of zmm16 to
// zmm31 not in their initial state), 0 when not, -1 where it cannot tell.
inline int UpperVectorStateInUse() {
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // XGETBV with ECX 1 (the components in use) where the processor has it.
    if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xD, 1, &a, &b, &c, &d) || !(a & 0x4u))
        return -1;
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1u));
    constexpr unsigned UpperComponents = (1u << 2) | (1u << 6) | (1u << 7);
    return (lo & UpperComponents) != 0 ? 1 : 0;
#else
    return -1;
#endif
}

// While it lives, the tick divisors made take the remainder by the fused
// multiply-add (where the processor has one) when AFused holds, else the one in
// whole numbers; the fused one again after it.
class TFusedRemainderChoice {
public:
    explicit TFusedRemainderChoice(bool AFused) {
        TTickDivisor::SetFusedRemainderByDefault(AFused);
    }
    ~TFusedRemainderChoice() { TTickDivisor::SetFusedRemainderByDefault(true); }
    TFusedRemainderChoice(const TFusedRemainderChoice&) = delete;
    TFusedRemainderChoice& operator=(const TFusedRemainderChoice&) = delete;
};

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
