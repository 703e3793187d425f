#pragma once

// A time-stamped log that the simulators and a test write into, in the order
// in which things happen; the text of a golden trace.

#include <QString>
#include <QStringList>

#include <mutex>

namespace korvex {
class ITickClock;
}

namespace korvex::test {

class TTraceLog {
public:
    // Clock (not owned) stamps each line with the milliseconds since Start.
    TTraceLog(const ITickClock& Clock, uint32_t Start) : FClock(&Clock), FStart(Start) {}

    void Add(const QString& Line);
    QStringList Lines() const;
    QString Text() const { return Lines().join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    const ITickClock* FClock;
    uint32_t FStart;
    mutable std::mutex FMutex; // guards FLines
    QStringList FLines;
};

} // namespace korvex::test
