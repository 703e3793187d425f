#pragma once

// PRI fixtures for the converter, written with the PRI fixture writer (older
// generation, 5 ticks per microsecond): hits with chosen channels, times and
// raw fields, labels between them.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace korvex::test {

// One set of a converter fixture: a hit (Channel > 0) or a label (Channel 0,
// Label its text).
struct TWardexFixtureSet {
    uint8_t Channel = 0;
    int64_t TimeUS = 0; // a hit's time in microseconds
    uint16_t Duration = 0;
    uint16_t Energy = 0;
    uint8_t Amplitude = 0;
    QString Label;
};

// A hit of Channel at TimeUS with small raw fields derived from the time.
TWardexFixtureSet FixtureHit(uint8_t Channel, int64_t TimeUS);
TWardexFixtureSet FixtureLabel(const QString& Text);

// Writes the sets in order; a parametric set starts the file. False on a
// writer failure.
bool WriteWardexFixture(const QString& Path, const std::vector<TWardexFixtureSet>& Sets);

// A file with Hits hits over Channels channels (1 .. Channels in turn, 1 ms
// apart) and a label every 10,000 hits.
bool WriteWardexBulkFixture(const QString& Path, int64_t Hits, int Channels);

QByteArray FileBytes(const QString& Path);
// The lines of a data file (CR LF line ends removed); empty when it is missing.
QStringList DataFileLines(const QString& Path);

} // namespace korvex::test
