// Writes the sample recording of the demo: "make_demo_recording <file.pri>".
//
// A newer-generation recording (10 MHz clock) of four AE channels over about
// eight pages: hits every 2 ms, a status set per channel every 100 hits, a
// parametric set every 25 hits whose analogue counter PCTA climbs by 12,000
// counts each time (so it wraps around every five or six sets, the first time
// at the second set) while the digital counter PCTD counts the sets, a pause
// of several pages' worth of hits without parametric sets (the count carries
// across it), and three labels with their date and time. The hits' energies
// grow with their amplitudes, from about 1 to 300 energy units. The file must hold
// wrap-arounds for the counter extender to have work: their number is printed,
// and a file without any is an error.

#include "tests/support/pri/pri_fixture_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// The energy of the raw value 1 in this recording: the squared coding's
// 1.862e-4, times the gain correction (10^(34 / 20))^2 of channels whose
// calculated gain is 0 dB, as the recording has no setup file.
constexpr double kUnitsPerRawValue = 1.862e-4 * 2511.886;

// The energy code of the newer generation for an energy of Units energy
// units: the raw value as 2^e * (1 + m / 512), coded as e in the top 7 bits
// and m in the low 9. Codes below 512 stand for raw values under 2, less than
// one unit: such a recording shows an energy of 0 on every line.
uint16_t EnergyCode(double Units) {
    double raw = std::max(1.0, Units / kUnitsPerRawValue);
    int exponent = 0;
    while (raw >= 2.0 && exponent < 127) {
        raw /= 2.0;
        ++exponent;
    }
    const int mantissa = std::min(511, int((raw - 1.0) * 512.0));
    return uint16_t((exponent << 9) | mantissa);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_demo_recording <file.pri>\n");
        return 2;
    }
    const QString path = arguments.at(1);
    QDir().mkpath(QFileInfo(path).absolutePath());

    korvex::test::TPriFixtureOptions options;
    options.Hardware = 1;
    options.FileTag = 0x20261216;
    korvex::test::TPriFixtureWriter writer(path, options);
    int wraps = 0;
    try {
        constexpr int64_t kTicksPerHit = 20000; // 2 ms at 10 MHz
        int64_t time = 1000;
        uint16_t pctd = 0;
        uint16_t pcta = 52000; // the first set reads 64000
        constexpr uint16_t kPctaStep = 12000;
        writer.Label(QStringLiteral("Start of loading"), {2026, 12, 16, 9, 30, 0});
        for (int hit = 1; hit <= 1900; ++hit) {
            time += kTicksPerHit;
            korvex::test::TPriHitFields fields;
            fields.Threshold = 40;
            fields.Amplitude = uint8_t(45 + hit % 40);
            fields.Duration = uint16_t(100 + hit % 900);
            fields.Counts = uint16_t(3 + hit % 60);
            // The energy grows with the amplitude, as in a real recording:
            // about 2 units at the lowest amplitude code, 300 at the highest,
            // spread by the duration.
            const double decibels = fields.Amplitude;
            const double spread = 0.6 + 0.8 * (fields.Duration - 100) / 900.0;
            fields.Energy = EnergyCode(std::pow(10.0, (decibels - 40.0) / 20.0) * 2.0 * spread);
            writer.Hit(uint8_t(1 + hit % 4), time, 0, fields);
            if (hit % 100 == 0)
                for (uint8_t channel = 1; channel <= 4; ++channel)
                    writer.Status(channel, time + channel);
            // Pages without parametric sets between hits 700 and 1300.
            const bool pause = hit > 700 && hit < 1300;
            if (hit % 25 == 0 && !pause) {
                const uint16_t next = uint16_t(pcta + kPctaStep);
                // The first set never counts as a wrap-around.
                if (pctd > 0 && next < pcta)
                    ++wraps;
                pcta = next;
                writer.Parametric(0, time + 10, ++pctd, pcta);
            }
            if (hit == 700)
                writer.Label(QStringLiteral("Hold at 80 % load"), {2026, 12, 16, 9, 31, 4});
            if (hit == 1300)
                writer.Label(QStringLiteral("Load increased"), {2026, 12, 16, 9, 32, 10});
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo_recording: %s\n", e.what());
        return 1;
    }
    if (!writer.Finish()) {
        std::fprintf(stderr, "make_demo_recording: %s\n", qPrintable(writer.ErrorText()));
        return 1;
    }
    std::printf("%s: %lld sets on %u pages, %d PCTA wrap-arounds\n", qPrintable(path),
                static_cast<long long>(writer.SetsWritten()), writer.CurrentPage() + 1, wraps);
    if (wraps == 0) {
        std::fprintf(stderr, "make_demo_recording: the recording holds no PCTA wrap-around\n");
        return 1;
    }
    return 0;
}
