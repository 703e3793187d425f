// The conversion the way the program runs it: a whole wardexconv process on
// a PRI file of 1,000,000 hits (--sets=N for another count), as the ratio of
// its time to a whole process of the bare std::to_chars writer that writes
// the same lines (the same header and records, which this program takes from
// the file beforehand and hands to it in a scratch file), both measured in
// the same run. A process of its own shows what the heap of a long-running
// benchmark hides: a buffer given back after every flush and grown again.
//
// The memory: the peak resident size of the wardexconv process on the whole
// file and on a quarter of it; a conversion that keeps nothing per hit has
// the same peak for both.
//
// The bare writer is this program itself, started with
// "--bare-writer RECORDS OUT".
//
// wardexconv also runs with the upper halves of the vector registers in use
// from its first instruction on (upper_in_use), as a 256-bit instruction without
// a vzeroupper after it leaves them: started under ptrace, stopped at its exec,
// given that vector state through the register set of its extended state, and
// let go. A cost that depends on the vector state shows as a ratio beside the
// process as it starts by itself.

#include "bench/converter/converter_bench_data.h"
#include "bench/support/bench_util.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <cpuid.h>
#include <elf.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#endif

extern char** environ;

using namespace korvex;

namespace {

int64_t gHits = 1000000;
QString gPath;        // the PRI file of gHits hits
QString gQuarterPath; // the PRI file of gHits / 4 hits
QString gRecordsPath; // the scratch file of the records for the bare writer
QString gSelf;
double gBareSeconds = 0;
double gBareCPUSeconds = 0;

// The fields of a record in the scratch file, in this order, as uint64_t.
constexpr int kRecordFields = 5;

struct TProcessRun {
    bool Ok = false;
    double Seconds = 0;    // wall-clock time
    double CPUSeconds = 0; // user and system time of the process
    double PeakMiB = 0;    // the peak resident size of the process
};

double Seconds(const timeval& Time) {
    return double(Time.tv_sec) + double(Time.tv_usec) * 1e-6;
}

#if defined(__x86_64__)
// The stopped, traced process APid gets the upper halves of ymm0 to ymm15 and,
// where the processor has them, those of zmm0 to zmm15 and zmm16 to zmm31 whole
// filled with ones (their state components in use). The offsets and sizes of the components in the
// standard layout of the extended state come from the processor.
bool PutUpperVectorStateInUse(pid_t APid) {
    uint64_t enabled = 0;
    {
        unsigned lo = 0, hi = 0;
        asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0u));
        enabled = (uint64_t(hi) << 32) | lo;
    }
    std::vector<unsigned char> area(1 << 16);
    iovec io{area.data(), area.size()};
    if (ptrace(PTRACE_GETREGSET, APid, reinterpret_cast<void*>(NT_X86_XSTATE), &io) != 0)
        return false;
    constexpr size_t HeaderOffset = 512; // the components present, a 64-bit mask
    uint64_t present = 0;
    std::memcpy(&present, area.data() + HeaderOffset, sizeof present);
    bool filled = false;
    for (const unsigned component : {2u, 6u, 7u}) { // ymm, zmm upper halves, zmm16-31
        unsigned size = 0, offset = 0, c = 0, d = 0;
        if (!(enabled & (uint64_t(1) << component)) ||
            !__get_cpuid_count(0xD, component, &size, &offset, &c, &d) ||
            size_t(offset) + size > io.iov_len)
            continue;
        std::memset(area.data() + offset, 0xFF, size);
        present |= uint64_t(1) << component;
        filled = true;
    }
    std::memcpy(area.data() + HeaderOffset, &present, sizeof present);
    return filled &&
           ptrace(PTRACE_SETREGSET, APid, reinterpret_cast<void*>(NT_X86_XSTATE), &io) == 0;
}
#endif

// Starts argv[0] with its standard output to /dev/null: stopped at its exec under
// ptrace, given the upper vector state in use and let go. -1 where that cannot be.
pid_t SpawnWithUpperVectorStateInUse(char* const* argv) {
#if defined(__x86_64__)
    if (!__builtin_cpu_supports("avx"))
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        if (out < 0 || dup2(out, 1) < 0 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(127);
        execv(argv[0], argv);
        _exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    // Stopped at its exec, or ended before it (and waited for).
    pid_t waited = 0;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != pid || !WIFSTOPPED(status))
        return -1;
    if (!PutUpperVectorStateInUse(pid)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return pid;
#else
    (void)argv;
    return -1;
#endif
}

// Runs Program with Arguments, its standard output to /dev/null, and waits.
TProcessRun RunProcess(const QString& Program, const QStringList& Arguments,
                       bench::TVectorState AState = bench::TVectorState::AsFound) {
    std::vector<QByteArray> texts{QFile::encodeName(Program)};
    for (const QString& a : Arguments)
        texts.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    TProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (AState == bench::TVectorState::UpperInUse) {
        pid = SpawnWithUpperVectorStateInUse(argv.data());
        if (pid < 0)
            return run;
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return run;
    }
    // The peak resident size is sampled from /proc while the child runs: the
    // system's own peak of a child counts the image of the process that
    // started it, up to its exec.
    const QByteArray statm = "/proc/" + QByteArray::number(pid) + "/statm";
    const double pageMiB = double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0) {
        if (FILE* f = std::fopen(statm.constData(), "r")) {
            long pages = 0, resident = 0;
            if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2)
                run.PeakMiB = std::max(run.PeakMiB, double(resident) * pageMiB);
            std::fclose(f);
        }
        usleep(2000);
    }
    if (ended != pid)
        return run;
    run.Seconds = bench::SecondsSince(start);
    run.CPUSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

QStringList WardexconvArguments(const QString& Pri) {
    const TWardexConvInfo info = bench::ConverterBenchInfo();
    return {Pri, QStringLiteral("--date"), info.DateString, QStringLiteral("--title"),
            info.TestTitle};
}

void BM_BareWriterProcess(benchmark::State& state) {
    int64_t passes = 0;
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        const TProcessRun run = RunProcess(gSelf, {QStringLiteral("--bare-writer"), gRecordsPath,
                                                   gPath + QStringLiteral(".bare")});
        if (!run.Ok) {
            state.SkipWithError("the bare writer failed");
            return;
        }
        state.SetIterationTime(run.Seconds);
        seconds += run.Seconds;
        cpu += run.CPUSeconds;
        ++passes;
    }
    gBareSeconds = seconds / double(passes);
    gBareCPUSeconds = cpu / double(passes);
    state.counters["hits_per_second"] =
        benchmark::Counter(double(gHits), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WardexconvProcess(benchmark::State& state, bench::TVectorState AState) {
    int64_t passes = 0;
    double seconds = 0;
    double cpu = 0;
    double peak = 0;
    for (auto _ : state) {
        const TProcessRun run =
            RunProcess(QStringLiteral(WARDEXCONV_PATH), WardexconvArguments(gPath), AState);
        if (!run.Ok) {
            state.SkipWithError(AState == bench::TVectorState::UpperInUse
                                    ? "wardexconv failed or could not be given the vector state"
                                    : "wardexconv failed");
            return;
        }
        state.SetIterationTime(run.Seconds);
        seconds += run.Seconds;
        cpu += run.CPUSeconds;
        peak = std::max(peak, run.PeakMiB);
        ++passes;
    }
    const TProcessRun quarter =
        RunProcess(QStringLiteral(WARDEXCONV_PATH), WardexconvArguments(gQuarterPath), AState);
    const double run = seconds / double(passes);
    state.counters["hits_per_second"] =
        benchmark::Counter(double(gHits), benchmark::Counter::kIsIterationInvariantRate);
    // How many times the program takes as long as the bare writer's process:
    // wall-clock time, and the processor time (which the disk's write-back does
    // not blur).
    state.counters["time_vs_to_chars"] = gBareSeconds > 0 ? run / gBareSeconds : 0;
    state.counters["cpu_vs_to_chars"] =
        gBareCPUSeconds > 0 ? cpu / double(passes) / gBareCPUSeconds : 0;
    state.counters["peak_rss_mib"] = peak;
    state.counters["peak_rss_mib_quarter"] = quarter.Ok ? quarter.PeakMiB : 0;
}

// The bare writer's process: reads the records block by block and writes
// their lines as it goes (nothing is kept per record).
int BareWriter(const char* RecordsPath, const char* OutPath) {
    FILE* in = std::fopen(RecordsPath, "rb");
    if (!in)
        return 1;
    QByteArray header;
    for (int c; (c = std::fgetc(in)) > 0;)
        header.append(char(c));
    bench::TBareLineWriter writer;
    if (!writer.Open(QFile::decodeName(OutPath), header)) {
        std::fclose(in);
        return 1;
    }
    constexpr size_t kBlock = 2048;
    uint64_t fields[kBlock][kRecordFields];
    TWARDEXSet r;
    for (size_t n; (n = std::fread(fields, sizeof fields[0], kBlock, in)) > 0;)
        for (size_t i = 0; i < n; ++i) {
            r.Time = fields[i][0];
            r.Channel = uint32_t(fields[i][1]);
            r.Duration = uint32_t(fields[i][2]);
            r.SigStren = fields[i][3];
            r.Amplitude = int32_t(int64_t(fields[i][4]));
            writer.Put(r);
        }
    std::fclose(in);
    return writer.Close() ? 0 : 1;
}

// The header, a zero byte, then the records' fields in the machine's order.
bool WriteRecords(const QString& Path, const QByteArray& Header,
                  const std::vector<TWARDEXSet>& Records) {
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = Header;
    bytes.append('\0');
    for (const TWARDEXSet& r : Records) {
        const uint64_t f[kRecordFields] = {r.Time, r.Channel, r.Duration, r.SigStren,
                                           uint64_t(int64_t(r.Amplitude))};
        bytes.append(reinterpret_cast<const char*>(f), sizeof f);
    }
    return file.write(bytes) == bytes.size();
}

} // namespace

// The baseline runs first: benchmarks run in the order they are registered.
// The time of a pass is the child's wall-clock time.
BENCHMARK(BM_BareWriterProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_WardexconvProcess, as_found, bench::TVectorState::AsFound)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_WardexconvProcess, upper_in_use, bench::TVectorState::UpperInUse)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--bare-writer") == 0)
        return BareWriter(argv[2], argv[3]);
    gHits = bench::TakeSetsArgument(argc, argv, gHits);
    QCoreApplication app(argc, argv);
    gSelf = QCoreApplication::applicationFilePath();
    const bench::TAnsweredBoxes boxes;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    gPath = dir.filePath("bench.pri");
    gQuarterPath = dir.filePath("quarter.pri");
    gRecordsPath = dir.filePath("records.bin");
    std::vector<TWARDEXSet> records;
    QByteArray header;
    if (!bench::WriteConverterBenchFile(gPath, gHits) ||
        !bench::WriteConverterBenchFile(gQuarterPath, std::max<int64_t>(1, gHits / 4))) {
        std::fputs("bench_converter_process: cannot write the PRI files\n", stderr);
        return 2;
    }
    if (!bench::CollectConverterRecords(gPath, records, header) ||
        int64_t(records.size()) != gHits || !WriteRecords(gRecordsPath, header, records)) {
        std::fputs("bench_converter_process: the records of the file could not be collected\n",
                   stderr);
        return 2;
    }
    std::vector<TWARDEXSet>().swap(records);
    return bench::RunBenchmarks(argc, argv);
}
