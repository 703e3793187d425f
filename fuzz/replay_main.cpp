// The replay driver of a harness in the normal (GCC) sanitizer build: runs every
// file of the given folders through LLVMFuzzerTestOneInput, then a fixed number
// of deterministic mutations of them (bit flips, truncations, inserted bytes,
// copied chunks) drawn from a generator seeded by the harness's name, so that
// every run checks the same inputs.
//
//   fuzz_NAME [--mutations N] FOLDER...
//
// A fault ends the program through the sanitizer; before each mutation the
// number and the source are kept in memory only, and the input is written to
// "fuzz-replay-failed-input" in the current folder only when the sanitizer
// calls back on death.

#include "fuzz/fuzz_support.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

// Present only in a sanitizer build.
extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));

namespace {

constexpr qsizetype kMaxInput = 1 << 20;

QByteArray gCurrent;
QString gCurrentName;
bool gReplaying = false; // off once every input ran (a leak report at exit names none)

void OnDeath() {
    if (!gReplaying)
        return;
    std::fprintf(stderr,
                 "fuzz replay: fault on %s (%lld bytes), kept as fuzz-replay-failed-input\n",
                 qPrintable(gCurrentName), static_cast<long long>(gCurrent.size()));
    QFile file(QStringLiteral("fuzz-replay-failed-input"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(gCurrent);
}

void Run(const QByteArray& Input, const QString& Name) {
    gCurrent = Input;
    gCurrentName = Name;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(gCurrent.constData()),
                           size_t(gCurrent.size()));
}

// One to four edits of Base, some taking a chunk of Other.
QByteArray Mutate(QByteArray Base, const QByteArray& Other, std::mt19937_64& Rng) {
    auto below = [&Rng](qsizetype n) {
        return n <= 0 ? qsizetype(0) : qsizetype(Rng() % uint64_t(n));
    };
    const int edits = 1 + int(Rng() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (Rng() % 6) {
        case 0: // flip one bit
            if (!Base.isEmpty()) {
                const qsizetype at = below(Base.size());
                Base[at] = char(uint8_t(Base[at]) ^ uint8_t(1u << (Rng() % 8)));
            }
            break;
        case 1: // set a byte to a boundary value
            if (!Base.isEmpty()) {
                static constexpr uint8_t kValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE};
                Base[below(Base.size())] = char(kValues[Rng() % sizeof kValues]);
            }
            break;
        case 2: // cut the end off
            Base.truncate(below(Base.size() + 1));
            break;
        case 3: { // insert random bytes
            QByteArray bytes(1 + below(16), '\0');
            for (char& c : bytes)
                c = char(Rng());
            Base.insert(below(Base.size() + 1), bytes);
            break;
        }
        case 4: { // copy a chunk of the other input over a place
            if (Other.isEmpty() || Base.isEmpty())
                break;
            const qsizetype from = below(Other.size());
            const qsizetype length = std::min<qsizetype>(1 + below(64), Other.size() - from);
            const qsizetype to = below(Base.size());
            Base.replace(to, std::min(length, Base.size() - to), Other.mid(from, length));
            break;
        }
        default: { // overwrite a 32-bit field with a large or negative count
            if (Base.size() < 4)
                break;
            static constexpr uint32_t kCounts[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u,
                                                   0x00010000u, 0x0000FFFFu};
            const uint32_t value = kCounts[Rng() % std::size(kCounts)];
            std::memcpy(Base.data() + below(Base.size() - 3), &value, 4);
            break;
        }
        }
    }
    if (Base.size() > kMaxInput)
        Base.truncate(kMaxInput);
    return Base;
}

} // namespace

int main(int argc, char** argv) {
    int mutations = 2000;
    QStringList folders;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc)
            mutations = std::max(0, std::atoi(argv[++i]));
        else
            folders << QString::fromLocal8Bit(argv[i]);
    }
    korvex::fuzz::Setup();
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(OnDeath);

    std::vector<std::pair<QString, QByteArray>> corpus;
    for (const QString& folder : folders) {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString& path : files) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                corpus.emplace_back(QFileInfo(path).fileName(), file.read(kMaxInput));
        }
    }
    gReplaying = true;
    Run(QByteArray(), QStringLiteral("(empty input)"));
    for (const auto& [name, bytes] : corpus)
        Run(bytes, name);

    const QByteArray program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toUtf8();
    uint64_t seed = 0;
    std::memcpy(&seed, QCryptographicHash::hash(program, QCryptographicHash::Sha1).constData(), 8);
    std::mt19937_64 rng(seed);
    for (int m = 0; m < mutations; ++m) {
        const size_t n = corpus.empty() ? 0 : size_t(rng() % corpus.size());
        const size_t o = corpus.empty() ? 0 : size_t(rng() % corpus.size());
        const QByteArray base = corpus.empty() ? QByteArray() : corpus[n].second;
        const QByteArray other = corpus.empty() ? QByteArray() : corpus[o].second;
        Run(Mutate(base, other, rng),
            QStringLiteral("mutation %1 of %2")
                .arg(m + 1)
                .arg(corpus.empty() ? QStringLiteral("(empty)") : corpus[n].first));
    }
    gReplaying = false;
    std::printf("%s: %zu inputs and %d mutations replayed\n", program.constData(), corpus.size(),
                mutations);
    return 0;
}
