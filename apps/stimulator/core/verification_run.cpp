#include "apps/stimulator/core/verification_run.h"

#include "apps/stimulator/core/burst_trigger.h"
#include "apps/stimulator/core/signal_blocks.h"

namespace korvex {

TTestRun::TTestRun(TTestSignals& ASignals, TBurstTrigger* ATrigger)
    : FSignals(&ASignals), FTrigger(ATrigger) {}

QString TTestRun::BeginTest(const QString& Title) {
    FRunning = true;
    // A manual burst series still running would send its triggers into the
    // test's own marked blocks.
    if (FTrigger)
        FTrigger->Stop();
    FSignals->SetUserBreak(false);
    FSignals->ClearInstrumentFailure();
    FTestStr = Title;
    return Title.isEmpty() ? QString() : Title + QStringLiteral(" in progress...");
}

QString TTestRun::EndTest() {
    FRunning = false;
    if (FTestStr.isEmpty())
        return {};
    const QString& failure = FSignals->InstrumentFailure();
    if (!failure.isEmpty())
        return FTestStr + QStringLiteral(" aborted. ") + failure;
    return FTestStr +
           (FSignals->UserBreak() ? QStringLiteral(" aborted") : QStringLiteral(" completed"));
}

} // namespace korvex
