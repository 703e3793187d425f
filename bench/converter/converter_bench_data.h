#pragma once

// The input and the baseline of the converter benchmarks: the PRI file of N
// hits, the records and header the converter makes of it, and the bare
// std::to_chars writer of the same lines.

#include "apps/converter/conversion/wardex_converter.h"
#include "lib/sources/data_source_aet3.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "processing/output/dt_wardex_conv.h"
#include "tests/support/pri/pri_fixture_writer.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace korvex::bench {

// While it lives, every box of the converter is answered OK at once: no box
// waits for anyone.
struct TAnsweredBoxes {
    TAnsweredBoxes() { Boxes.SetDefaultAnswer(dialogs::mrOk); }
    dialogs::TScriptedResponder Boxes;
    dialogs::TScopedMessageService Service{Boxes};
};

inline TWardexConvInfo ConverterBenchInfo() {
    TWardexConvInfo info;
    info.DateString = QStringLiteral("Wednesday, December 16, 2026");
    info.TestTitle = QStringLiteral("Benchmark");
    return info;
}

// Older generation (5 ticks per us), eight channels, a hit every 97 us:
// energies of the older generation, with values beyond 32 bits.
inline bool WriteConverterBenchFile(const QString& Path, int64_t Hits) {
    test::TPriFixtureOptions options;
    options.KeepManifest = false;
    test::TPriFixtureWriter writer(Path, options);
    writer.Parametric(1, 10, 0, 0);
    int64_t t = 1000;
    for (int64_t i = 0; i < Hits; ++i) {
        test::TPriHitFields f;
        f.Amplitude = uint8_t(40 + i % 50);
        f.Energy = uint16_t(2000 + i % 12000);
        f.Duration = uint16_t(10 + i % 300);
        t += 97 * 5;
        if (!writer.HitTimeFits(t))
            writer.Parametric(1, t - 1, 0, 0);
        writer.Hit(uint8_t(1 + i % 8), t, 0, f);
    }
    return writer.Finish();
}

// The records the output control makes of the file, and the header the
// converter writes (its first 34 lines), for the bare writer.
inline bool CollectConverterRecords(const QString& Path, std::vector<TWARDEXSet>& Records,
                                    QByteArray& Header) {
    TWardexConverter converter;
    if (!converter.Setup(Path))
        return false;
    // Without channels in the event builder the output takes the hits of the
    // source itself, as in the conversion.
    converter.Output()->SetOnWardexSet(
        [&Records](const TWARDEXSet& Set) { Records.push_back(Set); });
    converter.Output()->SetDataServer(converter.DataSource());
    converter.DataSource()->BuildClientLists();
    converter.DataSource()->Reset();
    while (converter.DataSource()->DoNext(1000) == prMoreData) {
    }
    TWardexConverter writer;
    if (!writer.Setup(Path) || !writer.Execute(ConverterBenchInfo()))
        return false;
    QFile dat(writer.OutFileName());
    if (!dat.open(QIODevice::ReadOnly))
        return false;
    for (int line = 0; line < TWardexDataFile::HeaderLines; ++line)
        Header += dat.readLine();
    return true;
}

// The lines by hand: header, one line per record, the end line, through a
// 64 KiB buffer.
class TBareLineWriter {
public:
    // False when the file cannot be created.
    bool Open(const QString& Path, const QByteArray& Header) {
        FFile = std::fopen(QFile::encodeName(Path).constData(), "wb");
        FBuffer.reserve(1 << 17);
        FBuffer.assign(Header.begin(), Header.end());
        return FFile != nullptr;
    }
    void Put(const TWARDEXSet& r) {
        PutNumber(r.Time);
        FBuffer.push_back(',');
        PutNumber(r.Channel);
        FBuffer.push_back(',');
        PutNumber(r.Duration);
        FBuffer.push_back(',');
        PutNumber(r.SigStren);
        FBuffer.push_back(',');
        char text[16];
        FBuffer.insert(FBuffer.end(), text,
                       std::to_chars(text, text + sizeof text, r.Amplitude).ptr);
        FBuffer.push_back('\r');
        FBuffer.push_back('\n');
        FLast = r.Time;
        if (FBuffer.size() >= (1 << 16)) {
            std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile);
            FBuffer.clear();
        }
    }
    // The end line; then the file is closed. False when closing failed.
    bool Close() {
        PutNumber(FLast);
        FBuffer.insert(FBuffer.end(), {',', '"', 'E', '"', '\r', '\n'});
        std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile);
        const bool ok = std::fclose(FFile) == 0;
        FFile = nullptr;
        return ok;
    }

private:
    void PutNumber(uint64_t Value) {
        char text[24];
        FBuffer.insert(FBuffer.end(), text, std::to_chars(text, text + sizeof text, Value).ptr);
    }

    FILE* FFile = nullptr;
    std::vector<char> FBuffer;
    uint64_t FLast = 0;
};

inline bool WriteBareLines(const QString& Path, const QByteArray& Header,
                           const std::vector<TWARDEXSet>& Records) {
    TBareLineWriter writer;
    if (!writer.Open(Path, Header))
        return false;
    for (const TWARDEXSet& r : Records)
        writer.Put(r);
    return writer.Close();
}

} // namespace korvex::bench
