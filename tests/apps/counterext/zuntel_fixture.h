#pragma once

// PRI fixtures for the counter extender, written with the PRI fixture writer:
// parametric sets with chosen PCTA values (and a PCTD of old content) spread
// over pages, with pages that hold no parametric sets between them.

#include "lib/ui/core/tick_clock.h"
#include "tests/support/pri/pri_fixture_writer.h"

#include <QString>

#include <climits>
#include <cstdint>
#include <vector>

namespace korvex::test {

struct TZuntelFixture {
    std::vector<uint16_t> Pcta;  // one parametric set each, in file order
    int HitsBetween = 3;         // hits after each parametric set
    uint16_t OldPctd = 0xBEEF;   // what PCTD holds before the run
    bool Counters16Only = false; // written by an older writer
    bool WithLabels = true;
};

// Writes the file; the set numbers of the parametric sets, in order, go to
// ParametricSetNos. False on a writer failure.
bool WriteZuntelFixture(const QString& Path, const TZuntelFixture& Fixture,
                        std::vector<int64_t>* ParametricSetNos = nullptr);

// A file of Sets sets, directories included, whose parametric sets stand at
// the set numbers ParametricSetNos (rising, none in a directory slot) with
// the PCTA values Pcta (one each) and PCTD OldPctd; hits fill the other
// slots; FileTag is the recording's tag. False on a writer failure or a set
// number that no set can take.
bool WriteZuntelLayout(const QString& Path, int64_t Sets,
                       const std::vector<int64_t>& ParametricSetNos,
                       const std::vector<uint16_t>& Pcta, uint16_t OldPctd = 0xBEEF,
                       uint32_t FileTag = 0);

// Before as a conversion leaves it when it converts the pages before page
// UpToPage: the PCTD words of the parametric sets ParametricSetNos (PCTA
// values Pcta) on those pages set as ExpectedPctd gives them.
QByteArray ConvertedBytes(const QByteArray& Before, const std::vector<int64_t>& ParametricSetNos,
                          const std::vector<uint16_t>& Pcta, int64_t UpToPage = INT64_MAX);

// The PCTD word of set SetNo read straight from the file.
uint16_t PctdOfSet(const QString& Path, int64_t SetNo);

// Expected PCTD values: the wrap-arounds of PCTA so far (strictly smaller
// than the previous value), modulo 65536.
std::vector<uint16_t> ExpectedPctd(const std::vector<uint16_t>& Pcta);

// A PCTA sequence of Count values climbing by Step (wrapping as it goes).
std::vector<uint16_t> ClimbingPcta(int Count, uint16_t Start, uint16_t Step);

QByteArray FileBytes(const QString& Path);

// A clock that moves on by Step milliseconds at every reading (0: it stands).
class TStepClock : public ITickClock {
public:
    explicit TStepClock(uint32_t Step) : FStep(Step) {}
    uint32_t TickCount() const override { return FNow += FStep; }

private:
    uint32_t FStep;
    mutable uint32_t FNow = 1000;
};

} // namespace korvex::test
