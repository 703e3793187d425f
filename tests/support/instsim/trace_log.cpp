#include "tests/support/instsim/trace_log.h"

#include "lib/ui/core/tick_clock.h"

namespace korvex::test {

void TTraceLog::Add(const QString& Line) {
    const uint32_t ms = FClock->TickCount() - FStart;
    std::scoped_lock lock(FMutex);
    FLines.append(QStringLiteral("%1 ").arg(ms, 7) + Line);
}

QStringList TTraceLog::Lines() const {
    std::scoped_lock lock(FMutex);
    return FLines;
}

} // namespace korvex::test
